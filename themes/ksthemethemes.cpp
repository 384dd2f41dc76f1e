// The base theme "No Theme": it draws nothing; its shifts and reading-order flags serve every theme.
#include "themes/ksthemethemes.h"

#include "platform/os/gdi/GdiTypes.h"
#include "platform/runtime/TypInfo.h"

// While this is false, both right-to-left queries answer false whatever the theme's bi-di mode.
bool SysLocaleMiddleEast = false;

const TClassInfo& TTeTheme::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeTheme, TPersistent>("TTeTheme");
  return info;
}

const TTeThemeClass& TTeTheme::ThemeClass() {
  // The availability function always returns false, so the base theme never reports itself
  // available.
  static const TTeThemeClass cls = MakeThemeClass<TTeTheme>("No Theme", [] { return false; });
  return cls;
}

// No caller asks the base theme (its IsAvailable is false); these are neutral answers.
int32_t TTeTheme::GetMetric(TTeMetricKind) { return 0; }
TColor TTeTheme::GetColor(TTeColorKind) { return clBtnFace; }
AnsiString TTeTheme::GetFontName(TTeFontKind) { return AnsiString(); }
int32_t TTeTheme::GetFontSize(TTeFontKind) { return 0; }
TFontStyles TTeTheme::GetFontStyle(TTeFontKind) { return TFontStyles(); }

void TTeTheme::SetDeltaHue(int32_t Value) {
  // An unchanged value returns early, so Changed runs only on an effective change; the same holds
  // for brightness.
  if (Value == deltaHue_) return;
  deltaHue_ = Value;
  Changed();
}

void TTeTheme::SetDeltaBrightness(int32_t Value) {
  if (Value == deltaBrightness_) return;
  deltaBrightness_ = Value;
  Changed();
}

// Alignment flips only for bdRightToLeft, while reading order also flips for any other mode that
// is not bdLeftToRight.
bool TTeTheme::UseRightToLeftAlignment() const { return SysLocaleMiddleEast && biDiMode_ == bdRightToLeft; }

bool TTeTheme::UseRightToLeftReading() const { return SysLocaleMiddleEast && biDiMode_ != bdLeftToRight; }

uint32_t TTeTheme::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

// Example: under right-to-left alignment DT_RIGHT is removed, so the text goes left; left text (no
// DT_RIGHT, no DT_CENTER) gains DT_RIGHT; centred text stays centred; then DT_RTLREADING is added
// if reading is right to left.
uint32_t TTeTheme::DrawTextBiDiModeFlags(uint32_t Flags) const {
  if (UseRightToLeftAlignment()) {
    if ((Flags & DT_RIGHT) == DT_RIGHT)
      Flags &= ~uint32_t(DT_RIGHT);
    else if ((Flags & DT_CENTER) == 0)
      Flags |= DT_RIGHT;
  }
  return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

TColor TTeTheme::ShiftedColor(TColor Base) const {
  // Converted with alpha 255; the brightness shift applies to the hue-shifted pixel.
  const TTePixel hue = ChangeHue(ColorToPixel(Base, 255), deltaHue_);
  return PixelToColor(ChangeBrightness(hue, deltaBrightness_));
}
