// Form skin: window states, the window commands, the tray icon and the system menu.
//
// Built so far: the caption following the form's text, the deferred frame redraw and the stored
// state read from a window definition.  The state machine behind the commands, the tray icon and
// the system menu come with the menus they open; until then the commands only cool the buttons.
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "themed_controls/te_forms.h"

void TTeCustomForm::AfterMessage(TMessage& Message, bool& Handled) {
  TTeHook::AfterMessage(Message, Handled);
  if (Message.Msg != WM_SETTEXT) return;
  TCustomForm* form = GetForm();
  if (!form) return;
  const AnsiString text = form->GetText();
  if (text == lastText_) return;
  HWND wnd = form->Handle();
  SetWindowLongA(wnd, GWL_STYLE, GetWindowLongA(wnd, GWL_STYLE) & ~LONG_PTR(WS_CAPTION));
  caption_ = AnsiToWide(text);
  PostMessageA(wnd, TE_REDRAWFRAME, 13, 0);
  lastText_ = text;
  Message.Result = 0;
}

void TTeCustomForm::WindowStateMessage(TMessage& Message) {
  if (Message.Msg != TE_REDRAWFRAME) return;
  Handled();
  if (Message.WParam == 13)
    if (TWinControl* c = GetControl())
      SetWindowLongA(c->Handle(), GWL_STYLE, GetWindowLongA(c->Handle(), GWL_STYLE) | LONG_PTR(WS_CAPTION));
  RedrawNonClient();
}

void TTeCustomForm::SetWindowState(TTeWindowState Value) {
  if (Value == windowState_) return;
  if (Designing()) {
    windowState_ = Value;
    return;
  }
  if (Loading()) {
    pendingState_ = Value;
    hasPendingState_ = Value != kwsNormal;
    return;
  }
  switch (Value) {
    case kwsNormal:
      Restore();
      break;
    case kwsMaximized:
      Maximize();
      break;
    case kwsMinimized:
      Minimize();
      break;
    case kwsRollup:
      Rollup();
      break;
    case kwsTray:
      MinimizeToTray();
      break;
  }
}

TTeCustomItem* TTeCustomForm::CreateItem(TComponent*) { return nullptr; }

namespace {
// Asks a command's event; false when the handler cleared CallDefault.
bool CallDefault(TTeFormActionEvent& Event, TObject* Sender) {
  bool call = true;
  Event(Sender, call);
  return call;
}
}  // namespace

void TTeCustomForm::Maximize() {
  hoverCode_ = kfhNone;
  CallDefault(OnMaximize, this);
}
void TTeCustomForm::Minimize() {
  hoverCode_ = kfhNone;
  CallDefault(OnMinimize, this);
}
void TTeCustomForm::Restore() { hoverCode_ = kfhNone; }
void TTeCustomForm::Rollup() {
  hoverCode_ = kfhNone;
  CallDefault(OnRollup, this);
}
void TTeCustomForm::MinimizeToTray() {
  hoverCode_ = kfhNone;
  CallDefault(OnMinToTray, this);
}
void TTeCustomForm::Close() {
  hoverCode_ = kfhNone;
  CallDefault(OnClose, this);
}
void TTeCustomForm::ContextHelp() { hoverCode_ = kfhNone; }
void TTeCustomForm::ShowSystemMenu() { hoverCode_ = kfhNone; }
