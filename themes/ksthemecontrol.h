// What every themed adapter shares: a control of the themed set that draws its parts through the
// theme of its engine when one is usable, and exactly as its base otherwise.
//
// Thread contract: UI thread only.
#pragma once

#include "platform/runtime/Component.h"
#include "themes/ksthemeengine.h"

template <class Base>
class TTeThemed : public Base {
 public:
  using Base::Base;
  ~TTeThemed() override {
    if (themeEngine_) themeEngine_->RemoveFreeNotification(this);
  }

  TTeThemeEngine* GetThemeEngine() const { return themeEngine_; }
  // Adapters that own sub-controls hand the engine on as well.
  virtual void SetThemeEngine(TTeThemeEngine* Value) {
    if (themeEngine_ == Value) return;
    if (themeEngine_) themeEngine_->RemoveFreeNotification(this);
    themeEngine_ = Value;
    // Also an engine on another window tells this control when it goes, so none is left pointing
    // at a freed engine.
    if (themeEngine_) themeEngine_->FreeNotification(this);
    if constexpr (requires(Base& b) { b.Invalidate(); }) this->Invalidate();
  }
  TTeThemeVersion GetVersion() const { return "3.2.0"; }
  void SetVersion(const TTeThemeVersion&) {}

  // A usable theme is reachable: never while loading or destroying.
  bool IsThemed() const {
    const auto state = this->ComponentState();
    if (state.Contains(csDestroying) || state.Contains(csLoading)) return false;
    return ThemeUsable(themeEngine_);
  }
  // Only once IsThemed said so.
  TTeTheme* Theme() const { return themeEngine_->GetTheme(); }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    Base::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == themeEngine_) SetThemeEngine(nullptr);
  }

 private:
  TTeThemeEngine* themeEngine_ = nullptr;
};
