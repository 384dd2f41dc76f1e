// The theme "KDE": the three-dimensional look of "Advanced" with reliefs of one strength, both
// rings of a two-ring relief alike, a slate-blue caption of embossed dots framed in its own colour,
// square caption buttons sunk into a groove with glyphs of their own, and the font "Verdana".
//
// Thread contract: UI thread only.
#pragma once

#include "themes/tethemestd.h"

// Fills Rect (its left and top taken as at least 0) with an 8 x 8 tile of Colour carrying four
// embossed dots, light at the tile's (0,0), (4,0), (0,4), (4,4) and dark one pixel down and right;
// the tile repeats from the canvas origin.
void FillDottedRect(TCanvas* Canvas, const TRect& Rect, TColor Colour);

class TTeThemeKDE : public TTeThemeStd {
  TE_THEME_CLASS(TTeThemeKDE)
  PL_CLASS(TTeThemeKDE)

 public:
  int32_t GetMetric(TTeMetricKind Kind) override;
  AnsiString GetFontName(TTeFontKind Kind) override;

  void DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                   TTeBorderStyle BorderStyle) override;
  void DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot, bool Pressed,
                         bool Active, TTeBorderStyle BorderStyle) override;
  void DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) override;
  void DrawStateCell(TCanvas* Canvas, const TRect& Rect, uint8_t Flags) override;

 protected:
  TColor BaseColor(TTeColorKind Kind) override;
  int32_t OuterRelief() const override { return 120; }
  int32_t InnerRelief() const override { return 120; }
  void PartRings(TCanvas* Canvas, TRect& R, TColor C, bool Sunken) override;
  void CheckBoxWell(TCanvas* Canvas, TRect& R, TColor Face) override;
  void PanelButtonRelief(TCanvas* Canvas, TRect& R, TColor C, bool Pressed) override;
};
