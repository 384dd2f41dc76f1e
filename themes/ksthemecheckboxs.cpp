// The themed check box and radio button.
#include "themes/ksthemecheckboxs.h"

#include "platform/runtime/TypInfo.h"

namespace {
// Both classes are registered at start-up so that each can be made from its name.
struct TCheckBoxsUnit {
  TCheckBoxsUnit() { RegisterClasses({&TTeThemeCheckBox::ClassInfo(), &TTeThemeRadioButton::ClassInfo()}); }
};
const TCheckBoxsUnit checkBoxsUnit;
}  // namespace

// Stored(false) comes after the Version property, so only ThemeEngine depends on the stored value.
const TClassInfo& TTeThemeCheckBox::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeCheckBox, TTeCustomCheckBox>("TTeThemeCheckBox")
          .Prop("ThemeEngine", &TTeThemeCheckBox::GetThemeEngine, &TTeThemeCheckBox::SetThemeEngine)
          .Prop("Version", &TTeThemeCheckBox::GetVersion, &TTeThemeCheckBox::SetVersion)
          .Stored(false);
  return info;
}

const TClassInfo& TTeThemeRadioButton::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeRadioButton, TTeCustomRadioButton>("TTeThemeRadioButton")
          .Prop("ThemeEngine", &TTeThemeRadioButton::GetThemeEngine, &TTeThemeRadioButton::SetThemeEngine)
          .Prop("Version", &TTeThemeRadioButton::GetVersion, &TTeThemeRadioButton::SetVersion)
          .Stored(false);
  return info;
}

// Unlike the push button, there is no focused or default state here.
TTeDrawState ChoiceDrawState(const TTeCustomControl* Control, bool Pressed) {
  if (!Control->GetEnabled()) return kdsDisabled;
  if (Pressed) return kdsPressed;
  if (Control->MouseInControl()) return kdsHot;
  return kdsNormal;
}

// Example: with a 100 x 20 client and a 13 x 13 mark aligned right, the area is (87, 0, 100, 20),
// and CenterRectVert places the mark inside it.
TRect ChoiceMarkRect(const TTeCustomControl* Control, TTeLeftRight Alignment, TPoint Size) {
  const int32_t w = Control->PaintWidth(), h = Control->PaintHeight();
  TRect area = Alignment == ktaLeftJustify ? Rect(0, 0, w, h) : Rect(w - Size.X, 0, w, h);
  TRect mark = Rect(0, 0, Size.X, Size.Y), result;
  CenterRectVert(mark, area, result);
  return result;
}

// The theme's metric replaces the base size, so layout and painting use the same mark.
void TTeThemeCheckBox::GetMarkSize(TPoint& Size) {
  if (!IsThemed()) return TTeCustomCheckBox::GetMarkSize(Size);
  Size = {Theme()->GetMetric(kmkCheckBoxWidth), Theme()->GetMetric(kmkCheckBoxHeight)};
}

// GetMarkSize is virtual, so the rectangle matches the size the layout used; the check box passes
// GetState, while the radio button passes GetChecked.
void TTeThemeCheckBox::PaintMark() {
  if (!IsThemed()) return TTeCustomCheckBox::PaintMark();
  TPoint size;
  GetMarkSize(size);
  Theme()->DrawCheckBox(Canvas(), ChoiceMarkRect(this, GetAlignment(), size), ChoiceDrawState(this, Pressed()),
                        GetState());
}

// Takes the mark size from the radio-button metrics of the theme.
void TTeThemeRadioButton::GetMarkSize(TPoint& Size) {
  if (!IsThemed()) return TTeCustomRadioButton::GetMarkSize(Size);
  Size = {Theme()->GetMetric(kmkRadioButtonWidth), Theme()->GetMetric(kmkRadioButtonHeight)};
}

void TTeThemeRadioButton::PaintMark() {
  if (!IsThemed()) return TTeCustomRadioButton::PaintMark();
  TPoint size;
  GetMarkSize(size);
  Theme()->DrawRadioButton(Canvas(), ChoiceMarkRect(this, GetAlignment(), size),
                           ChoiceDrawState(this, Pressed()), GetChecked());
}
