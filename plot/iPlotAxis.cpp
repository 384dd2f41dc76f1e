/*
 * Axis scale arithmetic and the plot axis object. Free functions map values to pixels and back on
 * linear or log10 scales, compute zoom, scroll and tracking ranges, pick tick steps (plain,
 * date/time, 32nds), and format values as text. TiPlotAxis keeps Min and Span behind clamping
 * setters that notify its host, and SetMinSpan merges the two into one combined event.
 * GenerateTicks first runs CalcScaleGeometry, which sets FScaleRect and the end pixels FP0 and FP1
 * that every value/position conversion uses, and then fills FTicks. Draw refreshes tick positions
 * and paints the scale line, ticks, labels and title. Mouse, wheel and key input scroll or zoom
 * the range, and MasterUIInput forwards that input to the other axes of the same kind.
 */
#include "plot/iPlotAxis.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Filer.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "widgets/iGPFunctions.h"

PL_ENUM_NAMES(TiPlotScaleType, "ipstLinear", "ipstLog10")
PL_ENUM_NAMES(TiPlotTrackingStyle, "iptsScaleMinMax", "iptsScaleMax", "iptsScaleMin", "iptsScrollSmooth",
              "iptsScrollPage", "iptsExpandCollapse", "iptsExpandCollapseFast")
PL_ENUM_NAMES(TiPlotAlignFirstStyle, "ipafsNone", "ipafsMin", "ipafsMax", "ipafsAuto")
PL_ENUM_NAMES(TiPlotCartesianStyle, "ipcsNone", "ipcsMaster", "ipcsChild")
PL_ENUM_NAMES(TiPlotTextFormat, "iptfValue", "iptfExponent", "iptfPrefix", "iptfDateTime", "iptfPrice32nds",
              "iptfThousands")
PL_ENUM_NAMES(TiRotationAngle, "ira000", "ira090", "ira180", "ira270")

// ============================================================================================
// scale arithmetic
// ============================================================================================

namespace {

// P0 - Round(X) limited to the pixel range; X is cut down first so that rounding never sees an
// infinity or a value beyond 64 bits.
int32_t iPlotAxisOffsetPixel(int32_t P0, long double X) {
  // The bound lies just beyond the pixel limit plus |P0|, so that any X large enough to matter
  // still ends up clamped below, while Round never sees an unbounded value. For example, P0 100
  // limits X to the pixel limit plus 102.
  const long double reach = static_cast<long double>(iPlotAxisPixelLimit) + std::abs(P0) + 2;
  X = std::clamp(X, -reach, reach);
  const int64_t p = int64_t(P0) - Round(X);
  // The result always lies within plus or minus iPlotAxisPixelLimit.
  return int32_t(std::clamp<int64_t>(p, -iPlotAxisPixelLimit, iPlotAxisPixelLimit));
}

}  // namespace

// On a linear scale the position is P0 - (Value-Min) * (P0-P1) / Span. For example, Min 0, Span
// 10, P0 500 and P1 100 put value 5 at 300 and value 10 at P1.
int32_t PlotAxisValueToPosition(double Value, double Min, double Span, bool Log10Scale, int32_t P0,
                                int32_t P1) {
  const int32_t mid = int32_t((int64_t(P0) + P1) / 2);
  // A zero pixel length, or a span that is not above 1e-300 (NaN included), puts every value at
  // the midpoint.
  if (P0 == P1 || !(Span > 1e-300)) return mid;
  if (!Log10Scale) {
    if (std::isnan(Value) || std::isnan(Min)) return mid;
    const long double k = static_cast<long double>(P0 - P1) / Span;
    return iPlotAxisOffsetPixel(P0, (static_cast<long double>(Value) - Min) * k);
  }
  // A log scale counts from 1 where its Min is not positive (a Min set directly, or read from a
  // definition), so that no logarithm of zero or of a negative value is taken.
  const long double m = Min > 0 ? Min : 1;
  const long double s = Span > 0 ? Span : 1;
  const long double decades = std::log10(m + s) - std::log10(m);
  // A scale that covers no decade gives 0 here, not the midpoint.
  if (decades == 0 || std::isnan(decades)) return 0;
  // Values that are not positive are placed as if they were 1. For example, Min 1 and Span 99
  // cover two decades, so 10 sits halfway between P0 and P1.
  const long double v = Value > 0 ? Value : 1;
  const long double x = (std::log10(v) - std::log10(m)) * (P0 - P1) / decades;
  if (std::isnan(x)) return mid;
  return iPlotAxisOffsetPixel(P0, x);
}

// Turns a pixel into a fraction f of the scale rect, measured from Left (or Right when reversed)
// or from Bottom (or Top when reversed). A zero-length rect returns Min. For example, Left 100 and
// Right 500 give f 0.5 at 300, which is value 5 for Min 0 and Span 10.
double PlotAxisPositionToValue(double Position, double Min, double Span, bool Log10Scale, bool Horizontal,
                               bool Reverse, const TRect& Scale) {
  long double f;
  if (Horizontal) {
    const long double w = static_cast<long double>(Scale.Right) - Scale.Left;
    if (w == 0) return Min;
    f = Reverse ? (Scale.Right - Position) / w : (Position - Scale.Left) / w;
  } else {
    const long double h = static_cast<long double>(Scale.Bottom) - Scale.Top;
    if (h == 0) return Min;
    f = Reverse ? (Position - Scale.Top) / h : (Scale.Bottom - Position) / h;
  }
  if (!Log10Scale) return double(Min + Span * f);
  const long double m = Min > 0 ? Min : 1;
  const long double max = m + (Span > 0 ? Span : 1);
  const long double lm = std::log10(m);
  // On a log scale f is taken in decades: 10 raised to log10(m) plus f times the decade count.
  return double(std::pow(10.0L, lm + (std::log10(max) - lm) * f));
}

// On a log scale, Factor is a number of decades: Min is divided by 10^Factor and Span multiplied
// by it. On a linear scale the span is multiplied by Factor around the old centre; for example,
// Min 0, Span 10 and Factor 2 give Min -5 and Span 20. A linear Factor that is not positive, NaN
// included, raises.
TiPlotAxisRange PlotAxisZoom(double Min, double Span, bool Log10Scale, double Factor) {
  if (Log10Scale) {
    const double g = std::pow(10.0, Factor);
    return {Min / g, Span * g};
  }
  if (!(Factor > 0)) throw Exception("Linear Scale Zoom Factor must be Greater than Zero");
  const double span = Factor * Span;
  return {(Min + (Min + Span)) / 2 - span / 2, span};
}

TiPlotAxisRange PlotAxisZoomStep(double Min, double Span, bool Log10Scale, double Amount) {
  const double g = std::pow(10.0, Amount);
  if (Log10Scale) return {Min * g, Span / g};
  const double span = Span / g;
  return {(Min + (Min + Span)) / 2 - span / 2, span};
}

// On a linear scale Min moves by Fraction of the span and the span stays the same. With the scroll
// limits on, Min is held between ScrollMin and ScrollMax-Span, and the lower limit is checked
// first.
TiPlotAxisRange PlotAxisScrollStep(double Min, double Span, bool Log10Scale, double Fraction,
                                   bool ScrollMinMaxEnabled, double ScrollMin, double ScrollMax) {
  if (!Log10Scale) {
    double min = Min + Fraction * Span;
    if (ScrollMinMaxEnabled) {
      if (min <= ScrollMin)
        min = ScrollMin;
      else if (min + Span >= ScrollMax)
        min = ScrollMax - Span;
    }
    return {min, Span};
  }
  // On a log scale both ends are multiplied by the same factor, so the shift is Fraction of the
  // decade count. For example, Min 1, Span 99 and Fraction 0.5 give Min 10 and Span 990.
  const double m = Min > 0 ? Min : 1;
  const double max = m + (Span > 0 ? Span : 1);
  const double g = std::pow(10.0, Fraction * (std::log10(max) - std::log10(m)));
  return {m * g, max * g - m * g};
}

// Computes where a newly tracked value V moves the range. The first call after First was false
// aligns Min by AlignFirst and sets First. ipafsMax puts V at the top; ipafsAuto moves Min to V
// only when V is outside the range. The two expand styles return a request to zoom to fit instead
// of a range.
TiPlotAxisTrackResult PlotAxisTrack(double V, double Min, double Span, TiPlotTrackingStyle Style,
                                    TiPlotAlignFirstStyle AlignFirst, double CompressMax, bool& First) {
  double m = Min, s = Span;
  if (!First) {
    First = true;
    switch (AlignFirst) {
      case ipafsMin:
        m = V;
        break;
      case ipafsMax:
        m = V - Span;
        break;
      case ipafsAuto:
        if (V < Min || V > Min + Span) m = V;
        break;
      case ipafsNone:
        break;
    }
  }
  switch (Style) {
    case iptsScaleMinMax:
      // Grows the span to reach V at the top and lowers Min to V at the bottom. In the bottom case
      // Span stays the same, so the top moves down with Min.
      if (V > m + Span) s = V - m;
      if (V < m) m = V;
      break;
    case iptsScaleMax:
      if (V > m + Span) s = V - m;
      break;
    case iptsScaleMin:
      if (V < m) m = V;
      break;
    case iptsScrollSmooth:
    case iptsScrollPage:
      // Past the top, the smooth style puts V at the new top and the page style jumps a whole
      // span. For example, Min 0, Span 10 and V 12 give Min 2 (smooth) or Min 10 (page). A nonzero
      // CompressMax first caps the span at CompressMax, or widens it to reach V.
      if (V > m + Span) {
        if (CompressMax != 0) {
          if (Span > CompressMax)
            s = CompressMax;
          else if (V - m > Span)
            s = V - m;
        }
        if (Style == iptsScrollSmooth)
          m = V - s;
        else
          m = m + s;
      } else if (V < Min) {
        if (Style == iptsScrollSmooth)
          m = V;
        else
          m = m - s;
      }
      break;
    case iptsExpandCollapse:
      return {TiPlotAxisTrackResult::ZoomToFit, Min, Span};
    case iptsExpandCollapseFast:
      return {TiPlotAxisTrackResult::ZoomToFitFast, Min, Span};
  }
  return {TiPlotAxisTrackResult::SetRange, m, s};
}

// ============================================================================================
// tick steps
// ============================================================================================

namespace {

// Step tables of the date/time units: steps in the unit and the unit in days.
constexpr int32_t iPlotAxisMsSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500};
constexpr int32_t iPlotAxisSecMinSteps[] = {1, 2, 5, 10, 15, 20, 30};
constexpr int32_t iPlotAxisHourSteps[] = {1, 2, 4, 6, 12};
constexpr int32_t iPlotAxisDaySteps[] = {1, 7, 14};
struct iPlotAxisMonthStep {
  int32_t Months, Days;
};
// Each month step has a day count, and that count is what the span in days is compared against.
constexpr iPlotAxisMonthStep iPlotAxisMonthSteps[] = {{1, 31}, {2, 61}, {3, 92}, {6, 183}};

// The first step of a table that cuts Total into at most N pieces.
template <size_t L>
bool iPlotAxisUnitStep(const int32_t (&Steps)[L], int64_t Total, int32_t N, double DaysPerUnit,
                       TiPlotAxisStep& Result) {
  // Total is the span counted in whole units. The first step s with Total/s at most N wins. For
  // example, 37 seconds with N 5 skips 1, 2 and 5 (37, 18 and 7 pieces) and picks 10, count 3.
  // Returns false when even the largest step cuts too many pieces, so the caller moves on to the
  // next larger unit.
  for (int32_t s : Steps) {
    if (N >= Total / s) {
      Result.Step = s * DaysPerUnit;
      Result.Count = int32_t(std::max<int64_t>(1, Total / s));
      return true;
    }
  }
  return false;
}

