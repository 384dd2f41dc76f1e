// A plot's ".plt" data file, text or compact binary: any file either loads or is refused whole
// (the plot keeps exactly the points it had), and what the plot then saves as text loads back to
// the points it held before saving, bit for bit.  The first input byte picks the channel count
// (0 to 3), the point-list style and the column separator the plot saves with; the rest is the
// file.
#include <cmath>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "plot/iPlot.h"
#include "plot/iPlotChannel.h"

namespace {

// What a harness's own file holds (at most a few hundred kilobytes).
std::string PlotFuzzFile(const std::string& path) { return PlotReadFileText(path, 1 << 24); }

std::vector<int32_t> PlotFuzzCounts(TiPlot& plot) {
  std::vector<int32_t> counts;
  for (int32_t c = 0; c < plot.ChannelCount(); ++c) counts.push_back(plot.GetChannel(c)->GetCount());
  return counts;
}

struct TPlotFuzzPoint {
  double X, Y;
  char Kind;  // 'v' value, 'n' Null, 'e' Empty
};

std::vector<std::vector<TPlotFuzzPoint>> PlotFuzzPoints(TiPlot& plot) {
  std::vector<std::vector<TPlotFuzzPoint>> points(size_t(plot.ChannelCount()));
  for (int32_t c = 0; c < plot.ChannelCount(); ++c)
    for (int32_t i = 0; i < plot.GetChannel(c)->GetCount(); ++i) {
      double x, y;
      bool null, empty;
      plot.GetChannel(c)->GetPoint(i, x, null, empty, y);
      points[size_t(c)].push_back({x, y, null ? 'n' : empty ? 'e' : 'v'});
    }
  return points;
}

bool PlotFuzzSame(double A, double B) { return std::isnan(A) ? std::isnan(B) : A == B; }

void PlotFuzzSetUp(TiPlot& plot, uint8_t mode) {
  plot.RemoveAllChannels();
  for (int c = 0; c < (mode & 3); ++c)
    plot.GetChannel(plot.AddChannel())->SetDataStyle(TiPlotDataStyle((mode >> 2) & 3));
  plot.SetDataFileColumnSeparator(mode & 16 ? ipdfcsComma : ipdfcsTab);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const uint8_t mode = data[0];
  const std::string in = fuzz::TempPath("plot.plt");
  fuzz::WriteTempFile(in, data + 1, size - 1);
  TiPlot plot(nullptr);
  PlotFuzzSetUp(plot, mode);
  if (plot.ChannelCount() > 0) plot.GetChannel(0)->AddPointXY(0, 1);
  const std::vector<int32_t> before = PlotFuzzCounts(plot);
  bool loaded = false;
  fuzz::Expect([&] {
    plot.LoadDataFromFile(in);
    loaded = true;
  });
  if (!loaded && PlotFuzzCounts(plot) != before) fuzz::Fail("a refused file changed the points");
  // Saved as text, the points come back as they were before saving, bit for bit (Null and Empty
  // points with their flag, Null winning), and save again to the same text.
  const std::vector<std::vector<TPlotFuzzPoint>> kept = PlotFuzzPoints(plot);
  const bool interval = TiPlotDataStyle((mode >> 2) & 3) == ipdsCompactInterval;
  const std::string out = fuzz::TempPath("plot-saved.plt"), again = fuzz::TempPath("plot-again.plt");
  plot.SetDataFileFormat(ipdffText);
  plot.SaveDataToFile(out);
  TiPlot back(nullptr);
  PlotFuzzSetUp(back, mode);
  try {
    back.LoadDataFromFile(out);
  } catch (const Exception& e) {
    fuzz::Fail("a saved text file does not load back: " + e.Message);
  }
  const std::vector<std::vector<TPlotFuzzPoint>> reloaded = PlotFuzzPoints(back);
  for (size_t c = 0; c < kept.size(); ++c) {
    if (reloaded[c].size() != kept[c].size()) fuzz::Fail("a saved text file loads back other counts");
    for (size_t i = 0; i < kept[c].size(); ++i) {
      const TPlotFuzzPoint &was = kept[c][i], &is = reloaded[c][i];
      // The interval style keeps no X of its own: it computes each from the first two, in single
      // precision, so its X is not what it was given.
      if (!interval && !PlotFuzzSame(was.X, is.X))
        fuzz::Fail("an X changed on its way through the text file");
      if (was.Kind != is.Kind) fuzz::Fail("a Null or Empty point changed on its way through the text file");
      if (was.Kind == 'v' && !PlotFuzzSame(was.Y, is.Y)) fuzz::Fail("a Y changed on its way through the text file");
    }
  }
  back.SaveDataToFile(again);
  if (!interval && PlotFuzzFile(again) != PlotFuzzFile(out)) fuzz::Fail("a saved text file changed on reloading");

  // The binary form either refuses a value it cannot carry or reads back as many points (Null and
  // Empty points keep their stored Y there).
  plot.SetDataFileFormat(ipdffCompactInterval);
  bool saved = false;
  fuzz::Expect([&] {
    plot.SaveDataToFile(out);
    saved = true;
  });
  if (saved) {
    PlotFuzzSetUp(back, mode);
    try {
      back.LoadDataFromFile(out);
    } catch (const Exception& e) {
      fuzz::Fail("a saved binary file does not load back: " + e.Message);
    }
    if (PlotFuzzCounts(back) != PlotFuzzCounts(plot))
      fuzz::Fail("a saved binary file loads back other counts");
  }
  return 0;
}
