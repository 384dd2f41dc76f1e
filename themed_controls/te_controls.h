// The themed control set: its 32-bit pixel routines, its off-screen bitmap and its canvas helpers,
// shared by every themed control and every theme, and the two control bases with their paint
// pipeline, on which every themed control stands.
//
// Sections: pixels and colours (te_controls_pixels.cpp) / TTeBitmap and PCX loading
// (te_controls_bitmap.cpp, te_controls_pcx.cpp) / canvas helpers (te_controls_canvas.cpp) /
// option classes and message component (te_controls_options.cpp) / window hooks
// (te_controls_hooks.cpp) / control bases and paint pipeline (te_controls_base.cpp) /
// scroll bar (te_controls_scrollbar.cpp) / speed buttons, divider and container
// (te_controls_speed.cpp) / spin button (te_controls_spin.cpp) / push button
// (te_controls_buttons.cpp) / check box and radio button (te_controls_checks.cpp) / group box
// and label (te_controls_groups.cpp) / window transitions and timer (te_controls_transitions.cpp).
//
// Thread contract: UI thread only; the pixel routines are pure and may run anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdButtons.h"
#include "themed_controls/te_const.h"

struct HWND__;
using HWND = HWND__*;

// ============================================================================ pixels and colours

// Resolves system colours; the alpha of the result is always 255 (Alpha is kept for callers).
TTePixel ColorToPixel(TColor Color, uint8_t Alpha);
// Each colour channel clamped to 0..255.
TTePixel MakePixel(int16_t R, int16_t G, int16_t B, uint8_t A);
TColor PixelToColor(TTePixel P);
// Colour channels clamp; the alpha wraps modulo 256.
TTePixel PixelAdd(TTePixel P, uint8_t DR, uint8_t DG, uint8_t DB, uint8_t DA);
TTePixel PixelSubtract(TTePixel P, uint8_t DR, uint8_t DG, uint8_t DB, uint8_t DA);
// The three low bytes moved by Amount and clamped, the top byte kept: works on TColor and
// TTePixel values alike (not on system colours, whose index it would change).
uint32_t LightenColor(uint32_t Color, uint8_t Amount);
uint32_t DarkenColor(uint32_t Color, uint8_t Amount);
// HSL in 32-bit floats, all three in 0..1.
void PixelToHsl(TTePixel P, float& H, float& S, float& L);
TTePixel HslToPixel(float H, float S, float L);
// Hue moved by Delta 255ths of the circle; the result is opaque.
TTePixel ChangeHue(TTePixel P, int32_t Delta);
TTePixel ChangeBrightness(TTePixel P, int32_t Delta);
// F over B with F's alpha (all four bytes blended).
TTePixel BlendPixel(TTePixel F, TTePixel B);
void BlendPixelRun(const TTePixel* Src, TTePixel* Dst, int32_t Count);

// COLORREF (0x00BBGGRR) to an opaque pixel.
TTePixel ColorRefToPixel(uint32_t Color);
void FillPixelRun(TTePixel* Dest, int32_t Count, TTePixel Value);
// Blocks are inclusive on both ends; Stride is the row length in pixels.
void FillPixelBlock(TTePixel* Bits, int32_t Stride, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TTePixel Value);
void SetAlphaRun(TTePixel* Dest, int32_t Count, uint8_t Alpha);
void SetAlphaBlock(TTePixel* Bits, int32_t Stride, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t Alpha);

// System colours as pixels, taken once when the unit starts.
TTePixel WindowPixel();
TTePixel BtnFacePixel();
TTePixel BtnShadowPixel();

// ============================================================================ TTeBitmap

// A 32-bit top-down DIB section with its own memory DC: pixels are addressed directly and
// ordinary drawing calls reach the same memory.  "Transparent" drawing leaves out pixels whose
// colour equals KeyPixel.
class TTeBitmap : public TPersistent {
  PL_CLASS(TTeBitmap)
 public:
  TTeBitmap();
  ~TTeBitmap() override;
  TTeBitmap(const TTeBitmap&) = delete;
  TTeBitmap& operator=(const TTeBitmap&) = delete;

  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  HBITMAP Handle() const { return handle_; }
  HDC DC() const { return dc_; }
  TTePixel* Bits() const { return bits_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  TFont* Font() const { return font_.get(); }
  const BITMAPINFO& Header() const { return info_; }
  bool UseAlpha = false;
  TNotifyEvent OnChange;
  // Fired before the pixels are released (resize and destruction).
  TNotifyEvent OnReleasePixels;

  void SetSize(int32_t W, int32_t H);
  bool Empty() const { return handle_ == nullptr; }
  void Fill(TTePixel Value);
  void FillRect(const TRect& R, TTePixel Value);
  TTePixel* GetPixelPtr(int32_t X, int32_t Y) const { return bits_ + (X + int64_t(Y) * width_); }
  TTePixel GetPixel(int32_t X, int32_t Y) const;
  void SetAlpha(uint8_t Alpha);
  void SetAlphaRect(uint8_t Alpha, const TRect& R);
  void MakeColorTransparent(TTePixel Color);
  void ChangeHue(int32_t Delta);
  void ChangeBrightness(int32_t Delta);
  void Changed();

  void DrawToDC(HDC DC, int32_t X, int32_t Y, bool Transparent);
  void DrawRectToDC(HDC DC, int32_t X, int32_t Y, const TRect& SrcRect, bool Transparent);
  void StretchDrawToDC(HDC DC, const TRect& DstRect, const TRect& SrcRect, bool Transparent);
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y, bool Transparent);
  void DrawRect(TCanvas* Canvas, int32_t X, int32_t Y, const TRect& SrcRect, bool Transparent);
  void StretchDraw(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect, bool Transparent);
  void TileDraw(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect, bool Transparent);
  // Source first, then destination.
  void TileOrStretchDraw(TCanvas* Canvas, const TRect& SrcRect, const TRect& DstRect, bool Stretch,
                         bool Transparent);
  void DrawNineGrid(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect, int32_t Left, int32_t Top,
                    int32_t Right, int32_t Bottom, bool Stretch, bool Transparent);
  void DrawRectTo(TTeBitmap* Dest, int32_t X, int32_t Y, const TRect& SrcRect);
  void StretchDrawTo(TTeBitmap* Dest, const TRect& DstRect, const TRect& SrcRect);
  void DrawUnder(TTeBitmap* Src, int32_t X, int32_t Y, const TRect& SrcRect);

  // Reads a PCX picture as 8-bit palette indices.  A first byte that is not a PCX mark loads
  // nothing; a header that cannot describe the file raises EReadError before anything changes.
  void LoadFromPcx(TStream* Stream);

 private:
  void ReleasePixels();
  BITMAPINFO info_{};
  HBITMAP handle_ = nullptr;
  HDC dc_ = nullptr;
  TTePixel* bits_ = nullptr;
  int32_t height_ = 0, width_ = 0;
  std::unique_ptr<TFont> font_;
};

// The operating system's transparent blit when it is bound (never on this platform).
bool LoadMsimg32();
void FreeMsimg32();
// Copies Src's rectangle onto the DC, scaled to DstW x DstH, leaving out pixels whose colour is Key.
void KeyTransparentBlt(HDC DC, int32_t X, int32_t Y, int32_t DstW, int32_t DstH, TTeBitmap* Src, int32_t SrcX,
                       int32_t SrcY, int32_t SrcW, int32_t SrcH, TTePixel Key);

// ============================================================================ canvas helpers

inline int32_t RectWidth(const TRect& R) { return R.Right - R.Left; }
inline int32_t RectHeight(const TRect& R) { return R.Bottom - R.Top; }
inline bool RectIsEmpty(const TRect& R) { return RectWidth(R) < 1 || RectHeight(R) < 1; }
inline bool RectsEqual(const TRect& A, const TRect& B) { return A == B; }
void GrowRect(const TRect& R, int32_t N, TRect& Result);
void CenterRect(TRect& R, const TRect& Bounds, TRect& Result);
void CenterRectVert(TRect& R, const TRect& Bounds, TRect& Result);

