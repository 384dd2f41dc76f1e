// The check box and the radio button: the mark and caption they share, the check box's state
// cycle, the radio button's groups (same parent and GroupIndex), mouse, Space, accelerator and
// focus.
//
// Sections: shared painting / check box / radio button.
#include "platform/ui/Forms.h"
#include "platform/runtime/Strings.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_winxp.h"

PL_ENUM_NAMES(TTeLeftRight, "ktaLeftJustify", "ktaRightJustify")

// ============================================================================ shared painting

namespace {

// The mark, vertically centred at the left edge or the right edge.  VsState is the visual-style
// state, FrameState the classic frame-control state.
void PaintChoiceMark(TTeCustomControl* Control, TPoint Size, TTeLeftRight Alignment, int VsPart, int VsState,
                     UINT FrameState) {
  // m is the mark's box at the origin. area spans the whole paint area and, for right alignment,
  // is narrowed to the last Size.X pixels so the mark sits at the right edge.
  TRect m{0, 0, Size.X, Size.Y};
  TRect area{0, 0, Control->PaintWidth(), Control->PaintHeight()};
  if (Alignment == ktaRightJustify) area.Left = Control->PaintWidth() - Size.X;
  // Centres m vertically while its left edge stays at area.Left.
  CenterRectVert(m, area, m);
  TCanvas* canvas = Control->Canvas();
  if (VisualStylesActive()) {
    const TTeVisualStyleApi& api = VisualStyleApi();
    // The theme is opened on each call, for the control's window or for no window while the handle
    // is not yet allocated, and closed right after drawing.
    HTHEME theme = api.OpenThemeData(Control->HandleAllocated() ? Control->Handle() : nullptr, u"Button");
    RECT rc = m;
    api.DrawThemeBackground(theme, canvas->GetHandle(), VsPart, VsState, &rc, nullptr);
    api.CloseThemeData(theme);
    return;
  }
  // The classic path needs a real handle for DrawFrameControl, and DFCS_INACTIVE is added when the
  // control is disabled.
  canvas->RequiredState({csHandleValid});
  RECT rc = m;
  DrawFrameControl(canvas->GetHandle(), &rc, DFC_BUTTON, FrameState | (Control->GetEnabled() ? 0 : DFCS_INACTIVE));
}

// The visual-style state: 1 normal, 2 hot, 3 pressed, 4 disabled, plus 4 per value step.
int ChoiceVsState(TTeCustomControl* Control, bool Pressed, int Value) {
  // Disabled outranks pressed, and pressed outranks hot. For example, a hot check box with Value 2
  // gives 2 * 4 + 2 = 10, and a pressed, checked radio button gives 1 * 4 + 3 = 7.
  int column = !Control->GetEnabled() ? 4 : Pressed ? 3 : Control->MouseInControl() ? 2 : 1;
  return Value * 4 + column;
}

// The caption beside the mark, left-aligned and vertically centred, embossed when disabled,
// with the focus frame around it.
void PaintChoiceText(TTeCustomControl* Control, const WideString& Caption, TPoint MarkSize, int32_t Spacing,
                     TTeLeftRight Alignment, bool WordWrap) {
  TCanvas* canvas = Control->Canvas();
  canvas->SetFont(Control->PaintFont());
  UINT flags = DT_EXPANDTABS | (WordWrap ? DT_WORDBREAK : 0);
  // The bidi adjustment is applied before both the measuring and the drawing, so they use the same
  // flags.
  flags = UINT(Control->DrawTextBiDiModeFlags(int32_t(flags)));
  // The measuring box is the control's width less the mark and 10 pixels, and starts as tall as
  // the caption without wrapping. DT_CALCRECT then fits it to the caption, growing it downwards
  // when word wrap breaks lines.
  TRect t{0, 0, Control->Width() - MarkSize.X - 10, GetWideTextHeight(canvas, Caption)};
  DrawWideText(canvas, Caption, t, flags | DT_CALCRECT);
  // For left alignment the text starts after the mark and Spacing; when the mark is on the right,
  // it starts 2 pixels in.
  TRect area{Alignment == ktaLeftJustify ? MarkSize.X + Spacing : 2, 0, Control->PaintWidth(),
             Control->PaintHeight()};
  CenterRectVert(t, area, t);
  // A disabled caption is drawn twice: first in clBtnHighlight one pixel down and to the right,
  // then in clBtnShadow at its own place.
  if (!Control->GetEnabled()) {
    canvas->GetFont()->SetColor(clBtnHighlight);
    TRect emboss{t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
    DrawWideText(canvas, Caption, emboss, flags);
    canvas->GetFont()->SetColor(clBtnShadow);
  }
  TRect r = t;
  DrawWideText(canvas, Caption, r, flags);
  // The focus frame is t widened by 1 pixel on the left, 3 on the right, and 2 above and below.
  if (Control->HasFocus()) DrawFocusRectColor(canvas, {t.Left - 1, t.Top - 2, t.Right + 3, t.Bottom + 2}, clBtnShadow);
}

// A left press: focus, capture and the pressed look.
void ChoicePress(TTeCustomControl* Control, TMouseButton Button, bool& Pressed) {
  if (Button != mbLeft) return;
  // Focus is taken before capture, and only if the control can take it; the press goes ahead
  // either way.
  if (Control->CanFocus()) Control->SetFocus();
  // Capture keeps MouseUp coming to this control even after the pointer leaves it, so
  // ChoiceRelease can judge by position.
  Control->SetMouseCapture(true);
  Pressed = true;
  Control->Invalidate();
}

// The release of a press: true when it lies within W x H, both edges included.
bool ChoiceRelease(TTeCustomControl* Control, bool& Pressed, int32_t X, int32_t Y, int32_t W, int32_t H) {
  // Any release after a press ends it, whatever the button. Without a press nothing happens and
  // false is returned.
  if (!Pressed) return false;
  Pressed = false;
  Control->Invalidate();
  Control->SetMouseCapture(false);
  // A release exactly at X == W or Y == H still counts as inside.
  return X >= 0 && X <= W && Y >= 0 && Y <= H;
}

}  // namespace

// ============================================================================ check box

const TClassInfo& TTeCustomCheckBox::ClassInfo() {
  // The TabStop default of true matches the constructor's SetTabStop(true).
  static const TClassInfo info =
      TClassInfo::Of<TTeCustomCheckBox, TTeCustomControl>("TTeCustomCheckBox")
          .Prop("Caption", &TTeCustomCheckBox::GetCaption,
                static_cast<void (TTeCustomCheckBox::*)(const WideString&)>(&TTeCustomCheckBox::SetCaption))
          .Prop("AllowGrayed", &TTeCustomCheckBox::GetAllowGrayed, &TTeCustomCheckBox::SetAllowGrayed)
          .Default(false)
          .Prop("Alignment", &TTeCustomCheckBox::GetAlignment, &TTeCustomCheckBox::SetAlignment)
          .Default(ktaLeftJustify)
          // State says it all; Checked is never written.
          .Prop("Checked", &TTeCustomCheckBox::GetChecked, &TTeCustomCheckBox::SetChecked)
          .Stored(false)
          .Prop("Spacing", &TTeCustomCheckBox::GetSpacing, &TTeCustomCheckBox::SetSpacing)
          .Default(5)
          .Prop("State", &TTeCustomCheckBox::GetState, &TTeCustomCheckBox::SetState)
          .Default(cbUnchecked)
          .Prop("WordWrap", &TTeCustomCheckBox::GetWordWrap, &TTeCustomCheckBox::SetWordWrap)
          .Default(false)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true)
          .Event("OnClick", &TTeCustomCheckBox::OnClick);
  return info;
}

