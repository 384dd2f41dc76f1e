// The themed list box: per-item states travelling with their items, scrolling the current item
// into view, multiple selection with Ctrl and Shift, the check cycle, the keys, the scroll range
// for fixed and variable heights, row snapping, the wheel under every wheel setting, and the
// separator, colour-name and font-list rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_lists.h"

namespace {
namespace lists {

using ui_test::UiTest;

// Each test gets a 300 by 300 form that is shown before the test body runs, so lists created on it
// can take handles, focus and real mouse input.
class TeListBox : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 300);
    ShowForm(form_);
  }
  void TearDown() override {
    // The wheel test changes this system parameter in every case, so it is set back to 3 after
    // each test; otherwise a later test would inherit whatever the last case left.
    SetSystemParameter(SPI_GETWHEELSCROLLLINES, 3);
    UiTest::TearDown();
  }
  // A list of Count items "I0".."In" whose content is Rows rows of 16 pixels.
  TTeCustomListBox* MakeList(int Count, int Rows = 5) {
    // The first bounds are only a guess. Once the handle exists, the border is measured as the
    // outer height less the content height, and the list is resized so that its content is exactly
    // Rows times 16 pixels. For example, Rows 5 gives 80 pixels of content.
    auto* l = ui_test::Make<TTeCustomListBox>(form_, form_, "L", {10, 10, 130, 10 + Rows * 16});
    l->HandleNeeded();
    TRect c;
    l->GetContentRect(c);
    // With Rows 5 and a border total of 4 pixels, the height becomes 84, of which the content
    // takes 80.
    l->SetBounds(10, 10, 130, Rows * 16 + l->Height() - c.Height());
    // The adds are batched between BeginUpdate and EndUpdate, and the pump lets the resulting
    // layout and scroll bar update run before the caller checks anything.
    l->GetItems()->BeginUpdate();
    for (int i = 0; i < Count; ++i) l->GetItems()->Add("I" + std::to_string(i));
    l->GetItems()->EndUpdate();
    ui_test::Pump();
    return l;
  }
  // Returns the point At gives for 5 pixels right of and below the item's top-left corner. The
  // press therefore lands inside the row and not on its edge.
  TPoint Row(TTeCustomListBox* l, int index) {
    TRect r;
    l->GetItemRect(index, r);
    return At(l, r.Left + 5, r.Top + 5);
  }
  // The modifier keys are held down around both press and release and let go afterwards. The pump
  // then makes sure every queued message has been handled before the caller reads the selection.
  void ClickRow(TTeCustomListBox* l, int index, std::vector<UINT> modifiers = {}) {
    for (UINT m : modifiers) InputKey(m, true);
    ui_test::Press(Row(l, index));
    ui_test::Release(Row(l, index));
    for (UINT m : modifiers) InputKey(m, false);
    ui_test::Pump();
  }
  // Collects the selected indices in ascending order; the result is empty when nothing is
  // selected.
  static std::vector<int> Selected(TTeCustomListBox* l) {
    std::vector<int> out;
    for (int i = 0; i < l->GetItems()->Count(); ++i)
      if (l->IsSelected(i)) out.push_back(i);
    return out;
  }
  TForm* form_ = nullptr;
};

// What each item (by its text) carries: check state and selected flag.
using TStates = std::map<std::string, std::pair<TCheckBoxState, bool>>;

// Keys the states by item text so a comparison follows each item wherever an operation moves it.
// This needs distinct texts, because a duplicate text would overwrite the earlier entry.
TStates StatesOf(TTeCustomListBox* l) {
  TStates s;
  for (int i = 0; i < l->GetItems()->Count(); ++i)
    s[l->GetItems()->Get(i)] = {l->GetCheckState(i), l->IsSelected(i)};
  return s;
}