// Sides of DrawBevelSides.
enum TTeBevelSide : uint8_t { kbsLeft, kbsTop, kbsRight, kbsBottom };
using TTeBevelSides = TSet<TTeBevelSide>;
template <>
const EnumNames& EnumNamesOf<TTeBevelSide>();

void CanvasMoveTo(TCanvas* Canvas, int32_t X, int32_t Y);
void DrawLineTo(TCanvas* Canvas, int32_t X, int32_t Y, TColor Color);
void DrawFrame3D(TCanvas* Canvas, const TRect& R, TColor TopLeftColor, TColor BottomRightColor);
void DrawFrameRect(TCanvas* Canvas, const TRect& R, TColor Color);
void DrawFrameRectXY(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color);
void DrawFocusRectColor(TCanvas* Canvas, const TRect& R, TColor Color);
void DrawBevelSides(TCanvas* Canvas, TRect& R, TTeBevelSides Sides, int32_t Width, TColor TopLeftColor,
                    TColor BottomRightColor);
void FillRectColor(TCanvas* Canvas, const TRect& R, TColor Color);
void FillRectXY(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color);
void DrawRoundRectFrame(TCanvas* Canvas, const TRect& R, int32_t Radius, TColor Color);
void FillRoundRect(TCanvas* Canvas, const TRect& R, int32_t Radius, TColor Color);
void FillGradient(TCanvas* Canvas, const TRect& R, TColor FromColor, TColor ToColor, bool Vertical);
void FillCheckerRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2);
void DrawPolygonFrame(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color);
void FillPolygonColor(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color);
void FillCheckerPolygon(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color1, TColor Color2);
void DrawFrameControlGlyph(TCanvas* Canvas, const TRect& R, UINT Type, UINT State, TColor Color);
int32_t DrawWideText(TCanvas* Canvas, const WideString& Text, TRect& R, UINT Format);
// DrawWideText's DT_CALCRECT measure remembered for one caller: given again the same text,
// format and rectangle on a device with the same font and text settings, it answers without
// measuring.
class TTeTextMeasure {
 public:
  int32_t Measure(TCanvas* Canvas, const WideString& Text, TRect& R, UINT Format);

 private:
  WideString text_;
  UINT format_ = 0;
  TRect in_{}, out_{};
  LOGFONT font_{};
  int32_t extra_ = 0, result_ = 0;
  bool wide_ = false, valid_ = false;
};
// Assigns From to To unless both already describe the same font, so To keeps its handle.
void AssignFont(TFont* To, TFont* From);
int32_t GetWideTextWidth(TCanvas* Canvas, const WideString& Text, UINT Format);
int32_t GetWideTextHeight(TCanvas* Canvas, const WideString& Text);
int32_t DrawTextRotated90(TCanvas* Canvas, const WideString& Text, const TRect& R, UINT Format, bool Clockwise);
WideString ShortenText(HDC DC, const WideString& Text, int32_t MaxWidth);
void DrawIconCentered(TCanvas* Canvas, const TRect& R, TIcon* Icon);
int32_t GetKeyRepeatDelay();
int32_t GetKeyRepeatInterval();
void BeginMouseCapture(HWND Wnd);
void EndMouseCapture();
void DetectWinNT();
// Saving and restoring a DC under a canvas: the canvas lets go of its objects first, so that
// the restored DC never selects a pen or brush the canvas has since replaced.
int SaveCanvasDC(TCanvas* Canvas);
void RestoreCanvasDC(TCanvas* Canvas, int Saved);

// ============================================================================ option classes

// Made by controls described further on; the message component only names them here.
class TTeCustomButton;
class TTeCustomEdit;
class TTeCustomForm;
class TTeCustomLabel;
class TTeCustomCheckBox;

enum TTeFormDragMode : uint8_t { kfdmBorder, kfdmFullDrag };
enum TTeDirection : uint8_t { kdNone, kdNoRotate, kdRotate90, kdRotate180, kdRotate270 };
// The transition effects; keRandomSelect picks one of the others for each run.
enum TkeEffect : uint8_t {
  keRandomSelect,
  keFade,
  keDiagonal,
  keDown,
  keIn,
  keOut,
  keRectIn,
  keRectOut,
  kePixel,
  kePixelLine,
  keDiamondIn,
  keDiamondOut,
  keSmoothDiagonal,
  keSmoothRectIn,
  keSmoothRectOut
};
// The caption buttons of a skinned window.
enum TTeBorderIcon : uint8_t {
  kbiClose,
  kbiSystemMenu,
  kbiMinimize,
  kbiMaximize,
  kbiHelp,
  kbiRollup,
  kbiTray
};
using TTeBorderIcons = TSet<TTeBorderIcon, 8>;
template <>
const EnumNames& EnumNamesOf<TTeFormDragMode>();
template <>
const EnumNames& EnumNamesOf<TTeDirection>();
template <>
const EnumNames& EnumNamesOf<TkeEffect>();
template <>
const EnumNames& EnumNamesOf<TTeBorderIcon>();

// Translucency of a window or menu: only the low byte of Value is used as alpha.
class TTeBlending : public TPersistent {
  PL_CLASS(TTeBlending)
 public:
  TTeBlending() = default;
  void Assign(TPersistent* Source) override;
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool Value);
  int32_t GetValue() const { return value_; }
  // Clamped to 0..255.
  void SetValue(int32_t Value);
  // Copied by Assign, read by nothing.
  uint8_t Reserved = 0;
  // The owner's change callback: called with this object after every change.
  TNotifyEvent OnChange;

 private:
  bool enabled_ = false;
  int32_t value_ = 150;
};

// A drop shadow of Size pixels.
class TTeShadow : public TPersistent {
  PL_CLASS(TTeShadow)
 public:
  TTeShadow() = default;
  void Assign(TPersistent* Source) override;
  bool GetEnabled() const { return enabled_; }
  // Switching on is refused while Size is 0 or less: no shadow band may be negative.
  void SetEnabled(bool Value);
  int32_t GetSize() const { return size_; }
  // At most 20; 0 or less switches the shadow off and is kept as given.
  void SetSize(int32_t Value);
  TNotifyEvent OnChange;

 private:
  bool enabled_ = false;
  int32_t size_ = 4;
};

// Snapping a moved window to the screen edges within Size pixels.
class TTeGravitation : public TPersistent {
  PL_CLASS(TTeGravitation)
 public:
  TTeGravitation() = default;
  void Assign(TPersistent* Source) override;
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool Value);
  int32_t GetSize() const { return size_; }
  // Clamped to 1..50.
  void SetSize(int32_t Value);
  uint8_t Reserved = 0;

 private:
  bool enabled_ = true;
  int32_t size_ = 20;
};

// Moving and sizing a skinned window with the mouse.
class TTeDragging : public TPersistent {
  PL_CLASS(TTeDragging)
 public:
  TTeDragging() = default;
  void Assign(TPersistent* Source) override;
  bool Moveable = true;
  bool Sizeable = true;
  TTeFormDragMode DragMode = kfdmFullDrag;
};

// The animation that shows a window or menu.
class TTeAnimation : public TPersistent {
  PL_CLASS(TTeAnimation)
 public:
  TTeAnimation() = default;
  void Assign(TPersistent* Source) override;
  bool Enabled = false;
  int32_t GetTime() const { return time_; }
  // Milliseconds, clamped to 50..9000.
  void SetTime(int32_t Value);
  int32_t GetResolution() const { return resolution_; }
  // Pixels per mask cell, clamped to 1..10.
  void SetResolution(int32_t Value);
  int32_t GetTileCount() const { return tileCount_; }
  // Tiles per side, clamped to 1..20.
  void SetTileCount(int32_t Value);
  TkeEffect Effect = keFade;
  TTeDirection Direction = kdNone;

