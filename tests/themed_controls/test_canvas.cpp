// Canvas helpers on the raster: frames, bevels, gradients, checker patterns, rotated and
// shortened text, rectangle centring, key-repeat timing and nested mouse capture.
#include <gtest/gtest.h>

#include <functional>

#include "platform/os/user/User.h"
#include "tests/themed_controls/TeTestUtil.h"

namespace {

using namespace te_test;

// Picture tells these three colours apart, and the tests expect untouched pixels to read back as
// W.
constexpr uint32_t W = 0xFFFFFF, L = 0x0000FF, Rr = 0x00FF00;  // background, top-left, bottom-right (as RGB)
// TColor holds its channels in the reverse order of the RGB values above, so kTopLeft reads back
// as L and kBottomRight as Rr.
constexpr TColor kTopLeft = TColor(0xFF0000), kBottomRight = TColor(0x00FF00);  // TColor BGR: blue, green

// The bitmap as rows of letters: '.' background, 'L' top-left colour, 'R' bottom-right colour.
std::vector<std::string> Picture(const TTeBitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      uint32_t c = Rgb(b.GetPixel(x, y));
      // A pixel in none of the three colours shows as '?', so a stray or mixed pixel makes the row
      // comparison fail where it can be seen.
      row += c == W ? '.' : c == L ? 'L' : c == Rr ? 'R' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Gives each test a white bitmap and a canvas that draws onto it. Make can be called again to
// start over at a new size.
struct CanvasOnBitmap : testing::Test {
  void Make(int w, int h) {
    bitmap.SetSize(w, h);
    bitmap.Fill(0xFFFFFFFF);
    // Make replaces the canvas object, so a pointer taken from Canvas() before a second Make must
    // not be used after it.
    on = std::make_unique<BitmapCanvas>(bitmap);
  }
  TCanvas* Canvas() { return &on->Canvas; }
  TTeBitmap bitmap;
  std::unique_ptr<BitmapCanvas> on;
};

TEST_F(CanvasOnBitmap, Frame3DSpans) {
  Make(6, 5);
  // Right and Bottom are exclusive, so the frame covers columns and rows 1 to 4. The top-left
  // colour takes the left column and the top row as far as column 3. The bottom-right colour takes
  // the right column and the whole bottom row, which includes the corners at (4,1) and (1,4).
  DrawFrame3D(Canvas(), {1, 1, 5, 5}, kTopLeft, kBottomRight);
  EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"......", ".LLLR.", ".L..R.", ".L..R.", ".RRRR."}));
}

