// Vector DCs: the drawing calls as shapes, glyph runs and images for a sink.  Geometry follows the
// raster's pixel rules: lines run through pixel centres, a figure's outline lies on its box's
// outer pixels, a figure without a pen is one pixel smaller.
//
// Sections: paths / the DC / clip and paint / lines and figures / fills / text / images.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/os/gdi/VectorDraw.h"

// ============================================================================ paths ===========

void TVectorPath::MoveTo(double x, double y) {
  Ops.push_back(Move);
  Coords.insert(Coords.end(), {x, y});
}

void TVectorPath::LineTo(double x, double y) {
  Ops.push_back(Line);
  Coords.insert(Coords.end(), {x, y});
}

void TVectorPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  Ops.push_back(Curve);
  Coords.insert(Coords.end(), {x1, y1, x2, y2, x3, y3});
}

void TVectorPath::AddRect(double l, double t, double r, double b) {
  MoveTo(l, t);
  LineTo(r, t);
  LineTo(r, b);
  LineTo(l, b);
  ClosePath();
}

// ============================================================================ stroke figures

void TStrokeFigures::Add(const TVectorPath& path, bool join) {
  const double* c = path.Coords.data();
  size_t i = 0;
  while (i < path.Ops.size()) {
    // One figure: a move, then lines and curves up to the next move.
    std::vector<double> points;
    bool closed = false, asItCame = path.Ops[i] != TVectorPath::Move;
    size_t first = i;
    const double* start = c;
    for (; i < path.Ops.size() && (i == first || path.Ops[i] != TVectorPath::Move); ++i) {
      asItCame |= closed;  // drawing on after a close starts a figure of its own
      switch (path.Ops[i]) {
        case TVectorPath::Move:
        case TVectorPath::Line:
          points.insert(points.end(), {c[0], c[1]});
          c += 2;
          break;
        case TVectorPath::Curve:
          asItCame = true;
          c += 6;
          break;
        case TVectorPath::Close:
          closed = true;
          break;
      }
    }
    if (asItCame || points.size() < 4) {
      // Curves, a lone point (round ends draw a dot): kept as they came.
      for (size_t k = first; k < i; ++k) curved_.Ops.push_back(path.Ops[k]);
      curved_.Coords.insert(curved_.Coords.end(), start, c);
    } else if (closed) {
      size_t n = points.size();
      if (n > 4 && points[0] == points[n - 2] && points[1] == points[n - 1]) points.resize(n - 2);
      closed_.push_back(std::move(points));
    } else if (!join || !Join(points)) {
      open_.push_back(std::move(points));
    }
  }
}

bool TStrokeFigures::Join(const std::vector<double>& points) {
  auto same = [](const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1]; };
  const size_t n = points.size();
  std::vector<double> reversed(n);
  for (size_t j = 0; j < n; j += 2) reversed[j] = points[n - 2 - j], reversed[j + 1] = points[n - 1 - j];
  // The last few open figures: a frame's sides come one after another.
  for (size_t k = open_.size(), looked = 0; k-- > 0 && looked < 8; ++looked) {
    const double *head = open_[k].data(), *tail = open_[k].data() + open_[k].size() - 2;
    const std::vector<double>* add = nullptr;
    bool atEnd = true;
    if (same(tail, points.data()))
      add = &points;
    else if (same(tail, points.data() + n - 2))
      add = &reversed;
    else if (same(head, points.data() + n - 2))
      add = &points, atEnd = false;
    else if (same(head, points.data()))
      add = &reversed, atEnd = false;
    if (!add) continue;
    std::vector<double> p = std::move(open_[k]);
    if (atEnd)
      p.insert(p.end(), add->begin() + 2, add->end());
    else
      p.insert(p.begin(), add->begin(), add->end() - 2);
    open_.erase(open_.begin() + long(k));
    size_t m = p.size();
    if (m >= 8 && p[0] == p[m - 2] && p[1] == p[m - 1]) {
      p.resize(m - 2);
      closed_.push_back(std::move(p));
    } else if (!Join(p)) {
      // The longer line may meet another open figure in turn.
      open_.push_back(std::move(p));
    }
    return true;
  }
  return false;
}

