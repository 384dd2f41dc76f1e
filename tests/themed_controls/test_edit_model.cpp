// The themed edit's model with a fixed-pitch font: word movement, selection by keys and mouse,
// undo merging, MaxLength, CharCase, the clipboard, positions and x coordinates under each
// alignment, positions kept within the text, and large or odd input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/Watchdog.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_controls.h"

namespace {
namespace edit_model {

using ui_test::UiTest;

// Exposes the protected handlers the tests drive directly.
class TTestEdit : public TTeCustomEdit {
 public:
  explicit TTestEdit(TComponent* AOwner) : TTeCustomEdit(AOwner) {}
  using TTeCustomEdit::KeyDown;
  using TTeCustomEdit::KeyPress;
  int Changes = 0;
  bool Refuse = false;
  bool CanSetText(const WideString& NewText) override {
    return !Refuse && TTeCustomEdit::CanSetText(NewText);
  }

 protected:
  void Change() override {
    ++Changes;
    TTeCustomEdit::Change();
  }
};

class TeEdit : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(400, 120);
    edit_ = ui_test::Make<TTestEdit>(form_, form_, "E", {10, 10, 131, 31});
    edit_->GetFont()->SetName("Courier New");
    edit_->GetFont()->SetSize(10);
    edit_->SetAutoSelect(false);
    ShowForm(form_);
    edit_->SetFocus();
    ui_test::Pump();
    TBitmap b;
    b.GetCanvas()->SetFont(edit_->GetFont());
    cw_ = b.GetCanvas()->TextWidth("W");
    edit_->Clear();
  }
  void Text(const std::u16string& t, int32_t caret) {
    edit_->SetWideText(t);
    edit_->SetSelLength(0);
    edit_->MoveCaret(caret);
  }
  std::u16string Now() const { return edit_->GetWideText(); }
  void Key(WORD vk, TShiftState shift = {}) { edit_->KeyDown(vk, shift); }
  void Type(const std::u16string& s) {
    for (char16_t c : s) edit_->TypeChar(c);
  }
  void Select(int32_t start, int32_t len) {
    edit_->SetSelStart(start);
    edit_->SetSelLength(len);
  }
  TForm* form_ = nullptr;
  TTestEdit* edit_ = nullptr;
  int32_t cw_ = 0;
};

TEST_F(TeEdit, WordPositionsSkipSpacesFirst) {
  struct Case {
    std::u16string text;
    int32_t pos, prev, next;
  } cases[] = {
      {u"foo  bar", 1, 0, 5},  // from inside foo: before the b
      {u"foo  bar", 8, 5, 8},  // from the end: before the b, and no further
      {u"foo  bar", 4, 0, 8},  // between the spaces: no word seen before them
      {u"foo bar", 0, 0, 4},   // the next word starts after the space
      {u"  foo", 5, 2, 5},     // leading spaces stay
      {u"", 0, 0, 0},          // empty text: nothing beyond it
      {u"abc", 99, 0, 3},      // a position past the end counts as the end
  };
  for (const Case& c : cases) {
    Text(c.text, 0);
    EXPECT_EQ(edit_->PrevWordPos(c.pos), c.prev) << std::string(c.text.begin(), c.text.end()) << " " << c.pos;
    EXPECT_EQ(edit_->NextWordPos(c.pos), c.next) << std::string(c.text.begin(), c.text.end()) << " " << c.pos;
  }
  // Ctrl+arrows go there.
  Text(u"foo  bar", 1);
  Key(VK_RIGHT, {ssCtrl});
  EXPECT_EQ(edit_->GetCaretPos(), 5);
  Key(VK_END);
  Key(VK_LEFT, {ssCtrl});
  EXPECT_EQ(edit_->GetCaretPos(), 5);
}

