// The framework's control classes.
//
// Sections: registry and published types / size constraints / control canvas / TControl: life,
// bounds, state / TControl: messages and mouse / TControl: dragging and docking / TWinControl:
// life and children / TWinControl: window / TWinControl: docking / TWinControl: alignment / TWinControl:
// focus and keys / TWinControl: messages and painting / painted controls / hint window / free functions.
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"

// ============================================================================ registry and published types

namespace {

// The controls' part of ControlLayoutChanges (controls live on the main thread).
uint64_t g_controlLayoutChanges = 0;
// Every change that can move or reveal a control bumps this counter: bounds, visibility, child
// lists, z-order, child order and destruction. ControlLayoutChanges adds the window part, so two
// equal readings mean the controls' layout did not change in between. It is a plain increment with
// no lock.
void ControlLayoutChanged() { ++g_controlLayoutChanges; }

// Maps each window handle to the control bound to it. InitWndProc and CreateWindowHandle add
// entries; DestroyWindowHandle and WM_NCDESTROY erase them; FindControl reads it. As a
// function-local static it is built on first use, not during static initialisation.
std::unordered_map<HWND, TWinControl*>& WindowControls() {
  static std::unordered_map<HWND, TWinControl*> map;
  return map;
}

// The control whose window is being made: the window class's first procedure binds to it.
TWinControl* g_creating = nullptr;
// A windowless control holding the capture (its parent's window has the system's capture).
TControl* g_captureControl = nullptr;

// The canvases that hold a DC they must release, each got through GetDeviceContext.
// TControlCanvas::CreateHandle adds one and FreeHandle removes it. FreeDeviceContexts empties the
// list after each message in MainWndProc and before a window is destroyed.
std::vector<TControlCanvas*>& CanvasesWithDC() {
  static std::vector<TControlCanvas*> list;
  return list;
}

// The one function that shows a control's popup menu. It stays empty until SetPopupMenuHandler
// installs one, and WMContextMenu tests it before calling, so a program without a handler simply
// shows no menu.
TPopupMenuHandler& PopupMenuHandlerSlot() {
  static TPopupMenuHandler handler;
  return handler;
}

// One drag at a time: the source, whether it started, where the mouse went down, the threshold
// and the control last dragged over.
struct TDragRecord {
  // The control that called BeginDrag. While it is set, a drag is pending or running, and
  // BeginDrag refuses to start another.
  TControl* Source = nullptr;
  // False until the mouse has moved Threshold pixels from Start, or BeginDrag was called with
  // Immediate. Until then the press still acts as a press, and a release still becomes a click.
  bool Started = false;
  // The screen position of the press, read with GetCursorPos when BeginDrag runs.
  TPoint Start;
  // Distance in pixels, measured as the larger of the x and y offsets. With Start at (100,100), a
  // move to (103,104) gives 4 and no drag; a move to (100,105) gives 5 and starts the drag.
  int32_t Threshold = 5;
  // The control that last got DragOver, so that it gets dsDragLeave when the mouse moves to
  // another control.
  TControl* Target = nullptr;
  // The answer of the last DragOver. It picks the cursor, and on a drop it decides whether Target
  // gets DragDrop.
  bool Accepted = false;
};
// Reset by assigning a fresh TDragRecord, which restores the default threshold of 5 and clears
// every pointer at once.
TDragRecord g_drag;

// The frame that shows where a dock drag would put its control: a topmost popup without
// activation, cut to a ring, so that what lies inside stays visible and the mouse passes.
class TDockFrame : public TCustomControl {
 public:
  // Width of the ring in pixels. The inner rectangle is inset by it on all four sides.
  static constexpr int32_t Thickness = 3;
  // No owner and no parent, so it is a top-level popup. It starts hidden and black, and its window
  // is made on the first ShowAt through GetHandle.
  TDockFrame() : TCustomControl(nullptr) {
    SetVisible(false);
    SetColor(clBlack);
  }
  // Shows the frame around R (screen coordinates); an empty R hides it.
  void ShowAt(const TRect& R) {
    // An empty rectangle hides the frame. The handle is tested with HandleAllocated first, so
    // hiding a frame that was never shown makes no window.
    if (R.Width() <= 0 || R.Height() <= 0) {
      if (HandleAllocated() && IsWindowVisible(GetHandle())) ShowWindow(GetHandle(), SW_HIDE);
      return;
    }
    // Only a new rectangle, or a frame that is hidden, rebuilds the region. Mouse moves over the
    // same spot therefore do not recreate and reapply the region each time.
    if (R != shown_ || !IsWindowVisible(GetHandle())) {
      SetBounds(R.Left, R.Top, R.Width(), R.Height());
      // The ring is the whole window less the inner rectangle. For R of 100x50 and Thickness 3,
      // the inner part is (3,3)-(97,47), which leaves a 3-pixel border. The inner region is
      // deleted once combined, and the ring is handed to SetWindowRgn.
      HRGN ring = CreateRectRgn(0, 0, R.Width(), R.Height());
      HRGN inner = CreateRectRgn(Thickness, Thickness, R.Width() - Thickness, R.Height() - Thickness);
      CombineRgn(ring, ring, inner, RGN_DIFF);
      DeleteObject(inner);
      SetWindowRgn(GetHandle(), ring, TRUE);
      // Shown topmost without activation, so the window the drag started in keeps the focus and
      // keeps receiving the captured mouse.
      SetWindowPos(GetHandle(), HWND_TOPMOST, R.Left, R.Top, R.Width(), R.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
      shown_ = R;
    }
  }

 protected:
  // A popup with no parent window. As a tool window it stays off the taskbar; it is kept topmost,
  // and it never takes activation.
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = nullptr;
  }
  // Fills the whole client area. The window region set in ShowAt clips the fill to the ring.
  void Paint() override {
    GetCanvas()->GetBrush()->SetColor(GetColor());
    GetCanvas()->FillRect(GetClientRect());
  }

