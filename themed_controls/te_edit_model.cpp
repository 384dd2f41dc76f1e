// The themed edit's model: text, caret and selection, word movement, measuring and scrolling,
// editing commands with their undo records, clipboard, keyboard, mouse and focus.
//
// Sections: undo stack / creation and properties / positions and measuring / selection /
// editing / clipboard / keyboard and mouse / messages.
//
// Every operation that touches the text is linear in its length at most: typing at the end of a
// long text copies it once, and scrolling measures only the characters that become visible.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/runtime/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_controls.h"

// Keeps a single-line edit's text with a caret and a selection, and turns keys, mouse, clipboard
// and window messages into edits of that text. Most text changes go through ApplyText, which
// applies CharCase, bumps a version counter shared by every edit, clamps caret, selection and
// scroll state, and fires Change only when the text really differs. caret_, selEdge_ and selDelta_
// are 0-based offsets, while firstVisible_, RangeWidth's bounds and undo records count characters
// from 1. Typing, deleting and pasting push TEditAction records, which Undo replays through
// InsertTextAt and DeleteTextAt; those two record nothing, so undoing adds nothing to the stack.
// Widths are kept in TWidths so that placing the caret and scrolling rarely lay out text.
PL_ENUM_NAMES(TPasswordKind, "pkNone", "pkChar", "pkRect", "pkRoundRect", "pkCircle", "pkTriangle")

