// The themed status bar.
#include "themes/ksthemestatusbar.h"

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/TypInfo.h"

namespace {
// Constructing this object during static initialization registers the status bar's class
// information.
struct TStatusBarUnit {
  TStatusBarUnit() { RegisterClass(TTeThemeStatusBar::ClassInfo()); }
};
const TStatusBarUnit statusBarUnit;
}  // namespace

const TClassInfo& TTeThemeStatusBar::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeStatusBar, TTeCustomStatusBar>("TTeThemeStatusBar")
          .Prop("ThemeEngine", &TTeThemeStatusBar::GetThemeEngine, &TTeThemeStatusBar::SetThemeEngine)
          .Prop("Version", &TTeThemeStatusBar::GetVersion, &TTeThemeStatusBar::SetVersion)
          .Stored(false);
  return info;
}

// The bar's own face around the panels, which paint themselves.
void TTeThemeStatusBar::PaintBackground() {
  if (!IsThemed()) return TTeCustomStatusBar::PaintBackground();
  // The clip is changed directly on the device context, so it is saved first and restored after
  // drawing; otherwise the panel area would stay excluded for later painting.
  HDC dc = Canvas()->GetHandle();
  const int saved = SaveDC(dc);
  // With no panels nothing is excluded, and the theme's bar covers the whole control.
  if (GetPanels()->Count() > 0) {
    TRect panels;
    GetPanelsRect(panels);
    // Keeps the bar face off the panel area, which PaintPanel draws.
    ExcludeClipRect(dc, panels.Left, panels.Top, panels.Right, panels.Bottom);
  }
  Theme()->DrawStatusBar(Canvas(), Rect(0, 0, Width(), Height()));
  RestoreDC(dc, saved);
}

void TTeThemeStatusBar::PaintSizeGrip() {
  if (!IsThemed()) return TTeCustomStatusBar::PaintSizeGrip();
  TRect r;
  GetSizeGripRect(r);
  // The grip is drawn in the rectangle that GetSizeGripRect returns.
  Theme()->DrawSizeGrip(Canvas(), r);
}

// No clipping around an embedded control and no frame of its own: the theme's panel, then the content.
void TTeThemeStatusBar::PaintPanel(TTeStatusPanel* Panel, const TRect& Rect, bool IsLast) {
  if (!IsThemed()) return TTeCustomStatusBar::PaintPanel(Panel, Rect, IsLast);
  Theme()->DrawStatusPanel(Canvas(), Rect, Panel);
  // An owner-drawn panel gets the theme's panel face and then DrawPanel; its text and image are
  // not painted.
  if (Panel->GetStyle() == psOwnerDraw) return DrawPanel(Panel, Rect);
  TRect area;
  GetPanelArea(Panel, area);
  PaintText(Panel, area);
  // The image is painted after the text and uses the same area.
  if (Panel->GetShowImage()) PaintImage(Panel, area);
}
