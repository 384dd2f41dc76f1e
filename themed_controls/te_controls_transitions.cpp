// Window transitions: each frame mixes the new picture over the old one through a coarse opacity
// mask that one of fourteen effects fills from the progress; a stopwatch on the performance
// counter paces the frames so that a run lasts its Time on any machine.
//
// Sections: timer / mask lines / effects / frames / running a transition.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/runtime/Clock.h"
#include "platform/runtime/MathUtils.h"
#include "themed_controls/te_controls.h"

namespace {

// The running transition: one at a time, process-wide.
struct TTransitionRun {
  TTeBitmap* From = nullptr;
  TTeBitmap* To = nullptr;
  TTeDirection Direction = kdNone;
  // Resolution is the side of one mask cell in pixels and TileCount the number of tiles across and
  // down; each tile repeats the same mask.
  int32_t Resolution = 1, TileCount = 1;
  // C and R count mask cells across and down one tile, and TileW and TileH give a tile's size in
  // pixels.
  int32_t C = 0, R = 0, TileW = 0, TileH = 0;
  // One byte of opacity per cell, C by R in row-major order (R by C for the quarter-turn
  // directions), filled again for every frame.
  std::vector<uint8_t> Mask;
};
// SetUpTransition fills this and EndTransition clears it, so ComposeTransitionFrame only draws
// between the two.
TTransitionRun g_run;

// A percentage of a value, as MulDiv(a, b, 100): Scale(50, 255) gives about 128.
int32_t Scale(int32_t a, int32_t b) { return MulDiv(a, b, 100); }
int32_t Nearest(double x) { return int32_t(Round(x)); }

struct TMask {
  std::vector<uint8_t>& Cells;
  int32_t W, H;
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t V) {
    DrawMaskLine(Cells.data(), W, H, X1, Y1, X2, Y2, V);
  }
  void Row(int32_t Y, uint8_t V) {
    // Rows outside the mask are ignored, so callers may pass rows past either edge.
    if (Y >= 0 && Y < H) std::fill_n(Cells.begin() + int64_t(Y) * W, W, V);
  }
  // Left side, top, right side, bottom.
  void RectOutline(int32_t Cx, int32_t Cy, int32_t Hx, int32_t Hy, uint8_t V) {
    Line(Cx - Hx, Cy - Hy, Cx - Hx, Cy + Hy, V);
    Line(Cx - Hx, Cy - Hy, Cx + Hx, Cy - Hy, V);
    Line(Cx + Hx, Cy - Hy, Cx + Hx, Cy + Hy, V);
    Line(Cx - Hx, Cy + Hy, Cx + Hx, Cy + Hy, V);
  }
  // Bottom to left, left to top, top to right, right to bottom.
  void Diamond(int32_t Cx, int32_t Cy, int32_t Rx, int32_t Ry, uint8_t V) {
    Line(Cx, Cy + Ry, Cx - Rx, Cy, V);
    Line(Cx - Rx, Cy, Cx, Cy - Ry, V);
    Line(Cx, Cy - Ry, Cx + Rx, Cy, V);
    Line(Cx + Rx, Cy, Cx, Cy + Ry, V);
  }
  void Invert() {
    for (uint8_t& c : Cells) c = uint8_t(255 - c);
  }
};

