// Sections: errors and names / field definitions / fields / field kinds / data set: opening and
// closing / data set: cursor / data set: editing / data set: bookmarks and fields / data set:
// notifications / data links / data sources / class information.
#include "platform/data/DB.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"

// ============================================================================================
// errors and names
// ============================================================================================

void DatabaseError(const AnsiString& message, const TComponent* component) {
  // Always throws. A non-null component with a non-empty name is put in front of the message, so a
  // data set named Orders raises "Orders: " followed by the text.
  if (component && !component->GetName().empty()) throw EDatabaseError(component->GetName() + ": " + message);
  throw EDatabaseError(message);
}

// Gives the readable type names that CreateFields puts in its error text. Any type not listed
// here, such as ftCursor or ftADT, reads as "Unknown".
AnsiString FieldTypeName(TFieldType type) {
  switch (type) {
    case ftString:
      return "String";
    case ftSmallint:
      return "Smallint";
    case ftInteger:
      return "Integer";
    case ftWord:
      return "Word";
    case ftBoolean:
      return "Boolean";
    case ftFloat:
      return "Float";
    case ftCurrency:
      return "Currency";
    case ftBCD:
      return "BCD";
    case ftDate:
      return "Date";
    case ftTime:
      return "Time";
    case ftDateTime:
      return "DateTime";
    case ftBytes:
      return "Bytes";
    case ftVarBytes:
      return "VarBytes";
    case ftAutoInc:
      return "AutoInc";
    case ftBlob:
      return "Blob";
    case ftMemo:
      return "Memo";
    case ftGraphic:
      return "Graphic";
    case ftFmtMemo:
      return "FmtMemo";
    case ftParadoxOle:
      return "ParadoxOle";
    case ftDBaseOle:
      return "DBaseOle";
    case ftTypedBinary:
      return "TypedBinary";
    case ftFixedChar:
      return "FixedChar";
    case ftWideString:
      return "WideString";
    case ftLargeint:
      return "Largeint";
    default:
      return "Unknown";
  }
}

// Always throws EListError, with the bad index in the message.
void dbdetail::IndexError(int32_t index) {
  throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}
// Compares names with AnsiSameText.
bool dbdetail::SameName(const AnsiString& a, const AnsiString& b) { return AnsiSameText(a, b); }

namespace {

// Edit and insert are the only states in which editBuffer_ holds the record being changed.
bool IsEditState(TDataSetState s) { return s == dsEdit || s == dsInsert; }

// These are the kinds that TFieldDefs::Add gives a default size of 20 when none is given.
bool IsStringType(TFieldType t) { return t == ftString || t == ftFixedChar || t == ftWideString; }

// One field object of the class its type asks for; nil for types this layer does not store.
std::unique_ptr<TField> MakeField(TDataSet* ds, const TFieldDef& def) {
  // Several types share one field class: ftCurrency is held by TFloatField, ftFixedChar by
  // TStringField, and all three date and time types by TDateTimeField. Unlisted types such as
  // ftBCD and ftAutoInc get nullptr, which CreateFields turns into an error naming the type.
  switch (def.GetDataType()) {
    case ftString:
    case ftFixedChar:
      return std::make_unique<TStringField>(ds, def);
    case ftWideString:
      return std::make_unique<TWideStringField>(ds, def);
    case ftSmallint:
      return std::make_unique<TSmallintField>(ds, def);
    case ftInteger:
      return std::make_unique<TIntegerField>(ds, def);
    case ftWord:
      return std::make_unique<TWordField>(ds, def);
    case ftLargeint:
      return std::make_unique<TLargeintField>(ds, def);
    case ftFloat:
    case ftCurrency:
      return std::make_unique<TFloatField>(ds, def);
    case ftBoolean:
      return std::make_unique<TBooleanField>(ds, def);
    case ftDate:
    case ftTime:
    case ftDateTime:
      return std::make_unique<TDateTimeField>(ds, def);
    case ftMemo:
    case ftFmtMemo:
      return std::make_unique<TMemoField>(ds, def);
    case ftGraphic:
      return std::make_unique<TGraphicField>(ds, def);
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
      return std::make_unique<TBlobField>(ds, def);
    default:
      return nullptr;
  }
}

// Runs an event handler unless the component is being freed.
void Fire(const TDataSetNotifyEvent& event, TDataSet* ds) {
  // Handlers are skipped once csDestroying is set, so the DoClose run from ~TDataSet raises no
  // BeforeClose or AfterClose.
  if (!ds->ComponentState().Contains(csDestroying)) event(ds);
}

}  // namespace

// ============================================================================================
// field definitions
// ============================================================================================

TFieldDef::TFieldDef(AnsiString name, TFieldType dataType, int32_t size, bool required)
    : name_(std::move(name)), dataType_(dataType), size_(size), required_(required) {}

// A zero size on a string type becomes 20. fieldNo_ is read from the count after the push, so
// numbers start at 1: the first definition gets 1, the second 2.
TFieldDef* TFieldDefs::Add(const AnsiString& name, TFieldType dataType, int32_t size, bool required) {
  if (size == 0 && IsStringType(dataType)) size = 20;
  items_.push_back(std::make_unique<TFieldDef>(name, dataType, size, required));
  items_.back()->fieldNo_ = GetCount();
  return items_.back().get();
}

void TFieldDefs::Clear() { items_.clear(); }

// The result is thrown away; the call is there to reject a bad index before erase. After erasing,
// the later definitions are renumbered to stay 1-based and gapless. Deleting index 1 of three
// makes the old third definition number 2.
void TFieldDefs::Delete(int32_t index) {
  GetItem(index);
  items_.erase(items_.begin() + index);
  for (int32_t i = index; i < GetCount(); ++i) items_[size_t(i)]->fieldNo_ = i + 1;
}

TFieldDef* TFieldDefs::GetItem(int32_t index) const { return dbdetail::ItemAt(items_, index); }

// Returns -1 when no definition matches, which is what Find checks.
int32_t TFieldDefs::IndexOf(const AnsiString& name) const {
  return dbdetail::IndexOfName(items_, name, [](const TFieldDef& d) { return d.GetName(); });
}

// Unlike IndexOf, this throws for an unknown name, naming dataSet_ in the message when one is set.
TFieldDef* TFieldDefs::Find(const AnsiString& name) const {
  int32_t i = IndexOf(name);
  if (i < 0) DatabaseError("Field '" + name + "' not found", dataSet_);
  return items_[size_t(i)].get();
}

// Asks the data set to rebuild its definitions only while it is closed. With no owning data set,
// or while it is open, nothing happens.
void TFieldDefs::Update() {
  if (dataSet_ && !dataSet_->GetActive()) dataSet_->InternalInitFieldDefs();
}

// Other source classes go to the base Assign. Assigning to itself must return early, because Clear
// would free the source items before they are copied. Copying goes through Add, so field numbers
// restart at 1 and a zero-size string definition takes the size 20.
void TFieldDefs::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFieldDefs*>(Source);
  if (!src) return TPersistent::Assign(Source);
  if (src == this) return;
  Clear();
  for (const auto& d : src->items_) Add(d->GetName(), d->GetDataType(), d->GetSize(), d->GetRequired());
}

