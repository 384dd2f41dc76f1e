// The theme "Highlight": the control parts, which "Lines" inherits unchanged.
//
// Sections: glyphs / buttons and marks / group box / scroll bars / tabs / edits and combo buttons /
// speed and spin buttons / status bar / parts no control asks for.
#include <cmath>
#include <vector>

#include "platform/os/gdi/Gdi.h"
#include "themes/tethemehighlight.h"
#include "themes/tethemeparts.h"

namespace {
using namespace te_parts;
}  // namespace

// ============================================================================ glyphs

void TTeThemeHighlight::DrawInnerGlyph(TCanvas* Canvas, int32_t X, int32_t Y, int32_t W, int32_t H, UINT Type,
                                       UINT State, TColor Color) {
  // This is a direct pass-through; the colour and state flags go to CopyInnerGlyph unchanged.
  CopyInnerGlyph(Canvas, X, Y, W, H, Type, State, Color);
}

// ============================================================================ buttons and marks

void TTeThemeHighlight::DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) {
  TRect r = Rect(0, 0, Width, Height);
  // A disabled button gets only a rounded outline in the disabled colour, with no fill and no
  // relief.
  if (State == kdsDisabled) {
    RoundOutline(Canvas, r, GetColor(kckDisabled));
    return;
  }
  // Hot maps to kckHot. Pressed, focused and default all map to kckPressed. Every other state gets
  // the face colour. Disabled never gets this far.
  const TColor c = GetColor(State == kdsHot                                                   ? kckHot
                            : State == kdsPressed || State == kdsFocused || State == kdsDefault ? kckPressed
                                                                                              : kckFace);
  const TColor frame = GetColor(kckFrame);
  RoundOutline(Canvas, r, frame);
  Inset(r);
  CanvasMoveTo(Canvas, r.Right - 1, r.Bottom - 1);
  DrawLineTo(Canvas, r.Right, r.Bottom, frame);
  // A pressed button gets a sunken ring and a fill, then returns before the lit and shaded edge
  // lines are drawn.
  if (State == kdsPressed) {
    SunkenRing(Canvas, r, c, 30);
    Inset(r);
    FillRectColor(Canvas, r, c);
    return;
  }
  // The top and left edges are drawn 30 lighter and the bottom and right edges 30 darker. The x of
  // the horizontal lines and the y of the vertical lines start at a fixed 1.
  const TColor lit = Lighter(c, 30), shade = Darker(c, 30);
  CanvasMoveTo(Canvas, 1, r.Top);
  DrawLineTo(Canvas, r.Right - 1, r.Top, lit);
  CanvasMoveTo(Canvas, r.Left, 1);
  DrawLineTo(Canvas, r.Left, r.Bottom - 1, lit);
  CanvasMoveTo(Canvas, 1, r.Bottom - 1);
  DrawLineTo(Canvas, r.Right - 1, r.Bottom - 1, shade);
  CanvasMoveTo(Canvas, r.Right - 1, 1);
  DrawLineTo(Canvas, r.Right - 1, r.Bottom - 1, shade);
  // The face fill and a faint raised ring of strength 10 go inside the edge lines.
  Inset(r);
  FillRectColor(Canvas, r, c);
  RaisedRing(Canvas, r, c, 10);
}

void TTeThemeHighlight::DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State,
                                     TCheckBoxState CheckState) {
  const TColor window = GetColor(kckWindow);
  // When disabled, both bevel colours stay at the window colour, so the 3D frame blends into the
  // fill.
  TColor topLeft = window, bottomRight = window, mark;
  if (State == kdsDisabled) {
    mark = GetColor(kckDisabled);
  } else {
    // The bevel base is hot, focused (the pressed colour) or the window colour. It is darkened by
    // 50 at the top left and lightened by 50 at the bottom right.
    const TColor b = State == kdsHot ? GetColor(kckHot) : State == kdsFocused ? GetColor(kckPressed) : window;
    topLeft = Darker(b, 50);
    bottomRight = Lighter(b, 50);
    mark = GetColor(kckFrame);
  }
  TRect r = Rect;
  DrawFrameRect(Canvas, r, mark);
  Inset(r);
  DrawFrame3D(Canvas, r, topLeft, bottomRight);
  Inset(r);
  FillRectColor(Canvas, r, window);
  // A checked box draws its glyph at the original Rect origin with the metric check-box size, not
  // in r. A grayed box is inset once more and filled solid with the mark colour.
  if (CheckState == cbChecked) {
    DrawInnerGlyph(Canvas, Rect.Left, Rect.Top, GetMetric(kmkCheckBoxWidth), GetMetric(kmkCheckBoxHeight),
                   DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, mark);
  } else if (CheckState == cbGrayed) {
    Inset(r);
    FillRectColor(Canvas, r, mark);
  }
}

