// The plot's table: row and column layout, the scroll buttons and what is drawn.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/Clock.h"
#include "platform/runtime/SysUtils.h"
#include "platform/ui/Forms.h"
#include "plot/iPlot.h"
#include "plot/iPlotLayoutManager.h"
#include "plot/iPlotTable.h"
#include "tests/plot/support/PlotTestCanvas.h"
#include "tests/support/TestOutput.h"
#include "widgets/iVCLComponent.h"

namespace {

struct PlotTable : ::testing::Test {
  PlotTable() : canvas(400, 300) {
    table = plot.GetTable(plot.AddTable());
    // Both fonts go through the same helper, so the row heights and widths compared below come
    // from known fonts.
    plot_test::UseFixedFont(table->GetDataFont());
    plot_test::UseFixedFont(table->GetColumnTitlesFont());
    // The layout rectangle leaves 10 units free on every side of the 400 by 300 canvas, so pixels
    // outside it keep whatever was painted there.
    table->SetLayoutRect(TRect{10, 10, 390, 290});
  }
  // Columns get the titles C1, C2 and so on. Each row's text is three lines, rN, x and y, and
  // these become the cells of the first three columns.
  void Fill(int rows, int columns) {
    for (int c = 0; c < columns; ++c) table->AddColumn("C" + IntToStr(c + 1));
    for (int r = 0; r < rows; ++r) table->AddRow("r" + IntToStr(r + 1) + "\r\nx\r\ny");
  }
  // A left click on a sub-object, as the plot's dispatch delivers it.
  void Click(TiPlotObject* Obj) {
    // The click goes to the button's centre. The hit test there must return the same object, or
    // the click would not reach it through the plot's dispatch.
    const TRect r = static_cast<TiPlotTableButton*>(Obj)->GetButtonRect();
    const int32_t x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    ASSERT_EQ(table->SubObjectAt(x, y), Obj);
    Obj->MouseDown(mbLeft, TShiftState{ssLeft}, x, y, x, y, nullptr);
    Obj->MouseUp(mbLeft, TShiftState(), x, y);
    // The scroll takes effect in FirstRow and LastRow only after a new layout.
    table->CalcLayout(canvas.Canvas());
  }

  TiPlot plot{nullptr};
  TiPlotTable* table = nullptr;
  plot_test::TPlotTestCanvas canvas;
};

TEST_F(PlotTable, WithoutRowsOrColumnsItNeedsNoRoomAndDrawsNothing) {
  // The first pass builds a table with columns only, the second a table with rows only. Neither
  // needs room or draws.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    // Both lists are cleared first, so the previous pass's column or row does not carry over into
    // this pass.
    table->ClearColumns();
    table->ClearRows();
    if (which == 0)
      table->AddColumn("only a column");
    else
      table->AddRow("only a row");
    EXPECT_EQ(table->RequiredThickness(canvas.Canvas()), 0);
    canvas.Canvas()->GetBrush()->SetColor(clBlack);
    canvas.Canvas()->FillRect(TRect{0, 0, 400, 300});
    table->Draw(canvas.Canvas(), clBlack);
    // The canvas was painted black beforehand, and (12,12) lies inside the layout rectangle, so an
    // untouched black pixel there means nothing was drawn.
    EXPECT_EQ(canvas.Canvas()->GetPixel(12, 12), clBlack);
  }
}

TEST_F(PlotTable, RowsMaxShowsAWindowThatTheButtonsScroll) {
  Fill(20, 3);
  // With 20 rows and at most 5 shown, the window starts on rows 0 to 4.
  table->SetRowsMax(5);
  table->CalcLayout(canvas.Canvas());
  EXPECT_EQ(table->FirstRow(), 0);
  EXPECT_EQ(table->LastRow(), 4);
  TiPlotTableButton* up = table->GetUpButton();
  TiPlotTableButton* down = table->GetDownButton();
  ASSERT_TRUE(up->GetVisible() && down->GetVisible());
  // At the top of the list there is nothing to scroll up to, so the up button is disabled.
  EXPECT_FALSE(up->GetEnabled());
  EXPECT_TRUE(down->GetEnabled());
  // The buttons sit right of the grid and widen what the table needs.
  EXPECT_EQ(up->GetButtonRect().Left, table->GetGridRect().Right + 5);
  // The needed width is the grid width, plus the gap between the layout's left edge and the grid
  // counted on both sides, plus 17, plus the 5-unit gap before the buttons.
  EXPECT_EQ(table->GetNeededWidth(), table->GetGridRect().Right - table->GetGridRect().Left +
                                         (table->GetGridRect().Left - 10) * 2 + 17 + 5);

  // Three steps down from 0 give a first row of 3. Five rows shown then give a last row of 7.
  for (int i = 0; i < 3; ++i) Click(down);
  EXPECT_EQ(table->FirstRow(), 3);  // rows 4 to 8, counting from 1
  EXPECT_EQ(table->LastRow(), 7);
  EXPECT_TRUE(up->GetEnabled());
  Click(up);
  EXPECT_EQ(table->FirstRow(), 2);
  // Down to the end: the window stops at the last row and the down button goes grey.
  for (int i = 0; i < 30; ++i) Click(down);
  // After 30 clicks the window is clamped: last row 19 and first row 19 - 5 + 1 = 15, however many
  // clicks go past the end.
  EXPECT_EQ(table->LastRow(), 19);
  EXPECT_EQ(table->FirstRow(), 15);
  EXPECT_FALSE(down->GetEnabled());
}

