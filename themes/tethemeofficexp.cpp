// The theme "OfficeXP".
//
// Sections: registration and colours / menus / controls / parts no control asks for.
#include "themes/tethemeofficexp.h"

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/ImgList.h"
#include "themed_controls/te_menus.h"
#include "themes/tethemeparts.h"

// ============================================================================ registration and colours

namespace {
using namespace te_parts;
constexpr TColor kOfficeHot = 0x00D2BDB6, kNavy = 0x00800000;
// Separators and scroll buttons keep a column of this width whatever the items' images.
constexpr int32_t kColumn = 22;
}  // namespace

const TClassInfo& TTeThemeOfficeXP::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemeOfficeXP, TTeThemeFlat>("TTeThemeOfficeXP");
  return info;
}

const TTeThemeClass& TTeThemeOfficeXP::ThemeClass() {
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeOfficeXP>("OfficeXP", [] { return true; });
  return cls;
}

// Only these kinds differ from the Flat table. Hot, menu-bar selection and popup selection share
// kOfficeHot.
TColor TTeThemeOfficeXP::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckFrame: return 0x00808080;
    case kckPressed: return 0x00B59285;
    case kckHot:
    case kckMenuBarSelected:
    case kckPopupSelected: return kOfficeHot;
    case kckMenuFrame: return kNavy;
    case kckPopupMenu: return 0x00FFFFFF;
    default: return TTeThemeFlat::BaseColor(Kind);
  }
}

// Hot, pressed and focused take the menu-frame colour. Every other state takes the plain frame
// colour.
TColor TTeThemeOfficeXP::BorderColor(TTeDrawState State) {
  return GetColor(State == kdsHot || State == kdsPressed || State == kdsFocused ? kckMenuFrame : kckFrame);
}

// ============================================================================ menus

void TTeThemeOfficeXP::DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  FillRectColor(Canvas, Rect(0, 0, Width, Height), GetColor(kckMenuBar));
}

void TTeThemeOfficeXP::DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                       bool Hot) {
  SetThemeFont(this, Canvas, kfkMenuBar);
  // The whole rect is filled first. The selection or hot look is then painted inside the inset
  // rect.
  FillRectColor(Canvas, Rect, GetColor(kckMenuBar));
  TRect r = Rect;
  Inset(r);
  PaintMenuBarItemState(Canvas, Item, r, Selected, Hot);
}

void TTeThemeOfficeXP::DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                         bool) {
  if (Item->IsSeparator()) {
    // A separator is the popup fill with a face-coloured column kColumn wide. A 1-pixel shadow
    // line sits 4 pixels down, from 2 pixels past the column to 2 pixels before the right edge.
    FillRectColor(Canvas, Rect, GetColor(kckPopupMenu));
    FillRectColor(Canvas, ::Rect(Rect.Left, Rect.Top, Rect.Left + kColumn, Rect.Bottom), GetColor(kckFace));
    FillRectColor(Canvas, ::Rect(Rect.Left + 2 + kColumn, Rect.Top + 4, Rect.Right - 2, Rect.Top + 5), clBtnShadow);
    return;
  }
  SetThemeFont(this, Canvas, kfkPopupMenu);
  // Ordinary items take their column width from the item, not the fixed kColumn.
  const int32_t column = Item->GetImageAreaWidth();
  // Selection fills the whole row, column included, and frames it in the menu-frame colour.
  if (Selected) {
    FillRectColor(Canvas, Rect, GetColor(kckPopupSelected));
    Canvas->GetFont()->SetColor(GetColor(kckPopupSelectedText));
    DrawFrameRect(Canvas, Rect, GetColor(kckMenuFrame));
  } else {
    FillRectColor(Canvas, Rect, GetColor(kckPopupMenu));
    FillRectColor(Canvas, ::Rect(Rect.Left, Rect.Top, Rect.Left + column, Rect.Bottom), GetColor(kckFace));
    Canvas->GetFont()->SetColor(GetColor(kckPopupText));
  }
  TCustomImageList* images = Item->GetImages();
  // Only a selected item with an image list and an image index of 0 or more gets the silhouette.
  // All others draw their mark.
  if (Selected && images && Item->GetImageIndex() >= 0) {
    // A grey silhouette where the image sits, the image itself raised 2 pixels above and left of it.
    const TPoint at = PopupImagePlace(Item, Rect);
    // The image is drawn enabled onto a white 32-bit bitmap of the image-list size. Every
    // non-white pixel is turned grey, then white is made transparent. White pixels inside the
    // image therefore leave holes in the silhouette.
    TBitmap shadow;
    shadow.SetPixelFormat(pf32bit);
    shadow.SetSize(images->GetWidth(), images->GetHeight());
    shadow.GetCanvas()->GetBrush()->SetColor(clWhite);
    shadow.GetCanvas()->FillRect(::Rect(0, 0, images->GetWidth(), images->GetHeight()));
    images->Draw(shadow.GetCanvas(), 0, 0, Item->GetImageIndex(), true);
    for (int32_t y = 0; y < shadow.GetHeight(); ++y)
      for (int32_t x = 0; x < shadow.GetWidth(); ++x)
        if (ColorToRGB(shadow.GetCanvas()->GetPixel(x, y)) != 0x00FFFFFF) shadow.GetCanvas()->SetPixel(x, y, 0x00808080);
    shadow.SetTransparentColor(clWhite);
    shadow.SetTransparent(true);
    Canvas->Draw(at.X, at.Y, &shadow);
    // The image goes 2 pixels up and left of the silhouette, drawn enabled or not as the item is.
    images->Draw(Canvas, at.X - 2, at.Y - 2, Item->GetImageIndex(), Item->GetEnabled());
  } else {
    DrawPopupItemMark(Canvas, Item, Rect);
  }
  DrawPopupItemTexts(this, Canvas, Item, Rect, GetColor(kckDisabledText));
  // Items with children get a dot instead of an arrow.
  if (Item->Count() > 0) DrawSubMenuDot(Canvas, Rect);
}

