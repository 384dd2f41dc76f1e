// Input: activation, focus, capture and enabling; mouse and keyboard input from the display
// driver routed to windows (hit testing, non-client messages, double clicks, mouse leave);
// the keyboard state; the cursor position.
//
// Sections: activation / focus / capture and enabling / windows going away / mouse input /
// keyboard input / desktop events / keyboard state / mouse tracking and cursor position.
#include <algorithm>
#include <cstdlib>

#include "platform/os/user/Internal.h"

namespace user_internal {

namespace {

// True when hwnd is root itself or has root among its ancestors, found by walking Parent links
// upward; false when either handle is null. Used to drop focus, capture and mouse state held by a
// window or any of its descendants.
bool InTree(HWND root, HWND hwnd) {
  if (!root || !hwnd) return false;
  for (TWindow* w = FromHandle(hwnd); w; w = w->Parent)
    if (w->Handle == root) return true;
  return false;
}

void SendActivateApp(bool active) {
  // Handles are gathered before any message goes out, so the sends go by handle rather than
  // through window pointers that an earlier handler could destroy. Only windows of the calling
  // thread are told; lParam carries that thread's id.
  std::vector<HWND> tops;
  for (TWindow* t : TopLevelWindows())
    if (OnOwnerThread(t)) tops.push_back(t->Handle);
  for (HWND h : tops) SendMessageA(h, WM_ACTIVATEAPP, active, LPARAM(GetCurrentThreadId()));
}

// The window that takes activation when the active one goes: its owner when it can, else the
// topmost visible, enabled, not minimised top-level window.
TWindow* NextActive(TWindow* leaving) {
  // A candidate must not be the leaving window, must not be in the middle of destruction, must be
  // visible, enabled, not minimised, must not carry WS_EX_NOACTIVATE, and must belong to this
  // thread.
  auto usable = [&](TWindow* t) {
    return t && t != leaving && !t->Destroying && t->Visible() && t->Enabled() && !(t->Style & WS_MINIMIZE) &&
           !(t->ExStyle & WS_EX_NOACTIVATE) && OnOwnerThread(t);
  };
  // The owner wins even when other windows lie above it in the z-order.
  if (leaving && usable(leaving->Owner)) return leaving->Owner;
  // TopLevelWindows lists the top of the z-order first, so the first usable entry is the topmost;
  // with leaving null (InputActivateApp) this is the only search.
  for (TWindow* t : TopLevelWindows())
    if (usable(t)) return t;
  return nullptr;
}

}  // namespace

// A window that waits for its modal dialog was clicked or given the keyboard by the desktop: the
// dialog comes forward, active (the desktop is told again should it be active already).
void BringEnabledPopupForward(TWindow* top) {
  HWND popup = GetWindow(top->Handle, GW_ENABLEDPOPUP);
  if (!popup) return;
  auto& s = State();
  // When the popup is already active, ActivateTopLevel would return at once on its equality check,
  // so the driver is told directly to raise it.
  if (s.Active != popup)
    ActivateTopLevel(FromHandle(popup), WA_ACTIVE);
  else if (s.Driver)
    s.Driver->Activated(popup);
}

// ============================================================================ activation =======

void ActivateTopLevel(TWindow* top, WORD how) {
  auto& s = State();
  HWND newH = H(top);
  // Re-activating the active window sends nothing.
  if (s.Active == newH) return;
  HWND old = s.Active;
  TWindow* ow = FromHandle(old);
  // Set only when the application as a whole gains or loses activation. For example, old null and
  // top set means activated; old set and top null means deactivated; both set means no
  // WM_ACTIVATEAPP.
  bool appChange = (old == nullptr) != (top == nullptr);
  // The shared references keep the window records alive while handlers run, so the Destroyed
  // checks below read live memory even if a handler destroys the window.
  TWindowPtr keepNew = top ? top->shared_from_this() : nullptr;
  if (ow && !ow->Destroyed && OnOwnerThread(ow)) {
    TWindowPtr keepOld = ow->shared_from_this();
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    // WM_NCACTIVATE's handler may have destroyed the window. The HIWORD of wParam is 1 when the
    // window is minimised, and lParam names the window taking over.
    if (!ow->Destroyed)
      SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (ow->Style & WS_MINIMIZE) ? 1 : 0),
                   reinterpret_cast<LPARAM>(newH));
    // SetFocus moves the focus itself afterwards, from the old window to the new one.
    if (s.Focus && TopLevelOf(FromHandle(s.Focus)) == ow && !s.ActivatingForFocus) ChangeFocus(nullptr);
  }
  // The old window's deactivation messages go out before the application-wide notice and before
  // Active changes.
  if (appChange && !top) SendActivateApp(false);
  // Active is updated before the new window hears anything, so reentrant GetActiveWindow calls see
  // it.
  s.Active = newH;
  // Deactivating everything also clears the focus; a target destroyed by the handlers above gets
  // no messages.
  if (!top || top->Destroyed) {
    if (!top) ChangeFocus(nullptr);
    return;
  }
  // SWP_NOACTIVATE keeps SetWindowPos from starting another activation of the same window.
  SetWindowPos(newH, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (appChange) SendActivateApp(true);
  // Any handler above may have activated another window or destroyed this one; the remaining steps
  // are then dropped. The same check repeats after WM_NCACTIVATE.
  if (s.Active != newH || top->Destroyed) return;
  SendMessageA(newH, WM_NCACTIVATE, TRUE, 0);
  if (s.Active != newH || top->Destroyed) return;
  // how is WA_ACTIVE or WA_CLICKACTIVE from the callers; lParam names the previously active
  // window.
  SendMessageA(newH, WM_ACTIVATE, MAKEWPARAM(how, (top->Style & WS_MINIMIZE) ? 1 : 0),
               reinterpret_cast<LPARAM>(old));
  // The driver hears last, and only if this window is still the active one after all the handlers
  // ran.
  if (s.Driver && s.Active == newH) s.Driver->Activated(newH);
}

