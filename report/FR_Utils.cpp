// Sections: stream forms / font style / components and fields / strings / texts / controls / XML.
#include "report/FR_Utils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "platform/data/DB.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdButtons.h"
#include "report/FR_Class.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DBSet.h"
#include "report/FR_Pars.h"

namespace {

// Serves the old zero-terminated forms and the single byte that follows an empty memo's zero
// count.
uint8_t ReadByte(TStream* stream) {
  uint8_t b = 0;
  StreamReadBytes(stream, &b, 1);
  return b;
}

void WriteByte(TStream* stream, uint8_t b) { stream->WriteBuffer(&b, 1); }

// Counts are stored as 16-bit words, so a larger one is refused with EWriteError rather than
// written wrapped.
void CheckLength(size_t length) {
  if (length > size_t(MaxStreamStrLength)) throw EWriteError("Text longer than 65535 characters");
}

}  // namespace

// ============================================================================ stream forms ====

void TfrFieldBlock::WriteTo(TStream* stream) {
  // Emptying the block afterwards lets the same block build the next record.
  if (size_ > 0) stream->WriteBuffer(bytes_, size_);
  size_ = pos_ = 0;
}

TCustomMemoryStream* frDirectStream = nullptr;

// saved_ keeps the previous direct stream. Only these three exact dynamic types become direct;
// typeid does not match derived types. The readers below then take bytes from the stream's memory
// instead of calling ReadBuffer.
TfrDirectReading::TfrDirectReading(TStream* stream) : saved_(frDirectStream) {
  const std::type_info& type = typeid(*stream);
  if (type == typeid(TMemoryStream) || type == typeid(TStringStream) || type == typeid(TResourceStream))
    frDirectStream = static_cast<TCustomMemoryStream*>(stream);
}

void TfrFieldBlock::Overflow() { throw EInvalidOperation("Record field block overflow"); }

namespace {

// A line buffer reused from one list to the next: a definition of thousands of lists would
// otherwise allocate and free one for each.  Taken out of the pool while in use, so a stream
// that reads through these helpers itself gets its own.
AnsiString& BufferPool() {
  thread_local AnsiString pool;
  return pool;
}
// Moving the string out leaves the pool empty, so a nested taker gets a fresh string. clear keeps
// the capacity, so later assignments reuse the allocation.
AnsiString TakeBuffer() {
  AnsiString buffer = std::move(BufferPool());
  buffer.clear();
  return buffer;
}
void ReturnBuffer(AnsiString& buffer) { BufferPool() = std::move(buffer); }
// Hands its buffer back on every exit, including an exception. It cannot be copied, so the buffer
// goes back once.
struct TPooledBuffer {
  AnsiString text = TakeBuffer();
  TPooledBuffer() = default;
  TPooledBuffer(const TPooledBuffer&) = delete;
  TPooledBuffer& operator=(const TPooledBuffer&) = delete;
  ~TPooledBuffer() { ReturnBuffer(text); }
};

// length bytes and the one byte after them (returned) into text, in one read; refused before
// allocating when the stream cannot hold them.
uint8_t ReadBytesAndMark(TStream* stream, int32_t length, AnsiString& text) {
  // On the direct stream the bytes are taken straight from its memory, with no intermediate read.
  if (stream == frDirectStream) {
    // Room is needed for length bytes plus the mark. For example, length 5 with 5 bytes left is
    // refused.
    if (length >= frDirectStream->Remaining()) throw EReadError("Stream read error");
    const unsigned char* bytes = frDirectStream->Current();
    // Most stored strings of a view are empty (format, tag, highlight condition): clearing is
    // inline, an assignment is a call.
    if (length == 0)
      text.clear();
    else
      text.assign(reinterpret_cast<const char*>(bytes), size_t(length));
    // length + 1 also passes the mark. bytes still points into the stream's memory, so reading
    // bytes[length] afterwards is valid.
    frDirectStream->Skip(length + 1);
    return bytes[length];
  }
  // Checked before resize, so a corrupt length cannot cause a large allocation.
  if (length >= stream->Size() - stream->Position()) throw EReadError("Stream read error");
  // One extra byte lets the mark arrive in the same read; it is then taken off the end.
  text.resize(size_t(length) + 1);
  stream->ReadBuffer(text.data(), length + 1);
  const uint8_t mark = uint8_t(text.back());
  text.pop_back();
  return mark;
}

}  // namespace

