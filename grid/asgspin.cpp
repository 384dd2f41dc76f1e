// The grid library's spin edit.
//
// Sections: timer speed button / spin button / spin edit.
#include "grid/asgspin.h"

#include <algorithm>
#include <cmath>

#include "platform/os/gdi/VisualStyles.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"

PL_ENUM_NAMES(TSpinDirection, "spVertical", "spHorizontal")
PL_ENUM_NAMES(TAsgSpinType, "sptNormal", "sptFloat", "sptDate", "sptTime")

// ============================================================================ timer speed button

const TClassInfo& TAdvTimerSpeedButton::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TAdvTimerSpeedButton, TSpeedButton>("TAdvTimerSpeedButton");
  return info;
}

// The timer is made on the first press and owned by the button. Each press restarts it at 400 ms,
// and TimerExpired lowers it to 100 ms. Held for one second, the button repeats at 400, 500 and so
// on up to 1000 ms: seven clicks from the timer.
void TAdvTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (AllowTimer) {
    if (!timer_) {
      timer_ = new TTimer(this);
      timer_->SetEnabled(false);
      timer_->SetOnTimer(TNotifyEvent(this, &TAdvTimerSpeedButton::TimerExpired));
    }
    // The interval must be set back here because TimerExpired left it at 100 ms.
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
  }
  if (GetParent()) GetParent()->Invalidate();
}

void TAdvTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  // Releasing the mouse stops the repeats.
  if (timer_) timer_->SetEnabled(false);
  if (GetParent()) GetParent()->Invalidate();
}

void TAdvTimerSpeedButton::TimerExpired(TObject*) {
  // The interval drops before the check, so while the pointer is off the button the timer keeps
  // ticking at 100 ms and just skips the click.
  timer_->SetInterval(100);
  if (State() != bsDown || !GetMouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // The timer stops before the exception leaves, so a failing click handler is not called again
    // every 100 ms.
    timer_->SetEnabled(false);
    throw;
  }
}

void TAdvTimerSpeedButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    // The hover flag feeds the themed drawing's hot state.
    mouseInside_ = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TSpeedButton::Dispatch(Message);
}

void TAdvTimerSpeedButton::Paint() {
  TRect r = GetClientRect();
  const bool down = State() == bsDown;
  if (IsWinXP && GetParent() && GetParent()->HandleAllocated()) {
    if (HTHEME theme = OpenThemeData(GetParent()->Handle(), u"spin")) {
      // Indexed by Direction, so the table follows the order up, down, left, right. The state is 3
      // when pressed, 2 when hovered and 1 otherwise.
      static const int kParts[] = {1, 2, 4, 3};  // up, down, left, right
      RECT rc = r;
      DrawThemeBackground(theme, GetCanvas()->GetHandle(), kParts[Direction],
                          down           ? 3
                          : mouseInside_ ? 2
                                         : 1,
                          &rc, nullptr);
      CloseThemeData(theme);
      return;
    }
  }
  // Without a theme, left and right arrows are drawn as system scroll arrows. Up and down use the
  // speed button's own painting with its glyph.
  if (Direction == tbdLeft || Direction == tbdRight) {
    RECT rc = r;
    UINT state = Direction == tbdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (down) state |= DFCS_PUSHED;
    if (GetFlat()) state |= DFCS_FLAT;
    DrawFrameControl(GetCanvas()->GetHandle(), &rc, DFC_SCROLL, state);
    return;
  }
  TSpeedButton::Paint();
  // The focus rectangle is inset by 2 pixels. It is drawn only on this path: the themed and
  // horizontal paths return earlier.
  if (FocusRect) {
    GetCanvas()->DrawFocusRect(TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2});
  }
}

// ============================================================================ spin button =====

