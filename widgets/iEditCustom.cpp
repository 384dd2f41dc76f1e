/*
 * A single-line text field the component draws itself: text_ holds bytes in which a character the
 * page lacks is kept as an escape, and CharStartAt, NextCharStart and PrevCharStart step over
 * whole characters. Caret, selection and anchor move with keys, mouse and the clipboard, and every
 * edit changes text_ at once, but only ApplyText reports it (OnPropertyChanged with "Value", then
 * OnChange) and records appliedText_, which UndoEdit restores; Enter, the menu's Apply and losing
 * focus apply. PaintToCanvas scrolls the visible window to the caret and stores firstVisible_,
 * lastVisible_ and textRect_, which PositionFromX reads, so mouse hits follow the last paint.
 */
#include "widgets/iEditCustom.h"

#include <cstring>

#include "platform/os/kernel/Kernel.h"
#include "platform/os/user/User.h"
#include "platform/ui/Menus.h"

namespace {

// ---- the layer's clipboard, plain text ----------------------------------------------------------

AnsiString iEditClipboardText(HWND Owner) {
  // Reads CF_TEXT up to the first zero byte or the block's size, whichever comes first; empty when
  // the clipboard cannot be opened or holds no text.
  AnsiString text;
  if (!OpenClipboard(Owner)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(h))) {
      const size_t n = GlobalSize(h);
      for (size_t i = 0; i < n && p[i]; ++i) text.push_back(p[i]);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

void iEditSetClipboardText(HWND Owner, const AnsiString& Text) {
  if (!OpenClipboard(Owner)) return;
  // The clipboard is emptied first, then given a movable block holding the text and its
  // terminating zero.
  EmptyClipboard();
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1)) {
    if (auto* p = static_cast<char*>(GlobalLock(h))) {
      std::memcpy(p, Text.c_str(), Text.size() + 1);
      GlobalUnlock(h);
    }
    SetClipboardData(CF_TEXT, h);
  }
  CloseClipboard();
}

// Item positions in the built-in menu.
enum : int32_t {
  // These match BuildMenu's item order, where the "-" separators take positions 2 and 7; change
  // both together.
  kEditMenuApply = 0,
  kEditMenuUndo = 1,
  kEditMenuCut = 3,
  kEditMenuCopy = 4,
  kEditMenuPaste = 5,
  kEditMenuDelete = 6,
  kEditMenuSelectAll = 8
};

}  // namespace

const TClassInfo& TiEditCustom::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiEditCustom, TiCustomComponent>("TiEditCustom")
          .Prop("Alignment", &TiEditCustom::GetAlignment, &TiEditCustom::SetAlignment)
          .Default(taLeftJustify)
          .Prop("AlignmentMargin", &TiEditCustom::GetAlignmentMargin, &TiEditCustom::SetAlignmentMargin)
          .Default(0)
          .Prop("AutoSelect", &TiEditCustom::GetAutoSelect, &TiEditCustom::SetAutoSelect)
          .Default(true)
          .Prop("AutoSize", &TiEditCustom::GetAutoSize, &TiEditCustom::SetAutoSize)
          .Default(true)
          .Prop("MaxLength", &TiEditCustom::GetMaxLength, &TiEditCustom::SetMaxLength)
          .Object("Font", &TiEditCustom::GetFont, &TiEditCustom::SetFont)
          .Prop("Color", &TiEditCustom::GetColor, &TiEditCustom::SetColor)
          .Default(clWindow)
          .Type(ColorTypeInfo())
          .Prop("BorderStyle", &TiComponent::GetBorderStyle, &TiComponent::SetBorderStyle)
          .Default(ibsLowered)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true)
          .Event("OnChange", &TiEditCustom::OnChange);
  return info;
}

// The font's change handler is hooked before SetBounds, so a later font change runs AdjustHeight;
// the 80 by 21 size is only the start, AdjustHeight replaces the height once the field has a
// parent.
TiEditCustom::TiEditCustom(TComponent* AOwner) : TiCustomComponent(AOwner) {
  font_ = std::make_unique<TFont>();
  font_->OnChange = TNotifyEvent(this, &TiEditCustom::FontChanged);
  SetBorderStyle(ibsLowered);
  SetBounds(Left(), Top(), 80, 21);
  SetTabStop(true);
  BuildMenu();
}

