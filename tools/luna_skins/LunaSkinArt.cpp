// The skin artwork as a description: each cell of the two sheets is painted by a few shape calls in
// colours named by ramp and step.  A palette is 16 ramps of 16 steps (light to dark), so a colour is
// ramp * 16 + step and the two families differ only in their ramp end colours.  Areas no cell
// covers stay in the key colour (index 0, magenta).
//
// Sections: palette / painting terms / glyphs / form frame and caption buttons / main sheet
// controls / second sheet controls / the sheets.
#include "tools/luna_skins/LunaSkinArt.h"

#include <algorithm>
#include <array>
#include <functional>

#include "tests/support/PcxWriter.h"

namespace luna_art {
namespace {

// ============================================================================ palette

enum Ramp : uint8_t {
  kKey,
  kCaption,   // caption gradient of an active form
  kGloss,     // white to a pale tint: highlights and button glyphs
  kEdge,      // frame edges of an active form
  kRed,       // the close button
  kFace,      // push and speed button faces
  kBorder,    // outlines of buttons and marks
  kHot,       // the hot ring
  kFocus,     // the focus ring and light accents
  kGreen,     // check marks
  kScroll,    // scroll, combo and spin parts
  kTab,       // tab faces
  kDisabled,  // disabled parts and grooves
  kGlyph,     // glyphs of the caption buttons: light on blue, dark on silver
  kIdle,      // caption gradient and edges of an inactive form
  kStrip      // the status strip and tracks
};

struct Rgb {
  uint8_t R, G, B;
};
using Ramps = std::array<std::array<Rgb, 2>, 16>;

constexpr Ramps kBlue = {{
    {{{255, 0, 255}, {255, 0, 255}}},
    {{{88, 152, 250}, {0, 62, 196}}},
    {{{255, 255, 255}, {126, 176, 255}}},
    {{{84, 140, 240}, {0, 36, 150}}},
    {{{252, 178, 150}, {176, 46, 18}}},
    {{{255, 255, 255}, {214, 208, 192}}},
    {{{130, 150, 180}, {0, 40, 100}}},
    {{{255, 240, 204}, {232, 144, 28}}},
    {{{224, 236, 255}, {98, 128, 236}}},
    {{{170, 232, 150}, {28, 150, 28}}},
    {{{236, 242, 255}, {128, 160, 232}}},
    {{{255, 255, 255}, {220, 218, 206}}},
    {{{250, 250, 248}, {150, 150, 140}}},
    {{{255, 255, 255}, {176, 196, 236}}},
    {{{176, 198, 242}, {108, 136, 206}}},
    {{{252, 252, 246}, {206, 200, 182}}},
}};

constexpr Ramps kSilver = {{
    {{{255, 0, 255}, {255, 0, 255}}},
    {{{240, 240, 246}, {150, 150, 170}}},
    {{{255, 255, 255}, {206, 206, 218}}},
    {{{214, 214, 224}, {96, 96, 114}}},
    {{{240, 176, 164}, {160, 58, 46}}},
    {{{255, 255, 255}, {208, 206, 214}}},
    {{{170, 170, 184}, {64, 64, 84}}},
    {{{255, 240, 204}, {232, 144, 28}}},
    {{{236, 238, 248}, {140, 146, 190}}},
    {{{200, 200, 214}, {52, 56, 90}}},
    {{{248, 248, 252}, {166, 166, 186}}},
    {{{255, 255, 255}, {224, 222, 228}}},
    {{{250, 250, 250}, {150, 150, 150}}},
    {{{44, 44, 64}, {128, 128, 146}}},
    {{{246, 246, 250}, {196, 196, 208}}},
    {{{252, 252, 252}, {206, 206, 214}}},
}};

std::vector<uint8_t> MakePalette(const Ramps& ramps) {
  std::vector<uint8_t> p(768);
  for (int r = 0; r < 16; ++r)
    for (int s = 0; s < 16; ++s) {
      const Rgb a = ramps[size_t(r)][0], b = ramps[size_t(r)][1];
      auto mix = [&](uint8_t x, uint8_t y) { return uint8_t((x * (15 - s) + y * s + 7) / 15); };
      const int i = (r * 16 + s) * 3;
      p[size_t(i)] = mix(a.R, b.R), p[size_t(i + 1)] = mix(a.G, b.G), p[size_t(i + 2)] = mix(a.B, b.B);
    }
  return p;
}

constexpr uint8_t C(Ramp R, int Step) { return uint8_t(R * 16 + std::clamp(Step, 0, 15)); }
constexpr uint8_t kWhite = C(kGloss, 0);
constexpr int kNone = -1;

// ============================================================================ painting terms

struct Canvas {
  int32_t W, H;
  std::vector<uint8_t> Px;
  Canvas(int32_t w, int32_t h) : W(w), H(h), Px(size_t(w) * size_t(h), 0) {}
  void Put(int x, int y, int c) {
    if (c >= 0 && x >= 0 && y >= 0 && x < W && y < H) Px[size_t(y) * size_t(W) + size_t(x)] = uint8_t(c);
  }
  void Fill(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Put(x, y, c);
  }
};

// A step running from S0 at 0 to S1 at N - 1.
int Along(int i, int n, int s0, int s1) { return n <= 1 ? s0 : s0 + ((s1 - s0) * i + (n - 1) / 2) / (n - 1); }

// A w x h shape at (x, y): Inside says which of its pixels belong to it; Ink colours each by its
// depth (0 on the outline, then 1, 2, ...), or leaves it with kNone.
using Mask = std::function<bool(int i, int j)>;
using Ink = std::function<int(int i, int j, int depth)>;

void Shape(Canvas& c, int x, int y, int w, int h, const Mask& inside, const Ink& ink) {
  std::vector<int> depth(size_t(w * h), -1);
  auto in = [&](int i, int j) { return i >= 0 && j >= 0 && i < w && j < h && inside(i, j); };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (in(i, j))
        depth[size_t(j * w + i)] = (in(i - 1, j) && in(i + 1, j) && in(i, j - 1) && in(i, j + 1)) ? 99 : 0;
  for (int d = 1; d < 4; ++d)
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        int& v = depth[size_t(j * w + i)];
        if (v != 99) continue;
        auto was = [&](int a, int b) { return in(a, b) && depth[size_t(b * w + a)] == d - 1; };
        if (was(i - 1, j) || was(i + 1, j) || was(i, j - 1) || was(i, j + 1)) v = d;
      }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (depth[size_t(j * w + i)] >= 0)
        c.Put(x + i, y + j, ink(i, j, std::min(depth[size_t(j * w + i)], 4)));
}

// Corners rounded with radius r (0: square).
Mask Rounded(int w, int h, int r) {
  return [=](int i, int j) {
    const int dx = i < r ? r - 1 - i : i >= w - r ? i - (w - r) : -1;
    const int dy = j < r ? r - 1 - j : j >= h - r ? j - (h - r) : -1;
    if (dx < 0 || dy < 0) return true;
    return 4 * (dx * dx + dy * dy) <= (2 * r - 1) * (2 * r - 1) + 2;
  };
}

// A glossy rounded button: outline, a light inner ring, and a vertical gradient S0 to S1 of Fill.
void Button(Canvas& c, int x, int y, int w, int h, int r, int outline, int ring, Ramp fill, int s0, int s1) {
  Shape(c, x, y, w, h, Rounded(w, h, r), [&](int, int j, int d) {
    if (d == 0) return outline;
    if (d == 1 && ring != kNone) return ring;
    return int(C(fill, Along(j, h, s0, s1)));
  });
}

// ============================================================================ glyphs

using Glyph = std::vector<const char*>;

void Draw(Canvas& c, const Glyph& g, int x, int y, int ink) {
  for (size_t j = 0; j < g.size(); ++j)
    for (int i = 0; g[j][i]; ++i)
      if (g[j][i] == '#') c.Put(x + i, y + int(j), ink);
}
void Centred(Canvas& c, const Glyph& g, int x, int y, int w, int h, int ink, int dx = 0, int dy = 0) {
  const int gw = int(std::string(g[0]).size()), gh = int(g.size());
  Draw(c, g, x + (w - gw) / 2 + dx, y + (h - gh) / 2 + dy, ink);
}

// clang-format off
const Glyph kCross = {
    "##....##",
    "###..###",
    ".######.",
    "..####..",
    "..####..",
    ".######.",
    "###..###",
    "##....##",
};
const Glyph kHelp = {
    "..####..",
    ".##..##.",
    ".....##.",
    "....##..",
    "...##...",
    "...##...",
    "........",
    "...##...",
};
const Glyph kMaximize = {
    "#########",
    "#########",
    "#.......#",
    "#.......#",
    "#.......#",
    "#.......#",
    "#.......#",
    "#########",
};
const Glyph kMinimize = {
    "......",
    "......",
    "......",
    "......",
    "......",
    "......",
    "######",
    "######",
};
const Glyph kRestore = {
    "...######",
    "...######",
    "...#....#",
    "#######.#",
    "#######.#",
    "#.....###",
    "#.....#..",
    "#######..",
};
const Glyph kDown = {
    "#########",
    ".#######.",
    "..#####..",
    "...###...",
    "....#....",
};
const Glyph kUp = {
    "....#....",
    "...###...",
    "..#####..",
    ".#######.",
    "#########",
};
const Glyph kTray = {
    "......",
    "......",
    "......",
    "......",
    "######",
    "######",
};
const Glyph kSmallCross = {
    "##...##",
    ".##.##.",
    "..###..",
    ".##.##.",
    "##...##",
};
const Glyph kSmallMin = {
    ".......",
    ".......",
    ".......",
    ".......",
    "#####..",
};
const Glyph kSmallRestore = {
    "..#####",
    "..#####",
    "#####.#",
    "#####.#",
    "#...###",
    "#####..",
};
const Glyph kTick = {
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};
const Glyph kComboArrow = {
    "#......#",
    "##....##",
    ".##..##.",
    "..####..",
    "...##...",
};
const Glyph kChevron = {
    "##..##",
    ".####.",
    "..##..",
};
const Glyph kDoubleUp = {
    "...#...",
    "..###..",
    ".##.##.",
    "##...##",
    "...#...",
    "..###..",
    ".##.##.",
    "##...##",
};
const Glyph kDoubleDown = {
    "##...##",
    ".##.##.",
    "..###..",
    "...#...",
    "##...##",
    ".##.##.",
    "..###..",
    "...#...",
};
const Glyph kArrowUp = {
    "...#...",
    "..###..",
    ".#####.",
    "###.###",
};
const Glyph kArrowDown = {
    "###.###",
    ".#####.",
    "..###..",
    "...#...",
};
const Glyph kArrowLeft = {
    "...#",
    "..##",
    ".###",
    "###.",
    ".###",
    "..##",
    "...#",
};
const Glyph kArrowRight = {
    "#...",
    "##..",
    "###.",
    ".###",
    "###.",
    "##..",
    "#...",
};
// clang-format on

// ============================================================================ form frame and caption buttons

// The key-coloured corner pixels of the caption's top corners (rows 0 to 4), as many from the edge.
constexpr int kCaptionCorner[5] = {5, 3, 2, 1, 1};

struct FrameColours {
  Ramp Caption, Edge;
};

// A frame panel at (x, 0): caption rows 0 .. caption - 1, edges `border` wide down to the bottom edge.
void FramePanel(Canvas& c, int x, int w, int h, int caption, int border, bool rounded, FrameColours k) {
  Shape(
      c, x, 0, w, caption,
      [&](int i, int j) {
        if (!rounded || j >= 5) return true;
        return i >= kCaptionCorner[j] && i < w - kCaptionCorner[j];
      },
      [&](int, int j, int d) {
        if (d == 0 && j < caption - 1) return int(C(k.Edge, 12));
        if (j == caption - 1) return int(C(k.Caption, 14));
        if (j <= 2) return int(C(kGloss, 3 + j * 2));
        return int(C(k.Caption, Along(j - 3, caption - 4, 1, 11)));
      });
  // Edges: outer line dark, inner lines lighter, meeting at the bottom corners.
  for (int y = caption; y < h; ++y)
    for (int i = 0; i < w; ++i) {
      const int d = std::min({i, w - 1 - i, h - 1 - y});
      if (d < border) c.Put(x + i, y, C(k.Edge, d == 0 ? 13 : 8 - 3 * d));
    }
}

struct ButtonLook {
  Ramp Fill;
  int S0, S1, Outline, GlyphInk;
};

ButtonLook CaptionLook(bool active, bool close, int state) {
  const Ramp fill = !active ? kIdle : close ? kRed : kCaption;
  const int shift = state == 1 ? -2 : state == 2 ? 4 : 0;
  if (!active) return {fill, 0 + shift / 2, close ? 5 : 8, C(kGloss, 6), C(kGlyph, 8)};
  return {fill, 1 + shift, 9 + shift, C(kGloss, 1), close ? kWhite : C(kGlyph, 0)};
}

const Glyph& CaptionGlyph(int row) {
  static const Glyph* glyphs[8] = {&kCross, &kHelp, &kMaximize, &kMinimize, &kRestore, &kDown, &kTray, &kUp};
  return *glyphs[row];
}

void CaptionButtons(Canvas& c, bool active) {
  for (int row = 0; row < 8; ++row)
    for (int s = 0; s < 3; ++s) {
      const ButtonLook k = CaptionLook(active, row == 0, s);
      const int x = 21 * s, y = 70 + 30 * row;
      Button(c, x, y, 21, 21, 3, k.Outline, C(k.Fill, k.S0 - 1), k.Fill, k.S0, k.S1);
      Centred(c, CaptionGlyph(row), x, y, 21, 21, k.GlyphInk, s == 2 ? 1 : 0, s == 2 ? 1 : 0);
    }
  for (int s = 0; s < 3; ++s) {
    const ButtonLook k = CaptionLook(active, true, s);
    Button(c, 66 + 14 * s, 70, 14, 14, 2, k.Outline, kNone, k.Fill, k.S0, k.S1);
    Centred(c, kSmallCross, 66 + 14 * s, 70, 14, 14, k.GlyphInk);
  }
}

void Frames(Canvas& c, bool active) {
  const FrameColours k = active ? FrameColours{kCaption, kEdge} : FrameColours{kIdle, kIdle};
  FramePanel(c, 0, 66, 60, 29, 3, true, k);
  FramePanel(c, 66, 66, 51, 19, 2, false, k);
  CaptionButtons(c, active);
}

// ============================================================================ main sheet controls

// States in the order the cells run: normal, hot, pressed, disabled (and focused).
void PushButtons(Canvas& c) {
  const int outline = C(kBorder, 13);
  Button(c, 70, 100, 73, 21, 3, outline, kWhite, kFace, 0, 9);
  Button(c, 70, 130, 73, 21, 3, outline, C(kHot, 7), kFace, 0, 9);
  Button(c, 70, 160, 73, 21, 3, outline, C(kFace, 11), kFace, 11, 4);
  Button(c, 70, 190, 73, 21, 3, C(kDisabled, 7), C(kDisabled, 1), kDisabled, 1, 1);
  Button(c, 70, 220, 73, 21, 3, outline, C(kFocus, 9), kFace, 0, 9);
  // Hot and focused rings are two pixels deep.
  for (int y : {130, 220})
    Shape(c, 70, y, 73, 21, Rounded(73, 21, 3),
          [&](int, int, int d) { return d == 2 ? int(C(y == 130 ? kHot : kFocus, 3)) : kNone; });
}

void Marks(Canvas& c) {
  for (int s = 0; s < 4; ++s) {
    const bool off = s == 3;
    const int outline = off ? C(kDisabled, 7) : C(kBorder, 11);
    const int ring = s == 1 ? C(kHot, 6) : kNone;
    const int top = s == 2 ? 10 : 8, bottom = s == 2 ? 4 : 0;
    for (int checked = 0; checked < 3; ++checked) {
      const int y = 102 + 16 * s + 64 * checked;
      auto face = [&](Ramp r, int j, int n) {
        return int(C(off ? kDisabled : r, off ? 1 : Along(j, n, top, bottom)));
      };
      if (checked < 2)
        Shape(c, 152, y, 13, 13, Rounded(13, 13, 6), [&](int, int j, int d) {
          if (d == 0) return outline;
          if (d == 1 && ring != kNone) return ring;
          return face(kFace, j, 13);
        });
      Shape(c, 171, y, 13, 13, Rounded(13, 13, 0), [&](int, int j, int d) {
        if (d == 0) return outline;
        if (d == 1 && ring != kNone) return ring;
        return face(kFace, j, 13);
      });
      const int ink = off ? C(kDisabled, 8) : C(kGreen, 12);
      if (checked == 1) {
        Shape(c, 156, y + 4, 5, 5, Rounded(5, 5, 2),
              [&](int, int j, int) { return off ? ink : int(C(kGreen, 6 + 2 * j)); });
        Centred(c, kTick, 171, y, 13, 13, ink);
      }
      if (checked == 2) c.Fill(174, y + 3, 181, y + 10, off ? ink : C(kGreen, 8));
    }
  }
}

void ComboParts(Canvas& c) {
  for (int s = 0; s < 4; ++s) {
    const bool off = s == 3;
    const int y = 248 + 14 * s;
    const int s0 = s == 1 ? 0 : s == 2 ? 7 : 2, s1 = s == 1 ? 5 : s == 2 ? 12 : 8;
    Button(c, 151, y, 15, 14, 2, off ? C(kDisabled, 6) : C(kScroll, 14), off ? C(kDisabled, 1) : kWhite,
           off ? kDisabled : kScroll, off ? 2 : s0, off ? 2 : s1);
    const int ink = off ? C(kDisabled, 7) : s == 2 ? kWhite : C(kBorder, s == 1 ? 9 : 14);
    Draw(c, kComboArrow, 156, 314 + 7 * s + 1, ink);
  }
}

void SpeedAndSpin(Canvas& c) {
  Button(c, 89, 278, 20, 23, 3, C(kDisabled, 6), kWhite, kFace, 0, 7);
  Button(c, 109, 278, 20, 23, 3, C(kBorder, 10), C(kHot, 5), kFace, 2, 10);
  Button(c, 89, 301, 20, 23, 3, C(kBorder, 10), C(kFace, 12), kFace, 12, 5);
  Button(c, 109, 301, 20, 23, 3, C(kBorder, 12), C(kFocus, 6), kFocus, 5, 1);
  for (int s = 0; s < 4; ++s) {
    const bool off = s == 3;
    const int s0 = s == 1 ? 0 : s == 2 ? 7 : 2, s1 = s == 1 ? 5 : s == 2 ? 12 : 8;
    Button(c, 132, 278 + 14 * s, 14, 14, 3, off ? C(kDisabled, 6) : C(kScroll, 13),
           off ? C(kDisabled, 1) : kWhite, off ? kDisabled : kScroll, off ? 2 : s0, off ? 2 : s1);
  }
  // Size grip: light-shadowed dots in a triangle.
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k <= row; ++k) {
      const int x = 69 + 12 - 4 * k + 1, y = 279 + 1 + 4 * row;
      c.Fill(x + 1, y + 1, x + 3, y + 3, kWhite);
      c.Fill(x, y, x + 2, y + 2, C(kDisabled, 10));
    }
}

