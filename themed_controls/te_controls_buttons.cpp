// The push button: layout of caption and glyph, face, glyph and caption painting, kinds with
// their stock captions and glyphs, mouse and key presses, default and cancel roles, actions,
// and the kind glyphs themselves.
//
// Sections: kind glyphs / creation and properties / layout / painting / input / messages and
// actions.
#include <array>
#include <cmath>
#include <map>

#include "platform/runtime/Resources.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Consts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/runtime/Strings.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_winxp.h"

PL_ENUM_NAMES(TTeButtonState, "kbsNormal", "kbsPressed")

// ============================================================================ kind glyphs

namespace {

// Each kind's glyph is a 32 x 16 bitmap of two 16 x 16 cells, normal and disabled, drawn here
// from an 8 x 8 picture doubled.  Magenta is the key colour (the bottom-left pixel).
constexpr uint32_t kGlyphKey = 0xFF00FF;

// One kind's 8 x 8 picture: eight rows of eight characters, where '#' is ink and anything else is
// background.
struct TKindPicture {
  const char* Name;
  uint32_t Ink;  // 0xRRGGBB
  std::array<const char*, 8> Rows;
};

// Each entry's Name is the key under which its glyph is registered, and KindInfo refers to the
// same names. OK and YES share a picture and differ only in ink.
const TKindPicture kKindPictures[] = {
    {"TE_BTN_OK", 0x008000, {"........", ".......#", "......##", "#....##.", "##..##..", ".####...", "..##....", "........"}},
    {"TE_BTN_CANCEL", 0xC00000, {"........", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "........"}},
    {"TE_BTN_HELP", 0x0000C0, {"..####..", ".#....#.", "......#.", ".....#..", "....#...", "....#...", "........", "....#..."}},
    {"TE_BTN_YES", 0x006000, {"........", ".......#", "......##", "#....##.", "##..##..", ".####...", "..##....", "........"}},
    {"TE_BTN_NO", 0xC00000, {"..####..", ".#...##.", "#...#..#", "#..#...#", "#.#....#", "##....#.", ".#...#..", "..###..."}},
    {"TE_BTN_CLOSE", 0x806000, {".######.", ".#....#.", ".#....#.", ".#...##.", ".#....#.", ".#....#.", ".#....#.", ".######."}},
    {"TE_BTN_ABORT", 0xC00000, {"..####..", ".######.", "########", "#......#", "#......#", "########", ".######.", "..####.."}},
    {"TE_BTN_RETRY", 0x008000, {"..###.#.", ".#...##.", "#...###.", "#.......", "#......#", ".#....#.", "..####..", "........"}},
    {"TE_BTN_IGNORE", 0x0000C0, {"........", "#...#...", ".#...#..", "..#...#.", ".#...#..", "#...#...", "........", "........"}},
    {"TE_BTN_ALL", 0x000080, {"........", "########", "........", "########", "........", "########", "........", "........"}},
};

// Maps a 16 x 16 cell coordinate onto the 8 x 8 picture by halving it. For example, (5, 9) reads
// Rows[4][2]. Coordinates outside the cell return false, which the shifted lookup in KindDib
// relies on at the left and top edges.
bool Ink(const TKindPicture& p, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < 16 && y < 16 && p.Rows[size_t(y / 2)][x / 2] == '#';
}

// Two cells, normal and disabled (grey with an embossed light edge).
std::vector<uint8_t> KindDib(const TKindPicture& p) {
  // The left cell shows ink in the picture's colour. In the right cell, ink is grey, and a white
  // highlight appears wherever the picture shifted one pixel right and down has ink; grey wins
  // where the two overlap. Everything else is the key colour.
  return MakeDib24(32, 16, [&](int32_t x, int32_t y) {
    if (x < 16) return Ink(p, x, y) ? p.Ink : kGlyphKey;
    if (Ink(p, x - 16, y)) return uint32_t(0x808080);
    return Ink(p, x - 17, y - 1) ? uint32_t(0xFFFFFF) : kGlyphKey;
  });
}

// Builds every kind's DIB and registers each under its name as an RT_BITMAP, so that KindGlyph can
// load it by name. The registrations point into the Bytes buffers; these stay valid as the outer
// vector grows, because moving an inner vector keeps its buffer.
struct TKindGlyphResources {
  std::vector<std::vector<uint8_t>> Bytes;
  std::vector<TResourceRegistration> Registrations;
  TKindGlyphResources() {
    for (const TKindPicture& p : kKindPictures) {
      Bytes.push_back(KindDib(p));
      Registrations.emplace_back(RT_BITMAP, p.Name, Bytes.back().data(), Bytes.back().size());
    }
  }
};
// As a namespace-scope object, it registers the resources while this file's statics are being
// initialised.
const TKindGlyphResources kKindGlyphResources;

struct TKindInfo {
  const char* Caption;
  TModalResult Result;
  const char* Resource;
};

// The table is indexed by the TBitBtnKind value, so its order must follow the enumeration. Index 0
// carries no caption, result or glyph, and any Kind above bkAll falls back to it.
const TKindInfo& KindInfo(TBitBtnKind Kind) {
  static const TKindInfo table[] = {
      {nullptr, mrNone, nullptr},          {SOKButton, mrOk, "TE_BTN_OK"},
      {SCancelButton, mrCancel, "TE_BTN_CANCEL"}, {SHelpButton, mrNone, "TE_BTN_HELP"},
      {SYesButton, mrYes, "TE_BTN_YES"},   {SNoButton, mrNo, "TE_BTN_NO"},
      {SCloseButton, mrNone, "TE_BTN_CLOSE"}, {SAbortButton, mrAbort, "TE_BTN_ABORT"},
      {SRetryButton, mrRetry, "TE_BTN_RETRY"}, {SIgnoreButton, mrIgnore, "TE_BTN_IGNORE"},
      {SAllButton, mrAll, "TE_BTN_ALL"},
  };
  return table[Kind <= bkAll ? Kind : 0];
}

}  // namespace

