// Item views: layout, painting, mouse tracking, selection and scrolling; opening a submenu in its
// popup window and placing it; the modal menu loop.
//
// Sections: layout and painting / tracking and selection / scrolling / opening a popup /
// the menu loop / bar and popup views.
#include <algorithm>

#include "themed_controls/te_controls.h"
#include "themed_controls/te_menus.h"

namespace {
// The last mouse position seen by any loop (screen coordinates).
TPoint& LastMousePos() {
  // Starts at (-1, -1). It is shared by every view, so once any level has handled a mouse
  // position, the others skip the same position.
  static TPoint p{-1, -1};
  return p;
}
// Height in pixels of each scroll button strip, one at the top and one at the bottom.
constexpr int32_t kScrollButton = 10;
}  // namespace

const TClassInfo& TTeItemView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeItemView, TComponent>("TTeItemView");
  return info;
}
const TClassInfo& TTeMenuBarView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeMenuBarView, TTeItemView>("TTeMenuBarView");
  return info;
}
const TClassInfo& TTePopupView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTePopupView, TTeItemView>("TTePopupView");
  return info;
}

TTeItemView::TTeItemView(TComponent* AOwner) : TComponent(AOwner) {}

// Frees the scroll timer if one is running.
TTeItemView::~TTeItemView() { StopScroll(); }

// ============================================================================ layout and painting

bool TTeItemView::IsScrolled() const {
  // Scrolling applies only to vertical views whose item has Scrolled set and a positive
  // ScrollCount.
  return Item && !Horizontal && Item->GetScrolled() && Item->GetScrollCount() > 0;
}

// Counts the children from TopIndex on. When Scrolled is set with a positive ScrollCount, the
// count is capped by it, and it is never negative. For example, 10 children with top 7 and
// ScrollCount 5 give min(5, 3) = 3. Hidden children are counted too.
int32_t TTeItemView::ShownCount() const {
  if (!Item) return 0;
  const int32_t rest = Item->Count() - Item->GetTopIndex();
  if (Item->GetScrolled() && Item->GetScrollCount() > 0)
    return std::max(0, std::min(Item->GetScrollCount(), rest));
  return std::max(0, rest);
}

// Builds the level's rects and sizes the view from the visible shown items. Horizontal views sum
// the widths and take the tallest height; vertical views take the widest width, sum the heights,
// and add 20 for the two scroll buttons. For example, three rows of 20 with buttons give a height
// of 80.
void TTeItemView::Layout() {
  if (!Item) return;
  const int32_t shown = ShownCount();
  int32_t w = 0, h = 0;
  if (IsScrolled()) h = 2 * kScrollButton;
  if (Canvas) Canvas->SetFont(MenuFont());
  // The cached rects are cleared because CalcItemRect returns any non-empty ItemRect unchanged.
  for (int32_t i = 0; i < Item->Count(); ++i) Item->Items(i)->ItemRect = TRect();
  if (Item->Count() > 0) {
    TRect r;
    // Asking for one child's rect lays out the whole level.
    CalcItemRect(Item->Items(Item->Count() - 1), r);
  }
  const int32_t top = Item->GetTopIndex();
  for (int32_t i = top; i < top + shown && i < Item->Count(); ++i) {
    TTeCustomItem* c = Item->Items(i);
    if (!c->GetVisible()) continue;
    const TRect& r = c->ItemRect;
    if (Horizontal) {
      h = std::max(h, r.Height());
      w += r.Width();
    } else {
      w = std::max(w, r.Width());
      h += r.Height();
    }
  }
  SetSize({w, h});
  ContentWidth = w;
  ContentHeight = h;
}

