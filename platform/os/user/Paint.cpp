// Painting: update regions and their rules for children, WM_PAINT / WM_NCPAINT / WM_ERASEBKGND,
// device contexts on the top-level windows' backing surfaces with visible regions that honour
// WS_CLIPCHILDREN, WS_CLIPSIBLINGS and window regions, presentation through the display driver
// and the composed screen.
//
// Sections: regions / invalidation / paint search / visible regions and DCs / BeginPaint /
// presentation and the screen / public invalidation calls / scrolling / driver installation.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/os/user/Internal.h"

namespace user_internal {

// ============================================================================ regions ==========

namespace {

// Owns a region handle for the length of a scope.
struct TRgn {
  // The region owned; nullptr means none, and the destructor then deletes nothing.
  HRGN H;
  explicit TRgn(HRGN h) : H(h) {}
  // Makes a new rectangular region that this object owns.
  explicit TRgn(const TRect& r) : H(CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom)) {}
  ~TRgn() {
    if (H) DeleteObject(H);
  }
  TRgn(const TRgn&) = delete;
  TRgn& operator=(const TRgn&) = delete;
  // Hands ownership out and leaves nullptr behind, so the destructor no longer deletes the region;
  // VisibleRegion returns its result this way.
  HRGN Release() {
    HRGN h = H;
    H = nullptr;
    return h;
  }
};

// Always returns a new region that the caller owns; a null src gives an empty one, not nullptr.
HRGN CopyRgn(HRGN src) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  if (src) CombineRgn(r, src, nullptr, RGN_COPY);
  return r;
}

// A null handle counts as empty, so callers can pass w->Update without checking it first.
bool RgnEmpty(HRGN r) {
  if (!r) return true;
  RECT box;
  return GetRgnBox(r, &box) == NULLREGION;
}

// An empty overlap comes back as the all-zero rect, so == comparisons and IsEmpty agree; for
// example, (0,0,10,10) and (20,0,30,10) give a Left of 20 past a Right of 10, so the result is {}.
TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

// A bounding box, not an exact union: (0,0,10,10) and (20,20,30,30) give (0,0,30,30). An empty
// side is ignored, so starting from {} just adds rectangles up.
TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// The client area at origin zero, with a negative width or height clamped to 0.
TRect ClientBox(const TWindow* w) {
  return Rect(0, 0, std::max(0, w->Client.Width()), std::max(0, w->Client.Height()));
}

// A window whose client rect is its whole rect has no non-client part to paint.
bool HasFrame(const TWindow* w) { return !(w->Client == w->Rect); }

// Also wakes the paint search, since a frame alone is enough to make a window due.
void MarkFrameDue(TWindow* w) {
  w->FrameDue = true;
  PaintMayBeDue();
}

// Default goes down into children only when the window lacks WS_CLIPCHILDREN; All always goes
// down; None never does.
enum class TChildren { Default, All, None };

}  // namespace

// ============================================================================ invalidation =====

namespace {

// rgn: client coordinates of w (nullptr: the whole client area); it is not taken over.
void InvalidateTree(TWindow* w, HRGN rgn, bool erase, TChildren children) {
  // A window that is hidden, or that has redraw turned off, takes nothing and neither do its
  // children, because the return comes before the descent.
  if (!ReallyVisible(w) || w->NoRedraw) return;
  // Clipping to the client box keeps Update inside the client area whatever rgn holds.
  TRgn area(ClientBox(w));
  if (rgn) CombineRgn(area.H, area.H, rgn, RGN_AND);
  if (!RgnEmpty(area.H)) {
    // Update is made only when needed: nullptr is how the rest of the file reads "nothing to
    // paint".
    if (!w->Update) w->Update = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(w->Update, w->Update, area.H, RGN_OR);
    if (erase) w->EraseDue = true;
    PaintMayBeDue();
  }
  // TChildren::None never gets past here, so its children keep their state.
  bool down = children == TChildren::All || (children == TChildren::Default && !(w->Style & WS_CLIPCHILDREN));
  if (!down) return;
  for (TWindow* c : w->Children) {
    // Hidden children and what lies under them keep their state.
    if (!c->Visible()) continue;
    // The part over the child, in the child's window and then client coordinates.
    TRgn part(rgn ? CopyRgn(rgn) : CreateRectRgn(0, 0, w->Client.Width(), w->Client.Height()));
    // Child rects are in this window's client coordinates, so subtracting the child's Left and Top
    // gives the child's window coordinates.
    OffsetRgn(part.H, -c->Rect.Left, -c->Rect.Top);
    TRgn win(Rect(0, 0, c->Rect.Width(), c->Rect.Height()));
    CombineRgn(part.H, part.H, win.H, RGN_AND);
    if (RgnEmpty(part.H)) continue;
    // Any overlap with the child's window, even on its frame alone, makes its frame due.
    if (HasFrame(c)) MarkFrameDue(c);
    // Moves from window to client coordinates: with Rect.Left 10 and Client.Left 12 the shift is
    // -2, so window x 2 becomes client x 0.
    OffsetRgn(part.H, c->Rect.Left - c->Client.Left, c->Rect.Top - c->Client.Top);
    // All stays All at every depth; Default lets each child's own WS_CLIPCHILDREN decide below it.
    InvalidateTree(c, part.H, erase, children == TChildren::All ? TChildren::All : TChildren::Default);
  }
}

// rgn is in w's client coordinates and nullptr validates everything; a region left empty is
// deleted, keeping the rule that Update is either nullptr or non-empty.
void ValidateTree(TWindow* w, HRGN rgn, bool children) {
  if (w->Update) {
    if (!rgn) {
      DeleteObject(w->Update);
      w->Update = nullptr;
    } else {
      CombineRgn(w->Update, w->Update, rgn, RGN_DIFF);
      if (RgnEmpty(w->Update)) {
        DeleteObject(w->Update);
        w->Update = nullptr;
      }
    }
  }
  // The erase request goes only with the last of the update region.
  if (!w->Update) w->EraseDue = false;
  if (!children) return;
  for (TWindow* c : w->Children) {
    if (!rgn) {
      ValidateTree(c, nullptr, true);
      continue;
    }
    TRgn part(CopyRgn(rgn));
    // A child's Client is in this window's client coordinates, so subtracting its origin gives the
    // child's client coordinates.
    OffsetRgn(part.H, -c->Client.Left, -c->Client.Top);
    ValidateTree(c, part.H, true);
  }
}

}  // namespace