 private:
  int32_t time_ = 400;
  int32_t resolution_ = 1;
  int32_t tileCount_ = 1;
};

// The three look options of a popup menu or a window, owned; setting one copies the values in,
// then calls OnChange.
class TTeLookOptions : public TPersistent {
  PL_CLASS(TTeLookOptions)
 public:
  TTeLookOptions();
  ~TTeLookOptions() override;
  void Assign(TPersistent* Source) override;
  TTeBlending* GetBlending() const { return blending_.get(); }
  void SetBlending(TTeBlending* Value);
  TTeShadow* GetShadow() const { return shadow_.get(); }
  void SetShadow(TTeShadow* Value);
  TTeAnimation* GetAnimation() const { return animation_.get(); }
  void SetAnimation(TTeAnimation* Value);
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TTeBlending> blending_;
  std::unique_ptr<TTeShadow> shadow_;
  std::unique_ptr<TTeAnimation> animation_;
};

class TTePopupMenuOptions : public TTeLookOptions {
  PL_CLASS(TTePopupMenuOptions)
 public:
  TTePopupMenuOptions() = default;
};

class TTeFormOptions : public TTeLookOptions {
  PL_CLASS(TTeFormOptions)
 public:
  TTeFormOptions() = default;
};

// The look of message boxes and the factories of their parts.  One of them is the global one
// (GlobalMessage); the component holds settings only and shows nothing itself.
class TTeCustomMessage : public TComponent {
  PL_CLASS(TTeCustomMessage)
 public:
  explicit TTeCustomMessage(TComponent* AOwner);
  ~TTeCustomMessage() override;

  TTeAnimation* GetAnimation() const { return animation_.get(); }
  void SetAnimation(TTeAnimation* Value) { animation_->Assign(Value); }
  TTeBlending* GetBlending() const { return blending_.get(); }
  void SetBlending(TTeBlending* Value) { blending_->Assign(Value); }
  TTeShadow* GetShadow() const { return shadow_.get(); }
  void SetShadow(TTeShadow* Value) { shadow_->Assign(Value); }
  TTeDragging* GetDragging() const { return dragging_.get(); }
  void SetDragging(TTeDragging* Value) { dragging_->Assign(Value); }
  TTeBorderIcons BorderIcons{kbiClose, kbiSystemMenu};
  TPosition Position = poScreenCenter;
  TFont* GetMessageFont() const { return messageFont_.get(); }
  void SetMessageFont(TFont* Value) { messageFont_->Assign(Value); }
  TFont* GetButtonFont() const { return buttonFont_.get(); }
  void SetButtonFont(TFont* Value) { buttonFont_->Assign(Value); }
  bool ShowButtonGlyph = true;
  bool ShowIconImage = true;
  bool ShowHints = false;
  bool GetGlobal() const { return global_; }
  // A new value makes this component the global one, freeing the previous global component.
  void SetGlobal(bool Value);

  // The parts of a message box, made with the given owner.
  virtual TTeCustomButton* CreateButton(TComponent* AOwner);
  virtual TTeCustomEdit* CreateEdit(TComponent* AOwner);
  virtual TTeCustomForm* CreateForm(TComponent* AOwner);
  virtual TTeCustomLabel* CreateLabel(TComponent* AOwner);
  virtual TTeCustomCheckBox* CreateCheckBox(TComponent* AOwner);

 private:
  std::unique_ptr<TTeAnimation> animation_;
  std::unique_ptr<TTeBlending> blending_;
  std::unique_ptr<TTeShadow> shadow_;
  std::unique_ptr<TTeDragging> dragging_;
  std::unique_ptr<TFont> messageFont_, buttonFont_;
  bool global_ = false;
};

// The global message component, or nullptr.
TTeCustomMessage* GlobalMessage();
// Unit start and stop: the first global component, owned by the application, and its release
// when the application still owns it.
void CreateGlobalMessage();
void FreeGlobalMessage();
// Registers the option classes by name for stored definitions.
void RegisterOptionClasses();

// The classic boxes of a scroll bar's thumb: raised with a two-pixel 3-D frame, or flat.
void DrawRaisedBox(TCanvas* Canvas, const TRect& R);
void DrawFlatBox(TCanvas* Canvas, const TRect& R);

// ============================================================================ window hooks

class TControlHook;

// Private messages of the hook list's utility window; lParam is the id of a TControlHook.
constexpr UINT TE_REHOOK = 0xB0DE;
constexpr UINT TE_FREEEMPTY = 0xB0DF;

// A non-visual component that watches a windowed control and may take its messages over without
// deriving from it: while active it is offered every message of the control before and after the
// control's window procedure.  The hook attached last is asked first.
class TTeHook : public TComponent {
  PL_CLASS(TTeHook)
 public:
  explicit TTeHook(TComponent* AOwner);
  ~TTeHook() override;

  // The control of the attached TControlHook when attached, else the stored control.
  TWinControl* GetControl() const;
  void SetControl(TWinControl* AControl);
  // The control's window, made when needed; nullptr without a control.
  HWND GetHandle();
  bool GetActive() const { return active_; }
  virtual void SetActive(bool Value);
  TControlHook* ControlHook() const { return controlHook_; }
  // Called by a message method: claims the message being dispatched.
  void Handled();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TControlHook;
  // After the window procedure; nothing here.
  virtual void AfterMessage(TMessage& Message, bool& Handled);
  // Before the window procedure: the message goes to Dispatch, whose handlers claim it with
  // Handled().
  virtual void BeforeMessage(TMessage& Message, bool& Handled);
  void Activate();
  void Deactivate();
  // Leaves the TControlHook and answers it (nullptr when not attached).
  TControlHook* Unhook();

 private:
  struct TDispatchFrame;
  bool active_ = true;
  TWinControl* control_ = nullptr;
  TControlHook* controlHook_ = nullptr;
  TDispatchFrame* frame_ = nullptr;
};

// One per hooked control: replaces the control's window procedure and offers each message to
// the attached hooks.
class TControlHook : public TObject {
 public:
  TControlHook();
  ~TControlHook() override;
  TWinControl* Control() const { return control_; }
  void SetControl(TWinControl* AControl);
  void AddHook(TTeHook* AHook);
  void RemoveHook(TTeHook* AHook);
  int32_t HookCount() const { return int32_t(hooks_.size()); }
  TTeHook* Hooks(int32_t Index) const { return hooks_.at(size_t(Index)); }
  // Installs the own window procedure (making the window when needed) unless it is installed.
  void HookWindow();
  // Puts the previous procedure back while the own one is still the installed one; under a
  // procedure installed later it stays in the chain.
  void UnhookWindow();
  WNDPROC OwnProc() const { return ownProc_; }
  // Names this object in posted messages; never given to another one.
  uint64_t Id() const { return id_; }

 private:
  friend class THookList;
  enum TPass { hpBefore, hpAfter };
  void WndProc(TMessage& Message);
  void CallHooks(TPass Pass, TMessage& Message, bool& Handled);
  LRESULT CallPrevious(WNDPROC Previous, TMessage& Message);
  // Frees this object when a free was asked for while it was inside its window procedure.
  void FinishCall();
  // The control is being freed: its hooks and this object let go of it.
  void ControlFreed();

  class TControlWatch;
  std::unique_ptr<TControlWatch> watch_;
  TWinControl* control_ = nullptr;
  WNDPROC ownProc_ = nullptr;
  WNDPROC prevProc_ = nullptr;
  std::vector<TTeHook*> hooks_;
  bool destroying_ = false;
  uint64_t id_;
  int32_t depth_ = 0;
  bool freeWhenDone_ = false;
};

