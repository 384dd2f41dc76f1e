// The theme "Lines": its colour table and its striped caption.
#include "themes/tethemelines.h"

#include "platform/runtime/TypInfo.h"
#include "themes/tethemeparts.h"

const TClassInfo& TTeThemeLines::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemeLines, TTeThemeHighlight>("TTeThemeLines");
  return info;
}

const TTeThemeClass& TTeThemeLines::ThemeClass() {
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeLines>("Lines", [] { return true; });
  return cls;
}

TColor TTeThemeLines::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckActiveCaption: return PixelToColor(PressedBluePixel);
    case kckInactiveCaption: return PixelToColor(BtnShadowPixel());
    case kckFace: return PixelToColor(BtnFacePixel());
    case kckMenuBar:
    case kckPopupMenu: return PixelToColor(WindowPixel());
    default: return TTeThemeHighlight::BaseColor(Kind);
  }
}

void TTeThemeLines::DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect,
                                bool Active, TTeBorderStyle) {
  const TRect c = Rect(BorderRect.Left, BorderRect.Left, BorderRect.Right, BorderRect.Top);
  FillRectColor(Canvas, c, GetColor(Active ? kckActiveCaption : kckInactiveCaption));
  // Stripes on the window rows 3k; those above the band are under the frame, those below it
  // would fall on the client area.
  te_parts::DrawStripes(Canvas, c, 0, clBtnShadow);
  DrawCaptionFrame(Canvas, Width, Height, c);
}
