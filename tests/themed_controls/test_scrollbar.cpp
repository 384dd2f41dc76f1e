// The scroll bar: geometry (buttons, track, thumb, position to pixel and back), setter clamps,
// stepping, auto-repeat on the fake clock, dragging the thumb and the end of a scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"

namespace {

using ui_test::UiTest;

// Records every scroll notification as "code:pos"; Override, when set, replaces the position.
class TBar : public TTeCustomScrollBar {
 public:
  explicit TBar(TComponent* AOwner) : TTeCustomScrollBar(AOwner) {}
  std::vector<std::string> Log;
  int Changes = 0;
  int32_t Override = -1;

 protected:
  void Scroll(TTeScrollCode Code, int32_t& Pos) override {
    if (Override >= 0 && Code == kscTrack) Pos = Override;
    Log.push_back(std::to_string(int(Code)) + ":" + std::to_string(Pos));
    TTeCustomScrollBar::Scroll(Code, Pos);
  }
  void Change() override {
    ++Changes;
    TTeCustomScrollBar::Change();
  }
};

TRect Rect(TTeCustomScrollBar* b, void (TTeCustomScrollBar::*get)(TRect&)) {
  TRect r;
  (b->*get)(r);
  return r;
}

// ============================================================================ geometry

TEST(TeScrollBar, GeometryAndPositionToPixel) {
  struct Case {
    TScrollBarKind kind;
    int w, h, bw;
    bool buttons;
    int min, max, page, pos;
    int button;
    TRect track;
    int thumb, at;
  };
  const Case cases[] = {
      // The thumb is as long as the bar is thick without a page; halves round to even.
      {sbHorizontal, 121, 16, 0, true, 0, 100, 0, 50, 16, {16, 0, 105, 16}, 16, 16 + 36},
      {sbHorizontal, 121, 18, 1, true, 0, 100, 0, 50, 16, {17, 1, 104, 17}, 16, 17 + 36},
      {sbHorizontal, 121, 16, 0, true, 0, 100, 0, 100, 16, {16, 0, 105, 16}, 16, 16 + 73},
      {sbHorizontal, 121, 16, 0, false, 0, 100, 0, 0, 16, {0, 0, 121, 16}, 16, 0},
      // A page of 10 on a 200-pixel track over 0..99: 20 pixels, 90 positions over 180 pixels.
      {sbVertical, 16, 232, 0, true, 0, 99, 10, 45, 16, {0, 16, 16, 216}, 20, 16 + 90},
      // Past Max - PageSize + 1 the thumb stays at the end.
      {sbVertical, 16, 232, 0, true, 0, 99, 10, 95, 16, {0, 16, 16, 216}, 20, 16 + 180},
      // A small page still gets two thirds of the bar's thickness.
      {sbVertical, 16, 232, 0, true, 0, 999, 1, 0, 16, {0, 16, 16, 216}, 10, 16},
      // A page as large as the range leaves nothing to scroll.
      {sbHorizontal, 121, 16, 0, true, 0, 9, 10, 5, 16, {16, 0, 105, 16}, 0, 16},
      // Too short for two buttons: each takes half; no room for a thumb.
      {sbHorizontal, 20, 16, 0, true, 0, 100, 0, 0, 10, {10, 0, 10, 16}, 0, 10},
      {sbHorizontal, 40, 16, 0, true, 0, 100, 0, 0, 16, {16, 0, 24, 16}, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " pos " + std::to_string(c.pos));
    TBar bar(nullptr);
    bar.SetKind(c.kind);
    bar.SetBounds(0, 0, c.w, c.h);
    bar.SetBorderWidth(c.bw);
    bar.SetShowButtons(c.buttons);
    bar.SetMax(c.max);
    bar.SetMin(c.min);
    bar.SetPageSize(c.page);
    bar.SetPosition(c.pos);
    EXPECT_EQ(bar.GetButtonSize(), c.button);
    EXPECT_EQ(Rect(&bar, &TTeCustomScrollBar::GetTrackRect), c.track);
    EXPECT_EQ(bar.GetThumbSize(), c.thumb);
    EXPECT_EQ(bar.PositionToPixel(), c.at);
    EXPECT_EQ(bar.IsThumbVisible(), c.thumb > 0);
  }
}

TEST(TeScrollBar, PartRectanglesAndPixelToPosition) {
  TBar bar(nullptr);
  bar.SetBorderWidth(1);
  bar.SetBounds(0, 0, 121, 18);
  bar.SetPosition(50);
  EXPECT_EQ(Rect(&bar, &TTeCustomScrollBar::GetLineUpButtonRect), (TRect{1, 1, 17, 17}));
  EXPECT_EQ(Rect(&bar, &TTeCustomScrollBar::GetLineDownButtonRect), (TRect{104, 1, 120, 17}));
  EXPECT_EQ(Rect(&bar, &TTeCustomScrollBar::GetThumbRect), (TRect{53, 1, 69, 17}));
  EXPECT_EQ(Rect(&bar, &TTeCustomScrollBar::GetPageUpRect), (TRect{17, 1, 53, 17}));
  EXPECT_EQ(Rect(&bar, &TTeCustomScrollBar::GetPageDownRect), (TRect{69, 1, 104, 17}));
  EXPECT_TRUE(bar.ThumbAt(53, 5));
  EXPECT_FALSE(bar.ThumbAt(69, 5));
  EXPECT_TRUE(bar.PageDownAt(69, 5));
  // Pixel back to position: the track's start is Min; the far end of the track computes one
  // past Max (the limit Max - PageSize + 1).
  EXPECT_EQ(bar.PixelToPosition(17), 0);
  EXPECT_EQ(bar.PixelToPosition(53), 51);  // Round(100 x 36 / 71)
  EXPECT_EQ(bar.PixelToPosition(17 + 71), 100);
  EXPECT_EQ(bar.PixelToPosition(104), 101);
  EXPECT_EQ(bar.PixelToPosition(0), 0);
}

// ============================================================================ setters

TEST(TeScrollBar, SettersClamp) {
  TBar bar(nullptr);
  bar.SetPosition(150);
  EXPECT_EQ(bar.GetPosition(), 100);
  EXPECT_EQ(bar.Changes, 1);
  bar.SetPosition(100);  // unchanged: no OnChange
  EXPECT_EQ(bar.Changes, 1);
  bar.SetPosition(-3);
  EXPECT_EQ(bar.GetPosition(), 0);

  bar.SetPageSize(500);
  EXPECT_EQ(bar.GetPageSize(), 101);
  bar.SetPageSize(-1);  // ignored
  EXPECT_EQ(bar.GetPageSize(), 101);
  bar.SetPosition(80);
  bar.SetMax(50);  // position and page follow the new range
  EXPECT_EQ(bar.GetPosition(), 50);
  EXPECT_EQ(bar.GetPageSize(), 51);
  bar.SetMin(70);  // lowered to Max
  EXPECT_EQ(bar.GetMin(), 50);
  EXPECT_EQ(bar.GetPosition(), 50);
  bar.SetMax(10);  // raised to Min
  EXPECT_EQ(bar.GetMax(), 50);
  bar.SetMin(-20);
  bar.SetPosition(-100);
  EXPECT_EQ(bar.GetPosition(), -20);
}

// ============================================================================ stepping

TEST(TeScrollBar, StepTable) {
  struct Case {
    WORD key;
    int page, pos;
    int expect;
    TTeScrollCode code;
  };
  const Case cases[] = {
      {VK_PRIOR, 0, 50, 43, kscPageUp},   {VK_PRIOR, 10, 50, 40, kscPageUp},
      {VK_NEXT, 0, 50, 57, kscPageDown},  {VK_NEXT, 10, 95, 100, kscPageDown},
      {VK_END, 0, 50, 100, kscBottom},    {VK_HOME, 0, 50, 0, kscTop},
      {VK_RIGHT, 0, 50, 52, kscLineDown}, {VK_DOWN, 0, 99, 100, kscLineDown},
      {VK_LEFT, 0, 50, 48, kscLineUp},    {VK_UP, 0, 1, 0, kscLineUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + " from " + std::to_string(c.pos));
    TBar bar(nullptr);
    bar.SetSmallChange(2);
    bar.SetLargeChange(7);
    bar.SetPageSize(c.page);
    bar.SetPosition(c.pos);
    bar.Step(c.key);
    EXPECT_EQ(bar.GetPosition(), c.expect);
    ASSERT_EQ(bar.Log.size(), 1u);
    // The position is clamped before the notification sees it.
    EXPECT_EQ(bar.Log[0], std::to_string(int(c.code)) + ":" + std::to_string(c.expect));
  }
}

// ============================================================================ with a window

class TeScrollBarUi : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 100);
    ShowForm(form_);
    bar_ = ui_test::Make<TBar>(form_, form_, "Bar", {10, 10, 131, 28});
    ui_test::Pump();
  }
  void TearDown() override {
    SetSystemParameter(SPI_GETKEYBOARDDELAY, 1);
    SetSystemParameter(SPI_GETKEYBOARDSPEED, 31);
    UiTest::TearDown();
  }
  void Wait(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 5) {
      clock_.Advance(5);
      ui_test::Pump();
    }
  }
  int Count(const std::string& entry) {
    int n = 0;
    for (const auto& e : bar_->Log) n += e.rfind(entry, 0) == 0;
    return n;
  }
  TForm* form_ = nullptr;
  TBar* bar_ = nullptr;
};