// A non-empty cached rect is returned as it is. Hidden items, and views with no Item, get an empty
// rect.
void TTeItemView::CalcItemRect(TTeCustomItem* AItem, TRect& R) {
  if (!(AItem->ItemRect == TRect())) {
    R = AItem->ItemRect;
    return;
  }
  R = TRect();
  if (!AItem->GetVisible() || !Item) return;
  int32_t w = 0, h = 0;
  // Bar window buttons are placed from the right edge of Window: close in the last slot, restore
  // before it, and minimize before that. The system icon goes at the left. For example, with a
  // width of 600 and buttons of 20: close 580-600, restore 560-580, minimize 540-560, each then
  // shifted by Origin.
  if (IsMenuBar && AItem->MDIKind != kmkNone) {
    AItem->MeasureItem(Canvas, this, w, h);
    const int32_t width = Window ? Window->Width() : 0;
    const int32_t slot = AItem->MDIKind == kmkClose ? 1 : AItem->MDIKind == kmkRestore ? 2 : 3;
    R = AItem->MDIKind == kmkSystemIcon ? TRect{0, 0, w, h}
                                        : TRect{width - slot * w, 0, width - (slot - 1) * w, h};
    R = TRect{R.Left + Origin.X, R.Top + Origin.Y, R.Right + Origin.X, R.Bottom + Origin.Y};
    AItem->ItemRect = R;
    return;
  }
  // A vertical layout starts below the top scroll button. y advances only from TopIndex on, so
  // items above it share the first shown item's y. Only the shown range is drawn or hit-tested.
  int32_t x = Origin.X, y = Origin.Y + (IsScrolled() ? kScrollButton : 0), widest = 0;
  const int32_t top = Item->GetTopIndex();
  std::vector<TTeCustomItem*> laid;
  for (int32_t i = 0; i < Item->Count(); ++i) {
    TTeCustomItem* c = Item->Items(i);
    if (!c->GetVisible() || (IsMenuBar && c->MDIKind != kmkNone)) continue;
    c->MeasureItem(Canvas, this, w, h);
    if (Horizontal) {
      c->ItemRect = TRect{x, Origin.Y, x + w, Origin.Y + h};
      x += w;
    } else {
      c->ItemRect = TRect{Origin.X, y, Origin.X + w, y + h};
      if (i >= top) y += h;
      widest = std::max(widest, w);
      laid.push_back(c);
    }
  }
  // Vertical rows are all widened to the widest row, so a highlight spans the whole menu.
  for (TTeCustomItem* c : laid) c->ItemRect.Right = c->ItemRect.Left + widest;
  // Window buttons of a bar are placed on their own.
  if (IsMenuBar)
    for (int32_t i = 0; i < Item->Count(); ++i) {
      TTeCustomItem* c = Item->Items(i);
      // Each other visible window button is placed by its own call, which takes the window-button
      // path above.
      if (c->GetVisible() && c->MDIKind != kmkNone && c != AItem) {
        TRect r;
        CalcItemRect(c, r);
      }
    }
  R = AItem->ItemRect;
  if (IsMenuBar && AItem->MDIKind != kmkNone && R == TRect()) CalcItemRect(AItem, R);
}

// When scrolling, the scroll buttons are drawn first, hot in the current scroll direction. Then
// each shown, visible child not marked NoPaint is drawn, highlighted when selected and hot while
// no loop is running.
void TTeItemView::DrawItems(TCanvas* ACanvas) {
  if (!Item || !ACanvas) return;
  ACanvas->SetFont(MenuFont());
  if (IsScrolled()) {
    Item->DrawScrollButton(ACanvas, this, ScrollButtonRect(1), 1, ScrollDirection == 1);
    Item->DrawScrollButton(ACanvas, this, ScrollButtonRect(2), 2, ScrollDirection == 2);
  }
  const int32_t top = Item->GetTopIndex();
  for (int32_t i = top; i < top + ShownCount(); ++i) {
    TTeCustomItem* c = Item->Items(i);
    if (!c->GetVisible() || c->GetNoPaint()) continue;
    TRect r;
    CalcItemRect(c, r);
    c->DrawItem(ACanvas, this, r, c == Selected, !InMenuLoop);
  }
}

void TTeItemView::InitiateAction() {
  if (!Item) return;
  // Lets each child's action refresh it before the level is used.
  for (int32_t i = 0; i < Item->Count(); ++i) Item->Items(i)->InitiateAction();
}

// ============================================================================ tracking and selection

TPoint TTeItemView::ToClient(TPoint ScreenPoint) {
  // Without a key window, the point is returned unchanged.
  return KeyWindow ? KeyWindow->ScreenToClient(ScreenPoint) : ScreenPoint;
}

// Only the old and new items are repainted. The hint changes only when a new item is selected;
// clearing the selection leaves it.
void TTeItemView::ChangeSelected(TTeCustomItem* AItem) {
  if (Selected == AItem) return;
  TTeCustomItem* old = Selected;
  Selected = AItem;
  if (old) InvalidateItem(old);
  if (AItem) {
    InvalidateItem(AItem);
    Application->SetHint(AItem->GetHint());
  }
}

