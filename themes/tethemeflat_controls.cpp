// The theme "Flat": the control parts, square throughout.
//
// Sections: buttons and marks / group box / scroll bars / tabs / edits and combo buttons / speed and
// spin buttons / status bar / parts no control asks for.
#include "themes/tethemeflat.h"
#include "themes/tethemeparts.h"

namespace {
using namespace te_parts;
}  // namespace

// ============================================================================ buttons and marks

void TTeThemeFlat::DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) {
  // A disabled button draws nothing, so whatever is already on the canvas stays.
  if (State == kdsDisabled) return;
  // Pressed, focused and default all take the pressed colour, so kdsDefault gets kckPressed here
  // but the face colour from StateColor.
  const TColor c = GetColor(State == kdsPressed || State == kdsFocused || State == kdsDefault ? kckPressed
                            : State == kdsHot                                               ? kckHot
                                                                                             : kckFace);
  TRect r = Rect(0, 0, Width, Height);
  // The outline goes on the full rectangle; every state then draws inside it.
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  // Pressed: a sunken ring, then one more inset and the fill, returning before the shared fill
  // below.
  if (State == kdsPressed) {
    SunkenRing(Canvas, r, c, 30);
    Inset(r);
    FillRectColor(Canvas, r, c);
    return;
  }
  if (State == kdsHot) {
    // Hot: lines lightened by 30 along the top and left of the inset rectangle. Insetting again
    // afterwards keeps the fill from covering them.
    const TColor lit = Lighter(c, 30);
    CanvasMoveTo(Canvas, 1, r.Top);
    DrawLineTo(Canvas, r.Right - 1, r.Top, lit);
    CanvasMoveTo(Canvas, r.Left, 1);
    DrawLineTo(Canvas, r.Left, r.Bottom - 1, lit);
    Inset(r);
  }
  // Normal, focused and default fill the whole inset rectangle; hot fills the smaller one inside
  // its highlight.
  FillRectColor(Canvas, r, c);
}

void TTeThemeFlat::DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, TCheckBoxState CheckState) {
  // Hot gets the hot colour and focused the pressed colour; disabled and every other state get the
  // face colour.
  const TColor fill = State == kdsHot       ? GetColor(kckHot)
                      : State == kdsFocused ? GetColor(kckPressed)
                                            : GetColor(kckFace);
  // A disabled check box draws its mark in kckDisabled; the outline passed next is always the
  // frame colour.
  const TColor mark = GetColor(State == kdsDisabled ? kckDisabled : kckFrame);
  DrawFlatCheckBox(Canvas, Rect, GetColor(kckFrame), fill, mark, CheckState);
}

void TTeThemeFlat::DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) {
  const bool disabled = State == kdsDisabled;
  const TColor fill = State == kdsHot       ? GetColor(kckHot)
                      : State == kdsFocused ? GetColor(kckPressed)
                                            : GetColor(kckFace);
  // Disabled, the mark takes the scroll-bar colour.
  const TColor mark = disabled ? TColor(BlackPixel) : GetColor(kckFrame);
  TRect r = Rect;
  // The outer rounded frame (6) is drawn in the mark colour, then the inset interior is filled
  // with the state colour (2).
  DrawRoundRectFrame(Canvas, r, 6, mark);
  Inset(r);
  FillRoundRect(Canvas, r, 2, fill);
  if (Checked) {
    // Checked: 2 further in, filled with the mark colour so that the dot matches the outline.
    Inset(r, 2);
    FillRoundRect(Canvas, r, 2, mark);
  }
}

// ============================================================================ group box

