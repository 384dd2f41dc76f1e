// The process ends (exit, as returning from main does) while a port's event thread reports an
// error at every batch and the main thread served those reports until then: the thread is ended
// before the objects it uses are destroyed, and what it reports meanwhile is dropped.  The race
// is the thread queueing its next report while the process ends, so each case runs many times,
// each in a child process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/os/comm/PtyPair.h"
#include "platform/runtime/Sanitizers.h"
#include "platform/runtime/Threads.h"
#include "serial/CPort.h"

namespace {

enum class TEnding { Exit, HangUpThenExit, ExitFromAHandler };

// A line that never falls silent: a thread of its own writes to the master end until it is
// stopped or the line hangs up.  The master is closed only once the writer stopped, since a
// descriptor closed under a writer may be taken by another file, which would get the bytes.
class TLineFlood {
 public:
  explicit TLineFlood(int master) : master_(master), writer_([this] { Run(); }) {}
  ~TLineFlood() { Stop(); }
  void Stop() {
    stop_ = true;
    if (writer_.joinable()) writer_.join();
  }

 private:
  void Run() {
    const char bytes[64] = {};
    while (!stop_) {
      if (::write(master_, bytes, sizeof bytes) >= 0 || errno == EINTR) continue;
      if (errno != EAGAIN) return;  // the line is gone (EIO, EPIPE)
      pollfd line{master_, POLLOUT, 0};
      if (::poll(&line, 1, 1) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL))) return;
    }
  }
  const int master_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

// The child: a port whose every batch of received bytes raises (a report each), a line that never
// falls silent, and the main thread serving the reports until it ends the process.
[[noreturn]] void EndWhileReporting(TSyncMethod sync, TEnding ending) {
  TPtyPair pty;
  auto* port = new TComPort(nullptr);  // never freed, as the program's own port is not
  port->SetSyncMethod(sync);
  port->SetPort(pty.SlavePath());
  port->OnRxChar = TRxCharEvent::Lambda([port, ending](TObject*, int32_t count) {
    AnsiString got;
    port->ReadStr(got, count);
    if (ending == TEnding::ExitFromAHandler && IsMainThread()) std::exit(0);
    throw EComPort(3, 5);
  });
  port->Open();
  // Writes on while the process ends (exit destroys no local), unless the line hangs up first.
  TLineFlood flood(pty.Master());
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
  while (std::chrono::steady_clock::now() < until) CheckSynchronize(1);
  if (ending == TEnding::HangUpThenExit) {
    flood.Stop();
    pty.CloseMaster();
  }
  // Right after a report was served: the thread is queueing its next one.
  while (!CheckSynchronize(100)) {
  }
  std::exit(0);
}

// The child's part: this program again, running the test below with the case in its environment.
TEST(SerialExitChild, EndWhileReporting) {
  const char* which = std::getenv("SERIAL_EXIT_CASE");
  if (!which) GTEST_SKIP() << "run by the test below";
  const int n = std::atoi(which);
  EndWhileReporting(TSyncMethod(n / 10), TEnding(n % 10));
}

// How the child ended: "exit 0", "exit n", "signal n" or "hung" (killed after 20 s).
std::string RunChild(TSyncMethod sync, TEnding ending) {
  const std::string which = std::to_string(int(sync) * 10 + int(ending));
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("SERIAL_EXIT_CASE", which.c_str(), 1);
    ::execl("/proc/self/exe", "test_serial_exit", "--gtest_filter=SerialExitChild.*",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return "no child";
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return "hung";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

TEST(SerialExit, TheProcessEndsCleanlyWhileTheEventThreadReports) {
  struct Case {
    const char* name;
    TSyncMethod sync;
    TEnding ending;
  } cases[] = {
      {"reports from the event thread", smNone, TEnding::Exit},
      {"deliveries to the main thread", smThreadSync, TEnding::Exit},
      {"the line hung up as the process ends", smNone, TEnding::HangUpThenExit},
      {"the end from a delivered handler", smThreadSync, TEnding::ExitFromAHandler},
  };
  // The fault showed in about half the runs; the sanitizer build's slower processes take fewer.
  const int runs = kAddressSanitizer ? 10 : 25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int run = 0; run < runs; ++run) ASSERT_EQ(RunChild(c.sync, c.ending), "exit 0") << "run " << run;
  }
}

}  // namespace
