// The Standard point list: X and Y as doubles and a flag word (Null, Empty and the point's marker
// visibility and style), 24 bytes a point as the list reports it (ElementSize, MemoryUsed).
//
// Points are held in that 24-byte form only when they need it.  A strip chart's points (X a whole
// number of nanoseconds, Y a short decimal, every point with the same flags) are held in an
// 11-byte form that gives back the very same doubles; the first point that does not fit that form
// (or a Null, Empty or marker change on one point) turns the list to the 24-byte form for good,
// until it is emptied.  Callers see no difference but the memory.
#pragma once

#include <cstring>
#include <memory>

#include "plot/iPlotDataCustomList.h"

struct TiPlotNullElement {
  double X;
  double Y;
  // bit 0 Null, bit 1 Empty, bit 2 markers visible, bits 3-6 marker style
  uint16_t Flags;
};
static_assert(sizeof(TiPlotNullElement) == 24);

template <>
struct TiPlotElementTraits<TiPlotNullElement> {
  static constexpr bool kHasX = true;
  // A block of these is 24 cache lines: where a pixel column ends in one, its part is read from
  // the fine summary instead (two bytes a point with the block's).
  static constexpr bool kFineSummary = true;
  // The Null and Empty bits of Flags.
  static constexpr uint16_t kNullOrEmpty = 3;
  static double X(const TiPlotNullElement& E) { return E.X; }
  static double Y(const TiPlotNullElement& E) { return E.Y; }
  static bool Plain(const TiPlotNullElement& E) {
    return (E.Flags & kNullOrEmpty) == 0 && std::isfinite(E.Y);
  }
};

// The 11-byte form: bytes 0-3 Y as a decimal (bits 0-3 the number of decimals k, bits 4-31 the
// signed digits m: Y = m / 10^k), bytes 3-10 read as one 64-bit word whose top 56 bits are X in
// signed nanoseconds (X = n / 10^9).  Both are divided back, so the double is the one stored.
struct TiPlotNullCompactElement {
  uint8_t Bytes[11];

  static constexpr int32_t kMaxDecimals = 9;
  static double Power10(uint32_t K) {
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                           1e8, 1e9, 1,   1,   1,   1,   1,   1};
    return kPowers[K & 15];
  }
  double X() const {
    int64_t word;
    std::memcpy(&word, Bytes + 3, 8);
    return double(word >> 8) / 1e9;
  }
  double Y() const {
    uint32_t code;
    std::memcpy(&code, Bytes, 4);
    return double(int32_t(code) >> 4) / Power10(code);
  }
  // Stores the value when this form gives it back exactly; false (nothing stored) otherwise.
  bool PutX(double Value);
  bool PutY(double Value);
};
static_assert(sizeof(TiPlotNullCompactElement) == 11);

template <>
struct TiPlotElementTraits<TiPlotNullCompactElement> {
  static constexpr bool kHasX = true;
  static double X(const TiPlotNullCompactElement& E) { return E.X(); }
  static double Y(const TiPlotNullCompactElement& E) { return E.Y(); }
  // Only plain points take this form.
  static bool Plain(const TiPlotNullCompactElement&) { return true; }
};

// The points of a Standard list in the 11-byte form, the list's flags kept once for all of them.
class TiPlotNullCompactStore : public TiPlotDataBufferList<TiPlotNullCompactElement> {
 public:
  double GetX(int32_t Index) override { return At(Index).X(); }
  double GetY(int32_t Index) override { return At(Index).Y(); }
  // The value must fit (PutX, PutY); the caller checks.
  void SetX(int32_t Index, double Value) override;
  void SetY(int32_t Index, double Value) override;
  int32_t AddPoint(double X, double Y) override;
  void RemoveFirst(int32_t N) override { DropFirst(N); }
  void GetPoint(int32_t Index, double& X, bool& Null, bool& Empty, double& Y) override;

  int32_t StoreElement(const TiPlotNullCompactElement& Element) { return Store(Element); }
  const TiPlotNullCompactElement* Elements() const { return FData; }
  void SetRingModeFlag(bool On) { FRingMode = On; }
  int32_t XFalls() const { return FXFalls; }
};

class TiPlotDataNullList : public TiPlotDataBufferList<TiPlotNullElement> {
  using Wide = TiPlotDataBufferList<TiPlotNullElement>;

 public:
  TiPlotDataNullList();
  ~TiPlotDataNullList() override;

  double GetX(int32_t Index) override;
  double GetY(int32_t Index) override;
  bool GetEmpty(int32_t Index) override;
  bool GetNull(int32_t Index) override;
  void SetX(int32_t Index, double Value) override;
  void SetY(int32_t Index, double Value) override;
  void SetEmpty(int32_t Index, bool Value) override { SetFlag(Index, kEmpty, Value); }
  void SetNull(int32_t Index, bool Value) override { SetFlag(Index, kNull, Value); }
  bool GetMarkersVisible(int32_t Index) override { return (Flags(Index) & kMarkersVisible) != 0; }
  void SetMarkersVisible(int32_t Index, bool Value) override { SetFlag(Index, kMarkersVisible, Value); }
  TiPlotMarkerStyle GetMarkersStyle(int32_t Index) override;
  void SetMarkersStyle(int32_t Index, TiPlotMarkerStyle Value) override;

  void FreeBuffer() override;
  int32_t AddPoint(double X, double Y) override;
  void ClearPoints() override;
  void SetCapacity(int32_t NewCapacity) override;
  void RemoveFirst(int32_t N) override;
  void GetPoint(int32_t Index, double& X, bool& Null, bool& Empty, double& Y) override;
  bool XAscending() override;
  int32_t PlainRunY(int32_t First, int32_t Last, double XLimit, double& Min, double& Max) override;

  int64_t StoredBytes() const override;
  // The points are in the 11-byte form.
  bool IsCompact() const { return FCompact != nullptr; }

  static constexpr uint16_t kNull = 1, kEmpty = 2, kMarkersVisible = 4, kStyleShift = 3,
                            kStyleMask = 15 << kStyleShift;
  static_assert((kNull | kEmpty) == TiPlotElementTraits<TiPlotNullElement>::kNullOrEmpty);

 private:
  uint16_t Flags(int32_t Index);
  void SetFlags(int32_t Index, uint16_t Value);
  void SetFlag(int32_t Index, uint16_t Bit, bool Value);
  // The compact store with this list's ring mode, before a call into it.
  TiPlotNullCompactStore& Compact();
  // This list's counters from the compact store, after a call into it.
  void TakeCounters();
  // Moves every point to the 24-byte form.
  void Widen();
  // Sets X (or Y) of a point in the compact form when the value fits it (true); otherwise turns
  // the list wide (false) and leaves the setting to the caller.
  bool SetCompactValue(int32_t Index, double Value, bool IsX);

  // The points while they are in the 11-byte form; null once the list is wide.
  std::unique_ptr<TiPlotNullCompactStore> FCompact;
  // The flag word of every point of the compact form (fixed by the first point).
  uint16_t FCompactFlags = 0;
};