void TTeThemeFlat::DrawGroupBox(TCanvas* Canvas, const TRect& FrameRect, const TRect& CaptionRect,
                                const WideString& Caption) {
  const TRect& f = FrameRect;
  const TColor frame = GetColor(kckFrame);
  // The top edge is drawn in two pieces that skip CaptionRect.Left to CaptionRect.Right, leaving
  // room for the caption. The rest runs from the caption's right end around the right, bottom and
  // left edges back to the top-left corner.
  CanvasMoveTo(Canvas, f.Left, f.Top);
  DrawLineTo(Canvas, CaptionRect.Left, f.Top, frame);
  CanvasMoveTo(Canvas, CaptionRect.Right, f.Top);
  for (TPoint p : {TPoint{f.Right, f.Top}, TPoint{f.Right, f.Bottom}, TPoint{f.Left, f.Bottom}, TPoint{f.Left, f.Top}})
    DrawLineTo(Canvas, p.X, p.Y, frame);
  // The caption is centred in CaptionRect with whatever font the canvas holds; no colour is set
  // here.
  DrawText(Canvas, Caption, CaptionRect, kTextCentre);
}

// ============================================================================ scroll bars

void TTeThemeFlat::DrawScrollBarTrack(TCanvas* Canvas, const TRect& Rect, TScrollBarKind) {
  // The track is only outlined; its interior is left as it is.
  DrawFrameRect(Canvas, Rect, GetColor(kckFrame));
}

void TTeThemeFlat::DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                                       TTeDrawState State) {
  // The whole rectangle is filled with the state colour, then outlined, and the relief is drawn
  // one inset in.
  const TColor c = StateColor(State);
  FillRectColor(Canvas, Rect, c);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  StateRelief(Canvas, r, State, c);
  // Up means up on a vertical bar and left on a horizontal one, and !Up means down or right.
  // DrawTabScrollButton relies on this by passing Left as Up.
  UINT s = Up ? (Kind == sbVertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT)
              : (Kind == sbVertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
  // Pressed adds DFCS_PUSHED and DFCS_FLAT to the glyph flags.
  if (State == kdsPressed) s |= DFCS_PUSHED | DFCS_FLAT;
  // The arrow glyph is drawn in black over the full Rect, not the inset one.
  DrawFrameControlGlyph(Canvas, Rect, DFC_SCROLL, s, clBlack);
}

void TTeThemeFlat::DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind, TTeDrawState State) {
  // The thumb is the same as the scroll button without the glyph: outline, inset fill in the state
  // colour, and relief.
  const TColor c = StateColor(State);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  StateRelief(Canvas, r, State, c);
}

// ============================================================================ tabs

void TTeThemeFlat::DrawTabControlBody(TCanvas* Canvas, const TRect& Rect) {
  TRect r = Rect;
  // The body is a frame outline with the face colour inside; the tab drawn by DrawTab fills its
  // own edge with its colour.
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, GetColor(kckFace));
}

void TTeThemeFlat::DrawTab(TCanvas* Canvas, const TRect& Rect, TTabPosition TabPosition, TTeDrawState State) {
  // A focused tab takes the face colour, matching the body; hot takes the hot colour; every other
  // state, including normal, takes the pressed colour.
  const TColor c = GetColor(State == kdsFocused ? kckFace : State == kdsHot ? kckHot : kckPressed);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  // One more towards the body: the fill covers the outline there and the tab opens into the page.
  switch (TabPosition) {
    case tpTop: r.Bottom += 1; break;
    case tpBottom: r.Top -= 1; break;
    case tpLeft: r.Right += 1; break;
    case tpRight: r.Left -= 1; break;
  }
  FillRectColor(Canvas, r, c);
}

void TTeThemeFlat::DrawTabScrollButton(TCanvas* Canvas, const TRect& Rect, bool Left, TTabPosition, TTeDrawState State) {
  // Reuses the horizontal scroll-bar button: Left true gives the left arrow and false the right.
  // The tab position is ignored.
  DrawScrollBarButton(Canvas, Rect, sbHorizontal, Left, State);
}

// ============================================================================ edits and combo buttons

void TTeThemeFlat::DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  // A disabled edit frame uses the disabled fill and frame colours; any other state uses the
  // window and frame colours. The 7 is the same in both cases.
  if (State == kdsDisabled)
    DrawRingedFrame(Canvas, Rect, GetColor(kckDisabled), GetColor(kckDisabledFrame), 7);
  else
    DrawRingedFrame(Canvas, Rect, GetColor(kckWindow), GetColor(kckFrame), 7);
}

