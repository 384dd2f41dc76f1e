// Sections: cache / names and values / field references and aliases / stream forms.
#include "report/FR_ClassDict.h"

#include "platform/data/DB.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "report/FR_Class.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DSet.h"
#include "report/FR_Utils.h"

namespace {

// The system-variable names of the oldest dictionary form, by index.
constexpr const char* kOldSystemNames[] = {
    "PAGE#",   "",         "DATE",       "TIME",          "LINE#",      "LINETHROUGH#",
    "COLUMN#", "CURRENT#", "TOTALPAGES", "REPORTCOMMENT", "REPORTNAME", "REPORTAUTOR",
    "VMAJOR",  "VMINOR",   "VRELEASE",   "VBUILD",        "REPORTDATE", "REPORTLASTCHANGE"};

AnsiString ReadShortString(TStream* stream) {
  uint8_t n = 0;
  stream->ReadBuffer(&n, 1);
  AnsiString s(n, '\0');
  if (n) stream->ReadBuffer(s.data(), n);
  return s;
}

int32_t ReadInt32(TStream* stream) {
  uint8_t b[4];
  stream->ReadBuffer(b, 4);
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void ReadList(TStream* stream, TfrVariables& list) {
  const int32_t n = ReadInt32(stream);
  for (int32_t i = 0; i < n; ++i) {
    AnsiString name, value;
    StreamReadStr(stream, name);
    StreamReadStr(stream, value);
    list.SetValueOf(name, value);
  }
}

void WriteList(TStream* stream, TfrVariables& list) {
  StreamWriteInt32(stream, list.Count());
  for (int32_t i = 0; i < list.Count(); ++i) {
    StreamWriteStr(stream, list.NameAt(i));
    StreamWriteStr(stream, VarToStr(list.ValueAt(i)));
  }
}

bool IsCategory(const AnsiString& name) { return !name.empty() && name[0] == ' '; }

}  // namespace

// ============================================================================ cache

TfrDataDictionary::TfrDataDictionary() {
  Variables.SetSorted(false);
  cache_.SetSorted(true);
}

TfrDataDictionary::~TfrDataDictionary() { ClearCache(); }

void TfrDataDictionary::Clear() {
  Variables.Clear();
  AliasList.Clear();
  BandSourceList.Clear();
}

void TfrDataDictionary::ClearCache() {
  cache_.Clear();
  frNamesChanged();
}

void TfrDataDictionary::AddCacheItem(const AnsiString& name, TDataSet* dataSet, const AnsiString& fieldName) {
  cache_.AddObject(name, new TfrCacheItem(dataSet, fieldName));
  frNamesChanged();
}

// ============================================================================ names and values

namespace {

// Where the first part of a field reference ends (its first "." before any double quote), or
// npos when the reference is one part.
size_t FirstPartEnd(const AnsiString& reference, size_t from = 0) {
  for (size_t i = from; i < reference.size(); ++i) {
    if (reference[i] == '.') return i;
    if (reference[i] == '"') break;
  }
  return AnsiString::npos;
}

// Whether a field reference surely resolves to no field, lookups and errors alike, before the
// current data set is known: its first part names a component (the report owner's, or a form),
// and component names are identifiers.  Every bracket expression with a decimal number is asked
// about as a reference, on every evaluation.  basis: what the answer rests on.
bool NamesNoComponent(const AnsiString& reference, TfrDataDictionary::TMissBasis& basis) {
  const size_t first = FirstPartEnd(reference);
  if (first == AnsiString::npos) return false;  // the current data set decides
  if (IsValidIdent(reference.substr(0, first))) return false;
  // With two parts the component is the report owner's, and a report without one raises.
  const bool twoParts = FirstPartEnd(reference, first + 1) == AnsiString::npos;
  basis = twoParts ? TfrDataDictionary::TMissBasis::Owner : TfrDataDictionary::TMissBasis::Names;
  return !twoParts || FieldLookupOwner() != nullptr;
}

}  // namespace

bool TfrDataDictionary::CacheField(const AnsiString& name, const AnsiString& reference, TMissBasis& basis) {
  if (NamesNoComponent(reference, basis)) return false;
  TDataSet* ds = CurrentDataSet();
  // One part names a field of the current data set only.
  if (ds == nullptr && FirstPartEnd(reference) == AnsiString::npos) {
    basis = TMissBasis::NoDataSet;
    return false;
  }
  basis = TMissBasis::Unsettled;
  AnsiString field;
  ResolveDataSetField(reference, ds, field);
  if (ds == nullptr || field.empty()) return false;
  AddCacheItem(name, ds, field);
  return true;
}

bool TfrDataDictionary::MissHolds(TMissBasis basis) {
  switch (basis) {
    case TMissBasis::Names:
      return true;
    case TMissBasis::NoDataSet:
      return CurrentDataSet() == nullptr;
    case TMissBasis::Owner:
      return FieldLookupOwner() != nullptr;
    default:
      return false;
  }
}

bool TfrDataDictionary::IsVariable(const AnsiString& name, TMissBasis* basis) {
  TMissBasis scratch = TMissBasis::Unsettled;
  TMissBasis& missBasis = basis ? *basis : scratch;
  missBasis = TMissBasis::Unsettled;
  int32_t index;
  if (cache_.Find(name, index)) return true;
  const int32_t v = Variables.IndexOf(name);
  if (v >= 0) {
    const Variant value = Variables.ValueAt(v);
    if (!value.IsNull()) {
      const AnsiString text = VarToStr(value);
      if (Pos(".", text) > 0) CacheField(name, text, missBasis);
    }
    return true;
  }
  if (name.find('.') == AnsiString::npos) return CacheField(name, name, missBasis);
  AnsiString d, f;
  SplitFieldRef(name, d, f);
  // Without aliases both names stand as written (every expression with a decimal point comes here).
  const bool aliased = AliasList.Count() > 0;
  if (aliased) {
    d = RealDataSetName(d);
    f = RealFieldName(d, f);
  }
  const bool found = CacheField(name, d + ".\"" + f + "\"", missBasis);
  // An alias's shown name may change without a change of names: a miss through one is unsettled.
  if (aliased) missBasis = TMissBasis::Unsettled;
  return found;
}

Variant TfrDataDictionary::Value(const AnsiString& name) {
  int32_t index;
  if (cache_.Find(name, index)) {
    auto* item = static_cast<TfrCacheItem*>(cache_.Objects(index));
    if (!item->DataSet->GetActive()) item->DataSet->Open();
    TField* field = item->DataSet->FindField(item->FieldName);
    return field != nullptr ? FieldValueOf(field) : Null();
  }
  const int32_t v = Variables.IndexOf(name);
  if (v < 0) return Null();
  if (GlobalVariables != nullptr && GlobalVariables->IndexOf(name) >= 0)
    return GlobalVariables->ValueOf(name);
  Variant value = Variables.ValueAt(v);
  if (value.VType() == varString && !value.AsString().empty() && ReportParser != nullptr)
    return ReportParser->Evaluate(value.AsString());
  return value;
}

// ============================================================================ field references and aliases

void TfrDataDictionary::SplitFieldRef(const AnsiString& text, AnsiString& dataSetPart,
                                      AnsiString& fieldPart) {
  bool quoted = false;
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == '.' && !quoted) {
      dataSetPart = text.substr(0, i);
      fieldPart = StripDoubleQuotes(ShortStringCap(text.substr(i + 1)));
      return;
    }
  }
}

