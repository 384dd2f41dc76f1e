// Speed buttons, the divider between them and their container.
//
// Sections: glyph cells / creation and properties / geometry / painting / mouse, groups and
// messages / divider and container.
#include <algorithm>

#include "platform/runtime/MathUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ImgList.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_winxp.h"

// Draws and drives a themed speed button: a button face with a glyph cell and a caption, plus an
// optional chevron strip at its right edge that opens a popup menu. Property setters store a value
// and invalidate. The geometry methods derive the button, chevron, glyph and text rectangles from
// Width/Height, Layout, Margin and Spacing, and the paint methods read them back. Mouse handlers
// move the shared state_ field between up, down, exclusive and chevron. PaintContent reads state_
// to pick faces and offsets, and sets it to disabled while the control is disabled. Buttons that
// share a non-zero GroupIndex keep one latched member by broadcasting CM_BUTTONPRESSED through
// their parent. The file also defines a design-time divider and a container.
PL_ENUM_NAMES(TTeChevronPos, "dmpBottom", "dmpRight")

namespace {

// A static instance's constructor runs during static initialisation, so the divider and container
// classes are registered by name before any code in main runs.
struct TSpeedUnit {
  TSpeedUnit() { RegisterClasses({&TTeSpeedContainer::ClassInfo(), &TTeSpeedDivider::ClassInfo()}); }
};
const TSpeedUnit speedUnit;

// The grey Base + Round(Scale x lightness) of a colour.
TColor GreyOf(TColor C, int32_t Scale, int32_t Base) {
  float hue, sat, light;
  PixelToHsl(ColorToPixel(C, 255), hue, sat, light);
  // With lightness L, the result is Base + Round(Scale × L), so Scale sets the spread and Base the
  // floor of the grey.
  const int32_t v = Base + int32_t(Round((long double)Scale * light));
  // The same value goes into each of the three colour bytes, which makes the result a neutral
  // grey.
  return TColor(v | v << 8 | v << 16);
}

bool PointInRect(const TRect& R, int32_t X, int32_t Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

}  // namespace

// ============================================================================ glyph cells

void DrawGlyphCell(TCanvas* Canvas, TBitmap* Glyph, int32_t Cell, int32_t CellWidth, const TRect& D,
                   bool BlackAndWhite, bool Disabled) {
  // A null or empty glyph, or a zero cell width, draws nothing, so the callers need no checks of
  // their own.
  if (!Glyph || Glyph->Empty() || CellWidth <= 0) return;
  TCanvas* source = Glyph->GetCanvas();
  const int32_t h = Glyph->GetHeight();
  // The bottom-left pixel of the whole strip is the transparent key, and every pixel of that
  // colour is skipped below.
  const TColor key = source->GetPixel(0, h - 1);
  for (int32_t x = 0; x < CellWidth; ++x)
    for (int32_t y = 0; y < h; ++y) {
      // Cell selects a horizontal slice of the strip: cell 2 with a width of 16 reads source
      // columns 32 to 47.
      TColor c = source->GetPixel(Cell * CellWidth + x, y);
      if (c == key) continue;
      // Black-and-white greying runs first and disabled greying runs on its result, so a disabled
      // black-and-white glyph lands in the 160-based range.
      if (BlackAndWhite) c = GreyOf(c, 255, 0);
      if (Disabled) c = GreyOf(c, 50, 160);
      Canvas->SetPixel(D.Left + x, D.Top + y, c);
    }
}

// ============================================================================ creation and properties

const TClassInfo& TTeCustomSpeedButton::ClassInfo() {
  using C = TTeCustomSpeedButton;
  // Built once on first call; it registers every streamed property with the default that is left
  // unwritten.
  static const TClassInfo info =
      TClassInfo::Of<C, TTeGraphicControl>("TTeCustomSpeedButton")
          .Prop("AllowAllUp", &C::GetAllowAllUp, &C::SetAllowAllUp)
          .Default(false)
          .Prop("AllowTimer", &C::GetAllowTimer, &C::SetAllowTimer)
          .Default(false)
          .Prop("BlackAndWhiteGlyph", &C::GetBlackAndWhiteGlyph, &C::SetBlackAndWhiteGlyph)
          .Default(false)
          .Prop("Caption", &C::GetCaption, &C::SetCaption)
          .Prop("Down", &C::GetDown, &C::SetDown)
          .Default(false)
          .Object("ChevronMenu", &C::GetChevronMenu, &C::SetChevronMenu)
          .Prop("Flat", &C::GetFlat, &C::SetFlat)
          .Default(false)
          .Object("Glyph", &C::GetGlyph, &C::SetGlyph)
          .Prop("GroupIndex", &C::GetGroupIndex, &C::SetGroupIndex)
          .Default(0)
          .Prop("Layout", &C::GetLayout, &C::SetLayout)
          .Default(blGlyphLeft)
          .Prop("Margin", &C::GetMargin, &C::SetMargin)
          .Default(-1)
          .Prop("MenuPosition", &C::GetMenuPosition, &C::SetMenuPosition)
          .Default(dmpBottom)
          .Prop("NumGlyphs", &C::GetNumGlyphs, &C::SetNumGlyphs)
          .Default(1)
          .Prop("Spacing", &C::GetSpacing, &C::SetSpacing)
          .Default(4)
          .Prop("ShowCaption", &C::GetShowCaption, &C::SetShowCaption)
          .Default(true)
          .Prop("ShowGlyph", &C::GetShowGlyph, &C::SetShowGlyph)
          .Default(true)
          .Prop("ShowChevron", &C::GetShowChevron, &C::SetShowChevron)
          .Default(false)
          .Event("OnChevronClick", &C::OnChevronClick);
  return info;
}

TTeCustomSpeedButton::TTeCustomSpeedButton(TComponent* AOwner)
    : TTeGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  // Each change to the glyph bitmap re-derives numGlyphs_ in GlyphChanged.
  glyph_->OnChange = TNotifyEvent(this, &TTeCustomSpeedButton::GlyphChanged);
  ControlStyle.Include(csCaptureMouse);
  ControlStyle.Include(csDoubleClicks);
  SetTransparent(true);
  // Keeps the position and gives a new button a 29 x 29 default size.
  SetBounds(Left(), Top(), 29, 29);
}

