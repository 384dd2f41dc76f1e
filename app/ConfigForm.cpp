/*
 * The settings window: it registers its components, lists the serial ports it can open, checks the
 * step sizes that are typed, and sets its texts from the loaded language. Loaded points the
 * OnBeforeChange of each step entry at StepEntryBeforeChange. That handler refuses a text that is
 * not a number, or a step that rounds to zero at the entry's precision, and puts back the old
 * value with a message. ListComPorts checks COM1 to COM99 by asking for each port's default
 * configuration and then opening it for exclusive use. FormShow sets the texts only after the main
 * window has loaded a language.
 */
#include "app/ConfigForm.h"

#include <cmath>

#include "app/Commands.h"
#include "app/LoadSource.h"
#include "app/MainForm.h"
#include "platform/os/comm/Comm.h"
#include "platform/runtime/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "widgets/iAnalogOutput.h"

TForm_Config* Form_Config = nullptr;

const TClassInfo& TForm_Config::ClassInfo() {
  using F = TForm_Config;
  static const TClassInfo info = TClassInfo::Of<TForm_Config, TForm>("TForm_Config")
                                     .Field("GroupBox1", &F::GroupBox1)
                                     .Field("GroupBox2", &F::GroupBox2)
                                     .Field("GroupBox3", &F::GroupBox3)
                                     .Field("Label1", &F::Label1)
                                     .Field("Label2", &F::Label2)
                                     .Field("TeThemeComboBoxRaudRate", &F::TeThemeComboBoxRaudRate)
                                     .Field("TeThemeComboBoxComm", &F::TeThemeComboBoxComm)
                                     .Field("StaticText1", &F::StaticText1)
                                     .Field("StaticText2", &F::StaticText2)
                                     .Field("StaticText3", &F::StaticText3)
                                     .Field("StaticText4", &F::StaticText4)
                                     .Field("StaticText5", &F::StaticText5)
                                     .Field("StaticText6", &F::StaticText6)
                                     .Field("iAnalogOutputKA1", &F::iAnalogOutputKA1)
                                     .Field("iAnalogOutputKP1", &F::iAnalogOutputKP1)
                                     .Field("iAnalogOutputMW1", &F::iAnalogOutputMW1)
                                     .Field("iAnalogOutputKA2", &F::iAnalogOutputKA2)
                                     .Field("iAnalogOutputKP2", &F::iAnalogOutputKP2)
                                     .Field("iAnalogOutputMW2", &F::iAnalogOutputMW2)
                                     .Field("TeThemeButton1", &F::TeThemeButton1)
                                     .Field("TeThemeButton2", &F::TeThemeButton2)
                                     .Field("TeThemeEngine1", &F::TeThemeEngine1)
                                     .Field("TeThemeForm", &F::TeThemeForm)
                                     .Method("FormShow", &F::FormShow);
  return info;
}

TForm_Config::TForm_Config(TComponent* AOwner) : TForm(AOwner) {}

// Null members are returned as nullptr; Loaded skips them.
std::array<TiAnalogOutput*, 6> TForm_Config::StepEntries() const {
  return {iAnalogOutputKA1, iAnalogOutputKP1, iAnalogOutputMW1,
          iAnalogOutputKA2, iAnalogOutputKP2, iAnalogOutputMW2};
}

void TForm_Config::ListComPorts(const AnsiString& Configured) {
  // Cleared first, so each call rebuilds the list rather than adding to it.
  TeThemeComboBoxComm->Clear();
  TStrings* ports = TeThemeComboBoxComm->GetItems();
  for (int n = 1; n <= 99; ++n) {
    AnsiString name = "COM" + IntToStr(n);
    // SameText ignores case, so a configured "com3" takes the place of COM3 in its own spelling,
    // without the checks below.
    if (!Configured.empty() && SameText(name, Configured)) {
      // The open below fails on the port the link holds, and a port unplugged for now is still
      // the one the link is set to.
      ports->Add(Configured);
      continue;
    }
    COMMCONFIG config;
    DWORD size = sizeof config;
    // Names with no serial port behind them fail here and are skipped before any open is tried.
    if (!GetDefaultCommConfig(name.c_str(), &config, &size)) continue;
    // The open is exclusive: a port held by the link or another program fails here.
    AnsiString device = n > 9 ? "//./" + name : name;
    HANDLE h = CreateFile(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr);
    // The handle only serves as a test: it is closed right after the name is added.
    if (h == INVALID_HANDLE_VALUE) continue;
    ports->Add(name);
    CloseHandle(h);
  }
  // A configured name the loop did not reach, such as one that is not "COMn" or one above COM99,
  // goes first.
  if (!Configured.empty() && ports->IndexOf(Configured) < 0) ports->Insert(0, Configured);
  // The drop-down shows every entry without scrolling.
  TeThemeComboBoxComm->SetDropDownCount(ports->Count());
}

