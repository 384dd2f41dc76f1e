// The themed list box.
#include "themes/ksthemelistboxs.h"

#include "platform/runtime/TypInfo.h"
#include "themes/ksthemescrollbars.h"

namespace {
// Constructing this object during static initialization registers the list box's class
// information.
struct TListBoxsUnit {
  TListBoxsUnit() { RegisterClass(TTeThemeListBox::ClassInfo()); }
};
const TListBoxsUnit listBoxsUnit;
}  // namespace

const TClassInfo& TTeThemeListBox::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeListBox, TTeCustomListBox>("TTeThemeListBox")
          .Prop("ThemeEngine", &TTeThemeListBox::GetThemeEngine, &TTeThemeListBox::SetThemeEngine)
          .Prop("Version", &TTeThemeListBox::GetVersion, &TTeThemeListBox::SetVersion)
          .Stored(false);
  return info;
}

// The window colour as the control library took it at start.
TTeThemeListBox::TTeThemeListBox(TComponent* AOwner) : TTeThemed(AOwner) { SetColor(PixelToColor(WindowPixel())); }

// Hands the engine to the list's scroll bar as well, so box and bar paint from the same theme, and
// then repaints the box.
void TTeThemeListBox::SetThemeEngine(TTeThemeEngine* Value) {
  TTeThemed::SetThemeEngine(Value);
  // The cast fails for a bar that is not themed or does not exist yet, and such a bar keeps what
  // it had.
  if (auto* bar = dynamic_cast<TTeThemeScrollBar*>(ScrollBar())) bar->SetThemeEngine(Value);
  Invalidate();
}

TTeCustomScrollBar* TTeThemeListBox::CreateListScrollBar() {
  auto* bar = new TTeThemeScrollBar(this);
  // The new bar starts with the box's current engine; later changes reach it through
  // SetThemeEngine.
  bar->SetThemeEngine(GetThemeEngine());
  return bar;
}

int32_t TTeThemeListBox::GetCheckAreaWidth() {
  // A themed box widens the check column by 6; for example, a base width of 16 becomes 22.
  return TTeCustomListBox::GetCheckAreaWidth() + (IsThemed() ? 6 : 0);
}

void TTeThemeListBox::GetCheckSize(TPoint& Size) {
  if (!IsThemed()) return TTeCustomListBox::GetCheckSize(Size);
  // Both sides of the check come from theme metrics, not from the base.
  Size = {Theme()->GetMetric(kmkCheckBoxWidth), Theme()->GetMetric(kmkCheckBoxHeight)};
}

void TTeThemeListBox::DrawCheck(int32_t Index, const TRect& Rect) {
  if (!IsThemed()) return TTeCustomListBox::DrawCheck(Index, Rect);
  // Disabled is tested first, so in a disabled box even the item under the mouse draws its check
  // disabled.
  const TTeDrawState state = !GetEnabled() ? kdsDisabled : Index == HotItem() ? kdsHot : kdsNormal;
  Theme()->DrawCheckBox(Canvas(), Rect, state, GetCheckState(Index));
}

void TTeThemeListBox::PaintBackground() {
  if (!IsThemed()) return TTeCustomListBox::PaintBackground();
  TRect c;
  // Only the content rectangle gets the theme's window colour.
  GetContentRect(c);
  FillRectColor(Canvas(), c, Theme()->GetColor(kckWindow));
}

void TTeThemeListBox::PaintBorder() {
  if (!IsThemed()) return TTeCustomListBox::PaintBorder();
  // The frame covers the whole paint area and takes only the normal or the disabled state, never
  // hot.
  Theme()->DrawEditFrame(Canvas(), Rect(0, 0, PaintWidth(), PaintHeight()), GetEnabled() ? kdsNormal : kdsDisabled);
}
