// The program's dialogs over the main window: the hot-key window on a hot key's right or middle
// click, the settings window behind "Config" (port list, restart of the link on the chosen
// port), the about box behind "Help" with its address links, and the dialogs' language texts.
// The link talks to simulated instruments on pseudo-terminals; the fake clock drives its waits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AboutForm.h"
#include "app/ConfigForm.h"
#include "app/FastKeyForm.h"
#include "app/GoNGTableForm.h"
#include "app/InstrumentLink.h"
#include "app/LoadSource.h"
#include "app/MainForm.h"
#include "platform/display/Display.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/Dialogs.h"
#include "plot/iPlot.h"
#include "plot/iPlotChannel.h"
#include "tests/app/windows/ProgramWindows.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UiPump.h"
#include "tools/instrument_sim/core/PtySimulator.h"
#include "widgets/iAnalogOutput.h"
#include "widgets/iKnob.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TInstrumentConfig QuickInstrument() {
  TInstrumentConfig c;
  c.Settle = 1;
  return c;
}

class Windows : public program_windows::ProgramWindows {
 protected:
  void SetUp() override {
    ProgramWindows::SetUp();
    // COM3 names a device that is not there.
    setenv(
        "PL_PORT_MAP",
        ("COM1=" + sim_.DevicePath() + ";COM2=" + sim2_.DevicePath() + ";COM3=/dev/pts/no-such-port").c_str(),
        1);
  }
  void TearDown() override {
    ProgramWindows::TearDown();
    unsetenv("PL_PORT_MAP");
    unsetenv("PL_OPENER");
  }

  // The windows in the program's order; the main window shown, its link up and the instrument
  // identified.
  TForm_Main* StartProgram() {
    StartWindows();
    EXPECT_TRUE(Until([this] { return Wire(sim_, wire_).size() >= 8; })) << "polling runs";
    return Form_Main;
  }

  static const Lines& Wire(TPtySimulator& sim, Lines& wire) {
    for (std::string& l : sim.TakeReceivedLines()) wire.push_back(std::move(l));
    return wire;
  }
  static size_t CountStarting(const Lines& wire, const std::string& prefix, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < wire.size(); ++i) n += wire[i].rfind(prefix, 0) == 0;
    return n;
  }

  // Runs Trigger and answers the modal window Dialog it opens: Act fills the window in and
  // presses one of its buttons.  False when Dialog never ran modally.
  static bool AnswerDialog(TCustomForm* Dialog, const std::function<void()>& Act,
                           const std::function<void()>& Trigger) {
    return ui_pump::AnswerModal(Dialog, Act, Trigger);
  }

  // A press and release of Button over Control, as the user clicks it.
  static void ClickWith(TControl* Control, int Button) {
    const TPoint at = Control->ClientToScreen({10, 10});
    InputMouseMove(at);
    InputMouseButton(Button, true, at);
    Pump();
    InputMouseButton(Button, false, at);
    Pump();
  }

  static std::vector<std::string> Items(TTeThemeComboBox* combo) {
    std::vector<std::string> items;
    for (int32_t i = 0; i < combo->GetItems()->Count(); ++i) items.push_back(combo->GetItems()->Strings(i));
    return items;
  }
  static bool Listed(TTeThemeComboBox* combo, const char* port) {
    return combo->GetItems()->IndexOf(port) >= 0;
  }

  TPtySimulator sim_{QuickInstrument()};
  TPtySimulator sim2_{QuickInstrument()};
  Lines wire_, wire2_;
};

// ================================================================================ hot keys =====

