// Lines, shapes, fills and pixels: the drawing calls that use the current pen and brush.
//
// Sections: pens / recording helpers / lines / polygons and beziers / rectangles and ellipses /
// arcs, pies and chords / fills and pixels / flood fill / region painting.
#include <algorithm>
#include <cmath>

#include "platform/os/gdi/Raster.h"
#include "platform/os/gdi/Recorder.h"
#include "platform/os/gdi/VectorDraw.h"

namespace gdi {

namespace {

// Implements the drawing calls for lines, polylines, polygons, Bézier curves, box figures, arcs,
// pies, chords, pixels, rectangle fills, flood fill and region painting on a DC object. Most calls
// look the DC up and then take one of three routes. With a recorder attached, they add device
// bounds and emit a record that keeps the logical coordinates. With a vector sink, they pass
// device coordinates to the Vector* functions. Otherwise they build a Target and rasterise spans
// or pixels. Outlines go through GetPen and then PenPath: thin pens draw pixels segment by
// segment, while wide pens become a union of convex polygons filled as a region.
constexpr double kPi = 3.14159265358979323846;

// ============================================================================ pens ============

}  // namespace

// Builds the pen description for one drawing call from the DC's selected pen. The width is mapped
// through the given mapping, so the same pen can be cosmetic at one scale and wide at another.
PenInfo GetPen(DCObj* dc, const Mapping& m) {
  PenInfo p;
  const PenObj* pen = dc->st.pen;
  // When PenPaint fails, the default PenInfo is returned with visible still false, and every
  // drawing path then skips the outline.
  if (!PenPaint(dc, pen, p.paint)) return p;
  p.visible = true;
  UINT dash = pen->DashStyle();
  p.insideFrame = dash == PS_INSIDEFRAME;
  if (pen->Geometric() && pen->width > 1) {
    p.cosmetic = false;
    // The mapped width is clamped up to 1, so a wide pen scaled down to nothing still covers at
    // least one pixel.
    p.width = std::max(1, m.MapLenX(pen->width));
    p.caps = pen->style & PS_ENDCAP_MASK;
    p.joins = pen->style & PS_JOIN_MASK;
    // A geometric pen whose mapped width ends at 1 falls back to the cosmetic per-pixel path. For
    // example, width 6 mapped to 1 is drawn cosmetically.
    if (p.width <= 1) p.cosmetic = true;
  }
  // Patterns are lengths in pixels that alternate between on and off, starting with on, as DashOn
  // reads them. Only the cosmetic drawing paths read these lengths.
  switch (dash) {
    case PS_DASH:
      p.dashes = {18, 6};
      break;
    case PS_DOT:
      p.dashes = {3, 3};
      break;
    case PS_DASHDOT:
      p.dashes = {9, 6, 3, 6};
      break;
    case PS_DASHDOTDOT:
      p.dashes = {9, 3, 3, 3, 3, 3};
      break;
    case PS_ALTERNATE:
      p.dashes = {1, 1};
      break;
    case PS_USERSTYLE:
      // Each user entry is clamped to [1, 4096]. This keeps every length positive, so the pattern
      // total DashOn divides by is never zero.
      for (DWORD d : pen->userStyle) p.dashes.push_back(int(std::min<DWORD>(std::max<DWORD>(d, 1), 4096)));
      // An odd count is doubled so that on and off keep alternating across repeats. For example,
      // {5,2,3} becomes {5,2,3,5,2,3}, and in the second round the 5 is an off gap.
      if (p.dashes.size() % 2) p.dashes.insert(p.dashes.end(), p.dashes.begin(), p.dashes.end());
      break;
    default:
      break;
  }
  // Gaps of styled cosmetic lines take the background colour when the background is opaque.
  p.bkOpaque = dc->st.bkMode == OPAQUE && !p.dashes.empty() && dash != PS_ALTERNATE && dash != PS_USERSTYLE;
  // The background paint keeps the pen's paint type and raster op and swaps only the colour.
  p.bkPaint = p.paint;
  p.bkPaint.color = ToPixel(PlainColor(dc->st.bkColor));
  return p;
}

namespace {

// Reduces the style position modulo the pattern length, then walks the entries: an even index
// means on and an odd index means off. For example, with {18,6}, position 40 gives r=16, which is
// on, and position 20 gives r=2 inside the 6, which is off. An empty pattern means solid. valid is
// always set to true.
bool DashOn(const std::vector<int>& dashes, int64_t pos, bool& valid) {
  valid = true;
  if (dashes.empty()) return true;
  int64_t total = 0;
  for (int d : dashes) total += d;
  int64_t r = pos % total;
  for (size_t i = 0; i < dashes.size(); ++i) {
    if (r < dashes[i]) return i % 2 == 0;
    r -= dashes[i];
  }
  return true;
}

// One cosmetic segment between device points, end pixel left out; advances the style position.
void CosmeticSegment(Target& t, const PenInfo& pen, POINT a, POINT b, int64_t& stylePos) {
  // Every branch except the horizontal and vertical fills passes this clip box to LinePixels, so
  // the per-pixel callbacks only ever see pixels inside it.
  RECT clip = t.ClipBox();
  if (pen.dashes.empty()) {
    if (a.Y == b.Y && a.X != b.X) {
      // The span is half-open and excludes the end pixel in either direction. Going right from 4
      // to 10 covers 4..9; going left from 10 to 4 gives x0=5 and x1=11, which covers 5..10.
      int x0 = a.X < b.X ? a.X : b.X + 1, x1 = a.X < b.X ? b.X : a.X + 1;
      t.Span(a.Y, x0, x1, pen.paint);
    } else if (a.X == b.X && a.Y != b.Y) {
      // This is the same start-included, end-excluded rule applied to a one-pixel-wide column.
      int y0 = a.Y < b.Y ? a.Y : b.Y + 1, y1 = a.Y < b.Y ? b.Y : a.Y + 1;
      t.FillRect({a.X, y0, a.X + 1, y1}, pen.paint);
    } else if (t.SingleBox() && pen.paint.type == Paint::Solid && pen.paint.rop2 == R2_COPYPEN) {
      // The common thin solid line: the pixels lie inside the clip box already.
      TSurface* s = t.Surface();
      int ox = t.OffsetX(), oy = t.OffsetY();
      uint32_t c = pen.paint.color & 0xFFFFFF;
      // Writes straight into the surface row, adding the target offsets to the device coordinates.
      // The colour is masked to its low 24 bits.
      LinePixels(a.X, a.Y, b.X, b.Y, clip, [&](int x, int y, int64_t) { PutColour(s->Row(y + oy) + x + ox, c); });
    } else {
      LinePixels(a.X, a.Y, b.X, b.Y, clip, [&](int x, int y, int64_t) { t.Pixel(x, y, pen.paint); });
    }
  } else {
    // i is the pixel's step index along this segment. Adding it to stylePos makes the dash pattern
    // continue across the segments of one figure.
    LinePixels(a.X, a.Y, b.X, b.Y, clip, [&](int x, int y, int64_t i) {
      bool valid;
      if (DashOn(pen.dashes, stylePos + i, valid))
        t.Pixel(x, y, pen.paint);
      else if (pen.bkOpaque)
        t.Pixel(x, y, pen.bkPaint);
    });
  }
  // Advances by the segment's major-axis length, which is the number of steps LinePixels takes.
  // For example, (0,0) to (5,3) advances by 5. The sum is taken in 64 bits so large coordinates
  // cannot overflow.
  stylePos += std::max(std::llabs(int64_t(b.X) - a.X), std::llabs(int64_t(b.Y) - a.Y));
}

// ---- wide (geometric) pens: the outline as a union of convex polygons -----------------------

void AddOriented(std::vector<std::vector<DPoint>>& polys, std::vector<DPoint> poly) {
  // Sums twice the signed shoelace area. Polygons with negative area are reversed so that every
  // polygon pushed has the same winding.
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const DPoint& a = poly[i];
    const DPoint& b = poly[(i + 1) % poly.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());
  // Polygons with practically zero area, such as a collapsed quad, are dropped rather than passed
  // to the span builder.
  if (std::fabs(area) > 1e-9) polys.push_back(std::move(poly));
}

void AddDisc(std::vector<std::vector<DPoint>>& polys, DPoint c, double r) {
  // The vertex count grows with the radius and is clamped to [8, 64]. Radius 1 gives 8 vertices,
  // radius 5 gives 20, and radius 20 or more gives 64.
  int n = std::clamp(int(r * 4), 8, 64);
  std::vector<DPoint> poly;
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    poly.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  AddOriented(polys, std::move(poly));
}

// Builds a wide stroke from these parts: one quad per segment, caps at the open ends, and a disc
// or two triangles at each join. All parts are consistently oriented and converted to spans only
// for the clip's rows.
std::vector<Region::Span> StrokeSpans(const std::vector<DPoint>& in, bool closed, double width, UINT caps,
                                      UINT joins, const RECT& clip) {
  std::vector<DPoint> pts;
  // Consecutive duplicate points are dropped so no segment has zero length, because the direction
  // is later divided by that length.
  for (const DPoint& p : in)
    if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
  // When a closed figure repeats its first point at the end, the repeat is removed so the closing
  // segment is not zero-length.
  if (closed && pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
    pts.pop_back();
  std::vector<std::vector<DPoint>> polys;
  double r = width / 2;
  // A lone point yields a disc for round caps or a square for square caps. Any other cap adds no
  // cap shape.
  if (pts.size() == 1) {
    if (caps == PS_ENDCAP_ROUND) AddDisc(polys, pts[0], r);
    if (caps == PS_ENDCAP_SQUARE)
      AddOriented(polys, {{pts[0].x - r, pts[0].y - r},
                          {pts[0].x + r, pts[0].y - r},
                          {pts[0].x + r, pts[0].y + r},
                          {pts[0].x - r, pts[0].y + r}});
  }
  // A closed figure has one more segment than an open one: the segment from the last point back to
  // the first.
  size_t segs = closed ? pts.size() : pts.size() - 1;
  for (size_t i = 0; i < segs && pts.size() > 1; ++i) {
    DPoint a = pts[i], b = pts[(i + 1) % pts.size()];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // Computes the unit direction and the normal scaled to half the width. For example, a=(0,0),
    // b=(10,0) and r=3 give the normal (0,3), so the quad spans y=-3..3.
    double ux = dx / len, uy = dy / len, nx = -uy * r, ny = ux * r;
    // Caps apply only to the two ends of an open figure; a closed figure has neither a first nor a
    // last segment.
    bool first = !closed && i == 0, last = !closed && i + 1 == segs;
    if (caps == PS_ENDCAP_SQUARE) {
      // Square caps stretch the quad by half the width beyond each free end.
      if (first) a = {a.x - ux * r, a.y - uy * r};
      if (last) b = {b.x + ux * r, b.y + uy * r};
    }
    AddOriented(polys,
                {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
    bool roundEnd = (first || last) && caps == PS_ENDCAP_ROUND;
    // The round-cap discs are centred on the original end points, not on the possibly extended a
    // and b.
    if (roundEnd && first) AddDisc(polys, pts[i], r);
    if (roundEnd && last) AddDisc(polys, pts[(i + 1) % pts.size()], r);
  }
  // Joins at interior vertices.
  size_t joinsCount = closed ? pts.size() : (pts.size() >= 2 ? pts.size() - 2 : 0);
  for (size_t k = 0; k < joinsCount; ++k) {
    size_t j = closed ? k : k + 1;
    DPoint p = pts[j], prev = pts[(j + pts.size() - 1) % pts.size()], next = pts[(j + 1) % pts.size()];
    // A round join is a disc at the vertex, which covers the gap on whichever side it opens.
    if (joins == PS_JOIN_ROUND) {
      AddDisc(polys, p, r);
      continue;
    }
    auto normal = [&](DPoint a, DPoint b) {
      double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
      return DPoint{-dy / l * r, dx / l * r};
    };
    DPoint n1 = normal(prev, p), n2 = normal(p, next);
    // The two triangles run from the vertex to the offset corners of the incoming and outgoing
    // segments on each side. The one on the outer side fills the notch between the quads, giving a
    // bevelled corner for any join style other than round.
    AddOriented(polys, {p, {p.x + n1.x, p.y + n1.y}, {p.x + n2.x, p.y + n2.y}});
    AddOriented(polys, {p, {p.x - n1.x, p.y - n1.y}, {p.x - n2.x, p.y - n2.y}});
  }
  return DPolygonSpans(polys, true, clip.Top, clip.Bottom);
}

// Draws a figure's outline with the current pen (device points).
void PenPath(Target& t, const PenInfo& pen, const std::vector<POINT>& pts, bool closed) {
  // Does nothing for an invisible pen or no points. A closed figure adds a final segment back to
  // its first point, sharing the same style position.
  if (!pen.visible || pts.empty()) return;
  if (pen.cosmetic) {
    int64_t stylePos = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) CosmeticSegment(t, pen, pts[i], pts[i + 1], stylePos);
    if (closed && pts.size() > 1) CosmeticSegment(t, pen, pts.back(), pts.front(), stylePos);
    return;
  }
  std::vector<DPoint> d;
  // The +0.5 moves each integer device point to its pixel centre, so a wide stroke is centred on
  // the pixels a thin line would draw.
  for (const POINT& p : pts) d.push_back({p.X + 0.5, p.Y + 0.5});
  RECT clip = t.ClipBox();
  t.FillRegion(Region::FromSpans(StrokeSpans(d, closed, pen.width, pen.caps, pen.joins, clip)), pen.paint);
}

// Draws device points with the DC's pen, on its pixels or to its vector sink.
void StrokeDevice(DCObj* dc, const std::vector<POINT>& dev, bool closed) {
  // The vector sink takes priority, and no raster target is built in that case.
  if (Vec(dc)) return VectorPenPath(dc, dev, closed);
  Target t(dc);
  if (!t.Ok()) return;
  PenPath(t, GetPen(dc, GetMapping(dc->st)), dev, closed);
}

// ============================================================================ recording helpers

RECT BoundsOf(const std::vector<POINT>& pts, int grow) {
  // Produces half-open bounds (right and bottom one past the last pixel), widened by grow on every
  // side. For example, points (2,3) and (5,1) with grow 2 give {0,-1,8,6}. No points gives an
  // all-zero rectangle.
  RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const POINT& p : pts) {
    b.Left = std::min(b.Left, p.X), b.Top = std::min(b.Top, p.Y);
    b.Right = std::max(b.Right, p.X + 1), b.Bottom = std::max(b.Bottom, p.Y + 1);
  }
  if (pts.empty()) return {};
  return {b.Left - grow, b.Top - grow, b.Right + grow, b.Bottom + grow};
}

// Converts half-open bounds into the inclusive form the records store.
RECT Inclusive(const RECT& r) { return {r.Left, r.Top, r.Right - 1, r.Bottom - 1}; }

int PenGrow(DCObj* dc) {
  const PenObj* p = dc->st.pen;
  // Only geometric pens widen the bounds, by half their unmapped width plus one. Width 5 gives 3.
  return p && p->Geometric() ? p->width / 2 + 1 : 0;
}

// The device bounds of points drawn with the current pen, added to the drawing's bounds.
RECT RecordBounds(DCObj* dc, const POINT* pts, DWORD n) {
  // The bounds are computed from mapped device points, while callers still write the logical
  // points into the record body.
  Mapping m = GetMapping(dc->st);
  std::vector<POINT> dev;
  for (DWORD i = 0; i < n; ++i) dev.push_back(m.Map(pts[i]));
  RECT b = BoundsOf(dev, PenGrow(dc));
  Rec(dc)->AddBounds(b);
  return b;
}

// Writes the record body as inclusive device bounds, then the point count, then the logical
// points.
void RecordPoly(DCObj* dc, DWORD type, const POINT* pts, DWORD n) {
  Recorder* r = Rec(dc);
  RECT b = RecordBounds(dc, pts, n);
  std::vector<uint8_t> body;
  Put(body, Inclusive(b));
  Put(body, n);
  for (DWORD i = 0; i < n; ++i) Put(body, pts[i]);
  r->EmitBytes(type, body);
}

// Writes the body as bounds, polygon count, total point count, each polygon's count, and then all
// points in order. The bounds cover all points together.
void RecordPolyPoly(DCObj* dc, DWORD type, const POINT* pts, const DWORD* counts, DWORD polys) {
  Recorder* r = Rec(dc);
  DWORD total = 0;
  for (DWORD i = 0; i < polys; ++i) total += counts[i];
  RECT b = RecordBounds(dc, pts, total);
  std::vector<uint8_t> body;
  Put(body, Inclusive(b));
  Put(body, polys);
  Put(body, total);
  for (DWORD i = 0; i < polys; ++i) Put(body, counts[i]);
  for (DWORD i = 0; i < total; ++i) Put(body, pts[i]);
  r->EmitBytes(type, body);
}

// Orders the mapped box on both axes, since a mapping may flip the axes, before widening it by the
// pen.
void RecordBox(DCObj* dc, const RECT& box) {
  Recorder* r = Rec(dc);
  RECT d = GetMapping(dc->st).MapRect(box);
  int g = PenGrow(dc);
  r->AddBounds({std::min(d.Left, d.Right) - g, std::min(d.Top, d.Bottom) - g, std::max(d.Left, d.Right) + g,
                std::max(d.Top, d.Bottom) + g});
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// ============================================================================ lines ===========

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  // The current position is updated in logical units even when recording, so later LineTo and
  // PolylineTo calls start from it.
  DCObj* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.curPos;
  dc->st.curPos = {x, y};
  if (Recorder* r = Rec(dc)) r->Emit(EMR_MOVETOEX, POINT{x, y});
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DCObj* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The current position moves to the end point before the line is recorded or drawn. The line's
  // end pixel is left out by the cosmetic segment code.
  POINT from = dc->st.curPos;
  dc->st.curPos = {x, y};
  if (Recorder* r = Rec(dc)) {
    Mapping m = GetMapping(dc->st);
    // The recorded bounds cover both device end points, widened by the pen.
    r->AddBounds(BoundsOf({m.Map(from), m.Map(x, y)}, PenGrow(dc)));
    r->Emit(EMR_LINETO, POINT{x, y});
    return TRUE;
  }
  Mapping m = GetMapping(dc->st);
  StrokeDevice(dc, {m.Map(from), m.Map(x, y)}, false);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DCObj* dc = LookupDC(hdc);
  // Fewer than two points is a failure, not an empty success.
  if (!dc || !points || count < 2) return FALSE;
  if (Rec(dc)) {
    RecordPoly(dc, EMR_POLYLINE, points, DWORD(count));
    return TRUE;
  }
  Mapping m = GetMapping(dc->st);
  std::vector<POINT> dev;
  for (int i = 0; i < count; ++i) dev.push_back(m.Map(points[i]));
  StrokeDevice(dc, dev, false);
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !points || count == 0) return FALSE;
  // The drawn path starts at the current position. The record carries only the new points, and the
  // current position becomes the last of them.
  std::vector<POINT> all{dc->st.curPos};
  all.insert(all.end(), points, points + count);
  dc->st.curPos = points[count - 1];
  if (Rec(dc)) {
    RecordPoly(dc, EMR_POLYLINETO, points, count);
    return TRUE;
  }
  Mapping m = GetMapping(dc->st);
  for (auto& p : all) p = m.Map(p);
  StrokeDevice(dc, all, false);
  return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polyCount) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !points || !counts) return FALSE;
  if (Rec(dc)) {
    RecordPolyPoly(dc, EMR_POLYPOLYLINE, points, counts, polyCount);
    return TRUE;
  }
  Target t(dc);
  // Returns TRUE when there is neither a usable target nor a vector sink, so nothing is drawn.
  if (!t.Ok() && !Vec(dc)) return TRUE;
  Mapping m = GetMapping(dc->st);
  PenInfo pen = GetPen(dc, m);
  // Each polyline is drawn as Polyline draws it (its own style position); the pen, the target and
  // one buffer serve them all, which is what makes a trace of many short lines cheap.
  std::vector<POINT> dev;
  const POINT* p = points;
  for (DWORD k = 0; k < polyCount; ++k) {
    dev.clear();
    for (DWORD i = 0; i < counts[k]; ++i) dev.push_back(m.Map(p[i]));
    // A single point draws nothing, as Polyline refuses it.
    if (dev.size() > 1 && Vec(dc)) VectorPenPath(dc, dev, false);
    if (dev.size() > 1 && t.Ok()) PenPath(t, pen, dev, false);
    // The pointer advances by every count, including polylines skipped for having fewer than two
    // points, so later polylines still read their own points.
    p += counts[k];
  }
  return TRUE;
}