TiEditCustom::~TiEditCustom() {
  // The caret is destroyed only when this field created one.
  if (caretCreated_) DropCaret();
}

// ============================================================================ properties ======

void TiEditCustom::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  RequestRepaint();
}

void TiEditCustom::SetAlignmentMargin(int32_t Value) { SetIntProperty(Value, alignmentMargin_, 0); }
// Kind 2 repaints nothing, so AutoSelect and MaxLength change no pixels when set.
void TiEditCustom::SetAutoSelect(bool Value) { SetBoolProperty(Value, autoSelect_, 2); }
void TiEditCustom::SetMaxLength(int32_t Value) { SetIntProperty(Value, maxLength_, 2); }
void TiEditCustom::SetColor(TColor Value) { SetColorProperty(Value, color_, 0); }

void TiEditCustom::SetAutoSize(bool Value) {
  if (Value == autoSize_) return;
  autoSize_ = Value;
  AdjustHeight();
  RequestRepaint();
}

void TiEditCustom::FontChanged(TObject*) {
  AdjustHeight();
  RequestRepaint();
}

TCanvas* TiEditCustom::MeasureCanvas() {
  // A 1 by 1 bitmap gives a canvas for measuring when no paint canvas is at hand; the font is
  // assigned on each call, so later font changes are measured.
  if (!measure_) {
    measure_ = std::make_unique<TBitmap>();
    measure_->SetSize(1, 1);
  }
  TCanvas* c = measure_->GetCanvas();
  c->SetFont(font_.get());
  return c;
}

void TiEditCustom::AdjustHeight() {
  // Returns at once while streaming, without a parent, or when already inside a call, since
  // SetBounds could lead back here.
  if (!autoSize_ || IsStreaming() || !GetParent() || adjusting_) return;
  adjusting_ = true;
  try {
    // With a text height of 13 and a frame width of 2 the height is 13 + 4 + 4 = 21.
    const int32_t h = MeasureCanvas()->TextHeight("ABC") + 2 * FrameWidth() + 4;
    SetBounds(Left(), Top(), Width(), h);
  } catch (...) {
    // The guard is reset on a throw as well, or auto-sizing would stay off for good.
    adjusting_ = false;
    throw;
  }
  adjusting_ = false;
}

// ============================================================================ editing =========

void TiEditCustom::SetEditText(const AnsiString& S) {
  // The new text resets caret and selection length and is applied at once, so it is reported and,
  // with AutoSelect, selected.
  if (S == text_) return;
  text_ = S;
  selLength_ = 0;
  caret_ = 0;
  ApplyText();
  AnchorToSelection();
  RequestRepaint();
}

void TiEditCustom::SetCaret(int32_t Value) {
  // Clamped to [0, size] and moved back to the start of the character holding it, so the caret
  // never sits inside an escape.
  Value = CharStart(Value);
  if (Value == caret_) return;
  caret_ = Value;
  AnchorToSelection();
  RequestRepaint();
}

void TiEditCustom::SetSelStart(int32_t Value) {
  Value = CharStart(Value);
  if (Value == selStart_) return;
  selStart_ = Value;
  // The end is recomputed from the new start so it too falls on a character start.
  selLength_ = SelEndAt(selLength_) - selStart_;
  AnchorToSelection();
  RequestRepaint();
}

void TiEditCustom::SetSelLength(int32_t Value) {
  // Value is a length: clamped to the text's size, turned into an end position, then back into a
  // length.
  Value = SelEndAt(std::clamp(Value, 0, int32_t(text_.size()))) - selStart_;
  if (Value == selLength_) return;
  selLength_ = Value;
  AnchorToSelection();
  RequestRepaint();
}

int32_t TiEditCustom::CharStart(int32_t Position) const {
  return int32_t(CharStartAt(text_, size_t(std::clamp(Position, 0, int32_t(text_.size())))));
}

int32_t TiEditCustom::SelEndAt(int32_t Length) const {
  // A length reaching past the text stays as it is: the text's end cuts it anyway.
  const int32_t end = selStart_ + Length;
  // Text of 10 bytes, selStart_ 2, Length 100: the end 102 stays, selLength_ stays 100, and
  // GetSelText and SelectedBytes cut it at the text's end.
  return end < int32_t(text_.size()) ? CharStart(end) : end;
}

