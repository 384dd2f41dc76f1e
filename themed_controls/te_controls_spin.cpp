// The spin button: up and down arrows, a slider band between them and an associate whose text
// follows the position.
//
// Sections: arrow bitmaps / creation and properties / arrows, keys and the slider / associate.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/runtime/Resources.h"
#include "themed_controls/te_controls.h"

// Builds a spin control from two child speed buttons stacked vertically, with an optional slider
// band between them that is dragged to change Position. Position always stays within Min..Max, and
// OnChanging may veto each change. When an associate control is set, the spin button snaps beside
// it, writes Position into the associate's text, and a 400 ms timer polls that text to read typed
// numbers back. The syncing_ and reading_ flags stop these two directions from feeding each other.
// Button layout is skipped while loading, and Loaded redoes it.
PL_ENUM_NAMES(TTeSpinAlign, "saLeft", "saRight")

// ============================================================================ arrow bitmaps

namespace {

// The arrows are 7 x 4, black on the magenta key; the bottom row is key, which is the corner
// the glyph painter takes its key colour from.
constexpr int32_t kArrowWidth = 7, kArrowHeight = 4;

std::vector<uint8_t> ArrowDib(bool Up) {
  // Rows y = 0..2 are inked and row 3 stays key: the up arrow's row 0 covers x = 3 only and its
  // row 2 covers x = 1..5.
  return MakeDib24(kArrowWidth, kArrowHeight, [Up](int32_t x, int32_t y) {
    // Row 0 of the up arrow is its point; the down arrow is the up arrow upside down.
    const int32_t row = Up ? y : 2 - y;
    const bool ink = y < 3 && x >= 3 - row && x <= 3 + row;
    return ink ? uint32_t(0) : uint32_t(0xFF00FF);
  });
}

struct TArrowResource {
  // Bytes must be declared before Registration: members initialise in declaration order, and the
  // registration stores Bytes' data pointer.
  std::vector<uint8_t> Bytes;
  TResourceRegistration Registration;
  TArrowResource(const char* Name, bool Up)
      : Bytes(ArrowDib(Up)), Registration(RT_BITMAP, Name, Bytes.data(), Bytes.size()) {}
};
// The two default arrow bitmaps are registered under names during static initialisation, which
// SetUpGlyph and SetDownGlyph load.
const TArrowResource kSpinUp{"TE_SPIN_UP", true};
const TArrowResource kSpinDown{"TE_SPIN_DOWN", false};

// The associate's text as a number; Fallback when it is none.
int32_t AssociateNumber(TWinControl* Associate, int32_t Fallback) {
  int32_t v;
  // Text that is not a whole number yields Fallback.
  return TryStrToInt(Associate->GetText(), v) ? v : Fallback;
}

}  // namespace

// ============================================================================ creation and properties

const TClassInfo& TTeCustomSpinButton::ClassInfo() {
  using C = TTeCustomSpinButton;
  // Built once on first call; it registers every streamed property with the default that is left
  // unwritten.
  static const TClassInfo info = TClassInfo::Of<C, TTeCustomControl>("TTeCustomSpinButton")
                                     .Object("Associate", &C::GetAssociate, &C::SetAssociate)
                                     .Prop("Min", &C::GetMin, &C::SetMin)
                                     .Default(0)
                                     .Prop("Max", &C::GetMax, &C::SetMax)
                                     .Default(100)
                                     .Prop("Position", &C::GetPosition, &C::SetPosition)
                                     .Default(0)
                                     .Prop("Increment", &C::GetIncrement, &C::SetIncrement)
                                     .Default(1)
                                     .Prop("SpinAlign", &C::GetSpinAlign, &C::SetSpinAlign)
                                     .Default(saRight)
                                     .Prop("EnabledSlider", &C::GetEnabledSlider, &C::SetEnabledSlider)
                                     .Default(true)
                                     .Object("UpGlyph", &C::GetUpGlyph, &C::SetUpGlyph)
                                     .Object("DownGlyph", &C::GetDownGlyph, &C::SetDownGlyph)
                                     .Prop("UpNumGlyphs", &C::GetUpNumGlyphs, &C::SetUpNumGlyphs)
                                     .Default(1)
                                     .Prop("DownNumGlyphs", &C::GetDownNumGlyphs, &C::SetDownNumGlyphs)
                                     .Default(1)
                                     .Event("OnUpClick", &C::OnUpClick)
                                     .Event("OnDownClick", &C::OnDownClick)
                                     .Event("OnChanging", &C::OnChanging);
  return info;
}