// The public form chooses between All and Default only; None is never used from here.
void InvalidateClient(TWindow* w, HRGN rgn, bool erase, bool children) {
  InvalidateTree(w, rgn, erase, children ? TChildren::All : TChildren::Default);
}

// FrameDue is cleared first so that only framed or top-level windows are marked again; every
// visible framed descendant also has its frame marked, as the whole subtree is repainted.
void InvalidateWhole(TWindow* w, bool erase) {
  if (!ReallyVisible(w)) return;
  w->FrameDue = false;
  if (HasFrame(w) || w->IsTopLevel()) MarkFrameDue(w);
  InvalidateTree(w, nullptr, erase, TChildren::All);
  ForEachDescendant(w, [](TWindow* c) {
    if (c->Visible() && HasFrame(c)) MarkFrameDue(c);
  });
}

// rc is in the parent's client coordinates. The parent takes it with None, and the siblings below
// take their parts with All, so each window is reached once. Nothing is done for the desktop.
void ExposeParentArea(TWindow* w, const TRect& rc) {
  TWindow* p = w->Parent;
  if (!p || p->IsDesktop() || !ReallyVisible(p)) return;
  TRect inClient = rc;
  TRgn area(inClient);
  InvalidateTree(p, area.H, true, TChildren::None);
  // Siblings the window covered show again.
  for (TWindow* s : p->Children) {
    // Siblings above and below are both walked; the window itself is left out.
    if (s == w || !s->Visible()) continue;
    TRect over = Intersect(s->Rect, rc);
    if (over.IsEmpty()) continue;
    if (HasFrame(s)) MarkFrameDue(s);
    // The overlap is shifted from the parent's client coordinates to the sibling's own client
    // coordinates.
    TRgn part(Rect(over.Left - s->Client.Left, over.Top - s->Client.Top, over.Right - s->Client.Left,
                   over.Bottom - s->Client.Top));
    InvalidateTree(s, part.H, true, TChildren::All);
  }
}

// A frame, an internal paint or a non-empty update region each make a window due.
bool NeedsPaint(const TWindow* w) { return w->FrameDue || w->InternalPaint || !RgnEmpty(w->Update); }

// Used after a WM_PAINT that left the window still due, so that the next search does not find the
// same window again and again.
void ClearPaintState(TWindow* w) {
  if (w->Update) DeleteObject(w->Update);
  w->Update = nullptr;
  w->EraseDue = w->FrameDue = w->InternalPaint = false;
}

// ============================================================================ paint search =====

void SendFramePaint(TWindow* w) {
  // FrameDue is cleared before sending, so a handler that invalidates the frame again marks it for
  // a later pass. The wParam of 1 stands for the whole window, the value GetDCEx reads as no clip.
  w->FrameDue = false;
  if (HasFrame(w) || w->IsTopLevel()) SendMessageA(w->Handle, WM_NCPAINT, 1, 0);
}

namespace {

// Depth first, each window before its children and children in list order, skipping hidden
// subtrees; with a filter, only that handle can be returned, but the search still goes down
// through other windows to find it.
TWindow* FirstDue(TWindow* w, HWND filter) {
  if (!w->Visible()) return nullptr;
  if (NeedsPaint(w) && (!filter || filter == w->Handle)) return w;
  for (TWindow* c : w->Children)
    if (TWindow* d = FirstDue(c, filter)) return d;
  return nullptr;
}

}  // namespace

TWindow* FindPaintWindow(TThreadQueue& q, HWND filter) {
  // A filter of -1 never finds a window to paint.
  if (filter == reinterpret_cast<HWND>(intptr_t(-1))) return nullptr;
  auto& s = State();
  // Each pass that finds only a frame due sends WM_NCPAINT and searches again; the guard bounds
  // that loop at 10000 passes.
  for (int guard = 0; guard < 10000; ++guard) {
    const uint64_t changes = PaintChanges.load(std::memory_order_relaxed);
    // If the change counter has not moved since this queue last found nothing, the tree walk is
    // skipped.
    if (changes == q.NothingToPaintAt) return nullptr;
    TWindow* due = nullptr;
    // Nothing below sends a message: the list stays as it is while it is walked.
    for (TWindow* top : s.Desktop->Children) {
      // Only this queue's top-level windows are searched, and minimized ones are never painted.
      if (top->Queue.get() != &q || (top->Style & WS_MINIMIZE)) continue;
      if ((due = FirstDue(top, filter))) break;
    }
    if (!due) {
      // Only an unfiltered miss is remembered: a filtered search that finds nothing says nothing
      // about other windows.
      if (!filter) q.NothingToPaintAt = changes;
      return nullptr;
    }
    // An update region or an internal paint calls for WM_PAINT, which the caller sends.
    if (due->Update || due->InternalPaint) return due;
    SendFramePaint(due);  // only the frame was due: no WM_PAINT for it
  }
  return nullptr;
}

// ============================================================================ visible regions, DCs

