// The numeric entry and the edit box driven by keys, mouse, focus, clipboard and the built-in
// menu.
#include <cstring>
#include <functional>

#include "tests/platform/ui/menus/MenuHarness.h"
#include "tests/widgets/WidgetTestUtil.h"
#include "widgets/iAnalogOutput.h"

namespace widgets_test {
namespace {

using Strings = std::vector<std::string>;

// Returns an empty string when the clipboard cannot be opened or holds no CF_TEXT data. The locked
// bytes are copied into the result before GlobalUnlock, so the string stays valid after the
// clipboard is closed.
AnsiString ClipboardText() {
  AnsiString s;
  if (!OpenClipboard(nullptr)) return s;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    s = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return s;
}

// Allocates size() + 1 bytes so the terminating null is copied too. The handle is given to
// SetClipboardData and is not freed here.
void SetClipboardText(const AnsiString& s) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  std::memcpy(GlobalLock(h), s.c_str(), s.size() + 1);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

// The byte count covers the terminator as well. For example, two UTF-16 units need (2 + 1) * 2 = 6
// bytes. The text is published as CF_UNICODETEXT, so pasting Greek or CJK text goes through the
// edit's wide-text path rather than through a code page.
void SetClipboardText(const WideString& s) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  const size_t bytes = (s.size() + 1) * sizeof(char16_t);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(h), s.c_str(), bytes);
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
}

// Two entries share the form so that focus can be moved away from e_. e_ starts at precision 2,
// units "V" and value 1.5, so its applied text is "1.50V". Both of its events append to the shared
// ui_test::Events list, and the list is cleared at the end of SetUp so that each test starts with
// no recorded events.
class Entry : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 120);
    e_ = ui_test::Make<TiAnalogOutput>(form_, form_, "E", Rect(10, 10, 110, 31));
    other_ = ui_test::Make<TiAnalogOutput>(form_, form_, "O", Rect(10, 50, 110, 71));
    e_->SetPrecision(2);
    e_->SetUnitsText("V");
    e_->SetValue(1.5);
    // "change" marks every value change, and "user" marks only changes the user commits, so the
    // order and presence of the two strings show who made the change.
    e_->OnChange = TNotifyEvent::Lambda([](TObject*) { ui_test::Events().push_back("change"); });
    e_->OnChangeUser = TNotifyEvent::Lambda([](TObject*) { ui_test::Events().push_back("user"); });
    ShowForm(form_);
    e_->SetFocus();
    ui_test::Pump();
    ui_test::Events().clear();
  }
  // Returns the events recorded so far and clears the list, so each assertion sees only what
  // happened since the previous call.
  static Strings Take() {
    Strings out = ui_test::Events();
    ui_test::Events().clear();
    return out;
  }
  // Pumps after injecting the characters so they reach the focused entry before the caller
  // inspects it.
  static void Type(const char16_t* text) {
    InputChars(text);
    ui_test::Pump();
  }
  TForm* form_ = nullptr;
  TiAnalogOutput* e_ = nullptr;
  TiAnalogOutput* other_ = nullptr;
};

TEST_F(Entry, TypedNumberWithOtherSeparatorAndUnitsIsAppliedByEnter) {
  e_->SelectAllText();
  Type(u"2, 25v");  // the blank is refused by the filter
  EXPECT_EQ(e_->GetEditText(), "2,25vV");
  EXPECT_DOUBLE_EQ(e_->GetValue(), 1.5) << "typing alone applies nothing";
  EXPECT_EQ(Take(), Strings{});
  // Enter parses "2,25vV": the comma is taken as the decimal separator and the letters after the
  // number are ignored, giving 2.25. The text is then rebuilt at precision 2 as "2.25V", and the
  // selection of 4 covers the number but not the units.
  ui_test::Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(e_->GetValue(), 2.25);
  EXPECT_EQ(e_->GetEditText(), "2.25V");
  EXPECT_EQ(e_->GetSelLength(), 4);
  EXPECT_EQ(Take(), (Strings{"change", "user"}));

  e_->SelectAllText();
  Type(u"-5");
  ui_test::Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(e_->GetValue(), -5) << "a leading minus is the sign";
  EXPECT_EQ(e_->GetEditText(), "-5.00V");
  Take();

  // A value set from code raises only "change". The "user" event is left to commits made by the
  // user.
  e_->SetValue(4);
  EXPECT_EQ(Take(), Strings{"change"}) << "code raises no user event";
}

