// The engine's speed button and its pictures.
//
// Sections: class description / image lists / glyph / speed button.
#include "report/FR_Ctrls.h"

#include <algorithm>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"

// ============================================================================ class description

const TClassInfo& TfrSpeedButton::ClassInfo() {
  using B = TfrSpeedButton;
  // Built once on the first call; each property pairs a getter and a setter with the default
  // recorded for it, while Glyph is registered as an object with no default.
  static const TClassInfo info = TClassInfo::Of<B, TGraphicControl>("TfrSpeedButton")
                                     .Prop("AllowAllUp", &B::GetAllowAllUp, &B::SetAllowAllUp)
                                     .Default(false)
                                     .Prop("GroupIndex", &B::GetGroupIndex, &B::SetGroupIndex)
                                     .Default(0)
                                     .Prop("Down", &B::GetDown, &B::SetDown)
                                     .Default(false)
                                     .Prop("Flat", &B::GetFlat, &B::SetFlat)
                                     .Default(false)
                                     .Object("Glyph", &B::GetGlyph, &B::SetGlyph)
                                     .Prop("GrayedInactive", &B::GetGrayedInactive, &B::SetGrayedInactive)
                                     .Default(true)
                                     .Prop("Layout", &B::GetLayout, &B::SetLayout)
                                     .Default(blGlyphLeft)
                                     .Prop("Margin", &B::GetMargin, &B::SetMargin)
                                     .Default(-1)
                                     .Prop("NumGlyphs", &B::GetNumGlyphs, &B::SetNumGlyphs)
                                     .Default(1)
                                     .Prop("Spacing", &B::GetSpacing, &B::SetSpacing)
                                     .Default(4)
                                     .Event("OnMouseEnter", &B::OnMouseEnter)
                                     .Event("OnMouseLeave", &B::OnMouseLeave);
  return info;
}

namespace {
// Shared by every button: the latched-face pattern and the bitmap small buttons draw on first.
int32_t frButtonCount = 0;
// Created lazily by the first Paint through frMakeButtonBitmaps.
TBitmap* frButtonPattern = nullptr;
TBitmap* frButtonCanvasBitmap = nullptr;
// The glyph lists, made by the first glyph and freed with the last.
int32_t frGlyphCount = 0;
// Created by the first glyph, or by ImageFor if it is missing, and deleted only when the last
// glyph goes and the cache holds no list.
TGlyphCache* frGlyphCache = nullptr;

// Keeps only the low 24 bits, so a system colour becomes the plain RGB value that read-back pixels
// are compared with.
TColor frRGB(TColor c) { return ColorToRGB(c) & 0xFFFFFF; }

// A visual property's change: stored, and the control painted again.
template <class T>
void frChange(TControl* Control, T& Field, T Value) {
  // Setting an equal value neither stores it nor repaints the control.
  if (Field == Value) return;
  Field = Value;
  Control->Invalidate();
}

void frMakeButtonBitmaps() {
  // Later calls return at once, so both bitmaps are made one time until the last button frees
  // them.
  if (frButtonPattern) return;
  frButtonPattern = new TBitmap();
  frButtonPattern->SetSize(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      frButtonPattern->GetCanvas()->SetPixel(x, y, (x % 2) == (y % 2) ? clWhite : frRGB(clBtnFace));
  frButtonCanvasBitmap = new TBitmap();
  // Paint draws any button up to 100 by 100 on this bitmap and then copies the result to the
  // screen in one step.
  frButtonCanvasBitmap->SetSize(100, 100);
}

// Draws Image at (X, Y), leaving out the pixels of Mask.
void frDrawMasked(TCanvas* Canvas, TBitmap* Image, int32_t X, int32_t Y, TColor Mask) {
  // With a fixed transparent colour, pixels of Mask are skipped when the image is drawn.
  Image->TransparentMode = tmFixed;
  Image->SetTransparentColor(Mask);
  Image->SetTransparent(true);
  Canvas->Draw(X, Y, Image);
}
}  // namespace

TColor frGrayOf(TColor RGB) {
  int32_t r = RGB & 0xFF, g = (RGB >> 8) & 0xFF, b = (RGB >> 16) & 0xFF;
  // The weights add up to 256, so white (255,255,255) stays 255; red is read from the low byte.
  int32_t v = (77 * r + 150 * g + 29 * b) / 256;
  return TColor(v | (v << 8) | (v << 16));
}

// ============================================================================ image lists

int32_t TGlyphList::TakeSlot() {
  // The first free slot is reused; otherwise all three vectors grow together, so one index names
  // the same slot in each.
  for (size_t i = 0; i < taken_.size(); ++i)
    if (!taken_[i]) return int32_t(i);
  images_.push_back(std::make_unique<TBitmap>());
  images_.back()->SetSize(Width, Height);
  masks_.push_back(clNone);
  taken_.push_back(false);
  return int32_t(taken_.size() - 1);
}

int32_t TGlyphList::AddImage(TBitmap* Image, TColor MaskColor) {
  // used_ counts taken slots, and TGlyphCache::Release relies on it reaching zero.
  int32_t i = TakeSlot();
  images_[size_t(i)]->Assign(Image);
  masks_[size_t(i)] = MaskColor;
  taken_[size_t(i)] = true;
  ++used_;
  return i;
}

void TGlyphList::FreeSlot(int32_t Index) {
  // An index that is out of range or already free is ignored, so freeing a slot twice cannot push
  // used_ below the real count.
  if (Index < 0 || size_t(Index) >= taken_.size() || !taken_[size_t(Index)]) return;
  taken_[size_t(Index)] = false;
  --used_;
}

TGlyphList* TGlyphCache::ListFor(int32_t AWidth, int32_t AHeight) {
  // Each size has one list, and the search starts from the newest.
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width == AWidth && (*it)->Height == AHeight) return it->get();
  lists_.push_back(std::make_unique<TGlyphList>(AWidth, AHeight));
  return lists_.back().get();
}