AnsiString TiEditCustom::GetSelText() const {
  if (selLength_ <= 0 || size_t(selStart_) >= text_.size()) return {};
  return text_.substr(size_t(selStart_), size_t(selLength_));
}

int32_t TiEditCustom::SelectedBytes() const {
  // Bytes of the selection inside the text: 10 bytes, selStart_ 2, selLength_ 100 gives 8; a start
  // past the end gives 0.
  return std::clamp(int32_t(text_.size()) - selStart_, 0, std::max(selLength_, 0));
}

void TiEditCustom::AnchorToSelection() {
  // Shift and the mouse extend from the anchor, so it must be where the selection ends, never
  // a position left over from an earlier text inside one of this text's escapes.
  const int32_t end = std::min(selStart_ + selLength_, int32_t(text_.size()));
  // The anchor is the selection end farther from the caret, selStart_ on a tie: selStart_ 2,
  // length 5, caret 7 gives anchor 2; caret 2 gives anchor 7.
  if (selLength_ <= 0)
    anchor_ = caret_;
  else
    anchor_ = std::abs(caret_ - selStart_) >= std::abs(caret_ - end) ? selStart_ : end;
}

void TiEditCustom::SelectSpan(int32_t Anchor, int32_t Caret) {
  // Only the selection changes; the caret stays where the caller put it.
  selStart_ = std::min(Anchor, Caret);
  selLength_ = std::abs(Caret - Anchor);
}

void TiEditCustom::DeleteSelection() {
  if (selLength_ <= 0) return;
  // The start is clamped to the text's size and erase stops at the end, so a selection reaching
  // past the text deletes only what it covers.
  const size_t start = std::min(size_t(selStart_), text_.size());
  text_.erase(start, size_t(selLength_));
  caret_ = int32_t(start);
  selLength_ = 0;
  AnchorToSelection();
  RequestRepaint();
}

void TiEditCustom::InsertText(const AnsiString& S) {
  DeleteSelection();
  caret_ = CharStart(caret_);
  text_.insert(size_t(caret_), S);
  caret_ += int32_t(S.size());
  // The selection collapses onto the caret so the anchor follows it.
  selStart_ = caret_;
  selLength_ = 0;
  AnchorToSelection();
  RequestRepaint();
}

void TiEditCustom::UndoEdit() {
  // Restoring the applied text reports nothing: text_ then equals appliedText_.
  text_ = appliedText_;
  selLength_ = 0;
  caret_ = 0;
  if (autoSelect_) SelectAllText();
  AnchorToSelection();
  RequestRepaint();
}

void TiEditCustom::DoChange() {
  // Nothing is reported while streaming; OnPropertyChanged always fires before OnChange.
  if (IsStreaming()) return;
  OnPropertyChanged(this, "Value");
  OnChange(this);
}

void TiEditCustom::ApplyText() {
  if (text_ == appliedText_) return;
  // appliedText_ is set only after DoChange returns, so a handler that throws leaves the change to
  // be reported again at the next apply.
  DoChange();
  appliedText_ = text_;
  if (autoSelect_) SelectAllText();
}

// Accepts every byte; only typed characters pass through it, not pastes or SetEditText.
bool TiEditCustom::AcceptChar(char) { return true; }

void TiEditCustom::SelectAllText() {
  selStart_ = 0;
  selLength_ = int32_t(text_.size());
  AnchorToSelection();
  RequestRepaint();
}

// ============================================================================ clipboard and menu

void TiEditCustom::CopyToClipboard() {
  HWND owner = HandleAllocated() ? GetHandle() : nullptr;
  // While the error shows, Copy takes the error text instead of the selection.
  if (GetErrorActive())
    iEditSetClipboardText(owner, GetErrorText());
  else if (selLength_ > 0)
    iEditSetClipboardText(owner, GetSelText());
}

void TiEditCustom::CutToClipboard() {
  CopyToClipboard();
  if (!GetErrorActive()) DeleteSelection();
}

