// The theme "Flat": its colours from the system colours, no caption shadow and no region, and the
// parts whose look differs most from the rounded themes: the disabled and flat buttons, the tabs'
// colours, the disabled radio mark, the ten-ring face frame.
#include <gtest/gtest.h>

#include <memory>

#include "tests/themed_controls/TeTestUtil.h"
#include "themes/tethemeflat.h"

namespace {
namespace flat {

using namespace te_test;

// The surface is filled with 0xFF7F007F. When read back through At, an untouched pixel compares
// equal to kUntouched.
struct Surface : ThemeSurface {
  Surface(int w, int h) : ThemeSurface(w, h, 0xFF7F007F) {}
};
constexpr TColor kUntouched = 0x007F007F;

// Every colour checked here resolves to RGB from a system colour. The frame is the button shadow,
// pressed is the face darkened by 30, and the menu bar is the face lightened by 10. Kind 30, given
// by number, falls back to the scroll-bar colour.
TEST(FlatTheme, ColoursAndFrameFromTheSystem) {
  TTeThemeFlat f;
  EXPECT_EQ(f.GetName(), "Flat");
  EXPECT_EQ(f.GetColor(kckFrame), ColorToRGB(clBtnShadow));
  EXPECT_EQ(f.GetColor(kckPressed), TColor(DarkenColor(uint32_t(ColorToRGB(clBtnFace)), 30)));
  EXPECT_EQ(f.GetColor(kckMenuBar), TColor(LightenColor(uint32_t(ColorToRGB(clBtnFace)), 10)));
  EXPECT_EQ(f.GetColor(TTeColorKind(30)), ColorToRGB(clScrollBar));
  EXPECT_FALSE(f.CaptionTextShadow());
  EXPECT_EQ(f.CreateFormRegion(200, 100, kbsStandard), nullptr);
  EXPECT_EQ(f.GetMetric(kmkCaptionHeight), 23);
  EXPECT_EQ(f.GetMetric(kmkReserved22), 10);
  EXPECT_FALSE(f.GetFontStyle(kfkCaption).Contains(fsBold));
}

// The button checks run in order on one surface, so each draw lands on what the previous ones
// left. The untouched pixels after the disabled calls show that those calls drew nothing at all.
TEST(FlatTheme, PartsByState) {
  TTeThemeFlat f;
  {
    Surface s(40, 20);
    f.DrawButton(s.Canvas(), 40, 20, kdsDisabled);
    EXPECT_EQ(s.At(0, 0), kUntouched) << "a disabled button draws nothing";
    // The same pixel (20,10) is still untouched afterwards, so a disabled flat speed button draws
    // nothing either.
    f.DrawSpeedButton(s.Canvas(), Rect(0, 0, 40, 20), kdsDisabled, true, false);
    EXPECT_EQ(s.At(20, 10), kUntouched);
    f.DrawSpeedButton(s.Canvas(), Rect(0, 0, 40, 20), kdsNormal, true, false);
    EXPECT_EQ(s.At(20, 10), f.GetColor(kckFace)) << "a flat button at rest is a face box";
    EXPECT_EQ(s.At(0, 10), f.GetColor(kckFrame));
    // Here the button is down and at rest, and it repaints the whole box in the pressed colour
    // over the face box from the call before.
    f.DrawSpeedButton(s.Canvas(), Rect(0, 0, 40, 20), kdsNormal, true, true);
    EXPECT_EQ(s.At(20, 10), f.GetColor(kckPressed));
  }
  {
    Surface s(40, 20);
    // A focused tab keeps the face colour down to its bottom row, 19. A normal tab drawn over it
    // turns the middle to the pressed colour.
    f.DrawTab(s.Canvas(), Rect(0, 0, 40, 20), tpTop, kdsFocused);
    EXPECT_EQ(s.At(20, 10), f.GetColor(kckFace));
    EXPECT_EQ(s.At(20, 19), f.GetColor(kckFace)) << "open towards the page";
    f.DrawTab(s.Canvas(), Rect(0, 0, 40, 20), tpTop, kdsNormal);
    EXPECT_EQ(s.At(20, 10), f.GetColor(kckPressed)) << "unselected tabs are darker";
  }
  {
    Surface s(13, 13);
    f.DrawRadioButton(s.Canvas(), Rect(0, 0, 13, 13), kdsDisabled, true);
    EXPECT_EQ(s.At(6, 6), ColorToRGB(clScrollBar)) << "the disabled mark in the scroll-bar colour";
  }
  {
    Surface s(40, 40);
    // The frame colour sits at x 0, the face reaches x 9, and x 10 stays untouched. That makes ten
    // rings in total, with the centre left open.
    f.DrawFaceFrame(s.Canvas(), Rect(0, 0, 40, 40), true);
    EXPECT_EQ(s.At(0, 15), f.GetColor(kckFrame));
    EXPECT_EQ(s.At(9, 15), f.GetColor(kckFace)) << "nine inner rings";
    EXPECT_EQ(s.At(10, 15), kUntouched);
  }
}

}  // namespace flat
}  // namespace

