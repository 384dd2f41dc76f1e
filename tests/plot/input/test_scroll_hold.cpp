// A strip chart's X axis scrolls a small part of a pixel with every point: such a scroll waits for
// a whole pixel (or a quarter second) instead of repainting the plot at the frame rate, while a
// point that leaves its row, or anything that shows point values, still repaints at once.
#include <gtest/gtest.h>

#include <functional>

#include "plot/iPlot.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotLegend.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/plot/support/CountedPlot.h"
#include "tests/support/UiPump.h"

namespace {

// The main window's set-up: X spans 100 s and scrolls smoothly, a reading every 25 ms.
class PlotScrollHold : public ui_test::UiTest {
 protected:
  // A fresh plot on its own window, its X axis already scrolling with each reading, painted, and a
  // quiet frame after it.
  void NewPlot() {
    TForm* form = NewForm(520, 240);
    plot = ui_test::Make<TCountedPlot>(form, form, "Plot", Rect(0, 0, 500, 200));
    ShowForm(form);
    x = plot->GetXAxis(0);
    x->SetTrackingStyle(iptsScrollSmooth);
    x->SetMinSpan(0, 100);
    plot->GetYAxis(0)->SetTrackingEnabled(false);
    plot->GetYAxis(0)->SetMinSpan(0, 10);
    channel = dynamic_cast<TiPlotChannel*>(plot->GetChannel(0));
    ASSERT_NE(channel, nullptr);
    for (t = 0; t < 101; t += 1) channel->AddPointXY(t, 5);
    Settle();
  }
  void Settle() {
    plot->RepaintNow();
    ui_test::Pump();
    ui_pump::Run(clock_, 40);
  }
  // One reading, then the fake clock moved to the next one with the messages it brings.
  void Reading(double Y) {
    channel->AddPointXY(t += 0.025, Y);
    ui_pump::Run(clock_, 25, 5);
  }

  TCountedPlot* plot = nullptr;
  TiPlotAxis* x = nullptr;
  TiPlotChannel* channel = nullptr;
  double t = 0;
};

TEST_F(PlotScrollHold, ASubPixelScrollWaitsForAWholePixelOrAQuarterSecond) {
  NewPlot();
  const int before = plot->Invalidations;
  for (int i = 0; i < 80; ++i) Reading(5);  // two seconds, about ten pixels of scroll
  const int repaints = plot->Invalidations - before;
  EXPECT_GE(repaints, 5) << "each whole pixel of scroll is shown";
  EXPECT_LE(repaints, 20) << "not one repaint per reading";

  // A last small step, then nothing more: the screen catches up within a quarter second.
  ui_pump::Run(clock_, 300);
  const int settled = plot->Invalidations;
  channel->AddPointXY(t += 0.001, 5);
  ui_pump::Run(clock_, 100);
  EXPECT_EQ(plot->Invalidations, settled);
  ui_pump::Run(clock_, 200);
  EXPECT_EQ(plot->Invalidations, settled + 1);
  ui_pump::Run(clock_, 500);
  EXPECT_EQ(plot->Invalidations, settled + 1) << "shown once, then nothing is left to show";
}

TEST_F(PlotScrollHold, NewsShowsAtTheFrameRate) {
  struct Case {
    const char* name;
    std::function<void(TCountedPlot&)> setUp;
    double y;  // the reading after the set-up; 5 continues the row
  };
  const Case cases[] = {
      {"a reading off the row", [](TCountedPlot&) {}, 8},
      {"legend shows Y", [](TCountedPlot& P) { P.GetLegend(0)->SetShowColumnYValue(true); }, 5},
      {"visible cursor", [](TCountedPlot& P) { P.GetDataCursor(P.AddDataCursor())->SetVisible(true); }, 5},
      {"frame-rate gate off", [](TCountedPlot& P) { P.SetAutoFrameRate(false); }, 5},
      {"paint hook",
       [](TCountedPlot& P) { P.OnAfterPaint = TiAfterPaintEvent::Lambda([](TObject*, TCanvas*) {}); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewPlot();
    c.setUp(*plot);
    Settle();
    const int before = plot->Invalidations;
    channel->AddPointXY(t += 0.001, c.y);
    EXPECT_EQ(plot->Invalidations, before + 1);
    channel->AddPointXY(t += 0.001, 5);  // back on the row, within the frame
    ui_pump::Run(clock_, 40);
    EXPECT_GE(plot->Invalidations, before + 1);
  }
}

}  // namespace
