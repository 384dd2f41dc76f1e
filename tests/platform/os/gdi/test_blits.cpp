// Block transfers: raster operations, stretching, key colours, alpha, monochrome conversions and
// the DIB calls.
#include <functional>
#include <vector>

#include "GdiTestUtil.h"

namespace {

TEST(Blits, CopyKeepsAllFourBytesAndHandlesOverlap) {
  Canvas32 src(8, 8), dst(8, 8);
  for (int i = 0; i < 64; ++i) src.bits[i] = 0x80000000u | uint32_t(i);
  BitBlt(dst.dc, 2, 3, 4, 4, src.dc, 1, 1, SRCCOPY);
  EXPECT_EQ(dst.at(2, 3), src.at(1, 1));
  EXPECT_EQ(dst.at(5, 6), src.at(4, 4));
  EXPECT_EQ(dst.at(1, 3), 0u);
  // Scrolling a surface onto itself by one row in either direction.
  for (int dy : {1, -1}) {
    Canvas32 c(4, 8);
    for (int i = 0; i < 32; ++i) c.bits[i] = uint32_t(i / 4);  // each row holds its number
    BitBlt(c.dc, 0, dy > 0 ? 1 : 0, 4, 7, c.dc, 0, dy > 0 ? 0 : 1, SRCCOPY);
    for (int y = 1; y < 7; ++y) EXPECT_EQ(c.at(0, y), uint32_t(y - dy)) << dy << " row " << y;
  }
}

// Copies of whole rows between surfaces of one width go as one block: the block must still keep
// to the clip's boxes and to the rows the source has.
TEST(Blits, WholeRowCopiesKeepToTheClipAndTheSource) {
  Canvas32 src(6, 6), dst(6, 6);
  for (int i = 0; i < 36; ++i) src.bits[i] = 0x40000000u | uint32_t(i);
  dst.Fill(0xFF00FF);
  // A clip of two bands: rows 0-1 and rows 4-5.
  HRGN band = CreateRectRgn(0, 0, 6, 2);
  HRGN lower = CreateRectRgn(0, 4, 6, 6);
  CombineRgn(band, band, lower, RGN_OR);
  SelectClipRgn(dst.dc, band);
  BitBlt(dst.dc, 0, 0, 6, 6, src.dc, 0, 0, SRCCOPY);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(dst.at(x, y), y < 2 || y >= 4 ? src.at(x, y) : 0xFF00FFu) << x << ", " << y;
  SelectClipRgn(dst.dc, nullptr);
  DeleteObject(band);
  DeleteObject(lower);
  // Source rows from 3 on: the three past the source's last row stay as they were.
  dst.Fill(0xFF00FF);
  BitBlt(dst.dc, 0, 0, 6, 6, src.dc, 0, 3, SRCCOPY);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(dst.at(x, y), y < 3 ? src.at(x, y + 3) : 0xFF00FFu) << x << ", " << y;
}

TEST(Blits, RasterOperations) {
  const uint32_t s = 0x00F0F0, d = 0x0F0FF0, p = 0xCC3333;  // surface pixels (p: the brush below)
  struct Case {
    DWORD rop;
    uint32_t expect;
  } cases[] = {{SRCCOPY, s},
               {SRCAND, s & d},
               {SRCPAINT, s | d},
               {SRCINVERT, s ^ d},
               {NOTSRCCOPY, ~s & 0xFFFFFF},
               {SRCERASE, s & ~d & 0xFFFFFF},
               {MERGECOPY, p & s},
               {PATCOPY, p},
               {PATINVERT, p ^ d},
               {DSTINVERT, ~d & 0xFFFFFF},
               {BLACKNESS, 0},
               {WHITENESS, 0xFFFFFF}};
  for (const Case& k : cases) {
    Canvas32 src(2, 2), dst(2, 2);
    src.Fill(s);
    dst.Fill(0x55000000u | d);
    Selected brush(dst.dc, CreateSolidBrush(RGB(0xCC, 0x33, 0x33)));
    BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, k.rop);
    EXPECT_EQ(dst.rgb(1, 1), k.expect) << std::hex << k.rop;
    if (k.rop != SRCCOPY) {
      EXPECT_EQ(dst.at(1, 1) >> 24, 0x55u) << std::hex << k.rop;
    }
  }
}

