// The themed scroll bar.
#include "themes/ksthemescrollbars.h"

#include "platform/runtime/TypInfo.h"

namespace {
// Constructing this object during static initialization registers the scroll bar's class
// information.
struct TScrollBarsUnit {
  TScrollBarsUnit() { RegisterClass(TTeThemeScrollBar::ClassInfo()); }
};
const TScrollBarsUnit scrollBarsUnit;
}  // namespace

const TClassInfo& TTeThemeScrollBar::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeScrollBar, TTeCustomScrollBar>("TTeThemeScrollBar")
          .Prop("ThemeEngine", &TTeThemeScrollBar::GetThemeEngine, &TTeThemeScrollBar::SetThemeEngine)
          .Prop("Version", &TTeThemeScrollBar::GetVersion, &TTeThemeScrollBar::SetVersion)
          .Stored(false);
  return info;
}

// Themed or not, a new bar has border width 0.
TTeThemeScrollBar::TTeThemeScrollBar(TComponent* AOwner) : TTeThemed(AOwner) { SetBorderWidth(0); }

// Example: enabled, pressed and hot gives kdsPressed; disabled and pressed gives kdsDisabled.
TTeDrawState TTeThemeScrollBar::PartState(bool Pressed, bool Hot) const {
  if (!GetEnabled()) return kdsDisabled;
  if (Pressed) return kdsPressed;
  if (Hot) return kdsHot;
  return kdsNormal;
}

int32_t TTeThemeScrollBar::GetButtonSize() {
  // An unthemed bar keeps the base button size, and a themed one takes the theme's scroll button
  // metric.
  if (!IsThemed()) return TTeCustomScrollBar::GetButtonSize();
  return Theme()->GetMetric(kmkScrollButtonSize);
}

void TTeThemeScrollBar::PaintBorder() {
  // A themed bar draws no border at all; only the unthemed path calls the base.
  if (!IsThemed()) TTeCustomScrollBar::PaintBorder();
}

void TTeThemeScrollBar::PaintTrack() {
  if (!IsThemed()) return TTeCustomScrollBar::PaintTrack();
  // The track covers the whole control, so the buttons and thumb painted after it lie on top of
  // it.
  Theme()->DrawScrollBarTrack(Canvas(), Rect(0, 0, Width(), Height()), GetKind());
}

void TTeThemeScrollBar::PaintLineUpButton() {
  if (!IsThemed()) return TTeCustomScrollBar::PaintLineUpButton();
  TRect r;
  GetLineUpButtonRect(r);
  // True selects the line-up or line-left button; each arrow has its own pressed and hot flags.
  Theme()->DrawScrollBarButton(Canvas(), r, GetKind(), true, PartState(IsLineUpPressed(), HotLineUp()));
}

void TTeThemeScrollBar::PaintLineDownButton() {
  if (!IsThemed()) return TTeCustomScrollBar::PaintLineDownButton();
  TRect r;
  GetLineDownButtonRect(r);
  Theme()->DrawScrollBarButton(Canvas(), r, GetKind(), false, PartState(IsLineDownPressed(), HotLineDown()));
}

void TTeThemeScrollBar::PaintThumb() {
  if (!IsThemed()) return TTeCustomScrollBar::PaintThumb();
  TRect r;
  GetThumbRect(r);
  // While the thumb is tracking it is drawn pressed.
  Theme()->DrawScrollBarThumb(Canvas(), r, GetKind(), PartState(IsThumbTracking(), HotThumb()));
}

void TTeThemeScrollBar::PaintContent() {
  // The base content is painted in every case; a themed bar then paints its parts over it in this
  // order: border, track, arrows, thumb, pressed page areas.
  TTeCustomScrollBar::PaintContent();
  if (!IsThemed()) return;
  PaintBorder();
  PaintTrack();
  // The arrows are painted only when the bar shows buttons.
  if (GetShowButtons()) {
    PaintLineUpButton();
    PaintLineDownButton();
  }
  // Without a thumb, no pressed page area is drawn either.
  if (!IsThumbVisible()) return;
  PaintThumb();
  // A pressed page area: the shadow colour one pixel inside the bar's long edges.
  auto page = [&](TRect r, bool pressed) {
    if (!pressed) return;
    // Example: a horizontal page rect with Top 0 and Bottom 18 is filled from Top 1 to Bottom 17,
    // so the bar's long edges stay visible.
    if (GetKind() == sbHorizontal)
      r.Top += 1, r.Bottom -= 1;
    else
      r.Left += 1, r.Right -= 1;
    FillRectColor(Canvas(), r, clBtnShadow);
  };
  TRect up, down;
  GetPageUpRect(up);
  GetPageDownRect(down);
  // Only a page area that is pressed gets the shadow; the other keeps the track's look.
  page(up, IsPageUpPressed());
  page(down, IsPageDownPressed());
}
