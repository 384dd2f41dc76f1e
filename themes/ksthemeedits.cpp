// The themed edit.
#include "themes/ksthemeedits.h"

#include "platform/runtime/TypInfo.h"

namespace {
// Registered at start-up so the class can be made from its name.
struct TEditsUnit {
  TEditsUnit() { RegisterClass(TTeThemeEdit::ClassInfo()); }
};
const TEditsUnit editsUnit;
}  // namespace

const TClassInfo& TTeThemeEdit::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeEdit, TTeCustomEdit>("TTeThemeEdit")
          .Prop("ThemeEngine", &TTeThemeEdit::GetThemeEngine, &TTeThemeEdit::SetThemeEngine)
          .Prop("Version", &TTeThemeEdit::GetVersion, &TTeThemeEdit::SetVersion)
          .Stored(false);
  return info;
}

// Only the text area is filled here; the themed frame comes from PaintBorder.
void TTeThemeEdit::PaintTextArea(const TRect& R, TCanvas* ACanvas) {
  if (!IsThemed()) return TTeCustomEdit::PaintTextArea(R, ACanvas);
  FillRectColor(ACanvas, R, Theme()->GetColor(kckWindow));
}
