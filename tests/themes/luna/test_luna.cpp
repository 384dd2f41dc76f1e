// The themes "Luna" and "MetalLuna": the built-in skins, their key colour, the tables, the window
// region, recolouring, and which skin cell each part takes in each state (proved on a synthetic
// pair of skins with one colour per cell).  Damaged skins fall back to drawing without them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Streams.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "tests/themes/luna/LunaSkins.h"
#include "themed_controls/te_menus.h"
#include "themes/ksthemeengine.h"
#include "themed_controls/te_statusbar.h"
#include "themes/tethemeluna.h"
#include "themes/tethememetalluna.h"

namespace {
namespace luna {

using namespace te_test;
using namespace luna_test;

// A theme drawing surface filled with the pixel 0xFF123456, which At reads back as kUntouched.
struct Surface : ThemeSurface {
  Surface(int w, int h) : ThemeSurface(w, h, 0xFF123456) {}
};
// The fill colour as At reports it, red and blue swapped into TColor order; any part that draws
// over a sampled point changes it.
constexpr TColor kUntouched = 0x00563412;
constexpr TColor kKeyCopied = 0x007F007F;  // a key pixel copied by an opaque draw

// ---------------------------------------------------------------- built-in skins

TEST(LunaTheme, BuiltInSkinsHaveTheirSizesAndKeyedCorners) {
  TTeThemeLuna luna;
  TTeThemeMetalLuna metal;
  // MetalLuna is checked through a TTeThemeLuna pointer, so both themes run the same checks.
  for (TTeThemeLuna* t : {&luna, static_cast<TTeThemeLuna*>(&metal)}) {
    SCOPED_TRACE(t->GetName());
    EXPECT_EQ(t->SkinError(), "");
    ASSERT_EQ(t->MainSkin()->Width(), 190);
    ASSERT_EQ(t->MainSkin()->Height(), 372);
    ASSERT_EQ(t->SecondSkin()->Width(), 196);
    ASSERT_EQ(t->SecondSkin()->Height(), 435);
    // The caption's rounded corners are key pixels, exactly where the region is cut.
    for (TTeBitmap* skin : {t->MainSkin(), t->SecondSkin()}) {
      // Key at both ends of row 0, where the region cuts five pixels from each end, and not at
      // column 5 just inside.
      EXPECT_EQ(skin->GetPixel(0, 0), KeyPixel);
      EXPECT_EQ(skin->GetPixel(4, 0), KeyPixel);
      EXPECT_EQ(skin->GetPixel(65, 0), KeyPixel);
      EXPECT_NE(skin->GetPixel(5, 0), KeyPixel);
      EXPECT_NE(skin->GetPixel(1, 5), KeyPixel);
      EXPECT_NE(skin->GetPixel(33, 14), KeyPixel) << "the caption is drawn";
    }
    // The close button is red-dominated, the caption blue- or grey-dominated.
    const TColor close = PixelToColor(t->MainSkin()->GetPixel(10, 75));
    // Red is a TColor's low byte and blue its third, so this compares red with blue.
    EXPECT_GT(close & 0xFF, (close >> 16) & 0xFF);
  }
  // (33, 14) lies inside the caption's middle piece.
  EXPECT_NE(luna.MainSkin()->GetPixel(33, 14), metal.MainSkin()->GetPixel(33, 14))
      << "blue and silver differ";
}

// ---------------------------------------------------------------- tables

TEST(LunaTheme, TablesOfBothThemes) {
  TTeThemeLuna luna;
  TTeThemeMetalLuna metal;
  EXPECT_EQ(luna.GetName(), "Luna");
  EXPECT_EQ(metal.GetName(), "MetalLuna");
  EXPECT_TRUE(luna.IsAvailable());
  EXPECT_TRUE(metal.IsAvailable());
  EXPECT_TRUE(metal.CaptionTextShadow());
  // Both themes share this table of 30 metrics, indexed by kind 0..29.
  const int metrics[30] = {3,  2,  29, 19, 10, 21, 21, 14, 14, 4,  4,  3, 3,  3,  22,
                           17, 16, 16, 16, 16, 11, 22, 4,  22, 17, 17, 2, 21, 15, 11};
  for (int k = 0; k < 30; ++k) {
    EXPECT_EQ(luna.GetMetric(TTeMetricKind(k)), metrics[k]) << k;
    EXPECT_EQ(metal.GetMetric(TTeMetricKind(k)), metrics[k]) << k;
  }
  // A kind past the end of the table gives 0.
  EXPECT_EQ(luna.GetMetric(TTeMetricKind(30)), 0);
  // Entries that follow the system scroll-bar colour are compared with it resolved to RGB, so the
  // check holds whatever the system colours are.
  const TColor scroll = ColorToRGB(clScrollBar);
  struct Row {
    int Kind;
    TColor Luna, Metal;
  };
  // Kind 200 lies beyond the listed kinds and is expected to give the same as kind 0.
  const Row rows[] = {
      {0, scroll, scroll},      {1, scroll, scroll},      {2, 0x000000, 0xFFFFFF},  {3, 0xFFFFFF, 0x800000},
      {4, scroll, scroll},      {5, 0xFFFFFF, 0x808080},  {6, 0xF7FBFF, 0xFFF8F8},  {7, 0xC56A31, 0xB8A3A3},
      {8, 0x21C321, 0x7B5A5A},  {9, 0xFBFEFE, 0xFBFEFE},  {10, 0xB1C5C5, 0xB1C5C5}, {11, 0xDEEBEF, 0xE4DFE0},
      {12, scroll, scroll},     {13, 0x808080, 0x808080}, {14, 0xFFFFFF, 0xFFFFFF}, {15, 0xC56A31, 0xB8A3A3},
      {16, 0xFFFFFF, 0xFFFFFF}, {17, 0xC56A31, 0xB8A3A3}, {18, 0x000000, 0x000000}, {19, 0xFFFFFF, 0xFFFFFF},
      {20, 0x000000, 0x000000}, {21, 0xFFFFFF, 0xFFFFFF}, {22, 0x808080, 0x808080}, {23, 0x000000, 0x000000},
      {24, 0xFFCE95, 0xF0E6E6}, {25, 0xC56A31, 0xADA3A3}, {26, scroll, scroll},     {200, scroll, scroll}};
  // With both shifts 0 a colour still goes through the hue step, which rounds its hue to 255ths of
  // a turn: the table value so rounded is the answer, exactly.
  auto rounded = [](TColor c) { return PixelToColor(::ChangeHue(ColorToPixel(c, 255), 0)); };
  for (const Row& r : rows) {
    EXPECT_EQ(luna.GetColor(TTeColorKind(r.Kind)), rounded(r.Luna)) << "Luna kind " << r.Kind;
    EXPECT_EQ(metal.GetColor(TTeColorKind(r.Kind)), rounded(r.Metal)) << "MetalLuna kind " << r.Kind;
  }
  // Greys, white and black come back exactly.
  EXPECT_EQ(luna.GetColor(kckMenuBar), TColor(0xFFFFFF));
  EXPECT_EQ(metal.GetColor(kckDisabledText), TColor(0x808080));
  EXPECT_EQ(luna.GetColor(kckCaptionTextShadow), TColor(0x000000));
  EXPECT_EQ(metal.GetColor(kckCaptionTextShadow), TColor(0xFFFFFF));
  // Luna's font name is Tahoma for all five kinds, MetalLuna's size is 10 for the caption and 8
  // otherwise, and Luna uses bold only for the two caption kinds.
  for (TTeFontKind k : {kfkCaption, kfkToolCaption, kfkMenuBar, kfkPopupMenu, kfkPanelCaption}) {
    EXPECT_EQ(luna.GetFontName(k), "Tahoma");
    EXPECT_EQ(metal.GetFontSize(k), k == kfkCaption ? 10 : 8);
    EXPECT_EQ(luna.GetFontStyle(k).Contains(fsBold), k == kfkCaption || k == kfkToolCaption);
  }
}

TEST(LunaTheme, RegionMissesExactlyTheCaptionCorners) {
  TTeThemeLuna luna;
  // True where the region must be missing: only in rows 0 to 4, corner[y] pixels from each end.
  auto cut = [](int x, int y, int w) {
    static const int corner[5] = {5, 3, 2, 1, 1};  // pixels cut from each end of rows 0 to 4
    return y < 5 && (x < corner[y] || x >= w - corner[y]);
  };
  HRGN r = luna.CreateFormRegion(200, 100, kbsStandard);
  ASSERT_NE(r, nullptr);
  // The scan reaches x = -1, x = 200 and y = 100 to prove nothing outside the window is included;
  // row 0 misses x 0..4 and 195..199, row 3 only x 0 and 199.
  for (int y = 0; y < 101; ++y)
    for (int x = -1; x < 201; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < 200 && y < 100 && !cut(x, y, 200);
      ASSERT_EQ(PtInRegion(r, x, y) != 0, inside) << x << "," << y;
    }
  DeleteObject(r);
  // Tool windows, kbsNone and the out-of-range value 7 each give the whole rectangle, corners
  // included.
  for (TTeBorderStyle s : {kbsToolWindow, kbsNone, TTeBorderStyle(7)}) {
    HRGN full = luna.CreateFormRegion(200, 100, s);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(PtInRegion(full, 0, 0));
    EXPECT_TRUE(PtInRegion(full, 199, 0));
    EXPECT_FALSE(PtInRegion(full, 200, 50));
    DeleteObject(full);
  }
}

// ---------------------------------------------------------------- recolouring

TEST(LunaTheme, AHueShiftAndBackLeavesNoTrace) {
  TTeThemeLuna fresh, shifted;
  shifted.SetDeltaHue(30);
  shifted.SetDeltaBrightness(20);
  int changed = 0;
  // Compares the raw pixel words of the two main pictures.
  for (int i = 0; i < 190 * 372; ++i) changed += shifted.MainSkin()->Bits()[i] != fresh.MainSkin()->Bits()[i];
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(shifted.MainSkin()->GetPixel(0, 0), KeyPixel) << "key pixels are not recoloured";
  shifted.SetDeltaHue(0);
  shifted.SetDeltaBrightness(0);
  // The pictures are reloaded and shifted by 0, which only rounds hues to 255ths of a turn.
  for (TTeBitmap* skin : {fresh.MainSkin(), fresh.SecondSkin()}) {
    // fresh is put through the same zero shift by hand, so both themes carry the same hue rounding
    // and can be compared bit for bit.
    skin->ChangeHue(0);
    skin->ChangeBrightness(0);
  }
  for (int i = 0; i < 190 * 372; ++i)
    ASSERT_EQ(shifted.MainSkin()->Bits()[i], fresh.MainSkin()->Bits()[i]) << i;
  for (int i = 0; i < 196 * 435; ++i)
    ASSERT_EQ(shifted.SecondSkin()->Bits()[i], fresh.SecondSkin()->Bits()[i]) << i;
  // The colour table is back to its unshifted white as well.
  EXPECT_EQ(shifted.GetColor(kckMenuBar), TColor(0xFFFFFF));
}

// ---------------------------------------------------------------- synthetic skins

class LunaCells : public ::testing::Test {
 protected:
  // Each test of this fixture runs with synthetic pictures under all four names; MetalLuna's
  // second picture lacks the key at its top-left, which is how KeyColourWithinTolerance tells the
  // two keying rules apart.
  LunaCells()
      : skins_({{"XP_MAIN", SyntheticSkin(kMain)},
                {"XP_MAIN1", SyntheticSkin(kSecond)},
                {"XP_METAL_MAIN", SyntheticSkin(kMain)},
                {"XP_METAL_MAIN1", SyntheticSkin(kSecond, false)}}) {}
  // Built before the test body, so every theme made inside a test loads the synthetic pictures,
  // and the earlier ones are registered again when the test ends.
  ScopedSkins skins_;
};

TEST_F(LunaCells, KeyColourWithinTolerance) {
  TTeThemeLuna luna;
  TTeThemeMetalLuna metal;
  ASSERT_EQ(luna.SkinError(), "");
  // Luna keys its second picture by the top-left pixel, MetalLuna by the bottom-left one.
  EXPECT_EQ(luna.SecondSkin()->GetPixel(0, 434), KeyPixel);
  EXPECT_EQ(metal.SecondSkin()->GetPixel(0, 434), KeyPixel);
  EXPECT_EQ(metal.SecondSkin()->GetPixel(195, 434), KeyPixel);
  // 0x1E140A is kCorner's (10, 20, 30) in TColor order, so MetalLuna kept this pixel instead of
  // taking it as the key.
  EXPECT_EQ(PixelToColor(metal.SecondSkin()->GetPixel(0, 0)), TColor(0x1E140A)) << "not the key there";
  for (TTeThemeLuna* t : {&luna, static_cast<TTeThemeLuna*>(&metal)})
    for (TTeBitmap* skin : {t->MainSkin(), t->SecondSkin()}) {
      const int bottom = skin->Height() - 1;
      // x = 20 and 21 on the bottom row hold kNearKey and kFarKey.
      EXPECT_EQ(skin->GetPixel(20, bottom), KeyPixel) << "each channel within 5 of the key";
      EXPECT_NE(skin->GetPixel(21, bottom), KeyPixel) << "one channel 6 away";
      // (70, 100) is push-normal's top-left pixel on the main picture and plain background on the
      // second.
      EXPECT_EQ(skin->GetPixel(70, 100), KeyPixel) << "every cell's top-left pixel";
    }
}

TEST_F(LunaCells, CaptionPiecesFromTheActiveOrInactiveSkin) {
  TTeThemeLuna luna;
  struct Probe {
    int X, Y;
    const char* Piece;
  };
  // A 200 x 100 window: B = 3, C = 29, K = 10 for the standard frame; T = 2, D = 19 for a tool window.
  const Probe standard[] = {{5, 14, "cap-left"}, {100, 14, "cap-mid"}, {195, 14, "cap-right"},
                            {1, 98, "bot-left"}, {100, 98, "bot-mid"}, {198, 98, "bot-right"},
                            {1, 30, "left-top"}, {1, 60, "left"},      {198, 30, "right-top"},
                            {198, 60, "right"},  {1, 32, "left"},      {198, 96, "right"}};
  // A tool window's bottom pieces are two rows tall against three for the standard frame, so its
  // bottom probes use y = 99.
  const Probe tool[] = {{5, 9, "tcap-left"},  {100, 9, "tcap-mid"},  {195, 9, "tcap-right"},
                        {1, 99, "tbot-left"}, {100, 99, "tbot-mid"}, {198, 99, "tbot-right"},
                        {1, 20, "tleft-top"}, {1, 60, "tleft"},      {198, 20, "tright-top"},
                        {198, 60, "tright"}};
  // Active captions come from the main picture, inactive ones from the second.
  for (bool active : {true, false}) {
    const Sheet sheet = active ? kMain : kSecond;
    Surface s(200, 100);
    luna.DrawCaption(s.Canvas(), 200, 100, Rect(0, 0, 0, 0), active, kbsStandard);
    // {1, 32, "left"} is the first row below left-top, which covers rows 29..31; {198, 96,
    // "right"} is the last row above the three bottom rows.
    for (const Probe& p : standard)
      EXPECT_EQ(s.At(p.X, p.Y), CellColour(sheet, p.Piece)) << p.Piece << " active " << active;
    EXPECT_EQ(s.At(0, 0), kKeyCopied) << "opaque: the corner's key pixel is copied";
    EXPECT_EQ(s.At(100, 50), kUntouched) << "the client area is not drawn";
    Surface t(200, 100);
    luna.DrawCaption(t.Canvas(), 200, 100, Rect(0, 0, 0, 0), active, kbsToolWindow);
    for (const Probe& p : tool)
      EXPECT_EQ(t.At(p.X, p.Y), CellColour(sheet, p.Piece)) << p.Piece << " active " << active;
  }
  // With no border the caption draws nothing.
  Surface none(200, 100);
  luna.DrawCaption(none.Canvas(), 200, 100, Rect(0, 0, 0, 0), true, kbsNone);
  EXPECT_EQ(none.At(100, 10), kUntouched);
}

TEST_F(LunaCells, CaptionButtonsByKindAndState) {
  TTeThemeLuna luna;
  const std::pair<TTeCaptionButtonKind, const char*> kinds[] = {
      {kcbClose, "close"},     {kcbHelp, "help"},         {kcbMaximize, "max"}, {kcbMinimize, "min"},
      {kcbRestore, "restore"}, {kcbRolldown, "rolldown"}, {kcbTray, "tray"},    {kcbRollup, "rollup"}};
  for (bool active : {true, false})
    for (const auto& [kind, name] : kinds)
      for (int state = 0; state < 4; ++state) {
        const bool hot = state & 1, pressed = state & 2;  // pressed wins over hot
        const std::string cell = std::string("cb-") + name +
                                 (pressed ? "-pressed"
                                  : hot   ? "-hot"
                                          : "-normal");
        Surface s(40, 40);
        // The rectangle's size is not used: the cell is drawn unscaled at its corner.
        luna.DrawCaptionButton(s.Canvas(), Rect(5, 5, 12, 12), kind, hot, pressed, active, kbsStandard);
        // The 21 x 21 cell drawn at (5, 5) covers 5..25, so (15, 15) is inside and (26, 26) just
        // past it.
        EXPECT_EQ(s.At(15, 15), CellColour(active ? kMain : kSecond, cell)) << cell << " active " << active;
        EXPECT_EQ(s.At(26, 26), kUntouched);
      }
  Surface s(40, 40);
  // In a tool window close takes the 14 x 14 tool cell: drawn at (5, 5) it ends at 18.
  luna.DrawCaptionButton(s.Canvas(), Rect(5, 5, 26, 26), kcbClose, true, false, true, kbsToolWindow);
  EXPECT_EQ(s.At(12, 12), CellColour(kMain, "tool-close-hot"));
  EXPECT_EQ(s.At(19, 19), kUntouched) << "14 x 14";
  // The same surface again: maximize in an inactive tool window still uses the 21 x 21 cell, from
  // the second picture.
  luna.DrawCaptionButton(s.Canvas(), Rect(5, 5, 26, 26), kcbMaximize, false, true, false, kbsToolWindow);
  EXPECT_EQ(s.At(15, 15), CellColour(kSecond, "cb-max-pressed")) << "other kinds whatever the border";
  Surface none(40, 40);
  // Neither kbsNone nor kind 8, past the listed kinds, draws anything.
  luna.DrawCaptionButton(none.Canvas(), Rect(5, 5, 26, 26), kcbClose, false, false, true, kbsNone);
  luna.DrawCaptionButton(none.Canvas(), Rect(5, 5, 26, 26), TTeCaptionButtonKind(8), false, false, true,
                         kbsStandard);
  EXPECT_EQ(none.At(15, 15), kUntouched);
}

// One part drawn on a fresh surface, sampled at one point.
struct PartCase {
  // Label printed when the case fails.
  std::string What;
  // Draws the one part on the canvas it is given.
  std::function<void(TTeThemeLuna&, TCanvas*)> Draw;
  // The point sampled after drawing.
  int X, Y;
  // The colour expected there; kUntouched where the part must leave that point alone.
  TColor Expected;
};

// Each case gets a fresh 120 x 60 surface, so no case sees another's pixels.
void RunCases(TTeThemeLuna& theme, const std::vector<PartCase>& cases) {
  for (const PartCase& c : cases) {
    Surface s(120, 60);
    c.Draw(theme, s.Canvas());
    EXPECT_EQ(s.At(c.X, c.Y), c.Expected) << c.What;
  }
}

// Parallel arrays: kStateNames[k] is the cell suffix for kStates[k]; kdsFocused is left out.
const TTeDrawState kStates[4] = {kdsNormal, kdsHot, kdsPressed, kdsDisabled};
const char* const kStateNames[4] = {"normal", "hot", "pressed", "disabled"};

TEST_F(LunaCells, ButtonsMarksAndSmallButtonsByState) {
  TTeThemeLuna luna;
  TTeThemeMetalLuna metal;
  std::vector<PartCase> cases;
  auto main = [](const std::string& n) { return CellColour(kMain, n); };
  // kdsDefault shares the focused face, and the out-of-range state 9 falls back to the normal one.
  const std::pair<TTeDrawState, const char*> push[] = {
      {kdsNormal, "push-normal"},      {kdsHot, "push-hot"},         {kdsPressed, "push-pressed"},
      {kdsDisabled, "push-disabled"},  {kdsFocused, "push-focused"}, {kdsDefault, "push-focused"},
      {TTeDrawState(9), "push-normal"}};
  for (const auto& entry : push) {
    const TTeDrawState state = entry.first;
    // DrawButton draws from the origin, so (40, 15) is the centre of the 80 x 30 face.
    cases.push_back({entry.second, [state](TTeThemeLuna& t, TCanvas* c) { t.DrawButton(c, 80, 30, state); },
                     40, 15, main(entry.second)});
  }
  for (int k = 0; k < 4; ++k) {
    const TTeDrawState st = kStates[k];
    const std::string n = kStateNames[k];
    // Marks are drawn 16 x 16 from the rectangle's corner whatever its size; the grayed case
    // samples (25, 25), the cell's last pixel, outside the 10 x 10 rectangle.
    cases.push_back(
        {"check-" + n,
         [st](TTeThemeLuna& t, TCanvas* c) { t.DrawCheckBox(c, Rect(10, 10, 20, 20), st, cbUnchecked); }, 18,
         18, main("check-" + n)});
    cases.push_back(
        {"check-on-" + n,
         [st](TTeThemeLuna& t, TCanvas* c) { t.DrawCheckBox(c, Rect(10, 10, 20, 20), st, cbChecked); }, 18,
         18, main("check-on-" + n)});
    cases.push_back(
        {"check-grayed-" + n,
         [st](TTeThemeLuna& t, TCanvas* c) { t.DrawCheckBox(c, Rect(10, 10, 20, 20), st, cbGrayed); }, 25, 25,
         main("check-grayed-" + n)});
    cases.push_back(
        {"radio-" + n,
         [st](TTeThemeLuna& t, TCanvas* c) { t.DrawRadioButton(c, Rect(10, 10, 20, 20), st, false); }, 18, 18,
         main("radio-" + n)});
    cases.push_back(
        {"radio-on-" + n,
         [st](TTeThemeLuna& t, TCanvas* c) { t.DrawRadioButton(c, Rect(10, 10, 20, 20), st, true); }, 18, 18,
         main("radio-on-" + n)});
    // The combo face's top rows and the arrow centred over it.
    cases.push_back({"combo-" + n,
                     [st](TTeThemeLuna& t, TCanvas* c) { t.DrawComboButton(c, Rect(10, 10, 25, 40), st); },
                     17, 11, main("combo-" + n)});
    // The 15 x 14 face is stretched to 30 rows, so (11, 15) is still face.
    cases.push_back({"combo-" + n + " stretched",
                     [st](TTeThemeLuna& t, TCanvas* c) { t.DrawComboButton(c, Rect(10, 10, 25, 40), st); },
                     11, 15, main("combo-" + n)});
    // The 10 x 7 arrow is centred over the 15 x 30 face, so (18, 25) falls on it.
    cases.push_back({"combo-arrow-" + n,
                     [st](TTeThemeLuna& t, TCanvas* c) { t.DrawComboButton(c, Rect(10, 10, 25, 40), st); },
                     18, 25, main("combo-arrow-" + n)});
    cases.push_back({"spin-" + n,
                     [st](TTeThemeLuna& t, TCanvas* c) { t.DrawSpinButton(c, Rect(10, 10, 40, 30), st, 0); },
                     25, 20, main("spin-" + n)});
  }
  // kdsFocused is no check-box state: nothing is drawn.
  cases.push_back(
      {"check state 4 draws nothing",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawCheckBox(c, Rect(10, 10, 20, 20), kdsFocused, cbChecked); },
       18, 18, kUntouched});
  cases.push_back(
      {"radio other states as normal",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawRadioButton(c, Rect(10, 10, 20, 20), kdsFocused, true); }, 18,
       18, main("radio-on-normal")});
  // The cell's top-left pixel is key, so the mark leaves (10, 10) as it was.
  cases.push_back(
      {"transparent key of a mark",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawCheckBox(c, Rect(10, 10, 20, 20), kdsNormal, cbChecked); }, 10,
       10, kUntouched});
  // Faces are drawn with the key transparent, while the tab body is drawn opaque and copies its
  // key pixel.
  cases.push_back({"transparent corner of a face",
                   [](TTeThemeLuna& t, TCanvas* c) { t.DrawButton(c, 80, 30, kdsNormal); }, 0, 0,
                   kUntouched});
  cases.push_back({"opaque corner of the tab body",
                   [](TTeThemeLuna& t, TCanvas* c) { t.DrawTabControlBody(c, Rect(0, 0, 100, 50)); }, 0, 0,
                   kKeyCopied});
  // Speed buttons: (flat, state, down) -> face.
  struct Speed {
    bool Flat;
    TTeDrawState State;
    bool Down;
    const char* Face;
  };
  // A flat button that is neither hot nor down draws nothing, and neither does a disabled one,
  // flat or not.
  const Speed speed[] = {{false, kdsNormal, false, "speed-light"}, {false, kdsNormal, true, "speed-down"},
                         {false, kdsHot, false, "speed-darker"},   {false, kdsHot, true, "speed-down"},
                         {true, kdsNormal, true, "speed-down"},    {true, kdsHot, false, "speed-light"},
                         {true, kdsHot, true, "speed-down-hot"},   {true, kdsPressed, false, "speed-darker"},
                         {true, kdsPressed, true, "speed-darker"}, {false, kdsPressed, false, "speed-darker"},
                         {true, kdsNormal, false, nullptr},        {false, kdsDisabled, false, nullptr},
                         {true, kdsDisabled, true, nullptr}};
  // The name spells out the flags and state for the failure message.
  for (const Speed& sp : speed)
    cases.push_back({std::string("speed ") + (sp.Face ? sp.Face : "nothing") + " flat " +
                         std::to_string(sp.Flat) + " state " + std::to_string(sp.State) + " down " +
                         std::to_string(sp.Down),
                     [sp](TTeThemeLuna& t, TCanvas* c) {
                       t.DrawSpeedButton(c, Rect(10, 10, 50, 40), sp.State, sp.Flat, sp.Down);
                     },
                     20, 20, sp.Face ? main(sp.Face) : kUntouched});
  for (int k = 0; k < 4; ++k) {
    const TTeDrawState st = kStates[k];
    const std::string n = kStateNames[k];
    // Each chevron state has a down variant, chosen by the last flag.
    for (bool down : {false, true})
      cases.push_back({std::string("chevron-") + (down ? "down-" : "") + n,
                       [st, down](TTeThemeLuna& t, TCanvas* c) {
                         t.DrawSpeedButtonChevron(c, Rect(10, 10, 34, 32), st, false, down);
                       },
                       23, 21, main(std::string("chevron-") + (down ? "down-" : "") + n)});
  }
  RunCases(luna, cases);
  RunCases(metal, cases);  // the same code on the silver family's pictures
}

