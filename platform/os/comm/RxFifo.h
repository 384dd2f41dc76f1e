// Received bytes gathered as a UART's receive FIFO gathers them before it interrupts its driver.
//
// The gathered bytes are due once kTrigger of them have come, once the line has been quiet for
// four character times, or at once with the event character.  The reader is woken by every byte
// that arrives: a byte read late (asleep through it) could have been the event character, the
// trigger level or the last byte of a run, and the bytes would then be announced late, or a run
// merged with the next one; no sleep schedule keeps the rule for every arrival pattern.
//
// Thread contract: none of its own; its owner serialises the calls.
#pragma once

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

  // count bytes that arrived at now, the last of them the event character when flag.  True when
  // the gathered bytes are due at once.
  bool Take(size_t count, bool flag, Clock::time_point now);
  // The same for the bytes that arrived at now, split at each event character.
  bool Take(std::string_view bytes, char eventChar, Clock::time_point now);
  // The gathered bytes were announced (or thrown away).
  void Announced() { gathered_ = 0; }

  size_t Gathered() const { return gathered_; }
  // When the gathered bytes fall due if no byte comes before (nothing gathered: no such time).
  Clock::time_point Deadline() const { return last_ + QuietTime(); }
  // Whether the gathered bytes are due because the line has been quiet since the last of them.
  bool Quiet(Clock::time_point now) const { return gathered_ > 0 && now >= Deadline(); }

 private:
  Clock::duration charTime_{};
  size_t gathered_ = 0;
  Clock::time_point last_;  // when the last byte arrived
};