void TTeItemView::TrackMouse(TPoint ScreenPoint) {
  if (!KeyWindow || !Item) return;
  const TPoint p = ToClient(ScreenPoint);
  // Outside a loop the selection is cleared first, so leaving every item removes the highlight.
  if (!InMenuLoop) {
    ChangeSelected(nullptr);
    Application->SetHint("");
  }
  if (IsScrolled()) {
    // Hovering over a scroll button starts the timer in that direction. Leaving both buttons stops
    // it and repaints both.
    const int32_t dir = ScrollButtonRect(1).Contains(p) ? 1 : ScrollButtonRect(2).Contains(p) ? 2 : 0;
    if (dir) {
      if (ScrollDirection != dir) {
        ScrollDirection = dir;
        InvalidateScrollButton(dir);
      }
      StartScroll();
    } else {
      InvalidateScrollButton(1);
      InvalidateScrollButton(2);
      StopScroll();
    }
  }
  const int32_t top = Item->GetTopIndex();
  // Selects the first shown, visible item under the point. If there is none, the current selection
  // stays.
  for (int32_t i = top; i < top + ShownCount(); ++i) {
    TTeCustomItem* c = Item->Items(i);
    TRect r;
    CalcItemRect(c, r);
    if (c->GetVisible() && r.Contains(p)) {
      ChangeSelected(c);
      return;
    }
  }
}

namespace {
// Keyboard stepping skips hidden children and separators.
bool Selectable(TTeCustomItem* Item) { return Item->GetVisible() && !Item->IsSeparator(); }
}  // namespace

void TTeItemView::SelectNext() { SelectStep(1); }
void TTeItemView::SelectPrev() { SelectStep(-1); }

// One full cycle at most: a level whose children are all hidden or separators keeps its
// selection instead of looping for ever.
void TTeItemView::SelectStep(int32_t Dir) {
  if (!Item || Item->Count() == 0) return;
  const int32_t n = Item->Count();
  // With nothing selected, i starts just outside the list, so the first step lands on 0 going
  // forward or n-1 going back. For example, with n 4 and Dir -1: (4 - 1 + 4) % 4 = 3.
  int32_t i = Selected ? Item->IndexOf(Selected) : (Dir > 0 ? -1 : n);
  int32_t steps = 0;
  do {
    // Adding n keeps the value non-negative when stepping back from index 0.
    i = (i + Dir + n) % n;
  } while (!Selectable(Item->Items(i)) && ++steps < n);
  if (!Selectable(Item->Items(i))) return;
  if (IsScrolled()) {
    // Scrolled into view: from the top when it lies above, else with it as the last shown.
    const int32_t top = Item->GetTopIndex(), count = Item->GetScrollCount();
    // For example, with top 2 and count 5, selecting 9 gives top 5 (showing 5 to 9), and selecting
    // 1 gives top 1.
    const int32_t newTop = i < top ? i : i >= top + count ? std::max(0, i - count + 1) : top;
    if (newTop != top) {
      Item->SetTopIndex(newTop);
      Layout();
      Invalidate();
    }
  }
  ChangeSelected(Item->Items(i));
  // While AutoOpen is set, the submenu follows the keyboard selection.
  if (AutoOpen) OpenSubmenu();
}

bool TTeItemView::OpenSubmenu() {
  // Does nothing for disabled or childless items, or while scrolling.
  if (!Selected || !Selected->GetEnabled() || Selected->Count() == 0 || ScrollDirection != 0) return false;
  TRect r;
  CalcItemRect(Selected, r);
  const TPoint tl = KeyWindow->ClientToScreen({r.Left, r.Top});
  const TRect screen{tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height()};
  // A submenu opens below the selected item on a bar and to its right in a popup. The item's
  // screen rect is passed as well, so PlacePopup can flip the submenu around it.
  const TPoint anchor = IsMenuBar ? TPoint{screen.Left, screen.Bottom} : TPoint{screen.Right, screen.Top};
  AutoOpen = true;
  // ShowPopup runs the submenu's own loop and returns only after the submenu closes.
  Selected->ShowPopup(this, anchor.X, anchor.Y, &screen);
  return true;
}

