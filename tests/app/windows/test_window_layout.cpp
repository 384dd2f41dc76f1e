// Every window of the program as users see it, with our fonts: in English and in German, normal
// and (the main window) maximised, no control overlaps another or is cut by its container, every
// caption fits its control, and every list shows all its columns.  A screenshot of each window in
// each state goes to the test output for people to look at.  Also the knobs' scale labels for
// each model of the model table, and the plot window's hints, which must leave its title free.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "tests/app/windows/ProgramWindows.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UiPump.h"
#include "tools/instrument_sim/core/PtySimulator.h"
#include "widgets/iKnob.h"

namespace {

namespace fs = std::filesystem;
using layout_check::MeasuredWidth;

// The header texts of the lists: each fits its column, inside the cell's frame (a pixel) and its
// text margins (two pixels) on either side.
TSize ListTextNeeds(TControl* C) {
  if (auto* grid = dynamic_cast<TAdvStringGrid*>(C)) {
    for (int32_t c = 0; c < grid->GetColCount(); ++c)
      EXPECT_LE(MeasuredWidth(grid->GetFixedFont(), grid->GetCells(c, 0)) + 6, grid->GetColWidths(c))
          << grid->GetName() << ": the header of column " << c << ", \"" << grid->GetCells(c, 0)
          << "\", is cut";
  } else if (auto* grid = dynamic_cast<TCustomDBGrid*>(C)) {
    TDBGridColumns* columns = grid->GetColumns();
    for (int32_t c = 0; c < columns->Count(); ++c)
      EXPECT_LE(MeasuredWidth(grid->GetTitleFont(), columns->Items(c)->GetTitle()->GetCaption()) + 4,
                columns->Items(c)->GetWidth())
          << grid->GetName() << ": the title of column " << c << " is cut";
  }
  return {0, 0};
}

// The knobs, displays and the plot draw their own insides.
bool DrawsItsOwnParts(TWinControl* W) { return W->ControlCount() == 0 || Is<TCustomGrid>(W); }

void CheckWindow(TCustomForm* Form, const AnsiString& Where) {
  layout_check::TLayoutRules rules;
  rules.TextNeeds = ListTextNeeds;
  rules.OwnParts = DrawsItsOwnParts;
  layout_check::CheckContainer(Form, Where, rules);
}

class WindowLayout : public program_windows::ProgramWindows {
 protected:
  void TearDown() override {
    ProgramWindows::TearDown();
    sim_.reset();
    unsetenv("PL_PORT_MAP");
  }

  // The program over an instrument of the model named, in the language given, its model
  // identified.
  void Start(const char* Model, int32_t Language) {
    TInstrumentConfig config;
    config.Settle = 1;
    for (const TModelInfo& m : BuiltInModels())
      if (m.Name == Model) config.Model = m;
    sim_ = std::make_unique<TPtySimulator>(config);
    setenv("PL_PORT_MAP", ("COM1=" + sim_->DevicePath()).c_str(), 1);
    TForm_Main::LanguageId() = Language;
    StartWindows();
    // The status bar names the model after the language's "Power Type:".
    const WideString model = AnsiToWide(Model);
    ASSERT_TRUE(Until([&model] {
      const WideString& shown = Form_Main->TeThemeStatusBar->GetPanels()->GetItem(0)->GetText();
      return shown.size() > model.size() &&
             shown.compare(shown.size() - model.size(), model.size(), model) == 0;
    })) << "the model is identified";
  }

  // Checks a window and writes its screenshot as app-layout-<Name>.png.
  static void Look(TCustomForm* Form, const AnsiString& Name) {
    ui_pump::Pump();
    CheckWindow(Form, Name);
    EXPECT_TRUE(SaveWindowPng(Form->Handle(), OutputPath(("app-layout-" + Name + ".png").c_str()))) << Name;
  }
  // Shows a dialog as the program does (its texts are set on showing), looks at it, hides it.
  static void LookAtDialog(TCustomForm* Form, const AnsiString& Name,
                           const std::function<void()>& Fill = {}) {
    Form->Show();
    if (Fill) Fill();
    Look(Form, Name);
    Form->Hide();
  }

