// The themed controls' alpha blend: a 32-bit 1024 x 768 bitmap with translucent pixels copied
// over another with TTeBitmap's blending copy, against pixman's OVER composite of the same
// pixels ("x_pixman": our time over pixman's, timed interleaved).
#include <pixman.h>

#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "themed_controls/te_controls.h"

namespace {

constexpr int kBlendW = 1024, kBlendH = 768;

void FillPattern(TTeBitmap& b, uint32_t seed, bool translucent) {
  for (int64_t i = 0; i < int64_t(kBlendW) * kBlendH; ++i) {
    seed = seed * 1664525u + 1013904223u;
    uint32_t alpha = translucent ? 1 + (seed >> 24) % 254 : 255;  // every pixel takes the blend path
    uint32_t rgb = (seed >> 4) & 0x00FFFFFF;
    b.Bits()[i] = alpha << 24 | rgb;
  }
}

void BM_BlendBitmapVsPixmanOver(benchmark::State& state) {
  TTeBitmap src, dst, refDst;
  for (TTeBitmap* b : {&src, &dst, &refDst}) b->SetSize(kBlendW, kBlendH);
  FillPattern(src, 1, true);
  FillPattern(dst, 2, false);
  FillPattern(refDst, 2, false);
  src.UseAlpha = true;
  const int stride = kBlendW * 4;
  pixman_image_t* pSrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, kBlendW, kBlendH, src.Bits(), stride);
  pixman_image_t* pDst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kBlendW, kBlendH, refDst.Bits(), stride);
  const double pixels = double(kBlendW) * kBlendH;
  bench_ratio::Compare(state,
                       {[&] {
                          src.DrawRectTo(&dst, 0, 0, {0, 0, kBlendW, kBlendH});
                          benchmark::ClobberMemory();
                        },
                        pixels},
                       {{"x_pixman",
                         {[&] {
                            pixman_image_composite32(PIXMAN_OP_OVER, pSrc, nullptr, pDst, 0, 0, 0, 0, 0, 0, kBlendW,
                                                     kBlendH);
                            benchmark::ClobberMemory();
                          },
                          pixels}}});
  pixman_image_unref(pSrc);
  pixman_image_unref(pDst);
}
BENCHMARK(BM_BlendBitmapVsPixmanOver)->UseManualTime();

}  // namespace
