/*
 * Implements a rotary knob on top of a scale component: it registers the published properties,
 * including the scale's tick settings surfaced flat through small forwarding functions. It maps
 * positions to screen angles and back, and turns mouse drags, keys and wheel steps into user
 * position changes. It paints in two layers. The static layer (background, knob body, ticks and
 * labels) is drawn into a cache bitmap only while the background is dirty, which style setters
 * request. The indicator, the optional position text and the focus rectangle are drawn on every
 * paint. Mouse down starts a drag, mouse move applies the angle change, and mouse up or key up
 * reports the change as finished.
 */
#include "widgets/iKnob.h"

#include <cmath>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Variants.h"
#include "widgets/iMath.h"

// Registers the text names of the knob body styles and the indicator styles.
PL_ENUM_NAMES(TiKnobStyle, "iksRaisedEdge", "iksRaised", "iksSunken", "iksSunkenEdge")
PL_ENUM_NAMES(TiKnobIndicatorStyle, "ikisDotLowered", "ikisDotRaised", "ikisDot", "ikisLineCenter",
              "ikisLineCustom", "ikisTriangle")

namespace {

// Wheel messages closer together than this make one step.
constexpr uint64_t kKnobWheelStepMs = 30;

// The scale's settings are published flat on the knob.
#define KNOB_SCALE_PROPERTY(Name, Type)                             \
  Type KnobGet##Name(TiKnob* k) { return k->Scale()->Get##Name(); } \
  void KnobSet##Name(TiKnob* k, Type v) { k->Scale()->Set##Name(v); }
// Each use generates a free getter and setter pair that forwards to the same-named accessor on
// Scale(), so ClassInfo can publish them as if they were the knob's own.
KNOB_SCALE_PROPERTY(ShowTicksMajor, bool)
KNOB_SCALE_PROPERTY(ShowTicksMinor, bool)
KNOB_SCALE_PROPERTY(ShowTickLabels, bool)
KNOB_SCALE_PROPERTY(TickMajorCount, int32_t)
KNOB_SCALE_PROPERTY(TickMajorColor, TColor)
KNOB_SCALE_PROPERTY(TickMajorLength, int32_t)
KNOB_SCALE_PROPERTY(TickMinorAlignment, TiTickMinorAlignment)
KNOB_SCALE_PROPERTY(TickMinorCount, int32_t)
KNOB_SCALE_PROPERTY(TickMinorColor, TColor)
KNOB_SCALE_PROPERTY(TickMinorLength, int32_t)
KNOB_SCALE_PROPERTY(TickMargin, int32_t)
KNOB_SCALE_PROPERTY(TickLabelMargin, int32_t)
KNOB_SCALE_PROPERTY(TickLabelFont, TFont*)
KNOB_SCALE_PROPERTY(TickLabelPrecision, int32_t)
KNOB_SCALE_PROPERTY(PrecisionStyle, TiPrecisionStyle)
#undef KNOB_SCALE_PROPERTY
TOnCustomizeTickLabel KnobGetOnCustomizeTickLabel(TiKnob* k) { return k->Scale()->OnCustomizeTickLabel; }
// The tick-label event is a public field on the scale object rather than an accessor pair, so it
// is forwarded by hand.
void KnobSetOnCustomizeTickLabel(TiKnob* k, TOnCustomizeTickLabel v) { k->Scale()->OnCustomizeTickLabel = v; }

}  // namespace