void TStrokeFigures::Take(TVectorPath& rest,
                          const std::function<void(double, double, double, double)>& rectangle) {
  auto append = [&](const std::vector<double>& p, bool closed) {
    for (size_t j = 0; j < p.size(); j += 2) {
      if (j == 0)
        rest.MoveTo(p[j], p[j + 1]);
      else
        rest.LineTo(p[j], p[j + 1]);
    }
    if (closed) rest.ClosePath();
  };
  for (const std::vector<double>& p : closed_) {
    if (p.size() == 8) {
      // Four corners, each side upright or level, turning at every corner.
      bool levelFirst = p[1] == p[3] && p[2] == p[4] && p[5] == p[7] && p[6] == p[0];
      bool uprightFirst = p[0] == p[2] && p[3] == p[5] && p[4] == p[6] && p[7] == p[1];
      double l = std::min(p[0], p[4]), r = std::max(p[0], p[4]), t = std::min(p[1], p[5]),
             b = std::max(p[1], p[5]);
      if ((levelFirst || uprightFirst) && l < r && t < b) {
        rectangle(l, t, r, b);
        continue;
      }
    }
    append(p, true);
  }
  for (const std::vector<double>& p : open_) append(p, false);
  rest.Ops.insert(rest.Ops.end(), curved_.Ops.begin(), curved_.Ops.end());
  rest.Coords.insert(rest.Coords.end(), curved_.Coords.begin(), curved_.Coords.end());
  open_.clear();
  closed_.clear();
  curved_ = TVectorPath{};
}

// ============================================================================ bounds ==========

bool TVectorBox::Holds(const TVectorPath& path) const {
  for (size_t i = 0; i < path.Coords.size(); i += 2)
    if (!(path.Coords[i] >= Left && path.Coords[i] <= Right && path.Coords[i + 1] >= Top &&
          path.Coords[i + 1] <= Bottom))
      return false;
  return true;
}

namespace {

struct TVecPoint {
  double x, y;
};

// The figures of a path as polylines, curves flattened where they reach out of the box.  When
// measured, arcs holds for each point the length of the curve that ends there (0: a line, as
// long as its chord), so that distances along the figure stay those of its curves.
struct TFlatFigure {
  std::vector<TVecPoint> points;
  std::vector<double> arcs;
  bool closed = false;
};

// Which sides of the box a point lies beyond: 1 left, 2 right, 4 above, 8 below.
int Outside(const TVecPoint& p, const TVectorBox& b) {
  return (p.x < b.Left) | (p.x > b.Right) << 1 | (p.y < b.Top) << 2 | (p.y > b.Bottom) << 3;
}

// A cubic piece halved: the first half's points, then the second half's, sharing the middle one.
std::array<TVecPoint, 7> Halve(TVecPoint p0, TVecPoint p1, TVecPoint p2, TVecPoint p3) {
  auto mid = [](TVecPoint a, TVecPoint b) { return TVecPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  TVecPoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), ab = mid(a, b), bc = mid(b, c);
  return {p0, a, ab, mid(ab, bc), bc, c, p3};
}

// The length of a cubic piece: the mean of its chord and its control polygon, which meet as the
// piece is halved, taken once they are within tolerance of each other, or within what the
// numbers of a piece that long resolve (far below a pixel along the whole of any piece).
double CurveLength(TVecPoint p0, TVecPoint p1, TVecPoint p2, TVecPoint p3, double tolerance, int depth) {
  double chord = std::hypot(p3.x - p0.x, p3.y - p0.y), polygon = std::hypot(p1.x - p0.x, p1.y - p0.y) +
                                                                 std::hypot(p2.x - p1.x, p2.y - p1.y) +
                                                                 std::hypot(p3.x - p2.x, p3.y - p2.y);
  if (polygon - chord <= std::max(tolerance, polygon * 1e-6) || depth >= 24 || !std::isfinite(polygon))
    return (chord + polygon) / 2;
  const std::array<TVecPoint, 7> q = Halve(p0, p1, p2, p3);
  return CurveLength(q[0], q[1], q[2], q[3], tolerance, depth + 1) +
         CurveLength(q[3], q[4], q[5], q[6], tolerance, depth + 1);
}

void FlattenCurve(TFlatFigure& out, bool measure, TVecPoint p0, TVecPoint p1, TVecPoint p2, TVecPoint p3,
                  const TVectorBox& box, double tolerance, int depth) {
  // A piece beyond one side of the box (its hull, so the piece, is there too) or flat enough
  // becomes its chord.
  bool beyond = Outside(p0, box) & Outside(p1, box) & Outside(p2, box) & Outside(p3, box);
  double dx = p3.x - p0.x, dy = p3.y - p0.y, len = std::hypot(dx, dy);
  auto off = [&](TVecPoint q) {
    return len > 0 ? std::fabs((q.x - p0.x) * dy - (q.y - p0.y) * dx) / len
                   : std::hypot(q.x - p0.x, q.y - p0.y);
  };
  bool flat = off(p1) <= tolerance && off(p2) <= tolerance;
  if (beyond || flat || depth >= 24 || !std::isfinite(len)) {
    out.points.push_back(p3);
    if (measure) out.arcs.push_back(CurveLength(p0, p1, p2, p3, tolerance / 100, 0));
    return;
  }
  const std::array<TVecPoint, 7> q = Halve(p0, p1, p2, p3);
  FlattenCurve(out, measure, q[0], q[1], q[2], q[3], box, tolerance, depth + 1);
  FlattenCurve(out, measure, q[3], q[4], q[5], q[6], box, tolerance, depth + 1);
}

std::vector<TFlatFigure> Flatten(const TVectorPath& path, const TVectorBox& box, double tolerance,
                                 bool measure) {
  std::vector<TFlatFigure> figures;
  const double* c = path.Coords.data();
  TVecPoint at{0, 0};
  auto start = [&] {
    figures.push_back({{at}, {}, false});
    if (measure) figures.back().arcs.push_back(0);
  };
  for (TVectorPath::Op op : path.Ops) {
    // Drawing on after a close (or before any move) starts a figure where the last one started.
    if (op != TVectorPath::Move && (figures.empty() || figures.back().closed)) {
      if (!figures.empty()) at = figures.back().points.front();
      start();
    }
    switch (op) {
      case TVectorPath::Move:
        at = {c[0], c[1]};
        start();
        c += 2;
        break;
      case TVectorPath::Line:
        at = {c[0], c[1]};
        figures.back().points.push_back(at);
        if (measure) figures.back().arcs.push_back(0);
        c += 2;
        break;
      case TVectorPath::Curve:
        FlattenCurve(figures.back(), measure, at, {c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, box, tolerance,
                     0);
        at = {c[4], c[5]};
        c += 6;
        break;
      case TVectorPath::Close:
        figures.back().closed = true;
        break;
    }
  }
  return figures;
}

}  // namespace

TVectorPath BoundFillPath(const TVectorPath& path, const TVectorBox& box, double tolerance) {
  TVectorPath out;
  for (TFlatFigure& f : Flatten(path, box, tolerance, false)) {
    // Cut by each side in turn: what is cut away is replaced by a run along that side, which
    // leaves every point inside the box as often encircled as before.
    std::vector<TVecPoint> poly = std::move(f.points), next;
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
      auto in = [&](TVecPoint q) {
        switch (side) {
          case 0:
            return q.x >= box.Left;
          case 1:
            return q.x <= box.Right;
          case 2:
            return q.y >= box.Top;
          default:
            return q.y <= box.Bottom;
        }
      };
      auto cross = [&](TVecPoint a, TVecPoint b) {
        double t = side == 0   ? (box.Left - a.x) / (b.x - a.x)
                   : side == 1 ? (box.Right - a.x) / (b.x - a.x)
                   : side == 2 ? (box.Top - a.y) / (b.y - a.y)
                               : (box.Bottom - a.y) / (b.y - a.y);
        TVecPoint q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        // Exactly on the side, whatever rounding did.
        if (side < 2)
          q.x = side == 0 ? box.Left : box.Right;
        else
          q.y = side == 2 ? box.Top : box.Bottom;
        return q;
      };
      next.clear();
      for (size_t i = 0; i < poly.size(); ++i) {
        TVecPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        bool ina = in(a), inb = in(b);
        if (ina) next.push_back(a);
        if (ina != inb) next.push_back(cross(a, b));
      }
      std::swap(poly, next);
    }
    if (poly.size() < 3) continue;
    out.MoveTo(poly[0].x, poly[0].y);
    for (size_t i = 1; i < poly.size(); ++i) out.LineTo(poly[i].x, poly[i].y);
    out.ClosePath();
  }
  return out;
}