void TTeItemView::CloseAll() {
  // Walks up to the root, ending every level's loop by clearing InMenuLoop and removing its
  // selection.
  for (TTeItemView* v = this; v; v = v->ParentView) {
    v->InMenuLoop = false;
    v->Selected = nullptr;
    v->AutoOpen = false;
    v->Invalidate();
  }
}

// ============================================================================ scrolling

TRect TTeItemView::ScrollButtonRect(int32_t Direction) {
  // Empty when not scrolling. Direction 1 is the top strip; any other value is the bottom strip of
  // the content height.
  if (!IsScrolled()) return TRect();
  if (Direction == 1) return TRect{Origin.X, Origin.Y, Origin.X + ContentWidth, Origin.Y + kScrollButton};
  const int32_t bottom = Origin.Y + ContentHeight;
  return TRect{Origin.X, bottom - kScrollButton, Origin.X + ContentWidth, bottom};
}

void TTeItemView::StartScroll() {
  // Starting to scroll closes an open submenu by posting Escape to it.
  if (AutoOpen && ChildView && ChildView->KeyWindow) PostKey(ChildView, VK_ESCAPE);
  // The timer is created once and ticks every 100 ms until StopScroll.
  if (!ScrollTimer) {
    ScrollTimer = new TTimer(nullptr);
    ScrollTimer->SetInterval(100);
    ScrollTimer->SetOnTimer(TNotifyEvent(this, &TTeItemView::ScrollTick));
    ScrollTimer->SetEnabled(true);
  }
}

void TTeItemView::StopScroll() {
  delete ScrollTimer;
  ScrollTimer = nullptr;
  // Resetting the direction lets OpenSubmenu work again.
  ScrollDirection = 0;
}

void TTeItemView::ScrollTick(TObject*) {
  if (!Item) return;
  // Selecting is what scrolls; AutoOpen must not open submenus on the way.
  const bool autoOpen = AutoOpen;
  AutoOpen = false;
  // Scrolling moves the selection one step while items remain beyond the shown range. For example,
  // at top 0 scrolling up does nothing.
  if (ScrollDirection == 1 && Item->GetTopIndex() > 0)
    SelectPrev();
  else if (ScrollDirection == 2 && Item->GetTopIndex() + Item->GetScrollCount() < Item->Count())
    SelectNext();
  AutoOpen = autoOpen;
}

// ============================================================================ opening a popup

TRect MenuWorkArea(TTeCustomItem* Item) {
  TComponent* c = Item;
  while (c && c->Owner() && c->Owner() != Application) c = c->Owner();
  if (auto* form = dynamic_cast<TCustomForm*>(c))
    if (TMonitor* m = Screen->MonitorFromWindow(form->HandleAllocated() ? form->Handle() : nullptr))
      return m->BoundsRect();
  return TRect{0, 0, Screen->Width(), Screen->Height()};
}

// Without an anchor, the popup flips left or up about the point when it would overflow. From a bar
// it opens below the anchor and otherwise to its right, with its own flips. Finally it is clamped
// to the right and bottom of the work area.
TPoint PlacePopup(int32_t W, int32_t H, int32_t X, int32_t Y, const TRect* Anchor, bool FromMenuBar,
                  const TRect& Work) {
  if (!Anchor) {
    if (X + W > Work.Right) X -= W;
    if (Y + H > Work.Bottom) Y -= H;
    return {X, Y};
  }
  const TRect& a = *Anchor;
  // For example, with a work area right edge of 1024, an anchor from 900 to 1000 and a 200-wide
  // submenu: X = 1000 gives 1200 > 1024, so X becomes 700.
  if (FromMenuBar) {
    X = a.Left, Y = a.Bottom;
    if (X + W > Work.Right) X = a.Right - W;
    if (Y + H > Work.Bottom) {
      Y = a.Top - H;
      if (Y < 0) Y = Work.Top;
    }
  } else {
    X = a.Right, Y = a.Top;
    if (X + W > Work.Right) X = a.Left - W;
    if (Y + H > Work.Bottom) Y = a.Bottom - H;
  }
  if (X + W > Work.Right) X = Work.Right - W;
  if (Y + H > Work.Bottom) Y = Work.Bottom - H;
  return {X, Y};
}

