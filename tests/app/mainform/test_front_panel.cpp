// The main window's front panel and texts against the simulated instrument: keypad entries
// clamped to the identified model's limits, the hot keys, the switch echo of the output state
// read back at start, the run panel that follows the page, and the language texts of the scan,
// program and GO/NG controls.
#include <cmath>

#include "app/MainForm.h"
#include "app/TFlatPanelUnit.h"
#include "platform/runtime/FormatSettings.h"
#include "tests/app/mainform/MainWindowTest.h"
#include "widgets/iAnalogOutput.h"
#include "widgets/iKnob.h"
#include "widgets/iSevenSegmentAnalog.h"
#include "widgets/iSwitchToggle.h"

namespace {

using namespace mainform_test;

// Names of the keypad's digit keys by digit.
const char* const kPanelDigitKeys[] = {"Button21", "Button14", "Button15", "Button16", "Button18",
                                       "Button19", "Button20", "Button22", "Button23", "Button24"};

// An instrument of the model with 30 V and 3 A in the model table.
class MainWindowRZ4181 : public MainWindow {
 protected:
  // Copies the fixture's simulator configuration and swaps in the built-in model table entry named
  // RZ4181, so the window gets that model's limits once it is identified.
  TInstrumentConfig SimConfig() override {
    TInstrumentConfig c = MainWindow::SimConfig();
    c.Model = *FindModel(BuiltInModels(), "RZ4181");
    return c;
  }
  // Presses the key for each character in turn: '.' is Button25 and a digit d is
  // kPanelDigitKeys[d]. Keys must hold only digits and '.', because any other character indexes
  // outside the table.
  void Type(const std::string& keys) {
    for (char k : keys) Click(k == '.' ? "Button25" : kPanelDigitKeys[k - '0']);
  }
};

// A second point is ignored; the point is the decimal point also where the locale uses a comma.
TEST_F(MainWindowRZ4181, KeypadEntriesAreClampedToTheIdentifiedModelsLimits) {
  TForm_Main* f = Started();
  // The limits apply only after the model is identified over the link, so the test waits for the
  // voltage knob's maximum to reach 30 first.
  ASSERT_TRUE(Until([&] { return f->iKnob_Voltage->GetPositionMax() == 30.0; }));
  EXPECT_EQ(f->iKnob_Current->GetPositionMax(), 3.0);
  EXPECT_EQ(f->iAnalogOutput_ScanVoltStop->GetValueMax(), 30.0) << "the scan entries take the voltage limit";
  EXPECT_EQ(f->iAnalogOutput_ScanVoltDelay->GetValueMax(), 0.0) << "the delay has no limit";
  // Each case picks SET CV or SET CC, types keys, and expects the clamped value and one command.
  // 45 V becomes 30 and 5 A becomes 3. In 0.2.5 and 1..5 the second point is dropped, giving 0.25
  // and 1.5.
  const struct {
    bool cv;
    const char* keys;
    double shown;
    const char* command;
  } cases[] = {
      {true, "45", 30, "VOLT 30;:SYST:ERR?"},        {true, "12.5", 12.5, "VOLT 12.5;:SYST:ERR?"},
      {false, "5", 3, "CURR 3;:SYST:ERR?"},          {false, "0.2.5", 0.25, "CURR 0.25;:SYST:ERR?"},
      {false, "0.75", 0.75, "CURR 0.75;:SYST:ERR?"}, {true, "1..5", 1.5, "VOLT 1.5;:SYST:ERR?"},
      {true, "30.01", 30, "VOLT 30;:SYST:ERR?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    (c.cv ? f->TeThemeRadioButton3 : f->TeThemeRadioButton4)->SetChecked(true);
    // ESC clears whatever the previous case left in the entry.
    Click("Button17");  // ESC
    Type(c.keys);
    // The wire length before Enter, so the count below sees only what this entry sent.
    const size_t from = Wire().size();
    Click("Button26");  // Enter
    EXPECT_EQ(f->iSevenSegmentAnalog_EnterValue->GetValue(), c.shown);
    EXPECT_EQ((c.cv ? f->iKnob_Voltage : f->iKnob_Current)->GetPosition(), c.shown);
    EXPECT_EQ((c.cv ? f->iSevenSegmentAnalog_SteupVoltage : f->iSevenSegmentAnalog_SteupCurrent)->GetValue(),
              c.shown);
    // Commands leave through a queue, and counting before it drains could miss the one this Enter
    // queued.
    ASSERT_TRUE(QueueDrained());
    EXPECT_EQ(CountOnWire(c.command, from), 1u);
  }
  // The simulator keeps the last value of each kind: the final voltage case, 30.01, was clamped to
  // 30, and the final current case set 0.75.
  EXPECT_EQ(sim_->With([](TInstrument& i) { return i.SetVoltage(); }), 30.0);
  EXPECT_EQ(sim_->With([](TInstrument& i) { return i.SetCurrent(); }), 0.75);

  {
    // Sets the locale's decimal separator to a comma for this block only; the destructor restores
    // the saved one when the block ends.
    struct Comma {
      const char saved = FormatSettings.DecimalSeparator;
      Comma() { FormatSettings.DecimalSeparator = ','; }
      ~Comma() { FormatSettings.DecimalSeparator = saved; }
    } comma;
    Click("Button17");
    Type("2.5");
  }
  // No Enter is pressed: the entry display already holds the typed 2.5, read with '.' as the
  // decimal point although the comma was the separator while typing.
  EXPECT_EQ(f->iSevenSegmentAnalog_EnterValue->GetValue(), 2.5);
}

// The panel's hint invites the wheel: it turns the knob under the mouse, though another control
// has the focus, and the knob sends its setting as after any other gesture.
TEST_F(MainWindow, TheWheelTurnsTheKnobUnderTheMouseWithoutAClickFirst) {
  TForm_Main* f = Started();
  ASSERT_TRUE(Until([&] { return f->iKnob_Voltage->GetEnabled(); }));
  // Focus goes to the other knob, so only the mouse position, not the focus, can pick the voltage
  // knob.
  f->iKnob_Current->SetFocus();
  Pump();
  const double volts = f->iKnob_Voltage->GetPosition(), amps = f->iKnob_Current->GetPosition();
  const size_t from = Wire().size();
  TiKnob* k = f->iKnob_Voltage;
  // One notch forward at the voltage knob's centre, given in screen coordinates.
  InputMouseWheel(WHEEL_DELTA, k->ClientToScreen({k->Width() / 2, k->Height() / 2}));
  Pump();
  EXPECT_NEAR(k->GetPosition(), volts + k->GetMouseWheelStepSize(), 1e-9);
  EXPECT_EQ(f->iKnob_Current->GetPosition(), amps);
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(WireLinesStarting("VOLT ", from).size(), 1u);
}

TEST_F(MainWindow, HotKeySetsBothKnobsWithinTheirLimitsAndSendsVoltageThenCurrent) {
  TForm_Main* f = Started();
  // Start away from both cases' values, so that the 0V/0A case shows a change.
  f->iKnob_Voltage->SetPosition(5);
  f->iKnob_Current->SetPosition(0.5);
  // In the second case, 1.5 A exceeds the current limit in force and is cut to 1.2, while 12.5 V
  // is within range and kept.
  const struct {
    const char* caption;
    double volts, amps;
    const char* voltCommand;
    const char* currCommand;
  } cases[] = {
      {"0V/0A", 0, 0, "VOLT 0;:SYST:ERR?", "CURR 0;:SYST:ERR?"},
      {"12.5V/1.5A", 12.5, 1.2, "VOLT 12.5;:SYST:ERR?", "CURR 1.2;:SYST:ERR?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    f->tbFastKey[3]->SetCaption(AnsiToWide(c.caption));
    const size_t from = Wire().size();
    // The mouse-down handler is called directly, with the key as sender and zero coordinates.
    f->tbFastKey1MouseDown(f->tbFastKey[3], mbLeft, {}, 0, 0);
    EXPECT_EQ(f->iKnob_Voltage->GetPosition(), c.volts);
    EXPECT_EQ(f->iKnob_Current->GetPosition(), c.amps);
    EXPECT_EQ(f->iSevenSegmentAnalog_SteupVoltage->GetValue(), c.volts);
    EXPECT_EQ(f->iSevenSegmentAnalog_SteupCurrent->GetValue(), c.amps);
    ASSERT_TRUE(QueueDrained());
    // All lines since the press, in order. The current command must be the line right after the
    // voltage command.
    const Lines sets = WireLinesStarting("", from);
    auto volt = std::find(sets.begin(), sets.end(), c.voltCommand);
    ASSERT_NE(volt, sets.end());
    ASSERT_NE(volt + 1, sets.end());
    EXPECT_EQ(*(volt + 1), c.currCommand) << "current right after voltage";
  }
}

TEST_F(MainWindow, AnOutputReadBackAsOnIsWrittenBackOnceBeforePollingStarts) {
  sim_->With([](TInstrument& i) { return i.Execute("OUTP 1"); });
  TForm_Main* f = Form();
  f->Show();
  ASSERT_TRUE(WireHas(12));
  // The start reads identity, output state, settings and DVM, then writes the output state back
  // once, and only then polls with Meas:Volt?.
  EXPECT_EQ(FirstOnWire(7),
            (Lines{"*IDN?", "OUTP?", "VOLT?", "CURR?", "MEAS:DVM?", "OUTP 1;:SYST:ERR?", "Meas:Volt?"}));
  EXPECT_TRUE(f->iSwitchToggle_OutputOnOff->GetActive());
  EXPECT_EQ(CountOnWire("OUTP 1;:SYST:ERR?", 0), 1u) << "a switch set to its state queues nothing";
  // Setting the already active switch to on queues nothing, and turning it off queues OUTP 0, so
  // the whole run holds exactly two OUTP commands.
  f->iSwitchToggle_OutputOnOff->SetActive(true);
  f->iSwitchToggle_OutputOnOff->SetActive(false);
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(WireLinesStarting("OUTP ", 0), (Lines{"OUTP 1;:SYST:ERR?", "OUTP 0;:SYST:ERR?"}));
  EXPECT_FALSE(sim_->With([](TInstrument& i) { return i.Output(); }));
}

// Below its design size the knobs and the lists have no room: the window takes no less.
TEST_F(MainWindow, TheMainWindowTakesNoLessThanItsDesignSize) {
  TForm_Main* f = Form();
  EXPECT_EQ(f->Width(), 811);
  EXPECT_EQ(f->Height(), 576);
  // Each dimension is raised to its minimum separately: 900x500 keeps its width and gets height
  // 576.
  const struct {
    int32_t width, height, expectedWidth, expectedHeight;
  } cases[] = {{400, 300, 811, 576}, {900, 500, 900, 576}, {1000, 700, 1000, 700}, {811, 576, 811, 576}};
  for (const auto& c : cases) {
    f->SetBounds(f->Left(), f->Top(), c.width, c.height);
    EXPECT_EQ(f->Width(), c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(f->Height(), c.expectedHeight) << c.width << "x" << c.height;
  }
}

// Also before the link has started: a page never offers another page's Run.
TEST_F(MainWindow, TheRunPanelFollowsThePageBeforeAndAfterTheLinkHasStarted) {
  TForm_Main* f = Form();
  // Joins the names of all visible run panels, so two visible at once would read as scanprogram
  // and fail the comparison.
  auto shown = [f] {
    return std::string(f->Panel_ScanVoltageCommandPanel->GetVisible() ? "scan" : "") +
           (f->Panel_RunProgramPanel->GetVisible() ? "program" : "") +
           (f->Panel_GoNGRun->GetVisible() ? "gong" : "");
  };
  // Sets the active page and also calls the change handler itself. Page 0 is scan, 1 is program
  // and 2 is GO/NG.
  auto turnTo = [f](int32_t page) {
    f->TeThemePageControl1->SetActivePage(f->TeThemePageControl1->GetPage(page));
    f->TeThemePageControl1Change(f->TeThemePageControl1);
  };
  turnTo(2);
  EXPECT_EQ(shown(), "gong") << "before the link starts";
  turnTo(1);
  EXPECT_EQ(shown(), "program") << "before the link starts";
  turnTo(0);
  Started();
  const struct {
    int32_t page;
    const char* panel;
  } cases[] = {{1, "program"}, {2, "gong"}, {0, "scan"}, {2, "gong"}, {1, "program"}};
  for (const auto& c : cases) {
    turnTo(c.page);
    EXPECT_EQ(shown(), c.panel) << "page " << c.page;
  }
}

TEST_F(MainWindow, TheGroupsLieOnThreeNestedFlatPanelsThatFillTheWindowAndScaleWithIt) {
  TForm_Main* f = Form();
  TWinControl* outer = f;
  // Each panel must sit inside the previous one, starting from the form, and fill it.
  for (TFlatPanel* p : {f->FlatPanel1, f->FlatPanel2, f->FlatPanel3}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetParent(), outer);
    EXPECT_EQ(p->GetAlign(), alClient);
    outer = p;
  }
  for (TControl* c : std::initializer_list<TControl*>{
           f->TeThemeGroupBox_ToolBar, f->TeThemeGroupBox16, f->TeThemeGroupBox6, f->TeThemeGroupBox9,
           f->TeThemeGroupBoxCtrl, f->TeThemePageControl1, f->Panel_ScanVoltageCommandPanel,
           f->Panel_RunProgramPanel, f->Panel_GoNGRun, f->TeThemeStatusBar})
    EXPECT_EQ(c->GetParent(), f->FlatPanel3) << c->GetName();
  // The window opens maximised; a size is given to it in the normal state.
  Pump();
  EXPECT_EQ(f->TeThemeForm->GetWindowState(), kwsMaximized);
  f->TeThemeForm->SetWindowState(kwsNormal);
  // The outer size in the normal state before growing, the base for the resizer ratios checked
  // below.
  const int32_t width = f->GetWidth(), height = f->GetHeight();
  // Larger, within the screen the frame keeps the window on.
  f->SetClientWidth(803 * 5 / 4);
  f->SetClientHeight(546 * 5 / 4);
  f->FormResize(f);
  EXPECT_EQ(f->FlatPanel3->GetWidth(), 803 * 5 / 4);
  EXPECT_EQ(f->FlatPanel3->GetHeight(), 546 * 5 / 4);
  // The resizer scales by the window's outer size.
  EXPECT_EQ(f->TeThemePageControl1->GetLeft(), std::lround(502.0 * f->GetWidth() / width));
  EXPECT_EQ(f->TeThemePageControl1->GetTop(), std::lround(48.0 * f->GetHeight() / height));
}

// Each language's texts must fit the keypad's keys; the longest are those of ESC and Enter.
bool PanelTextFits(TButton* key) {
  // The 8x8 bitmap only supplies a canvas. With the key's font assigned, it measures the caption,
  // which must fit with 8 pixels to spare.
  TBitmap bitmap;
  bitmap.SetWidth(8);
  bitmap.SetHeight(8);
  bitmap.GetCanvas()->GetFont()->Assign(key->GetFont());
  return bitmap.GetCanvas()->TextWidth(key->GetCaption()) + 8 <= key->GetWidth();
}

TEST_F(MainWindow, LanguageTextsReachTheScanProgramAndGoNGControlsAndFitTheKeypad) {
  // LanguageId() returns a reference, set before the form is created so that the form loads the
  // 0x0407 texts.
  TForm_Main::LanguageId() = 0x0407;
  TForm_Main* f = Form();
  ASSERT_TRUE(f->FLanguageLoaded);
  const struct {
    TControl* control;
    const char* text;
  } captions[] = {
      {f->StaticText22, "Startwert"},
      {f->StaticText23, "Endwert"},
      {f->StaticText24, "Schrittweite"},
      {f->StaticText25, "Pause"},
      {f->TeThemeButton_VoltScanRun, "Start"},
      {f->TeThemeButton_RunPorgramRun, "Start"},
      {f->TeThemeButton_GoNGRun, "Start"},
      {f->TeThemeButton_VoltScanStop, "Stopp"},
      {f->TeThemeButton_RunProgramStop, "Stopp"},
      {f->TeThemeButton_GoNGStop, "Stopp"},
      {f->StaticText27, "Zeiteinheit"},
      {f->StaticText28, "Zeiteinheit"},
      {f->TeThemeRadioGroupRun, "Durchl\xe4ufe"},
      {f->Label_RunTimes, "Durchl\xe4ufe"},
      {f->TeThemeLabel16, "Name der GO/NG-Tabelle"},
      {f->TeThemeButton_ReportOperation, "Bericht"},
      {f->Button17, "Abbrechen"},
      {f->Button26, "OK"},
  };
  for (const auto& c : captions) EXPECT_EQ(ControlCaption(c.control), c.text) << c.control->GetName();
  EXPECT_EQ(f->FRunTimesPrefix, "Durchl\xe4ufe");
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(f->TeThemeRadioGroupRun->GetItems()->Get(i),
              (std::vector<std::string>{"Einmal", "Wiederholen", "Anzahl"}[size_t(i)]));
  for (TMenuItem* m : {f->MenuListItemInsert, f->MenuItemGoNgInsert})
    EXPECT_EQ(m->GetCaption(), "Zeile einf\xfcgen");
  EXPECT_EQ(f->MenuItemGoNgDelete->GetCaption(), "Zeile l\xf6schen");
  // Row 0 of each grid holds column headers taken from the language texts.
  const std::vector<std::string> program{"Nr.", "Spannung", "Strom", "Pause"};
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(f->TeThemeStringGridList->GetCells(c, 0), program[size_t(c)]);
  const std::vector<std::string> goNG{"Nr.", "SET CV", "Gemessen", "Max", "Min", "Pause", "Ergebnis"};
  for (int32_t c = 0; c < 7; ++c) EXPECT_EQ(f->TeThemeStringGridGoNg->GetCells(c, 0), goNG[size_t(c)]);
  EXPECT_TRUE(PanelTextFits(f->Button17));
  EXPECT_TRUE(PanelTextFits(f->Button26));
}

TEST_F(MainWindow, EveryLanguagesKeypadTextsFitTheirKeys) {
  // For 0x0411 no texts are expected to load, and the keys must still fit their stored captions.
  for (int32_t language : {0x0409, 0x0407, 0x0411}) {
    SCOPED_TRACE(language);
    TForm_Main::LanguageId() = language;
    // A fresh form for each language, created without an owner and freed at the end of its round.
    auto* f = TCustomForm::Create<TForm_Main>(nullptr);
    EXPECT_EQ(f->FLanguageLoaded, language != 0x0411);
    for (TButton* key : {f->Button17, f->Button26}) EXPECT_TRUE(PanelTextFits(key)) << key->GetCaption();
    // Without loaded texts, the grid headers stay empty and StaticText22 keeps its stored caption.
    if (language == 0x0411) {
      EXPECT_EQ(f->TeThemeStringGridList->GetCells(1, 0), "") << "the headers are language texts only";
      EXPECT_EQ(f->StaticText22->GetCaption(), "StartValue");
    }
    f->Free();
  }
}

}  // namespace
