// The tab and page control: selection with OnChanging, tabs and pages kept in step, index maps,
// removing pages, the side/MultiLine rule, loading a stored definition; the rows, rectangles and
// single-line scrolling; paint order, classic pixels, hit testing, the scroll timer, keys,
// accelerators and Ctrl+Tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/runtime/FormText.h"
#include "platform/ui/Forms.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_tabs.h"

namespace {
namespace tabs {

using ui_test::UiTest;

// Tabs of given widths and height, recording what is painted.
class TFixedTabs : public TTeCustomTabControl {
 public:
  explicit TFixedTabs(TComponent* AOwner) : TTeCustomTabControl(AOwner) {}
  // Widths[i] is tab i's width; CalcTabWidth returns 0 for any index outside the vector.
  std::vector<int32_t> Widths;
  int32_t RowHeight = 20;
  // Only paints made while Record is true are listed, so a test can let setup paints pass and then
  // record a single repaint.
  bool Record = false;
  std::vector<std::string> Painted;
  int32_t CalcTabWidth(int32_t Index) override {
    return Index >= 0 && Index < int32_t(Widths.size()) ? Widths[size_t(Index)] : 0;
  }
  int32_t CalcTabHeight() override { return RowHeight; }
  // Each override notes the tab index or "body" before calling the base, so Painted shows the
  // order in which the base paint calls these overrides.
  void PaintTab(int32_t Index) override {
    if (Record) Painted.push_back(std::to_string(Index));
    TTeCustomTabControl::PaintTab(Index);
  }
  void PaintBody() override {
    if (Record) Painted.push_back("body");
    TTeCustomTabControl::PaintBody();
  }
};

// GetTabRect fills a rectangle in the control's client coordinates; this helper returns it by
// value for comparisons.
TRect TabRect(TTeCustomTabControl* t, int32_t i) {
  TRect r;
  t->GetTabRect(i, r);
  return r;
}

// Each test gets a 500 by 400 form, made and shown in SetUp, to place its controls on.
class TeTabs : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(500, 400);
    ShowForm(form_);
  }
  // A page control with sheets captioned as given.
  TTeCustomTabControl* Pages(std::initializer_list<const char*> captions, TRect bounds = {10, 10, 241, 489}) {
    // Bounds are left, top, right and bottom, so the default is 231 by 479; UsePages is set before
    // any sheet is attached.
    auto* t = ui_test::Make<TTeCustomTabControl>(form_, form_, "P", bounds);
    t->SetUsePages(true);
    for (const char* c : captions) {
      // Sheets are owned by the form, not by the control; SetTabControl attaches each one in turn,
      // which adds its tab.
      auto* s = new TTeCustomTabSheet(form_);
      s->SetCaption(c);
      s->SetTabControl(t);
    }
    ui_test::Pump();
    return t;
  }
  TFixedTabs* Fixed(std::vector<int32_t> widths, TRect bounds, bool multiLine, const char* name = "T") {
    auto* t = ui_test::Make<TFixedTabs>(form_, form_, name, bounds);
    t->Widths = widths;
    t->SetMultiLine(multiLine);
    // In one update: the strip is redrawn once, not after each tab.
    t->GetTabs()->Updating([&] {
      for (size_t i = 0; i < widths.size(); ++i) t->GetTabs()->Add("T" + std::to_string(i));
    });
    // Tab 0 is selected explicitly after the adds, and the pump then lets layout and painting run
    // before the test looks.
    t->SetTabIndex(0);
    ui_test::Pump();
    return t;
  }
  std::vector<std::string> Captions(TTeCustomTabControl* t) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < t->GetTabs()->Count(); ++i) out.push_back(t->GetTabs()->Get(i));
    return out;
  }
  // Advances the test clock in 10 ms steps with a pump after each, so timers fire at the step
  // where they fall due; a value of ms that is not a multiple of 10 is rounded up.
  void Wait(int ms) {
    for (int i = 0; i < ms; i += 10) {
      clock_.Advance(10);
      ui_test::Pump();
    }
  }
  TForm* form_ = nullptr;
};

// ============================================================================ model

TEST_F(TeTabs, OnChangingSeesTheNewIndexAndARefusalRestoresTheOld) {
  auto* t = ui_test::Make<TTeCustomTabControl>(form_, form_, "T", {10, 10, 300, 200});
  for (const char* c : {"A", "B", "C"}) t->GetTabs()->Add(c);
  EXPECT_EQ(t->GetTabIndex(), 0) << "a first tab selects itself";
  bool allow = true;
  std::vector<int32_t> seen;
  int changes = 0;
  // The handler records the index the control reports while it asks, so seen shows whether the new
  // index is already in place.
  t->OnChanging = TTabChangingEvent::Lambda([&](TObject*, bool& a) {
    seen.push_back(t->GetTabIndex());
    a = allow;
  });
  t->OnChange = TNotifyEvent::Lambda([&](TObject*) { ++changes; });
  // Traced in order: setting 2 asks once and changes; setting 1 with a refusal asks with 1 and
  // leaves 2; setting 2 again, -1, or 3 with three tabs neither asks nor counts a change.
  struct Case {
    int32_t set;
    bool allow;
    int32_t index, changes;
    std::vector<int32_t> seen;
  } cases[] = {
      {2, true, 2, 1, {2}},   {1, false, 2, 1, {2, 1}}, {2, true, 2, 1, {2, 1}},
      {-1, true, 2, 1, {2, 1}}, {3, true, 2, 1, {2, 1}},
  };
  for (const Case& c : cases) {
    allow = c.allow;
    t->SetTabIndex(c.set);
    EXPECT_EQ(t->GetTabIndex(), c.index) << "set " << c.set;
    EXPECT_EQ(changes, c.changes) << "set " << c.set;
    EXPECT_EQ(seen, c.seen) << "set " << c.set;
  }
}