// The shape grows from the centre with a soft edge: opaque inside, fading outward.
void SoftGrowing(TMask& M, int32_t P, double Factor, bool Rectangles) {
  const int32_t W = M.W, H = M.H;
  double sx = 1, sy = 1;
  int32_t e;
  // The longer side sets the number of rings, and the shorter axis is scaled by sy or sx so the
  // shape keeps the mask's proportions.
  if (W > H) {
    e = Scale(P, Nearest(W * Factor));
    sy = double(H) / W;
  } else {
    e = Scale(P, Nearest(H * Factor));
    sx = double(W) / H;
  }
  const int32_t n = e / 2;
  // Ring k gets h - k*l percent of full opacity, falling from 2P at the centre to 0 at ring n; n
  // == 0 avoids a division by zero.
  const double h = 2.0 * P, l = n == 0 ? h : h / n;
  for (int32_t k = 0; k <= n; ++k) {
    // Worked case: W=100, H=50, P=50 gives e=125, n=62 and h=100, so ring 0 is about 255, ring 31
    // about 128 and ring 62 is 0.
    int32_t v = Scale(Nearest(h - k * l), 255);
    // At 100 percent every ring is opaque, so the last frame shows only the new picture; values
    // above 255 come from the inner rings where h - k*l passes 100.
    if (P == 100 || v > 255) v = 255;
    int32_t rx = Nearest(sx * k), ry = Nearest(sy * k);
    if (Rectangles)
      M.RectOutline(W / 2, H / 2, rx, ry, uint8_t(v));
    else
      M.Diamond(W / 2, H / 2, rx, ry, uint8_t(v));
  }
}

void RectOut(TMask& M, int32_t P, uint8_t A) {
  const int32_t W = M.W, H = M.H;
  double sx = 1, sy = 1;
  int32_t e;
  if (W > H) {
    e = Scale(P, W);
    sy = double(H) / W;
  } else {
    e = Scale(P, H);
    sx = double(W) / H;
  }
  // Nested outlines from the centre outward fill a solid rectangle: W=100, H=40, P=50 gives
  // half-widths up to 25 and 10, a 50 by 20 block.
  for (int32_t k = 0; k <= e / 2; ++k) M.RectOutline(W / 2, H / 2, Nearest(sx * k), Nearest(sy * k), A);
}

// Count distinct cells among W x H, picked at random from the generator seeded with W x H, so
// every frame picks the same cells in the same order.
std::vector<int32_t> RandomCells(int32_t W, int32_t H, int32_t Count) {
  const int32_t total = W * H;
  std::vector<int32_t> free(static_cast<size_t>(total));
  std::iota(free.begin(), free.end(), 0);
  // Reseeding the shared generator here repeats the sequence, so the first picks at 30 percent are
  // also the first picks at 60 percent and revealed cells stay revealed.
  RandSeed = uint32_t(total);
  std::vector<int32_t> picked;
  Count = std::clamp(Count, 0, total);
  for (int32_t k = 0; k < Count; ++k) {
    int32_t r = Random(total - k);
    picked.push_back(free[size_t(r)]);
    // The picked slot takes the last slot still in the pool, so free[0..total-k-2] holds exactly
    // the cells not yet picked.
    free[size_t(r)] = free[size_t(total - k - 1)];
  }
  return picked;
}

}  // namespace

// ============================================================================ timer

TTeTimer::TTeTimer() {
  int64_t first = 0, second = 0;
  QueryPerformanceCounter(&first);
  QueryPerformanceCounter(&second);
  // The cost of one counter read, taken from Elapsed so that timing two back-to-back reads gives
  // about zero.
  overhead_ = second - first;
  QueryPerformanceFrequency(&frequency_);
  // Keeps Elapsed from dividing by zero.
  if (frequency_ <= 0) frequency_ = 1;
}

void TTeTimer::Start() { QueryPerformanceCounter(&start_); }

void TTeTimer::Stop() { QueryPerformanceCounter(&stop_); }

// Seconds between the last Start and Stop.
double TTeTimer::Elapsed() const { return double(stop_ - start_ - overhead_) / double(frequency_); }

void StartTimer(TTeTimer*& Timer) {
  // The timer is made on first use; the caller owns it and must delete it.
  if (!Timer) Timer = new TTeTimer();
  Timer->Start();
}

float ReadTimer(TTeTimer*& Timer) {
  // With no timer yet, no time has passed.
  if (!Timer) return 0;
  Timer->Stop();
  return float(Timer->Elapsed());
}

// ============================================================================ mask lines

