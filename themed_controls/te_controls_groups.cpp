// The group box, with its optional caption check box that enables or disables every child,
// and the label, with alignment, vertical layout, automatic sizing and an accelerator that
// focuses another control.
//
// Sections: measuring / group box: properties / group box: caption check box / group box:
// painting and messages / label.
#include <algorithm>

#include "platform/runtime/Strings.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_winxp.h"

// ============================================================================ measuring

namespace {

// A canvas on a scratch bitmap in Font, for measuring outside painting.
struct TMeasureCanvas {
  // Bitmap is declared before Canvas, so it is built first; Canvas's initializer calls
  // Bitmap.GetCanvas() and relies on this member order.
  TBitmap Bitmap;
  // Points into Bitmap, so it is valid only while this struct lives.
  TCanvas* Canvas;
  // The font is set at construction, so TextWidth and TextHeight measure in that font without any
  // window or paint cycle.
  explicit TMeasureCanvas(TFont* Font) : Canvas(Bitmap.GetCanvas()) { Canvas->SetFont(Font); }
};

}  // namespace

// ============================================================================ group box: properties

const TClassInfo& TTeCustomGroupBox::ClassInfo() {
  // Built once on first call and shared. Caption's setter goes through static_cast to pick the
  // WideString overload of the overloaded SetCaption.
  static const TClassInfo info =
      TClassInfo::Of<TTeCustomGroupBox, TTeCustomControl>("TTeCustomGroupBox")
          .Prop("CaptionMargin", &TTeCustomGroupBox::GetCaptionMargin, &TTeCustomGroupBox::SetCaptionMargin)
          .Default(12)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(false)
          .Prop("Caption", &TTeCustomGroupBox::GetCaption,
                static_cast<void (TTeCustomGroupBox::*)(const WideString&)>(&TTeCustomGroupBox::SetCaption))
          .Prop("CheckBoxAlignment", &TTeCustomGroupBox::GetCheckBoxAlignment,
                &TTeCustomGroupBox::SetCheckBoxAlignment)
          .Default(ktaLeftJustify)
          .Prop("Checked", &TTeCustomGroupBox::GetChecked, &TTeCustomGroupBox::SetChecked)
          .Default(true)
          .Prop("UseCheckBox", &TTeCustomGroupBox::GetUseCheckBox, &TTeCustomGroupBox::SetUseCheckBox)
          .Default(false)
          .Event("OnCheckBoxClick", &TTeCustomGroupBox::OnCheckBoxClick);
  return info;
}

TTeCustomGroupBox::TTeCustomGroupBox(TComponent* AOwner) : TTeCustomControl(AOwner) {
  // csAcceptsControls is among these styles, which lets other controls be placed inside the group
  // box.
  for (TControlStyleItem s :
       {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks, csReplicatable})
    ControlStyle.Include(s);
  SetTransparent(false);
  SetColor(clBtnFace);
  // Keeps the current position and gives a new group box a size of 100 by 90.
  SetBounds(Left(), Top(), 100, 90);
}

TTeCustomGroupBox::~TTeCustomGroupBox() = default;

void TTeCustomGroupBox::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomControl::Notification(AComponent, Operation);
  // Clears the pointer when the caption check box is freed elsewhere, so later code that tests
  // checkBox_ does not reach a freed object.
  if (Operation == opRemove && AComponent == checkBox_) checkBox_ = nullptr;
}

int32_t TTeCustomGroupBox::CaptionTextHeight() {
  // Measures on a scratch canvas, so it works before a window handle exists and outside painting.
  TMeasureCanvas m(GetFont());
  return m.Canvas->TextHeight(WideToAnsi(caption_));
}

void TTeCustomGroupBox::GetFrameRect(TRect& R) {
  // The caption band is the check box's height when one is in use, otherwise the caption's text
  // height.
  int32_t h = GetUseCheckBox() ? checkBox_->Height() : CaptionTextHeight();
  // The frame's top edge runs through the middle of the caption band. Example: a band 16 high
  // gives the rectangle {3, 9, Width-2, Height-2}, so the caption sits across the top line.
  R = {3, h / 2 + 1, Width() - 2, Height() - 2};
}

TRect TTeCustomGroupBox::GetClientRect() {
  // Children are laid out below the caption band. Example: text height 16 gives {0, 16,
  // PaintWidth(), PaintHeight()}.
  int32_t top = GetUseCheckBox() ? checkBox_->Height() : CaptionTextHeight();
  return {0, top, PaintWidth(), PaintHeight()};
}

