// Window hooks: components that watch a windowed control's messages, one subclassing object per
// control that offers each message to them, and the global list with its utility window.
//
// Posted messages name a TControlHook by an id that is never given twice and is looked up in the
// list, so a message that arrives after its object was freed does nothing.  A hook may detach or
// free itself (or another hook) while it is being called: each pass walks a copy of the hook list
// and skips the hooks that left meanwhile.
//
// Sections: hook component / control hook / message dispatch / hook list.
#include <algorithm>

#include "platform/os/user/User.h"
#include "platform/runtime/Exceptions.h"
#include "themed_controls/te_controls.h"

namespace {

THookList* g_hookList = nullptr;
uint64_t g_nextControlHookId = 1;

bool BeingDestroyed(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

}  // namespace

// The state of one dispatch to a hook's message methods; the hook may be freed during it.
struct TTeHook::TDispatchFrame {
  bool Handled;
  bool Alive;
  TDispatchFrame* Outer;
};

// ============================================================================ hook component

const TClassInfo& TTeHook::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeHook, TComponent>("TTeHook");
  return info;
}

TTeHook::TTeHook(TComponent* AOwner) : TComponent(AOwner) {}

TTeHook::~TTeHook() {
  for (TDispatchFrame* f = frame_; f; f = f->Outer) f->Alive = false;
  Deactivate();
  SetControl(nullptr);
}

TWinControl* TTeHook::GetControl() const { return controlHook_ ? controlHook_->Control() : control_; }

void TTeHook::SetControl(TWinControl* AControl) {
  if (AControl == GetControl()) return;
  bool wasActive = active_;
  TControlHook* left = Unhook();
  if (control_ && control_ != AControl) control_->RemoveFreeNotification(this);
  control_ = AControl;
  if (AControl) AControl->FreeNotification(this);
  if (left && left->HookCount() == 0 && g_hookList)
    PostMessage(g_hookList->Handle(), TE_FREEEMPTY, 0, LPARAM(left->Id()));
  if (wasActive) Activate();
}

HWND TTeHook::GetHandle() { return control_ ? control_->Handle() : nullptr; }

void TTeHook::SetActive(bool Value) {
  if (Value == active_) return;
  if (Value)
    Activate();
  else
    Deactivate();
}

void TTeHook::Activate() {
  if (control_ && !BeingDestroyed(this)) HookList()->GetControlHook(control_)->AddHook(this);
  active_ = true;
}

TControlHook* TTeHook::Unhook() {
  TControlHook* was = controlHook_;
  if (was) was->RemoveHook(this);
  active_ = false;
  return was;
}

void TTeHook::Deactivate() {
  Unhook();
  active_ = false;
}

void TTeHook::Handled() {
  if (frame_) frame_->Handled = true;
}

// A control that goes takes its hooks' reference with it.
void TTeHook::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == control_) SetControl(nullptr);
}

void TTeHook::AfterMessage(TMessage&, bool&) {}

void TTeHook::BeforeMessage(TMessage& Message, bool& Handled) {
  TDispatchFrame frame{Handled, true, frame_};
  frame_ = &frame;
  try {
    Dispatch(Message);
  } catch (...) {
    if (frame.Alive) frame_ = frame.Outer;
    Handled = frame.Handled;
    throw;
  }
  if (frame.Alive) frame_ = frame.Outer;
  Handled = frame.Handled;
}

// ============================================================================ control hook

// Tells its control hook when the control goes, so that nothing posted before finds it holding a
// freed control.
class TControlHook::TControlWatch : public TComponent {
  PL_CLASS(TControlWatch)
 public:
  explicit TControlWatch(TControlHook* AHook) : TComponent(nullptr), hook_(AHook) {}
  // ControlFreed may free this watch with its hook: nothing may follow it.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == hook_->control_) hook_->ControlFreed();
  }

 private:
  TControlHook* hook_;
};

const TClassInfo& TControlHook::TControlWatch::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TControlWatch, TComponent>("TControlWatch");
  return info;
}

TControlHook::TControlHook()
    : watch_(std::make_unique<TControlWatch>(this)),
      ownProc_(MakeObjectInstance(TWndMethod(this, &TControlHook::WndProc))),
      id_(g_nextControlHookId++) {}

TControlHook::~TControlHook() {
  destroying_ = true;
  if (g_hookList) {
    auto& items = g_hookList->items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  while (!hooks_.empty()) RemoveHook(hooks_.back());
  if (control_) control_->RemoveFreeNotification(watch_.get());
  control_ = nullptr;
  FreeObjectInstance(ownProc_);
}

// The window went with the control, so there is no procedure to put back; with no control left
// to be reused for, this object goes too, and its procedure's slot of the small pool with it: at
// once, so that windows made and freed without a message served do not use the pool up, or when
// its own window procedure, running now, returns.
void TControlHook::ControlFreed() {
  prevProc_ = nullptr;
  const std::vector<TTeHook*> hooks = hooks_;
  for (size_t i = hooks.size(); i-- > 0;) hooks[i]->SetControl(nullptr);
  control_ = nullptr;
  if (!hooks_.empty()) return;
  if (depth_ > 0)
    freeWhenDone_ = true;
  else
    delete this;  // the last thing its watch does
}

void TControlHook::AddHook(TTeHook* AHook) {
  if (std::find(hooks_.begin(), hooks_.end(), AHook) == hooks_.end()) {
    hooks_.push_back(AHook);
    AHook->controlHook_ = this;
    SetControl(AHook->control_);
  }
  HookWindow();
}

void TControlHook::RemoveHook(TTeHook* AHook) {
  AHook->controlHook_ = nullptr;
  hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), AHook), hooks_.end());
  if (hooks_.empty()) UnhookWindow();
}

