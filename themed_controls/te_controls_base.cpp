// The control bases and their paint pipeline: buffers, the parent's look beneath a transparent
// or blended control, border and bevels, hot and focus state, the scroll bars of the windowed
// base, and the start and stop of the control unit.
//
// Sections: unit start and stop / tables / parent background / TTeCustomControl: creation and
// properties / TTeCustomControl: painting / TTeCustomControl: messages / TTeCustomControl: scroll
// bars / TTeGraphicControl.
#include <algorithm>

#include "platform/runtime/MathUtils.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_forms.h"
#include "themed_controls/te_winxp.h"

// Registers the names of the bevel, buffering and scroll enums, then implements the paint pipeline
// shared by the windowed base TTeCustomControl and the windowless TTeGraphicControl. A static unit
// object sets up process-wide state at load and frees it at unload: system colour pixels, the
// msimg32 library, an empty shared paint bitmap and the global message component. Each Paint runs
// through PaintThroughBuffer, which picks no buffer, the shared bitmap or a reusable private
// bitmap according to Performance. It then lays down the parent's look through
// DrawParentBackground when transparent, runs the control's body, blends over the parent when
// Blending is enabled, and copies the result once to the real DC. The windowed base adds border
// and bevel insets that define its content rect, themed edges, hot and focus tracking in Dispatch,
// and child scroll bars laid out inside that rect, which forward their scrolls as WM_HSCROLL or
// WM_VSCROLL.
PL_ENUM_NAMES(TTeBevelSide, "kbsLeft", "kbsTop", "kbsRight", "kbsBottom")
PL_ENUM_NAMES(TTePerformance, "kspNoBuffer", "kspSharedBuffer", "kspDoubleBuffer")
PL_ENUM_NAMES(TTeBevelCut, "kbvNone", "kbvLowered", "kbvRaised", "kbvSpace", "kbvBorder", "kbvFlatBorder")
PL_ENUM_NAMES(TTeBevelKind, "kbkNone", "kbkSingle", "kbkTile", "kbkSoft", "kbkBorder", "kbkFlat")
PL_ENUM_NAMES(TTeScrollCode, "kscLineUp", "kscLineDown", "kscPageUp", "kscPageDown", "kscPosition", "kscTrack",
              "kscTop", "kscBottom", "kscEndScroll")

namespace {

// The private buffer of a double-buffered paint, kept for the next one (making a new buffer for
// each paint cost as much as the rest of a button's repaint).  Its device context is saved when
// a paint takes it and restored when the paint gives it back, so every paint starts on a DC in
// its first state, as on a new one.
struct TTeSpareBuffer {
  // Null while no buffer is spare.
  std::unique_ptr<TTeBitmap> Bitmap;
  // The SaveDC token while a paint holds the bitmap, zero otherwise; TPrivate gives the bitmap
  // back only when this is nonzero.
  int Saved = 0;
};

// Reached only through BaseUnit, a function-local static first built inside teControlsUnit's
// constructor, so by the language's rules it is destroyed after that object and is still usable in
// its destructor.
struct TTeBaseUnitState {
  // One bitmap reused by every kspSharedBuffer paint, sized to SharedSize at the first such paint.
  std::unique_ptr<TTeBitmap> SharedBuffer;
  TSize SharedSize{};
  TTeSpareBuffer Spare;
};

TTeBaseUnitState& BaseUnit() {
  static TTeBaseUnitState s;
  return s;
}

}  // namespace

// Returns the token RestoreCanvasDC needs; the canvas is refreshed around the raw SaveDC and
// RestoreDC on its handle in both helpers.
int SaveCanvasDC(TCanvas* Canvas) {
  Canvas->Refresh();
  return SaveDC(Canvas->GetHandle());
}

void RestoreCanvasDC(TCanvas* Canvas, int Saved) {
  Canvas->Refresh();
  RestoreDC(Canvas->GetHandle(), Saved);
}

namespace {

// Binds a canvas to another DC for a scope and gives it back its own.
struct TTeCanvasTarget {
  TCanvas* Canvas;
  HDC Old;
  // Old is taken only if the canvas already has a handle, otherwise null, so the destructor leaves
  // the canvas without a handle again.
  TTeCanvasTarget(TCanvas* canvas, HDC dc) : Canvas(canvas), Old(canvas->HandleAllocated() ? canvas->GetHandle() : nullptr) {
    Canvas->SetHandle(dc);
  }
  ~TTeCanvasTarget() { Canvas->SetHandle(Old); }
  TTeCanvasTarget(const TTeCanvasTarget&) = delete;
  TTeCanvasTarget& operator=(const TTeCanvasTarget&) = delete;
};

// Holds the canvas lock for a scope, and the destructor releases it even when painting raises.
struct TTeCanvasLock {
  TCanvas* Canvas;
  explicit TTeCanvasLock(TCanvas* canvas) : Canvas(canvas) { Canvas->Lock(); }
  ~TTeCanvasLock() { Canvas->Unlock(); }
  TTeCanvasLock(const TTeCanvasLock&) = delete;
  TTeCanvasLock& operator=(const TTeCanvasLock&) = delete;
};

}  // namespace

