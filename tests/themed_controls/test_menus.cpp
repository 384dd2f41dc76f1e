// Themed menus: the item tree, shortcut search, the deferred click, measures and layout,
// placement, and the menu loop driven by a scripted message queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_controls.h"

namespace {

using ui_test::UiTest;

// Records the captions of the items whose OnClick ran.
struct TClicks : TObject {
  // The captions of the clicked items, in the order their clicks ran.
  std::vector<std::string> Seen;
  // Sender is cast to an item because the fixture only ever hands this handler to items.
  void Clicked(TObject* Sender) { Seen.push_back(static_cast<TTeCustomItem*>(Sender)->GetCaption()); }
  // Every item made by Add shares this same handler value, which is what lets FindItem search by
  // handler.
  TNotifyEvent Handler() { return TNotifyEvent(this, &TClicks::Clicked); }
};

// Each menu test gets a shown 400 by 300 form, whose window receives the posted keys and mouse
// messages.
class TeMenus : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(400, 300);
    ShowForm(form_);
  }
  // Items are owned by the form and hung under Parent, and each one reports its click to clicks_.
  // A shortcut of 0 means no shortcut.
  TTeCustomItem* Add(TTeCustomItem* Parent, const char* Caption, TShortCut Sc = 0) {
    auto* i = new TTeCustomItem(form_);
    i->SetCaption(Caption);
    i->SetShortCut(Sc);
    i->OnClick = clicks_.Handler();
    Parent->Add(i);
    return i;
  }
  // Keys and characters are posted ahead of time, so a menu loop started afterwards reads them in
  // order. The uint8_t cast keeps a character from sign-extending into WPARAM.
  void PostKey(WPARAM vk) { PostMessage(form_->Handle(), WM_KEYDOWN, vk, 0); }
  void PostChar(char c) { PostMessage(form_->Handle(), WM_CHAR, WPARAM(uint8_t(c)), 0); }
  // A mouse message at a screen point, as the window under it would get it.
  static void PostMouse(TWinControl* W, UINT Msg, TPoint Screen) {
    // LPARAM carries the client x in the low word and y in the high word. Each is cut to 16 bits,
    // so a negative coordinate keeps its two's-complement low word.
    const TPoint p = W->ScreenToClient(Screen);
    PostMessage(W->Handle(), Msg, 0, LPARAM(uint16_t(p.X) | uint32_t(uint16_t(p.Y)) << 16));
  }

  TForm* form_ = nullptr;
  TClicks clicks_;
};

// ============================================================================ tree and search

TEST_F(TeMenus, TreeOperationsKeepParentsAndRefuseASecondParent) {
  // The root lives on the stack. Items made by Add are owned by the form, while c has no owner and
  // is freed by hand below.
  TTeCustomItem root(nullptr);
  TTeCustomItem* a = Add(&root, "A");
  TTeCustomItem* b = Add(&root, "B");
  TTeCustomItem* c = new TTeCustomItem(nullptr);
  root.Insert(1, c);
  EXPECT_EQ(root.IndexOf(c), 1);
  EXPECT_EQ(c->Parent(), &root);
  // a already has root as its parent, so adding it to b throws, and the thrown message is checked
  // once more by catching it.
  EXPECT_THROW(b->Add(a), EKsItemError);
  try {
    b->Add(a);
  } catch (const EKsItemError& e) {
    EXPECT_EQ(e.Message, "Toolbar item already inserted");
  }
  // Root holds a, c and b, so index 3 is out of range.
  EXPECT_THROW(root.Items(3), EListError);
  root.Remove(c);
  EXPECT_EQ(c->Parent(), nullptr);
  EXPECT_EQ(root.Count(), 2);
  // Freeing a parent frees its children; a freed child leaves its parent.
  TTeCustomItem* sub = Add(c, "Sub");
  const uint64_t subId = sub->Id();
  delete c;
  EXPECT_EQ(TTeCustomItem::FindById(subId), nullptr);
  // Freeing b takes it out of root, leaving only a.
  delete b;
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(root.Items(0), a);
}