// 1, 2, 5 x 10^i from i = 0 up, the first that Fits; the loop ends long before the exponent
// could leave the double range, since every span is at most 1e300.
template <class F>
double iPlotAxisDecadeSearch(F Fits) {
  // Returns 1e300 when no candidate fits, which is where the search stops.
  for (int32_t i = 0; i < 400; ++i)
    for (double m : {1.0, 2.0, 5.0}) {
      const double s = m * std::pow(10.0, i);
      if (Fits(s)) return s;
    }
  return 1e300;
}

}  // namespace

// Starts one decade below Span/N and walks 1, 2, 5 x 10^d upward until a step gives at most N
// pieces. For example, Span 37 and N 5 start at d 0, reject 1, 2 and 5, and return step 10 with
// count Round(3.7) = 4. A span that is not positive or not finite is returned as one piece.
TiPlotAxisStep TiPlotAxis::NiceStep(double Span, int32_t N) {
  TiPlotAxisStep r;
  N = std::max(N, 1);
  if (!(Span > 0) || !std::isfinite(Span)) return {Span, 1};
  int64_t d = Trunc(std::log10(Span) - 1 - std::log10(double(N)));
  for (int32_t guard = 0; guard < 1000; ++guard, ++d) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double s = m * std::pow(10.0, double(d));
      if (s > 0 && N >= Span / s) {
        r.Step = s;
        r.Count = int32_t(Round(Span / s));
        return r;
      }
    }
  }
  return {Span, 1};
}

// The span is in days. It tries milliseconds, seconds, minutes and hours in turn, then whole days,
// months and years. For example, half a day with N 6 fails in ms, seconds and minutes (86400, 1440
// and 24 pieces at their largest steps) and takes 2 hours, 6 pieces. Day and smaller steps are in
// days, month steps count months (MonthSteps set), and year steps count years (YearSteps set).
TiPlotAxisStep TiPlotAxis::DateTimeStep(double Span, int32_t N) {
  TiPlotAxisStep r;
  N = std::max(N, 1);
  if (iPlotAxisUnitStep(iPlotAxisMsSteps, DateTimeToMilliseconds(Span), N, 1.0 / MSecsPerDay, r)) return r;
  if (iPlotAxisUnitStep(iPlotAxisSecMinSteps, DateTimeToSeconds(Span), N, 1.0 / SecsPerDay, r)) return r;
  if (iPlotAxisUnitStep(iPlotAxisSecMinSteps, DateTimeToMinutes(Span), N, 1.0 / MinsPerDay, r)) return r;
  if (iPlotAxisUnitStep(iPlotAxisHourSteps, DateTimeToHours(Span), N, 1.0 / HoursPerDay, r)) return r;
  // Whole days, kept as a double so that no span can overflow the count.
  const double days = std::isfinite(Span) && Span > 0 ? std::trunc(Span) : 0;
  for (int32_t s : iPlotAxisDaySteps)
    if (N >= std::floor(days / s))
      return {double(s), int32_t(std::max(1.0, std::floor(days / s))), false, false};
  for (const iPlotAxisMonthStep& s : iPlotAxisMonthSteps)
    if (N >= std::floor(days / s.Days))
      return {double(s.Months), int32_t(std::max(1.0, std::floor(days / s.Days))), true, false};
  const double years = iPlotAxisDecadeSearch([&](double y) { return N >= std::floor(days / (365 * y)); });
  return {years, int32_t(std::clamp(std::floor(days / (365 * years)), 1.0, 2147483647.0)), false, true};
}

// Tries binary fractions from 1/256 while they are below 1, then the decade search from 1 upward.
// For example, Span 0.1 and N 5 give 25.6, 12.8, 6.4 and then 3.2 pieces, so the step is 1/32 with
// count 3. The count is truncated and is 0 when it is not finite.
TiPlotAxisStep TiPlotAxis::Price32ndsStep(double Span, int32_t N) {
  N = std::max(N, 1);
  double step = 0;
  for (double s = 1.0 / 256; s < 1; s *= 2)
    if (N >= Span / s) {
      step = s;
      break;
    }
  if (step == 0) step = iPlotAxisDecadeSearch([&](double s) { return N >= Span / s; });
  const double k = Span / step;
  return {step, int32_t(std::isfinite(k) ? std::clamp<double>(std::trunc(k), 0, 2147483647.0) : 0), false,
          false};
}

// ============================================================================================
// value texts
// ============================================================================================

namespace {

// A fixed-point text with the given number of decimals and no surrounding blanks.
AnsiString iPlotAxisFixed(long double X, int32_t Decimals) {
  return Trim(Format("%." + IntToStr(Decimals) + "f", {X}));
}

// Prefix letters for exponents that are multiples of 3 from -24 to 24. Any other exponent gives
// null, which the caller turns into "Unknown".
const char* iPlotAxisPrefix(int64_t Exponent) {
  switch (Exponent) {
    case 24:
      return "Y";
    case 21:
      return "Z";
    case 18:
      return "E";
    case 15:
      return "P";
    case 12:
      return "T";
    case 9:
      return "G";
    case 6:
      return "M";
    case 3:
      return "K";
    case 0:
      return "";
    case -3:
      return "m";
    case -6:
      return "\xB5";
    case -9:
      return "n";
    case -12:
      return "p";
    case -15:
      return "f";
    case -18:
      return "a";
    case -21:
      return "z";
    case -24:
      return "y";
    default:
      return nullptr;
  }
}

AnsiString iPlotAxisFormatText(const TiPlotAxisTextFormat& F, double X, double Span, bool Log10Scale) {
  switch (F.Style) {
    case iptfValue:
      // On a log scale the decimals follow the value itself: max(0, -Trunc(log10 X - 0.5)). So
      // 0.01 gives 2 decimals and 500 gives none. A value that is not positive cannot be placed
      // and reads "Unknown".
      if (!Log10Scale) return iPlotAxisFixed(X, DecimalPlacesForSpan(F.Precision, F.PrecisionStyle, 0, Span));
      if (!(X > 0)) return "Unknown";
      return iPlotAxisFixed(X, int32_t(std::max<int64_t>(0, -Trunc(Log10(X) - 0.5L))));
    case iptfExponent: {
      // With fixed decimal places the precision is raised by one for the exponent format.
      const int32_t p = F.PrecisionStyle == ipsFixedDecimalPoints ? F.Precision + 1 : F.Precision;
      return Trim(Format("%." + IntToStr(p) + "e", {X}));
    }
    case iptfPrefix: {
      // The exponent is log10 |X| cut toward zero to a multiple of 3. For example, 12345 gives 3,
      // which is 12.345 with "K". 0.002 gives 0 and no prefix, and magnitudes beyond the table
      // give "Unknown".
      const int64_t e = X == 0 ? 0 : 3 * Trunc(Int(std::log10(std::fabs(X)) / 3));
      const char* prefix = iPlotAxisPrefix(e);
      if (!prefix) return "Unknown";
      const double y = X / std::pow(10.0, double(e));
      return iPlotAxisFixed(y, DecimalPlacesForSpan(F.Precision, F.PrecisionStyle, 0, y)) + prefix;
    }
    case iptfDateTime:
      // A format starting with J or j puts the whole day number before the time text, and the rest
      // of the format is applied to the value.
      if (!F.DateTimeFormat.empty() && (F.DateTimeFormat[0] == 'J' || F.DateTimeFormat[0] == 'j'))
        return Trim(IntToStr(Trunc(X)) + " " + FormatDateTime(F.DateTimeFormat.substr(1), X));
      return Trim(FormatDateTime(F.DateTimeFormat, X));
    case iptfPrice32nds: {
      // Shifts by 1/512 and takes the fraction in 1024ths: the whole part, a dot, m/32 as two
      // digits, then (m mod 32)/4. For example, 1.5 gives m 514 and the text "1.160".
      const long double shifted = static_cast<long double>(X) + 1.0L / 512;
      const int64_t m = Round(Frac(shifted) * 1024);
      return Format("%.0f", {Int(shifted)}) + "." + Format("%.2d", {Div<int64_t>(m, 32)}) +
             IntToStr(Div<int64_t>(Mod<int64_t>(m, 32), 4));
    }
    case iptfThousands: {
      const int32_t n = DecimalPlacesForSpan(F.Precision, F.PrecisionStyle, 0, Span);
      // Digit grouping, with n zero decimals when n is positive.
      return Trim(FormatFloat(n > 0 ? "#,#0." + StringOfChar('0', n) : AnsiString("#,#0"), X));
    }
  }
  return "Unknown";
}

}  // namespace

// Any library Exception raised while formatting becomes the text "Error", so a bad format string
// cannot break painting.
AnsiString PlotAxisFormatValue(const TiPlotAxisTextFormat& Format, double X, double Span, bool Log10Scale) {
  try {
    return iPlotAxisFormatText(Format, X, Span, Log10Scale);
  } catch (const Exception&) {
    return "Error";
  }
}

// ============================================================================================
// calendar
// ============================================================================================

namespace iDateUtils {

namespace {

// The parts of a date with the requested replacements (-1: keep the date's own part).
struct iPlotAxisDateParts {
  int32_t Year = -1, Month = -1, Day = -1;
};

// Builds the invalid date for the error message from the requested parts, and uses the date's own
// parts for the rest. When Date is 0 its own parts show as "?". Always throws EConvertError.
[[noreturn]] void RaiseInvalidDateTime(TDateTime Date, const iPlotAxisDateParts& Want) {
  WORD y, m, d, h, n, s, z;
  DecodeDate(Date, y, m, d);
  DecodeTime(Date, h, n, s, z);
  auto part = [&](int32_t wanted, int32_t own) {
    if (wanted >= 0) return IntToStr(wanted);
    return Date == 0 ? AnsiString("?") : IntToStr(own);
  };
  const TFormatSettings& fs = FormatSettings;
  const AnsiString text = part(Want.Year, y) + fs.DateSeparator + part(Want.Month, m) + fs.DateSeparator +
                          part(Want.Day, d) + " " + part(-1, h) + fs.TimeSeparator + part(-1, n) +
                          fs.TimeSeparator + part(-1, s) + fs.DecimalSeparator + part(-1, z);
  throw EConvertError("'" + text + "' is not a valid date and time");
}

// Replaces the requested parts and raises when the result is out of range or not a real date, such
// as day 31 in a 30-day month. The time of day is carried over by its magnitude: added for dates
// at or after the epoch and subtracted before it. For example, 45000.25 with a new day keeps .25.
TDateTime Recode(TDateTime Date, const iPlotAxisDateParts& Want) {
  WORD y, m, d;
  DecodeDate(Date, y, m, d);
  const int32_t ny = Want.Year >= 0 ? Want.Year : y, nm = Want.Month >= 0 ? Want.Month : m,
                nd = Want.Day >= 0 ? Want.Day : d;
  TDateTime result;
  if (ny < 1 || ny > 9999 || nm < 1 || nm > 12 || nd < 1 || nd > 31 ||
      !TryEncodeDate(WORD(ny), WORD(nm), WORD(nd), result))
    RaiseInvalidDateTime(Date, Want);
  const TDateTime timeOfDay = std::isfinite(Date) ? std::fabs(Date - std::trunc(Date)) : 0;
  return result >= 0 ? result + timeOfDay : result - timeOfDay;
}

}  // namespace

WORD YearOf(TDateTime Date) {
  WORD y, m, d;
  DecodeDate(Date, y, m, d);
  return y;
}
WORD MonthOf(TDateTime Date) {
  WORD y, m, d;
  DecodeDate(Date, y, m, d);
  return m;
}
TDateTime RecodeYear(TDateTime Date, int32_t Year) { return Recode(Date, {Year, -1, -1}); }
TDateTime RecodeMonth(TDateTime Date, int32_t Month) { return Recode(Date, {-1, Month, -1}); }
TDateTime RecodeDay(TDateTime Date, int32_t Day) { return Recode(Date, {-1, -1, Day}); }
TDateTime IncMonths(TDateTime Date, int32_t Months) { return IncMonth(Date, Months); }
TDateTime IncYears(TDateTime Date, int32_t Years) {
  // The month count is clamped to plus or minus 10000 years, so the multiplication by 12 can never
  // overflow.
  return IncMonth(Date, int32_t(std::clamp<int64_t>(int64_t(Years) * 12, -120000, 120000)));
}

}  // namespace iDateUtils

