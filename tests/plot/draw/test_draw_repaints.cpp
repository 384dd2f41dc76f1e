// A point that lands in the pixel of the point before it asks for no repaint, and only when the
// drawing with it is the very drawing the screen shows: every point of a stream is checked against
// a fresh paint of the whole plot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "plot/iPlot.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotLegend.h"
#include "tests/plot/support/PlotTestCanvas.h"

namespace {

constexpr int32_t kRepaintW = 300, kRepaintH = 160;

struct TRepaintCase {
  const char* name;
  double xMin;   // the X axis shows xMin .. xMin + 10; the stream runs over X 0 .. 10 in 500 points
  int32_t ring;  // 0: a growable list
  std::function<void(TiPlot&, TiPlotChannel&)> setUp;
  bool skips;  // whether some points may skip their repaint
};

// Whether the two 32-bit bitmaps hold the same pixels.
bool RepaintSamePixels(TBitmap& A, TBitmap& B) {
  for (int32_t y = 0; y < kRepaintH; ++y)
    if (std::memcmp(A.ScanLine(y), B.ScanLine(y), size_t(kRepaintW) * 4) != 0) return false;
  return true;
}

TEST(PlotDrawRepaints, APointSkipsItsRepaintOnlyWhenThePixelsStayTheSame) {
  const TRepaintCase cases[] = {
      {"plain", 0, 0, [](TiPlot&, TiPlotChannel&) {}, true},
      // The ring drops points that are still on the axis, then ones before it.
      {"ring on the axis", 0, 350, [](TiPlot&, TiPlotChannel&) {}, true},
      {"ring before the axis", 5, 350, [](TiPlot&, TiPlotChannel&) {}, true},
      // Past X 6 the axis moves with every point and asks for the repaint itself.
      {"scrolling X axis", 0, 0,
       [](TiPlot& P, TiPlotChannel&) {
         TiPlotAxis* x = P.GetXAxis(0);
         x->SetTrackingEnabled(true);
         x->SetTrackingStyle(iptsScrollSmooth);
         x->SetMinSpan(0, 6);
       },
       true},
      {"wide pen", 0, 0, [](TiPlot&, TiPlotChannel& C) { C.SetTraceLineWidth(3); }, true},
      {"markers", 0, 0, [](TiPlot&, TiPlotChannel& C) { C.SetMarkersVisible(true); }, false},
      {"fill", 0, 0, [](TiPlot&, TiPlotChannel& C) { C.SetFillEnabled(true); }, false},
      {"not fast", 0, 0, [](TiPlot&, TiPlotChannel& C) { C.SetFastDrawEnabled(false); }, false},
      {"legend shows Y", 0, 0, [](TiPlot& P, TiPlotChannel&) { P.GetLegend(0)->SetShowColumnYValue(true); },
       false},
      {"hidden cursor", 0, 0,
       [](TiPlot& P, TiPlotChannel&) { P.GetDataCursor(P.AddDataCursor())->SetVisible(false); }, true},
      {"visible cursor", 0, 0,
       [](TiPlot& P, TiPlotChannel&) { P.GetDataCursor(P.AddDataCursor())->SetVisible(true); }, false},
  };
  for (const TRepaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    TiPlot plot(nullptr);
    plot.SetBounds(0, 0, kRepaintW, kRepaintH);
    plot.SetAutoFrameRate(false);
    plot.GetXAxis(0)->SetTrackingEnabled(false);
    plot.GetYAxis(0)->SetTrackingEnabled(false);
    plot.GetXAxis(0)->SetMinSpan(c.xMin, 10);
    plot.GetYAxis(0)->SetMinSpan(0, 10);
    auto* channel = dynamic_cast<TiPlotChannel*>(plot.GetChannel(0));
    ASSERT_NE(channel, nullptr);
    channel->SetRingBufferSize(c.ring);
    c.setUp(plot, *channel);

    plot_test::TPlotTestCanvas shown(kRepaintW, kRepaintH), fresh(kRepaintW, kRepaintH);
    plot.PaintToCanvas(shown.Canvas());
    int32_t skipped = 0, asked = 0;
    for (int32_t i = 0; i < 500; ++i) {
      // Slow drift with steps: runs of points in one pixel, and jumps out of it.
      const double y = 5 + 3 * std::sin(i * 0.02) + ((i / 19) % 3) * 0.4;
      plot.BeginUpdate();
      channel->AddPointXY(i * 0.02, y);
      const bool repaint = plot.RepaintPending();
      plot.EndUpdate();
      if (repaint) {
        ++asked;
        plot.PaintToCanvas(shown.Canvas());
      } else {
        ++skipped;
        plot.PaintToCanvas(fresh.Canvas());
        ASSERT_TRUE(RepaintSamePixels(*shown.Bitmap(), *fresh.Bitmap())) << "point " << i;
      }
    }
    EXPECT_GT(asked, 0);
    if (c.skips)
      EXPECT_GT(skipped, 50);
    else
      EXPECT_EQ(skipped, 0);
  }
}

}  // namespace