namespace {

// Screen marks a DC on the composed screen, and Paint one from BeginPaint; both are left alone by
// RefreshDCs. Top lets RefreshDCs find the DCs on one top-level window's surface.
struct TDCInfo {
  std::shared_ptr<TSurface> Surface;
  HWND Wnd = nullptr;
  HWND Top = nullptr;
  bool Client = true;
  bool Screen = false;
  bool Paint = false;
  DWORD Flags = 0;
  // A paint DC's update box (client coordinates): all it can change on the surface.
  TRect PaintBox{};
};

// Every DC this file hands out, from creation to ReleaseDC; an HDC missing here is unknown to
// ReleaseDC and WindowFromDC.
std::unordered_map<HDC, TDCInfo>& DCs() {
  static std::unordered_map<HDC, TDCInfo> dcs;
  return dcs;
}

// A window's rectangle and region, in the coordinates of its top-level window.
HRGN ShapeInTop(const TWindow* w) {
  // Region coordinates are relative to the window, so the copy is moved by the window's origin
  // before the intersection.
  TPoint o = WindowOriginInTop(w);
  HRGN r = CreateRectRgn(o.X, o.Y, o.X + w->Rect.Width(), o.Y + w->Rect.Height());
  if (w->Region) {
    TRgn shape(CopyRgn(w->Region));
    OffsetRgn(shape.H, o.X, o.Y);
    CombineRgn(r, r, shape.H, RGN_AND);
  }
  return r;
}

// What of the window (its client area or all of it) can be drawn, in top-level coordinates.
// While every shape met is a plain rectangle the answer is kept as one, and made a region only
// when a window region or an overlapping window asks for it.
HRGN VisibleRegion(const TWindow* w, bool client, bool clipChildren, bool clipSiblings) {
  // A window that is not really visible gets an empty region, so nothing can be drawn through the
  // DC.
  if (!ReallyVisible(w)) return CreateRectRgn(0, 0, 0, 0);
  TPoint wo = WindowOriginInTop(w);
  TRect box = Bounds(wo.X, wo.Y, w->Rect.Width(), w->Rect.Height());
  TRgn rgn(nullptr);
  // Turns the rectangle into a region only the first time a shape needs one; until then every clip
  // stays a cheap rectangle intersection.
  auto asRegion = [&] {
    if (!rgn.H) rgn.H = CreateRectRgn(box.Left, box.Top, box.Right, box.Bottom);
    return rgn.H;
  };
  auto intersect = [&](const TRect& r) {
    if (rgn.H) {
      TRgn t(r);
      CombineRgn(rgn.H, rgn.H, t.H, RGN_AND);
    } else {
      box = Intersect(box, r);
    }
  };
  auto combineShape = [&](const TWindow* x, int mode) {
    TRgn shape(ShapeInTop(x));
    HRGN r = asRegion();
    CombineRgn(r, r, shape.H, mode);
  };
  // The window's own region clips first, so this call starts region mode.
  if (w->Region) combineShape(w, RGN_AND);
  if (client) {
    TPoint o = ClientOriginInTop(w);
    intersect(Bounds(o.X, o.Y, std::max(0, w->Client.Width()), std::max(0, w->Client.Height())));
  }
  // Walks the ancestors below the top level: each parent's client area and region clip the result,
  // which keeps children inside their parents.
  for (const TWindow* c = w; c->Parent && !c->IsTopLevel(); c = c->Parent) {
    const TWindow* p = c->Parent;
    TPoint po = ClientOriginInTop(p);
    intersect(Bounds(po.X, po.Y, std::max(0, p->Client.Width()), std::max(0, p->Client.Height())));
    if (p->Region) combineShape(p, RGN_AND);
    // Siblings are clipped for any window in the chain that has WS_CLIPSIBLINGS, and for the
    // window itself when the caller asks with DCX_CLIPSIBLINGS.
    if ((c->Style & WS_CLIPSIBLINGS) || (c == w && clipSiblings)) {
      for (const TWindow* s : p->Children) {
        if (s == c) break;  // only the siblings above
        // The region lies within c by now: a sibling clear of c's rectangle takes nothing away.
        if (!s->Visible() || Intersect(s->Rect, c->Rect).IsEmpty()) continue;
        combineShape(s, RGN_DIFF);
      }
    }
  }
  // Child rects are in w's client coordinates, so they are tested against w's client box from
  // origin zero.
  if (clipChildren) {
    TRect clientBox = Rect(0, 0, w->Client.Width(), w->Client.Height());
    for (const TWindow* ch : w->Children) {
      if (!ch->Visible() || Intersect(ch->Rect, clientBox).IsEmpty()) continue;
      combineShape(ch, RGN_DIFF);
    }
  }
  // In rectangle mode a region is made only now; in region mode ownership passes out through
  // Release.
  return rgn.H ? rgn.Release() : CreateRectRgn(box.Left, box.Top, box.Right, box.Bottom);
}

// Points the DC at the window's current place and visible part; extra (DC coordinates) is
// intersected or excluded.
void AimDC(HDC hdc, TWindow* w, const TDCInfo& info, HRGN extra, bool exclude) {
  // Makes the surface if the top-level window has none yet, so every DC has pixels to draw on.
  TWindow* top = TopLevelOf(w);
  if (!top->Surface) ResizeSurface(top);
  TPoint org = info.Client ? ClientOriginInTop(w) : WindowOriginInTop(w);
  bool clipChildren = (info.Flags & DCX_CLIPCHILDREN) || (w->Style & WS_CLIPCHILDREN);
  bool clipSiblings = (info.Flags & DCX_CLIPSIBLINGS) != 0;
  TRgn vis(VisibleRegion(w, info.Client, clipChildren, clipSiblings));
  // VisibleRegion gives top-level coordinates; shifting by the DC's origin puts it in the DC's own
  // coordinates, where extra is given.
  OffsetRgn(vis.H, -org.X, -org.Y);
  if (extra) CombineRgn(vis.H, vis.H, extra, exclude ? RGN_DIFF : RGN_AND);
  SetDCSurfaceOrigin(hdc, org.X, org.Y);
  SetDCVisibleRegion(hdc, vis.H);
}

// Re-aims a top-level window's window and client DCs after the window or its children have moved.
// Paint DCs are skipped because re-aiming would drop the update-region clip given to them at
// BeginPaint.
void RefreshDCs(TWindow* top) {
  for (auto& [hdc, info] : DCs()) {
    if (info.Screen || info.Paint || info.Top != top->Handle) continue;
    if (TWindow* w = FromHandle(info.Wnd)) AimDC(hdc, w, info, nullptr, false);
  }
}

}  // namespace