// ============================================================================================
// fields
// ============================================================================================

TField::TField(TDataSet* dataSet, const TFieldDef& def)
    : dataSet_(dataSet),
      fieldName_(def.GetName()),
      dataType_(def.GetDataType()),
      size_(def.GetSize()),
      required_(def.GetRequired()) {}

// A field can be modified only when it is not read-only itself and its data set can be modified.
bool TField::GetCanModify() const { return !readOnly_ && dataSet_->GetCanModify(); }

// Reads whichever record ActiveBuffer chooses: the edit buffer, a row picked by a data link, or
// the cursor row. When there is none (closed, or no current row), the shared static null value is
// returned, so every getter sees null. index_ is the slot that CreateFields assigned.
const TFieldData& TField::Data() const {
  static const TFieldData kNull;
  const TRecordBuffer* b = dataSet_->ActiveBuffer();
  return b ? b->Values[size_t(index_)] : kNull;
}

// Every write goes through the data set, which refuses it outside edit or insert state.
void TField::SetData(TFieldData value) { dataSet_->SetFieldData(this, std::move(value)); }

// Null is the std::monostate alternative; every other alternative, an empty string included,
// counts as a value.
bool TField::GetIsNull() const { return std::holds_alternative<std::monostate>(Data()); }

void TField::Clear() { SetData(std::monostate{}); }

void TField::AccessError(const char* typeName) const {
  DatabaseError("Cannot access field '" + fieldName_ + "' as type " + typeName);
}

// Always throws ERangeError, giving the value and the allowed bounds.
void TField::RangeError(double value, double low, double high) const {
  throw ERangeError(FloatToStr(value) + " is not a valid value for field '" + fieldName_ +
                    "'. The allowed range is " + FloatToStr(low) + " to " + FloatToStr(high));
}

// The first test also rejects NaN, since every comparison with NaN is false. It lets through
// values up to half a unit past either bound, and the second test catches those that Round carries
// outside. With high 65535, the value 65535.5 passes the first test but fails the second if Round
// gives 65536.
int64_t TField::RoundInRange(double v, int64_t low, int64_t high) const {
  if (!(v >= double(low) - 0.5 && v <= double(high) + 0.5)) RangeError(v, double(low), double(high));
  int64_t r = Round(v);
  if (r < low || r > high) RangeError(v, double(low), double(high));
  return r;
}

// Each base accessor throws through AccessError, so a field kind supports exactly the conversions
// it overrides.
AnsiString TField::GetAsString() const { AccessError("String"); }
void TField::SetAsString(const AnsiString&) { AccessError("String"); }
// Wide access falls back on the Ansi accessors, so every kind that supports strings also supports
// wide strings.
WideString TField::GetAsWideString() const { return AnsiToWide(GetAsString()); }
void TField::SetAsWideString(const WideString& v) { SetAsString(WideToAnsi(v)); }
int32_t TField::GetAsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(int32_t) { AccessError("Integer"); }
int64_t TField::GetAsLargeInt() const { AccessError("Largeint"); }
void TField::SetAsLargeInt(int64_t) { AccessError("Largeint"); }
double TField::GetAsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
Variant TField::GetValue() const { AccessError("Variant"); }
void TField::SetValue(const Variant&) { AccessError("Variant"); }

// The base text ignores displayText; TBlobField and TMemoField tell the two cases apart.
void TField::GetTextValue(AnsiString& text, bool) const { text = GetAsString(); }

// When OnGetText is set it replaces GetTextValue entirely, starting from an empty string, and
// nothing else runs.
AnsiString TField::TextOf(bool displayText) const {
  AnsiString text;
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, displayText);
  else
    GetTextValue(text, displayText);
  return text;
}

// A null source clears the field. Any other field is copied through its Variant, so a null source
// value clears the target through ClearedByNull.
void TField::Assign(TPersistent* Source) {
  if (!Source) return Clear();
  auto* src = dynamic_cast<TField*>(Source);
  if (!src) return TPersistent::Assign(Source);
  SetValue(src->GetValue());
}

TField* TFields::GetField(int32_t index) const { return dbdetail::ItemAt(items_, index); }

// Returns nullptr for an unknown name, where TDataSet::FieldByName throws.
TField* TFields::FindField(const AnsiString& name) const {
  int32_t i = dbdetail::IndexOfName(items_, name, [](const TField& f) { return f.GetFieldName(); });
  return i < 0 ? nullptr : items_[size_t(i)].get();
}

// Field numbers are 1-based like TFieldDef numbers. 0, negative or too-large numbers give nullptr.
TField* TFields::FieldByNumber(int32_t fieldNo) const {
  return fieldNo >= 1 && fieldNo <= GetCount() ? items_[size_t(fieldNo - 1)].get() : nullptr;
}

// Linear search by pointer identity; a field from another data set gives -1.
int32_t TFields::IndexOf(const TField* field) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (items_[size_t(i)].get() == field) return i;
  return -1;
}

// ============================================================================================
// field kinds
// ============================================================================================

namespace {

// The bytes of a text-held value; null reads as empty.
const std::string& TextData(const TFieldData& d) {
  // Both null and any non-text alternative read as the empty string.
  static const std::string kEmpty;
  const auto* s = std::get_if<std::string>(&d);
  return s ? *s : kEmpty;
}

// Null and non-integer alternatives read as 0, which is why the integer getters return 0 for a
// null field.
int64_t IntData(const TFieldData& d) {
  const auto* i = std::get_if<int64_t>(&d);
  return i ? *i : 0;
}

// Null and non-double alternatives read as 0.0; date and time fields use this too.
double FloatData(const TFieldData& d) {
  const auto* f = std::get_if<double>(&d);
  return f ? *f : 0.0;
}

// A null or unassigned Variant clears the field; each kind converts any other value to itself.
bool ClearedByNull(TField* f, const Variant& v) {
  // Returns true only after clearing the field, so the caller's SetValue skips its own conversion.
  if (!VarIsNull(v) && !VarIsEmpty(v)) return false;
  f->Clear();
  return true;
}

}  // namespace

// --- TStringField --------------------------------------------------------------------------------

AnsiString TStringField::GetAsString() const { return TextData(Data()); }

// A size of 0 or less means no limit. With size 20, a 25-character text keeps its first 20
// characters.
void TStringField::SetAsString(const AnsiString& v) {
  // Texts longer than the field are cut to its size, as the framework does.
  if (GetSize() > 0 && v.size() > size_t(GetSize()))
    SetData(v.substr(0, size_t(GetSize())));
  else
    SetData(v);
}

WideString TStringField::GetAsWideString() const { return AnsiToWide(GetAsString()); }
void TStringField::SetAsWideString(const WideString& v) { SetAsString(WideToAnsi(v)); }

// Empty text, null included, reads as 0 instead of being handed to StrToInt.
int32_t TStringField::GetAsInteger() const {
  AnsiString s = GetAsString();
  return s.empty() ? 0 : StrToInt(s);
}

int64_t TStringField::GetAsLargeInt() const {
  AnsiString s = GetAsString();
  return s.empty() ? 0 : StrToInt64(s);
}

double TStringField::GetAsFloat() const {
  AnsiString s = GetAsString();
  return s.empty() ? 0.0 : StrToFloat(s);
}