void TTeThemeFlat::DrawComboButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  // Built like the scroll thumb (outline, fill, relief), then a black down triangle is added.
  const TColor c = StateColor(State);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  StateRelief(Canvas, r, State, c);
  // The triangle is moved by 0,1, or by 1,2 when pressed, so it follows the sunken ring one step
  // right and down.
  const int32_t shift = State == kdsPressed ? 1 : 0;
  FillPolygonColor(Canvas, DownTriangle(Moved(CentredBox(r, 7, 4), shift, 1 + shift)), clBlack);
}

// ============================================================================ speed and spin buttons

void TTeThemeFlat::DrawSpeedButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat, bool Down) {
  // Disabled draws nothing; DrawSpeedButtonChevron still draws its own disabled arrow over the
  // empty area.
  if (State == kdsDisabled) return;
  const TColor frame = GetColor(kckFrame);
  // face fills the whole Rect and then outlines it, with no inset.
  auto face = [&](TTeColorKind Kind) {
    FillRectColor(Canvas, Rect, GetColor(Kind));
    DrawFrameRect(Canvas, Rect, frame);
  };
  // An outline, then inside it the face colour with a ring of it by 30.
  auto relief = [&](TTeColorKind Kind, bool Raised) {
    const TColor c = GetColor(Kind);
    TRect r = Rect;
    DrawFrameRect(Canvas, r, frame);
    Inset(r);
    FillRectColor(Canvas, r, c);
    if (Raised)
      RaisedRing(Canvas, r, c, 30);
    else
      SunkenRing(Canvas, r, c, 30);
  };
  // Flat: hot gives a raised hot relief and pressed a sunken face relief. Other states draw the
  // plain face, and Down overpaints it with the pressed colour.
  if (Flat) {
    if (State == kdsHot) {
      relief(kckHot, true);
    } else if (State == kdsPressed) {
      relief(kckFace, false);
    } else {
      face(kckFace);
      if (Down) face(kckPressed);
    }
    return;
  }
  // Not flat: Down wins over the state, so a down button that is hot still shows the plain pressed
  // face with no ring. Pressed is sunken; every other state, including hot and focused, is raised.
  if (Down)
    face(kckPressed);
  else if (State == kdsPressed)
    relief(kckFace, false);
  else
    relief(kckFace, true);
}

void TTeThemeFlat::DrawSpeedButtonChevron(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                                          bool Down) {
  // The body comes first; for a disabled state it draws nothing, so the disabled chevron appears
  // without a button face.
  DrawSpeedButton(Canvas, Rect, State, Flat, Down);
  // A pressed button moves the arrow box by 1,1 to match the sunken body.
  const TRect a = CentredBox(State == kdsPressed ? Moved(Rect, 1, 1) : Rect, 7, 4);
  if (State == kdsDisabled) {
    // Disabled: the triangle is outlined in the disabled colour, starting just above the bottom
    // middle, up to the top-left, across to the top-right and back down to the middle.
    const int32_t mid = (a.Left + a.Right) / 2;
    const TColor c = GetColor(kckDisabled);
    CanvasMoveTo(Canvas, mid, a.Bottom - 1);
    DrawLineTo(Canvas, a.Left, a.Top, c);
    DrawLineTo(Canvas, a.Right, a.Top, c);
    DrawLineTo(Canvas, mid, a.Bottom, c);
  } else {
    FillPolygonColor(Canvas, DownTriangle(a), clBlack);
  }
}

void TTeThemeFlat::DrawSpinButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, uint8_t) {
  // A spin button is a flat, never-down speed button; the spare byte is ignored.
  DrawSpeedButton(Canvas, Rect, State, true, false);
}

// ============================================================================ status bar

void TTeThemeFlat::DrawStatusBar(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckFace)); }