// All TControlHook objects, and the utility window that re-hooks re-created windows and frees
// emptied TControlHook objects once the window procedure has returned.
class THookList : public TObject {
 public:
  THookList();
  ~THookList() override;
  int32_t Count() const { return int32_t(items_.size()); }
  TControlHook* Items(int32_t Index) const { return items_.at(size_t(Index)); }
  TControlHook* FindControlHook(TWinControl* AControl) const;
  // The TControlHook of AControl, made when there is none.
  TControlHook* GetControlHook(TWinControl* AControl);
  // The live TControlHook of that id, or nullptr.
  TControlHook* FindById(uint64_t Id) const;
  HWND Handle() const { return handle_; }

 private:
  friend class TControlHook;
  void WndProc(TMessage& Message);
  std::vector<TControlHook*> items_;
  HWND handle_ = nullptr;
};

// The global hook list, made on first use.
THookList* HookList();
// Unit stop: frees the global hook list (the global is then nil until used again).
void FreeHookList();

// ============================================================================ control bases

// Where a control paints before its picture reaches the screen.
enum TTePerformance : uint8_t { kspNoBuffer, kspSharedBuffer, kspDoubleBuffer };
enum TTeBevelCut : uint8_t { kbvNone, kbvLowered, kbvRaised, kbvSpace, kbvBorder, kbvFlatBorder };
enum TTeBevelKind : uint8_t { kbkNone, kbkSingle, kbkTile, kbkSoft, kbkBorder, kbkFlat };
// Equal to the system's SB_ codes 0 to 8.
enum TTeScrollCode : uint8_t {
  kscLineUp,
  kscLineDown,
  kscPageUp,
  kscPageDown,
  kscPosition,
  kscTrack,
  kscTop,
  kscBottom,
  kscEndScroll
};
template <>
const EnumNames& EnumNamesOf<TTePerformance>();
template <>
const EnumNames& EnumNamesOf<TTeBevelCut>();
template <>
const EnumNames& EnumNamesOf<TTeBevelKind>();
template <>
const EnumNames& EnumNamesOf<TTeScrollCode>();

using TTeScrollEvent = TEvent<TObject*, TTeScrollCode, int32_t&>;

// What a child sends in lParam of WM_ERASEBKGND when it asks its parent to paint its look into
// the child's DC (wParam): Mode 1, the child's bounds in parent client coordinates, and a
// trailing 1.  A receiver that finds lParam non-zero knows a child asks.  The record never
// leaves the process, so it keeps natural alignment: its rectangle can be read in place.
struct TTeEraseRequest {
  uint8_t Mode = 1;
  TRect Bounds;
  uint8_t Trailing = 1;
};

// The one process-wide paint buffer of kspSharedBuffer controls: empty until the first such
// paint, then (screen width + 500) x (screen height + 500) of the screen at unit start.
TTeBitmap* SharedPaintBuffer();
// The size the shared buffer takes.
TSize SharedPaintBufferSize();
// The bevel colours (top-left, bottom-right) of a cut, as the outer or the inner bevel.
void GetBevelColors(TTeBevelCut Cut, bool Inner, TColor& TopLeft, TColor& BottomRight);

class TTeCustomScrollBar;

// The windowed base of the themed controls.  Paint runs the pipeline: an optional off-screen
// buffer (Performance), the parent's look beneath (Transparent), the border outside the content
// rectangle (PaintBorder), the content (PaintContent), the picture laid over the parent's look
// (Blending) and one copy to the window.  Descendants and theme adapters paint only through the
// virtual slots below, in this order.
class TTeCustomControl : public TCustomControl {
  PL_CLASS(TTeCustomControl)
 public:
  explicit TTeCustomControl(TComponent* AOwner);
  ~TTeCustomControl() override;

  // ---- slots (theme adapters override these) --------------------------------------------------
  // The content rectangle; the base fills GetContentRect with Color unless Transparent.
  virtual void PaintContent();
  // Everything outside the content rectangle: bevels and border.
  virtual void PaintBorder();
  // (0, 0, PaintWidth, PaintHeight) less the border and the bevels.
  virtual void GetContentRect(TRect& R);
  // One scroll bar owned by the control.
  virtual TTeCustomScrollBar* CreateScrollBar();
  virtual int32_t GetScrollBarSize();
  // Called by the bevel and border setters before they invalidate.
  virtual void BorderChanged() {}

  // ---- published --------------------------------------------------------------------------------
  TTeBlending* GetBlending() const { return blending_.get(); }
  void SetBlending(TTeBlending* Value);
  TTePerformance GetPerformance() const { return performance_; }
  // kspNoBuffer is refused while blending is enabled.
  void SetPerformance(TTePerformance Value);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool Value);
  TNotifyEvent OnMouseEnter, OnMouseLeave;

  // ---- border and bevels (published by the descendants that show them) --------------------------
  int32_t GetBorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int32_t Value);
  TTeBevelCut GetBevelInner() const { return bevelInner_; }
  void SetBevelInner(TTeBevelCut Value);
  TTeBevelCut GetBevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TTeBevelCut Value);
  TTeBevelSides GetBevelSides() const { return bevelSides_; }
  void SetBevelSides(TTeBevelSides Value);
  TTeBevelKind GetBevelKind() const { return bevelKind_; }
  void SetBevelKind(TTeBevelKind Value);
  int32_t GetBevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int32_t Value);
  bool GetAllowVisualStyles() const { return allowVisualStyles_; }
  void SetAllowVisualStyles(bool Value) { allowVisualStyles_ = Value; }

  // ---- state the painters read -----------------------------------------------------------------------
  bool HasFocus() const { return hasFocus_; }
  bool MouseInControl() const { return mouseInControl_; }
  // The size as the painter uses it: taken from SetBounds and from size changes of the window
  // before the framework applies them.
  int32_t PaintWidth() const { return paintWidth_; }
  int32_t PaintHeight() const { return paintHeight_; }
  TFont* PaintFont() const { return paintFont_.get(); }
  TTeBitmap* BlendBackground() const { return blendBackground_.get(); }
  TTeCustomScrollBar* HorzScrollBar() const { return horzScrollBar_; }
  TTeCustomScrollBar* VertScrollBar() const { return vertScrollBar_; }

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  TRect GetClientRect() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Paints the parent's look beneath the control into DC (control coordinates).
  void PaintParentBackground(HDC DC);

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void FocusEnter();
  virtual void FocusExit();
  // The bars for ScrollBarMode (old ones freed first), and their places.
  void CreateScrollBars();
  void LayoutScrollBars();
  // A bar's scroll notification, passed on as WM_HSCROLL or WM_VSCROLL.
  void ScrollBarScroll(TObject* Sender, TTeScrollCode ScrollCode, int32_t& ScrollPos);

  // 0 none, 1 horizontal, 2 vertical, 3 both; set by descendants before the window exists.
  uint8_t ScrollBarMode = 0;
  // While set, the bars' notifications are ignored.
  bool ScrollBarsLocked = false;

 private:
  void BlendingChanged(TObject* Sender);
  void EraseBackground(TMessage& Message);
  void WindowPosChanging(TMessage& Message);

  TTePerformance performance_ = kspNoBuffer;
  bool hasFocus_ = false;
  bool transparent_ = false;
  bool mouseInControl_ = false;
  std::unique_ptr<TTeBitmap> blendBackground_;
  TTeCustomScrollBar* horzScrollBar_ = nullptr;
  TTeCustomScrollBar* vertScrollBar_ = nullptr;
  std::unique_ptr<TFont> paintFont_;
  int32_t borderWidth_ = 0;
  TTeBevelCut bevelInner_ = kbvLowered;
  TTeBevelCut bevelOuter_ = kbvLowered;
  TTeBevelSides bevelSides_{kbsLeft, kbsTop, kbsRight, kbsBottom};
  TTeBevelKind bevelKind_ = kbkNone;
  int32_t bevelWidth_ = 0;
  std::unique_ptr<TTeBlending> blending_;
  bool allowVisualStyles_ = true;
  int32_t paintWidth_ = 0, paintHeight_ = 0;
};

