// Pixels and colours: building, converting, lightening, darkening, hue shifts and blending of
// TTePixel values, and the run routines that fill and blend rows inside a TTeBitmap.  The themes
// call these with fixed amounts everywhere, so clamping, wrapping and rounding are exact.
//
// Sections: conversions / channel arithmetic / HSL / blending / runs and blocks / system pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/runtime/MathUtils.h"
#include "themed_controls/te_controls.h"

namespace {

inline int32_t RedOf(TTePixel p) { return int32_t((p >> 16) & 0xFF); }
inline int32_t GreenOf(TTePixel p) { return int32_t((p >> 8) & 0xFF); }
inline int32_t BlueOf(TTePixel p) { return int32_t(p & 0xFF); }
inline uint32_t AlphaOf(TTePixel p) { return p >> 24; }

// Ties to even, from a 32-bit float (the value is exact in the wider type).
inline int32_t RoundFloat(float v) { return int32_t(Round(static_cast<long double>(v))); }

}  // namespace

// ============================================================================ conversions

TTePixel ColorRefToPixel(uint32_t Color) {
  return 0xFF000000u | ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}

TTePixel ColorToPixel(TColor Color, uint8_t /*Alpha*/) {
  if (Color < 0) Color = ColorToRGB(Color);
  return ColorRefToPixel(uint32_t(Color));
}

TTePixel MakePixel(int16_t R, int16_t G, int16_t B, uint8_t A) {
  auto clamp = [](int16_t v) { return uint32_t(std::clamp<int16_t>(v, 0, 255)); };
  return (uint32_t(A) << 24) | (clamp(R) << 16) | (clamp(G) << 8) | clamp(B);
}

TColor PixelToColor(TTePixel P) { return TColor(ColorRefToPixel(P) & 0x00FFFFFF); }

// ============================================================================ channel arithmetic

TTePixel PixelAdd(TTePixel P, uint8_t DR, uint8_t DG, uint8_t DB, uint8_t DA) {
  TTePixel rgb = MakePixel(int16_t(RedOf(P) + DR), int16_t(GreenOf(P) + DG), int16_t(BlueOf(P) + DB), 0);
  return rgb | (uint32_t(uint8_t(AlphaOf(P) + DA)) << 24);
}

TTePixel PixelSubtract(TTePixel P, uint8_t DR, uint8_t DG, uint8_t DB, uint8_t DA) {
  TTePixel rgb = MakePixel(int16_t(RedOf(P) - DR), int16_t(GreenOf(P) - DG), int16_t(BlueOf(P) - DB), 0);
  return rgb | (uint32_t(uint8_t(AlphaOf(P) - DA)) << 24);
}

uint32_t LightenColor(uint32_t Color, uint8_t Amount) { return PixelAdd(Color, Amount, Amount, Amount, 0); }

uint32_t DarkenColor(uint32_t Color, uint8_t Amount) { return PixelSubtract(Color, Amount, Amount, Amount, 0); }

TTePixel ChangeBrightness(TTePixel P, int32_t Delta) {
  return MakePixel(int16_t(RedOf(P) + Delta), int16_t(GreenOf(P) + Delta), int16_t(BlueOf(P) + Delta), 255);
}

// ============================================================================ HSL

void PixelToHsl(TTePixel P, float& H, float& S, float& L) {
  float r = float(RedOf(P)) / 255.0f, g = float(GreenOf(P)) / 255.0f, b = float(BlueOf(P)) / 255.0f;
  float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  L = (mx + mn) / 2.0f;
  if (mx == mn) {
    H = 0;
    S = 0;
    return;
  }
  float d = mx - mn;
  S = L < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
  if (r == mx)
    H = (g - b) / d;
  else if (g == mx)
    H = 2.0f + (b - r) / d;
  else
    H = 4.0f + (r - g) / d;
  H = H / 6.0f;
  if (H < 0) H = H + 1.0f;
}

namespace {

int32_t HslChannel(float m1, float m2, float x) {
  float h = x - std::floor(x);
  float v;
  if (6.0f * h < 1.0f)
    v = m1 + (m2 - m1) * 6.0f * h;
  else if (2.0f * h < 1.0f)
    v = m2;
  else if (3.0f * h < 2.0f)
    v = m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6.0f;
  else
    v = m1;
  return RoundFloat(v * 255.0f);
}

}  // namespace

TTePixel HslToPixel(float H, float S, float L) {
  if (S == 0) {
    int16_t grey = int16_t(RoundFloat(255.0f * L));
    return MakePixel(grey, grey, grey, 255);
  }
  float m2 = L <= 0.5f ? L * (1.0f + S) : L + S - L * S;
  float m1 = 2.0f * L - m2;
  return MakePixel(int16_t(HslChannel(m1, m2, H + 1.0f / 3.0f)), int16_t(HslChannel(m1, m2, H)),
                   int16_t(HslChannel(m1, m2, H - 1.0f / 3.0f)), 255);
}

TTePixel ChangeHue(TTePixel P, int32_t Delta) {
  float h, s, l;
  PixelToHsl(P, h, s, l);
  int32_t hue = RoundFloat(h * 255.0f) + Delta;
  // Each correction once: 256 becomes 1, -1 becomes 254; larger shifts wrap in HslToPixel.
  if (hue > 255) hue -= 255;
  if (hue < 0) hue += 255;
  return HslToPixel(float(hue) / 255.0f, s, l);
}