// ============================================================================ unit start and stop

namespace {

struct TTeControlsUnit {
  TTeControlsUnit() {
    WindowPixel();
    BtnFacePixel();
    BtnShadowPixel();
    LoadMsimg32();
    TTeBaseUnitState& s = BaseUnit();
    // Screen size plus 500 on each axis, so on a 1920×1080 screen the shared bitmap becomes
    // 2420×1580.
    s.SharedSize = {GetSystemMetrics(SM_CXSCREEN) + 500, GetSystemMetrics(SM_CYSCREEN) + 500};
    // Left empty here; PaintThroughBuffer sizes it on first use.
    s.SharedBuffer = std::make_unique<TTeBitmap>();
    Randomize();
    RegisterOptionClasses();
    // The application may not have started yet: it owns the global message component.
    MakeFormsGlobals();
    CreateGlobalMessage();
    DetectWinNT();
  }
  // Drops both bitmaps while BaseUnit's static still exists.
  ~TTeControlsUnit() {
    FreeGlobalMessage();
    FreeMsimg32();
    BaseUnit().SharedBuffer.reset();
    BaseUnit().Spare.Bitmap.reset();
  }
};
// Built during static initialisation of this unit, which runs the start-up steps above before any
// control here paints.
const TTeControlsUnit teControlsUnit;

}  // namespace

TTeBitmap* SharedPaintBuffer() { return BaseUnit().SharedBuffer.get(); }

TSize SharedPaintBufferSize() { return BaseUnit().SharedSize; }

// ============================================================================ tables

void GetBevelColors(TTeBevelCut Cut, bool Inner, TColor& TopLeft, TColor& BottomRight) {
  struct Pair {
    TColor TopLeft, BottomRight;
  };
  // Both tables are indexed by TTeBevelCut in its declared order, six entries each; for example,
  // kbvLowered gives shadow top-left and highlight bottom-right outside, and dark shadow and face
  // inside.
  static const Pair outer[] = {{clNone, clNone},
                               {clBtnShadow, clBtnHighlight},
                               {clBtnHighlight, cl3DDkShadow},
                               {clBtnFace, clBtnFace},
                               {cl3DDkShadow, cl3DDkShadow},
                               {clBtnShadow, clBtnShadow}};
  static const Pair inner[] = {{clNone, clNone},
                               {cl3DDkShadow, clBtnFace},
                               {clBtnShadow, clBtnShadow},
                               {clBtnFace, clBtnFace},
                               {clWindow, clWindow},
                               {clBtnFace, clBtnFace}};
  // Cut indexes the table directly, so it must be one of the six declared values.
  const Pair& p = (Inner ? inner : outer)[Cut];
  TopLeft = p.TopLeft;
  BottomRight = p.BottomRight;
}