// Only the first character counts: "Yes", "true" and "T" read true, while "1", "on" and the empty
// string read false.
bool TStringField::GetAsBoolean() const {
  AnsiString s = GetAsString();
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

TDateTime TStringField::GetAsDateTime() const {
  AnsiString s = GetAsString();
  return s.empty() ? 0.0 : StrToDateTime(s);
}

// Numbers and dates are never cut: a cut number would read back as another number.
static void SetWholeText(TStringField* f, const AnsiString& text) {
  // Throws instead of cutting. Storing 12345 into a field of size 3 fails rather than leaving
  // "123".
  if (f->GetSize() > 0 && text.size() > size_t(f->GetSize()))
    DatabaseError("Value '" + text + "' does not fit field '" + f->GetFieldName() + "' of size " +
                  IntToStr(f->GetSize()));
  f->SetAsString(text);
}

void TStringField::SetAsInteger(int32_t v) { SetWholeText(this, IntToStr(v)); }
void TStringField::SetAsLargeInt(int64_t v) { SetWholeText(this, IntToStr(v)); }
void TStringField::SetAsFloat(double v) { SetWholeText(this, FloatToStr(v)); }
// The one-character "T" or "F" needs no length check; it goes through the cutting SetAsString.
void TStringField::SetAsBoolean(bool v) { SetAsString(v ? "T" : "F"); }
void TStringField::SetAsDateTime(TDateTime v) { SetWholeText(this, DateTimeToStr(v)); }

// Null and the empty string look the same through GetAsString, but GetValue tells them apart.
Variant TStringField::GetValue() const {
  if (GetIsNull()) return Null();
  return Variant(GetAsString());
}

// Non-null Variants are made text with VarToStr and then cut to the field size like any string.
void TStringField::SetValue(const Variant& v) {
  if (!ClearedByNull(this, v)) SetAsString(VarToStr(v));
}

// --- TWideStringField ----------------------------------------------------------------------------

WideString TWideStringField::GetAsWideString() const { return Utf8ToWide(TextData(Data())); }

// The size limit counts WideString code units, while storage holds UTF-8 bytes. With size 5, a cut
// that leaves a high surrogate (0xD800 to 0xDBFF) as the fifth unit drops it, keeping 4 units.
void TWideStringField::SetAsWideString(const WideString& v) {
  WideString w = v;
  if (GetSize() > 0 && w.size() > size_t(GetSize())) {
    w.resize(size_t(GetSize()));
    // Never keep half of a surrogate pair.
    if (!w.empty() && w.back() >= 0xD800 && w.back() <= 0xDBFF) w.pop_back();
  }
  // The wide text is stored as UTF-8 in the string alternative, which GetAsWideString decodes
  // again.
  SetData(WideToUtf8(w));
}

// Ansi access is a conversion of the wide text in both directions.
AnsiString TWideStringField::GetAsString() const { return WideToAnsi(GetAsWideString()); }
void TWideStringField::SetAsString(const AnsiString& v) { SetAsWideString(AnsiToWide(v)); }

// --- TLargeintField and the narrower integers -----------------------------------------------------

TLargeintField::TLargeintField(TDataSet* dataSet, const TFieldDef& def)
    : TLargeintField(dataSet, def, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()) {
}

// The range form, used by the narrower integer kinds to set low_ and high_.
TLargeintField::TLargeintField(TDataSet* dataSet, const TFieldDef& def, int64_t low, int64_t high)
    : TNumericField(dataSet, def), low_(low), high_(high) {}

// Limits the stored value to the 32-bit signed range.
TIntegerField::TIntegerField(TDataSet* dataSet, const TFieldDef& def)
    : TLargeintField(dataSet, def, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()) {
}

// Limits the stored value to -32768 through 32767.
TSmallintField::TSmallintField(TDataSet* dataSet, const TFieldDef& def)
    : TIntegerField(dataSet, def, -32768, 32767) {}

// Limits the stored value to 0 through 65535.
TWordField::TWordField(TDataSet* dataSet, const TFieldDef& def) : TIntegerField(dataSet, def, 0, 65535) {}

// Null reads as an empty string, not "0", though GetAsInteger on a null field gives 0.
AnsiString TLargeintField::GetAsString() const {
  return GetIsNull() ? AnsiString() : IntToStr(IntData(Data()));
}

// Blank or whitespace-only text clears the field. Other text is parsed as 64-bit and then
// range-checked, so "70000" into a Smallint field raises a range error.
void TLargeintField::SetAsString(const AnsiString& v) {
  AnsiString t = Trim(v);
  if (t.empty()) return Clear();
  SetAsLargeInt(StrToInt64(t));
}

// The value is held in 64 bits, so reading it as 32-bit needs its own range check. A null field
// reads 0.
int32_t TLargeintField::GetAsInteger() const {
  int64_t v = IntData(Data());
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    RangeError(double(v), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return int32_t(v);
}

void TLargeintField::SetAsInteger(int32_t v) { SetAsLargeInt(v); }
int64_t TLargeintField::GetAsLargeInt() const { return IntData(Data()); }

// Every integer write ends here or in SetAsFloat, so low_ and high_ are checked on all of them.
void TLargeintField::SetAsLargeInt(int64_t v) {
  if (v < low_ || v > high_) RangeError(double(v), double(low_), double(high_));
  SetData(v);
}

double TLargeintField::GetAsFloat() const { return double(IntData(Data())); }

// Floats are rounded and range-checked by RoundInRange. -0.7 into a Word field fails at once,
// since it lies below -0.5.
void TLargeintField::SetAsFloat(double v) { SetData(RoundInRange(v, low_, high_)); }

// Only ftLargeint yields a 64-bit Variant. The other integer kinds yield int32, which holds each
// of their ranges.
Variant TLargeintField::GetValue() const {
  if (GetIsNull()) return Null();
  int64_t v = IntData(Data());
  if (GetDataType() == ftLargeint) return Variant(v);
  return Variant(int32_t(v));
}

// The Variant is converted with AsInt64 and then range-checked like any integer write.
void TLargeintField::SetValue(const Variant& v) {
  if (!ClearedByNull(this, v)) SetAsLargeInt(v.AsInt64());
}

// --- TFloatField ---------------------------------------------------------------------------------

AnsiString TFloatField::GetAsString() const {
  // Null reads as an empty string.
  return GetIsNull() ? AnsiString() : FloatToStr(FloatData(Data()));
}

// Blank text clears the field; other text is parsed with StrToFloat.
void TFloatField::SetAsString(const AnsiString& v) {
  AnsiString t = Trim(v);
  if (t.empty()) return Clear();
  SetAsFloat(StrToFloat(t));
}

// Rounds the stored double. Values more than half a unit outside the 32-bit range raise a range
// error.
int32_t TFloatField::GetAsInteger() const {
  return int32_t(RoundInRange(FloatData(Data()), std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()));
}

// Values beyond plus or minus 2 to the 62nd raise a range error rather than being converted.
int64_t TFloatField::GetAsLargeInt() const {
  // The widest doubles that still convert to a 64-bit integer.
  return RoundInRange(FloatData(Data()), -(int64_t(1) << 62), int64_t(1) << 62);
}

// Integers are stored as doubles and so get the same NaN check.
void TFloatField::SetAsInteger(int32_t v) { SetAsFloat(v); }
void TFloatField::SetAsLargeInt(int64_t v) { SetAsFloat(double(v)); }
double TFloatField::GetAsFloat() const { return FloatData(Data()); }

// Infinities are still accepted; only NaN is refused.
void TFloatField::SetAsFloat(double v) {
  // Storage cannot hold NaN (it would read back as null).
  if (std::isnan(v)) DatabaseError("Invalid value for field '" + GetFieldName() + "'");
  SetData(v);
}

// A null field gives a Null Variant, not 0.0.
Variant TFloatField::GetValue() const { return GetIsNull() ? Null() : Variant(FloatData(Data())); }
void TFloatField::SetValue(const Variant& v) {
  if (!ClearedByNull(this, v)) SetAsFloat(v.AsDouble());
}

// --- TBooleanField -------------------------------------------------------------------------------

AnsiString TBooleanField::GetAsString() const {
  // Stored as the integers 0 and 1; the text forms are "True" and "False".
  if (GetIsNull()) return AnsiString();
  return IntData(Data()) ? "True" : "False";
}

void TBooleanField::SetAsString(const AnsiString& v) {
  AnsiString t = Trim(v);
  // Trimmed blank text clears the field rather than storing false.
  if (t.empty()) return Clear();
  // A word or any beginning of it: "T", "tr", "Yes", "n" ...
  auto startsWord = [&](const char* word) {
    AnsiString w(word);
    return t.size() <= w.size() && SameText(t, w.substr(0, t.size()));
  };
  // "True" and "Yes" are tried first. No beginning of them is also a beginning of "False" or "No",
  // so the order never changes the result.
  if (startsWord("True") || startsWord("Yes")) return SetAsBoolean(true);
  if (startsWord("False") || startsWord("No")) return SetAsBoolean(false);
  // The message quotes the input as given, before trimming.
  DatabaseError("'" + v + "' is not a valid boolean value for field '" + GetFieldName() + "'");
}

bool TBooleanField::GetAsBoolean() const { return IntData(Data()) != 0; }
void TBooleanField::SetAsBoolean(bool v) { SetData(int64_t(v ? 1 : 0)); }
Variant TBooleanField::GetValue() const { return GetIsNull() ? Null() : Variant(GetAsBoolean()); }

// String Variants go through the word parsing above; any other Variant converts with AsBoolean.
void TBooleanField::SetValue(const Variant& v) {
  if (ClearedByNull(this, v)) return;
  if (VarType(v) == varString) return SetAsString(v.AsString());
  SetAsBoolean(v.AsBoolean());
}

// --- TDateTimeField ------------------------------------------------------------------------------

AnsiString TDateTimeField::GetAsString() const {
  // The text form follows the declared type: date only, time only, or both.
  if (GetIsNull()) return AnsiString();
  double v = FloatData(Data());
  switch (GetDataType()) {
    case ftDate:
      return DateToStr(v);
    case ftTime:
      return TimeToStr(v);
    default:
      return DateTimeToStr(v);
  }
}

// Parses with the routine matching the declared type, then stores through SetAsDateTime so the
// date or time trimming applies.
void TDateTimeField::SetAsString(const AnsiString& v) {
  AnsiString t = Trim(v);
  if (t.empty()) return Clear();
  switch (GetDataType()) {
    case ftDate:
      return SetAsDateTime(StrToDate(t));
    case ftTime:
      return SetAsDateTime(StrToTime(t));
    default:
      return SetAsDateTime(StrToDateTime(t));
  }
}

double TDateTimeField::GetAsFloat() const { return FloatData(Data()); }
// Goes through SetAsDateTime, so a float written to a date or time field is trimmed the same way.
void TDateTimeField::SetAsFloat(double v) { SetAsDateTime(v); }
TDateTime TDateTimeField::GetAsDateTime() const { return FloatData(Data()); }

// Non-finite values are refused. For a date field, 45000.75 is stored as 45000. For a time field
// it becomes 0.75, and -3.25 becomes the absolute value of -3.25 minus -3, which is 0.25.
void TDateTimeField::SetAsDateTime(TDateTime v) {
  if (!std::isfinite(v)) DatabaseError("Invalid value for field '" + GetFieldName() + "'");
  // A date field keeps the day, a time field the time of day.
  if (GetDataType() == ftDate) v = std::trunc(v);
  if (GetDataType() == ftTime) v = std::fabs(v - std::trunc(v));
  SetData(v);
}

Variant TDateTimeField::GetValue() const {
  // Returned as a date Variant rather than a plain double.
  return GetIsNull() ? Null() : Variant::FromDate(FloatData(Data()));
}
void TDateTimeField::SetValue(const Variant& v) {
  if (!ClearedByNull(this, v)) SetAsDateTime(v.AsDate());
}

// --- TBlobField and kin --------------------------------------------------------------------------

int32_t TBlobField::GetBlobSize() const { return int32_t(TextData(Data()).size()); }
// The bytes are held in the string alternative, so null and empty both read as "".
AnsiString TBlobField::GetAsString() const { return TextData(Data()); }
// No size limit applies to blob content.
void TBlobField::SetAsString(const AnsiString& v) { SetData(v); }
Variant TBlobField::GetValue() const { return GetIsNull() ? Null() : Variant(GetAsString()); }

void TBlobField::SetValue(const Variant& v) {
  if (!ClearedByNull(this, v)) SetAsString(VarToStr(v));
}

// A blob shows its kind's display word in brackets, lower-cased when null. A word "Memo" would
// show as "(Memo)", or "(memo)" when the field is null.
void TBlobField::GetTextValue(AnsiString& text, bool) const {
  AnsiString word = DisplayWord();
  text = "(" + (GetIsNull() ? LowerCase(word) : word) + ")";
}

// A memo edits as its text; only the grid shows the placeholder.
void TMemoField::GetTextValue(AnsiString& text, bool displayText) const {
  // Edit text is the memo content; display text is the bracketed word.
  if (displayText)
    TBlobField::GetTextValue(text, displayText);
  else
    text = GetAsString();
}

// A null or empty field writes no bytes.
void TBlobField::SaveToStream(TStream* Stream) const {
  const std::string& bytes = TextData(Data());
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

// Reads from the current position to the end; a negative remainder counts as zero. An empty stream
// stores a zero-length string, so the field becomes non-null rather than null.
void TBlobField::LoadFromStream(TStream* Stream) {
  int64_t count = Stream->GetSize() - Stream->GetPosition();
  std::string bytes(size_t(std::max<int64_t>(count, 0)), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), int32_t(bytes.size()));
  SetData(std::move(bytes));
}

// Commit runs only after SaveToStream returns, so an exception skips it.
void TBlobField::SaveToFile(const AnsiString& FileName) const {
  TSaveFileStream stream(FileName);
  SaveToStream(&stream);
  stream.Commit();
}

// The file is opened for reading only, and its whole content is loaded.
void TBlobField::LoadFromFile(const AnsiString& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  LoadFromStream(&stream);
}

// A function-local static, built on first use, so registrations made during static initialisation
// of other files find the map ready.
static std::map<const TClassInfo*, TBlobField::TAssignHandler>& AssignHandlers() {
  static std::map<const TClassInfo*, TBlobField::TAssignHandler> handlers;
  return handlers;
}

// Registering the same class again replaces its handler.
void TBlobField::RegisterAssignHandler(const TClassInfo& destClass, TAssignHandler handler) {
  AssignHandlers()[&destClass] = handler;
}

// A TStrings target gets the text directly. Otherwise the class chain of Dest is walked upward, so
// the handler of the nearest registered class wins. Without one, the base AssignTo handles it.
void TBlobField::AssignTo(TPersistent* Dest) {
  if (auto* lines = dynamic_cast<TStrings*>(Dest)) return lines->SetText(GetAsString());
  for (const TClassInfo* c = &Dest->ClassType(); c; c = c->Parent()) {
    auto it = AssignHandlers().find(c);
    if (it != AssignHandlers().end()) return it->second(this, Dest);
  }
  TField::AssignTo(Dest);
}

// ============================================================================================
// data set: opening and closing
// ============================================================================================

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

// Destroying comes first so that Fire skips every handler during the close. The source list is
// copied because SetDataSet(nullptr) erases each source from dataSources_ while the loop runs.
TDataSet::~TDataSet() {
  Destroying();
  // A subclass closes its storage in its own destructor; whatever is still open here is the
  // in-memory part.
  if (GetActive()) DoClose();
  for (TDataSource* ds : std::vector<TDataSource*>(dataSources_)) ds->SetDataSet(nullptr);
}

// While loading, the wanted state is only recorded; Loaded opens the data set once loading ends.
void TDataSet::SetActive(bool value) {
  if (ComponentState().Contains(csLoading)) {
    streamedActive_ = value;
    return;
  }
  if (value == GetActive()) return;
  if (value)
    DoOpen();
  else
    DoClose();
}

// The flag is cleared before opening, so a failed open is not tried again by a later Loaded.
void TDataSet::Loaded() {
  TComponent::Loaded();
  if (streamedActive_) {
    streamedActive_ = false;
    SetActive(true);
  }
}

// The in-memory base opens with no rows.
std::vector<TRecordBuffer> TDataSet::InternalOpen() { return {}; }

// The in-memory base numbers inserted records from nextMemoryKey_. Bookmarks find records by these
// keys.
void TDataSet::InternalPost(TRecordBuffer& record, bool inserting) {
  // Only new records get a key; posted edits keep theirs.
  if (inserting) record.Key = nextMemoryKey_++;
}

void TDataSet::InternalDelete(const TRecordBuffer&) {}

// Storage opens before fields are built. If building fails, storage is closed again and records_
// and state stay untouched, so the data set stays closed.
void TDataSet::DoOpen() {
  Fire(BeforeOpen, this);
  std::vector<TRecordBuffer> records = InternalOpen();
  try {
    CreateFields();
  } catch (...) {
    InternalClose();
    throw;
  }
  records_ = std::move(records);
  // Keeps new keys above every loaded key. Loaded keys 3 and 7 raise a smaller nextMemoryKey_ to
  // 8.
  for (const TRecordBuffer& r : records_) nextMemoryKey_ = std::max(nextMemoryKey_, r.Key + 1);
  cursor_ = records_.empty() ? -1 : 0;
  // bof is set even when there are rows, since the cursor starts on the first one.
  bof_ = true;
  eof_ = records_.empty();
  modified_ = false;
  linkRow_ = -1;
  SetState(dsBrowse);
  DataEvent(deLayoutChange);
  Fire(AfterOpen, this);
  // AfterScroll fires only when there is a current row.
  if (!IsEmpty()) Fire(AfterScroll, this);
}

void TDataSet::DoClose() {
  Fire(BeforeClose, this);
  // State becomes inactive first, so links see the data set inactive and ActiveBuffer returns null
  // before storage and fields are freed.
  SetState(dsInactive);
  InternalClose();
  fields_.items_.clear();
  records_.clear();
  editBuffer_ = TRecordBuffer();
  cursor_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
  linkRow_ = -1;
  Fire(AfterClose, this);
}

// Fields are built in a local vector, so a failure part-way leaves fields_ unchanged.
void TDataSet::CreateFields() {
  std::vector<std::unique_ptr<TField>> fields;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    const TFieldDef& def = *fieldDefs_[i];
    // IndexOf returns the first definition with that name, so any later one reports an index other
    // than i. Names at 0 and 2 fail when i is 2.
    if (fieldDefs_.IndexOf(def.GetName()) != i)
      DatabaseError("Duplicate field name '" + def.GetName() + "'", this);
    std::unique_ptr<TField> f = MakeField(this, def);
    if (!f)
      DatabaseError("Field '" + def.GetName() + "' is of type " + FieldTypeName(def.GetDataType()) +
                        ", which this data set cannot hold",
                    this);
    // index_ is the field's slot in every record's Values.
    f->index_ = i;
    fields.push_back(std::move(f));
  }
  fields_.items_ = std::move(fields);
}

void TDataSet::CheckActive() const {
  if (!GetActive()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
  if (GetActive()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

// Replaces all rows at once. It drops any pending edit without the cancel events and returns to
// browse at the first row.
void TDataSet::ResetRecords(std::vector<TRecordBuffer> records) {
  records_ = std::move(records);
  editBuffer_ = TRecordBuffer();
  modified_ = false;
  linkRow_ = -1;
  cursor_ = records_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = records_.empty();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
}

// ============================================================================================
// data set: cursor
// ============================================================================================

bool TDataSet::IsEmpty() const { return records_.empty() && state_ != dsInsert; }

// 1-based, and -1 when closed. During an insert it reports the pending row's position; with no
// rows it gives 0.
int32_t TDataSet::GetRecNo() const {
  if (!GetActive()) return -1;
  if (state_ == dsInsert) return insertIndex_ + 1;
  return cursor_ + 1;
}

int32_t TDataSet::GetRecordCount() const {
  CheckActive();
  return int32_t(records_.size());
}

// The scroll event carries the signed number of rows moved. When the index does not change, bof
// and eof are still updated but no scroll event is sent.
void TDataSet::ScrollTo(int32_t index, bool bof, bool eof) {
  int32_t distance = index - cursor_;
  cursor_ = index;
  bof_ = bof;
  eof_ = eof;
  linkRow_ = -1;
  if (distance != 0) DataEvent(deDataSetScroll, nullptr, distance);
}

// CheckBrowseMode first posts or cancels any pending edit. With no rows the cursor becomes -1 and
// both bof and eof are set.
void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  ScrollTo(records_.empty() ? -1 : 0, true, records_.empty());
  Fire(AfterScroll, this);
}

// With no rows, size minus 1 is -1, and bof and eof are both set.
void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, this);
  ScrollTo(int32_t(records_.size()) - 1, records_.empty(), true);
  Fire(AfterScroll, this);
}

// Moves only if the cursor is not already at the end in that direction; the target is clamped to
// the rows. With 5 rows, cursor 3 and MoveBy(4), the target 7 passes the last index 4, so eof is
// set and the return value is 1. Sums use 64 bits so very large distances cannot overflow. The
// scroll events fire even when nothing moves.
int32_t TDataSet::MoveBy(int32_t distance) {
  CheckActive();
  CheckBrowseMode();
  int32_t moved = 0;
  Fire(BeforeScroll, this);
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    const int64_t last = int64_t(records_.size()) - 1;
    int64_t target = int64_t(cursor_) + distance;
    bool eof = target > last;
    bool bof = target < 0;
    target = std::clamp<int64_t>(target, 0, last);
    moved = int32_t(target - cursor_);
    ScrollTo(int32_t(target), bof, eof);
  }
  Fire(AfterScroll, this);
  return moved;
}

