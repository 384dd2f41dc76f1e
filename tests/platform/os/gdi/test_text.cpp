// Text: face mapping, metrics and measuring, text output, and DrawText's layout rules.
#include <cstring>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/os/gdi/Font.h"
#include "tests/support/InstalledFonts.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "tests/support/ForeignNames.h"

namespace {

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

SIZE Extent(HDC dc, const char* s) {
  SIZE sz{};
  GetTextExtentPoint32(dc, s, int(std::strlen(s)), &sz);
  return sz;
}

// Bounding box of pixels that differ from the background.
RECT InkBox(const Canvas32& c, uint32_t bg) {
  RECT b{c.w, c.h, -1, -1};
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.rgb(x, y) != bg) {
        b.Left = std::min(b.Left, x), b.Top = std::min(b.Top, y);
        b.Right = std::max(b.Right, x + 1), b.Bottom = std::max(b.Bottom, y + 1);
      }
  return b;
}

TEST(Text, FaceMapping) {
  struct Case {
    const char16_t* face;
    bool bold;
    const char* file;
  } cases[] = {
      {u"MS Sans Serif", false, "LiberationSans-Regular"}, {u"Tahoma", true, "LiberationSans-Bold"},
      {u"Arial", false, "LiberationSans-Regular"},         {u"Times New Roman", false, "LiberationSerif"},
      {u"Courier New", false, "LiberationMono"},           {u"No Such Face At All", false, "DejaVuSans"}};
  for (const Case& k : cases)
    EXPECT_NE(gdi::FontFileFor(k.face, k.bold, false).find(k.file), std::string::npos) << k.file;
}

TEST(Text, HeightsAndMetrics) {
  Canvas32 c(8, 8);
  // 8 points at 96 dots per inch: a character height of 11 pixels.
  Selected f(c.dc, MakeFont("MS Sans Serif", -11));
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  // A positive height is the cell height.
  Selected g(c.dc, MakeFont("MS Sans Serif", 20));
  GetTextMetrics(c.dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
}

TEST(Text, ExtentsAddUpAndFollowSpacingSettings) {
  Canvas32 c(8, 8);
  Selected f(c.dc, MakeFont("Arial", -13));
  SIZE abc = Extent(c.dc, "ABC"), a = Extent(c.dc, "A"), bc = Extent(c.dc, "BC");
  EXPECT_EQ(abc.cx, a.cx + bc.cx);
  EXPECT_GT(Extent(c.dc, "W").cx, Extent(c.dc, "i").cx);
  EXPECT_EQ(Extent(c.dc, "").cx, 0);
  for (int run = 0; run < 3; ++run)
    EXPECT_EQ(Extent(c.dc, "Voltage 12.5 V").cx, Extent(c.dc, "Voltage 12.5 V").cx);
  SetTextCharacterExtra(c.dc, 2);
  EXPECT_EQ(Extent(c.dc, "ABC").cx, abc.cx + 6);
  SetTextCharacterExtra(c.dc, -1);  // tighter, not wider
  EXPECT_EQ(Extent(c.dc, "ABC").cx, abc.cx - 3);
  SetTextCharacterExtra(c.dc, 0);
  SIZE plain = Extent(c.dc,
                      "a b\xA0"
                      "c");
  SetTextJustification(c.dc, 7, 2);  // blanks and no-break spaces share 7 pixels
  EXPECT_EQ(Extent(c.dc,
                   "a b\xA0"
                   "c")
                .cx,
            plain.cx + 7);
  SetTextJustification(c.dc, 0, 0);
  EXPECT_EQ(Extent(c.dc,
                   "a b\xA0"
                   "c")
                .cx,
            plain.cx);
  // Single-byte text is code page 1252: 0x80 is the euro sign, not a control character.
  EXPECT_GT(Extent(c.dc, "\x80").cx, 0);
}

TEST(Text, TextOutColoursAndBackground) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    Canvas32 c(60, 24);
    c.Fill(0x123456);
    Selected f(c.dc, MakeFont("Arial", -14));
    SetTextColor(c.dc, RGB(255, 255, 255));
    SetBkColor(c.dc, RGB(0, 0, 255));
    SetBkMode(c.dc, mode);
    TextOut(c.dc, 2, 2, "Hi", 2);
    SIZE sz = Extent(c.dc, "Hi");
    EXPECT_GT(c.Count(0xFFFFFF), 10);
    // The opaque background fills the text cell exactly.
    EXPECT_EQ(c.rgb(2, 2) == 0x0000FF, mode == OPAQUE);
    EXPECT_EQ(c.rgb(2 + sz.cx, 2), 0x123456u);
    EXPECT_EQ(c.rgb(2, 2 + sz.cy), 0x123456u);
  }
}