TEST_F(LunaCells, ScrollTabStatusAndOtherSkinnedParts) {
  TTeThemeLuna luna;
  std::vector<PartCase> cases;
  auto main = [](const std::string& n) { return CellColour(kMain, n); };
  auto second = [](const std::string& n) { return CellColour(kSecond, n); };
  for (int k = 0; k < 4; ++k) {
    const TTeDrawState st = kStates[k];
    const std::string n = kStateNames[k];
    // The thumb face takes the state's sthumb cell.
    cases.push_back(
        {"sthumb-" + n,
         [st](TTeThemeLuna& t, TCanvas* c) { t.DrawScrollBarThumb(c, Rect(10, 10, 60, 27), sbVertical, st); },
         30, 18, second("sthumb-" + n)});
    // The first button (up true) shows the left arrow on a horizontal bar and the up arrow on a
    // vertical one.
    const std::pair<std::pair<TScrollBarKind, bool>, const char*> arrows[] = {
        {{sbHorizontal, true}, "left"},
        {{sbHorizontal, false}, "right"},
        {{sbVertical, true}, "up"},
        {{sbVertical, false}, "down"}};
    for (const auto& [kindUp, arrow] : arrows) {
      const auto kind = kindUp.first;
      const bool up = kindUp.second;
      // The 9 x 9 glyph centred in 17 x 17 covers 14..22, so (18, 18) is on the glyph and (12, 12)
      // on the face, which is the thumb cell of the same state.
      cases.push_back(
          {std::string("arrow-") + arrow + "-" + n,
           [=](TTeThemeLuna& t, TCanvas* c) { t.DrawScrollBarButton(c, Rect(10, 10, 27, 27), kind, up, st); },
           18, 18, second(std::string("arrow-") + arrow + "-" + n)});
      cases.push_back(
          {std::string("arrow face ") + arrow + "-" + n,
           [=](TTeThemeLuna& t, TCanvas* c) { t.DrawScrollBarButton(c, Rect(10, 10, 27, 27), kind, up, st); },
           12, 12, second("sthumb-" + n)});
    }
    // A tab scroll button takes the scroll bar's left-arrow cell of the same state.
    cases.push_back({"tab scroll left " + n,
                     [st](TTeThemeLuna& t, TCanvas* c) {
                       t.DrawTabScrollButton(c, Rect(10, 10, 27, 27), true, tpBottom, st);
                     },
                     18, 18, second("arrow-left-" + n)});
    // k % 3 maps the fourth pass back to state 0, repeating the normal case; kind 1 draws the
    // close cells.
    cases.push_back({"panel-close-" + std::to_string(k % 3),
                     [k](TTeThemeLuna& t, TCanvas* c) {
                       t.DrawPanelButton(c, Rect(10, 10, 40, 40), 1, kStates[k % 3], false);
                     },
                     18, 18, main("panel-close-" + std::to_string(k % 3))});
  }
  cases.push_back(
      {"track-h",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawScrollBarTrack(c, Rect(10, 10, 110, 27), sbHorizontal); }, 60,
       18, second("track-h")});
  cases.push_back(
      {"track-v",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawScrollBarTrack(c, Rect(10, 10, 27, 50), sbVertical); }, 18, 30,
       second("track-v")});
  // sides and positions are parallel; a focused tab takes the "selected" cell.
  const char* sides[4] = {"top", "bottom", "right", "left"};
  const TTabPosition positions[4] = {tpTop, tpBottom, tpRight, tpLeft};
  for (int s = 0; s < 4; ++s) {
    const TTabPosition pos = positions[s];
    const std::string side = sides[s];
    for (const auto& entry :
         {std::pair{kdsNormal, "normal"}, std::pair{kdsHot, "hot"}, std::pair{kdsFocused, "selected"}}) {
      const TTeDrawState state = entry.first;
      const std::string cell = "tab-" + side + "-" + entry.second;
      cases.push_back(
          {cell,
           [pos, state](TTeThemeLuna& t, TCanvas* c) { t.DrawTab(c, Rect(10, 10, 70, 31), pos, state); }, 40,
           20, second(cell)});
    }
    // Pressed is no tab state: nothing is drawn.
    cases.push_back(
        {"tab pressed " + side,
         [pos](TTeThemeLuna& t, TCanvas* c) { t.DrawTab(c, Rect(10, 10, 70, 31), pos, kdsPressed); }, 40, 20,
         kUntouched});
  }
  cases.push_back({"tab-body",
                   [](TTeThemeLuna& t, TCanvas* c) { t.DrawTabControlBody(c, Rect(0, 0, 100, 50)); }, 50, 25,
                   second("tab-body")});
  cases.push_back({"status-strip",
                   [](TTeThemeLuna& t, TCanvas* c) { t.DrawStatusBar(c, Rect(0, 30, 120, 52)); }, 60, 41,
                   main("status-strip")});
  cases.push_back({"size-grip", [](TTeThemeLuna& t, TCanvas* c) { t.DrawSizeGrip(c, Rect(80, 20, 96, 37)); },
                   88, 28, main("size-grip")});
  // The 3-pixel separator sits at the panel's right edge, 77..79, so (78, 20) is on it.
  cases.push_back({"status-separator",
                   [](TTeThemeLuna& t, TCanvas* c) { t.DrawStatusPanel(c, Rect(10, 10, 80, 30), nullptr); },
                   78, 20, main("status-separator")});
  cases.push_back({"status panel without panel: only the separator",
                   [](TTeThemeLuna& t, TCanvas* c) { t.DrawStatusPanel(c, Rect(10, 10, 80, 30), nullptr); },
                   40, 20, kUntouched});
  // A panel of a bar paints the strip over the bar's full 120 pixels, so (100, 11), right of the
  // panel's end at 80, is strip too.
  cases.push_back({"a panel of a bar lies on the strip stretched over the whole bar",
                   [](TTeThemeLuna& t, TCanvas* c) {
                     TTeCustomStatusBar bar(nullptr);
                     bar.SetBounds(0, 0, 120, 22);
                     t.DrawStatusPanel(c, Rect(10, 0, 80, 22), bar.GetPanels()->Add());
                   },
                   100, 11, main("status-strip")});
  // Kind 0 with the last flag false takes the up cells; hot is state digit 1, pressed 2.
  cases.push_back(
      {"panel-up-hot",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawPanelButton(c, Rect(10, 10, 40, 40), 0, kdsHot, false); }, 18,
       18, main("panel-up-1")});
  cases.push_back(
      {"panel-down-pressed",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawPanelButton(c, Rect(10, 10, 40, 40), 0, kdsPressed, true); },
       18, 18, main("panel-down-2")});
  // With kind 2 the last flag does not switch to the down cells.
  cases.push_back(
      {"panel kind 2 arrow up",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawPanelButton(c, Rect(10, 10, 40, 40), 2, kdsNormal, true); },
       18, 18, main("panel-up-0")});
  // The 10 x 6 grip cell is tiled from the band's corner (5, 5); (18, 14) is offset (3, 3) in the
  // second tile across and down, away from the tile's key corner.
  cases.push_back(
      {"grip tiled over the band",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawGripBand(c, Rect(0, 0, 60, 30), Rect(5, 5, 45, 25)); },
       5 + 10 + 3, 5 + 6 + 3, main("grip")});
  // stateRows[st] is the cell that value st draws: value 4 shares cell 1 with value 3, and value 5
  // shares cell 2 with value 1.
  const int stateRows[6] = {0, 2, 3, 1, 1, 2};
  for (int st = 0; st < 6; ++st)
    cases.push_back(
        {"state button " + std::to_string(st),
         [st](TTeThemeLuna& t, TCanvas* c) { t.DrawStateButton(c, Rect(10, 10, 50, 40), 0, uint8_t(st)); },
         30, 25, second("state-" + std::to_string(stateRows[st]))});
  // Track-bar thumbs: (vertical, pointer kind) -> cell family; rows by state.
  const TTeDrawState thumbStates[5] = {kdsNormal, kdsHot, kdsPressed, kdsFocused, kdsDisabled};
  const char* thumbNames[5] = {"normal", "hot", "pressed", "focused", "disabled"};
  // The thumb is drawn at cell size from its rectangle's corner, so (15, 15) falls inside every
  // thumb cell although the rectangle is 2 x 2.
  for (bool vertical : {false, true})
    for (int kind = 0; kind < 3; ++kind)
      for (int r = 0; r < 5; ++r) {
        const TTeDrawState st = thumbStates[r];
        const std::string cell =
            std::string("thumb-") + (vertical ? "v" : "h") + std::to_string(kind) + "-" + thumbNames[r];
        cases.push_back({cell,
                         [=](TTeThemeLuna& t, TCanvas* c) {
                           t.DrawTrackBarThumb(c, Rect(10, 10, 12, 12), vertical, uint8_t(kind), st);
                         },
                         15, 15, second(cell)});
      }
  cases.push_back(
      {"thumb kind 3 draws nothing",
       [](TTeThemeLuna& t, TCanvas* c) { t.DrawTrackBarThumb(c, Rect(10, 10, 12, 12), false, 3, kdsNormal); },
       15, 15, kUntouched});
  // Menu-bar MDI buttons, stretched into a 19 x 19 box centred in the item.
  struct Mdi {
    uint8_t Kind;
    bool Selected, Hot;
    const char* Cell;
  };
  // Unselected gives normal, selected and hot gives hot, selected alone gives pressed.
  const Mdi mdi[] = {{kmkClose, false, false, "mdi-close-normal"},
                     {kmkRestore, true, true, "mdi-restore-hot"},
                     {kmkMinimize, true, false, "mdi-min-pressed"},
                     {kmkClose, true, false, "mdi-close-pressed"}};
  // (25, 25) is the centre of the 30 x 30 item.
  for (const Mdi& m : mdi)
    cases.push_back({m.Cell,
                     [m](TTeThemeLuna& t, TCanvas* c) {
                       TTeCustomItem item(nullptr);
                       item.MDIKind = m.Kind;
                       t.DrawMenuBarSysItem(c, &item, Rect(10, 10, 40, 40), m.Selected, m.Hot);
                     },
                     25, 25, main(m.Cell)});
  RunCases(luna, cases);
}