// The value is clamped: 0 goes to the first record, and 99 with 5 rows goes to the fifth. bof and
// eof are cleared. Asking for the current record fires no events.
void TDataSet::SetRecNo(int32_t value) {
  CheckActive();
  CheckBrowseMode();
  if (records_.empty()) return;
  int32_t index = std::clamp<int32_t>(value, 1, int32_t(records_.size())) - 1;
  if (index == cursor_) return;
  Fire(BeforeScroll, this);
  ScrollTo(index, false, false);
  Fire(AfterScroll, this);
}

// ============================================================================================
// data set: editing
// ============================================================================================

bool TDataSet::GetCanModify() const { return GetActive() && StorageCanModify(); }

// A pending change is posted and an unchanged buffer is cancelled. If Post throws, the data set
// stays in edit or insert state.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (!IsEditState(state_)) return;
  DataEvent(deCheckBrowseMode);
  if (modified_)
    Post();
  else
    Cancel();
}

// The previous edit is posted or cancelled before the new record starts. The new buffer has one
// null value per field.
void TDataSet::BeginInsert(bool append) {
  CheckActive();
  if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
  CheckBrowseMode();
  Fire(BeforeInsert, this);
  Fire(BeforeScroll, this);
  editBuffer_ = TRecordBuffer{0, std::vector<TFieldData>(size_t(fields_.GetCount()))};
  // Append, or an empty cursor, places the new row at the end; otherwise it goes before the
  // current row.
  insertIndex_ = append || cursor_ < 0 ? int32_t(records_.size()) : cursor_;
  linkRow_ = -1;
  SetState(dsInsert);
  // Called directly rather than through Fire. Values it sets go through SetFieldData, but
  // modified_ is reset next, so defaults alone do not count as a change: CheckBrowseMode would
  // cancel such a record.
  OnNewRecord(this);
  modified_ = false;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterInsert, this);
  Fire(AfterScroll, this);
}

