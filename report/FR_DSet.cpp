// Sections: TfrDataset / band data-source text / current platform data set.
#include "report/FR_DSet.h"

#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "report/FR_Class.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DBSet.h"
#include "report/FR_Utils.h"

// Name tables for the range enums, in enumerator order.
PL_ENUM_NAMES(TRangeBegin, "rbFirst", "rbCurrent");
PL_ENUM_NAMES(TRangeEnd, "reLast", "reCurrent", "reCount");

// ============================================================================ TfrDataset

const TClassInfo& TfrDataset::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrDataset, TComponent>("TfrDataset");
  return info;
}

const TClassInfo& TfrUserDataset::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TfrUserDataset, TfrDataset>("TfrUserDataset")
          .Prop("RangeBegin", &TfrDataset::GetRangeBegin, &TfrDataset::SetRangeBegin)
          .Default(rbFirst)
          .Prop("RangeEnd", &TfrDataset::GetRangeEnd, &TfrDataset::SetRangeEnd)
          .Default(reLast)
          .Prop("RangeEndCount", &TfrDataset::GetRangeEndCount, &TfrDataset::SetRangeEndCount)
          .Default(0)
          .Event("OnCheckEOF", &TfrDataset::OnCheckEOF)
          .Event("OnFirst", &TfrDataset::OnFirst)
          .Event("OnNext", &TfrDataset::OnNext)
          .Event("OnPrior", &TfrDataset::OnPrior);
  return info;
}

TfrDataset::TfrDataset(TComponent* AOwner) : TComponent(AOwner) {}

// RecNo counts from zero at the first record; OnFirst fires after the reset.
void TfrDataset::First() {
  RecNo = 0;
  OnFirst(this);
}

// OnNext is skipped once the count limit is hit; e.g. with reCount and RangeEndCount 3, the third
// Next makes RecNo 3 and fires no OnNext.
void TfrDataset::Next() {
  ++RecNo;
  if (!(RangeEnd == reCount && RecNo >= RangeEndCount)) OnNext(this);
}

void TfrDataset::Prior() {
  --RecNo;
  OnPrior(this);
}

// The count rule is computed first, then handed to OnCheckEOF before being returned; with reCount
// and RangeEndCount 0 the set is at its end right after First.
bool TfrDataset::Eof() {
  bool result = RangeEnd == reCount && RecNo >= RangeEndCount;
  OnCheckEOF(this, result);
  return result;
}

// ============================================================================ band data-source text

void ResolveBandDataSource(const AnsiString& text, TfrDataset*& dataSource, bool& owned) {
  // Text starting with a digit 1 to 9 makes a caller-owned counter with that many records, e.g.
  // "5" gives five; anything else is looked up as a component path and must be a TfrDataset.
  if (!text.empty() && text[0] >= '1' && text[0] <= '9') {
    const int32_t count = StrToInt(text);
    auto* counter = new TfrUserDataset(nullptr);
    counter->RangeEnd = reCount;
    counter->RangeEndCount = count;
    dataSource = counter;
    owned = true;
  } else {
    TComponent* c = text.empty() ? nullptr : FindComponentPath(FieldLookupOwner(), text);
    if (c != nullptr && dynamic_cast<TfrDataset*>(c) == nullptr) throw EInvalidCast("Invalid class typecast");
    dataSource = static_cast<TfrDataset*>(c);
  }
  // Every resolved source, counter or found, is initialised before use.
  if (dataSource != nullptr) dataSource->Init();
}

// ============================================================================ current platform data set

namespace {

// The data band whose source a band of this type reads, or btNone for the report's own source.
uint8_t DataBandFor(uint8_t bandType) {
  // Report-level, page, master and group bands read the master data band's source; detail,
  // subdetail and cross bands read their own data band.
  switch (bandType) {
    case btReportTitle:
    case btReportSummary:
    case btPageHeader:
    case btPageFooter:
    case btMasterHeader:
    case btMasterData:
    case btMasterFooter:
    case btGroupHeader:
    case btGroupFooter:
      return btMasterData;
    case btDetailData:
    case btDetailFooter:
      return btDetailData;
    case btSubDetailData:
    case btSubDetailFooter:
      return btSubDetailData;
    case btCrossData:
    case btCrossFooter:
      return btCrossData;
    default:
      return btNone;
  }
}

}  // namespace

// Uses the report's data set unless the current band on a report page maps to a data band; only a
// TfrDBDataSet yields a platform data set, and its GetDataSet may raise.
TDataSet* CurrentDataSet() {
  if (ReportHost == nullptr) return nullptr;
  TfrDataset* source = ReportHost->ReportDataset();
  if (CurrentBand != nullptr && ReportHost->CurrentPageIsReportPage()) {
    const uint8_t dataBand = DataBandFor(ReportHost->BandType(CurrentBand));
    if (dataBand != btNone) source = ReportHost->PageBandDataSource(dataBand);
  }
  auto* db = dynamic_cast<TfrDBDataSet*>(source);
  return db != nullptr ? db->GetDataSet() : nullptr;
}