void TTeThemeHighlight::DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) {
  TColor ring, mark;
  if (State == kdsDisabled) {
    ring = GetColor(kckWindow);
    mark = GetColor(kckDisabled);
  } else {
    // The base colour follows the same choice as the check box. The ring is the base darkened by
    // 30.
    const TColor b = GetColor(State == kdsHot ? kckHot : State == kdsFocused ? kckPressed : kckWindow);
    ring = Darker(b, 30);
    mark = GetColor(kckFrame);
  }
  TRect r = Rect;
  // The outer frame uses rounding 6. The next rectangle in gets two ring outlines, rounding 2 and
  // rounding 6, and then a window-coloured fill with rounding 2.
  DrawRoundRectFrame(Canvas, r, 6, mark);
  Inset(r);
  DrawRoundRectFrame(Canvas, r, 2, ring);
  DrawRoundRectFrame(Canvas, r, 6, ring);
  Inset(r);
  FillRoundRect(Canvas, r, 2, GetColor(kckWindow));
  // The checked dot is one Inset smaller than the white interior and filled with the mark colour.
  if (Checked) {
    Inset(r);
    FillRoundRect(Canvas, r, 2, mark);
  }
}

// ============================================================================ group box

void TTeThemeHighlight::DrawGroupBox(TCanvas* Canvas, const TRect& FrameRect, const TRect& CaptionRect,
                                     const WideString& Caption) {
  const TRect& f = FrameRect;
  const TColor frame = GetColor(kckFrame);
  // The top edge is drawn up to CaptionRect.Left. The pen then jumps to CaptionRect.Right, leaving
  // a gap behind the caption text.
  CanvasMoveTo(Canvas, f.Left + 2, f.Top);
  DrawLineTo(Canvas, CaptionRect.Left, f.Top, frame);
  CanvasMoveTo(Canvas, CaptionRect.Right, f.Top);
  // The path goes clockwise with corners cut by 2 px and ends at (Left+2, Top), where the first
  // segment began. For example, with f = (0,0,100,50) the last point is (2,0).
  const TPoint path[] = {{f.Right - 2, f.Top},    {f.Right, f.Top + 2},   {f.Right, f.Bottom - 2},
                         {f.Right - 2, f.Bottom}, {f.Left + 2, f.Bottom}, {f.Left, f.Bottom - 2},
                         {f.Left, f.Top + 2},     {f.Left + 2, f.Top}};
  for (TPoint p : path) DrawLineTo(Canvas, p.X, p.Y, frame);
  DrawText(Canvas, Caption, CaptionRect, kTextCentre);
}

// ============================================================================ scroll bars

void TTeThemeHighlight::DrawScrollBarTrack(TCanvas* Canvas, const TRect& Rect, TScrollBarKind) {
  // The track is only outlined; the area inside is left as it is.
  RoundOutline(Canvas, Rect, GetColor(kckFrame));
}

