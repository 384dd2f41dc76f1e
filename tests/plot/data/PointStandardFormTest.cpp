// The Standard list's two forms: points of a strip chart (X whole nanoseconds, Y short decimals,
// the same flags) in the 11-byte form, anything else turning the list to the 24-byte form.  The
// values must come back bit for bit in either form and across the turn, which is checked against
// the Full list (which keeps every value and flag of a point as given) over random sequences of
// the calls a channel makes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "plot/iPlotDataFullList.h"
#include "plot/iPlotDataNullList.h"

namespace {

uint64_t StandardBits(double Value) { return std::bit_cast<uint64_t>(Value); }

TEST(PointListStandardForm, ValuesComeBackExactlyAndOnlyFittingOnesStayCompact) {
  struct Case {
    double X, Y;
    bool Compact;
  };
  const Case cases[] = {
      {1.5, 12.345, true},
      {7e-9, 0.001, true},
      {-3.25, -7.5e-5, true},
      {double(123456789012345) / 1e9, 29.999, true},  // seconds of a nanosecond counter
      {0, 123456789, true},
      {1.0 / 3, 1, false},       // X finer than a nanosecond
      {1, 1.0 / 3, false},       // Y no short decimal
      {1, 1.2345678901, false},  // ten decimals
      {1, 2e8, false},           // beyond the digits
      {1, -0.0, false},          // the sign of a zero
      {1, NAN, false},
      {1, INFINITY, false},
      {4e7, 1, false},  // beyond 2^55 nanoseconds
      {-INFINITY, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
    TiPlotDataNullList list;
    list.AddPoint(0.25, 2.5);
    list.AddPoint(c.X, c.Y);
    list.AddPoint(0.5, 3.75);
    EXPECT_EQ(list.IsCompact(), c.Compact);
    const double xs[] = {0.25, c.X, 0.5}, ys[] = {2.5, c.Y, 3.75};
    for (int32_t i = 0; i < 3; ++i) {
      double x, y;
      bool null, empty;
      list.GetPoint(i, x, null, empty, y);
      EXPECT_EQ(StandardBits(x), StandardBits(xs[i])) << i;
      EXPECT_EQ(StandardBits(list.GetX(i)), StandardBits(xs[i])) << i;
      if (std::isnan(ys[i]))
        EXPECT_TRUE(std::isnan(y) && std::isnan(list.GetY(i))) << i;
      else
        EXPECT_EQ(StandardBits(list.GetY(i)), StandardBits(ys[i])) << i;
      EXPECT_FALSE(null || empty);
    }
    EXPECT_EQ(list.GetElementSize(), 24);
    EXPECT_EQ(list.MemoryUsed(), 24 * list.GetCapacity());
  }
}

TEST(PointListStandardForm, EmptiedListTakesTheCompactFormAgain) {
  for (int32_t ring : {0, 6}) {
    SCOPED_TRACE(ring);
    TiPlotDataNullList list;
    if (ring) list.SetRingBufferSize(ring);
    for (int32_t i = 0; i < 9; ++i) list.AddPoint(i, i * 0.5);
    list.SetNull(2, true);
    EXPECT_FALSE(list.IsCompact());
    list.ClearPoints();
    EXPECT_TRUE(list.IsCompact());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetRingBufferSize(), ring);
    EXPECT_EQ(list.GetCapacity(), ring);
    for (int32_t i = 0; i < 9; ++i) list.AddPoint(i, i * 0.5);
    EXPECT_TRUE(list.IsCompact());
    EXPECT_EQ(list.GetY(list.GetCount() - 1), 4);
    EXPECT_FALSE(list.GetNull(2));
  }
}

// The same calls on a Standard and a Full list: every answer must agree, whatever form the
// Standard list is in when a call comes.
class StandardAgainstFull {
 public:
  explicit StandardAgainstFull(uint64_t Seed) : seed_(Seed) {}