TEST_F(TeTabs, TabsFollowThePagesWhateverIsDoneToTheTabList) {
  TTeCustomTabControl* t = Pages({"QuickSet", "Program", "GO/NG"});
  EXPECT_EQ(Captions(t), (std::vector<std::string>{"QuickSet", "Program", "GO/NG"}));
  t->SetTabIndex(1);
  ASSERT_EQ(t->GetActivePage(), t->GetPage(1));

  // A new caption makes a sheet owned by the control's owner, shown as the active page.
  t->GetTabs()->Add("Extra");
  ASSERT_EQ(t->GetPageCount(), 4);
  TTeCustomTabSheet* extra = t->GetPage(3);
  EXPECT_EQ(extra->GetCaption(), "Extra");
  EXPECT_EQ(extra->Owner(), form_);
  EXPECT_EQ(t->GetActivePage(), extra);
  EXPECT_EQ(t->GetTabIndex(), 3);
  EXPECT_TRUE(extra->GetVisible());
  EXPECT_FALSE(t->GetPage(1)->GetVisible());

  // Deleting a page's tab is undone; renaming a sheet renames its tab.
  t->GetTabs()->Delete(0);
  EXPECT_EQ(Captions(t), (std::vector<std::string>{"QuickSet", "Program", "GO/NG", "Extra"}));
  t->GetPage(2)->SetCaption("Limits");
  EXPECT_EQ(Captions(t), (std::vector<std::string>{"QuickSet", "Program", "Limits", "Extra"}));
  // A new page index exchanges two sheets.
  t->GetPage(0)->SetPageIndex(2);
  // Page 0 moved to index 2 swaps the first and third sheets; a move would instead have given
  // Program, Limits, QuickSet.
  EXPECT_EQ(Captions(t), (std::vector<std::string>{"Limits", "Program", "QuickSet", "Extra"}));
  // Puts QuickSet back first, so the list is QuickSet, Program, Limits, Extra again before page 1
  // is hidden.
  t->GetPage(2)->SetPageIndex(0);

  // A hidden page loses its tab, and the maps skip it.
  t->GetPage(1)->SetPageVisible(false);
  EXPECT_EQ(Captions(t), (std::vector<std::string>{"QuickSet", "Limits", "Extra"}));
  // With Program hidden, tabs 0, 1 and 2 map to pages 0, 2 and 3; tab 3, past the end, and tab -1
  // both give -1.
  struct Map {
    int32_t tab, page;
  } tabToPage[] = {{0, 0}, {1, 2}, {2, 3}, {3, -1}, {-1, -1}};
  for (const Map& m : tabToPage) EXPECT_EQ(t->TabToPageIndex(m.tab), m.page) << "tab " << m.tab;
  // Each pair is tab then page: hidden page 1 maps to tab 0, the same tab as page 0, while page 4
  // and page -1 lie outside the four pages and give -1.
  Map pageToTab[] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {-1, 4}, {-1, -1}};
  for (const Map& m : pageToTab) EXPECT_EQ(t->PageToTabIndex(m.page), m.tab) << "page " << m.page;
  EXPECT_EQ(t->GetPage(4), nullptr);
  EXPECT_EQ(t->GetPage(-1), nullptr);
}

TEST_F(TeTabs, FreeingTheActiveSheetSelectsTheFirstAndTheLastLeavesNone) {
  TTeCustomTabControl* t = Pages({"A", "B", "C"});
  t->SetTabIndex(2);
  delete t->GetPage(2);
  // The selection goes to index 0, not to the neighbouring tab 1.
  EXPECT_EQ(t->GetTabIndex(), 0);
  EXPECT_EQ(t->GetActivePage(), t->GetPage(0));
  EXPECT_TRUE(t->GetPage(0)->GetVisible());
  EXPECT_EQ(Captions(t), (std::vector<std::string>{"A", "B"}));
  delete t->GetPage(1);
  delete t->GetPage(0);
  EXPECT_EQ(t->GetTabIndex(), -1);
  EXPECT_EQ(t->GetActivePage(), nullptr);
  EXPECT_EQ(t->GetTabs()->Count(), 0);
}

TEST_F(TeTabs, TabsBesideTheBodyNeedMultiLine) {
  auto* t = ui_test::Make<TTeCustomTabControl>(form_, form_, "T", {10, 10, 300, 200});
  t->SetTabPosition(tpLeft);
  // Moving the tabs to a side turns MultiLine on without being asked.
  EXPECT_TRUE(t->GetMultiLine());
  try {
    t->SetMultiLine(false);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "MultiLine must be True when TabPosition is tpLeft or tpRight");
  }
  EXPECT_TRUE(t->GetMultiLine());
  t->SetScrollOpposite(true);
  t->SetTabPosition(tpTop);
  // Once the tabs are back on top, MultiLine can be turned off without an exception.
  t->SetMultiLine(false);
  EXPECT_FALSE(t->GetMultiLine());
}

