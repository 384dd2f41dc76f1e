/*
 * Implements a point list that keeps X, Y and a flag word per point, holding them in an 11-byte
 * compact store while every point fits and switching to 24-byte elements otherwise. PutX and PutY
 * pack a value only when dividing back gives the same bits, so any write first probes the compact
 * form and, on a misfit, calls Widen, which copies every point out with the shared flag word and
 * drops the compact store. While the compact store exists, each call into it goes through
 * Compact() to pass the ring mode, and TakeCounters afterwards copies its count, capacity, ring
 * start and X falls into this list's own fields. ClearPoints on a wide list brings the compact
 * form back.
 */
#include "plot/iPlotDataNullList.h"

#include <bit>
#include <cmath>

// ============================================================================================
// the 11-byte form
// ============================================================================================

bool TiPlotNullCompactElement::PutX(double Value) {
  // X = n / 10^9 with n in 56 signed bits; the rounding of the product is far below one unit
  // there, and the check below catches anything else.
  constexpr double kLimit = 36028797018963968.0;  // 2^55
  const double scaled = Value * 1e9;
  // The negated test also rejects NaN and infinities, since any comparison with NaN is false.
  if (!(std::fabs(scaled) < kLimit)) return false;
  const int64_t n = std::llround(scaled);
  // Comparing bits rather than values also rejects -0.0, which rounds to 0 and divides back to
  // +0.0.
  if (std::bit_cast<uint64_t>(double(n) / 1e9) != std::bit_cast<uint64_t>(Value)) return false;
  // ORing in Bytes[3] keeps the Y bits of the shared byte when the word is written back over bytes
  // 3-10.
  const uint64_t word = (uint64_t(n) << 8) | Bytes[3];
  std::memcpy(Bytes + 3, &word, 8);
  return true;
}

bool TiPlotNullCompactElement::PutY(double Value) {
  constexpr double kLimit = 134217728.0;  // 2^27: the digits take 28 signed bits
  // The fewest decimals that give the value back.
  for (int32_t k = 0; k <= kMaxDecimals; ++k) {
    const double scaled = Value * Power10(uint32_t(k));
    // The scaled value only grows with k, so once it is out of range no later k can fit.
    if (!(std::fabs(scaled) < kLimit)) return false;
    const int64_t m = std::llround(scaled);
    // Example: 2.5 at k=0 rounds to 3, which gives back 3, so the loop goes on; at k=1 it gives
    // m=25, stored as code (25 << 4) | 1 = 401.
    if (std::bit_cast<uint64_t>(double(m) / Power10(uint32_t(k))) != std::bit_cast<uint64_t>(Value)) continue;
    // Byte 3 is shared with X: its low bits belong to Y.
    const uint32_t code = (uint32_t(m) << 4) | uint32_t(k);
    std::memcpy(Bytes, &code, 4);
    return true;
  }
  // No k up to kMaxDecimals gives the value back exactly, such as 0.1234567891.
  return false;
}

void TiPlotNullCompactStore::SetX(int32_t Index, double Value) {
  // The result of PutX is dropped here; callers probe the value first.
  ChangeX(Index, Value, [](TiPlotNullCompactElement& E, double V) { E.PutX(V); });
}

void TiPlotNullCompactStore::SetY(int32_t Index, double Value) { Change(Index).PutY(Value); }

int32_t TiPlotNullCompactStore::AddPoint(double X, double Y) {
  TiPlotNullCompactElement e{};
  e.PutY(Y);
  e.PutX(X);
  return Store(e);
}

void TiPlotNullCompactStore::GetPoint(int32_t Index, double& X, bool& Null, bool& Empty, double& Y) {
  const TiPlotNullCompactElement& e = At(Index);
  X = e.X();
  Y = e.Y();
  // The list only keeps flag words without the Null or Empty bits in this form, since SetFlags
  // widens on any change.
  Null = false;
  Empty = false;
}

// ============================================================================================
// the list
// ============================================================================================

