/*
 * The preview's text-search dialog. Its class information exposes the controls and the two
 * handlers by name. FormCreate fills every caption from the locale's texts by number, and
 * FormActivate puts the cursor in the search text each time the dialog is activated.
 */
#include "report/FR_Srch.h"

#include "report/FR_ClassFuncs.h"
#include "report/defs/FR_Srch_def.inc"

const TClassInfo& TfrPreviewSearchForm::ClassInfo() {
  using F = TfrPreviewSearchForm;
  // Built once, on the first call; each entry pairs a name with the member it stands for.
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TfrPreviewSearchForm")
                                     .Field("Label1", &F::Label1)
                                     .Field("Edit1", &F::Edit1)
                                     .Field("GroupBox1", &F::GroupBox1)
                                     .Field("GroupBox2", &F::GroupBox2)
                                     .Field("CB1", &F::CB1)
                                     .Field("RB1", &F::RB1)
                                     .Field("RB2", &F::RB2)
                                     .Field("Button1", &F::Button1)
                                     .Field("Button2", &F::Button2)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("FormActivate", &F::FormActivate);
  return info;
}

TfrPreviewSearchForm::TfrPreviewSearchForm(TComponent* AOwner) : TForm(AOwner) {}

void TfrPreviewSearchForm::FormCreate(TObject*) {
  // 53000 to 53006 are this window's own texts; 55000 and 55001 are the shared OK and Cancel.
  TfrLocale* l = LocaleInstance();
  SetCaption(l->LoadText(53000));
  Label1->SetCaption(l->LoadText(53001));
  GroupBox1->SetCaption(l->LoadText(53002));
  CB1->SetCaption(l->LoadText(53003));
  GroupBox2->SetCaption(l->LoadText(53004));
  RB1->SetCaption(l->LoadText(53005));
  RB2->SetCaption(l->LoadText(53006));
  Button1->SetCaption(l->LoadText(55000));
  Button2->SetCaption(l->LoadText(55001));
}

void TfrPreviewSearchForm::FormActivate(TObject*) {
  // The text is selected, so typing replaces whatever the box still holds.
  SetActiveControl(Edit1);
  Edit1->SelectAll();
}