void TGlyphCache::Release(TGlyphList* List) {
  // A list is removed only once no slot in it is taken; removing it destroys it, which is why
  // ClearImages sets its pointer to null afterwards.
  if (!List || List->UsedCount() != 0) return;
  std::erase_if(lists_, [&](const std::unique_ptr<TGlyphList>& l) { return l.get() == List; });
}

// ============================================================================ glyph

TButtonGlyph::TButtonGlyph() : strip_(std::make_unique<TBitmap>()) {
  // -1 marks a state whose image has not been built yet.
  imageIndex_.fill(-1);
  strip_->OnChange = TNotifyEvent(this, &TButtonGlyph::StripChanged);
  if (frGlyphCount++ == 0 && !frGlyphCache) frGlyphCache = new TGlyphCache();
}

TButtonGlyph::~TButtonGlyph() {
  // StripChanged is detached first so that no change to the strip during teardown calls back into
  // this glyph.
  strip_->OnChange = nullptr;
  ClearImages();
  if (--frGlyphCount == 0 && frGlyphCache && frGlyphCache->IsEmpty()) {
    delete frGlyphCache;
    frGlyphCache = nullptr;
  }
}

void TButtonGlyph::StripChanged(TObject*) {
  // The strip's transparent colour becomes the mask only when the strip has rows.
  if (strip_->GetHeight() > 0) MaskColor = strip_->GetTransparentColor() & 0xFFFFFF;
  ClearImages();
  OnChange(nullptr);
}

void TButtonGlyph::AssignGlyph(TBitmap* Picture) {
  ClearImages();
  // Change notices are muted during Assign, so StripChanged does not run in the middle of it;
  // OnChange is raised once at the end.
  TNotifyEvent keep = strip_->OnChange;
  strip_->OnChange = nullptr;
  strip_->Assign(Picture);
  strip_->OnChange = keep;
  int32_t w = strip_->GetWidth(), h = strip_->GetHeight();
  if (h > 0) {
    MaskColor = strip_->GetTransparentColor() & 0xFFFFFF;
    // The glyph count is inferred only for strips of square cells. Example: 64 by 16 gives 4
    // glyphs, 80 by 16 gives 5 and falls back to 1, and 50 by 16 leaves the count as it was.
    if (w % h == 0) SetGlyphCount(w / h < 5 ? w / h : 1);
  }
  OnChange(nullptr);
}

void TButtonGlyph::SetGlyphCount(int32_t N) {
  // A count of zero or less, or the same count, is ignored; any other change drops the cached
  // images because the cell width changes.
  if (N <= 0 || N == glyphCount_) return;
  ClearImages();
  glyphCount_ = N;
}

void TButtonGlyph::ClearImages() {
  // Each taken slot is freed before the list is handed back, so Release can see whether it is
  // empty.
  if (images_) {
    for (int32_t& i : imageIndex_)
      if (i != -1) images_->FreeSlot(i);
    if (frGlyphCache) frGlyphCache->Release(images_);
    images_ = nullptr;
  }
  imageIndex_.fill(-1);
}

