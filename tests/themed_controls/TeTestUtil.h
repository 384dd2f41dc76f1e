// Shared helpers of the themed-control tests: bitmaps filled from pixel lists and a canvas on a
// bitmap's device context.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "themed_controls/te_controls.h"

namespace te_test {

// A bitmap of w x h whose pixels are the list, row by row.
inline std::unique_ptr<TTeBitmap> BitmapOf(int32_t w, int32_t h, std::initializer_list<TTePixel> pixels) {
  auto b = std::make_unique<TTeBitmap>();
  b->SetSize(w, h);
  int i = 0;
  for (TTePixel p : pixels) b->Bits()[i++] = p;
  return b;
}

// The colour bytes of a pixel (drawing calls leave alpha alone).
inline uint32_t Rgb(TTePixel p) { return p & 0x00FFFFFF; }

// The colour bytes of row y, x0 to x1 (exclusive).
inline std::vector<uint32_t> RgbRow(const TTeBitmap& b, int32_t y, int32_t x0, int32_t x1) {
  std::vector<uint32_t> out;
  for (int32_t x = x0; x < x1; ++x) out.push_back(Rgb(b.GetPixel(x, y)));
  return out;
}

// A canvas drawing on the bitmap.
struct BitmapCanvas {
  explicit BitmapCanvas(TTeBitmap& b) { Canvas.SetHandle(b.DC()); }
  ~BitmapCanvas() { Canvas.SetHandle(nullptr); }
  TCanvas Canvas;
};

}  // namespace te_test
