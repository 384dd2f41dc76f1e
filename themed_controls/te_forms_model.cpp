// Form skin: the model and its defaults, the frame geometry, the region and the non-client
// messages.
//
// Sections: shared state / creation and properties / geometry / region / messages / small
// services.
#include <algorithm>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "themed_controls/te_forms.h"
#include "themed_controls/te_winxp.h"

// Holds state shared by all skinned forms (system frame metrics, caption fonts, the one open
// drop-down) and each skin's model: properties, frame geometry, window region and non-client
// message handlers. A skin is created with its form as owner, takes over the form's border in the
// constructor and attaches in Loaded, which also chains the form's shortcut handler and subclasses
// an MDI frame's client. Geometry starts from GetBorderRect, derived from width_ and height_,
// which WMWindowPosChanging keeps current; hit testing, button placement, track sizes and the
// region build on it. RefreshFrame nudges the height so Windows recomputes the frame.
PL_ENUM_NAMES(TTeBorderStyle, "kbsNone", "kbsStandard", "kbsToolWindow")
PL_ENUM_NAMES(TTeFormPerformance, "ksfpNoBuffer", "ksfpSharedBuffer", "ksfpPersistentBuffer", "ksfpDoubleBuffer")
PL_ENUM_NAMES(TTeWindowState, "kwsNormal", "kwsMaximized", "kwsMinimized", "kwsRollup", "kwsTray")

namespace {
bool MenuBarTakesShortCut(TTeCustomMenuBar* Bar, TWMKey& Msg) {
  TMessage m = FromWMKey(Msg);
  return Bar->IsShortCut(m);
}
}  // namespace

// Used by FormShortCut; a null pointer here leaves the menu bar out of shortcut handling.
bool (*TeMenuBarShortCut)(TTeCustomMenuBar* Bar, TWMKey& Msg) = &MenuBarTakesShortCut;
// While this stays null, HitTest never reports a size grip.
bool (*TeFormSizeGrip)(TCustomForm* Form, TRect& Grip) = nullptr;

// ============================================================================ shared state

namespace {

TTeFormMetrics g_formMetrics;
// Set before the metrics are read, so FormMetrics reads them once until ReadFormMetrics is called
// again.
bool g_formMetricsRead = false;
TTeOpenDropDown g_openDropDown;
// Created as a pair by MakeFormFonts and owned here; FreeFormFonts deletes both.
TFont* g_captionFont = nullptr;
TFont* g_smallCaptionFont = nullptr;

// The icons among close, maximise, minimise, help, roll-up and tray.
constexpr TTeBorderIcon kCaptionButtons[] = {kbiClose, kbiMaximize, kbiMinimize, kbiHelp, kbiRollup, kbiTray};

// Dispatches the paint messages that are due, and nothing else.
void DispatchPendingPaints() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    // PeekMessage returns WM_QUIT despite the paint-only filter; it is posted again so the
    // program's main loop still receives it.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    DispatchMessageA(&msg);
  }
}

// The menu bar's component.  Its class is completed by the menus' unit; a menu bar derives from
// TComponent alone, so the address is the same.
TComponent* MenuBarComponent(TTeCustomMenuBar* Bar) { return reinterpret_cast<TComponent*>(Bar); }

void FontFromLogFont(TFont* Font, const LOGFONTA& Lf) {
  Font->SetHandle(CreateFontIndirectA(&Lf));
}

}  // namespace

const TTeFormMetrics& FormMetrics() {
  if (!g_formMetricsRead) ReadFormMetrics();
  return g_formMetrics;
}

void ReadFormMetrics() {
  g_formMetricsRead = true;
  g_formMetrics.FrameWidth = GetSystemMetrics(SM_CXFRAME);
  g_formMetrics.CaptionHeight = GetSystemMetrics(SM_CYCAPTION);
  g_formMetrics.SmallCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
  g_formMetrics.ButtonWidth = GetSystemMetrics(SM_CXSIZE);
  g_formMetrics.ButtonHeight = GetSystemMetrics(SM_CYSIZE);
}

TFont* FormCaptionFont() {
  if (!g_captionFont) MakeFormFonts();
  return g_captionFont;
}

TFont* FormSmallCaptionFont() {
  if (!g_smallCaptionFont) MakeFormFonts();
  return g_smallCaptionFont;
}

void MakeFormFonts() {
  // The previous pair is freed first, so a call after a theme change replaces the fonts; if the
  // system metrics cannot be read, both fonts keep TFont's defaults.
  FreeFormFonts();
  g_captionFont = new TFont();
  g_smallCaptionFont = new TFont();
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
    FontFromLogFont(g_captionFont, ncm.lfCaptionFont);
    FontFromLogFont(g_smallCaptionFont, ncm.lfSmCaptionFont);
  }
}

void FreeFormFonts() {
  delete g_captionFont;
  delete g_smallCaptionFont;
  g_captionFont = g_smallCaptionFont = nullptr;
}

TTeOpenDropDown& OpenDropDown() { return g_openDropDown; }

void CloseOpenDropDown() {
  TTeOpenDropDown was = g_openDropDown;
  // The slot is emptied before Close runs, so anything Close calls finds no drop-down open.
  g_openDropDown = {};
  if (was.Combo) was.Close(was.Combo);
}