// Builds the knob's property table, listing each published property with its accessors and, where
// given, its default value. A Type(...) call applies to the property just before it.
const TClassInfo& TiKnob::ClassInfo() {
  using K = TiKnob;
  // A function-local static, so the table is built once on first call and then shared by every
  // knob.
  static const TClassInfo info =
      TClassInfo::Of<K, TiScaleComponent>("TiKnob")
          .Prop("KnobRadius", &K::GetKnobRadius, &K::SetKnobRadius)
          .Default(35)
          .Prop("KnobEdgeWidth", &K::GetKnobEdgeWidth, &K::SetKnobEdgeWidth)
          .Default(3)
          .Prop("KnobStyle", &K::GetKnobStyle, &K::SetKnobStyle)
          .Default(iksRaised)
          .Prop("RotationStartDegrees", &K::GetRotationStartDegrees, &K::SetRotationStartDegrees)
          .Default(225)
          .Prop("RotationMaxDegrees", &K::GetRotationMaxDegrees, &K::SetRotationMaxDegrees)
          .Default(270)
          .Prop("IndicatorStyle", &K::GetIndicatorStyle, &K::SetIndicatorStyle)
          .Default(ikisDotLowered)
          .Prop("IndicatorSize", &K::GetIndicatorSize, &K::SetIndicatorSize)
          .Default(4)
          .Prop("IndicatorMargin", &K::GetIndicatorMargin, &K::SetIndicatorMargin)
          .Default(5)
          .Prop("IndicatorActiveColor", &K::GetIndicatorActiveColor, &K::SetIndicatorActiveColor)
          .Default(0x00FFFF00)
          .Type(ColorTypeInfo())
          .Prop("IndicatorInactiveColor", &K::GetIndicatorInactiveColor, &K::SetIndicatorInactiveColor)
          .Default(0x000000FF)
          .Type(ColorTypeInfo())
          .Prop("KeyArrowStepSize", &K::GetKeyArrowStepSize, &K::SetKeyArrowStepSize)
          .Prop("KeyPageStepSize", &K::GetKeyPageStepSize, &K::SetKeyPageStepSize)
          .Prop("MouseWheelStepSize", &K::GetMouseWheelStepSize, &K::SetMouseWheelStepSize)
          .Prop("UseKeyboard", &K::GetUseKeyboard, &K::SetUseKeyboard)
          .Default(true)
          .Prop("ShowFocusRect", &K::GetShowFocusRect, &K::SetShowFocusRect)
          .Default(true)
          .Prop("ShowPostionDisplay", &K::GetShowPostionDisplay, &K::SetShowPostionDisplay)
          .Default(false)
          .Object("PositionDisplayFont", &K::GetPositionDisplayFont, &K::SetPositionDisplayFont)
          .Prop("PositionDisplayPrecision", &K::GetPositionDisplayPrecision, &K::SetPositionDisplayPrecision)
          .Default(1)
          .Prop("PositionDisplayUnits", &K::GetPositionDisplayUnits, &K::SetPositionDisplayUnits)
          .Prop("AutoSize", &K::GetAutoSize, &K::SetAutoSize)
          .Default(true)
          .Prop("OuterMargin", &K::GetOuterMargin, &K::SetOuterMargin)
          .Default(2)
          .Event("OnPositionChangeUser", &TiPositionComponent::OnPositionChangeUser)
          .Event("OnPositionChangeFinished", &TiPositionComponent::OnPositionChangeFinished)
          .Prop("ShowTicksMajor", &KnobGetShowTicksMajor, &KnobSetShowTicksMajor)
          .Default(true)
          .Prop("ShowTicksMinor", &KnobGetShowTicksMinor, &KnobSetShowTicksMinor)
          .Default(true)
          .Prop("ShowTickLabels", &KnobGetShowTickLabels, &KnobSetShowTickLabels)
          .Default(true)
          .Prop("TickMajorCount", &KnobGetTickMajorCount, &KnobSetTickMajorCount)
          .Default(5)
          .Prop("TickMajorColor", &KnobGetTickMajorColor, &KnobSetTickMajorColor)
          .Default(clBlack)
          .Type(ColorTypeInfo())
          .Prop("TickMajorLength", &KnobGetTickMajorLength, &KnobSetTickMajorLength)
          .Default(7)
          .Prop("TickMinorAlignment", &KnobGetTickMinorAlignment, &KnobSetTickMinorAlignment)
          .Default(itmnaInside)
          .Prop("TickMinorCount", &KnobGetTickMinorCount, &KnobSetTickMinorCount)
          .Default(4)
          .Prop("TickMinorColor", &KnobGetTickMinorColor, &KnobSetTickMinorColor)
          .Default(0x808080)
          .Type(ColorTypeInfo())
          .Prop("TickMinorLength", &KnobGetTickMinorLength, &KnobSetTickMinorLength)
          .Default(3)
          .Prop("TickMargin", &KnobGetTickMargin, &KnobSetTickMargin)
          .Default(5)
          .Prop("TickLabelMargin", &KnobGetTickLabelMargin, &KnobSetTickLabelMargin)
          .Default(15)
          .Object("TickLabelFont", &KnobGetTickLabelFont, &KnobSetTickLabelFont)
          .Prop("TickLabelPrecision", &KnobGetTickLabelPrecision, &KnobSetTickLabelPrecision)
          .Default(0)
          .Prop("PrecisionStyle", &KnobGetPrecisionStyle, &KnobSetPrecisionStyle)
          .Default(ipsFixedDecimalPoints)
          .Prop("OnCustomizeTickLabel", &KnobGetOnCustomizeTickLabel, &KnobSetOnCustomizeTickLabel)
          .Prop("AutoScaleEnabled", &TiScaleComponent::GetAutoScaleEnabled,
                &TiScaleComponent::SetAutoScaleEnabled)
          .Default(false)
          .Prop("AutoScaleDesiredTicks", &TiScaleComponent::GetAutoScaleDesiredTicks,
                &TiScaleComponent::SetAutoScaleDesiredTicks)
          .Default(5)
          .Prop("AutoScaleMaxTicks", &TiScaleComponent::GetAutoScaleMaxTicks,
                &TiScaleComponent::SetAutoScaleMaxTicks)
          .Default(6)
          .Prop("AutoScaleStyle", &TiScaleComponent::GetAutoScaleStyle, &TiScaleComponent::SetAutoScaleStyle)
          .Default(iassAutoMinMax)
          .Prop("BackGroundColor", &TiComponent::GetBackGroundColor, &TiComponent::SetBackGroundColor)
          .Type(ColorTypeInfo())
          .Object("BackGroundPicture", &TiComponent::GetBackGroundPicture, &TiComponent::SetBackGroundPicture)
          .Prop("OffsetX", &TiComponent::GetOffsetX, &TiComponent::SetOffsetX)
          .Default(0)
          .Prop("OffsetY", &TiComponent::GetOffsetY, &TiComponent::SetOffsetY)
          .Default(0)
          .Prop("Transparent", &TiVCLComponent::GetTransparent, &TiVCLComponent::SetTransparent)
          .Default(false)
          .Prop("CachedDrawing", &TiComponent::GetCachedDrawing, &TiComponent::SetCachedDrawing)
          .Default(true)
          .Prop("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder)
          .Default(-1)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true)
          .Prop("Width", &TControl::GetWidth, &TControl::SetWidth)
          .Default(150)
          .Type(ControlCoordTypeInfo())
          .Prop("Height", &TControl::GetHeight, &TControl::SetHeight)
          .Default(150)
          .Type(ControlCoordTypeInfo());
  return info;
}

