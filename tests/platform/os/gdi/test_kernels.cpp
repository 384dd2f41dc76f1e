// The pixel kernels under fills and text.  The coverage blend behind text: every coverage level against the
// exact rounded formula, for box widths that exercise the vector body, its overlapping last chunk and the
// narrow boxes, the alpha byte kept and nothing outside the box touched.
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/gdi/Raster.h"

namespace {

uint32_t ExpectedBlend(uint32_t d, uint32_t a, uint32_t c) {
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t cv = (c >> shift) & 0xFF, dv = (d >> shift) & 0xFF;
    out |= ((cv * a + dv * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

TEST(CoverageBlend, EveryLevelMatchesTheRoundedFormula) {
  const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x12AB7F, 0xFF0080};
  const uint32_t pixels[] = {0x00000000, 0xFFFFFFFF, 0x80C0FFEE, 0x7F010203};
  for (uint32_t colour : colours)
    for (uint32_t pixel : pixels) {
      std::vector<uint32_t> row(256, pixel);
      std::vector<uint8_t> cov(256);
      for (int a = 0; a < 256; ++a) cov[size_t(a)] = uint8_t(a);
      gdi::BlendCoverage(row.data(), 256, cov.data(), 256, 256, 1, colour);
      for (uint32_t a = 0; a < 256; ++a)
        ASSERT_EQ(row[a], ExpectedBlend(pixel, a, colour))
            << std::hex << "colour " << colour << " pixel " << pixel << std::dec << " coverage " << a;
    }
}

TEST(CoverageBlend, BoxesOfEveryNarrowWidthStayInsideThemselves) {
  // A box of w x 3 inside a surface of (w + 2) x 5, from (1, 1); coverage rows w + 4 bytes apart,
  // the bytes past w set so that their use would show.
  constexpr uint32_t kGuard = 0xA5A5A5A5, kPixel = 0x40102030, kColour = 0x00F0E0D0;
  for (int w = 0; w <= 13; ++w) {
    const int sw = w + 2, cs = w + 4;
    std::vector<uint32_t> surface(size_t(sw) * 5, kGuard);
    std::vector<uint8_t> cov(size_t(cs) * 3, 200);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < w; ++x) {
        surface[size_t((y + 1) * sw + x + 1)] = kPixel;
        const int k = x + y;
        cov[size_t(y * cs + x)] = uint8_t(k % 3 == 0 ? 0 : k % 3 == 1 ? 255 : 90);
      }
    gdi::BlendCoverage(surface.data() + sw + 1, size_t(sw), cov.data(), size_t(cs), w, 3, kColour);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < sw; ++x) {
        const bool inside = y >= 1 && y <= 3 && x >= 1 && x <= w;
        const uint32_t expected =
            inside ? ExpectedBlend(kPixel, cov[size_t((y - 1) * cs + x - 1)], kColour) : kGuard;
        EXPECT_EQ(surface[size_t(y * sw + x)], expected) << "width " << w << " at " << x << ", " << y;
      }
  }
}

// Solid fills of every width from the narrow inline ones to several vector widths, as boxes and
// as single spans: the colour bytes replaced, each alpha byte kept, nothing outside touched.
TEST(SolidFill, BoxesOfEveryWidthKeepAlphaAndStayInside) {
  constexpr uint32_t kColour = 0x00123456;
  for (int w = 0; w <= 70; ++w) {
    const int sw = w + 2;
    std::vector<uint32_t> surface(size_t(sw) * 5);
    for (size_t i = 0; i < surface.size(); ++i) surface[i] = uint32_t(i) << 24 | 0x00ABCDEF;
    const std::vector<uint32_t> before = surface;
    gdi::SolidKeepAlphaBox(surface.data() + sw + 1, size_t(sw), w, 3, kColour);
    gdi::SolidKeepAlpha(surface.data() + 4 * sw + 1, w, kColour, false);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < sw; ++x) {
        const size_t at = size_t(y * sw + x);
        const bool inside = y >= 1 && x >= 1 && x <= w;
        EXPECT_EQ(surface[at], inside ? (before[at] & 0xFF000000u) | kColour : before[at])
            << "width " << w << " at " << x << ", " << y;
      }
  }
}

}  // namespace
