// Paths for vector sinks: outlines gathered so that lines meeting end to end become one figure and
// a closed upright rectangle is handed out as one; drawing far off the page cut to a box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/os/gdi/VectorSink.h"

namespace {

using Segment = std::array<double, 4>;

struct Gathered {
  std::vector<std::array<double, 4>> rectangles;
  TVectorPath rest;
};

Gathered Gather(const std::vector<Segment>& lines, bool join) {
  TStrokeFigures figures;
  for (const Segment& s : lines) {
    TVectorPath p;
    p.MoveTo(s[0], s[1]);
    p.LineTo(s[2], s[3]);
    figures.Add(p, join);
  }
  Gathered g;
  figures.Take(g.rest, [&](double l, double t, double r, double b) { g.rectangles.push_back({l, t, r, b}); });
  EXPECT_TRUE(figures.Empty());
  return g;
}

int Moves(const TVectorPath& p) {
  int n = 0;
  for (TVectorPath::Op op : p.Ops) n += op == TVectorPath::Move;
  return n;
}

TEST(StrokeFigures, FourSidesInAnyOrderAndDirectionBecomeOneRectangle) {
  const std::array<double, 4> box{10.5, 20.5, 110.5, 42.5};
  struct Case {
    const char* name;
    std::vector<Segment> sides;
  } cases[] = {
      // right, left, bottom, top: as a report view draws its frame
      {"frame order",
       {{110.5, 20.5, 110.5, 42.5},
        {10.5, 20.5, 10.5, 42.5},
        {10.5, 42.5, 110.5, 42.5},
        {10.5, 20.5, 110.5, 20.5}}},
      {"round the box",
       {{10.5, 20.5, 110.5, 20.5},
        {110.5, 20.5, 110.5, 42.5},
        {110.5, 42.5, 10.5, 42.5},
        {10.5, 42.5, 10.5, 20.5}}},
      {"every side reversed",
       {{110.5, 20.5, 10.5, 20.5},
        {10.5, 42.5, 110.5, 42.5},
        {10.5, 20.5, 10.5, 42.5},
        {110.5, 42.5, 110.5, 20.5}}},
  };
  for (const Case& c : cases) {
    Gathered g = Gather(c.sides, true);
    ASSERT_EQ(g.rectangles.size(), 1u) << c.name;
    EXPECT_EQ(g.rectangles[0], box) << c.name;
    EXPECT_TRUE(g.rest.Empty()) << c.name;
  }
}

TEST(StrokeFigures, ARowOfFramedCellsGivesARectangleEach) {
  std::vector<Segment> lines;
  for (int i = 0; i < 5; ++i) {
    double l = 10.5 + 100 * i, r = l + 100;
    for (Segment s : {Segment{r, 0.5, r, 22.5}, Segment{l, 0.5, l, 22.5}, Segment{l, 22.5, r, 22.5},
                      Segment{l, 0.5, r, 0.5}})
      lines.push_back(s);
  }
  Gathered g = Gather(lines, true);
  EXPECT_EQ(g.rectangles.size(), 5u);
  EXPECT_TRUE(g.rest.Empty());
}

TEST(StrokeFigures, WhatIsNoRectangleStaysAsDrawn) {
  // Not joined (a dashed pen): four figures.
  Gathered apart = Gather({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}, false);
  EXPECT_TRUE(apart.rectangles.empty());
  EXPECT_EQ(Moves(apart.rest), 4);
  // Three sides: one open line through all their points.
  Gathered open = Gather({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}, true);
  EXPECT_TRUE(open.rectangles.empty());
  EXPECT_EQ(Moves(open.rest), 1);
  EXPECT_EQ(open.rest.Coords, (std::vector<double>{0, 0, 10, 0, 10, 10, 0, 10}));
  // A closed slanted quadrilateral and a triangle: closed figures, no rectangles.
  Gathered slanted = Gather({{0, 0, 10, 2},
                             {10, 2, 10, 10},
                             {10, 10, 0, 10},
                             {0, 10, 0, 0},
                             {50, 0, 60, 0},
                             {60, 0, 55, 8},
                             {55, 8, 50, 0}},
                            true);
  EXPECT_TRUE(slanted.rectangles.empty());
  EXPECT_EQ(Moves(slanted.rest), 2);
  int closes = 0;
  for (TVectorPath::Op op : slanted.rest.Ops) closes += op == TVectorPath::Close;
  EXPECT_EQ(closes, 2);
}

TEST(StrokeFigures, ClosedPathsAndCurvesKeepTheirShape) {
  TStrokeFigures figures;
  TVectorPath rect, ellipse, dot;
  rect.AddRect(1, 2, 30, 40);
  ellipse.AddEllipse(0, 0, 20, 10);
  dot.MoveTo(5, 5);
  figures.Add(rect, true);
  figures.Add(ellipse, true);
  figures.Add(dot, true);
  TVectorPath rest;
  std::vector<std::array<double, 4>> rectangles;
  figures.Take(rest, [&](double l, double t, double r, double b) { rectangles.push_back({l, t, r, b}); });
  EXPECT_EQ(rectangles, (std::vector<std::array<double, 4>>{{1, 2, 30, 40}}));
  TVectorPath expected = ellipse;
  expected.MoveTo(5, 5);
  EXPECT_EQ(rest.Ops, expected.Ops);
  EXPECT_EQ(rest.Coords, expected.Coords);
}

const TVectorBox kBox{0, 0, 100, 100};

std::vector<double> Points(const TVectorPath& p) { return p.Coords; }

// A closed figure from a corner inside the box out to far corners and back.
TVectorPath FarFromInside() {
  TVectorPath figure;
  figure.MoveTo(10, 10);
  figure.LineTo(1e8, 10);
  figure.LineTo(1e8, 50);
  figure.LineTo(10, 50);
  figure.ClosePath();
  return figure;
}

TEST(BoundPaths, StrokePiecesAreTheVisiblePartsWithTheirDistanceAlong) {
  // A level line from far left to far right: the part across the box, a long way along.
  TVectorPath line;
  line.MoveTo(-1e8, 10);
  line.LineTo(1e8, 10);
  std::vector<TVectorPiece> pieces = BoundStrokePath(line, kBox, 0.1);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(Points(pieces[0].Path), (std::vector<double>{0, 10, 100, 10}));
  EXPECT_DOUBLE_EQ(pieces[0].Start, 1e8);

  // A closed figure from a corner inside the box out to far corners and back: one piece through
  // its start, which keeps the corner there.
  const TVectorPath figure = FarFromInside();
  pieces = BoundStrokePath(figure, kBox, 0.1);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(Points(pieces[0].Path), (std::vector<double>{100, 50, 10, 50, 10, 10, 100, 10}));
  EXPECT_DOUBLE_EQ(pieces[0].Start, (1e8 - 10) + 40 + (1e8 - 100));

  // Wholly inside: the figure as it was, closed.
  TVectorPath inside;
  inside.AddRect(10, 10, 20, 20);
  pieces = BoundStrokePath(inside, kBox, 0.1);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].Path.Ops.back(), TVectorPath::Close);

  // A zigzag out and back in: a piece each time it comes in.
  TVectorPath zigzag;
  zigzag.MoveTo(10, 10);
  zigzag.LineTo(10, 1e7);
  zigzag.LineTo(50, 50);
  zigzag.LineTo(1e7, 50);
  pieces = BoundStrokePath(zigzag, kBox, 0.1);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(Points(pieces[0].Path), (std::vector<double>{10, 10, 10, 100}));
  EXPECT_DOUBLE_EQ(pieces[1].Path.Coords[2], 50);
  EXPECT_DOUBLE_EQ(pieces[1].Path.Coords[3], 50);
}