namespace {

// kbkBorder and kbkFlat map to their own border cuts, and every other kind maps to kbvLowered;
// SetBevelKind calls this only for kinds other than kbkNone.
TTeBevelCut BevelKindCut(TTeBevelKind Kind) {
  switch (Kind) {
    case kbkBorder:
      return kbvBorder;
    case kbkFlat:
      return kbvFlatBorder;
    default:
      return kbvLowered;
  }
}

// ============================================================================ parent background

// Has Parent paint its own coordinates into DC, which shows Control at (0, 0).  Windowed:
// Control is a windowed base, whose blended look also shows the windowless siblings beneath.
void DrawParentBackground(TControl* Control, HDC DC, TTePerformance Performance, bool Blended, bool Windowed) {
  TWinControl* parent = Control->Parent();
  // A control with no parent or with no area gets nothing drawn.
  if (!parent || Control->Width() <= 0 || Control->Height() <= 0) return;
  // A windowless control needs its parent's handle, but a windowed one does not.
  if (!Windowed && !parent->HandleAllocated()) return;
  // Restored at the end, so the origin shifts and clip changes below never leak to the caller's
  // DC.
  int saved = SaveDC(DC);
  TTeEraseRequest request;
  // In parent coordinates, and passed by address in LPARAM so the parent's erase handler knows
  // which area is wanted.
  request.Bounds = Control->GetBoundsRect();
  auto lp = reinterpret_cast<LPARAM>(&request);
  auto* form = dynamic_cast<TCustomForm*>(parent);
  bool designing = Control->ComponentState().Contains(csDesigning);
  auto eraseInto = [&](HDC target) {
    // Moves the origin by the control's position; for a control at (40,10), the parent's point
    // (40,10) lands on DC (0,0).
    MoveWindowOrg(target, -Control->Left(), -Control->Top());
    // At design time on a form, only the form's colour is filled over the control's bounds.
    if (designing && form) {
      HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(form->GetColor())));
      RECT r = request.Bounds;
      FillRect(target, &r, brush);
      DeleteObject(brush);
    } else if (!designing && form && Performance != kspNoBuffer && form->HandleAllocated()) {
      // Through the window procedure, so that whatever hooks the form's window paints too.
      SendMessageA(form->Handle(), WM_ERASEBKGND, WPARAM(target), lp);
    } else {
      // Reaches the parent's handler directly, without the window procedure.
      parent->Perform(WM_ERASEBKGND, WPARAM(target), lp);
    }
    MoveWindowOrg(target, Control->Left(), Control->Top());
  };
  // A buffered or designing paint draws straight into DC, which is already off-screen or
  // unbuffered by design.
  if (designing || Performance != kspNoBuffer) {
    eraseInto(DC);
    // Only a blended windowed control draws its windowless siblings, since its blend shows what
    // lies beneath it.
    if (Windowed && Blended) {
      for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        // The control itself is windowed, so this skip also leaves it out of its own background.
        if (dynamic_cast<TWinControl*>(c) || !c->GetVisible()) continue;
        int s = SaveDC(DC);
        // Offset of the sibling relative to this control; a sibling at (50,20) under a control at
        // (40,10) gets origin (10,10).
        MoveWindowOrg(DC, c->Left() - Control->Left(), c->Top() - Control->Top());
        TRect cr = c->GetClientRect();
        IntersectClipRect(DC, cr.Left, cr.Top, cr.Right, cr.Bottom);
        // The sibling paints into the DC given in WParam, clipped to its own client rect.
        c->Perform(WM_PAINT, WPARAM(DC), 0);
        RestoreDC(DC, s);
      }
    }
  } else {
    // A control-sized temporary bitmap holds the parent's paint, so it reaches DC in one copy.
    TTeBitmap temp;
    // A control too large for a bitmap of its own (a damaged definition) has the parent's look
    // painted straight on, clipped to it, rather than raising at every paint.
    bool buffered = true;
    try {
      temp.SetSize(Control->Width(), Control->Height());
    } catch (const EOutOfResources&) {
      buffered = false;
      IntersectClipRect(DC, 0, 0, Control->Width(), Control->Height());
    }
    HDC target = buffered ? temp.DC() : DC;
    // Unbuffered on a skinned form: the skin paints the client background it shows, which the
    // form's own erase would not.
    TTeCustomForm* skin = !designing && form ? FindFormHook(Control) : nullptr;
    if (skin) {
      const int s = SaveDC(target);
      MoveWindowOrg(target, -Control->Left(), -Control->Top());
      const TRect& r = request.Bounds;
      IntersectClipRect(target, r.Left, r.Top, r.Right, r.Bottom);
      // Sent straight to the skin's Dispatch, with the same request and clipped to the control's
      // bounds in parent coordinates.
      TMessage erase{WM_ERASEBKGND, WPARAM(target), lp, 0};
      skin->Dispatch(erase);
      RestoreDC(target, s);
    } else {
      eraseInto(target);
    }
    if (buffered) temp.DrawToDC(DC, 0, 0, false);
  }
  RestoreDC(DC, saved);
}

