// Sections: extended floats / TReader: values / TReader: components and properties /
// TReadSession / TWriter: values / TWriter: components and properties / stream helpers /
// TStrings stored data.
#include "platform/runtime/Filer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/runtime/Collection.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/runtime/Variants.h"

// ReadRaw and WriteRaw copy a value's bytes as they lie in memory, so a big-endian build stops
// here instead of writing streams with swapped numbers.
static_assert(std::endian::native == std::endian::little, "the stored form is little-endian");

// Each ClassInfo builds its record once, on its first call, from the class's name and its base:
// TFiler under TObject, TReader and TWriter under TFiler.
const TClassInfo& TFiler::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFiler, TObject>("TFiler");
  return info;
}
const TClassInfo& TReader::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TReader, TFiler>("TReader");
  return info;
}
const TClassInfo& TWriter::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TWriter, TFiler>("TWriter");
  return info;
}

namespace {
// Four bytes that WriteRootComponent puts first and that ReadSignature requires before anything
// else of a root.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// Puts a variable back as it was when the scope ends, however it ends.
template <class T>
class Keep {
 public:
  // Copies the current value now; the destructor writes it back both on a normal exit and while an
  // exception unwinds, so T must be copyable and assignable.
  explicit Keep(T& ref) : ref_(ref), saved_(ref) {}
  ~Keep() { ref_ = saved_; }

 private:
  T& ref_;
  T saved_;
};

bool IsIntegerValue(TValueType v) { return v == vaInt8 || v == vaInt16 || v == vaInt32 || v == vaInt64; }
}  // namespace

// ============================================================================================
// extended floats
// ============================================================================================

void ExtendedToBytes(long double value, unsigned char bytes[10]) {
  // Layout: a 64-bit mantissa with an explicit leading bit, then 15 exponent bits and the sign
  // bit, all little-endian. Worked: 1.0 gives frexp 0.5 and e = 1, so the biased exponent is 16383
  // and the mantissa is 0.5·2^64 = 0x8000000000000000. The bytes are 00 00 00 00 00 00 00 80 FF
  // 3F.
  uint64_t mantissa = 0;
  uint16_t exponent = 0;
  // NaN is stored with the top two mantissa bits set; infinity with only the top bit.
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e;
    long double m = std::frexp(std::fabs(value), &e);  // [0.5, 1)
    int biased = e - 1 + 16383;
    // Too large for 15 exponent bits: stored as an infinity of the same sign.
    if (biased >= 0x7FFF) {
      exponent = 0x7FFF;
      mantissa = 0x8000000000000000ull;
    } else if (biased <= 0) {  // denormal: no integer bit
      // Exponent field 0: the value is scaled by 2^(16382+63), the inverse of the 2^(1−16383−63)
      // that BytesToExtended applies when it reads field 0 as exponent 1.
      mantissa = uint64_t(std::ldexp(std::fabs(value), 16382 + 63));
    } else {
      exponent = uint16_t(biased);
      // m in [0.5, 1) times 2^64 lands in [2^63, 2^64), so the leading bit is always set and the
      // cast fits.
      mantissa = uint64_t(std::ldexp(m, 64));
    }
  }
  // The sign comes from signbit, so −0.0 also keeps its sign bit.
  if (std::signbit(value)) exponent |= 0x8000;
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &exponent, 2);
}

long double BytesToExtended(const unsigned char bytes[10]) {
  uint64_t mantissa;
  uint16_t exponent;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&exponent, bytes + 8, 2);
  // The value is mantissa·2^(e−16383−63), with field 0 read as 1 for denormals. Reading the bytes
  // of 1.0 gives 2^63·2^(−63) = 1.
  int e = exponent & 0x7FFF;
  long double v;
  // Only the bits below the leading bit decide NaN against infinity, matching the two forms
  // ExtendedToBytes writes.
  if (e == 0x7FFF)
    v = (mantissa << 1) ? std::numeric_limits<long double>::quiet_NaN()
                        : std::numeric_limits<long double>::infinity();
  else
    v = std::ldexp((long double)mantissa, (e == 0 ? 1 : e) - 16383 - 63);
  return (exponent & 0x8000) ? -v : v;
}

// ============================================================================================
// TReader: values
// ============================================================================================

void TReader::ReadError(const AnsiString& message) { throw EReadError(message); }

void TReader::Read(void* buffer, int32_t count) { stream_->ReadBuffer(buffer, count); }

// Counts depth on the reader. Past MaxNesting it undoes its own increment before throwing, because
// a constructor that throws never runs its destructor.
TReader::Nesting::Nesting(TReader& reader) : reader_(reader) {
  if (++reader_.depth_ > MaxNesting) {
    --reader_.depth_;
    reader_.ReadError("Nesting too deep");
  }
}

template <class T>
T TReader::ReadRaw() {
  // Reads sizeof(T) bytes straight into the value, relying on the little-endian check above.
  T v;
  Read(&v, sizeof v);
  return v;
}

namespace {
// A stored length that the rest of the stream cannot hold is a damaged stream, not a request for
// that much memory.
int32_t CheckedLength(TStream* stream, int32_t n, int32_t unit) {
  // The product is taken in 64 bits, so n·unit cannot overflow. A wide string claiming 0x40000000
  // units needs 2^31 bytes and fails unless that many remain; a negative length fails too.
  if (n < 0 || int64_t(n) * unit > stream->Size() - stream->Position())
    throw EReadError("Invalid stream format");
  return n;
}
}  // namespace

TValueType TReader::ReadValue() {
  uint8_t b = ReadRaw<uint8_t>();
  // Any byte above vaUTF8String is rejected, so a tag numbered after vaUTF8String would never be
  // accepted here.
  if (b > vaUTF8String) ReadError("Invalid stream format");
  return TValueType(b);
}

// Not checked: a component's prefix byte (0xF0 and up) is looked at through here too.
TValueType TReader::NextValue() {
  // Peek: the byte is read and stepped back over, so the position is unchanged whatever the byte
  // holds.
  uint8_t b = ReadRaw<uint8_t>();
  stream_->Seek(-1, soCurrent);
  return TValueType(b);
}