int32_t TButtonGlyph::ImageFor(TfrButtonState State) {
  // With fewer than 3 cells there is no down picture, so the up picture is used.
  if (State == bstDown && glyphCount_ < 3) State = bstUp;
  // This is a reference, so the index stored by the switch below is cached for the state.
  int32_t& slot = imageIndex_[State];
  if (slot != -1) return slot;
  // An empty strip gives -1, and DrawImage then draws nothing.
  if (strip_->GetWidth() == 0 || strip_->GetHeight() == 0) return -1;
  int32_t w = strip_->GetWidth() / glyphCount_, h = strip_->GetHeight();
  if (!images_) {
    if (!frGlyphCache) frGlyphCache = new TGlyphCache();
    images_ = frGlyphCache->ListFor(w, h);
  }
  // A state whose number is not below the glyph count takes cell 0, and its look is then made by
  // recolouring.
  int32_t k = int32_t(State) < glyphCount_ ? int32_t(State) : 0;
  TBitmap cell;
  cell.SetSize(w, h);
  TCanvas* c = cell.GetCanvas();
  // Copies cell k: with k=2 and w=16, the source columns run from 32 to 48.
  c->CopyRect(Rect(0, 0, w, h), strip_->GetCanvas(), Rect(k * w, 0, k * w + w, h));
  TColor face = frRGB(clBtnFace), light = frRGB(clBtnHighlight), shadow = frRGB(clBtnShadow);
  TColor mask = MaskColor & 0xFFFFFF;
  switch (State) {
    case bstDisabled:
      // A strip with its own disabled cell is recoloured only: white becomes highlight, 0x808080
      // becomes shadow and the mask colour becomes the face.
      if (glyphCount_ >= 2) {
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            TColor p = c->GetPixel(x, y) & 0xFFFFFF;
            if (p == clWhite)
              c->SetPixel(x, y, light);
            else if (p == TColor(0x808080))
              c->SetPixel(x, y, shadow);
            else if (p == mask)
              c->SetPixel(x, y, face);
          }
      } else {
        // Embossed: the cell's ink (anything but white and the transparent colour) stamped in
        // the highlight one pixel down-right, then in the shadow colour.
        std::vector<bool> ink(size_t(w * h));
        // The ink map is read before the fill below, because the fill overwrites the cell.
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            TColor p = c->GetPixel(x, y) & 0xFFFFFF;
            ink[size_t(y * w + x)] = p != clWhite && p != mask;
          }
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(face);
        c->FillRect(Rect(0, 0, w, h));
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x)
            if (ink[size_t(y * w + x)] && x + 1 < w && y + 1 < h) c->SetPixel(x + 1, y + 1, light);
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x)
            if (ink[size_t(y * w + x)]) c->SetPixel(x, y, shadow);
      }
      // After recolouring, the bottom-left pixel's colour is used as this image's mask.
      slot = images_->AddImage(&cell, c->GetPixel(0, h - 1) & 0xFFFFFF);
      break;
    case bstGrayed:
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          TColor p = c->GetPixel(x, y) & 0xFFFFFF;
          // Mask pixels turn to the face colour and every other pixel turns grey, and the face
          // colour then becomes the mask, so both come out transparent.
          if (p == mask)
            c->SetPixel(x, y, face);
          else if (p != face)
            c->SetPixel(x, y, frGrayOf(p));
        }
      slot = images_->AddImage(&cell, face);
      break;
    default:
      // Up, down and exclusive cells are stored as copied, with the strip's mask.
      slot = images_->AddImage(&cell, mask);
      break;
  }
  return slot;
}

void TButtonGlyph::DrawImage(TCanvas* Canvas, int32_t X, int32_t Y, TfrButtonState State, bool Transparent) {
  int32_t i = ImageFor(State);
  if (i < 0) return;
  TBitmap* image = images_->Image(i);
  // When drawn opaque, the button face is filled under the image, because the mask leaves its
  // pixels unpainted.
  if (!Transparent) {
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->FillRect(Rect(X, Y, X + images_->Width, Y + images_->Height));
  }
  frDrawMasked(Canvas, image, X, Y, images_->Mask(i));
}