TEST(Text, ExtTextOutClipsOpaquesAndSpaces) {
  Canvas32 c(80, 30);
  Selected f(c.dc, MakeFont("Arial", -20));
  SetTextColor(c.dc, RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  SetBkColor(c.dc, RGB(0, 255, 0));
  RECT r{5, 5, 20, 25};
  ExtTextOut(c.dc, 5, 5, ETO_CLIPPED | ETO_OPAQUE, &r, "WWWW", 4, nullptr);
  RECT ink = InkBox(c, 0);
  EXPECT_EQ(ink, r);  // the green fill, and nothing outside it
  Canvas32 d(80, 30);
  Selected g(d.dc, MakeFont("Arial", -20));
  SetTextColor(d.dc, RGB(255, 255, 255));
  INT dx[3] = {20, 20, 20};
  ExtTextOut(d.dc, 0, 0, 0, nullptr, "iii", 3, dx);
  RECT spaced = InkBox(d, 0);
  EXPECT_GE(spaced.Right - spaced.Left, 40);
}

TEST(Text, DrawTextMeasures) {
  Canvas32 c(8, 8);
  Selected f(c.dc, MakeFont("MS Sans Serif", -11));
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  int bbb = Extent(c.dc, "bbbbb").cx;
  struct Case {
    const char* text;
    UINT flags;
    int width, lines;
  } cases[] = {
      {"Hello", DT_SINGLELINE, Extent(c.dc, "Hello").cx, 1},
      {"a\r\nbbbbb\nc\rd", 0, bbb, 4},  // CR LF, LF and CR each end a line
      {"a\r\nbbbbb", DT_SINGLELINE, Extent(c.dc, "abbbbb").cx, 1},
      {"&File", 0, Extent(c.dc, "File").cx, 1},  // the prefix is not measured
      {"&&", 0, Extent(c.dc, "&").cx, 1},
      {"&File", DT_NOPREFIX, Extent(c.dc, "&File").cx, 1},
      {"", 0, 0, 1},
  };
  for (const Case& k : cases) {
    RECT r{10, 20, 10, 20};
    int h = DrawText(c.dc, k.text, -1, &r, k.flags | DT_CALCRECT);
    EXPECT_EQ(r.Left, 10) << k.text;
    EXPECT_EQ(r.Right - r.Left, k.width) << k.text;
    EXPECT_EQ(r.Bottom - r.Top, k.lines * tm.tmHeight) << k.text;
    EXPECT_EQ(h, k.lines * tm.tmHeight) << k.text;
  }
  // Word breaks: blanks at breaks vanish and a word wider than the rectangle stays whole.
  int word = Extent(c.dc, "alpha").cx;
  RECT r{0, 0, word + 2, 0};
  DrawText(c.dc, "alpha beta gamma", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(r.Bottom, 3 * tm.tmHeight);
  RECT narrow{0, 0, 3, 0};
  DrawText(c.dc, "alpha", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(narrow.Bottom, tm.tmHeight);
  EXPECT_EQ(narrow.Right, word);
  // DT_VCENTER and DT_BOTTOM act only with DT_SINGLELINE; the answer is then the offset to the
  // bottom of the text.
  RECT box{0, 0, 100, 50};
  EXPECT_EQ(DrawText(c.dc, "x", 1, &box, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT),
            (50 - tm.tmHeight) / 2 + tm.tmHeight);
  box = {0, 0, 100, 50};
  EXPECT_EQ(DrawText(c.dc, "x", 1, &box, DT_VCENTER | DT_CALCRECT), tm.tmHeight);
}

// A cell's markup may ask for a 400-point font and hold hundreds of thousands of tabs or millions
// of wide letters: the widths pass 32 bits and must come out as large positive widths, not wrap.
TEST(Text, WidthsBeyondThirtyTwoBitsStayLargeAndPositive) {
  Canvas32 c(8, 8);
  Selected f(c.dc, MakeFont("Arial", -533));
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  struct Case {
    std::string text;
    UINT flags;
    int64_t exact;  // the width in 64 bits
  } cases[] = {
      {std::string(870'000, '\t'), DT_EXPANDTABS, int64_t(870'000) * 8 * tm.tmAveCharWidth},
      {std::string(5'000'000, 'W'), 0, int64_t(5'000'000) * Extent(c.dc, "W").cx},
  };
  for (const Case& k : cases) {
    ASSERT_GT(k.exact, int64_t(INT32_MAX));
    RECT r{0, 0, 0, 0};
    DrawText(c.dc, k.text.data(), int(k.text.size()), &r, k.flags | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_GT(r.Right, 100'000'000) << k.exact;
    SIZE sz{};
    GetTextExtentPoint32(c.dc, k.text.data(), int(k.text.size()), &sz);
    if (k.flags == 0) {
      EXPECT_EQ(sz.cx, r.Right);
    }
  }
  // Drawn, the pen walks the same far positions (the sanitizer build checks the arithmetic).
  std::string tabs = std::string(870'000, '\t') + "x";
  RECT box{0, 0, 8, 8};
  DrawText(c.dc, tabs.data(), int(tabs.size()), &box, DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX);
}

TEST(Text, DrawTextPlacesAndUnderlines) {
  auto draw = [](const char* text, UINT flags, Canvas32& c) {
    Selected f(c.dc, MakeFont("Arial", -16));
    SetTextColor(c.dc, RGB(255, 255, 255));
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{0, 0, c.w, c.h};
    DrawText(c.dc, text, -1, &r, flags);
  };
  Canvas32 centred(100, 60), top(100, 60);
  draw("Ag", DT_SINGLELINE | DT_VCENTER | DT_CENTER, centred);
  draw("Ag", DT_SINGLELINE, top);
  RECT a = InkBox(centred, 0), b = InkBox(top, 0);
  EXPECT_GT(a.Top, b.Top + 10);
  EXPECT_NEAR((a.Left + a.Right) / 2, 50, 2);
  EXPECT_EQ(b.Left <= 2, true);

  // "&A" underlines the A: one extra row of ink below the baseline that "A" alone lacks.
  Canvas32 plain(60, 30), prefixed(60, 30), doubled(60, 30);
  draw("A", DT_SINGLELINE, plain);
  draw("&A", DT_SINGLELINE, prefixed);
  draw("&&", DT_SINGLELINE, doubled);
  EXPECT_GT(InkBox(prefixed, 0).Bottom, InkBox(plain, 0).Bottom);
  EXPECT_FALSE(InkBox(doubled, 0).IsEmpty());

  // Clipped to the rectangle unless DT_NOCLIP.
  for (UINT noclip : {0u, UINT(DT_NOCLIP)}) {
    Canvas32 c(100, 40);
    Selected f(c.dc, MakeFont("Arial", -16));
    SetTextColor(c.dc, RGB(255, 255, 255));
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{0, 0, 15, 40};
    DrawText(c.dc, "WWWWWW", -1, &r, DT_SINGLELINE | noclip);
    EXPECT_EQ(InkBox(c, 0).Right > 15, noclip != 0);
  }
}

TEST(Text, EllipsesShortenOverWideLines) {
  Canvas32 c(8, 8);
  Selected f(c.dc, MakeFont("Arial", -12));
  int limit = Extent(c.dc, "ABC...").cx;
  RECT r{0, 0, limit, 20};
  DrawText(c.dc, "ABCDEFGHIJ", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(r.Right, limit);
  RECT p{0, 0, Extent(c.dc, "C:\\...\\file.txt").cx, 20};
  DrawText(c.dc, "C:\\Program Files\\Long Folder\\file.txt", -1, &p,
           DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(p.Right, Extent(c.dc, "C:\\...\\file.txt").cx);
  EXPECT_GE(p.Right, Extent(c.dc, "...\\file.txt").cx);
}

TEST(Text, RotatedText) {
  // 90 degrees counter-clockwise: the text runs upwards from the reference point.
  for (int esc : {0, 900, 1800, 2700}) {
    Canvas32 c(120, 120);
    Selected f(c.dc, MakeFont("Arial", -16, FW_NORMAL, esc));
    SetTextColor(c.dc, RGB(255, 255, 255));
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 60, 60, "Rotate", 6);
    RECT ink = InkBox(c, 0);
    bool vertical = esc == 900 || esc == 2700;
    EXPECT_EQ(ink.Height() > ink.Width(), vertical) << esc;
    // The ink lies on the side of the reference point the text runs to.
    int runsFrom[4] = {ink.Left - 60, 61 - ink.Bottom, 61 - ink.Right, ink.Top - 59};
    EXPECT_GE(runsFrom[esc / 900], 0) << esc;
  }
}

TEST(Text, DrawTextWithATurnedFontRunsUpFromItsOrigin) {
  // The rotated-label path: single line, no clipping, drawn from the rectangle's top-left.
  Canvas32 c(80, 120);
  Selected f(c.dc, MakeFont("Arial", -16, FW_NORMAL, 900));
  SetTextColor(c.dc, RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{30, 100, 30, 100};
  DrawText(c.dc, "Volts", -1, &r, DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP);
  RECT ink = InkBox(c, 0);
  EXPECT_GT(ink.Height(), ink.Width());
  EXPECT_LE(ink.Bottom, 101);
  EXPECT_GE(ink.Left, 29);
}

TEST(Text, MonochromeQualityDrawsWithoutGreys) {
  Canvas32 c(60, 30);
  LOGFONT lf;
  lf.lfHeight = -16;
  lf.lfQuality = NONANTIALIASED_QUALITY;
  std::strcpy(lf.lfFaceName, "Arial");
  Selected f(c.dc, CreateFontIndirect(&lf));
  SetTextColor(c.dc, RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  TextOut(c.dc, 2, 2, "Ag", 2);
  EXPECT_EQ(c.Count(0xFFFFFF) + c.Count(0), 60 * 30);
}

// Wide text drawn in white on black (a 20-pixel em unless given), and its measured width (which
// DrawText's measuring agrees with).
struct DrawnText {
  std::vector<uint32_t> pixels;
  int width = 0;
  RECT ink{};
  std::vector<uint32_t> shape;  // the ink wherever the line's metrics put it (Canvas32::Ink)
};

DrawnText DrawWide(const std::string& face, const std::u16string& s, int height = -20,
                   int weight = FW_NORMAL) {
  Canvas32 c(90, 32);
  Selected f(c.dc, MakeFont(face.c_str(), height, weight));
  SetTextColor(c.dc, RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  TextOutW(c.dc, 2, 2, s.data(), int(s.size()));
  DrawnText d;
  SIZE sz{};
  GetTextExtentPoint32W(c.dc, s.data(), int(s.size()), &sz);
  RECT calc{0, 0, 0, 0};
  DrawTextW(c.dc, s.data(), int(s.size()), &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(calc.Right, sz.cx) << face;
  d.pixels.assign(c.bits, c.bits + c.w * c.h);
  d.width = sz.cx;
  d.ink = InkBox(c, 0);
  d.shape = c.Ink();
  return d;
}

// A character the face lacks is drawn and measured as the installed face fontconfig offers for
// it has it; where no face has it, the face's own missing-glyph box stays.
TEST(Text, CharactersTheFaceLacksComeFromAnInstalledFaceThatHasThem) {
  // Private-use characters no installed face has.
  ASSERT_EQ(FamilyHaving("10fffd"), "") << "a font covers U+10FFFD: pick another test character";
  DrawnText box = DrawWide("Arial", u"\U0010FFFD"), boxes = DrawWide("Arial", u"\U0010FFFD\U0010FFFD");
  EXPECT_FALSE(IsRectEmpty(&box.ink)) << "the missing-glyph box has ink";
  EXPECT_EQ(boxes.width, 2 * box.width);

  DrawnText name = DrawWide("Arial", u"日本");
  const std::string family = FamilyHaving("65e5 672c");
  if (family.empty()) {
    EXPECT_EQ(name.pixels, boxes.pixels) << "without a font that has them, the characters draw as boxes";
    GTEST_SKIP() << "no installed font has 日本 (fonts-ipafont-gothic): only the boxes were checked";
  }
  EXPECT_NE(name.pixels, boxes.pixels);
  // The fallback face's own glyphs and advances at the same pixel size, pixel for pixel.
  DrawnText own = DrawWide(family, u"日本");
  EXPECT_EQ(name.pixels, own.pixels) << family;
  EXPECT_EQ(name.width, own.width);
  // Mixed with the face's own letters, each keeps its face's advance.
  EXPECT_EQ(DrawWide("Arial", u"A日本B").width, DrawWide("Arial", u"AB").width + own.width);
  EXPECT_EQ(DrawWide("Arial", u"日\U0010FFFD").width, DrawWide(family, u"日").width + box.width);
}

// A fallback face is opened once and shared by the fonts drawing from it, each at its own size:
// fonts of two sizes and a bold one, each having met 日 before the others, draw 本 (met last)
// as the fallback family itself draws both at that size and weight (placed on the line by the
// font's own metrics).
TEST(Text, ASharedFallbackFaceDrawsAtEachFontsSize) {
  const std::string family = FamilyHaving("65e5 672c");
  if (family.empty()) GTEST_SKIP() << "no installed font has 日本 (fonts-ipafont-gothic)";
  struct Size {
    int height, weight;
  };
  const Size sizes[] = {{-14, FW_NORMAL}, {-28, FW_NORMAL}, {-28, FW_BOLD}};
  for (const Size& s : sizes) DrawWide("Arial", u"日", s.height, s.weight);
  std::vector<int> widths;
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.height << " weight " << s.weight);
    const DrawnText fallback = DrawWide("Arial", u"日本", s.height, s.weight);
    const DrawnText own = DrawWide(family, u"日本", s.height, s.weight);
    EXPECT_EQ(fallback.shape, own.shape);
    EXPECT_EQ(fallback.width, own.width);
    widths.push_back(fallback.width);
  }
  EXPECT_GT(widths[1], widths[0]) << "the larger font draws larger";
}

// The fallback faces already open answer before fontconfig is asked, but only for characters
// fontconfig would give them: Ⅰ, which the CJK face has too, still comes from the face ranked
// first for it.
TEST(Text, AnOpenFallbackFaceAnswersOnlyForItsOwnCharacters) {
  const std::string cjk = FamilyHaving("65e5"), roman = FamilyHaving("2160");
  if (cjk.empty() || roman.empty()) GTEST_SKIP() << "no installed font has 日 or Ⅰ (fonts-ipafont-gothic)";
  ASSERT_NE(roman, cjk) << "fontconfig gives Ⅰ to the CJK face: pick another test character";
  ASSERT_FALSE(PdfToolOutput("fc-list '" + cjk + ":charset=2160' family 2>/dev/null").empty())
      << "the CJK face lacks Ⅰ: pick another test character";
  DrawWide("Arial", u"日");  // the CJK face is open
  const DrawnText numeral = DrawWide("Arial", u"Ⅰ");
  EXPECT_EQ(numeral.shape, DrawWide(roman, u"Ⅰ").shape) << roman;
  EXPECT_NE(numeral.shape, DrawWide(cjk, u"Ⅰ").shape) << cjk;
}

// A font keeps at most kMaxCachedCharacters characters worked out, however many it meets: a
// character pushed out is worked out again as before.
TEST(Text, AFontKeepsABoundedNumberOfCharacters) {
  ASSERT_EQ(FamilyHaving("f0000"), "") << "a font covers plane 15: pick other test characters";
  LOGFONTW lf;
  lf.lfHeight = -15;
  for (size_t i = 0; i < 5; ++i) lf.lfFaceName[i] = u"Arial"[i];
  const std::shared_ptr<gdi::RealFont> font = gdi::RealizeFont(lf);
  const int ideograph = font->Advance(U'日');
  const std::vector<uint8_t> letter = font->GetGlyph(U'A').coverage;
  for (char32_t c = 0xF0000; c < 0xF0000 + 2 * gdi::kMaxCachedCharacters; ++c) {
    font->Advance(c);
    font->GetGlyph(c);
    font->OutlineAdvance(c);
  }
  EXPECT_LE(font->CachedCharacters(), gdi::kMaxCachedCharacters);
  EXPECT_EQ(font->Advance(U'日'), ideograph);
  EXPECT_EQ(font->GetGlyph(U'A').coverage, letter);
}

}  // namespace

// ---- file names beyond the code page ---------------------------------------------------------

// A canvas wide enough for any of the names in a 14-pixel font, white, black text.
struct NameCanvas : Canvas32 {
  Selected font{dc, MakeFont("Arial", -14)};
  NameCanvas() : Canvas32(160, 20) {
    Fill(0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);
  }
  bool operator==(const NameCanvas& o) const { return std::memcmp(bits, o.bits, size_t(w * h) * 4) == 0; }
};

LPCWSTR W(const std::u16string& s) { return reinterpret_cast<LPCWSTR>(s.c_str()); }

// An escape's character is drawn, spaced, measured, fitted and ended with an ellipsis as that one
// character, whether the text comes as single bytes or widened unit for unit (as the themed
// controls carry it); the stored text keeps its escapes.
TEST(Text, EscapedNamesShowAsTheirCharacters) {
  for (const TForeignName& n : ShownNames()) {
    SCOPED_TRACE(n.Language);
    const AnsiString stored = FileNameFromSys(n.Sys);
    ASSERT_NE(stored.find(kNameEscape), AnsiString::npos);
    const std::u16string shown = AnsiNameToWide(stored), widened = AnsiToWide(stored);
    NameCanvas alone, bytes, units;
    TextOutW(alone.dc, 2, 2, W(shown), int(shown.size()));
    TextOutA(bytes.dc, 2, 2, stored.c_str(), int(stored.size()));
    TextOutW(units.dc, 2, 2, W(widened), int(widened.size()));
    EXPECT_TRUE(bytes == alone) << "single bytes";
    EXPECT_TRUE(units == alone) << "widened";

    // Spacing given per byte: a character takes the sum of its bytes'.
    std::vector<INT> perByte(stored.size(), 3), perChar;
    for (char16_t c : shown)
      perChar.push_back(c >= 0xD800 && c < 0xDC00 ? 0
                        : WideCharToAnsi(c) >= 0  ? 3
                                                  : 3 * int(kNameEscapeSize));
    NameCanvas spaced, spacedAlone;
    ExtTextOutA(spaced.dc, 2, 2, 0, nullptr, stored.c_str(), UINT(stored.size()), perByte.data());
    ExtTextOutW(spacedAlone.dc, 2, 2, 0, nullptr, W(shown), UINT(shown.size()), perChar.data());
    EXPECT_TRUE(spaced == spacedAlone);

    // Fits never end within an escape, and every unit of one ends where its character does.
    SIZE whole{}, size{};
    GetTextExtentPoint32W(alone.dc, W(shown), int(shown.size()), &whole);
    for (int room = 0; room <= whole.cx; ++room) {
      INT fit = -1;
      ASSERT_TRUE(
          GetTextExtentExPointA(alone.dc, stored.c_str(), int(stored.size()), room, &fit, nullptr, &size));
      const AnsiString kept = stored.substr(0, size_t(fit));
      ASSERT_EQ(FileNameFromSys(AnsiNameToUtf8(kept)), kept) << "room " << room;
    }
    std::vector<INT> ends(stored.size());
    GetTextExtentExPointA(alone.dc, stored.c_str(), int(stored.size()), 0, nullptr, ends.data(), &size);
    EXPECT_EQ(size.cx, whole.cx);
    EXPECT_EQ(ends.back(), whole.cx);

    // An ellipsis replaces whole characters.
    for (int cut : {whole.cx / 2, whole.cx * 3 / 4}) {
      NameCanvas shortened, expected, shortenedUnits;
      RECT r{2, 2, 2 + cut, 20};
      const UINT fmt = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
      DrawTextW(expected.dc, W(shown), int(shown.size()), &r, fmt);
      DrawTextA(shortened.dc, stored.c_str(), int(stored.size()), &r, fmt);
      DrawTextW(shortenedUnits.dc, W(widened), int(widened.size()), &r, fmt);
      EXPECT_TRUE(shortened == expected) << "cut at " << cut;
      EXPECT_TRUE(shortenedUnits == expected) << "cut at " << cut;
    }
  }
  EXPECT_EQ(AnsiToWide(FileNameFromSys("日本")).size(), 14u) << "the general conversion keeps the escapes";
}

// Text is read for escapes once: a name holding U+0081 followed by "0065E5" (no escape of its own:
// U+0081 is escaped itself) shows its seven characters in DrawText as in TextOut and the extent,
// from single bytes or widened unit for unit.
TEST(Text, DrawTextReadsEscapesOnce) {
  const AnsiString stored = FileNameFromSys(std::string("\xC2\x81") + "0065E5");
  ASSERT_EQ(stored, AnsiString("\x81") + "000081" + "0065E5");
  const std::u16string widened = AnsiToWide(stored);
  NameCanvas out, bytes, units;
  TextOutA(out.dc, 2, 2, stored.c_str(), int(stored.size()));
  RECT r{2, 2, 160, 20};
  const UINT fmt = DT_SINGLELINE | DT_NOPREFIX;
  DrawTextA(bytes.dc, stored.c_str(), int(stored.size()), &r, fmt);
  DrawTextW(units.dc, W(widened), int(widened.size()), &r, fmt);
  EXPECT_TRUE(bytes == out) << "single bytes";
  EXPECT_TRUE(units == out) << "widened";
  SIZE extent{};
  GetTextExtentPoint32A(out.dc, stored.c_str(), int(stored.size()), &extent);
  RECT calc{0, 0, 0, 0};
  DrawTextA(out.dc, stored.c_str(), int(stored.size()), &calc, fmt | DT_CALCRECT);
  EXPECT_EQ(calc.Right, extent.cx);
  EXPECT_EQ(int(out.Ink()[0]), int(bytes.Ink()[0]));
}
