// The theme "OfficeXP": Flat's frame, caption and metrics in an office palette: navy borders on hot
// and pressed parts, a light blue-grey hot colour, white popup menus with a face-coloured image
// column, flat buttons without relief, and menu icons that rise above a grey shadow when selected.
//
// Thread contract: UI thread only.
#pragma once

#include "themes/tethemeflat.h"

class TTeThemeOfficeXP : public TTeThemeFlat {
  TE_THEME_CLASS(TTeThemeOfficeXP)
  PL_CLASS(TTeThemeOfficeXP)

 public:
  void DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) override;
  void DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool Hot) override;
  void DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool Hot) override;
  void DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) override;
  void DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) override;
  void DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, TCheckBoxState CheckState) override;
  void DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) override;
  void DrawTrackBarThumb(TCanvas* Canvas, const TRect& Rect, bool Vertical, uint8_t PointerKind,
                         TTeDrawState State) override;
  void DrawProgressBar(TCanvas* Canvas, const TRect& Rect, const TRect& BarRect, bool Vertical,
                       bool Smooth) override;
  void DrawPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text) override;
  void DrawPanelButton(TCanvas* Canvas, const TRect& Rect, uint8_t Kind, TTeDrawState State,
                       bool ArrowDown) override;
  void DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                           TTeDrawState State) override;
  void DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, TTeDrawState State) override;
  void DrawTab(TCanvas* Canvas, const TRect& Rect, TTabPosition TabPosition, TTeDrawState State) override;
  void DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) override;
  void DrawComboButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) override;
  void DrawSpeedButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat, bool Down) override;
  void DrawGripBand(TCanvas* Canvas, const TRect& Rect, const TRect& BandRect) override;
  void DrawBarFace(TCanvas* Canvas, const TRect& Rect) override;
  void DrawStateButton(TCanvas* Canvas, const TRect& Rect, uint8_t Spare, uint8_t State) override;

 protected:
  TColor BaseColor(TTeColorKind Kind) override;
  // The border of a part: navy when hot, pressed or focused, else the frame colour.
  TColor BorderColor(TTeDrawState State);
};