void ResizeSurface(TWindow* top) {
  // A negative width or height is clamped to 0. After any call the whole surface is marked dirty,
  // so the next present sends all of it.
  int w = std::max(0, top->Rect.Width()), h = std::max(0, top->Rect.Height());
  if (!top->Surface)
    top->Surface = std::make_shared<TSurface>(w, h);
  else if (top->Surface->Width != w || top->Surface->Height != h)
    top->Surface->Resize(w, h);
  top->Dirty = Rect(0, 0, w, h);
  // A surface without pixels has nothing to present (the utility windows' are all such).
  auto& v = State().SurfaceWindows;
  const bool listed = std::find(v.begin(), v.end(), top) != v.end();
  // Only windows whose surfaces have pixels are in the list PresentDirty walks; the check keeps
  // each window listed once.
  if (w > 0 && h > 0 && !listed) v.push_back(top);
  if ((w == 0 || h == 0) && listed) v.erase(std::remove(v.begin(), v.end(), top), v.end());
}

// Also takes the window out of the present list, so PresentDirty never sees a window with no
// surface there.
void DropSurface(TWindow* top) {
  if (!top->Surface) return;
  top->Surface.reset();
  auto& v = State().SurfaceWindows;
  v.erase(std::remove(v.begin(), v.end(), top), v.end());
}

namespace {

// A DC on the window's surface limited to its visible part and, when given, to dcClip (DC
// coordinates) intersected or excluded.
HDC AimedWindowDC(TWindow* w, bool client, DWORD flags, HRGN dcClip, bool exclude, bool paint) {
  // Unlike WindowDC, dcClip is already in the DC's coordinates, so BeginPaint and EraseNow can
  // pass Update as it is.
  TWindow* top = TopLevelOf(w);
  if (!top->Surface) ResizeSurface(top);
  TDCInfo info;
  info.Surface = top->Surface;
  info.Wnd = w->Handle;
  info.Top = top->Handle;
  info.Client = client;
  info.Flags = flags;
  info.Paint = paint;
  HDC hdc = CreateSurfaceDC(top->Surface.get());
  if (!hdc) return nullptr;
  AimDC(hdc, w, info, dcClip, exclude);
  DCs()[hdc] = info;
  return hdc;
}

}  // namespace

// clip is used only with DCX_INTERSECTRGN or DCX_EXCLUDERGN; without them the DC is limited to the
// visible part alone.
HDC WindowDC(TWindow* w, bool client, HRGN clip, DWORD flags) {
  TWindow* top = TopLevelOf(w);
  if (!top->Surface) ResizeSurface(top);
  TDCInfo info;
  info.Surface = top->Surface;
  info.Wnd = w->Handle;
  info.Top = top->Handle;
  info.Client = client;
  info.Flags = flags;
  HDC hdc = CreateSurfaceDC(top->Surface.get());
  if (!hdc) return nullptr;
  HRGN extra = nullptr;
  TRgn own(nullptr);
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The clip comes in screen coordinates, as for WM_NCPAINT's region.
    own.H = CopyRgn(clip);
    // For example, with a client origin of (100,50) on screen, a clip corner at (110,60) becomes
    // (10,10) in the DC.
    TPoint o = client ? ClientOrigin(w) : WindowOrigin(w);
    OffsetRgn(own.H, -o.X, -o.Y);
    extra = own.H;
  }
  AimDC(hdc, w, info, extra, (flags & DCX_EXCLUDERGN) != 0);
  DCs()[hdc] = info;
  return hdc;
}

// rcInWindow is in w's window coordinates; it is moved into top-level coordinates and clipped to
// the surface, and then joins both the overall Dirty box and the list of parts.
void MarkDirty(TWindow* w, const TRect& rcInWindow) {
  TWindow* top = TopLevelOf(w);
  if (!top || top->IsDesktop()) return;
  TPoint o = WindowOriginInTop(w);
  TRect r{rcInWindow.Left + o.X, rcInWindow.Top + o.Y, rcInWindow.Right + o.X, rcInWindow.Bottom + o.Y};
  r = Intersect(r, Rect(0, 0, top->Rect.Width(), top->Rect.Height()));
  if (r.IsEmpty()) return;
  top->Dirty = Union(top->Dirty, r);
  // Parts that touch or lie within a few rows of each other become one; past a handful, one
  // rectangle holds them all.
  constexpr int32_t kNear = 8;
  constexpr size_t kMostParts = 6;
  auto& parts = top->DirtyParts;
  // Starts over after each merge: the grown r may now reach parts it missed, and erase has made
  // the iterator invalid.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
      const TRect near = Rect(it->Left - kNear, it->Top - kNear, it->Right + kNear, it->Bottom + kNear);
      if (!Intersect(near, r).IsEmpty()) {
        r = Union(r, *it);
        parts.erase(it);
        merged = true;
        break;
      }
    }
  }
  parts.push_back(r);
  // With more than 6 parts, the list becomes the single Dirty bounding box.
  if (parts.size() > kMostParts) parts.assign(1, top->Dirty);
}