void TiEditCustom::PasteFromClipboard() {
  if (GetErrorActive()) return;
  // The clipboard's single-byte text carries what the page lacks as escapes; the limit counts
  // the text as it is once the paste replaced the selection, and cuts only between characters.
  AnsiString s = iEditClipboardText(HandleAllocated() ? GetHandle() : nullptr);
  if (maxLength_ > 0) {
    // MaxLength 10, text 8 bytes, 3 of them selected: room is 10 - 5 = 5, so a pasted "abcdefg"
    // keeps its first 5 bytes, cut back to a character start; negative room leaves nothing to
    // insert.
    const int32_t room = maxLength_ - (int32_t(text_.size()) - SelectedBytes());
    s.resize(CharStartAt(s, size_t(std::max(0, room))));
  }
  if (!s.empty()) InsertText(s);
}

void TiEditCustom::BuildMenu() {
  menu_ = std::make_unique<TPopupMenu>(nullptr);
  const struct {
    const char* Caption;
    void (TiEditCustom::*Handler)(TObject*);
  } items[] = {{"Apply", &TiEditCustom::MenuApply},
               {"Undo", &TiEditCustom::MenuUndo},
               {"-", nullptr},
               {"Cut", &TiEditCustom::MenuCut},
               {"Copy", &TiEditCustom::MenuCopy},
               {"Paste", &TiEditCustom::MenuPaste},
               {"Delete", &TiEditCustom::MenuDelete},
               {"-", nullptr},
               {"Select All", &TiEditCustom::MenuSelectAll}};
  for (const auto& d : items) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(d.Caption);
    // Separator items ("-") get no click handler.
    if (d.Handler) item->OnClick = TNotifyEvent(this, d.Handler);
    menu_->Items()->Add(item);
  }
}

void TiEditCustom::UpdateBuiltInMenu() {
  TMenuItem* root = menu_->Items();
  const bool error = GetErrorActive();
  // Apply and Undo are offered only when the text differs from what was last applied and no error
  // shows.
  const bool pending = text_ != appliedText_ && !error;
  const bool selection = selLength_ > 0;
  root->Items(kEditMenuApply)->SetEnabled(pending);
  root->Items(kEditMenuUndo)->SetEnabled(pending);
  root->Items(kEditMenuCut)->SetEnabled(selection && !error);
  root->Items(kEditMenuCopy)->SetEnabled(selection || error);
  root->Items(kEditMenuPaste)->SetEnabled(IsClipboardFormatAvailable(CF_TEXT) && !error);
  root->Items(kEditMenuDelete)->SetEnabled(selection && !error);
  // Select All is disabled when the whole text is already selected.
  root->Items(kEditMenuSelectAll)->SetEnabled(!(selStart_ == 0 && selLength_ == int32_t(text_.size())));
}

void TiEditCustom::MenuApply(TObject*) {
  // Applying from the menu counts as the user's change.
  TUserInputScope scope(this);
  // The scope makes InsideUserInput true for the change handlers ApplyText runs.
  ApplyText();
}
void TiEditCustom::MenuUndo(TObject*) { UndoEdit(); }
void TiEditCustom::MenuCut(TObject*) { CutToClipboard(); }
void TiEditCustom::MenuCopy(TObject*) { CopyToClipboard(); }
void TiEditCustom::MenuPaste(TObject*) { PasteFromClipboard(); }
void TiEditCustom::MenuDelete(TObject*) {
  if (!GetErrorActive()) DeleteSelection();
}
void TiEditCustom::MenuSelectAll(TObject*) { SelectAllText(); }

// ============================================================================ keys and mouse ==

void TiEditCustom::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    // The key handlers hear a byte, the escape byte for a character the page lacks; the text
    // gets that character's escape, made here from the UTF-16 that came.  A character beyond
    // U+FFFF comes as two messages, one for each half of its pair.
    typedChar_ = WideToAnsiName(typedUnits_.Take(char16_t(Message.WParam)));
    // typedChar_ is cleared even when a handler throws, so a later escape byte never reuses a
    // stale character.
    try {
      TiCustomComponent::Dispatch(Message);
    } catch (...) {
      typedChar_.clear();
      throw;
    }
    typedChar_.clear();
    return;
  }
  TiCustomComponent::Dispatch(Message);
  // DLGC_WANTARROWS keeps the arrow keys in the field instead of moving focus between a dialog's
  // controls.
  if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTARROWS;
}