TEST_F(TeTabs, AStoredPageControlShowsTheStoredTabAfterLoading) {
  // TabIndex = 1 is stored before UsePages and before any sheet, yet the checks expect page 1 to
  // be active, so the selection holds once loading is done. S2's PageIndex = 2 line still leaves
  // S2 second.
  const char* text =
      "object Dlg: TForm\n"
      "  object PC: TTeCustomTabControl\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 231\n"
      "    Height = 479\n"
      "    Tabs.Strings = (\n"
      "      'QuickSet'\n"
      "      'Program'\n"
      "      'GO/NG')\n"
      "    TabIndex = 1\n"
      "    UsePages = True\n"
      "    object S1: TTeCustomTabSheet\n"
      "      Caption = 'QuickSet'\n"
      "    end\n"
      "    object S2: TTeCustomTabSheet\n"
      "      Caption = 'Program'\n"
      "      PageIndex = 2\n"
      "    end\n"
      "    object S3: TTeCustomTabSheet\n"
      "      Caption = 'GO/NG'\n"
      "    end\n"
      "  end\n"
      "end\n";
  TForm* f = TCustomForm::CreateNew<TForm>(Application);
  ReadComponentText(text, f);
  auto* t = dynamic_cast<TTeCustomTabControl*>(f->FindComponent("PC"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetPageCount(), 3);
  EXPECT_EQ(t->GetPage(1)->GetName(), "S2") << "pages keep the stored order";
  EXPECT_EQ(Captions(t), (std::vector<std::string>{"QuickSet", "Program", "GO/NG"}));
  EXPECT_EQ(t->GetTabIndex(), 1);
  EXPECT_EQ(t->GetActivePage(), t->GetPage(1));
  EXPECT_EQ(t->GetActivePageIndex(), 1);

  // Written and read again: the same pages, tabs and selection.
  t->SetTabIndex(2);
  // The written text is attached to the later failure messages to show what was stored.
  const AnsiString written = WriteComponentText(f);
  f->Free();
  TForm* g = TCustomForm::CreateNew<TForm>(Application);
  ReadComponentText(written, g);
  auto* u = dynamic_cast<TTeCustomTabControl*>(g->FindComponent("PC"));
  ASSERT_NE(u, nullptr) << written;
  ASSERT_EQ(u->GetPageCount(), 3) << written;
  EXPECT_EQ(Captions(u), (std::vector<std::string>{"QuickSet", "Program", "GO/NG"}));
  EXPECT_EQ(u->GetTabIndex(), 2) << written;
  EXPECT_EQ(u->GetActivePage(), u->GetPage(2)) << written;
  EXPECT_TRUE(u->GetPage(2)->GetVisible());
  EXPECT_FALSE(u->GetPage(1)->GetVisible());
  g->Free();
}

// ============================================================================ layout

TEST_F(TeTabs, TheProgramsPageControlGivesItsSheets225Pixels) {
  TTeCustomTabControl* t = Pages({"QuickSet", "Program", "GO/NG"});
  // A bold font changes the text height, so the expected tab height is measured again on a scratch
  // canvas with the same font.
  t->GetFont()->SetStyle({fsBold});
  t->SetMultiLine(true);
  t->SetRaggedRight(true);
  t->SetTabIndex(0);
  TBitmap scratch;
  scratch.GetCanvas()->SetFont(t->GetFont());
  // The tab height is the height of "Pq" plus 4.
  int32_t h = scratch.GetCanvas()->TextHeight("Pq") + 4;
  EXPECT_EQ(t->CalcTabHeight(), h);
  t->LayoutRows();
  EXPECT_EQ(t->GetRowCount(), 1);
  TRect client;
  t->AdjustClientRect(client);
  // The client starts below one row of h plus a 2-pixel strip margin and a 3-pixel body border;
  // the other sides lose 3 each, so with width 231 the right edge is 228 and the sheet is 225
  // wide. For h 17 the top would be 22.
  EXPECT_EQ(client, (TRect{3, h + 2 + 3, 228, 479 - 3}));
  ui_test::Pump();
  // Checked after the pump, by which point the sheet has been fitted to the client rectangle.
  EXPECT_EQ(t->GetActivePage()->GetBoundsRect(), client);
  EXPECT_EQ(t->GetActivePage()->Width(), 225);
  // A short caption is still two rows' height and margin wide.
  t->GetTabs()->Add("A");
  // For h 17 this minimum would be 38.
  EXPECT_EQ(t->CalcTabWidth(3), 2 * (h + 2));
  // A fixed TabWidth overrides both the caption width and that minimum, for every tab.
  t->SetTabWidth(70);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(t->CalcTabWidth(i), 70);
}

TEST_F(TeTabs, RowsBreakBeforeATabThatDoesNotFitAndJustifiedRowsFillTheWidth) {
  // Extra is the leftover length of a row shared out per tab, and Rest is the part that does not
  // divide. Traced: 33 and 34 make 67, and adding 40 would pass 100, so the row ends at tab 1 with
  // 33 left, 16 to each tab and 1 more to the last. A lone 120 tab overflows with Extra -20.
  struct Case {
    std::vector<int32_t> widths;
    std::vector<TTeCustomTabControl::TRowInfo> rows;  // available length 100
    const char* what;
  } cases[] = {
      {{40, 40, 40, 40}, {{1, 10, 0}, {3, 10, 0}}, "two even rows"},
      {{50, 50}, {{0, 50, 0}, {1, 50, 0}}, "an exact fit starts a new row"},
      {{33, 34, 40}, {{1, 16, 1}, {2, 60, 0}}, "the remainder goes to the last tab"},
      {{120, 30}, {{0, -20, 0}, {1, 70, 0}}, "a tab wider than the row"},
  };
  for (const Case& c : cases) {
    // Bounds from 10 to 114 make the control 104 wide; less 2 on each side, that leaves the 100
    // the cases are reckoned against.
    TFixedTabs* t = Fixed(c.widths, {10, 10, 114, 300}, true);
    t->LayoutRows();
    ASSERT_EQ(t->Rows().size(), c.rows.size()) << c.what;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(t->Rows()[r].LastTab, c.rows[r].LastTab) << c.what << " row " << r;
      EXPECT_EQ(t->Rows()[r].Extra, c.rows[r].Extra) << c.what << " row " << r;
      EXPECT_EQ(t->Rows()[r].Rest, c.rows[r].Rest) << c.what << " row " << r;
    }
    // Rows with negative Extra are not justified, so the sum and right-edge checks run only when
    // the first row fits; the justified widths then add up to 100, and the last tab ends at 2 plus
    // 100.
    if (c.rows[0].Extra >= 0) {
      int32_t sum = 0;
      for (int32_t i = 0; i <= c.rows[0].LastTab; ++i) sum += t->GetJustifiedTabWidth(i);
      EXPECT_EQ(sum, 100) << c.what;
      EXPECT_EQ(TabRect(t, c.rows[0].LastTab).Right, 102) << c.what;
    }
    t->SetRaggedRight(true);
    EXPECT_EQ(t->GetJustifiedTabWidth(0), c.widths[0]) << c.what;
    delete t;
  }
}