void RefreshWindowDCs(TWindow* w) { RefreshDCs(TopLevelOf(w)); }

// Entries stay until ReleaseDC; an empty visible region makes later drawing through a dead
// window's DCs reach nothing.
void ForgetWindowDCs(HWND hwnd) {
  TRgn none(CreateRectRgn(0, 0, 0, 0));
  for (auto& [hdc, info] : DCs())
    if (info.Wnd == hwnd) SetDCVisibleRegion(hdc, none.H);
}

}  // namespace user_internal

using namespace user_internal;

// A null window or the desktop gives a DC on the composed screen, with no aiming; ReleaseDC marks
// nothing dirty for it.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd || hwnd == GetDesktopWindow()) {
    const TSurface& screen = ComposeScreen();
    HDC hdc = CreateSurfaceDC(const_cast<TSurface*>(&screen));
    TDCInfo info;
    info.Screen = true;
    DCs()[hdc] = info;
    return hdc;
  }
  TWindow* w = FromHandle(hwnd);
  if (!w) return nullptr;
  // Region handle 1 stands for "the whole window" in WM_NCPAINT.
  if (clip == reinterpret_cast<HRGN>(uintptr_t(1))) clip = nullptr;
  // Without DCX_WINDOW the DC covers the client area, with its origin at the client's corner.
  return WindowDC(w, !(flags & DCX_WINDOW), clip, flags);
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }

HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

// An HDC not in the registry returns 0 and is not deleted.
int ReleaseDC(HWND, HDC hdc) {
  auto& dcs = DCs();
  auto it = dcs.find(hdc);
  if (it == dcs.end()) return 0;
  TDCInfo info = it->second;
  dcs.erase(it);
  if (!info.Screen)
    if (TWindow* w = FromHandle(info.Wnd)) {
      // What the DC could reach may have changed.
      TRect box;
      // The box is in window coordinates, as MarkDirty expects; a client DC's box is the client
      // area's place in its window.
      if (info.Client)
        box = Rect(w->Client.Left - w->Rect.Left, w->Client.Top - w->Rect.Top, w->Client.Right - w->Rect.Left,
                   w->Client.Bottom - w->Rect.Top);
      else
        box = Rect(0, 0, w->Rect.Width(), w->Rect.Height());
      // A paint presents its update region alone: a control that repaints a part of itself has
      // the driver compare and send that part only.
      if (info.Client && info.Paint)
        box = Intersect(box, Rect(box.Left + info.PaintBox.Left, box.Top + info.PaintBox.Top,
                                  box.Left + info.PaintBox.Right, box.Top + info.PaintBox.Bottom));
      // Marks the part in window coordinates.
      MarkDirty(w, box);
    }
  DeleteDC(hdc);
  return 1;
}

// A screen DC answers with the desktop window.
HWND WindowFromDC(HDC hdc) {
  auto it = DCs().find(hdc);
  if (it == DCs().end()) return nullptr;
  return it->second.Screen ? GetDesktopWindow() : it->second.Wnd;
}

// ============================================================================ BeginPaint ======

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  // Precondition: this window's thread is painting it, normally while handling WM_PAINT.
  TWindow* w = FromHandle(hwnd);
  if (!w || !ps || w->IsDesktop()) return nullptr;
  // Holds the window alive: the WM_NCPAINT and WM_ERASEBKGND handlers may destroy it, which the
  // Destroyed check catches.
  TWindowPtr keep = w->shared_from_this();
  // The caret is hidden so painting cannot draw over it; EndPaint brings it back.
  CaretHideForPaint(w);
  if (w->FrameDue) SendFramePaint(w);
  if (w->Destroyed) return nullptr;
  // The update region is taken over and Update becomes nullptr, so invalidations made while
  // painting build a fresh region for a later WM_PAINT. With no region, as for an internal paint
  // alone, the DC is clipped to nothing.
  TRgn update(w->Update ? w->Update : CreateRectRgn(0, 0, 0, 0));
  w->Update = nullptr;
  bool erase = w->EraseDue;
  w->EraseDue = false;
  w->InternalPaint = false;
  // Cleared again by EndPaint.
  w->InPaint = true;
  // The visible part clipped to the update region (DC coordinates are the client's), worked out
  // once.
  HDC hdc = AimedWindowDC(w, true, 0, update.H, false, true);
  if (!hdc) return nullptr;
  *ps = PAINTSTRUCT();
  ps->hdc = hdc;
  RECT box;
  GetRgnBox(update.H, &box);
  // The update box clipped to the client area, in client coordinates.
  ps->rcPaint = Intersect(box, ClientBox(w));
  // Kept so that ReleaseDC marks only this box dirty.
  DCs()[hdc].PaintBox = ps->rcPaint;
  // fErase stays TRUE when the WM_ERASEBKGND handler returned 0, that is, when it left the
  // background for the painter.
  if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
  return hdc;
}

// Releasing the paint DC is what marks the painted box dirty for presentation.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  if (TWindow* w = FromHandle(hwnd)) {
    w->InPaint = false;
    CaretRestoreAfterPaint(w);
  }
  return TRUE;
}

// ============================================================================ presentation =====

