// The name codec: the input is once a name as the system holds it and once a name as the program
// spells it (as a settings file or a parameter file stores it).  Every system name has one
// spelling that brings it back; a spelling is read as escapes only where the writer writes them,
// so a spelling and the one written for its system name differ in nothing but how they spell
// U+0081 (the page's own byte or its escape); the screen shows what the system name says.
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

namespace {

// U+0081 spelled as the page's byte throughout: a written spelling holds 0x81 only as an escape's
// first byte, and the escape of U+0081 is never a part of another escape.
std::string OwnByteForEscape(std::string s) {
  const std::string escape = std::string(1, kNameEscape) + "000081";
  for (size_t at = s.find(escape); at != std::string::npos; at = s.find(escape, at + 1))
    s.replace(at, escape.size(), 1, kNameEscape);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const AnsiString spelled = FileNameFromSys(input);
  if (FileNameToSys(spelled) != input) fuzz::Fail("a system name that does not come back");

  const std::string sys = FileNameToSys(input);
  const AnsiString written = FileNameFromSys(sys);
  if (OwnByteForEscape(written) != OwnByteForEscape(input))
    fuzz::Fail("a spelling read as escapes the writer does not write there");
  if (AnsiNameToWide(input) != Utf8ToWide(sys))
    fuzz::Fail("the screen shows another name than the system holds");
  return 0;
}
