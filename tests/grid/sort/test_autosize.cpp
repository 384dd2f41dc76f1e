// Sizing columns and rows to their measured content, the size limits, the wheel's row steps, the
// zoom and its bounds, panning with the middle button, the combo editor's notifications and the
// stretched column on resizing.
#include "platform/runtime/Strings.h"
#include "platform/ui/StdLists.h"
#include "tests/grid/sort/SortFixture.h"

namespace grid_sort_test {
namespace {

class AutoSize : public SortFixture {
 protected:
  // The grid's font is copied onto its canvas first, so the width is measured in the font the grid
  // itself sizes with rather than whatever font the canvas last held.
  static int32_t TextWidth(TAdvStringGrid* g, const AnsiString& s) {
    g->GetCanvas()->GetFont()->Assign(g->GetFont());
    return g->GetCanvas()->TextWidth(s);
  }
  static int32_t LineHeight(TAdvStringGrid* g) {
    g->GetCanvas()->GetFont()->Assign(g->GetFont());
    return g->GetCanvas()->TextHeight("gh");
  }
  // WM_MOUSEWHEEL carries the key state in the low word of wParam and the signed delta in the high
  // word; a delta of -120 is one notch that moves the current row down.
  static void Wheel(TAdvStringGrid* g, int16_t delta, WORD keys = 0) {
    SendMessageA(g->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(keys, WORD(delta)), 0);
  }
};

TEST_F(AutoSize, ColumnsTakeTheWidestMeasuredTextWithinTheLimits) {
  const AnsiString wide = "a considerably longer text";
  // Each inner list is one column filled from row 1 down, so column 1 holds "short" in row 1 and
  // the wide text in row 2.
  auto* g = Grid(3, {{"x", "y"}, {"short", wide}, {"", ""}});
  g->SetCells(1, 0, "H");
  // Twice the grid line, the text with its margins, one more margin and 2.
  const int32_t expected = 2 + TextWidth(g, wide) + 4 + 2 + 2;
  g->AutoSizeColumn(1);
  EXPECT_EQ(g->GetColWidths(1), expected);

  // A cell merged over two columns does not count for either.
  g->SetCells(1, 0, wide + wide + wide);
  // The header cell, now three times the wide text, spans columns 1 and 2; because a merged cell
  // counts for neither column, the width still comes from the wide text in row 2.
  g->MergeCells(1, 0, 2, 1);
  g->AutoSizeCol(1, false);
  EXPECT_EQ(g->GetColWidths(1), expected);

  g->SetColWidths(1, 400);
  // With true the column may only grow, so a width already above the measurement stays at 400.
  g->AutoSizeCol(1, true);
  EXPECT_EQ(g->GetColWidths(1), 400) << "only growing";
  // A non-zero MaxColWidth caps the measured width; setting it back to 0 lifts the cap for the
  // next step.
  g->MaxColWidth = 50;
  g->AutoSizeCol(1, false);
  EXPECT_EQ(g->GetColWidths(1), 50);
  g->MaxColWidth = 0;
  // The handler gets the measured width by reference and runs after the measurement, so the 7 is
  // added on top of the computed value.
  g->OnUpdateColumnSize = TUpdateColumnSizeEvent::Lambda([](TObject*, int32_t, int32_t& w) { w += 7; });
  g->AutoSizeCol(1, false);
  EXPECT_EQ(g->GetColWidths(1), expected + 7);
  g->OnUpdateColumnSize = nullptr;

  g->SetCells(2, 1, "ab");
  // The second argument is extra room added to each column. Column 2 only measures "ab", because
  // its header cell is still merged, and column 0 works out to the same 2 + text + 8 as the
  // others.
  g->AutoSizeColumns(false, 5);
  EXPECT_EQ(g->GetColWidths(2), 2 + TextWidth(g, "ab") + 4 + 2 + 2 + 5);
  EXPECT_EQ(g->GetColWidths(0), 2 + std::max(TextWidth(g, "x"), TextWidth(g, "y")) + 8 + 5);
}

TEST_F(AutoSize, SwitchedOnEveryColumnFitsItsContentWithTenPixelsToSpare) {
  auto* g = Grid(2, {{"x", "y"}, {"short", "a longer text"}});
  // Switching auto-size on sizes every column at once, including the fixed column 0, each with 10
  // pixels added after the usual 2 + text + 8.
  g->SetAutoSize(true);
  EXPECT_TRUE(g->GetAutoSize());
  EXPECT_EQ(g->GetColWidths(0), 2 + std::max(TextWidth(g, "x"), TextWidth(g, "y")) + 8 + 10)
      << "the fixed column too";
  EXPECT_EQ(g->GetColWidths(1), 2 + TextWidth(g, "a longer text") + 8 + 10);
  const int32_t height = g->GetHeight();
  g->SetColWidths(1, 30);
  // Switching it off does not restore or measure anything, so the 30 just set remains.
  g->SetAutoSize(false);
  EXPECT_EQ(g->GetColWidths(1), 30) << "switched off: nothing sized";
  EXPECT_EQ(g->GetHeight(), height) << "the control itself is never sized";
}

TEST_F(AutoSize, MarkupCellsTakeTheirRenderedSizeNotTheirTags) {
  auto* g = Grid(2, {{"x"}, {"<b>WWWWWWWWWW</b>"}});
  // The bold markup is measured as it renders: it comes out wider than the plain text, yet
  // narrower than the plain text plus the tags, so the tags add no width.
  g->AutoSizeColumn(1);
  const int32_t plain = 2 + TextWidth(g, "WWWWWWWWWW") + 4 + 2 + 2;
  EXPECT_GT(g->GetColWidths(1), plain) << "bold is wider than the plain text";
  EXPECT_LT(g->GetColWidths(1), plain + TextWidth(g, "<b></b>")) << "the tags take no room";
  g->SetCells(1, 1, "<b>a</b><br>b<br>c");
  // Each <br> starts a new line, so the row must be at least three line heights tall.
  g->AutoSizeRow(1);
  EXPECT_GE(g->GetRowHeights(1), 3 * LineHeight(g)) << "each line break of the markup is a line";
}

TEST_F(AutoSize, RowsTakeTheirLinesAndLimits) {
  auto* g = Grid(2, {{"one", "a"}, {"x", "b"}});
  // Multi-line cells must be on for "\r" to count as a line break; once they are off again,
  // MaxLinesInRow falls back to 1.
  g->SetMultilinecells(true);
  g->SetCells(1, 1, "a\rb\rc");
  const int32_t h = LineHeight(g);
  EXPECT_EQ(g->MaxLinesInRow(1), 3);
  g->AutoSizeRow(1);
  // Three lines at line height h give 2 + 3h + 4 + 2; with h = 16 that is 56.
  EXPECT_EQ(g->GetRowHeights(1), 2 + 3 * h + 4 + 2);
  // MinRowHeight is a floor: a single line with h = 16 gives 2 + 16 + 4 + 2 = 24, which is raised
  // to 40.
  g->MinRowHeight = 40;
  g->AutoSizeRow(2);
  EXPECT_EQ(g->GetRowHeights(2), std::max(40, 2 + h + 4 + 2));
  // With 2 lines and 4 as the last argument the height is 4 + 2 * (h + h / 8) using integer
  // division; with h = 16 that is 4 + 2 * 18 = 40, and the floor of 40 still applies.
  g->SizeRowToLines(2, 2, 4);
  EXPECT_EQ(g->GetRowHeights(2), std::max(40, 4 + 2 * (h + h / 8)));
  g->SetMultilinecells(false);
  EXPECT_EQ(g->MaxLinesInRow(1), 1);
}

TEST_F(AutoSize, ARowGrownWhileTypingPlacesTheEditorAgainWithTheCaretAtTheEnd) {
  auto* g = Grid(2, {{"a", "b"}, {"c", "d"}});
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetMultilinecells(true);
  g->GetSizeWhileTyping()->Height = true;
  g->SetCol(1);
  g->SetRow(1);
  g->ShowInplaceEdit();
  ASSERT_TRUE(g->GetEditorMode());
  TInplaceEdit* e = g->InplaceEditor();
  e->SetText("typed");
  // Thirty lines make the row taller than the client area, which forces the editor to be placed
  // again.
  g->SetCells(1, 1, StringReplace(AnsiString(30, 'x'), "x", "line\r", {rfReplaceAll}));
  // The caret is moved to the start here, so finding it at 5 afterwards shows that placing the
  // editor again put the caret at the end of "typed".
  e->SetSelStart(0);
  g->AutoSizeRow(1);
  EXPECT_GT(g->GetRowHeights(1), g->GetClientHeight()) << "the rows no longer fit";
  EXPECT_EQ(e->GetSelStart(), 5);
}

TEST_F(AutoSize, ZoomChangesEverySizeWithinTenSteps) {
  auto* g = Grid(2, {{"a", "b"}, {"c", "d"}});
  const int32_t w = g->GetColWidths(1), h = g->GetRowHeights(1);
  // A zoom step adds its amount to every column width and every row height.
  g->Zoom(3);
  EXPECT_EQ(g->GetColWidths(1), w + 3);
  EXPECT_EQ(g->GetRowHeights(0), h + 3);
  // 3 + 8 would be 11, beyond the limit of 10, so the step is dropped entirely rather than
  // clamped.
  g->Zoom(8);
  EXPECT_EQ(g->ZoomDelta(), 3) << "beyond 10 is ignored";
  g->Zoom(7);
  EXPECT_EQ(g->ZoomDelta(), 10);
  // 10 - 21 = -11 lies outside the bounds and is ignored; the following -10 then brings the zoom
  // back to 0 and the original widths.
  g->Zoom(-21);
  EXPECT_EQ(g->ZoomDelta(), 10);
  g->Zoom(-10);
  EXPECT_EQ(g->ZoomDelta(), 0);
  EXPECT_EQ(g->GetColWidths(1), w);
}

TEST_F(AutoSize, WheelMovesByTheScrollLinesAndOnceMoreByTheFramework) {
  Texts rows(29, "r");
  auto* g = Grid(2, {rows, rows});
  // One notch moves four rows: three for WheelScrollLines plus the framework's own step of one, so
  // row 1 goes to 5.
  ASSERT_EQ(g->WheelScrollLines(), 3);
  int32_t frameworkWheel = 0;
  g->OnMouseWheel =
      TMouseWheelEvent::Lambda([&](TObject*, TShiftState, int32_t, TPoint, bool&) { ++frameworkWheel; });
  g->SetRow(1);
  Wheel(g, -120);
  EXPECT_EQ(g->GetRow(), 5);
  Wheel(g, 120);
  EXPECT_EQ(g->GetRow(), 1);
  // From row 27, four rows would reach 31; the move stops at row 29, the last of the 29 texts.
  g->SetRow(27);
  Wheel(g, -120);
  EXPECT_EQ(g->GetRow(), 29) << "never past the last row";

  const int32_t w = g->GetColWidths(1);
  g->SetRow(10);
  // With Control held the notch zooms by 3 instead of scrolling, but the framework's step still
  // moves the row from 10 to 11; the handler has now counted four wheel messages.
  Wheel(g, -120, MK_CONTROL);
  EXPECT_EQ(g->ZoomDelta(), 3);
  EXPECT_EQ(g->GetColWidths(1), w + 3);
  EXPECT_EQ(g->GetRow(), 11) << "the framework's step still runs after a zoom";
  EXPECT_EQ(frameworkWheel, 4);

  // With the grid's wheel handling off, only the framework's one-row step remains, so the row goes
  // from 11 to 12.
  g->EnableWheel = false;
  Wheel(g, -120);
  EXPECT_EQ(g->GetRow(), 12) << "only the framework's step";
}

TEST_F(AutoSize, ALoneFixedRowIgnoresTheWheelCompletely) {
  auto* g = NewGrid<TAdvStringGrid>(3, 1);
  // When the grid's only row is a fixed row, the wheel message does not even reach OnMouseWheel.
  g->FixedRowAlways = true;
  int32_t frameworkWheel = 0;
  g->OnMouseWheel =
      TMouseWheelEvent::Lambda([&](TObject*, TShiftState, int32_t, TPoint, bool&) { ++frameworkWheel; });
  Wheel(g, -120);
  EXPECT_EQ(frameworkWheel, 0);
}

TEST_F(AutoSize, VerticalPanningStepsRowsButNeverColumns) {
  Texts rows(20, "r");
  auto* g = Grid(4, {rows, rows, rows, rows});
  g->SetFixedCols(1);
  g->SetRow(3);
  g->SetCol(2);
  const TPoint origin{100, 80};
  Paint(g);
  // A middle-button press starts panning and draws an indicator centred on the press point: a
  // white disc, a black pixel 7 above it for the upward arrow, and no black pixel 7 to the left.
  SendMessageA(g->GetHandle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.X, origin.Y));
  ASSERT_TRUE(g->Panning());
  ui_test::Pump();
  EXPECT_EQ(Px(g, origin.X, origin.Y), 0xFFFFFFu) << "the indicator's disc";
  EXPECT_EQ(Px(g, origin.X, origin.Y - 7), 0u) << "its upward arrow";
  EXPECT_NE(Px(g, origin.X - 7, origin.Y), 0u) << "no sideways arrow when panning vertically";
  // The cursor is placed 40 pixels below and 40 to the right of the start point; each timer
  // message then steps one row (3 to 5), and the column stays at 2 even though the cursor also
  // moved sideways.
  const TPoint screen = g->ClientToScreen(TPoint{origin.X + 40, origin.Y + 40});
  SetCursorPos(screen.X, screen.Y);
  SendMessageA(g->GetHandle(), WM_TIMER, 999, 0);
  SendMessageA(g->GetHandle(), WM_TIMER, 999, 0);
  EXPECT_EQ(g->GetRow(), 5);
  EXPECT_EQ(g->GetCol(), 2);
  // A second middle-button press ends panning, after which timer messages no longer move the
  // current row.
  SendMessageA(g->GetHandle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.X, origin.Y));
  EXPECT_FALSE(g->Panning());
  SendMessageA(g->GetHandle(), WM_TIMER, 999, 0);
  EXPECT_EQ(g->GetRow(), 5);
}

