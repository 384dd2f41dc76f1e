// The themed popup menu.
#include "themes/ksthememenus.h"

#include "platform/runtime/TypInfo.h"
#include "themes/ksthemeitems.h"

namespace {
struct TMenusUnit {
  TMenusUnit() { RegisterClass(TTeThemePopupMenu::ClassInfo()); }
};
const TMenusUnit themeMenusUnit;
}  // namespace

const TClassInfo& TTeThemePopupMenu::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemePopupMenu, TTeCustomPopupMenu>("TTeThemePopupMenu")
          .Prop("ThemeEngine", &TTeThemePopupMenu::GetThemeEngine, &TTeThemePopupMenu::SetThemeEngine)
          .Prop("Version", &TTeThemePopupMenu::GetVersion, &TTeThemePopupMenu::SetVersion)
          .Stored(false);
  return info;
}

// Removes the menu from the engine's notification list before the menu goes away.
TTeThemePopupMenu::~TTeThemePopupMenu() {
  if (themeEngine_) themeEngine_->RemoveFreeNotification(this);
}

void TTeThemePopupMenu::SetThemeEngine(TTeThemeEngine* Value) {
  // The registration changes only for a different engine, but the engine is still pushed to the
  // items every time, even when it is unchanged, and Loaded relies on that.
  if (themeEngine_ != Value) {
    if (themeEngine_) themeEngine_->RemoveFreeNotification(this);
    // An engine on another window still tells the menu when it goes.
    if (Value) Value->FreeNotification(this);
  }
  themeEngine_ = Value;
  // Pushes the engine to the menu's items through the themed item helper.
  TTeThemeItem::SetThemeEngine(GetItems(), Value);
}

// Makes the menu create themed items, which is what lets the engine reach them.
void TTeThemePopupMenu::GetItemClass(const TClassInfo*& Class) { Class = &TTeThemeItem::ClassInfo(); }

// Items read from a definition were made before the engine was read.
void TTeThemePopupMenu::Loaded() {
  TTeCustomPopupMenu::Loaded();
  // Setting the same engine again skips the registration and only pushes it to the items just
  // read.
  SetThemeEngine(themeEngine_);
}

void TTeThemePopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomPopupMenu::Notification(AComponent, Operation);
  // Going through SetThemeEngine clears the engine from the items as well as from the menu.
  if (Operation == opRemove && AComponent && AComponent == themeEngine_) SetThemeEngine(nullptr);
}
