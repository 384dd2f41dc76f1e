// Forms, the screen and the application.
//
// Sections: published types / TScrollingWinControl / TCustomForm: life / TCustomForm: showing
// and closing / TCustomForm: focus and keys / TCustomForm: messages / TMonitor and TScreen /
// TApplication: life and loop / TApplication: exceptions and boxes / TApplication: hints /
// TApplication: window.
#include "platform/ui/Forms.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/runtime/Files.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

// The one application object and the one screen object. MakeFormsGlobals fills them, and the code
// below checks each for null before use, so a form or control built or destroyed while either is
// missing still works.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// The application and the screen exist from the start, as the framework's do.  Nothing here
// touches the window manager: the application window is made on first use.
struct TFormsGlobals {
  // Runs during static initialisation of this source file. Until it has run, Screen is null, and a
  // form constructed then is never added to the screen's list.
  TFormsGlobals() { MakeFormsGlobals(); }
} g_formsGlobals;

// Id of the single timer the application window uses for hint delays. WndProc matches WM_TIMER
// against it and passes timers with other ids to the default procedure.
constexpr UINT_PTR kHintTimer = 1;
// The window class of an MDI frame's client window.
const char* const kMDIClientClass = "MDIClient";

// Builds the message for EListError when a screen or monitor index falls outside its list. The
// index is part of the text.
AnsiString ListIndexError(int32_t index) { return "List index out of bounds (" + IntToStr(index) + ")"; }

// Stored predicate for the Icon property: the form's icon is written only when it holds an image.
bool FormIconStored(TCustomForm* f) { return !f->GetIcon()->Empty(); }

}  // namespace

// Safe to call more than once: each global is created only while it is still null, so a later call
// keeps the objects already made.
void MakeFormsGlobals() {
  if (!Screen) Screen = new TScreen(nullptr);
  if (!Application) Application = new TApplication(nullptr);
}

// ============================================================================ published types =

PL_ENUM_NAMES(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
PL_ENUM_NAMES(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
PL_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
PL_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

const TClassInfo& TScrollingWinControl::ClassInfo() {
  // AutoScroll is declared with default true, the value the constructor sets.
  static const TClassInfo info =
      TClassInfo::Of<TScrollingWinControl, TWinControl>("TScrollingWinControl")
          .Prop("AutoScroll", &TScrollingWinControl::GetAutoScroll, &TScrollingWinControl::SetAutoScroll)
          .Default(true);
  return info;
}

const TClassInfo& TCustomForm::ClassInfo() {
  // Forms change three inherited defaults to false: ParentColor, ParentFont and Visible.
  // ClientWidth and ClientHeight use the control coordinate type, so their values keep to the
  // range a control's coordinates may have.
  static const TClassInfo info =
      TClassInfo::Of<TCustomForm, TScrollingWinControl>("TCustomForm")
          // A form has no parent and starts hidden.
          .Prop("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor)
          .Default(false)
          .Prop("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont)
          .Default(false)
          .Prop("Visible", &TControl::GetVisible, &TControl::SetVisible)
          .Default(false)
          .Object("ActiveControl", &TCustomForm::GetActiveControl, &TCustomForm::SetActiveControl)
          .Prop("BorderIcons", &TCustomForm::GetBorderIcons, &TCustomForm::SetBorderIcons)
          .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})
          .Prop("BorderStyle", &TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle)
          .Default(bsSizeable)
          .Prop("ClientHeight", &TCustomForm::GetClientHeight, &TCustomForm::SetClientHeight)
          .Type(ControlCoordTypeInfo())
          .Prop("ClientWidth", &TCustomForm::GetClientWidth, &TCustomForm::SetClientWidth)
          .Type(ControlCoordTypeInfo())
          .Prop("FormStyle", &TCustomForm::GetFormStyle, &TCustomForm::SetFormStyle)
          .Default(fsNormal)
          .Prop("HelpFile", &TCustomForm::GetHelpFile, &TCustomForm::SetHelpFile)
          .Object("Icon", &TCustomForm::GetIcon, &TCustomForm::SetIcon)
          .Stored(&FormIconStored)
          .Prop("KeyPreview", &TCustomForm::GetKeyPreview, &TCustomForm::SetKeyPreview)
          .Default(false)
          .Object("Menu", &TCustomForm::GetMenu, &TCustomForm::SetMenu)
          .Prop("OldCreateOrder", &TCustomForm::GetOldCreateOrder, &TCustomForm::SetOldCreateOrder)
          .Prop("PixelsPerInch", &TCustomForm::GetPixelsPerInch, &TCustomForm::SetPixelsPerInch)
          .Prop("Position", &TCustomForm::GetPosition, &TCustomForm::SetPosition)
          .Default(poDesigned)
          .Prop("Scaled", &TCustomForm::GetScaled, &TCustomForm::SetScaled)
          .Default(true)
          .Prop("TextHeight", &TCustomForm::GetTextHeight, &TCustomForm::SetTextHeight)
          .Prop("WindowState", &TCustomForm::GetWindowState, &TCustomForm::SetWindowState)
          .Default(wsNormal)
          .Event("OnActivate", &TCustomForm::OnActivate)
          .Event("OnClose", &TCustomForm::OnClose)
          .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
          .Event("OnCreate", &TCustomForm::OnCreate)
          .Event("OnDeactivate", &TCustomForm::OnDeactivate)
          .Event("OnDestroy", &TCustomForm::OnDestroy)
          .Event("OnHide", &TCustomForm::OnHide)
          .Event("OnPaint", &TCustomForm::OnPaint)
          .Event("OnShortCut", &TCustomForm::OnShortCut)
          .Event("OnShow", &TCustomForm::OnShow);
  return info;
}

const TClassInfo& TForm::ClassInfo() {
  // TForm publishes no properties of its own; everything comes from TCustomForm's table.
  static const TClassInfo info = TClassInfo::Of<TForm, TCustomForm>("TForm");
  return info;
}

namespace {
// A definition read without an instance names its root's class: a plain form too.
struct TFormsRegistration {
  // Registered at static initialisation, so the class name TForm can be resolved before any form
  // exists.
  TFormsRegistration() { RegisterClasses({&TForm::ClassInfo()}); }
} g_formsRegistration;
}  // namespace

const TClassInfo& TMonitor::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TMonitor, TObject>("TMonitor");
  return info;
}

const TClassInfo& TScreen::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TScreen, TComponent>("TScreen");
  return info;
}

const TClassInfo& TApplication::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TApplication, TComponent>("TApplication");
  return info;
}

// ============================================================================ TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  // Adds csAcceptsControls to the inherited style set instead of replacing it. TCustomForm and
  // TScrollBox both replace the set outright.
  ControlStyle.Include(csAcceptsControls);
  autoScroll_ = true;
}

// ============================================================================ TCustomForm: life

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // Assigns the whole style set, so only these five flags hold, whatever the base constructors
  // set.
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  icon_ = std::make_unique<TIcon>();
  canvas_ = std::make_unique<TControlCanvas>();
  canvas_->SetControl(this);
  // Starts hidden, matching the published default. fsCreating is not set yet, so this goes through
  // the ordinary visibility path.
  SetVisible(false);
  // Default bounds of 320 by 240 at the origin. A definition or the caller replaces them later.
  SetBounds(0, 0, 320, 240);
  SetColor(clBtnFace);
  SetParentFont(false);
  // Entered in the screen's form list here and removed in the destructor. While it lives, the form
  // can be found through Screen->CustomForms and MDIChildren.
  if (Screen) Screen->AddForm(this);
}

// destroyDone_ tells the two ways of deleting apart. Free has already run BeforeDestruction, so
// Destroying and OnDestroy run exactly once either way. The forms this one owns then get
// BeforeDestruction; their own destroyDone_ flag stops it from running a second time when they are
// deleted later.
TCustomForm::~TCustomForm() {
  if (!destroyDone_) {
    // Deleted without Free: the handlers of a derived class are gone with it; others still run.
    destroyDone_ = true;
    Destroying();
    // A handler bound to this same object is skipped, because its derived part is already
    // destroyed. Handlers bound to other objects are still called.
    if (OnDestroy && OnDestroy.Data() != this) DoDestroy();
  }
  // Forms owned by this one get their last events while they are still whole.
  for (int32_t i = 0; i < ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TCustomForm*>(Components(i))) f->BeforeDestruction();
  // Clears the screen's active, focused and active-control pointers if they lead to this form.
  if (Screen) Screen->RemoveForm(this);
  // Clears the application's main form, mouse control and hint references to this form, so later
  // idle passes do not touch it.
  if (Application) Application->ControlDestroyed(this);
  // Unbinds the canvas before the window goes, so it no longer refers to the form.
  canvas_->SetControl(nullptr);
  if (handle_) DestroyWindowHandle();
}

// Runs once per form; constructed_ guards any repeated call. It reads the stored definition,
// raises OnCreate, and then applies a Visible value that was recorded while reading.
void TCustomForm::AfterConstruction(bool ReadDefinition) {
  if (constructed_) return;
  constructed_ = true;
  // While fsCreating is set, SetVisible only records the wanted value in fsVisible. Showing is
  // delayed until the definition is complete.
  formState_.Include(fsCreating);
  try {
    const TClassInfo& cls = ClassType();
    // TForm and TCustomForm have no definition of their own to read. Only a derived class reads
    // one, and only when ReadDefinition asks for it.
    if (ReadDefinition && &cls != &TForm::ClassInfo() && &cls != &TCustomForm::ClassInfo())
      if (!InitInheritedComponent(this, TForm::ClassInfo()))
        throw EResNotFound("Resource " + ClassName() + " not found");
  } catch (...) {
    // Cleared before the exception propagates, so the form does not stay stuck in the creating
    // state.
    formState_.Exclude(fsCreating);
    throw;
  }
  formState_.Exclude(fsCreating);
  // OnCreate runs after the definition is read, so its handler sees every stored property and
  // child. An exception from it is reported through the application, not thrown.
  DoCreate();
  // Example: a definition that stores Visible = true leaves fsVisible set. The flag is removed
  // first, and SetVisible(true) then takes the normal path, since fsCreating is gone, and shows
  // the form.
  if (formState_.Contains(fsVisible)) {
    formState_.Exclude(fsVisible);
    SetVisible(true);
  }
}

