// The framework's single-byte string routines: 1-based editing, case rules, comparisons,
// integer text, and conversions between code page 1252, UTF-16 and UTF-8.
//
// Sections: editing / case / comparison / replacing and quoting / integer text /
// code-page conversions.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "platform/runtime/Types.h"

// --- editing (positions are 1-based; out-of-range parts are clipped, never an error) ---------

// Up to count characters from index on; an index below 1 counts from 1.
AnsiString Copy(const AnsiString& s, int64_t index, int64_t count);
// Position of the first occurrence of sub in s, 0 when absent or when sub is empty.
int32_t Pos(const AnsiString& sub, const AnsiString& s);
// Position of sub in s, searching from offset on (1-based); 0 when absent.
int32_t PosEx(const AnsiString& sub, const AnsiString& s, int32_t offset = 1);
// Removes count characters from index on.
void Delete(AnsiString& s, int64_t index, int64_t count);
// Inserts source before position index; an index past the end appends.
void Insert(const AnsiString& source, AnsiString& s, int64_t index);
// Characters up to and including the blank (control characters too) leave the ends.
AnsiString Trim(const AnsiString& s);
AnsiString TrimLeft(const AnsiString& s);
AnsiString TrimRight(const AnsiString& s);
AnsiString StringOfChar(char ch, int64_t count);
// A text held in a fixed-length field: at most maxLength characters (255 by default).
AnsiString ShortStringCap(const AnsiString& s, size_t maxLength = 255);

// --- case ------------------------------------------------------------------------------------

// Letters a-z and A-Z only; every other byte is kept.
AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
// The system code page's case rules (code page 1252: accented letters, s/z with caron, oe).
AnsiString AnsiUpperCase(const AnsiString& s);
AnsiString AnsiLowerCase(const AnsiString& s);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
// Case rules of code page 1251 (Cyrillic) for text known to be in that page.
AnsiString UpperCase1251(const AnsiString& s);
AnsiString LowerCase1251(const AnsiString& s);
char UpperChar1251(char c);
char LowerChar1251(char c);

// --- comparison (results < 0, 0, > 0) ---------------------------------------------------------

// Byte order.
int32_t CompareStr(const AnsiString& a, const AnsiString& b);
bool SameStr(const AnsiString& a, const AnsiString& b);
// Byte order after folding a-z to upper case.
int32_t CompareText(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);
// Alphabetical order of the system code page: symbols, then digits, then letters with accents
// next to their base letter; AnsiCompareText ignores case, AnsiCompareStr puts lower case first
// among otherwise equal texts. Only the sign is meaningful.
int32_t AnsiCompareStr(const AnsiString& a, const AnsiString& b);
int32_t AnsiCompareText(const AnsiString& a, const AnsiString& b);
bool AnsiSameText(const AnsiString& a, const AnsiString& b);
bool AnsiSameStr(const AnsiString& a, const AnsiString& b);

// --- replacing and quoting --------------------------------------------------------------------

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag, 2>;

// An empty pattern leaves s unchanged.
AnsiString StringReplace(const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern,
                         TReplaceFlags flags);
// 'text' with every quote doubled.
AnsiString QuotedStr(const AnsiString& s);
AnsiString AnsiQuotedStr(const AnsiString& s, char quote);
// The inverse of AnsiQuotedStr; text that does not start with the quote comes back unchanged.
AnsiString AnsiDequotedStr(const AnsiString& s, char quote);

// --- integer text -----------------------------------------------------------------------------

AnsiString IntToStr(int64_t value);
// Upper-case hexadecimal of the value's bit pattern in its own width, at least digits digits.
AnsiString IntToHexBits(uint64_t pattern, int32_t digits);
template <std::integral T>
AnsiString IntToHex(T value, int32_t digits) {
  return IntToHexBits(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), digits);
}
// Leading blanks, an optional sign, decimal or hexadecimal ("$1F", "0x1F"); nothing may follow.
// The failures raise EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const AnsiString& s);
int64_t StrToInt64(const AnsiString& s);
int32_t StrToIntDef(const AnsiString& s, int32_t defaultValue);
int64_t StrToInt64Def(const AnsiString& s, int64_t defaultValue);
bool TryStrToInt(const AnsiString& s, int32_t& value);
bool TryStrToInt64(const AnsiString& s, int64_t& value);
// The locale-independent conversion: code is 0 on success, else the 1-based position of the
// first character that does not fit (the length + 1 when the text ends too early). value is
// 0 on failure.
void Val(const AnsiString& s, int32_t& value, int32_t& code);
void Val(const AnsiString& s, int64_t& value, int32_t& code);
// (Val for reals is in NumText.h, beside the other float conversions.)