// DrawFrame3D sets exactly the pixels of its four pen strokes (left column up, top row right,
// right column down, bottom row left, each without its end pixel), whatever the rectangle's
// shape, the clipping, the drawing origin or the pen's mode, and leaves the pen where they end.
TEST(Frame3D, SetsThePixelsOfItsStrokes) {
  // The cases cover an ordinary rectangle, 1x1 and 2x2 ones, one of zero width, one of zero
  // height, a flipped one, and one past every edge of the 12x10 bitmap. The last two reuse the
  // first rectangle with XOR mode and with a wider pen.
  struct Case {
    TRect r;
    TPenMode mode;
    int penWidth;
  };
  const Case cases[] = {{{2, 2, 9, 7}, pmCopy, 1},     {{3, 3, 4, 4}, pmCopy, 1}, {{3, 3, 5, 5}, pmCopy, 0},
                        {{4, 2, 4, 8}, pmCopy, 1},     {{2, 4, 9, 4}, pmCopy, 1}, {{7, 6, 3, 2}, pmCopy, 1},
                        {{-3, -2, 14, 13}, pmCopy, 1}, {{2, 2, 9, 7}, pmXor, 1},  {{2, 2, 9, 7}, pmCopy, 2}};
  // The two corners as polylines, which leave out their last points.
  auto strokes = [](TCanvas* c, const TRect& r, TColor tl, TColor br) {
    // For {1,1,5,5}, the first polyline runs from (1,3) up to (1,1) and right to (4,1), and it
    // draws only as far as (3,1). The second runs from (4,1) down to (4,4) and left to (0,4),
    // ending at (1,4). This matches the Frame3DSpans picture.
    c->GetPen()->SetColor(tl);
    c->Polyline(std::vector<TPoint>{{r.Left, r.Bottom - 2}, {r.Left, r.Top}, {r.Right - 1, r.Top}});
    c->GetPen()->SetColor(br);
    c->Polyline(
        std::vector<TPoint>{{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left - 1, r.Bottom - 1}});
  };
  for (const Case& k : cases) {
    for (bool shifted : {false, true}) {
      TTeBitmap expected, actual;
      for (TTeBitmap* b : {&expected, &actual}) {
        b->SetSize(12, 10);
        // Both bitmaps start from the same pattern, with a different value in every pixel below
        // the shared top byte. A pixel that only one side touches therefore shows up as a
        // difference, and XOR mode draws against these same starting values.
        for (int32_t i = 0; i < 120; ++i) b->Bits()[i] = 0x40000000u | uint32_t(i * 0x010203);
      }
      BitmapCanvas e(expected), a(actual);
      for (BitmapCanvas* on : {&e, &a}) {
        on->Canvas.GetPen()->SetMode(k.mode);
        on->Canvas.GetPen()->SetWidth(k.penWidth);
        // In the shifted pass both canvases move their window origin and clip to a smaller
        // rectangle, so DrawFrame3D must map and clip its pixels exactly as the plain polylines
        // do.
        if (shifted) {
          SetWindowOrgEx(on->Canvas.GetHandle(), -1, 2, nullptr);
          IntersectClipRect(on->Canvas.GetHandle(), 0, 0, 7, 6);
        }
      }
      // The expected bitmap gets the reference polylines and the actual one gets DrawFrame3D, both
      // under the same pen and device state.
      strokes(&e.Canvas, k.r, kTopLeft, kBottomRight);
      DrawFrame3D(&a.Canvas, k.r, kTopLeft, kBottomRight);
      SCOPED_TRACE(testing::Message() << "rect " << k.r.Left << "," << k.r.Top << "," << k.r.Right << ","
                                      << k.r.Bottom << " mode " << int(k.mode) << " width " << k.penWidth
                                      << (shifted ? " shifted and clipped" : ""));
      // All 120 pixels are compared raw, top byte included, and not only through Rgb().
      EXPECT_EQ(std::vector<TTePixel>(actual.Bits(), actual.Bits() + 120),
                std::vector<TTePixel>(expected.Bits(), expected.Bits() + 120));
      // The state left behind is checked too: the pen sits at the second polyline's last point, it
      // keeps the bottom-right colour, and the brush is clear.
      EXPECT_EQ(a.Canvas.GetPenPos(), (TPoint{k.r.Left - 1, k.r.Bottom - 1})) << "where the last stroke ends";
      EXPECT_EQ(a.Canvas.GetPen()->GetColor(), kBottomRight);
      EXPECT_EQ(a.Canvas.GetBrush()->GetStyle(), bsClear);
    }
  }
}

