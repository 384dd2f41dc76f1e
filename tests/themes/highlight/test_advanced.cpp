// The themes "Advanced" and "KDE": their tables, the disabled button left as an outline, the speed
// button's states (a flat one at rest draws nothing), the tab's strip towards the page, no region,
// and KDE's own caption: the embossed dot tile, the frame in the caption colour and its glyphs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/os/gdi/Gdi.h"
#include "tests/themes/highlight/ThemeSurface.h"
#include "themed_controls/te_menus.h"
#include "themes/ksthemeengine.h"
#include "themes/tethemekde.h"
#include "themes/tethemestd.h"

namespace {
namespace classic {

using namespace te_test;

using theme_test::kUntouched;
using theme_test::Surface;

// L and D build the expected colours the same way the themes shade their rings, through
// LightenColor and DarkenColor with the step n. For example, L(face, 150) is the lit outer ring
// and D(face, 150) is the dark one.
TColor L(TColor c, int n) { return TColor(LightenColor(uint32_t(c), uint8_t(n))); }
TColor D(TColor c, int n) { return TColor(DarkenColor(uint32_t(c), uint8_t(n))); }

// The tables before the hue and brightness shifts.
template <class T>
struct Open : T {
  using T::BaseColor;
};

// Covers three things for both themes: the registry builds each one by name after
// RegisterThemeClasses, the raw BaseColor and metric tables match side by side, and neither theme
// shapes its form.
TEST(AdvancedTheme, TablesAndNames) {
  Open<TTeThemeStd> std;
  Open<TTeThemeKDE> kde;
  EXPECT_EQ(std.GetName(), "Advanced");
  EXPECT_EQ(kde.GetName(), "KDE");
  RegisterThemeClasses();
  for (const char* name : {"Advanced", "KDE"}) {
    const TTeThemeClass* found = nullptr;
    // If two classes share a name, the last one wins. A name that is not found makes ASSERT_NE end
    // the whole test, not just this pass.
    for (const TTeThemeClass* cls : ThemeClassList())
      if (cls->GetName() == name) found = cls;
    ASSERT_NE(found, nullptr) << name;
    // The unique_ptr owns the theme that Create returns, so each built theme is deleted at the end
    // of its pass.
    std::unique_ptr<TTeTheme> made(found->Create());
    EXPECT_EQ(made->GetName(), name);
    EXPECT_TRUE(made->IsAvailable());
  }

  // Both themes expect the menu bar and popup rows to be the face colour resolved to RGB and then
  // lightened by 10.
  const TColor lifted = L(ColorToRGB(clBtnFace), 10);
  struct Row {
    TTeColorKind kind;
    TColor advanced, kde;
  };
  // Each row gives the base colour for Advanced, then for KDE. Rows such as clWindow and
  // clHighlight expect the system constant itself, so BaseColor returns those unresolved. Kind 26
  // is given by number and falls back to FallbackPixel, like kckReserved4.
  const Row colours[] = {
      {kckActiveCaption, clActiveCaption, 0x00956E52},
      {kckInactiveCaption, clInactiveCaption, 0x00808080},
      {kckCaptionTextShadow, 0x00000000, 0x00000000},
      {kckActiveCaptionText, 0x00FFFFFF, 0x00FFFFFF},
      {kckReserved4, TColor(FallbackPixel), TColor(FallbackPixel)},
      {kckWindow, clWindow, clWindow},
      {kckFrame, 0x00000000, 0x00000000},
      {kckPressed, clHighlight, clHighlight},
      {kckDisabled, 0x00FBFEFE, 0x00FBFEFE},
      {kckDisabledFrame, 0x00B1C5C5, 0x00B1C5C5},
      {kckFace, clBtnFace, clBtnFace},
      {kckHot, 0x00DCDCE6, 0x00E6DCDC},
      {kckMenuFrame, 0x00000000, 0x00000000},
      {kckMenuBar, lifted, lifted},
      {kckMenuBarSelected, clHighlight, clHighlight},
      {kckPopupMenu, lifted, lifted},
      {kckMenuBarSelectedText, clHighlightText, clHighlightText},
      {kckPopupText, clMenuText, clMenuText},
      {kckDisabledText, 0x00808080, 0x00808080},
      {kckPanelCaptionLight, 0x00FFCE95, 0x00FFCE95},
      {kckPanelCaptionDark, 0x00C56A31, 0x00C56A31},
      {TTeColorKind(26), TColor(FallbackPixel), TColor(FallbackPixel)},
  };
  // Streaming the kind's number into the message names the row that failed.
  for (const Row& r : colours) {
    EXPECT_EQ(std.BaseColor(r.kind), r.advanced) << int(r.kind);
    EXPECT_EQ(kde.BaseColor(r.kind), r.kde) << int(r.kind);
  }
  // Greys pass the shifts unchanged; kind 4 resolves to the scroll-bar colour.
  EXPECT_EQ(std.GetColor(kckDisabledText), 0x00808080);
  // Kind 40 is given by number and lies past every named kind. GetColor still resolves it, to the
  // scroll-bar colour as RGB.
  EXPECT_EQ(std.GetColor(TTeColorKind(40)), ColorToRGB(clScrollBar));

  struct Metric {
    TTeMetricKind kind;
    int32_t advanced, kde;
  };
  // Each pair is Advanced, then KDE. The two themes differ mostly in caption and caption-button
  // geometry. Kind 30, given by number, reads 0 in both.
  const Metric metrics[] = {{kmkFrameBorder, 3, 3},         {kmkCaptionHeight, 23, 20},
                            {kmkToolCaptionHeight, 20, 20}, {kmkCaptionCornerWidth, 10, 30},
                            {kmkCaptionButtonWidth, 18, 16}, {kmkCaptionButtonHeight, 15, 16},
                            {kmkToolButtonWidth, 14, 16},   {kmkToolButtonHeight, 12, 16},
                            {kmkCaptionIndent, 6, 3},       {kmkToolCaptionTop, 6, 3},
                            {kmkMenuItemHeight, 23, 23},    {kmkCheckBoxWidth, 13, 13},
                            {kmkTabHeight, 21, 21},         {kmkReserved29, 11, 11},
                            {TTeMetricKind(30), 0, 0}};
  for (const Metric& m : metrics) {
    EXPECT_EQ(std.GetMetric(m.kind), m.advanced) << int(m.kind);
    EXPECT_EQ(kde.GetMetric(m.kind), m.kde) << int(m.kind);
  }
  // For each caption and menu font kind: Advanced uses Tahoma and sets bold only on the two
  // caption kinds. KDE uses Verdana at size 9 for the caption and 8 for everything else.
  for (TTeFontKind f : {kfkCaption, kfkToolCaption, kfkMenuBar, kfkPopupMenu, kfkPanelCaption}) {
    EXPECT_EQ(std.GetFontName(f), "Tahoma");
    EXPECT_EQ(kde.GetFontName(f), "Verdana");
    EXPECT_EQ(kde.GetFontSize(f), f == kfkCaption ? 9 : 8);
    EXPECT_EQ(std.GetFontStyle(f).Contains(fsBold), f == kfkCaption || f == kfkToolCaption);
  }
  EXPECT_TRUE(std.CaptionTextShadow());
  // Neither theme makes a window region for any border style, so the form keeps its plain
  // rectangle.
  for (TTeBorderStyle b : {kbsNone, kbsStandard, kbsToolWindow}) {
    EXPECT_EQ(std.CreateFormRegion(200, 100, b), nullptr);
    EXPECT_EQ(kde.CreateFormRegion(200, 100, b), nullptr);
  }
}

// Sets COLOR_BTNFACE to a grey, reads the menu bar colour, then restores the system colour before
// any check. Worked example: each channel 0x60 is 96, and 96 + 10 is 106, or 0x6A, so the grey
// 0x00606060 lifts to 0x006A6A6A.
TEST(AdvancedTheme, MenuBarFollowsTheFaceColourAtTheNextCall) {
  TTeThemeStd std;
  const INT index = COLOR_BTNFACE;
  const COLORREF before = GetSysColor(COLOR_BTNFACE);
  const COLORREF grey = 0x00606060;
  SetSysColors(1, &index, &grey);
  const TColor lifted = std.GetColor(kckMenuBar);
  SetSysColors(1, &index, &before);
  EXPECT_EQ(lifted, 0x006A6A6A);
  // The second read already follows the restored face. This shows GetColor reads the system colour
  // on each call rather than keeping the value from the first call.
  EXPECT_EQ(std.GetColor(kckMenuBar), L(TColor(before), 10));
}

// A disabled 40 x 20 button is drawn by both themes. The corners and an edge midpoint take the
// disabled colour, while pixels one in and at the centre keep the surface colour, so only a
// one-pixel ring is drawn.
TEST(AdvancedTheme, DisabledButtonIsAnOutlineOnly) {
  TTeThemeStd std;
  TTeThemeKDE kde;
  // The static_cast to the base type lets one initializer list hold two different theme types.
  for (TTeTheme* t : {static_cast<TTeTheme*>(&std), static_cast<TTeTheme*>(&kde)}) {
    Surface s(40, 20);
    t->DrawButton(s.Canvas(), 40, 20, kdsDisabled);
    const TColor frame = t->GetColor(kckDisabled);
    for (TPoint p : {TPoint{0, 0}, TPoint{20, 0}, TPoint{39, 19}, TPoint{0, 10}})
      EXPECT_EQ(s.At(p.X, p.Y), frame) << t->GetName() << " " << p.X << "," << p.Y;
    for (TPoint p : {TPoint{1, 1}, TPoint{20, 10}, TPoint{38, 18}})
      EXPECT_EQ(s.At(p.X, p.Y), kUntouched) << t->GetName() << " " << p.X << "," << p.Y;
  }
}

// What a 20 x 20 speed button shows at its corner, one pixel in, and in its middle (x 10, y 9:
// checker pixels there are of the first colour).
TEST(AdvancedTheme, SpeedButtonByFlatStateAndDown) {
  TTeThemeStd std;
  TTeThemeKDE kde;
  const TColor face = std.GetColor(kckFace), hot = std.GetColor(kckHot), khot = kde.GetColor(kckHot);
  constexpr TColor none = kUntouched;
  struct Case {
    TTeTheme* theme;
    bool flat;
    TTeDrawState state;
    bool down;
    TColor corner, inner, middle;
  };
  // Each row gives theme, flat, state, down, then the expected colours at (0,0), (1,1) and (10,9);
  // "none" means the pixel was left alone. In Advanced, a raised button at rest gets a lit ring
  // with the face one pixel in. Pressing or setting down gives a dark ring and a D(face, 90) inner
  // ring. A flat down button shows a white inner ring.
  const Case cases[] = {
      {&std, true, kdsNormal, false, none, none, none},
      {&std, false, kdsHot, false, none, none, none},
      {&std, false, kdsHot, true, none, none, none},
      {&std, true, kdsDisabled, true, none, none, none},
      {&std, false, kdsDisabled, false, none, none, none},
      {&std, false, kdsNormal, false, L(face, 150), face, face},
      {&std, false, kdsNormal, true, D(face, 150), D(face, 90), face},
      {&std, false, kdsPressed, true, D(face, 150), D(face, 90), face},
      {&std, true, kdsNormal, true, D(face, 150), 0x00FFFFFF, face},
      {&std, true, kdsHot, false, L(hot, 150), hot, hot},
      {&std, true, kdsHot, true, D(hot, 150), 0x00FFFFFF, hot},
      {&std, true, kdsPressed, false, D(face, 150), face, face},
      {&kde, true, kdsNormal, false, none, none, none},
      {&kde, false, kdsHot, false, none, none, none},
      {&kde, false, kdsNormal, false, L(face, 120), L(face, 120), face},
      {&kde, false, kdsPressed, false, D(face, 120), D(face, 120), face},
      {&kde, true, kdsHot, false, L(khot, 120), khot, khot},
  };
  // Each case gets a fresh surface, so nothing drawn in one row can show up in the next.
  for (const Case& c : cases) {
    Surface s(20, 20);
    c.theme->DrawSpeedButton(s.Canvas(), Rect(0, 0, 20, 20), c.state, c.flat, c.down);
    // The label names the theme, flat or raised, the state number and down, so a failure points to
    // its row.
    const std::string what = c.theme->GetName() + (c.flat ? " flat" : " raised") + " state " +
                             std::to_string(int(c.state)) + (c.down ? " down" : "");
    EXPECT_EQ(s.At(0, 0), c.corner) << what;
    EXPECT_EQ(s.At(1, 1), c.inner) << what;
    EXPECT_EQ(s.At(10, 9), c.middle) << what;
    // For down buttons that are not pressed, the middle is the face at (10,9) and white at
    // (10,10). These two neighbours fix the phase of the checker pattern.
    if (c.down && c.middle != none && c.state != kdsPressed) {
      EXPECT_EQ(s.At(10, 10), TColor(0x00FFFFFF)) << what << ": a checker of the face and white";
    }
  }
}

// The selected item's fill reaches both corners, (0,0) and (59,22), in kckPopupSelected.
TEST(AdvancedTheme, MenusWithoutOutlines) {
  TTeThemeStd std;
  TTeThemeKDE kde;
  // A selected popup item is a plain fill: no frame in the menu-frame colour.
  TTeCustomItem item(nullptr);
  item.SetCaption("Run");
  Surface s(60, 23);
  std.DrawPopupMenuItem(s.Canvas(), &item, Rect(0, 0, 60, 23), true, true);
  EXPECT_EQ(s.At(0, 0), std.GetColor(kckPopupSelected));
  EXPECT_EQ(s.At(59, 22), std.GetColor(kckPopupSelected));
  // The popup's border: Advanced closes its two rings with a ring of the bar colour, KDE stops at
  // two like rings.
  const TColor m = std.GetColor(kckMenuBar);
  struct Case {
    TTeTheme* theme;
    TColor outer, second, third;
  };
  // In both themes the centre (20,20) stays untouched, so DrawPopupMenuBackground paints only its
  // border rings and leaves the inside to the items.
  for (const Case& c : {Case{&std, L(m, 150), m, m}, Case{&kde, L(m, 120), L(m, 120), kUntouched}}) {
    Surface p(40, 40);
    c.theme->DrawPopupMenuBackground(p.Canvas(), 40, 40);
    EXPECT_EQ(p.At(0, 20), c.outer) << c.theme->GetName();
    EXPECT_EQ(p.At(1, 20), c.second) << c.theme->GetName();
    EXPECT_EQ(p.At(2, 20), c.third) << c.theme->GetName();
    EXPECT_EQ(p.At(20, 20), kUntouched) << c.theme->GetName();
  }
}

// The tab is focused. For tpTop the strip pixel is at y 31, below the rectangle's bottom edge at
// 30, while y 8 above the tab stays untouched. The other positions mirror this, and the centre
// (25,20) is the face every time.
TEST(AdvancedTheme, TabStripFacesThePage) {
  TTeThemeStd std;
  const TColor face = std.GetColor(kckFace);
  // The tab at (10, 10, 40, 30): the strip lies just beyond the tab's side towards the page.
  struct Case {
    TTabPosition pos;
    TPoint strip, far;
  };
  const Case cases[] = {{tpTop, {20, 31}, {20, 8}},
                        {tpBottom, {20, 8}, {20, 31}},
                        {tpLeft, {41, 20}, {8, 20}},
                        {tpRight, {8, 20}, {41, 20}}};
  for (const Case& c : cases) {
    Surface s(50, 40);
    std.DrawTab(s.Canvas(), Rect(10, 10, 40, 30), c.pos, kdsFocused);
    EXPECT_EQ(s.At(c.strip.X, c.strip.Y), face) << int(c.pos);
    EXPECT_EQ(s.At(c.far.X, c.far.Y), kUntouched) << int(c.pos);
    EXPECT_EQ(s.At(25, 20), face) << int(c.pos);
  }
}

// Draws the same caption once as a standard border and once as a tool window. Comparing every one
// of the 60 rows shows the border style changes nothing in Advanced. The frame is lit at x 0, dark
// at x 119, and the face at x 2.
TEST(AdvancedTheme, CaptionIsTheSameForToolWindows) {
  TTeThemeStd std;
  Surface a(120, 60), b(120, 60);
  std.DrawCaption(a.Canvas(), 120, 60, Rect(3, 26, 117, 57), true, kbsStandard);
  std.DrawCaption(b.Canvas(), 120, 60, Rect(3, 26, 117, 57), true, kbsToolWindow);
  // RgbRow reads x 0 to 119 of one row. Streaming y names the first row that differs.
  for (int y = 0; y < 60; ++y) EXPECT_EQ(RgbRow(a.bitmap, y, 0, 120), RgbRow(b.bitmap, y, 0, 120)) << y;
  const TColor face = std.GetColor(kckFace);
  EXPECT_EQ(a.At(0, 30), L(face, 150));
  EXPECT_EQ(a.At(119, 30), D(face, 150));
  EXPECT_EQ(a.At(2, 30), face);
  EXPECT_EQ(a.At(3, 10), std.GetColor(kckActiveCaption)) << "the gradient starts at the caption colour";
}

// The dots follow the canvas grid, not the rectangle. Light dots fall where x and y are both
// multiples of 4, and dark dots where both leave 1 mod 4. The rectangle starts at 3, yet (4,4) is
// light and (3,3) plain. Worked example: (13,13) leaves 1 mod 4 on both axes, so it is dark.
TEST(KDETheme, DottedTileFromTheCanvasOrigin) {
  const TColor c = 0x00956E52;
  const TColor light = L(c, 60), dark = D(c, 60);
  Surface s(20, 20);
  FillDottedRect(s.Canvas(), Rect(3, 3, 20, 20), c);
  struct Px {
    int x, y;
    TColor want;
  };
  const Px px[] = {{4, 4, light},  {5, 5, dark},  {8, 4, light}, {9, 5, dark}, {4, 8, light},
                   {12, 12, light}, {13, 13, dark}, {3, 3, c},     {6, 6, c},    {5, 4, c},
                   {2, 2, kUntouched}, {0, 0, kUntouched}};
  for (const Px& p : px) EXPECT_EQ(s.At(p.x, p.y), p.want) << p.x << "," << p.y;

  Surface clamped(12, 12);
  // The rectangle is clamped to the canvas, and the grid stays tied to the origin: (0,0) is light
  // and (1,1) dark. The right and bottom edges at 6 are exclusive, so (6,6) is left alone.
  FillDottedRect(clamped.Canvas(), Rect(-6, -6, 6, 6), c);
  EXPECT_EQ(clamped.At(0, 0), light);
  EXPECT_EQ(clamped.At(1, 1), dark);
  EXPECT_EQ(clamped.At(6, 6), kUntouched);
  // This rectangle has zero width, from 8 to 8. The next one lies wholly left of x 0 and is empty
  // once clamped. Neither call fills anything.
  FillDottedRect(clamped.Canvas(), Rect(8, 8, 8, 12), c);
  FillDottedRect(clamped.Canvas(), Rect(-4, 8, -1, 12), c);
  EXPECT_EQ(clamped.At(8, 8), kUntouched) << "an empty rectangle is not filled";
  EXPECT_EQ(clamped.At(0, 8), kUntouched) << "left of the canvas after clamping: empty";
}

// For both the active and the inactive caption, the frame is drawn in that caption's colour c. The
// outer ring is lit on the left and top and dark on the right, and rings 1 and 2 are plain c. The
// title dots follow the canvas grid: 8 mod 4 is 0, so (8,8) is light, and 9 mod 4 is 1, so (9,9)
// is dark.
TEST(KDETheme, CaptionDotsAndFrameInTheCaptionColour) {
  TTeThemeKDE kde;
  for (bool active : {true, false}) {
    const TColor c = kde.GetColor(active ? kckActiveCaption : kckInactiveCaption);
    Surface s(200, 100);
    kde.DrawCaption(s.Canvas(), 200, 100, Rect(3, 23, 197, 97), active, kbsStandard);
    EXPECT_EQ(s.At(0, 50), L(c, 60)) << active;
    EXPECT_EQ(s.At(100, 0), L(c, 60)) << active;
    EXPECT_EQ(s.At(199, 50), D(c, 60)) << active;
    EXPECT_EQ(s.At(1, 50), c) << active;
    EXPECT_EQ(s.At(2, 50), c) << active;
    EXPECT_EQ(s.At(8, 8), L(c, 60)) << active;
    EXPECT_EQ(s.At(9, 9), D(c, 60)) << active;
    EXPECT_EQ(s.At(10, 10), c) << active;
    EXPECT_EQ(s.At(100, 50), kUntouched) << "the client area is the form's";
  }
}

// The check covers all 400 pixels, so the 4 x 4 square must be the only black. Worked example: G
// is 14 wide, (14 - 4) / 2 is 5, and 3 + 5 gives a left edge of 8; pressing moves it one pixel
// right and down.
TEST(KDETheme, MinimizeGlyphMovesWhenPressed) {
  TTeThemeKDE kde;
  for (bool pressed : {false, true}) {
    Surface s(20, 20);
    kde.DrawCaptionButton(s.Canvas(), Rect(2, 2, 18, 18), kcbMinimize, false, pressed, true, kbsStandard);
    // G is the button shrunk by 1, (3, 3, 17, 17); the 4 x 4 square is centred in it.
    const int x0 = 8 + (pressed ? 1 : 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        // The square sits on the diagonal, so x0 bounds both x and y.
        const bool inside = x >= x0 && x < x0 + 4 && y >= x0 && y < x0 + 4;
        EXPECT_EQ(s.At(x, y) == clBlack, inside) << pressed << " " << x << "," << y;
      }
    EXPECT_EQ(s.At(1, 1), kde.GetColor(kckFace)) << "a one-pixel face margin";
    EXPECT_EQ(s.At(0, 0), kUntouched);
    EXPECT_EQ(s.At(2, 2), D(kde.GetColor(kckFace), 120)) << "sunk into a groove";
    // The ring at 3 is lit at rest and dark when pressed, inside the groove at 2 that is always
    // dark.
    EXPECT_EQ(s.At(3, 3), pressed ? D(kde.GetColor(kckFace), 120) : L(kde.GetColor(kckFace), 120));
  }
}

// A panel button: the ring lies on the button shrunk by one, raised over the groove unless
// pressed, and the fill starts right inside it.
TEST(KDETheme, PanelButtonRingOnePixelIn) {
  TTeThemeKDE kde;
  const TColor face = kde.GetColor(kckFace);
  for (TTeDrawState state : {kdsNormal, kdsPressed}) {
    Surface s(20, 20);
    // The rectangle is 20 x 20. x 0 stays untouched, the ring lies at x 1 and x 18, and the face
    // fills x 2 to x 17. Pressing swaps which side is lit.
    kde.DrawPanelButton(s.Canvas(), Rect(0, 0, 20, 20), 0, state, false);
    const bool pressed = state == kdsPressed;
    EXPECT_EQ(s.At(0, 10), kUntouched) << pressed;
    EXPECT_EQ(s.At(1, 10), pressed ? D(face, 120) : L(face, 120)) << pressed;
    EXPECT_EQ(s.At(18, 10), pressed ? L(face, 120) : D(face, 120)) << pressed;
    EXPECT_EQ(s.At(2, 10), face) << pressed;
    EXPECT_EQ(s.At(17, 10), face) << pressed;
  }
}

// Both themes draw the same parts. Advanced grades its two rings in strength, while KDE uses one
// step of 120 for both rings.
TEST(KDETheme, RingsOfOneStrength) {
  TTeThemeStd std;
  TTeThemeKDE kde;
  const TColor face = std.GetColor(kckFace);
  struct Case {
    TTeTheme* theme;
    TColor outer, inner;
  };
  // A check box's well: two sunken rings in KDE, in "Advanced" a soft ring then a deep one.
  for (const Case& c : {Case{&std, D(face, 90), D(face, 150)}, Case{&kde, D(face, 120), D(face, 120)}}) {
    Surface s(13, 13);
    c.theme->DrawCheckBox(s.Canvas(), Rect(0, 0, 13, 13), kdsNormal, cbUnchecked);
    EXPECT_EQ(s.At(0, 5), c.outer) << c.theme->GetName();
    EXPECT_EQ(s.At(1, 5), c.inner) << c.theme->GetName();
    // The inside of the box, at (6,6), is the theme's window colour.
    EXPECT_EQ(s.At(6, 6), c.theme->GetColor(kckWindow)) << c.theme->GetName();
  }
  // A push button: KDE's second ring is lit like the first.
  for (const Case& c : {Case{&std, L(face, 150), face}, Case{&kde, L(face, 120), L(face, 120)}}) {
    Surface s(40, 20);
    c.theme->DrawButton(s.Canvas(), 40, 20, kdsNormal);
    EXPECT_EQ(s.At(0, 10), c.outer) << c.theme->GetName();
    EXPECT_EQ(s.At(1, 10), c.inner) << c.theme->GetName();
    // The button's middle, at (20,10), is the face colour in both themes.
    EXPECT_EQ(s.At(20, 10), face) << c.theme->GetName();
  }
}

}  // namespace classic
}  // namespace