TEST_F(TeEdit, ShiftArrowsExtendFromTheFarEnd) {
  Text(u"abcdefg", 5);
  Key(VK_LEFT, {ssShift});
  Key(VK_LEFT, {ssShift});
  EXPECT_EQ(edit_->GetSelText(), u"de");
  EXPECT_EQ(edit_->GetCaretPos(), 3);
  Key(VK_RIGHT, {ssShift});
  EXPECT_EQ(edit_->GetSelText(), u"e");
  Key(VK_HOME, {ssShift});
  EXPECT_EQ(edit_->GetSelText(), u"abcde");
  Key(VK_RIGHT);
  EXPECT_EQ(edit_->GetSelLength(), 0);
  EXPECT_EQ(edit_->GetCaretPos(), 1);

  // A selected word keeps its start when Shift+Right goes on from its end (the caret ends at
  // the far side from where the selection was started).
  Text(u"foo bar baz", 5);
  edit_->SelectWord();
  EXPECT_EQ(edit_->GetSelText(), u"bar ");
  Key(VK_RIGHT, {ssShift});
  EXPECT_EQ(edit_->GetSelText(), u"bar b");
  Key(VK_LEFT, {ssShift});
  Key(VK_LEFT, {ssShift});
  EXPECT_EQ(edit_->GetSelText(), u"bar");
}

TEST_F(TeEdit, UndoMergesTypingDeletingAndReplacing) {
  // Three typed characters go in one step.
  Text(u"", 0);
  Type(u"xyz");
  EXPECT_EQ(edit_->UndoStack()->Count(), 1);
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"");

  // Backspace three times: restored in order, selected, the caret after them.
  Text(u"abcdef", 5);
  for (int i = 0; i < 3; ++i) Key(VK_BACK);
  EXPECT_EQ(Now(), u"abf");
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"abcdef");
  EXPECT_EQ(edit_->GetSelText(), u"cde");
  EXPECT_EQ(edit_->GetCaretPos(), 5);

  // Delete three times at one place.
  Text(u"abcdef", 1);
  for (int i = 0; i < 3; ++i) Key(VK_DELETE);
  EXPECT_EQ(Now(), u"aef");
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"abcdef");
  EXPECT_EQ(edit_->GetSelText(), u"bcd");

  // Typing over a selection, and on after it, undoes in one step with the old text selected.
  Text(u"abcd", 0);
  Select(1, 2);
  Type(u"xy");
  EXPECT_EQ(Now(), u"axyd");
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"abcd");
  EXPECT_EQ(edit_->GetSelText(), u"bc");
  EXPECT_FALSE(edit_->CanUndo());

  // At the edges nothing changes and nothing is recorded.
  Text(u"ab", 0);
  Key(VK_BACK);
  edit_->MoveCaret(2);
  Key(VK_DELETE);
  EXPECT_EQ(Now(), u"ab");
  EXPECT_FALSE(edit_->CanUndo());
  EXPECT_FALSE(edit_->Undo());
}

TEST_F(TeEdit, ARefusedTextLeavesNothingToUndo) {
  Text(u"abc", 3);
  edit_->Changes = 0;
  edit_->Refuse = true;
  Type(u"d");
  Key(VK_BACK);
  Select(0, 1);
  Key(VK_DELETE);
  edit_->SetWideText(u"x");
  EXPECT_EQ(Now(), u"abc");
  EXPECT_FALSE(edit_->CanUndo());
  EXPECT_EQ(edit_->Changes, 0);
}

TEST_F(TeEdit, MaxLengthRefusesAWholeEditAndCutsUndo) {
  Text(u"ab", 2);
  edit_->SetMaxLength(3);
  Type(u"cd");
  EXPECT_EQ(Now(), u"abc");
  EXPECT_EQ(edit_->UndoStack()->Count(), 1);
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"ab");

  // A replacement that fits is taken; the limit is not applied to text set by the program.
  Select(0, 2);
  edit_->InsertText(u"xyz");
  EXPECT_EQ(Now(), u"xyz");
  edit_->SetWideText(u"longer text");
  EXPECT_EQ(Now(), u"longer text");

  // Undo re-inserts only what fits, also when the limit was lowered below the text's length.
  edit_->SetMaxLength(0);
  edit_->SetWideText(u"");
  Type(u"abcdef");
  Select(0, 4);
  Key(VK_DELETE);
  EXPECT_EQ(Now(), u"ef");
  edit_->SetMaxLength(1);
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"ef");
  EXPECT_EQ(edit_->GetSelLength(), 0);
}

