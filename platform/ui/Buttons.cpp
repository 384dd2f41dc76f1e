// Speed buttons and bit buttons, and the glyph layout and drawing they share.
//
// Sections: class descriptions / glyphs / speed button / bit button.
#include "platform/ui/Buttons.h"

#include <algorithm>
#include <array>

#include "platform/ui/Forms.h"

// ============================================================================ class descriptions

PL_ENUM_NAMES(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
PL_ENUM_NAMES(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
              "bkRetry", "bkIgnore", "bkAll")

namespace {
// Glyph storage test: the glyph is written out only for bkCustom, because every other kind gets
// its stock glyph redrawn by SetKind when Kind is read back.
bool ButtonsBitBtnCustom(TBitBtn* b) { return b->GetKind() == bkCustom; }
// Caption storage test: the caption is written out for bkCustom, or when it differs from the
// kind's stock caption. A stock caption is left out because SetKind supplies it again while
// loading, when the caption is still empty.
bool ButtonsBitBtnCaptionStored(TBitBtn* b) {
  return b->GetKind() == bkCustom || b->GetCaption() != TBitBtn::KindCaption(b->GetKind());
}
}  // namespace

// Builds the published property list once, in a function-local static, pairing each name with its
// getter and setter and the default recorded for it.
const TClassInfo& TSpeedButton::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TSpeedButton, TGraphicControl>("TSpeedButton")
          .Prop("AllowAllUp", &TSpeedButton::GetAllowAllUp, &TSpeedButton::SetAllowAllUp)
          .Default(false)
          .Prop("GroupIndex", &TSpeedButton::GetGroupIndex, &TSpeedButton::SetGroupIndex)
          .Default(0)
          .Prop("Down", &TSpeedButton::GetDown, &TSpeedButton::SetDown)
          .Default(false)
          .Prop("Flat", &TSpeedButton::GetFlat, &TSpeedButton::SetFlat)
          .Default(false)
          .Object("Glyph", &TSpeedButton::GetGlyph, &TSpeedButton::SetGlyph)
          .Prop("Layout", &TSpeedButton::GetLayout, &TSpeedButton::SetLayout)
          .Default(blGlyphLeft)
          .Prop("Margin", &TSpeedButton::GetMargin, &TSpeedButton::SetMargin)
          .Default(-1)
          .Prop("NumGlyphs", &TSpeedButton::GetNumGlyphs, &TSpeedButton::SetNumGlyphs)
          .Default(1)
          .Prop("Spacing", &TSpeedButton::GetSpacing, &TSpeedButton::SetSpacing)
          .Default(4)
          .Prop("Transparent", &TSpeedButton::GetTransparent, &TSpeedButton::SetTransparent)
          .Default(true);
  return info;
}

// Caption is declared again here, against the TControl accessors, only so that it can carry the
// storage test above.
const TClassInfo& TBitBtn::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TBitBtn, TButton>("TBitBtn")
                                     .Prop("Caption", &TControl::GetCaption, &TControl::SetCaption)
                                     .Stored(&ButtonsBitBtnCaptionStored)
                                     .Object("Glyph", &TBitBtn::GetGlyph, &TBitBtn::SetGlyph)
                                     .Stored(&ButtonsBitBtnCustom)
                                     .Prop("Kind", &TBitBtn::GetKind, &TBitBtn::SetKind)
                                     .Default(bkCustom)
                                     .Prop("Layout", &TBitBtn::GetLayout, &TBitBtn::SetLayout)
                                     .Default(blGlyphLeft)
                                     .Prop("Margin", &TBitBtn::GetMargin, &TBitBtn::SetMargin)
                                     .Default(-1)
                                     .Prop("NumGlyphs", &TBitBtn::GetNumGlyphs, &TBitBtn::SetNumGlyphs)
                                     .Default(1)
                                     .Prop("Spacing", &TBitBtn::GetSpacing, &TBitBtn::SetSpacing)
                                     .Default(4);
  return info;
}

namespace {
// A namespace-scope object whose constructor registers both class descriptions during static
// initialisation. Each ClassInfo call builds its description on first use, so registration does
// not depend on the order in which files are initialised.
struct TButtonsRegistration {
  TButtonsRegistration() { RegisterClasses({&TSpeedButton::ClassInfo(), &TBitBtn::ClassInfo()}); }
} g_buttonsRegistration;
}  // namespace

