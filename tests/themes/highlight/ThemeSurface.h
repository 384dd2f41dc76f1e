// A small bitmap with a canvas on it for the theme tests, filled with a colour no theme draws so
// that untouched pixels show.
#pragma once

#include <memory>

#include "tests/themed_controls/TeTestUtil.h"

namespace theme_test {

constexpr TColor kUntouched = 0x007F007F;

struct Surface {
  Surface(int w, int h) {
    bitmap.SetSize(w, h);
    bitmap.Fill(0xFF7F007F);
    on = std::make_unique<te_test::BitmapCanvas>(bitmap);
  }
  TCanvas* Canvas() { return &on->Canvas; }
  TColor At(int x, int y) const { return PixelToColor(bitmap.GetPixel(x, y)); }
  TTeBitmap bitmap;
  std::unique_ptr<te_test::BitmapCanvas> on;
};

}  // namespace theme_test
