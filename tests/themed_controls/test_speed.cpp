// Speed buttons: chevron geometry, glyph and caption places, group latching, AllowAllUp,
// auto-repeat on the fake clock, and which of OnClick and the action runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ActnList.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"

namespace {

using ui_test::UiTest;

// A speed button whose caption measures TextW x 13 whatever the font, and which counts clicks.
class TButton : public TTeCustomSpeedButton {
 public:
  explicit TButton(TComponent* AOwner) : TTeCustomSpeedButton(AOwner) {}
  // Caption width that GetTextSize reports; 30 is the caption width that the layout cases are
  // worked out for.
  int TextW = 30;
  int Clicks = 0;
  int DblClicks = 0;
  // Counts the double click, then calls the base so the button's own double-click handling still
  // runs.
  void DblClick() override {
    ++DblClicks;
    TTeCustomSpeedButton::DblClick();
  }
  // Replaces font measuring with a fixed TextW x 13, or 0 x 0 when the caption is empty, so each
  // expected rectangle below is plain arithmetic. The empty-caption layout case relies on the 0 x
  // 0.
  void GetTextSize(TSize& Size) override { Size = {caption_empty() ? 0 : TextW, caption_empty() ? 0 : 13}; }
  // Counts every Click, whether it comes from a mouse click or from the auto-repeat timer, then
  // calls the base so the button's own click handling is unchanged.
  void Click() override {
    ++Clicks;
    TTeCustomSpeedButton::Click();
  }

 private:
  bool caption_empty() const { return GetCaption().empty(); }
};

// Calls one of the getters that fill a TRect by reference and returns the result. One helper then
// serves GetButtonRect, GetChevronRect, GetGlyphRect and the rest inside EXPECT_EQ.
TRect Rect(TTeCustomSpeedButton* b, void (TTeCustomSpeedButton::*get)(TRect&)) {
  TRect r;
  (b->*get)(r);
  return r;
}

class TeSpeed : public UiTest {
 protected:
  // Each test gets a fresh 300 x 120 form, shown before any button is placed on it.
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 120);
    ShowForm(form_);
  }
  TButton* Place(const char* name, TRect bounds) {
    // The form is both owner and parent. The pump afterwards lets the new button's pending
    // messages run before the test reads or clicks it.
    auto* b = ui_test::Make<TButton>(form_, form_, name, bounds);
    ui_test::Pump();
    return b;
  }
  // Far enough from the last click not to make a double click.
  void ClickOn(TControl* c) {
    Wait(1000);
    // Press and release at the same point (5, 5), which is inside every button these tests place,
    // so the gesture is a plain click with no drag.
    ui_test::Press(At(c, 5, 5));
    ui_test::Release(At(c, 5, 5));
  }
  void Wait(uint32_t ms) {
    // Advances the fake clock in 5 ms steps and pumps after each step, so a timer fires within 5
    // ms of when it is due. For example, Wait(395) is 79 steps and ends exactly 395 ms later.
    for (uint32_t t = 0; t < ms; t += 5) {
      clock_.Advance(5);
      ui_test::Pump();
    }
  }
  TForm* form_ = nullptr;
};

// ============================================================================ geometry