// Runs at most once. A visible form that is not an MDI child is hidden first, so OnHide comes
// before OnDestroy. An exception from hiding is reported and destruction goes on.
void TCustomForm::BeforeDestruction() {
  if (destroyDone_) return;
  destroyDone_ = true;
  if (formStyle_ != fsMDIChild && GetVisible()) {
    try {
      Hide();
    } catch (...) {
      ApplicationHandleException(this);
    }
  }
  Destroying();
  DoDestroy();
}

// Deleting through Free runs the destruction events while the derived class is still whole. A
// plain delete takes the narrower path in the destructor.
void TCustomForm::Free() {
  BeforeDestruction();
  delete this;
}

// Deletion is deferred: CM_RELEASE is posted to the form's window, and Dispatch calls Free when
// the loop delivers it. A form can therefore release itself from one of its own event handlers.
void TCustomForm::Release() { PostMessageA(GetHandle(), CM_RELEASE, 0, 0); }

// OnCreate and OnDestroy (below) report their exceptions through ApplicationHandleException, so
// the construction or destruction around them finishes.
void TCustomForm::DoCreate() {
  try {
    OnCreate(this);
  } catch (...) {
    ApplicationHandleException(this);
  }
}

void TCustomForm::DoDestroy() {
  try {
    OnDestroy(this);
  } catch (...) {
    ApplicationHandleException(this);
  }
}

namespace {
// A definition made at another resolution: the positions, sizes and own fonts of the controls
// below scale by M / D, each right and bottom edge with its left and top.
// In 64 bits, halves away from zero, within the coordinates a control may have.
int32_t FormScaled(int64_t v, int32_t M, int32_t D) {
  // The product is taken in 64 bits so that coordinate times resolution cannot overflow. Example:
  // v = 5, M = 144, D = 96 gives p = 720, and (720 + 48) / 96 = 8, so 7.5 rounds to 8. For v = -5,
  // (-720 - 48) / 96 = -8.
  int64_t p = v * M;
  return ClampControlCoord((p >= 0 ? p + D / 2 : p - D / 2) / D);
}

// Scales each control's left and right edges separately and takes the width as their difference,
// so neighbours that touch keep touching. Example: left 1, width 1, M = 3, D = 2. The left edge
// becomes 2 and the right edge 3, so the width is 1. Scaling the width on its own would give 2.
void FormScaleChildren(TWinControl* parent, int32_t M, int32_t D) {
  for (int32_t i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Left and top are scaled here. The 64-bit sums below keep Left + Width from overflowing
    // before the scaling.
    int32_t l = FormScaled(c->Left(), M, D), t = FormScaled(c->Top(), M, D);
    c->SetBounds(l, t, FormScaled(int64_t(c->Left()) + c->Width(), M, D) - l,
                 FormScaled(int64_t(c->Top()) + c->Height(), M, D) - t);
    // Only fonts the control owns are scaled. A control using its parent's font follows the
    // parent's scaled font.
    if (!c->GetParentFont()) c->GetFont()->SetHeight(FormScaled(c->GetFont()->GetHeight(), M, D));
    // Only windowed controls hold children, so only they are descended into.
    if (auto* w = dynamic_cast<TWinControl*>(c)) FormScaleChildren(w, M, D);
  }
}
}  // namespace

// ClientWidth and ClientHeight read from the definition are held back by the setters below. They
// are applied only after the whole state is read and any resolution scaling is done, so they are
// scaled along with the rest.
void TCustomForm::ReadState(TReader* Reader) {
  // Cleared first so that values from an earlier read are not carried over.
  pendingClientWidth_ = pendingClientHeight_ = 0;
  TScrollingWinControl::ReadState(Reader);
  // Takes the pending sizes and clears them in one step, so a later read starts from zero.
  int32_t w = std::exchange(pendingClientWidth_, 0), h = std::exchange(pendingClientHeight_, 0);
  // Without a screen object, 96 pixels per inch is assumed.
  const int32_t screen = Screen ? Screen->PixelsPerInch() : 96;
  // Scales only when Scaled is on and the stored PixelsPerInch is known and differs from the
  // screen's. Example: stored 96 on a 120 screen gives M = 120 and D = 96, so everything grows by
  // 1.25.
  if (scaled_ && pixelsPerInch_ > 0 && pixelsPerInch_ != screen) {
    const int32_t M = screen, D = pixelsPerInch_;
    // Alignment is held off so it never runs on half-scaled bounds. The handler below turns it
    // back on if scaling throws.
    DisableAlign();
    try {
      FormScaleChildren(this, M, D);
      if (!GetParentFont()) GetFont()->SetHeight(FormScaled(GetFont()->GetHeight(), M, D));
      // The form keeps its position; only its width and height are scaled.
      SetBounds(Left(), Top(), FormScaled(Width(), M, D), FormScaled(Height(), M, D));
      w = FormScaled(w, M, D);
      h = FormScaled(h, M, D);
      textHeight_ = FormScaled(textHeight_, M, D);
    } catch (...) {
      EnableAlign();
      throw;
    }
    EnableAlign();
    // The form now records the screen's resolution, so its value no longer differs from the
    // screen.
    pixelsPerInch_ = screen;
  }
  // A pending size of zero means none was read; the size from Width and Height then stands.
  if (w > 0) TControl::SetClientWidth(w);
  if (h > 0) TControl::SetClientHeight(h);
}

// While the state is being read, the value is only recorded and ReadState applies it at the end.
// At any other time it goes straight to the control.
void TCustomForm::SetClientWidth(int32_t Value) {
  if (ControlState.Contains(csReadingState))
    pendingClientWidth_ = Value;
  else
    TControl::SetClientWidth(Value);
}

void TCustomForm::SetClientHeight(int32_t Value) {
  if (ControlState.Contains(csReadingState))
    pendingClientHeight_ = Value;
  else
    TControl::SetClientHeight(Value);
}

// Runs after the form's stored properties are read.
void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // An ActiveControl read from the definition was only stored. It is taken back here so
  // SetActiveControl sees a change, and it is set again only if the control can now take focus.
  // Otherwise the form is left with no active control.
  if (TWinControl* c = std::exchange(activeControl_, nullptr))
    if (c->CanFocus()) SetActiveControl(c);
}

// Components without a parent, which are not placed in the control tree, are listed first. Then
// the base class lists the controls. This is the order in which they are written out.
void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int32_t i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
  TScrollingWinControl::GetChildren(Proc, Root);
}

// Drops the form's pointers to a component being removed, so the active control, the focus chain
// and the menu never point to a freed object.
void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == activeControl_) activeControl_ = nullptr;
  if (AComponent == focusedControl_) focusedControl_ = nullptr;
  if (AComponent == menu_) menu_ = nullptr;
}

// The old menu is detached from the window, and its free notification is removed.
void TCustomForm::SetMenu(TMainMenu* Value) {
  if (menu_ == Value) return;
  if (menu_) {
    menu_->SetWindowHandle(nullptr);
    menu_->RemoveFreeNotification(this);
  }
  menu_ = Value;
  if (!Value) return;
  // Registering for free notification lets Notification clear menu_ when the menu is deleted.
  Value->FreeNotification(this);
  // Attached at once only when the window already exists; otherwise CreateWnd attaches it.
  if (handle_) Value->SetWindowHandle(handle_);
}

// The base class creates the window first. An MDI frame then gets a child client window that its
// MDI children are parented to, and a menu bar is attached while the client area keeps its height.
void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  if (formStyle_ == fsMDIForm && !ComponentState().Contains(csDesigning)) {
    // The client window class is registered once per process, the first time any frame is created
    // outside design mode.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProcA;
      // Per the Win32 convention for class brushes, a system colour index plus one is used in
      // place of a brush handle.
      wc.hbrBackground = HBRUSH(intptr_t(COLOR_APPWORKSPACE + 1));
      wc.lpszClassName = kMDIClientClass;
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    const TRect r = GetClientRect();
    // The client window starts at the form's client rectangle. Realign then lets AlignControls
    // shrink it to what aligned controls leave free.
    clientHandle_ = CreateWindowExA(WS_EX_CLIENTEDGE, kMDIClientClass, "",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.Left, r.Top,
                                    r.Width(), r.Height(), handle_, nullptr, nullptr, nullptr);
    Realign();
  }
  if (!menu_) return;
  // The bar comes out of the window's height: the client area keeps its size.
  int32_t clientHeight = GetClientHeight();
  // Detaching first means the attach below takes effect even when the menu already names this
  // handle.
  menu_->SetWindowHandle(nullptr);
  menu_->SetWindowHandle(handle_);
  // Example: a client height of 240 before the bar is attached would shrink by the bar's height.
  // Setting it back to 240 makes the window taller instead.
  TControl::SetClientHeight(clientHeight);
}

// Only one monitor is modelled, so every form reports monitor 0, or null when there is no screen
// object.
TMonitor* TCustomForm::Monitor() const { return Screen ? Screen->Monitors(0) : nullptr; }

// Border style and border icons (below) are read only in CreateParams, so a change recreates the
// window. While loading, nothing is recreated, and the window made afterwards reads the new value.
void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (borderIcons_ == Value) return;
  borderIcons_ = Value;
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}