TTeCustomCheckBox::TTeCustomCheckBox(TComponent* AOwner) : TTeCustomControl(AOwner), caption_(u"CheckBox") {
  // Keeps the current position and sets the default size of 98 by 20.
  SetBounds(Left(), Top(), 98, 20);
  SetTabStop(true);
  SetTransparent(true);
  SetPerformance(kspDoubleBuffer);
}

void TTeCustomCheckBox::DoClick() {
  // OnClick is suppressed while the component is loading, so a State read from storage raises no
  // event.
  if (!ComponentState().Contains(csLoading)) OnClick(this);
}

// The 13 by 13 size places the mark and also offsets the caption.
void TTeCustomCheckBox::GetMarkSize(TPoint& Size) { Size = {13, 13}; }

// With AllowGrayed the cycle is Unchecked, Grayed, Checked, then Unchecked; without it, Unchecked
// and Checked alternate. A Grayed state still moves to Checked when AllowGrayed is false.
void TTeCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TTeCustomCheckBox::SetState(TCheckBoxState Value) {
  // Setting the same state does nothing. Every real change, from code or from the user, raises
  // OnClick (outside loading) and repaints.
  if (state_ == Value) return;
  state_ = Value;
  DoClick();
  Invalidate();
}

void TTeCustomCheckBox::SetSpacing(int32_t Value) {
  if (TeStoreChanged(spacing_, Value)) Invalidate();
}

void TTeCustomCheckBox::SetAlignment(TTeLeftRight Value) {
  if (TeStoreChanged(alignment_, Value)) Invalidate();
}

void TTeCustomCheckBox::SetWordWrap(bool Value) {
  if (TeStoreChanged(wordWrap_, Value)) Invalidate();
}

