// The push button: layout of caption and glyph, glyph cells from the glyph's size, kinds at run
// time and from a stored definition, a press dragged out and back, Space, and the default and
// cancel roles with the dialog keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/FormText.h"
#include "platform/runtime/Strings.h"
#include "platform/display/Display.h"
#include "platform/ui/Forms.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"

namespace {
namespace push_button {

using ui_test::UiTest;

// Each test gets a fresh 300 x 120 form; Button adds a button whose click handler appends that
// button's name to clicks_, so tests can check which button clicked, how often and in what order.
class TeButton : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 120);
    ShowForm(form_);
  }
  // The lambda captures b itself, so each entry in clicks_ names the button that fired. Pump runs
  // before the button is returned, so the test reads its layout and state only after creation and
  // the caption change have been processed.
  TTeCustomButton* Button(const char* name, TRect bounds, const char16_t* caption) {
    auto* b = ui_test::Make<TTeCustomButton>(form_, form_, name, bounds);
    b->SetCaption(WideString(caption));
    b->OnClick = TNotifyEvent::Lambda([this, b](TObject*) { clicks_.push_back(b->GetName()); });
    ui_test::Pump();
    return b;
  }
  // Measures the caption with the button's own font on a scratch canvas. The layout expectations
  // below are built from this size, not from fixed numbers, so they hold for any font metrics.
  TSize TextSize(TTeCustomButton* b) {
    TBitmap scratch;
    scratch.GetCanvas()->SetFont(b->GetFont());
    AnsiString text = WideToAnsi(b->GetCaption());
    return {scratch.GetCanvas()->TextWidth(text), scratch.GetCanvas()->TextHeight(text)};
  }
  TForm* form_ = nullptr;
  std::vector<AnsiString> clicks_;
};

TEST_F(TeButton, LayoutCentresCaptionAndGlyphAndMovesWhenPressed) {
  TTeCustomButton* b = Button("B", {10, 10, 85, 35}, u"Start");
  TSize t = TextSize(b);
  TRect r;
  b->GetLayoutRect(r);
  // The button is 75 x 25 (85 - 10, 35 - 10) and the caption is centred with integer division. For
  // example, text 30 x 13 gives Left (75 - 30) / 2 = 22 and Top (25 - 13) / 2 = 6, so the rect is
  // {22, 6, 52, 19}.
  TRect expected{(75 - t.cx) / 2, (25 - t.cy) / 2, (75 - t.cx) / 2 + t.cx, (25 - t.cy) / 2 + t.cy};
  EXPECT_EQ(r, expected);
  // Pressing moves the whole layout one pixel right and down. The state is set back to normal
  // afterwards, so the glyph checks below start from the unshifted position.
  b->SetState(kbsPressed);
  b->GetLayoutRect(r);
  EXPECT_EQ(r, (TRect{expected.Left + 1, expected.Top + 1, expected.Right + 1, expected.Bottom + 1}));
  b->SetState(kbsNormal);

  // A 16 x 16 glyph on the left with Spacing 4: 20 more pixels, the caption after them.
  TBitmap glyph;
  glyph.SetSize(16, 16);
  b->SetGlyph(&glyph);
  b->GetLayoutRect(r);
  // Width is the text plus 16 for the glyph and 4 for the spacing. Height is the larger of the
  // text and the glyph.
  EXPECT_EQ(r.Width(), t.cx + 20);
  EXPECT_EQ(r.Height(), std::max<int32_t>(t.cy, 16));
  TRect text, image;
  b->GetTextRect(text);
  b->GetGlyphRect(image);
  EXPECT_EQ(text.Left - image.Left, 20);
  // The glyph rect ends where the text begins and lies 20 pixels to its left, so the glyph rect is
  // 20 wide and includes the spacing.
  EXPECT_EQ(image.Right, text.Left);
}

// Each case sets a cell count, then loads a glyph of the given width. A 64 or 32 wide glyph over a
// height of 16 gives 4 or 2 cells, and 16 gives 1. An 80 wide glyph, five cells, gives 1. A width
// of 50, not a whole multiple of 16, keeps the previous count of 3.
TEST_F(TeButton, GlyphWidthGivesTheNumberOfCells) {
  TTeCustomButton* b = Button("B", {10, 10, 85, 35}, u"Go");
  struct Case {
    int32_t w, h, before, after;
  } cases[] = {{64, 16, 1, 4}, {80, 16, 2, 1}, {50, 16, 3, 3}, {32, 16, 1, 2}, {16, 16, 3, 1}};
  for (const Case& c : cases) {
    b->SetNumGlyphs(uint8_t(c.before));
    TBitmap glyph;
    glyph.SetSize(c.w, c.h);
    b->SetGlyph(&glyph);
    EXPECT_EQ(b->GetNumGlyphs(), c.after) << c.w << " x " << c.h;
  }
}