// ============================================================================ focus ============

HWND ChangeFocus(HWND hwnd) {
  auto& s = State();
  HWND old = s.Focus;
  if (old == hwnd) return old;
  // Focus is updated before either message, so handlers calling GetFocus already see the new
  // window.
  s.Focus = hwnd;
  TWindow* ow = FromHandle(old);
  if (ow && !ow->Destroyed && OnOwnerThread(ow))
    SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // Re-checked because the WM_KILLFOCUS handler may have moved the focus elsewhere; in that case
  // the intended window gets no WM_SETFOCUS. The old focus is returned either way.
  if (hwnd && s.Focus == hwnd && IsWindow(hwnd))
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

// ============================================================================ windows going away

void WindowHidden(TWindow* w) {
  // When the window was the active top-level, activation passes to its owner or the topmost usable
  // window. With no candidate, ActivateTopLevel(nullptr) deactivates the application and clears
  // the focus.
  auto& s = State();
  HWND h = w->Handle;
  if (InTree(h, s.Focus)) ChangeFocus(nullptr);
  if (InTree(h, s.Capture)) ReleaseCapture();
  if (w->IsTopLevel() && s.Active == h) ActivateTopLevel(NextActive(w), WA_ACTIVE);
}

void WindowGoingAway(TWindow* w) {
  auto& s = State();
  WindowHidden(w);
  HWND h = w->Handle;
  // A non-client gesture running in the window would otherwise keep calling into its tracker.
  if (InTree(h, s.TrackWnd)) EndTracking();
  if (InTree(h, s.Active)) ActivateTopLevel(NextActive(TopLevelOf(w)), WA_ACTIVE);
  // Clearing these handles keeps later mouse-leave notes and double-click matching from aiming at
  // the dead window.
  if (InTree(h, s.MouseWnd)) s.MouseWnd = nullptr;
  if (InTree(h, s.LeaveWnd)) s.LeaveWnd = nullptr;
  if (InTree(h, s.NcLeaveWnd)) s.NcLeaveWnd = nullptr;
  if (InTree(h, s.ClickWnd)) s.ClickWnd = nullptr;
}

void BeginTracking(HWND hwnd, std::function<bool(UINT msg, TPoint screen)> tracker) {
  // Capture is taken first because SetCapture ends a tracker that belongs to another window;
  // TrackWnd and Tracker are installed only after that, so the new tracker survives.
  SetCapture(hwnd);
  auto& s = State();
  s.TrackWnd = hwnd;
  s.Tracker = std::move(tracker);
}

// Capture is left as it is; SetCapture and ReleaseCapture call this when the capture moves away.
void EndTracking() {
  auto& s = State();
  s.TrackWnd = nullptr;
  s.Tracker = nullptr;
}

// Returns Keys, which GetKeyState and GetKeyboardState read, not AsyncKeys, which SetKey updates
// as driver input arrives.
std::array<BYTE, 256>& KeyboardState() { return State().Keys; }

// ============================================================================ mouse input ======

namespace {

// Built from the high bit (0x80, held) of the snapshot. For example, left button and Shift held
// give MK_LBUTTON | MK_SHIFT.
WPARAM MouseKeys(const std::array<BYTE, 256>& k) {
  WPARAM mk = 0;
  if (k[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

// Any other code maps to the left button; InputMouseButton already drops every button but these
// three.
UINT ButtonMessage(int button, bool down) {
  switch (button) {
    case VK_RBUTTON:
      return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case VK_MBUTTON:
      return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
      return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  }
}

// Mouse leave notes for windows that asked for them and that the mouse left.
void UpdateHover(TWindow* target, LRESULT hit) {
  auto& s = State();
  HWND h = H(target);
  // A client leave fires when the mouse is over another window, or over the same window outside
  // the client area. A null target means nothing is under the mouse, so it fires too. The slot is
  // cleared, so a window must call TrackMouseEvent again to hear the next one.
  if (s.LeaveWnd && (s.LeaveWnd != h || hit != HTCLIENT)) {
    if (TWindow* lw = FromHandle(s.LeaveWnd)) PostInput(lw, WM_MOUSELEAVE, 0, 0);
    s.LeaveWnd = nullptr;
  }
  // The non-client counterpart fires when the mouse is over another window or reaches the client
  // area.
  if (s.NcLeaveWnd && (s.NcLeaveWnd != h || hit == HTCLIENT)) {
    if (TWindow* lw = FromHandle(s.NcLeaveWnd)) PostInput(lw, WM_NCMOUSELEAVE, 0, 0);
    s.NcLeaveWnd = nullptr;
  }
  // Recorded for TrackMouseEvent, which checks whether the mouse is already over the area it is
  // asked to watch.
  s.MouseWnd = h;
  s.MouseHit = hit;
}

void RouteMouse(UINT msg, const TRawInput& ev) {
  auto& s = State();
  TPoint pt = ev.Pt;
  // The tracker sees messages only while the capture still belongs to its window. It runs from a
  // local copy, so a tracker that ends tracking, and with it clears s.Tracker, does not destroy
  // the function object that is still running.
  if (s.Tracker && s.Capture && s.Capture == s.TrackWnd) {
    auto tracker = s.Tracker;
    if (tracker(msg, pt)) return;
  }
  TWindow* target = nullptr;
  LRESULT hit = HTCLIENT;
  // The capture holder gets every mouse message without hit testing; hit stays HTCLIENT, so its
  // coordinates are made client-relative below.
  bool captured = s.Capture && IsWindow(s.Capture);
  if (captured)
    target = FromHandle(s.Capture);
  else
    target = HitWindow(pt, &hit, true);
  // Hover is updated even without a target, so pending leave notes still fire.
  UpdateHover(target, hit);
  if (!target) return;
  TWindowPtr keep = target->shared_from_this();
  TWindow* top = TopLevelOf(target);
  if (!captured && !ReallyEnabled(target)) {
    // A disabled window takes no input; a click on it brings forward its enabled popup (the
    // modal dialog it waits for).
    if (IsButtonDown(msg)) {
      MessageBeep(0);
      BringEnabledPopupForward(top);
    }
    return;
  }
  if (!captured) {
    // Only uncaptured input asks for a cursor: the LOWORD of lParam is the hit code and the HIWORD
    // the mouse message.
    SendMessageA(target->Handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->Handle),
                 MAKELPARAM(WORD(hit), WORD(msg)));
    if (target->Destroyed) return;
  }
  // Click activation happens only for an uncaptured press on a window whose top-level is not
  // active and does not carry WS_EX_NOACTIVATE.
  if (IsButtonDown(msg) && !captured && s.Active != top->Handle && !(top->ExStyle & WS_EX_NOACTIVATE)) {
    LRESULT r = SendMessageA(target->Handle, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->Handle),
                             MAKELPARAM(WORD(hit), WORD(msg)));
    if (target->Destroyed) return;
    // An answer of 0 counts as activate. The ...ANDEAT answers drop the press after activating or
    // not. MA_NOACTIVATE delivers the press without activating.
    if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) ActivateTopLevel(top, WA_CLICKACTIVE);
    if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT || target->Destroyed) return;
  }
  if (IsButtonDown(msg)) {
    // Half the double-click rectangle lies on each side of the first press: with a metric of 4,
    // the second press may be at most 2 pixels away along that axis.
    int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The previous press must not already have been a double click, so a fast third press starts a
    // new pair instead of making a second double click.
    bool second = s.ClickWnd == target->Handle && s.ClickMsg == msg && !s.ClickWasDouble &&
                  ev.Time - s.ClickTime <= s.DoubleClickTime && std::abs(pt.X - s.ClickPos.X) <= dx &&
                  std::abs(pt.Y - s.ClickPos.Y) <= dy;
    // Non-client presses always qualify; client presses qualify only when the window class asks
    // with CS_DBLCLKS.
    bool wanted = hit != HTCLIENT || (target->Class && (target->Class->Style & CS_DBLCLKS));
    s.ClickWnd = target->Handle;
    s.ClickMsg = msg;
    s.ClickTime = ev.Time;
    s.ClickPos = pt;
    s.ClickWasDouble = second && wanted;
    if (s.ClickWasDouble) msg += 2;  // ...DOWN becomes ...DBLCLK
  }
  if (hit == HTCLIENT) {
    TPoint o = ClientOrigin(target);
    // Client coordinates are the screen point minus the client origin: a point at (150,120) with
    // the origin at (100,100) gives (50,20).
    PostInput(target, msg, MouseKeys(ev.Keys), PointToLParam({pt.X - o.X, pt.Y - o.Y}), {}, &ev.Keys);
  } else {
    // Subtracting the distance between WM_MOUSEMOVE and WM_NCMOUSEMOVE maps each client mouse
    // message, double clicks included, to its non-client twin. wParam carries the hit code and
    // lParam keeps screen coordinates.
    PostInput(target, msg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE), WPARAM(hit), PointToLParam(pt), {}, &ev.Keys);
  }
}

