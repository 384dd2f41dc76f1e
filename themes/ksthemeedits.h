// The themed edit, and what every themed text-entry control shares: the theme's frame and window
// colour, and a context menu of themed items that takes the control's engine.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_edit.h"
#include "themes/ksthemecontrol.h"
#include "themes/ksthemeitems.h"
#include "themes/ksthememenus.h"

template <class Base>
class TTeThemedText : public TTeThemed<Base> {
 public:
  using TTeThemed<Base>::TTeThemed;

  // The context menu, once made, takes the engine too.
  void SetThemeEngine(TTeThemeEngine* Value) override {
    TTeThemed<Base>::SetThemeEngine(Value);
    if (auto* menu = dynamic_cast<TTeThemePopupMenu*>(this->ContextMenu())) menu->SetThemeEngine(Value);
    this->Invalidate();
  }
  TTeDrawState FrameState() const { return this->GetEnabled() ? kdsNormal : kdsDisabled; }
  void PaintBorder() override {
    if (!this->IsThemed()) return Base::PaintBorder();
    this->Theme()->DrawEditFrame(this->Canvas(), Rect(0, 0, this->PaintWidth(), this->PaintHeight()), FrameState());
  }
  // Also without a usable theme: the menu follows the engine whenever it becomes usable.
  TTeCustomPopupMenu* CreatePopupMenu(TComponent* AOwner) override {
    auto* menu = new TTeThemePopupMenu(AOwner);
    menu->SetThemeEngine(this->GetThemeEngine());
    return menu;
  }
  TTeCustomItem* CreateMenuItem(TTeCustomPopupMenu*) override {
    auto* item = new TTeThemeItem(this);
    TTeThemeItem::SetThemeEngine(item, this->GetThemeEngine());
    return item;
  }
};

class TTeThemeEdit : public TTeThemedText<TTeCustomEdit> {
  PL_CLASS(TTeThemeEdit)
 public:
  using TTeThemedText::TTeThemedText;
  // The text area in the theme's window colour, whatever Color says.
  void PaintTextArea(const TRect& R, TCanvas* ACanvas) override;
};