namespace {

// A closed figure cut with its start inside the box, as one closed figure from its start again:
// first (from the start out of the box), a run outside the box as long, less whole periods, as
// the part cut away between them, then last (back in and round to the start).  The run goes out
// from where the figure left and back, then along the box's edge clockwise to where it came in.
void CloseThroughStart(TVectorPiece& first, double firstEnd, const TVectorPiece& last, const TVectorBox& box,
                       double period) {
  const TVecPoint exit{first.Path.Coords.end()[-2], first.Path.Coords.end()[-1]},
      entry{last.Path.Coords[0], last.Path.Coords[1]};
  const double w = box.Right - box.Left, h = box.Bottom - box.Top, around = 2 * (w + h);
  // Where a point on the edge lies along it, clockwise from the top left corner.
  auto place = [&](TVecPoint q) {
    if (q.y == box.Top) return q.x - box.Left;
    if (q.x == box.Right) return w + q.y - box.Top;
    if (q.y == box.Bottom) return w + h + box.Right - q.x;
    return 2 * w + h + box.Bottom - q.y;
  };
  const double from = place(exit), run = std::fmod(place(entry) - from + around, around);
  double outAndBack = std::fmod(last.Start - firstEnd - run, period);
  if (outAndBack < 0) outAndBack += period;
  if (std::isfinite(outAndBack) && outAndBack > 0) {
    const double out = outAndBack / 2;
    if (exit.y == box.Top)
      first.Path.LineTo(exit.x, exit.y - out);
    else if (exit.x == box.Right)
      first.Path.LineTo(exit.x + out, exit.y);
    else if (exit.y == box.Bottom)
      first.Path.LineTo(exit.x, exit.y + out);
    else
      first.Path.LineTo(exit.x - out, exit.y);
    first.Path.LineTo(exit.x, exit.y);
  }
  const TVecPoint corners[] = {
      {box.Right, box.Top}, {box.Right, box.Bottom}, {box.Left, box.Bottom}, {box.Left, box.Top}};
  const double at[] = {w, w + h, 2 * w + h, around};
  for (int k = 0; k < 8; ++k) {
    double c = at[k % 4] + (k >= 4 ? around : 0);
    if (c > from && c < from + run) first.Path.LineTo(corners[k % 4].x, corners[k % 4].y);
  }
  first.Path.Ops.insert(first.Path.Ops.end(), last.Path.Ops.begin(), last.Path.Ops.end());
  first.Path.Ops[first.Path.Ops.size() - last.Path.Ops.size()] = TVectorPath::Line;
  first.Path.Coords.insert(first.Path.Coords.end(), last.Path.Coords.begin(), last.Path.Coords.end());
  first.Path.ClosePath();
}

}  // namespace

