// The "Variable formatting" dialog: edits a display format code (category, format, decimals and
// separator packed in one integer) and its custom format text.  Only a report designer opens it.
//
// Thread contract: UI thread only.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLists.h"

class TfrFmtForm : public TForm {
  PL_CLASS(TfrFmtForm)
 public:
  explicit TfrFmtForm(TComponent* AOwner);
  TListBox *CatLB = nullptr, *TypeLB = nullptr;
  TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  TEdit *DecEdit = nullptr, *SplEdit = nullptr, *FormatEdit = nullptr;
  TButton *Button1 = nullptr, *Button2 = nullptr;
  int32_t Format = 0;
  AnsiString FormatStr;

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void CatLBClick(TObject* Sender);
  void TypeLBClick(TObject* Sender);
  void SplEditEnter(TObject* Sender);
  // The code the controls stand for (what confirming the dialog stores).
  int32_t ComposeFormat() const;

 private:
  void ShowControls();
};
