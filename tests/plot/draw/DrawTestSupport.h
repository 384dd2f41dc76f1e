// Test support for channel drawing: the recording canvas of tests/support and a channel fixture
// on small axes: X 0 .. 10 on pixels 0 .. 100, Y 0 .. 10 on pixels 100 .. 0 (10 pixels a unit;
// other scales through SetScale).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Graphics.h"
#include "tests/plot/channel/ChannelTestSupport.h"
#include "tests/support/RecordingCanvas.h"

namespace plot_draw_test {

using pl_test::TRecordingCanvas;
using pl_test::TShape;

// A channel on the small axes, drawn the way the plot paints it.
struct TDrawFixture : TChannelFixture {
  TDrawFixture() {
    SetScale(XAxis(), 0, 10, 100);
    SetScale(YAxis(), 0, 10, 100);
    // The points are placed by hand: the axes keep their ranges.
    XAxis().SetTrackingEnabled(false);
    YAxis().SetTrackingEnabled(false);
  }
  TiPlotChannel& Ch() { return *Channel; }
  void Add(const std::vector<std::pair<double, double>>& Points) {
    for (const auto& [x, y] : Points) Ch().AddPointXY(x, y);
  }
  // PreparePaint and Draw on a fresh recording canvas.
  std::unique_ptr<TRecordingCanvas> Record() {
    auto canvas = std::make_unique<TRecordingCanvas>();
    Ch().PreparePaint();
    Ch().Draw(canvas->Canvas(), clWhite);
    return canvas;
  }
  // The end points of every line drawn.
  static std::vector<std::pair<TPoint, TPoint>> Lines(TRecordingCanvas& Canvas) {
    std::vector<std::pair<TPoint, TPoint>> out;
    for (const TShape& s : Canvas.Of(TShape::Line))
      if (s.Points.size() == 2) out.emplace_back(s.Points[0], s.Points[1]);
    return out;
  }
};

}  // namespace plot_draw_test