// Each case rebuilds a fresh list in which index 0 to 4 hold "e" to "a". It checks "a", grays "c"
// and selects "d", applies one operation, and then compares every surviving item's pair with its
// pair from before.
TEST_F(TeListBox, EveryItemOperationKeepsTheStatesWithTheirItems) {
  struct Case {
    const char* name;
    std::function<void(TTeListBoxItems*)> change;
  } cases[] = {
      {"Delete", [](TTeListBoxItems* i) { i->Delete(2); }},
      {"Insert", [](TTeListBoxItems* i) { i->Insert(1, "new"); }},
      {"Exchange", [](TTeListBoxItems* i) { i->Exchange(0, 3); }},
      {"Move", [](TTeListBoxItems* i) { i->Move(4, 0); }},
      {"Sorted", [](TTeListBoxItems* i) { i->ListBox()->SetSorted(true); }},
      {"sorted Add",
       [](TTeListBoxItems* i) {
         i->ListBox()->SetSorted(true);
         i->AddObject("c2", nullptr);
       }},
  };
  for (const Case& c : cases) {
    // A new list per case keeps a sorted flag or a moved item from leaking into the next case; the
    // list is deleted at the end of the loop body.
    auto* l = MakeList(0);
    for (const char* s : {"e", "d", "c", "b", "a"}) l->GetItems()->Add(s);
    l->SetCheckState(4, cbChecked);  // a
    l->SetCheckState(2, cbGrayed);   // c
    l->SetSelected(1, true);         // d
    TStates before = StatesOf(l);
    c.change(l->GetItems());
    TStates after = StatesOf(l);
    // Only items present after the change are checked. "c", which Delete(2) removes, takes its
    // grayed state away with it, and the inserted "new" and "c2" must arrive unchecked and
    // unselected.
    for (auto& [text, state] : after)
      if (before.count(text)) {
        EXPECT_EQ(state, before[text]) << c.name << ": item " << text;
      } else {
        EXPECT_EQ(state, std::make_pair(cbUnchecked, false)) << c.name << ": new item " << text;
      }
    delete l;
  }
}

// With 20 items and 5 rows, the page is 5 and the maximum is 19. The cases run in order, each
// scrolling from where the previous one left off. Setting 10 from the top puts it on the last row,
// so the first row is 6. Moving to 7 while 8 is first brings 7 to the top. 100 clamps to 19 with
// first 15, which is 19 less 4, and -5 clamps to 0.
TEST_F(TeListBox, TheCurrentItemIsClampedAndScrolledIntoView) {
  auto* l = MakeList(20, 5);
  ASSERT_EQ(l->ScrollBar()->GetPageSize(), 5);
  EXPECT_EQ(l->ScrollBar()->GetMax(), 19);
  EXPECT_TRUE(l->ScrollBar()->GetVisible());
  struct Case {
    int set, index, first;
  } cases[] = {{10, 10, 6}, {12, 12, 8}, {7, 7, 7}, {2, 2, 2}, {100, 19, 15}, {-5, 0, 0}, {19, 19, 15}};
  for (const Case& c : cases) {
    l->SetItemIndex(c.set);
    EXPECT_EQ(l->GetItemIndex(), c.index) << "set " << c.set;
    EXPECT_EQ(l->FirstVisible(), c.first) << "set " << c.set;
    // With five rows shown, the last visible row is always four below the first.
    EXPECT_EQ(l->LastVisible(), c.first + 4) << "set " << c.set;
  }
  // Clearing the items leaves no current item, and the bar hides because nothing remains to
  // scroll.
  l->GetItems()->Clear();
  EXPECT_EQ(l->GetItemIndex(), -1);
  EXPECT_FALSE(l->ScrollBar()->GetVisible());
}

