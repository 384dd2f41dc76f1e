// The theme "Flat": square parts in the system colours, one-pixel outlines in the shadow colour,
// flat faces with light and dark rings only where a part is hot or pressed, the system's
// two-colour caption gradient and a thin three-ring frame.  "OfficeXP" and "Cool Flat" derive from it.
//
// Sections (tethemeflat.cpp): tables / form frame / menus; (tethemeflat_controls.cpp): buttons and
// marks / group box / scroll bars / tabs / edits and combo buttons / speed and spin buttons /
// status bar / parts no control asks for.
//
// Thread contract: UI thread only.
#pragma once

#include "themes/ksthemethemes.h"

class TTeThemeFlat : public TTeTheme {
  TE_THEME_CLASS(TTeThemeFlat)
  PL_CLASS(TTeThemeFlat)

 public:
  int32_t GetMetric(TTeMetricKind Kind) override;
  TColor GetColor(TTeColorKind Kind) override;
  AnsiString GetFontName(TTeFontKind Kind) override;
  int32_t GetFontSize(TTeFontKind Kind) override;
  TFontStyles GetFontStyle(TTeFontKind Kind) override;
  bool CaptionTextShadow() override { return false; }

  void DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot, bool Pressed,
                         bool Active, TTeBorderStyle BorderStyle) override;
  void DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                   TTeBorderStyle BorderStyle) override;
  void MeasureMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) override;
  void MeasurePopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) override;
  void DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) override;
  void DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool Hot) override;
  void DrawMenuBarSysItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                          bool Hot) override;
  void DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) override;
  void DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool Hot) override;
  void DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) override;

  void DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) override;
  void DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, TCheckBoxState CheckState) override;
  void DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) override;
  void DrawGroupBox(TCanvas* Canvas, const TRect& FrameRect, const TRect& CaptionRect,
                    const WideString& Caption) override;
  void DrawScrollBarTrack(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind) override;
  void DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                           TTeDrawState State) override;
  void DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, TTeDrawState State) override;
  void DrawTabControlBody(TCanvas* Canvas, const TRect& Rect) override;
  void DrawTab(TCanvas* Canvas, const TRect& Rect, TTabPosition TabPosition, TTeDrawState State) override;
  void DrawTabScrollButton(TCanvas* Canvas, const TRect& Rect, bool Left, TTabPosition TabPosition,
                           TTeDrawState State) override;
  void DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) override;
  void DrawComboButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) override;
  void DrawSpeedButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat, bool Down) override;
  void DrawSpeedButtonChevron(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                              bool Down) override;
  void DrawSpinButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, uint8_t Spare) override;
  void DrawStatusBar(TCanvas* Canvas, const TRect& Rect) override;
  void DrawStatusPanel(TCanvas* Canvas, const TRect& Rect, TTeStatusPanel* Panel) override;
  void DrawSizeGrip(TCanvas* Canvas, const TRect& Rect) override;

  void DrawTrackBarThumb(TCanvas* Canvas, const TRect& Rect, bool Vertical, uint8_t PointerKind,
                         TTeDrawState State) override;
  void DrawTrackBarChannel(TCanvas* Canvas, const TRect& Rect, const TRect& SelRect) override;
  void DrawProgressBarFrame(TCanvas* Canvas, const TRect& Rect) override;
  void DrawProgressBar(TCanvas* Canvas, const TRect& Rect, const TRect& BarRect, bool Vertical,
                       bool Smooth) override;
  void DrawPanel(TCanvas* Canvas, const TRect& Rect, bool Border, uint8_t Spare) override;
  void DrawPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text) override;
  void DrawPanelButton(TCanvas* Canvas, const TRect& Rect, uint8_t Kind, TTeDrawState State,
                       bool ArrowDown) override;
  void DrawFlatFace(TCanvas* Canvas, const TRect& Rect) override;
  void DrawBarFace(TCanvas* Canvas, const TRect& Rect) override;
  void DrawGripBand(TCanvas* Canvas, const TRect& Rect, const TRect& BandRect) override;
  void DrawStateCell(TCanvas* Canvas, const TRect& Rect, uint8_t Flags) override;
  void DrawSelectionCell(TCanvas* Canvas, const TRect& Rect, bool Active, bool Border) override;
  void DrawStateButton(TCanvas* Canvas, const TRect& Rect, uint8_t Spare, uint8_t State) override;
  void DrawFaceFrame(TCanvas* Canvas, const TRect& Rect, bool Enabled) override;

 protected:
  // The colour table before the shifts; the derived themes replace it.
  virtual TColor BaseColor(TTeColorKind Kind);
  // Hot, pressed (also focused), disabled, else the face.
  TColor StateColor(TTeDrawState State);
  // The ring a state shows after an inset: sunken when pressed, raised when hot, else none.
  void StateRelief(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, TColor C);
  void DrawText(TCanvas* Canvas, const WideString& Text, TRect Rect, uint32_t Flags);
  // A menu-bar item's state on its background: the bar's button face, or the selection.
  void PaintMenuBarItemState(TCanvas* Canvas, TTeCustomItem* Item, const TRect& R, bool Selected, bool Hot);
  // A panel caption on Fill with the frame line below it.
  void PaintPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text, TColor Fill);
};