// ============================================================================ glyphs ==========

TButtonGlyphLayout CalcButtonLayout(const TRect& Client, TSize GlyphSize, TSize TextSize,
                                    TButtonLayout Layout, int32_t Margin, int32_t Spacing) {
  // Text counts as present when its width is positive, so an empty caption measured as {0, 0} lays
  // out as glyph only.
  bool hasGlyph = GlyphSize.cx > 0 && GlyphSize.cy > 0, hasText = TextSize.cx > 0;
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  // All positions are worked out along one axis: the width for left and right layouts, the height
  // for top and bottom ones.
  int32_t avail = horizontal ? Client.Width() : Client.Height();
  int32_t g = hasGlyph ? (horizontal ? GlyphSize.cx : GlyphSize.cy) : 0;
  int32_t t = hasText ? (horizontal ? TextSize.cx : TextSize.cy) : 0;
  // With only one item there is no gap to place, and this also turns an automatic (negative)
  // spacing into 0, so only the margin can still be automatic.
  if (!hasGlyph || !hasText) Spacing = 0;
  // Both automatic: the free space is split into three equal parts. Example: avail 75, glyph 16,
  // text 29 gives (75 - 16 - 29) / 3 = 10, so the glyph is at 10, the text at 36, and 10 pixels
  // are left at the far end.
  if (Margin < 0 && Spacing < 0) {
    Spacing = (avail - g - t) / 3;
    Margin = Spacing;
  } else if (Margin < 0) {
    // Automatic margin centres the pair. Example: avail 75, glyph 16, spacing 4, text 29 gives (75
    // - 16 - 4 - 29) / 2 = 13.
    Margin = (avail - g - Spacing - t) / 2;
  } else if (Spacing < 0) {
    // Automatic spacing takes half of what margin, glyph and text leave. Example: avail 75, margin
    // 2, glyph 16, text 29 gives (75 - 2 - 16 - 29) / 2 = 14.
    Spacing = (avail - Margin - g - t) / 2;
  }
  // Offsets along the axis, from the side the glyph is on.
  int32_t glyphAt = Margin, textAt = Margin + g + Spacing;
  bool fromEnd = Layout == blGlyphRight || Layout == blGlyphBottom;
  if (fromEnd) {
    // Mirrored for a glyph on the right or at the bottom: the glyph sits against the far edge and
    // the text comes before it. Example: avail 75, margin 13, glyph 16 puts the glyph at 46;
    // spacing 4 and text 29 then put the text at 13.
    glyphAt = avail - Margin - g;
    textAt = glyphAt - Spacing - t;
  }
  // With no glyph, GlyphRect stays as the default-constructed layout leaves it, and
  // ButtonsPaintFace checks it with IsEmpty before drawing.
  TButtonGlyphLayout out;
  if (horizontal) {
    if (hasGlyph)
      out.GlyphRect = Bounds(Client.Left + glyphAt, Client.Top + (Client.Height() - GlyphSize.cy) / 2,
                             GlyphSize.cx, GlyphSize.cy);
    // The text rectangle is always set, even for empty text, and is centred across the other axis
    // just like the glyph.
    out.TextRect = Bounds(Client.Left + textAt, Client.Top + (Client.Height() - TextSize.cy) / 2, TextSize.cx,
                          TextSize.cy);
  } else {
    if (hasGlyph)
      out.GlyphRect = Bounds(Client.Left + (Client.Width() - GlyphSize.cx) / 2, Client.Top + glyphAt,
                             GlyphSize.cx, GlyphSize.cy);
    out.TextRect = Bounds(Client.Left + (Client.Width() - TextSize.cx) / 2, Client.Top + textAt, TextSize.cx,
                          TextSize.cy);
  }
  return out;
}

namespace {
// Weighted brightness in percent (30 red, 59 green, 11 blue), with red in the low byte of TColor.
// Example: white gives 255 and is not dark, a mid grey of 128 is dark.
bool ButtonsIsDark(TColor rgb) {
  int32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  return (r * 30 + g * 59 + b * 11) / 100 < 192;
}
}  // namespace