void SetKey(int vk, bool down) {
  auto& k = State().AsyncKeys;
  // The low toggle bit flips only on a fresh press, not on repeats while the key is held. With
  // Caps Lock: 0x00, pressed, becomes 0x81; released, 0x01; pressed again, 0x80.
  if (down && !(k[vk] & 0x80)) k[vk] ^= 0x01;
  k[vk] = BYTE((k[vk] & 0x01) | (down ? 0x80 : 0));
}

void Queue(TRawInput ev) {
  auto& s = State();
  // The event carries the key state and the time of its arrival. RouteRaw turns it into messages
  // later, when the queue reaches it.
  ev.Keys = s.AsyncKeys;
  ev.Time = NowMs();
  auto& q = CurrentQueue();
  q.Raw.push_back(std::move(ev));
  WakeQueue(q);
}

// Keys go to the focus window; without one, to the active window as system keys.
TWindow* KeyTarget(bool* forceSys) {
  // A disabled target gets nothing and null is returned; forceSys is set only when there is no
  // focus window.
  auto& s = State();
  TWindow* target = FromHandle(s.Focus);
  if (!target) {
    target = FromHandle(s.Active);
    if (forceSys) *forceSys = true;
  }
  return target && ReallyEnabled(target) ? target : nullptr;
}

}  // namespace