void SmallGlyphs(Canvas& c) {
  const int inks[4] = {C(kBorder, 15), C(kHot, 12), C(kBorder, 14), C(kDisabled, 7)};
  for (int s = 0; s < 4; ++s) {
    Draw(c, kChevron, 60, 311 + 3 * s, inks[s]);
    Draw(c, kChevron, 60, 323 + 3 * s, s == 3 ? inks[3] : C(kBorder, 13 - s));
  }
  // MDI buttons: minimize, restore, close by column; normal, hot, pressed by row.
  const Glyph* glyphs[3] = {&kSmallMin, &kSmallRestore, &kSmallCross};
  for (int col = 0; col < 3; ++col)
    for (int s = 0; s < 3; ++s) {
      const ButtonLook k = CaptionLook(true, col == 2, s);
      Button(c, 19 * col, 310 + 19 * s, 19, 19, 3, k.Outline, kNone, k.Fill, k.S0, k.S1);
      Centred(c, *glyphs[col], 19 * col, 310 + 19 * s, 19, 19, k.GlyphInk);
    }
  // Panel buttons: a glyph alone at rest, on a light rounded face when hot or pressed.
  const Glyph* panel[3] = {&kDoubleUp, &kDoubleDown, &kCross};
  for (int row = 0; row < 3; ++row)
    for (int s = 0; s < 3; ++s) {
      const int x = 134 + 17 * s, y = 32 + 17 * row;
      if (s > 0) Button(c, x, y, 17, 17, 3, C(kFocus, 10), kWhite, kFocus, s == 1 ? 0 : 5, s == 1 ? 4 : 9);
      Centred(c, *panel[row], x, y, 17, 17, s == 2 ? kWhite : C(kBorder, 12));
    }
  // Grip pattern: two rows of shadowed dots.
  for (int k = 0; k < 3; ++k)
    for (int row = 0; row < 2; ++row) {
      const int x = 119 + 1 + 3 * k + row, y = 58 + 1 + 3 * row;
      c.Put(x + 1, y + 1, kWhite);
      c.Put(x, y, C(kDisabled, 11));
    }
}