void LoadSpinGlyph(TBitmap* Bitmap, bool Up) {
  // A 9 by 6 bitmap holds a triangle made of rows 7, 5, 3 and 1 pixels wide, each centred: for
  // width 7 the row starts at x 1, for width 1 at x 4. Up puts the wide row at y 4 and the tip at
  // y 1; down reverses this. Rows 0 and 5 stay background.
  Bitmap->SetWidth(9);
  Bitmap->SetHeight(6);
  TCanvas* c = Bitmap->GetCanvas();
  c->GetBrush()->SetColor(clBtnFace);
  c->FillRect(TRect{0, 0, 9, 6});
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t w = 7 - 2 * i;  // rows of 7, 5, 3 and 1 pixels
    const int32_t y = Up ? 4 - i : 1 + i;
    for (int32_t x = (9 - w) / 2; x < (9 - w) / 2 + w; ++x) c->SetPixel(x, y, clBlack);
  }
}

const TClassInfo& TAsgSpinButton::ClassInfo() {
  using B = TAsgSpinButton;
  static const TClassInfo info = TClassInfo::Of<B, TWinControl>("TAsgSpinButton")
                                     .Prop("Direction", &B::GetDirection, &B::SetDirection)
                                     .Default(spVertical)
                                     .Prop("UpNumGlyphs", &B::GetUpNumGlyphs, &B::SetUpNumGlyphs)
                                     .Default(1)
                                     .Prop("DownNumGlyphs", &B::GetDownNumGlyphs, &B::SetDownNumGlyphs)
                                     .Default(1)
                                     .Event("OnUpClick", &B::OnUpClick)
                                     .Event("OnDownClick", &B::OnDownClick);
  return info;
}

TAsgSpinButton::TAsgSpinButton(TComponent* AOwner) : TWinControl(AOwner) {
  // Caption copying and child controls are switched off, and the control is framed and opaque.
  ControlStyle =
      (ControlStyle - TControlStyle{csAcceptsControls, csSetCaption}) + TControlStyle{csFramed, csOpaque};
  // Both buttons share the click and mouse-down handlers, and BtnClick tells them apart by Sender.
  auto make = [this](bool up) {
    auto* b = new TAdvTimerSpeedButton(this);
    b->OnClick = TNotifyEvent(this, &TAsgSpinButton::BtnClick);
    b->OnMouseDown = TMouseEvent(this, &TAsgSpinButton::BtnMouseDown);
    b->SetVisible(true);
    b->SetEnabled(true);
    b->AllowTimer = true;
    b->Direction = up ? tbdUp : tbdDown;
    LoadSpinGlyph(b->GetGlyph(), up);
    b->SetParent(this);
    return b;
  };
  upButton_ = make(true);
  downButton_ = make(false);
  focusedButton_ = upButton_;
  // SetBounds comes only after both buttons exist, because AdjustSize lays them out. At 15 by 25,
  // up gets 0,0,15,12 and down 0,11,15,14, overlapping it by one pixel.
  SetBounds(0, 0, 15, 25);
}

void TAsgSpinButton::AdjustSize(int32_t& W, int32_t& H) {
  // While loading, the layout is skipped; Loaded applies it.
  if (!upButton_ || ComponentState().Contains(csLoading)) return;
  if (direction_ == spVertical) {
    W = std::max(W, 15);
    const int32_t upH = H / 2;
    upButton_->SetBounds(0, 0, W, upH);
    downButton_->SetBounds(0, upH - 1, W, H - upH + 1);
  } else {
    // Example: at W 20, down sits at x 0 and up at x 11, each 10 wide.
    W = std::max(W, 20);
    downButton_->SetBounds(0, 0, W / 2, H);
    upButton_->SetBounds(W / 2 + 1, 0, W / 2, H);
  }
}

