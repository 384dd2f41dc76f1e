// The theme "Cool Flat": Flat's control drawing in its own palette (khaki frames, warm yellow
// selection, white windows), its own metrics, a solid caption bar and lighter caption buttons.
//
// Thread contract: UI thread only.
#pragma once

#include "themes/tethemeflat.h"

class TTeThemeCoolFlat : public TTeThemeFlat {
  TE_THEME_CLASS(TTeThemeCoolFlat)
  PL_CLASS(TTeThemeCoolFlat)

 public:
  int32_t GetMetric(TTeMetricKind Kind) override;
  void DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot, bool Pressed,
                         bool Active, TTeBorderStyle BorderStyle) override;
  void DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                   TTeBorderStyle BorderStyle) override;

 protected:
  TColor BaseColor(TTeColorKind Kind) override;
};
