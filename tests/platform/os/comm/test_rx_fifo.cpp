// When the receive gathering announces bytes, on a clock of the test's own (one character time is
// 1 ms), with its reader woken by each arrival and at the gathering's deadline as the serial
// layer's event thread is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/comm/RxFifo.h"

namespace {

using namespace std::chrono_literals;
using Clock = TRxFifo::Clock;

Clock::time_point At(double ms) {
  return Clock::time_point{} +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

// Bytes read together at a time.
struct Arrival {
  double ms;
  std::string bytes;
};
// How many bytes were announced, and when.
struct Announcement {
  double ms;
  size_t count;
  bool operator==(const Announcement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Announcement& a) { return out << a.count << "@" << a.ms; }

// A run of count bytes a character time apart from ms on, the last of them "\n" when flagged.
std::vector<Arrival> Bytes(double ms, size_t count, bool flagged = false) {
  std::vector<Arrival> run;
  for (size_t i = 0; i < count; ++i) run.push_back({ms + double(i), flagged && i + 1 == count ? "\n" : "x"});
  return run;
}

std::vector<Arrival> operator+(std::vector<Arrival> a, const std::vector<Arrival>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Announcement> Announcements(const std::vector<Arrival>& arrivals) {
  TRxFifo fifo;
  fifo.SetCharTime(1ms);
  std::vector<Announcement> seen;
  auto announce = [&](Clock::time_point at) {
    seen.push_back(
        {std::chrono::duration<double, std::milli>(at - Clock::time_point{}).count(), fifo.Gathered()});
    fifo.Announced();
  };
  for (const Arrival& a : arrivals) {
    if (fifo.Gathered() > 0 && fifo.Deadline() <= At(a.ms)) {
      EXPECT_TRUE(fifo.Quiet(fifo.Deadline()));
      announce(fifo.Deadline());
    }
    if (fifo.Take(a.bytes, '\n', At(a.ms))) announce(At(a.ms));
  }
  if (fifo.Gathered() > 0) announce(fifo.Deadline());
  return seen;
}

TEST(RxFifo, AnnouncesAtTheTriggerLevelAfterFourQuietCharacterTimesOrAtTheEventCharacter) {
  const struct {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<Announcement> expected;
  } cases[] = {
      {"a lone byte", {{10, "a"}}, {{14, 1}}},
      {"a run counts its quiet from its last byte", Bytes(0, 5), {{8, 5}}},
      {"bytes read together", {{0, "abc"}, {2.5, "de"}}, {{6.5, 5}}},
      {"the trigger level", Bytes(0, 20), {{13, 14}, {23, 6}}},
      {"the event character at once", Bytes(0, 3) + Bytes(3, 3, true), {{5, 6}}},
      {"bytes read with the event character among them", {{0, "ab\ncd"}}, {{0, 5}}},
      // Runs four to eight character times apart were announced together.
      {"runs a gap of four and a half apart", Bytes(0, 5) + Bytes(8.5, 3), {{8, 5}, {14.5, 3}}},
      {"runs a gap of seven apart", Bytes(0, 5) + Bytes(11, 3), {{8, 5}, {17, 3}}},
      {"a gap shorter than four keeps the run", Bytes(0, 5) + Bytes(7.5, 3), {{13.5, 8}}},
      // After replies that ended with the event character, bytes without one waited about as long
      // as those replies.
      {"a shorter run after long replies",
       Bytes(0, 40, true) + Bytes(100, 40, true) + Bytes(200, 5),
       {{13, 14}, {27, 14}, {39, 12}, {113, 14}, {127, 14}, {139, 12}, {208, 5}}},
      {"an early event character after long replies",
       Bytes(0, 40, true) + Bytes(100, 40, true) + Bytes(200, 3, true),
       {{13, 14}, {27, 14}, {39, 12}, {113, 14}, {127, 14}, {139, 12}, {202, 3}}},
      {"a longer run after short replies",
       Bytes(0, 3, true) + Bytes(10, 3, true) + Bytes(20, 12),
       {{2, 3}, {12, 3}, {35, 12}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Announcements(c.arrivals), c.expected);
  }
}

}  // namespace
