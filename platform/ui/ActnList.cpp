// Actions, action lists and action links.
#include "platform/ui/ActnList.h"

#include <algorithm>
#include <map>

#include "platform/runtime/Strings.h"
#include "platform/ui/ImgList.h"

// ============================================================================ links ===========

const TClassInfo& TBasicActionLink::ClassInfo() {
  // Each ClassInfo builds its descriptor once, on the first call, as a function-local static, and
  // names the class together with its parent class.
  static const TClassInfo info = TClassInfo::Of<TBasicActionLink, TObject>("TBasicActionLink");
  return info;
}

const TClassInfo& TActionLink::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TActionLink, TBasicActionLink>("TActionLink");
  return info;
}

const TClassInfo& TControlActionLink::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TControlActionLink, TActionLink>("TControlActionLink");
  return info;
}

const TClassInfo& TMenuActionLink::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TMenuActionLink, TActionLink>("TMenuActionLink");
  return info;
}

TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

// Moving a link from one action to another first unregisters it from the old one, so an action's
// client list only holds links that currently point at it; setting the same action again does
// nothing.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (action_ == Value) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = Value;
  if (action_) action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* Target) {
  if (!action_) return false;
  action_->SetActionComponent(Target);
  // The guard resets the action component to nullptr when the scope ends, even if the handler
  // throws, so ActionComponent is only set for the length of one Execute.
  struct TClear {
    TBasicAction* a;
    ~TClear() { a->SetActionComponent(nullptr); }
  } clear{action_};
  return action_->Execute();
}

bool TBasicActionLink::Update() { return action_ && action_->Update(); }

namespace {
// Gives nullptr when the link has no action or when its action is not a TCustomAction, so the base
// "is linked" tests below hold only for custom actions.
TCustomAction* ActnCustom(TBasicActionLink* link) { return dynamic_cast<TCustomAction*>(link->GetAction()); }
}  // namespace

bool TActionLink::IsCaptionLinked() { return ActnCustom(this) != nullptr; }
bool TActionLink::IsCheckedLinked() { return ActnCustom(this) != nullptr; }
bool TActionLink::IsEnabledLinked() { return ActnCustom(this) != nullptr; }
bool TActionLink::IsHelpContextLinked() { return ActnCustom(this) != nullptr; }
bool TActionLink::IsHintLinked() { return ActnCustom(this) != nullptr; }
bool TActionLink::IsImageIndexLinked() { return ActnCustom(this) != nullptr; }
bool TActionLink::IsShortCutLinked() { return ActnCustom(this) != nullptr; }
bool TActionLink::IsVisibleLinked() { return ActnCustom(this) != nullptr; }

// A client stays linked to a property while it shows the action's value.
bool TControlActionLink::IsCaptionLinked() {
  // The control's value is compared with the action's present one. While TCustomAction::Propagate
  // runs, that is still the old value, so a control whose caption was changed by hand stops
  // following the action.
  return TActionLink::IsCaptionLinked() && control_->GetCaption() == ActnCustom(this)->GetCaption();
}
bool TControlActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && control_->GetEnabled() == ActnCustom(this)->GetEnabled();
}
bool TControlActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() &&
         control_->GetHelpContext() == ActnCustom(this)->GetHelpContext();
}
bool TControlActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && control_->GetHint() == ActnCustom(this)->GetHint();
}
bool TControlActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && control_->GetVisible() == ActnCustom(this)->GetVisible();
}
bool TControlActionLink::IsOnExecuteLinked() {
  // The control follows the action's handler only while its OnClick is the handler the action
  // holds right now.
  return GetAction() && control_->OnClick == GetAction()->OnExecute;
}
void TControlActionLink::SetCaption(const AnsiString& Value) {
  if (IsCaptionLinked()) control_->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) control_->SetEnabled(Value);
}
void TControlActionLink::SetHelpContext(int32_t Value) {
  if (IsHelpContextLinked()) control_->SetHelpContext(Value);
}
void TControlActionLink::SetHint(const AnsiString& Value) {
  if (IsHintLinked()) control_->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) control_->SetVisible(Value);
}
void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) control_->OnClick = Value;
}

// ============================================================================ actions =========

namespace {
// Every action alive, for the idle update.
std::vector<TBasicAction*>& ActnAll() {
  // Holds raw pointers. Each TBasicAction adds itself when constructed and removes itself when
  // destroyed.
  static std::vector<TBasicAction*> all;
  return all;
}
}  // namespace

