// The edit with an embedded button and the spin edit built on it.
//
// Sections: edit with a button / spin edit: creation and properties / value and text / stepping
// and keys / messages.
#include <algorithm>
#include <cmath>

#include "platform/runtime/Filer.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_controls.h"

// Implements a themed edit that hosts one child button and, on top of it, a spin edit whose number
// lives in the edit's text. The base edit creates the button, keeps it on the left or right inside
// the border, narrows the text area to make room, and streams the button's settings as one list
// instead of as a child. The spin edit replaces that button with a spin button and parses and
// formats the text as an integer, float or hexadecimal value, clamped to MinValue..MaxValue unless
// the two are equal. The buttons, arrow and page keys all step the value through SetValue, which
// fires OnChanging and undoes the new text if it is vetoed. The spin button's position is kept in
// step with the value, and the syncing_ flag stops those updates from coming back as user changes.
PL_ENUM_NAMES(TTeButtonAlign, "baLeft", "baRight")
PL_ENUM_NAMES(TTeSpinValueType, "vtInteger", "vtFloat", "vtHex")

namespace {

// Starting width of a new button; a width equal to this is not streamed.
constexpr int32_t kButtonWidth = 21;

// Truncates toward zero and then clamps into int32, with NaN giving 0. For example, 3.9 gives 3,
// -3.9 gives -3 and 1e12 gives INT32_MAX.
int32_t ClampToInt32(long double X) {
  if (std::isnan(X)) return 0;
  return int32_t(std::clamp<long double>(std::trunc(X), INT32_MIN, INT32_MAX));
}

// Whole values for the integer kinds, kept within what 64 bits hold (rounding beyond raises).
int64_t RoundToInt64(long double X) {
  // The limit sits just below the largest int64 (about 9.22e18), so clamped values can still be
  // passed to Round.
  if (std::isnan(X)) return 0;
  constexpr long double kLimit = 9.2e18L;
  return Round(std::clamp(X, -kLimit, kLimit));
}

// Hexadecimal digits (up to 16, an optional sign and leading blanks) as the 64-bit pattern they
// write, so that every value the spin edit writes reads back the same.
bool TryHexToInt64(const AnsiString& S, int64_t& Value) {
  // Leading blanks are skipped, but blanks anywhere else make the parse fail.
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  // Fails on empty input, a bare sign, or more than 16 digits, which would not fit in 64 bits.
  if (i == S.size() || S.size() - i > 16) return false;
  uint64_t v = 0;
  for (; i < S.size(); ++i) {
    const char c = S[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : -1;
    if (d < 0) return false;
    v = v << 4 | uint64_t(d);
  }
  // A minus sign negates in unsigned arithmetic, so "-1" gives the same pattern as
  // "FFFFFFFFFFFFFFFF".
  Value = int64_t(negative ? 0 - v : v);
  return true;
}

}  // namespace

// ============================================================================ edit with a button

const TClassInfo& TTeCustomInplaceControlEdit::ClassInfo() {
  using C = TTeCustomInplaceControlEdit;
  static const TClassInfo info =
      TClassInfo::Of<C, TTeCustomEdit>("TTeCustomInplaceControlEdit")
          .Prop("ButtonAlign", &C::GetButtonAlign, &C::SetButtonAlign)
          .Default(TTeButtonAlign::baRight)
          .Prop("ButtonBlend", &C::GetButtonBlend, &C::SetButtonBlend)
          .Default(false)
          .Prop("ButtonBlendValue", &C::GetButtonBlendValue, &C::SetButtonBlendValue)
          .Default(150)
          .Prop("ButtonHint", &C::GetButtonHint, &C::SetButtonHint)
          .Prop("ButtonTransparent", &C::GetButtonTransparent, &C::SetButtonTransparent)
          .Stored(&C::IsButtonTransparentStored)
          .Prop("ButtonShowHint", &C::GetButtonShowHint, &C::SetButtonShowHint)
          .Default(false)
          .Prop("ButtonWidth", &C::GetButtonWidth, &C::SetButtonWidth)
          .Stored(&C::IsButtonWidthStored);
  return info;
}

// While the base constructor runs, the virtual CreateButton resolves to this class's own version,
// so a plain button is made here.
TTeCustomInplaceControlEdit::TTeCustomInplaceControlEdit(TComponent* AOwner) : TTeCustomEdit(AOwner) {
  RecreateButton();
}

TTeCustomInplaceControlEdit::~TTeCustomInplaceControlEdit() {
  // button_ is cleared before the delete, so any call that reaches this edit while the button is
  // being destroyed finds no button.
  TTeCustomControl* b = button_;
  button_ = nullptr;
  delete b;
}

TTeCustomControl* TTeCustomInplaceControlEdit::CreateButton() { return new TTeCustomControl(this); }

void TTeCustomInplaceControlEdit::RecreateButton() {
  if (button_) {
    TTeCustomControl* old = button_;
    button_ = nullptr;
    // The old button is removed before a new one is created, so only one button is ever a child of
    // the edit.
    delete old;
  }
  button_ = CreateButton();
  if (!button_) return;
  // Records the new button's own transparency so that IsButtonTransparentStored streams the value
  // only when it differs.
  buttonTransparentDefault_ = button_->GetTransparent();
  // Asks to be told when the button is freed, so that Notification can clear button_.
  button_->FreeNotification(this);
  button_->SetBounds(0, 0, kButtonWidth, button_->Height());
  button_->SetParent(this);
  button_->SetTabStop(false);
  button_->OnClick = TNotifyEvent(this, &TTeCustomInplaceControlEdit::ButtonClick);
  // Does nothing until the window exists; CreateWnd calls UpdateButtonBounds again once it does.
  UpdateButtonBounds();
}

int32_t TTeCustomInplaceControlEdit::GetButtonHeight() { return button_ ? button_->Height() : 0; }

int32_t TTeCustomInplaceControlEdit::GetButtonWidth() { return button_ ? button_->Width() : 0; }

void TTeCustomInplaceControlEdit::SetButtonWidth(int32_t Value) {
  // The property accessors treat a missing button as a no-op and read back 0, false or an empty
  // string.
  if (!button_ || button_->Width() == Value) return;
  button_->SetWidth(Value);
  UpdateButtonBounds();
}

bool TTeCustomInplaceControlEdit::IsButtonWidthStored() { return GetButtonWidth() != kButtonWidth; }

void TTeCustomInplaceControlEdit::SetButtonAlign(TTeButtonAlign Value) {
  if (buttonAlign_ == Value) return;
  buttonAlign_ = Value;
  UpdateButtonBounds();
  Invalidate();
}

// Places the button at the side of the content rect chosen by buttonAlign_. It then keeps the
// outer edge of the rect grown by GrowRect and sets the width back to w, so the height follows the
// grown rect but the width does not.
void TTeCustomInplaceControlEdit::UpdateButtonBounds() {
  if (!button_ || !HandleAllocated()) return;
  TRect c;
  GetContentRect(c);
  const int32_t w = GetButtonWidth();
  TRect r = buttonAlign_ == TTeButtonAlign::baRight ? TRect{c.Right - w, c.Top, c.Right, c.Bottom}
                                                    : TRect{c.Left, c.Top, c.Left + w, c.Bottom};
  GrowRect(r, GetBorderWidth(), r);
  if (buttonAlign_ == TTeButtonAlign::baRight)
    r.Left = r.Right - w;
  else
    r.Right = r.Left + w;
  button_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  Invalidate();
}

bool TTeCustomInplaceControlEdit::GetButtonBlend() const {
  return button_ && button_->GetBlending()->GetEnabled();
}

void TTeCustomInplaceControlEdit::SetButtonBlend(bool Value) {
  if (!button_ || button_->GetBlending()->GetEnabled() == Value) return;
  button_->GetBlending()->SetEnabled(Value);
  button_->Invalidate();
}

int32_t TTeCustomInplaceControlEdit::GetButtonBlendValue() const {
  return button_ ? button_->GetBlending()->GetValue() : 0;
}

void TTeCustomInplaceControlEdit::SetButtonBlendValue(int32_t Value) {
  if (!button_ || button_->GetBlending()->GetValue() == Value) return;
  button_->GetBlending()->SetValue(Value);
  button_->Invalidate();
}

AnsiString TTeCustomInplaceControlEdit::GetButtonCaption() const {
  return button_ ? button_->GetText() : AnsiString();
}

void TTeCustomInplaceControlEdit::SetButtonCaption(const AnsiString& Value) {
  if (button_) button_->SetText(Value);
}

AnsiString TTeCustomInplaceControlEdit::GetButtonHint() const {
  return button_ ? button_->GetHint() : AnsiString();
}

void TTeCustomInplaceControlEdit::SetButtonHint(const AnsiString& Value) {
  if (button_) button_->SetHint(Value);
}

bool TTeCustomInplaceControlEdit::GetButtonTransparent() const {
  return button_ && button_->GetTransparent();
}

void TTeCustomInplaceControlEdit::SetButtonTransparent(bool Value) {
  if (button_) button_->SetTransparent(Value);
}

bool TTeCustomInplaceControlEdit::IsButtonTransparentStored() const {
  return GetButtonTransparent() != buttonTransparentDefault_;
}

bool TTeCustomInplaceControlEdit::GetButtonShowHint() const { return button_ && button_->GetShowHint(); }

void TTeCustomInplaceControlEdit::SetButtonShowHint(bool Value) {
  if (button_) button_->SetShowHint(Value);
}

void TTeCustomInplaceControlEdit::ButtonClick(TObject*) { OnButtonClick(this); }

// Shrinks the text rect on the button's side so that typed text never runs under the button.
void TTeCustomInplaceControlEdit::GetTextRect(TRect& R) {
  TTeCustomEdit::GetTextRect(R);
  if (buttonAlign_ == TTeButtonAlign::baRight)
    R.Right -= GetButtonWidth();
  else
    R.Left += GetButtonWidth();
}

void TTeCustomInplaceControlEdit::PaintTextArea(const TRect& R, TCanvas* ACanvas) {
  // The area behind the button takes the edit's colour too.
  TRect r = R;
  if (buttonAlign_ == TTeButtonAlign::baRight)
    r.Right += GetButtonWidth();
  else
    r.Left -= GetButtonWidth();
  TTeCustomEdit::PaintTextArea(r, ACanvas);
}

void TTeCustomInplaceControlEdit::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TTeCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateButtonBounds();
}