void StatusParts(Canvas& c) {
  c.Fill(60, 331, 128, 332, C(kDisabled, 5));
  for (int y = 332; y < 346; ++y) c.Fill(60, y, 128, y + 1, C(kStrip, Along(y - 332, 14, 0, 4)));
  c.Fill(61, 350, 62, 361, C(kDisabled, 8));
  c.Fill(62, 350, 63, 361, kWhite);
}

// ============================================================================ second sheet controls

// A thumb with a coloured accent by state row: 0 normal, 1 hot, 2 pressed, 3 focused, 4 disabled.
int Accent(int row, int d) {
  switch (row) {
    case 1:
      return C(kHot, 4 + 2 * d);
    case 2:
      return C(kFocus, 6 + 2 * d);
    case 3:
      return C(kFocus, 3 + 2 * d);
    case 4:
      return C(kDisabled, 4);
    default:
      return C(kGreen, 4 + 3 * d);
  }
}

// Pointed thumbs: the point on the side Towards (0 down, 1 up, 2 right, 3 left).
Mask Pointed(int w, int h, int towards) {
  return [=](int i, int j) {
    const int along = towards < 2 ? h : w, across = towards < 2 ? w : h;
    int a = towards == 0 ? j : towards == 1 ? h - 1 - j : towards == 2 ? i : w - 1 - i;
    const int b = towards < 2 ? i : j;
    const int half = across / 2, body = along - half - 1;
    if (a <= body) return true;
    return std::abs(b - half) <= along - 1 - a;
  };
}

