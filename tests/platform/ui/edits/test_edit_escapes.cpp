// Characters the code page lacks in the single-line edit: typed and pasted as escapes, one
// character to the caret, selection, deletion, words and the mouse; copied as themselves.
#include <functional>

#include "platform/runtime/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "tests/platform/ui/edits/EditHarness.h"

using namespace edit_test;

namespace {

// The edit's text with each escape spelt "<hex>", for readable failures.
std::string Spelt(const AnsiString& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t next = NextCharStart(s, i);
    out += next - i > 1 ? "<" + s.substr(i + 1, next - i - 1) + ">" : s.substr(i, 1);
    i = next;
  }
  return out;
}

int32_t CharX(TCustomEdit* e, int32_t index) { return LOWORD(e->Perform(EM_POSFROMCHAR, WPARAM(index), 0)); }

}  // namespace

TEST_F(EditTest, EscapedCharactersAreTypedPastedAndEditedAsOneCharacter) {
  TEdit* e = NewEdit("E", Bounds(10, 10, 300, 24));
  // Typed as the desktop driver hands text over: "é" stays its byte, the rest are escapes.
  InputChars(u"\u00e9\u03a0\u65e5 a");
  Pump();
  ASSERT_EQ(Spelt(e->GetText()), "\xE9<0003A0><0065E5> a");
  ASSERT_EQ(e->GetText().size(), 17u);
  struct TStep {
    const char* What;
    std::function<void()> Keys;
    const char* Text;
    const char* Sel;
  };
  const TStep steps[] = {
      {"Home, Right over a single byte", [] { Key(VK_HOME), Key(VK_RIGHT); }, "\xE9<0003A0><0065E5> a",
       "1+0"},
      {"Right over an escape", [] { Key(VK_RIGHT); }, "\xE9<0003A0><0065E5> a", "8+0"},
      {"Shift+Right selects one escape", [] { Shift(VK_RIGHT); }, "\xE9<0003A0><0065E5> a", "8+7"},
      {"Shift+Left gives it back", [] { Shift(VK_LEFT); }, "\xE9<0003A0><0065E5> a", "8+0"},
      {"End, Ctrl+Left to the last word", [] { Key(VK_END), Ctrl(VK_LEFT); }, "\xE9<0003A0><0065E5> a",
       "16+0"},
      {"Ctrl+Left over a word of escapes", [] { Ctrl(VK_LEFT); }, "\xE9<0003A0><0065E5> a", "0+0"},
      {"Ctrl+Shift+Right selects it", [] { CtrlShift(VK_RIGHT); }, "\xE9<0003A0><0065E5> a", "0+16"},
      {"Backspace takes one escape", [] { Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_BACK); },
       "\xE9<0065E5> a", "1+0"},
      {"Delete takes one escape", [] { Key(VK_DELETE); }, "\xE9 a", "1+0"},
      {"a character beyond U+FFFF typed in two halves", [] { InputChars(u"\U0001F600"), Pump(); },
       "\xE9<01F600> a", "8+0"},
      {"Backspace takes it whole", [] { Key(VK_BACK); }, "\xE9 a", "1+0"},
  };
  for (const TStep& s : steps) {
    s.Keys();
    EXPECT_EQ(Spelt(e->GetText()), s.Text) << s.What;
    EXPECT_EQ(Sel(e), s.Sel) << s.What;
  }

  // A position inside an escape is its character's start.
  e->SetText(WideToAnsiName(u"\u03a0b"));
  e->Perform(EM_SETSEL, 3, 5);
  EXPECT_EQ(Sel(e), "0+0");

  // Pasted wide text goes in as escapes; copying gives the characters themselves.
  e->SetText("x");
  Key(VK_END);
  Clipboard()->SetAsWideText(u"\u6e2c\u5b9a");
  Ctrl('V');
  EXPECT_EQ(Spelt(e->GetText()), "x<006E2C><005B9A>");
  Shift(VK_LEFT);
  Ctrl('C');
  EXPECT_EQ(Clipboard()->GetAsWideText(), u"\u5b9a");
  EXPECT_EQ(Clipboard()->GetAsText(), WideToAnsiName(u"\u5b9a"));
}

TEST_F(EditTest, AnEscapeIsMeasuredAsItsCharacterAndCutWhole) {
  TEdit* e = NewEdit("E", Bounds(10, 10, 300, 24));
  e->SetText(WideToAnsiName(u"a\u03a0b"));
  // The caret's places around the escape are those of the character drawn.
  const std::u16string pi = u"\u03a0";
  SIZE size{};
  HDC dc = GetDC(e->Handle());
  HGDIOBJ old = SelectObject(dc, e->GetFont()->GetHandle());
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(pi.c_str()), 1, &size);
  SelectObject(dc, old);
  ReleaseDC(e->Handle(), dc);
  const int32_t x1 = CharX(e, 1), x8 = CharX(e, 8);
  EXPECT_EQ(x8 - x1, size.cx);
  EXPECT_EQ(CharX(e, 4), x1) << "inside the escape is its start";
  // A click left of the character's middle goes before it, right of it after it.
  const TPoint origin = e->ClientToScreen({0, 5});
  for (auto [x, sel] : {std::pair{x1 + 1, "1+0"}, std::pair{x8 - 1, "8+0"}}) {
    Press({origin.X + x, origin.Y});
    Release({origin.X + x, origin.Y});
    EXPECT_EQ(Sel(e), sel) << x;
  }
  // A limit cuts pasted text between characters; the case styles leave escapes as they are.
  e->SetText("");
  e->SetMaxLength(10);
  Clipboard()->SetAsWideText(u"ab\u03a0\u03a3");
  Ctrl('V');
  EXPECT_EQ(Spelt(e->GetText()), "ab<0003A0>");
  e->SetMaxLength(0);
  e->SetCharCase(ecLowerCase);
  EXPECT_EQ(Spelt(e->GetText()), "ab<0003A0>");
  InputChars(u"\u03a3Q");
  Pump();
  EXPECT_EQ(Spelt(e->GetText()), "ab<0003A0><0003A3>q");
}