void TTeThemeHighlight::DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                                            TTeDrawState State) {
  // The glyph direction comes from both the orientation and the Up flag. Horizontal bars read Up
  // as left.
  UINT s = Up ? (Kind == sbVertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT)
              : (Kind == sbVertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
  // A pressed button adds the pushed and flat glyph flags.
  if (State == kdsPressed) s |= DFCS_PUSHED | DFCS_FLAT;
  const TColor c = StateColor(State);
  FillRectColor(Canvas, Rect, c);
  // The glyph is drawn in black after the fill and before the outline and ring, so the ring sits
  // over the glyph's edge.
  DrawFrameControlGlyph(Canvas, Rect, DFC_SCROLL, s, clBlack);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  if (State == kdsPressed)
    SunkenRing(Canvas, r, c, 30);
  else
    RaisedRing(Canvas, r, c, 30);
}

void TTeThemeHighlight::DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind, TTeDrawState State) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  if (State == kdsPressed)
    SunkenRing(Canvas, r, c, 30);
  else
    RaisedRing(Canvas, r, c, 30);
}

// ============================================================================ tabs

void TTeThemeHighlight::DrawTabControlBody(TCanvas* Canvas, const TRect& Rect) {
  const TColor face = GetColor(kckFace);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  RaisedRing(Canvas, r, face, 30);
  Inset(r);
  RaisedRing(Canvas, r, face, 15);
  Inset(r);
  FillRectColor(Canvas, r, face);
}

void TTeThemeHighlight::DrawTab(TCanvas* Canvas, const TRect& Rect, TTabPosition TabPosition, TTeDrawState State) {
  // Only hot and focused change the tab colour. Pressed and disabled tabs use the face colour.
  const TColor c = GetColor(State == kdsHot ? kckHot : State == kdsFocused ? kckPressed : kckFace);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  RaisedRing(Canvas, r, c, 30);
  Inset(r);
  FillRectColor(Canvas, r, c);
  // The side that touches the body loses its outline: the tab opens into the page.
  FillRectColor(Canvas, PageStrip(Rect, TabPosition), c);
}

void TTeThemeHighlight::DrawTabScrollButton(TCanvas* Canvas, const TRect& Rect, bool Left, TTabPosition,
                                            TTeDrawState State) {
  // The Left flag is passed as Up, so the horizontal scroll-bar button draws the left or right
  // arrow.
  DrawScrollBarButton(Canvas, Rect, sbHorizontal, Left, State);
}

// ============================================================================ edits and combo buttons

void TTeThemeHighlight::DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  // Disabled edits swap to the disabled fill and disabled frame colours. Both branches pass 7 as
  // the last argument.
  if (State == kdsDisabled)
    DrawRingedFrame(Canvas, Rect, GetColor(kckDisabled), GetColor(kckDisabledFrame), 7);
  else
    DrawRingedFrame(Canvas, Rect, GetColor(kckWindow), GetColor(kckFrame), 7);
}

void TTeThemeHighlight::DrawComboButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  if (State == kdsPressed)
    SunkenRing(Canvas, r, c, 30);
  else
    RaisedRing(Canvas, r, c, 30);
  // The arrow box is 7×4, centred in the inset rectangle.
  TRect a = CentredBox(r, 7, 4);
  // Unpressed arrows move down 1 px. Pressed arrows move right 1 px and down 2 px. For example, a
  // box with Left 10 and Top 8 becomes 10,9 unpressed and 11,10 pressed.
  const int32_t shift = State == kdsPressed ? 2 : 1;
  a = ::Rect(a.Left + shift - 1, a.Top + shift, a.Right + shift - 1, a.Bottom + shift);
  FillPolygonColor(Canvas, DownTriangle(a), GetColor(kckFrame));
}

// ============================================================================ speed and spin buttons