// Sets up a 150 by 150 focusable knob. It also sets the scale's minor tick colour and label margin
// to the values ClassInfo declares as defaults for this class.
TiKnob::TiKnob(TComponent* AOwner) : TiScaleComponent(AOwner) {
  SetBounds(Left(), Top(), 150, 150);
  SetTabStop(true);
  Scale()->SetTickMinorColor(TColor(0x808080));
  Scale()->SetTickLabelMargin(15);
  positionDisplayFont_ = std::make_unique<TFont>();
  // Font edits made through PositionDisplayFont reach PositionFontChanged through this handler.
  positionDisplayFont_->OnChange = TNotifyEvent(this, &TiKnob::PositionFontChanged);
  CreateBackGroundPicture();
  // The centre is read here so that input arriving before the first paint has a point to measure
  // from. PaintToCanvas reads it again on every paint.
  center_ = GetCenterPoint();
}

TiKnob::~TiKnob() = default;

// ============================================================================ properties ======

void TiKnob::SetKnobStyle(TiKnobStyle Value) {
  // An equal value returns early, so the cached static layer is not redrawn for nothing.
  if (Value == knobStyle_) return;
  knobStyle_ = Value;
  // The knob body lives in the cached static layer, so that cache must be marked dirty rather than
  // only repainting.
  RequestBackgroundRepaint();
}

void TiKnob::SetIndicatorStyle(TiKnobIndicatorStyle Value) {
  if (Value == indicatorStyle_) return;
  // The indicator itself is drawn fresh on every paint, but this setter still marks the cached
  // layer dirty.
  indicatorStyle_ = Value;
  RequestBackgroundRepaint();
}

void TiKnob::SetPositionDisplayUnits(const AnsiString& Value) {
  // A unit string that is empty or all whitespace is stored as empty. Any other value is stored as
  // given, surrounding spaces included.
  SetStringProperty(Trim(Value).empty() ? AnsiString() : Value, positionDisplayUnits_, 0);
}

