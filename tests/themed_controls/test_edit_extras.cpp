// The themed edit's painting, input method and context menu, the edit with a button and the spin
// edit: highlight and password symbols on screen, composed text through a stand-in input method,
// the context menu's commands, the button's place and stored data, and the spin edit's values,
// steps, keys and range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_menus.h"

namespace {
namespace edit_extras {

using ui_test::UiTest;

// Exposes the protected KeyDown so a key and shift state go straight to the edit; the handler may
// change the key, so it takes a variable.
class TTestEdit : public TTeCustomEdit {
 public:
  explicit TTestEdit(TComponent* AOwner) : TTeCustomEdit(AOwner) {}
  using TTeCustomEdit::KeyDown;
};

// Exposes the protected focus-exit and key handlers so the spin edit's filtering and clamping can
// be driven without moving focus or posting messages.
class TTestSpin : public TTeCustomSpinEdit {
 public:
  explicit TTestSpin(TComponent* AOwner) : TTeCustomSpinEdit(AOwner) {}
  using TTeCustomSpinEdit::FocusExit;
  using TTeCustomSpinEdit::KeyDown;
  using TTeCustomSpinEdit::KeyPress;
};

// Converts with full alpha and then drops the alpha byte, so the result compares directly with the
// masked pixels that Screen returns.
uint32_t Rgb(TColor c) { return ColorToPixel(c, 255) & 0x00FFFFFF; }

class TeEditExtras : public UiTest {
 protected:
  // A fixed-pitch font gives every character cell the same width, which the pixel probes rely on.
  // The second edit exists only to take focus away from the first.
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(400, 160);
    edit_ = ui_test::Make<TTestEdit>(form_, form_, "E", {10, 10, 161, 31});
    edit_->GetFont()->SetName("Courier New");
    edit_->GetFont()->SetSize(10);
    edit_->SetAutoSelect(false);
    other_ = ui_test::Make<TTestEdit>(form_, form_, "O", {10, 60, 161, 81});
    ShowForm(form_);
    edit_->SetFocus();
    ui_test::Pump();
  }
  // Flushes pending painting before composing the screen, so the pixel reflects the latest state.
  // It maps client to screen coordinates and masks off alpha to match Rgb.
  uint32_t Screen(TControl* c, int32_t x, int32_t y) {
    FlushPaint();
    TPoint p = c->ClientToScreen({x, y});
    return ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF;
  }
  TForm* form_ = nullptr;
  TTestEdit* edit_ = nullptr;
  TTestEdit* other_ = nullptr;
};

// ============================================================================ painting

TEST_F(TeEditExtras, HideSelectionDecidesTheHighlightWithoutFocus) {
  // A focused edit always shows its highlight; without focus, it shows it only when HideSelection
  // is false.
  struct Case {
    bool focused, hide, highlight;
  } cases[] = {{true, true, true}, {false, true, false}, {false, false, true}};
  edit_->SetWideText(u"WWWWWW");
  for (const Case& c : cases) {
    edit_->SetHideSelection(c.hide);
    (c.focused ? edit_ : other_)->SetFocus();
    ui_test::Pump();
    // The selection is set after the focus change, so each case tests its own three-character
    // selection whatever focusing did to it.
    edit_->SetSelStart(0);
    edit_->SetSelLength(3);
    edit_->Invalidate();
    TRect s;
    edit_->GetSelectionRect(s);
    ASSERT_FALSE(RectIsEmpty(s));
    // Near the cell's corner (past the caret) is background or highlight whatever the glyph.
    const uint32_t corner = Screen(edit_, s.Left + 2, s.Bottom - 1);
    EXPECT_EQ(corner == Rgb(clHighlight), c.highlight) << c.focused << c.hide << " " << std::hex << corner;
  }
}

// With the third of three characters selected, the first cell's centre must show the font colour
// and the third's the highlight-text colour for every symbol kind.
TEST_F(TeEditExtras, PasswordSymbolsFillTheCentreOfTheirCells) {
  struct Case {
    TPasswordKind kind;
    bool filled;
  } cases[] = {{pkRect, true}, {pkRoundRect, true}, {pkCircle, true}, {pkTriangle, true}};
  edit_->SetWideText(u"abc");
  edit_->SetPasswordKind(pkRect);
  edit_->SetSelStart(2);
  edit_->SetSelLength(1);
  // Cell i is centred at x0 + i*w + w/2; with w = 8, the probes fall at x0 + 4 and x0 + 20.
  const int32_t w = edit_->GetPasswordCharWidth();
  TRect band;
  edit_->GetTextRect(band);
  const int32_t x0 = edit_->CharPosToX(0), cy = (band.Top + band.Bottom) / 2;
  for (const Case& c : cases) {
    edit_->SetPasswordKind(c.kind);
    edit_->Invalidate();
    const uint32_t plain = Screen(edit_, x0 + w / 2, cy), selected = Screen(edit_, x0 + 2 * w + w / 2, cy);
    EXPECT_EQ(plain, c.filled ? Rgb(edit_->GetFont()->GetColor()) : Rgb(clWindow)) << int(c.kind);
    EXPECT_EQ(selected, c.filled ? Rgb(clHighlightText) : Rgb(clHighlight)) << int(c.kind);
  }
}

// ============================================================================ input method

class TFakeInputMethod : public TInputMethod {
 public:
  // Hands out its own address as a non-null context while Present is true, and null otherwise, so
  // the edit's no-context path can be reached.
  HIMC GetContext(HWND) override { return Present ? reinterpret_cast<HIMC>(this) : nullptr; }
  // Counts releases, so tests can check that each context obtained is given back.
  void ReleaseContext(HWND, HIMC) override { ++Released; }
  void SetCompositionFont(HIMC, const LOGFONTA& lf) override { Face = lf.lfFaceName; }
  void SetCompositionWindow(HIMC, const COMPOSITIONFORM& f) override { Form = f; }
  // Answers only the result index. Without a buffer it reports the byte size plus Extra; with one
  // it copies and returns at most Length bytes. For three UTF-16 characters with Extra 7, the
  // query says 13 bytes but the copy delivers 6.
  LONG GetCompositionString(HIMC, DWORD Index, void* Buffer, DWORD Length) override {
    if (Index != GCS_RESULTSTR) return 0;
    const LONG bytes = LONG(Result.size() * 2) + Extra;
    if (Buffer) std::memcpy(Buffer, Result.data(), std::min<size_t>(Length, Result.size() * 2));
    return Buffer ? std::min<LONG>(LONG(Length), LONG(Result.size() * 2)) : bytes;
  }
  bool Present = true;
  std::u16string Result;
  LONG Extra = 0;
  int Released = 0;
  std::string Face;
  COMPOSITIONFORM Form;
};

class TeInputMethod : public TeEditExtras {
 protected:
  // The input method is installed after the base setup, and TearDown removes it before the base
  // teardown, so no later test sees it.
  void SetUp() override {
    TeEditExtras::SetUp();
    SetInputMethod(&ime_);
  }
  void TearDown() override {
    SetInputMethod(nullptr);
    TeEditExtras::TearDown();
  }
  TFakeInputMethod ime_;
};

// Three characters inserted after "x" with the caret at 1 leave the caret at 4. A single Ctrl+Z
// then removes all three, which shows the insertion was one undo step.
TEST_F(TeInputMethod, AComposedResultIsTypedAndUndoneAsOneStep) {
  edit_->SetWideText(u"x");
  edit_->MoveCaret(1);
  ime_.Result = u"\u65e5\u672c\u8a9e";
  EXPECT_EQ(edit_->Perform(WM_IME_COMPOSITION, 0, GCS_RESULTSTR), 0);
  EXPECT_EQ(edit_->GetWideText(), u"x\u65e5\u672c\u8a9e");
  EXPECT_EQ(edit_->GetCaretPos(), 4);
  EXPECT_EQ(ime_.Released, 1);
  WORD z = 'Z';
  edit_->KeyDown(z, {ssCtrl});
  EXPECT_EQ(edit_->GetWideText(), u"x");

  // A context that promises more than it gives, a message without a result, and no context.
  ime_.Extra = 7;
  // Even when the size query overstates the length, only the three real characters are inserted. A
  // message without the result flag and a missing context both leave the text unchanged.
  edit_->Perform(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  EXPECT_EQ(edit_->GetWideText(), u"x\u65e5\u672c\u8a9e");
  edit_->Perform(WM_IME_COMPOSITION, 0, 0);
  ime_.Present = false;
  edit_->Perform(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  EXPECT_EQ(edit_->GetWideText(), u"x\u65e5\u672c\u8a9e");
}

// The composition rectangle is the text band, and its current position is the caret's x at
// character 2 on the band's top. The edit's font face goes to the input method, and the context is
// released once.
TEST_F(TeInputMethod, TheCompositionWindowStandsAtTheCaret) {
  edit_->SetWideText(u"abcd");
  edit_->MoveCaret(2);
  edit_->Perform(WM_IME_STARTCOMPOSITION, 0, 0);
  TRect band;
  edit_->GetTextRect(band);
  EXPECT_EQ(ime_.Form.dwStyle, CFS_RECT);
  EXPECT_EQ(TRect(ime_.Form.rcArea), band);
  EXPECT_EQ(ime_.Form.ptCurrentPos.X, edit_->CharPosToX(2));
  EXPECT_EQ(ime_.Form.ptCurrentPos.Y, band.Top);
  EXPECT_EQ(ime_.Face, "Courier New");
  EXPECT_EQ(ime_.Released, 1);
}

// ============================================================================ context menu

TEST_F(TeEditExtras, ContextMenuEnablesCommandsForTheEditsState) {
  // Undo needs a typed change and a writable edit. Cut and Delete need a selection and a writable,
  // non-password edit. Copy needs a selection without a password. Paste needs clipboard text and a
  // writable edit. Select All is off only when everything is already selected.
  struct Case {
    const char* what;
    std::u16string text;
    int32_t selStart, selLength;
    bool readOnly, password, typed, clipboard;
    // Undo, Cut, Copy, Paste, Delete, Select All
    std::vector<bool> enabled;
  } cases[] = {
      {"empty selection of a text",
       u"abc",
       1,
       0,
       false,
       false,
       false,
       true,
       {false, false, false, true, false, true}},
      {"all selected", u"abc", 0, 3, false, false, false, false, {false, true, true, false, true, false}},
      {"typed, part selected", u"abc", 0, 1, false, false, true, true, {true, true, true, true, true, true}},
      {"read-only", u"abc", 0, 1, true, false, true, true, {false, false, true, false, false, true}},
      {"password", u"abc", 0, 1, false, true, false, true, {false, false, false, true, true, true}},
  };
  for (const Case& c : cases) {
    // Each case starts writable with no selection before its text is set, so the previous case's
    // state does not carry over.
    edit_->SetReadOnly(false);
    edit_->SetSelLength(0);
    edit_->SetWideText(c.text);
    // Typing 'd' at the end and then backspacing brings the text back to "abc" but leaves undo
    // history behind.
    if (c.typed) {
      edit_->MoveCaret(3);
      edit_->TypeChar(u'd');
      WORD back = VK_BACK;
      edit_->KeyDown(back, {});
    }
    edit_->SetPasswordKind(c.password ? pkRect : pkNone);
    edit_->SetReadOnly(c.readOnly);
    edit_->SetSelStart(c.selStart);
    edit_->SetSelLength(c.selLength);
    Clipboard()->SetAsText(c.clipboard ? "pasted" : "");
    edit_->UpdateContextMenu();
    ASSERT_NE(edit_->ContextMenu(), nullptr);
    TTeCustomItem* root = edit_->ContextMenu()->GetItems();
    ASSERT_EQ(root->Count(), 8);
    std::vector<std::string> captions;
    for (int32_t i = 0; i < 8; ++i) captions.push_back(root->Items(i)->GetCaption());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
    std::vector<bool> enabled;
    // Indexes 1 and 6 are separators and are skipped; the other six follow the order of the
    // enabled flags.
    for (int32_t i : {0, 2, 3, 4, 5, 7}) enabled.push_back(root->Items(i)->GetEnabled());
    EXPECT_EQ(enabled, c.enabled) << c.what;
  }
}

TEST_F(TeEditExtras, TheContextMenuOpensAtTheCaretFromTheKeyboardAndRunsItsCommand) {
  edit_->SetWideText(u"abc");
  edit_->MoveCaret(1);
  // Up wraps to the last item, Select All.
  PostMessage(form_->Handle(), WM_KEYDOWN, VK_UP, 0);
  PostMessage(form_->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  edit_->Perform(WM_CONTEXTMENU, WPARAM(edit_->Handle()), PointToLParam({-1, -1}));
  ui_test::Pump();
  EXPECT_EQ(edit_->GetSelText(), u"abc");
  EXPECT_EQ(edit_->ContextMenu()->GetPopupComponent(), edit_);

  // Only the edit's menu opens: the message does not go on to the form's own menu.
  auto* formMenu = new TTeCustomPopupMenu(form_);
  int formMenus = 0;
  formMenu->OnPopup = TNotifyEvent::Lambda([&](TObject*) { ++formMenus; });
  form_->SetPopupMenu(formMenu);
  PostMessage(form_->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  edit_->Perform(WM_CONTEXTMENU, WPARAM(edit_->Handle()), PointToLParam(edit_->ClientToScreen({5, 5})));
  ui_test::Pump();
  EXPECT_EQ(formMenus, 0);
}

// ============================================================================ edit with a button

TEST_F(TeEditExtras, TheButtonCoversTheBorderOnItsSideAndNarrowsTheText) {
  // The default 21-pixel button spans the full height including the border on its side. With a
  // content right edge of 117 and a border of 2, for example, it covers 98 to 119, and the text
  // band ends 21 pixels before the content edge.
  auto* e = ui_test::Make<TTeCustomInplaceControlEdit>(form_, form_, "B", {200, 10, 321, 31});
  ui_test::Pump();
  TRect c;
  e->GetContentRect(c);
  const int32_t bw = e->GetBorderWidth();
  ASSERT_NE(e->Button(), nullptr);
  EXPECT_EQ(e->GetButtonWidth(), 21);
  EXPECT_EQ(e->Button()->GetBoundsRect(),
            (TRect{c.Right + bw - 21, c.Top - bw, c.Right + bw, c.Bottom + bw}));
  TRect text;
  e->GetTextRect(text);
  EXPECT_EQ(text.Right, c.Right - 21);
  // Moving the button to the left with width 15 mirrors the layout: it starts at the left border
  // and the text band starts 15 pixels in.
  e->SetButtonAlign(TTeButtonAlign::baLeft);
  e->SetButtonWidth(15);
  EXPECT_EQ(e->Button()->GetBoundsRect(), (TRect{c.Left - bw, c.Top - bw, c.Left - bw + 15, c.Bottom + bw}));
  e->GetTextRect(text);
  EXPECT_EQ(text.Left, c.Left + 15);
  e->SetEnabled(false);
  EXPECT_FALSE(e->Button()->GetEnabled());
}

// The stored list reads as blend, blend value, two strings, transparent, a flag and width. Here
// that gives blend value 150, transparent true and width 15. After setting the hint and blend, the
// first field becomes True and the fourth 'more'.
TEST_F(TeEditExtras, ButtonDataIsReadThroughTheSettersAndWrittenBack) {
  const AnsiString stored =
      "object S: TTeCustomSpinEdit\n  ButtonData = (False 150 '' '' True False 15)\n  MinValue = 2\n"
      "  MaxValue = 10000\n  Value = 2\nend\n";
  TTeCustomSpinEdit* s = nullptr;
  TStringStream in(ObjectTextToBinary(stored));
  s = new TTeCustomSpinEdit(form_);
  ReadComponent(&in, s);
  EXPECT_EQ(s->GetButtonWidth(), 15);
  EXPECT_TRUE(s->GetButtonTransparent());
  EXPECT_EQ(s->GetButtonBlendValue(), 150);
  EXPECT_EQ(s->GetValue(), 2);
  s->SetButtonHint("more");
  s->SetButtonBlend(true);
  TStringStream out("");
  WriteComponent(&out, s);
  AnsiString text = ObjectBinaryToText(out.DataString());
  // Carriage returns are removed so the multi-line match does not depend on line endings.
  std::erase(text, '\r');
  EXPECT_NE(text.find("ButtonData = (\n    True\n    150\n    ''\n    'more'\n    True\n    False\n    15)"),
            AnsiString::npos)
      << text;
  // The published copies are written where they differ from a new button's: a spin button
  // starts transparent.
  EXPECT_NE(text.find("ButtonHint = 'more'"), AnsiString::npos) << text;
  EXPECT_NE(text.find("ButtonWidth = 15"), AnsiString::npos) << text;
  EXPECT_EQ(text.find("ButtonTransparent"), AnsiString::npos) << text;
  delete s;
}

// The button's published properties, read from a definition, on screen: opaque in its own
// colour, transparent showing the edit beneath, blended as a mix of the two; and its hint.
TEST_F(TeEditExtras, TheButtonsPublishedPropertiesAreReadPaintedAndHinted) {
  // When a case does not set ButtonBlendValue, the read value is expected to be 150.
  struct Case {
    const char* lines;
    bool transparent, blend;
  } cases[] = {
      {"", false, false},
      {"  ButtonTransparent = True\n", true, false},
      {"  ButtonBlend = True\n  ButtonBlendValue = 100\n", false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto* e = new TTeCustomInplaceControlEdit(form_);
    // The counter gives each case its own component name.
    TStringStream in(ObjectTextToBinary("object B" + std::to_string(n++) +
                                        ": TTeCustomInplaceControlEdit\n  Left = 200\n  Top = 10\n"
                                        "  Width = 121\n  Height = 31\n  Color = clBlue\n"
                                        "  ButtonHint = 'Step'\n  ButtonShowHint = True\n"
                                        "  ButtonWidth = 25\n" +
                                        c.lines + "end\n"));
    ReadComponent(&in, e);
    e->SetParent(form_);
    EXPECT_EQ(e->GetButtonTransparent(), c.transparent) << c.lines;
    EXPECT_EQ(e->GetButtonBlend(), c.blend) << c.lines;
    EXPECT_EQ(e->GetButtonBlendValue(), c.blend ? 100 : 150) << c.lines;
    EXPECT_EQ(e->GetButtonWidth(), 25);
    // With the edit blue and the button red, the centre pixel shows which one painted: red when
    // opaque, blue when transparent.
    e->Button()->SetColor(clRed);
    ui_test::Pump();
    TControl* b = e->Button();
    const uint32_t px = Screen(b, b->Width() / 2, b->Height() / 2);
    // With a blend value of 100, red is expected near 100 and blue near 155, the remaining part of
    // 255. The tolerance of 3 absorbs rounding.
    const int red = int(px >> 16 & 0xFF), blue = int(px & 0xFF);
    if (c.blend) {
      EXPECT_NEAR(red, 100, 3) << c.lines;
      EXPECT_NEAR(blue, 155, 3) << c.lines;
    } else {
      EXPECT_EQ(px, Rgb(c.transparent ? clBlue : clRed)) << c.lines;
    }

    // Resting over the button shows its hint; the text band beside it shows none.
    ui_test::MoveTo(b->ClientToScreen({5, 5}));
    // Advancing past HintPause lets the hint become due before the pump.
    clock_.Advance(Application->HintPause + 10);
    ui_test::Pump();
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
    EXPECT_EQ(Application->HintWindow()->GetCaption(), "Step");
    ui_test::MoveTo(e->ClientToScreen({10, 10}));
    clock_.Advance(Application->HintPause + 10);
    ui_test::Pump();
    EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle()));
    delete e;
  }
}

// ============================================================================ spin edit

class TeSpinEdit : public TeEditExtras {
 protected:
  // The spin edit sits below the button edit's area, so each test gets a fresh control beside the
  // two plain edits.
  void SetUp() override {
    TeEditExtras::SetUp();
    spin_ = ui_test::Make<TTestSpin>(form_, form_, "S", {200, 60, 321, 81});
    ui_test::Pump();
  }
  // Sends the key without shift keys; whatever the handler does to the key is discarded.
  void Key(WORD vk) { spin_->KeyDown(vk, {}); }
  std::u16string Text() const { return spin_->GetWideText(); }
  TTestSpin* spin_ = nullptr;
};

// Integers round, so 7.5 is written as 8, and unreadable text reads as 0. Floats are written with
// two decimals, so 1.005 becomes "1.00". Hex "FFFFFFFFFFFFFFFF" reads as -1, while "80000000"
// stays positive and 2^32 is written as nine digits.
TEST_F(TeSpinEdit, TextIsReadAndWrittenPerValueType) {
  struct Case {
    TTeSpinValueType type;
    std::u16string text;
    long double read;
    long double write;
    std::u16string written;
  } cases[] = {
      {vtInteger, u"42", 42, 7.5, u"8"},
      {vtInteger, u"abc", 0, -3, u"-3"},
      {vtFloat, u"1.5", 1.5L, 1.005L, u"1.00"},
      {vtFloat, u"1e3", 1000, 2.25L, u"2.25"},
      {vtHex, u"FF", 255, 256, u"100"},
      {vtHex, u"FFFFFFFFFFFFFFFF", -1, -1, u"FFFFFFFFFFFFFFFF"},
      {vtHex, u"80000000", 2147483648.0L, 4294967296.0L, u"100000000"},
  };
  for (const Case& c : cases) {
    spin_->SetValueType(c.type);
    spin_->SetWideText(c.text);
    EXPECT_EQ(spin_->GetValue(), c.read) << WideToAnsi(c.text);
    spin_->SetValue(c.write);
    EXPECT_EQ(Text(), c.written);
    if (c.type != vtFloat) {
      EXPECT_EQ(spin_->GetValue(), std::round(c.write)) << "reads back";
    }
  }
  // The locale's decimal separator both ways.
  const char sep = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = ',';
  spin_->SetValueType(vtFloat);
  spin_->SetValue(3.5L);
  EXPECT_EQ(Text(), u"3,50");
  EXPECT_EQ(spin_->GetValue(), 3.5L);
  // Changing the decimal count rewrites the current text with three places.
  spin_->SetDecimal(3);
  EXPECT_EQ(Text(), u"3,500");
  FormatSettings.DecimalSeparator = sep;
}

TEST_F(TeSpinEdit, StepsStayInTheRangeAndLeavingClampsTypedText) {
  // Without a range, stepping down from 0 gives -1. Once the minimum is 2, both the key and the
  // button's down click stop at 2, and PageUp steps by 10, from 2 to 12.
  Key(VK_DOWN);
  EXPECT_EQ(Text(), u"-1") << "no range";
  spin_->SetMinValue(2);
  spin_->SetMaxValue(10000);
  spin_->SetValue(2);
  Key(VK_DOWN);
  EXPECT_EQ(Text(), u"2");
  spin_->SpinButton()->DownButton()->Click();
  EXPECT_EQ(Text(), u"2");
  Key(VK_PRIOR);
  EXPECT_EQ(Text(), u"12");
  // Leaving the edit clamps typed text: 0 becomes the minimum 2. Unreadable text counts as the
  // minimum, so Up gives 3.
  spin_->SetWideText(u"0");
  spin_->FocusExit();
  EXPECT_EQ(Text(), u"2");
  spin_->SetWideText(u"junk");
  Key(VK_UP);
  EXPECT_EQ(Text(), u"3") << "unreadable text steps from MinValue";
}

// OnChanging refuses the change to 5, so the text returns to "0" and OnChange fires once for the
// attempt, not again for the undoing.
TEST_F(TeSpinEdit, ARefusedChangeRestoresTheTextWithoutOnChange) {
  int changes = 0, asked = 0;
  bool allow = false;
  spin_->OnChange = TNotifyEvent::Lambda([&](TObject*) { ++changes; });
  spin_->OnChanging = TTeChangingEvent::Lambda([&](TObject*, bool& a) {
    ++asked;
    a = allow;
  });
  spin_->SetValue(5);
  EXPECT_EQ(Text(), u"0");
  EXPECT_EQ(changes, 1) << "the change itself, not its undoing";
  EXPECT_EQ(asked, 1);
  allow = true;
  Key(VK_UP);
  EXPECT_EQ(Text(), u"1");
  int ups = 0;
  spin_->OnUpClick = TNotifyEvent::Lambda([&](TObject*) { ++ups; });
  spin_->SpinButton()->UpButton()->Click();
  EXPECT_EQ(Text(), u"2");
  EXPECT_EQ(ups, 1);
  // In read-only mode, both Up and PageDown beep once each and leave the text unchanged.
  spin_->SetReadOnly(true);
  const int beeps = MessageBeepCount();
  Key(VK_UP);
  Key(VK_NEXT);
  EXPECT_EQ(Text(), u"2");
  EXPECT_EQ(MessageBeepCount(), beeps + 2);
}

// Characters are checked against the current text: in "1.5E3", a second point or exponent is
// refused. With the editor off, only Enter is accepted.
TEST_F(TeSpinEdit, TypedCharactersAreFilteredPerValueType) {
  struct Case {
    TTeSpinValueType type;
    const char* text;
    bool editor;
    const char* valid;
    const char* invalid;
  } cases[] = {
      {vtInteger, "1", true, "+-09\b", "a.Ee"}, {vtFloat, "1", true, "+-9.eE", "aF"},
      {vtFloat, "1.5E3", true, "9", ".eE"},     {vtHex, "1", true, "09afAF", "gG."},
      {vtInteger, "1", false, "\r", "9\b-"},
  };
  for (const Case& c : cases) {
    spin_->SetValueType(c.type);
    spin_->SetEditorEnabled(c.editor);
    spin_->SetWideText(AnsiToWide(c.text));
    for (const char* k = c.valid; *k; ++k) EXPECT_TRUE(spin_->IsValidChar(*k)) << *k << " in " << c.text;
    for (const char* k = c.invalid; *k; ++k) EXPECT_FALSE(spin_->IsValidChar(*k)) << *k << " in " << c.text;
  }
}

// Without the editor, a typed character is swallowed with a beep, and Back, Delete, Ctrl+V, Ctrl+X
// and Ctrl+Z are zeroed. Ctrl+C is left alone and copies "15", and Up still steps to 16.
TEST_F(TeSpinEdit, WithoutTheEditorOnlyStepsAndCopyingRemain) {
  spin_->SetEditorEnabled(false);
  spin_->SetWideText(u"15");
  spin_->SelectAll();
  const int beeps = MessageBeepCount();
  char nine = '9';
  spin_->KeyPress(nine);
  EXPECT_EQ(nine, 0);
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  for (WORD k : {WORD(VK_BACK), WORD(VK_DELETE)}) {
    WORD key = k;
    spin_->KeyDown(key, {});
    EXPECT_EQ(key, 0);
  }
  for (WORD k : {WORD('V'), WORD('X'), WORD('Z')}) {
    WORD key = k;
    spin_->KeyDown(key, {ssCtrl});
    EXPECT_EQ(key, 0);
  }
  WORD copy = 'C';
  spin_->KeyDown(copy, {ssCtrl});
  EXPECT_EQ(copy, 'C');
  EXPECT_EQ(Clipboard()->GetAsText(), "15");
  Key(VK_UP);
  EXPECT_EQ(Text(), u"16");
}

// Enter is zeroed so nothing is inserted, and the form's default button is clicked exactly once.
TEST_F(TeSpinEdit, EnterReachesTheFormsDefaultButtonAndInsertsNothing) {
  auto* ok = ui_test::Make<TButton>(form_, form_, "Ok", {10, 100, 85, 125});
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = TNotifyEvent::Lambda([&](TObject*) { ++clicks; });
  spin_->SetWideText(u"7");
  char enter = 13;
  spin_->KeyPress(enter);
  EXPECT_EQ(enter, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Text(), u"7");
}

// The value is checked after time has passed and messages are pumped, so it has to hold beyond the
// window's creation. The spin button's position follows the value, and hex "10" gives 16.
TEST_F(TeSpinEdit, AStoredValueOutsideTheSpinButtonsOwnRangeSurvivesTheWindow) {
  // Loaded before its window exists, as a stored window does, with a value the spin button's
  // default 0..100 could not hold.
  const AnsiString stored = "object T: TTeCustomSpinEdit\n  Value = 500\nend\n";
  TStringStream in(ObjectTextToBinary(stored));
  auto* s = new TTeCustomSpinEdit(form_);
  ReadComponent(&in, s);
  s->SetBounds(200, 100, 121, 21);
  s->SetParent(form_);
  ui_test::Pump();
  clock_.Advance(2000);
  ui_test::Pump();
  EXPECT_EQ(s->GetWideText(), u"500");
  EXPECT_EQ(s->SpinButton()->GetPosition(), 500);
  s->SetValueType(vtHex);
  s->SetWideText(u"10");
  clock_.Advance(2000);
  ui_test::Pump();
  EXPECT_EQ(s->GetWideText(), u"10") << "a hexadecimal text is not read as decimal";
  EXPECT_EQ(s->SpinButton()->GetPosition(), 16);
}

// ============================================================================ bad input

TEST_F(TeEditExtras, HugeOddAndForeignInputGivesADefinedText) {
  // A megabyte is far beyond any 16-bit length and the limit, as ten were, at a tenth of the time.
  const std::string big(1024 * 1024, 'x');
  // MaxLength 0 means no limit, so the whole megabyte is pasted. With a limit of 100, the paste is
  // refused entirely and the text stays empty.
  struct Case {
    int32_t maxLength;
    size_t expect;
  } cases[] = {{0, big.size()}, {100, 0}};
  for (const Case& c : cases) {
    edit_->SetWideText(u"");
    edit_->SetMaxLength(c.maxLength);
    Clipboard()->SetAsText(big);
    edit_->PasteFromClipboard();
    EXPECT_EQ(edit_->GetWideText().size(), c.expect) << "a paste beyond MaxLength is refused whole";
  }
  edit_->SetMaxLength(0);
  edit_->SetWideText(u"");
  // Control characters are not typed; text outside the single-byte page stays as typed.
  for (WPARAM ch : {WPARAM(1), WPARAM(8), WPARAM(27), WPARAM(0x20AC), WPARAM(0x4E2D)})
    edit_->Perform(WM_CHAR, ch, 0);
  EXPECT_EQ(edit_->GetWideText(), u"\u20ac\u4e2d");
  // The single-byte form (what the framework and the spin edit read) loses what the page lacks.
  EXPECT_EQ(WideToAnsi(edit_->GetWideText()), "\x80?");
}

// Text that is too long, overflows its type or cannot be read as a number gives the minimum, -5.
// The text itself keeps its pasted length.
TEST_F(TeSpinEdit, PastedTextTheNumberCannotHoldReadsAsMinValue) {
  spin_->SetMinValue(-5);
  spin_->SetMaxValue(5);
  struct Case {
    TTeSpinValueType type;
    std::string pasted;
  } cases[] = {
      {vtInteger, std::string(1024 * 1024, '7')},  // a megabyte of digits: no integer holds it
      {vtHex, "12345678901234567"},
      {vtFloat, "1e99999"},
      {vtInteger, "\xE4\xB8\xAD"},
  };
  for (const Case& c : cases) {
    spin_->SetValueType(c.type);
    spin_->SetWideText(u"");
    Clipboard()->SetAsText(c.pasted);
    spin_->PasteFromClipboard();
    EXPECT_EQ(spin_->GetValue(), -5) << c.pasted.substr(0, 20);
    EXPECT_EQ(spin_->GetWideText().size(), AnsiToWide(c.pasted).size()) << "the text stays as pasted";
  }
}

}  // namespace edit_extras
}  // namespace