 private:
  TRect shown_{};
};

// A dock drag beside g_drag: its object (made here unless OnStartDock gave one), the site
// last asked and whether it accepted, the grip (mouse less the control's origin) and the frame.
struct TDockRecord {
  // Holds the drag object when the control made its own, because OnStartDock gave none. Object
  // then points into it.
  std::unique_ptr<TDragDockObject> Own;
  // Non-null marks the drag as a dock drag. DragStep and EndDrag route to DockStep and FinishDock
  // while it is set.
  TDragDockObject* Object = nullptr;
  // The site that last got DockOver, so that it gets dsDragLeave when the mouse leaves it.
  TWinControl* Site = nullptr;
  bool Accepted = false;
  // The press point less the control's top-left corner, both in screen coordinates. DockStep
  // subtracts it from the mouse so the control stays under the mouse at the spot that was grabbed.
  TPoint Grip;
  std::unique_ptr<TDockFrame> Frame;
};
// The one dock record. ResetDock clears it, and FinishDock clears it before calling any handler.
TDockRecord g_dock;
// The dock sites, in the order they became sites.
std::vector<TWinControl*> g_dockSites;

// The frame is moved out first, so it is destroyed at the end of the function, when g_dock is
// already a fresh record. Destroying it inside the assignment would run the frame's control
// destructors, which read g_dock and g_drag, while the record was half overwritten.
void ResetDock() {
  std::unique_ptr<TDockFrame> frame = std::move(g_dock.Frame);
  g_dock = TDockRecord();
}

AnsiString NoParentMessage(const TComponent* c) {
  return "Control '" + c->GetName() + "' has no parent window";
}

// Removes every occurrence of x. A value that is not in the list leaves the list unchanged.
template <class T>
void EraseFromList(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// True for any anchors other than the default left plus top. Only such controls take part in
// AlignControls' early test and in AnchorControls.
bool IsAnchoredSpecially(TAnchors a) { return a != TAnchors{akLeft, akTop}; }

}  // namespace

PL_ENUM_NAMES(TMouseButton, "mbLeft", "mbRight", "mbMiddle")
PL_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
PL_ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
PL_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
PL_ENUM_NAMES(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly")
PL_ENUM_NAMES(TDragMode, "dmManual", "dmAutomatic")
PL_ENUM_NAMES(TDragKind, "dkDrag", "dkDock")
PL_ENUM_NAMES(TBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")

const TTypeInfo& CursorTypeInfo() {
  // The Cursor and DragCursor properties use this type, so the listed cursor constants have
  // identifiers in streams. It is built once, on the first call.
  static const TTypeInfo info = IntegerTypeWithIdents(
      "TCursor", {{"crDefault", crDefault},     {"crNone", crNone},           {"crArrow", crArrow},
                  {"crCross", crCross},         {"crIBeam", crIBeam},         {"crSizeNESW", crSizeNESW},
                  {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},   {"crSizeWE", crSizeWE},
                  {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
                  {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},       {"crVSplit", crVSplit},
                  {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},     {"crNo", crNo},
                  {"crAppStart", crAppStart},   {"crHelp", crHelp},           {"crHandPoint", crHandPoint},
                  {"crSizeAll", crSizeAll}},
      TypeInfoOf<TCursor>());
  return info;
}

const TTypeInfo& ControlCoordTypeInfo() {
  // Left, Top, Width and Height are typed with this range, the same bounds ClampControlCoord
  // enforces.
  static const TTypeInfo info = IntegerSubrange("TControlCoord", -MaxControlCoord, MaxControlCoord);
  return info;
}

// Takes 64 bits so that sums of two coordinates, formed in int64 by the callers, clamp instead of
// wrapping. For example, MaxControlCoord plus 10 comes back as MaxControlCoord, and a large
// negative value as -MaxControlCoord.
int32_t ClampControlCoord(int64_t Value) {
  return int32_t(std::clamp<int64_t>(Value, -MaxControlCoord, MaxControlCoord));
}

const TClassInfo& TSizeConstraints::ClassInfo() {
  // All four limits default to 0, which ConstrainedResize reads as no limit.
  static const TClassInfo info =
      TClassInfo::Of<TSizeConstraints, TPersistent>("TSizeConstraints")
          .Prop("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight)
          .Default(0)
          .Prop("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth)
          .Default(0)
          .Prop("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight)
          .Default(0)
          .Prop("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth)
          .Default(0);
  return info;
}

const TClassInfo& TControlCanvas::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TControlCanvas, TCanvas>("TControlCanvas");
  return info;
}

namespace {
// Stored predicates: a property inherited from the parent is not written. Only when the matching
// Parent flag is false does the value itself go into the stream.
bool ColorStored(TControl* c) { return !c->GetParentColor(); }
bool FontStored(TControl* c) { return !c->GetParentFont(); }
bool ShowHintStored(TControl* c) { return !c->GetParentShowHint(); }
bool BiDiModeStored(TControl* c) { return !c->GetParentBiDiMode(); }
bool Ctl3DStored(TWinControl* c) { return !c->GetParentCtl3D(); }
}  // namespace

const TClassInfo& TControl::ClassInfo() {
  // Left, Top, Width and Height use the clamped coordinate type. Color, Font, ShowHint and
  // BiDiMode are written only when they are not inherited, through the predicates above.
  static const TClassInfo info =
      TClassInfo::Of<TControl, TComponent>("TControl")
          .Prop("Left", &TControl::GetLeft, &TControl::SetLeft)
          .Type(ControlCoordTypeInfo())
          .Prop("Top", &TControl::GetTop, &TControl::SetTop)
          .Type(ControlCoordTypeInfo())
          .Prop("Width", &TControl::GetWidth, &TControl::SetWidth)
          .Type(ControlCoordTypeInfo())
          .Prop("Height", &TControl::GetHeight, &TControl::SetHeight)
          .Type(ControlCoordTypeInfo())
          .Prop("Cursor", &TControl::GetCursor, &TControl::SetCursor)
          .Default(crDefault)
          .Type(CursorTypeInfo())
          .Prop("Hint", &TControl::GetHint, &TControl::SetHint)
          .Prop("HelpContext", &TControl::GetHelpContext, &TControl::SetHelpContext)
          .Default(0)
          .Prop("Align", &TControl::GetAlign, &TControl::SetAlign)
          .Default(alNone)
          .Prop("Anchors", &TControl::GetAnchors, &TControl::SetAnchors)
          .Default(TAnchors{akLeft, akTop})
          .Prop("AutoSize", &TControl::GetAutoSize, &TControl::SetAutoSize)
          .Default(false)
          .Prop("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode)
          .Stored(&BiDiModeStored)
          .Prop("Caption", &TControl::GetCaption, &TControl::SetCaption)
          .Prop("Color", &TControl::GetColor, &TControl::SetColor)
          .Stored(&ColorStored)
          .Type(ColorTypeInfo())
          .Object("Constraints", &TControl::GetConstraints, &TControl::SetConstraints)
          .Prop("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor)
          .Default(crDrag)
          .Type(CursorTypeInfo())
          .Prop("DragKind", &TControl::GetDragKind, &TControl::SetDragKind)
          .Default(dkDrag)
          .Prop("DragMode", &TControl::GetDragMode, &TControl::SetDragMode)
          .Default(dmManual)
          .Prop("Enabled", &TControl::GetEnabled, &TControl::SetEnabled)
          .Default(true)
          .Object("Font", &TControl::GetFont, &TControl::SetFont)
          .Stored(&FontStored)
          .Prop("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode)
          .Default(true)
          .Prop("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor)
          .Default(true)
          .Prop("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont)
          .Default(true)
          .Prop("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint)
          .Default(true)
          .Object("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu)
          .Prop("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint)
          .Stored(&ShowHintStored)
          .Prop("Visible", &TControl::GetVisible, &TControl::SetVisible)
          .Default(true)
          .Event("OnClick", &TControl::OnClick)
          .Event("OnContextPopup", &TControl::OnContextPopup)
          .Event("OnDblClick", &TControl::OnDblClick)
          .Event("OnDragDrop", &TControl::OnDragDrop)
          .Event("OnDragOver", &TControl::OnDragOver)
          .Event("OnEndDrag", &TControl::OnEndDrag)
          .Event("OnMouseDown", &TControl::OnMouseDown)
          .Event("OnMouseMove", &TControl::OnMouseMove)
          .Event("OnMouseUp", &TControl::OnMouseUp)
          .Event("OnMouseWheel", &TControl::OnMouseWheel)
          .Event("OnMouseWheelDown", &TControl::OnMouseWheelDown)
          .Event("OnMouseWheelUp", &TControl::OnMouseWheelUp)
          .Event("OnResize", &TControl::OnResize)
          .Event("OnStartDrag", &TControl::OnStartDrag)
          .Event("OnStartDock", &TControl::OnStartDock)
          .Event("OnEndDock", &TControl::OnEndDock)
          .Event("OnCanResize", &TControl::OnCanResize);
  return info;
}

const TClassInfo& TWinControl::ClassInfo() {
  // TabOrder defaults to -1, the value GetTabOrder gives a control that has no parent or is not in
  // its parent's tab list.
  static const TClassInfo info =
      TClassInfo::Of<TWinControl, TControl>("TWinControl")
          .Prop("Ctl3D", &TWinControl::GetCtl3D, &TWinControl::SetCtl3D)
          .Stored(&Ctl3DStored)
          .Prop("ParentCtl3D", &TWinControl::GetParentCtl3D, &TWinControl::SetParentCtl3D)
          .Default(true)
          .Prop("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder)
          .Default(-1)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(false)
          .Prop("DockSite", &TWinControl::GetDockSite, &TWinControl::SetDockSite)
          .Default(false)
          .Event("OnDockDrop", &TWinControl::OnDockDrop)
          .Event("OnDockOver", &TWinControl::OnDockOver)
          .Event("OnGetSiteInfo", &TWinControl::OnGetSiteInfo)
          .Event("OnUnDock", &TWinControl::OnUnDock)
          .Event("OnEnter", &TWinControl::OnEnter)
          .Event("OnExit", &TWinControl::OnExit)
          .Event("OnKeyDown", &TWinControl::OnKeyDown)
          .Event("OnKeyPress", &TWinControl::OnKeyPress)
          .Event("OnKeyUp", &TWinControl::OnKeyUp);
  return info;
}

const TClassInfo& TDragDockObject::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TDragDockObject, TObject>("TDragDockObject");
  return info;
}

const TClassInfo& TGraphicControl::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGraphicControl, TControl>("TGraphicControl");
  return info;
}

const TClassInfo& TCustomControl::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TCustomControl, TWinControl>("TCustomControl");
  return info;
}

const TClassInfo& THintWindow::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<THintWindow, TCustomControl>("THintWindow");
  return info;
}

// ============================================================================ size constraints =

void TSizeConstraints::Assign(TPersistent* Source) {
  // Copies the four fields directly, without Set's clamping and cross-adjustment, and raises one
  // Change for all four. Any other kind of source goes to TPersistent::Assign.
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    minHeight_ = s->minHeight_;
    maxHeight_ = s->maxHeight_;
    minWidth_ = s->minWidth_;
    maxWidth_ = s->maxWidth_;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

// Negative values become 0, which means no limit, and an unchanged value returns without Change.
// With a minimum of 50, setting the maximum to 30 lowers the minimum to 30. With a maximum of 100,
// setting the minimum to 120 raises the maximum to 120. A maximum of 0 drags nothing.
void TSizeConstraints::Set(int32_t& field, int32_t value) {
  value = std::max(value, 0);
  if (field == value) return;
  field = value;
  // A maximum below the minimum drags the minimum along, and the other way round.
  if (&field == &maxHeight_ && maxHeight_ > 0 && maxHeight_ < minHeight_) minHeight_ = maxHeight_;
  if (&field == &maxWidth_ && maxWidth_ > 0 && maxWidth_ < minWidth_) minWidth_ = maxWidth_;
  if (&field == &minHeight_ && maxHeight_ > 0 && minHeight_ > maxHeight_) maxHeight_ = minHeight_;
  if (&field == &minWidth_ && maxWidth_ > 0 && minWidth_ > maxWidth_) maxWidth_ = minWidth_;
  Change();
}

// Each setter goes through Set, which compares field addresses to know which partner limit to
// adjust.
void TSizeConstraints::SetMaxHeight(int32_t Value) { Set(maxHeight_, Value); }
void TSizeConstraints::SetMaxWidth(int32_t Value) { Set(maxWidth_, Value); }
void TSizeConstraints::SetMinHeight(int32_t Value) { Set(minHeight_, Value); }
void TSizeConstraints::SetMinWidth(int32_t Value) { Set(minWidth_, Value); }

// TControl hooks OnChange to ConstraintsChanged, so every change to a limit re-runs AdjustSize on
// the control.
void TSizeConstraints::Change() { OnChange(this); }

// ============================================================================ control canvas ===

TControlCanvas::TControlCanvas() = default;

// Releases a DC that is still held, so the canvas never outlives its ReleaseDC.
TControlCanvas::~TControlCanvas() { FreeHandle(); }

// The held DC belongs to the old control's window, so it is released before the canvas is switched
// to another control.
void TControlCanvas::SetControl(TControl* Value) {
  if (control_ == Value) return;
  FreeHandle();
  control_ = Value;
}

// Asks the control for a DC. For a windowless control the DC is its parent's, with the origin
// moved and clipped to the control. The window is kept for ReleaseDC, and the canvas joins the
// list that FreeDeviceContexts empties.
void TControlCanvas::CreateHandle() {
  if (!control_) return;
  HWND window = nullptr;
  HDC dc = control_->GetDeviceContext(window);
  if (!dc) return;
  dc_ = dc;
  window_ = window;
  CanvasesWithDC().push_back(this);
  SetHandle(dc);
}

// dc_ is cleared and the canvas detached before ReleaseDC, so nothing can draw into a released DC.
// A paint DC bound with BindPaintDC leaves dc_ null, so it is never released here.
void TControlCanvas::FreeHandle() {
  if (!dc_) return;
  HDC dc = dc_;
  dc_ = nullptr;
  SetHandle(nullptr);
  ReleaseDC(window_, dc);
  window_ = nullptr;
  EraseFromList(CanvasesWithDC(), this);
}

// A DC from WM_PAINT belongs to the painter. Any held DC is released first, and dc_ stays null so
// FreeHandle leaves this one alone.
void TControlCanvas::BindPaintDC(HDC DC) {
  FreeHandle();
  SetHandle(DC);
}

// The loop runs over a copy, because FreeHandle erases each canvas from the list it is walking.
void FreeDeviceContexts() {
  auto list = CanvasesWithDC();
  for (TControlCanvas* c : list) c->FreeHandle();
}

// Binds a canvas to a paint DC for the length of a scope, locked.
struct TCanvasPaintScope {
  // Locks the canvas for the paint. The destructor only detaches the DC and unlocks: the DC
  // belongs to whoever began the paint, so no ReleaseDC happens here.
  TControlCanvas* Canvas;
  TCanvasPaintScope(TControlCanvas* canvas, HDC dc) : Canvas(canvas) {
    Canvas->Lock();
    Canvas->BindPaintDC(dc);
  }
  ~TCanvasPaintScope() {
    Canvas->SetHandle(nullptr);
    Canvas->Unlock();
  }
};

// ============================================================================ TControl: life, bounds, state

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // WindowProc starts at this control's WndProc and may be replaced later. By default the control
  // captures the mouse, raises clicks, lets its caption follow its name and takes double clicks.
  // Changes to the constraints or the font report back to the control.
  WindowProc = TWndMethod(this, &TControl::WndProc);
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  constraints_ = std::make_unique<TSizeConstraints>(this);
  constraints_->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
  font_ = std::make_unique<TFont>();
  font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

// The order matters. The layout counter and the application hear of the control first, then
// capture is dropped. The dock record is reset only when this control is the drag source, before
// the drag record is cleared. Removal from the parent comes last, while the control is still
// whole.
TControl::~TControl() {
  ControlLayoutChanged();
  if (Application) Application->ControlDestroyed(this);
  if (g_captureControl == this) SetCaptureControl(nullptr);
  if (g_drag.Source == this) ResetDock();
  if (g_drag.Source == this || g_drag.Target == this) g_drag = TDragRecord();
  SetParent(nullptr);
}

// Left and top are clamped. The size goes through CheckNewSize, which may change it or refuse the
// call. The old area is invalidated before the fields change and the new area after. Resize runs
// only when the size changed and nothing is loading.
void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  ALeft = ClampControlCoord(ALeft);
  ATop = ClampControlCoord(ATop);
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  bool sized = AWidth != width_ || AHeight != height_;
  InvalidateControl(visible_, false);
  ControlLayoutChanged();
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  // AnchorControls sets inAnchorMove_, so moves made by anchoring keep the rules recorded when the
  // control was last placed. Any other move records new rules from the new position.
  if (!inAnchorMove_) UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (sized && !ComponentState().Contains(csLoading)) Resize();
}

// Order of steps: clamp, auto-size, OnCanResize (asked only when the size differs from the current
// one), constraints, then clamp again. With MaxWidth 200, a request for 500 comes out as 200. A
// refusal from OnCanResize returns false, and SetBounds then changes nothing, not even the
// position.
bool TControl::CheckNewSize(int32_t& NewWidth, int32_t& NewHeight) {
  NewWidth = std::clamp(NewWidth, 0, MaxControlCoord);
  NewHeight = std::clamp(NewHeight, 0, MaxControlCoord);
  int32_t w = NewWidth, h = NewHeight;
  // When CanAutoSize refuses, anything it wrote into w and h is dropped, and the requested size
  // goes on.
  if (autoSize_ && !ComponentState().Contains(csLoading) && !CanAutoSize(w, h)) {
    w = NewWidth;
    h = NewHeight;
  }
  if ((w != width_ || h != height_) && !CanResize(w, h)) return false;
  ConstrainedResize(w, h);
  // Handlers and constraints may ask for anything.
  NewWidth = std::clamp(w, 0, MaxControlCoord);
  NewHeight = std::clamp(h, 0, MaxControlCoord);
  return true;
}

// A limit of 0 is skipped. The minimum is applied after the maximum. Set keeps a nonzero maximum
// at or above the minimum, so the two do not conflict.
void TControl::ConstrainedResize(int32_t& Width, int32_t& Height) {
  const TSizeConstraints& c = *constraints_;
  if (c.GetMaxWidth() > 0) Width = std::min(Width, c.GetMaxWidth());
  if (c.GetMinWidth() > 0) Width = std::max(Width, c.GetMinWidth());
  if (c.GetMaxHeight() > 0) Height = std::min(Height, c.GetMaxHeight());
  if (c.GetMinHeight() > 0) Height = std::max(Height, c.GetMinHeight());
}

// The handler gets the size by reference: it may change it, and it may refuse by clearing resize.
bool TControl::CanResize(int32_t& NewWidth, int32_t& NewHeight) {
  bool resize = true;
  OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

// The base class accepts any size. Descendants that compute their own size change the width and
// height here.
bool TControl::CanAutoSize(int32_t&, int32_t&) { return true; }

// Setting the current bounds again runs them through CheckNewSize, so auto-size and constraints
// take effect without any move.
void TControl::AdjustSize() {
  if (!ComponentState().Contains(csLoading)) SetBounds(left_, top_, width_, height_);
}

// Turning auto-size off keeps the current size. Turning it on sizes the control at once.
void TControl::SetAutoSize(bool Value) {
  if (autoSize_ == Value) return;
  autoSize_ = Value;
  if (Value) AdjustSize();
}

void TControl::ConstraintsChanged(TObject*) { AdjustSize(); }

// Width is the current width less the current client width plus the new one. With width 120 and
// client width 100, setting 200 gives 220. The sum is formed in 64 bits and clamped.
void TControl::SetClientWidth(int32_t Value) {
  SetBounds(left_, top_, ClampControlCoord(int64_t(width_) - GetClientWidth() + Value), height_);
}

void TControl::SetClientHeight(int32_t Value) {
  SetBounds(left_, top_, width_, ClampControlCoord(int64_t(height_) - GetClientHeight() + Value));
}

// A windowless control has no frame, so its client area is its whole bounds.
TRect TControl::GetClientRect() { return Rect(0, 0, width_, height_); }

// Sums the positions up the parent chain. A control with no parent reports its own position.
TPoint TControl::GetClientOrigin() {
  if (!parent_) return {left_, top_};
  TPoint p = parent_->GetClientOrigin();
  return {p.X + left_, p.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint Point) {
  TPoint o = GetClientOrigin();
  return {Point.X + o.X, Point.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) {
  TPoint o = GetClientOrigin();
  return {Point.X - o.X, Point.Y - o.Y};
}

// Each alignment gets the anchors of the edges it clings to, so a later move out of alignment
// keeps following those edges. alNone and alCustom keep whatever anchors were set.
void TControl::SetAlign(TAlign Value) {
  if (align_ == Value) return;
  TAlign old = align_;
  align_ = Value;
  anchors_ = (Value == alNone || Value == alCustom) ? anchors_
             : Value == alTop                       ? TAnchors{akLeft, akTop, akRight}
             : Value == alBottom                    ? TAnchors{akLeft, akRight, akBottom}
             : Value == alLeft                      ? TAnchors{akLeft, akTop, akBottom}
             : Value == alRight                     ? TAnchors{akRight, akTop, akBottom}
                                                    : TAnchors{akLeft, akTop, akRight, akBottom};
  // Leaving a fill keeps the size it had.
  if (Value == alNone && old != alNone && !ComponentState().Contains(csLoading)) anchors_ = {akLeft, akTop};
  // The parent re-lays out its children, this one included.
  RequestAlign();
}

// While loading, the rules are left alone; Loaded records them once the control is placed.
void TControl::SetAnchors(TAnchors Value) {
  if (anchors_ == Value) return;
  anchors_ = Value;
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

// Records the distances to each edge of the parent's client area. In a 400x300 parent, a control
// at (10,20) of 100x50 gets the rules (10,20,290,230). A parent with a 0x0 client area leaves the
// rules marked invalid, so a parent not yet sized does not stretch its children.
void TControl::UpdateAnchorRules() {
  if (!parent_ || ComponentState().Contains(csLoading)) return;
  TRect pc = parent_->GetClientRect();
  anchorParentSize_ = {pc.Width(), pc.Height()};
  anchorRules_ = Rect(left_, top_, pc.Width() - (left_ + width_), pc.Height() - (top_ + height_));
  anchorsValid_ = pc.Width() > 0 || pc.Height() > 0;
}

// Windowless or windowed, the parent does the aligning. A control without a parent has nothing to
// align against.
void TControl::RequestAlign() {
  if (parent_) parent_->AlignControl(this);
}

// A control cannot parent itself. The old parent lets go first, and the rules are recorded only
// after the insertion, since they depend on the new parent's client area.
void TControl::SetParent(TWinControl* AParent) {
  if (parent_ == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

// The new value travels in WParam of CM_VISIBLECHANGED. The alignment request comes after it, so a
// hidden aligned control gives up its strip.
void TControl::SetVisible(bool Value) {
  if (visible_ == Value) return;
  VisibleChanging();
  ControlLayoutChanged();
  visible_ = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

void TControl::Show() { SetVisible(true); }

void TControl::Hide() { SetVisible(false); }

// Needs a parent as well as being visible, so a windowless control with no parent never counts as
// showing.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

// The message is sent after the field changes, so its handlers read the new state.
void TControl::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// Goes through messages so that a window which keeps its own text answers. The buffer has one byte
// more for the terminator. The reply is clamped to 0..len, so a short or odd reply cannot size the
// string past what was read.
AnsiString TControl::GetText() {
  LRESULT len = Perform(WM_GETTEXTLENGTH, 0, 0);
  if (len <= 0) return {};
  std::string buf(size_t(len) + 1, '\0');
  LRESULT got = Perform(WM_GETTEXT, WPARAM(buf.size()), reinterpret_cast<LPARAM>(buf.data()));
  buf.resize(size_t(std::clamp<LRESULT>(got, 0, len)));
  return buf;
}

// An unchanged text sends nothing, not even CM_TEXTCHANGED.
void TControl::SetText(const AnsiString& Value) {
  if (GetText() == Value) return;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

// An explicit colour stops inheritance. The CM_PARENTCOLORCHANGED handler calls this too and sets
// the flag back afterwards.
void TControl::SetColor(TColor Value) {
  if (color_ == Value) return;
  color_ = Value;
  parentColor_ = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

// Turning inheritance on pulls the parent's colour at once. While a stream is read, ReadState does
// this after reading instead.
void TControl::SetParentColor(bool Value) {
  if (parentColor_ == Value) return;
  parentColor_ = Value;
  if (parent_ && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Every change to the font clears the inherit flag, including the Assign done by the parent-font
// handler, which sets the flag back right after.
void TControl::FontChanged(TObject*) {
  parentFont_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (parentFont_ == Value) return;
  parentFont_ = Value;
  if (parent_ && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// The inherit flag is cleared even when the value is unchanged, so an explicit set always stops
// inheritance.
void TControl::SetShowHint(bool Value) {
  if (showHint_ != Value) {
    showHint_ = Value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
  }
  parentShowHint_ = false;
}

void TControl::SetParentShowHint(bool Value) {
  if (parentShowHint_ == Value) return;
  parentShowHint_ = Value;
  if (parent_ && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

// As with ShowHint, the inherit flag is cleared before the comparison.
void TControl::SetBiDiMode(TBiDiMode Value) {
  parentBiDiMode_ = false;
  if (biDiMode_ == Value) return;
  biDiMode_ = Value;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (parentBiDiMode_ == Value) return;
  parentBiDiMode_ = Value;
  if (parent_ && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// Under right-to-left alignment, right and left swap. DT_RIGHT is removed; text without DT_RIGHT
// or DT_CENTER, which is left-aligned, gets DT_RIGHT; centred text stays. For example,
// DT_WORDBREAK alone becomes DT_RIGHT|DT_WORDBREAK.
int32_t TControl::DrawTextBiDiModeFlags(int32_t Flags) const {
  if (UseRightToLeftAlignment()) {
    if ((Flags & DT_RIGHT) == DT_RIGHT)
      Flags &= ~DT_RIGHT;
    else if ((Flags & DT_CENTER) == 0)
      Flags |= DT_RIGHT;
  }
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  return Flags;
}

// CM_CURSORCHANGED lets a windowed control refresh the cursor at once when the mouse is over it.
void TControl::SetCursor(TCursor Value) {
  if (cursor_ == Value) return;
  cursor_ = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

// The free notification makes Notification clear the pointer when the menu is destroyed, so the
// control is not left pointing at a freed menu.
void TControl::SetPopupMenu(TComponent* Value) {
  if (popupMenu_ == Value) return;
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = Value;
  if (Value) Value->FreeNotification(this);
}

// The link is made even for a null action, which unlinks the control. The action's properties are
// applied now unless the control is loading; Loaded applies them then.
void TControl::SetAction(TComponent* Value) {
  if (action_ == Value) return;
  if (action_) action_->RemoveFreeNotification(this);
  action_ = Value;
  LinkControlAction(this, Value);
  if (Value) {
    Value->FreeNotification(this);
    if (!ComponentState().Contains(csLoading)) ActionChange(Value, true);
  }
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  ApplyActionToControl(this, Sender, CheckDefaults);
}

// Runs when streaming has finished: the action is applied, the anchor rules are recorded from the
// loaded bounds, and the parent aligns.
void TControl::Loaded() {
  TComponent::Loaded();
  if (action_) ActionChange(action_, true);
  UpdateAnchorRules();
  RequestAlign();
}

// csReadingState holds while the stream is read and is cleared on an exception too. Afterwards the
// inherited properties are pulled, since their setters skipped that step while reading.
void TControl::ReadState(TReader* Reader) {
  ControlState.Include(csReadingState);
  try {
    TComponent::ReadState(Reader);
  } catch (...) {
    ControlState.Exclude(csReadingState);
    throw;
  }
  ControlState.Exclude(csReadingState);
  if (parent_) {
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
}

// The caption follows a rename only when it still equals the old name. It also needs csSetCaption,
// and neither this control nor an owning control may be loading. For example, "Button1" with
// caption "Button1" renamed to "OK" shows "OK", while a caption of "Save" stays.
void TControl::SetName(const AnsiString& NewName) {
  bool follow = ControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                GetName() == GetText() &&
                (!Owner() || !Is<TControl>(Owner()) || !Owner()->ComponentState().Contains(csLoading));
  TComponent::SetName(NewName);
  if (follow) SetText(NewName);
}

// Clears the popup menu and the action when they are destroyed. The action is also unlinked, so
// the link does not keep a freed action.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == popupMenu_) popupMenu_ = nullptr;
  if (AComponent == action_) {
    action_ = nullptr;
    LinkControlAction(this, nullptr);
  }
}

TComponent* TControl::GetParentComponent() const { return parent_; }

// Only a windowed control can be a parent. Any other component given here is ignored.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::Resize() { OnResize(this); }

// The control passes itself in LParam.
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// Invalidates the control's rectangle in its parent's window. The background is erased unless the
// control or the parent is opaque. Without a parent window there is nothing to invalidate.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !parent_ || !parent_->HandleAllocated()) return;
  RECT r = GetBoundsRect();
  InvalidateRect(parent_->handle_, &r,
                 !(IsOpaque || parent_->ControlStyle.Contains(csOpaque)) ? TRUE : FALSE);
}

// Erases the background unless the control is opaque.
void TControl::Invalidate() { InvalidateControl(visible_, ControlStyle.Contains(csOpaque)); }

// A windowless control has no window to update, so the parent's update paints it.
void TControl::Update() {
  if (parent_) parent_->Update();
}

// An opaque control paints at once into the parent's DC, clipped to its bounds. PaintControls
// starts at this control, so siblings below it are not redrawn. Any other control invalidates and
// updates the parent, which erases the background first.
void TControl::Repaint() {
  if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
  if (ControlStyle.Contains(csOpaque)) {
    HDC dc = GetDC(parent_->handle_);
    IntersectClipRect(dc, left_, top_, left_ + width_, top_ + height_);
    parent_->PaintControls(dc, this);
    ReleaseDC(parent_->handle_, dc);
  } else {
    Invalidate();
    Update();
  }
}

// Only the windowless list is searched, so a control not found in controls_ is left alone. The
// last entry paints last and is hit first by ControlAtPos, which walks the list in reverse.
void TControl::BringToFront() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  if (std::find(list.begin(), list.end(), this) == list.end()) return;
  EraseFromList(list, this);
  list.push_back(this);
  ControlLayoutChanged();
  Invalidate();
}

// The first entry paints first and is hit last by ControlAtPos.
void TControl::SendToBack() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  if (std::find(list.begin(), list.end(), this) == list.end()) return;
  EraseFromList(list, this);
  list.insert(list.begin(), this);
  ControlLayoutChanged();
  Invalidate();
}

// Gives the parent's DC with the origin moved to this control's corner and clipped to its size.
// WindowHandle is set to the parent's window, and the DC is released on that window. A control
// with no parent throws.
HDC TControl::GetDeviceContext(HWND& WindowHandle) {
  if (!parent_) throw EInvalidOperation(NoParentMessage(this));
  HDC dc = parent_->GetDeviceContext(WindowHandle);
  MoveWindowOrg(dc, left_, top_);
  IntersectClipRect(dc, 0, 0, width_, height_);
  return dc;
}

void TControl::SendCancelMode() {
  if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(this);
}

// ============================================================================ TControl: messages and mouse

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Runs the message through WindowProc at once, without the system's queue, and returns what the
  // handlers left in Result.
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

// Mouse messages are handled here before Dispatch: double-click conversion, drag tracking,
// automatic drag and the left-button state. The wheel is excluded; it travels by its own path.
void TControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) {
    // Example: WM_LBUTTONDBLCLK less (WM_LBUTTONDBLCLK less WM_LBUTTONDOWN) is WM_LBUTTONDOWN. The
    // right and middle pairs have the same offset, so one subtraction serves all three buttons.
    bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    // Without double clicks the second press is an ordinary press.
    if (dbl && !ControlStyle.Contains(csDoubleClicks))
      Message.Msg = msg = msg - (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    // While this control is the drag source, moves and the release feed the drag. Once the drag
    // has started, they do not reach the control's own handlers. A release before the start
    // cancels the pending drag and then goes on as a normal release, so a click still fires.
    if (g_drag.Source == this && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP)) {
      TPoint screen = ClientToScreen(LParamToPoint(Message.LParam));
      // Example with threshold 5: a press at (200,200) and a move to (202,206) gives max(2,6) = 6,
      // and the drag starts at this move.
      if (!g_drag.Started && msg == WM_MOUSEMOVE &&
          std::max(std::abs(screen.X - g_drag.Start.X), std::abs(screen.Y - g_drag.Start.Y)) >=
              g_drag.Threshold) {
        g_drag.Started = true;
        StartDragging();
      }
      if (g_drag.Started) {
        DragStep(screen, msg == WM_LBUTTONUP);
        return;
      }
      if (msg == WM_LBUTTONUP) EndDrag(false);
    }
    switch (msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, Message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // An automatic drag begins on a left press and returns before Dispatch. No MouseDown event
        // is raised and no click is armed; BeginDrag takes the capture instead.
        if (dragMode_ == dmAutomatic && !ComponentState().Contains(csDesigning)) {
          BeginDrag(false);
          return;
        }
        ControlState.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP:
        ControlState.Exclude(csLButtonDown);
        break;
      default:
        break;
    }
  }
  // Everything not consumed above goes to the message table.
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      return ButtonDown(Message, mbLeft, false);
    case WM_LBUTTONDBLCLK:
      return ButtonDown(Message, mbLeft, true);
    case WM_RBUTTONDOWN:
      return ButtonDown(Message, mbRight, false);
    case WM_RBUTTONDBLCLK:
      return ButtonDown(Message, mbRight, true);
    case WM_MBUTTONDOWN:
      return ButtonDown(Message, mbMiddle, false);
    case WM_MBUTTONDBLCLK:
      return ButtonDown(Message, mbMiddle, true);
    case WM_LBUTTONUP:
      return ButtonUp(Message, mbLeft);
    case WM_RBUTTONUP:
      return ButtonUp(Message, mbRight);
    case WM_MBUTTONUP:
      return ButtonUp(Message, mbMiddle);
    // The default handler runs first; then the MouseMove event, unless the control takes no
    // standard events.
    case WM_MOUSEMOVE:
      DefaultHandler(Message);
      if (!ControlStyle.Contains(csNoStdEvents)) {
        TPoint p = LParamToPoint(Message.LParam);
        MouseMove(KeysToShiftState(WORD(Message.WParam)), p.X, p.Y);
      }
      return;
    case WM_MOUSEWHEEL:
      return MouseWheelHandler(Message);
    case CM_MOUSEWHEEL:
      return MouseWheelMessage(Message);
    case WM_CONTEXTMENU:
      return WMContextMenu(Message);
    // With the capture held, the capture is dropped, and a left button still down gets a release
    // at (-1,-1). That point lies outside the client area, so ButtonUp clears csClicked without
    // raising Click.
    case WM_CANCELMODE:
      if (GetMouseCapture()) {
        SetMouseCapture(false);
        if (ControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, PointToLParam({-1, -1}));
      } else {
        DefaultHandler(Message);
      }
      return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_BIDIMODECHANGED:
      Invalidate();
      return;
    // The area is always invalidated. The background is erased unless the control is being shown
    // and is opaque.
    case CM_VISIBLECHANGED:
      InvalidateControl(true, Message.WParam != 0 && ControlStyle.Contains(csOpaque));
      return;
    // A nonzero WParam carries the colour in LParam. Otherwise the parent's colour is used, or the
    // control keeps its own when it has no parent. SetColor clears the flag, and the next line
    // sets it back.
    case CM_PARENTCOLORCHANGED:
      if (parentColor_) {
        SetColor(Message.WParam ? TColor(Message.LParam) : parent_ ? parent_->color_ : color_);
        parentColor_ = true;
      }
      return;
    // A nonzero WParam passes a font in LParam. Otherwise the parent's font is copied, and with no
    // parent nothing is assigned. The flag is set back after the Assign cleared it.
    case CM_PARENTFONTCHANGED:
      if (parentFont_) {
        if (Message.WParam)
          font_->Assign(reinterpret_cast<TFont*>(Message.LParam));
        else if (parent_)
          font_->Assign(parent_->font_.get());
        parentFont_ = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (parentShowHint_ && parent_) {
        SetShowHint(parent_->showHint_);
        parentShowHint_ = true;
      }
      return;
    case CM_PARENTBIDIMODECHANGED:
      if (parentBiDiMode_ && parent_) {
        SetBiDiMode(parent_->biDiMode_);
        parentBiDiMode_ = true;
      }
      return;
    // A windowless control is hit everywhere in its bounds. ControlAtPos treats any nonzero answer
    // as a hit, so descendants can answer 0 for holes.
    case CM_HITTEST:
      Message.Result = HTCLIENT;
      return;
    default:
      DefaultHandler(Message);
  }
}

// A windowless control keeps its text in text_. WM_GETTEXT copies at most WParam less one bytes
// and terminates them: "Hello" with WParam 3 gives "He" and a result of 2. A zero size or a null
// buffer gets nothing.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      if (!Message.WParam || !Message.LParam) return;
      auto* out = reinterpret_cast<char*>(Message.LParam);
      size_t n = std::min<size_t>(text_.size(), Message.WParam - 1);
      std::memcpy(out, text_.data(), n);
      out[n] = 0;
      Message.Result = LRESULT(n);
      return;
    }
    case WM_GETTEXTLENGTH:
      Message.Result = LRESULT(text_.size());
      return;
    // A null text becomes empty.
    case WM_SETTEXT:
      text_ = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = TRUE;
      return;
    default:
      return;
  }
}

// The form first cancels any other mode. A left press captures the mouse; a double click raises
// DblClick at once; a single press arms csClicked, which ButtonUp turns into Click. The mouse-down
// event comes last, with ssDouble for the second press.
void TControl::ButtonDown(TMessage& Message, TMouseButton Button, bool Double) {
  SendCancelMode();
  DefaultHandler(Message);
  if (Button == mbLeft) {
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // The press of a double click raises DblClick, not a second Click.
    if (ControlStyle.Contains(csClickEvents)) {
      if (Double)
        DblClick();
      else
        ControlState.Include(csClicked);
    }
  }
  DoMouseDown(Message, Button, Double ? TShiftState{ssDouble} : TShiftState{});
}

// The click fires only when a press armed it and the release lands inside the client area, so a
// press dragged out of the control and released there raises no Click.
void TControl::ButtonUp(TMessage& Message, TMouseButton Button) {
  DefaultHandler(Message);
  if (Button == mbLeft) {
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (ControlState.Contains(csClicked)) {
      ControlState.Exclude(csClicked);
      if (GetClientRect().Contains(LParamToPoint(Message.LParam))) Click();
    }
  }
  DoMouseUp(Message, Button);
}

// The shift state from the message's key flags is joined with ssDouble for the press of a double
// click.
void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (ControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = LParamToPoint(Message.LParam);
  MouseDown(Button, KeysToShiftState(WORD(Message.WParam)) + Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (ControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = LParamToPoint(Message.LParam);
  MouseUp(Button, KeysToShiftState(WORD(Message.WParam)), p.X, p.Y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) { OnMouseMove(this, Shift, X, Y); }

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  OnMouseUp(this, Button, Shift, X, Y);
}

// The action runs when the control is linked to an action, has no OnClick of its own or has the
// action's OnExecute as OnClick, and is not being designed. In every other case OnClick is called.
void TControl::Click() {
  // A linked action runs unless the control has a handler of its own.
  TControlActionLink* link = action_ ? ControlActionLink(this) : nullptr;
  if (link && link->GetAction() && (!OnClick || OnClick == link->GetAction()->OnExecute) &&
      !ComponentState().Contains(csDesigning))
    link->Execute(this);
  else
    OnClick(this);
}

void TControl::DblClick() { OnDblClick(this); }

bool TControl::GetMouseCapture() const { return GetCaptureControl() == this; }

// Capture goes through SetCaptureControl, which for a windowless control captures its parent's
// window.
void TControl::SetMouseCapture(bool Value) {
  if (GetMouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// The control under the mouse takes the wheel first; CM_MOUSEWHEEL rises to its parents until
// one takes it.
void TControl::MouseWheelHandler(TMessage& Message) {
  // The answer of CM_MOUSEWHEEL becomes the result of WM_MOUSEWHEEL, so 1 tells the sender that a
  // control took the wheel.
  Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

// The low word of WParam carries the key flags and the high word the signed delta. A control that
// does not take the wheel passes the same message to its parent.
void TControl::MouseWheelMessage(TMessage& Message) {
  TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
  int32_t delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  if (DoMouseWheel(shift, delta, LParamToPoint(Message.LParam)))
    Message.Result = 1;
  else if (parent_)
    Message.Result = parent_->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

// A handler of OnMouseWheel that sets handled skips the steps. With two deltas of 60, the first
// adds nothing but 60 and returns false, so the parent is asked. The second reaches 120 and makes
// one up step. A delta of 240 makes two steps; the result is that of the last step.
bool TControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  bool handled = false;
  OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // Whole notches make the up and down steps; a rest waits for the next turn.
  wheelAccumulator_ += WheelDelta;
  while (std::abs(wheelAccumulator_) >= WHEEL_DELTA) {
    bool down = wheelAccumulator_ < 0;
    wheelAccumulator_ += down ? WHEEL_DELTA : -WHEEL_DELTA;
    handled = down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

// A nonzero Result means another handler has taken the message already. A menu called up by the
// keyboard comes at (-1,-1): handlers get (-1,-1) as the point, and the popup opens at the
// control's top-left corner on the screen.
void TControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  TPoint screen = LParamToPoint(Message.LParam);
  bool byKey = screen == TPoint{-1, -1};
  TPoint local = byKey ? TPoint{-1, -1} : ScreenToClient(screen);
  bool handled = false;
  DoContextPopup(local, handled);
  if (handled) {
    Message.Result = 1;
    return;
  }
  if (popupMenu_ && PopupMenuHandlerSlot()) {
    if (byKey) screen = ClientToScreen({0, 0});
    if (PopupMenuHandlerSlot()(popupMenu_, this, screen)) {
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) { OnContextPopup(this, MousePos, Handled); }

// ============================================================================ TControl: dragging and docking

bool TControl::Dragging() const { return g_drag.Source == this && g_drag.Started; }

// Only one drag at a time. A negative threshold means 5. The mouse is captured so that moves
// outside the control still arrive. Immediate starts at once and sends the first step at the press
// point.
void TControl::BeginDrag(bool Immediate, int32_t Threshold) {
  if (g_drag.Source) return;
  g_drag = TDragRecord();
  g_drag.Source = this;
  GetCursorPos(&g_drag.Start);
  g_drag.Threshold = Threshold < 0 ? 5 : Threshold;
  SetMouseCapture(true);
  if (Immediate) {
    g_drag.Started = true;
    StartDragging();
    DragStep(g_drag.Start, false);
  }
}

// A drag that has started finishes at the current cursor position through the dock or drag path,
// with Drop passed on. One that never started is only cleared, and the capture released.
void TControl::EndDrag(bool Drop) {
  if (g_drag.Source != this) return;
  if (g_drag.Started) {
    TPoint p;
    GetCursorPos(&p);
    if (g_dock.Object)
      FinishDock(p, Drop);
    else
      DragStep(p, Drop);
    return;
  }
  g_drag = TDragRecord();
  SetMouseCapture(false);
}

// A plain drag only asks OnStartDrag. A dock drag clears any old dock state, lets OnStartDock
// supply an object, makes its own when none came, then records the grip and makes the frame.
void TControl::StartDragging() {
  if (dragKind_ != dkDock) {
    TObject* dragObject = nullptr;
    DoStartDrag(dragObject);
    return;
  }
  ResetDock();
  TDragDockObject* object = nullptr;
  DoStartDock(object);
  // The drag may have ended (or this control gone) inside the handler.
  if (g_drag.Source != this) return;
  if (!object) {
    g_dock.Own = std::make_unique<TDragDockObject>(this);
    object = g_dock.Own.get();
  }
  g_dock.Object = object;
  // Example: a control at (10,20) in a parent whose client origin is (300,200) on the screen has
  // its origin at (310,220). A press at (330,235) gives a grip of (20,15).
  const TPoint origin = parent_ ? parent_->ClientToScreen({left_, top_}) : TPoint{left_, top_};
  g_dock.Grip = {g_drag.Start.X - origin.X, g_drag.Start.Y - origin.Y};
  g_dock.Frame = std::make_unique<TDockFrame>();
}

// A dock drag goes to DockStep. A plain drag finds the control under the mouse, sends leave, enter
// or move to the targets, updates the cursor, and on a drop finishes the drag.
void TControl::DragStep(TPoint Screen, bool Drop) {
  if (g_dock.Object) {
    DockStep(Screen, Drop);
    return;
  }
  TControl* target = FindDragTarget(Screen, false);
  TControl* old = g_drag.Target;
  auto local = [&](TControl* c) { return c->ScreenToClient(Screen); };
  if (old != target) {
    if (old) {
      bool ignored = false;
      TPoint p = local(old);
      old->DragOver(this, p.X, p.Y, dsDragLeave, ignored);
    }
    g_drag.Target = target;
  }
  // A drop where the last move was answers with that move's acceptance.
  if (!Drop || old != target) {
    // Reset before asking, because DragOver sets Accepted through its reference. A target that
    // vanished leaves the drop refused.
    g_drag.Accepted = false;
    if (target) {
      TPoint p = local(target);
      target->DragOver(this, p.X, p.Y, old != target ? dsDragEnter : dsDragMove, g_drag.Accepted);
    }
  }
  // The cursor shows the answer: the control's drag cursor when accepted, the no-drop cursor when
  // not.
  if (::Screen) ::SetCursor(::Screen->Cursors(g_drag.Accepted ? dragCursor_ : crNoDrop));
  if (!Drop) return;
  // The record is copied and cleared before any drop handler runs, so a handler that starts a new
  // drag sees no drag pending.
  TDragRecord done = g_drag;
  g_drag = TDragRecord();
  SetMouseCapture(false);
  if (::Screen) ::SetCursor(::Screen->Cursors(crDefault));
  TPoint p{0, 0};
  // Only an accepting target gets DragDrop. OnEndDrag gets that target and its local point, or
  // null and (0,0) when the drop was refused.
  if (done.Target && done.Accepted) {
    p = local(done.Target);
    done.Target->DragDrop(this, p.X, p.Y);
  }
  DoEndDrag(done.Accepted ? done.Target : nullptr, p.X, p.Y);
}

void TControl::DoStartDrag(TObject*& DragObject) { OnStartDrag(this, DragObject); }

void TControl::DoStartDock(TDragDockObject*& DragObject) { OnStartDock(this, DragObject); }

void TControl::DoEndDock(TObject* Target, int32_t X, int32_t Y) { OnEndDock(this, Target, X, Y); }

// Only a dock-kind control whose parent is a dock site has a host.
TWinControl* TControl::GetHostDockSite() const {
  return parent_ && parent_->GetDockSite() && dragKind_ == dkDock ? parent_ : nullptr;
}

namespace {

// The dock site that takes Client at Screen: among the showing sites outside Client whose
// influence (as they answer it) holds the point, the innermost one around the control under the
// mouse, else the first that became a site.
TWinControl* FindDockSite(TControl* Client, TPoint Screen) {
  // Walks a copy of the site list, since the site handlers may add or remove sites. A site inside
  // the client itself is skipped, since a control cannot dock into itself. The influence rectangle
  // starts as the site's bounds on the screen; GetSiteInfo may widen it or refuse.
  std::vector<TWinControl*> candidates;
  for (TWinControl* site : std::vector<TWinControl*>(g_dockSites)) {
    if (!site->Showing() || !site->GetEnabled()) continue;
    if (auto* w = dynamic_cast<TWinControl*>(Client); w && w->ContainsControl(site)) continue;
    TWinControl* parent = site->GetParent();
    TRect influence = site->GetBoundsRect();
    if (parent) {
      TPoint tl = parent->ClientToScreen(influence.TopLeft());
      influence = Bounds(tl.X, tl.Y, influence.Width(), influence.Height());
    }
    bool canDock = true;
    site->GetSiteInfo(Client, influence, Screen, canDock);
    if (canDock && influence.Contains(Screen)) candidates.push_back(site);
  }
  if (candidates.empty()) return nullptr;
  // Walks up from the control under the mouse, so the innermost candidate that contains it wins
  // over an outer site that also covers the point.
  for (TControl* c = FindDragTarget(Screen, false); c; c = c->GetParent())
    if (auto* w = dynamic_cast<TWinControl*>(c); w && std::ranges::find(candidates, w) != candidates.end())
      return w;
  return candidates.front();
}

}  // namespace

// Finds the site, sends dsDragLeave to the old one, asks the new one through DockOver, shows the
// frame where the control would land, and finishes on a drop.
void TControl::DockStep(TPoint Screen, bool Drop) {
  TDragDockObject* object = g_dock.Object;
  object->DragPos = Screen;
  TWinControl* site = FindDockSite(this, Screen);
  TWinControl* old = g_dock.Site;
  if (old && old != site) {
    bool ignored = true;
    TPoint p = old->ScreenToClient(Screen);
    old->DockOver(object, p.X, p.Y, dsDragLeave, ignored);
  }
  // The handlers may end the drag.
  if (g_dock.Object != object) return;
  // DragTarget tells the object where it is now, null when over no site.
  g_dock.Site = site;
  object->DragTarget = site;
  // A drop where the last move was answers with that move's acceptance.
  if (!Drop || old != site) {
    g_dock.Accepted = false;
    if (site) {
      // The control keeps its size and its grip under the mouse, inside the site's client area.
      TRect client = site->GetClientRect();
      TPoint tl = site->ClientToScreen(client.TopLeft());
      TRect area = Bounds(tl.X, tl.Y, client.Width(), client.Height());
      // The proposed rectangle keeps the grip and stays inside the area. With area
      // (0,0)-(400,300), a control of 100x50, grip (20,15) and the mouse at (390,10): x = max(0,
      // min(370,300)) = 300 and y = max(0, min(-5,250)) = 0. A control wider than the area lands
      // at the area's left edge.
      int32_t x = std::max(area.Left, std::min(Screen.X - g_dock.Grip.X, area.Right - width_));
      int32_t y = std::max(area.Top, std::min(Screen.Y - g_dock.Grip.Y, area.Bottom - height_));
      object->DockRect = Bounds(x, y, width_, height_);
      bool accept = true;
      TPoint p = site->ScreenToClient(Screen);
      site->DockOver(object, p.X, p.Y, old != site ? dsDragEnter : dsDragMove, accept);
      if (g_dock.Object != object) return;
      g_dock.Accepted = accept;
    }
  }
  // A refused spot hides the frame, through the empty rectangle.
  if (g_dock.Frame) g_dock.Frame->ShowAt(g_dock.Accepted ? object->DockRect : TRect{});
  if (::Screen) ::SetCursor(::Screen->Cursors(g_dock.Accepted ? dragCursor_ : crNoDrop));
  if (Drop) FinishDock(Screen, true);
}

// The site counts only for an accepted drop. The state is cleared before any handler runs. Moving
// Own out keeps a self-made object alive to the end of the function, so DockRect and DockDrop can
// still use it.
void TControl::FinishDock(TPoint Screen, bool Drop) {
  TWinControl* site = Drop && g_dock.Accepted ? g_dock.Site : nullptr;
  std::unique_ptr<TDragDockObject> own = std::move(g_dock.Own);
  TDragDockObject* object = g_dock.Object;
  ResetDock();
  g_drag = TDragRecord();
  SetMouseCapture(false);
  if (::Screen) ::SetCursor(::Screen->Cursors(crDefault));
  TPoint p{0, 0};
  if (site) {
    // The site left behind may keep its client.
    TWinControl* host = GetHostDockSite();
    // The site the control leaves may refuse through OnUnDock. The control then stays where it
    // was, and OnEndDock gets a null target.
    if (host && host != site && !host->DoUnDock(site, this)) site = nullptr;
  }
  if (site) {
    p = site->ScreenToClient(Screen);
    // DockRect is in screen coordinates. Its corner is converted to the site's client coordinates,
    // the control is reparented, and then it is placed and sized.
    TPoint tl = site->ScreenToClient(object->DockRect.TopLeft());
    SetParent(site);
    SetBounds(tl.X, tl.Y, object->DockRect.Width(), object->DockRect.Height());
    site->DockDrop(object, p.X, p.Y);
  }
  DoEndDock(site, p.X, p.Y);
}

void TControl::DoEndDrag(TObject* Target, int32_t X, int32_t Y) { OnEndDrag(this, Target, X, Y); }

// Without an OnDragOver handler nothing is accepted. With one, the handler starts from accepted
// and may refuse.
void TControl::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int32_t X, int32_t Y) { OnDragDrop(this, Source, X, Y); }

// ============================================================================ TWinControl: life and children

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // The brush takes the control's colour. CM_COLORCHANGED keeps it in step, and WM_ERASEBKGND
  // fills with it.
  brush_ = std::make_unique<TBrush>();
  brush_->SetColor(GetColor());
}

// The control leaves the dock sites and the dock record, gives up the focus, and destroys its
// window before its children. Each child's parent_ is cleared before delete, so the child's own
// SetParent(nullptr) finds no parent and does not call back into this half-destroyed control.
TWinControl::~TWinControl() {
  Destroying();
  SetDockSite(false);
  if (g_dock.Site == this) g_dock.Site = nullptr;
  if (parent_) RemoveFocus(true);
  if (handle_) DestroyWindowHandle();
  // Children go with their parent, windowed ones first, last added first.
  while (!winControls_.empty() || !controls_.empty()) {
    TControl* child = !winControls_.empty() ? static_cast<TControl*>(winControls_.back()) : controls_.back();
    if (!winControls_.empty()) {
      winControls_.pop_back();
      EraseFromList(tabList_, static_cast<TWinControl*>(child));
    } else {
      controls_.pop_back();
    }
    child->parent_ = nullptr;
    delete child;
  }
  SetParent(nullptr);
  if (objectInstance_) FreeObjectInstance(objectInstance_);
}

// One index space: the windowless children first, then the windowed ones. With 2 windowless and 3
// windowed children, indices 0-1 are windowless, 2-4 are windowed, and 5 throws.
TControl* TWinControl::Controls(int32_t Index) const {
  int32_t n = int32_t(controls_.size());
  if (Index >= 0 && Index < n) return controls_[size_t(Index)];
  if (Index >= n && Index < n + int32_t(winControls_.size())) return winControls_[size_t(Index - n)];
  throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

// The list-change notice comes before the child is added and CM_CONTROLCHANGE after. In between,
// the child joins its list and the tab list, gets its parent, pulls inherited properties unless it
// is being read, may show its window, and is aligned.
void TWinControl::InsertControl(TControl* AControl) {
  ControlLayoutChanged();
  Perform(CM_CONTROLLISTCHANGE, 1, reinterpret_cast<LPARAM>(AControl));
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    winControls_.push_back(w);
    tabList_.push_back(w);
  } else {
    controls_.push_back(AControl);
  }
  AControl->parent_ = this;
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
      w->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
      w->UpdateControlState();
    } else if (HandleAllocated()) {
      AControl->Invalidate();
    }
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, 1, reinterpret_cast<LPARAM>(AControl));
}

// The steps of InsertControl in reverse. A windowed child gives up the focus and loses its window,
// and its children's windows too. A windowless child's area is invalidated while it is still in
// place. The parent then realigns without it.
void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, 0, reinterpret_cast<LPARAM>(AControl));
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    w->RemoveFocus(true);
    w->DestroyHandle();
    EraseFromList(winControls_, w);
    EraseFromList(tabList_, w);
  } else {
    if (HandleAllocated()) AControl->InvalidateControl(AControl->visible_, false);
    EraseFromList(controls_, AControl);
  }
  AControl->parent_ = nullptr;
  ControlLayoutChanged();
  Perform(CM_CONTROLLISTCHANGE, 0, reinterpret_cast<LPARAM>(AControl));
  Realign();
}

// Also true for the control itself, since the walk starts at Control.
bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

// Topmost first: windowed children before windowless ones, the last of each list first. Hidden
// controls are hit only at design time. CM_HITTEST gets the point relative to the child.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    if (!(c->visible_ ||
          (c->ComponentState().Contains(csDesigning) && !c->ControlStyle.Contains(csNoDesignVisible))))
      return false;
    if (!AllowDisabled && !c->GetEnabled()) return false;
    if (!c->GetBoundsRect().Contains(Pos)) return false;
    return c->Perform(CM_HITTEST, 0, PointToLParam({Pos.X - c->left_, Pos.Y - c->top_})) != 0;
  };
  if (AllowWinControls)
    for (auto it = winControls_.rbegin(); it != winControls_.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

// Goes in Controls order, windowless children first, and stops at the first nonzero Result, so a
// child that takes a dialog key ends the broadcast.
void TWinControl::Broadcast(TMessage& Message) {
  for (int32_t i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

// Only the children owned by Root are reported, so controls placed on this one by another owner
// are left to that owner.
void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int32_t i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Owner() == Root) Proc(Controls(i));
}

// The order is clamped to the list's ends: with 3 entries, an order of 7 moves the child to the
// end. A windowed child moves among the windowed children, a windowless one among the windowless.
void TWinControl::SetChildOrder(TComponent* Child, int32_t Order) {
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    list.insert(list.begin() + std::clamp<ptrdiff_t>(Order, 0, ptrdiff_t(list.size())), item);
  };
  if (auto* w = dynamic_cast<TWinControl*>(Child))
    move(winControls_, w);
  else if (auto* c = dynamic_cast<TControl*>(Child))
    move(controls_, c);
  ControlLayoutChanged();
}

// ============================================================================ TWinControl: window

LRESULT TWinControl::InitWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The first message of a window made through CreateWnd arrives here. The handle is bound to the
  // control, the window procedure is replaced by the control's thunk, and this first message goes
  // through that thunk. Clearing g_creating at once keeps any later window from binding to the
  // same control. A window not made through CreateWnd gets the default procedure.
  TWinControl* c = g_creating;
  g_creating = nullptr;
  if (!c) return DefWindowProcA(hwnd, msg, wParam, lParam);
  c->handle_ = hwnd;
  WindowControls()[hwnd] = c;
  if (!c->objectInstance_) c->objectInstance_ = MakeObjectInstance(TWndMethod(c, &TWinControl::MainWndProc));
  SetWindowLongPtrA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(c->objectInstance_));
  return c->objectInstance_(hwnd, msg, wParam, lParam);
}

// An exception from any handler goes to the application's handler instead of out through the
// system's dispatch. DCs borrowed during the message are released on both paths.
void TWinControl::MainWndProc(TMessage& Message) {
  try {
    WindowProc(Message);
  } catch (...) {
    FreeDeviceContexts();
    ApplicationHandleException(this);
    return;
  }
  FreeDeviceContexts();
}

// Starts from defaults, so nothing of an earlier call survives. The class's procedure is
// InitWndProc, and the class name is the control's class name, so each control class registers its
// own window class.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = TextField();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!ComponentState().Contains(csDesigning) && !GetEnabled()) Params.Style |= WS_DISABLED;
  if (tabStop_) Params.Style |= WS_TABSTOP;
  Params.X = left_;
  Params.Y = top_;
  Params.Width = width_;
  Params.Height = height_;
  Params.WndParent = parent_ ? parent_->handle_ : parentWindow_;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = &TWinControl::InitWndProc;
  Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  Params.WindowClass.hInstance = GetModuleInstance();
  Params.WinClassName = ClassName();
}

// A child window with no parent window fetches its parent's handle, creating it, and throws when
// there is none. An existing class of the same name with another procedure is unregistered and
// registered again.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && !params.WndParent) {
    if (parent_) params.WndParent = parent_->GetHandle();
    if (!params.WndParent) throw EInvalidOperation(NoParentMessage(this));
  }
  WNDCLASS existing;
  bool registered = GetClassInfoA(params.WindowClass.hInstance, params.WinClassName.c_str(), &existing) != 0;
  if (!registered || existing.lpfnWndProc != params.WindowClass.lpfnWndProc) {
    if (registered) UnregisterClassA(params.WinClassName.c_str(), params.WindowClass.hInstance);
    params.WindowClass.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&params.WindowClass)) throw EOutOfResources("Error creating window class");
  }
  // g_creating is set only around the creation and cleared when it throws, so a later window never
  // binds to this control.
  g_creating = this;
  try {
    CreateWindowHandle(params);
  } catch (...) {
    g_creating = nullptr;
    throw;
  }
  g_creating = nullptr;
  if (!handle_) throw EOutOfResources("Error creating window");
  // The system may have changed the requested bounds, so the fields are read back from the window.
  UpdateBounds();
  if (GetAutoSize()) AdjustSize();
}

// When a class of another procedure made the window, its procedure is kept in DefWndProc, so the
// messages the control does not handle still reach it.
void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND h = CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                           Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr,
                           Params.WindowClass.hInstance, Params.Param);
  // A class of another procedure never passed through the binding: bind now.
  if (h && handle_ != h) {
    handle_ = h;
    WindowControls()[h] = this;
    if (!objectInstance_) objectInstance_ = MakeObjectInstance(TWndMethod(this, &TWinControl::MainWndProc));
    DefWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWL_WNDPROC));
    SetWindowLongPtrA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(objectInstance_));
  }
}

// The new window goes into the sibling z-order just before the next windowed sibling that has a
// window, matching the order of winControls_.
void TWinControl::CreateHandle() {
  if (handle_) return;
  CreateWnd();
  if (parent_)
    SetWindowPos(handle_, parent_->PrecedingWindow(this), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Children lose their windows first, through a copy of the list, then this window goes.
void TWinControl::DestroyHandle() {
  if (!handle_) return;
  for (TWinControl* c : std::vector<TWinControl*>(winControls_)) c->DestroyHandle();
  DestroyWnd();
}

// The text is saved before the window goes, so GetText still answers from text_ afterwards.
// Borrowed DCs are released before the window they belong to is destroyed.
void TWinControl::DestroyWnd() {
  text_ = TControl::GetText();
  FreeDeviceContexts();
  DestroyWindowHandle();
}

// csDestroyingHandle is held while DestroyWindow sends its messages, so handlers can tell a
// teardown from other calls.
void TWinControl::DestroyWindowHandle() {
  ControlState.Include(csDestroyingHandle);
  HWND h = handle_;
  DestroyWindow(h);
  ControlState.Exclude(csDestroyingHandle);
  WindowControls().erase(h);
  handle_ = nullptr;
  showing_ = false;
}

// Parents first, because a child window cannot exist before its parent's window.
void TWinControl::HandleNeeded() {
  if (handle_) return;
  if (parent_) parent_->HandleNeeded();
  CreateHandle();
}

HWND TWinControl::GetHandle() {
  HandleNeeded();
  return handle_;
}

// For a control hosted in a window it does not own. A window made under the old host is destroyed,
// and UpdateControlState makes it again under the new one when it should show.
void TWinControl::SetParentWindow(HWND Value) {
  if (parentWindow_ == Value) return;
  if (handle_ && !parent_) DestroyHandle();
  parentWindow_ = Value;
  UpdateControlState();
}

// Goes through a message, so descendants can handle the rebuild their own way. A control without a
// window has nothing to rebuild.
void TWinControl::RecreateWnd() {
  if (handle_) Perform(CM_RECREATEWND, 0, 0);
}

// Example: with winControls_ [A, B, C], where B has no window and C has one, A comes before C's
// window; C, the last one, goes to HWND_TOP.
HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  auto it = std::find(winControls_.begin(), winControls_.end(), Control);
  if (it != winControls_.end())
    for (++it; it != winControls_.end(); ++it)
      if ((*it)->handle_) return (*it)->handle_;
  return HWND_TOP;
}

// Showing makes the window and updates the windowed children. Hiding only changes this window,
// which hides its children with it. If CM_SHOWINGCHANGED throws, showing_ is set back to the old
// value.
void TWinControl::UpdateShowing() {
  bool show = visible_ && !ControlState.Contains(csReadingState) &&
              !(ComponentState().Contains(csDesigning) && ControlStyle.Contains(csNoDesignVisible));
  if (show) {
    if (!handle_) CreateHandle();
    for (TWinControl* c : std::vector<TWinControl*>(winControls_)) c->UpdateShowing();
  }
  if (handle_ && showing_ != show) {
    showing_ = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      showing_ = !show;
      throw;
    }
  }
}

// Nothing shows while an ancestor is hidden. The root has to be a form or be hosted in a window of
// its own.
void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  while (c->parent_) {
    c = c->parent_;
    if (!c->Showing()) return;
  }
  if (Is<TCustomForm>(c) || c->parentWindow_) UpdateShowing();
}

// A minimised window's rectangle is its icon's, so it is skipped. A child window's rectangle is
// converted into its parent's client coordinates before it is compared.
void TWinControl::UpdateBounds() {
  if (!handle_ || IsIconic(handle_)) return;
  RECT r;
  GetWindowRect(handle_, &r);
  if (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD) {
    HWND p = ::GetParent(handle_);
    POINT pts[2] = {r.TopLeft(), r.BottomRight()};
    MapWindowPoints(nullptr, p, pts, 2);
    r = Rect(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
  }
  if (r.Left == left_ && r.Top == top_ && r.Width() == width_ && r.Height() == height_) return;
  ControlLayoutChanged();
  left_ = r.Left;
  top_ = r.Top;
  width_ = r.Width();
  height_ = r.Height();
  if (!inAnchorMove_) UpdateAnchorRules();
}

// The DC is the control's own window's, created when needed, and WindowHandle names that window
// for ReleaseDC.
HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  WindowHandle = GetHandle();
  return GetDC(WindowHandle);
}

// Checked and clamped as in TControl::SetBounds. Without a window, or when minimised, the fields
// change directly, and the children realign only when the size changed.
void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  ALeft = ClampControlCoord(ALeft);
  ATop = ClampControlCoord(ATop);
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  if (handle_ && !IsIconic(handle_)) {
    // WM_WINDOWPOSCHANGED brings the bounds back, WM_SIZE realigns and resizes.
    SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    bool sized = AWidth != width_ || AHeight != height_;
    ControlLayoutChanged();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    if (sized) Realign();
  }
  if (!inAnchorMove_) UpdateAnchorRules();
  RequestAlign();
}

// Without a window, the frame is computed from the styles the window would have. If the frame
// takes 2 pixels on each axis, a 100x50 control reports a 98x48 client area, never less than zero.
TRect TWinControl::GetClientRect() {
  if (handle_) {
    RECT r;
    ::GetClientRect(handle_, &r);
    return r;
  }
  // Without a window: the frame its styles would give, as the window manager computes it.
  TCreateParams params;
  CreateParams(params);
  RECT frame = Rect(0, 0, 0, 0);
  AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
  return Rect(0, 0, std::max(0, width_ - frame.Width()), std::max(0, height_ - frame.Height()));
}

// Without a window: the parent's client origin plus the own position plus the frame's left and top
// widths. AdjustWindowRectEx makes those negative, so subtracting them adds the border.
TPoint TWinControl::GetClientOrigin() {
  if (handle_) {
    POINT p{0, 0};
    ::ClientToScreen(handle_, &p);
    return p;
  }
  TCreateParams params;
  CreateParams(params);
  RECT frame = Rect(0, 0, 0, 0);
  AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
  TPoint base = parent_ ? parent_->GetClientOrigin() : TPoint{0, 0};
  return {base.X + left_ - frame.Left, base.Y + top_ - frame.Top};
}

// Through a message, so descendants can take part. Without a window nothing is invalidated.
void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

AnsiString TWinControl::GetText() { return TControl::GetText(); }

void TWinControl::SetText(const AnsiString& Value) {
  if (GetText() == Value) return;
  // Through the window procedure, so that whoever subclassed the window sees the new text.
  if (handle_)
    SendMessageA(handle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  else
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

// The window's style changes at once, so tabbing that reads WS_TABSTOP sees the new value without
// a rebuild.
void TWinControl::SetTabStop(bool Value) {
  if (tabStop_ == Value) return;
  tabStop_ = Value;
  if (handle_) {
    LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
    SetWindowLongPtrA(handle_, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// An explicit value stops inheritance, even when it equals the current one.
void TWinControl::SetCtl3D(bool Value) {
  parentCtl3D_ = false;
  if (ctl3D_ == Value) return;
  ctl3D_ = Value;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (parentCtl3D_ == Value) return;
  parentCtl3D_ = Value;
  if (parent_ && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

// AdjustClientRect insets the aligned area by this width, so the children realign.
void TWinControl::SetBorderWidth(int32_t Value) {
  if (borderWidth_ == Value) return;
  borderWidth_ = Value;
  Realign();
  Invalidate();
}

// ============================================================================ TWinControl: docking

void TWinControl::SetDockSite(bool Value) {
  // g_dockSites keeps the order in which controls became sites. FindDockSite falls back to the
  // first of them.
  if (dockSite_ == Value) return;
  dockSite_ = Value;
  if (Value)
    g_dockSites.push_back(this);
  else
    EraseFromList(g_dockSites, this);
}

// Counts the children whose host dock site is this control: dock-kind children of a dock site.
int32_t TWinControl::DockClientCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < ControlCount(); ++i) n += Controls(i)->GetHostDockSite() == this;
  return n;
}

// Index counts only dock clients, in Controls order. Any index past them throws.
TControl* TWinControl::DockClients(int32_t Index) const {
  for (int32_t i = 0, n = 0; i < ControlCount(); ++i)
    if (Controls(i)->GetHostDockSite() == this && n++ == Index) return Controls(i);
  throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int32_t X, int32_t Y) { OnDockDrop(this, Source, X, Y); }

// The client leaves only when OnUnDock lets it. Without a handler the answer is yes.
bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  OnUnDock(this, Client, NewTarget, allow);
  return allow;
}

// ============================================================================ TWinControl: alignment

void TWinControl::DisableAlign() { ++alignLevel_; }

// A realign asked for while aligning was disabled runs once, when the level returns to zero.
void TWinControl::EnableAlign() {
  if (--alignLevel_ == 0 && ControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

// Skipped while the control is destroyed; deferred while disabled or loading. Aligning disables
// alignment, so RequestAlign calls from the children's SetBounds only set csAlignmentNeeded.
// Clearing that flag before EnableAlign keeps those nested requests from running the alignment a
// second time.
void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (alignLevel_ != 0 || ComponentState().Contains(csLoading)) {
    ControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  try {
    TRect r = GetClientRect();
    AlignControls(AControl, r);
  } catch (...) {
    ControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
    throw;
  }
  ControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
}

// The border width is taken off each side of the area the children share.
void TWinControl::AdjustClientRect(TRect& Rect) { InsetControlRect(Rect, borderWidth_); }

// The inset is taken in 64 bits and each side clamped, so a huge inset cannot wrap. A negative
// inset grows the rectangle.
void InsetControlRect(TRect& Rect, int64_t Inset) {
  Rect.Left = ClampControlCoord(Rect.Left + Inset);
  Rect.Top = ClampControlCoord(Rect.Top + Inset);
  Rect.Right = ClampControlCoord(Rect.Right - Inset);
  Rect.Bottom = ClampControlCoord(Rect.Bottom - Inset);
}

// Returns early when no child is aligned or specially anchored. Otherwise the top, bottom, left
// and right children each take a strip off the remaining area in that order, and alClient children
// fill what is left. In a 400x300 area, a top child of height 40, a left child of width 100 and a
// client child land at (0,0,400,40), (0,40,100,260) and (100,40,300,260).
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  bool any = false;
  for (int32_t i = 0; i < ControlCount() && !any; ++i) {
    TControl* c = Controls(i);
    any = c->align_ != alNone || IsAnchoredSpecially(c->anchors_);
  }
  if (!any) return;
  AdjustClientRect(Rect);
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (int32_t i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->align_ == align && (c->visible_ || (c->ComponentState().Contains(csDesigning) &&
                                                 !c->ControlStyle.Contains(csNoDesignVisible))))
        list.push_back(c);
    }
    // Controls stack in the order of their places along the edge; the one that just moved
    // goes before an equal.
    auto key = [align](TControl* c) {
      // Bottom and right keys are negated, so the control nearest that edge sorts first and takes
      // the outermost strip.
      switch (align) {
        case alTop:
          return c->top_;
        case alBottom:
          return -(c->top_ + c->height_);
        case alLeft:
          return c->left_;
        case alRight:
          return -(c->left_ + c->width_);
        default:
          return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
      int ka = key(a), kb = key(b);
      if (ka != kb) return ka < kb;
      return a == AControl && b != AControl;
    });
    for (TControl* c : list) {
      int32_t w = c->width_, h = c->height_;
      switch (align) {
        case alTop:
          c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), h);
          // The strip uses the height after SetBounds, because constraints or a handler may have
          // changed it.
          Rect.Top = ClampControlCoord(int64_t(Rect.Top) + c->height_);
          break;
        case alBottom:
          c->SetBounds(Rect.Left, Rect.Bottom - h, Rect.Width(), h);
          Rect.Bottom = ClampControlCoord(int64_t(Rect.Bottom) - c->height_);
          break;
        case alLeft:
          c->SetBounds(Rect.Left, Rect.Top, w, Rect.Height());
          Rect.Left = ClampControlCoord(int64_t(Rect.Left) + c->width_);
          break;
        case alRight:
          c->SetBounds(Rect.Right - w, Rect.Top, w, Rect.Height());
          Rect.Right = ClampControlCoord(int64_t(Rect.Right) - c->width_);
          break;
        default:
          c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
          break;
      }
    }
  }
  AnchorControls();
}

// Aligned children, children with invalid rules and children with the default anchors are skipped.
// The rest are placed from the rules recorded when they were last placed by hand.
void TWinControl::AnchorControls() {
  TRect pc = GetClientRect();
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->align_ != alNone || !c->anchorsValid_ || !IsAnchoredSpecially(c->anchors_)) continue;
    const TRect& r = c->anchorRules_;
    const TSize& old = c->anchorParentSize_;
    // In 64 bits: the proportional case multiplies two coordinates.
    int64_t l = c->left_, t = c->top_, w = c->width_, h = c->height_;
    // Both sides anchored: the distances stay and the size follows; one side: its distance
    // stays; neither: the centre keeps its place in proportion.
    bool left = c->anchors_.Contains(akLeft), right = c->anchors_.Contains(akRight);
    // Example: rules of 10 on the left and 290 on the right, and the parent widens to 600: the
    // width becomes 600 - 10 - 290 = 300, and both distances stay.
    if (left && right) {
      l = r.Left;
      w = pc.Width() - r.Left - r.Right;
    } else if (right) {
      l = pc.Width() - r.Right - w;
    } else if (!left && old.cx > 0) {
      // Example: a rule of 10 on the left, width 100, parent width 400 then 800: (10 + 50) * 800 /
      // 400 - 50 = 70, so the centre moves from 60 to 120.
      l = (r.Left + w / 2) * pc.Width() / old.cx - w / 2;
    }
    bool top = c->anchors_.Contains(akTop), bottom = c->anchors_.Contains(akBottom);
    if (top && bottom) {
      t = r.Top;
      h = pc.Height() - r.Top - r.Bottom;
    } else if (bottom) {
      t = pc.Height() - r.Bottom - h;
    } else if (!top && old.cy > 0) {
      t = (r.Top + h / 2) * pc.Height() / old.cy - h / 2;
    }
    // inAnchorMove_ keeps SetBounds from recording new rules, so repeated resizes keep measuring
    // from the original placement. It is reset on an exception too.
    c->inAnchorMove_ = true;
    try {
      c->SetBounds(ClampControlCoord(l), ClampControlCoord(t), ClampControlCoord(w), ClampControlCoord(h));
    } catch (...) {
      c->inAnchorMove_ = false;
      throw;
    }
    c->inAnchorMove_ = false;
  }
}

// ============================================================================ TWinControl: focus and keys

bool TWinControl::CanFocus() {
  // Needs a parent form, and every control from this one up to the form, the form itself excluded,
  // must be visible and enabled.
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (TWinControl* c = this; c && c != form; c = c->parent_)
    if (!c->visible_ || !c->GetEnabled()) return false;
  return true;
}

bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

// Inside a form, the form moves the focus. A control hosted in another window takes the focus
// directly. Any other control throws through ValidParentForm.
void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this))
    form->FocusControl(this);
  else if (parentWindow_)
    ::SetFocus(GetHandle());
  else
    ValidParentForm(this);
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

// The first control with a tab stop; failing that, the first that can take the focus at all.
void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

// Without the tab-stop check the search stays among direct children, through CheckParent.
void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
    next->SetFocus();
}

// Depth first: each control is followed by its own descendants, so tabbing enters a container
// before its next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : tabList_) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// Wraps round the list, and the current control is tried last. Example with 3 entries and no
// current control: going forward, the start is 2, so index 0 is tried first; going backward, the
// start is 0, so index 2 is tried first.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int32_t n = int32_t(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  int32_t start = it != list.end() ? int32_t(it - list.begin()) : (GoForward ? n - 1 : 0);
  int32_t i = start;
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->tabStop_) && (!CheckParent || c->parent_ == this)) return c;
  } while (i != start);
  return nullptr;
}