void TiEditCustom::ShowCaretAt(int32_t X, int32_t Y) {
  if (!HandleAllocated()) return;
  if (!caretCreated_) {
    // Width 0 takes the system's default caret width; the height is the font's text height when
    // the caret is made, and the caret is made once until DropCaret.
    CreateCaret(GetHandle(), nullptr, 0, MeasureCanvas()->TextHeight("ABC"));
    caretCreated_ = true;
    caretShown_ = false;
  }
  SetCaretPos(X, Y);
  // caretShown_ keeps to a single ShowCaret, so one HideCaret hides it.
  if (!caretShown_) {
    ShowCaret(GetHandle());
    caretShown_ = true;
  }
}

void TiEditCustom::DropCaret() {
  if (!caretCreated_) return;
  // The caret is hidden before it is destroyed only when it shows and the window exists.
  if (caretShown_ && HandleAllocated()) HideCaret(GetHandle());
  DestroyCaret();
  caretCreated_ = caretShown_ = false;
}

void TiEditCustom::DoGotFocus() {
  TiCustomComponent::DoGotFocus();
  // The caret starts at the last painted text's left edge; the repaint then moves it to the caret
  // position.
  if (!GetErrorActive()) ShowCaretAt(textRect_.Left, 3);
  RequestRepaint();
}

void TiEditCustom::DoLostFocus() {
  DropCaret();
  mouseSelecting_ = false;
  dblClick_ = false;
  try {
    // Leaving the field commits it.
    ApplyText();
  } catch (...) {
    // The base class hears the loss of focus even when applying the text throws.
    TiCustomComponent::DoLostFocus();
    throw;
  }
  RequestRepaint();
  TiCustomComponent::DoLostFocus();
}

void TiEditCustom::HandleKeyDown(WORD& Key, TShiftState Shift) {
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const int32_t len = int32_t(text_.size());
  // Shift with no selection starts the anchor at the caret, so the keys below extend from there.
  if (shift && selLength_ == 0) anchor_ = caret_;
  switch (Key) {
    case VK_LEFT:
      // Ctrl+Left and Ctrl+Right jump to the text's ends, not by words.
      caret_ = ctrl ? 0 : int32_t(PrevCharStart(text_, size_t(caret_)));
      break;
    case VK_HOME:
      caret_ = 0;
      break;
    case VK_RIGHT:
      caret_ = ctrl ? len : int32_t(NextCharStart(text_, size_t(caret_)));
      break;
    case VK_END:
      caret_ = len;
      break;
    case VK_DELETE:
      // Delete without a selection removes the whole character after the caret and returns before
      // the selection step below.
      if (selLength_ > 0)
        DeleteSelection();
      else if (caret_ < len)
        text_.erase(size_t(caret_), NextCharStart(text_, size_t(caret_)) - size_t(caret_));
      RequestRepaint();
      return;
    default:
      return;
  }
  // With Shift the selection spans from anchor to caret; without it the selection collapses.
  if (shift)
    SelectSpan(anchor_, caret_);
  else
    selLength_ = 0;
  RequestRepaint();
}

// The field claims every key, so a dialog's default and cancel buttons hear Enter and Escape
// from here, after the field has applied or undone its text.
void TiEditCustom::PassDialogKey(WORD Key) {
  // The parent form hears the key as CM_DIALOGKEY.
  if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, Key, 0);
}

