// The themed spin edit: the edit's frame and window colour, with a themed spin button.
//
// Thread contract: UI thread only.
#pragma once

#include "themes/ksthemeedits.h"

class TTeThemeSpinEdit : public TTeThemedText<TTeCustomSpinEdit> {
  PL_CLASS(TTeThemeSpinEdit)
 public:
  explicit TTeThemeSpinEdit(TComponent* AOwner);
  void SetThemeEngine(TTeThemeEngine* Value) override;
  TTeCustomControl* CreateButton() override;
  void PaintTextArea(const TRect& R, TCanvas* ACanvas) override;
};
