// Window transitions: the effects' masks at a few percents, frames composed through rotation,
// tiles and cells, and a whole run paced by a stepping performance counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "tests/themed_controls/TeTestUtil.h"

namespace {

using namespace te_test;

// The mask as rows: '.' for 0, '#' for the value On, '?' for anything else.
std::vector<std::string> Rows(const std::vector<uint8_t>& m, int w, int h, uint8_t on) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string r;
    for (int x = 0; x < w; ++x) {
      uint8_t c = m[size_t(y * w + x)];
      r += c == 0 ? '.' : c == on ? '#' : '?';
    }
    rows.push_back(r);
  }
  return rows;
}

int Count(const std::vector<uint8_t>& m, uint8_t v) { return int(std::count(m.begin(), m.end(), v)); }

TEST(TeTransitions, NothingShowsAtZeroAndEverythingAtTheEnd) {
  std::vector<uint8_t> m;
  for (int e = keRandomSelect; e <= keSmoothRectOut; ++e)
    for (auto [w, h] : {std::pair{8, 5}, std::pair{1, 1}, std::pair{3, 9}}) {
      FillTransitionMask(m, w, h, TkeEffect(e), 0);
      EXPECT_EQ(Count(m, 0), w * h) << "effect " << e << " " << w << "x" << h;
    }
  for (TkeEffect e : {keFade, keDown, keIn, keOut, keRectIn, kePixel, kePixelLine, keDiamondIn, keDiamondOut,
                      keSmoothRectIn}) {
    FillTransitionMask(m, 8, 5, e, 100);
    EXPECT_EQ(Count(m, 255), 40) << "effect " << int(e);
  }
}

TEST(TeTransitions, EffectMasksAtAFewPercents) {
  struct Case {
    TkeEffect effect;
    int percent;
    uint8_t on;
    std::vector<std::string> rows;
  };
  // 8 x 5 cells; A = 50 % of 255 rounded half away from zero = 128.
  const Case cases[] = {
      {keDown, 50, 128, {"########", "########", "########", "........", "........"}},
      {keDown, 30, 77, {"########", "########", "........", "........", "........"}},
      // Fade rounds halves to even: 76.5 gives 76 where the others give 77.
      {keFade, 30, 76, {"########", "########", "########", "########", "########"}},
      {keIn, 50, 128, {"########", "########", "........", "########", "########"}},
      {keOut, 50, 128, {"........", "########", "########", "########", "........"}},
      {keRectOut, 50, 128, {"........", "..#####.", "..#####.", "..#####.", "........"}},
      {keRectIn, 50, 128, {"########", "##.....#", "##.....#", "##.....#", "########"}},
  };
  std::vector<uint8_t> m;
  for (const Case& c : cases) {
    FillTransitionMask(m, 8, 5, c.effect, c.percent);
    EXPECT_EQ(Rows(m, 8, 5, c.on), c.rows) << "effect " << int(c.effect) << " at " << c.percent;
  }
}

TEST(TeTransitions, GrowingAndRandomEffectsGrowWithTheProgress) {
  std::vector<uint8_t> m, again;
  // The triangle and the soft shapes start at their corner or centre and cover more each step.
  for (TkeEffect e : {keDiagonal, keSmoothDiagonal, keDiamondOut, keSmoothRectOut, keRectOut, kePixel}) {
    int before = 0;
    for (int p : {10, 40, 70}) {
      FillTransitionMask(m, 20, 12, e, p);
      int covered = 20 * 12 - Count(m, 0);
      EXPECT_GT(covered, before) << "effect " << int(e) << " at " << p;
      before = covered;
    }
  }
  FillTransitionMask(m, 20, 12, keDiagonal, 30);
  EXPECT_NE(m[0], 0);
  EXPECT_EQ(m[size_t(20 * 12 - 1)], 0);
  FillTransitionMask(m, 20, 12, keDiamondOut, 60);
  EXPECT_EQ(m[size_t(6 * 20 + 10)], 255) << "opaque at the centre";
  EXPECT_EQ(m[0], 0);

  // The same random cells in every frame: exactly the cells asked for, the earlier ones kept.
  FillTransitionMask(m, 20, 12, kePixel, 25);
  EXPECT_EQ(Count(m, 255), 60);
  FillTransitionMask(again, 20, 12, kePixel, 50);
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i]) {
      EXPECT_EQ(again[i], 255) << i;
    }
  }

  // Random cells whose opacity falls from left to right, over the first 2p % of twice the width.
  FillTransitionMask(m, 20, 12, kePixelLine, 20);
  EXPECT_GT(20 * 12 - Count(m, 0), 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      if (uint8_t c = m[size_t(y * 20 + x)]; c != 0) {
        EXPECT_LE(x, 8);
        EXPECT_EQ(c, x <= 5 ? 102 : 99) << x << "," << y;
      }
}