// The accelerator search ignores case, so 'f' finds "&File" and 'X' finds "E&xit". Shortcut search
// reaches nested items, and the key without Ctrl does not match Ctrl+S.
TEST_F(TeMenus, FindsAcceleratorsShortcutsAndClickHandlers) {
  TTeCustomItem root(nullptr);
  TTeCustomItem* file = Add(&root, "&File");
  TTeCustomItem* save = Add(file, "&Save", ShortCut('S', TShiftState{ssCtrl}));
  Add(&root, "E&xit");
  EXPECT_EQ(root.FindAccelItem('f'), file);
  EXPECT_EQ(root.FindAccelItem('X')->GetCaption(), "E&xit");
  EXPECT_EQ(root.FindAccelItem('q'), nullptr);
  EXPECT_EQ(root.FindItem(ShortCut('S', TShiftState{ssCtrl})), save);
  EXPECT_EQ(root.FindItem(ShortCut('S', TShiftState{})), nullptr);
  // By the handler's code: the first in depth-first order.
  EXPECT_EQ(root.FindItem(clicks_.Handler()), file);
}

// Ctrl is pressed for real and pumped, so the shortcut check sees it held down. IsShortCut claims
// the key at once, but the click only runs once the posted message is pumped.
TEST_F(TeMenus, ShortcutClicksAnEnabledItemAfterTheMessageAndNotADisabledOne) {
  TTeCustomItem root(nullptr);
  TTeCustomItem* file = Add(&root, "&File");
  TTeCustomItem* save = Add(file, "&Save", ShortCut('S', TShiftState{ssCtrl}));
  InputKey(VK_CONTROL, true);
  ui_test::Pump();
  TMessage key{WM_KEYDOWN, 'S', 0, 0};
  EXPECT_TRUE(root.IsShortCut(key));
  EXPECT_TRUE(clicks_.Seen.empty()) << "the click waits for the posted message";
  ui_test::Pump();
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"&Save"});
  // The key is still claimed with Save disabled, and again with Save enabled under a disabled
  // parent. Neither call leads to a click once the queue is pumped.
  save->SetEnabled(false);
  clicks_.Seen.clear();
  EXPECT_TRUE(root.IsShortCut(key));
  file->SetEnabled(false);
  save->SetEnabled(true);
  EXPECT_TRUE(root.IsShortCut(key));
  ui_test::Pump();
  EXPECT_TRUE(clicks_.Seen.empty());
  InputKey(VK_CONTROL, false);
  ui_test::Pump();
}

// Each click hands the shortcut to its sibling: the search restarts, but not for ever; an
// exception from a click goes to the application's handler.
class TPingPong : public TTeCustomItem {
 public:
  using TTeCustomItem::TTeCustomItem;
  TTeCustomItem* Other = nullptr;
  int Clicks = 0;
  bool Throw = false;
  // Each click passes the current shortcut to the other item and clears its own, so the next
  // search finds the other one. With Throw set, the exception leaves before the handoff.
  void Click() override {
    ++Clicks;
    if (Throw) throw Exception("boom");
    Other->SetShortCut(GetShortCut());
    SetShortCut(0);
  }
};

// The shortcut keeps moving between the two items, yet the total number of clicks stays above 1
// and at most the tree's item count plus one, so the repeated search does end.
TEST_F(TeMenus, ShortcutSearchIsBoundedAndExceptionsAreHandled) {
  TTeCustomItem root(nullptr);
  auto* a = new TPingPong(nullptr);
  auto* b = new TPingPong(nullptr);
  a->Other = b, b->Other = a;
  root.Add(a);
  root.Add(b);
  a->SetShortCut(VK_F5);
  TMessage key{WM_KEYDOWN, VK_F5, 0, 0};
  EXPECT_TRUE(root.IsShortCut(key));
  EXPECT_LE(a->Clicks + b->Clicks, root.TreeCount() + 1);
  EXPECT_GT(a->Clicks + b->Clicks, 1);

  std::vector<std::string> handled;
  // Exceptions reaching the application are recorded by message, or as "?" without one. The
  // handler is removed at the end so later tests are not affected.
  Application->OnException =
      TExceptionEvent::Lambda([&](TObject*, Exception* e) { handled.push_back(e ? e->Message : "?"); });
  // With both items throwing, one exception reaches the handler, and IsShortCut still reports the
  // key as taken.
  a->Throw = b->Throw = true;
  EXPECT_TRUE(root.IsShortCut(key));
  EXPECT_EQ(handled, std::vector<std::string>{"boom"});
  Application->OnException = nullptr;
}