TEST_F(TeEdit, CharCaseGoesThroughTheSingleBytePage) {
  edit_->SetCharCase(ecUpperCase);
  Type(u"abc\u00e9");
  EXPECT_EQ(Now(), u"ABC\u00c9");
  edit_->SetWideText(u"");
  EXPECT_EQ(Now(), u"");
  // Characters the page cannot hold keep their own case and are never lost.
  edit_->SetWideText(u"\u03b1b");
  EXPECT_EQ(Now(), u"\u03b1B");
  edit_->SetCharCase(ecNormal);
  edit_->SetWideText(u"\u03a0B");
  edit_->SetCharCase(ecLowerCase);
  EXPECT_EQ(Now(), u"\u03a0b");
}

TEST_F(TeEdit, EscapedCharactersAreOneCharacterEach) {
  // The program's single-byte text shows each escape as its character; one beyond U+FFFF is a
  // UTF-16 pair, which the caret, selection, Delete and Backspace take whole.
  edit_->SetText(WideToAnsiName(u"a\u03a0\U0001F600b"));
  ASSERT_EQ(Now(), u"a\u03a0\U0001F600b");
  struct TStep {
    WORD Vk;
    TShiftState Shift;
    std::u16string Text;
    int32_t Caret, SelLength;
  } steps[] = {
      {VK_HOME, {}, u"a\u03a0\U0001F600b", 0, 0},
      {VK_RIGHT, {}, u"a\u03a0\U0001F600b", 1, 0},
      {VK_RIGHT, {}, u"a\u03a0\U0001F600b", 2, 0},
      {VK_RIGHT, {ssShift}, u"a\u03a0\U0001F600b", 4, 2},
      {VK_LEFT, {ssShift}, u"a\u03a0\U0001F600b", 2, 0},
      {VK_END, {}, u"a\u03a0\U0001F600b", 5, 0},
      {VK_LEFT, {}, u"a\u03a0\U0001F600b", 4, 0},
      {VK_BACK, {}, u"a\u03a0b", 2, 0},
      {VK_LEFT, {}, u"a\u03a0b", 1, 0},
      {VK_DELETE, {}, u"ab", 1, 0},
  };
  for (const TStep& s : steps) {
    Key(s.Vk, s.Shift);
    EXPECT_EQ(Now(), s.Text) << s.Vk;
    EXPECT_EQ(edit_->GetCaretPos(), s.Caret) << s.Vk;
    EXPECT_EQ(edit_->GetSelLength(), s.SelLength) << s.Vk;
  }
  // Typed through the window, a pair arrives in two messages and is one character.
  InputChars(u"\U0001F600");
  ui_test::Pump();
  EXPECT_EQ(Now(), u"a\U0001F600b");
  Key(VK_LEFT, {ssShift});
  EXPECT_EQ(edit_->GetSelText(), u"\U0001F600");
}

TEST_F(TeEdit, TypedCharactersKeepTheirWideForm) {
  // Through the window: a Greek letter arrives as WM_CHAR and is typed as it is; control
  // characters are not typed.
  EXPECT_EQ(edit_->Perform(WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS | DLGC_WANTCHARS));
  InputChars(u"a\u03b1\u0001\tb");
  ui_test::Pump();
  EXPECT_EQ(Now(), u"a\u03b1b");
  EXPECT_EQ(edit_->UndoStack()->Count(), 1);
  EXPECT_GE(edit_->Changes, 3);
  // Arrows and shortcuts reach the edit through the window too.
  ui_test::KeyWith(VK_SHIFT, VK_LEFT);
  EXPECT_EQ(edit_->GetSelText(), u"b");
  ui_test::KeyWith(VK_CONTROL, 'X');
  EXPECT_EQ(Now(), u"a\u03b1");
  EXPECT_EQ(Clipboard()->GetAsWideText(), u"b");
}