// The buffered frame of both pipelines: Body paints on Canvas, which draws on the buffer the
// control's Performance asks for (a private one starts as KeyPixel when FillKey, else zero); the
// picture is then laid over the parent's look with the blending alpha and copied once to the DC
// the canvas had.  The canvas gets that DC back, and a private buffer goes back to the spare
// slot, whatever Body raises.
template <class C, class F>
void PaintThroughBuffer(C* Control, TCanvas* Canvas, int32_t W, int32_t H, bool FillKey, F Body) {
  // The mode is read once, so a change made during Body takes effect at the next paint.
  TTePerformance mode = Control->GetPerformance();
  // The DC the canvas had on entry, which gets the final picture and is given back to the canvas
  // at the end.
  HDC target = Canvas->GetHandle();
  // Taken from the spare slot (a paint within this paint makes its own) and given back last.
  struct TPrivate {
    // Holds a private buffer only in kspDoubleBuffer mode and only when a bitmap was obtained.
    TTeSpareBuffer Buffer;
    ~TPrivate() {
      // Gives the DC its first state back before the bitmap goes to the spare slot. That replaces
      // any buffer a nested paint returned meanwhile, which is then freed.
      if (!Buffer.Bitmap || !Buffer.Saved) return;
      RestoreDC(Buffer.Bitmap->DC(), Buffer.Saved);
      Buffer.Saved = 0;
      BaseUnit().Spare = std::move(Buffer);
    }
  } privateBuffer;
  // Non-null only for a private buffer, and it decides below whether alpha and the copy cover the
  // whole bitmap or just the W×H rect.
  TTeBitmap* own = nullptr;
  TTeBitmap* buffer = nullptr;
  TRect whole{0, 0, W, H};
  struct TRestore {
    TCanvas* Canvas;
    HDC Dc;
    ~TRestore() {
      // Set back only if changed, so a canvas Body left on the target DC is not touched.
      if (Canvas->GetHandle() != Dc) Canvas->SetHandle(Dc);
    }
  };
  // Declared after the private buffer, so the canvas lets go of it before it is given back.
  TRestore restore{Canvas, target};
  if (mode == kspSharedBuffer) {
    buffer = SharedPaintBuffer();
    // Sized once, never shrunk; later paints use its top-left W×H region.
    if (buffer->Empty()) buffer->SetSize(SharedPaintBufferSize().cx, SharedPaintBufferSize().cy);
    // Only the region this paint uses is reset to the key.
    if (FillKey) buffer->FillRect(whole, KeyPixel);
  } else if (mode == kspDoubleBuffer) {
    TTeSpareBuffer& b = privateBuffer.Buffer;
    // Empties the slot, so a paint nested inside Body cannot take the same bitmap.
    TTeSpareBuffer spare = std::exchange(BaseUnit().Spare, {});
    // Reused only at the exact size: a 75×25 button repaints on the kept bitmap, while at 80×25 a
    // new one is made and the old spare is freed when spare leaves scope.
    if (spare.Bitmap && spare.Bitmap->Width() == W && spare.Bitmap->Height() == H) {
      b = std::move(spare);
    } else {
      b.Bitmap = std::make_unique<TTeBitmap>();
      // A control too large for a bitmap of its own (a damaged definition) paints straight onto
      // its canvas rather than raising at every paint.
      try {
        b.Bitmap->SetSize(W, H);
      } catch (const EOutOfResources&) {
        b.Bitmap.reset();
      }
    }
    if (b.Bitmap) {
      own = b.Bitmap.get();
      // Saved before the fill and before Body, so TPrivate can restore exactly this state.
      b.Saved = SaveDC(own->DC());
      // Zero otherwise, as a new bitmap starts.
      own->Fill(FillKey ? KeyPixel : 0);
      buffer = own;
    }
  }
  // With no buffer (kspNoBuffer, or a failed allocation) Body paints directly on the target DC.
  if (buffer) Canvas->SetHandle(buffer->DC());
  // PaintFont is copied from Font at every paint, so Body always sees the current font.
  AssignFont(Control->PaintFont(), Control->GetFont());
  // The parent's look goes down first, under everything Body draws.
  if (Control->GetTransparent()) Control->PaintParentBackground(Canvas->GetHandle());
  Body();
  // Unbuffered paints skip blending and the final copy.
  if (!buffer) return;
  if (Control->GetBlending()->GetEnabled()) {
    // A per-control bitmap made fully opaque and filled with the parent's look, which becomes the
    // layer under the buffer.
    TTeBitmap* back = Control->BlendBackground();
    back->SetSize(W, H);
    back->SetAlpha(255);
    Control->PaintParentBackground(back->DC());
    // Only the low byte of the blending value is used; 300 becomes 44.
    auto alpha = uint8_t(Control->GetBlending()->GetValue() & 0xFF);
    // The shared bitmap is larger than the control, so only the W×H rect gets the alpha.
    if (own)
      buffer->SetAlpha(alpha);
    else
      buffer->SetAlphaRect(alpha, whole);
    buffer->DrawUnder(back, 0, 0, whole);
  }
  if (own)
    own->DrawToDC(target, 0, 0, false);
  else
    buffer->DrawRectToDC(target, 0, 0, whole, false);
}

// What both bases publish.
template <class T, class Base>
TClassInfo BaseClassInfo(const char* Name) {
  // Published with defaults kspNoBuffer and false, which are the values the constructors leave.
  return TClassInfo::Of<T, Base>(Name)
      .Object("Blending", &T::GetBlending, &T::SetBlending)
      .Prop("Performance", &T::GetPerformance, &T::SetPerformance)
      .Default(kspNoBuffer)
      .Prop("Transparent", &T::GetTransparent, &T::SetTransparent)
      .Default(false)
      .Event("OnMouseEnter", &T::OnMouseEnter)
      .Event("OnMouseLeave", &T::OnMouseLeave);
}

// The setters both bases share.
template <class C>
void AssignBlending(C* Control, TTeBlending* Value) {
  Control->GetBlending()->Assign(Value);
  // Blending needs a buffer, so enabling it moves an unbuffered control to kspDoubleBuffer.
  if (Control->GetBlending()->GetEnabled() && Control->GetPerformance() == kspNoBuffer)
    Control->SetPerformance(kspDoubleBuffer);
  // No repaint while loading; properties still being read would give a partial picture.
  if (!Control->ComponentState().Contains(csLoading)) Control->Invalidate();
}

