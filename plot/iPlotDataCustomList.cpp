/*
 * Holds the non-template half of the point list. It covers the name tables of the two style enums,
 * the size limits and growth of the element buffer, and the mapping from logical index to physical
 * element through the ring. It also has the X search used by lists that compute X, switching ring
 * mode on and off, and default per-point accessors. Those accessors check the index and answer
 * constants or the list-level appearance.
 */
#include "plot/iPlotDataCustomList.h"

#include "platform/runtime/TypInfo.h"

PL_ENUM_NAMES(TiPlotLineStyle, "iplsSolid", "iplsDash", "iplsDot", "iplsDashDot", "iplsDashDotDot")
PL_ENUM_NAMES(TiPlotMarkerStyle, "ipmsCircle", "ipmsSquare", "ipmsDiamond", "ipmsCross", "ipmsPlus",
              "ipmsTriangleUp", "ipmsTriangleDown", "ipmsTriangleLeft", "ipmsTriangleRight",
              "ipmsVerticalLine", "ipmsHorizontalLine", "ipmsCharacter")

TiPlotDataCustomList::TiPlotDataCustomList() { ListLevel.BarVisible = true; }

void TiPlotDataCustomList::SetElementSize(int32_t Size) {
  FElementSize = Size;
  // Capping the count at 2147483647 / Size keeps MemoryUsed (size times capacity, int32) from
  // overflowing; Size 4 gives 536870911.
  FMaxCount = 2147483647 / Size;
}

int32_t TiPlotDataCustomList::PhysicalIndex(int32_t Index) const {
  if (Index < 0 || Index >= FCount) throw Exception("Index out of Bounds");
  // Only a full ring has a nonzero start, so wrapping at FCount is wrapping at capacity: Count 10,
  // start 7, Index 5 gives 12, then 2.
  if (FRingStart == 0) return Index;
  const int32_t p = Index + FRingStart;
  return p > FCount - 1 ? p - FCount : p;
}

void TiPlotDataCustomList::CheckCapacity(int64_t NewCapacity) const {
  // Nothing in the program means a negative size; the property editor can still type one.
  if (NewCapacity < 0) throw Exception("List Size can not be negative");
  // The int64 argument lets a grown capacity past the int32 range be caught before it is narrowed.
  if (NewCapacity > FMaxCount) throw Exception("Exceed Maximum List Size");
}

void TiPlotDataCustomList::RaiseDeleteSize(const char* Message) { throw Exception(Message); }

void TiPlotDataCustomList::GrowCapacity() {
  // Steps of 4 up to 8, 16 up to 64, then a quarter: 0, 4, 8, 12, 28, 44, 60, 76, 95.
  const int32_t delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  const int64_t next = int64_t(FCapacity) + delta;
  CheckCapacity(next);
  SetCapacity(int32_t(next));
}

void TiPlotDataCustomList::ClearPoints() {
  FCount = 0;
  FRingStart = 0;
  FXFalls = 0;
  ResetSummary();
  // A ring keeps its buffer so its size survives clearing.
  if (!FRingMode) SetCapacity(0);
}

void TiPlotDataCustomList::ResetSummary() {
  // Blocks round up: capacity 130 gives 3 blocks and, with fine parts, 12 parts.
  FSummary.assign((size_t(FCapacity) + kSummaryBlock - 1) / kSummaryBlock, TSummaryBlock{});
  if (FKeepsFine) FFine.assign(FSummary.size() * size_t(kSummaryBlock / kFineBlock), TFineBlock{});
}

int32_t TiPlotDataCustomList::LastIndexAtOrBelowX(int32_t First, int32_t Last, double Value) {
  if (Last < First) return First - 1;
  CheckIndex(First);
  CheckIndex(Last);
  // The negated test makes a NaN X count as above Value.
  if (!(GetX(First) <= Value)) return First - 1;
  int32_t lo = First, hi = Last + 1;
  // Offsets 1, 3, 7, 15 from First bracket the answer in time logarithmic in its distance; the
  // int64 step cannot overflow.
  for (int64_t step = 1; lo + step <= Last; step *= 2) {
    if (!(GetX(int32_t(lo + step)) <= Value)) {
      hi = int32_t(lo + step);
      break;
    }
    lo = int32_t(lo + step);
  }
  // Bisection keeps GetX(lo) <= Value while hi is past Last or above Value.
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (GetX(mid) <= Value)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

void TiPlotDataCustomList::SetRingBufferSize(int32_t Size) {
  if (Size < 0) throw Exception("Ring Buffer Size can not be negative");
  CheckCapacity(Size);
  if (Size == 0) {
    if (FRingMode) {
      FRingMode = false;
      // A wrapped ring has no order an ordinary list could keep.
      if (FRingStart != 0) ClearPoints();
    }
    return;
  }
  FRingMode = true;
  if (Size == FCapacity) return;
  if (FRingStart != 0) ClearPoints();
  if (Size > FCapacity) {
    SetCapacity(Size);
  } else {
    // Dropping the oldest first keeps the newest Size points: Count 100, Size 60 drops 40.
    if (Size < FCount) RemoveFirst(FCount - Size);
    SetCapacity(Size);
  }
}

// ---- defaults for what a list does not keep per point; the index is still checked

bool TiPlotDataCustomList::GetEmpty(int32_t Index) {
  CheckIndex(Index);
  return false;
}
bool TiPlotDataCustomList::GetNull(int32_t Index) {
  CheckIndex(Index);
  return false;
}
double TiPlotDataCustomList::GetHigh(int32_t Index) {
  CheckIndex(Index);
  return 0.0;
}
double TiPlotDataCustomList::GetLow(int32_t Index) {
  CheckIndex(Index);
  return 0.0;
}
double TiPlotDataCustomList::GetOpen(int32_t Index) {
  CheckIndex(Index);
  return 0.0;
}
double TiPlotDataCustomList::GetClose(int32_t Index) {
  CheckIndex(Index);
  return 0.0;
}
void TiPlotDataCustomList::SetEmpty(int32_t, bool) {}
void TiPlotDataCustomList::SetNull(int32_t, bool) {}
void TiPlotDataCustomList::SetHigh(int32_t, double) {}
void TiPlotDataCustomList::SetLow(int32_t, double) {}
void TiPlotDataCustomList::SetOpen(int32_t, double) {}
void TiPlotDataCustomList::SetClose(int32_t, double) {}

// Each getter converts the stored list-level value to its type, such as uint8_t MarkersPenStyle to
// TPenStyle; setters ignore their arguments.
#define PL_PLOT_DEFINE_ATTRIBUTE(T, N, S)         \
  T TiPlotDataCustomList::Get##N(int32_t Index) { \
    CheckIndex(Index);                            \
    return T(ListLevel.N);                        \
  }                                               \
  void TiPlotDataCustomList::Set##N(int32_t, T) {}
PL_PLOT_POINT_ATTRIBUTES(PL_PLOT_DEFINE_ATTRIBUTE)
#undef PL_PLOT_DEFINE_ATTRIBUTE