std::vector<TVectorPiece> BoundStrokePath(const TVectorPath& path, const TVectorBox& box, double tolerance,
                                          double period) {
  std::vector<TVectorPiece> pieces;
  for (TFlatFigure& f : Flatten(path, box, tolerance, true)) {
    std::vector<TVecPoint>& p = f.points;
    if (f.closed && p.size() > 1) {
      p.push_back(p.front());
      f.arcs.push_back(0);
    }
    const size_t firstPiece = pieces.size();
    bool open = false, startsAtStart = false, endsAtStart = false;
    double along = 0, firstEnd = 0;
    if (p.size() == 1 && Outside(p[0], box) == 0) {
      // A lone point: round ends draw a dot there.
      pieces.push_back({});
      pieces.back().Path.MoveTo(p[0].x, p[0].y);
      continue;
    }
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      TVecPoint a = p[i], b = p[i + 1];
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      // How far along the figure this segment takes it: its curve's length where it stands for one.
      const double length = f.arcs[i + 1] > 0 ? f.arcs[i + 1] : len;
      // The part of the segment inside the box, from t0 to t1 (Liang and Barsky).
      double t0 = 0, t1 = 1;
      int in = -1, out = -1;  // the sides crossed (0 left, 1 right, 2 top, 3 bottom)
      bool visible = true;
      const double qs[] = {-dx, dx, -dy, dy},
                   rs[] = {a.x - box.Left, box.Right - a.x, a.y - box.Top, box.Bottom - a.y};
      for (int side = 0; side < 4; ++side) {
        if (qs[side] == 0) {
          if (rs[side] < 0) visible = false;
        } else if (double t = rs[side] / qs[side]; qs[side] < 0) {
          if (t > t0) t0 = t, in = side;
        } else if (t < t1) {
          t1 = t, out = side;
        }
      }
      visible = visible && t0 <= t1 && std::isfinite(len);
      // A point where the line crosses an edge lies on it, whatever rounding did.
      auto at = [&](double t, int side) {
        if (side < 0) return t == 0 ? a : b;
        TVecPoint q{a.x + dx * t, a.y + dy * t};
        const double edge[] = {box.Left, box.Right, box.Top, box.Bottom};
        (side < 2 ? q.x : q.y) = edge[side];
        return q;
      };
      if (visible) {
        if (!(open && in < 0)) {
          TVecPoint q = at(t0, in);
          pieces.push_back({});
          pieces.back().Start = along + t0 * length;
          pieces.back().Path.MoveTo(q.x, q.y);
          if (i == 0 && in < 0) startsAtStart = true;
        }
        TVecPoint q = at(t1, out);
        pieces.back().Path.LineTo(q.x, q.y);
        if (pieces.size() - firstPiece == 1) firstEnd = along + t1 * length;
        open = out < 0;
        endsAtStart = f.closed && i + 2 == p.size() && out < 0;
      } else {
        open = false;
      }
      if (std::isfinite(length)) along += length;
    }
    if (endsAtStart && startsAtStart && pieces.size() - firstPiece > 1) {
      TVectorPiece& last = pieces.back();
      TVectorPiece& first = pieces[firstPiece];
      if (period > 0) {
        CloseThroughStart(first, firstEnd, last, box, period);
      } else {
        // The last piece runs on into the first through the figure's start.
        last.Path.Ops.insert(last.Path.Ops.end(), first.Path.Ops.begin() + 1, first.Path.Ops.end());
        last.Path.Coords.insert(last.Path.Coords.end(), first.Path.Coords.begin() + 2,
                                first.Path.Coords.end());
        first = std::move(last);
      }
      pieces.pop_back();
    } else if (endsAtStart && startsAtStart) {
      pieces.back().Path.ClosePath();  // whole after all
    }
  }
  return pieces;
}