void DrawMaskLine(uint8_t* Mask, int32_t W, int32_t H, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                  uint8_t Value) {
  // Points off the mask are skipped, so lines may run past its edges.
  auto set = [&](int32_t x, int32_t y) {
    if (x >= 0 && x < W && y >= 0 && y < H) Mask[int64_t(y) * W + x] = Value;
  };
  // Bresenham stepping: one step per unit along the longer axis, both ends drawn, so ax+1 or ay+1
  // cells are set.
  const int32_t ax = std::abs(X2 - X1), ay = std::abs(Y2 - Y1);
  const int32_t sx = X2 >= X1 ? 1 : -1, sy = Y2 >= Y1 ? 1 : -1;
  int32_t x = X1, y = Y1;
  set(x, y);
  if (ax >= ay) {
    int32_t err = ax / 2;
    for (int32_t s = 0; s < ax; ++s) {
      x += sx;
      err -= ay;
      if (err < 0) {
        y += sy;
        err += ax;
      }
      set(x, y);
    }
  } else {
    int32_t err = ay / 2;
    for (int32_t s = 0; s < ay; ++s) {
      y += sy;
      err -= ax;
      if (err < 0) {
        x += sx;
        err += ay;
      }
      set(x, y);
    }
  }
}

// ============================================================================ effects

void FillTransitionMask(std::vector<uint8_t>& Mask, int32_t W, int32_t H, TkeEffect Effect, int32_t Percent) {
  // Every frame starts from an all-transparent mask of W by H cells; a negative size gives an
  // empty mask.
  Mask.assign(size_t(std::max(W, 0)) * size_t(std::max(H, 0)), 0);
  // Nothing shows yet; the rules below would also divide by the progress.
  if (Percent <= 0 || W <= 0 || H <= 0) return;
  const int32_t p = std::min(Percent, 100);
  // The opacity for the hard-edged effects: the covered area fades in while it grows.
  const uint8_t A = uint8_t(Scale(p, 255));
  TMask m{Mask, W, H};
  switch (Effect) {
    case keRandomSelect:
    case keFade:
      std::fill(Mask.begin(), Mask.end(), uint8_t(Nearest(p / 100.0 * 255)));
      break;
    case keDiagonal: {
      // a and b are p percent of the last column and row; the anti-diagonals from (0, j) to (i, 0)
      // fill the corner triangle with legs 2a and 2b, so 50 percent covers the half of a square
      // above its anti-diagonal.
      const int32_t a = Scale(W - 1, p), b = Scale(H - 1, p);
      if (b < a) {
        for (int32_t i = 0, j = 0; i <= 2 * a; ++i) {
          m.Line(0, j, i, 0, A);
          if (j < 2 * b) ++j;
        }
      } else {
        for (int32_t j = 0, i = 0; j <= 2 * b; ++j) {
          m.Line(0, j, i, 0, A);
          if (i < 2 * a) ++i;
        }
      }
      break;
    }
    case keDown:
      for (int32_t y = 0; y <= Scale(p, H - 1); ++y) m.Row(y, A);
      break;
    case keIn: {
      // Rows close from the top and bottom edges toward the middle; keOut below spreads from the
      // middle row outward.
      const int32_t n = Scale(p, H / 2);
      for (int32_t k = 0; k <= n; ++k) {
        m.Row(k, A);
        m.Row(H - 1 - k, A);
      }
      break;
    }
    case keOut: {
      const int32_t n = Scale(p, H / 2);
      for (int32_t k = 0; k <= n; ++k) {
        m.Row(H / 2 - k, A);
        m.Row(H / 2 + k, A);
      }
      break;
    }
    case keRectOut:
      RectOut(m, p, A);
      break;
    case keRectIn:
      // The rectangle for the remaining 100-p is drawn and then turned into a hole: cells inside
      // clear, cells outside take A; at 100 percent nothing is drawn, so all cells become opaque.
      RectOut(m, 100 - p, uint8_t(Scale(100 - p, 255)));
      for (uint8_t& c : Mask) c = c ? 0 : A;
      break;
    case kePixel:
      // p percent of the cells turn opaque at once, in the fixed random order RandomCells gives.
      for (int32_t cell : RandomCells(W, H, Nearest(double(W) * H * p / 100))) Mask[size_t(cell)] = 255;
      break;
    case kePixelLine: {
      std::vector<uint8_t> chosen(Mask.size(), 0);
      for (int32_t cell : RandomCells(W, H, Nearest(double(p) * W * H / 100))) chosen[size_t(cell)] = 1;
      // Only columns up to about p percent of twice the width take part, and each chosen cell's
      // opacity falls with its column.
      const int32_t last = Nearest(p / 100.0 * (2 * W - 1));
      for (int32_t i = 0; i <= last && i < W; ++i) {
        // Worked case: W=100, p=50 falls by 0.2 points a column, from 100 percent (255) at column
        // 0 to 80 percent (about 204) at column 99; p is never zero here.
        const int32_t v = std::max(0, Nearest(2.0 * p - i * (W * 0.1 / p)));
        const uint8_t value = uint8_t(std::min(255, Nearest(v / 100.0 * 255)));
        for (int32_t j = 0; j < H; ++j)
          if (chosen[size_t(j) * size_t(W) + size_t(i)]) Mask[size_t(j) * size_t(W) + size_t(i)] = value;
      }
      break;
    }
    case keDiamondOut:
      SoftGrowing(m, p, 2.5, false);
      break;
    case keDiamondIn:
      // Filled for the remaining 100-p and then inverted, so the opaque area closes in from the
      // edges and 100 percent gives an inverted empty mask, all opaque.
      FillTransitionMask(Mask, W, H, keDiamondOut, 100 - p);
      m.Invert();
      break;
    case keSmoothDiagonal: {
      // The diagonal's length times 2.5 sets how many fading lines sweep out from the top-left
      // corner.
      const int32_t n = Scale(p, Nearest(std::sqrt(double(W) * W + double(H) * H) * 2.5));
      const double h = 2.0 * p, l = n == 0 ? h : h / n;
      // The longer side steps one cell per line and the shorter one by the side ratio, so the edge
      // keeps the mask's proportions.
      const double sx = H < W ? 1 : double(W) / H, sy = H < W ? double(H) / W : 1;
      for (int32_t k = 0; k <= n; ++k) {
        int32_t v = Scale(Nearest(h - k * l), 255);
        if (p == 100 || v > 255) v = 255;
        m.Line(0, Nearest(k * sy), Nearest(k * sx), 0, uint8_t(v));
      }
      break;
    }
    case keSmoothRectOut:
      SoftGrowing(m, p, 1.6, true);
      break;
    case keSmoothRectIn:
      FillTransitionMask(Mask, W, H, keSmoothRectOut, 100 - p);
      m.Invert();
      break;
  }
}

