// Form skin: window states, the window commands, the tray icon and the system menu.
//
// Sections: the pass after the window procedure / deferred messages / the commands / the system
// menu / the tray icon and the utility window / the application's minimise and restore.
//
// The tray has no notification area on a bare X server: the icon lives in the shell's record
// (Shell_NotifyIcon), whose callback a test or a desktop that shows icons posts.  The
// application's own window is hidden here; the main form's window stands in for it where the
// skin minimises or hides the application (the desktop lists that window).
#include <algorithm>
#include <vector>

#include "platform/os/shell/ShellAPI.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "themed_controls/te_forms.h"

namespace {

// Asks a command's event; false when the handler cleared CallDefault.
bool CallDefault(TTeFormActionEvent& Event, TObject* Sender) {
  bool call = true;
  Event(Sender, call);
  return call;
}

bool ShownModally(TCustomForm* Form) { return Form->FormState().Contains(fsModal); }

// The form's close handling through the form's own (overridable) DoClose.
struct TFormCloseAccess : TCustomForm {
  static void Run(TCustomForm* Form, TCloseAction& Action) { (Form->*(&TFormCloseAccess::DoClose))(Action); }
};

// The window that stands in for the application's own when the whole application hides.
HWND ApplicationWindow(TCustomForm* Form) {
  // Picks the main form's window when the application has a main form whose handle exists.
  // Otherwise it falls back to this form's own window, so callers always get a window to show or
  // hide.
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (main && main->HandleAllocated()) return main->Handle();
  return Form->Handle();
}

// Keeps at most the first 63 characters of the text. A shorter text comes back unchanged.
AnsiString TrayTip(const AnsiString& Text) { return Text.substr(0, 63); }

}  // namespace

// ============================================================================ after the window procedure

void TTeCustomForm::AfterMessage(TMessage& Message, bool& Handled) {
  TTeHook::AfterMessage(Message, Handled);
  TCustomForm* form = GetForm();
  if (!form) return;
  switch (Message.Msg) {
    // Leaves the function as soon as the text equals the last one seen, so repeated WM_SETTEXT
    // with the same text changes nothing. A new text briefly clears WS_CAPTION from the window's
    // style. The posted TE_REDRAWFRAME carrying 13 puts WS_CAPTION back later in
    // WindowStateMessage and redraws the skin's frame.
    case WM_SETTEXT: {
      const AnsiString text = form->GetText();
      if (text == lastText_) return;
      HWND wnd = form->Handle();
      SetWindowLongA(wnd, GWL_STYLE, GetWindowLongA(wnd, GWL_STYLE) & ~LONG_PTR(WS_CAPTION));
      caption_ = AnsiToWide(text);
      PostMessageA(wnd, TE_REDRAWFRAME, 13, 0);
      lastText_ = text;
      if (IsMDIChild() && IsMDIChildMaximized()) UpdateMDIParentCaption();
      Message.Result = 0;
      break;
    }
    // Only MDI children redraw here. They redraw at once and again through a posted TE_REDRAWFRAME
    // whose WParam is 0, so the caption style is left alone.
    case WM_NCACTIVATE:
      if (IsMDIChild()) {
        RedrawNonClient();
        PostMessageA(form->Handle(), TE_REDRAWFRAME, 0, 0);
      }
      break;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing, so any
      // SC_CONTEXTHELP variant redraws the frame that ContextHelp's message changes.
      if ((Message.WParam & 0xFFF0) == SC_CONTEXTHELP) RedrawNonClient();
      break;
    case WM_SIZE:
      if (form->GetFormStyle() == fsMDIForm) MDIFrameSized();
      break;
    case WM_GETMINMAXINFO:
      // The frame's limits are the window's: the desktop, told them, keeps to them as well.
      if (auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam)) {
        TPoint least, greatest;
        GetMinTrackSize(least);
        GetMaxTrackSize(greatest);
        // Minimums only grow and maximums only shrink, and the maximum never drops below the
        // minimum. With the desktop's 100x50..1000x700 and the skin's 200x100..800x600, the result
        // is 200x100..800x600. A skin maximum width of 150 gives a maximum width of 200.
        mmi->ptMinTrackSize.X = std::max(mmi->ptMinTrackSize.X, least.X);
        mmi->ptMinTrackSize.Y = std::max(mmi->ptMinTrackSize.Y, least.Y);
        mmi->ptMaxTrackSize.X = std::max(std::min(mmi->ptMaxTrackSize.X, greatest.X), mmi->ptMinTrackSize.X);
        mmi->ptMaxTrackSize.Y = std::max(std::min(mmi->ptMaxTrackSize.Y, greatest.Y), mmi->ptMinTrackSize.Y);
      }
      break;
    default:
      break;
  }
}

