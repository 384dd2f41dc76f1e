// The theme "Cool Flat".
#include "themes/tethemecoolflat.h"

#include "platform/runtime/TypInfo.h"
#include "themes/tethemeparts.h"

namespace {
using namespace te_parts;

// Thirty metrics indexed by TTeMetricKind, used in place of Flat's table; GetMetric answers 0 for
// any kind from 30 up rather than reading past the end.
constexpr int32_t kCoolMetrics[30] = {3,  3,  23, 18, 10, 20, 20, 15, 15, 3,  3,  2,  3,  3,  22,
                                      17, 13, 13, 13, 13, 9,  18, 4,  18, 17, 17, 1,  18, 15, 11};
// Named entries used by several colour kinds in BaseColor, so captions, menu selections and frames
// match each other.
constexpr TColor kWarmYellow = 0x009CDEF7, kKhaki = 0x008396A0;
}  // namespace

const TClassInfo& TTeThemeCoolFlat::ClassInfo() {
  // Registration data naming TTeThemeFlat as the parent class, built once on the first call and
  // returned by reference afterwards.
  static const TClassInfo info = TClassInfo::Of<TTeThemeCoolFlat, TTeThemeFlat>("TTeThemeCoolFlat");
  return info;
}

const TTeThemeClass& TTeThemeCoolFlat::ThemeClass() {
  // The theme's entry under the name "Cool Flat"; the lambda handed to MakeThemeClass returns true
  // without testing anything.
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeCoolFlat>("Cool Flat", [] { return true; });
  return cls;
}

int32_t TTeThemeCoolFlat::GetMetric(TTeMetricKind Kind) { return Kind < 30 ? kCoolMetrics[Kind] : 0; }

// Replaces Flat's colour table; the inherited GetColor still passes each result through
// ShiftedColor, so these are values before the shift. Most kinds here are fixed RGB values; only
// the face, inactive caption, menu bar and popup kinds use clBtnFace.
TColor TTeThemeCoolFlat::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckActiveCaption: return kWarmYellow;
    case kckInactiveCaption: return clBtnFace;
    case kckCaptionTextShadow:
    case kckActiveCaptionText:
    case kckInactiveCaptionText: return 0x00000000;
    case kckWindow: return 0x00FFFFFF;
    case kckFrame: return kKhaki;
    case kckPressed: return 0x00996633;
    case kckDisabled: return 0x00FBFEFE;
    case kckDisabledFrame: return 0x00B1C5C5;
    case kckFace: return clBtnFace;
    case kckHot: return 0x00E1EAEB;
    case kckMenuFrame: return kKhaki;
    case kckMenuBar: return clBtnFace;
    case kckMenuBarSelected: return kWarmYellow;
    case kckPopupMenu: return clBtnFace;
    case kckPopupSelected: return kWarmYellow;
    case kckMenuBarText:
    case kckMenuBarSelectedText:
    case kckPopupText:
    case kckPopupSelectedText: return 0x00000000;
    case kckDisabledText: return 0x00808080;
    case kckPanelCaptionText: return 0x00000000;
    case kckPanelCaptionLight: return 0x00FFCE95;
    case kckPanelCaptionDark: return 0x00C56A31;
    default: return 0x000000FF;  // kind 4 and every kind above the table: red
  }
}

// Where Flat fills a gradient, the caption strip gets one solid colour and a frame-coloured
// outline. The window then gets a frame-coloured outline with two face-coloured rings inside it.
void TTeThemeCoolFlat::DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect,
                                   bool Active, TTeBorderStyle) {
  const TRect c = Rect(BorderRect.Left, BorderRect.Left, BorderRect.Right, BorderRect.Top);
  FillRectColor(Canvas, c, GetColor(Active ? kckActiveCaption : kckInactiveCaption));
  DrawFrameRect(Canvas, c, GetColor(kckFrame));
  TRect r = Rect(0, 0, Width, Height);
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  // Each pass insets r before drawing, so the two face rings nest inside the outline.
  for (int i = 0; i < 2; ++i) {
    Inset(r);
    DrawFrameRect(Canvas, r, GetColor(kckFace));
  }
}

void TTeThemeCoolFlat::DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot,
                                         bool Pressed, bool, TTeBorderStyle) {
  // Pressed takes precedence over Hot: with both true the colour is kckPressed.
  const TColor c = GetColor(Pressed ? kckPressed : Hot ? kckHot : kckFace);
  TRect r = Rect;
  FillRectColor(Canvas, r, c);
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  // The inner ring shows the state: sunken when pressed, raised when hot, and otherwise a plain
  // ring in the fill colour.
  if (Pressed)
    SunkenRing(Canvas, r, c, 30);
  else if (Hot)
    RaisedRing(Canvas, r, c, 30);
  else
    DrawFrameRect(Canvas, r, c);
  // The glyph box is taken from the caller's Rect, not the inset r: 2 in from each side and 3 in
  // from top and bottom.
  const TRect g = ::Rect(Rect.Left + 2, Rect.Top + 3, Rect.Right - 2, Rect.Bottom - 3);
  // Every kind except kcbTray gets the shared caption glyph; the tray button gets a black rounded
  // dot instead.
  if (Kind != kcbTray) return DrawCaptionGlyph(Canvas, g, Kind, Pressed);
  // The dot is g shrunk by 5 on each side, then moved by 0,2, or by 1,3 when pressed, so a pressed
  // dot sits one step further right and down.
  const TRect dot = Moved(::Rect(g.Left + 5, g.Top + 5, g.Right - 5, g.Bottom - 5), Pressed ? 1 : 0, Pressed ? 3 : 2);
  SolidPenAndBrush(Canvas, clBlack);
  Canvas->RoundRect(dot.Left, dot.Top, dot.Right, dot.Bottom, 5, 5);
}