void RouteRaw(const TRawInput& ev) {
  switch (ev.Kind) {
    case TRawInput::kMove:
      RouteMouse(WM_MOUSEMOVE, ev);
      break;
    case TRawInput::kButton:
      RouteMouse(ButtonMessage(ev.Button, ev.Down), ev);
      break;
    case TRawInput::kWheel: {
      // The wheel turns what lies under the mouse (the capture holder while there is one), as
      // desktops do.  A window that takes no input hands it to its nearest parent that does; a
      // window held behind a modal dialog gets nothing.
      auto& s = State();
      LRESULT hit = HTCLIENT;
      TWindow* target =
          s.Capture && IsWindow(s.Capture) ? FromHandle(s.Capture) : HitWindow(ev.Pt, &hit, true);
      while (target && !target->IsTopLevel() && !ReallyEnabled(target)) target = target->Parent;
      if (target && ReallyEnabled(target))
        PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(MouseKeys(ev.Keys)), WORD(int16_t(ev.Delta))),
                  PointToLParam(ev.Pt), {}, &ev.Keys);
      break;
    }
    case TRawInput::kKey: {
      // ev.Sys comes from InputKey (Alt without Ctrl, or F10); KeyTarget also forces it when no
      // window has the focus.
      bool sys = ev.Sys;
      TWindow* target = KeyTarget(&sys);
      if (!target) break;
      UINT msg = ev.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      PostInput(target, msg, WPARAM(ev.Vk), ev.Data, ev.Chars, &ev.Keys);
      break;
    }
    case TRawInput::kChars: {
      TWindow* target = KeyTarget(nullptr);
      if (!target) break;
      // WM_SYSCHAR when the snapshot shows Alt held without Ctrl. Each UTF-16 unit is posted
      // separately with a repeat count of 1.
      UINT msg = (ev.Keys[VK_MENU] & 0x80) && !(ev.Keys[VK_CONTROL] & 0x80) ? WM_SYSCHAR : WM_CHAR;
      for (char16_t c : ev.Chars) PostInput(target, msg, WPARAM(c), 1, {}, &ev.Keys);
      break;
    }
  }
}

}  // namespace user_internal

