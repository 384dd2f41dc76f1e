// The scroll bar: a windowless bar that themed controls make as theirs.
//
// Sections: creation and properties / geometry / painting / stepping and the repeat timer /
// mouse.
#include <algorithm>

#include "platform/runtime/MathUtils.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_winxp.h"

namespace {

// A windowless scroll bar whose whole layout is worked out on demand from its size, border width,
// range, page size and position, with no cached rectangles. Geometry calls chain track, button
// size, thumb size and position-to-pixel, and both painting and hit testing reuse that chain.
// Keys, the repeat timer and mouse drags all reach the value through Scroll, which lets the
// OnScroll handler adjust the target, and then SetPosition, which clamps it and fires OnChange.
// The hot and down flags, lastMouse_ and grabOffset_ are written by the mouse handlers and read by
// painting and by the timer.
bool PointIn(const TRect& R, int32_t X, int32_t Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// The vertical thumb metric sets the button length, the default thumb length and the bar thickness
// for both orientations.
int32_t ThumbLength() { return GetSystemMetrics(SM_CYVTHUMB); }

}  // namespace

// ============================================================================ creation and properties

void DrawVisualStylePart(TControl* Control, TCanvas* Canvas, const char16_t* ClassName, int32_t Part,
                         int32_t State, const TRect& R) {
  const TTeVisualStyleApi& api = VisualStyleApi();
  TWinControl* parent = Control->Parent();
  // The parent's window handle is used when one exists, otherwise none; if no theme data opens,
  // nothing is drawn.
  HTHEME theme =
      api.OpenThemeData(parent && parent->HandleAllocated() ? parent->Handle() : nullptr, ClassName);
  if (!theme) return;
  RECT rc = R;
  api.DrawThemeBackground(theme, Canvas->GetHandle(), Part, State, &rc, nullptr);
  api.CloseThemeData(theme);
}

const TClassInfo& TTeCustomScrollBar::ClassInfo() {
  using C = TTeCustomScrollBar;
  // Built once on first call; each property is registered with its default value.
  static const TClassInfo info = TClassInfo::Of<C, TTeGraphicControl>("TTeCustomScrollBar")
                                     .Prop("Kind", &C::GetKind, &C::SetKind)
                                     .Default(sbHorizontal)
                                     .Prop("Min", &C::GetMin, &C::SetMin)
                                     .Default(0)
                                     .Prop("Max", &C::GetMax, &C::SetMax)
                                     .Default(100)
                                     .Prop("Position", &C::GetPosition, &C::SetPosition)
                                     .Default(0)
                                     .Prop("PageSize", &C::GetPageSize, &C::SetPageSize)
                                     .Default(0)
                                     .Prop("SmallChange", &C::GetSmallChange, &C::SetSmallChange)
                                     .Default(int16_t(1))
                                     .Prop("LargeChange", &C::GetLargeChange, &C::SetLargeChange)
                                     .Default(int16_t(1))
                                     .Prop("BorderWidth", &C::GetBorderWidth, &C::SetBorderWidth)
                                     .Default(1)
                                     .Prop("ShowButtons", &C::GetShowButtons, &C::SetShowButtons)
                                     .Default(true)
                                     .Event("OnChange", &C::OnChange)
                                     .Event("OnScroll", &C::OnScroll);
  return info;
}

TTeCustomScrollBar::TTeCustomScrollBar(TComponent* AOwner) : TTeGraphicControl(AOwner) {
  ControlStyle.Include(csCaptureMouse);
  // The border width is still 0 here, as the bar's height is taken.
  borderWidth_ = 0;
  // The default size is 121 pixels long and exactly one thumb length thick, with no room for a
  // border.
  SetBounds(Left(), Top(), 121, ThumbLength());
  borderWidth_ = 1;
  SetPerformance(kspDoubleBuffer);
}

TTeCustomScrollBar::~TTeCustomScrollBar() = default;

void TTeCustomScrollBar::SetKind(TScrollBarKind Value) {
  if (kind_ == Value) return;
  kind_ = Value;
  // Only at design time: a bar whose shape disagrees with the new kind has its width and height
  // swapped, so 121x17 turned vertical becomes 17x121.
  if (ComponentState().Contains(csDesigning) &&
      ((kind_ == sbHorizontal && Width() < Height()) || (kind_ == sbVertical && Height() < Width())))
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TTeCustomScrollBar::SetMin(int32_t Value) {
  if (min_ == Value) return;
  // Min never passes Max; position and page size are pulled back into the new range, but OnChange
  // is not fired for that move.
  min_ = std::min(Value, max_);
  if (position_ < min_) position_ = min_;
  // The range holds max-min+1 values, so Min 0 and Max 100 allow a page of at most 101.
  if (pageSize_ > max_ - min_ + 1) pageSize_ = max_ - min_ + 1;
  Invalidate();
}

void TTeCustomScrollBar::SetMax(int32_t Value) {
  if (max_ == Value) return;
  max_ = std::max(Value, min_);
  if (position_ > max_) position_ = max_;
  if (pageSize_ > max_ - min_ + 1) pageSize_ = max_ - min_ + 1;
  Invalidate();
}

void TTeCustomScrollBar::SetPosition(int32_t Value) {
  // The value is clamped before the comparison, so an out-of-range value that clamps to the
  // current position fires nothing.
  Value = std::clamp(Value, min_, max_);
  if (position_ == Value) return;
  position_ = Value;
  Invalidate();
  Change();
}

void TTeCustomScrollBar::SetPageSize(int32_t Value) {
  // Negative sizes are ignored rather than clamped.
  if (pageSize_ == Value || Value < 0) return;
  pageSize_ = std::min(Value, max_ - min_ + 1);
  Invalidate();
}

void TTeCustomScrollBar::SetBorderWidth(int32_t Value) {
  if (borderWidth_ == Value) return;
  borderWidth_ = Value;
  Invalidate();
}

void TTeCustomScrollBar::SetShowButtons(bool Value) {
  if (showButtons_ == Value) return;
  showButtons_ = Value;
  Invalidate();
}

void TTeCustomScrollBar::UpdateSize() {
  // Thickness is one thumb length plus the border on both sides, for example 17 + 2*1 = 19.
  int32_t across = ThumbLength() + 2 * borderWidth_;
  if (kind_ == sbVertical)
    SetWidth(across);
  else
    SetHeight(across);
}

bool TTeCustomScrollBar::IsThumbVisible() {
  // A disabled bar hides its thumb at run time but still shows it in the designer; otherwise the
  // thumb is hidden when its rectangle is empty.
  if (!GetEnabled() && !ComponentState().Contains(csDesigning)) return false;
  TRect r;
  GetThumbRect(r);
  return !RectIsEmpty(r);
}

void TTeCustomScrollBar::Scroll(TTeScrollCode ScrollCode, int32_t& ScrollPos) {
  // ScrollPos is passed by reference so the handler can change the target; every caller then
  // applies it through SetPosition, which clamps it.
  OnScroll(this, ScrollCode, ScrollPos);
}

void TTeCustomScrollBar::Change() { OnChange(this); }

void TTeCustomScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TTeGraphicControl::Dispatch(Message);
      // The base handler runs first, then the result is overwritten with 1.
      Message.Result = 1;
      return;
    case CM_ENABLEDCHANGED:
      TTeGraphicControl::Dispatch(Message);
      Invalidate();
      return;
    default:
      TTeGraphicControl::Dispatch(Message);
  }
}

