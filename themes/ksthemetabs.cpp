// The themed tab control and page control.
#include "themes/ksthemetabs.h"

#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/ImgList.h"
#include "themes/tethemeparts.h"

namespace {
// Constructing this object during static initialization registers both the tab control's and the
// page control's class information.
struct TTabsUnit {
  TTabsUnit() { RegisterClasses({&TTeThemeTabControl::ClassInfo(), &TTeThemePageControl::ClassInfo()}); }
};
const TTabsUnit tabsUnit;
}  // namespace

const TClassInfo& TTeThemeTabControl::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeTabControl, TTeCustomTabControl>("TTeThemeTabControl")
          .Prop("ThemeEngine", &TTeThemeTabControl::GetThemeEngine, &TTeThemeTabControl::SetThemeEngine)
          .Prop("Version", &TTeThemeTabControl::GetVersion, &TTeThemeTabControl::SetVersion)
          .Stored(false);
  return info;
}

const TClassInfo& TTeThemePageControl::ClassInfo() {
  // The page control adds no properties; its base is the themed tab control.
  static const TClassInfo info = TClassInfo::Of<TTeThemePageControl, TTeThemeTabControl>("TTeThemePageControl");
  return info;
}

// A themed tab control starts out transparent.
TTeThemeTabControl::TTeThemeTabControl(TComponent* AOwner) : TTeThemed(AOwner) { SetTransparent(true); }

// The only difference from the tab control is that pages are switched on.
TTeThemePageControl::TTeThemePageControl(TComponent* AOwner) : TTeThemeTabControl(AOwner) { SetUsePages(true); }

int32_t TTeThemeTabControl::GetLeftMargin() {
  // When themed, all four margins are the same theme metric; PaintTab also uses the left margin to
  // shrink unselected tabs.
  return IsThemed() ? Theme()->GetMetric(kmkTabMargin) : TTeCustomTabControl::GetLeftMargin();
}
int32_t TTeThemeTabControl::GetTopMargin() {
  return IsThemed() ? Theme()->GetMetric(kmkTabMargin) : TTeCustomTabControl::GetTopMargin();
}
int32_t TTeThemeTabControl::GetRightMargin() {
  return IsThemed() ? Theme()->GetMetric(kmkTabMargin) : TTeCustomTabControl::GetRightMargin();
}
int32_t TTeThemeTabControl::GetBottomMargin() {
  return IsThemed() ? Theme()->GetMetric(kmkTabMargin) : TTeCustomTabControl::GetBottomMargin();
}
int32_t TTeThemeTabControl::CalcTabHeight() {
  // When themed, the tab height is the theme's metric; PaintTab uses it to size the image square
  // and the caption strip.
  return IsThemed() ? Theme()->GetMetric(kmkTabHeight) : TTeCustomTabControl::CalcTabHeight();
}

void TTeThemeTabControl::PaintBody() {
  if (!IsThemed()) return TTeCustomTabControl::PaintBody();
  TRect r;
  GetBodyRect(r);
  Theme()->DrawTabControlBody(Canvas(), r);
}

void TTeThemeTabControl::PaintTab(int32_t Index) {
  if (!IsThemed()) return TTeCustomTabControl::PaintTab(Index);
  TRect r;
  GetTabRect(Index, r);
  const TTabPosition side = GetTabPosition();
  // The selected tab draws as focused before hot is tested; for example, hovering the selected tab
  // still gives kdsFocused.
  const TTeDrawState state = Index == GetTabIndex() ? kdsFocused : Index == HotTab() ? kdsHot : kdsNormal;
  const bool across = side == tpTop || side == tpBottom;
  if (Index != GetTabIndex()) {
    // An unselected tab is smaller by the margin, across the strip.
    const int32_t m = GetLeftMargin();
    // Example: with margin 2, an unselected top tab from Top 0 to Bottom 20 shrinks to Top 2 and
    // Bottom 18.
    if (across)
      r.Top += m, r.Bottom -= m;
    else
      r.Left += m, r.Right -= m;
  }
  // The first tab of a top or bottom strip is stretched to start at x 0.
  if (Index == 0 && across) r.Left = 0;
  Theme()->DrawTab(Canvas(), r, side, state);
  // A top or bottom tab narrower than 8 after shrinking shows only its face, with no image and no
  // caption.
  if (across && r.Width() < 8) return;

  const int32_t h = CalcTabHeight();
  // An image is drawn only with pages and an image list, and only for a page whose image index
  // lies in 0 to Count-1.
  if (GetUsePages() && GetImages()) {
    TTeCustomTabSheet* page = GetPage(TabToPageIndex(Index));
    if (page && page->GetImageIndex() >= 0 && page->GetImageIndex() < GetImages()->Count()) {
      PaintTabImage(Index, side, r);
      // The image takes one tab height from the caption rectangle; for example, with h 20 a top
      // tab from Left 10 leaves its caption from Left 30, while bottom and left tabs both give up
      // the lower end.
      switch (side) {
        case tpTop: r.Left += h; break;
        case tpBottom:
        case tpLeft: r.Bottom -= h; break;
        case tpRight: r.Top += h; break;
      }
    }
  }
  // The caption rect is then cut to one tab height, kept on the side the tabs are on; for example,
  // a top tab from Top 2 keeps Top 2 to 2+h.
  switch (side) {
    case tpTop: r.Bottom = r.Top + h; break;
    case tpBottom: r.Top = r.Bottom - h; break;
    case tpLeft: r.Right = r.Left + h; break;
    case tpRight: r.Left = r.Right - h; break;
  }
  // The tab's ANSI string is widened before drawing.
  const WideString text = AnsiToWide(GetTabs()->Strings(Index));
  // Centred single-line text with the bi-di flags; under right-to-left alignment centred text is
  // not moved to the right.
  const UINT flags = UINT(DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  // Side tabs draw the caption turned 90 degrees, and the last argument is true for tabs on the
  // right.
  if (across)
    DrawWideText(Canvas(), text, r, flags);
  else
    DrawTextRotated90(Canvas(), text, r, flags, side == tpRight);
}

void TTeThemeTabControl::PaintScrollLeftButton() {
  if (!IsThemed()) return TTeCustomTabControl::PaintScrollLeftButton();
  // When themed and the scroll buttons are hidden, nothing is drawn.
  if (!ScrollButtonsVisible()) return;
  TRect r;
  GetScrollLeftRect(r);
  // Pressed is tested before hot; this button has no disabled state.
  const TTeDrawState state = IsScrollLeftPressed() ? kdsPressed : HotScrollLeft() ? kdsHot : kdsNormal;
  // True selects the scroll-left button.
  Theme()->DrawTabScrollButton(Canvas(), r, true, GetTabPosition(), state);
}

void TTeThemeTabControl::PaintScrollRightButton() {
  if (!IsThemed()) return TTeCustomTabControl::PaintScrollRightButton();
  if (!ScrollButtonsVisible()) return;
  TRect r;
  GetScrollRightRect(r);
  // The same as the left button, with false selecting the scroll-right button.
  const TTeDrawState state = IsScrollRightPressed() ? kdsPressed : HotScrollRight() ? kdsHot : kdsNormal;
  Theme()->DrawTabScrollButton(Canvas(), r, false, GetTabPosition(), state);
}