TEST_F(PlotTable, HoldingAScrollButtonRepeatsAfterAPauseUntilTheEnd) {
  TFakeClock clock;
  // The scope routes the clock to the fake for as long as it lives, so the repeat timer follows
  // Advance and not real time.
  TClockScope scope(clock);
  Fill(20, 3);
  table->SetRowsMax(5);
  table->CalcLayout(canvas.Canvas());
  TiPlotTableButton* down = table->GetDownButton();
  const TRect r = down->GetButtonRect();
  const int32_t x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
  // Each tick is followed by a layout, as the repaint it asks for would do.
  const auto hold = [&](uint32_t ms) {
    // Time moves in 10 ms steps. ProcessMessages lets a due timer fire at each step.
    for (uint32_t t = 0; t < ms; t += 10) {
      clock.Advance(10);
      Application->ProcessMessages();
      table->CalcLayout(canvas.Canvas());
    }
  };
  down->MouseDown(mbLeft, TShiftState{ssLeft}, x, y, x, y, nullptr);
  EXPECT_EQ(table->FirstRow(), 0) << "a press alone does not scroll";
  // After 490 ms nothing has happened. The next 10 ms reaches 500 ms, which fires the first
  // repeat.
  hold(490);
  EXPECT_EQ(table->FirstRow(), 0);
  hold(10);
  EXPECT_EQ(table->FirstRow(), 1) << "first repeat after 500 ms";
  // In 100 more ms, repeats come at 550 and 600 ms, so the first row moves from 1 to 3.
  hold(100);
  EXPECT_EQ(table->FirstRow(), 3) << "then one every 50 ms";
  down->MouseUp(mbLeft, TShiftState(), x, y);
  EXPECT_EQ(table->FirstRow(), 4) << "the release inside clicks once more";
  hold(1000);
  EXPECT_EQ(table->FirstRow(), 4) << "released: no more repeats";

  // Held to the end: the window stops at the last row, the button greys and stops repeating.
  down->MouseDown(mbLeft, TShiftState{ssLeft}, x, y, x, y, nullptr);
  // From first row 4, the end needs 11 more steps. That is 500 ms plus ten repeats of 50 ms, which
  // is well inside 3000 ms. Once the button is disabled, its repeat timer is gone.
  hold(3000);
  EXPECT_EQ(table->LastRow(), 19);
  EXPECT_EQ(table->FirstRow(), 15);
  EXPECT_FALSE(down->GetEnabled());
  EXPECT_EQ(down->RepeatTimer(), nullptr);
  down->MouseUp(mbLeft, TShiftState(), x, y);
  EXPECT_EQ(table->FirstRow(), 15);

  // The up button repeats the same way.
  TiPlotTableButton* up = table->GetUpButton();
  const TRect u = up->GetButtonRect();
  // The press lands 2 units inside the button's top left corner, which still hits it.
  up->MouseDown(mbLeft, TShiftState{ssLeft}, u.Left + 2, u.Top + 2, 0, 0, nullptr);
  // In 600 ms there are repeats at 500, 550 and 600 ms: three steps up, from 15 to 12.
  hold(600);
  EXPECT_EQ(table->FirstRow(), 12);
  // The release at (-1,-1) falls outside the button, so it adds no click.
  up->MouseUp(mbLeft, TShiftState(), -1, -1);
  EXPECT_EQ(table->FirstRow(), 12) << "a release outside does not click";
}