TEST_F(TeEdit, ClipboardCarriesWideTextAndRespectsPasswordAndReadOnly) {
  Text(u"x\u03b1\u03b2y", 0);
  Select(1, 2);
  Key('C', {ssCtrl});
  EXPECT_EQ(Clipboard()->GetAsWideText(), u"\u03b1\u03b2");
  Key(VK_END);
  Key('V', {ssCtrl});
  EXPECT_EQ(Now(), u"x\u03b1\u03b2y\u03b1\u03b2");
  // Shift+Delete cuts.
  Select(0, 1);
  Key(VK_DELETE, {ssShift});
  EXPECT_EQ(Now(), u"\u03b1\u03b2y\u03b1\u03b2");
  EXPECT_EQ(Clipboard()->GetAsWideText(), u"x");

  // Line breaks are pasted unchanged; ANSI text is converted.
  Clipboard()->SetAsWideText(u"1\r\n2");
  edit_->SetWideText(u"");
  edit_->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(Now(), u"1\r\n2");
  Clipboard()->SetAsText("\xe9");
  edit_->PasteFromClipboard();
  EXPECT_EQ(Now(), u"1\r\n2\u00e9");

  // A password kind copies nothing, and cutting only deletes.
  Clipboard()->SetAsWideText(u"kept");
  edit_->SetPasswordKind(pkCircle);
  edit_->SelectAll();
  edit_->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(Now(), u"");
  EXPECT_EQ(Clipboard()->GetAsWideText(), u"kept");

  // Read-only: copying still works, cutting deletes nothing, pasting and undo are refused.
  edit_->SetPasswordKind(pkNone);
  Text(u"abc", 0);
  Type(u"z");
  edit_->SetReadOnly(true);
  edit_->SelectAll();
  edit_->CutToClipboard();
  EXPECT_EQ(Clipboard()->GetAsWideText(), u"zabc");
  Key('V', {ssCtrl});
  Key(VK_BACK);
  Type(u"q");
  Key('Z', {ssCtrl});
  edit_->Perform(WM_UNDO, 0, 0);
  EXPECT_EQ(Now(), u"zabc");
  EXPECT_TRUE(edit_->CanUndo());
  edit_->SetReadOnly(false);
  EXPECT_TRUE(edit_->Undo());
  EXPECT_EQ(Now(), u"abc");
}

TEST_F(TeEdit, TextFromOutsideEmptiesTheUndoStack) {
  Text(u"", 0);
  Type(u"hello");
  edit_->SetWideText(u"hi");
  EXPECT_FALSE(edit_->CanUndo());
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"hi");

  // The framework's window text is copied in without a change event and also empties it.
  Type(u"!");
  int changes = edit_->Changes;
  edit_->SetText("window");
  EXPECT_EQ(Now(), u"window");
  EXPECT_EQ(edit_->Changes, changes);
  EXPECT_FALSE(edit_->CanUndo());
  EXPECT_EQ(edit_->GetSelLength(), 0);
}

TEST_F(TeEdit, PositionsStayWithinTheText) {
  Text(u"abcdef", 6);
  struct Step {
    int32_t start, length;
    std::u16string selected;
  } steps[] = {{100, 0, u""},      {-7, 3, u"abc"},        {2, 100, u"cdef"},
               {4, -100, u"abcd"}, {3, INT32_MAX, u"def"}, {3, INT32_MIN, u"abc"}};
  for (const Step& s : steps) {
    Select(s.start, s.length);
    EXPECT_EQ(edit_->GetSelText(), s.selected) << s.start << " " << s.length;
    EXPECT_GE(edit_->GetSelStart(), 0);
    EXPECT_LE(edit_->GetSelStart() + edit_->GetSelLength(), 6);
  }
  // The text shrinks under a selection, a caret and a scrolled view.
  edit_->SetWideText(std::u16string(200, u'x'));
  edit_->MoveCaret(200);
  Select(150, 40);
  ASSERT_GT(edit_->GetFirstVisible(), 1);
  edit_->SetWideText(u"ab");
  EXPECT_LE(edit_->GetCaretPos(), 2);
  EXPECT_LE(edit_->GetSelStart() + edit_->GetSelLength(), 2);
  EXPECT_LE(edit_->GetFirstVisible(), 2);
  EXPECT_EQ(edit_->GetSelText(), u"");
  edit_->InsertTextAt(99, u"c", true);
  edit_->DeleteTextAt(-5, 99, false);
  EXPECT_EQ(Now(), u"");
  edit_->SelectWord();
  EXPECT_EQ(edit_->GetSelLength(), 0);
}