TEST_F(TeTabs, RowsMoveAroundTheBodyWithTheSelectedTab) {
  // Four rows of two tabs; tab 4 is in row 2.
  TFixedTabs* t = Fixed({50, 50, 50, 50, 50, 50, 50, 50}, {10, 10, 124, 300}, true);
  t->SetTabIndex(4);
  ASSERT_EQ(t->GetRowCount(), 4);
  // An offset counts rows away from the body, with 1 next to it. Without ScrollOpposite all rows
  // are above, starting with the selected row 2 next to the body, then rows 3, 0 and 1. With it,
  // rows 2 and 3 stay above and rows 0 and 1 go below, row 1 nearer the body.
  struct Case {
    bool opposite;
    std::vector<int32_t> offsets;  // per row, in rows
    std::vector<bool> oppositeRow;
    TRect body;
  } cases[] = {
      {false, {3, 4, 1, 2}, {false, false, false, false}, {0, 82, 114, 290}},
      {true, {2, 1, 1, 2}, {true, true, false, false}, {0, 42, 114, 250}},
  };
  for (const Case& c : cases) {
    t->SetScrollOpposite(c.opposite);
    for (int32_t r = 0; r < 4; ++r) {
      EXPECT_EQ(t->GetRowOffset(r), c.offsets[size_t(r)] * 20) << "row " << r << " opposite " << c.opposite;
      // IsOppositeRow takes a tab index; 2 * r is the first tab of row r.
      EXPECT_EQ(t->IsOppositeRow(2 * r), c.oppositeRow[size_t(r)]) << "row " << r;
    }
    TRect body;
    t->GetBodyRect(body);
    // The body begins under the rows above it: 4 rows of 20 plus 2 gives 82, and 2 rows gives 42.
    // With two rows below, it ends 40 short of 290.
    EXPECT_EQ(body, c.body) << "opposite " << c.opposite;
  }
  // With the rows split, row 1 lies just below the body and row 0 below it.
  EXPECT_EQ(TabRect(t, 2), (TRect{2, 248, 57, 270})) << "row 1 below";
  EXPECT_EQ(TabRect(t, 0).Bottom, 290) << "row 0 farthest below";
  EXPECT_EQ(TabRect(t, 4), (TRect{2, 22, 57, 44})) << "row 2 next to the body above";
}

TEST_F(TeTabs, EachSidePlacesItsTabsAlongItsEdge) {
  TFixedTabs* t = Fixed({50, 60}, {10, 10, 310, 210}, true);
  t->SetRaggedRight(true);
  t->SetTabIndex(1);
  // The control is 300 by 200. Traced for tpTop: tab 1 starts after the 2 margin and tab 0's 50,
  // spans 52 to 112, and reaches 2 beyond the 20-pixel row; the client loses 2 plus 20 plus 3 on
  // the tab side and 3 elsewhere. The other sides mirror or transpose these numbers.
  struct Case {
    TTabPosition side;
    TRect tab1, client;
  } cases[] = {
      {tpTop, {52, 2, 112, 24}, {3, 25, 297, 197}},
      {tpBottom, {52, 176, 112, 198}, {3, 3, 297, 175}},
      {tpLeft, {2, 52, 24, 112}, {25, 3, 297, 197}},
      {tpRight, {276, 52, 298, 112}, {3, 3, 275, 197}},
  };
  for (const Case& c : cases) {
    t->SetTabPosition(c.side);
    EXPECT_EQ(TabRect(t, 1), c.tab1) << int(c.side);
    TRect client;
    t->AdjustClientRect(client);
    EXPECT_EQ(client, c.client) << int(c.side);
  }
}