void TrackThumb(Canvas& c, int x, int y, int w, int h, const Mask& m, bool vertical, int row) {
  const bool off = row == 4;
  Shape(c, x, y, w, h, m, [&](int i, int j, int d) {
    if (d == 0) return int(off ? C(kDisabled, 7) : C(kBorder, 10));
    const int edge = vertical ? std::min(i, w - 1 - i) : std::min(j, h - 1 - j);
    if (edge <= 2 && d <= 2) return Accent(row, d - 1);
    return int(off ? C(kDisabled, 1) : C(kFace, Along(vertical ? i : j, vertical ? w : h, 0, 8)));
  });
}

void TrackThumbs(Canvas& c) {
  for (int r = 0; r < 5; ++r) {
    TrackThumb(c, 80, 100 + 43 * r, 11, 23, Rounded(11, 23, 2), false, r);
    TrackThumb(c, 129, 96 + 55 * r, 11, 22, Pointed(11, 22, 0), false, r);
    TrackThumb(c, 129, 67 + 55 * r, 11, 22, Pointed(11, 22, 1), false, r);
    TrackThumb(c, 75, 128 + 43 * r, 22, 11, Rounded(22, 11, 2), true, r);
    TrackThumb(c, 153, 96 + 55 * r, 22, 11, Pointed(22, 11, 2), true, r);
    TrackThumb(c, 152, 78 + 55 * r, 22, 11, Pointed(22, 11, 3), true, r);
  }
}

