// The themed scroll bar: no border, the theme's button size, track, arrows and thumb, and the
// pressed page areas in the shadow colour.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_controls.h"
#include "themes/ksthemecontrol.h"

class TTeThemeScrollBar : public TTeThemed<TTeCustomScrollBar> {
  PL_CLASS(TTeThemeScrollBar)
 public:
  explicit TTeThemeScrollBar(TComponent* AOwner);
  // Disabled, pressed, hot, normal for one part: the first that holds.
  TTeDrawState PartState(bool Pressed, bool Hot) const;

  int32_t GetButtonSize() override;
  void PaintBorder() override;
  void PaintTrack() override;
  void PaintLineUpButton() override;
  void PaintLineDownButton() override;
  void PaintThumb() override;
  void PaintContent() override;
};
