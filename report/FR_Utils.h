// The report engine's small shared routines: the stream forms of strings and string lists that
// report definitions and prepared pages are made of, the stored font-style bits, lookup of
// components and data fields by name, the value of a data field, list and text helpers, engine
// texts by number, two control helpers and the XML text form of a report definition.
//
// Sections: stream forms / font style / components and fields / strings / texts / controls /
// XML.
// Thread contract: UI thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/runtime/Streams.h"
#include "platform/runtime/Variants.h"
#include "platform/ui/Graphics.h"

class TComponent;
class TControl;
class TDataSet;
class TField;
class TStrings;
class TWinControl;

// ============================================================================ stream forms ====
// Little-endian.  A string is its 16-bit length, its bytes and a 0 byte; a list is its 16-bit
// line count, then each line as length and bytes followed by 13, or by 0 after the last line (an
// empty list is the count 0 and one 0 byte).  Older files hold strings ended by a 0 byte and lists
// of lines separated by 13 and ended by 0.
//
// Every reader raises EReadError "Stream read error" when the stream ends before the form does,
// so that a cut file is refused rather than read on with stale values.  Writers refuse a string,
// a line or a list longer than its 16-bit length can say (EWriteError), rather than write a
// wrapped length that would corrupt everything after it.

constexpr int32_t MaxStreamStrLength = 65535;

// The memory stream a definition is being read from, while it is read: the readers below take
// its bytes in place instead of through a virtual call or two per field.  Only the framework's
// own memory streams are lent (a subclass may read differently).
extern TCustomMemoryStream* frDirectStream;
class TfrDirectReading {
 public:
  explicit TfrDirectReading(TStream* stream);
  ~TfrDirectReading() { frDirectStream = saved_; }
  TfrDirectReading(const TfrDirectReading&) = delete;
  TfrDirectReading& operator=(const TfrDirectReading&) = delete;

 private:
  TCustomMemoryStream* saved_;
};
// The next count bytes of the stream being read when it is lent and holds them (then passed
// over), else nullptr.
[[gnu::always_inline]] inline const unsigned char* StreamTakeDirect(TStream* stream, int32_t count) {
  if (stream != frDirectStream || count > frDirectStream->Remaining()) return nullptr;
  const unsigned char* bytes = frDirectStream->Current();
  frDirectStream->Skip(count);
  return bytes;
}
// Count bytes, or the stream's error when it ends first (with ReadBuffer's effect on the stream).
[[gnu::always_inline]] inline void StreamReadBytes(TStream* stream, void* buffer, int32_t count) {
  if (const unsigned char* bytes = StreamTakeDirect(stream, count))
    std::memcpy(buffer, bytes, size_t(count));
  else
    stream->ReadBuffer(buffer, count);
}

// Fixed-width fields of a record gathered into one write, or taken from one read, in the order
// the record lays them out (little-endian).  Records are read and written field by field
// otherwise, which costs a stream call per field.
class TfrFieldBlock {
 public:
  static constexpr int32_t Capacity = 64;
  TfrFieldBlock() = default;
  // What was read may lie in the block itself: a copy would point into the original.
  TfrFieldBlock(const TfrFieldBlock&) = delete;
  TfrFieldBlock& operator=(const TfrFieldBlock&) = delete;
  template <class T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (size_ + int32_t(sizeof value) > Capacity) Overflow();
    std::memcpy(bytes_ + size_, &value, sizeof value);
    size_ += int32_t(sizeof value);
  }
  template <class T>
  T Get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (pos_ + int32_t(sizeof value) > size_) Overflow();
    std::memcpy(&value, data_ + pos_, sizeof value);
    pos_ += int32_t(sizeof value);
    return value;
  }
  // Writes what was put and starts again.
  void WriteTo(TStream* stream);
  const uint8_t* Bytes() const { return bytes_; }
  int32_t Size() const { return size_; }
  // Reads count bytes (raising EReadError when the stream ends first) for Get; from a lent
  // stream they are taken where they lie.
  void ReadFrom(TStream* stream, int32_t count) {
    if (count < 0 || count > Capacity) Overflow();
    data_ = StreamTakeDirect(stream, count);
    if (data_ == nullptr) {
      stream->ReadBuffer(bytes_, count);
      data_ = bytes_;
    }
    size_ = count;
    pos_ = 0;
  }

 private:
  [[noreturn]] static void Overflow();
  uint8_t bytes_[Capacity];
  const uint8_t* data_ = bytes_;
  int32_t size_ = 0, pos_ = 0;
};