// Whether Field takes Value: kspNoBuffer is refused while blending.
bool TakePerformance(TTePerformance& Field, TTePerformance Value, const TTeBlending* Blending) {
  // Returns true only on a real change, so callers invalidate only then; with blending on,
  // SetPerformance(kspNoBuffer) leaves the field as it was.
  if ((Value == kspNoBuffer && Blending->GetEnabled()) || Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

// ============================================================================ TTeCustomControl: creation and properties

const TClassInfo& TTeCustomControl::ClassInfo() {
  // Built once on first call.
  static const TClassInfo info = BaseClassInfo<TTeCustomControl, TCustomControl>("TTeCustomControl");
  return info;
}

TTeCustomControl::TTeCustomControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      blendBackground_(std::make_unique<TTeBitmap>()),
      paintFont_(std::make_unique<TFont>()),
      blending_(std::make_unique<TTeBlending>()) {
  // Edits to the blending object itself, not just SetBlending, also raise Performance and repaint.
  blending_->OnChange = TNotifyEvent(this, &TTeCustomControl::BlendingChanged);
  SetColor(clBtnFace);
  ControlStyle.Include(csOpaque);
  // Within the constructor this calls this class's SetBounds, which records the paint size;
  // LayoutScrollBars returns early because no bars exist yet.
  SetBounds(0, 0, 100, 30);
}

TTeCustomControl::~TTeCustomControl() = default;

void TTeCustomControl::SetBlending(TTeBlending* Value) { AssignBlending(this, Value); }

// The same Performance rule as AssignBlending, but this always invalidates, even while loading.
void TTeCustomControl::BlendingChanged(TObject*) {
  if (blending_->GetEnabled() && performance_ == kspNoBuffer) SetPerformance(kspDoubleBuffer);
  Invalidate();
}

void TTeCustomControl::SetPerformance(TTePerformance Value) {
  if (TakePerformance(performance_, Value, blending_.get())) Invalidate();
}

void TTeCustomControl::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  Invalidate();
}

// Every border and bevel setter runs BorderChanged and a repaint even when the value is unchanged.
void TTeCustomControl::SetBorderWidth(int32_t Value) {
  borderWidth_ = Value;
  BorderChanged();
  Invalidate();
}

void TTeCustomControl::SetBevelInner(TTeBevelCut Value) {
  // Setting a cut by hand drops the kind, since the two cuts may then differ.
  bevelKind_ = kbkNone;
  bevelInner_ = Value;
  BorderChanged();
  Invalidate();
}

void TTeCustomControl::SetBevelOuter(TTeBevelCut Value) {
  bevelKind_ = kbkNone;
  bevelOuter_ = Value;
  BorderChanged();
  Invalidate();
}

void TTeCustomControl::SetBevelSides(TTeBevelSides Value) {
  bevelSides_ = Value;
  BorderChanged();
  Invalidate();
}

void TTeCustomControl::SetBevelKind(TTeBevelKind Value) {
  if (bevelKind_ == Value) return;
  // A kind other than kbkNone sets both cuts to its cut; kbkNone keeps the cuts as they are.
  if (Value != kbkNone) bevelInner_ = bevelOuter_ = BevelKindCut(Value);
  bevelKind_ = Value;
  BorderChanged();
  Invalidate();
}

void TTeCustomControl::SetBevelWidth(int32_t Value) {
  bevelWidth_ = Value;
  BorderChanged();
  Invalidate();
}

void TTeCustomControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The paint size follows the bounds; WindowPosChanging also updates it before the window moves.
  paintWidth_ = Width();
  paintHeight_ = Height();
  LayoutScrollBars();
}

void TTeCustomControl::GetContentRect(TRect& R) {
  R = {0, 0, paintWidth_, paintHeight_};
  // The border insets all four sides, while bevels inset only the sides in bevelSides_.
  InsetControlRect(R, borderWidth_);
  int32_t n = (bevelInner_ != kbvNone) + (bevelOuter_ != kbvNone);
  // Each cut other than kbvNone adds one bevelWidth, computed in 64 bits and clamped. For 100×30
  // with border 1, bevel 2, both cuts and all sides: (0,0,100,30) becomes (1,1,99,29), then
  // (5,5,95,25).
  int64_t bevel = int64_t(bevelWidth_) * n;
  auto side = [&](TTeBevelSide s, int32_t& edge, int32_t sign) {
    if (bevelSides_.Contains(s)) edge = ClampControlCoord(edge + sign * bevel);
  };
  side(kbsLeft, R.Left, 1);
  side(kbsTop, R.Top, 1);
  side(kbsRight, R.Right, -1);
  side(kbsBottom, R.Bottom, -1);
}

