// Canvas helpers: rectangle arithmetic, one-colour frames and fills, bevels, gradients, checker
// patterns, polygons, wide text, rotated and shortened text, icons, nested mouse capture and the
// keyboard auto-repeat timing.  Each routine leaves the pen and brush as it set them.
//
// Sections: rectangles / lines, frames and fills / gradients and checker patterns / glyphs and
// icons / text / mouse capture and key repeat.
#include <algorithm>
#include <cstring>

#include "platform/os/user/User.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Strings.h"
#include "themed_controls/te_controls.h"

namespace {

// One process-wide instance, reached through CanvasState, holds the text-API choice read by
// DrawWideText and TTeTextMeasure and the capture nesting used by BeginMouseCapture and
// EndMouseCapture.
struct TTeCanvasState {
  // When true, DrawTextW is used; when false, DrawTextA is used on an ANSI copy. The measure cache
  // compares this flag too, so a change of API never reuses an old result.
  bool WideTextApi = true;
  // Counts the BeginMouseCapture calls not yet matched by EndMouseCapture. The window is captured
  // when the count steps from 0 to 1 and released when it steps back to 0.
  int32_t CaptureDepth = 0;
  // The window captured by the outermost BeginMouseCapture, cleared when the depth returns to 0.
  HWND CaptureWnd = nullptr;
};

TTeCanvasState& CanvasState() {
  // A function-local static, created on first use and shared by every caller in the process.
  static TTeCanvasState s;
  return s;
}

void SolidPen(TCanvas* Canvas, TColor Color) {
  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetColor(Color);
}

// Used by the frame routines so that an outline never fills its interior.
void ClearBrushSolidPen(TCanvas* Canvas, TColor Color) {
  Canvas->GetBrush()->SetStyle(bsClear);
  SolidPen(Canvas, Color);
}

// Brush and pen share one colour, so a filled shape's outline matches its fill.
void SolidBrushAndPen(TCanvas* Canvas, TColor Color) {
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(Color);
  SolidPen(Canvas, Color);
}

// Whether a stroke of the canvas's pen may be filled as a run instead: the same pixels when the
// pen is a solid one-pixel copy pen on a raster device without scaling.
bool CanFillPenRuns(TCanvas* Canvas, HDC DC) {
  const TPen* pen = Canvas->GetPen();
  if (pen->GetStyle() != psSolid || pen->GetMode() != pmCopy || pen->GetWidth() > 1) return false;
  DWORD kind = GetObjectType(DC);
  return (kind == OBJ_DC || kind == OBJ_MEMDC) && GetMapMode(DC) == MM_TEXT && GetROP2(DC) == R2_COPYPEN;
}

// The pixels a one-pixel pen sets going from (X0, Y0) towards (X1, Y1) on a row or a column,
// the end pixel left out.
RECT PenRun(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  // For example, PenRun(10, 5, 3, 5) runs leftwards and gives {4, 5, 11, 6}, which is pixels 4 to
  // 10. PenRun(2, 1, 2, 6) runs down and gives {2, 1, 3, 6}, which is rows 1 to 5. Both match
  // LineTo, which leaves out its end point.
  if (Y0 == Y1) return X0 <= X1 ? RECT{X0, Y0, X1, Y0 + 1} : RECT{X1 + 1, Y0, X0 + 1, Y0 + 1};
  return Y0 < Y1 ? RECT{X0, Y0, X0 + 1, Y1} : RECT{X0, Y1 + 1, X0 + 1, Y0 + 1};
}

// A one-pixel checkerboard: Color2 where x and y have the same parity.  The caller deletes it.
HBRUSH MakeCheckerBrush(TColor Color1, TColor Color2) {
  // Both colours are masked to the low 24 bits, so the bitmap's top byte is zero whatever
  // ColorToPixel puts there.
  uint32_t c1 = ColorToPixel(Color1, 255) & 0x00FFFFFF, c2 = ColorToPixel(Color2, 255) & 0x00FFFFFF;
  uint32_t bits[64];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) bits[y * 8 + x] = (x & 1) == (y & 1) ? c2 : c1;
  // The brush repeats this 8 by 8 bitmap at 32 bits per pixel. Because the alternation is one
  // pixel, every tile is identical.
  HBITMAP pattern = CreateBitmap(8, 8, 1, 32, bits);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
  return brush;
}

}  // namespace

