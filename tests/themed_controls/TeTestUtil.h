// Shared helpers of the themed-control tests: bitmaps filled from pixel lists, a canvas on a
// bitmap's device context, and a visual-styles library that records what it is asked to draw.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/Clock.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_winxp.h"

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

// While alive, visual styles are active through a fake library that records each (part, state)
// drawn; the library's users and their count are put back afterwards.
class TRecordingVisualStyles {
 public:
  TRecordingVisualStyles() {
    TVisualStylesProvider vs;
    vs.OpenThemeData = [](HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(1); };
    vs.CloseThemeData = [](HTHEME) { return HRESULT(0); };
    vs.DrawThemeBackground = [](HTHEME, HDC, int part, int state, const RECT*, const RECT*) {
      Drawn().emplace_back(part, state);
      return HRESULT(0);
    };
    vs.IsAppThemed = [] { return BOOL(TRUE); };
    vs.IsThemeActive = [] { return BOOL(TRUE); };
    while (VisualStyleApiRefCount() > 0) ReleaseVisualStyleApi();
    InstallVisualStylesProvider(vs);
    Loaded = LoadVisualStyleApi();
  }
  ~TRecordingVisualStyles() {
    while (VisualStyleApiRefCount() > 0) ReleaseVisualStyleApi();
    RemoveVisualStylesProvider();
    for (int i = 0; i < base_; ++i) LoadVisualStyleApi();
  }
  static std::vector<std::pair<int, int>>& Drawn() {
    static std::vector<std::pair<int, int>> drawn;
    return drawn;
  }
  bool Loaded = false;

 private:
  int base_ = VisualStyleApiRefCount();
};

// A performance counter of 1024 counts a second that stands still for the timer's calibration,
// then moves by Step at every reading (powers of two: the timer answers single precision).
class TSteppingClock : public TFakeClock {
 public:
  explicit TSteppingClock(int64_t step) : step_(step) {}
  int64_t PerformanceCounter() override {
    ++Reads;
    if (Reads > 2) now_ += step_;
    return now_;
  }
  int64_t PerformanceFrequency() override { return 1024; }
  int Reads = 0;

 private:
  int64_t step_, now_ = 0;
};

}  // namespace te_test