TEST(Blits, StretchingMirroringAndHalftone) {
  Canvas32 src(2, 2), dst(4, 4);
  src.at(0, 0) = 0x000001, src.at(1, 0) = 0x000002, src.at(0, 1) = 0x000003, src.at(1, 1) = 0x000004;
  StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.Picture(0x000002, 0, 0, 4, 4), "..##\n..##\n....\n....\n");
  // A negative width mirrors: the rectangle runs from x + width to x.
  Canvas32 mirrored(4, 4);
  StretchBlt(mirrored.dc, 4, 0, -4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(mirrored.Picture(0x000002, 0, 0, 4, 4), "##..\n##..\n....\n....\n");
  // Shrinking with HALFTONE averages; COLORONCOLOR picks one pixel.
  Canvas32 checker(4, 4), small(2, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) checker.at(x, y) = (x + y) % 2 ? 0xFFFFFF : 0;
  SetStretchBltMode(small.dc, HALFTONE);
  StretchBlt(small.dc, 0, 0, 2, 2, checker.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(small.rgb(0, 0), 0x808080u);
  SetStretchBltMode(small.dc, COLORONCOLOR);
  StretchBlt(small.dc, 0, 0, 2, 2, checker.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_TRUE(small.rgb(0, 0) == 0 || small.rgb(0, 0) == 0xFFFFFF);
}

// Scaled blits keep every pixel they drew before their loop was made faster: one digest of the
// destination per kind of transfer and placement, over sizes that enlarge, shrink, keep or mix
// the scale and every mirroring by negative extents.  The digests were taken from the loop that
// worked out each source pixel on its own.
TEST(Blits, ScaledTransfersKeepTheirPixels) {
  struct Size {
    int dw, dh, sw, sh;
  } const sizes[] = {{13, 9, 5, 4}, {5, 4, 13, 9}, {5, 4, 5, 4},     {13, 3, 5, 9},
                     {7, 7, 6, 6},  {40, 1, 3, 1}, {88, 18, 65, 13}, {2, 17, 1, 3}};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 1) ^ (seed << 15); };
  Canvas32 src(80, 20), dst(120, 40);
  for (int i = 0; i < 80 * 20; ++i) src.bits[i] = i % 7 == 3 ? 0x11FF00FFu : next();
  std::vector<uint32_t> ground(size_t(120) * 40);
  for (uint32_t& v : ground) v = next();
  HBITMAP monoBmp = CreateBitmap(80, 20, 1, 1, nullptr);
  std::vector<uint8_t> monoBits(size_t(10) * 20);
  for (uint8_t& b : monoBits) b = uint8_t(next());
  SetBitmapBits(monoBmp, DWORD(monoBits.size()), monoBits.data());
  HDC mono = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMono = SelectObject(mono, monoBmp);
  SetTextColor(dst.dc, RGB(10, 20, 30));
  SetBkColor(dst.dc, RGB(200, 150, 100));
  SetBkColor(src.dc, RGB(0xFF, 0, 0xFF));
  Selected brush(dst.dc, CreateHatchBrush(HS_DIAGCROSS, RGB(0x12, 0x34, 0x56)));
  // Each kind draws from the given source, the monochrome kind always from its 1-bit bitmap.
  using Blit = std::function<void(HDC, HDC, int, int, int, int, int, int, int, int)>;
  auto stretch = [&](DWORD rop, int mode, HDC fixedSource = nullptr) -> Blit {
    return [=](HDC to, HDC from, int x, int y, int w, int h, int xs, int ys, int ws, int hs) {
      SetStretchBltMode(to, mode);
      StretchBlt(to, x, y, w, h, fixedSource ? fixedSource : from, xs, ys, ws, hs, rop);
    };
  };
  struct Kind {
    const char* name;
    Blit blit;
  } const kinds[] = {
      {"copy", stretch(SRCCOPY, COLORONCOLOR)},
      {"halftone", stretch(SRCCOPY, HALFTONE)},
      {"invert", stretch(SRCINVERT, COLORONCOLOR)},
      {"pattern", stretch(MERGECOPY, COLORONCOLOR)},
      {"mono", stretch(SRCCOPY, COLORONCOLOR, mono)},
      {"key", [](HDC to, HDC from, int x, int y, int w, int h, int xs, int ys, int ws,
                 int hs) { TransparentBlt(to, x, y, w, h, from, xs, ys, ws, hs, RGB(0xFF, 0, 0xFF)); }},
      {"alpha",
       [](HDC to, HDC from, int x, int y, int w, int h, int xs, int ys, int ws, int hs) {
         AlphaBlend(to, x, y, w, h, from, xs, ys, ws, hs, BLENDFUNCTION{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA});
       }},
  };
  // Inside both surfaces; over the destination's top-left edge with the source past its own
  // left and bottom edges; over the destination's bottom-right edge with the source past its
  // right edge; through a clip of several boxes; the destination onto itself.
  enum Place { kInside, kOverEdges, kOverFarEdges, kClipped, kSelf };
  const char* placeNames[] = {"inside", "over edges", "over far edges", "clipped", "self"};
  const uint64_t expected[][5] = {
      {0x4c4d934f895a79c5ull, 0xa732b51cec92ccb5ull, 0xf8e8c6f05cc745a5ull, 0xa819fa6abb4311c5ull,
       0x55f0effcf42e69d5ull},
      {0x37e8da04d61e2f05ull, 0xaf4f451642e6e7e5ull, 0x1c4750be37065b35ull, 0x1032c7361fc8f03dull,
       0xe2de82595cce21b5ull},
      {0x05e491bfb4266e35ull, 0xb3ac4f21fbc10b8dull, 0xe0a14d4f3a4c6e5dull, 0xe067ae3c1524a435ull,
       0x7903f93ae1cd7a9dull},
      {0xa86883ab1d3e5b05ull, 0xf9655bb0d7a519cdull, 0xf8245c08756c5c9dull, 0x45820f747f4126f5ull,
       0xd22c6de1b2498c8dull},
      {0xa583ee46f4e66565ull, 0x7aef9a631d717975ull, 0x1dc223bd8ccf9d0dull, 0x6007db7b88bc94bdull,
       0xa583ee46f4e66565ull},
      {0xb4ab0b73f6d9d1e2ull, 0xbc40bb94030db1eaull, 0x0c29d1a5ced1bda8ull, 0xacab8e1de0b29dd4ull,
       0xa5e28948fa954152ull},
      {0x7281f20a821e1052ull, 0x21316364b4cdbae5ull, 0x5f334c824c339e7full, 0x85490425530720a2ull,
       0x39013485bae6ffccull},
  };
  HRGN clip = CreateRectRgn(0, 0, 9, 40);
  for (RECT r : {RECT{11, 4, 120, 9}, RECT{20, 12, 60, 30}, RECT{70, 0, 71, 40}}) {
    HRGN part = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    CombineRgn(clip, clip, part, RGN_OR);
    DeleteObject(part);
  }
  for (size_t k = 0; k < std::size(kinds); ++k)
    for (int place = kInside; place <= kSelf; ++place) {
      uint64_t digest = 14695981039346656037ull;
      for (const Size& z : sizes)
        for (int signs = 0; signs < 16; ++signs) {
          std::copy(ground.begin(), ground.end(), dst.bits);
          int x = place == kOverEdges ? -4 : place == kOverFarEdges ? 110 : 3;
          int y = place == kOverEdges ? -3 : place == kOverFarEdges ? 35 : 2;
          int xs = place == kOverEdges      ? -2
                   : place == kOverFarEdges ? 76
                                            : 1,
              ys = place == kOverEdges ? 10 : 1;
          int w = z.dw, h = z.dh, ws = z.sw, hs = z.sh;
          // A negative extent names the far edge first, so the rectangle covers the same pixels.
          if (signs & 1) x += w, w = -w;
          if (signs & 2) y += h, h = -h;
          if (signs & 4) xs += ws, ws = -ws;
          if (signs & 8) ys += hs, hs = -hs;
          if (place == kClipped) SelectClipRgn(dst.dc, clip);
          kinds[k].blit(dst.dc, place == kSelf ? dst.dc : src.dc, x, y, w, h, xs, ys, ws, hs);
          SelectClipRgn(dst.dc, nullptr);
          for (int i = 0; i < 120 * 40; ++i)
            for (int b = 0; b < 4; ++b)
              digest = (digest ^ ((dst.bits[i] >> (8 * b)) & 0xFF)) * 1099511628211ull;
        }
      EXPECT_EQ(digest, expected[k][place]) << std::hex << kinds[k].name << ", " << placeNames[place];
    }
  DeleteObject(clip);
  SelectObject(mono, oldMono);
  DeleteDC(mono);
  DeleteObject(monoBmp);
}