// ============================================================================ rectangles

void GrowRect(const TRect& R, int32_t N, TRect& Result) { Result = {R.Left - N, R.Top - N, R.Right + N, R.Bottom + N}; }

// Writes the centred rectangle to both R and Result, keeping R's size. R is set first, so Result
// may be R itself. Example: a 16 by 16 R in Bounds {0, 0, 40, 30} becomes {12, 7, 28, 23}. When R
// is larger than Bounds, the halved difference is negative and truncates towards zero.
void CenterRect(TRect& R, const TRect& Bounds, TRect& Result) {
  int32_t w = RectWidth(R), h = RectHeight(R);
  int32_t left = Bounds.Left + (RectWidth(Bounds) - w) / 2, top = Bounds.Top + (RectHeight(Bounds) - h) / 2;
  R = {left, top, left + w, top + h};
  Result = R;
}

// Centres only vertically: the left edge snaps to Bounds.Left and the width is kept. The check
// controls call it with R and Result as the same rectangle.
void CenterRectVert(TRect& R, const TRect& Bounds, TRect& Result) {
  int32_t w = RectWidth(R), h = RectHeight(R), top = Bounds.Top + (RectHeight(Bounds) - h) / 2;
  R = {Bounds.Left, top, Bounds.Left + w, top + h};
  Result = R;
}

// ============================================================================ lines, frames and fills

void CanvasMoveTo(TCanvas* Canvas, int32_t X, int32_t Y) { Canvas->MoveTo(X, Y); }

void DrawLineTo(TCanvas* Canvas, int32_t X, int32_t Y, TColor Color) {
  SolidPen(Canvas, Color);
  Canvas->LineTo(X, Y);
}

// Draws the left and top sides in TopLeftColor and the right and bottom sides in BottomRightColor.
// It uses GDI line strokes, or, when CanFillPenRuns allows, four filled runs that set the same
// pixels.
void DrawFrame3D(TCanvas* Canvas, const TRect& R, TColor TopLeftColor, TColor BottomRightColor) {
  ClearBrushSolidPen(Canvas, TopLeftColor);
  HDC dc = Canvas->GetHandle();
  if (!CanFillPenRuns(Canvas, dc)) {
    // The left side runs from Bottom - 2 up to Top, and the top side runs to Right - 1. LineTo
    // leaves out each end pixel, so the top-right and bottom-left corner pixels are left for
    // BottomRightColor.
    Canvas->MoveTo(R.Left, R.Bottom - 2);
    Canvas->LineTo(R.Left, R.Top);
    Canvas->LineTo(R.Right - 1, R.Top);
    Canvas->GetPen()->SetColor(BottomRightColor);
    Canvas->MoveTo(R.Right - 1, R.Top);
    Canvas->LineTo(R.Right - 1, R.Bottom - 1);
    Canvas->LineTo(R.Left - 1, R.Bottom - 1);
    return;
  }
  // The same four strokes as runs: frames lead the cost of a button's repaint.
  Canvas->Changing();
  // The stock DC brush takes its colour from SetDCBrushColor, so no brush object is created. The
  // previous DC brush colour is put back after the four fills.
  auto brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
  COLORREF old = SetDCBrushColor(dc, COLORREF(ColorToRGB(TopLeftColor)));
  // These are the same four strokes, with the same end points as the LineTo path, turned into
  // rectangles by PenRun.
  RECT runs[] = {PenRun(R.Left, R.Bottom - 2, R.Left, R.Top), PenRun(R.Left, R.Top, R.Right - 1, R.Top),
                 PenRun(R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1),
                 PenRun(R.Right - 1, R.Bottom - 1, R.Left - 1, R.Bottom - 1)};
  FillRect(dc, &runs[0], brush);
  FillRect(dc, &runs[1], brush);
  SetDCBrushColor(dc, COLORREF(ColorToRGB(BottomRightColor)));
  FillRect(dc, &runs[2], brush);
  FillRect(dc, &runs[3], brush);
  SetDCBrushColor(dc, old);
  // Leaves the pen colour and current position where the LineTo path leaves them, at (Left - 1,
  // Bottom - 1), so later drawing sees no difference between the two paths.
  Canvas->GetPen()->SetColor(BottomRightColor);
  Canvas->MoveTo(R.Left - 1, R.Bottom - 1);
  Canvas->Changed();
}

