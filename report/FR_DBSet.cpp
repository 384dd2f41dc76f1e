// Sections: TfrDBDataSet / platform data-set utilities.
#include "report/FR_DBSet.h"

#include "platform/runtime/Lists.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/TypInfo.h"

// ============================================================================ TfrDBDataSet

const TClassInfo& TfrDBDataSet::ClassInfo() {
  // Registers the published properties and events; the Default values given for CloseDataSource
  // (false) and OpenDataSource (true) match the field initialisers in the header.
  static const TClassInfo info =
      TClassInfo::Of<TfrDBDataSet, TfrDataset>("TfrDBDataSet")
          .Prop("CloseDataSource", &TfrDBDataSet::GetCloseDataSource, &TfrDBDataSet::SetCloseDataSource)
          .Default(false)
          .Prop("DataSet", &TfrDBDataSet::GetDataSetProp, &TfrDBDataSet::SetDataSet)
          .Prop("DataSource", &TfrDBDataSet::GetDataSource, &TfrDBDataSet::SetDataSource)
          .Prop("OpenDataSource", &TfrDBDataSet::GetOpenDataSource, &TfrDBDataSet::SetOpenDataSource)
          .Default(true)
          .Prop("RangeBegin", &TfrDataset::GetRangeBegin, &TfrDataset::SetRangeBegin)
          .Default(rbFirst)
          .Prop("RangeEnd", &TfrDataset::GetRangeEnd, &TfrDataset::SetRangeEnd)
          .Default(reLast)
          .Prop("RangeEndCount", &TfrDataset::GetRangeEndCount, &TfrDataset::SetRangeEndCount)
          .Default(0)
          .Event("OnCheckEOF", &TfrDataset::OnCheckEOF)
          .Event("OnClose", &TfrDBDataSet::OnClose)
          .Event("OnFirst", &TfrDataset::OnFirst)
          .Event("OnNext", &TfrDataset::OnNext)
          .Event("OnOpen", &TfrDBDataSet::OnOpen)
          .Event("OnPrior", &TfrDataset::OnPrior);
  return info;
}

TfrDBDataSet::TfrDBDataSet(TComponent* AOwner) : TfrDataset(AOwner) {}

// Drops the free notifications taken in the setters, so freeing a linked data set or data source
// later does not notify this destroyed component.
TfrDBDataSet::~TfrDBDataSet() {
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  if (dataSource_) dataSource_->RemoveFreeNotification(this);
}

// Only one link is kept: setting the data set, even to nil, also drops the data source and its
// notification.
void TfrDBDataSet::SetDataSet(TDataSet* value) {
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = value;
  if (value) value->FreeNotification(this);
  if (dataSource_) dataSource_->RemoveFreeNotification(this);
  dataSource_ = nullptr;
}

// A nil data source returns right after clearing the old one, so an existing DataSet link
// survives; a non-nil one replaces the DataSet link.
void TfrDBDataSet::SetDataSource(TDataSource* value) {
  if (dataSource_) dataSource_->RemoveFreeNotification(this);
  dataSource_ = value;
  if (value == nullptr) return;
  value->FreeNotification(this);
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = nullptr;
}

// When a linked component is freed, its pointer is cleared so GetDataSet falls through to the
// other link or raises, never using a freed object.
void TfrDBDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TfrDataset::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == dataSource_) dataSource_ = nullptr;
  if (AComponent == dataSet_) dataSet_ = nullptr;
}

// The data source is tried first and only counts if it has a data set; e.g. a data source with no
// data set and no DataSet raises EDSError.
TDataSet* TfrDBDataSet::GetDataSet() {
  if (dataSource_ != nullptr && dataSource_->GetDataSet() != nullptr) return dataSource_->GetDataSet();
  if (dataSet_ != nullptr) return dataSet_;
  throw EDSError("Unable to open dataset " + GetName());
}

// OnOpen fires after the platform data set is opened, and Close fires OnClose before closing, so
// handlers always see it open.
void TfrDBDataSet::Open() {
  if (OpenDataSource) GetDataSet()->Open();
  OnOpen(this);
}

