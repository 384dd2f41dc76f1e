// Window positions: SetWindowPos and its messages, z-order with the topmost group, showing,
// minimising and maximising, batched moves and window regions.
//
// Sections: z-order / driver notes / min-max / SetWindowPos / show state / batches / regions.
#include <algorithm>

#include "platform/os/user/Internal.h"

namespace user_internal {

// ============================================================================ z-order ==========

namespace {

bool Topmost(const TWindow* w) { return (w->ExStyle & WS_EX_TOPMOST) != 0; }

// Index of the first window of the non-topmost group.
size_t FirstNormal(const std::vector<TWindow*>& v) {
  // Counts the leading run of windows that carry WS_EX_TOPMOST, which assumes topmost windows are
  // kept together at the front of the vector. The result is 0 for an empty vector and v.size()
  // when every window is topmost; for [T1, T2, N1] it is 2.
  size_t i = 0;
  while (i < v.size() && Topmost(v[i])) ++i;
  return i;
}

}  // namespace

// Reports the desktop's children to the driver in their vector order, front to back. It does
// nothing when no driver is attached.
void TellDriverZOrder() {
  auto& s = State();
  if (!s.Driver) return;
  std::vector<HWND> order;
  for (TWindow* t : s.Desktop->Children) order.push_back(t->Handle);
  s.Driver->ZOrderChanged(order.data(), order.size());
}

// Re-stacks w among its siblings. Top-level windows keep topmost windows ahead of normal ones and
// may gain or lose WS_EX_TOPMOST depending on insertAfter; child windows never change that flag.
void ApplyZOrder(TWindow* w, HWND insertAfter) {
  LayoutChanged();
  auto& v = w->Parent->Children;
  // w is removed first so that FirstNormal and the search for insertAfter see only the other
  // siblings.
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
  if (!w->IsTopLevel()) {
    TWindow* after = FromHandle(insertAfter);
    auto it = std::find(v.begin(), v.end(), after);
    // For child windows, HWND_BOTTOM appends, a sibling that can be found puts w just after it,
    // and any other value (HWND_TOP, HWND_TOPMOST, an unknown handle) puts w at the front.
    if (insertAfter == HWND_BOTTOM)
      v.push_back(w);
    else if (after && it != v.end())
      v.insert(it + 1, w);
    else
      v.insert(v.begin(), w);
    return;
  }
  if (insertAfter == HWND_TOPMOST) {
    w->ExStyle |= WS_EX_TOPMOST;
    v.insert(v.begin(), w);
  } else if (insertAfter == HWND_NOTOPMOST) {
    w->ExStyle &= ~WS_EX_TOPMOST;
    // HWND_NOTOPMOST clears the flag and puts w at the head of the normal group. For example, [T1,
    // T2, N1] becomes [T1, T2, w, N1].
    v.insert(v.begin() + long(FirstNormal(v)), w);
  } else if (insertAfter == HWND_TOP) {
    // HWND_TOP keeps w's flag and puts it at the front of its own group.
    v.insert(Topmost(w) ? v.begin() : v.begin() + long(FirstNormal(v)), w);
  } else if (insertAfter == HWND_BOTTOM) {
    w->ExStyle &= ~WS_EX_TOPMOST;
    v.push_back(w);
  } else {
    TWindow* after = FromHandle(insertAfter);
    auto it = std::find(v.begin(), v.end(), after);
    // An insertAfter that is not a sibling puts w at the position FirstNormal gives, without
    // changing its flag.
    if (it == v.end()) {
      v.insert(v.begin() + long(FirstNormal(v)), w);
    } else {
      // Placing a topmost window after a normal one makes it normal.
      if (Topmost(w) && !Topmost(after)) w->ExStyle &= ~WS_EX_TOPMOST;
      v.insert(it + 1, w);
      // A normal window never stands above a topmost one.
      if (!Topmost(w) && FirstNormal(v) > size_t(std::find(v.begin(), v.end(), w) - v.begin())) {
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
        v.insert(v.begin() + long(FirstNormal(v)), w);
      }
    }
  }
}

namespace {

// Owned windows stay in front of their owner.
void RaiseOwned(TWindow* owner) {
  // Takes the owned windows in their current front-to-back order, then handles them from back to
  // front. Each one that stands behind its owner is moved to the owner's index, just in front of
  // it. Indices are looked up again on every pass because each move shifts them. For example, [O,
  // A, B] becomes [B, A, O]. The recursive call then does the same for windows owned by those
  // windows.
  std::vector<TWindow*> owned;
  for (TWindow* t : State().Desktop->Children)
    if (t->Owner == owner) owned.push_back(t);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    auto& v = State().Desktop->Children;
    size_t ownerAt = size_t(std::find(v.begin(), v.end(), owner) - v.begin());
    size_t at = size_t(std::find(v.begin(), v.end(), *it) - v.begin());
    if (at > ownerAt) {
      v.erase(v.begin() + long(at));
      v.insert(v.begin() + long(ownerAt), *it);
    }
  }
  for (TWindow* o : owned) RaiseOwned(o);
}

}  // namespace