TTeCustomSpeedButton::~TTeCustomSpeedButton() = default;

void TTeCustomSpeedButton::SetShowChevron(bool Value) {
  if (showChevron_ == Value) return;
  showChevron_ = Value;
  // Outside loading, the width grows or shrinks by the chevron strip so the button face keeps its
  // size; a streamed width already includes the strip.
  if (!ComponentState().Contains(csLoading)) SetWidth(Width() + (Value ? 1 : -1) * GetChevronWidth());
  Invalidate();
}

void TTeCustomSpeedButton::SetFlat(bool Value) {
  if (flat_ == Value) return;
  flat_ = Value;
  if (Value) SetTransparent(true);
  Invalidate();
}

void TTeCustomSpeedButton::SetGroupIndex(int32_t Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  // Announcing in the new group releases any latched partner there when this button is down.
  Announce();
  // A latched button shows as exclusive only inside a group; with GroupIndex 0 it looks up.
  if (down_) state_ = groupIndex_ != 0 ? kStateExclusive : kStateUp;
  Invalidate();
}

void TTeCustomSpeedButton::SetDown(bool Value) {
  if (down_ == Value) return;
  down_ = Value;
  if (!Value)
    state_ = kStateUp;
  else if (groupIndex_ != 0)
    state_ = kStateExclusive;
  else
    state_ = MouseInControl() ? kStateDown : kStateUp;
  // Only a press is announced, so the group's other latched member releases; releasing needs no
  // broadcast.
  if (Value) Announce();
  Invalidate();
}

void TTeCustomSpeedButton::SetAllowAllUp(bool Value) {
  if (allowAllUp_ == Value) return;
  allowAllUp_ = Value;
  Announce();
}

void TTeCustomSpeedButton::SetChevronMenu(TPopupMenu* Value) {
  if (chevronMenu_ == Value) return;
  if (chevronMenu_) chevronMenu_->RemoveFreeNotification(this);
  chevronMenu_ = Value;
  // Pairs with Notification, which clears chevronMenu_ if the menu is destroyed first.
  if (Value) Value->FreeNotification(this);
}

