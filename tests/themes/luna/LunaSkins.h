// Test skins for the themes "Luna" and "MetalLuna": a synthetic pair with one colour per cell (the
// red byte is the cell's number, the green byte says which picture), installed in place of the
// built-in pictures while a test runs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Resources.h"
#include "platform/runtime/Types.h"
#include "tests/support/PcxWriter.h"

namespace luna_test {

// Which picture a cell lies on; the tests install kMain as XP_MAIN or XP_METAL_MAIN and kSecond as
// XP_MAIN1 or XP_METAL_MAIN1.
enum Sheet { kMain, kSecond };

// A named rectangle on one picture; R's Right and Bottom are exclusive, as the fill loop in
// SyntheticSkin shows.
struct Cell {
  Sheet On;
  std::string Name;
  TRect R;
};

// The order of calls matters: a cell's colour index is its position among its own picture's cells.
inline void Add(std::vector<Cell>& cells, Sheet on, const std::string& name, int l, int t, int r, int b) {
  cells.push_back({on, name, {l, t, r, b}});
}

// Every cell of the two pictures, in painting order (later cells win where two overlap).
inline const std::vector<Cell>& Cells() {
  // Built once, on the first call, and shared by CellColour and SyntheticSkin, which walk it in
  // the same order and so agree on each cell's index.
  static const std::vector<Cell> cells = [] {
    std::vector<Cell> c;
    // The frame and caption-button cells go onto both pictures with the same geometry, 47 on each;
    // numbering restarts at 2 per picture, so such a name gets the same red byte on both and
    // differs only in green.
    for (Sheet s : {kMain, kSecond}) {
      // Frame pieces: standard, then tool window.
      Add(c, s, "cap-left", 0, 0, 10, 29), Add(c, s, "cap-mid", 10, 0, 56, 29),
          Add(c, s, "cap-right", 56, 0, 66, 29);
      Add(c, s, "bot-left", 0, 57, 3, 60), Add(c, s, "bot-mid", 3, 57, 62, 60),
          Add(c, s, "bot-right", 63, 57, 66, 60);
      Add(c, s, "left-top", 0, 29, 3, 32), Add(c, s, "left", 0, 32, 3, 57);
      Add(c, s, "right-top", 63, 29, 66, 32), Add(c, s, "right", 63, 32, 66, 57);
      // The tool-window frame lies right of the standard one, with a caption 19 rows tall.
      Add(c, s, "tcap-left", 66, 0, 76, 19), Add(c, s, "tcap-mid", 76, 0, 121, 19),
          Add(c, s, "tcap-right", 121, 0, 131, 19);
      Add(c, s, "tbot-left", 66, 49, 68, 51), Add(c, s, "tbot-mid", 68, 49, 129, 51),
          Add(c, s, "tbot-right", 130, 49, 132, 51);
      Add(c, s, "tleft-top", 66, 19, 68, 21), Add(c, s, "tleft", 66, 21, 68, 49);
      Add(c, s, "tright-top", 130, 19, 132, 21), Add(c, s, "tright", 130, 21, 132, 49);
      const char* glyphs[8] = {"close", "help", "max", "min", "restore", "rolldown", "tray", "rollup"};
      const char* states[3] = {"normal", "hot", "pressed"};
      // Caption buttons are 21 x 21: glyph g takes the row from 70 + 30g and state k the column
      // from 21k, so "cb-max-hot" (g = 2, k = 1) covers 21..41 x 130..150.
      for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 3; ++k)
          Add(c, s, std::string("cb-") + glyphs[g] + "-" + states[k], 21 * k, 70 + 30 * g, 21 * k + 21,
              91 + 30 * g);
      // The tool window's close button is 14 x 14, its three states side by side from x = 66.
      for (int k = 0; k < 3; ++k)
        Add(c, s, std::string("tool-close-") + states[k], 66 + 14 * k, 70, 80 + 14 * k, 84);
    }
    // Every cell from here to the track-bar thumbs lies only on the main picture.
    const char* four[4] = {"normal", "hot", "pressed", "disabled"};
    const char* states[3] = {"normal", "hot", "pressed"};
    const char* panel[3] = {"up", "down", "close"};
    // Panel buttons are 17 x 17: the row is up, down or close, the column a state named by its
    // digit 0..2.
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 3; ++k)
        Add(c, kMain, std::string("panel-") + panel[row] + "-" + std::to_string(k), 134 + 17 * k,
            32 + 17 * row, 151 + 17 * k, 49 + 17 * row);
    Add(c, kMain, "grip", 119, 58, 129, 64);
    const char* push[5] = {"normal", "hot", "pressed", "disabled", "focused"};
    // Push-button faces are 73 x 21, one every 30 rows from y = 100; "push-normal" is 70..142 x
    // 100..120, the cell the stretch tests repaint.
    for (int k = 0; k < 5; ++k)
      Add(c, kMain, std::string("push-") + push[k], 70, 100 + 30 * k, 143, 121 + 30 * k);
    // Radio and check marks are 16 x 16 in four states, with a grayed set for check boxes only;
    // combo faces are 15 x 14 and their 10 x 7 arrows lie further down.
    for (int k = 0; k < 4; ++k) {
      Add(c, kMain, std::string("radio-") + four[k], 152, 102 + 16 * k, 168, 118 + 16 * k);
      Add(c, kMain, std::string("radio-on-") + four[k], 152, 166 + 16 * k, 168, 182 + 16 * k);
      Add(c, kMain, std::string("check-") + four[k], 171, 102 + 16 * k, 187, 118 + 16 * k);
      Add(c, kMain, std::string("check-on-") + four[k], 171, 166 + 16 * k, 187, 182 + 16 * k);
      Add(c, kMain, std::string("check-grayed-") + four[k], 171, 230 + 16 * k, 187, 246 + 16 * k);
      Add(c, kMain, std::string("combo-") + four[k], 151, 248 + 14 * k, 166, 262 + 14 * k);
      Add(c, kMain, std::string("combo-arrow-") + four[k], 155, 314 + 7 * k, 165, 321 + 7 * k);
      Add(c, kMain, std::string("spin-") + four[k], 132, 278 + 14 * k, 146, 292 + 14 * k);
    }
    Add(c, kMain, "size-grip", 69, 279, 85, 296);
    Add(c, kMain, "speed-light", 89, 278, 109, 301), Add(c, kMain, "speed-darker", 109, 278, 129, 301);
    Add(c, kMain, "speed-down", 89, 301, 109, 324), Add(c, kMain, "speed-down-hot", 109, 301, 129, 324);
    const char* mdi[3] = {"min", "restore", "close"};
    // MDI buttons are 19 x 19: the column is min, restore or close, the row the state.
    for (int col = 0; col < 3; ++col)
      for (int k = 0; k < 3; ++k)
        Add(c, kMain, std::string("mdi-") + mdi[col] + "-" + states[k], 19 * col, 310 + 19 * k, 19 * col + 19,
            329 + 19 * k);
    Add(c, kMain, "status-strip", 60, 331, 128, 346);
    Add(c, kMain, "status-separator", 60, 348, 63, 363);
    // Chevrons are 6 x 3, their four states stacked 3 rows apart.
    for (int k = 0; k < 4; ++k) {
      Add(c, kMain, std::string("chevron-") + four[k], 60, 311 + 3 * k, 66, 314 + 3 * k);
      Add(c, kMain, std::string("chevron-down-") + four[k], 60, 323 + 3 * k, 66, 326 + 3 * k);
    }