// Publishes the current position as a Variant under the property name "Position".
void TiKnob::SendPositionToOPC() { SendPropertyToOPC("Position", Variant(GetPosition())); }

// Adds two extra streamed entries beyond the published ones. The key step sizes are written as
// floats and read back into the double fields.
void TiKnob::DefineProperties(TFiler* Filer) {
  TiScaleComponent::DefineProperties(Filer);
  Filer->DefineProperty("KeyArrowStepSize_2", TReaderProc::Lambda([this](TReader* r) {
                          keyArrowStepSize_ = double(r->ReadFloat());
                        }),
                        TWriterProc::Lambda([this](TWriter* w) { w->WriteFloat(keyArrowStepSize_); }), true);
  Filer->DefineProperty("KeyPageStepSize_2", TReaderProc::Lambda([this](TReader* r) {
                          keyPageStepSize_ = double(r->ReadFloat());
                        }),
                        TWriterProc::Lambda([this](TWriter* w) { w->WriteFloat(keyPageStepSize_); }), true);
}

// ============================================================================ angles ==========

double TiKnob::KnobAngle() const {
  // With equal bounds there is no range to take a fraction of, so the start angle is returned.
  // DrawIndicator subtracts it from the start angle again, so the mark sits at 0 degrees.
  if (GetPositionMin() == GetPositionMax()) return rotationStartDegrees_;
  return PositionFraction(GetPosition()) * rotationMaxDegrees_;
}

// The screen angle falls as the value rises. With start 225 and sweep 270, fraction 0 gives 225
// and fraction 1 gives -45.
double TiKnob::ValueToScreenAngle(double Value) const {
  return rotationStartDegrees_ - PositionFraction(Value) * rotationMaxDegrees_;
}

void TiKnob::SetPositionFromAngle(double Angle) {
  // A knob that does not turn has no angle to take a value from (it would be NaN or infinite).
  if (rotationMaxDegrees_ == 0) return;
  // Inverse of the KnobAngle mapping. For example, with bounds 0 to 100 and a sweep of 270, an
  // angle of 135 gives a position of 0 + 100 * 135 / 270 = 50.
  SetPosition(GetPositionMin() + (GetPositionMax() - GetPositionMin()) * Angle / rotationMaxDegrees_);
}

// ============================================================================ input ===========

void TiKnob::UserSetPosition(double Value) {
  // The keyboard and wheel paths both go through here, so their changes run inside AsUserChange
  // just as drag changes do.
  AsUserChange([&] { SetPosition(Value); });
}

// Only a left press on an enabled knob counts. The changed-since-finished flag is cleared first,
// so the finish report starts from this gesture.
void TiKnob::HandleMouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
  if (Button != mbLeft || !Enabled()) return;
  ClearChangedSinceFinished();
  if (CanFocus()) SetFocus();
  const double dx = X - center_.X, dy = Y - center_.Y;
  // The distance to the centre is rounded to whole pixels. For example, a press 30 right and 40
  // below the centre is 50 away, which is outside the default radius of 35, so no drag starts.
  const int64_t d = int64_t(Round(std::sqrt(dx * dx + dy * dy)));
  if (d < knobRadius_) {
    dragging_ = true;
    // The starting screen angle is stored so that each later move applies only the turn made since
    // the previous message.
    lastAngle_ = double(RadToDeg(ArcTan2(dy, dx)));
    RequestRepaint();
  }
}

void TiKnob::HandleMouseMove(TShiftState, int32_t X, int32_t Y) {
  if (!dragging_) return;
  // With the screen's y axis pointing down, a clockwise drag raises a. The delta below is then
  // negative, so KnobAngle() - delta grows and the position rises.
  const double a = double(RadToDeg(ArcTan2(double(Y - center_.Y), double(X - center_.X))));
  // The screen angle jumps by 360 where it crosses the line left of the centre.
  double delta = lastAngle_ - a;
  // Only jumps larger than 200 degrees are treated as a wrap. For example, last 179 and new -179
  // give 358, which is corrected to -2. Smaller jumps are applied as they are.
  if (delta > 200)
    delta -= 360;
  else if (delta < -200)
    delta += 360;
  AsUserChange([&] { SetPositionFromAngle(KnobAngle() - delta); });
  // Stored after the position is applied, so the next move is measured from this point.
  lastAngle_ = a;
  RequestRepaint();
}