void TAsgSpinButton::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Adjusting first means the minimum width, 15 or 20, is what the base control receives.
  AdjustSize(AWidth, AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TAsgSpinButton::Loaded() {
  TWinControl::Loaded();
  int32_t w = Width(), h = Height();
  AdjustSize(w, h);
  // SetBounds runs only when AdjustSize changed the size, since it lays the buttons out again.
  if (w != Width() || h != Height()) SetBounds(GetLeft(), GetTop(), w, h);
}

void TAsgSpinButton::SetDirection(TSpinDirection Value) {
  if (Value == direction_) return;
  direction_ = Value;
  const bool horz = Value == spHorizontal;
  // The arrows turn with the orientation, and the width resets to that orientation's minimum while
  // the height is kept.
  upButton_->Direction = horz ? tbdRight : tbdUp;
  downButton_->Direction = horz ? tbdLeft : tbdDown;
  RecreateWnd();
  SetBounds(GetLeft(), GetTop(), horz ? 20 : 15, Height());
}

void TAsgSpinButton::SetUpGlyph(TBitmap* Value) {
  // A null bitmap restores the built-in arrow, with NumGlyphs set to 1 because that bitmap holds
  // one image.
  if (Value) {
    upButton_->SetGlyph(Value);
  } else {
    LoadSpinGlyph(upButton_->GetGlyph(), true);
    upButton_->SetNumGlyphs(1);
  }
}

void TAsgSpinButton::SetDownGlyph(TBitmap* Value) {
  if (Value) {
    downButton_->SetGlyph(Value);
  } else {
    LoadSpinGlyph(downButton_->GetGlyph(), false);
    downButton_->SetNumGlyphs(1);
  }
}

void TAsgSpinButton::SetFocusControl(TWinControl* Value) {
  // Registering for free notification lets Notification clear focusControl_ when that control is
  // destroyed. The previous control is unregistered first.
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TAsgSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TAsgSpinButton::SetIsWinXP(bool Value) {
  upButton_->IsWinXP = Value;
  downButton_->IsWinXP = Value;
}

void TAsgSpinButton::BtnClick(TObject* Sender) {
  if (Sender == upButton_)
    OnUpClick(this);
  else if (Sender == downButton_)
    OnDownClick(this);
}

void TAsgSpinButton::SetFocusBtn(TAdvTimerSpeedButton* Btn) {
  // When the spin button cannot take focus itself, the focused button does not change. Otherwise
  // the new button is recorded, and the rectangle is drawn now only if the control has focus;
  // WM_SETFOCUS draws it later if not.
  if (!GetTabStop() || !CanFocus() || Btn == focusedButton_) return;
  focusedButton_->FocusRect = false;
  focusedButton_ = Btn;
  if (Focused()) {
    focusedButton_->FocusRect = true;
    focusedButton_->Invalidate();
  }
}

void TAsgSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int32_t, int32_t) {
  if (Button != mbLeft) return;
  SetFocusBtn(static_cast<TAdvTimerSpeedButton*>(Sender));
  // Focus goes to the focus control, such as the spin edit, when that control can take it.
  // Otherwise the spin button takes focus itself.
  if (focusControl_ && focusControl_->GetTabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
    focusControl_->SetFocus();
  else if (GetTabStop() && CanFocus() && !Focused())
    SetFocus();
}

void TAsgSpinButton::KeyDown(WORD& Key, TShiftState Shift) {
  switch (Key) {
    case VK_SPACE:
      // Space clicks whichever button has the focus mark. The arrow keys first move the mark to
      // their button, then click it.
      focusedButton_->Click();
      break;
    case VK_UP:
      SetFocusBtn(upButton_);
      upButton_->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(downButton_);
      downButton_->Click();
      break;
    default:
      TWinControl::KeyDown(Key, Shift);
  }
}

void TAsgSpinButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Asking for arrow keys stops dialog navigation from taking them before KeyDown sees them.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focusedButton_->FocusRect = Message.Msg == WM_SETFOCUS;
      focusedButton_->Invalidate();
      break;
    case WM_SIZE: {
      // After the base class handles the resize, the buttons are laid out again. SetBounds runs
      // only when the size must change, so the WM_SIZE it causes finds nothing to change.
      TWinControl::Dispatch(Message);
      int32_t w = Width(), h = Height();
      AdjustSize(w, h);
      if (w != Width() || h != Height()) SetBounds(GetLeft(), GetTop(), w, h);
      return;
    }
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

// ============================================================================ spin edit =======

const TClassInfo& TAsgSpinEdit::ClassInfo() {
  using E = TAsgSpinEdit;
  static const TClassInfo info = TClassInfo::Of<E, TCustomMaskEdit>("TAsgSpinEdit")
                                     .Prop("SpinType", &E::GetSpinType, &E::SetSpinType)
                                     .Default(sptNormal)
                                     .Prop("MinValue", &E::MinValue)
                                     .Default(0)
                                     .Prop("MaxValue", &E::MaxValue)
                                     .Default(100)
                                     .Prop("Increment", &E::Increment)
                                     .Default(1)
                                     .Prop("Value", &E::GetValue, &E::SetValue)
                                     .Prop("MinFloatValue", &E::MinFloatValue)
                                     .Prop("MaxFloatValue", &E::MaxFloatValue)
                                     .Prop("IncrementFloat", &E::IncrementFloat)
                                     .Prop("FloatValue", &E::GetFloatValue, &E::SetFloatValue)
                                     .Prop("MinDateValue", &E::MinDateValue)
                                     .Prop("MaxDateValue", &E::MaxDateValue)
                                     .Prop("DateValue", &E::GetDateValue, &E::SetDateValue)
                                     .Prop("TimeValue", &E::GetTimeValue, &E::SetTimeValue)
                                     .Prop("Precision", &E::GetPrecision, &E::SetPrecision)
                                     .Default(0)
                                     .Prop("EditorEnabled", &E::EditorEnabled)
                                     .Default(true)
                                     .Prop("ReturnIsTab", &E::ReturnIsTab)
                                     .Default(false)
                                     .Prop("Direction", &E::GetDirection, &E::SetDirection)
                                     .Default(spVertical)
                                     .Prop("SpinFlat", &E::GetSpinFlat, &E::SetSpinFlat)
                                     .Default(false)
                                     .Prop("SpinTransparent", &E::GetSpinTransparent, &E::SetSpinTransparent)
                                     .Default(false);
  return info;
}

TAsgSpinEdit::TAsgSpinEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  // The button is owned by the edit and uses the edit as its focus control, so clicking an arrow
  // focuses the edit. The starting text "0" makes a date spin show today (see GetDateValue).
  button_ = new TAsgSpinButton(this);
  button_->SetBounds(0, 0, 15, 17);
  button_->SetVisible(true);
  button_->SetParent(this);
  button_->SetFocusControl(this);
  button_->OnUpClick = TNotifyEvent(this, &TAsgSpinEdit::UpClick);
  button_->OnDownClick = TNotifyEvent(this, &TAsgSpinEdit::DownClick);
  SetText("0");
  // Without csSetCaption, the component name is not copied into the text.
  ControlStyle.Exclude(csSetCaption);
}

// The button is freed by ownership. Nulling the pointer makes Resize skip it during teardown.
TAsgSpinEdit::~TAsgSpinEdit() { button_ = nullptr; }

// ---- values ------------------------------------------------------------------------------------

int32_t TAsgSpinEdit::CheckValue(int32_t NewValue) const {
  // Equal bounds switch clamping off. For example, with bounds 0 and 100, 150 becomes 100 and -5
  // becomes 0; with 5 and 5, 150 stays.
  if (MinValue == MaxValue) return NewValue;
  return NewValue < MinValue ? MinValue : NewValue > MaxValue ? MaxValue : NewValue;
}

double TAsgSpinEdit::CheckFloatValue(double NewValue) const {
  if (MinFloatValue == MaxFloatValue) return NewValue;
  return NewValue < MinFloatValue ? MinFloatValue : NewValue > MaxFloatValue ? MaxFloatValue : NewValue;
}

TDateTime TAsgSpinEdit::CheckDateValue(TDateTime NewValue) const {
  if (MinDateValue == MaxDateValue) return NewValue;
  return NewValue < MinDateValue ? MinDateValue : NewValue > MaxDateValue ? MaxDateValue : NewValue;
}

int32_t TAsgSpinEdit::GetValue() {
  int32_t v = 0;
  // Text that does not parse, empty text included, reads as MinValue.
  return TryStrToInt(GetText(), v) ? v : MinValue;
}

void TAsgSpinEdit::SetValue(int32_t Value) {
  SetText(IntToStr(CheckValue(Value)));
  if (!EditorEnabled) SelectAll();
}

double TAsgSpinEdit::GetFloatValue() {
  double v = 0;
  // The integer bound is the fallback, as stored settings have always read it.
  return TryStrToFloat(GetText(), v) ? v : double(MinValue);
}

void TAsgSpinEdit::SetFloatValue(double Value) {
  const double v = CheckFloatValue(Value);
  // A precision gives fixed decimals: at precision 2, 1.5 shows as "1.50". At 0, FloatToStr's
  // shortest form is used.
  SetText(precision_ != 0 ? FloatToStrF(v, ffFixed, 15, precision_) : FloatToStr(v));
}

TDateTime TAsgSpinEdit::GetDateValue() {
  const AnsiString t = GetText();
  // Empty text and "0" read as today's date and time. Other text that does not parse reads as
  // MinDateValue.
  if (t.empty() || t == "0") return Now();
  TDateTime d = 0;
  return TryStrToDate(t, d) ? d : MinDateValue;
}

void TAsgSpinEdit::SetDateValue(TDateTime Value) {
  dateValue_ = Value;
  // While loading, the value is only stored; Loaded writes it into the text. The caret is put back
  // so the next step acts on the same field.
  if (ComponentState().Contains(csLoading)) return;
  dateValue_ = CheckDateValue(Value);
  const int32_t caret = GetSelStart();
  SetText(DateToStr(dateValue_));
  SetSelStart(caret);
}

TDateTime TAsgSpinEdit::GetTimeValue() {
  TDateTime t = 0;
  return TryStrToTime(GetText(), t) ? t : 0;
}

void TAsgSpinEdit::SetTimeValue(TDateTime Value) {
  // Unlike dates, times are not clamped here. The caret is kept for the same reason as in
  // SetDateValue.
  timeValue_ = Value;
  if (ComponentState().Contains(csLoading)) return;
  const int32_t caret = GetSelStart();
  SetText(TimeToStr(Value));
  SetSelStart(caret);
}

void TAsgSpinEdit::SetSpinType(TAsgSpinType Value) {
  // The current text is read in the new type and written back, which reformats and clamps it. For
  // example, "12" switched to sptDate does not parse and becomes MinDateValue.
  spinType_ = Value;
  switch (Value) {
    case sptNormal:
      SetValue(GetValue());
      break;
    case sptFloat:
      SetFloatValue(GetFloatValue());
      break;
    case sptDate:
      SetDateValue(GetDateValue());
      break;
    case sptTime:
      SetTimeValue(GetTimeValue());
      break;
  }
}

void TAsgSpinEdit::SetPrecision(int32_t Value) {
  precision_ = Value;
  if (spinType_ == sptFloat) SetFloatValue(GetFloatValue());
}

void TAsgSpinEdit::SetDirection(TSpinDirection Value) {
  button_->SetDirection(Value);
  // Changing the width up and back makes Resize run, which places the button again and resets the
  // edit rectangle.
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TAsgSpinEdit::SetSpinFlat(bool Value) {
  spinFlat_ = Value;
  button_->UpButton()->SetFlat(Value);
  button_->DownButton()->SetFlat(Value);
}

void TAsgSpinEdit::SetSpinTransparent(bool Value) {
  spinTransparent_ = Value;
  button_->UpButton()->SetTransparent(Value);
  button_->DownButton()->SetTransparent(Value);
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TAsgSpinEdit::SetIsWinXP(bool Value) { button_->SetIsWinXP(Value); }

void TAsgSpinEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // Date and time values stored during loading are written now. SetSpinType then reformats and
  // clamps the text.
  if (spinType_ == sptDate) SetText(DateToStr(dateValue_));
  if (spinType_ == sptTime) SetText(TimeToStr(timeValue_));
  SetSpinType(spinType_);
}

// ---- steps -------------------------------------------------------------------------------------

namespace {
// The 0-based index of the n-th (1-based) occurrence of Ch in S, or npos.
size_t NthPos(const AnsiString& S, char Ch, int n) {
  // Example: in "1.2.3", '.' with n 1 gives 1, n 2 gives 3 and n 3 gives npos.
  size_t p = AnsiString::npos;
  for (int i = 0; i < n; ++i) {
    p = S.find(Ch, p == AnsiString::npos ? 0 : p + 1);
    if (p == AnsiString::npos) break;
  }
  return p;
}
// Which field (0, 1 or 2) of Text, split at Sep, the caret stands in.
int FieldAtCaret(const AnsiString& Text, char Sep, int32_t Caret) {
  // A caret at or before a separator belongs to the field on its left. In "10:30:15", caret 2
  // gives 0, caret 3 and caret 5 give 1, and caret 6 gives 2. Text without separators always gives
  // 2.
  const size_t p1 = NthPos(Text, Sep, 1), p2 = NthPos(Text, Sep, 2);
  if (p1 != AnsiString::npos && size_t(Caret) <= p1) return 0;
  if (p2 != AnsiString::npos && size_t(Caret) <= p2) return 1;
  return 2;
}
}  // namespace

void TAsgSpinEdit::Step(int32_t D) {
  // A read-only edit beeps instead of stepping.
  if (GetReadOnly()) {
    MessageBeep(0);
    return;
  }
  switch (spinType_) {
    case sptNormal:
      SetValue(GetValue() + D * Increment);
      break;
    case sptFloat:
      SetFloatValue(GetFloatValue() + D * IncrementFloat);
      break;
    case sptDate: {
      const TDateTime d = GetDateValue();
      // The first field steps by days, the second by months (IncMonth) and the third by years.
      switch (FieldAtCaret(GetText(), FormatSettings.DateSeparator, GetSelStart())) {
        case 0:
          SetDateValue(d + D);
          break;
        case 1:
          SetDateValue(IncMonth(d, D));
          break;
        default: {
          WORD y, m, day;
          DecodeDate(d, y, m, day);
          const WORD ny = WORD(y + D);
          // 29 February steps to the 28th in a year without it.
          const WORD nd = std::min<WORD>(day, DaysInAMonth(ny, m));
          // The year step keeps the month, clamps the day and adds back the time of day, so 29
          // February becomes 28 February in a non-leap year.
          SetDateValue(EncodeDate(ny, m, nd) + (d - std::floor(d)));
          break;
        }
      }
      break;
    }
    case sptTime: {
      const TDateTime t = GetTimeValue();
      const int field = FieldAtCaret(GetText(), FormatSettings.TimeSeparator, GetSelStart());
      // The steps are one hour, one minute or one second, as fractions of a day.
      const TDateTime step = field == 0 ? 1.0 / 24 : field == 1 ? 1.0 / 1440 : 1.0 / 86400;
      if (D > 0) {
        SetTimeValue(t + step);
      } else {
        // Adding a day before subtracting keeps the result from going below zero, and the check
        // then removes the extra day. For example, 00:00 minus a minute gives 23:59, and 12:00
        // minus an hour gives 1.5 - 1/24, which is cut back to 11:00.
        TDateTime v = t + 1 - step;
        if (v > 1) v -= 1;
        SetTimeValue(v);
      }
      break;
    }
  }
}

void TAsgSpinEdit::UpClick(TObject*) { Step(1); }

void TAsgSpinEdit::DownClick(TObject*) { Step(-1); }

// ---- keys --------------------------------------------------------------------------------------

bool TAsgSpinEdit::IsValidChar(char Key) {
  const TFormatSettings& fs = FormatSettings;
  const uint8_t k = uint8_t(Key);
  // Signs, digits, the four separators and control characters other than Enter pass this first
  // test.
  bool valid = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || Key == fs.DecimalSeparator ||
               Key == fs.ThousandSeparator || Key == fs.TimeSeparator || Key == fs.DateSeparator ||
               (k < 32 && k != 13);
  if (Key == fs.TimeSeparator && spinType_ != sptTime) valid = false;
  // The date separator is allowed outside date mode only when it is '-', which doubles as a sign.
  if (Key == fs.DateSeparator && spinType_ != sptDate && Key != '-') valid = false;
  const AnsiString text = GetText();
  // Backspace, Enter and Escape skip the float checks. A thousand separator counts as a decimal
  // one, as KeyPress converts it.
  if (spinType_ == sptFloat && Key != '\b' && Key != '\r' && Key != 0x1B) {
    char key = Key == fs.ThousandSeparator ? fs.DecimalSeparator : Key;
    if (key == fs.DecimalSeparator) {
      if (text.find(fs.DecimalSeparator) != AnsiString::npos) valid = false;
    } else if (precision_ >= 1) {
      const size_t p = text.find(fs.DecimalSeparator);
      // With no selection and the caret after the separator, digits stop once the precision is
      // used up. For example, at precision 2 with "1.25" (separator at 1), 4 >= 1 + 1 + 2 refuses
      // a third digit.
      if (p != AnsiString::npos && GetSelStart() > int32_t(p) && GetSelLength() == 0 &&
          int32_t(text.size()) >= int32_t(p) + 1 + precision_)
        valid = false;
    }
  }
  if (spinType_ == sptTime && Key == fs.TimeSeparator && std::count(text.begin(), text.end(), Key) >= 2)
    valid = false;
  // With editing disabled, every printable key and Backspace are refused; other control keys still
  // pass.
  if (!EditorEnabled && (k >= 32 || Key == '\b')) valid = false;
  return valid;
}

void TAsgSpinEdit::KeyPress(char& Key) {
  // The conversion happens only when the thousand separator passed validation; the key is then
  // tested again as the decimal separator.
  if (spinType_ == sptFloat && Key == FormatSettings.ThousandSeparator && IsValidChar(Key))
    Key = FormatSettings.DecimalSeparator;
  if (!IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  if (Key != 0) TCustomMaskEdit::KeyPress(Key);
}

void TAsgSpinEdit::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_RETURN && ReturnIsTab) {
    // Key becomes Tab for the base class too, and a Tab keydown is posted to this window.
    Key = VK_TAB;
    PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (Key == VK_DELETE && !EditorEnabled) Key = 0;
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TAsgSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      // Arrow keys step the value here and never reach the edit, so the caret stays in its field
      // for the next step.
      if (Message.WParam == VK_UP || Message.WParam == VK_DOWN) {
        Message.WParam == VK_UP ? UpClick(this) : DownClick(this);
        Message.Result = 0;
        return;
      }
      break;
    case WM_PASTE:
    case WM_CUT:
      // Paste and cut are dropped when typing is disabled or the edit is read-only.
      if (!EditorEnabled || GetReadOnly()) return;
      break;
    default:
      break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

// ---- focus -------------------------------------------------------------------------------------

void TAsgSpinEdit::DoEnter() {
  TCustomMaskEdit::DoEnter();
  // The high bit of GetKeyState means the left button is down, so focus came from a click. When
  // typing is enabled, the click's caret is kept instead of selecting all.
  const bool byMouse = (uint16_t(GetKeyState(VK_LBUTTON)) & 0x8000) != 0;
  if (GetAutoSelect() && !(byMouse && EditorEnabled)) SelectAll();
}

void TAsgSpinEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  switch (spinType_) {
    case sptNormal:
      // Typed text bypasses clamping, so leaving the edit clamps it, writing it back only when it
      // lies out of range.
      if (CheckValue(GetValue()) != GetValue()) SetValue(GetValue());
      break;
    case sptFloat:
      if (CheckFloatValue(GetFloatValue()) != GetFloatValue()) SetFloatValue(GetFloatValue());
      break;
    case sptDate:
      if (CheckDateValue(GetDateValue()) != GetDateValue()) SetDateValue(GetDateValue());
      break;
    case sptTime: {
      const TDateTime t = GetTimeValue();
      if (MinDateValue != MaxDateValue && (t < MinDateValue || t > MaxDateValue)) SetTimeValue(t);
      break;
    }
  }
}

// ---- layout ------------------------------------------------------------------------------------

void TAsgSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // ES_MULTILINE is needed for the edit control to honour EM_SETRECTNP. WS_CLIPCHILDREN keeps the
  // edit from painting over the button.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
}

void TAsgSpinEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The edit rectangle belongs to the window, so it is set again each time the window is created.
  SetEditRect();
}