TEST_F(TeTabs, OneRowScrollsUntilTheLastTabIsInView) {
  // Ten 50-pixel tabs in one 200-wide row, with scroll buttons at its right end.
  TFixedTabs* t = Fixed(std::vector<int32_t>(10, 50), {10, 10, 210, 160}, false);
  EXPECT_TRUE(t->ScrollButtonsVisible());
  EXPECT_EQ(t->GetLastVisibleTab(false), 3) << "three whole tabs and the one cut by the end";
  EXPECT_EQ(t->GetLastVisibleTab(true), 2) << "tab 3 reaches under the buttons";
  // A large step is clamped, to the first tab that still fills the row going right and to 0 going
  // left.
  t->ScrollTabs(100);
  EXPECT_EQ(t->FirstTab(), 7) << "no empty space after the last tab";
  EXPECT_EQ(t->GetLastVisibleTab(true), 9);
  t->ScrollTabs(-100);
  EXPECT_EQ(t->FirstTab(), 0);
  t->SetTabIndex(9);
  EXPECT_EQ(t->FirstTab(), 7) << "selecting scrolls the tab into view";
  // Tab 1 lies before the first visible tab, 7, so selecting it makes it the first tab.
  t->SetTabIndex(1);
  EXPECT_EQ(t->FirstTab(), 1);
  // Scrolled far, then fewer tabs: the row comes back to the tabs there are.
  t->ScrollTabs(100);
  t->GetTabs()->Updating([&] {
    while (t->GetTabs()->Count() > 3) t->GetTabs()->Delete(t->GetTabs()->Count() - 1);
  });
  EXPECT_EQ(t->FirstTab(), 1);
  EXPECT_EQ(t->GetLastVisibleTab(false), 2);

  // A tab wider than the strip: bringing it into view ends, with the tab first.
  TFixedTabs* wide = Fixed({50, 50, 500}, {10, 200, 210, 260}, false, "W");
  wide->SetTabIndex(2);
  EXPECT_EQ(wide->FirstTab(), 2);
  wide->SetTabIndex(0);
  EXPECT_EQ(wide->FirstTab(), 0);
}

TEST_F(TeTabs, AnyNumberOfRows) {
  // Two 60-pixel tabs exceed the 96 available, so every tab takes a row of its own; the area is
  // 150 rows of 20 plus 2.
  TFixedTabs* t = Fixed(std::vector<int32_t>(150, 60), {10, 10, 110, 310}, true);
  t->SetTabIndex(149);
  ASSERT_EQ(t->GetRowCount(), 150);
  EXPECT_EQ(t->RowOfTab(149), 149);
  EXPECT_EQ(t->GetTabAreaSize(), 150 * 20 + 2);
  // The pump paints the control with all 150 rows.
  ui_test::Pump();
}

// ============================================================================ painting and input

TEST_F(TeTabs, FartherTabsArePaintedFirstAndTheSelectedOneLast) {
  // A width of 134 gives rows 130 long, so the four-tab cases have rows 0-1 and 2-3. Traced:
  // selecting tab 0 puts row 0 next to the body, so row 1's tabs 2 and 3 are painted first, then
  // row 0, then the body, then tab 0 again. In a single-line row the selected tab is skipped
  // before the body and painted only after it.
  struct Case {
    std::vector<int32_t> widths;
    int32_t width;
    bool multiLine, opposite;
    int32_t selected;
    std::vector<std::string> order;
  } cases[] = {
      {{60, 60, 60}, 290, false, false, 1, {"0", "2", "body", "1"}},
      {{60, 60, 60}, 290, true, false, 1, {"0", "1", "2", "body", "1"}},
      // Two rows of two tabs in a row 130 long.
      {{60, 60, 60, 60}, 134, true, false, 3, {"0", "1", "2", "3", "body", "3"}},
      {{60, 60, 60, 60}, 134, true, false, 0, {"2", "3", "0", "1", "body", "0"}},
      {{60, 60, 60, 60}, 134, true, true, 3, {"2", "3", "0", "1", "body", "3"}},
  };
  for (const Case& c : cases) {
    TFixedTabs* t = Fixed(c.widths, {10, 10, 10 + c.width, 150}, c.multiLine);
    t->SetScrollOpposite(c.opposite);
    t->SetTabIndex(c.selected);
    ui_test::Pump();
    // Recording starts only after the pump, so only this repaint's calls are listed.
    t->Record = true;
    t->Repaint();
    EXPECT_EQ(t->Painted, c.order) << "multi-line " << c.multiLine << " opposite " << c.opposite << " tab "
                                   << c.selected;
    delete t;
  }
}

