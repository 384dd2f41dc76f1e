// The password prompt of a protected report definition.
//
// Thread contract: UI thread only.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

// Asks for the password: true and the entry when confirmed.  The program installs it as the
// definition reader's prompt.
bool frPasswordDialog(AnsiString& Entry);

class TfrPasswForm : public TForm {
  PL_CLASS(TfrPasswForm)
 public:
  explicit TfrPasswForm(TComponent* AOwner);
  TLabel *L1 = nullptr, *L2 = nullptr;
  TEdit* E1 = nullptr;
  TButton *OK = nullptr, *Cancel = nullptr;
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
};
