// The instrument link's polling against the simulated instrument at 38400 baud: polling cycles
// ("Meas:Volt?", "MEAS:CURR?", "MEAS:DVM?" and their three reply lines) per second, through the
// port component and the link as the program runs them.
//
// The yardstick is the wire's own limit: the time the cycle's reply bytes take on the line at
// 38400 baud (ten bit times a byte; the simulator paces only what it sends).  The headline,
// "pct_of_wire_limit", is that time over the time a cycle takes against an exactly paced
// instrument: each byte arrives at the end of its time on the line, and a reply starts no earlier
// than its command arrived, so every cost of the program, the port and the pseudo-terminals adds
// to the bytes' own time.  Both exactly paced simulators end each byte's time in a short spin
// (SetSpinToDeadlines): on a machine whose timed sleeps end tens of microseconds late, a last
// byte that late would count against the program.  Further counters, all from the same run (one
// untimed batch of each side first, then the batches timed interleaved, bench/Ratio.h):
//  - "vs_gathering_bare": the exactly paced cycle's time over that of the same three queries
//    written and read back by a bare program on an exactly paced line of its own at the same
//    rate, which waits for each reply as the serial layer's wait for line events does: woken by
//    each byte, it gathers them by the receive FIFO's rule (BareGatheringRoundTrip);
//    "pct_of_gathering_bare" is its inverse in percent, and
//    "gathering_bare_pct_of_wire_limit" that bare program's own share of the wire;
//  - "vs_bare" and "bare_pct_of_wire_limit": the same against a bare program that is woken by
//    every byte, the ceiling this machine allows (its wake-ups, and the simulator's, cost the
//    same time on both sides);
//  - "pct_of_wire_limit_slack": the same as the headline against the simulator's default pacer,
//    which keeps its schedule across gaps shorter than its slack (10 ms, to make up for coarse
//    wake-ups), so that the program's turnaround hides in it: it reads about 100 whatever the
//    program costs, and is kept only to show that;
//  - "turnaround_us": the time of a cycle with the replies sent at once.
#include <stdlib.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>

#include "app/Commands.h"
#include "app/InstrumentLink.h"
#include "bench/SerialBench.h"
#include "platform/os/comm/RxFifo.h"
#include "platform/display/Display.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Threads.h"
#include "serial/CPort.h"

