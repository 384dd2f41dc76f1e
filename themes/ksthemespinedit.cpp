// The themed spin edit.
#include "themes/ksthemespinedit.h"

#include "platform/runtime/TypInfo.h"
#include "themes/ksthemespinbuttons.h"

namespace {
// Constructing this object during static initialization registers the spin edit's class
// information.
struct TSpinEditUnit {
  TSpinEditUnit() { RegisterClass(TTeThemeSpinEdit::ClassInfo()); }
};
const TSpinEditUnit spinEditUnit;
}  // namespace

const TClassInfo& TTeThemeSpinEdit::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeSpinEdit, TTeCustomSpinEdit>("TTeThemeSpinEdit")
          .Prop("ThemeEngine", &TTeThemeSpinEdit::GetThemeEngine, &TTeThemeSpinEdit::SetThemeEngine)
          .Prop("Version", &TTeThemeSpinEdit::GetVersion, &TTeThemeSpinEdit::SetVersion)
          .Stored(false);
  return info;
}

// The button the base made is its own kind; this one is themed.
TTeThemeSpinEdit::TTeThemeSpinEdit(TComponent* AOwner) : TTeThemedText(AOwner) { RecreateButton(); }

// The spin button is given the engine too, and it passes the engine on to its arrows.
void TTeThemeSpinEdit::SetThemeEngine(TTeThemeEngine* Value) {
  TTeThemedText::SetThemeEngine(Value);
  if (auto* spin = dynamic_cast<TTeThemeSpinButton*>(Button())) spin->SetThemeEngine(Value);
}

TTeCustomControl* TTeThemeSpinEdit::CreateButton() {
  // The new spin button starts with the edit's current engine; later changes reach it through
  // SetThemeEngine.
  auto* spin = new TTeThemeSpinButton(this);
  spin->SetThemeEngine(GetThemeEngine());
  return spin;
}

void TTeThemeSpinEdit::PaintTextArea(const TRect& R, TCanvas* ACanvas) {
  if (!IsThemed()) return TTeCustomSpinEdit::PaintTextArea(R, ACanvas);
  TRect area = R;
  // With no button the width counts as 0, and the area stays as given.
  const int32_t w = Button() ? Button()->Width() : 0;
  // Example: with the button on the right and 17 wide, an area that ends at 80 is filled to 97;
  // any other alignment widens the area to the left instead.
  if (GetButtonAlign() == TTeButtonAlign::baRight)
    area.Right += w;
  else
    area.Left -= w;
  FillRectColor(ACanvas, area, Theme()->GetColor(kckWindow));
}