// ============================================================================ polygons and beziers

namespace {

// Maps all points of all polygons into one buffer. A negative total is treated as zero points.
void FillAndOutline(DCObj* dc, const POINT* points, const INT* counts, int polyCount) {
  Mapping m = GetMapping(dc->st);
  int total = 0;
  for (int i = 0; i < polyCount; ++i) total += counts[i];
  std::vector<POINT> dev(size_t(std::max(total, 0)));
  for (int i = 0; i < total; ++i) dev[size_t(i)] = m.Map(points[i]);
  // In vector mode, filling and outlining are both left to the sink.
  if (Vec(dc)) return VectorPolygons(dc, dev, counts, polyCount);
  Target t(dc);
  if (!t.Ok()) return;
  Paint brush;
  RECT clip = t.ClipBox();
  // The fill spans use the DC's polygon fill mode over the clip rows. The brush is painted before
  // the outlines so the pen lies on top.
  if (BrushPaint(dc, dc->st.brush, brush, t))
    t.Spans(PolygonSpansIn(dev.data(), counts, polyCount, dc->st.polyFill, clip.Top, clip.Bottom), brush);
  PenInfo pen = GetPen(dc, m);
  size_t at = 0;
  for (int k = 0; k < polyCount; ++k) {
    // Each polygon is outlined as a separate closed path, and its style position starts again at
    // zero.
    std::vector<POINT> poly(dev.begin() + long(at), dev.begin() + long(at + size_t(counts[k])));
    PenPath(t, pen, poly, true);
    at += size_t(counts[k]);
  }
}

}  // namespace

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !points || count < 2) return FALSE;
  if (Rec(dc)) {
    RecordPoly(dc, EMR_POLYGON, points, DWORD(count));
    return TRUE;
  }
  // A single count is passed as a one-element counts array.
  FillAndOutline(dc, points, &count, 1);
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polyCount) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !points || !counts || polyCount <= 0) return FALSE;
  // Any polygon with fewer than two points rejects the whole call before anything is recorded or
  // drawn.
  for (int i = 0; i < polyCount; ++i)
    if (counts[i] < 2) return FALSE;
  if (Rec(dc)) {
    // The counts are copied to DWORDs because the shared poly-poly recorder takes that type.
    std::vector<DWORD> c(counts, counts + polyCount);
    RecordPolyPoly(dc, EMR_POLYPOLYGON, points, c.data(), DWORD(polyCount));
    return TRUE;
  }
  FillAndOutline(dc, points, counts, polyCount);
  return TRUE;
}