// ============================================================================ deferred messages

void TTeCustomForm::WindowStateMessage(TMessage& Message) {
  TCustomForm* form = GetForm();
  switch (Message.Msg) {
    case TE_REDRAWFRAME:
      Handled();
      // WParam 13 is the marker posted by the WM_SETTEXT branch. Only that path restores
      // WS_CAPTION on the control's window before the redraw.
      if (Message.WParam == 13)
        if (TWinControl* c = GetControl())
          SetWindowLongA(c->Handle(), GWL_STYLE,
                         GetWindowLongA(c->Handle(), GWL_STYLE) | LONG_PTR(WS_CAPTION));
      RedrawNonClient();
      break;
    case TE_MAXIMIZEMDICHILD:
      Handled();
      Maximize();
      break;
    case TE_APPLYSTATE:
      Handled();
      // A pending normal state needs no command.
      if (Message.WParam != kwsNormal && Message.WParam <= kwsTray) RunStateCommand(TTeWindowState(Message.WParam));
      break;
    case WM_SYSCOMMAND: {
      const WPARAM command = Message.WParam & 0xFFF0;
      // The low byte of LParam is the key that opened the menu. It is 0 when there was no key.
      const auto key = char(Message.LParam);
      // Claimed where the skin acted, so that the window's default menu handling stays out.
      if ((command == SC_KEYMENU && key == ' ') || command == SC_MOUSEMENU) {
        Handled();
        ShowSystemMenu();
      } else if (command == SC_KEYMENU && key != '-' && !GetCapture() && menuBar_ && form) {
        Handled();
        if (key) PostMessageA(form->Handle(), WM_CHAR, WPARAM(uint8_t(key)), 0);
        Message.Result = 1;
        menuBar_->EnterMenuLoop();
      } else if (command == SC_RESTORE && windowState_ == kwsMinimized) {
        // The desktop restores the window it shows for the application or the form.
        Handled();
        // When the skin minimised the whole application and the application is still minimised,
        // the application restores. AppRestore then brings this form back through the shared
        // handler.
        if (minimizeApplication_ && Application && Application->IsMinimized())
          Application->Restore();
        else
          Restore();
      }
      break;
    }
    case WM_MDIACTIVATE:
      // Only a maximised MDI child reacts here. When WParam names this form, the frame's menu bar
      // shows this skin's window buttons. Otherwise a child that is not yet in the maximised state
      // maximises later through TE_MAXIMIZEMDICHILD.
      if (IsMDIChild() && IsMDIChildMaximized() && form) {
        UpdateMDIParentCaption();
        TTeCustomForm* frameHook = GetMDIParentHook();
        if (HWND(Message.WParam) == form->Handle()) {
          if (frameHook && frameHook->GetMenuBar()) frameHook->GetMenuBar()->ShowWindowButtons(this);
        } else if (windowState_ != kwsMaximized) {
          PostMessageA(form->Handle(), TE_MAXIMIZEMDICHILD, 0, 0);
        }
      }
      break;
    default:
      break;
  }
}