const TClassInfo& TBasicAction::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TBasicAction, TComponent>("TBasicAction")
                                     .Event("OnExecute", &TBasicAction::OnExecute)
                                     .Event("OnUpdate", &TBasicAction::OnUpdate);
  return info;
}

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) { ActnAll().push_back(this); }

// The action is taken out of the global list first, so an idle pass that is under way skips it.
TBasicAction::~TBasicAction() {
  auto& all = ActnAll();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // The clients forget the action.
  while (!clients_.empty()) {
    TBasicActionLink* l = clients_.back();
    l->SetAction(nullptr);
  }
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
  // The links are told before OnExecute changes, so IsOnExecuteLinked still compares each client's
  // OnClick with the old handler.
  if (OnExecute == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetOnExecute(Value); });
  OnExecute = Value;
  Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  // A link that is registered twice is kept once.
  if (std::find(clients_.begin(), clients_.end(), Value) == clients_.end()) clients_.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), Value), clients_.end());
}

void TBasicAction::Change() {
  ForEachLink([](TBasicActionLink* l) { l->Change(); });
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A component named by ActionComponent that goes away is forgotten.
  if (AComponent == actionComponent_) actionComponent_ = nullptr;
  // A control going away takes its link along.
  if (auto* c = dynamic_cast<TControl*>(AComponent))
    if (TControlActionLink* l = ControlActionLink(c))
      if (l->GetAction() == this) LinkControlAction(c, nullptr);
}

const TClassInfo& TContainedAction::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TContainedAction, TBasicAction>("TContainedAction")
          .Prop("Category", &TContainedAction::GetCategory, &TContainedAction::SetCategory);
  return info;
}

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// Leaving a list removes the action from it and fires that list's OnChange. Joining a list appends
// the action at the end and fires the new list's OnChange.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (actionList_ == Value) return;
  if (actionList_) {
    auto& a = actionList_->actions_;
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
    actionList_->OnChange(actionList_);
  }
  actionList_ = Value;
  if (Value) {
    Value->actions_.push_back(this);
    Value->OnChange(Value);
  }
}

int32_t TContainedAction::GetIndex() const {
  if (!actionList_) return -1;
  auto& a = actionList_->actions_;
  return int32_t(std::find(a.begin(), a.end(), this) - a.begin());
}

bool TContainedAction::Execute() {
  // The list's OnExecute gets the first say. If it sets handled, the action's own OnExecute does
  // not run.
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() const { return actionList_; }

void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* list = dynamic_cast<TCustomActionList*>(Value)) SetActionList(list);
}

const TClassInfo& TCustomAction::ClassInfo() {
  // The Default values match the member initializers of TCustomAction: unchecked, enabled,
  // visible, image index -1, shortcut 0.
  static const TClassInfo info =
      TClassInfo::Of<TCustomAction, TContainedAction>("TCustomAction")
          .Prop("AutoCheck", &TCustomAction::GetAutoCheck, &TCustomAction::SetAutoCheck)
          .Default(false)
          .Prop("Caption", &TCustomAction::GetCaption, &TCustomAction::SetCaption)
          .Prop("Checked", &TCustomAction::GetChecked, &TCustomAction::SetChecked)
          .Default(false)
          .Prop("Enabled", &TCustomAction::GetEnabled, &TCustomAction::SetEnabled)
          .Default(true)
          .Prop("GroupIndex", &TCustomAction::GetGroupIndex, &TCustomAction::SetGroupIndex)
          .Default(0)
          .Prop("HelpContext", &TCustomAction::GetHelpContext, &TCustomAction::SetHelpContext)
          .Default(0)
          .Prop("Hint", &TCustomAction::GetHint, &TCustomAction::SetHint)
          .Prop("ImageIndex", &TCustomAction::GetImageIndex, &TCustomAction::SetImageIndex)
          .Default(-1)
          .Prop("ShortCut", &TCustomAction::GetShortCut, &TCustomAction::SetShortCut)
          .Default(0)
          .Prop("Visible", &TCustomAction::GetVisible, &TCustomAction::SetVisible)
          .Default(true);
  return info;
}

const TClassInfo& TAction::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TAction, TCustomAction>("TAction");
  return info;
}

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