TTeCustomSpinButton::TTeCustomSpinButton(TComponent* AOwner) : TTeCustomControl(AOwner) {
  // The buttons must exist before AlignButtons, which returns early when either is null.
  MakeButtons();
  timer_ = new TTimer(this);
  timer_->SetEnabled(false);
  timer_->SetInterval(400);
  // The timer polls the associate's text; it stays disabled until an associate is set or loading
  // ends.
  timer_->SetOnTimer(TNotifyEvent(this, &TTeCustomSpinButton::ReadAssociate));
  SetTabStop(false);
  SetTransparent(true);
  // Gives a new control a 15 x 21 default size.
  SetBounds(Left(), Top(), 15, 21);
  int32_t w = Width(), h = Height();
  AlignButtons(w, h);
}

void TTeCustomSpinButton::MakeButtons() {
  auto make = [this](const char* Caption) {
    TTeCustomSpeedButton* b = CreateButton();
    b->SetParent(this);
    b->SetFlat(true);
    b->SetShowCaption(false);
    // The captions stay hidden but let each button pick its spin part when painted with visual
    // styles.
    b->SetCaption(AnsiToWide(Caption));
    b->SetEnabled(true);
    // Holding an arrow repeats its click through the speed button's timer.
    b->SetAllowTimer(true);
    // Every press steps, however quickly it follows the last one.
    b->ControlStyle.Exclude(csDoubleClicks);
    b->OnClick = TNotifyEvent(this, &TTeCustomSpinButton::ArrowClick);
    b->OnMouseDown = TMouseEvent(this, &TTeCustomSpinButton::ArrowMouseDown);
    return b;
  };
  // Each pointer is nulled before its button is destroyed, so nothing reaches the old button
  // during teardown.
  delete std::exchange(upButton_, nullptr);
  delete std::exchange(downButton_, nullptr);
  upButton_ = make("up");
  downButton_ = make("down");
  focusedButton_ = upButton_;
  // A null glyph loads the built-in arrow bitmap.
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
  int32_t w = Width(), h = Height();
  AlignButtons(w, h);
}

TTeCustomSpinButton::~TTeCustomSpinButton() = default;

TTeCustomSpeedButton* TTeCustomSpinButton::CreateButton() { return new TTeCustomSpeedButton(this); }

void TTeCustomSpinButton::PaintContent() {
  if (ComponentState().Contains(csDesigning) && Parent())
    FillRectColor(Canvas(), {0, 0, PaintWidth(), PaintHeight()}, Parent()->GetColor());
}

void TTeCustomSpinButton::SetPosition(int32_t Value) {
  if (Value == position_) return;
  const int32_t old = position_;
  // The early return compares the unclamped value, so a value past the range still runs OnChanging
  // even when clamping gives the current position.
  position_ = std::clamp(Value, min_, max_);
  bool allow = true;
  OnChanging(this, allow);
  if (!allow)
    position_ = old;
  else if (!reading_)
    UpdateAssociate();
}

void TTeCustomSpinButton::SetMax(int32_t Value) {
  if (max_ == Value) return;
  // Min wins a conflict: with Min 10, SetMax(5) sets Max to 10, and Position is pulled into the
  // new range.
  max_ = std::max(Value, min_);
  position_ = std::min(position_, max_);
  UpdateAssociate();
}

void TTeCustomSpinButton::SetMin(int32_t Value) {
  if (min_ == Value) return;
  min_ = std::min(Value, max_);
  position_ = std::max(position_, min_);
  UpdateAssociate();
}

void TTeCustomSpinButton::SetSpinAlign(TTeSpinAlign Value) {
  spinAlign_ = Value;
  // Moves the control beside the associate on its new side.
  AttachToAssociate();
}

void TTeCustomSpinButton::SetEnabledSlider(bool Value) {
  enabledSlider_ = Value;
  int32_t w = Width(), h = Height();
  AlignButtons(w, h);
}