    // From here on the cells lie only on the second picture; track-bar thumbs come in three kinds,
    // horizontal ones narrow and tall, vertical ones wide and short, five states each.
    const char* five[5] = {"normal", "hot", "pressed", "focused", "disabled"};
    for (int r = 0; r < 5; ++r) {
      Add(c, kSecond, std::string("thumb-h0-") + five[r], 80, 100 + 43 * r, 91, 123 + 43 * r);
      Add(c, kSecond, std::string("thumb-h1-") + five[r], 129, 96 + 55 * r, 140, 118 + 55 * r);
      Add(c, kSecond, std::string("thumb-h2-") + five[r], 129, 67 + 55 * r, 140, 89 + 55 * r);
      Add(c, kSecond, std::string("thumb-v0-") + five[r], 75, 128 + 43 * r, 97, 139 + 43 * r);
      Add(c, kSecond, std::string("thumb-v1-") + five[r], 153, 96 + 55 * r, 175, 107 + 55 * r);
      Add(c, kSecond, std::string("thumb-v2-") + five[r], 152, 78 + 55 * r, 174, 89 + 55 * r);
    }
    // State cells are 18 x 18 and named only by their number.
    for (int k = 0; k < 4; ++k)
      Add(c, kSecond, "state-" + std::to_string(k), 103, 101 + 18 * k, 121, 119 + 18 * k);
    for (int k = 0; k < 4; ++k)
      Add(c, kSecond, std::string("sthumb-") + four[k], 1, 305 + 17 * k, 18, 322 + 17 * k);
    Add(c, kSecond, "track-h", 19, 305, 36, 322), Add(c, kSecond, "track-v", 37, 305, 54, 322);
    const char* arrows[4] = {"up", "left", "down", "right"};
    // Scroll arrows are 9 x 9: the direction picks the column, the state the row.
    for (int a = 0; a < 4; ++a)
      for (int k = 0; k < 4; ++k)
        Add(c, kSecond, std::string("arrow-") + arrows[a] + "-" + four[k], 2 + 9 * a, 375 + 9 * k, 11 + 9 * a,
            384 + 9 * k);
    const char* sides[4] = {"top", "bottom", "right", "left"};
    // Hot and normal tabs are 21 x 21; the selected one is 18 wide, starting one column further
    // right.
    for (int s = 0; s < 4; ++s) {
      Add(c, kSecond, std::string("tab-") + sides[s] + "-hot", 68 + 21 * s, 344, 89 + 21 * s, 365);
      Add(c, kSecond, std::string("tab-") + sides[s] + "-normal", 68 + 21 * s, 365, 89 + 21 * s, 386);
      Add(c, kSecond, std::string("tab-") + sides[s] + "-selected", 69 + 21 * s, 386, 87 + 21 * s, 407);
    }
    Add(c, kSecond, "tab-body", 153, 344, 168, 362);
    return c;
  }();
  return cells;
}