namespace {
// UTF-16 high and low surrogate ranges; a pair is one high half followed by one low half.
bool TeIsHighHalf(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool TeIsLowHalf(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The caret steps over a character beyond U+FFFF (a UTF-16 pair) at once.
int32_t TeNextChar(const WideString& Text, int32_t Pos) {
  // At the text's end this returns Text.size() + 1; callers clamp the result or range-check it.
  const auto n = int32_t(Text.size());
  if (Pos + 1 < n && TeIsHighHalf(Text[size_t(Pos)]) && TeIsLowHalf(Text[size_t(Pos + 1)])) return Pos + 2;
  return Pos + 1;
}

// Returns -1 at position 0; KeyDown rejects that and MoveCaret clamps it to 0.
int32_t TePrevChar(const WideString& Text, int32_t Pos) {
  if (Pos >= 2 && Pos <= int32_t(Text.size()) && TeIsLowHalf(Text[size_t(Pos - 1)]) &&
      TeIsHighHalf(Text[size_t(Pos - 2)]))
    return Pos - 2;
  return Pos - 1;
}

// The CharCase style's case for the page's letters; other characters stay as typed.
WideString TeCased(const WideString& Text, bool Upper) {
  // Only characters the single-byte page can hold (WideCharToAnsi gives b >= 0) are cased through
  // that page and mapped back; any other character is copied unchanged.
  WideString r(Text);
  for (char16_t& c : r)
    if (int32_t b = WideCharToAnsi(c); b >= 0)
      c = AnsiCharToWide(Upper ? AnsiUpperChar(char(b)) : AnsiLowerChar(char(b)));
  return r;
}
}  // namespace

// ============================================================================ undo stack

TOrderedList::TOrderedList() : list_(std::make_unique<TList>()) {}

TOrderedList::~TOrderedList() = default;

// Taking from the list's end and PushItem adding to it makes the list a LIFO stack; an empty list
// yields nullptr, which ends the loops in Clear and Undo.
void* TOrderedList::PopItem() {
  if (list_->Count() == 0) return nullptr;
  void* item = list_->Last();
  list_->Delete(list_->Count() - 1);
  return item;
}

void* TOrderedList::PeekItem() { return list_->Count() == 0 ? nullptr : list_->Last(); }

void TStack::PushItem(void* AItem) { List()->Add(AItem); }

TEditActionStack::~TEditActionStack() { Clear(); }

void TEditActionStack::Clear() {
  while (void* item = Pop()) delete static_cast<TEditAction*>(item);
}

// Consecutive deletions merge into one record so one undo restores them together. Backspace case:
// "c" deleted at 3, then "b" at 2: 2 + 1 == 3, so the record becomes "bc" at 2. Delete-key case:
// "a" at 5, then "b" at 5 gives "ab" at 5.
void TEditActionStack::RecordDeletion(int32_t Position, const WideString& Text) {
  if (Text.empty()) return;
  TEditAction* top = Top();
  if (top && top->Kind == TEditAction::kDeletion) {
    // Widened to 64 bits so that a position near INT32_MAX plus a length cannot overflow the
    // comparison.
    if (int64_t(Position) + int64_t(Text.size()) == top->Position) {
      top->Text.insert(0, Text);
      top->Position = Position;
      return;
    }
    if (Position == top->Position) {
      top->Text += Text;
      return;
    }
  }
  auto* a = new TEditAction;
  a->Kind = TEditAction::kDeletion;
  a->Position = Position;
  a->Text = Text;
  Push(a);
}

// Typing merges: an insertion of 1 at 4 followed by 1 at 5 (4 + 1) becomes one record of 2 at 4. A
// merged record keeps its first Chained flag.
void TEditActionStack::RecordInsertion(int32_t Position, int32_t Count, bool Chained) {
  if (Count == 0) return;
  TEditAction* top = Top();
  if (top && top->Kind == TEditAction::kInsertion &&
      int64_t(Position) == int64_t(top->Position) + top->Count) {
    top->Count += Count;
    return;
  }
  auto* a = new TEditAction;
  a->Kind = TEditAction::kInsertion;
  a->Position = Position;
  a->Count = Count;
  // Chained is set by InsertText when the insertion replaced a selection, so undoing it goes on to
  // pop the deletion recorded just before it.
  a->Chained = Chained;
  Push(a);
}

bool TEditActionStack::Undo() {
  if (!AtLeast(1)) return false;
  if (!edit_) return true;
  // Each popped action is owned and deleted here; a deletion is put back with InsertTextAt
  // (0-based, hence - 1) and an insertion removed with DeleteTextAt (1-based).
  while (auto* a = static_cast<TEditAction*>(Pop())) {
    std::unique_ptr<TEditAction> owned(a);
    if (a->Kind == TEditAction::kDeletion)
      edit_->InsertTextAt(a->Position - 1, a->Text, true);
    else
      edit_->DeleteTextAt(a->Position, a->Count, true);
    // The loop stops after the first action that is not chained, so one call undoes one user step,
    // even when that step was recorded as two actions.
    if (!a->Chained) break;
  }
  return true;
}

// ============================================================================ creation and properties

// Widths kept between calls: the whole text's (while text, font and password kind stay) and
// single characters' (while the font stays), so that walking characters one by one costs no
// text layout each.
struct TTeCustomEdit::TWidths {
  bool Valid = false;
  // Compared with EditTextVersion(), so a change to any edit's text drops this width and the next
  // FullWidth call measures again.
  uint64_t Version = 0;
  LOGFONT Font{};
  TPasswordKind Kind = pkNone;
  char16_t Symbol = 0;
  int32_t Width = 0;
  LOGFONT CharFont{};
  // Widths of single UTF-16 units measured alone; a surrogate half is measured without its
  // partner.
  std::unordered_map<char16_t, int32_t> Chars;
  // The height of a line.
  bool PqValid = false;
  LOGFONT PqFont{};
  int32_t PqHeight = 0;
  // The last range measured.
  bool RangeValid = false;
  uint64_t RangeVersion = 0;
  int32_t RangeFirst = 0, RangeLast = 0, RangeWidth = 0;
  LOGFONT RangeFont{};
};

namespace {

// Bumped at every change of any edit's text, so a kept width knows when it is stale.
uint64_t& EditTextVersion() {
  // One counter for all edits: a change in one edit also makes the other edits' kept widths stale,
  // which costs a measure but never gives a wrong width.
  static uint64_t version = 0;
  return version;
}

}  // namespace

const TClassInfo& TTeCustomEdit::ClassInfo() {
  // Registers the published properties with their accessors and default values. Cursor reads
  // through TControl but writes through this class, so that crDefault is stored as crIBeam.
  static const TClassInfo info =
      TClassInfo::Of<TTeCustomEdit, TTeCustomControl>("TTeCustomEdit")
          .Prop("Text", &TTeCustomEdit::GetWideText, &TTeCustomEdit::SetWideText)
          .Prop("AutoSelect", &TTeCustomEdit::GetAutoSelect, &TTeCustomEdit::SetAutoSelect)
          .Default(true)
          .Prop("AutoSize", &TControl::GetAutoSize, &TControl::SetAutoSize)
          .Default(true)
          .Prop("CharCase", &TTeCustomEdit::GetCharCase, &TTeCustomEdit::SetCharCase)
          .Default(ecNormal)
          .Prop("HideSelection", &TTeCustomEdit::GetHideSelection, &TTeCustomEdit::SetHideSelection)
          .Default(true)
          .Prop("MaxLength", &TTeCustomEdit::GetMaxLength, &TTeCustomEdit::SetMaxLength)
          .Default(0)
          .Prop("ReadOnly", &TTeCustomEdit::GetReadOnly, &TTeCustomEdit::SetReadOnly)
          .Default(false)
          .Prop("PasswordKind", &TTeCustomEdit::GetPasswordKind, &TTeCustomEdit::SetPasswordKind)
          .Default(pkNone)
          .Prop("PasswordWideChar", &TTeCustomEdit::GetPasswordWideChar, &TTeCustomEdit::SetPasswordWideChar)
          .Default(char16_t(0))
          .Prop("TextAlignment", &TTeCustomEdit::GetTextAlignment, &TTeCustomEdit::SetTextAlignment)
          .Default(taLeftJustify)
          .Object("ContextMenuOptions", &TTeCustomEdit::GetContextMenuOptions,
                  &TTeCustomEdit::SetContextMenuOptions)
          .Prop("Cursor", &TControl::GetCursor, &TTeCustomEdit::SetCursor)
          .Default(crIBeam)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true)
          .Event("OnChange", &TTeCustomEdit::OnChange);
  return info;
}

TTeCustomEdit::TTeCustomEdit(TComponent* AOwner)
    : TTeCustomControl(AOwner),
      undoStack_(std::make_unique<TEditActionStack>(this)),
      contextMenuOptions_(std::make_unique<TTePopupMenuOptions>()),
      widths_(std::make_unique<TWidths>()) {
  SetCursor(crIBeam);
  SetPerformance(kspDoubleBuffer);
  SetBevelKind(kbkSingle);
  SetBevelWidth(1);
  SetBorderWidth(3);
  SetTabStop(true);
  SetColor(clWindow);
  PaintFont()->Assign(GetFont());
  // Sets the default 121 x 21 size before AutoSize is turned on, so CanAutoSize can then correct
  // the height.
  SetBounds(Left(), Top(), 121, 21);
  SetAutoSize(true);
}

TTeCustomEdit::~TTeCustomEdit() = default;

void TTeCustomEdit::SetCursor(TCursor Value) { TControl::SetCursor(Value == crDefault ? crIBeam : Value); }

// Re-sets the current text so it is recased; SetWideText also clears the undo history.
void TTeCustomEdit::SetCharCase(TEditCharCase Value) {
  if (charCase_ == Value) return;
  charCase_ = Value;
  if (!text_.empty()) SetWideText(text_);
}

void TTeCustomEdit::SetHideSelection(bool Value) {
  if (hideSelection_ == Value) return;
  hideSelection_ = Value;
  Invalidate();
}

void TTeCustomEdit::SetPasswordKind(TPasswordKind Value) {
  if (passwordKind_ == Value) return;
  passwordKind_ = Value;
  Invalidate();
}

void TTeCustomEdit::SetPasswordWideChar(char16_t Value) {
  if (passwordWideChar_ == Value) return;
  // A nonzero symbol switches the kind to pkChar; setting 0 leaves the kind as it was.
  if (Value != 0) passwordKind_ = pkChar;
  passwordWideChar_ = Value;
  Invalidate();
  // Character widths change with the mask, so the caret is scrolled and placed again.
  MoveCaret(caret_);
}

void TTeCustomEdit::SetTextAlignment(TAlignment Value) {
  if (textAlignment_ == Value) return;
  textAlignment_ = Value;
  Invalidate();
}

void TTeCustomEdit::Loaded() {
  TTeCustomControl::Loaded();
  AdjustSize();
}

void TTeCustomEdit::BorderChanged() {
  TTeCustomControl::BorderChanged();
  AdjustSize();
}

bool TTeCustomEdit::CanAutoSize(int32_t& NewWidth, int32_t& NewHeight) {
  (void)NewWidth;
  TRect r;
  GetTextRect(r);
  // The text rect's top inset is used at the bottom too. Example: top 4 and a line height of 13
  // give 2 * 4 + 13 = 21. The width is left as it is.
  NewHeight = 2 * r.Top + PqHeight();
  return true;
}

// ============================================================================ positions and measuring

TCanvas* TTeCustomEdit::MeasureCanvas() {
  // The bitmap is made on first use; the paint font is assigned on every call so that each measure
  // follows the current PaintFont.
  if (!measure_) measure_ = std::make_unique<TBitmap>();
  TCanvas* canvas = measure_->GetCanvas();
  AssignFont(canvas->GetFont(), PaintFont());
  return canvas;
}

int32_t TTeCustomEdit::PqHeight() {
  // Asked at every caret move and paint: the measure is kept while the font stays.
  TWidths& f = *widths_;
  const LOGFONT& font = PaintFont()->LogFont();
  // The LOGFONT is compared byte for byte, so any change of face, size or style measures the
  // height again.
  if (f.PqValid && std::memcmp(&f.PqFont, &font, sizeof font) == 0) return f.PqHeight;
  TRect pq{0, 0, 0, 0};
  DrawWideText(MeasureCanvas(), u"Pq", pq, DT_CALCRECT);
  f.PqValid = true;
  f.PqFont = font;
  f.PqHeight = pq.Bottom;
  return pq.Bottom;
}

int32_t TTeCustomEdit::Clamp(int32_t Pos) const { return std::clamp<int32_t>(Pos, 0, int32_t(text_.size())); }

void TTeCustomEdit::ClampState() {
  auto length = int32_t(text_.size());
  caret_ = Clamp(caret_);
  selEdge_ = Clamp(selEdge_);
  // Keeps the far end inside the text. Example: text cut to 3, selEdge_ 2, selDelta_ 5: Clamp(7)
  // is 3, so selDelta_ becomes 1.
  selDelta_ = Clamp(selEdge_ + selDelta_) - selEdge_;
  // firstVisible_ is 1-based and stays at least 1 even for empty text.
  firstVisible_ = std::clamp<int32_t>(firstVisible_, 1, std::max<int32_t>(1, length));
}

void TTeCustomEdit::GetTextRect(TRect& R) {
  GetContentRect(R);
  R.Bottom = R.Top + PqHeight();
}

// pkNone gives 10, pkChar measures the mask symbol and the drawn kinds measure "W".
int32_t TTeCustomEdit::GetPasswordCharWidth() {
  TCanvas* canvas = MeasureCanvas();
  int32_t w = 10;
  if (passwordKind_ == pkChar)
    w = GetWideTextWidth(canvas, WideString(1, passwordWideChar_), DT_NOPREFIX);
  else if (passwordKind_ != pkNone)
    w = GetWideTextWidth(canvas, u"W", DT_NOPREFIX);
  // A zero width becomes 1, so the divisions in XToCharPos never divide by zero.
  return w == 0 ? 1 : w;
}

int32_t TTeCustomEdit::CharWidth(char16_t C) {
  TWidths& f = *widths_;
  const LOGFONT& font = PaintFont()->LogFont();
  if (std::memcmp(&f.CharFont, &font, sizeof font) != 0) {
    f.Chars.clear();
    f.CharFont = font;
  }
  // try_emplace finds or adds the entry in one lookup; only a new entry is measured.
  auto [it, added] = f.Chars.try_emplace(C, 0);
  // DT_NOPREFIX keeps '&' from being taken as an accelerator prefix.
  if (added) it->second = GetWideTextWidth(MeasureCanvas(), WideString(1, C), DT_NOPREFIX);
  return it->second;
}

int32_t TTeCustomEdit::RangeWidth(int32_t First, int32_t Last) {
  // First and Last are 1-based and inclusive; they are clipped to the text, and an empty range is
  // 0 wide.
  First = std::max<int32_t>(First, 1);
  Last = std::min<int32_t>(Last, int32_t(text_.size()));
  if (First > Last) return 0;
  // A masked text is a run of equal marks: count times mark width, capped at INT32_MAX instead of
  // overflowing.
  if (PasswordShown())
    return int32_t(std::min<int64_t>(int64_t(Last - First + 1) * GetPasswordCharWidth(), INT32_MAX));
  // A key asks for the same range several times (scrolling, the caret, the selection's edges):
  // the last answer is kept while text and font stay.
  TWidths& f = *widths_;
  const LOGFONT& font = PaintFont()->LogFont();
  if (f.RangeValid && f.RangeVersion == EditTextVersion() && f.RangeFirst == First && f.RangeLast == Last &&
      std::memcmp(&f.RangeFont, &font, sizeof font) == 0)
    return f.RangeWidth;
  const int32_t w = GetWideTextWidth(MeasureCanvas(), text_.substr(size_t(First - 1), size_t(Last - First + 1)),
                                     DT_NOPREFIX);
  f.RangeValid = true;
  f.RangeVersion = EditTextVersion();
  f.RangeFirst = First;
  f.RangeLast = Last;
  f.RangeFont = font;
  f.RangeWidth = w;
  return w;
}

int32_t TTeCustomEdit::FullWidth() {
  TWidths& f = *widths_;
  const LOGFONT& font = PaintFont()->LogFont();
  // The password kind and symbol are in the key because RangeWidth gives mask widths while a
  // password is shown.
  if (!f.Valid || f.Version != EditTextVersion() || f.Kind != passwordKind_ ||
      f.Symbol != passwordWideChar_ || std::memcmp(&f.Font, &font, sizeof font) != 0) {
    f.Width = RangeWidth(1, int32_t(text_.size()));
    f.Version = EditTextVersion();
    f.Font = font;
    f.Kind = passwordKind_;
    f.Symbol = passwordWideChar_;
    f.Valid = true;
  }
  return f.Width;
}

// What right and centred alignment add while the whole text is narrower than the band; left
// alignment never needs the whole text measured.
int32_t TTeCustomEdit::AlignOffset() {
  if (textAlignment_ == taLeftJustify) return 0;
  TRect r;
  GetTextRect(r);
  int32_t w = r.Width(), full = FullWidth();
  if (full >= w) return 0;
  // Example: a band 100 wide and a text 60 wide give 40 for right alignment and 20 for centred.
  return textAlignment_ == taRightJustify ? w - full : (w - full) / 2;
}

// Gives the x of the caret gap before 0-based Pos: the text rect's left plus the widths of the
// characters from the first visible one up to Pos.
int32_t TTeCustomEdit::CharPosToX(int32_t Pos) {
  TRect r;
  GetTextRect(r);
  int64_t x = r.Left;
  // Example: firstVisible_ 3 and Pos 5 add the widths of 1-based characters 3..5, which are the
  // three characters between the scroll start and the caret.
  if (Pos > 0) {
    int32_t e = std::min<int32_t>(Pos, int32_t(text_.size()));
    if (PasswordShown())
      x += int64_t(e - firstVisible_ + 1) * GetPasswordCharWidth();
    else
      x += RangeWidth(firstVisible_, e);
  }
  x += AlignOffset();
  // Clamped to half the int32 range, so that callers can add or subtract offsets without overflow.
  return int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
}

// Turns a client x into the nearest 0-based caret gap, counting from the first visible character.
int32_t TTeCustomEdit::XToCharPos(int32_t X) {
  int32_t p = firstVisible_ - 1;
  // firstVisible_ is at least 1, so empty text gives 0.
  if (text_.empty()) return p;
  auto length = int32_t(text_.size());
  TRect r;
  GetTextRect(r);
  int64_t x = int64_t(X) - AlignOffset();
  if (PasswordShown()) {
    // The step is truncated toward zero and the result clamped to 0..length.
    int64_t step = (x - r.Left) / GetPasswordCharWidth();
    return int32_t(std::clamp<int64_t>(p + step, 0, length));
  }
  // Midpoints of the characters, each measured alone.
  long double m = r.Left + CharWidth(text_[size_t(p)]) / 2.0L;
  // Example, left 0 and widths 10 and 20: m starts at 5; x = 12 > 5 moves m to 5 + 5 + 10 = 20 and
  // p on by one; 12 <= 20 stops there, between the two characters. The walk also stops at the
  // text's end or once m passes the band's right edge.
  while (x > m && p + 1 <= length && m < r.Right) {
    m += CharWidth(text_[size_t(p)]) / 2.0L;
    if (p + 1 < length) m += CharWidth(text_[size_t(p + 1)]) / 2.0L;
    ++p;
  }
  return p;
}

void TTeCustomEdit::ScrollToCaret() {
  TRect r;
  GetTextRect(r);
  int32_t w = r.Width();
  auto length = int32_t(text_.size());
  if (firstVisible_ <= caret_) {
    // The first visible character is the first F from the current one on for which F..caret
    // fits, or the last character.  Widths only shrink as F grows, so a guess from the widths
    // of single characters, walked back from the caret, is checked and else searched for.
    auto fits = [&](int32_t f) { return f >= length || RangeWidth(f, caret_) <= w; };
    int32_t from = firstVisible_;
    if (!fits(from)) {
      int64_t sum = 0;
      // guess starts at caret_ + 1, an empty range, and moves back over one character at a time
      // while the summed single widths still fit within w, but never before from.
      int32_t guess = caret_ + 1;
      if (!PasswordShown())
        while (guess - 1 > from) {
          sum += CharWidth(text_[size_t(guess - 2)]);
          if (sum > w) break;
          --guess;
        }
      guess = std::min(guess, length);
      // Whole-range widths can differ from summed single widths, so the guess is kept only if it
      // fits and the character before it would not. Otherwise the smallest fitting F is searched
      // for, and a shown password always takes the search.
      if (PasswordShown() || !fits(guess) || (guess > from && fits(guess - 1))) {
        int32_t lo = from, hi = length;  // fits(hi) always
        while (lo < hi) {
          int32_t mid = lo + (hi - lo) / 2;
          if (fits(mid))
            hi = mid;
          else
            lo = mid + 1;
        }
        guess = lo;
      }
      firstVisible_ = guess;
    }
  } else {
    // The caret lies left of the view: scrolling to caret_ (1-based) keeps the character before
    // the caret visible. Example: caret_ 4 with firstVisible_ 6 gives 4, showing 0-based character
    // 3.
    firstVisible_ = std::max<int32_t>(caret_, 1);
  }
  Invalidate();
}

void TTeCustomEdit::SetCaretPlace() {
  if (!HasFocus() || !HandleAllocated()) return;
  TRect r;
  GetTextRect(r);
  const int32_t x = CharPosToX(caret_);
  // Placing the caret where it stands would only draw it out and in again.
  POINT now{};
  if (::GetCaretPos(&now) && now.X == x && now.Y == r.Top) return;
  SetCaretPos(x, r.Top);
}

// With no selection the edge follows the caret, so a later SetSelLength or ExtendSelection counts
// from the new position.
void TTeCustomEdit::MoveCaret(int32_t Pos) {
  caret_ = Clamp(Pos);
  ScrollToCaret();
  if (GetSelLength() == 0) selEdge_ = caret_;
  SetCaretPlace();
}

// Skips spaces before Pos, then the word, and stops at the word's start. Example, "ab cd": Pos 5
// gives 3, and Pos 3 gives 0.
int32_t TTeCustomEdit::PrevWordPos(int32_t Pos) const {
  int32_t p = Clamp(Pos);
  bool seenWord = false;
  while (p > 0) {
    bool space = text_[size_t(p - 1)] == u' ';
    if (space && seenWord) break;
    if (!space) seenWord = true;
    --p;
  }
  return p;
}

// Moves past the current word and the spaces after it to the next word's start, or to the end of
// the text. Example, "ab cd": 0 gives 3, and 3 gives 5.
int32_t TTeCustomEdit::NextWordPos(int32_t Pos) const {
  int32_t p = Clamp(Pos);
  auto length = int32_t(text_.size());
  bool inSpace = false, seenWord = false;
  // Only characters before the last one are examined; the step after the loop moves over the last
  // one unless the loop ended in spaces.
  while (p + 2 <= length) {
    bool space = text_[size_t(p)] == u' ';
    if (!space && inSpace && seenWord) break;
    if (space) {
      inSpace = true;
    } else {
      seenWord = true;
      inSpace = false;
    }
    ++p;
  }
  if (!inSpace) ++p;
  return Clamp(p);
}

// ============================================================================ selection

int32_t TTeCustomEdit::GetSelStart() const {
  // The selection runs from selEdge_ over selDelta_ characters in either direction; with no
  // selection the start is the caret.
  if (selDelta_ > 0) return selEdge_;
  if (selDelta_ < 0) return selEdge_ + selDelta_;
  return caret_;
}

// The length is clipped to the text's end, so a stale length cannot read past it.
WideString TTeCustomEdit::GetSelText() const {
  int32_t start = GetSelStart();
  return text_.substr(size_t(start),
                      size_t(std::min<int32_t>(GetSelLength(), int32_t(text_.size()) - start)));
}

// Len counts from selEdge_ and is clamped to the text. Example: selEdge_ 2, Len 10, a text of 5
// give a delta of 3.
void TTeCustomEdit::SetSelLength(int32_t Len) {
  int32_t delta =
      Clamp(int32_t(std::clamp<int64_t>(int64_t(selEdge_) + Len, INT32_MIN, INT32_MAX))) - selEdge_;
  // An empty selection sits at the caret, so that a later length counts from there.
  if (delta == 0) selEdge_ = caret_;
  if (delta == selDelta_) return;
  selDelta_ = delta;
  Invalidate();
}

void TTeCustomEdit::SetSelStart(int32_t Pos) {
  int32_t p = Clamp(Pos);
  // Setting the current edge again does nothing, not even moving the caret.
  if (p == selEdge_) return;
  SetSelLength(0);
  selEdge_ = p;
  MoveCaret(p);
  Invalidate();
}

// Ends with selEdge_ 0 and a delta equal to the text's length.
void TTeCustomEdit::SelectAll() {
  MoveCaret(int32_t(text_.size()));
  SetSelStart(0);
  SetSelLength(int32_t(text_.size()));
  Invalidate();
}

// Selects from the start of the word at the caret through the spaces after it. Example, "ab cd"
// with caret 1: 0..3, "ab ", with the caret at 3.
void TTeCustomEdit::SelectWord() {
  SetSelStart(PrevWordPos(caret_));
  SetSelLength(NextWordPos(GetSelStart()) - GetSelStart());
  MoveCaret(GetSelStart() + GetSelLength());
}

void TTeCustomEdit::ExtendSelection(int32_t Old) {
  // The far end stays: the anchor is the selection's end the caret was not at (selecting a
  // word or undoing leaves the caret at the far end from SelEdge).
  int32_t anchor = Old;
  if (selDelta_ != 0) {
    int32_t a = selEdge_, b = selEdge_ + selDelta_;
    // Example: selection 2..6 (edge 2, delta 4) with Old 6; Shift+Right moves the caret to 7, the
    // anchor is 2, so the edge becomes 7 and the delta -5, giving 2..7.
    anchor = Old == a ? b : Old == b ? a : b;
  }
  selEdge_ = caret_;
  selDelta_ = anchor - caret_;
}

// ============================================================================ editing

bool TTeCustomEdit::CanSetText(const WideString&) { return true; }

// Text set from outside starts a new history: earlier records would point into a different text.
void TTeCustomEdit::SetWideText(const WideString& Value) {
  undoStack_->Clear();
  ApplyText(Value);
}

// CanSetText is a hook here that accepts every text.
void TTeCustomEdit::ApplyText(WideString Value) {
  if (!CanSetText(Value)) return;
  // Value is the edit's own copy: the new text moves in and the old one out, uncopied.
  WideString old =
      Value.empty() || charCase_ == ecNormal ? std::move(Value) : TeCased(Value, charCase_ == ecUpperCase);
  text_.swap(old);
  // Bumped before any measuring so kept whole-text and range widths are not reused for the new
  // text.
  ++EditTextVersion();
  ClampState();
  Invalidate();
  // Sizes first: comparing wide strings otherwise walks the common length.
  if (text_.size() != old.size() || text_ != old) Change();
}

// The caret is placed again only when the edit is enabled and has a window, since placing needs
// the handle.
void TTeCustomEdit::Change() {
  Changed();
  if (GetEnabled() && HandleAllocated()) MoveCaret(caret_);
  OnChange(this);
}

// Replaces the selection (or inserts at the caret) with S, records the undo steps, and leaves the
// caret after S.
void TTeCustomEdit::InsertText(const WideString& S) {
  if (readOnly_) return;
  int32_t start = GetSelStart(), len = std::min<int32_t>(GetSelLength(), int32_t(text_.size()) - start);
  int64_t newLength = int64_t(text_.size()) - len + int64_t(S.size());
  // The limit is checked on the result. Example: maxLength_ 5, text 4, selection 1, S 3 give 4 - 1
  // + 3 = 6, so the selection collapses and nothing is inserted.
  if (maxLength_ > 0 && newLength > maxLength_) {
    SetSelLength(0);
    return;
  }
  WideString t;
  t.reserve(size_t(newLength));
  // The new text is built once into reserved space: prefix, S, then the rest after the replaced
  // part.
  t.append(text_, 0, size_t(start)).append(S).append(text_, size_t(start + len), WideString::npos);
  // Asked before recording: a refused text must leave no record to undo.
  if (!CanSetText(t)) return;
  undoStack_->RecordDeletion(start + 1, text_.substr(size_t(start), size_t(len)));
  // Records are 1-based; a nonempty replaced part chains the insertion to the deletion so one undo
  // restores both.
  undoStack_->RecordInsertion(start + 1, int32_t(S.size()), len != 0);
  ApplyText(std::move(t));
  MoveCaret(start + int32_t(S.size()));
  SetSelLength(0);
}

void TTeCustomEdit::TypeChar(char16_t Ch) {
  if (!readOnly_) InsertText(WideString(1, Ch));
}

void TTeCustomEdit::ClearSelection() {
  if (readOnly_) return;
  int32_t start = GetSelStart();
  WideString selected = GetSelText();
  WideString t = text_;
  t.erase(size_t(start), selected.size());
  if (!CanSetText(t)) return;
  undoStack_->RecordDeletion(start + 1, selected);
  ApplyText(std::move(t));
  MoveCaret(start);
  SetSelLength(0);
}

// Pos0 is 0-based. Used by Undo, so nothing is recorded and ReadOnly is not checked.
void TTeCustomEdit::InsertTextAt(int32_t Pos0, const WideString& S, bool Select) {
  int32_t at = Clamp(Pos0);
  WideString piece = S;
  // A limit lowered below the text's length cuts everything.
  if (maxLength_ > 0)
    piece.resize(
        size_t(std::clamp<int64_t>(int64_t(maxLength_) - int64_t(text_.size()), 0, int64_t(S.size()))));
  WideString t = text_;
  t.insert(size_t(at), piece);
  ApplyText(std::move(t));
  // With Select the inserted piece becomes the selection and the caret goes to its end.
  if (Select) {
    SetSelStart(at);
    SetSelLength(int32_t(piece.size()));
    MoveCaret(GetSelStart() + GetSelLength());
  }
}

// Pos1 is 1-based, matching the insertion records; Count is clamped to what remains from the
// position.
void TTeCustomEdit::DeleteTextAt(int32_t Pos1, int32_t Count, bool Select) {
  int32_t at = Clamp(Pos1 - 1);
  int32_t n = std::clamp<int32_t>(Count, 0, int32_t(text_.size()) - at);
  WideString t = text_;
  t.erase(size_t(at), size_t(n));
  ApplyText(std::move(t));
  if (Select) {
    SetSelLength(0);
    SetSelStart(at);
  }
}

bool TTeCustomEdit::Undo() {
  // A read-only edit keeps its text: undoing would change it as typing would.
  if (readOnly_) return false;
  return undoStack_->Undo();
}

// ============================================================================ clipboard

void TTeCustomEdit::CopyToClipboard() {
  // Nothing is copied while a password is shown or when the selection is empty.
  if (PasswordShown() || GetSelLength() == 0) return;
  Clipboard()->SetAsWideText(GetSelText());
}

void TTeCustomEdit::PasteFromClipboard() {
  if (readOnly_) return;
  TClipboard* clipboard = Clipboard();
  // Unicode text is preferred; otherwise the single-byte text is converted with AnsiNameToWide.
  WideString text = clipboard->HasFormat(CF_UNICODETEXT) ? clipboard->GetAsWideText()
                                                         : AnsiNameToWide(clipboard->GetAsText());
  InsertText(text);
}

void TTeCustomEdit::CutToClipboard() {
  // Copying happens only with no password kind, but the selection is cleared in every case.
  if (passwordKind_ == pkNone) CopyToClipboard();
  ClearSelection();
}

// ============================================================================ keyboard and mouse

void TTeCustomEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TTeCustomControl::KeyDown(Key, Shift);
  // ctrl and shift mean exactly that one modifier; the arrow keys instead test Contains, so
  // Ctrl+Shift+Left still moves by word and extends.
  bool ctrl = Shift == TShiftState{ssCtrl}, shift = Shift == TShiftState{ssShift};
  int32_t old = caret_;
  bool moving = false;
  switch (Key) {
    case VK_BACK:
    case VK_DELETE: {
      if (readOnly_) break;
      if (GetSelLength() > 0) {
        // Shift with either key cuts the selection instead of only deleting it.
        if (shift)
          CutToClipboard();
        else
          ClearSelection();
        break;
      }
      // The character before (Backspace) or after (Delete) the caret, 0-based.
      int32_t at = Key == VK_BACK ? TePrevChar(text_, caret_) : caret_;
      if (at < 0 || at >= int32_t(text_.size())) break;
      const size_t count = size_t(TeNextChar(text_, at) - at);
      WideString t = text_;
      t.erase(size_t(at), count);
      if (!CanSetText(t)) break;
      undoStack_->RecordDeletion(at + 1, text_.substr(size_t(at), count));
      // Backspace moves the caret to the removed character's start before the text changes, so
      // ClampState and Change work from there; Delete leaves the caret where it is.
      if (Key == VK_BACK) MoveCaret(at);
      ApplyText(std::move(t));
      break;
    }
    case VK_END:
      MoveCaret(int32_t(text_.size()));
      moving = true;
      break;
    case VK_HOME:
      MoveCaret(0);
      moving = true;
      break;
    case VK_LEFT:
      MoveCaret(Shift.Contains(ssCtrl) ? PrevWordPos(caret_) : TePrevChar(text_, caret_));
      moving = true;
      break;
    case VK_RIGHT:
      MoveCaret(Shift.Contains(ssCtrl) ? NextWordPos(caret_) : TeNextChar(text_, caret_));
      moving = true;
      break;
    case VK_INSERT:
      if (ctrl)
        CopyToClipboard();
      else if (shift)
        PasteFromClipboard();
      break;
    case 'C':
      if (ctrl) CopyToClipboard();
      break;
    case 'V':
      if (ctrl) PasteFromClipboard();
      break;
    case 'X':
      if (ctrl) CutToClipboard();
      break;
    case 'Z':
      if (ctrl) Undo();
      break;
    default:
      break;
  }
  // A moving key extends the selection from the old caret with Shift; without Shift it collapses
  // the selection.
  if (moving) {
    if (Shift.Contains(ssShift))
      ExtendSelection(old);
    else
      selDelta_ = 0;
    Invalidate();
  }
  // Every key ends by scrolling to the caret and placing it again.
  MoveCaret(caret_);
}