TEST_F(AutoSize, ScrollingEndsAnEditorControlButNotTheTextEditor) {
  Texts rows(30, "r");
  auto* g = Grid(2, {rows, rows});
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetEditLink(new TEditLink(form_));
  // Column 1 gets the custom edit-link editor and column 0 the plain text editor, so the two
  // halves of this test compare how scrolling treats each.
  g->OnGetEditorType = TGetEditorTypeEvent::Lambda(
      [](TObject*, int32_t c, int32_t, TEditorType& e) { e = c == 1 ? edCustom : edNormal; });
  int32_t done = 0;
  g->OnEditingDone = TNotifyEvent::Lambda([&](TObject*) { ++done; });
  g->SetCol(1);
  g->SetRow(1);
  g->ShowInplaceEdit();
  ASSERT_TRUE(g->EditPending());
  // Scrolling ends the custom editor and fires OnEditingDone once; scrolling while the text editor
  // is open leaves it open and does not fire the event again.
  g->SetTopRow(10);
  EXPECT_EQ(done, 1);

  g->SetCol(0);
  g->SetRow(12);
  g->ShowInplaceEdit();
  ASSERT_TRUE(g->GetEditorMode());
  g->SetTopRow(3);
  EXPECT_TRUE(g->GetEditorMode());
  EXPECT_EQ(done, 1);

  g->OnEditingDone = nullptr;  // the grid's end fires it again, after `done` is gone
}