// ============================================================================ geometry

int32_t TTeCustomScrollBar::GetButtonSize() {
  int32_t b = ThumbLength();
  int32_t l = Length() - 2 * borderWidth_;
  // When the length inside the borders cannot hold two full buttons, each gets half: Length 30
  // with border 1 leaves 28, less than 2*17, so each button is 14.
  if (l < 2 * b) b = l / 2;
  return b;
}

void TTeCustomScrollBar::GetTrackRect(TRect& R) {
  const int32_t bw = borderWidth_;
  // The track starts as the area inside the border and loses one button length at each end along
  // the axis when buttons are shown.
  R = {bw, bw, Width() - bw, Height() - bw};
  if (!showButtons_) return;
  const int32_t b = GetButtonSize();
  if (kind_ == sbHorizontal) {
    R.Left += b;
    R.Right -= b;
  } else {
    R.Top += b;
    R.Bottom -= b;
  }
}

int32_t TTeCustomScrollBar::TrackStart() {
  TRect r;
  GetTrackRect(r);
  return kind_ == sbHorizontal ? r.Left : r.Top;
}

int32_t TTeCustomScrollBar::TrackEnd() {
  TRect r;
  GetTrackRect(r);
  return kind_ == sbHorizontal ? r.Right : r.Bottom;
}