void TiKnob::HandleMouseUp(TMouseButton, TShiftState, int32_t, int32_t) {
  // Repaints even when no drag was active, so the indicator can drop back from its active colour.
  RequestRepaint();
  if (!dragging_) return;
  dragging_ = false;
  NotifyPositionChangeFinished();
}

void TiKnob::HandleKeyDown(WORD& Key, TShiftState) {
  if (!useKeyboard_) return;
  // Set before the key is known, so the indicator shows its active colour until the next key up.
  keyGesture_ = true;
  double target;
  switch (Key) {
    case VK_LEFT:
    case VK_DOWN:
      // The arrow keys move by KeyArrowStepSize, with left and down lowering the position. Page Up
      // (VK_PRIOR) raises it by KeyPageStepSize and Page Down lowers it. Home and End jump to the
      // bounds.
      target = GetPosition() - keyArrowStepSize_;
      break;
    case VK_RIGHT:
    case VK_UP:
      target = GetPosition() + keyArrowStepSize_;
      break;
    case VK_PRIOR:
      target = GetPosition() + keyPageStepSize_;
      break;
    case VK_NEXT:
      target = GetPosition() - keyPageStepSize_;
      break;
    case VK_HOME:
      target = GetPositionMin();
      break;
    case VK_END:
      target = GetPositionMax();
      break;
    default:
      // Any other key is left in Key unchanged, so it can still be handled elsewhere.
      return;
  }
  // Zeroing Key marks the key as consumed by the knob.
  Key = 0;
  UserSetPosition(target);
}

void TiKnob::HandleKeyUp(WORD&, TShiftState) {
  RequestRepaint();
  if (!keyGesture_) return;
  keyGesture_ = false;
  // Unlike mouse up, the finish event fires only if a position change was recorded since the last
  // finish.
  if (ChangedSinceFinished()) NotifyPositionChangeFinished();
}

void TiKnob::WantSpecialKey(WORD& CharCode, LRESULT& Result) {
  if (!useKeyboard_) return;
  // Claims the four arrow keys by returning 1 and declines every other key with 0. With
  // UseKeyboard off, Result is left as the caller set it.
  Result = (CharCode == VK_LEFT || CharCode == VK_RIGHT || CharCode == VK_UP || CharCode == VK_DOWN) ? 1 : 0;
}

bool TiKnob::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  // The base handler runs first, and its result is returned on every path. The knob's own step
  // does not change that result.
  const bool handled = TiScaleComponent::DoMouseWheel(Shift, WheelDelta, MousePos);
  // Monotonic ticks: a wall clock set back would stop the wheel until it caught up again.
  const uint64_t now = Clock().MonotonicMs();
  // Messages within 30 ms of the last accepted step are ignored. For example, messages at 0, 10
  // and 35 ms step at 0 and at 35. The very first message always steps because wheelStepped_
  // starts false.
  if (wheelStepped_ && now - lastWheelMs_ < kKnobWheelStepMs) return handled;
  wheelStepped_ = true;
  lastWheelMs_ = now;
  // Only the sign of WheelDelta matters, so each accepted message moves exactly one
  // MouseWheelStepSize. A zero delta moves nothing but still reports a finish and restarts the 30
  // ms window.
  const double sign = WheelDelta > 0 ? 1 : WheelDelta < 0 ? -1 : 0;
  UserSetPosition(GetPosition() + sign * mouseWheelStepSize_);
  NotifyPositionChangeFinished();
  return handled;
}

void TiKnob::DoLostFocus() {
  TiScaleComponent::DoLostFocus();
  // Clearing both flags stops a drag from continuing on a later mouse move without a press. It
  // also returns the indicator to its inactive colour.
  dragging_ = false;
  keyGesture_ = false;
}

// ============================================================================ painting ========

AnsiString TiKnob::TickLabel(double Value) {
  // For example, with 2 tick label decimals the value 12.5 becomes "12.50". Trim strips any
  // padding the format adds.
  return Trim(Format("%." + IntToStr(GetTickLabelDecimals()) + "f", {Value}));
}

