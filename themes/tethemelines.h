// The theme "Lines": "Highlight" with its own colour table and a solid caption crossed by thin
// horizontal stripes.
//
// Thread contract: UI thread only.
#pragma once

#include "themes/tethemehighlight.h"

class TTeThemeLines : public TTeThemeHighlight {
  TE_THEME_CLASS(TTeThemeLines)
  PL_CLASS(TTeThemeLines)

 public:
  void DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                   TTeBorderStyle BorderStyle) override;

 protected:
  TColor BaseColor(TTeColorKind Kind) override;
};