TiPlotDataNullList::TiPlotDataNullList() : FCompact(std::make_unique<TiPlotNullCompactStore>()) {}

TiPlotDataNullList::~TiPlotDataNullList() = default;

TiPlotNullCompactStore& TiPlotDataNullList::Compact() {
  FCompact->SetRingModeFlag(FRingMode);
  return *FCompact;
}

void TiPlotDataNullList::TakeCounters() {
  FCount = FCompact->GetCount();
  FCapacity = FCompact->GetCapacity();
  FRingStart = FCompact->RingStart();
  FXFalls = FCompact->XFalls();
}

void TiPlotDataNullList::Widen() {
  // Moving the store out leaves FCompact null, so the Wide calls below take the wide paths; the
  // compact store is freed on return.
  const std::unique_ptr<TiPlotNullCompactStore> compact = std::move(FCompact);
  const int32_t count = compact->GetCount(), ringStart = compact->RingStart();
  // The counters are zeroed so Wide::SetCapacity sees an empty list, then set back once the slots
  // are filled.
  FCount = 0;
  FRingStart = 0;
  FCapacity = 0;
  Wide::SetCapacity(compact->GetCapacity());
  const TiPlotNullCompactElement* from = compact->Elements();
  // Physical slots are copied in order, so the ring start stays valid.
  for (int32_t p = 0; p < count; ++p) FData[p] = TiPlotNullElement{from[p].X(), from[p].Y(), FCompactFlags};
  FCount = count;
  FRingStart = ringStart;
  FXFalls = compact->XFalls();
  ResetSummary();
}

double TiPlotDataNullList::GetX(int32_t Index) { return FCompact ? FCompact->GetX(Index) : At(Index).X; }

double TiPlotDataNullList::GetY(int32_t Index) { return FCompact ? FCompact->GetY(Index) : At(Index).Y; }

bool TiPlotDataNullList::GetEmpty(int32_t Index) { return (Flags(Index) & kEmpty) != 0; }

bool TiPlotDataNullList::GetNull(int32_t Index) { return (Flags(Index) & kNull) != 0; }

bool TiPlotDataNullList::SetCompactValue(int32_t Index, double Value, bool IsX) {
  if (!FCompact) return false;
  // The index is checked before the probe, so a bad index fails without widening the list.
  CheckIndex(Index);
  TiPlotNullCompactElement probe{};
  // The probe is a scratch element, so a value that does not fit leaves the stored point
  // unchanged.
  if (!(IsX ? probe.PutX(Value) : probe.PutY(Value))) {
    Widen();
    return false;
  }
  if (IsX)
    Compact().SetX(Index, Value);
  else
    Compact().SetY(Index, Value);
  TakeCounters();
  return true;
}

void TiPlotDataNullList::SetX(int32_t Index, double Value) {
  if (!SetCompactValue(Index, Value, true))
    ChangeX(Index, Value, [](TiPlotNullElement& E, double V) { E.X = V; });
}

void TiPlotDataNullList::SetY(int32_t Index, double Value) {
  if (!SetCompactValue(Index, Value, false)) Change(Index).Y = Value;
}

uint16_t TiPlotDataNullList::Flags(int32_t Index) {
  if (FCompact) {
    CheckIndex(Index);
    return FCompactFlags;
  }
  return At(Index).Flags;
}

void TiPlotDataNullList::SetFlags(int32_t Index, uint16_t Value) {
  if (FCompact) {
    CheckIndex(Index);
    // Writing the flag word the points already share keeps the list compact.
    if (Value == FCompactFlags) return;
    Widen();
  }
  Change(Index).Flags = Value;
}

void TiPlotDataNullList::SetFlag(int32_t Index, uint16_t Bit, bool Value) {
  const uint16_t flags = Flags(Index);
  SetFlags(Index, uint16_t(Value ? flags | Bit : flags & ~Bit));
}