// The position among the parent's tab list; -1 without a parent.
int32_t TWinControl::GetTabOrder() const {
  if (!parent_) return -1;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int32_t(it - list.begin());
}

// While reading, the value waits for FixupTabList. Otherwise it is clamped: with 4 siblings, a
// value of 10 becomes 3. A control outside any tab list ignores the call.
void TWinControl::SetTabOrder(int32_t Value) {
  if (ControlState.Contains(csReadingState)) {
    // The definition's order is sorted out once every sibling is there.
    pendingTabOrder_ = Value;
    return;
  }
  int32_t cur = GetTabOrder();
  if (cur < 0) return;
  auto& list = parent_->tabList_;
  int32_t target = std::clamp<int32_t>(Value, 0, int32_t(list.size()) - 1);
  if (target == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + target, this);
}

// Each pending order names a slot. The first control to claim a slot gets it, and out-of-range or
// duplicate orders are dropped. The slots are then applied in ascending order, and every pending
// value is reset to -1.
void TWinControl::FixupTabList() {
  size_t n = winControls_.size();
  std::vector<TWinControl*> slots(n, nullptr);
  for (TWinControl* c : winControls_) {
    int32_t j = c->pendingTabOrder_;
    if (j >= 0 && size_t(j) < n && !slots[size_t(j)]) slots[size_t(j)] = c;
    c->pendingTabOrder_ = -1;
  }
  for (size_t i = 0; i < n; ++i)
    if (slots[i]) slots[i]->SetTabOrder(int32_t(i));
}

