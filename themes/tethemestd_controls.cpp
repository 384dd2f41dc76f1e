// The theme "Advanced": the control parts, which "KDE" shares.
//
// Sections: buttons and marks / group box / scroll bars / tabs / edits and combo buttons / speed and
// spin buttons / status bar / parts no control asks for.
#include "platform/os/gdi/Gdi.h"
#include "themes/tethemeparts.h"
#include "themes/tethemestd.h"

namespace {
using namespace te_parts;

// The corners of a pointed track-bar thumb, clockwise, the tip half the thumb's breadth deep.
std::vector<TPoint> PointedThumb(const TRect& R, bool Vertical, uint8_t PointerKind) {
  // Horizontal thumbs point along the height, vertical ones along the width. For example, with L =
  // T = 0, W = 10, H = 20, horizontal, PointerKind 1: d = 5, giving the corners (0,0), (9,0),
  // (9,14), (5,19), (0,14), with the tip at the bottom. Any other PointerKind puts the tip at the
  // top (horizontal) or at the left (vertical).
  const int32_t L = R.Left, T = R.Top, W = R.Width(), H = R.Height();
  if (!Vertical) {
    const int32_t d = W / 2;
    if (PointerKind == 1) return {{L, T}, {L + W - 1, T}, {L + W - 1, T + H - d - 1}, {L + d, T + H - 1}, {L, T + H - d - 1}};
    return {{L + d, T}, {L + W - 1, T + d}, {L + W - 1, T + H - 1}, {L, T + H - 1}, {L, T + d}};
  }
  const int32_t d = H / 2;
  if (PointerKind == 1) return {{L, T}, {L + W - d - 1, T}, {L + W - 1, T + d}, {L + W - d - 1, T + H - 1}, {L, T + H - 1}};
  return {{L + d, T}, {L + W - 1, T}, {L + W - 1, T + H - 1}, {L + d, T + H - 1}, {L, T + d}};
}

// Returns -1, 0 or 1, used to step a shadow line one pixel inwards.
int32_t Sign(int32_t V) { return (V > 0) - (V < 0); }
}  // namespace

// ============================================================================ buttons and marks

void TTeThemeStd::DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) {
  TRect r = Rect(0, 0, Width, Height);
  // Disabled, the face is left as it is: only its outline shows.
  if (State == kdsDisabled) return DrawFrameRect(Canvas, r, GetColor(kckDisabled));
  const TColor c = GetColor(State == kdsHot ? kckHot : kckFace);
  // PartRings is virtual, so a subclass can give buttons other rings. Pressed sinks them. After
  // it, R is on the inner ring and the Inset moves inside to fill.
  PartRings(Canvas, r, c, State == kdsPressed);
  Inset(r);
  FillRectColor(Canvas, r, c);
}

void TTeThemeStd::DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, TCheckBoxState CheckState) {
  const TColor face = GetColor(kckFace);
  TColor box, mark;
  MarkColours(State, box, mark);
  TRect r = Rect;
  // The well uses the face colour in every state; only the box inside it follows State.
  CheckBoxWell(Canvas, r, face);
  Inset(r);
  FillRectColor(Canvas, r, box);
  if (CheckState == cbChecked) {
    // The check glyph is copied at Rect's origin at the metric size, not into the inset r, and is
    // recoloured with the mark colour.
    CopyInnerGlyph(Canvas, Rect.Left, Rect.Top, GetMetric(kmkCheckBoxWidth), GetMetric(kmkCheckBoxHeight), DFC_BUTTON,
                   DFCS_BUTTONCHECK | DFCS_CHECKED, mark);
  } else if (CheckState == cbGrayed) {
    // Grayed fills a square one pixel further in with the mark colour. Unchecked leaves only the
    // box.
    Inset(r);
    FillRectColor(Canvas, r, mark);
  }
}

void TTeThemeStd::DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) {
  const TColor face = GetColor(kckFace);
  TColor box, mark;
  MarkColours(State, box, mark);
  const TColor light = Lighter(face, InnerRelief()), dark = Darker(face, InnerRelief());
  TRect r = Rect;
  // Each step moves one pair of edges by a pixel, so a later frame overwrites the earlier one on
  // the bottom and right and leaves its top and left showing. The result is dark at the top and
  // left and light at the bottom and right, as a sunken well. Frames with radius 2 and radius 6 on
  // the same rectangle cover both corner shapes.
  DrawRoundRectFrame(Canvas, r, 6, dark);
  r.Left += 1, r.Top += 1;
  DrawRoundRectFrame(Canvas, r, 6, light);
  r.Right -= 1, r.Bottom -= 1;
  DrawRoundRectFrame(Canvas, r, 2, dark);
  DrawRoundRectFrame(Canvas, r, 6, Darker(face, OuterRelief()));
  r.Left += 1, r.Top += 1;
  DrawRoundRectFrame(Canvas, r, 2, light);
  DrawRoundRectFrame(Canvas, r, 6, face);
  r.Right -= 1, r.Bottom -= 1;
  // By now r is two pixels in on every side. A checked mark sits two pixels further in.
  FillRoundRect(Canvas, r, 2, box);
  if (!Checked) return;
  Inset(r, 2);
  FillRoundRect(Canvas, r, 2, mark);
}