void TTeThemeFlat::DrawStatusPanel(TCanvas* Canvas, const TRect& Rect, TTeStatusPanel*) {
  // The face fill covers the whole rectangle; the outline sits one inset in. The panel pointer is
  // not used.
  FillRectColor(Canvas, Rect, GetColor(kckFace));
  TRect r = Rect;
  Inset(r);
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
}

void TTeThemeFlat::DrawSizeGrip(TCanvas* Canvas, const TRect& Rect) {
  TRect r = Rect;
  // The grip area is inset by 4 and then moved by 3,3.
  Inset(r, 4);
  r = Moved(r, 3, 3);
  const TColor fill = GetColor(kckPressed), frame = GetColor(kckFrame);
  // Two shapes, each filled with the pressed colour and outlined in the frame colour: a four-point
  // band along the diagonal and a triangle in the bottom-right corner.
  for (const std::vector<TPoint>& p :
       {std::vector<TPoint>{{r.Right, r.Top - 4}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Left - 4, r.Bottom}},
        std::vector<TPoint>{{r.Right, r.Top + 3}, {r.Right, r.Bottom}, {r.Left + 3, r.Bottom}}}) {
    FillPolygonColor(Canvas, p, fill);
    DrawPolygonFrame(Canvas, p, frame);
  }
}

// ============================================================================ parts no control asks for

void TTeThemeFlat::DrawTrackBarThumb(TCanvas* Canvas, const TRect& Rect, bool Vertical, uint8_t PointerKind,
                                     TTeDrawState State) {
  const TColor c = StateColor(State);
  // PointerKind 0 gives an outlined rectangle, 1 and 2 give the pentagon from ThumbPentagon, and
  // anything above 2 draws nothing.
  if (PointerKind == 0) {
    TRect r = Rect;
    DrawFrameRect(Canvas, r, GetColor(kckFrame));
    Inset(r);
    FillRectColor(Canvas, r, c);
    return;
  }
  if (PointerKind > 2) return;
  const std::vector<TPoint> p = ThumbPentagon(Rect, Vertical, PointerKind);
  FillPolygonColor(Canvas, p, c);
  DrawPolygonFrame(Canvas, p, GetColor(kckFrame));
}

void TTeThemeFlat::DrawTrackBarChannel(TCanvas* Canvas, const TRect& Rect, const TRect& SelRect) {
  FillRectColor(Canvas, Rect, GetColor(kckFace));
  DrawFrameRect(Canvas, Rect, GetColor(kckFrame));
  // An empty selection leaves just the channel; otherwise the selection is inset and filled with
  // the pressed colour.
  if (RectIsEmpty(SelRect)) return;
  TRect s = SelRect;
  Inset(s);
  FillRectColor(Canvas, s, GetColor(kckPressed));
}

void TTeThemeFlat::DrawProgressBarFrame(TCanvas* Canvas, const TRect& Rect) {
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  // The frame's interior takes the window colour; DrawProgressBar then draws the blocks in the
  // pressed colour.
  FillRectColor(Canvas, r, GetColor(kckWindow));
}

void TTeThemeFlat::DrawProgressBar(TCanvas* Canvas, const TRect& Rect, const TRect& BarRect, bool Vertical,
                                   bool Smooth) {
  DrawProgressBlocks(Canvas, Rect, BarRect, Vertical, Smooth, GetColor(kckPressed));
}

void TTeThemeFlat::DrawPanel(TCanvas* Canvas, const TRect& Rect, bool Border, uint8_t) {
  TRect r = Rect;
  // Without a border the window-colour fill covers the full rectangle.
  if (Border) {
    DrawFrameRect(Canvas, r, GetColor(kckFrame));
    Inset(r);
  }
  FillRectColor(Canvas, r, GetColor(kckWindow));
}

void TTeThemeFlat::DrawPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text) {
  // Flat fills panel captions with the hot colour; the protected helper takes the fill as a
  // parameter.
  PaintPanelCaption(Canvas, Rect, Text, GetColor(kckHot));
}