TiPlotMarkerStyle TiPlotDataNullList::GetMarkersStyle(int32_t Index) {
  const int32_t style = (Flags(Index) & kStyleMask) >> kStyleShift;
  // Style takes four bits (0-15); any code above ipmsCharacter reads as ipmsCircle.
  return style <= ipmsCharacter ? TiPlotMarkerStyle(style) : ipmsCircle;
}

void TiPlotDataNullList::SetMarkersStyle(int32_t Index, TiPlotMarkerStyle Value) {
  SetFlags(Index, uint16_t((Flags(Index) & ~kStyleMask) | ((Value & 15) << kStyleShift)));
}

void TiPlotDataNullList::FreeBuffer() {
  if (FCompact) {
    Compact().FreeBuffer();
    return;
  }
  Wide::FreeBuffer();
}

int32_t TiPlotDataNullList::AddPoint(double X, double Y) {
  // Example: style 2 with markers visible gives (2 << 3) | 4 = 20.
  uint16_t flags = uint16_t((ListLevel.MarkersStyle & 15) << kStyleShift);
  if (ListLevel.MarkersVisible) flags |= kMarkersVisible;
  if (FCompact) {
    // The first point of an empty compact list fixes the flag word every later compact point must
    // match.
    if (FCount == 0) FCompactFlags = flags;
    TiPlotNullCompactElement e{};
    // The short-circuit skips PutX when Y already fails; either failure, or different flags,
    // widens the list.
    if (flags == FCompactFlags && e.PutY(Y) && e.PutX(X)) {
      const int32_t physical = Compact().StoreElement(e);
      TakeCounters();
      return physical;
    }
    Widen();
  }
  return Store(TiPlotNullElement{X, Y, flags});
}

void TiPlotDataNullList::ClearPoints() {
  if (FCompact) {
    Compact().ClearPoints();
    TakeCounters();
    return;
  }
  Wide::ClearPoints();
  // Emptied, the list can take the compact form again (a ring keeps its capacity).
  FCompact = std::make_unique<TiPlotNullCompactStore>();
  // FCapacity is read before Wide::FreeBuffer; TakeCounters then takes the counters from the new
  // store.
  Compact().SetCapacity(FCapacity);
  Wide::FreeBuffer();
  TakeCounters();
}

void TiPlotDataNullList::SetCapacity(int32_t NewCapacity) {
  if (FCompact) {
    CheckCapacity(NewCapacity);
    Compact().SetCapacity(NewCapacity);
    TakeCounters();
    return;
  }
  Wide::SetCapacity(NewCapacity);
}

void TiPlotDataNullList::RemoveFirst(int32_t N) {
  // N equal to the count is rejected; FCount is current because TakeCounters runs after each
  // compact call.
  if (N < 0 || N >= FCount) RaiseDeleteSize("Delete size out of Range");
  if (FCompact) {
    Compact().RemoveFirst(N);
    TakeCounters();
    return;
  }
  DropFirst(N);
}

void TiPlotDataNullList::GetPoint(int32_t Index, double& X, bool& Null, bool& Empty, double& Y) {
  if (FCompact) {
    FCompact->GetPoint(Index, X, Null, Empty, Y);
    return;
  }
  const TiPlotNullElement& e = At(Index);
  X = e.X;
  Y = e.Y;
  Null = (e.Flags & kNull) != 0;
  Empty = (e.Flags & kEmpty) != 0;
}

bool TiPlotDataNullList::XAscending() { return FCompact ? FCompact->XAscending() : Wide::XAscending(); }

int32_t TiPlotDataNullList::PlainRunY(int32_t First, int32_t Last, double XLimit, double& Min, double& Max) {
  return FCompact ? FCompact->PlainRunY(First, Last, XLimit, Min, Max)
                  : Wide::PlainRunY(First, Last, XLimit, Min, Max);
}

int64_t TiPlotDataNullList::StoredBytes() const {
  if (FCompact)
    return int64_t(FCompact->GetCapacity()) * int64_t(sizeof(TiPlotNullCompactElement)) +
           FCompact->SummaryMemoryUsed();
  return Wide::StoredBytes();
}