TEST_F(TeSpeed, ChevronWidensTheButtonAndTakesClicksWithoutOnClick) {
  // A 29 x 29 button. Showing the chevron adds a 14-pixel strip at its right, so the width becomes
  // 29 + 14 = 43.
  TButton* b = Place("B", {10, 10, 39, 39});
  int chevronClicks = 0, onClicks = 0;
  b->OnChevronClick = TNotifyEvent::Lambda([&](TObject*) { ++chevronClicks; });
  b->OnClick = TNotifyEvent::Lambda([&](TObject*) { ++onClicks; });
  b->SetShowChevron(true);
  EXPECT_EQ(b->Width(), 43);
  EXPECT_EQ(Rect(b, &TTeCustomSpeedButton::GetButtonRect), (TRect{0, 0, 29, 29}));
  EXPECT_EQ(Rect(b, &TTeCustomSpeedButton::GetChevronRect), (TRect{29, 0, 43, 29}));
  // The 5 x 3 arrow is centred in the 14 x 29 strip: left 29 + (14 - 5) / 2 = 33, top (29 - 3) / 2
  // = 13.
  EXPECT_EQ(Rect(b, &TTeCustomSpeedButton::GetChevronArrowRect), (TRect{33, 13, 38, 16}));

  // x = 35 lies inside the chevron strip 29..43, so the press goes to OnChevronClick and not to
  // the button part.
  ui_test::Press(At(b, 35, 10));
  EXPECT_EQ(chevronClicks, 1) << "at once, on the press";
  EXPECT_EQ(b->GetState(), TTeCustomSpeedButton::kStateChevron);
  ui_test::Release(At(b, 35, 10));
  // Releasing over the chevron runs no OnClick and returns the state to up.
  EXPECT_EQ(onClicks, 0);
  EXPECT_EQ(b->GetState(), TTeCustomSpeedButton::kStateUp);

  b->SetShowChevron(false);
  // Hiding the chevron gives the 14 pixels back and leaves an empty chevron rectangle at x = 29.
  EXPECT_EQ(b->Width(), 29);
  EXPECT_EQ(Rect(b, &TTeCustomSpeedButton::GetChevronRect), (TRect{29, 0, 29, 29}));
}

TEST_F(TeSpeed, GlyphAndCaptionPlaces) {
  struct Case {
    TButtonLayout layout;
    // A value of -1 for margin or spacing leaves it to the button. In the first case the free
    // width 76 - 16 - 30 = 30 is split into three gaps of 10, so the glyph is at 10..26 and the
    // caption at 36..66. Vertically the glyph sits at (29 - 16) / 2 = 6 and the caption at (29 -
    // 13) / 2 = 8.
    int margin, spacing, h;
    const char16_t* caption;
    TRect glyph, text;
  };
  // A 16 x 16 glyph and a 30 x 13 caption on a button 76 wide.
  const Case cases[] = {
      {blGlyphLeft, -1, -1, 29, u"Go", {10, 6, 26, 22}, {36, 8, 66, 21}},
      {blGlyphLeft, -1, 4, 29, u"Go", {13, 6, 29, 22}, {33, 8, 63, 21}},
      {blGlyphLeft, 5, 4, 29, u"Go", {5, 6, 21, 22}, {25, 8, 55, 21}},
      {blGlyphLeft, -1, 4, 29, u"", {30, 6, 46, 22}, {50, 14, 50, 14}},
      {blGlyphRight, -1, -1, 29, u"Go", {49, 6, 65, 22}, {9, 8, 39, 21}},
      {blGlyphRight, -1, 4, 29, u"Go", {46, 6, 62, 22}, {12, 8, 42, 21}},
      {blGlyphTop, -1, -1, 60, u"Go", {30, 10, 46, 26}, {23, 36, 53, 49}},
      {blGlyphBottom, -1, -1, 60, u"Go", {30, 33, 46, 49}, {23, 10, 53, 23}},
  };
  TButton* b = Place("B", {0, 0, 76, 29});
  TBitmap glyph;
  glyph.SetSize(16, 16);
  b->SetGlyph(&glyph);
  // The same button is reused. Each case sets height, layout, margin, spacing and caption before
  // both rectangles are read.
  for (const Case& c : cases) {
    SCOPED_TRACE("layout " + std::to_string(int(c.layout)) + " margin " + std::to_string(c.margin) +
                 " spacing " + std::to_string(c.spacing));
    b->SetBounds(0, 0, 76, c.h);
    b->SetLayout(c.layout);
    // With spacing 4 and margin -1, the block of 16 + 4 + 30 = 50 is centred at (76 - 50) / 2 =
    // 13. A margin of 5 instead puts the glyph at 5. With an empty caption the glyph alone is
    // centred, at (76 - 16) / 2 = 30.
    b->SetMargin(c.margin);
    b->SetSpacing(c.spacing);
    b->SetCaption(c.caption);
    EXPECT_EQ(Rect(b, &TTeCustomSpeedButton::GetGlyphRect), c.glyph);
    EXPECT_EQ(Rect(b, &TTeCustomSpeedButton::GetTextRect), c.text);
  }
  // Without a glyph the caption is centred in the button.
  TBitmap none;
  // An empty bitmap counts as no glyph, so the caption is centred at (76 - 30) / 2 = 23 and (29 -
  // 13) / 2 = 8.
  b->SetGlyph(&none);
  b->SetCaption(u"Go");
  b->SetBounds(0, 0, 76, 29);
  EXPECT_EQ(Rect(b, &TTeCustomSpeedButton::GetTextRect), (TRect{23, 8, 53, 21}));
}

