// The themed control set: its 32-bit pixel routines, its off-screen bitmap and its canvas helpers,
// shared by every themed control and every theme.
//
// Sections: pixels and colours (te_controls_pixels.cpp) / TTeBitmap and PCX loading
// (te_controls_bitmap.cpp, te_controls_pcx.cpp) / canvas helpers (te_controls_canvas.cpp) /
// option classes and message component (te_controls_options.cpp) / window hooks
// (te_controls_hooks.cpp) / window transitions and timer (te_controls_transitions.cpp).
//
// Thread contract: UI thread only; the pixel routines are pure and may run anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Streams.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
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
enum TTeBevelSide { kbsLeft, kbsTop, kbsRight, kbsBottom };
using TTeBevelSides = TSet<TTeBevelSide>;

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