void TForm_Config::Loaded() {
  // The base Loaded runs first so that the streamed entries exist before their handlers are set.
  TForm::Loaded();
  // Every change, the user's or the program's: a step typed is applied when the entry is left,
  // which the entry does not count as the user's input.
  for (TiAnalogOutput* entry : StepEntries())
    if (entry) entry->OnBeforeChange = TOnBeforeChangeDouble(this, &TForm_Config::StepEntryBeforeChange);
}

void TForm_Config::StepEntryBeforeChange(TObject* Sender, double OldValue, double& NewValue,
                                         bool& CanChange) {
  // Only step entries are given this handler, so Sender is always one of them.
  auto* entry = static_cast<TiAnalogOutput*>(Sender);
  const AnsiString units = Trim(entry->GetUnitsText());
  // The entry's units are removed without regard to case: units "V" and the text "0.05 v" leave
  // "0.05".
  const AnsiString typed = Trim(units.empty() ? entry->GetEditText()
                                              : StringReplace(entry->GetEditText(), units, "",
                                                              TReplaceFlags{rfReplaceAll, rfIgnoreCase}));
  // The entry reads any run of digits and points as a number; a step typed must be one plain
  // number.
  const bool typing = entry->GetEditText() != entry->AppliedText();
  double step = NewValue;
  AnsiString why;
  const AnsiString shown = typing ? typed : FloatToStr(NewValue);
  // With precision 2, a step of 0.004 gives round(0.4) = 0 and is refused, and the message names
  // 0.01 as the smallest step; a negative step is refused the same way.
  if (typing && !TryCellStrToFloat(typed, step))
    why = ProgramText(kStepNotNumberText, "The step \"%s\" is not a number.", shown);
  else if (std::round(step * std::pow(10.0, entry->GetPrecision())) <= 0)
    why = ProgramText(kStepTooSmallText, "The step \"%s\" gives no step: a step must be at least %n.", shown,
                      entry->FormatValue(std::pow(10.0, -entry->GetPrecision())));
  // A good step leaves CanChange as it was, so the change goes through.
  if (why.empty()) return;
  CanChange = false;
  // Without this the refused text would stay in the box after the change is blocked.
  entry->SetEditText(entry->FormatValue(OldValue));
  Application->MessageBox(
      why + "\n" + ProgramText(kStepStaysText, "The step stays %s.", entry->FormatValue(OldValue)),
      Application->GetTitle(), MB_OK | MB_ICONWARNING);
}

void TForm_Config::FormShow(TObject*) {
  // Until a language is loaded, the captions the form was stored with stay.
  if (Form_Main && Form_Main->FLanguageLoaded) ApplyLanguage();
}

void TForm_Config::ApplyLanguage() {
  const TLoadSource* texts = Form_Main->LanguageSource();
  TeThemeForm->SetCaption(AnsiToWide(texts->GetString(62)));
  // Each pair joins a language string index to a control; indices 68, 69 and 70 are each given to
  // two controls.
  const struct {
    int32_t index;
    TControl* control;
  } targets[] = {
      {63, GroupBox1},   {64, Label1},         {65, Label2},         {66, GroupBox3},   {67, GroupBox2},
      {68, StaticText1}, {68, StaticText4},    {69, StaticText2},    {69, StaticText5}, {70, StaticText3},
      {70, StaticText6}, {71, TeThemeButton2}, {72, TeThemeButton1},
  };
  for (const auto& t : targets) SetControlCaption(t.control, texts->GetString(t.index));
}