TEST_F(TeScrollBarUi, HeldButtonRepeatsAfterTheKeyboardDelay) {
  // Delay 0 is 200 ms; speed 0 is Round(1000 / 2.3) = 435 ms.
  SetSystemParameter(SPI_GETKEYBOARDDELAY, 0);
  SetSystemParameter(SPI_GETKEYBOARDSPEED, 0);
  bar_->SetPosition(50);
  ui_test::Press(At(bar_, 110, 8));  // the second arrow
  EXPECT_EQ(bar_->GetPosition(), 51) << "one step at once";
  EXPECT_TRUE(bar_->IsLineDownPressed());
  Wait(195);
  EXPECT_EQ(bar_->GetPosition(), 51);
  Wait(10);
  EXPECT_EQ(bar_->GetPosition(), 52) << "after the delay";
  Wait(425);
  EXPECT_EQ(bar_->GetPosition(), 52);
  Wait(15);
  EXPECT_EQ(bar_->GetPosition(), 53) << "then at the repeat rate";
  ui_test::Release(At(bar_, 110, 8));
  EXPECT_EQ(Count("1:"), 3);
  EXPECT_EQ(bar_->Log.back(), "8:53");
  Wait(1000);
  EXPECT_EQ(bar_->GetPosition(), 53) << "the release stops the timer";
}