// ============================================================================ group box

void TTeThemeStd::DrawGroupBox(TCanvas* Canvas, const TRect& FrameRect, const TRect& CaptionRect,
                               const WideString& Caption) {
  const TColor face = GetColor(kckFace);
  // Etched: the light outline, then the dark one a pixel up and left over it, both open at the caption.
  auto outline = [&](const TRect& f, TColor c) {
    CanvasMoveTo(Canvas, f.Left, f.Top);
    DrawLineTo(Canvas, CaptionRect.Left, f.Top, c);
    CanvasMoveTo(Canvas, CaptionRect.Right, f.Top);
    for (TPoint p : {TPoint{f.Right, f.Top}, TPoint{f.Right, f.Bottom}, TPoint{f.Left, f.Bottom}, TPoint{f.Left, f.Top}})
      DrawLineTo(Canvas, p.X, p.Y, c);
  };
  outline(FrameRect, Lighter(face, InnerRelief()));
  // The dark outline is drawn second, so where the two overlap the dark one wins.
  outline(Moved(FrameRect, -1, -1), Darker(face, InnerRelief()));
  DrawText(Canvas, Caption, CaptionRect, kTextCentre);
}

// ============================================================================ scroll bars

void TTeThemeStd::DrawScrollBarTrack(TCanvas* Canvas, const TRect& Rect, TScrollBarKind) {
  // A checker of face and white, the same for both scroll-bar kinds.
  FillCheckerRect(Canvas, Rect, GetColor(kckFace), clWhite);
}

void TTeThemeStd::DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind, TTeDrawState State) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  PartRings(Canvas, r, c, State == kdsPressed);
  Inset(r);
  FillRectColor(Canvas, r, c);
}

void TTeThemeStd::DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                                      TTeDrawState State) {
  // The button body is a thumb in the same state, so pressed buttons sink like pressed thumbs.
  DrawScrollBarThumb(Canvas, Rect, Kind, State);
  // Up maps to the up arrow on vertical bars and to the left arrow on horizontal ones.
  UINT s = Up ? (Kind == sbVertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT)
              : (Kind == sbVertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
  if (State == kdsPressed) s |= DFCS_PUSHED | DFCS_FLAT;
  // The arrow is drawn in black, not in a theme colour.
  DrawFrameControlGlyph(Canvas, Rect, DFC_SCROLL, s, clBlack);
}

// ============================================================================ tabs

void TTeThemeStd::DrawTabControlBody(TCanvas* Canvas, const TRect& Rect) {
  const TColor face = GetColor(kckFace);
  TRect r = Rect;
  ClassicRings(Canvas, r, face, false);
  Inset(r);
  FillRectColor(Canvas, r, face);
}

// The selected tab looks like any other; the strip towards the page joins the tab to it.
void TTeThemeStd::DrawTab(TCanvas* Canvas, const TRect& Rect, TTabPosition TabPosition, TTeDrawState State) {
  const TColor c = GetColor(State == kdsHot ? kckHot : kckFace);
  const bool across = TabPosition == tpTop || TabPosition == tpBottom;
  // The tab is lengthened by one pixel at both ends across the strip: vertically for top and
  // bottom tabs, horizontally for side tabs.
  TRect r = across ? ::Rect(Rect.Left, Rect.Top - 1, Rect.Right, Rect.Bottom + 1)
                   : ::Rect(Rect.Left - 1, Rect.Top, Rect.Right + 1, Rect.Bottom);
  RaisedRing(Canvas, r, c, OuterRelief());
  Inset(r);
  FillRectColor(Canvas, r, c);
  // Inset by -2 grows the inner rectangle back past the ring by a pixel, so the strip taken from
  // it reaches over the ring. For a top tab with Rect (0,0,60,20), r goes to (0,-1,60,21), then
  // (1,0,59,20), then (-1,-2,61,22).
  Inset(r, -2);
  FillRectColor(Canvas, PageStrip(r, TabPosition), c);
}

void TTeThemeStd::DrawTabScrollButton(TCanvas* Canvas, const TRect& Rect, bool Left, TTabPosition,
                                      TTeDrawState State) {
  // Left is passed as Up, which a horizontal button turns into the left arrow.
  DrawScrollBarButton(Canvas, Rect, sbHorizontal, Left, State);
}

// ============================================================================ edits and combo buttons

void TTeThemeStd::DrawWell(TCanvas* Canvas, const TRect& Rect, TColor Fill) {
  const TColor face = GetColor(kckFace);
  FillRectColor(Canvas, ::Rect(Rect.Right - 20, Rect.Bottom - 20, Rect.Right, Rect.Bottom), Fill);
  TRect r = Rect;
  SunkenRing(Canvas, r, face, InnerRelief());
  Inset(r);
  DrawFrame3D(Canvas, r, Darker(face, OuterRelief()), face);
  // Each pass steps in one pixel before drawing, so the Fill band is five pixels wide. Counting
  // the two rings, anything beyond starts 7 pixels in and is not painted here.
  for (int i = 0; i < 5; ++i) {
    Inset(r);
    DrawFrameRect(Canvas, r, Fill);
  }
}

void TTeThemeStd::DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  DrawWell(Canvas, Rect, GetColor(State == kdsDisabled ? kckDisabled : kckWindow));
}

