// The popup window and its frame, the menu bar and the popup menu component.
//
// Sections: popup frame / popup window / menu bar / popup menu.
#include <algorithm>

#include "themed_controls/te_controls.h"
#include "themed_controls/te_menus.h"
#include "themed_controls/te_winxp.h"

// ============================================================================ popup frame

const TClassInfo& TTePopupForm::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTePopupForm, TTeCustomForm>("TTePopupForm");
  return info;
}

TTePopupForm::TTePopupForm(TComponent* AOwner) : TTeCustomForm(AOwner) {
  SetBorderIcons({});
  SetBorderStyle(kbsNone);
  GetDragging()->Sizeable = false;
  GetDragging()->Moveable = false;
  SetPerformance(ksfpNoBuffer);
  SetActive(true);
}

// The border is three pixels on every side, matching the three one-pixel rings PaintNonClient
// draws; a 100x50 window gives the client rect {3,3,97,47}.
void TTePopupForm::GetBorderRect(TRect& Rect) { Rect = TRect{3, 3, WindowWidth() - 3, WindowHeight() - 3}; }

void TTePopupForm::GetMinTrackSize(TPoint& Size) { Size = {10, 10}; }

void TTePopupForm::PaintNonClient(TCanvas* ACanvas) {
  // Nothing is painted until InitForItem has given the hook a view that has an item.
  if (!View || !View->Item) return;
  TRect r{0, 0, WindowWidth(), WindowHeight()};
  // With visual styles there is one shadow-coloured ring, then two menu-coloured rings inside it;
  // each GrowRect by -1 moves the rect in one pixel per side.
  if (VisualStylesActive()) {
    DrawFrameRect(ACanvas, r, clBtnShadow);
    for (int i = 0; i < 2; ++i) {
      GrowRect(r, -1, r);
      DrawFrameRect(ACanvas, r, clMenu);
    }
    return;
  }
  // The classic look is three rings: face/black, then highlight/shadow, then a flat menu-coloured
  // ring, again three pixels in all.
  DrawFrame3D(ACanvas, r, clBtnFace, clBlack);
  GrowRect(r, -1, r);
  DrawFrame3D(ACanvas, r, clBtnHighlight, clBtnShadow);
  GrowRect(r, -1, r);
  DrawFrame3D(ACanvas, r, clMenu, clMenu);
}

void TTePopupForm::PaintClientBackground() {
  // The items are drawn as the client background; TTePopupWindow::Paint skips its own drawing
  // while this hook is active, so they are drawn once.
  if (View) View->DrawItems(GetCanvas());
}

void TTePopupForm::Dispatch(TMessage& Message) {
  // When the popup is activated or clicked, the activation owner gets WM_NCACTIVATE with wParam 1
  // so its frame keeps painting as active; normal dispatch follows.
  if ((Message.Msg == WM_ACTIVATE || Message.Msg == WM_MOUSEACTIVATE) && ActivationOwner &&
      ActivationOwner->HandleAllocated())
    SendMessage(ActivationOwner->Handle(), WM_NCACTIVATE, 1, 0);
  TTeCustomForm::Dispatch(Message);
}

// ============================================================================ popup window

const TClassInfo& TTePopupWindow::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTePopupWindow, TForm>("TTePopupWindow");
  return info;
}

TTePopupWindow::TTePopupWindow(TComponent* AOwner) : TForm(AOwner) {}

TTePopupWindow::~TTePopupWindow() {
  if (view_) {
    // Unlinks this view from its parent view so the parent keeps no pointer to a view of a window
    // being destroyed, then stops any scrolling.
    if (view_->ParentView && view_->ParentView->ChildView == view_) view_->ParentView->ChildView = nullptr;
    view_->StopScroll();
  }
}

namespace {
// Factory returned by GetFormClass; InitForItem calls it with the window as the owner.
TTePopupForm* MakePopupForm(TComponent* Owner) { return new TTePopupForm(Owner); }
}  // namespace

TTePopupFormClass TTePopupWindow::GetFormClass() { return &MakePopupForm; }

void TTePopupWindow::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The style is replaced by a bare WS_POPUP; WS_EX_TOOLWINDOW keeps the window off the taskbar.
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