TEST_F(TeSpeed, GlyphCountFollowsTheBitmap) {
  TButton* b = Place("B", {0, 0, 29, 29});
  // Each pair is a bitmap width and the expected count for a height of 16. Widths 32 and 64 split
  // into 2 and 4 square glyphs, while 80 (five squares), 24 (not a whole multiple) and 16 all
  // count as 1.
  const std::pair<int, int> cases[] = {{32, 2}, {64, 4}, {80, 1}, {24, 1}, {16, 1}};
  for (auto [w, n] : cases) {
    TBitmap g;
    g.SetSize(w, 16);
    b->SetGlyph(&g);
    EXPECT_EQ(b->GetNumGlyphs(), n) << w;
  }
}

// ============================================================================ groups

TEST_F(TeSpeed, GroupLatchesAndReleasesPartners) {
  TButton* b1 = Place("B1", {0, 0, 29, 29});
  TButton* b2 = Place("B2", {30, 0, 59, 29});
  TButton* b3 = Place("B3", {60, 0, 89, 29});
  // A shared non-zero GroupIndex makes the three buttons partners, and b1 starts latched.
  for (TButton* b : {b1, b2, b3}) b->SetGroupIndex(1);
  b1->SetDown(true);

  ClickOn(b2);
  EXPECT_TRUE(b2->GetDown());
  EXPECT_FALSE(b1->GetDown()) << "the partner came up";
  EXPECT_EQ(b1->GetState(), TTeCustomSpeedButton::kStateUp);
  // b2 has no AllowAllUp yet, so clicking it while latched leaves it down in kStateExclusive.
  // Click still ran for both clicks.
  ClickOn(b2);
  EXPECT_TRUE(b2->GetDown()) << "a second click keeps it down";
  EXPECT_EQ(b2->GetState(), TTeCustomSpeedButton::kStateExclusive);
  EXPECT_EQ(b2->Clicks, 2);

  // AllowAllUp on one button reaches its partners; then a second click releases.
  b3->SetAllowAllUp(true);
  EXPECT_TRUE(b2->GetAllowAllUp());
  ClickOn(b2);
  EXPECT_FALSE(b2->GetDown());
  EXPECT_EQ(b2->GetState(), TTeCustomSpeedButton::kStateUp);

  // Press, drag out, release: no click and no latch.
  ui_test::Press(At(b1, 5, 5));
  // (150, 80) from b1's corner is far outside the 29 x 29 button, so the release there is no
  // click.
  ui_test::MoveTo(At(b1, 150, 80));
  ui_test::Release(At(b1, 150, 80));
  EXPECT_FALSE(b1->GetDown());
  EXPECT_EQ(b1->Clicks, 0);
}

// The second press of a double click is a double click once more while the button is latched.
TEST_F(TeSpeed, LatchedButtonAnswersADoubleClickTwice) {
  // Each pass places its own button and deletes it at the end, so the two passes never share group
  // 1.
  for (bool latched : {false, true}) {
    TButton* b = Place(latched ? "Latched" : "Up", {0, 0, 29, 29});
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    b->SetDown(latched);
    // The message goes straight to the button with no press before it. An up button counts one
    // DblClick, a latched one counts two.
    b->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(b->DblClicks, latched ? 2 : 1) << latched;
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    delete b;
  }
}