// The windowless base: the same pipeline without border, content rectangle and scroll bars.
class TTeGraphicControl : public TGraphicControl {
  PL_CLASS(TTeGraphicControl)
 public:
  explicit TTeGraphicControl(TComponent* AOwner);
  ~TTeGraphicControl() override;

  // Paints the whole control; the base fills the client rectangle with Color unless Transparent.
  virtual void PaintContent();

  TTeBlending* GetBlending() const { return blending_.get(); }
  void SetBlending(TTeBlending* Value);
  TTePerformance GetPerformance() const { return performance_; }
  void SetPerformance(TTePerformance Value);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool Value);
  TNotifyEvent OnMouseEnter, OnMouseLeave;

  bool MouseInControl() const { return mouseInControl_; }
  TFont* PaintFont() const { return paintFont_.get(); }
  TTeBitmap* BlendBackground() const { return blendBackground_.get(); }

  void Loaded() override;
  void Dispatch(TMessage& Message) override;

  void PaintParentBackground(HDC DC);

 protected:
  void Paint() override;
  virtual void MouseEnter();
  virtual void MouseLeave();

 private:
  TTePerformance performance_ = kspNoBuffer;
  bool transparent_ = false;
  bool mouseInControl_ = false;
  std::unique_ptr<TTeBitmap> blendBackground_;
  std::unique_ptr<TFont> paintFont_;
  std::unique_ptr<TTeBlending> blending_;
};

// ============================================================================ scroll bar

// Draws one part of a visual-style class over R on the control's canvas (a windowless control
// uses its parent's window).
void DrawVisualStylePart(TControl* Control, TCanvas* Canvas, const char16_t* ClassName, int32_t Part, int32_t State,
                         const TRect& R);

// The steps of a scroll bar's arrows and pages.
using TScrollBarInc = int16_t;

// A windowless scroll bar: two arrow buttons, a track and a thumb.  The mouse drives it; the
// owner sets range and position.  Themed controls make theirs through CreateScrollBar.
class TTeCustomScrollBar : public TTeGraphicControl {
  PL_CLASS(TTeCustomScrollBar)
 public:
  explicit TTeCustomScrollBar(TComponent* AOwner);
  ~TTeCustomScrollBar() override;

  // ---- slots (theme adapters override these) --------------------------------------------------
  virtual void PaintLineUpButton();
  virtual void PaintLineDownButton();
  // The track before (after) the thumb, while pressed.
  virtual void PaintPageUpArea();
  virtual void PaintPageDownArea();
  virtual void PaintThumb();
  virtual void PaintTrack();
  virtual void PaintBorder();
  // Length of an arrow button along the bar.
  virtual int32_t GetButtonSize();
  // Thumb length; 0 when the track is too short for a thumb.
  virtual int32_t GetThumbSize();
  virtual void GetLineUpButtonRect(TRect& R);
  virtual void GetLineDownButtonRect(TRect& R);
  virtual void GetThumbRect(TRect& R);
  virtual void GetTrackRect(TRect& R);
  virtual void GetPageUpRect(TRect& R);
  virtual void GetPageDownRect(TRect& R);
  virtual bool LineUpButtonAt(int32_t X, int32_t Y);
  virtual bool LineDownButtonAt(int32_t X, int32_t Y);
  virtual bool ThumbAt(int32_t X, int32_t Y);
  virtual bool PageUpAt(int32_t X, int32_t Y);
  virtual bool PageDownAt(int32_t X, int32_t Y);
  void PaintContent() override;

  // ---- published --------------------------------------------------------------------------------
  TScrollBarKind GetKind() const { return kind_; }
  void SetKind(TScrollBarKind Value);
  int32_t GetMin() const { return min_; }
  // Lowered to Max; Position follows.
  void SetMin(int32_t Value);
  int32_t GetMax() const { return max_; }
  // Raised to Min; Position and PageSize follow.
  void SetMax(int32_t Value);
  int32_t GetPosition() const { return position_; }
  // Clamped to Min..Max; fires OnChange.
  void SetPosition(int32_t Value);
  int32_t GetPageSize() const { return pageSize_; }
  // A negative value is ignored; at most Max - Min + 1.
  void SetPageSize(int32_t Value);
  TScrollBarInc GetSmallChange() const { return smallChange_; }
  void SetSmallChange(TScrollBarInc Value) { smallChange_ = Value; }
  TScrollBarInc GetLargeChange() const { return largeChange_; }
  void SetLargeChange(TScrollBarInc Value) { largeChange_ = Value; }
  int32_t GetBorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int32_t Value);
  bool GetShowButtons() const { return showButtons_; }
  void SetShowButtons(bool Value);
  TNotifyEvent OnChange;
  TTeScrollEvent OnScroll;

  // ---- state ------------------------------------------------------------------------------------------
  // The thickness across the bar becomes SM_CYVTHUMB + 2 x BorderWidth.
  void UpdateSize();
  bool IsThumbVisible();
  bool IsThumbTracking() const { return grabOffset_ >= 0; }
  bool IsLineUpPressed() const { return downLineUp_ && hotLineUp_; }
  bool IsLineDownPressed() const { return downLineDown_ && hotLineDown_; }
  bool IsPageUpPressed() const { return downPageUp_ && hotPageUp_; }
  bool IsPageDownPressed() const { return downPageDown_ && hotPageDown_; }
  // The mouse is over the part.
  bool HotThumb() const { return hotThumb_; }
  bool HotLineUp() const { return hotLineUp_; }
  bool HotLineDown() const { return hotLineDown_; }
  bool GetAutoLineUp() const { return autoLineUp_; }
  // Line scrolling by the repeat timer alone (a list dragged past its edge); switching one on
  // switches the other off.
  void SetAutoLineUp(bool Value);
  bool GetAutoLineDown() const { return autoLineDown_; }
  void SetAutoLineDown(bool Value);
  // One step as the key would make it: VK_PRIOR, VK_NEXT, VK_HOME, VK_END and the arrows.
  void Step(WORD Key);
  // The thumb's leading edge for Position, and the position for a leading edge at C.
  int32_t PositionToPixel();
  int32_t PixelToPosition(int32_t C);
  // The repeat timer; nullptr before the first press.
  TTimer* RepeatTimer() const { return timer_; }

  void Dispatch(TMessage& Message) override;

 protected:
  // Fires OnScroll.
  virtual void Scroll(TTeScrollCode ScrollCode, int32_t& ScrollPos);
  // Fires OnChange.
  virtual void Change();
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;
  void StartRepeat(bool Immediate);
  void RepeatTick(TObject* Sender);

 private:
  int32_t Length() const { return kind_ == sbHorizontal ? Width() : Height(); }
  int32_t Along(int32_t X, int32_t Y) const { return kind_ == sbHorizontal ? X : Y; }
  int32_t TrackStart();
  int32_t TrackEnd();
  bool UpdateHotFlags(int32_t X, int32_t Y);
  // Whether the point lies in the rectangle the slot gives.
  bool PartAt(void (TTeCustomScrollBar::*Part)(TRect&), int32_t X, int32_t Y);
  void DrawArrow(const TRect& R, bool Second, bool Pressed, bool Hot);

  TScrollBarKind kind_ = sbHorizontal;
  int32_t min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
  TScrollBarInc smallChange_ = 1, largeChange_ = 1;
  int32_t borderWidth_ = 1;
  bool showButtons_ = true;
  int32_t grabOffset_ = -1;
  TPoint lastMouse_{-1, -1};
  bool hotThumb_ = false, hotLineUp_ = false, hotLineDown_ = false, hotPageUp_ = false, hotPageDown_ = false;
  bool downLineUp_ = false, downLineDown_ = false, downPageUp_ = false, downPageDown_ = false;
  bool autoLineUp_ = false, autoLineDown_ = false;
  TTimer* timer_ = nullptr;
};