// The colour of a cell: red is its number (from 2), green says which picture.
inline uint8_t Green(Sheet s) { return s == kMain ? 60 : 180; }
// The colour of a cell of a picture.
inline TColor CellColour(Sheet s, const std::string& name) {
  const auto& cells = Cells();
  // Counting starts at 2, so no cell takes palette index 0, the key colour.
  int n = 2;
  for (const Cell& c : cells) {
    if (c.On != s) continue;
    // Matches the palette SyntheticSkin writes for index n: red n, green Green(s), blue 0x80; the
    // third cell of kMain, "cap-right", gives n = 4 and TColor 0x803C04.
    if (c.Name == name) return TColor(uint32_t(n) | uint32_t(Green(s)) << 8 | 0x80u << 16);
    ++n;
  }
  // An unknown name, or one on the other picture only, gives a value with its top byte set, which
  // no cell colour has, so a mistyped name fails the comparison.
  return TColor(0xFFFFFFFF);
}

// Palette indices beyond the cells: a near-key colour (within the tolerance) and a far one.
constexpr uint8_t kNearKey = 254, kFarKey = 253, kCorner = 252;

// One synthetic picture: key background, each cell filled with its colour and its top-left pixel
// left in the key colour; the main picture's caption corners are key as the artwork's are.
// Patch, when given, repaints pixels (x, y) -> index after the cells.
using SkinPatch = std::function<void(std::vector<uint8_t>& Px, int W)>;
// With 118 cells on the main picture and 116 on the second, cell indices run to 119 and 117, below
// kCorner, kFarKey and kNearKey.
inline std::vector<uint8_t> SyntheticSkin(Sheet s, bool KeyAtTopLeft = true, const SkinPatch& Patch = nullptr) {
  // These are the sizes the theme requires; any other size is refused with a message such as "10 x
  // 10, not 190 x 372".
  const int w = s == kMain ? 190 : 196, h = s == kMain ? 372 : 435;
  std::vector<uint8_t> px(size_t(w * h), 0);
  int n = 2;
  for (const Cell& c : Cells()) {
    if (c.On != s) continue;
    for (int y = c.R.Top; y < c.R.Bottom; ++y)
      for (int x = c.R.Left; x < c.R.Right; ++x) px[size_t(y * w + x)] = uint8_t(n);
    // Each cell's top-left pixel goes back to index 0, which the tests check comes back as the key
    // colour.
    px[size_t(c.R.Top * w + c.R.Left)] = 0;
    ++n;
  }
  // Two pixels of the bottom row, at x = 20 and 21, take entries that differ from the key (255, 0,
  // 255) by at most 5 per channel, and by 6 in red.
  px[size_t(h - 1) * size_t(w) + 20] = kNearKey;
  px[size_t(h - 1) * size_t(w) + 21] = kFarKey;
  // With KeyAtTopLeft false the picture's first pixel takes kCorner, so a theme reading its key
  // from the top-left pixel would get (10, 20, 30) instead of the key.
  px[0] = KeyAtTopLeft ? 0 : kCorner;
  // Patch runs last, after the key pixels are placed, so it may overwrite any of them.
  if (Patch) Patch(px, w);
  pcx::Picture p = pcx::MakePicture(uint16_t(w), uint16_t(h), px);
  // Every palette entry defaults to (i, Green(s), 0x80), which is what CellColour predicts for
  // index i; four entries are then overridden.
  for (int i = 0; i < 256; ++i) {
    p.Palette[size_t(3 * i)] = uint8_t(i);
    p.Palette[size_t(3 * i + 1)] = Green(s);
    p.Palette[size_t(3 * i + 2)] = uint8_t(0x80);
  }
  auto set = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
    p.Palette[size_t(3 * i)] = r, p.Palette[size_t(3 * i + 1)] = g, p.Palette[size_t(3 * i + 2)] = b;
  };
  set(0, 255, 0, 255);
  set(kNearKey, 252, 3, 250);
  set(kFarKey, 249, 0, 255);
  set(kCorner, 10, 20, 30);
  // The picture is returned encoded as PCX bytes, ready to register as a resource.
  return pcx::Write(p);
}