void TDataSet::Append() { BeginInsert(true); }
void TDataSet::Insert() { BeginInsert(false); }

// Does nothing when already editing. An empty data set starts an insert instead.
void TDataSet::Edit() {
  CheckActive();
  if (IsEditState(state_)) return;
  if (records_.empty()) return Insert();
  if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
  Fire(BeforeEdit, this);
  // The edit works on a copy, so Cancel only has to throw the buffer away.
  editBuffer_ = records_[size_t(cursor_)];
  modified_ = false;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  Fire(AfterEdit, this);
}

// deUpdateRecord goes out first, so links and OnUpdateData can write pending control text into the
// buffer before the required fields are checked.
void TDataSet::Post() {
  CheckActive();
  if (!IsEditState(state_)) DatabaseError("Dataset not in edit or insert mode", this);
  DataEvent(deUpdateRecord);
  Fire(BeforePost, this);
  // A missing required value throws with the data set still in edit or insert state and the buffer
  // kept.
  for (const auto& f : fields_.items_)
    if (f->GetRequired() && std::holds_alternative<std::monostate>(editBuffer_.Values[size_t(f->GetIndex())]))
      DatabaseError("Field '" + f->GetFieldName() + "' must have a value", this);
  const bool inserting = state_ == dsInsert;
  // Storage is written before records_ changes. If it throws, the row is neither added nor
  // replaced.
  InternalPost(editBuffer_, inserting);
  if (inserting) {
    // The new row goes in at insertIndex_ and the cursor moves onto it.
    records_.insert(records_.begin() + insertIndex_, std::move(editBuffer_));
    cursor_ = insertIndex_;
  } else {
    records_[size_t(cursor_)] = std::move(editBuffer_);
  }
  editBuffer_ = TRecordBuffer();
  modified_ = false;
  bof_ = eof_ = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterPost, this);
}