// ============================================================================ driver notes =====

void NotifyDriver(TWindow* top) {
  auto& s = State();
  // Only created top-level windows are reported.
  if (!s.Driver || !top || !top->IsTopLevel() || !top->Created) return;
  TTopLevelState st;
  // Asked first: the window's answer may change it (or end it), and what is reported then is
  // what it has become.
  if (s.Driver->WantsSizeLimits() && (top->Style & WS_THICKFRAME)) {
    // The reference keeps the window alive while its WM_GETMINMAXINFO handler runs. After the
    // call, both the window and the driver are checked again, since the handler may have destroyed
    // the window.
    TWindowPtr keep = top->shared_from_this();
    MINMAXINFO mmi = QueryMinMax(top);
    if (top->Destroyed || !s.Driver) return;
    st.MinTrackSize = mmi.ptMinTrackSize;
    st.MaxTrackSize = mmi.ptMaxTrackSize;
  }
  st.Wnd = top->Handle;
  st.Bounds = top->Rect;
  st.Visible = top->Visible();
  st.Minimized = (top->Style & WS_MINIMIZE) != 0;
  // WS_CAPTION is two bits, so a popup counts here only when the full caption is absent.
  st.Popup = (top->Style & WS_POPUP) && (top->Style & WS_CAPTION) != WS_CAPTION;
  st.Topmost = Topmost(top);
  st.Sizable = (top->Style & WS_THICKFRAME) != 0;
  st.Owner = H(top->Owner);
  st.Title = top->Text;
  s.Driver->TopLevelChanged(st);
}

// ============================================================================ min-max ==========