// Works out the largest knob radius that leaves room for the ticks and labels inside the control.
// The tick label font is assigned first so that the measurements match what DrawTicks will draw.
void TiKnob::AutoSizeKnobRadius(TCanvas* Canvas) {
  TiScaleObject* sc = Scale();
  Canvas->GetFont()->Assign(sc->GetTickLabelFont());
  int32_t s = std::min(Width(), Height()) - 2 * outerMargin_;
  if (sc->GetShowTickLabels()) {
    const int32_t count = sc->GetTickMajorCount();
    // The major tick values are spread evenly from the minimum to the maximum, matching the
    // non-fixed case in DrawTicks.
    const double step = (GetPositionMax() - GetPositionMin()) / (count - 1);
    int32_t w = 0, h = 0;
    for (int32_t i = 0; i < count; ++i) {
      const double v = GetPositionMin() + i * step;
      // A radius-1 point gives the direction of each tick. The label's width and height are
      // weighted by how far that direction points along x and y.
      const TPoint u = PolarPoint(TPoint{0, 0}, 1, ValueToScreenAngle(v));
      const TSize ext = Canvas->TextExtent(TickLabel(v));
      w = std::max(w, std::abs(ext.cx * u.X));
      h = std::max(h, std::abs(ext.cy * u.Y));
    }
    // For example, at the default 150 by 150 size with outer margin 2, s starts at 146. With a
    // widest label of 20 this gives 146 - 20 - 2 * (5 + 7 + 15 + 4) = 64, a radius of 32. The +4
    // matches the label radius used in DrawTicks.
    s -= std::max(w, h);
    s -= 2 * (sc->GetTickMargin() + sc->GetTickMajorLength() + sc->GetTickLabelMargin() + 4);
  } else if (sc->GetShowTicksMajor() || sc->GetShowTicksMinor()) {
    // With ticks but no labels, the defaults give 146 - 2 * (5 + 7) = 122, a radius of 61. With
    // neither, only the outer margin is removed.
    s -= 2 * (sc->GetTickMargin() + sc->GetTickMajorLength());
  }
  knobRadius_ = s / 2;
}

// Draws one straight stroke from radius R1 to radius R2 along the screen angle of Value.
void TiKnob::DrawTickLine(TCanvas* Canvas, double Value, double R1, double R2, TColor Color) {
  const double angle = ValueToScreenAngle(Value);
  const TPoint a = PolarPoint(center_, R1, angle), b = PolarPoint(center_, R2, angle);
  Canvas->GetPen()->SetColor(Color);
  Canvas->MoveTo(a.X, a.Y);
  Canvas->LineTo(b.X, b.Y);
}