TEST_F(TeTabs, WhereRowsOverlapTheRowNearerTheBodyTakesTheClick) {
  // 134 wide leaves 130: tabs 0 and 1 sit in row 0 and tabs 2 and 3 in row 1, and selecting tab 3
  // puts row 1 next to the body.
  TFixedTabs* t = Fixed({60, 60, 60, 60}, {10, 10, 144, 150}, true);
  t->SetTabIndex(3);
  // Row 1 lies next to the body (y 22 to 44), row 0 above it reaching down to the body too.
  struct Case {
    int32_t x, y, tab;
  } cases[] = {{30, 10, 0}, {30, 30, 2}, {100, 30, 3}, {100, 10, 1}};
  // (30, 30) is within reach of both rows; tab 2, in the row nearer the body, is returned.
  for (const Case& c : cases) EXPECT_EQ(t->TabAtPos(c.x, c.y), c.tab) << c.x << "," << c.y;
}

TEST_F(TeTabs, ClassicSelectedTabCoversTheBodysEdge) {
  TFixedTabs* t = Fixed({60, 60, 60}, {10, 10, 300, 150}, false);
  t->SetColor(clWhite);
  t->SetTabIndex(1);
  // Only the colour bytes are compared: both the expected pixel and the screen pixel are masked
  // with 0x00FFFFFF to drop the top byte.
  auto rgb = [](TColor c) { return ColorToPixel(c, 255) & 0x00FFFFFF; };
  FlushPaint();
  auto screen = [&](int32_t x, int32_t y) {
    TPoint p = t->ClientToScreen({x, y});
    // Reads one pixel of the composed screen at the client point's screen position.
    return ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF;
  };
  // The selected tab spans (60, 0)-(124, 24); the body starts at y 22.
  struct Case {
    int32_t x, y;
    TColor color;
    const char* what;
  } cases[] = {
      {63, 0, clBtnHighlight, "top edge"},
      {121, 0, clBtnHighlight, "top edge into the right corner"},
      {60, 0, clWhite, "rounded top-left corner"},
      {61, 1, clBtnHighlight, "top-left corner line"},
      {60, 10, clBtnHighlight, "left edge"},
      {123, 10, cl3DDkShadow, "outer right edge"},
      {122, 10, clBtnShadow, "inner right edge"},
      {123, 2, cl3DDkShadow, "top-right corner"},
      {66, 21, clBtnFace, "face"},
      {90, 22, clBtnFace, "over the body's edge"},
      {200, 22, clBtnHighlight, "the body's edge beside the tabs"},
      {4, 2, clBtnHighlight, "an unselected tab's corner two pixels lower"},
      {200, 5, clWhite, "the control's colour beside the tabs"},
  };
  // Tabs start at 2 and are 60 wide, so tab 1 would run from 62 to 122; selected, it reaches 2
  // further on each side and up to the top, while its top-left pixel (60, 0) keeps the control's
  // white.
  for (const Case& c : cases) EXPECT_EQ(screen(c.x, c.y), rgb(c.color)) << c.what;
}

TEST_F(TeTabs, ATabsImageSitsThreePixelsInsideItsCornerAndWidensTheTab) {
  TTeCustomTabControl* t = Pages({"One long caption", "Another caption"}, {10, 10, 410, 210});
  // A 16 by 16 list holding one all-red image; with white as the mask colour and no white in the
  // picture, the whole image is drawn.
  auto* images = new TImageList(form_);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap pic;
  pic.SetWidth(16);
  pic.SetHeight(16);
  pic.GetCanvas()->GetBrush()->SetColor(clRed);
  pic.GetCanvas()->FillRect({0, 0, 16, 16});
  images->AddMasked(&pic, clWhite);
  // Measured before the image list is set, so the later check sees exactly the 16 pixels the image
  // adds.
  int32_t plain = t->CalcTabWidth(1);
  t->SetImages(images);
  t->GetPage(1)->SetImageIndex(0);
  EXPECT_EQ(t->CalcTabWidth(1), plain + 16);
  FlushPaint();
  auto red = [&](int32_t x, int32_t y) {
    TPoint p = t->ClientToScreen({x, y});
    return (ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF) == (ColorToPixel(clRed, 255) & 0x00FFFFFF);
  };
  TRect r = TabRect(t, 1);
  // The image covers offsets 3 to 18 on each axis, its 16 pixels starting 3 inside the tab's
  // corner; offsets 2 and 19 lie outside it.
  EXPECT_TRUE(red(r.Left + 3, r.Top + 3));
  EXPECT_TRUE(red(r.Left + 18, r.Top + 18));
  EXPECT_FALSE(red(r.Left + 2, r.Top + 3));
  EXPECT_FALSE(red(r.Left + 19, r.Top + 3));
}