void TTeCustomScrollBar::GetLineUpButtonRect(TRect& R) {
  const int32_t bw = borderWidth_, b = GetButtonSize();
  // Button rectangles are computed even when buttons are hidden; callers check showButtons_
  // themselves.
  if (kind_ == sbHorizontal)
    R = {bw, bw, bw + b, Height() - bw};
  else
    R = {bw, bw, Width() - bw, bw + b};
}

void TTeCustomScrollBar::GetLineDownButtonRect(TRect& R) {
  const int32_t bw = borderWidth_, b = GetButtonSize();
  if (kind_ == sbHorizontal)
    R = {Width() - bw - b, bw, Width() - bw, Height() - bw};
  else
    R = {bw, Height() - bw - b, Width() - bw, Height() - bw};
}

int32_t TTeCustomScrollBar::GetThumbSize() {
  const int32_t track = TrackEnd() - TrackStart();
  int32_t s = ThumbLength();
  // With a page size the thumb is proportional but never below two thirds of the metric: a track
  // of 87, page 10 and range 0..100 gives round(8.61) = 9, raised to (17/3)*2 = 10.
  if (pageSize_ > 0)
    s = std::max(int32_t(Round((long double)track * pageSize_ / ((long double)max_ - min_ + 1))),
                 (ThumbLength() / 3) * 2);
  // A track no longer than the thumb yields 0, which leaves the thumb rectangle empty and so hides
  // it.
  return track > s ? s : 0;
}

int32_t TTeCustomScrollBar::PositionToPixel() {
  const int32_t start = TrackStart();
  // range is the number of steps the thumb can take: max-min when there is no page, max-min-page+1
  // with one; free is the track length left over after the thumb.
  const int64_t range = int64_t(max_) - min_ - pageSize_ + (pageSize_ != 0 ? 1 : 0);
  const int32_t free = TrackEnd() - start - GetThumbSize();
  int32_t at;
  // No room to move puts the thumb at the start; a position past the start of the last page pins
  // it to the end.
  if (int64_t(max_) - min_ - pageSize_ + 1 <= 0 || range <= 0)
    at = start;
  else if (int64_t(position_) > int64_t(max_) - pageSize_ + 1)
    at = start + free;
  else
    at = start + int32_t(Round((long double)(int64_t(position_) - min_) * free / range));
  // The pixel is truncated to 16 bits.
  return int16_t(at);
}

int32_t TTeCustomScrollBar::PixelToPosition(int32_t C) {
  const int32_t start = TrackStart();
  const int64_t range = int64_t(max_) - min_ - pageSize_ + (pageSize_ != 0 ? 1 : 0);
  const int32_t free = TrackEnd() - start - GetThumbSize();
  // Returns 0, not Min, when the thumb cannot move.
  if (free == 0 || range < 1) return 0;
  // Inverse of PositionToPixel on the thumb's leading edge: pixel 53 in the example above gives
  // 100*35/70 + 0 = 50.
  int64_t p = Round((long double)range * (C - start) / free + min_);
  p = std::max<int64_t>(p, min_);
  // The upper bound is the start of the last page; callers pass the result through SetPosition,
  // which clamps it into Min..Max.
  p = std::min<int64_t>(p, int64_t(max_) - pageSize_ + 1);
  return int32_t(p);
}

void TTeCustomScrollBar::GetThumbRect(TRect& R) {
  GetTrackRect(R);
  // Only the extent along the axis changes; across it the thumb keeps the track's bounds.
  const int32_t at = PositionToPixel(), len = GetThumbSize();
  if (kind_ == sbHorizontal) {
    R.Left = at;
    R.Right = at + len;
  } else {
    R.Top = at;
    R.Bottom = at + len;
  }
}

void TTeCustomScrollBar::GetPageUpRect(TRect& R) {
  GetTrackRect(R);
  if (kind_ == sbHorizontal)
    R.Right = PositionToPixel();
  else
    R.Bottom = PositionToPixel();
}

void TTeCustomScrollBar::GetPageDownRect(TRect& R) {
  GetTrackRect(R);
  // The page-down area runs from the thumb's trailing edge to the track end.
  const int32_t end = PositionToPixel() + GetThumbSize();
  if (kind_ == sbHorizontal)
    R.Left = end;
  else
    R.Top = end;
}

bool TTeCustomScrollBar::PartAt(void (TTeCustomScrollBar::*Part)(TRect&), int32_t X, int32_t Y) {
  TRect r;
  (this->*Part)(r);
  return PointIn(r, X, Y);
}