void DrawFrameRect(TCanvas* Canvas, const TRect& R, TColor Color) {
  ClearBrushSolidPen(Canvas, Color);
  Canvas->Rectangle(R);
}

void DrawFrameRectXY(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color) {
  DrawFrameRect(Canvas, {X1, Y1, X2, Y2}, Color);
}

void DrawFocusRectColor(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(Color);
  Canvas->DrawFocusRect(R);
}

// Each round draws the chosen sides and then shrinks R in place by one pixel on each of them, so
// the caller gets the rectangle inside the bevel. For example, Width 2 with all sides turns {0, 0,
// 10, 10} into {2, 2, 8, 8}.
void DrawBevelSides(TCanvas* Canvas, TRect& R, TTeBevelSides Sides, int32_t Width, TColor TopLeftColor,
                    TColor BottomRightColor) {
  auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor c) {
    SolidPen(Canvas, c);
    Canvas->MoveTo(x1, y1);
    Canvas->LineTo(x2, y2);
  };
  for (int32_t i = 0; i < Width; ++i) {
    if (Sides.Contains(kbsLeft)) line(R.Left, R.Top, R.Left, R.Bottom, TopLeftColor);
    if (Sides.Contains(kbsTop)) line(R.Left, R.Top, R.Right, R.Top, TopLeftColor);
    // Bottom and right are drawn after left and top, so the bottom-left and top-right corner
    // pixels take BottomRightColor.
    if (Sides.Contains(kbsBottom)) line(R.Left, R.Bottom - 1, R.Right, R.Bottom - 1, BottomRightColor);
    if (Sides.Contains(kbsRight)) line(R.Right - 1, R.Top, R.Right - 1, R.Bottom, BottomRightColor);
    if (Sides.Contains(kbsLeft)) ++R.Left;
    if (Sides.Contains(kbsTop)) ++R.Top;
    if (Sides.Contains(kbsRight)) --R.Right;
    if (Sides.Contains(kbsBottom)) --R.Bottom;
  }
}

void FillRectColor(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(Color);
  Canvas->FillRect(R);
}

void FillRectXY(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color) {
  FillRectColor(Canvas, {X1, Y1, X2, Y2}, Color);
}

void DrawRoundRectFrame(TCanvas* Canvas, const TRect& R, int32_t Radius, TColor Color) {
  ClearBrushSolidPen(Canvas, Color);
  // Radius is passed as both the width and the height of the corner ellipse.
  Canvas->RoundRect(R.Left, R.Top, R.Right, R.Bottom, Radius, Radius);
}

void FillRoundRect(TCanvas* Canvas, const TRect& R, int32_t Radius, TColor Color) {
  SolidBrushAndPen(Canvas, Color);
  Canvas->RoundRect(R.Left, R.Top, R.Right, R.Bottom, Radius, Radius);
}

void DrawPolygonFrame(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color) {
  ClearBrushSolidPen(Canvas, Color);
  Canvas->Polygon(Points);
}

void FillPolygonColor(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color) {
  SolidBrushAndPen(Canvas, Color);
  Canvas->Polygon(Points);
}

// ============================================================================ gradients and checker patterns