using namespace user_internal;

void InputMouseMove(TPoint pt) {
  // A pointer that did not move makes no message.
  if (State().CursorPos == pt) return;
  // The cursor position follows the driver as input arrives, before any routing.
  State().CursorPos = pt;
  TRawInput ev;
  ev.Kind = TRawInput::kMove;
  ev.Pt = pt;
  Queue(std::move(ev));
}

void InputMouseButton(int button, bool down, TPoint pt) {
  // Other buttons are ignored entirely; no key state changes for them.
  if (button != VK_LBUTTON && button != VK_RBUTTON && button != VK_MBUTTON) return;
  State().CursorPos = pt;
  // The button state is set before queuing, so the event's key snapshot already includes the press
  // or release.
  SetKey(button, down);
  TRawInput ev;
  ev.Kind = TRawInput::kButton;
  ev.Button = button;
  ev.Down = down;
  ev.Pt = pt;
  Queue(std::move(ev));
}

void InputMouseWheel(int delta, TPoint pt) {
  State().CursorPos = pt;
  TRawInput ev;
  ev.Kind = TRawInput::kWheel;
  ev.Delta = delta;
  ev.Pt = pt;
  Queue(std::move(ev));
}

// ============================================================================ keyboard input ===

namespace {

// Side-specific modifier keys fold to their generic key; every other code passes through
// unchanged.
int GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return int(vk);
  }
}

bool IsControlChar(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

void InputKey(UINT vk, bool down, UINT flags, const WideString& chars) {
  auto& s = State();
  // Masked to 0-255 because it indexes the 256-entry key tables.
  vk &= 0xFF;
  int generic = GenericKey(vk);
  // Read before any update, so it tells whether this press repeats a key already held.
  bool wasDown = (s.AsyncKeys[generic] & 0x80) != 0;
  if (generic != int(vk)) {
    SetKey(int(vk), down);
    int left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    // The generic key stays down while either side is held: left Shift held and right Shift
    // released leaves VK_SHIFT down. This relies on each right-side code following its left one.
    SetKey(generic, (s.AsyncKeys[left] & 0x80) || (s.AsyncKeys[left + 1] & 0x80));
  } else {
    SetKey(generic, down);
    // A generic modifier without a side is recorded as the left key.
    if (generic == VK_SHIFT) SetKey(VK_LSHIFT, down);
    if (generic == VK_CONTROL) SetKey(VK_LCONTROL, down);
    if (generic == VK_MENU) SetKey(VK_LMENU, down);
  }
  // Alt's own release still counts as Alt, so it becomes WM_SYSKEYUP even though its state was
  // just cleared.
  bool alt = (s.AsyncKeys[VK_MENU] & 0x80) || (generic == VK_MENU && !down);
  bool ctrl = (s.AsyncKeys[VK_CONTROL] & 0x80) != 0;
  bool extended = false;
  UINT scan = ScanCodeOf(vk, &extended);
  if (flags & KEYIN_EXTENDED) extended = true;
  TRawInput ev;
  ev.Kind = TRawInput::kKey;
  ev.Vk = UINT(generic);
  ev.Down = down;
  ev.Sys = (alt && !ctrl) || generic == VK_F10;
  // Repeat count 1 goes in bits 0-15 and the scan code in bits 16-23: scan 0x1E gives 0x001E0001.
  ev.Data = 1 | (LPARAM(scan & 0xFF) << 16);
  if (extended) ev.Data |= KF_EXTENDED_BIT;
  if (alt && generic != VK_F10) ev.Data |= KF_ALTDOWN_BIT;
  // The previous-state bit is set on repeats and on every release.
  if (wasDown || !down) ev.Data |= KF_REPEAT_BIT;
  if (!down) ev.Data |= KF_UP_BIT;
  if (down) {
    // Characters from the driver win; otherwise they are derived from the async key state.
    ev.Chars = chars.empty() ? CharsOfKey(vk, s.AsyncKeys) : chars;
    // With KEYIN_TEXT_SEPARATE the text arrives through InputChars, so derived characters are
    // dropped, except a single control character.
    if ((flags & KEYIN_TEXT_SEPARATE) && chars.empty() &&
        !(ev.Chars.size() == 1 && IsControlChar(ev.Chars[0])))
      ev.Chars.clear();
  }
  Queue(std::move(ev));
}

void InputChars(const WideString& text) {
  TRawInput ev;
  ev.Kind = TRawInput::kChars;
  ev.Chars = text;
  Queue(std::move(ev));
}

// ============================================================================ desktop events ===

void InputActivateApp(bool active) {
  // Deactivation sends WM_ACTIVATEAPP false and clears the focus. Activation happens only when
  // nothing is active, and picks the topmost usable window.
  auto& s = State();
  if (!active) {
    if (s.Active) ActivateTopLevel(nullptr, WA_INACTIVE);
  } else if (!s.Active) {
    ActivateTopLevel(NextActive(nullptr), WA_ACTIVE);
  }
}

void InputActivateWindow(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !w->IsTopLevel()) return;
  // A disabled top-level window brings its enabled popup forward instead.
  if (ReallyEnabled(w))
    ActivateTopLevel(w, WA_ACTIVE);
  else
    BringEnabledPopupForward(w);
}

