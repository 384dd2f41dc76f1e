// A plot's "Plot Config" file, then the plot painted: any file either loads or ends in the
// reader's own error, and whatever it set up paints without a crash or a hang, within the paint's
// own error text at worst.  The input is the file.  A plot of more objects than a window shows is
// left out, which keeps each input within the harness's time.
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/PlotConfig.h"
#include "platform/ui/Graphics.h"

namespace {

// Objects of one kind beyond this are more than a window of the plot's size shows.
constexpr int32_t kPlotPaintMaxPerKind = 40;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 15) return 0;
  const std::string in = fuzz::TempPath("paint.cfg");
  fuzz::WriteTempFile(in, data, size);
  if (fuzz::PlotConfigObjects(fuzz::Bytes(data, size)) > 10 * kPlotPaintMaxPerKind) return 0;
  TiPlot plot(nullptr);
  fuzz::Expect([&] { plot.LoadPropertyFile(in); });
  for (const int32_t count : {plot.ChannelCount(), plot.XAxisCount(), plot.YAxisCount(), plot.ToolBarCount(),
                              plot.LegendCount(), plot.TableCount(), plot.LabelCount(), plot.DataViewCount(),
                              plot.DataCursorCount(), plot.LimitCount()})
    if (count > kPlotPaintMaxPerKind) return 0;
  plot.SetBounds(0, 0, 400, 240);
  for (int32_t c = 0; c < plot.ChannelCount(); ++c)
    for (int32_t i = 0; i < 50; ++i) plot.TiPlotComponent::GetChannel(c)->AddPointXY(i, (i * 37 + c * 11) % 23 - 11);
  TBitmap bitmap;
  bitmap.SetSize(400, 240);
  fuzz::Expect([&] { plot.PaintToCanvas(bitmap.GetCanvas()); });
  // Painting twice goes through what the first paint laid out and cached.
  fuzz::Expect([&] { plot.PaintToCanvas(bitmap.GetCanvas()); });
  return 0;
}