// A remembered measure answers as DrawWideText would after each change of what it depends on:
// text, format, rectangle, the canvas's font, a font selected into the device behind the
// canvas's back, and the character spacing.
TEST_F(CanvasOnBitmap, TextMeasureFollowsEverythingTheMeasureDependsOn) {
  Make(200, 60);
  // One measure object is kept across all steps, so each step checks that a value remembered from
  // the step before is not handed back after this step's change.
  TTeTextMeasure kept;
  // This font is made outside the canvas. The last step selects it straight into the device, so
  // the canvas's own font object does not see the change.
  HFONT foreign = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  struct Step {
    const char* what;
    std::function<void(TCanvas*)> change;
    WideString text;
    UINT format;
    TRect r;
  };
  const WideString two = u"Several words to wrap";
  // The steps run in order and their changes add up: the size, the style and the spacing set
  // earlier still hold when the foreign font is selected. 'again' repeats the first call
  // unchanged, so a remembered answer must itself match.
  const Step steps[] = {
      {"first", [](TCanvas*) {}, u"Start", 0, {0, 0, 0, 0}},
      {"again", [](TCanvas*) {}, u"Start", 0, {0, 0, 0, 0}},
      {"text", [](TCanvas*) {}, u"&Stop", 0, {0, 0, 0, 0}},
      {"format", [](TCanvas*) {}, u"&Stop", DT_NOPREFIX, {0, 0, 0, 0}},
      {"wrapped", [](TCanvas*) {}, two, DT_WORDBREAK, {0, 0, 120, 0}},
      {"narrower", [](TCanvas*) {}, two, DT_WORDBREAK, {0, 0, 50, 0}},
      {"moved", [](TCanvas*) {}, two, DT_WORDBREAK, {5, 7, 55, 7}},
      {"font size", [](TCanvas* c) { c->GetFont()->SetSize(14); }, two, DT_WORDBREAK, {5, 7, 55, 7}},
      {"font style",
       [](TCanvas* c) { c->GetFont()->SetStyle(TFontStyles{fsBold}); },
       two,
       DT_WORDBREAK,
       {5, 7, 55, 7}},
      {"spacing",
       [](TCanvas* c) { SetTextCharacterExtra(c->GetHandle(), 3); },
       two,
       DT_WORDBREAK,
       {5, 7, 55, 7}},
      {"foreign font",
       [&](TCanvas* c) { SelectObject(c->GetHandle(), foreign); },
       two,
       DT_WORDBREAK,
       {5, 7, 55, 7}},
  };
  for (const Step& s : steps) {
    s.change(Canvas());
    TRect direct = s.r, remembered = s.r;
    // With DT_CALCRECT, DrawWideText measures instead of drawing. It returns the height and
    // updates direct, which is the reference for Measure.
    int32_t height = DrawWideText(Canvas(), s.text, direct, s.format | DT_CALCRECT);
    // Measure gets the format without DT_CALCRECT. It must return the same height and leave its
    // rectangle as the direct measure left it.
    EXPECT_EQ(kept.Measure(Canvas(), s.text, remembered, s.format), height) << s.what;
    EXPECT_EQ(remembered, direct) << s.what;
  }
  // Refresh is called first so the canvas resets the objects in its device before the foreign font
  // selected there is deleted.
  Canvas()->Refresh();
  DeleteObject(foreign);
}

TEST_F(CanvasOnBitmap, BevelSidesDrawLeftTopBottomRightAndShrink) {
  Make(7, 6);
  TRect r{0, 0, 7, 6};
  // The expected picture is two rings, each shaped like DrawFrame3D's, on rectangles one pixel
  // smaller each time. The top-right and bottom-left corners therefore step diagonally into the
  // bottom-right colour. Each listed side then moves in by the width of 2.
  DrawBevelSides(Canvas(), r, TTeBevelSides{kbsLeft, kbsTop, kbsRight, kbsBottom}, 2, kTopLeft, kBottomRight);
  EXPECT_EQ(r, (TRect{2, 2, 5, 4}));
  EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"LLLLLLR", "LLLLLRR", "LL...RR", "LL...RR", "LRRRRRR", "RRRRRRR"}));
  Make(4, 3);
  TRect left{0, 0, 4, 3};
  // With only the left side listed, only that side is drawn and only Left moves in by 1. Here the
  // side runs the full height, unlike the left side of a ring.
  DrawBevelSides(Canvas(), left, TTeBevelSides{kbsLeft}, 1, kTopLeft, kBottomRight);
  EXPECT_EQ(left, (TRect{1, 0, 4, 3}));
  EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"L...", "L...", "L..."}));
}

TEST_F(CanvasOnBitmap, FramesAndFillsInOneColour) {
  Make(5, 4);
  FillRectColor(Canvas(), {0, 0, 5, 4}, kBottomRight);
  // Only the one-pixel border of {1,0,5,3} changes, and the inside at columns 2 to 3 of row 1
  // keeps the earlier fill.
  DrawFrameRect(Canvas(), {1, 0, 5, 3}, kTopLeft);
  EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"RLLLL", "RLRRL", "RLLLL", "RRRRR"})) << "a clear brush";
  // FillRectXY takes left, top, right and bottom, so it paints only columns 0 to 1 of row 3.
  FillRectXY(Canvas(), 0, 3, 2, 4, TColor(0xFFFFFF));
  EXPECT_EQ(Picture(bitmap)[3], "..RRR");
}

