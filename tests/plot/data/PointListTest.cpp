// The four point lists: growth, ring buffer, removal and the ring-size transitions, run over every
// list class; then what each class keeps per point.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "plot/iPlotDataCompactIntervalList.h"
#include "plot/iPlotDataCompactList.h"
#include "plot/iPlotDataFullList.h"
#include "plot/iPlotDataNullList.h"
#include "tests/support/MessageOf.h"

namespace {

// Per-class constants that the typed tests compare against: bytes per element, whether SetNull and
// SetEmpty are stored, and the exact RemoveFirst error text.
template <class L>
struct ListTraits;
template <>
struct ListTraits<TiPlotDataFullList> {
  static constexpr int32_t kElementSize = 136;
  static constexpr bool kKeepsNull = true;
  // The Full list's delete message differs from the other three only in letter case, so each class
  // carries its own text for an exact match.
  static constexpr const char* kDeleteMessage = "Delete Size Out Of Range";
};
template <>
struct ListTraits<TiPlotDataNullList> {
  static constexpr int32_t kElementSize = 24;
  static constexpr bool kKeepsNull = true;
  static constexpr const char* kDeleteMessage = "Delete size out of Range";
};
template <>
struct ListTraits<TiPlotDataCompactList> {
  static constexpr int32_t kElementSize = 8;
  static constexpr bool kKeepsNull = false;
  static constexpr const char* kDeleteMessage = "Delete size out of Range";
};
template <>
struct ListTraits<TiPlotDataCompactIntervalList> {
  static constexpr int32_t kElementSize = 4;
  static constexpr bool kKeepsNull = false;
  static constexpr const char* kDeleteMessage = "Delete size out of Range";
};

template <class F>
std::string PointListMessageOf(F&& call) {
  // The tests compare its result with exception texts. On an empty interval list they also compare
  // it with "(nothing raised)".
  return MessageOf(call);
}

template <class L>
class PointListTest : public ::testing::Test {
 protected:
  // Points (i, 10 i) for i = first .. first + n - 1: X on a step of 1 for the interval list too.
  void Add(int n, int first = 0) {
    // Y = 10 X, so the Ys left after a removal show which points survived. For example, Add(5)
    // followed by RemoveFirst(2) leaves 20, 30, 40.
    for (int i = first; i < first + n; ++i) list.AddPoint(i, 10.0 * i);
  }
  // Reads through GetY by logical index, so a wrapped ring comes back oldest first rather than in
  // element order.
  std::vector<double> Ys() {
    std::vector<double> ys;
    for (int32_t i = 0; i < list.GetCount(); ++i) ys.push_back(list.GetY(i));
    return ys;
  }
  L list;
};

using PointListClasses = ::testing::Types<TiPlotDataFullList, TiPlotDataNullList, TiPlotDataCompactList,
                                          TiPlotDataCompactIntervalList>;
// Each TYPED_TEST runs once per class in PointListClasses, with TypeParam set to that class and a
// fresh fixture list.
TYPED_TEST_SUITE(PointListTest, PointListClasses);

TYPED_TEST(PointListTest, GrowsByTheFixedSequence) {
  auto& list = this->list;
  EXPECT_EQ(list.GetElementSize(), ListTraits<TypeParam>::kElementSize);
  // This is integer division of INT32_MAX by the element size. For example, 2147483647 / 8 =
  // 268435455 for the compact list.
  EXPECT_EQ(list.GetMaxCount(), 2147483647 / ListTraits<TypeParam>::kElementSize);
  std::vector<int32_t> capacities;
  // 229 adds reach the last growth, from 228 to 285, on the final point.
  for (int i = 0; i < 229; ++i) {
    const int32_t before = list.GetCapacity();
    // Without a ring, AddPoint returns the element it wrote, which is the count before the add.
    EXPECT_EQ(list.AddPoint(i, i), i);
    if (list.GetCapacity() != before) capacities.push_back(list.GetCapacity());
  }
  // The expected steps follow one rule: +4 while the capacity is at most 8, +16 while it is at
  // most 64, then a quarter of the capacity by integer division. For example, 76 + 19 = 95 and 183
  // + 45 = 228.
  EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147, 183, 228, 285}));
  // MemoryUsed counts the capacity, not the count: 285 elements are charged although only 229
  // points are held.
  EXPECT_EQ(list.MemoryUsed(), 285 * ListTraits<TypeParam>::kElementSize);
  EXPECT_EQ(list.GetRingBufferSize(), 0);  // never a ring, whatever the capacity
  list.SetCapacity(64);
  EXPECT_EQ(list.GetCount(), 64);  // the newest points went with the elements
  list.AddPoint(1, 1);
  // Adding to a full list of 64 grows it by 16, because 64 is not above 64.
  EXPECT_EQ(list.GetCapacity(), 80);
  list.ClearPoints();
  EXPECT_EQ(list.GetCount(), 0);
  // Clearing a growable list releases its buffer entirely, unlike a ring.
  EXPECT_EQ(list.GetCapacity(), 0);
}

