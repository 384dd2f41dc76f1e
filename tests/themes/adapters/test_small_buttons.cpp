// Themed speed buttons, spin buttons and scroll bars: the state and down flag each part hands the
// theme, the engine reaching the spin button's arrows, the theme's button size, and a pressed page
// area of a scroll bar filled in the shadow colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemescrollbars.h"
#include "themes/ksthemespeedbuttons.h"
#include "themes/ksthemespinbuttons.h"
#include "themes/tethemelines.h"

namespace {
namespace small_buttons {

// A theme that draws nothing for speed and spin buttons and only records each call as a text line,
// so a test can compare a paint with strings such as "spin 0" or "speed 1 flat down". The state is
// written as its integer value.
class TLog : public TTeThemeLines {
 public:
  explicit TLog(std::vector<std::string>* log) : Log(log) {}
  // Not owned: it points at the fixture's log_, which lives as long as the fixture.
  std::vector<std::string>* Log;
  void DrawSpeedButton(TCanvas*, const TRect&, TTeDrawState s, bool flat, bool down) override {
    Log->push_back("speed " + std::to_string(int(s)) + (flat ? " flat" : "") + (down ? " down" : ""));
  }
  void DrawSpinButton(TCanvas*, const TRect&, TTeDrawState s, uint8_t) override {
    Log->push_back("spin " + std::to_string(int(s)));
  }
};

// Each test gets a shown form whose engine holds a TLog. The form owns the engine and the engine
// owns the theme, so nothing is deleted here. The form is shown so that Repaint followed by Pump
// reaches the theme.
class SmallButtons : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 200);
    engine_ = new TTeThemeEngine(form_);
    engine_->SetTheme(new TLog(&log_));
    ShowForm(form_);
  }
  // The log is cleared first, so the result reflects only this repaint. The result is empty when
  // the control drew nothing through the theme, and only the last entry counts when several parts
  // were drawn.
  std::string LastPaint(TControl* c) {
    log_.clear();
    c->Repaint();
    ui_test::Pump();
    return log_.empty() ? "" : log_.back();
  }
  // The control's screen point at (X, Y).
  TPoint At(TControl* c, int X, int Y) { return c->ClientToScreen(TPoint{X, Y}); }
  TForm* form_ = nullptr;
  TTeThemeEngine* engine_ = nullptr;
  std::vector<std::string> log_;
};

// In every theme a disabled speed button, or one inside a disabled group, draws its caption in
// the disabled colours, never in its font's colour.
TEST_F(SmallButtons, DisabledSpeedButtonCaptionsLookDisabledInEveryTheme) {
  // Fills ThemeClassList so the loop below can switch the engine through every registered theme.
  RegisterThemeClasses();
  auto* group = new TPanel(form_);
  group->SetParent(form_);
  group->SetBounds(100, 10, 120, 40);
  auto make = [&](TWinControl* parent) {
    auto* b = new TTeThemeSpeedButton(form_);
    b->SetParent(parent);
    b->SetBounds(5, 5, 100, 30);
    b->SetCaption(u"WWWW");
    // A bold caption of wide letters gives enough pixels to count.
    b->GetFont()->SetStyle(TFontStyles{fsBold});
    b->SetThemeEngine(engine_);
    return b;
  };
  TTeThemeSpeedButton* own = make(form_);
  TTeThemeSpeedButton* inGroup = make(group);
  // Pixels of the caption: in the shadow colour, and in the font's own colour.
  auto caption = [&](TTeThemeSpeedButton* b) {
    b->Repaint();
    ui_test::Pump();
    TRect t;
    b->GetTextRect(t);
    // The DC is the parent's window. The text rectangle is shifted by the button's Left and Top to
    // reach the parent's coordinates.
    HDC dc = GetDC(b->Parent()->Handle());
    int shadow = 0, text = 0;
    for (int y = t.Top; y < t.Bottom; ++y)
      for (int x = t.Left; x < t.Right; ++x) {
        const COLORREF c = GetPixel(dc, b->Left() + x, b->Top() + y);
        // Colours are compared exactly, so a blended edge pixel counts as neither.
        shadow += c == COLORREF(ColorToRGB(clBtnShadow));
        text += c == COLORREF(ColorToRGB(clBtnText));
      }
    ReleaseDC(b->Parent()->Handle(), dc);
    return std::pair{shadow, text};
  };
  ASSERT_FALSE(ThemeClassList().empty());
  for (const TTeThemeClass* theme : ThemeClassList()) {
    // A theme whose class reports itself unavailable is skipped rather than failed.
    if (!theme->IsAvailable()) continue;
    SCOPED_TRACE(theme->GetName());
    engine_->SetThemeClass(*theme);
    // Both controls are re-enabled at the start of each pass, because the previous pass left them
    // disabled.
    own->SetEnabled(true);
    group->SetEnabled(true);
    EXPECT_GT(caption(own).second, 0) << "enabled: the font's colour";
    own->SetEnabled(false);
    group->SetEnabled(false);
    for (TTeThemeSpeedButton* b : {own, inGroup}) {
      // The streamed flag tells which button failed: true for own, false for the one that is
      // disabled only through its parent group.
      EXPECT_EQ(b->DrawState(), kdsDisabled) << (b == own);
      const auto [shadow, text] = caption(b);
      EXPECT_GT(shadow, 0);
      EXPECT_EQ(text, 0);
    }
  }
}

