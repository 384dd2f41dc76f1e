// The themed tab control and page control: the theme's margins, tab height, body, tabs and scroll
// buttons; the captions drawn in the canvas's font as the control left it.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_tabs.h"
#include "themes/ksthemecontrol.h"

class TTeThemeTabControl : public TTeThemed<TTeCustomTabControl> {
  PL_CLASS(TTeThemeTabControl)
 public:
  explicit TTeThemeTabControl(TComponent* AOwner);

  int32_t GetLeftMargin() override;
  int32_t GetTopMargin() override;
  int32_t GetRightMargin() override;
  int32_t GetBottomMargin() override;
  int32_t CalcTabHeight() override;
  void PaintBody() override;
  void PaintTab(int32_t Index) override;
  void PaintScrollLeftButton() override;
  void PaintScrollRightButton() override;
};

class TTeThemePageControl : public TTeThemeTabControl {
  PL_CLASS(TTeThemePageControl)
 public:
  explicit TTeThemePageControl(TComponent* AOwner);
};