TEST(BoundPaths, ADashedClosedFigureCutStaysOneClosedFigureFromItsStart) {
  // That figure with a dash pattern 24 long: one closed figure from its start (where the
  // pattern begins again), out of the box and back in where the figure comes back, what runs
  // between them lying outside the box or on its edge, as long as the part cut away less whole
  // periods.
  const TVectorPath figure = FarFromInside();
  std::vector<TVectorPiece> pieces = BoundStrokePath(figure, kBox, 0.1, 24);
  ASSERT_EQ(pieces.size(), 1u);
  const TVectorPath& p = pieces[0].Path;
  EXPECT_EQ(pieces[0].Start, 0);
  EXPECT_EQ(p.Ops.back(), TVectorPath::Close);
  ASSERT_GE(p.Coords.size(), 4u);
  EXPECT_EQ((std::vector<double>(p.Coords.begin(), p.Coords.begin() + 4)),
            (std::vector<double>{10, 10, 100, 10}));
  EXPECT_EQ((std::vector<double>(p.Coords.end() - 4, p.Coords.end())), (std::vector<double>{10, 50, 10, 10}));
  double along = 0, backIn = -1;
  for (size_t i = 2; i < p.Coords.size(); i += 2) {
    double x1 = p.Coords[i - 2], y1 = p.Coords[i - 1], x2 = p.Coords[i], y2 = p.Coords[i + 1];
    double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    bool inside = mx > 0 && mx < 100 && my > 0 && my < 100;
    EXPECT_TRUE(!inside || my == 10 || my == 50 || mx == 10) << "through the box at " << mx << ", " << my;
    along += std::hypot(x2 - x1, y2 - y1);
    if (backIn < 0 && x2 == 100 && y2 == 50) backIn = along;
  }
  ASSERT_GE(backIn, 0);
  const double whole = (1e8 - 10) + 40 + (1e8 - 100);
  EXPECT_NEAR(std::remainder(backIn - whole, 24), 0, 1e-6);
}