bool TTeCustomScrollBar::LineUpButtonAt(int32_t X, int32_t Y) {
  return PartAt(&TTeCustomScrollBar::GetLineUpButtonRect, X, Y);
}
bool TTeCustomScrollBar::LineDownButtonAt(int32_t X, int32_t Y) {
  return PartAt(&TTeCustomScrollBar::GetLineDownButtonRect, X, Y);
}
bool TTeCustomScrollBar::ThumbAt(int32_t X, int32_t Y) {
  return PartAt(&TTeCustomScrollBar::GetThumbRect, X, Y);
}
bool TTeCustomScrollBar::PageUpAt(int32_t X, int32_t Y) {
  return PartAt(&TTeCustomScrollBar::GetPageUpRect, X, Y);
}
bool TTeCustomScrollBar::PageDownAt(int32_t X, int32_t Y) {
  return PartAt(&TTeCustomScrollBar::GetPageDownRect, X, Y);
}

// ============================================================================ painting

void TTeCustomScrollBar::PaintContent() {
  // Later steps paint over earlier ones: pressed page areas are drawn last, over the track and
  // after the thumb, and only while the thumb is shown.
  TTeGraphicControl::PaintContent();
  PaintBorder();
  PaintTrack();
  if (showButtons_) {
    PaintLineUpButton();
    PaintLineDownButton();
  }
  if (IsThumbVisible()) {
    PaintThumb();
    if (IsPageUpPressed()) PaintPageUpArea();
    if (IsPageDownPressed()) PaintPageDownArea();
  }
}

void TTeCustomScrollBar::PaintBorder() {
  // With visual styles no frame is drawn; the classic frame always covers the whole control,
  // whatever the border width.
  if (VisualStylesActive() || borderWidth_ <= 0) return;
  DrawFrame3D(Canvas(), {0, 0, Width(), Height()}, clBtnShadow, clBtnHighlight);
}

void TTeCustomScrollBar::PaintTrack() {
  TRect r;
  GetTrackRect(r);
  if (VisualStylesActive())
    DrawVisualStylePart(this, Canvas(), u"ScrollBar", kind_ == sbHorizontal ? 4 : 6, 1, r);
  else
    FillCheckerRect(Canvas(), r, clScrollBar, clBtnHighlight);
}

void TTeCustomScrollBar::DrawArrow(const TRect& R, bool Second, bool Pressed, bool Hot) {
  const bool disabled = !GetEnabled() && !ComponentState().Contains(csDesigning);
  if (VisualStylesActive()) {
    // Second selects the right or lower button; the themed state is the base plus 0 normal, 1 hot,
    // 2 pressed or 3 disabled.
    int32_t base = kind_ == sbHorizontal ? (Second ? 13 : 9) : (Second ? 5 : 1);
    // The themed disabled state follows GetEnabled alone, while the classic inactive flag below is
    // left off in the designer.
    int32_t state = !GetEnabled() ? 3 : Pressed ? 2 : Hot ? 1 : 0;
    DrawVisualStylePart(this, Canvas(), u"ScrollBar", 1, base + state, R);
    return;
  }
  UINT flags = kind_ == sbHorizontal ? (Second ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT)
                                     : (Second ? DFCS_SCROLLDOWN : DFCS_SCROLLUP);
  if (Pressed) flags |= DFCS_PUSHED | DFCS_FLAT;
  if (disabled) flags |= DFCS_INACTIVE;
  RECT rc = R;
  DrawFrameControl(Canvas()->GetHandle(), &rc, DFC_SCROLL, flags);
}

void TTeCustomScrollBar::PaintLineUpButton() {
  TRect r;
  GetLineUpButtonRect(r);
  DrawArrow(r, false, IsLineUpPressed(), hotLineUp_);
}

void TTeCustomScrollBar::PaintLineDownButton() {
  TRect r;
  GetLineDownButtonRect(r);
  DrawArrow(r, true, IsLineDownPressed(), hotLineDown_);
}

void TTeCustomScrollBar::PaintThumb() {
  TRect r;
  GetThumbRect(r);
  if (VisualStylesActive()) {
    // Themed thumb states run 1 normal, 2 hot, 3 dragging and 4 disabled; the classic thumb is
    // flat while dragged and raised otherwise.
    int32_t state = !GetEnabled() ? 4 : IsThumbTracking() ? 3 : hotThumb_ ? 2 : 1;
    DrawVisualStylePart(this, Canvas(), u"ScrollBar", kind_ == sbHorizontal ? 2 : 3, state, r);
  } else if (IsThumbTracking()) {
    DrawFlatBox(Canvas(), r);
  } else {
    DrawRaisedBox(Canvas(), r);
  }
}

