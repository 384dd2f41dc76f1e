// The spin button: where its arrows go, the position's clamp and OnChanging, the range, the
// slider band, and an associate whose text follows the position.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/StdEdit.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"

namespace {

using ui_test::UiTest;

class TeSpin : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 120);
    ShowForm(form_);
    // A 15 x 21 spin button at (100, 10), laid out before any test reads it.
    spin_ = ui_test::Make<TTeCustomSpinButton>(form_, form_, "Spin", {100, 10, 115, 31});
    ui_test::Pump();
  }
  void Wait(uint32_t ms) {
    // Moves the clock in 10 ms steps with a pump after each, so the associate's 400 ms read-back
    // shows within one step.
    for (uint32_t t = 0; t < ms; t += 10) {
      clock_.Advance(10);
      ui_test::Pump();
    }
  }
  TForm* form_ = nullptr;
  TTeCustomSpinButton* spin_ = nullptr;
};

TEST_F(TeSpin, ButtonsShareTheHeightAroundTheSlider) {
  struct Case {
    bool slider;
    int h;
    TRect up, down;
  };
  const Case cases[] = {
      {true, 21, {0, 0, 15, 9}, {0, 12, 15, 21}},
      {false, 21, {0, 0, 15, 10}, {0, 11, 15, 21}},
      {true, 30, {0, 0, 15, 14}, {0, 16, 15, 30}},
  };
  // With the slider, a 21-pixel height leaves rows 9..11 between the arrows, and a 30-pixel height
  // leaves rows 14..15. Without the slider, the arrows split 10 and 10 around the single row 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + (c.slider ? " slider" : ""));
    spin_->SetEnabledSlider(c.slider);
    // Width 15 and the case's height. The pump lets the arrows be laid out again before their
    // rectangles are read.
    spin_->SetBounds(100, 10, 15, c.h);
    ui_test::Pump();
    EXPECT_EQ(spin_->UpButton()->GetBoundsRect(), c.up);
    EXPECT_EQ(spin_->DownButton()->GetBoundsRect(), c.down);
  }
}

TEST_F(TeSpin, PositionClampsAndAsksOnChanging) {
  int asked = 0;
  bool allow = true;
  spin_->OnChanging = TTeChangingEvent::Lambda([&](TObject*, bool& a) {
    ++asked;
    a = allow;
  });
  // The default range tops out at 100, so 150 is stored as 100 after OnChanging has been asked
  // once.
  spin_->SetPosition(150);
  EXPECT_EQ(spin_->GetPosition(), 100);
  EXPECT_EQ(asked, 1);
  spin_->SetPosition(100);  // unchanged: not asked
  EXPECT_EQ(asked, 1);
  allow = false;
  // When the handler sets its flag to false, the position stays at 100, yet the handler was still
  // asked.
  spin_->SetPosition(40);
  EXPECT_EQ(spin_->GetPosition(), 100) << "refused";
  EXPECT_EQ(asked, 2);

  // The range: each bound stops at the other; Position follows without asking.
  spin_->SetMax(-5);
  EXPECT_EQ(spin_->GetMax(), 0);
  EXPECT_EQ(spin_->GetPosition(), 0);
  // Max is now 0, so a Min of 10 stops at 0.
  spin_->SetMin(10);
  EXPECT_EQ(spin_->GetMin(), 0);
  spin_->SetMax(50);
  // From Position 0, raising Min to 20 pulls Position up to 20.
  spin_->SetMin(20);
  EXPECT_EQ(spin_->GetPosition(), 20);
  EXPECT_EQ(asked, 2);
}

TEST_F(TeSpin, ArrowsStepAndRepeat) {
  int ups = 0;
  spin_->OnUpClick = TNotifyEvent::Lambda([&](TObject*) { ++ups; });
  // Each arrow step moves Position by 5, and the up arrow's click also fires OnUpClick.
  spin_->SetIncrement(5);
  ui_test::Press(At(spin_->UpButton(), 7, 4));
  ui_test::Release(At(spin_->UpButton(), 7, 4));
  EXPECT_EQ(spin_->GetPosition(), 5);
  EXPECT_EQ(ups, 1);
  ui_test::Press(At(spin_->DownButton(), 7, 4));
  Wait(500);  // the arrow's own repeat: 400 ms, then 100 ms
  ui_test::Release(At(spin_->DownButton(), 7, 4));
  // From 5, one step down reaches 0. Further repeats cannot go below Min, and the down arrow never
  // counts as an up click.
  EXPECT_EQ(spin_->GetPosition(), 0) << "stopped at Min";
  EXPECT_EQ(ups, 1);
}