TTePopupWindow* TTePopupWindow::CreateForItem(TComponent* Owner, TTeCustomItem* Item,
                                              TTeItemView* ParentView) {
  // The window is created without a form resource; InitForItem must run before RunLoop or Paint,
  // which both use view_.
  auto* w = TCustomForm::CreateNew<TTePopupWindow>(Owner);
  w->InitForItem(Owner, Item, ParentView);
  return w;
}

void TTePopupWindow::InitForItem(TComponent* Owner, TTeCustomItem* Item, TTeItemView* ParentView) {
  SetBorderStyle(bsNone);
  // The hook is owned by this window, and Loaded is called directly because it is not streamed;
  // SetControl attaches it to this window.
  hook_ = GetFormClass()(this);
  hook_->Loaded();
  hook_->SetControl(this);
  hook_->SetStayOnTop(true);
  // Options may be null, in which case blending, shadow and animation keep the hook's defaults.
  TTePopupMenuOptions* options = Item->GetPopupMenuOptions();
  if (options) {
    hook_->SetBlending(options->GetBlending());
    hook_->SetShadow(options->GetShadow());
  }
  if (Owner) {
    // The activation owner is the owner's own owner if that is a windowed control, otherwise the
    // owner itself if windowed, otherwise none.
    if (auto* c = dynamic_cast<TWinControl*>(Owner->Owner()))
      hook_->ActivationOwner = c;
    else if (auto* o = dynamic_cast<TWinControl*>(Owner))
      hook_->ActivationOwner = o;
  }
  // Animation is applied to any popup not opened from a menu component, or to the first popup of
  // one; the first-popup flag is then cleared on the parent, or on the item itself if it has none,
  // so later submenus skip this branch.
  if (!Item->GetFromMenuComponent() || (Item->GetFirstPopup() && options)) {
    if (options) hook_->SetAnimation(options->GetAnimation());
    (Item->Parent() ? Item->Parent() : Item)->SetFirstPopup(false);
  }
  // The view draws on this window, takes keys here and links to the parent view for nested
  // submenus; hook_->View is set last, after the view is fully wired.
  view_ = new TTePopupView(this);
  view_->Popup = this;
  view_->Canvas = GetCanvas();
  view_->Window = this;
  view_->KeyWindow = this;
  view_->Item = Item;
  view_->ParentView = ParentView;
  hook_->View = view_;
  SetCursor(crDefault);
}

// Runs the view's menu loop and returns its result unchanged.
bool TTePopupWindow::RunLoop() { return view_->RunMenuLoop(); }