// ============================================================================================
// the axis object: construction and stored definitions
// ============================================================================================

const TClassInfo& TiPlotAxis::ClassInfo() {
  using A = TiPlotAxis;
  static const TClassInfo info =
      TClassInfo::Of<A, TiPlotLayoutObject>("TiPlotAxis")
          .Prop("Min", &A::GetMin, &A::SetMin)
          .Prop("Span", &A::GetSpan, &A::SetSpan)
          .Prop("DesiredStart", &A::GetDesiredStart, &A::SetDesiredStart)
          .Prop("DesiredIncrement", &A::GetDesiredIncrement, &A::SetDesiredIncrement)
          .Prop("ReverseScale", &A::GetReverseScale, &A::SetReverseScale)
          .Default(false)
          .Prop("ScaleType", &A::GetScaleType, &A::SetScaleType)
          .Default(ipstLinear)
          .Prop("TrackingEnabled", &A::GetTrackingEnabled, &A::SetTrackingEnabled)
          .Default(true)
          .Prop("TrackingStyle", &A::GetTrackingStyle, &A::SetTrackingStyle)
          // Written whenever it differs from the kind's initial value, so that a stored choice
          // reads back as it was.
          .Prop("TrackingAlignFirstStyle", &A::GetTrackingAlignFirstStyle, &A::SetTrackingAlignFirstStyle)
          .Stored(&A::IsTrackingAlignFirstStyleStored)
          .Prop("TrackingScrollCompressMax", &A::GetTrackingScrollCompressMax,
                &A::SetTrackingScrollCompressMax)
          .Prop("RestoreValuesOnResume", &A::GetRestoreValuesOnResume, &A::SetRestoreValuesOnResume)
          .Prop("ScrollMinMaxEnabled", &A::GetScrollMinMaxEnabled, &A::SetScrollMinMaxEnabled)
          .Prop("ScrollMin", &A::GetScrollMin, &A::SetScrollMin)
          .Prop("ScrollMax", &A::GetScrollMax, &A::SetScrollMax)
          .Prop("MasterUIInput", &A::GetMasterUIInput, &A::SetMasterUIInput)
          .Prop("CartesianStyle", &A::GetCartesianStyle, &A::SetCartesianStyle)
          .Prop("CartesianChildRefAxisName", &A::GetCartesianChildRefAxisName,
                &A::SetCartesianChildRefAxisName)
          .Prop("CartesianChildRefValue", &A::GetCartesianChildRefValue, &A::SetCartesianChildRefValue)
          .Prop("AlignRefAxisName", &A::GetAlignRefAxisName, &A::SetAlignRefAxisName)
          .Prop("CursorScaler", &A::GetCursorScaler, &A::SetCursorScaler)
          .Prop("ForceStacking", &A::GetForceStacking, &A::SetForceStacking)
          .Prop("LabelsVisible", &A::GetLabelsVisible, &A::SetLabelsVisible)
          .Default(true)
          .Object("LabelsFont", &A::GetLabelsFont, &A::SetLabelsFont)
          .Prop("LabelsMargin", &A::GetLabelsMargin, &A::SetLabelsMargin)
          .Prop("LabelSeparation", &A::GetLabelSeparation, &A::SetLabelSeparation)
          .Prop("LabelsRotation", &A::GetLabelsRotation, &A::SetLabelsRotation)
          .Prop("LabelsFormatStyle", &A::GetLabelsFormatStyle, &A::SetLabelsFormatStyle)
          .Default(iptfValue)
          .Prop("DateTimeFormat", &A::GetDateTimeFormat, &A::SetDateTimeFormat)
          .Prop("LabelsPrecision", &A::GetLabelsPrecision, &A::SetLabelsPrecision)
          .Default(3)
          .Prop("LabelsPrecisionStyle", &A::GetLabelsPrecisionStyle, &A::SetLabelsPrecisionStyle)
          .Default(ipsSignificantDigits)
          .Prop("LabelsMinLength", &A::GetLabelsMinLength, &A::SetLabelsMinLength)
          .Prop("LabelsMinLengthAutoAdjust", &A::GetLabelsMinLengthAutoAdjust,
                &A::SetLabelsMinLengthAutoAdjust)
          .Default(false)
          .Prop("MajorLength", &A::GetMajorLength, &A::SetMajorLength)
          .Default(7)
          .Prop("MinorLength", &A::GetMinorLength, &A::SetMinorLength)
          .Default(3)
          .Prop("MinorCount", &A::GetMinorCount, &A::SetMinorCount)
          .Default(1)
          .Prop("InnerMargin", &A::GetInnerMargin, &A::SetInnerMargin)
          .Default(5)
          .Prop("OuterMargin", &A::GetOuterMargin, &A::SetOuterMargin)
          .Default(5)
          .Prop("StackingEndsMargin", &A::GetStackingEndsMargin, &A::SetStackingEndsMargin)
          .Prop("ScaleLinesShow", &A::GetScaleLinesShow, &A::SetScaleLinesShow)
          .Default(true)
          .Prop("ScaleLinesColor", &A::GetScaleLinesColor, &A::SetScaleLinesColor)
          .Default(0xFFFFFF)
          .Type(ColorTypeInfo())
          .Prop("ScaleLineShow", &A::GetScaleLineShow, &A::SetScaleLineShow)
          .Prop("GridLinesVisible", &A::GetGridLinesVisible, &A::SetGridLinesVisible)
          .Prop("Title", &A::GetTitle, &A::SetTitle)
          .Prop("TitleShow", &A::GetTitleShow, &A::SetTitleShow)
          .Default(false)
          .Object("TitleFont", &A::GetTitleFont, &A::SetTitleFont)
          .Prop("TitleMargin", &A::GetTitleMargin, &A::SetTitleMargin)
          .Prop("TitleRotated", &A::GetTitleRotated, &A::SetTitleRotated)
          .Default(false)
          .Prop("CursorUseDefaultFormat", &A::GetCursorUseDefaultFormat, &A::SetCursorUseDefaultFormat)
          .Default(true)
          .Prop("LegendUseDefaultFormat", &A::GetLegendUseDefaultFormat, &A::SetLegendUseDefaultFormat)
          .Default(true)
          .Prop("CursorFormatStyle", &A::GetCursorFormatStyle, &A::SetCursorFormatStyle)
          .Default(iptfValue)
          .Prop("LegendFormatStyle", &A::GetLegendFormatStyle, &A::SetLegendFormatStyle)
          .Default(iptfValue)
          .Prop("CursorDateTimeFormat", &A::GetCursorDateTimeFormat, &A::SetCursorDateTimeFormat)
          .Prop("LegendDateTimeFormat", &A::GetLegendDateTimeFormat, &A::SetLegendDateTimeFormat)
          .Prop("CursorPrecision", &A::GetCursorPrecision, &A::SetCursorPrecision)
          .Prop("LegendPrecision", &A::GetLegendPrecision, &A::SetLegendPrecision)
          .Prop("CursorPrecisionStyle", &A::GetCursorPrecisionStyle, &A::SetCursorPrecisionStyle)
          .Default(ipsSignificantDigits)
          .Prop("LegendPrecisionStyle", &A::GetLegendPrecisionStyle, &A::SetLegendPrecisionStyle)
          .Default(ipsSignificantDigits)
          .Prop("CursorMinLength", &A::GetCursorMinLength, &A::SetCursorMinLength)
          .Prop("LegendMinLength", &A::GetLegendMinLength, &A::SetLegendMinLength)
          .Prop("CursorMinLengthAutoAdjust", &A::GetCursorMinLengthAutoAdjust,
                &A::SetCursorMinLengthAutoAdjust)
          .Default(false)
          .Prop("LegendMinLengthAutoAdjust", &A::GetLegendMinLengthAutoAdjust,
                &A::SetLegendMinLengthAutoAdjust)
          .Default(false);
  return info;
}

const TClassInfo& TiPlotXAxis::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiPlotXAxis, TiPlotAxis>("TiPlotXAxis");
  return info;
}

const TClassInfo& TiPlotYAxis::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiPlotYAxis, TiPlotAxis>("TiPlotYAxis");
  return info;
}

// Both fonts are owned by the axis, and their changes reach DoChange through FontChanged. The
// resume copy of LabelsMinLength starts equal to the live value.
TiPlotAxis::TiPlotAxis(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename, const TNotifyEvent& AOnRemove,
                       const TNotifyEvent& AOnInsert, const TNotifyEvent& AOnChange)
    : TiPlotLayoutObject(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange),
      FLabelsFont(std::make_unique<TFont>()),
      FTitleFont(std::make_unique<TFont>()) {
  FLabelsFont->SetColor(clWhite);
  FTitleFont->SetName("Arial");
  FTitleFont->SetSize(10);
  FTitleFont->SetStyle(TFontStyles{fsBold});
  FTitleFont->SetColor(clWhite);
  FLabelsFont->OnChange = TNotifyEvent(this, &TiPlotAxis::FontChanged);
  FTitleFont->OnChange = TNotifyEvent(this, &TiPlotAxis::FontChanged);
  FResumeLabelsMinLength = FLabelsMinLength;
}

TiPlotAxis::~TiPlotAxis() = default;

// An X axis scrolls smoothly inside a plot host and otherwise grows its range to fit. Its first
// tracked value realigns the range only when it falls outside it.
TiPlotXAxis::TiPlotXAxis(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                         const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                         const TNotifyEvent& AOnChange)
    : TiPlotAxis(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange) {
  TiPlotAxisHost* host = AxisHost();
  SetTrackingStyle(host && host->IsPlot() ? iptsScrollSmooth : iptsScaleMinMax);
  SetTrackingAlignFirstStyle(ipafsAuto);
  SetHorizontal(true);
}

TiPlotYAxis::TiPlotYAxis(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                         const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                         const TNotifyEvent& AOnChange)
    : TiPlotAxis(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange) {}

void TiPlotAxis::DefineProperties(TFiler* Filer) {
  TiPlotLayoutObject::DefineProperties(Filer);
  // Older definitions stored the span under these names; they are read, never written. A value
  // that is not a number or out of range is clamped as the property would clamp it.
  auto readSpan = TReaderProc::Lambda([this](TReader* r) {
    const double v = double(r->ReadFloat());
    // The clamp also catches NaN: NaN fails both tests and becomes 1e300, while 0 becomes 1e-300.
    // FSpan is written directly, so loading sends no change events.
    FSpan = v < 1e-300 ? 1e-300 : (v <= 1e300 ? v : 1e300);
  });
  Filer->DefineProperty("Span", readSpan, TWriterProc(), false);
  Filer->DefineProperty("Span_2", readSpan, TWriterProc(), false);
}