TEST_F(Entry, LimitsClampAppliedAndStoredValues) {
  // Precision 1 makes the clamped value read "10.0V" rather than "10.00V".
  e_->SetPrecision(1);
  e_->SetValueMax(10);
  e_->SelectAllText();
  Type(u"12");
  ui_test::Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(e_->GetValue(), 10);
  EXPECT_EQ(e_->GetEditText(), "10.0V");
  e_->SetValue(8);
  Take();
  // The stored value 8 lies above the new maximum of 5, so setting the limit moves the value and
  // raises "change".
  e_->SetValueMax(5);
  EXPECT_DOUBLE_EQ(e_->GetValue(), 5) << "a new limit re-clamps";
  EXPECT_EQ(Take(), Strings{"change"});
  e_->SetValueMin(7);
  EXPECT_DOUBLE_EQ(e_->GetValue(), 7) << "with crossed limits the minimum wins";
  // Both limits are set back to 0, which is the no-limit case checked below.
  e_->SetValueMin(0);
  e_->SetValueMax(0);
  e_->SetValue(1e6);
  EXPECT_DOUBLE_EQ(e_->GetValue(), 1e6) << "both limits 0: no limit";
}

TEST_F(Entry, BeforeChangeVetoOrAlterationKeepsTextInStepWithValue) {
  bool allow = false;
  double replace = 0;
  // The handler expects old == 1.5 in both rounds. This holds because the first round is vetoed,
  // so the value is still 1.5 when the second round begins. A non-zero replace overwrites the
  // value that is applied.
  e_->OnBeforeChange = TOnBeforeChangeDouble::Lambda([&](TObject*, double old, double& v, bool& can) {
    EXPECT_DOUBLE_EQ(old, 1.5);
    can = allow;
    if (replace != 0) v = replace;
  });
  e_->SelectAllText();
  Type(u"7");
  ui_test::Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(e_->GetValue(), 1.5);
  EXPECT_EQ(e_->GetEditText(), "1.50V") << "the old value's text is back";
  // A vetoed commit raises neither event.
  EXPECT_EQ(Take(), Strings{});

  allow = true;
  replace = 3;
  e_->SelectAllText();
  Type(u"7");
  ui_test::Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(e_->GetValue(), 3);
  EXPECT_EQ(e_->GetEditText(), "3.00V");
}