void TTeCustomGroupBox::SetCaptionMargin(int32_t Value) {
  if (captionMargin_ == Value) return;
  captionMargin_ = Value;
  // The check box's Left is captionMargin_, so a new margin must move it.
  if (useCheckBoxFlag_ && checkBox_) AdjustCheckBox();
  Invalidate();
}

void TTeCustomGroupBox::SetCaption(const WideString& Value) {
  if (caption_ == Value) return;
  caption_ = Value;
  if (GetUseCheckBox()) {
    // The check box shows the group's caption, and its width depends on that text, so it is
    // refitted after the text changes.
    checkBox_->SetCaption(Value);
    AdjustCheckBox();
  }
  Invalidate();
}

TTeLeftRight TTeCustomGroupBox::GetCheckBoxAlignment() const {
  // Reads from the live check box when there is one, otherwise from the stored value that
  // SetUseCheckBox will apply.
  return checkBox_ ? checkBox_->GetAlignment() : checkBoxAlignment_;
}

void TTeCustomGroupBox::SetCheckBoxAlignment(TTeLeftRight Value) {
  // Stored even without a check box, so that a box created later gets it.
  checkBoxAlignment_ = Value;
  if (checkBox_) checkBox_->SetAlignment(Value);
}

void TTeCustomGroupBox::SetChecked(bool Value) {
  // This equality test ends the round trip when CheckBoxClick calls back with the box's own state.
  if (checked_ == Value) return;
  checked_ = Value;
  // Without a check box the value is only stored; SetUseCheckBox applies it when the box is made.
  if (!GetUseCheckBox()) return;
  checkBox_->SetChecked(Value);
  // Routes through SetEnabled so that EnabledChanged moves every child to the new state.
  SetEnabled(Value);
}