// Cached after the first successful cast. When the owner host is not an axis host, the result is
// null and the cast is tried again on each call.
TiPlotAxisHost* TiPlotAxis::AxisHost() const {
  if (!FAxisHost) FAxisHost = dynamic_cast<TiPlotAxisHost*>(GetOwnerHost());
  return FAxisHost;
}

bool TiPlotAxis::Streaming() const {
  TiPlotAxisHost* host = AxisHost();
  return host && host->IsStreaming();
}

void TiPlotAxis::FontChanged(TObject*) { DoChange(); }

bool TiPlotAxis::IsXAxis() const { return dynamic_cast<const TiPlotXAxis*>(this) != nullptr; }

// ============================================================================================
// the axis object: range, events and tracking
// ============================================================================================

void TiPlotAxis::SetMin(double Value) {
  // Clamped to plus or minus 1e300; NaN fails the first test and becomes 1e300.
  if (!(Value <= 1e300)) Value = 1e300;
  if (Value < -1e300) Value = -1e300;
  if (Value == FMin) return;
  const double old = FMin;
  FMin = Value;
  DoChange();
  TiPlotAxisHost* host = AxisHost();
  if (!host || host->IsStreaming()) return;
  // The min event always fires outside streaming. The combined min/span event fires here only when
  // the call does not come from SetMinSpan, which sends one combined event itself.
  host->DoAxisMinChange(this, old, Value);
  if (!FChanging) host->DoAxisMinSpanChange(this, old, FSpan, Value, FSpan);
}

void TiPlotAxis::SetSpan(double Value) {
  // Clamped to [1e-300, 1e300], and NaN becomes 1e300, so the span is always positive.
  if (Value < 1e-300) Value = 1e-300;
  if (!(Value <= 1e300)) Value = 1e300;
  if (Value == FSpan) return;
  const double old = FSpan;
  FSpan = Value;
  DoChange();
  TiPlotAxisHost* host = AxisHost();
  if (!host || host->IsStreaming()) return;
  host->DoAxisSpanChange(this, old, Value);
  if (!FChanging) host->DoAxisMinSpanChange(this, FMin, old, FMin, Value);
}

// Sets both ends with a single combined event carrying the old and new pair. A log scale replaces
// a Min or Span that is not positive with 1. FChanging silences the combined events of the two
// setters and is cleared even when they throw.
void TiPlotAxis::SetMinSpan(double AMin, double ASpan) {
  if (FScaleType == ipstLog10) {
    if (!(AMin > 0)) AMin = 1;
    if (!(ASpan > 0)) ASpan = 1;
  }
  if (AMin == FMin && ASpan == FSpan) return;
  const double oldMin = FMin, oldSpan = FSpan;
  FChanging = true;
  try {
    SetMin(AMin);
    SetSpan(ASpan);
  } catch (...) {
    FChanging = false;
    throw;
  }
  FChanging = false;
  TiPlotAxisHost* host = AxisHost();
  if (host && !host->IsStreaming()) host->DoAxisMinSpanChange(this, oldMin, oldSpan, FMin, FSpan);
}

void TiPlotAxis::Zoom(double Factor) {
  const TiPlotAxisRange r = PlotAxisZoom(FMin, FSpan, FScaleType == ipstLog10, Factor);
  SetMinSpan(r.Min, r.Span);
}

void TiPlotAxis::ZoomStep(double Amount) {
  const TiPlotAxisRange r = PlotAxisZoomStep(FMin, FSpan, FScaleType == ipstLog10, Amount);
  SetMinSpan(r.Min, r.Span);
}

void TiPlotAxis::ScrollStep(double Fraction) {
  const TiPlotAxisRange r = PlotAxisScrollStep(FMin, FSpan, FScaleType == ipstLog10, Fraction,
                                               FScrollMinMaxEnabled, FScrollMin, FScrollMax);
  SetMinSpan(r.Min, r.Span);
}

// The host widens lo and hi over its data. If they remain at the sentinel values, or are equal, no
// data range was found and the range is left as it is.
void TiPlotAxis::ZoomToFitRange(bool Fast) {
  TiPlotAxisHost* host = AxisHost();
  if (!host) return;
  double lo = 1e300, hi = -1e300;
  host->AxisDataRange(this, Fast, lo, hi);
  if (hi > -1e299 && lo < 1e299 && hi != lo) SetMinSpan(lo, hi - lo);
}

void TiPlotAxis::ZoomToFit() { ZoomToFitRange(false); }
void TiPlotAxis::ZoomToFitFast() { ZoomToFitRange(true); }

void TiPlotAxis::TrackValue(double Value) {
  // A value that is not a number has no place on a scale; tracking it would throw the range to
  // its limits.
  if (!FTrackingEnabled || std::isnan(Value)) return;
  // FFirstValueDone is passed by reference and set by the first tracked value, so the alignment
  // happens only once.
  const TiPlotAxisTrackResult r = PlotAxisTrack(Value, FMin, FSpan, FTrackingStyle, FTrackingAlignFirstStyle,
                                                FTrackingScrollCompressMax, FFirstValueDone);
  switch (r.Kind) {
    case TiPlotAxisTrackResult::ZoomToFit:
      ZoomToFit();
      break;
    case TiPlotAxisTrackResult::ZoomToFitFast:
      ZoomToFitFast();
      break;
    case TiPlotAxisTrackResult::SetRange:
      SetMinSpan(r.Min, r.Span);
      break;
  }
}

// Stores the range and the label min length to be put back when tracking resumes.
void TiPlotAxis::SaveResumeValues() {
  FResumeMin = FMin;
  FResumeSpan = FSpan;
  FResumeLabelsMinLength = FLabelsMinLength;
}

void TiPlotAxis::SetTrackingEnabled(bool Value) {
  if (Value == FTrackingEnabled) return;
  FTrackingEnabled = Value;
  // With RestoreValuesOnResume on, pausing tracking saves the range, and resuming restores it,
  // which undoes any scrolling or zooming done meanwhile.
  if (FRestoreValuesOnResume) {
    if (!Value) {
      SaveResumeValues();
    } else {
      SetMinSpan(FResumeMin, FResumeSpan);
      FLabelsMinLength = FResumeLabelsMinLength;
    }
  }
  DoChange();
}

void TiPlotAxis::SetScaleType(TiPlotScaleType Value) {
  if (Value == FScaleType) return;
  FScaleType = Value;
  // Min is written directly, with no min events, so that the log scale never starts from a value
  // that is not positive.
  if (Value == ipstLog10 && !(FMin > 0)) FMin = 1;
  DoChange();
}

void TiPlotAxis::SetDesiredIncrement(double Value) {
  // NaN becomes 0 and the value is kept within [0, 1e300]. 0 leaves the tick step to the automatic
  // search in GenerateLinearTicks.
  SetDoubleField(std::isnan(Value) ? 0 : EnsureRange(Value, 0.0, 1e300), FDesiredIncrement,
                 &TiPlotAxis::DoChange);
}

// ============================================================================================
// the axis object: conversions
// ============================================================================================

int32_t TiPlotAxis::ValueToPosition(double Value) const {
  // Uses the end pixels set by the last CalcScaleGeometry, so positions are stale until geometry
  // is computed for the current layout.
  return PlotAxisValueToPosition(Value, FMin, FSpan, FScaleType == ipstLog10, FP0, FP1);
}

double TiPlotAxis::PositionToValueDouble(double Position) const {
  return PlotAxisPositionToValue(Position, FMin, FSpan, FScaleType == ipstLog10, GetHorizontal(),
                                 FReverseScale, FScaleRect);
}

// The pixel length of ASpan measured from Min. On a log scale this depends on where Min lies.
int32_t TiPlotAxis::SpanToPixels(double ASpan) const {
  return std::abs(ValueToPosition(FMin + ASpan) - ValueToPosition(FMin));
}

int32_t TiPlotAxis::ScaleLength() const {
  return GetHorizontal() ? FScaleRect.Right - FScaleRect.Left : FScaleRect.Bottom - FScaleRect.Top;
}

// Inclusive on both ends of the scale rect.
bool TiPlotAxis::ValueOnScale(double Value) const {
  const int32_t p = ValueToPosition(Value);
  if (GetHorizontal()) return p >= FScaleRect.Left && p <= FScaleRect.Right;
  return p >= FScaleRect.Top && p <= FScaleRect.Bottom;
}

// Picks the screen ends where the scale starts and ends, left to right or bottom to top, swapped
// when reversed, and sets the range between their values.
void TiPlotAxis::SetRangeFromRect(const TRect& Rect) {
  int32_t a = GetHorizontal() ? Rect.Left : Rect.Bottom;
  int32_t b = GetHorizontal() ? Rect.Right : Rect.Top;
  if (FReverseScale) std::swap(a, b);
  const double va = PositionToValue(a), vb = PositionToValue(b);
  SetMinSpan(va, vb - va);
}

// Holding Ctrl flips the mode between 0 (scroll) and 1 (zoom).
int32_t TiPlotAxis::EffectiveDragMode() const {
  const bool ctrl = GetShiftState().Contains(ssCtrl) || CtrlKeyDown();
  return ctrl ? 1 - FDragMode : FDragMode;
}

// Name match ignores case and the first match wins. Null when there is no host or no such axis.
TiPlotAxis* TiPlotAxis::FindAxis(bool XAxes, const AnsiString& Name) {
  TiPlotAxisHost* host = AxisHost();
  if (!host) return nullptr;
  for (int32_t i = 0; i < host->AxisCount(XAxes); ++i) {
    TiPlotAxis* a = host->GetAxis(XAxes, i);
    if (a && SameText(a->GetName(), Name)) return a;
  }
  return nullptr;
}

TiPlotAxis* TiPlotAxis::CartesianChildRefAxis() {
  // Looks among the axes of the other kind; an X axis refers to a Y axis. The cache lasts until
  // the name changes or the axis is removed.
  if (!FCartesianRefAxis) FCartesianRefAxis = FindAxis(!IsXAxis(), FCartesianChildRefAxisName);
  return FCartesianRefAxis;
}

TiPlotAxis* TiPlotAxis::AlignRefAxis() {
  // Looks among the axes of the same kind. An axis that names itself gets null.
  if (!FAlignRefAxis) FAlignRefAxis = FindAxis(IsXAxis(), FAlignRefAxisName);
  return FAlignRefAxis == this ? nullptr : FAlignRefAxis;
}

// ============================================================================================
// the axis object: object operations (notifications, mouse, keys, popup menu)
// ============================================================================================

void TiPlotAxis::NotifyObjectRemoved(TiPlotObject* Obj) {
  // Clears the caches so that neither points to a removed axis. Each lookup is repeated on the
  // next use.
  if (Obj == FCartesianRefAxis) FCartesianRefAxis = nullptr;
  if (Obj == FAlignRefAxis) FAlignRefAxis = nullptr;
}

void TiPlotAxis::NotifyObjectRenamed(TiPlotObject* Obj) {
  // The cartesian reference name follows its axis when that axis is renamed.
  if (Obj && Obj == FCartesianRefAxis) {
    FCartesianChildRefAxisName = Obj->GetName();
    DoChange();
  }
}

