// The theme "Advanced": its tables, reliefs, form frame and menus.  The control parts are in
// tethemestd_controls.cpp.
//
// Sections: registration / tables / reliefs / form frame / menus.
#include "themes/tethemestd.h"

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Menus.h"
#include "themed_controls/te_menus.h"
#include "themes/tethemeparts.h"

// ============================================================================ registration

const TClassInfo& TTeThemeStd::ClassInfo() {
  // Built once, on the first call, as a static local; the entry records TTeTheme as the parent
  // class, so type queries see TTeThemeStd as a kind of TTeTheme.
  static const TClassInfo info = TClassInfo::Of<TTeThemeStd, TTeTheme>("TTeThemeStd");
  return info;
}

const TTeThemeClass& TTeThemeStd::ThemeClass() {
  // Registers the class under the name "Advanced". The lambda passed with it returns true
  // unconditionally, so whatever MakeThemeClass asks of it is always answered yes.
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeStd>("Advanced", [] { return true; });
  return cls;
}

// ============================================================================ tables

namespace {
using namespace te_parts;

// Indexed directly by TTeMetricKind, with one entry per kind from 0 to 29. The order of the
// entries must follow the order of the enum.
constexpr int32_t kStdMetrics[30] = {3,  3,  23, 20, 10, 18, 15, 14, 12, 6,  6,  1,  6,  6,  23,
                                     17, 13, 13, 13, 13, 11, 22, 10, 22, 17, 17, 1,  21, 15, 11};

// Converts the item's ANSI caption to wide text. Both the measuring and the drawing methods call
// it, so the width measured is the width of the text that is later drawn.
WideString ItemCaption(const TTeCustomItem* Item) { return AnsiToWide(Item->GetCaption()); }
}  // namespace

// Any kind from 30 up yields 0 rather than reading past the end of kStdMetrics, so a metric kind
// added later reads as zero until the table is extended.
int32_t TTeThemeStd::GetMetric(TTeMetricKind Kind) { return Kind < 30 ? kStdMetrics[Kind] : 0; }

// Holds the raw colours: system colour constants, fixed RGB values, or the lightened button face
// for the two menu kinds. GetColor applies the shift afterwards, so overriding this in a subclass
// changes a colour before the shift, not after it.
TColor TTeThemeStd::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckActiveCaption: return clActiveCaption;
    case kckInactiveCaption: return clInactiveCaption;
    case kckCaptionTextShadow: return 0x00000000;
    case kckActiveCaptionText:
    case kckInactiveCaptionText: return 0x00FFFFFF;
    case kckWindow: return clWindow;
    case kckFrame: return 0x00000000;
    case kckPressed: return clHighlight;
    case kckDisabled: return 0x00FBFEFE;
    case kckDisabledFrame: return 0x00B1C5C5;
    case kckFace: return clBtnFace;
    case kckHot: return 0x00DCDCE6;
    case kckMenuFrame: return 0x00000000;
    // Lightened from the system colour at each call, so a changed face colour shows at once.
    case kckMenuBar:
    case kckPopupMenu: return Lighter(ColorToRGB(clBtnFace), 10);
    case kckMenuBarSelected:
    case kckPopupSelected: return clHighlight;
    case kckMenuBarText:
    case kckPopupText: return clMenuText;
    case kckMenuBarSelectedText:
    case kckPopupSelectedText: return clHighlightText;
    case kckDisabledText: return 0x00808080;
    case kckPanelCaptionText: return 0x00000000;
    case kckPanelCaptionLight: return 0x00FFCE95;
    case kckPanelCaptionDark: return 0x00C56A31;
    default: return TColor(FallbackPixel);  // kind 4 and every kind above the table
  }
}

// Every colour the theme draws with goes through this method, so a subclass's BaseColor values are
// shifted the same way as these.
TColor TTeThemeStd::GetColor(TTeColorKind Kind) { return ShiftedColor(BaseColor(Kind)); }

AnsiString TTeThemeStd::GetFontName(TTeFontKind) { return "Tahoma"; }

// Caption fonts are 9 point and every other kind is 8 point. All kinds share the Tahoma face.
int32_t TTeThemeStd::GetFontSize(TTeFontKind Kind) { return Kind == kfkCaption ? 9 : 8; }

TFontStyles TTeThemeStd::GetFontStyle(TTeFontKind Kind) {
  // Only kfkCaption and kfkToolCaption are bold; every other kind gets the empty style set.
  return Kind == kfkCaption || Kind == kfkToolCaption ? TFontStyles{fsBold} : TFontStyles{};
}

TColor TTeThemeStd::StateColor(TTeDrawState State) {
  // Normal and pressed both fall through to kckFace; only disabled and hot get colours of their
  // own.
  return GetColor(State == kdsDisabled ? kckDisabled : State == kdsHot ? kckHot : kckFace);
}