void TiEditCustom::HandleKeyPress(char& Key) {
  switch (uint8_t(Key)) {
    case 1:  // Ctrl+A
      SelectAllText();
      return;
    case 3:  // Ctrl+C
      CopyToClipboard();
      return;
    case 8:  // Backspace
      if (selLength_ > 0) {
        DeleteSelection();
      } else if (caret_ > 0) {
        const size_t prev = PrevCharStart(text_, size_t(caret_));
        text_.erase(prev, size_t(caret_) - prev);
        caret_ = int32_t(prev);
        AnchorToSelection();
        RequestRepaint();
      }
      return;
    case 13:  // Enter
      // Enter applies, selects the whole text, and only then passes the key to the form.
      ApplyText();
      SelectAllText();
      PassDialogKey(VK_RETURN);
      return;
    case 22:  // Ctrl+V
      PasteFromClipboard();
      return;
    case 24:  // Ctrl+X
      CutToClipboard();
      return;
    case 26:  // Ctrl+Z
      UndoEdit();
      return;
    case 27:  // Escape
      // Escape restores the applied text before the form hears it.
      UndoEdit();
      PassDialogKey(VK_ESCAPE);
      return;
    default:
      break;
  }
  // Other control characters (Ctrl with a letter, Tab) are no text.
  if (uint8_t(Key) < 32) return;
  if (!AcceptChar(Key)) return;
  // The escape byte stands for the typed character the page lacks (nothing for the first half
  // of a UTF-16 pair).
  const AnsiString piece = Key == kNameEscape ? typedChar_ : AnsiString(1, Key);
  if (piece.empty()) return;
  // A character goes in when the text then keeps to MaxLength, or does not grow; a selection
  // reaching past the end replaces only what it covers.
  const int32_t grows = int32_t(piece.size()) - SelectedBytes();
  if (maxLength_ == 0 || grows <= 0 || int32_t(text_.size()) + grows <= maxLength_)
    InsertText(piece);
  else
    MessageBeep(0);
}

int32_t TiEditCustom::RunWidth(TCanvas* Canvas, int32_t From, int32_t To) const {
  // Width of the bytes [From, To); empty or reversed ranges measure 0.
  if (To <= From) return 0;
  return Canvas->TextWidth(text_.substr(size_t(From), size_t(To - From)));
}

int32_t TiEditCustom::PositionFromX(int32_t X) {
  // Left of the text, the position is the character before the first visible one.
  if (X < textRect_.Left) return int32_t(PrevCharStart(text_, size_t(std::max(firstVisible_, 0))));
  TCanvas* c = MeasureCanvas();
  // Left of the middle of a character lands before it; an escape is one character.
  for (int32_t p = firstVisible_, next; p <= lastVisible_; p = next) {
    next = int32_t(NextCharStart(text_, size_t(p)));
    // mid is the text's left edge plus the width up to p plus half of p's width: left 4,
    // characters 8 wide, X 15 gives mid 8 at p 0 and 16 at p 1, so position 1.
    const int32_t mid = textRect_.Left + RunWidth(c, firstVisible_, p) + RunWidth(c, p, next) / 2;
    if (X < mid) return p;
  }
  // Right of every visible character, the position is just after the last one.
  return lastVisible_ + 1;
}

void TiEditCustom::HandleMouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
  if (!HasFocus()) {
    FocusControlWindow(this);
    if (autoSelect_) SelectAllText();
  }
  // Right click shows the built-in menu only when no PopupMenu is assigned, and moves no caret.
  if (Button == mbRight && !GetPopupMenu()) {
    const TPoint screen = ClientToScreen({X, Y});
    UpdateBuiltInMenu();
    menu_->Popup(screen.X, screen.Y);
    return;
  }
  caret_ = std::clamp(PositionFromX(X), 0, int32_t(text_.size()));
  mouseSelecting_ = true;
  if (dblClick_) {
    // The press of a double click keeps the whole-text selection it made.
    dblClick_ = false;
  } else {
    selLength_ = 0;
    selStart_ = anchor_ = caret_;
  }
  RequestRepaint();
}

void TiEditCustom::HandleMouseMove(TShiftState, int32_t X, int32_t) {
  ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  if (!mouseSelecting_) return;
  caret_ = std::clamp(PositionFromX(X), 0, int32_t(text_.size()));
  SelectSpan(anchor_, caret_);
  RequestRepaint();
}

void TiEditCustom::HandleMouseUp(TMouseButton, TShiftState, int32_t, int32_t) { mouseSelecting_ = false; }

void TiEditCustom::HandleDblClick() {
  // The flag makes the press that follows keep the whole-text selection.
  dblClick_ = true;
  SelectAllText();
}

// ============================================================================ painting ========