void TiPlotAxis::NotifyObjectSelected(TiPlotObject* Obj) {
  // Nothing happens when this axis is the one selected or when it is not selected itself.
  if (Obj == this || !GetSelected()) return;
  // Several axes may be selected together while Shift or Ctrl is held.
  if (dynamic_cast<TiPlotAxis*>(Obj) &&
      (GetShiftState().Contains(ssShift) || GetShiftState().Contains(ssCtrl)))
    return;
  SetSelected(false);
}

std::vector<TiPlotAxis*> TiPlotAxis::OtherAxesOfKind() {
  std::vector<TiPlotAxis*> list;
  TiPlotAxisHost* host = AxisHost();
  if (!host) return list;
  const bool x = IsXAxis();
  for (int32_t i = 0; i < host->AxisCount(x); ++i)
    if (TiPlotAxis* a = host->GetAxis(x, i); a && a != this) list.push_back(a);
  return list;
}

// Half-open test against the extended rect, which includes the label overhang at the ends.
bool TiPlotAxis::HitTest(const TiMouseRecord& MouseRecord) {
  return MouseRecord.X >= FExtendedRect.Left && MouseRecord.X < FExtendedRect.Right &&
         MouseRecord.Y >= FExtendedRect.Top && MouseRecord.Y < FExtendedRect.Bottom;
}

void TiPlotAxis::LeftDown(const TiMouseRecord& MouseRecord) {
  // With MasterUIInput on, the other axes of the same kind get the press first, so they all move
  // together.
  if (FMasterUIInput)
    for (TiPlotAxis* a : OtherAxesOfKind()) a->DoLeftDown(MouseRecord);
  DoLeftDown(MouseRecord);
}

void TiPlotAxis::DoLeftDown(const TiMouseRecord& MouseRecord) {
  FPressed = true;
  FAnchor = TPoint{MouseRecord.X, MouseRecord.Y};
}

void TiPlotAxis::LeftDrag(const TiMouseRecord& MouseRecord) {
  if (FMasterUIInput)
    for (TiPlotAxis* a : OtherAxesOfKind()) a->DoLeftDrag(MouseRecord);
  DoLeftDrag(MouseRecord);
}

// Any drag stops tracking. The movement since the last event becomes a fraction f of the scale
// length, positive toward larger values. Scrolling shifts by -f so the scale follows the mouse;
// for example, 40 px right on 400 px scrolls Min down by 10% of the span. Zooming steps 2f decades
// on a log scale or f/4 on a linear one. The anchor moves on, so each event uses only new
// movement.
void TiPlotAxis::DoLeftDrag(const TiMouseRecord& MouseRecord) {
  if (!FPressed || MouseRecord.DblClick) return;
  if (TiPlotAxisHost* host = AxisHost()) host->InvalidateNow();
  SetTrackingEnabled(false);
  const int32_t length = ScaleLength();
  double f = 0;
  if (length != 0) {
    if (GetHorizontal())
      f = double(FReverseScale ? FAnchor.X - MouseRecord.X : MouseRecord.X - FAnchor.X) / length;
    else
      f = double(FReverseScale ? MouseRecord.Y - FAnchor.Y : FAnchor.Y - MouseRecord.Y) / length;
  }
  if (EffectiveDragMode() == 0)
    ScrollStep(-f);
  else
    ZoomStep(FScaleType == ipstLog10 ? 2 * f : f / 4);
  FAnchor = TPoint{MouseRecord.X, MouseRecord.Y};
}

void TiPlotAxis::LeftUp(const TiMouseRecord& MouseRecord) {
  if (FMasterUIInput)
    for (TiPlotAxis* a : OtherAxesOfKind()) a->DoLeftUp(MouseRecord);
  DoLeftUp(MouseRecord);
}

void TiPlotAxis::DoLeftUp(const TiMouseRecord& MouseRecord) {
  const bool pressed = FPressed;
  FPressed = false;
  // The click is reported only when the press began on this axis and the release lies within its
  // hit area.
  if (pressed && HitTest(MouseRecord) && GetOwnerHost()) GetOwnerHost()->DoObjectClick(this);
}

// Only the wheel's direction counts. A notch scrolls 5% of the span or zooms by 0.05 (log) or
// 0.025 (linear). Ctrl flips the mode whether it comes from the event, the global shift state or
// the keyboard.
bool TiPlotAxis::MouseWheel(int32_t WheelDelta, TShiftState Shift, TPoint) {
  if (WheelDelta == 0) return true;
  SetTrackingEnabled(false);
  const double u = WheelDelta > 0 ? 1 : -1;
  const bool ctrl = Shift.Contains(ssCtrl) || GetShiftState().Contains(ssCtrl) || CtrlKeyDown();
  const int32_t mode = ctrl ? 1 - FDragMode : FDragMode;
  if (mode == 0)
    ScrollStep(0.05 * u);
  else
    ZoomStep((FScaleType == ipstLog10 ? 0.05 : 0.025) * u);
  return true;
}

void TiPlotAxis::KeyDown(WORD& Key, TShiftState) {
  if (FMasterUIInput)
    for (TiPlotAxis* a : OtherAxesOfKind()) a->DoKeyDown(Key);
  DoKeyDown(Key);
}

void TiPlotAxis::DoKeyDown(WORD Key) {
  // Tracking stops for every key, including keys the switch ignores. Page keys and Home/End move
  // by a whole span or zoom a whole decade step, and arrow keys by 1% or 0.01.
  SetTrackingEnabled(false);
  double b = 0;
  switch (Key) {
    case VK_PRIOR:
    case VK_END:
      b = 1;
      break;
    case VK_NEXT:
    case VK_HOME:
      b = -1;
      break;
    case VK_UP:
    case VK_RIGHT:
      b = 0.01;
      break;
    case VK_LEFT:
    case VK_DOWN:
      b = -0.01;
      break;
    default:
      return;
  }
  if (TiPlotAxisHost* host = AxisHost()) host->InvalidateNow();
  // Only the stored mode counts here, without the Ctrl flip.
  if (FDragMode == 0)
    ScrollStep(b);
  else
    ZoomStep(b);
}

TCursor TiPlotAxis::GetCursor(const TiMouseRecord&) {
  if (FDragMode == 0) return crHandPoint;
  return GetHorizontal() ? crSizeWE : crSizeNS;
}

void TiPlotAxis::Hover(const TiMouseRecord& MouseRecord, TiHintData& HintData) {
  // The title becomes the hint only while it is not shown on the axis; the host may rewrite the
  // hint in either case.
  if (!FTitleShow) {
    HintData.Text = FTitle;
    HintData.Left = MouseRecord.X;
    HintData.Top = MouseRecord.Y - 20;
  }
  TiPlotAxisHost* host = AxisHost();
  if (host && !host->IsStreaming()) host->DoAxisCustomizeHint(this, HintData.Text);
}

// The three axis items are inserted at the top, above the base items and the edit item. "Update
// Resume Values" is enabled only while tracking is off and the range differs from the saved one.
void TiPlotAxis::BuildPopupMenu(TPopupMenu* PopupMenu) {
  TiPlotLayoutObject::BuildPopupMenu(PopupMenu);
  if (!PopupMenu) return;
  AddEditMenuItem(PopupMenu);
  auto add = [&](int32_t index, const char* caption, void (TiPlotAxis::*click)(TObject*)) {
    auto* item = new TMenuItem(PopupMenu);
    item->SetCaption(Translate(caption));
    item->OnClick = TNotifyEvent(this, click);
    PopupMenu->Items()->Insert(index, item);
    return item;
  };
  add(0, "Tracking Enabled", &TiPlotAxis::TrackingEnabledClick)->SetChecked(FTrackingEnabled);
  add(1, "Update Resume Values", &TiPlotAxis::UpdateResumeValuesClick)
      ->SetEnabled(!FTrackingEnabled && (FMin != FResumeMin || FSpan != FResumeSpan));
  add(2, "Zoom to Fit", &TiPlotAxis::ZoomToFitClick);
}

void TiPlotAxis::TrackingEnabledClick(TObject*) { SetTrackingEnabled(!FTrackingEnabled); }
void TiPlotAxis::UpdateResumeValuesClick(TObject*) { SaveResumeValues(); }
void TiPlotAxis::ZoomToFitClick(TObject*) { ZoomToFit(); }

// ============================================================================================
// the axis object: texts
// ============================================================================================

namespace {
// Pixel amounts from properties and text sizes are kept within a million pixels, so that no sum
// of them can overflow; rounding stays checked (a NaN raises).
int32_t iPlotAxisPx(int64_t Value) { return int32_t(std::clamp<int64_t>(Value, -1000000, 1000000)); }
// The long double is clamped before rounding, so Round sees a bounded value; the integer clamp
// then bounds the pixel amount.
int32_t iPlotAxisRoundPx(long double Value) {
  return iPlotAxisPx(Round(std::clamp<long double>(Value, -1e7L, 1e7L)));
}
}  // namespace

// A log scale with plain values cannot place a value that is not positive and gives "Unknown". The
// host may rewrite the text outside streaming. While measuring with auto-adjust on, MinLength
// grows to the longest text seen, in characters.
AnsiString TiPlotAxis::FormatValue(const TiPlotAxisTextFormat& Format, double, double& MinLength,
                                   bool AutoAdjust, double Value) {
  const bool log = FScaleType == ipstLog10;
  if (log && Format.Style == iptfValue && !(Value > 0)) return "Unknown";
  AnsiString text = PlotAxisFormatValue(Format, Value, FSpan, log);
  TiPlotAxisHost* host = AxisHost();
  if (host && !host->IsStreaming()) host->DoAxisCustomizeLabel(this, Value, text);
  if (AutoAdjust && FMeasuring && double(text.size()) > MinLength) MinLength = double(text.size());
  return text;
}

AnsiString TiPlotAxis::LabelText(double Value) {
  return FormatValue(FLabels, 0, FLabelsMinLength, FLabelsMinLengthAutoAdjust, Value);
}

// Measuring is on only for the length of this call, so only measurement can grow the label min
// length. The flag is cleared on exceptions too.
AnsiString TiPlotAxis::MeasureLabelText(double Value) {
  FMeasuring = true;
  try {
    AnsiString text = LabelText(Value);
    FMeasuring = false;
    return text;
  } catch (...) {
    FMeasuring = false;
    throw;
  }
}

// Replaces "\r\n" before a lone "\r", so that each pair becomes a single space in one-line texts.
AnsiString TiPlotAxis::ReplaceLineBreaks(const AnsiString& Text) const {
  return StringReplace(StringReplace(Text, "\r\n", " ", {rfReplaceAll}), "\r", " ", {rfReplaceAll});
}

AnsiString TiPlotAxis::CursorText(double Value) {
  if (FCursorUseDefaultFormat) return ReplaceLineBreaks(LabelText(Value));
  return ReplaceLineBreaks(FormatValue(FCursor, 0, FCursorMinLength, FCursorMinLengthAutoAdjust, Value));
}

// Uses the active cursor format with the style forced to a plain value. Min-length growth goes to
// whichever min length that format uses.
AnsiString TiPlotAxis::CursorValueText(double Value) {
  TiPlotAxisTextFormat f = FCursorUseDefaultFormat ? FLabels : FCursor;
  f.Style = iptfValue;
  f.DateTimeFormat.clear();
  double& minLength = FCursorUseDefaultFormat ? FLabelsMinLength : FCursorMinLength;
  const bool adjust = FCursorUseDefaultFormat ? FLabelsMinLengthAutoAdjust : FCursorMinLengthAutoAdjust;
  return ReplaceLineBreaks(FormatValue(f, 0, minLength, adjust, Value));
}

