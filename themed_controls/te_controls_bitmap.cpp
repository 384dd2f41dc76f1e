// TTeBitmap: the off-screen surface of the themed control set.
//
// Sections: lifetime and size / pixel operations / drawing onto device contexts / tiles and
// nine-grids / copies between bitmaps / assignment / transparent blits.
#include <algorithm>

#include "platform/ui/Clipbrd.h"
#include "themed_controls/te_controls.h"

namespace {

using TransparentBltProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

// Shared record of the loaded msimg32 module and its two looked-up entry points; LoadMsimg32 fills
// it, FreeMsimg32 clears it, and StretchDrawToDC tests TransparentBlt for null to choose between
// the system blit and KeyTransparentBlt.
struct TTeMsimg32 {
  HMODULE Module = nullptr;
  TransparentBltProc TransparentBlt = nullptr;
  FARPROC AlphaBlend = nullptr;
};

// A function-local static, so every caller shares one instance, created on the first call.
TTeMsimg32& Msimg32() {
  static TTeMsimg32 m;
  return m;
}

// The result is not normalised. Rectangles that do not overlap give Right < Left or Bottom < Top,
// so callers test for emptiness themselves. For example, {0,0,10,10} and {20,0,30,10} give
// {20,0,10,10}.
TRect IntersectTeRect(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

// Where a clipped destination starts sampling: MulDiv(extent x offset, 65535, dstExtent), rounded
// half up, without the 32-bit limit of the product (offset >= 0, dstExtent > 0).
int64_t StretchStart(int32_t srcExtent, int64_t offset, int32_t dstExtent) {
  // Worked example: srcExtent 10, offset 5, dstExtent 20 gives (2*3276750+20)/40 = 163838, whose
  // integer part (>>16) is source pixel 2. That is half of 5, rounded down after the fixed-point
  // rounding.
  __int128 num = __int128(srcExtent) * offset * 65535;
  return int64_t((2 * num + dstExtent) / (2 * __int128(dstExtent)));
}

}  // namespace

// ============================================================================ lifetime and size

const TClassInfo& TTeBitmap::ClassInfo() {
  // Registers the class name with TPersistent as its parent class.
  static const TClassInfo info = TClassInfo::Of<TTeBitmap, TPersistent>("TTeBitmap");
  return info;
}

// The header fields that never change are set once here: 40 is the header's own size, one plane,
// 32 bits per pixel, and no compression. SetSize fills in the width and height before each
// allocation.
TTeBitmap::TTeBitmap() : font_(std::make_unique<TFont>()) {
  info_.bmiHeader.biSize = 40;
  info_.bmiHeader.biPlanes = 1;
  info_.bmiHeader.biBitCount = 32;
  info_.bmiHeader.biCompression = BI_RGB;
}

TTeBitmap::~TTeBitmap() { ReleasePixels(); }

// OnReleasePixels is told first, while the pixels still exist. The DC is deleted before the DIB it
// holds selected. Because every handle is nulled afterwards, a second call finds nothing to delete
// and only resets the fields to the empty state.
void TTeBitmap::ReleasePixels() {
  OnReleasePixels(this);
  if (dc_) DeleteDC(dc_);
  if (handle_) DeleteObject(handle_);
  dc_ = nullptr;
  handle_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

// Negative sizes are taken by magnitude. A zero size, or the current size, returns at once,
// keeping the pixels and sending no Changed. Any real resize discards the old contents rather than
// keeping them.
void TTeBitmap::SetSize(int32_t W, int32_t H) {
  if (W < 0) W = -W;
  if (H < 0) H = -H;
  if (W == 0 || H == 0 || (W == width_ && H == height_)) return;
  // The guard's destructor calls Changed on every exit from here on, including the three throws
  // below. Listeners therefore hear of the release even when the new allocation fails.
  struct TTeChangedOnExit {
    TTeBitmap* b;
    ~TTeChangedOnExit() { b->Changed(); }
  } changed{this};
  ReleasePixels();
  info_.bmiHeader.biWidth = W;
  // A negative height makes the DIB top-down, so the first row in memory is the top row of the
  // image.
  info_.bmiHeader.biHeight = -H;
  void* bits = nullptr;
  // Each failure branch below undoes only what was created before it and then throws. The bitmap
  // is left empty, with width_ and height_ still 0 from ReleasePixels.
  handle_ = CreateDIBSection(nullptr, &info_, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<TTePixel*>(bits);
  if (!bits_) {
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
    throw Exception("Can't allocate the DIB handle");
  }
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) {
    DeleteObject(handle_);
    handle_ = nullptr;
    bits_ = nullptr;
    throw Exception("Can't create compatible DC");
  }
  if (!SelectObject(dc_, handle_)) {
    DeleteDC(dc_);
    DeleteObject(handle_);
    dc_ = nullptr;
    handle_ = nullptr;
    bits_ = nullptr;
    throw Exception("Can't select an object into DC");
  }
  // The size is recorded only after the DIB, the DC and the selection have all succeeded.
  width_ = W;
  height_ = H;
}

void TTeBitmap::Changed() { OnChange(this); }

// ============================================================================ pixel operations

void TTeBitmap::Fill(TTePixel Value) { FillPixelRun(bits_, width_ * height_, Value); }

// The rectangle is clipped to the bitmap first; for example, R = {-5,2,3,4} on a 10 x 10 bitmap
// becomes {0,2,3,4}, which is 3 x 2 pixels. Without UseAlpha the block is overwritten, with
// inclusive corners passed as Right-1 and Bottom-1. With UseAlpha each pixel blends Value over
// what is already there.
void TTeBitmap::FillRect(const TRect& R, TTePixel Value) {
  TRect c = IntersectTeRect(R, {0, 0, width_, height_});
  if (c.Right - c.Left <= 0 || c.Bottom - c.Top <= 0) return;
  if (!UseAlpha) return FillPixelBlock(bits_, width_, c.Left, c.Top, c.Right - 1, c.Bottom - 1, Value);
  for (int32_t y = c.Top; y < c.Bottom; ++y)
    for (TTePixel *p = GetPixelPtr(c.Left, y), *e = p + (c.Right - c.Left); p < e; ++p) *p = BlendPixel(Value, *p);
}

// Reads outside the bitmap, or from a bitmap with no pixels, return BlackPixel instead of touching
// memory.
TTePixel TTeBitmap::GetPixel(int32_t X, int32_t Y) const {
  if (bits_ && X >= 0 && X < width_ && Y >= 0 && Y < height_) return *GetPixelPtr(X, Y);
  return BlackPixel;
}

void TTeBitmap::SetAlpha(uint8_t Alpha) { SetAlphaRun(bits_, width_ * height_, Alpha); }

// The zero-size test uses the unclipped rectangle. The inclusive corners handed to SetAlphaBlock
// come from the clipped one.
void TTeBitmap::SetAlphaRect(uint8_t Alpha, const TRect& R) {
  if (RectWidth(R) == 0 || RectHeight(R) == 0) return;
  TRect c = IntersectTeRect(R, {0, 0, width_, height_});
  SetAlphaBlock(bits_, width_, c.Left, c.Top, c.Right - 1, c.Bottom - 1, Alpha);
}

// A pixel matches when each of R, G and B differs from Color by at most 5; alpha is ignored. For
// example, 0xFB04FA matches 0xFF00FF (differences 4, 4 and 5). A matching pixel is replaced whole
// by KeyPixel.
void TTeBitmap::MakeColorTransparent(TTePixel Color) {
  auto near = [](int32_t a, int32_t b) { return std::abs(a - b) < 6; };
  for (TTePixel *p = bits_, *e = bits_ + int64_t(width_) * height_; p < e; ++p)
    if (near((*p >> 16) & 0xFF, (Color >> 16) & 0xFF) && near((*p >> 8) & 0xFF, (Color >> 8) & 0xFF) &&
        near(*p & 0xFF, Color & 0xFF))
      *p = KeyPixel;
}

// Pixels with alpha 0 are left untouched; ChangeBrightness below follows the same rule.
void TTeBitmap::ChangeHue(int32_t Delta) {
  for (TTePixel *p = bits_, *e = bits_ + int64_t(width_) * height_; p < e; ++p)
    if (*p >> 24) *p = ::ChangeHue(*p, Delta);
}

void TTeBitmap::ChangeBrightness(int32_t Delta) {
  for (TTePixel *p = bits_, *e = bits_ + int64_t(width_) * height_; p < e; ++p)
    if (*p >> 24) *p = ::ChangeBrightness(*p, Delta);
}

// ============================================================================ drawing onto device contexts

void TTeBitmap::DrawToDC(HDC DC, int32_t X, int32_t Y, bool Transparent) {
  // Draws the whole bitmap at its own size, with its top-left corner at (X, Y).
  StretchDrawToDC(DC, {X, Y, X + width_, Y + height_}, {0, 0, width_, height_}, Transparent);
}

// The destination takes the size of SrcRect, so no stretching happens.
void TTeBitmap::DrawRectToDC(HDC DC, int32_t X, int32_t Y, const TRect& SrcRect, bool Transparent) {
  StretchDrawToDC(DC, {X, Y, X + RectWidth(SrcRect), Y + RectHeight(SrcRect)}, SrcRect, Transparent);
}

// For an opaque draw, BitBlt is used when the sizes match and StretchBlt otherwise. For a
// transparent draw, the system TransparentBlt is used if LoadMsimg32 found it, and
// KeyTransparentBlt otherwise. Both transparent paths skip pixels of the KeyPixel colour.
void TTeBitmap::StretchDrawToDC(HDC DC, const TRect& DstRect, const TRect& SrcRect, bool Transparent) {
  int32_t dw = RectWidth(DstRect), dh = RectHeight(DstRect), sw = RectWidth(SrcRect), sh = RectHeight(SrcRect);
  if (!Transparent) {
    if (dw == sw && dh == sh)
      BitBlt(DC, DstRect.Left, DstRect.Top, dw, dh, dc_, SrcRect.Left, SrcRect.Top, SRCCOPY);
    else
      StretchBlt(DC, DstRect.Left, DstRect.Top, dw, dh, dc_, SrcRect.Left, SrcRect.Top, sw, sh, SRCCOPY);
  } else if (Msimg32().TransparentBlt) {
    Msimg32().TransparentBlt(DC, DstRect.Left, DstRect.Top, dw, dh, dc_, SrcRect.Left, SrcRect.Top, sw, sh,
                             KeyPixel);
  } else {
    KeyTransparentBlt(DC, DstRect.Left, DstRect.Top, dw, dh, this, SrcRect.Left, SrcRect.Top, sw, sh, KeyPixel);
  }
}

// The canvas overloads below pass the canvas's device-context handle on to the DC versions.
void TTeBitmap::Draw(TCanvas* Canvas, int32_t X, int32_t Y, bool Transparent) {
  DrawToDC(Canvas->GetHandle(), X, Y, Transparent);
}

void TTeBitmap::DrawRect(TCanvas* Canvas, int32_t X, int32_t Y, const TRect& SrcRect, bool Transparent) {
  DrawRectToDC(Canvas->GetHandle(), X, Y, SrcRect, Transparent);
}

void TTeBitmap::StretchDraw(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect, bool Transparent) {
  StretchDrawToDC(Canvas->GetHandle(), DstRect, SrcRect, Transparent);
}

// ============================================================================ tiles and nine-grids

void TTeBitmap::TileDraw(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect, bool Transparent) {
  // Tiles are laid out from DstRect's top-left corner. Each tile copies from SrcRect's top-left
  // corner and is clipped to DstRect, so the last column and row use a partial source. For
  // example, a width of 25 with sw = 10 gives tiles at 0, 10 and 20, the last one only 5 wide. The
  // 64-bit counters and the INT32_MAX clamp keep x + sw from overflowing near the coordinate
  // limit.
  int32_t sw = RectWidth(SrcRect), sh = RectHeight(SrcRect);
  // A reversed source would never advance the tiles.
  if (sw <= 0 || sh <= 0) return;
  for (int64_t x = DstRect.Left; x < DstRect.Right; x += sw)
    for (int64_t y = DstRect.Top;; y += sh) {
      TRect tile = IntersectTeRect({int32_t(x), int32_t(y), int32_t(std::min<int64_t>(x + sw, INT32_MAX)),
                                    int32_t(std::min<int64_t>(y + sh, INT32_MAX))},
                                   DstRect);
      // The column ends when the next tile falls below DstRect and its clipped rectangle is empty.
      if (RectIsEmpty(tile)) break;
      TRect src{SrcRect.Left, SrcRect.Top, SrcRect.Left + RectWidth(tile), SrcRect.Top + RectHeight(tile)};
      StretchDraw(Canvas, tile, src, Transparent);
    }
}

void TTeBitmap::TileOrStretchDraw(TCanvas* Canvas, const TRect& SrcRect, const TRect& DstRect, bool Stretch,
                                  bool Transparent) {
  // The area is computed in 64 bits so a large source cannot overflow the zero test. Note that the
  // source comes before the destination here, unlike in TileDraw.
  if (int64_t(RectWidth(SrcRect)) * RectHeight(SrcRect) == 0) return;
  if (Stretch)
    StretchDraw(Canvas, DstRect, SrcRect, Transparent);
  else
    TileDraw(Canvas, DstRect, SrcRect, Transparent);
}

// L, T, R and B are border widths, the same in source and destination. Corners are copied
// unscaled, while the four edges and the centre are tiled or stretched. Example: S = {0,0,30,30},
// D = {0,0,100,50} and all borders 10 give a centre {10,10,20,20} drawn to {10,10,90,40}. The
// corners are drawn last, so where pieces overlap they end up on top. All-zero borders fall back
// to a single stretch.
void TTeBitmap::DrawNineGrid(TCanvas* Canvas, const TRect& D, const TRect& S, int32_t L, int32_t T, int32_t R,
                             int32_t B, bool Stretch, bool Transparent) {
  if (L == 0 && T == 0 && R == 0 && B == 0) return StretchDraw(Canvas, D, S, Transparent);
  auto piece = [&](const TRect& src, const TRect& dst) { TileOrStretchDraw(Canvas, src, dst, Stretch, Transparent); };
  piece({S.Left + L, S.Top + T, S.Right - R, S.Bottom - B}, {D.Left + L, D.Top + T, D.Right - R, D.Bottom - B});
  piece({S.Left + L, S.Top, S.Right - R, S.Top + T}, {D.Left + L, D.Top, D.Right - R, D.Top + T});
  piece({S.Left + L, S.Bottom - B, S.Right - R, S.Bottom}, {D.Left + L, D.Bottom - B, D.Right - R, D.Bottom});
  piece({S.Left, S.Top + T, S.Left + L, S.Bottom - B}, {D.Left, D.Top + T, D.Left + L, D.Bottom - B});
  piece({S.Right - R, S.Top + T, S.Right, S.Bottom - B}, {D.Right - R, D.Top + T, D.Right, D.Bottom - B});
  DrawRect(Canvas, D.Left, D.Top, {S.Left, S.Top, S.Left + L, S.Top + T}, Transparent);
  DrawRect(Canvas, D.Right - R, D.Top, {S.Right - R, S.Top, S.Right, S.Top + T}, Transparent);
  DrawRect(Canvas, D.Left, D.Bottom - B, {S.Left, S.Bottom - B, S.Left + L, S.Bottom}, Transparent);
  DrawRect(Canvas, D.Right - R, D.Bottom - B, {S.Right - R, S.Bottom - B, S.Right, S.Bottom}, Transparent);
}

// ============================================================================ copies between bitmaps

void TTeBitmap::DrawRectTo(TTeBitmap* Dest, int32_t X, int32_t Y, const TRect& SrcRect) {
  // Without alpha this is a plain GDI copy between the two DCs. With alpha, both rectangles are
  // clipped by hand and each row is blended.
  if (!UseAlpha) {
    BitBlt(Dest->DC(), X, Y, RectWidth(SrcRect), RectHeight(SrcRect), dc_, SrcRect.Left, SrcRect.Top, SRCCOPY);
    return;
  }
  // All four sides of both bitmaps are clipped: a negative destination or source origin must
  // neither read nor write outside the pixels.
  TRect s = IntersectTeRect(SrcRect, {0, 0, width_, height_});
  // The destination moves by however much the source was clipped on the left or top. Example:
  // SrcRect {-3,0,5,4} with X = 10 gives s.Left = 0 and dx = 13. On a destination 15 wide, x1 =
  // min(18,15) = 15, so each row blends 2 pixels taken from source column 0.
  int64_t dx = int64_t(X) + (s.Left - SrcRect.Left), dy = int64_t(Y) + (s.Top - SrcRect.Top);
  int64_t x0 = std::max<int64_t>(dx, 0), x1 = std::min<int64_t>(dx + (s.Right - s.Left), Dest->Width());
  int64_t y0 = std::max<int64_t>(dy, 0), y1 = std::min<int64_t>(dy + (s.Bottom - s.Top), Dest->Height());
  // A source that clipped to nothing, or a destination span of zero, leaves x0 >= x1.
  if (x0 >= x1) return;
  for (int64_t y = y0; y < y1; ++y)
    BlendPixelRun(GetPixelPtr(int32_t(s.Left + (x0 - dx)), int32_t(s.Top + (y - dy))),
                  Dest->GetPixelPtr(int32_t(x0), int32_t(y)), int32_t(x1 - x0));
}

// Uses nearest-neighbour sampling in 16.16 fixed point, clipped to the destination bitmap. Fully
// opaque source pixels are copied; all others are blended over the destination. Equal sizes are
// handed to DrawRectTo.
void TTeBitmap::StretchDrawTo(TTeBitmap* Dest, const TRect& DstRect, const TRect& SrcRect) {
  if (!UseAlpha) {
    StretchBlt(Dest->DC(), DstRect.Left, DstRect.Top, RectWidth(DstRect), RectHeight(DstRect), dc_, SrcRect.Left,
               SrcRect.Top, RectWidth(SrcRect), RectHeight(SrcRect), SRCCOPY);
    return;
  }
  TRect d = IntersectTeRect(DstRect, {0, 0, Dest->Width(), Dest->Height()});
  if (RectIsEmpty(IntersectTeRect(SrcRect, {0, 0, width_, height_})) || RectIsEmpty(DstRect) || RectIsEmpty(d))
    return;
  int32_t sw = RectWidth(SrcRect), sh = RectHeight(SrcRect), dw = RectWidth(DstRect), dh = RectHeight(DstRect);
  if (sw == dw && sh == dh) return DrawRectTo(Dest, DstRect.Left, DstRect.Top, SrcRect);
  // Steps are in source pixels per destination pixel. For example, sw = 10 and dw = 20 give 32768,
  // which is half a pixel. When the destination is clipped on the left or top, StretchStart starts
  // the samples at the first visible pixel rather than at zero.
  int64_t stepX = int64_t(sw) * 65536 / dw, stepY = int64_t(sh) * 65536 / dh;
  int64_t fy = StretchStart(sh, int64_t(d.Top) - DstRect.Top, dh);
  int64_t fx0 = StretchStart(sw, int64_t(d.Left) - DstRect.Left, dw);
  for (int32_t y = d.Top; y < d.Bottom; ++y, fy += stepY) {
    int64_t sy = SrcRect.Top + (fy >> 16), fx = fx0;
    TTePixel* out = Dest->GetPixelPtr(d.Left, y);
    for (int32_t x = d.Left; x < d.Right; ++x, fx += stepX, ++out) {
      int64_t sx = SrcRect.Left + (fx >> 16);
      // SrcRect may reach outside the source bitmap. Such samples leave the destination pixel
      // unchanged.
      if (sx < 0 || sx >= width_ || sy < 0 || sy >= height_) continue;
      TTePixel p = *GetPixelPtr(int32_t(sx), int32_t(sy));
      *out = (p >> 24) == 255 ? p : BlendPixel(p, *out);
    }
  }
}

// Paints Src beneath this bitmap. Where this bitmap's alpha is 0, the source pixel replaces it; at
// 255 it is kept; in between, the existing pixel is blended over the source. Coordinates are
// widened to 64 bits so that Y + sy cannot overflow, and each destination pixel is range-checked.
void TTeBitmap::DrawUnder(TTeBitmap* Src, int32_t X, int32_t Y, const TRect& SrcRect) {
  TRect s = IntersectTeRect(SrcRect, {0, 0, Src->Width(), Src->Height()});
  for (int32_t sy = s.Top; sy < s.Bottom; ++sy) {
    int64_t y = int64_t(Y) + sy - SrcRect.Top;
    if (y < 0 || y >= height_) continue;
    for (int32_t sx = s.Left; sx < s.Right; ++sx) {
      int64_t x = int64_t(X) + sx - SrcRect.Left;
      if (x < 0 || x >= width_) continue;
      TTePixel* d = GetPixelPtr(int32_t(x), int32_t(y));
      uint32_t a = *d >> 24;
      if (a == 0)
        *d = *Src->GetPixelPtr(sx, sy);
      else if (a != 255)
        *d = BlendPixel(*d, *Src->GetPixelPtr(sx, sy));
    }
  }
}

// ============================================================================ assignment

void TTeBitmap::Assign(TPersistent* Source) {
  // A TTeBitmap source copies its size and its raw pixels, alpha included. An empty source empties
  // this bitmap and sends Changed only if it had pixels. SetSize notifies only when the size
  // actually changes, and it does so before the copy below.
  if (auto* te = dynamic_cast<TTeBitmap*>(Source)) {
    // A copy of size and pixels (a silent no-op would report success and copy nothing).
    if (te == this) return;
    if (te->Empty()) {
      if (!Empty()) {
        ReleasePixels();
        Changed();
      }
      return;
    }
    SetSize(te->Width(), te->Height());
    std::copy_n(te->Bits(), int64_t(width_) * height_, bits_);
    return;
  }
  // A TPicture is unwrapped to its graphic and reports the picture's size; a picture with no
  // graphic leaves this bitmap unchanged. Any other TGraphic supplies its own size, and anything
  // else goes to the base Assign.
  TGraphic* graphic = dynamic_cast<TGraphic*>(Source);
  int32_t w = 0, h = 0;
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    graphic = picture->GetGraphic();
    w = picture->GetWidth();
    h = picture->GetHeight();
    if (!graphic) return;
  } else if (graphic) {
    w = graphic->Width();
    h = graphic->Height();
  }
  if (!graphic) return TPersistent::Assign(Source);
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
    SetSize(bitmap->Width(), bitmap->Height());
    if (Empty()) return;
    // A TBitmap is copied straight from its canvas. Other graphics are drawn through a temporary
    // canvas wrapped around dc_, whose handle is cleared before the canvas goes out of scope.
    BitBlt(dc_, 0, 0, width_, height_, bitmap->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
  } else {
    SetSize(w, h);
    if (Empty()) return;
    TCanvas canvas;
    canvas.SetHandle(dc_);
    graphic->Draw(&canvas, {0, 0, width_, height_});
    canvas.SetHandle(nullptr);
  }
  // The pixels are made fully opaque, so alpha-aware operations such as ChangeHue and DrawUnder
  // treat them as visible.
  SetAlpha(255);
}

// Draws opaquely into a TPicture's bitmap, into a TBitmap, or through a temporary TBitmap to the
// clipboard; any other target goes to the base class. Key-coloured pixels are copied as they are.
void TTeBitmap::AssignTo(TPersistent* Dest) {
  auto drawInto = [this](TBitmap* b) {
    b->SetSize(width_, height_);
    DrawToDC(b->GetCanvas()->GetHandle(), 0, 0, false);
  };
  if (auto* picture = dynamic_cast<TPicture*>(Dest)) return drawInto(picture->GetBitmap());
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) return drawInto(bitmap);
  if (auto* clipboard = dynamic_cast<TClipboard*>(Dest)) {
    TBitmap temp;
    drawInto(&temp);
    clipboard->Assign(&temp);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ============================================================================ transparent blits

bool LoadMsimg32() {
  // Once the module is loaded, later calls return true at once. A missing entry point still
  // returns true and leaves that pointer null, which makes StretchDrawToDC fall back to
  // KeyTransparentBlt. The double cast converts the FARPROC into the blit signature.
  TTeMsimg32& m = Msimg32();
  if (m.Module) return true;
  m.Module = LoadLibraryA("msimg32.dll");
  if (!m.Module) return false;
  m.TransparentBlt =
      reinterpret_cast<TransparentBltProc>(reinterpret_cast<void (*)()>(GetProcAddress(m.Module, "TransparentBlt")));
  m.AlphaBlend = GetProcAddress(m.Module, "AlphaBlend");
  return true;
}

// The whole record is reset, so transparent draws fall back to KeyTransparentBlt until LoadMsimg32
// loads the module again.
void FreeMsimg32() {
  TTeMsimg32& m = Msimg32();
  if (m.Module) FreeLibrary(m.Module);
  m = {};
}

// Copies the destination area into a temporary bitmap, overwrites every non-key pixel with its
// nearest source sample, then blits the result back opaquely. The key test ignores the top (alpha)
// byte. Samples outside the clipped source leave the destination pixel unchanged. For example,
// SrcW = 16 and DstW = 32 give a step of 32768, so destination columns 0 and 1 both sample SrcX.
void KeyTransparentBlt(HDC DC, int32_t X, int32_t Y, int32_t DstW, int32_t DstH, TTeBitmap* Src, int32_t SrcX,
                       int32_t SrcY, int32_t SrcW, int32_t SrcH, TTePixel Key) {
  TRect s = IntersectTeRect({SrcX, SrcY, SrcX + SrcW, SrcY + SrcH}, {0, 0, Src->Width(), Src->Height()});
  if (RectIsEmpty(s) || DstW <= 0 || DstH <= 0) return;
  TTeBitmap temp;
  temp.SetSize(DstW, DstH);
  BitBlt(temp.DC(), 0, 0, DstW, DstH, DC, X, Y, SRCCOPY);
  // 16.16 steps in 64 bits: a source of 32768 pixels or more would overflow 32.  At equal sizes
  // the step is exactly one pixel.
  int64_t stepX = int64_t(SrcW) * 65536 / DstW, stepY = int64_t(SrcH) * 65536 / DstH;
  int64_t fy = 0;
  for (int32_t dy = 0; dy < DstH; ++dy, fy += stepY) {
    int64_t sy = SrcY + (fy >> 16);
    if (sy < s.Top || sy >= s.Bottom) continue;
    int64_t fx = 0;
    TTePixel* out = temp.GetPixelPtr(0, dy);
    for (int32_t dx = 0; dx < DstW; ++dx, fx += stepX) {
      int64_t sx = SrcX + (fx >> 16);
      if (sx < s.Left || sx >= s.Right) continue;
      TTePixel p = *Src->GetPixelPtr(int32_t(sx), int32_t(sy));
      if (((p ^ Key) & 0x00FFFFFF) != 0) out[dx] = p;
    }
  }
  temp.DrawToDC(DC, X, Y, false);
}