// The sequence builds on itself. Clicking 2 selects only 2, and Shift-clicking 5 fills 2 to 5
// while keeping 2 as the anchor. Ctrl on 3 then toggles just that item, and Ctrl on 7 adds 7.
TEST_F(TeListBox, ShiftExtendsFromTheAnchorAndCtrlInvertsOneItem) {
  auto* l = MakeList(8, 8);
  l->SetMultiSelect(true);
  ClickRow(l, 2);
  EXPECT_EQ(Selected(l), (std::vector<int>{2}));
  ClickRow(l, 5, {VK_SHIFT});
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(l->Anchor(), 2);
  ClickRow(l, 3, {VK_CONTROL});
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 4, 5})) << "Ctrl takes out one item and keeps the rest";
  ClickRow(l, 7, {VK_CONTROL});
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 4, 5, 7}));
  // Clearing the form's active control and focusing the list again takes the focus away and back
  // without any click on the items.
  form_->SetActiveControl(nullptr);
  l->SetFocus();
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 4, 5, 7})) << "the focus leaving and coming back keeps it";
  // This Ctrl click puts 3 back, giving 2, 3, 4, 5 and 7, and moves the anchor to 3. The following
  // Shift+Down replaces the whole selection with 3 to 4.
  ClickRow(l, 3, {VK_CONTROL});
  // Shift with the arrow keys extends from the anchor the Ctrl click left.
  ui_test::KeyWith(VK_SHIFT, VK_DOWN);
  EXPECT_EQ(Selected(l), (std::vector<int>{3, 4}));
  l->SetMultiSelect(false);
  EXPECT_TRUE(Selected(l).empty()) << "switching the mode clears the selection";
}

TEST_F(TeListBox, HotRowsFollowThePointerAndAPressDraggedBelowScrollsOn) {
  auto* l = MakeList(20, 5);
  ui_test::MoveTo(Row(l, 3));
  EXPECT_EQ(l->HotItem(), 3);
  // At(l, -20, -20) lies above and to the left of the list, outside it.
  ui_test::MoveTo(At(l, -20, -20));
  EXPECT_EQ(l->HotItem(), -1) << "leaving clears the hot row";
  // The press stays down for the moves that follow, which is what makes them drag the current
  // item.
  ui_test::Press(Row(l, 1));
  ui_test::MoveTo(Row(l, 2));
  EXPECT_EQ(l->GetItemIndex(), 2) << "a pressed pointer drags the current item";
  // The pointer stays held 30 pixels below the list. Each 500 ms advance of the test clock
  // followed by a pump lets the timer-driven scroll step run.
  ui_test::MoveTo(At(l, 20, l->Height() + 30));
  for (int i = 0; i < 6; ++i) {
    clock_.Advance(500);
    ui_test::Pump();
  }
  EXPECT_GT(l->FirstVisible(), 0);
  EXPECT_EQ(l->GetItemIndex(), l->LastVisible()) << "the current item rides at the bottom";
  ui_test::Release(At(l, 20, l->Height() + 30));
  // The first visible row is recorded at release so that any later movement can be seen.
  const int32_t first = l->FirstVisible();
  clock_.Advance(2000);
  ui_test::Pump();
  EXPECT_EQ(l->FirstVisible(), first) << "releasing stops the scrolling";
}

// The check box cycle is driven from the keyboard while the list has focus, and then by a press on
// an item's box.
TEST_F(TeListBox, SpaceEnterAndClicksOnTheBoxCycleTheCheckState) {
  auto* l = MakeList(3);
  l->SetShowCheckBoxes(true);
  l->SetFocus();
  struct Case {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
  } cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbChecked, cbGrayed, cbUnchecked}}};
  for (const Case& c : cases) {
    l->SetAllowGrayed(c.allowGrayed);
    // Each case starts item 0 unchecked. Without grays, Space, Enter and Space give checked,
    // unchecked, checked. With grays they give checked, grayed, unchecked, so the cycle has three
    // states.
    l->SetCheckState(0, cbUnchecked);
    std::vector<TCheckBoxState> seen;
    for (UINT key : {VK_SPACE, VK_RETURN, VK_SPACE}) {
      ui_test::Key(key);
      seen.push_back(l->GetCheckState(0));
    }
    EXPECT_EQ(seen, c.states) << "AllowGrayed " << c.allowGrayed;
  }
  // A press on item 2's box makes it current and checks it.
  TRect r;
  l->GetItemRect(2, r);
  // The press lands 7 pixels right of and 8 below the row's corner, which the test treats as
  // inside the check box area.
  ui_test::Press(At(l, r.Left + 7, r.Top + 8));
  ui_test::Release(At(l, r.Left + 7, r.Top + 8));
  EXPECT_EQ(l->GetItemIndex(), 2);
  EXPECT_EQ(l->GetCheckState(2), cbChecked);
  // The grayed state is set while grays are still allowed, so turning them off must map it to
  // checked and not to unchecked.
  l->SetCheckState(1, cbGrayed);
  l->SetAllowGrayed(false);
  EXPECT_EQ(l->GetCheckState(1), cbChecked) << "no grayed state survives AllowGrayed off";
}