// The popup never takes activation.
void TTePopupWindow::ShowPopup() {
  SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TTePopupWindow::HidePopup() {
  // The handle check avoids creating a window only to hide it.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

// The skin paints the items as the client background; without an active skin the window does.
void TTePopupWindow::Paint() {
  if (view_ && !(hook_ && hook_->GetActive())) view_->DrawItems(GetCanvas());
}

// ============================================================================ menu bar

namespace {
void AddToMenuBar(TComponent* Container, TTeCustomItem* Item) {
  // The registry pairs this callback with the bar class; AddItem casts again with dynamic_cast and
  // ignores anything else.
  auto* bar = static_cast<TTeCustomMenuBar*>(Container);
  bar->AddItem(bar, Item);
}
void AddToPopupMenu(TComponent* Container, TTeCustomItem* Item) {
  auto* menu = static_cast<TTeCustomPopupMenu*>(Container);
  menu->AddItem(menu, Item);
}
}  // namespace

const TClassInfo& TTeCustomMenuBar::ClassInfo() {
  using C = TTeCustomMenuBar;
  // Property table for the bar: AutoSize defaults to true and ShowBevel to false.
  static const TClassInfo info =
      TClassInfo::Of<C, TTeCustomControl>("TTeCustomMenuBar")
          .Prop("AutoSize", &C::GetAutoSize, &C::SetAutoSize)
          .Default(true)
          .Object("Images", &C::GetImages, &C::SetImages)
          .Object("PopupMenuOptions", &C::GetPopupMenuOptions, &C::SetPopupMenuOptions)
          .Prop("ShowBevel", &C::GetShowBevel, &C::SetShowBevel)
          .Default(false);
  return info;
}

namespace {
// Registers before the control's own construction, as items of a stored bar may follow.
const TClassInfo& RegisteredBar() {
  RegisterItemContainer(TTeCustomMenuBar::ClassInfo(), &AddToMenuBar);
  return TTeCustomMenuBar::ClassInfo();
}
}  // namespace

// The comma operator makes the registration run before the base constructor receives AOwner.
TTeCustomMenuBar::TTeCustomMenuBar(TComponent* AOwner)
    : TTeCustomControl((RegisteredBar(), AOwner)),
      items_(std::make_unique<TTeCustomItem>(nullptr)),
      view_(std::make_unique<TTeMenuBarView>(nullptr)),
      options_(std::make_unique<TTePopupMenuOptions>()) {
  ControlStyle.Include(csActionClient);
  SetColor(clMenu);
  SetHeight(GetSystemMetrics(SM_CYMENU));
  items_->ParentComponent = this;
  // At design time OnChange is not hooked, so item edits do not trigger Rebuild.
  if (!ComponentState().Contains(csDesigning))
    items_->OnChange = TNotifyEvent(this, &TTeCustomMenuBar::ItemsChanged);
  view_->Bar = this;
  view_->Window = this;
  view_->KeyWindow = this;
  view_->Item = items_.get();
  view_->Canvas = GetCanvas();
  // The root item points at the bar's own options object; SetPopupMenuOptions copies into it
  // rather than keeping the caller's pointer.
  items_->SetPopupMenuOptions(options_.get());
}

TTeCustomMenuBar::~TTeCustomMenuBar() {
  // Links and the change handler are cleared first so destroying items cannot call back into the
  // bar; the view goes before the items it points to.
  items_->SetPopupMenuOptions(nullptr);
  items_->OnChange = nullptr;
  view_.reset();
  items_.reset();
  UnregisterItemContainer(TTeCustomMenuBar::ClassInfo());
}

void TTeCustomMenuBar::GetItemsRect(TRect& R) {
  R = TRect{0, 0, Width(), Height()};
  // Two pixels are kept for the bevel on the edge facing away from the aligned side; a 20-pixel
  // bar aligned top gives items {0,0,W,18}.
  if (GetAlign() == alTop) R.Bottom -= 2;
  if (GetAlign() == alBottom) R.Top += 2;
}

void TTeCustomMenuBar::AddItem(TComponent* Bar, TTeCustomItem* AItem) {
  // The item goes to the Bar argument, not to this; a non-bar container is ignored.
  if (auto* b = dynamic_cast<TTeCustomMenuBar*>(Bar)) b->items_->Add(AItem);
}

void TTeCustomMenuBar::GetItemClass(const TClassInfo*& Class) { Class = &TTeCustomItem::ClassInfo(); }

// Items are measured on the bar's canvas, which needs the bar's window.
bool TTeCustomMenuBar::CanLayout() { return view_ && (HandleAllocated() || GetParent()); }

void TTeCustomMenuBar::Rebuild() {
  // Options and the owner control are relinked before layout so items measure with current
  // settings.
  items_->SetPopupMenuOptions(options_.get());
  if (auto* owner = dynamic_cast<TWinControl*>(Owner())) items_->SetOwnerControl(owner);
  if (CanLayout()) view_->Layout();
  Invalidate();
}

void TTeCustomMenuBar::ItemsChanged(TObject*) {
  // Rebuilds are skipped while SetWindowButtons is toggling buttons, while loading (Loaded lays
  // out itself) and during destruction.
  if (updating_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  Rebuild();
}

void TTeCustomMenuBar::SetPopupMenuOptions(TTePopupMenuOptions* Value) {
  options_->Assign(Value);
  items_->SetPopupMenuOptions(options_.get());
}

void TTeCustomMenuBar::SetShowBevel(bool Value) {
  showBevel_ = Value;
  Invalidate();
}

void TTeMenuBarView::SetSize(TPoint Size) {
  // Only auto-sized bars resize; height = items height + top margin + bottom margin, e.g.
  // top-aligned at 20 high (rect bottom 18) with 24-pixel items gives 24+0+2 = 26.
  if (!Bar || !Bar->GetAutoSize()) return;
  TRect r;
  Bar->GetItemsRect(r);
  Bar->SetBounds(Bar->Left(), Bar->Top(), Bar->Width(), Size.Y + r.Top + (Bar->Height() - r.Bottom));
}

void TTeCustomMenuBar::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Without a window, bounds are set plainly. A fixed-size bar sets bounds then lays out once,
  // guarded by inLayout_.
  if (!CanLayout()) return TTeCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!inLayout_ && !autoSize_) {
    inLayout_ = true;
    TTeCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    view_->Layout();
    inLayout_ = false;
    return;
  }
  // For an auto-sized bar, a call made during layout stops here; otherwise autoSize_ is cleared
  // for this layout and restored after.
  TTeCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (inLayout_) return;
  const bool wasAuto = autoSize_;
  inLayout_ = true;
  autoSize_ = false;
  view_->Layout();
  inLayout_ = false;
  autoSize_ = wasAuto;
}

void TTeCustomMenuBar::PaintContent() {
  TTeCustomControl::PaintContent();
  TRect r;
  GetItemsRect(r);
  // Drawing starts at the items rect so items stay clear of the bevel strip.
  view_->Origin = {r.Left, r.Top};
  view_->DrawItems(GetCanvas());
  // The bevel is drawn only for top or bottom alignment, on the bottom edge of a top-aligned bar
  // and the top edge of a bottom-aligned one.
  if (!showBevel_ || (GetAlign() != alTop && GetAlign() != alBottom)) return;
  const bool top = GetAlign() == alTop;
  if (VisualStylesActive()) {
    const int32_t y = top ? Height() - 1 : 0;
    FillRectXY(GetCanvas(), 0, y, Width(), y + 1, clHighlight);
  } else {
    const int32_t y = top ? Height() - 2 : 0;
    // The classic line runs from -1 to Width+1 so its side edges fall outside the control.
    DrawFrame3D(GetCanvas(), TRect{-1, y, Width() + 1, y + 2}, clBtnShadow, clBtnHighlight);
  }
}

void TTeCustomMenuBar::EnterMenuLoop() {
  // Setting these flags lets the first popup opened from the bar take the animation branch in
  // InitForItem; RunMenuLoop is called last.
  items_->SetFirstPopup(true);
  items_->SetFromMenuComponent(true);
  view_->Invalidate();
  view_->RunMenuLoop();
}

void TTeCustomMenuBar::SetWindowButtons(bool Visible, TTeCustomForm* ChildHook) {
  // updating_ keeps ItemsChanged from rebuilding for each button; a single layout follows.
  updating_ = true;
  for (TTeCustomItem* b : windowButtons_)
    if (b) b->SetVisible(Visible);
  mdiChild_ = ChildHook;
  items_->SetMDIForm(ChildHook);
  updating_ = false;
  if (CanLayout()) view_->Layout();
  Invalidate();
}

void TTeCustomMenuBar::ShowWindowButtons(TTeCustomForm* ChildHook) { SetWindowButtons(true, ChildHook); }
void TTeCustomMenuBar::HideWindowButtons() { SetWindowButtons(false, nullptr); }

void TTeCustomMenuBar::WindowButtonClick(TObject* Sender) {
  auto* item = dynamic_cast<TTeCustomItem*>(Sender);
  // Acts only while an MDI child is set by ShowWindowButtons; the button's MDIKind picks the child
  // action.
  if (!item || !mdiChild_) return;
  switch (item->MDIKind) {
    case kmkClose:
      mdiChild_->Close();
      break;
    case kmkRestore:
      mdiChild_->Restore();
      break;
    case kmkMinimize:
      mdiChild_->Minimize();
      break;
    case kmkSystemIcon:
      mdiChild_->ShowSystemMenu();
      // After the system menu, the view tracks the screen point of client (-1,-1), just outside
      // the bar's client area.
      view_->TrackMouse(ClientToScreen({-1, -1}));
      break;
    default:
      break;
  }
}

void TTeCustomMenuBar::Loaded() {
  TTeCustomControl::Loaded();
  items_->SetPopupMenuOptions(options_.get());
  if (!ComponentState().Contains(csDesigning))
    if (auto* form = dynamic_cast<TCustomForm*>(Owner()))
      if (form->GetFormStyle() == fsMDIForm) {
        // For MDI forms four hidden buttons are made, owned by the form: the system icon goes
        // first in the items, then minimize, restore and close are appended in that order.
        const uint8_t kinds[4] = {kmkSystemIcon, kmkMinimize, kmkRestore, kmkClose};
        for (int i = 0; i < 4; ++i) {
          auto* b = new TTeCustomItem(Owner());
          b->MDIKind = kinds[i];
          b->SetVisible(false);
          b->OnClick = TNotifyEvent(this, &TTeCustomMenuBar::WindowButtonClick);
          windowButtons_[i] = b;
          if (i == 0)
            items_->Insert(0, b);
          else
            items_->Add(b);
        }
      }
  if (CanLayout()) view_->Layout();
  // BiDi mode is passed to the items after loading.
  items_->SetBiDiMode(GetBiDiMode());
}

void TTeCustomMenuBar::SetParent(TWinControl* AParent) {
  // Layout is retried once a parent exists, as CanLayout depends on it; at design time the bar
  // becomes the form hook's menu bar if it has none.
  TTeCustomControl::SetParent(AParent);
  if (CanLayout()) view_->Layout();
  if (ComponentState().Contains(csDesigning) && AParent)
    if (TTeCustomForm* hook = FindFormHook(this))
      if (!hook->GetMenuBar()) hook->SetMenuBar(this);
}

void TTeCustomMenuBar::InitiateAction() {
  // Forwards action updates to each top-level item.
  for (int32_t i = 0; i < items_->Count(); ++i) items_->Items(i)->InitiateAction();
}

void TTeCustomMenuBar::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The items are reported before the bar's own children.
  items_->GetChildren(Proc, Root);
  TTeCustomControl::GetChildren(Proc, Root);
}

void TTeCustomMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  // A left click enters the menu loop only if it hits an item's rect; clicks in gaps do nothing.
  if (Button != mbLeft) return;
  for (int32_t i = 0; i < items_->Count(); ++i) {
    TRect r;
    view_->CalcItemRect(items_->Items(i), r);
    if (r.Contains({X, Y})) {
      EnterMenuLoop();
      return;
    }
  }
}

void TTeCustomMenuBar::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseMove(Shift, X, Y);
  view_->TrackMouse(ClientToScreen({X, Y}));
}

void TTeCustomMenuBar::MouseLeave() {
  TTeCustomControl::MouseLeave();
  // Leaving passes the fixed point {-1,-1} instead of a converted client point.
  view_->TrackMouse({-1, -1});
}

void TTeCustomMenuBar::Dispatch(TMessage& Message) {
  // Alt plus a character matching an item's accelerator posts that character to the parent as
  // WM_CHAR, enters the menu loop, sets Result to 1 and skips base dispatch.
  if (Message.Msg == CM_DIALOGCHAR && Message.WParam != 0 && (Message.LParam & KF_ALTDOWN_BIT) &&
      items_->FindAccelItem(TypedAnsiChar(char32_t(Message.WParam)))) {
    if (GetParent()) PostMessage(GetParent()->Handle(), WM_CHAR, Message.WParam, 0);
    EnterMenuLoop();
    Message.Result = 1;
    return;
  }
  TTeCustomControl::Dispatch(Message);
}