void TAsgSpinEdit::SetEditRect() {
  if (!HandleAllocated()) return;
  const int32_t b = GetBorderStyle() == bsNone ? 1 : 0;
  // The text area ends 2 pixels before the button; without a border it is inset by 1. The NP
  // message changes the rectangle without repainting.
  RECT r{b, b, GetClientWidth() - button_->Width() - b - 2, GetClientHeight() + 1};
  SendMessageA(Handle(), EM_SETRECTNP, 0, LPARAM(&r));
}

namespace {
// The character height of a font, and of the system font.
int32_t FontCharHeight(HFONT Font) {
  // A memory DC: a screen DC would compose the whole screen for a font's metrics.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The old font is selected back before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight;
}
}  // namespace

int32_t EditMinHeight(TFont* Font) {
  const int32_t f = FontCharHeight(Font->GetHandle());
  const int32_t s = FontCharHeight(HFONT(GetStockObject(SYSTEM_FONT)));
  // Example: with both heights at 16, the result is 16 + 4 = 20.
  return f + std::min(f, s) / 4;
}

int32_t TAsgSpinEdit::MinHeight() {
  int32_t h = EditMinHeight(GetFont()) + 2;
  // Example: at that 20 with SM_CYBORDER 1, a single border gives 26.
  if (GetBorderStyle() == bsSingle) h += 4 * GetSystemMetrics(SM_CYBORDER);
  return h;
}

void TAsgSpinEdit::Resize() {
  TCustomMaskEdit::Resize();
  // PlaceEditButton returns false when it had to grow the edit; the edit rectangle is then set on
  // a later pass, once the height suffices.
  if (button_ && PlaceEditButton(this, button_, MinHeight())) SetEditRect();
}

bool PlaceEditButton(TCustomEdit* Edit, TControl* Button, int32_t MinHeight) {
  // An edit below MinHeight is only grown here, and the button is left where it is.
  if (Edit->Height() < MinHeight) {
    Edit->SetHeight(MinHeight);
    return false;
  }
  const int32_t w = Button->Width(), width = Edit->Width(), height = Edit->Height();
  if (Edit->GetCtl3D()) {
    // Example: width 100, a 15-wide button, height 21 and a single border put the button at x 80,
    // y 0, size 15 by 16.
    const int32_t e = Edit->GetBorderStyle() == bsSingle ? 5 : 1;
    Button->SetBounds(width - w - e, 0, w, height - e);
  } else {
    Button->SetBounds(width - w, 1, w, height - 3);
  }
  return true;
}