TEST_F(Entry, FocusLossAndMenuApplyCommitAsTheUsersChange) {
  e_->SelectAllText();
  Type(u"3");
  // Moving the focus to the other entry commits the typed "3", and the commit counts as a user
  // change.
  other_->SetFocus();
  ui_test::Pump();
  EXPECT_DOUBLE_EQ(e_->GetValue(), 3);
  EXPECT_EQ(Take(), (Strings{"change", "user"}));

  e_->SetFocus();
  ui_test::Pump();
  e_->SelectAllText();
  Type(u"4");
  e_->UpdateBuiltInMenu();
  TMenuItem* items = e_->BuiltInMenu()->Items();
  Strings captions;
  for (int i = 0; i < items->Count(); ++i) captions.push_back(items->Items(i)->GetCaption());
  // Index 4 is "Copy". Typing replaced the whole selection, so the caret now has no selection to
  // copy.
  EXPECT_EQ(captions, (Strings{"Apply", "Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
  EXPECT_TRUE(items->Items(0)->GetEnabled());
  EXPECT_FALSE(items->Items(4)->GetEnabled()) << "Copy: no selection";
  // A right click opens the built-in menu; its first item applies.
  {
    menu_test::TMenuScript script({PopupListWindow()});
    script.Then([] { menu_test::Tap(VK_DOWN); });
    script.Then([] { menu_test::Tap(VK_RETURN); });
    menu_test::ClickAt(At(e_, 50, 10), VK_RBUTTON);
    ui_test::Pump();
    // The script must finish by itself, which shows the keys reached the popup list window.
    EXPECT_FALSE(script.EndedByFailSafe);
  }
  EXPECT_DOUBLE_EQ(e_->GetValue(), 4);
  EXPECT_EQ(Take(), (Strings{"change", "user"}));
  // Items is the same menu list read before the commit. After the commit nothing is pending, so
  // Apply is disabled.
  e_->UpdateBuiltInMenu();
  EXPECT_FALSE(items->Items(0)->GetEnabled()) << "nothing pending";
}

TEST_F(Entry, FailedParseUndoesTheEditAndKeepsValue) {
  const struct {
    const char16_t* Typed;
    bool UndoOnError;
    const char* TextAfter;
  } cases[] = {
      {u"99999999999", true, "1.50V"},  // integer part beyond 32 bits
      {u"V", true, "1.50V"},            // no digit at all
      {u"99999999999", false, "99999999999V"},
  };
  // Each case starts from the applied "1.50V", and the value stays 1.5 with no events. Only
  // UndoOnError decides whether the refused text stays visible.
  for (auto k : cases) {
    e_->SetUndoOnError(k.UndoOnError);
    e_->SelectAllText();
    Type(k.Typed);
    ui_test::Key(VK_RETURN);
    EXPECT_DOUBLE_EQ(e_->GetValue(), 1.5);
    EXPECT_EQ(e_->GetEditText(), k.TextAfter);
    EXPECT_EQ(Take(), Strings{});
    // Reverts the edit to the applied "1.50V". The third case leaves its typed text shown, so
    // without this step the next case would not start from the same text.
    e_->UndoEdit();
  }
}

// A plain edit box of 150 x 21 that has the focus and starts empty.
class Edit : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 120);
    e_ = ui_test::Make<TiEditCustom>(form_, form_, "E", Rect(10, 10, 160, 31));
    ShowForm(form_);
    e_->SetFocus();
    ui_test::Pump();
  }
  TForm* form_ = nullptr;
  TiEditCustom* e_ = nullptr;
};

TEST_F(Edit, MaxLengthBeepsOrReplacesTheSelection) {
  e_->SetMaxLength(3);
  InputChars(u"123");
  ui_test::Pump();
  // The count is read after the three characters that fill MaxLength, so only the refused fourth
  // character should add a beep.
  const int beeps = MessageBeepCount();
  InputChars(u"4");
  ui_test::Pump();
  EXPECT_EQ(e_->GetEditText(), "123");
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  // From the caret at 3, two Shift+Left presses select bytes 1..3, so typing "9" replaces "23" and
  // gives "19".
  ui_test::KeyWith(VK_SHIFT, VK_LEFT);
  ui_test::KeyWith(VK_SHIFT, VK_LEFT);
  EXPECT_EQ(e_->GetSelText(), "23");
  InputChars(u"9");
  ui_test::Pump();
  EXPECT_EQ(e_->GetEditText(), "19");

  // "19" leaves one free byte under MaxLength 3, so only "a" of the six pasted characters is
  // taken.
  SetClipboardText("abcdef");
  ui_test::KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(e_->GetEditText(), "19a") << "a paste is cut to what MaxLength leaves";
}