// The normal push-button cell with 4 x 4 corners in 200, edge strips in 201 and the centre in 202.
constexpr uint8_t kCornerIndex = 200, kEdgeIndex = 201, kCentreIndex = 202;
// Repaints push-normal, 70..142 x 100..120, so each pixel of a drawn button shows which source
// piece reached it.
void PaintButtonCell(std::vector<uint8_t>& px, int w) {
  for (int y = 100; y < 121; ++y)
    for (int x = 70; x < 143; ++x) {
      // The corner bands are columns 70..73 and 139..142, rows 100..103 and 117..120.
      const bool edgeX = x < 74 || x >= 139, edgeY = y < 104 || y >= 117;
      px[size_t(y * w + x)] = edgeX && edgeY ? kCornerIndex : edgeX || edgeY ? kEdgeIndex : kCentreIndex;
    }
}

TEST(LunaTheme, SkinFrameCutOfASmallButton) {
  ScopedSkins skins({{"XP_MAIN", SyntheticSkin(kMain, true, PaintButtonCell)}});
  TTeThemeLuna luna;
  // The main picture's palette colour for index i.
  auto colour = [](uint8_t i) { return TColor(i | 60u << 8 | 0x80u << 16); };
  Surface s(20, 20);
  // A 10 x 10 face leaves 2 pixels between its two 4-pixel corners each way.
  luna.DrawButton(s.Canvas(), 10, 10, kdsNormal);
  // Corners 0..3 and 6..9, edges and centre 2 wide between them.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{9, 9}, std::pair{6, 0}})
    EXPECT_EQ(s.At(x, y), colour(kCornerIndex)) << x << "," << y;
  for (auto [x, y] : {std::pair{4, 0}, std::pair{5, 3}, std::pair{0, 4}, std::pair{9, 5}, std::pair{4, 9}})
    EXPECT_EQ(s.At(x, y), colour(kEdgeIndex)) << x << "," << y;
  EXPECT_EQ(s.At(4, 4), colour(kCentreIndex));
  EXPECT_EQ(s.At(5, 5), colour(kCentreIndex));
  // Nothing is drawn past the face's width.
  EXPECT_EQ(s.At(10, 5), kUntouched);
}

