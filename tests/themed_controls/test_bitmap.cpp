// TTeBitmap: size rules, pixel operations, transparent blits, tiles, nine-grids, copies between
// bitmaps and assignment.
#include <gtest/gtest.h>

#include "tests/themed_controls/TeTestUtil.h"

namespace {

using namespace te_test;

struct ChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST(TeBitmap, SetSizeRulesAndOnChange) {
  TTeBitmap b;
  ChangeCounter changes;
  b.OnChange = TNotifyEvent(&changes, &ChangeCounter::Changed);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.GetPixel(0, 0), BlackPixel);
  b.SetSize(-20, 10);
  EXPECT_EQ(b.Width(), 20);
  EXPECT_EQ(b.Height(), 10);
  EXPECT_FALSE(b.Empty());
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(b.Header().bmiHeader.biHeight, -10) << "rows run top-down";
  EXPECT_EQ(b.GetPixel(19, 9), 0u) << "new pixels are black with alpha 0";
  b.SetSize(0, 10);
  b.SetSize(20, 0);
  b.SetSize(20, -10);
  EXPECT_EQ(changes.Count, 1) << "zero sizes and the current size change nothing";
  b.Fill(0xFF112233);
  b.SetSize(3, 2);
  EXPECT_EQ(changes.Count, 2);
  EXPECT_EQ(b.GetPixel(2, 1), 0u) << "a resize discards the pixels";
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) EXPECT_EQ(b.GetPixel(x, y), BlackPixel);
  EXPECT_EQ(b.GetPixelPtr(1, 1), b.Bits() + 4);
}

TEST(TeBitmap, FillRectOverwritesOrBlendsInsideTheClippedRectangle) {
  for (bool useAlpha : {false, true}) {
    auto b = BitmapOf(3, 2, {});
    b->Fill(0xFF0000FF);
    b->UseAlpha = useAlpha;
    b->FillRect({-5, 1, 2, 9}, 0x80FF0000);
    b->FillRect({2, 0, 2, 2}, 0xFFFFFFFF);  // empty
    TTePixel in = useAlpha ? 0xBF80007F : 0x80FF0000;
    EXPECT_EQ(b->GetPixel(0, 1), in) << useAlpha;
    EXPECT_EQ(b->GetPixel(1, 1), in) << useAlpha;
    EXPECT_EQ(b->GetPixel(2, 1), 0xFF0000FFu) << useAlpha;
    EXPECT_EQ(b->GetPixel(0, 0), 0xFF0000FFu) << useAlpha;
  }
}

TEST(TeBitmap, AlphaRectangleAndTransparentColourThreshold) {
  auto b = BitmapOf(1, 1, {0x00123456});
  b->SetAlpha(255);
  EXPECT_EQ(b->GetPixel(0, 0), 0xFF123456u);
  b->SetAlphaRect(7, {0, 0, 0, 1});  // zero width: nothing
  b->SetAlphaRect(7, {-1, -1, 5, 5});
  EXPECT_EQ(b->GetPixel(0, 0), 0x07123456u);

  // Colour (100, 100, 100): every channel within 5 is keyed out.
  auto rgb = [](uint32_t r, uint32_t g, uint32_t bl) { return 0xFF000000u | r << 16 | g << 8 | bl; };
  auto c = BitmapOf(4, 1, {rgb(105, 95, 100), rgb(106, 100, 100), rgb(100, 100, 94), rgb(100, 100, 100) & 0xFFFFFF});
  c->MakeColorTransparent(rgb(100, 100, 100));
  EXPECT_EQ(c->GetPixel(0, 0), KeyPixel);
  EXPECT_EQ(c->GetPixel(1, 0), rgb(106, 100, 100));
  EXPECT_EQ(c->GetPixel(2, 0), rgb(100, 100, 94));
  EXPECT_EQ(c->GetPixel(3, 0), KeyPixel) << "alpha plays no part";
}