TEST_F(TeEdit, CharPosAndXAgreeUnderEachAlignment) {
  TRect band;
  edit_->GetTextRect(band);
  const int32_t w = band.Width();
  Text(u"abcd", 0);
  struct Case {
    TAlignment alignment;
    int32_t offset;
  } cases[] = {{taLeftJustify, 0}, {taRightJustify, w - 4 * cw_}, {taCenter, (w - 4 * cw_) / 2}};
  for (const Case& c : cases) {
    edit_->SetTextAlignment(c.alignment);
    for (int32_t k = 0; k <= 4; ++k) {
      int32_t x = band.Left + c.offset + k * cw_;
      EXPECT_EQ(edit_->CharPosToX(k), x) << int(c.alignment) << " " << k;
      // Left of a character's midpoint is before it, right of it after it.
      EXPECT_EQ(edit_->XToCharPos(x + cw_ / 2 - 1), k) << int(c.alignment) << " " << k;
      if (k < 4) {
        EXPECT_EQ(edit_->XToCharPos(x + cw_ / 2 + 1), k + 1) << int(c.alignment) << " " << k;
      }
    }
  }
  // Password symbols: whole cells from the left.
  edit_->SetTextAlignment(taLeftJustify);
  edit_->SetPasswordWideChar(u'*');
  EXPECT_EQ(edit_->GetPasswordKind(), pkChar);
  int32_t pw = edit_->GetPasswordCharWidth();
  EXPECT_EQ(edit_->CharPosToX(3), band.Left + 3 * pw);
  EXPECT_EQ(edit_->XToCharPos(band.Left + 2 * pw + pw - 1), 2);
  EXPECT_EQ(edit_->XToCharPos(band.Left + 40 * pw), 4);
}

TEST_F(TeEdit, ScrollingKeepsTheCaretInTheBand) {
  TRect band;
  edit_->GetTextRect(band);
  const int32_t visible = band.Width() / cw_;
  std::u16string text;
  for (int i = 0; i < 60; ++i) text += char16_t(u'a' + i % 26);
  Text(text, 0);
  Key(VK_END);
  // The fewest characters scrolled out for the last ones to fit.
  EXPECT_EQ(edit_->GetFirstVisible(), 60 - visible + 1);
  EXPECT_LE(edit_->CharPosToX(60), band.Right);
  Key(VK_HOME);
  EXPECT_EQ(edit_->GetFirstVisible(), 1);
  Key(VK_END);
  Key(VK_LEFT);
  EXPECT_EQ(edit_->GetFirstVisible(), 60 - visible + 1);
}

TEST_F(TeEdit, MouseSelectsDragsAndSelectsWords) {
  TRect band;
  edit_->GetTextRect(band);
  Text(u"one two three", 0);
  auto at = [&](int32_t pos) { return UiTest::At(edit_, band.Left + pos * cw_ + 1, band.Top + 2); };
  ui_test::Press(at(4));
  EXPECT_TRUE(edit_->MouseSelecting());
  ui_test::MoveTo(at(7));
  ui_test::Release(at(7));
  EXPECT_FALSE(edit_->MouseSelecting());
  EXPECT_EQ(edit_->GetSelText(), u"two");
  // Dragging leftwards past the start keeps the press point as the far end.
  ui_test::Press(at(7));
  ui_test::MoveTo(at(1));
  ui_test::Release(at(1));
  EXPECT_EQ(edit_->GetSelText(), u"ne two");
  EXPECT_EQ(edit_->GetCaretPos(), 1);

  // Dragging past the right edge scrolls on with each move, up to the end of the text.
  std::u16string longText(60, u'k');
  Text(longText, 0);
  ui_test::Press(at(2));
  int32_t first = edit_->GetFirstVisible();
  for (int i = 0; i < 70; ++i) {
    ui_test::MoveTo(UiTest::At(edit_, edit_->Width() + 1 + i % 2, band.Top + 2));
    EXPECT_GE(edit_->GetFirstVisible(), first);
    first = edit_->GetFirstVisible();
  }
  ui_test::Release(UiTest::At(edit_, edit_->Width() + 1, band.Top + 2));
  EXPECT_EQ(edit_->GetCaretPos(), 60);
  EXPECT_EQ(edit_->GetSelLength(), 58);
  EXPECT_EQ(first, 60 - band.Width() / cw_ + 1);
  Text(u"one two three", 0);

  // A double click selects the word and the space after it.
  edit_->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(band.Left + 1 * cw_ + 1, band.Top + 2));
  EXPECT_EQ(edit_->GetSelText(), u"one ");
  EXPECT_EQ(edit_->GetCaretPos(), 4);
  EXPECT_FALSE(edit_->MouseSelecting());
}