TEST_F(TeButton, KindSetsCaptionResultDefaultAndGlyphButAStoredCaptionStays) {
  TTeCustomButton* b = Button("B", {10, 10, 85, 35}, u"Start");
  b->SetKind(bkOK);
  EXPECT_EQ(b->GetCaption(), u"OK");
  EXPECT_EQ(b->GetModalResult(), mrOk);
  EXPECT_TRUE(b->GetDefault());
  EXPECT_EQ(b->GetNumGlyphs(), 2);
  EXPECT_EQ(b->GetGlyph()->GetWidth(), 32);
  EXPECT_EQ(b->GetGlyph()->GetHeight(), 16);
  b->SetKind(bkCancel);
  EXPECT_EQ(b->GetCaption(), u"Cancel");
  EXPECT_FALSE(b->GetDefault());
  b->SetCaption(u"Keep");
  b->SetKind(bkCustom);
  EXPECT_EQ(b->GetCaption(), u"Keep") << "custom changes nothing but the kind";
  // bkCustom keeps the modal result left by bkCancel as well as the caption.
  EXPECT_EQ(b->GetModalResult(), mrCancel);

  // Every kind has its two-cell glyph, keyed on its bottom-left pixel.
  for (int k = bkOK; k <= bkAll; ++k) {
    // Every kind from bkOK through bkAll must supply a 32 x 16 two-cell glyph, and all of them
    // share the same key colour in the bottom-left pixel.
    TBitmap* g = KindGlyph(TBitBtnKind(k));
    ASSERT_EQ(g->GetWidth(), 32) << k;
    ASSERT_EQ(g->GetHeight(), 16) << k;
    EXPECT_EQ(g->GetCanvas()->GetPixel(0, 15), TColor(0xFF00FF)) << k;
  }

  auto* loaded = new TTeCustomButton(form_);
  // The stored text lists Caption before Kind, yet the loaded caption stays "Start". The modal
  // result, the default role and the glyph still come from bkOK.
  ReadComponentText("object L: TTeCustomButton\n  Caption = 'Start'\n  Kind = bkOK\nend\n", loaded);
  EXPECT_EQ(loaded->GetCaption(), u"Start");
  EXPECT_EQ(loaded->GetModalResult(), mrOk);
  EXPECT_TRUE(loaded->GetDefault());
  EXPECT_EQ(loaded->GetGlyph()->GetWidth(), 32);
}

TEST_F(TeButton, PressDraggedOutAndReleasedOutsideGivesNoClick) {
  TTeCustomButton* b = Button("B", {10, 10, 85, 35}, u"Go");
  ui_test::Press(At(b, 10, 10));
  EXPECT_EQ(b->GetState(), kbsPressed);
  EXPECT_TRUE(b->Tracking());
  ui_test::MoveTo(At(b, 100, 10));
  EXPECT_EQ(b->GetState(), kbsNormal) << "outside shows the normal face";
  ui_test::MoveTo(At(b, 10, 25));
  EXPECT_EQ(b->GetState(), kbsPressed) << "the bottom edge row counts as inside";
  ui_test::MoveTo(At(b, 100, 10));
  ui_test::Release(At(b, 100, 10));
  EXPECT_TRUE(clicks_.empty());
  EXPECT_FALSE(b->Tracking());
  EXPECT_EQ(b->GetState(), kbsNormal);

  // This press is dragged out but released back inside, which counts as a click. The earlier
  // release outside did not.
  ui_test::Press(At(b, 10, 10));
  ui_test::MoveTo(At(b, 100, 10));
  ui_test::Release(At(b, 20, 10));
  EXPECT_EQ(clicks_, (std::vector<AnsiString>{"B"})) << "back inside, the release clicks";
  EXPECT_TRUE(b->HasFocus()) << "the press took the focus";
}

TEST_F(TeButton, SpacePressesAndItsReleaseClicks) {
  TTeCustomButton* b = Button("B", {10, 10, 85, 35}, u"Go");
  b->SetFocus();
  ui_test::Pump();
  // Key down only shows the pressed face. The click waits for key up.
  InputKey(VK_SPACE, true);
  ui_test::Pump();
  EXPECT_EQ(b->GetState(), kbsPressed);
  EXPECT_TRUE(clicks_.empty());
  InputKey(VK_SPACE, false);
  ui_test::Pump();
  EXPECT_EQ(b->GetState(), kbsNormal);
  EXPECT_EQ(clicks_, (std::vector<AnsiString>{"B"}));
}