void TTeCustomItem::ShowPopup(TTeItemView* View, int32_t X, int32_t Y, const TRect* AnchorRect) {
  // Opens nothing when every child is hidden.
  bool anyVisible = false;
  for (TTeCustomItem* c : items_) anyVisible = anyVisible || c->GetVisible();
  if (!anyVisible) return;
  // OnBeforeDropDown runs before layout, so items it changes are measured.
  if (OnBeforeDropDown) OnBeforeDropDown(this);
  struct TFreeForm {
    void operator()(TTePopupWindow* W) const { W->Free(); }
  };
  // The popup is freed with Free when this function returns, whether normally or through an
  // exception.
  std::unique_ptr<TTePopupWindow, TFreeForm> popup(GetPopupWindowClass()(Owner(), this, View));
  TTePopupView* view = popup->View();
  // Size 0 at first; Layout then sizes the window, and only after that is it placed.
  popup->SetBounds(X, Y, 0, 0);
  view->Layout();
  const TPoint at = PlacePopup(popup->Width(), popup->Height(), X, Y, AnchorRect, View && View->IsMenuBar,
                               MenuWorkArea(this));
  view->SetPosition(at);
  TTeCustomForm* ownerHook = nullptr;
  // Painting is suspended on the first TTeCustomForm among the owner control's components while
  // the popup appears.
  if (ownerControl_)
    for (int32_t i = 0; i < ownerControl_->ComponentCount() && !ownerHook; ++i)
      ownerHook = dynamic_cast<TTeCustomForm*>(ownerControl_->Components(i));
  if (ownerHook) ownerHook->DisablePainting();
  popup->ShowPopup();
  if (setForeground_) SetForegroundWindow(popup->Handle());
  if (ownerHook) ownerHook->EnablePainting();
  // The parent view points at this level only while its loop runs. TClearChild clears the pointer
  // on every way out.
  if (View) View->ChildView = view;
  struct TClearChild {
    TTeItemView* View;
    ~TClearChild() {
      if (View) View->ChildView = nullptr;
    }
  } clear{View};
  popup->RunLoop();
}

// ============================================================================ the menu loop

void TTeItemView::PostKey(TTeItemView* View, WPARAM Key) {
  if (View && View->KeyWindow) PostMessage(View->KeyWindow->Handle(), WM_KEYDOWN, Key, 0);
}

bool TTeItemView::SelectedContains(TPoint ScreenPoint) {
  if (!Selected) return false;
  TRect r;
  CalcItemRect(Selected, r);
  return r.Contains(ToClient(ScreenPoint));
}

// True when the point lies over the selected item of this view or of any ancestor. Clicks there do
// not close the menu.
bool TTeItemView::ChainHasSelectedAt(TPoint ScreenPoint) {
  for (TTeItemView* v = this; v; v = v->ParentView)
    if (v->SelectedContains(ScreenPoint)) return true;
  return false;
}

namespace {
TPoint MessagePoint(const MSG& Msg) {
  // lParam holds signed 16-bit coordinates, so negative positions on other monitors keep their
  // sign. They are made screen-relative through the message's window.
  POINT p{int16_t(LOWORD(Msg.lParam)), int16_t(HIWORD(Msg.lParam))};
  if (Msg.hwnd) ClientToScreen(Msg.hwnd, &p);
  return p;
}
}  // namespace

