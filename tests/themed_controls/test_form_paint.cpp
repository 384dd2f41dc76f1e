// The form skin's painting on the headless display: the classic frame and caption in both
// activation states, the styled buttons' states, the shadow over what lies behind the window,
// the whole window painted into another DC, and the client background served to a transparent
// control and repainted in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/gdi/Gdi.h"
#include "platform/ui/ImgList.h"
#include "tests/support/TestOutput.h"
#include "tests/themed_controls/FormSkinUtil.h"
#include "tests/themed_controls/TeTestUtil.h"

namespace {

using te_test::SkinTest;
using te_test::TTestSkin;

// A colour as the window surface holds it (0x00RRGGBB).
uint32_t SurfaceColor(TColor c) { return ColorToPixel(c, 255) & 0xFFFFFF; }

class TeFormPaint : public SkinTest {
 protected:
  uint32_t At(int32_t X, int32_t Y) const {
    const TSurface* s = TopLevelSurface(Wnd());
    return s ? s->Row(Y)[X] & 0xFFFFFF : 0xDEADBEEF;
  }
  // Shows another form, which takes the activation.
  void ActivateAnother() {
    TForm* other = TCustomForm::CreateNew<TForm>(Application);
    other->SetBounds(600, 500, 120, 80);
    other->Show();
    ui_test::Pump();
  }
};

// Channel by channel, how far two colours lie apart at most.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

TEST_F(TeFormPaint, ClassicFrameCaptionAndClientInBothActivationStates) {
  MakeSkin([](TTestSkin*) {});
  form_->SetColor(clWindow);
  ui_test::Pump();
  SaveWindowPng(Wnd(), OutputPath("form-skin-active.png").c_str());
  ASSERT_TRUE(skin_->FrameActive());
  TRect b;
  skin_->GetBorderRect(b);
  const int32_t f = FormMetrics().FrameWidth;
  EXPECT_EQ(At(b.Left, f), SurfaceColor(clActiveCaption)) << "the caption starts in the active colour";
  EXPECT_EQ(At(2, 100), SurfaceColor(clBtnFace)) << "left frame band";
  EXPECT_EQ(At(150, skin_->WindowHeight() - 3), SurfaceColor(clBtnFace)) << "bottom frame band";
  EXPECT_EQ(At(b.Left + 50, b.Top + 50), SurfaceColor(clWindow)) << "client background";
  // The close button is drawn where its rectangle lies: its face is not the caption colour.
  TRect close;
  skin_->GetButtonRect(kbiClose, close);
  EXPECT_NE(At(close.Left + 1, close.Top + 1), SurfaceColor(clActiveCaption));
  ActivateAnother();
  EXPECT_FALSE(skin_->FrameActive());
  EXPECT_EQ(At(b.Left, f), SurfaceColor(clInactiveCaption)) << "the caption starts in the inactive colour";
  SaveWindowPng(Wnd(), OutputPath("form-skin-inactive.png").c_str());
}

// With visual styles, the buttons take the states normal, hot and, on an inactive frame, 5.
TEST_F(TeFormPaint, StyledButtonsFollowHoverAndActivation) {
  te_test::TRecordingVisualStyles styles;
  MakeSkin();
  auto drawn = [&](int part) {
    std::vector<int> states;
    for (auto [p, s] : te_test::TRecordingVisualStyles::Drawn())
      if (p == part) states.push_back(s);
    return states;
  };
  te_test::TRecordingVisualStyles::Drawn().clear();
  skin_->RedrawNonClient();
  EXPECT_EQ(drawn(WP_CLOSEBUTTON), std::vector<int>{1});
  EXPECT_EQ(drawn(WP_CAPTION), std::vector<int>{1});
  TRect close;
  skin_->GetButtonRect(kbiClose, close);
  te_test::TRecordingVisualStyles::Drawn().clear();
  const TPoint over = OnScreen(close.Left + 2, close.Top + 2);
  SendMessageA(Wnd(), WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(WORD(over.X), WORD(over.Y)));
  EXPECT_EQ(drawn(WP_CLOSEBUTTON), std::vector<int>{2});
  te_test::TRecordingVisualStyles::Drawn().clear();
  ActivateAnother();
  EXPECT_EQ(drawn(WP_CLOSEBUTTON), std::vector<int>{5});
  EXPECT_EQ(drawn(WP_MINBUTTON), std::vector<int>{5});
  EXPECT_EQ(drawn(WP_MAXBUTTON), std::vector<int>{5});
  EXPECT_EQ(drawn(WP_CAPTION), std::vector<int>{2});
}

// A 4-pixel shadow: dark at the middle of its bands, soft at their ends, over what lay behind.
TEST_F(TeFormPaint, ShadowIsCompositedOverWhatLiesBehind) {
  MakeSkin(
      [](TTestSkin* s) {
        s->GetShadow()->SetEnabled(true);
        s->GetShadow()->SetSize(4);
      },
      100, 100, 200, 100);
  const TSurface& screen = ComposeScreen();
  // What the screen shows beside the window, where no shadow falls.
  const uint32_t behind = screen.Row(90)[400] & 0xFFFFFF;
  const int32_t w = skin_->WindowWidth(), h = skin_->WindowHeight(), fw = skin_->FullWidth();
  SaveWindowPng(Wnd(), OutputPath("form-skin-shadow.png").c_str());
  const uint32_t band = At(w + 1, h / 2), bottom = At(w / 2, h + 1);
  EXPECT_GT(Distance(band, behind), 40) << "the right band is dark";
  EXPECT_GT(Distance(bottom, behind), 40) << "the bottom band is dark";
  EXPECT_LT(Distance(At(fw - 1, 4), behind), 10) << "the right band's top end is faint";
  EXPECT_LT(Distance(At(fw - 1, skin_->FullHeight() - 1), behind), 10) << "the corner's tip is faint";
  // The composed screen shows the band too: the region takes it in.
  const TRect wr = WindowRect();
  EXPECT_EQ(screen.Row(wr.Top + h / 2)[wr.Left + w + 1] & 0xFFFFFF, band);
}

// Every buffering mode paints the same frame and client as the unbuffered one.
TEST_F(TeFormPaint, BufferingModesPaintAlike) {
  auto picture = [&](TTeFormPerformance Mode) {
    MakeSkin([&](TTestSkin* s) { s->SetPerformance(Mode); });
    form_->SetColor(clWindow);
    form_->Invalidate();
    ui_test::Pump();
    skin_->RedrawNonClient();
    std::vector<uint32_t> pixels;
    const TSurface* surface = TopLevelSurface(Wnd());
    for (int32_t y = 0; surface && y < surface->Height; ++y)
      for (int32_t x = 0; x < surface->Width; ++x) pixels.push_back(surface->Row(y)[x] & 0xFFFFFF);
    form_->Free();
    ui_test::Pump();
    return pixels;
  };
  const std::vector<uint32_t> plain = picture(ksfpNoBuffer);
  ASSERT_FALSE(plain.empty());
  for (TTeFormPerformance mode : {ksfpSharedBuffer, ksfpPersistentBuffer, ksfpDoubleBuffer})
    EXPECT_EQ(picture(mode), plain) << "mode " << int(mode);
}

// A translucent frame lies over what was behind the window; the client stays opaque.  The show
// animation ends with the window painted as without it.
TEST_F(TeFormPaint, TranslucentFrameAndShowAnimation) {
  MakeSkin([](TTestSkin* s) {
    s->GetBlending()->SetValue(128);
    s->GetBlending()->SetEnabled(true);
  });
  const uint32_t behind = ComposeScreen().Row(90)[400] & 0xFFFFFF;
  const uint32_t face = SurfaceColor(clBtnFace);
  const uint32_t band = At(2, 100);
  EXPECT_NE(band, face);
  EXPECT_LT(Distance(band, face), Distance(behind, face)) << "between the face and what lies behind";
  EXPECT_GT(Distance(band, behind), 0);
  form_->Free();
  ui_test::Pump();

  // The animation's stopwatch moves 1/16 s a reading.
  te_test::TSteppingClock stepping(64);
  TClockScope scope(stepping);
  MakeSkin([](TTestSkin* s) {
    s->GetAnimation()->Enabled = true;
    s->GetAnimation()->SetTime(200);
  });
  EXPECT_GT(stepping.Reads, 2) << "the show animation ran";
  form_->SetColor(clWindow);
  form_->Invalidate();
  ui_test::Pump();
  TRect b;
  skin_->GetBorderRect(b);
  EXPECT_EQ(At(b.Left + 10, b.Top + 10), SurfaceColor(clWindow));
  EXPECT_EQ(At(2, 100), face);
}

// Message 0xB1C8 paints the whole skinned window (frame and client) into any DC at an offset.
TEST_F(TeFormPaint, PaintToRendersTheWholeWindowAtAnOffset) {
  MakeSkin();
  form_->SetColor(clWindow);
  TTeBitmap picture;
  picture.SetSize(skin_->FullWidth() + 20, skin_->FullHeight() + 20);
  picture.Fill(0);
  EXPECT_EQ(SendMessageA(Wnd(), TE_PAINTTO, MAKEWPARAM(10, 12), reinterpret_cast<LPARAM>(picture.DC())), 1);
  EXPECT_EQ(SendMessageA(Wnd(), TE_PAINTTO, 0, 0), 0);
  TRect b;
  skin_->GetBorderRect(b);
  auto at = [&](int32_t x, int32_t y) { return picture.GetPixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(10 + b.Left, 12 + FormMetrics().FrameWidth), SurfaceColor(clActiveCaption));
  EXPECT_EQ(at(10 + 2, 12 + 100), SurfaceColor(clBtnFace));
  EXPECT_EQ(at(10 + b.Left + 40, 12 + b.Top + 40), SurfaceColor(clWindow));
  EXPECT_EQ(at(5, 5), 0u) << "nothing before the offset";
}

// A transparent themed control with a shared buffer asks the skinned form for its background
// (the whole-client request); with a buffered skin, a repaint of part of the client (the part
// request) touches only that part.
TEST_F(TeFormPaint, ClientBackgroundServesRequestsWholeAndInPart) {
  te_test::TSolidClient solid;
  MakeSkin([&](TTestSkin* s) {
    solid.Serve(s);
    s->SetPerformance(ksfpDoubleBuffer);
  });
  auto* control = new TTeCustomControl(form_);
  control->SetBounds(20, 20, 60, 30);
  control->SetTransparent(true);
  control->SetPerformance(kspSharedBuffer);
  control->SetParent(form_);
  form_->Invalidate();
  ui_test::Pump();
  TRect b;
  skin_->GetBorderRect(b);
  EXPECT_EQ(At(b.Left + 5, b.Top + 5), SurfaceColor(clRed)) << "client";
  EXPECT_EQ(At(b.Left + 40, b.Top + 30), SurfaceColor(clRed)) << "inside the transparent control";
  solid.Color = clLime;
  skin_->PaintClientRect(::Rect(100, 60, 140, 90));
  EXPECT_EQ(At(b.Left + 110, b.Top + 70), SurfaceColor(clLime)) << "inside the repainted part";
  EXPECT_EQ(At(b.Left + 99, b.Top + 70), SurfaceColor(clRed)) << "left of it";
  EXPECT_EQ(At(b.Left + 110, b.Top + 90), SurfaceColor(clRed)) << "below it";
}

// Transparent and unbuffered, windowed or not, a control on a skinned form shows the skin's client
// background, not the form's own colour, and asks for it again at each paint.
TEST_F(TeFormPaint, UnbufferedTransparentControlShowsTheSkin) {
  te_test::TSolidClient solid;
  MakeSkin([&](TTestSkin* s) { solid.Serve(s); });
  form_->SetColor(clBlue);
  auto* windowed = new TTeCustomControl(form_);
  windowed->SetBounds(20, 20, 60, 30);
  windowed->SetTransparent(true);
  windowed->SetPerformance(kspNoBuffer);
  windowed->SetParent(form_);
  auto* windowless = new TTeGraphicControl(form_);
  windowless->SetBounds(100, 20, 60, 30);
  windowless->SetTransparent(true);
  windowless->SetParent(form_);
  ASSERT_EQ(windowless->GetPerformance(), kspNoBuffer);
  form_->Invalidate();
  ui_test::Pump();
  TRect b;
  skin_->GetBorderRect(b);
  EXPECT_EQ(At(b.Left + 40, b.Top + 30), SurfaceColor(clRed)) << "inside the windowed control";
  EXPECT_EQ(At(b.Left + 130, b.Top + 30), SurfaceColor(clRed)) << "inside the windowless control";

  solid.Color = clLime;
  windowed->Invalidate();
  ui_test::Pump();
  EXPECT_EQ(At(b.Left + 40, b.Top + 30), SurfaceColor(clLime)) << "repainted";
}

// The caption's gradient is drawn once and reused: its top row is the gradient drawn afresh, in
// either activation state and after the window was widened.
TEST_F(TeFormPaint, CaptionGradientIsTheFreshlyDrawnOne) {
  MakeSkin();
  auto check = [&](const char* what) {
    TRect b;
    skin_->GetBorderRect(b);
    const int32_t f = FormMetrics().FrameWidth;
    const bool active = skin_->FrameActive();
    TTeBitmap fresh;
    fresh.SetSize(b.Width(), b.Top - f);
    TCanvas canvas;
    canvas.SetHandle(fresh.DC());
    FillGradient(&canvas, ::Rect(0, 0, b.Width(), b.Top - f), active ? clActiveCaption : clInactiveCaption,
                 active ? clGradientActiveCaption : clGradientInactiveCaption, false);
    canvas.SetHandle(nullptr);
    int differing = 0;
    for (int32_t x = 0; x < b.Width(); ++x) differing += At(b.Left + x, f) != (fresh.Bits()[x] & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << what;
  };
  check("active");
  form_->SetWidth(500);
  ui_test::Pump();
  check("widened");
  ActivateAnother();
  check("inactive");
}

// The caption follows the form's text, repainted by the posted message.
TEST_F(TeFormPaint, CaptionFollowsTheFormText) {
  MakeSkin();
  EXPECT_EQ(skin_->GetCaption(), u"Skinned");
  form_->SetCaption("Renamed");
  ui_test::Pump();
  EXPECT_EQ(skin_->GetCaption(), u"Renamed");
  EXPECT_TRUE(GetWindowLongA(Wnd(), GWL_STYLE) & WS_CAPTION);
  skin_->SetCaption(u"Set by the skin");
  EXPECT_EQ(form_->GetText(), "Set by the skin");
}

// The caption glyphs are resources of 16 x 16 on the magenta key.
TEST_F(TeFormPaint, CaptionGlyphsAreSixMaskedImages) {
  TCustomImageList* glyphs = FormGlyphs();
  ASSERT_NE(glyphs, nullptr);
  EXPECT_EQ(glyphs->Count(), 6);
  EXPECT_EQ(glyphs->GetWidth(), 16);
  TBitmap close;
  close.LoadFromResourceName(nullptr, "TE_FORM_CLOSE");
  EXPECT_EQ(close.GetWidth(), 16);
  EXPECT_EQ(close.GetHeight(), 16);
  EXPECT_EQ(close.GetCanvas()->GetPixel(0, 15), TColor(0xFF00FF));
  EXPECT_EQ(close.GetCanvas()->GetPixel(4, 4), TColor(0));
}

}  // namespace