TEST(TeBitmap, HueAndBrightnessLeaveClearPixelsAlone) {
  auto b = BitmapOf(2, 1, {0x00FF0000, 0x01FF0000});
  b->ChangeHue(85);
  EXPECT_EQ(b->GetPixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(b->GetPixel(1, 0), 0xFF00FF00u);
  b->ChangeBrightness(-0x10);
  EXPECT_EQ(b->GetPixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(b->GetPixel(1, 0), 0xFF00EF00u);
  TTeBitmap empty;
  empty.ChangeHue(3);
  empty.ChangeBrightness(3);
}

constexpr TTePixel A = 0xFF0000AA, B = 0xFF00BB00, C = 0xFFCC0000, D = 0xFF0D0D0D, K = KeyPixel;
constexpr TTePixel Bg = 0xFF505050;

TEST(TeBitmap, TransparentBlitAtOneToOneLeavesKeyPixelsOut) {
  // The key is matched on colour only: an opaque key-coloured pixel is left out too.
  auto src = BitmapOf(3, 2, {A, K, B, K | 0xFF000000, C, D});
  TTeBitmap dst;
  dst.SetSize(5, 4);
  dst.Fill(Bg);
  BitmapCanvas on(dst);
  src->Draw(&on.Canvas, 1, 1, true);
  EXPECT_EQ(RgbRow(dst, 0, 0, 5), (std::vector<uint32_t>(5, Rgb(Bg))));
  EXPECT_EQ(RgbRow(dst, 1, 0, 5), (std::vector<uint32_t>{Rgb(Bg), Rgb(A), Rgb(Bg), Rgb(B), Rgb(Bg)}));
  EXPECT_EQ(RgbRow(dst, 2, 0, 5), (std::vector<uint32_t>{Rgb(Bg), Rgb(Bg), Rgb(C), Rgb(D), Rgb(Bg)}));
  // A part of the source, and a part that reaches outside it: the outside counts as key.
  dst.Fill(Bg);
  src->DrawRect(&on.Canvas, 0, 0, {1, 1, 4, 2}, true);
  EXPECT_EQ(RgbRow(dst, 0, 0, 4), (std::vector<uint32_t>{Rgb(C), Rgb(D), Rgb(Bg), Rgb(Bg)}));
  // Opaque drawing copies the key as it is.
  src->Draw(&on.Canvas, 0, 2, false);
  EXPECT_EQ(Rgb(dst.GetPixel(1, 2)), Rgb(K));
}

TEST(TeBitmap, TransparentBlitScalesInFixedPoint) {
  auto src = BitmapOf(2, 2, {A, K, C, D});
  TTeBitmap dst;
  dst.SetSize(4, 4);
  dst.Fill(Bg);
  BitmapCanvas on(dst);
  src->StretchDraw(&on.Canvas, {0, 0, 4, 3}, {0, 0, 2, 2}, true);
  // Horizontal step 0.5 source pixel per column; vertical step 2/3: rows 0, 0, 1.
  EXPECT_EQ(RgbRow(dst, 0, 0, 4), (std::vector<uint32_t>{Rgb(A), Rgb(A), Rgb(Bg), Rgb(Bg)}));
  EXPECT_EQ(RgbRow(dst, 1, 0, 4), (std::vector<uint32_t>{Rgb(A), Rgb(A), Rgb(Bg), Rgb(Bg)}));
  EXPECT_EQ(RgbRow(dst, 2, 0, 4), (std::vector<uint32_t>{Rgb(C), Rgb(C), Rgb(D), Rgb(D)}));
  EXPECT_EQ(RgbRow(dst, 3, 0, 4), (std::vector<uint32_t>(4, Rgb(Bg))));
  // Shrinking samples every other source pixel from the first.
  auto wide = BitmapOf(4, 1, {A, B, C, D});
  dst.Fill(Bg);
  wide->StretchDraw(&on.Canvas, {0, 0, 2, 1}, {0, 0, 4, 1}, true);
  EXPECT_EQ(RgbRow(dst, 0, 0, 3), (std::vector<uint32_t>{Rgb(A), Rgb(C), Rgb(Bg)}));
}

TEST(TeBitmap, KeyBlitStepsDoNotOverflowOnWideSources) {
  TTeBitmap src;
  src.SetSize(40000, 1);
  src.Fill(A);
  src.Bits()[39999] = C;
  TTeBitmap dst;
  dst.SetSize(2, 1);
  dst.Fill(Bg);
  KeyTransparentBlt(dst.DC(), 0, 0, 2, 1, &src, 0, 0, 40000, 1, KeyPixel);
  EXPECT_EQ(RgbRow(dst, 0, 0, 2), (std::vector<uint32_t>{Rgb(A), Rgb(A)}));
  KeyTransparentBlt(dst.DC(), 0, 0, 1, 1, &src, 39999, 0, 1, 1, KeyPixel);
  EXPECT_EQ(Rgb(dst.GetPixel(0, 0)), Rgb(C));
}

TEST(TeBitmap, TileDrawLaysClippedTilesFromTheTopLeft) {
  // Source columns 0..9 carry colours 1..10; a 25 x 13 destination gets tiles 10, 10, 5 wide
  // and 10, 3 high.
  TTeBitmap src;
  src.SetSize(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) *src.GetPixelPtr(x, y) = 0xFF000000u | uint32_t(x + 1) << 8 | uint32_t(y + 1);
  TTeBitmap dst;
  dst.SetSize(27, 15);
  dst.Fill(Bg);
  BitmapCanvas on(dst);
  src.TileDraw(&on.Canvas, {1, 1, 26, 14}, {0, 0, 10, 10}, false);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 27; ++x) {
      bool inside = x >= 1 && x < 26 && y >= 1 && y < 14;
      uint32_t want = inside ? uint32_t((x - 1) % 10 + 1) << 8 | uint32_t((y - 1) % 10 + 1) : Rgb(Bg);
      ASSERT_EQ(Rgb(dst.GetPixel(x, y)), want) << x << "," << y;
    }
  src.TileDraw(&on.Canvas, {0, 0, 27, 15}, {0, 0, 0, 10}, false);  // empty source: nothing
  src.TileDraw(&on.Canvas, {0, 0, 27, 15}, {5, 0, 0, 10}, false);  // reversed source: nothing
  EXPECT_EQ(Rgb(dst.GetPixel(0, 0)), Rgb(Bg));
}

// A 6 x 6 source with margins 2, 2, 1, 1: nine regions of distinct colours.
std::unique_ptr<TTeBitmap> NineGridSource() {
  auto b = std::make_unique<TTeBitmap>();
  b->SetSize(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      int col = x < 2 ? 0 : x < 5 ? 1 : 2, row = y < 2 ? 0 : y < 5 ? 1 : 2;
      *b->GetPixelPtr(x, y) = 0xFF000000u | uint32_t(row * 3 + col + 1) * 0x10;
    }
  return b;
}

uint32_t Region(int col, int row) { return uint32_t(row * 3 + col + 1) * 0x10; }

// The nine-grid source drawn into a w x h destination on the background colour.
std::unique_ptr<TTeBitmap> NineGridInto(int32_t w, int32_t h, int32_t l, int32_t t, int32_t r, int32_t b) {
  auto dst = std::make_unique<TTeBitmap>();
  dst->SetSize(w, h);
  dst->Fill(Bg);
  BitmapCanvas on(*dst);
  NineGridSource()->DrawNineGrid(&on.Canvas, {0, 0, w, h}, {0, 0, 6, 6}, l, t, r, b, true, false);
  return dst;
}

TEST(TeBitmap, NineGridStretchesEdgesAndCentreAndCopiesCorners) {
  auto dst = NineGridInto(10, 8, 2, 2, 1, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      int col = x < 2 ? 0 : x < 9 ? 1 : 2, row = y < 2 ? 0 : y < 7 ? 1 : 2;
      ASSERT_EQ(Rgb(dst->GetPixel(x, y)), Region(col, row)) << x << "," << y;
    }
  // Without margins: one stretch of the whole source.
  TTeBitmap whole;
  whole.SetSize(10, 8);
  BitmapCanvas onWhole(whole);
  NineGridSource()->StretchDraw(&onWhole.Canvas, {0, 0, 10, 8}, {0, 0, 6, 6}, false);
  dst = NineGridInto(10, 8, 0, 0, 0, 0);
  for (int y = 0; y < 8; ++y) ASSERT_EQ(RgbRow(*dst, y, 0, 10), RgbRow(whole, y, 0, 10)) << y;
}

TEST(TeBitmap, NineGridOnANarrowDestinationStillDrawsAllCornersLast) {
  // 2 x 2 is narrower than L + R = 3 and lower than T + B = 3: the corners overlap, the right
  // ones drawn after the left and the bottom ones after the top, over whatever the edges drew.
  auto dst = NineGridInto(2, 2, 2, 2, 1, 1);
  EXPECT_EQ(RgbRow(*dst, 0, 0, 2), (std::vector<uint32_t>{Region(0, 0), Region(2, 0)}));
  EXPECT_EQ(RgbRow(*dst, 1, 0, 2), (std::vector<uint32_t>{Region(0, 2), Region(2, 2)}));
}

TEST(TeBitmap, AlphaCopiesClipAllFourSides) {
  auto src = BitmapOf(3, 2, {A, 0x80FF0000, 0x00123456, B, C, D});
  src->UseAlpha = true;
  TTeBitmap dst;
  dst.SetSize(2, 2);
  dst.Fill(0xFF0000FF);
  // Negative destination and source origins must neither read nor write outside the pixels.
  src->DrawRectTo(&dst, -1, 0, {-1, 0, 3, 2});
  EXPECT_EQ(dst.GetPixel(0, 0), A);
  EXPECT_EQ(dst.GetPixel(1, 0), 0xBF80007Fu);
  EXPECT_EQ(dst.GetPixel(0, 1), B);
  EXPECT_EQ(dst.GetPixel(1, 1), C);
  dst.Fill(0xFF0000FF);
  src->DrawRectTo(&dst, 1, 1, {2, 0, 3, 2});
  EXPECT_EQ(dst.GetPixel(1, 1), 0xFF0000FFu) << "alpha 0 leaves the destination";
  src->DrawRectTo(&dst, 0, -1, {0, 0, 3, 2});
  EXPECT_EQ(dst.GetPixel(0, 0), B);
  src->DrawRectTo(&dst, 5, 5, {0, 0, 3, 2});
  src->DrawRectTo(&dst, -9, -9, {0, 0, 3, 2});
}

TEST(TeBitmap, AlphaStretchSamplesTheMatchingPartOfAClippedDestination) {
  auto src = BitmapOf(2, 1, {A, 0x80FF0000});
  src->UseAlpha = true;
  TTeBitmap dst;
  dst.SetSize(4, 1);
  dst.Fill(0xFF0000FF);
  src->StretchDrawTo(&dst, {0, 0, 4, 1}, {0, 0, 2, 1});
  EXPECT_EQ(dst.GetPixel(0, 0), A);
  EXPECT_EQ(dst.GetPixel(1, 0), A);
  EXPECT_EQ(dst.GetPixel(2, 0), 0xBF80007Fu);
  EXPECT_EQ(dst.GetPixel(3, 0), 0xBF80007Fu);
  // The destination starts two pixels left of the bitmap: the start offset of
  // MulDiv(2 x 2, 65535, 4) = 65535 lands just short of the second source pixel.
  dst.Fill(0xFF0000FF);
  src->StretchDrawTo(&dst, {-2, 0, 2, 1}, {0, 0, 2, 1});
  EXPECT_EQ(dst.GetPixel(0, 0), A);
  EXPECT_EQ(dst.GetPixel(1, 0), 0xBF80007Fu);
  EXPECT_EQ(dst.GetPixel(2, 0), 0xFF0000FFu);
  // Equal sizes go through the unscaled copy.
  dst.Fill(0xFF0000FF);
  src->StretchDrawTo(&dst, {1, 0, 3, 1}, {0, 0, 2, 1});
  EXPECT_EQ(dst.GetPixel(1, 0), A);
  EXPECT_EQ(dst.GetPixel(2, 0), 0xBF80007Fu);
}

TEST(TeBitmap, DrawUnderFillsClearPixelsAndBlendsTranslucentOnes) {
  auto top = BitmapOf(3, 1, {0x00000000, 0x80FF0000, 0xFF00FF00});
  auto under = BitmapOf(4, 1, {0xFF111111, 0xFF0000FF, 0xFF0000FF, 0xFF222222});
  top->DrawUnder(under.get(), -1, 0, {0, 0, 4, 1});
  EXPECT_EQ(top->GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(top->GetPixel(1, 0), 0xBF80007Fu);
  EXPECT_EQ(top->GetPixel(2, 0), 0xFF00FF00u);
}

TEST(TeBitmap, AssignmentFromBitmapsIsOpaque) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  bitmap.GetCanvas()->GetBrush()->SetColor(TColor(0x00336699));
  bitmap.GetCanvas()->FillRect({0, 0, 2, 2});
  TTeBitmap b;
  b.Assign(&bitmap);
  ASSERT_EQ(b.Width(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Bits()[i], 0xFF996633u) << i;

  TPicture picture;
  picture.SetGraphic(&bitmap);
  TTeBitmap fromPicture;
  fromPicture.Assign(&picture);
  EXPECT_EQ(fromPicture.GetPixel(1, 1), 0xFF996633u);

  // Another TTeBitmap is copied, pixels and alpha as they are.
  auto src = BitmapOf(2, 1, {0x12345678, 0x9ABCDEF0});
  TTeBitmap copy;
  copy.Assign(src.get());
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.GetPixel(1, 0), 0x9ABCDEF0u);

  TBitmap back;
  copy.AssignTo(&back);
  EXPECT_EQ(back.Width(), 2);
  EXPECT_EQ(uint32_t(back.GetCanvas()->GetPixel(0, 0)), 0x00785634u);
  TFont font;
  EXPECT_THROW(copy.Assign(&font), EConvertError);
}

}  // namespace