TEST_F(Edit, CaretKeysBackspaceAndClipboard) {
  e_->SetEditText("hello world");
  EXPECT_EQ(e_->GetSelLength(), 11) << "applying selects the text";
  e_->SetSelLength(0);
  e_->SetCaret(0);
  ui_test::Key(VK_BACK);
  EXPECT_EQ(e_->GetEditText(), "hello world") << "backspace at the start";
  // The test expects one Ctrl+Left from the end to bring the caret back to 0. Delete then removes
  // the "h".
  ui_test::Key(VK_END);
  ui_test::KeyWith(VK_CONTROL, VK_LEFT);
  EXPECT_EQ(e_->GetCaret(), 0);
  ui_test::Key(VK_DELETE);
  EXPECT_EQ(e_->GetEditText(), "ello world");

  // Selects bytes 5..10 of "ello world", which is "world", for the copy and cut that follow.
  e_->SetSelStart(5);
  e_->SetSelLength(5);
  ui_test::KeyWith(VK_CONTROL, 'C');
  EXPECT_EQ(ClipboardText(), "world");
  ui_test::KeyWith(VK_CONTROL, 'X');
  EXPECT_EQ(e_->GetEditText(), "ello ");
  e_->SetCaret(0);
  ui_test::KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(e_->GetEditText(), "worldello ");
  // Escape throws away the cut and the paste and restores the text last applied through
  // SetEditText.
  ui_test::Key(VK_ESCAPE);
  EXPECT_EQ(e_->GetEditText(), "hello world") << "back to the applied text";

  // While the error display is on, copy gives its text and paste changes nothing.
  e_->SetErrorActive(true);
  // The selection is collapsed before copying, so the "Error" text comes from the error display
  // and not from a selection.
  e_->SetSelLength(0);
  ui_test::KeyWith(VK_CONTROL, 'C');
  EXPECT_EQ(ClipboardText(), "Error");
  ui_test::KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(e_->GetEditText(), "hello world");
}

TEST_F(Edit, DoubleClickSelectsAllAndItsPressKeepsTheSelection) {
  e_->SetEditText("abc def");
  // A single press and release only places the caret. The second click below follows without a
  // pump in between, so the two clicks form a double click.
  ui_test::Press(At(e_, 20, 8));
  ui_test::Release(At(e_, 20, 8));
  EXPECT_EQ(e_->GetSelLength(), 0);
  const TPoint p = At(e_, 20, 8);
  InputMouseButton(VK_LBUTTON, true, p);
  InputMouseButton(VK_LBUTTON, false, p);
  ui_test::Pump();
  EXPECT_EQ(e_->GetSelLength(), 7);
  // A press at x = 2 lies left of the first character and maps to caret 0.
  ui_test::Press(At(e_, 2, 8));
  EXPECT_EQ(e_->GetCaret(), 0) << "left of the text: the start";
  ui_test::Release(At(e_, 2, 8));
}

// Characters the code page lacks are carried as escapes (seven bytes each), which the edit
// treats as one character.  "a", Greek Pi, a CJK ideograph, "b": boundaries 0, 1, 8, 15, 16.
class EscapedEdit : public Edit {
 protected:
  // The caret is left at the end of the 16-byte text with no selection.
  void SetUp() override {
    Edit::SetUp();
    e_->SetEditText(text_);
    e_->SetSelLength(0);
  }
  // Converts wide text to the escaped code-page form, so the expected strings are built the same
  // way as the edit's text.
  AnsiString Esc(const char16_t* s) const { return WideToAnsiName(s); }
  const AnsiString text_ = WideToAnsiName(u"a\u03A0\u65E5b");
};

