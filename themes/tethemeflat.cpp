// The theme "Flat": its tables, its form frame and its menus.  The control parts are in
// tethemeflat_controls.cpp.
//
// Sections: registration / tables / form frame / menus.
#include "themes/tethemeflat.h"

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Menus.h"
#include "themed_controls/te_menus.h"
#include "themes/tethemeparts.h"

// ============================================================================ registration

const TClassInfo& TTeThemeFlat::ClassInfo() {
  // Registration data naming TTeTheme as the parent, built once as a function-local static.
  static const TClassInfo info = TClassInfo::Of<TTeThemeFlat, TTeTheme>("TTeThemeFlat");
  return info;
}

const TTeThemeClass& TTeThemeFlat::ThemeClass() {
  // The theme's entry under the name "Flat"; the lambda returns true without testing anything.
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeFlat>("Flat", [] { return true; });
  return cls;
}

// ============================================================================ tables

namespace {
using namespace te_parts;

// Indexed by TTeMetricKind. A derived theme such as Cool Flat replaces the whole table through its
// own GetMetric rather than adjusting entries here.
constexpr int32_t kFlatMetrics[30] = {3,  3,  23, 20, 10, 18, 15, 14, 12, 6,  6,  1,  6,  6,  23,
                                      17, 13, 13, 13, 13, 11, 22, 10, 22, 17, 17, 1,  21, 15, 11};
// One hot colour serves kckHot, the menu-bar selection and the popup selection.
constexpr TColor kFlatHot = 0x00D2BDB6;
}  // namespace

// Kinds from 30 up return 0 instead of reading past the table.
int32_t TTeThemeFlat::GetMetric(TTeMetricKind Kind) { return Kind < 30 ? kFlatMetrics[Kind] : 0; }

TColor TTeThemeFlat::BaseColor(TTeColorKind Kind) {
  // The button face is resolved to RGB once so that Darker and Lighter start from an actual colour
  // rather than a system-colour reference.
  const TColor face = ColorToRGB(clBtnFace);
  switch (Kind) {
    case kckActiveCaption: return clActiveCaption;
    case kckInactiveCaption: return clInactiveCaption;
    case kckCaptionTextShadow: return 0x00000000;
    case kckActiveCaptionText:
    case kckInactiveCaptionText: return 0x00FFFFFF;
    case kckWindow: return clWindow;
    case kckFrame: return clBtnShadow;
    case kckPressed: return Darker(face, 30);
    case kckDisabled: return 0x00FBFEFE;
    case kckDisabledFrame: return 0x00B1C5C5;
    case kckFace: return clBtnFace;
    case kckHot: return kFlatHot;
    case kckMenuFrame: return clBtnShadow;
    case kckMenuBar: return Lighter(face, 10);
    case kckMenuBarSelected: return kFlatHot;
    case kckPopupMenu: return Lighter(face, 10);
    case kckPopupSelected: return kFlatHot;
    case kckMenuBarText:
    case kckMenuBarSelectedText:
    case kckPopupText:
    case kckPopupSelectedText: return clMenuText;
    case kckDisabledText: return 0x00808080;
    case kckPanelCaptionText: return 0x00000000;
    case kckPanelCaptionLight: return 0x00FFCE95;
    case kckPanelCaptionDark: return 0x00C56A31;
    default: return TColor(FallbackPixel);  // kind 4 and every kind above the table
  }
}

// All colour requests go through the virtual BaseColor, so a derived table takes effect, and then
// through ShiftedColor. The only unshifted colour drawn in this file is the caption gradient's end
// in DrawCaption.
TColor TTeThemeFlat::GetColor(TTeColorKind Kind) { return ShiftedColor(BaseColor(Kind)); }

AnsiString TTeThemeFlat::GetFontName(TTeFontKind) { return "Tahoma"; }

// Caption fonts are 9 and every other kind is 8; the name is Tahoma and the style is empty for all
// kinds.
int32_t TTeThemeFlat::GetFontSize(TTeFontKind Kind) { return Kind == kfkCaption ? 9 : 8; }

TFontStyles TTeThemeFlat::GetFontStyle(TTeFontKind) { return TFontStyles{}; }

// Focused shares the pressed colour. kdsNormal, kdsDefault and any other state fall to the face
// colour, whereas DrawButton gives kdsDefault the pressed colour.
TColor TTeThemeFlat::StateColor(TTeDrawState State) {
  switch (State) {
    case kdsHot: return GetColor(kckHot);
    case kdsPressed:
    case kdsFocused: return GetColor(kckPressed);
    case kdsDisabled: return GetColor(kckDisabled);
    default: return GetColor(kckFace);
  }
}

