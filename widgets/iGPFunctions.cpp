/*
 * Helper routines for the widgets. Text helpers turn the library's text flags into DrawText flags
 * and draw or measure text, including rotated text; colour helpers split, dim and blend RGB
 * channels for frames, bevel lines, gradients and a shaded circle. Axis scaling has a fixed order:
 * AutoScaleAutoMinMax and AutoScaleFixedMinMax try candidate spans, pick a tick count with
 * NiceTickCount, then test it with AutoScaleFitAutoRange or AutoScaleFitFixedRange. Property lists
 * write an object's stored properties as "path = value" lines and read the same dotted paths back,
 * removing each matched line from the list and raising the first conversion error only after every
 * property was tried.
 */
#include "widgets/iGPFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/MathUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Printers.h"
#include "widgets/iMath.h"

// ============================================================================ text flags ======

UINT TextFlagsToDrawText(int32_t Flags) {
  // Bit i of Flags selects kMap[i], and a zero entry means that bit adds no DrawText flag. For
  // example, Flags with bits 1 and 7 set gives DT_RIGHT | DT_SINGLELINE.
  static const UINT kMap[16] = {0,
                                DT_CENTER,
                                DT_RIGHT,
                                0,
                                DT_VCENTER,
                                DT_BOTTOM,
                                DT_WORDBREAK,
                                DT_SINGLELINE,
                                DT_EXPANDTABS,
                                DT_NOCLIP,
                                0,
                                DT_CALCRECT,
                                DT_END_ELLIPSIS,
                                DT_PATH_ELLIPSIS,
                                DT_WORD_ELLIPSIS,
                                DT_MODIFYSTRING};
  UINT out = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (Flags & (1 << bit)) out |= kMap[bit];
  // Without itfPrefix an ampersand is drawn as itself rather than underlining the next character.
  if (!(Flags & itfPrefix)) out |= DT_NOPREFIX;
  return out;
}

// ============================================================================ colours =========

namespace {
// N of 1 or more divides the channel by N and N of 0 or less multiplies it by -N, clamped to
// 0..255. For example, 200 with N = 2 gives 100, with N = -2 gives 400 clamped to 255, and with N
// = 0 gives 0.
int32_t iGPDimChannel(int32_t c, int32_t n) {
  const int64_t v = n >= 1 ? c / n : int64_t(c) * -int64_t(n);
  return int32_t(std::clamp<int64_t>(v, 0, 255));
}
// Red goes in the low byte, green in the next and blue in the third; no masking is done, so
// callers pass channels already in 0..255.
TColor iGPRGB(int32_t r, int32_t g, int32_t b) { return TColor(r | (g << 8) | (b << 16)); }
}  // namespace

TColor DimColor(TColor Color, int32_t N) {
  return iGPRGB(iGPDimChannel(ColorRed(Color), N), iGPDimChannel(ColorGreen(Color), N),
                iGPDimChannel(ColorBlue(Color), N));
}
// These read the low three bytes only, so a system colour must go through ColorToRGB first, as
// DrawGradient does.
uint8_t ColorRed(TColor Color) { return uint8_t(uint32_t(Color) & 0xFF); }
uint8_t ColorGreen(TColor Color) { return uint8_t((uint32_t(Color) >> 8) & 0xFF); }
uint8_t ColorBlue(TColor Color) { return uint8_t((uint32_t(Color) >> 16) & 0xFF); }

// ============================================================================ text ============

int32_t DrawTextFlags(TCanvas* Canvas, const AnsiString& Text, TRect& Rect, int32_t Flags) {
  // The handle, font and brush must be realised on the canvas before its raw handle goes to
  // DrawText. The result is DrawText's return, the height of the drawn text.
  Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  return DrawText(Canvas->GetHandle(), Text.c_str(), int(Text.size()), &Rect, TextFlagsToDrawText(Flags));
}

