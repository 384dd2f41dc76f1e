// View geometry: scaling with halves to even, fill and frame on a recording canvas, clip
// regions and the placement of views in their band.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runtime/TypInfo.h"
#include "report/FR_Class.h"
#include "tests/report/objects/ViewTestSupport.h"
#include "tests/support/RecordingCanvas.h"

namespace {

using pl_test::TRecordingCanvas;
using pl_test::TShape;
using report_view_test::THostFixture;

// A concrete view whose Draw does nothing, so the base class's scaling, fill, frame and placement
// code can be run without any content; the constructor only calls SetBounds.
class TBoxView : public TfrView {
 public:
  TBoxView(int32_t L, int32_t T, int32_t W, int32_t H) { SetBounds(L, T, W, H); }
  void Draw(TCanvas*) override {}
};

// The four side flags together, for cases where every side of the frame is drawn.
constexpr uint16_t AllSides = frftLeft | frftTop | frftRight | frftBottom;

// Each case sets the global DocumentMode and the view's frame and zoom, then checks what
// ScaleGeometry leaves in the fields. It then checks that RestoreGeometry brings back the unscaled
// bounds, the default gaps 2 and 1, and the unscaled frame width. DrawRect reaches one pixel past
// Left + Width and Top + Height. Example: at zoom 1.5 with offset (5, 7), Left = 10 * 1.5 + 5 =
// 20, Width = 150 and Right = 20 + 150 + 1 = 171. A width-3 frame moves the left and top edges in
// by 1 and the right and bottom edges by 2, and only on the sides that are set.
TEST(ReportGeometry, ScalingRoundsHalvesToEvenAndInsetsTheFrame) {
  struct TCase {
    int32_t L, T, W, H;
    float FrameWidth;
    uint16_t Sides;
    double Zoom;
    int32_t OffX, OffY;
    uint8_t Mode;
    int32_t ExpL, ExpT, ExpW, ExpH, ExpGapX, ExpGapY;
    TRect ExpDraw;
  };
  const TCase cases[] = {
      // A one-pixel frame at zoom 1: hx = 0 and fx = round(0.5) = 0.
      {10, 20, 100, 50, 1, AllSides, 1, 0, 0, dmPrinting, 10, 20, 100, 50, 2, 1, {10, 20, 111, 71}},
      // Width 3: fx = round(1.5) = 2, hx = 1; the gaps grow by 2 and by 1.
      {10, 20, 100, 50, 3, AllSides, 1, 0, 0, dmPrinting, 10, 20, 100, 50, 4, 2, {11, 21, 109, 69}},
      {10, 20, 100, 50, 3, frftLeft | frftTop, 1, 0, 0, dmPrinting, 10, 20, 100, 50, 4, 2, {11, 21, 111, 71}},
      // Zoom 1.5 with an offset.
      {10, 20, 100, 50, 1, frftNone, 1.5, 5, 7, dmPrinting, 20, 37, 150, 75, 4, 2, {20, 37, 171, 113}},
      // 7.5 -> 8, 4.5 -> 4, 10.5 -> 10, 13.5 -> 14.
      {5, 3, 7, 9, 1, frftNone, 1.5, 0, 0, dmPrinting, 8, 4, 10, 14, 4, 2, {8, 4, 19, 19}},
      // Designing draws at zoom 1 without offsets whatever was set.
      {10, 20, 100, 50, 1, frftNone, 2, 3, 3, dmDesigning, 10, 20, 100, 50, 2, 1, {10, 20, 111, 71}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.Zoom << " width " << c.FrameWidth << " sides " << c.Sides);
    // DocumentMode is shared global state, so it is set for every case and put back to designing
    // once the loop ends.
    DocumentMode = c.Mode;
    TBoxView v(c.L, c.T, c.W, c.H);
    v.FrameWidth = c.FrameWidth;
    v.FrameTyp = c.Sides;
    v.ZoomX = v.ZoomY = c.Zoom;
    v.OffsetX = c.OffX;
    v.OffsetY = c.OffY;
    // ScaleGeometry overwrites the view's own fields, so every call needs a matching
    // RestoreGeometry before the view is scaled again.
    v.ScaleGeometry();
    EXPECT_EQ((std::vector<int32_t>{v.Left, v.Top, v.Width, v.Height, v.GapX, v.GapY}),
              (std::vector<int32_t>{c.ExpL, c.ExpT, c.ExpW, c.ExpH, c.ExpGapX, c.ExpGapY}));
    EXPECT_EQ(v.DrawRect, c.ExpDraw);
    // The frame width is multiplied by the zoom only outside designing mode, in step with the zoom
    // being ignored there.
    EXPECT_FLOAT_EQ(v.FrameWidth, float(c.FrameWidth * (c.Mode == dmDesigning ? 1 : c.Zoom)));
    v.RestoreGeometry();
    EXPECT_EQ((std::vector<int32_t>{v.Left, v.Top, v.Width, v.Height, v.GapX, v.GapY}),
              (std::vector<int32_t>{c.L, c.T, c.W, c.H, 2, 1}));
    EXPECT_EQ(v.FrameWidth, c.FrameWidth);
  }
  // Later tests assume the designing mode they start in.
  DocumentMode = dmDesigning;
}

// Fill and frame of a 100 x 50 view at (10, 20), drawn as a view draws itself.
std::vector<TShape> FillAndFrame(TBoxView& v, uint8_t Mode) {
  // Scales, fills, frames and restores in the order a view draws itself, then returns the shapes
  // the canvas recorded.
  DocumentMode = Mode;
  TRecordingCanvas rc(300, 200);
  v.Canvas = rc.Canvas();
  v.ScaleGeometry();
  v.DrawFill();
  v.DrawFrame();
  v.RestoreGeometry();
  // The recording canvas is local and is destroyed on return, so the view must not keep a pointer
  // to it.
  v.Canvas = nullptr;
  // Puts back the global mode so the caller's later steps are not affected.
  DocumentMode = dmDesigning;
  return rc.Shapes();
}

// Flattens each recorded line into its two endpoints, pen colour, pen width and pen style, so it
// can be compared with a literal; shapes of other kinds are dropped.
std::vector<std::vector<int32_t>> LinesOf(const std::vector<TShape>& shapes) {
  std::vector<std::vector<int32_t>> out;
  for (const TShape& s : shapes)
    if (s.Kind == TShape::Line)
      out.push_back({s.Points[0].X, s.Points[0].Y, s.Points[1].X, s.Points[1].Y, s.PenColor, s.PenWidth, s.PenStyle});
  return out;
}

// Flattens each recorded fill into its two corners and brush colour.
std::vector<std::vector<int32_t>> FillsOf(const std::vector<TShape>& shapes) {
  std::vector<std::vector<int32_t>> out;
  for (const TShape& s : shapes)
    if (s.Kind == TShape::Fill)
      out.push_back({s.Points[0].X, s.Points[0].Y, s.Points[1].X, s.Points[1].Y, s.BrushColor});
  return out;
}

// With the default clNone fill and no frame sides, printing records nothing.
TEST(ReportGeometry, PrintedFillAndSolidFrame) {
  TBoxView v(10, 20, 100, 50);
  EXPECT_TRUE(FillAndFrame(v, dmPrinting).empty()) << "no fill colour and no sides: nothing";

  v.FillColor = clRed;
  v.FrameTyp = AllSides;
  v.FrameColor = clBlue;
  const auto shapes = FillAndFrame(v, dmPrinting);
  // The fill spans Left..Left + Width and Top..Top + Height (10..110, 20..70), without the extra
  // pixel that DrawRect carries.
  EXPECT_EQ(FillsOf(shapes), (std::vector<std::vector<int32_t>>{{10, 20, 110, 70, clRed}}));
  // Right, left, bottom, top.
  EXPECT_EQ(LinesOf(shapes), (std::vector<std::vector<int32_t>>{{110, 20, 110, 70, clBlue, 1, PS_SOLID},
                                                                 {10, 20, 10, 70, clBlue, 1, PS_SOLID},
                                                                 {10, 70, 110, 70, clBlue, 1, PS_SOLID},
                                                                 {10, 20, 110, 20, clBlue, 1, PS_SOLID}}));
  // While the global DrawingDisabled is set, neither the fill nor the frame is drawn; it is
  // cleared afterwards so later draws record again.
  DrawingDisabled = true;
  EXPECT_TRUE(FillAndFrame(v, dmPrinting).empty()) << "the first of two passes draws nothing";
  DrawingDisabled = false;
}

// A width-3 dashed right side becomes three one-pixel dashed lines at x = 109, 110 and 111,
// centred on the edge at 110.
TEST(ReportGeometry, DashedFramesAreParallelThinLinesAndDoubleFramesThreeLines) {
  TBoxView dashed(10, 20, 100, 50);
  dashed.FrameTyp = frftRight;
  dashed.FrameWidth = 3;
  dashed.FrameStyle = psDash;
  dashed.FrameColor = clGreen;
  EXPECT_EQ(LinesOf(FillAndFrame(dashed, dmPrinting)),
            (std::vector<std::vector<int32_t>>{{109, 20, 109, 70, clGreen, 1, PS_DASH},
                                               {110, 20, 110, 70, clGreen, 1, PS_DASH},
                                               {111, 20, 111, 70, clGreen, 1, PS_DASH}}));

  // A double top side is three lines at y = 19, 20 and 21: the outer two in the frame colour,
  // black by default, and the middle one in the fill colour.
  TBoxView twin(10, 20, 100, 50);
  twin.FrameTyp = frftTop;
  twin.FrameStyle = psDouble;
  twin.FillColor = clYellow;
  EXPECT_EQ(LinesOf(FillAndFrame(twin, dmPrinting)),
            (std::vector<std::vector<int32_t>>{{10, 19, 110, 19, clBlack, 1, PS_SOLID},
                                               {10, 20, 110, 20, clYellow, 1, PS_SOLID},
                                               {10, 21, 110, 21, clBlack, 1, PS_SOLID}}));
}

// In designing mode the white fill covers the whole DrawRect (10, 20, 111, 71) even though
// FillColor is still clNone. Eight short black lines mark the corners; the first runs from (10,
// 23) up to the corner (10, 20), and the last from (110, 70) up to (110, 66).
TEST(ReportGeometry, DesigningFillsTheDrawRectAndMarksTheCorners) {
  TBoxView v(10, 20, 100, 50);
  const auto shapes = FillAndFrame(v, dmDesigning);
  EXPECT_EQ(FillsOf(shapes), (std::vector<std::vector<int32_t>>{{10, 20, 111, 71, clWhite}}));
  const auto lines = LinesOf(shapes);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], (std::vector<int32_t>{10, 23, 10, 20, clBlack, 1, PS_SOLID}));
  EXPECT_EQ(lines[7], (std::vector<int32_t>{110, 70, 110, 66, clBlack, 1, PS_SOLID}));
}