void TWinControl::DoEnter() { OnEnter(this); }

void TWinControl::DoExit() { OnExit(this); }

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }

void TWinControl::KeyPress(char& Key) { OnKeyPress(this, Key); }

namespace {
// The form that previews a control's keys, when it asks to.
TCustomForm* PreviewForm(TWinControl* c) {
  // The form does not preview its own keys, which would send them to it twice.
  TCustomForm* form = GetParentForm(c);
  return form && form != c && form->GetKeyPreview() ? form : nullptr;
}
}  // namespace

// A form with key preview gets the key first, through the same entry. The handler may change the
// key or clear it. A cleared key counts as consumed: the result is true, and the default handler
// is not called.
bool TWinControl::DoKey(TMessage& Message, bool (TWinControl::*Entry)(TMessage&),
                        void (TWinControl::*Handler)(WORD&, TShiftState)) {
  if (TCustomForm* form = PreviewForm(this))
    if ((static_cast<TWinControl*>(form)->*Entry)(Message)) return true;
  if (ControlStyle.Contains(csNoStdEvents)) return false;
  WORD key = WORD(Message.WParam);
  (this->*Handler)(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyDown(TMessage& Message) {
  return DoKey(Message, &TWinControl::DoKeyDown, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  return DoKey(Message, &TWinControl::DoKeyUp, &TWinControl::KeyUp);
}

// A cleared key is consumed. A changed key is turned back into UTF-16 for the default handler. An
// unchanged key keeps its original character, so a character the code page lacks is not lost.
bool TWinControl::DoKeyPress(TMessage& Message) {
  if (TCustomForm* form = PreviewForm(this))
    if (form->DoKeyPress(Message)) return true;
  if (ControlStyle.Contains(csNoStdEvents)) return false;
  // Characters arrive in UTF-16; the handlers take the single-byte code page.  One the page
  // lacks (or half of a UTF-16 pair) comes as the escape byte, which is no wildcard, digit or
  // letter: a handler that lets it be lets the character itself go on.
  char key = TypedAnsiChar(char32_t(Message.WParam));
  char before = key;
  KeyPress(key);
  if (key == 0) {
    Message.WParam = 0;
    return true;
  }
  if (key != before) Message.WParam = AnsiCharToWide(key);
  return false;
}

// Shortcuts go to the parent form, except at design time.
bool TWinControl::IsMenuKey(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return false;
  TCustomForm* form = GetParentForm(this);
  return form && form->IsShortCut(Message);
}

// Result 1 means a shortcut or the form took the key; 0 lets it through to the control. Each
// special key has the dialog code a control must return to keep it. Tab, for example, goes to the
// form unless the control answers DLGC_WANTTAB.
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    LRESULT mask = 0;
    switch (Message.WParam) {
      case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
      default:
        break;
    }
    // The form navigates with the key unless the control claims it.
    if (mask && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0)
      if (TCustomForm* form = GetParentForm(this))
        if (form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

// Characters go to the form as possible mnemonics, unless the control wants every character.
void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 0;
  if (ComponentState().Contains(csDesigning)) return;
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0)
    if (TCustomForm* form = GetParentForm(this))
      if (form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) Message.Result = 1;
}

// Alt plus a character goes to the form for mnemonics, except Alt+Space.
void TWinControl::CNSysChar(TMessage& Message) {
  Message.Result = 0;
  if (ComponentState().Contains(csDesigning) || Message.WParam == VK_SPACE) return;
  if (TCustomForm* form = GetParentForm(this))
    Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

// ============================================================================ TWinControl: messages and
// painting

void TWinControl::WndProc(TMessage& Message) {
  // Focus messages go through the form, which may refuse the new focus. WM_KILLFOCUS is swallowed
  // while csFocusing is set.
  UINT msg = Message.Msg;
  switch (msg) {
    case WM_SETFOCUS:
      if (TCustomForm* form = GetParentForm(this))
        if (!form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      if (ControlState.Contains(csFocusing)) return;
      break;
    default:
      // Leaving the window is reported, so that enter and leave can follow the mouse.
      if (msg == WM_MOUSEMOVE && handle_) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = handle_;
        TrackMouseEvent(&tme);
      }
      if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && IsControlMouseMsg(Message)) {
        // A windowless child took it; what it left unanswered goes to the window's default.
        if (Message.Result == 0 && handle_) DefWndProc(handle_, msg, Message.WParam, Message.LParam);
        return;
      }
      break;
  }
  TControl::WndProc(Message);
}

// When this window holds the capture, only a windowless child holding it gets the message.
// Otherwise the enabled child under the point gets it. The point is translated into the child's
// coordinates.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  TPoint p = LParamToPoint(Message.LParam);
  if (handle_ && GetCapture() == handle_) {
    if (g_captureControl && g_captureControl != this && g_captureControl->parent_ == this)
      control = g_captureControl;
  } else {
    control = ControlAtPos(p, false);
  }
  if (!control) return false;
  Message.Result = control->Perform(Message.Msg, Message.WParam,
                                    PointToLParam({p.X - control->left_, p.Y - control->top_}));
  return true;
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      return PaintHandler(Message);
    case WM_ERASEBKGND: {
      // Fills with the control's brush and answers 1, so the default erase does not run. A message
      // without a DC does nothing.
      if (!Message.WParam) return;
      RECT r = GetClientRect();
      FillRect(reinterpret_cast<HDC>(Message.WParam), &r, brush_->GetHandle());
      Message.Result = 1;
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(Message)) DefaultHandler(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Message)) DefaultHandler(Message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(Message)) DefaultHandler(Message);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      return CNKeyDown(Message);
    case CN_CHAR:
      return CNChar(Message);
    case CN_SYSCHAR:
      return CNSysChar(Message);
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
      return Broadcast(Message);
    case CM_ENTER:
      return DoEnter();
    case CM_EXIT:
      return DoExit();
    case WM_SIZE:
      return WMSize(Message);
    case WM_MOVE:
      DefaultHandler(Message);
      UpdateBounds();
      return;
    case WM_WINDOWPOSCHANGING:
      // Applies the size checks to every size change, including one the user makes by dragging a
      // border. A refusal sets SWP_NOSIZE, so only the move goes ahead. The checks are skipped
      // while reading or destroying.
      if (!(ComponentState() * TComponentState{csReading, csDestroying}).Empty()) break;
      if (auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam); wp && !(wp->flags & SWP_NOSIZE)) {
        int32_t w = wp->cx, h = wp->cy;
        if (!CheckNewSize(w, h))
          wp->flags |= SWP_NOSIZE;
        else {
          wp->cx = w;
          wp->cy = h;
        }
      }
      break;
    case WM_SETCURSOR:
      return WMSetCursor(Message);
    case WM_CONTEXTMENU:
      return WMContextMenu(Message);
    case WM_COMMAND:
      // Notifications from a child window go back to that child as CN_ messages, so the control
      // handles its own notifications. CN_BASE plus the message does the same for scrolling.
      if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam)); c && c != this) {
        Message.Result = c->Perform(CN_COMMAND, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_NOTIFY:
      if (auto* nm = reinterpret_cast<const NMHDR*>(Message.LParam))
        if (TWinControl* c = FindControl(nm->hwndFrom); c && c != this) {
          Message.Result = c->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
          return;
        }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam)); c && c != this) {
        Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    // The last message of a window. Forgetting the handle here also covers a window the system
    // destroys along with its parent.
    case WM_NCDESTROY: {
      DefaultHandler(Message);
      WindowControls().erase(handle_);
      handle_ = nullptr;
      showing_ = false;
      return;
    }
    case CM_SHOWINGCHANGED:
      // Shows or hides the window to match showing_, without moving, sizing or activating it.
      if (handle_)
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      return;
    case CM_VISIBLECHANGED:
      // A hidden control gives up the focus before the window is hidden.
      if (!visible_ && parent_) RemoveFocus(false);
      if (!ComponentState().Contains(csDesigning) || ControlStyle.Contains(csNoDesignVisible))
        UpdateControlState();
      return;
    case CM_ENABLEDCHANGED:
      if (!GetEnabled() && parent_) RemoveFocus(false);
      // The window is enabled or disabled to match, except at design time.
      if (handle_ && !ComponentState().Contains(csDesigning)) EnableWindow(handle_, GetEnabled());
      Invalidate();
      return;
    case CM_COLORCHANGED:
      brush_->SetColor(GetColor());
      NotifyControls(CM_PARENTCOLORCHANGED);
      Invalidate();
      return;
    case CM_FONTCHANGED:
      NotifyControls(CM_PARENTFONTCHANGED);
      Invalidate();
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_BIDIMODECHANGED:
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      Invalidate();
      return;
    case CM_CTL3DCHANGED:
      NotifyControls(CM_PARENTCTL3DCHANGED);
      return;
    case CM_PARENTCTL3DCHANGED:
      if (parentCtl3D_ && parent_) {
        SetCtl3D(parent_->ctl3D_);
        parentCtl3D_ = true;
      }
      return;
    case CM_SYSCOLORCHANGE:
    case WM_SYSCOLORCHANGE:
      NotifyControls(CM_SYSCOLORCHANGE);
      Invalidate();
      DefaultHandler(Message);
      return;
    case CM_INVALIDATE:
      if (handle_) InvalidateRect(handle_, nullptr, ControlStyle.Contains(csOpaque) ? FALSE : TRUE);
      return;
    case CM_RECREATEWND: {
      // The focus may sit on this control or on any control inside it: the new windows take it
      // back, or a user typing in a field loses his place when its parent is rebuilt.
      TWinControl* focused = FindControl(GetFocus());
      // Only the focus on this control or inside it counts. Focus elsewhere is left alone.
      if (focused != this && !(focused && ContainsControl(focused))) focused = nullptr;
      DestroyHandle();
      UpdateControlState();
      if (focused && focused->handle_ && focused->CanFocus()) ::SetFocus(focused->handle_);
      return;
    }
    case CM_CURSORCHANGED:
      // The cursor is refreshed at once, but only when the mouse is over this window.
      if (handle_) {
        POINT p;
        GetCursorPos(&p);
        if (WindowFromPoint(p) == handle_)
          SendMessageA(handle_, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_),
                       MAKELPARAM(WORD(HTCLIENT), WORD(WM_MOUSEMOVE)));
      }
      return;
    default:
      break;
  }
  TControl::Dispatch(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Without a window the text and other defaults are kept by TControl's handler.
  if (!handle_) return TControl::DefaultHandler(Message);
  Message.Result = CallWindowProcA(DefWndProc, handle_, Message.Msg, Message.WParam, Message.LParam);
  // The window keeps the text; the copy serves while there is none.
  if (Message.Msg == WM_SETTEXT) text_ = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
}