TEST_F(Windows, HotKeyRightOrMiddleClickEditsCaptionAndHintWithinTheLimitsAndSendsNothing) {
  TForm_Main* f = StartProgram();
  ASSERT_DOUBLE_EQ(f->iKnob_Voltage->GetPositionMax(), 20.0) << "the identified model's limits";
  TiAnalogOutput* volts = Form_FastKey->iAnalogOutput_Ch1FastKeyV;
  TiAnalogOutput* amps = Form_FastKey->iAnalogOutput_Ch1FastKeyA;
  EXPECT_DOUBLE_EQ(volts->GetValueMax(), 20.0);
  EXPECT_DOUBLE_EQ(amps->GetValueMax(), 1.2);

  struct Case {
    const char* caption;
    int button;
    double enterV, enterA;  // < 0: keep what the window shows
    TModalResult answer;
    double shownV, shownA;  // the entries when the window opened
    const char* expected;
  } cases[] = {
      {"0V/0A", VK_RBUTTON, 12.5, 0.75, mrOk, 0, 0, "12.5V/0.75A"},
      {"2V/1A", VK_MBUTTON, -1, -1, mrOk, 2, 1, "2V/1A"},
      {"50V/3A", VK_RBUTTON, -1, -1, mrOk, 20, 1.2, "20V/1.2A"},  // clamped by the entries
      {"5V/0.5A", VK_RBUTTON, 7, 0.25, mrCancel, 5, 0.5, "5V/0.5A"},
      {"3V/0.3A", VK_RBUTTON, 99, 9, mrOk, 3, 0.3, "20V/1.2A"},
      // Unreadable captions keep the entries (here from the last case) and can be repaired.
      {"xV/yA", VK_RBUTTON, -1, -1, mrOk, 20, 1.2, "20V/1.2A"},
      {"Hot", VK_RBUTTON, 1, 0.1, mrOk, 20, 1.2, "1V/0.1A"},
  };
  TTeThemeSpeedButton* key = f->tbFastKey[2];
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    key->SetCaption(AnsiToWide(c.caption));
    key->SetHint(c.caption);
    double shownV = -1, shownA = -1;
    size_t from = Wire(sim_, wire_).size();
    bool ran = AnswerDialog(
        Form_FastKey,
        [&] {
          shownV = volts->GetValue();
          shownA = amps->GetValue();
          if (c.enterV >= 0) volts->SetValue(c.enterV);
          if (c.enterA >= 0) amps->SetValue(c.enterA);
          if (n++ == 0) {
            EXPECT_TRUE(SaveWindowPng(Form_FastKey->Handle(), OutputPath("app-fastkey.png")));
          }
          (c.answer == mrOk ? Form_FastKey->TeThemeButton1 : Form_FastKey->TeThemeButton2)->Click();
        },
        [&] { ClickWith(key, c.button); });
    ASSERT_TRUE(ran);
    EXPECT_DOUBLE_EQ(shownV, c.shownV);
    EXPECT_DOUBLE_EQ(shownA, c.shownA);
    EXPECT_EQ(ControlCaption(key), c.expected);
    EXPECT_EQ(key->GetHint(), c.expected);
    Run(200);
    EXPECT_EQ(
        CountStarting(Wire(sim_, wire_), "VOLT ", from) + CountStarting(Wire(sim_, wire_), "CURR ", from), 0u)
        << "editing a hot key sends nothing";
  }

  // The left click recalls the edited pair.
  size_t from = Wire(sim_, wire_).size();
  f->tbFastKey1MouseDown(key, mbLeft, {}, 0, 0);
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetPosition(), 1.0);
  ASSERT_TRUE(Until([&] { return CountStarting(Wire(sim_, wire_), "CURR 0.1;", from) == 1; }));
  EXPECT_EQ(CountStarting(Wire(sim_, wire_), "VOLT 1;", from), 1u);
}

// Escape cancels the hot-key and the settings window, from whichever of their controls has the
// focus, and closes the about box; Enter in the settings window takes its default button.
TEST_F(Windows, EscapeCancelsTheHotKeySettingsAndAboutWindows) {
  StartProgram();
  struct Case {
    TCustomForm* dialog;
    TWinControl* focus;
    UINT key;
    TModalResult expected;
  } cases[] = {
      {Form_FastKey, nullptr, VK_ESCAPE, mrCancel},
      {Form_FastKey, Form_FastKey->iAnalogOutput_Ch1FastKeyA, VK_ESCAPE, mrCancel},
      {Form_FastKey, Form_FastKey->TeThemeButton1, VK_ESCAPE, mrCancel},
      {Form_Config, nullptr, VK_ESCAPE, mrCancel},
      {Form_Config, Form_Config->iAnalogOutputMW2, VK_ESCAPE, mrCancel},
      {Form_Config, Form_Config->TeThemeComboBoxRaudRate, VK_ESCAPE, mrCancel},
      {Form_Config, Form_Config->iAnalogOutputKA1, VK_RETURN, mrOk},
      {Form_About, nullptr, VK_ESCAPE, mrCancel},
      {Form_About, Form_About->TeThemeButton1, VK_ESCAPE, mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog->GetName() + (c.focus ? " " + c.focus->GetName() : std::string()));
    TModalResult result = mrNone;
    const bool ran = AnswerDialog(
        c.dialog,
        [&] {
          if (c.focus) c.focus->SetFocus();
          Pump();
          InputKey(c.key, true);
          InputKey(c.key, false);
          Pump();
        },
        [&] { result = c.dialog->ShowModal(); });
    ASSERT_TRUE(ran);
    EXPECT_EQ(result, c.expected);
  }
}

// Typing into the focused window, as the user does.
void WindowsTypeKeys(const char* Text) {
  for (const char* c = Text; *c; ++c) {
    const UINT vk = *c == '.' ? UINT(VK_OEM_PERIOD) : *c == '\t' ? UINT(VK_TAB) : UINT(uint8_t(*c));
    InputKey(vk, true);
    InputKey(vk, false);
    ui_pump::Pump();
  }
}