void TTeThemeStd::DrawFaceFrame(TCanvas* Canvas, const TRect& Rect, bool Enabled) {
  DrawWell(Canvas, Rect, GetColor(Enabled ? kckFace : kckDisabled));
}

void TTeThemeStd::DrawComboButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  PartRings(Canvas, r, c, State == kdsPressed);
  Inset(r);
  FillRectColor(Canvas, r, c);
  // Pressed moves the triangle one pixel right and down. It always sits one pixel below the centre
  // of Rect.
  const int32_t shift = State == kdsPressed ? 1 : 0;
  FillPolygonColor(Canvas, DownTriangle(Moved(CentredBox(Rect, 7, 4), shift, 1 + shift)), GetColor(kckFrame));
}

// ============================================================================ speed and spin buttons

// Disabled, and hot unless flat, draw nothing; flat at rest only when down.  Down shows a checker.
void TTeThemeStd::DrawSpeedButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat, bool Down) {
  if (State == kdsDisabled || (!Flat && State == kdsHot)) return;
  if (Flat && State == kdsNormal && !Down) return;
  const TColor c = GetColor(State == kdsHot ? kckHot : kckFace);
  const bool sunken = State == kdsPressed || Down;
  // A down button shows the checker only while it is not being pressed; pressing it shows a plain
  // sunken face.
  const bool checker = Down && State != kdsPressed;
  TRect r = Rect;
  if (Flat) {
    // Flat buttons get one ring at OuterRelief, so the single Inset below reaches the inside.
    // PartRings leaves R on its inner ring, so the same Inset moves inside that.
    if (sunken)
      SunkenRing(Canvas, r, c, OuterRelief());
    else
      RaisedRing(Canvas, r, c, OuterRelief());
  } else {
    PartRings(Canvas, r, c, sunken);
  }
  Inset(r);
  if (checker)
    FillCheckerRect(Canvas, r, c, clWhite);
  else
    FillRectColor(Canvas, r, c);
}

void TTeThemeStd::DrawSpeedButtonChevron(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                                         bool Down) {
  DrawSpeedButton(Canvas, Rect, State, Flat, Down);
  // Pressed moves the arrow box one pixel right and down, as the combo button does.
  const TRect a = CentredBox(State == kdsPressed ? Moved(Rect, 1, 1) : Rect, 7, 4);
  const TColor frame = GetColor(kckFrame);
  if (State != kdsDisabled) return FillPolygonColor(Canvas, DownTriangle(a), frame);
  DrawHollowChevron(Canvas, a, GetColor(kckDisabled), frame);
}

void TTeThemeStd::DrawSpinButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, uint8_t) {
  // Normal draws non-flat and so gets the raised PartRings. Hot is flat, because a non-flat hot
  // button draws nothing, and shows a raised ring. Pressed shows a sunken ring. Disabled draws
  // nothing at all.
  DrawSpeedButton(Canvas, Rect, State, State != kdsNormal, false);
}

// ============================================================================ status bar

void TTeThemeStd::DrawStatusBar(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckFace)); }

void TTeThemeStd::DrawStatusPanel(TCanvas* Canvas, const TRect& Rect, TTeStatusPanel*) {
  const TColor face = GetColor(kckFace);
  TRect r = Rect;
  // A single sunken ring at the lighter InnerRelief strength, then the face fill inside it.
  SunkenRing(Canvas, r, face, InnerRelief());
  Inset(r);
  FillRectColor(Canvas, r, face);
}