void ForgetOpenDropDown(TWinControl* Combo) {
  // The record is cleared only when it names this combo; another open drop-down stays recorded.
  if (g_openDropDown.Combo == Combo) g_openDropDown = {};
}

TTeCustomForm* FindFormHook(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  auto* form = dynamic_cast<TCustomForm*>(Control);
  if (!form) return nullptr;
  for (int32_t i = 0; i < form->ComponentCount(); ++i)
    if (auto* hook = dynamic_cast<TTeCustomForm*>(form->Components(i)); hook && hook->GetActive()) return hook;
  return nullptr;
}

// ============================================================================ creation and properties

const TClassInfo& TTeCustomForm::ClassInfo() {
  using C = TTeCustomForm;
  // Built once, on the first call.
  static const TClassInfo info =
      TClassInfo::Of<C, TTeHook>("TTeCustomForm")
          .Prop("Active", &C::GetActive, &C::SetActive)
          .Default(true)
          .Object("Animation", &C::GetAnimation, &C::SetAnimation)
          .Object("Blending", &C::GetBlending, &C::SetBlending)
          .Prop("BorderIcons", &C::GetBorderIcons, &C::SetBorderIcons)
          .Prop("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle)
          .Default(kbsStandard)
          .Prop("Caption", &C::GetCaption, &C::SetCaption)
          .Object("Constraints", &C::GetConstraints, &C::SetConstraints)
          .Object("Dragging", &C::GetDragging, &C::SetDragging)
          .Object("Gravitation", &C::GetGravitation, &C::SetGravitation)
          .Prop("MinimizeApplication", &C::GetMinimizeApplication, &C::SetMinimizeApplication)
          .Prop("Performance", &C::GetPerformance, &C::SetPerformance)
          .Default(ksfpNoBuffer)
          .Object("Shadow", &C::GetShadow, &C::SetShadow)
          .Prop("StayOnTop", &C::GetStayOnTop, &C::SetStayOnTop)
          .Default(false)
          .Prop("StretchBackground", &C::GetStretchBackground, &C::SetStretchBackground)
          .Default(false)
          .Object("SystemMenuLink", &C::GetSystemMenuLink, &C::SetSystemMenuLink)
          .Object("SystemMenuOptions", &C::GetSystemMenuOptions, &C::SetSystemMenuOptions)
          .Object("TrayMenuLink", &C::GetTrayMenuLink, &C::SetTrayMenuLink)
          .Object("TrayMenuOptions", &C::GetTrayMenuOptions, &C::SetTrayMenuOptions)
          .Prop("WindowState", &C::GetWindowState, &C::SetWindowState)
          .Default(kwsNormal)
          .Event("OnCreate", &C::OnCreate)
          .Event("OnPaint", &C::OnPaint)
          .Event("OnResize", &C::OnResize)
          .Event("OnClose", &C::OnClose)
          .Event("OnMaximize", &C::OnMaximize)
          .Event("OnMinimize", &C::OnMinimize)
          .Event("OnRollup", &C::OnRollup)
          .Event("OnMinToTray", &C::OnMinToTray);
  return info;
}

TTeCustomForm::TTeCustomForm(TComponent* AOwner)
    : TTeHook(AOwner),
      animation_(std::make_unique<TTeAnimation>()),
      blending_(std::make_unique<TTeBlending>()),
      shadow_(std::make_unique<TTeShadow>()),
      gravitation_(std::make_unique<TTeGravitation>()),
      dragging_(std::make_unique<TTeDragging>()),
      systemMenuOptions_(std::make_unique<TTePopupMenuOptions>()),
      trayMenuOptions_(std::make_unique<TTePopupMenuOptions>()),
      constraints_(std::make_unique<TSizeConstraints>(nullptr)),
      canvas_(std::make_unique<TCanvas>()),
      background_(std::make_unique<TTeBitmap>()) {
  blending_->OnChange = TNotifyEvent(this, &TTeCustomForm::BlendingChanged);
  shadow_->OnChange = TNotifyEvent(this, &TTeCustomForm::ShadowChanged);
  // Only a form owner is prepared here; other owners keep the defaults.
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner)) {
    caption_ = AnsiToWide(form->GetText());
    lastText_ = form->GetText();
    // The hook draws the caption, buttons and frame itself.
    form->SetBorderStyle(bsSizeable);
    form->SetBorderIcons({});
    form->SetAutoScroll(false);
    // Only the program's main form minimises the whole program: the first form the application
    // makes becomes the main one.
    minimizeApplication_ = Application && (Application->MainForm() == form ||
                                           (!Application->MainForm() && form->Owner() == Application));
    // MDI children never minimise the program and get a gravitation size of 9 and their own icon
    // set, roll-up included.
    if (form->GetFormStyle() == fsMDIChild) {
      minimizeApplication_ = false;
      gravitation_->SetSize(9);
      borderIcons_ = TTeBorderIcons{kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiRollup};
    }
    constraints_->Assign(form->GetConstraints());
  }
  // Painting is enabled only after every member exists.
  paintingEnabled_ = true;
}

