// Sections: rounding / integer arithmetic / floating point / random numbers.
#include "platform/runtime/MathUtils.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>

// ============================================================ rounding

namespace {

[[noreturn]] void RaiseInvalidOp() { throw EInvalidOp("Invalid floating point operation"); }
[[noreturn]] void RaiseZeroDivide() { throw EZeroDivide("Floating point division by zero"); }

// The integer part of x (toward zero), when it lies within (-2^63, 2^63), read from the 80-bit
// format's fields: the explicit 64-bit significand shifted by the exponent.  The x87 unit itself
// truncates only after switching its rounding mode and back, control-word loads that stall it for
// far longer than this takes (and by an amount that moved with where the code was linked).
// False for everything else (-2^63, beyond, infinities, NaN, encodings the unit rejects), which
// the callers take the general way.
bool TruncWithin63Bits(long double x, int64_t& result) {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
  uint64_t significand;
  uint16_t signAndExponent;
  std::memcpy(&significand, &x, sizeof significand);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&x) + sizeof significand,
              sizeof signAndExponent);
  constexpr int kBias = 16383;
  const int exponent = signAndExponent & 0x7FFF;
  // A zero exponent field is zero or a denormal (below 1 whatever the leading bit); any other
  // needs its leading bit set to be a number.
  if (exponent >= kBias + 63 || (exponent != 0 && !(significand >> 63))) return false;
  const uint64_t magnitude = exponent < kBias ? 0 : significand >> (kBias + 63 - exponent);
  result = signAndExponent & 0x8000 ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
#else
  (void)x;
  (void)result;
  return false;
#endif
}

// A float already rounded to an integral value, as a 64-bit integer.
int64_t ToInt64(long double integral) {
  if (int64_t r; TruncWithin63Bits(integral, r)) return r;
  // 2^63 is exact in long double; the range is [-2^63, 2^63).
  constexpr long double kLimit = 9223372036854775808.0L;
  if (!(integral >= -kLimit && integral < kLimit)) RaiseInvalidOp();
  return static_cast<int64_t>(integral);
}

}  // namespace

int64_t Round(long double x) {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
  // Below 2^62, adding 2^63 leaves one unit as the last place of the 64-bit significand: the
  // addition itself rounds to a whole number, to nearest even as the rounding mode stays, and
  // the significand is then 2^63 plus that number.  Many times cheaper than nearbyint.
  const long double a = std::fabs(x);
  if (a < 4611686018427387904.0L) {
    const long double biased = a + 9223372036854775808.0L;
    uint64_t significand;
    std::memcpy(&significand, &biased, sizeof significand);
    const int64_t r = int64_t(significand - (uint64_t(1) << 63));
    return x < 0 ? -r : r;
  }
#endif
  // nearbyint follows the rounding mode, which this program never changes from to-nearest-even.
  return ToInt64(std::nearbyint(x));
}

int64_t Trunc(long double x) {
  if (int64_t r; TruncWithin63Bits(x, r)) return r;
  return ToInt64(std::trunc(x));
}
int64_t Ceil(long double x) { return ToInt64(std::ceil(x)); }
int64_t Floor(long double x) { return ToInt64(std::floor(x)); }
double Int(double x) { return std::trunc(x); }
long double Int(long double x) { return std::trunc(x); }
double Frac(double x) { return x - std::trunc(x); }
long double Frac(long double x) { return x - std::trunc(x); }

// ============================================================ integer arithmetic

void RaiseDivByZero() { throw EDivByZero("Division by zero"); }
void RaiseIntOverflow() { throw EIntOverflow("Integer overflow"); }

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  const bool negative = (p < 0) != (c < 0);
  const uint64_t num = p < 0 ? 0 - static_cast<uint64_t>(p) : static_cast<uint64_t>(p);
  const uint64_t den = c < 0 ? 0 - static_cast<uint64_t>(int64_t(c)) : static_cast<uint64_t>(c);
  const uint64_t q = (num + den / 2) / den;  // halves away from zero
  if (q > (negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1)) return -1;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(q)) : static_cast<int32_t>(q);
}

// ============================================================ floating point

long double IntPower(long double base, int32_t exponent) {
  if (exponent == 0) return 1;
  if (base == 0 && exponent < 0) RaiseZeroDivide();
  uint32_t e = exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
  long double result = 1, factor = base;
  while (e) {
    if (e & 1) result *= factor;
    factor *= factor;
    e >>= 1;
  }
  return exponent < 0 ? 1 / result : result;
}

long double Power(long double base, long double exponent) {
  if (exponent == 0) return 1;
  if (std::isnan(base) || std::isnan(exponent)) RaiseInvalidOp();
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= std::numeric_limits<int32_t>::max())
    return IntPower(base, static_cast<int32_t>(exponent));
  if (base == 0) {
    if (exponent < 0) RaiseZeroDivide();
    return 0;
  }
  if (base < 0) RaiseInvalidOp();
  return std::pow(base, exponent);
}

namespace {
void CheckLogArgument(long double x) {
  if (x == 0) RaiseZeroDivide();
  if (!(x > 0)) RaiseInvalidOp();
}
}  // namespace

long double Log10(long double x) {
  CheckLogArgument(x);
  const long double r = std::log10(x);
  // The library's logarithm can miss exact powers of ten by one unit in the last place (1000
  // gives 3 + 2E-19), which moves Floor and Trunc of negative decades; those come out exact.
  const long double k = std::nearbyint(r);
  if (std::fabs(r - k) < 1e-15L && std::fabs(k) <= 27 && x == IntPower(10, static_cast<int32_t>(k))) return k;
  return r;
}

long double Ln(long double x) {
  CheckLogArgument(x);
  return std::log(x);
}

long double Log2(long double x) {
  CheckLogArgument(x);
  return std::log2(x);
}

long double ArcTan2(long double y, long double x) { return std::atan2(y, x); }

long double Sqrt(long double x) {
  if (x < 0) RaiseInvalidOp();
  return std::sqrt(x);
}

// ============================================================ random numbers

uint32_t RandSeed = 0;

namespace {
uint32_t NextRandom() {
  RandSeed = RandSeed * 1664525u + 1013904223u;
  return RandSeed;
}
}  // namespace

void Randomize() {
  RandSeed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int32_t Random(int32_t range) {
  if (range <= 0) return 0;
  return static_cast<int32_t>((uint64_t(NextRandom()) * uint32_t(range)) >> 32);
}

double Random() { return NextRandom() / 4294967296.0; }
