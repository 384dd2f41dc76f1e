// The form skin: a window hook that replaces a form's system frame with one it computes, paints
// and operates itself (frame width, caption and caption buttons, region, hit testing, moving and
// sizing, shadow and translucent frame).  The themes derive their form hooks from it, the menus
// their popup windows' hooks.
//
// Sections: types and constants / frame metrics and caption fonts / the open drop-down /
// TTeCustomForm.  Sources: model, geometry and non-client messages (te_forms_model.cpp), frame and
// client painting and the caption-button glyphs (te_forms_paint.cpp), moving and sizing
// (te_forms_move.cpp), window states, tray icon and system menu (te_forms_states.cpp), MDI frames
// and children (te_forms_mdi.cpp).
//
// Thread contract: UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "themed_controls/te_controls.h"

class TTeCustomItem;
class TTeCustomMenuBar;
class TTeCustomStatusBar;
class TPopupMenu;
class TCustomImageList;

// ============================================================================ types and constants

enum TTeBorderStyle : uint8_t { kbsNone, kbsStandard, kbsToolWindow };
// Where the frame paints before it reaches the window.
enum TTeFormPerformance : uint8_t { ksfpNoBuffer, ksfpSharedBuffer, ksfpPersistentBuffer, ksfpDoubleBuffer };
enum TTeWindowState : uint8_t { kwsNormal, kwsMaximized, kwsMinimized, kwsRollup, kwsTray };
template <>
const EnumNames& EnumNamesOf<TTeBorderStyle>();
template <>
const EnumNames& EnumNamesOf<TTeFormPerformance>();
template <>
const EnumNames& EnumNamesOf<TTeWindowState>();

// The part of a skinned frame under a point: what HitTest answers and what the hover and down
// codes hold.  kfhBorder is never produced by the base hit test; kfhNone is set after a window
// command so that no button stays hot.
enum TTeFormHit : uint8_t {
  kfhClient,
  kfhCaption,
  kfhLeft,
  kfhTop,
  kfhRight,
  kfhBottom,
  kfhBorder,
  kfhTopLeft,
  kfhTopRight,
  kfhBottomLeft,
  kfhBottomRight,
  kfhClose,
  kfhHelp,
  kfhMinimize,
  kfhMaximize,
  kfhRollup,
  kfhTray,
  kfhSysMenu,
  kfhNone
};

// (Sender, CallDefault): clearing CallDefault stops the command.
using TTeFormActionEvent = TEvent<TObject*, bool&>;

// Private messages of the skinned window.
constexpr UINT TE_TRAYCALLBACK = 1388;  // to the utility window: wParam icon id, lParam mouse message
constexpr UINT TE_REDRAWFRAME = 1389;   // wParam 13 after WM_SETTEXT, else 0
constexpr UINT TE_MAXIMIZEMDICHILD = 1390;
constexpr UINT TE_APPLYSTATE = 1391;  // wParam a TTeWindowState
// lParam a DC, wParam two signed 16-bit offsets (low X, high Y): the whole skinned window is
// painted into the DC at that offset.
constexpr UINT TE_PAINTTO = 0xB1C8;

// The captions of the built-in system menu; a click is told apart by them.
constexpr const char* STeRestore = "&Restore";
constexpr const char* STeMinimize = "Mi&nimize";
constexpr const char* STeMaximize = "Ma&ximize";
constexpr const char* STeRollup = "Ro&llup";
constexpr const char* STeMinimizeToTray = "Minimize to &Tray";
constexpr const char* STeClose = "&Close";

// Parts of the visual-style class "Window".
constexpr int WP_CAPTION = 1, WP_SMALLCAPTION = 2, WP_FRAMELEFT = 7, WP_FRAMERIGHT = 8, WP_FRAMEBOTTOM = 9,
              WP_SMALLFRAMELEFT = 10, WP_SMALLFRAMERIGHT = 11, WP_SMALLFRAMEBOTTOM = 12, WP_MINBUTTON = 15,
              WP_MAXBUTTON = 17, WP_CLOSEBUTTON = 18, WP_RESTOREBUTTON = 21, WP_HELPBUTTON = 23;

// The frame's own pixels.
constexpr TTePixel ShadowPixel = 0x803F3F3F;
constexpr TTePixel ClearPixel = 0x007F007F;

