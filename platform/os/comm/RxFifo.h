// Received bytes gathered as a UART's receive FIFO gathers them before it interrupts its driver,
// and when a reader that is not to be woken by every byte looks at the line.
//
// The gathered bytes are due once kTrigger of them have come, once the line has been quiet for
// four character times, or at once with the event character.  While a run of bytes comes in
// (a reply's bytes follow each other a character time apart) the reader sleeps through them and
// reads what came when the FIFO would have something to say: after four character times, or
// when the trigger level could have been reached.  Where the event character ended the last
// runs, it sleeps instead until shortly before the character is due in this run and from there
// is woken by each byte, so that the character is still seen as it comes.
//
// Thread contract: none of its own; its owner serialises the calls.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

class TRxFifo {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t kTrigger = 14;

  // One character's time on the line (start, data, parity and stop bits).
  void SetCharTime(Clock::duration time) { charTime_ = time; }
  Clock::duration QuietTime() const { return 4 * charTime_; }

  // count bytes read at now, the last of them the event character when flag.  True when the
  // gathered bytes are due at once.
  bool Take(size_t count, bool flag, Clock::time_point now);
  // The same for the bytes read at now, split at each event character.
  bool Take(std::string_view bytes, char eventChar, Clock::time_point now);
  // The line was read at now, whether or not bytes came: when to look next.
  void Looked(Clock::time_point now);
  // The gathered bytes were announced; a quiet line (or bytes thrown away) also ends the run.
  void Announced(bool runEnded);

  size_t Gathered() const { return gathered_; }
  // Whether each arriving byte is to wake the reader.
  bool Watching() const { return gathered_ == 0 || watching_; }
  // When the reader runs again if no byte wakes it (nothing gathered: no such time).
  Clock::time_point Deadline() const { return look_; }
  // Whether the reader, asleep through the bytes, is to read the line now.
  bool LookDue(Clock::time_point now) const { return gathered_ > 0 && !watching_ && now >= look_; }
  // Whether the gathered bytes are due because the line fell quiet (once it was read at now).
  bool Quiet(Clock::time_point now) const {
    return gathered_ > 0 && now - last_ >= QuietTime() && (watching_ || now >= look_);
  }

 private:
  static constexpr size_t kRunsKept = 4;

  Clock::duration charTime_{};
  size_t gathered_ = 0;
  Clock::time_point last_;  // when bytes were last read
  Clock::time_point look_;
  bool watching_ = true;
  // The run of bytes coming in: how many so far, and when the first of them came (estimated).
  size_t run_ = 0;
  Clock::time_point runStart_;
  // The lengths of the last runs that ended with the event character (0: none yet).
  std::array<size_t, kRunsKept> flagRuns_{};
  size_t nextRun_ = 0;
};