// Enter in either entry of the hot-key editor keeps what was typed, as OK does: the entry takes
// its text first, then the window its default button.  Escape drops it, wherever it is typed.
TEST_F(Windows, EnterInAHotKeyEntryKeepsWhatWasTypedAndEscapeDropsIt) {
  TForm_Main* f = StartProgram();
  TTeThemeSpeedButton* key = f->tbFastKey[3];
  struct Case {
    const char* typed;  // from the voltage entry, where the editor opens; a tab moves on
    UINT key;
    TModalResult answer;
    const char* caption;
  } cases[] = {
      {"7", VK_RETURN, mrOk, "7V/0.5A"},          {"\t0.25", VK_RETURN, mrOk, "1V/0.25A"},
      {"7\t0.25", VK_RETURN, mrOk, "7V/0.25A"},   {"7", VK_ESCAPE, mrCancel, "1V/0.5A"},
      {"\t0.25", VK_ESCAPE, mrCancel, "1V/0.5A"}, {"7\t0.25", VK_ESCAPE, mrCancel, "1V/0.5A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.key == VK_RETURN ? " Enter" : " Escape"));
    key->SetCaption(u"1V/0.5A");
    TModalResult answer = mrNone;
    ASSERT_TRUE(AnswerDialog(
        Form_FastKey,
        [&] {
          WindowsTypeKeys(c.typed);
          InputKey(c.key, true);
          InputKey(c.key, false);
          Pump();
          answer = Form_FastKey->GetModalResult();
        },
        [&] { ClickWith(key, VK_RBUTTON); }));
    EXPECT_EQ(answer, c.answer) << "the key itself answered the editor";
    EXPECT_EQ(ControlCaption(key), c.caption);
  }
}

// The editor opens at the voltage with its text selected each time, however the last opening
// was left: what the user types first lands in the voltage entry.  Its face is the colour its
// definition gives.
TEST_F(Windows, TheHotKeyEditorOpensAtTheVoltageWithItsTextSelectedInItsDefinitionsColour) {
  TForm_Main* f = StartProgram();
  TTeThemeSpeedButton* key = f->tbFastKey[1];
  TiAnalogOutput* volts = Form_FastKey->iAnalogOutput_Ch1FastKeyV;
  TiAnalogOutput* amps = Form_FastKey->iAnalogOutput_Ch1FastKeyA;
  key->SetCaption(u"1V/0.5A");
  auto rightClick = [&] { ClickWith(key, VK_RBUTTON); };
  // Left in the current entry with Escape.
  ASSERT_TRUE(AnswerDialog(
      Form_FastKey,
      [&] {
        WindowsTypeKeys("2.5\t0.5");
        EXPECT_EQ(Form_FastKey->GetActiveControl(), amps);
        InputKey(VK_ESCAPE, true);
        InputKey(VK_ESCAPE, false);
        Pump();
      },
      rightClick));
  EXPECT_EQ(ControlCaption(key), "1V/0.5A");
  TWinControl* first = nullptr;
  TColor colour = clNone, face = clNone;
  ASSERT_TRUE(AnswerDialog(
      Form_FastKey,
      [&] {
        first = Form_FastKey->GetActiveControl();
        colour = Form_FastKey->GetColor();
        TBitmap b;
        b.SetSize(Form_FastKey->Width(), Form_FastKey->Height());
        Form_FastKey->PaintTo(b.GetCanvas()->GetHandle(), 0, 0);
        const TPoint o = Form_FastKey->ClientToScreen({0, 0});
        face = b.GetCanvas()->GetPixel(o.X - Form_FastKey->Left() + 4,
                                       o.Y - Form_FastKey->Top() + Form_FastKey->GetClientHeight() - 4);
        WindowsTypeKeys("3");
        Form_FastKey->TeThemeButton1->Click();
      },
      rightClick));
  EXPECT_EQ(first, volts);
  // The other windows' theme engines re-colour every form as they load; this one keeps the grey
  // of its definition.
  EXPECT_EQ(colour, clBtnFace);
  EXPECT_EQ(face, ColorToRGB(clBtnFace));
  EXPECT_DOUBLE_EQ(amps->GetValue(), 0.5) << "the current is untouched";
  EXPECT_EQ(ControlCaption(key), "3V/0.5A") << "the 3 typed over the selected voltage";
}

// ================================================================================ settings =====

TEST_F(Windows, SettingsListOpenablePortsAndOkRestartsTheLinkOnTheChosenPort) {
  TForm_Main* f = StartProgram();
  TForm_Config* c = Form_Config;

  // The link holds COM1: listed all the same, and shown as the port chosen.  OK with no port
  // chosen keeps the link as it is, applies the steps and says so.
  std::vector<std::string> firstList;
  int32_t baudShown = -2, portShown = -2;
  std::vector<std::string> said;
  TDialogResponder before = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d))
      said.push_back(box->Request.Caption + ": " + box->Request.Text);
    return mrOk;
  });
  const size_t sent = Wire(sim_, wire_).size();
  ASSERT_TRUE(AnswerDialog(
      c,
      [&] {
        firstList = Items(c->TeThemeComboBoxComm);
        baudShown = c->TeThemeComboBoxRaudRate->GetItemIndex();
        portShown = c->TeThemeComboBoxComm->GetItemIndex();
        c->iAnalogOutputKA1->SetValue(0.7);
        c->TeThemeComboBoxComm->SetItemIndex(-1);
        c->TeThemeComboBoxComm->SetWideText(u"");
        c->TeThemeButton2->Click();
      },
      [&] { f->tbConfig->Click(); }));
  SetDialogResponder(before);
  EXPECT_EQ(firstList, (std::vector<std::string>{"COM1", "COM2"})) << "COM3 names no device";
  EXPECT_EQ(baudShown, 1);
  EXPECT_EQ(portShown, 0);
  EXPECT_EQ(f->FLinkSettings.GetPortName(), "COM1");
  EXPECT_EQ(said, (std::vector<std::string>{
                      "RZ4180: No serial port is selected, so the link stays on COM1 with its "
                      "baud rate; the step sizes are applied."}))
      << "captioned with the product's name";
  EXPECT_DOUBLE_EQ(f->FLinkSettings.Steps[0], 0.7);
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetKeyArrowStepSize(), 0.7);
  Run(300);
  EXPECT_EQ(CountStarting(Wire(sim_, wire_), "*IDN?", sent), 0u) << "the link was not restarted";

  // Cancel with a port chosen changes nothing either.
  ASSERT_TRUE(AnswerDialog(
      c,
      [&] {
        c->TeThemeComboBoxComm->SetItemIndex(c->TeThemeComboBoxComm->GetItems()->IndexOf("COM2"));
        c->TeThemeButton1->Click();
      },
      [&] { f->tbConfig->Click(); }));
  EXPECT_EQ(f->FLinkSettings.GetPortName(), "COM1");

  // OK on COM2 with new steps and rate: the link starts over on the second instrument.
  Wire(sim_, wire_);
  ASSERT_TRUE(AnswerDialog(
      c,
      [&] {
        EXPECT_DOUBLE_EQ(c->iAnalogOutputKA1->GetValue(), 0.7) << "the entries show the settings";
        c->TeThemeComboBoxComm->SetItemIndex(c->TeThemeComboBoxComm->GetItems()->IndexOf("COM2"));
        c->TeThemeComboBoxRaudRate->SetItemIndex(3);
        const double steps[6] = {0.5, 2, 0.25, 0.05, 0.2, 0.02};
        for (int i = 0; i < 6; ++i) c->StepEntries()[size_t(i)]->SetValue(steps[i]);
        EXPECT_TRUE(SaveWindowPng(c->Handle(), OutputPath("app-config.png")));
        c->TeThemeButton2->Click();
      },
      [&] { f->tbConfig->Click(); }));
  EXPECT_EQ(f->FLinkSettings.GetPortName(), "COM2");
  EXPECT_EQ(f->FLinkSettings.BaudIndex, 3);
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetKeyArrowStepSize(), 0.5);
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetKeyPageStepSize(), 2);
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetMouseWheelStepSize(), 0.25);
  EXPECT_DOUBLE_EQ(f->iKnob_Current->GetKeyArrowStepSize(), 0.05);
  EXPECT_DOUBLE_EQ(f->iKnob_Current->GetKeyPageStepSize(), 0.2);
  EXPECT_DOUBLE_EQ(f->iKnob_Current->GetMouseWheelStepSize(), 0.02);
  ASSERT_TRUE(Until([&] { return Wire(sim2_, wire2_).size() >= 8; }));
  EXPECT_EQ(Lines(wire2_.begin(), wire2_.begin() + 5),
            (Lines{"*IDN?", "OUTP?", "VOLT?", "CURR?", "MEAS:DVM?"}));
  size_t onFirst = Wire(sim_, wire_).size();
  Run(300);
  EXPECT_EQ(Wire(sim_, wire_).size(), onFirst) << "the first instrument hears no more";

  // Now COM2 is the link's and COM1 is free again.
  c->ListComPorts();
  EXPECT_TRUE(Listed(c->TeThemeComboBoxComm, "COM1"));
  EXPECT_FALSE(Listed(c->TeThemeComboBoxComm, "COM2"));
  EXPECT_EQ(c->TeThemeComboBoxComm->GetDropDownCount(), c->TeThemeComboBoxComm->GetItems()->Count());
}

