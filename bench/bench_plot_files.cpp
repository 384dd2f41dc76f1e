// Saving and loading a plot's compact binary data file of 1,000,000 points, against writing and
// reading the same bytes with plain file calls (open, one write or read, close), timed interleaved.
// - save ratio: SaveDataToFile over writing the file's bytes;
// - load ratio: LoadDataFromFile into an emptied channel over reading the file's bytes.
// Further down: "Plot Config" files of many objects, and the memory a data file's load takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/Ratio.h"
#include "platform/runtime/Exceptions.h"
#include "plot/iPlot.h"
#include "plot/iPlotChannel.h"

namespace {

constexpr int kPlotFilePoints = 1000000;

struct TPlotFileBench {
  TPlotFileBench() {
    char pattern[] = "/tmp/bench-plot-files-XXXXXX";
    Dir = mkdtemp(pattern);
    Plot.GetChannel(0)->SetDataStyle(ipdsCompactInterval);
    for (int i = 0; i < kPlotFilePoints; ++i) Plot.GetChannel(0)->AddPointXY(0.5 * i, double(i % 4096) / 8);
    Plot.SetDataFileFormat(ipdffCompactInterval);
    Plot.SaveDataToFile(File());
    Bytes.resize(std::filesystem::file_size(File()));
    const int fd = open(File().c_str(), O_RDONLY);
    if (fd < 0 || read(fd, Bytes.data(), Bytes.size()) != ssize_t(Bytes.size())) std::abort();
    close(fd);
  }
  ~TPlotFileBench() { std::filesystem::remove_all(Dir); }
  std::string File() const { return Dir + "/data.plt"; }
  std::string Plain() const { return Dir + "/plain.plt"; }

  std::string Dir;
  TiPlot Plot{nullptr};
  std::string Bytes;
};

void PlainWrite(const std::string& Path, const std::string& Bytes) {
  const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, Bytes.data(), Bytes.size()) != ssize_t(Bytes.size())) std::abort();
  close(fd);
}

void PlainRead(const std::string& Path, std::string& Into) {
  const int fd = open(Path.c_str(), O_RDONLY);
  if (fd < 0 || read(fd, Into.data(), Into.size()) != ssize_t(Into.size())) std::abort();
  close(fd);
  benchmark::DoNotOptimize(Into.data());
}

void PlotFileSave(benchmark::State& state) {
  TPlotFileBench b;
  bench_ratio::Compare(
      state, {[&] { b.Plot.SaveDataToFile(b.File()); }, kPlotFilePoints},
      {{"plain_write_ratio", bench_ratio::Batch([&] { PlainWrite(b.Plain(), b.Bytes); }, kPlotFilePoints)}});
  state.counters["bytes"] = double(b.Bytes.size());
}
BENCHMARK(PlotFileSave)->UseManualTime()->Unit(benchmark::kMillisecond);