void TButtonGlyph::DrawCaption(TCanvas* Canvas, const AnsiString& Caption, TfrButtonState State,
                               const TRect& TextBounds) {
  if (Caption.empty()) return;
  Canvas->GetBrush()->SetStyle(bsClear);
  RECT r = TextBounds;
  // A disabled caption is drawn twice, first white one pixel down-right and then grey in place,
  // which gives an etched look.
  if (State == bstDisabled) {
    OffsetRect(&r, 1, 1);
    Canvas->GetFont()->SetColor(clWhite);
    // RequiredState runs before GetHandle so that the font and brush are selected into the device
    // context DrawTextA uses.
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawTextA(Canvas->GetHandle(), Caption.c_str(), int(Caption.size()), &r, DT_LEFT | DT_TOP);
    OffsetRect(&r, -1, -1);
    Canvas->GetFont()->SetColor(TColor(0x808080));
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawTextA(Canvas->GetHandle(), Caption.c_str(), int(Caption.size()), &r, DT_LEFT | DT_TOP);
  } else {
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawTextA(Canvas->GetHandle(), Caption.c_str(), int(Caption.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TButtonGlyph::Arrange(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption,
                           TButtonLayout Layout, int32_t Margin, int32_t Spacing, TPoint& GlyphPos,
                           TRect& TextBounds) {
  int32_t W = Client.Width(), H = Client.Height();
  int32_t gw = 0, gh = 0, tw = 0, th = 0;
  // Without a strip the glyph size stays 0 by 0, so only the caption is placed.
  if (strip_->GetWidth() > 0 && strip_->GetHeight() > 0) {
    gw = strip_->GetWidth() / glyphCount_;
    gh = strip_->GetHeight();
  }
  if (!Caption.empty()) {
    // DT_CALCRECT measures the caption, limited to the client width, without drawing it.
    RECT r{0, 0, W, 0};
    Canvas->RequiredState({csHandleValid, csFontValid});
    DrawTextA(Canvas->GetHandle(), Caption.c_str(), int(Caption.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    tw = r.Right - r.Left;
    th = r.Bottom - r.Top;
  }
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint g{}, t{};
  if (horizontal) {
    // Across the layout the parts are centred, and +1 rounds odd gaps down-right: H=22 and gh=16
    // give 3.
    g.Y = (H - gh + 1) / 2;
    t.Y = (H - th + 1) / 2;
  } else {
    g.X = (W - gw + 1) / 2;
    t.X = (W - tw + 1) / 2;
  }
  // The gap is dropped when either the glyph or the caption is missing.
  if (tw == 0 || gw == 0) Spacing = 0;
  int32_t extent = horizontal ? W : H, gs = horizontal ? gw : gh, ts = horizontal ? tw : th;
  // Example: extent 100, gs 16 and ts 40 give Margin=(100-56)/3=14 and Spacing 14.
  if (Margin == -1 && Spacing == -1) {
    Margin = (extent - (gs + ts)) / 3;
    Spacing = Margin;
  } else if (Margin == -1) {
    // With Margin -1 the block is centred: Spacing 4 in the example gives (100-60+1)/2=20.
    Margin = (extent - (gs + Spacing + ts) + 1) / 2;
  } else if (Spacing == -1) {
    // With Spacing -1, half of what is left after the margin and both parts becomes the gap.
    Spacing = (extent - Margin - gs - ts) / 2;
  }
  // Along the layout's axis, from the side the picture is on.
  int32_t& ga = horizontal ? g.X : g.Y;
  int32_t& ta = horizontal ? t.X : t.Y;
  if (Layout == blGlyphLeft || Layout == blGlyphTop) {
    ga = Margin;
    ta = Margin + gs + Spacing;
  } else {
    // For right or bottom layouts the glyph is measured in from the far edge, and the text sits
    // before it.
    ga = extent - Margin - gs;
    ta = ga - Spacing - ts;
  }
  GlyphPos = {g.X + Client.Left, g.Y + Client.Top};
  // Positions were worked out relative to Client and are shifted here into canvas coordinates.
  TextBounds = Bounds(t.X + Client.Left, t.Y + Client.Top, tw, th);
}

void TButtonGlyph::Paint(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption,
                         TButtonLayout Layout, int32_t Margin, int32_t Spacing, TfrButtonState State,
                         bool Transparent) {
  TPoint at;
  TRect text;
  Arrange(Canvas, Client, Caption, Layout, Margin, Spacing, at, text);
  DrawImage(Canvas, at.X, at.Y, State, Transparent);
  DrawCaption(Canvas, Caption, State, text);
}

// ============================================================================ speed button

TfrSpeedButton::TfrSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  ++frButtonCount;
  glyph_.OnChange = TNotifyEvent(this, &TfrSpeedButton::GlyphChanged);
  // A new button is 22 by 22.
  SetBounds(0, 0, 22, 22);
  ControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
  SetParentFont(true);
}

TfrSpeedButton::~TfrSpeedButton() {
  // The last button frees the shared bitmaps; a later Paint makes them again.
  if (--frButtonCount == 0) {
    delete frButtonPattern;
    delete frButtonCanvasBitmap;
    frButtonPattern = frButtonCanvasBitmap = nullptr;
  }
}

void TfrSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TfrSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !GetParent()) return;
  // The message carries the group index and this control, so receivers can skip their own message
  // and other groups.
  TMessage m{CM_BUTTONPRESSED, WPARAM(groupIndex_), reinterpret_cast<LPARAM>(static_cast<TControl*>(this)),
             0};
  GetParent()->Broadcast(m);
}

void TfrSpeedButton::SetAllowAllUp(bool Value) {
  if (allowAllUp_ == Value) return;
  allowAllUp_ = Value;
  UpdateExclusive();
}

void TfrSpeedButton::SetGroupIndex(int32_t Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  UpdateExclusive();
}

void TfrSpeedButton::SetDown(bool Value) {
  // Only a grouped button can be down, and a down button comes up only when AllowAllUp is set.
  if (groupIndex_ == 0 || Value == down_) return;
  if (down_ && !allowAllUp_) return;
  down_ = Value;
  State = Value ? bstExclusive : bstUp;
  Invalidate();
  // Only pressing down is broadcast, which makes the others in the group come up.
  if (Value) UpdateExclusive();
}

void TfrSpeedButton::SetFlat(bool Value) { frChange(this, flat_, Value); }

void TfrSpeedButton::SetGrayedInactive(bool Value) { frChange(this, grayedInactive_, Value); }

void TfrSpeedButton::SetLayout(TButtonLayout Value) { frChange(this, layout_, Value); }

void TfrSpeedButton::SetMargin(int32_t Value) {
  // Values below -1 are ignored; -1 leaves the margin to Arrange.
  if (Value >= -1) frChange(this, margin_, Value);
}

void TfrSpeedButton::SetNumGlyphs(int32_t Value) {
  // Capped at 4, the most glyphs AssignGlyph infers from a strip's shape.
  glyph_.SetGlyphCount(std::min(Value, 4));
  Invalidate();
}

void TfrSpeedButton::SetSpacing(int32_t Value) { frChange(this, spacing_, Value); }

void TfrSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Builds the image for the starting state before the first paint.
  glyph_.ImageFor(!GetEnabled() ? bstDisabled : grayedInactive_ ? bstGrayed : bstUp);
}

void TfrSpeedButton::Click() { TGraphicControl::Click(); }

bool TfrSpeedButton::Inside(int32_t X, int32_t Y) {
  // The row just below the bottom edge still counts, so a release there clicks.
  return X >= 0 && X < GetClientWidth() && Y >= 0 && Y <= GetClientHeight();
}

void TfrSpeedButton::UpdateTracking() {
  if (!flat_ || !GetEnabled()) return;
  POINT p{};
  GetCursorPos(&p);
  // Recomputed from the cursor, because mouse capture during a press can hold back the enter and
  // leave messages.
  MouseInControl = FindDragTarget(TPoint{p.X, p.Y}, true) == this;
}

void TfrSpeedButton::Paint() {
  frMakeButtonBitmaps();
  // Paint changes State for this one drawing; s holds the real state and is put back at the end.
  TfrButtonState s = State;
  bool designing = ComponentState().Contains(csDesigning);
  bool enabled = GetEnabled();
  // A flat button that is enabled and not hovered is drawn grey when GrayedInactive is set.
  if (flat_ && enabled && !MouseInControl && grayedInactive_ && !designing) State = bstGrayed;
  if (!enabled && !designing) {
    State = bstDisabled;
    Dragging = false;
  } else if (State == bstDisabled) {
    // A button enabled again after being drawn disabled returns to exclusive if it is a grouped
    // down button, and to up otherwise.
    State = down_ && groupIndex_ != 0 ? bstExclusive : bstUp;
  }
  int32_t W = GetWidth(), H = GetHeight();
  bool onBitmap = W <= 100 && H <= 100;
  TCanvas* c = onBitmap ? frButtonCanvasBitmap->GetCanvas() : GetCanvas();
  c->SetFont(GetFont());
  TRect picture;
  if (flat_) {
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, W, H));
    picture = Rect(0, 0, W, H);
    // A flat button that is pressed shifts its content one pixel down-right.
    if (State == bstDown) picture = Rect(1, 1, W + 1, H + 1);
  } else {
    picture = DrawButtonFace(c, Rect(0, 0, W, H), 1, State == bstDown || State == bstExclusive, false);
  }
  // The checkerboard marks a latched button; a flat one shows it only when not hovered.
  bool pattern = flat_ ? enabled && !MouseInControl &&
                             (State == bstExclusive || (s == bstExclusive && State == bstGrayed))
                       : State == bstExclusive;
  if (pattern) {
    c->GetBrush()->SetBitmap(frButtonPattern);
    c->FillRect(picture);
    c->GetBrush()->SetBitmap(nullptr);
    c->GetBrush()->SetStyle(bsSolid);
  }
  // When the pattern is drawn the glyph is painted transparent, so the checkerboard shows around
  // it.
  glyph_.Paint(c, picture, GetCaption(), layout_, margin_, spacing_, State, pattern);
  if (flat_ && enabled && (MouseInControl || s == bstExclusive)) {
    TRect frame = Rect(0, 0, W, H);
    bool sunken = s == bstDown || s == bstExclusive;
    // Raised when hovered and sunken when pressed or latched.
    Frame3D(c, frame, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow, 1);
  }
  if (onBitmap) GetCanvas()->CopyRect(Rect(0, 0, W, H), c, Rect(0, 0, W, H));
  State = s;
}

void TfrSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  // A latched button keeps its exclusive look while it is pressed.
  if (!down_) {
    State = bstDown;
    Invalidate();
  }
  Dragging = true;
  // A double click is passed on only for a button that is already down.
  if (Shift.Contains(ssDouble) && down_) DblClick();
}

void TfrSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!Dragging) return;
  // While dragging, a latched button stays exclusive; any other button looks down inside and up
  // outside.
  TfrButtonState next = down_ ? bstExclusive : Inside(X, Y) ? bstDown : bstUp;
  if (next != State) {
    State = next;
    Invalidate();
  }
}

void TfrSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!Dragging) return;
  Dragging = false;
  bool inside = Inside(X, Y);
  // An ungrouped button always pops up; a grouped one released inside toggles through SetDown,
  // which may refuse to release it.
  if (groupIndex_ == 0) {
    State = bstUp;
    MouseInControl = false;
    Invalidate();
  } else if (inside) {
    SetDown(!down_);
  } else {
    if (down_) State = bstExclusive;
    Invalidate();
  }
  UpdateTracking();
  Invalidate();
  // Click fires only when the release is inside, using the extended area from Inside.
  if (inside) Click();
}

void TfrSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      auto* sender = dynamic_cast<TfrSpeedButton*>(reinterpret_cast<TControl*>(Message.LParam));
      // Only another button in the same non-zero group is acted on.
      if (sender && sender != this && int32_t(Message.WParam) == groupIndex_ && groupIndex_ != 0) {
        // When both buttons are down this one comes up, and the sender's AllowAllUp is copied so
        // the group shares one setting.
        if (sender->down_ && down_) {
          down_ = false;
          State = bstUp;
          Invalidate();
        }
        allowAllUp_ = sender->allowAllUp_;
      }
      // Returns without base dispatch, so the message goes no further.
      return;
    }
    case CM_DIALOGCHAR:
      // A matched accelerator clicks the button and sets Result 1 to report it was handled.
      if (IsAccel(WORD(Message.WParam), GetCaption()) && GetEnabled()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
      // Enter and leave are tracked only for flat, enabled buttons, and only on a real change.
      if (flat_ && GetEnabled() && !MouseInControl) {
        OnMouseEnter(this);
        MouseInControl = true;
        Invalidate();
      }
      break;
    case CM_MOUSELEAVE:
      if (flat_ && GetEnabled() && MouseInControl) {
        OnMouseLeave(this);
        MouseInControl = false;
        Invalidate();
      }
      break;
    case CM_ENABLEDCHANGED:
      // Builds the image for the new enabled state before the repaint.
      glyph_.ImageFor(GetEnabled() ? bstUp : bstDisabled);
      UpdateTracking();
      Invalidate();
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_SYSCOLORCHANGE:
      Invalidate();
      break;
    default:
      break;
  }
  // Every message that does not return above also reaches the base control.
  TGraphicControl::Dispatch(Message);
}