void TTeCustomForm::SetWindowState(TTeWindowState Value) {
  if (Value == windowState_) return;
  // At design time the state is only stored; no window changes.
  if (Designing()) {
    windowState_ = Value;
    return;
  }
  // While loading, the state waits for ApplyPendingState. A pending kwsNormal leaves
  // hasPendingState_ false, so nothing is applied for it.
  if (Loading()) {
    pendingState_ = Value;
    hasPendingState_ = Value != kwsNormal;
    return;
  }
  RunStateCommand(Value);
}

void TTeCustomForm::RunStateCommand(TTeWindowState Value) {
  switch (Value) {
    case kwsNormal: return Restore();
    case kwsMaximized: return Maximize();
    case kwsMinimized: return Minimize();
    case kwsRollup: return Rollup();
    case kwsTray: return MinimizeToTray();
  }
}

void TTeCustomForm::ApplyPendingState() {
  TCustomForm* form = GetForm();
  // Nothing happens without a pending non-normal state.
  if (!hasPendingState_ || !form) return;
  // The size adjustment runs for every pending state except a rolled-up one. Example: stored
  // client size 400x300, client size after showing 390x280. That gives dw=10 and dh=20, so the
  // window and restoreRect_ each grow by 10 and 20.
  if (pendingState_ != kwsRollup) {
    restoreRect_ = form->GetBoundsRect();
    const int32_t clientW = form->GetClientWidth(), clientH = form->GetClientHeight();
    // Shown below the screen, so that the window exists at its size until the state applies.
    SetWindowPos(form->Handle(), nullptr, 0, Screen->Height(), form->Width(), form->Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The window now has the frame's borders, not the system's: it takes the size that keeps the
    // client area the definition stores, and a restore returns to that size.
    const int32_t dw = clientW - form->GetClientWidth(), dh = clientH - form->GetClientHeight();
    if (dw != 0 || dh != 0) {
      SetWindowPos(form->Handle(), nullptr, 0, 0, form->Width() + dw, form->Height() + dh,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      restoreRect_.Right += dw;
      restoreRect_.Bottom += dh;
    }
  }
  // Posted rather than run directly, so the state command runs from the message queue after the
  // window is shown. The pending flag stays set until that command's TEndsPending clears it.
  PostMessageA(form->Handle(), TE_APPLYSTATE, WPARAM(pendingState_), 0);
}

// ============================================================================ the commands

namespace {
// A command ends the state read from the window definition.
struct TEndsPending {
  bool& Has;
  TTeWindowState& State;
  // Runs on every exit from a command once constructed, including the early toggle-back returns. A
  // command refused by its event returns before construction and leaves the pending state alone.
  ~TEndsPending() {
    Has = false;
    State = kwsNormal;
  }
};
}  // namespace

void TTeCustomForm::Maximize() {
  hoverCode_ = kfhNone;
  // A handler that clears CallDefault cancels the command before any state changes.
  if (!CallDefault(OnMaximize, this)) return;
  TEndsPending ends{hasPendingState_, pendingState_};
  // Calling Maximize on a maximised window toggles it back through Restore.
  if (windowState_ == kwsMaximized) {
    Restore();
    return;
  }
  TCustomForm* form = GetForm();
  previousState_ = windowState_;
  // restoreRect_ is only taken from a plain on-screen window. With a pending state, it keeps the
  // rectangle ApplyPendingState stored. From rolled-up or minimised, it keeps the earlier normal
  // bounds.
  if (form && !hasPendingState_ && windowState_ != kwsRollup && windowState_ != kwsMinimized)
    restoreRect_ = form->GetBoundsRect();
  windowState_ = kwsMaximized;
  TRect r;
  GetMaximizedRect(r);
  SetFormBoundsRect(r);
  InvalidateForm();
  RedrawNonClient();
  if (IsMDIChild()) MDIChildMaximized();
}

void TTeCustomForm::Minimize() {
  hoverCode_ = kfhNone;
  if (!CallDefault(OnMinimize, this)) return;
  TCustomForm* form = GetForm();
  // Forms shown modally are never minimised.
  if (!form || ShownModally(form)) return;
  TEndsPending ends{hasPendingState_, pendingState_};
  if (windowState_ == kwsMinimized) {
    Restore();
    return;
  }
  previousState_ = windowState_;
  windowState_ = kwsMinimized;
  // Bounds are saved only when coming from the normal state and nothing is pending.
  if (!hasPendingState_ && previousState_ != kwsRollup && previousState_ != kwsMaximized)
    restoreRect_ = form->GetBoundsRect();
  if (IsMDIChild()) MDIChildLeftMaximized();
  // With minimizeApplication_, the application minimises instead of the form moving to the skin's
  // minimised rectangle.
  if (minimizeApplication_ && Application) {
    Application->Minimize();
  } else {
    TRect r;
    GetMinimizedRect(r);
    SetFormBoundsRect(r);
  }
}

void TTeCustomForm::Rollup() {
  hoverCode_ = kfhNone;
  if (!CallDefault(OnRollup, this)) return;
  TEndsPending ends{hasPendingState_, pendingState_};
  if (windowState_ == kwsRollup) {
    Restore();
    return;
  }
  previousState_ = windowState_;
  windowState_ = kwsRollup;
  // Coming from minimised or maximised, the earlier normal bounds are kept for a later restore.
  if (TCustomForm* form = GetForm(); form && previousState_ != kwsMinimized && previousState_ != kwsMaximized)
    restoreRect_ = form->GetBoundsRect();
  TRect r;
  GetRollupRect(r);
  SetFormBoundsRect(r);
}

void TTeCustomForm::MinimizeToTray() {
  hoverCode_ = kfhNone;
  if (!CallDefault(OnMinToTray, this)) return;
  TCustomForm* form = GetForm();
  if (!form || ShownModally(form)) return;
  TEndsPending ends{hasPendingState_, pendingState_};
  if (windowState_ == kwsTray) {
    Restore();
    return;
  }
  previousState_ = windowState_;
  windowState_ = kwsTray;
  // Only a normal window's bounds are saved. Other states keep restoreRect_ as they left it.
  if (!hasPendingState_ && previousState_ == kwsNormal) restoreRect_ = form->GetBoundsRect();
  if (minimizeApplication_ && Application) {
    trayTip_ = TrayTip(Application->GetTitle());
    Application->Minimize();
    ShowWindow(ApplicationWindow(form), SW_HIDE);
  } else {
    trayTip_ = TrayTip(form->GetText());
    ShowWindow(form->Handle(), SW_HIDE);
  }
  // One utility window per skin receives the tray callbacks. It is made on the first tray minimise
  // and kept until ReleaseStates.
  if (!utilityWnd_) utilityWnd_ = AllocateHWnd(TWndMethod(this, &TTeCustomForm::UtilityWndProc));
  // A process-wide counter gives each skin its own icon id, starting at 1. Zero means no id has
  // been assigned yet, and a skin keeps its id for later tray minimises.
  if (!trayId_) {
    static UINT nextTrayId = 0;
    trayId_ = ++nextTrayId;
  }
  NOTIFYICONDATA data;
  data.hWnd = utilityWnd_;
  data.uID = trayId_;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = TE_TRAYCALLBACK;
  TIcon* icon = form->GetIcon();
  // Falls back to the application's icon when the form has none or its icon has no handle.
  if ((!icon || !icon->GetHandle()) && Application) icon = Application->GetIcon();
  data.hIcon = icon ? icon->GetHandle() : nullptr;
  std::copy(trayTip_.begin(), trayTip_.end(), data.szTip);
  // trayShown_ records whether the shell accepted the icon. UpdateTrayIcon and RemoveTrayIcon do
  // nothing while it is false.
  trayShown_ = Shell_NotifyIcon(NIM_ADD, &data) != FALSE;
}

void TTeCustomForm::Restore() {
  hoverCode_ = kfhNone;
  TCustomForm* form = GetForm();
  // Sets the normal state and moves the window back to the saved bounds.
  auto normalBounds = [&] {
    windowState_ = kwsNormal;
    SetFormBoundsRect(restoreRect_);
  };
  switch (windowState_) {
    case kwsNormal:
      normalBounds();
      break;
    case kwsMaximized:
      // A maximised window that had been minimised first is re-maximised from normal bounds. With
      // minimizeApplication_ set, this branch leaves the window as it is.
      if (previousState_ == kwsMinimized) {
        if (!minimizeApplication_) {
          normalBounds();
          Maximize();
        }
      } else if (previousState_ == kwsRollup) {
        normalBounds();
        Rollup();
      } else {
        // Records that the window came down from maximised.
        previousState_ = kwsMaximized;
        normalBounds();
        if (shadow_->GetEnabled()) {
          InvalidateForm();
          RedrawNonClient();
        }
        if (IsMDIChild()) MDIChildLeftMaximized();
      }
      break;
    case kwsMinimized:
      if (previousState_ == kwsMaximized) {
        Maximize();
        previousState_ = kwsNormal;
      } else if (previousState_ == kwsRollup) {
        // Rolled up where the window was, not where the minimised window lies.
        if (!minimizeApplication_) SetFormBoundsRect(restoreRect_);
        Rollup();
        previousState_ = kwsNormal;
      } else {
        normalBounds();
      }
      break;
    case kwsRollup: {
      TRect m;
      GetMaximizedRect(m);
      // A rolled-up window goes back to maximised when it was maximised before, or when width_
      // equals the maximised rectangle's width.
      if (m.Width() == width_ || previousState_ == kwsMaximized) {
        Maximize();
        previousState_ = kwsNormal;
      } else if (form) {
        // The caption may have been dragged meanwhile.
        windowState_ = kwsNormal;
        TRect r = restoreRect_;
        // Keeps the saved size at the current position. Saved (100,100,500,400) with the form now
        // at (250,50) is offset by (150,-50), giving (250,50,650,350).
        OffsetRect(&r, form->Left() - r.Left, form->Top() - r.Top);
        SetFormBoundsRect(r);
      }
      break;
    }
    case kwsTray: {
      if (!form) break;
      // Maximize and Rollup overwrite both values while windowState_ is still kwsTray, so both are
      // saved first and put back afterwards.
      const TRect savedRect = restoreRect_;
      const TTeWindowState savedPrevious = previousState_;
      HWND wnd = form->Handle();
      if (minimizeApplication_ && Application) {
        Application->Restore();
        wnd = ApplicationWindow(form);
      }
      ShowWindow(wnd, SW_RESTORE);
      SetForegroundWindow(wnd);
      // The icon is removed after the window is shown again.
      RemoveTrayIcon();
      previousState_ = savedPrevious;
      if (savedPrevious == kwsMaximized || savedPrevious == kwsRollup) {
        if (savedPrevious == kwsMaximized)
          Maximize();
        else
          Rollup();
        restoreRect_ = savedRect;
        previousState_ = kwsNormal;
      } else {
        normalBounds();
      }
      break;
    }
  }
}

void TTeCustomForm::Close() {
  hoverCode_ = kfhNone;
  if (!CallDefault(OnClose, this)) return;
  TCustomForm* form = GetForm();
  if (!form) return;
  // A modal form is closed by setting mrCancel as its modal result. CloseQuery and OnClose-style
  // handling are left to the modal loop.
  if (ShownModally(form)) {
    form->SetModalResult(mrCancel);
    return;
  }
  // CloseQuery can veto the close.
  if (!form->CloseQuery()) return;
  TCloseAction action = caHide;
  // An MDI child with a minimise icon minimises. Without one it stays open unless the form's
  // DoClose changes the action.
  if (IsMDIChild()) action = borderIcons_.Contains(kbiMinimize) ? caMinimize : caNone;
  TFormCloseAccess::Run(form, action);
  if (action == caNone) return;
  // Closing the main form in any way other than caNone ends the application.
  if (Application && Application->MainForm() == form) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caMinimize:
      Minimize();
      break;
    case caHide:
    case caFree:
      // A hidden MDI child first gives up the frame's maximised display. caFree then releases the
      // form after hiding it.
      if (IsMDIChild()) MDIChildLeftMaximized();
      form->Hide();
      if (action == caFree) form->Release();
      break;
    default:
      break;
  }
}

void TTeCustomForm::ContextHelp() {
  hoverCode_ = kfhNone;
  if (TCustomForm* form = GetForm()) SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
}

// ============================================================================ the system menu

TTeCustomItem* TTeCustomForm::CreateItem(TComponent* AOwner) { return new TTeCustomItem(AOwner); }

void TTeCustomForm::ShowSystemMenu() {
  hoverCode_ = kfhNone;
  TCustomForm* form = GetForm();
  // In the tray the menu opens at the mouse cursor. Otherwise it opens at systemMenuPoint_ when
  // that point is set, and at the form's client origin as the last choice.
  const bool tray = windowState_ == kwsTray;
  TPoint at{};
  if (tray) {
    POINT cursor{};
    GetCursorPos(&cursor);
    at = TPoint{cursor.X, cursor.Y};
  } else if (systemMenuPoint_ != TPoint{}) {
    at = systemMenuPoint_;
  } else if (form) {
    at = form->ClientToScreen(TPoint{0, 0});
  }
  // A linked tray or system menu replaces the built one. Only themed popup menus take the skin's
  // options, and only the tray menu is marked to come to the foreground.
  if (tray && trayMenuLink_) {
    if (auto* themed = dynamic_cast<TTeCustomPopupMenu*>(trayMenuLink_)) {
      themed->SetPopupMenuOptions(trayMenuOptions_.get());
      themed->GetItems()->SetSetForeground(true);
    }
    trayMenuLink_->Popup(at.X, at.Y);
    return;
  }
  if (!tray && systemMenuLink_) {
    if (auto* themed = dynamic_cast<TTeCustomPopupMenu*>(systemMenuLink_))
      themed->SetPopupMenuOptions(systemMenuOptions_.get());
    systemMenuLink_->Popup(at.X, at.Y);
    return;
  }
  BuildSystemMenu();
  if (!systemMenu_) return;
  if (form) systemMenu_->SetOwnerControl(form);
  // A menu opened from the tray is brought to the foreground.
  if (tray) systemMenu_->SetSetForeground(true);
  systemMenu_->ShowPopup(nullptr, at.X, at.Y, nullptr);
}

void TTeCustomForm::BuildSystemMenu() {
  // The menu is rebuilt on each showing, so its items match the current state.
  delete systemMenu_;
  systemMenu_ = nullptr;
  systemMenu_ = CreateItem(this);
  if (!systemMenu_) return;
  const TTeWindowState s = windowState_;
  auto add = [&](const char* Caption, TShortCut ShortCut, int32_t Image) {
    TTeCustomItem* item = CreateItem(this);
    if (!item) return;
    item->SetCaption(Caption);
    item->SetShortCut(ShortCut);
    item->SetImages(FormGlyphs());
    item->SetImageIndex(Image);
    item->OnClick = TNotifyEvent(this, &TTeCustomForm::SystemMenuClick);
    systemMenu_->Add(item);
  };
  const bool normal = s == kwsNormal, maximized = s == kwsMaximized, rolledUp = s == kwsRollup;
  // Normal: Minimize, Maximize, Rollup, tray. Maximised: Restore, Minimize, Rollup, tray. Rolled
  // up: Restore, Minimize, Maximize, tray. Minimised or in the tray: Restore only. Each item also
  // needs its border icon, and the last numbers are glyph indices.
  if (!normal) add(STeRestore, 0, 3);
  if (borderIcons_.Contains(kbiMinimize) && (normal || maximized || rolledUp)) add(STeMinimize, 0, 1);
  if (borderIcons_.Contains(kbiMaximize) && (normal || rolledUp)) add(STeMaximize, 0, 2);
  if (borderIcons_.Contains(kbiRollup) && (normal || maximized)) add(STeRollup, 0, 4);
  if (borderIcons_.Contains(kbiTray) && (normal || maximized || rolledUp)) add(STeMinimizeToTray, 0, 5);
  if (borderIcons_.Contains(kbiClose)) {
    // The separator is added only when another item precedes Close.
    if (systemMenu_->Count() > 0) add("-", 0, -1);
    add(STeClose, ShortCut(VK_F4, TShiftState{ssAlt}), 0);
  }
  systemMenu_->SetPopupMenuOptions(systemMenuOptions_.get());
}

void TTeCustomForm::SystemMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TTeCustomItem*>(Sender);
  if (!item) return;
  const AnsiString& c = item->GetCaption();
  // Dispatches by comparing the caption with the menu strings. A separator or any unknown caption
  // does nothing.
  if (c == STeClose)
    Close();
  else if (c == STeMaximize)
    Maximize();
  else if (c == STeMinimize)
    Minimize();
  else if (c == STeRollup)
    Rollup();
  else if (c == STeMinimizeToTray)
    MinimizeToTray();
  else if (c == STeRestore)
    Restore();
}