// Bounds first, so that the realign uses the new size.
void TWinControl::WMSize(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

// Priority: the screen's cursor when it is set, then the cursor of the windowless child under the
// mouse, then the control's own. When all three are crDefault, the window's default handling picks
// the cursor.
void TWinControl::WMSetCursor(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) == handle_ && int16_t(LOWORD(Message.LParam)) == HTCLIENT &&
      ::Screen) {
    TCursor cursor = ::Screen->GetCursor();
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cursor = c ? c->GetCursor() : crDefault;
      if (cursor == crDefault) cursor = GetCursor();
    }
    if (cursor != crDefault) {
      ::SetCursor(::Screen->Cursors(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

// A windowless child under the mouse gets the first chance. A menu called up by the keyboard goes
// straight to this control.
void TWinControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  TPoint screen = LParamToPoint(Message.LParam);
  if (screen != TPoint{-1, -1})
    if (TControl* c = ControlAtPos(ScreenToClient(screen), false))
      Message.Result = c->Perform(WM_CONTEXTMENU, 0, Message.LParam);
  if (Message.Result == 0) TControl::Dispatch(Message);
}

// A DC in WParam comes from PaintTo or PaintControls; otherwise the paint begins here. TEnd ends
// the paint on every path out, including exceptions.
void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(handle_, &ps);
  struct TEnd {
    HWND h;
    PAINTSTRUCT* ps;
    bool own;
    ~TEnd() {
      if (own) EndPaint(h, ps);
    }
  } end{handle_, &ps, Message.WParam == 0};
  bool anyOpaque = false;
  for (TControl* c : controls_) anyOpaque |= c->visible_ && c->ControlStyle.Contains(csOpaque);
  if (!anyOpaque) {
    PaintWindow(dc);
  } else {
    // The window paints around the opaque windowless children, which paint themselves.
    int save = SaveDC(dc);
    // Starts as SIMPLEREGION, so that with no opaque child visible in the DC the window still
    // paints.
    int clip = SIMPLEREGION;
    for (TControl* c : controls_) {
      if (!c->visible_ || !c->ControlStyle.Contains(csOpaque)) continue;
      RECT r = c->GetBoundsRect();
      if (!RectVisible(dc, &r)) continue;
      clip = ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
      // Once nothing is left to paint, the window's own paint is skipped.
      if (clip == NULLREGION) break;
    }
    if (clip != NULLREGION) PaintWindow(dc);
    RestoreDC(dc, save);
  }
  PaintControls(dc, nullptr);
}

// A class of its own draws through Paint in descendants, so only a window of another procedure
// gets the call.
void TWinControl::PaintWindow(HDC DC) {
  // Our own classes draw through Paint; a window of another procedure paints itself.
  if (DefWndProc != DefWindowProcA && handle_) CallWindowProcA(DefWndProc, handle_, WM_PAINT, WPARAM(DC), 0);
}

// Works on a copy, since a paint handler may change the list. First starts the pass at that
// control, as Repaint needs. Each child gets the DC with its origin moved and clipped to its size,
// restored after, and csPaintCopy is passed on for the length of its paint.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  std::vector<TControl*> list = controls_;
  size_t i = 0;
  if (First) {
    auto it = std::find(list.begin(), list.end(), First);
    if (it != list.end()) i = size_t(it - list.begin());
  }
  for (; i < list.size(); ++i) {
    TControl* c = list[i];
    if (!(c->visible_ ||
          (c->ComponentState().Contains(csDesigning) && !c->ControlStyle.Contains(csNoDesignVisible))))
      continue;
    RECT r = c->GetBoundsRect();
    if (!RectVisible(DC, &r)) continue;
    if (ControlState.Contains(csPaintCopy)) c->ControlState.Include(csPaintCopy);
    int save = SaveDC(DC);
    MoveWindowOrg(DC, c->left_, c->top_);
    IntersectClipRect(DC, 0, 0, c->width_, c->height_);
    c->Perform(WM_PAINT, WPARAM(DC), 0);
    RestoreDC(DC, save);
    c->ControlState.Exclude(csPaintCopy);
  }
}

