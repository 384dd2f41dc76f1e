// What the serial benchmarks share: the simulated instrument on a pseudo-terminal, the bare
// write/poll/read round trip that is every serial benchmark's reference, on a line of its own so
// that it can be timed interleaved with the target (bench/Ratio.h), and the warm-up of both.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/Ratio.h"
#include "platform/os/comm/PtyPair.h"
#include "tools/instrument_sim/core/PtySimulator.h"

namespace serial_bench {

inline constexpr char kCommand[] = "MEAS:VOLT?\n";

// The simulator answering at `baud` (0: at once), one per rate and `line` for the whole run:
// the target and its reference each talk to a simulator of their own, so that neither reads
// the other's reply.
inline TPtySimulator& Simulator(int64_t baud = 0, int line = 0) {
  static std::map<std::pair<int64_t, int>, std::unique_ptr<TPtySimulator>> sims;
  auto& sim = sims[{baud, line}];
  if (!sim) {
    TInstrumentConfig c;
    c.Settle = 1;
    sim = std::make_unique<TPtySimulator>(c, uint32_t(baud));
  }
  return *sim;
}

// One untimed batch of every side before the timed ones, so that none of them meets cold caches,
// a line not yet settled or a thread not yet started in its first timed batch.
inline void WarmUp(bench_ratio::Batch& target, std::vector<bench_ratio::Reference>& references) {
  target.Run();
  for (bench_ratio::Reference& r : references) r.batch.Run();
}

// The bare round trip of kCommand, on the reference's own simulator at `baud`.
class TBareLine {
 public:
  explicit TBareLine(int64_t baud) : fd_(OpenRawTerminal(Simulator(baud, 1).DevicePath())) {}
  ~TBareLine() {
    if (fd_ >= 0) close(fd_);
  }
  TBareLine(const TBareLine&) = delete;
  TBareLine& operator=(const TBareLine&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // One trip; a failure stops the benchmark with an error.
  void Trip(benchmark::State& state) {
    if (!BareRoundTrip(fd_, kCommand, reply_, 1000)) state.SkipWithError("no reply on the bare line");
  }

 private:
  int fd_;
  std::string reply_;
};

// Times trip against the bare round trip, both warmed up, interleaved: "vs_bare" is trip's time
// over the bare one's.
inline void CompareWithBare(benchmark::State& state, std::function<void()> trip, TBareLine& bare) {
  bench_ratio::Batch target{std::move(trip)};
  std::vector<bench_ratio::Reference> references{{"vs_bare", [&] { bare.Trip(state); }}};
  WarmUp(target, references);
  bench_ratio::Compare(state, target, references);
}

}  // namespace serial_bench