void TTeCustomInplaceControlEdit::CreateParams(TCreateParams& Params) {
  TTeCustomEdit::CreateParams(Params);
  // Keeps the edit's own painting from drawing over the area of its child button window.
  Params.Style |= WS_CLIPCHILDREN;
}

void TTeCustomInplaceControlEdit::CreateWnd() {
  TTeCustomEdit::CreateWnd();
  UpdateButtonBounds();
}

void TTeCustomInplaceControlEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomEdit::Notification(AComponent, Operation);
  // The button was freed from elsewhere, so the accessors from now on return their empty defaults.
  if (Operation == opRemove && AComponent == button_) button_ = nullptr;
}

void TTeCustomInplaceControlEdit::Dispatch(TMessage& Message) {
  TTeCustomEdit::Dispatch(Message);
  // The button's enabled state follows the edit's.
  if (Message.Msg == CM_ENABLEDCHANGED && button_) button_->SetEnabled(GetEnabled());
}

void TTeCustomInplaceControlEdit::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TTeCustomEdit::GetChildren(
      [this, &Proc](TComponent* Child) {
        // The button is left out of the streamed children; its settings travel in the ButtonData
        // list instead.
        if (Child != button_) Proc(Child);
      },
      Root);
}

void TTeCustomInplaceControlEdit::DefineProperties(TFiler* Filer) {
  TTeCustomEdit::DefineProperties(Filer);
  // ButtonData holds the button's settings as one list in a fixed order, and ReadButtonData reads
  // that same order.
  Filer->DefineProperty("ButtonData", TReaderProc(this, &TTeCustomInplaceControlEdit::ReadButtonData),
                        TWriterProc(this, &TTeCustomInplaceControlEdit::WriteButtonData), true);
}