namespace {

// Flattens cubic segments (start, c1, c2, end)... into a polyline.
std::vector<POINT> FlattenBezier(POINT start, const POINT* pts, DWORD count) {
  // Each cubic takes its start point from the end point of the previous one. Trailing points that
  // do not fill a whole triple are ignored.
  std::vector<POINT> out{start};
  POINT p0 = start;
  for (DWORD i = 0; i + 2 < count; i += 3) {
    POINT c1 = pts[i], c2 = pts[i + 1], p3 = pts[i + 2];
    double len = std::hypot(c1.X - p0.X, c1.Y - p0.Y) + std::hypot(c2.X - c1.X, c2.Y - c1.Y) +
                 std::hypot(p3.X - c2.X, p3.Y - c2.Y);
    // The step count is a quarter of the control polygon's length, clamped to [1, 256]. A control
    // polygon 100 units long gives 25 steps.
    int steps = std::clamp(int(len / 4), 1, 256);
    for (int s = 1; s <= steps; ++s) {
      double u = double(s) / steps, v = 1 - u;
      double x = v * v * v * p0.X + 3 * v * v * u * c1.X + 3 * v * u * u * c2.X + u * u * u * p3.X;
      double y = v * v * v * p0.Y + 3 * v * v * u * c1.Y + 3 * v * u * u * c2.Y + u * u * u * p3.Y;
      POINT q{int(std::lround(x)), int(std::lround(y))};
      // Rounded samples equal to the previous point are skipped, so the polyline has no
      // zero-length segments.
      if (!(q == out.back())) out.push_back(q);
    }
    // The exact end point is appended if rounding missed it, so the next cubic starts precisely
    // there.
    if (!(out.back() == p3)) out.push_back(p3);
    p0 = p3;
  }
  return out;
}

}  // namespace

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
  DCObj* dc = LookupDC(hdc);
  // A valid count is one start point plus whole triples: 4, 7, 10, and so on.
  if (!dc || !points || count < 4 || (count - 1) % 3) return FALSE;
  if (Rec(dc)) {
    RecordPoly(dc, EMR_POLYBEZIER, points, count);
    return TRUE;
  }
  std::vector<POINT> line = FlattenBezier(points[0], points + 1, count - 1);
  Mapping m = GetMapping(dc->st);
  for (auto& p : line) p = m.Map(p);
  if (Vec(dc)) {
    VectorPenPath(dc, line, false);
    return TRUE;
  }
  // The curve's end point is drawn, unlike a line's.
  Target t(dc);
  if (!t.Ok()) return TRUE;
  PenInfo pen = GetPen(dc, m);
  PenPath(t, pen, line, false);
  // Cosmetic segments leave out their end pixel, so the curve's last pixel is added here. Wide
  // pens already cover it.
  if (pen.visible && pen.cosmetic) t.Pixel(line.back().X, line.back().Y, pen.paint);
  return TRUE;
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
  DCObj* dc = LookupDC(hdc);
  // Only whole triples are accepted, because the start point is the current position.
  if (!dc || !points || count < 3 || count % 3) return FALSE;
  POINT start = dc->st.curPos;
  dc->st.curPos = points[count - 1];
  if (Rec(dc)) {
    RecordPoly(dc, EMR_POLYBEZIERTO, points, count);
    return TRUE;
  }
  std::vector<POINT> line = FlattenBezier(start, points, count);
  Mapping m = GetMapping(dc->st);
  for (auto& p : line) p = m.Map(p);
  StrokeDevice(dc, line, false);
  return TRUE;
}