// ============================================================================ tray icon, utility window

void TTeCustomForm::UpdateTrayIcon() {
  // Updates only the icon of a tray icon the shell accepted, with the same fallback to the
  // application's icon.
  if (!trayShown_) return;
  NOTIFYICONDATA data;
  data.hWnd = utilityWnd_;
  data.uID = trayId_;
  data.uFlags = NIF_ICON;
  TCustomForm* form = GetForm();
  TIcon* icon = form && form->HandleAllocated() ? form->GetIcon() : nullptr;
  if (!icon || !icon->GetHandle()) icon = Application ? Application->GetIcon() : nullptr;
  data.hIcon = icon ? icon->GetHandle() : nullptr;
  Shell_NotifyIcon(NIM_MODIFY, &data);
}

void TTeCustomForm::RemoveTrayIcon() {
  if (!trayShown_) return;
  NOTIFYICONDATA data;
  data.hWnd = utilityWnd_;
  data.uID = trayId_;
  // The same window and id as NIM_ADD identify the icon to delete.
  Shell_NotifyIcon(NIM_DELETE, &data);
  trayShown_ = false;
}

void TTeCustomForm::UtilityWndProc(TMessage& Message) {
  bool handled = true;
  switch (Message.Msg) {
    // Returning 1 lets the session end. At the session's end the icon is removed and the message
    // still gets default handling.
    case WM_QUERYENDSESSION:
      Message.Result = 1;
      break;
    case WM_ENDSESSION:
      RemoveTrayIcon();
      handled = false;
      break;
    case TE_TRAYCALLBACK:
      // LParam carries the mouse message: a double click restores and a right-button release opens
      // the menu.
      if (Message.LParam == WM_LBUTTONDBLCLK)
        Restore();
      else if (Message.LParam == WM_RBUTTONUP)
        ShowSystemMenu();
      break;
    default:
      handled = false;
      break;
  }
  // Then to the skin's message methods, as the hooked window's messages go; what none of them
  // claims still gets the window's default handling.
  bool claimed = false;
  TTeHook::BeforeMessage(Message, claimed);
  if (!handled && !claimed)
    Message.Result = DefWindowProcA(utilityWnd_, Message.Msg, Message.WParam, Message.LParam);
}