// Starts on the inline buffer unless the caller's storage is already larger. In that case records
// are built in storage from the start, reusing its allocation.
TfrRecordWriter::TfrRecordWriter(TStream* stream, AnsiString& storage) : stream_(stream), storage_(&storage) {
  if (storage.size() > capacity_) {
    data_ = storage.data();
    capacity_ = storage.size();
  }
}

// Capacity at least doubles. For example, capacity 64, size 60 and count 10 give max(128, 70) =
// 128.
void TfrRecordWriter::Grow(size_t count) {
  // The storage is a block of bytes at its full size; size_ tells how much of it holds the record.
  AnsiString& storage = *storage_;
  const size_t wanted = std::max(capacity_ * 2, size_ + count);
  // Leaving the inline buffer copies the used bytes into storage. Storage is only enlarged, never
  // shrunk, so a bigger earlier allocation is kept.
  if (data_ == small_) {
    if (storage.size() < wanted) storage.resize(wanted);
    std::memcpy(storage.data(), small_, size_);
  } else {
    storage.resize(wanted);
  }
  // Read again because resize may have moved the bytes.
  data_ = storage.data();
  capacity_ = storage.size();
}

void TfrRecordWriter::TooLong() { throw EWriteError("Text longer than 65535 characters"); }

// A null list is written as an empty memo. An empty memo is the count 0 followed by one 0 byte,
// which StreamReadMemo consumes.
void TfrRecordWriter::PutMemo(TStrings* list) {
  const int32_t n = list ? list->Count() : 0;
  CheckLength(size_t(n));
  Put<uint16_t>(uint16_t(n));
  if (n == 0) Put<uint8_t>(0);
  // The engine's own lists give their lines without a copy each.
  const auto* plain = list && typeid(*list) == typeid(TStringList) ? static_cast<TStringList*>(list) : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    if (plain)
      PutBytes(plain->StringRef(i));
    else
      PutBytes(list->Strings(i));
    // 13 between lines and 0 after the last: the readers stop on 0, not on the count.
    Put<uint8_t>(i + 1 < n ? 13 : 0);
  }
}

// The whole record goes out in one write; resetting size_ lets the writer be reused.
void TfrRecordWriter::Flush() {
  if (size_ > 0) stream_->WriteBuffer(data_, int32_t(size_));
  size_ = 0;
}

void StreamWriteStr(TStream* stream, const AnsiString& text) {
  TfrRecordWriter out(stream);
  out.PutStr(text);
  out.Flush();
}

// The byte after the text is read and dropped.
void StreamReadStr(TStream* stream, AnsiString& text) {
  const uint16_t n = StreamReadWord16(stream);
  if (stream == frDirectStream) {
    // Checked before text changes.
    ReadBytesAndMark(stream, n, text);
    return;
  }
  // Read into a temporary, so text stays unchanged when the read throws.
  AnsiString read;
  ReadBytesAndMark(stream, n, read);
  text = std::move(read);
}

void StreamWriteMemo(TStream* stream, TStrings* list) {
  TfrRecordWriter out(stream);
  out.PutMemo(list);
  out.Flush();
}

// The count is only tested against zero. A nonzero count is followed by lines read until a 0 mark.
void StreamReadMemo(TStream* stream, TStrings* list) {
  list->Clear();
  if (StreamReadWord16(stream) == 0) {
    ReadByte(stream);
    return;
  }
  StreamReadMemoLines(stream, list);
}

// The count has already been read. A plain TStringList takes each freshly read line by move; other
// lists get every line through one pooled buffer.
void StreamReadMemoLines(TStream* stream, TStrings* list) {
  // The engine's own lists take each line's storage as read, without a second copy.
  if (typeid(*list) == typeid(TStringList)) {
    auto* plain = static_cast<TStringList*>(list);
    for (;;) {
      const uint16_t n = StreamReadWord16(stream);
      AnsiString text;
      const uint8_t mark = ReadBytesAndMark(stream, n, text);
      plain->AddMoved(std::move(text));
      if (mark == 0) break;
    }
    return;
  }
  TPooledBuffer line;
  for (;;) {
    const uint16_t n = StreamReadWord16(stream);
    const uint8_t mark = ReadBytesAndMark(stream, n, line.text);
    list->Add(line.text);
    if (mark == 0) break;
  }
}

