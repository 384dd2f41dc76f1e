// The hot-key window: the voltage and current a hot key recalls, edited in two numeric entries
// and confirmed with OK or Enter (modal result 1) or dropped with Cancel or Escape (2).  The main
// window fills the entries from the key's caption and writes the caption back on OK.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "themes/ksthemebuttons.h"

class TiAnalogOutput;

class TForm_FastKey : public TForm {
  PL_CLASS(TForm_FastKey)
 public:
  explicit TForm_FastKey(TComponent* AOwner);

  // ---- stored components
  TiAnalogOutput* iAnalogOutput_Ch1FastKeyV = nullptr;
  TiAnalogOutput* iAnalogOutput_Ch1FastKeyA = nullptr;
  TLabel* Label_Ch1FastKeyV = nullptr;
  TLabel* Label_Ch1FastKeyA = nullptr;
  TTeThemeButton* TeThemeButton1 = nullptr;
  TTeThemeButton* TeThemeButton2 = nullptr;

  void FormShow(TObject* Sender);
  void ApplyLanguage();

 protected:
  void Loaded() override;

 private:
  // The colour the window's definition gives it: the other windows' theme engines re-colour
  // every open form as they load, and this window has no theme of its own to paint it.
  TColor FDefinitionColor = clBtnFace;
};

extern TForm_FastKey* Form_FastKey;