void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) {
    // Steps back so the stream is left at the tag that did not match.
    stream_->Seek(-1, soCurrent);
    ReadError("Invalid property value");
  }
}

void TReader::ReadSignature() {
  char sig[4];
  Read(sig, 4);
  if (std::memcmp(sig, kSignature, 4) != 0) ReadError("Invalid stream format");
}

void TReader::ReadPrefix(TFilerFlags& Flags, int32_t& AChildPos) {
  Flags = {};
  uint8_t b = ReadRaw<uint8_t>();
  // A first byte without the 0xF high nibble is already the class name's length byte, so it is put
  // back and no flags apply.
  if ((b & 0xF0) != 0xF0) {
    stream_->Seek(-1, soCurrent);
    return;
  }
  // The low four bits are the flags; with ffChildPos an integer value follows. A bare 0xF0 gives
  // no flags and is simply consumed, which WriteComponentHeader relies on.
  Flags = TFilerFlags::FromMask(b & 0x0F);
  if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
}

AnsiString TReader::ReadStr() {
  // One length byte, so at most 255 bytes; a zero length reads nothing and gives an empty string.
  uint8_t n = ReadRaw<uint8_t>();
  AnsiString s(n, '\0');
  if (n) Read(s.data(), n);
  return s;
}

int64_t TReader::ReadInt64() {
  // Each width is sign-extended to 64 bits by the return, so vaInt8 holding 0xFF gives −1.
  switch (ReadValue()) {
    case vaInt8:
      return ReadRaw<int8_t>();
    case vaInt16:
      return ReadRaw<int16_t>();
    case vaInt32:
      return ReadRaw<int32_t>();
    case vaInt64:
      return ReadRaw<int64_t>();
    default:
      // Steps back to the tag. ReadError always throws, so control never falls off the end.
      stream_->Seek(-1, soCurrent);
      ReadError("Invalid property value");
  }
}

int32_t TReader::ReadInteger() {
  int64_t v = ReadInt64();
  // Rejects stored values outside int32, such as 2^31, instead of truncating them.
  if (v < INT32_MIN || v > INT32_MAX) ReadError("Invalid property value");
  return int32_t(v);
}

long double TReader::ReadFloat() {
  TValueType t = ReadValue();
  switch (t) {
    case vaExtended: {
      unsigned char b[10];
      Read(b, 10);
      return BytesToExtended(b);
    }
    case vaSingle:
      return ReadRaw<float>();
    case vaCurrency:
      // Currency is an int64 scaled by 10000: a stored 12345 gives 1.2345.
      return (long double)ReadRaw<int64_t>() / 10000;
    case vaDate:
      return ReadRaw<double>();
    default:
      // Integer tags count as floats too; the tag is put back because ReadInt64 reads it again
      // itself.
      stream_->Seek(-1, soCurrent);
      if (IsIntegerValue(t)) return (long double)ReadInt64();
      ReadError("Invalid property value");
  }
}

// All three go through ReadFloat, so each accepts any numeric tag and then narrows the result.
float TReader::ReadSingle() { return float(ReadFloat()); }
double TReader::ReadCurrency() { return double(ReadFloat()); }
TDateTime TReader::ReadDate() { return double(ReadFloat()); }

AnsiString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString:
      return ReadStr();
    case vaLString:
    case vaUTF8String: {
      bool utf8 = false;
      // The switch has already consumed the tag, so it is read again to tell vaLString from
      // vaUTF8String. Both hold a 32-bit byte count.
      stream_->Seek(-1, soCurrent);
      utf8 = ReadValue() == vaUTF8String;
      int32_t n = CheckedLength(stream_, ReadRaw<int32_t>(), 1);
      AnsiString s(size_t(n), '\0');
      if (n) Read(s.data(), n);
      return utf8 ? Utf8ToAnsi(s) : s;
    }
    case vaWString: {
      // ReadWideString reads the tag itself, so the tag is put back first; the wide text is then
      // narrowed to ANSI.
      stream_->Seek(-1, soCurrent);
      return WideToAnsi(ReadWideString());
    }
    default:
      stream_->Seek(-1, soCurrent);
      ReadError("Invalid property value");
  }
}

WideString TReader::ReadWideString() {
  // UTF-8 goes straight to wide text without passing through ANSI. Any other non-wide tag goes
  // through ReadString, which throws for tags that are not strings.
  if (NextValue() != vaWString) {
    if (NextValue() == vaUTF8String) {
      ReadValue();
      int32_t n = CheckedLength(stream_, ReadRaw<int32_t>(), 1);
      std::string s(size_t(n), '\0');
      if (n) Read(s.data(), n);
      return Utf8ToWide(s);
    }
    return AnsiToWide(ReadString());
  }
  ReadValue();
  // The stored length counts 16-bit units, so twice that many bytes are read.
  int32_t n = CheckedLength(stream_, ReadRaw<int32_t>(), 2);
  WideString w(size_t(n), u'\0');
  if (n) Read(w.data(), n * 2);
  return w;
}

AnsiString TReader::ReadIdent() {
  // The four words that WriteIdent stores as tags of their own come back in this spelling whatever
  // case was written: "true" returns as "True".
  switch (ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    case vaNull:
      return "Null";
    default:
      stream_->Seek(-1, soCurrent);
      ReadError("Invalid property value");
  }
}

bool TReader::ReadBoolean() {
  TValueType t = ReadValue();
  if (t == vaTrue || t == vaFalse) return t == vaTrue;
  stream_->Seek(-1, soCurrent);
  ReadError("Invalid property value");
}

char TReader::ReadChar() {
  AnsiString s = ReadString();
  // A char is stored as a string, which must hold exactly one byte.
  if (s.size() != 1) ReadError("Invalid property value");
  return s[0];
}

// Stored as names from the component enumeration, ended by an empty name. Names with values 0 and
// 2 give mask 0b101 = 5. A name the enumeration lacks fails, and so does any name when the set
// type has no component type.
int64_t TReader::ReadSet(const TTypeInfo& setType) {
  CheckValue(vaSet);
  const TTypeInfo* comp = setType.CompType();
  int64_t mask = 0;
  for (;;) {
    AnsiString name = ReadStr();
    if (name.empty()) break;
    int32_t v = comp ? GetEnumValue(*comp, name) : -1;
    if (v < 0 || v > 63) ReadError("Invalid property value " + name);
    mask |= int64_t(uint64_t(1) << v);
  }
  return mask;
}

AnsiString TReader::ReadBinary() {
  CheckValue(vaBinary);
  int32_t n = CheckedLength(stream_, ReadRaw<int32_t>(), 1);
  AnsiString bytes(size_t(n), '\0');
  if (n) Read(bytes.data(), n);
  return bytes;
}

void TReader::SkipValue() {
  auto skip = [this](int64_t n) {
    // Each payload length is checked against the bytes left before seeking, so a damaged stream
    // fails here rather than seeking past its end.
    CheckedLength(stream_, int32_t(n), 1);
    stream_->Seek(n, soCurrent);
  };
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList: {
      // Lists and collections recurse through SkipValue, and the nesting guard throws once the
      // depth passes MaxNesting.
      Nesting nesting(*this);
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    }
    case vaInt8:
      skip(1);
      break;
    case vaInt16:
      skip(2);
      break;
    case vaInt32:
    case vaSingle:
      skip(4);
      break;
    case vaExtended:
      skip(10);
      break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
      skip(8);
      break;
    case vaString:
    case vaIdent:
      ReadStr();
      break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
      // Binary data and both long string forms hold a 32-bit byte count before their bytes.
      skip(ReadRaw<int32_t>());
      break;
    case vaWString:
      // Wide strings count 16-bit units; the count is checked as such and then doubled into bytes.
      skip(int64_t(CheckedLength(stream_, ReadRaw<int32_t>(), 2)) * 2);
      break;
    case vaSet:
      // A set is a run of short names up to the empty one.
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection: {
      Nesting nesting(*this);
      while (!EndOfList()) {
        // Each collection item may start with an order index, then holds a list of name and value
        // pairs.
        if (IsIntegerValue(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    }
  }
}

// ============================================================================================
// TReader: components and properties
// ============================================================================================

void TReader::Wrap(const Exception& e, int64_t start, const AnsiString& context) {
  // Wrap is called only inside a catch, so throw; rethrows the exception being handled. Once an
  // inner frame has added its context, outer frames pass the message on unchanged. The message
  // thus names the innermost failing item, and errorPos_ keeps the position where that item
  // started.
  if (errorWrapped_) throw;
  errorWrapped_ = true;
  errorPos_ = start;
  throw EReadError("Error reading " + context + ": " + e.Message);
}

namespace {
// Uses the name path when there is one, else the class name.
AnsiString Describe(TPersistent* instance) {
  AnsiString path = instance->GetNamePath();
  return path.empty() ? instance->ClassName() : path;
}

// Appends _1, _2 and so on until no global component other than the root itself holds the name:
// "Form1" taken by another form gives "Form1_1". An empty name stays empty.
AnsiString UniqueRootName(TComponent* root, const AnsiString& name) {
  if (name.empty()) return name;
  AnsiString candidate = name;
  for (int i = 1;; ++i) {
    TComponent* other = FindGlobalComponent(candidate);
    if (!other || other == root) return candidate;
    candidate = name + "_" + IntToStr(i);
  }
}
}  // namespace

TComponent* TReader::RunSession(TReadSession* Session, const std::function<TComponent*()>& body) {
  // Uses the caller's session if given, otherwise a local one that this call finishes or aborts.
  // Keep restores session_ on either exit.
  TReadSession local;
  Keep<TReadSession*> keep(session_);
  session_ = Session ? Session : &local;
  // Reset for each read, so an error wrapped during a former read does not stop this one from
  // adding context.
  errorWrapped_ = false;
  TComponent* result;
  try {
    result = body();
    // Inside the try, so a reference that cannot be resolved aborts the read like any other error.
    FixupReferences();
  } catch (...) {
    // On failure, pending references are dropped, and a local session deletes the components it
    // created. A caller's session is left for the caller.
    fixups_.clear();
    if (!Session) local.Abort();
    throw;
  }
  // Finish, and so each component's Loaded, runs only after every reference has been set.
  if (!Session) local.Finish();
  return result;
}

TComponent* TReader::ReadRootComponent(TComponent* Root, TReadSession* Session) {
  return RunSession(Session, [&] {
    int64_t start = stream_->Position();
    AnsiString name;
    // The header is read inside this try, so its errors name the root. ReadState runs after it,
    // where properties and children wrap their own errors.
    try {
      ReadSignature();
      TFilerFlags flags;
      int32_t childPos = 0;
      ReadPrefix(flags, childPos);
      AnsiString className = ReadStr();
      name = ReadStr();
      if (!Root) {
        // Without a given instance, the root is built from its registered class and recorded as
        // Created, so an aborted session deletes it.
        Root = FindClass(className).CreateComponent(nullptr);
        session_->Created.push_back(Root);
      }
      // Loading before the name is set: a setter may act differently while loading.
      Root->state_ += TComponentState{csLoading, csReading};
      auto& loaded = session_->Loaded;
      // Listed only once even if this session already loaded it, so Loaded runs once per
      // component.
      if (std::find(loaded.begin(), loaded.end(), Root) == loaded.end()) loaded.push_back(Root);
      // A designing root keeps its own name; otherwise the stored name is made unique among global
      // components.
      if (!Root->state_.Contains(csDesigning)) Root->SetName(UniqueRootName(Root, name));
    } catch (Exception& e) {
      Wrap(e, start, name.empty() ? AnsiString("the root") : name);
    }
    // The root is at once the lookup root for references and the owner of top-level children.
    root_ = lookupRoot_ = owner_ = Root;
    Root->ReadState(this);
    // Only csReading is cleared here; csLoading is left set.
    Root->state_.Exclude(csReading);
    return Root;
  });
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  // Nested reads from ReadData join the running session, so their created components and
  // references belong to the outer read.
  if (session_) return ReadComponentInSession(Component);
  // Called on its own: the same guarantees as a root read.
  return RunSession(nullptr, [&] { return ReadComponentInSession(Component); });
}

TComponent* TReader::ReadComponentInSession(TComponent* Component) {
  int64_t start = stream_->Position();
  AnsiString name;
  TComponent* result = Component;
  // An inline component becomes the lookup root for its own subtree; Keep restores the previous
  // one when this component is done.
  Keep<TComponent*> keepLookup(lookupRoot_);
  try {
    Nesting nesting(*this);
    TFilerFlags flags;
    // Stays −1 unless the prefix carries ffChildPos.
    int32_t childPos = -1;
    ReadPrefix(flags, childPos);
    AnsiString className = ReadStr();
    name = ReadStr();
    // Children take the owner that ReadData chose, else the root.
    TComponent* owner = owner_ ? owner_ : root_;
    if (!result) {
      // An inherited component already exists in its owner from the ancestor. It is looked up by
      // name, never created, and its name is not set again.
      if (flags.Contains(ffInherited)) {
        result = owner ? owner->FindComponent(name) : nullptr;
        if (!result) ReadError("Ancestor for '" + name + "' not found");
      } else {
        result = FindComponentClass(className).CreateComponent(owner);
        session_->Created.push_back(result);
      }
    }
    result->state_ += TComponentState{csLoading, csReading};
    if (flags.Contains(ffInline)) result->SetInline(true);
    if (!flags.Contains(ffInherited)) result->SetName(name);
    auto& loaded = session_->Loaded;
    if (std::find(loaded.begin(), loaded.end(), result) == loaded.end()) loaded.push_back(result);
    // Only components that can have a parent get one. The child order is applied after ReadState,
    // once the component holds its properties.
    if (parent_ && result->HasParent()) result->SetParentComponent(parent_);
    // An inline component resolves its children's references and classes against itself.
    if (result->state_.Contains(csInline)) lookupRoot_ = result;
    result->ReadState(this);
    result->state_.Exclude(csReading);
    if (flags.Contains(ffChildPos) && parent_) parent_->SetChildOrder(result, childPos);
  } catch (Exception& e) {
    Wrap(e, start, name.empty() ? AnsiString("a component") : name);
  }
  return result;
}

void TReader::ReadData(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  // The stored form is a list of properties, then a list of child components, each closed by a
  // list end, matching TWriter::WriteData.
  ReadListEnd();
  // Children are parented and owned as the instance chooses; both settings are restored when this
  // instance is done, even on error.
  Keep<TComponent*> keepParent(parent_), keepOwner(owner_);
  parent_ = Instance->GetChildParent();
  owner_ = Instance->GetChildOwner();
  if (!owner_) owner_ = root_;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

void TReader::ReadProperty(TPersistent* AInstance) {
  int64_t start = stream_->Position();
  AnsiString path;
  try {
    // A path such as "Font.Name" walks from the instance through each class property to the object
    // that holds the last name. substr with npos takes the rest of the path.
    path = ReadStr();
    propStart_ = start;
    TPersistent* instance = AInstance;
    for (size_t begin = 0;;) {
      size_t dot = path.find('.', begin);
      AnsiString name = path.substr(begin, dot - begin);
      const TPropInfo* prop = instance->ClassType().FindProperty(name);
      if (dot == AnsiString::npos) {
        if (prop) {
          ReadPropValue(instance, prop);
        } else {
          // The last name has no published property. DefineProperties offers each defined property
          // to DefineProperty, which clears propName_ on a match; if it is still set, nothing
          // claimed the name.
          propName_ = name;
          instance->DefineProperties(this);
          if (!propName_.empty()) {
            propName_.clear();
            ReadError("Property " + name + " does not exist");
          }
        }
        break;
      }
      if (!prop) ReadError("Property " + name + " does not exist");
      if (prop->Kind() != tkClass) ReadError("Property " + name + " holds no object");
      // Every segment but the last must be a class property holding a TPersistent.
      instance = dynamic_cast<TPersistent*>(GetObjectProp(instance, prop));
      if (!instance) ReadError("Property " + name + " holds no object");
      begin = dot + 1;
    }
  } catch (Exception& e) {
    Wrap(e, start, Describe(AInstance) + "." + path);
  } catch (const std::bad_alloc&) {  // a setter that took a stored size at its word
    // A bad_alloc becomes an EOutOfMemory, wrapped with the property's path like any other read
    // error.
    Wrap(EOutOfMemory("Out of memory"), start, Describe(AInstance) + "." + path);
  }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Prop) {
  const TTypeInfo& type = *Prop->PropType;
  // Class properties without a setter are still read, because a collection is filled in place.
  if (!Prop->HasSetter() && type.Kind != tkClass) ReadError("Property " + Prop->Name + " is read-only");
  switch (type.Kind) {
    case tkInteger: {
      int64_t v;
      // An integer property may be stored as an identifier that its type maps to a number.
      if (NextValue() == vaIdent) {
        AnsiString ident = ReadIdent();
        if (!type.IdentToInt(ident, v)) ReadError("Invalid property value " + ident);
      } else {
        v = ReadInt64();
      }
      SetOrdProp(Instance, Prop, v);
      break;
    }
    case tkChar:
      SetOrdProp(Instance, Prop, uint8_t(ReadChar()));
      break;
    case tkWChar: {
      WideString w = ReadWideString();
      // A wide char is stored as a wide string of exactly one unit.
      if (w.size() != 1) ReadError("Invalid property value");
      SetOrdProp(Instance, Prop, w[0]);
      break;
    }
    case tkEnumeration: {
      AnsiString ident = ReadIdent();
      int32_t v = GetEnumValue(type, ident);
      if (v < 0) ReadError("Invalid property value " + ident);
      SetOrdProp(Instance, Prop, v);
      break;
    }
    case tkSet:
      SetOrdProp(Instance, Prop, ReadSet(type));
      break;
    case tkFloat:
      SetFloatProp(Instance, Prop, ReadFloat());
      break;
    case tkString:
    case tkLString:
      SetStrProp(Instance, Prop, ReadString());
      break;
    case tkWString:
      SetWideStrProp(Instance, Prop, ReadWideString());
      break;
    case tkInt64:
      SetInt64Prop(Instance, Prop, ReadInt64());
      break;
    case tkVariant:
      SetVariantProp(Instance, Prop, ReadVariant());
      break;
    case tkMethod: {
      // A nil handler clears the event. Otherwise the name must be a method of the root's class
      // with the same method type, and it is bound to the root.
      if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, Prop, TMethod{});
        break;
      }
      AnsiString name = ReadIdent();
      const TMethodInfo* m = root_ ? root_->ClassType().FindMethod(name) : nullptr;
      if (!m)
        ReadError("Method " + name + " not found in " +
                  (root_ ? root_->ClassName() : AnsiString("the root")));
      if (*m->Type->MethodType != *type.MethodType)
        ReadError("Method " + name + " does not fit the parameters of " + Prop->Name);
      SetMethodProp(Instance, Prop, m->Bind(*m, root_));
      break;
    }
    case tkClass: {
      TValueType next = NextValue();
      // nil clears the object, a collection tag is read into the existing collection, and an
      // identifier names a component.
      if (next == vaNil) {
        ReadValue();
        SetObjectProp(Instance, Prop, nullptr);
      } else if (next == vaCollection) {
        ReadValue();
        auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, Prop));
        if (!collection) ReadError("Property " + Prop->Name + " holds no collection");
        ReadCollection(collection);
      } else if (next == vaIdent) {
        if (!Prop->HasSetter()) ReadError("Property " + Prop->Name + " is read-only");
        AnsiString name = ReadIdent();
        // References are set once every component of the definition exists.
        fixups_.push_back(
            {Instance, Prop, name, Describe(Instance) + "." + Prop->Name, lookupRoot_, propStart_});
      } else {
        ReadError("Invalid property value");
      }
      break;
    }
    default:
      ReadError("Property " + Prop->Name + " cannot be read");
  }
}

