// The serial layer's receive scheduler: received bytes arrive in any pattern, and its reader,
// woken by each arrival and at the gathering's deadline as the event thread is, must announce
// them by the receive FIFO's rule: at 14 bytes, after four quiet character times, or at once with
// the event character, neither sooner nor later.  The rule is worked out here byte by byte, on a
// clock of the harness's own, and every announcement compared with it.
//
// Input: a first byte choosing the character time, then two bytes per arrival: the time since
// the one before in eighths of a character time (0: read with it), and the bytes read: bits 0-3
// one less than their count, bit 4 one of them the line feed (the event character), bits 5-7 its
// place (counted round the bytes).
#include <chrono>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/os/comm/RxFifo.h"

namespace {

using Clock = TRxFifo::Clock;

struct TArrival {
  Clock::time_point at;
  std::string bytes;
};

// How many bytes were announced, and when.
struct TAnnouncement {
  Clock::time_point at;
  size_t count;
  bool operator==(const TAnnouncement&) const = default;
};

std::vector<TArrival> Arrivals(const uint8_t* data, size_t size, Clock::duration charTime) {
  std::vector<TArrival> arrivals;
  Clock::time_point at{};
  for (size_t i = 0; i + 1 < size; i += 2) {
    at += charTime * data[i] / 8;
    const uint8_t shape = data[i + 1];
    std::string bytes(size_t(shape & 15) + 1, 'x');
    if (shape & 16) bytes[size_t(shape >> 5) % bytes.size()] = '\n';
    arrivals.push_back({at, bytes});
  }
  return arrivals;
}

// The rule, one byte at a time.  Bytes read together came at the same moment: they are announced
// together, at once if any of them was the event character or the trigger level's byte.
std::vector<TAnnouncement> ByTheRule(const std::vector<TArrival>& arrivals, Clock::duration charTime) {
  std::vector<TAnnouncement> out;
  size_t gathered = 0;
  Clock::time_point last{};
  for (const TArrival& a : arrivals) {
    if (gathered > 0 && a.at > last + 4 * charTime) {
      out.push_back({last + 4 * charTime, gathered});
      gathered = 0;
    }
    bool due = false;
    for (char c : a.bytes) due = ++gathered >= TRxFifo::kTrigger || c == '\n' || due;
    last = a.at;
    if (due) {
      out.push_back({a.at, gathered});
      gathered = 0;
    }
  }
  if (gathered > 0) out.push_back({last + 4 * charTime, gathered});
  return out;
}

// The reader as the event thread runs it: asleep until the next arrival or the gathering's
// deadline, whichever comes first; it takes what arrived, then looks whether the line is quiet.
std::vector<TAnnouncement> ByTheScheduler(const std::vector<TArrival>& arrivals, Clock::duration charTime) {
  std::vector<TAnnouncement> out;
  TRxFifo fifo;
  fifo.SetCharTime(charTime);
  auto announce = [&](Clock::time_point at) {
    out.push_back({at, fifo.Gathered()});
    fifo.Announced();
  };
  auto wakeAt = [&](Clock::time_point now) {
    if (fifo.Quiet(now)) announce(now);
  };
  for (const TArrival& a : arrivals) {
    if (fifo.Gathered() > 0 && fifo.Deadline() < a.at) wakeAt(fifo.Deadline());
    if (fifo.Take(a.bytes, '\n', a.at)) announce(a.at);
    wakeAt(a.at);
  }
  if (fifo.Gathered() > 0) wakeAt(fifo.Deadline());
  if (fifo.Gathered() > 0) fuzz::Fail("bytes never announced");
  return out;
}

std::string Describe(const std::vector<TAnnouncement>& list) {
  std::string text;
  for (const TAnnouncement& a : list)
    text += std::to_string(a.count) + "@" + std::to_string((a.at - Clock::time_point{}).count()) + "ns ";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  // From about 38400 baud down to 300.
  const Clock::duration charTime = std::chrono::microseconds(260) * (1 + data[0] % 128);
  const std::vector<TArrival> arrivals = Arrivals(data + 1, size - 1, charTime);
  const std::vector<TAnnouncement> expected = ByTheRule(arrivals, charTime);
  const std::vector<TAnnouncement> announced = ByTheScheduler(arrivals, charTime);
  if (announced != expected)
    fuzz::Fail("announced " + Describe(announced) + "where the receive FIFO announces " + Describe(expected));
  return 0;
}