namespace user_internal {

// Sends each dirty top-level surface owned by this thread to the display driver, then empties its
// dirty state.
void PresentDirty() {
  auto& s = State();
  // Indexed: a driver's Present may change the list (a test driver, say).
  const auto& tops = s.SurfaceWindows;
  for (size_t i = 0; i < tops.size(); ++i) {
    TWindow* top = tops[i];
    // Only the owner thread presents its window, so the parts list is never read while another
    // thread changes it.
    if (!top->Surface || !OnOwnerThread(top)) continue;
    // A surface whose pixels changed with no dirty box is presented whole.
    if (top->Surface->Generation != top->PresentedGeneration && top->Dirty.IsEmpty())
      top->Dirty = Rect(0, 0, top->Surface->Width, top->Surface->Height);
    if (top->Dirty.IsEmpty()) continue;
    TRect dirty = top->Dirty;
    std::vector<TRect> parts;
    parts.swap(top->DirtyParts);
    top->Dirty = {};
    // The generation is recorded even with no driver or a hidden window, so it is not forced out
    // whole later.
    top->PresentedGeneration = top->Surface->Generation;
    TRect all{};
    for (const TRect& p : parts) all = Union(all, p);
    if (s.Driver && top->Visible() && !(top->Style & WS_MINIMIZE)) {
      // The parts are sent one by one only when more than one exists and together they span
      // exactly the Dirty box; otherwise, as after ResizeSurface leaves no parts, the one box
      // goes.
      if (parts.size() > 1 && all == dirty)
        s.Driver->PresentParts(top->Handle, *top->Surface, parts);
      else
        s.Driver->Present(top->Handle, *top->Surface, dirty);
    }
  }
}

}  // namespace user_internal

// Paints every due window of the calling thread now, sending WM_PAINT straight to the procedure
// rather than through the queue.
void FlushPaint() {
  auto& q = CurrentQueue();
  while (TWindow* w = FindPaintWindow(q, nullptr)) {
    TWindowPtr keep = w->shared_from_this();
    CallProc(w, WM_PAINT, 0, 0);
    // A window that handled WM_PAINT without validating is cleared, or the loop would find it
    // forever.
    if (!w->Destroyed && NeedsPaint(w)) ClearPaintState(w);
  }
}

// With flush, pending paints land first, so the surface returned is up to date; only top-level
// windows have surfaces.
const TSurface* TopLevelSurface(HWND hwnd, bool flush) {
  if (flush) FlushPaint();
  TWindow* w = FromHandle(hwnd);
  if (!w || !w->IsTopLevel()) return nullptr;
  if (!w->Surface) ResizeSurface(w);
  return w->Surface.get();
}

namespace {

// What the last composition of the screen showed: the windows drawn, bottom first, each with its
// place, shape and pixels' generation.  Tests and the screen DC read the screen many times between
// changes; while nothing in this list, the screen's size and colour or the composed surface itself
// changed, the last composition still holds.
struct TComposedTop {
  // What one window looked like when composed; Shows tells whether it still looks the same.
  HWND Handle = nullptr;
  TRect Place;
  // Weak, so a cached entry does not keep a dropped surface alive; a new surface compares unequal.
  std::weak_ptr<TSurface> Surface;
  uint64_t Generation = 0;
  HRGN Shape = nullptr;  // a copy of the window's region, or none

  TComposedTop() = default;
  // Takes the Shape handle and leaves nullptr behind, so only one destructor deletes it.
  TComposedTop(TComposedTop&& o) noexcept
      : Handle(o.Handle), Place(o.Place), Surface(std::move(o.Surface)), Generation(o.Generation), Shape(o.Shape) {
    o.Shape = nullptr;
  }
  // Swapping hands the old values to the source, whose destructor deletes the old Shape.
  TComposedTop& operator=(TComposedTop&& o) noexcept {
    std::swap(Handle, o.Handle);
    std::swap(Place, o.Place);
    std::swap(Surface, o.Surface);
    std::swap(Generation, o.Generation);
    std::swap(Shape, o.Shape);
    return *this;
  }
  ~TComposedTop() {
    if (Shape) DeleteObject(Shape);
  }

  // Place, surface identity, pixel generation and shape must all match; two missing regions match,
  // and one missing and one present never do.
  bool Shows(const TWindow* t) const {
    if (Handle != t->Handle || !(Place == t->Rect) || Surface.lock() != t->Surface ||
        Generation != t->Surface->Generation)
      return false;
    if (!Shape || !t->Region) return !Shape && !t->Region;
    return EqualRgn(Shape, t->Region);
  }
};

// The single cache kept by ComposeScreen between calls.
struct TComposition {
  TSurface Screen;
  std::vector<TComposedTop> Tops;
  TRect Bounds;
  DWORD Background = 0;
  // Drawing on the screen DC changes the screen's generation, so this mismatch forces a new
  // composition.
  uint64_t ScreenGeneration = 0;  // the composed surface's own, right after composing
  bool Valid = false;
};

// Hidden, minimized and empty-surface windows take no part in the screen or in its cache key.
bool ShownOnScreen(const TWindow* t) {
  return t->Visible() && !(t->Style & WS_MINIMIZE) && t->Surface && !t->Surface->Empty();
}

}  // namespace