void TTeThemeFlat::PaintPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text, TColor Fill) {
  FillRectColor(Canvas, Rect, Fill);
  // The frame-coloured line runs along Rect.Bottom, under the fill, before the caption text is
  // drawn.
  CanvasMoveTo(Canvas, Rect.Left, Rect.Bottom);
  DrawLineTo(Canvas, Rect.Right, Rect.Bottom, GetColor(kckFrame));
  DrawPanelCaptionText(this, Canvas, Rect, Text);
}

void TTeThemeFlat::DrawPanelButton(TCanvas* Canvas, const TRect& Rect, uint8_t Kind, TTeDrawState State,
                                   bool ArrowDown) {
  const TColor c = StateColor(State);
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, c);
  StateRelief(Canvas, r, State, c);
  // The glyph is placed in the inset rectangle, after the relief, and gets State and ArrowDown.
  DrawPanelButtonGlyph(Canvas, r, Kind, State, ArrowDown);
}

void TTeThemeFlat::DrawFlatFace(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckFace)); }

void TTeThemeFlat::DrawBarFace(TCanvas* Canvas, const TRect& Rect) { FillRectColor(Canvas, Rect, GetColor(kckFace)); }

void TTeThemeFlat::DrawGripBand(TCanvas* Canvas, const TRect& Rect, const TRect& BandRect) {
  TRect r = Rect;
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  Inset(r);
  FillRectColor(Canvas, r, GetColor(kckFace));
  // The band is taken from BandRect, not the inset r: 3 in from each side and 1 from top and
  // bottom. It is outlined, then filled with the hot colour inside.
  TRect b = ::Rect(BandRect.Left + 3, BandRect.Top + 1, BandRect.Right - 3, BandRect.Bottom - 1);
  DrawFrameRect(Canvas, b, GetColor(kckFrame));
  Inset(b);
  FillRectColor(Canvas, b, GetColor(kckHot));
}

void TTeThemeFlat::DrawStateCell(TCanvas* Canvas, const TRect& Rect, uint8_t Flags) {
  // Bit 4 outranks bit 2, which outranks bit 1. For example, Flags 3 gives pressed, 5 gives face
  // and 0 gives window.
  FillRectColor(Canvas, Rect, GetColor(Flags & 4 ? kckFace : Flags & 2 ? kckPressed : Flags & 1 ? kckHot : kckWindow));
}

void TTeThemeFlat::DrawSelectionCell(TCanvas* Canvas, const TRect& Rect, bool Active, bool Border) {
  // An active cell takes the pressed colour and an inactive one the window colour; the outline is
  // optional.
  FillRectColor(Canvas, Rect, GetColor(Active ? kckPressed : kckWindow));
  if (Border) DrawFrameRect(Canvas, Rect, GetColor(kckFrame));
}

void TTeThemeFlat::DrawStateButton(TCanvas* Canvas, const TRect& Rect, uint8_t, uint8_t State) {
  bool sunken = false;
  // StateButtonColor returns the colour and reports through sunken which ring to draw; state 0
  // gets only the fill and outline.
  const TColor c = StateButtonColor(this, State, sunken);
  TRect r = Rect;
  FillRectColor(Canvas, r, c);
  DrawFrameRect(Canvas, r, GetColor(kckFrame));
  if (State == 0) return;
  Inset(r);
  if (sunken)
    SunkenRing(Canvas, r, c, 30);
  else
    RaisedRing(Canvas, r, c, 30);
}

void TTeThemeFlat::DrawFaceFrame(TCanvas* Canvas, const TRect& Rect, bool Enabled) {
  // Enabled uses the face and frame colours, disabled the disabled pair; both pass 9, where the
  // edit frame passes 7.
  if (Enabled)
    DrawRingedFrame(Canvas, Rect, GetColor(kckFace), GetColor(kckFrame), 9);
  else
    DrawRingedFrame(Canvas, Rect, GetColor(kckDisabled), GetColor(kckDisabledFrame), 9);
}
