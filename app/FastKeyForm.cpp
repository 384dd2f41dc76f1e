/*
 * Sets up the hot-key window: it registers its stored components and show handler by name, saves
 * the colour its definition loaded with, and on each showing re-applies the language texts,
 * restores that colour and focuses the voltage entry with its text selected. Loaded runs before
 * any showing, so the saved colour is in place when FormShow uses it.
 */
#include "app/FastKeyForm.h"

#include "app/LoadSource.h"
#include "app/MainForm.h"
#include "widgets/iAnalogOutput.h"

TForm_FastKey* Form_FastKey = nullptr;

const TClassInfo& TForm_FastKey::ClassInfo() {
  using F = TForm_FastKey;
  static const TClassInfo info = TClassInfo::Of<TForm_FastKey, TForm>("TForm_FastKey")
                                     .Field("iAnalogOutput_Ch1FastKeyV", &F::iAnalogOutput_Ch1FastKeyV)
                                     .Field("iAnalogOutput_Ch1FastKeyA", &F::iAnalogOutput_Ch1FastKeyA)
                                     .Field("Label_Ch1FastKeyV", &F::Label_Ch1FastKeyV)
                                     .Field("Label_Ch1FastKeyA", &F::Label_Ch1FastKeyA)
                                     .Field("TeThemeButton1", &F::TeThemeButton1)
                                     .Field("TeThemeButton2", &F::TeThemeButton2)
                                     .Method("FormShow", &F::FormShow);
  return info;
}

TForm_FastKey::TForm_FastKey(TComponent* AOwner) : TForm(AOwner) {}

void TForm_FastKey::Loaded() {
  TForm::Loaded();
  // Read after the inherited Loaded has applied the definition, so this is the definition's colour
  // and not the field's default.
  FDefinitionColor = GetColor();
}

void TForm_FastKey::FormShow(TObject*) {
  // Without a main window or a loaded language, the captions from the definition stay as they are.
  if (Form_Main && Form_Main->FLanguageLoaded) ApplyLanguage();
  SetColor(FDefinitionColor);
  // Each opening starts at the voltage with its text selected, wherever the last one was left:
  // what the user types first is a voltage, never a current typed into the wrong entry.
  SetActiveControl(iAnalogOutput_Ch1FastKeyV);
  iAnalogOutput_Ch1FastKeyV->SelectAllText();
}

void TForm_FastKey::ApplyLanguage() {
  const TLoadSource* texts = Form_Main->LanguageSource();
  // The buttons' captions are wide text and need converting; the labels take the loaded strings as
  // they are.
  TeThemeButton1->SetCaption(AnsiToWide(texts->GetString(29)));
  TeThemeButton2->SetCaption(AnsiToWide(texts->GetString(28)));
  Label_Ch1FastKeyV->SetCaption(texts->GetString(33));
  Label_Ch1FastKeyA->SetCaption(texts->GetString(34));
}