TYPED_TEST(PointListTest, RingOverwritesTheOldestPoint) {
  auto& list = this->list;
  list.SetRingBufferSize(3);
  EXPECT_EQ(list.GetRingBufferSize(), 3);
  std::vector<int32_t> targets;
  for (int y = 1; y <= 5; ++y) targets.push_back(list.AddPoint(y, y));
  // From the fourth point the ring wraps: point 4 goes into element 0 and point 5 into element 1.
  EXPECT_EQ(targets, (std::vector<int32_t>{0, 1, 2, 0, 1}));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetCapacity(), 3);
  // RingStart is the element holding the oldest point. The elements hold Y 4, 5, 3, so the oldest
  // (3) sits in element 2.
  EXPECT_EQ(list.RingStart(), 2);
  EXPECT_EQ(this->Ys(), (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(list.GetX(0), 3);
  EXPECT_EQ(list.GetX(2), 5);
  list.ClearPoints();  // a ring keeps its buffer
  EXPECT_EQ(list.GetCapacity(), 3);
  EXPECT_EQ(list.RingStart(), 0);
}

TYPED_TEST(PointListTest, IndexOutsideTheListRaises) {
  auto& list = this->list;
  this->Add(3);
  // Both one below zero and one past the last index (count 3) must raise.
  for (int32_t index : {-1, 3}) {
    EXPECT_EQ(PointListMessageOf([&] { list.GetY(index); }), "Index out of Bounds");
    EXPECT_EQ(PointListMessageOf([&] { list.GetNull(index); }), "Index out of Bounds");
    EXPECT_EQ(PointListMessageOf([&] { list.GetColor(index); }), "Index out of Bounds");
    double x, y;
    bool null, empty;
    EXPECT_EQ(PointListMessageOf([&] { list.GetPoint(index, x, null, empty, y); }), "Index out of Bounds");
  }
}

TYPED_TEST(PointListTest, RemoveFirstBoundsAndMessages) {
  auto& list = this->list;
  this->Add(5);
  const char* message = ListTraits<TypeParam>::kDeleteMessage;
  // A count below zero or above the count (6 > 5) raises; a count of 0 changes nothing.
  EXPECT_EQ(PointListMessageOf([&] { list.RemoveFirst(-1); }), message);
  EXPECT_EQ(PointListMessageOf([&] { list.RemoveFirst(6); }), message);
  list.RemoveFirst(0);
  EXPECT_EQ(list.GetCount(), 5);
  list.RemoveFirst(2);
  EXPECT_EQ(this->Ys(), (std::vector<double>{20, 30, 40}));
  EXPECT_EQ(list.GetX(0), 2);  // the interval list keeps the X of what remains
  // Only the interval list may remove every point. The others raise on RemoveFirst(count) and keep
  // all three.
  if constexpr (std::is_same_v<TypeParam, TiPlotDataCompactIntervalList>) {
    list.RemoveFirst(3);
    EXPECT_EQ(list.GetCount(), 0);
  } else {
    EXPECT_EQ(PointListMessageOf([&] { list.RemoveFirst(3); }), message);
    EXPECT_EQ(list.GetCount(), 3);
  }
}

TYPED_TEST(PointListTest, RingSizeTransitions) {
  auto& list = this->list;
  // Off before the ring wrapped: the points stay, as an ordinary list.
  list.SetRingBufferSize(10);
  this->Add(6);
  // Six points in a ring of 10 have not wrapped. Shrinking to 4 drops the two oldest (Y 0 and 10)
  // and sets the capacity to the ring size.
  list.SetRingBufferSize(4);  // shrinking keeps the newest points
  EXPECT_EQ(this->Ys(), (std::vector<double>{20, 30, 40, 50}));
  EXPECT_EQ(list.GetX(0), 2);
  EXPECT_EQ(list.GetCapacity(), 4);
  list.SetRingBufferSize(0);
  EXPECT_EQ(list.GetRingBufferSize(), 0);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetCapacity(), 4);

  // Off after it wrapped: everything goes, the buffer too.
  list.SetRingBufferSize(4);
  // Four more points, at X 6 and 7 here after the four kept, overfill the 4 elements, so RingStart
  // moves to 2. The ASSERT guards that the wrapped case is really tested.
  this->Add(2, 6);
  ASSERT_NE(list.RingStart(), 0);
  list.SetRingBufferSize(0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 0);

  // Resizing a wrapped ring starts it empty.
  list.SetRingBufferSize(2);
  // Three points in a ring of 2 wrap once, so the resize that follows takes the empty path.
  this->Add(3);
  list.SetRingBufferSize(5);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 5);
}