TEST_F(TeTabs, ClicksSelectTabsButNotInTheScrollStrip) {
  TFixedTabs* t = Fixed(std::vector<int32_t>(10, 50), {10, 10, 210, 160}, false);
  // Tabs run from 2 to 52, 52 to 102 and so on. Selected tab 0 reaches down to y 23, over the
  // body's edge, while unselected tab 1 does not. At the top, x 170 belongs to the strip above the
  // buttons although tab 3 spans it.
  struct Case {
    int32_t x, y, tab;
    const char* what;
  } cases[] = {
      {30, 10, 0, "first tab"},
      {80, 10, 1, "second tab"},
      {30, 23, 0, "the selected tab reaches over the body's edge"},
      {80, 23, -1, "the others stop a margin short of it"},
      {170, 2, -1, "the strip above the buttons, over tab 3"},
      {160, 10, 3, "tab 3 left of the strip"},
      {80, 60, -1, "the body"},
  };
  for (const Case& c : cases) {
    // Tab 0 is selected again before each point, so every case is measured with tab 0 selected.
    t->SetTabIndex(0);
    EXPECT_EQ(t->TabAtPos(c.x, c.y), c.tab) << c.what;
  }
  Wait(1000);
  // x 130 lies in tab 2, which runs from 102 to 152.
  ui_test::Press(At(t, 130, 10));
  ui_test::Release(At(t, 130, 10));
  EXPECT_EQ(t->GetTabIndex(), 2);
  EXPECT_TRUE(t->Focused()) << "a click on a tab takes the focus";
}

TEST_F(TeTabs, HoldingTheRightButtonScrollsAtOnceAfter300msThenEvery100ms) {
  TFixedTabs* t = Fixed(std::vector<int32_t>(10, 50), {10, 10, 210, 160}, false);
  TRect right;
  t->GetScrollRightRect(right);
  // The right scroll button is 16 pixels square, ending at the right edge of the 200-wide strip
  // less 10.
  ASSERT_EQ(right, (TRect{184, 4, 200, 20}));
  ui_test::Press(At(t, 190, 10));
  std::vector<std::pair<int, int32_t>> steps{{0, t->FirstTab()}};
  // Records only the moments the first tab changes, over 1.2 s of holding.
  for (int ms = 10; ms <= 1200; ms += 10) {
    clock_.Advance(10);
    ui_test::Pump();
    if (t->FirstTab() != steps.back().second) steps.push_back({ms, t->FirstTab()});
  }
  ui_test::Release(At(t, 190, 10));
  // The press scrolls to 1 at once, then again at 300 ms and every 100 ms after that; scrolling
  // stops at 7, the largest first tab, although the button is held until 1200.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int32_t>>{{0, 1}, {300, 2}, {400, 3}, {500, 4}, {600, 5}, {700, 6}, {800, 7}}));
  EXPECT_FALSE(t->ScrollTimer()->GetEnabled());
}

TEST_F(TeTabs, KeysStopAtTheEndsAndAcceleratorsAndCtrlTabSelect) {
  TTeCustomTabControl* t = Pages({"&QuickSet", "&Program", "&GO/NG"}, {10, 10, 300, 200});
  // A second tab control sits on the same form; the keys still act on t, which has the focus.
  auto* other = ui_test::Make<TTeCustomTabControl>(form_, form_, "O", {320, 10, 150, 100});
  other->GetTabs()->Add("X");
  t->SetTabIndex(0);
  t->SetFocus();
  ui_test::Pump();
  ui_test::Key(VK_LEFT);
  EXPECT_EQ(t->GetTabIndex(), 0);
  ui_test::Key(VK_RIGHT);
  ui_test::Key(VK_RIGHT);
  ui_test::Key(VK_RIGHT);
  EXPECT_EQ(t->GetTabIndex(), 2);
  EXPECT_EQ(t->GetActivePage(), t->GetPage(2));
  // Alt+P selects the tab whose caption marks P with &.
  ui_test::KeyWith(VK_MENU, 'P');
  EXPECT_EQ(t->GetTabIndex(), 1);
  ui_test::KeyWith(VK_CONTROL, VK_TAB);
  EXPECT_EQ(t->GetTabIndex(), 2);
  ui_test::KeyWith(VK_CONTROL, VK_TAB);
  EXPECT_EQ(t->GetTabIndex(), 0) << "Ctrl+Tab wraps";
  // Shift is held across Ctrl+Tab, which then steps backwards from 0 and wraps to 2.
  InputKey(VK_SHIFT, true);
  ui_test::KeyWith(VK_CONTROL, VK_TAB);
  InputKey(VK_SHIFT, false);
  EXPECT_EQ(t->GetTabIndex(), 2);
  EXPECT_EQ(t->GetActivePage(), t->GetPage(2));
  EXPECT_TRUE(t->GetPage(2)->GetVisible());
  EXPECT_FALSE(t->GetPage(0)->GetVisible());
}

TEST_F(TeTabs, HotTrackDrawsTheCaptionUnderTheMouseInTheHighlightColour) {
  struct Case {
    TTePerformance performance;
    bool hotTrack;
  } cases[] = {{kspNoBuffer, true}, {kspDoubleBuffer, true}, {kspNoBuffer, false}};
  // The counter below calls a pixel highlighted when its low byte exceeds the byte at bits 16 to
  // 23 by more than 32, so clHighlight itself must pass that test for the counts to mean anything.
  ASSERT_GT(int32_t(ColorToPixel(clHighlight, 255) & 0xFF) - int32_t((ColorToPixel(clHighlight, 255) >> 16) & 0xFF), 32)
      << "the highlight colour is bluish";
  for (const Case& c : cases) {
    TFixedTabs* t = Fixed({60, 60, 60}, {10, 10, 300, 150}, false);
    t->SetPerformance(c.performance);
    t->SetHotTrack(c.hotTrack);
    auto highlighted = [&](int32_t tab) {
      FlushPaint();
      const TSurface& screen = ComposeScreen();
      TRect r = TabRect(t, tab);
      int n = 0;
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) {
          TPoint p = t->ClientToScreen({x, y});
          // Smoothed text takes the colour's hue, not its exact value.
          uint32_t c = screen.Row(p.Y)[p.X];
          n += int32_t(c & 0xFF) - int32_t((c >> 16) & 0xFF) > 32;
        }
      return n;
    };
    // x 150 lies in tab 2, which runs from 122 to 182.
    ui_test::MoveTo(At(t, 150, 10));
    EXPECT_EQ(t->HotTab(), 2);
    EXPECT_EQ(highlighted(2) > 0, c.hotTrack) << int(c.performance);
    EXPECT_EQ(highlighted(0), 0);
    ui_test::MoveTo(At(t, 30, 10));
    EXPECT_EQ(highlighted(2), 0) << int(c.performance);
    EXPECT_EQ(highlighted(0) > 0, c.hotTrack) << int(c.performance);
    // The pointer is moved off the control before the control is deleted, so the next case starts
    // with no hot tab.
    ui_test::MoveTo({1020, 760});
    delete t;
  }
}

TEST_F(TeTabs, VisualStylesAreAskedForEachPartInItsState) {
  // A local recorder, because this fixture has none of its own.
  te_test::TRecordingVisualStyles styles;
  ASSERT_TRUE(styles.Loaded);
  TFixedTabs* t = Fixed(std::vector<int32_t>(10, 50), {10, 10, 210, 160}, false);
  t->SetTabIndex(1);
  // x 120 lies in tab 2, which runs from 102 to 152.
  ui_test::MoveTo(At(t, 120, 10));
  ASSERT_EQ(t->HotTab(), 2);
  auto painted = [&] {
    te_test::TRecordingVisualStyles::Parts().clear();
    t->Repaint();
    return te_test::TRecordingVisualStyles::Parts();
  };
  using P = te_test::TStyledPart;
  // Unselected tabs come first in index order, with tab 2 in state 2 as hot, then the Tab part 9
  // request, then selected tab 1 in state 3, and last the two scroll buttons, 9 and 13, the same
  // numbers as on the horizontal scroll bar in the styled paints test.
  EXPECT_EQ(painted(), (std::vector<P>{{"Tab", 1, 1}, {"Tab", 1, 2}, {"Tab", 1, 1}, {"Tab", 9, 1}, {"Tab", 1, 3},
                                       {"ScrollBar", 1, 9}, {"ScrollBar", 1, 13}}));
  // x 176 lies on the left scroll button: no tab is hot, and the left button moves one state up,
  // to 10.
  ui_test::MoveTo(At(t, 176, 10));
  EXPECT_EQ(painted(), (std::vector<P>{{"Tab", 1, 1}, {"Tab", 1, 1}, {"Tab", 1, 1}, {"Tab", 9, 1}, {"Tab", 1, 3},
                                       {"ScrollBar", 1, 10}, {"ScrollBar", 1, 13}}))
      << "the left button hot";
  ui_test::Press(At(t, 176, 10));
  std::vector<P> pressed = painted();
  ui_test::Release(At(t, 176, 10));
  ASSERT_GE(pressed.size(), 2u);
  // Only the second-to-last entry is checked; it is the left button, which the press moves to 11.
  EXPECT_EQ(pressed[pressed.size() - 2], (P{"ScrollBar", 1, 11})) << "the left button pressed";
  ui_test::MoveTo({1020, 760});
  t->SetEnabled(false);
  std::vector<P> disabled = painted();
  ASSERT_GE(disabled.size(), 2u);
  // Disabled, tabs ask for state 4 and the buttons for three states past normal, 12 and 16.
  EXPECT_EQ(disabled.front(), (P{"Tab", 1, 4}));
  EXPECT_EQ(disabled[disabled.size() - 2], (P{"ScrollBar", 1, 12}));
  EXPECT_EQ(disabled.back(), (P{"ScrollBar", 1, 16}));
}

TEST_F(TeTabs, HotTabFollowsTheMouseAndLeavingReachesTheBase) {
  TFixedTabs* t = Fixed({60, 60, 60}, {10, 10, 300, 150}, false);
  int leaves = 0;
  // Counts leave events reaching the handler assigned here, while the control also tracks its hot
  // tab on its own.
  t->OnMouseLeave = TNotifyEvent::Lambda([&](TObject*) { ++leaves; });
  ui_test::MoveTo(At(t, 90, 10));
  EXPECT_EQ(t->HotTab(), 1);
  // Moving from a tab onto the body clears the hot tab without counting as a leave, since leaves
  // is only 1 at the end.
  ui_test::MoveTo(At(t, 90, 100));
  EXPECT_EQ(t->HotTab(), -1);
  ui_test::MoveTo(At(t, 30, 10));
  EXPECT_EQ(t->HotTab(), 0);
  ui_test::MoveTo({1020, 760});
  EXPECT_EQ(t->HotTab(), -1);
  EXPECT_EQ(leaves, 1);
  EXPECT_FALSE(t->MouseInControl());
}

}  // namespace tabs
}  // namespace