// ============================================================================ application minimise, restore

namespace {

// The skins that follow the application's minimising and restoring: one handler serves them all,
// so that skins may go in any order without leaving a freed skin in the chain.
class TApplicationStates : public TObject {
 public:
  std::vector<TTeCustomForm*> Skins;
  TNotifyEvent PreviousMinimize, PreviousRestore;

  // The first skin to join saves the application's current handlers and installs the shared ones.
  void Join(TTeCustomForm* Skin) {
    if (Skins.empty() && Application) {
      PreviousMinimize = Application->OnMinimize;
      PreviousRestore = Application->OnRestore;
      Application->OnMinimize = TNotifyEvent(this, &TApplicationStates::Minimized);
      Application->OnRestore = TNotifyEvent(this, &TApplicationStates::Restored);
    }
    Skins.push_back(Skin);
  }
  // Unknown skins are ignored. The handlers are only put back when the last skin leaves.
  void Leave(TTeCustomForm* Skin) {
    auto it = std::find(Skins.begin(), Skins.end(), Skin);
    if (it == Skins.end()) return;
    Skins.erase(it);
    if (!Skins.empty() || !Application) return;
    // Put back only what is still ours: the program may have set its own handlers since.
    if (Application->OnMinimize == TNotifyEvent(this, &TApplicationStates::Minimized))
      Application->OnMinimize = PreviousMinimize;
    if (Application->OnRestore == TNotifyEvent(this, &TApplicationStates::Restored))
      Application->OnRestore = PreviousRestore;
  }