TYPED_TEST(PointListTest, RefusesNegativeAndOversizedCapacities) {
  auto& list = this->list;
  list.SetRingBufferSize(4);
  this->Add(3);
  // One element more than GetMaxCount must be refused by both setters.
  const int32_t tooBig = list.GetMaxCount() + 1;
  EXPECT_EQ(PointListMessageOf([&] { list.SetRingBufferSize(-1); }), "Ring Buffer Size can not be negative");
  EXPECT_EQ(PointListMessageOf([&] { list.SetCapacity(-5); }), "List Size can not be negative");
  EXPECT_EQ(PointListMessageOf([&] { list.SetRingBufferSize(tooBig); }), "Exceed Maximum List Size");
  EXPECT_EQ(PointListMessageOf([&] { list.SetCapacity(tooBig); }), "Exceed Maximum List Size");
  // After four refused calls the ring size and points are unchanged, so a refusal leaves the list
  // as it was.
  EXPECT_EQ(list.GetRingBufferSize(), 4);
  EXPECT_EQ(this->Ys(), (std::vector<double>{0, 10, 20}));
}

TYPED_TEST(PointListTest, NullAndEmptyOnlyWhereKept) {
  auto& list = this->list;
  this->Add(3);
  list.SetNull(1, true);
  list.SetEmpty(2, true);
  // Lists that do not keep the flags ignore SetNull and SetEmpty, and their getters then read
  // false.
  const bool kept = ListTraits<TypeParam>::kKeepsNull;
  EXPECT_EQ(list.GetNull(1), kept);
  EXPECT_EQ(list.GetEmpty(2), kept);
  EXPECT_FALSE(list.GetNull(0));
  double x, y;
  bool null, empty;
  list.GetPoint(1, x, null, empty, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(null, kept);
  EXPECT_FALSE(empty);
  list.SetNull(1, false);
  EXPECT_FALSE(list.GetNull(1));
  // Setting and clearing Null leaves the stored Y untouched.
  EXPECT_EQ(list.GetY(1), 10);
}

// A capacity change of a ring that has wrapped keeps the points in their order.
TYPED_TEST(PointListTest, CapacityChangeOfAWrappedRingKeepsTheOrder) {
  auto& list = this->list;
  list.SetRingBufferSize(4);
  this->Add(6);
  // The ring of 4 holds Y 20 to 50 from element 2. Growing it to 6 keeps that order, and the next
  // add fits without overwriting.
  list.SetCapacity(6);
  this->Add(1, 6);
  EXPECT_EQ(this->Ys(), (std::vector<double>{20, 30, 40, 50, 60}));
  // Cutting below the count keeps the oldest points (20, 30, 40), unlike shrinking through
  // SetRingBufferSize, which keeps the newest.
  list.SetCapacity(3);
  EXPECT_EQ(this->Ys(), (std::vector<double>{20, 30, 40}));
}

// Buffers of a megabyte and more live apart from the heap: growing into one, growing it further,
// cutting it back below and growing again keeps every point, and the summary reads them all.
TYPED_TEST(PointListTest, PointsSurviveTheMovesOfALargeBuffer) {
  auto& list = this->list;
  // The buffer needs 3 MiB of elements plus 1000 points. For example, 3145728 / 8 + 1000 = 394216
  // points for the compact list.
  const int n = (3 << 20) / ListTraits<TypeParam>::kElementSize + 1000;
  const auto expectPoints = [&](int count) {
    ASSERT_EQ(list.GetCount(), count);
    bool all = true;
    // The checks are folded into one flag so that a failure reports once rather than once per
    // point.
    for (int32_t i = 0; i < count; ++i) all = all && list.GetX(i) == i && list.GetY(i) == 10.0 * i;
    EXPECT_TRUE(all) << count << " points";
    double lo, hi;
    // With no X limit and every point plain, the run reaches the last index, spanning Y 0 to 10
    // (count - 1).
    EXPECT_EQ(list.PlainRunY(0, count - 1, HUGE_VAL, lo, hi), count - 1);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10.0 * (count - 1));
  };
  this->Add(n);
  expectPoints(n);
  list.SetCapacity(n + n / 2);
  expectPoints(n);
  // 1000 elements are well under a megabyte for every element size (at most 136000 bytes), so the
  // points move back.
  list.SetCapacity(1000);
  expectPoints(1000);
  // X continues from 1000, so X == index still holds for every point.
  this->Add(n, 1000);
  expectPoints(n + 1000);
  list.ClearPoints();
  EXPECT_EQ(list.GetCapacity(), 0);
}