// The reads must match WriteButtonData field for field: blend, blend value, caption, hint,
// transparent, show hint, then width.
void TTeCustomInplaceControlEdit::ReadButtonData(TReader* Reader) {
  Reader->ReadListBegin();
  SetButtonBlend(Reader->ReadBoolean());
  SetButtonBlendValue(Reader->ReadInteger());
  SetButtonCaption(Reader->ReadString());
  SetButtonHint(Reader->ReadString());
  SetButtonTransparent(Reader->ReadBoolean());
  SetButtonShowHint(Reader->ReadBoolean());
  SetButtonWidth(Reader->ReadInteger());
  Reader->ReadListEnd();
}

void TTeCustomInplaceControlEdit::WriteButtonData(TWriter* Writer) {
  Writer->WriteListBegin();
  Writer->WriteBoolean(GetButtonBlend());
  Writer->WriteInteger(GetButtonBlendValue());
  Writer->WriteString(GetButtonCaption());
  Writer->WriteString(GetButtonHint());
  Writer->WriteBoolean(GetButtonTransparent());
  Writer->WriteBoolean(GetButtonShowHint());
  Writer->WriteInteger(GetButtonWidth());
  Writer->WriteListEnd();
}

// ============================================================================ spin edit: creation and
// properties

const TClassInfo& TTeCustomSpinEdit::ClassInfo() {
  using C = TTeCustomSpinEdit;
  static const TClassInfo info = TClassInfo::Of<C, TTeCustomInplaceControlEdit>("TTeCustomSpinEdit")
                                     .Prop("ValueType", &C::GetValueType, &C::SetValueType)
                                     .Default(vtInteger)
                                     .Prop("Decimal", &C::GetDecimal, &C::SetDecimal)
                                     .Default(uint8_t(2))
                                     .Prop("Increment", &C::GetIncrement, &C::SetIncrement)
                                     .Default(1.0L)
                                     .Prop("LargeStep", &C::GetLargeStep, &C::SetLargeStep)
                                     .Default(10.0L)
                                     .Prop("MinValue", &C::GetMinValue, &C::SetMinValue)
                                     .Default(0.0L)
                                     .Prop("MaxValue", &C::GetMaxValue, &C::SetMaxValue)
                                     .Default(0.0L)
                                     .Prop("Value", &C::GetValue, &C::SetValue)
                                     .Default(0.0L)
                                     .Prop("ArrowKeys", &C::GetArrowKeys, &C::SetArrowKeys)
                                     .Default(true)
                                     .Prop("EditorEnabled", &C::GetEditorEnabled, &C::SetEditorEnabled)
                                     .Default(true)
                                     .Prop("EnabledSlider", &C::GetEnabledSlider, &C::SetEnabledSlider)
                                     .Default(true)
                                     .Event("OnChanging", &C::OnChanging)
                                     .Event("OnUpClick", &C::OnUpClick)
                                     .Event("OnDownClick", &C::OnDownClick);
  return info;
}