// Both clicks are deferred; freeing "Gone" before the pump means only "Kept" runs.
TEST_F(TeMenus, ADeferredClickOfAFreedItemDoesNothing) {
  TTeCustomItem root(nullptr);
  TTeCustomItem* gone = Add(&root, "Gone");
  TTeCustomItem* kept = Add(&root, "Kept");
  gone->Click();
  kept->Click();
  delete gone;
  // An id that never named an item is ignored too.
  PostMessage(MenuClickHandler()->Handle(), TE_MENUCLICK, 0, LPARAM(0x7FFFFFFF));
  ui_test::Pump();
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"Kept"});
}

// A separator, an item that has children and a disabled item each ignore Click, so nothing is
// recorded even after the pump.
TEST_F(TeMenus, ClicksOfSeparatorsParentsAndDisabledItemsDoNothing) {
  TTeCustomItem root(nullptr);
  TTeCustomItem* parent = Add(&root, "Parent");
  Add(parent, "Child");
  Add(&root, "-")->Click();
  parent->Click();
  TTeCustomItem* off = Add(&root, "Off");
  off->SetEnabled(false);
  off->Click();
  ui_test::Pump();
  EXPECT_TRUE(clicks_.Seen.empty());
}

// The item copies the action's caption and shortcut and follows later changes to its caption and
// enabled state. Clicking runs OnExecute after the pump.
TEST_F(TeMenus, ActionLinkCopiesAndTheItemsOwnHandlerWins) {
  auto* action = new TAction(form_);
  action->SetCaption("&Open");
  action->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  int executed = 0;
  action->OnExecute = TNotifyEvent::Lambda([&](TObject*) { ++executed; });
  TTeCustomItem root(nullptr);
  auto* linked = new TTeCustomItem(form_);
  root.Add(linked);
  linked->SetAction(action);
  EXPECT_EQ(linked->GetCaption(), "&Open");
  EXPECT_EQ(linked->GetShortCut(), action->GetShortCut());
  action->SetCaption("&Open...");
  action->SetEnabled(false);
  EXPECT_EQ(linked->GetCaption(), "&Open...");
  EXPECT_FALSE(linked->GetEnabled());
  action->SetEnabled(true);
  linked->Click();
  ui_test::Pump();
  EXPECT_EQ(executed, 1);
  // Its own, different OnClick runs instead of the action.
  linked->OnClick = clicks_.Handler();
  linked->Click();
  ui_test::Pump();
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"&Open..."});
  // Freeing the action clears the item's link to it.
  delete action;
  EXPECT_EQ(linked->GetAction(), nullptr);
}

// SetParentComponent puts a stored item into its menu's or bar's item list. A second bar created
// with no items leaves the container count unchanged, while freeing the bar and menu that got
// items takes two off.
TEST_F(TeMenus, StoredItemsReachTheirMenuThroughTheRegistry) {
  auto* menu = new TTeCustomPopupMenu(form_);
  auto* bar = new TTeCustomMenuBar(form_);
  auto* i = new TTeCustomItem(form_);
  auto* j = new TTeCustomItem(form_);
  i->SetParentComponent(menu);
  j->SetParentComponent(bar);
  EXPECT_EQ(menu->GetItems()->Items(0), i);
  EXPECT_EQ(bar->GetItems()->Items(0), j);
  EXPECT_EQ(j->GetParentComponent(), bar);
  const int32_t before = ItemContainerCount();
  auto* second = new TTeCustomMenuBar(form_);
  EXPECT_EQ(ItemContainerCount(), before);
  delete second;
  delete bar;
  delete menu;
  EXPECT_EQ(ItemContainerCount(), before - 2);
}