TEST_F(TeButton, EnterClicksTheActiveDefaultUnlessAButtonHasTheFocusAndEscapeTheCancel) {
  TTeCustomButton* ok = Button("Ok", {10, 10, 85, 35}, u"OK");
  TTeCustomButton* cancel = Button("Cancel", {90, 10, 165, 35}, u"Cancel");
  TTeCustomButton* other = Button("Other", {170, 10, 245, 35}, u"Other");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  // A plain tab-stop control gives the form a non-button focus target; while it has the focus, ok
  // holds the active-default role.
  auto* plain = ui_test::Make<ui_test::TRecControl>(form_, form_, "Plain", {10, 50, 60, 70});
  plain->SetTabStop(true);
  ui_test::Pump();

  plain->SetFocus();
  ui_test::Pump();
  EXPECT_TRUE(ok->GetActiveDefault());
  ui_test::Key(VK_RETURN);
  EXPECT_EQ(clicks_, (std::vector<AnsiString>{"Ok"}));
  EXPECT_EQ(form_->GetModalResult(), mrOk);
  form_->SetModalResult(mrNone);

  // Once another button has the focus, Enter clicks that button. The form takes that button's
  // modal result, which here is mrNone.
  other->SetFocus();
  ui_test::Pump();
  EXPECT_FALSE(ok->GetActiveDefault()) << "a focused button takes the role";
  ui_test::Key(VK_RETURN);
  EXPECT_EQ(clicks_.back(), "Other");
  EXPECT_EQ(form_->GetModalResult(), mrNone) << "its own result, even when none";

  // The focus is still on other, yet Escape goes to the cancel button.
  ui_test::Key(VK_ESCAPE);
  EXPECT_EQ(clicks_.back(), "Cancel");
  EXPECT_EQ(form_->GetModalResult(), mrCancel);
  form_->SetModalResult(mrNone);

  plain->SetFocus();
  ui_test::Pump();
  size_t before = clicks_.size();
  ui_test::KeyWith(VK_SHIFT, VK_RETURN);
  EXPECT_EQ(clicks_.size(), before) << "not with Shift held";
  // A disabled default button cannot take the focus, so plain Enter no longer clicks it.
  ok->SetEnabled(false);
  ui_test::Key(VK_RETURN);
  EXPECT_EQ(clicks_.size(), before) << "not when it cannot take the focus";
}

TEST_F(TeButton, DisabledSingleCellGlyphIsLightGreyAndItsKeyStaysUnpainted) {
  TTeCustomButton* b = Button("B", {10, 10, 85, 35}, u"");
  TBitmap glyph;
  glyph.SetSize(16, 16);
  TCanvas* g = glyph.GetCanvas();
  FillRectColor(g, {0, 0, 16, 16}, TColor(0x00FF00));  // the key: the bottom-left pixel
  g->SetPixel(3, 4, clBlack);
  g->SetPixel(5, 6, clWhite);
  g->SetPixel(7, 8, TColor(0x0000FF));
  b->SetGlyph(&glyph);
  ASSERT_EQ(b->GetNumGlyphs(), 1);
  b->SetEnabled(false);
  TRect area;
  b->GetGlyphRect(area);
  // The 16 x 16 glyph is centred in the glyph rect, so pixel (x, y) of the glyph is read at (x0 +
  // x, y0 + y) in client coordinates.
  int32_t x0 = area.Left + (area.Width() - 16) / 2, y0 = area.Top + (area.Height() - 16) / 2;
  auto screen = [&](int32_t x, int32_t y) {
    FlushPaint();
    TPoint p = b->ClientToScreen({x0 + x, y0 + y});
    return ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF;
  };
  struct Case {
    int32_t x, y;
    uint32_t rgb;
  } cases[] = {{3, 4, 0xA0A0A0}, {5, 6, 0xD2D2D2}, {7, 8, 0xB9B9B9}};  // 160 + 50 L, L 0, 1 and 0.5
  for (const Case& c : cases) EXPECT_EQ(screen(c.x, c.y), c.rgb) << c.x << "," << c.y;
  // The whole glyph was filled with the key colour before the three marked pixels were set. So (0,
  // 0) and (15, 15) are key pixels and must show the button face.
  uint32_t face = ColorToPixel(b->GetColor(), 255) & 0x00FFFFFF;
  EXPECT_EQ(screen(0, 0), face) << "key pixels leave the face";
  EXPECT_EQ(screen(15, 15), face);
}