// Draws the control into any DC at X,Y, whether or not it is on the screen. WM_PRINT draws the
// frame only when the window has one, that is, when the client area is offset or smaller than the
// bounds.
void TWinControl::PaintTo(HDC DC, int32_t X, int32_t Y) {
  ControlState.Include(csPaintCopy);
  int save = SaveDC(DC);
  MoveWindowOrg(DC, X, Y);
  IntersectClipRect(DC, 0, 0, width_, height_);
  // The frame first (a top-level window's, or a control's edges), then the client area.
  TPoint clientOffset{0, 0};
  if (handle_) {
    RECT wr, cr;
    GetWindowRect(handle_, &wr);
    POINT o{0, 0};
    ::ClientToScreen(handle_, &o);
    // Example: a window at (100,100) whose client area starts at (103,125) on the screen gives an
    // offset of (3,25), the frame's left and top widths.
    clientOffset = {o.X - wr.Left, o.Y - wr.Top};
    ::GetClientRect(handle_, &cr);
    if (clientOffset != TPoint{0, 0} || cr.Width() != width_ || cr.Height() != height_)
      SendMessageA(handle_, WM_PRINT, WPARAM(DC), PRF_NONCLIENT);
  }
  MoveWindowOrg(DC, clientOffset.X, clientOffset.Y);
  TRect client = GetClientRect();
  IntersectClipRect(DC, 0, 0, client.Width(), client.Height());
  Perform(WM_ERASEBKGND, WPARAM(DC), LPARAM(DC));
  Perform(WM_PAINT, WPARAM(DC), 0);
  for (TWinControl* c : std::vector<TWinControl*>(winControls_)) {
    if (!c->visible_) continue;
    int s = SaveDC(DC);
    c->PaintTo(DC, c->left_, c->top_);
    RestoreDC(DC, s);
  }
  RestoreDC(DC, save);
  ControlState.Exclude(csPaintCopy);
}