TTeCustomForm::~TTeCustomForm() {
  // A form that outlives its skin must not call into it.
  if (auto* form = dynamic_cast<TCustomForm*>(GetControl()); form && shortCutChained_ &&
                                                             form->OnShortCut == TShortCutEvent(this, &TTeCustomForm::FormShortCut))
    form->OnShortCut = previousShortCut_;
  // Detaches from the form before the states and the canvas's device context are released.
  SetControl(nullptr);
  ReleaseStates();
  if (canvasDC_) {
    // The canvas drops the handle before the DC is released, and the DC is released only while its
    // window still exists.
    canvas_->SetHandle(nullptr);
    if (IsWindow(canvasWnd_)) ReleaseDC(canvasWnd_, canvasDC_);
  }
}

void TTeCustomForm::Loaded() {
  TTeHook::Loaded();
  // At design time the skin stays detached and none of the run-time hooks below are installed.
  if (Designing()) return;
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (owner) SetControl(owner);
  // With blending or shadow the background buffer takes the full size, shadow band included.
  if (blending_->GetEnabled() || shadow_->GetEnabled()) background_->SetSize(fullWidth_, fullHeight_);
  TCustomForm* form = GetForm();
  if (form) {
    if (form->GetFormStyle() == fsMDIForm) SubclassMDIClient();
    previousShortCut_ = form->OnShortCut;
    // The previous handler is kept so FormShortCut can pass on keys the menu bar leaves.
    form->OnShortCut = TShortCutEvent(this, &TTeCustomForm::FormShortCut);
    shortCutChained_ = true;
  }
  UpdateTrayIcon();
  ApplyPendingState();
  // With a state still pending the refresh is left to that state. OnResize is switched off so the
  // one-pixel height nudge never reaches the program, and is restored even when the refresh
  // throws.
  if (!hasPendingState_ && form) {
    TNotifyEvent resize = form->OnResize;
    form->OnResize = {};
    try {
      RefreshFrame();
    } catch (...) {
      form->OnResize = resize;
      throw;
    }
    form->OnResize = resize;
  }
  OnCreate(this);
  // Before Loaded the skin has no form, so the property was only stored; it takes effect now.
  if (stayOnTop_) SetStayOnTop(true);
}

void TTeCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TTeHook::Notification(AComponent, Operation);
  // Clears references to linked components being freed so none is used afterwards.
  if (Operation != opRemove) return;
  if (menuBar_ && AComponent == MenuBarComponent(menuBar_)) menuBar_ = nullptr;
  if (AComponent == systemMenuLink_) systemMenuLink_ = nullptr;
  if (AComponent == trayMenuLink_) trayMenuLink_ = nullptr;
}

void TTeCustomForm::SetActive(bool Value) { TTeHook::SetActive(Value); }

void TTeCustomForm::SetBorderIcons(TTeBorderIcons Value) {
  borderIcons_ = Value;
  if (!Loading()) RefreshFrame();
}

void TTeCustomForm::SetBorderStyle(TTeBorderStyle Value) {
  borderStyle_ = Value;
  if (!Loading()) RefreshFrame();
}

void TTeCustomForm::SetCaption(const WideString& Value) {
  if (Value == caption_) return;
  // Falls back to the owner so a caption set before Loaded still reaches the form; lastText_ keeps
  // the ANSI text last written.
  if (TCustomForm* form = GetForm() ? GetForm() : dynamic_cast<TCustomForm*>(Owner())) {
    lastText_ = WideToAnsi(Value);
    form->SetText(lastText_);
  }
  caption_ = Value;
}

void TTeCustomForm::SetConstraints(TSizeConstraints* Value) {
  constraints_->Assign(Value);
  if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
    const int32_t minW = constraints_->GetMinWidth(), minH = constraints_->GetMinHeight();
    // The form grows at once to a new minimum; a zero minimum sets no limit.
    if (minW && form->Width() < minW) form->SetWidth(minW);
    if (minH && form->Height() < minH) form->SetHeight(minH);
  }
  if (!Loading()) RefreshFrame();
}

void TTeCustomForm::SetMenuBar(TTeCustomMenuBar* Value) {
  // Free notification moves with the link, so Notification clears menuBar_ when the bar is freed.
  if (menuBar_) MenuBarComponent(menuBar_)->RemoveFreeNotification(this);
  menuBar_ = Value;
  if (Value) MenuBarComponent(Value)->FreeNotification(this);
}

void TTeCustomForm::SetPerformance(TTeFormPerformance Value) { performance_ = Value; }

