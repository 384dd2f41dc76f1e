// A strip chart's new point repaints and shows only its segment's columns: what the screen shows
// after a stream of readings (partial repaints adding up, an X axis that starts to scroll, a Y axis
// that rescales) is checked, pixel for pixel, against a whole repaint of the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "plot/iPlot.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannel.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/plot/support/CountedPlot.h"
#include "tests/support/UiPump.h"

namespace {

constexpr int32_t kPartialW = 500, kPartialH = 200;

class PlotPartialRepaint : public ui_test::UiTest {
 protected:
  // The main window's set-up on a shorter span: three channels, X scrolling smoothly once the
  // readings pass its span, Y following the readings' extremes.
  void NewPlot() {
    TForm* form = NewForm(kPartialW + 20, kPartialH + 40);
    plot = ui_test::Make<TCountedPlot>(form, form, "Plot", Rect(0, 0, kPartialW, kPartialH));
    while (plot->ChannelCount() < 3) plot->AddChannel();
    TiPlotAxis* x = plot->GetXAxis(0);
    x->SetTrackingStyle(iptsScrollSmooth);
    x->SetMinSpan(0, 8);
    TiPlotAxis* y = plot->GetYAxis(0);
    y->SetTrackingStyle(iptsScaleMinMax);
    y->SetMinSpan(0, 10);
    for (int32_t c = 0; c < 3; ++c) channels[c] = plot->GetChannel(c);
    channels[1]->SetColor(clBlue);
    channels[2]->SetColor(clYellow);
    ShowForm(form);
  }

  // The plot's pixels on the screen.
  void Shown(TBitmap& Into) {
    Into.SetPixelFormat(pf32bit);
    Into.SetSize(kPartialW, kPartialH);
    HDC dc = GetDC(plot->Handle());
    BitBlt(Into.GetCanvas()->GetHandle(), 0, 0, kPartialW, kPartialH, dc, 0, 0, SRCCOPY);
    ReleaseDC(plot->Handle(), dc);
  }

  // After the frame gate and a held scroll have let everything out, the screen shows what a
  // whole repaint shows.
  void ExpectShownAsWhole(int Reading) {
    ui_pump::Run(clock_, 300, 100);
    TBitmap partial, whole;
    Shown(partial);
    plot->Invalidate();
    plot->Update();
    Shown(whole);
    for (int32_t y = 0; y < kPartialH; ++y)
      ASSERT_EQ(std::memcmp(partial.ScanLine(y), whole.ScanLine(y), size_t(kPartialW) * 4), 0)
          << "row " << y << " after reading " << Reading;
  }

  TCountedPlot* plot = nullptr;
  TiPlotChannelCustom* channels[3] = {};
};

TEST_F(PlotPartialRepaint, AStreamOfReadingsShowsAsAWholeRepaintWould) {
  struct Case {
    const char* name;
    std::function<void(TCountedPlot&)> setUp;
  };
  const Case cases[] = {
      {"main window", [](TCountedPlot&) {}},
      // The X axis runs vertically: a segment's part is rows, not columns.
      {"axes reversed", [](TCountedPlot& P) { P.SetXYAxesReverse(true); }},
      {"wide pen", [](TCountedPlot& P) { P.GetChannel(0)->SetTraceLineWidth(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewPlot();
    c.setUp(*plot);
    int parts = 0, wholes = 0;
    double t = 0;
    for (int i = 0; i < 120; ++i) {
      t += 0.1;
      // Steady readings with steps; from reading 40 on one of them leaves the Y range.
      const double v = 5 + 2 * std::sin(i * 0.05) + ((i / 17) % 2) * 0.6;
      const double a = i >= 40 ? 12 + (i % 7) * 0.3 : 3 + (i % 5) * 0.2;
      const int before = plot->Invalidations;
      channels[0]->AddPointXY(t, v);
      channels[1]->AddPointXY(t, a);
      channels[2]->AddPointXY(t, v * 0.5);
      if (plot->PartRepaintPending() && plot->Invalidations == before) ++parts;
      ui_pump::Run(clock_, 40, 40);
      if (plot->Invalidations != before) ++wholes;
      if (i % 12 == 11) ExpectShownAsWhole(i);
    }
    EXPECT_GT(parts, 40) << "most readings repaint their segments alone";
    EXPECT_GT(wholes, 15) << "the scroll and the rescale repaint everything";
    // The X axis scrolled and the Y axis took the high readings.
    EXPECT_GT(plot->GetXAxis(0)->GetMin(), 1);
    EXPECT_GT(plot->GetYAxis(0)->GetMax(), 12);
  }
}

}  // namespace