void FillGradient(TCanvas* Canvas, const TRect& R, TColor FromColor, TColor ToColor, bool Vertical) {
  if (RectIsEmpty(R)) return;
  int32_t extent = Vertical ? RectHeight(R) : RectWidth(R);
  // There are at most 255 bands. An extent of 100 gives 100 bands of one pixel each; an extent of
  // 600 gives 255 bands of 2 or 3 pixels.
  int32_t n = std::min(255, extent);
  uint32_t from = uint32_t(ColorToRGB(FromColor)), to = uint32_t(ColorToRGB(ToColor));
  int32_t base[3], delta[3];
  for (int c = 0; c < 3; ++c) {
    // Channel c is byte c of the COLORREF, low byte first, and the band colour is rebuilt in the
    // same byte order.
    int32_t f = int32_t((from >> (8 * c)) & 0xFF), t = int32_t((to >> (8 * c)) & 0xFF);
    // Values are scaled by 255 and divided back after interpolation, so each channel is rounded
    // once. Band i gets round(from + i * (to - from) / n); from black to white over 100 pixels,
    // band 40 gets 102.
    base[c] = f * 255;
    delta[c] = t * 255 - f * 255;
  }
  Canvas->GetBrush()->SetStyle(bsSolid);
  int32_t origin = Vertical ? R.Top : R.Left;
  // The loop runs to n inclusive. The band for i == n begins at the far edge, so after clipping to
  // R it holds no pixels and is skipped. Clipping bands 0 and n keeps every fill inside R.
  for (int32_t i = 0; i <= n; ++i) {
    int32_t a = origin + MulDiv(i, extent, n), b = origin + MulDiv(i + 1, extent, n);
    TRect band = Vertical ? TRect{R.Left, a, R.Right, b} : TRect{a, R.Top, b, R.Bottom};
    if (i == 0 || i == n)
      band = {std::max(band.Left, R.Left), std::max(band.Top, R.Top), std::min(band.Right, R.Right),
              std::min(band.Bottom, R.Bottom)};
    if (RectIsEmpty(band)) continue;
    uint32_t colour = 0;
    for (int c = 0; c < 3; ++c)
      colour |= uint32_t(Round((static_cast<long double>(i) * delta[c] / n + base[c]) / 255)) << (8 * c);
    Canvas->GetBrush()->SetColor(TColor(colour));
    Canvas->FillRect(band);
  }
}

void FillCheckerRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2) {
  // Left and Top are raised to 0 before filling, so a rectangle lying wholly above or left of the
  // origin becomes empty and draws nothing.
  TRect r{std::max(R.Left, 0), std::max(R.Top, 0), R.Right, R.Bottom};
  if (RectIsEmpty(r)) return;
  HBRUSH brush = MakeCheckerBrush(Color1, Color2);
  ::FillRect(Canvas->GetHandle(), &r, brush);
  DeleteObject(brush);
}