void StateButtons(Canvas& c) {
  Button(c, 103, 101, 18, 18, 3, C(kBorder, 11), kWhite, kFace, 0, 8);
  Button(c, 103, 119, 18, 18, 3, C(kBorder, 11), C(kHot, 6), kFace, 0, 8);
  Button(c, 103, 137, 18, 18, 3, C(kBorder, 12), C(kFace, 12), kFace, 11, 4);
  Button(c, 103, 155, 18, 18, 3, C(kBorder, 12), C(kFocus, 5), kFocus, 2, 7);
}

void ScrollParts(Canvas& c) {
  for (int s = 0; s < 4; ++s) {
    const bool off = s == 3;
    const int fill = s == 1 ? 1 : s == 2 ? 6 : 3;
    Shape(c, 1, 305 + 17 * s, 17, 17, Rounded(17, 17, 2), [&](int, int, int d) {
      if (d == 0) return int(off ? C(kDisabled, 6) : C(kScroll, 12));
      if (d == 1) return int(off ? C(kDisabled, 1) : kWhite);
      return int(off ? C(kDisabled, 2) : C(kScroll, fill));
    });
    const Glyph* arrows[4] = {&kArrowUp, &kArrowLeft, &kArrowDown, &kArrowRight};
    const int ink = off ? C(kDisabled, 7) : s == 2 ? kWhite : C(kBorder, s == 1 ? 9 : 13);
    for (int a = 0; a < 4; ++a) Centred(c, *arrows[a], 2 + 9 * a, 375 + 9 * s, 9, 9, ink);
  }
  for (int j = 0; j < 17; ++j) {
    c.Fill(19, 305 + j, 36, 306 + j, C(kStrip, j == 0 ? 5 : Along(j, 17, 1, 3)));
    c.Fill(37 + j, 305, 38 + j, 322, C(kStrip, j == 0 ? 5 : Along(j, 17, 1, 3)));
  }
}