AnsiString TiPlotAxis::LegendText(double Value) {
  if (FLegendUseDefaultFormat) return ReplaceLineBreaks(LabelText(Value));
  return ReplaceLineBreaks(FormatValue(FLegend, 0, FLegendMinLength, FLegendMinLengthAutoAdjust, Value));
}

// The min length is in characters, so its width is measured in "0" widths. For example, 8 px and
// 5.5 give 44.
int32_t TiPlotAxis::MinLengthWidth(TCanvas* Canvas, TFont* Font, double MinLength) {
  if (Font) Canvas->GetFont()->Assign(Font);
  return iPlotAxisRoundPx(static_cast<long double>(Canvas->TextWidth("0")) * MinLength);
}

// The widest of the min length, a sample label and each major tick label. The sample value is Span
// plus Min rounded down to whole spans; for example, Min 95 and Span 10 give 100.
int32_t TiPlotAxis::MaxLabelWidth(TCanvas* Canvas, TFont* Font) {
  int32_t w = MinLengthWidth(Canvas, Font, FLabelsMinLength);
  w = std::max(w, MultiLineTextWidth(Canvas, MeasureLabelText(FSpan + Int(FMin / FSpan) * FSpan)));
  for (const TiPlotTickObject& t : FTicks)
    if (!t.Minor) w = std::max(w, MultiLineTextWidth(Canvas, t.Label));
  return w;
}

int32_t TiPlotAxis::CursorTextWidth(TCanvas* Canvas, TFont* Font) {
  return MinLengthWidth(Canvas, Font, FCursorUseDefaultFormat ? FLabelsMinLength : FCursorMinLength);
}

int32_t TiPlotAxis::LegendTextWidth(TCanvas* Canvas, TFont* Font) {
  return MinLengthWidth(Canvas, Font, FLegendUseDefaultFormat ? FLabelsMinLength : FLegendMinLength);
}

// ============================================================================================
// the axis object: geometry, thickness and ticks
// ============================================================================================

namespace {
bool iPlotAxisQuarterTurned(TiRotationAngle Angle) { return Angle == ira090 || Angle == ira270; }
}  // namespace

int32_t TiPlotAxis::MinLabelDepth(TCanvas* Canvas, bool Extent) {
  // The label of Min measured across (Extent false: height) or along its text (true: width).
  const AnsiString text = LabelText(FMin);
  return Extent ? MultiLineTextWidth(Canvas, text) : MultiLineTextHeight(Canvas, text);
}

// FSide names the layout edge that faces the data view: 0 right, 1 left, 2 bottom, 3 top.
// Cartesian axes use 3 (horizontal) or 1 (vertical). At an end with a neighbour, the scale is
// shortened by e so the end label fits, and the extended rect reaches back out by e. FP0 and FP1
// run bottom to top or left to right and are swapped when reversed.
void TiPlotAxis::CalcScaleGeometry(TCanvas* Canvas) {
  const bool horizontal = GetHorizontal();
  if (IsCartesian())
    FSide = horizontal ? 3 : 1;
  else if (horizontal)
    FSide = GetAfterDataView() ? 2 : 3;
  else
    FSide = GetAfterDataView() ? 1 : 0;
  Canvas->GetFont()->Assign(FLabelsFont.get());
  const TRect& l = GetLayoutRect();
  const bool lowEnd = GetHasPrevNeighbour(), highEnd = GetHasNextNeighbour();
  const bool turned = iPlotAxisQuarterTurned(FLabelsRotation);
  if (!horizontal) {
    FScaleRect.Left = l.Left;
    FScaleRect.Right = l.Right;
    FExtendedRect.Left = l.Left + 2;
    FExtendedRect.Right = l.Right - 2;
    const int32_t c = Canvas->TextHeight("0");
    const int32_t d = turned ? MaxLabelWidth(Canvas, FLabelsFont.get()) : MinLabelDepth(Canvas, false);
    const int32_t e =
        IsCartesian() ? 0 : (d + iPlotAxisRoundPx(static_cast<long double>(c) * FStackingEndsMargin)) / 2;
    FScaleRect.Bottom = lowEnd ? l.Bottom - e : l.Bottom;
    FScaleRect.Top = highEnd ? l.Top + e : l.Top;
    FExtendedRect.Top = FScaleRect.Top - e;
    FExtendedRect.Bottom = FScaleRect.Bottom + e;
    FP0 = FScaleRect.Bottom;
    FP1 = FScaleRect.Top;
  } else {
    FScaleRect.Top = l.Top;
    FScaleRect.Bottom = l.Bottom;
    FExtendedRect.Top = l.Top + 2;
    FExtendedRect.Bottom = l.Bottom - 2;
    const int32_t c = Canvas->TextWidth("0");
    int32_t d = turned ? MinLabelDepth(Canvas, false) : MaxLabelWidth(Canvas, FLabelsFont.get());
    if (!FLabelsVisible) d = 0;
    // Half the widest label plus the end margin in "0" widths. For example, 40 px labels, 8 px
    // digits and margin 1 give 28. Cartesian axes use no inset.
    const int32_t e = IsCartesian() ? 0
                                    : iPlotAxisRoundPx(static_cast<long double>(d) / 2) +
                                          iPlotAxisRoundPx(static_cast<long double>(c) * FStackingEndsMargin);
    FScaleRect.Left = lowEnd ? l.Left + e : l.Left;
    FScaleRect.Right = highEnd ? l.Right - e : l.Right;
    FExtendedRect.Left = FScaleRect.Left - e;
    FExtendedRect.Right = FScaleRect.Right + e;
    FP0 = FScaleRect.Left;
    FP1 = FScaleRect.Right;
  }
  if (FReverseScale) std::swap(FP0, FP1);
}

// Thickness is inner margin + longest tick + labels (a margin in "A" heights plus label depth) +
// outer margin + title. FLabelOffset is the distance from the facing edge to the labels. For
// example, 5 + 7 + (2 + 40) + 5 with no title is 59, and the offset is 54. Cartesian axes count no
// title.
int32_t TiPlotAxis::RequiredThickness(TCanvas* Canvas) {
  int32_t title = 0;
  if (FTitleShow && !IsCartesian()) {
    Canvas->GetFont()->Assign(FTitleFont.get());
    const int32_t h = Canvas->TextHeight(FTitle);
    const int32_t a = FTitleRotated ? Canvas->TextWidth(FTitle) : h;
    title = iPlotAxisRoundPx(static_cast<long double>(h) * FTitleMargin + a);
  }
  const int32_t ticks =
      FScaleLinesShow ? std::max(std::max(iPlotAxisPx(FMajorLength), 0), iPlotAxisPx(FMinorLength)) : 0;
  int32_t labels = 0;
  if (FLabelsVisible) {
    Canvas->GetFont()->Assign(FLabelsFont.get());
    const int32_t margin =
        iPlotAxisRoundPx(static_cast<long double>(Canvas->TextHeight("A")) * FLabelsMargin);
    const bool turned = iPlotAxisQuarterTurned(FLabelsRotation);
    const bool widthDeep = GetHorizontal() ? turned : !turned;
    labels = margin + (widthDeep ? MaxLabelWidth(Canvas, FLabelsFont.get()) : MinLabelDepth(Canvas, false));
  }
  FLabelOffset = ticks + iPlotAxisPx(FInnerMargin) + labels;
  FThickness = iPlotAxisPx(FInnerMargin) + ticks + labels + iPlotAxisPx(FOuterMargin) + title;
  return FThickness;
}

// Half the label size along the axis, which is the room an end label needs past the scale's end.
int32_t TiPlotAxis::RequiredEndMargin(TCanvas* Canvas) {
  if (!FLabelsVisible) return 0;
  Canvas->GetFont()->Assign(FLabelsFont.get());
  const bool turned = iPlotAxisQuarterTurned(FLabelsRotation);
  const bool widthAlong = GetHorizontal() ? !turned : turned;
  return (widthAlong ? MaxLabelWidth(Canvas, FLabelsFont.get()) : Canvas->TextHeight("XYZ")) / 2;
}