// Keeps one TBitmap per kind, created on first request and kept for the life of the program. A
// kind with no resource name, or whose load throws, keeps an empty bitmap, and a later call does
// not retry because the slot is already filled.
TBitmap* KindGlyph(TBitBtnKind Kind) {
  static auto* cache = new std::map<TBitBtnKind, std::unique_ptr<TBitmap>>();
  auto& slot = (*cache)[Kind];
  if (!slot) {
    slot = std::make_unique<TBitmap>();
    if (const char* name = KindInfo(Kind).Resource) {
      try {
        slot->LoadFromResourceName(nullptr, name);
      } catch (const Exception&) {
        // A missing bitmap leaves the kind without a glyph.
      }
    }
  }
  return slot.get();
}

// ============================================================================ creation and properties

const TClassInfo& TTeCustomButton::ClassInfo() {
  // Declares the published properties with their accessors and defaults. ActiveDefault has only a
  // getter, and Glyph is stored only when IsGlyphStored allows it.
  static const TClassInfo info =
      TClassInfo::Of<TTeCustomButton, TTeCustomControl>("TTeCustomButton")
          .Prop("ActiveDefault", &TTeCustomButton::GetActiveDefault)
          .Prop("BlackAndWhiteGlyph", &TTeCustomButton::GetBlackAndWhiteGlyph, &TTeCustomButton::SetBlackAndWhiteGlyph)
          .Default(false)
          .Prop("Cancel", &TTeCustomButton::GetCancel, &TTeCustomButton::SetCancel)
          .Default(false)
          .Prop("Caption", &TTeCustomButton::GetCaption,
                static_cast<void (TTeCustomButton::*)(const WideString&)>(&TTeCustomButton::SetCaption))
          .Prop("Default", &TTeCustomButton::GetDefault, &TTeCustomButton::SetDefault)
          .Default(false)
          .Prop("Kind", &TTeCustomButton::GetKind, &TTeCustomButton::SetKind)
          .Default(bkCustom)
          .Prop("ModalResult", &TTeCustomButton::GetModalResult, &TTeCustomButton::SetModalResult)
          .Default(mrNone)
          .Prop("NumGlyphs", &TTeCustomButton::GetNumGlyphs, &TTeCustomButton::SetNumGlyphs)
          .Default(uint8_t(1))
          .Prop("Spacing", &TTeCustomButton::GetSpacing, &TTeCustomButton::SetSpacing)
          .Default(4)
          .Prop("State", &TTeCustomButton::GetState, &TTeCustomButton::SetState)
          .Default(kbsNormal)
          .Object("Glyph", &TTeCustomButton::GetGlyph, &TTeCustomButton::SetGlyph)
          .Stored(&TTeCustomButton::IsGlyphStored)
          .Prop("Layout", &TTeCustomButton::GetLayout, &TTeCustomButton::SetLayout)
          .Default(blGlyphLeft)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true)
          .Prop("WordWrap", &TTeCustomButton::GetWordWrap, &TTeCustomButton::SetWordWrap)
          .Default(false);
  return info;
}