TEST_F(PlotTable, RowsThatDoNotFitTheRectangleScrollToo) {
  // No row limit is set here, so the rectangle's height alone decides how many of the 40 rows are
  // shown.
  Fill(40, 2);
  table->CalcLayout(canvas.Canvas());
  const int32_t shown = table->LastRow() - table->FirstRow() + 1;
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 40);
  // At least one row height stays free below the grid, inside the rectangle's bottom at 290.
  EXPECT_LE(table->GetGridRect().Bottom, 290 - table->GetRowHeight());
  EXPECT_TRUE(table->GetDownButton()->GetVisible());
  // All rows fit once the rectangle is tall enough: no buttons, the first row first.
  table->SetLayoutRect(TRect{10, 10, 390, 10 + table->GetNeededHeight()});
  table->CalcLayout(canvas.Canvas());
  EXPECT_EQ(table->LastRow(), 39);
  EXPECT_FALSE(table->GetUpButton()->GetVisible());
}

TEST_F(PlotTable, CellsAreTheLinesOfARow) {
  table->AddColumn("a");
  table->AddColumn("b");
  table->AddColumn("c");
  // CR LF, a bare LF and a bare CR all split cells. In the calls below, the first argument of
  // GetCellText is the column and the second is the row.
  table->AddRow("one\r\ntwo");
  table->AddRow("1\n2\r3");
  EXPECT_EQ(table->GetCellText(0, 0), "one");
  EXPECT_EQ(table->GetCellText(1, 0), "two");
  // The first row has only two lines, so its third cell reads as empty rather than failing.
  EXPECT_EQ(table->GetCellText(2, 0), "");
  EXPECT_EQ(table->GetCellText(2, 1), "3");
  // Column 3 does not exist among three columns, and row 2 does not exist among two rows. Both
  // throw EListError, as does a negative column index.
  EXPECT_THROW(table->GetCellText(3, 0), EListError);
  EXPECT_THROW(table->GetCellText(0, 2), EListError);
  EXPECT_THROW(table->GetColumn(-1), EListError);
  // Deleting column 0 moves the later columns down by one.
  table->DeleteColumn(0);
  EXPECT_EQ(table->GetColumn(0)->Title, "b");
}

TEST_F(PlotTable, DrawsGridLinesFromTheLayoutEdgeWithoutALeftMargin) {
  Fill(3, 2);
  // With no left margin, the grid starts right at the layout rectangle's left edge, 10.
  table->SetMarginLeft(0);
  table->SetGridLinesColor(TColor(0x00FF00));
  table->SetGridBackGroundColor(TColor(0x202020));
  table->Draw(canvas.Canvas(), clBlack);
  const TRect g = table->GetGridRect();
  EXPECT_EQ(g.Left, 10);
  const int32_t mid = (g.Top + g.Bottom) / 2;
  EXPECT_EQ(canvas.Canvas()->GetPixel(10, mid), TColor(0x00FF00));
  EXPECT_EQ(canvas.Canvas()->GetPixel(g.Right, mid), TColor(0x00FF00));
  // The horizontal lines take in the right end pixel.
  EXPECT_EQ(canvas.Canvas()->GetPixel(g.Right, g.Top), TColor(0x00FF00));
  EXPECT_EQ(canvas.Canvas()->GetPixel(g.Left + 1, table->GetTitleRowRect().Bottom), TColor(0x00FF00));
  // Background inside, nothing below the grid.
  EXPECT_EQ(canvas.Canvas()->GetPixel(g.Left + 2, g.Bottom - 2), TColor(0x202020));
  // Three units below the grid's bottom edge, the background colour must not appear.
  EXPECT_NE(canvas.Canvas()->GetPixel(g.Left + 2, g.Bottom + 3), TColor(0x202020));
}

TEST_F(PlotTable, TakesItsPlaceInThePlotsLayout) {
  Fill(12, 3);
  table->SetRowsMax(6);
  plot.SetWidth(640);
  plot.SetHeight(360);
  plot_test::TPlotTestCanvas plotCanvas(640, 360);
  // Painting the whole plot makes the plot's layout give the table its rectangle. That rectangle's
  // width must then equal the table's needed width.
  ASSERT_NO_THROW(plot.PaintToCanvas(plotCanvas.Canvas()));
  const TRect r = table->GetLayoutRect();
  EXPECT_EQ(r.Right - r.Left, table->GetNeededWidth());
  EXPECT_TRUE(table->GetDownButton()->GetVisible());
  const std::string file = OutputPath("plot_table.png");
  ExportPngFile(&plot, file, 9);
  // A PNG file over 1000 bytes shows that the plot, table included, was written out.
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