void TTeThemeHighlight::DrawSpeedButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                                        bool Down) {
  // Disabled buttons draw nothing. Flat buttons draw nothing when they are normal and not down.
  if (State == kdsDisabled) return;
  if (Flat && State == kdsNormal && !Down) return;
  const TColor frame = GetColor(kckFrame);
  // A face in Face, then the relief: +1 raised, -1 sunken, 0 none.
  auto face = [&](TTeColorKind Face, int Relief) {
    const TColor c = GetColor(Face);
    TRect r = Rect;
    RoundFill(Canvas, r, c);
    RoundOutline(Canvas, r, frame);
    if (!Relief) return;
    Inset(r);
    if (Relief > 0)
      RaisedRing(Canvas, r, c, 30);
    else
      SunkenRing(Canvas, r, c, 30);
  };
  // The flat cases are: hot gives a raised hot face, pressed gives a sunken face, and
  // normal-and-down gives a flat pressed-colour face. Any other state, such as focused, draws
  // nothing.
  if (Flat) {
    if (State == kdsHot)
      face(kckHot, 1);
    else if (State == kdsPressed)
      face(kckFace, -1);
    else if (State == kdsNormal && Down)
      face(kckPressed, 0);
    return;
  }
  // For non-flat buttons, Down wins over every state. Pressed gives a sunken face, and everything
  // else (normal, hot, focused) gives a raised face.
  if (Down)
    face(kckPressed, 0);
  else if (State == kdsPressed)
    face(kckFace, -1);
  else
    face(kckFace, 1);
}

void TTeThemeHighlight::DrawSpeedButtonChevron(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                                               bool Down) {
  // The button face comes first, and the chevron is drawn on top of it.
  DrawSpeedButton(Canvas, Rect, State, Flat, Down);
  TRect r = Rect;
  // Pressed moves the chevron one pixel right and down.
  if (State == kdsPressed) r = ::Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  const TRect a = CentredBox(r, 7, 4);
  const int32_t mid = (a.Left + a.Right) / 2;
  // A disabled chevron is drawn as a V outline in the disabled colour, with the final stroke in
  // the frame colour. Other states get a filled triangle.
  if (State == kdsDisabled) {
    CanvasMoveTo(Canvas, mid, a.Bottom - 1);
    DrawLineTo(Canvas, a.Left, a.Top, GetColor(kckDisabled));
    DrawLineTo(Canvas, a.Right, a.Top, GetColor(kckDisabled));
    DrawLineTo(Canvas, mid, a.Bottom, GetColor(kckFrame));
  } else {
    FillPolygonColor(Canvas, DownTriangle(a), GetColor(kckFrame));
  }
}

void TTeThemeHighlight::DrawSpinButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, uint8_t) {
  // Flat is on whenever the state is not normal. So normal draws a raised face, hot a flat hot
  // face, and pressed a sunken face. Disabled and focused draw nothing, through DrawSpeedButton's
  // early returns and its flat cases.
  DrawSpeedButton(Canvas, Rect, State, State != kdsNormal, false);
}

// ============================================================================ status bar

void TTeThemeHighlight::DrawStatusBar(TCanvas* Canvas, const TRect& Rect) {
  const TColor face = GetColor(kckFace);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  // The status bar draws an outline, then a raised ring on the next rectangle in, then the face
  // fill on the one after.
  RaisedRing(Canvas, r, face, 30);
  Inset(r);
  FillRectColor(Canvas, r, face);
}

void TTeThemeHighlight::DrawStatusPanel(TCanvas* Canvas, const TRect& Rect, TTeStatusPanel*) {
  const TColor face = GetColor(kckFace);
  TRect r = Rect;
  // The order is the reverse of the status bar: the sunken ring is on the outer edge and the
  // outline is one Inset inside it.
  SunkenRing(Canvas, r, face, 30);
  Inset(r);
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, face);
}

void TTeThemeHighlight::DrawSizeGrip(TCanvas* Canvas, const TRect& Rect) {
  TRect r = Rect;
  // The grip box is inset by 4 and then moved 3 px right and down. Both shapes below are built
  // from those coordinates.
  Inset(r, 4);
  r = ::Rect(r.Left + 3, r.Top + 3, r.Right + 3, r.Bottom + 3);
  const TColor fill = GetColor(kckActiveCaption), frame = GetColor(kckFrame);
  // This is a diagonal band 4 px thick, running from the top right to the bottom left.
  const std::vector<TPoint> band = {{r.Right, r.Top - 4}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Left - 4, r.Bottom}};
  FillPolygonColor(Canvas, band, fill);
  DrawPolygonFrame(Canvas, band, frame);
  // A triangle fills the bottom-right corner, its legs starting 3 px in from the top and left.
  const std::vector<TPoint> corner = {{r.Right, r.Top + 3}, {r.Right, r.Bottom}, {r.Left + 3, r.Bottom}};
  FillPolygonColor(Canvas, corner, fill);
  DrawPolygonFrame(Canvas, corner, frame);
}