// Only the stay-on-top change is applied to a live window, through its Z-order. The other styles
// take effect the next time CreateParams runs.
void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (formStyle_ == Value) return;
  formStyle_ = Value;
  if (ComponentState().Contains(csLoading) || !handle_) return;
  // Changes the topmost state without moving, resizing or activating the window.
  SetWindowPos(handle_, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

namespace {
// Maps the stored window state to the ShowWindow command used when the form is shown or its state
// changes.
int FormShowCommand(TWindowState s) {
  return s == wsMaximized ? SW_SHOWMAXIMIZED : s == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
}
}  // namespace

// The state is always stored. It reaches the window only when the window is showing and not in
// design mode; otherwise ShowingChanged applies it at the next show.
void TCustomForm::SetWindowState(TWindowState Value) {
  if (windowState_ == Value) return;
  windowState_ = Value;
  if (!ComponentState().Contains(csDesigning) && handle_ && Showing())
    ShowWindow(handle_, FormShowCommand(Value));
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  // A form is a top-level window, so child, group and tab-stop styles inherited from the control
  // base are removed.
  Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  // Forms are owned by the application window, which is created here if it does not exist yet.
  Params.WndParent = Application ? Application->GetHandle() : nullptr;
  TBorderIcons icons = borderIcons_;
  switch (borderStyle_) {
    case bsNone:
      Params.Style |= WS_POPUP;
      // A borderless form has no caption, so it shows no border icons.
      icons = {};
      break;
    case bsSingle:
    case bsToolWindow:
      Params.Style |= WS_CAPTION | WS_BORDER;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      // A dialog keeps at most the system menu and help icons. Example: the default {biSystemMenu,
      // biMinimize, biMaximize} becomes {biSystemMenu}.
      icons = icons * TBorderIcons{biSystemMenu, biHelp};
      break;
  }
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) {
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // Tool windows keep at most the system menu.
    icons = icons * TBorderIcons{biSystemMenu};
  }
  if (icons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
  if (icons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
  if (icons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
  // The context-help button is requested only when neither the minimize nor the maximize box is
  // present, because Win32 shows that button only then.
  if (icons.Contains(biHelp) && !icons.Contains(biMinimize) && !icons.Contains(biMaximize))
    Params.ExStyle |= WS_EX_CONTEXTHELP;
  // Stay-on-top is set at creation here, and on a live window by SetFormStyle.
  if (formStyle_ == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (formStyle_ == fsMDIChild)
    if (TCustomForm* frame = MDIFrame())
      if (HWND client = frame->ClientHandle()) {
        // An MDI child becomes a clipped child of its frame's client window. When no frame or
        // client window is found, it stays a top-level window.
        Params.Style = (Params.Style & ~DWORD(WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS;
        Params.WndParent = client;
      }
}

// ============================================================================ TCustomForm: MDI

HWND TCustomForm::ClientHandle() {
  // Asking a frame for its client window forces the frame's own window, and with it CreateWnd's
  // client window. This is not done while designing or destroying.
  if (formStyle_ == fsMDIForm && !clientHandle_ && !ComponentState().Contains(csDesigning) &&
      !ComponentState().Contains(csDestroying))
    HandleNeeded();
  return clientHandle_;
}

TCustomForm* TCustomForm::MDIFrame() const {
  // Only MDI children have a frame.
  if (formStyle_ != fsMDIChild) return nullptr;
  auto* owner = dynamic_cast<TCustomForm*>(Owner());
  if (owner && owner->formStyle_ == fsMDIForm) return owner;
  // The owning form is tried first. After that, the main form is used when it is an MDI frame and
  // is not this form.
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  return main && main != this && main->formStyle_ == fsMDIForm ? main : nullptr;
}

int32_t TCustomForm::MDIChildCount() const {
  // Counts by asking MDIChildren for index 0, 1, 2, ... until it returns null. Each call walks the
  // screen's whole form list.
  int32_t n = 0;
  while (MDIChildren(n)) ++n;
  return n;
}

TCustomForm* TCustomForm::MDIChildren(int32_t Index) const {
  // Only a frame with a client window has children. A negative index gives null instead of
  // throwing.
  if (!clientHandle_ || !Screen || Index < 0) return nullptr;
  for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    // Walks the screen's forms in list order and counts those whose window is a child of the
    // client window. Example: for Index 1, the first match makes Index 0, and the second match is
    // returned.
    if (f->formStyle_ == fsMDIChild && f->handle_ && ::GetParent(f->handle_) == clientHandle_ && Index-- == 0)
      return f;
  }
  return nullptr;
}

// The active child is the one whose active_ flag is set. That flag comes from WM_MDIACTIVATE in
// Dispatch.
TCustomForm* TCustomForm::ActiveMDIChild() const {
  for (int32_t i = 0; TCustomForm* child = MDIChildren(i); ++i)
    if (child->active_) return child;
  return nullptr;
}

// Each side gets WM_MDIACTIVATE with the losing window in wParam and the gaining window in lParam.
// Dispatch on each child compares lParam with its own handle to decide whether it is now active. A
// null Child only deactivates the current one.
void TCustomForm::ActivateMDIChild(TCustomForm* Child) {
  TCustomForm* was = ActiveMDIChild();
  if (was == Child) return;
  HWND lose = was ? was->handle_ : nullptr;
  HWND gain = Child ? Child->handle_ : nullptr;
  if (was) SendMessageA(lose, WM_MDIACTIVATE, WPARAM(lose), LPARAM(gain));
  if (Child) SendMessageA(gain, WM_MDIACTIVATE, WPARAM(lose), LPARAM(gain));
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  // Controls are aligned first. The MDI client window is then sized to the rectangle they leave.
  TScrollingWinControl::AlignControls(AControl, Rect);
  // The client window takes what the aligned controls leave.
  if (clientHandle_)
    SetWindowPos(clientHandle_, nullptr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::DestroyWnd() {
  TScrollingWinControl::DestroyWnd();  // the client window goes with the frame's
  // Cleared so that ClientHandle and CreateWnd make a new client window with the next frame
  // window.
  clientHandle_ = nullptr;
}

// The canvas is locked and bound to the paint DC only for the length of Paint.
void TCustomForm::PaintWindow(HDC DC) {
  canvas_->Lock();
  canvas_->BindPaintDC(DC);
  // Unbinds and unlocks in its destructor, so the canvas never keeps the DC after painting, even
  // when OnPaint throws.
  struct TRestore {
    TControlCanvas* c;
    ~TRestore() {
      c->SetHandle(nullptr);
      c->Unlock();
    }
  } restore{canvas_.get()};
  Paint();
}

void TCustomForm::Paint() {
  // OnPaint is not raised once destruction has begun.
  if (!ComponentState().Contains(csDestroying)) OnPaint(this);
}

// ============================================================================ TCustomForm: showing and
// closing

void TCustomForm::SetVisible(bool Value) {
  // While the form is being created, only the wanted visibility is recorded; AfterConstruction
  // applies it.
  if (formState_.Contains(fsCreating)) {
    if (Value)
      formState_.Include(fsVisible);
    else
      formState_.Exclude(fsVisible);
    return;
  }
  // Setting the same value returns here, before the OnShow/OnHide check, so it never throws.
  if (GetVisible() == Value) return;
  // fsShowing is set by ShowingChanged for the length of OnShow and OnHide.
  if (formState_.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  TScrollingWinControl::SetVisible(Value);
}

void TCustomForm::Show() {
  SetVisible(true);
  // A minimized form is shown but not brought to the foreground.
  if (handle_ && !IsIconic(handle_)) SetForegroundWindow(handle_);
}

void TCustomForm::PlaceForShow() {
  // Only a form in the normal state is placed; minimized and maximized forms keep the desktop's
  // placement.
  if (windowState_ != wsNormal || !Screen) return;
  auto centre = [&](TRect area) {
    // Centres the form within the area but never starts it left of or above the area. Example: an
    // area 800 wide and a form 1000 wide gives (800 - 1000) / 2 = -100, which is raised to the
    // area's left edge.
    SetBounds(std::max(area.Left, area.Left + (area.Width() - width_) / 2),
              std::max(area.Top, area.Top + (area.Height() - height_) / 2), width_, height_);
  };
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      centre(Rect(0, 0, Screen->Width(), Screen->Height()));
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      // Owner centring uses the owning form if there is one. Main-form centring, and owner
      // centring without an owning form, use the application's main form.
      TCustomForm* ref = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
      if (!ref && Application) ref = Application->MainForm();
      // The reference must be visible and must not be the form itself; otherwise the form is
      // centred on the screen.
      if (ref && ref != this && ref->GetVisible())
        centre(ref->GetBoundsRect());
      else
        centre(Rect(0, 0, Screen->Width(), Screen->Height()));
      break;
    }
    default:
      break;
  }
}

void TCustomForm::ShowingChanged() {
  // Does nothing until the window exists.
  if (!handle_) return;
  // Held until return by the guard below, even on an exception, so that SetVisible calls from
  // OnShow or OnHide are refused.
  formState_.Include(fsShowing);
  struct TClear {
    TFormState& s;
    ~TClear() { s.Exclude(fsShowing); }
  } clear{formState_};
  if (Showing()) {
    // A window being recreated is only shown again. OnShow and placement are skipped because the
    // form was never hidden from the user's point of view.
    if (!recreating_) {
      try {
        DoShow();
      } catch (...) {
        ApplicationHandleException(this);
      }
      // Placement comes after OnShow, so size changes made in OnShow are centred too.
      PlaceForShow();
    }
    ShowWindow(handle_, FormShowCommand(windowState_));
    // A child that really sits in its frame's client window becomes the active child as it
    // appears.
    if (TCustomForm* frame = MDIFrame(); frame && !recreating_ && ::GetParent(handle_) == frame->clientHandle_)
      frame->ActivateMDIChild(this);
  } else {
    if (!recreating_) {
      try {
        DoHide();
      } catch (...) {
        ApplicationHandleException(this);
      }
    }
    // Hiding is reported through OnHide first, unless the window is being recreated.
    ShowWindow(handle_, SW_HIDE);
    // A hidden MDI child passes the activation on to the last child still shown.
    if (TCustomForm* frame = MDIFrame(); frame && active_ && !recreating_) {
      // The last shown child in MDIChildren order is picked.
      TCustomForm* next = nullptr;
      for (int32_t i = 0; TCustomForm* child = frame->MDIChildren(i); ++i)
        if (child != this && child->Showing()) next = child;
      // With no child left, the form sends itself WM_MDIACTIVATE with a null gaining window, so
      // its own Dispatch clears active_.
      if (next)
        frame->ActivateMDIChild(next);
      else
        SendMessageA(handle_, WM_MDIACTIVATE, WPARAM(handle_), 0);
    }
  }
}

void TCustomForm::DoShow() {
  // OnShow and OnHide (below) are not raised once destruction has begun.
  if (!ComponentState().Contains(csDestroying)) OnShow(this);
}

void TCustomForm::DoHide() {
  if (!ComponentState().Contains(csDestroying)) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) { OnClose(this, Action); }

bool TCustomForm::CloseQuery() {
  // Closing is allowed unless an OnCloseQuery handler clears the flag. During destruction the
  // handler is not asked.
  bool canClose = true;
  if (!ComponentState().Contains(csDestroying)) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form only sets a result here. The ShowModal loop sees it and calls CloseModal, which
  // runs the queries and events.
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    return;
  }
  // A veto from CloseQuery stops closing before OnClose is raised.
  if (!CloseQuery()) return;
  // caHide is the default action; an OnClose handler may replace it.
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application for any action except caNone. The quit message is
  // only posted, so the loop ends when it is taken.
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

void TCustomForm::CloseModal() {
  // Called from the ShowModal loop once modalResult_ is set. A veto, by a query or by caNone,
  // resets modalResult_ to mrNone so the loop goes on.
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    // caFree posts CM_RELEASE, so the form is deleted after ShowModal has returned.
    if (action == caNone)
      modalResult_ = mrNone;
    else if (action == caFree)
      Release();
  } catch (...) {
    modalResult_ = mrNone;
    ApplicationHandleException(this);
  }
}

namespace {

// Disables every other enabled, visible top-level window of the thread while a modal form runs.
struct TTaskWindows {
  // Windows this object disabled; only these are enabled again.
  std::vector<HWND> Disabled;
  HWND Keep = nullptr;
  // Callback for EnumThreadWindows. It skips the modal form and windows already hidden or
  // disabled, and returns TRUE so enumeration goes on.
  static BOOL Visit(HWND h, LPARAM p) {
    auto* self = reinterpret_cast<TTaskWindows*>(p);
    if (h != self->Keep && IsWindowVisible(h) && IsWindowEnabled(h)) {
      self->Disabled.push_back(h);
      EnableWindow(h, FALSE);
    }
    return TRUE;
  }
  // Windows are disabled on construction and re-enabled on destruction, so every exit from the
  // modal run restores them.
  explicit TTaskWindows(HWND keep) : Keep(keep) {
    EnumThreadWindows(GetCurrentThreadId(), &Visit, LPARAM(this));
  }
  // A window destroyed during the modal run is skipped.
  ~TTaskWindows() {
    for (HWND h : Disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
  }
};

}  // namespace

TModalResult TCustomForm::ShowModal() {
  // A visible, disabled, already modal or MDI-child form cannot run modally.
  if (GetVisible() || !GetEnabled() || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // A window holding the mouse capture gets WM_CANCELMODE first, so a drag in progress ends before
  // the dialog takes over.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  // A hint showing for another form would stay on screen above the dialog, so it is cancelled.
  if (Application) Application->CancelHint();
  formState_.Include(fsModal);
  HWND activeWindow = GetActiveWindow();
  // While it runs, the dialog belongs to the window it was opened over: the desktop keeps it in
  // front of that window, and a click there brings the dialog forward.
  HWND over = activeWindow;
  // When nothing usable is active, the main form's window is used.
  if ((!over || !IsWindowVisible(over)) && Application && Application->MainForm() &&
      Application->MainForm()->HandleAllocated())
    over = Application->MainForm()->Handle();
  // The dialog's usual owner is saved. The guard below puts it back on every exit, if the window
  // still exists.
  const LONG_PTR owner = GetWindowLongPtrA(GetHandle(), GWLP_HWNDPARENT);
  struct TOwnerBack {
    HWND Dialog;
    LONG_PTR Owner;
    ~TOwnerBack() {
      if (IsWindow(Dialog)) SetWindowLongPtrA(Dialog, GWLP_HWNDPARENT, Owner);
    }
  } ownerBack{handle_, owner};
  // Re-owned only when the new owner is another window that is visible.
  if (over && over != handle_ && IsWindowVisible(over)) SetWindowLongPtrA(handle_, GWLP_HWNDPARENT, LONG_PTR(over));
  TModalResult result = mrNone;
  try {
    // Declared inside the try block, so other windows are enabled again only after the dialog is
    // hidden below.
    TTaskWindows disabled(GetHandle());
    Show();
    try {
      SendMessageA(handle_, CM_ACTIVATE, 0, 0);
      modalResult_ = mrNone;
      // Handles one message per pass. If the application is terminated, the dialog is cancelled
      // without CloseModal. Any other result is checked by CloseModal, which may reset it to
      // mrNone.
      do {
        Application->HandleMessage();
        if (Application->Terminated())
          modalResult_ = mrCancel;
        else if (modalResult_ != mrNone)
          CloseModal();
      } while (modalResult_ == mrNone);
      result = modalResult_;
      if (handle_) SendMessageA(handle_, CM_DEACTIVATE, 0, 0);
      // The window active before is restored only if the dialog was still the active window at the
      // end. If the user had moved elsewhere, nothing is restored.
      if (GetActiveWindow() != handle_) activeWindow = nullptr;
    } catch (...) {
      Hide();
      throw;
    }
    // Hidden before the windows are re-enabled and before fsModal is cleared.
    Hide();
  } catch (...) {
    formState_.Exclude(fsModal);
    throw;
  }
  // The window that was active before gets the activation back, if it still exists.
  if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
  formState_.Exclude(fsModal);
  return result;
}

// ============================================================================ TCustomForm: focus and keys

void TCustomForm::SetActiveControl(TWinControl* Control) {
  // Assigning the current control again does nothing.
  if (activeControl_ == Control) return;
  // The control must sit on this form and must not be the form itself. It must be able to take
  // focus, except while loading, when the value is only stored for Loaded to check.
  if (Control && !(Control != this && GetParentForm(Control) == this &&
                   (ComponentState().Contains(csLoading) || Control->CanFocus())))
    throw EInvalidOperation(SCannotFocus);
  activeControl_ = Control;
  if (ComponentState().Contains(csLoading)) return;
  // The window focus moves only when the form is active. Otherwise SetActive focuses the control
  // when the form next becomes active.
  if (active_) SetWindowFocus();
  ActiveChanged();
}

void TCustomForm::SetFocus() {
  // An active form already has the focus where it belongs.
  if (active_) return;
  if (!GetVisible() || !GetEnabled()) throw EInvalidOperation(SCannotFocus);
  SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  // Focuses the active control's window, or the form's own window when there is no active control.
  HWND h = activeControl_ && activeControl_ != this ? activeControl_->GetHandle() : GetHandle();
  if (h && GetFocus() != h) ::SetFocus(h);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // A form that was not active is activated after the control is chosen. SetFocus then moves the
  // window focus to that control.
  bool wasActive = active_;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // When a control that contains the focused control is being removed, the focus chain is moved
  // back to the removed control's parent, so the next exit walk starts from a control that
  // remains.
  if (Removing && focusedControl_ && Control->ContainsControl(focusedControl_))
    focusedControl_ = Control->Parent();
  // During destruction the pointer is only cleared, without SetActiveControl's checks and focus
  // changes.
  if (activeControl_ && Control->ContainsControl(activeControl_)) {
    if (ComponentState().Contains(csDestroying))
      activeControl_ = nullptr;
    else
      SetActiveControl(nullptr);
  }
}

namespace {
// Sends a focus message; false when its handler moved the focus elsewhere.
bool SendFocusMessage(HWND h, UINT msg) {
  // Compares the focus before and after the message, so a handler that moves the focus elsewhere
  // stops the caller's chain of focus messages.
  HWND focus = GetFocus();
  if (h) SendMessageA(h, msg, 0, 0);
  return GetFocus() == focus;
}
}  // namespace

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // Records the control as active on this form and on the screen, then sends deactivation,
  // activation, exit and enter messages in order. It returns false as soon as a handler moves the
  // focus elsewhere.
  if (ComponentState().Contains(csDestroying)) return false;
  // The form itself is never stored as its own active control.
  activeControl_ = Control != this ? Control : nullptr;
  if (Screen) Screen->SetActiveControl(Control, this);
  // csFocusing stops a second walk for the same control, for example when a message sent below
  // leads back here. The guard clears the flag on every return.
  if (Control->ControlState.Contains(csFocusing)) return false;
  Control->ControlState.Include(csFocusing);
  struct TClear {
    TWinControl* c;
    ~TClear() { c->ControlState.Exclude(csFocusing); }
  } clear{Control};
  // When the focus comes from another form, that form is deactivated before this one is activated.
  // focusedForm_ is cleared first so that calls made during that message see no focused form.
  if (Screen && Screen->focusedForm_ != this) {
    if (TCustomForm* old = Screen->focusedForm_) {
      Screen->focusedForm_ = nullptr;
      if (!SendFocusMessage(old->handle_, CM_DEACTIVATE)) return false;
    }
    Screen->focusedForm_ = this;
    if (!SendFocusMessage(handle_, CM_ACTIVATE)) return false;
  }
  // An empty focus chain starts from the form itself.
  if (!focusedControl_) focusedControl_ = this;
  // Example: the focus is in Edit1 inside Panel1, and the new control is Button1 inside Panel2.
  // The exits go to Edit1 and then Panel1, until the form, which contains Button1, is reached. The
  // enters then go to Panel2 and then Button1. focusedControl_ is updated before each message is
  // sent.
  if (focusedControl_ != Control) {
    // Exits from the old control up to the first parent holding the new one, then enters from
    // there down to it.
    while (focusedControl_ && !focusedControl_->ContainsControl(Control)) {
      // The handle is taken before focusedControl_ moves up to the parent.
      HWND h = focusedControl_->handle_;
      focusedControl_ = focusedControl_->Parent();
      if (!SendFocusMessage(h, CM_EXIT)) return false;
    }
    while (focusedControl_ != Control) {
      // Finds the child of focusedControl_ that lies on the path down to Control.
      TWinControl* step = Control;
      while (step->Parent() != focusedControl_) step = step->Parent();
      focusedControl_ = step;
      if (!SendFocusMessage(step->handle_, CM_ENTER)) return false;
    }
    // Sent only when the focused control actually changed.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

bool TCustomForm::IsShortCut(TMessage& Message) {
  // Claims are tried in order: the form's OnShortCut handler, the main menu, then the action
  // lists. The first one that takes the key stops the rest.
  TWMKey key = ToWMKey(Message);
  bool handled = false;
  // The handler sets handled to take the key.
  OnShortCut(key, handled);
  // The menu is tried only if the handler left the key.
  if (!handled && menu_) handled = menu_->IsShortCut(Message);
  if (!handled) handled = IsActionListShortCut(this, Message);
  return handled;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  // Every control except the one that started the cancel is told to leave its mode, such as a drag
  // or an open drop-down.
  if (active_ && activeControl_ && activeControl_ != Sender)
    activeControl_->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TCustomForm::DialogKey(TMessage& Message) {
  // A negative key state means the key is down, so these keys are handled only while Alt is up.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.WParam) {
      case VK_TAB:
        // Tab without Ctrl moves to the next control on the form; with Shift it moves backwards.
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Tab moves through the whole form, starting from the active control.
          SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // Arrows move among the focused control's siblings.
        if (activeControl_ && activeControl_->Parent()) {
          // Right and Down move forward, Left and Up move back.
          activeControl_->Parent()->SelectNext(
              activeControl_, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
          Message.Result = 1;
        }
        // Arrow keys never reach the base dispatch, even when no active control could move.
        return;
      default:
        break;
    }
  }
  // Other keys, and any key with Alt down, go to the ordinary message dispatch.
  TScrollingWinControl::Dispatch(Message);
}

void TCustomForm::SetActive(bool Value) {
  // The flag is stored for both activation and deactivation. Focus work follows only on
  // activation.
  active_ = Value;
  if (!Value || ComponentState().Contains(csDestroying)) return;
  // With no active control yet, the first control in tab order is chosen, except at design time.
  if (!activeControl_ && !ComponentState().Contains(csDesigning))
    activeControl_ = FindNextControl(nullptr, true, true, false);
  // Moves the window focus to the active control, or to the form's own window when no control was
  // found.
  SetWindowFocus();
}

void TCustomForm::Activate() {
  // fsActivated stays set after the first activation; OnActivate itself is skipped during
  // destruction.
  formState_.Include(fsActivated);
  if (!ComponentState().Contains(csDestroying)) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (!ComponentState().Contains(csDestroying)) OnDeactivate(this);
}

// ============================================================================ TCustomForm: messages

void TCustomForm::WndProc(TMessage& Message) {
  // The form passes the focus on to its active control.
  if (Message.Msg == WM_SETFOCUS && !ComponentState().Contains(csDestroying) &&
      !ComponentState().Contains(csDesigning) && activeControl_ && activeControl_ != this &&
      activeControl_->HandleAllocated()) {
    ::SetFocus(activeControl_->handle_);
    // WM_SETFOCUS is handled only here, forwarded to the active control's window, so the form's
    // own window never keeps the focus while a control could take it.
    return;
  }
  TScrollingWinControl::WndProc(Message);
}

void TCustomForm::ConstraintsChanged(TObject* Sender) {
  // Only a top-level window is reported again after its limits change.
  TScrollingWinControl::ConstraintsChanged(Sender);
  // The window is reported again, so that a desktop that keeps to its limits hears the new ones
  // also when its size stayed.
  if (handle_ && !GetParent())
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      // An MDI frame's activation flag is not taken from WM_ACTIVATE.
      if (formStyle_ != fsMDIForm) SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
      return;
    case WM_MDIACTIVATE:
      if (formStyle_ == fsMDIChild) {
        // The focus follows, and with it the activation events.
        const bool now = HWND(Message.LParam) == handle_;
        // For a child, lParam names the window that gains the activation, as ActivateMDIChild
        // sends it.
        if (now != active_) SetActive(now);
      }
      return;
    case WM_CLOSE:
      // Closing through the window's close box runs the same queries and events as Close.
      Close();
      return;
    case WM_QUERYENDSESSION:
      // Ending the session is allowed only when the form's close query allows it.
      Message.Result = CloseQuery() ? 1 : 0;
      return;
    case WM_SIZE:
      // The window state follows the size type Win32 reports. A restore reported while the window
      // is hidden leaves the stored state unchanged.
      if (Message.WParam == SIZE_MINIMIZED)
        windowState_ = wsMinimized;
      else if (Message.WParam == SIZE_MAXIMIZED)
        windowState_ = wsMaximized;
      else if (Message.WParam == SIZE_RESTORED && handle_ && IsWindowVisible(handle_))
        windowState_ = wsNormal;
      break;
    case WM_GETMINMAXINFO: {
      // The default handler fills the limits first. Constraints then override only the values
      // greater than zero, so zero means no limit.
      DefaultHandler(Message);
      auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      const TSizeConstraints* c = GetConstraints();
      if (!mmi) return;
      if (c->GetMinWidth() > 0) mmi->ptMinTrackSize.X = c->GetMinWidth();
      if (c->GetMinHeight() > 0) mmi->ptMinTrackSize.Y = c->GetMinHeight();
      if (c->GetMaxWidth() > 0) mmi->ptMaxTrackSize.X = c->GetMaxWidth();
      if (c->GetMaxHeight() > 0) mmi->ptMaxTrackSize.Y = c->GetMaxHeight();
      return;
    }
    case CM_DIALOGKEY:
      return DialogKey(Message);
    // A WM_COMMAND with lParam 0 comes from a menu, not from a control. The id is offered to the
    // main menu, and the base dispatch handles the rest.
    case WM_COMMAND:
      // Commands of the menu bar's items.
      if (menu_ && Message.LParam == 0 && menu_->DispatchCommand(LOWORD(Message.WParam))) return;
      break;
    case WM_INITMENUPOPUP:
      // Offers a menu about to open to the main menu; menus it does not take go to the base
      // dispatch.
      if (menu_ && menu_->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam))) return;
      break;
    case CM_SHOWINGCHANGED:
      return ShowingChanged();
    case CM_ACTIVATE:
      return Activate();
    case CM_DEACTIVATE:
      return Deactivate();
    case CM_RELEASE:
      // Deletes the form from within its own message handler. The return follows at once, without
      // touching any member.
      Free();
      return;
    case CM_RECREATEWND: {
      // Set for the base class's destroy and recreate, so ShowingChanged skips OnShow, OnHide and
      // placement. The guard clears it on every exit.
      recreating_ = true;
      struct TClear {
        bool& f;
        ~TClear() { f = false; }
      } clear{recreating_};
      TScrollingWinControl::Dispatch(Message);
      return;
    }
    default:
      break;
  }
  TScrollingWinControl::Dispatch(Message);
}

// ============================================================================ TMonitor and TScreen

TRect TMonitor::BoundsRect() const {
  // The primary screen's full size, taken from system metrics.
  return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

TRect TMonitor::WorkareaRect() const {
  RECT r;
  // Falls back to the full screen when the work area cannot be queried.
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) return BoundsRect();
  return r;
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  hintFont_ = std::make_unique<TFont>();
  iconFont_ = std::make_unique<TFont>();
  menuFont_ = std::make_unique<TFont>();
  monitor_ = std::make_unique<TMonitor>();
}

TScreen::~TScreen() {
  // The display DC is created lazily by ReferenceDC and released here.
  if (referenceDC_) DeleteDC(referenceDC_);
}

int32_t TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int32_t TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::WorkAreaRect() const { return monitor_->WorkareaRect(); }

TMonitor* TScreen::Monitors(int32_t Index) const {
  // Only monitor 0 exists; any other index throws.
  if (Index != 0) throw EListError(ListIndexError(Index));
  return monitor_.get();
}

TCustomForm* TScreen::CustomForms(int32_t Index) const {
  // Indexes outside 0 to CustomFormCount() - 1 throw EListError.
  if (Index < 0 || Index >= CustomFormCount()) throw EListError(ListIndexError(Index));
  return customForms_[size_t(Index)];
}

int32_t TScreen::FormCount() const {
  // Counts only the entries that are TForm objects. Other custom forms count in CustomFormCount
  // only.
  return int32_t(std::count_if(customForms_.begin(), customForms_.end(),
                               [](TCustomForm* f) { return dynamic_cast<TForm*>(f) != nullptr; }));
}

TForm* TScreen::Forms(int32_t Index) const {
  // Whether a form is a TForm is known once its construction is over, so the list is taken
  // when asked.
  int32_t i = 0;
  // Index counts only TForm entries. Example: for the list [TForm A, TCustomForm B, TForm C],
  // Forms(1) returns C, and Forms(2) throws.
  for (TCustomForm* f : customForms_)
    if (auto* form = dynamic_cast<TForm*>(f))
      if (i++ == Index) return form;
  throw EListError(ListIndexError(Index));
}

// Null when the active custom form is not a TForm.
TForm* TScreen::ActiveForm() const { return dynamic_cast<TForm*>(activeCustomForm_); }

// No duplicate check: each form adds itself once, in its constructor.
void TScreen::AddForm(TCustomForm* Form) { customForms_.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Removes every entry for the form and clears each screen pointer that leads to it or into it,
  // so none dangle after the form is deleted.
  customForms_.erase(std::remove(customForms_.begin(), customForms_.end(), Form), customForms_.end());
  if (activeCustomForm_ == Form) activeCustomForm_ = nullptr;
  if (focusedForm_ == Form) focusedForm_ = nullptr;
  if (activeControl_ && GetParentForm(activeControl_) == Form) activeControl_ = nullptr;
}

void TScreen::SetActiveControl(TWinControl* Control, TCustomForm* Form) {
  // Both fields are set before the events fire, so handlers read the new form and control. The
  // form event fires before the control event.
  bool formChanged = activeCustomForm_ != Form, controlChanged = activeControl_ != Control;
  activeCustomForm_ = Form;
  activeControl_ = Control;
  if (formChanged) OnActiveFormChange(this);
  if (controlChanged) OnActiveControlChange(this);
}

void TScreen::Forget(TControl* Control) {
  // Called when a control is destroyed, so the screen's active-control pointer never outlives it.
  if (activeControl_ == Control) activeControl_ = nullptr;
}

namespace {
// Maps a cursor index to a system cursor. Several indexes share one system cursor, and any index
// not listed gets the arrow.
LPCSTR SystemCursorName(int32_t index) {
  switch (index) {
    case crCross:
      return IDC_CROSS;
    case crIBeam:
      return IDC_IBEAM;
    case crSizeNESW:
      return IDC_SIZENESW;
    case crSizeNS:
    case crVSplit:
      return IDC_SIZENS;
    case crSizeNWSE:
      return IDC_SIZENWSE;
    case crSizeWE:
    case crHSplit:
      return IDC_SIZEWE;
    case crUpArrow:
      return IDC_UPARROW;
    case crHourGlass:
    case crSQLWait:
      return IDC_WAIT;
    case crNoDrop:
    case crNo:
      return IDC_NO;
    case crAppStart:
      return IDC_APPSTARTING;
    case crHelp:
      return IDC_HELP;
    case crHandPoint:
      return IDC_HAND;
    case crSizeAll:
      return IDC_SIZEALL;
    default:
      return IDC_ARROW;
  }
}
}  // namespace

HCURSOR TScreen::Cursors(int32_t Index) const {
  // A cursor registered through SetCursors takes precedence, even over a built-in index.
  auto it = cursors_.find(Index);
  if (it != cursors_.end()) return it->second;
  // crNone gives a null handle, which hides the cursor.
  if (Index == crNone) return nullptr;
  // Built-in cursors are loaded from the system, with no module handle.
  return LoadCursorA(nullptr, SystemCursorName(Index));
}

void TScreen::SetCursors(int32_t Index, HCURSOR Handle) {
  // A null handle removes the registered cursor, so the index falls back to the built-in one.
  if (Handle)
    cursors_[Index] = Handle;
  else
    cursors_.erase(Index);
}

void TScreen::SetCursor(TCursor Value) {
  if (cursor_ == Value) return;
  cursor_ = Value;
  // Any cursor except the default is applied at once, over whatever the controls set.
  if (Value != crDefault) {
    ::SetCursor(Cursors(Value));
    return;
  }
  // Back to the controls' own: ask the window under the mouse.
  POINT p;
  GetCursorPos(&p);
  // Asks the window under the mouse to set its own cursor with a WM_SETCURSOR made as a
  // client-area mouse move. With no window there, the default cursor is used.
  if (HWND h = WindowFromPoint(p))
    SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h),
                 MAKELPARAM(WORD(HTCLIENT), WORD(WM_MOUSEMOVE)));
  else
    ::SetCursor(Cursors(crDefault));
}

namespace {
int AddFontFamily(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM list) {
  // Records each family's face name and returns nonzero so enumeration goes on.
  reinterpret_cast<TStringList*>(list)->Add(lf->lfFaceName);
  return 1;
}
}  // namespace

TStrings* TScreen::Fonts() {
  // The list is built once, on the first call, and not refreshed afterwards.
  if (!fonts_) {
    fonts_ = std::make_unique<TStringList>();
    // With sorting on, dupIgnore keeps a face name reported more than once to a single entry.
    fonts_->Duplicates = dupIgnore;
    fonts_->SetSorted(true);
    // Families are enumerated on the display reference DC, which is created here if needed.
    EnumFontFamiliesA(ReferenceDC(), nullptr, &AddFontFamily, reinterpret_cast<LPARAM>(fonts_.get()));
  }
  return fonts_.get();
}

HDC TScreen::ReferenceDC() {
  // The display DC is made on first use and released by the screen's destructor.
  if (!referenceDC_) referenceDC_ = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  return referenceDC_;
}

// ============================================================================ TApplication: life and loop

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  icon_ = std::make_unique<TIcon>();
  // Factory for the hint window. ActivateHint calls it when the first hint is shown, so replacing
  // it before then changes the kind of window used.
  HintWindowClass = [](TComponent* owner) { return new THintWindow(owner); };
}

TApplication::~TApplication() {
  // Every owned form gets BeforeDestruction before any is deleted, so each OnDestroy handler still
  // sees the other forms whole.
  for (int32_t i = 0; i < ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TCustomForm*>(Components(i))) f->BeforeDestruction();
  DestroyComponents();
  // The installed handler captures this object, so it is removed before the object is gone.
  if (handlerInstalled_) SetApplicationExceptionHandler({});
  if (handle_) DeallocateHWnd(handle_);
}

void TApplication::Initialize() {
  // Installs the handler once. Later calls do nothing.
  if (handlerInstalled_) return;
  handlerInstalled_ = true;
  // From here on, exceptions passed to the global handler are reported through HandleException.
  SetApplicationExceptionHandler(
      [this](TObject* sender, std::exception_ptr e) { HandleException(sender, e); });
}

void TApplication::AdoptMainForm(TCustomForm* Form) {
  // Only the first TForm becomes the main form. Later calls, and forms that are not TForm objects,
  // are ignored.
  if (mainForm_ || !Is<TForm>(Form)) return;
  // The main form's window is created at once, so that window exists before Run shows the form.
  Form->HandleNeeded();
  mainForm_ = Form;
}

void TApplication::Run() {
  // Without a main form, Run returns at once.
  if (!mainForm_) return;
  // The main form is shown when Run starts, unless showMainForm_ is off.
  if (showMainForm_) mainForm_->SetVisible(true);
  do {
    try {
      HandleMessage();
    } catch (...) {
      // An exception from handling one message is reported, and the loop goes on until WM_QUIT
      // sets terminated_.
      HandleException(this);
    }
  } while (!terminated_);
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Handles messages until the queue is empty, then returns without waiting. A WM_QUIT taken here
  // sets terminated_ but does not stop the draining.
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  // Handles one waiting message. With none waiting, it runs the idle pass, which may block until a
  // message arrives.
  if (!ProcessMessage(msg)) Idle(msg);
}

bool TApplication::ProcessMessage(MSG& Msg) {
  // PeekMessage never blocks: false means the queue was empty.
  if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT is not dispatched; it only marks the application as terminated.
  if (Msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  bool handled = false;
  // OnMessage sees each message first and can take it.
  OnMessage(Msg, handled);
  // IsHintMsg never takes a message; it only cancels a showing hint on keys and clicks. IsKeyMsg
  // takes key messages that a control handled through its CN_ notification.
  if (!handled && !IsHintMsg(Msg) && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  // Enter and leave follow the mouse.
  if (Msg.message == WM_MOUSEMOVE || Msg.message == WM_NCMOUSEMOVE || Msg.message == WM_MOUSELEAVE ||
      Msg.message == WM_NCMOUSELEAVE)
    DoMouseIdle();
  return true;
}

void TApplication::Idle(const MSG&) {
  DoMouseIdle();
  if (showHint_ && !mouseControl_) CancelHint();
  // done defaults to true. An OnIdle handler sets it false to be called again without waiting for
  // a message.
  bool done = true;
  try {
    OnIdle(this, done);
  } catch (...) {
    HandleException(this);
  }
  // Actions are updated and cached device contexts freed on every idle pass.
  UpdateActionsOnIdle();
  FreeDeviceContexts();
  // Once the quit was taken, nothing need come to end the loop that waits: a nested loop (a box
  // opened before the main loop began) may have taken it, and the loop around it only looks at
  // Terminated after this pass.
  if (done && !terminated_) WaitMessage();
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  UINT m = Msg.message;
  // Only keyboard messages are considered.
  if (m < WM_KEYFIRST || m > WM_KEYLAST) return false;
  // Key presses are offered to OnShortCut first.
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
    TWMKey key{m, WORD(Msg.wParam), Msg.lParam, 0};
    bool handled = false;
    OnShortCut(key, handled);
    if (handled) return true;
  }
  // The framework's control nearest to the window the key went to (or the captor) sees it
  // first, as a CN_ message.
  HWND wnd = GetCapture();
  // With no capture, the search walks up from the window the key went to until it finds a window
  // the framework knows.
  if (!wnd) {
    wnd = Msg.hwnd;
    while (wnd && !FindControl(wnd)) wnd = GetParent(wnd);
    if (!wnd) return false;
  } else if (!FindControl(wnd)) {
    // A captor that the framework does not know gets no key notification.
    return false;
  }
  // The key is resent as CN_BASE plus its message id. A nonzero result means the control handled
  // it, and the key is then neither translated nor dispatched.
  return SendMessageA(wnd, CN_BASE + m, Msg.wParam, Msg.lParam) != 0;
}

// Only posts WM_QUIT. terminated_ is set when ProcessMessage later takes that message.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::DoMouseIdle() {
  POINT p;
  GetCursorPos(&p);
  // The idle pass runs at every wake-up of the main thread (a thousand times a second on a busy
  // serial line); the hit test is made again only when the mouse moved or a control or window
  // changed place since the last.  The count is read first: a change made by the hit test or by
  // the enter and leave below makes the next pass look again.
  const uint64_t layout = ControlLayoutChanges();
  if (!mouseLookValid_ || !(p == mouseLookPos_) || layout != mouseLookLayout_) {
    mouseLookValid_ = true;
    mouseLookPos_ = p;
    mouseLookLayout_ = layout;
    TControl* target = FindDragTarget(p, true);
    if (target != mouseControl_) {
      TControl* old = mouseControl_;
      mouseControl_ = target;
      if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
      // The enter is sent only if a leave handler did not change mouseControl_ meanwhile.
      if (target && mouseControl_ == target) target->Perform(CM_MOUSEENTER, 0, 0);
    }
  }
  AnsiString hint;
  // The hint text comes from the nearest control, up the parent chain, that has one.
  for (TControl* c = mouseControl_; c; c = c->Parent())
    if (!c->GetHint().empty()) {
      hint = c->GetHint();
      break;
    }
  // Only the long part is passed, and SetHint raises OnHint only when it changed.
  SetHint(GetLongHint(hint));
}

void TApplication::ControlDestroyed(TControl* Control) {
  // Clears every application reference to a destroyed control or form.
  if (Control == mainForm_) mainForm_ = nullptr;
  if (Control == mouseControl_) {
    mouseControl_ = nullptr;
    // Forces the next idle pass to hit-test again, instead of relying on a control that is gone.
    mouseLookValid_ = false;
  }
  if (Control == hintControl_) CancelHint();
  if (Control == hintWindow_) hintWindow_ = nullptr;
  if (Screen) Screen->Forget(Control);
}

void TApplication::Minimize() {
  // A repeated minimize does nothing.
  if (minimized_) return;
  minimized_ = true;
  hiddenByMinimize_.clear();
  for (int32_t i = 0; Screen && i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    // The main form is minimized below rather than hidden. Forms without a window or already
    // hidden are left alone.
    if (f == mainForm_ || !f->HandleAllocated() || !IsWindowVisible(f->Handle())) continue;
    hiddenByMinimize_.push_back(f);
    ShowWindow(f->Handle(), SW_HIDE);
  }
  // Minimizing the main form happens after the other forms are hidden.
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
  OnMinimize(this);
}

void TApplication::Restore() {
  // A restore without a minimize before it does nothing.
  if (!minimized_) return;
  minimized_ = false;
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_RESTORE);
  // A remembered form is shown again only if it is still in the screen's list, so a form deleted
  // while minimized is never touched. SW_SHOWNA shows without activating.
  for (TCustomForm* f : std::exchange(hiddenByMinimize_, {}))
    for (int32_t i = 0; Screen && i < Screen->CustomFormCount(); ++i)
      if (Screen->CustomForms(i) == f && f->HandleAllocated()) ShowWindow(f->Handle(), SW_SHOWNA);
  OnRestore(this);
}

const AnsiString& TApplication::GetTitle() const {
  // Without a title set, the executable's file name without its extension is used. Example: a path
  // ending in tool.bin gives tool.
  if (!titleSet_) {
    title_ = ChangeFileExt(ExtractFileName(ExeName()), "");
    titleSet_ = true;
  }
  return title_;
}

void TApplication::SetTitle(const AnsiString& Value) {
  title_ = Value;
  titleSet_ = true;
  // Also shown as the application window's text, if that window exists.
  if (handle_) SetWindowTextA(handle_, Value.c_str());
}

AnsiString TApplication::ExeName() const {
  char path[PATH_MAX];
  // Reads the executable's path from /proc. readlink does not add a terminator, so only the n
  // bytes returned are used.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // On failure the name is empty.
  return n > 0 ? FileNameFromSys(std::string(path, size_t(n))) : AnsiString();
}

// ============================================================================ TApplication: exceptions and
// boxes

void TApplication::HandleException(TObject* Sender) { HandleException(Sender, std::current_exception()); }

void TApplication::HandleException(TObject* Sender, std::exception_ptr E) {
  // A null exception pointer is ignored.
  if (!E) return;
  // A control holding the mouse capture gets WM_CANCELMODE, so it ends any drag before a box
  // appears.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  // When an OnException handler is set, it replaces the default error box.
  auto report = [&](Exception& e) {
    if (OnException)
      OnException(Sender, &e);
    else
      ShowException(&e);
  };
  try {
    // EAbort is dropped without a report. A standard exception is reported with its what() text,
    // and anything else with a generic message.
    std::rethrow_exception(E);
  } catch (EAbort&) {
  } catch (Exception& e) {
    report(e);
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    report(wrapped);
  } catch (...) {
    Exception wrapped("Unknown exception");
    report(wrapped);
  }
}

void TApplication::ShowException(Exception* E) {
  AnsiString msg = E->Message;
  // A period is added unless the text is empty or its last character sorts at or before '.', as
  // for text ending in '.', '!', ',' or a space.
  if (!msg.empty() && msg.back() > '.') msg += '.';
  MessageBox(msg, GetTitle(), MB_OK | MB_ICONSTOP);
}

int32_t TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, int32_t Flags) {
  HWND owner = nullptr;
  // The box is owned by the active form when it has a window; otherwise the application window
  // owns it, and is created if needed.
  if (Screen && Screen->ActiveCustomForm() && Screen->ActiveCustomForm()->HandleAllocated())
    owner = Screen->ActiveCustomForm()->Handle();
  return MessageBoxA(owner ? owner : GetHandle(), Text.c_str(), Caption.c_str(), UINT(Flags));
}

