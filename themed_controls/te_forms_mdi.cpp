// Form skin: MDI frames and children: the maximised child's look (caption suffix, the frame's
// menu bar buttons, the look passing between children), the frame's client window and its size.
#include <algorithm>

#include "platform/os/user/User.h"
#include "themed_controls/te_forms.h"

namespace {

// Keeps an MDI frame and its skinned children in step when a child is maximised or restored. The
// frame's caption gains the maximised child's title as a suffix, and the frame skin's menu bar
// shows or hides the child's window buttons. The frame's client window is subclassed so the skin,
// not the client, paints background and edge. Both child-state handlers end in
// UpdateMDIParentCaption, which strips every child's recorded suffix before one is added back.
// SkinOf returns the first active skin among a form's components, or null.
TTeCustomForm* SkinOf(TCustomForm* Form) {
  if (!Form) return nullptr;
  for (int32_t i = 0; i < Form->ComponentCount(); ++i)
    if (auto* hook = dynamic_cast<TTeCustomForm*>(Form->Components(i)); hook && hook->GetActive())
      return hook;
  return nullptr;
}

}  // namespace

void TTeCustomForm::MDIChildMaximized() {
  // The frame is refreshed first so the child's new border is in place before the menu bar takes
  // its buttons.
  RefreshFrame();
  if (TTeCustomForm* frameHook = GetMDIParentHook())
    if (frameHook->GetMenuBar()) frameHook->GetMenuBar()->ShowWindowButtons(this);
  UpdateMDIParentCaption();
}

void TTeCustomForm::MDIChildLeftMaximized() {
  RefreshFrame();
  TCustomForm* form = GetForm();
  if (form && form->HandleAllocated())
    if (HWND owner = GetParent(form->Handle())) PostMessageA(owner, WM_SIZE, 0, 0);
  if (TTeCustomForm* frameHook = GetMDIParentHook())
    if (frameHook->GetMenuBar()) frameHook->GetMenuBar()->HideWindowButtons();
  // The maximised look passes between children: none keeps it once one is restored.
  if (TCustomForm* frame = GetMDIParent())
    for (int32_t i = 0; i < frame->MDIChildCount(); ++i) {
      TTeCustomForm* other = SkinOf(frame->MDIChildren(i));
      // Only other children with an active skin are restored; unskinned children are left as they
      // are.
      if (other && other != this && other->GetWindowState() == kwsMaximized) other->Restore();
    }
  UpdateMDIParentCaption();
}

void TTeCustomForm::UpdateMDIParentCaption() {
  TCustomForm* frame = GetMDIParent();
  TCustomForm* form = GetForm();
  if (!frame || !form) return;
  // Only the suffix a skin added comes off: a title of the program's own may hold "[" too.
  AnsiString text = frame->GetText();
  auto strip = [&](TTeCustomForm* Skin) {
    const AnsiString& s = Skin->mdiSuffix_;
    // A suffix comes off only when it ends the text exactly; it is forgotten either way.
    if (!s.empty() && text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0)
      text.erase(text.size() - s.size());
    Skin->mdiSuffix_.clear();
  };
  // This child is tested first, so it wins over any other maximised child.
  TTeCustomForm* maximized = windowState_ == kwsMaximized ? this : nullptr;
  strip(this);
  for (int32_t i = 0; i < frame->MDIChildCount(); ++i)
    if (TTeCustomForm* other = SkinOf(frame->MDIChildren(i)); other && other != this) {
      strip(other);
      if (!maximized && other->GetWindowState() == kwsMaximized) maximized = other;
    }
  if (maximized && maximized->GetForm()) {
    maximized->mdiSuffix_ = " - [" + maximized->GetForm()->GetText() + "]";
    frame->SetText(text + maximized->mdiSuffix_);
    if (frame->HandleAllocated()) PostMessageA(frame->Handle(), TE_REDRAWFRAME, 0, 0);
  } else {
    frame->SetText(text);
  }
}

void TTeCustomForm::SubclassMDIClient() {
  TCustomForm* form = GetForm();
  // Runs once; a stored procedure or a missing client window ends it.
  if (!form || mdiClientProc_ || !form->ClientHandle()) return;
  mdiClient_ = form->ClientHandle();
  mdiClientProc_ = MakeObjectInstance(TWndMethod(this, &TTeCustomForm::MDIClientWndProc));
  mdiClientOldProc_ = WNDPROC(SetWindowLongPtrA(mdiClient_, GWL_WNDPROC, LONG_PTR(mdiClientProc_)));
}

void TTeCustomForm::MDIClientWndProc(TMessage& Message) {
  TCustomForm* form = GetForm();
  switch (Message.Msg) {
    case WM_PAINT:
      // A paint with no device context is validated and left blank; one given a device context
      // goes on to the old procedure.
      if (Message.WParam == 0) {
        PAINTSTRUCT ps;
        BeginPaint(mdiClient_, &ps);
        EndPaint(mdiClient_, &ps);
        Message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      // A maximised child covers the client, so nothing is erased then; otherwise the form erases,
      // never the client.
      if (form && !IsMDIChildMaximized()) SendMessageA(form->Handle(), WM_ERASEBKGND, Message.WParam, 0);
      Message.Result = 0;
      return;
    case 0x3F:
      // The client recalculates its scroll bars: its sunken edge goes, the frame paints instead.
      SetWindowLongPtrA(mdiClient_, GWL_EXSTYLE,
                        GetWindowLongPtrA(mdiClient_, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CLIENTEDGE));
      SetWindowPos(mdiClient_, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      Message.Result = 0;
      return;
    default:
      break;
  }
  Message.Result =
      CallWindowProcA(mdiClientOldProc_, mdiClient_, Message.Msg, Message.WParam, Message.LParam);
  // HTTRANSPARENT passes hits on the client's bare area to the window beneath it in the same
  // thread.
  if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT) Message.Result = HTTRANSPARENT;
}

void TTeCustomForm::MDIFrameSized() {
  TCustomForm* frame = GetForm();
  // The active child is given the client window's rectangle, or the form's own without one, so it
  // keeps filling the frame.
  if (!frame || !IsMDIChildMaximized()) return;
  RECT r{};
  if (frame->ClientHandle())
    GetClientRect(frame->ClientHandle(), &r);
  else
    GetClientRect(frame->Handle(), &r);
  for (int32_t i = 0; i < frame->MDIChildCount(); ++i)
    if (TCustomForm* child = frame->MDIChildren(i); child && child->Active()) child->SetBoundsRect(r);
}
