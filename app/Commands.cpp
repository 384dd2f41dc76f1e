/*
 * Converts numbers to and from wire text with "." as the decimal point whatever the locale, builds
 * the instrument's setting commands on that text, and turns step times and scan delays into timer
 * intervals. All three wire conversions share one settings object. TryCellStrToFloat turns typed
 * commas into points before using the wire parser. Both interval functions round to whole
 * milliseconds and check the range before casting.
 */
#include "app/Commands.h"

#include <cmath>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"

namespace {

// A copy of the default settings with only the decimal separator replaced, built once on first
// use; every other field follows the defaults.
const TFormatSettings& CommandsWireSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s = DefaultFormatSettings();
    s.DecimalSeparator = '.';
    return s;
  }();
  return settings;
}

}  // namespace

AnsiString WireFloatToStr(double value) { return FloatToStr(value, CommandsWireSettings()); }

double WireStrToFloat(const AnsiString& text) { return StrToFloat(text, CommandsWireSettings()); }

bool TryWireStrToFloat(const AnsiString& text, double& value) {
  return TryStrToFloat(text, value, CommandsWireSettings());
}

// " 1,5 " is trimmed and turned into "1.5", giving 1.5; "1,000.5" becomes "1.000.5", which does
// not parse. isfinite also refuses an infinity or NaN that the parser accepts.
bool TryCellStrToFloat(const AnsiString& text, double& value) {
  AnsiString t = Trim(text);
  for (char& c : t)
    if (c == ',') c = '.';
  return !t.empty() && TryWireStrToFloat(t, value) && std::isfinite(value);
}

// VoltCommand(12.5) gives "VOLT 12.5;:Syst:Err?\n".
AnsiString VoltCommand(double voltage) { return "VOLT " + WireFloatToStr(voltage) + ";:Syst:Err?\n"; }

AnsiString CurrCommand(double current) { return "Curr " + WireFloatToStr(current) + ";:Syst:Err?\n"; }

AnsiString OutputCommand(bool on) { return on ? "OUTP 1;:Syst:Err?\n" : "OUTP 0;:Syst:Err?\n"; }

AnsiString SenseCommand(bool on) { return on ? "SYST:SENS 1;:Syst:Err?\n" : "SYST:SENS 0;:Syst:Err?\n"; }

uint32_t StepIntervalMs(const AnsiString& timeText, int32_t unitIndex) {
  double time = 0;
  if (!TryCellStrToFloat(timeText, time)) throw EConvertError("'" + timeText + "' is not a valid step time");
  // Unit index 0 gives 1000 ms per unit, 1 gives 60000, and any other value, negatives included,
  // gives 3600000.
  const int64_t factor = unitIndex == 0 ? 1000 : unitIndex == 1 ? 60000 : 3600000;
  // Step time "1.5" with unit index 1: 1.5 × 60000 = 90000 ms.
  const double ms = std::nearbyint(time * double(factor));
  // The range is checked before the cast, so the cast never gets a value outside uint32_t; zero
  // and negative times fail the lower bound.
  if (ms < 1.0 || ms > double(UINT32_MAX))
    throw EConvertError("Step time " + timeText + " is out of range (1 ms to " +
                        IntToStr(int64_t(UINT32_MAX)) + " ms)");
  return uint32_t(ms);
}

uint32_t ScanIntervalMs(double delaySeconds) {
  // A non-finite delay becomes -1 so that it fails the check below; NaN compares false against
  // both bounds and would otherwise pass. A delay of 0.25 s gives 250 ms.
  const double ms = std::isfinite(delaySeconds) ? std::nearbyint(delaySeconds * 1000.0) : -1.0;
  if (ms < 1.0 || ms > double(UINT32_MAX))
    throw EConvertError("Scan delay " + FloatToStr(delaySeconds) +
                        " s is out of range: it must be from 0.001 to " +
                        IntToStr(int64_t(UINT32_MAX / 1000)) + " seconds");
  return uint32_t(ms);
}