TRect TTeCustomControl::GetClientRect() {
  TRect r;
  GetContentRect(r);
  // Bars take their width or height from the right and bottom of the content rect.
  if (vertScrollBar_) r.Right -= vertScrollBar_->Width();
  if (horzScrollBar_) r.Bottom -= horzScrollBar_->Height();
  return r;
}

void TTeCustomControl::Loaded() {
  TCustomControl::Loaded();
  // Bars are laid out again once every loaded property is known.
  LayoutScrollBars();
}

void TTeCustomControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Native scroll bars are stripped, as this control uses child bar controls instead.
  Params.Style &= ~DWORD(WS_HSCROLL | WS_VSCROLL);
}

void TTeCustomControl::CreateWnd() {
  TCustomControl::CreateWnd();
  // Bars are made only when there is a parent, and are rebuilt each time the window is recreated.
  if (Parent()) CreateScrollBars();
}

void TTeCustomControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Pointers are cleared when a bar is freed elsewhere, so later layout and paint skip it.
  if (Operation != opRemove) return;
  if (AComponent == horzScrollBar_) horzScrollBar_ = nullptr;
  if (AComponent == vertScrollBar_) vertScrollBar_ = nullptr;
}

void TTeCustomControl::MouseEnter() {
  // Hot state only sets a flag; focus changes, unlike this, repaint.
  mouseInControl_ = true;
  OnMouseEnter(this);
}

void TTeCustomControl::MouseLeave() {
  mouseInControl_ = false;
  OnMouseLeave(this);
}

void TTeCustomControl::FocusEnter() {
  hasFocus_ = true;
  Invalidate();
}

void TTeCustomControl::FocusExit() {
  hasFocus_ = false;
  Invalidate();
}

// ============================================================================ TTeCustomControl: painting

void TTeCustomControl::PaintContent() {
  // A transparent control leaves the parent's look, already drawn, in place of its colour.
  if (transparent_) return;
  TRect r;
  GetContentRect(r);
  FillRectColor(Canvas(), r, GetColor());
}