namespace gdi {
namespace {

constexpr double kVecPi = 3.14159265358979323846;

// Cubic arcs of the ellipse centred at (cx, cy) from angle a0 over sweep (counter-clockwise on
// the page, y down), joined to the path by a line unless it starts a figure.
void ArcPath(TVectorPath& p, double cx, double cy, double rx, double ry, double a0, double sweep,
             bool start) {
  double c0 = std::cos(a0), s0 = std::sin(a0);
  if (start)
    p.MoveTo(cx + rx * c0, cy - ry * s0);
  else
    p.LineTo(cx + rx * c0, cy - ry * s0);
  int n = std::max(1, int(std::ceil(std::fabs(sweep) / (kVecPi / 2) - 1e-9)));
  double step = sweep / n, k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < n; ++i) {
    double a = a0 + step * i, b = a + step;
    double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    p.CurveTo(cx + rx * (ca - k * sa), cy - ry * (sa + k * ca), cx + rx * (cb + k * sb),
              cy - ry * (sb - k * cb), cx + rx * cb, cy - ry * sb);
  }
}

// A rectangle with corners rounded by an ellipse of rx x ry (0: square corners).
void RoundRectPath(TVectorPath& p, double l, double t, double r, double b, double rx, double ry) {
  rx = std::clamp(rx, 0.0, (r - l) / 2);
  ry = std::clamp(ry, 0.0, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    p.AddRect(l, t, r, b);
    return;
  }
  ArcPath(p, r - rx, t + ry, rx, ry, 0, kVecPi / 2, true);
  ArcPath(p, l + rx, t + ry, rx, ry, kVecPi / 2, kVecPi / 2, false);
  ArcPath(p, l + rx, b - ry, rx, ry, kVecPi, kVecPi / 2, false);
  ArcPath(p, r - rx, b - ry, rx, ry, 3 * kVecPi / 2, kVecPi / 2, false);
  p.ClosePath();
}

}  // namespace
}  // namespace gdi