  void Run(int32_t Ring, int32_t Steps) {
    if (Ring) {
      standard_.SetRingBufferSize(Ring);
      full_.SetRingBufferSize(Ring);
    }
    for (int32_t step = 0; step < Steps; ++step) {
      const uint64_t op = Next() % 100;
      const int32_t n = full_.GetCount();
      if (op < 70 || n == 0) {
        // Mostly points that fit, now and then one that does not or other markers.
        const double x = double(int64_t(Next() % 2000000) - 1000) / 1000;
        double y = double(int64_t(Next() % 100000) - 50000) / 1000;
        if (Next() % 40 == 0) y = std::sqrt(2.0) * y;
        if (Next() % 60 == 0) both([](TiPlotDataCustomList& L) { L.ListLevel.MarkersVisible ^= true; });
        both([&](TiPlotDataCustomList& L) { L.AddPoint(x, y); });
      } else if (op < 76) {
        const int32_t i = int32_t(Next() % uint64_t(n));
        const bool v = Next() % 2;
        both([&](TiPlotDataCustomList& L) { op < 73 ? L.SetNull(i, v) : L.SetEmpty(i, v); });
      } else if (op < 80) {
        const int32_t i = int32_t(Next() % uint64_t(n));
        const auto style = TiPlotMarkerStyle(Next() % 12);
        both([&](TiPlotDataCustomList& L) { L.SetMarkersStyle(i, style); });
      } else if (op < 88) {
        const int32_t i = int32_t(Next() % uint64_t(n));
        const double v = Next() % 3 == 0 ? 1.0 / 7 : double(Next() % 1000) / 8;
        both([&](TiPlotDataCustomList& L) { op < 84 ? L.SetX(i, v) : L.SetY(i, v); });
      } else if (op < 91 && !Ring && n > 1) {
        const int32_t k = int32_t(Next() % uint64_t(n));
        both([&](TiPlotDataCustomList& L) { L.RemoveFirst(k); });
      } else if (op < 93) {
        both([](TiPlotDataCustomList& L) { L.ClearPoints(); });
      } else {
        Compare(step);
      }
    }
    Compare(Steps);
  }

 private:
  template <class F>
  void both(F Call) {
    Call(standard_);
    Call(full_);
  }
  uint64_t Next() {
    seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
    return seed_ >> 17;
  }
  void Compare(int32_t Step) {
    SCOPED_TRACE(testing::Message() << "step " << Step << (standard_.IsCompact() ? " compact" : " wide"));
    const int32_t n = full_.GetCount();
    ASSERT_EQ(standard_.GetCount(), n);
    ASSERT_EQ(standard_.GetCapacity(), full_.GetCapacity());
    ASSERT_EQ(standard_.RingStart(), full_.RingStart());
    ASSERT_EQ(standard_.XAscending(), full_.XAscending());
    for (int32_t i = 0; i < n; ++i) {
      double x1, y1, x2, y2;
      bool n1, e1, n2, e2;
      standard_.GetPoint(i, x1, n1, e1, y1);
      full_.GetPoint(i, x2, n2, e2, y2);
      ASSERT_EQ(StandardBits(x1), StandardBits(x2)) << i;
      ASSERT_EQ(StandardBits(y1), StandardBits(y2)) << i;
      ASSERT_EQ(n1, n2) << i;
      ASSERT_EQ(e1, e2) << i;
      ASSERT_EQ(standard_.GetMarkersVisible(i), full_.GetMarkersVisible(i)) << i;
      ASSERT_EQ(standard_.GetMarkersStyle(i), full_.GetMarkersStyle(i)) << i;
    }
    if (n == 0) return;
    for (int k = 0; k < 4; ++k) {
      const int32_t a = int32_t(Next() % uint64_t(n)), b = int32_t(Next() % uint64_t(n));
      const int32_t first = std::min(a, b), last = std::max(a, b);
      const double limit = k == 0 ? HUGE_VAL : full_.GetX(last);
      double min1, max1, min2, max2;
      ASSERT_EQ(standard_.PlainRunY(first, last, limit, min1, max1),
                full_.PlainRunY(first, last, limit, min2, max2));
      ASSERT_EQ(min1, min2);
      ASSERT_EQ(max1, max2);
    }
  }

  uint64_t seed_;
  TiPlotDataNullList standard_;
  TiPlotDataFullList full_;
};

TEST(PointListStandardForm, AgreesWithTheFullListOverRandomCalls) {
  for (uint64_t seed : {1u, 2u, 3u, 4u})
    for (int32_t ring : {0, 7, 150}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", ring " << ring);
      StandardAgainstFull(seed).Run(ring, 3000);
    }
}

}  // namespace