TEST_F(CanvasOnBitmap, GradientBandsRoundHalvesToEven) {
  // Three pixels wide: N = 3 bands of one pixel: From, From + (To - From) / 3, From + 2 (To - From) / 3:
  // 16, Round(95.67) = 96, Round(175.33) = 175.
  Make(3, 1);
  FillGradient(Canvas(), {0, 0, 3, 1}, TColor(0x000010), TColor(0x0000FF), false);
  // Red is the low byte of TColor and the high byte of the RGB values read back. The band values
  // 16, 96 and 175 are therefore 0x10, 0x60 and 0xAF.
  EXPECT_EQ(RgbRow(bitmap, 0, 0, 3), (std::vector<uint32_t>{0x100000, 0x600000, 0xAF0000}));
  // Four pixels from 0 to 1 and from 0 to 3 (red): 0.5 rounds to 0 and 1.5 to 2.
  Make(4, 2);
  FillGradient(Canvas(), {0, 0, 4, 1}, TColor(0), TColor(1), false);
  FillGradient(Canvas(), {0, 1, 4, 2}, TColor(0), TColor(3), false);
  // Band i gets From + i x (To - From) / 4. The first row's values 0, 0.25, 0.5 and 0.75 round to
  // 0, 0, 0 and 1. The second row's 0, 0.75, 1.5 and 2.25 round to 0, 1, 2 and 2.
  EXPECT_EQ(RgbRow(bitmap, 0, 0, 4), (std::vector<uint32_t>{0x000000, 0x000000, 0x000000, 0x010000}));
  EXPECT_EQ(RgbRow(bitmap, 1, 0, 4), (std::vector<uint32_t>{0x000000, 0x010000, 0x020000, 0x020000}));
  // Taller than 255: N = 255 bands, the band edges at MulDiv(i, 510, 255) = 2i.
  Make(1, 512);
  // Rows 1 to 510 are 510 pixels, so each of the 255 bands is two rows and band i fills rows 1 +
  // 2i and 2 + 2i. Green falls by one per band: row 3 starts band 1 at 254 (0xFE), and row 510 is
  // in band 254 at 1.
  FillGradient(Canvas(), {0, 1, 1, 511}, TColor(0x00FF00), TColor(0x000000), true);
  // Row 0 lies above the rectangle and keeps the background.
  EXPECT_EQ(Rgb(bitmap.GetPixel(0, 0)), W);
  EXPECT_EQ(Rgb(bitmap.GetPixel(0, 1)), 0x00FF00u);
  EXPECT_EQ(Rgb(bitmap.GetPixel(0, 2)), 0x00FF00u);
  EXPECT_EQ(Rgb(bitmap.GetPixel(0, 3)), 0x00FE00u);
  EXPECT_EQ(Rgb(bitmap.GetPixel(0, 510)), 0x000100u) << "band 254";
  EXPECT_EQ(Rgb(bitmap.GetPixel(0, 511)), W) << "band 255 lies outside";
  // Empty: nothing.
  FillGradient(Canvas(), {0, 5, 0, 9}, TColor(0), TColor(0), true);
  EXPECT_EQ(Rgb(bitmap.GetPixel(0, 5)), 0x00FD00u);
}

TEST_F(CanvasOnBitmap, CheckerPatternParity) {
  Make(5, 4);
  // In both fills, a cell whose x + y is even takes the bottom-right colour. The rectangle reaches
  // past the top and left, and its exclusive right edge of 4 and bottom edge of 3 leave column 4
  // and row 3 untouched.
  FillCheckerRect(Canvas(), {-3, -3, 4, 3}, kTopLeft, kBottomRight);
  EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"RLRL.", "LRLR.", "RLRL.", "....."}));
  FillCheckerRect(Canvas(), {2, 3, 2, 9}, kTopLeft, kBottomRight);  // empty
  // The polygon's right and bottom edges leave out their last pixels just as a rectangle's do, so
  // only columns 1 to 4 of row 3 change.
  FillCheckerPolygon(Canvas(), {{1, 3}, {5, 3}, {5, 4}, {1, 4}}, kTopLeft, kBottomRight);
  EXPECT_EQ(Picture(bitmap)[3], ".RLRL");
}

TEST_F(CanvasOnBitmap, FrameControlGlyphKeepsOnlyTheBlackInkInOneColour) {
  Make(12, 12);
  // Whatever shape the glyph has, the test checks only three things: every inked pixel lies inside
  // {2,2,10,10}, it has the given colour, and more than three pixels are inked.
  DrawFrameControlGlyph(Canvas(), {2, 2, 10, 10}, DFC_MENU, DFCS_MENUARROW, kTopLeft);
  std::vector<std::string> rows = Picture(bitmap);
  int inked = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      char c = rows[y][x];
      bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
      // ASSERT stops at the first stray pixel instead of reporting every one of the 144.
      ASSERT_TRUE(c == '.' || (c == 'L' && inside)) << x << "," << y << ": " << c;
      inked += c == 'L';
    }
  EXPECT_GT(inked, 3);
}