TEST_F(SmallButtons, SpeedButtonStateAndDown) {
  auto* b = new TTeThemeSpeedButton(form_);
  b->SetParent(form_);
  b->SetBounds(10, 10, 30, 24);
  b->SetThemeEngine(engine_);
  EXPECT_EQ(LastPaint(b), "speed 0");
  // Hovering alone leaves a raised button normal. Making it flat afterwards turns the same hover
  // into hot without another mouse move.
  InputMouseMove(At(b, 5, 5));
  ui_test::Pump();
  EXPECT_EQ(b->DrawState(), kdsNormal) << "a raised button is never hot";
  b->SetFlat(true);
  EXPECT_EQ(b->DrawState(), kdsHot);
  InputMouseButton(VK_LBUTTON, true, At(b, 5, 5));
  ui_test::Pump();
  EXPECT_EQ(b->DrawState(), kdsPressed) << "pressed wins over hot";
  InputMouseButton(VK_LBUTTON, false, At(b, 5, 5));
  ui_test::Pump();

  // With a group index set, SetDown(true) holds the button down after the mouse was released. The
  // paint then reports both the flat and the down flag.
  b->SetGroupIndex(1);
  b->SetDown(true);
  EXPECT_EQ(LastPaint(b), "speed 1 flat down");
  b->SetEnabled(false);
  EXPECT_EQ(b->DrawState(), kdsDisabled);
}

TEST_F(SmallButtons, SpinButtonArrowsTakeTheEngine) {
  auto* s = new TTeThemeSpinButton(form_);
  s->SetParent(form_);
  s->SetBounds(100, 10, 16, 22);
  auto* up = dynamic_cast<TTeThemeSpeedButton*>(s->UpButton());
  auto* down = dynamic_cast<TTeThemeSpeedButton*>(s->DownButton());
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  // The arrows are already flat before any engine is set.
  EXPECT_TRUE(up->GetFlat());
  s->SetThemeEngine(engine_);
  EXPECT_EQ(up->GetThemeEngine(), engine_);
  EXPECT_EQ(down->GetThemeEngine(), engine_);
  // The up arrow logs through DrawSpinButton, not DrawSpeedButton.
  EXPECT_EQ(LastPaint(up), "spin 0") << "an arrow inside a spin button draws a spin face";
}

TEST_F(SmallButtons, ScrollBarTakesTheThemeButtonsAndFillsAPressedPage) {
  auto* bar = new TTeThemeScrollBar(form_);
  bar->SetParent(form_);
  bar->SetKind(sbVertical);
  bar->SetBounds(200, 10, 17, 150);
  bar->SetMax(100);
  bar->SetPageSize(10);
  bar->SetThemeEngine(engine_);
  // Once an engine is set, the bar has no border and takes its arrow size from the theme.
  EXPECT_EQ(bar->GetBorderWidth(), 0);
  EXPECT_EQ(bar->GetButtonSize(), 17);
  TRect down;
  bar->GetPageDownRect(down);
  ASSERT_FALSE(down.IsEmpty());
  // Presses at x = 8, near the middle of the 17-pixel-wide bar, and at the vertical middle of the
  // page-down area.
  const TPoint press = At(bar, 8, (down.Top + down.Bottom) / 2);
  InputMouseMove(press);
  InputMouseButton(VK_LBUTTON, true, press);
  ui_test::Pump();
  // The mouse button is still held here, so the next paint shows the pressed page.
  ASSERT_TRUE(bar->IsPageDownPressed());
  bar->GetPageDownRect(down);  // the thumb may have moved a page
  bar->Repaint();
  ui_test::Pump();
  HDC dc = GetDC(form_->Handle());
  // Converts to form coordinates. The bar's left edge is at 200, so x = 208 is inside it. The
  // rectangle is in bar coordinates, so the bar's top of 10 is added: a middle at 80 becomes y =
  // 90.
  const TPoint inside = {200 + 8, (down.Top + down.Bottom) / 2 + 10};
  EXPECT_EQ(GetPixel(dc, inside.X, inside.Y), COLORREF(ColorToRGB(clBtnShadow)));
  EXPECT_NE(GetPixel(dc, 200, inside.Y), COLORREF(ColorToRGB(clBtnShadow))) << "one pixel inside the edge";
  ReleaseDC(form_->Handle(), dc);
  // Releasing keeps the pressed state and the mouse capture from carrying past the test.
  InputMouseButton(VK_LBUTTON, false, press);
  ui_test::Pump();
}

}  // namespace small_buttons
}  // namespace
