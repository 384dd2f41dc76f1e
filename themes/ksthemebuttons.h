// The themed push button: its face drawn by the theme; glyph and caption as the button draws them.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_controls.h"
#include "themes/ksthemecontrol.h"

class TTeThemeButton : public TTeThemed<TTeCustomButton> {
  PL_CLASS(TTeThemeButton)
 public:
  using TTeThemed::TTeThemed;
  // Disabled, pressed, hot, focused, default, normal: the first that holds.
  TTeDrawState DrawState() const;
  void PaintFace() override;
};