void TTeThemeStd::MarkColours(TTeDrawState State, TColor& Box, TColor& Mark) {
  // The inside of the box is the face colour when disabled, the hot colour when hot, and the
  // window colour otherwise. The mark is the frame colour unless the part is disabled.
  Box = GetColor(State == kdsDisabled ? kckFace : State == kdsHot ? kckHot : kckWindow);
  Mark = GetColor(State == kdsDisabled ? kckDisabled : kckFrame);
}

void TTeThemeStd::DrawText(TCanvas* Canvas, const WideString& Text, TRect Rect, uint32_t Flags) {
  // Flags pass through DrawTextBiDiModeFlags before drawing. Rect is taken by value, so the
  // caller's rectangle is never changed.
  DrawWideText(Canvas, Text, Rect, DrawTextBiDiModeFlags(Flags));
}

// ============================================================================ reliefs

void TTeThemeStd::ClassicRings(TCanvas* Canvas, TRect& R, TColor C, bool Sunken) {
  if (Sunken) {
    SunkenRing(Canvas, R, C, OuterRelief());
    Inset(R);
    // DrawFrame3D's first colour is the dark edge here, which gives the sunken order described in
    // the header. Callers that paint the inside Inset R once more after this call, as DrawCaption
    // and DrawPopupMenuBackground do.
    DrawFrame3D(Canvas, R, Darker(C, InnerRelief()), C);
  } else {
    RaisedRing(Canvas, R, C, OuterRelief());
    Inset(R);
    DrawFrame3D(Canvas, R, C, Darker(C, InnerRelief()));
  }
}

void TTeThemeStd::CheckBoxWell(TCanvas* Canvas, TRect& R, TColor Face) {
  // The strengths are the reverse of ClassicRings: the outer ring uses InnerRelief and the inner
  // dark edge uses OuterRelief.
  SunkenRing(Canvas, R, Face, InnerRelief());
  Inset(R);
  DrawFrame3D(Canvas, R, Darker(Face, OuterRelief()), Face);
}

// Draws only one ring, so after the single Inset R is already inside the relief, one pixel in from
// where it started.
void TTeThemeStd::PanelButtonRelief(TCanvas* Canvas, TRect& R, TColor C, bool Pressed) {
  if (Pressed)
    SunkenRing(Canvas, R, C, OuterRelief());
  else
    RaisedRing(Canvas, R, C, OuterRelief());
  Inset(R);
}

// ============================================================================ form frame

// Tool windows look the same.
void TTeThemeStd::DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect& BorderRect, bool Active,
                              TTeBorderStyle) {
  const TRect c = Rect(BorderRect.Left, BorderRect.Left, BorderRect.Right, BorderRect.Top);
  // The system's gradient end, not shifted.
  const TColor end = TColor(GetSysColor(Active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
  // The start colour is shifted through GetColor but the end colour is not, so the two ends of the
  // gradient can drift apart when a shift is applied.
  FillGradient(Canvas, c, GetColor(Active ? kckActiveCaption : kckInactiveCaption), end, false);
  const TColor face = GetColor(kckFace);
  // Frames the whole window with the two classic rings plus a plain face-coloured ring inside
  // them. Inset moves R off the inner ring before that third ring is drawn.
  TRect r = Rect(0, 0, Width, Height);
  ClassicRings(Canvas, r, face, false);
  Inset(r);
  DrawFrameRect(Canvas, r, face);
}

void TTeThemeStd::DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot,
                                    bool Pressed, bool, TTeBorderStyle) {
  // The whole button is filled first and the rings are drawn over its edge afterwards. The glyph
  // uses the original Rect rather than the inset r, and Pressed is passed on to it.
  const TColor c = GetColor(Hot ? kckHot : kckFace);
  TRect r = Rect;
  FillRectColor(Canvas, r, c);
  ClassicRings(Canvas, r, c, Pressed);
  DrawCaptionGlyph(Canvas, Rect, Kind, Pressed);
}

// ============================================================================ menus

void TTeThemeStd::MeasureMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  SetThemeFont(this, Canvas, kfkMenuBar);
  // The font is set before measuring and DrawMenuBarItem sets the same font, so the two agree. For
  // a caption 40 pixels wide, Width is 40 + 12 = 52.
  Width = GetWideTextWidth(Canvas, ItemCaption(Item), 0) + 12;
  Height = GetMetric(kmkMenuItemHeight);
}

void TTeThemeStd::MeasurePopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  SetThemeFont(this, Canvas, kfkPopupMenu);
  // Separators are 9 pixels high whatever the metric says.
  Height = Item->IsSeparator() ? 9 : GetMetric(kmkMenuItemHeight);
  // A zero shortcut gives an empty string, which adds no width.
  const WideString shortCut = Item->GetShortCut() ? AnsiToWide(ShortCutToText(Item->GetShortCut())) : WideString();
  // Width is caption plus shortcut plus 64. For example, a 60-pixel caption with a 35-pixel
  // shortcut text gives 159.
  Width = GetWideTextWidth(Canvas, ItemCaption(Item), 0) + GetWideTextWidth(Canvas, shortCut, 0) + 64;
}