void TTeThemeOfficeXP::DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) {
  FillRectColor(Canvas, Rect, GetColor(kckPopupMenu));
  // The scroll button keeps the popup's face column. When hot, only the part right of the column
  // is framed, and the arrow is centred there.
  FillRectColor(Canvas, ::Rect(Rect.Left, Rect.Top, Rect.Left + kColumn, Rect.Bottom), GetColor(kckFace));
  const TRect r = ::Rect(Rect.Left + kColumn, Rect.Top, Rect.Right, Rect.Bottom);
  if (Hot) DrawFrameRect(Canvas, r, GetColor(kckMenuFrame));
  const TColor arrow = GetColor(kckPopupText);
  Canvas->GetFont()->SetColor(arrow);
  DrawMenuArrow(Canvas, r, Direction, arrow);
}

// ============================================================================ controls

void TTeThemeOfficeXP::DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) {
  TRect r = Rect(0, 0, Width, Height);
  // A disabled button is an outline only, with no fill.
  if (State == kdsDisabled) return DrawFrameRect(Canvas, r, GetColor(kckDisabled));
  // Fill: hot takes the hot colour, normal the face colour, and any other state the pressed
  // colour. The outline is the frame colour only when normal.
  const TColor c = GetColor(State == kdsHot ? kckHot : State == kdsNormal ? kckFace : kckPressed);
  DrawFrameRect(Canvas, r, GetColor(State == kdsNormal ? kckFrame : kckMenuFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
}

void TTeThemeOfficeXP::DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State,
                                    TCheckBoxState CheckState) {
  // Hot and focused get the menu-frame outline. A disabled box keeps the frame outline but draws
  // its mark in the disabled colour.
  const bool navy = State == kdsHot || State == kdsFocused;
  const TColor fill = GetColor(State == kdsHot ? kckHot : State == kdsFocused ? kckPressed : kckFace);
  const TColor outline = GetColor(navy ? kckMenuFrame : kckFrame);
  const TColor mark = State == kdsDisabled ? GetColor(kckDisabled) : outline;
  DrawFlatCheckBox(Canvas, Rect, outline, fill, mark, CheckState);
}

void TTeThemeOfficeXP::DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) {
  const TColor fill = GetColor(State == kdsHot ? kckHot : State == kdsFocused ? kckPressed : kckFace);
  // A ring of radius 6, a fill inset inside it, and when checked a dot inset 2 further in the mark
  // colour.
  const TColor mark = State == kdsDisabled ? TColor(BlackPixel)
                                           : GetColor(State == kdsHot || State == kdsFocused ? kckMenuFrame : kckFrame);
  TRect r = Rect;
  DrawRoundRectFrame(Canvas, r, 6, mark);
  Inset(r);
  FillRoundRect(Canvas, r, 2, fill);
  if (Checked) {
    Inset(r, 2);
    FillRoundRect(Canvas, r, 2, mark);
  }
}