Variant TReader::ReadVariant() {
  // Integers up to 32 bits become an integer Variant and vaInt64 a 64-bit one. Extended, single
  // and currency all become double, and every string form becomes an ANSI string.
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      return Variant();
    case vaNull:
      ReadValue();
      return Null();
    case vaFalse:
    case vaTrue:
      return Variant(ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32:
      return Variant(ReadInteger());
    case vaInt64:
      return Variant(ReadInt64());
    case vaExtended:
    case vaSingle:
    case vaCurrency:
      return Variant(double(ReadFloat()));
    case vaDate:
      return Variant::FromDate(ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
      return Variant(ReadString());
    default:
      ReadError("Invalid property value");
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  Nesting nesting(*this);
  // BeginUpdate is paired with EndUpdate on both the normal and the failing path.
  Collection->BeginUpdate();
  try {
    // The stored list is the whole content: an empty one empties the collection too.
    Collection->Clear();
    while (!EndOfList()) {
      if (IsIntegerValue(NextValue())) ReadInteger();  // the stored order index is not used
      TCollectionItem* item = Collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  // Only the name being sought is read, compared without case, and only once since propName_ is
  // cleared first; the callback then consumes the value. Without a read callback the name stays
  // unclaimed and ReadProperty reports it.
  if (propName_.empty() || !ReadData || !SameText(Name, propName_)) return;
  propName_.clear();
  ReadData(this);
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&,
                                   bool) {
  if (propName_.empty() || !ReadData || !SameText(Name, propName_)) return;
  propName_.clear();
  // The stored bytes are copied into a memory stream set back to its start, so the callback reads
  // them from position 0.
  AnsiString bytes = ReadBinary();
  TMemoryStream data;
  data.Write(bytes.data(), int32_t(bytes.size()));
  data.SetPosition(0);
  ReadData(&data);
}

// lookupRoot_ is searched before root_, and class names match without case.
const TClassInfo& TReader::FindComponentClass(const AnsiString& className) {
  // The root's published fields name the classes of its components; registered classes the rest.
  for (TComponent* r : {lookupRoot_, root_})
    if (r)
      for (const TFieldInfo* f : r->ClassType().Fields())
        if (SameText(f->ClassFn().Name(), className)) return f->ClassFn();
  return FindClass(className);
}

// "Owner" gives the root. "Panel1.Button1" finds Panel1 among the root's components, then Button1
// among Panel1's. A first name the root does not own is the root itself if it carries that name,
// else a global component. A later part "Owner" leaves the current component unchanged, so
// "Form2.Owner" gives Form2. A missing part ends with nullptr.
TComponent* TReader::ResolveReference(TComponent* root, const AnsiString& name) {
  size_t dot = name.find('.');
  AnsiString first = name.substr(0, dot);
  TComponent* c = nullptr;
  if (SameText(first, "Owner"))
    c = root;
  else if ((c = root->FindComponent(first)) == nullptr)
    c = SameText(first, root->GetName()) ? root : FindGlobalComponent(first);
  while (c && dot != AnsiString::npos) {
    size_t next = name.find('.', dot + 1);
    AnsiString part = name.substr(dot + 1, next - dot - 1);
    if (!SameText(part, "Owner")) c = c->FindComponent(part);
    dot = next;
  }
  return c;
}

void TReader::FixupReferences() {
  // The list is swapped out first, so fixups_ is empty even when one fixup fails. Wrap always
  // throws, so the first unresolved reference ends the loop and the rest stay unset.
  std::vector<Fixup> fixups;
  fixups.swap(fixups_);
  for (const Fixup& f : fixups) {
    try {
      TComponent* c = ResolveReference(f.root, f.name);
      if (!c) ReadError("Component " + f.name + " not found");
      SetObjectProp(f.instance, f.prop, c);
    } catch (Exception& e) {
      Wrap(e, f.pos, f.context);
    }
  }
}

// ============================================================================================
// TReadSession
// ============================================================================================

void TReadSession::Finish() {
  // csReading is cleared on every component before any Loaded runs.
  for (TComponent* c : Loaded) c->state_.Exclude(csReading);
  std::vector<TComponent*> list;
  // Both lists are emptied before the Loaded calls, so a later Abort on this session deletes
  // nothing already handed to Loaded.
  list.swap(Loaded);
  Created.clear();
  for (TComponent* c : list) c->Loaded();
}

void TReadSession::Abort() {
  // Components the session found rather than created get csLoading and csReading removed. Created
  // ones are deleted in reverse order of creation.
  for (TComponent* c : Loaded)
    if (std::find(Created.begin(), Created.end(), c) == Created.end())
      c->state_ -= TComponentState{csLoading, csReading};
  for (auto it = Created.rbegin(); it != Created.rend(); ++it) delete *it;
  Loaded.clear();
  Created.clear();
}

// ============================================================================================
// TWriter: values
// ============================================================================================

void TWriter::Write(const void* buffer, int32_t count) { stream_->WriteBuffer(buffer, count); }

template <class T>
void TWriter::WriteRaw(T value) {
  // Writes sizeof(T) bytes in memory order, which the little-endian check makes the stored order.
  Write(&value, sizeof value);
}

int64_t TWriter::Position() { return stream_->Position(); }

void TWriter::WriteValue(TValueType Value) { WriteRaw<uint8_t>(Value); }

void TWriter::WriteSignature() { Write(kSignature, 4); }

void TWriter::WritePrefix(TFilerFlags Flags, int32_t AChildPos) {
  if (Flags.Empty()) return;
  // The flags go in the low four bits under 0xF0, as ReadPrefix reads them; an empty set writes
  // nothing.
  WriteRaw<uint8_t>(uint8_t(0xF0 | Flags.Mask()));
  if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

void TWriter::WriteComponentHeader(TFilerFlags Flags, int32_t AChildPos, const AnsiString& ClassName,
                                   const AnsiString& Name) {
  // A class name of 240 or more bytes has a length byte with a 0xF high nibble, which ReadPrefix
  // would take for a prefix. A bare 0xF0 is written first; ReadPrefix consumes it as no flags and
  // then reads the real length.
  if (Flags.Empty() && ClassName.size() >= 0xF0)
    WriteRaw<uint8_t>(0xF0);
  else
    WritePrefix(Flags, AChildPos);
  WriteStr(ClassName);
  WriteStr(Name);
}

void TWriter::WriteStr(const AnsiString& Value) {
  // Short strings hold at most 255 bytes. Longer ones fail rather than being cut, and the message
  // shows their first 32 bytes.
  if (Value.size() > 255) throw EWriteError("Name too long to store: " + Value.substr(0, 32) + "...");
  WriteRaw<uint8_t>(uint8_t(Value.size()));
  Write(Value.data(), int32_t(Value.size()));
}

void TWriter::WriteInteger(int64_t Value) {
  // Uses the smallest width that holds the value: 100 takes vaInt8, 300 vaInt16, 70000 vaInt32 and
  // 2^40 vaInt64.
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    WriteRaw<int8_t>(int8_t(Value));
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteRaw<int16_t>(int16_t(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteRaw<int32_t>(int32_t(Value));
  } else {
    WriteValue(vaInt64);
    WriteRaw<int64_t>(Value);
  }
}

void TWriter::WriteFloat(long double Value) {
  unsigned char b[10];
  ExtendedToBytes(Value, b);
  // Always the 10-byte extended form, whatever the value.
  WriteValue(vaExtended);
  Write(b, 10);
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  WriteRaw<float>(Value);
}

void TWriter::WriteCurrency(double Value) {
  WriteValue(vaCurrency);
  // Scaled by 10000 and rounded to an integer, so 1.23456 is stored as 12346 under the default
  // rounding mode. ReadFloat gives it back as 1.2346.
  WriteRaw<int64_t>(std::llrint(Value * 10000));
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  WriteRaw<double>(Value);
}

void TWriter::WriteString(const AnsiString& Value) {
  // Up to 255 bytes take the short form with one length byte; longer ones take vaLString with a
  // 32-bit length.
  if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
  } else {
    WriteValue(vaLString);
    WriteRaw<int32_t>(int32_t(Value.size()));
    Write(Value.data(), int32_t(Value.size()));
  }
}

void TWriter::WriteWideString(const WideString& Value) {
  WriteValue(vaWString);
  // The length counts 16-bit units, and twice that many bytes follow.
  WriteRaw<int32_t>(int32_t(Value.size()));
  Write(Value.data(), int32_t(Value.size() * 2));
}

void TWriter::WriteIdent(const AnsiString& Ident) {
  // The four words, in any case, are stored as their own tags; ReadIdent returns them in a fixed
  // spelling.
  if (SameText(Ident, "False"))
    WriteValue(vaFalse);
  else if (SameText(Ident, "True"))
    WriteValue(vaTrue);
  else if (SameText(Ident, "nil"))
    WriteValue(vaNil);
  else if (SameText(Ident, "Null"))
    WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

// A one-byte string, which ReadChar requires.
void TWriter::WriteChar(char Value) { WriteString(AnsiString(1, Value)); }

void TWriter::WriteBinary(const void* Data, int32_t Size) {
  WriteValue(vaBinary);
  WriteRaw<int32_t>(Size);
  Write(Data, Size);
}

// ============================================================================================
// TWriter: components and properties
// ============================================================================================

void TWriter::WriteRootComponent(TComponent* Root) {
  root_ = lookupRoot_ = Root;
  // The root is compared with rootAncestor_, so only properties that differ from it are written.
  ancestor_ = rootAncestor_;
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
  // csWriting is removed afterwards only if this call set it, on both exits, so a nested write of
  // the same component does not clear the outer write's flag.
  bool wasWriting = Component->state_.Contains(csWriting);
  Component->state_.Include(csWriting);
  try {
    Component->WriteState(this);
  } catch (...) {
    if (!wasWriting) Component->state_.Exclude(csWriting);
    throw;
  }
  if (!wasWriting) Component->state_.Exclude(csWriting);
}

void TWriter::WriteData(TComponent* Instance) {
  TFilerFlags flags;
  // Only ffInline is ever set, so no child position is written.
  if (Instance->state_.Contains(csInline)) flags.Include(ffInline);
  WriteComponentHeader(flags, 0, Instance->ClassName(), Instance->GetName());
  {
    Keep<AnsiString> keepPath(propPath_);
    propPath_.clear();
    WriteProperties(Instance);
    // Closes the property list; the list end further down closes the children's list, the pair
    // ReadData expects.
    WriteListEnd();
  }
  if (!ignoreChildren_) {
    // Children are compared with their declared defaults.
    Keep<TPersistent*> keepAncestor(ancestor_);
    Keep<TComponent*> keepRoot(root_), keepLookup(lookupRoot_);
    ancestor_ = nullptr;
    // An inline child becomes root and lookup root for references among its own children.
    if (Instance->state_.Contains(csInline)) root_ = lookupRoot_ = Instance;
    Instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
  }
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance) {
  // Writes the published properties that IsStoredProp allows, then the defined properties from
  // DefineProperties.
  for (const TPropInfo* p : GetPropList(Instance, tkAny))
    if (IsStoredProp(Instance, p)) WriteProperty(Instance, p);
  Instance->DefineProperties(this);
}

// propPath_ holds a nested object's path, so a name written under Font becomes "Font.Name", which
// ReadProperty walks back.
void TWriter::WritePropName(const AnsiString& Name) { WriteStr(propPath_ + Name); }

AnsiString TWriter::ComponentReference(TComponent* Component) {
  // A component owned by the lookup root is stored by its name, such as "Button1", and the lookup
  // root itself as "Owner". A named component whose owner is named is stored as
  // "DataModule1.Table1". A named one whose owner is unnamed or missing is stored as "Name.Owner".
  // An unnamed one yields "" and is not written.
  if (Component->Owner() == lookupRoot_) return Component->GetName();
  if (Component == lookupRoot_) return "Owner";
  if (Component->Owner() && !Component->Owner()->GetName().empty() && !Component->GetName().empty())
    return Component->Owner()->GetName() + "." + Component->GetName();
  if (!Component->GetName().empty()) return Component->GetName() + ".Owner";
  return "";
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Prop) {
  const TTypeInfo& type = *Prop->PropType;
  // Without a getter there is nothing to compare. A non-class property without a setter would be
  // rejected by ReadPropValue.
  if (!Prop->HasGetter() || (type.Kind != tkClass && !Prop->HasSetter())) return;
  // The value to compare with: the ancestor's, or else the declared default / empty value.
  TPersistent* ancestor = ancestor_ && ancestor_->InheritsFrom(*Prop->Owner) ? ancestor_ : nullptr;
  switch (type.Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: {
      int64_t v = GetOrdProp(Instance, Prop);
      // Skipped when equal to the ancestor's value or, without an ancestor, to the declared
      // default. A property with no declared default is always written.
      if (ancestor ? v == GetOrdProp(ancestor, Prop) : Prop->HasDefault && v == Prop->Default) return;
      WritePropName(Prop->Name);
      AnsiString ident;
      // Integers use an identifier when their type maps the value to one. Boolean enumerations use
      // vaTrue or vaFalse, and other enumerations use their name.
      if (type.Kind == tkInteger)
        type.IntToIdent(v, ident) ? WriteIdent(ident) : WriteInteger(v);
      else if (type.Kind == tkChar)
        WriteChar(char(uint8_t(v)));
      else if (type.Kind == tkWChar)
        WriteWideString(WideString(1, char16_t(v)));
      else if (type.Kind == tkEnumeration)
        type.Enum() == &EnumNamesOf<bool>() ? WriteBoolean(v != 0) : WriteIdent(GetEnumName(type, v));
      else {
        // Writes the name of each set bit from low to high, then the empty name that ends the set
        // for ReadSet.
        WriteValue(vaSet);
        const TTypeInfo* comp = type.CompType();
        for (int i = 0; i < 64; ++i)
          if ((uint64_t(v) >> i) & 1u) WriteStr(comp ? GetEnumName(*comp, i) : IntToStr(i));
        WriteStr("");
      }
      break;
    }
    case tkInt64: {
      int64_t v = GetInt64Prop(Instance, Prop);
      // Without a declared default, int64 properties are compared with 0.
      if (ancestor ? v == GetInt64Prop(ancestor, Prop) : v == (Prop->HasDefault ? Prop->Default : 0)) return;
      WritePropName(Prop->Name);
      WriteInteger(v);
      break;
    }
    case tkFloat: {
      long double v = GetFloatProp(Instance, Prop);
      if (ancestor ? v == GetFloatProp(ancestor, Prop) : Prop->HasDefault && v == Prop->FloatDefault) return;
      WritePropName(Prop->Name);
      // Single-precision properties are stored as vaSingle, all others in extended form.
      type.FloatType == ftSingle ? WriteSingle(float(v)) : WriteFloat(v);
      break;
    }
    case tkString:
    case tkLString: {
      AnsiString v = GetStrProp(Instance, Prop);
      if (ancestor ? v == GetStrProp(ancestor, Prop) : v.empty()) return;
      WritePropName(Prop->Name);
      WriteString(v);
      break;
    }
    case tkWString: {
      WideString v = GetWideStrProp(Instance, Prop);
      if (ancestor ? v == GetWideStrProp(ancestor, Prop) : v.empty()) return;
      WritePropName(Prop->Name);
      WriteWideString(v);
      break;
    }
    case tkVariant: {
      Variant v = GetVariantProp(Instance, Prop);
      // Skipping needs the same type and an equal value, so a value whose type changed is written.
      if (ancestor
              ? v.VType() == GetVariantProp(ancestor, Prop).VType() && v == GetVariantProp(ancestor, Prop)
              : v.IsEmpty())
        return;
      WritePropName(Prop->Name);
      WriteVariant(v);
      break;
    }
    case tkMethod: {
      TMethod m = GetMethodProp(Instance, Prop);
      if (ancestor ? type.MethodEquals(m, GetMethodProp(ancestor, Prop)) : !m.Assigned()) return;
      if (!m.Assigned()) {
        WritePropName(Prop->Name);
        WriteValue(vaNil);
        break;
      }
      // A handler that is not a published method of the root has no name to store.
      AnsiString name = lookupRoot_ ? lookupRoot_->ClassType().MethodName(lookupRoot_, m) : AnsiString();
      // A handler that has no name on the lookup root is left out entirely.
      if (name.empty()) return;
      WritePropName(Prop->Name);
      WriteIdent(name);
      break;
    }
    case tkClass: {
      TObject* v = GetObjectProp(Instance, Prop);
      TObject* a = ancestor ? GetObjectProp(ancestor, Prop) : nullptr;
      auto* component = dynamic_cast<TComponent*>(v);
      // A component that is not a subcomponent is stored as a reference string. It is skipped when
      // the reference equals the ancestor's or comes out empty.
      if (component && !component->ComponentStyle().Contains(csSubComponent)) {
        if (!Prop->HasSetter()) return;
        AnsiString ref = ComponentReference(component);
        auto* ac = dynamic_cast<TComponent*>(a);
        if (ancestor && ac && ref == ComponentReference(ac)) return;
        if (ref.empty()) return;
        WritePropName(Prop->Name);
        WriteIdent(ref);
      } else if (!v) {
        // nil is written only when the ancestor held an object.
        if (ancestor && a && Prop->HasSetter()) {
          WritePropName(Prop->Name);
          WriteValue(vaNil);
        }
      } else if (auto* collection = dynamic_cast<TCollection*>(v)) {
        // Collections are compared by their whole stored bytes with the ancestor's collection.
        if (auto* same = dynamic_cast<TCollection*>(a); same && StoredForm(collection) == StoredForm(same))
          return;
        WritePropName(Prop->Name);
        WriteCollection(collection);
      } else if (auto* nested = dynamic_cast<TPersistent*>(v)) {
        Keep<TPersistent*> keepAncestor(ancestor_);
        Keep<AnsiString> keepPath(propPath_);
        // A nested object's properties are written inline under a path prefix and compared with
        // the ancestor's nested object.
        ancestor_ = dynamic_cast<TPersistent*>(a);
        propPath_ += Prop->Name + ".";
        WriteProperties(nested);
      }
      break;
    }
    default:
      break;
  }
}

AnsiString TWriter::StoredForm(TCollection* Value) {
  TStringStream bytes;
  // A separate writer with the same roots writes into memory, so references come out as in the
  // real stream and the bytes can be compared.
  TWriter writer(&bytes);
  writer.root_ = root_;
  writer.lookupRoot_ = lookupRoot_;
  writer.WriteCollection(Value);
  return bytes.DataString();
}

void TWriter::WriteVariant(const Variant& Value) {
  // Empty becomes vaNil and Null becomes vaNull, which ReadVariant maps back. Any type not listed
  // is written as an extended float of AsDouble.
  switch (Value.VType()) {
    case varEmpty:
      WriteValue(vaNil);
      break;
    case varNull:
      WriteValue(vaNull);
      break;
    case varBoolean:
      WriteBoolean(Value.AsBoolean());
      break;
    case varInteger:
    case varInt64:
      WriteInteger(Value.AsInt64());
      break;
    case varDate:
      WriteDate(Value.AsDate());
      break;
    case varString:
      WriteString(Value.AsString());
      break;
    default:
      WriteFloat(Value.AsDouble());
      break;
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  Keep<AnsiString> keepPath(propPath_);
  Keep<TPersistent*> keepAncestor(ancestor_);
  // Items get no prefix path and no ancestor. Each is one list of its properties with no order
  // index, and a list end closes the whole; a null collection writes an empty list.
  propPath_.clear();
  ancestor_ = nullptr;
  for (int32_t i = 0; Value && i < Value->Count(); ++i) {
    WriteListBegin();
    WriteProperties(Value->Items(i));
    WriteListEnd();
  }
  WriteListEnd();
}

void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc&, const TWriterProc& WriteData,
                             bool HasData) {
  // Without data or a write callback nothing is written, not even the name.
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  TMemoryStream data;
  // The callback fills a memory stream whose bytes are stored as vaBinary, which
  // TReader::DefineBinaryProperty turns back into a stream.
  WriteData(&data);
  WriteBinary(data.Memory(), int32_t(data.Size()));
}

// ============================================================================================
// stream helpers
// ============================================================================================

void WriteComponent(TStream* Stream, TComponent* Instance) {
  // A one-shot writer: signature, then the root and everything below it.
  TWriter writer(Stream);
  writer.WriteRootComponent(Instance);
}

TComponent* ReadComponent(TStream* Stream, TComponent* Instance) {
  // A one-shot reader with no caller session, so it finishes or aborts its own.
  TReader reader(Stream);
  return reader.ReadRootComponent(Instance);
}

// ============================================================================================
// TStrings stored data
// ============================================================================================

void TStrings::DefineProperties(TFiler* Filer) {
  auto* ancestor = dynamic_cast<TStrings*>(Filer->GetAncestor());
  // The strings are stored when they differ from the ancestor's list, or, without an ancestor,
  // when there are any.
  bool hasData = ancestor ? !Equals(ancestor) : Count() > 0;
  Filer->DefineProperty("Strings", TReaderProc::Lambda([this](TReader* reader) {
                          reader->ReadListBegin();
                          BeginUpdate();
                          try {
                            // Cleared first, so the stored list replaces the content; the list end
                            // is read only after EndUpdate.
                            Clear();
                            while (!reader->EndOfList()) Add(reader->ReadString());
                          } catch (...) {
                            EndUpdate();
                            throw;
                          }
                          EndUpdate();
                          reader->ReadListEnd();
                        }),
                        TWriterProc::Lambda([this](TWriter* writer) {
                          writer->WriteListBegin();
                          // Each string goes through WriteString, so strings over 255 bytes take
                          // the long form.
                          for (int32_t i = 0; i < Count(); ++i) writer->WriteString(Strings(i));
                          writer->WriteListEnd();
                        }),
                        hasData);
}