TEST_F(AutoSize, ScrollingEndsTheGridsOwnEditorControls) {
  for (TEditorType t : {edComboList, edSpinEdit}) {
    Texts rows(30, "1");
    auto* g = Grid(2, {rows, rows});
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    g->OnGetEditorType = TGetEditorTypeEvent::Lambda(
        [t](TObject*, int32_t col, int32_t, TEditorType& e) { e = col == 1 ? t : edNormal; });
    g->SetCol(1);
    g->SetRow(4);
    g->ShowInplaceEdit();
    TWinControl* shown = g->ActiveEditorControl();
    ASSERT_NE(shown, nullptr) << int(t);
    // For both the combo list and the spin edit, scrolling hides the shown control and clears the
    // grid's active editor control.
    g->SetTopRow(12);
    EXPECT_FALSE(shown->GetVisible()) << int(t);
    EXPECT_EQ(g->ActiveEditorControl(), nullptr) << int(t);
  }
}

TEST_F(AutoSize, ComboNotificationsBecomeGridEvents) {
  auto* g = Grid(3, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
  auto* combo = new TComboBox(form_);
  combo->SetParent(g);
  combo->GetItems()->Add("one");
  combo->GetItems()->AddObject("two", g);
  combo->SetItemIndex(1);
  g->SetCol(2);
  g->SetRow(1);
  std::vector<std::string> seen;
  g->OnComboChange = TComboChangeEvent::Lambda([&](TObject*, int32_t c, int32_t r, int32_t i, AnsiString s) {
    seen.push_back("change " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i) + " " +
                   s);
  });
  g->OnComboObjectChange =
      TComboObjectChangeEvent::Lambda([&](TObject*, int32_t, int32_t, int32_t i, AnsiString, TObject* o) {
        seen.push_back("object " + std::to_string(i) + (o == g ? " grid" : " nil"));
      });
  g->OnComboCloseUp = TClickCellEvent::Lambda([&](TObject*, int32_t a, int32_t b) {
    seen.push_back("closeup " + std::to_string(a) + "," + std::to_string(b));
  });
  // The combo's notifications are sent to the grid as WM_COMMAND messages, with the code in the
  // high word of wParam and the combo's handle in lParam, the way a child control reports to its
  // parent.
  auto notify = [&](WORD code) {
    SendMessageA(g->GetHandle(), WM_COMMAND, MAKEWPARAM(0, code),
                 reinterpret_cast<LPARAM>(combo->GetHandle()));
  };
  notify(CBN_SELCHANGE);
  notify(CBN_CLOSEUP);
  combo->SetText("typed");
  notify(CBN_EDITCHANGE);
  // A selection change reports column 2, row 1, index 1 and "two", followed by the object event
  // with the grid that was stored on that item. The close-up event's two numbers arrive as 1 then
  // 2. Typed text reports index -1 and no object event.
  EXPECT_EQ(seen, (std::vector<std::string>{"change 2,1 1 two", "object 1 grid", "closeup 1,2",
                                            "change 2,1 -1 typed"}));
}

TEST_F(AutoSize, ResizingStretchesTheStretchColumn) {
  auto* g = Grid(3, {{"a"}, {"b"}, {"c"}});
  for (int32_t c = 0; c < 3; ++c) g->SetColWidths(c, 50);
  g->GetColumnSize()->Stretch = true;
  // After the resize the stretched last column takes the client width minus the two 50-pixel
  // columns and 1 more; a client width of 396, for example, would leave 295.
  g->SetBounds(g->GetLeft(), g->GetTop(), 400, g->GetHeight());
  EXPECT_EQ(g->GetColWidths(2), g->GetClientWidth() - 100 - 1);
  EXPECT_EQ(g->GetColWidths(0), 50);
}

}  // namespace
}  // namespace grid_sort_test
