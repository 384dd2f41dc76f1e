// Memory and speed of the plot's point lists.
// - bytes_per_point: what the points really take (StoredBytes: the element buffer and the Y
//   summary) over the points held, after a growable list took N points (growth by a quarter
//   leaves up to a quarter unused) and for a ring sized to N (no slack).
// - BM_MainWindowChannelBytes: the same figure for a channel set up as the main window's (the
//   Standard list, a ring of 180,000 points) fed as the main window feeds it: X the seconds of the
//   performance counter since the channel was made, Y a reading as the instrument's text gives
//   it.  The goal is at most 12 bytes a point.
// - ratio: appending N points to the list against appending the same (X, Y) pairs to a
//   std::vector<double> pair buffer, timed interleaved.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/Ratio.h"
#include "platform/runtime/NumText.h"
#include "plot/iPlot.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotDataCompactIntervalList.h"
#include "plot/iPlotDataCompactList.h"
#include "plot/iPlotDataFullList.h"
#include "plot/iPlotDataNullList.h"

namespace {

template <class L>
void FillList(L& list, int64_t n) {
  for (int64_t i = 0; i < n; ++i) list.AddPoint(0.02 * double(i), double(i % 1000));
}

template <class L>
void PointListBytes(benchmark::State& state) {
  const int64_t n = state.range(0);
  const bool ring = state.range(1) != 0;
  double bytes = 0;
  for (auto _ : state) {
    auto list = std::make_unique<L>();
    if (ring) list->SetRingBufferSize(int32_t(n));
    FillList(*list, n);
    bytes = double(list->StoredBytes()) / double(list->GetCount());
    benchmark::DoNotOptimize(list->GetY(0));
  }
  state.counters["bytes_per_point"] = bytes;
  state.SetItemsProcessed(state.iterations() * n);
}

template <class L>
void PointListAppend(benchmark::State& state) {
  constexpr int kPoints = 100000;
  bench_ratio::Compare(state,
                       {[&] {
                          L list;
                          FillList(list, kPoints);
                          benchmark::DoNotOptimize(list.GetCount());
                        },
                        kPoints},
                       {{"vector_ref", bench_ratio::Batch(
                                           [&] {
                                             std::vector<double> xy;
                                             for (int64_t i = 0; i < kPoints; ++i) {
                                               xy.push_back(0.02 * double(i));
                                               xy.push_back(double(i % 1000));
                                             }
                                             benchmark::DoNotOptimize(xy.data());
                                           },
                                           kPoints)}});
}

void BM_MainWindowChannelBytes(benchmark::State& state) {
  constexpr int32_t kRing = 180000;
  double bytes = 0;
  for (auto _ : state) {
    TiPlot plot(nullptr);
    while (plot.ChannelCount() < 1) plot.AddChannel();
    TiPlotChannel* channel = plot.GetChannel(0);
    channel->SetRingBufferSize(kRing);
    // A full ring and then some, so that it has wrapped; readings of a few digits as the
    // instrument sends them, through the same text conversion.
    for (int32_t i = 0; i < kRing + kRing / 3; ++i)
      channel->AddPointAtElapsedSeconds(StrToFloat(FloatToStrF(12.0 + (i % 997) * 0.001, ffFixed, 15, 3)));
    bytes = double(channel->DataList()->StoredBytes()) / double(channel->GetCount());
  }
  state.counters["bytes_per_point"] = bytes;
}
BENCHMARK(BM_MainWindowChannelBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

// N points growable (0) and in a ring of N (1); 1,000,000 and 4,320,000 (a day at 20 ms), a
// thousandth of them in a quick run.
const std::vector<int64_t> kPointCounts =
    bench_ratio::QuickRun() ? std::vector<int64_t>{1000, 4320} : std::vector<int64_t>{1000000, 4320000};
#define PL_POINT_LIST_BENCH(L)                                                                               \
  BENCHMARK_TEMPLATE(PointListBytes, L)->ArgsProduct({kPointCounts, {0, 1}})->Unit(benchmark::kMillisecond); \
  BENCHMARK_TEMPLATE(PointListAppend, L)->UseManualTime()->Unit(benchmark::kMicrosecond);

PL_POINT_LIST_BENCH(TiPlotDataFullList)
PL_POINT_LIST_BENCH(TiPlotDataNullList)
PL_POINT_LIST_BENCH(TiPlotDataCompactList)
PL_POINT_LIST_BENCH(TiPlotDataCompactIntervalList)

}  // namespace
