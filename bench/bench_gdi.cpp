// Drawing speed.  Every reference runs in the same program, warm and interleaved with the code
// it judges (bench/Ratio.h), and reports as a ratio (our time over the reference's):
// - BitBlt of a full screen against memcpy of the same bytes ("x_memcpy"),
// - FillRect against pixman_fill of the same rectangle ("x_pixman"),
// - 10,000 short text runs against cairo drawing the same strings in the same face and size on
//   the same kind of surface ("x_cairo"),
// - the first drawing of characters a font's face lacks (drawn from a fallback face) against the
//   first drawing of the same characters by a font whose own face has them ("x_own_face").
// Lines, DrawText and shapes far larger than the surface report plain times.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Ratio.h"
#include "platform/os/gdi/Gdi.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// A memory DC over a fresh 32-bit DIB section.
struct Mem {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Mem(int w, int h) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biBitCount = 32;
    void* bits;
    bmp = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
  }
  ~Mem() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
};

// BitBlt of a whole screen between two DIB sections against memcpy of the same bytes between two
// buffers of the same size ("x_memcpy": BitBlt's time over memcpy's, 1 = as fast).
void BM_BitBltSrcCopy1080p(benchmark::State& state) {
  Mem src(kW, kH), dst(kW, kH);
  std::vector<uint32_t> a(size_t(kW) * kH, 1), b(size_t(kW) * kH);
  bench_ratio::Compare(state,
                       {[&] {
                          BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
                          benchmark::ClobberMemory();
                        },
                        1},
                       {{"x_memcpy",
                         {[&] {
                            std::memcpy(b.data(), a.data(), a.size() * 4);
                            benchmark::DoNotOptimize(b.data());
                            benchmark::ClobberMemory();
                          },
                          1}}});
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_BitBltSrcCopy1080p)->UseManualTime();

void BM_FillRect(benchmark::State& state) {
  Mem m(kW, kH);
  HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
  int side = int(state.range(0));
  int i = 0;
  for (auto _ : state) {
    RECT r{(i * 37) % (kW - side + 1), (i * 53) % (kH - side + 1), 0, 0};
    r.Right = r.Left + side, r.Bottom = r.Top + side;
    FillRect(m.dc, &r, b);
    ++i;
  }
  state.counters["pixels_per_s"] =
      benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate);
  DeleteObject(b);
}
BENCHMARK(BM_FillRect)->Arg(16)->Arg(200)->Arg(1080);

// FillRect with a solid brush against pixman_fill of the same rectangle on the same pixels
// ("x_pixman": FillRect's time over pixman's). Small squares are filled many times a batch so
// that each batch is long enough to time.
void BM_FillRectVsPixmanFill(benchmark::State& state) {
  Mem m(kW, kH);
  BITMAP bm;
  GetObject(m.bmp, sizeof bm, &bm);
  auto* bits = static_cast<uint32_t*>(bm.bmBits);
  HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
  const int side = int(state.range(0));
  const int fills = std::max(1, 1000000 / (side * side));
  RECT r{(kW - side) / 2, (kH - side) / 2, (kW + side) / 2, (kH + side) / 2};
  bench_ratio::Compare(state,
                       {[&] {
                          for (int i = 0; i < fills; ++i) FillRect(m.dc, &r, b);
                          benchmark::ClobberMemory();
                        },
                        double(fills)},
                       {{"x_pixman",
                         {[&] {
                            for (int i = 0; i < fills; ++i)
                              pixman_fill(bits, kW, 32, r.Left, r.Top, side, side, 0x000A141E);
                            benchmark::ClobberMemory();
                          },
                          double(fills)}}});
  DeleteObject(b);
}
BENCHMARK(BM_FillRectVsPixmanFill)->Arg(16)->Arg(200)->Arg(1080)->UseManualTime();

// Shapes whose nominal size dwarfs the surface: the work follows the clip (a 1920 x 1080 DIB).
void BM_HugeShapes(benchmark::State& state) {
  Mem m(kW, kH);
  const int r = int(state.range(1));
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 255), 0};
  HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 20, &lb, 0, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
  SelectObject(m.dc, brush);
  SelectObject(m.dc, state.range(0) == 0 ? GetStockObject(BLACK_PEN) : static_cast<HGDIOBJ>(wide));
  int cx = kW / 2, cy = kH / 2;
  for (auto _ : state) {
    if (state.range(0) == 0)
      Pie(m.dc, cx - r, cy - r, cx + r, cy + r, cx + r, cy, cx, cy - r);
    else
      Ellipse(m.dc, cx - r, cy - r, cx + r, cy + r);
  }
  SelectObject(m.dc, GetStockObject(BLACK_PEN));
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(wide);
  DeleteObject(brush);
}
// (0: pie with a thin pen, 1: ellipse with a 20-pixel pen) x radius
BENCHMARK(BM_HugeShapes)
    ->Args({0, 15000})
    ->Args({0, 50000000})
    ->Args({1, 15000})
    ->Args({1, 50000000})
    ->Unit(benchmark::kMillisecond);

void BM_LineTo(benchmark::State& state) {
  Mem m(kW, kH);
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(200, 0, 0));
  SelectObject(m.dc, pen);
  int i = 0;
  for (auto _ : state) {
    MoveToEx(m.dc, (i * 37) % kW, (i * 53) % kH, nullptr);
    LineTo(m.dc, (i * 91) % kW, (i * 13) % kH);
    ++i;
  }
  SelectObject(m.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}
BENCHMARK(BM_LineTo);