TEST_F(TeSpin, SliderDragAccelerates) {
  spin_->SetPosition(10);
  // y = 10 lies between the arrows, in rows 9..11 for this 21-pixel height with the slider, so the
  // press starts a slider drag rather than an arrow click.
  ui_test::Press(At(spin_, 7, 10));
  ui_test::MoveTo(At(spin_, 7, 8));
  // Moving 2 pixels up from the start adds 2, and moving 4 pixels up adds 6, so the step grows
  // with the distance.
  EXPECT_EQ(spin_->GetPosition(), 12);
  ui_test::MoveTo(At(spin_, 7, 6));
  EXPECT_EQ(spin_->GetPosition(), 16) << "measured from the start each time";
  ui_test::Release(At(spin_, 7, 6));
  // After the release, moving no longer changes Position.
  ui_test::MoveTo(At(spin_, 7, 4));
  EXPECT_EQ(spin_->GetPosition(), 16);
}

TEST_F(TeSpin, AssociateTextFollowsPosition) {
  auto* edit = ui_test::Make<TEdit>(form_, form_, "Edit", {10, 10, 90, 31});
  edit->SetText("abc");
  spin_->SetPosition(3);
  spin_->SetAssociate(edit);
  EXPECT_EQ(spin_->GetPosition(), 3) << "text that is no number keeps Position";
  const int h = edit->Height();
  EXPECT_EQ(spin_->GetBoundsRect(), (TRect{90, 10, 105, 10 + h})) << "at the associate's right edge";
  spin_->SetSpinAlign(saLeft);
  // Left alignment puts the 15-wide spin against the associate's left edge: 10 - 15 = -5.
  EXPECT_EQ(spin_->GetBoundsRect(), (TRect{-5, 10, 10, 10 + h}));

  spin_->SetPosition(7);
  EXPECT_EQ(edit->GetText(), "7");
  edit->SetText("42");
  // 390 ms is short of the first read, and the next 20 ms passes it.
  Wait(390);
  EXPECT_EQ(spin_->GetPosition(), 7);
  Wait(20);
  EXPECT_EQ(spin_->GetPosition(), 42) << "read back every 400 ms";

  // A number beyond the range moves Position to the bound but stays as typed; an arrow step
  // writes the stepped value.
  edit->SetText("500");
  Wait(410);
  EXPECT_EQ(spin_->GetPosition(), 100);
  EXPECT_EQ(edit->GetText(), "500");
  // The step from 100 stays at 100 by the clamp, and that value is written, replacing the typed
  // 500.
  spin_->UpButton()->Click();
  EXPECT_EQ(edit->GetText(), "100");

  // A bound that moves Position writes it into the associate too.
  spin_->SetMax(60);
  EXPECT_EQ(spin_->GetPosition(), 60);
  EXPECT_EQ(edit->GetText(), "60");
  // Max is now 60, so a Min of 80 stops at 60. Max goes back to 100 first, and then Min 80 takes
  // effect and pulls Position up.
  spin_->SetMin(80);
  EXPECT_EQ(spin_->GetMin(), 60) << "not above Max";
  spin_->SetMax(100);
  spin_->SetMin(80);
  EXPECT_EQ(spin_->GetPosition(), 80);
  EXPECT_EQ(edit->GetText(), "80");
  // Min goes back to 0 so that the later number 12 is in range.
  spin_->SetMin(0);

  // An associate's number is taken over when it is attached.
  spin_->SetAssociate(nullptr);
  edit->SetText("12");
  spin_->SetAssociate(edit);
  EXPECT_EQ(spin_->GetPosition(), 12);
  EXPECT_EQ(edit->GetText(), "12");

  // Freeing the edit clears the associate and stops the read-back timer, so nothing polls a freed
  // control.
  delete edit;
  EXPECT_EQ(spin_->GetAssociate(), nullptr);
  EXPECT_FALSE(spin_->AssociateTimer()->GetEnabled());
}

TEST_F(TeSpin, BuiltInArrowGlyphs) {
  // Each arrow carries its own 7 x 4 bitmap, with the key colour at (0, 3) and black at (3, 1).
  for (TTeCustomSpeedButton* b : {spin_->UpButton(), spin_->DownButton()}) {
    TBitmap* g = b->GetGlyph();
    ASSERT_FALSE(g->Empty());
    EXPECT_EQ(g->GetWidth(), 7);
    EXPECT_EQ(g->GetHeight(), 4);
    EXPECT_EQ(g->GetCanvas()->GetPixel(0, 3), TColor(0xFF00FF)) << "magenta key at the bottom-left corner";
    EXPECT_EQ(g->GetCanvas()->GetPixel(3, 1), TColor(0)) << "black ink";
  }
  // The black pixel in column 1 sits in row 2 for the up arrow and in row 0 for the down arrow, so
  // the wide rows lie on opposite sides.
  EXPECT_EQ(spin_->UpButton()->GetGlyph()->GetCanvas()->GetPixel(1, 2), TColor(0)) << "the up arrow's base";
  EXPECT_EQ(spin_->DownButton()->GetGlyph()->GetCanvas()->GetPixel(1, 0), TColor(0))
      << "the down arrow's base";
}

}  // namespace
