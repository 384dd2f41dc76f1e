// TfrDBDataSet: a data source that walks a platform data set (reached directly or through a
// TDataSource), opening and closing it as asked and keeping the range by bookmarks; and the
// small utilities the engine uses on platform data sets.
//
// Sections: TfrDBDataSet / platform data-set utilities.
// Thread contract: UI thread only.
#pragma once

#include "platform/data/DB.h"
#include "report/FR_DSet.h"

class TStrings;

// ============================================================================ TfrDBDataSet

class TfrDBDataSet : public TfrDataset {
  PL_CLASS(TfrDBDataSet)
 public:
  explicit TfrDBDataSet(TComponent* AOwner = nullptr);
  ~TfrDBDataSet() override;

  void Init() override;
  void Exit() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;

  // The data source's data set, else DataSet; raises EDSError "Unable to open dataset " + Name.
  TDataSet* GetDataSet();
  void Open();
  void Close();

  TDataSet* GetDataSetProp() const { return dataSet_; }
  // Setting one clears the other (a nil data source leaves DataSet alone).
  void SetDataSet(TDataSet* value);
  TDataSource* GetDataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* value);
  bool GetOpenDataSource() const { return OpenDataSource; }
  void SetOpenDataSource(bool v) { OpenDataSource = v; }
  bool GetCloseDataSource() const { return CloseDataSource; }
  void SetCloseDataSource(bool v) { CloseDataSource = v; }

  bool CloseDataSource = false;
  bool OpenDataSource = true;
  TNotifyEvent OnClose, OnOpen;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TDataSet* dataSet_ = nullptr;
  TDataSource* dataSource_ = nullptr;
  TBookmark bookmark_;
  bool eofFlag_ = false;
};

// ============================================================================ platform data-set utilities

bool IsBlobField(TField* field);
// A picture or string list takes the field by assignment; a stream receives its bytes and is
// rewound; other targets are left alone.
void AssignBlobTo(TField* field, TObject* target);
// Failures are swallowed: the list keeps what was filled.
void GetDataSetFieldNames(TDataSet* dataSet, TStrings* list);
TBookmark GetBookmark(TDataSet* dataSet);
void GotoBookmark(TDataSet* dataSet, const TBookmark& bookmark);
void FreeBookmark(TDataSet* dataSet, TBookmark& bookmark);
bool BookmarksEqual(TDataSet* dataSet, const TBookmark& b1, const TBookmark& b2);