void TTeCustomSpeedButton::SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }

void TTeCustomSpeedButton::GlyphChanged(TObject*) {
  const int32_t w = glyph_->GetWidth(), h = glyph_->GetHeight();
  // Cells are counted from the strip's width-to-height ratio: 64 x 16 gives 4, while 80 x 16
  // (ratio 5) or 20 x 16 (no whole ratio) gives 1. Assigning a glyph therefore overrides any
  // NumGlyphs set earlier.
  numGlyphs_ = h != 0 && w % h == 0 && w / h < 5 ? std::max(1, w / h) : 1;
  Invalidate();
}

// Setters that only store and repaint.
#define TE_SPEED_SETTER(Name, Type, field)           \
  void TTeCustomSpeedButton::Set##Name(Type Value) { \
    if (field == Value) return;                      \
    field = Value;                                   \
    Invalidate();                                    \
  }
TE_SPEED_SETTER(Layout, TButtonLayout, layout_)
TE_SPEED_SETTER(Margin, int32_t, margin_)
TE_SPEED_SETTER(Spacing, int32_t, spacing_)
TE_SPEED_SETTER(ShowCaption, bool, showCaption_)
TE_SPEED_SETTER(ShowGlyph, bool, showGlyph_)
TE_SPEED_SETTER(BlackAndWhiteGlyph, bool, blackAndWhiteGlyph_)
TE_SPEED_SETTER(Caption, const WideString&, caption_)
#undef TE_SPEED_SETTER

void TTeCustomSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  // Out-of-range counts are pinned: 0 becomes 1 and 7 becomes 4.
  Value = std::clamp(Value, 1, 4);
  if (numGlyphs_ == Value) return;
  numGlyphs_ = Value;
  Invalidate();
}

void TTeCustomSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TTeGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == chevronMenu_) chevronMenu_ = nullptr;
}

bool TTeCustomSpeedButton::InSpinButton() const {
  // True only when this button is a direct child of a spin button; painting then uses the spin
  // style.
  return dynamic_cast<TTeCustomSpinButton*>(Parent()) != nullptr;
}

// ============================================================================ geometry

void TTeCustomSpeedButton::GetButtonRect(TRect& R) {
  R = {0, 0, Width(), Height()};
  // The chevron strip comes off the right edge, so glyph and text layout happen in the remaining
  // face.
  if (showChevron_) R.Right -= GetChevronWidth();
}

void TTeCustomSpeedButton::GetChevronRect(TRect& R) {
  R = {0, 0, Width(), Height()};
  // With no chevron this gives an empty rectangle at the right edge.
  R.Left = showChevron_ ? R.Right - GetChevronWidth() : R.Right;
}

void TTeCustomSpeedButton::GetChevronArrowRect(TRect& R) {
  TSize a;
  GetChevronArrowSize(a);
  const int32_t c = GetChevronWidth();
  TRect ch;
  GetChevronRect(ch);
  // ch.Right - c is the strip's left edge, so the arrow is centred in the strip: width 40, strip
  // 12 and arrow 7 give a left of 40 + 2 - 12 = 30.
  R.Left = ch.Right + (c - a.cx) / 2 - c;
  R.Top = (ch.Bottom - a.cy) / 2;
  R.Right = R.Left + a.cx;
  R.Bottom = R.Top + a.cy;
}

void TTeCustomSpeedButton::GetGlyphSize(TSize& Size) {
  // One cell's width; the max guards against a zero count.
  Size = {glyph_->GetWidth() / std::max(1, numGlyphs_), glyph_->GetHeight()};
}

void TTeCustomSpeedButton::GetTextSize(TSize& Size) {
  TCanvas* canvas = Canvas();
  canvas->GetFont()->Assign(PaintFont());
  Size.cx = GetWideTextWidth(canvas, caption_, 0);
  // The height is measured on a sample with an ascender and a descender so every caption gets the
  // same line height, and an empty caption takes no height.
  Size.cy = caption_.empty() ? 0 : GetWideTextHeight(canvas, u"Pq");
}