void TiKnob::DrawTicks(TCanvas* Canvas) {
  TiScaleObject* sc = Scale();
  Canvas->GetBrush()->SetStyle(bsClear);
  Canvas->GetPen()->SetStyle(psSolid);
  // r1 starts one pixel inside the tick margin, so the major ticks overlap their inner end. With
  // radius 35, margin 5 and major length 7, r1 is 39 and r2 is 47.
  const double r1 = sc->GetTickMargin() + knobRadius_ - 1;
  const double r2 = sc->GetTickMargin() + knobRadius_ + sc->GetTickMajorLength();
  const double minorLength = sc->GetTickMinorLength();
  double m1 = r1, m2 = r1 + minorLength;
  // With minor length 3, the band is 39 to 42 when aligned inside, 41.5 to 44.5 when centred, and
  // 44 to 47 when aligned outside.
  if (sc->GetTickMinorAlignment() == itmnaCenter) {
    m1 = (r1 + r2) / 2 - minorLength / 2;
    m2 = m1 + minorLength;
  } else if (sc->GetTickMinorAlignment() == itmnaOutside) {
    m1 = r2 - minorLength;
    m2 = r2;
  }
  // A fixed automatic scale places its major ticks on the inner range, which lies within the
  // bounds. All other cases use the full bounds.
  const bool fixedScale = GetAutoScaleEnabled() && GetAutoScaleStyle() == iassFixedMinMax;
  const double start = fixedScale ? InnerMin() : GetPositionMin();
  const double stop = fixedScale ? InnerMax() : GetPositionMax();
  const int32_t count = sc->GetTickMajorCount(), minorCount = sc->GetTickMinorCount();
  const double majorStep = (stop - start) / (count - 1);
  // For example, with range 0 to 100, 5 major ticks and 4 minor ticks, majorStep is 25 and
  // minorStep is 5.
  const double minorStep = majorStep / (minorCount + 1);

  Canvas->GetFont()->Assign(sc->GetTickLabelFont());
  for (int32_t i = 0; i < count; ++i) {
    const double v = start + i * majorStep;
    if (sc->GetShowTicksMajor()) DrawTickLine(Canvas, v, r1, r2, sc->GetTickMajorColor());
    if (sc->GetShowTickLabels()) {
      AnsiString text = TickLabel(v);
      // The event receives the tick index and the formatted text before the text is measured and
      // centred.
      sc->OnCustomizeTickLabel(this, i, text);
      const TSize ext = Canvas->TextExtent(text);
      // Each label is centred on a point 4 pixels beyond its margin outside the major tick ends.
      // AutoSizeKnobRadius reserves the same space.
      const TPoint p = PolarPoint(center_, r2 + sc->GetTickLabelMargin() + 4, ValueToScreenAngle(v));
      Canvas->GetBrush()->SetStyle(bsClear);
      Canvas->TextOut(p.X - ext.cx / 2, p.Y - ext.cy / 2, text);
    }
    // Minor ticks go only between two major ticks, so none are drawn past the last one in this
    // loop.
    if (sc->GetShowTicksMinor() && i < count - 1)
      for (int32_t k = 1; k <= minorCount; ++k)
        DrawTickLine(Canvas, v + k * minorStep, m1, m2, sc->GetTickMinorColor());
  }
  // The fixed scale's minor ticks go on outside its inner range, out to the bounds.
  if (fixedScale && sc->GetShowTicksMinor() && minorStep != 0) {
    // The automatic scale leaves less than a major step on either side; the cap keeps a range
    // set by hand from drawing without end.
    const double step = std::fabs(minorStep);
    // With 4 minor ticks the cap is 20 minor steps on each side, which is four major steps' worth.
    // std::fabs keeps the step positive when the range runs downward.
    const int32_t cap = 4 * (minorCount + 1);
    for (int32_t k = 1; k <= cap && InnerMax() + k * step <= GetPositionMax(); ++k)
      DrawTickLine(Canvas, InnerMax() + k * step, m1, m2, sc->GetTickMinorColor());
    for (int32_t k = 1; k <= cap && InnerMin() - k * step >= GetPositionMin(); ++k)
      DrawTickLine(Canvas, InnerMin() - k * step, m1, m2, sc->GetTickMinorColor());
  }
}

void TiKnob::DrawStatic(TCanvas* Canvas) {
  // Auto sizing runs first because every later step, the ticks included, reads knobRadius_.
  if (autoSize_) AutoSizeKnobRadius(Canvas);
  DrawBackGround(Canvas, GetBackGroundColor());
  // Sunken styles are shaded one way and raised styles the other. The edge styles are then handled
  // below.
  DrawShadedCircle(Canvas, center_, knobRadius_, knobStyle_ == iksSunken || knobStyle_ == iksSunkenEdge);
  if (knobStyle_ == iksRaisedEdge || knobStyle_ == iksSunkenEdge) {
    // The inner disc is drawn in the button face colour, which leaves a shaded ring knobEdgeWidth_
    // wide. With the defaults this is 35 - 3 = 32.
    const int32_t r = knobRadius_ - knobEdgeWidth_;
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetColor(clBtnFace);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->Ellipse(center_.X - r, center_.Y - r, center_.X + r, center_.Y + r);
  }
  DrawTicks(Canvas);
}