// Selects the first item, tracks the cursor and captures the mouse. It then runs until InMenuLoop
// is cleared or another window takes the capture. Messages are peeked before removal so that some
// can end the loop untouched. The return value is always true.
bool TTeItemView::RunMenuLoop() {
  InMenuLoop = true;
  SetCursor(Screen->Cursors(crDefault));
  if (Item && Item->Count() > 0) {
    const int32_t top = Item->GetTopIndex();
    TTeCustomItem* first;
    // A TopIndex past the end selects the last item. On a bar, a window button at the top is
    // skipped when another item follows.
    if (top >= Item->Count()) {
      first = Item->Items(Item->Count() - 1);
    } else {
      first = Item->Items(top);
      if (IsMenuBar && first->MDIKind != kmkNone && top + 1 < Item->Count()) first = Item->Items(top + 1);
    }
    Selected = first;
    InvalidateItem(first);
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackMouse(cursor);
  }
  BeginMouseCapture(KeyWindow->Handle());
  // The capturing window is remembered: losing the capture to another window ends the loop.
  const HWND captured = GetCapture();
  // Runs on every exit: it repaints the parent level, clears InMenuLoop and releases the capture.
  struct TCleanup {
    TTeItemView* View;
    ~TCleanup() {
      if (View->ParentView) View->ParentView->Invalidate();
      View->InMenuLoop = false;
      EndMouseCapture();
    }
  } cleanup{this};
  auto running = [&] { return InMenuLoop && GetCapture() == captured; };
  bool first = true;
  while (running()) {
    if (!first) WaitMessage();
    first = false;
    MSG msg;
    while (running() && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // The message is left in the queue for an outer loop; running() is then false because
      // CloseAll cleared InMenuLoop.
      if (msg.message == WM_QUIT || (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK)) {
        CloseAll();
        break;
      }
      // A window starting to move closes the whole menu.
      if (msg.message == WM_WINDOWPOSCHANGING) {
        CloseAll();
        return true;
      }
      if (msg.message == WM_LBUTTONDOWN) {
        const TPoint p = MessagePoint(msg);
        // A press on the selected item posts Return. A press on any ancestor's selected item is
        // let through. A press anywhere else closes everything.
        if (SelectedContains(p)) {
          PostKey(this, VK_RETURN);
        } else if (!ChainHasSelectedAt(p)) {
          CloseAll();
          return true;
        }
      }
      PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
      // A false result ends only this level's loop.
      if (!HandleLoopMessage(msg)) return true;
    }
  }
  return true;
}

// Returns false to end this level's loop and true to continue it.
bool TTeItemView::HandleLoopMessage(MSG& Msg) {
  const UINT m = Msg.message;
  // Keys posted to a level that has closed meanwhile are not for anyone.
  if (Msg.hwnd && !IsWindow(Msg.hwnd)) return true;
  if (m == WM_CONTEXTMENU) return true;
  if (m >= WM_KEYDOWN && m <= 0x108) {
    // Keyboard messages are ignored while the left mouse button is held down.
    if (GetKeyState(VK_LBUTTON) < 0) return true;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
      switch (Msg.wParam) {
        case VK_TAB:
        case VK_SPACE:
          return true;
        case VK_MENU:
        case VK_F10:
          CloseAll();
          return true;
        // Return clicks the selection. If the item opens a submenu, the level stays; an enabled
        // item that is not a separator closes the whole chain; a disabled item leaves the menu
        // open.
        case VK_RETURN: {
          TTeCustomItem* s = Selected;
          if (!s) return true;
          s->Click();
          if (!OpenSubmenu() && s->GetEnabled() && !s->IsSeparator()) CloseAll();
          return true;
        }
        case VK_ESCAPE:
          // Escape ends only this level and stops the parent from reopening it automatically.
          if (ParentView) ParentView->AutoOpen = false;
          Selected = nullptr;
          Invalidate();
          return false;
        // On a bar, Left selects the previous item. In a submenu of the bar, the key is forwarded
        // to the bar and this level ends, so the bar selects and opens its neighbour. In a deeper
        // submenu, the level closes itself.
        case VK_LEFT:
          if (IsMenuBar) {
            SelectPrev();
          } else if (ParentView && ParentView->IsMenuBar) {
            PostMessage(ParentView->KeyWindow->Handle(), WM_KEYDOWN, VK_LEFT, 0);
            return false;
          } else if (ParentView) {
            PostKey(this, VK_ESCAPE);
          }
          return true;
        // Right on an item with children opens its submenu. Otherwise a submenu of the bar
        // forwards the key to the bar, and a deeper level closes itself.
        case VK_RIGHT:
          if (IsMenuBar) {
            SelectNext();
          } else if (ParentView && !OpenSubmenu()) {
            if (ParentView->IsMenuBar) {
              PostMessage(ParentView->KeyWindow->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
              return false;
            }
            PostKey(this, VK_ESCAPE);
          }
          return true;
        case VK_UP:
          if (!IsMenuBar) SelectPrev();
          return true;
        case VK_DOWN:
          if (IsMenuBar)
            OpenSubmenu();
          else
            SelectNext();
          return true;
        default:
          // Other keys are translated so that WM_CHAR arrives for the accelerator search below.
          TranslateMessage(&Msg);
          return true;
      }
    }
    if (m == WM_CHAR || m == WM_SYSCHAR) {
      // An accelerator selects the matching child and posts Return, which clicks it or opens it
      // like a keyboard choice.
      if (TTeCustomItem* found = Item ? Item->FindAccelItem(TypedAnsiChar(char32_t(Msg.wParam))) : nullptr) {
        Selected = found;
        InvalidateItem(found);
        PostKey(this, VK_RETURN);
      }
    }
    return true;
  }
  if (m == WM_MOUSEMOVE) {
    const TPoint p = MessagePoint(Msg);
    // A repeated position is skipped, since another level may already have handled it.
    if (p == LastMousePos()) return true;
    TTeItemView* root = this;
    while (root->ParentView) root = root->ParentView;
    // Tracks the mouse from the root down to this level. If an ancestor's selection changes, each
    // level from here up to just below that ancestor gets Escape, and the ancestor is told to open
    // its new submenu.
    for (TTeItemView* v = root; v; v = v->ChildView) {
      TTeCustomItem* before = v->Selected;
      v->TrackMouse(p);
      if (v != this && v->Selected != before) {
        // An ancestor moved: close the levels below it; its loop opens the new submenu.
        for (TTeItemView* w = this; w && w != v; w = w->ParentView) PostKey(w, VK_ESCAPE);
        PostMessage(v->KeyWindow->Handle(), TE_OPENSUBMENU, 0, 0);
        return false;
      }
      if (v == this) break;
    }
    LastMousePos() = p;
    return true;
  }
  // Releasing on the selected item activates it. Releasing on an ancestor's selected item is
  // ignored. Releasing anywhere else closes everything.
  if (m == WM_LBUTTONUP) {
    const TPoint p = MessagePoint(Msg);
    if (SelectedContains(p))
      PostKey(this, VK_RETURN);
    else if (!ChainHasSelectedAt(p))
      CloseAll();
    return true;
  }
  // All other mouse messages are swallowed while the menu is open.
  if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSEWHEEL) return true;
  // Posted by mouse tracking when this view's selection changed under a deeper level.
  if (m == TE_OPENSUBMENU) {
    OpenSubmenu();
    return true;
  }
  DispatchMessage(&Msg);
  return true;
}