TEST(Blits, KeyColourAndAlpha) {
  Canvas32 src(4, 1), dst(4, 1);
  src.at(0, 0) = 0x7F007F, src.at(1, 0) = 0x112233, src.at(2, 0) = 0x7F007F, src.at(3, 0) = 0x445566;
  dst.Fill(0xABCDEF);
  TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, RGB(127, 0, 127));
  EXPECT_EQ(dst.rgb(0, 0), 0xABCDEFu);
  EXPECT_EQ(dst.rgb(1, 0), 0x112233u);
  EXPECT_EQ(dst.rgb(2, 0), 0xABCDEFu);
  // A constant half blend of white over black.
  Canvas32 white(2, 2), black(2, 2);
  white.Fill(0xFFFFFF);
  AlphaBlend(black.dc, 0, 0, 2, 2, white.dc, 0, 0, 2, 2, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
  EXPECT_EQ(black.rgb(0, 0), 0x808080u);
}

TEST(Blits, MonochromeBitmapsTakeTheDCColours) {
  // Colour to monochrome: pixels of the source's background colour become white.
  Canvas32 color(3, 1);
  color.at(0, 0) = 0xFF00FF, color.at(1, 0) = 0x000000, color.at(2, 0) = 0xFF00FF;
  SetBkColor(color.dc, RGB(255, 0, 255));
  HBITMAP monoBmp = CreateBitmap(3, 1, 1, 1, nullptr);
  HDC mono = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mono, monoBmp);
  BitBlt(mono, 0, 0, 3, 1, color.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(mono, 1, 0), 0u);
  // Monochrome to colour: white bits take the background colour, black ones the text colour.
  Canvas32 out(3, 1);
  SetTextColor(out.dc, RGB(0, 0, 255));
  SetBkColor(out.dc, RGB(0, 255, 0));
  BitBlt(out.dc, 0, 0, 3, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(out.rgb(0, 0), 0x00FF00u);
  EXPECT_EQ(out.rgb(1, 0), 0x0000FFu);
  SelectObject(mono, old);
  DeleteDC(mono);
  DeleteObject(monoBmp);
}

