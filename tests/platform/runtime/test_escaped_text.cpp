// Text with escaped characters: typed text in single-byte form, character boundaries where an
// escape is one character, and the standard error stream that reads them as UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"
#include "tests/support/StderrFile.h"

namespace {

// The escape of a code point, spelt out.
AnsiString Esc(const char* hex) { return AnsiString(1, kNameEscape) + hex; }

TEST(EscapedText, TypedTextKeepsThePageAndEscapesTheRest) {
  struct TCase {
    std::u16string Typed;
    AnsiString Stored;
  } cases[] = {
      {u"\u00e9", "\xE9"},                        // within the page: its byte
      {u"\u20ac\u0081", "\x80" + Esc("000081")},  // the euro's byte; U+0081 escaped
      {u"\u00e9\u0142\u0414", "\xE9" + Esc("000142") + Esc("000414")},
      {u"\u03a01", Esc("0003A0") + "1"},
      {u"\U0001F600", Esc("01F600")},                      // a UTF-16 pair is one character
      {std::u16string{u'a', 0xD83D, u'b', 0xDE00}, "ab"},  // lone halves are no characters
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(WideToAnsiName(c.Typed), c.Stored);
    // Read back as the characters typed (lone halves aside).
    if (c.Stored != "ab") {
      EXPECT_EQ(AnsiNameToWide(c.Stored), c.Typed);
    }
  }
}

TEST(EscapedText, AnEscapeIsOneCharacterBetweenBoundaries) {
  // "a", an escape, "\x81" that starts no escape, "b", an escape, a short escape at the end.
  const AnsiString s = "a" + Esc("0003A0") + Esc("Zb") + Esc("0065E5") + Esc("00");
  const std::vector<size_t> starts = {0, 1, 8, 9, 10, 11, 18, 19, 20, 21};
  size_t i = 0;
  for (size_t k = 1; k < starts.size(); ++k) {
    i = NextCharStart(s, i);
    EXPECT_EQ(i, starts[k]) << k;
  }
  EXPECT_EQ(NextCharStart(s, s.size()), s.size());
  i = s.size();
  for (size_t k = starts.size() - 1; k-- > 0;) {
    i = PrevCharStart(s, i);
    EXPECT_EQ(i, starts[k]) << k;
  }
  EXPECT_EQ(PrevCharStart(s, 0), 0u);
  // A byte inside an escape belongs to the escape's character; other bytes stand alone.
  for (size_t b = 0; b <= s.size(); ++b) {
    const size_t expected = b >= 2 && b < 8 ? 1 : b >= 12 && b < 18 ? 11 : b;
    EXPECT_EQ(CharStartAt(s, b), expected) << b;
  }
  EXPECT_EQ(CharStartAt(s, 500), s.size());
}

// An error no handler takes is written to the standard error stream in UTF-8: the page's letters
// and escaped characters as themselves, a byte that was no UTF-8 as U+FFFD.
TEST(EscapedText, TheStandardErrorStreamGetsTheCharacters) {
  const TExceptionHandler handler = SetApplicationExceptionHandler({});
  const std::string file = ::testing::TempDir() + "stderr-" + std::to_string(getpid()) + ".txt";
  std::string written;
  {
    const TStderrFile errors(file);
    ApplicationHandleException(nullptr, std::make_exception_ptr(EInOutError(
                                            "M\xFCller " + Esc("0003A0") + Esc("00DCFF") + " fehlt", 5)));
    written = errors.Text();
  }
  SetApplicationExceptionHandler(handler);
  std::filesystem::remove(file);
  EXPECT_EQ(written, "M\xC3\xBCller \xCE\xA0\xEF\xBF\xBD fehlt\n");
}

}  // namespace