void TVectorPath::AddEllipse(double l, double t, double r, double b) {
  gdi::ArcPath(*this, (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2, 0, 2 * gdi::kVecPi, true);
  ClosePath();
}

// ============================================================================ the DC ==========

HDC CreateVectorDC(int width, int height, int dpiX, int dpiY, IVectorSink* sink) {
  using namespace gdi;
  if (!sink || width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0) return nullptr;
  auto dc = std::make_unique<DCObj>();
  dc->dcKind = DCKind::Vector;
  dc->technology = DT_RASPRINTER;
  dc->dpiX = dpiX;
  dc->dpiY = dpiY;
  dc->horzRes = dc->physW = width;
  dc->vertRes = dc->physH = height;
  dc->vector = sink;
  return NewDC(std::move(dc));
}

namespace gdi {

// ============================================================================ clip and paint ==

namespace {

// Hands the sink the DC's clip when it changed, narrowed by extra for this call; false when
// nothing can show.
bool Begin(DCObj* dc, const RECT* extra = nullptr) {
  std::optional<Region> clip = dc->visRgn;
  if (dc->st.clip) {
    if (clip)
      clip->Intersect(*dc->st.clip);
    else
      clip = dc->st.clip;
  }
  if (extra) {
    if (clip)
      clip->IntersectRect(*extra);
    else
      clip = Region(*extra);
  }
  if (clip && clip->Empty()) return false;
  if (clip.has_value() == dc->vectorClip.has_value() && (!clip || *clip == *dc->vectorClip)) return true;
  std::vector<RECT> boxes;
  if (clip) {
    int n = 0;
    const pixman_box32_t* b = clip->Boxes(&n);
    for (int i = 0; i < n; ++i) boxes.push_back({b[i].x1, b[i].y1, b[i].x2, b[i].y2});
  }
  dc->vector->SetClip(clip.has_value(), boxes);
  dc->vectorClip = std::move(clip);
  return true;
}

// A mix with the destination as paper can show it; false when it leaves the page as it is.
bool Mix(int rop2, uint32_t& color, TVectorBlend& blend) {
  switch (rop2) {
    case R2_NOP:
      return false;
    case R2_COPYPEN:
      return true;
    case R2_MASKPEN:
      blend = TVectorBlend::Multiply;
      return true;
    case R2_MERGEPEN:
      blend = TVectorBlend::Screen;
      return true;
    case R2_XORPEN:
      blend = TVectorBlend::Difference;
      return true;
    case R2_NOT:
      color = 0xFFFFFF;
      blend = TVectorBlend::Difference;
      return true;
    default:
      // The mix's colour over white paper.
      color = ApplyRop2(rop2, 0xFFFFFF, color) & 0xFFFFFF;
      return true;
  }
}

bool ToVector(const Paint& p, TVectorPaint& out) {
  out = TVectorPaint{};
  out.Color = p.color & 0xFFFFFF;
  if (!Mix(p.rop2, out.Color, out.Blend)) return false;
  if (p.type == Paint::Solid) return true;
  int w = p.type == Paint::Hatch ? 8 : p.pw, h = p.type == Paint::Hatch ? 8 : p.ph;
  if (w <= 0 || h <= 0) return false;
  out.Pattern.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = 0;
      bool opaque = true;
      if (p.type == Paint::Hatch) {
        bool on = HatchBit(p.hatch, x, y);
        c = on ? p.color : p.bk;
        opaque = on || p.bkOpaque;
      } else {
        c = p.pattern[size_t(y) * size_t(w) + size_t(x)];
        if (p.type == Paint::MonoPattern) c = c ? p.bk : p.color;
      }
      out.Pattern[size_t(y) * size_t(w) + size_t(x)] = opaque ? 0xFF000000u | (c & 0xFFFFFF) : 0;
    }
  out.PatternWidth = w;
  out.PatternHeight = h;
  out.OriginX = p.orgX;
  out.OriginY = p.orgY;
  return true;
}

// The brush's paint (nullptr: black) under rop2; false when it paints nothing.
bool BrushVector(DCObj* dc, const BrushObj* brush, int rop2, TVectorPaint& out) {
  Paint p;
  if (brush && !BrushPaint(dc, brush, p, Target(dc, false))) return false;
  p.rop2 = rop2;
  return ToVector(p, out);
}

bool CurrentBrush(DCObj* dc, TVectorPaint& out) { return BrushVector(dc, dc->st.brush, dc->st.rop2, out); }

void StrokeWith(DCObj* dc, const PenInfo& pen, const TVectorPath& path) {
  if (!pen.visible || path.Empty()) return;
  TVectorPen v;
  if (!ToVector(pen.paint, v.Paint)) return;
  if (pen.cosmetic) {
    v.Width = 1;
    v.Caps = TVectorPen::Flat;
    v.Joins = TVectorPen::Miter;
    for (int d : pen.dashes) v.Dashes.push_back(d);
  } else {
    v.Width = pen.width;
    v.Caps = pen.caps == PS_ENDCAP_SQUARE ? TVectorPen::Square
             : pen.caps == PS_ENDCAP_FLAT ? TVectorPen::Flat
                                          : TVectorPen::Round;
    v.Joins = pen.joins == PS_JOIN_BEVEL   ? TVectorPen::Bevel
              : pen.joins == PS_JOIN_MITER ? TVectorPen::Miter
                                           : TVectorPen::RoundJoin;
  }
  if (pen.cosmetic && pen.bkOpaque) {
    // The gaps of a styled line show the background colour.
    TVectorPen gaps = v;
    gaps.Dashes.clear();
    if (ToVector(pen.bkPaint, gaps.Paint)) dc->vector->Stroke(path, gaps);
  }
  dc->vector->Stroke(path, v);
}

TVectorPath Through(const std::vector<POINT>& pts, bool closed) {
  TVectorPath p;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i == 0)
      p.MoveTo(pts[i].X + 0.5, pts[i].Y + 0.5);
    else
      p.LineTo(pts[i].X + 0.5, pts[i].Y + 0.5);
  }
  if (closed && pts.size() > 1) p.ClosePath();
  return p;
}

}  // namespace

// ============================================================================ lines and figures

void VectorPenPath(DCObj* dc, const std::vector<POINT>& pts, bool closed) {
  if (pts.size() < 2 || !Begin(dc)) return;
  StrokeWith(dc, GetPen(dc, GetMapping(dc->st)), Through(pts, closed));
}

void VectorPolygons(DCObj* dc, const std::vector<POINT>& pts, const INT* counts, int polyCount) {
  if (!Begin(dc)) return;
  TVectorPath all;
  std::vector<TVectorPath> outlines;
  size_t at = 0;
  for (int k = 0; k < polyCount; ++k) {
    size_t n = size_t(std::max(counts[k], 0));
    if (at + n > pts.size()) break;
    TVectorPath one = Through(std::vector<POINT>(pts.begin() + long(at), pts.begin() + long(at + n)), true);
    all.Ops.insert(all.Ops.end(), one.Ops.begin(), one.Ops.end());
    all.Coords.insert(all.Coords.end(), one.Coords.begin(), one.Coords.end());
    outlines.push_back(std::move(one));
    at += n;
  }
  TVectorPaint brush;
  if (CurrentBrush(dc, brush)) dc->vector->Fill(all, dc->st.polyFill == WINDING, brush);
  PenInfo pen = GetPen(dc, GetMapping(dc->st));
  for (const TVectorPath& p : outlines) StrokeWith(dc, pen, p);
}

