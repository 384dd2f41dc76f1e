// Drawing terms of the "Highlight" family: insets, rounded outlines and fills, raised and sunken
// rings, stripes and centred boxes.  Internal to the theme units.
#pragma once

#include <algorithm>

#include "platform/os/gdi/GdiTypes.h"
#include "themed_controls/te_controls.h"

namespace te_highlight {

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

inline TColor Lighter(TColor C, int32_t N) { return TColor(LightenColor(uint32_t(C), uint8_t(N))); }
inline TColor Darker(TColor C, int32_t N) { return TColor(DarkenColor(uint32_t(C), uint8_t(N))); }

// Corner ellipse 3 x 3: the rounded outline and fill of every part.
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

}  // namespace te_highlight
