/*
 * Registers the lamp's streamed properties with their defaults and implements its setters. Outside
 * streaming, a change of Active first asks OnPropertyChanging for leave, then stores the value,
 * asks for a state repaint and raises OnPropertyChanged and then OnChange. Paint records the drawn
 * state in shownActive_, so StateDiffersFromShown reports a pending change until the next paint.
 * Colour setters go through shared helpers, and a bevel change repaints the background.
 */
#include "widgets/iLed.h"

const TClassInfo& TiLed::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiLed, TiCustomComponent>("TiLed")
          .Prop("Active", &TiLed::GetActive, &TiLed::SetActive)
          .Default(false)
          .Prop("ActiveColor", &TiLed::GetActiveColor, &TiLed::SetActiveColor)
          .Default(TColor(0x00FF00))
          .Type(ColorTypeInfo())
          .Prop("AutoInactiveColor", &TiLed::GetAutoInactiveColor, &TiLed::SetAutoInactiveColor)
          .Default(true)
          .Prop("InactiveColor", &TiLed::GetInactiveColor, &TiLed::SetInactiveColor)
          .Default(TColor(0x005500))
          .Type(ColorTypeInfo())
          .Prop("BevelStyle", &TiLed::GetBevelStyle, &TiLed::SetBevelStyle)
          .Default(ibsLowered)
          .Event("OnChange", &TiLed::OnChange);
  return info;
}

TiLed::TiLed(TComponent* AOwner) : TiCustomComponent(AOwner) { SetBounds(Left(), Top(), 20, 20); }

void TiLed::SetActive(bool Value) {
  // An unchanged value raises nothing, not even OnPropertyChanging.
  if (Value == active_) return;
  if (IsStreaming()) {
    // While a definition is read, the value is stored with no veto, repaint or events.
    active_ = Value;
    return;
  }
  bool allow = true;
  OnPropertyChanging(this, "Active", allow);
  if (!allow) return;
  active_ = Value;
  // A link may toggle its lamp at every byte: the screen shows the state once a frame.
  RequestStateRepaint();
  OnPropertyChanged(this, "Active");
  OnChange(this);
}

void TiLed::Paint() {
  // Recorded before the base paint runs, so the compared state is the one now being drawn.
  shownActive_ = active_;
  TiCustomComponent::Paint();
}

void TiLed::SetActiveColor(TColor Value) { SetColorProperty(Value, activeColor_, 1); }
void TiLed::SetAutoInactiveColor(bool Value) { SetBoolProperty(Value, autoInactiveColor_, 1); }
void TiLed::SetInactiveColor(TColor Value) { SetColorProperty(Value, inactiveColor_, 1); }

void TiLed::SetBevelStyle(TiBevelStyle Value) {
  if (Value == bevelStyle_) return;
  bevelStyle_ = Value;
  RequestBackgroundRepaint();
}

TColor TiLed::LampColor() const {
  if (active_) return activeColor_;
  return autoInactiveColor_ ? DimColor(activeColor_, 3) : inactiveColor_;
}