// ---------------------------------------------------------------------------- lines held as stored

namespace {
// The head of a block of lines held as stored (TfrLazyStrings::StoredSize reads it too).
struct TStoredHead {
  // lines is the number of lines held; bytes is the length of the stored lines that follow, with
  // their lengths and marks.
  uint32_t lines, bytes;
};
static_assert(sizeof(TStoredHead) == 8);
}  // namespace

// Works only on the direct stream and when nothing is held yet; false tells the caller to read the
// memo another way. Lines are walked without building strings, then their raw bytes are kept after
// an 8-byte head.
bool TfrLazyStrings::ReadStored(TStream* stream) {
  if (stream != frDirectStream || list_ != nullptr || stored_ != nullptr) return false;
  const unsigned char* start = frDirectStream->Current();
  uint32_t lines = 0;
  for (;;) {
    const uint16_t n = StreamReadWord16(stream);
    if (n >= frDirectStream->Remaining()) throw EReadError("Stream read error");
    const uint8_t mark = frDirectStream->Current()[n];
    frDirectStream->Skip(n + 1);
    ++lines;
    if (mark == 0) break;
  }
  // For example, lines "ab" and "c" take 2+2+1 + 2+1+1 = 9 bytes, so the head is {2, 9}.
  const TStoredHead head{lines, uint32_t(frDirectStream->Current() - start)};
  auto* block = static_cast<unsigned char*>(frTakeBlock(sizeof head + head.bytes));
  std::memcpy(block, &head, sizeof head);
  unsigned char* at = block + sizeof head;
  std::memcpy(at, start, head.bytes);
  // Any mark but 0 goes on to the next line; the writer marks them 13.
  for (uint32_t i = 1; i < lines; ++i) {
    uint16_t n;
    std::memcpy(&n, at, 2);
    at += 2 + n;
    *at++ = 13;
  }
  stored_ = block;
  return true;
}

// Without stored bytes the list goes out through PutMemo. Otherwise the count is written, then the
// stored lines byte for byte.
void TfrLazyStrings::WriteTo(TfrRecordWriter& record) const {
  if (stored_ == nullptr) {
    record.PutMemo(list_);
    return;
  }
  TStoredHead head;
  std::memcpy(&head, stored_, sizeof head);
  CheckLength(head.lines);
  record.Put<uint16_t>(uint16_t(head.lines));
  record.PutStored(stored_ + sizeof head, head.bytes);
}

// The list is placed in a block from frTakeBlock. Each stored line is skipped as 2 length bytes, n
// text bytes and the mark.
void TfrLazyStrings::Make() const {
  auto* list = new (frTakeBlock(sizeof(TStringList))) TStringList();
  if (stored_ != nullptr) {
    TStoredHead head;
    std::memcpy(&head, stored_, sizeof head);
    const unsigned char* at = stored_ + sizeof head;
    try {
      for (uint32_t i = 0; i < head.lines; ++i) {
        uint16_t n;
        std::memcpy(&n, at, 2);
        list->AddMoved(AnsiString(reinterpret_cast<const char*>(at + 2), n));
        at += 2 + n + 1;
      }
    } catch (...) {
      Drop(list);
      throw;
    }
    // The stored block is released only after every line has been built.
    frGiveBlock(stored_, StoredSize());
    stored_ = nullptr;
  }
  list_ = list;
}

// The old form: bytes up to a 0 byte.
void StreamReadStrOld(TStream* stream, AnsiString& text) {
  text.clear();
  for (uint8_t b; (b = ReadByte(stream)) != 0;) text += char(b);
}

// 13 ends a line and 0 ends the memo; an empty line just before the 0 is dropped. "a\r\0" gives
// ["a"], and "a\rb\0" gives ["a", "b"].
void StreamReadMemoOld(TStream* stream, TStrings* list) {
  list->Clear();
  AnsiString line;
  for (;;) {
    const uint8_t b = ReadByte(stream);
    if (b == 13) {
      list->Add(line);
      line.clear();
    } else if (b == 0) {
      if (!line.empty()) list->Add(line);
      return;
    } else {
      line += char(b);
    }
  }
}

// Little-endian on any host: 0x1234 is written as 34 12.
void StreamWriteWord16(TStream* stream, uint16_t value) {
  const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
  stream->WriteBuffer(b, 2);
}

