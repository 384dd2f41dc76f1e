// The theme "MetalLuna": Luna's parts, metrics and fonts on a silver pair of skin pictures, with
// its own colours.
//
// Thread contract: UI thread only.
#pragma once

#include "themes/tethemeluna.h"

class TTeThemeMetalLuna : public TTeThemeLuna {
  TE_THEME_CLASS(TTeThemeMetalLuna)
  PL_CLASS(TTeThemeMetalLuna)

 public:
  TTeThemeMetalLuna();
  void LoadBitmaps() override;

 protected:
  TColor BaseColor(TTeColorKind Kind) override;
};
