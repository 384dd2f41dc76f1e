// The themed popup menu: its items are themed items, and setting its engine hands it to all of them.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_menus.h"
#include "themes/ksthemeengine.h"

class TTeThemePopupMenu : public TTeCustomPopupMenu {
  PL_CLASS(TTeThemePopupMenu)
 public:
  explicit TTeThemePopupMenu(TComponent* AOwner) : TTeCustomPopupMenu(AOwner) {}
  ~TTeThemePopupMenu() override;

  TTeThemeEngine* GetThemeEngine() const { return themeEngine_; }
  void SetThemeEngine(TTeThemeEngine* Value);
  TTeThemeVersion GetVersion() const { return "3.2.0"; }
  void SetVersion(const TTeThemeVersion&) {}

  void GetItemClass(const TClassInfo*& Class) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TTeThemeEngine* themeEngine_ = nullptr;
};