// Draws one cell of a glyph strip at X, Y. The cell index is the ordinal of State, and the key
// colour is left out.
void DrawButtonGlyph(TCanvas* Canvas, TBitmap* Glyph, TNumGlyphs NumGlyphs, TButtonState State, int32_t X,
                     int32_t Y) {
  if (!Glyph || Glyph->Empty()) return;
  // NumGlyphs is clamped to 1..4 here as well, so any stored count splits the strip into at most
  // four cells.
  int32_t n = std::clamp(NumGlyphs, 1, 4);
  int32_t cw = Glyph->Width() / n, ch = Glyph->Height();
  if (cw <= 0) return;
  int32_t cell = int32_t(State);
  // Without its own exclusive cell, a latched button shows the down cell.
  if (State == bsExclusive && n < 4) cell = bsDown;
  // Any state that has no cell falls back to the first, up, cell. For example, with one cell every
  // state except a derived disabled look draws cell 0.
  if (cell >= n) cell = 0;
  TCanvas* src = Glyph->GetCanvas();
  // The key is reduced to 24 bits so it compares equal to the masked pixel values read below.
  TColor key = ColorToRGB(Glyph->GetTransparentColor()) & 0xFFFFFF;
  // A disabled button whose strip has no disabled cell gets an image derived from the up cell, not
  // a copy of it.
  if (State == bsDisabled && n < 2) {
    // Embossed: the dark pixels of the up cell, in the highlight one pixel down-right, then in
    // the shadow colour.
    std::vector<TPoint> dark;
    // Reads the strip one pixel at a time and keeps only dark pixels that are not the key colour.
    for (int32_t y = 0; y < ch; ++y)
      for (int32_t x = 0; x < cw; ++x) {
        TColor c = src->GetPixel(x, y) & 0xFFFFFF;
        if (c != key && ButtonsIsDark(c)) dark.push_back({x, y});
      }
    HDC dc = Canvas->GetHandle();
    COLORREF lit = COLORREF(ColorToRGB(clBtnHighlight)), shade = COLORREF(ColorToRGB(clBtnShadow));
    // The highlight goes first so that the shadow pass overwrites the pixels where both fall,
    // which leaves the light edge only below and to the right.
    for (const TPoint& p : dark) SetPixelV(dc, X + p.X + 1, Y + p.Y + 1, lit);
    for (const TPoint& p : dark) SetPixelV(dc, X + p.X, Y + p.Y, shade);
    return;
  }
  HDC from = src->GetHandle();
  // Copies the chosen cell, taken from x = cell * cw in the source, and skips key-coloured pixels.
  // In a 64 x 16 strip of four cells, cell 2 starts at x 32.
  TransparentBlt(Canvas->GetHandle(), X, Y, cw, ch, from, cell * cw, 0, cw, ch, UINT(key));
}

