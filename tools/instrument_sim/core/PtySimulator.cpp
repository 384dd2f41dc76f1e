/*
 * Serves a simulated instrument on the master side of a pseudo-terminal from one thread. Run reads
 * what the program writes, keeps each command line for TakeReceivedLines and passes the bytes to
 * the instrument. The instrument's replies queue in out_ and go out only as fast as TLinePacer
 * allows. Callers on other threads change pacing, faults and queued bytes under lock_, and Wake
 * the thread through an eventfd so that its ppoll returns. Control turns a text command language
 * into those calls. HangUp stops and joins the thread before it closes the master.
 */
#include "tools/instrument_sim/core/PtySimulator.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/os/comm/TtyDevice.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"

// ============================================================================ pacing ==========

TLinePacer::Clock::duration TLinePacer::ByteTime() const {
  // A byte is ten bit times, so 10e9 ns / baud; at 9600 baud that is 1 041 666 ns. Allowance and
  // Sent return before calling this when baud_ is 0.
  return std::chrono::nanoseconds(10'000'000'000LL / baud_);
}

// A wake-up later than this after the line fell idle starts a new run of bytes; within it the
// schedule is kept, so time lost to coarse waits is made up by sending the bytes that are due.
constexpr std::chrono::milliseconds kPacerSlack(10);

// In exact pacing the run's first byte is due one byte time after the run starts, and each whole
// byte time after that frees one more byte. At 9600 baud with the run starting at T and now at T +
// 3.5 ms, due is T + 1.04 ms, and 1 + 2.46 / 1.04 gives 3 bytes.
size_t TLinePacer::Allowance(Clock::time_point now, size_t waiting, Clock::time_point& next) {
  // With nothing waiting the run ends, so the next reply starts a new run instead of inheriting an
  // old start.
  if (exact_ && waiting == 0) frameStart_.reset();
  if (baud_ == 0 || waiting == 0) return waiting;
  if (exact_) {
    // The run starts when the bytes came to wait, never later than now, and never while the
    // previous byte still holds the line.
    if (!frameStart_) frameStart_ = std::max(std::min(queuedAt_.value_or(now), now), lineFree_);
    queuedAt_.reset();
    const Clock::time_point due = *frameStart_ + ByteTime();
    if (now < due) {
      next = due;
      return 0;
    }
    // Counts every byte whose end on the line has passed, but no more than are waiting.
    return std::min(waiting, size_t(1 + (now - due) / ByteTime()));
  }
  // In default pacing a byte goes at the start of its time, so nothing goes while the line is
  // still busy.
  if (now < lineFree_) {
    next = lineFree_;
    return 0;
  }
  // After more than 10 ms of idle only one byte goes, and Sent restarts the schedule from now.
  if (now - lineFree_ > kPacerSlack) return 1;
  // Within the slack, every byte whose start has come since lineFree_ goes at once. At 9600 baud
  // and 3 ms past lineFree_ that is 1 + 2 = 3 bytes.
  return std::min(waiting, size_t(1 + (now - lineFree_) / ByteTime()));
}

void TLinePacer::Sent(Clock::time_point now, size_t count) {
  if (baud_ == 0) return;
  if (exact_) {
    // Back to back while bytes wait (Allowance with none waiting ends the run).
    lineFree_ = frameStart_.value_or(now) + ByteTime() * int64_t(count);
    // The next byte's time begins where this batch ends, which keeps the run back to back.
    frameStart_ = lineFree_;
    return;
  }
  // At 9600 baud, 3 bytes sent 2 ms after lineFree_ move it to lineFree_ + 3.125 ms. Bytes sent 20
  // ms after it measure from now instead.
  const Clock::time_point start = now - lineFree_ > kPacerSlack ? now : lineFree_;
  lineFree_ = start + ByteTime() * int64_t(count);
}

// ========================================================================= simulator ==========

namespace {

// How long before a byte's time the simulator stops sleeping and spins: twice the smoothed lateness
// of its sleeps, at most half a byte time; nothing while sleeps end within 2 % of a byte time.
int64_t SpinMargin(int64_t oversleepNs, uint32_t baud) {
  // At 9600 baud byteNs is 1 041 666, so sleeps up to 20 833 ns late need no margin. A 30 us
  // lateness gives a 60 us margin, which is capped at 520 833.
  const int64_t byteNs = 10'000'000'000LL / baud;
  if (oversleepNs * 50 <= byteNs) return 0;
  return std::min(2 * oversleepNs, byteNs / 2);
}

void SpinFor(int64_t ns) {
  const auto until = TLinePacer::Clock::now() + std::chrono::nanoseconds(ns);
  while (TLinePacer::Clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

}  // namespace

// pty_ exists before this body runs. The eventfd is made before the thread starts, because Run
// polls it. A failure throws while there is still no thread to join.
TPtySimulator::TPtySimulator(TInstrumentConfig config, uint32_t baud, bool followLine)
    : instrument_(std::move(config)), followLine_(followLine) {
  pacer_.SetBaud(baud);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) throw EOSError("instrument simulator: no event descriptor");
  thread_ = std::thread([this] { Run(); });
}

// HangUp joins the thread before wake_ is closed, because the thread polls wake_.
TPtySimulator::~TPtySimulator() {
  HangUp();
  close(wake_);
}

// Adding to the eventfd counter makes it readable. A failed write can only mean that the counter
// is already full, and so already readable.
void TPtySimulator::Wake() {
  uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

void TPtySimulator::SetBaud(uint32_t baud, bool followLine) {
  std::lock_guard<std::mutex> g(lock_);
  pacer_.SetBaud(baud);
  followLine_ = followLine;
}

void TPtySimulator::SetExactPacing(bool exact) {
  std::lock_guard<std::mutex> g(lock_);
  pacer_.SetExact(exact);
}

void TPtySimulator::SetSpinToDeadlines(bool spin) {
  std::lock_guard<std::mutex> g(lock_);
  spin_ = spin;
}

// Reads the thread's own processor clock. After HangUp has joined the thread, or when that clock
// cannot be read, it reports 0.
double TPtySimulator::CpuSeconds() {
  clockid_t clock;
  timespec t{};
  if (!thread_.joinable() || pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 ||
      clock_gettime(clock, &t) != 0)
    return 0;
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Queues the bytes behind any reply already waiting, paced the same way. Wake makes the thread
// notice them if it is blocked.
void TPtySimulator::SendRaw(std::string_view bytes) {
  std::lock_guard<std::mutex> g(lock_);
  out_.append(bytes);
  Wake();
}

// Moves the lines out and empties the deque, so each line is returned once.
std::vector<std::string> TPtySimulator::TakeReceivedLines() {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<std::string> lines(std::make_move_iterator(received_.begin()),
                                 std::make_move_iterator(received_.end()));
  received_.clear();
  return lines;
}

// stop_ is set before Wake so that the woken thread sees it at the top of its loop. The master is
// closed only after join, so the thread never touches a closed descriptor.
void TPtySimulator::HangUp() {
  if (thread_.joinable()) {
    stop_ = true;
    Wake();
    thread_.join();
  }
  pty_.CloseMaster();
  hungUp_ = true;
}

void TPtySimulator::Run() {
  // Waits end when asked, not up to the system's default slack (50 us) later: a late last byte
  // of a reply is time the line did not have.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  const int master = pty_.Master();
  std::vector<char> buffer(4096);
  // Spinning: until when the next command is looked for without sleeping.
  TLinePacer::Clock::time_point listenUntil{};
  while (!stop_) {
    // The descriptors are rebuilt each turn, so POLLOUT is asked for only on the turn after a
    // write found no room.
    pollfd fds[2] = {{master, POLLIN, 0}, {wake_, POLLIN, 0}};
    int64_t wait = 0;
    bool waitForBytes = false;
    bool listening = false;
    int64_t spinNs = 0;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (spin_ && pacer_.Baud() > 0) spinNs = SpinMargin(oversleepNs_, pacer_.Baud());
      if (out_.empty()) {
        // For one byte time after a reply, spin mode keeps wait at 0 so ppoll returns at once,
        // polling for the next command without sleeping.
        listening = spin_ && TLinePacer::Clock::now() < listenUntil;
      } else {
        // Picks up a rate the program set on its side before pacing this output.
        if (followLine_) pacer_.SetBaud(TerminalSpeed(master));
        auto now = TLinePacer::Clock::now();
        TLinePacer::Clock::time_point next = now;
        size_t n = pacer_.Allowance(now, out_.size(), next);
        if (n > 0) {
          ssize_t written = write(master, out_.data(), n);
          if (written > 0) {
            out_.erase(0, size_t(written));
            // Books only the bytes actually written, so a partial write keeps the rest on
            // schedule.
            pacer_.Sent(now, size_t(written));
            // A reply's end: the program's next command usually follows within a byte time, and
            // taken without a wake-up its reply starts as soon as a receiver's would.
            if (out_.empty() && spin_ && pacer_.Baud() > 0)
              listenUntil = now + std::chrono::nanoseconds(10'000'000'000LL / pacer_.Baud());
            next = now;
            // Asks again after booking so that next names the following byte's time; with out_
            // empty this also ends an exact run.
            pacer_.Allowance(now, out_.size(), next);
          } else if (written < 0 && errno == EAGAIN) {
            fds[0].events |= POLLOUT;  // the program is not reading: wait for room
          }
        }
        // While waiting for room, no timeout is set: ppoll waits until the master is writable.
        if (!out_.empty() && !(fds[0].events & POLLOUT)) {
          wait =
              std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count());
          waitForBytes = true;
        }
      }
    }
    // A deadline within the spin margin is spun out and the loop restarts without polling. A later
    // deadline sleeps to the margin and is spun out on a later turn.
    if (waitForBytes && spinNs > 0) {
      if (wait <= spinNs) {
        SpinFor(wait);
        continue;
      }
      wait -= spinNs;
    }
    // Waits to the nanosecond: whole milliseconds would stretch every byte time at low rates.
    timespec timeout{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
    const auto asleep = TLinePacer::Clock::now();
    int ready = ppoll(fds, 2, waitForBytes || listening ? &timeout : nullptr, nullptr);
    // EINTR just starts a new turn; any other poll error ends the thread.
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && waitForBytes) {
      const int64_t late =
          std::chrono::duration_cast<std::chrono::nanoseconds>(TLinePacer::Clock::now() - asleep).count() -
          wait;
      // Lateness is smoothed with weight 1/8: from 0, one sleep 80 us late gives 10 us.
      oversleepNs_ += (std::max<int64_t>(late, 0) - oversleepNs_) / 8;
    }
    // Draining the counter keeps the eventfd from waking every later poll.
    if (fds[1].revents & POLLIN) {
      uint64_t value;
      (void)!read(wake_, &value, sizeof value);
    }
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(master, buffer.data(), buffer.size());
      // The reply waits from now on: its time on the line does not wait for it to be worked out.
      const auto arrived = TLinePacer::Clock::now();
      if (n > 0) {
        std::lock_guard<std::mutex> g(lock_);
        // Only a reply that finds the queue empty starts a new run dated at the command's arrival.
        const bool idle = out_.empty();
        for (ssize_t i = 0; i < n; ++i) {
          if (buffer[size_t(i)] != '\n') {
            // Bytes past 4096 in one line are dropped; the line still ends at its '\n'.
            if (lineIn_.size() < 4096) lineIn_ += buffer[size_t(i)];
            continue;
          }
          // Beyond kReceivedKept lines the oldest are dropped.
          if (received_.size() >= kReceivedKept) received_.pop_front();
          received_.push_back(std::exchange(lineIn_, std::string()));
        }
        // The instrument gets the whole chunk as read, whatever the line split above made of it.
        out_ += instrument_.Receive(std::string_view(buffer.data(), size_t(n)));
        if (idle && !out_.empty()) pacer_.Queued(arrived);
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      // Nobody holds the device (the pair keeps it open, so only while it closes): wait a little
      // rather than spin.
      poll(nullptr, 0, 10);
    }
  }
}

// ========================================================================== control ==========

namespace {

// Splits on whitespace and lowercases, so verbs and arguments are case-insensitive.
std::vector<std::string> Words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(LowerCase(w));
  return words;
}

// The whole word must be a non-negative decimal integer: "12x", "-1" and a missing word fail.
bool ParseCount(const std::vector<std::string>& w, size_t index, long long& value) {
  if (w.size() <= index) return false;
  auto [end, ec] = std::from_chars(w[index].data(), w[index].data() + w[index].size(), value);
  return ec == std::errc() && end == w[index].data() + w[index].size() && value >= 0;
}

bool ParseDouble(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

constexpr const char* kHelp =
    "error too|small|invalid|command [N] | silence [N|on|off] | crlf on|off | garbage N | noise N |\n"
    "load OHMS | baud N|line | status | hangup | quit";

}  // namespace

// Returns false only for "quit". Any command that passes its checks answers "ok", and a blank line
// answers nothing.
bool TPtySimulator::Control(std::string_view line, std::string& response) {
  std::vector<std::string> w = Words(line);
  response = "ok";
  if (w.empty()) {
    response.clear();
    return true;
  }
  const std::string& verb = w[0];
  long long n = 1;
  auto onOff = [&](bool& value) {
    if (w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
      value = w[1] == "on";
      return true;
    }
    return false;
  };
  if (verb == "quit") return false;
  if (verb == "help") {
    response = kHelp;
  } else if (verb == "error" && w.size() >= 2 && (w.size() == 2 || ParseCount(w, 2, n))) {
    static const std::pair<const char*, TInstrumentError> kinds[] = {
        {"too", TInstrumentError::TooLarge},
        {"small", TInstrumentError::TooSmall},
        {"invalid", TInstrumentError::InvalidParameter},
        {"command", TInstrumentError::UndefinedCommand}};
    auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return w[1] == k.first; });
    if (it == std::end(kinds)) {
      response = "error: unknown error kind " + w[1];
    } else {
      With([&](TInstrument& i) { i.InjectErrors(it->second, int(n)); });
    }
  } else if (verb == "silence") {
    // "on" gives -1 (until off), "off" gives 0, no argument leaves 1, and a bad count gives -2,
    // which only the check below uses.
    if (w.size() == 2 && (w[1] == "on" || w[1] == "off"))
      n = w[1] == "on" ? -1 : 0;
    else if (w.size() > 1 && !ParseCount(w, 1, n))
      n = -2;
    if (n < -1)
      response = "error: silence [N|on|off]";
    else
      With([&](TInstrument& i) { i.SetSilence(int(n)); });
  } else if (verb == "crlf") {
    bool on;
    if (onOff(on))
      With([&](TInstrument& i) { i.SetCrLf(on); });
    else
      response = "error: crlf on|off";
  } else if ((verb == "garbage" || verb == "noise") && ParseCount(w, 1, n) && n <= 65536) {
    // Garbage waits inside the instrument for the next reply. Noise is made under the lock, which
    // With releases before SendRaw takes it again to queue the bytes now.
    if (verb == "garbage")
      With([&](TInstrument& i) { i.InjectGarbage(size_t(n)); });
    else
      SendRaw(With([&](TInstrument& i) { return i.Garbage(size_t(n)); }));
  } else if (verb == "load" && w.size() == 2) {
    double ohms;
    if (ParseDouble(w[1], ohms) && ohms > 0)
      With([&](TInstrument& i) { i.SetLoad(ohms); });
    else
      response = "error: load needs a resistance above 0";
  } else if (verb == "baud" && w.size() == 2) {
    // "line" sets the pacer to 0 until Run reads the program's rate with output pending; a count
    // of 0 means no pacing.
    if (w[1] == "line")
      SetBaud(0, true);
    else if (ParseCount(w, 1, n) && n <= 100'000'000)
      SetBaud(uint32_t(n), false);
    else
      response = "error: baud N|line";
  } else if (verb == "status") {
    response = With([&](TInstrument& i) {
      return "model " + i.Config().Model.Name + ", output " + (i.Output() ? "on" : "off") + ", sense " +
             (i.Sense() ? "on" : "off") + ", volt " + FormatReading(i.SetVoltage()) + ", curr " +
             FormatReading(i.SetCurrent()) + ", load " + FormatReading(i.Config().LoadOhms);
    });
  } else if (verb == "hangup") {
    HangUp();
  } else {
    // Also reached by known verbs whose argument check failed above, such as "garbage" with no
    // count.
    response = "error: unknown control \"" + std::string(line) + "\" (help lists them)";
  }
  return true;
}