// The fixed cases use 30 items and 10 rows, so Page Down from 0 stops on the last visible row, 9.
// From 9, it moves a further 9 to 18. Page Up from 3 clamps at 0. Up at 0 and Right at 29 leave
// the index alone, and Left and Right move like Up and Down.
TEST_F(TeListBox, KeysMoveTheCurrentItemWithFixedAndVariableHeights) {
  struct Case {
    bool variable;
    int from;
    UINT key;
    int to;
  } cases[] = {
      {false, 0, VK_NEXT, 9},
      {false, 9, VK_NEXT, 18},
      {false, 18, VK_PRIOR, 9},
      {false, 3, VK_PRIOR, 0},
      {false, 5, VK_END, 29},
      {false, 5, VK_HOME, 0},
      {false, 0, VK_UP, 0},
      {false, 0, VK_DOWN, 1},
      {false, 4, VK_LEFT, 3},
      {false, 29, VK_RIGHT, 29},
      // Variable heights have no page size: a page is the rows shown less one (10 rows of 16).
      {true, 0, VK_NEXT, 9},
      {true, 12, VK_PRIOR, 3},
      {true, 0, VK_END, 29},
  };
  auto* l = MakeList(30, 10);
  int clicks = 0;
  // Counts OnClick calls so each key can be checked to click exactly once when it changes the item
  // and never when it does not.
  l->OnClick = TNotifyEvent::Lambda([&](TObject*) { ++clicks; });
  l->SetFocus();
  for (const Case& c : cases) {
    // Once a variable case switches the style, it stays variable for the rest of the cases, which
    // is why all fixed cases come first.
    if (c.variable) {
      l->SetListStyle(TeListStyle(lbOwnerDrawVariable));
      l->OnMeasureItem =
          TTeMeasureItemEvent::Lambda([](TTeCustomListBox*, TCanvas*, int32_t, int32_t& h) { h = 16; });
      // The scroll bar is rebuilt after the measure handler is set, so the 16-pixel heights it
      // reports are what the keys page over. With 9 rows to a page, 12 goes to 3 and 0 goes to 9.
      l->UpdateScrollBar();
    }
    l->SetItemIndex(c.from);
    clicks = 0;
    ui_test::Key(c.key);
    EXPECT_EQ(l->GetItemIndex(), c.to) << (c.variable ? "variable " : "fixed ") << c.from << " key " << c.key;
    EXPECT_EQ(clicks, c.to != c.from ? 1 : 0) << "a changed item clicks";
  }
}

// 30 items in 10 rows of 16 give a maximum of 29 and a page of 10.
TEST_F(TeListBox, TheScrollRangeFollowsFixedAndVariableHeights) {
  auto* l = MakeList(30, 10);
  EXPECT_EQ(l->ScrollBar()->GetMax(), 29);
  EXPECT_EQ(l->ScrollBar()->GetPageSize(), 10);
  // Variable heights: the range ends at the first item of the last full page.
  l->SetListStyle(TeListStyle(lbOwnerDrawVariable));
  // Items 0 to 24 measure 16 pixels and items 25 to 29 measure 40. The last full page is found by
  // summing upward from the end: 4 × 40 = 160 pixels fills the 160-pixel content, so the range
  // ends at 26.
  l->OnMeasureItem = TTeMeasureItemEvent::Lambda(
      [](TTeCustomListBox*, TCanvas*, int32_t index, int32_t& h) { h = index >= 25 ? 40 : 16; });
  l->UpdateScrollBar();
  EXPECT_EQ(l->ScrollBar()->GetPageSize(), 0);
  EXPECT_EQ(l->ScrollBar()->GetMax(), 26) << "items 26 to 29 (160 pixels) fill the last page";
  // A bar position past the last page is held back.
  int32_t pos = 29;
  l->SetListStyle(TeListStyle(lbStandard));
  // The handler is cleared before the bar is rebuilt, so no variable measurement remains.
  l->OnMeasureItem = {};
  l->UpdateScrollBar();
  l->ScrollBar()->OnScroll(l->ScrollBar(), kscTrack, pos);
  EXPECT_EQ(pos, 20);
  // Few items: no bar, and the width comes back to the items.
  const int32_t narrow = l->GetItemWidth();
  while (l->GetItems()->Count() > 3) l->GetItems()->Delete(0);
  EXPECT_FALSE(l->ScrollBar()->GetVisible());
  EXPECT_EQ(l->GetItemWidth(), narrow + l->ScrollBar()->Width());
  // Forcing the bar on with too few items to scroll shows it but leaves it disabled.
  l->SetAlwaysShowScrlBar(true);
  EXPECT_TRUE(l->ScrollBar()->GetVisible());
  EXPECT_FALSE(l->ScrollBar()->GetEnabled());
}