// Only the corners are keyed: a key-coloured pixel in an edge strip is copied like any other, at
// the first drawing and at the next of the same size.
TEST(LunaTheme, SkinFrameCutKeysOnlyTheCorners) {
  ScopedSkins skins({{"XP_MAIN", SyntheticSkin(kMain, true, [](std::vector<uint8_t>& px, int w) {
                        PaintButtonCell(px, w);
                        px[size_t(100 * w + 70)] = 0;  // the top-left corner's first pixel
                        px[size_t(100 * w + 80)] = 0;  // a pixel of the top edge strip
                      })}});
  TTeThemeLuna luna;
  for (int pass = 0; pass < 2; ++pass) {
    Surface s(100, 30);
    luna.DrawButton(s.Canvas(), 96, 26, kdsNormal);
    // The corner's key pixel stays transparent.
    EXPECT_EQ(s.At(0, 0), kUntouched) << pass;
    // Source column 80 is 6 into the 65-wide top strip, which is stretched to 88 columns from x =
    // 4, landing near 4 + 6 x 88 / 65, about 12.
    EXPECT_EQ(s.At(12, 0), kKeyCopied) << pass;
  }
}

// A part drawn again with another stretch mode stretches its pieces in that mode.
TEST(LunaTheme, CutPartsFollowTheStretchMode) {
  // Fills the face cell with varied indices, so halftone and plain stretching give visibly
  // different pixels.
  ScopedSkins skins({{"XP_MAIN", SyntheticSkin(kMain, true, [](std::vector<uint8_t>& px, int w) {
                        for (int y = 100; y < 121; ++y)
                          for (int x = 70; x < 143; ++x)
                            px[size_t(y * w + x)] = uint8_t(10 + (x * 7 + y * 13) % 150);
                      })}});
  // kept draws first in the default mode and then in halftone, fresh only in halftone, so a result
  // kept from the first drawing would show as a difference.
  TTeThemeLuna kept, fresh;
  Surface plain(50, 20), halftone(50, 20), freshHalftone(50, 20);
  kept.DrawButton(plain.Canvas(), 40, 12, kdsNormal);
  SetStretchBltMode(halftone.Canvas()->GetHandle(), HALFTONE);
  SetStretchBltMode(freshHalftone.Canvas()->GetHandle(), HALFTONE);
  kept.DrawButton(halftone.Canvas(), 40, 12, kdsNormal);
  fresh.DrawButton(freshHalftone.Canvas(), 40, 12, kdsNormal);
  int averaged = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(halftone.At(x, y), freshHalftone.At(x, y)) << x << "," << y;
      averaged += halftone.At(x, y) != plain.At(x, y);
    }
  // Over 100 of the 480 pixels differ from the plain stretch, so halftone really took effect.
  EXPECT_GT(averaged, 100);
}