// The clip box grows past DrawRect by amounts that depend on the frame width and style. Example
// for width 3 on all sides: a = 2 and b = 1, so the box is (10 - 2, 20 - 2, 111 + 1, 71 + 1) = (8,
// 18, 112, 72). With only the right side set, only Right grows.
TEST(ReportGeometry, ClipRegionsCoverTheFrame) {
  struct TCase {
    float Width;
    uint16_t Style;
    uint16_t Sides;
    TRect Expected;
  };
  const TCase cases[] = {
      {1, 0, AllSides, {10, 20, 111, 71}},
      {3, 0, AllSides, {8, 18, 112, 72}},        // a = round(1.5) = 2, b = round(1) = 1
      {2, psDouble, AllSides, {7, 17, 113, 73}},  // a = 3, b = round(2.5) = 2
      {3, 0, frftRight, {10, 20, 112, 71}},
  };
  for (const auto& c : cases) {
    TBoxView v(10, 20, 100, 50);
    v.FrameWidth = c.Width;
    v.FrameStyle = c.Style;
    v.FrameTyp = c.Sides;
    for (const bool extended : {false, true}) {
      // GetClipRegion returns a new region that the caller owns, so it is deleted once its box has
      // been read.
      HRGN rgn = v.GetClipRegion(extended);
      RECT box;
      GetRgnBox(rgn, &box);
      DeleteObject(rgn);
      // An extended region is 10 pixels larger on every side than the plain one.
      const int32_t e = extended ? 10 : 0;
      EXPECT_EQ(box, (TRect{c.Expected.Left - e, c.Expected.Top - e, c.Expected.Right + e, c.Expected.Bottom + e}))
          << c.Width << " " << extended;
    }
  }
}