TEST_F(TeEdit, PaintsTextAndTheSelectionWhileFocusedOrShown) {
  Text(u"abcdef", 0);
  Select(1, 2);
  TRect band, sel;
  edit_->GetTextRect(band);
  edit_->GetSelectionRect(sel);
  ASSERT_EQ(sel, (TRect{band.Left + cw_, band.Top, band.Left + 3 * cw_, band.Bottom}));
  auto shot = [&] {
    auto b = std::make_unique<TTeBitmap>();
    b->SetSize(edit_->Width(), edit_->Height());
    edit_->Perform(WM_PAINT, WPARAM(b->DC()), 0);
    return b;
  };
  auto count = [&](const TTeBitmap& b, const TRect& r, TColor c) {
    int n = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x)
        n += te_test::Rgb(b.GetPixel(x, y)) == (ColorToPixel(c, 255) & 0x00FFFFFF);
    return n;
  };
  TRect whole{0, 0, edit_->Width(), edit_->Height()};
  TRect unselected{band.Left + 3 * cw_, band.Top, band.Left + 6 * cw_, band.Bottom};
  auto focused = shot();
  EXPECT_EQ(count(*focused, whole, clHighlight), count(*focused, sel, clHighlight));
  EXPECT_GT(count(*focused, sel, clHighlight), sel.Width() * sel.Height() / 2);
  EXPECT_GT(count(*focused, sel, clHighlightText), 0);
  EXPECT_GT(count(*focused, unselected, clWindowText), 0);
  // Unfocused: hidden unless HideSelection is off.
  auto* other = ui_test::Make<TTeCustomEdit>(form_, form_, "O", {10, 60, 131, 81});
  other->SetFocus();
  ui_test::Pump();
  ASSERT_FALSE(edit_->HasFocus());
  EXPECT_EQ(count(*shot(), whole, clHighlight), 0);
  edit_->SetHideSelection(false);
  EXPECT_GT(count(*shot(), sel, clHighlight), 0);
}

TEST_F(TeEdit, LargeAndOddInputEndsWithADefinedResult) {
  TWatchdog watchdog(std::chrono::seconds(120), "10 MB paste into the themed edit");
  // Control characters (line breaks among them) every 1000 characters.
  std::u16string big(10 * 1024 * 1024, u'x');
  for (size_t i = 0; i < big.size(); i += 1000) big[i] = char16_t(1 + i / 1000 % 31);
  Clipboard()->SetAsWideText(big);
  // With a limit: refused whole.
  edit_->SetMaxLength(100);
  Text(u"abc", 3);
  Key('V', {ssCtrl});
  EXPECT_EQ(Now(), u"abc");
  // Without: taken unchanged, the caret at its end with the last characters in view.
  edit_->SetMaxLength(0);
  Key('V', {ssCtrl});
  const std::u16string huge = u"abc" + big;
  ASSERT_EQ(Now().size(), huge.size());
  EXPECT_TRUE(Now() == huge);
  EXPECT_EQ(edit_->GetCaretPos(), int32_t(huge.size()));
  EXPECT_GT(edit_->GetFirstVisible(), int32_t(huge.size()) - 100);
  // Editing and undoing go on as with a short text.
  Type(u"!");
  Key(VK_BACK);
  Key(VK_BACK);
  Key(VK_HOME, {ssShift});
  EXPECT_EQ(edit_->GetSelLength(), int32_t(huge.size()) - 1);
  Key(VK_DELETE);
  EXPECT_EQ(Now(), u"");
  Key('Z', {ssCtrl});
  EXPECT_TRUE(Now() == huge + u"!");
  Key('Z', {ssCtrl});
  EXPECT_EQ(Now(), u"abc");

  // Characters of no width: the view and a point right of the text still find an end.
  const int32_t n = 1 << 20;
  edit_->SetWideText(std::u16string(size_t(n), u'\u200b'));
  Key(VK_END);
  EXPECT_EQ(edit_->GetCaretPos(), n);
  EXPECT_EQ(edit_->XToCharPos(edit_->Width() - 2), n);
}

}  // namespace edit_model
}  // namespace