  // A result table with a few rows in the result folder.
  void ResultTable(const char* Name) {
    fs::create_directories(folder_ / "db");
    const fs::path file = folder_ / "db" / (std::string(Name) + ".db");
    CreateResultTable(file.string());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string rows =
        std::string("INSERT INTO \"") + Name +
        "\" VALUES ('12.345','12.340','12.500','12.000','Pass'),('5','4.2','5.5','4.5','NoPass')";
    EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  std::unique_ptr<TPtySimulator> sim_;
};

// ============================================================================ every window =====

TEST_F(WindowLayout, EveryWindowInEnglishAndGermanNormalAndMaximisedFits) {
  const struct {
    const char* name;
    int32_t id;
  } languages[] = {{"en", 0x0409}, {"de", 0x0407}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.name);
    ResultTable("Run1");
    Start("RZ4182", language.id);
    if (HasFatalFailure()) return;
    TForm_Main* f = Form_Main;
    // Hot keys as users set them.
    const char* keys[] = {"12.5V/1.1A", "12.5V/0.75A", "60V/1A", "0V/0A", "30.5V/0.25A"};
    for (int i = 0; i < kHotKeyCount; ++i) f->tbFastKey[i]->SetCaption(AnsiToWide(keys[i % 5]));
    // Lists longer than they are high: the scroll bar takes from their width.
    for (int i = 0; i < 20; ++i) {
      f->MenuListItemAppendClick(nullptr);
      f->MenuItemGoNgAppendClick(nullptr);
    }
    for (bool maximised : {false, true}) {
      const AnsiString state = maximised ? "maximised" : "normal";
      // The themed frame holds the window's state, as its caption buttons set it.
      f->TeThemeForm->SetWindowState(maximised ? kwsMaximized : kwsNormal);
      ui_pump::Pump();
      if (maximised) {
        EXPECT_GT(f->GetWidth(), 900) << "the window fills the screen";
      }
      // The check goes through every page; the screenshots show each with its run panel.
      const AnsiString name = AnsiString("main-") + language.name + "-" + state;
      CheckWindow(f, name);
      for (int32_t page = 0; page < f->TeThemePageControl1->GetPageCount(); ++page) {
        f->TeThemePageControl1->SetActivePage(f->TeThemePageControl1->GetPage(page));
        f->TeThemePageControl1Change(f->TeThemePageControl1);
        ui_pump::Pump();
        EXPECT_TRUE(SaveWindowPng(
            f->Handle(), OutputPath(("app-layout-" + name + "-page" + IntToStr(page) + ".png").c_str())));
      }
    }
    f->TeThemeForm->SetWindowState(kwsNormal);
    ui_pump::Pump();

    const AnsiString lang = language.name;
    LookAtDialog(Form_FastKey, "fastkey-" + lang);
    LookAtDialog(Form_Config, "config-" + lang);
    LookAtDialog(Form_About, "about-" + lang);
    LookAtDialog(Form_GoNGTable, "browser-" + lang, [] {
      Form_GoNGTable->ListResultTables();
      Form_GoNGTable->TeThemeButton6->Click();
      EXPECT_EQ(Form_GoNGTable->DBGrid1->GetColumns()->Count(), 5) << "the table shows";
    });
    if (language.id == 0x0409) {
      TForm* box = CreateMessageDialog("The settings were not saved; \"Config.dat\" is left as it was.",
                                       mtWarning, {mbOK});
      LookAtDialog(box, "message");
      box->Free();
    }
    Form_DisplayPlot->CopyPoints(f->iPlotVoltage_Current);
    LookAtDialog(Form_DisplayPlot, "plot-" + lang);
    TearDown();
    SetUp();
  }
}

// ============================================================================ scale labels =====

// Each label of a knob's scale reads its tick's value: the decimals follow the step between the
// major ticks of the identified model's range.
TEST_F(WindowLayout, KnobScaleLabelsReadTheirTicksForEveryModel) {
  using Labels = std::vector<std::string>;
  const struct {
    const char* model;
    Labels volts, amps;
  } cases[] = {
      {"RZ4180", {"0", "5", "10", "15", "20"}, {"0.0", "0.3", "0.6", "0.9", "1.2"}},
      {"RZ4181", {"0.0", "7.5", "15.0", "22.5", "30.0"}, {"0.00", "0.75", "1.50", "2.25", "3.00"}},
      {"RZ4182", {"0", "15", "30", "45", "60"}, {"0.00", "0.25", "0.50", "0.75", "1.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Start(c.model, 0x0409);
    if (HasFatalFailure()) return;
    // The labels as the knobs paint them.
    const auto painted = [](TiKnob* Knob) {
      Labels labels;
      Knob->Scale()->OnCustomizeTickLabel = TOnCustomizeTickLabel::Lambda(
          [&labels](TObject*, int32_t, AnsiString& Text) { labels.push_back(Text); });
      Knob->RequestBackgroundRepaint();
      Knob->InvalidateNow();
      Pump();
      Knob->Scale()->OnCustomizeTickLabel = nullptr;
      return labels;
    };
    EXPECT_EQ(painted(Form_Main->iKnob_Voltage), c.volts);
    EXPECT_EQ(painted(Form_Main->iKnob_Current), c.amps);
    TearDown();
    SetUp();
  }
}

// ==================================================================== plot window's hints =====

// The plot window's buttons sit right above the plot: their hints show above the row, so they
// never cover the plot and its title.
TEST_F(WindowLayout, PlotWindowHintsLeaveThePlotFree) {
  Start("RZ4180", 0x0409);
  if (HasFatalFailure()) return;
  TForm_DisplayPlot* p = Form_DisplayPlot;
  p->Show();
  Pump();
  RECT plot;
  GetWindowRect(p->iPlotScanVoltage->Handle(), &plot);
  int shown = 0;
  for (TTeThemeSpeedButton* button :
       {p->sbZoomOut, p->sbZoomIn, p->sbZoomRectange, p->sbResume, p->sbTrack, p->sbPrint, p->sbSave,
        p->TeThemeSpeedButton2, p->TeThemeSpeedButton1}) {
    SCOPED_TRACE(button->GetName());
    InputMouseMove(button->ClientToScreen({button->Width() / 2, button->Height() / 2}));
    Pump();
    clock_.Advance(Application->HintPause + 50);
    Pump();
    THintWindow* hint = Application->HintWindow();
    ASSERT_TRUE(hint && IsWindowVisible(hint->Handle()));
    EXPECT_EQ(hint->GetCaption(), button->GetHint());
    RECT r;
    GetWindowRect(hint->Handle(), &r);
    EXPECT_TRUE(r.Bottom <= plot.Top || r.Top >= plot.Bottom || r.Right <= plot.Left || r.Left >= plot.Right)
        << "the hint covers the plot";
    const TPoint client = p->ClientToScreen({0, 0});
    EXPECT_GE(r.Top, client.Y) << "the hint covers the caption bar";
    EXPECT_LE(r.Right, client.X + p->GetClientWidth()) << "the hint leaves the window";
    const TPoint at = button->ClientToScreen({0, 0});
    EXPECT_TRUE(r.Right <= at.X || r.Left >= at.X + button->Width()) << "the hint covers its button";
    if (shown++ == 0) {
      EXPECT_TRUE(SaveScreenPng(OutputPath("app-layout-plot-hint.png").c_str()));
    }
    InputMouseMove(p->tbCancel->ClientToScreen({2, 2}));
    Pump();
  }
  p->Hide();
}

}  // namespace