TEST(TeCanvasRects, CentringTruncatesTowardZero) {
  struct Case {
    // centred is both CenterRect's output and what it writes back into r. centredVert puts the
    // rectangle at the bounds' left edge and centres it only vertically. In case 1, (10 - 3) div 2
    // = 3 gives a top of 13.
    TRect r, bounds, centred, centredVert;
  } cases[] = {
      {{0, 0, 3, 3}, {10, 10, 20, 20}, {13, 13, 16, 16}, {10, 13, 13, 16}},
      {{5, 5, 8, 6}, {0, 0, 4, 4}, {0, 1, 3, 2}, {0, 1, 3, 2}},
      {{0, 0, 9, 9}, {0, 0, 4, 4}, {-2, -2, 7, 7}, {0, -2, 9, 7}},  // (4 - 9) div 2 = -2
  };
  for (const Case& c : cases) {
    TRect r = c.r, out;
    CenterRect(r, c.bounds, out);
    EXPECT_EQ(out, c.centred);
    // CenterRect also moves r itself, so r is reset before the vertical call.
    EXPECT_EQ(r, c.centred);
    r = c.r;
    CenterRectVert(r, c.bounds, out);
    EXPECT_EQ(out, c.centredVert);
  }
  TRect grown;
  GrowRect({1, 2, 3, 4}, 2, grown);
  EXPECT_EQ(grown, (TRect{-1, 0, 5, 6}));
  // A rectangle counts as empty when its width or its height is zero or negative.
  EXPECT_TRUE(RectIsEmpty({0, 0, 0, 5}));
  EXPECT_TRUE(RectIsEmpty({0, 0, 5, -1}));
  EXPECT_FALSE(RectIsEmpty({0, 0, 1, 1}));
}

TEST_F(CanvasOnBitmap, RotatedTextIsTheUnrotatedTextTurned) {
  const WideString text = u"Ag";
  const UINT format = DT_SINGLELINE | DT_NOPREFIX;
  Make(16, 30);
  Canvas()->GetFont()->SetName("Arial");
  Canvas()->GetFont()->SetSize(11);
  Canvas()->GetFont()->SetColor(TColor(0));
  // The reference: the same text drawn unrotated into an area of 30 x 16 on the key colour.
  TTeBitmap flat;
  flat.SetSize(30, 16);
  // The flat bitmap starts on KeyPixel, so ink is any pixel that is not KeyPixel, and each
  // untouched pixel must map to the white background of the rotated result.
  flat.Fill(KeyPixel);
  {
    BitmapCanvas onFlat(flat);
    // The flat canvas takes the same font, so the two drawings should differ only by the turn.
    onFlat.Canvas.SetFont(Canvas()->GetFont());
    TRect area{0, 0, 30, 16};
    DrawWideText(&onFlat.Canvas, text, area, format);
  }
  int inked = 0;
  for (bool clockwise : {true, false}) {
    bitmap.Fill(0xFFFFFFFF);
    // Only the sign of the result is checked.
    EXPECT_GT(DrawTextRotated90(Canvas(), text, {0, 0, 16, 30}, format, clockwise), 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 30; ++x) {
        uint32_t p = flat.GetPixel(x, y);
        // A flat pixel (x, y) lands at column 15 - y, row x when turned clockwise, and at column
        // y, row 29 - x when turned the other way. The flat top-left (0,0) thus goes to (15,0) or
        // to (0,29).
        int dx = clockwise ? 16 - 1 - y : y, dy = clockwise ? x : 30 - 1 - x;
        uint32_t want = p == KeyPixel ? W : Rgb(p);
        ASSERT_EQ(Rgb(bitmap.GetPixel(dx, dy)), want) << clockwise << " " << x << "," << y;
        inked += p != KeyPixel;
      }
  }
  EXPECT_GT(inked, 10) << "the text drew something";
}

