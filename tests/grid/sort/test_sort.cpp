// Sorting: every comparison style, automatic style detection, placement of blanks, the cascade
// over the following columns, indexed sorts with direction bits, the current row, fixed column 0,
// header clicks, the scratch rows and the sort errors.
#include <stdexcept>

#include "grid/AdvUtil.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "tests/grid/sort/SortFixture.h"

namespace grid_sort_test {
namespace {

class Sort : public SortFixture {
 protected:
  // Default format settings are put back after each test, so changes made to FormatSettings do not
  // carry over into later tests.
  void TearDown() override {
    FormatSettings = DefaultFormatSettings();
    SortFixture::TearDown();
  }
  // Column 0 sorted ascending with the given style (ssAutomatic: detected).
  Texts Sorted(const Texts& in, TSortStyle style, const AnsiString& prefix = "",
               const AnsiString& suffix = "") {
    // A single column with a header row; the format handler forces the style, prefix and suffix
    // for every cell that is compared.
    auto* g = Grid(1, {in});
    g->OnGetFormat =
        TGridFormatEvent::Lambda([=](TObject*, int32_t, TSortStyle& s, AnsiString& p, AnsiString& x) {
          s = style;
          p = prefix;
          x = suffix;
        });
    // The compare handler orders cells by length; only the ssCustom case reaches it.
    g->OnCustomCompare = TCustomCompareEvent::Lambda([](TObject*, AnsiString a, AnsiString b, int32_t& res) {
      res = a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    });
    g->SortByColumn();
    // The column is copied out before the form is freed, because freeing the form also frees the
    // grid; clearing form_ afterwards lets the next call build a fresh grid.
    Texts out = Column(g, 0);
    form_->Free();
    form_ = nullptr;
    return out;
  }
};

TEST_F(Sort, EachStyleOrdersByItsOwnReading) {
  // In byte order "B" (0x42) comes before "a" (0x61). Long texts are compared past their first 16
  // bytes, so "voltage setpoint 10" precedes "voltage setpoint 2" byte by byte. Two-digit years
  // fall on either side of 2000 (99 is 1999, 05 is 2005). Case-blind equal values keep their input
  // order (b before B). ssRaw with no raw handler leaves the order unchanged.
  struct Case {
    const char* name;
    TSortStyle style;
    Texts in, out;
    const char* prefix = "";
    const char* suffix = "";
  } cases[] = {
      {"numbers detected", ssAutomatic, {"10", "2", "33", "1"}, {"1", "2", "10", "33"}},
      {"text detected: byte order", ssAutomatic, {"b", "abc/1", "B", "a"}, {"B", "a", "abc/1", "b"}},
      {"long texts alike in their first 16 bytes",
       ssAutomatic,
       {"voltage setpoint 2", "voltage setpoint 10", "voltage setpoint", "voltage setpoin", "voltage setpoint 1"},
       {"voltage setpoin", "voltage setpoint", "voltage setpoint 1", "voltage setpoint 10", "voltage setpoint 2"}},
      {"dates detected", ssAutomatic, {"3/1/03", "1/2/03", "12/25/02"}, {"12/25/02", "1/2/03", "3/1/03"}},
      {"case blind, ties keep their order", ssAlphaNoCase, {"b", "C", "B", "a"}, {"a", "b", "B", "C"}},
      {"numbers with prefix and suffix",
       ssNumeric,
       {"$10 kg", "$9 kg", "$100 kg"},
       {"$9 kg", "$10 kg", "$100 kg"},
       "$",
       " kg"},
      {"financial drops thousands", ssFinancial, {"1,200", "300", "12,000"}, {"300", "1,200", "12,000"}},
      {"EU short dates",
       ssShortDateEU,
       {"01.01.05", "31.12.99", "15.06.2000"},
       {"31.12.99", "15.06.2000", "01.01.05"}},
      {"US short dates",
       ssShortDateUS,
       {"12-31-05", "01-01-05", "6-1-99"},
       {"6-1-99", "01-01-05", "12-31-05"}},
      {"custom callback", ssCustom, {"ccc", "a", "bb"}, {"a", "bb", "ccc"}},
      {"markup by its text", ssHTML, {"<B>b</B>", "a", "<I>c</I>"}, {"a", "<B>b</B>", "<I>c</I>"}},
      {"locale, case blind", ssAnsiAlphaNoCase, {"b", "A", "c"}, {"A", "b", "c"}},
      {"wide text, case blind", ssUnicode, {"b", "A", "c"}, {"A", "b", "c"}},
      {"raw without a handler keeps the order", ssRaw, {"b", "a", "c"}, {"b", "a", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.in, c.style, c.prefix, c.suffix), c.out) << c.name;
}

// A sort reads each cell once and moves the rows at the end; a display-text hook makes it compare
// and exchange the grid's rows one by one as it always did.  Both must leave the same grid, also
// where the comparison is not consistent (the style comes from the first cell of each pair).
TEST_F(Sort, SortingByKeysLeavesWhatExchangingRowsLeaves) {
  // The pool mixes blanks, numbers, text, dates, prefixed values and long texts, so detection can
  // pick a different style for each pair that is compared.
  const char* const pool[] = {"", "10", "2", "2.5", "-3", "abc", "ABC", "b", "1/2/03", "12/25/02",
                              "x/y", "$5", "5 kg", "a", "2", "voltage setpoint", "voltage setpoint 1",
                              "voltage setpoint 10"};
  struct Config {
    const char* name;
    TSortDirection direction;
    bool ignoreBlanks, full, autoFormat, indexed, handlerSecond;
  } configs[] = {
      {"ascending", sdAscending, false, true, true, false, false},
      {"descending with blanks last", sdDescending, true, true, true, false, false},
      {"one column, no detection", sdAscending, false, false, false, false, false},
      {"indexed with a descending bit", sdAscending, true, true, true, true, false},
      // The second column is compared by a handler: the sort by keys gives up at the first tie,
      // rows already reordered, and starts again over the grid's rows.
      {"a handler for the second column", sdDescending, false, true, true, false, true},
  };
  for (const Config& cfg : configs) {
    // The seed is reset for each configuration, and the columns are built once and passed to both
    // runs, so both sorts start from identical data.
    uint32_t seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::vector<Texts> columns(3);
    for (Texts& column : columns)
      for (int i = 0; i < 120; ++i) column.push_back(pool[next() % std::size(pool)]);
    auto sorted = [&](bool byRows) {
      auto* g = Grid(3, columns);
      // Rows 1, 8, 15 and so on get distinct heights, which must travel with their rows in both
      // modes.
      for (int32_t r = 1; r < g->GetRowCount(); r += 7) g->SetRowHeights(r, 10 + r % 5);
      // An empty display-text hook is enough to switch the sort to comparing and exchanging the
      // grid's rows one by one.
      if (byRows) g->OnGetDisplText = TGetDisplTextEvent::Lambda([](TObject*, int32_t, int32_t, AnsiString&) {});
      if (cfg.handlerSecond) {
        g->OnGetFormat = TGridFormatEvent::Lambda([](TObject*, int32_t Col, TSortStyle& Style, AnsiString&,
                                                     AnsiString&) {
          if (Col == 1) Style = ssCustom;
        });
        g->OnCustomCompare = TCustomCompareEvent::Lambda(
            [](TObject*, AnsiString A, AnsiString B, int32_t& Res) { Res = A.compare(B); });
      }
      TSortSettings* ss = g->GetSortSettings();
      ss->Direction = cfg.direction, ss->IgnoreBlanks = cfg.ignoreBlanks, ss->BlankPos = blLast;
      ss->Full = cfg.full, ss->AutoFormat = cfg.autoFormat;
      // MoveRowOnSort makes the current row follow its data, so the final row index from row 33 is
      // compared as well.
      g->GetNavigation()->MoveRowOnSort = true;
      g->SetRow(33);
      if (cfg.indexed) {
        // Column 2 ascending, then column 0 with the descending bit.
        g->GetSortIndexes()->AddIndex(2, true);
        g->GetSortIndexes()->AddIndex(0, false);
        g->SortByIndex();
      } else {
        g->SortByColumn();
      }
      std::vector<Texts> out;
      for (int32_t c = 0; c < 3; ++c) out.push_back(Column(g, c));
      Texts heights;
      for (int32_t r = 0; r < g->GetRowCount(); ++r) heights.push_back(std::to_string(g->GetRowHeights(r)));
      out.push_back(heights);
      // The swap count and the current row are compared too, so the two modes must also agree on
      // these.
      out.push_back({std::to_string(g->SwapCount()), std::to_string(g->GetRow())});
      form_->Free();
      form_ = nullptr;
      return out;
    };
    const std::vector<Texts> byKeys = sorted(false), byRows = sorted(true);
    EXPECT_EQ(byKeys, byRows) << cfg.name;
    // This only checks that the sort actually reordered something, so the equality above is not
    // trivially true.
    EXPECT_NE(byKeys[0], columns[0]) << cfg.name << ": the rows moved";
  }
}

TEST_F(Sort, CheckBoxesImagesAndRawCompareReadTheCellsNotTheirTexts) {
  auto* g = Grid(2, {{"", "", ""}, {"x", "y", "z"}});
  // Column 0 is entirely check boxes, unchecked in rows 1 and 3 and checked in row 2, so the sort
  // style is detected from the boxes rather than from the empty texts.
  g->CreateCellGraphic(0, 1)->CellType = ctCheckBox;
  TCellGraphic* checked = g->CreateCellGraphic(0, 2);
  checked->CellType = ctCheckBox;
  checked->CellBoolean = true;
  g->CreateCellGraphic(0, 3)->CellType = ctCheckBox;
  g->GetSortSettings()->Direction = sdDescending;
  g->SortByColumn();  // detected from the check box cells
  // Descending puts the checked row (y) first; the two unchecked rows tie and fall through to
  // column 1, also descending, which gives z before x.
  EXPECT_EQ(Column(g, 1), (Texts{"y", "z", "x"})) << "checked first; equal boxes by column 1, descending too";

  // The raw handler compares whatever it likes: here column 1, backwards.
  g->OnGetFormat =
      TGridFormatEvent::Lambda([](TObject*, int32_t, TSortStyle& s, AnsiString&, AnsiString&) { s = ssRaw; });
  std::vector<int32_t> cols;
  g->OnRawCompare =
      TRawCompareEvent::Lambda([&](TObject*, int32_t col, int32_t r1, int32_t r2, int32_t& res) {
        cols.push_back(col);
        // The handler is asked about column 0 but reads column 1 and reverses it; a result of
        // magnitude 10 still counts by its sign.
        res = -10 * g->GetCells(1, r1).compare(g->GetCells(1, r2));
      });
  g->GetSortSettings()->Direction = sdAscending;
  g->GetSortSettings()->Full = false;
  g->SortByColumn();
  EXPECT_EQ(Column(g, 1), (Texts{"z", "y", "x"}));
  EXPECT_EQ(cols.front(), 0);
}

TEST_F(Sort, BlanksGoWhereBlankPosSaysInBothDirections) {
  struct Case {
    bool ignore;
    TSortBlankPosition pos;
    TSortDirection dir;
    TSortStyle style;
    Texts out;
  } cases[] = {
      {true, blLast, sdAscending, ssNumeric, {"-3", "5", "10", "", ""}},
      {true, blLast, sdDescending, ssNumeric, {"10", "5", "-3", "", ""}},
      {true, blFirst, sdAscending, ssNumeric, {"", "", "-3", "5", "10"}},
      {true, blFirst, sdDescending, ssNumeric, {"", "", "10", "5", "-3"}},
      // Without IgnoreBlanks an empty cell is the number 0 ...
      {false, blLast, sdAscending, ssNumeric, {"-3", "", "", "5", "10"}},
      // ... and the empty text, first in text order.
      {false, blLast, sdAscending, ssAlphabetic, {"", "", "-3", "10", "5"}},
  };
  // Grid rows: "5", "", "-3", "10", "". With IgnoreBlanks the blanks are placed by BlankPos
  // whatever the direction; without it they take part as values.
  for (const Case& c : cases) {
    auto* g = Grid(1, {{"5", "", "-3", "10", ""}});
    TSortSettings* ss = g->GetSortSettings();
    ss->IgnoreBlanks = c.ignore;
    ss->BlankPos = c.pos;
    ss->Direction = c.dir;
    const TSortStyle style = c.style;
    g->OnGetFormat = TGridFormatEvent::Lambda(
        [=](TObject*, int32_t, TSortStyle& s, AnsiString&, AnsiString&) { s = style; });
    g->SortByColumn();
    EXPECT_EQ(Column(g, 0), c.out) << c.ignore << c.pos << c.dir << c.style;
    form_->Free();
    form_ = nullptr;
  }
}

TEST_F(Sort, EqualValuesFallThroughToTheFollowingColumnsAndTiesKeepTheirOrder) {
  const std::vector<Texts> rows = {{"b", "2", "y", "1"},
                                   {"a", "2", "x", "2"},
                                   {"b", "1", "z", "3"},
                                   {"a", "2", "x", "4"},
                                   {"b", "2", "x", "5"}};
  std::vector<Texts> cols(4);
  // The rows above are transposed into columns because Grid takes one list per column.
  for (const Texts& r : rows)
    for (size_t c = 0; c < 4; ++c) cols[c].push_back(r[c]);
  auto* g = Grid(4, cols);
  // A full sort falls through columns 1 and 2 on ties; the two a2x rows differ only in column 3,
  // so "2" comes before "4".
  g->SortByColumn();
  EXPECT_EQ(Column(g, 3), (Texts{"2", "4", "3", "5", "1"}))
      << "a2x before a2x (by column 3), then b1z, b2x, b2y";

  auto* h = Grid(4, cols);
  // With Full off only column 0 is compared: the a rows (2, 4) and then the b rows (1, 3, 5) stay
  // in their former order.
  h->GetSortSettings()->Full = false;
  h->SortByColumn();
  EXPECT_EQ(Column(h, 3), (Texts{"2", "4", "1", "3", "5"})) << "ties in column 0 keep their former order";
  h->GetSortSettings()->Direction = sdDescending;
  h->SortByColumn();
  EXPECT_EQ(Column(h, 0), (Texts{"b", "b", "b", "a", "a"}));
}

TEST_F(Sort, IndexedSortFollowsTheEntriesAndTheirDirectionBits) {
  std::vector<Texts> cols = {
      {"r1", "r2", "r3", "r4", "r5"}, {"1", "3", "2", "1", "5"}, {"b", "a", "b", "a", "b"}};
  auto* g = Grid(3, cols);
  TSortIndexList* idx = g->GetSortIndexes();
  // The inner try checks the message and rethrows, so EXPECT_THROW still sees the exception type.
  EXPECT_THROW(
      {
        try {
          g->SortByIndex();
        } catch (const EAdvGridError& e) {
          EXPECT_STREQ(e.what(), "No indexes specified for indexed sort");
          throw;
        }
      },
      EAdvGridError);
  // A header row plus the five texts; the failed sort left both the size and the order untouched.
  EXPECT_EQ(g->GetRowCount(), 6);
  EXPECT_EQ(Column(g, 0), cols[0]);

  idx->AddIndex(2, true);
  idx->AddIndex(1, false);
  // false sets the descending bit: -2147483648 + 1 gives -2147483647 for column 1, while ascending
  // column 2 is written plainly as "2".
  EXPECT_EQ(idx->GetStrValue(), "2,-2147483647");
  g->SortByIndex();
  // Column 2 groups a (r2, r4) before b (r1, r3, r5); column 1 descending orders each group: 3, 1
  // gives r2, r4, and 5, 2, 1 gives r5, r3, r1.
  EXPECT_EQ(Column(g, 0), (Texts{"r2", "r4", "r5", "r3", "r1"}))
      << "column 2 ascending, ties by column 1 descending";

  g->GetSortSettings()->Full = false;
  // Toggling flips column 2 to descending. FindIndex returns the entry's position, 1 for column 1,
  // and -1 for a column that is not listed.
  idx->ToggleIndex(2);
  EXPECT_EQ(idx->FindIndex(1), 1);
  EXPECT_EQ(idx->FindIndex(0), -1);
  g->SortByIndex();
  // With Full off only the first entry is used: the b rows keep their previous order r5, r3, r1,
  // and then a follows with r2, r4.
  EXPECT_EQ(Column(g, 0), (Texts{"r5", "r3", "r1", "r2", "r4"}))
      << "b before a; ties keep the order they had";
}

TEST_F(Sort, CurrentRowStaysOrFollowsItsDataAndFixedColumnZeroStays) {
  auto* g = Grid(2, {{"1", "2", "3", "4"}, {"d", "c", "b", "a"}});
  g->SetRow(1);  // holds "d"
  g->GetSortSettings()->Column = 1;
  g->SortByColumn();
  // MoveRowOnSort is off here, so the index stays at 1 while the data under it changes from "d" to
  // "a".
  EXPECT_EQ(g->GetRow(), 1);
  EXPECT_EQ(g->GetCells(1, 1), "a");

  g->GetNavigation()->MoveRowOnSort = true;
  g->SetRow(2);  // "b"
  g->GetSortSettings()->Direction = sdDescending;
  g->SortByColumn();
  EXPECT_EQ(g->GetCells(1, g->GetRow()), "b");
  // Following its data, "b" moves from row 2 to row 3 in the descending order d, c, b, a.
  EXPECT_EQ(g->GetRow(), 3);

  // Row numbers in a fixed column stay in place while the rows sort.
  auto* h = Grid(2, {{"1", "2", "3"}, {"z", "x", "y"}});
  h->SetFixedCols(1);
  // With a fixed column and NormalCellsOnly only column 1 moves; the numbers in column 0 stay
  // where they are.
  h->GetSortSettings()->NormalCellsOnly = true;
  h->GetSortSettings()->Column = 1;
  h->SortByColumn();
  EXPECT_EQ(Column(h, 0), (Texts{"1", "2", "3"}));
  EXPECT_EQ(Column(h, 1), (Texts{"x", "y", "z"}));
}

TEST_F(Sort, ScratchRowsGoAwayAndNothingIsFreedTwiceWhenAHandlerRaises) {
  auto* g = Grid(2, {{"c", "a", "b"}, {"", "", ""}});
  // Each row's cell in column 1 gets its own brush colour (1 to 3), so the checks at the end can
  // tell which row's properties ended up where.
  for (int32_t r = 1; r <= 3; ++r) g->CellProperties(1, r)->SetBrushColor(TColor(r));
  // The column's format is asked once per sort, before anything moved; a comparing handler fails
  // in the middle of the sort, once rows have moved and the pivot's scratch row shares their
  // properties.
  int32_t calls = 0;
  g->OnGetFormat = TGridFormatEvent::Lambda([&](TObject*, int32_t, TSortStyle&, AnsiString&, AnsiString&) {
    throw std::runtime_error("format handler failed");
  });
  // The format handler throws before any row has moved, so the data is unchanged.
  EXPECT_THROW(g->SortByColumn(), std::runtime_error);
  EXPECT_EQ(Column(g, 0), (Texts{"c", "a", "b"})) << "nothing moved";
  g->OnGetFormat = TGridFormatEvent::Lambda(
      [&](TObject*, int32_t, TSortStyle& Style, AnsiString&, AnsiString&) { Style = ssCustom; });
  g->OnCustomCompare = TCustomCompareEvent::Lambda([&](TObject*, AnsiString A, AnsiString B, int32_t& Res) {
    // The fifth comparison throws partway through the sort, after rows have moved.
    if (++calls == 5) throw std::runtime_error("compare handler failed");
    Res = A.compare(B);
  });
  EXPECT_THROW(g->SortByColumn(), std::runtime_error);
  // After the failure the scratch rows are gone (4 rows remain), the update count is back to 0,
  // and rows 4 to 6 hold no cell objects.
  EXPECT_EQ(g->GetRowCount(), 4);
  EXPECT_EQ(g->UpdateCount(), 0);
  for (int32_t r = 4; r < 7; ++r) EXPECT_EQ(g->GetCellObject(1, r), nullptr);

  g->OnGetFormat = nullptr;
  g->OnCustomCompare = nullptr;
  g->SortByColumn();
  EXPECT_EQ(g->GetRowCount(), 4);
  EXPECT_EQ(Column(g, 0), (Texts{"a", "b", "c"}));
  // "a" came from row 2 and "c" from row 1, so rows 1 and 3 now carry brush colours 2 and 1.
  EXPECT_EQ(g->CellProperties(1, 1)->GetBrushColor(), TColor(2)) << "properties travel with their rows";
  EXPECT_EQ(g->CellProperties(1, 3)->GetBrushColor(), TColor(1));
}

TEST_F(Sort, FooterRowsStayBelowTheSortAndSingleColumnSwapsOneColumn) {
  auto* g = Grid(2, {{"b", "c", "a", "total"}, {"1", "2", "3", "x"}});
  g->SetFixedFooters(1);
  g->GetSortSettings()->SingleColumn = true;
  g->SortByColumn();
  // The footer row "total" stays last, and with SingleColumn only column 0 is reordered while
  // column 1 stays as it was.
  EXPECT_EQ(Column(g, 0), (Texts{"a", "b", "c", "total"}));
  EXPECT_EQ(Column(g, 1), (Texts{"1", "2", "3", "x"}));
}

TEST_F(Sort, NodeGroupsSortBelowEachNode) {
  auto* g = Grid(2, {{"", "", "", "", ""}, {"N1", "b", "a", "N2", "d"}});
  g->GetSortSettings()->Column = 1;
  for (int32_t r : {1, 4}) g->CreateCellGraphic(0, r)->CellType = ctNode;
  // Growing the row count to 8 adds rows 6 and 7 to the group under N2, so that group is d, e, c
  // and sorts to c, d, e, while the group under N1 sorts b, a to a, b.
  g->SetRowCount(8);
  g->SetCells(1, 6, "e");
  g->SetCells(1, 7, "c");
  g->SortNodeGroups();
  EXPECT_EQ(Column(g, 1), (Texts{"N1", "a", "b", "N2", "c", "d", "e"}));
}

TEST_F(Sort, HeaderClicksToggleTheDirectionAndEditTheIndexList) {
  auto* g = Grid(2, {{"b", "a", "c"}, {"1", "3", "2"}});
  TSortSettings* ss = g->GetSortSettings();
  std::vector<int32_t> clicked;
  g->OnClickSort = TClickSortEvent::Lambda([&](TObject*, int32_t col) { clicked.push_back(col); });

  g->HeaderClickSort(0, 0, 0, {});
  // With Show off a header click neither sorts nor fires OnClickSort.
  EXPECT_TRUE(clicked.empty()) << "Show is off";
  ss->Show = true;
  g->HeaderClickSort(0, 0, 0, {});
  EXPECT_EQ(Column(g, 0), (Texts{"c", "b", "a"})) << "a click on the sort column turns its direction";
  g->HeaderClickSort(0, 0, 0, {});
  EXPECT_EQ(Column(g, 0), (Texts{"a", "b", "c"}));
  g->HeaderClickSort(0, 0, 1, {});
  // The third argument is 1 here, which the test treats as a press in another row; this click does
  // not sort and adds nothing to clicked.
  EXPECT_EQ(clicked, (std::vector<int32_t>{0, 0})) << "pressed in another row";

  bool allow = false;
  // OnCanSort can refuse a sort; while it is refused the sort column stays 0.
  g->OnCanSort = TCanSortEvent::Lambda([&](TObject*, int32_t, bool& doSort) { doSort = allow; });
  g->HeaderClickSort(1, 0, 0, {});
  EXPECT_EQ(ss->Column, 0);
  allow = true;
  g->HeaderClickSort(1, 0, 0, {});
  EXPECT_EQ(ss->Column, 1);
  // A click on a new column sorts it ascending.
  EXPECT_EQ(ss->Direction, sdAscending);
  EXPECT_EQ(Column(g, 1), (Texts{"1", "2", "3"}));

  ss->IndexShow = true;
  g->HeaderClickSort(0, 0, 0, {});
  // The plain click starts the list with column 0; the first Shift-click adds column 1 and the
  // second flips its direction bit.
  g->HeaderClickSort(1, 0, 0, TShiftState{ssShift});
  g->HeaderClickSort(1, 0, 0, TShiftState{ssShift});
  EXPECT_EQ(g->GetSortIndexes()->GetStrValue(), "0,-2147483647");
  g->HeaderClickSort(0, 0, 0, {});
  EXPECT_EQ(g->GetSortIndexes()->GetStrValue(), "0") << "a plain click starts the list again";
  g->HeaderClickSort(0, 0, 0, {});
  // Another plain click on the same column flips its direction: the high bit with column 0 is
  // -2147483648, and the rows come out c, b, a.
  EXPECT_EQ(g->GetSortIndexes()->GetStrValue(), "-2147483648");
  EXPECT_EQ(Column(g, 0), (Texts{"c", "b", "a"}));
}

TEST_F(Sort, HeaderClickSortMergesTheListedColumnsAgain) {
  auto* g = Grid(2, {{"x", "y", "x", "y"}, {"3", "1", "4", "2"}});
  // Column 0 is listed for merging; before the sort no neighbouring cells are equal, so nothing is
  // merged.
  g->GetMergedColumns()->Add(0);
  EXPECT_EQ(g->CellSpan(0, 1), (TPoint{0, 0})) << "no equal neighbours yet";
  TSortSettings* ss = g->GetSortSettings();
  ss->Show = true;
  ss->AutoColumnMerge = true;
  ss->Column = 1;
  // The click sorts by column 0 even though Column was set to 1; the equal neighbours x, x and y,
  // y then merge into spans of one extra row.
  g->HeaderClickSort(0, 0, 0, {});
  EXPECT_EQ(Column(g, 1), (Texts{"3", "4", "1", "2"})) << "sorted by column 0, ties in their former order";
  EXPECT_EQ(g->CellSpan(0, 1), (TPoint{0, 1}));
  EXPECT_EQ(g->CellSpan(0, 3), (TPoint{0, 1}));
  g->HeaderClickSort(1, 0, 0, {});
  EXPECT_EQ(Column(g, 1), (Texts{"1", "2", "3", "4"}));
  // The old merges were split before the rows moved, so the new runs merge cleanly.
  EXPECT_EQ(Column(g, 0), (Texts{"y", "y", "x", "x"}));
  EXPECT_EQ(g->CellSpan(0, 3), (TPoint{0, 1}));
  // Row 3, the top of the merged x run, keeps its own raw text.
  EXPECT_EQ(g->GetRawCells(0, 3), "x");
}

TEST_F(Sort, SortRowAboveTheFixedRowsIsRefused) {
  auto* g = Grid(1, {{"a"}});
  TSortSettings* ss = g->GetSortSettings();
  ss->SetRow(1);
  // The row may equal the number of fixed rows (1 here); 2 is refused with a message and leaves
  // the value at 1.
  EXPECT_EQ(ss->GetRow(), 1) << "equal to FixedRows is accepted";
  try {
    ss->SetRow(2);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Sort row should be smaller than number of fixed rows");
  }
  EXPECT_EQ(ss->GetRow(), 1);
}

TEST(SortDates, ShortDateParserTakesTwoDigitYearsIntoACentury) {
  struct Case {
    const char* text;
    bool eu;
    TDateTime date;
  } cases[] = {
      {"31.12.99", true, EncodeDate(1999, 12, 31)},
      {"12-31-05", false, EncodeDate(2005, 12, 31)},
      {"1/2/25", true, EncodeDate(2025, 2, 1)},
      {"1/2/26", true, EncodeDate(1926, 2, 1)},
      {"1/2/1999", true, EncodeDate(1999, 2, 1)},
      {"31.12", true, 0},
      {"a.1.99", true, 0},
      {"13/13/99", false, 0},
  };
  // Dots, dashes and slashes all separate the parts, with EU putting the day first and US the
  // month first. Two-digit years up to 25 go to the 2000s and 26 or later to the 1900s. A missing
  // year, a non-digit part or month 13 gives 0.
  for (const Case& c : cases) EXPECT_EQ(c.eu ? ParseDateEU(c.text) : ParseDateUS(c.text), c.date) << c.text;
}

TEST(SortLists, IntListReportsPutsAddsAndDeletesButNotInserts) {
  TIntList list(3, 4);
  std::vector<std::string> seen;
  list.OnChange = TIntListChangeEvent::Lambda(
      [&](TObject*, int32_t c, int32_t r) { seen.push_back(std::to_string(c) + "," + std::to_string(r)); });
  // The constructor's two values, 3 and 4, come back as the event's arguments. Add, SetItem and
  // Delete each fire once, and Insert not at all, which makes three events.
  list.Add(5);
  list.Insert(0, -7);
  list.SetItem(1, 9);
  list.Delete(0);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "3,4");
  // Spaces after commas are accepted on reading and left out on writing; a non-number part raises
  // EConvertError.
  list.SetStrValue("1, 2,30");
  EXPECT_EQ(list.GetStrValue(), "1,2,30");
  EXPECT_THROW(list.SetStrValue("1,x"), EConvertError);
}

}  // namespace
}  // namespace grid_sort_test