void TTeThemeStd::DrawSizeGrip(TCanvas* Canvas, const TRect& Rect) {
  RECT rc = Rect;
  // The grip is painted by the system's DrawFrameControl straight onto the canvas handle, in
  // system colours rather than theme colours.
  DrawFrameControl(Canvas->GetHandle(), &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

// ============================================================================ parts no control asks for

void TTeThemeStd::DrawTrackBarThumb(TCanvas* Canvas, const TRect& Rect, bool Vertical, uint8_t PointerKind,
                                    TTeDrawState State) {
  const TColor c = StateColor(State);
  const bool pressed = State == kdsPressed;
  // PointerKind 0 is a plain rectangle: it is filled first and the raised rings are drawn over its
  // edge. A copy is used because ClassicRings moves the rectangle it is given.
  if (PointerKind == 0) {
    if (pressed)
      FillCheckerRect(Canvas, Rect, c, clWhite);
    else
      FillRectColor(Canvas, Rect, c);
    TRect r = Rect;
    ClassicRings(Canvas, r, c, false);
    return;
  }
  // Any PointerKind above 2 draws nothing.
  if (PointerKind > 2) return;
  const std::vector<TPoint> p = PointedThumb(Rect, Vertical, PointerKind);
  if (pressed)
    FillCheckerPolygon(Canvas, p, c, clWhite);
  else
    FillPolygonColor(Canvas, p, c);
  // Each edge by where it faces (the corners run clockwise): up and left lit, down and right in
  // shadow with a softer line one pixel inside.
  const TColor lit = Lighter(c, OuterRelief()), shade = Darker(c, OuterRelief()), soft = Darker(c, InnerRelief());
  const size_t n = p.size();
  // Pass 0 draws the soft inner shadow lines and pass 1 draws the outer edges, so the outer edges
  // are drawn over them.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const TPoint a = p[i], b = p[(i + 1) % n];
      const int32_t nx = b.Y - a.Y, ny = a.X - b.X;  // the outward normal
      // For example, on the bottom-tip thumb the top edge (0,0)→(9,0) has a normal of (0,-9) and
      // is lit. The right edge has (14,0) and is shaded. The edge (5,19)→(0,14) sums to 0 and so
      // is shaded too.
      const bool facesLight = nx + ny < 0;
      if (pass == 0) {
        if (facesLight) continue;
        // Horizontal edges move one pixel vertically inwards and all others one pixel horizontally
        // inwards. On the right edge nx = 14 gives dx = -1.
        const int32_t dx = a.Y == b.Y ? 0 : -Sign(nx), dy = a.Y == b.Y ? -Sign(ny) : 0;
        CanvasMoveTo(Canvas, a.X + dx, a.Y + dy);
        DrawLineTo(Canvas, b.X + dx, b.Y + dy, soft);
      } else {
        CanvasMoveTo(Canvas, a.X, a.Y);
        DrawLineTo(Canvas, b.X, b.Y, facesLight ? lit : shade);
      }
    }
  }
}

void TTeThemeStd::DrawTrackBarChannel(TCanvas* Canvas, const TRect& Rect, const TRect& SelRect) {
  DrawProgressBarFrame(Canvas, Rect);
  // An empty selection leaves only the frame. Otherwise the selection is filled three pixels in
  // from SelRect.
  if (RectIsEmpty(SelRect)) return;
  TRect s = SelRect;
  Inset(s, 3);
  FillRectColor(Canvas, s, GetColor(kckPressed));
}

void TTeThemeStd::DrawProgressBarFrame(TCanvas* Canvas, const TRect& Rect) {
  TRect r = Rect;
  ClassicRings(Canvas, r, GetColor(kckFace), true);
  Inset(r);
  // After ClassicRings, r is on the inner ring, so the Inset reaches the inside that the window
  // colour fills.
  FillRectColor(Canvas, r, GetColor(kckWindow));
}

void TTeThemeStd::DrawProgressBar(TCanvas* Canvas, const TRect& Rect, const TRect& BarRect, bool Vertical,
                                  bool Smooth) {
  // Inside the frame's ring: the blocks are laid out on the inner rectangle, the smooth bar shrunk.
  TRect r = Rect, bar = BarRect;
  Inset(r);
  Inset(bar);
  // Only smooth mode takes the shrunk bar; blocks get BarRect as it came in.
  DrawProgressBlocks(Canvas, r, Smooth ? bar : BarRect, Vertical, Smooth, GetColor(kckPressed));
}

