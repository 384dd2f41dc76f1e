// Parts several themes draw alike.
#include "themes/tethemeparts.h"

#include <cmath>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "themed_controls/te_menus.h"

namespace te_parts {

// Only the font's name, size and style are set here, and its colour is left as it is; callers such
// as DrawPopupItemFace and DrawPanelCaptionText set the colour after this call.
void SetThemeFont(TTeTheme* Theme, TCanvas* Canvas, TTeFontKind Kind) {
  TFont* f = Canvas->GetFont();
  f->SetName(Theme->GetFontName(Kind));
  f->SetSize(Theme->GetFontSize(Kind));
  f->SetStyle(Theme->GetFontStyle(Kind));
}

void DrawCaptionGlyph(TCanvas* Canvas, const TRect& R, TTeCaptionButtonKind Kind, bool Pressed) {
  // For the system glyphs, Pressed adds DFCS_PUSHED; the triangles and the tray dot below are
  // drawn by hand and instead shift when pressed.
  const UINT pushed = Pressed ? DFCS_PUSHED : 0;
  switch (Kind) {
    case kcbClose: return DrawFrameControlGlyph(Canvas, R, DFC_CAPTION, DFCS_CAPTIONCLOSE | pushed, clBlack);
    case kcbHelp: return DrawFrameControlGlyph(Canvas, R, DFC_CAPTION, DFCS_CAPTIONHELP | pushed, clBlack);
    case kcbMinimize: return DrawFrameControlGlyph(Canvas, R, DFC_CAPTION, DFCS_CAPTIONMIN | pushed, clBlack);
    case kcbMaximize: return DrawFrameControlGlyph(Canvas, R, DFC_CAPTION, DFCS_CAPTIONMAX | pushed, clBlack);
    case kcbRestore: return DrawFrameControlGlyph(Canvas, R, DFC_CAPTION, DFCS_CAPTIONRESTORE | pushed, clBlack);
    case kcbRollup:
    case kcbRolldown: {
      // The triangle box is R inset by 4 across and 5 down; for R = (0,0,20,18) it is (4,5,16,13).
      TRect g = Rect(R.Left + 4, R.Top + 5, R.Right - 4, R.Bottom - 5);
      // When not pressed, the box moves up and left one pixel, to (3,4,15,12) in that example, so
      // pressing it seems to push the glyph down and right.
      if (!Pressed) g = Moved(g, -1, -1);
      const int32_t mid = (g.Left + g.Right) / 2;
      if (Kind == kcbRollup)
        FillPolygonColor(Canvas, {{g.Left, g.Bottom}, {g.Right, g.Bottom}, {mid, g.Top}}, clBlack);
      else
        FillPolygonColor(Canvas, {{g.Left, g.Top}, {g.Right, g.Top}, {mid, g.Bottom}}, clBlack);
      return;
    }
    case kcbTray: {
      // The dot is R inset by 5 on each side and moved down 2 pixels, or right 1 and down 3 when
      // pressed.
      const TRect g = Moved(Rect(R.Left + 5, R.Top + 5, R.Right - 5, R.Bottom - 5), Pressed ? 1 : 0, Pressed ? 3 : 2);
      SolidPenAndBrush(Canvas, clBlack);
      Canvas->Ellipse(g);
      return;
    }
    default: return;  // no glyph for kinds the frame never asks for
  }
}

void MeasureBarItem(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  SetThemeFont(Theme, Canvas, kfkMenuBar);
  // The font must be set before TextWidth; the height comes only from the theme metric, whatever
  // the text.
  Width = Canvas->TextWidth(Item->GetCaption()) + 12;
  Height = Theme->GetMetric(kmkMenuItemHeight);
}

void MeasurePopupItem(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  SetThemeFont(Theme, Canvas, kfkPopupMenu);
  // A separator is 9 high whatever the metric, but its width is still measured from its caption.
  Height = Item->IsSeparator() ? 9 : Theme->GetMetric(kmkMenuItemHeight);
  // With no shortcut, an empty string is measured.
  const AnsiString shortCut = Item->GetShortCut() ? ShortCutToText(Item->GetShortCut()) : AnsiString();
  Width = Canvas->TextWidth(Item->GetCaption()) + Canvas->TextWidth(shortCut) + 64;
}

void DrawPopupItemFace(TTeTheme* Theme, TCanvas* Canvas, const TRect& R, bool Selected) {
  // The font colour chosen below stays on the canvas for DrawPopupItemTexts and DrawSubMenuDot, so
  // the face must be drawn before the body.
  SetThemeFont(Theme, Canvas, kfkPopupMenu);
  if (Selected) {
    FillRectColor(Canvas, R, Theme->GetColor(kckPopupSelected));
    Canvas->GetFont()->SetColor(Theme->GetColor(kckPopupSelectedText));
    // The frame is drawn after the fill so that it stays on top.
    DrawFrameRect(Canvas, R, Theme->GetColor(kckMenuFrame));
  } else {
    FillRectColor(Canvas, R, Theme->GetColor(kckPopupMenu));
    Canvas->GetFont()->SetColor(Theme->GetColor(kckPopupText));
  }
}

void DrawPopupSeparator(TCanvas* Canvas, const TRect& R, TColor Popup) {
  FillRectColor(Canvas, R, Popup);
  // In a 9-high separator, row 4 is the middle of rows 0 to 8.
  FillRectColor(Canvas, Rect(R.Left + 2, R.Top + 4, R.Right - 2, R.Top + 5), clBtnShadow);
}

TPoint PopupImagePlace(TTeCustomItem* Item, const TRect& R) {
  TCustomImageList* images = Item->GetImages();
  const int32_t column = Item->GetImageAreaWidth();
  // Images must be non-null, because it is dereferenced here. With a column of 24, a 16-pixel
  // image and a 22-high row, the image sits 4 in and 3 down; odd differences round down.
  return {R.Left + (column - images->GetWidth()) / 2, R.Top + (R.Height() - images->GetHeight()) / 2};
}

void DrawPopupItemMark(TCanvas* Canvas, TTeCustomItem* Item, const TRect& R) {
  const int32_t column = Item->GetImageAreaWidth();
  const TRect image = Rect(R.Left, R.Top, R.Left + column, R.Bottom);
  TCustomImageList* images = Item->GetImages();
  // An image wins over the check mark, so a checked item that has an image shows only the image.
  if (images && Item->GetImageIndex() >= 0) {
    const TPoint at = PopupImagePlace(Item, R);
    images->Draw(Canvas, at.X, at.Y, Item->GetImageIndex(), Item->GetEnabled());
  } else if (Item->GetChecked()) {
    // The tick is anchored 2 pixels left of and 1 pixel below the centre of the column.
    const int32_t x = (image.Left + image.Right) / 2 - 2, y = (image.Top + image.Bottom) / 2 + 1;
    // Each offset is moved by (x, y) into canvas points.
    auto at = [&](std::initializer_list<TPoint> offsets) {
      std::vector<TPoint> points;
      for (TPoint p : offsets) points.push_back({x + p.X, y + p.Y});
      return points;
    };
    SolidPenAndBrush(Canvas, clBlack);
    // A black stroke is drawn first, then a white one along its lower-left edge.
    Canvas->Polyline(at({{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}}));
    SolidPenAndBrush(Canvas, clWhite);
    Canvas->Polyline(at({{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}}));
  }
}

void DrawPopupItemTexts(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, const TRect& R, TColor Disabled) {
  TRect text = R;
  // The texts start 4 pixels after the image column.
  text.Left += Item->GetImageAreaWidth() + 4;
  // A disabled item replaces the colour the face set, and that colour stays on the canvas
  // afterwards.
  if (!Item->GetEnabled()) Canvas->GetFont()->SetColor(Disabled);
  DrawWideText(Canvas, AnsiToWide(Item->GetCaption()), text, Theme->DrawTextBiDiModeFlags(kTextLeft));
  if (Item->GetShortCut()) {
    // The shortcut is right-aligned to a point one row height in from the right end; in a 22-high
    // row it ends 22 pixels from the edge.
    text.Right -= text.Height();
    DrawWideText(Canvas, AnsiToWide(ShortCutToText(Item->GetShortCut())), text,
                 Theme->DrawTextBiDiModeFlags(kTextRight));
  }
}

void DrawPopupItemBody(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, const TRect& R, TColor Disabled) {
  // The mark is drawn before the texts; both go over whatever the face has already painted.
  DrawPopupItemMark(Canvas, Item, R);
  DrawPopupItemTexts(Theme, Canvas, Item, R, Disabled);
}

void DrawSubMenuDot(TCanvas* Canvas, const TRect& R) {
  // The dot is centred in a 22-wide strip that ends 2 pixels inside R's right edge.
  const TRect dot = CentredBox(Rect(R.Right - 24, R.Top, R.Right - 2, R.Bottom), 5, 5);
  Canvas->GetBrush()->SetStyle(bsSolid);
  // The brush takes the current font colour, so this must run after the face or texts have set
  // that colour.
  Canvas->GetBrush()->SetColor(Canvas->GetFont()->GetColor());
  Canvas->RoundRect(dot.Left, dot.Top, dot.Right, dot.Bottom, 5, 5);
}

void DrawMenuArrow(TCanvas* Canvas, const TRect& R, uint8_t Direction, TColor C) {
  const TRect a = CentredBox(R, 7, 4);
  // The mid point uses Right - 1, so the apex of the up arrow matches that of DownTriangle; any
  // Direction other than 1 or 2 draws nothing.
  const int32_t mid = (a.Left + a.Right - 1) / 2;
  if (Direction == 1)
    FillPolygonColor(Canvas, {{a.Left, a.Bottom - 1}, {a.Right - 1, a.Bottom - 1}, {mid, a.Top}}, C);
  else if (Direction == 2)
    FillPolygonColor(Canvas, DownTriangle(a), C);
}

void DrawFlatCheckBox(TCanvas* Canvas, const TRect& R, TColor Outline, TColor Fill, TColor Mark,
                      TCheckBoxState CheckState) {
  TRect r = R;
  DrawFrameRect(Canvas, r, Outline);
  // The fill starts one pixel inside the outline, and r is then inset again for the grayed square.
  Inset(r);
  FillRectColor(Canvas, r, Fill);
  Inset(r);
  if (CheckState == cbChecked) {
    // The check glyph is drawn over the whole of R, not over the inset r.
    DrawFrameControlGlyph(Canvas, R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, Mark);
  } else if (CheckState == cbGrayed) {
    // The grayed square ends up 3 pixels inside R.
    Inset(r);
    FillRectColor(Canvas, r, Mark);
  }
}

void DrawRingedFrame(TCanvas* Canvas, const TRect& R, TColor Ring, TColor Outline, int32_t Rings) {
  // The corner square is filled first, so the outline and rings then draw over its edge pixels.
  // With Rings 0, only the square and the outline are drawn.
  FillRectColor(Canvas, Rect(R.Right - 20, R.Bottom - 20, R.Right, R.Bottom), Ring);
  TRect r = R;
  DrawFrameRect(Canvas, r, Outline);
  for (int32_t i = 0; i < Rings; ++i) {
    Inset(r);
    DrawFrameRect(Canvas, r, Ring);
  }
}

void DrawProgressBlocks(TCanvas* Canvas, const TRect& R, const TRect& Bar, bool Vertical, bool Smooth, TColor C,
                        TColor Outline) {
  auto block = [&](const TRect& b) {
    FillRectColor(Canvas, b, C);
    // Passing clNone skips the outline.
    if (Outline != clNone) DrawFrameRect(Canvas, b, Outline);
  };
  // A smooth bar is filled as Bar itself, without being clipped to R.
  if (Smooth) return block(Bar);
  auto clipped = [&](TRect b) {
    // Each block is cut to R, and empty results are skipped.
    b.Left = std::max(b.Left, R.Left), b.Top = std::max(b.Top, R.Top);
    b.Right = std::min(b.Right, R.Right), b.Bottom = std::min(b.Bottom, R.Bottom);
    if (!b.IsEmpty()) block(b);
  };
  if (!Vertical) {
    // For a height of 14, b = nearbyint(8.96) = 9, so the blocks are 9 wide with a step of 11.
    const auto b = int32_t(std::nearbyint(R.Height() * 0.64));
    // With a Bar 50 wide, n = 4; the loop then draws 5 blocks at R.Left + 0, 11, 22, 33 and 44,
    // bounded only by R. A Bar narrower than one step draws none.
    const int32_t n = Bar.Width() / (b + 2);
    if (n == 0) return;
    for (int32_t k = 0; k <= n; ++k) {
      const int32_t x = R.Left + k * (b + 2);
      clipped(Rect(x, R.Top, x + b, R.Bottom));
    }
    return;
  }
  // p is the block height plus its 2-pixel gap; blocks rise from R.Bottom, so a width of 14 gives
  // p = 11 and blocks 9 high.
  const int32_t p = int32_t(std::nearbyint(R.Width() * 0.64)) + 2;
  const int32_t n = Bar.Height() / p;
  if (n == 0) return;
  for (int32_t k = 0; k <= n; ++k) {
    const int32_t bottom = R.Bottom - k * p;
    clipped(Rect(R.Left, bottom - (p - 2), R.Right, bottom));
  }
}

std::vector<TPoint> ThumbPentagon(const TRect& R, bool Vertical, uint8_t PointerKind) {
  const int32_t L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  // h and w are half the height and half the width; the tip of each shape sits that far from the
  // side it points to.
  const int32_t h = R.Height() / 2, w = R.Width() / 2;
  // The vertical thumb with PointerKind 1 points right; every other vertical kind points left.
  if (Vertical && PointerKind == 1) return {{L, T}, {Rt - h, T}, {Rt, T + h}, {Rt - h, B - 1}, {L, B - 1}};
  if (Vertical) return {{Rt - 1, T}, {L + h, T}, {L, T + h}, {L + h, B - 1}, {Rt - 1, B - 1}};
  // The horizontal thumb with PointerKind 1 points down; every other kind points up. The flat
  // edges end at Right - 1 and Bottom - 1, while the tips reach Right or Bottom.
  if (PointerKind == 1) return {{L, T}, {Rt - 1, T}, {Rt - 1, B - w}, {L + w, B}, {L, B - w}};
  return {{L, B - 1}, {Rt - 1, B - 1}, {Rt - 1, T + w}, {L + w, T}, {L, T + w}};
}

TColor StateButtonColor(TTeTheme* Theme, uint8_t State, bool& Sunken) {
  // States 1 and 5 are sunken and pressed; 3 and 4 are hot; 0 and any state above 5 take the face
  // colour.
  Sunken = State == 1 || State == 5;
  if (Sunken) return Theme->GetColor(kckPressed);
  if (State == 2) return 0x00000000;
  if (State == 3 || State == 4) return Theme->GetColor(kckHot);
  return Theme->GetColor(kckFace);
}

void DrawMdiCaptionButton(TCanvas* Canvas, const TRect& R, uint8_t MDIKind, bool Selected, bool Hot) {
  UINT glyph = 0;
  switch (MDIKind) {
    case kmkClose: glyph = DFCS_CAPTIONCLOSE; break;
    case kmkRestore: glyph = DFCS_CAPTIONRESTORE; break;
    case kmkMinimize: glyph = DFCS_CAPTIONMIN; break;
    // For other kinds the function returns before anything is drawn.
    default: return;
  }
  UINT s = DFCS_BUTTONPUSH | glyph;
  // A selected and hot button is flat, a selected one that is not hot is pushed, and an unselected
  // one is plain.
  if (Selected) s |= Hot ? DFCS_FLAT : DFCS_PUSHED;
  // The button is inset 2 on the left and top, 1 on the right and 3 at the bottom.
  TRect r = Rect(R.Left + 2, R.Top + 2, R.Right - 1, R.Bottom - 3);
  RECT rc = r;
  DrawFrameControl(Canvas->GetHandle(), &rc, DFC_CAPTION, s);
  // The frame is drawn after the system button, over its edge.
  DrawFrameRect(Canvas, r, PixelToColor(FrameBluePixel));
}

TRect PageStrip(const TRect& R, TTabPosition Position) {
  TRect strip = R;
  // A Position outside these four leaves R whole.
  switch (Position) {
    case tpTop: strip.Top = strip.Bottom - 2; break;
    case tpBottom: strip.Bottom = strip.Top + 2; break;
    case tpLeft: strip.Left = strip.Right - 2; break;
    case tpRight: strip.Right = strip.Left + 2; break;
  }
  return strip;
}

void DrawPanelButtonGlyph(TCanvas* Canvas, const TRect& R, uint8_t Kind, TTeDrawState State, bool ArrowDown) {
  // Only kdsPressed pushes the glyph; hot and the other states draw it unpushed.
  const UINT pushed = State == kdsPressed ? DFCS_PUSHED : 0;
  // Any Kind other than 1 draws the arrow.
  if (Kind == 1)
    DrawFrameControlGlyph(Canvas, R, DFC_CAPTION, DFCS_CAPTIONCLOSE | pushed, clBlack);
  else
    DrawFrameControlGlyph(Canvas, R, DFC_SCROLL, (ArrowDown ? DFCS_SCROLLDOWN : DFCS_SCROLLUP) | pushed, clBlack);
}

void DrawPanelCaptionText(TTeTheme* Theme, TCanvas* Canvas, const TRect& R, const WideString& Text) {
  SetThemeFont(Theme, Canvas, kfkPanelCaption);
  Canvas->GetFont()->SetColor(Theme->GetColor(kckPanelCaptionText));
  TRect text = Rect(R.Left + 5, R.Top, R.Right - 5, R.Bottom);
  DrawWideText(Canvas, Text, text, Theme->DrawTextBiDiModeFlags(kTextLeft));
}

void DrawHollowChevron(TCanvas* Canvas, const TRect& A, TColor C, TColor Last) {
  const int32_t mid = (A.Left + A.Right) / 2;
  // The path starts one pixel above the tip, runs up to the top-left corner, across to the
  // top-right and back down to the tip.
  CanvasMoveTo(Canvas, mid, A.Bottom - 1);
  DrawLineTo(Canvas, A.Left, A.Top, C);
  DrawLineTo(Canvas, A.Right, A.Top, C);
  DrawLineTo(Canvas, mid, A.Bottom, Last);
}

void DrawReliefStateCell(TTeTheme* Theme, TCanvas* Canvas, const TRect& R, uint8_t Flags) {
  // Flag 4 wins over 2, and 2 wins over 1: flags 6 give the face with relief, and flags 3 give
  // pressed.
  const TColor c = Theme->GetColor(Flags & 4 ? kckFace : Flags & 2 ? kckPressed : Flags & 1 ? kckHot : kckWindow);
  FillRectColor(Canvas, R, c);
  if (Flags & 4) RaisedRing(Canvas, R, c, 30);
}

void CopyInnerGlyph(TCanvas* Canvas, int32_t X, int32_t Y, int32_t W, int32_t H, UINT Type, UINT State,
                    TColor Color) {
  // A zero or negative size draws nothing.
  if (W <= 0 || H <= 0) return;
  TTeBitmap glyph;
  glyph.SetSize(W, H);
  // The bitmap is filled white first, so only the ink the system draws can test as black.
  glyph.Fill(WhitePixel);
  RECT rc{0, 0, W, H};
  DrawFrameControl(glyph.DC(), &rc, Type, State);
  // Two pixels on every side are skipped; for W = 16 the columns tested are 2 to 13. The mask
  // ignores the high byte of the pixel.
  for (int32_t row = 2; row <= H - 3; ++row)
    for (int32_t col = 2; col <= W - 3; ++col)
      if ((glyph.GetPixel(col, row) & 0x00FFFFFF) == 0) Canvas->SetPixel(X + col, Y + row, Color);
}

}  // namespace te_parts
