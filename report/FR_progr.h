// The progress window under which a report builds, prints or exports: its work starts from a
// message the window posts to itself, so it runs inside the modal loop with the window on
// screen, and Cancel stops it at its next check.
//
// Thread contract: UI thread only.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TfrReport;

// The message that starts the work: the first above the user-message base.
constexpr UINT WM_FR_START_WORK = 0x401;

class TfrProgressForm : public TForm {
  PL_CLASS(TfrProgressForm)
 public:
  explicit TfrProgressForm(TComponent* AOwner);
  ~TfrProgressForm() override;
  TLabel *Label1 = nullptr, *Label2 = nullptr;
  TButton* Button1 = nullptr;
  TfrReport* Report = nullptr;
  // Called with the window once the modal loop runs; it does the work and sets the modal result.
  TNotifyEvent OnStart;
  AnsiString StepCaption;

  int32_t RunModal(TfrReport* AReport);
  void LoadTexts();
  void Button1Click(TObject* Sender);
  void Dispatch(TMessage& Message) override;
};

// The engine's one progress window, reused for every build, print and export (stays on top).
// Made on first use; whoever frees it clears this.
extern TfrProgressForm* ProgressWindow;
TfrProgressForm* frProgressWindow();