namespace {

using namespace serial_bench;

constexpr int64_t kPollingBaud = 38400;
// Short batches, so that a passing load on the shared cores falls on all sides alike.
constexpr int kCyclesPerBatch = 5;

// The bytes of one cycle's replies, as the simulated instrument sends them.
size_t PollingReplyBytes() {
  TInstrumentConfig c;
  c.Settle = 1;
  TInstrument instrument(c);
  size_t bytes = 0;
  for (const char* q : {kMeasVoltQuery, kMeasCurrQuery, kMeasDvmQuery}) {
    std::string line(q);
    line.pop_back();
    bytes += instrument.Execute(line).size();
  }
  return bytes;
}

// How the simulator sends a batch's replies.
enum TPacing { kExact, kSlack, kUnpaced };

void BM_AppPolling(benchmark::State& state) {
  if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
  TPtySimulator& sim = Simulator(kPollingBaud);
  setenv("PL_PORT_MAP", ("COM1=" + sim.DevicePath()).c_str(), 1);
  TComPort port(nullptr);
  TInstrumentLink link(nullptr, &port);
  // The link's settling waits, shortened, with the UI thread's calls served: what the line still
  // carries from an earlier run (a reply takes under 2 ms) arrives and is thrown away while the
  // link starts.  Taken for the answer to a new command, it would leave the link one reply behind
  // for good, with two commands in flight, and the instrument's next reply would hide the link's
  // turnaround.
  link.WaitHook = [](uint32_t ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min<uint32_t>(ms, 20));
    while (std::chrono::steady_clock::now() < until) CheckSynchronize(1);
  };
  int64_t cycles = 0;
  link.OnDvm = TLinkValueEvent::Lambda([&](TObject*, double) { ++cycles; });
  TLinkSettings settings;
  settings.BaudIndex = 3;
  try {
    link.StartLink(settings);
  } catch (const Exception& e) {
    state.SkipWithError(e.Message.c_str());
    return;
  }
  // Until the cycle reaches the given count; false when the replies stopped.
  auto runUntil = [&](int64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (cycles < count) {
      CheckSynchronize(100);
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
  };
  // The start-up queries and a first cycle: from here on the link only polls.
  if (!runUntil(3)) {
    state.SkipWithError("the link does not poll");
    return;
  }

  TPtySimulator& bareSim = Simulator(kPollingBaud, 1);
  bareSim.SetExactPacing(true);
  bareSim.SetSpinToDeadlines(true);
  // The bare loop's waits end when its bytes come, not up to the system's default slack later.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  const int bare = OpenRawTerminal(bareSim.DevicePath());
  if (bare < 0) {
    state.SkipWithError("cannot open the pseudo-terminal");
    return;
  }
  // The link's batches: the simulator set to a pacing, one cycle to take it up, then the timed
  // ones.
  double seconds[3] = {0, 0, 0};
  double bareSeconds = 0, gatheringSeconds = 0;
  bool counting = false;
  auto linkBatch = [&](TPacing pacing) {
    return [&, pacing] {
      sim.SetBaud(pacing == kUnpaced ? 0 : uint32_t(kPollingBaud), false);
      sim.SetExactPacing(pacing == kExact);
      sim.SetSpinToDeadlines(pacing == kExact);
      if (!runUntil(cycles + 1)) state.SkipWithError("the replies stopped");
      bench_ratio::Stopwatch watch;
      watch.Start();
      if (!runUntil(cycles + kCyclesPerBatch)) state.SkipWithError("the replies stopped");
      const double s = watch.Stop();
      if (counting) seconds[pacing] += s;
      return s;
    };
  };
  std::string reply;
  TRxFifo fifo;
  fifo.SetCharTime(std::chrono::nanoseconds(10'000'000'000 / kPollingBaud));
  // A bare batch, each reply waited for byte by byte or as the serial layer waits.
  auto bareBatch = [&](bool gathering) {
    return [&, gathering] {
      bench_ratio::Stopwatch watch;
      watch.Start();
      for (int i = 0; i < kCyclesPerBatch; ++i)
        for (const char* q : {kMeasVoltQuery, kMeasCurrQuery, kMeasDvmQuery})
          if (!(gathering ? BareGatheringRoundTrip(bare, q, reply, fifo, 1000) : BareRoundTrip(bare, q, reply, 1000)))
            state.SkipWithError("no reply on the bare line");
      const double s = watch.Stop();
      if (counting) (gathering ? gatheringSeconds : bareSeconds) += s;
      return s;
    };
  };
  bench_ratio::Batch target{linkBatch(kExact), kCyclesPerBatch};
  std::vector<bench_ratio::Reference> references{{"vs_gathering_bare", {bareBatch(true), kCyclesPerBatch}},
                                                 {"vs_bare", {bareBatch(false), kCyclesPerBatch}},
                                                 {"vs_slack", {linkBatch(kSlack), kCyclesPerBatch}},
                                                 {"vs_unpaced", {linkBatch(kUnpaced), kCyclesPerBatch}}};
  WarmUp(target, references);
  counting = true;
  bench_ratio::Compare(state, target, references);
  close(bare);
  link.CloseLink();
  sim.SetBaud(kPollingBaud, false);
  sim.SetExactPacing(false);
  sim.SetSpinToDeadlines(false);
  bareSim.SetSpinToDeadlines(false);

  const double batches = double(state.iterations()) * kCyclesPerBatch;
  const double exact = seconds[kExact] / batches, slack = seconds[kSlack] / batches;
  const double wire = 10.0 * double(PollingReplyBytes()) / double(kPollingBaud);
  state.counters["cycles_per_s"] = 1.0 / exact;
  state.counters["wire_limit_per_s"] = 1.0 / wire;
  state.counters["pct_of_wire_limit"] = 100.0 * wire / exact;
  state.counters["pct_of_gathering_bare"] = 100.0 * gatheringSeconds / seconds[kExact];
  state.counters["gathering_bare_pct_of_wire_limit"] = 100.0 * wire * batches / gatheringSeconds;
  state.counters["bare_pct_of_wire_limit"] = 100.0 * wire * batches / bareSeconds;
  state.counters["pct_of_wire_limit_slack"] = 100.0 * wire / slack;
  state.counters["turnaround_us"] = 1e6 * seconds[kUnpaced] / batches;
  // Only the bare references are yardsticks; the other two sides are figures of their own.
  state.counters.erase("vs_slack");
  state.counters.erase("vs_unpaced");
}
BENCHMARK(BM_AppPolling)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
