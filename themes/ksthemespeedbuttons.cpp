// The themed speed button.
#include "themes/ksthemespeedbuttons.h"

#include "platform/runtime/TypInfo.h"
#include "themes/ksthemespinbuttons.h"

namespace {
// Constructing this object during static initialization registers the speed button's class
// information.
struct TSpeedButtonsUnit {
  TSpeedButtonsUnit() { RegisterClass(TTeThemeSpeedButton::ClassInfo()); }
};
const TSpeedButtonsUnit speedButtonsUnit;
}  // namespace

const TClassInfo& TTeThemeSpeedButton::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeSpeedButton, TTeCustomSpeedButton>("TTeThemeSpeedButton")
          .Prop("ThemeEngine", &TTeThemeSpeedButton::GetThemeEngine, &TTeThemeSpeedButton::SetThemeEngine)
          .Prop("Version", &TTeThemeSpeedButton::GetVersion, &TTeThemeSpeedButton::SetVersion)
          .Stored(false);
  return info;
}

// A button that is not flat stays kdsNormal under the mouse; kStateExclusive does not give
// kdsPressed here and appears only as the Down flag in PaintContent.
TTeDrawState TTeThemeSpeedButton::DrawState() const {
  if (ShowsDisabled()) return kdsDisabled;
  if (GetState() == kStateDown) return kdsPressed;
  if (GetFlat() && MouseInControl()) return kdsHot;
  return kdsNormal;
}

void TTeThemeSpeedButton::PaintContent() {
  if (!IsThemed()) return TTeCustomSpeedButton::PaintContent();
  const TTeDrawState state = DrawState();
  const bool down = GetState() == kStateExclusive;
  TRect face;
  GetButtonRect(face);
  // A button whose parent is a themed spin button is drawn as a spin face: no chevron, and Flat
  // and Down are not passed.
  if (dynamic_cast<TTeThemeSpinButton*>(Parent())) {
    Theme()->DrawSpinButton(Canvas(), face, state, 0);
  } else {
    Theme()->DrawSpeedButton(Canvas(), face, state, GetFlat(), down);
    // The chevron is drawn with the same state, Flat and Down as the face.
    if (GetShowChevron()) {
      TRect chevron;
      GetChevronRect(chevron);
      Theme()->DrawSpeedButtonChevron(Canvas(), chevron, state, GetFlat(), down);
    }
  }
  // A held or exclusive button passes the offset (1,1) to glyph and caption; every other state
  // passes (0,0).
  const TPoint offset = GetState() == kStateDown || down ? TPoint{1, 1} : TPoint{0, 0};
  if (GetShowGlyph()) PaintGlyph(offset);
  if (GetShowCaption()) PaintText(offset);
}