// A part drawn again after the skins were shifted takes the shifted pixels.
TEST(LunaTheme, CutPartsFollowAShiftOfTheSkins) {
  // kept draws before and after the shift, fresh only after it, so kept must not reuse pixels cut
  // before the shift.
  TTeThemeLuna kept, fresh;
  Surface before(100, 30), after(100, 30), shifted(100, 30);
  kept.DrawButton(before.Canvas(), 96, 26, kdsHot);
  kept.SetDeltaHue(60);
  fresh.SetDeltaHue(60);
  kept.DrawButton(after.Canvas(), 96, 26, kdsHot);
  fresh.DrawButton(shifted.Canvas(), 96, 26, kdsHot);
  int changed = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 96; ++x) {
      ASSERT_EQ(after.At(x, y), shifted.At(x, y)) << x << "," << y;
      changed += after.At(x, y) != before.At(x, y);
    }
  EXPECT_GT(changed, 1000);
}

// Every part cut from a skin frame draws the pixels it drew when each piece was blitted on its own
// at each call: a digest of the surface per theme and way of drawing, over parts, states and
// sizes (some smaller than two corners), each drawn twice over a ground of varied pixels.  The
// digests were taken from the piece-by-piece drawing.
TEST(LunaTheme, SkinFrameCutsKeepTheirPixels) {
  using Part = std::function<void(TTeThemeLuna&, TCanvas*)>;
  // Buttons in five states and ten sizes, some smaller than two corners, such as 3 x 3 and 7 x 30.
  std::vector<Part> parts;
  for (TTeDrawState st : {kdsNormal, kdsHot, kdsPressed, kdsDisabled, kdsFocused})
    for (TPoint size : {TPoint{96, 26}, TPoint{80, 30}, TPoint{8, 8}, TPoint{9, 7}, TPoint{7, 30},
                        TPoint{200, 9}, TPoint{3, 3}, TPoint{150, 60}, TPoint{40, 12}, TPoint{20, 9}})
      parts.push_back([st, size](TTeThemeLuna& t, TCanvas* c) { t.DrawButton(c, size.X, size.Y, st); });
  // The other parts in four rectangles, one of them 5 x 5 and one starting at x = -4, past the
  // left edge.
  for (TRect r : {Rect(5, 5, 100, 50), Rect(5, 5, 10, 10), Rect(-4, 20, 30, 75), Rect(30, 2, 42, 12)}) {
    parts.push_back([r](TTeThemeLuna& t, TCanvas* c) { t.DrawTabControlBody(c, r); });
    parts.push_back([r](TTeThemeLuna& t, TCanvas* c) { t.DrawSpinButton(c, r, kdsHot, 0); });
    parts.push_back([r](TTeThemeLuna& t, TCanvas* c) { t.DrawSpeedButton(c, r, kdsNormal, false, false); });
    for (TTeDrawState st : {kdsNormal, kdsHot, kdsFocused})
      for (TTabPosition pos : {tpTop, tpBottom, tpLeft, tpRight})
        parts.push_back([r, st, pos](TTeThemeLuna& t, TCanvas* c) { t.DrawTab(c, r, pos, st); });
  }
  // Plain; through a clip of several boxes; halftone stretching; a moved window origin; logical
  // units of one and a half pixels across.
  enum Way { kPlain, kClipped, kHalftone, kMovedOrigin, kScaled };
  const char* wayNames[] = {"plain", "clipped", "halftone", "moved origin", "scaled"};
  const uint64_t expected[2][5] = {{0xc875a59a3b44db29ull, 0x9df54e29a5993279ull, 0xaef3c9dc5b4158d9ull,
                                    0x955d5d1bda466675ull, 0x6d21dacd73ac8b11ull},
                                   {0xb7723e6853171c45ull, 0x656ab03afaf9a861ull, 0xc8337753455ae3d5ull,
                                    0xed726062e611f579ull, 0xef08dbb1e4765af9ull}};
  TTeThemeLuna luna;
  TTeThemeMetalLuna metal;
  TTeThemeLuna* themes[2] = {&luna, &metal};
  // A pseudo-random ground from a linear congruential sequence seeded with 99, so transparent
  // pixels show what lies under them.
  std::vector<TTePixel> ground(size_t(220) * 70);
  uint32_t seed = 99;
  for (TTePixel& v : ground) v = (seed = seed * 1103515245u + 12345u) >> 3;
  for (int th = 0; th < 2; ++th)
    for (int way = kPlain; way <= kScaled; ++way) {
      Surface s(220, 70);
      HDC dc = s.Canvas()->GetHandle();
      // A 64-bit FNV-1a hash over every byte of the surface, with its offset basis here and its
      // prime below.
      uint64_t digest = 14695981039346656037ull;
      for (const Part& part : parts)
        for (int pass = 0; pass < 2; ++pass) {
          // Each pass starts from the same ground.
          std::copy(ground.begin(), ground.end(), s.bitmap.Bits());
          // The clip, the union of four boxes, is built on every pass; SelectClipRgn copies the
          // region, so it can be deleted straight after selection.
          HRGN clip = CreateRectRgn(0, 0, 6, 70);
          for (TRect r : {Rect(8, 3, 220, 9), Rect(20, 12, 60, 40), Rect(70, 0, 71, 70)}) {
            HRGN box = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
            CombineRgn(clip, clip, box, RGN_OR);
            DeleteObject(box);
          }
          if (way == kClipped) SelectClipRgn(dc, clip);
          DeleteObject(clip);
          // Stretch mode and origin are set on every pass, so each way starts from its own
          // settings whatever the previous pass left.
          SetStretchBltMode(dc, way == kHalftone ? HALFTONE : COLORONCOLOR);
          SetWindowOrgEx(dc, way == kMovedOrigin ? -7 : 0, way == kMovedOrigin ? 3 : 0, nullptr);
          if (way == kScaled) {
            // Two logical units map to three pixels across and two down: one and a half pixels per
            // unit horizontally.
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, 2, 2, nullptr);
            SetViewportExtEx(dc, 3, 2, nullptr);
          }
          part(*themes[th], s.Canvas());
          // Mapping and clip are reset before hashing, so the next part starts unclipped at one
          // unit per pixel.
          SetMapMode(dc, MM_TEXT);
          SelectClipRgn(dc, nullptr);
          // The surface is hashed after each pass, so both drawings of a part count.
          for (int i = 0; i < 220 * 70; ++i)
            for (int b = 0; b < 4; ++b)
              digest = (digest ^ ((s.bitmap.Bits()[i] >> (8 * b)) & 0xFF)) * 1099511628211ull;
        }
      EXPECT_EQ(digest, expected[th][way]) << std::hex << themes[th]->GetName() << ", " << wayNames[way];
    }
}