// Flushes pending paints first so the windows' surfaces are current, then builds the list of shown
// windows bottom first, so later windows are drawn over earlier ones.
const TSurface& ComposeScreen() {
  FlushPaint();
  static TComposition c;
  TSurface& screen = c.Screen;
  const TRect sb = ScreenBounds();
  const DWORD background = GetSysColor(COLOR_BACKGROUND);
  std::vector<TWindow*> shown;
  auto tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (ShownOnScreen(*it)) shown.push_back(*it);
  // Something drawn on the screen DC itself also calls for a new composition.
  if (c.Valid && sb == c.Bounds && background == c.Background && screen.Generation == c.ScreenGeneration &&
      shown.size() == c.Tops.size() &&
      std::equal(shown.begin(), shown.end(), c.Tops.begin(),
                 [](const TWindow* t, const TComposedTop& k) { return k.Shows(t); }))
    return screen;

  // Marked invalid before rebuilding, so a cache left half built is never taken as current.
  c.Valid = false;
  c.Tops.clear();
  // The screen's size follows ScreenBounds, which can change with the display driver.
  if (screen.Width != sb.Width() || screen.Height != sb.Height()) screen.Resize(sb.Width(), sb.Height());
  HDC hdc = CreateSurfaceDC(&screen);
  RECT all = Rect(0, 0, sb.Width(), sb.Height());
  // The background shows wherever no window covers the screen.
  FillRect(hdc, &all, GetSysColorBrush(COLOR_BACKGROUND));
  for (TWindow* t : shown) {
    // Window rects are in screen coordinates, while the composed surface starts at the screen's
    // top-left corner.
    int x = t->Rect.Left - sb.Left, y = t->Rect.Top - sb.Top;
    HDC src = CreateSurfaceDC(t->Surface.get());
    // A window region limits the copy to the window's shape; the rest of its rectangle shows what
    // lies below.
    if (t->Region) {
      TRgn shape(CopyRgn(t->Region));
      OffsetRgn(shape.H, x, y);
      SelectClipRgn(hdc, shape.H);
    }
    BitBlt(hdc, x, y, t->Surface->Width, t->Surface->Height, src, 0, 0, SRCCOPY);
    // The clip is cleared so the next window is not limited by this one's shape.
    SelectClipRgn(hdc, nullptr);
    DeleteDC(src);
    TComposedTop k;
    k.Handle = t->Handle;
    k.Place = t->Rect;
    k.Surface = t->Surface;
    k.Generation = t->Surface->Generation;
    // A copy, so later changes to the window's region are seen by EqualRgn in Shows.
    k.Shape = t->Region ? CopyRgn(t->Region) : nullptr;
    c.Tops.push_back(std::move(k));
  }
  DeleteDC(hdc);
  c.Bounds = sb;
  c.Background = background;
  c.ScreenGeneration = screen.Generation;
  c.Valid = true;
  return screen;
}

// ============================================================================ invalidation API ==

namespace {

// Applies f to the window, or to every top-level window for hwnd nullptr.
template <class F>
BOOL ForTargets(HWND hwnd, F f) {
  // nullptr or the desktop targets every top-level window of the calling thread only; other
  // threads' windows are left as they are.
  if (!hwnd || hwnd == GetDesktopWindow()) {
    for (TWindow* t : TopLevelWindows())
      if (OnOwnerThread(t)) f(t);
    return TRUE;
  }
  TWindow* w = FromHandle(hwnd);
  // An unknown handle returns FALSE and nothing runs.
  if (!w) return FALSE;
  f(w);
  return TRUE;
}

// A frame alone gets WM_NCPAINT; an update region or internal paint gets WM_PAINT, and a window
// that did not validate is cleared so it is not painted twice.
void UpdateNow(TWindow* w, bool children) {
  if (!ReallyVisible(w)) return;
  TWindowPtr keep = w->shared_from_this();
  if (NeedsPaint(w)) {
    if (!w->Update && !w->InternalPaint) {
      SendFramePaint(w);
    } else {
      CallProc(w, WM_PAINT, 0, 0);
      if (!w->Destroyed && NeedsPaint(w)) ClearPaintState(w);
    }
  }
  if (!children || w->Destroyed) return;
  // Handles are copied first, because painting may destroy or reorder children; each is looked up
  // again before use.
  std::vector<HWND> kids;
  for (TWindow* c : w->Children) kids.push_back(c->Handle);
  for (HWND h : kids)
    if (TWindow* c = FromHandle(h)) UpdateNow(c, true);
}

// The update region stays in place, so WM_PAINT still follows; only the erase request is used up
// here.
void EraseNow(TWindow* w) {
  if (w->FrameDue) SendFramePaint(w);
  if (!w->EraseDue || !w->Update || w->Destroyed) return;
  w->EraseDue = false;
  // The DC is clipped to Update but is not a paint DC, so releasing it marks the client area
  // dirty.
  HDC hdc = AimedWindowDC(w, true, 0, w->Update, false, false);
  SendMessageA(w->Handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  ReleaseDC(w->Handle, hdc);
}

}  // namespace

// A null rc invalidates the whole client area; rc is in client coordinates.
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  return ForTargets(hwnd, [&](TWindow* w) {
    TRgn r(rc ? CreateRectRgn(rc->Left, rc->Top, rc->Right, rc->Bottom) : nullptr);
    InvalidateTree(w, r.H, erase, TChildren::Default);
  });
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  return ForTargets(hwnd, [&](TWindow* w) { InvalidateTree(w, rgn, erase, TChildren::Default); });
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
  return ForTargets(hwnd, [&](TWindow* w) {
    TRgn r(rc ? CreateRectRgn(rc->Left, rc->Top, rc->Right, rc->Bottom) : nullptr);
    // The window itself only: its children keep their update regions.
    ValidateTree(w, r.H, false);
  });
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  return ForTargets(hwnd, [&](TWindow* w) { ValidateTree(w, rgn, false); });
}