// Focused, disabled and normal states draw no ring, so a focused part shows the pressed colour
// with a flat surface.
void TTeThemeFlat::StateRelief(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, TColor C) {
  if (State == kdsPressed)
    SunkenRing(Canvas, Rect, C, 30);
  else if (State == kdsHot)
    RaisedRing(Canvas, Rect, C, 30);
}

// Flags are passed through DrawTextBiDiModeFlags before the text is drawn.
void TTeThemeFlat::DrawText(TCanvas* Canvas, const WideString& Text, TRect Rect, uint32_t Flags) {
  DrawWideText(Canvas, Text, Rect, DrawTextBiDiModeFlags(Flags));
}

// ============================================================================ form frame

void TTeThemeFlat::DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                               TTeBorderStyle) {
  const TRect c = Rect(BorderRect.Left, BorderRect.Left, BorderRect.Right, BorderRect.Top);
  // The system's gradient end, not shifted.
  const TColor end = TColor(GetSysColor(Active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
  // The gradient runs from the shifted caption colour to the system's unshifted gradient end.
  FillGradient(Canvas, c, GetColor(Active ? kckActiveCaption : kckInactiveCaption), end, false);
  const TColor face = GetColor(kckFace);
  // Three nested rings make the window frame: a raised ring by 150, a 3D ring from face to face
  // darkened by 90, and a plain face ring. Each ring is drawn one inset further in.
  TRect r = Rect(0, 0, Width, Height);
  RaisedRing(Canvas, r, face, 150);
  Inset(r);
  DrawFrame3D(Canvas, r, face, Darker(face, 90));
  Inset(r);
  DrawFrameRect(Canvas, r, face);
}

void TTeThemeFlat::DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot,
                                     bool Pressed, bool, TTeBorderStyle) {
  // Only Hot changes the colour; unlike Cool Flat, pressing keeps the face or hot colour and shows
  // only through the rings.
  const TColor c = GetColor(Hot ? kckHot : kckFace);
  TRect r = Rect;
  FillRectColor(Canvas, r, c);
  // Pressed reverses both rings: a sunken ring in place of the raised one, and the 3D ring's two
  // colours swapped.
  if (Pressed) {
    SunkenRing(Canvas, r, c, 150);
    Inset(r);
    DrawFrame3D(Canvas, r, Darker(c, 90), c);
  } else {
    RaisedRing(Canvas, r, c, 150);
    Inset(r);
    DrawFrame3D(Canvas, r, c, Darker(c, 90));
  }
  // The glyph is drawn over the full Rect, not the inset one; Pressed is passed on with it.
  DrawCaptionGlyph(Canvas, Rect, Kind, Pressed);
}

// ============================================================================ menus

void TTeThemeFlat::MeasureMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  // Measuring is left to a shared helper that receives this theme; the results come back through
  // Width and Height.
  MeasureBarItem(this, Canvas, Item, Width, Height);
}

void TTeThemeFlat::MeasurePopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  MeasurePopupItem(this, Canvas, Item, Width, Height);
}

void TTeThemeFlat::DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  // A solid bar fill with a menu-frame outline drawn on top of its edge.
  const TRect r = Rect(0, 0, Width, Height);
  FillRectColor(Canvas, r, GetColor(kckMenuBar));
  DrawFrameRect(Canvas, r, GetColor(kckMenuFrame));
}

void TTeThemeFlat::DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  // Only three rings are drawn, a menu-frame outline and two popup-coloured rings inside it; the
  // interior is not filled here.
  TRect r = Rect(0, 0, Width, Height);
  const TColor popup = GetColor(kckPopupMenu);
  DrawFrameRect(Canvas, r, GetColor(kckMenuFrame));
  Inset(r);
  DrawFrameRect(Canvas, r, popup);
  Inset(r);
  DrawFrameRect(Canvas, r, popup);
}

void TTeThemeFlat::DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool Hot) {
  // The font is set first so that the text drawn later in PaintMenuBarItemState uses the menu-bar
  // font.
  SetThemeFont(this, Canvas, kfkMenuBar);
  TRect r = Rect;
  // The first inset leaves the outermost ring unpainted. A hosted item is filled with the face
  // colour and any other item with the bar colour; a second inset gives the state area.
  Inset(r);
  FillRectColor(Canvas, r, GetColor(Item->GetHost() ? kckFace : kckMenuBar));
  Inset(r);
  PaintMenuBarItemState(Canvas, Item, r, Selected, Hot);
}