template <class V, class S>
void TCustomAction::Propagate(V& field, const V& value, bool (TActionLink::*)(), S set) {
  // A value equal to the stored one changes nothing and fires no Change.
  if (field == value) return;
  // The links get the new value while the field still holds the old one. That order lets each "is
  // linked" test compare the client with the old value: a client still showing it follows the
  // change, and one that differs keeps its own.
  ForEachLink([&](TBasicActionLink* l) {
    if (auto* al = dynamic_cast<TActionLink*>(l)) (al->*set)(value);
  });
  field = value;
  Change();
}

void TCustomAction::SetCaption(const AnsiString& Value) {
  Propagate(caption_, Value, &TActionLink::IsCaptionLinked, &TActionLink::SetCaption);
}

void TCustomAction::SetChecked(bool Value) {
  // The early return also stops the group pass below from recursing: clearing an action that is
  // already unchecked does nothing.
  if (checked_ == Value) return;
  Propagate(checked_, Value, &TActionLink::IsCheckedLinked, &TActionLink::SetChecked);
  // Checked actions of one group exclude each other.
  if (Value && groupIndex_ > 0 && GetActionList())
    for (int32_t i = 0; i < GetActionList()->ActionCount(); ++i)
      if (auto* a = dynamic_cast<TCustomAction*>(GetActionList()->Actions(i)))
        if (a != this && a->groupIndex_ == groupIndex_) a->SetChecked(false);
}

void TCustomAction::SetEnabled(bool Value) {
  Propagate(enabled_, Value, &TActionLink::IsEnabledLinked, &TActionLink::SetEnabled);
}

void TCustomAction::SetHelpContext(int32_t Value) {
  Propagate(helpContext_, Value, &TActionLink::IsHelpContextLinked, &TActionLink::SetHelpContext);
}

void TCustomAction::SetHint(const AnsiString& Value) {
  Propagate(hint_, Value, &TActionLink::IsHintLinked, &TActionLink::SetHint);
}

void TCustomAction::SetImageIndex(int32_t Value) {
  Propagate(imageIndex_, Value, &TActionLink::IsImageIndexLinked, &TActionLink::SetImageIndex);
}

void TCustomAction::SetShortCut(TShortCut Value) {
  Propagate(shortCut_, Value, &TActionLink::IsShortCutLinked, &TActionLink::SetShortCut);
}

void TCustomAction::SetVisible(bool Value) {
  Propagate(visible_, Value, &TActionLink::IsVisibleLinked, &TActionLink::SetVisible);
}

void TCustomAction::SetGroupIndex(int32_t Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  // checked_ is cleared by hand so that SetChecked(true) does not return early, and instead
  // unchecks the other members of the new group.
  if (checked_) {
    checked_ = false;
    SetChecked(true);
  }
}

bool TCustomAction::Execute() {
  // A disabled action returns false without toggling and without running any handler.
  if (!enabled_) return false;
  // AutoCheck flips Checked before the list or the action handler runs, so a handler reads the new
  // state.
  if (autoCheck_) SetChecked(!checked_);
  return TContainedAction::Execute();
}

// ============================================================================ action lists ====

const TClassInfo& TCustomActionList::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TCustomActionList, TComponent>("TCustomActionList")
          .Object("Images", &TCustomActionList::GetImages, &TCustomActionList::SetImages)
          .Event("OnChange", &TCustomActionList::OnChange)
          .Event("OnExecute", &TCustomActionList::OnExecute)
          .Event("OnUpdate", &TCustomActionList::OnUpdate);
  return info;
}

