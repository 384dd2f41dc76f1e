// The theme "Highlight": its tables, its form frame and its menus.  The control parts are in
// tethemehighlight_controls.cpp.
//
// Sections: registration / tables / form frame / menus.
#include "themes/tethemehighlight.h"

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "themed_controls/te_menus.h"
#include "themes/ksthemeengine.h"
#include "themes/tethemeparts.h"

// ============================================================================ registration

const TClassInfo& TTeThemeHighlight::ClassInfo() {
  // The function-local static is built on the first call only, and every later call returns that
  // same object.
  static const TClassInfo info = TClassInfo::Of<TTeThemeHighlight, TTeTheme>("TTeThemeHighlight");
  return info;
}

const TTeThemeClass& TTeThemeHighlight::ThemeClass() {
  // The availability callback passed with the name "Highlight" always returns true, so nothing in
  // this code ever marks the theme as unavailable.
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeHighlight>("Highlight", [] { return true; });
  return cls;
}

// ============================================================================ tables

namespace {
using namespace te_parts;

// Thirty metrics, indexed directly by TTeMetricKind. GetMetric reads from here, and the menu code
// gets kmkMenuItemHeight through it.
constexpr int32_t kMetrics[30] = {4,  4,  26, 20, 10, 20, 16, 14, 12, 7,  7,  1,  6,  6,  23,
                                  17, 13, 13, 13, 13, 11, 22, 4,  22, 17, 17, 1,  21, 15, 11};
}  // namespace

// Any kind from 30 up returns 0 rather than reading past the end of kMetrics.
int32_t TTeThemeHighlight::GetMetric(TTeMetricKind Kind) { return Kind < 30 ? kMetrics[Kind] : 0; }

// These are the raw colours before shifting. Some come from system colour constants, some are
// fixed literals, and some are converted from the shared pixel values. Only GetColor adds the
// shift.
TColor TTeThemeHighlight::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckActiveCaption: return clActiveCaption;
    case kckInactiveCaption: return clInactiveCaption;
    case kckCaptionTextShadow: return 0x00000000;
    case kckActiveCaptionText: return 0x00FFFFFF;
    case kckInactiveCaptionText: return 0x00FFFFFF;
    case kckWindow: return PixelToColor(WindowPixel());
    case kckFrame: return PixelToColor(FrameBluePixel);
    case kckPressed: return PixelToColor(PressedBluePixel);
    case kckDisabled: return 0x00FBFEFE;
    case kckDisabledFrame: return 0x00B1C5C5;
    case kckFace: return clBtnFace;
    case kckHot: return PixelToColor(HotOrangePixel);
    case kckMenuFrame: return PixelToColor(FrameBluePixel);
    case kckMenuBar: return clBtnFace;
    case kckMenuBarSelected: return PixelToColor(PressedBluePixel);
    case kckPopupMenu: return clBtnFace;
    case kckPopupSelected: return PixelToColor(PressedBluePixel);
    case kckMenuBarText: return 0x00000000;
    case kckMenuBarSelectedText: return 0x00FFFFFF;
    case kckPopupText: return 0x00000000;
    case kckPopupSelectedText: return 0x00FFFFFF;
    case kckDisabledText: return 0x00808080;
    case kckPanelCaptionText: return 0x00000000;
    case kckPanelCaptionLight: return 0x00FFCE95;
    case kckPanelCaptionDark: return 0x00C56A31;
    default: return TColor(FallbackPixel);  // kind 4 and every kind above the table
  }
}

// Every GetColor result goes through ShiftedColor. The few places that call PixelToColor directly,
// such as the light grey behind the MDI system items and the trackbar thumb outline, skip the
// shift.
TColor TTeThemeHighlight::GetColor(TTeColorKind Kind) { return ShiftedColor(BaseColor(Kind)); }

// The font kind is ignored, so every kind gets the same face name.
AnsiString TTeThemeHighlight::GetFontName(TTeFontKind) { return "Tahoma"; }

// Captions get 9; every other font kind gets 8.
int32_t TTeThemeHighlight::GetFontSize(TTeFontKind Kind) { return Kind == kfkCaption ? 9 : 8; }

// Only caption and tool caption fonts are bold. Every other kind gets an empty style set.
TFontStyles TTeThemeHighlight::GetFontStyle(TTeFontKind Kind) {
  return Kind == kfkCaption || Kind == kfkToolCaption ? TFontStyles{fsBold} : TFontStyles{};
}

// Hot maps to kckHot, pressed and focused map to kckPressed, and disabled maps to kckDisabled.
// Normal and any other state fall back to the face colour. The scroll bars, combo button, trackbar
// thumb and panel button all pick their fill here.
TColor TTeThemeHighlight::StateColor(TTeDrawState State) {
  switch (State) {
    case kdsHot: return GetColor(kckHot);
    case kdsPressed:
    case kdsFocused: return GetColor(kckPressed);
    case kdsDisabled: return GetColor(kckDisabled);
    default: return GetColor(kckFace);
  }
}

