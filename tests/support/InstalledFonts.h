// What fontconfig's own tool says of the installed fonts, for tests of characters that a face
// lacks.
#pragma once

#include <string>

#include "tests/support/PdfTools.h"

// The family fontconfig chooses for a character (hexadecimal code point) that Liberation Sans
// lacks, or "" when no installed outline face has it.
inline std::string FamilyHaving(const std::string& hex) {
  std::string family = PdfToolOutput("fc-match 'Liberation Sans:scalable=true:color=false:charset=" + hex +
                                     "' family 2>/dev/null");
  if (PdfToolOutput("fc-list ':scalable=true:charset=" + hex + "' family 2>/dev/null").empty()) return "";
  return family.substr(0, family.find_first_of(",\n"));
}