// ---- what each class keeps

TEST(PointListIntervalTest, XFollowsTheFirstTwoPoints) {
  TiPlotDataCompactIntervalList list;
  // The step comes from the first two X values (12 - 10 = 2). The third X reads 14 whatever was
  // given, and GetX(7) = 10 + 7 × 2 = 24.
  for (double x : {10.0, 12.0, 100.0}) list.AddPoint(x, 1);
  EXPECT_EQ(list.GetX(0), 10);
  EXPECT_EQ(list.GetX(1), 12);
  EXPECT_EQ(list.GetX(2), 14);
  EXPECT_EQ(list.GetX(7), 24);  // no range check
  list.ClearPoints();
  for (double x : {3.0, 3.5, 9.0}) list.AddPoint(x, 1);
  // The step is 3.5 - 3 = 0.5, so GetX(2) = 3 + 2 × 0.5 = 4.
  EXPECT_EQ(list.GetX(2), 4);

  EXPECT_EQ(PointListMessageOf([&] { list.SetX(1, 5); }),
            "Data Style does not support setting individual X-Value with the exception of the first X-Value");
  list.SetX(0, 5);
  // Only the start moves and the step stays 0.5: 5 + 2 × 0.5 = 6.
  EXPECT_EQ(list.GetX(2), 6);
  TiPlotDataCompactIntervalList empty;
  EXPECT_NE(PointListMessageOf([&] { empty.SetX(0, 5); }), "(nothing raised)");
}

TEST(PointListIntervalTest, RingMovesTheFirstX) {
  TiPlotDataCompactIntervalList list;
  list.SetRingBufferSize(2);
  for (double x : {0.0, 1.0, 2.0, 3.0}) list.AddPoint(x, x * 10);
  // Overwriting the oldest points moves the first X along, so the step of 1 continues from 2.
  EXPECT_EQ(list.GetX(0), 2);
  EXPECT_EQ(list.GetX(1), 3);
  EXPECT_EQ(list.GetY(0), 20);
}