// ============================================================================ blending

TTePixel BlendPixel(TTePixel F, TTePixel B) {
  uint32_t a = AlphaOf(F);
  if (a == 255) return F;
  if (a == 0) return B;
  uint32_t na = 255 - a;
  // Two bytes per multiply: blue and red in one word, green and alpha in the other.  Each
  // product plus 128 stays below 65536, so the halves never carry into each other.
  uint32_t fbr = ((F & 0x00FF00FF) * a + 0x00800080) & 0xFF00FF00;
  uint32_t fga = (((F >> 8) & 0x00FF00FF) * a + 0x00800080) & 0xFF00FF00;
  uint32_t bbr = ((B & 0x00FF00FF) * na + 0x00800080) & 0xFF00FF00;
  uint32_t bga = (((B >> 8) & 0x00FF00FF) * na + 0x00800080) & 0xFF00FF00;
  return ((fbr >> 8) + (bbr >> 8)) | (fga + bga);
}

namespace {

// Eight pixels of the per-byte formula at once in 16-bit lanes: every product plus 128 stays
// below 65536, so the lanes hold exactly what BlendPixel computes two channels at a time.
// Opaque sources are taken whole and clear ones leave the destination, as below.
using TTeBytes32 = uint8_t __attribute__((vector_size(32)));
using TTeWords32 = uint16_t __attribute__((vector_size(64)));

[[gnu::always_inline]] inline void BlendEight(const TTePixel* src, TTePixel* dst) {
  TTeBytes32 f, b;
  std::memcpy(&f, src, sizeof f);
  std::memcpy(&b, dst, sizeof b);
  TTeBytes32 a = __builtin_shufflevector(f, f, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 19, 19, 19,
                                         19, 23, 23, 23, 23, 27, 27, 27, 27, 31, 31, 31, 31);
  TTeWords32 a16 = __builtin_convertvector(a, TTeWords32);
  TTeWords32 mixed = ((__builtin_convertvector(f, TTeWords32) * a16 + 128) >> 8) +
                     ((__builtin_convertvector(b, TTeWords32) * (255 - a16) + 128) >> 8);
  TTeBytes32 out = __builtin_convertvector(mixed, TTeBytes32);
  TTeBytes32 opaque = TTeBytes32(a == 255), clear = TTeBytes32(a == 0);
  out = (opaque & f) | (~opaque & out);
  out = (clear & b) | (~clear & out);
  std::memcpy(dst, &out, sizeof out);
}

// The same loop compiled twice: for the baseline processor and for one with 256-bit vectors.
[[gnu::always_inline]] inline int32_t BlendEights(const TTePixel* src, TTePixel* dst, int32_t count) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) BlendEight(src + i, dst + i);
  return i;
}

[[gnu::target("avx2")]] int32_t BlendEightsWide(const TTePixel* src, TTePixel* dst, int32_t count) {
  return BlendEights(src, dst, count);
}

int32_t BlendEightsBase(const TTePixel* src, TTePixel* dst, int32_t count) { return BlendEights(src, dst, count); }

}  // namespace

void BlendPixelRun(const TTePixel* Src, TTePixel* Dst, int32_t Count) {
  static const bool wide = __builtin_cpu_supports("avx2");
  int32_t i = Count <= 0 ? 0 : wide ? BlendEightsWide(Src, Dst, Count) : BlendEightsBase(Src, Dst, Count);
  for (; i < Count; ++i) {
    TTePixel s = Src[i];
    uint32_t a = AlphaOf(s);
    if (a == 255)
      Dst[i] = s;
    else if (a != 0)
      Dst[i] = BlendPixel(s, Dst[i]);
  }
}

// ============================================================================ runs and blocks

void FillPixelRun(TTePixel* Dest, int32_t Count, TTePixel Value) {
  if (Count > 0) std::fill_n(Dest, Count, Value);
}

void FillPixelBlock(TTePixel* Bits, int32_t Stride, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                    TTePixel Value) {
  if (X2 < X1) return;
  for (int32_t y = Y1; y <= Y2; ++y) FillPixelRun(Bits + int64_t(y) * Stride + X1, X2 - X1 + 1, Value);
}

void SetAlphaRun(TTePixel* Dest, int32_t Count, uint8_t Alpha) {
  uint32_t a = uint32_t(Alpha) << 24;
  for (int32_t i = 0; i < Count; ++i) Dest[i] = (Dest[i] & 0x00FFFFFF) | a;
}

void SetAlphaBlock(TTePixel* Bits, int32_t Stride, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                   uint8_t Alpha) {
  if (X2 < X1) return;
  for (int32_t y = Y1; y <= Y2; ++y) SetAlphaRun(Bits + int64_t(y) * Stride + X1, X2 - X1 + 1, Alpha);
}

// ============================================================================ system pixels

// Taken once; later changes of the system colours are not followed.
TTePixel WindowPixel() {
  static const TTePixel p = ColorToPixel(clWindow, 255);
  return p;
}

TTePixel BtnFacePixel() {
  static const TTePixel p = ColorToPixel(clBtnFace, 255);
  return p;
}

TTePixel BtnShadowPixel() {
  static const TTePixel p = ColorToPixel(clBtnShadow, 255);
  return p;
}