MINMAXINFO QueryMinMax(TWindow* w) {
  MINMAXINFO mmi;
  // Builds default limits and then lets a top-level window edit them through WM_GETMINMAXINFO;
  // windows without a handle and child windows get the defaults. The maximised size is the work
  // area grown by one frame width on each side, placed so that the frame falls outside the work
  // area. For example, a 1920x1040 work area at (0,0) with a frame of 4 gives 1928x1048 at
  // (-4,-4).
  TRect work = WorkAreaBounds();
  int frame = (w->Style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 0;
  mmi.ptMaxSize = {work.Width() + 2 * frame, work.Height() + 2 * frame};
  mmi.ptMaxPosition = {work.Left - frame, work.Top - frame};
  bool framed = (w->Style & WS_THICKFRAME) || (w->Style & WS_CAPTION) == WS_CAPTION;
  // A minimum track size applies only to windows with a thick frame or a full caption.
  mmi.ptMinTrackSize =
      framed ? TPoint{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)} : TPoint{0, 0};
  TRect screen = ScreenBounds();
  // The maximum track size is at least the screen plus both frames plus 12 pixels.
  mmi.ptMaxTrackSize = {std::max(GetSystemMetrics(SM_CXMAXTRACK), screen.Width() + 2 * frame + 12),
                        std::max(GetSystemMetrics(SM_CYMAXTRACK), screen.Height() + 2 * frame + 12)};
  if (w->IsTopLevel() && w->Handle)
    SendMessageA(w->Handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

}  // namespace user_internal

using namespace user_internal;

// ============================================================================ SetWindowPos =====

namespace {

BOOL SetWindowPosCore(TWindow* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // Keeps w alive across the messages sent below, any of which may destroy it.
  TWindowPtr keep = w->shared_from_this();
  HWND hwnd = w->Handle;
  // Filling in the current values means WINDOWPOS always carries real coordinates, even under
  // SWP_NOMOVE or SWP_NOSIZE.
  if (flags & SWP_NOMOVE) {
    x = w->Rect.Left;
    y = w->Rect.Top;
  }
  if (flags & SWP_NOSIZE) {
    cx = w->Rect.Width();
    cy = w->Rect.Height();
  }
  // Showing a window that is already visible, or hiding one that is already hidden, is dropped
  // here, so later steps see only real transitions.
  if (w->Visible())
    flags &= ~SWP_SHOWWINDOW;
  else
    flags &= ~SWP_HIDEWINDOW;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (w->Destroyed) return FALSE;
  }
  // WM_WINDOWPOSCHANGING may have rewritten the position, size, flags or insertAfter, so
  // everything from here on reads wp.
  flags = wp.flags;
  TRect newRect = w->Rect;
  // A move keeps the old size. A resize then keeps the new position, and negative sizes are
  // clamped to 0.
  if (!(flags & SWP_NOMOVE)) newRect = Bounds(wp.x, wp.y, w->Rect.Width(), w->Rect.Height());
  if (!(flags & SWP_NOSIZE))
    newRect = Bounds(newRect.Left, newRect.Top, std::max(wp.cx, 0), std::max(wp.cy, 0));

  TRect oldRect = w->Rect, oldClient = w->Client;
  bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  bool moved = newRect.Left != oldRect.Left || newRect.Top != oldRect.Top;
  TRect newClient = oldClient;
  // WM_NCCALCSIZE is sent only when the geometry or frame changes. rgrc[0] goes in as the new
  // window rect and comes back as the new client rect, which is then clamped so that its width and
  // height are never negative.
  if (sized || moved || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient;
    p.lppos = &wp;
    SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (w->Destroyed) return FALSE;
    newClient = p.rgrc[0];
    newClient.Right = std::max(newClient.Left, newClient.Right);
    newClient.Bottom = std::max(newClient.Top, newClient.Bottom);
  }
  bool clientSized = newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height();
  bool clientMoved = newClient.Left != oldClient.Left || newClient.Top != oldClient.Top;

  bool wasVisible = ReallyVisible(w);
  // A visible child exposes its old area in the parent before moving or hiding, because nothing
  // else repaints the space it leaves.
  if (!w->IsTopLevel() && wasVisible && (moved || sized || (flags & SWP_HIDEWINDOW)) &&
      !(flags & SWP_NOREDRAW))
    ExposeParentArea(w, oldRect);
  if (!(w->Rect == newRect) || !(w->Client == newClient)) LayoutChanged();
  w->Rect = newRect;
  w->Client = newClient;
  bool restacked = false;
  if (!(flags & SWP_NOZORDER)) {
    // The copy of the sibling list lets restacked reflect an actual change in order rather than a
    // request for one.
    auto before = w->Parent->Children;
    ApplyZOrder(w, wp.hwndInsertAfter);
    if (w->IsTopLevel() && !(flags & SWP_NOOWNERZORDER)) RaiseOwned(w);
    restacked = before != w->Parent->Children;
  }
  if (flags & SWP_SHOWWINDOW) w->Style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->Style &= ~WS_VISIBLE;
  bool nowVisible = ReallyVisible(w);

  if (w->IsTopLevel()) {
    // The surface is resized only when the outer size changes; the driver hears about z-order only
    // when the order actually moved.
    if (sized) ResizeSurface(w);
    if ((sized || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW))) && nowVisible) InvalidateWhole(w, true);
    NotifyDriver(w);
    if (restacked) TellDriverZOrder();
  } else if (nowVisible && !(flags & SWP_NOREDRAW) &&
             (moved || sized || restacked || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW)))) {
    // Nothing copies pixels along: the window paints again where it now is.
    InvalidateWhole(w, true);
  }
  if (moved || sized || restacked || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    RefreshWindowDCs(w);
  // WindowHidden runs when the window stops being visible on screen, whether it was hidden
  // directly or the change came from its parent.
  if (wasVisible && !nowVisible) WindowHidden(w);

  if (w->IsTopLevel() && nowVisible && !(flags & SWP_NOACTIVATE) && (w->Style & WS_CHILD) == 0)
    ActivateTopLevel(w, WA_ACTIVE);
  // When activation destroys the window, the call still succeeds, but WM_WINDOWPOSCHANGED is not
  // sent.
  if (w->Destroyed) return TRUE;

  // The reported flags gain SWP_NOSIZE or SWP_NOMOVE when neither the window rect nor the client
  // rect changed, so receivers see only real changes.
  if (!clientSized && !sized) wp.flags |= SWP_NOSIZE;
  if (!clientMoved && !moved) wp.flags |= SWP_NOMOVE;
  wp.x = newRect.Left;
  wp.y = newRect.Top;
  wp.cx = newRect.Width();
  wp.cy = newRect.Height();
  // WM_WINDOWPOSCHANGED is skipped only when SWP_NOSENDCHANGING was given and nothing moved or
  // resized.
  if (!(flags & SWP_NOSENDCHANGING) || sized || moved)
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWindow* w = FromHandle(hwnd);
  // Unknown handles, the desktop, and windows owned by another thread are refused.
  if (!w || w->IsDesktop() || !OnOwnerThread(w)) return FALSE;
  return SetWindowPosCore(w, insertAfter, x, y, cx, cy, flags);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // MoveWindow leaves the z-order and activation alone; repaint set to FALSE maps to SWP_NOREDRAW.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// HWND_TOP keeps a topmost window topmost and puts the window at the front of its group.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ============================================================================ show state =======

namespace {

void ShowNow(TWindow* w, bool activate) {
  HWND hwnd = w->Handle;
  // A hidden window gets WM_SHOWWINDOW and is then shown through SetWindowPosCore. A visible
  // top-level window is only activated.
  if (!w->Visible()) {
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (w->Destroyed) return;
    SetWindowPosCore(
        w, nullptr, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
  } else if (activate && w->IsTopLevel()) {
    ActivateTopLevel(w, WA_ACTIVE);
  }
}

void SendSized(TWindow* w, WPARAM type) {
  // A minimised window reports a 0x0 size. WORD keeps only the low 16 bits of each dimension.
  SendMessageA(w->Handle, WM_SIZE, type,
               MAKELPARAM(WORD(type == SIZE_MINIMIZED ? 0 : w->Client.Width()),
                          WORD(type == SIZE_MINIMIZED ? 0 : w->Client.Height())));
}

void Minimize(TWindow* w, bool activate) {
  if (!(w->Style & WS_MINIMIZE)) {
    // Remembers whether to return to the maximised state on restore. The normal rect is saved only
    // from the normal state, because Maximize already saved it before maximising. The window rect
    // itself is left unchanged.
    w->RestoreToMaximized = (w->Style & WS_MAXIMIZE) != 0;
    if (!(w->Style & WS_MAXIMIZE)) {
      w->NormalRect = w->Rect;
      w->HasNormalRect = true;
    }
    w->Style = (w->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    if (!w->Visible()) {
      SendMessageA(w->Handle, WM_SHOWWINDOW, TRUE, 0);
      w->Style |= WS_VISIBLE;
    }
    SendSized(w, SIZE_MINIMIZED);
    if (w->Destroyed) return;
    NotifyDriver(w);
    // A minimised window keeps no focus and gives up activation.
    WindowHidden(w);
  }
  // A window that is already minimised is only activated, when activation is requested.
  if (activate && w->IsTopLevel()) ActivateTopLevel(w, WA_ACTIVE);
}

void Maximize(TWindow* w) {
  // The normal rect is saved only when coming from the normal state, so minimised to maximised
  // keeps the earlier one.
  if (!(w->Style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    w->NormalRect = w->Rect;
    w->HasNormalRect = true;
  }
  MINMAXINFO mmi = QueryMinMax(w);
  if (w->Destroyed) return;
  w->Style = (w->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  if (!w->Visible()) SendMessageA(w->Handle, WM_SHOWWINDOW, TRUE, 0);
  if (w->Destroyed) return;
  TPoint pos = mmi.ptMaxPosition;
  // A child is placed at (0,0) but still takes the work-area-based size from QueryMinMax.
  if (!w->IsTopLevel()) pos = {0, 0};
  SetWindowPosCore(w, HWND_TOP, pos.X, pos.Y, mmi.ptMaxSize.X, mmi.ptMaxSize.Y,
                   SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

void Restore(TWindow* w) {
  // A window that was maximised before it was minimised returns to the maximised state.
  if ((w->Style & WS_MINIMIZE) && w->RestoreToMaximized) {
    w->Style &= ~WS_MINIMIZE;
    Maximize(w);
    return;
  }
  bool wasMin = (w->Style & WS_MINIMIZE) != 0;
  w->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  // Returns to the saved normal rect, or to the current rect if none was saved. The saved rect is
  // then cleared, so the next minimise or maximise saves it again.
  TRect r = w->HasNormalRect ? w->NormalRect : w->Rect;
  w->HasNormalRect = false;
  SetWindowPosCore(w, HWND_TOP, r.Left, r.Top, r.Width(), r.Height(), SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  if (wasMin && !w->Destroyed) {
    // SIZE_RESTORED is sent only after leaving the minimised state; the move itself goes through
    // SetWindowPosCore.
    SendSized(w, SIZE_RESTORED);
    NotifyDriver(w);
  }
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int cmd) {
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop() || !OnOwnerThread(w)) return FALSE;
  // Returns the window's previous WS_VISIBLE state, not whether the command did anything.
  TWindowPtr keep = w->shared_from_this();
  BOOL was = w->Visible();
  switch (cmd) {
    case SW_HIDE:
      // Hiding a window that is already hidden sends no messages.
      if (!was) return FALSE;
      SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (!w->Destroyed)
        SetWindowPosCore(w, nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      Minimize(w, false);
      break;
    case SW_SHOWMINIMIZED:
      Minimize(w, true);
      break;
    case SW_SHOWMAXIMIZED:
      Maximize(w);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      // Restores from the minimised or maximised state first, then shows and activates the window.
      if (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) Restore(w);
      if (!w->Destroyed) ShowNow(w, true);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      ShowNow(w, false);
      break;
    case SW_SHOW:
    default:
      ShowNow(w, true);
      break;
  }
  return was;
}

BOOL IsWindowVisible(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  // Checks whether the window is visible on screen through ReallyVisible, not just its own style
  // bit.
  return w && !w->IsDesktop() && ReallyVisible(w);
}

BOOL IsIconic(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  return w && (w->Style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  return w && (w->Style & WS_MAXIMIZE) != 0;
}

// ============================================================================ batches ==========

struct HDWP__ {
  // Holds the deferred moves in the order they were requested.
  std::vector<WINDOWPOS> Moves;
};

HDWP BeginDeferWindowPos(int count) {
  auto* d = new HDWP__;
  // A negative count reserves nothing.
  d->Moves.reserve(size_t(std::max(count, 0)));
  return d;
}

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!dwp) return nullptr;
  // A bad window frees the whole batch and returns null. Later calls with that null value do
  // nothing, and EndDeferWindowPos then returns FALSE.
  if (!IsWindow(hwnd)) {
    delete dwp;
    return nullptr;
  }
  dwp->Moves.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
  return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
  if (!dwp) return FALSE;
  // The batch is freed on every path. Moves run in the order they were deferred, and one failure
  // does not stop the rest.
  std::unique_ptr<HDWP__> own(dwp);
  BOOL ok = TRUE;
  for (const WINDOWPOS& wp : own->Moves)
    if (!SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags)) ok = FALSE;
  return ok;
}

// ============================================================================ regions ==========

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop()) return 0;
  // The window takes ownership of rgn and deletes its previous region unless it is the same one.
  // Passing null clears the region.
  if (w->Region && w->Region != rgn) DeleteObject(w->Region);
  w->Region = rgn;
  LayoutChanged();
  if (redraw && ReallyVisible(w)) {
    // A child first exposes its rect in the parent, since the new shape may uncover parts of it.
    if (!w->IsTopLevel()) ExposeParentArea(w, w->Rect);
    InvalidateWhole(w, true);
  }
  if (w->IsTopLevel()) NotifyDriver(w);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  TWindow* w = FromHandle(hwnd);
  // Copies the region into the caller's region. It returns ERROR when no region is set or rgn is
  // null.
  if (!w || !w->Region || !rgn) return ERROR;
  return CombineRgn(rgn, w->Region, nullptr, RGN_COPY);
}