void TiEditCustom::PaintToCanvas(TCanvas* Canvas) {
  const bool error = GetErrorActive();
  // With the error active the error text is drawn with the error font and background, unscrolled
  // and without caret or selection.
  DrawBackGround(Canvas, error ? GetErrorBackGroundColor() : color_);
  const int32_t f = FrameWidth();
  int32_t first = 0, last = -1;
  AnsiString shown;
  if (error) {
    Canvas->SetFont(GetErrorFont());
    shown = GetErrorText();
    last = int32_t(shown.size()) - 1;
  } else {
    Canvas->SetFont(font_.get());
    const int32_t len = int32_t(text_.size());
    const int32_t avail = Width() - 2 * f - alignmentMargin_;
    // When the whole text fits it is shown from the start, whatever firstVisible_ held.
    if (RunWidth(Canvas, 0, len) < avail) {
      first = 0;
      last = len - 1;
    } else {
      // Scrolling starts from the last first visible character, moves back to the caret when the
      // caret is left of it, and then steps forward one character at a time until the caret sits
      // at most just after the last fitting character.
      first = CharStart(firstVisible_);
      if (caret_ < first) first = caret_;
      // Whole characters only: last is the last byte of the last one that fits.
      auto fit = [&] {
        // last = first - 1 means no character fits.
        last = first - 1;
        for (int32_t i = first, next; i < len; i = next) {
          next = int32_t(NextCharStart(text_, size_t(i)));
          if (RunWidth(Canvas, first, next) > avail) break;
          last = next - 1;
        }
      };
      fit();
      while (caret_ > last + 1 && first < len) {
        first = int32_t(NextCharStart(text_, size_t(first)));
        fit();
      }
    }
    firstVisible_ = first;
    lastVisible_ = last;
    shown = text_;
  }

  const AnsiString visible =
      last >= first ? shown.substr(size_t(first), size_t(last - first + 1)) : AnsiString();
  const int32_t tw = Canvas->TextWidth(visible);
  TRect r;
  r.Top = f + 1;
  r.Bottom = r.Top + Canvas->TextHeight("ABC");
  if (alignment_ == taRightJustify) {
    r.Right = Width() - f - alignmentMargin_ - 2;
    r.Left = r.Right - tw;
  } else if (alignment_ == taCenter) {
    // Centred text: its right edge is half the width plus half the text's width.
    r.Right = Width() / 2 + tw / 2;
    r.Left = r.Right - tw;
  } else {
    r.Left = f + alignmentMargin_ + 1;
    r.Right = r.Left + tw;
  }
  // textRect_ keeps the normal text's layout only, so mouse hits never use the error text's.
  if (!error) textRect_ = r;
  Canvas->GetBrush()->SetStyle(bsClear);
  TRect draw = r;
  DrawTextFlags(Canvas, visible, draw, itfLeft | itfTop | itfSingleLine | itfNoClip);

  if (error) {
    if (caretShown_ && HandleAllocated()) {
      HideCaret(GetHandle());
      caretShown_ = false;
    }
  } else if (HasFocus()) {
    // The caret's x is the text's left edge plus the width from the first visible byte to the
    // caret.
    ShowCaretAt(r.Left + RunWidth(Canvas, first, caret_), 3);
  }

  if (!error && selLength_ > 0 && HasFocus()) {
    // The selection is clipped to the visible bytes and drawn again in white over a highlight
    // fill.
    const int32_t s = std::max(selStart_, first);
    const int32_t e = std::min(selStart_ + selLength_, last + 1);
    if (e > s) {
      const int32_t x1 = r.Left + RunWidth(Canvas, first, s);
      const int32_t x2 = r.Left + RunWidth(Canvas, first, e);
      Canvas->GetBrush()->SetStyle(bsSolid);
      Canvas->GetBrush()->SetColor(clHighlight);
      Canvas->FillRect(TRect{x1, r.Top, x2, r.Bottom});
      Canvas->GetBrush()->SetStyle(bsClear);
      Canvas->GetFont()->SetColor(clWhite);
      TRect sr{x1, r.Top, x2, r.Bottom};
      DrawTextFlags(Canvas, text_.substr(size_t(s), size_t(e - s)), sr,
                    itfLeft | itfTop | itfSingleLine | itfNoClip);
    }
  }
  // The border is drawn last, over the background and text.
  DrawBorder(Canvas);
}