void TTeCustomSpeedButton::GetGlyphRect(TRect& R) {
  TSize g{0, 0}, t{0, 0};
  if (showGlyph_) GetGlyphSize(g);
  if (showCaption_) GetTextSize(t);
  TRect b;
  GetButtonRect(b);
  const bool glyphShown = showGlyph_ && !glyph_->Empty();
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  // Along the layout's axis: the room, the glyph's and the caption's extent.
  const int32_t room = across ? RectWidth(b) : RectHeight(b);
  const int32_t gl = across ? g.cx : g.cy, tl = across ? t.cx : t.cy;
  int32_t m = margin_;
  // A margin of -1 centres the glyph-and-caption block. For example, with room 60, glyph 16, text
  // 20 and spacing 4, m = (60-16-4-20)/2 = 10; with spacing -1 the gaps split evenly, (60-16-20)/3
  // = 8; with no caption, (60-16)/2 = 22.
  if (m == -1) {
    if (!caption_.empty() && tl > 0)
      m = spacing_ == -1 ? (room - gl - tl) / 3 : (room - gl - spacing_ - tl) / 2;
    else
      m = (room - gl) / 2;
  }
  // Without a visible glyph the glyph rectangle collapses to the face's starting edge, so the text
  // layout measures from there.
  if (!glyphShown) m = across ? b.Left : b.Top;
  if (across) {
    R.Left = m;
    R.Top = (RectHeight(b) - g.cy) / 2;
  } else {
    R.Top = m;
    R.Left = (RectWidth(b) - g.cx) / 2;
  }
  // Right and bottom layouts mirror the offset from the far edge: b.Right 60, m 10 and glyph 16
  // give a left of 60-10-16-1 = 33.
  if (layout_ == blGlyphRight) R.Left = b.Right - R.Left - g.cx - 1;
  if (layout_ == blGlyphBottom) R.Top = b.Bottom - R.Top - g.cy - 1;
  R.Right = R.Left + g.cx;
  R.Bottom = R.Top + g.cy;
}

void TTeCustomSpeedButton::GetTextRect(TRect& R) {
  TSize t;
  GetTextSize(t);
  if (glyph_->Empty()) {
    // Without a glyph the caption is centred on the whole control, including any chevron strip.
    TRect size{0, 0, t.cx, t.cy};
    CenterRect(size, {0, 0, Width(), Height()}, R);
    return;
  }
  TRect b, gr;
  GetButtonRect(b);
  GetGlyphRect(gr);
  switch (layout_) {
    case blGlyphLeft:
      // A spacing of -1 centres the text in the space beyond the glyph; otherwise it sits spacing
      // pixels past it.
      R.Left = spacing_ == -1 ? gr.Right + (b.Right - gr.Right - t.cx) / 2 : gr.Right + spacing_;
      R.Top = (RectHeight(b) - t.cy) / 2;
      break;
    case blGlyphRight:
      R.Left = spacing_ == -1 ? (gr.Left - b.Left - t.cx) / 2 : gr.Left - spacing_ - t.cx;
      R.Top = (RectHeight(b) - t.cy) / 2;
      break;
    case blGlyphTop:
      R.Left = (RectWidth(b) - t.cx) / 2;
      R.Top = spacing_ == -1 ? gr.Bottom + (b.Bottom - gr.Bottom - t.cy) / 2 : gr.Bottom + spacing_;
      break;
    case blGlyphBottom:
      R.Left = (RectWidth(b) - t.cx) / 2;
      R.Top = spacing_ == -1 ? (gr.Top - b.Top - t.cy) / 2 : gr.Top - spacing_ - t.cy;
      break;
  }
  R.Right = R.Left + t.cx;
  R.Bottom = R.Top + t.cy;
}

// Returns client coordinates, which PopupChevronMenu converts to screen coordinates. Without a
// menu, left alignment is assumed.
TPoint TTeCustomSpeedButton::ChevronMenuPoint() {
  const TPopupAlignment align = chevronMenu_ ? chevronMenu_->GetAlignment() : paLeft;
  if (align == paCenter) return {Width() / 2, Height()};
  if (menuPosition_ == dmpBottom) {
    TRect c;
    GetChevronRect(c);
    return align == paLeft ? TPoint{c.Left - 1, Height()} : TPoint{Width() + 1, Height()};
  }
  return align == paLeft ? TPoint{Width(), -1} : TPoint{-1, -1};
}

