// The themed check box and radio button: the mark's size and look come from the theme; the
// caption is drawn beside it as without a theme.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_controls.h"
#include "themes/ksthemecontrol.h"

// Disabled, pressed (the button or Space held on it), hot, normal: the first that holds.
TTeDrawState ChoiceDrawState(const TTeCustomControl* Control, bool Pressed);
// The mark of W x H at the left of the client, or in its rightmost W pixels, centred vertically.
TRect ChoiceMarkRect(const TTeCustomControl* Control, TTeLeftRight Alignment, TPoint Size);

class TTeThemeCheckBox : public TTeThemed<TTeCustomCheckBox> {
  PL_CLASS(TTeThemeCheckBox)
 public:
  using TTeThemed::TTeThemed;
  void GetMarkSize(TPoint& Size) override;
  void PaintMark() override;
};

class TTeThemeRadioButton : public TTeThemed<TTeCustomRadioButton> {
  PL_CLASS(TTeThemeRadioButton)
 public:
  using TTeThemed::TTeThemed;
  void GetMarkSize(TPoint& Size) override;
  void PaintMark() override;
};