void TfrDBDataSet::Close() {
  OnClose(this);
  if (CloseDataSource) GetDataSet()->Close();
}

// Opens before taking the bookmark so it marks a real record; the bookmark is taken only when
// First or Next will need it (range starting or ending at the current record).
void TfrDBDataSet::Init() {
  Open();
  bookmark_ = nullptr;
  if (RangeBegin == rbCurrent || RangeEnd == reCurrent) bookmark_ = ::GetBookmark(GetDataSet());
  eofFlag_ = false;
}

// Returns the cursor to the record Init bookmarked before freeing the bookmark and closing,
// leaving the data set where the report found it.
void TfrDBDataSet::Exit() {
  if (bookmark_.Assigned()) {
    ::GotoBookmark(GetDataSet(), bookmark_);
    ::FreeBookmark(GetDataSet(), bookmark_);
  }
  bookmark_ = nullptr;
  Close();
}

// With rbCurrent the walk restarts at the record bookmarked by Init rather than the data set's
// first record; the base call then resets RecNo and fires OnFirst.
void TfrDBDataSet::First() {
  if (RangeBegin == rbFirst)
    GetDataSet()->First();
  else
    ::GotoBookmark(GetDataSet(), bookmark_);
  eofFlag_ = false;
  TfrDataset::First();
}

// With reCurrent, reaching the bookmarked record raises the end flag without moving or counting,
// so that record is the last one walked and Eof turns true.
void TfrDBDataSet::Next() {
  eofFlag_ = false;
  if (RangeEnd == reCurrent && BookmarksEqual(GetDataSet(), GetDataSet()->GetBookmark(), bookmark_)) {
    eofFlag_ = true;
    return;
  }
  GetDataSet()->Next();
  TfrDataset::Next();
}

void TfrDBDataSet::Prior() {
  GetDataSet()->Prior();
  TfrDataset::Prior();
}

// Ends on any of three: the base count limit or OnCheckEOF, the platform data set's own end, or
// the reCurrent flag set by Next.
bool TfrDBDataSet::Eof() { return TfrDataset::Eof() || GetDataSet()->GetEof() || eofFlag_; }

// ============================================================================ platform data-set utilities

bool IsBlobField(TField* field) {
  // A missing field is never treated as a blob.
  if (field == nullptr) return false;
  switch (field->GetDataType()) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
      return true;
    default:
      return false;
  }
}

// The stream case is tested before the string list and the general TPersistent case; a non-blob
// field's string bytes are written only when non-empty, and the stream is rewound either way.
void AssignBlobTo(TField* field, TObject* target) {
  if (auto* stream = dynamic_cast<TStream*>(target)) {
    if (auto* blob = dynamic_cast<TBlobField*>(field)) {
      blob->SaveToStream(stream);
    } else {
      const AnsiString bytes = field->GetAsString();
      if (!bytes.empty()) stream->WriteBuffer(bytes.data(), int32_t(bytes.size()));
    }
    stream->SetPosition(0);
  } else if (auto* lines = dynamic_cast<TStrings*>(target)) {
    lines->SetText(field->GetAsString());
  } else if (auto* persistent = dynamic_cast<TPersistent*>(target)) {
    persistent->Assign(field);
  }
}

// Any Exception from the data set is swallowed, so callers get a partial or empty list instead of
// an error.
void GetDataSetFieldNames(TDataSet* dataSet, TStrings* list) {
  try {
    dataSet->GetFieldNames(list);
  } catch (const Exception&) {
    // a data set that cannot list its fields leaves the list as far as it got
  }
}

TBookmark GetBookmark(TDataSet* dataSet) { return dataSet->GetBookmark(); }
void GotoBookmark(TDataSet* dataSet, const TBookmark& bookmark) { dataSet->GotoBookmark(bookmark); }
void FreeBookmark(TDataSet* dataSet, TBookmark& bookmark) { dataSet->FreeBookmark(bookmark); }
// Equality means CompareBookmarks returns zero.
bool BookmarksEqual(TDataSet* dataSet, const TBookmark& b1, const TBookmark& b2) {
  return dataSet->CompareBookmarks(b1, b2) == 0;
}