// ============================================================================ frames

void ComposeTransitionFrame(TTeBitmap* Work, TkeEffect Effect, int32_t Percent) {
  TTransitionRun& r = g_run;
  if (!r.From || !r.To) return;
  const int32_t C = r.C, R = r.R;
  const bool swapped = r.Direction == kdRotate90 || r.Direction == kdRotate270;
  // For a quarter turn the mask is filled with its sides swapped, and cell() reads it turned back.
  FillTransitionMask(r.Mask, swapped ? R : C, swapped ? C : R, Effect, Percent);
  auto cell = [&](int32_t i, int32_t j) -> uint8_t {
    switch (r.Direction) {
      case kdRotate90:
        // Example with C=4 and R=3: the mask is 3 wide, and screen cell (0,0) reads index 9, the
        // mask's bottom-left cell.
        return r.Mask[size_t(j + R * (C - 1 - i))];
      case kdRotate180:
        return r.Mask[size_t((R - 1 - j) * C + (C - 1 - i))];
      case kdRotate270:
        return r.Mask[size_t(i * R + (R - 1 - j))];
      default:
        return r.Mask[size_t(i + j * C)];
    }
  };
  // Pixels outside either picture are left alone: To may be smaller than From.
  const int32_t w = std::min({Work->Width(), r.From->Width(), r.To->Width()});
  const int32_t h = std::min({Work->Height(), r.From->Height(), r.To->Height()});
  const int32_t res = r.Resolution;
  for (int32_t ty = 0; ty < r.TileCount; ++ty)
    for (int32_t tx = 0; tx < r.TileCount; ++tx)
      for (int32_t j = 0; j < R; ++j)
        for (int32_t i = 0; i < C; ++i) {
          const uint8_t m = cell(i, j);
          // Each cell covers res+1 pixels a side starting at i*res, so neighbouring blocks share
          // an edge row and column; tiles repeat the pattern at TileW and TileH.
          for (int32_t dy = 0; dy <= res; ++dy) {
            const int32_t y = j * res + dy + ty * r.TileH;
            if (y < 0 || y >= h) continue;
            for (int32_t dx = 0; dx <= res; ++dx) {
              const int32_t x = i * res + dx + tx * r.TileW;
              if (x < 0 || x >= w) continue;
              TTePixel* t = r.To->GetPixelPtr(x, y);
              const TTePixel f = r.From->GetPixel(x, y);
              TTePixel& out = *Work->GetPixelPtr(x, y);
              // Only the low three bytes are compared, so To's pixels of the key colour always
              // show From.
              if (m == 0 || (*t & 0x00FFFFFF) == KeyPixel)
                out = f;
              else if (m == 255)
                out = *t;
              else {
                *t = (*t & 0x00FFFFFF) | (TTePixel(m) << 24);
                out = BlendPixel(*t, f);
              }
            }
          }
        }
}