namespace {
// The glyph size of a glyph bitmap of NumGlyphs cells.
TSize ButtonsGlyphSize(TBitmap* glyph, TNumGlyphs numGlyphs) {
  // A missing or empty bitmap reports size zero, which CalcButtonLayout treats as no glyph.
  if (!glyph || glyph->Empty()) return {0, 0};
  return {glyph->Width() / std::clamp(numGlyphs, 1, 4), glyph->Height()};
}

// A glyph bitmap whose width is a whole number of square cells (up to four) says how many.
void ButtonsGuessNumGlyphs(TBitmap* glyph, TNumGlyphs& numGlyphs) {
  // Examples: 64 x 16 gives 4; 80 x 16 gives 5 cells, which is over the limit, so 1; 50 x 16 is
  // not a whole number of cells and leaves the count as it was. A height of 0 also leaves it
  // unchanged.
  int32_t w = glyph->Width(), h = glyph->Height();
  if (h > 0 && w % h == 0) numGlyphs = w / h <= 4 ? w / h : 1;
}

// Measures single-line text with the control's font on a temporary memory DC. DT_CALCRECT only
// fills in the rectangle and draws nothing.
TSize ButtonsTextSize(TFont* font, const AnsiString& text) {
  if (text.empty()) return {0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->GetHandle());
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  // The previous object is selected back before the DC is deleted, so the font is not left
  // selected into a freed DC.
  SelectObject(dc, old);
  DeleteDC(dc);
  return {r.Right - r.Left, r.Bottom - r.Top};
}

// Glyph and caption of a button face, the caption etched when disabled.
void ButtonsPaintFace(TControl* self, TCanvas* c, const TRect& client, TBitmap* glyph, TNumGlyphs numGlyphs,
                      TButtonState state, TButtonLayout layout, int32_t margin, int32_t spacing) {
  // Lays out the glyph cell size against the measured caption, then draws the glyph and the
  // caption at the rectangles it gets back.
  AnsiString text = self->GetCaption();
  TButtonGlyphLayout at = CalcButtonLayout(client, ButtonsGlyphSize(glyph, numGlyphs),
                                           ButtonsTextSize(self->GetFont(), text), layout, margin, spacing);
  if (!at.GlyphRect.IsEmpty())
    DrawButtonGlyph(c, glyph, numGlyphs, state, at.GlyphRect.Left, at.GlyphRect.Top);
  if (text.empty()) return;
  c->SetFont(self->GetFont());
  // A clear brush keeps the text from painting a background over the face or the checkered latch
  // pattern.
  c->GetBrush()->SetStyle(bsClear);
  RECT r = at.TextRect;
  UINT flags = UINT(self->DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  // Disabled text is drawn twice: first in the highlight colour one pixel down and right, then in
  // the shadow colour by the shared call below. The font is left in the shadow colour, and SetFont
  // above resets it on the next paint.
  if (state == bsDisabled) {
    RECT lit = r;
    OffsetRect(&lit, 1, 1);
    c->GetFont()->SetColor(clBtnHighlight);
    // DrawTextA goes straight to the handle and bypasses the canvas, so the canvas is first asked
    // for a valid handle, font and brush. This is done again after the colour change.
    c->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawTextA(c->GetHandle(), text.c_str(), int(text.size()), &lit, flags);
    c->GetFont()->SetColor(clBtnShadow);
  }
  c->RequiredState({csHandleValid, csFontValid, csBrushValid});
  DrawTextA(c->GetHandle(), text.c_str(), int(text.size()), &r, flags);
}
}  // namespace

// ============================================================================ speed button =====

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The button owns its glyph bitmap. The OnChange hook makes any change to the glyph re-guess
  // NumGlyphs and repaint.
  glyph_ = std::make_unique<TBitmap>();
  glyph_->OnChange = TNotifyEvent(this, &TSpeedButton::GlyphChanged);
  // Default size is 23 x 22.
  SetBounds(0, 0, 23, 22);
  // Replaces the inherited style set. Mouse capture keeps MouseUp coming after the pointer leaves
  // the button.
  ControlStyle = {csCaptureMouse, csDoubleClicks};
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::GlyphChanged(TObject*) {
  // The guess replaces any NumGlyphs set earlier, so a count that differs from the guess must be
  // set after the glyph.
  ButtonsGuessNumGlyphs(glyph_.get(), numGlyphs_);
  Invalidate();
}

void TSpeedButton::SetState(TButtonState Value) {
  // Unchanged states return early, which avoids needless repaints during mouse tracking.
  if (state_ == Value) return;
  state_ = Value;
  Invalidate();
}

void TSpeedButton::UpdateExclusive() {
  // Announces this button to its siblings through the parent. LParam carries the sender and WParam
  // the group. Nothing is sent for group 0, without a parent, or while loading, when Loaded
  // settles the state instead.
  if (groupIndex_ == 0 || !parent_ || ComponentState().Contains(csLoading)) return;
  TMessage m{CM_BUTTONPRESSED, WPARAM(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
  parent_->Broadcast(m);
}

void TSpeedButton::SetGroupIndex(int32_t Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // Only a grouped button can stay down, so for group 0 every request becomes "up".
  if (groupIndex_ == 0) Value = false;
  if (Value == down_) return;
  // The only button down in a group stays down unless all may be up.
  if (down_ && !allowAllUp_ && !ComponentState().Contains(csLoading)) return;
  // During loading the guard above is skipped, so a stored Down value is always applied.
  down_ = Value;
  if (Value) {
    // Only a button that looks up switches to the latched look, so a button being pressed keeps
    // bsDown.
    if (state_ == bsUp) SetState(bsExclusive);
  } else {
    SetState(bsUp);
  }
  // Down has changed even when the state above did not, so the button is repainted anyway.
  Invalidate();
  // Only pressing is announced, and partners that are down release themselves in Dispatch.
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (allowAllUp_ == Value) return;
  allowAllUp_ = Value;
  // The broadcast makes every partner copy this AllowAllUp value, as Dispatch does.
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
  if (flat_ == Value) return;
  flat_ = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  // Clamped to 1..4; for example 7 becomes 4 and 0 becomes 1.
  Value = Value < 1 ? 1 : Value > 4 ? 4 : Value;
  if (numGlyphs_ == Value) return;
  numGlyphs_ = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int32_t Value) {
  // -1 means automatic. Values below -1 are ignored, while Spacing takes any value and
  // CalcButtonLayout treats every negative spacing as automatic.
  if (margin_ == Value || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int32_t Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Sets the state from the loaded Enabled and Down values directly, without going through
  // SetState.
  state_ = !GetEnabled() ? bsDisabled : down_ ? bsExclusive : bsUp;
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // Only the left button of an enabled button is tracked. A latched button keeps its exclusive
  // look instead of bsDown.
  if (Button != mbLeft || !GetEnabled()) return;
  if (!down_) SetState(bsDown);
  dragging_ = true;
  // A double click is passed on only when the button is already down.
  if (Shift.Contains(ssDouble) && down_) DblClick();
}

void TSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  // While dragging, a button that is up looks pressed only while the pointer is inside, and a
  // latched one stays exclusive.
  bool inside = GetClientRect().Contains({X, Y});
  if (!down_)
    SetState(inside ? bsDown : bsUp);
  else
    SetState(bsExclusive);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!dragging_ || Button != mbLeft) return;
  dragging_ = false;
  bool click = GetClientRect().Contains({X, Y});
  // An ungrouped button just pops back up. A grouped one toggles Down only when released inside.
  if (groupIndex_ == 0) {
    SetState(bsUp);
  } else if (click) {
    SetDown(!down_);
    // SetDown may refuse to release the only down button of a group, so the look is taken from
    // down_ afterwards and not from the request.
    SetState(down_ ? bsExclusive : bsUp);
  } else {
    SetState(down_ ? bsExclusive : bsUp);
  }
  // Click fires only when the release happens inside the client area.
  if (click) Click();
}

void TSpeedButton::Paint() {
  TCanvas* c = GetCanvas();
  TRect r = GetClientRect();
  // Disabled overrides every stored state for drawing.
  TButtonState shown = GetEnabled() ? state_ : bsDisabled;
  bool pressed = shown == bsDown || shown == bsExclusive;
  HDC dc = c->GetHandle();
  // The background is filled unless the button is both flat and transparent. Flat buttons use the
  // control colour and raised ones use clBtnFace.
  if (!flat_ || !transparent_) {
    c->GetBrush()->SetColor(flat_ ? GetColor() : clBtnFace);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  // A raised button always gets the system push frame. A flat one gets a thin edge only when
  // pressed, or when hovered while enabled.
  if (!flat_) {
    RECT face = r;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  } else if (pressed || (mouseInControl_ && GetEnabled())) {
    RECT face = r;
    DrawEdge(dc, &face, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  // A latched button shows a checkered face under its glyph.
  if (shown == bsExclusive && !(flat_ && transparent_)) {
    TBitmap pattern;
    pattern.SetSize(8, 8);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x)
        pattern.GetCanvas()->SetPixel(x, y, (x + y) % 2 ? clBtnFace : clBtnHighlight);
    c->GetBrush()->SetBitmap(&pattern);
    c->FillRect(Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
    // The pattern bitmap is a local, so the brush must drop it before it goes out of scope.
    c->GetBrush()->SetBitmap(nullptr);
    c->GetBrush()->SetStyle(bsSolid);
  }
  TRect content = r;
  // The whole content rectangle moves one pixel down and right, so the glyph and caption look
  // pushed in without changing their size.
  if (pressed) content.Left += 1, content.Top += 1, content.Right += 1, content.Bottom += 1;
  ButtonsPaintFace(this, c, content, glyph_.get(), numGlyphs_, shown, layout_, margin_, spacing_);
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED:
      // Other kinds of button (the themed ones) announce their groups by the same message: only
      // a button of this kind is a partner.
      if (auto* sender = dynamic_cast<TSpeedButton*>(reinterpret_cast<TObject*>(Message.LParam));
          sender && int32_t(Message.WParam) == groupIndex_ && groupIndex_ != 0 && sender != this) {
        // A partner that went down releases this one. down_ is cleared directly because SetDown
        // would refuse to release the only down button.
        if (sender->GetDown() && down_) {
          down_ = false;
          SetState(bsUp);
        }
        // Every announcement copies the sender's AllowAllUp, whether or not anything was released,
        // so a group shares one setting.
        allowAllUp_ = sender->GetAllowAllUp();
      }
      // Returns without calling the base class, so the base never sees the group message.
      return;
    case CM_DIALOGCHAR:
      // The character must match the caption's accelerator, and the button must be enabled,
      // visible and on a showing parent. Result 1 marks the character as handled.
      if (IsAccel(WORD(Message.WParam), GetCaption()) && GetEnabled() && GetVisible() && parent_ &&
          parent_->Showing()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
      mouseInControl_ = true;
      // The hover edge is drawn only on flat buttons, so only they need a repaint.
      if (flat_) Invalidate();
      break;
    case CM_MOUSELEAVE:
      mouseInControl_ = false;
      if (flat_) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      // Enabling or disabling reapplies the same state rule that Loaded uses.
      SetState(!GetEnabled() ? bsDisabled : down_ ? bsExclusive : bsUp);
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_SYSCOLORCHANGE:
      Invalidate();
      break;
    default:
      break;
  }
  // Every message that did not return above, handled or not, also reaches the base class.
  TGraphicControl::Dispatch(Message);
}

// ============================================================================ bit button =======

namespace {
// Stock caption and modal result of each kind.
struct TButtonsKindInfo {
  const char* Caption;
  TModalResult Result;
};
// Rows follow the order of the TBitBtnKind names registered at the top, because both lookups index
// this table by ordinal. A new kind needs a row in the same position. An & marks the accelerator
// character.
constexpr std::array<TButtonsKindInfo, 11> kButtonsKinds = {{{"", mrNone},
                                                             {"OK", mrOk},
                                                             {"Cancel", mrCancel},
                                                             {"&Help", mrNone},
                                                             {"&Yes", mrYes},
                                                             {"&No", mrNo},
                                                             {"&Close", mrNone},
                                                             {"Abort", mrAbort},
                                                             {"&Retry", mrRetry},
                                                             {"&Ignore", mrIgnore},
                                                             {"&All", mrAll}}};

// The stock glyph of a kind: a 16 x 16 picture on an olive key colour, and its disabled cell
// beside it.
void ButtonsDrawKindGlyph(TBitBtnKind kind, TBitmap* out) {
  const TColor key = clOlive;
  // Two 16 x 16 cells side by side: the picture on the left and its disabled form on the right.
  // The whole bitmap is first filled with the key colour.
  out->SetSize(32, 16);
  TCanvas* c = out->GetCanvas();
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(key);
  c->FillRect(Rect(0, 0, 32, 16));
  // Strokes are 2 pixels wide; the width is set back to 1 after the picture is drawn.
  c->GetPen()->SetWidth(2);
  auto line = [&](TColor color, std::initializer_list<TPoint> pts) {
    c->GetPen()->SetColor(color);
    std::vector<TPoint> v(pts);
    c->Polyline(v);
  };
  // Outline only: the brush is cleared for the ellipse and then set back to solid.
  auto ring = [&](TColor color, TRect r) {
    c->GetPen()->SetColor(color);
    c->GetBrush()->SetStyle(bsClear);
    c->Ellipse(r);
    c->GetBrush()->SetStyle(bsSolid);
  };
  // Draws one bold character centred in the left cell, using its measured extent.
  auto letter = [&](TColor color, const char* text) {
    c->GetFont()->SetName("Arial");
    c->GetFont()->SetHeight(-14);
    c->GetFont()->SetStyle({fsBold});
    c->GetFont()->SetColor(color);
    c->GetBrush()->SetStyle(bsClear);
    TSize s = c->TextExtent(text);
    c->TextOut((16 - s.cx) / 2, (16 - s.cy) / 2, text);
    c->GetBrush()->SetStyle(bsSolid);
  };
  switch (kind) {
    case bkOK:
    case bkYes:
      line(clGreen, {{2, 8}, {6, 12}, {14, 3}});
      break;
    case bkAll:
      line(clGreen, {{1, 8}, {4, 11}, {9, 4}});
      line(clGreen, {{6, 9}, {8, 11}, {14, 3}});
      break;
    case bkCancel:
      line(clRed, {{3, 3}, {13, 13}});
      line(clRed, {{13, 3}, {3, 13}});
      break;
    case bkNo:
      ring(clRed, Rect(2, 2, 14, 14));
      line(clRed, {{4, 12}, {12, 4}});
      break;
    case bkAbort:
      ring(clRed, Rect(1, 1, 15, 15));
      line(clRed, {{5, 5}, {11, 11}});
      line(clRed, {{11, 5}, {5, 11}});
      break;
    case bkHelp:
      letter(clNavy, "?");
      break;
    case bkIgnore:
      letter(clNavy, "!");
      break;
    case bkRetry:
      c->GetPen()->SetColor(clGreen);
      // Draws an arc in the box 2..14 from the point (14, 8) to (8, 2), in the GDI default
      // counter-clockwise direction. The polyline after it adds the arrowhead near the arc's end.
      c->Arc(2, 2, 14, 14, 14, 8, 8, 2);
      line(clGreen, {{6, 1}, {8, 2}, {6, 4}});
      break;
    case bkClose:
      // This picture uses a 1-pixel black outline with fills, not 2-pixel strokes.
      c->GetPen()->SetWidth(1);
      c->GetPen()->SetColor(clBlack);
      c->GetBrush()->SetColor(clTeal);
      c->Rectangle(4, 1, 12, 15);
      c->GetBrush()->SetColor(clYellow);
      c->FillRect(Rect(9, 7, 11, 9));
      break;
    // bkCustom leaves the cell filled with the key colour. SetKind never asks for it.
    case bkCustom:
      break;
  }
  c->GetPen()->SetWidth(1);
  // The disabled cell, embossed like a derived one.
  TBitmap single;
  // The left cell is copied into its own bitmap, so DrawButtonGlyph reads from one canvas and
  // draws into the other.
  single.SetSize(16, 16);
  single.GetCanvas()->CopyRect(Rect(0, 0, 16, 16), c, Rect(0, 0, 16, 16));
  // Draws the embossed dark pixels into the right cell at x 16. Everything else there stays the
  // key colour.
  DrawButtonGlyph(c, &single, 1, bsDisabled, 16, 0);
}
}  // namespace

// Indexes without a range check, so Kind must be one of the eleven listed kinds.
const char* TBitBtn::KindCaption(TBitBtnKind Kind) { return kButtonsKinds[size_t(Kind)].Caption; }

TModalResult TBitBtn::KindModalResult(TBitBtnKind Kind) { return kButtonsKinds[size_t(Kind)].Result; }

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
  glyph_ = std::make_unique<TBitmap>();
  glyph_->OnChange = TNotifyEvent(this, &TBitBtn::GlyphChanged);
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::GlyphChanged(TObject*) {
  // SetKind sets settingKind_ while it assigns a stock glyph, so the guess is skipped there and
  // SetKind sets the count itself.
  if (!settingKind_) ButtonsGuessNumGlyphs(glyph_.get(), numGlyphs_);
  Invalidate();
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (Value == kind_) return;
  if (Value != bkCustom) {
    // The Default and Cancel flags follow the kind: OK and Yes become default, Cancel becomes
    // cancel.
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel);
    // A caption read from a stored definition stays.
    if (!ComponentState().Contains(csLoading) || GetCaption().empty()) SetCaption(KindCaption(Value));
    SetModalResult(KindModalResult(Value));
    settingKind_ = true;
    TBitmap stock;
    ButtonsDrawKindGlyph(Value, &stock);
    glyph_->Assign(&stock);
    settingKind_ = false;
    // Set after the assignment, because the stock bitmap always has two 16-pixel cells.
    numGlyphs_ = 2;
  }
  // Going back to bkCustom keeps the glyph, caption, modal result and Default and Cancel flags
  // left by the previous kind.
  kind_ = Value;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  Value = Value < 1 ? 1 : Value > 4 ? 4 : Value;
  if (numGlyphs_ == Value) return;
  numGlyphs_ = Value;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int32_t Value) {
  if (margin_ == Value || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(int32_t Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TBitBtn::PaintContent(TCanvas* Canvas, const TRect& Face, bool IsDown) {
  TRect r = Face;
  if (IsDown) r.Left += 1, r.Top += 1, r.Right += 1, r.Bottom += 1;
  // Painting never uses the exclusive state here. Disabled overrides down, and a down face is
  // shifted one pixel like the speed button's.
  TButtonState state = !GetEnabled() ? bsDisabled : IsDown ? bsDown : bsUp;
  ButtonsPaintFace(this, Canvas, r, glyph_.get(), numGlyphs_, state, layout_, margin_, spacing_);
}