void TTeThemeOfficeXP::DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                                           TTeDrawState State) {
  // Fill and outline follow StateColor and BorderColor. Pressed adds pushed and flat to the system
  // scroll glyph.
  FillRectColor(Canvas, Rect, StateColor(State));
  DrawFrameRect(Canvas, Rect, BorderColor(State));
  UINT s = Up ? (Kind == sbVertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT)
              : (Kind == sbVertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
  if (State == kdsPressed) s |= DFCS_PUSHED | DFCS_FLAT;
  DrawFrameControlGlyph(Canvas, Rect, DFC_SCROLL, s, clBlack);
}

void TTeThemeOfficeXP::DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind, TTeDrawState State) {
  TRect r = Rect;
  DrawFrameRect(Canvas, r, BorderColor(State));
  Inset(r);
  FillRectColor(Canvas, r, StateColor(State));
}

void TTeThemeOfficeXP::DrawTab(TCanvas* Canvas, const TRect& Rect, TTabPosition TabPosition, TTeDrawState State) {
  // Focused tabs take the face colour, hot tabs the hot colour, and the rest the pressed colour.
  const TColor c = GetColor(State == kdsFocused ? kckFace : State == kdsHot ? kckHot : kckPressed);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(State == kdsHot ? kckMenuFrame : kckFrame));
  Inset(r);
  // The side toward the body grows 1 pixel, so the fill covers the outline there. For a top tab,
  // the bottom edge opens.
  switch (TabPosition) {
    case tpTop: r.Bottom += 1; break;
    case tpBottom: r.Top -= 1; break;
    case tpLeft: r.Right += 1; break;
    case tpRight: r.Left -= 1; break;
  }
  FillRectColor(Canvas, r, c);
}

void TTeThemeOfficeXP::DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  // A disabled edit takes the disabled colours. Other states get the window fill and the
  // menu-frame colour.
  if (State == kdsDisabled)
    DrawRingedFrame(Canvas, Rect, GetColor(kckDisabled), GetColor(kckDisabledFrame), 7);
  else
    DrawRingedFrame(Canvas, Rect, GetColor(kckWindow), GetColor(kckMenuFrame), 7);
}

void TTeThemeOfficeXP::DrawComboButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(State == kdsHot ? kckMenuFrame : kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  // Only pressed gets the sunken ring.
  if (State == kdsPressed) SunkenRing(Canvas, r, c, 30);
  const int32_t shift = State == kdsPressed ? 1 : 0;
  // The 7×4 triangle is centred, lowered 1 pixel, and moved a further pixel right and down when
  // pressed.
  FillPolygonColor(Canvas, DownTriangle(Moved(CentredBox(r, 7, 4), shift, 1 + shift)), clBlack);
}

void TTeThemeOfficeXP::DrawSpeedButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                                       bool Down) {
  // Disabled speed buttons draw nothing.
  if (State == kdsDisabled) return;
  // A box: an outline, then the fill inside it; a face: the fill, then the outline over it.
  auto box = [&](TTeColorKind Fill, TTeColorKind Outline) {
    TRect r = Rect;
    DrawFrameRect(Canvas, r, GetColor(Outline));
    Inset(r);
    FillRectColor(Canvas, r, GetColor(Fill));
  };
  auto face = [&](TTeColorKind Fill, TTeColorKind Outline) {
    FillRectColor(Canvas, Rect, GetColor(Fill));
    DrawFrameRect(Canvas, Rect, GetColor(Outline));
  };
  // Flat buttons draw only in the normal, hot and pressed states. A normal flat button is the bar
  // colour, with the face added when Down.
  if (Flat) {
    if (State == kdsNormal) {
      FillRectColor(Canvas, Rect, GetColor(kckMenuBar));
      if (Down) face(kckPressed, kckMenuFrame);
    } else if (State == kdsHot) {
      box(Down ? kckPressed : kckHot, kckMenuFrame);
    } else if (State == kdsPressed) {
      box(kckPressed, kckMenuFrame);
    }
    return;
  }
  // Non-flat buttons draw only when normal or pressed. A pressed Down button gets the pressed fill
  // with a hot outline.
  if (State == kdsNormal) {
    if (Down)
      face(kckHot, kckMenuFrame);
    else
      box(kckMenuBar, kckFrame);
  } else if (State == kdsPressed) {
    if (Down)
      face(kckPressed, kckHot);
    else
      box(kckPressed, kckMenuFrame);
  }
}

