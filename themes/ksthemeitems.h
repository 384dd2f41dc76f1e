// The themed menu item: measured and drawn by the theme of the engine it was handed (menu items
// publish no engine; whoever makes them hands it down).
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_menus.h"
#include "themes/ksthemeengine.h"

class TTeThemeItem : public TTeCustomItem {
  PL_CLASS(TTeThemeItem)
 public:
  using TTeCustomItem::TTeCustomItem;

  TTeThemeEngine* GetThemeEngine() const { return themeEngine_; }
  // The engine of Item and of every item below it.  Each item hears of the engine's end itself:
  // whoever handed it down may have let go of the engine long before.
  static void SetThemeEngine(TTeCustomItem* Item, TTeThemeEngine* Engine);
  bool IsThemed() const { return ThemeUsable(themeEngine_); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TTePopupWindowClass GetPopupWindowClass() override;
  void MeasureItem(TCanvas* Canvas, TTeItemView* View, int32_t& Width, int32_t& Height) override;
  void DrawItem(TCanvas* Canvas, TTeItemView* View, const TRect& R, bool Selected, bool Hot) override;
  void DrawScrollButton(TCanvas* Canvas, TTeItemView* View, const TRect& R, int32_t Direction, bool Hot) override;

 private:
  void HoldEngine(TTeThemeEngine* Engine);

  TTeThemeEngine* themeEngine_ = nullptr;
};