// ============================================================================ measures and layout

TEST_F(TeMenus, ItemMeasuresInBarAndPopup) {
  TTeBitmap bmp;
  bmp.SetSize(10, 10);
  te_test::BitmapCanvas bc(bmp);
  TCanvas* cv = &bc.Canvas;
  TTeMenuBarView barView(nullptr);
  TTePopupView popupView(nullptr);
  TTeCustomItem root(nullptr);
  TTeCustomItem* item = Add(&root, "&Edit", ShortCut('E', TShiftState{ssCtrl}));
  TTeCustomItem* sep = Add(&root, "-");
  cv->SetFont(MenuFont());
  // The width is measured with DT_NOPREFIX, so the '&' counts toward the width like any other
  // character.
  const int32_t text = GetWideTextWidth(cv, u"&Edit", DT_NOPREFIX);
  int32_t w = 0, h = 0;
  // On a bar, an item is its text plus 12 wide and exactly one menu-item height tall. In a popup,
  // 22 and 42 pixels are added, plus the width of the "Ctrl+E" shortcut text, and a separator is
  // 15 high.
  item->MeasureItem(cv, &barView, w, h);
  EXPECT_EQ(w, text + 12);
  EXPECT_EQ(h, MenuItemHeight());
  EXPECT_GE(MenuItemHeight(), 20);
  item->MeasureItem(cv, &popupView, w, h);
  EXPECT_EQ(w, text + 22 + 42 + cv->TextWidth("Ctrl+E"));
  sep->MeasureItem(cv, &popupView, w, h);
  EXPECT_EQ(h, 15);
  // An MDI close button on a bar measures square.
  item->MDIKind = kmkClose;
  item->MeasureItem(cv, &barView, w, h);
  EXPECT_EQ(w, h);
}

// Ten items, shown five at a time, in a scrolled popup. The content is 5h + 20 because 10 pixels
// are reserved for a scroll button above the items and 10 below. The window adds 6 to the content
// size. With h = 20, for example, the content is 120 and the window 126.
TEST_F(TeMenus, PopupLayoutReservesScrollButtonsAndShowsScrollCountItems) {
  TTeCustomItem root(nullptr);
  for (int i = 0; i < 10; ++i) Add(&root, ("Item " + std::to_string(i)).c_str());
  root.SetScrolled(true);
  root.SetScrollCount(5);
  TTePopupWindow* w = TTePopupWindow::CreateForItem(form_, &root, nullptr);
  TTePopupView* v = w->View();
  v->Layout();
  const int32_t h = MenuItemHeight();
  EXPECT_EQ(v->ContentHeight, 5 * h + 20);
  EXPECT_EQ(w->Height(), 5 * h + 20 + 6);
  EXPECT_EQ(w->Width(), v->ContentWidth + 6);
  EXPECT_EQ(root.Items(0)->ItemRect.Top, 10);
  EXPECT_EQ(root.Items(4)->ItemRect.Bottom, 10 + 5 * h);
  // Scroll button 2 is the strip below the fifth item, from 5h + 10 to 5h + 20.
  EXPECT_EQ(v->ScrollButtonRect(2), (TRect{0, 5 * h + 10, v->ContentWidth, 5 * h + 20}));
  // Every child is as wide as the widest.
  EXPECT_EQ(root.Items(3)->ItemRect.Width(), v->ContentWidth);
  // Shown, the selected item is painted highlighted and the others in the menu colour.
  w->SetBounds(40, 40, w->Width(), w->Height());
  w->ShowPopup();
  v->Selected = root.Items(1);
  w->Invalidate();
  UpdateWindow(w->Handle());
  HDC dc = GetDC(w->Handle());
  const TRect sel = root.Items(1)->ItemRect, other = root.Items(2)->ItemRect;
  EXPECT_EQ(GetPixel(dc, sel.Right - 3, sel.Top + 2), COLORREF(ColorToRGB(clHighlight)));
  EXPECT_EQ(GetPixel(dc, other.Right - 3, other.Top + 2), COLORREF(ColorToRGB(clMenu)));
  ReleaseDC(w->Handle(), dc);
  w->Free();
}