AnsiString TfrDataDictionary::RealDataSetName(const AnsiString& text) const {
  for (int32_t i = 0; i < AliasList.Count(); ++i)
    if (AnsiSameText(VarToStr(AliasList.ValueAt(i)), text)) return AliasList.NameAt(i);
  return text;
}

AnsiString TfrDataDictionary::RealFieldName(const AnsiString& dataSetName,
                                            const AnsiString& fieldText) const {
  for (int32_t i = 0; i < AliasList.Count(); ++i) {
    const AnsiString name = AliasList.NameAt(i);
    if (AnsiSameText(VarToStr(AliasList.ValueAt(i)), fieldText) &&
        AnsiSameText(name.substr(0, dataSetName.size()), dataSetName)) {
      AnsiString d, f;
      SplitFieldRef(name, d, f);
      return f;
    }
  }
  return fieldText;
}

// ============================================================================ stream forms

void TfrDataDictionary::LoadFromStream(TStream* stream) {
  Clear();
  uint8_t b[2];
  stream->ReadBuffer(b, 2);
  const int16_t form = int16_t(b[0] | b[1] << 8);
  if (form == -1 || form == -2) {
    ReadList(stream, Variables);
    ReadList(stream, AliasList);
    ReadList(stream, BandSourceList);
  } else {
    stream->Seek(-2, soCurrent);
    const int32_t n = ReadInt32(stream);
    for (int32_t i = 0; i < n; ++i) {
      uint8_t kind = 0;
      stream->ReadBuffer(&kind, 1);
      const int32_t index = ReadInt32(stream);
      const AnsiString s1 = ReadShortString(stream), s2 = ReadShortString(stream),
                       s3 = ReadShortString(stream);
      AnsiString value;
      if (kind == 1)
        value = s1 + ".\"" + s2 + "\"";
      else if (kind == 2 && index == 1)
        value = s2;
      else if (kind == 2 && index >= 0 && index < int32_t(std::size(kOldSystemNames)))
        value = kOldSystemNames[index];
      AliasList.SetValueOf(" " + s3, value);
    }
    TStringList names;
    if (StreamVersion < 23)
      StreamReadMemoOld(stream, &names);
    else
      StreamReadMemo(stream, &names);
    for (int32_t i = 0; i < names.Count(); ++i) {
      const AnsiString name = names[i];
      if (!name.empty() && !IsCategory(name))
        Variables.SetValueOf(name, AnsiString());
      else
        Variables.SetValueOf(name, AliasList.ValueOf(name));
    }
    AliasList.Clear();
  }
  if (Variables.Count() > 0 && !Variables.NameAt(0).empty() && !IsCategory(Variables.NameAt(0))) {
    for (int32_t i = 0; i < Variables.Count(); ++i) {
      const AnsiString name = Variables.NameAt(i);
      if (IsCategory(name))
        Variables.SetNameAt(i, name.substr(1));
      else if (!name.empty())
        Variables.SetNameAt(i, " " + name);
    }
    // Turned round, a bare blank becomes the empty name that may be there already; the list
    // holds each name once, as it will when read again.
    for (int32_t i = Variables.Count() - 1; i > 0; --i)
      if (Variables.IndexOf(Variables.NameAt(i)) < i) Variables.Delete(i);
  }
  if (form == -1) {
    for (int32_t i = AliasList.Count() - 1; i >= 0; --i) {
      if (VarToStr(AliasList.ValueAt(i)) != "") continue;
      TDataSet* ds = nullptr;
      AnsiString field;
      try {
        ResolveDataSetField(AliasList.NameAt(i), ds, field);
      } catch (const EClassNotFound&) {
        // no report owner to search: the alias names nothing reachable
      }
      if (field.empty()) AliasList.Delete(i);
    }
    for (int32_t i = BandSourceList.Count() - 1; i >= 0; --i)
      if (VarToStr(BandSourceList.ValueAt(i)) == "") BandSourceList.Delete(i);
  }
}

void TfrDataDictionary::SaveToStream(TStream* stream) {
  StreamWriteWord16(stream, uint16_t(int16_t(-2)));
  WriteList(stream, Variables);
  WriteList(stream, AliasList);
  WriteList(stream, BandSourceList);
}