// Views on the fake page; the fixture's page spans 10 .. 710.
struct TPlacement : THostFixture {
  // Creates a view 10 high with the given alignment and object type and adds it to the host's
  // object list. The view lives on the heap, so the returned reference stays valid when the vector
  // grows.
  TBoxView& Add(int32_t L, int32_t T, int32_t W, uint8_t Align, uint8_t Type = frot::Other) {
    views.push_back(std::make_unique<TBoxView>(L, T, W, 10));
    views.back()->BandAlign = Align;
    views.back()->ObjectType = Type;
    Host.Objects.Add(views.back().get());
    return *views.back();
  }
  // Owns the views; the host's object list only holds pointers to them.
  std::vector<std::unique_ptr<TBoxView>> views;
};

// The page spans 10..710. Centre: 10 + (700 - 100) / 2 = 310. Right: 710 - 100 = 610. Left: 10.
// PrepareDraw also leaves CurrentView pointing at the view it handled last.
TEST(ReportGeometry, AlignedViewsArePlacedBetweenPageEdgesAndNeighbours) {
  TPlacement p;
  TBoxView& centre = p.Add(0, 200, 100, baCenter);
  TBoxView& right = p.Add(0, 210, 100, baRight);
  TBoxView& left = p.Add(300, 220, 100, baLeft);
  for (TBoxView* v : {&centre, &right, &left}) v->PrepareDraw(nullptr);
  EXPECT_EQ(centre.Left, 310);
  EXPECT_EQ(right.Left, 610);
  EXPECT_EQ(left.Left, 10);
  EXPECT_EQ(CurrentView, &left);

  // One row: two left-aligned views one after the other, a right-aligned one, and a rest view
  // filling the gap between them; a band and a view on another row do not count.
  TBoxView& a = p.Add(0, 5, 50, baLeft);
  TBoxView& b = p.Add(100, 5, 30, baLeft);
  TBoxView& r = p.Add(500, 5, 40, baRight);
  TBoxView& rest = p.Add(300, 5, 10, baRest);
  p.Add(200, 5, 10, baLeft, frot::Band);
  p.Add(250, 6, 10, baLeft);
  for (TBoxView* v : {&a, &b, &r, &rest}) v->PrepareDraw(nullptr);
  EXPECT_EQ(a.Left, 10);
  EXPECT_EQ(b.Left, 60);
  EXPECT_EQ(r.Left, 670);
  EXPECT_EQ(rest.Left, 90);
  EXPECT_EQ(rest.Left + rest.Width, r.Left);

  // baWidth spans the page unless a band is printing it.
  TBoxView& wide = p.Add(50, 300, 20, baWidth);
  wide.PrepareDraw(nullptr);
  EXPECT_EQ(wide.Left, 10);
  EXPECT_EQ(wide.Width, 699);
  // Once a band is current, the same view keeps its own bounds. SetBounds first undoes what the
  // previous PrepareDraw changed.
  CurrentBand = p.BandToken();
  wide.SetBounds(50, 300, 20, 10);
  wide.PrepareDraw(nullptr);
  EXPECT_EQ(wide.Left, 50);
  EXPECT_EQ(wide.Width, 20);
}