void TTeCustomCheckBox::SetCaption(const WideString& Value) {
  if (TeStoreChanged(caption_, Value)) Invalidate();
}

void TTeCustomCheckBox::PaintContent() {
  TTeCustomControl::PaintContent();
  PaintMark();
  PaintText();
}

void TTeCustomCheckBox::PaintMark() {
  TPoint size;
  GetMarkSize(size);
  // Classic drawing shows grayed as checked plus DFCS_BUTTON3STATE, while the visual-style state
  // uses the state's integer value as its step.
  UINT frame = DFCS_BUTTONCHECK;
  if (state_ == cbChecked) frame |= DFCS_CHECKED;
  if (state_ == cbGrayed) frame |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  PaintChoiceMark(this, size, alignment_, 3, ChoiceVsState(this, pressed_, int(state_)), frame);
}

void TTeCustomCheckBox::PaintText() {
  TPoint size;
  GetMarkSize(size);
  PaintChoiceText(this, caption_, size, spacing_, alignment_, wordWrap_);
}

// Repaints on entry and exit because the mark's visual-style state depends on MouseInControl.
void TTeCustomCheckBox::MouseEnter() {
  TTeCustomControl::MouseEnter();
  Invalidate();
}

void TTeCustomCheckBox::MouseLeave() {
  TTeCustomControl::MouseLeave();
  Invalidate();
}

void TTeCustomCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  ChoicePress(this, Button, pressed_);
}

void TTeCustomCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Toggle, and with it OnClick, runs before the base MouseUp handling.
  if (ChoiceRelease(this, pressed_, X, Y, PaintWidth(), PaintHeight())) Toggle();
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
}

void TTeCustomCheckBox::KeyDown(WORD& Key, TShiftState Shift) {
  TTeCustomControl::KeyDown(Key, Shift);
  // Space only shows the pressed look here; the toggle waits for KeyUp.
  if (Key != VK_SPACE) return;
  pressed_ = true;
  Invalidate();
}

void TTeCustomCheckBox::KeyUp(WORD& Key, TShiftState) {
  // Not passed on: the check box raises no OnKeyUp.
  if (Key != VK_SPACE) return;
  // The toggle comes first, and only then is the pressed look cleared.
  Toggle();
  pressed_ = false;
  Invalidate();
}

void TTeCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // Accelerator matching uses an ANSI copy of the caption. The control toggles only if focus
      // actually arrived, and Result 1 marks the key as handled without passing it on.
      if (IsAccel(WORD(Message.WParam), WideToAnsi(caption_)) && CanFocus()) {
        SetFocus();
        Message.Result = 1;
        if (HasFocus()) Toggle();
        return;
      }
      break;
    case CM_TEXTCHANGED:
      // After base handling, the control's Text is copied into the caption, keeping the two in
      // step.
      TTeCustomControl::Dispatch(Message);
      SetCaption(AnsiToWide(GetText()));
      Invalidate();
      return;
    // A system colour change repaints and then still reaches the base handler.
    case WM_SYSCOLORCHANGE:
      Invalidate();
      break;
    default:
      break;
  }
  TTeCustomControl::Dispatch(Message);
}

// ============================================================================ radio button

const TClassInfo& TTeCustomRadioButton::ClassInfo() {
  // The TabStop default of false matches the constructor. Unlike the check box's, Checked here is
  // stored.
  static const TClassInfo info =
      TClassInfo::Of<TTeCustomRadioButton, TTeCustomControl>("TTeCustomRadioButton")
          .Prop("Caption", &TTeCustomRadioButton::GetCaption,
                static_cast<void (TTeCustomRadioButton::*)(const WideString&)>(&TTeCustomRadioButton::SetCaption))
          .Prop("Alignment", &TTeCustomRadioButton::GetAlignment, &TTeCustomRadioButton::SetAlignment)
          .Default(ktaLeftJustify)
          .Prop("Checked", &TTeCustomRadioButton::GetChecked, &TTeCustomRadioButton::SetChecked)
          .Default(false)
          .Prop("GroupIndex", &TTeCustomRadioButton::GetGroupIndex, &TTeCustomRadioButton::SetGroupIndex)
          .Default(uint8_t(0))
          .Prop("Spacing", &TTeCustomRadioButton::GetSpacing, &TTeCustomRadioButton::SetSpacing)
          .Default(5)
          .Prop("ItemTabStop", &TTeCustomRadioButton::GetItemTabStop, &TTeCustomRadioButton::SetItemTabStop)
          .Default(true)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(false)
          .Prop("WordWrap", &TTeCustomRadioButton::GetWordWrap, &TTeCustomRadioButton::SetWordWrap)
          .Default(false)
          .Event("OnClick", &TTeCustomRadioButton::OnClick);
  return info;
}