void TControlHook::SetControl(TWinControl* AControl) {
  if (AControl == control_) return;
  UnhookWindow();
  if (control_) control_->RemoveFreeNotification(watch_.get());
  control_ = AControl;
  if (control_) control_->FreeNotification(watch_.get());
  if (!hooks_.empty()) HookWindow();
}

void TControlHook::HookWindow() {
  if (!control_ || destroying_ || control_->ComponentState().Contains(csDesigning) ||
      BeingDestroyed(control_))
    return;
  HWND wnd = control_->Handle();
  auto installed = reinterpret_cast<WNDPROC>(GetWindowLongPtr(wnd, GWL_WNDPROC));
  if (installed == ownProc_) return;
  prevProc_ = installed;
  SetWindowLongPtr(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ownProc_));
}

// A procedure installed later on top of ours still calls ours: then the chain is left alone and
// the previous procedure kept, so that messages still reach the control's own procedure.
void TControlHook::UnhookWindow() {
  if (control_ && prevProc_ && control_->HandleAllocated()) {
    HWND wnd = control_->Handle();
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(wnd, GWL_WNDPROC)) != ownProc_) return;
    SetWindowLongPtr(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(prevProc_));
  }
  prevProc_ = nullptr;
}

// ============================================================================ message dispatch

// The previous procedure is taken at entry: a hook that leaves during the before pass unhooks the
// window, and the message must still reach the procedure it was sent through.
void TControlHook::WndProc(TMessage& Message) {
  if (!control_) return;
  ++depth_;
  bool handled = false;
  const WNDPROC previous = prevProc_;
  try {
    if (Message.Msg != WM_QUIT) CallHooks(hpBefore, Message, handled);
    if (!handled || Message.Msg == WM_DESTROY) {
      try {
        Message.Result = CallPrevious(previous, Message);
      } catch (...) {
        CallHooks(hpAfter, Message, handled);
        throw;
      }
      CallHooks(hpAfter, Message, handled);
    }
    if (Message.Msg == WM_DESTROY) {
      UnhookWindow();
      // Only the window goes (the control makes a new one): hook that one once it exists.
      if (g_hookList && !destroying_ && control_ && !BeingDestroyed(control_))
        PostMessage(g_hookList->Handle(), TE_REHOOK, 0, LPARAM(id_));
    }
  } catch (...) {
    FinishCall();
    throw;
  }
  FinishCall();
}

void TControlHook::FinishCall() {
  if (--depth_ == 0 && freeWhenDone_ && hooks_.empty()) delete this;
}

LRESULT TControlHook::CallPrevious(WNDPROC Previous, TMessage& Message) {
  if (!control_) return 0;  // freed by a hook, window and all
  HWND wnd = control_->HandleAllocated() ? control_->Handle() : nullptr;
  WNDPROC proc = Previous ? Previous : control_->DefWndProc;
  return CallWindowProc(proc, wnd, Message.Msg, Message.WParam, Message.LParam);
}

void TControlHook::CallHooks(TPass Pass, TMessage& Message, bool& Handled) {
  if (hooks_.empty() || !control_ || destroying_ || BeingDestroyed(control_)) return;
  const std::vector<TTeHook*> hooks = hooks_;
  for (size_t i = hooks.size(); i-- > 0;) {
    TTeHook* hook = hooks[i];
    // Detached or freed by an earlier call of this pass.
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) continue;
    try {
      if (Pass == hpBefore)
        hook->BeforeMessage(Message, Handled);
      else
        hook->AfterMessage(Message, Handled);
    } catch (...) {
      ApplicationHandleException(this);
    }
    if (Handled || destroying_) break;
  }
}

// ============================================================================ hook list

THookList::THookList() : handle_(AllocateHWnd(TWndMethod(this, &THookList::WndProc))) {}

THookList::~THookList() {
  while (!items_.empty()) delete items_.back();
  DeallocateHWnd(handle_);
}

TControlHook* THookList::FindControlHook(TWinControl* AControl) const {
  for (TControlHook* h : items_)
    if (h->Control() == AControl) return h;
  return nullptr;
}

TControlHook* THookList::GetControlHook(TWinControl* AControl) {
  if (TControlHook* h = FindControlHook(AControl)) return h;
  auto* h = new TControlHook();
  items_.push_back(h);
  try {
    h->SetControl(AControl);
  } catch (...) {
    delete h;
    throw;
  }
  return h;
}

TControlHook* THookList::FindById(uint64_t Id) const {
  for (TControlHook* h : items_)
    if (h->Id() == Id) return h;
  return nullptr;
}

void THookList::WndProc(TMessage& Message) {
  try {
    switch (Message.Msg) {
      case TE_REHOOK:
        if (TControlHook* h = FindById(uint64_t(Message.LParam))) h->HookWindow();
        break;
      case TE_FREEEMPTY:
        if (TControlHook* h = FindById(uint64_t(Message.LParam)); h && h->HookCount() == 0) {
          if (h->depth_ > 0)
            h->freeWhenDone_ = true;
          else
            delete h;
        }
        break;
      default:
        Message.Result = DefWindowProc(handle_, Message.Msg, Message.WParam, Message.LParam);
    }
  } catch (...) {
    ApplicationHandleException(this);
  }
}

THookList* HookList() {
  if (!g_hookList) g_hookList = new THookList();
  return g_hookList;
}

void FreeHookList() {
  delete g_hookList;
  g_hookList = nullptr;
}