void TTeCustomControl::PaintBorder() {
  TCanvas* canvas = Canvas();
  TRect r{0, 0, paintWidth_, paintHeight_};
  bool styles = VisualStylesActive() && allowVisualStyles_;
  // ScrollBarMode 3 makes both bars; the 20×20 square at the control's bottom-right gets the Edit
  // theme part in state 0, or the control's colour.
  if (ScrollBarMode == 3) {
    TRect corner{r.Right - 20, r.Bottom - 20, r.Right, r.Bottom};
    if (styles) {
      const TTeVisualStyleApi& api = VisualStyleApi();
      HTHEME theme = api.OpenThemeData(HandleAllocated() ? Handle() : nullptr, u"Edit");
      RECT rc = corner;
      api.DrawThemeBackground(theme, canvas->GetHandle(), 1, 0, &rc, nullptr);
      api.CloseThemeData(theme);
    } else {
      FillRectColor(canvas, corner, GetColor());
    }
  }
  TRect content;
  GetContentRect(content);
  // Nothing more is drawn when neither border nor bevels inset the content.
  if (content == r) return;
  if (styles) {
    // Theme state in priority order: disabled 4, focused 3, hot 2, otherwise 1.
    int state = !GetEnabled() ? 4 : hasFocus_ ? 3 : mouseInControl_ ? 2 : 1;
    const TTeVisualStyleApi& api = VisualStyleApi();
    int saved = SaveCanvasDC(canvas);
    // Content is excluded, so the themed background fills only the band around it.
    ExcludeClipRect(canvas->GetHandle(), content.Left, content.Top, content.Right, content.Bottom);
    HTHEME theme = api.OpenThemeData(HandleAllocated() ? Handle() : nullptr, u"Edit");
    RECT rc = r;
    api.DrawThemeBackground(theme, canvas->GetHandle(), 1, state, &rc, nullptr);
    api.CloseThemeData(theme);
    RestoreCanvasDC(canvas, saved);
    return;
  }
  if (bevelWidth_ > 0) {
    TColor tl, br;
    if (bevelOuter_ != kbvNone) {
      GetBevelColors(bevelOuter_, false, tl, br);
      DrawBevelSides(canvas, r, bevelSides_, bevelWidth_, tl, br);
    }
    if (bevelInner_ != kbvNone) {
      GetBevelColors(bevelInner_, true, tl, br);
      DrawBevelSides(canvas, r, bevelSides_, bevelWidth_, tl, br);
    }
  }
  // The border is drawn whatever the bevels: its band lies outside the content and would
  // otherwise keep what the buffer held.
  for (int32_t i = 0; i < borderWidth_ && !RectIsEmpty(r); ++i) {
    DrawFrameRect(canvas, r, GetColor());
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

void TTeCustomControl::PaintParentBackground(HDC DC) {
  bool blended = blending_->GetEnabled();
  // The windowed flag lets a blended look include windowless siblings.
  DrawParentBackground(this, DC, performance_, blended, true);
}

void TTeCustomControl::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  TCanvas* canvas = Canvas();
  // FillKey is true, so a private buffer starts at KeyPixel.
  PaintThroughBuffer(this, canvas, paintWidth_, paintHeight_, true, [&] {
    TRect content;
    GetContentRect(content);
    TRect client = GetClientRect();
    // With both bars, the bar strips count as border, so PaintBorder may paint the corner square.
    if (ScrollBarMode == 3) {
      content.Right = client.Right;
      content.Bottom = client.Bottom;
    }
    int saved = SaveCanvasDC(canvas);
    // Clipped outside the content, so border drawing can never cover content.
    ExcludeClipRect(canvas->GetHandle(), content.Left, content.Top, content.Right, content.Bottom);
    PaintBorder();
    RestoreCanvasDC(canvas, saved);

    saved = SaveCanvasDC(canvas);
    // Content is kept off the scroll bars.
    if (ScrollBarMode == 3) IntersectClipRect(canvas->GetHandle(), client.Left, client.Top, client.Right, client.Bottom);
    PaintContent();
    RestoreCanvasDC(canvas, saved);
  });
}

// ============================================================================ TTeCustomControl: messages

void TTeCustomControl::EraseBackground(TMessage& Message) {
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  // Always reports the background as erased.
  Message.Result = 1;
  if (!dc) return;
  // A nonzero LParam comes from DrawParentBackground asking this control, as a parent, for its
  // look beneath a child; the canvas is locked and bound to that DC while border and content are
  // drawn.
  if (Message.LParam != 0) {
    TCanvas* canvas = Canvas();
    TTeCanvasLock lock(canvas);
    TTeCanvasTarget target(canvas, dc);
    if (transparent_) PaintParentBackground(dc);
    int saved = SaveCanvasDC(canvas);
    PaintBorder();
    if (ScrollBarMode == 3) {
      TRect client = GetClientRect();
      IntersectClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
    }
    PaintContent();
    RestoreCanvasDC(canvas, saved);
  } else if (transparent_ && ComponentState().Contains(csDesigning)) {
    PaintParentBackground(dc);
  }
}

void TTeCustomControl::WindowPosChanging(TMessage& Message) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  // The new size is taken before the move, so layout and the next paint use it.
  if (wp && !(wp->flags & SWP_NOSIZE)) {
    paintWidth_ = wp->cx;
    paintHeight_ = wp->cy;
    LayoutScrollBars();
  }
  // At design time a blended control has its old pixels discarded rather than copied, since its
  // look depends on what is underneath.
  if (wp && ComponentState().Contains(csDesigning) && blending_->GetEnabled()) wp->flags |= SWP_NOCOPYBITS;
}

void TTeCustomControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Enter and leave run the base handler first and return; focus changes run their handler and
    // then fall through to the base.
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(Message);
      MouseEnter();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      MouseLeave();
      return;
    case CM_ENTER:
      FocusEnter();
      break;
    case CM_EXIT:
      FocusExit();
      break;
    // Handled entirely here, without the base handler.
    case WM_ERASEBKGND:
      EraseBackground(Message);
      return;
    case WM_WINDOWPOSCHANGING:
      WindowPosChanging(Message);
      break;
    case WM_THEMECHANGED:
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

// ============================================================================ TTeCustomControl: scroll bars

TTeCustomScrollBar* TTeCustomControl::CreateScrollBar() { return new TTeCustomScrollBar(this); }

// Bar thickness comes from the system's vertical thumb metric.
int32_t TTeCustomControl::GetScrollBarSize() { return GetSystemMetrics(SM_CYVTHUMB); }

void TTeCustomControl::CreateScrollBars() {
  // Existing bars are freed first, so a window recreation does not leave duplicates.
  delete std::exchange(horzScrollBar_, nullptr);
  delete std::exchange(vertScrollBar_, nullptr);
  auto make = [this](TScrollBarKind kind) {
    TTeCustomScrollBar* bar = CreateScrollBar();
    bar->SetBorderWidth(0);
    bar->SetKind(kind);
    // Parented to this control, which Notification relies on to clear the pointer when a bar is
    // freed.
    bar->SetParent(this);
    if (kind == sbHorizontal)
      bar->SetHeight(GetScrollBarSize());
    else
      bar->SetWidth(GetScrollBarSize());
    bar->SetVisible(true);
    bar->SetTransparent(false);
    bar->OnScroll = TTeScrollEvent(this, &TTeCustomControl::ScrollBarScroll);
    return bar;
  };
  // Mode 1 makes horizontal, 2 vertical, 3 both; any other value makes none.
  if (ScrollBarMode == 1 || ScrollBarMode == 3) horzScrollBar_ = make(sbHorizontal);
  if (ScrollBarMode == 2 || ScrollBarMode == 3) vertScrollBar_ = make(sbVertical);
  LayoutScrollBars();
}