// ============================================================================ speed buttons

// Where the chevron's menu opens.
enum TTeChevronPos : uint8_t { dmpBottom, dmpRight };
template <>
const EnumNames& EnumNamesOf<TTeChevronPos>();

// The windowless tool button: flat or raised, glyph and wide caption, latching in groups
// (GroupIndex, Down, AllowAllUp), auto-repeat while held (AllowTimer) and an optional chevron
// part at the right edge that opens a menu.
class TTeCustomSpeedButton : public TTeGraphicControl {
  PL_CLASS(TTeCustomSpeedButton)
 public:
  // State values.
  static constexpr uint8_t kStateUp = 0, kStateDisabled = 1, kStateDown = 2, kStateExclusive = 3,
                           kStateChevron = 4;

  explicit TTeCustomSpeedButton(TComponent* AOwner);
  ~TTeCustomSpeedButton() override;

  // ---- slots (theme adapters override these) --------------------------------------------------
  virtual void GetButtonRect(TRect& R);
  virtual void GetChevronRect(TRect& R);
  virtual void GetChevronArrowRect(TRect& R);
  virtual void GetGlyphRect(TRect& R);
  virtual void GetTextRect(TRect& R);
  virtual int32_t GetChevronWidth() { return 14; }
  virtual void GetChevronArrowSize(TSize& Size) { Size = {5, 3}; }
  virtual void GetGlyphSize(TSize& Size);
  virtual void GetTextSize(TSize& Size);
  virtual void PaintChevron(TPoint Offset);
  virtual void PaintGlyph(TPoint Offset);
  virtual void PaintText(TPoint Offset);
  void PaintContent() override;
  // Fires OnChevronClick.
  virtual void DoChevronClick();

  // ---- published --------------------------------------------------------------------------------
  bool GetShowChevron() const { return showChevron_; }
  // Widens (narrows) the button by the chevron unless loading.
  void SetShowChevron(bool Value);
  bool GetFlat() const { return flat_; }
  void SetFlat(bool Value);
  int32_t GetGroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int32_t Value);
  bool GetDown() const { return down_; }
  void SetDown(bool Value);
  bool GetAllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);
  TTeChevronPos GetMenuPosition() const { return menuPosition_; }
  void SetMenuPosition(TTeChevronPos Value) { menuPosition_ = Value; }
  TPopupMenu* GetChevronMenu() const { return chevronMenu_; }
  void SetChevronMenu(TPopupMenu* Value);
  TBitmap* GetGlyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value);
  TButtonLayout GetLayout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int32_t GetMargin() const { return margin_; }
  void SetMargin(int32_t Value);
  int32_t GetSpacing() const { return spacing_; }
  void SetSpacing(int32_t Value);
  bool GetShowCaption() const { return showCaption_; }
  void SetShowCaption(bool Value);
  bool GetShowGlyph() const { return showGlyph_; }
  void SetShowGlyph(bool Value);
  TNumGlyphs GetNumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs Value);
  bool GetBlackAndWhiteGlyph() const { return blackAndWhiteGlyph_; }
  void SetBlackAndWhiteGlyph(bool Value);
  bool GetAllowTimer() const { return allowTimer_; }
  void SetAllowTimer(bool Value) { allowTimer_ = Value; }
  const WideString& GetCaption() const { return caption_; }
  void SetCaption(const WideString& Value);
  TNotifyEvent OnChevronClick;

  // ---- state ------------------------------------------------------------------------------------------
  uint8_t GetState() const { return state_; }
  bool MousePressed() const { return mousePressed_; }
  // The repeat timer; nullptr before the first auto-repeat press.
  TTimer* RepeatTimer() const { return timer_; }
  // The point where the chevron's menu opens, in client coordinates.
  TPoint ChevronMenuPoint();
  // Disabled itself or inside a disabled parent: glyph, caption and theme state show it.
  bool ShowsDisabled() const;

  void Click() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // The group's partners hear of this button (CM_BUTTONPRESSED through the parent).
  void Announce();
  void PopupChevronMenu();

 private:
  void GlyphChanged(TObject* Sender);
  void RepeatTick(TObject* Sender);
  bool InSpinButton() const;

  bool showChevron_ = false;
  bool flat_ = false;
  int32_t groupIndex_ = 0;
  bool down_ = false;
  bool allowAllUp_ = false;
  TTeChevronPos menuPosition_ = dmpBottom;
  TPopupMenu* chevronMenu_ = nullptr;
  std::unique_ptr<TBitmap> glyph_;
  TButtonLayout layout_ = blGlyphLeft;
  int32_t margin_ = -1;
  int32_t spacing_ = 4;
  bool showCaption_ = true;
  bool showGlyph_ = true;
  TNumGlyphs numGlyphs_ = 1;
  bool blackAndWhiteGlyph_ = false;
  bool allowTimer_ = false;
  TTimer* timer_ = nullptr;
  WideString caption_;
  uint8_t state_ = kStateUp;
  bool mousePressed_ = false;
};

// A transparent spacer between speed buttons.
class TTeSpeedDivider : public TTeGraphicControl {
  PL_CLASS(TTeSpeedDivider)
 public:
  explicit TTeSpeedDivider(TComponent* AOwner);
  void PaintContent() override;
};

// A transparent windowed container for speed buttons.
class TTeSpeedContainer : public TTeCustomControl {
  PL_CLASS(TTeSpeedContainer)
 public:
  explicit TTeSpeedContainer(TComponent* AOwner);
  void PaintContent() override;
};

// Draws one glyph cell of Glyph (cells side by side) at D: the bottom-left pixel is the key
// colour and is left out; BlackAndWhite turns the other pixels grey by lightness, Disabled to
// light greys of 160 to 210.
void DrawGlyphCell(TCanvas* Canvas, TBitmap* Glyph, int32_t Cell, int32_t CellWidth, const TRect& D,
                   bool BlackAndWhite, bool Disabled);

// ============================================================================ spin button

enum TTeSpinAlign : uint8_t { saLeft, saRight };
template <>
const EnumNames& EnumNamesOf<TTeSpinAlign>();
using TTeChangingEvent = TEvent<TObject*, bool&>;

// Up and down arrow buttons that step an integer Position within Min..Max, with a slider band
// between them and an optional associate whose text follows Position.
class TTeCustomSpinButton : public TTeCustomControl {
  PL_CLASS(TTeCustomSpinButton)
 public:
  explicit TTeCustomSpinButton(TComponent* AOwner);
  ~TTeCustomSpinButton() override;

  // Factory of one arrow button (theme adapters make themed ones); called first for the up one.
  virtual TTeCustomSpeedButton* CreateButton();
  void PaintContent() override;
  // Makes the two arrows again through CreateButton: a derived class's constructor calls it, as
  // the base's constructor reaches only the base's CreateButton.
  void MakeButtons();