// One tab at (x, y) of w x h; Side 0 top, 1 bottom, 2 right, 3 left says where its outer edge is.
// State 0 normal, 1 hot, 2 selected (open towards the page, with a highlight bar outside).
void Tab(Canvas& c, int x, int y, int w, int h, int side, int state) {
  auto outer = [&](int i, int j) {
    return side == 0 ? j : side == 1 ? h - 1 - j : side == 2 ? w - 1 - i : i;
  };
  auto across = [&](int i, int j) { return side < 2 ? std::min(i, w - 1 - i) : std::min(j, h - 1 - j); };
  const int length = side < 2 ? h : w;
  Shape(
      c, x, y, w, h, [&](int i, int j) { return !(outer(i, j) < 2 && across(i, j) < 2 - outer(i, j)); },
      [&](int i, int j, int d) {
        const int o = outer(i, j);
        const bool inner = o == length - 1;
        if (d == 0 && !(inner && state == 2)) return int(C(kDisabled, 9));
        if (state > 0 && o <= 2 && across(i, j) > 0) return int(C(kHot, state == 2 ? 9 - 2 * o : 6 - o));
        if (state == 2) return int(kWhite);
        return int(C(kTab, Along(o, length, 0, 6)));
      });
}

void Tabs(Canvas& c) {
  for (int side = 0; side < 4; ++side) {
    Tab(c, 68 + 21 * side, 344, 21, 21, side, 1);
    Tab(c, 68 + 21 * side, 365, 21, 21, side, 0);
    Tab(c, 69 + 21 * side, 386, 18, 21, side, 2);
  }
  Shape(c, 153, 344, 15, 18, Rounded(15, 18, 0), [&](int, int, int d) {
    return int(d == 0 ? C(kDisabled, 9) : d == 1 ? kWhite : C(kTab, 1));
  });
}