// ============================================================================ painting

void TTeCustomSpeedButton::PaintContent() {
  // A transparent button skips the inherited background so the parent shows through.
  if (!GetTransparent() && GetPerformance() != kspNoBuffer) TTeGraphicControl::PaintContent();
  const bool enabled = GetEnabled();
  const bool designing = ComponentState().Contains(csDesigning);
  // Disabling overwrites state_ during paint; it stays disabled until CM_ENABLEDCHANGED restores
  // it.
  if (!enabled) state_ = kStateDisabled;
  TRect b, c;
  GetButtonRect(b);
  GetChevronRect(c);
  // Pressed content shifts one pixel right and down. The chevron arrow also shifts while the
  // button is latched.
  const TPoint content = state_ == kStateDown || state_ == kStateExclusive ? TPoint{1, 1} : TPoint{0, 0};
  const TPoint chevron =
      state_ == kStateExclusive || state_ == kStateChevron || down_ ? TPoint{1, 1} : TPoint{0, 0};
  const bool inSpin = InSpinButton();
  TCanvas* canvas = Canvas();

  if (VisualStylesActive()) {
    int32_t s;
    // The visual-style state index depends on whether the button is enabled, flat, pressed,
    // latched or under the mouse.
    if (!enabled)
      s = 4;
    else if (flat_)
      s = state_ == kStateDown ? 3
          : MouseInControl()   ? (state_ == kStateExclusive ? 6 : 2)
                               : (state_ == kStateExclusive ? 5 : 0);
    else
      s = state_ == kStateDown ? 3 : state_ == kStateExclusive ? 5 : 2;
    if (inSpin) {
      // The spin part is picked by the caption the spin button gave its arrow buttons.
      DrawVisualStylePart(this, canvas, u"Spin", caption_ == u"up" ? 1 : 2, s, b);
    } else {
      DrawVisualStylePart(this, canvas, u"Toolbar", 1, s, b);
      if (showChevron_) DrawVisualStylePart(this, canvas, u"Toolbar", 1, state_ == kStateChevron ? 3 : s, c);
    }
    // A spin button's themed part already contains its arrow, so the glyph is skipped there.
    if (showGlyph_ && !inSpin) PaintGlyph(content);
    if (showCaption_) PaintText(content);
    if (showChevron_) PaintChevron(chevron);
    return;
  }

  // A spin button's arrows at rest look raised.
  const bool flat = flat_ && !(inSpin && state_ == kStateUp);
  const bool pushed = state_ == kStateDown || state_ == kStateExclusive;
  if (!flat) {
    RECT rb = b;
    // DFCS_ADJUSTRECT shrinks rb to the frame's interior, so the checker fill below covers only
    // the inside.
    DrawFrameControl(canvas->GetHandle(), &rb, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pushed ? DFCS_PUSHED : 0));
    if (showChevron_) {
      RECT rc = c;
      DrawFrameControl(canvas->GetHandle(), &rc, DFC_BUTTON,
                       DFCS_BUTTONPUSH | DFCS_ADJUSTRECT |
                           (state_ == kStateExclusive || state_ == kStateChevron ? DFCS_PUSHED : 0));
    }
    if (state_ == kStateExclusive) FillCheckerRect(canvas, TRect(rb), clBtnFace, clBtnHighlight);
  } else {
    // A flat button draws a face only at design time or when it is active, hovered, latched or
    // held down; otherwise only its content is painted.
    const bool face =
        designing || (enabled && (state_ == kStateDown || state_ == kStateExclusive ||
                                  state_ == kStateChevron || (MouseInControl() && state_ != kStateDisabled) ||
                                  (state_ == kStateUp && mousePressed_)));
    if (face) {
      if (!GetTransparent()) {
        FillRectColor(canvas, b, clBtnFace);
        if (showChevron_) FillRectColor(canvas, c, clBtnFace);
      }
      // The latched checker shows only while the mouse is away; hovering shows a plain pushed
      // face.
      if (state_ == kStateExclusive && !MouseInControl()) {
        TRect inner;
        GrowRect(b, -1, inner);
        FillCheckerRect(canvas, inner, clBtnFace, clBtnHighlight);
      }
      if (pushed)
        DrawFrame3D(canvas, b, clBtnShadow, clBtnHighlight);
      else
        DrawFrame3D(canvas, b, clBtnHighlight, clBtnShadow);
      if (showChevron_) {
        if (state_ == kStateExclusive || state_ == kStateChevron || down_)
          DrawFrame3D(canvas, c, clBtnShadow, clBtnHighlight);
        else
          DrawFrame3D(canvas, c, clBtnHighlight, clBtnShadow);
      }
    }
  }
  // This shared tail serves both the flat and the framed classic paths.
  if (showGlyph_) PaintGlyph(content);
  if (showCaption_) PaintText(content);
  if (showChevron_) PaintChevron(chevron);
}

