// Colour and pixel routines: exact values, including clamping, wrapping and rounding.
#include <gtest/gtest.h>

#include "themed_controls/te_controls.h"

namespace {

// Each row pairs a computed value with its expected value; MakePixel(300, -5, 128, 0) gives alpha
// 0, red 300 clamped to FF, green -5 clamped to 00 and blue 80.
TEST(TePixels, ConversionsAndChannelArithmetic) {
  struct Case {
    const char* what;
    uint32_t got, want;
  } cases[] = {
      {"MakePixel clamps each channel", MakePixel(300, -5, 128, 0), 0x00FF0080},
      {"ColorToPixel swaps bytes, alpha always 255", ColorToPixel(0x00336699, 0), 0xFF996633},
      {"ColorRefToPixel", ColorRefToPixel(0x00010203), 0xFF030201},
      {"PixelToColor drops alpha", uint32_t(PixelToColor(0x7F112233)), 0x00332211},
      {"LightenColor clamps, top byte kept", LightenColor(0xAAF0F0F0, 30), 0xAAFFFFFF},
      {"LightenColor on a TColor", LightenColor(0x00102030, 0x10), 0x00203040},
      {"DarkenColor clamps, top byte kept", DarkenColor(0x55101010, 30), 0x55000000},
      {"PixelAdd wraps alpha, clamps colour", PixelAdd(0xFAF00010, 0x20, 0x20, 0x20, 10), 0x04FF2030},
      {"PixelSubtract wraps alpha, clamps colour", PixelSubtract(0x05100FF0, 0x20, 0x0F, 0x10, 10), 0xFB0000E0},
      {"ChangeBrightness clamps, opaque", ChangeBrightness(0x40102030, -0x20), 0xFF000010},
      {"ChangeBrightness adds", ChangeBrightness(0x00FE0102, 3), 0xFFFF0405},
  };
  // The what text names the failing row.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The per-byte definition the packed blend must equal.
uint32_t BlendByBytes(uint32_t f, uint32_t b) {
  // The alpha byte is blended like the colour bytes, with alpha as its own weight.
  uint32_t a = f >> 24;
  // Full and zero alpha return one input unchanged, with no rounding.
  if (a == 255) return f;
  if (a == 0) return b;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t fc = (f >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
    // Each half is rounded on its own; for alpha 128 over 255 this gives 64 + 127 = 191 (BF) in
    // the alpha byte.
    uint32_t c = ((fc * a + 128) >> 8) + ((bc * (255 - a) + 128) >> 8);
    // The two rounded halves must never carry into the next byte.
    EXPECT_LE(c, 255u);
    out |= c << shift;
  }
  return out;
}

TEST(TePixels, PackedBlendEqualsPerByteFormulaForEveryAlpha) {
  // Red at alpha 128 over opaque blue: red 128 (80), blue 127 (7F), alpha 191 (BF).
  EXPECT_EQ(BlendPixel(0x80FF0000, 0xFF0000FF), 0xBF80007Fu);
  uint32_t seed = 12345;
  // A fixed-seed linear congruential generator keeps the random cases the same on every run.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (uint32_t a = 0; a < 256; ++a) {
    // The extremes of every channel, then random colours.
    for (uint32_t fc : {0u, 1u, 127u, 128u, 254u, 255u})
      for (uint32_t bc : {0u, 1u, 128u, 255u}) {
        // The foreground has alpha a and grey level fc in every colour byte; the background uses
        // bc for all four bytes.
        uint32_t f = (a << 24) | fc * 0x010101, b = (bc << 24) | bc * 0x010101;
        ASSERT_EQ(BlendPixel(f, b), BlendByBytes(f, b)) << std::hex << f << " over " << b;
      }
    for (int i = 0; i < 200; ++i) {
      uint32_t f = (a << 24) | (next() & 0xFFFFFF), b = next();
      ASSERT_EQ(BlendPixel(f, b), BlendByBytes(f, b)) << std::hex << f << " over " << b;
    }
  }
}

TEST(TePixels, BlendRunsCopyOpaqueSkipClearAndBlendTheRest) {
  // Clear, opaque, half-transparent and clear again: the clear source over EF keeps the
  // destination as it was.
  const TTePixel src[4] = {0x00123456, 0xFF123456, 0x80FF0000, 0x00000000};
  TTePixel dst[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFABCDEF};
  // Counts of 0 and -3 must leave the destination untouched.
  BlendPixelRun(src, dst, 0);
  BlendPixelRun(src, dst, -3);
  EXPECT_EQ(dst[1], 0xFF0000FFu) << "a count of 0 or less writes nothing";
  BlendPixelRun(src, dst, 4);
  EXPECT_EQ(dst[0], 0xFF0000FFu);
  EXPECT_EQ(dst[1], 0xFF123456u);
  EXPECT_EQ(dst[2], 0xBF80007Fu);
  EXPECT_EQ(dst[3], 0xFFABCDEFu);
}

TEST(TePixels, LongBlendRunsEqualTheSinglePixelBlend) {
  // Runs are blended several pixels at a time, with a tail of single pixels.
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  std::vector<TTePixel> src(1003), dst(1003), want(1003);
  for (size_t i = 0; i < src.size(); ++i) {
    uint32_t pick = next() % 8;
    // About one pixel in eight is clear and one in eight opaque; the others take a random alpha
    // from the top byte.
    uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : next() >> 24;
    src[i] = alpha << 24 | (next() & 0xFFFFFF);
    dst[i] = next();
    // A clear source leaves the destination as is, and any other goes through the single-pixel
    // blend.
    want[i] = alpha == 0 ? dst[i] : BlendPixel(src[i], dst[i]);
  }
  // 1003 pixels leave a remainder for any group size that is a power of two, so the single-pixel
  // tail runs too.
  BlendPixelRun(src.data(), dst.data(), int32_t(src.size()));
  for (size_t i = 0; i < src.size(); ++i) ASSERT_EQ(dst[i], want[i]) << i;
}

TEST(TePixels, BlocksAreInclusiveAndEmptyWhenReversed) {
  TTePixel bits[16] = {};
  // Arguments after the row width are X1, Y1, X2, Y2 and the value.
  FillPixelBlock(bits, 4, 2, 1, 1, 3, 7);  // X2 < X1
  FillPixelBlock(bits, 4, 1, 3, 2, 2, 7);  // Y2 < Y1
  SetAlphaBlock(bits, 4, 3, 0, 2, 3, 9);
  SetAlphaBlock(bits, 4, 0, 3, 3, 2, 9);
  for (TTePixel p : bits) ASSERT_EQ(p, 0u);
  // Both corners are inclusive: pixels 5, 6, 9 and 10 get the colour.
  FillPixelBlock(bits, 4, 1, 1, 2, 2, 0x00ABCDEF);
  // Columns 2..3 of rows 0..1 (pixels 2, 3, 6, 7) get alpha 80 and keep their colour, so pixel 6
  // becomes 80ABCDEF.
  SetAlphaBlock(bits, 4, 2, 0, 3, 1, 0x80);
  const TTePixel want[16] = {0, 0, 0x80000000, 0x80000000, 0, 0x00ABCDEF, 0x80ABCDEF, 0x80000000,
                             0, 0x00ABCDEF, 0x00ABCDEF, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bits[i], want[i]) << "pixel " << i;
  // A count of 0 and a negative count write nothing.
  FillPixelRun(bits, 0, 1);
  SetAlphaRun(bits, -1, 1);
  EXPECT_EQ(bits[0], 0u);
}

TEST(TePixels, HslOfGreysAndTies) {
  float h = -1, s = -1, l = -1;
  // A grey has hue and saturation 0; its lightness is the channel over 255.
  PixelToHsl(0xFF808080, h, s, l);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_FLOAT_EQ(l, 128.0f / 255.0f);
  EXPECT_EQ(HslToPixel(0, 0, 0.5f), 0xFF808080u) << "255 x 0.5 = 127.5 rounds to the even 128";
  EXPECT_EQ(HslToPixel(0.5f, 0, 1.0f), 0xFFFFFFFFu);
  // Alpha is ignored: pure red gives hue 0, full saturation and lightness one half.
  PixelToHsl(0x00FF0000, h, s, l);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(l, 0.5f);
  PixelToHsl(0x000000FF, h, s, l);
  EXPECT_FLOAT_EQ(h, 2.0f / 3.0f);
}

TEST(TePixels, HslRoundTripsEveryColourOfAGrid) {
  // The steps 15, 17 and 51 all divide 255, so every channel reaches both 0 and 255.
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) {
        TTePixel p = 0x40000000u | uint32_t(r << 16 | g << 8 | b);
        float h, s, l;
        PixelToHsl(p, h, s, l);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 1.0f);
        // The input alpha 40 is not kept; the round trip always returns an opaque pixel.
        ASSERT_EQ(HslToPixel(h, s, l), p | 0xFF000000u) << r << "," << g << "," << b;
      }
}

