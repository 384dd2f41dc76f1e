// The advanced grid as a component: its defaults and settings objects, stored definitions, the
// owner form's resize chain, display and data rows with hidden rows, typed cell access, headers
// and selection flags.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/FormatSettings.h"
#include "tests/grid/support/GridFixture.h"

namespace adv_grid_test {
namespace {

// An empty fixture, so the tests below are grouped under their own suite name and run with
// GridFixture's setup.
class AdvComponent : public GridFixture {};

TEST_F(AdvComponent, DefaultsOfAGridMadeInCode) {
  TForm* f = NewForm();
  auto* g = new TAdvStringGrid(f);
  EXPECT_EQ(g->GetDefaultRowHeight(), 21);
  EXPECT_EQ(g->GetFixedRowHeight(), 21);
  EXPECT_EQ(g->GetFont()->GetName(), "Tahoma");
  EXPECT_EQ(g->GetFixedFont()->GetName(), "Tahoma");
  EXPECT_EQ(g->FloatFormat, "%.2f");
  EXPECT_EQ(g->GetLook(), glSoft);
  EXPECT_EQ(g->GetGridLineWidth(), 1);
  EXPECT_EQ(g->GetGridLineColor(), clSilver);
  EXPECT_TRUE(g->GetOptions().Contains(goDrawFocusSelected));
  EXPECT_TRUE(g->GetActiveCellFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(g->GetSelectionColor(), clHighlight);
  EXPECT_TRUE(g->GetEnableHTML());
  EXPECT_EQ(g->GetNavigation()->InsertPosition, pInsertBefore);
  EXPECT_TRUE(g->GetNavigation()->EditSelectAll);
  EXPECT_EQ(g->GetColumnSize()->StretchColumn, -1);
  EXPECT_EQ(g->GetBands()->GetPrimaryColor(), clInfoBk);
  // The check texts come back through out-parameters for cell (1,1), so both are joined and
  // checked in one assertion.
  AnsiString yes, no;
  g->GetCheckTrue(1, 1, yes);
  g->GetCheckFalse(1, 1, no);
  EXPECT_EQ(yes + no, "YN");
  // Fixed column width is read from column 0 and not set at run time.
  g->SetFixedColWidth(99);
  // The expected value is the default column width, so the 99 set just before leaves no trace.
  EXPECT_EQ(g->GetFixedColWidth(), g->GetDefaultColWidth());
}

TEST_F(AdvComponent, TheOwnerFormsResizeHandlerRunsAfterTheGridsAndComesBack) {
  TForm* f = NewForm();
  std::vector<std::string> calls;
  // The form's own handler is installed before the grid exists; the grid must run it and not
  // replace it.
  f->OnResize = TNotifyEvent::Lambda([&](TObject*) { calls.push_back("form"); });
  auto* g = new TAdvStringGrid(f);
  g->SetParent(f);
  g->SetBounds(0, 0, 200, 100);
  g->SizeWithForm = true;
  ShowForm(f);
  // Drops whatever was logged while the form was being shown, so only the resize below counts.
  calls.clear();
  // The form grows by 40 by 20, and the grid follows it with SizeWithForm: 200 becomes 240 and 100
  // becomes 120.
  f->SetBounds(f->GetLeft(), f->GetTop(), f->GetWidth() + 40, f->GetHeight() + 20);
  Pump();
  EXPECT_EQ(calls, std::vector<std::string>{"form"});
  EXPECT_EQ(g->GetWidth(), 240);
  EXPECT_EQ(g->GetHeight(), 120);
  // Deleting the grid must give the form its original handler back; the direct call below shows
  // the handler is the form's own and still runs.
  delete g;
  calls.clear();
  f->OnResize(f);
  EXPECT_EQ(calls, std::vector<std::string>{"form"}) << "the form has its own handler back";
}

TEST_F(AdvComponent, AStoredDefinitionSetsThePublishedPropertiesAndSettings) {
  // Registration lets the reader create a TAdvStringGrid from the class name in the text.
  RegisterClasses({&TAdvStringGrid::ClassInfo()});
  const char* text =
      "object Grid: TAdvStringGrid\n"
      "  Width = 300\n"
      "  Height = 120\n"
      "  ColCount = 4\n"
      "  DefaultRowHeight = 23\n"
      "  DefaultDrawing = False\n"
      "  RowCount = 2\n"
      "  Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine]\n"
      "  FixedRowAlways = True\n"
      "  MouseActions.ColSelect = True\n"
      "  MouseActions.RangeSelectAndEdit = True\n"
      "  Bands.Active = True\n"
      "  Look = glClassic\n"
      "  PrintSettings.DateFormat = 'yyyy-mm-dd'\n"
      "  PrintSettings.Orientation = poLandscape\n"
      "  ColumnHeaders.Strings = (\n"
      "    'No'\n"
      "    'Set\\nV')\n"
      "end\n";
  // With no root given, the reader builds the top-level object itself; unique_ptr then owns it.
  std::unique_ptr<TComponent> root(ReadComponentText(text, nullptr));
  auto* g = dynamic_cast<TAdvStringGrid*>(root.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetColCount(), 4);
  EXPECT_EQ(g->GetRowCount(), 2);
  EXPECT_EQ(g->GetDefaultRowHeight(), 23);
  EXPECT_FALSE(g->GetDefaultDrawing());
  EXPECT_TRUE(g->FixedRowAlways);
  EXPECT_TRUE(g->GetMouseActions()->RangeSelectAndEdit);
  EXPECT_TRUE(g->GetMouseActions()->ColSelect);
  // RowSelect is not in the text, so it keeps its default.
  EXPECT_FALSE(g->GetMouseActions()->RowSelect);
  EXPECT_TRUE(g->GetBands()->GetActive());
  EXPECT_EQ(g->GetLook(), glClassic);
  EXPECT_EQ(g->GetPrintSettings()->DateFormat, "yyyy-mm-dd");
  EXPECT_EQ(g->GetPrintSettings()->Orientation, poLandscape);
  // HTMLSettings.Width is not in the text either; 100 is the value the grid starts with.
  EXPECT_EQ(g->GetHTMLSettings()->Width, 100);
  EXPECT_EQ(g->GetCells(1, 0), "Set\rV") << "backslash-n in a header is a line break";
  // Writing back should emit the properties that were changed. EnableHTML keeps its default, so
  // the writer leaves it out.
  AnsiString written = WriteComponentText(g);
  for (const char* line : {"RangeSelectAndEdit = True", "ColCount = 4", "Look = glClassic"})
    EXPECT_NE(written.find(line), AnsiString::npos) << line << "\n" << written;
  EXPECT_EQ(written.find("EnableHTML"), AnsiString::npos) << written;
}

// A window whose handlers a stored grid definition names; each handler notes what it was told.
class TGridEventsWindow : public TForm {
  PL_CLASS(TGridEventsWindow)
 public:
  explicit TGridEventsWindow(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<std::string> Log;
  // Only column 2 gets a spin editor; other columns keep whatever editor the grid passed in.
  void GridGetEditorType(TObject*, int32_t ACol, int32_t, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edSpinEdit;
  }
  // Every change is logged, but the move into row 3 is refused, so the grid must stay on the old
  // row.
  void GridRowChanging(TObject*, int32_t OldRow, int32_t NewRow, bool& Allow) {
    Log.push_back("row " + std::to_string(OldRow) + ">" + std::to_string(NewRow));
    Allow = NewRow != 3;
  }
  // Logs the value as typed, then upper-cases it in place; the grid stores the changed value.
  void GridCellValidate(TObject*, int32_t ACol, int32_t ARow, AnsiString& Value, bool&) {
    Log.push_back("validate " + Coord(ACol, ARow) + " " + Value);
    for (char& ch : Value) ch = char(std::toupper(uint8_t(ch)));
  }
  void GridCanInsertRow(TObject*, int32_t ARow, bool&) {
    Log.push_back("can insert " + std::to_string(ARow));
  }
  void GridAutoInsertRow(TObject*, int32_t ARow) { Log.push_back("inserted " + std::to_string(ARow)); }
  void GridSpinClick(TObject*, int32_t ACol, int32_t ARow, int32_t AValue, bool UpDown) {
    Log.push_back("spin " + Coord(ACol, ARow) + " " + std::to_string(AValue) + (UpDown ? "+" : "-"));
  }
  void GridCustomCellSize(TObject*, TCanvas* Canvas, int32_t ACol, int32_t ARow, TPoint& ASize,
                          bool Printing) {
    // Widens only cell (3,1), to 150. A call with no canvas, or one made for printing, is logged
    // so the test can catch it.
    if (ACol == 3 && ARow == 1) ASize.X = 150;
    if (!Canvas || Printing) Log.push_back("bad size call");
  }
  // With 9 pages, this gives pages 2 to 8.
  void GridPrintStart(TObject*, int32_t NrOfPages, int32_t& FromPage, int32_t& ToPage) {
    FromPage = 2;
    ToPage = NrOfPages - 1;
  }
  void GridFitToPage(TObject*, double& ScaleFactor, bool& Allow) {
    ScaleFactor /= 2;
    Allow = false;
  }
};

// The method names registered here are the ones the stored definition's event lines refer to.
const TClassInfo& TGridEventsWindow::ClassInfo() {
  using C = TGridEventsWindow;
  static const TClassInfo info = TClassInfo::Of<C, TForm>("TGridEventsWindow")
                                     .Method("GridGetEditorType", &C::GridGetEditorType)
                                     .Method("GridRowChanging", &C::GridRowChanging)
                                     .Method("GridCellValidate", &C::GridCellValidate)
                                     .Method("GridCanInsertRow", &C::GridCanInsertRow)
                                     .Method("GridAutoInsertRow", &C::GridAutoInsertRow)
                                     .Method("GridSpinClick", &C::GridSpinClick)
                                     .Method("GridCustomCellSize", &C::GridCustomCellSize)
                                     .Method("GridPrintStart", &C::GridPrintStart)
                                     .Method("GridFitToPage", &C::GridFitToPage);
  return info;
}

TEST_F(AdvComponent, AStoredDefinitionBindsTheGridsEventsToTheWindowsHandlers) {
  RegisterClasses({&TAdvStringGrid::ClassInfo()});
  auto* w = TCustomForm::CreateNew<TGridEventsWindow>(Application);
  w->SetBounds(50, 50, 500, 300);
  // Each pair is an event property and a handler name. The table is used both to build the
  // definition and to check what is written back.
  const char* const events[][2] = {
      {"OnGetEditorType", "GridGetEditorType"},   {"OnRowChanging", "GridRowChanging"},
      {"OnCellValidate", "GridCellValidate"},     {"OnCanInsertRow", "GridCanInsertRow"},
      {"OnAutoInsertRow", "GridAutoInsertRow"},   {"OnSpinClick", "GridSpinClick"},
      {"OnCustomCellSize", "GridCustomCellSize"}, {"OnPrintStart", "GridPrintStart"},
      {"OnFitToPage", "GridFitToPage"},
  };
  AnsiString text =
      "object W: TGridEventsWindow\n"
      "  object Grid: TAdvStringGrid\n"
      "    Left = 10\n    Top = 10\n    Width = 400\n    Height = 200\n"
      "    ColCount = 4\n    RowCount = 4\n"
      "    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing]\n"
      "    Navigation.AllowInsertRow = True\n";
  for (const auto& e : events) text += AnsiString("    ") + e[0] + " = " + e[1] + "\n";
  text += "  end\nend\n";
  // Reads into the existing window, so the grid is created as its child and its handler names
  // resolve against that window.
  ReadComponentText(text, w);
  auto* g = dynamic_cast<TAdvStringGrid*>(w->FindComponent("Grid"));
  ASSERT_NE(g, nullptr);
  const AnsiString written = WriteComponentText(w);
  for (const auto& e : events) {
    const AnsiString line = AnsiString(e[0]) + " = " + e[1];
    EXPECT_NE(written.find(line), AnsiString::npos) << line << "\n" << written;
  }
  ShowForm(w);
  g->SetFocus();
  g->SetCol(1);
  g->SetRow(1);
  Pump();
  // Clears whatever focusing and placing the cursor at (1,1) logged.
  w->Log.clear();

  // Validation and row changes reach the window's handlers; the refused row is not entered.
  Key('A');
  Key('B');
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(1, 1), "AB");
  // The first Down moves from row 1 to row 2. The second asks for 2>3, is refused, and the row
  // stays 2.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(g->GetRow(), 2);
  // Insert asks, then reports the new row.
  Key(VK_INSERT);
  EXPECT_EQ(g->GetRowCount(), 5);
  // A spin cell's page key.
  g->SetCol(2);
  g->SetCells(2, 2, "5");
  g->ShowEditor();
  Pump();
  Key(VK_PRIOR);
  Key(VK_ESCAPE);
  EXPECT_EQ(w->Log, (std::vector<std::string>{"validate (1,1) ab", "row 1>2", "row 2>3", "can insert 2",
                                              "inserted 2", "spin (2,2) 6+"}));

  // The measured size of a cell's content passes through OnCustomCellSize before auto-sizing
  // uses it.
  const size_t logged = w->Log.size();
  g->SetCells(3, 1, "x");
  g->AutoSizeColumn(3);
  // The width is the handler's 150 plus two line widths and 2+2 of padding. With a line width of 1
  // that is 156.
  EXPECT_EQ(g->GetColWidths(3), 2 * g->GetGridLineWidth() + 150 + 2 + 2);
  EXPECT_EQ(w->Log.size(), logged) << "on screen, with a canvas: " << w->Log.back();

  // The printing events have no print path to fire them but hold the bound handlers.
  int32_t from = 1, to = 9;
  g->OnPrintStart(g, 9, from, to);
  EXPECT_EQ(Coord(from, to), "(2,8)");
  double scale = 1;
  bool allow = true;
  g->OnFitToPage(g, scale, allow);
  EXPECT_EQ(scale, 0.5);
  EXPECT_FALSE(allow);
}

TEST_F(AdvComponent, HiddenRowsMapDisplayRowsToDataRowsAndComeBackWithTheirCells) {
  auto* g = NewGrid<TAdvStringGrid>(3, 10);
  for (int32_t r = 1; r < 10; ++r) g->SetCells(1, r, "r" + std::to_string(r));
  g->CellProperties(1, 3)->SetBrushColor(clRed);
  g->SetRowHeights(7, 40);
  // Hiding data rows 2 and 3 takes the row count from 10 to 8. Display row 2 is now data row 4,
  // and display row 7 is data row 9.
  g->HideRows(2, 3);
  EXPECT_EQ(g->GetRowCount(), 8);
  struct Case {
    int32_t displ, data;
  } cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {7, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(g->DisplRowToDataRow(c.displ), c.data) << c.displ;
    EXPECT_EQ(g->DataRowToDisplRow(c.data), c.displ) << c.data;
  }
  EXPECT_TRUE(g->IsHiddenRow(3));
  EXPECT_EQ(g->GetCells(1, 2), "r4");
  // Data row 7, with its height of 40, now sits at display row 5, two above its data position.
  EXPECT_EQ(g->GetRowHeights(5), 40) << "heights stay with their rows";
  g->SetRow(2);
  EXPECT_EQ(g->GetDataRow(), 4);
  EXPECT_EQ(g->GetDataCol(), g->GetCol());

  // A range whose first row is hidden is refused; one that only contains hidden rows hides the
  // shown ones around them, each at its own place.
  g->HideRows(3, 6);
  EXPECT_EQ(g->GetRowCount(), 8);
  // The range 1..5 starts on a shown row. It hides data rows 1, 4 and 5; 2 and 3 are already
  // hidden. That leaves 8 - 3 = 5 rows, and display row 1 becomes data row 6.
  g->HideRows(1, 5);
  EXPECT_EQ(g->GetRowCount(), 5);
  EXPECT_EQ(g->GetCells(1, 1), "r6");
  g->UnHideRows(7, 7);  // not hidden: nothing
  EXPECT_EQ(g->GetRowCount(), 5);

  g->UnHideRowsAll();
  EXPECT_EQ(g->GetRowCount(), 10);
  for (int32_t r = 1; r < 10; ++r) EXPECT_EQ(g->GetCells(1, r), "r" + std::to_string(r));
  ASSERT_TRUE(g->HasCellProperties(1, 3));
  EXPECT_EQ(g->CellProperties(1, 3)->GetBrushColor(), clRed) << "properties travel with the hidden row";
  EXPECT_EQ(g->NumHiddenRows(), 0);

  // Hidden 5-6, then 2: all come back at their data positions.
  g->HideRows(5, 6);
  g->HideRow(2);
  g->UnHideRowsAll();
  for (int32_t r = 1; r < 10; ++r) EXPECT_EQ(g->GetCells(1, r), "r" + std::to_string(r));

  // Rows still hidden when the grid goes take their properties with them (the sanitizer build
  // checks).
  g->CellProperties(2, 8)->FontSize = 9;
  g->HideRow(8);
}

TEST_F(AdvComponent, TypedCellAccessConvertsAndReportsBadTexts) {
  auto* g = NewGrid<TAdvStringGrid>(3, 3);
  TFormatSettings saved = FormatSettings;
  struct Case {
    const char* text;
    char dec, thou;
    long double value;
  } floats[] = {
      {"", '.', ',', 0},          {"1.5", '.', ',', 1.5},        {"(1.234,5)", ',', '.', -1234.5},
      {"-3,25", ',', '.', -3.25}, {"1,234.5", '.', ',', 1234.5}, {"$ 12.5", '.', ',', 12.5},
  };
  // Each case sets the separators before the cell is read. "(1.234,5)" with a comma decimal reads
  // as -1234.5, since the parentheses make it negative, and "$ 12.5" reads as 12.5.
  for (const Case& c : floats) {
    FormatSettings.DecimalSeparator = c.dec;
    FormatSettings.ThousandSeparator = c.thou;
    g->SetCells(1, 1, c.text);
    EXPECT_DOUBLE_EQ(double(g->GetFloats(1, 1)), double(c.value)) << c.text;
  }
  // FormatSettings is global, so it is restored before the remaining checks and before later tests
  // run.
  FormatSettings = saved;
  g->SetCells(1, 1, "abc");
  EXPECT_EQ(g->GetFloats(1, 1), 0) << "no number in it at all reads as 0";
  // "1-2" holds digits but is not a number, so it raises an error instead of reading as 0.
  g->SetCells(1, 1, "1-2");
  // The inner handler checks the message and then rethrows, so EXPECT_THROW still sees the
  // exception's type.
  EXPECT_THROW(
      try { g->GetFloats(1, 1); } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message, "Cell does not contain a float value");
        throw;
      },
      EAdvGridError);
  g->SetCells(1, 1, "");
  EXPECT_EQ(g->GetInts(1, 1), 0);
  g->SetCells(1, 1, "12a");
  EXPECT_THROW(
      try { g->GetInts(1, 1); } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message, "Cell does not contain integer value");
        throw;
      },
      EAdvGridError);
  g->SetInts(1, 2, -7);
  EXPECT_EQ(g->GetCells(1, 2), "-7");
  // The text comes from FloatFormat "%.2f", which gives "3.14".
  g->SetFloats(2, 2, 3.14159L);
  EXPECT_EQ(g->GetCells(2, 2), "3.14");
}