TTeCustomRadioButton::TTeCustomRadioButton(TComponent* AOwner)
    : TTeCustomControl(AOwner), caption_(u"RadioButton") {
  SetBounds(Left(), Top(), 98, 20);
  // A new radio button is no tab stop; SetChecked turns tab stop on for whichever button becomes
  // checked.
  SetTabStop(false);
  SetTransparent(true);
  SetPerformance(kspDoubleBuffer);
}

void TTeCustomRadioButton::DoClick() {
  if (!ComponentState().Contains(csLoading)) OnClick(this);
}

void TTeCustomRadioButton::GetMarkSize(TPoint& Size) { Size = {13, 13}; }

void TTeCustomRadioButton::SetChecked(bool Value) {
  // Setting the current value does nothing, which also ends the recursion below when a sibling is
  // already unchecked.
  if (checked_ == Value) return;
  // Only the checked button of a group is a tab stop.
  SetTabStop(Value);
  checked_ = Value;
  if (Value) {
    // Siblings on the same parent with the same GroupIndex are unchecked, and a button without a
    // parent has no group. Each sibling unchecked here loses its tab stop and repaints but raises
    // no OnClick, which fires only for the button becoming checked.
    if (TWinControl* parent = Parent())
      for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TTeCustomRadioButton*>(parent->Controls(i));
        if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
      }
    DoClick();
  }
  Invalidate();
}

void TTeCustomRadioButton::SetSpacing(int32_t Value) {
  if (TeStoreChanged(spacing_, Value)) Invalidate();
}

void TTeCustomRadioButton::SetAlignment(TTeLeftRight Value) {
  if (TeStoreChanged(alignment_, Value)) Invalidate();
}

void TTeCustomRadioButton::SetCaption(const WideString& Value) {
  if (TeStoreChanged(caption_, Value)) Invalidate();
}

void TTeCustomRadioButton::PaintContent() {
  TTeCustomControl::PaintContent();
  PaintMark();
  PaintText();
}

void TTeCustomRadioButton::PaintMark() {
  TPoint size;
  GetMarkSize(size);
  // The checked flag selects step 0 or 1 of ChoiceVsState.
  PaintChoiceMark(this, size, alignment_, 2, ChoiceVsState(this, pressed_, checked_ ? 1 : 0),
                  DFCS_BUTTONRADIO | (checked_ ? DFCS_CHECKED : 0));
}

void TTeCustomRadioButton::PaintText() {
  TPoint size;
  GetMarkSize(size);
  PaintChoiceText(this, caption_, size, spacing_, alignment_, wordWrap_);
}

void TTeCustomRadioButton::FocusEnter() {
  TTeCustomControl::FocusEnter();
  // Receiving focus checks the button, and with it unchecks the rest of its group.
  SetChecked(true);
}

void TTeCustomRadioButton::MouseEnter() {
  TTeCustomControl::MouseEnter();
  Invalidate();
}

void TTeCustomRadioButton::MouseLeave() {
  TTeCustomControl::MouseLeave();
  Invalidate();
}

void TTeCustomRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  ChoicePress(this, Button, pressed_);
}

void TTeCustomRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The release is tested against Width and Height rather than the paint size. An already checked
  // button stays checked, so a click never unchecks a radio button.
  if (ChoiceRelease(this, pressed_, X, Y, Width(), Height()) && !checked_) SetChecked(true);
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
}

void TTeCustomRadioButton::KeyDown(WORD& Key, TShiftState Shift) {
  TTeCustomControl::KeyDown(Key, Shift);
  if (Key != VK_SPACE) return;
  pressed_ = true;
  Invalidate();
}

void TTeCustomRadioButton::KeyUp(WORD& Key, TShiftState) {
  // Not passed on: the radio button raises no OnKeyUp.
  if (Key != VK_SPACE) return;
  // Space only ever checks the button, never unchecks it.
  if (!checked_) SetChecked(true);
  pressed_ = false;
  Invalidate();
}

void TTeCustomRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(WORD(Message.WParam), WideToAnsi(caption_)) && CanFocus()) {
        SetFocus();
        Message.Result = 1;
        // The accelerator focuses the button and, if focus arrived, checks it. FocusEnter may
        // already have checked it, and SetChecked ignores the repeat.
        if (HasFocus()) SetChecked(true);
        return;
      }
      break;
    case CM_TEXTCHANGED:
      TTeCustomControl::Dispatch(Message);
      SetCaption(AnsiToWide(GetText()));
      Invalidate();
      return;
    default:
      break;
  }
  TTeCustomControl::Dispatch(Message);
}