// Does nothing outside edit or insert. After an insert is cancelled, the cursor stays on the row
// it was on; bof is set when that is the first row or there is none.
void TDataSet::Cancel() {
  if (!IsEditState(state_)) return;
  Fire(BeforeCancel, this);
  const bool wasInsert = state_ == dsInsert;
  editBuffer_ = TRecordBuffer();
  modified_ = false;
  SetState(dsBrowse);
  if (wasInsert) {
    bof_ = cursor_ <= 0;
    eof_ = records_.empty();
  }
  DataEvent(deDataSetChange);
  Fire(AfterCancel, this);
  if (wasInsert) Fire(AfterScroll, this);
}

// During an insert, deleting means dropping the pending record.
void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) return Cancel();
  if (records_.empty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
  if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
  Fire(BeforeDelete, this);
  Fire(BeforeScroll, this);
  // Storage is told before the row is erased, so a throw leaves the row in place.
  InternalDelete(records_[size_t(cursor_)]);
  records_.erase(records_.begin() + cursor_);
  editBuffer_ = TRecordBuffer();
  modified_ = false;
  // The cursor stays on the same index, which now holds the next row, or steps back when the last
  // row went. Deleting row 2 of 3 leaves the cursor on 1; deleting the only row leaves -1.
  if (cursor_ >= int32_t(records_.size())) cursor_ = int32_t(records_.size()) - 1;
  bof_ = eof_ = records_.empty();
  linkRow_ = -1;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterDelete, this);
  Fire(AfterScroll, this);
}

// Writes land only in editBuffer_, never in records_ directly, and mark the record modified. Each
// is followed by a field-change event.
void TDataSet::SetFieldData(TField* field, TFieldData value) {
  if (!IsEditState(state_)) DatabaseError("Dataset not in edit or insert mode", this);
  if (field->GetReadOnly()) DatabaseError("Field '" + field->GetFieldName() + "' cannot be modified", this);
  editBuffer_.Values[size_t(field->GetIndex())] = std::move(value);
  modified_ = true;
  DataEvent(deFieldChange, field);
}

// linkRow_ is a row picked by a data link, counted in the rows a link sees. During an insert those
// rows include the pending record at insertIndex_, and the rows after it shift up by one. With
// insertIndex_ 2, link row 2 is the edit buffer, row 3 is records_[2], and row 1 is records_[1].
const TRecordBuffer* TDataSet::ActiveBuffer() const {
  if (state_ == dsInactive) return nullptr;
  if (linkRow_ >= 0) {
    if (state_ == dsInsert) {
      if (linkRow_ == insertIndex_) return &editBuffer_;
      return &records_[size_t(linkRow_ > insertIndex_ ? linkRow_ - 1 : linkRow_)];
    }
    if (state_ == dsEdit && linkRow_ == cursor_) return &editBuffer_;
    return &records_[size_t(linkRow_)];
  }
  if (IsEditState(state_)) return &editBuffer_;
  return cursor_ < 0 ? nullptr : &records_[size_t(cursor_)];
}