// ============================================================================ popup menu

namespace {
// A single static slot holds the popup menu currently open.
TTeCustomPopupMenu*& OpenPopupMenuRef() {
  static TTeCustomPopupMenu* open = nullptr;
  return open;
}
const TClassInfo& RegisteredPopupMenu();
}  // namespace

const TClassInfo& TTeCustomPopupMenu::ClassInfo() {
  using C = TTeCustomPopupMenu;
  static const TClassInfo info =
      TClassInfo::Of<C, TPopupMenu>("TTeCustomPopupMenu")
          .Object("Images", &C::GetImages, &C::SetImages)
          .Object("PopupMenuOptions", &C::GetPopupMenuOptions, &C::SetPopupMenuOptions);
  return info;
}

namespace {
const TClassInfo& RegisteredPopupMenu() {
  RegisterItemContainer(TTeCustomPopupMenu::ClassInfo(), &AddToPopupMenu);
  return TTeCustomPopupMenu::ClassInfo();
}
}  // namespace

TTeCustomPopupMenu::TTeCustomPopupMenu(TComponent* AOwner)
    : TPopupMenu((RegisteredPopupMenu(), AOwner)), options_(std::make_unique<TTePopupMenuOptions>()) {
  const TClassInfo* cls = &TTeCustomItem::ClassInfo();
  GetItemClass(cls);
  // The root item has no owner; the menu is its parent component and frees it in the destructor.
  items_.reset(new TTeCustomItem(nullptr));
  items_->ParentComponent = this;
}