void TTeCustomGroupBox::SetEnabled(bool Value) {
  // While the check box is in use, the group box itself stays enabled whatever Value is, so its
  // child check box can still be clicked. EnabledChanged then takes the children's state from
  // checked_. Example: SetChecked(false) leaves enabledFlag_ true and disables every child except
  // the box.
  enabledFlag_ = Value || GetUseCheckBox();
  // Sent even when nothing changed; Dispatch passes it to the base and then to EnabledChanged.
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// ============================================================================ group box: caption check box

TTeCustomCheckBox* TTeCustomGroupBox::CreateCheckBox() { return new TTeCustomCheckBox(this); }

void TTeCustomGroupBox::SetUseCheckBox(bool Value) {
  // Stored first, so that GetUseCheckBox and Loaded see the request even while the box is being
  // built.
  useCheckBoxFlag_ = Value;
  if (Value) {
    // Reuses an existing box and creates one only when none exists.
    if (!checkBox_) checkBox_ = CreateCheckBox();
    checkBox_->SetParent(this);
    checkBox_->OnClick = TNotifyEvent(this, &TTeCustomGroupBox::CheckBoxClick);
    checkBox_->SetAlignment(checkBoxAlignment_);
    checkBox_->SetChecked(checked_);
    checkBox_->SetTop(0);
    checkBox_->SetCaption(caption_);
    // Caption and alignment are set before sizing, because AdjustCheckBox measures the box's
    // caption text.
    AdjustCheckBox();
  } else {
    // std::exchange clears checkBox_ before the delete runs, so nothing reached during the box's
    // destruction finds the old pointer.
    delete std::exchange(checkBox_, nullptr);
  }
  Invalidate();
}

void TTeCustomGroupBox::CheckBoxClick(TObject*) {
  // The group's own Click fires first, then checked_ is synced, and only then is OnCheckBoxClick
  // called.
  TTeCustomControl::Click();
  if (checkBox_) SetChecked(checkBox_->GetChecked());
  OnCheckBoxClick(this);
}

void TTeCustomGroupBox::AdjustCheckBox() {
  if (!checkBox_) return;
  TPoint mark;
  checkBox_->GetMarkSize(mark);
  TMeasureCanvas m(checkBox_->GetFont());
  int32_t textWidth = m.Canvas->TextWidth(WideToAnsi(checkBox_->GetCaption()));
  // The width is the mark plus spacing plus text plus 6, capped so the box stops 2 pixels short of
  // the right edge. Example: Width 100, margin 12, mark 13, spacing 4, text 50 gives min(86, 73) =
  // 73; with text 80 it gives min(86, 103) = 86.
  int32_t width = std::min(Width() - captionMargin_ - 2, mark.X + checkBox_->GetSpacing() + textWidth + 6);
  checkBox_->SetBounds(captionMargin_, checkBox_->Top(), width, checkBox_->Height());
  checkBox_->Invalidate();
}

void TTeCustomGroupBox::EnabledChanged() {
  bool useBox = GetUseCheckBox();
  // With a check box, children follow checked_ rather than the group's own enabled state, which
  // SetEnabled keeps true.
  bool value = useBox ? checked_ : GetEnabled();
  for (int32_t i = ControlCount() - 1; i >= 0; --i) {
    TControl* child = Controls(i);
    // The check box is skipped, so it stays usable to turn the group back on.
    if (child != checkBox_) child->SetEnabled(value);
  }
  Invalidate();
}

void TTeCustomGroupBox::Loaded() {
  TTeCustomControl::Loaded();
  // Applies the streamed flag once every property has been read, whatever order Caption, Checked
  // and UseCheckBox were read in.
  SetUseCheckBox(useCheckBoxFlag_);
}

// ============================================================================ group box: painting and messages

void TTeCustomGroupBox::PaintContent() {
  TTeCustomControl::PaintContent();
  TCanvas* canvas = Canvas();
  canvas->SetFont(GetFont());
  TRect f;
  GetFrameRect(f);
  bool useBox = GetUseCheckBox();
  AnsiString text = WideToAnsi(caption_);
  // This is the gap in the frame's top line: the check box's own size, or the caption text
  // measured in the group's font.
  TRect c = useBox ? TRect{captionMargin_, 0, captionMargin_ + checkBox_->Width(), checkBox_->Height()}
                   : TRect{captionMargin_, 0, captionMargin_ + canvas->TextWidth(text), canvas->TextHeight(text)};
  // Pads the gap by 3 pixels on each side so the line stops short of the text. An empty caption
  // keeps a zero-width gap, so the top line is unbroken.
  if (!caption_.empty()) c.Left -= 3, c.Right += 3;
  HDC dc = canvas->GetHandle();
  if (VisualStylesActive()) {
    const TTeVisualStyleApi& api = VisualStyleApi();
    // Passes no window when no handle is allocated, instead of asking for Handle().
    HTHEME theme = api.OpenThemeData(HandleAllocated() ? Handle() : nullptr, u"Button");
    canvas->Refresh();
    int saved = SaveDC(dc);
    // The gap is clipped out so the themed frame is not drawn through the caption. SaveDC and
    // RestoreDC undo that clipping afterwards.
    ExcludeClipRect(dc, c.Left, c.Top, c.Right, c.Bottom);
    RECT rf = f;
    api.DrawThemeBackground(theme, dc, 4, 1, &rf, nullptr);
    canvas->Refresh();
    RestoreDC(dc, saved);
    // The check box paints its own caption. Text is drawn here only when the DrawThemeText entry
    // point is present.
    if (!useBox && !caption_.empty() && api.DrawThemeText) {
      canvas->GetFont()->SetColor(clHighlight);
      // Makes sure the handle is valid and the font is selected into the DC before the direct API
      // call draws with it.
      canvas->RequiredState({csHandleValid, csFontValid});
      RECT rc = c;
      api.DrawThemeText(theme, dc, 4, 1, reinterpret_cast<LPCWSTR>(caption_.c_str()), int(caption_.size()),
                        DWORD(DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE)), 0, &rc);
    }
    api.CloseThemeData(theme);
    // The classic drawing below is only for when visual styles are off.
    return;
  }
  // Two passes make an etched frame: a highlight line, then a shadow line one pixel up and left.
  // Example: f {3,9,98,88} draws highlight there and shadow at {2,8,97,87}. The top edge skips
  // from c.Left to c.Right.
  for (int pass = 0; pass < 2; ++pass) {
    TColor color = pass == 0 ? clBtnHighlight : clBtnShadow;
    int32_t d = pass == 0 ? 0 : -1;
    TRect r{f.Left + d, f.Top + d, f.Right + d, f.Bottom + d};
    CanvasMoveTo(canvas, r.Left, r.Top);
    DrawLineTo(canvas, c.Left, r.Top, color);
    CanvasMoveTo(canvas, c.Right, r.Top);
    DrawLineTo(canvas, r.Right, r.Top, color);
    DrawLineTo(canvas, r.Right, r.Bottom, color);
    DrawLineTo(canvas, r.Left, r.Bottom, color);
    DrawLineTo(canvas, r.Left, r.Top, color);
  }
  if (useBox) return;
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  // A disabled caption is embossed: a highlight copy offset by 1,1, then the main text in shadow
  // colour.
  if (!GetEnabled()) {
    canvas->GetFont()->SetColor(clBtnHighlight);
    TRect emboss{c.Left + 1, c.Top + 1, c.Right + 1, c.Bottom + 1};
    DrawWideText(canvas, caption_, emboss, flags);
    canvas->GetFont()->SetColor(clBtnShadow);
  }
  DrawWideText(canvas, caption_, c, flags);
}

void TTeCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TTeCustomControl::Dispatch(Message);
      // The base updates Width first; the check box is then refitted to the new cap.
      if (GetUseCheckBox()) AdjustCheckBox();
      return;
    case CM_ENABLEDCHANGED:
      // The base handles the message first, then the children are moved to match.
      TTeCustomControl::Dispatch(Message);
      EnabledChanged();
      return;
    case CM_DIALOGCHAR:
      // When the key matches the caption's accelerator, focus goes to the first child, in Controls
      // order, that can take it; the check box qualifies too. If no child can take focus, the
      // message falls through to the base.
      if (IsAccel(WORD(Message.WParam), WideToAnsi(caption_)))
        for (int32_t i = 0; i < ControlCount(); ++i) {
          auto* child = dynamic_cast<TWinControl*>(Controls(i));
          if (child && child->CanFocus()) {
            child->SetFocus();
            Message.Result = 1;
            return;
          }
        }
      break;
    case CM_TEXTCHANGED:
      TTeCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default:
      break;
  }
  TTeCustomControl::Dispatch(Message);
}

// ============================================================================ label

const TClassInfo& TTeCustomLabel::ClassInfo() {
  // Built once and shared; Caption's overloaded setter is picked with static_cast, as for the
  // group box.
  static const TClassInfo info =
      TClassInfo::Of<TTeCustomLabel, TTeGraphicControl>("TTeCustomLabel")
          .Prop("Alignment", &TTeCustomLabel::GetAlignment, &TTeCustomLabel::SetAlignment)
          .Default(taLeftJustify)
          .Prop("AutoSize", &TControl::GetAutoSize, &TTeCustomLabel::SetAutoSize)
          .Default(true)
          .Prop("Caption", &TTeCustomLabel::GetCaption,
                static_cast<void (TTeCustomLabel::*)(const WideString&)>(&TTeCustomLabel::SetCaption))
          .Prop("FocusControl", &TTeCustomLabel::GetFocusControl, &TTeCustomLabel::SetFocusControl)
          .Prop("ShowAccelChar", &TTeCustomLabel::GetShowAccelChar, &TTeCustomLabel::SetShowAccelChar)
          .Default(true)
          .Prop("Transparent", &TTeGraphicControl::GetTransparent, &TTeGraphicControl::SetTransparent)
          .Default(true)
          .Prop("Layout", &TTeCustomLabel::GetLayout, &TTeCustomLabel::SetLayout)
          .Default(tlTop)
          .Prop("WordWrap", &TTeCustomLabel::GetWordWrap, &TTeCustomLabel::SetWordWrap)
          .Default(false);
  return info;
}

TTeCustomLabel::TTeCustomLabel(TComponent* AOwner) : TTeGraphicControl(AOwner) {
  ControlStyle.Include(csOpaque);
  ControlStyle.Include(csReplicatable);
  SetBounds(Left(), Top(), 65, 17);
  SetTransparent(true);
  // Calls the base setter directly, skipping this class's override and its AdjustBounds.
  TControl::SetAutoSize(true);
}

// The one source of text for both measuring and painting in DoDrawText.
void TTeCustomLabel::GetLabelText(WideString& Text) { Text = caption_; }

void TTeCustomLabel::SetAutoSize(bool Value) {
  TControl::SetAutoSize(Value);
  // AdjustBounds returns at once when AutoSize is off, so turning it off keeps the current size.
  AdjustBounds();
}

void TTeCustomLabel::SetCaption(const WideString& Value) {
  if (caption_ == Value) return;
  caption_ = Value;
  AdjustBounds();
  Invalidate();
}

void TTeCustomLabel::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  AdjustBounds();
  Invalidate();
}

void TTeCustomLabel::SetAlignment(TAlignment Value) {
  if (TeStoreChanged(alignment_, Value)) Invalidate();
}

void TTeCustomLabel::SetShowAccelChar(bool Value) {
  if (TeStoreChanged(showAccelChar_, Value)) Invalidate();
}