void VectorShape(DCObj* dc, RECT box, VectorShapeKind kind, int cornerW, int cornerH) {
  if (box.Right <= box.Left || box.Bottom <= box.Top || !Begin(dc)) return;
  PenInfo pen = GetPen(dc, GetMapping(dc->st));
  TVectorPaint brush;
  bool hasBrush = CurrentBrush(dc, brush);
  auto figure = [&](double l, double t, double r, double b, double cw, double ch) {
    TVectorPath p;
    if (kind == VectorShapeKind::Ellipse)
      p.AddEllipse(l, t, r, b);
    else
      RoundRectPath(p, l, t, r, b, kind == VectorShapeKind::RoundRect ? cw / 2 : 0,
                    kind == VectorShapeKind::RoundRect ? ch / 2 : 0);
    return p;
  };
  if (!pen.visible) {
    // Without a pen the figure is one pixel smaller.
    if (hasBrush && box.Right - box.Left > 1 && box.Bottom - box.Top > 1)
      dc->vector->Fill(figure(box.Left, box.Top, box.Right - 1, box.Bottom - 1, cornerW, cornerH), false,
                       brush);
    return;
  }
  int w = pen.cosmetic ? 1 : pen.width;
  RECT outer = box;
  if (!pen.cosmetic && !pen.insideFrame)
    outer = {box.Left - w / 2, box.Top - w / 2, box.Right + (w - 1) / 2, box.Bottom + (w - 1) / 2};
  // The pen's centre line lies half its width inside the outer edge.
  double h = w / 2.0;
  TVectorPath p =
      figure(outer.Left + h, outer.Top + h, std::max(outer.Left + h, outer.Right - h),
             std::max(outer.Top + h, outer.Bottom - h), std::max(0, cornerW - w), std::max(0, cornerH - w));
  if (hasBrush) dc->vector->Fill(p, false, brush);
  StrokeWith(dc, pen, p);
}

void VectorArc(DCObj* dc, RECT box, POINT start, POINT end, VectorArcKind kind) {
  if (box.Right <= box.Left || box.Bottom <= box.Top || !Begin(dc)) return;
  double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
  auto angle = [&](POINT q) {
    double a = std::atan2(-(q.Y - cy), q.X - cx);
    return a < 0 ? a + 2 * kVecPi : a;
  };
  double a0 = angle(start), a1 = angle(end);
  if (dc->st.arcDir == AD_CLOCKWISE) std::swap(a0, a1);
  double sweep = a1 - a0;
  if (sweep <= 0) sweep += 2 * kVecPi;
  double rx = std::max(0.0, (box.Right - box.Left - 1) / 2.0),
         ry = std::max(0.0, (box.Bottom - box.Top - 1) / 2.0);
  TVectorPath p;
  if (kind == VectorArcKind::Pie) {
    p.MoveTo(cx, cy);
    ArcPath(p, cx, cy, rx, ry, a0, sweep, false);
    p.ClosePath();
  } else {
    ArcPath(p, cx, cy, rx, ry, a0, sweep, true);
    if (kind == VectorArcKind::Chord) p.ClosePath();
  }
  TVectorPaint brush;
  if (kind != VectorArcKind::Arc && CurrentBrush(dc, brush)) dc->vector->Fill(p, false, brush);
  StrokeWith(dc, GetPen(dc, GetMapping(dc->st)), p);
}

// ============================================================================ fills ===========

void VectorFillRect(DCObj* dc, const RECT& box, const BrushObj* brush, int rop2) {
  RECT r{std::min(box.Left, box.Right), std::min(box.Top, box.Bottom), std::max(box.Left, box.Right),
         std::max(box.Top, box.Bottom)};
  TVectorPaint paint;
  if (r.IsEmpty() || !Begin(dc) || !BrushVector(dc, brush, rop2, paint)) return;
  TVectorPath p;
  p.AddRect(r.Left, r.Top, r.Right, r.Bottom);
  dc->vector->Fill(p, false, paint);
}

void VectorFillRegion(DCObj* dc, const Region& region, const BrushObj* brush, int rop2) {
  TVectorPaint paint;
  if (region.Empty() || !Begin(dc) || !BrushVector(dc, brush, rop2, paint)) return;
  TVectorPath p;
  int n = 0;
  const pixman_box32_t* b = region.Boxes(&n);
  for (int i = 0; i < n; ++i) p.AddRect(b[i].x1, b[i].y1, b[i].x2, b[i].y2);
  dc->vector->Fill(p, true, paint);
}

// ============================================================================ text ============

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  }
}

// The parallelogram from (sx, sy) along u for len, from up above the line to down below it.
void FillBand(DCObj* dc, double sx, double sy, double ux, double uy, double len, double up, double down,
              uint32_t color) {
  double vx = -uy, vy = ux;
  TVectorPath p;
  p.MoveTo(sx - vx * up, sy - vy * up);
  p.LineTo(sx - vx * up + ux * len, sy - vy * up + uy * len);
  p.LineTo(sx + vx * down + ux * len, sy + vy * down + uy * len);
  p.LineTo(sx + vx * down, sy + vy * down);
  p.ClosePath();
  TVectorPaint paint;
  paint.Color = color;
  dc->vector->Fill(p, false, paint);
}

}  // namespace