// ============================================================================ TApplication: hints

void TApplication::SetHint(const AnsiString& Value) {
  // OnHint fires only when the text changes. An exception from it is reported.
  if (hint_ == Value) return;
  hint_ = Value;
  try {
    OnHint(this);
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::SetShowHint(bool Value) {
  if (showHint_ == Value) return;
  showHint_ = Value;
  // Turning hints off also hides any hint showing and stops its timer.
  if (!Value) CancelHint();
}

namespace {
// The control whose hint shows for Control: itself or the nearest parent with ShowHint.
TControl* HintControlOf(TControl* c) {
  while (c && !c->GetShowHint()) c = c->Parent();
  // The control whose hint shows: the control itself or its nearest parent with ShowHint on, or
  // null when there is none.
  return c;
}

// Returns the full text of the nearest hint in the parent chain. ActivateHint takes its short
// part.
AnsiString HintTextOf(TControl* c) {
  for (; c; c = c->Parent())
    if (!c->GetHint().empty()) return c->GetHint();
  return {};
}

TRect ScreenRectOf(TControl* c, const TRect& r) {
  // Converts a client rectangle to screen coordinates through its two corners.
  TPoint a = c->ClientToScreen(r.TopLeft()), b = c->ClientToScreen(r.BottomRight());
  return Rect(a.X, a.Y, b.X, b.Y);
}
}  // namespace

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  // Message.LParam carries the cursor in Control's client coordinates.
  TPoint screen = Control->ClientToScreen(LParamToPoint(Message.LParam));
  // The control under the cursor may be a different one than Control.
  TControl* target = HintControlOf(FindDragTarget(screen, true));
  if (!target || !showHint_) {
    CancelHint();
    return;
  }
  // Moving within the same control's rectangle keeps the timer already running.
  if (target == hintControl_ && hintCursorRect_.Contains(screen)) return;
  // After a hint has been shown, moving to another control uses the shorter pause.
  int32_t pause = hintShown_ ? HintShortPause : HintPause;
  hintControl_ = target;
  // The tracking rectangle starts as the control's whole client area; ActivateHint may narrow it.
  hintCursorRect_ = ScreenRectOf(target, target->GetClientRect());
  StartHintTimer(pause);
}

void TApplication::ActivateHint(TPoint CursorPos) {
  if (!hintControl_) return;
  // The cursor must still be over the same hint control when the timer fires.
  if (HintControlOf(FindDragTarget(CursorPos, true)) != hintControl_) {
    CancelHint();
    return;
  }
  THintInfo info;
  info.HintControl = hintControl_;
  // The hint is placed below the cursor by three quarters of the cursor's height. Example: a
  // cursor 32 pixels high puts the hint 24 pixels below.
  info.HintPos = {CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = HintColor;
  info.CursorRect = hintControl_->GetClientRect();
  info.CursorPos = hintControl_->ScreenToClient(CursorPos);
  info.HintStr = GetShortHint(HintTextOf(hintControl_));
  info.HideTimeout = HintHidePause;
  // A nonzero CM_HINTSHOW result from the control vetoes the hint.
  bool canShow = hintControl_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  // OnShowHint may change the text or any field of info, or veto the hint.
  if (canShow) OnShowHint(info.HintStr, canShow, info);
  // The rectangle, possibly changed by the control or the handler, goes back to screen coordinates
  // for HintMouseMessage.
  hintCursorRect_ = ScreenRectOf(hintControl_, info.CursorRect);
  if (!canShow || info.HintStr.empty()) {
    HideHint();
    return;
  }
  // The hint window is created through HintWindowClass on first need and is owned by the
  // application.
  if (!hintWindow_) hintWindow_ = HintWindowClass(this);
  hintWindow_->SetColor(info.HintColor);
  TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  hintWindow_->ActivateHintData(Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height()), info.HintStr,
                                info.HintData);
  hintShown_ = true;
  // A positive timeout starts the timer again; when it fires with the hint showing, the hint is
  // hidden.
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout);
}