// For example, -1 is written as FF FF FF FF.
void StreamWriteInt32(TStream* stream, int32_t value) {
  const uint32_t v = uint32_t(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  stream->WriteBuffer(b, 4);
}

// ============================================================================ font style ======

TFontStyles FontStyleFromStored(int32_t bits) {
  // Stored bits are 1 italic, 2 bold, 4 underline and 8 strikeout. For example, 3 gives bold
  // italic; higher bits are ignored.
  TFontStyles style;
  if (bits & 1) style.Include(fsItalic);
  if (bits & 2) style.Include(fsBold);
  if (bits & 4) style.Include(fsUnderline);
  if (bits & 8) style.Include(fsStrikeOut);
  return style;
}

int32_t FontStyleToStored(TFontStyles style) {
  return (style.Contains(fsItalic) ? 1 : 0) | (style.Contains(fsBold) ? 2 : 0) |
         (style.Contains(fsUnderline) ? 4 : 0) | (style.Contains(fsStrikeOut) ? 8 : 0);
}

// ============================================================================ components and fields

TComponent* FindComponentPath(TComponent* owner, const AnsiString& name) {
  // "C" is looked up in owner, "F.C" in global form F, and "F.M.C" in M inside F. Further dots
  // stay in the last segment. A missing form or middle gives nullptr; any Exception raised here
  // becomes EClassNotFound naming the path.
  try {
    const int32_t dot = Pos(".", name);
    if (dot == 0) {
      if (owner == nullptr) throw EClassNotFound("");
      return owner->FindComponent(name);
    }
    TComponent* form = FindGlobalComponent(Copy(name, 1, dot - 1));
    if (form == nullptr) return nullptr;
    const AnsiString rest = ShortStringCap(Copy(name, dot + 1, INT32_MAX));
    const int32_t dot2 = Pos(".", rest);
    if (dot2 == 0) return form->FindComponent(rest);
    TComponent* middle = form->FindComponent(Copy(rest, 1, dot2 - 1));
    if (middle == nullptr) return nullptr;
    return middle->FindComponent(ShortStringCap(Copy(rest, dot2 + 1, INT32_MAX)));
  } catch (const Exception&) {
    throw EClassNotFound("Missing " + name);
  }
}

// The match ignores case, but the name is returned as given, not in the dataset's spelling.
AnsiString ExistingFieldName(TDataSet* dataSet, const AnsiString& name) {
  if (dataSet == nullptr) return "";
  TStringList names;
  GetDataSetFieldNames(dataSet, &names);
  for (int32_t i = 0; i < names.Count(); ++i)
    if (AnsiSameText(names[i], name)) return name;
  return "";
}

// Splits at dots until a double quote, which keeps the rest whole. Form1.T1."a.b" gives 3 parts.
// One part names a field of dataSet; two give dataset and field. Three or four give form, an
// optional container, dataset and field. Other counts, or a missing form, leave dataSet unchanged.
void ResolveDataSetField(const AnsiString& reference, TDataSet*& dataSet, AnsiString& fieldName) {
  fieldName.clear();
  std::vector<AnsiString> parts(1);
  for (size_t i = 0; i < reference.size(); ++i) {
    const char c = reference[i];
    if (c == '"') {
      parts.back() += reference.substr(i);
      break;
    }
    if (c == '.')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  auto checked = [&](TDataSet* ds, const AnsiString& part) {
    return ExistingFieldName(ds, StripDoubleQuotes(part));
  };
  // A component that is not a TDataSet makes dataSet nullptr, so the field name comes back empty.
  auto asDataSet = [](TComponent* c) { return dynamic_cast<TDataSet*>(c); };
  switch (parts.size()) {
    case 1:
      if (dataSet != nullptr) fieldName = checked(dataSet, parts[0]);
      break;
    case 2:
      dataSet = asDataSet(FindComponentPath(FieldLookupOwner(), parts[0]));
      fieldName = checked(dataSet, parts[1]);
      break;
    case 3:
    case 4: {
      TComponent* form = FindGlobalComponent(parts[0]);
      if (form == nullptr) break;
      TComponent* c = form->FindComponent(parts[1]);
      if (c != nullptr && parts.size() == 4) c = c->FindComponent(parts[2]);
      dataSet = asDataSet(c);
      fieldName = checked(dataSet, parts.back());
      break;
    }
    default:
      break;
  }
}

// An inactive dataset is opened first. Fields with OnGetText, or of type Largeint, give their
// display text.
Variant FieldValueOf(TField* field) {
  TDataSet* ds = field->GetDataSet();
  if (ds != nullptr && !ds->GetActive()) ds->Open();
  Variant v;
  if (field->OnGetText.Assigned() || field->GetDataType() == ftLargeint)
    v = field->GetDisplayText();
  else
    v = field->GetValue();
  // A null becomes a typed empty value: "" for string types, false for boolean, 0 for any other
  // type.
  if (v.IsNull()) {
    switch (field->GetDataType()) {
      case ftString:
      case ftWideString:
        return AnsiString();
      case ftBoolean:
        return false;
      default:
        return 0;
    }
  }
  return v;
}

// A dataset that cannot be resolved, or a field it lacks, counts as null.
bool FieldIsNullByName(const AnsiString& reference, TDataSet* defaultDataSet) {
  TDataSet* ds = defaultDataSet;
  AnsiString name;
  ResolveDataSetField(reference, ds, name);
  if (ds == nullptr) return true;
  TField* field = ds->FindField(name);
  return field == nullptr || field->GetIsNull();
}

// With no host the owner is null, so a one-part path in FindComponentPath throws.
TComponent* FieldLookupOwner() { return ReportHost ? ReportHost->ReportOwner() : nullptr; }

// ============================================================================ strings =========

AnsiString StripDoubleQuotes(const AnsiString& text) {
  // Needs more than two characters, so "\"a\"" gives a while "\"\"" stays as it is.
  if (text.size() > 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// position is 1-based and ends just past the semicolon. "a;;b" yields "a" (position 3), "" (4),
// then "b" (6).
AnsiString NextListItem(const AnsiString& text, int32_t& position) {
  const int32_t n = int32_t(text.size());
  if (position < 1) position = 1;
  int32_t end = position;
  while (end <= n && text[size_t(end - 1)] != ';') ++end;
  AnsiString item = end > position ? text.substr(size_t(position - 1), size_t(end - position)) : AnsiString();
  position = end + 1;
  return item;
}

// A trailing semicolon adds no empty item, and empty text leaves the list empty.
void SplitSemicolonList(const AnsiString& text, TStrings* list) {
  list->Clear();
  int32_t position = 1;
  while (position <= int32_t(text.size())) list->Add(NextListItem(text, position));
}

// The six characters become decimal references: '<' gives "&#60;" and a newline "&#10;".
AnsiString XmlEscape(const AnsiString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n':
      case '\r':
      case '"':
      case '&':
      case '<':
      case '>':
        out += "&#" + IntToStr(uint8_t(c)) + ";";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Two uppercase digits per byte, high nibble first: 0x1F gives "1F".
AnsiString StreamToHex(TMemoryStream* stream) {
  static const char digits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const uint8_t*>(static_cast<const TCustomMemoryStream*>(stream)->Memory());
  AnsiString out;
  out.reserve(size_t(stream->Size()) * 2);
  for (int64_t i = 0; i < stream->Size(); ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Each byte is lowered by 10 modulo 256: 'K' (75) gives 'A' (65), and byte 5 gives 251.
AnsiString UnshiftPassword(const AnsiString& text) {
  AnsiString out(text);
  for (char& c : out) c = char(uint8_t(uint8_t(c) - 10));
  return out;
}

// ============================================================================ texts ===========

AnsiString ResText(int32_t id) { return LocaleInstance()->LoadText(id); }

// ============================================================================ controls ========

TControl* ControlAtPoint(TWinControl* parent, TPoint point) {
  // Scans from the last control back. point is in parent's coordinates, and the right and bottom
  // edges are excluded. A container holding children is searched with the point shifted into its
  // own coordinates: (50,40) in a panel at (30,20) becomes (20,20). When no child is hit, the
  // search moves on to lower controls rather than returning the container.
  for (int32_t i = parent->ControlCount() - 1; i >= 0; --i) {
    TControl* c = parent->Controls(i);
    if (!c->GetVisible()) continue;
    const TRect r = c->GetBoundsRect();
    if (point.X < r.Left || point.X >= r.Right || point.Y < r.Top || point.Y >= r.Bottom) continue;
    auto* win = dynamic_cast<TWinControl*>(c);
    if (win != nullptr && win->ControlStyle.Contains(csAcceptsControls) && win->ControlCount() > 0) {
      if (TControl* inner = ControlAtPoint(win, TPoint{point.X - r.Left, point.Y - r.Top})) return inner;
      continue;
    }
    return c;
  }
  return nullptr;
}

// Labels change their text colour, windowed controls their background, and other controls only
// their enabled state.
void SetControlsEnabled(const std::vector<TControl*>& controls, bool enabled) {
  for (TControl* c : controls) {
    if (auto* label = dynamic_cast<TCustomLabel*>(c))
      label->GetFont()->SetColor(enabled ? clWindowText : clGrayText);
    else if (dynamic_cast<TWinControl*>(c) != nullptr)
      c->SetColor(enabled ? clWindow : clBtnFace);
    c->SetEnabled(enabled);
  }
}

// ============================================================================ XML

void XmlWriteLn(TStream* stream, const AnsiString& text) {
  const AnsiString line = text + "\r\n";
  stream->WriteBuffer(line.data(), int32_t(line.size()));
}

AnsiString XmlAttr(const AnsiString& name, const AnsiString& value) { return name + "=\"" + value + "\""; }

// Builds name + "OnBeforePrint" wrapping the script in a with block; an empty script adds nothing.
// A script that opens with "begin" loses that line and its last line, which is re-added with ";"
// appended ("end" gives "end;"). A lone "begin" gives "begin;". A blank line follows each
// procedure.
void XmlAddScriptProcedure(TStrings* list, const AnsiString& name, TStrings* script) {
  const int32_t n = script->Count();
  if (n == 0) return;
  list->Add("procedure " + name + "OnBeforePrint(Sender: TfrComponent);");
  list->Add("begin");
  list->Add("  with " + name + ", Engine do");
  list->Add("  begin");
  if (script->Get(0) != "begin") {
    for (int32_t i = 0; i < n; ++i) list->Add(script->Get(i));
    list->Add("  end");
    list->Add("end;");
  } else {
    for (int32_t i = 1; i < n - 1; ++i) list->Add(script->Get(i));
    list->Add("  end");
    list->Add(n > 1 ? script->Get(n - 1) + ";" : AnsiString("begin;"));
  }
  list->Add("");
}

namespace {

// The framework's property-stream values: a name is a length byte and its characters; a string
// value is 6, a length byte and the characters, or 12, a 32-bit length and the characters.
void WriteIdent(TStream* stream, const AnsiString& name) {
  WriteByte(stream, uint8_t(name.size()));
  stream->WriteBuffer(name.data(), int32_t(name.size()));
}

// For example, 300 characters are written as 12, 2C 01 00 00, then the text.
void WriteStringValue(TStream* stream, const AnsiString& text) {
  if (text.size() <= 255) {
    WriteByte(stream, 6);
    WriteByte(stream, uint8_t(text.size()));
  } else {
    WriteByte(stream, 12);
    StreamWriteInt32(stream, int32_t(text.size()));
  }
  if (!text.empty()) stream->WriteBuffer(text.data(), int32_t(text.size()));
}

}  // namespace

// Datasets is written as an empty collection. Each variable becomes a list item holding Name and
// Value strings, with its value converted by VarToStr. A null variables pointer gives an empty
// collection. The bytes are returned as hex text.
AnsiString XmlPropData(TfrVariables* variables) {
  constexpr uint8_t vaList = 1, vaCollection = 14, vaNull = 0;
  TMemoryStream stream;
  WriteIdent(&stream, "Datasets");
  WriteByte(&stream, vaCollection);
  WriteByte(&stream, vaNull);
  WriteIdent(&stream, "Variables");
  WriteByte(&stream, vaCollection);
  for (int32_t i = 0; variables != nullptr && i < variables->Count(); ++i) {
    WriteByte(&stream, vaList);
    WriteIdent(&stream, "Name");
    WriteStringValue(&stream, variables->NameAt(i));
    WriteIdent(&stream, "Value");
    WriteStringValue(&stream, VarToStr(variables->ValueAt(i)));
    WriteByte(&stream, vaNull);
  }
  WriteByte(&stream, vaNull);
  return StreamToHex(&stream);
}

// For example, 377.953 pixels gives 100, then 100 * 812 / 775 = 104.77, which rounds to 105.
int32_t XmlPaperUnits(double pixels) { return int32_t(std::nearbyint(pixels / 3.77953 * 812 / 775)); }
