// The themed label.
#include "themes/ksthemelabels.h"

#include "platform/runtime/TypInfo.h"

namespace {
// Constructing this namespace-scope object during static initialization registers the label's
// class information.
struct TLabelsUnit {
  TLabelsUnit() { RegisterClass(TTeThemeLabel::ClassInfo()); }
};
const TLabelsUnit labelsUnit;
}  // namespace

const TClassInfo& TTeThemeLabel::ClassInfo() {
  // Built once, on the first call, as a function-local static; every call returns that same
  // object.
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeLabel, TTeCustomLabel>("TTeThemeLabel")
          .Prop("ThemeEngine", &TTeThemeLabel::GetThemeEngine, &TTeThemeLabel::SetThemeEngine)
          .Prop("Version", &TTeThemeLabel::GetVersion, &TTeThemeLabel::SetVersion)
          .Stored(false);
  return info;
}