HFONT UiFont() {
  LOGFONT lf;
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  return CreateFontIndirect(&lf);
}

void BM_DrawText(benchmark::State& state) {
  Mem m(400, 100);
  HFONT f = UiFont();
  SelectObject(m.dc, f);
  SetBkMode(m.dc, TRANSPARENT);
  RECT r{0, 0, 200, 24};
  for (auto _ : state) {
    RECT rr = r;
    DrawText(m.dc, "Voltage 12.345 V", -1, &rr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}
BENCHMARK(BM_DrawText);

// 10,000 short text runs over a whole screen, against cairo drawing the same strings at the same
// places in the same face and pixel size, grey antialiasing, onto a 32-bit image surface
// ("x_cairo").  Each batch first clears its surface, untimed, so both draw onto the same
// background.
void BM_TextRuns10kVsCairo(benchmark::State& state) {
  Mem m(kW, kH);
  HFONT f = UiFont();
  SelectObject(m.dc, f);
  SetBkMode(m.dc, TRANSPARENT);
  HBRUSH bg = GetSysColorBrush(COLOR_BTNFACE);
  std::vector<std::string> runs;
  for (int i = 0; i < 10000; ++i) runs.push_back(std::to_string(i * 7919 % 100000) + " mV");

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);

  bench_ratio::Compare(state,
                       {[&] {
                          RECT all{0, 0, kW, kH};
                          FillRect(m.dc, &all, bg);
                          bench_ratio::Stopwatch watch;
                          watch.Start();
                          for (int i = 0; i < 10000; ++i) {
                            const std::string& s = runs[size_t(i)];
                            TextOut(m.dc, (i % 100) * 19, (i / 100) * 10, s.c_str(), int(s.size()));
                          }
                          return watch.Stop();
                        },
                        10000},
                       {{"x_cairo",
                         {[&] {
                            cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
                            cairo_paint(cr);
                            cairo_set_source_rgb(cr, 0, 0, 0);
                            bench_ratio::Stopwatch watch;
                            watch.Start();
                            for (int i = 0; i < 10000; ++i) {
                              // TextOut places the top of the cell; cairo the baseline.
                              cairo_move_to(cr, (i % 100) * 19, (i / 100) * 10 + extents.ascent);
                              cairo_show_text(cr, runs[size_t(i)].c_str());
                            }
                            cairo_surface_flush(surface);
                            return watch.Stop();
                          },
                          10000}}});
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}
BENCHMARK(BM_TextRuns10kVsCairo)->UseManualTime()->Unit(benchmark::kMillisecond);

// The CJK ideographs a family has (none when the family is not installed).
std::vector<char16_t> IdeographsOf(const char* family) {
  std::vector<char16_t> out;
  FcInit();
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* m = FcFontMatch(nullptr, p, &result);
  FcChar8* matched = nullptr;
  FcCharSet* cs = nullptr;
  if (m && FcPatternGetString(m, FC_FAMILY, 0, &matched) == FcResultMatch &&
      std::strcmp(reinterpret_cast<char*>(matched), family) == 0 &&
      FcPatternGetCharSet(m, FC_CHARSET, 0, &cs) == FcResultMatch)
    for (char16_t c = 0x4E00; c < 0xA000; ++c)
      if (FcCharSetHasChar(cs, c)) out.push_back(c);
  if (m) FcPatternDestroy(m);
  FcPatternDestroy(p);
  return out;
}

// The first drawing of kFirstChars ideographs in a 16-pixel Liberation Sans, which lacks them
// (each drawn from the fallback face fontconfig chooses, IPAGothic here), against the first
// drawing of the same ideographs in IPAGothic itself ("x_own_face").  Each ideograph is one text
// call, as a grid's cells draw them.  Every batch draws with fonts realised for it (their
// character set, which the drawing ignores, is new to the font cache), so each character is new
// to the font; the target's are new to the process too until all the face's ideographs were
// drawn once.  One batch of each side runs untimed first.
void BM_FallbackFirstDrawing(benchmark::State& state) {
  constexpr int kFirstChars = 100;
  const std::vector<char16_t> ideographs = IdeographsOf("IPAGothic");
  if (ideographs.size() < size_t(kFirstChars)) {
    state.SkipWithError("IPAGothic (fonts-ipafont-gothic) is not installed");
    return;
  }
  Mem m(kW, kH);
  SetBkMode(m.dc, TRANSPARENT);
  // Kept across repetitions: no font and, while they last, no ideograph comes back.
  static int batches = 0;
  static size_t next[2] = {0, 0};
  auto side = [&](const char* face, size_t& from) {
    return [&m, &ideographs, face, &from] {
      LOGFONT lf;
      lf.lfHeight = -16;
      lf.lfCharSet = BYTE(++batches);
      std::strcpy(lf.lfFaceName, face);
      HFONT f = CreateFontIndirect(&lf);
      HGDIOBJ old = SelectObject(m.dc, f);
      for (int i = 0; i < kFirstChars; ++i, from = (from + 1) % ideographs.size())
        TextOutW(m.dc, (i % 80) * 24, (i / 80) * 24, &ideographs[from], 1);
      SelectObject(m.dc, old);
      DeleteObject(f);
    };
  };
  bench_ratio::Batch fallback(side("Arial", next[0]), kFirstChars);
  bench_ratio::Batch own(side("IPAGothic", next[1]), kFirstChars);
  fallback.Run();
  own.Run();
  bench_ratio::Compare(state, fallback, {{"x_own_face", own}});
}
BENCHMARK(BM_FallbackFirstDrawing)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