void TTeThemeStd::DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  FillRectColor(Canvas, Rect(0, 0, Width, Height), GetColor(kckMenuBar));
}

void TTeThemeStd::DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  // kckMenuBar and kckPopupMenu both come from the same lightened face in BaseColor. Only the
  // rings are drawn here; the inside is not filled.
  const TColor m = GetColor(kckMenuBar);
  TRect r = Rect(0, 0, Width, Height);
  ClassicRings(Canvas, r, m, false);
  Inset(r);
  DrawFrameRect(Canvas, r, m);
}

void TTeThemeStd::DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool Hot) {
  SetThemeFont(this, Canvas, kfkMenuBar);
  TRect r = Rect;
  // The first Inset leaves a one-pixel margin that is filled with the bar colour. The second Inset
  // puts the highlight two pixels inside Rect.
  Inset(r);
  FillRectColor(Canvas, r, GetColor(kckMenuBar));
  Inset(r);
  if (!Selected) {
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else if (Item->GetHost()) {
    // An item with a host is shown as a flat speed button: hot as kdsHot, otherwise kdsPressed.
    // DrawSpeedButton draws a flat hot button raised and a pressed one sunken, and the text keeps
    // the bar's text colour.
    DrawSpeedButton(Canvas, r, Hot ? kdsHot : kdsPressed, true, false);
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else {
    // kckPressed and kckMenuBarSelected both map to clHighlight in BaseColor, so hot and selected
    // look the same unless a subclass's BaseColor separates them.
    FillRectColor(Canvas, r, GetColor(Hot ? kckPressed : kckMenuBarSelected));
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarSelectedText));
  }
  DrawText(Canvas, ItemCaption(Item), r, kTextCentre);
}

void TTeThemeStd::DrawMenuBarSysItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                     bool Hot) {
  TRect r = Rect;
  Inset(r);
  // The one-pixel margin is filled with a fixed light grey pixel value, not a theme colour.
  FillRectColor(Canvas, r, PixelToColor(LightGreyPixel));
  // Any MDI kind other than the system icon is drawn as an MDI caption button inside the grey
  // margin.
  if (Item->MDIKind != kmkSystemIcon) return DrawMdiCaptionButton(Canvas, r, Item->MDIKind, Selected, Hot);
  Inset(r);
  if (!Selected) return FillRectColor(Canvas, r, GetColor(kckPopupMenu));
  FillRectColor(Canvas, r, GetColor(kckPopupSelected));
  // Selected, the system icon gets the popup highlight with stripes in the button-shadow colour,
  // starting at the top of the inner rectangle.
  DrawStripes(Canvas, r, r.Top, PixelToColor(BtnShadowPixel()));
}

void TTeThemeStd::DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected, bool) {
  // Separators skip the font and the background and are drawn only by DrawPopupSeparator in the
  // popup colour.
  if (Item->IsSeparator()) return DrawPopupSeparator(Canvas, Rect, GetColor(kckPopupMenu));
  SetThemeFont(this, Canvas, kfkPopupMenu);
  FillRectColor(Canvas, Rect, GetColor(Selected ? kckPopupSelected : kckPopupMenu));
  // The font colour is set before DrawPopupItemBody runs, so the caption follows the selection
  // state. The disabled text colour is handed to the helper separately.
  Canvas->GetFont()->SetColor(GetColor(Selected ? kckPopupSelectedText : kckPopupText));
  DrawPopupItemBody(this, Canvas, Item, Rect, GetColor(kckDisabledText));
  // Only items with children get the submenu dot.
  if (Item->Count() == 0) return;
  // A 5-by-5 dot is centred in a 22-pixel box ending 2 pixels from the right edge. With Rect.Right
  // = 200 that box spans 176 to 198.
  const TRect dot = CentredBox(::Rect(Rect.Right - 24, Rect.Top, Rect.Right - 2, Rect.Bottom), 5, 5);
  // The dot is filled with the font colour just set, so on a selected item it takes the selected
  // text colour.
  FillRoundRect(Canvas, dot, 5, Canvas->GetFont()->GetColor());
  DrawRoundRectFrame(Canvas, dot, 5, GetColor(kckMenuFrame));
}

void TTeThemeStd::DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) {
  const TColor text = GetColor(kckPopupText), popup = GetColor(kckPopupMenu);
  Canvas->GetFont()->SetColor(text);
  FillRectColor(Canvas, Rect, popup);
  if (Hot) {
    TRect r = Rect;
    Inset(r);
    // Only the hot state adds the sunken ring, drawn one pixel inside the button. The arrow is
    // still centred on the full Rect.
    SunkenRing(Canvas, r, popup, InnerRelief());
  }
  DrawMenuArrow(Canvas, Rect, Direction, text);
}