#include "themes/tethemecoolflat.h"
#include "themes/tethemeofficexp.h"

namespace {
namespace flat_family {

using namespace te_test;

// OfficeXP shares Flat's face colour but has a white popup. Cool Flat uses black caption text, red
// for kckReserved4 and for kind 40 given by number, and 20 x 20 caption buttons.
TEST(FlatFamily, OfficeXPAndCoolFlatTablesAndStates) {
  TTeThemeOfficeXP office;
  TTeThemeCoolFlat cool;
  TTeThemeFlat flat;
  EXPECT_EQ(office.GetName(), "OfficeXP");
  EXPECT_EQ(cool.GetName(), "Cool Flat");
  EXPECT_EQ(office.GetColor(kckFace), flat.GetColor(kckFace)) << "OfficeXP keeps Flat's caption and face";
  EXPECT_EQ(office.GetColor(kckPopupMenu), 0x00FFFFFF);
  EXPECT_EQ(cool.GetColor(kckActiveCaptionText), 0x00000000);
  EXPECT_EQ(cool.GetColor(kckReserved4), 0x000000FF) << "red";
  EXPECT_EQ(cool.GetColor(TTeColorKind(40)), 0x000000FF);
  EXPECT_EQ(cool.GetMetric(kmkCaptionButtonWidth), 20);
  EXPECT_EQ(cool.GetMetric(kmkCaptionButtonHeight), 20);
  EXPECT_EQ(office.GetMetric(kmkCaptionButtonWidth), 18);

  // OfficeXP buttons: default and focused are pressed-blue with a navy outline, disabled only an outline.
  TTeBitmap b;
  b.SetSize(40, 20);
  BitmapCanvas on(b);
  for (TTeDrawState s : {kdsDefault, kdsFocused}) {
    // The refill gives each state a fresh untouched background, so the focused pass cannot pass on
    // pixels left by the default pass.
    b.Fill(0xFF7F007F);
    office.DrawButton(&on.Canvas, 40, 20, s);
    EXPECT_EQ(PixelToColor(b.GetPixel(0, 10)), office.GetColor(kckMenuFrame)) << int(s);
    EXPECT_EQ(PixelToColor(b.GetPixel(20, 10)), office.GetColor(kckPressed)) << int(s);
  }
  b.Fill(0xFF7F007F);
  office.DrawButton(&on.Canvas, 40, 20, kdsDisabled);
  EXPECT_EQ(PixelToColor(b.GetPixel(20, 10)), TColor(0x007F007F));
  // A flat speed button at rest is a plain menu-bar fill, hot a box with a navy outline.
  b.Fill(0xFF7F007F);
  office.DrawSpeedButton(&on.Canvas, Rect(0, 0, 40, 20), kdsNormal, true, false);
  EXPECT_EQ(PixelToColor(b.GetPixel(0, 10)), office.GetColor(kckMenuBar));
  // The hot button is drawn over the resting one without a refill. The two pixels it checks both
  // change colour, so they must come from the hot draw.
  office.DrawSpeedButton(&on.Canvas, Rect(0, 0, 40, 20), kdsHot, true, false);
  EXPECT_EQ(PixelToColor(b.GetPixel(0, 10)), office.GetColor(kckMenuFrame));
  EXPECT_EQ(PixelToColor(b.GetPixel(20, 10)), office.GetColor(kckHot));
}

}  // namespace flat_family
}  // namespace