void TTeCustomForm::SetStayOnTop(bool Value) {
  stayOnTop_ = Value;
  if (Designing()) return;
  // Only the Z order changes; position, size and activation stay.
  if (TCustomForm* form = GetForm())
    SetWindowPos(form->Handle(), Value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void TTeCustomForm::SetSystemMenuLink(TPopupMenu* Value) {
  if (systemMenuLink_) systemMenuLink_->RemoveFreeNotification(this);
  systemMenuLink_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TTeCustomForm::SetTrayMenuLink(TPopupMenu* Value) {
  if (trayMenuLink_) trayMenuLink_->RemoveFreeNotification(this);
  trayMenuLink_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TTeCustomForm::BlendingChanged(TObject*) {
  if (!Loading()) RefreshFrame();
}

void TTeCustomForm::ShadowChanged(TObject*) {
  if (!Loading()) RefreshFrame();
}

void TTeCustomForm::ConstraintsChanged(TObject*) {
  if (!Loading()) RefreshFrame();
}

TCustomForm* TTeCustomForm::GetForm() const { return dynamic_cast<TCustomForm*>(GetControl()); }

// ============================================================================ geometry

namespace {

int32_t CaptionHeightOf(TTeBorderStyle Style) {
  switch (Style) {
    case kbsStandard:
      return FormMetrics().CaptionHeight;
    case kbsToolWindow:
      return FormMetrics().SmallCaptionHeight;
    default:
      return 0;
  }
}

}  // namespace

void TTeCustomForm::GetBorderRect(TRect& Rect) {
  // Example: with a frame width of 4 and a caption height of 18, a 300x200 window has its border
  // rect at (4, 22, 296, 196). A borderless form and a maximised MDI child use the whole window.
  if (borderStyle_ == kbsNone || (IsMDIChild() && windowState_ == kwsMaximized)) {
    Rect = ::Rect(0, 0, width_, height_);
    return;
  }
  const int32_t f = FormMetrics().FrameWidth;
  Rect = ::Rect(f, f + CaptionHeightOf(borderStyle_), width_ - f, height_ - f);
}

TRect TTeCustomForm::GetClientSizeRect() {
  TRect b;
  GetBorderRect(b);
  return ::Rect(0, 0, b.Width(), b.Height());
}

void TTeCustomForm::GetRollupRect(TRect& Rect) {
  TRect b;
  GetBorderRect(b);
  // Keeps the caption and the top and bottom frame bands: with the numbers above, 22 + (200 - 196)
  // = 26 pixels high, placed at the control's position.
  Rect = ::Rect(0, 0, width_, b.Top + height_ - b.Bottom);
  if (TControl* c = GetControl()) OffsetRect(&Rect, c->Left(), c->Top());
}

void TTeCustomForm::GetMinimizedRect(TRect& Rect) {
  TRect b;
  GetBorderRect(b);
  const int32_t h = b.Top + height_ - b.Bottom;
  const TRect work = GetWorkArea();
  // Sits at the bottom-left of the work area, as high as the rolled-up window and as wide as the
  // system's minimised width.
  Rect = ::Rect(0, work.Bottom - h, GetSystemMetrics(SM_CXMINIMIZED), work.Bottom);
}

TRect TTeCustomForm::GetWorkArea() {
  TWinControl* c = GetControl();
  // A child window's area is its parent's client; any other window uses the desktop work area.
  if (c && c->HandleAllocated() && (GetWindowLongA(c->Handle(), GWL_STYLE) & WS_CHILD))
    if (HWND parent = GetParent(c->Handle())) {
      RECT r;
      GetClientRect(parent, &r);
      return r;
    }
  RECT r{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

void TTeCustomForm::GetMaximizedRect(TRect& Rect) {
  // A maximised MDI child fills its frame's client window, or the screen when the frame has none.
  if (IsMDIChild()) {
    TCustomForm* frame = GetMDIParent();
    RECT r{};
    if (frame && frame->ClientHandle() && GetClientRect(frame->ClientHandle(), &r))
      Rect = r;
    else
      Rect = ::Rect(0, 0, Screen->Width(), Screen->Height());
    return;
  }
  if (stayOnTop_) {
    // The huge rectangle is cut to the whole monitor below, so a stay-on-top form covers the work
    // area's surroundings too; others start from the work area.
    Rect = ::Rect(0, 0, 10000, 10000);
  } else {
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    Rect = r;
  }
  if (TCustomForm* form = GetForm())
    if (TMonitor* monitor = form->Monitor()) {
      const TRect m = monitor->BoundsRect();
      Rect = ::Rect(std::max(Rect.Left, m.Left), std::max(Rect.Top, m.Top), std::min(Rect.Right, m.Right),
                   std::min(Rect.Bottom, m.Bottom));
      // No overlap with the monitor leaves an empty rectangle.
      if (Rect.Right < Rect.Left || Rect.Bottom < Rect.Top) Rect = TRect{};
    }
  TRect b;
  GetBorderRect(b);
  // Grows by the frame width on each side, so the frame edges fall outside the area while the
  // caption stays inside.
  InflateRect(&Rect, b.Left, b.Left);
}

// The form's own constraints hold under the frame too: whoever sizes the window (the frame, the
// desktop, the program) keeps to the narrower of the two.
void TTeCustomForm::GetMaxTrackSize(TPoint& Size) {
  TRect m;
  GetMaximizedRect(m);
  Size = TPoint{m.Width(), m.Height()};
  // A zero skin limit keeps the maximised size; a form limit of zero or less sets none. Example:
  // maximised width 1280, skin limit 0, form limit 800 gives 800.
  if (constraints_->GetMaxWidth()) Size.X = constraints_->GetMaxWidth();
  if (constraints_->GetMaxHeight()) Size.Y = constraints_->GetMaxHeight();
  if (TCustomForm* form = GetForm()) {
    const TSizeConstraints* own = form->GetConstraints();
    if (own->GetMaxWidth() > 0) Size.X = std::min(Size.X, own->GetMaxWidth());
    if (own->GetMaxHeight() > 0) Size.Y = std::min(Size.Y, own->GetMaxHeight());
  }
}

void TTeCustomForm::GetMinTrackSize(TPoint& Size) {
  // Defaults to 150 by 40 pixels without a skin minimum; the form's own minimums can only raise
  // it.
  Size = TPoint{150, 40};
  if (constraints_->GetMinWidth()) Size.X = constraints_->GetMinWidth();
  if (constraints_->GetMinHeight()) Size.Y = constraints_->GetMinHeight();
  if (TCustomForm* form = GetForm()) {
    const TSizeConstraints* own = form->GetConstraints();
    Size.X = std::max(Size.X, own->GetMinWidth());
    Size.Y = std::max(Size.Y, own->GetMinHeight());
  }
}

TPoint TTeCustomForm::ScreenToWindow(TPoint P) {
  TWinControl* c = GetControl();
  if (!c) return P;
  RECT w{};
  GetWindowRect(c->Handle(), &w);
  return TPoint{P.X - w.Left, P.Y - w.Top};
}

void TTeCustomForm::GetButtonRect(TTeBorderIcon Kind, TRect& Rect) {
  Rect = TRect{};
  // Empty when the icon is not shown, so HitTest skips it.
  if (!borderIcons_.Contains(Kind)) return;
  TRect b;
  GetBorderRect(b);
  const int32_t f = FormMetrics().FrameWidth;
  TRect r = ::Rect(b.Left, f + 1, b.Right, b.Top);
  const int32_t h = r.Height();
  const bool tool = borderStyle_ == kbsToolWindow;
  if (Kind == kbiSystemMenu) {
    // A tool window shows no system-menu icon: no button may answer where nothing is drawn.
    if (!tool) Rect = ::Rect(r.Left, r.Top, r.Left + h, r.Bottom);
    return;
  }
  const bool styled = VisualStylesActive();
  // Buttons are laid out right to left from the caption strip's right end. Example without visual
  // styles, a frame of 4 and a border top of 22: the strip is 17 high, boxes are 15 by 13, close
  // starts 17 pixels left of the strip's end, the next button 17 further left and each after it
  // 15.
  const int32_t boxW = styled ? h - 4 : h - 2, boxH = h - 4;
  int32_t x = r.Right - 2 - boxW;
  if (styled) {
    if (tool) x += 2;
    r.Top -= 1;
  }
  const int32_t top = r.Top + 2;
  auto box = [&](int32_t left) { return ::Rect(left, top, left + boxW, top + boxH); };
  const bool minimized = windowState_ == kwsMinimized;
  if (borderIcons_.Contains(kbiClose)) {
    if (Kind == kbiClose) {
      Rect = box(x);
      return;
    }
    x -= boxW + 2;
  }
  // A tool window shows close alone.
  if (tool) return;
  const int32_t step = styled ? boxW + 2 : boxW;
  if (!minimized && borderIcons_.Contains(kbiMaximize)) {
    if (Kind == kbiMaximize) {
      Rect = box(x);
      return;
    }
    x -= step;
  }
  if (borderIcons_.Contains(kbiMinimize)) {
    if (Kind == kbiMinimize) {
      Rect = box(x);
      return;
    }
    x -= step;
  }
  // The styled frame has no roll-up or tray button, and then no help button either.
  if (!minimized && borderIcons_.Contains(kbiRollup)) {
    if (styled) return;
    // Roll-up sits 2 pixels apart from the buttons to its right.
    x -= 2;
    if (Kind == kbiRollup) {
      Rect = box(x);
      return;
    }
    x -= step;
  }
  if (!minimized && borderIcons_.Contains(kbiTray)) {
    if (styled) return;
    if (Kind == kbiTray) {
      Rect = box(x);
      return;
    }
    x -= step;
  }
  // Help comes last, 2 pixels further left, and never while minimised or rolled up.
  if (Kind == kbiHelp && !minimized && windowState_ != kwsRollup) Rect = box(x - 2);
}

// Later tests override earlier ones: caption, then any button, then the frame bands unless
// maximised, minimised or rolled up, and last the size grip. Example: in a 300x200 window with the
// border rect above, (10, 198) falls in the bottom band and, being within 20 pixels of the left,
// becomes kfhBottomLeft.
TTeFormHit TTeCustomForm::HitTest(int32_t X, int32_t Y) {
  TTeFormHit result = kfhClient;
  TRect b;
  GetBorderRect(b);
  const int32_t c = CaptionHeightOf(borderStyle_), w = width_, h = height_;
  if (Y < b.Top && X < w) result = kfhCaption;
  static constexpr std::pair<TTeBorderIcon, TTeFormHit> kButtons[] = {
      {kbiSystemMenu, kfhSysMenu}, {kbiClose, kfhClose}, {kbiMinimize, kfhMinimize}, {kbiMaximize, kfhMaximize},
      {kbiHelp, kfhHelp},          {kbiRollup, kfhRollup}, {kbiTray, kfhTray}};
  for (const auto& [kind, code] : kButtons) {
    TRect r;
    GetButtonRect(kind, r);
    if (!RectIsEmpty(r) && r.Contains(TPoint{X, Y})) {
      result = code;
      break;
    }
  }
  if (windowState_ == kwsMaximized || windowState_ == kwsMinimized || windowState_ == kwsRollup) return result;
  constexpr int32_t kCorner = 20;
  // Only the band above the caption counts as the top edge.
  if (Y < b.Top - c) result = X < kCorner ? kfhTopLeft : X > w - kCorner ? kfhTopRight : kfhTop;
  // The first row and column of the bottom and right bands belong to the frame too.
  if (b.Bottom <= Y && Y < h) result = X < kCorner ? kfhBottomLeft : X > w - kCorner ? kfhBottomRight : kfhBottom;
  if (X < b.Left) result = Y < kCorner ? kfhTopLeft : Y > h - kCorner ? kfhBottomLeft : kfhLeft;
  if (b.Right <= X && X < w) result = Y < kCorner ? kfhTopRight : Y > h - kCorner ? kfhBottomRight : kfhRight;
  TRect grip;
  // Checked last, so a grip overrides any edge beneath it.
  if (TCustomForm* form = GetForm(); form && TeFormSizeGrip && TeFormSizeGrip(form, grip) &&
                                     grip.Contains(TPoint{X, Y}))
    result = kfhBottomRight;
  return result;
}

// ============================================================================ region

HRGN TTeCustomForm::CreateRegion() {
  // With visual styles the region follows the theme's caption shape; if the theme cannot be opened
  // or yields no region, the result is null and the window keeps no region. Otherwise it is the
  // plain rectangle.
  if (VisualStylesActive() && borderStyle_ != kbsNone && VisualStyleApi().GetThemeBackgroundRegion) {
    TWinControl* c = GetControl();
    HWND wnd = c ? c->Handle() : nullptr;
    HTHEME theme = VisualStyleApi().OpenThemeData(wnd, u"Window");
    HRGN region = nullptr;
    if (theme) {
      RECT r{0, 0, width_, height_};
      HDC dc = GetDC(wnd);
      const int part = borderStyle_ == kbsToolWindow ? WP_SMALLCAPTION : WP_CAPTION;
      if (VisualStyleApi().GetThemeBackgroundRegion(theme, dc, part, 1, &r, &region) != 0) region = nullptr;
      ReleaseDC(wnd, dc);
      VisualStyleApi().CloseThemeData(theme);
    }
    return region;
  }
  return CreateRectRgn(0, 0, width_, height_);
}

void TTeCustomForm::UpdateRegion() {
  TWinControl* c = GetControl();
  if (!c) return;
  // The persistent buffer follows the full size, shadow band included.
  if (performance_ == ksfpPersistentBuffer) {
    if (!persistentBuffer_) persistentBuffer_ = std::make_unique<TTeBitmap>();
    persistentBuffer_->SetSize(fullWidth_, fullHeight_);
  }
  // Painting stays off while the region changes and is switched back on even when an exception
  // passes through.
  paintingEnabled_ = false;
  try {
    HRGN region = CreateRegion();
    const int32_t s = shadow_->GetSize();
    // The shadow belongs to the window: the region is joined with a copy moved down and right by
    // the shadow size.
    if (region && shadow_->GetEnabled() && s > 0 && windowState_ != kwsMaximized) {
      HRGN copy = CreateRegion();
      if (copy) {
        OffsetRgn(copy, s, s);
        CombineRgn(region, region, copy, RGN_OR);
        DeleteObject(copy);
      }
    }
    // Windows owns the region after this call, so it is not deleted here.
    SetWindowRgn(c->Handle(), region, TRUE);
  } catch (...) {
    paintingEnabled_ = true;
    throw;
  }
  paintingEnabled_ = true;
  OnResize(this);
}

// ============================================================================ messages

void TTeCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      WMNCCalcSize(Message);
      break;
    case WM_NCHITTEST:
      WMNCHitTest(Message);
      break;
    case WM_NCACTIVATE:
      WMNCActivate(Message);
      break;
    case WM_NCPAINT:
      WMNCPaint(Message);
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMOUSEMOVE:
      WMNCMouse(Message);
      break;
    case WM_MOUSEMOVE:
      WMMouseMove(Message);
      break;
    case WM_LBUTTONUP:
      WMLButtonUp(Message);
      break;
    case WM_WINDOWPOSCHANGING:
      WMWindowPosChanging(Message);
      break;
    case WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      break;
    case WM_PAINT:
      WMPaint(Message);
      break;
    case TE_PAINTTO:
      WMPaintTo(Message);
      break;
    case WM_ACTIVATE:
      WMActivate(Message);
      break;
    case WM_THEMECHANGED:
      WMThemeChanged(Message);
      break;
    case WM_SYSCOMMAND:
    case WM_MDIACTIVATE:
    case TE_REDRAWFRAME:
    case TE_MAXIMIZEMDICHILD:
    case TE_APPLYSTATE:
      // System commands, MDI activation and the skin's own state messages all go to
      // WindowStateMessage.
      WindowStateMessage(Message);
      break;
    default:
      TTeHook::Dispatch(Message);
  }
}

void TTeCustomForm::WMNCCalcSize(TMessage& Message) {
  Handled();
  Message.Result = 0;
  // Only the request for a client area is computed: the new window rect is inset by the border
  // rect, the right and bottom insets taking in the shadow band. Example: a 310x210 window with a
  // 10-pixel shadow and the border rect above is inset by 4, 22, 14 and 14.
  if (!Message.WParam) return;
  auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
  if (!p || !p->lppos) return;
  TRect b;
  GetBorderRect(b);
  const WINDOWPOS& wp = *p->lppos;
  RECT r{wp.x + b.Left, wp.y + b.Top, wp.x + wp.cx - (fullWidth_ - b.Right), wp.y + wp.cy - (fullHeight_ - b.Bottom)};
  p->rgrc[0] = r;
  p->rgrc[1] = r;
}

void TTeCustomForm::WMNCHitTest(TMessage& Message) {
  Handled();
  const TPoint pt = ScreenToWindow(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  const TTeFormHit hit = HitTest(pt.X, pt.Y);
  // No edge sizes the window while it is maximised or when dragging is not sizeable.
  const bool sizeable = dragging_->Sizeable && windowState_ != kwsMaximized;
  LRESULT answer = HTCLIENT;
  switch (hit) {
    case kfhCaption:
      answer = dragging_->Moveable ? HTCAPTION : HTCLIENT;
      break;
    case kfhLeft:
    case kfhTop:
    case kfhRight:
    case kfhBottom:
    case kfhTopLeft:
    case kfhTopRight:
    case kfhBottomLeft:
    case kfhBottomRight: {
      // Indexed by the hit's distance from kfhLeft, so the table keeps the order of the hit values
      // from kfhLeft on.
      static constexpr LRESULT kEdges[] = {HTLEFT, HTTOP, HTRIGHT, HTBOTTOM, HTBORDER,
                                           HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
      answer = sizeable ? kEdges[hit - kfhLeft] : HTCLIENT;
      break;
    }
    case kfhBorder:
      answer = HTBORDER;
      break;
    case kfhClose:
      answer = HTCLOSE;
      break;
    case kfhHelp:
      answer = HTHELP;
      break;
    case kfhMaximize:
      answer = HTMAXBUTTON;
      break;
    case kfhMinimize:
    case kfhRollup:
    case kfhTray:
    case kfhSysMenu:
    case kfhNone:
      answer = HTMINBUTTON;
      break;
    default:
      break;
  }
  Message.Result = answer;
}

void TTeCustomForm::WMNCActivate(TMessage& Message) {
  frameActive_ = Message.WParam != 0;
  // The application's events are joined once, on the first activation, by the form that minimises
  // the program.
  if (!appEventsJoined_ && minimizeApplication_ && GetForm()) JoinApplicationEvents();
  if (!frameActive_) {
    RedrawNonClient();
    // A result of 1 lets the deactivation go ahead.
    Message.Result = 1;
    Handled();
    return;
  }
  if (IsMDIChild()) {
    // An active MDI child leaves the message to normal handling.
    Message.Result = 0;
    return;
  }
  RedrawNonClient();
  Message.Result = 0;
  Handled();
}

void TTeCustomForm::WMNCPaint(TMessage& Message) {
  Handled();
  // The update region arrives in WParam.
  RedrawNonClient(reinterpret_cast<HRGN>(Message.WParam));
  Message.Result = 0;
}

void TTeCustomForm::WMWindowPosChanging(TMessage& Message) {
  Handled();
  Message.Result = 0;
  auto* p = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (!p) return;
  const bool backed = blending_->GetEnabled() || shadow_->GetEnabled();
  // Sizes are clamped and stored only when the window moves or sizes; the maximum applies even
  // rolled up or minimised, the minimum does not.
  if ((p->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
    TPoint maxSize, minSize;
    GetMaxTrackSize(maxSize);
    p->cx = std::min(p->cx, maxSize.X);
    p->cy = std::min(p->cy, maxSize.Y);
    if (windowState_ != kwsRollup && windowState_ != kwsMinimized) {
      GetMinTrackSize(minSize);
      p->cx = std::max(p->cx, minSize.X);
      p->cy = std::max(p->cy, minSize.Y);
    }
    bool changed = false;
    if (!(p->flags & (SWP_NOSIZE | SWP_FRAMECHANGED))) {
      // fullWidth_ and fullHeight_ include the shadow band, width_ and height_ do not. Example: cx
      // 310 with a shadow of 10 gives a width of 300; while maximised the shadow adds nothing.
      const int32_t s = shadow_->GetEnabled() && windowState_ != kwsMaximized ? std::max(shadow_->GetSize(), 0) : 0;
      const int32_t w = p->cx - s, h = p->cy - s;
      // Compared with all four figures, so that a shadow band alone never counts as a new size.
      changed = p->cx != fullWidth_ || p->cy != fullHeight_ || w != width_ || h != height_;
      if (changed) {
        fullWidth_ = p->cx;
        fullHeight_ = p->cy;
        width_ = w;
        height_ = h;
      }
    }
    if (p->flags & SWP_FRAMECHANGED) RedrawNonClient();
    if (backed) {
      TRect target;
      // Without a new position the window's current top-left is used for the capture.
      if (p->flags & SWP_NOMOVE) {
        RECT w{};
        if (TWinControl* c = GetControl()) GetWindowRect(c->Handle(), &w);
        target = ::Rect(w.Left, w.Top, w.Left + p->cx, w.Top + p->cy);
      } else {
        target = ::Rect(p->x, p->y, p->x + p->cx, p->y + p->cy);
      }
      CaptureBackground(target);
    }
    // The region is rebuilt only after a real size change.
    if (changed) UpdateRegion();
  }
  // Showing drops the last capture, captures afresh and runs the show animation, unless a state is
  // still to be applied.
  if ((p->flags & SWP_SHOWWINDOW) && !hasPendingState_) {
    if (backed) {
      hasLastCapture_ = false;
      lastCapture_ = TRect{};
      RECT w{};
      if (TWinControl* c = GetControl()) GetWindowRect(c->Handle(), &w);
      CaptureBackground(w);
    }
    AnimateShow();
  }
  // With a captured background, old client bits are never copied across on a move.
  if (backed) p->flags |= SWP_NOCOPYBITS;
}

void TTeCustomForm::WMActivate(TMessage& Message) {
  // The window was minimised from outside (the application minimised it, or the desktop).  A
  // window the skin has minimised or put in the tray already would be restored by the command.
  if (!frameActive_ && HIWORD(Message.WParam) != 0 && windowState_ != kwsMinimized && windowState_ != kwsTray)
    Minimize();
}

void TTeCustomForm::WMThemeChanged(TMessage& Message) {
  Handled();
  // Fonts and metrics are built again from the new theme's settings.
  MakeFormFonts();
  ReadFormMetrics();
  Message.Result = 0;
}

// ============================================================================ small services

void TTeCustomForm::RefreshFrame() {
  TCustomForm* form = GetForm();
  // Does nothing while inactive, without a form, or at design time.
  if (!GetActive() || !form || Designing()) return;
  refreshing_ = true;
  try {
    const int32_t clientW = form->GetClientWidth(), clientH = form->GetClientHeight();
    // Changing the height and putting it back makes Windows recompute the frame. If the client
    // size changed, the window is resized so the client keeps it: a client of 400x300 that became
    // 400x290 grows the window by 10 pixels. A client width of 0 beforehand means there is no size
    // to keep.
    form->SetHeight(form->Height() + 1);
    form->SetHeight(form->Height() - 1);
    const int32_t newW = form->GetClientWidth(), newH = form->GetClientHeight();
    if (clientW != 0 && (newW != clientW || newH != clientH))
      form->SetBounds(form->Left(), form->Top(), form->Width() + clientW - newW, form->Height() + clientH - newH);
  } catch (...) {
    refreshing_ = false;
    throw;
  }
  refreshing_ = false;
  if (form->HandleAllocated()) {
    RECT r{0, 0, width_, height_};
    // Only the area inside the shadow band is invalidated.
    InvalidateRect(form->Handle(), &r, TRUE);
  }
}

void TTeCustomForm::SetFormBoundsRect(const TRect& R) {
  if (TCustomForm* form = GetForm()) form->SetBoundsRect(R);
  // Due paints are dispatched at once so the form is drawn before the caller goes on.
  DispatchPendingPaints();
}

void TTeCustomForm::InvalidateForm() {
  if (TCustomForm* form = GetForm()) form->Invalidate();
  DispatchPendingPaints();
}

void TTeCustomForm::FormShortCut(TWMKey& Msg, bool& Handled) {
  // The menu bar sees the key first; keys it leaves go to the form's previous handler.
  if (menuBar_ && TeMenuBarShortCut) Handled = TeMenuBarShortCut(menuBar_, Msg);
  if (!Handled) previousShortCut_(Msg, Handled);
}

bool TTeCustomForm::IsMDIChild() const {
  TCustomForm* form = GetForm() ? GetForm() : dynamic_cast<TCustomForm*>(Owner());
  return form && form->GetFormStyle() == fsMDIChild;
}

TCustomForm* TTeCustomForm::GetMDIParent() const {
  if (!IsMDIChild()) return nullptr;
  TCustomForm* form = GetForm() ? GetForm() : dynamic_cast<TCustomForm*>(Owner());
  // The owning form is the frame; otherwise the application's main form is taken.
  if (auto* owner = dynamic_cast<TCustomForm*>(form->Owner())) return owner;
  return Application ? Application->MainForm() : nullptr;
}

TTeCustomForm* TTeCustomForm::GetMDIParentHook() const {
  TCustomForm* frame = GetMDIParent();
  if (!frame) return nullptr;
  for (int32_t i = 0; i < frame->ComponentCount(); ++i)
    if (auto* hook = dynamic_cast<TTeCustomForm*>(frame->Components(i)); hook && hook->GetActive()) return hook;
  return nullptr;
}

// A child answers true when it or any sibling is maximised; a frame answers true when any child's
// active skin is maximised.
bool TTeCustomForm::IsMDIChildMaximized() {
  auto maximizedSkin = [](TCustomForm* child) {
    for (int32_t i = 0; i < child->ComponentCount(); ++i)
      if (auto* hook = dynamic_cast<TTeCustomForm*>(child->Components(i));
          hook && hook->GetActive() && hook->GetWindowState() == kwsMaximized)
        return true;
    return false;
  };
  TCustomForm* form = GetForm();
  if (!form) return false;
  if (IsMDIChild()) {
    // This child is one of its frame's, also where the framework lists none.
    if (windowState_ == kwsMaximized) return true;
    TCustomForm* frame = GetMDIParent();
    if (!frame) return false;
    for (int32_t i = 0; i < frame->MDIChildCount(); ++i) {
      TCustomForm* child = frame->MDIChildren(i);
      // A child counts as maximised by the framework's own state or by its skin's.
      if (child && (child->GetWindowState() == wsMaximized || maximizedSkin(child))) return true;
    }
    return false;
  }
  if (form->GetFormStyle() == fsMDIForm)
    for (int32_t i = 0; i < form->MDIChildCount(); ++i)
      if (TCustomForm* child = form->MDIChildren(i); child && maximizedSkin(child)) return true;
  return false;
}
