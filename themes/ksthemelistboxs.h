// The themed list box: the theme's frame, window colour, check marks and scroll bar.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_lists.h"
#include "themes/ksthemecontrol.h"

class TTeThemeListBox : public TTeThemed<TTeCustomListBox> {
  PL_CLASS(TTeThemeListBox)
 public:
  explicit TTeThemeListBox(TComponent* AOwner);
  void SetThemeEngine(TTeThemeEngine* Value) override;
  TTeCustomScrollBar* CreateListScrollBar() override;
  int32_t GetCheckAreaWidth() override;
  void GetCheckSize(TPoint& Size) override;
  void DrawCheck(int32_t Index, const TRect& Rect) override;
  void PaintBackground() override;
  void PaintBorder() override;
};
