// The themed form frame: caption-button rectangles by state and style from the theme's metrics,
// the border rectangle, the top band that belongs to the caption below the theme's border, the
// theme's region; and a window of themed controls in "Lines" and "Highlight", written to the test
// output for people to look at.
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Strings.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/TestOutput.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecheckboxs.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"
#include "themes/ksthemegroupboxs.h"
#include "themes/ksthemelabels.h"
#include "themes/tethemehighlight.h"
#include "themes/tethemelines.h"

namespace {
namespace forms {

// Formats a rect as "Left,Top,Right,Bottom", so a whole rect is compared as one string.
std::string Text(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// The caption-button metrics of a flat look: 18 x 15 buttons 6 in from the right, 1 apart.
class TFlatMetrics : public TTeThemeHighlight {
 public:
  // Five caption metrics are fixed; every other metric comes from the highlight theme.
  int32_t GetMetric(TTeMetricKind Kind) override {
    switch (Kind) {
      case kmkCaptionButtonWidth: return 18;
      case kmkCaptionButtonHeight: return 15;
      case kmkCaptionIndent: return 6;
      case kmkCaptionTop: return 6;
      case kmkCaptionButtonSpacing: return 1;
      default: return TTeThemeHighlight::GetMetric(Kind);
    }
  }
};

class TStateForm : public TTeThemeForm {
 public:
  using TTeThemeForm::TTeThemeForm;
  // Sets the state field directly, so the button layout of each state can be read without the
  // window changing.
  void ForceState(TTeWindowState State) { windowState_ = State; }
};

class ThemeForm : public ui_test::UiTest {
 protected:
  // The theme goes to a new engine owned by a new form. The frame gets Loaded and the form is
  // shown before the frame is returned.
  TStateForm* MakeFrame(TTeTheme* Theme, int32_t W = 400, int32_t H = 300) {
    form_ = NewForm(W, H);
    form_->SetBounds(100, 100, W, H);
    engine_ = new TTeThemeEngine(form_);
    engine_->SetTheme(Theme);
    auto* frame = new TStateForm(form_);
    frame->SetThemeEngine(engine_);
    frame->Loaded();
    ShowForm(form_);
    return frame;
  }
  // Icons that are not shown give an empty rect, "0,0,0,0".
  std::string Button(TTeThemeForm* f, TTeBorderIcon icon) {
    TRect r;
    f->GetButtonRect(icon, r);
    return Text(r);
  }
  TForm* form_ = nullptr;
  TTeThemeEngine* engine_ = nullptr;
};

TEST_F(ThemeForm, CaptionButtonsFromTheThemeMetricsPerState) {
  TStateForm* f = MakeFrame(new TFlatMetrics());
  ASSERT_EQ(f->WindowWidth(), 400);
  f->SetBorderIcons({kbiClose, kbiMinimize, kbiMaximize, kbiSystemMenu});
  // Close: 400 - 6 - 18 = 376 to 394, top 6, bottom 6 + 15 = 21. Maximize: 376 - 1 - 18 = 357 to
  // 375. Minimize: 357 - 1 - 18 = 338 to 356.
  EXPECT_EQ(Button(f, kbiClose), "376,6,394,21");
  EXPECT_EQ(Button(f, kbiMaximize), "357,6,375,21");
  EXPECT_EQ(Button(f, kbiMinimize), "338,6,356,21");
  EXPECT_EQ(Button(f, kbiSystemMenu), "4,4,26,26") << "a square at the left of the caption area";
  // Help is not in the icon set, so it gives an empty rect.
  EXPECT_EQ(Button(f, kbiHelp), "0,0,0,0") << "not among the border icons";

  f->SetBorderIcons({kbiClose, kbiMinimize, kbiMaximize, kbiHelp, kbiRollup, kbiTray});
  f->ForceState(kwsMinimized);
  // The minimized form's maximize is hidden, so minimize moves into its place at 357.
  EXPECT_EQ(Button(f, kbiMinimize), "357,6,375,21") << "the minimized form's maximize leaves its place";
  for (TTeBorderIcon hidden : {kbiMaximize, kbiRollup, kbiTray, kbiHelp})
    EXPECT_EQ(Button(f, hidden), "0,0,0,0") << int(hidden);
  f->ForceState(kwsRollup);
  EXPECT_EQ(Button(f, kbiHelp), "0,0,0,0");
  // When rolled up, help stays hidden and tray sits at 300..318.
  EXPECT_EQ(Button(f, kbiTray), "300,6,318,21");

  f->ForceState(kwsNormal);
  f->SetBorderStyle(kbsToolWindow);
  EXPECT_EQ(Button(f, kbiClose), "380,6,394,18") << "14 x 12 at (W - 6 - 14, 6)";
  EXPECT_EQ(Button(f, kbiMinimize), "0,0,0,0");
}

TEST_F(ThemeForm, BorderHitTestAndRegion) {
  TStateForm* f = MakeFrame(new TTeThemeLines(), 300, 200);
  TRect b;
  f->GetBorderRect(b);
  const int32_t h = f->WindowHeight();
  // With "Lines" on a 300 x 200 form the border is inset 4 on each side and starts at 26 below the
  // caption.
  EXPECT_EQ(Text(b), "4,26,296," + std::to_string(h - 4));
  EXPECT_EQ(f->HitTest(150, 2), kfhTop) << "within the theme's border: sizing";
  EXPECT_EQ(f->HitTest(150, 5), kfhCaption) << "below it: the caption";
  EXPECT_EQ(f->HitTest(2, 2), kfhTopLeft);
  // The caller owns the region and deletes it. Its box is one pixel wider and taller than the
  // window: 301 and h + 1.
  HRGN rgn = f->CreateRegion();
  ASSERT_NE(rgn, nullptr);
  RECT box{};
  GetRgnBox(rgn, &box);
  EXPECT_EQ(Text(box), "0,0,301," + std::to_string(h + 1));
  DeleteObject(rgn);

  // Without a usable theme the skin's own frame answers.
  f->SetThemeEngine(nullptr);
  // Without an engine the border rect comes out different from the themed one.
  TRect plain;
  f->GetBorderRect(plain);
  EXPECT_NE(Text(plain), Text(b));
}

TEST_F(ThemeForm, WindowsOfThemedControlsInBothThemes) {
  // Each theme goes to its own form and engine through MakeFrame; form_ is freed at the end of
  // each pass.
  for (TTeTheme* theme : {static_cast<TTeTheme*>(new TTeThemeLines()), static_cast<TTeTheme*>(new TTeThemeHighlight())}) {
    const std::string name = theme->GetName();
    TStateForm* f = MakeFrame(theme, 420, 260);
    f->SetBorderIcons({kbiClose, kbiMinimize, kbiMaximize, kbiSystemMenu});
    f->SetCaption(AnsiToWide("Power supply - " + name));
    auto place = [&](auto* c, TRect r) {
      c->SetParent(form_);
      c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      c->SetThemeEngine(engine_);
      return c;
    };
    auto* ok = place(new TTeThemeButton(form_), {300, 190, 375, 215});
    ok->SetCaption(u"OK");
    ok->SetDefault(true);
    place(new TTeThemeButton(form_), {300, 150, 375, 175})->SetCaption(u"Cancel");
    auto* check = place(new TTeThemeCheckBox(form_), {20, 20, 180, 41});
    check->SetCaption(u"Output on");
    check->SetChecked(true);
    auto* group = place(new TTeThemeGroupBox(form_), {20, 60, 260, 140});
    group->SetCaption(u"Limits");
    auto* radios = place(new TTeThemeRadioGroup(form_), {20, 160, 246, 201});
    radios->SetColumns(3);
    for (const char* s : {"Off", "On", "Auto"}) radios->GetItems()->Add(s);
    radios->SetItemIndex(1);
    auto* label = place(new TTeThemeLabel(form_), {200, 24, 300, 40});
    label->SetCaption(u"Channel 1");
    // The forms are updated and repainted, and the messages pumped, so the saved picture shows the
    // finished window.
    engine_->UpdateForms();
    form_->Repaint();
    ui_test::Pump();
    const std::string file = "themes-" + name + "-window.png";
    EXPECT_TRUE(SaveWindowPng(form_->Handle(), OutputPath(file.c_str()).c_str()));
    form_->Free();
  }
}

// The theme's caption is not the system's: a window whose definition stores its client area and
// opens maximised keeps that client area while it waits, and gets it back when restored.
TEST_F(ThemeForm, AStoredStateKeepsTheStoredClientAreaForTheRestore) {
  // The theme classes are registered before the definition is read, as its engine names a theme
  // class.
  RegisterThemeClasses();
  form_ = TCustomForm::CreateNew<TForm>(Application);
  ReadComponentText(
      "object StoredForm: TForm\n"
      "  Left = 120\n  Top = 90\n  ClientWidth = 300\n  ClientHeight = 180\n  Caption = 'Stored'\n"
      "  object Engine: TTeThemeEngine\n    ThemeClass = {050000004C696E6573}\n  end\n"
      "  object Frame: TTeThemeForm\n    MinimizeApplication = False\n    ThemeEngine = Engine\n"
      "    WindowState = kwsMaximized\n  end\n"
      "end\n",
      form_);
  auto* frame = dynamic_cast<TTeThemeForm*>(form_->FindComponent("Frame"));
  ASSERT_NE(frame, nullptr);
  // Before any pump the stored client size still holds, although the definition asks for
  // maximized.
  EXPECT_EQ(form_->GetClientWidth(), 300) << "waiting";
  EXPECT_EQ(form_->GetClientHeight(), 180) << "waiting";
  // The pump lets the stored maximized state take effect.
  ui_test::Pump();
  ASSERT_EQ(frame->GetWindowState(), kwsMaximized);
  // Restore brings back the stored client size and position: 300 x 180 at (120, 90).
  frame->Restore();
  EXPECT_EQ(form_->GetClientWidth(), 300);
  EXPECT_EQ(form_->GetClientHeight(), 180);
  EXPECT_EQ(form_->Left(), 120);
  EXPECT_EQ(form_->Top(), 90);
  // form_ is reset after Free so it does not point at the freed form.
  form_->Free();
  form_ = nullptr;
}

}  // namespace forms
}  // namespace