TTeCustomButton::TTeCustomButton(TComponent* AOwner)
    : TTeCustomControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  // Every change to the glyph bitmap, including those made by SetKind and ActionChange, reaches
  // GlyphChanged.
  glyph_->OnChange = TNotifyEvent(this, &TTeCustomButton::GlyphChanged);
  // Without csClickEvents the framework leaves the click to the button's own release.
  ControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csActionClient};
  SetColor(PixelToColor(BtnFacePixel()));
  SetPerformance(kspDoubleBuffer);
  SetTransparent(false);
  SetTabStop(true);
  // Keeps the current position and applies a 75 x 25 starting size.
  SetBounds(Left(), Top(), 75, 25);
}

// Detaches the notification before glyph_ is destroyed, after this body has run, so that
// destroying the glyph does not call back into the button.
TTeCustomButton::~TTeCustomButton() { glyph_->OnChange = {}; }

void TTeCustomButton::SetCaption(const WideString& Value) {
  // Marks that a caption was streamed, so that SetKind does not replace it with the stock caption
  // during loading. Loaded clears the flag.
  if (ComponentState().Contains(csLoading)) captionLoaded_ = true;
  if (TeStoreChanged(caption_, Value)) Invalidate();
}

void TTeCustomButton::SetLayout(TButtonLayout Value) {
  if (TeStoreChanged(layout_, Value)) Invalidate();
}

void TTeCustomButton::SetNumGlyphs(uint8_t Value) {
  // The glyph holds one to four cells; any other value is clamped into that range.
  Value = std::clamp<uint8_t>(Value, 1, 4);
  if (TeStoreChanged(numGlyphs_, Value)) Invalidate();
}

void TTeCustomButton::SetSpacing(int32_t Value) {
  if (TeStoreChanged(spacing_, Value)) Invalidate();
}

void TTeCustomButton::SetBlackAndWhiteGlyph(bool Value) {
  if (TeStoreChanged(blackAndWhiteGlyph_, Value)) Invalidate();
}

void TTeCustomButton::SetWordWrap(bool Value) {
  if (TeStoreChanged(wordWrap_, Value)) Invalidate();
}

// There is no early return for an unchanged value. The form is asked to resend CM_FOCUSCHANGED
// with its active control, so that Dispatch recomputes activeDefault_ in each button.
void TTeCustomButton::SetDefault(bool Value) {
  default_ = Value;
  TCustomForm* form = GetParentForm(this);
  if (HandleAllocated() && form)
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->GetActiveControl()));
  Invalidate();
}

// Choosing a stock kind sets Default for OK and Yes and clears it otherwise. It also sets the
// stock caption (unless one was streamed), the modal result, and the cached glyph with two cells.
// Choosing bkCustom keeps whatever caption, glyph and result are already there.
void TTeCustomButton::SetKind(TBitBtnKind Value) {
  if (Value == kind_) return;
  if (Value != bkCustom) {
    const TKindInfo& k = KindInfo(Value);
    SetDefault(Value == bkOK || Value == bkYes);
    if (k.Caption && !(ComponentState().Contains(csLoading) && captionLoaded_)) SetCaption(AnsiToWide(k.Caption));
    modalResult_ = k.Result;
    glyph_->Assign(KindGlyph(Value));
    SetNumGlyphs(2);
  }
  kind_ = Value;
  Invalidate();
}

void TTeCustomButton::GlyphChanged(TObject*) {
  int32_t w = glyph_->GetWidth(), h = glyph_->GetHeight();
  // When the width is an exact multiple of the height, the cell count is derived from it. For
  // example, 32 x 16 gives 2, and 80 x 16 gives 5, which resets to 1. A 24 x 16 glyph leaves the
  // count unchanged.
  if (h != 0 && w % h == 0) SetNumGlyphs(uint8_t(w / h < 5 ? w / h : 1));
  Invalidate();
}

bool TTeCustomButton::HasGlyph() const { return !glyph_->Empty(); }