// Hovering the down scroll button starts the timer. Each 100 ms tick moves the selection one step,
// the first tick selecting item 0. After 20 more ticks it rests on item 9 with the top index at 5,
// which is 10 items less 5 shown. Moving over the items stops the timer.
TEST_F(TeMenus, ScrollTimerMovesTheSelectionEvery100msUntilTheLastItem) {
  TTeCustomItem root(nullptr);
  for (int i = 0; i < 10; ++i) Add(&root, ("Item " + std::to_string(i)).c_str());
  root.SetScrolled(true);
  root.SetScrollCount(5);
  TTePopupWindow* w = TTePopupWindow::CreateForItem(form_, &root, nullptr);
  w->SetBounds(50, 50, 0, 0);
  w->View()->Layout();
  w->ShowPopup();
  TTePopupView* v = w->View();
  const TRect down = v->ScrollButtonRect(2);
  v->TrackMouse(w->ClientToScreen({down.Left + 5, down.Top + 5}));
  ASSERT_NE(v->ScrollTimer, nullptr);
  clock_.Advance(100);
  ui_test::Pump();
  EXPECT_EQ(v->Selected, root.Items(0));
  for (int i = 0; i < 20; ++i) {
    clock_.Advance(100);
    ui_test::Pump();
  }
  EXPECT_EQ(v->Selected, root.Items(9));
  EXPECT_EQ(root.GetTopIndex(), 5);
  v->TrackMouse(w->ClientToScreen({5, 30}));
  EXPECT_EQ(v->ScrollTimer, nullptr);
  w->Free();
}

// With only a separator and a hidden item, SelectNext and SelectPrev return and leave nothing
// selected. With A, a separator and B, both directions skip the separator and wrap.
TEST_F(TeMenus, SelectionSkipsSeparatorsAndStopsWhenNothingIsSelectable) {
  TTeCustomItem root(nullptr);
  TTePopupView v(nullptr);
  v.Item = &root;
  Add(&root, "-");
  Add(&root, "Hidden")->SetVisible(false);
  v.SelectNext();
  v.SelectPrev();
  EXPECT_EQ(v.Selected, nullptr);
  TTeCustomItem* a = Add(&root, "A");
  Add(&root, "-");
  TTeCustomItem* b = Add(&root, "B");
  v.SelectNext();
  EXPECT_EQ(v.Selected, a);
  v.SelectNext();
  EXPECT_EQ(v.Selected, b);
  v.SelectNext();
  EXPECT_EQ(v.Selected, a);
  v.SelectPrev();
  EXPECT_EQ(v.Selected, b);
}