void TTeCustomSpinButton::SetUpGlyph(TBitmap* Value) {
  if (Value) return upButton_->SetGlyph(Value);
  // A null value restores the built-in arrow as a single cell, which is greyed when disabled.
  upButton_->GetGlyph()->LoadFromResourceName(nullptr, "TE_SPIN_UP");
  upButton_->SetNumGlyphs(1);
}

void TTeCustomSpinButton::SetDownGlyph(TBitmap* Value) {
  if (Value) return downButton_->SetGlyph(Value);
  downButton_->GetGlyph()->LoadFromResourceName(nullptr, "TE_SPIN_DOWN");
  downButton_->SetNumGlyphs(1);
}

void TTeCustomSpinButton::AlignButtons(int32_t& W, int32_t& H) {
  if (!upButton_ || !downButton_ || ComponentState().Contains(csLoading)) return;
  // With the slider, each button gives up one row to the band: a height of 21 gives buttons of 9
  // rows at top 0 and top 12, leaving rows 9 to 11, centred on row 10, for the slider. Without it,
  // buttons of 10 rows leave only row 10.
  const int32_t half = H / 2, b = enabledSlider_ ? half - 1 : half;
  upButton_->SetBounds(0, 0, W, b);
  downButton_->SetBounds(0, b + 1, W, b);
  downButton_->SetTop(Height() - b);
}

void TTeCustomSpinButton::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Child buttons are laid out before the inherited resize; WM_SIZE lays them out again once the
  // new size is in effect.
  AlignButtons(AWidth, AHeight);
  TTeCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TTeCustomSpinButton::Invalidate() {
  TTeCustomControl::Invalidate();
  // The child buttons repaint with the control, so a focus or state change shows on them.
  if (upButton_) upButton_->Invalidate();
  if (downButton_) downButton_->Invalidate();
}

void TTeCustomSpinButton::Loaded() {
  TTeCustomControl::Loaded();
  // Attaching and layout were deferred while loading, so they run here with the streamed values.
  AttachToAssociate();
  int32_t w = Width(), h = Height();
  AlignButtons(w, h);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  // Polling starts only once loading has finished and an associate was streamed in.
  if (associate_) timer_->SetEnabled(true);
  Invalidate();
}

void TTeCustomSpinButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Claims the arrow keys so they reach KeyDown instead of moving dialog focus.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_SIZE: {
      TTeCustomControl::Dispatch(Message);
      int32_t w = Width(), h = Height();
      AlignButtons(w, h);
      if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
      return;
    }
    default:
      TTeCustomControl::Dispatch(Message);
  }
}

// ============================================================================ arrows, keys and the slider

void TTeCustomSpinButton::ArrowClick(TObject* Sender) {
  if (Sender == upButton_) {
    // The sum is computed in 64 bits and clamped to int32 before SetPosition clamps it to
    // Min..Max: Position 98 and Increment 5 with Max 100 give 100. The click event fires even when
    // Position is vetoed or unchanged.
    SetPosition(int32_t(std::clamp<int64_t>(int64_t(position_) + increment_, INT32_MIN, INT32_MAX)));
    OnUpClick(this);
  } else if (Sender == downButton_) {
    SetPosition(int32_t(std::clamp<int64_t>(int64_t(position_) - increment_, INT32_MIN, INT32_MAX)));
    OnDownClick(this);
  }
}

void TTeCustomSpinButton::ArrowMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int32_t,
                                         int32_t) {
  if (Button != mbLeft) return;
  SetFocusedButton(static_cast<TTeCustomSpeedButton*>(Sender));
  // The associate takes the focus first when it can, so typing continues there; otherwise the spin
  // button takes it.
  if (associate_ && associate_->GetTabStop() && associate_->CanFocus() && !associate_->Focused())
    associate_->SetFocus();
  else if (GetTabStop() && CanFocus() && !Focused())
    SetFocus();
}

void TTeCustomSpinButton::SetFocusedButton(TTeCustomSpeedButton* Button) {
  // The focused arrow is tracked only while the control can take the focus itself.
  if (!GetTabStop() || !CanFocus() || Button == focusedButton_) return;
  focusedButton_ = Button;
  if (Focused()) Invalidate();
}