TSize TTeCustomButton::GlyphSize() const {
  if (!HasGlyph()) return {0, 0};
  // The width of one cell; an empty glyph reports zero size.
  return {glyph_->GetWidth() / numGlyphs_, glyph_->GetHeight()};
}

// ============================================================================ layout

void TTeCustomButton::GetLayoutRect(TRect& R) {
  // Text is measured through an off-screen bitmap's canvas using the button's font. Without word
  // wrap, the box is the text's extent. With word wrap, it is the control's size less the glyph,
  // the spacing and 10 pixels.
  TBitmap measure;
  TCanvas* canvas = measure.GetCanvas();
  canvas->SetFont(GetFont());
  TSize g = GlyphSize();
  if (wordWrap_) {
    R = {0, 0, Width() - spacing_ - g.cx - 10, Height() - spacing_ - g.cy - 10};
  } else {
    AnsiString text = WideToAnsi(caption_);
    R = {0, 0, canvas->TextWidth(text), canvas->TextHeight(text)};
  }
  // The glyph and the spacing are added along the layout axis. The box is then centred in the
  // paint area and moved by (1, 1) while pressed. Example: text 40 x 13, a 16 x 16 glyph on the
  // left, spacing 4 and a 75 x 25 area give a 60 x 16 box placed at {7,4,67,20}.
  if (HasGlyph()) {
    if (layout_ == blGlyphTop || layout_ == blGlyphBottom)
      R.Bottom += g.cy + spacing_;
    else
      R.Right += g.cx + spacing_;
    R.Right = std::max(R.Right, g.cx);
    R.Bottom = std::max(R.Bottom, g.cy);
  }
  int32_t dx = (PaintWidth() - R.Right) / 2, dy = (PaintHeight() - R.Bottom) / 2;
  if (state_ == kbsPressed) ++dx, ++dy;
  R = {R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy};
}

void TTeCustomButton::GetTextRect(TRect& R) {
  // The glyph and the spacing are removed from the layout side; the example above leaves
  // {27,4,67,20} for the text.
  GetLayoutRect(R);
  if (!HasGlyph()) return;
  TSize g = GlyphSize();
  switch (layout_) {
    case blGlyphLeft: R.Left += g.cx + spacing_; break;
    case blGlyphRight: R.Right -= g.cx + spacing_; break;
    case blGlyphTop: R.Top += g.cy + spacing_; break;
    case blGlyphBottom: R.Bottom -= g.cy + spacing_; break;
  }
}

void TTeCustomButton::GetGlyphRect(TRect& R) {
  // Keeps only the glyph side of the box, spacing included, which gives {7,4,27,20} in the example
  // above. PaintGlyph centres the cell inside it.
  GetLayoutRect(R);
  if (!HasGlyph()) return;
  TSize g = GlyphSize();
  switch (layout_) {
    case blGlyphLeft: R.Right = R.Left + g.cx + spacing_; break;
    case blGlyphRight: R.Left = R.Right - g.cx - spacing_; break;
    case blGlyphTop: R.Bottom = R.Top + g.cy + spacing_; break;
    case blGlyphBottom: R.Top = R.Bottom - g.cy - spacing_; break;
  }
}

// ============================================================================ painting

void TTeCustomButton::PaintContent() {
  // The glyph is painted after the text, so it lands on top where the two meet.
  TTeCustomControl::PaintContent();
  PaintFace();
  PaintText();
  PaintGlyph();
}

