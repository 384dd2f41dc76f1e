// The themed combo box: the edit's frame, the theme's button, and a themed drop-down list.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_lists.h"
#include "themes/ksthemeedits.h"

class TTeThemeComboBox : public TTeThemedText<TTeCustomComboBox> {
  PL_CLASS(TTeThemeComboBox)
 public:
  using TTeThemedText::TTeThemedText;
  void SetThemeEngine(TTeThemeEngine* Value) override;
  TTeCustomListBox* CreateListBox(TComponent* AOwner) override;
  void DropDown() override;
  int32_t GetButtonWidth() override;
  void PaintTextArea(const TRect& R, TCanvas* ACanvas) override;
};