TEST_F(EscapedEdit, KeysAndSettersStepOverAnEscapeAsOneCharacter) {
  const struct {
    UINT Vk;
    int32_t Caret;
  } steps[] = {{VK_RIGHT, 1}, {VK_RIGHT, 8}, {VK_RIGHT, 15}, {VK_RIGHT, 16}, {VK_RIGHT, 16},
               {VK_LEFT, 15}, {VK_LEFT, 8},  {VK_LEFT, 1},   {VK_LEFT, 0}};
  // Right from 16 stays at 16 because 16 is the end. Each other step jumps a whole 7-byte escape
  // or a single plain byte.
  e_->SetCaret(0);
  for (const auto& s : steps) {
    ui_test::Key(s.Vk);
    EXPECT_EQ(e_->GetCaret(), s.Caret) << (s.Vk == VK_LEFT ? "left" : "right") << " to " << s.Caret;
  }

  // Setters also snap to boundaries. Caret 4 lies inside Pi (bytes 1..8) and moves to 1. Start 12
  // lies inside the ideograph (8..15) and moves to 8. A length of 9 from 8 would pass the end at
  // 16, so the selection runs to the end: the ideograph and "b".
  e_->SetCaret(4);
  EXPECT_EQ(e_->GetCaret(), 1) << "inside an escape: its start";
  e_->SetSelStart(12);
  e_->SetSelLength(9);
  EXPECT_EQ(e_->GetSelStart(), 8);
  EXPECT_EQ(e_->GetSelText(), Esc(u"\u65E5b"));
  // Start 1 with length 10 would end at 11, inside the ideograph, so the end moves back to 8 and
  // the selection holds Pi alone.
  e_->SetSelStart(1);
  e_->SetSelLength(10);
  EXPECT_EQ(e_->GetSelText(), Esc(u"\u03A0")) << "an end inside an escape: before it";
  e_->SetSelStart(4);
  EXPECT_EQ(e_->GetSelText(), Esc(u"\u03A0")) << "a start inside an escape: its start";

  e_->SetSelLength(0);
  e_->SetCaret(1);
  // Shift+Right extends from caret 1 to 8 and then to 15. Shift+Left shrinks the selection back to
  // 8.
  ui_test::KeyWith(VK_SHIFT, VK_RIGHT);
  ui_test::KeyWith(VK_SHIFT, VK_RIGHT);
  EXPECT_EQ(e_->GetSelText(), Esc(u"\u03A0\u65E5"));
  ui_test::KeyWith(VK_SHIFT, VK_LEFT);
  EXPECT_EQ(e_->GetSelText(), Esc(u"\u03A0"));

  e_->SetSelLength(0);
  e_->SetCaret(1);
  // Delete at 1 removes all seven bytes of Pi, which leaves "a", the ideograph at 1..8, and "b".
  // Right moves to 8, and Backspace removes the ideograph, leaving "ab" with the caret at 1.
  ui_test::Key(VK_DELETE);
  EXPECT_EQ(e_->GetEditText(), Esc(u"a\u65E5b"));
  ui_test::Key(VK_RIGHT);
  ui_test::Key(VK_BACK);
  EXPECT_EQ(e_->GetEditText(), "ab");
  EXPECT_EQ(e_->GetCaret(), 1);
}

TEST_F(EscapedEdit, MouseNeverPutsTheCaretInsideAnEscape) {
  // Dragging across every pixel of the text reaches each boundary in order and nothing else.
  const TPoint start = At(e_, 0, 8);
  ui_test::Press(start);
  // The caret taken just after the press at x = 0 is the first entry. A new entry is added only
  // when the caret changes.
  std::vector<int32_t> reached{e_->GetCaret()};
  for (int x = 1; x < e_->Width(); ++x) {
    ui_test::MoveTo(At(e_, x, 8));
    if (e_->GetCaret() != reached.back()) reached.push_back(e_->GetCaret());
  }
  ui_test::Release(At(e_, e_->Width() - 1, 8));
  EXPECT_EQ(reached, (std::vector<int32_t>{0, 1, 8, 15, 16}));

  // In a text wider than the box, the window shows whole characters at either end, scrolled
  // to the start or to the end: dragging over it never stops inside an escape.
  const AnsiString wide = WideToAnsiName(WideString(40, u'\u65E5'));
  e_->SetEditText(wide);
  e_->SetSelLength(0);
  for (const UINT end : {VK_HOME, VK_END}) {
    ui_test::Key(end);
    // Drags run inward from a 4-pixel margin: rightward after Home and leftward after End.
    const int from = end == VK_HOME ? 4 : e_->Width() - 4, step = end == VK_HOME ? 1 : -1;
    ui_test::Press(At(e_, from, 8));
    for (int x = from; x >= 4 && x <= e_->Width() - 4; x += step) {
      ui_test::MoveTo(At(e_, x, 8));
      const auto caret = size_t(e_->GetCaret());
      // CharStartAt returning the caret unchanged means the caret is on a character boundary.
      // ASSERT stops at the first x that fails.
      ASSERT_EQ(CharStartAt(wide, caret), caret) << "x " << x;
    }
    ui_test::Release(At(e_, from, 8));
  }
}