TEST_F(TeScrollBarUi, PageRepeatStopsWhenTheThumbReachesTheMouse) {
  SetSystemParameter(SPI_GETKEYBOARDDELAY, 0);
  bar_->SetLargeChange(10);
  ui_test::Press(At(bar_, 95, 8));  // the track after the thumb, near its end
  EXPECT_EQ(bar_->GetPosition(), 10);
  Wait(2000);
  ui_test::Release(At(bar_, 95, 8));
  // The thumb stops once it lies under the mouse (its leading edge at 17 + Round(P x 71 / 100)).
  const int p = bar_->GetPosition();
  EXPECT_GE(p, 70);
  EXPECT_LT(p, 100);
  EXPECT_TRUE(bar_->ThumbAt(95, 8));
  EXPECT_EQ(bar_->Log.back(), "8:" + std::to_string(p));
}

TEST_F(TeScrollBarUi, AutoLineScrollsUntilTheEnd) {
  SetSystemParameter(SPI_GETKEYBOARDSPEED, 0);
  bar_->SetPosition(98);
  bar_->SetAutoLineDown(true);
  EXPECT_EQ(bar_->GetPosition(), 98) << "no step at once";
  Wait(440);
  EXPECT_EQ(bar_->GetPosition(), 99);
  Wait(440);
  EXPECT_EQ(bar_->GetPosition(), 100);
  EXPECT_FALSE(bar_->GetAutoLineDown()) << "switched off at the end";
  bar_->SetAutoLineUp(true);
  EXPECT_FALSE(bar_->GetAutoLineDown());
  Wait(440);
  EXPECT_EQ(bar_->GetPosition(), 99);
}

TEST_F(TeScrollBarUi, ThumbDragTracksAndEndsOnRelease) {
  // Grabbing at the thumb's first pixel and in its middle drags alike.
  for (int grab : {0, 8}) {
    SCOPED_TRACE("grab at " + std::to_string(grab));
    bar_->SetPosition(0);
    bar_->Log.clear();
    ui_test::Press(At(bar_, 17 + grab, 8));
    EXPECT_TRUE(bar_->IsThumbTracking());
    ui_test::MoveTo(At(bar_, 53 + grab, 8));
    EXPECT_EQ(bar_->GetPosition(), 51);
    ui_test::MoveTo(At(bar_, 200, 8));  // past the end: one past Max, stored as Max
    EXPECT_EQ(bar_->GetPosition(), 100);
    ui_test::Release(At(bar_, 200, 8));
    EXPECT_FALSE(bar_->IsThumbTracking());
    bar_->Log.erase(std::unique(bar_->Log.begin(), bar_->Log.end()), bar_->Log.end());
    EXPECT_EQ(bar_->Log, (std::vector<std::string>{"5:0", "5:51", "5:101", "4:100", "8:100"}));
  }
}

TEST_F(TeScrollBarUi, ScrollOverrideMovesTheThumb) {
  bar_->Override = 42;
  ui_test::Press(At(bar_, 20, 8));
  ui_test::MoveTo(At(bar_, 60, 8));
  EXPECT_EQ(bar_->GetPosition(), 42);
  EXPECT_EQ(bar_->PositionToPixel(), 17 + 30);  // Round(42 x 71 / 100)
  ui_test::Release(At(bar_, 60, 8));
  EXPECT_EQ(bar_->Log.back(), "8:42");
}

}  // namespace
