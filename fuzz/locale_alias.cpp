// The system's locale.alias as the catalogue binding reads it: the input's first line is the
// name asked for, the rest the alias text.  A value found is a part of one line of the text and
// a single word, so the folder names made from it stay one name each.
#include <string>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/MessageCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\n'), input.size());
  const std::string name(input.substr(0, split));
  const std::string_view text = input.substr(std::min(split + 1, input.size()));
  const std::string value = LocaleAliasValue(text, name);
  if (value.empty()) return 0;
  if (value.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string::npos)
    fuzz::Fail("a value that is more than one word");
  if (text.find(value) == std::string_view::npos) fuzz::Fail("a value that is not in the text");
  return 0;
}