void TTeCustomSpeedButton::PaintGlyph(TPoint Offset) {
  if (glyph_->Empty()) return;
  TSize g;
  GetGlyphSize(g);
  TRect gr, d{0, 0, g.cx, g.cy};
  GetGlyphRect(gr);
  CenterRect(d, gr, d);
  d = {d.Left + Offset.X, d.Top + Offset.Y, d.Right + Offset.X, d.Bottom + Offset.Y};
  const bool disabled = ShowsDisabled();
  int32_t cell = 0;
  // Cells add up by state: with 3 cells, disabled uses cell 1 and down uses cell 2; with 4 cells,
  // latched uses cell 3.
  if (numGlyphs_ > 1 && disabled) cell += 1;
  if (numGlyphs_ == 4 && state_ == kStateExclusive) cell += 3;
  if (numGlyphs_ > 2 && state_ == kStateDown) cell += 2;
  // Greying applies only to a single-cell glyph, because multi-cell glyphs carry their own
  // disabled cell. Black-and-white drawing lifts while the mouse is over the button.
  DrawGlyphCell(Canvas(), glyph_.get(), cell, g.cx, d, blackAndWhiteGlyph_ && !MouseInControl(),
                numGlyphs_ == 1 && disabled);
}

bool TTeCustomSpeedButton::ShowsDisabled() const {
  if (!GetEnabled()) return true;
  // A button inside a disabled group takes no input either, so it looks disabled too.
  for (const TWinControl* p = Parent(); p; p = p->Parent())
    if (!p->GetEnabled()) return true;
  return false;
}

void TTeCustomSpeedButton::PaintText(TPoint Offset) {
  TRect r;
  GetTextRect(r);
  r = {r.Left + Offset.X, r.Top + Offset.Y, r.Right + Offset.X, r.Bottom + Offset.Y};
  TCanvas* canvas = Canvas();
  canvas->GetFont()->Assign(PaintFont());
  const UINT flags = UINT(DrawTextBiDiModeFlags(0));
  // A disabled caption is drawn twice: a highlight copy offset by one pixel, then the
  // shadow-coloured text over it, which gives an etched look.
  if (state_ == kStateDisabled || ShowsDisabled()) {
    TRect shadow{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    canvas->GetFont()->SetColor(clBtnHighlight);
    DrawWideText(canvas, caption_, shadow, flags);
    canvas->GetFont()->SetColor(clBtnShadow);
  }
  DrawWideText(canvas, caption_, r, flags);
}

void TTeCustomSpeedButton::PaintChevron(TPoint Offset) {
  TRect r;
  GetChevronArrowRect(r);
  r = {r.Left + Offset.X, r.Top + Offset.Y, r.Right + Offset.X, r.Bottom + Offset.Y};
  TCanvas* canvas = Canvas();
  if (state_ == kStateDisabled) {
    // A disabled chevron is outlined as a V instead of filled.
    CanvasMoveTo(canvas, (r.Left + r.Right) / 2, r.Bottom - 1);
    DrawLineTo(canvas, r.Left, r.Top, clBtnShadow);
    DrawLineTo(canvas, r.Right, r.Top, clBtnShadow);
    DrawLineTo(canvas, (r.Left + r.Right) / 2, r.Bottom, clBtnHighlight);
    return;
  }
  // A 7 x 4 arrow rectangle gives the triangle (L,T), (L+6,T), (L+3,T+3), pointing down.
  FillPolygonColor(
      canvas, {{r.Left, r.Top}, {r.Right - 1, r.Top}, {(r.Left + r.Right - 1) / 2, r.Bottom - 1}}, clBtnText);
}

// ============================================================================ mouse, groups and messages

void TTeCustomSpeedButton::DoChevronClick() { OnChevronClick(this); }

void TTeCustomSpeedButton::Click() {
  // A press on the chevron strip opens the menu on release and never fires the button's click.
  if (state_ == kStateChevron) return;
  // A handler of the button's own goes before its action; an action runs in place of none.
  TTeGraphicControl::Click();
}

void TTeCustomSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeGraphicControl::MouseDown(Button, Shift, X, Y);
  mousePressed_ = true;
  if (Button == mbLeft && GetEnabled()) {
    TRect b, c;
    GetButtonRect(b);
    GetChevronRect(c);
    if (PointInRect(b, X, Y)) {
      state_ = kStateDown;
    } else if (PointInRect(c, X, Y)) {
      state_ = kStateChevron;
      // The chevron event fires on press; returning here also skips the auto-repeat timer.
      DoChevronClick();
      Invalidate();
      return;
    }
    Invalidate();
  }
  if (allowTimer_) {
    if (!timer_) {
      timer_ = new TTimer(this);
      timer_->SetEnabled(false);
      timer_->SetOnTimer(TNotifyEvent(this, &TTeCustomSpeedButton::RepeatTick));
    }
    // The first repeat waits 400 ms; RepeatTick then shortens later repeats to 100 ms.
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
  }
}

