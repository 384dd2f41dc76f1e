// Cell graphics: where a graphic stands in its cell, check boxes and radio groups by style,
// progress bars, rotated text, the header's sort mark, the visual-styles switch; with a
// screenshot of a grid showing the cell controls.
#include "grid/AdvXPVS.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "tests/grid/cells/CellsGrid.h"
#include "tests/platform/os/gdi/GdiTestUtil.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/TestOutput.h"

namespace adv_grid_test {
namespace {

// Adds nothing to CellsFixture; the tests below use its grid as it stands.
class CellGraphics : public CellsFixture {};

// Calls the static layout routines directly, with no grid, on a rectangle 100 wide and 40 high at
// (10,20). The graphic is 20 by 10 unless a case says otherwise, and the remembered text width is
// 32.
TEST_F(CellGraphics, LayoutRectangleFollowsTheHorizontalAndVerticalPlacements) {
  const TRect R{10, 20, 110, 60};
  // One horizontal case: the placement, the text's alignment, the graphic's width, and the
  // expected left and right edges.
  struct H {
    TCellHAlign align;
    TAlignment text;
    int32_t w, left, right;
  };
  // Text 30 wide (measured + 2 = 32 remembered, + 2 more beside the graphic).
  const H hs[] = {
      {haLeft, taLeftJustify, 20, 11, 31},         {haRight, taLeftJustify, 20, 89, 109},
      {haCenter, taLeftJustify, 20, 50, 70},       {haCenter, taLeftJustify, 120, 11, 131},
      {haBeforeText, taLeftJustify, 20, 11, 31},   {haBeforeText, taRightJustify, 20, 56, 76},
      {haBeforeText, taRightJustify, 90, 11, 101}, {haAfterText, taRightJustify, 20, 89, 109},
      {haAfterText, taLeftJustify, 20, 44, 64},    {haFull, taLeftJustify, 20, 10, 110},
  };
  // Traces: haLeft puts the graphic 1 pixel inside, 11 to 31. haCenter gives 10 + (100 - 20) / 2 =
  // 50. A graphic 120 wide, wider than the cell, falls back to the left inset, 11. haBeforeText
  // with right-aligned text ends 32 + 2 short of the right edge, 110 - 34 = 76, but goes back to
  // 11 when graphic and text do not fit together (90 + 34 > 100). haAfterText with left-aligned
  // text starts at 10 + 32 + 2 = 44. haFull takes the whole rectangle.
  for (const H& h : hs) {
    TRect r = TAdvStringGrid::GraphicLayoutRect(R, h.w, 10, h.align, vaTop, h.text, 32);
    EXPECT_EQ(r.Left, h.left) << int(h.align) << "/" << int(h.text) << "/" << h.w;
    EXPECT_EQ(r.Right, h.right) << int(h.align) << "/" << int(h.text) << "/" << h.w;
  }
  // With a text width of 0, haAfterText starts on the rectangle's edge itself, 10, not at the
  // 1-pixel inset haLeft uses.
  EXPECT_EQ(TAdvStringGrid::GraphicLayoutRect(R, 20, 10, haAfterText, vaTop, taLeftJustify, 0).Left, 10)
      << "no text measured: right at the left edge";
  // One vertical case: the placement, the graphic's height, and the expected top and bottom.
  struct V {
    TCellVAlign align;
    int32_t h, top, bottom;
  };
  const V vs[] = {{vaTop, 10, 21, 31},    {vaAboveText, 10, 21, 31}, {vaBottom, 10, 49, 59},
                  {vaCenter, 10, 35, 45}, {vaCenter, 50, 21, 71},    {vaUnderText, 10, 50, 60},
                  {vaFull, 10, 20, 60}};
  // Traces on the 40-high rectangle: vaTop and vaAboveText sit 1 pixel below the top, 21. vaBottom
  // ends 1 pixel above the bottom, 59. vaCenter gives 20 + (40 - 10) / 2 = 35. A graphic 50 high,
  // taller than the cell, falls back to 21. vaUnderText ends on the bottom edge itself, 50 to 60.
  // vaFull takes 20 to 60.
  for (const V& v : vs) {
    TRect r = TAdvStringGrid::GraphicLayoutRect(R, 20, v.h, haLeft, v.align, taLeftJustify, 0);
    EXPECT_EQ(r.Top, v.top) << int(v.align) << "/" << v.h;
    EXPECT_EQ(r.Bottom, v.bottom) << int(v.align) << "/" << v.h;
  }
  // Check boxes follow the text's alignment: data kinds and boxes without text centre in the cell,
  // a box with centred text stands right before it.
  struct C {
    // True for a data check box, which is placed by the alignment alone, making no room for text.
    bool data;
    TAlignment text;
    // width is the measured text width handed in; left is the expected left edge of the 15-pixel
    // box.
    int32_t width, left;
  };
  const C cs[] = {{false, taLeftJustify, 30, 11},  {true, taRightJustify, 30, 94},
                  {false, taRightJustify, 30, 62}, {false, taRightJustify, 200, 11},
                  {true, taCenter, 30, 52},        {false, taCenter, 30, 29},
                  {false, taCenter, 0, 52}};
  // Traces: left alignment puts the box at 11. A right-aligned data box ends 1 pixel in, 110 - 1 -
  // 15 = 94. A centred data box, or any box with no text, takes 10 + (100 - 15) / 2 = 52. Beside
  // centred text 30 wide the result 29 fits 10 + (100 - 32) / 2 - 15. Text 200 wide, wider than
  // the cell, sends the box back to 11.
  for (const C& c : cs)
    EXPECT_EQ(TAdvStringGrid::CheckBoxLayoutRect(R, 15, c.data, c.text, c.width).Left, c.left)
        << c.data << "/" << int(c.text) << "/" << c.width;
}

// Solid lime and red glyphs of 15 pixels stand for the checked and unchecked states, so each box's
// place and state can be read off the screen by colour.
TEST_F(CellGraphics, CheckBoxesStandByTheTextAndShowTheirState) {
  TCellsGrid* g = Grid();
  TControlLook* look = g->GetControlLook();
  std::unique_ptr<TBitmap> on(SolidGlyph(clLime, 15)), off(SolidGlyph(clRed, 15));
  look->SetCheckedGlyph(on.get());
  look->SetUnCheckedGlyph(off.get());
  // csGlyph selects the bitmaps set just above; every colour check in the first half depends on
  // it.
  look->SetControlStyle(csGlyph);
  // Column 2 is right-aligned and column 3 centred; the other columns keep the left alignment the
  // first box is checked against.
  g->OnGetAlignment = TGridAlignEvent::Lambda([](TObject*, int32_t, int32_t c, TAlignment& h, TVAlignment&) {
    if (c == 2) h = taRightJustify;
    if (c == 3) h = taCenter;
  });
  g->CreateCellGraphic(1, 1)->CellType = ctCheckBox;
  g->GetCellGraphic(1, 1)->CellBoolean = true;
  g->CreateCellGraphic(2, 1)->CellType = ctDataCheckBox;
  // A data check box takes its state from the cell text: "Y" shows lime, and "N" in column 4 shows
  // red, as the checks below expect.
  g->SetCells(2, 1, "Y");
  g->CreateCellGraphic(3, 1)->CellType = ctCheckBox;
  g->SetCells(3, 1, "abcdef");
  g->CreateCellGraphic(4, 1)->CellType = ctDataCheckBox;
  g->SetCells(4, 1, "N");
  Repaint(g);

  auto cell = [&](int32_t c) { return g->CellRect(c, 1); };
  TRect box = Box(g, cell(1), RgbOf(clLime));
  EXPECT_EQ(box.Left, cell(1).Left + 1);
  EXPECT_EQ(box.Top, cell(1).Top + 1);
  EXPECT_EQ(box.Width(), 15);
  box = Box(g, cell(2), RgbOf(clLime));
  EXPECT_EQ(box.Right, cell(2).Right - 1) << "right-aligned data box at the right edge";
  TCanvas* c = g->GetCanvas();
  c->SetFont(g->GetFont());
  // The expected offset centres the text, measured in the grid's font plus 4, and sets the
  // 15-pixel box just left of it.
  const int32_t tw = c->TextWidth("abcdef") + 4;
  box = Box(g, cell(3), RgbOf(clRed));
  EXPECT_EQ(box.Left, cell(3).Left + (cell(3).Width() - tw) / 2 - 15) << "right before the centred text";
  EXPECT_TRUE(Box(g, cell(4), RgbOf(clRed)).Width() > 0) << "a data box not holding the check text is off";
  EXPECT_FALSE(Box(g, cell(4), 0x000000).Width() > 0) << "data boxes show no text";

  // The themed style draws nothing without visual styles.
  look->SetControlStyle(csTheme);
  Repaint(g);
  EXPECT_EQ(Box(g, cell(1), RgbOf(clLime)).Width(), 0);
  EXPECT_EQ(Box(g, cell(2), RgbOf(clLime)).Width(), 0);
}

// Radio items come from the string list held in Graphic. CellIndex picks the item shown on, and
// CellBoolean switches from stacked lines to one row.
TEST_F(CellGraphics, RadioGroupsStackOrStandSideBySideWithTheChosenItemOn) {
  TCellsGrid* g = Grid(3, 3);
  // The wide column and tall row give room both for three stacked items and for the side-by-side
  // layout.
  g->SetColWidths(1, 250);
  g->SetRowHeights(1, 80);
  TControlLook* look = g->GetControlLook();
  std::unique_ptr<TBitmap> on(SolidGlyph(clLime, 16)), off(SolidGlyph(clRed, 16));
  look->SetRadioOnGlyph(on.get());
  look->SetRadioOffGlyph(off.get());
  look->SetControlStyle(csGlyph);
  TCellGraphic* gr = g->CreateCellGraphic(1, 1);
  gr->CellType = ctRadio;
  auto* items = new TStringList();
  items->Add("One");
  items->Add("Two");
  items->Add("Three");
  gr->Graphic = items;
  gr->CellCreated = true;
  gr->CellIndex = 1;
  Repaint(g);
  TCanvas* c = g->GetCanvas();
  c->SetFont(g->GetFont());
  // Each stacked item takes a line of the text height or of the 16-pixel glyph, whichever is
  // larger; every position below is derived from this line height.
  const int32_t lineH = std::max(16, c->TextHeight("gh"));
  const TRect cell = g->CellRect(1, 1);
  TRect chosen = Box(g, cell, RgbOf(clLime));
  EXPECT_EQ(chosen.Left, cell.Left + 2);
  EXPECT_EQ(chosen.Top, cell.Top + lineH + 2) << "the second line";
  // Box gives the bounds of all red pixels, so it spans the first and third buttons: from the
  // inset 2 down to the bottom of the third glyph, 2 * lineH + 2 + 16.
  TRect others = Box(g, cell, RgbOf(clRed));
  EXPECT_EQ(others.Top, cell.Top + 2);
  EXPECT_EQ(others.Bottom, cell.Top + 2 * lineH + 2 + 16);

  // Side by side: each button after the captions before it.
  gr->CellBoolean = true;
  gr->CellIndex = -1;
  g->SetCells(1, 1, "Three");
  Repaint(g);
  chosen = Box(g, cell, RgbOf(clLime));
  // Each earlier item takes its 16-pixel button and its caption, so the third button starts 2 + 2
  // * 16 plus the widths of "One" and "Two" from the cell's left.
  EXPECT_EQ(chosen.Left, cell.Left + 2 + 2 * 16 + c->TextWidth("One") + c->TextWidth("Two"))
      << "index -1 follows the cell text";
  // In the side-by-side layout the buttons are centred vertically in the cell.
  EXPECT_EQ(chosen.Top, cell.Top + (cell.Height() - 16) / 2);
  g->SetCells(1, 1, "None");
  Repaint(g);
  EXPECT_EQ(Box(g, cell, RgbOf(clLime)).Width(), 0) << "no item matches";
}

// A column 204 wide leaves a bar of 200 pixels inside the 2-pixel inset, so each percent is 2
// pixels: 50 splits at 100 and 33 at 66.
TEST_F(CellGraphics, ProgressBarSplitsAtTheValueWithItsCaptionColours) {
  TCellsGrid* g = Grid(4, 3);
  g->SetColWidths(1, 204);
  TCellGraphic* gr = g->CreateCellGraphic(1, 1);
  gr->CellType = ctProgress;
  // GraphicColor fills the part left of the split, and IconColor fills the rest.
  gr->GraphicColor = clRed;
  gr->IconColor = clBlue;
  const TRect cell = g->CellRect(1, 1);
  const TRect bar{cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2};
  struct Case {
    const char* value;
    int32_t split;
  };
  for (Case k :
       {Case{"50", bar.Left + 100}, Case{"0", bar.Left}, Case{"100", bar.Right}, Case{"33", bar.Left + 66}}) {
    g->SetCells(1, 1, k.value);
    Repaint(g);
    // At 0 and 100 one side is empty, so only the side that exists is probed; without these guards
    // the probe would fall outside the bar.
    if (k.split > bar.Left) {
      EXPECT_EQ(Px(g, k.split - 1, bar.Top), RgbOf(clRed)) << k.value;
    }
    if (k.split < bar.Right) {
      EXPECT_EQ(Px(g, k.split, bar.Top), RgbOf(clBlue)) << k.value;
    }
    EXPECT_EQ(Px(g, bar.Left - 1, bar.Top + 3), 0x000000u) << "a black frame round the bar";
  }
  // The caption straddles the split at 50: inverted colours on each part unless given.
  g->SetCells(1, 1, "50");
  Repaint(g);
  // The bar's two halves on either side of the 50 percent split, searched separately for caption
  // pixels.
  const TRect left{bar.Left, bar.Top, bar.Left + 100, bar.Bottom},
      right{bar.Left + 100, bar.Top, bar.Right, bar.Bottom};
  EXPECT_GT(BoxNear(g, left, 0x00FFFF).Width(), 0) << "cyan on red";
  EXPECT_GT(BoxNear(g, right, 0xFFFF00).Width(), 0) << "yellow on blue";
  // With CellBoolean set, CellIndex and CellAngle carry the caption colours for the filled and
  // empty parts, so white shows on red, black on blue, and no inverted cyan is left.
  gr->CellBoolean = true;
  gr->CellIndex = clWhite;
  gr->CellAngle = clBlack;
  Repaint(g);
  EXPECT_GT(BoxNear(g, left, 0xFFFFFF).Width(), 0);
  EXPECT_GT(BoxNear(g, right, 0x000000).Width(), 0);
  EXPECT_EQ(BoxNear(g, left, 0x00FFFF).Width(), 0);
}

// RotatedTextOrigin returns the point the text is drawn from for the given angle and alignment,
// and it narrows the rectangle it is given.
TEST_F(CellGraphics, RotatedTextStartsByItsQuadrantAndStaysInsideItsCell) {
  TCellsGrid* g = Grid(3, 4);
  TCanvas* c = g->GetCanvas();
  c->SetFont(g->GetFont());
  const TSize ext = c->TextExtent("Rotated");
  const TRect cell{100, 50, 190, 90};
  struct Case {
    int32_t angle;
    TAlignment h;
    TVAlignment v;
    TPoint start;
  };
  const int32_t in = 2;  // text margins
  // Traces with the 2-pixel margin subtracted: at 0 degrees top-left the start is the corner, (98,
  // 48). At 90, y moves down by the text width. At 180, both x and y move by the extent. At 270, x
  // moves by the text height. -90 gives the same point as 270.
  const Case cases[] = {
      {90, taLeftJustify, vtaTop, {100 - in, 50 + ext.cx - in}},
      {0, taLeftJustify, vtaTop, {100 - in, 50 - in}},
      {0, taRightJustify, vtaBottom, {188 - ext.cx - in, 88 - ext.cy - in}},
      {180, taLeftJustify, vtaTop, {100 + ext.cx - in, 50 + ext.cy - in}},
      {270, taLeftJustify, vtaTop, {100 + ext.cy - in, 50 - in}},
      {-90, taLeftJustify, vtaTop, {100 + ext.cy - in, 50 - in}},
  };
  for (const Case& k : cases) {
    TRect r = cell;
    EXPECT_EQ(g->RotatedTextOrigin(r, k.angle, k.h, k.v, "Rotated"), k.start) << k.angle;
    // Each call narrows the given rectangle on the right from 190 to 188, by the margin.
    EXPECT_EQ(r.Right, 188);
  }
  // Drawn upright at 90 degrees in a short cell: what would run past the cell is cut off.
  TCellGraphic* gr = g->CreateCellGraphic(1, 2);
  gr->CellType = ctRotated;
  gr->CellAngle = 90;
  g->SetCells(1, 2, "A long rotated text");
  Repaint(g);

  const TRect r = g->CellRect(1, 2);
  EXPECT_GT(BoxNear(g, r, 0x000000, 100).Width(), 0);
  EXPECT_EQ(BoxNear(g, g->CellRect(1, 1), 0x000000, 100).Width(), 0) << "nothing above the cell";
  const TRect inner = BoxNear(g, r, 0x000000, 100);
  // The text cut to the short cell keeps the 2-pixel margin at the cell's top and bottom.
  EXPECT_GE(inner.Top, r.Top + 2);
  EXPECT_LE(inner.Bottom, r.Bottom - 2);
}

// The sort mark is read at fixed points. x lies 10 past the header text, or 10 past the cell width
// less 16 when the text is longer; y lies 8 below the inner top.
TEST_F(CellGraphics, SortMarkShowsDirectionAndIndexPositionInTheSortRow) {
  TCellsGrid* g = Grid(4, 5);
  g->SetCells(2, 0, "Name");
  g->Sort.Show = true;
  g->Sort.Column = 2;
  Repaint(g);
  const TRect cell = g->CellRect(2, 0);
  const TRect R{cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
  TCanvas* c = g->GetCanvas();
  // The header text is measured in the fixed font, since the expected mark position depends on its
  // width there.
  c->SetFont(g->GetFixedFont());
  const int32_t x = R.Left + std::min(c->TextWidth("Name"), R.Width() - 16) + 10, y = R.Top + 8;
  // Ascending and descending marks are told apart by where white and grey fall around (x, y).
  EXPECT_EQ(Px(g, x, y + 4), 0xFFFFFFu) << "ascending: white base";
  EXPECT_EQ(Px(g, x - 2, y), 0x808080u) << "grey left side";
  g->Sort.Descending = true;
  Repaint(g);
  EXPECT_EQ(Px(g, x, y - 4), 0x808080u) << "descending: grey top";
  EXPECT_EQ(Px(g, x + 2, y), 0xFFFFFFu) << "white right side";

  // With the index shown: a filled triangle in the index colour and the position.
  g->Sort.IndexShow = true;
  // The second entry holds column 2 with the top bit set, which the test reads as a descending
  // entry; the mark shows that entry's place in the list, 2.
  g->Sort.Index = {1, int32_t(2u | 0x80000000u)};
  Repaint(g);
  EXPECT_EQ(Px(g, x - 5, y - 3), RgbOf(clYellow)) << "descending entry: pointing down";
  EXPECT_GT(BoxNear(g, TRect{x - 3, y - 5, x + 4, y + 5}, 0x000000, 120).Width(), 0) << "its place, 2";

  // Two rows or fewer: nothing to sort, no mark.
  g->Sort.IndexShow = false;
  g->Sort.Index.clear();
  // With only two rows the grid has nothing to sort, so no mark is drawn.
  g->SetRowCount(2);
  Repaint(g);
  EXPECT_EQ(Box(g, TRect{x - 5, y - 5, x + 6, y + 6}, 0xFFFFFFu).Width(), 0);
}

// A provider that paints themed parts in a colour of their own and notes them.
std::vector<std::string>* g_themedParts = nullptr;
// Fake theme entry points: a non-null handle, success for closing and for text, no region, and
// colour 0.
HTHEME FakeOpen(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(1); }
HRESULT FakeClose(HTHEME) { return S_OK; }
HRESULT FakeText(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) { return S_OK; }
HRESULT FakeRegion(HTHEME, HDC, int, int, const RECT*, HRGN*) { return E_NOTIMPL; }
COLORREF FakeSysColor(HTHEME, int) { return 0; }
// While a test has g_themedParts set, records each call as "part/state". It fills the part's
// rectangle with RGB(0, 128, 128), which is read back on screen as 0x008080.
HRESULT FakeDraw(HTHEME, HDC dc, int part, int state, const RECT* rc, const RECT*) {
  if (g_themedParts) g_themedParts->push_back(std::to_string(part) + "/" + std::to_string(state));
  HBRUSH b = CreateSolidBrush(RGB(0, 128, 128));
  FillRect(dc, rc, b);
  DeleteObject(b);
  return S_OK;
}
// Answers TRUE for both IsThemeActive and IsAppThemed; the test below also registers it as the
// only export of a fake module.
BOOL FakeActive() { return TRUE; }

// Each change of provider or module is followed by unbinding and binding again before the bindings
// are checked.
TEST_F(CellGraphics, ThemedControlsDrawThroughTheVisualStylesWhenTheyAreActive) {
  std::vector<std::string> parts;
  g_themedParts = &parts;
  TVisualStylesProvider p;
  p.OpenThemeData = FakeOpen;
  p.CloseThemeData = FakeClose;
  p.DrawThemeBackground = FakeDraw;
  p.IsThemeActive = FakeActive;
  p.IsAppThemed = FakeActive;
  p.DrawThemeText = FakeText;
  p.GetThemeBackgroundRegion = FakeRegion;
  p.GetThemeSysColor = FakeSysColor;
  InstallVisualStylesProvider(p);
  UnbindVisualStyles();
  BindVisualStyles();
  TCellsGrid* g = Grid(3, 3);
  EXPECT_TRUE(g->VisualStylesOn());
  g->GetControlLook()->SetControlStyle(csTheme);
  TCellGraphic* box = g->CreateCellGraphic(1, 1);
  box->CellType = ctCheckBox;
  box->CellBoolean = true;
  TCellGraphic* button = g->CreateCellGraphic(2, 1);
  button->CellType = ctButton;
  // The low 16 bits give the button's width and the high 16 its height: 40 by 20.
  button->CellIndex = 40 | (20 << 16);
  Repaint(g);
  EXPECT_NE(std::find(parts.begin(), parts.end(), "3/5"), parts.end()) << "a checked check box";
  EXPECT_NE(std::find(parts.begin(), parts.end(), "1/1"), parts.end()) << "a push button";
  // The checked box is painted by FakeDraw alone, so its teal run is exactly the 15-pixel box.
  EXPECT_EQ(Box(g, g->CellRect(1, 1), 0x008080).Width(), 15);
  // Cleared before the provider is removed, so later drawing does not write through a pointer to
  // this test's local vector.
  g_themedParts = nullptr;
  RemoveVisualStylesProvider();
  UnbindVisualStyles();
  BindVisualStyles();
  EXPECT_FALSE(AdvThemesActive());

  // A library lacking an entry of the binding counts as absent.
  RegisterModule("UXTHEME.DLL",
                 {{"OpenThemeData", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FakeActive))}});
  UnbindVisualStyles();
  BindVisualStyles();
  // With OpenThemeData as the module's only export, the other lookups fail and IsThemeActive stays
  // null.
  EXPECT_EQ(AdvVisualStyles().IsThemeActive, nullptr);
  // Removing the fake module and binding again leaves later tests with the bindings the system
  // gives.
  UnregisterModule("UXTHEME.DLL");
  UnbindVisualStyles();
  BindVisualStyles();
}

// A 50 by 24 button, right-aligned and vertically centred. Its hit rectangle ends 1 pixel inside
// the right edge and starts 8 below the top. The comment cell shows a red triangle in its
// top-right corner.
TEST_F(CellGraphics, ButtonsCommentsAndNodesDrawWhereTheirCellsSay) {
  TCellsGrid* g = Grid(4, 4);
  TCellGraphic* b = g->CreateCellGraphic(2, 1);
  b->CellType = ctButton;
  b->CellIndex = 50 | (24 << 16);
  b->CellHAlign = haRight;
  b->CellVAlign = vaCenter;
  b->CellText = "Go";
  g->CreateCellGraphic(3, 1)->CellType = ctComment;
  Repaint(g);
  const TRect cell = g->CellRect(2, 1);
  const TRect hit = g->CellControlRect(2, 1);
  EXPECT_EQ(hit, (TRect{cell.Right - 51, cell.Top + 8, cell.Right - 1, cell.Top + 32}))
      << "the offset kept for clicks is where the button was drawn";
  EXPECT_EQ(Px(g, hit.Left + 10, hit.Top + 3), RgbOf(clBtnFace));
  const TRect comment = g->CellRect(3, 1);
  EXPECT_EQ(Px(g, comment.Right - 3, comment.Top + 2), RgbOf(clRed));
  EXPECT_EQ(Px(g, comment.Right - 6, comment.Top + 5), RgbOf(clWhite)) << "below the triangle's slant";
}

// A cell holding a name the program keeps with escapes draws the name's characters: whole in a
// wide column, cut at the edge of a narrow one, or there ended by an ellipsis that takes whole
// characters only.
TEST_F(CellGraphics, ANameBeyondTheCodePageShowsAsItsCharacters) {
  TCellsGrid* g = Grid(3, 3);
  g->SetColWidths(1, 120);
  // Column 1 is wide enough for every name, and column 2 is narrow enough to cut them.
  g->SetColWidths(2, 40);
  // A cell's pixels inside its lines, Width columns of them.
  auto cell = [&](int32_t col, int Width) {
    const TRect r = g->CellRect(col, 2);
    Canvas32 c(Width, r.Height() - 2);
    const TSurface& screen = ComposeScreen();
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // At maps a point in the grid onto the composed screen, whose rows are then read directly.
        const TPoint s = At(g, r.Left + 1 + x, r.Top + 1 + y);
        c.at(x, y) = screen.Row(s.Y)[s.X];
      }
    return c;
  };
  // The name drawn alone in the grid's font, within Width (an ellipsis where it is too narrow).
  auto alone = [&](const std::u16string& text, int Width) {
    Canvas32 c(Width + 4, 40);
    c.Fill(0xFFFFFF);
    SelectObject(c.dc, g->GetFont()->GetHandle());
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{2, 2, 2 + Width, 40};
    // DT_NOPREFIX keeps an ampersand in a name from being taken as an accelerator mark;
    // DT_END_ELLIPSIS only matters when Width is too narrow for the name.
    DrawTextW(c.dc, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), &r,
              DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    return c.Ink();
  };
  // The narrow cell's width less its lines.
  const int narrow = g->CellRect(2, 2).Width() - 2;
  for (const TForeignName& n : ShownNames()) {
    SCOPED_TRACE(n.Language);
    // The name is stored as the program keeps it, with escapes, and converted back to UTF-16 for
    // the reference drawing.
    const AnsiString stored = FileNameFromSys(n.Sys);
    const std::u16string shown = AnsiNameToWide(stored);
    // With SetEnhTextSize off, text that is too wide is cut at the cell's edge; with it on, the
    // text ends in an ellipsis.
    g->SetEnhTextSize(false);
    g->SetCells(1, 2, stored);
    g->SetCells(2, 2, stored);
    Repaint(g);
    EXPECT_EQ(cell(1, g->CellRect(1, 2).Width() - 2).Ink(), alone(shown, 200));
    // The narrow cell must hold exactly the first columns of the wide cell's drawing.
    EXPECT_EQ(cell(2, narrow - 2).Ink(), cell(1, narrow - 2).Ink()) << "cut at the edge";
    g->SetEnhTextSize(true);
    Repaint(g);
    const std::vector<uint32_t> ended = cell(2, narrow).Ink();
    bool found = false;
    // Where the ellipsis falls is not computed here: any reference width from 1 up to the cell's
    // width whose drawing matches is accepted.
    for (int width = 1; width <= narrow && !found; ++width) found = ended == alone(shown, width);
    EXPECT_TRUE(found) << "the narrow cell ends the name's characters with an ellipsis";
  }
}