// ================================================================================= about box ====

// From a start without "Config.dat" the window shows the steps the knobs move by; a step typed
// that is no number or no step is refused with a word why, and never stored.
TEST_F(Windows, TheSettingsWindowShowsTheKnobsStepsAndRefusesAStepThatIsNone) {
  TForm_Main* f = StartProgram();
  ASSERT_FALSE(fs::exists(folder_ / "Config.dat"));
  const double inForce[6] = {
      f->iKnob_Voltage->GetKeyArrowStepSize(),   f->iKnob_Voltage->GetKeyPageStepSize(),
      f->iKnob_Voltage->GetMouseWheelStepSize(), f->iKnob_Current->GetKeyArrowStepSize(),
      f->iKnob_Current->GetKeyPageStepSize(),    f->iKnob_Current->GetMouseWheelStepSize()};
  ASSERT_NE(inForce[2], f->FLinkSettings.Steps[2]) << "the knobs' own steps differ from the record's";
  std::vector<std::string> said;
  const TDialogResponder before = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) said.push_back(box->Request.Text);
    return mrOk;
  });
  TForm_Config* c = Form_Config;
  TiAnalogOutput* entry = c->iAnalogOutputKA1;
  const struct {
    const char* typed;
    double kept;  // the step after Tab
    const char* says;
  } cases[] = {
      {"0.00.051V", 0.01, "The step \"0.00.051\" is not a number."},
      {"0V", 0.01, "The step \"0\" gives no step"},
      {"0.004", 0.01, "The step \"0.004\" gives no step"},
      {"0.05", 0.05, ""},
      {"1.2.3", 0.05, "The step \"1.2.3\" is not a number."},
  };
  ASSERT_TRUE(AnswerDialog(
      c,
      [&] {
        for (int i = 0; i < 6; ++i)
          EXPECT_DOUBLE_EQ(c->StepEntries()[size_t(i)]->GetValue(), inForce[i]) << i;
        entry->SetValue(0.01);
        for (const auto& k : cases) {
          SCOPED_TRACE(k.typed);
          said.clear();
          entry->SetFocus();
          Pump();
          entry->SelectAllText();
          WindowsTypeKeys(k.typed);
          WindowsTypeKeys("\t");
          EXPECT_DOUBLE_EQ(entry->GetValue(), k.kept);
          EXPECT_EQ(entry->GetEditText(), entry->FormatValue(k.kept)) << "the entry shows the step in force";
          if (*k.says) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(k.says), std::string::npos) << said[0];
          } else {
            EXPECT_TRUE(said.empty());
          }
        }
        c->TeThemeButton2->Click();
      },
      [&] { f->tbConfig->Click(); }));
  SetDialogResponder(before);
  EXPECT_DOUBLE_EQ(f->FLinkSettings.Steps[0], 0.05);
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetKeyArrowStepSize(), 0.05);
  for (int i = 1; i < 6; ++i) EXPECT_DOUBLE_EQ(f->FLinkSettings.Steps[i], inForce[i]) << "kept as in force";
}