void TTeCustomScrollBar::PaintPageUpArea() {
  TRect r;
  GetPageUpRect(r);
  if (VisualStylesActive())
    DrawVisualStylePart(this, Canvas(), u"ScrollBar", kind_ == sbHorizontal ? 5 : 7, 3, r);
  else
    FillRectColor(Canvas(), r, cl3DDkShadow);
}

void TTeCustomScrollBar::PaintPageDownArea() {
  TRect r;
  GetPageDownRect(r);
  if (VisualStylesActive())
    DrawVisualStylePart(this, Canvas(), u"ScrollBar", kind_ == sbHorizontal ? 4 : 6, 3, r);
  else
    FillRectColor(Canvas(), r, cl3DDkShadow);
}

// ============================================================================ stepping and the repeat timer

void TTeCustomScrollBar::Step(WORD Key) {
  int64_t p;
  TTeScrollCode code;
  // A page step uses PageSize, or LargeChange when there is no page.
  const int32_t page = pageSize_ < 1 ? largeChange_ : pageSize_;
  switch (Key) {
    case VK_PRIOR:
      // The target is computed in 64 bits so adding a step near the int32 limits cannot overflow
      // before the clamp; position 95, page 10 and Max 100 give 105, clamped to 100.
      p = int64_t(position_) - page;
      code = kscPageUp;
      break;
    case VK_NEXT:
      p = int64_t(position_) + page;
      code = kscPageDown;
      break;
    case VK_END:
      p = max_;
      code = kscBottom;
      break;
    case VK_HOME:
      p = min_;
      code = kscTop;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      p = int64_t(position_) + smallChange_;
      code = kscLineDown;
      break;
    case VK_LEFT:
    case VK_UP:
      p = int64_t(position_) - smallChange_;
      code = kscLineUp;
      break;
    default:
      return;
  }
  int32_t pos = int32_t(std::clamp<int64_t>(p, min_, max_));
  Scroll(code, pos);
  SetPosition(pos);
  // Reaching an end stops the matching automatic line repeat.
  if (code == kscLineDown && position_ >= max_) SetAutoLineDown(false);
  if (code == kscLineUp && position_ <= min_) SetAutoLineUp(false);
}

void TTeCustomScrollBar::SetAutoLineUp(bool Value) {
  if (autoLineUp_ == Value) return;
  autoLineUp_ = Value;
  // The two automatic directions exclude each other; turning one on starts the timer at the plain
  // repeat interval, with no immediate step.
  if (Value) {
    autoLineDown_ = false;
    StartRepeat(false);
  } else if (timer_) {
    timer_->SetEnabled(false);
  }
}

void TTeCustomScrollBar::SetAutoLineDown(bool Value) {
  if (autoLineDown_ == Value) return;
  autoLineDown_ = Value;
  if (Value) {
    autoLineUp_ = false;
    StartRepeat(false);
  } else if (timer_) {
    timer_->SetEnabled(false);
  }
}

void TTeCustomScrollBar::StartRepeat(bool Immediate) {
  if (!timer_) {
    // Created lazily on first use, with the bar as its owner.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetOnTimer(TNotifyEvent(this, &TTeCustomScrollBar::RepeatTick));
  }
  // An immediate start steps once now and waits the key-repeat delay before the next tick; each
  // tick then resets the interval to the shorter repeat rate.
  if (Immediate) {
    RepeatTick(timer_);
    timer_->SetInterval(uint32_t(GetKeyRepeatDelay()));
  } else {
    timer_->SetInterval(uint32_t(GetKeyRepeatInterval()));
  }
  timer_->SetEnabled(true);
}