void TTeCustomLabel::SetLayout(TTextLayout Value) {
  if (TeStoreChanged(layout_, Value)) Invalidate();
}

void TTeCustomLabel::SetFocusControl(TWinControl* Value) {
  if (focusControl_ == Value) return;
  // Moves the free notification from the old control to the new one, so that Notification can
  // clear the pointer when that control is freed.
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TTeCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TTeGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TTeCustomLabel::DoDrawText(TRect& R, UINT Flags) {
  // Without a parent neither measuring nor painting is done, and R is left as passed.
  if (!Parent()) return;
  WideString text;
  GetLabelText(text);
  bool measuring = Flags & DT_CALCRECT;
  // An empty label keeps the height of one line.
  if (measuring && (text.empty() || (showAccelChar_ && text == u"&"))) text += u' ';
  if (!showAccelChar_) Flags |= DT_NOPREFIX;
  // Adjusts the flags for the control's bidirectional mode before drawing or measuring.
  Flags = UINT(DrawTextBiDiModeFlags(int32_t(Flags)));
  // Measuring may happen outside painting, where the label has no canvas of its own.
  TMeasureCanvas scratch(GetFont());
  // With DT_CALCRECT, R receives the measured size instead of text being drawn.
  TCanvas* canvas = measuring ? scratch.Canvas : Canvas();
  canvas->SetFont(GetFont());
  // Disabled text is embossed as in the group box. When measuring, the offset copy leaves R
  // unchanged.
  if (!GetEnabled()) {
    canvas->GetFont()->SetColor(clBtnHighlight);
    TRect emboss{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
    DrawWideText(canvas, text, emboss, Flags);
    canvas->GetFont()->SetColor(clBtnShadow);
  }
  DrawWideText(canvas, text, R, Flags);
}

void TTeCustomLabel::PaintContent() {
  TTeGraphicControl::PaintContent();
  TRect r = GetClientRect();
  // Indexed by alignment_, so the entries must follow the enum order: left, right, center.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = (wordWrap_ ? DT_WORDBREAK : 0) | kAlign[alignment_];
  // For centre or bottom layout the text is measured first and shifted down. Example: Height 40
  // and measured Bottom 16 give a shift of 24 for bottom, or 12 for centre.
  if (layout_ != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT | DT_EXPANDTABS);
    int32_t shift = Height() - calc.Bottom;
    if (layout_ == tlCenter) shift /= 2;
    r.Top += shift;
    r.Bottom += shift;
  }
  DoDrawText(r, flags | DT_EXPANDTABS);
}

void TTeCustomLabel::AdjustBounds() {
  // Skipped while loading or reading; Loaded calls it again once streaming ends.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading) || !GetAutoSize()) return;
  TRect r = GetClientRect();
  // Measures inside the current client width, so word wrap breaks lines at the present width.
  DoDrawText(r, (wordWrap_ ? DT_WORDBREAK : 0) | DT_CALCRECT | DT_EXPANDTABS);
  int32_t x = Left();
  TAlignment alignment = alignment_;
  // A right-to-left control mirrors left and right alignment; centred text is left alone.
  if (UseRightToLeftAlignment() && alignment != taCenter)
    alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  // Right-aligned labels keep their right edge fixed. Example: Left 100, Width 65, new width 40
  // gives x = 125, so the right edge stays at 165.
  if (alignment == taRightJustify) x += Width() - r.Right;
  SetBounds(x, Top(), r.Right, r.Bottom);
}

void TTeCustomLabel::Loaded() {
  TTeGraphicControl::Loaded();
  AdjustBounds();
}

void TTeCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      // The text is copied into caption_, and the base handler is not called for this message.
      SetCaption(AnsiToWide(GetText()));
      // Runs even when SetCaption returned early because the caption was unchanged.
      AdjustBounds();
      return;
    case CM_FONTCHANGED:
      // The base applies the new font first, then the label is measured with it.
      TTeGraphicControl::Dispatch(Message);
      AdjustBounds();
      return;
    case CM_DIALOGCHAR:
      // Focus moves only when there is a target control, the label is enabled, accelerators are
      // shown, the key matches the caption, and the target can take focus. Otherwise the message
      // goes to the base.
      if (focusControl_ && GetEnabled() && showAccelChar_ && IsAccel(WORD(Message.WParam), WideToAnsi(caption_)) &&
          focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TTeGraphicControl::Dispatch(Message);
}