TEST_F(CanvasOnBitmap, ShortenTextKeepsWhatFitsWithTheEllipsis) {
  Make(4, 4);
  Canvas()->GetFont()->SetName("Arial");
  Canvas()->GetFont()->SetSize(10);
  // RequiredState makes the canvas get its device and select its font, so the raw
  // GetTextExtentPoint32W calls below measure in that font.
  Canvas()->RequiredState({csHandleValid, csFontValid});
  HDC dc = Canvas()->GetHandle();
  auto width = [dc](const WideString& s) {
    SIZE size{};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(s.c_str()), int(s.size()), &size);
    return int32_t(size.cx);
  };
  const WideString text = u"ABCDEF";
  // The cases rely on each extra letter widening the shortened string, so this font assumption is
  // checked first.
  ASSERT_LT(width(u"ABC..."), width(u"ABCD..."));
  struct Case {
    int32_t maxWidth;
    WideString want;
  } cases[] = {
      {width(text), text},
      {width(text) - 1, width(u"ABCDE...") <= width(text) - 1 ? u"ABCDE..." : width(u"ABCD...") <= width(text) - 1 ? u"ABCD..." : u"ABC..."},
      {width(u"ABC..."), u"ABC..."},
      {width(u"ABCD...") - 1, u"ABC..."},
      {width(u"A...") - 1, u"..."},
      {0, u"..."},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenText(dc, text, c.maxWidth), c.want) << c.maxWidth;
}

TEST(TeCanvasKeys, RepeatDelayAndIntervalFollowTheKeyboardSettings) {
  for (auto [delay, ms] : {std::pair{0, 200}, {1, 400}, {3, 800}}) {
    // Each keyboard delay setting maps to (setting + 1) x 200 ms.
    SetSystemParameter(SPI_GETKEYBOARDDELAY, delay);
    EXPECT_EQ(GetKeyRepeatDelay(), ms) << delay;
  }
  // Round(1000 / ((speed + 1) x 2.3)).
  for (auto [speed, ms] : {std::pair{0, 435}, {1, 217}, {15, 27}, {31, 14}}) {
    SetSystemParameter(SPI_GETKEYBOARDSPEED, speed);
    EXPECT_EQ(GetKeyRepeatInterval(), ms) << speed;
  }
  // Both settings are left at fixed values, so later tests do not depend on which case ran last.
  SetSystemParameter(SPI_GETKEYBOARDDELAY, 1);
  SetSystemParameter(SPI_GETKEYBOARDSPEED, 31);
}

}  // namespace

namespace {

// A window procedure with no behaviour of its own; these windows only need to exist so they can
// hold the capture.
LRESULT TeCaptureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND CaptureWindow() {
  WNDCLASS wc;
  // The class is registered only on the first call; later calls find it through GetClassInfo and
  // reuse it.
  if (!GetClassInfo(nullptr, "TeCaptureTest", &wc)) {
    wc = WNDCLASS();
    wc.lpfnWndProc = TeCaptureProc;
    wc.lpszClassName = "TeCaptureTest";
    RegisterClass(&wc);
  }
  // Makes a visible 10x10 popup with no parent; the test destroys both of the windows it makes.
  return CreateWindowEx(0, "TeCaptureTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                        nullptr);
}

TEST(TeCanvasCapture, NestedCaptureReleasesOnlyItsOwnWindowAtTheOutermostEnd) {
  HWND a = CaptureWindow(), b = CaptureWindow();
  ASSERT_TRUE(a && b);
  // An End with no Begin before it must leave the capture alone, and the nested pair below must
  // still release only at its own outermost End.
  EndMouseCapture();  // unmatched: nothing
  EXPECT_EQ(GetCapture(), nullptr);
  BeginMouseCapture(a);
  // The second Begin only nests, so the capture stays with a until the second End.
  BeginMouseCapture(b);
  EXPECT_EQ(GetCapture(), a) << "inner calls keep the outer window";
  EndMouseCapture();
  EXPECT_EQ(GetCapture(), a);
  EndMouseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // A capture taken over meanwhile by another window is left to it.
  BeginMouseCapture(a);
  // Another window takes the capture inside a Begin and End pair, and the outermost End then
  // leaves that window's capture in place.
  SetCapture(b);
  EndMouseCapture();
  EXPECT_EQ(GetCapture(), b);
  // The test releases b's capture itself and destroys both windows, so neither a capture nor a
  // window outlives it.
  ReleaseCapture();
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace
