// The theme "Luna": most parts are cut out of two skin pictures compiled into the program (a blue
// caption bar with rounded top corners, glossy caption buttons, rounded push buttons, marks, scroll
// parts, tabs); menus, edit frames, panels and cells are drawn in its colours.  "MetalLuna"
// (tethememetalluna.h) runs the same code on a silver pair of pictures with its own colours.
//
// Sections (tethemeluna.cpp): registration / skins / tables / form frame; (tethemeluna_controls.cpp):
// menus / buttons and marks / group box / scroll bars / tabs / edits and combo buttons / speed and
// spin buttons / status bar / parts no control asks for.
//
// Thread contract: UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "themes/ksthemethemes.h"

class TTeThemeLuna : public TTeTheme {
  TE_THEME_CLASS(TTeThemeLuna)
  PL_CLASS(TTeThemeLuna)

 public:
  // Loads both skins; a missing skin resource raises EResNotFound.
  TTeThemeLuna();
  ~TTeThemeLuna() override;

  // The main skin (the active frame and most controls) and the second skin (the inactive frame,
  // scroll parts, tabs, track-bar thumbs and state buttons); empty when a picture was refused.
  // Read only: parts cut from them are kept until the skins are loaded again.
  TTeBitmap* MainSkin() const { return main_.get(); }
  TTeBitmap* SecondSkin() const { return second_.get(); }
  // Why the last load refused a skin picture; empty when both were taken.
  const AnsiString& SkinError() const { return skinError_; }

  // (Re)loads both skins of the theme's family, unshifted.
  virtual void LoadBitmaps();
  // Reloads the skins and shifts the fresh pictures, so earlier shifts leave no trace.
  void Changed() override;

  int32_t GetMetric(TTeMetricKind Kind) override;
  TColor GetColor(TTeColorKind Kind) override;
  AnsiString GetFontName(TTeFontKind Kind) override;
  int32_t GetFontSize(TTeFontKind Kind) override;
  TFontStyles GetFontStyle(TTeFontKind Kind) override;

  void DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot,
                         bool Pressed, bool Active, TTeBorderStyle BorderStyle) override;
  void DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                   TTeBorderStyle BorderStyle) override;
  HRGN CreateFormRegion(int32_t Width, int32_t Height, TTeBorderStyle BorderStyle) override;

  void MeasureMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) override;
  void MeasurePopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) override;
  void DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) override;
  void DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                       bool Hot) override;
  void DrawMenuBarSysItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                          bool Hot) override;
  void DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) override;
  void DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                         bool Hot) override;
  void DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) override;

  void DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) override;
  void DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State,
                    TCheckBoxState CheckState) override;
  void DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) override;
  void DrawGroupBox(TCanvas* Canvas, const TRect& FrameRect, const TRect& CaptionRect,
                    const WideString& Caption) override;
  void DrawScrollBarTrack(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind) override;
  void DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                           TTeDrawState State) override;
  void DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind,
                          TTeDrawState State) override;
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
  // For a derived family, which loads its own pictures in its constructor.
  struct TDeferLoad {};
  explicit TTeThemeLuna(TDeferLoad) {}
  // The colour table before the shifts; MetalLuna replaces it.
  virtual TColor BaseColor(TTeColorKind Kind);
  // Loads the pictures named MainName and SecondName; the second skin's key colour is read at its
  // bottom-left pixel when SecondKeyBottomLeft, else at its top-left pixel like the main skin's.
  void LoadSkins(const char* MainName, const char* SecondName, bool SecondKeyBottomLeft);

 private:
  // The skin-frame cut: edge strips and centre of S stretched into D, the M x M corners unscaled.
  void SkinFrameCut(TTeBitmap* Skin, TCanvas* Canvas, const TRect& S, const TRect& D, int32_t M,
                    bool TransparentCorners);
  // The cut drawn piece by piece onto DC.
  void CutPieces(TTeBitmap* Skin, HDC DC, const TRect& S, const TRect& D, int32_t M, bool TransparentCorners);
  // A cut kept whole for its skin, cell, size and stretch mode, so a part redrawn at the same size
  // is one blit instead of nine (the corners would each need a bitmap of their own to be keyed).
  struct TFrameCut {
    const TTeBitmap* Skin = nullptr;
    TRect S{};
    int32_t Width = 0, Height = 0, M = 0, StretchMode = 0;
    // A key-coloured pixel outside the corners, which a keyed blit of the whole cut would leave out.
    bool KeyOutsideCorners = false;
    uint64_t LastUse = 0;
    std::unique_ptr<TTeBitmap> Pixels;
  };
  // The kept cut for drawing onto DC, made when missing; nullptr when the cut must be drawn piece
  // by piece (pieces that overlap, a recording or scaled DC, a key colour the keyed blit would lose).
  const TTeBitmap* KeptCut(TTeBitmap* Skin, HDC DC, const TRect& S, int32_t Width, int32_t Height, int32_t M,
                           bool TransparentCorners);
  void DrawText(TCanvas* Canvas, const WideString& Text, TRect Rect, uint32_t Flags);

  std::unique_ptr<TTeBitmap> main_;
  std::unique_ptr<TTeBitmap> second_;
  AnsiString skinError_;
  // Dropped whenever the skins are loaded or shifted.
  std::vector<TFrameCut> cuts_;
  uint64_t cutUses_ = 0;
};