// With columns set, the bar turns horizontal, and the items flow down each column and then into
// the next.
TEST_F(TeListBox, ColumnsScrollSidewaysAndMakeRoomForTheirBar) {
  auto* l = MakeList(20, 5);
  l->SetColumns(2);
  TTeCustomScrollBar* bar = l->ScrollBar();
  EXPECT_EQ(bar->GetKind(), sbHorizontal);
  // Five rows a column need five columns, so the bar shows and takes rows from every column.
  const int32_t rows = (80 - bar->Height()) / 16;
  const int32_t columns = (20 + rows - 1) / rows;
  ASSERT_LT(rows, 5);
  EXPECT_EQ(bar->GetMax(), columns - 1);
  EXPECT_EQ(bar->GetPageSize(), 2);
  EXPECT_TRUE(bar->GetVisible());
  // 3 * rows is the first item of the fourth column, index 3. The view scrolls just far enough to
  // show it last, so position 2 shows columns 2 and 3, which is items 6 to 11 when rows is 3.
  l->SetItemIndex(3 * rows);
  EXPECT_EQ(bar->GetPosition(), 2) << "the item's column is the last one shown";
  EXPECT_EQ(l->FirstVisible(), 2 * rows);
  EXPECT_EQ(l->LastVisible(), 4 * rows - 1);
  l->SetItemIndex(0);
  EXPECT_EQ(bar->GetPosition(), 0);
  TRect c;
  l->GetContentRect(c);
  // The point is one item width and one 16-pixel row into the content, plus 5 pixels each way,
  // which is column 1, row 1, so index rows + 1.
  l->HotTest(c.Left + l->GetItemWidth() + 5, c.Top + 16 + 5);
  EXPECT_EQ(l->HotItem(), rows + 1) << "second row of the second column";
}

// The middle item's text wraps, so its row grows by whole text lines; like variable heights,
// wrapped rows leave the bar without a page size.
TEST_F(TeListBox, WrappedRowsAreAsHighAsTheirText) {
  auto* l = MakeList(0, 5);
  for (const char* s : {"short", "a long text that wraps over several lines of the row", "short"})
    l->GetItems()->Add(s);
  l->SetWordWrap(true);
  const int32_t line = l->GetItemHeight(0);
  EXPECT_GT(line, 0);
  EXPECT_GE(l->GetItemHeight(1), 2 * line);
  EXPECT_EQ(l->GetItemHeight(1) % line, 0);
  EXPECT_EQ(l->ScrollBar()->GetPageSize(), 0);
}