TEST_F(TeButton, ClassicFaceFramesTheDefaultInBlackAndSinksWhenPressed) {
  TTeCustomButton* b = Button("B", {10, 10, 85, 35}, u"");
  auto screen = [&](int32_t x, int32_t y) {
    FlushPaint();
    TPoint p = b->ClientToScreen({x, y});
    return ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF;
  };
  auto rgb = [](TColor c) { return ColorToPixel(c, 255) & 0x00FFFFFF; };
  EXPECT_EQ(screen(0, 0), rgb(clBtnHighlight));
  // On the 75 x 25 button, (74, 24) is the outer bottom-right corner and is black, with the shadow
  // one pixel inside at (73, 23).
  EXPECT_EQ(screen(74, 24), rgb(clBlack));
  EXPECT_EQ(screen(73, 23), rgb(clBtnShadow));
  b->SetDefault(true);
  ASSERT_TRUE(b->GetActiveDefault());
  EXPECT_EQ(screen(0, 0), rgb(clBlack)) << "the default role's frame";
  EXPECT_EQ(screen(1, 1), rgb(clBtnHighlight));
  b->SetDefault(false);
  ui_test::Press(At(b, 10, 10));
  // The focused button becomes the active default, so the black outer frame returns even after
  // SetDefault(false).
  EXPECT_EQ(screen(0, 0), rgb(clBlack)) << "the press took the focus";
  EXPECT_EQ(screen(1, 1), rgb(clBtnShadow)) << "pressed: a flat shadow frame";
  EXPECT_EQ(screen(73, 23), rgb(clBtnShadow));
  EXPECT_EQ(screen(2, 2), rgb(clBtnFace)) << "no light edge while pressed";
  ui_test::Release(At(b, 10, 10));
}

// The button keeps its caption's measures between paints: after each change of caption, font or
// width, its picture is that of a button made afresh with the same settings.
TEST_F(TeButton, RepaintAfterEachChangeLooksLikeAFreshButton) {
  TTeCustomButton* kept = Button("Kept", {10, 10, 100, 40}, u"Start");
  // Both buttons have their tab stop turned off so neither takes the focus. A focused button gets
  // a black frame, as the classic-face test shows, which would make the two pictures differ.
  kept->SetTabStop(false);
  FlushPaint();
  // Both buttons get the settings in the same order: caption, font size, style, word wrap, then
  // width.
  auto settle = [](TTeCustomButton* b, const WideString& caption, int32_t size, TFontStyles style, bool wrap,
                   int32_t width) {
    b->SetCaption(caption);
    b->GetFont()->SetSize(size);
    b->GetFont()->SetStyle(style);
    b->SetWordWrap(wrap);
    b->SetWidth(width);
  };
  // Reads the button's client area row by row from the composed screen after pending paints are
  // flushed, with alpha masked off, so the two pictures compare as plain RGB.
  auto picture = [](TTeCustomButton* b) {
    FlushPaint();
    const TSurface& screen = ComposeScreen();
    TPoint origin = b->ClientToScreen({0, 0});
    std::vector<uint32_t> px;
    for (int32_t y = 0; y < b->Height(); ++y)
      for (int32_t x = 0; x < b->Width(); ++x)
        px.push_back(screen.Row(origin.Y + y)[origin.X + x] & 0x00FFFFFF);
    return px;
  };
  struct Step {
    const char16_t* caption;
    int32_t size;
    TFontStyles style;
    bool wrap;
    int32_t width;
  };
  // Most steps change only a few settings from the step before: font size, bold, a longer caption
  // with an accelerator and wrapping, a narrower width, then wrapping turned off.
  const Step steps[] = {{u"Stop", 8, {}, false, 90},
                        {u"Stop", 12, {}, false, 90},
                        {u"Stop", 12, {fsBold}, false, 90},
                        {u"&Stop now please", 8, {}, true, 90},
                        {u"&Stop now please", 8, {}, true, 60},
                        {u"&Stop now please", 8, {}, false, 60}};
  for (const Step& s : steps) {
    settle(kept, s.caption, s.size, s.style, s.wrap, s.width);
    // The fresh button has the same top and height as kept. Its width comes from settle, and it is
    // freed at the end of each step, so every comparison is against a button that has only seen
    // that step's settings.
    TTeCustomButton* fresh = Button("Fresh", {120, 10, 210, 40}, u"");
    fresh->SetTabStop(false);
    settle(fresh, s.caption, s.size, s.style, s.wrap, s.width);
    SCOPED_TRACE(testing::Message() << WideToAnsi(s.caption).c_str() << " size " << s.size << " width "
                                    << s.width << (s.wrap ? " wrapped" : ""));
    ASSERT_FALSE(kept->HasFocus() || fresh->HasFocus());
    EXPECT_EQ(picture(kept), picture(fresh));
    fresh->Free();
  }
}

}  // namespace push_button
}  // namespace