void TTeCustomControl::LayoutScrollBars() {
  // Skipped before a size is known or when no bar exists.
  if (paintWidth_ < 0 || paintHeight_ < 0 || (!horzScrollBar_ && !vertScrollBar_)) return;
  TRect a{0, 0, paintWidth_, paintHeight_};
  if (Parent()) GetContentRect(a);
  int32_t vw = vertScrollBar_ ? vertScrollBar_->Width() : 0;
  int32_t hh = horzScrollBar_ ? horzScrollBar_->Height() : 0;
  // With content (5,5,95,25) and both bars 16 thick, horizontal gets (5,9,79,25) and vertical
  // (79,5,95,9), leaving their corner free.
  if (horzScrollBar_) horzScrollBar_->SetBoundsRect({a.Left, a.Bottom - hh, a.Right - vw, a.Bottom});
  if (vertScrollBar_) vertScrollBar_->SetBoundsRect({a.Right - vw, a.Top, a.Right, a.Bottom - hh});
}

void TTeCustomControl::ScrollBarScroll(TObject* Sender, TTeScrollCode ScrollCode, int32_t& ScrollPos) {
  // While locked, the bar's scroll is not forwarded and ScrollPos is left as the bar set it.
  if (ScrollBarsLocked) return;
  auto* bar = static_cast<TTeCustomScrollBar*>(Sender);
  // Any sender other than the vertical bar is treated as horizontal.
  UINT msg = bar == vertScrollBar_ ? WM_VSCROLL : WM_HSCROLL;
  Perform(msg, WPARAM(ScrollCode), LPARAM(ScrollPos));
  // The bar then shows whatever position the scroll handler left it at.
  ScrollPos = bar->GetPosition();
}

// ============================================================================ TTeGraphicControl

const TClassInfo& TTeGraphicControl::ClassInfo() {
  // Built once on first call.
  static const TClassInfo info = BaseClassInfo<TTeGraphicControl, TGraphicControl>("TTeGraphicControl");
  return info;
}

TTeGraphicControl::TTeGraphicControl(TComponent* AOwner)
    : TGraphicControl(AOwner),
      blendBackground_(std::make_unique<TTeBitmap>()),
      paintFont_(std::make_unique<TFont>()),
      blending_(std::make_unique<TTeBlending>()) {
  SetColor(clBtnFace);
  ControlStyle.Include(csOpaque);
  // Same starting colour, opacity and 100×30 size as the windowed base.
  SetBounds(0, 0, 100, 30);
}

TTeGraphicControl::~TTeGraphicControl() = default;

void TTeGraphicControl::SetBlending(TTeBlending* Value) { AssignBlending(this, Value); }

void TTeGraphicControl::SetPerformance(TTePerformance Value) {
  if (TakePerformance(performance_, Value, blending_.get())) Invalidate();
}

void TTeGraphicControl::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  Invalidate();
}

void TTeGraphicControl::Loaded() {
  TGraphicControl::Loaded();
  // Repaints once loaded properties are known.
  Invalidate();
}

void TTeGraphicControl::MouseEnter() {
  mouseInControl_ = true;
  OnMouseEnter(this);
}

void TTeGraphicControl::MouseLeave() {
  mouseInControl_ = false;
  OnMouseLeave(this);
}

void TTeGraphicControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Hot flag and events run after the base handler, as in the windowed base.
    case CM_MOUSEENTER:
      TGraphicControl::Dispatch(Message);
      MouseEnter();
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::Dispatch(Message);
      MouseLeave();
      return;
    default:
      TGraphicControl::Dispatch(Message);
  }
}

void TTeGraphicControl::PaintContent() {
  // Fills the whole bounds, since this base has no border or bevels.
  if (!transparent_) FillRectColor(Canvas(), {0, 0, Width(), Height()}, GetColor());
}

void TTeGraphicControl::PaintParentBackground(HDC DC) {
  // Not windowed, so the parent must have a handle and no siblings are drawn.
  DrawParentBackground(this, DC, performance_, blending_->GetEnabled(), false);
}

void TTeGraphicControl::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  // Locked for the whole paint, across the buffer swap and the final copy.
  TTeCanvasLock lock(Canvas());
  // FillKey is false, so a private buffer starts at zero.
  PaintThroughBuffer(this, Canvas(), Width(), Height(), false, [this] { PaintContent(); });
}
