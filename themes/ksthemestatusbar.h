// The themed status bar: the theme's bar, panels and size grip; texts and images as the bar draws them.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_statusbar.h"
#include "themes/ksthemecontrol.h"

class TTeThemeStatusBar : public TTeThemed<TTeCustomStatusBar> {
  PL_CLASS(TTeThemeStatusBar)
 public:
  using TTeThemed::TTeThemed;
  void PaintBackground() override;
  void PaintSizeGrip() override;
  void PaintPanel(TTeStatusPanel* Panel, const TRect& Rect, bool IsLast) override;
};
