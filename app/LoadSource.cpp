/*
 * Picks the window language and reads its texts. The language list "CountryName.Txt" in the given
 * folder is read whole, FindCountryLine takes the first line carrying the code that
 * LanguageCodeText builds, and the file it names is parsed by ReadLanguageBytes into the string
 * list. The constructor runs FindLanguageFile at once, so LoadStrings can rely on FileFound and
 * FileName. Every file passes through the one size-capped reader, and each parse lands in a local
 * list that is assigned only once the whole image has been read.
 */
#include "app/LoadSource.h"

#include <algorithm>

#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

namespace {

// Far beyond 254 strings of any window text; refused before it is read.
constexpr int64_t kLoadSourceMaxFile = 1 << 24;

// Refuses a file above kLoadSourceMaxFile (16,777,216 bytes) before any byte is read, so the
// int32_t cast for ReadBuffer below can never overflow; errors raised by the stream itself go to
// the caller unchanged.
std::string LoadSourceReadFile(const AnsiString& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  int64_t size = stream.Size();
  if (size > kLoadSourceMaxFile) throw EReadError("File " + fileName + " is too large");
  std::string bytes(size_t(size), '\0');
  stream.ReadBuffer(bytes.data(), int32_t(size));
  return bytes;
}

}  // namespace

AnsiString LanguageCodeText(uint16_t languageId) {
  static const char kHex[] = "0123456789ABCDEF";
  AnsiString code = "0x";
  // Takes four nibbles from the high one down, so the code always has four capitals with leading
  // zeros: 1234 is 0x4D2, and the shifts 12, 8, 4 and 0 give 0, 4, D and 2, which is "0x04D2".
  for (int shift = 12; shift >= 0; shift -= 4) code += kHex[(languageId >> shift) & 0xF];
  return code;
}

bool FindCountryLine(std::string_view text, const AnsiString& code, AnsiString& fileName) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Removes the line and its line feed; a last line without a line feed empties the text, which
    // ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The code is "0x" plus four digits, so only the first six characters are compared; the
    // seventh character is the separator and is skipped whatever it holds.
    if (line.substr(0, 6) != code) continue;
    fileName = AnsiString(line.size() > 7 ? line.substr(7) : std::string_view());
    // Lists written elsewhere may separate folders with backslashes.
    for (char& c : fileName)
      if (c == '\\') c = '/';
    return true;
  }
  return false;
}

void ReadLanguageBytes(std::string_view bytes, TStrings& strings) {
  if (bytes.size() < 2) throw EReadError("Language file too short: no count");
  // The count's low byte c gives c - 1 strings, and 0 gives 255: c of 5 announces 4 strings. The
  // high byte is skipped unread with the next step.
  int count = uint8_t(bytes[0]);
  count = count == 0 ? 255 : count - 1;
  bytes.remove_prefix(2);
  TStringList read;
  for (int i = 0; i < count; ++i) {
    if (bytes.size() < 2) throw EReadError("Language file cut short at string " + IntToStr(i));
    // The length is little-endian: bytes 0x10 and 0x01 give 16 + 256 = 272.
    size_t length = uint8_t(bytes[0]) | (size_t(uint8_t(bytes[1])) << 8);
    if (bytes.size() < 2 + length) throw EReadError("Language file cut short in string " + IntToStr(i));
    // Keeps at most kLanguageMaxText characters but skips the full length, so the next string
    // still starts where the file puts it.
    read.Add(AnsiString(bytes.substr(2, std::min(length, kLanguageMaxText))));
    bytes.remove_prefix(2 + length);
  }
  strings.Assign(&read);
}

std::string WriteLanguageBytes(const TStrings& strings) {
  // The count byte stores the number of strings plus one, so 254 strings write 255.
  if (strings.Count() > 254) throw EConvertError("A language file holds at most 254 strings");
  std::string out;
  const int count = strings.Count() + 1;
  out += char(count);
  out += '\0';
  for (int i = 0; i < strings.Count(); ++i) {
    AnsiString s = strings[i];
    if (s.size() > 0xFFFF) throw EConvertError("Language string " + IntToStr(i) + " is too long");
    out += char(s.size() & 0xFF);
    out += char(s.size() >> 8);
    out += s;
  }
  return out;
}

TLoadSource::TLoadSource() : TLoadSource(ProgramFolder(), GetSystemDefaultLangID()) {}

TLoadSource::TLoadSource(const AnsiString& folder, uint16_t languageId)
    : FFolder(IncludeTrailingPathDelimiter(folder)), FLanguageId(languageId), FStrings(new TStringList) {
  FindLanguageFile();
}

TLoadSource::~TLoadSource() = default;

// FileFound is cleared first, so a list without a matching line, or a line naming an empty or
// absent file, leaves it false; a list that cannot be read becomes EInOutError naming the list's
// path.
AnsiString TLoadSource::FindLanguageFile() {
  FFileFound = false;
  FLanguageCode = LanguageCodeText(FLanguageId);
  const AnsiString list = FFolder + "CountryName.Txt";
  std::string text;
  try {
    text = LoadSourceReadFile(list);
  } catch (const EStreamError& e) {
    throw EInOutError("Cannot read the language list " + list + ": " + e.Message, 2);
  }
  AnsiString name;
  if (!FindCountryLine(text, FLanguageCode, name)) return AnsiString();
  FFileName = name;
  FFileFound = !name.empty() && FileExists(FFolder + name);
  return name;
}

// The list is cleared before reading, so a file that is cut short or too short leaves it empty
// rather than half filled.
bool TLoadSource::LoadStrings() {
  if (!FFileFound) return false;
  FStrings->Clear();
  const AnsiString path = FFolder + FFileName;
  TStringList read;
  try {
    ReadLanguageBytes(LoadSourceReadFile(path), read);
  } catch (const EReadError& e) {
    throw EReadError(e.Message + " (" + path + ")");
  }
  if (read.Count() < kLanguageStringCount)
    throw EReadError("Language file " + path + " holds " + IntToStr(read.Count()) +
                     " strings; the windows need " + IntToStr(kLanguageStringCount));
  FStrings->Assign(&read);
  return true;
}

AnsiString TLoadSource::GetString(int32_t Index) const { return FStrings->Get(Index); }

// Falls back to Default for a negative index, an index past the strings read, or an empty entry,
// so a language file too old to hold the program's own texts still leaves the English ones.
AnsiString TLoadSource::OwnText(int32_t Index, const AnsiString& Default) const {
  if (Index < 0 || Index >= FStrings->Count() || FStrings->Get(Index).empty()) return Default;
  return FStrings->Get(Index);
}