TEST_F(EscapedEdit, TypedAndPastedCharactersEnterAsEscapesWithinMaxLength) {
  // Greek, then a character beyond U+FFFF arriving as the two halves of its UTF-16 pair.
  e_->SetCaret(16);
  InputChars(u"\u03A9\U0001D11Ec");
  ui_test::Pump();
  EXPECT_EQ(e_->GetEditText(), text_ + Esc(u"\u03A9\U0001D11Ec"));

  // The limit counts bytes and takes an escape whole or not at all.
  e_->SetEditText("");
  // With MaxLength 9, "a" (1 byte) and Pi (7 bytes) take 8 bytes. The ideograph would need 15
  // bytes, so it is refused with one beep, and "b" then fills the ninth byte.
  e_->SetMaxLength(9);
  const int beeps = MessageBeepCount();
  InputChars(u"a\u03A0\u65E5b");
  ui_test::Pump();
  EXPECT_EQ(e_->GetEditText(), Esc(u"a\u03A0b"));
  EXPECT_EQ(MessageBeepCount(), beeps + 1);

  e_->SetEditText("a");
  e_->SetSelLength(0);
  e_->SetCaret(1);
  // After "a" only 8 bytes remain. Pi (7 bytes) fits, so the text reaches 8, and the ideograph is
  // dropped.
  SetClipboardText(WideString(u"\u03A0\u65E5"));
  ui_test::KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(e_->GetEditText(), Esc(u"a\u03A0")) << "a paste is cut between characters";
}

TEST_F(EscapedEdit, ProgramChangesCarryTheShiftAnchorAlong) {
  // The user extends a selection from byte 3 of a plain text; the program then changes the text
  // or the selection so that byte 3 falls inside an escape.  Extending again and deleting must
  // take whole characters.
  const AnsiString sun = Esc(u"\u65E5");
  // The first SetEditText("") makes the second call a change, so with AutoSelect the escape is
  // fully selected. Typing the eight letters replaces it with bytes 0..8, but the applied text
  // stays the escape. Five Left presses bring the caret to 3, and Shift+Right selects "d", which
  // leaves the shift anchor at byte 3.
  auto userAnchorAt3 = [&] {
    e_->SetAutoSelect(true);
    e_->SetEditText("");
    e_->SetEditText(sun);
    InputChars(u"abcdefgh");  // over the selection: the applied text stays the escape
    ui_test::Pump();
    for (int i = 0; i < 5; ++i) ui_test::Key(VK_LEFT);
    ui_test::KeyWith(VK_SHIFT, VK_RIGHT);
    ASSERT_EQ(e_->GetSelText(), "d");
  };
  // In each case the change puts an escape across byte 3, since sun alone covers bytes 0..7.
  // Extending with Vk and then deleting must remove whole characters, and After is the text
  // expected to remain.
  const struct {
    const char* What;
    std::function<void()> Change;
    UINT Vk;
    AnsiString After;
  } cases[] = {
      {"text set, all selected", [&] { e_->SetEditText(sun + "b"); }, VK_HOME, ""},
      {"undone to the applied text", [&] { e_->UndoEdit(); }, VK_HOME, ""},
      {"all selected",
       [&] {
         e_->SetAutoSelect(false);
         e_->SetEditText(sun + sun);
         e_->SelectAllText();
       },
       VK_LEFT, ""},
      {"selection set, caret at its end",
       [&] {
         e_->SetEditText("a" + sun + sun);
         e_->SetCaret(15);
         e_->SetSelStart(8);
         e_->SetSelLength(7);
       },
       VK_LEFT, "a" + sun},
      {"caret set at the end of all selected",
       [&] {
         e_->SetEditText(sun + sun);
         e_->SetCaret(14);
       },
       VK_LEFT, sun},
      {"pasted",
       [&] {
         SetClipboardText(WideString(u"\u65E5\u65E5"));
         e_->SelectAllText();
         e_->PasteFromClipboard();
       },
       VK_LEFT, sun},
  };
  // The anchor is rebuilt for every case, because each case's Change and Delete leave a different
  // text behind.
  for (const auto& k : cases) {
    userAnchorAt3();
    k.Change();
    ui_test::KeyWith(VK_SHIFT, k.Vk);
    ui_test::Key(VK_DELETE);
    EXPECT_EQ(e_->GetEditText(), k.After) << k.What;
  }

  // The same for the mouse: the text changes while the button is held after a press at byte 3.
  e_->SetEditText("");
  InputChars(u"abc");
  ui_test::Pump();
  // A press near the right edge lands after "abc", at caret 3. Replacing the text with two escapes
  // then puts byte 3 inside the first escape while the button is still held.
  ui_test::Press(At(e_, e_->Width() - 4, 8));
  ASSERT_EQ(e_->GetCaret(), 3);
  e_->SetEditText(sun + sun);
  ui_test::MoveTo(At(e_, 0, 8));
  ui_test::Release(At(e_, 0, 8));
  ui_test::Key(VK_DELETE);
  EXPECT_EQ(e_->GetEditText(), "") << "mouse";

  // Backspace while the button is held after a press at byte 2 of "ab" and the escape.
  e_->SetEditText("ab" + sun);
  int x = 0;
  ui_test::Press(At(e_, x, 8));
  while (e_->GetCaret() < 2 && x < e_->Width()) ui_test::MoveTo(At(e_, ++x, 8));
  ui_test::Release(At(e_, x, 8));
  ui_test::Press(At(e_, x, 8));
  ASSERT_EQ(e_->GetCaret(), 2);
  // Backspace removes "b". The escape moves to bytes 1..8, so the held press position of 2 now
  // falls inside it.
  ui_test::Key(VK_BACK);
  ui_test::MoveTo(At(e_, e_->Width() - 4, 8));
  ui_test::Release(At(e_, e_->Width() - 4, 8));
  ui_test::Key(VK_DELETE);
  EXPECT_EQ(e_->GetEditText(), "a") << "mouse after backspace";
}