TEST(PointListCompactTest, StoresSinglePrecision) {
  TiPlotDataCompactList list;
  list.AddPoint(0.1, 1e300);
  list.AddPoint(-1e300, 1.0 / 3);
  list.AddPoint(INFINITY, 0);
  // Values are kept as float. The expectations show that finite values out of float range become
  // ±FLT_MAX, infinity passes through, and 0.1 and 1/3 return rounded to float.
  EXPECT_EQ(list.GetX(0), double(0.1f));
  EXPECT_EQ(list.GetY(0), double(FLT_MAX));
  EXPECT_EQ(list.GetX(1), -double(FLT_MAX));
  EXPECT_EQ(list.GetX(2), INFINITY);
  EXPECT_EQ(list.GetY(1), double(1.0f / 3));
}

TEST(PointListStandardTest, FlagWordKeepsItsBits) {
  TiPlotDataNullList list;
  list.ListLevel.MarkersStyle = ipmsTriangleRight;
  list.ListLevel.MarkersVisible = true;
  list.AddPoint(1, 2);
  list.ListLevel.MarkersVisible = false;
  list.ListLevel.MarkersStyle = ipmsSquare;
  list.AddPoint(3, 4);
  EXPECT_TRUE(list.GetMarkersVisible(0));
  // Marker settings are taken from ListLevel when the point is added; later changes do not alter
  // point 0.
  EXPECT_EQ(list.GetMarkersStyle(0), ipmsTriangleRight);
  EXPECT_FALSE(list.GetMarkersVisible(1));
  EXPECT_EQ(list.GetMarkersStyle(1), ipmsSquare);

  list.SetNull(0, true);
  list.SetEmpty(0, true);
  list.SetMarkersStyle(0, ipmsCharacter);
  EXPECT_TRUE(list.GetNull(0));
  EXPECT_TRUE(list.GetEmpty(0));
  // Setting Null, Empty and the style leaves MarkersVisible, X and Y of the point as they were.
  EXPECT_TRUE(list.GetMarkersVisible(0));
  EXPECT_EQ(list.GetMarkersStyle(0), ipmsCharacter);
  EXPECT_EQ(list.GetX(0), 1);
  EXPECT_EQ(list.GetY(0), 2);
  list.SetMarkersVisible(0, false);
  list.SetEmpty(0, false);
  EXPECT_TRUE(list.GetNull(0));
  EXPECT_EQ(list.GetMarkersStyle(0), ipmsCharacter);
  // What the flag word does not hold comes from the list.
  list.ListLevel.Color = 0x123456;
  // Changing ListLevel after the add still shows in the point, unlike the Full list below.
  EXPECT_EQ(list.GetColor(0), 0x123456);
  EXPECT_TRUE(list.GetBarVisible(0));
}

TEST(PointListFullTest, EveryPointKeepsItsAppearance) {
  TiPlotDataFullList list;
  list.ListLevel.Color = 0xFF;
  list.ListLevel.MarkersCharacter = 'x';
  list.ListLevel.BarWidth = 5;
  list.ListLevel.MarkersPenStyle = psDot;
  list.AddPoint(1, 2);
  list.ListLevel.Color = 0xFF00;
  // The Full list copies the colour at AddPoint, so the later ListLevel change leaves point 0 at
  // 0xFF.
  EXPECT_EQ(list.GetColor(0), 0xFF);
  EXPECT_EQ(list.GetMarkersCharacter(0), 0);
  EXPECT_EQ(list.GetBarWidth(0), 5);
  EXPECT_EQ(list.GetMarkersPenStyle(0), psDot);
  EXPECT_TRUE(list.GetBarVisible(0));
  list.SetBarBrushStyle(0, bsCross);
  list.SetHigh(0, 7);
  list.SetClose(0, 3);
  EXPECT_EQ(list.GetBarBrushStyle(0), bsCross);
  EXPECT_EQ(list.GetHigh(0), 7);
  EXPECT_EQ(list.GetClose(0), 3);
  // Low, never set, reads 0.
  EXPECT_EQ(list.GetLow(0), 0);
}

}  // namespace
