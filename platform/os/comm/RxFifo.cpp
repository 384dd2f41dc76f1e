/*
 * Counts arrivals for the receive-FIFO rule; clearing the count is left to Announced.
 */
#include "platform/os/comm/RxFifo.h"

bool TRxFifo::Take(size_t count, bool flag, Clock::time_point now) {
  if (count == 0) return false;
  gathered_ += count;
  last_ = now;
  return flag || gathered_ >= kTrigger;
}

bool TRxFifo::Take(std::string_view bytes, char eventChar, Clock::time_point now) {
  bool due = false;
  for (size_t end; (end = bytes.find(eventChar)) != std::string_view::npos; bytes.remove_prefix(end + 1))
    due = Take(end + 1, true, now) || due;
  if (!bytes.empty()) due = Take(bytes.size(), false, now) || due;
  return due;
}