// The popup is 100 wide and 80 high, on a 300 by 200 work area. Below the bar item, 250 + 100
// would overflow, so it is right-aligned with the item at 290 - 100. Beside the popup item it
// flips left to 200 - 100, and up so its bottom meets the item's at 170 - 80. The point near the
// corner gives 150, and 190 - 80 = 110.
TEST(TeMenuPlacement, PopupsStayOnTheWorkArea) {
  const TRect work{0, 0, 300, 200};
  const TRect barItem{250, 0, 290, 20}, popupItem{200, 150, 280, 170};
  struct Case {
    const char* what;
    const TRect* anchor;
    bool fromBar;
    int32_t x, y;
    TPoint expect;
  } cases[] = {
      {"below a bar item", &barItem, true, 250, 20, {250 + 40 - 100, 20}},
      {"beside a popup item, overflowing right and bottom", &popupItem, false, 280, 150, {100, 170 - 80}},
      {"at a point near the corner", nullptr, false, 250, 190, {150, 110}},
      {"at a point with room", nullptr, false, 10, 10, {10, 10}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlacePopup(100, 80, c.x, c.y, c.anchor, c.fromBar, work), c.expect) << c.what;
  // A bar item low on a small work area: the popup opens above and is pulled back on screen.
  const TRect low{10, 150, 50, 170};
  // Opening below would reach 170 + 160 = 330 and above would start at 150 - 160 = -10, so the
  // popup opens above and is held at y 0.
  EXPECT_EQ(PlacePopup(100, 160, 10, 170, &low, true, work), (TPoint{10, 0}));
}

// ============================================================================ the menu loop

class TeMenuLoop : public TeMenus {
 protected:
  // The menu is Open, Recent (with First and Second), a separator and Exit, each reporting clicks
  // to clicks_.
  void SetUp() override {
    TeMenus::SetUp();
    menu_ = new TTeCustomPopupMenu(form_);
    root_ = menu_->GetItems();
    open_ = Add(root_, "&Open");
    sub_ = Add(root_, "&Recent");
    first_ = Add(sub_, "First");
    Add(sub_, "Second");
    Add(root_, "-");
    Add(root_, "E&xit");
  }
  // Popup runs the menu loop, which takes the messages posted before it; the pump then delivers
  // the deferred click.
  void Run() {
    menu_->Popup(150, 150);
    ui_test::Pump();
  }
  TTeCustomPopupMenu* menu_ = nullptr;
  TTeCustomItem *root_ = nullptr, *open_ = nullptr, *sub_ = nullptr, *first_ = nullptr;
};

// For example, three Downs go from Open to Recent, past the separator to Exit, and wrap back to
// Open. Escape in the submenu returns to Recent in the root, so Up then selects Open.
TEST_F(TeMenuLoop, KeysChooseItems) {
  struct Case {
    const char* what;
    std::vector<WPARAM> keys;
    const char* chosen;
  } cases[] = {
      {"Enter on the first item", {VK_RETURN}, "&Open"},
      {"Down skips the separator and wraps", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "&Open"},
      {"Up wraps to the last", {VK_UP, VK_RETURN}, "E&xit"},
      {"Right in a root popup opens nothing", {VK_DOWN, VK_RIGHT, VK_RETURN, VK_RETURN}, "First"},
      {"Enter opens the submenu", {VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN}, "Second"},
      {"Escape closes only the submenu", {VK_DOWN, VK_RETURN, VK_ESCAPE, VK_UP, VK_RETURN}, "&Open"},
      {"Escape closes", {VK_DOWN, VK_ESCAPE}, nullptr},
  };
  for (const Case& c : cases) {
    clicks_.Seen.clear();
    for (WPARAM k : c.keys) PostKey(k);
    Run();
    std::vector<std::string> expect;
    if (c.chosen) expect.push_back(c.chosen);
    EXPECT_EQ(clicks_.Seen, expect) << c.what;
    // After each run, no menu may still be open, whether an item was chosen or not.
    EXPECT_EQ(TTeCustomPopupMenu::OpenMenu(), nullptr);
  }
}

TEST_F(TeMenuLoop, AcceleratorsChooseOrOpen) {
  // 'x' matches Exit's accelerator, and the item has no children, so it is chosen at once.
  PostChar('x');
  Run();
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"E&xit"});
  clicks_.Seen.clear();
  // An item with children opens instead; its loop then gets Enter.
  PostChar('r');
  PostKey(VK_RETURN);
  Run();
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"First"});
}

