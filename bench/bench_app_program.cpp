// The whole program polling: powersupply started headless against the simulated instrument at
// 9600 baud (exactly paced, see TLinePacer), and its processor time over a fixed number of
// polling cycles (three measurement queries and their replies) against the simulator's own
// processor time over the same cycles, in the same run.
//
// Counters per iteration of kCycles cycles, after the start-up and kCycles untimed cycles:
//  - "cpu_us_per_cycle": the program's processor time (all its threads) per cycle;
//  - "sim_cpu_us_per_cycle": the simulator thread's per cycle: a process that does little more
//    than read a command and write its reply, byte by byte at the line's pace;
//  - "vs_simulator": the first over the second;
//  - "cpu_pct": the program's share of one core while it polls.
// The program is the one beside this benchmark in the build (../app/powersupply), or the one
// PL_POWERSUPPLY names.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/SerialBench.h"
#include "platform/runtime/Strings.h"

extern char** environ;

namespace {

using namespace serial_bench;

constexpr int kProgramBaud = 9600;
const int64_t kCycles = bench_ratio::QuickRun() ? 5 : 100;

std::string ProgramPath() {
  if (const char* path = std::getenv("PL_POWERSUPPLY")) return path;
  std::string self(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0) return "";
  self.resize(size_t(n));
  return self.substr(0, self.rfind('/')) + "/../app/powersupply";
}

// The program under test, in a process of its own; stopped (through its own closing) at the end.
class TProgram {
 public:
  TProgram(const std::string& path, const std::string& device) {
    std::vector<std::string> env = {"PL_DISPLAY=headless", "PL_PORT_MAP=COM1=" + device};
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("PL_DISPLAY=", 0) != 0 && v.rfind("PL_PORT_MAP=", 0) != 0) env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Closing takes the link's second of grace; then it is ended for good.
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // The processor time of all its threads.
  double CpuSeconds() const {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  }

 private:
  pid_t pid_ = -1;
};

// Counts the polling cycles the simulator has answered, by their last query.
class TCycleCounter {
 public:
  explicit TCycleCounter(TPtySimulator& sim) : sim_(sim) {}
  // Waits until count cycles more than now have gone by; false when the program stopped polling.
  bool WaitFor(int64_t count, const TProgram& program) {
    const int64_t goal = cycles_ + count;
    auto lastProgress = std::chrono::steady_clock::now();
    while (cycles_ < goal) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      int64_t before = cycles_;
      for (const std::string& line : sim_.TakeReceivedLines())
        if (UpperCase(line).rfind("MEAS:DVM?", 0) == 0) ++cycles_;
      const auto now = std::chrono::steady_clock::now();
      if (cycles_ != before) lastProgress = now;
      if (now - lastProgress > std::chrono::seconds(10) || !program.Running()) return false;
    }
    return true;
  }

 private:
  TPtySimulator& sim_;
  int64_t cycles_ = 0;
};

void BM_ProgramPolling(benchmark::State& state) {
  TPtySimulator& sim = Simulator(kProgramBaud, 2);
  sim.SetExactPacing(true);
  const std::string path = ProgramPath();
  if (access(path.c_str(), X_OK) != 0) {
    state.SkipWithError(("no program at " + path).c_str());
    return;
  }
  sim.TakeReceivedLines();
  TProgram program(path, sim.DevicePath());
  TCycleCounter counter(sim);
  // Start-up (its waits and queries included) and a warm-up stretch are not counted.
  if (!counter.WaitFor(kCycles, program)) {
    state.SkipWithError("the program does not poll");
    return;
  }
  double programCpu = 0, simCpu = 0, wall = 0;
  for (auto _ : state) {
    const double program0 = program.CpuSeconds(), sim0 = sim.CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!counter.WaitFor(kCycles, program)) {
      state.SkipWithError("the program stopped polling");
      break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    programCpu += program.CpuSeconds() - program0;
    simCpu += sim.CpuSeconds() - sim0;
    wall += seconds;
    state.SetIterationTime(seconds);
  }
  const double cycles = double(state.iterations()) * kCycles;
  if (cycles == 0 || simCpu <= 0) return;
  state.counters["cpu_us_per_cycle"] = 1e6 * programCpu / cycles;
  state.counters["sim_cpu_us_per_cycle"] = 1e6 * simCpu / cycles;
  state.counters["vs_simulator"] = programCpu / simCpu;
  state.counters["cpu_pct"] = 100.0 * programCpu / wall;
  state.counters["cycles_per_s"] = cycles / wall;
}
BENCHMARK(BM_ProgramPolling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