// The steps run in a fixed order for each target: invalidate, internal paint, validate, the NO
// flags, erase now, update now. For example, RDW_INVALIDATE with RDW_NOERASE leaves the area due
// for paint with no erase.
BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
  TChildren mode = (flags & RDW_ALLCHILDREN)  ? TChildren::All
                   : (flags & RDW_NOCHILDREN) ? TChildren::None
                                              : TChildren::Default;
  return ForTargets(hwnd, [&](TWindow* w) {
    // rgn is taken over rc when both are given; the copy leaves the caller's region unchanged.
    TRgn area(rgn ? CopyRgn(rgn) : rc ? CreateRectRgn(rc->Left, rc->Top, rc->Right, rc->Bottom) : nullptr);
    if (flags & RDW_INVALIDATE) {
      if ((flags & RDW_FRAME) && ReallyVisible(w) && (HasFrame(w) || w->IsTopLevel())) MarkFrameDue(w);
      InvalidateTree(w, area.H, (flags & RDW_ERASE) != 0, mode);
      if ((flags & RDW_FRAME) && mode == TChildren::All)
        ForEachDescendant(w, [](TWindow* c) {
          if (c->Visible() && HasFrame(c)) MarkFrameDue(c);
        });
    }
    if (flags & RDW_INTERNALPAINT) {
      // A window that is not really visible gets no internal paint.
      w->InternalPaint = ReallyVisible(w);
      if (w->InternalPaint) PaintMayBeDue();
    }
    // Validation reaches the children only with RDW_ALLCHILDREN.
    if (flags & RDW_VALIDATE) ValidateTree(w, area.H, mode == TChildren::All);
    if (flags & RDW_NOFRAME) w->FrameDue = false;
    if (flags & RDW_NOERASE) w->EraseDue = false;
    if (flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
    if (flags & RDW_ERASENOW) EraseNow(w);
    // RDW_NOCHILDREN stops the update at the target; otherwise every child is updated too.
    if (flags & RDW_UPDATENOW) UpdateNow(w, mode != TChildren::None);
  });
}

BOOL UpdateWindow(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  // Painting must happen on the owner thread, so a call from any other thread returns FALSE
  // without painting.
  if (!w || !OnOwnerThread(w)) return FALSE;
  UpdateNow(w, true);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL erase) {
  TWindow* w = FromHandle(hwnd);
  if (!w) return FALSE;
  // With erase, any pending WM_ERASEBKGND is sent before the box is read.
  if (erase) EraseNow(w);
  RECT box{};
  if (w->Update) GetRgnBox(w->Update, &box);
  if (rc) *rc = box;
  // rc may be null; the return tells whether any update region remains.
  return !box.IsEmpty();
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !rgn) return ERROR;
  if (erase) EraseNow(w);
  if (!w->Update) {
    SetRectRgn(rgn, 0, 0, 0, 0);
    return NULLREGION;
  }
  // The caller's rgn receives a copy, so later changes to either region do not affect the other.
  return CombineRgn(rgn, w->Update, nullptr, RGN_COPY);
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// ============================================================================ scrolling ========

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* rc, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
  // A call from a thread that does not own the window returns ERROR.
  TWindow* w = FromHandle(hwnd);
  if (!w || !OnOwnerThread(w)) return ERROR;
  if ((flags & SW_SCROLLCHILDREN) && (dx || dy)) {
    // Handles are copied first because SetWindowPos may change the children list while this loop
    // runs.
    std::vector<HWND> kids;
    for (TWindow* c : w->Children) kids.push_back(c->Handle);
    for (HWND h : kids) {
      TWindow* c = FromHandle(h);
      // With rc given, only children whose rects meet it are moved.
      if (!c || (rc && Intersect(c->Rect, *rc).IsEmpty())) continue;
      SetWindowPos(h, nullptr, c->Rect.Left + dx, c->Rect.Top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // The pixels are not moved: the whole scrolled area paints again.
  TRect area = rc ? *rc : ClientBox(w);
  if (clip) area = Intersect(area, *clip);
  // update and updateRect report the same rectangle, in client coordinates.
  if (update) SetRectRgn(update, area.Left, area.Top, area.Right, area.Bottom);
  if (updateRect) *updateRect = area;
  if (flags & SW_INVALIDATE) {
    TRgn r(area);
    InvalidateTree(w, r.H, (flags & SW_ERASE) != 0,
                   (flags & SW_SCROLLCHILDREN) ? TChildren::All : TChildren::Default);
  }
  // The answer is always a rectangle, so it is never COMPLEXREGION.
  return area.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rc, const RECT* clip) {
  // A whole-window scroll also moves the children; a partial one leaves them in place.
  UINT flags = SW_INVALIDATE | SW_ERASE | (rc ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, rc, clip, nullptr, nullptr, flags) != ERROR;
}

// ============================================================================ driver installation

TRect ScreenBounds() {
  auto& s = State();
  // Without a driver the screen is 1024 by 768 at the origin.
  return s.Driver ? s.Driver->ScreenRect() : Rect(0, 0, 1024, 768);
}

TRect WorkAreaBounds() {
  auto& s = State();
  // Without a driver the work area is the whole screen.
  return s.Driver ? s.Driver->WorkArea() : ScreenBounds();
}

// The wake driver is cleared while the driver changes and then set to the new one. The desktop and
// screen metrics follow the new screen, and every top-level window is announced again bottom first
// and marked wholly dirty, so the next present sends it in full. The old driver goes back to the
// caller.
std::unique_ptr<TDisplayDriver> SetDisplayDriver(std::unique_ptr<TDisplayDriver> driver) {
  auto& s = State();
  SetWakeDriver(nullptr);
  std::unique_ptr<TDisplayDriver> old = std::move(s.Driver);
  s.Driver = std::move(driver);
  SetWakeDriver(s.Driver.get());
  TRect screen = ScreenBounds();
  s.Desktop->Rect = s.Desktop->Client = screen;
  SetSystemMetric(SM_CXSCREEN, screen.Width());
  SetSystemMetric(SM_CYSCREEN, screen.Height());
  if (s.Driver) {
    auto tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      NotifyDriver(*it);
      if ((*it)->Surface) (*it)->Dirty = Rect(0, 0, (*it)->Surface->Width, (*it)->Surface->Height);
    }
    TellDriverZOrder();
  }
  return old;
}

TDisplayDriver* GetDisplayDriver() { return State().Driver.get(); }
