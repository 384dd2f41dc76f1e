// The settings window: the baud rate and the serial port of the link and the step sizes of the
// two knobs.  The port list holds the ports that can be opened when the window opens, and the
// link's configured port whatever its state: the link holds it open, or it is away (unplugged),
// and choosing it again is how the link is started over on it.  Ok answers modal result 1,
// Cancel 2; the main window reads the fields and restarts the link.
#pragma once

#include <array>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecomboboxs.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"
#include "themes/ksthemegroupboxs.h"

class TiAnalogOutput;

class TForm_Config : public TForm {
  PL_CLASS(TForm_Config)
 public:
  explicit TForm_Config(TComponent* AOwner);

  // ---- stored components
  TTeThemeGroupBox* GroupBox1 = nullptr;
  TTeThemeGroupBox* GroupBox2 = nullptr;
  TTeThemeGroupBox* GroupBox3 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TTeThemeComboBox* TeThemeComboBoxRaudRate = nullptr;
  TTeThemeComboBox* TeThemeComboBoxComm = nullptr;
  TStaticText* StaticText1 = nullptr;
  TStaticText* StaticText2 = nullptr;
  TStaticText* StaticText3 = nullptr;
  TStaticText* StaticText4 = nullptr;
  TStaticText* StaticText5 = nullptr;
  TStaticText* StaticText6 = nullptr;
  TiAnalogOutput* iAnalogOutputKA1 = nullptr;
  TiAnalogOutput* iAnalogOutputKP1 = nullptr;
  TiAnalogOutput* iAnalogOutputMW1 = nullptr;
  TiAnalogOutput* iAnalogOutputKA2 = nullptr;
  TiAnalogOutput* iAnalogOutputKP2 = nullptr;
  TiAnalogOutput* iAnalogOutputMW2 = nullptr;
  TTeThemeButton* TeThemeButton1 = nullptr;
  TTeThemeButton* TeThemeButton2 = nullptr;
  TTeThemeEngine* TeThemeEngine1 = nullptr;
  TTeThemeForm* TeThemeForm = nullptr;

  // Fills the port list with "COM1" to "COM99", those that exist and can be opened now, and with
  // Configured (when given) in its place among them, or first when it is no "COMn".
  void ListComPorts(const AnsiString& Configured = AnsiString());
  // The six step entries in the order of the settings record: voltage arrow key, page key,
  // mouse wheel, then the same for the current.
  std::array<TiAnalogOutput*, 6> StepEntries() const;

  void FormShow(TObject* Sender);
  void ApplyLanguage();

  // A step typed that is no number ("0.00.05") or no step at all (zero or less, or too small to
  // show at the entry's precision) is refused with a word why: the entry goes back to its last
  // good value and nothing is stored.
  void StepEntryBeforeChange(TObject* Sender, double OldValue, double& NewValue, bool& CanChange);

 protected:
  void Loaded() override;
};

extern TForm_Config* Form_Config;