// Automatic drag mode: a plain press and move starts a drag, but with multiselect a Ctrl press is
// left to change the selection.
TEST_F(TeListBox, AutomaticDraggingStartsOnAPressUnlessCtrlOrShiftBuildsASelection) {
  auto* l = MakeList(6, 6);
  l->SetDragMode(dmAutomatic);
  // Pressed on Row, moved past the drag threshold: whether a drag runs; then released.
  auto dragsFrom = [&](int row) {
    clock_.Advance(1000);  // no double click
    TPoint p = Row(l, row);
    ui_test::Press(p);
    ui_test::MoveTo({p.X + 10, p.Y});
    const bool dragging = l->Dragging();
    ui_test::Release({p.X + 10, p.Y});
    l->EndDrag(false);
    return dragging;
  };
  EXPECT_TRUE(dragsFrom(1));
  EXPECT_EQ(l->GetItemIndex(), 1) << "the press still selects";
  // Ctrl is held down across the whole call, so both the press and the move happen with Ctrl down.
  l->SetMultiSelect(true);
  InputKey(VK_CONTROL, true);
  EXPECT_FALSE(dragsFrom(3));
  InputKey(VK_CONTROL, false);
  ui_test::Pump();
  const std::vector<int> before = Selected(l);
  ASSERT_EQ(before, (std::vector<int>{3}));
  // Pressing an item that is already selected starts a drag and leaves the selection as it was.
  EXPECT_TRUE(dragsFrom(3)) << "a press on a selected item drags the selection";
  EXPECT_EQ(Selected(l), before);
}

// Asking for 100 pixels of content gives 96, the largest whole number of 16-pixel rows (6) that
// fit; aligned to the client, the list takes the form's full client height instead.
TEST_F(TeListBox, TheHeightSnapsToWholeRowsUnlessAlignedToTheClient) {
  auto* l = MakeList(3);
  TRect c;
  l->GetContentRect(c);
  const int32_t borders = l->Height() - c.Height();
  l->SetBounds(10, 10, 130, 100 + borders);
  l->GetContentRect(c);
  EXPECT_EQ(c.Height(), 96);
  l->SetAlign(alClient);
  l->GetContentRect(c);
  EXPECT_EQ(l->Height(), form_->GetClientHeight());
}

// Each case sets the lines per notch, resets the position to 0 and sends one wheel message. The
// delta sits in the high word of WPARAM, so a negative delta scrolls down. A setting of 0 still
// moves one line, and 200 stops at 15, which is 20 items less a 5-row page. -1 moves one page of
// 5. Half a notch at 3 lines moves 1, and scrolling up from 0 stays at 0.
TEST_F(TeListBox, TheWheelScrollsUnderEveryWheelSetting) {
  struct Case {
    int lines;
    int delta;
    int position;
  } cases[] = {{3, -120, 3},  {1, -120, 1}, {0, -120, 1}, {200, -120, 15},
               {-1, -120, 5}, {3, -60, 1},  {3, 120, 0}};
  auto* l = MakeList(20, 5);
  for (const Case& c : cases) {
    SetSystemParameter(SPI_GETWHEELSCROLLLINES, c.lines);
    l->ScrollBar()->SetPosition(0);
    l->Perform(CM_MOUSEWHEEL, WPARAM(uint32_t(c.delta) << 16), 0);
    EXPECT_EQ(l->ScrollBar()->GetPosition(), c.position) << "lines " << c.lines << " delta " << c.delta;
  }
}

// ---- item styles, drawn on a bitmap --------------------------------------------------------------

class TeListBoxItems : public TeListBox {
 protected:
  // Paints one item into a white 100 by 18 bitmap through the list's own DrawItem, with no window
  // involved, so the tests can read the pixels it sets.
  void Draw(TTeCustomListBox* l, int index) {
    bitmap_.SetSize(100, 18);
    bitmap_.Fill(0xFFFFFFFF);
    te_test::BitmapCanvas c(bitmap_);
    l->DrawItem(&c.Canvas, index, {0, 0, 100, 18});
  }
  // Hides the fixture's At and returns the bitmap pixel as 0xRRGGBB, so TColor 0x0000FF, which is
  // red in the platform's BGR order, reads back as 0xFF0000.
  uint32_t At(int x, int y) { return te_test::Rgb(bitmap_.GetPixel(x, y)); }
  TTeBitmap bitmap_;
};