// ============================================================================ frame metrics, fonts

// System metrics the frame geometry uses, shared by all forms: read at unit start and again on
// WM_THEMECHANGED.
struct TTeFormMetrics {
  int32_t FrameWidth = 4;          // SM_CXFRAME
  int32_t CaptionHeight = 18;      // SM_CYCAPTION
  int32_t SmallCaptionHeight = 15; // SM_CYSMCAPTION
  int32_t ButtonWidth = 18;        // SM_CXSIZE
  int32_t ButtonHeight = 18;       // SM_CYSIZE
};
const TTeFormMetrics& FormMetrics();
void ReadFormMetrics();
// The caption fonts from the non-client metrics (each keeps its default when they cannot be
// read); made at unit start and again on WM_THEMECHANGED.
TFont* FormCaptionFont();
TFont* FormSmallCaptionFont();
void MakeFormFonts();
void FreeFormFonts();
// The six 16 x 16 caption glyphs, masked with magenta: 0 close, 1 minimise, 2 maximise,
// 3 restore, 4 roll-up, 5 tray.  Made on first use.
TCustomImageList* FormGlyphs();
void FreeFormGlyphs();

// ============================================================================ the open drop-down

// The one drop-down list open in the process: the combo box fills the record while its list is
// down and empties it when the list closes or the combo box goes; a press on a skinned frame
// closes it.
struct TTeOpenDropDown {
  TWinControl* Combo = nullptr;
  TNotifyEvent Close;
};
TTeOpenDropDown& OpenDropDown();
// Calls the close routine of the open drop-down, if any (the record is emptied first).
void CloseOpenDropDown();
// Empties the record when it names Combo.
void ForgetOpenDropDown(TWinControl* Combo);

// ============================================================================ links to later units

// Set by the menu bar's unit: whether Bar takes the key as one of its shortcuts.
extern bool (*TeMenuBarShortCut)(TTeCustomMenuBar* Bar, TWMKey& Msg);
// Set by the status bar's unit: the visible size grip of the form's first status bar, in window
// coordinates; false when there is none.
extern bool (*TeFormSizeGrip)(TCustomForm* Form, TRect& Grip);

// ============================================================================ TTeCustomForm

class TTeCustomForm;
// The active form skin of Control's top-level form (the first active TTeCustomForm among the
// form's components), or nullptr.
TTeCustomForm* FindFormHook(TControl* Control);

// The form skin.  Geometry is in window coordinates (origin at the window's top-left corner).
// W x H is the visible window, FW x FH the full window with the shadow band.
class TTeCustomForm : public TTeHook {
  PL_CLASS(TTeCustomForm)
 public:
  explicit TTeCustomForm(TComponent* AOwner);
  ~TTeCustomForm() override;

  // ---- slots (the themes override these), in this order ----------------------------------------
  // Part of the region and of the pass after the window procedure (window states).
  void AfterMessage(TMessage& Message, bool& Handled) override;
  // Replaces the window region (joined with its shadow copy).
  virtual void UpdateRegion();
  // The frame's region in window coordinates, owned by the caller; nullptr for none.
  virtual HRGN CreateRegion();
  // An item of the built-in system menu (the root included).
  virtual TTeCustomItem* CreateItem(TComponent* AOwner);
  // One caption button, empty when the button does not exist.
  virtual void GetButtonRect(TTeBorderIcon Kind, TRect& Rect);
  // The client rectangle.
  virtual void GetBorderRect(TRect& Rect);
  virtual void GetRollupRect(TRect& Rect);
  virtual void GetMinimizedRect(TRect& Rect);
  virtual void GetMaximizedRect(TRect& Rect);
  virtual void GetMaxTrackSize(TPoint& Size);
  virtual void GetMinTrackSize(TPoint& Size);
  // The whole non-client area on Canvas; the client rectangle is clipped away by the caller.
  virtual void PaintNonClient(TCanvas* Canvas);
  // The client background on the hook canvas, origin at the client's top-left corner.
  virtual void PaintClientBackground();
  virtual TTeFormHit HitTest(int32_t X, int32_t Y);