void TApplication::HideHint() {
  // hintControl_ is kept. HintMouseMessage then ignores the cursor while it stays in the same
  // rectangle, so a hidden hint does not come back there.
  hintShown_ = false;
  if (hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle()))
    ShowWindow(hintWindow_->Handle(), SW_HIDE);
}

void TApplication::CancelHint() {
  // A full reset: the timer stops, the hint is hidden, and no control is tracked.
  StopHintTimer();
  HideHint();
  hintControl_ = nullptr;
}

void TApplication::StartHintTimer(int32_t Delay) {
  StopHintTimer();
  // Restarts the timer with a delay of at least 1 ms, so 0 and negative delays become 1. The
  // running flag is set only when SetTimer succeeds.
  if (SetTimer(GetHandle(), kHintTimer, UINT(std::max(Delay, 1)), nullptr)) hintTimerRunning_ = true;
}

void TApplication::StopHintTimer() {
  if (!hintTimerRunning_) return;
  hintTimerRunning_ = false;
  // handle_ is used directly because the timer only runs after GetHandle has made the window.
  KillTimer(handle_, kHintTimer);
}

void TApplication::HintTimerExpired() {
  // Stopped first, because a Win32 timer repeats until it is killed.
  StopHintTimer();
  // A hint that timed out stays away until the mouse moves to another control.
  if (hintShown_) {
    HideHint();
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ActivateHint(p);
}

bool TApplication::IsHintMsg(const MSG& Msg) {
  // Only matters while a hint is showing.
  if (!hintShown_) return false;
  switch (Msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_ACTIVATEAPP:
      CancelHint();
      break;
    default:
      break;
  }
  // Always false: the message is still handled normally after the hint is cancelled.
  return false;
}

// ============================================================================ TApplication: window

HWND TApplication::GetHandle() {
  // The window is created on first use, with the current title as its text.
  if (!handle_) {
    handle_ = AllocateHWnd(TWndMethod(this, &TApplication::WndProc));
    SetWindowTextA(handle_, GetTitle().c_str());
  }
  return handle_;
}

void TApplication::WndProc(TMessage& Message) {
  // Exceptions are reported here and never pass into the window system.
  try {
    switch (Message.Msg) {
      case WM_TIMER:
        // Other timer ids fall through to the default procedure.
        if (Message.WParam == kHintTimer) {
          HintTimerExpired();
          return;
        }
        break;
      case WM_ACTIVATEAPP:
        // The flag and the events follow the application's activation. Losing it also cancels any
        // hint.
        active_ = Message.WParam != 0;
        if (active_) {
          OnActivate(this);
        } else {
          CancelHint();
          OnDeactivate(this);
        }
        break;
      case WM_CLOSE:
        // Closing the application window closes the main form, with its queries and events.
        if (mainForm_) mainForm_->Close();
        return;
      case WM_SYSCOMMAND:
        // The low four bits of the command are reserved by Win32, so they are masked off. Minimize
        // and restore are handled by the application and not passed on.
        switch (Message.WParam & 0xFFF0) {
          case SC_MINIMIZE:
            Minimize();
            return;
          case SC_RESTORE:
            Restore();
            return;
          default:
            break;
        }
        break;
      default:
        break;
    }
    Message.Result = DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    HandleException(this);
  }
}

// ============================================================================ TScrollBox ======

namespace {
// Stored predicate for both scroll bars: they are written only when AutoScroll is off, because
// with it on UpdateScrollBars computes their ranges.
bool FormsScrollBoxAutoScroll(TScrollBox* b) { return !b->GetAutoScroll(); }
}  // namespace

const TClassInfo& TControlScrollBar::ClassInfo() {
  // Streaming defaults for a control scroll bar: increment 8, no margin, position 0, range 0, no
  // tracking, visible.
  static const TClassInfo info =
      TClassInfo::Of<TControlScrollBar, TPersistent>("TControlScrollBar")
          .Prop("Increment", &TControlScrollBar::GetIncrement, &TControlScrollBar::SetIncrement)
          .Default(8)
          .Prop("Margin", &TControlScrollBar::GetMargin, &TControlScrollBar::SetMargin)
          .Default(0)
          .Prop("Position", &TControlScrollBar::GetPosition, &TControlScrollBar::SetPosition)
          .Default(0)
          .Prop("Range", &TControlScrollBar::GetRange, &TControlScrollBar::SetRange)
          .Default(0)
          .Prop("Tracking", &TControlScrollBar::GetTracking, &TControlScrollBar::SetTracking)
          .Default(false)
          .Prop("Visible", &TControlScrollBar::GetVisible, &TControlScrollBar::SetVisible)
          .Default(true);
  return info;
}

const TClassInfo& TScrollBox::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TScrollBox, TScrollingWinControl>("TScrollBox")
          .Prop("BorderStyle", &TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle)
          .Default(bsSingle)
          .Object("HorzScrollBar", &TScrollBox::GetHorzScrollBar, &TScrollBox::SetHorzScrollBar)
          .Stored(&FormsScrollBoxAutoScroll)
          .Object("VertScrollBar", &TScrollBox::GetVertScrollBar, &TScrollBox::SetVertScrollBar)
          .Stored(&FormsScrollBoxAutoScroll);
  return info;
}

