// The themed spin button: its two arrows are themed speed buttons drawn as spin faces.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_controls.h"
#include "themes/ksthemecontrol.h"

class TTeThemeSpinButton : public TTeThemed<TTeCustomSpinButton> {
  PL_CLASS(TTeThemeSpinButton)
 public:
  explicit TTeThemeSpinButton(TComponent* AOwner);
  // The arrows take the engine too; the spin button itself is not repainted.
  void SetThemeEngine(TTeThemeEngine* Value) override;
  TTeCustomSpeedButton* CreateButton() override;
};
