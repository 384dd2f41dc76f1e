// The scroll bar: a windowless bar that themed controls make as theirs.
//
// Sections: creation and properties.
#include <algorithm>

#include "themed_controls/te_controls.h"

// ============================================================================ creation and properties

const TClassInfo& TTeCustomScrollBar::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeCustomScrollBar, TTeGraphicControl>("TTeCustomScrollBar");
  return info;
}

TTeCustomScrollBar::TTeCustomScrollBar(TComponent* AOwner) : TTeGraphicControl(AOwner) {
  ControlStyle.Include(csCaptureMouse);
  SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYVTHUMB));
  SetPerformance(kspDoubleBuffer);
}

void TTeCustomScrollBar::SetKind(TScrollBarKind Value) {
  if (kind_ == Value) return;
  kind_ = Value;
  Invalidate();
}

void TTeCustomScrollBar::SetPosition(int32_t Value) {
  Value = std::clamp(Value, min_, max_);
  if (position_ == Value) return;
  position_ = Value;
  Invalidate();
}

void TTeCustomScrollBar::SetBorderWidth(int32_t Value) {
  if (borderWidth_ == Value) return;
  borderWidth_ = Value;
  Invalidate();
}

void TTeCustomScrollBar::Scroll(TTeScrollCode ScrollCode, int32_t& ScrollPos) { OnScroll(this, ScrollCode, ScrollPos); }