namespace {
struct TFormsScrollBoxRegistration {
  // Registers TScrollBox for streaming at static initialisation.
  TFormsScrollBoxRegistration() { RegisterClasses({&TScrollBox::ClassInfo()}); }
} g_formsScrollBoxRegistration;
}  // namespace

void TControlScrollBar::Assign(TPersistent* Source) {
  // Copies the fields directly. The position goes through SetPosition, so it is clamped and
  // scrolls the content.
  if (auto* s = dynamic_cast<TControlScrollBar*>(Source)) {
    increment_ = s->increment_;
    margin_ = s->margin_;
    range_ = s->range_;
    visible_ = s->visible_;
    tracking_ = s->tracking_;
    // Update then brings visibility and the native bar in line with the copied range.
    SetPosition(s->position_);
    Update();
    return;
  }
  TPersistent::Assign(Source);
}

int32_t TControlScrollBar::ClientSize() const {
  // The client extent along this bar's direction.
  TRect r = control_->GetClientRect();
  return kind_ == sbHorizontal ? r.Width() : r.Height();
}

// A bar is shown only when the content is larger than the client area.
bool TControlScrollBar::IsScrollBarVisible() const { return visible_ && range_ > ClientSize(); }

void TControlScrollBar::SetMargin(int32_t Value) {
  // Negative margins become 0. Realigning lets AlignControls recompute the range with the new
  // margin.
  margin_ = std::max(Value, 0);
  control_->Realign();
}