TEST_F(EscapedEdit, PasteAndTypingCountMaxLengthAfterReplacingTheSelection) {
  const struct {
    const char* Text;
    int32_t MaxLength, SelStart, SelLength;
    const char16_t* Input;
    AnsiString After;
  } cases[] = {
      {"12345", 5, 0, 5, u"ab", "ab"},
      {"12345", 5, 0, 4, u"98", "985"},
      // An escape goes in whole or not at all.
      {"abcde", 9, 1, 4, u"\u65E5\u65E5", Esc(u"a\u65E5")},
      // A selection reaching past the end replaces only what it covers.
      {"abc", 3, 2, 3, u"xyz", "abx"},
      {"abcdefg", 7, 6, 7, u"\u65E5", "abcdefg"},
  };
  for (const bool paste : {true, false}) {
    for (const auto& k : cases) {
      // Lifts the previous case's limit, for example 3 before the seven-byte "abcdefg", before the
      // text is set. The new limit is applied only after the text is in place.
      e_->SetMaxLength(0);
      e_->SetEditText(k.Text);
      e_->SetMaxLength(k.MaxLength);
      e_->SetSelStart(k.SelStart);
      // In the "abc" case, start 2 with length 3 reaches past the end, so only "c" is replaced and
      // only "x" fits. In the last case the 7-byte ideograph cannot fit in the one freed byte, so
      // the text is left as it was.
      e_->SetSelLength(k.SelLength);
      if (paste) {
        SetClipboardText(WideString(k.Input));
        ui_test::KeyWith(VK_CONTROL, 'V');
      } else {
        InputChars(k.Input);
        ui_test::Pump();
      }
      EXPECT_EQ(e_->GetEditText(), k.After)
          << (paste ? "paste " : "typing ") << k.Text << " max " << k.MaxLength << " from " << k.SelStart;
    }
  }
}

}  // namespace
}  // namespace widgets_test
