// A plot channel's data text file: any file loads into every point-list style without a crash,
// and what the channel then saves loads back to the points it held before saving, bit for bit.
// The first input byte picks the style, whether the channel is a ring, whether loading clears it
// and the column separator its saving uses; the rest is the file.
#include <cmath>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/PlotChannel.h"
#include "platform/runtime/Streams.h"

namespace {

std::string ChannelFuzzFile(const std::string& path) {
  TFileStream f(path, fmOpenRead);
  std::string text(size_t(f.GetSize()), '\0');
  if (!text.empty()) f.ReadBuffer(text.data(), int32_t(text.size()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const uint8_t mode = data[0];
  const std::string in = fuzz::TempPath("channel.txt"), out = fuzz::TempPath("channel-saved.txt");
  fuzz::WriteTempFile(in, data + 1, size - 1);
  fuzz::TPlotChannelHost host;
  host.Separator = mode & 16 ? ',' : '\t';
  auto channel = fuzz::MakePlotChannel(host);
  const TiPlotDataStyle style = TiPlotDataStyle(mode & 3);
  channel->SetDataStyle(style);
  if (mode & 4) channel->SetRingBufferSize(16);
  channel->AddPointXY(-1, -1);
  fuzz::Expect([&] { channel->LoadDataFromFile(in, (mode & 8) != 0); });
  if (channel->GetCount() > 0 && channel->RunningCount() < channel->GetCount())
    fuzz::Fail("statistics missed points");

  // Saved, the points come back as they were before saving: every point but the Empty ones (the
  // file leaves them out), a Null one as Null at Y 0, every other X and Y the same double.
  struct TChannelFuzzPoint {
    double X, Y;
    bool Null;
  };
  std::vector<TChannelFuzzPoint> kept;
  for (int32_t i = 0; i < channel->GetCount(); ++i) {
    double x, y;
    bool null, empty;
    channel->GetPoint(i, x, null, empty, y);
    if (!empty) kept.push_back({x, null ? 0 : y, null});
  }
  channel->SaveDataToFile(out);
  auto back = fuzz::MakePlotChannel(host);
  back->SetDataStyle(style);
  try {
    back->LoadDataFromFile(out, true);
  } catch (const Exception& e) {
    fuzz::Fail("a saved file does not load back: " + e.Message);
  }
  if (back->GetCount() != int32_t(kept.size())) fuzz::Fail("a saved file loads back another count");
  const auto same = [](double A, double B) { return std::isnan(A) ? std::isnan(B) : A == B; };
  for (int32_t i = 0; i < back->GetCount(); ++i) {
    const TChannelFuzzPoint& p = kept[size_t(i)];
    if (back->GetPointNull(i) != p.Null) fuzz::Fail("a Null point changed");
    // The interval style keeps no X of its own: it computes each from the first two, in single
    // precision, so its X is not what it was given.
    if (style != ipdsCompactInterval && !same(back->GetPointX(i), p.X))
      fuzz::Fail("an X changed on its way through the file");
    if (!p.Null && !same(back->GetPointY(i), p.Y)) fuzz::Fail("a Y changed on its way through the file");
  }
  // A second save writes the same text.
  if (style != ipdsCompactInterval) {
    const std::string again = fuzz::TempPath("channel-again.txt");
    back->SaveDataToFile(again);
    if (ChannelFuzzFile(again) != ChannelFuzzFile(out)) fuzz::Fail("a saved file changed on reloading");
  }
  return 0;
}