// ============================================================================ the sheets

}  // namespace

Skin Paint(Family F, Sheet S) {
  const bool main = S == Sheet::Main;
  Canvas c(main ? 190 : 196, main ? 372 : 435);
  Frames(c, main);
  if (main) {
    PushButtons(c);
    Marks(c);
    ComboParts(c);
    SpeedAndSpin(c);
    SmallGlyphs(c);
    StatusParts(c);  // over the latched chevrons where the two overlap
  } else {
    TrackThumbs(c);
    StateButtons(c);
    ScrollParts(c);
    Tabs(c);
  }
  Skin k;
  k.Name = std::string(F == Family::Blue ? "XP_MAIN" : "XP_METAL_MAIN") + (main ? "" : "1");
  k.Width = c.W, k.Height = c.H;
  k.Indices = std::move(c.Px);
  k.Palette = MakePalette(F == Family::Blue ? kBlue : kSilver);
  return k;
}

std::vector<Skin> AllSkins() {
  return {Paint(Family::Blue, Sheet::Main), Paint(Family::Blue, Sheet::Second),
          Paint(Family::Silver, Sheet::Main), Paint(Family::Silver, Sheet::Second)};
}

std::vector<uint8_t> PcxBytes(const Skin& S) {
  pcx::Picture p = pcx::MakePicture(uint16_t(S.Width), uint16_t(S.Height), S.Indices);
  p.Palette = S.Palette;
  return pcx::Write(p);
}

}  // namespace luna_art
