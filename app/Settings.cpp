// Sections: fixed text fields / records / images / files.
#include "app/Settings.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

// The link record, the step records and every double are copied into and out of the image byte for
// byte (SettingsPut, TSettingsReader::Get), so the file's layout is this machine's memory layout,
// and a little-endian one is assumed.
static_assert(std::endian::native == std::endian::little, "the records are stored as they lie in memory");

// ====================================================================== fixed text fields ======

namespace {

template <size_t N>
AnsiString SettingsFieldText(const char (&field)[N]) {
  // Reads at most N - 1 bytes and stops at the first zero, so a field whose bytes hold no
  // terminator still yields its first N - 1 characters and never reads past the array.
  return AnsiString(field, strnlen(field, N - 1));
}

template <size_t N>
void SettingsSetField(char (&field)[N], const AnsiString& text, const char* what) {
  // N - 1 characters is the longest text that still leaves room for the closing zero; longer text
  // throws before the field is touched, so the field keeps its old value.
  if (text.size() > N - 1)
    throw EConvertError(AnsiString(what) + " \"" + text + "\" is too long: at most " +
                        IntToStr(int64_t(N - 1)) + " characters");
  // The whole field is cleared first, so no bytes of an older, longer text stay behind the new one
  // and get written into the image.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size());
}

}  // namespace

// ================================================================================ records ======

AnsiString TLinkSettings::GetPortName() const { return SettingsFieldText(PortName); }
void TLinkSettings::SetPortName(const AnsiString& name) { SettingsSetField(PortName, name, "Port name"); }

AnsiString TProgramStep::GetVoltage() const { return SettingsFieldText(Voltage); }
AnsiString TProgramStep::GetCurrent() const { return SettingsFieldText(Current); }
void TProgramStep::SetVoltage(const AnsiString& text) { SettingsSetField(Voltage, text, "Voltage"); }
void TProgramStep::SetCurrent(const AnsiString& text) { SettingsSetField(Current, text, "Current"); }

AnsiString TGoNGStep::GetVoltage() const { return SettingsFieldText(Voltage); }
AnsiString TGoNGStep::GetMaxCurrent() const { return SettingsFieldText(MaxCurrent); }
AnsiString TGoNGStep::GetMinCurrent() const { return SettingsFieldText(MinCurrent); }
void TGoNGStep::SetVoltage(const AnsiString& text) { SettingsSetField(Voltage, text, "Voltage"); }
void TGoNGStep::SetMaxCurrent(const AnsiString& text) {
  SettingsSetField(MaxCurrent, text, "Maximum current");
}
void TGoNGStep::SetMinCurrent(const AnsiString& text) {
  SettingsSetField(MinCurrent, text, "Minimum current");
}

TParameterBody DefaultParameterBody() {
  TParameterBody body;
  // Each list starts with one record, matching the window's rule that a list always keeps at least
  // one row.
  body.HotKeyCaptions.fill("0V/0A");
  body.ProgramSteps.resize(1);
  body.GoNGSteps.resize(1);
  return body;
}

bool IsParameterFileName(const AnsiString& fileName) {
  // ".PAR" may stand anywhere in the name and in any case: "x.par" and "x.Par.bak" both count as
  // parameter files, which are stored without the link record.
  return Pos(".PAR", UpperCase(ExtractFileName(fileName))) > 0;
}

// ================================================================================= images ======