void VectorText(DCObj* dc, const VectorTextRun& run) {
  RealFont& font = *run.font;
  uint32_t bk = ToPixel(PlainColor(dc->st.bkColor)), color = ToPixel(PlainColor(dc->st.textColor));
  if (run.opaque && !run.opaque->IsEmpty() && Begin(dc)) {
    TVectorPath p;
    p.AddRect(run.opaque->Left, run.opaque->Top, run.opaque->Right, run.opaque->Bottom);
    TVectorPaint paint;
    paint.Color = bk;
    dc->vector->Fill(p, false, paint);
  }
  if (!Begin(dc, run.clip)) return;
  if (dc->st.bkMode == OPAQUE && run.total > 0)
    FillBand(dc, run.bx, run.by, run.ux, run.uy, run.total, font.ascent, font.descent, bk);
  // One glyph run per face: characters the font's face lacks come from their fallback faces.
  RealFont* runFont = nullptr;
  TVectorGlyphRun g;
  auto start = [&](RealFont& f) {
    if (!g.Glyphs.empty()) dc->vector->Glyphs(g);
    g = TVectorGlyphRun{};
    g.FontFile = f.file;
    g.FaceIndex = f.faceIndex;
    g.SynthBold = f.synthBold;
    g.SynthOblique = f.synthOblique;
    g.EmX = f.emX;
    g.EmY = f.emY;
    g.Angle = f.escapement / 10.0 * kVecPi / 180.0;
    g.Color = color;
    runFont = &f;
  };
  // Glyphs follow the outline's own advances, so that the file needs no shift between most
  // glyphs and a word reads back whole: a reader of the file takes a gap of about a tenth of the
  // font's size between two glyphs for a space.  The laid-out (whole-pixel) places differ from
  // the outline's by the rounding of each advance; beyond a device pixel, the glyphs are brought
  // back towards them a small step a glyph, and all at once at a space or where the layout
  // spaces the glyphs itself (a gap far beyond rounding).
  const double em = std::max(1, std::min(font.emX, font.emY)), step = 0.04 * em,
               apart = std::max(3.0, 0.5 * em);
  double pos = 0, outline = 0;
  for (size_t i = 0; i < run.text->size(); ++i) {
    char32_t c = (*run.text)[i];
    if (c >= 0x20) {
      RealFont& face = font.FaceFor(c);
      if (&face != runFont) start(face);
      double off = pos - outline;
      if (c == 0x20 || std::fabs(off) > apart)
        outline = pos;
      else if (std::fabs(off) > 1)
        outline += std::clamp(off, -step, step);
      g.ClusterStart.push_back(uint32_t(g.Utf8.size()));
      AppendUtf8(g.Utf8, c);
      g.Glyphs.push_back(face.GlyphIndex(c));
      g.X.push_back(run.bx + run.ux * outline);
      g.Y.push_back(run.by + run.uy * outline);
      outline += face.OutlineAdvance(c);
    }
    pos += (*run.advances)[i];
  }
  if (!g.Glyphs.empty()) dc->vector->Glyphs(g);
  double vx = -run.uy, vy = run.ux;
  if (font.underline)
    FillBand(dc, run.bx + vx * font.underlinePos, run.by + vy * font.underlinePos, run.ux, run.uy, run.total,
             0, font.underlineThickness, color);
  if (font.strikeOut)
    FillBand(dc, run.bx - vx * font.strikePos, run.by - vy * font.strikePos, run.ux, run.uy, run.total, 0,
             font.underlineThickness, color);
}

// ============================================================================ images ==========

void VectorImage(DCObj* dc, VectorPixels& image, POINT a, POINT b, unsigned rop3) {
  if (image.width <= 0 || image.height <= 0 || a.X == b.X || a.Y == b.Y || !Begin(dc)) return;
  TVectorImage v;
  switch (rop3) {
    case 0x33:  // NOTSRCCOPY
      for (uint32_t& px : image.pixels) px ^= 0xFFFFFF;
      break;
    case 0x88:  // SRCAND
      v.Blend = TVectorBlend::Multiply;
      break;
    case 0xEE:  // SRCPAINT
      v.Blend = TVectorBlend::Screen;
      break;
    case 0x66:  // SRCINVERT
      v.Blend = TVectorBlend::Difference;
      break;
    default:
      break;
  }
  v.Pixels = image.pixels.data();
  v.Width = image.width;
  v.Height = image.height;
  v.Stride = image.width;
  v.HasAlpha = image.alpha;
  v.Opacity = image.opacity;
  v.X = a.X, v.Y = a.Y, v.W = double(b.X) - a.X, v.H = double(b.Y) - a.Y;
  dc->vector->Image(v);
}

}  // namespace gdi