// ============================================================================ rectangles and ellipses

namespace {

// Maps the box to device coordinates and orders both axes, so left is at most right and top is at
// most bottom.
RECT NormalizedDevice(DCObj* dc, int l, int t, int r, int b) {
  RECT d = GetMapping(dc->st).MapRect({l, t, r, b});
  if (d.Left > d.Right) std::swap(d.Left, d.Right);
  if (d.Top > d.Bottom) std::swap(d.Top, d.Bottom);
  return d;
}

// A shape given by its box, as spans of rows [yMin, yMax) only.
using ShapeFn = std::vector<Region::Span> (*)(const RECT& box, int w, int h, int yMin, int yMax);

// The corner sizes are not used by an ellipse.
std::vector<Region::Span> EllipseShape(const RECT& b, int, int, int yMin, int yMax) {
  return EllipseSpans(b.Left, b.Top, b.Right, b.Bottom, yMin, yMax);
}
std::vector<Region::Span> RectShape(const RECT& b, int, int, int yMin, int yMax) {
  std::vector<Region::Span> out;
  if (b.Right <= b.Left) return out;
  // Emits one full-width span per box row that falls within [yMin, yMax). An empty width emits
  // nothing.
  for (int y = std::max(b.Top, yMin), end = std::min(b.Bottom, yMax); y < end; ++y)
    out.push_back({y, b.Left, b.Right});
  return out;
}
std::vector<Region::Span> RoundShape(const RECT& b, int w, int h, int yMin, int yMax) {
  return RoundRectSpans(b.Left, b.Top, b.Right, b.Bottom, w, h, yMin, yMax);
}

// Spans cut to the columns [x0, x1), so that per-pixel work stays within the clip.
void ClipSpansX(std::vector<Region::Span>& spans, int x0, int x1) {
  // Compacts the list in place, dropping spans that lie wholly outside the columns.
  size_t n = 0;
  for (const auto& sp : spans) {
    int a = std::max(sp.x0, x0), e = std::min(sp.x1, x1);
    if (a < e) spans[n++] = {sp.y, a, e};
  }
  spans.resize(n);
}

// Draws a closed shape given by its box: interior with the brush, outline with the pen.  Only the
// rows of the clip (and one beyond each side, to tell the outline) are ever built.
void DrawShape(DCObj* dc, RECT box, ShapeFn shape, int cw, int ch) {
  // The vector shape kind is chosen by comparing the function pointer. Any shape other than
  // RectShape or EllipseShape is sent as a RoundRect.
  if (Vec(dc))
    return VectorShape(dc, box,
                       shape == RectShape      ? VectorShapeKind::Rect
                       : shape == EllipseShape ? VectorShapeKind::Ellipse
                                               : VectorShapeKind::RoundRect,
                       cw, ch);
  Target t(dc);
  if (!t.Ok()) return;
  Mapping m = GetMapping(dc->st);
  PenInfo pen = GetPen(dc, m);
  Paint brush;
  bool hasBrush = BrushPaint(dc, dc->st.brush, brush, t);
  RECT clip = t.ClipBox();
  int yMin = clip.Top - 1, yMax = clip.Bottom + 1;
  if (!pen.visible) {
    // Without a pen the figure is one pixel smaller, as in the original.
    box.Right -= 1, box.Bottom -= 1;
    // For example, a box from 10 to 20 with no pen fills columns 10..18. A brushless or collapsed
    // figure draws nothing.
    if (!hasBrush || box.Right <= box.Left || box.Bottom <= box.Top) return;
    if (shape == RectShape)
      t.FillRect(box, brush);
    else
      t.Spans(shape(box, cw, ch, yMin, yMax), brush);
    return;
  }
  // This fast path covers only the solid thin rectangle. Dashed pens, wide pens and the other
  // shapes take the paths below.
  if (pen.cosmetic && pen.dashes.empty() && shape == RectShape) {
    // A plain rectangle: its inside and the four sides of its outline as rectangles.
    if (box.Right <= box.Left || box.Bottom <= box.Top) return;
    RECT in{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
    if (hasBrush && in.Right > in.Left && in.Bottom > in.Top) t.FillRect(in, brush);
    // The top row spans the full width, the bottom row is drawn only when the height exceeds 1,
    // and the sides cover only the rows between. No pixel is painted twice, which matters for
    // raster ops such as XOR.
    t.FillRect({box.Left, box.Top, box.Right, box.Top + 1}, pen.paint);
    if (box.Bottom - box.Top > 1) t.FillRect({box.Left, box.Bottom - 1, box.Right, box.Bottom}, pen.paint);
    t.FillRect({box.Left, box.Top + 1, box.Left + 1, box.Bottom - 1}, pen.paint);
    if (box.Right - box.Left > 1)
      t.FillRect({box.Right - 1, box.Top + 1, box.Right, box.Bottom - 1}, pen.paint);
    return;
  }
  if (pen.cosmetic) {
    std::vector<Region::Span> outline, interior;
    // SplitOutline divides the shape's spans into border pixels for the pen and interior pixels
    // for the brush.
    SplitOutline(shape(box, cw, ch, yMin, yMax), outline, interior);
    if (hasBrush) t.Spans(interior, brush);
    // Dashed rectangles are traced as a closed path through their inclusive corners, so the dash
    // pattern applies. Dashed ellipses and round rectangles get a solid outline.
    if (pen.dashes.empty() || shape != RectShape) {
      t.Spans(outline, pen.paint);
    } else {
      PenPath(t, pen,
              {{box.Left, box.Top},
               {box.Right - 1, box.Top},
               {box.Right - 1, box.Bottom - 1},
               {box.Left, box.Bottom - 1}},
              true);
    }
    return;
  }
  int w = pen.width;
  RECT outer = box;
  // The frame is centred on the box edge unless the style is inside-frame. With w=5 the box grows
  // by 2 on every side; with w=4 it grows by 2 on the left and top and by 1 on the right and
  // bottom.
  if (!pen.insideFrame)
    outer = {box.Left - w / 2, box.Top - w / 2, box.Right + (w - 1) / 2, box.Bottom + (w - 1) / 2};
  // The ring is the outer shape minus the inner shape, which is inset by the full width. The inner
  // round-rectangle corners shrink by twice the width.
  RECT inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
  auto ringSpans = shape(outer, cw, ch, yMin, yMax);
  // The spans are cut to the clip columns before they become regions, so the region work stays
  // within the drawable area.
  ClipSpansX(ringSpans, clip.Left, clip.Right);
  Region ring = Region::FromSpans(std::move(ringSpans));
  if (inner.Right > inner.Left && inner.Bottom > inner.Top) {
    auto in = shape(inner, std::max(0, cw - 2 * w), std::max(0, ch - 2 * w), yMin, yMax);
    ClipSpansX(in, clip.Left, clip.Right);
    if (hasBrush) t.Spans(in, brush);
    // The brush fills the inner shape first, then the ring is painted with the pen over what is
    // left.
    ring.Subtract(Region::FromSpans(std::move(in)));
  }
  t.FillRegion(ring, pen.paint);
}

}  // namespace

namespace {

// Orders the logical box on both axes for the record; it is not mapped.
RECT OrderedBox(int l, int t, int r, int b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// A figure given by its box: recorded with its inclusive box and the extra parts, or drawn.
template <class... Extra>
BOOL BoxFigure(HDC hdc, int l, int t, int r, int b, DWORD type, ShapeFn shape, int cw, int ch,
               const Extra&... extra) {
  // The recorded form is the ordered logical box plus any extras, such as the corner size of a
  // round rectangle. The drawn form maps the corner sizes to device lengths.
  DCObj* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (Recorder* rec = Rec(dc)) {
    RECT box = OrderedBox(l, t, r, b);
    RecordBox(dc, box);
    rec->Emit(type, Inclusive(box), extra...);
    return TRUE;
  }
  Mapping m = GetMapping(dc->st);
  DrawShape(dc, NormalizedDevice(dc, l, t, r, b), shape, m.MapLenX(cw), m.MapLenY(ch));
  return TRUE;
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  // Passes zero corner sizes and no extra record data.
  return BoxFigure(hdc, left, top, right, bottom, EMR_RECTANGLE, RectShape, 0, 0);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  // The corner size is recorded as a SIZE after the box.
  return BoxFigure(hdc, left, top, right, bottom, EMR_ROUNDRECT, RoundShape, width, height,
                   SIZE{width, height});
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  // Passes zero corner sizes and no extra record data.
  return BoxFigure(hdc, left, top, right, bottom, EMR_ELLIPSE, EllipseShape, 0, 0);
}

// ============================================================================ arcs, pies and chords

namespace {

// Selects which parts ArcShape draws and fills, and which record type it emits.
enum class ArcKind { Arc, Pie, Chord };

// Angle in [0, 2pi) of a device point as seen from the centre, counter-clockwise with y down.
double AngleOf(double cx, double cy, double x, double y) {
  // y is negated so that counter-clockwise on screen is positive. A point straight above the
  // centre gives pi/2.
  double a = std::atan2(-(y - cy), x - cx);
  return a < 0 ? a + 2 * kPi : a;
}

// Measures from start counter-clockwise, wrapping through zero. With start 350° and a at 10°,
// d=20°.
bool InSweep(double a, double start, double sweep) {
  double d = a - start;
  if (d < 0) d += 2 * kPi;
  return d <= sweep;
}

POINT OnEllipse(double cx, double cy, double rx, double ry, double angle) {
  double dx = std::cos(angle), dy = -std::sin(angle);
  // k is the distance from the centre to the ellipse along the direction. The -0.5 turns the
  // continuous coordinate into a pixel index. For rx=ry=10 at angle 0, x is cx+9.5 before
  // rounding.
  double k = 1 / std::sqrt((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry));
  return {int(std::lround(cx + k * dx - 0.5)), int(std::lround(cy + k * dy - 0.5))};
}

// The start and end points only set directions from the box centre; they need not lie on the
// ellipse.
BOOL ArcShape(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  DCObj* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (Recorder* rec = Rec(dc)) {
    RECT box = OrderedBox(l, t, r, b);
    DWORD type = kind == ArcKind::Arc ? EMR_ARC : kind == ArcKind::Pie ? EMR_PIE : EMR_CHORD;
    RecordBox(dc, box);
    rec->Emit(type, Inclusive(box), POINT{xs, ys}, POINT{xe, ye});
    return TRUE;
  }
  Mapping m = GetMapping(dc->st);
  RECT box = NormalizedDevice(dc, l, t, r, b);
  POINT s = m.Map(xs, ys), e = m.Map(xe, ye);
  if (Vec(dc)) {
    VectorArc(dc, box, s, e,
              kind == ArcKind::Arc   ? VectorArcKind::Arc
              : kind == ArcKind::Pie ? VectorArcKind::Pie
                                     : VectorArcKind::Chord);
    return TRUE;
  }
  Target tg(dc);
  if (!tg.Ok()) return TRUE;
  // Boxes with zero width or height draw nothing, which also avoids dividing by a zero radius in
  // OnEllipse.
  if (box.Right <= box.Left || box.Bottom <= box.Top) return TRUE;
  double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
  double a0 = AngleOf(cx, cy, s.X, s.Y), a1 = AngleOf(cx, cy, e.X, e.Y);
  // Swapping the two angles makes the sweep always counted counter-clockwise from a0, whichever
  // arc direction the DC uses.
  if (dc->st.arcDir == AD_CLOCKWISE) std::swap(a0, a1);
  double sweep = a1 - a0;
  // Equal start and end angles give a full turn, not an empty arc.
  if (sweep <= 0) sweep += 2 * kPi;
  PenInfo pen = GetPen(dc, m);
  Paint brush;
  // An Arc never fills; only Pie and Chord use the brush.
  bool hasBrush = kind != ArcKind::Arc && BrushPaint(dc, dc->st.brush, brush, tg);
  // Only the pixels within the clip are tested against the sweep.
  RECT clip = tg.ClipBox();
  std::vector<Region::Span> outline, interior;
  // The ellipse spans include one extra row on each side of the clip, so SplitOutline can tell
  // which pixels are border.
  SplitOutline(EllipseSpans(box.Left, box.Top, box.Right, box.Bottom, clip.Top - 1, clip.Bottom + 1), outline,
               interior);
  ClipSpansX(outline, clip.Left, clip.Right);
  ClipSpansX(interior, clip.Left, clip.Right);
  double rx = (box.Right - box.Left) / 2.0, ry = (box.Bottom - box.Top) / 2.0;
  // The ends of the sweep are placed on the ellipse itself. The pie's radii and the chord's line
  // start from these points.
  POINT ps = OnEllipse(cx, cy, rx, ry, a0), pe = OnEllipse(cx, cy, rx, ry, a0 + sweep);
  // Chords keep the side of the line through the arc's ends that holds the arc.
  double mid = a0 + sweep / 2;
  double lx = pe.X - ps.X, ly = pe.Y - ps.Y;
  POINT pm = OnEllipse(cx, cy, rx, ry, mid);
  // The cross product's sign tells which side of the line from ps to pe holds the middle of the
  // arc.
  double sideMid = lx * (pm.Y + 0.5 - (ps.Y + 0.5)) - ly * (pm.X + 0.5 - (ps.X + 0.5));
  auto inside = [&](int x, int y) {
    double px = x + 0.5, py = y + 0.5;
    if (kind == ArcKind::Chord) {
      double side = lx * (py - (ps.Y + 0.5)) - ly * (px - (ps.X + 0.5));
      // A pixel is kept when it lies on the arc's side. A pixel exactly on the line counts only
      // when the sweep exceeds half a turn.
      return side * sideMid > 0 || (sweep > kPi && side == 0);
    }
    return InSweep(AngleOf(cx, cy, px, py), a0, sweep);
  };
  auto emitFiltered = [&](const std::vector<Region::Span>& spans, const Paint& p, bool forArc) {
    for (const auto& sp : spans)
      for (int x = sp.x0; x < sp.x1; ++x) {
        // Outline pixels are always tested against the sweep. Interior pixels use the sweep for a
        // Pie and the chord side for a Chord.
        bool in = forArc ? InSweep(AngleOf(cx, cy, x + 0.5, sp.y + 0.5), a0, sweep) : inside(x, sp.y);
        if (in) tg.Pixel(x, sp.y, p);
      }
  };
  if (hasBrush) emitFiltered(interior, brush, false);
  if (pen.visible) {
    emitFiltered(outline, pen.paint, true);
    if (kind == ArcKind::Pie) {
      // The centre is floored to a pixel, and the pie's radii are drawn from ps to the centre to
      // pe.
      POINT c{int(std::floor(cx)), int(std::floor(cy))};
      PenPath(tg, pen, {ps, c, pe}, false);
    } else if (kind == ArcKind::Chord) {
      PenPath(tg, pen, {ps, pe}, false);
    }
  }
  return TRUE;
}

}  // namespace

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

// ============================================================================ fills and pixels

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  // When recording, it returns the requested colour without touching any pixels.
  DCObj* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  if (Recorder* r = Rec(dc)) {
    POINT d = GetMapping(dc->st).Map(x, y);
    r->AddBounds({d.X, d.Y, d.X + 1, d.Y + 1});
    r->Emit(EMR_SETPIXELV, POINT{x, y}, color);
    return PlainColor(color);
  }
  if (Vec(dc)) {
    POINT d = GetMapping(dc->st).Map(x, y);
    BrushObj dot;
    dot.color = color;
    // In vector mode the pixel becomes a one-pixel rectangle filled with a local brush that holds
    // the colour.
    VectorFillRect(dc, {d.X, d.Y, d.X + 1, d.Y + 1}, &dot, R2_COPYPEN);
    return PlainColor(color);
  }
  Target t(dc);
  POINT d = GetMapping(dc->st).Map(x, y);
  // A null pointer means the point maps outside the target, which is reported as CLR_INVALID.
  uint32_t* p = t.PixelPtr(d.X, d.Y);
  if (!p) return CLR_INVALID;
  *p = (*p & 0xFF000000u) | ToPixel(PlainColor(color));
  return PlainColor(color);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  // Succeeds exactly when SetPixel did not return CLR_INVALID.
  return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DCObj* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  Target t(dc, false);
  POINT d = GetMapping(dc->st).Map(x, y);
  uint32_t* p = t.PixelPtr(d.X, d.Y);
  // Points outside the target, and DCs with nothing to read, give CLR_INVALID.
  return p ? ToColorRef(*p) : CLR_INVALID;
}

namespace {

// FillRect's brush argument may be a system colour index plus one.
HBRUSH ResolveBrush(HBRUSH brush) {
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // For example, a handle value of 6 yields the system brush for index 5. Values outside 1..31
  // pass through unchanged.
  if (v >= 1 && v <= 31) return GetSysColorBrush(int(v - 1));
  return brush;
}

// Runs fn with the brush selected, then selects the old one back.
template <class F>
BOOL WithBrush(HDC hdc, HBRUSH brush, F fn) {
  // If selecting the brush fails, fn is not run. Otherwise the previously selected object is put
  // back after fn, whatever fn returns.
  brush = ResolveBrush(brush);
  HGDIOBJ old = SelectObject(hdc, brush);
  if (!old) return FALSE;
  BOOL r = fn();
  SelectObject(hdc, old);
  return r;
}

}  // namespace

// The direct path never changes the DC's selected brush. The recording path goes through selection
// and PatBlt, so the record shows the brush being selected and used.
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  if (!rc) return FALSE;
  DCObj* dc = LookupDC(hdc);
  if (dc && !Rec(dc)) {
    // Drawn straight with the given brush: the same pixels as selecting it for a pattern copy.
    auto* b = LookupAs<BrushObj>(ResolveBrush(brush), Kind::Brush);
    if (!b) return FALSE;
    if (Vec(dc)) {
      VectorFillRect(dc, GetMapping(dc->st).MapRect(*rc), b, R2_COPYPEN);
      return TRUE;
    }
    Target t(dc);
    Paint p;
    if (!t.Ok() || !BrushPaint(dc, b, p, t)) return TRUE;
    // The fill always copies, ignoring the DC's raster op.
    p.rop2 = R2_COPYPEN;
    RECT d = GetMapping(dc->st).MapRect(*rc);
    // The mapped rectangle is ordered on both axes, because a flipping mapping can reverse it.
    t.FillRect({std::min(d.Left, d.Right), std::min(d.Top, d.Bottom), std::max(d.Left, d.Right),
                std::max(d.Top, d.Bottom)},
               p);
    return TRUE;
  }
  return WithBrush(hdc, brush, [&] {
    // Width and height are computed in 64 bits before narrowing, so extreme coordinates do not
    // overflow the subtraction.
    return PatBlt(hdc, rc->Left, rc->Top, int(int64_t(rc->Right) - rc->Left),
                  int(int64_t(rc->Bottom) - rc->Top), PATCOPY);
  });
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  if (!rc) return FALSE;
  // An empty rectangle succeeds without selecting the brush.
  if (rc->IsEmpty()) return TRUE;
  return WithBrush(hdc, brush, [&] {
    int w = rc->Width(), h = rc->Height();
    // The bottom row is drawn only when the height exceeds 1, and the sides cover only the rows
    // between. Thin rectangles are not painted twice.
    PatBlt(hdc, rc->Left, rc->Top, w, 1, PATCOPY);
    if (h > 1) PatBlt(hdc, rc->Left, rc->Bottom - 1, w, 1, PATCOPY);
    if (h > 2) {
      PatBlt(hdc, rc->Left, rc->Top + 1, 1, h - 2, PATCOPY);
      if (w > 1) PatBlt(hdc, rc->Right - 1, rc->Top + 1, 1, h - 2, PATCOPY);
    }
    return TRUE;
  });
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
  if (!rc) return FALSE;
  // DSTINVERT ignores the brush, so nothing needs to be selected.
  return PatBlt(hdc, rc->Left, rc->Top, rc->Width(), rc->Height(), DSTINVERT);
}

// ============================================================================ flood fill ======

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  // When recording, the fill is only described; no pixels are read.
  DCObj* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (Recorder* r = Rec(dc)) {
    r->Emit(EMR_EXTFLOODFILL, POINT{x, y}, color, DWORD(type));
    return TRUE;
  }
  Target t(dc);
  if (!t.Ok()) return FALSE;
  Paint brush;
  if (!BrushPaint(dc, dc->st.brush, brush, t)) return FALSE;
  POINT d = GetMapping(dc->st).Map(x, y);
  // Pixels are compared on their low 24 bits against the requested colour converted to pixel form.
  uint32_t key = ToPixel(PlainColor(color));
  auto matches = [&](int px, int py) -> bool {
    uint32_t* p = t.PixelPtr(px, py);
    if (!p) return false;
    bool same = (*p & 0xFFFFFF) == key;
    // A border fill spreads while pixels differ from the colour; a surface fill spreads while they
    // equal it.
    return type == FLOODFILLBORDER ? !same : same;
  };
  // A start point that does not qualify, including one outside the target, returns FALSE and
  // paints nothing.
  if (!matches(d.X, d.Y)) return FALSE;
  // Scanline fill over a visited map of the clip box, so a pattern brush cannot loop for ever.
  RECT cb = t.ClipBox();
  int w = cb.Right - cb.Left, h = cb.Bottom - cb.Top;
  // There is one visited flag per clip-box pixel, and points outside the clip box are discarded
  // when popped.
  std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
  std::vector<POINT> stack{d};
  std::vector<Region::Span> spans;
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    if (p.Y < cb.Top || p.Y >= cb.Bottom || p.X < cb.Left || p.X >= cb.Right) continue;
    uint8_t* row = seen.data() + size_t(p.Y - cb.Top) * size_t(w);
    if (row[p.X - cb.Left] || !matches(p.X, p.Y)) continue;
    int x0 = p.X, x1 = p.X + 1;
    while (x0 > cb.Left && !row[x0 - 1 - cb.Left] && matches(x0 - 1, p.Y)) --x0;
    while (x1 < cb.Right && !row[x1 - cb.Left] && matches(x1, p.Y)) ++x1;
    for (int x = x0; x < x1; ++x) row[x - cb.Left] = 1;
    spans.push_back({p.Y, x0, x1});
    for (int x = x0; x < x1; ++x) {
      // Every pixel of the run pushes its neighbours above and below. Duplicates are cheap,
      // because visited or non-matching points are dropped when popped.
      stack.push_back({x, p.Y - 1});
      stack.push_back({x, p.Y + 1});
    }
  }
  // Painting waits until every span is found, so the match test always reads the unpainted
  // surface.
  t.Spans(spans, brush);
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF color) {
  // A plain flood fill is a border fill.
  return ExtFloodFill(hdc, x, y, color, FLOODFILLBORDER);
}