// Raises EListError for any index outside the tick list.
const TiPlotTickObject& TiPlotAxis::GetTick(int32_t Index) const {
  if (Index < 0 || Index >= TickCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FTicks[size_t(Index)];
}

namespace {
// More ticks than any scale could show apart: generation stops there, so that an absurd minor
// count or step cannot exhaust memory.
constexpr size_t iPlotAxisMaxTicks = 100000;
}  // namespace

// Skips values off the scale, values that are not positive on a log scale, and values past the
// cap. Only major ticks get label text, which may also pass through the host's customize event.
void TiPlotAxis::AddTick(bool Minor, double Value) {
  if (!ValueOnScale(Value)) return;
  if (FScaleType == ipstLog10 && !(Value > 0)) return;
  if (FTicks.size() >= iPlotAxisMaxTicks) return;
  TiPlotTickObject t;
  t.Minor = Minor;
  t.Value = Value;
  if (!Minor) t.Label = LabelText(Value);
  FTicks.push_back(std::move(t));
}

// Recomputes each tick's pixel from the current end pixels. Ticks off the scale get position 0 and
// are skipped by painting.
void TiPlotAxis::UpdateTickPositions() {
  for (TiPlotTickObject& t : FTicks) {
    t.Visible = ValueOnScale(t.Value);
    t.Position = t.Visible ? ValueToPosition(t.Value) : 0;
  }
}

// Computes the geometry, then the label pitch: text height when labels stack along the axis by
// height, or else the widest label, plus the separation in "0" units. For example, 14 px upright
// labels on a vertical axis with separation 1 give pitch 28, so 280 px allow 10 labels. Log ticks
// are used only when the scale covers more than one decade. Positions are refreshed even when this
// throws.
void TiPlotAxis::GenerateTicks(TCanvas* Canvas) {
  FMonthSteps = FYearSteps = false;
  try {
    CalcScaleGeometry(Canvas);
    FTicks.clear();
    Canvas->GetFont()->Assign(FLabelsFont.get());
    const bool turned = iPlotAxisQuarterTurned(FLabelsRotation);
    int64_t pitch;
    if (GetHorizontal() == turned)
      pitch = Round(static_cast<long double>(Canvas->TextHeight("0")) * (FLabelSeparation + 1));
    else
      pitch = Round(MaxLabelWidth(Canvas, FLabelsFont.get()) +
                    static_cast<long double>(Canvas->TextWidth("0")) * (FLabelSeparation + 1));
    const int32_t n = int32_t(std::max<int64_t>(1, ScaleLength() / std::max<int64_t>(pitch, 1)));
    const double m = FMin > 0 ? FMin : 1;
    if (FScaleType == ipstLog10 && std::log10(m + FSpan) - std::log10(m) > 1)
      GenerateLogTicks(n);
    else
      GenerateLinearTicks(Canvas, n);
  } catch (...) {
    UpdateTickPositions();
    throw;
  }
  UpdateTickPositions();
}

// Chooses a step t and a count k: one piece for a tiny span, the desired increment when set and
// the ticks fit, and otherwise the step search that matches the label style. It then finds the
// first tick at or below Min and walks up, adding FMinorCount minor ticks between majors. Calendar
// steps add no minors.
void TiPlotAxis::GenerateLinearTicks(TCanvas*, int32_t N) {
  double t = 0;
  int32_t k = 0, n = N;
  const int32_t length = ScaleLength();
  // A minor count below 0 would divide by zero or turn the bound negative.
  const double perMajor = std::max(FMinorCount, 0) + 1.0;
  if (!(FSpan > 1e-299)) {
    k = 1;
    t = FSpan;
  } else if (FDesiredIncrement != 0 && !FLabelsVisible && FSpan / FDesiredIncrement < length / perMajor) {
    k = iPlotAxisRoundPx(FSpan / FDesiredIncrement);
    t = FDesiredIncrement;
    n = k;
  } else if (FDesiredIncrement != 0 && n > FSpan / FDesiredIncrement) {
    k = iPlotAxisRoundPx(FSpan / FDesiredIncrement);
    t = FDesiredIncrement;
    n = k;
  } else {
    n = std::max(n, 1);
    TiPlotAxisStep s;
    if (FLabels.Style == iptfDateTime)
      s = DateTimeStep(FSpan, n);
    else if (FLabels.Style == iptfPrice32nds)
      s = Price32ndsStep(FSpan, n);
    else
      s = NiceStep(FSpan, n);
    t = s.Step;
    k = s.Count;
    FMonthSteps = s.MonthSteps;
    FYearSteps = s.YearSteps;
  }
  // Keeps at least two pieces when there is room. For example, k 1 and n 5 halve the step and give
  // k 2.
  if (k < 2 && n > 1) {
    t = t / 2;
    k = 2;
  }
  // Never more pieces than labels fit. For example, n 4 and k 7 give step Span/4.
  if (n < k && n > 0) {
    k = n;
    t = FSpan / n;
  }
  if (!(t > 0) || !std::isfinite(t)) return;

  using namespace iDateUtils;
  double v;
  const int32_t calendarStep = int32_t(std::clamp(std::trunc(t), 0.0, 10000.0));
  // A desired start within the range anchors the ticks at DesiredStart + i*t, stepping back to the
  // first one at or below Min. For example, Min 0, t 10 and start 25 begin at -5.
  if (FDesiredStart != 0 && FDesiredStart >= FMin && FDesiredStart <= GetMax()) {
    v = FDesiredStart;
    if (v > FMin) v -= std::ceil((v - FMin) / t) * t;
    while (v > FMin) v -= t;  // at most a step or two left by rounding
  } else if (FMonthSteps) {
    // Fields written directly: the calendar covers only these dates.
    FMin = EnsureRange(FMin, 0.0, 2593224.0);
    FSpan = std::min(FSpan, 36525.0);
    if (calendarStep == 0) return;
    // The month is rounded down to a multiple of the step, with 0 moved to January. For example,
    // step 3 and May give March, and the tick walk starts one step earlier, on December 1.
    int32_t u = (MonthOf(FMin) / calendarStep) * calendarStep;
    if (u == 0) u = 1;
    // The day goes to the 1st before the month changes, so that no 31st meets a shorter month.
    v = IncMonths(RecodeMonth(RecodeDay(FMin, 1), u), -calendarStep);
  } else if (FYearSteps) {
    FMin = EnsureRange(FMin, -182625.0, 2593224.0);
    FSpan = std::min(FSpan, 36525.0);
    if (calendarStep == 0) return;
    // The year is rounded down to a multiple of the step, and the walk starts on January 1 of the
    // year one step before it.
    const int32_t year = (YearOf(FMin) / calendarStep) * calendarStep;
    v = IncYears(RecodeYear(RecodeMonth(RecodeDay(FMin, 1), 1), year), -calendarStep);
  } else {
    // One step below the multiple of t at or under Min; AddTick then drops the ticks off the
    // scale. For example, Min 23 and t 10 start at 10.
    v = Int(FMin / t) * t - t;
  }

  const double max = GetMax();
  // Minor spacing. For example, t 10 with MinorCount 4 gives 2.
  const double o = t / perMajor;
  // Ticks off the scale are not kept, so the attempts are bounded as well as the list.
  size_t attempts = 0;
  // Runs one step past max, so the last tick at or past the end is tried.
  while (v <= max + t && FTicks.size() < iPlotAxisMaxTicks && ++attempts < iPlotAxisMaxTicks) {
    AddTick(false, v);
    double next;
    if (FMonthSteps || FYearSteps) {
      next = FMonthSteps ? IncMonths(v, calendarStep) : IncYears(v, calendarStep);
    } else if (FMinorCount <= 0 || o == 0) {
      next = v + t;
    } else {
      next = v;
      for (int32_t i = 1; i <= FMinorCount; ++i) {
        const double minor = v + i * o;
        // A minor that does not differ from the previous value means the step is below the value's
        // precision, so generation stops.
        if (minor == next) return;
        next = minor;
        AddTick(true, minor);
        if (FTicks.size() >= iPlotAxisMaxTicks || ++attempts >= iPlotAxisMaxTicks) return;
      }
      next = v + (FMinorCount + 1) * o;
    }
    // Stops when the step no longer advances v, for instance when v is far larger than t.
    if (next <= v) return;
    v = next;
  }
}

// When N labels can cover every decade, it puts one major per decade from one decade below Min's
// exponent, with minors at 2..9 times each. Otherwise it uses the first decade step h with
// decades/h at most N, or 200, and adds no minors. For example, Min 1 and Span 999 with N 5 give
// majors at 1, 10, 100 and 1000.
void TiPlotAxis::GenerateLogTicks(int32_t N) {
  const double m = FMin > 0 ? FMin : 1;
  const double decades = std::log10(m + FSpan) - std::log10(m);
  int32_t step = 1;
  double x;
  if (N >= decades) {
    x = Int(std::log10(m)) - 1;
  } else {
    step = 200;
    for (int32_t h : {2, 5, 10, 20, 50, 100})
      if (N >= decades / h) {
        step = h;
        break;
      }
    x = Int(std::log10(m));
  }
  for (; std::pow(10.0, x) <= FSpan + m; x += step) {
    const double p = std::pow(10.0, x);
    AddTick(false, p);
    if (step == 1)
      for (int32_t j = 2; j <= 9; ++j) AddTick(true, j * p);
  }
}

// ============================================================================================
// the axis object: painting
// ============================================================================================

void TiPlotAxis::PreparePaint() {
  // Cartesian axes register their one-pixel scale line with the host as an occupied area.
  TiPlotLayoutObject::PreparePaint();
  if (!IsCartesian()) return;
  TiPlotAxisHost* host = AxisHost();
  if (!host) return;
  const TRect& s = FScaleRect;
  if (GetHorizontal())
    host->AddOccupiedRect(TRect{s.Left, s.Top, s.Right + 1, s.Top + 1});
  else
    host->AddOccupiedRect(TRect{s.Left, s.Top, s.Left + 1, s.Bottom + 1});
}

void TiPlotAxis::Draw(TCanvas* Canvas, TColor) {
  if (!GetVisible()) return;
  UpdateTickPositions();
  TiPlotAxisHost* host = AxisHost();
  const TRect& l = GetLayoutRect();
  const TRect& s = FScaleRect;
  const bool cartesian = IsCartesian();
  // A cartesian axis recomputes its thickness here, because the extended rect set below depends on
  // it.
  if (cartesian) RequiredThickness(Canvas);
  // The layout edge that faces the data view.
  const int32_t edge = FSide == 0 ? l.Right : FSide == 1 ? l.Left : FSide == 2 ? l.Bottom : l.Top;
  const int32_t away = (FSide == 0 || FSide == 2) ? -1 : 1;  // direction pointing away from the view

  if (FScaleLinesShow) {
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetPen()->SetColor(FScaleLinesColor);
    Canvas->GetBrush()->SetColor(FScaleLinesColor);
    // The scale line lies at the inner margin from the scale rect's edge on the side that faces
    // the view; a cartesian axis uses no margin.
    const int32_t i = cartesian ? 0 : iPlotAxisPx(FInnerMargin);
    switch (FSide) {
      case 0:
        Canvas->MoveTo(s.Right - i, s.Top), Canvas->LineTo(s.Right - i, s.Bottom + 1);
        break;
      case 1:
        Canvas->MoveTo(s.Left + i, s.Top), Canvas->LineTo(s.Left + i, s.Bottom + 1);
        break;
      case 2:
        Canvas->MoveTo(s.Left, s.Bottom - i), Canvas->LineTo(s.Right, s.Bottom - i);
        break;
      default:
        Canvas->MoveTo(s.Left, s.Top + i), Canvas->LineTo(s.Right + 1, s.Top + i);
        break;
    }
    const bool vertical = FSide == 0 || FSide == 1;
    for (const TiPlotTickObject& t : FTicks) {
      if (!t.Visible) continue;
      const int32_t length = t.Minor ? iPlotAxisPx(FMinorLength) : iPlotAxisPx(FMajorLength);
      int32_t from, to;
      if (cartesian) {
        // Cartesian ticks are centred on the edge. For example, length 7 gives half 4, from edge-4
        // up to edge+5, where LineTo stops before the end pixel. Other ticks start at the inner
        // margin and point away from the view.
        const int32_t half = (length + 1) / 2;
        from = edge - half;
        to = edge + half + 1;
      } else {
        from = edge + away * iPlotAxisPx(FInnerMargin);
        to = edge + away * (iPlotAxisPx(FInnerMargin) + length);
      }
      if (vertical) {
        Canvas->MoveTo(from, t.Position);
        Canvas->LineTo(to, t.Position);
        // Occupied areas let the host keep cartesian labels off the tick marks.
        if (cartesian && host) host->AddOccupiedRect(TRect{from, t.Position, to, t.Position + 1});
      } else {
        Canvas->MoveTo(t.Position, from);
        Canvas->LineTo(t.Position, to);
        if (cartesian && host) host->AddOccupiedRect(TRect{t.Position, from, t.Position + 1, to});
      }
    }
  }

  if (FLabelsVisible) {
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->GetFont()->Assign(FLabelsFont.get());
    if (GetSelected()) Canvas->GetFont()->SetColor(clWhite);
    for (const TiPlotTickObject& t : FTicks)
      if (t.Visible && !t.Minor) DrawLabel(Canvas, t);
  }

  if (cartesian) {
    // A cartesian axis' hit area starts 5 pixels plus half a major tick before the edge and is
    // FThickness deep.
    const int32_t outer = edge - (iPlotAxisPx(FMajorLength) + 1) / 2 - 5;
    if (FSide == 1 || FSide == 0) {
      FExtendedRect.Left = outer;
      FExtendedRect.Right = outer + FThickness;
    } else {
      FExtendedRect.Top = outer;
      FExtendedRect.Bottom = outer + FThickness;
    }
  } else {
    DrawTitle(Canvas);
  }

  if (GetSelected()) {
    const TRect& e = FExtendedRect;
    // One pixel is added on the right and bottom so the frame includes the extended rect's last
    // row and column.
    DrawPlotFocusFrame(Canvas, TRect{e.Left, e.Top, e.Right + 1, e.Bottom + 1});
  }
}

// Places the label o pixels from the layout edge on the far side of the ticks, centred on the tick
// position. For example, on side 1 with o 15, a 30x14 label at 200 spans Left+15..Left+45 by
// 193..207. A cartesian label is skipped when the host refuses its rect.
void TiPlotAxis::DrawLabel(TCanvas* Canvas, const TiPlotTickObject& Tick) {
  const TRect& l = GetLayoutRect();
  const int32_t h = Canvas->TextHeight("A");
  const int32_t c = MultiLineTextHeight(Canvas, Tick.Label), w = MultiLineTextWidth(Canvas, Tick.Label);
  const int32_t margin = iPlotAxisRoundPx(static_cast<long double>(h) * FLabelsMargin);
  int32_t o;
  if (IsCartesian())
    o = margin + (iPlotAxisPx(FMajorLength) + 1) / 2;
  else if (FScaleLinesShow)
    o = iPlotAxisPx(FInnerMargin) + iPlotAxisPx(FMajorLength) + margin;
  else
    o = iPlotAxisPx(FInnerMargin) + margin;
  const int32_t a = Tick.Position;
  const bool turned = iPlotAxisQuarterTurned(FLabelsRotation);
  // Upright text beside a vertical axis, or turned text along a horizontal one, is as deep as wide.
  const bool widthAcross = (FSide <= 1) != turned;
  const int32_t across = widthAcross ? w : c, along = widthAcross ? c : w;
  TRect r;
  switch (FSide) {
    case 0:
      r = TRect{l.Right - o - across, a - along / 2, l.Right - o, a + along / 2};
      break;
    case 1:
      r = TRect{l.Left + o, a - along / 2, l.Left + o + across, a + along / 2};
      break;
    case 2:
      r = TRect{a - along / 2, l.Bottom - o - across, a + along / 2, l.Bottom - o};
      break;
    default:
      r = TRect{a - along / 2, l.Top + o, a + along / 2, l.Top + o + across};
      break;
  }
  if (IsCartesian()) {
    TiPlotAxisHost* host = AxisHost();
    if (host && !host->ReserveRect(r)) return;
  }
  TRect extent;
  DrawRotatedText(Canvas, Tick.Label, r, extent, int32_t(FLabelsRotation));
}

// A horizontal axis gets a title across the scale width inside its outer margin: at the scale
// rect's top on side 2 and at its bottom on side 3. On a vertical axis the title is centred
// vertically. Vertical axes turn the title (angle 1) unless TitleRotated, and horizontal axes turn
// it only when TitleRotated.
void TiPlotAxis::DrawTitle(TCanvas* Canvas) {
  if (!FTitleShow || Trim(FTitle).empty()) return;
  Canvas->GetFont()->Assign(FTitleFont.get());
  if (GetSelected()) Canvas->GetFont()->SetColor(clWhite);
  Canvas->GetBrush()->SetStyle(bsClear);
  const int32_t tw = MultiLineTextWidth(Canvas, FTitle), th = MultiLineTextHeight(Canvas, FTitle);
  const int32_t a = FTitleRotated ? tw : th, along = FTitleRotated ? th : tw;
  const TRect& s = FScaleRect;
  TRect r;
  int32_t angle;
  if (FSide == 2 || FSide == 3) {
    r = FSide == 2
            ? TRect{s.Left, s.Top + iPlotAxisPx(FOuterMargin), s.Right, s.Top + iPlotAxisPx(FOuterMargin) + a}
            : TRect{s.Left, s.Bottom - iPlotAxisPx(FOuterMargin) - a, s.Right,
                    s.Bottom - iPlotAxisPx(FOuterMargin)};
    angle = FTitleRotated ? 1 : 0;
  } else {
    const int32_t centre = (s.Top + s.Bottom) / 2;
    const int32_t top = centre - along / 2;
    r = FSide == 0 ? TRect{s.Left + iPlotAxisPx(FOuterMargin), top, s.Left + iPlotAxisPx(FOuterMargin) + a,
                           top + along}
                   : TRect{s.Right - iPlotAxisPx(FOuterMargin) - a, top, s.Right - iPlotAxisPx(FOuterMargin),
                           top + along};
    angle = FTitleRotated ? 0 : 1;
  }
  TRect extent;
  DrawRotatedText(Canvas, FTitle, r, extent, angle);
}

// Draws a line across Rect at each visible tick whose major or minor style is shown. A horizontal
// axis gives vertical lines, and a vertical axis horizontal ones.
void TiPlotAxis::DrawGridLines(TCanvas* Canvas, const TRect& Rect, const TiPlotGridLineStyle& Major,
                               const TiPlotGridLineStyle& Minor) {
  if (!FGridLinesVisible) return;
  for (const TiPlotTickObject& t : FTicks) {
    const TiPlotGridLineStyle& g = t.Minor ? Minor : Major;
    if (!t.Visible || !g.Show) continue;
    Canvas->GetPen()->SetStyle(g.Style);
    Canvas->GetPen()->SetWidth(g.Width);
    Canvas->GetPen()->SetColor(g.Color);
    if (GetHorizontal()) {
      Canvas->MoveTo(t.Position, Rect.Top);
      Canvas->LineTo(t.Position, Rect.Bottom);
    } else {
      Canvas->MoveTo(Rect.Left, t.Position);
      Canvas->LineTo(Rect.Right, t.Position);
    }
  }
}

// ============================================================================================
// the axis object: plain property setters
// ============================================================================================

void TiPlotAxis::SetDesiredStart(double Value) {
  SetDoubleField(Value, FDesiredStart, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetReverseScale(bool Value) { SetBoolField(Value, FReverseScale, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetTrackingStyle(TiPlotTrackingStyle Value) {
  if (Value == FTrackingStyle) return;
  FTrackingStyle = Value;
  DoChange();
}
void TiPlotAxis::SetTrackingAlignFirstStyle(TiPlotAlignFirstStyle Value) {
  if (Value == FTrackingAlignFirstStyle) return;
  FTrackingAlignFirstStyle = Value;
  DoChange();
}
void TiPlotAxis::SetTrackingScrollCompressMax(double Value) {
  SetDoubleField(Value, FTrackingScrollCompressMax, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetRestoreValuesOnResume(bool Value) {
  SetBoolField(Value, FRestoreValuesOnResume, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetScrollMinMaxEnabled(bool Value) {
  SetBoolField(Value, FScrollMinMaxEnabled, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetScrollMin(double Value) { SetDoubleField(Value, FScrollMin, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetScrollMax(double Value) { SetDoubleField(Value, FScrollMax, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetMasterUIInput(bool Value) { SetBoolField(Value, FMasterUIInput, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetCartesianStyle(TiPlotCartesianStyle Value) {
  if (Value == FCartesianStyle) return;
  FCartesianStyle = Value;
  DoChange();
}
void TiPlotAxis::SetCartesianChildRefAxisName(const AnsiString& Value) {
  if (Value == FCartesianChildRefAxisName) return;
  FCartesianChildRefAxisName = Value;
  // Drops the cached axis so that the next lookup uses the new name.
  FCartesianRefAxis = nullptr;
  DoChange();
}
void TiPlotAxis::SetCartesianChildRefValue(double Value) {
  SetDoubleField(Value, FCartesianChildRefValue, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetAlignRefAxisName(const AnsiString& Value) {
  if (Value == FAlignRefAxisName) return;
  FAlignRefAxisName = Value;
  // Drops the cached axis so that the next lookup uses the new name.
  FAlignRefAxis = nullptr;
  DoChange();
}
void TiPlotAxis::SetCursorScaler(double Value) {
  SetDoubleField(Value, FCursorScaler, &TiPlotAxis::DoChange);
}

void TiPlotAxis::SetLabelsVisible(bool Value) { SetBoolField(Value, FLabelsVisible, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetLabelsMargin(double Value) {
  SetDoubleField(Value, FLabelsMargin, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLabelSeparation(double Value) {
  SetDoubleField(Value, FLabelSeparation, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLabelsRotation(TiRotationAngle Value) {
  if (Value == FLabelsRotation) return;
  FLabelsRotation = Value;
  DoChange();
}
void TiPlotAxis::SetLabelsFormatStyle(TiPlotTextFormat Value) {
  // The label style also selects the step search that GenerateLinearTicks uses.
  if (Value == FLabels.Style) return;
  FLabels.Style = Value;
  DoChange();
}
void TiPlotAxis::SetDateTimeFormat(const AnsiString& Value) {
  SetStringField(Value, FLabels.DateTimeFormat, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLabelsPrecision(int32_t Value) {
  SetIntField(Value, FLabels.Precision, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLabelsPrecisionStyle(TiPrecisionStyle Value) {
  if (Value == FLabels.PrecisionStyle) return;
  FLabels.PrecisionStyle = Value;
  DoChange();
}
void TiPlotAxis::SetLabelsMinLength(double Value) {
  SetDoubleField(Value, FLabelsMinLength, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLabelsMinLengthAutoAdjust(bool Value) {
  SetBoolField(Value, FLabelsMinLengthAutoAdjust, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetMajorLength(int32_t Value) { SetIntField(Value, FMajorLength, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetMinorLength(int32_t Value) { SetIntField(Value, FMinorLength, &TiPlotAxis::DoChange); }
// A negative count is treated as 0 when ticks are generated.
void TiPlotAxis::SetMinorCount(int32_t Value) { SetIntField(Value, FMinorCount, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetInnerMargin(int32_t Value) { SetIntField(Value, FInnerMargin, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetOuterMargin(int32_t Value) { SetIntField(Value, FOuterMargin, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetStackingEndsMargin(double Value) {
  SetDoubleField(Value, FStackingEndsMargin, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetScaleLinesShow(bool Value) {
  SetBoolField(Value, FScaleLinesShow, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetScaleLinesColor(TColor Value) {
  SetIntField(Value, FScaleLinesColor, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetScaleLineShow(bool Value) { SetBoolField(Value, FScaleLineShow, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetGridLinesVisible(bool Value) {
  SetBoolField(Value, FGridLinesVisible, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetTitle(const AnsiString& Value) { SetStringField(Value, FTitle, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetTitleShow(bool Value) { SetBoolField(Value, FTitleShow, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetTitleMargin(double Value) { SetDoubleField(Value, FTitleMargin, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetTitleRotated(bool Value) { SetBoolField(Value, FTitleRotated, &TiPlotAxis::DoChange); }
void TiPlotAxis::SetCursorUseDefaultFormat(bool Value) {
  SetBoolField(Value, FCursorUseDefaultFormat, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLegendUseDefaultFormat(bool Value) {
  SetBoolField(Value, FLegendUseDefaultFormat, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetCursorFormatStyle(TiPlotTextFormat Value) {
  if (Value == FCursor.Style) return;
  FCursor.Style = Value;
  DoChange();
}
void TiPlotAxis::SetLegendFormatStyle(TiPlotTextFormat Value) {
  if (Value == FLegend.Style) return;
  FLegend.Style = Value;
  DoChange();
}
void TiPlotAxis::SetCursorDateTimeFormat(const AnsiString& Value) {
  SetStringField(Value, FCursor.DateTimeFormat, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLegendDateTimeFormat(const AnsiString& Value) {
  SetStringField(Value, FLegend.DateTimeFormat, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetCursorPrecision(int32_t Value) {
  SetIntField(Value, FCursor.Precision, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLegendPrecision(int32_t Value) {
  SetIntField(Value, FLegend.Precision, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetCursorPrecisionStyle(TiPrecisionStyle Value) {
  if (Value == FCursor.PrecisionStyle) return;
  FCursor.PrecisionStyle = Value;
  DoChange();
}
void TiPlotAxis::SetLegendPrecisionStyle(TiPrecisionStyle Value) {
  if (Value == FLegend.PrecisionStyle) return;
  FLegend.PrecisionStyle = Value;
  DoChange();
}
void TiPlotAxis::SetCursorMinLength(double Value) {
  SetDoubleField(Value, FCursorMinLength, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLegendMinLength(double Value) {
  SetDoubleField(Value, FLegendMinLength, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetCursorMinLengthAutoAdjust(bool Value) {
  SetBoolField(Value, FCursorMinLengthAutoAdjust, &TiPlotAxis::DoChange);
}
void TiPlotAxis::SetLegendMinLengthAutoAdjust(bool Value) {
  SetBoolField(Value, FLegendMinLengthAutoAdjust, &TiPlotAxis::DoChange);
}