// A record's fields, strings and lists gathered in the stream forms above and written in one
// stream call by Flush: a definition holds thousands of records of small fields.  A field that
// cannot be written refuses the record before any of it reaches the stream.
class TfrRecordWriter {
 public:
  explicit TfrRecordWriter(TStream* stream) : stream_(stream) {}
  // Gathers in storage once a record outgrows the buffer in place (at once when storage is
  // larger): a writer of many records keeps its block from one use to the next.
  TfrRecordWriter(TStream* stream, AnsiString& storage);
  TfrRecordWriter(const TfrRecordWriter&) = delete;
  TfrRecordWriter& operator=(const TfrRecordWriter&) = delete;

  template <class T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Append(&value, sizeof value);
  }
  void PutStr(const AnsiString& text) { PutStr(text.data(), text.size()); }
  void PutStr(const char* text, size_t length) {
    PutBytes(text, length);
    Put<uint8_t>(0);
  }
  // The 16-bit length and the bytes, no terminator.
  void PutBytes(const AnsiString& text) { PutBytes(text.data(), text.size()); }
  void PutBytes(const char* text, size_t length) {
    if (length > size_t(MaxStreamStrLength)) TooLong();
    Put<uint16_t>(uint16_t(length));
    Append(text, length);
  }
  // nullptr stands for an empty list.
  void PutMemo(TStrings* list);
  // The fields put into block, in one step.
  void PutBlock(const TfrFieldBlock& block) { Append(block.Bytes(), size_t(block.Size())); }
  // Bytes already in their stored form.
  void PutStored(const void* bytes, size_t count) { Append(bytes, count); }
  // The bytes gathered since the last Flush.
  size_t Size() const { return size_; }
  // Overwrites a 32-bit field gathered at offset (a placeholder whose value is known later).
  void Patch(size_t offset, int32_t value) { std::memcpy(data_ + offset, &value, sizeof value); }
  // Writes what was gathered and starts again.
  void Flush();

 private:
  void Append(const void* bytes, size_t count) {
    if (count > capacity_ - size_) Grow(count);
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
  }
  // Moves what was gathered to a larger block on the heap.
  void Grow(size_t count);
  [[noreturn]] static void TooLong();

  TStream* stream_;
  char small_[512];
  char* data_ = small_;
  size_t size_ = 0, capacity_ = sizeof small_;
  AnsiString spilled_;
  AnsiString* storage_ = &spilled_;
};

void StreamWriteStr(TStream* stream, const AnsiString& text);
void StreamReadStr(TStream* stream, AnsiString& text);
void StreamWriteMemo(TStream* stream, TStrings* list);
// Clears the list first; stops after the line followed by 0 (the count only tells an empty list).
void StreamReadMemo(TStream* stream, TStrings* list);
// The lines that follow a count other than 0, added to the list.
void StreamReadMemoLines(TStream* stream, TStrings* list);
void StreamReadStrOld(TStream* stream, AnsiString& text);
// A 13 ends a line (also an empty one); the final 0 adds the last line only when it is not empty.
void StreamReadMemoOld(TStream* stream, TStrings* list);
// One little-endian field of a record, raising the stream's error when the stream ends first.
template <class T>
[[gnu::always_inline]] inline T StreamReadValue(TStream* stream) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value{};
  StreamReadBytes(stream, &value, int32_t(sizeof value));
  return value;
}
template <class T>
void StreamWriteValue(TStream* stream, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  stream->WriteBuffer(&value, int32_t(sizeof value));
}
inline uint16_t StreamReadWord16(TStream* stream) { return StreamReadValue<uint16_t>(stream); }
void StreamWriteWord16(TStream* stream, uint16_t value);
void StreamWriteInt32(TStream* stream, int32_t value);

