// The desktop driver's comparison of a window's pixels with those it sent: only what differs is
// copied and sent, in bands of nearby changed rows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Desktop.h"

namespace {

struct TChangeCase {
  const char* Name;
  std::vector<TPoint> Changed;  // pixels of "from" that differ
  TRect Part;
  std::vector<TRect> Expected;
};

TEST(ChangedPixels, OnlyDifferingPixelsAreCopiedInBandsOfNearbyRows) {
  const std::vector<TChangeCase> cases = {
      {"nothing changed", {}, Rect(0, 0, 64, 64), {}},
      {"one pixel", {{10, 12}}, Rect(0, 0, 64, 64), {Rect(10, 12, 11, 13)}},
      {"rows close together make one band as wide as its changes",
       {{10, 12}, {30, 15}},
       Rect(0, 0, 64, 64),
       {Rect(10, 12, 31, 16)}},
      {"rows far apart are sent apart",
       {{10, 2}, {40, 50}},
       Rect(0, 0, 64, 64),
       {Rect(10, 2, 11, 3), Rect(40, 50, 41, 51)}},
      {"changes outside the part wait", {{10, 12}, {50, 12}}, Rect(0, 0, 32, 64), {Rect(10, 12, 11, 13)}},
      {"a part beyond the surface is cut to it", {{63, 63}}, Rect(32, 32, 100, 100), {Rect(63, 63, 64, 64)}},
  };
  for (const TChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSurface from(64, 64), to(64, 64);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) from.Row(y)[x] = to.Row(y)[x] = uint32_t(x * 64 + y);
    for (TPoint p : c.Changed) from.Row(p.Y)[p.X] = 0xFF0000;
    std::vector<TRect> changed;
    CopyChangedPixels(from, to, c.Part, changed);
    EXPECT_EQ(changed, c.Expected);
    for (TPoint p : c.Changed) {
      const bool inPart = PtInRect(&c.Part, p);
      EXPECT_EQ(to.Row(p.Y)[p.X] == 0xFF0000u, inPart) << p.X << "," << p.Y;
    }
    // The second look finds nothing left to send.
    changed.clear();
    CopyChangedPixels(from, to, c.Part, changed);
    EXPECT_TRUE(changed.empty());
  }
}

}  // namespace