TEST(BoundPaths, FarCurvesBecomeLinesWithinToleranceInsideTheBox) {
  // A circle of radius 1e7 centred far below, whose top passes through the box at y 50.
  TVectorPath circle;
  circle.AddEllipse(50 - 1e7, 50, 50 + 1e7, 50 + 2e7);
  for (const TVectorPiece& piece : BoundStrokePath(circle, kBox, 0.1)) {
    ASSERT_TRUE(kBox.Holds(piece.Path));
    for (size_t i = 0; i < piece.Path.Coords.size(); i += 2) {
      double dx = piece.Path.Coords[i] - 50, dy = piece.Path.Coords[i + 1] - (50 + 1e7);
      EXPECT_NEAR(std::hypot(dx, dy), 1e7, 0.2);
    }
  }
  TVectorPath filled = BoundFillPath(circle, kBox, 0.1);
  EXPECT_TRUE(kBox.Holds(filled));
  EXPECT_FALSE(filled.Empty());
}

TEST(BoundPaths, AFillCutToTheBoxCoversWhatItCoveredThere) {
  // Even-odd: a far square with a far hole whose edge crosses the box at x 60.
  TVectorPath p;
  p.AddRect(-1e8, -1e8, 1e8, 1e8);
  p.AddRect(60, -1e8, 1e8, 1e8);
  TVectorPath cut = BoundFillPath(p, kBox, 0.1);
  ASSERT_TRUE(kBox.Holds(cut));
  // Crossings of a ray from (x, 50) to the left count the figures' covering at that point.
  auto covered = [&](double x) {
    int crossings = 0;
    const std::vector<double>& c = cut.Coords;
    size_t start = 0;
    for (size_t i = 0; i < cut.Ops.size(); ++i) {
      if (cut.Ops[i] == TVectorPath::Close) continue;
      size_t k = (i - std::count(cut.Ops.begin(), cut.Ops.begin() + long(i), TVectorPath::Close)) * 2;
      if (cut.Ops[i] == TVectorPath::Move) start = k;
      bool last = i + 1 >= cut.Ops.size() || cut.Ops[i + 1] != TVectorPath::Line;
      size_t n = last ? start : k + 2;
      double x1 = c[k], y1 = c[k + 1], x2 = c[n], y2 = c[n + 1];
      if ((y1 > 50) != (y2 > 50) && x1 + (50 - y1) * (x2 - x1) / (y2 - y1) < x) ++crossings;
    }
    return crossings % 2 == 1;
  };
  EXPECT_TRUE(covered(30));
  EXPECT_FALSE(covered(80));
}

}  // namespace