TTeCustomSpinEdit::TTeCustomSpinEdit(TComponent* AOwner) : TTeCustomInplaceControlEdit(AOwner) {
  // Takes the flag away so the component's name is not put into the text, which must stay a
  // number.
  ControlStyle.Exclude(csSetCaption);
  // The base constructor could only make the plain button, so the button is rebuilt here. This
  // time CreateButton makes a spin button and WireButton hooks it up.
  RecreateButton();
  SetWideText(u"0");
}

void TTeCustomSpinEdit::RecreateButton() {
  TTeCustomInplaceControlEdit::RecreateButton();
  WireButton();
}

// Stops any Change fired during teardown from reaching the base class's change handling.
TTeCustomSpinEdit::~TTeCustomSpinEdit() { suppressChange_ = true; }

TTeCustomControl* TTeCustomSpinEdit::CreateButton() { return new TTeCustomSpinButton(this); }

TTeCustomSpinButton* TTeCustomSpinEdit::SpinButton() const {
  // Returns null when the button is missing or is not a spin button, so every caller checks for
  // null.
  return dynamic_cast<TTeCustomSpinButton*>(Button());
}

void TTeCustomSpinEdit::WireButton() {
  TTeCustomSpinButton* b = SpinButton();
  if (!b) return;
  // Both halves go to the same handler, which uses Sender to tell up from down.
  b->UpButton()->OnClick = TNotifyEvent(this, &TTeCustomSpinEdit::ButtonClick);
  b->DownButton()->OnClick = TNotifyEvent(this, &TTeCustomSpinEdit::ButtonClick);
  b->OnChanging = TTeChangingEvent(this, &TTeCustomSpinEdit::ButtonChanging);
  UpdateButtonRange();
}