TEST_F(AdvComponent, SelectionFlagsFixedRowAlwaysAndParking) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4);
  EXPECT_FALSE(g->GetRowSelect(3));
  g->SetRowSelect(2, true);
  EXPECT_TRUE(g->GetRowSelect(2));
  // With 4 rows the valid rows are 0..3, so 4 is rejected, as is column -1 below.
  EXPECT_THROW(
      try { g->GetRowSelect(4); } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message, "Invalid row accessed");
        throw;
      },
      EAdvGridError);
  EXPECT_THROW(g->SetColSelect(-1, true), EAdvGridError);
  g->SetColSelect(3, true);
  g->ClearColSelect();
  EXPECT_FALSE(g->GetColSelect(3));

  g->FixedRowAlways = true;
  g->SetRowCount(1);
  EXPECT_EQ(g->GetFixedRows(), 1) << "one fixed row although the framework has none";
  // A parked selection moves to column 4, one past the last of columns 0..3, on row 1.
  g->ParkSelection();
  EXPECT_EQ(g->GetSelection(), (TGridRect{4, 1, 4, 1}));
  // Growing the grid clears the parked state, and the base grid now holds the fixed row itself.
  g->SetRowCount(5);
  EXPECT_FALSE(g->SelectionParked());
  EXPECT_EQ(g->GetFixedRows(), 1);
  EXPECT_EQ(g->TBaseGrid::GetFixedRows(), 1);

  TStringList headers;
  headers.Add("A");
  headers.Add("B\\nC");
  // List entry 1 goes to cell (0,1), and its backslash-n becomes a line break.
  g->SetRowHeaders(&headers);
  EXPECT_EQ(g->GetCells(0, 1), "B\rC");
  g->GetRowHeaders()->Put(0, "Z");
  EXPECT_EQ(g->GetCells(0, 0), "Z") << "a change of the list applies it again";
}

}  // namespace
}  // namespace adv_grid_test