// ============================================================================ parts no control asks for

void TTeThemeOfficeXP::DrawTrackBarThumb(TCanvas* Canvas, const TRect& Rect, bool Vertical, uint8_t PointerKind,
                                         TTeDrawState State) {
  // Only hot takes the menu-frame outline here.
  const TColor c = StateColor(State), outline = GetColor(State == kdsHot ? kckMenuFrame : kckFrame);
  // Kind 0 is a filled rectangle. Kinds 1 and 2 are pentagons from ThumbPentagon, and higher kinds
  // draw nothing.
  if (PointerKind == 0) {
    TRect r = Rect;
    DrawFrameRect(Canvas, r, outline);
    Inset(r);
    FillRectColor(Canvas, r, c);
    return;
  }
  if (PointerKind > 2) return;
  const std::vector<TPoint> p = ThumbPentagon(Rect, Vertical, PointerKind);
  FillPolygonColor(Canvas, p, c);
  DrawPolygonFrame(Canvas, p, outline);
}

void TTeThemeOfficeXP::DrawProgressBar(TCanvas* Canvas, const TRect& Rect, const TRect& BarRect, bool Vertical,
                                       bool Smooth) {
  // Flat's blocks, each a hot box with a navy outline.
  DrawProgressBlocks(Canvas, Rect, BarRect, Vertical, Smooth, GetColor(kckHot), GetColor(kckMenuFrame));
}

void TTeThemeOfficeXP::DrawPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text) {
  // The caption is painted on the face colour.
  PaintPanelCaption(Canvas, Rect, Text, GetColor(kckFace));
}

void TTeThemeOfficeXP::DrawPanelButton(TCanvas* Canvas, const TRect& Rect, uint8_t Kind, TTeDrawState State,
                                       bool ArrowDown) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, BorderColor(State));
  Inset(r);
  FillRectColor(Canvas, r, c);
  // Only pressed gets the sunken ring. The glyph is drawn inside the outline.
  if (State == kdsPressed) SunkenRing(Canvas, r, c, 30);
  DrawPanelButtonGlyph(Canvas, r, Kind, State, ArrowDown);
}

void TTeThemeOfficeXP::DrawGripBand(TCanvas* Canvas, const TRect& Rect, const TRect& BandRect) {
  TRect r = Rect;
  // A face-coloured outline and bar-coloured fill, with a raised ring 4 pixels in from the band's
  // sides and 1 pixel in from its top and bottom.
  DrawFrameRect(Canvas, r, GetColor(kckFace));
  Inset(r);
  FillRectColor(Canvas, r, GetColor(kckMenuBar));
  RaisedRing(Canvas, ::Rect(BandRect.Left + 4, BandRect.Top + 1, BandRect.Right - 4, BandRect.Bottom - 1),
             GetColor(kckMenuBar), 90);
}

void TTeThemeOfficeXP::DrawBarFace(TCanvas* Canvas, const TRect& Rect) {
  // The bar face uses the menu-bar colour, not the face colour.
  FillRectColor(Canvas, Rect, GetColor(kckMenuBar));
}

void TTeThemeOfficeXP::DrawStateButton(TCanvas* Canvas, const TRect& Rect, uint8_t, uint8_t State) {
  bool sunken = false;
  const TColor c = StateButtonColor(this, State, sunken);
  FillRectColor(Canvas, Rect, c);
  // States 1, 3 and 4 take the menu-frame outline. All others take the plain frame colour.
  DrawFrameRect(Canvas, Rect, GetColor(State == 1 || State == 3 || State == 4 ? kckMenuFrame : kckFrame));
}