void TTeCustomSpinEdit::UpdateButtonRange() {
  TTeCustomSpinButton* b = SpinButton();
  if (!b) return;
  // With syncing_ set, ButtonChanging ignores changes the spin button raises while its range is
  // set, and SyncButtonPosition stays out.
  syncing_ = true;
  try {
    // Equal bounds are no range: the spin button then may not hold the value back either.
    b->SetMin(INT32_MIN);
    b->SetMax(INT32_MAX);
    if (minValue_ != maxValue_) {
      b->SetMin(ClampToInt32(minValue_));
      b->SetMax(ClampToInt32(maxValue_));
    }
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
  // Called only after syncing_ is cleared, since SyncButtonPosition does nothing while the flag is
  // set.
  SyncButtonPosition();
}

void TTeCustomSpinEdit::SyncButtonPosition() {
  TTeCustomSpinButton* b = SpinButton();
  // Skipped while loading because GetValue reports 0 then; Loaded calls this again afterwards.
  if (!b || syncing_ || ComponentState().Contains(csLoading)) return;
  syncing_ = true;
  try {
    // Rounds first and then clamps, so 2.5 puts the button at 3 and -2.5 at -3.
    b->SetPosition(ClampToInt32(std::round(GetValue())));
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}

void TTeCustomSpinEdit::SetIncrement(long double Value) {
  if (increment_ == Value) return;
  increment_ = Value;
  // The spin button gets a whole, clamped step, so an increment of 0.5 reaches it as 0.
  if (TTeCustomSpinButton* b = SpinButton()) b->SetIncrement(ClampToInt32(Value));
}

void TTeCustomSpinEdit::SetMinValue(long double Value) {
  if (minValue_ == Value) return;
  minValue_ = Value;
  UpdateButtonRange();
}

void TTeCustomSpinEdit::SetMaxValue(long double Value) {
  if (maxValue_ == Value) return;
  maxValue_ = Value;
  UpdateButtonRange();
}

void TTeCustomSpinEdit::SetDecimal(uint8_t Value) {
  if (decimal_ == Value) return;
  decimal_ = Value;
  // Rewrites the text with the new number of decimals.
  SetValue(GetValue());
}

void TTeCustomSpinEdit::SetValueType(TTeSpinValueType Value) {
  if (valueType_ == Value) return;
  // Before the type changes, float text is rewritten as a rounded integer, because text such as
  // "2.7" would not parse as an integer and would fall back to the minimum. With this step, "2.7"
  // becomes "3".
  if (!ComponentState().Contains(csLoading) && valueType_ == vtFloat && Value == vtInteger)
    SetWideText(AnsiToWide(IntToStr(RoundToInt64(GetValue()))));
  valueType_ = Value;
  SetValue(GetValue());
  if (Value != vtFloat) {
    // Whole steps only; the spin button's own increment is left as it is.
    increment_ = std::round(increment_);
    // An increment that rounds to 0, such as 0.4, is set to 1 so that stepping still moves the
    // value.
    if (increment_ == 0) increment_ = 1;
  }
}

TBitmap* TTeCustomSpinEdit::GetUpGlyph() const { return SpinButton() ? SpinButton()->GetUpGlyph() : nullptr; }
void TTeCustomSpinEdit::SetUpGlyph(TBitmap* Value) {
  if (SpinButton()) SpinButton()->SetUpGlyph(Value);
}
TBitmap* TTeCustomSpinEdit::GetDownGlyph() const {
  return SpinButton() ? SpinButton()->GetDownGlyph() : nullptr;
}
void TTeCustomSpinEdit::SetDownGlyph(TBitmap* Value) {
  if (SpinButton()) SpinButton()->SetDownGlyph(Value);
}
TNumGlyphs TTeCustomSpinEdit::GetUpNumGlyphs() const {
  return SpinButton() ? SpinButton()->GetUpNumGlyphs() : 1;
}
void TTeCustomSpinEdit::SetUpNumGlyphs(TNumGlyphs Value) {
  if (SpinButton()) SpinButton()->SetUpNumGlyphs(Value);
}
TNumGlyphs TTeCustomSpinEdit::GetDownNumGlyphs() const {
  return SpinButton() ? SpinButton()->GetDownNumGlyphs() : 1;
}
void TTeCustomSpinEdit::SetDownNumGlyphs(TNumGlyphs Value) {
  if (SpinButton()) SpinButton()->SetDownNumGlyphs(Value);
}
bool TTeCustomSpinEdit::GetEnabledSlider() const { return SpinButton() && SpinButton()->GetEnabledSlider(); }
void TTeCustomSpinEdit::SetEnabledSlider(bool Value) {
  if (SpinButton()) SpinButton()->SetEnabledSlider(Value);
}

void TTeCustomSpinEdit::Loaded() {
  TTeCustomInplaceControlEdit::Loaded();
  // GetValue returned 0 throughout loading; now the loaded text is parsed again, clamped and
  // reformatted.
  SetValue(GetValue());
  SyncButtonPosition();
}

void TTeCustomSpinEdit::CreateWnd() {
  TTeCustomInplaceControlEdit::CreateWnd();
  // The spin button follows the value; it is not made the edit's associate, whose text it would
  // rewrite from its own whole-number position.
  SyncButtonPosition();
  UpdateButtonBounds();
}

// ============================================================================ value and text

long double TTeCustomSpinEdit::CheckValue(long double X) const {
  // Equal bounds, including the default 0 and 0, mean no range at all.
  if (minValue_ == maxValue_) return X;
  if (X < minValue_) return minValue_;
  if (X > maxValue_) return maxValue_;
  return X;
}

long double TTeCustomSpinEdit::GetValue() {
  // Reports 0 while loading so that nothing acts on text that is only half loaded.
  if (ComponentState().Contains(csLoading)) return 0;
  const AnsiString text = WideToAnsi(GetWideText());
  switch (valueType_) {
    case vtFloat: {
      long double v;
      if (TryStrToFloat(text, v, FormatSettings)) return v;
      // Text that is not a number falls back to the minimum. The float kind keeps the minimum as
      // it is, while the whole kinds truncate it: with minValue_ 1.7, an unreadable integer text
      // reads as 1.
      return minValue_;
    }
    case vtHex: {
      int64_t v;
      if (TryHexToInt64(text, v)) return v;
      break;
    }
    case vtInteger: {
      int32_t v;
      if (TryStrToInt(text, v)) return v;
      break;
    }
  }
  return std::trunc(minValue_);
}

WideString TTeCustomSpinEdit::FormatValue(long double X) const {
  // Every written value is clamped first, so the text never holds a value outside the range.
  const long double v = CheckValue(X);
  switch (valueType_) {
    case vtFloat:
      return AnsiToWide(FloatToStrF(v, ffFixed, 15, decimal_, FormatSettings));
    case vtHex:
      // The hexadecimal form has at least one digit, and TryHexToInt64 reads it back.
      return AnsiToWide(IntToHex(RoundToInt64(v), 1));
    case vtInteger:
      break;
  }
  return AnsiToWide(IntToStr(RoundToInt64(v)));
}

void TTeCustomSpinEdit::SetTextFromValue(long double X) { SetWideText(FormatValue(X)); }

void TTeCustomSpinEdit::SetValue(long double X) {
  // When the text would not change, nothing is written and no change or OnChanging event fires.
  if (FormatValue(X) == GetWideText()) return;
  // The current value is read before the new text goes in, so a veto can restore it.
  const long double old = GetValue();
  struct TFlag {
    bool& Flag;
    ~TFlag() { Flag = false; }
  } reset{suppressChange_};
  // The new text raises the normal change notification, but the revert after a veto is written
  // with notification suppressed.
  suppressChange_ = false;
  SetTextFromValue(X);
  suppressChange_ = true;
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) SetTextFromValue(old);
}

void TTeCustomSpinEdit::Change() {
  // The spin button follows the text even when the change notification itself is suppressed.
  SyncButtonPosition();
  if (!suppressChange_) TTeCustomInplaceControlEdit::Change();
}

// ============================================================================ stepping and keys

void TTeCustomSpinEdit::Step(TObject* ButtonPressed, long double Delta) {
  TTeCustomSpinButton* b = SpinButton();
  // Any sender other than the up half, including the case with no spin button, steps down. For
  // example, with value 5 and Delta 1, the up half gives 6 and any other sender gives 4, before
  // clamping.
  const bool up = b && ButtonPressed == b->UpButton();
  struct TFlag {
    bool& Flag;
    ~TFlag() { Flag = false; }
  } reset{suppressChange_};
  suppressChange_ = true;
  // The step goes through SetValue, so it is clamped and offered to OnChanging.
  SetValue(up ? GetValue() + Delta : GetValue() - Delta);
}

void TTeCustomSpinEdit::ButtonClick(TObject* Sender) {
  // A read-only edit beeps, and neither steps nor fires OnUpClick or OnDownClick.
  if (GetReadOnly()) {
    MessageBeep(0);
    return;
  }
  Step(Sender, increment_);
  TTeCustomSpinButton* b = SpinButton();
  if (b && Sender == b->UpButton())
    OnUpClick(this);
  else
    OnDownClick(this);
}

void TTeCustomSpinEdit::ButtonChanging(TObject* Sender, bool& AllowChange) {
  // Ignores position changes that this edit caused itself while syncing.
  if (syncing_) return;
  const long double old = GetValue();
  TTeCustomSpinButton* b = SpinButton();
  // Takes the spin button's position as the new value and then asks OnChanging; a veto restores
  // the old value, and the false AllowChange goes back to the spin button.
  if (b && Sender == b) SetValue(b->GetPosition());
  AllowChange = true;
  OnChanging(this, AllowChange);
  if (!AllowChange) SetValue(old);
}

bool TTeCustomSpinEdit::IsValidChar(char Key) {
  const auto k = uint8_t(Key);
  // With the editor disabled, only control characters get through, and backspace (8) is also
  // refused.
  if (!editorEnabled_) return k < 32 && k != 8;
  if (k < 32) return true;
  // Signs and digits are accepted at any position; the parse decides later whether the text is a
  // number.
  if (Key == '+' || Key == '-' || (Key >= '0' && Key <= '9')) return true;
  const AnsiString text = WideToAnsi(GetWideText());
  if (valueType_ == vtFloat) {
    // Only one decimal separator and one exponent letter are allowed in float text.
    if (Key == FormatSettings.DecimalSeparator &&
        text.find(FormatSettings.DecimalSeparator) == AnsiString::npos)
      return true;
    if ((Key == 'E' || Key == 'e') && AnsiUpperCase(text).find('E') == AnsiString::npos) return true;
  }
  if (valueType_ == vtHex) return (Key >= 'A' && Key <= 'F') || (Key >= 'a' && Key <= 'f');
  return false;
}

void TTeCustomSpinEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TTeCustomSpinButton* b = SpinButton();
  if (arrowKeys_ && b) {
    switch (Key) {
      case VK_PRIOR:
      case VK_NEXT:
        // Page keys step by largeStep_ without firing OnUpClick or OnDownClick, unlike the arrow
        // keys, which go through ButtonClick.
        if (GetReadOnly())
          MessageBeep(0);
        else
          Step(Key == VK_PRIOR ? b->UpButton() : b->DownButton(), largeStep_);
        // Zeroing the key keeps the base edit from also moving the caret.
        Key = 0;
        break;
      case VK_UP:
      case VK_DOWN:
        ButtonClick(Key == VK_UP ? b->UpButton() : b->DownButton());
        Key = 0;
        break;
      default:
        break;
    }
  }
  if (!editorEnabled_) {
    // The checks test for exact shift states, so Ctrl+V is blocked but Ctrl+Shift+V does not
    // match.
    const bool ctrl = Shift == TShiftState{ssCtrl}, shift = Shift == TShiftState{ssShift};
    // Copying stays possible: only what would change the text is taken away.
    if (Key == VK_BACK || Key == VK_DELETE || (Key == VK_INSERT && (ctrl || shift)) ||
        ((Key == 'V' || Key == 'X' || Key == 'Z') && ctrl))
      Key = 0;
  }
  TTeCustomInplaceControlEdit::KeyDown(Key, Shift);
}

