#include "platform/os/comm/RxFifo.h"

#include <algorithm>
#include <cstdint>

bool TRxFifo::Take(size_t count, bool flag, Clock::time_point now) {
  if (count == 0) {
    Looked(now);
    return false;
  }
  // Nothing gathered means the reader watched the line: a gap this long ended the run.
  if (gathered_ == 0 && now - last_ >= QuietTime()) run_ = 0;
  // Bytes read together came no faster than the line carries them.
  if (run_ == 0) runStart_ = now - charTime_ * int64_t(count - 1);
  run_ += count;
  gathered_ += count;
  last_ = now;
  if (flag) {
    flagRuns_[nextRun_++ % kRunsKept] = run_;
    run_ = 0;
  }
  Looked(now);
  return flag || gathered_ >= kTrigger;
}

bool TRxFifo::Take(std::string_view bytes, char eventChar, Clock::time_point now) {
  bool due = false;
  for (size_t end; (end = bytes.find(eventChar)) != std::string_view::npos; bytes.remove_prefix(end + 1))
    due = Take(end + 1, true, now) || due;
  if (!bytes.empty()) due = Take(bytes.size(), false, now) || due;
  return due;
}

void TRxFifo::Looked(Clock::time_point now) {
  if (gathered_ == 0) return;
  const Clock::time_point quiet = last_ + QuietTime();
  // A time for the trigger level that passed without it is none.
  const Clock::time_point trigger = gathered_ < kTrigger ? last_ + charTime_ * int64_t(kTrigger - gathered_) : now;
  size_t shortest = 0, longest = 0;
  for (size_t run : flagRuns_)
    if (run > 0) {
      shortest = shortest == 0 ? run : std::min(shortest, run);
      longest = std::max(longest, run);
    }
  if (shortest > 0 && run_ < longest) {
    // Half a character time ahead of the earliest place the event character took lately; from
    // there each byte may be it.
    const Clock::time_point flagDue = runStart_ + charTime_ * int64_t(shortest - 1) - charTime_ / 2;
    watching_ = now >= flagDue;
    look_ = watching_ ? quiet : trigger > now ? std::min(flagDue, trigger) : flagDue;
    return;
  }
  watching_ = false;
  look_ = trigger > now ? std::min(quiet, trigger) : quiet;
}

void TRxFifo::Announced(bool runEnded) {
  gathered_ = 0;
  watching_ = true;
  if (runEnded) run_ = 0;
}
