// The simulated instrument on a pseudo-terminal: a thread answers what the program writes to the
// device path, paced at the line's rate, and a control language lets scripts and tests inject
// faults.
//
// Thread contract: every member may be called from any thread while the simulator runs.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <deque>
#include <vector>

#include "platform/os/comm/PtyPair.h"
#include "tools/instrument_sim/core/Instrument.h"

// When bytes may go out on a line of a given rate: ten bit times a byte (start, eight data bits,
// stop), each byte when its time on the line has come, against a schedule that coarse or late
// wake-ups do not stretch.
//
// By default a byte goes at the start of its time on the line, and a run of bytes that starts
// shortly (10 ms) after the line fell idle keeps the old schedule, to make up for coarse
// wake-ups.  Exact pacing gives no such credit: a run starts when its bytes wait and the line is
// free, and each byte goes at the end of its time on the line, as a receiver would have it.
class TLinePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // 0: no pacing.
  void SetBaud(uint32_t baud) { baud_ = baud; }
  uint32_t Baud() const { return baud_; }
  void SetExact(bool exact) {
    exact_ = exact;
    frameStart_.reset();
    queuedAt_.reset();
  }
  // How many of waiting bytes may go at now; when fewer than all, next tells when to ask again.
  size_t Allowance(Clock::time_point now, size_t waiting, Clock::time_point& next);
  // Books count bytes sent at now.
  void Sent(Clock::time_point now, size_t count);
  // Exact pacing: bytes came to wait at when (a reply, when its command was read), earlier than
  // the next Allowance that sees them: their run starts then, not when that call comes.
  void Queued(Clock::time_point when) {
    if (exact_ && !frameStart_) queuedAt_ = when;
  }

 private:
  Clock::duration ByteTime() const;
  uint32_t baud_ = 0;
  Clock::time_point lineFree_{};
  bool exact_ = false;
  // Exact pacing: when the time on the line of the next waiting byte began (none between runs).
  std::optional<Clock::time_point> frameStart_;
  std::optional<Clock::time_point> queuedAt_;
};

class TPtySimulator {
 public:
  // baud 0 answers at once; followLine paces at the rate the program set on its side.
  explicit TPtySimulator(TInstrumentConfig config = {}, uint32_t baud = 0, bool followLine = false);
  ~TPtySimulator();
  TPtySimulator(const TPtySimulator&) = delete;
  TPtySimulator& operator=(const TPtySimulator&) = delete;

  // The device the program opens.
  const AnsiString& DevicePath() const { return pty_.SlavePath(); }

  // Runs f(TInstrument&) under the simulator's lock (state and faults).
  template <class F>
  auto With(F f) {
    std::lock_guard<std::mutex> g(lock_);
    return f(instrument_);
  }
  void SetBaud(uint32_t baud, bool followLine);
  // See TLinePacer (benchmarks: no credit for the program's turnaround).
  void SetExactPacing(bool exact);
  // Whether a byte's time is waited for by sleeping until shortly before it and spinning the rest,
  // when this machine's timed sleeps end later than a small share of a byte time, and whether the
  // simulator looks for the next command without sleeping for one byte time after each reply
  // (benchmarks: a simulator slower than the line would count against the program).  It then
  // takes a processor while it waits.
  void SetSpinToDeadlines(bool spin);
  // The processor time the simulator's thread has used (0 once it has hung up).
  double CpuSeconds();
  // Sends bytes on the line now, ahead of nothing (unsolicited noise).
  void SendRaw(std::string_view bytes);
  // Closes the line: the program sees a hang-up; the simulator answers no more.
  void HangUp();
  bool HungUp() const { return hungUp_; }
  // The command lines received since the last call, without their line ends (the wire as the
  // instrument saw it).  The last kReceivedKept are kept: a program polling flat out sends
  // thousands a second, and a test that takes them once per step of fake time must not lose any.
  std::vector<std::string> TakeReceivedLines();

  // One line of the control language; the answer goes to response.  False for "quit".
  //   error too|small|invalid|command [N]   the next N replies (1) are that error
  //   silence [N|on|off]                    no reply to the next N commands (1), or until off
  //   crlf on|off                           replies end with CR LF
  //   garbage N                             N noise bytes before the next reply
  //   noise N                               N noise bytes on the line now
  //   load OHMS | baud N|line | status | hangup | quit | help
  bool Control(std::string_view line, std::string& response);

 private:
  void Run();
  void Wake();

  TPtyPair pty_;
  std::mutex lock_;
  TInstrument instrument_;
  std::string out_;
  std::string lineIn_;
  static constexpr size_t kReceivedKept = 1000000;
  std::deque<std::string> received_;
  TLinePacer pacer_;
  bool followLine_ = false;
  bool spin_ = false;
  // How late timed sleeps end, smoothed (the simulator's thread only).
  int64_t oversleepNs_ = 0;
  int wake_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hungUp_{false};
  std::thread thread_;
};
