// Outlines gathered for a vector sink: lines that meet end to end become one figure, and a closed
// upright rectangle is handed out as one.
#include <gtest/gtest.h>

#include <array>

#include "platform/os/gdi/VectorSink.h"

namespace {

using Segment = std::array<double, 4>;

struct Gathered {
  std::vector<std::array<double, 4>> rectangles;
  TVectorPath rest;
};

// Each segment goes in as its own two-point path, and join is passed straight to Add; after Take,
// the collection must be empty, so Take drains everything it held.
Gathered Gather(const std::vector<Segment>& lines, bool join) {
  TStrokeFigures figures;
  for (const Segment& s : lines) {
    TVectorPath p;
    p.MoveTo(s[0], s[1]);
    p.LineTo(s[2], s[3]);
    figures.Add(p, join);
  }
  Gathered g;
  // Take writes the figures that are not rectangles into rest and calls the callback once per
  // rectangle with left, top, right and bottom.
  figures.Take(g.rest, [&](double l, double t, double r, double b) { g.rectangles.push_back({l, t, r, b}); });
  EXPECT_TRUE(figures.Empty());
  return g;
}

// Each figure in a path starts with one Move, so this counts figures.
int Moves(const TVectorPath& p) {
  int n = 0;
  for (TVectorPath::Op op : p.Ops) n += op == TVectorPath::Move;
  return n;
}

TEST(StrokeFigures, FourSidesInAnyOrderAndDirectionBecomeOneRectangle) {
  // Left, top, right and bottom of the expected rectangle, whatever order or direction the sides
  // come in.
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
    // Cell i spans l = 10.5 + 100i to r = l + 100; for i = 1 that is 110.5 to 210.5, so
    // neighbouring cells both draw a side at x = 110.5, yet each still yields its own rectangle.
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
  // With join false, nothing is linked, so the closed square stays four separate one-segment
  // figures.
  EXPECT_EQ(Moves(apart.rest), 4);
  // Three sides: one open line through all their points.
  Gathered open = Gather({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}, true);
  EXPECT_TRUE(open.rectangles.empty());
  EXPECT_EQ(Moves(open.rest), 1);
  // Joined end to end, each shared point appears once: the start point, then the end of each side.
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
  // The first shape's top runs from (0, 0) to (10, 2), so it is not upright; both figures come
  // back closed rather than as rectangles.
  EXPECT_EQ(Moves(slanted.rest), 2);
  int closes = 0;
  for (TVectorPath::Op op : slanted.rest.Ops) closes += op == TVectorPath::Close;
  EXPECT_EQ(closes, 2);
}

// A closed path from AddRect comes out as a rectangle, while the ellipse and the lone MoveTo stay
// in rest in the order they were added.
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

}  // namespace