// typedChar_ holds the full UTF-16 unit of the message for KeyPress; the outer value is restored
// even when the handler throws, so nested presses keep their own.
bool TTeCustomEdit::DoKeyPress(TMessage& Message) {
  char16_t outer = typedChar_;
  typedChar_ = char16_t(Message.WParam);
  bool swallowed;
  try {
    swallowed = TTeCustomControl::DoKeyPress(Message);
  } catch (...) {
    typedChar_ = outer;
    throw;
  }
  typedChar_ = outer;
  return swallowed;
}

void TTeCustomEdit::KeyPress(char& Key) {
  TTeCustomControl::KeyPress(Key);
  // Control characters are left to KeyDown; a read-only edit ignores typing.
  if (uint8_t(Key) < 32 || readOnly_) return;
  char16_t c = AnsiCharToWide(Key);
  // The framework's key press carries the escape byte for a character the single-byte page
  // cannot hold (and for each half of a UTF-16 pair); the character typed is kept.
  if (Key == kNameEscape && typedChar_ != 0) c = typedChar_;
  TypeChar(c);
}

void TTeCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) mouseSelecting_ = true;
  // Focus comes first: FocusEnter may select all, and the click then places the caret and
  // collapses that selection.
  if (CanFocus()) SetFocus();
  if (Button == mbLeft) {
    MoveCaret(XToCharPos(X));
    SetSelLength(0);
  }
}

void TTeCustomEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseMove(Shift, X, Y);
  if (!mouseSelecting_) return;
  int32_t old = caret_;
  TRect r;
  GetTextRect(r);
  int32_t p = XToCharPos(X);
  // Dragging past the right edge asks for one character more, so the view keeps scrolling;
  // MoveCaret clamps it to the text.
  MoveCaret(X > r.Right ? p + 1 : p);
  ExtendSelection(old);
  Invalidate();
}

// Ends the drag that MouseDown started for the left button.
void TTeCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
  mouseSelecting_ = false;
}

// ============================================================================ messages

void TTeCustomEdit::ShowEditCaret() {
  if (HandleAllocated()) ShowCaret(Handle());
}

void TTeCustomEdit::HideEditCaret() {
  if (HandleAllocated()) HideCaret(Handle());
}

void TTeCustomEdit::CreateEditCaret() {
  if (!HandleAllocated()) return;
  // Width 0 asks the system for its default caret width; the height is that of one line.
  CreateCaret(Handle(), nullptr, 0, PqHeight());
  caretMade_ = true;
  MoveCaret(caret_);
  ShowEditCaret();
}

void TTeCustomEdit::FocusEnter() {
  TTeCustomControl::FocusEnter();
  CreateEditCaret();
  MoveCaret(0);
  if (autoSelect_) SelectAll();
}