// ---------------------------------------------------------------- parts drawn in colours

TEST(LunaTheme, ColouredPartsAndProgressBlocks) {
  TTeThemeLuna luna;
  {
    Surface s(120, 30);
    luna.DrawProgressBar(s.Canvas(), Rect(0, 0, 100, 20), Rect(0, 0, 50, 20), false, false);
    // Blocks are drawn in the theme's pressed colour.
    const TColor bar = luna.GetColor(kckPressed);
    // b = Round(0.64 x 20) = 13, n = 50 div 15 = 3: blocks at 0, 15, 30 and 45.
    for (int x : {0, 12, 15, 27, 30, 45, 57}) EXPECT_EQ(s.At(x, 10), bar) << x;
    // 13..14 and 28 lie in the gaps between blocks, and 58 and 60 past the last block, which ends
    // at 57.
    for (int x : {13, 14, 28, 58, 60}) EXPECT_EQ(s.At(x, 10), kUntouched) << x;
  }
  {
    Surface s(60, 40);
    luna.DrawEditFrame(s.Canvas(), Rect(0, 0, 60, 30), kdsDisabled);
    // The outer ring takes the disabled-frame colour and the rings inside it the disabled colour.
    EXPECT_EQ(s.At(0, 10), luna.GetColor(kckDisabledFrame));
    EXPECT_EQ(s.At(8, 15), luna.GetColor(kckDisabled)) << "eight inner rings";
    EXPECT_EQ(s.At(9, 15), kUntouched);
    // The channel is drawn on the same surface; (15, 5) lies in its second rectangle, 10..29, and
    // 0x21C321 is the value Luna's table row for kind 8 holds.
    luna.DrawTrackBarChannel(s.Canvas(), Rect(0, 0, 60, 10), Rect(10, 0, 30, 10));
    EXPECT_EQ(s.At(15, 5), TColor(0x21C321));
  }
  {
    Surface s(60, 40);
    TTeCustomItem sep(nullptr);
    sep.SetCaption("-");
    // A separator: white at its ends, x = 1 and 58, and a shadow line between them.
    luna.DrawPopupMenuItem(s.Canvas(), &sep, Rect(0, 0, 60, 9), true, true);
    EXPECT_EQ(s.At(1, 4), TColor(0xFFFFFF));
    EXPECT_EQ(s.At(2, 4), ColorToRGB(clBtnShadow));
    EXPECT_EQ(s.At(57, 4), ColorToRGB(clBtnShadow));
    EXPECT_EQ(s.At(58, 4), TColor(0xFFFFFF));
    TTeCustomItem item(nullptr);
    item.SetCaption("Run");
    // A selected menu-bar item: bar colour at x = 0, its frame at 1, the selected fill from 2.
    luna.DrawMenuBarItem(s.Canvas(), &item, Rect(0, 10, 40, 32), true, false);
    EXPECT_EQ(s.At(2, 12), luna.GetColor(kckMenuBarSelected));
    EXPECT_EQ(s.At(1, 12), luna.GetColor(kckMenuFrame));
    EXPECT_EQ(s.At(0, 12), luna.GetColor(kckMenuBar));
  }
  {
    Surface s(60, 40);
    // Value 4 paints the popup-selected colour just outside the rectangle, at x = 9, and the face
    // inside it; value 3 fills with the pressed colour.
    luna.DrawStateCell(s.Canvas(), Rect(10, 10, 20, 20), 4);
    EXPECT_EQ(s.At(9, 15), luna.GetColor(kckPopupSelected));
    EXPECT_EQ(s.At(15, 15), luna.GetColor(kckFace));
    luna.DrawStateCell(s.Canvas(), Rect(30, 10, 40, 20), 3);
    EXPECT_EQ(s.At(35, 15), luna.GetColor(kckPressed));
  }
}