// ============================================================================ parts no control asks for

void TTeThemeHighlight::DrawTrackBarThumb(TCanvas* Canvas, const TRect& Rect, bool Vertical, uint8_t PointerKind,
                                          TTeDrawState State) {
  const TColor c = StateColor(State);
  TColor lit = Lighter(c, 30), shade = Darker(c, 30);
  // Pressed swaps the lit and shaded colours, so the thumb looks sunken.
  if (State == kdsPressed) std::swap(lit, shade);
  // Kind 0 is a rectangle with a 3D frame. Kinds 1 and 2 use the pentagon. Any kind above 2 draws
  // nothing.
  if (PointerKind == 0) {
    TRect r = Rect;
    // This outline uses the unshifted pixel colour, while the pentagon outline below uses
    // GetColor(kckFrame).
    RoundOutline(Canvas, r, PixelToColor(FrameBluePixel));
    Inset(r);
    FillRectColor(Canvas, r, c);
    DrawFrame3D(Canvas, r, lit, shade);
    return;
  }
  if (PointerKind > 2) return;
  const std::vector<TPoint> p = ThumbPentagon(Rect, Vertical, PointerKind);
  FillPolygonColor(Canvas, p, c);
  // One lit and one shaded line along the inner edges, then the outline.
  CanvasMoveTo(Canvas, p[0].X + 1, p[0].Y + 1);
  DrawLineTo(Canvas, p[1].X - 1, p[1].Y + 1, lit);
  CanvasMoveTo(Canvas, p[3].X - 1, p[3].Y - 1);
  DrawLineTo(Canvas, p[4].X + 1, p[4].Y - 1, shade);
  DrawPolygonFrame(Canvas, p, GetColor(kckFrame));
}

void TTeThemeHighlight::DrawTrackBarChannel(TCanvas* Canvas, const TRect& Rect, const TRect& SelRect) {
  FillRectColor(Canvas, Rect, GetColor(kckFace));
  RoundOutline(Canvas, Rect, GetColor(kckFrame));
  // An empty selection leaves only the channel fill and outline.
  if (RectIsEmpty(SelRect)) return;
  TRect s = SelRect;
  // The selection is inset once before its pressed-colour fill, so the channel outline stays
  // visible around it.
  Inset(s);
  FillRectColor(Canvas, s, GetColor(kckPressed));
}

void TTeThemeHighlight::DrawProgressBarFrame(TCanvas* Canvas, const TRect& Rect) {
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, GetColor(kckWindow));
}

void TTeThemeHighlight::DrawProgressBar(TCanvas* Canvas, const TRect& Rect, const TRect& BarRect, bool Vertical,
                                        bool Smooth) {
  // The pressed colour is the only theme input; the block layout is left to DrawProgressBlocks.
  DrawProgressBlocks(Canvas, Rect, BarRect, Vertical, Smooth, GetColor(kckPressed));
}

// The bool and the kind byte are ignored. Every panel is a rounded window-coloured fill with an
// outline.
void TTeThemeHighlight::DrawPanel(TCanvas* Canvas, const TRect& Rect, bool, uint8_t) {
  RoundFill(Canvas, Rect, GetColor(kckWindow));
  RoundOutline(Canvas, Rect, GetColor(kckFrame));
}

void TTeThemeHighlight::DrawPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text) {
  // The frame-coloured line runs along Rect.Bottom before the face fill and ring are drawn.
  CanvasMoveTo(Canvas, Rect.Left, Rect.Bottom);
  DrawLineTo(Canvas, Rect.Right, Rect.Bottom, GetColor(kckFrame));
  const TColor face = GetColor(kckFace);
  FillRectColor(Canvas, Rect, face);
  RaisedRing(Canvas, Rect, face, 30);
  TRect r = Rect;
  // The text keeps 5 px clear of each side and is drawn left-aligned in the panel caption font.
  r.Left += 5;
  r.Right -= 5;
  SetThemeFont(this, Canvas, kfkPanelCaption);
  Canvas->GetFont()->SetColor(GetColor(kckPanelCaptionText));
  DrawText(Canvas, Text, r, kTextLeft);
}