namespace adv_grid_test {
namespace {

TEST_F(AdvComponent, NodesContractAndExpandTheirGroups) {
  auto* g = NewGrid<TAdvStringGrid>(3, 8);
  for (int32_t r = 1; r < 8; ++r) g->SetCells(1, r, "r" + std::to_string(r));
  auto node = [&](int32_t row, int32_t span) {
    TCellGraphic* n = g->CreateCellGraphic(0, row);
    n->CellType = ctNode;
    n->CellIndex = span;
  };
  // A span of 3 makes node 1 cover rows 1..3; a span of 0 makes node 4 run to the last row.
  node(1, 3);  // rows 1..3
  node(4, 0);  // rows 4.. up to the end
  // Contracting node 1 hides rows 2 and 3, taking the count from 8 to 6. Display row 2 is then
  // data row 4.
  g->ContractNode(1);
  EXPECT_EQ(g->GetRowCount(), 6);
  EXPECT_TRUE(g->NodeState(1));
  EXPECT_EQ(g->GetCells(1, 2), "r4");
  // Node 4 is named by its data row. Contracting it hides data rows 5..7, so only rows 0, 1 and 4
  // remain.
  g->ContractNode(4);
  EXPECT_EQ(g->GetRowCount(), 3);
  EXPECT_EQ(g->DisplRowToDataRow(2), 4);
  // Expanding node 1 brings back rows 2 and 3 (5 rows); expanding node 4 brings back the rest (8
  // rows).
  g->ExpandNode(1);
  EXPECT_EQ(g->GetRowCount(), 5);
  EXPECT_EQ(g->GetCells(1, 3), "r3");
  EXPECT_EQ(g->GetCells(1, 4), "r4");
  g->ExpandNode(4);
  EXPECT_EQ(g->GetRowCount(), 8);
  for (int32_t r = 1; r < 8; ++r) EXPECT_EQ(g->GetCells(1, r), "r" + std::to_string(r));
}

TEST_F(AdvComponent, WideCellsRowRemovalByMarksAndColumnRunMerges) {
  auto* g = NewGrid<TAdvStringGrid>(3, 8);
  const WideString text = u"A\u0100\u20AC\U0001F600";
  g->SetWideCell(1, 1, text);
  // The raw cell holds a marked encoding rather than the text, so only its two-character prefix is
  // checked.
  EXPECT_EQ(g->GetRawCells(1, 1).substr(0, 2), "|\\");
  EXPECT_EQ(g->GetWideCell(1, 1), text);
  g->SetCells(2, 1, "plain");
  EXPECT_EQ(g->GetWideCell(2, 1), u"plain");

  // Column 1 holds runs of equal texts: "a" in rows 1..3, "b" in rows 4..5, "c" in rows 6..7.
  for (int32_t r = 1; r < 8; ++r) g->SetCells(1, r, r < 4 ? "a" : r < 6 ? "b" : "c");
  g->MergeColumnRuns(1, true);
  // The three "a" rows form one merge spanning two extra rows, reported here at row 2. Row 5
  // belongs to the "b" merge, whose base is row 4.
  EXPECT_EQ(g->CellSpan(1, 2), (TPoint{0, 2}));
  EXPECT_EQ(g->BaseCell(1, 5), (TPoint{1, 4}));
  EXPECT_FALSE(g->IsMergedCell(1, 7) && g->CellSpan(1, 7).Y > 1);
  g->SplitColumnMerges(1);
  EXPECT_FALSE(g->IsMergedCell(1, 2));

  for (int32_t r = 1; r < 8; ++r) g->SetCells(2, r, std::to_string(r));
  // Disjunct selection marks rows 2 and 5 one by one. Removing them takes the count from 8 to 6,
  // leaving "1", "3", "4", "6" and "7".
  g->GetMouseActions()->DisjunctRowSelect = true;
  g->SetRowSelect(2, true);
  g->SetRowSelect(5, true);
  g->RemoveSelectedRows();
  EXPECT_EQ(g->GetRowCount(), 6);
  std::string left;
  for (int32_t r = 1; r < 6; ++r) left += g->GetCells(2, r);
  EXPECT_EQ(left, "13467");

  // The rows of the selection: the rows below it stay.
  g->GetMouseActions()->DisjunctRowSelect = false;
  // The rectangle covers display rows 2..3, which now hold "3" and "4". Those rows go, and the
  // rows below move up.
  g->SetSelection({1, 2, 2, 3});
  g->RemoveSelectedRows();
  left.clear();
  for (int32_t r = 1; r < g->GetRowCount(); ++r) left += g->GetCells(2, r);
  EXPECT_EQ(left, "167");
}

}  // namespace
}  // namespace adv_grid_test
