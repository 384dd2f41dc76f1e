// The FR_Class unit's data dictionary: a report's variables (named expressions used like
// fields), the aliases under which data sets and fields are shown, and its band data sources;
// it tells the report's value lookup whether a name is a variable or a data field and gives its
// value, resolving field references once per build pass into a cache.
//
// Sections: cache / names and values / field references and aliases / stream forms.
// Thread contract: UI thread only.
#pragma once

#include "platform/runtime/Lists.h"
#include "report/FR_Pars.h"

class TDataSet;
class TStream;

// A resolved name: its data set (not owned) and field.
class TfrCacheItem : public TObject {
 public:
  TfrCacheItem(TDataSet* dataSet, AnsiString fieldName) : DataSet(dataSet), FieldName(std::move(fieldName)) {}
  TDataSet* DataSet;
  AnsiString FieldName;
};

class TfrDataDictionary {
 public:
  TfrDataDictionary();
  ~TfrDataDictionary();
  TfrDataDictionary(const TfrDataDictionary&) = delete;
  TfrDataDictionary& operator=(const TfrDataDictionary&) = delete;

  // Empties the three lists; the cache stays.
  void Clear();
  // Called at the start of every build pass, so data sets changed between builds are resolved
  // again.
  void ClearCache();
  void AddCacheItem(const AnsiString& name, TDataSet* dataSet, const AnsiString& fieldName);

  // What a name's miss rests on besides the names frNamesEpoch counts: nothing more, the
  // absence of a current data set, or the presence of a report owner; Unsettled when a data
  // set's fields decided it.
  enum class TMissBasis : uint8_t { Unsettled, Names, NoDataSet, Owner };
  bool IsVariable(const AnsiString& name, TMissBasis* basis = nullptr);
  // Whether a miss found on that basis still holds, the names unchanged.
  static bool MissHolds(TMissBasis basis);
  // Null for an unknown name; a variable's expression is evaluated on every read, and a global
  // variable of the same name wins over it.
  Variant Value(const AnsiString& name);

  // Splits at the last point outside double quotes; the field part loses one pair of enclosing
  // quotes.  Without such a point both stay as they were.
  static void SplitFieldRef(const AnsiString& text, AnsiString& dataSetPart, AnsiString& fieldPart);
  AnsiString RealDataSetName(const AnsiString& text) const;
  AnsiString RealFieldName(const AnsiString& dataSetName, const AnsiString& fieldText) const;

  // After the dictionary byte of a definition; StreamVersion picks the old list form.
  void LoadFromStream(TStream* stream);
  void SaveToStream(TStream* stream);

  // Read only: the lookup must see every change of it (AddCacheItem, ClearCache).
  const TStringList* Cache() const { return &cache_; }
  // Names beginning with a blank are category headers; the others are variables whose values
  // are expression texts.
  TfrVariables Variables;
  // Name: the real reference; value: the alias shown.
  TfrVariables AliasList;
  TfrVariables BandSourceList;

 private:
  bool CacheField(const AnsiString& name, const AnsiString& reference, TMissBasis& basis);
  TStringList cache_{true};
};
