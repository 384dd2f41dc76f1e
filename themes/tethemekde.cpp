// The theme "KDE": what it changes of "Advanced".
//
// Sections: registration / tables / reliefs / caption dots / form frame / menus and cells.
#include "themes/tethemekde.h"

#include <algorithm>
#include <iterator>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/TypInfo.h"
#include "themes/tethemeparts.h"

// ============================================================================ registration

const TClassInfo& TTeThemeKDE::ClassInfo() {
  // Built once on first call; names TTeThemeStd as the parent type.
  static const TClassInfo info = TClassInfo::Of<TTeThemeKDE, TTeThemeStd>("TTeThemeKDE");
  return info;
}

const TTeThemeClass& TTeThemeKDE::ThemeClass() {
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeKDE>("KDE", [] { return true; });
  return cls;
}

// ============================================================================ tables

namespace {
using namespace te_parts;
}  // namespace

// Only these caption and tool-button metrics differ; every other kind falls through to
// TTeThemeStd.
int32_t TTeThemeKDE::GetMetric(TTeMetricKind Kind) {
  switch (Kind) {
    case kmkCaptionHeight: return 20;
    case kmkCaptionCornerWidth: return 30;
    case kmkCaptionButtonWidth:
    case kmkCaptionButtonHeight:
    case kmkToolButtonWidth:
    case kmkToolButtonHeight: return 16;
    case kmkCaptionIndent:
    case kmkCaptionTop:
    case kmkToolCaptionIndent:
    case kmkToolCaptionTop: return 3;
    default: return TTeThemeStd::GetMetric(Kind);
  }
}

// Only the two caption colours and the hot colour are replaced; any other kind comes from
// TTeThemeStd.
TColor TTeThemeKDE::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckActiveCaption: return 0x00956E52;
    case kckInactiveCaption: return 0x00808080;
    case kckHot: return 0x00E6DCDC;
    default: return TTeThemeStd::BaseColor(Kind);
  }
}

// The same font for every kind.
AnsiString TTeThemeKDE::GetFontName(TTeFontKind) { return "Verdana"; }

// ============================================================================ reliefs

void TTeThemeKDE::PartRings(TCanvas* Canvas, TRect& R, TColor C, bool Sunken) {
  // Two rings of the same strength, the second one pixel inside the first; R comes back as the
  // inner ring's rectangle, e.g. (0,0,20,20) draws rings on it and on (1,1,19,19) and returns
  // (1,1,19,19).
  for (int i = 0; i < 2; ++i) {
    if (i) Inset(R);
    if (Sunken)
      SunkenRing(Canvas, R, C, 120);
    else
      RaisedRing(Canvas, R, C, 120);
  }
}

void TTeThemeKDE::CheckBoxWell(TCanvas* Canvas, TRect& R, TColor Face) { PartRings(Canvas, R, Face, true); }

// One ring: sunken when pressed, raised over the sunken one otherwise.
void TTeThemeKDE::PanelButtonRelief(TCanvas* Canvas, TRect& R, TColor C, bool Pressed) {
  // The sunken ring is always drawn first, so an unpressed button's raised ring covers it on the
  // same pixels; R leaves one pixel smaller either way.
  SunkenRing(Canvas, R, C, 120);
  if (!Pressed) RaisedRing(Canvas, R, C, 120);
  Inset(R);
}

// ============================================================================ caption dots

void FillDottedRect(TCanvas* Canvas, const TRect& Rect, TColor Colour) {
  // Right and bottom are kept as given, so a rectangle wholly at negative coordinates can end up
  // empty and nothing is drawn.
  RECT r{std::max(Rect.Left, 0), std::max(Rect.Top, 0), Rect.Right, Rect.Bottom};
  if (RectIsEmpty(r)) return;
  // The top byte is cleared on each of the three pixel values before they go into the tile.
  const uint32_t face = ColorToPixel(Colour, 255) & 0x00FFFFFF;
  const uint32_t light = ColorToPixel(Lighter(Colour, 60), 255) & 0x00FFFFFF;
  const uint32_t dark = ColorToPixel(Darker(Colour, 60), 255) & 0x00FFFFFF;
  uint32_t tile[64];
  std::fill(std::begin(tile), std::end(tile), face);
  // y and x take 0 and 4, so e.g. y = 4, x = 4 sets tile[36] light and tile[45] dark.
  for (int y = 0; y < 8; y += 4)
    for (int x = 0; x < 8; x += 4) {
      tile[y * 8 + x] = light;
      tile[(y + 1) * 8 + x + 1] = dark;
    }
  HBITMAP pattern = CreateBitmap(8, 8, 1, 32, tile);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
  ::FillRect(Canvas->GetHandle(), &r, brush);
  DeleteObject(brush);
}