const TClassInfo& TActionList::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TActionList, TCustomActionList>("TActionList");
  return info;
}

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList() {
  // Destroying comes first. Each SetActionList(nullptr) then removes the last action from
  // actions_, so the loop ends once the list is empty.
  Destroying();
  while (!actions_.empty()) actions_.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int32_t Index) const {
  // An index outside 0 to ActionCount()-1 throws EListError with the index in its message.
  if (Index < 0 || Index >= ActionCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return actions_[size_t(Index)];
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  // With free notification registered, the image list's destruction reaches Notification, which
  // clears images_.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (Value) Value->FreeNotification(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // handled starts false, so a list without a handler never claims the action.
  bool handled = false;
  OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  OnUpdate(Action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TMessage& Message) {
  TShortCut sc = ShortCutFromMessage(Message);
  if (!sc) return false;
  // Works on a copy, because a handler run by Execute may add actions to this list or remove them.
  std::vector<TContainedAction*> actions = actions_;
  for (TContainedAction* a : actions) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    // The first action in list order whose shortcut matches wins. Non-custom actions carry no
    // shortcut and are skipped.
    if (!ca || ca->GetShortCut() != sc) continue;
    // Update runs first so that OnUpdate can disable the action. A disabled match consumes nothing
    // and stops the search, so later actions with the same shortcut are not tried.
    ca->Update();
    if (!ca->GetEnabled()) return false;
    ca->Execute();
    return true;
  }
  return false;
}

void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Only actions owned by Root are passed on. Actions owned by other components are left out.
  for (TContainedAction* a : actions_)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int32_t Order) {
  auto it = std::find(actions_.begin(), actions_.end(), Child);
  if (it == actions_.end()) return;
  TContainedAction* a = *it;
  actions_.erase(it);
  // The clamp uses the count after the erase. Example: with 3 actions, moving the first to order 5
  // leaves 2 actions, clamps the order to 2, and puts the action last.
  Order = std::clamp(Order, 0, ActionCount());
  actions_.insert(actions_.begin() + Order, a);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

// ============================================================================ framework glue ==

namespace {

// The map owns each control's link. Erasing an entry destroys the link.
std::map<const TControl*, std::unique_ptr<TControlActionLink>>& ActnControlLinks() {
  static std::map<const TControl*, std::unique_ptr<TControlActionLink>> links;
  return links;
}

struct TActnListRegistration {
  // Runs during static initialization, before main, and registers TActionList and TAction.
  TActnListRegistration() { RegisterClasses({&TActionList::ClassInfo(), &TAction::ClassInfo()}); }
} g_actnListRegistration;

}  // namespace

void LinkControlAction(TControl* Control, TComponent* Action) {
  auto& links = ActnControlLinks();
  auto* action = dynamic_cast<TBasicAction*>(Action);
  // Any component that is not a TBasicAction, nullptr included, unlinks the control.
  if (!action) {
    links.erase(Control);
    return;
  }
  auto& link = links[Control];
  // An existing link is reused and only pointed at the new action.
  if (!link) link = std::make_unique<TControlActionLink>(Control);
  link->SetAction(action);
}

TControlActionLink* ControlActionLink(const TControl* Control) {
  auto& links = ActnControlLinks();
  auto it = links.find(Control);
  return it == links.end() ? nullptr : it->second.get();
}

void ApplyActionToControl(TControl* Control, TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // With CheckDefaults, the caption is taken only while the control's caption is empty or still
  // equals its name. Enabled and Visible are taken only while they are true, the hint while it is
  // empty, help context while it is 0, and OnClick while it is unset.
  if (!CheckDefaults || Control->GetCaption().empty() || Control->GetCaption() == Control->GetName())
    Control->SetCaption(a->GetCaption());
  if (!CheckDefaults || Control->GetEnabled()) Control->SetEnabled(a->GetEnabled());
  if (!CheckDefaults || Control->GetHint().empty()) Control->SetHint(a->GetHint());
  if (!CheckDefaults || Control->GetVisible()) Control->SetVisible(a->GetVisible());
  if (!CheckDefaults || Control->GetHelpContext() == 0) Control->SetHelpContext(a->GetHelpContext());
  if (!CheckDefaults || !Control->OnClick) Control->OnClick = a->OnExecute;
}

void UpdateActionsOnIdle() {
  // Iterates over a copy, because OnUpdate handlers may create or destroy actions.
  std::vector<TBasicAction*> all = ActnAll();
  for (TBasicAction* a : all) {
    auto& live = ActnAll();
    // An action destroyed earlier in this pass is no longer in the live list, so it is skipped.
    if (std::find(live.begin(), live.end(), a) == live.end()) continue;
    // Actions without clients are not updated, and neither are those that are being destroyed.
    if (a->ClientCount() > 0 && !a->ComponentState().Contains(csDestroying)) a->Update();
  }
}

bool IsActionListShortCut(TComponent* Root, TMessage& Message) {
  if (!Root) return false;
  // Only action lists that Root owns directly are asked, in Root's component order. The first list
  // that executes a shortcut ends the search.
  for (int32_t i = 0; i < Root->ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Root->Components(i)))
      if (list->IsShortCut(Message)) return true;
  return false;
}