  // ---- published ---------------------------------------------------------------------------------
  void SetActive(bool Value) override;
  TTeAnimation* GetAnimation() const { return animation_.get(); }
  void SetAnimation(TTeAnimation* Value) { animation_->Assign(Value); }
  TTeBlending* GetBlending() const { return blending_.get(); }
  void SetBlending(TTeBlending* Value) { blending_->Assign(Value); }
  TTeBorderIcons GetBorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TTeBorderIcons Value);
  TTeBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TTeBorderStyle Value);
  const WideString& GetCaption() const { return caption_; }
  void SetCaption(const WideString& Value);
  TSizeConstraints* GetConstraints() const { return constraints_.get(); }
  void SetConstraints(TSizeConstraints* Value);
  TTeDragging* GetDragging() const { return dragging_.get(); }
  void SetDragging(TTeDragging* Value) { dragging_->Assign(Value); }
  TTeGravitation* GetGravitation() const { return gravitation_.get(); }
  void SetGravitation(TTeGravitation* Value) { gravitation_->Assign(Value); }
  TTeCustomMenuBar* GetMenuBar() const { return menuBar_; }
  void SetMenuBar(TTeCustomMenuBar* Value);
  bool GetMinimizeApplication() const { return minimizeApplication_; }
  void SetMinimizeApplication(bool Value) { minimizeApplication_ = Value; }
  TTeFormPerformance GetPerformance() const { return performance_; }
  void SetPerformance(TTeFormPerformance Value);
  TTeShadow* GetShadow() const { return shadow_.get(); }
  void SetShadow(TTeShadow* Value) { shadow_->Assign(Value); }
  bool GetStayOnTop() const { return stayOnTop_; }
  void SetStayOnTop(bool Value);
  bool GetStretchBackground() const { return stretchBackground_; }
  void SetStretchBackground(bool Value) { stretchBackground_ = Value; }
  TPopupMenu* GetSystemMenuLink() const { return systemMenuLink_; }
  void SetSystemMenuLink(TPopupMenu* Value);
  TPopupMenu* GetTrayMenuLink() const { return trayMenuLink_; }
  void SetTrayMenuLink(TPopupMenu* Value);
  TTePopupMenuOptions* GetSystemMenuOptions() const { return systemMenuOptions_.get(); }
  void SetSystemMenuOptions(TTePopupMenuOptions* Value) { systemMenuOptions_->Assign(Value); }
  TTePopupMenuOptions* GetTrayMenuOptions() const { return trayMenuOptions_.get(); }
  void SetTrayMenuOptions(TTePopupMenuOptions* Value) { trayMenuOptions_->Assign(Value); }
  TTeWindowState GetWindowState() const { return windowState_; }
  void SetWindowState(TTeWindowState Value);
  TNotifyEvent OnCreate, OnPaint, OnResize;
  TTeFormActionEvent OnClose, OnMaximize, OnMinimize, OnRollup, OnMinToTray;

  // ---- the hooked form and its frame ------------------------------------------------------------
  // The hooked control when it is a form.
  TCustomForm* GetForm() const;
  // The canvas on the form's client DC (or on whatever the painting attaches it to).
  TCanvas* GetCanvas();
  int32_t WindowWidth() const { return width_; }
  int32_t WindowHeight() const { return height_; }
  int32_t FullWidth() const { return fullWidth_; }
  int32_t FullHeight() const { return fullHeight_; }
  // GetBorderRect moved to the origin.
  TRect GetClientSizeRect();
  // The parent window's client rectangle, else the desktop work area.
  TRect GetWorkArea();
  TPoint ScreenToWindow(TPoint P);
  bool FrameActive() const { return frameActive_; }
  bool PaintingEnabled() const { return paintingEnabled_; }
  void DisablePainting() { paintingEnabled_ = false; }
  void EnablePainting() { paintingEnabled_ = true; }
  TTeFormHit HoverCode() const { return hoverCode_; }
  TTeFormHit DownCode() const { return downCode_; }
  // ssLeft or ssRight while a button is down in the non-client area.
  TShiftState ButtonState() const { return buttonState_; }
  bool IsDragging() const { return dragging_flag_; }
  bool IsMDIChild() const;
  bool IsMDIChildMaximized();
  TCustomForm* GetMDIParent() const;
  TTeCustomForm* GetMDIParentHook() const;
  // The frame changed: the window goes through WM_NCCALCSIZE again keeping its client size.
  void RefreshFrame();
  // Sets the form's bounds, then paints what became due.
  void SetFormBoundsRect(const TRect& R);
  // Invalidates the form, then paints what became due.
  void InvalidateForm();
  // The form's OnShortCut: the menu bar first, then the handler found there before.
  void FormShortCut(TWMKey& Msg, bool& Handled);

  // ---- painting ------------------------------------------------------------------------------------
  // Repaints the frame (the argument is not read).
  void RedrawNonClient(HRGN UpdateRegion = nullptr);
  void PaintCaption(TCanvas* Canvas);
  // The classic caption's gradient over R.
  void PaintCaptionGradient(TCanvas* Canvas, const TRect& R);
  void PaintCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeBorderIcon Kind, bool Pressed, bool Hot);
  // Repaints part of the client background (client coordinates).
  void PaintClientRect(const TRect& R);
  // Copies what lies under NewRect (screen coordinates) into the background bitmap.
  void CaptureBackground(const TRect& NewRect);
  void AnimateShow();
  // A copy of the form's (else the application's, else the system's) icon at the small size.
  TIcon* GetSmallIcon();
  TTeBitmap* Background() const { return background_.get(); }

  // ---- moving and sizing (window coordinates) ---------------------------------------------------
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // The XOR tracking frame of border dragging; an empty R only erases.
  void DrawDragFrame(const TRect& R);
  // R moved onto the work area's edges when within Gravitation.Size of them.
  TRect SnapToWorkArea(const TRect& R);

  // ---- window states, tray icon and system menu -------------------------------------------------
  void Maximize();
  void Minimize();
  void Restore();
  void Rollup();
  void MinimizeToTray();
  void Close();
  void ContextHelp();
  void ShowSystemMenu();
  // The point the system menu opens at (screen); (0, 0) for the default place.
  TPoint SystemMenuPoint() const { return systemMenuPoint_; }
  const TRect& RestoreRect() const { return restoreRect_; }
  TTeWindowState PreviousState() const { return previousState_; }
  TTeWindowState PendingState() const { return pendingState_; }
  bool HasPendingState() const { return hasPendingState_; }
  // The built-in system menu as last built (nullptr before); its items belong to the skin.
  TTeCustomItem* SystemMenu() const { return systemMenu_; }
  void BuildSystemMenu();
  // OnClick of the built-in menu's items: the command the item's caption names.
  void SystemMenuClick(TObject* Sender);
  // The tray icon takes the form's icon (else the application's); nothing while it is not shown.
  void UpdateTrayIcon();
  void RemoveTrayIcon();
  // The window the tray icon reports to (made with the first icon), and the icon's id there.
  HWND UtilityWindow() const { return utilityWnd_; }
  UINT TrayIconId() const { return trayId_; }
  // The MDI frame's caption names the maximised skinned child (" - [child]"), or no child.
  void UpdateMDIParentCaption();
  // The application minimised or restored as a whole (the skin follows when MinimizeApplication).
  void AppMinimize(TObject* Sender);
  void AppRestore(TObject* Sender);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 protected:
  // Message methods (claimed ones call Handled()).
  void WMNCCalcSize(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMNCActivate(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMNCMouse(TMessage& Message);
  void WMMouseMove(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMWindowPosChanging(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMPaint(TMessage& Message);
  void WMPaintTo(TMessage& Message);
  void WMActivate(TMessage& Message);
  void WMThemeChanged(TMessage& Message);
  // The client background through OnPaint or the slot.
  void DoPaintClientBackground();
  // Window states: the commands, the deferred messages and the follow-ups (window states).
  void WindowStateMessage(TMessage& Message);
  // The command that takes the form into Value.
  void RunStateCommand(TTeWindowState Value);
  // Loaded: a state read from the window definition waits below the screen for the posted
  // message that applies it.
  void ApplyPendingState();
  // The first activation: the skin follows the application's minimising and restoring.
  void JoinApplicationEvents();
  // Destruction: the tray icon, the utility window, the application's events, the system menu.
  void ReleaseStates();
  void UtilityWndProc(TMessage& Message);
  // An MDI child became maximised, or stopped being so (the frame's menu bar, caption, size).
  void MDIChildMaximized();
  void MDIChildLeftMaximized();
  // Loaded: the frame's MDI client lets the frame paint its background.
  void SubclassMDIClient();
  void MDIClientWndProc(TMessage& Message);
  // After WM_SIZE of an MDI frame: the maximised child fills the client.
  void MDIFrameSized();
  void BlendingChanged(TObject* Sender);
  void ShadowChanged(TObject* Sender);
  void ConstraintsChanged(TObject* Sender);
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  // The frame metrics the geometry reads; changed only by WM_WINDOWPOSCHANGING.
  int32_t width_ = 0, height_ = 0, fullWidth_ = 0, fullHeight_ = 0;
  bool frameActive_ = false;
  bool paintingEnabled_ = false;
  TTeFormHit hoverCode_ = kfhClient;
  TTeFormHit downCode_ = kfhClient;
  TShiftState buttonState_;
  TPoint dragOrigin_{}, dragLast_{};
  bool dragging_flag_ = false;
  bool borderDragging_ = false;
  TRect dragFrame_{};
  TRect restoreRect_{};
  TTeWindowState windowState_ = kwsNormal;
  TTeWindowState previousState_ = kwsNormal;
  TTeWindowState pendingState_ = kwsNormal;
  bool hasPendingState_ = false;
  TPoint systemMenuPoint_{};
  bool refreshing_ = false;
  bool animating_ = false;

 private:
  // The shadow bands of the frame bitmap, composited over the background.
  void PaintShadow(TTeBitmap* Target);
  // The client background into DC for WM_ERASEBKGND; Request is a Mode 0 record or nullptr.
  void EraseClient(HDC DC, const TTeEraseRequest* Request);

  std::unique_ptr<TTeAnimation> animation_;
  std::unique_ptr<TTeBlending> blending_;
  std::unique_ptr<TTeShadow> shadow_;
  std::unique_ptr<TTeGravitation> gravitation_;
  std::unique_ptr<TTeDragging> dragging_;
  std::unique_ptr<TTePopupMenuOptions> systemMenuOptions_, trayMenuOptions_;
  std::unique_ptr<TSizeConstraints> constraints_;
  std::unique_ptr<TCanvas> canvas_;
  HDC canvasDC_ = nullptr;
  HWND canvasWnd_ = nullptr;
  std::unique_ptr<TTeBitmap> background_;
  std::unique_ptr<TTeBitmap> persistentBuffer_;
  std::unique_ptr<TTeBitmap> animationFrame_;
  // The caption band's own buffer in the unbuffered mode, kept between paints.
  std::unique_ptr<TTeBitmap> captionBuffer_;
  // The caption's gradient as last drawn, and its colours.
  std::unique_ptr<TTeBitmap> captionGradient_;
  TColor gradientFrom_ = clNone, gradientTo_ = clNone;
  std::unique_ptr<TIcon> smallIcon_;
  TRect lastCapture_{};
  bool hasLastCapture_ = false;
  TTeBorderIcons borderIcons_{kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiRollup, kbiTray};
  TTeBorderStyle borderStyle_ = kbsStandard;
  WideString caption_;
  TTeCustomMenuBar* menuBar_ = nullptr;
  bool minimizeApplication_ = false;
  TTeFormPerformance performance_ = ksfpNoBuffer;
  bool stayOnTop_ = false;
  bool stretchBackground_ = false;
  TPopupMenu* systemMenuLink_ = nullptr;
  TPopupMenu* trayMenuLink_ = nullptr;
  TShortCutEvent previousShortCut_;
  bool shortCutChained_ = false;
  // The form's text as last seen after WM_SETTEXT.
  AnsiString lastText_;
  TTeCustomItem* systemMenu_ = nullptr;
  HWND utilityWnd_ = nullptr;
  UINT trayId_ = 0;
  // The tip of the tray icon, at most 63 characters; shown while trayShown_.
  AnsiString trayTip_;
  bool trayShown_ = false;
  bool appEventsJoined_ = false;
  // What this child added to its MDI frame's caption.
  AnsiString mdiSuffix_;
  HWND mdiClient_ = nullptr;
  WNDPROC mdiClientOldProc_ = nullptr, mdiClientProc_ = nullptr;
};

// The themed menus stand on the skin (their popup windows are skinned forms).
#include "themed_controls/te_menus.h"