// The line runs from x 5 to 96 inside the 0 to 100 row: moved right by 2, then 3 cut from each
// side. It sits at y 8, which is 18 / 2 - 1, one pixel thick.
TEST_F(TeListBoxItems, ADashDrawsALineInTheFontColour) {
  auto* l = MakeList(0);
  l->GetItems()->Add("-");
  l->GetFont()->SetColor(TColor(0x0000FF));
  Draw(l, 0);
  // T is the row moved right by 2, less 3 each side; H div 2 - 1 down.
  for (int x : {5, 50, 96}) EXPECT_EQ(At(x, 8), 0xFF0000u) << x;
  for (int x : {4, 97}) EXPECT_EQ(At(x, 8), 0xFFFFFFu) << x;
  for (int y : {7, 9}) EXPECT_EQ(At(50, y), 0xFFFFFFu) << y;
}

// In the colour-name style, the rows are 18 pixels high and the items are colour names, so "clRed"
// can be looked up.
TEST_F(TeListBoxItems, ColourNamesShowTheNameWithoutItsPrefixAndASwatch) {
  auto* l = MakeList(0);
  l->SetListStyle(lbColorNames);
  EXPECT_EQ(l->GetItemHeightProp(), 18);
  const int red = l->GetItems()->IndexOf("clRed");
  ASSERT_GE(red, 0);
  Draw(l, red);
  // The swatch sits on the left, with red at (12, 9) and its black outline reaching (2, 2).
  EXPECT_EQ(At(12, 9), 0xFF0000u) << "the swatch is red";
  EXPECT_EQ(At(2, 2), 0u) << "outlined in black";
  // The text matches "Red" drawn where the name goes.
  TTeBitmap expected;
  expected.SetSize(100, 18);
  expected.Fill(0xFFFFFFFF);
  {
    te_test::BitmapCanvas c(expected);
    c.Canvas.SetFont(l->GetFont());
    TRect t{26, 0, 100, 18};
    DrawWideText(&c.Canvas, u"Red", t, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  }
  for (int y = 0; y < 18; ++y)
    EXPECT_EQ(te_test::RgbRow(bitmap_, y, 26, 100), te_test::RgbRow(expected, y, 26, 100)) << "row " << y;
}

// The bottom-right pixel of the glyph resource is magenta, which serves as its transparent key,
// and the loaded glyph must not be empty.
TEST_F(TeListBoxItems, FontListsMarkTrueTypeFacesWithTheGlyph) {
  TBitmap resource;
  resource.LoadFromResourceName(nullptr, "TE_LIST_TRUETYPE");
  EXPECT_EQ(resource.GetCanvas()->GetPixel(resource.GetWidth() - 1, resource.GetHeight() - 1),
            TColor(0xFF00FF))
      << "magenta key";
  ASSERT_FALSE(ListTrueTypeGlyph()->Empty());
  auto* l = MakeList(0);
  l->SetListStyle(lbFonts);
  EXPECT_GT(l->GetItems()->Count(), 0) << "the screen's font families";
  l->GetItems()->Clear();
  // The real font families are replaced by two known rows. "Plain" carries no object and
  // "Scalable" carries an object value of 4, and only the second should get the mark.
  l->GetItems()->AddObject("Plain", nullptr);
  l->GetItems()->AddObject("Scalable", reinterpret_cast<TObject*>(uintptr_t(4)));
  // Counts the non-white pixels in columns 2 to 19, where the mark is drawn.
  auto markPixels = [&] {
    int n = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 2; x < 20; ++x) n += At(x, y) != 0xFFFFFFu;
    return n;
  };
  Draw(l, l->GetItems()->IndexOf("Plain"));
  EXPECT_EQ(markPixels(), 0);
  Draw(l, l->GetItems()->IndexOf("Scalable"));
  EXPECT_GT(markPixels(), 10);
  // Across the glyph area, only white and the two greys may appear, so no magenta key pixel is
  // ever drawn.
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 24; ++x)
      EXPECT_TRUE(At(x, y) == 0xFFFFFFu || At(x, y) == 0x404040u || At(x, y) == 0x808080u)
          << "the key colour is left out at " << x << "," << y;
}

}  // namespace lists
}  // namespace
