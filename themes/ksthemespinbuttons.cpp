// The themed spin button.
#include "themes/ksthemespinbuttons.h"

#include "platform/runtime/TypInfo.h"
#include "themes/ksthemespeedbuttons.h"

namespace {
// Constructing this object during static initialization registers the spin button's class
// information.
struct TSpinButtonsUnit {
  TSpinButtonsUnit() { RegisterClass(TTeThemeSpinButton::ClassInfo()); }
};
const TSpinButtonsUnit spinButtonsUnit;
}  // namespace

const TClassInfo& TTeThemeSpinButton::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeSpinButton, TTeCustomSpinButton>("TTeThemeSpinButton")
          .Prop("ThemeEngine", &TTeThemeSpinButton::GetThemeEngine, &TTeThemeSpinButton::SetThemeEngine)
          .Prop("Version", &TTeThemeSpinButton::GetVersion, &TTeThemeSpinButton::SetVersion)
          .Stored(false);
  return info;
}

// The arrows the base made are its own kind; these are themed.
TTeThemeSpinButton::TTeThemeSpinButton(TComponent* AOwner) : TTeThemed(AOwner) { MakeButtons(); }

void TTeThemeSpinButton::SetThemeEngine(TTeThemeEngine* Value) {
  TTeThemed::SetThemeEngine(Value);
  // UpButton is null before the arrows exist, and then only the spin button takes the engine;
  // DownButton is not checked on its own.
  if (!UpButton()) return;
  // Only arrows that are themed speed buttons take the engine; any other kind fails the cast and
  // is skipped.
  for (TTeCustomSpeedButton* b : {UpButton(), DownButton()})
    if (auto* themed = dynamic_cast<TTeThemeSpeedButton*>(b)) themed->SetThemeEngine(Value);
}

// Each arrow is parented to the spin button, which makes TTeThemeSpeedButton::PaintContent draw it
// as a spin face, and each arrow is made flat.
TTeCustomSpeedButton* TTeThemeSpinButton::CreateButton() {
  auto* b = new TTeThemeSpeedButton(this);
  b->SetParent(this);
  b->SetFlat(true);
  return b;
}