// OnBeforeDropDown fires while the submenu opens and posts a press at screen point (700, 600),
// outside both levels. Both loops end without a click, and the form, as the window under the
// press, then holds the capture, which is released.
TEST_F(TeMenuLoop, MouseChoosesOnReleaseAndAClickOutsideClosesAll) {
  int opened = 0;
  sub_->OnBeforeDropDown = TNotifyEvent::Lambda([&](TObject*) {
    ++opened;
    // The submenu's loop gets it: a press outside every level.
    PostMouse(form_, WM_LBUTTONDOWN, {700, 600});
  });
  PostKey(VK_DOWN);
  PostKey(VK_RETURN);
  Run();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(clicks_.Seen.empty());
  // The press stays queued for the window under it, which takes the mouse.
  EXPECT_EQ(GetCapture(), form_->Handle());
  ReleaseCapture();

  // The root popup opens at (150, 150): hovering "E&xit" selects it, the release chooses it.
  const int32_t h = MenuItemHeight();
  // The point is two item rows and the 15-pixel separator below the popup's top at 150, then 8
  // pixels into Exit's row and 10 in from its left edge.
  const TPoint overExit{150 + 10, 150 + 2 * h + 15 + 8};
  PostMouse(form_, WM_MOUSEMOVE, overExit);
  PostMouse(form_, WM_LBUTTONUP, overExit);
  Run();
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"E&xit"});
}

// File's dropdown posts a move over Edit, so the open popup switches to Edit. Edit's dropdown
// posts Enter, choosing Undo, and the bar leaves its loop afterwards.
TEST_F(TeMenuLoop, HoverOnAnotherBarItemSwitchesTheOpenPopup) {
  auto* bar = new TTeCustomMenuBar(form_);
  bar->SetAlign(alTop);
  bar->SetParent(form_);
  TTeCustomItem* file = Add(bar->GetItems(), "&File");
  Add(file, "New");
  TTeCustomItem* edit = Add(bar->GetItems(), "&Edit");
  Add(edit, "Undo");
  ui_test::Pump();
  std::vector<std::string> opened;
  file->OnBeforeDropDown = TNotifyEvent::Lambda([&](TObject*) {
    opened.push_back("File");
    const TRect r = edit->ItemRect;
    PostMouse(bar, WM_MOUSEMOVE, bar->ClientToScreen({r.Left + 3, r.Top + 3}));
  });
  edit->OnBeforeDropDown = TNotifyEvent::Lambda([&](TObject*) {
    opened.push_back("Edit");
    PostKey(VK_RETURN);
  });
  // The loop starts on File; Down opens it.
  PostKey(VK_DOWN);
  bar->EnterMenuLoop();
  ui_test::Pump();
  EXPECT_EQ(opened, (std::vector<std::string>{"File", "Edit"}));
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"Undo"});
  EXPECT_FALSE(bar->View()->InMenuLoop);
}

// The two Escapes are queued for the loop that opening Edit starts.
TEST_F(TeMenuLoop, AltWithAnAcceleratorOpensTheBarItem) {
  auto* bar = new TTeCustomMenuBar(form_);
  bar->SetAlign(alTop);
  bar->SetParent(form_);
  Add(bar->GetItems(), "&File");
  TTeCustomItem* edit = Add(bar->GetItems(), "&Edit");
  Add(edit, "Undo");
  ui_test::Pump();
  bool opened = false;
  edit->OnBeforeDropDown = TNotifyEvent::Lambda([&](TObject*) {
    opened = true;
    PostKey(VK_ESCAPE);
    PostKey(VK_ESCAPE);
  });
  // A Cyrillic letter whose UTF-16 unit ends in the byte of "E" is no accelerator.
  TMessage other{CM_DIALOGCHAR, 0x0445, LPARAM(KF_ALTDOWN_BIT), 0};
  // A Result of 0 means the bar did not take the character.
  bar->Dispatch(other);
  EXPECT_EQ(other.Result, 0);
  EXPECT_FALSE(opened);
  // 'e' with the Alt bit matches "&Edit", so the bar takes it, with a Result of 1, and opens the
  // item.
  TMessage m{CM_DIALOGCHAR, 'e', LPARAM(KF_ALTDOWN_BIT), 0};
  bar->Dispatch(m);
  EXPECT_EQ(m.Result, 1);
  EXPECT_TRUE(opened);
}

