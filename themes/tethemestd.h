// The theme "Advanced" (class TTeThemeStd): the classic three-dimensional look in colours only.
// Faces in the button-face colour, raised and sunk by one- and two-pixel rings of lightened and
// darkened face, the system's frame-control glyphs, checker-patterned tracks and a caption bar in
// the system's two-colour gradient.  "KDE" repeats it with its own strengths and caption.
//
// Sections (tethemestd.cpp): registration / tables / reliefs / form frame / menus;
// (tethemestd_controls.cpp): buttons and marks / group box / scroll bars / tabs / edits and combo
// buttons / speed and spin buttons / status bar / parts no control asks for.
//
// Thread contract: UI thread only.
#pragma once

#include "themes/ksthemethemes.h"

class TTeThemeStd : public TTeTheme {
  TE_THEME_CLASS(TTeThemeStd)
  PL_CLASS(TTeThemeStd)

 public:
  int32_t GetMetric(TTeMetricKind Kind) override;
  TColor GetColor(TTeColorKind Kind) override;
  AnsiString GetFontName(TTeFontKind Kind) override;
  int32_t GetFontSize(TTeFontKind Kind) override;
  TFontStyles GetFontStyle(TTeFontKind Kind) override;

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
  // The colour table before the shifts; "KDE" changes three of its colours.
  virtual TColor BaseColor(TTeColorKind Kind);
  // How far the rings lighten and darken: the outer ring of a two-ring relief, and the inner ring
  // and every single ring.
  virtual int32_t OuterRelief() const { return 150; }
  virtual int32_t InnerRelief() const { return 90; }
  // The classic two rings: the outer one by OuterRelief, inside it the face with one dark edge
  // (raised: right and bottom, sunken: left and top).  R is left on the inner ring.
  void ClassicRings(TCanvas* Canvas, TRect& R, TColor C, bool Sunken);
  // The two rings of a button-like part (push, scroll, combo, speed buttons); R is left on the
  // inner ring.
  virtual void PartRings(TCanvas* Canvas, TRect& R, TColor C, bool Sunken) { ClassicRings(Canvas, R, C, Sunken); }
  // The two rings of a check box's well; R is left on the inner ring.
  virtual void CheckBoxWell(TCanvas* Canvas, TRect& R, TColor Face);
  // The relief of a panel button inside its one-pixel margin; R is left inside it.
  virtual void PanelButtonRelief(TCanvas* Canvas, TRect& R, TColor C, bool Pressed);
  // Disabled, hot, else the face.
  TColor StateColor(TTeDrawState State);
  // The inside of a check box or radio button and the colour of its mark.
  void MarkColours(TTeDrawState State, TColor& Box, TColor& Mark);
  void DrawText(TCanvas* Canvas, const WideString& Text, TRect Rect, uint32_t Flags);

 private:
  // The well of an edit or face frame: the corner square, two rings and five rings of Fill.
  void DrawWell(TCanvas* Canvas, const TRect& Rect, TColor Fill);
};