void TiKnob::DrawIndicator(TCanvas* Canvas) {
  // Drawn from KnobAngle, so that equal bounds point at 0 degrees as the scale's ticks sit at the start.
  const double angle = rotationStartDegrees_ - KnobAngle();
  // A disabled knob takes no input: its mark and its value show grey.
  const TColor color = !GetEnabled()              ? TColor(clBtnShadow)
                       : dragging_ || keyGesture_ ? indicatorActiveColor_
                                                  : indicatorInactiveColor_;
  TPen* pen = Canvas->GetPen();
  TBrush* brush = Canvas->GetBrush();
  pen->SetStyle(psSolid);
  pen->SetColor(color);
  brush->SetStyle(bsSolid);
  brush->SetColor(color);
  const int32_t size = indicatorSize_;
  // Every indicator style measures inward from IndicatorMargin pixels inside the knob's rim.
  const double outer = knobRadius_ - indicatorMargin_;
  switch (indicatorStyle_) {
    case ikisDot:
    case ikisDotLowered:
    case ikisDotRaised: {
      // The dot's centre sits one dot radius inside outer, so its outer edge touches outer.
      const TPoint c = PolarPoint(center_, outer - size, angle);
      const TRect box{c.X - size, c.Y - size, c.X + size, c.Y + size};
      Canvas->Ellipse(box);
      if (indicatorStyle_ == ikisDot) break;
      const TColor upper = indicatorStyle_ == ikisDotLowered ? TColor(0x808080) : clWhite;
      const TColor lower = indicatorStyle_ == ikisDotLowered ? clWhite : TColor(0x808080);
      pen->SetColor(upper);
      // Two arcs split the dot's rim along the line from its top-right to its bottom-left corner,
      // one in each shade. This makes the dot look lowered or raised depending on which shade is
      // on top.
      Canvas->Arc(box.Left, box.Top, box.Right, box.Bottom, box.Right, box.Top, box.Left, box.Bottom);
      pen->SetColor(lower);
      Canvas->Arc(box.Left, box.Top, box.Right, box.Bottom, box.Left, box.Bottom, box.Right, box.Top);
      break;
    }
    case ikisLineCenter: {
      const TPoint a = PolarPoint(center_, outer, angle);
      Canvas->MoveTo(a.X, a.Y);
      Canvas->LineTo(center_.X, center_.Y);
      break;
    }
    case ikisLineCustom: {
      const TPoint a = PolarPoint(center_, outer, angle), b = PolarPoint(center_, outer - size, angle);
      Canvas->MoveTo(a.X, a.Y);
      Canvas->LineTo(b.X, b.Y);
      break;
    }
    case ikisTriangle: {
      const TPoint tip = PolarPoint(center_, outer, angle), base = PolarPoint(center_, outer - size, angle);
      // The tip lies on outer. The two base corners lie half the size to either side of the point
      // size pixels further in, at right angles to the indicator's direction.
      const TPoint tri[3] = {tip, PolarPoint(base, size / 2.0, angle + 90),
                             PolarPoint(base, size / 2.0, angle - 90)};
      Canvas->Polygon(tri, 3);
      break;
    }
  }
}

void TiKnob::DrawPositionText(TCanvas* Canvas) {
  // The width of 4 in the format pads short numbers, and Trim removes that padding before the
  // units are appended. For example, precision 1 turns 3.14159 into "3.1".
  const AnsiString text = Trim(Format("%4." + IntToStr(positionDisplayPrecision_) + "f", {GetPosition()})) +
                          positionDisplayUnits_;
  Canvas->GetFont()->Assign(positionDisplayFont_.get());
  if (!GetEnabled()) Canvas->GetFont()->SetColor(clBtnShadow);
  Canvas->GetBrush()->SetStyle(bsClear);
  const TSize ext = Canvas->TextExtent(text);
  // The text is centred on the knob's centre, so a line indicator drawn to the centre passes over
  // it.
  Canvas->TextOut(center_.X - ext.cx / 2, center_.Y - ext.cy / 2, text);
}

void TiKnob::PaintToCanvas(TCanvas* Canvas) {
  // The centre is read again on each paint, so a resized control draws around its new middle.
  center_ = GetCenterPoint();
  if (GetCachedDrawing()) {
    // The static layer is redrawn into the cache only when it is marked dirty. Otherwise the
    // stored bitmap is copied as it is.
    if (BackgroundDirty()) {
      TBitmap* cache = EnsureCacheBitmap();
      DrawStatic(cache->GetCanvas());
      ClearBackgroundDirty();
    }
    DrawCacheBitmap(Canvas);
  } else {
    DrawStatic(Canvas);
  }
  // These layers are drawn after the static one on every paint, so the indicator always lies on
  // top of the ticks and the position text.
  if (showPostionDisplay_) DrawPositionText(Canvas);
  DrawIndicator(Canvas);
  if (showFocusRect_ && HasFocus()) DrawFocusRectangle(Canvas, GetClientRect(), GetBackGroundColor());
}
