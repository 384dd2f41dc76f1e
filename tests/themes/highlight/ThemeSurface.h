// A small bitmap with a canvas on it for the theme tests, filled with a colour no theme draws so
// that untouched pixels show.
#pragma once

#include "tests/themed_controls/TeTestUtil.h"

namespace theme_test {

constexpr TColor kUntouched = 0x007F007F;

// The shared theme-part surface on the colour no theme draws.
struct Surface : te_test::ThemeSurface {
  Surface(int w, int h) : ThemeSurface(w, h, 0xFF7F007F) {}
};

}  // namespace theme_test