TEST_F(Windows, AboutBoxOpensItsAddressesThroughTheDesktopOpener) {
  fs::path log = folder_ / "opened.txt";
  fs::path opener = folder_ / "opener.sh";
  {
    std::ofstream o(opener);
    o << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  setenv("PL_OPENER", opener.c_str(), 1);

  TForm_Main* f = StartProgram();
  TForm_About* a = Form_About;
  EXPECT_EQ(a->Label3->GetCursor(), crHandPoint);
  EXPECT_EQ(a->Label4->GetCursor(), crHandPoint);
  EXPECT_GT(a->Image1->GetPicture()->GetWidth(), 0) << "the picture beside the program";
  bool ran = AnswerDialog(
      a,
      [&] {
        EXPECT_TRUE(SaveWindowPng(a->Handle(), OutputPath("app-about.png")));
        a->Label3->Click();
        a->Label4->Click();
        a->TeThemeButton1->Click();
      },
      [&] { f->tbHelp->Click(); });
  ASSERT_TRUE(ran);
  EXPECT_FALSE(a->GetVisible());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), a->Label3->GetCaption() + "\nmailto:" + a->Label4->GetCaption() + "\n");
}

// ================================================================================= language =====

TEST_F(Windows, DialogsTakeTheLanguageTextsEachTimeTheyShow) {
  // "-" marks a text the show left as it was (set before the show).
  struct Case {
    const char* what;
    int32_t language;
    int32_t keepStrings;  // > 0: the language file cut to that many strings
    const char *ok, *cancel, *voltage, *configCaption, *keyPage;
  } cases[] = {
      {"German", 0x0407, 0, "OK", "Abbrechen", "Spannung", "Einstellungen", "Bildtaste"},
      {"no language for the system", 0x0411, 0, "OK", "Cancel", "-", "Config", "-"},
      {"a language file too short", 0x0407, 70, "OK", "Cancel", "-", "Config", "-"},
  };
  int messages = 0;
  TDialogResponder before = SetDialogResponder([&](TObject*) {
    ++messages;
    return mrOk;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages = 0;
    TForm_Main::LanguageId() = c.language;
    if (c.keepStrings > 0) {
      TStringList strings;
      for (int32_t i = 0; i < c.keepStrings; ++i) strings.Add("s" + IntToStr(i));
      std::ofstream(folder_ / "Deutsch.lng", std::ios::binary) << WriteLanguageBytes(strings);
    }
    TForm_Main* f = StartProgram();
    EXPECT_EQ(messages, c.keepStrings > 0 ? 1 : 0) << "the refused file is reported once, at start";
    Form_FastKey->Label_Ch1FastKeyV->SetCaption("-");
    Form_Config->StaticText5->SetCaption("-");
    AnsiString ok, cancel, voltage, caption, keyPage;
    ASSERT_TRUE(AnswerDialog(
        Form_FastKey,
        [&] {
          ok = ControlCaption(Form_FastKey->TeThemeButton1);
          cancel = ControlCaption(Form_FastKey->TeThemeButton2);
          voltage = Form_FastKey->Label_Ch1FastKeyV->GetCaption();
          Form_FastKey->TeThemeButton2->Click();
        },
        [&] { f->tbFastKey1MouseDown(f->tbFastKey[0], mbRight, {}, 0, 0); }));
    ASSERT_TRUE(AnswerDialog(
        Form_Config,
        [&] {
          caption = Form_Config->GetCaption();
          keyPage = Form_Config->StaticText5->GetCaption();
          Form_Config->TeThemeButton1->Click();
        },
        [&] { f->tbConfig->Click(); }));
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_EQ(voltage, c.voltage);
    EXPECT_EQ(caption, c.configCaption);
    EXPECT_EQ(keyPage, c.keyPage);
    EXPECT_EQ(messages, c.keepStrings > 0 ? 1 : 0) << "the dialogs open without an error";
    TearDown();
    SetUp();
  }
  SetDialogResponder(before);
}

// The "Time Units" labels stand on their page's face colour, not on a box of their own.
TEST_F(Windows, TimeUnitLabelsStandOnTheirPage) {
  TForm_Main* f = StartProgram();
  for (int32_t page : {1, 2}) {
    f->TeThemePageControl1->SetActivePage(f->TeThemePageControl1->GetPage(page));
    Pump();
    TControl* label = page == 1 ? static_cast<TControl*>(f->StaticText27) : f->StaticText28;
    const TSurface* s = TopLevelSurface(f->Handle());
    ASSERT_NE(s, nullptr);
    RECT w;
    GetWindowRect(f->Handle(), &w);
    const TPoint inLabel = label->ClientToScreen({1, 1});
    const TPoint beside = label->ClientToScreen({1, label->Height() + 1});
    EXPECT_EQ(s->Row(inLabel.Y - w.Top)[inLabel.X - w.Left] & 0xFFFFFF,
              s->Row(beside.Y - w.Top)[beside.X - w.Left] & 0xFFFFFF)
        << "page " << page;
  }
}

// The texts of our own follow the language like the windows' language texts: the voltage and
// current groups and plot channels, "Power Type:", the time units, the plot window's buttons and
// the about box.
TEST_F(Windows, OurOwnTextsFollowTheLanguage) {
  struct Case {
    const char* what;
    int32_t language;
    const char *voltage, *current, *powerType, *second, *hour, *zoomOut, *saveData, *about, *close;
  } cases[] = {
      {"German", 0x0407, "Spannung", "Strom", "Ger\xE4tetyp:", "Sekunde", "Stunde", "Verkleinern",
       "Daten sichern", "Info",
       "Schlie\xDF"
       "en"},
      {"English", 0x0409, "Voltage", "Current", "Power Type:", "Second", "Hour", "Zoom out", "Save data",
       "About", "Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm_Main::LanguageId() = c.language;
    TForm_Main* f = StartProgram();
    EXPECT_EQ(ControlCaption(f->TeThemeGroupBox6), c.voltage);
    EXPECT_EQ(ControlCaption(f->TeThemeGroupBox9), c.current);
    EXPECT_EQ(f->iPlotVoltage_Current->GetChannel(0)->GetTitleText(), c.voltage);
    EXPECT_EQ(f->iPlotVoltage_Current->GetChannel(1)->GetTitleText(), c.current);
    EXPECT_TRUE(Until([&] {
      return WideToAnsi(f->TeThemeStatusBar->GetPanels()->GetItem(0)->GetText()).rfind(c.powerType, 0) == 0;
    })) << WideToAnsi(f->TeThemeStatusBar->GetPanels()->GetItem(0)->GetText());
    for (TComboBox* units : {f->ComboBox_ProgramTimeUnits, f->ComboBox_GoNGTimeUnits}) {
      EXPECT_EQ(units->GetItems()->Strings(0), c.second);
      EXPECT_EQ(units->GetItems()->Strings(2), c.hour);
      EXPECT_EQ(units->GetItemIndex(), 0) << "the unit chosen stays";
    }
    AnsiString zoomOut, saveData, channel;
    ASSERT_TRUE(AnswerDialog(
        Form_DisplayPlot,
        [&] {
          zoomOut = ControlCaption(Form_DisplayPlot->sbZoomOut);
          saveData = ControlCaption(Form_DisplayPlot->TeThemeSpeedButton1);
          channel = Form_DisplayPlot->iPlotScanVoltage->GetChannel(0)->GetTitleText();
          Form_DisplayPlot->tbCancel->Click();
        },
        [&] { f->iPlotVoltage_CurrentDblClick(nullptr); }));
    EXPECT_EQ(zoomOut, c.zoomOut);
    EXPECT_EQ(saveData, c.saveData);
    EXPECT_EQ(channel, c.voltage);
    AnsiString about, close;
    ASSERT_TRUE(AnswerDialog(
        Form_About,
        [&] {
          about = WideToAnsi(Form_About->TeThemeForm->GetCaption());
          close = ControlCaption(Form_About->TeThemeButton1);
          Form_About->TeThemeButton1->Click();
        },
        [&] { f->tbHelp->Click(); }));
    EXPECT_EQ(about, c.about);
    EXPECT_EQ(close, c.close);
    TearDown();
    SetUp();
  }
}

}  // namespace

namespace {

// The engine a themed control draws through; false for a control that is not themed.
// The notices and messages of our own and the browser's caption follow the language too (a
// damaged settings file is told at start in it); with the language's file missing, nothing else
// fails and the windows keep their stored texts (the keypad's "ESC" and "Enter").
TEST_F(Windows, OurOwnNoticesFollowTheLanguage) {
  struct Case {
    const char* what;
    int32_t language;
    bool withoutFile;
    const char *settings, *browser, *layoutMissing, *silence, *esc, *enter;
  } cases[] = {
      {"German", 0x0407, false, "Die Einstellungsdatei \"", "GO/NG-Ergebnisse ansehen",
       "Die Berichtsvorlage \"", "Das Ger\xE4t antwortet nicht.", "Abbrechen", "OK"},
      {"English", 0x0409, false, "The settings file \"", "View Battery Recorder", "The report layout \"",
       "The instrument does not answer.", "Cancel", "OK"},
      {"German without its file", 0x0407, true, "The settings file \"", "View Battery Recorder",
       "The report layout \"", "The instrument does not answer.", "ESC", "Enter"},
  };

  std::vector<std::string> said;
  TDialogResponder before = SetDialogResponder([&](TObject* d) {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) said.push_back(box->Request.Text);
    return mrOk;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    said.clear();
    TForm_Main::LanguageId() = c.language;
    if (c.withoutFile) fs::remove(folder_ / "Deutsch.lng");
    std::ofstream(folder_ / "Config.dat", std::ios::binary) << "damaged";
    TForm_Main* f = StartProgram();
    ASSERT_EQ(said.size(), 1u) << "the damaged settings alone are reported at start";
    EXPECT_EQ(said[0].rfind(c.settings, 0), 0u) << said[0];
    said.clear();
    EXPECT_EQ(ControlCaption(f->Button17), c.esc);
    EXPECT_EQ(ControlCaption(f->Button26), c.enter);
    f->TellGoNGSilence();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(c.silence, 0), 0u) << said[0];
    AnsiString caption, layout;
    ASSERT_TRUE(AnswerDialog(
        Form_GoNGTable,
        [&] {
          caption = WideToAnsi(Form_GoNGTable->TeThemeForm->GetCaption());
          try {
            Form_GoNGTable->TeThemeButton2Click(nullptr);
          } catch (const Exception& e) {
            layout = e.Message;
          }
          Form_GoNGTable->SetModalResult(mrCancel);
        },
        [&] { Form_GoNGTable->ShowModal(); }));
    EXPECT_EQ(caption, c.browser);
    EXPECT_EQ(layout.rfind(c.layoutMissing, 0), 0u) << layout;
    TearDown();
    SetUp();
  }
  SetDialogResponder(before);
}

// The program's refusals in German: one case per place, each shown as a box or raised to one.
TEST_F(Windows, OurOwnRefusalsFollowTheLanguage) {
  TForm_Main::LanguageId() = 0x0407;
  TForm_Main* f = StartProgram();
  TForm_Config* c = Form_Config;
  std::vector<std::string> said;
  const TDialogResponder before = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) said.push_back(box->Request.Text);
    return mrOk;
  });
  // What Act showed in a box, or the message of what it raised.
  auto told = [&](const std::function<void()>& Act) {
    said.clear();
    try {
      Act();
    } catch (const Exception& e) {
      said.push_back(e.Message);
    }
    return said.empty() ? std::string() : said.back();
  };
  auto inSettings = [&](const std::function<void()>& Fill) {
    EXPECT_TRUE(AnswerDialog(c, Fill, [&] { f->tbConfig->Click(); }));
  };
  // Types Text in place of a choice of the settings window, then OK.
  auto typeAndConfirm = [&](TTeThemeComboBox* Box, const char16_t* Text) {
    inSettings([&] {
      Box->SetItemIndex(-1);
      Box->SetWideText(Text);
      c->TeThemeButton2->Click();
    });
  };
  auto runWith = [&](const char* volts, const char* time) {
    f->TeThemeStringGridList->SetCells(1, 1, volts);
    f->TeThemeStringGridList->SetCells(3, 1, time);
    f->TeThemeButton_RunPorgramRunClick(nullptr);
  };
  const struct {
    const char* what;
    std::function<void()> act;
    const char* says;
  } cases[] = {
      {"a step that is no number",
       [&] {
         inSettings([&] {
           c->iAnalogOutputKA1->SetFocus();
           Pump();
           c->iAnalogOutputKA1->SelectAllText();
           WindowsTypeKeys("1.2.3\t");
           c->TeThemeButton1->Click();
         });
       },
       "Der Schritt \"1.2.3\" ist keine Zahl.\nDer Schritt bleibt "},
      {"no port chosen", [&] { typeAndConfirm(c->TeThemeComboBoxComm, u""); },
       "Kein Anschluss gew\xE4hlt, daher bleibt die Verbindung auf COM1"},
      {"a baud rate not offered", [&] { typeAndConfirm(c->TeThemeComboBoxRaudRate, u"1234"); },
       "Die Baudrate \"1234\" wird nicht angeboten"},
      {"the last row",
       [&] {
         for (int i = 0; i < 100; ++i) f->MenuListItemDeleteClick(nullptr);
       },
       "Die Liste beh\xE4lt mindestens eine Zeile"},
      {"a voltage cell", [&] { runWith("abc", "1"); }, "Zeile 1: Spannung \"abc\" ist keine Zahl"},
      {"a step time", [&] { runWith("1", "x"); }, "Zeile 1: \"x\" ist keine g\xFCltige Zeit"},
      {"a result table name", [&] { CheckResultTableName("a/b"); },
       "Der Name der GO/NG-Tabelle \"a/b\" wird abgelehnt: eine Tabelle liegt im Ergebnisordner"},
      {"a name the database keeps", [&] { CheckResultTableName("sqlite_x"); },
       "Der Name der GO/NG-Tabelle \"sqlite_x\" wird abgelehnt: er beginnt mit \"sqlite_\", das die "
       "Datenbank"},
      {"a run while the instrument does not answer",
       [&] {
         f->Link()->Timer_OverTimeTimer(nullptr);
         f->TeThemeButton_VoltScanRunClick(nullptr);
       },
       "Das Ger\xE4t antwortet nicht.\nDer Lauf startet nicht. Pr\xFC"
       "fen Sie das Kabel"},
      {"the settings not saved",
       [&] {
         const TSaveWriteFault fault = SetSaveWriteFault([](const AnsiString&) { return EROFS; });
         f->Close();
         SetSaveWriteFault(fault);
       },
       "Die Einstellungen wurden nicht gespeichert; \"Config.dat\" bleibt, wie sie war."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string text = told(k.act);
    EXPECT_NE(text.find(k.says), std::string::npos) << text;
  }
  SetDialogResponder(before);
}

