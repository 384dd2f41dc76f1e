// The preview's "Print" dialog: printer, page range, copies, collation and odd or even pages.
// Choosing a printer selects it in the printer layer at once; cancelling selects the printer of
// the dialog's start again.  "Properties" opens what its caller gives it (the preview: the page
// set-up of the chosen printer, paper and orientation, for the pages to print); without that it is
// disabled, as there is nothing to set.
//
// Thread contract: UI thread only.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "report/FR_Ctrls.h"

class TfrPrintForm : public TForm {
  PL_CLASS(TfrPrintForm)
 public:
  explicit TfrPrintForm(TComponent* AOwner);
  TGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
  TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
  TComboBox *CB1 = nullptr, *CB2 = nullptr;
  TImage *Image1 = nullptr, *CollateImg = nullptr, *NonCollateImg = nullptr;
  TButton *PropButton = nullptr, *Button1 = nullptr, *Button2 = nullptr;
  TRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr;
  TEdit *E1 = nullptr, *E2 = nullptr;
  TfrSpeedButton *frSpeedButton1 = nullptr, *frSpeedButton2 = nullptr;
  TCheckBox* CollateCB = nullptr;
  TPaintBox* PB1 = nullptr;
  int32_t InitialPrinterIndex = 0;
  // Run by "Properties" with the dialog; the caller enables the button when it sets one.
  TNotifyEvent OnProperties;

  void FormCreate(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void LoadTexts();
  void CB1DrawItem(TWinControl* Control, int32_t Index, TRect R, TOwnerDrawState State);
  void CB1Click(TObject* Sender);
  void PropButtonClick(TObject* Sender);
  void E2Click(TObject* Sender);
  void RB3Click(TObject* Sender);
  void frSpeedButton1Click(TObject* Sender);
  void frSpeedButton2Click(TObject* Sender);
  void Label3Click(TObject* Sender);
  void CollateCBClick(TObject* Sender);
  void PB1Paint(TObject* Sender);

 private:
  // While Properties runs its window, the dialog's deactivation is no cancel.
  bool FPropertiesOpen = false;
};