// A framework speed button announces its group by the same message: it is no partner.
TEST_F(TeSpeed, AFrameworkSpeedButtonInTheGroupIsNoPartner) {
  TButton* b = Place("B", {0, 0, 29, 29});
  b->SetGroupIndex(1);
  b->SetDown(true);
  auto* other = ui_test::Make<TSpeedButton>(form_, form_, "Other", TRect{30, 0, 59, 29});
  // other is a TSpeedButton, not a TTeCustomSpeedButton. Going down in group 1 neither raises b
  // nor passes its AllowAllUp on to b.
  other->SetAllowAllUp(true);
  other->SetGroupIndex(1);
  other->SetDown(true);
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(b->GetState(), TTeCustomSpeedButton::kStateExclusive);
  EXPECT_FALSE(b->GetAllowAllUp());
}

TEST_F(TeSpeed, DisabledDownButtonReturnsToLatched) {
  TButton* b = Place("B", {0, 0, 29, 29});
  b->SetGroupIndex(2);
  b->SetDown(true);
  // Disabled wins over Down in the reported state. Enabling again gives back kStateExclusive, not
  // kStateUp.
  b->SetEnabled(false);
  b->Repaint();
  EXPECT_EQ(b->GetState(), TTeCustomSpeedButton::kStateDisabled);
  b->SetEnabled(true);
  EXPECT_EQ(b->GetState(), TTeCustomSpeedButton::kStateExclusive);
}

// ============================================================================ repeat and click

TEST_F(TeSpeed, AllowTimerRepeatsWhileHeld) {
  TButton* b = Place("B", {0, 0, 29, 29});
  b->SetAllowTimer(true);
  ui_test::Press(At(b, 5, 5));
  // Waiting 395 ms and then 10 more brackets the 400 ms first delay within one step on each side:
  // no click before it, one click after.
  Wait(395);
  EXPECT_EQ(b->Clicks, 0);
  Wait(10);
  EXPECT_EQ(b->Clicks, 1) << "first after 400 ms";
  Wait(100);
  EXPECT_EQ(b->Clicks, 2);
  Wait(100);
  EXPECT_EQ(b->Clicks, 3) << "then every 100 ms";
  ui_test::Release(At(b, 5, 5));
  EXPECT_EQ(b->Clicks, 4) << "and once more on release";
  // The release stops the repeat, so another 500 ms adds no click.
  Wait(500);
  EXPECT_EQ(b->Clicks, 4);
}

TEST_F(TeSpeed, OnClickAndActionPrecedence) {
  struct Case {
    // onClick sets an OnClick handler, which with onClickIsExecute is the action's own OnExecute.
    // expect is what ran, in order.
    bool onClick, action, onClickIsExecute;
    const char* expect;
  };
  // OnClick alone runs. The action alone runs. With both, a distinct OnClick wins over the action.
  // An OnClick equal to the action's OnExecute runs it once. With neither, nothing runs.
  const Case cases[] = {
      {true, false, false, "click"}, {false, true, false, "execute"}, {true, true, false, "click"},
      {true, true, true, "execute"}, {false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.onClick ? "OnClick " : "") + (c.action ? "action " : "") +
                 (c.onClickIsExecute ? "same" : ""));
    std::string ran;
    TButton* b = Place("B", {0, 0, 29, 29});
    auto* action = new TAction(form_);
    action->OnExecute = TNotifyEvent::Lambda([&](TObject*) { ran += "execute"; });
    if (c.action) b->SetAction(action);
    if (c.onClick)
      b->OnClick =
          c.onClickIsExecute ? action->OnExecute : TNotifyEvent::Lambda([&](TObject*) { ran += "click"; });
    ClickOn(b);
    EXPECT_EQ(ran, c.expect);
    // The button is freed before the action it may point at, and each pass makes both anew.
    delete b;
    delete action;
  }
}

}  // namespace