bool ThemedControlEngine(TComponent* C, TTeThemeEngine*& Engine) {
  auto take = [&](auto* t) { return t ? (Engine = t->GetThemeEngine(), true) : false; };
  return take(dynamic_cast<TTeThemeButton*>(C)) || take(dynamic_cast<TTeThemeSpeedButton*>(C)) ||
         take(dynamic_cast<TTeThemeLabel*>(C)) || take(dynamic_cast<TTeThemeGroupBox*>(C)) ||
         take(dynamic_cast<TTeThemeRadioButton*>(C)) || take(dynamic_cast<TTeThemeEdit*>(C)) ||
         take(dynamic_cast<TTeThemeSpinEdit*>(C)) || take(dynamic_cast<TTeThemeComboBox*>(C)) ||
         take(dynamic_cast<TTeThemePageControl*>(C)) || take(dynamic_cast<TTeThemeStatusBar*>(C));
}

}  // namespace

// Each window as its definition stores it: one engine of its theme, one themed frame on that
// engine, and every themed control drawing through it (the plot window's Close button through an
// engine of its own); the hot-key window has none.
TEST_F(Windows, EachThemedWindowHasItsEngineFrameAndThemedControls) {
  StartWindows();
  Pump();
  const TTeBorderIcons none{};
  const struct {
    TCustomForm* form;
    const char* theme;
    TTeBorderIcons icons;
    TTeWindowState state;
  } windows[] = {
      {Form_Main, "Lines", {kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize}, kwsMaximized},
      {Form_Config, "Highlight", none, kwsNormal},
      {Form_About, "Lines", {kbiClose}, kwsNormal},
      {Form_GoNGTable, "Lines", none, kwsNormal},
      {Form_DisplayPlot, "Lines", none, kwsNormal},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.form->GetName());
    auto* engine = dynamic_cast<TTeThemeEngine*>(w.form->FindComponent("TeThemeEngine1"));
    auto* frame = dynamic_cast<TTeThemeForm*>(w.form->FindComponent("TeThemeForm"));
    ASSERT_TRUE(engine && frame);
    EXPECT_EQ(engine->GetTheme()->GetName(), w.theme);
    EXPECT_EQ(frame->GetThemeEngine(), engine);
    EXPECT_TRUE(frame->GetBorderIcons() == w.icons);
    EXPECT_EQ(frame->GetWindowState(), w.state);
    EXPECT_EQ(WideToAnsi(frame->GetCaption()), w.form->GetCaption()) << "the frame captions the window";
    int32_t themed = 0;
    for (int32_t i = 0; i < w.form->ComponentCount(); ++i) {
      TComponent* c = w.form->Components(i);
      TTeThemeEngine* drawsThrough = nullptr;
      if (!ThemedControlEngine(c, drawsThrough)) continue;
      ++themed;
      if (c == Form_DisplayPlot->tbCancel) {
        ASSERT_NE(drawsThrough, nullptr);
        EXPECT_EQ(drawsThrough->GetName(), "TeThemeEngine2");
        EXPECT_EQ(drawsThrough->GetTheme()->GetName(), "Luna") << "the Close button's own engine";
      } else {
        EXPECT_EQ(drawsThrough, engine) << c->GetName();
      }
    }
    EXPECT_GT(themed, 0);
  }
  for (int32_t i = 0; i < Form_FastKey->ComponentCount(); ++i) {
    TComponent* c = Form_FastKey->Components(i);
    EXPECT_EQ(dynamic_cast<TTeThemeEngine*>(c), nullptr) << "the hot-key window has no engine";
    TTeThemeEngine* drawsThrough = nullptr;
    if (ThemedControlEngine(c, drawsThrough)) {
      EXPECT_EQ(drawsThrough, nullptr) << c->GetName();
    }
  }
}
