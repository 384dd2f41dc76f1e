// When the receive gathering announces bytes and when its reader looks at the line, on a clock
// of the test's own (one character time is 1 ms).
#include <gtest/gtest.h>

#include "platform/os/comm/RxFifo.h"

namespace {

using namespace std::chrono_literals;
using Clock = TRxFifo::Clock;

class RxFifo : public ::testing::Test {
 protected:
  void SetUp() override { fifo.SetCharTime(1ms); }
  // count bytes read at ms, the last of them the event character when flag.
  bool Take(size_t count, double ms, bool flag = false) { return fifo.Take(count, flag, At(ms)); }
  static Clock::time_point At(double ms) {
    return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
  }
  // A run of count bytes whose last is the event character, read byte by byte from ms on.
  void FlaggedRun(size_t count, double ms) {
    for (size_t i = 0; i < count; ++i)
      if (Take(1, ms + double(i), i + 1 == count)) fifo.Announced(false);
  }

  TRxFifo fifo;
};

// Without an event character seen yet, the reader sleeps through the bytes and reads them after
// four character times, or sooner when the trigger level could be reached; a read that finds
// nothing after four quiet character times makes them due.
TEST_F(RxFifo, WithoutAnEventCharacterTheReaderLooksAsTheFifoWouldInterrupt) {
  EXPECT_TRUE(fifo.Watching());
  EXPECT_FALSE(Take(1, 1000));
  EXPECT_FALSE(fifo.Watching());
  EXPECT_EQ(fifo.Deadline(), At(1004));
  EXPECT_FALSE(fifo.LookDue(At(1003.9)));
  EXPECT_TRUE(fifo.LookDue(At(1004)));
  EXPECT_FALSE(Take(10, 1004));  // 11 gathered: the trigger level could come in 3
  EXPECT_EQ(fifo.Deadline(), At(1007));
  fifo.Looked(At(1007));  // nothing came: the line is quiet from 1004
  EXPECT_FALSE(fifo.Quiet(At(1007)));
  EXPECT_EQ(fifo.Deadline(), At(1008));
  EXPECT_TRUE(fifo.Quiet(At(1008)));
  fifo.Announced(true);
  EXPECT_TRUE(fifo.Watching());
  // The trigger level and the event character make the bytes due at once.
  EXPECT_TRUE(Take(14, 2000));
  fifo.Announced(false);
  EXPECT_TRUE(Take(3, 3000, true));
}

// Where the event character ended the last runs, the reader sleeps until half a character time
// before it is due in this run and is woken by each byte from there; past the longest such run
// it sleeps again.
TEST_F(RxFifo, TheReaderWatchesByteByByteWhereTheEventCharacterCameLately) {
  FlaggedRun(7, 100);
  FlaggedRun(9, 200);
  EXPECT_FALSE(Take(1, 300));
  EXPECT_FALSE(fifo.Watching());
  EXPECT_EQ(fifo.Deadline(), At(305.5));  // the 7th byte of this run comes at 306
  EXPECT_FALSE(fifo.Quiet(At(305)));      // no quiet line while asleep through the run
  EXPECT_FALSE(Take(5, 305.5));
  EXPECT_TRUE(fifo.Watching());
  EXPECT_EQ(fifo.Deadline(), At(309.5));
  EXPECT_FALSE(Take(1, 306));
  EXPECT_FALSE(Take(1, 307));
  EXPECT_TRUE(fifo.Watching());
  EXPECT_FALSE(Take(1, 308));  // the 9th: longer than any run lately
  EXPECT_FALSE(fifo.Watching());
  EXPECT_EQ(fifo.Deadline(), At(312));
  // Bytes read together count from when the first of them could have come.
  EXPECT_TRUE(Take(5, 312, true));
  fifo.Announced(false);
  EXPECT_FALSE(Take(3, 400));
  EXPECT_EQ(fifo.Deadline(), At(403.5));
}

// The trigger level bounds the sleep before a late event character; a gap of four quiet
// character times between runs starts a new one.
TEST_F(RxFifo, TheTriggerLevelAndAQuietGapBoundTheSleep) {
  FlaggedRun(30, 100);
  EXPECT_FALSE(Take(1, 200));
  EXPECT_EQ(fifo.Deadline(), At(213));
  EXPECT_TRUE(Take(13, 213));
  fifo.Announced(false);
  EXPECT_FALSE(Take(1, 214));
  EXPECT_EQ(fifo.Deadline(), At(227));
  EXPECT_TRUE(Take(13, 227));
  fifo.Announced(false);
  // The run stopped: after a gap the next byte starts a run of its own.
  EXPECT_FALSE(Take(1, 300));
  EXPECT_EQ(fifo.Deadline(), At(313));
}

}  // namespace
