// Data sources as bands and reports walk them: the abstract TfrDataset (initialise, first, next,
// previous, end test, finish), TfrUserDataset driven by events or a fixed record count, how a
// band's data-source text becomes a data source, and which platform data set an unqualified
// field name refers to while a band is built.
//
// Sections: TfrDataset / band data-source text / current platform data set.
// Thread contract: UI thread only; a data source serves one walk (Init ... Exit) at a time.
#pragma once

#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/TypInfo.h"

class TDataSet;

// ============================================================================ TfrDataset

enum TRangeBegin { rbFirst, rbCurrent };
enum TRangeEnd { reLast, reCurrent, reCount };
template <>
const EnumNames& EnumNamesOf<TRangeBegin>();
template <>
const EnumNames& EnumNamesOf<TRangeEnd>();

// (sender, end flag): may decide the end of the walk.
using TCheckEOFEvent = TEvent<TObject*, bool&>;

class TfrDataset : public TComponent {
  PL_CLASS(TfrDataset)
 public:
  explicit TfrDataset(TComponent* AOwner = nullptr);

  // Called in this order by bands: Init, First, then while not Eof the record is used and Next
  // called; finally Exit.
  virtual void Init() {}
  virtual void Exit() {}
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();

  TRangeBegin GetRangeBegin() const { return RangeBegin; }
  void SetRangeBegin(TRangeBegin v) { RangeBegin = v; }
  TRangeEnd GetRangeEnd() const { return RangeEnd; }
  void SetRangeEnd(TRangeEnd v) { RangeEnd = v; }
  int32_t GetRangeEndCount() const { return RangeEndCount; }
  void SetRangeEndCount(int32_t v) { RangeEndCount = v; }

  TRangeBegin RangeBegin = rbFirst;
  TRangeEnd RangeEnd = reLast;
  int32_t RangeEndCount = 0;
  TNotifyEvent OnFirst, OnNext, OnPrior;
  TCheckEOFEvent OnCheckEOF;
  int32_t RecNo = 0;
};

// The same walk, with its range and events published.
class TfrUserDataset : public TfrDataset {
  PL_CLASS(TfrUserDataset)
 public:
  using TfrDataset::TfrDataset;
};

// ============================================================================ band data-source text

// "1".."9" first: a new owner-less TfrUserDataset counting that many records (owned is set: the
// caller frees it); otherwise the TfrDataset component of that name, looked up from the owner of
// the report at work (nil when empty or unknown; owned unchanged).  The source found is
// initialised.  A text starting with a digit that is no whole number raises EConvertError; a
// component that is no data source raises EInvalidCast.
void ResolveBandDataSource(const AnsiString& text, TfrDataset*& dataSource, bool& owned);

// ============================================================================ current platform data set

// The platform data set an unqualified field name refers to: that of the report's data source,
// or, while a band of a report page prints, that of the page's data band matching the band's
// type; nil unless that source is a TfrDBDataSet.
TDataSet* CurrentDataSet();