// ============================================================================================
// data set: bookmarks and fields
// ============================================================================================

int32_t TDataSet::IndexOfKey(int64_t key, int32_t hint) const {
  // The bookmark's saved row is tried first; if the key is not there, every row is searched.
  if (hint >= 0 && hint < int32_t(records_.size()) && records_[size_t(hint)].Key == key) return hint;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Key == key) return int32_t(i);
  return -1;
}

// Empty (not valid) when closed or when there is no current row.
TBookmark TDataSet::GetBookmark() const {
  TBookmark b;
  if (!GetActive() || cursor_ < 0) return b;
  b.key_ = records_[size_t(cursor_)].Key;
  b.hint_ = cursor_;
  b.valid_ = true;
  return b;
}

// A bookmark whose record was deleted, or an invalid one, raises "Record not found" and the cursor
// does not move.
void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  CheckBrowseMode();
  int32_t index = bookmark.valid_ ? IndexOfKey(bookmark.key_, bookmark.hint_) : -1;
  if (index < 0) DatabaseError("Record not found", this);
  Fire(BeforeScroll, this);
  ScrollTo(index, false, false);
  Fire(AfterScroll, this);
}

// An invalid bookmark sorts before a valid one: false minus true gives -1, and two invalid ones
// are equal. If either record is gone, the order falls back on the keys; otherwise it follows row
// position.
int32_t TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (!a.valid_ || !b.valid_) return int32_t(a.valid_) - int32_t(b.valid_);
  if (a.key_ == b.key_) return 0;
  int32_t ia = IndexOfKey(a.key_, a.hint_), ib = IndexOfKey(b.key_, b.hint_);
  if (ia < 0 || ib < 0) return a.key_ < b.key_ ? -1 : 1;
  return ia < ib ? -1 : 1;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  return GetActive() && bookmark.valid_ && IndexOfKey(bookmark.key_, bookmark.hint_) >= 0;
}

TField* TDataSet::FindField(const AnsiString& name) const { return fields_.FindField(name); }

// Throws for an unknown name, where FindField returns nullptr.
TField* TDataSet::FieldByName(const AnsiString& name) const {
  TField* f = fields_.FindField(name);
  if (!f) DatabaseError("Field '" + name + "' not found", this);
  return f;
}

// EndUpdate runs on both paths, so a throw still balances BeginUpdate.
void TDataSet::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  try {
    List->Clear();
    if (GetActive()) {
      for (const auto& f : fields_.items_) List->Add(f->GetFieldName());
    } else {
      // A closed data set answers from its structure (a table reads it from storage).
      const_cast<TDataSet*>(this)->fieldDefs_.Update();
      for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) List->Add(fieldDefs_[i]->GetName());
    }
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

// ============================================================================================
// data set: notifications
// ============================================================================================

void TDataSet::SetState(TDataSetState state) {
  // Every real state change drops the link row override and tells the sources.
  if (state == state_) return;
  state_ = state;
  linkRow_ = -1;
  DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int32_t info) {
  // While controls are disabled, events are only noted. A layout change and any data change are
  // remembered for EnableControls; state, update-record and check-browse events are not counted.
  if (disableCount_ > 0) {
    if (event == deLayoutChange)
      disabledLayoutPending_ = true;
    else if (event != deUpdateState && event != deUpdateRecord && event != deCheckBrowseMode)
      disabledEventPending_ = true;
    return;
  }
  // Iterates over a copy and checks membership again, so a source removed by an earlier handler is
  // skipped rather than called.
  for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
    if (std::find(dataSources_.begin(), dataSources_.end(), ds) != dataSources_.end())
      ds->DataEvent(event, field, info);
}

// Calls nest. Only the outermost records the state and resets the pending flags.
void TDataSet::DisableControls() {
  if (disableCount_++ == 0) {
    disableState_ = state_;
    disabledEventPending_ = disabledLayoutPending_ = false;
  }
}

// An extra EnableControls is ignored, and only the outermost one replays. A changed state is sent
// first. A layout change then stands in for any plain data change, and nothing more is sent when
// the data set is closed.
void TDataSet::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  const bool layout = disabledLayoutPending_, changed = disabledEventPending_;
  disabledEventPending_ = disabledLayoutPending_ = false;
  if (disableState_ != state_) DataEvent(deUpdateState);
  if (state_ != dsInactive && (layout || changed)) DataEvent(layout ? deLayoutChange : deDataSetChange);
}

// A pending insert counts as one more row.
int32_t TDataSet::LinkRowCount() const {
  if (!GetActive()) return 0;
  return int32_t(records_.size()) + (state_ == dsInsert ? 1 : 0);
}

// An unset override falls back on the pending insert row, or else the cursor.
int32_t TDataSet::LinkCurrentRow() const {
  if (linkRow_ >= 0) return linkRow_;
  if (state_ == dsInsert) return insertIndex_;
  return cursor_;
}

// Choosing the current row clears the override, so -1 keeps meaning the current row. For example,
// row 0 while the cursor is on 0 leaves linkRow_ at -1.
void TDataSet::SetLinkRow(int32_t row) {
  CheckActive();
  if (row < 0 || row >= LinkRowCount()) DatabaseError("Row " + IntToStr(row) + " is out of range", this);
  const int32_t current = state_ == dsInsert ? insertIndex_ : cursor_;
  linkRow_ = row == current ? -1 : row;
}

// ============================================================================================
// data links
// ============================================================================================

TDataLink::~TDataLink() {
  // Unhooks from the source so it never calls a freed link.
  if (dataSource_) std::erase(dataSource_->links_, this);
}

// UpdateState runs at once so the link takes on the new source's state. Detaching, with nullptr,
// makes it inactive.
void TDataLink::SetDataSource(TDataSource* value) {
  if (value == dataSource_) return;
  if (dataSource_) std::erase(dataSource_->links_, this);
  dataSource_ = value;
  if (dataSource_) dataSource_->links_.push_back(this);
  UpdateState();
}

TDataSet* TDataLink::GetDataSet() const { return dataSource_ ? dataSource_->GetDataSet() : nullptr; }