void TTeCustomScrollBar::RepeatTick(TObject*) {
  try {
    timer_->SetInterval(uint32_t(GetKeyRepeatInterval()));
    // Line buttons take priority over page areas; lastMouse_ supplies the point for the page hit
    // tests.
    if (IsLineUpPressed() || autoLineUp_) {
      Step(VK_LEFT);
    } else if (IsLineDownPressed() || autoLineDown_) {
      Step(VK_RIGHT);
    } else {
      // The track flags follow the thumb: page repeating stops once the thumb reaches the mouse.
      const bool oldUp = hotPageUp_, oldDown = hotPageDown_;
      hotPageUp_ = PageUpAt(lastMouse_.X, lastMouse_.Y);
      if (IsPageUpPressed()) {
        Step(VK_PRIOR);
      } else {
        hotPageDown_ = PageDownAt(lastMouse_.X, lastMouse_.Y);
        if (IsPageDownPressed()) Step(VK_NEXT);
      }
      if (oldUp != hotPageUp_ || oldDown != hotPageDown_) Invalidate();
    }
  } catch (...) {
    // A handler that fails must not keep the bar scrolling.
    timer_->SetEnabled(false);
  }
}

// ============================================================================ mouse

bool TTeCustomScrollBar::UpdateHotFlags(int32_t X, int32_t Y) {
  // Returns whether any hot flag changed, so callers repaint only when needed; the button flags
  // stay false while buttons are hidden.
  const bool old[5] = {hotThumb_, hotLineUp_, hotLineDown_, hotPageUp_, hotPageDown_};
  hotThumb_ = ThumbAt(X, Y);
  hotLineUp_ = showButtons_ && LineUpButtonAt(X, Y);
  hotLineDown_ = showButtons_ && LineDownButtonAt(X, Y);
  hotPageUp_ = PageUpAt(X, Y);
  hotPageDown_ = PageDownAt(X, Y);
  const bool now[5] = {hotThumb_, hotLineUp_, hotLineDown_, hotPageUp_, hotPageDown_};
  return !std::equal(old, old + 5, now);
}

void TTeCustomScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  lastMouse_ = {X, Y};
  UpdateHotFlags(X, Y);
  if (ThumbAt(X, Y) && IsThumbVisible()) {
    // grabOffset_ is the press point's distance from the thumb's leading edge, kept for the whole
    // drag; a non-negative value marks a drag in progress.
    grabOffset_ = Along(X, Y) - PositionToPixel();
    int32_t p = position_;
    Scroll(kscTrack, p);
    SetPosition(p);
    Invalidate();
  }
  const bool before[4] = {IsLineUpPressed(), IsLineDownPressed(), IsPageUpPressed(), IsPageDownPressed()};
  downLineUp_ = LineUpButtonAt(X, Y);
  downLineDown_ = LineDownButtonAt(X, Y);
  downPageUp_ = PageUpAt(X, Y);
  downPageDown_ = PageDownAt(X, Y);
  const bool after[4] = {IsLineUpPressed(), IsLineDownPressed(), IsPageUpPressed(), IsPageDownPressed()};
  // Repeating starts only for a part that has just become pressed, with one immediate step.
  for (int i = 0; i < 4; ++i)
    if (after[i] && !before[i]) {
      Invalidate();
      StartRepeat(true);
      break;
    }
}

void TTeCustomScrollBar::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeGraphicControl::MouseMove(Shift, X, Y);
  lastMouse_ = {X, Y};
  if (grabOffset_ >= 0) {
    // The leading edge is clamped into the track; the max keeps the bounds ordered when the track
    // is reversed.
    const int32_t c = std::clamp(Along(X, Y) - grabOffset_, TrackStart(), std::max(TrackStart(), TrackEnd()));
    int32_t p = PixelToPosition(c);
    Scroll(kscTrack, p);
    SetPosition(p);
  }
  if (UpdateHotFlags(X, Y)) Invalidate();
}

void TTeCustomScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int32_t p;
  // A drag ends with kscPosition, and every left release then sends kscEndScroll after the press
  // flags and the timer are cleared.
  if (grabOffset_ >= 0) {
    p = position_;
    Scroll(kscPosition, p);
    SetPosition(p);
  }
  grabOffset_ = -1;
  downLineUp_ = downLineDown_ = downPageUp_ = downPageDown_ = false;
  if (timer_) timer_->SetEnabled(false);
  p = position_;
  Scroll(kscEndScroll, p);
  SetPosition(p);
  Invalidate();
}

void TTeCustomScrollBar::MouseLeave() {
  TTeGraphicControl::MouseLeave();
  // Repaints only when something was hot.
  if (hotThumb_ || hotLineUp_ || hotLineDown_ || hotPageUp_ || hotPageDown_) {
    hotThumb_ = hotLineUp_ = hotLineDown_ = hotPageUp_ = hotPageDown_ = false;
    Invalidate();
  }
}