// Builds a grid with one of each cell control and saves its window as a PNG for viewing; the only
// check is that the file was written.
TEST_F(CellGraphics, DemonstrationFormShowsTheCellControls) {
  TCellsGrid* g = Grid(5, 6);
  g->SetBounds(10, 10, 480, 330);
  g->SetColWidths(0, 30);
  g->SetColWidths(1, 130);
  g->SetColWidths(2, 130);
  g->SetRowHeights(3, 70);
  g->SetCol(4);
  g->SetRow(5);
  g->SetLook(glSoft);
  const char* heads[] = {"", "Controls", "More", "Progress", "Other"};
  for (int32_t c = 0; c < 5; ++c) g->SetCells(c, 0, heads[c]);
  g->Sort.Show = true;
  g->Sort.Column = 3;
  auto graphic = [&](int32_t c, int32_t r, TCellType t) {
    TCellGraphic* x = g->CreateCellGraphic(c, r);
    x->CellType = t;
    return x;
  };
  graphic(1, 1, ctCheckBox)->CellBoolean = true;
  g->GetCellGraphic(1, 1)->CellHAlign = haBeforeText;
  g->SetCells(1, 1, "Checked");
  graphic(2, 1, ctDataCheckBox);
  g->SetCells(2, 1, "Y");
  TCellGraphic* radio = graphic(1, 3, ctRadio);
  auto* items = new TStringList();
  items->Add("Volts");
  items->Add("Amps");
  items->Add("Watts");
  radio->Graphic = items;
  radio->CellCreated = true;
  radio->CellIndex = 1;
  TCellGraphic* side = graphic(2, 3, ctRadio);
  auto* items2 = new TStringList();
  items2->Add("On");
  items2->Add("Off");
  side->Graphic = items2;
  side->CellCreated = true;
  side->CellBoolean = true;
  side->CellIndex = 0;
  for (int32_t r = 1; r <= 4; ++r) {
    TCellGraphic* p = graphic(3, r, ctProgress);
    p->GraphicColor = TColor(0x2080E0);
    p->IconColor = TColor(0xF0F0F0);
    // Progress values 15, 40, 65 and 90 for rows 1 to 4.
    g->SetCells(3, r, std::to_string(r * 25 - 10));
  }
  TCellGraphic* rot = graphic(4, 3, ctRotated);
  rot->CellAngle = 90;
  g->SetCells(4, 3, "Rotated");
  TCellGraphic* button = graphic(1, 2, ctButton);
  // An 80 by 22 button, with the width in the low 16 bits and the height above them.
  button->CellIndex = 80 | (22 << 16);
  button->CellHAlign = haCenter;
  button->CellVAlign = vaCenter;
  button->CellText = "Press";
  graphic(2, 2, ctComment)->CellText = "A note";
  g->SetCells(2, 2, "With a comment");
  TCellGraphic* pie = graphic(4, 1, ctProgressPie);
  pie->GraphicColor = clGreen;
  pie->CellAngle = 70;
  graphic(1, 4, ctCheckBox)->CellHAlign = haBeforeText;
  // The style belongs to the grid's look, not to the cell, so it is set once for the whole
  // screenshot.
  g->GetControlLook()->SetControlStyle(csWinXP);
  g->SetCells(1, 4, "Bitmap look");
  Repaint(g);
  EXPECT_TRUE(SaveWindowPng(form_->Handle(), OutputPath("grid-cells-controls.png")));
}

}  // namespace
}  // namespace adv_grid_test