// ============================================================================ bar and popup views

TTeMenuBarView::TTeMenuBarView(TComponent* AOwner) : TTeItemView(AOwner) {
  // A bar lays its items out side by side.
  IsMenuBar = true;
  Horizontal = true;
}

void TTeMenuBarView::Invalidate() {
  if (Bar) Bar->Invalidate();
}

void TTeMenuBarView::InvalidateItem(TTeCustomItem*) { Invalidate(); }

// The popup window is the content size plus 6, plus the shadow size when the options enable a
// shadow. For example, 150x80 content with a 4-pixel shadow gives 160x90.
void TTePopupView::SetSize(TPoint Size) {
  if (!Popup) return;
  int32_t shadow = 0;
  if (TTePopupMenuOptions* o = Item ? Item->GetPopupMenuOptions() : nullptr)
    if (o->GetShadow()->GetEnabled()) shadow = std::max(0, o->GetShadow()->GetSize());
  Popup->SetBounds(Popup->Left(), Popup->Top(), Size.X + 6 + shadow, Size.Y + 6 + shadow);
}

TTePopupView::TTePopupView(TComponent* AOwner) : TTeItemView(AOwner) {}

void TTePopupView::SetPosition(TPoint Point) {
  if (Popup) Popup->SetBounds(Point.X, Point.Y, Popup->Width(), Popup->Height());
}

void TTePopupView::Invalidate() {
  if (!Popup) return;
  // The hook's form is repainted along with the popup window.
  if (Popup->Hook()) Popup->Hook()->InvalidateForm();
  Popup->Invalidate();
}

namespace {
void InvalidateClientRect(TWinControl* Window, const TRect& R) {
  if (!Window || !Window->HandleAllocated()) return;
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  // FALSE leaves the background unerased, so only the item is painted over.
  InvalidateRect(Window->Handle(), &rc, FALSE);
}
}  // namespace

void TTePopupView::InvalidateItem(TTeCustomItem* AItem) {
  TRect r;
  CalcItemRect(AItem, r);
  InvalidateClientRect(Popup, r);
}

void TTePopupView::InvalidateScrollButton(int32_t Direction) {
  InvalidateClientRect(Popup, ScrollButtonRect(Direction));
}