// A change in activity fires only ActiveChanged, with editing_ updated silently. Only when
// activity is unchanged does a change in editing fire EditingChanged.
void TDataLink::UpdateState() {
  const TDataSetState state = dataSource_ ? dataSource_->GetState() : dsInactive;
  const bool active = state != dsInactive;
  const bool editing = IsEditState(state);
  if (active != active_) {
    active_ = active;
    editing_ = editing;
    ActiveChanged();
  } else if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

// An inactive link reports 0 rows and row -1, and ignores SetActiveRecord.
int32_t TDataLink::GetRecordCount() const { return active_ ? GetDataSet()->LinkRowCount() : 0; }

int32_t TDataLink::GetActiveRecord() const { return active_ ? GetDataSet()->LinkCurrentRow() : -1; }

void TDataLink::SetActiveRecord(int32_t row) {
  if (active_) GetDataSet()->SetLinkRow(row);
}

// deRecordChange passes nullptr to RecordChanged, meaning the whole record. deCheckBrowseMode and
// other events are ignored.
void TDataLink::DataEvent(TDataEvent event, TField* field, int32_t info) {
  switch (event) {
    case deUpdateState:
      UpdateState();
      break;
    case deFieldChange:
      RecordChanged(field);
      break;
    case deRecordChange:
      RecordChanged(nullptr);
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deLayoutChange:
      LayoutChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(info);
      break;
    case deUpdateRecord:
      UpdateData();
      break;
    default:
      break;
  }
}

// ============================================================================================
// data sources
// ============================================================================================

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

// The source detaches from its data set first, then from each link. The link list is copied
// because SetDataSource(nullptr) erases from links_.
TDataSource::~TDataSource() {
  Destroying();
  SetDataSet(nullptr);
  for (TDataLink* link : std::vector<TDataLink*>(links_)) link->SetDataSource(nullptr);
}

// A disabled source, or one without a data set, reports inactive whatever the data set's state.
TDataSetState TDataSource::GetState() const {
  return enabled_ && dataSet_ ? dataSet_->GetState() : dsInactive;
}

// Moves this source between data set lists, then lets links and OnStateChange see the new state.
void TDataSource::SetDataSet(TDataSet* value) {
  if (value == dataSet_) return;
  if (dataSet_) std::erase(dataSet_->dataSources_, this);
  dataSet_ = value;
  if (dataSet_) dataSet_->dataSources_.push_back(this);
  NotifyLinksState();
}

void TDataSource::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  NotifyLinksState();
}

// Links are updated first. OnStateChange fires only when the effective state differs from the last
// one reported, and never during destruction.
void TDataSource::NotifyLinksState() {
  for (TDataLink* link : std::vector<TDataLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->UpdateState();
  TDataSetState state = GetState();
  if (state != lastState_) {
    lastState_ = state;
    if (!ComponentState().Contains(csDestroying)) OnStateChange(this);
  }
}

// A disabled source drops every event. OnDataChange gets the field only for a field change and
// nullptr otherwise; update-record events go to OnUpdateData instead.
void TDataSource::DataEvent(TDataEvent event, TField* field, int32_t info) {
  if (!enabled_) return;
  if (event == deUpdateState) return NotifyLinksState();
  if (event == deCheckBrowseMode) return;
  if (event == deUpdateRecord)
    OnUpdateData(this);
  else
    OnDataChange(this, event == deFieldChange ? field : nullptr);
  // The list is copied and membership checked again, so links removed by a handler are skipped.
  for (TDataLink* link : std::vector<TDataLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->DataEvent(event, field, info);
}

// ============================================================================================
// class information
// ============================================================================================

PL_ENUM_NAMES(TFieldType, "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean",
              "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
              "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
              "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT", "ftArray",
              "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant", "ftInterface", "ftIDispatch",
              "ftGuid")

const TClassInfo& TFieldDef::ClassInfo() {
  // Size and Required declare defaults; Name and DataType declare none.
  static const TClassInfo info = TClassInfo::Of<TFieldDef, TPersistent>("TFieldDef")
                                     .Prop("Name", &TFieldDef::GetName, &TFieldDef::SetName)
                                     .Prop("DataType", &TFieldDef::GetDataType, &TFieldDef::SetDataType)
                                     .Prop("Size", &TFieldDef::GetSize, &TFieldDef::SetSize)
                                     .Default(0)
                                     .Prop("Required", &TFieldDef::GetRequired, &TFieldDef::SetRequired)
                                     .Default(false);
  return info;
}

const TClassInfo& TFieldDefs::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFieldDefs, TPersistent>("TFieldDefs");
  return info;
}

const TClassInfo& TField::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TField, TPersistent>("TField");
  return info;
}

// Each field class gets a lazily built class record naming its base, which the class-chain walk in
// AssignTo follows.
#define PL_FIELD_CLASS(T, Base)                                 \
  const TClassInfo& T::ClassInfo() {                            \
    static const TClassInfo info = TClassInfo::Of<T, Base>(#T); \
    return info;                                                \
  }
PL_FIELD_CLASS(TStringField, TField)
PL_FIELD_CLASS(TWideStringField, TStringField)
PL_FIELD_CLASS(TNumericField, TField)
PL_FIELD_CLASS(TLargeintField, TNumericField)
PL_FIELD_CLASS(TIntegerField, TLargeintField)
PL_FIELD_CLASS(TSmallintField, TIntegerField)
PL_FIELD_CLASS(TWordField, TIntegerField)
PL_FIELD_CLASS(TFloatField, TNumericField)
PL_FIELD_CLASS(TBooleanField, TField)
PL_FIELD_CLASS(TDateTimeField, TField)
PL_FIELD_CLASS(TBlobField, TField)
PL_FIELD_CLASS(TMemoField, TBlobField)
PL_FIELD_CLASS(TGraphicField, TBlobField)
PL_FIELD_CLASS(TDataLink, TPersistent)
#undef PL_FIELD_CLASS

const TClassInfo& TDataSet::ClassInfo() {
  // Registers each data set event by name so it can be bound when the component is loaded.
  static const TClassInfo info = TClassInfo::Of<TDataSet, TComponent>("TDataSet")
                                     .Event("BeforeOpen", &TDataSet::BeforeOpen)
                                     .Event("AfterOpen", &TDataSet::AfterOpen)
                                     .Event("BeforeClose", &TDataSet::BeforeClose)
                                     .Event("AfterClose", &TDataSet::AfterClose)
                                     .Event("BeforeInsert", &TDataSet::BeforeInsert)
                                     .Event("AfterInsert", &TDataSet::AfterInsert)
                                     .Event("BeforeEdit", &TDataSet::BeforeEdit)
                                     .Event("AfterEdit", &TDataSet::AfterEdit)
                                     .Event("BeforePost", &TDataSet::BeforePost)
                                     .Event("AfterPost", &TDataSet::AfterPost)
                                     .Event("BeforeCancel", &TDataSet::BeforeCancel)
                                     .Event("AfterCancel", &TDataSet::AfterCancel)
                                     .Event("BeforeDelete", &TDataSet::BeforeDelete)
                                     .Event("AfterDelete", &TDataSet::AfterDelete)
                                     .Event("BeforeScroll", &TDataSet::BeforeScroll)
                                     .Event("AfterScroll", &TDataSet::AfterScroll)
                                     .Event("OnNewRecord", &TDataSet::OnNewRecord);
  return info;
}

const TClassInfo& TDataSource::ClassInfo() {
  // AutoEdit and Enabled declare true as their default; DataSet declares none.
  static const TClassInfo info = TClassInfo::Of<TDataSource, TComponent>("TDataSource")
                                     .Prop("AutoEdit", &TDataSource::GetAutoEdit, &TDataSource::SetAutoEdit)
                                     .Default(true)
                                     .Prop("DataSet", &TDataSource::GetDataSet, &TDataSource::SetDataSet)
                                     .Prop("Enabled", &TDataSource::GetEnabled, &TDataSource::SetEnabled)
                                     .Default(true)
                                     .Event("OnStateChange", &TDataSource::OnStateChange)
                                     .Event("OnDataChange", &TDataSource::OnDataChange)
                                     .Event("OnUpdateData", &TDataSource::OnUpdateData);
  return info;
}