void PlotFileLoad(benchmark::State& state) {
  TPlotFileBench b;
  TiPlot target(nullptr);
  target.GetChannel(0)->SetDataStyle(ipdsCompactInterval);
  std::string into(b.Bytes.size(), '\0');
  bench_ratio::Compare(
      state,
      {[&] {
         target.ClearAllData();
         bench_ratio::Stopwatch watch;
         watch.Start();
         target.LoadDataFromFile(b.File());
         const double seconds = watch.Stop();
         if (target.GetChannel(0)->GetCount() != kPlotFilePoints) std::abort();
         return seconds;
       },
       kPlotFilePoints},
      {{"plain_read_ratio", bench_ratio::Batch([&] { PlainRead(b.File(), into); }, kPlotFilePoints)}});
}
BENCHMARK(PlotFileLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- a "Plot Config" file of nothing but counts: Count objects of every kind
// - hand_ratio: LoadPropertyFile over adding the same objects with the plot's add operations,
//   the layout held as the load holds it.
// Near-linear loading keeps the ratio, and the time per object, level from 250 to 1000 a kind.

const char* const kPlotConfigBenchKinds[] = {"Channel", "XAxis", "YAxis",    "ToolBar",    "Legend",
                                             "Table",   "Label", "DataView", "DataCursor", "Limit"};

void PlotConfigCounts(benchmark::State& state) {
  const int count = int(state.range(0));
  char pattern[] = "/tmp/bench-plot-config-XXXXXX";
  const std::string dir = mkdtemp(pattern), file = dir + "/counts.cfg";
  std::string text = "File Type = Plot Config\r\n";
  for (const char* kind : kPlotConfigBenchKinds)
    text += std::string(kind) + "Count = " + std::to_string(count) + "\r\n";
  PlainWrite(file, text);
  const double objects = 10.0 * count;
  bench_ratio::Compare(state,
                       {[&] {
                          TiPlot plot(nullptr);
                          plot.LoadPropertyFile(file);
                          if (plot.LimitCount() != count) std::abort();
                        },
                        objects},
                       {{"hand_ratio", bench_ratio::Batch(
                                           [&] {
                                             TiPlot plot(nullptr);
                                             plot.DisableLayout();
                                             plot.BeginUpdate();
                                             plot.RemoveAllChannels();
                                             plot.RemoveAllXAxes();
                                             plot.RemoveAllYAxes();
                                             plot.RemoveAllToolBars();
                                             plot.RemoveAllLegends();
                                             plot.RemoveAllDataViews();
                                             plot.RemoveAllLabels();
                                             for (int i = 0; i < count; ++i) {
                                               plot.AddToolBar();
                                               plot.AddLegend();
                                               plot.AddTable();
                                               if (i > 0) plot.AddLabel();
                                               plot.AddXAxis();
                                               plot.AddYAxis();
                                               plot.AddDataView();
                                             }
                                             for (int i = 0; i < count; ++i) plot.AddChannel();
                                             for (int i = 0; i < count; ++i) plot.AddDataCursor();
                                             for (int i = 0; i < count; ++i) plot.AddLimit();
                                             plot.EnableLayout();
                                             plot.EndUpdate();
                                           },
                                           objects)}});
  state.counters["objects"] = objects;
  std::filesystem::remove_all(dir);
}
BENCHMARK(PlotConfigCounts)
    ->Arg(250)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// ---- what loading a data file costs in memory, beyond the file's own bytes
// - peak_per_file_byte: the growth of the peak resident size over the load, per byte of the
//   file; a file whose points cannot be held is refused before they cost anything.

// The peak resident size since the last reset, in bytes; resetting it first makes it the peak
// of what follows.
int64_t PlotBenchPeakResident(bool Reset) {
  if (Reset) {
    const int fd = open("/proc/self/clear_refs", O_WRONLY);
    if (fd >= 0) {
      if (write(fd, "5", 1) != 1) std::abort();
      close(fd);
    }
  }
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  int64_t kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(status);
  return kb * 1024;
}

void PlotDataFileMemory(benchmark::State& state) {
  // 0: a plot text file of line ends alone; 1: a channel text file of 8,000,000 points into a
  // full-feature list, more than a load may take.
  const bool channelFile = state.range(0) == 1;
  char pattern[] = "/tmp/bench-plot-memory-XXXXXX";
  const std::string dir = mkdtemp(pattern), file = dir + "/data.txt";
  std::string text;
  if (channelFile)
    for (int i = 0, n = bench_ratio::QuickRun() ? 80000 : 8000000; i < n; ++i) text += "0\t0\n";
  else
    text.assign(size_t(bench_ratio::QuickRun() ? 2 : 200) << 20, '\n');
  PlainWrite(file, text);
  const double bytes = double(text.size());
  text = std::string();
  double growth = 0;
  for (auto _ : state) {
    TiPlot plot(nullptr);
    plot.GetChannel(0)->SetDataStyle(ipdsFullFeature);
    const int64_t before = PlotBenchPeakResident(true);
    const auto start = std::chrono::steady_clock::now();
    try {
      if (channelFile)
        plot.GetChannel(0)->LoadDataFromFile(file, true);
      else
        plot.LoadDataFromFile(file);
    } catch (const Exception&) {
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    growth = double(PlotBenchPeakResident(false) - before);
  }
  state.counters["peak_per_file_byte"] = growth / bytes;
  state.counters["file_mb"] = bytes / (1 << 20);
  std::filesystem::remove_all(dir);
}
BENCHMARK(PlotDataFileMemory)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
