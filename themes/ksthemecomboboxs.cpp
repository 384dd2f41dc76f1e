// The themed combo box.
#include "themes/ksthemecomboboxs.h"

#include "platform/runtime/TypInfo.h"
#include "themes/ksthemelistboxs.h"

namespace {
struct TComboBoxsUnit {
  TComboBoxsUnit() { RegisterClass(TTeThemeComboBox::ClassInfo()); }
};
const TComboBoxsUnit comboBoxsUnit;
}  // namespace

const TClassInfo& TTeThemeComboBox::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeComboBox, TTeCustomComboBox>("TTeThemeComboBox")
          .Prop("ThemeEngine", &TTeThemeComboBox::GetThemeEngine, &TTeThemeComboBox::SetThemeEngine)
          .Prop("Version", &TTeThemeComboBox::GetVersion, &TTeThemeComboBox::SetVersion)
          .Stored(false);
  return info;
}

// Passes the engine to the list only if that list already exists and is themed.
void TTeThemeComboBox::SetThemeEngine(TTeThemeEngine* Value) {
  TTeThemedText::SetThemeEngine(Value);
  if (auto* list = dynamic_cast<TTeThemeListBox*>(ListBox())) list->SetThemeEngine(Value);
}

// The engine follows at the drop-down.
TTeCustomListBox* TTeThemeComboBox::CreateListBox(TComponent* AOwner) { return new TTeThemeListBox(AOwner); }

// Runs after the base drop-down, so a list made before the engine was set gets the current engine
// each time it opens.
void TTeThemeComboBox::DropDown() {
  TTeCustomComboBox::DropDown();
  if (auto* list = dynamic_cast<TTeThemeListBox*>(ListBox())) list->SetThemeEngine(GetThemeEngine());
}

int32_t TTeThemeComboBox::GetButtonWidth() {
  return IsThemed() ? Theme()->GetMetric(kmkComboButtonWidth) : TTeCustomComboBox::GetButtonWidth();
}

// The fill is widened toward the button by the border width plus one. With a border of 2 on a
// right-aligned button, area.Right grows by 3. The button rectangle comes from that widened area,
// and the selected item is then painted within the original R.
void TTeThemeComboBox::PaintTextArea(const TRect& R, TCanvas* ACanvas) {
  if (!IsThemed()) return TTeCustomComboBox::PaintTextArea(R, ACanvas);
  TRect area = R;
  const int32_t widen = GetBorderWidth() + 1;
  if (GetButtonAlign() == cbaRight)
    area.Right += widen;
  else
    area.Left -= widen;
  FillRectColor(ACanvas, area, Theme()->GetColor(kckWindow));
  TRect button = area;
  GetButtonRect(button);
  // Disabled comes first, then dropped down, then hot, then normal.
  const TTeDrawState state = !GetEnabled() ? kdsDisabled : DroppedDown() ? kdsPressed : ButtonHot() ? kdsHot : kdsNormal;
  Theme()->DrawComboButton(ACanvas, button, state);
  PaintSelectedItem(R, ACanvas);
}