// While alive, the named resources hold the given bytes; the earlier ones come back afterwards.
class ScopedSkins {
 public:
  // The map is moved into bytes_ before any data pointer is taken, so the registered pointers
  // refer to vectors this object keeps alive; each name's earlier bytes, or an empty view if it
  // had none, are remembered first.
  explicit ScopedSkins(std::map<std::string, std::vector<uint8_t>> skins) : bytes_(std::move(skins)) {
    for (auto& [name, data] : bytes_) {
      const std::string_view* old = FindResourceData(RT_RCDATA, name);
      saved_[name] = old ? *old : std::string_view();
      TResourceRegistration(RT_RCDATA, name, data.data(), data.size());
    }
  }
  // Re-registers each saved view, so a name that had no resource before ends up registered with an
  // empty one.
  ~ScopedSkins() {
    for (auto& [name, view] : saved_) TResourceRegistration(RT_RCDATA, name, view.data(), view.size());
  }
  // Copies are barred, since each copy would restore the saved views again at its own destruction.
  ScopedSkins(const ScopedSkins&) = delete;
  ScopedSkins& operator=(const ScopedSkins&) = delete;

 private:
  std::map<std::string, std::vector<uint8_t>> bytes_;
  std::map<std::string, std::string_view> saved_;
};

}  // namespace luna_test