void TTeCustomButton::PaintFace() {
  TCanvas* canvas = Canvas();
  TRect r;
  GetContentRect(r);
  // The theme is opened and closed on every paint, and if it fails to open nothing is drawn. The
  // state is chosen in priority order: disabled, then pressed, then hot, then focused or active
  // default, and otherwise normal.
  if (VisualStylesActive()) {
    const TTeVisualStyleApi& api = VisualStyleApi();
    HTHEME theme = api.OpenThemeData(HandleAllocated() ? Handle() : nullptr, u"Button");
    if (!theme) return;
    int state = !GetEnabled()            ? 4
                : state_ == kbsPressed   ? 3
                : MouseInControl()       ? 2
                : HasFocus() || activeDefault_ ? 5
                                         : 1;
    // The rounded corners show the parent.
    if (!GetTransparent()) PaintParentBackground(canvas->GetHandle());
    RECT rc = r;
    api.DrawThemeBackground(theme, canvas->GetHandle(), 1, state, &rc, nullptr);
    api.CloseThemeData(theme);
    return;
  }
  // The classic look has an extra black frame when focused or the active default. Below it comes a
  // raised two-step bevel when normal, or a flat shadow frame when pressed. The focus rectangle
  // sits 4 pixels inside the content.
  if (HasFocus() || activeDefault_) {
    DrawFrame3D(canvas, r, clBlack, clBlack);
    GrowRect(r, -1, r);
  }
  FillRectColor(canvas, r, GetColor());
  if (state_ == kbsNormal) {
    DrawFrame3D(canvas, r, clBtnHighlight, clBlack);
    GrowRect(r, -1, r);
    DrawFrame3D(canvas, r, GetColor(), clBtnShadow);
  } else {
    DrawFrame3D(canvas, r, clBtnShadow, clBtnShadow);
  }
  if (HasFocus()) {
    TRect f;
    GetContentRect(f);
    GrowRect(f, -4, f);
    DrawFocusRectColor(canvas, f, clBtnShadow);
  }
}

void TTeCustomButton::PaintGlyph() {
  if (!HasGlyph()) return;
  TSize g = GlyphSize();
  TRect area;
  GetGlyphRect(area);
  int32_t dx = area.Left + (RectWidth(area) - g.cx) / 2, dy = area.Top + (RectHeight(area) - g.cy) / 2;
  // Cell 1 is used when disabled if there are at least two cells, and 2 is added when pressed if
  // there are at least three. For example, four cells, disabled and pressed, give cell 3. A
  // single-cell glyph is drawn in its disabled form by DrawGlyphCell instead.
  int32_t cell = 0;
  if (numGlyphs_ > 1 && !GetEnabled()) cell = 1;
  if (numGlyphs_ > 2 && state_ == kbsPressed) cell += 2;
  DrawGlyphCell(Canvas(), glyph_.get(), cell, g.cx, {dx, dy, dx + g.cx, dy + g.cy},
                blackAndWhiteGlyph_ && !MouseInControl(), numGlyphs_ == 1 && !GetEnabled());
}

void TTeCustomButton::PaintText() {
  TCanvas* canvas = Canvas();
  canvas->SetFont(PaintFont());
  TRect area;
  GetTextRect(area);
  UINT flags = UINT(DrawTextBiDiModeFlags(wordWrap_ ? DT_WORDBREAK : 0));
  TRect t{0, 0, wordWrap_ ? RectWidth(area) : 0, 0};
  // The caption is measured with DT_CALCRECT. With word wrap the width is limited to the text
  // area, and the measured block is then centred in that area.
  DrawWideText(canvas, caption_, t, flags | DT_CALCRECT);
  int32_t dx = area.Left + (RectWidth(area) - RectWidth(t)) / 2 - t.Left;
  int32_t dy = area.Top + (RectHeight(area) - RectHeight(t)) / 2 - t.Top;
  t = {t.Left + dx, t.Top + dy, t.Right + dx, t.Bottom + dy};
  // Disabled text is drawn twice: a highlight copy offset by (1, 1), then the caption itself in
  // the shadow colour.
  if (!GetEnabled()) {
    canvas->GetFont()->SetColor(clBtnHighlight);
    TRect emboss{t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
    DrawWideText(canvas, caption_, emboss, flags | DT_CENTER);
    canvas->GetFont()->SetColor(clBtnShadow);
  }
  DrawWideText(canvas, caption_, t, flags | DT_CENTER);
}

// ============================================================================ input

void TTeCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  // Only the left button on an enabled control starts tracking. The button takes focus except in
  // the designer.
  if (Button != mbLeft || !GetEnabled()) return;
  if (!ComponentState().Contains(csDesigning) && CanFocus()) SetFocus();
  state_ = kbsPressed;
  tracking_ = true;
  Invalidate();
}

void TTeCustomButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseMove(Shift, X, Y);
  // While tracking, the pressed look follows the pointer in and out of the control. Repaint draws
  // at once, unlike Invalidate.
  if (!tracking_) return;
  TRect client = GetClientRect();
  // The bottom edge row counts as inside.
  TTeButtonState s = X >= 0 && X < client.Width() && Y >= 0 && Y <= client.Height() ? kbsPressed : kbsNormal;
  if (s == state_) return;
  state_ = s;
  Repaint();
}

void TTeCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
  // Any mouse button ends tracking, but a click fires only if it is released inside the paint
  // area.
  if (!tracking_) return;
  tracking_ = false;
  state_ = kbsNormal;
  Invalidate();
  // The click may free the form and this button with it: nothing is touched after it.
  if (X >= 0 && Y >= 0 && X < PaintWidth() && Y < PaintHeight()) Click();
}

void TTeCustomButton::KeyDown(WORD& Key, TShiftState Shift) {
  // Space without Alt shows the pressed look; the base handler still receives the key.
  if (Key == VK_SPACE && !Shift.Contains(ssAlt)) {
    state_ = kbsPressed;
    Invalidate();
  }
  TTeCustomControl::KeyDown(Key, Shift);
}

void TTeCustomButton::KeyUp(WORD& Key, TShiftState Shift) {
  // Key is cleared before the base handler runs, so handlers further on see the key as consumed.
  // Then the click fires.
  if (Key == VK_SPACE) {
    state_ = kbsNormal;
    Invalidate();
    Key = 0;
    TTeCustomControl::KeyUp(Key, Shift);
    Click();
    return;
  }
  TTeCustomControl::KeyUp(Key, Shift);
}

void TTeCustomButton::MouseEnter() {
  TTeCustomControl::MouseEnter();
  Invalidate();
}

void TTeCustomButton::MouseLeave() {
  TTeCustomControl::MouseLeave();
  Invalidate();
}

void TTeCustomButton::Click() {
  // The parent form's modal result is set before the base class runs the click handlers.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TTeCustomControl::Click();
}

// ============================================================================ messages and actions

void TTeCustomButton::Loaded() {
  TTeCustomControl::Loaded();
  // The streamed-caption flag is only needed while loading. At run time, an assigned action is
  // applied again with CheckDefaults true.
  captionLoaded_ = false;
  if (!ComponentState().Contains(csDesigning) && GetAction()) ActionChange(GetAction(), true);
  Invalidate();
}

void TTeCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TTeCustomControl::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // The action's image is drawn onto a magenta background, which matches the glyph key colour.
  // Resizing the glyph also runs GlyphChanged. The caption and OnClick are always taken from the
  // action.
  TCustomImageList* images = action->GetActionList() ? action->GetActionList()->GetImages() : nullptr;
  int32_t index = action->GetImageIndex();
  if (images && index >= 0 && index < images->Count()) {
    glyph_->SetSize(images->GetWidth(), images->GetHeight());
    TCanvas* c = glyph_->GetCanvas();
    FillRectColor(c, {0, 0, images->GetWidth(), images->GetHeight()}, TColor(0x00FF00FF));
    images->Draw(c, 0, 0, index, true);
    actionImage_ = true;
  }
  SetCaption(AnsiToWide(action->GetCaption()));
  OnClick = action->GetOnExecute();
}

void TTeCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Enter clicks the button when it is focused or the active default, and Escape clicks it when
    // Cancel is set. No modifier may be held. Result = 1 marks the key as handled, and the base
    // handler is skipped.
    case CM_DIALOGKEY: {
      TShiftState shift = KeyDataToShiftState(Message.LParam);
      bool plain = !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
      if (((Message.WParam == VK_RETURN && (activeDefault_ || HasFocus())) ||
           (Message.WParam == VK_ESCAPE && cancel_)) &&
          plain && CanFocus()) {
        Message.Result = 1;
        Click();
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      // A matching accelerator character in the caption focuses the button and clicks it.
      if (IsAccel(WORD(Message.WParam), WideToAnsi(caption_)) && CanFocus()) {
        SetFocus();
        Message.Result = 1;
        Click();
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      // Focus on another button of either type clears the active-default look; otherwise the look
      // follows Default. A button with focus shows its own focus frame through HasFocus.
      auto* focused = reinterpret_cast<TControl*>(Message.LParam);
      bool active = Is<TTeCustomButton>(focused) || Is<TButton>(focused) ? false : default_;
      if (active != activeDefault_) {
        activeDefault_ = active;
        Invalidate();
      }
      break;
    }
    case CM_TEXTCHANGED:
      // The base class handles the message first; the control's text is then copied into caption_.
      TTeCustomControl::Dispatch(Message);
      SetCaption(AnsiToWide(GetText()));
      Invalidate();
      return;
    default:
      break;
  }
  TTeCustomControl::Dispatch(Message);
}
