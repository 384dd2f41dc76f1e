// Drawing terms and parts several themes share: insets, lighter and darker colours, raised and
// sunken rings, rounded outlines, stripes, centred boxes, the caption-button glyphs, the body of a
// popup menu item, the small arrows, ringed frames and progress blocks.  Internal to the themes.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/os/gdi/GdiTypes.h"
#include "themed_controls/te_controls.h"
#include "themes/ksthemethemes.h"

class TTeCustomItem;

namespace te_parts {

// Text flags: single line, centred vertically; left, centred, right.
constexpr UINT kTextLeft = DT_VCENTER | DT_SINGLELINE;
constexpr UINT kTextCentre = kTextLeft | DT_CENTER;
constexpr UINT kTextRight = kTextLeft | DT_RIGHT;

inline void Inset(TRect& R, int32_t N = 1) {
  R.Left += N;
  R.Top += N;
  R.Right -= N;
  R.Bottom -= N;
}
inline TRect Moved(const TRect& R, int32_t DX, int32_t DY) {
  return Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

inline TColor Lighter(TColor C, int32_t N) { return TColor(LightenColor(uint32_t(C), uint8_t(N))); }
inline TColor Darker(TColor C, int32_t N) { return TColor(DarkenColor(uint32_t(C), uint8_t(N))); }

// Corner ellipse 3 x 3: the rounded outline and fill of the "Highlight" family.
inline void RoundOutline(TCanvas* Canvas, const TRect& R, TColor C) { DrawRoundRectFrame(Canvas, R, 3, C); }
inline void RoundFill(TCanvas* Canvas, const TRect& R, TColor C) { FillRoundRect(Canvas, R, 3, C); }
inline void RaisedRing(TCanvas* Canvas, const TRect& R, TColor C, int32_t N) {
  DrawFrame3D(Canvas, R, Lighter(C, N), Darker(C, N));
}
inline void SunkenRing(TCanvas* Canvas, const TRect& R, TColor C, int32_t N) {
  DrawFrame3D(Canvas, R, Darker(C, N), Lighter(C, N));
}

inline void SolidPenAndBrush(TCanvas* Canvas, TColor C) {
  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetColor(C);
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(C);
}

// One-pixel rows across R on FirstRow + 3k, k = 0 .. R's height / 2, kept inside R.
inline void DrawStripes(TCanvas* Canvas, const TRect& R, int32_t FirstRow, TColor C) {
  for (int32_t k = 0; k <= R.Height() / 2; ++k) {
    const int32_t y = FirstRow + 3 * k;
    if (y >= R.Top && y < R.Bottom) FillRectColor(Canvas, Rect(R.Left, y, R.Right, y + 1), C);
  }
}

// A W x H box centred in R (integer halves).
inline TRect CentredBox(const TRect& R, int32_t W, int32_t H) {
  const int32_t l = R.Left + (R.Width() - W) / 2, t = R.Top + (R.Height() - H) / 2;
  return Rect(l, t, l + W, t + H);
}

// The small triangle pointing down in box A (combo and chevron arrows).
inline std::vector<TPoint> DownTriangle(const TRect& A) {
  return {{A.Left, A.Top}, {A.Right - 1, A.Top}, {(A.Left + A.Right - 1) / 2, A.Bottom - 1}};
}

// Name, size and style of a theme font kind on the canvas.
void SetThemeFont(TTeTheme* Theme, TCanvas* Canvas, TTeFontKind Kind);
// The black glyph of a caption button on the whole rectangle: the window's caption glyphs, the
// roll-up and roll-down triangles and the tray dot; nothing for other kinds.
void DrawCaptionGlyph(TCanvas* Canvas, const TRect& R, TTeCaptionButtonKind Kind, bool Pressed);
// The sizes of menu items in the theme's fonts: a bar item is its caption and 12 pixels wide; a
// popup item its caption, its shortcut text and 64 pixels, 9 high as a separator.
void MeasureBarItem(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height);
void MeasurePopupItem(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height);
// A popup item's face in the popup font: selected, the selected colours framed in the menu frame
// colour, else the popup colours.
void DrawPopupItemFace(TTeTheme* Theme, TCanvas* Canvas, const TRect& R, bool Selected);
// A popup separator: the popup colour with one shadow line 4 pixels below the top, 2 in from the sides.
void DrawPopupSeparator(TCanvas* Canvas, const TRect& R, TColor Popup);
// What a popup item shows after its background: the image (or the check mark) in the image
// column, the caption and the shortcut, in the canvas's font colour (disabled items in Disabled).
void DrawPopupItemBody(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, const TRect& R, TColor Disabled);
// Its two halves: the image column, and the texts.
void DrawPopupItemMark(TCanvas* Canvas, TTeCustomItem* Item, const TRect& R);
void DrawPopupItemTexts(TTeTheme* Theme, TCanvas* Canvas, TTeCustomItem* Item, const TRect& R, TColor Disabled);
// Where an item's image sits: centred in the image column.
TPoint PopupImagePlace(TTeCustomItem* Item, const TRect& R);
// The 5 x 5 dot of an item with a submenu: the canvas's RoundRect in the font colour, its pen as it is.
void DrawSubMenuDot(TCanvas* Canvas, const TRect& R);
// The arrow of a menu scroll button: Direction 1 up, 2 down, anything else none.
void DrawMenuArrow(TCanvas* Canvas, const TRect& R, uint8_t Direction, TColor C);
// An edit-like frame: the 20 x 20 bottom-right corner square in Ring, an outline in Outline and
// Rings rings of Ring inside it.
void DrawRingedFrame(TCanvas* Canvas, const TRect& R, TColor Ring, TColor Outline, int32_t Rings);
// A flat check box: outline, inset, fill, and the mark (the system's check glyph, or a grayed
// square) in Mark.
void DrawFlatCheckBox(TCanvas* Canvas, const TRect& R, TColor Outline, TColor Fill, TColor Mark,
                      TCheckBoxState CheckState);
// The blocks (or, Smooth, the plain bar) of a progress bar in C.
// With an Outline other than clNone each block (or the plain bar) is outlined in it too.
void DrawProgressBlocks(TCanvas* Canvas, const TRect& R, const TRect& Bar, bool Vertical, bool Smooth, TColor C,
                        TColor Outline = clNone);
// The black glyph of a panel button: a close cross (Kind 1) or an arrow up or down.
void DrawPanelButtonGlyph(TCanvas* Canvas, const TRect& R, uint8_t Kind, TTeDrawState State, bool ArrowDown);
// The five corners of a pointed track-bar thumb (PointerKind 1 or 2).
std::vector<TPoint> ThumbPentagon(const TRect& R, bool Vertical, uint8_t PointerKind);
// The colour of a state button (0 to 5) and whether it is sunken.
TColor StateButtonColor(TTeTheme* Theme, uint8_t State, bool& Sunken);
// The system's glyph drawn on white into a W x H bitmap; its pure black pixels two or more in from
// every side are set at (X + x, Y + y) in Color.
// A menu bar's MDI button (close, restore or minimize; other kinds nothing) on R: the system's push
// button with its glyph two pixels in, one wider and one shorter, framed in the library's frame blue.
void DrawMdiCaptionButton(TCanvas* Canvas, const TRect& R, uint8_t MDIKind, bool Selected, bool Hot);
// The two-pixel strip of R on the side where a tab at Position meets its page.
TRect PageStrip(const TRect& R, TTabPosition Position);
// A panel caption's text: the theme's panel-caption font and text colour, left in R less 5 each side.
void DrawPanelCaptionText(TTeTheme* Theme, TCanvas* Canvas, const TRect& R, const WideString& Text);
// The hollow chevron of a disabled button in box A: its left and upper strokes in C, the last
// stroke back to the tip in Last.
void DrawHollowChevron(TCanvas* Canvas, const TRect& A, TColor C, TColor Last);
// A cell of the state grid: flags 4 a face with a slight relief, else 2 pressed, 1 hot, else window.
void DrawReliefStateCell(TTeTheme* Theme, TCanvas* Canvas, const TRect& R, uint8_t Flags);
void CopyInnerGlyph(TCanvas* Canvas, int32_t X, int32_t Y, int32_t W, int32_t H, UINT Type, UINT State,
                    TColor Color);

}  // namespace te_parts
