// The themed popup window and its frame.
#include "themes/ksthememenuform.h"

#include "platform/runtime/TypInfo.h"
#include "themes/ksthemeitems.h"

const TClassInfo& TTeThemePopupWindow::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemePopupWindow, TTePopupWindow>("TTeThemePopupWindow");
  return info;
}

const TClassInfo& TTeThemePopupForm::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemePopupForm, TTePopupForm>("TTeThemePopupForm");
  return info;
}

// Makes the window for one popup level and copies the engine of a themed item before InitForItem
// runs; for any other item the window has no engine, and its form paints the base frame.
TTePopupWindow* TTeThemePopupWindow::CreateForItem(TComponent* Owner, TTeCustomItem* Item, TTeItemView* ParentView) {
  auto* w = TCustomForm::CreateNew<TTeThemePopupWindow>(Owner);
  if (auto* themed = dynamic_cast<TTeThemeItem*>(Item)) w->SetThemeEngine(themed->GetThemeEngine());
  w->InitForItem(Owner, Item, ParentView);
  return w;
}

void TTeThemePopupWindow::SetThemeEngine(TTeThemeEngine* Value) {
  // Setting the engine already held does nothing, so the registration is not removed and added
  // again.
  if (Value == themeEngine_) return;
  // Moves the free-notification registration from the old engine to the new one, so Notification
  // hears only about the engine held.
  if (themeEngine_) themeEngine_->RemoveFreeNotification(this);
  themeEngine_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TTeThemePopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TTePopupWindow::Notification(AComponent, Operation);
  // Forgets the engine as it is destroyed, so later paints fall back to the base look instead of
  // using the gone engine.
  if (Operation == opRemove && AComponent && AComponent == themeEngine_) themeEngine_ = nullptr;
}

namespace {
// Handed out by GetFormClass, so each themed popup window builds its frame as a themed form.
TTePopupForm* MakeThemePopupForm(TComponent* Owner) { return new TTeThemePopupForm(Owner); }
}  // namespace

TTePopupFormClass TTeThemePopupWindow::GetFormClass() { return &MakeThemePopupForm; }

void TTeThemePopupForm::PaintNonClient(TCanvas* ACanvas) {
  // The engine sits on the owning window; if the owner is any other kind, or its engine is not
  // usable, the base frame is painted.
  auto* window = dynamic_cast<TTeThemePopupWindow*>(Owner());
  if (!window || !ThemeUsable(window->GetThemeEngine())) return TTePopupForm::PaintNonClient(ACanvas);
  window->GetThemeEngine()->GetTheme()->DrawPopupMenuBackground(ACanvas, WindowWidth(), WindowHeight());
}