// ============================================================================ form frame

// The frame in the caption's colour; tool windows look the same.
void TTeThemeKDE::DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                              TTeBorderStyle) {
  const TColor c = GetColor(Active ? kckActiveCaption : kckInactiveCaption);
  // The band runs from BorderRect.Left down to BorderRect.Top, between the left and right frame
  // widths.
  FillDottedRect(Canvas, Rect(BorderRect.Left, BorderRect.Left, BorderRect.Right, BorderRect.Top), c);
  TRect r = Rect(0, 0, Width, Height);
  RaisedRing(Canvas, r, c, 60);
  // For Width 200 the raised ring covers columns 0 to 200 and the plain frames 1 to 199 and 2 to
  // 198.
  for (int i = 0; i < 2; ++i) {
    Inset(r);
    DrawFrameRect(Canvas, r, c);
  }
}

// A raised button in a groove (sunk twice when pressed) on a one-pixel face margin.
void TTeThemeKDE::DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot,
                                    bool Pressed, bool, TTeBorderStyle) {
  const TColor face = GetColor(kckFace), c = Hot ? GetColor(kckHot) : face;
  // A one-pixel ring of face colour just outside Rect, then Rect itself in the hot or face colour.
  FillRectColor(Canvas, ::Rect(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1), face);
  FillRectColor(Canvas, Rect, c);
  TRect r = Rect;
  SunkenRing(Canvas, r, c, 120);
  Inset(r);
  if (Pressed)
    SunkenRing(Canvas, r, c, 120);
  else
    RaisedRing(Canvas, r, c, 120);
  TRect g = Rect;
  Inset(g);
  // Drawn glyphs move one pixel right and down while pressed.
  const int32_t p = Pressed ? 1 : 0;
  switch (Kind) {
    case kcbClose:
    case kcbHelp: return DrawCaptionGlyph(Canvas, g, Kind, Pressed);
    // For a 16 x 16 Rect at 0, g spans 1 to 15, and (14 - 4) / 2 = 5 puts the box at 6 to 10
    // before the shift.
    case kcbMinimize: return FillRectColor(Canvas, Moved(CentredBox(g, 4, 4), p, p), clBlack);
    case kcbMaximize:
    case kcbRestore: {
      // Two nested black frames, 3 and 4 pixels inside the shifted glyph area.
      TRect box = Moved(g, p, p);
      Inset(box, 3);
      DrawFrameRect(Canvas, box, clBlack);
      Inset(box);
      return DrawFrameRect(Canvas, box, clBlack);
    }
    case kcbTray: {
      TRect dot = Moved(g, 3 + p, 3 + p);
      Inset(dot, 5);
      return FillRectColor(Canvas, dot, clBlack);
    }
    case kcbRollup:
    // The glyph area loses its top row, which lowers the centre of the glyph area by half a pixel.
    case kcbRolldown: return DrawCaptionGlyph(Canvas, ::Rect(g.Left, g.Top + 1, g.Right, g.Bottom), Kind, Pressed);
    default: return;
  }
}

// ============================================================================ menus and cells

void TTeThemeKDE::DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  TRect r = Rect(0, 0, Width, Height);
  // The same double raised ring as other parts, in the menu-bar colour.
  PartRings(Canvas, r, GetColor(kckMenuBar), false);
}

void TTeThemeKDE::DrawStateCell(TCanvas* Canvas, const TRect& Rect, uint8_t Flags) {
  // Only cells whose Flags carry the value 4 get this look; all others are drawn by TTeThemeStd.
  if (!(Flags & 4)) return TTeThemeStd::DrawStateCell(Canvas, Rect, Flags);
  const TColor c = GetColor(kckFace);
  FillRectColor(Canvas, Rect, c);
  // The rings are drawn on Rect grown by one pixel at its right and bottom.
  TRect r = ::Rect(Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1);
  PartRings(Canvas, r, c, false);
}