// Band views keep their band type in FrameTyp. inCross's corner (310, 120) lies in both bands, and
// the view takes the cross band's Left 300 and Width 80. inData gets the page span 10..710, not
// the band's 720. A Top of 150, exactly on the band's bottom edge, still counts as inside, so
// bottom becomes 150 - 10 = 140. A view under no band is left where it is.
TEST(ReportGeometry, DesigningAlignsToTheBandUnderTheTopLeftCorner) {
  TPlacement p;
  DocumentMode = dmDesigning;
  TfrBandView data, cross;
  data.SetBounds(0, 100, 720, 50);
  data.FrameTyp = btMasterData;
  cross.SetBounds(300, 0, 80, 400);
  cross.FrameTyp = btCrossData;
  p.Host.Objects.Add(&data);
  p.Host.Objects.Add(&cross);
  TBoxView& inCross = p.Add(310, 120, 20, baWidth);
  TBoxView& inData = p.Add(50, 110, 20, baWidth);
  TBoxView& bottom = p.Add(50, 150, 20, baBottom);
  TBoxView& top = p.Add(50, 140, 20, baTop);
  TBoxView& outside = p.Add(50, 500, 20, baTop);
  for (TBoxView* v : {&inCross, &inData, &bottom, &top, &outside}) v->PrepareDraw(nullptr);
  EXPECT_EQ((std::vector<int32_t>{inCross.Left, inCross.Width}), (std::vector<int32_t>{300, 80}));
  EXPECT_EQ((std::vector<int32_t>{inData.Left, inData.Width}), (std::vector<int32_t>{10, 700}));
  EXPECT_EQ(bottom.Top, 140) << "the edge belongs to the band";
  EXPECT_EQ(top.Top, 100);
  EXPECT_EQ(outside.Top, 500);
}

