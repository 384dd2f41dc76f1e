// The themed push button.
#include "themes/ksthemebuttons.h"

#include "platform/runtime/TypInfo.h"

namespace {
// Registering at start-up lets the class be made from its name.
struct TButtonsUnit {
  TButtonsUnit() { RegisterClass(TTeThemeButton::ClassInfo()); }
};
const TButtonsUnit buttonsUnit;
}  // namespace

const TClassInfo& TTeThemeButton::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeButton, TTeCustomButton>("TTeThemeButton")
          .Prop("ThemeEngine", &TTeThemeButton::GetThemeEngine, &TTeThemeButton::SetThemeEngine)
          .Prop("Version", &TTeThemeButton::GetVersion, &TTeThemeButton::SetVersion)
          .Stored(false);
  return info;
}

// The order decides ties: a pressed button under the mouse draws pressed, and a focused default
// button under the mouse draws hot.
TTeDrawState TTeThemeButton::DrawState() const {
  if (!GetEnabled()) return kdsDisabled;
  if (GetState() == kbsPressed) return kdsPressed;
  if (MouseInControl()) return kdsHot;
  if (HasFocus()) return kdsFocused;
  if (GetActiveDefault()) return kdsDefault;
  return kdsNormal;
}

// Without a usable theme, the whole face is drawn by the base class.
void TTeThemeButton::PaintFace() {
  if (!IsThemed()) return TTeCustomButton::PaintFace();
  Theme()->DrawButton(Canvas(), PaintWidth(), PaintHeight(), DrawState());
}