// ============================================================================ running a transition

void RunTransition(TCanvas* Canvas, int32_t X, int32_t Y, TTeBitmap* From, TTeBitmap* To,
                   TTeAnimation* Animation) {
  if (!From || !To || From->Empty() || To->Empty() || From->Width() <= 0 || From->Height() <= 0) return;
  const int32_t time = Animation->GetTime();
  TkeEffect effect = Animation->Effect;
  // The effect is drawn once per run, so every frame of the run uses the same effect.
  if (effect == keRandomSelect) effect = TkeEffect(Random(14) + 1);
  SetUpTransition(From, To, Animation);
  TTeBitmap work;
  work.SetSize(From->Width(), From->Height());
  TTeTimer* timer = nullptr;
  try {
    double elapsed = 0;
    // Each pass adds its own duration in milliseconds, so the run lasts its Time however fast
    // frames are drawn; a Time of zero draws no frame.
    while (elapsed < time) {
      StartTimer(timer);
      // Example: Time 500 and 250 ms elapsed give 50 percent.
      const int32_t percent = int32_t(std::min<int64_t>(Round(elapsed / time * 100), 100));
      ComposeTransitionFrame(&work, effect, percent);
      work.Draw(Canvas, X, Y, false);
      elapsed += double(ReadTimer(timer)) * 1000;
    }
  } catch (...) {
    delete timer;
    EndTransition();
    throw;
  }
  delete timer;
  // The last frame composed may fall short of 100 percent; drawing To leaves the new picture fully
  // shown.
  To->Draw(Canvas, X, Y, true);
  EndTransition();
}

void SetUpTransition(TTeBitmap* From, TTeBitmap* To, TTeAnimation* Animation) {
  TTransitionRun& r = g_run;
  // Resetting first drops the previous run's mask and pointers.
  r = TTransitionRun();
  r.From = From;
  r.To = To;
  r.Direction = Animation->Direction;
  r.Resolution = Animation->GetResolution();
  r.TileCount = Animation->GetTileCount();
  // The +1 covers a partial cell at the edge: width 101, resolution 4 and 2 tiles give 13 cells,
  // 52 pixels across a 51-pixel tile.
  r.C = From->Width() / r.Resolution / r.TileCount + 1;
  r.R = From->Height() / r.Resolution / r.TileCount + 1;
  r.TileW = From->Width() / r.TileCount + 1;
  r.TileH = From->Height() / r.TileCount + 1;
}

// Clears the pointers and mask, so a later ComposeTransitionFrame draws nothing.
void EndTransition() { g_run = TTransitionRun(); }