void TTeThemeFlat::PaintMenuBarItemState(TCanvas* Canvas, TTeCustomItem* Item, const TRect& R, bool Selected,
                                         bool Hot) {
  // Items with a host are drawn as flat speed buttons; items without one get a filled selection
  // box.
  const bool onBar = Item->GetHost();
  if (!Selected) {
    // Unselected items draw a normal button only on the bar; in both cases the text takes the bar
    // text colour.
    if (onBar) DrawSpeedButton(Canvas, R, kdsNormal, true, false);
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else if (onBar) {
    // Selected on the bar: a hot button when Hot, a pressed button otherwise.
    DrawSpeedButton(Canvas, R, Hot ? kdsHot : kdsPressed, true, false);
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else {
    // Selected off the bar: filled with the hot or selected colour, given the selected text
    // colour, and outlined in the menu frame colour.
    FillRectColor(Canvas, R, GetColor(Hot ? kckHot : kckMenuBarSelected));
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarSelectedText));
    DrawFrameRect(Canvas, R, GetColor(kckMenuFrame));
  }
  // The caption is converted from ANSI to wide and centred in R, using the font colour set just
  // above.
  DrawText(Canvas, AnsiToWide(Item->GetCaption()), R, kTextCentre);
}

void TTeThemeFlat::DrawMenuBarSysItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                      bool Hot) {
  TRect r = Rect;
  Inset(r);
  FillRectColor(Canvas, r, GetColor(kckPopupMenu));
  UINT s = DFCS_BUTTONPUSH;
  // Unselected gives a plain push button; selected and hot adds DFCS_FLAT; selected but not hot
  // adds DFCS_PUSHED.
  if (Selected) s |= Hot ? DFCS_FLAT : DFCS_PUSHED;
  switch (Item->MDIKind) {
    case kmkClose:
    case kmkRestore:
    case kmkMinimize: {
      // Close, restore and minimise are drawn 2 further in than the popup-coloured fill.
      Inset(r, 2);
      const UINT glyph = Item->MDIKind == kmkClose     ? DFCS_CAPTIONCLOSE
                         : Item->MDIKind == kmkRestore ? DFCS_CAPTIONRESTORE
                                                       : DFCS_CAPTIONMIN;
      // The Win32 call takes a pointer to a RECT, so r is copied into one.
      RECT rc = r;
      DrawFrameControl(Canvas->GetHandle(), &rc, DFC_CAPTION, s | glyph);
      // The frame outline is drawn after the system control, on top of its edge.
      DrawFrameRect(Canvas, r, GetColor(kckFrame));
      break;
    }
    // The system icon item only gets a background, plain when unselected and selected-coloured
    // with an outline when selected; no icon is drawn here.
    case kmkSystemIcon:
      Inset(r);
      if (!Selected) {
        FillRectColor(Canvas, r, GetColor(kckPopupMenu));
      } else {
        FillRectColor(Canvas, r, GetColor(kckPopupSelected));
        DrawFrameRect(Canvas, r, GetColor(kckMenuFrame));
      }
      break;
    // Any other MDI kind keeps just the popup-coloured fill from above.
    default: break;
  }
}

void TTeThemeFlat::DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool) {
  // Separators return straight after their line; face, body and submenu dot are skipped.
  if (Item->IsSeparator()) return DrawPopupSeparator(Canvas, Rect, GetColor(kckPopupMenu));
  DrawPopupItemFace(this, Canvas, Rect, Selected);
  DrawPopupItemBody(this, Canvas, Item, Rect, GetColor(kckDisabledText));
  // Only items that have children get the submenu dot, drawn after the body.
  if (Item->Count() > 0) DrawSubMenuDot(Canvas, Rect);
}

void TTeThemeFlat::DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) {
  FillRectColor(Canvas, Rect, GetColor(kckPopupMenu));
  // Hot draws a sunken ring in the menu frame colour over the popup fill.
  if (Hot) SunkenRing(Canvas, Rect, GetColor(kckMenuFrame), 30);
  const TColor arrow = GetColor(kckPopupText);
  // The canvas font takes the arrow colour as well before the arrow is drawn.
  Canvas->GetFont()->SetColor(arrow);
  DrawMenuArrow(Canvas, Rect, Direction, arrow);
}