TEST(Blits, DibRowsAndOrientation) {
  // A bottom-up 24-bit DIB of 2 x 2: the first row in memory is the bottom one.
  BITMAPINFO bmi{};
  bmi.bmiHeader.biWidth = 2;
  bmi.bmiHeader.biHeight = 2;
  bmi.bmiHeader.biBitCount = 24;
  uint8_t bits[16] = {0,   0, 255, 0,   0, 255, 0, 0,   // bottom row: red, red (padded to 8 bytes)
                      255, 0, 0,   255, 0, 0,   0, 0};  // top row: blue, blue
  Canvas32 c(2, 2);
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(c.rgb(0, 0), 0x0000FFu);  // blue on top
  EXPECT_EQ(c.rgb(1, 1), 0xFF0000u);
  uint8_t back[16] = {};
  BITMAPINFO q{};
  q.bmiHeader.biWidth = 2;
  q.bmiHeader.biHeight = 2;
  q.bmiHeader.biBitCount = 24;
  EXPECT_EQ(GetDIBits(c.dc, c.bmp, 0, 2, back, &q, DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 6), std::vector<uint8_t>(bits, bits + 6));
  // DIB sections: only 32-bit top-down layouts are made; others answer nullptr.
  BITMAPINFO bad = bmi;
  void* p = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &p, nullptr, 0), nullptr);
  EXPECT_EQ(p, nullptr);
}

TEST(Blits, ObjectsOutliveTheirSelection) {
  Canvas32 c(4, 4);
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(c.dc, b);
  EXPECT_TRUE(DeleteObject(b));  // still selected: the handle dies, the brush lives on
  EXPECT_EQ(GetObjectType(b), 0u);
  PatBlt(c.dc, 0, 0, 4, 4, PATCOPY);
  EXPECT_EQ(c.rgb(1, 1), 0x0000FFu);
  SelectObject(c.dc, old);
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects are never deleted
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  LOGPEN lp;
  HPEN pen = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  DeleteObject(pen);
}

}  // namespace