  int32_t GetMin() const { return min_; }
  void SetMin(int32_t Value);
  int32_t GetMax() const { return max_; }
  void SetMax(int32_t Value);
  int32_t GetPosition() const { return position_; }
  // Clamped to Min..Max; OnChanging may refuse the change.
  void SetPosition(int32_t Value);
  int32_t GetIncrement() const { return increment_; }
  void SetIncrement(int32_t Value) { increment_ = Value; }
  TTeSpinAlign GetSpinAlign() const { return spinAlign_; }
  void SetSpinAlign(TTeSpinAlign Value);
  bool GetEnabledSlider() const { return enabledSlider_; }
  void SetEnabledSlider(bool Value);
  TWinControl* GetAssociate() const { return associate_; }
  void SetAssociate(TWinControl* Value);
  TBitmap* GetUpGlyph() const { return upButton_->GetGlyph(); }
  // nullptr loads the built-in arrow.
  void SetUpGlyph(TBitmap* Value);
  TBitmap* GetDownGlyph() const { return downButton_->GetGlyph(); }
  void SetDownGlyph(TBitmap* Value);
  TNumGlyphs GetUpNumGlyphs() const { return upButton_->GetNumGlyphs(); }
  void SetUpNumGlyphs(TNumGlyphs Value) { upButton_->SetNumGlyphs(Value); }
  TNumGlyphs GetDownNumGlyphs() const { return downButton_->GetNumGlyphs(); }
  void SetDownNumGlyphs(TNumGlyphs Value) { downButton_->SetNumGlyphs(Value); }
  TNotifyEvent OnUpClick, OnDownClick;
  TTeChangingEvent OnChanging;

  TTeCustomSpeedButton* UpButton() const { return upButton_; }
  TTeCustomSpeedButton* DownButton() const { return downButton_; }
  TTeCustomSpeedButton* FocusedButton() const { return focusedButton_; }
  void SetFocusedButton(TTeCustomSpeedButton* Button);
  // Places the buttons for a spin button of W x H.
  void AlignButtons(int32_t& W, int32_t& H);
  // Places the spin button at the associate's side.
  void AttachToAssociate();
  // Writes Position into the associate's text when the text reads otherwise.
  void UpdateAssociate();
  // The associate timer's handler: the associate's number becomes Position.
  void ReadAssociate(TObject* Sender);
  TTimer* AssociateTimer() const { return timer_; }

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Invalidate() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void ArrowClick(TObject* Sender);
  void ArrowMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;

 private:
  TTeCustomSpeedButton* upButton_ = nullptr;
  TTeCustomSpeedButton* downButton_ = nullptr;
  TTeCustomSpeedButton* focusedButton_ = nullptr;
  TWinControl* associate_ = nullptr;
  int32_t min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
  TTeSpinAlign spinAlign_ = saRight;
  bool enabledSlider_ = true;
  bool dragging_ = false;
  TPoint dragStart_{};
  bool syncing_ = false;
  // Set while the associate's number is applied: the text is not written back.
  bool reading_ = false;
  TTimer* timer_ = nullptr;
};

// ============================================================================ push button, check box and radio button, group box and label
//
// Push button in te_controls_buttons.cpp, check box and radio button in te_controls_checks.cpp,
// group box and label in te_controls_groups.cpp.

// Stores Value in Field when it differs; true when it did (the setters then repaint).
template <class T>
bool TeStoreChanged(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

enum TTeButtonState : uint8_t { kbsNormal, kbsPressed };
// Which side the mark of a check box or radio button stands on.
enum TTeLeftRight : uint8_t { ktaLeftJustify, ktaRightJustify };
template <>
const EnumNames& EnumNamesOf<TTeButtonState>();
template <>
const EnumNames& EnumNamesOf<TTeLeftRight>();

struct TTeButtonMeasures;

// A push button with a wide caption, an optional glyph of up to four cells (normal, disabled,
// pressed, ...), default and cancel roles, a modal result and stock kinds.  It paints face,
// caption and glyph through the slots below, which the theme adapters override.
class TTeCustomButton : public TTeCustomControl {
  PL_CLASS(TTeCustomButton)
 public:
  explicit TTeCustomButton(TComponent* AOwner);
  ~TTeCustomButton() override;

  // ---- slots, in this order ------------------------------------------------------------------
  // Caption and glyph together, centred in the button (moved by (1, 1) while pressed).
  virtual void GetLayoutRect(TRect& R);
  virtual void GetTextRect(TRect& R);
  virtual void GetGlyphRect(TRect& R);
  virtual void PaintFace();
  virtual void PaintGlyph();
  virtual void PaintText();
  // The base's fill, then face, caption and glyph.
  void PaintContent() override;

  // ---- published ---------------------------------------------------------------------------------
  bool GetActiveDefault() const { return activeDefault_; }
  bool GetDefault() const { return default_; }
  void SetDefault(bool Value);
  bool GetCancel() const { return cancel_; }
  void SetCancel(bool Value) { cancel_ = Value; }
  TBitmap* GetGlyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }
  TButtonLayout GetLayout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  TBitBtnKind GetKind() const { return kind_; }
  void SetKind(TBitBtnKind Value);
  uint8_t GetNumGlyphs() const { return numGlyphs_; }
  // Kept within 1..4.
  void SetNumGlyphs(uint8_t Value);
  int32_t GetSpacing() const { return spacing_; }
  void SetSpacing(int32_t Value);
  // Written directly: no repaint.
  TTeButtonState GetState() const { return state_; }
  void SetState(TTeButtonState Value) { state_ = Value; }
  TModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult Value) { modalResult_ = Value; }
  bool GetBlackAndWhiteGlyph() const { return blackAndWhiteGlyph_; }
  void SetBlackAndWhiteGlyph(bool Value);
  bool GetWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  const WideString& GetCaption() const { return caption_; }
  void SetCaption(const WideString& Value);
  using TControl::SetCaption;
  bool Tracking() const { return tracking_; }
  // The size of one glyph cell, (0, 0) without a glyph.
  TSize GlyphSize() const;
  bool HasGlyph() const;

  // The parent form's ModalResult takes the button's, then OnClick.
  void Click() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  void GlyphChanged(TObject* Sender);
  bool IsGlyphStored() const { return !actionImage_; }
  // The caption's text width and height in Font.
  TSize CaptionExtent();

  bool activeDefault_ = false;
  bool default_ = false;
  bool tracking_ = false;
  std::unique_ptr<TBitmap> glyph_;
  TButtonLayout layout_ = blGlyphLeft;
  TBitBtnKind kind_ = bkCustom;
  uint8_t numGlyphs_ = 1;
  int32_t spacing_ = 4;
  TTeButtonState state_ = kbsNormal;
  TModalResult modalResult_ = mrNone;
  bool blackAndWhiteGlyph_ = false;
  bool cancel_ = false;
  bool wordWrap_ = false;
  WideString caption_;
  // The caption was read from a stored definition, so a kind read after it keeps it.
  bool captionLoaded_ = false;
  // The glyph comes from the action's image list (and is then not stored).
  bool actionImage_ = false;
  // The caption's measures, kept while caption and font stay the same.
  std::unique_ptr<TTeButtonMeasures> measures_;
};

// The cached 32 x 16 glyph of a kind (normal and disabled cells); empty for bkCustom or when
// its bitmap is missing.
TBitmap* KindGlyph(TBitBtnKind Kind);

// A 13 x 13 mark with a caption beside it, cycling through unchecked, checked and (with
// AllowGrayed) grayed.  Every change of State fires its OnClick.
class TTeCustomCheckBox : public TTeCustomControl {
  PL_CLASS(TTeCustomCheckBox)
 public:
  explicit TTeCustomCheckBox(TComponent* AOwner);

  // ---- slots, in this order ------------------------------------------------------------------
  virtual void DoClick();
  virtual void GetMarkSize(TPoint& Size);
  virtual void PaintMark();
  virtual void PaintText();
  // The state a click moves to.
  virtual void Toggle();
  void PaintContent() override;