// Posted, so the close happens when the window's own queue handles SC_CLOSE.
void InputCloseRequest(HWND hwnd) { PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

void InputCloseAllWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND hwnd, LPARAM list) -> BOOL {
        // Only visible windows are collected, and all of them before any request is posted.
        if (IsWindowVisible(hwnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      LPARAM(&windows));
  for (HWND hwnd : windows) InputCloseRequest(hwnd);
}

void InputExpose(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  // Only top-level windows own surfaces; the whole window is marked for the driver to present
  // again.
  if (w && w->IsTopLevel()) MarkDirty(w, Rect(0, 0, w->Rect.Width(), w->Rect.Height()));
}

// ============================================================================ focus, capture API

HWND SetFocus(HWND hwnd) {
  auto& s = State();
  // A null handle clears the focus and returns the old one. The desktop, unknown windows and
  // windows of other threads are refused with null.
  if (!hwnd) return ChangeFocus(nullptr);
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop() || !OnOwnerThread(w)) return nullptr;
  HWND before = s.Focus;
  TWindow* top = TopLevelOf(w);
  if (s.Active != top->Handle) {
    // Set while the focus target is a child, so the activation of its top-level does not take the
    // focus.
    s.ActivatingForFocus = top != w;
    ActivateTopLevel(top, WA_ACTIVE);
    s.ActivatingForFocus = false;
    // Activation handlers may have destroyed the window that was to receive the focus.
    if (!IsWindow(hwnd)) return nullptr;
  }
  ChangeFocus(hwnd);
  return before;
}

HWND GetFocus() { return State().Focus; }

