// Shared helpers of the themed-control tests: bitmaps filled from pixel lists, a canvas on a
// bitmap's device context, and a visual-styles library that records what it is asked to draw.
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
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

// A bitmap filled with one pixel and a canvas on it, read back as colours: a theme part's target.
struct ThemeSurface {
  ThemeSurface(int w, int h, TTePixel background) {
    bitmap.SetSize(w, h);
    bitmap.Fill(background);
    on = std::make_unique<BitmapCanvas>(bitmap);
  }
  TCanvas* Canvas() { return &on->Canvas; }
  TColor At(int x, int y) const { return PixelToColor(bitmap.GetPixel(x, y)); }
  TTeBitmap bitmap;
  std::unique_ptr<BitmapCanvas> on;
};

// One call of the recording library: a background or a text, the class it was opened with.
struct TStyledPart {
  std::string Class;
  int Part = 0, State = 0;
  bool Text = false;
  bool operator==(const TStyledPart&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TStyledPart& p) {
  return os << p.Class << (p.Text ? " text " : " ") << p.Part << "/" << p.State;
}

// While alive, visual styles are active through a fake library that records each (part, state)
// drawn, and with Parts() also the class and the texts; the library's users and their count are
// put back afterwards.
class TRecordingVisualStyles {
 public:
  TRecordingVisualStyles() {
    Opened().clear();
    TVisualStylesProvider vs;
    // Each opening gets its own handle, which names the class.
    vs.OpenThemeData = [](HWND, LPCWSTR classList) {
      std::string name;
      for (const char16_t* c = reinterpret_cast<const char16_t*>(classList); c && *c; ++c) name += char(*c);
      Opened().push_back(name);
      return reinterpret_cast<HTHEME>(Opened().size());
    };
    vs.CloseThemeData = [](HTHEME) { return HRESULT(0); };
    vs.DrawThemeBackground = [](HTHEME theme, HDC, int part, int state, const RECT*, const RECT*) {
      Drawn().emplace_back(part, state);
      Parts().push_back({ClassOf(theme), part, state, false});
      return HRESULT(0);
    };
    vs.DrawThemeText = [](HTHEME theme, HDC, int part, int state, LPCWSTR, int, DWORD, DWORD, const RECT*) {
      Parts().push_back({ClassOf(theme), part, state, true});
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
  static std::vector<TStyledPart>& Parts() {
    static std::vector<TStyledPart> parts;
    return parts;
  }
  bool Loaded = false;

 private:
  static std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
  }
  static std::string ClassOf(HTHEME theme) {
    auto i = reinterpret_cast<size_t>(theme);
    return i >= 1 && i <= Opened().size() ? Opened()[i - 1] : "?";
  }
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