TEST(TePixels, ChangeHueWrapsOnceEachWay) {
  const TTePixel red = 0x00FF0000;
  // The hue delta counts 255ths of the circle, so 85 turns red into green.
  EXPECT_EQ(ChangeHue(red, 85), 0xFF00FF00u) << "a third of the circle turns red to green";
  EXPECT_EQ(ChangeHue(0x12345678, 0), 0xFF345678u) << "Delta 0 only makes the pixel opaque";
  EXPECT_EQ(ChangeHue(0x00808080, 40), 0xFF808080u) << "a grey has no hue to move";
  // 0 + 256 becomes 1 (not 0), 0 - 1 becomes 254 (not 255); 600 - 255 = 345 stays outside 0..255
  // and wraps in the channel function to 90.
  EXPECT_EQ(ChangeHue(red, 256), ChangeHue(red, 1));
  EXPECT_NE(ChangeHue(red, 256), ChangeHue(red, 0));
  EXPECT_EQ(ChangeHue(red, -1), ChangeHue(red, 254));
  EXPECT_NE(ChangeHue(red, -1), ChangeHue(red, 255));
  EXPECT_EQ(ChangeHue(red, 600), ChangeHue(red, 90));
  // A delta of 1 moves the hue by 1/255 at full saturation and half lightness.
  EXPECT_EQ(ChangeHue(red, 1), HslToPixel(1.0f / 255.0f, 1, 0.5f));
}

}  // namespace
