// The window of one themed popup level and its frame: the level takes the engine of the item it
// opens for; the frame draws the theme's popup background.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_menus.h"
#include "themes/ksthemeengine.h"

class TTeThemePopupWindow : public TTePopupWindow {
  PL_CLASS(TTeThemePopupWindow)
 public:
  explicit TTeThemePopupWindow(TComponent* AOwner) : TTePopupWindow(AOwner) {}
  static TTePopupWindow* CreateForItem(TComponent* Owner, TTeCustomItem* Item, TTeItemView* ParentView);
  TTePopupFormClass GetFormClass() override;
  // Copied from the item when the window was made; later changes of the item's engine do not reach
  // it, but the engine's end does.
  TTeThemeEngine* GetThemeEngine() const { return themeEngine_; }
  void SetThemeEngine(TTeThemeEngine* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TTeThemeEngine* themeEngine_ = nullptr;
};

class TTeThemePopupForm : public TTePopupForm {
  PL_CLASS(TTeThemePopupForm)
 public:
  explicit TTeThemePopupForm(TComponent* AOwner) : TTePopupForm(AOwner) {}
  void PaintNonClient(TCanvas* ACanvas) override;
};
