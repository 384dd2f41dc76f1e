/*
 * Runs the format dialog over a packed display code. On activation it lists the categories from
 * locale texts and selects the category and type held in Format. ShowControls then enables and
 * fills the decimals, separator and custom-format boxes to match the selection. When the dialog
 * closes with OK, FormDeactivate packs the controls back into Format and, if the custom box is
 * enabled, copies its text into FormatStr. Format and FormatStr are read on each activation and
 * written only on confirmation.
 */
#include "report/FR_FmtEd.h"

#include "platform/runtime/SysUtils.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_Utils.h"
#include "report/defs/FR_FmtEd_def.inc"

// Publishes the form's controls and handlers under these names.
const TClassInfo& TfrFmtForm::ClassInfo() {
  using F = TfrFmtForm;
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TfrFmtForm")
                                     .Field("CatLB", &F::CatLB)
                                     .Field("TypeLB", &F::TypeLB)
                                     .Field("Label1", &F::Label1)
                                     .Field("Label2", &F::Label2)
                                     .Field("Label3", &F::Label3)
                                     .Field("DecEdit", &F::DecEdit)
                                     .Field("SplEdit", &F::SplEdit)
                                     .Field("FormatEdit", &F::FormatEdit)
                                     .Field("Button1", &F::Button1)
                                     .Field("Button2", &F::Button2)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("FormActivate", &F::FormActivate)
                                     .Method("FormDeactivate", &F::FormDeactivate)
                                     .Method("CatLBClick", &F::CatLBClick)
                                     .Method("TypeLBClick", &F::TypeLBClick)
                                     .Method("SplEditEnter", &F::SplEditEnter);
  return info;
}

TfrFmtForm::TfrFmtForm(TComponent* AOwner) : TForm(AOwner) {}

void TfrFmtForm::FormCreate(TObject*) {
  TfrLocale* l = LocaleInstance();
  // The caption, the labels and both buttons take their texts from the locale by number.
  SetCaption(l->LoadText(53420));
  Label1->SetCaption(l->LoadText(53422));
  Label2->SetCaption(l->LoadText(53423));
  Label3->SetCaption(l->LoadText(53424));
  Button1->SetCaption(l->LoadText(55000));
  Button2->SetCaption(l->LoadText(55001));
}

void TfrFmtForm::FormActivate(TObject*) {
  CatLB->GetItems()->Clear();
  // Rebuilt on every activation, always with five category entries.
  for (int32_t id = 55130; id <= 55134; ++id) CatLB->GetItems()->Add(LocaleInstance()->LoadText(id));
  // Format layout: bits 24 to 27 hold the category, bits 16 to 23 the type, bits 8 to 15 the
  // decimals and the low byte the separator character.
  CatLB->SetItemIndex((Format >> 24) & 0x0F);
  // CatLBClick resets the type to index 0, so the stored type can only be selected after it.
  CatLBClick(nullptr);
  TypeLB->SetItemIndex((Format >> 16) & 0xFF);
  ShowControls();
}

void TfrFmtForm::CatLBClick(TObject*) {
  TypeLB->GetItems()->Clear();
  int32_t category = CatLB->GetItemIndex();
  for (int32_t i = 0; i < 5; ++i) {
    // Each category owns five consecutive text slots; for example, category 2 reads 55160 to
    // 55164. A slot with an empty text adds no entry.
    AnsiString text = LocaleInstance()->LoadText(55150 + 5 * category + i);
    if (!text.empty()) TypeLB->GetItems()->Add(text);
  }
  TypeLB->SetItemIndex(0);
  ShowControls();
}

void TfrFmtForm::TypeLBClick(TObject*) { ShowControls(); }

void TfrFmtForm::ShowControls() {
  // Only category index 1 enables the decimals and separator boxes; only type index 4 enables the
  // custom format text.
  bool number = CatLB->GetItemIndex() == 1;
  SetControlsEnabled({Label1, Label2, DecEdit, SplEdit}, number);
  // These boxes are refilled from the stored Format and FormatStr each time, so anything typed
  // into them is replaced whenever the category or type changes.
  DecEdit->SetText(number ? IntToStr((Format >> 8) & 0xFF) : AnsiString());
  SplEdit->SetText(number ? AnsiString(1, char(Format & 0xFF)) : AnsiString());
  bool custom = TypeLB->GetItemIndex() == 4;
  SetControlsEnabled({Label3, FormatEdit}, custom);
  FormatEdit->SetText(custom ? FormatStr : AnsiString());
}

void TfrFmtForm::SplEditEnter(TObject*) { SplEdit->SelectAll(); }

// Example: category 1, type 2, two decimals and separator ',' (44) give (1 << 24) + (2 << 16) + (2
// << 8) + 44 = 16908844.
int32_t TfrFmtForm::ComposeFormat() const {
  int32_t decimals = 0;
  // Text that is not a whole number counts as 0 decimals, and an empty separator box counts as
  // ','.
  if (!TryStrToInt(DecEdit->GetText(), decimals)) decimals = 0;
  AnsiString sep = SplEdit->GetText();
  uint8_t c = uint8_t(sep.empty() ? ',' : sep[0]);
  return (CatLB->GetItemIndex() << 24) + (TypeLB->GetItemIndex() << 16) + (decimals << 8) + c;
}

void TfrFmtForm::FormDeactivate(TObject*) {
  // Cancelling or any result other than mrOk leaves Format and FormatStr untouched.
  if (GetModalResult() != mrOk) return;
  Format = ComposeFormat();
  if (FormatEdit->GetEnabled()) FormatStr = FormatEdit->GetText();
}
