// Option classes: the small persistent objects that group settings of the themed controls and
// are stored as nested properties of their owners.
//
// Sections: blending.
#include <algorithm>

#include "themed_controls/te_controls.h"

// ============================================================================ blending

const TClassInfo& TTeBlending::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeBlending, TPersistent>("TTeBlending")
                                     .Prop("Enabled", &TTeBlending::GetEnabled, &TTeBlending::SetEnabled)
                                     .Default(false)
                                     .Prop("Value", &TTeBlending::GetValue, &TTeBlending::SetValue)
                                     .Default(150);
  return info;
}

void TTeBlending::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TTeBlending*>(Source)) {
    enabled_ = b->enabled_;
    value_ = b->value_;
    reserved_ = b->reserved_;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

void TTeBlending::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  Change();
}

void TTeBlending::SetValue(int32_t Value) {
  if (value_ == Value) return;
  value_ = std::clamp(Value, 0, 255);
  Change();
}