TTeCustomPopupMenu::~TTeCustomPopupMenu() {
  // Clears the open slot if this menu holds it, so OpenMenu never returns a destroyed menu.
  if (OpenPopupMenuRef() == this) OpenPopupMenuRef() = nullptr;
  items_->SetPopupMenuOptions(nullptr);
  items_.reset();
  options_.reset();
  UnregisterItemContainer(TTeCustomPopupMenu::ClassInfo());
}

TTeCustomPopupMenu* TTeCustomPopupMenu::OpenMenu() { return OpenPopupMenuRef(); }

void TTeCustomPopupMenu::Popup(int32_t X, int32_t Y) {
  // Only one menu is open at a time: any other is closed, and ProcessMessages lets it handle the
  // close first.
  if (TTeCustomPopupMenu* other = OpenPopupMenuRef()) {
    other->CloseMenu();
    Application->ProcessMessages();
  }
  OpenPopupMenuRef() = this;
  // TReset clears the open slot when Popup returns, whether normally or through an exception.
  struct TReset {
    ~TReset() { OpenPopupMenuRef() = nullptr; }
  } reset;
  items_->SetPopupMenuOptions(options_.get());
  if (auto* owner = dynamic_cast<TWinControl*>(Owner())) items_->SetOwnerControl(owner);
  items_->SetFirstPopup(true);
  items_->SetFromMenuComponent(true);
  // DoPopup runs before the items are shown, after options, owner and flags are set.
  DoPopup(this);
  items_->ShowPopup(nullptr, X, Y, nullptr);
}

void TTeCustomPopupMenu::CloseMenu() {
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()))
    if (owner->HandleAllocated()) PostMessage(owner->Handle(), WM_NCMBUTTONDBLCLK, 0, 0);
  // A menu opened by a handler that this menu's own loop dispatched runs above that loop, which
  // would never see the posted message: its loops end and its windows go now.
  for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
    auto* w = dynamic_cast<TTePopupWindow*>(Screen->CustomForms(i));
    if (!w || !w->View()) continue;
    TTeItemView* root = w->View();
    while (root->ParentView) root = root->ParentView;
    if (root->Item != items_.get()) continue;
    w->View()->CloseAll();
    w->HidePopup();
  }
}

void TTeCustomPopupMenu::AddItem(TComponent* Menu, TTeCustomItem* AItem) {
  if (auto* m = dynamic_cast<TTeCustomPopupMenu*>(Menu)) m->items_->Add(AItem);
}

void TTeCustomPopupMenu::GetItemClass(const TClassInfo*& Class) { Class = &TTeCustomItem::ClassInfo(); }

void TTeCustomPopupMenu::SetPopupMenuOptions(TTePopupMenuOptions* Value) {
  // Options are copied into the menu's own object, which the root item then points at.
  options_->Assign(Value);
  items_->SetPopupMenuOptions(options_.get());
}

void TTeCustomPopupMenu::Loaded() {
  TPopupMenu::Loaded();
  items_->SetBiDiMode(GetBiDiMode());
}

void TTeCustomPopupMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Base children come first, then the items, the reverse of the bar's order.
  TPopupMenu::GetChildren(Proc, Root);
  items_->GetChildren(Proc, Root);
}
