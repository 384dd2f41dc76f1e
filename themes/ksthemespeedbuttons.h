// The themed speed button, also the two arrows of a themed spin button.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_controls.h"
#include "themes/ksthemecontrol.h"

class TTeThemeSpeedButton : public TTeThemed<TTeCustomSpeedButton> {
  PL_CLASS(TTeThemeSpeedButton)
 public:
  using TTeThemed::TTeThemed;
  // Disabled; else a flat button under the mouse is hot, and one held down pressed.
  TTeDrawState DrawState() const;
  void PaintContent() override;
};