// ---------------------------------------------------------------- damaged skins

TEST(LunaTheme, DamagedSkinsAreRefusedAndTheThemeDrawsWithoutThem) {
  const std::vector<uint8_t> good = SyntheticSkin(kMain);
  auto with = [](std::vector<uint8_t> v, const std::function<void(std::vector<uint8_t>&)>& f) {
    f(v);
    return v;
  };
  // A well-formed PCX picture of the wrong size.
  pcx::Picture wrong = pcx::MakePicture(10, 10, std::vector<uint8_t>(100, 3));
  // A small picture whose header claims 60001 x 60001 pixels.
  std::vector<uint8_t> huge = pcx::Write(pcx::MakePicture(4, 4, std::vector<uint8_t>(16, 3)));
  // A PCX header holds the last column and row as little-endian words at bytes 8..11, so 60000
  // declares 60001 x 60001.
  huge[8] = huge[10] = uint8_t(60000 & 0xFF), huge[9] = huge[11] = uint8_t(60000 >> 8);
  struct Bad {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Says;
  };
  // The short cases keep the last 769 bytes, the palette marker and its 768 palette bytes, or drop
  // them; "header only" keeps 40 bytes, fewer than a PCX header, and 'B' replaces the PCX maker
  // byte.
  const Bad bad[] = {
      {"cut in half", with(good, [](std::vector<uint8_t>& v) { v.resize(v.size() / 2); }), "no palette"},
      {"image data cut short",
       with(good, [](std::vector<uint8_t>& v) { v.erase(v.begin() + 1000, v.end() - 769); }),
       "data truncated"},
      {"header only", with(good, [](std::vector<uint8_t>& v) { v.resize(40); }), "truncated"},
      {"empty", {}, "truncated"},
      {"wrong size", pcx::Write(wrong), "10 x 10, not 190 x 372"},
      {"huge declared size", huge, "60001 x 60001"},
      {"no palette", with(good, [](std::vector<uint8_t>& v) { v.resize(v.size() - 769); }), "no palette"},
      {"not a picture", with(good, [](std::vector<uint8_t>& v) { v[0] = 'B'; }), "not a PCX"},
  };
  // Only XP_MAIN is replaced, so the second picture is still the built-in one.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.What);
    ScopedSkins skins({{"XP_MAIN", b.Bytes}});
    std::unique_ptr<TTeThemeLuna> luna;
    // A refused picture must not make the constructor throw; the theme is built anyway.
    ASSERT_NO_THROW(luna = std::make_unique<TTeThemeLuna>());
    EXPECT_TRUE(luna->MainSkin()->Empty());
    EXPECT_FALSE(luna->SecondSkin()->Empty()) << "the other picture is still taken";
    EXPECT_NE(luna->SkinError().find("Skin \"XP_MAIN\" refused"), std::string::npos) << luna->SkinError();
    EXPECT_NE(luna->SkinError().find(b.Says), std::string::npos) << luna->SkinError();
    Surface s(120, 60);
    luna->DrawCaption(s.Canvas(), 120, 60, Rect(0, 0, 0, 0), true, kbsStandard);
    luna->DrawButton(s.Canvas(), 80, 30, kdsHot);
    luna->DrawCheckBox(s.Canvas(), Rect(90, 10, 106, 26), kdsNormal, cbChecked);
    // (40, 15) would lie on the button face.
    EXPECT_EQ(s.At(40, 15), kUntouched) << "skinned parts draw nothing";
    luna->DrawEditFrame(s.Canvas(), Rect(0, 30, 60, 60), kdsNormal);
    // The edit frame's outer pixel takes the frame colour.
    EXPECT_EQ(s.At(0, 40), luna->GetColor(kckFrame)) << "coloured parts still draw";
    luna->SetDeltaHue(40);  // recolouring an empty skin is harmless
    EXPECT_TRUE(luna->MainSkin()->Empty());
  }
  // The real pictures come back once the damaged ones are gone.
  TTeThemeLuna luna;
  // The loop's last ScopedSkins is gone, so the built-in bytes are registered again.
  EXPECT_EQ(luna.SkinError(), "");
  EXPECT_FALSE(luna.MainSkin()->Empty());
}

TEST(LunaTheme, EngineSelectsBothByName) {
  // Classes are registered before the list is read.
  RegisterThemeClasses();
  TTeThemeEngine engine(nullptr);
  for (const char* name : {"Luna", "MetalLuna"}) {
    // The class whose name matches is set; the engine's theme must then report that name.
    for (const TTeThemeClass* cls : ThemeClassList())
      if (cls->GetName() == name) engine.SetThemeClass(*cls);
    ASSERT_NE(engine.GetTheme(), nullptr);
    EXPECT_EQ(engine.GetTheme()->GetName(), name);
  }
}

}  // namespace luna
}  // namespace