void TTeThemeStd::DrawPanel(TCanvas* Canvas, const TRect& Rect, bool Border, uint8_t) {
  TRect r = Rect;
  // With a border, the outer pixel takes the frame colour, the next a raised ring, and the fill
  // starts two pixels in. Without one, the whole Rect is filled.
  if (Border) {
    DrawFrameRect(Canvas, r, GetColor(kckFrame));
    Inset(r);
    RaisedRing(Canvas, r, GetColor(kckFace), InnerRelief());
    Inset(r);
  }
  FillRectColor(Canvas, r, GetColor(kckWindow));
}

void TTeThemeStd::DrawPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text) {
  // The bottom line is drawn before the fill, then the text goes on top through the shared helper.
  CanvasMoveTo(Canvas, Rect.Left, Rect.Bottom);
  DrawLineTo(Canvas, Rect.Right, Rect.Bottom, GetColor(kckFrame));
  FillRectColor(Canvas, Rect, GetColor(kckFace));
  DrawPanelCaptionText(this, Canvas, Rect, Text);
}

void TTeThemeStd::DrawPanelButton(TCanvas* Canvas, const TRect& Rect, uint8_t Kind, TTeDrawState State,
                                  bool ArrowDown) {
  const TColor c = StateColor(State);
  const bool pressed = State == kdsPressed;
  TRect r = Rect;
  Inset(r);
  // The glyph area is saved before the relief moves r, so the glyph always covers the whole area
  // inside the one-pixel margin.
  const TRect glyph = r;
  PanelButtonRelief(Canvas, r, c, pressed);
  FillRectColor(Canvas, r, c);
  const UINT pushed = pressed ? DFCS_PUSHED : 0;
  // Kind 1 takes the caption-close glyph; every other kind takes a scroll arrow, down or up by
  // ArrowDown.
  const UINT type = Kind == 1 ? DFC_CAPTION : DFC_SCROLL;
  const UINT s = Kind == 1 ? DFCS_CAPTIONCLOSE : ArrowDown ? DFCS_SCROLLDOWN : DFCS_SCROLLUP;
  CopyInnerGlyph(Canvas, glyph.Left, glyph.Top, glyph.Width(), glyph.Height(), type, s | pushed, GetColor(kckFrame));
}

void TTeThemeStd::DrawFlatFace(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckFace)); }

void TTeThemeStd::DrawBarFace(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckMenuBar)); }

void TTeThemeStd::DrawGripBand(TCanvas* Canvas, const TRect& Rect, const TRect& BandRect) {
  const TColor m = GetColor(kckMenuBar);
  TRect r = Rect;
  RaisedRing(Canvas, r, m, InnerRelief());
  Inset(r);
  FillRectColor(Canvas, r, m);
  // A second raised ring marks the band, 4 pixels in from the sides and 1 from the top and bottom.
  // BandRect (0,0,10,30) gives (4,1,6,29).
  RaisedRing(Canvas, ::Rect(BandRect.Left + 4, BandRect.Top + 1, BandRect.Right - 4, BandRect.Bottom - 1), m,
             InnerRelief());
}

void TTeThemeStd::DrawStateCell(TCanvas* Canvas, const TRect& Rect, uint8_t Flags) {
  DrawReliefStateCell(this, Canvas, Rect, Flags);
}

void TTeThemeStd::DrawSelectionCell(TCanvas* Canvas, const TRect& Rect, bool Active, bool Border) {
  TRect r = Rect;
  if (Border) {
    // The light edge comes from the menu-bar colour and the dark edge from the face, both by
    // InnerRelief. The fill starts one pixel in.
    DrawFrame3D(Canvas, r, Lighter(GetColor(kckMenuBar), InnerRelief()), Darker(GetColor(kckFace), InnerRelief()));
    Inset(r);
  }
  FillRectColor(Canvas, r, GetColor(Active ? kckHot : kckFace));
}

void TTeThemeStd::DrawStateButton(TCanvas* Canvas, const TRect& Rect, uint8_t, uint8_t State) {
  // State 2 fills black, states 3 and 4 take the hot colour, and all others take the face.
  const TColor c = State == 2 ? TColor(0x00000000) : GetColor(State == 3 || State == 4 ? kckHot : kckFace);
  FillRectColor(Canvas, Rect, c);
  // States 1 and 5 are drawn sunken and all others raised, the ring going over the edge of the
  // fill.
  if (State == 1 || State == 5)
    SunkenRing(Canvas, Rect, c, InnerRelief());
  else
    RaisedRing(Canvas, Rect, c, InnerRelief());
}