namespace {

// This is the hot-key caption blocks plus the four scan doubles; with the 4-byte program-step
// count it is the smallest body an image can have.
constexpr size_t kBodyFixedSize = kHotKeyCount * kCaptionBlock + 4 * 8;
// Beyond any list a person edits; keeps a hostile count from reaching the allocator.
constexpr int64_t kSettingsMaxFileSize = 64 << 20;

template <class T>
void SettingsPut(std::string& out, const T& value) {
  // Padding bytes inside a record are written as well, since the record's in-memory size is its
  // size in the file.
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads the image front to back; every read is checked against what is left.
class TSettingsReader {
 public:
  // The reader holds only a view, so the bytes it was given must outlive it.
  explicit TSettingsReader(std::string_view bytes) : bytes_(bytes) {}
  template <class T>
  void Get(T& value, const char* what) {
    // The check comes before the copy, so a short image throws EReadError naming the part instead
    // of reading beyond its end.
    Need(sizeof value, what);
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
  }
  std::string_view Take(size_t count, const char* what) {
    Need(count, what);
    std::string_view part = bytes_.substr(0, count);
    bytes_.remove_prefix(count);
    return part;
  }
  size_t Left() const { return bytes_.size(); }
  void Need(size_t count, const char* what) const {
    if (bytes_.size() < count) throw EReadError(AnsiString("Parameter file cut short in ") + what);
  }

 private:
  std::string_view bytes_;
};

void SettingsCheckNumber(double value, const char* what) {
  // NaN and infinities are refused because any double field of a damaged file can hold them.
  if (!std::isfinite(value)) throw EReadError(AnsiString("Parameter file holds no number as ") + what);
}

// A count, checked against the bytes left for its records and the count field after them.
size_t SettingsCount(TSettingsReader& in, size_t recordSize, size_t after, const char* what) {
  int32_t count;
  in.Get(count, what);
  // A zero or negative count reads as an empty list.
  if (count <= 0) return 0;
  // The count is compared by dividing the bytes left, so a huge count cannot overflow. For
  // example, with 100 bytes left, after = 4 and 24-byte records, (100 - 4) / 24 = 4: a count of 4
  // passes and 5 throws.
  if (in.Left() < after || uint64_t(count) > (in.Left() - after) / recordSize)
    throw EReadError(AnsiString("Parameter file announces more ") + what + " than it holds (" +
                     IntToStr(count) + ")");
  return size_t(count);
}

}  // namespace

std::string WriteParameterBytes(const TLinkSettings* link, const TParameterBody& body) {
  std::string out;
  // A null link writes the body alone; ReadParameterBytes must be told the same through withLink,
  // because nothing in the image marks which form it has.
  if (link) SettingsPut(out, *link);
  for (const AnsiString& caption : body.HotKeyCaptions) {
    char block[kCaptionBlock] = {};
    // Captions are cut to kCaptionBlock - 1 bytes, so each block keeps at least one closing zero.
    std::memcpy(block, caption.data(), std::min(caption.size(), kCaptionBlock - 1));
    out.append(block, kCaptionBlock);
  }
  for (double v : {body.ScanStart, body.ScanStop, body.ScanStep, body.ScanDelay}) SettingsPut(out, v);
  SettingsPut(out, int32_t(body.ProgramSteps.size()));
  for (const TProgramStep& s : body.ProgramSteps) SettingsPut(out, s);
  SettingsPut(out, int32_t(body.GoNGSteps.size()));
  for (const TGoNGStep& s : body.GoNGSteps) SettingsPut(out, s);
  return out;
}

void ReadParameterBytes(std::string_view bytes, bool withLink, TLinkSettings& link, TParameterBody& body) {
  TSettingsReader in(bytes);
  // Everything is read into fresh locals and handed over only at the end, so a throw anywhere
  // leaves link and body unchanged.
  TLinkSettings newLink;
  if (withLink) {
    in.Get(newLink, "the settings record");
    for (double step : newLink.Steps) SettingsCheckNumber(step, "a step size");
  }
  // This checks once up front, so a body cut short among its fixed parts gets one message; the + 4
  // covers the program-step count.
  in.Need(kBodyFixedSize + 4, "the hot keys and scan values");
  TParameterBody newBody;
  for (AnsiString& caption : newBody.HotKeyCaptions) {
    std::string_view block = in.Take(kCaptionBlock, "the hot keys");
    // find gives npos when the block has no zero; the min then limits the caption to kCaptionBlock
    // - 1 bytes.
    caption = AnsiString(block.substr(0, std::min(block.find('\0'), kCaptionBlock - 1)));
  }
  for (double* v : {&newBody.ScanStart, &newBody.ScanStop, &newBody.ScanStep, &newBody.ScanDelay}) {
    in.Get(*v, "the scan values");
    SettingsCheckNumber(*v, "a scan value");
  }
  // after = 4 keeps back the bytes of the GO/NG count that follows the program records.
  size_t n = SettingsCount(in, sizeof(TProgramStep), 4, "program steps");
  newBody.ProgramSteps.resize(n);
  for (TProgramStep& s : newBody.ProgramSteps) {
    in.Get(s, "the program list");
    SettingsCheckNumber(s.Time, "a step time");
  }
  size_t m = SettingsCount(in, sizeof(TGoNGStep), 0, "GO/NG steps");
  newBody.GoNGSteps.resize(m);
  for (TGoNGStep& s : newBody.GoNGSteps) {
    in.Get(s, "the GO/NG list");
    SettingsCheckNumber(s.Time, "a step time");
  }
  // Bytes beyond what the counts account for make the image invalid rather than being ignored.
  if (in.Left() != 0)
    throw EReadError("Parameter file holds " + IntToStr(int64_t(in.Left())) +
                     " bytes more than its counts announce");
  if (withLink) link = newLink;
  body = std::move(newBody);
}

// ================================================================================== files ======

void SaveParameterFile(const AnsiString& fileName, const TLinkSettings& link, const TParameterBody& body) {
  // ".PAR" files hold the body alone; any other name, such as "Config.dat", also carries the link
  // settings.
  SaveFileDurably(fileName, WriteParameterBytes(IsParameterFileName(fileName) ? nullptr : &link, body));
}

void LoadParameterFile(const AnsiString& fileName, TLinkSettings& link, TParameterBody& body, bool& hasLink) {
  std::string bytes;
  {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    int64_t size = stream.Size();
    // The size is checked before the buffer is allocated; under this cap the int32_t length handed
    // to ReadBuffer cannot overflow.
    if (size > kSettingsMaxFileSize) throw EReadError("Parameter file " + fileName + " is too large");
    bytes.resize(size_t(size));
    stream.ReadBuffer(bytes.data(), int32_t(size));
  }
  const bool withLink = !IsParameterFileName(fileName);
  try {
    ReadParameterBytes(bytes, withLink, link, body);
  } catch (const EReadError& e) {
    // The message is rethrown with the file's name attached, so the user learns which file is
    // damaged.
    throw EReadError(e.Message + " (" + fileName + ")");
  }
  // hasLink is only set once reading has succeeded.
  hasLink = withLink;
}

// ================================================================================ messages =====

bool IsDamagedFileContent(const std::exception& E) {
  // These are the two kinds the reader and the field setters throw for bad content; any other
  // exception type gives false.
  return dynamic_cast<const EReadError*>(&E) || dynamic_cast<const EConvertError*>(&E);
}