// Angle counts quarter turns: 0 draws through DrawTextFlags, 1 to 3 rotate the font, and any other
// value draws nothing and leaves Extent untouched. Extent receives the text's box centred on Rect.
void DrawRotatedText(TCanvas* Canvas, const AnsiString& Text, const TRect& Rect, TRect& Extent,
                     int32_t Angle) {
  const TPoint c{(Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2};
  const TSize size = Canvas->TextExtent(Text);
  const int32_t w = size.cx, h = size.cy;
  if (Angle == 0) {
    TRect r = Rect;
    // Text holding a carriage return gets one flag set and all other text another.
    DrawTextFlags(Canvas, Text, r, Text.find('\r') != AnsiString::npos ? 530 : 658);
    // Halving in integers drops a pixel for odd sizes. For example, w = 51 gives Left c.X - 25 and
    // Right c.X + 25, a width of 50.
    Extent = {c.X - w / 2, c.Y - h / 2, c.X + w / 2, c.Y + h / 2};
    return;
  }
  if (Angle < 1 || Angle > 3) return;
  // The caller's font is saved here and assigned back at the end, so the canvas keeps its earlier
  // orientation.
  TFont saved;
  saved.Assign(Canvas->GetFont());
  // Orientation is in tenths of a degree, so Angle 1 gives 900, a quarter turn.
  Canvas->GetFont()->SetOrientation(Angle * 900);
  TPoint origin;
  // Each origin is where the rotated run of text must start for its box to centre on c; for a
  // quarter turn the box is h wide and w tall, so width and height trade places in Extent.
  if (Angle == 1) {
    origin = {c.X - h / 2, c.Y + w / 2};
    Extent = {c.X - h / 2, c.Y - w / 2, c.X - h / 2 + h, c.Y - w / 2 + w};
  } else if (Angle == 2) {
    origin = {c.X + w / 2, c.Y + h / 2};
    Extent = {c.X - w / 2, c.Y - h / 2, c.X - w / 2 + w, c.Y - h / 2 + h};
  } else {
    // Using h - h/2 rather than h/2 rounds up for an odd height, so the origin sits on the right
    // side of the box.
    origin = {c.X + h - h / 2, c.Y - w / 2};
    Extent = {c.X - h / 2, c.Y - w / 2, c.X - h / 2 + h, c.Y - w / 2 + w};
  }
  // The rectangle is empty, with the text placed from the origin point.
  TRect r{origin.X, origin.Y, origin.X, origin.Y};
  DrawTextFlags(Canvas, Text, r, 649);
  Canvas->GetFont()->Assign(&saved);
}

// Width of the widest line, where CR, LF or a CR LF pair each end a line; empty lines add nothing,
// and empty text gives 0.
int32_t MultiLineTextWidth(TCanvas* Canvas, const AnsiString& Text) {
  int32_t widest = 0;
  size_t start = 0;
  // Breaking once end reaches the text's end keeps the loop finite; after a trailing line break,
  // start equals the size, no line is measured and the loop stops.
  while (start <= Text.size()) {
    size_t end = Text.find_first_of("\r\n", start);
    if (end == AnsiString::npos) end = Text.size();
    if (end > start) widest = std::max(widest, Canvas->TextWidth(Text.substr(start, end - start)));
    if (end >= Text.size()) break;
    // A CR LF pair counts as one break, so "ab\r\ncde" gives the lines "ab" and "cde" with no
    // empty line between them.
    start = end + ((Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n') ? 2 : 1);
  }
  return widest;
}

int32_t MultiLineTextHeight(TCanvas* Canvas, const AnsiString& Text) {
  // The height is DrawText's reported height for the whole text, measured from an empty rectangle.
  TRect r{0, 0, 0, 0};
  return DrawTextFlags(Canvas, Text, r, 2560);
}

int32_t WrappedTextHeight(TCanvas* Canvas, const AnsiString& Text, int32_t Width) {
  // The rectangle's Width sets where lines wrap, and the result is the height DrawText reports.
  TRect r{0, -800, Width, -100};
  return DrawTextFlags(Canvas, Text, r, 73);
}

// ============================================================================ frames and lines =

namespace {
// The three points give one corner made of two segments in a single colour.
void iGPPolyline2(TCanvas* Canvas, TColor Color, TPoint a, TPoint b, TPoint c) {
  Canvas->GetPen()->SetColor(Color);
  const TPoint pts[3] = {a, b, c};
  Canvas->Polyline(pts, 3);
}
// The outer pair traces the rectangle's edge, with bottom and right at R.Bottom and R.Right; the
// inner pair runs one pixel inside it. Each pair is lit on one corner and shaded on the other.
void iGPFourPolylines(TCanvas* Canvas, const TRect& R, TColor outerTL, TColor outerBR, TColor innerTL,
                      TColor innerBR) {
  Canvas->GetPen()->SetStyle(psSolid);
  iGPPolyline2(Canvas, outerTL, {R.Left, R.Bottom - 1}, {R.Left, R.Top}, {R.Right - 1, R.Top});
  iGPPolyline2(Canvas, outerBR, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top});
  iGPPolyline2(Canvas, innerTL, {R.Left + 1, R.Bottom - 2}, {R.Left + 1, R.Top + 1},
               {R.Right - 2, R.Top + 1});
  iGPPolyline2(Canvas, innerBR, {R.Left + 1, R.Bottom - 1}, {R.Right - 1, R.Bottom - 1},
               {R.Right - 1, R.Top + 1});
}
void iGPLine(TCanvas* Canvas, TColor Color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Canvas->GetPen()->SetColor(Color);
  Canvas->MoveTo(x1, y1);
  Canvas->LineTo(x2, y2);
}
}  // namespace

// Kind 0 draws a sunken edge, 1 a raised edge and 2 a shadow-coloured polygon outline, which GDI
// also fills with the current brush. Any other Kind draws nothing.
void DrawBevelFrame(TCanvas* Canvas, const TRect& Rect, int32_t Kind) {
  TRect r = Rect;
  switch (Kind) {
    case 0:
      Canvas->RequiredState({csHandleValid});
      DrawEdge(Canvas->GetHandle(), &r, EDGE_SUNKEN, BF_RECT);
      break;
    case 1:
      Canvas->RequiredState({csHandleValid});
      DrawEdge(Canvas->GetHandle(), &r, EDGE_RAISED, BF_RECT);
      break;
    case 2: {
      Canvas->GetPen()->SetStyle(psSolid);
      Canvas->GetPen()->SetColor(clBtnShadow);
      const TPoint pts[4] = {
          {r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
      Canvas->Polygon(pts, 4);
      break;
    }
    default:
      break;
  }
}

void DrawRaisedFrame(TCanvas* Canvas, const TRect& Rect) {
  // For the raised look the inner top-left edge is the highlight, with the darkest line at the
  // outer bottom-right.
  iGPFourPolylines(Canvas, Rect, clBtnShadow, clBlack, clBtnHighlight, clBtnShadow);
}

void DrawSunkenFrame(TCanvas* Canvas, const TRect& Rect) {
  // The sunken look swaps this: the highlight is on the outer bottom-right and black on the inner
  // top-left.
  iGPFourPolylines(Canvas, Rect, clBtnShadow, clBtnHighlight, clBlack, clBtnShadow);
}

// Style 0 draws one line in the current pen, 1 and 2 draw coloured groove or ridge lines, and
// other styles draw nothing. Only X1 == X2 counts as vertical; any other pair is drawn as a
// horizontal line with its copy one pixel lower.
void DrawBevelLine(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Style) {
  if (Style < 0 || Style > 2) return;
  if (X1 == X2) {
    if (Y1 > Y2) std::swap(Y1, Y2);
    if (Style == 0) {
      Canvas->MoveTo(X1, Y1);
      Canvas->LineTo(X2, Y2);
      return;
    }
    // A vertical line is three pixels wide, read left to right: white, white, black for Style 1
    // and black, white, white for Style 2. The pen keeps the last colour afterwards.
    const TColor a = Style == 1 ? clWhite : clBlack, b = clWhite, c = Style == 1 ? clBlack : clWhite;
    iGPLine(Canvas, a, X1 - 1, Y1, X1 - 1, Y2);
    iGPLine(Canvas, b, X1, Y1, X1, Y2);
    iGPLine(Canvas, c, X1 + 1, Y1, X1 + 1, Y2);
    return;
  }
  // Both ends swap together, so the line still runs between the same two points.
  if (X1 > X2) std::swap(X1, X2), std::swap(Y1, Y2);
  if (Style == 0) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
    return;
  }
  iGPLine(Canvas, Style == 1 ? clWhite : clBlack, X1, Y1, X2, Y2);
  iGPLine(Canvas, Style == 1 ? clBlack : clWhite, X1, Y1 + 1, X2, Y2 + 1);
}

// DrawFocusRect uses XOR, so drawing the same rectangle twice removes it.
void DrawFocusFrame(TCanvas* Canvas, const TRect& Rect) { Canvas->DrawFocusRect(Rect); }

void DrawFocusRectangle(TCanvas* Canvas, const TRect& Rect, TColor Color) {
  // Pen and brush are left set to Color after the call.
  Canvas->GetPen()->SetColor(Color);
  Canvas->GetBrush()->SetColor(Color);
  DrawFocusFrame(Canvas, Rect);
}

// ============================================================================ gradient ========

namespace {
TColor iGPBlend(int32_t k, int32_t f, TColor from, TColor to) {
  // The colour at step k of f: k/f of the way from "from" to "to", per channel.
  const double t = double(k) / f, s = double(f - k) / f;
  // Step k = 0 gives "from" and k = f gives "to". For example, k = 1 and f = 4 with a red channel
  // going from 0 to 200 gives 50.
  auto ch = [&](uint8_t a, uint8_t b) { return int32_t(Round(t * b + s * a)); };
  return iGPRGB(ch(ColorRed(from), ColorRed(to)), ch(ColorGreen(from), ColorGreen(to)),
                ch(ColorBlue(from), ColorBlue(to)));
}
}  // namespace

void DrawGradient(TCanvas* Canvas, const TRect& Rect, TiFillDirection Direction, TColor StartColor,
                  TColor StopColor) {
  // ColorToRGB turns system colours into plain RGB so that the channel helpers read real values.
  StartColor = ColorToRGB(StartColor);
  StopColor = ColorToRGB(StopColor);
  Canvas->GetBrush()->SetStyle(bsClear);
  // The diagonal and radial modes draw from coordinate 0 and centre on (Right-1)/2, so they fit
  // Rect only when it starts at the origin.
  const int32_t m = std::max(Rect.Right, Rect.Bottom);
  int32_t f = 0, penWidth = 1;
  switch (Direction) {
    case ifdTopBottom:
    case ifdBottomTop:
      // f is the number of steps and k runs 0..f, so a rectangle 101 pixels high gets f = 100 and
      // 101 one-pixel lines.
      f = Rect.Height() - 1;
      break;
    case ifdLeftRight:
    case ifdRightLeft:
      f = Rect.Width() - 1;
      break;
    case ifdTopLeftBottomRight:
    case ifdBottomRightTopLeft:
    case ifdBottomLeftTopRight:
    case ifdTopRightBottomLeft:
      f = 2 * m - 2;
      break;
    case ifdRectangleOut:
    case ifdRectangleIn:
      // Wider pens mean fewer, coarser steps. For example, with m = 100, rectangles get f = 33
      // with pen width 2 and circles get f = 12 with pen width 16.
      f = (m - 1) / 3;
      penWidth = 2;
      break;
    case ifdCircleOut:
    case ifdCircleIn:
      f = (m - 1) / 8;
      penWidth = 16;
      break;
  }
  // Too small for even one step: a plain fill instead of a division by zero.
  if (f <= 0) {
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(StartColor);
    Canvas->FillRect(Rect);
    return;
  }
  // Each reversed direction has an odd ordinal, so its colours are swapped and the drawing code
  // stays the same as its forward partner's.
  const bool odd = (int32_t(Direction) & 1) != 0;
  const TColor from = odd ? StopColor : StartColor, to = odd ? StartColor : StopColor;
  TPen* pen = Canvas->GetPen();
  pen->SetStyle(psSolid);
  pen->SetWidth(penWidth);
  const double cx = (Rect.Right - 1) / 2.0, cy = (Rect.Bottom - 1) / 2.0;
  for (int32_t k = 0; k <= f; ++k) {
    pen->SetColor(iGPBlend(k, f, from, to));
    // q runs from 0 to 2, so diagonal lines move from the top-left corner past the rectangle's
    // middle out to the far corner; endpoints beyond the edges are clipped.
    const double q = 2.0 * k / f;
    switch (Direction) {
      case ifdTopBottom:
      case ifdBottomTop:
        Canvas->MoveTo(Rect.Left, Rect.Top + k);
        Canvas->LineTo(Rect.Right, Rect.Top + k);
        break;
      case ifdLeftRight:
      case ifdRightLeft:
        Canvas->MoveTo(Rect.Left + k, Rect.Top);
        Canvas->LineTo(Rect.Left + k, Rect.Bottom);
        break;
      case ifdTopLeftBottomRight:
      case ifdBottomRightTopLeft:
        Canvas->MoveTo(int32_t(Round(q * (Rect.Right - 1))) - 1, 0);
        Canvas->LineTo(-1, int32_t(Round(q * (Rect.Bottom - 1))));
        break;
      case ifdBottomLeftTopRight:
      case ifdTopRightBottomLeft:
        Canvas->MoveTo(0, (Rect.Bottom - 1) - int32_t(Round(q * (Rect.Bottom - 1))));
        Canvas->LineTo(int32_t(Round(q * (Rect.Right - 1))), Rect.Bottom - 1);
        break;
      case ifdRectangleOut:
      case ifdRectangleIn:
      case ifdCircleOut:
      case ifdCircleIn: {
        const bool circle = Direction == ifdCircleOut || Direction == ifdCircleIn;
        // The circle scale of 1.414 makes the last ellipse reach about the square root of two
        // times the half-size, so the corners are covered; rectangles stop at the full size. With
        // a clear brush, each step is just a thick outline around the previous one.
        const double scale = (circle ? 1.414 : 1.0) * k / f;
        const double hx = scale * cx, hy = scale * cy;
        const int32_t l = int32_t(Round(cx - hx)), t = int32_t(Round(cy - hy)), r = int32_t(Round(cx + hx)),
                      b = int32_t(Round(cy + hy));
        if (circle)
          Canvas->Ellipse(l, t, r, b);
        else
          Canvas->Rectangle(l, t, r, b);
        break;
      }
    }
  }
  pen->SetWidth(1);
  // The k = 0 rectangle has zero size and draws nothing, so the centre pixel is set by hand.
  if (Direction == ifdRectangleOut || Direction == ifdRectangleIn)
    Canvas->SetPixel(int32_t(Round(cx)), int32_t(Round(cy)),
                     Direction == ifdRectangleOut ? StartColor : StopColor);
}

// ============================================================================ shaded circle ===

TPoint PolarPointTrunc(double AngleDegrees, double Radius, double CenterX, double CenterY) {
  // The angle turns counterclockwise in degrees and y is subtracted, because screen y grows
  // downward; both coordinates are truncated toward zero. For example, 90 degrees with radius 10
  // about (0,0) gives (0,-10).
  const long double a = DegToRad(AngleDegrees);
  return {int32_t(Trunc(CenterX + Radius * std::cos(a))), int32_t(Trunc(CenterY - Radius * std::sin(a)))};
}

void DrawShadedCircle(TCanvas* Canvas, TPoint Center, int32_t Radius, bool Sunken) {
  // Strokes perpendicular to the diagonal from top-left to bottom-right fill the circle, with the
  // colour going from one tone at the top-left to the other at the bottom-right.
  if (Radius == 0) return;
  const TColor light = clWhite;
  const TColor dark = TColor(int32_t(ColorToRGB(clBtnFace)) - 0x505050);
  Canvas->GetBrush()->SetStyle(bsClear);
  Canvas->GetPen()->SetStyle(psSolid);
  // The walk covers a little more than the circle's extent along the diagonal. x and y move in
  // opposite half-pixel steps, so the point always stays on y = -x.
  const double reach = Radius / std::sqrt(2.0) + 2;
  double x = -double(Trunc(reach)), y = double(Trunc(reach));
  while (reach > x) {
    const double d = std::sqrt(x * x + y * y);
    const double px = x, py = y;
    x += 0.5;
    y -= 0.5;
    // Both coordinates are already advanced, so skipping a point outside the circle cannot stall
    // the loop.
    if (d > Radius) continue;
    // b is the half-chord across the circle at this diagonal point. p lies b away at -45 degrees
    // and q is its mirror across the line y = -x, so the stroke from p to q spans the circle.
    const double b = std::sqrt(double(Radius) * Radius - d * d);
    const TPoint p = PolarPointTrunc(-45, b, px, py);
    const TPoint q{-p.Y, -p.X};
    // f grows from left to right. With Sunken the light tone gets weight f, so a sunken circle is
    // lighter at the bottom-right and a raised one at the top-left.
    const double f = (Radius + px) / Radius / 2;
    const TColor a = Sunken ? light : dark, c = Sunken ? dark : light;
    auto ch = [&](uint8_t u, uint8_t v) { return int32_t(Round(f * u + (1 - f) * v)) & 0xFF; };
    const TColor color = TColor(iGPRGB(ch(ColorRed(a), ColorRed(c)), ch(ColorGreen(a), ColorGreen(c)),
                                       ch(ColorBlue(a), ColorBlue(c))) |
                                0x02000000);
    Canvas->GetPen()->SetColor(color);
    Canvas->MoveTo(Center.X + p.X - 1, Center.Y - p.Y - 1);
    Canvas->LineTo(Center.X + q.X - 1, Center.Y - q.Y - 1);
  }
}

// ============================================================================ geometry ========

TRect NormalizedRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // The rectangle comes out with Left <= Right and Top <= Bottom, whatever order the corners came
  // in.
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}
TRect OrientedRect(bool Reverse, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // Reverse swaps the axes before normalising, so the same drawing code serves both orientations;
  // OrientedPoint and XYPoint swap the same way.
  return Reverse ? NormalizedRect(Y1, X1, Y2, X2) : NormalizedRect(X1, Y1, X2, Y2);
}
TPoint OrientedPoint(bool Reverse, int32_t A, int32_t B) { return Reverse ? TPoint{B, A} : TPoint{A, B}; }
TPoint XYPoint(bool Reverse, int32_t A, int32_t B) { return OrientedPoint(Reverse, A, B); }
TDoublePoint DoublePoint(double X, double Y) { return {X, Y}; }
void SwapIntegers(int32_t& A, int32_t& B) { std::swap(A, B); }

// ============================================================================ time spans ======

namespace {
// Days, hours, minutes, seconds and milliseconds weighted by the unit's size, in 64 bits; a
// result that is negative or beyond 32 bits gives Cap.
int32_t iGPSpanIn(TDateTime span, int64_t perDay, int64_t perHour, int64_t perMin, int64_t perSec,
                  int64_t perMs, int32_t cap) {
  // Infinite, NaN or very large spans get the cap before DecodeTime sees them.
  if (!std::isfinite(span) || std::fabs(span) > 1e8) return cap;
  WORD h, m, s, ms;
  DecodeTime(span, h, m, s, ms);
  // Whole days come from Trunc and the rest from the time of day. For example, 1.5 days in seconds
  // is 86400 + 12 * 3600 = 129600. A negative span gives a negative day count and so the cap.
  const int64_t v = int64_t(Trunc(span)) * perDay + h * perHour + m * perMin + s * perSec + ms * perMs;
  if (v < 0 || v > std::numeric_limits<int32_t>::max()) return cap;
  return int32_t(v);
}
}  // namespace

int32_t DateTimeToMilliseconds(TDateTime Span) {
  return iGPSpanIn(Span, 86400000, 3600000, 60000, 1000, 1, 2147483647);
}
int32_t DateTimeToSeconds(TDateTime Span) { return iGPSpanIn(Span, 86400, 3600, 60, 1, 0, 2147483647); }
// Minutes cap at 10000, while the other units cap at the largest 32-bit value.
int32_t DateTimeToMinutes(TDateTime Span) { return iGPSpanIn(Span, 1440, 60, 1, 0, 0, 10000); }
int32_t DateTimeToHours(TDateTime Span) { return iGPSpanIn(Span, 24, 1, 0, 0, 0, 2147483647); }

// ============================================================================ keys and windows =

bool ShiftKeyDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlKeyDown() { return GetKeyState(VK_CONTROL) < 0; }

// A null Control is ignored.
void FocusControlWindow(TWinControl* Control) {
  if (Control) SetFocus(Control->GetHandle());
}

// WS_EX_CONTROLPARENT lets dialog navigation such as Tab go down into the window's children; a
// null window is ignored.
void SetControlParentFlag(HWND Window, bool On) {
  if (!Window) return;
  LONG_PTR ex = GetWindowLongPtr(Window, GWL_EXSTYLE);
  ex = On ? (ex | LONG_PTR(WS_EX_CONTROLPARENT)) : (ex & ~LONG_PTR(WS_EX_CONTROLPARENT));
  SetWindowLongPtr(Window, GWL_EXSTYLE, ex);
}

void SetControlParentChain(TWinControl* Control) {
  // Only windows whose handles already exist are changed; this walk creates none.
  for (TWinControl* c = Control; c; c = c->GetParent())
    if (c->HandleAllocated()) SetControlParentFlag(c->GetHandle(), true);
}

// The search starts at the component's owner, not the component itself. It returns the first form
// up the chain, otherwise the last, outermost windowed owner it passed, or null when there is
// none.
TWinControl* OwnerForm(TComponent* Component) {
  TWinControl* lastWindowed = nullptr;
  for (TComponent* o = Component ? Component->GetOwner() : nullptr; o; o = o->GetOwner()) {
    if (auto* form = dynamic_cast<TCustomForm*>(o)) return form;
    if (auto* w = dynamic_cast<TWinControl*>(o)) lastWindowed = w;
  }
  return lastWindowed;
}

void SetActivePageIndex(TPageControl* PageControl, int32_t Index) {
  // An index at or past PageCount is ignored, and a null PageControl does nothing.
  if (PageControl && Index < PageControl->PageCount()) PageControl->SetActivePageIndex(Index);
}

int32_t GetActivePageIndex(TPageControl* PageControl) {
  // -1 stands for a missing page control.
  return PageControl ? PageControl->GetActivePageIndex() : -1;
}

// ============================================================================ paper ===========

double MillimetersToInches(double X) { return X / 10 / 2.54; }

void PaperSizeInches(int32_t PaperCode, double& Width, double& Height) {
  // Any code other than the four listed gives 8.5 by 11 inches.
  switch (PaperCode) {
    case 5:
      Width = 8.5, Height = 14;
      break;
    case 8:
      Width = MillimetersToInches(297), Height = MillimetersToInches(420);
      break;
    case 9:
      Width = MillimetersToInches(210), Height = MillimetersToInches(297);
      break;
    case 11:
      Width = MillimetersToInches(148), Height = MillimetersToInches(210);
      break;
    default:
      Width = 8.5, Height = 11;
      break;
  }
}

namespace {
// The selected printer's device mode, or none when the printer cannot give one.
HGLOBAL iGPPrinterDeviceMode(TPrinter* printer) {
  char device[80], driver[80], port[80];
  HGLOBAL mode = nullptr;
  try {
    // GetPrinter raising EPrinter means no device mode. A block smaller than DEVMODEA is also
    // rejected, so the fields read later lie inside it.
    printer->GetPrinter(device, driver, port, mode);
  } catch (const EPrinter&) {
    return nullptr;
  }
  return mode && GlobalSize(mode) >= sizeof(DEVMODEA) ? mode : nullptr;
}
}  // namespace

void PrinterPaperSize(double& Width, double& Height) {
  TPrinter* printer = Printer();
  HGLOBAL mode = iGPPrinterDeviceMode(printer);
  if (!mode) {
    try {
      // The second attempt comes after selecting the same printer index again. An EPrinter from
      // that is swallowed, and the retry alone decides.
      printer->SetPrinterIndex(printer->GetPrinterIndex());
    } catch (const EPrinter&) {
    }
    mode = iGPPrinterDeviceMode(printer);
  }
  auto* dm = mode ? static_cast<DEVMODEA*>(GlobalLock(mode)) : nullptr;
  // Still having no device mode after the retry is an error for the caller.
  if (!dm) throw Exception("Could not initialize printer DeviceMode Structure");
  const int32_t paper = dm->dmPaperSize;
  const bool landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
  // Both fields are copied before unlocking; in landscape the portrait sizes swap.
  GlobalUnlock(mode);
  PaperSizeInches(paper, Width, Height);
  if (landscape) std::swap(Width, Height);
}

// ============================================================================ scale search ====

int32_t NiceTickCount(int32_t DesiredTicks, int32_t MaxTicks, double Span) {
  // This returns the count 2..MaxTicks whose step is 1, 2, 2.5, 5 or 7.5 times a power of ten and
  // nearest DesiredTicks; ties go to the larger count because of <=. When no count qualifies it
  // returns MaxTicks + 1, which callers read as failure. For example, Span 10 with DesiredTicks 5
  // gives step 2.5 and answer 5.
  int32_t best = 99999, answer = 0;
  for (int32_t c = 2; c <= MaxTicks; ++c) {
    const double step = Span / (c - 1);
    if (!(step > 0) || !std::isfinite(step)) break;
    // Log10 is truncated toward zero, so a step below 1 keeps exponent 0; 0.5 then scales to 500,
    // which is why 100..750 are in the list.
    const int64_t e = Trunc(Log10(step));
    const int64_t m = Round(step / Power(10.0L, static_cast<long double>(e)) * 1000);
    switch (m) {
      case 100:
      case 200:
      case 250:
      case 500:
      case 750:
      case 1000:
      case 2000:
      case 2500:
      case 5000:
      case 7500: {
        const int32_t d = std::abs(DesiredTicks - c);
        if (d <= best) best = d, answer = c;
        break;
      }
      default:
        break;
    }
  }
  return answer == 0 ? MaxTicks + 1 : answer;
}

namespace {
// Steps walk at most this far; beyond it the range is far from zero in step units and the fit
// fails instead of looping (or never ending once the step is lost in the value's precision).
constexpr int32_t kScaleWalkLimit = 100000;

template <class Cond>
bool iGPWalk(double& v, double step, Cond cond) {
  // Adds step while cond holds and reports false once kScaleWalkLimit steps have passed.
  for (int32_t i = 0; cond(v); ++i) {
    if (i >= kScaleWalkLimit) return false;
    v += step;
  }
  return true;
}
}  // namespace

// Places a window of length Span on a grid of Span/(TickCount-1), which must cover Min..Max. A
// range crossing zero steps down from Span; a non-negative range steps its top up from 0 and then
// keeps the bottom at or above 0; any other range steps its bottom down from 0. For example, Min
// 3, Max 17, Span 20 and 5 ticks step the top to 20 and give 0..20.
bool AutoScaleFitAutoRange(int32_t TickCount, double Span, double Min, double Max, double& NewMin,
                           double& NewMax) {
  if (TickCount < 2) return false;
  const double step = Span / (TickCount - 1);
  // This test also rejects a NaN step, because every comparison with NaN is false.
  if (!(step > 0)) return false;
  if (Min < 0 && Max > 0) {
    NewMin = Span;
    if (!iGPWalk(NewMin, -step, [&](double v) { return v > Min; })) return false;
    NewMax = NewMin + Span;
  } else if (Max > 0 && Min >= 0) {
    NewMax = 0;
    if (!iGPWalk(NewMax, step, [&](double v) { return v < Max; })) return false;
    NewMin = NewMax - Span;
    for (int32_t i = 0; NewMin < 0; ++i) {
      if (i >= kScaleWalkLimit) return false;
      NewMin += step, NewMax += step;
    }
  } else {
    NewMin = 0;
    if (!iGPWalk(NewMin, -step, [&](double v) { return v > Min; })) return false;
    NewMax = NewMin + Span;
    // A window that would reach above zero for a non-positive range is moved one step down.
    if (NewMax > 0) NewMin -= step, NewMax -= step;
  }
  return NewMax >= Max && NewMin <= Min;
}

// Places a grid window of length Span inside Min..Max, whose top must fall less than one step
// below Max. For example, Min 3, Max 17, Span 10 and 3 ticks give step 5, NewMin 5 and NewMax 15,
// and 15 + 5 > 17, so it fits.
bool AutoScaleFitFixedRange(int32_t TickCount, double Span, double Min, double Max, double& NewMin,
                            double& NewMax) {
  if (TickCount < 2) return false;
  const double step = Span / (TickCount - 1);
  if (!(step > 0)) return false;
  if (Min < 0 && Max > 0) {
    NewMin = Span;
    if (!iGPWalk(NewMin, -step, [&](double v) { return v >= Min; })) return false;
    // The walk stops on the first grid value below Min, so going back one step gives the lowest
    // one at or above Min.
    NewMin += step;
    NewMax = NewMin + Span;
  } else if (Min >= 0) {
    NewMin = 0;
    if (!iGPWalk(NewMin, step, [&](double v) { return v < Min; })) return false;
    NewMax = NewMin + Span;
  } else {
    NewMax = 0;
    if (!iGPWalk(NewMax, -step, [&](double v) { return v > Max; })) return false;
    NewMin = NewMax - Span;
  }
  return NewMax <= Max && NewMin >= Min && NewMax + step > Max;
}

namespace {
double iGPScaleUnit(double span) {
  // The unit is the power of ten for the span's integer log. Truncating a negative log toward zero
  // leaves it ten times too large, hence the division: 0.3 gives 0.1, 0.03 gives 0.01 and 350
  // gives 100.
  double unit = static_cast<double>(Power(10.0L, static_cast<long double>(Trunc(Log10(span)))));
  if (span < 1) unit /= 10;
  return unit;
}
}  // namespace

// The first candidate span that fits wins. When none does, TickCount and the outputs keep whatever
// the last attempt wrote into them.
void AutoScaleAutoMinMax(int32_t DesiredTicks, int32_t MaxTicks, double Min, double Max, double& NewMin,
                         double& NewMax, int32_t& TickCount) {
  NewMin = Min, NewMax = Max;
  // An empty or non-finite range gives two ticks with the outputs equal to the inputs.
  if (Min == Max || !std::isfinite(Max - Min)) {
    TickCount = 2;
    return;
  }
  const double span = std::fabs(Max - Min);
  TickCount = DesiredTicks;
  const double unit = iGPScaleUnit(span);
  // Candidates run from 1 to 20 units in half-unit steps, and any candidate smaller than the range
  // is skipped. For example, 3..17 has span 14 and unit 10: 15 fits only to 5..20 with 4 ticks,
  // which misses 3, and 20 with 5 ticks gives 0..20.
  for (int32_t i = 2; i <= 40; ++i) {
    const double candidate = unit * 0.5 * i;
    if (span > candidate) continue;
    const int32_t m = NiceTickCount(DesiredTicks, MaxTicks, candidate);
    TickCount = m;
    if (m <= MaxTicks && AutoScaleFitAutoRange(m, candidate, Min, Max, NewMin, NewMax)) return;
  }
}

void AutoScaleFixedMinMax(int32_t DesiredTicks, int32_t MaxTicks, double Min, double Max, double& InnerMin,
                          double& InnerMax, int32_t& TickCount) {
  InnerMin = Min, InnerMax = Max;
  if (Min == Max || !std::isfinite(Max - Min)) {
    TickCount = 2;
    return;
  }
  const double span = std::fabs(Max - Min);
  TickCount = DesiredTicks;
  const double unit = iGPScaleUnit(span);
  // Candidates run downward from 10 units to 0.2 units in tenths, and only those no larger than
  // the span are tried; for each, lower tick limits are tried too, because NiceTickCount picks the
  // count nearest DesiredTicks within the limit.
  for (int32_t n = 100; n >= 2; --n) {
    const double candidate = 0.1 * unit * n;
    if (!(span >= candidate)) continue;
    for (int32_t t = MaxTicks; t >= 2; --t) {
      const int32_t m = NiceTickCount(DesiredTicks, t, candidate);
      TickCount = m;
      if (t >= m && AutoScaleFitFixedRange(m, candidate, Min, Max, InnerMin, InnerMax)) return;
    }
  }
}

int32_t DecimalPlacesForSpan(int32_t Precision, TiPrecisionStyle Style, double Min, double Max) {
  if (Style == ipsFixedDecimalPoints) return Precision;
  // Styles other than these two, or a Precision of 0 or less, give no decimals.
  if (Style != ipsSignificantDigits || Precision <= 0) return 0;
  const double span = std::fabs(Max - Min);
  int64_t n = 0;
  // This is Precision minus the span's count of integer digits, plus 1 for spans below 1, clamped
  // to 0..1000. For example, Precision 3 gives 0 for span 250 and 4 for span 0.05; a zero span
  // gives 1.
  if (span != 0 && std::isfinite(span)) n = Precision - (Trunc(Log10(span)) + 1);
  if (span < 1) n += 1;
  return int32_t(std::clamp<int64_t>(n, 0, 1000));
}

// ============================================================================ property lists ==

#include "platform/runtime/Filer.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"

namespace {
AnsiString iGPPath(const AnsiString& prefix, const AnsiString& name) {
  // A blank prefix gives the bare name; otherwise the prefix goes in as it stands, without
  // trimming.
  return Trim(prefix).empty() ? name : prefix + "." + name;
}

// Only properties that have a setter and are stored go in or out, so writing and reading cover the
// same set.
bool iGPWritable(TObject* object, const TPropInfo* p) { return p->HasSetter() && IsStoredProp(object, p); }

// A string the reader's trimming or the file's line breaks would change is written as a quoted
// literal: runs in single quotes (a quote doubled), control characters as #nn ('  a'#9'b  ').  A
// string starting with a quote is written so too, so that it reads back as itself.  Anything else
// is written as it stands, as files have always held it.
bool iGPNeedsQuotes(const AnsiString& s) {
  // An empty string is written as nothing after the "=", and it reads back empty.
  if (s.empty()) return false;
  if (s.front() == '\'' || uint8_t(s.front()) <= ' ' || uint8_t(s.back()) <= ' ') return true;
  return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < ' '; });
}

// For example, a'b followed by a tab becomes 'a''b'#9: the quote is doubled, and the run closes
// before the control code.
AnsiString iGPQuoted(const AnsiString& s) {
  AnsiString out = "'";
  bool open = true;
  for (char c : s) {
    if (uint8_t(c) < ' ') {
      if (open) out += '\'';
      open = false;
      out += "#" + IntToStr(uint8_t(c));
      continue;
    }
    if (!open) out += '\'';
    open = true;
    out += c;
    if (c == '\'') out += c;
  }
  if (open) out += '\'';
  return out;
}

// The text of a quoted literal filling all of Value; false when Value is none (it is then read as
// it stands).
bool iGPUnquoted(const AnsiString& Value, AnsiString& Text) {
  // Quoted runs and #nn codes may follow each other with nothing between them; a space between
  // parts, an unclosed run, a bare "#" or a code above 255 makes the whole value read as it
  // stands.
  if (Value.empty() || Value[0] != '\'') return false;
  Text.clear();
  size_t i = 0;
  while (i < Value.size()) {
    if (Value[i] == '\'') {
      for (++i;; ++i) {
        if (i >= Value.size()) return false;
        if (Value[i] == '\'') {
          if (i + 1 < Value.size() && Value[i + 1] == '\'') {
            Text += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        Text += Value[i];
      }
    } else if (Value[i] == '#') {
      const size_t start = ++i;
      int32_t code = 0;
      while (i < Value.size() && Value[i] >= '0' && Value[i] <= '9' && code <= 255) code = code * 10 + (Value[i++] - '0');
      if (i == start || code > 255) return false;
      Text += char(uint8_t(code));
    } else {
      return false;
    }
  }
  return true;
}

// Up to 15 significant digits as files have them, more where 15 would not read back as the same
// value of the property's type.
AnsiString iGPFloatText(long double v, const TPropInfo* p) {
  auto same = [&](const AnsiString& text) {
    long double back;
    if (!TryStrToFloat(text, back)) return true;  // NAN and INF: no more digits would help
    switch (p->PropType->FloatType) {
      case ftSingle:
        return float(back) == float(v);
      case ftDouble:
        return double(back) == double(v);
      default:
        return back == v;
    }
  };
  // FloatToStr is tried first; 16, 17 and then 18 digits follow only while the text fails to read
  // back as the same value at the property's float width.
  AnsiString text = FloatToStr(v);
  for (int32_t digits = 16; digits <= 18 && !same(text); ++digits) text = FloatToStrF(v, ffGeneral, digits, 0);
  return text;
}

bool iGPListHolds(TStrings* list, const AnsiString& path) {
  if (!list) return false;
  // Paths match case-insensitively and in full; a null list excludes nothing.
  for (int32_t i = 0; i < list->Count(); ++i)
    if (SameText(list->Strings(i), path)) return true;
  return false;
}

// Nesting of sub-objects is bounded so that a cycle of object properties cannot recurse for ever.
constexpr int32_t kiGPMaxPropertyDepth = 16;

// Ordinal kinds, sets included, are written as their integer value. Only TPersistent sub-objects
// are entered, under a dotted path, so excluding an object's path also skips all its
// sub-properties. Kinds not listed are skipped, and nesting beyond the depth limit stops without a
// message.
void iGPWrite(TObject* object, const AnsiString& prefix, TStrings* list, TStrings* exclude, int32_t depth) {
  if (depth > kiGPMaxPropertyDepth) return;
  for (const TPropInfo* p : GetPropList(object, tkProperties)) {
    if (!iGPWritable(object, p)) continue;
    const AnsiString path = iGPPath(prefix, p->Name);
    if (iGPListHolds(exclude, path)) continue;
    switch (p->Kind()) {
      case tkInteger:
      case tkChar:
      case tkWChar:
      case tkEnumeration:
      case tkSet:
        list->Add(path + " = " + IntToStr(GetOrdProp(object, p)));
        break;
      case tkFloat:
        list->Add(path + " = " + iGPFloatText(GetFloatProp(object, p), p));
        break;
      case tkString:
      case tkLString: {
        const AnsiString v = GetStrProp(object, p);
        list->Add(path + " = " + (iGPNeedsQuotes(v) ? iGPQuoted(v) : v));
        break;
      }
      case tkClass:
        if (auto* sub = dynamic_cast<TPersistent*>(GetObjectProp(object, p)))
          iGPWrite(sub, path, list, exclude, depth + 1);
        break;
      default:
        break;
    }
  }
}

// The value's decimal separator made the locale's: the first "," becomes "." or the other way.
AnsiString iGPLocalDecimal(AnsiString v) {
  // The locale's separator is the second character of FloatToStr(1.1). Only the first foreign
  // separator is changed, so "2,5" becomes "2.5" under a "." locale.
  const char sep = FloatToStr(1.1L)[1];
  const char other = sep == '.' ? ',' : '.';
  const size_t at = v.find(other);
  if (at != AnsiString::npos) v[at] = sep;
  return v;
}

// An enumeration must lie within its names. A set may only use bits of its elements, so a set
// whose last element is 3 needs a value below 16, and from element 62 up any non-negative value
// passes. Other ordinals are checked against their type's range when that range is not empty.
void iGPCheckOrdinal(const TPropInfo* p, int64_t v) {
  const TTypeInfo* t = p->PropType;
  bool ok = true;
  if (p->Kind() == tkEnumeration) {
    if (const EnumNames* e = t->Enum()) ok = v >= e->MinValue && v <= e->MaxValue();
  } else if (p->Kind() == tkSet) {
    const TTypeInfo* c = t->CompType();
    const EnumNames* e = c ? c->Enum() : nullptr;
    if (e) ok = v >= 0 && (e->MaxValue() >= 62 || v < (int64_t(1) << (e->MaxValue() + 1)));
  } else if (t->MaxValue > t->MinValue) {
    ok = v >= t->MinValue && v <= t->MaxValue;
  }
  if (!ok) throw EConvertError("'" + IntToStr(v) + "' is not a valid value of " + p->Name);
}

// Paths match those written by iGPWrite, and each line found is removed from List, so with
// duplicates the first line wins and unknown lines stay. A failing property keeps its old value
// while the rest go on.
void iGPRead(TObject* object, const AnsiString& prefix, TStrings* list, int32_t depth,
             AnsiString& firstError) {
  if (depth > kiGPMaxPropertyDepth) return;
  for (const TPropInfo* p : GetPropList(object, tkProperties)) {
    if (!iGPWritable(object, p)) continue;
    const AnsiString path = iGPPath(prefix, p->Name);
    if (p->Kind() == tkClass) {
      if (auto* sub = dynamic_cast<TPersistent*>(GetObjectProp(object, p)))
        iGPRead(sub, path, list, depth + 1, firstError);
      continue;
    }
    AnsiString value;
    if (!ExtractNameValue(path, value, list)) continue;
    try {
      switch (p->Kind()) {
        case tkInteger:
        case tkChar:
        case tkWChar:
        case tkEnumeration:
        case tkSet: {
          const int64_t v = StrToInt64(value);
          iGPCheckOrdinal(p, v);
          SetOrdProp(object, p, v);
          break;
        }
        case tkFloat:
          // The separator is made the locale's before converting, so files written under either
          // separator read back.
          SetFloatProp(object, p, StrToFloat(iGPLocalDecimal(value)));
          break;
        case tkString:
        case tkLString: {
          AnsiString text;
          // A literal that does not parse fully is stored as the raw text.
          SetStrProp(object, p, iGPUnquoted(value, text) ? text : value);
          break;
        }
        default:
          break;
      }
    } catch (const Exception& e) {
      if (firstError.empty()) firstError = e.Message;
    }
  }
}
}  // namespace

void WritePropertiesToList(TObject* Object, const AnsiString& Prefix, TStrings* List, TStrings* ExcludeList) {
  iGPWrite(Object, Prefix, List, ExcludeList, 0);
}

void ReadPropertiesFromList(TObject* Object, const AnsiString& Prefix, TStrings* List) {
  AnsiString firstError;
  iGPRead(Object, Prefix, List, 0, firstError);
  // Properties that converted stay set, even when an error is raised afterwards.
  if (!firstError.empty()) throw EConvertError(firstError);
}

void SplitNameValue(const AnsiString& Text, char Separator, AnsiString& Name, AnsiString& Value) {
  // The split is at the first separator and both sides are trimmed; text without one gives an
  // empty name and an empty value.
  const size_t at = Text.find(Separator);
  if (at == AnsiString::npos) {
    Name.clear();
    Value.clear();
    return;
  }
  Name = Trim(Text.substr(0, at));
  Value = Trim(Text.substr(at + 1));
}

// List must not be null. A line without '=' has an empty name and never matches, and a matched
// line is deleted, so it cannot match again.
bool ExtractNameValue(const AnsiString& Name, AnsiString& Value, TStrings* List) {
  for (int32_t i = 0; i < List->Count(); ++i) {
    AnsiString n, v;
    SplitNameValue(List->Strings(i), '=', n, v);
    if (!n.empty() && SameText(n, Name)) {
      Value = v;
      List->Delete(i);
      return true;
    }
  }
  return false;
}

TObject* ObjectPropertyValue(TObject* Object, const AnsiString& PropertyName) {
  const TPropInfo* p = Object ? GetPropInfo(Object->ClassType(), PropertyName) : nullptr;
  // Null comes back for a null object, an unknown name, or a property that is not a class or has
  // no getter.
  if (!p || p->Kind() != tkClass || !p->HasGetter()) return nullptr;
  return GetObjectProp(Object, p);
}

void WritePublishedProperties(TWriter* Writer, TPersistent* Object) {
  // Every exception is swallowed, so anything written before the failure stays in the stream.
  try {
    Writer->WriteProperties(Object);
  } catch (...) {
  }
}
