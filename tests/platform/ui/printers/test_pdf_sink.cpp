// The PDF writer's sink on a cairo image surface: a dashed outline that reaches far off the sheet,
// cut before cairo, draws on the sheet what cairo draws of the whole outline.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/os/gdi/VectorSink.h"
#include "platform/os/print/WinSpool.h"

namespace {

// A sheet of kWidth x kHeight points, white.
constexpr int kWidth = 160, kHeight = 120;

struct Sheet {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  Sheet() {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Curves followed closely, so that the whole outline's dashes fall where its length says.
    cairo_set_tolerance(cr, 0.001);
  }
  ~Sheet() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // The largest difference of a colour channel from the other sheet's.
  int Against(Sheet& other) {
    cairo_surface_flush(surface);
    cairo_surface_flush(other.surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *a = cairo_image_surface_get_data(surface),
                        *b = cairo_image_surface_get_data(other.surface);
    int most = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int i = 0; i < 4 * kWidth; ++i)
        if (i % 4 != 3)  // the pixel's unused byte
          most = std::max(most, std::abs(a[y * stride + i] - b[y * stride + i]));
    return most;
  }
};

// cairo's own drawing of the outline in device pixels at scale (points per pixel), whole.
void StrokeWhole(Sheet& sheet, const TVectorPath& path, const TVectorPen& pen, double scale) {
  cairo_t* cr = sheet.cr;
  const double* c = path.Coords.data();
  for (TVectorPath::Op op : path.Ops) {
    if (op == TVectorPath::Move) cairo_move_to(cr, c[0] * scale, c[1] * scale);
    if (op == TVectorPath::Line) cairo_line_to(cr, c[0] * scale, c[1] * scale);
    if (op == TVectorPath::Curve)
      cairo_curve_to(cr, c[0] * scale, c[1] * scale, c[2] * scale, c[3] * scale, c[4] * scale, c[5] * scale);
    if (op == TVectorPath::Close) cairo_close_path(cr);
    c += op == TVectorPath::Curve ? 6 : op == TVectorPath::Close ? 0 : 2;
  }
  std::vector<double> dashes;
  for (double d : pen.Dashes) dashes.push_back(d * scale);
  cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
  cairo_set_line_width(cr, pen.Width * scale);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

TEST(PdfSink, ADashedClosedOutlineCutFarOffTheSheetKeepsItsDashesWhereTheWholeOneHasThem) {
  // Far enough to be cut (beyond the sheet's size off it), near enough for cairo to draw whole.
  constexpr double kFar = 100000, kFarther = 3000000;
  const std::vector<double> dash{18, 6}, dashDot{9, 6, 3, 6};
  auto polygon = [](std::vector<double> xy) {
    TVectorPath p;
    p.MoveTo(xy[0], xy[1]);
    for (size_t i = 2; i < xy.size(); i += 2) p.LineTo(xy[i], xy[i + 1]);
    p.ClosePath();
    return p;
  };
  auto rectangle = [](double l, double t, double r, double b) {
    TVectorPath p;
    p.AddRect(l, t, r, b);
    return p;
  };
  auto ellipse = [](double l, double t, double r, double b) {
    TVectorPath p;
    p.AddEllipse(l, t, r, b);
    return p;
  };
  struct Case {
    const char* name;
    TVectorPath path;
    std::vector<double> dashes;
    double width, scale;  // pen width in device pixels, points per device pixel
  } cases[] = {
      // Starts on the sheet, runs off to the right and comes back in down the left side.
      {"rectangle with a corner far off", rectangle(20.5, 20.5, kFar, kFar), dash, 1, 1},
      {"the same, farther and dash-dotted", rectangle(20.5, 20.5, kFarther, kFarther), dashDot, 1, 1},
      {"the same at two points a pixel, wider", rectangle(10.5, 10.5, kFar, kFar), dash, 3, 0.5},
      {"slanted polygon, one corner far off", polygon({30.5, 40.5, 100.5, 30.5, kFar, 70000, 60.5, 110.5}),
       dash, 1, 1},
      // Leaves the sheet twice: a piece between the two excursions keeps its own place.
      {"polygon leaving the sheet twice",
       polygon({20.5, 20.5, kFar, 30.5, 80.5, 60.5, 70.5, kFar, 20.5, 100.5}), dashDot, 1, 1},
      // Starts at its right end, on the sheet; nearly straight there, far round elsewhere.
      {"ellipse far off to the left", ellipse(140 - 2 * kFar, 60 - kFar, 140, 60 + kFar), dash, 1, 1},
      {"circle partly off the sheet", ellipse(140 - 700, 60 - 350, 140, 60 + 350), dashDot, 2, 1},
  };
  for (const Case& c : cases) {
    TVectorPen pen;
    pen.Width = c.width;
    pen.Caps = TVectorPen::Flat;
    pen.Joins = TVectorPen::Miter;
    pen.Dashes = c.dashes;
    Sheet whole, cut;
    StrokeWhole(whole, c.path, pen, c.scale);
    CreateCairoSink(cut.cr, c.scale, c.scale, 0, 0, kWidth, kHeight)->Stroke(c.path, pen);
    // Curves cut are followed within a tenth of a pixel; a dash out of place differs wholly.
    EXPECT_LE(cut.Against(whole), 16) << c.name;
  }
}

}  // namespace
