/*
 * Runs a report's build, print or export under a modal progress window. RunModal posts the window
 * a start message and then enters ShowModal. Dispatch picks that message up from inside the modal
 * loop and calls OnStart, so the work runs with the window on screen. Cancel sets the report's
 * Terminated flag and closes the window with mrCancel. frProgressWindow makes one shared instance
 * on demand, and the destructor clears the shared pointer when it is freed.
 */
#include "report/FR_progr.h"

#include "platform/os/user/User.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/defs/FR_progr_def.inc"

const TClassInfo& TfrProgressForm::ClassInfo() {
  using F = TfrProgressForm;
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TfrProgressForm")
                                     .Field("Label1", &F::Label1)
                                     .Field("Label2", &F::Label2)
                                     .Field("Button1", &F::Button1)
                                     .Method("Button1Click", &F::Button1Click);
  return info;
}

TfrProgressForm* ProgressWindow = nullptr;

// The stay-on-top style is set once, when the instance is made; a window reused later keeps it.
TfrProgressForm* frProgressWindow() {
  if (!ProgressWindow) {
    ProgressWindow = TCustomForm::Create<TfrProgressForm>(nullptr);
    ProgressWindow->SetFormStyle(fsStayOnTop);
  }
  return ProgressWindow;
}

TfrProgressForm::TfrProgressForm(TComponent* AOwner) : TForm(AOwner) {}

TfrProgressForm::~TfrProgressForm() {
  // Only the shared instance clears the pointer; freeing any other instance leaves it alone.
  if (ProgressWindow == this) ProgressWindow = nullptr;
}

void TfrProgressForm::LoadTexts() { Button1->SetCaption(LocaleInstance()->LoadText(55001)); }

int32_t TfrProgressForm::RunModal(TfrReport* AReport) {
  LoadTexts();
  // Report and the label must be set before posting: the posted message is handled only once
  // ShowModal's loop runs, and OnStart may use both at once.
  Report = AReport;
  Label2->SetCaption("");
  PostMessage(Handle(), WM_FR_START_WORK, 0, 0);
  // The result is whatever OnStart or Cancel set as the modal result.
  return int32_t(ShowModal());
}

void TfrProgressForm::Button1Click(TObject*) {
  // This only asks the work to stop; it stops when the work next checks the flag.
  if (Report) Report->Terminated = true;
  SetModalResult(mrCancel);
}

void TfrProgressForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_FR_START_WORK) {
    // A copy: the work may hand the window its next start callback while this one runs.
    const TNotifyEvent start = OnStart;
    start(this);
    return;
  }
  TForm::Dispatch(Message);
}
