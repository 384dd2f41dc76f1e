// The themed menu item.
#include "themes/ksthemeitems.h"

#include "platform/os/user/User.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Forms.h"
#include "themes/ksthememenuform.h"

namespace {
// Stored definitions may hold themed items.
struct TItemsUnit {
  TItemsUnit() { RegisterClass(TTeThemeItem::ClassInfo()); }
};
const TItemsUnit itemsUnit;
}  // namespace

const TClassInfo& TTeThemeItem::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemeItem, TTeCustomItem>("TTeThemeItem");
  return info;
}

// Walks every sub-item depth first. Only TTeThemeItem instances take the engine, but the walk also
// goes beneath plain items; a null Item ends its branch.
void TTeThemeItem::SetThemeEngine(TTeCustomItem* Item, TTeThemeEngine* Engine) {
  if (!Item) return;
  if (auto* themed = dynamic_cast<TTeThemeItem*>(Item)) themed->HoldEngine(Engine);
  for (int32_t i = 0; i < Item->Count(); ++i) SetThemeEngine(Item->Items(i), Engine);
}

void TTeThemeItem::HoldEngine(TTeThemeEngine* Engine) {
  // Moves the free notification from the old engine to the new one, so Notification clears the
  // pointer when the engine is freed.
  if (Engine == themeEngine_) return;
  if (themeEngine_) themeEngine_->RemoveFreeNotification(this);
  themeEngine_ = Engine;
  if (Engine) Engine->FreeNotification(this);
}

void TTeThemeItem::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == themeEngine_) themeEngine_ = nullptr;
}

TTePopupWindowClass TTeThemeItem::GetPopupWindowClass() { return &TTeThemePopupWindow::CreateForItem; }

void TTeThemeItem::MeasureItem(TCanvas* Canvas, TTeItemView* View, int32_t& Width, int32_t& Height) {
  // Without a canvas or a usable engine, the base measures the item.
  if (!Canvas || !IsThemed()) return TTeCustomItem::MeasureItem(Canvas, View, Width, Height);
  TTeTheme* theme = themeEngine_->GetTheme();
  if (View && View->IsMenuBar) {
    theme->MeasureMenuBarItem(Canvas, this, Width, Height);
  } else {
    theme->MeasurePopupMenuItem(Canvas, this, Width, Height);
    const int32_t column = GetImageAreaWidth();
    // A popup item shorter than the image column minus 4 becomes the column plus 4, so column 24
    // and height 18 give 28; separators keep their height.
    if (!IsSeparator() && Height < column - 4) Height = column + 4;
  }
  // MDI items are made square.
  if (MDIKind != kmkNone) Width = Height;
}

void TTeThemeItem::DrawItem(TCanvas* Canvas, TTeItemView* View, const TRect& R, bool Selected, bool Hot) {
  if (!IsThemed()) return TTeCustomItem::DrawItem(Canvas, View, R, Selected, Hot);
  TTeTheme* theme = themeEngine_->GetTheme();
  if (MDIKind == kmkNone) {
    if (View && View->IsMenuBar)
      theme->DrawMenuBarItem(Canvas, this, R, Selected, Hot);
    else
      theme->DrawPopupMenuItem(Canvas, this, R, Selected, Hot);
    return;
  }
  // MDI items draw the theme's system item; only kmkSystemIcon adds an icon, and nothing at all is
  // drawn without the MDI form.
  TTeCustomForm* child = GetMDIForm();
  if (!child) return;
  theme->DrawMenuBarSysItem(Canvas, this, R, Selected, Hot);
  if (MDIKind != kmkSystemIcon) return;
  // The child's small icon, else the application's, else the system's.
  TIcon* small = child->GetSmallIcon();
  HICON icon = small && small->GetHandle() ? small->GetHandle() : nullptr;
  if (!icon && Application && Application->GetIcon()) icon = Application->GetIcon()->GetHandle();
  if (!icon) icon = LoadIcon(nullptr, IDI_APPLICATION);
  int32_t w = GetSystemMetrics(SM_CXSMICON), h = GetSystemMetrics(SM_CYSMICON);
  // The system small-icon size is used, or the caption-button size when either small-icon metric
  // is zero. Centering always uses a 16x16 box.
  if (w == 0 || h == 0) w = GetSystemMetrics(SM_CXSIZE), h = GetSystemMetrics(SM_CYSIZE);
  TRect box = Rect(0, 0, 16, 16), at;
  CenterRect(box, R, at);
  DrawIconEx(Canvas->GetHandle(), at.Left, at.Top, icon, w, h, 0, nullptr, DI_NORMAL);
}

void TTeThemeItem::DrawScrollButton(TCanvas* Canvas, TTeItemView* View, const TRect& R, int32_t Direction,
                                    bool Hot) {
  if (!IsThemed()) return TTeCustomItem::DrawScrollButton(Canvas, View, R, Direction, Hot);
  themeEngine_->GetTheme()->DrawMenuScrollButton(Canvas, R, uint8_t(Direction), Hot);
}