// --- code-page conversions ---------------------------------------------------------------------

// The single-byte text is code page 1252; the five bytes the page leaves undefined map to the
// control characters of the same number, as the system conversion does.
char16_t AnsiCharToWide(char c);
// The code page 1252 byte of a code point, or -1 when the page has none.
int32_t WideCharToAnsi(char32_t c);
WideString AnsiToWide(const AnsiString& s);
// Characters the page cannot hold become '?'.
AnsiString WideToAnsi(const WideString& s);
std::string AnsiToUtf8(const AnsiString& s);
// Characters the page cannot hold, and malformed UTF-8, become '?'.
AnsiString Utf8ToAnsi(const std::string& s);
std::string WideToUtf8(const WideString& s);
// Malformed UTF-8 becomes U+FFFD.
WideString Utf8ToWide(const std::string& s);

// --- names beyond the code page ----------------------------------------------------------------

// A name from the system (a file name) keeps every character and byte in single-byte text: what
// code page 1252 lacks, and U+0081 itself, is written as the byte 0x81 followed by the code point
// in six upper-case hexadecimal digits ("\x81" "0065E5" for U+65E5); a byte that is not part of
// UTF-8 is written as the code point U+DC00 + the byte ("\x81" "00DCFF" for 0xFF).  Names within
// the page come out byte for byte as Utf8ToAnsi makes them.  Only the escapes written are read
// back, so a name has one spelling: upper-case digits, a character the page lacks (or U+0081), a
// raw byte only where it and the raw bytes escaped after it begin no UTF-8.  Any other 0x81 is the
// page's own U+0081.
constexpr char kNameEscape = '\x81';
AnsiString Utf8ToAnsiName(const std::string& s);
std::string AnsiNameToUtf8(const AnsiString& s);
// For the screen: each escape as its character, a byte that was not UTF-8 as U+FFFD.
WideString AnsiNameToWide(const AnsiString& s);
// For a library or service that shows text and takes it as UTF-8 (a window's or a document's
// title, a print job's name): what AnsiNameToWide shows, so always valid UTF-8.  A name the
// system must find again (a file, a queue) goes through AnsiNameToUtf8 instead.
std::string AnsiNameToShownUtf8(const AnsiString& s);
// The escape byte and its six digits.
constexpr size_t kNameEscapeSize = 7;
// The character the screen shows for an escape starting at s[i] (U+FFFD for a byte that was not
// UTF-8), 0 when none starts there.  Text widened unit for unit (AnsiToWide) reads the same, so
// the screen shows it whichever way a control carries it.
char32_t ShownNameEscapeAt(const AnsiString& s, size_t i);
char32_t ShownNameEscapeAt(const WideString& s, size_t i);
// The characters the screen shows for a name, one code point each: an escape as its character
// (U+FFFD for a byte that was not UTF-8), every other byte as the page's character.
std::u32string AnsiNameCharacters(const AnsiString& s);
// Those characters folded to upper case (the letters of every script), the key of name order
// without regard to case.
std::u32string AnsiNameUpperCharacters(const AnsiString& s);

// --- text with escaped characters ---------------------------------------------------------------

// Typed or pasted text in single-byte text: what the page lacks as its escape, as a name's
// character is written.  A lone surrogate is left out.
AnsiString WideToAnsiName(const WideString& s);
// Typed UTF-16 units made whole characters: one beyond U+FFFF comes as two units, one for each
// half of its pair.  Take gives the character a unit completes; nothing while a first half waits
// for its second, and nothing for a second half alone.
class TTypedUnits {
 public:
  WideString Take(char16_t Unit);

 private:
  char16_t high_ = 0;
};
// A typed character as key handlers take it: the page's byte, or the escape byte for one the page
// lacks (or half of a UTF-16 pair), which is no digit, letter, wildcard or accelerator.
char TypedAnsiChar(char32_t c);
// Character boundaries where an escape is one character: the start of the character after the
// one at i, of the one before the boundary i, and of the one that holds byte i (i itself when i
// is no escape's inner byte).  Positions beyond the text count as its end.
size_t NextCharStart(const AnsiString& s, size_t i);
size_t PrevCharStart(const AnsiString& s, size_t i);
size_t CharStartAt(const AnsiString& s, size_t i);