void TTeCustomEdit::FocusExit() {
  TTeCustomControl::FocusExit();
  // caretMade_ makes sure only a caret this edit created is destroyed.
  if (caretMade_) DestroyCaret();
  caretMade_ = false;
  Invalidate();
}

void TTeCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TTeCustomControl::Dispatch(Message);
      // The base result is replaced so that the dialog leaves arrow keys and characters to the
      // edit.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_CUT:
      CutToClipboard();
      return;
    case WM_COPY:
      CopyToClipboard();
      return;
    case WM_PASTE:
      PasteFromClipboard();
      return;
    case WM_UNDO:
      // Reports whether Undo ran: false when read-only or when nothing is recorded.
      Message.Result = Undo();
      return;
    case WM_LBUTTONDBLCLK:
      TTeCustomControl::Dispatch(Message);
      // Ends the drag that the first click of the double click started before selecting the word.
      mouseSelecting_ = false;
      SelectWord();
      return;
    case CM_FONTCHANGED:
      TTeCustomControl::Dispatch(Message);
      // All measuring uses PaintFont, so it has to follow the control's font before the size is
      // adjusted.
      PaintFont()->Assign(GetFont());
      AdjustSize();
      // The caret is the focused window's: an unfocused edit has none to remake.
      if (HasFocus()) CreateEditCaret();
      return;
    case CM_TEXTCHANGED:
      TTeCustomControl::Dispatch(Message);
      undoStack_->Clear();
      // Escaped characters are the characters they stand for.
      text_ = AnsiNameToWide(TWinControl::GetText());
      ++EditTextVersion();
      ClampState();
      SetSelLength(0);
      Invalidate();
      return;
    case WM_CONTEXTMENU:
      ContextMenuMessage(Message);
      return;
    case WM_IME_STARTCOMPOSITION:
      TTeCustomControl::Dispatch(Message);
      StartComposition();
      return;
    case WM_IME_COMPOSITION:
      // TakeComposition decides whether the composition is handled here; otherwise the base
      // handles it.
      if (!TakeComposition(Message)) TTeCustomControl::Dispatch(Message);
      return;
    case CM_ENABLEDCHANGED:
      TTeCustomControl::Dispatch(Message);
      // The window's enabled state follows the property except at design time.
      if (HandleAllocated() && !ComponentState().Contains(csDesigning)) EnableWindow(Handle(), GetEnabled());
      Invalidate();
      return;
    default:
      TTeCustomControl::Dispatch(Message);
  }
}
