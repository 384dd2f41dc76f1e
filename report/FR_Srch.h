// The "Find text" dialog of the preview: the text, case sensitivity, and where the search starts.
//
// Thread contract: UI thread only.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TfrPreviewSearchForm : public TForm {
  PL_CLASS(TfrPreviewSearchForm)
 public:
  explicit TfrPreviewSearchForm(TComponent* AOwner);
  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  TGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
  TCheckBox* CB1 = nullptr;
  TRadioButton *RB1 = nullptr, *RB2 = nullptr;
  TButton *Button1 = nullptr, *Button2 = nullptr;
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
};