// The bounds are read back from an existing window before the children realign.
void TWinControl::Loaded() {
  TControl::Loaded();
  if (handle_) UpdateBounds();
  Realign();
}

// Alignment waits until every child is read. The tab order is fixed up once the whole list is
// there.
void TWinControl::ReadState(TReader* Reader) {
  DisableAlign();
  try {
    TControl::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  FixupTabList();
  EnableAlign();
}

// ============================================================================ painted controls =

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  // The canvas takes its DC from the parent through GetDeviceContext, offset and clipped to this
  // control.
  canvas_ = std::make_unique<TControlCanvas>();
  canvas_->SetControl(this);
}

// Detaching releases any DC still held while the control and its parent are still there.
TGraphicControl::~TGraphicControl() { canvas_->SetControl(nullptr); }

void TGraphicControl::Dispatch(TMessage& Message) {
  // Paints only with a DC passed in, as PaintControls does. Any other message, WM_PAINT without a
  // DC included, goes on to TControl.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    TCanvasPaintScope scope(canvas_.get(), reinterpret_cast<HDC>(Message.WParam));
    Paint();
    return;
  }
  TControl::Dispatch(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  canvas_ = std::make_unique<TControlCanvas>();
  canvas_->SetControl(this);
}

TCustomControl::~TCustomControl() { canvas_->SetControl(nullptr); }

