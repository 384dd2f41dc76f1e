// The themes "Highlight" and "Lines": their tables with zero shifts, the frame region, and pixels
// of the parts whose look is easiest to get wrong (relief by state, the tab's open side, the edit
// frame's corner square, the separator line, the caption stripes, the check marks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/os/gdi/Gdi.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_menus.h"
#include "themes/ksthemeengine.h"
#include "themes/tethemehighlight.h"
#include "themes/tethemelines.h"

namespace {
namespace highlight {

using namespace te_test;

// Channels of two colours differ by at most Tolerance each.
bool Near(TColor a, TColor b, int tolerance) {
  // Compares the low three bytes, at shifts 0, 8 and 16; the top byte is ignored. Worked example:
  // 0x00FFA064 and 0x00FFA166 differ by 1 and by 2, so they count as near at a tolerance of 2.
  for (int shift : {0, 8, 16})
    if (std::abs(int((uint32_t(a) >> shift) & 0xFF) - int((uint32_t(b) >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

TColor Rgb(TColor c) { return ColorToRGB(c); }

struct Surface : ThemeSurface {
  Surface(int w, int h, TTePixel background = 0xFF7F007F) : ThemeSurface(w, h, background) {}
};

TEST(HighlightTheme, ColourTablesWithZeroShifts) {
  TTeThemeHighlight h;
  TTeThemeLines l;
  // The pixel helpers and Rgb both read the system colours; Lines' face row uses the first and
  // Highlight's the second. Kind 200 is given by number and falls back to the scroll-bar colour.
  const TColor window = PixelToColor(WindowPixel()), face = PixelToColor(BtnFacePixel()),
               shadow = PixelToColor(BtnShadowPixel()), scrollBar = Rgb(clScrollBar);
  struct Case {
    TTeColorKind kind;
    TColor highlight, lines;
  };
  const Case cases[] = {
      {kckActiveCaption, Rgb(clActiveCaption), 0x00FFA064},
      {kckInactiveCaption, Rgb(clInactiveCaption), shadow},
      {kckCaptionTextShadow, 0, 0},
      {kckActiveCaptionText, 0x00FFFFFF, 0x00FFFFFF},
      {kckReserved4, scrollBar, scrollBar},
      {kckWindow, window, window},
      {kckFrame, 0x00993300, 0x00993300},
      {kckPressed, 0x00FFA064, 0x00FFA064},
      {kckDisabled, 0x00FBFEFE, 0x00FBFEFE},
      {kckDisabledFrame, 0x00B1C5C5, 0x00B1C5C5},
      {kckFace, Rgb(clBtnFace), face},
      {kckHot, 0x0051C7F8, 0x0051C7F8},
      {kckMenuBar, Rgb(clBtnFace), window},
      {kckPopupMenu, Rgb(clBtnFace), window},
      {kckPopupSelectedText, 0x00FFFFFF, 0x00FFFFFF},
      {kckDisabledText, 0x00808080, 0x00808080},
      {kckPanelCaptionLight, 0x00FFCE95, 0x00FFCE95},
      {kckPanelCaptionDark, 0x00C56A31, 0x00C56A31},
      {TTeColorKind(26), scrollBar, scrollBar},
      {TTeColorKind(200), scrollBar, scrollBar},
  };
  for (const Case& c : cases) {
    // Greys come back exact; the hue step may move a saturated colour by a unit or two.
    EXPECT_TRUE(Near(h.GetColor(c.kind), c.highlight, 2)) << int(c.kind) << " " << std::hex << h.GetColor(c.kind);
    EXPECT_TRUE(Near(l.GetColor(c.kind), c.lines, 2)) << int(c.kind) << " " << std::hex << l.GetColor(c.kind);
    // Judging by the message, a result below zero would be a system colour left unresolved.
    EXPECT_GE(h.GetColor(c.kind), 0) << "a system colour escaped";
  }
  EXPECT_EQ(h.GetColor(kckDisabledText), 0x00808080);
  EXPECT_EQ(l.GetColor(kckActiveCaptionText), 0x00FFFFFF);

  // A brightness shift moves every channel.
  h.SetDeltaBrightness(-0x10);
  EXPECT_EQ(h.GetColor(kckActiveCaptionText), 0x00EFEFEF);
}

TEST(HighlightTheme, MetricsFontsNamesAndRegion) {
  TTeThemeLines l;
  // The array is indexed by the kind's number, from 0 to 29. Kind 30 returns 0.
  const int32_t metrics[30] = {4,  4,  26, 20, 10, 20, 16, 14, 12, 7,  7,  1,  6,  6,  23,
                               17, 13, 13, 13, 13, 11, 22, 4,  22, 17, 17, 1,  21, 15, 11};
  for (int k = 0; k < 30; ++k) EXPECT_EQ(l.GetMetric(TTeMetricKind(k)), metrics[k]) << k;
  EXPECT_EQ(l.GetMetric(TTeMetricKind(30)), 0);
  EXPECT_EQ(l.GetFontName(kfkPopupMenu), "Tahoma");
  EXPECT_EQ(l.GetFontSize(kfkCaption), 9);
  EXPECT_EQ(l.GetFontSize(kfkToolCaption), 8);
  EXPECT_TRUE(l.GetFontStyle(kfkToolCaption).Contains(fsBold));
  EXPECT_FALSE(l.GetFontStyle(kfkMenuBar).Contains(fsBold));
  EXPECT_EQ(l.GetName(), "Lines");
  EXPECT_EQ(TTeThemeHighlight().GetName(), "Highlight");
  EXPECT_TRUE(l.IsAvailable());

  // Lines does make a region, even for a tool window. For a 200 x 100 form its bounding box
  // reaches 201 and 101, one past the size. The caller owns the region, hence DeleteObject.
  HRGN rgn = l.CreateFormRegion(200, 100, kbsToolWindow);
  ASSERT_NE(rgn, nullptr);
  RECT box{};
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box.Right, 201);
  EXPECT_EQ(box.Bottom, 101);
  DeleteObject(rgn);
}

// The three button states are each drawn on a fresh surface: disabled, focused and pressed.
TEST(HighlightTheme, ButtonReliefFollowsTheState) {
  TTeThemeHighlight h;
  const TColor pressed = h.GetColor(kckPressed), frame = h.GetColor(kckFrame);
  {
    Surface s(40, 20);
    h.DrawButton(s.Canvas(), 40, 20, kdsDisabled);  // an outline only
    EXPECT_EQ(s.At(20, 0), h.GetColor(kckDisabled));
    EXPECT_EQ(s.At(20, 10), TColor(0x007F007F));
  }
  {
    Surface s(40, 20);
    h.DrawButton(s.Canvas(), 40, 20, kdsFocused);  // pressed colour, resting relief
    EXPECT_EQ(s.At(20, 0), frame);
    EXPECT_EQ(s.At(20, 10), pressed);
    // At rest the edge is the pressed colour lightened by 30, and when pressed it is darkened by
    // 30. The fill is the same in both.
    EXPECT_EQ(s.At(1, 10), TColor(LightenColor(uint32_t(pressed), 30)));
  }
  {
    Surface s(40, 20);
    h.DrawButton(s.Canvas(), 40, 20, kdsPressed);  // sunken
    EXPECT_EQ(s.At(20, 10), pressed);
    EXPECT_EQ(s.At(1, 10), TColor(DarkenColor(uint32_t(pressed), 30)));
  }
}

// On the page side of the tab the edge pixel is the face colour, and on the opposite side it is
// the frame colour. Each tab position has its own pair of pixels.
TEST(HighlightTheme, TabOpensIntoThePageAndEditCornerReachesOutside) {
  TTeThemeHighlight h;
  const TColor face = h.GetColor(kckFace), frame = h.GetColor(kckFrame);
  struct Case {
    TTabPosition pos;
    int openX, openY, closedX, closedY;
  };
  const Case cases[] = {{tpTop, 20, 19, 20, 0}, {tpBottom, 20, 0, 20, 19},
                        {tpLeft, 39, 10, 0, 10}, {tpRight, 0, 10, 39, 10}};
  for (const Case& c : cases) {
    Surface s(40, 20);
    h.DrawTab(s.Canvas(), Rect(0, 0, 40, 20), c.pos, kdsNormal);
    EXPECT_EQ(s.At(c.openX, c.openY), face) << int(c.pos);
    EXPECT_EQ(s.At(c.closedX, c.closedY), frame) << int(c.pos);
  }
  Surface s(60, 60);
  // The rectangle is only 15 x 10. The window-coloured square still reaches (25,22), left of and
  // above the rectangle, while the frame lies on x 30.
  h.DrawEditFrame(s.Canvas(), Rect(30, 30, 45, 40), kdsNormal);
  EXPECT_EQ(s.At(25, 22), h.GetColor(kckWindow)) << "the corner square starts left of and above a small rectangle";
  EXPECT_EQ(s.At(30, 35), frame);
  Surface d(60, 60);
  h.DrawEditFrame(d.Canvas(), Rect(0, 0, 60, 60), kdsDisabled);
  EXPECT_EQ(d.At(0, 30), h.GetColor(kckDisabledFrame));
  EXPECT_EQ(d.At(7, 30), h.GetColor(kckDisabled));
  EXPECT_EQ(d.At(8, 30), TColor(0x007F007F)) << "one outline and seven rings";
}

TEST(HighlightTheme, LinesCaptionStripesLieOnRowsOfThree) {
  TTeThemeLines l;
  Surface s(200, 100);
  l.DrawCaption(s.Canvas(), 200, 100, Rect(4, 26, 196, 96), true, kbsStandard);
  const TColor stripe = ColorToRGB(clBtnShadow), fill = l.GetColor(kckActiveCaption);
  // Only rows 6 to 24 are checked. Rows that divide by 3, such as 6, 9 and 24, are stripes; worked
  // example: rows 7 and 8 are the caption colour.
  for (int y = 6; y < 25; ++y) EXPECT_EQ(s.At(100, y), y % 3 == 0 ? stripe : fill) << y;
  EXPECT_EQ(s.At(100, 30), TColor(0x007F007F)) << "no stripe reaches the client area";
  EXPECT_EQ(s.At(100, 0), l.GetColor(kckFrame));
}

TEST(HighlightTheme, SeparatorCheckMarkAndMarks) {
  TTeThemeHighlight h;
  TTeCustomItem separator(nullptr);
  separator.SetCaption("-");
  Surface c(10, 10);
  int32_t w = 0, hgt = 0;
  // A separator measures 9 high. Its line lies on the middle row, 4, in the button shadow colour.
  // Row 3 and x 1 keep the popup colour, so the line is inset from the left.
  h.MeasurePopupMenuItem(c.Canvas(), &separator, w, hgt);
  EXPECT_EQ(hgt, 9);
  {
    Surface s(100, 9);
    h.DrawPopupMenuItem(s.Canvas(), &separator, Rect(0, 0, 100, 9), false, false);
    EXPECT_EQ(s.At(50, 4), ColorToRGB(clBtnShadow));
    EXPECT_EQ(s.At(1, 4), h.GetColor(kckPopupMenu));
    EXPECT_EQ(s.At(50, 3), h.GetColor(kckPopupMenu));
  }
  {
    TTeCustomItem checked(nullptr);
    checked.SetCaption("Run");
    checked.SetChecked(true);
    checked.SetImageIndex(-1);
    Surface s(120, 23);
    h.DrawPopupMenuItem(s.Canvas(), &checked, Rect(0, 0, 120, 23), false, false);
    const int32_t column = checked.GetImageAreaWidth();
    // The position comes from the image column. Worked example: y is 23 / 2 + 1, which is 12 with
    // integer division.
    const int x = column / 2 - 2, y = 23 / 2 + 1;
    EXPECT_EQ(s.At(x, y), TColor(0)) << "the black stroke of the check mark";
    EXPECT_EQ(s.At(x + 5, y - 4), TColor(0x00FFFFFF)) << "its white edge (a polyline leaves out its last point)";
  }
  {
    Surface on(13, 13), off(13, 13);
    h.DrawCheckBox(on.Canvas(), Rect(0, 0, 13, 13), kdsNormal, cbChecked);
    h.DrawCheckBox(off.Canvas(), Rect(0, 0, 13, 13), kdsPressed, cbUnchecked);
    // Counts frame-coloured pixels in the inner 9 x 9 square. Any mark shape passes, as long as at
    // least one such pixel exists.
    int marks = 0;
    for (int y = 2; y < 11; ++y)
      for (int x = 2; x < 11; ++x) marks += on.At(x, y) == h.GetColor(kckFrame);
    EXPECT_GT(marks, 0);
    EXPECT_EQ(off.At(6, 6), h.GetColor(kckWindow)) << "a pressed box rests";
    // A pressed, unchecked box keeps its resting look: a window-coloured centre and an edge
    // darkened by 50.
    EXPECT_EQ(off.At(1, 1), TColor(DarkenColor(uint32_t(h.GetColor(kckWindow)), 50)));
  }
  {
    Surface s(20, 20);
    // Kind 8 is given by number. Only the face fill is drawn, so the centre is the face colour.
    h.DrawCaptionButton(s.Canvas(), Rect(0, 0, 20, 20), TTeCaptionButtonKind(8), false, false, true, kbsStandard);
    EXPECT_EQ(s.At(10, 10), h.GetColor(kckFace)) << "a kind the frame never asks for has no glyph";
  }
  {
    Surface s(100, 20);
    // A filled part 14 wide produces no block at all. One 30 wide produces one, with its first
    // block at x 3 in the pressed colour.
    h.DrawProgressBar(s.Canvas(), Rect(0, 0, 100, 20), Rect(0, 0, 14, 20), false, false);
    EXPECT_EQ(s.At(3, 10), TColor(0x007F007F)) << "narrower than one block: nothing";
    h.DrawProgressBar(s.Canvas(), Rect(0, 0, 100, 20), Rect(0, 0, 30, 20), false, false);
    EXPECT_EQ(s.At(3, 10), h.GetColor(kckPressed));
  }
}

TEST(HighlightTheme, EnginesSelectBothByName) {
  // Finalizing and then registering again means this test does not depend on whether some earlier
  // test has already registered the theme classes.
  FinalizeThemeClassList();
  RegisterThemeClasses();
  for (const char* name : {"Highlight", "Lines"}) {
    const TTeThemeClass* found = nullptr;
    for (const TTeThemeClass* cls : ThemeClassList())
      if (cls->GetName() == name) found = cls;
    ASSERT_NE(found, nullptr) << name;
    // The engine is made with a null owner. After SetThemeClass, the name of the theme it reports
    // matches the class that was looked up.
    TTeThemeEngine e(nullptr);
    e.SetThemeClass(*found);
    EXPECT_EQ(e.GetTheme()->GetName(), name);
    EXPECT_TRUE(e.ThemeAvailable());
  }
}

}  // namespace highlight
}  // namespace
