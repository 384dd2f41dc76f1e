/*
 * Builds the report password prompt and runs it. ClassInfo registers the controls and handlers by
 * name; FormCreate fills the captions from the locale texts; FormShow puts the cursor in the entry
 * box. frPasswordDialog makes the form, shows it modally, copies the entry out only on OK and
 * frees the form afterwards.
 */
#include "report/FR_passw.h"

#include "report/FR_ClassFuncs.h"
#include "report/defs/FR_passw_def.inc"

const TClassInfo& TfrPasswForm::ClassInfo() {
  using F = TfrPasswForm;
  // These names are the only link between the registered fields and handlers and the names by
  // which they are looked up, so each must match its member.
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TfrPasswForm")
                                     .Field("L1", &F::L1)
                                     .Field("L2", &F::L2)
                                     .Field("E1", &F::E1)
                                     .Field("OK", &F::OK)
                                     .Field("Cancel", &F::Cancel)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("FormShow", &F::FormShow);
  return info;
}

TfrPasswForm::TfrPasswForm(TComponent* AOwner) : TForm(AOwner) {}

void TfrPasswForm::FormCreate(TObject*) {
  TfrLocale* l = LocaleInstance();
  SetCaption(l->LoadText(55653));
  L1->SetCaption(l->LoadText(55654));
  L2->SetCaption(l->LoadText(55655));
  OK->SetCaption(l->LoadText(55000));
  Cancel->SetCaption(l->LoadText(55001));
}

void TfrPasswForm::FormShow(TObject*) { SetActiveControl(E1); }

bool frPasswordDialog(AnsiString& Entry) {
  auto* form = TCustomForm::Create<TfrPasswForm>(nullptr);
  const bool ok = form->ShowModal() == mrOk;
  // On cancel Entry keeps whatever the caller put in it.
  if (ok) Entry = form->E1->GetText();
  form->Free();
  return ok;
}