// Paints with the DC PaintHandler passes, bound to the canvas only for the length of Paint.
void TCustomControl::PaintWindow(HDC DC) {
  TCanvasPaintScope scope(canvas_.get(), DC);
  Paint();
}

// ============================================================================ hint window =====

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // Stays hidden until ActivateHint shows it.
  SetColor(clInfoBk);
  GetFont()->SetColor(clInfoText);
  if (::Screen) GetFont()->Assign(::Screen->GetHintFont());
  SetVisible(false);
}

// CS_SAVEBITS asks the system to save what lies under the hint, so removing it need not repaint
// the windows below.
void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

// The hint moves back inside the screen. On a 1024-pixel screen, a 200-pixel hint at x 900 moves
// to 824. A hint wider than the screen starts at 0.
void THintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
  SetCaption(AHint);
  // Kept on the screen: moved back inside when it would cross an edge.
  int32_t sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int32_t w = Rect.Width(), h = Rect.Height();
  int32_t x = std::clamp(Rect.Left, 0, std::max(0, sw - w)), y = std::clamp(Rect.Top, 0, std::max(0, sh - h));
  SetBounds(x, y, w, h);
  SetWindowPos(GetHandle(), HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const AnsiString& AHint, void*) { ActivateHint(Rect, AHint); }

// Measures the text wrapped to MaxWidth. The extra 6 and 2 pixels leave room for Paint's inset and
// the border.
TRect THintWindow::CalcHintRect(int32_t MaxWidth, const AnsiString& AHint, void*) {
  RECT r = Rect(0, 0, MaxWidth, 0);
  GetCanvas()->SetFont(GetFont());
  GetCanvas()->RequiredState({csHandleValid, csFontValid});
  DrawTextA(GetCanvas()->GetHandle(), AHint.c_str(), int(AHint.size()), &r,
            DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

// Fills the background, then draws the caption 2 pixels from the left and 1 from the top, with a
// clear brush so the text leaves the fill visible. The brush goes back to solid afterwards.
void THintWindow::Paint() {
  TCanvas* c = GetCanvas();
  RECT r = GetClientRect();
  c->GetBrush()->SetColor(GetColor());
  c->FillRect(r);
  r.Left += 2;
  r.Top += 1;
  c->SetFont(GetFont());
  c->GetBrush()->SetStyle(bsClear);
  // Selected before the raw call: the hint's font, on a transparent background.
  c->RequiredState({csHandleValid, csFontValid, csBrushValid});
  AnsiString text = GetCaption();
  DrawTextA(c->GetHandle(), text.c_str(), int(text.size()), &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
  c->GetBrush()->SetStyle(bsSolid);
}

void THintWindow::ReleaseHandle() { DestroyHandle(); }

void THintWindow::Dispatch(TMessage& Message) {
  // The hint never takes the mouse: what lies below keeps it.
  if (Message.Msg == WM_NCHITTEST) {
    // Clicks and moves pass through to the window below.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ============================================================================ free functions ==

TWinControl* FindControl(HWND Handle) {
  // Only windows bound to a control are found; any other window gives null.
  if (!Handle) return nullptr;
  auto it = WindowControls().find(Handle);
  return it == WindowControls().end() ? nullptr : it->second;
}

// Walks up from the window under the point to the first one bound to a control, so a foreign child
// window inside a control still finds that control.
TWinControl* FindVCLWindow(TPoint Pos) {
  for (HWND h = WindowFromPoint(Pos); h; h = ::GetParent(h))
    if (TWinControl* c = FindControl(h)) return c;
  return nullptr;
}

// The controls' counter plus the windows' counter, so any layout change from either side changes
// the sum.
uint64_t ControlLayoutChanges() { return g_controlLayoutChanges + WindowLayoutChanges(); }

// The windowless child under the point when there is one; otherwise the windowed control itself.
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* w = FindVCLWindow(Pos);
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return c ? c : w;
}

// The topmost ancestor, and only if it is a form. A control in an unparented panel has no form.
TCustomForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  TControl* top = Control;
  while (top->Parent()) top = top->Parent();
  return dynamic_cast<TCustomForm*>(top);
}

TCustomForm* ValidParentForm(TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  if (!form) throw EInvalidOperation(NoParentMessage(Control));
  return form;
}

// When the captured window's windowless child holds the capture, that child is reported instead of
// the window.
TControl* GetCaptureControl() {
  TControl* c = FindControl(GetCapture());
  if (c && g_captureControl && g_captureControl->Parent() == c) return g_captureControl;
  return c;
}

// The old capture is released first. A windowless control captures through its parent's window,
// and IsControlMouseMsg routes the mouse to it. A windowless control without a parent gets no
// capture.
void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  g_captureControl = nullptr;
  if (!Control) return;
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (!w) {
    if (!Control->Parent()) return;
    g_captureControl = Control;
    w = Control->Parent();
  }
  SetCapture(w->GetHandle());
}

// Shift and Ctrl come from the keyboard state, Alt from the key data of the message.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (KeyData & KF_ALTDOWN_BIT) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

// The mouse flags carry no Alt, so it comes from the keyboard state.
TShiftState KeysToShiftState(WORD Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

namespace {
// The character after the first single "&", or 0.
char HotkeyOf(const AnsiString& s) {
  // A doubled "&" is a literal and is skipped, and a final "&" has no character. "Save && &Exit"
  // gives 'E'.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '&') continue;
    if (s[i + 1] != '&') return s[i + 1];
    ++i;
  }
  return 0;
}
}  // namespace

// Compares upper-case forms, so "&Yes" matches the key 'Y'. Keys above 0xFF have no character and
// never match.
bool IsAccel(WORD VK, const AnsiString& Str) {
  char hot = HotkeyOf(Str);
  if (!hot || VK > 0xFF) return false;
  return AnsiUpperCase(AnsiString(1, hot)) == AnsiUpperCase(AnsiString(1, char(VK)));
}

// "&Help" gives "Help", "A&&B" gives "A&B", and a final "&" is dropped.
AnsiString StripHotkey(const AnsiString& Str) {
  AnsiString out;
  for (size_t i = 0; i < Str.size(); ++i) {
    if (Str[i] == '&' && i + 1 < Str.size())
      ++i;
    else if (Str[i] == '&')
      continue;
    out += Str[i];
  }
  return out;
}

// The part before the first "|": "Open|Open a file" gives "Open". Without a bar, the whole hint.
AnsiString GetShortHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(0, bar);
}

// The part after the first "|", or the whole hint when there is none.
AnsiString GetLongHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(bar + 1);
}

// Shifts the origin so that (DX,DY) becomes the new (0,0). From an origin of (0,0), DX 10 sets it
// to -10, and drawing at x 0 lands at x 10.
void MoveWindowOrg(HDC DC, int32_t DX, int32_t DY) {
  POINT p;
  GetWindowOrgEx(DC, &p);
  SetWindowOrgEx(DC, p.X - DX, p.Y - DY, nullptr);
}

TPopupMenuHandler SetPopupMenuHandler(TPopupMenuHandler Handler) {
  // Returns the old handler, so a caller can put it back later.
  return std::exchange(PopupMenuHandlerSlot(), std::move(Handler));
}