HWND SetActiveWindow(HWND hwnd) {
  auto& s = State();
  HWND old = s.Active;
  TWindow* w = FromHandle(hwnd);
  // A null handle deactivates; otherwise the window's top-level is activated and the previous
  // active window is returned.
  if (hwnd && (!w || !OnOwnerThread(w))) return nullptr;
  ActivateTopLevel(w ? TopLevelOf(w) : nullptr, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return State().Active; }

BOOL SetForegroundWindow(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop()) return FALSE;
  ActivateTopLevel(TopLevelOf(w), WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return State().Active; }

HWND SetCapture(HWND hwnd) {
  auto& s = State();
  TWindow* w = FromHandle(hwnd);
  // The desktop and unknown handles are refused with null; setting the same window again sends
  // nothing.
  if (!w || w->IsDesktop()) return nullptr;
  HWND old = s.Capture;
  if (old == hwnd) return old;
  if (s.TrackWnd && s.TrackWnd != hwnd) EndTracking();
  s.Capture = hwnd;
  // The previous holder learns of the loss, with lParam naming the new holder.
  if (old && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& s = State();
  HWND old = s.Capture;
  // Succeeds even when nothing holds the capture.
  if (!old) return TRUE;
  s.Capture = nullptr;
  if (s.TrackWnd) EndTracking();
  if (IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return State().Capture; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop()) return FALSE;
  bool wasDisabled = !w->Enabled();
  // Returns the previous disabled state; an unchanged state sends no messages.
  if (bool(enable) == !wasDisabled) return wasDisabled;
  TWindowPtr keep = w->shared_from_this();
  auto& s = State();
  if (!enable) {
    // WM_CANCELMODE goes out before the style changes; afterwards the focus and capture held
    // inside the window's tree are dropped.
    SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    w->Style |= WS_DISABLED;
    if (InTree(hwnd, s.Focus)) ChangeFocus(nullptr);
    if (InTree(hwnd, s.Capture)) ReleaseCapture();
  } else {
    w->Style &= ~WS_DISABLED;
  }
  if (!w->Destroyed) SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  return w && w->Enabled();
}

// ============================================================================ keyboard state ===

SHORT GetKeyState(int vk) {
  BYTE k = State().Keys[size_t(vk & 0xFF)];
  // A held key gives 0xFF80, making the result negative; the low bit is the toggle. For example,
  // 0x81 gives 0xFF81.
  return SHORT(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  // Only the held bit is reported.
  return (State().AsyncKeys[size_t(vk & 0xFF)] & 0x80) ? SHORT(0x8000) : SHORT(0);
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  // Copies all 256 bytes, so the caller's buffer must hold that many.
  std::copy(State().Keys.begin(), State().Keys.end(), state);
  return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC:
      return ScanCodeOf(code, nullptr);
    case MAPVK_VSC_TO_VK:
      return VirtualKeyOfScanCode(code);
    case MAPVK_VK_TO_CHAR: {
      // Characters come from an empty key state, and lower-case letters are upper-cased: 'a' gives
      // 'A'.
      std::array<BYTE, 256> none{};
      WideString c = CharsOfKey(code, none);
      if (c.empty()) return 0;
      return (c[0] >= 'a' && c[0] <= 'z') ? UINT(c[0] - 'a' + 'A') : UINT(c[0]);
    }
    default:
      return 0;
  }
}

UINT GetDoubleClickTime() { return State().DoubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  // Zero restores 500 ms.
  State().DoubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL MessageBeep(UINT) {
  // Beeps are only counted; MessageBeepCount reads the count.
  State().Beeps++;
  return TRUE;
}

int MessageBeepCount() { return State().Beeps; }

// ============================================================================ tracking, cursor ==

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  // There is one slot per kind, client and non-client, so a new request replaces the previous one.
  // Cancel clears the slot only if it holds the same window.
  if (!tme) return FALSE;
  auto& s = State();
  bool nc = (tme->dwFlags & TME_NONCLIENT) != 0;
  HWND& slot = nc ? s.NcLeaveWnd : s.LeaveWnd;
  if (tme->dwFlags & TME_QUERY) {
    tme->hwndTrack = slot;
    tme->dwFlags = slot ? (TME_LEAVE | (nc ? TME_NONCLIENT : 0)) : 0;
    return TRUE;
  }
  TWindow* w = FromHandle(tme->hwndTrack);
  if (!w) return FALSE;
  if (tme->dwFlags & TME_CANCEL) {
    if (slot == tme->hwndTrack) slot = nullptr;
    return TRUE;
  }
  if (tme->dwFlags & TME_LEAVE) {
    // Judged from the last routed mouse event. When the mouse is not over the requested area, the
    // leave note is posted at once.
    bool over = s.MouseWnd == tme->hwndTrack && (nc ? s.MouseHit != HTCLIENT : s.MouseHit == HTCLIENT);
    if (over)
      slot = tme->hwndTrack;
    else
      PostInput(w, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  }
  return TRUE;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  *pt = State().CursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Going through InputMouseMove queues a move message, none when the position is unchanged,
  // before the driver moves the pointer.
  InputMouseMove({x, y});
  if (TDisplayDriver* d = State().Driver.get()) d->CursorMoved({x, y});
  return TRUE;
}

// Clipping requests are accepted and have no effect.
BOOL ClipCursor(const RECT*) { return TRUE; }