void TTeCustomSpinButton::KeyDown(WORD& Key, TShiftState Shift) {
  TTeCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    // Space clicks the arrow that was last focused, which is the up button after MakeButtons.
    focusedButton_->Click();
  } else if (Key == VK_UP || Key == VK_DOWN) {
    TTeCustomSpeedButton* b = Key == VK_UP ? upButton_ : downButton_;
    SetFocusedButton(b);
    b->Click();
  }
}

void TTeCustomSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !enabledSlider_) return;
  const int32_t mid = PaintHeight() / 2;
  // The grab band is three rows around the middle, the same gap that AlignButtons leaves between
  // the buttons.
  if (Y >= mid - 1 && Y <= mid + 1 && X >= 0 && X < PaintWidth()) {
    dragging_ = true;
    dragStart_ = {X, Y};
  }
}

void TTeCustomSpinButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseMove(Shift, X, Y);
  if (!enabledSlider_) return;
  if (dragging_) {
    // Measured from the drag's start each time: a steady drag speeds up.
    SetPosition(int32_t(std::clamp<int64_t>(int64_t(position_) + int64_t(increment_) * (dragStart_.Y - Y),
                                            INT32_MIN, INT32_MAX)));
    return;
  }
  const TPoint p{X, Y};
  const bool overButton = upButton_->GetBoundsRect().Contains(p) || downButton_->GetBoundsRect().Contains(p);
  // The vertical-resize cursor marks the slider band.
  SetCursor(overButton ? crDefault : crSizeNS);
}

void TTeCustomSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
  dragging_ = false;
}

void TTeCustomSpinButton::MouseLeave() {
  TTeCustomControl::MouseLeave();
  SetCursor(crDefault);
}

// ============================================================================ associate

void TTeCustomSpinButton::SetAssociate(TWinControl* Value) {
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = Value;
  // Clearing the associate stops the polling as well.
  if (!Value) {
    timer_->SetEnabled(false);
    return;
  }
  Value->FreeNotification(this);
  timer_->SetEnabled(true);
  // The associate holds the value: its number becomes Position rather than the other way round.
  ReadAssociate(nullptr);
  AttachToAssociate();
}

void TTeCustomSpinButton::AttachToAssociate() {
  if (!associate_) return;
  // The control is always made 15 wide and as tall as the associate, placed against its right edge
  // or 15 pixels to its left.
  const int32_t left =
      spinAlign_ == saRight ? associate_->Left() + associate_->Width() : associate_->Left() - 15;
  SetBounds(left, associate_->Top(), 15, associate_->Height());
}

void TTeCustomSpinButton::UpdateAssociate() {
  if (!associate_) return;
  // syncing_ makes ReadAssociate ignore the associate while its text is being written.
  syncing_ = true;
  try {
    // Text that already holds Position's number, such as "007" for 7, is left alone. Text that is
    // not a number yields 2147483647 and is rewritten unless Position equals that value.
    if (AssociateNumber(associate_, 2147483647) != position_) associate_->SetText(IntToStr(position_));
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}

void TTeCustomSpinButton::ReadAssociate(TObject*) {
  if (syncing_ || !associate_) return;
  // Text that is not a number leaves Position where it is.
  const int32_t v = AssociateNumber(associate_, position_);
  if (v == position_) return;
  // What the user typed stays as typed: only Position follows it.
  reading_ = true;
  try {
    SetPosition(v);
  } catch (...) {
    reading_ = false;
    throw;
  }
  reading_ = false;
}

void TTeCustomSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomControl::Notification(AComponent, Operation);
  // A destroyed associate stops the polling before its pointer is dropped.
  if (Operation == opRemove && AComponent == associate_) {
    timer_->SetEnabled(false);
    associate_ = nullptr;
  }
  // The button pointers are cleared when their buttons are destroyed, which keeps the null checks
  // in AlignButtons and Invalidate valid.
  if (Operation == opRemove && AComponent == upButton_) upButton_ = nullptr;
  if (Operation == opRemove && AComponent == downButton_) downButton_ = nullptr;
}