void TTeThemeHighlight::DrawText(TCanvas* Canvas, const WideString& Text, TRect Rect, uint32_t Flags) {
  // The caller's flags pass through DrawTextBiDiModeFlags before drawing, so every text call in
  // this theme gets the same bidi adjustment.
  DrawWideText(Canvas, Text, Rect, DrawTextBiDiModeFlags(Flags));
}

// ============================================================================ form frame

HRGN TTeThemeHighlight::CreateFormRegion(int32_t Width, int32_t Height, TTeBorderStyle) {
  // GDI round-rect regions leave out their right and bottom edges, so the +1 keeps the last column
  // and row. For example, a 200×150 form gets the region (0,0)-(201,151) with 3×3 corner rounding.
  // The border style is ignored.
  return CreateRoundRectRgn(0, 0, Width + 1, Height + 1, 3, 3);
}

// The caption gets its own outline first. Then the whole frame is drawn from the outside in: an
// outline, a raised ring of strength 30, one of strength 15, and finally a frame in face colour.
// Each step uses r after the Inset before it.
void TTeThemeHighlight::DrawCaptionFrame(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& Caption) {
  RoundOutline(Canvas, Caption, GetColor(kckFrame));
  TRect r = Rect(0, 0, Width, Height);
  const TColor face = GetColor(kckFace);
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  RaisedRing(Canvas, r, face, 30);
  Inset(r);
  RaisedRing(Canvas, r, face, 15);
  Inset(r);
  DrawFrameRect(Canvas, r, face);
}

void TTeThemeHighlight::DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect,
                                    bool Active, TTeBorderStyle) {
  const TRect c = Rect(BorderRect.Left, BorderRect.Left, BorderRect.Right, BorderRect.Top);
  // The gradient runs from the active or inactive caption colour to a fixed grey. DrawCaptionFrame
  // runs afterwards, so its outlines are drawn over the gradient's edges.
  FillGradient(Canvas, c, GetColor(Active ? kckActiveCaption : kckInactiveCaption), 0x00C8C8C8, false);
  DrawCaptionFrame(Canvas, Width, Height, c);
}

void TTeThemeHighlight::DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot,
                                          bool Pressed, bool, TTeBorderStyle) {
  // Pressed wins over Hot, and Hot wins over the plain face colour.
  const TColor c = GetColor(Pressed ? kckPressed : Hot ? kckHot : kckFace);
  TRect r = Rect;
  FillRectColor(Canvas, r, c);
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  if (Pressed)
    SunkenRing(Canvas, r, c, 30);
  else
    RaisedRing(Canvas, r, c, 30);

  // The glyph uses the original Rect, not the inset r, so the ring does not shrink the glyph's
  // box. The unnamed bool and the border style are not used.
  DrawCaptionGlyph(Canvas, Rect, Kind, Pressed);
}

// ============================================================================ menus

namespace {
// Captions are stored as AnsiString and widened here before being measured or drawn.
WideString CaptionOf(const TTeCustomItem* Item) { return AnsiToWide(Item->GetCaption()); }
}  // namespace

void TTeThemeHighlight::MeasureMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  SetThemeFont(this, Canvas, kfkMenuBar);
  // There are 12 pixels of padding around the caption. For example, a caption 40 px wide gives
  // Width 52.
  Width = GetWideTextWidth(Canvas, CaptionOf(Item), 0) + 12;
  Height = GetMetric(kmkMenuItemHeight);
}

void TTeThemeHighlight::MeasurePopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width,
                                             int32_t& Height) {
  SetThemeFont(this, Canvas, kfkPopupMenu);
  // Separators are a fixed 9 px high. Other items take their height from the metric table.
  Height = Item->IsSeparator() ? 9 : GetMetric(kmkMenuItemHeight);
  // A zero shortcut gives an empty string, so its width adds nothing to the total.
  const AnsiString shortCut = Item->GetShortCut() ? ShortCutToText(Item->GetShortCut()) : AnsiString();
  // The caption, the shortcut text and 64 px of fixed room are added together. For example, a 60
  // px caption with a 30 px shortcut gives 154.
  Width = GetWideTextWidth(Canvas, CaptionOf(Item), 0) + GetWideTextWidth(Canvas, AnsiToWide(shortCut), 0) + 64;
}

void TTeThemeHighlight::DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  const TRect r = Rect(0, 0, Width, Height);
  FillRectColor(Canvas, r, GetColor(kckMenuBar));
  DrawFrameRect(Canvas, r, GetColor(kckMenuFrame));
}

// The outer rectangle gets a popup-coloured frame and then the rounded menu-frame outline on top
// of it. Two more popup-coloured frames follow, each on a rectangle one Inset further in.
void TTeThemeHighlight::DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  TRect r = Rect(0, 0, Width, Height);
  const TColor popup = GetColor(kckPopupMenu);
  DrawFrameRect(Canvas, r, popup);
  RoundOutline(Canvas, r, GetColor(kckMenuFrame));
  Inset(r);
  DrawFrameRect(Canvas, r, popup);
  Inset(r);
  DrawFrameRect(Canvas, r, popup);
}