// ============================================================================ region painting =

namespace {

BOOL PaintRegion(HDC hdc, HRGN rgn, HBRUSH brush, int rop2, DWORD recordType) {
  DCObj* dc = LookupDC(hdc);
  auto* r = LookupAs<RegionObj>(rgn, Kind::Region);
  if (!dc || !r) return FALSE;
  // Region coordinates are logical; with the plain mapping they shift by the origins.
  Mapping m = GetMapping(dc->st);
  Region dev = r->rgn;
  // Under any other mapping the region is used as it is.
  if (m.identity) dev.Offset(m.ix, m.iy);
  if (Recorder* rec = Rec(dc)) {
    // A fill with a given brush is recorded as painting with that brush selected for it.
    Object* given = recordType == EMR_FILLRGN ? Lookup(ResolveBrush(brush)) : nullptr;
    if (given) rec->Select(given);
    std::vector<uint8_t> body;
    int n = 0;
    // The rectangles written are the region's own boxes, while the stored bounds and the recorder
    // bounds use the offset region.
    const pixman_box32_t* boxes = r->rgn.Boxes(&n);
    Put(body, Inclusive(dev.Box()));
    // The stored size is the header plus one RECT per box.
    Put(body, DWORD(sizeof(RGNDATAHEADER) + size_t(n) * sizeof(RECT)));
    RGNDATAHEADER h;
    h.nCount = DWORD(n);
    h.nRgnSize = DWORD(size_t(n) * sizeof(RECT));
    h.rcBound = r->rgn.Box();
    Put(body, h);
    for (int i = 0; i < n; ++i) Put(body, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    rec->AddBounds(dev.Box());
    rec->EmitBytes(recordType == EMR_FILLRGN ? EMR_PAINTRGN : recordType, body);
    if (given) rec->Select(dc->st.brush);
    return TRUE;
  }
  if (Vec(dc)) {
    auto* b = LookupAs<BrushObj>(ResolveBrush(brush), Kind::Brush);
    // A missing brush draws nothing unless the op is R2_NOT. A zero op means the DC's own raster
    // op.
    if (rop2 == R2_NOT || b) VectorFillRegion(dc, dev, b, rop2 ? rop2 : dc->st.rop2);
    return TRUE;
  }
  Target t(dc);
  if (!t.Ok()) return TRUE;
  Paint p;
  // Inversion needs no brush; a solid paint with R2_NOT is enough.
  if (rop2 == R2_NOT) {
    p.type = Paint::Solid;
    p.rop2 = R2_NOT;
  } else {
    auto* b = LookupAs<BrushObj>(ResolveBrush(brush), Kind::Brush);
    if (!BrushPaint(dc, b, p, t)) return TRUE;
    // A zero op keeps the op BrushPaint set up.
    p.rop2 = rop2 ? rop2 : p.rop2;
  }
  t.FillRegion(dev, p);
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  // Fills with the given brush, always copying.
  return PaintRegion(hdc, rgn, brush, R2_COPYPEN, EMR_FILLRGN);
}
BOOL PaintRgn(HDC hdc, HRGN rgn) {
  DCObj* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // Uses the DC's brush and its raster op (zero op) and records as PAINTRGN.
  return PaintRegion(hdc, rgn, ToHandle<HBRUSH>(dc->st.brush), 0, EMR_PAINTRGN);
}
// Inverts with no brush.
BOOL InvertRgn(HDC hdc, HRGN rgn) { return PaintRegion(hdc, rgn, nullptr, R2_NOT, EMR_INVERTRGN); }

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  auto* r = LookupAs<RegionObj>(rgn, Kind::Region);
  if (!r || width <= 0 || height <= 0) return FALSE;
  // The frame is the region less the region shrunk by the frame size.
  Region inner = r->rgn, shifted;
  // Intersecting with copies shifted by ±width across and ±height down keeps only pixels whose
  // neighbours that far away in all four directions are in the region. For a rectangle spanning
  // columns 0..9 and width 2, the inner part is columns 2..7, so the frame is columns 0, 1, 8 and
  // 9.
  for (int dx : {-width, width}) {
    shifted = r->rgn;
    shifted.Offset(dx, 0);
    inner.Intersect(shifted);
  }
  for (int dy : {-height, height}) {
    shifted = r->rgn;
    shifted.Offset(0, dy);
    inner.Intersect(shifted);
  }
  Region frame = r->rgn;
  frame.Subtract(inner);
  auto tmp = std::make_unique<RegionObj>();
  tmp->rgn = frame;
  // The frame is registered as a temporary region so FillRgn can take it by handle. It is deleted
  // after the fill, whatever the result.
  HRGN h = reinterpret_cast<HRGN>(Register(std::move(tmp)));
  BOOL ok = FillRgn(hdc, h, brush);
  DeleteObject(h);
  return ok;
}