TEST(TeTransitions, LinesStepAlongTheLongerAxisAndSkipCellsOutside) {
  std::vector<uint8_t> m(6 * 4, 0);
  DrawMaskLine(m.data(), 6, 4, 0, 0, 10, 6, 9);
  EXPECT_EQ(Rows(m, 6, 4, 9), (std::vector<std::string>{"#.....", ".##...", "...##.", ".....#"}));
  std::fill(m.begin(), m.end(), 0);
  DrawMaskLine(m.data(), 6, 4, 1, 3, 1, 0, 9);
  EXPECT_EQ(Rows(m, 6, 4, 9), (std::vector<std::string>{".#....", ".#....", ".#....", ".#...."}));
}

constexpr TTePixel kFrom = 0xFF0000FF, kTo = 0xFFFF0000;

TEST(TeTransitions, FramesFollowDirectionTilesAndCells) {
  struct Case {
    const char* what;
    TTeDirection direction;
    int resolution, tiles, percent;
    std::string rows;  // per row: 'B' To blended over From, 'F' From
  };
  const Case cases[] = {
      {"down", kdNone, 1, 1, 50, "BBBF"},
      {"down turned half round reveals from the bottom", kdRotate180, 1, 1, 50, "FFBB"},
      {"two tiles repeat it", kdNone, 1, 2, 50, "BBFB"},
      {"cells of two pixels", kdNone, 2, 1, 10, "BBFF"},
  };
  for (const Case& c : cases) {
    auto from = BitmapOf(8, 4, {});
    from->Fill(kFrom);
    auto to = BitmapOf(8, 4, {});
    to->Fill(kTo);
    *to->GetPixelPtr(7, 0) = KeyPixel;  // clear: shows From in every frame
    TTeAnimation anim;
    anim.Direction = c.direction;
    anim.SetResolution(c.resolution);
    anim.SetTileCount(c.tiles);
    TTeBitmap work;
    work.SetSize(8, 4);
    SetUpTransition(from.get(), to.get(), &anim);
    ComposeTransitionFrame(&work, keDown, c.percent);
    EndTransition();
    // Down's rows are filled with percent of 255, rounded half away from zero.
    const TTePixel alpha = TTePixel((c.percent * 255 + 50) / 100);
    const TTePixel blended = BlendPixel((kTo & 0x00FFFFFF) | (alpha << 24), kFrom);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        TTePixel want = x == 7 && y == 0 ? kFrom : c.rows[size_t(y)] == 'B' ? blended : kFrom;
        EXPECT_EQ(work.GetPixel(x, y), want) << c.what << " at " << x << "," << y;
      }
  }
}

TEST(TeTransitions, ARunLastsItsTimeThenShowsTheNewPictureOverTheOldScreen) {
  for (TkeEffect effect : {keRandomSelect, kePixelLine, keSmoothRectIn}) {
    te_test::TSteppingClock clock(16);
    TClockScope scope(clock);
    auto screen = BitmapOf(10, 6, {});
    screen->Fill(0xFF00FF00);
    BitmapCanvas on(*screen);
    auto from = BitmapOf(8, 4, {});
    from->Fill(kFrom);
    auto to = BitmapOf(8, 4, {});
    to->Fill(kTo);
    *to->GetPixelPtr(3, 2) = KeyPixel;
    TTeAnimation anim;
    anim.SetTime(125);
    anim.Effect = effect;
    RunTransition(&on.Canvas, 1, 1, from.get(), to.get(), &anim);
    // Two readings calibrate; each frame reads twice and lasts 15.625 ms.
    EXPECT_EQ((clock.Reads - 2) / 2, 8) << "frames of effect " << int(effect);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        // The clear pixel keeps what the frames showed there: the old picture.
        bool inside = x >= 1 && x < 9 && y >= 1 && y < 5, clear = x == 4 && y == 3;
        EXPECT_EQ(Rgb(screen->GetPixel(x, y)), clear    ? Rgb(kFrom)
                                               : inside ? Rgb(kTo)
                                                        : 0x00FF00u)
            << x << "," << y;
      }
  }
}

}  // namespace