// ============================================================================ font style ======
// Stored bits: 1 italic, 2 bold, 4 underline, 8 strike-out; other bits are dropped.

TFontStyles FontStyleFromStored(int32_t bits);
int32_t FontStyleToStored(TFontStyles style);

// ============================================================================ components and fields

// Without a "." the owner's component of that name; "Form.Comp" and "Form.Frame.Comp" start at a
// global component (a form or data module).  nil when a piece is missing; any failure of the
// lookup (no owner to search) raises EClassNotFound "Missing " + name.
TComponent* FindComponentPath(TComponent* owner, const AnsiString& name);

// Turns a field reference (Field, DataSet.Field, Form.DataSet.Field, Form.Frame.DataSet.Field,
// the field part possibly in double quotes and then holding dots) into a data set and a field
// name that the data set has.  dataSet comes in as the default for a bare field name.  Missing
// pieces give an empty field name (and, for a missing component in the middle of the path, no
// data set); a component that is not a data set gives no data set.
void ResolveDataSetField(const AnsiString& reference, TDataSet*& dataSet, AnsiString& fieldName);
// name when the data set has a field of that name (without regard to case), else "".
AnsiString ExistingFieldName(TDataSet* dataSet, const AnsiString& name);
// The field's value for expressions: its display text when a text handler is set or for large
// integers, else its value; null becomes "" (strings), False (booleans) or 0.  Opens the data set.
Variant FieldValueOf(TField* field);
// True when the reference names no field of a data set, else the field's null state.  A bare
// name is looked for in defaultDataSet.
bool FieldIsNullByName(const AnsiString& reference, TDataSet* defaultDataSet);

// Where one-dot references look for their data set: the owner of the report at work (nil
// without a report).
TComponent* FieldLookupOwner();

// ============================================================================ strings =========

// Drops one enclosing pair of double quotes from a text longer than two characters.
AnsiString StripDoubleQuotes(const AnsiString& text);
// The text from position (1-based) to the next ";" or the end; position is left after the ";".
AnsiString NextListItem(const AnsiString& text, int32_t& position);
// "a;;b" gives a, an empty item and b; a trailing ";" adds nothing.
void SplitSemicolonList(const AnsiString& text, TStrings* list);
// Line feed, carriage return, double quote, "&", "<" and ">" become numeric character references.
AnsiString XmlEscape(const AnsiString& text);
// Every byte from position 0 as two upper-case hexadecimal digits.
AnsiString StreamToHex(TMemoryStream* stream);
// Every character code lowered by 10, modulo 256.
AnsiString UnshiftPassword(const AnsiString& text);

// ============================================================================ texts ===========

// The engine text of a string-table number ("" when there is none).
AnsiString ResText(int32_t id);

// ============================================================================ controls ========

// The visible child (searched from the last, descending into windowed containers) under point,
// given in parent's client coordinates; nil when none.
TControl* ControlAtPoint(TWinControl* parent, TPoint point);
// Labels grey their font and other windowed controls their background when disabled.
void SetControlsEnabled(const std::vector<TControl*>& controls, bool enabled);

// ============================================================================ XML
// Pieces of the XML text form of a definition (written only when a report asks for XML).

class TfrVariables;
class TfrReport;

// The definition as XML text: the report's options and script, then every page with its
// objects (FR_UtilsXml.cpp).
void ReportToXml(TfrReport* report, TMemoryStream* stream);
// text, carriage return, line feed.
void XmlWriteLn(TStream* stream, const AnsiString& text);
// name="value" (the value as given: escape it first where it is text).
AnsiString XmlAttr(const AnsiString& name, const AnsiString& value);
// Appends a script as the procedure name + "OnBeforePrint" wrapping it for the XML script text;
// an empty script adds nothing.
void XmlAddScriptProcedure(TStrings* list, const AnsiString& name, TStrings* script);
// The "Propdata" attribute: the property stream of an empty Datasets collection and a
// Variables collection of (Name, Value) items, as upper-case hexadecimal.
AnsiString XmlPropData(TfrVariables* variables);
// A paper length or margin in page pixels as the XML form counts it: / 3.77953 × 812 / 775,
// rounded halves to even.
int32_t XmlPaperUnits(double pixels);