  // ---- published ---------------------------------------------------------------------------------
  TCheckBoxState GetState() const { return state_; }
  void SetState(TCheckBoxState Value);
  bool GetChecked() const { return state_ == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  int32_t GetSpacing() const { return spacing_; }
  void SetSpacing(int32_t Value);
  TTeLeftRight GetAlignment() const { return alignment_; }
  void SetAlignment(TTeLeftRight Value);
  bool GetAllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
  bool GetWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  const WideString& GetCaption() const { return caption_; }
  void SetCaption(const WideString& Value);
  using TControl::SetCaption;
  bool Pressed() const { return pressed_; }
  // Its own event: the framework's click does not fire it.
  TNotifyEvent OnClick;

  void Dispatch(TMessage& Message) override;

 protected:
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  int32_t spacing_ = 5;
  bool pressed_ = false;
  TTeLeftRight alignment_ = ktaLeftJustify;
  bool allowGrayed_ = false;
  bool wordWrap_ = false;
  WideString caption_;
};

// One choice of a group: the radio buttons of the same parent and GroupIndex.  Checking one
// unchecks the others; click, Space, accelerator and gaining the focus check it.
class TTeCustomRadioButton : public TTeCustomControl {
  PL_CLASS(TTeCustomRadioButton)
 public:
  explicit TTeCustomRadioButton(TComponent* AOwner);

  // ---- slots, in this order ------------------------------------------------------------------
  virtual void DoClick();
  virtual void GetMarkSize(TPoint& Size);
  virtual void PaintMark();
  virtual void PaintText();
  void PaintContent() override;

  // ---- published ---------------------------------------------------------------------------------
  bool GetChecked() const { return checked_; }
  void SetChecked(bool Value);
  uint8_t GetGroupIndex() const { return groupIndex_; }
  void SetGroupIndex(uint8_t Value) { groupIndex_ = Value; }
  int32_t GetSpacing() const { return spacing_; }
  void SetSpacing(int32_t Value);
  bool GetItemTabStop() const { return itemTabStop_; }
  void SetItemTabStop(bool Value) { itemTabStop_ = Value; }
  bool GetWordWrap() const { return wordWrap_; }
  // Stored only: no repaint.
  void SetWordWrap(bool Value) { wordWrap_ = Value; }
  TTeLeftRight GetAlignment() const { return alignment_; }
  void SetAlignment(TTeLeftRight Value);
  const WideString& GetCaption() const { return caption_; }
  void SetCaption(const WideString& Value);
  using TControl::SetCaption;
  bool Pressed() const { return pressed_; }
  TNotifyEvent OnClick;

  void Dispatch(TMessage& Message) override;

 protected:
  void FocusEnter() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  bool checked_ = false;
  uint8_t groupIndex_ = 0;
  int32_t spacing_ = 5;
  bool pressed_ = false;
  bool itemTabStop_ = true;
  bool wordWrap_ = false;
  TTeLeftRight alignment_ = ktaLeftJustify;
  WideString caption_;
};

// A frame with a caption gap around other controls.  With UseCheckBox a check box takes the
// caption's place and enables or disables every child.
class TTeCustomGroupBox : public TTeCustomControl {
  PL_CLASS(TTeCustomGroupBox)
 public:
  explicit TTeCustomGroupBox(TComponent* AOwner);
  ~TTeCustomGroupBox() override;

  // ---- slots, in this order ------------------------------------------------------------------
  // The caption check box's OnClick: OnClick, Checked from the box, OnCheckBoxClick.
  virtual void CheckBoxClick(TObject* Sender);
  virtual TTeCustomCheckBox* CreateCheckBox();
  virtual void GetFrameRect(TRect& R);
  void PaintContent() override;

  // ---- published ---------------------------------------------------------------------------------
  int32_t GetCaptionMargin() const { return captionMargin_; }
  void SetCaptionMargin(int32_t Value);
  bool GetUseCheckBox() const { return useCheckBoxFlag_ && checkBox_; }
  void SetUseCheckBox(bool Value);
  TTeCustomCheckBox* GetCheckBox() const { return checkBox_; }
  TTeLeftRight GetCheckBoxAlignment() const;
  void SetCheckBoxAlignment(TTeLeftRight Value);
  bool GetChecked() const { return checked_; }
  void SetChecked(bool Value);
  const WideString& GetCaption() const { return caption_; }
  void SetCaption(const WideString& Value);
  using TControl::SetCaption;
  TNotifyEvent OnCheckBoxClick;

  // Reads as enabled while the caption check box is in use.
  bool GetEnabled() const override { return enabledFlag_ || GetUseCheckBox(); }
  void SetEnabled(bool Value) override;
  // Starts below the caption.
  TRect GetClientRect() override;
  void AdjustCheckBox();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  int32_t CaptionTextHeight();
  void EnabledChanged();

  int32_t captionMargin_ = 12;
  bool enabledFlag_ = true;
  bool useCheckBoxFlag_ = false;
  TTeCustomCheckBox* checkBox_ = nullptr;
  TTeLeftRight checkBoxAlignment_ = ktaLeftJustify;
  bool checked_ = true;
  WideString caption_;
};

// A windowless text with alignment, vertical layout, word wrap, automatic sizing and an
// accelerator that focuses FocusControl.
class TTeCustomLabel : public TTeGraphicControl {
  PL_CLASS(TTeCustomLabel)
 public:
  explicit TTeCustomLabel(TComponent* AOwner);

  // ---- slots ---------------------------------------------------------------------------------------
  virtual void GetLabelText(WideString& Text);
  void SetAutoSize(bool Value) override;
  virtual void AdjustBounds();
  virtual void DoDrawText(TRect& R, UINT Flags);
  void PaintContent() override;

  // ---- published ---------------------------------------------------------------------------------
  TWinControl* GetFocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* Value);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TTextLayout GetLayout() const { return layout_; }
  void SetLayout(TTextLayout Value);
  bool GetWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  bool GetShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool Value);
  const WideString& GetCaption() const { return caption_; }
  void SetCaption(const WideString& Value);
  using TControl::SetCaption;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  TWinControl* focusControl_ = nullptr;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  WideString caption_;
};

// ============================================================================ window transitions

// A stopwatch on the performance counter, its own reading cost taken off.
class TTeTimer : public TObject {
 public:
  TTeTimer();
  void Start();
  void Stop();
  // Seconds from Start to Stop.
  double Elapsed() const;

 private:
  int64_t start_ = 0, stop_ = 0, frequency_ = 1, overhead_ = 0;
};
// Makes the timer when there is none, then starts it.
void StartTimer(TTeTimer*& Timer);
// Stops the timer and answers its seconds; 0 without a timer.
float ReadTimer(TTeTimer*& Timer);

// Animates on Canvas at (X, Y) from From to To for Animation's Time, then draws To with its key
// colour transparent.  To's alpha bytes are changed.
void RunTransition(TCanvas* Canvas, int32_t X, int32_t Y, TTeBitmap* From, TTeBitmap* To,
                   TTeAnimation* Animation);
// The state of a run (pictures, direction, cells and tiles), set up by RunTransition and ended
// when it returns; also for callers that compose frames themselves.
void SetUpTransition(TTeBitmap* From, TTeBitmap* To, TTeAnimation* Animation);
void EndTransition();
// One frame of the running transition into Work.
void ComposeTransitionFrame(TTeBitmap* Work, TkeEffect Effect, int32_t Percent);
// Fills a W x H opacity mask (0 From only, 255 To only) for Effect at Percent; the mask is
// cleared first and stays 0 at Percent 0.
void FillTransitionMask(std::vector<uint8_t>& Mask, int32_t W, int32_t H, TkeEffect Effect, int32_t Percent);
// Sets the cells of a straight line (a digital differential analyser from (X1, Y1) to (X2, Y2));
// cells outside the mask are skipped.
void DrawMaskLine(uint8_t* Mask, int32_t W, int32_t H, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                  uint8_t Value);

// The form skin and the edit, in headers of their own.
#include "themed_controls/te_forms.h"
#include "themed_controls/te_edit.h"