void TTeThemeHighlight::DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                        bool Hot) {
  SetThemeFont(this, Canvas, kfkMenuBar);
  TRect r = Rect;
  Inset(r);
  // The host pointer is tested only for being non-null. Hosted items fill with the face colour;
  // others fill with the menu bar colour.
  const bool onBar = Item->GetHost();
  FillRectColor(Canvas, r, GetColor(onBar ? kckFace : kckMenuBar));
  Inset(r);
  // There are three cases. An unselected item only sets the text colour. A selected hosted item
  // gets a speed-button face, hot or pressed, but keeps the plain text colour. A selected item
  // without a host gets a solid fill, selected text and an outline.
  if (!Selected) {
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else if (onBar) {
    DrawSpeedButton(Canvas, r, Hot ? kdsHot : kdsPressed, true, false);
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else {
    FillRectColor(Canvas, r, GetColor(Hot ? kckHot : kckMenuBarSelected));
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarSelectedText));
    RoundOutline(Canvas, r, GetColor(kckMenuFrame));
  }
  // The caption is centred in r, which is the rectangle after both Inset calls.
  DrawText(Canvas, CaptionOf(Item), r, kTextCentre);
}

void TTeThemeHighlight::DrawMenuBarSysItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                           bool Hot) {
  TRect r = Rect;
  Inset(r);
  // The grey background is painted first for every kind, so kinds not listed below show only this
  // fill.
  FillRectColor(Canvas, r, PixelToColor(LightGreyPixel));
  switch (Item->MDIKind) {
    case kmkClose:
    case kmkRestore:
    // The three window buttons share the MDI caption-button drawing and are passed the kind
    // unchanged.
    case kmkMinimize: DrawMdiCaptionButton(Canvas, r, Item->MDIKind, Selected, Hot); break;
    case kmkSystemIcon:
      // Only the system icon is inset a second time before its own fill or highlight.
      Inset(r);
      if (!Selected) {
        FillRectColor(Canvas, r, GetColor(kckPopupMenu));
      } else {
        FillRectColor(Canvas, r, GetColor(kckPopupSelected));
        DrawStripes(Canvas, r, r.Top, PixelToColor(BtnShadowPixel()));
        RoundOutline(Canvas, r, GetColor(kckMenuFrame));
      }
      break;
    default: break;
  }
}

void TTeThemeHighlight::DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                          bool) {
  // A separator returns here, before the font is set, and is drawn only in the popup colour.
  if (Item->IsSeparator()) return DrawPopupSeparator(Canvas, Rect, GetColor(kckPopupMenu));
  SetThemeFont(this, Canvas, kfkPopupMenu);
  if (Selected) {
    FillRectColor(Canvas, Rect, GetColor(kckPopupSelected));
    Canvas->GetFont()->SetColor(GetColor(kckPopupSelectedText));
    RoundOutline(Canvas, Rect, GetColor(kckMenuFrame));
  } else {
    FillRectColor(Canvas, Rect, GetColor(kckPopupMenu));
    Canvas->GetFont()->SetColor(GetColor(kckPopupText));
  }

  // The item body is drawn after the background and text colour are set. It is given the
  // disabled-text colour separately.
  DrawPopupItemBody(this, Canvas, Item, Rect, GetColor(kckDisabledText));
  // Items with children get a small round marker. A 5×5 square is centred in the strip from
  // Right-24 to Right-2. For example, with Right 200 the strip covers x 176 to 198 over the item's
  // full height.
  if (Item->Count() > 0) {
    TRect dot;
    TRect area = ::Rect(Rect.Right - 24, Rect.Top, Rect.Right - 2, Rect.Bottom);
    TRect square = ::Rect(0, 0, 5, 5);
    CenterRect(square, area, dot);
    // The marker is filled with the current font colour, so it follows the selected or unselected
    // text colour set above.
    FillRoundRect(Canvas, dot, 5, Canvas->GetFont()->GetColor());
    DrawRoundRectFrame(Canvas, dot, 5, GetColor(kckMenuFrame));
  }
}

void TTeThemeHighlight::DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) {
  // The arrow colour goes into the font as well as being passed to DrawMenuArrow below.
  const TColor arrow = GetColor(kckPopupText);
  Canvas->GetFont()->SetColor(arrow);
  const TColor popup = GetColor(kckPopupMenu);
  FillRectColor(Canvas, Rect, popup);
  // Only the hot state adds the outline and a sunken ring. A button that is not hot is just a flat
  // popup-coloured fill.
  if (Hot) {
    TRect r = Rect;
    RoundOutline(Canvas, r, GetColor(kckMenuFrame));
    Inset(r);
    SunkenRing(Canvas, r, popup, 30);
  }
  // The arrow is placed on the full Rect, not on the inset r.
  DrawMenuArrow(Canvas, Rect, Direction, arrow);
}