// A window that opens a second popup menu when it gets a message: the first menu's loop hands it on.
class TOpener : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // A private message number. Dispatch takes it to pop up the second menu at (300, 200) and passes
  // every other message to the base class.
  static constexpr UINT kOpen = WM_USER + 77;
  TTeCustomPopupMenu* Menu = nullptr;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == kOpen) {
      Menu->Popup(300, 200);
      return;
    }
    TCustomControl::Dispatch(Message);
  }
};

// The visible popup windows.
int VisiblePopups() {
  // Counts the screen's forms that are popup windows with a handle and a visible window.
  // dynamic_cast skips every other kind of form.
  int n = 0;
  for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
    if (auto* w = dynamic_cast<TTePopupWindow*>(Screen->CustomForms(i)); w && w->HandleAllocated())
      n += IsWindowVisible(w->Handle()) ? 1 : 0;
  return n;
}

// The opener's message is posted before the first menu's loop starts. When the second menu's
// OnPopup runs, no popup window is visible yet and the second menu is the open one. Enter then
// chooses "Other", after which no menu is open and no popup remains visible.
TEST_F(TeMenuLoop, OpeningASecondPopupMenuClosesTheFirst) {
  auto* second = new TTeCustomPopupMenu(form_);
  Add(second->GetItems(), "Other");
  auto* opener = new TOpener(form_);
  opener->Menu = second;
  opener->SetBounds(0, 0, 10, 10);
  opener->SetParent(form_);
  ui_test::Pump();
  int shownWithSecond = -1;
  TTeCustomPopupMenu* openWithSecond = nullptr;
  second->OnPopup = TNotifyEvent::Lambda([&](TObject*) {
    shownWithSecond = VisiblePopups();
    openWithSecond = TTeCustomPopupMenu::OpenMenu();
    PostKey(VK_RETURN);
  });
  PostMessage(opener->Handle(), TOpener::kOpen, 0, 0);
  Run();
  // The first menu was gone when the second one opened, and its loop ended without a choice.
  EXPECT_EQ(shownWithSecond, 0);
  EXPECT_EQ(openWithSecond, second);
  EXPECT_EQ(clicks_.Seen, std::vector<std::string>{"Other"});
  EXPECT_EQ(TTeCustomPopupMenu::OpenMenu(), nullptr);
  EXPECT_EQ(VisiblePopups(), 0);
}

TEST_F(TeMenus, BarHeightFollowsItsItemsAndItsItemsRectLeavesRoomForTheBevel) {
  auto* bar = new TTeCustomMenuBar(form_);
  bar->SetAlign(alTop);
  bar->SetParent(form_);
  Add(bar->GetItems(), "&File");
  ui_test::Pump();
  TRect r;
  bar->GetItemsRect(r);
  // Aligned at the top, the items use the full width but stop 2 rows short of the bottom, and the
  // bar is one item height plus those 2 rows.
  EXPECT_EQ(r, (TRect{0, 0, bar->Width(), bar->Height() - 2}));
  EXPECT_EQ(bar->Height(), MenuItemHeight() + 2);
  // The classic bevel: an etched line in the last two rows.
  bar->SetShowBevel(true);
  // With the bevel on, the row at H - 2 is shadow and the row at H - 1 is highlight, while the row
  // above them keeps the menu colour.
  UpdateWindow(bar->Handle());
  HDC dc = GetDC(bar->Handle());
  EXPECT_EQ(GetPixel(dc, 5, bar->Height() - 2), COLORREF(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(GetPixel(dc, 5, bar->Height() - 1), COLORREF(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(GetPixel(dc, 5, bar->Height() - 3), COLORREF(ColorToRGB(clMenu)));
  ReleaseDC(bar->Handle(), dc);
  // Aligned at the bottom, the 2 rows move to the top, so the items start at y 2.
  bar->SetAlign(alBottom);
  bar->GetItemsRect(r);
  EXPECT_EQ(r.Top, 2);
  // Without alignment and with auto size off, the height set by SetBounds stays as given.
  bar->SetAlign(alNone);
  bar->SetAutoSize(false);
  bar->SetBounds(0, 0, 200, 40);
  EXPECT_EQ(bar->Height(), 40);
}

}  // namespace