 private:
  void Minimized(TObject* Sender) { Run(Sender, &TTeCustomForm::AppMinimize, PreviousMinimize, minimizing_); }
  void Restored(TObject* Sender) { Run(Sender, &TTeCustomForm::AppRestore, PreviousRestore, restoring_); }
  // Each skin once, then the handler found before; a call from inside goes to that handler alone.
  void Run(TObject* Sender, void (TTeCustomForm::*Step)(TObject*), const TNotifyEvent& Previous, bool& Busy) {
    // Busy blocks re-entry, so a step that minimises or restores the application again reaches
    // only the previous handler.
    if (!Busy) {
      Busy = true;
      struct TDone {
        bool& B;
        ~TDone() { B = false; }
      } done{Busy};
      // Iterates over a copy, and each skin is looked up again first. A skin that leaves during an
      // earlier step is skipped.
      const std::vector<TTeCustomForm*> skins = Skins;
      for (TTeCustomForm* skin : skins)
        if (std::find(Skins.begin(), Skins.end(), skin) != Skins.end()) (skin->*Step)(Sender);
    }
    Previous(Sender);
  }
  bool minimizing_ = false, restoring_ = false;
};

// Never freed: skins may go after static objects, when the application frees its forms at exit.
TApplicationStates& ApplicationStates() {
  static auto* states = new TApplicationStates;
  return *states;
}

}  // namespace