// Among equal candidates, the earlier left-aligned view and the later right-aligned view win.
TEST(ReportGeometry, NeighboursTieBreakByPageOrderAndCompareLeftNumerically) {
  TPlacement p;
  TBoxView& first = p.Add(20, 5, 10, baLeft);
  TBoxView& second = p.Add(20, 5, 30, baLeft);
  TBoxView& earlyRight = p.Add(600, 5, 10, baRight);
  TBoxView& lateRight = p.Add(600, 5, 10, baRight);
  TBoxView& me = p.Add(300, 5, 10, baNone);
  EXPECT_EQ(me.FindLeftNeighbour(), &first);
  EXPECT_EQ(me.FindRightNeighbour(), &lateRight);
  EXPECT_NE(&second, &earlyRight);

  // Lefts are compared as numbers: 10000 beats 9999, although as text "9999" would sort after
  // "10000".
  TPlacement q;
  q.Add(-5, 5, 10, baLeft);
  TBoxView& big = q.Add(10000, 5, 10, baLeft);
  q.Add(9999, 5, 10, baLeft);
  TBoxView& far = q.Add(20000, 5, 10, baNone);
  EXPECT_EQ(far.FindLeftNeighbour(), &big);

  // While a band prints, the view's Top is on the page and the other objects' in the band.
  TPlacement band;
  TBoxView& inBand = band.Add(40, 5, 10, baLeft);
  TBoxView& printed = band.Add(300, 105, 10, baNone);
  CurrentBand = inBand.Parent = band.BandToken();
  band.Host.Band = TfrBandBox{0, 100, 700, 30, btMasterData, 0};
  EXPECT_EQ(printed.FindLeftNeighbour(), &inBand);
}

}  // namespace