void TTeCustomSpeedButton::RepeatTick(TObject*) {
  timer_->SetInterval(100);
  // Repeats fire only while the button is still held down and still holds the capture.
  if (state_ != kStateDown || !GetMouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // Stops the repeats before the exception propagates, so a failing handler does not fire again.
    timer_->SetEnabled(false);
    throw;
  }
}

void TTeCustomSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeGraphicControl::MouseUp(Button, Shift, X, Y);
  mousePressed_ = false;
  const bool counts =
      X >= 0 && X < Width() && Y >= 0 && Y <= Height() && (state_ == kStateDown || state_ == kStateExclusive);
  if (state_ == kStateChevron) {
    state_ = kStateUp;
    PopupChevronMenu();
  } else if (!down_) {
    state_ = kStateUp;
  }
  // In a group, releasing an up button latches it; with AllowAllUp, a latched button releases;
  // otherwise a grouped button stays latched. With GroupIndex 0 and AllowAllUp off, the button
  // only springs back.
  if (counts) {
    if (!down_ && groupIndex_ != 0)
      SetDown(true);
    else if (allowAllUp_)
      SetDown(false);
    else if (groupIndex_ != 0)
      state_ = kStateExclusive;
  }
  if (timer_) timer_->SetEnabled(false);
  Invalidate();
}

void TTeCustomSpeedButton::PopupChevronMenu() {
  if (ComponentState().Contains(csDesigning) || !chevronMenu_) return;
  // Cancel mode ends mouse capture and tracking before the menu takes over the mouse.
  if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(this);
  chevronMenu_->SetPopupComponent(this);
  const TPoint p = ClientToScreen(ChevronMenuPoint());
  chevronMenu_->Popup(p.X, p.Y);
}

void TTeCustomSpeedButton::MouseEnter() {
  TTeGraphicControl::MouseEnter();
  // Returning while still pressed shows the button held down again.
  if (mousePressed_) state_ = kStateDown;
  Invalidate();
}

void TTeCustomSpeedButton::MouseLeave() {
  TTeGraphicControl::MouseLeave();
  // Leaving keeps a latched group member latched and a pressed chevron pressed; any other state
  // reverts to up.
  if (down_ && groupIndex_ != 0)
    state_ = kStateExclusive;
  else if (state_ != kStateChevron)
    state_ = kStateUp;
  Invalidate();
}

void TTeCustomSpeedButton::Announce() {
  if (groupIndex_ == 0 || !Parent()) return;
  // The message carries the group in WParam and the sender in LParam; Dispatch on each sibling
  // compares both.
  TMessage m{CM_BUTTONPRESSED, WPARAM(groupIndex_), LPARAM(this), 0};
  Parent()->Broadcast(m);
}

void TTeCustomSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TTeGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // An action's image fills the glyph only while the button has none, so an explicitly set glyph
  // is kept.
  if (!action || !glyph_->Empty() || !action->GetActionList()) return;
  TCustomImageList* images = action->GetActionList()->GetImages();
  const int32_t index = action->GetImageIndex();
  if (!images || index < 0 || index >= images->Count()) return;
  glyph_->SetSize(images->GetWidth(), images->GetHeight());
  // The solid fill first covers every pixel the image leaves blank, including the bottom-left
  // pixel DrawGlyphCell reads as its key.
  FillRectColor(glyph_->GetCanvas(), {0, 0, images->GetWidth(), images->GetHeight()}, TColor(0x00FF00FF));
  images->Draw(glyph_->GetCanvas(), 0, 0, index);
  Invalidate();
}

void TTeCustomSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      // Other buttons of the framework announce their groups by the same message: only a button
      // of this kind is a partner.
      auto* sender = dynamic_cast<TTeCustomSpeedButton*>(reinterpret_cast<TObject*>(Message.LParam));
      if (sender && int32_t(Message.WParam) == groupIndex_ && sender != this && Parent()) {
        // down_ is cleared directly, not through SetDown, so releasing does not announce again and
        // start a loop of broadcasts.
        if (sender->down_ && down_) {
          down_ = false;
          state_ = kStateUp;
          Invalidate();
        }
        // Each partner adopts the announcer's AllowAllUp, so the whole group shares one setting.
        allowAllUp_ = sender->allowAllUp_;
      }
      return;
    }
    case CM_DIALOGCHAR:
      if (GetEnabled() && GetVisible() && Parent() && Parent()->Showing() &&
          IsAccel(WORD(Message.WParam), WideToAnsi(caption_))) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      TTeGraphicControl::Dispatch(Message);
      // Re-enabling replaces the disabled state set during painting with latched or up.
      if (GetEnabled()) state_ = down_ && groupIndex_ != 0 ? kStateExclusive : kStateUp;
      Invalidate();
      return;
    case CM_FONTCHANGED:
    case CM_SYSCOLORCHANGE:
      TTeGraphicControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      TTeGraphicControl::Dispatch(Message);
      // Keeps the inherited Text and the wide caption in step.
      SetCaption(AnsiToWide(GetText()));
      return;
    case WM_LBUTTONDBLCLK:
      // A latched button answers the second press of a double click as a double click again.
      TTeGraphicControl::Dispatch(Message);
      if (down_) DblClick();
      return;
    default:
      break;
  }
  TTeGraphicControl::Dispatch(Message);
}

// ============================================================================ divider and container

const TClassInfo& TTeSpeedDivider::ClassInfo() {
  // Has no streamed properties of its own beyond the inherited ones.
  static const TClassInfo info = TClassInfo::Of<TTeSpeedDivider, TTeGraphicControl>("TTeSpeedDivider");
  return info;
}

TTeSpeedDivider::TTeSpeedDivider(TComponent* AOwner) : TTeGraphicControl(AOwner) {
  // Gives a new divider a default width of 8 pixels.
  SetWidth(8);
  SetTransparent(true);
}

void TTeSpeedDivider::PaintContent() {
  TTeGraphicControl::PaintContent();
  // The frame appears only at design time, so the otherwise invisible divider can be seen and
  // selected.
  if (ComponentState().Contains(csDesigning))
    DrawFrameRect(Canvas(), {0, 0, Width(), Height()}, TColor(0x808080));
}

const TClassInfo& TTeSpeedContainer::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeSpeedContainer, TTeCustomControl>("TTeSpeedContainer");
  return info;
}

TTeSpeedContainer::TTeSpeedContainer(TComponent* AOwner) : TTeCustomControl(AOwner) {
  // Accepts child controls, so buttons and dividers can be dropped into it at design time.
  ControlStyle.Include(csAcceptsControls);
  SetTransparent(true);
}

void TTeSpeedContainer::PaintContent() {
  // Paints nothing at run time and skips the inherited background, so it stays transparent.
  if (ComponentState().Contains(csDesigning))
    DrawFrameRect(Canvas(), {0, 0, PaintWidth(), PaintHeight()}, TColor(0x808080));
}
