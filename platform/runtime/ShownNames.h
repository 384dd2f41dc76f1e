// The screen's side of the file-name codec (Strings.h): where an escape starts in text on its way
// to the screen, and the character shown for it.  Text keeps its escapes everywhere else.
#pragma once

#include "platform/runtime/Strings.h"

// The escape byte and its six digits.
constexpr size_t kNameEscapeSize = 7;
// The character the screen shows for an escape starting at s[i] (U+FFFD for a byte that was not
// UTF-8), 0 when none starts there.  Text widened unit for unit (AnsiToWide) reads the same, so
// the screen shows it whichever way a control carries it.
char32_t ShownNameEscapeAt(const AnsiString& s, size_t i);
char32_t ShownNameEscapeAt(const WideString& s, size_t i);