void TTeCustomForm::JoinApplicationEvents() {
  // The flag keeps a skin from joining twice.
  if (appEventsJoined_) return;
  appEventsJoined_ = true;
  ApplicationStates().Join(this);
}

void TTeCustomForm::AppMinimize(TObject*) {
  // Skipped when already minimised or in the tray.
  if (windowState_ != kwsMinimized && windowState_ != kwsTray && minimizeApplication_) Minimize();
}

void TTeCustomForm::AppRestore(TObject*) {
  // Only a minimised state is restored. A skin in the tray stays there.
  if (windowState_ == kwsMinimized && minimizeApplication_) {
    Restore();
    RedrawNonClient();
  }
}

void TTeCustomForm::ReleaseStates() {
  // The tray icon goes before the utility window, because NIM_DELETE names that window.
  if (appEventsJoined_) ApplicationStates().Leave(this);
  appEventsJoined_ = false;
  if (!Designing()) RemoveTrayIcon();
  if (utilityWnd_) DeallocateHWnd(utilityWnd_);
  utilityWnd_ = nullptr;
  delete systemMenu_;
  systemMenu_ = nullptr;
  if (mdiClientProc_) {
    // The old window procedure is put back only if the MDI client still uses this skin's
    // procedure. The procedure instance is freed in either case.
    if (IsWindow(mdiClient_) && WNDPROC(GetWindowLongPtrA(mdiClient_, GWL_WNDPROC)) == mdiClientProc_)
      SetWindowLongPtrA(mdiClient_, GWL_WNDPROC, LONG_PTR(mdiClientOldProc_));
    FreeObjectInstance(mdiClientProc_);
    mdiClientProc_ = nullptr;
  }
}