void TTeThemeHighlight::DrawPanelButton(TCanvas* Canvas, const TRect& Rect, uint8_t Kind, TTeDrawState State,
                                        bool ArrowDown) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  if (State == kdsPressed)
    SunkenRing(Canvas, r, c, 30);
  else
    RaisedRing(Canvas, r, c, 30);
  // Kind 1 draws a close glyph. Any other kind draws a scroll arrow, down or up according to
  // ArrowDown. Both add the pushed flag when pressed.
  const UINT pushed = State == kdsPressed ? DFCS_PUSHED : 0;
  if (Kind == 1)
    DrawInnerGlyph(Canvas, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), DFC_CAPTION,
                   DFCS_CAPTIONCLOSE | pushed, GetColor(kckFrame));
  else
    DrawInnerGlyph(Canvas, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), DFC_SCROLL,
                   (ArrowDown ? DFCS_SCROLLDOWN : DFCS_SCROLLUP) | pushed, GetColor(kckFrame));
}

void TTeThemeHighlight::DrawFlatFace(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckFace)); }

void TTeThemeHighlight::DrawBarFace(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckFace)); }

void TTeThemeHighlight::DrawGripBand(TCanvas* Canvas, const TRect& Rect, const TRect& BandRect) {
  const TColor face = GetColor(kckFace), frame = GetColor(kckFrame);
  // Each part gets an outline, a face fill one Inset in, and a strong raised ring of strength 50.
  auto part = [&](TRect r) {
    RoundOutline(Canvas, r, frame);
    Inset(r);
    FillRectColor(Canvas, r, face);
    RaisedRing(Canvas, r, face, 50);
  };
  part(Rect);
  // The band part is shrunk 3 px on the left and right and 1 px on the top and bottom before the
  // same drawing.
  part(::Rect(BandRect.Left + 3, BandRect.Top + 1, BandRect.Right - 3, BandRect.Bottom - 1));
}

void TTeThemeHighlight::DrawStateCell(TCanvas* Canvas, const TRect& Rect, uint8_t Flags) {
  DrawReliefStateCell(this, Canvas, Rect, Flags);
}

void TTeThemeHighlight::DrawSelectionCell(TCanvas* Canvas, const TRect& Rect, bool Active, bool Border) {
  TRect r = Rect;
  // The border is optional. When it is drawn, the highlight sits one Inset further in.
  if (Border) {
    RoundOutline(Canvas, r, GetColor(kckFrame));
    Inset(r);
  }
  // An active cell gets a pressed-colour raised ring with a hot fill inside. An inactive cell is
  // just the window colour.
  if (Active) {
    RaisedRing(Canvas, r, GetColor(kckPressed), 30);
    Inset(r);
    FillRectColor(Canvas, r, GetColor(kckHot));
  } else {
    FillRectColor(Canvas, r, GetColor(kckWindow));
  }
}

void TTeThemeHighlight::DrawStateButton(TCanvas* Canvas, const TRect& Rect, uint8_t, uint8_t State) {
  // StateButtonColor sets sunken through its out parameter. The false start value is what remains
  // if it never writes to it.
  bool sunken = false;
  const TColor c = StateButtonColor(this, State, sunken);
  TRect r = Rect;
  RoundOutline(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  if (sunken)
    SunkenRing(Canvas, r, c, 30);
  else
    RaisedRing(Canvas, r, c, 30);
}

void TTeThemeHighlight::DrawFaceFrame(TCanvas* Canvas, const TRect& Rect, bool Enabled) {
  // Enabled frames use the face and frame colours, disabled ones use the disabled pair. Both pass
  // 6.
  if (Enabled)
    DrawRingedFrame(Canvas, Rect, GetColor(kckFace), GetColor(kckFrame), 6);
  else
    DrawRingedFrame(Canvas, Rect, GetColor(kckDisabled), GetColor(kckDisabledFrame), 6);
}