void FillCheckerPolygon(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color1, TColor Color2) {
  HDC dc = Canvas->GetHandle();
  HBRUSH brush = MakeCheckerBrush(Color1, Color2);
  // The null pen draws the polygon with no outline. Both old objects are selected back before the
  // brush is deleted.
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  std::vector<POINT> pts(Points.size());
  std::transform(Points.begin(), Points.end(), pts.begin(), [](const TPoint& p) { return POINT{p.X, p.Y}; });
  Polygon(dc, pts.data(), int(pts.size()));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

// ============================================================================ glyphs and icons

void DrawFrameControlGlyph(TCanvas* Canvas, const TRect& R, UINT Type, UINT State, TColor Color) {
  TTeBitmap glyph;
  // The glyph is rendered at R's size into an offscreen bitmap. An empty size returns without
  // drawing anything.
  glyph.SetSize(RectWidth(R), RectHeight(R));
  if (glyph.Empty()) return;
  RECT rc{0, 0, glyph.Width(), glyph.Height()};
  DrawFrameControl(glyph.DC(), &rc, Type, State);
  TTePixel ink = ColorToPixel(Color, 255);
  // Pixels whose value is 0 become Color and every other pixel becomes KeyPixel, so only the zero
  // pixels of DrawFrameControl's output carry the colour. The pixel count is taken in 64 bits so
  // width times height cannot overflow.
  for (TTePixel *p = glyph.Bits(), *e = p + int64_t(glyph.Width()) * glyph.Height(); p < e; ++p)
    *p = *p == 0 ? ink : KeyPixel;
  glyph.Draw(Canvas, R.Left, R.Top, true);
}

void DrawIconCentered(TCanvas* Canvas, const TRect& R, TIcon* Icon) {
  if (!Icon || !Icon->GetHandle()) return;
  // The icon is placed as a 16 by 16 box centred in R; for R {0, 0, 24, 20} it lands at (4, 2).
  TRect box{0, 0, 16, 16}, placed;
  CenterRect(box, R, placed);
  DrawIconEx(Canvas->GetHandle(), placed.Left, placed.Top, Icon->GetHandle(), 0, 0, 0, nullptr, DI_NORMAL);
}

// ============================================================================ text

int32_t DrawWideText(TCanvas* Canvas, const WideString& Text, TRect& R, UINT Format) {
  // Makes sure the canvas has a handle with its font selected before the raw DrawText call.
  Canvas->RequiredState({csHandleValid, csFontValid});
  HDC dc = Canvas->GetHandle();
  // The background mode is left transparent after the call.
  SetBkMode(dc, TRANSPARENT);
  int32_t result;
  // With DT_CALCRECT in Format, R receives the measured rectangle and nothing is drawn. The result
  // is DrawText's return value, the text height.
  if (CanvasState().WideTextApi) {
    result = DrawTextW(dc, reinterpret_cast<LPCWSTR>(Text.c_str()), int(Text.size()), &R, Format);
  } else {
    AnsiString ansi = WideToAnsi(Text);
    result = DrawTextA(dc, ansi.c_str(), int(ansi.size()), &R, Format);
  }
  return result;
}

// TTeTextMeasure keeps one cached measurement. A call with the same text, format, input rectangle,
// selected font, character spacing and API returns the stored rectangle and result without calling
// DrawText.
int32_t TTeTextMeasure::Measure(TCanvas* Canvas, const WideString& Text, TRect& R, UINT Format) {
  Canvas->RequiredState({csHandleValid, csFontValid});
  HDC dc = Canvas->GetHandle();
  // The measure depends on the text, the format, the rectangle, the font selected, the
  // character spacing and the mapping: all but the mapping are compared, which must be plain.
  LOGFONT font{};
  // A result is only cached when the mapping mode is MM_TEXT and the full LOGFONT of the selected
  // font could be read.
  bool keep = GetMapMode(dc) == MM_TEXT &&
              GetObject(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font) == int(sizeof font);
  int32_t extra = GetTextCharacterExtra(dc);
  bool wide = CanvasState().WideTextApi;
  if (keep && valid_ && in_ == R && format_ == Format && extra_ == extra && wide_ == wide && text_ == Text &&
      std::memcmp(&font_, &font, sizeof font) == 0) {
    // A cache hit still sets the transparent background, the one side effect DrawWideText would
    // have had.
    SetBkMode(dc, TRANSPARENT);
    R = out_;
    return result_;
  }
  // The input rectangle is saved first because DrawWideText overwrites R with the measured one.
  TRect in = R;
  int32_t result = DrawWideText(Canvas, Text, R, Format | DT_CALCRECT);
  // A call that cannot be cached also drops the previous entry, so the next call measures afresh.
  valid_ = keep;
  if (keep) {
    text_ = Text;
    format_ = Format;
    in_ = in;
    out_ = R;
    font_ = font;
    extra_ = extra;
    result_ = result;
    wide_ = wide;
  }
  return result;
}

void AssignFont(TFont* To, TFont* From) {
  // Assign is skipped when the colour and the LOGFONT bytes match and the pixels per inch either
  // match or are not positive in From. Any other difference copies the whole font.
  if (To->GetColor() == From->GetColor() &&
      (To->PixelsPerInch == From->PixelsPerInch || From->PixelsPerInch <= 0) &&
      std::memcmp(&To->LogFont(), &From->LogFont(), sizeof(LOGFONT)) == 0)
    return;
  To->Assign(From);
}

int32_t GetWideTextWidth(TCanvas* Canvas, const WideString& Text, UINT Format) {
  // Measuring from an empty rectangle at the origin makes Right the text width. DT_CALCRECT is
  // added so nothing is drawn.
  TRect r{0, 0, 0, 0};
  DrawWideText(Canvas, Text, r, Format | DT_CALCRECT);
  return r.Right;
}

int32_t GetWideTextHeight(TCanvas* Canvas, const WideString& Text) {
  TRect r{0, 0, 0, 0};
  // Only DT_CALCRECT is passed, without DT_SINGLELINE, so line breaks in Text add to the measured
  // height.
  DrawWideText(Canvas, Text, r, DT_CALCRECT);
  return r.Bottom;
}

int32_t DrawTextRotated90(TCanvas* Canvas, const WideString& Text, const TRect& R, UINT Format, bool Clockwise) {
  // The text is drawn unrotated into a bitmap h wide and w tall. Each pixel that is not KeyPixel
  // is then copied, turned by 90 degrees, into a w by h bitmap, which is drawn at R's top-left
  // corner.
  int32_t w = RectWidth(R), h = RectHeight(R);
  TTeBitmap text, turned;
  text.SetSize(h, w);
  turned.SetSize(w, h);
  if (text.Empty() || turned.Empty()) return 0;
  text.Fill(KeyPixel);
  turned.Fill(KeyPixel);
  // The text bitmap gets its own copy of the canvas font, which is set on a temporary canvas
  // wrapped around the bitmap's DC.
  text.Font()->Assign(Canvas->GetFont());
  TCanvas onText;
  onText.SetHandle(text.DC());
  onText.SetFont(text.Font());
  TRect area{0, 0, h, w};
  int32_t result = DrawWideText(&onText, Text, area, Format);
  onText.SetHandle(nullptr);
  for (int32_t y = 0; y < w; ++y)
    for (int32_t x = 0; x < h; ++x) {
      TTePixel p = *text.GetPixelPtr(x, y);
      if (p == KeyPixel) continue;
      // Clockwise maps (x, y) to (w - 1 - y, x). With w 20 and h 50, the text's top-left pixel
      // lands at (19, 0) and the text reads downwards; the other way it lands at (0, 49) and reads
      // upwards.
      if (Clockwise)
        *turned.GetPixelPtr(w - 1 - y, x) = p;
      else
        *turned.GetPixelPtr(y, h - 1 - x) = p;
    }
  turned.Draw(Canvas, R.Left, R.Top, true);
  // The result is DrawText's return value for the unrotated layout.
  return result;
}

WideString ShortenText(HDC DC, const WideString& Text, int32_t MaxWidth) {
  const WideString ellipsis = u"...";
  SIZE size{}, dots{};
  GetTextExtentPoint32W(DC, reinterpret_cast<LPCWSTR>(Text.c_str()), int(Text.size()), &size);
  // Text that fits is returned unchanged; otherwise the result always ends with the ellipsis.
  if (size.cx <= MaxWidth) return Text;
  GetTextExtentPoint32W(DC, reinterpret_cast<LPCWSTR>(ellipsis.c_str()), int(ellipsis.size()), &dots);
  // The device fits whole characters only: an escaped one, or a pair of surrogates, is never cut.
  INT fit = 0;
  // Characters are fitted into MaxWidth less the ellipsis width. With MaxWidth 100 and an ellipsis
  // 12 wide, as many leading characters as fit in 88 are kept.
  GetTextExtentExPointW(DC, reinterpret_cast<LPCWSTR>(Text.c_str()), int(Text.size()), MaxWidth - dots.cx,
                        &fit, nullptr, &size);
  return Text.substr(0, size_t(fit)) + ellipsis;
}

// ============================================================================ mouse capture and key repeat

int32_t GetKeyRepeatDelay() {
  int delay = 0;
  SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  // The setting ranges from 0 to 3, giving 200 to 800 milliseconds; a failed query leaves 0 and so
  // gives 200.
  return (delay + 1) * 200;
}

int32_t GetKeyRepeatInterval() {
  int speed = 0;
  SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
  // The setting ranges from 0 to 31. A setting of 0 gives round(1000 / 2.3) = 435 milliseconds
  // between repeats, and 31 gives round(1000 / 73.6) = 14.
  return int32_t(Round(1000.0L / ((speed + 1) * 2.3L)));
}

void BeginMouseCapture(HWND Wnd) {
  TTeCanvasState& s = CanvasState();
  // Only the outermost call captures; nested calls only count, even when they name another window.
  if (s.CaptureDepth == 0) {
    s.CaptureWnd = Wnd;
    SetCapture(Wnd);
  }
  ++s.CaptureDepth;
}

void EndMouseCapture() {
  TTeCanvasState& s = CanvasState();
  // An unmatched end is ignored, so the depth never goes below 0.
  if (s.CaptureDepth == 0) return;
  if (--s.CaptureDepth == 0) {
    // Capture is released only if the remembered window still holds it, so a capture taken since
    // by another window is left alone.
    if (GetCapture() == s.CaptureWnd) ReleaseCapture();
    s.CaptureWnd = nullptr;
  }
}

// This platform always has the wide text API.
void DetectWinNT() { CanvasState().WideTextApi = true; }