void TTeCustomSpinEdit::KeyPress(char& Key) {
  if (!IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  if (Key != 0) TTeCustomInplaceControlEdit::KeyPress(Key);
  // Enter and Escape are passed to the parent form as dialog keys so it can act on them. Enter is
  // then consumed, but Escape is left in Key.
  if (Key == 13 || Key == 27) {
    if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, WPARAM(uint8_t(Key)), 0);
    if (Key == 13) Key = 0;
  }
}

// ============================================================================ messages

void TTeCustomSpinEdit::FocusExit() {
  TTeCustomInplaceControlEdit::FocusExit();
  const long double v = GetValue();
  // Text typed outside the range is clamped on leaving. For example, with range 0..10 the text
  // "15" becomes "10"; text already in range is left exactly as typed.
  if (CheckValue(v) != v) SetValue(v);
}

void TTeCustomSpinEdit::Dispatch(TMessage& Message) {
  // Only the context menu is handled differently, and only while the editor is disabled.
  if (Message.Msg != WM_CONTEXTMENU || editorEnabled_) return TTeCustomInplaceControlEdit::Dispatch(Message);
  // Only Copy and Select All can be offered while the text is not the user's to edit.
  const bool readOnly = GetReadOnly();
  // Read-only is set just while the menu runs and is restored afterwards, even when an exception
  // is thrown.
  SetReadOnly(true);
  try {
    TTeCustomInplaceControlEdit::Dispatch(Message);
  } catch (...) {
    SetReadOnly(readOnly);
    throw;
  }
  SetReadOnly(readOnly);
}