void TControlScrollBar::SetRange(int32_t Value) {
  range_ = std::max(Value, 0);
  Update();
}

void TControlScrollBar::SetVisible(bool Value) {
  visible_ = Value;
  Update();
}

void TControlScrollBar::SetPosition(int32_t Value) {
  // While loading, the raw value is stored without clamping or scrolling.
  if (control_->ComponentState().Contains(csLoading)) {
    position_ = Value;
    return;
  }
  // Positions run from 0 to range minus client size. Example: range 500 and client 200 give at
  // most 300, so 400 is clamped to 300.
  int32_t top = std::max(range_ - ClientSize(), 0);
  Value = std::clamp(Value, 0, top);
  if (Value == position_) return;
  // Children move by old minus new. Example: going from 0 to 300 moves them 300 pixels up or to
  // the left.
  int32_t delta = position_ - Value;
  position_ = Value;
  if (kind_ == sbHorizontal)
    control_->ScrollBy(delta, 0);
  else
    control_->ScrollBy(0, delta);
  // The native bar's thumb follows only when the window exists.
  if (control_->HandleAllocated())
    SetScrollPos(control_->Handle(), kind_ == sbHorizontal ? SB_HORZ : SB_VERT, position_, TRUE);
}

void TControlScrollBar::Update() {
  // Skipped while loading. CreateWnd updates the bars once the window exists.
  if (control_->ComponentState().Contains(csLoading)) return;
  bool show = IsScrollBarVisible();
  // A bar that is about to be hidden first scrolls the content back to 0.
  if (!show && position_ != 0) SetPosition(0);
  showing_ = show;
  if (!control_->HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The native range runs from 0 to range - 1. Example: range 500 gives nMax 499 and, with a 200
  // client, a page of 201.
  si.nMax = show ? range_ - 1 : 0;
  // A hidden bar gets an empty range and page.
  si.nPage = show ? UINT(ClientSize() + 1) : 0;
  si.nPos = position_;
  SetScrollInfo(control_->Handle(), kind_ == sbHorizontal ? SB_HORZ : SB_VERT, &si, TRUE);
  if (show) {
    // Keep the position inside the new range.
    SetPosition(position_);
  }
}

void TControlScrollBar::ScrollMessage(WORD Code, int32_t TrackPos) {
  // A page is nine tenths of the client extent, and at least 1. Example: 200 gives 180.
  int32_t page = std::max(ClientSize() * 9 / 10, 1);
  switch (Code) {
    case SB_LINEUP:
      SetPosition(position_ - increment_);
      break;
    case SB_LINEDOWN:
      SetPosition(position_ + increment_);
      break;
    case SB_PAGEUP:
      SetPosition(position_ - page);
      break;
    case SB_PAGEDOWN:
      SetPosition(position_ + page);
      break;
    case SB_THUMBTRACK:
      // Dragging the thumb scrolls live only with Tracking on; otherwise the content moves when
      // the thumb is released.
      if (tracking_) SetPosition(TrackPos);
      break;
    case SB_THUMBPOSITION:
      SetPosition(TrackPos);
      break;
    case SB_TOP:
      SetPosition(0);
      break;
    case SB_BOTTOM:
      // The range is passed and clamped down to the last valid position.
      SetPosition(range_);
      break;
    default:
      break;
  }
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // Assigns the whole style set. The box accepts child controls and handles mouse capture, clicks
  // and double clicks.
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  horz_ = std::make_unique<TControlScrollBar>(this, sbHorizontal);
  vert_ = std::make_unique<TControlScrollBar>(this, sbVertical);
  // Default size of 185 by 41.
  SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() = default;

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  // A single border uses the sunken edge under Ctl3D, and a plain border otherwise.
  if (borderStyle_ == bsSingle) {
    if (GetCtl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TScrollBox::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // The bars are set once the window exists, since Update skips the native bar without one.
  UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  // The border is a creation style, so the window is recreated.
  RecreateWnd();
}

void TScrollBox::ScrollBy(int32_t DeltaX, int32_t DeltaY) {
  // A zero move does nothing.
  if (DeltaX == 0 && DeltaY == 0) return;
  // Alignment is held off while children move, so no realign or scroll bar update runs part way
  // through the move.
  DisableAlign();
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
  }
  EnableAlign();
  Invalidate();
}

void TScrollBox::ScrollInView(TControl* AControl) {
  // Only direct children can be scrolled into view.
  if (!AControl || AControl->Parent() != this) return;
  TRect client = GetClientRect();
  TRect r = AControl->GetBoundsRect();
  // A child off to the left or top is scrolled so its left or top edge shows. A child past the
  // right or bottom scrolls by the overhang, but never by more than its own left or top.
  if (r.Left < 0)
    horz_->SetPosition(horz_->GetPosition() + r.Left);
  else if (r.Right > client.Right)
    horz_->SetPosition(horz_->GetPosition() + std::min(r.Right - client.Right, r.Left));
  if (r.Top < 0)
    vert_->SetPosition(vert_->GetPosition() + r.Top);
  else if (r.Bottom > client.Bottom)
    vert_->SetPosition(vert_->GetPosition() + std::min(r.Bottom - client.Bottom, r.Top));
}

void TScrollBox::UpdateScrollBars() {
  // The flag guards against re-entry. Update can scroll, scrolling realigns, and realigning calls
  // this again. Nothing is done while loading.
  if (updatingBars_ || ComponentState().Contains(csLoading)) return;
  // Cleared by the guard below on every exit.
  updatingBars_ = true;
  struct TClear {
    bool& f;
    ~TClear() { f = false; }
  } clear{updatingBars_};
  if (GetAutoScroll()) {
    // The contents reach as far as the children that do not follow the client size.
    int32_t right = 0, bottom = 0;
    // Only visible children count toward the content size.
    for (int32_t i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (!c->GetVisible()) continue;
      TAlign a = c->GetAlign();
      // The current scroll position is added back, so the range is measured in unscrolled content
      // coordinates. Example: a child at left -100, width 300, scrolled by 100, reaches 300.
      if (a == alNone || a == alLeft) right = std::max(right, c->Left() + c->Width() + horz_->position_);
      if (a == alNone || a == alTop) bottom = std::max(bottom, c->Top() + c->Height() + vert_->position_);
    }
    // The margin is added only when some child reaches past 0.
    horz_->range_ = right > 0 ? right + horz_->margin_ : 0;
    vert_->range_ = bottom > 0 ? bottom + vert_->margin_ : 0;
  }
  // Showing one bar narrows the client: the other is decided again.
  for (int pass = 0; pass < 2; ++pass) {
    // Two passes: if the first shows one bar, the other bar is decided again against the narrower
    // client.
    horz_->Update();
    vert_->Update();
  }
}

void TScrollBox::AlignControls(TControl* AControl, TRect& Rect) {
  // Each alignment is followed by new scroll ranges.
  TScrollingWinControl::AlignControls(AControl, Rect);
  UpdateScrollBars();
}

void TScrollBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // lParam 0 means the window's own scroll bar, not a separate scroll bar control.
      if (Message.LParam == 0) {
        // The 16 bits of the message cannot carry a long range: the track position is asked for.
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        si.nTrackPos = 0;
        // The 32-bit track position is read from the bar itself, in place of the 16-bit value in
        // the message.
        GetScrollInfo(Handle(), Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, &si);
        (Message.Msg == WM_HSCROLL ? horz_ : vert_)->ScrollMessage(LOWORD(Message.WParam), si.nTrackPos);
        return;
      }
      break;
    case WM_SIZE:
      // The base class handles the resize first, so the client size is current when the bars are
      // updated.
      TScrollingWinControl::Dispatch(Message);
      UpdateScrollBars();
      return;
    default:
      break;
  }
  TScrollingWinControl::Dispatch(Message);
}
