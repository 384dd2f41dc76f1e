// Menu items: the tree, the action link, the deferred click, shortcut search, measuring and
// drawing, the menu resources and the registry of item containers.
//
// Sections: resources / registry / TTeCustomItem: tree and properties / actions and clicks /
// searching / measuring and drawing / click handler.
#include <algorithm>
#include <unordered_map>

#include "platform/runtime/Strings.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_menus.h"
#include "themed_controls/te_winxp.h"

// ============================================================================ resources

namespace {

// Process-wide menu metrics, font and arrow bitmaps, filled on first use by MenuRes. The 19
// defaults never reach callers: a failed system query leaves them at 19, and the clamp below
// raises them to 20.
struct TMenuResources {
  int32_t ItemWidth = 19, ItemHeight = 19;
  std::unique_ptr<TFont> Font;
  std::unique_ptr<TTeBitmap> Arrow;
  std::unique_ptr<TTeBitmap> Tinted;
};

// Set-up is keyed on Font being null, so it runs once, on the first call of any accessor below.
// Later calls only return the same static object.
TMenuResources& MenuRes() {
  static TMenuResources r;
  if (!r.Font) {
    r.Font = std::make_unique<TFont>();
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = 340;
    // When the query fails, the metrics keep their defaults and the font keeps the handle it was
    // created with.
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
      r.ItemWidth = ncm.iMenuWidth;
      r.ItemHeight = ncm.iMenuHeight;
      r.Font->SetHandle(CreateFontIndirectA(&ncm.lfMenuFont));
    }
    // The metrics have a floor of 20. For example, a system menu height of 18 becomes 20, while 24
    // stays 24.
    r.ItemWidth = std::max(r.ItemWidth, 20);
    r.ItemHeight = std::max(r.ItemHeight, 20);
    // The arrow is drawn by the system onto a white 20x20 bitmap. The loop then turns every white
    // pixel into KeyPixel, so only the arrow's own pixels stay non-key. 400 is 20 times 20.
    r.Arrow = std::make_unique<TTeBitmap>();
    r.Arrow->SetSize(20, 20);
    r.Arrow->Fill(ColorRefToPixel(0xFFFFFF));
    RECT rc{0, 0, 20, 20};
    DrawFrameControl(r.Arrow->DC(), &rc, DFC_MENU, DFCS_MENUARROW);
    // The colours are compared with the top byte masked off, so the pixel's alpha byte cannot stop
    // a white match.
    const TTePixel white = ColorRefToPixel(0xFFFFFF) & 0x00FFFFFF;
    for (int32_t i = 0; i < 400; ++i)
      if ((r.Arrow->Bits()[i] & 0x00FFFFFF) == white) r.Arrow->Bits()[i] = KeyPixel;
    // Tinted is scratch space for DrawMenuArrow. It has the same 20x20 size as Arrow, so their 400
    // pixels match index by index.
    r.Tinted = std::make_unique<TTeBitmap>();
    r.Tinted->SetSize(20, 20);
  }
  return r;
}

// Items stored in window definitions are made by class name.
struct TMenusUnit {
  // Runs while this file's statics are initialized, so the class is registered before main starts.
  TMenusUnit() { RegisterClass(TTeCustomItem::ClassInfo()); }
};
const TMenusUnit menusUnit;

}  // namespace

// Each of these accessors goes through MenuRes, so its lazy set-up has run. The returned font and
// arrow pointers are therefore non-null.
int32_t MenuItemWidth() { return MenuRes().ItemWidth; }
int32_t MenuItemHeight() { return MenuRes().ItemHeight; }
TFont* MenuFont() { return MenuRes().Font.get(); }
TTeBitmap* MenuArrowGlyph() { return MenuRes().Arrow.get(); }

// Every non-key arrow pixel becomes the colour at full alpha, and key pixels stay key, so the
// arrow keeps its shape in the caller's colour. The shared Tinted bitmap is overwritten on each
// call, so its previous contents do not survive.
void DrawMenuArrow(TCanvas* Canvas, int32_t X, int32_t Y, TColor Color) {
  TMenuResources& r = MenuRes();
  const TTePixel tint = ColorToPixel(Color, 255);
  for (int32_t i = 0; i < 400; ++i) r.Tinted->Bits()[i] = r.Arrow->Bits()[i] == KeyPixel ? KeyPixel : tint;
  r.Tinted->Draw(Canvas, X, Y, true);
}

// ============================================================================ registry

namespace {

// One registered container class. AddItem is how SetParentComponent hands an item to an instance
// of this class. Count is the number of registrations not yet undone.
struct TContainerEntry {
  const TClassInfo* Class;
  TTeAddItemProc AddItem;
  int32_t Count;
};

// A function-local static is built on first use, so registrations made from other files' static
// initializers find the list ready.
std::vector<TContainerEntry>& Containers() {
  static std::vector<TContainerEntry> list;
  return list;
}

// Maps each live item's id to the item. Deferred clicks and the shortcut loop look items up here
// by id, which tells them whether an item was deleted meanwhile without keeping a pointer that may
// dangle.
std::unordered_map<uint64_t, TTeCustomItem*>& LiveItems() {
  static std::unordered_map<uint64_t, TTeCustomItem*> items;
  return items;
}

// Ids start at 1 and only ever go up. So 0 never names an item, and the click handler rejects it.
uint64_t& NextItemId() {
  static uint64_t next = 1;
  return next;
}

}  // namespace

// Reference-counted. Registering a class again adds to Count and replaces AddItem with the newest
// one. The class stays listed until it has been unregistered the same number of times.
void RegisterItemContainer(const TClassInfo& Class, TTeAddItemProc AddItem) {
  for (TContainerEntry& e : Containers())
    if (e.Class == &Class) {
      ++e.Count;
      e.AddItem = AddItem;
      return;
    }
  Containers().push_back({&Class, AddItem, 1});
}

// Unknown classes are ignored. The function returns right after erase, so the iterator that erase
// invalidated is never used again.
void UnregisterItemContainer(const TClassInfo& Class) {
  auto& list = Containers();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->Class == &Class) {
      if (--it->Count <= 0) list.erase(it);
      return;
    }
}

// Counts distinct classes, not registrations: a class registered twice counts once.
int32_t ItemContainerCount() { return int32_t(Containers().size()); }

// ============================================================================ TTeCustomItem: tree and
// properties

const TClassInfo& TTeCustomItemActionLink::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeCustomItemActionLink, TActionLink>("TTeCustomItemActionLink");
  return info;
}

// Stored predicates decide whether a property is written out. Scrolled and ScrollCount instead use
// fixed defaults, so false and 0 are not written.
const TClassInfo& TTeCustomItem::ClassInfo() {
  using C = TTeCustomItem;
  static const TClassInfo info = TClassInfo::Of<C, TComponent>("TTeCustomItem")
                                     .Object("Action", &C::GetAction, &C::SetAction)
                                     .Prop("Caption", &C::GetCaption, &C::SetCaption)
                                     .Stored(&C::IsCaptionStored)
                                     .Prop("Checked", &C::GetChecked, &C::SetChecked)
                                     .Stored(&C::IsCheckedStored)
                                     .Prop("Enabled", &C::GetEnabled, &C::SetEnabled)
                                     .Stored(&C::IsEnabledStored)
                                     .Prop("HelpContext", &C::GetHelpContext, &C::SetHelpContext)
                                     .Stored(&C::IsHelpContextStored)
                                     .Prop("Hint", &C::GetHint, &C::SetHint)
                                     .Stored(&C::IsHintStored)
                                     .Prop("ImageIndex", &C::GetImageIndex, &C::SetImageIndex)
                                     .Stored(&C::IsImageIndexStored)
                                     .Object("Images", &C::OwnImages, &C::SetImages)
                                     .Prop("Scrolled", &C::GetScrolled, &C::SetScrolled)
                                     .Default(false)
                                     .Prop("ScrollCount", &C::GetScrollCount, &C::SetScrollCount)
                                     .Default(0)
                                     .Prop("ShortCut", &C::GetShortCut, &C::SetShortCut)
                                     .Stored(&C::IsShortCutStored)
                                     .Prop("Visible", &C::GetVisible, &C::SetVisible)
                                     .Stored(&C::IsVisibleStored)
                                     .Event("OnBeforeDropDown", &C::OnBeforeDropDown)
                                     .Event("OnClick", &C::OnClick);
  return info;
}

// Each item takes a fresh id and enters the live map in its constructor. FindById can therefore
// reach it as soon as it exists.
TTeCustomItem::TTeCustomItem(TComponent* AOwner) : TComponent(AOwner), id_(NextItemId()++) {
  LiveItems()[id_] = this;
}

// Destroying comes first, and Changed returns early while csDestroying is set, so teardown fires
// no OnChange on this item. Erasing the id next makes any posted click for this item miss. Each
// child's destructor removes that child from items_, so the delete loop always shrinks the list
// and stops.
TTeCustomItem::~TTeCustomItem() {
  Destroying();
  LiveItems().erase(id_);
  while (!items_.empty()) delete items_.back();
  // Detaching from the parent runs the parent's Delete and therefore the parent's Changed.
  if (parent_) parent_->Remove(this);
  // Drops the action link and the free notification on the action.
  SetAction(nullptr);
}

// Returns null for an id that was never issued or whose item has been destroyed.
TTeCustomItem* TTeCustomItem::FindById(uint64_t Id) {
  auto it = LiveItems().find(Id);
  return it == LiveItems().end() ? nullptr : it->second;
}

TTeCustomItem* TTeCustomItem::Items(int32_t Index) const {
  // Accepts only 0 to Count-1. Any other index throws EListError with the index in its message.
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return items_[size_t(Index)];
}

void TTeCustomItem::Insert(int32_t Index, TTeCustomItem* Item) {
  // An item can have only one parent at a time, so inserting one that is already attached throws.
  if (Item->parent_) throw EKsItemError("Toolbar item already inserted");
  // Index may equal Count, which appends at the end.
  if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  // Changed runs on this item, the new parent, not on the inserted one.
  Changed();
}

void TTeCustomItem::Delete(int32_t Index) {
  // Items checks the index first, so a bad index throws before anything is changed. The item is
  // detached but not deleted, so this item's destructor will no longer free it.
  Items(Index)->parent_ = nullptr;
  items_.erase(items_.begin() + Index);
  Changed();
}

int32_t TTeCustomItem::IndexOf(const TTeCustomItem* Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : int32_t(it - items_.begin());
}

// An item that is not a direct child is ignored.
void TTeCustomItem::Remove(TTeCustomItem* Item) {
  const int32_t i = IndexOf(Item);
  if (i >= 0) Delete(i);
}

TTeCustomItem* TTeCustomItem::Root() {
  TTeCustomItem* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

void TTeCustomItem::SetCaption(const AnsiString& Value) {
  if (TeStoreChanged(caption_, Value)) Changed();
}
void TTeCustomItem::SetChecked(bool Value) {
  if (TeStoreChanged(checked_, Value)) Changed();
}
void TTeCustomItem::SetEnabled(bool Value) {
  if (TeStoreChanged(enabled_, Value)) Changed();
}
void TTeCustomItem::SetVisible(bool Value) {
  if (TeStoreChanged(visible_, Value)) Changed();
}

// Uses its own image list if set, and otherwise the root's. Lists set on parents in between are
// skipped.
TCustomImageList* TTeCustomItem::GetImages() const {
  if (images_) return images_;
  const TTeCustomItem* r = this;
  while (r->parent_) r = r->parent_;
  return r->images_;
}

// Registers a free notification on the new list, which lets Notification clear images_ when that
// list is destroyed.
void TTeCustomItem::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
}

void TTeCustomItem::Changed() {
  // Does nothing while this item is loading or being destroyed.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (OnChange) OnChange(this);
  // The root's OnChange also hears about changes anywhere in its tree, with the changed item as
  // sender. When this item is the root, it is called only once.
  TTeCustomItem* root = Root();
  if (root != this && root->OnChange) root->OnChange(this);
}

// Stores the value here and then in every descendant, recursively. Items inserted later keep their
// own value until it is set again.
template <class V>
void TTeCustomItem::SetTree(V TTeCustomItem::*Field, V Value) {
  this->*Field = Value;
  for (TTeCustomItem* c : items_) c->SetTree(Field, Value);
}

void TTeCustomItem::SetPopupMenuOptions(TTePopupMenuOptions* Value) {
  SetTree(&TTeCustomItem::popupMenuOptions_, Value);
}
void TTeCustomItem::SetOwnerControl(TWinControl* Value) { SetTree(&TTeCustomItem::ownerControl_, Value); }
void TTeCustomItem::SetMDIForm(TTeCustomForm* Value) { SetTree(&TTeCustomItem::mdiForm_, Value); }
void TTeCustomItem::SetFirstPopup(bool Value) { SetTree(&TTeCustomItem::firstPopup_, Value); }
void TTeCustomItem::SetFromMenuComponent(bool Value) { SetTree(&TTeCustomItem::fromMenuComponent_, Value); }
void TTeCustomItem::SetSetForeground(bool Value) { SetTree(&TTeCustomItem::setForeground_, Value); }
void TTeCustomItem::SetNoPaint(bool Value) { SetTree(&TTeCustomItem::noPaint_, Value); }

void TTeCustomItem::SetBiDiMode(TBiDiMode Value) {
  // Unlike SetTree, this reaches only the direct children; grandchildren are left as they are.
  biDiMode_ = Value;
  for (TTeCustomItem* c : items_) c->biDiMode_ = Value;
}

void TTeCustomItem::SetHost(bool Value) {
  // Also reaches only the direct children.
  host_ = Value;
  for (TTeCustomItem* c : items_) c->host_ = Value;
}

// Returns the parent's ParentComponent when the parent has one, and otherwise the parent item
// itself. A root item returns null.
TComponent* TTeCustomItem::GetParentComponent() const {
  if (parent_ && parent_->ParentComponent) return parent_->ParentComponent;
  return parent_;
}

// Detaches first, then attaches to the new parent. A null value leaves the item detached.
void TTeCustomItem::SetParentComponent(TComponent* Value) {
  if (parent_) parent_->Remove(this);
  if (!Value) return;
  // When the new parent is an item, the child is added to it directly.
  if (auto* item = dynamic_cast<TTeCustomItem*>(Value)) return item->Add(this);
  auto& list = Containers();
  // Otherwise the container list is searched from the newest entry back, so the most recently
  // registered class that Value inherits from receives the item. If no class matches, the item
  // stays detached.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (Value->InheritsFrom(*it->Class)) return it->AddItem(Value, this);
}

void TTeCustomItem::GetChildren(const TGetChildProc& Proc, TComponent* /*Root*/) {
  // Reports only the direct children; the Root argument is not used.
  for (TTeCustomItem* c : items_) Proc(c);
}

// Clears the reference when the component being removed is the linked action or the image list.
// The action goes through SetAction so that the link is dropped as well.
void TTeCustomItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (actionLink_ && AComponent == actionLink_->GetAction()) SetAction(nullptr);
  if (AComponent == images_) images_ = nullptr;
}

void TTeCustomItem::Loaded() {
  TComponent::Loaded();
  // Applies the linked action again, with CheckDefaults set, after the streamed properties have
  // been read.
  if (actionLink_ && actionLink_->GetAction()) ActionChange(actionLink_->GetAction(), true);
}

// Width of the image column. It is 22 unless the image list is wider than a menu row is tall; then
// it is the image width plus 6. For example, 32-pixel images with a row height of 20 give 38,
// while 16-pixel images give 22.
int32_t TTeCustomItem::GetImageAreaWidth() {
  TCustomImageList* images = GetImages();
  if (images && images->GetWidth() > MenuItemHeight()) return images->GetWidth() + 6;
  return 22;
}

// Right-to-left needs a Middle-Eastern system locale, which this platform never reports.
bool TTeCustomItem::UseRightToLeftReading() const { return false; }
bool TTeCustomItem::UseRightToLeftAlignment() const { return false; }

// When right-to-left alignment applies, an existing DT_RIGHT is removed, or DT_RIGHT is added if
// neither right nor centre is set. Since both Use* functions return false, the flags are returned
// unchanged.
UINT TTeCustomItem::DrawTextBiDiModeFlags(UINT Flags) const {
  if (UseRightToLeftAlignment()) {
    if (Flags & DT_RIGHT)
      Flags &= ~UINT(DT_RIGHT);
    else if (!(Flags & DT_CENTER))
      Flags |= DT_RIGHT;
  }
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  return Flags;
}

// ============================================================================ actions and clicks

TComponent* TTeCustomItem::GetAction() const { return actionLink_ ? actionLink_->GetAction() : nullptr; }

// The free notification on the old action is removed first. A null value, or a component that is
// not a TBasicAction, drops the link completely.
void TTeCustomItem::SetAction(TComponent* Value) {
  auto* action = dynamic_cast<TBasicAction*>(Value);
  if (actionLink_)
    if (TBasicAction* old = actionLink_->GetAction()) old->RemoveFreeNotification(this);
  if (!action) {
    actionLink_.reset();
    return;
  }
  // The link object is reused when it exists. The action's values are then copied in, with
  // CheckDefaults set only while loading, and a free notification is registered so that
  // Notification can clear the link.
  if (!actionLink_) actionLink_ = std::make_unique<TTeCustomItemActionLink>(this);
  actionLink_->SetAction(action);
  ActionChange(action, ComponentState().Contains(csLoading));
  action->FreeNotification(this);
}

void TTeCustomItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  CopyActionToItem(this, Sender, CheckDefaults);
}

// Caption and Hint are written out, even when empty, unless a linked action supplies them. The
// other predicates below also skip the default value: Checked false, Enabled true, HelpContext 0,
// ImageIndex -1, ShortCut 0 and Visible true.
bool TTeCustomItem::IsCaptionStored() const { return !actionLink_ || !actionLink_->IsCaptionLinked(); }
bool TTeCustomItem::IsCheckedStored() const {
  return checked_ && (!actionLink_ || !actionLink_->IsCheckedLinked());
}
bool TTeCustomItem::IsEnabledStored() const {
  return !enabled_ && (!actionLink_ || !actionLink_->IsEnabledLinked());
}
bool TTeCustomItem::IsHelpContextStored() const {
  return helpContext_ != 0 && (!actionLink_ || !actionLink_->IsHelpContextLinked());
}
bool TTeCustomItem::IsHintStored() const { return !actionLink_ || !actionLink_->IsHintLinked(); }
bool TTeCustomItem::IsImageIndexStored() const {
  return imageIndex_ != -1 && (!actionLink_ || !actionLink_->IsImageIndexLinked());
}
bool TTeCustomItem::IsShortCutStored() const {
  return shortCut_ != 0 && (!actionLink_ || !actionLink_->IsShortCutLinked());
}
bool TTeCustomItem::IsVisibleStored() const {
  return !visible_ && (!actionLink_ || !actionLink_->IsVisibleLinked());
}
bool TTeCustomItem::IsOnClickStored() const { return !actionLink_ || !actionLink_->IsOnExecuteLinked(); }

void TTeCustomItem::InitiateAction() {
  // Asks the link to update, so the action can refresh this item's state.
  if (actionLink_) actionLink_->Update();
}

void TTeCustomItem::Click() {
  // Does nothing for separators, items with children and disabled items.
  if (IsSeparator() || Count() > 0 || !enabled_) return;
  // When a click handler exists, the click is posted with this item's id and runs later from the
  // message queue. Only without a handler does the click run at once.
  if (TTeClickHandler* handler = MenuClickHandler()) {
    PostMessage(handler->Handle(), TE_MENUCLICK, 0, LPARAM(id_));
    return;
  }
  RunClick();
}

void TTeCustomItem::DoClick() {
  if (OnClick) OnClick(this);
}

// When OnClick differs from the action's OnExecute, OnClick wins. Otherwise, outside design time
// the action executes; at design time, or with no link, OnClick alone runs. For example, if
// OnClick is the same code as the action's OnExecute, the action executes and DoClick is not
// called.
void TTeCustomItem::RunClick() {
  TBasicAction* action = actionLink_ ? actionLink_->GetAction() : nullptr;
  if (OnClick && action && !OnClick.SameCode(action->OnExecute))
    DoClick();
  else if (!ComponentState().Contains(csDesigning) && actionLink_)
    actionLink_->Execute(this);
  else
    DoClick();
}

// ---- the link

bool TTeCustomItemActionLink::IsOnExecuteLinked() {
  // The link counts as linked when the item's OnClick is the same code as the action's OnExecute.
  // In that case IsOnClickStored does not write OnClick out.
  return GetAction() && item_->OnClick.SameCode(GetAction()->OnExecute);
}
void TTeCustomItemActionLink::Change() {
  // Copies the action's values into the item without CheckDefaults.
  if (GetAction()) item_->ActionChange(GetAction(), false);
}

// ============================================================================ searching

TTeCustomItem* TTeCustomItem::FindAccelItem(char Ch) {
  // Builds an ampersand plus the uppercased character, so 'f' gives "&F". The search returns the
  // first direct child whose uppercased caption contains it, for example "&File". Hidden and
  // disabled children are not skipped.
  const AnsiString key = AnsiString("&") + AnsiUpperCase(AnsiString(1, Ch));
  for (TTeCustomItem* c : items_)
    if (AnsiUpperCase(c->caption_).find(key) != AnsiString::npos) return c;
  return nullptr;
}

TTeCustomItem* TTeCustomItem::FindItem(TShortCut Value) {
  // Depth-first search with this item checked first, so the first match in tree order wins.
  if (shortCut_ == Value) return this;
  for (TTeCustomItem* c : items_)
    if (TTeCustomItem* found = c->FindItem(Value)) return found;
  return nullptr;
}

TTeCustomItem* TTeCustomItem::FindItem(const TNotifyEvent& Code) {
  // Compares code only. Items with no OnClick never match.
  if (OnClick && OnClick.SameCode(Code)) return this;
  for (TTeCustomItem* c : items_)
    if (TTeCustomItem* found = c->FindItem(Code)) return found;
  return nullptr;
}

int32_t TTeCustomItem::TreeCount() const {
  // Counts this item plus all its descendants, so a leaf gives 1.
  int32_t n = 1;
  for (const TTeCustomItem* c : items_) n += c->TreeCount();
  return n;
}

bool TTeCustomItem::IsShortCut(TMessage& Message) {
  // A result of 0 means the message carries no shortcut.
  const TShortCut sc = ShortCutFromMessage(Message);
  if (sc == 0) return false;
  TTeCustomItem* item = FindItem(sc);
  // The result reflects only this first search. It stays true even if nothing ends up being
  // clicked.
  const bool found = item != nullptr;
  // A click may rebuild the tree and move the shortcut; the restarts are bounded so that clicks
  // that keep moving it cannot hold the program here.
  int32_t restarts = TreeCount();
  // Each pass clicks the items along the path from the root to the target. Afterwards the shortcut
  // is looked up again: if the target is gone, or the shortcut still leads to it, the loop stops;
  // otherwise the new item is tried. There are at most TreeCount passes, so a tree of 12 items
  // allows 12.
  while (item) {
    const uint64_t itemId = item->id_;
    std::vector<uint64_t> chain;
    // The chain holds ids rather than pointers, ordered from the root down to the target.
    for (TTeCustomItem* p = item; p; p = p->parent_) chain.insert(chain.begin(), p->id_);
    for (uint64_t id : chain) {
      // Each item is looked up again, so a click that deletes a later item in the chain, or
      // disables it, stops the chain there.
      TTeCustomItem* p = FindById(id);
      if (!p || !p->enabled_) return found;
      try {
        p->Click();
      } catch (...) {
        // An exception thrown by one click goes to the application's handler, and the rest of the
        // chain still runs.
        Application->HandleException(this, std::current_exception());
      }
    }
    TTeCustomItem* same = FindById(itemId);
    if (!same) break;
    TTeCustomItem* again = FindItem(sc);
    if (again == same || --restarts <= 0) break;
    item = again;
  }
  return found;
}

// ============================================================================ measuring and drawing

TTePopupWindowClass TTeCustomItem::GetPopupWindowClass() { return &TTePopupWindow::CreateForItem; }

namespace {
// The caption is converted to a wide string, so measuring and drawing use the same text.
WideString ItemCaption(const TTeCustomItem* Item) { return AnsiToWide(Item->GetCaption()); }
bool InMenuBar(TTeItemView* View) { return View && View->IsMenuBar; }
}  // namespace

// Without a canvas, Width and Height are left as they were.
void TTeCustomItem::MeasureItem(TCanvas* Canvas, TTeItemView* View, int32_t& Width, int32_t& Height) {
  if (!Canvas) return;
  Canvas->SetFont(MenuFont());
  Width = MenuItemWidth();
  Height = MenuItemHeight();
  // On a bar, the width is the text width plus 12. Window buttons are square instead: their width
  // equals the row height.
  if (InMenuBar(View)) {
    Width = GetWideTextWidth(Canvas, ItemCaption(this), DT_NOPREFIX) + 12;
    if (MDIKind != kmkNone) Width = Height;
    return;
  }
  // In a popup the width is text + image column + 42 + shortcut text. For example, 60 + 22 + 42 +
  // 40 = 164.
  Width = GetWideTextWidth(Canvas, ItemCaption(this), DT_NOPREFIX) + GetImageAreaWidth() + 42;
  if (shortCut_) Width += Canvas->TextWidth(ShortCutToText(shortCut_));
  // Separators are always 15 pixels tall, whatever their images.
  if (IsSeparator()) {
    Height = 15;
    return;
  }
  TCustomImageList* images = GetImages();
  // A row grows to the image height plus 4 when the images are taller than a menu row. For
  // example, 24-pixel images in 20-pixel rows give rows of 28.
  if (images && MenuItemHeight() < images->GetHeight()) Height = images->GetHeight() + 4;
}

// Fills the strip with the menu colour and adds a raised frame when hot. It then draws a 7x4
// triangle centred in R, in the current font colour. Direction 1 points up; any other value points
// down.
void TTeCustomItem::DrawScrollButton(TCanvas* Canvas, TTeItemView* /*View*/, const TRect& R,
                                     int32_t Direction, bool Hot) {
  Canvas->SetFont(MenuFont());
  FillRectColor(Canvas, R, clMenu);
  if (Hot) DrawFrame3D(Canvas, R, clBtnShadow, clBtnHighlight);
  TRect box{0, 0, 7, 4}, c;
  CenterRect(box, R, c);
  const TColor color = Canvas->GetFont()->GetColor();
  // mid uses the inclusive right edge, Right - 1, so that the apex sits midway between the two
  // base points.
  const int32_t mid = (c.Left + c.Right - 1) / 2;
  std::vector<TPoint> pts;
  if (Direction == 1)
    pts = {{c.Left, c.Bottom - 1}, {c.Right - 1, c.Bottom - 1}, {mid, c.Top}};
  else
    pts = {{c.Left, c.Top}, {c.Right - 1, c.Top}, {mid, c.Bottom - 1}};
  Canvas->GetPen()->SetColor(color);
  Canvas->GetBrush()->SetColor(color);
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->Polygon(pts);
}

namespace {

// A caption drawn once, or for a disabled item first raised by (1, 1) and then in the shadow.
void DrawItemText(TCanvas* Canvas, const WideString& Text, TRect R, UINT Flags, bool Disabled, bool Raised) {
  Canvas->GetBrush()->SetStyle(bsClear);
  if (Disabled) {
    if (Raised) {
      TRect r = R;
      // The raised copy is offset one pixel right and down and drawn in the highlight colour. The
      // text is then drawn on top in the shadow colour.
      r.Left += 1, r.Top += 1, r.Right += 1, r.Bottom += 1;
      Canvas->GetFont()->SetColor(clBtnHighlight);
      DrawWideText(Canvas, Text, r, Flags);
    }
    Canvas->GetFont()->SetColor(clBtnShadow);
  }
  DrawWideText(Canvas, Text, R, Flags);
  // After a disabled item the font is left in the shadow colour. Callers that draw more text must
  // set the colour again, as DrawItem does before drawing the shortcut.
  Canvas->GetBrush()->SetStyle(bsSolid);
}

void DrawCheckMark(TCanvas* Canvas, int32_t X, int32_t Y) {
  // Draws the tick as two polylines whose points are offsets from (X, Y): a black outline first,
  // then a white edge.
  auto line = [&](std::initializer_list<TPoint> pts, TColor color) {
    Canvas->GetPen()->SetColor(color);
    std::vector<TPoint> p;
    for (TPoint q : pts) p.push_back({X + q.X, Y + q.Y});
    Canvas->Polyline(p);
  };
  line({{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}}, clBlack);
  line({{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}}, clWhite);
}

}  // namespace

// Three layouts are chosen in order: window buttons on a bar, captions on a bar, and popup rows.
void TTeCustomItem::DrawItem(TCanvas* Canvas, TTeItemView* View, const TRect& Rect, bool Selected, bool Hot) {
  Canvas->SetFont(MenuFont());
  const bool styles = VisualStylesActive();
  TRect R = Rect;
  if (InMenuBar(View) && MDIKind != kmkNone) {
    FillRectColor(Canvas, R, clMenu);
    if (MDIKind == kmkSystemIcon) {
      // When hot, the selected icon's bevel is raised; when not hot, it is sunken.
      if (Selected)
        DrawFrame3D(Canvas, R, Hot ? clBtnHighlight : clBtnShadow, Hot ? clBtnShadow : clBtnHighlight);
      // The child form's small icon (the skin falls back to the application's and the system's).
      TIcon* small = mdiForm_ ? mdiForm_->GetSmallIcon() : nullptr;
      // Falls back to the system application icon when the form has no small icon with a handle.
      HICON icon = small && small->GetHandle() ? small->GetHandle() : LoadIcon(nullptr, IDI_APPLICATION);
      TRect ir;
      GrowRect(R, -1, ir);
      DrawIconEx(Canvas->GetHandle(), ir.Left, ir.Top, icon, ir.Width(), ir.Height(), 0, nullptr, DI_NORMAL);
      return;
    }
    TRect r;
    GrowRect(R, -2, r);
    r.Right += 1, r.Bottom -= 1;
    // Kinds other than close and restore get the minimize glyph. When selected, a hot button is
    // drawn flat and any other is drawn pushed.
    UINT state = DFCS_ADJUSTRECT | (MDIKind == kmkClose     ? DFCS_CAPTIONCLOSE
                                    : MDIKind == kmkRestore ? DFCS_CAPTIONRESTORE
                                                            : DFCS_CAPTIONMIN);
    if (Selected) state |= Hot ? DFCS_FLAT : DFCS_PUSHED;
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    DrawFrameControl(Canvas->GetHandle(), &rc, DFC_CAPTION, state);
    return;
  }
  const WideString text = ItemCaption(this);
  if (InMenuBar(View)) {
    FillRectColor(Canvas, R, clMenu);
    if (enabled_ && Selected) {
      // With visual styles, the selected caption sits on a highlight fill. Without them, the
      // selection is a 3D frame, raised when hot and sunken otherwise.
      if (styles) {
        TRect r;
        GrowRect(R, -1, r);
        FillRectColor(Canvas, r, clHighlight);
      } else if (Hot) {
        DrawFrame3D(Canvas, R, clBtnHighlight, clBtnShadow);
      } else {
        DrawFrame3D(Canvas, R, clBtnShadow, clBtnHighlight);
      }
    }
    Canvas->GetFont()->SetColor(Selected && styles ? clHighlightText : clMenuText);
    DrawItemText(Canvas, text, R, DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE), !enabled_,
                 true);
    return;
  }
  if (IsSeparator()) {
    FillRectColor(Canvas, R, clMenu);
    R = TRect{R.Left + 2, R.Top + 7, R.Right - 2, R.Top + 9};
    DrawFrame3D(Canvas, R, clBtnShadow, clBtnHighlight);
    return;
  }
  FillRectColor(Canvas, R, Selected ? clHighlight : clMenu);
  Canvas->GetFont()->SetColor(Selected ? clHighlightText : clMenuText);
  TCustomImageList* images = GetImages();
  const bool image = images && imageIndex_ >= 0;
  // The image column is painted only for checked items or items with an image. Its box is a square
  // as tall as the row.
  if (checked_ || image) {
    TRect box{R.Left, R.Top, R.Left + GetImageAreaWidth(), R.Bottom};
    if (!styles) FillRectColor(Canvas, box, clBtnFace);
    box.Right = box.Left + box.Height();
    // A checked, unselected item gets a checkered, sunken box. When checked and selected, only a
    // frame is drawn, and only without visual styles. A selected, unchecked item gets a raised box
    // without styles.
    if (checked_ && !Selected) {
      FillCheckerRect(Canvas, box, clBtnFace, TColor(WhitePixel & 0x00FFFFFF));
      DrawFrame3D(Canvas, box, clBtnShadow, clBtnHighlight);
    } else if (checked_ && !styles) {
      DrawFrame3D(Canvas, box, clBtnShadow, clBtnHighlight);
    } else if (Selected && !styles) {
      DrawFrame3D(Canvas, box, clBtnHighlight, clBtnShadow);
    }
    // An image takes precedence over the check mark: a checked item that has an image shows only
    // the image.
    if (image) {
      images->Draw(Canvas, box.Left + (box.Width() - images->GetWidth()) / 2,
                   box.Top + (box.Height() - images->GetHeight()) / 2, imageIndex_, enabled_);
    } else {
      DrawCheckMark(Canvas, (box.Left + box.Right) / 2 - 2, (box.Top + box.Bottom) / 2 + 1);
    }
  }
  TRect textRect = R;
  // The text starts after the full image column plus 4, even when no column is drawn, so captions
  // line up.
  textRect.Left += GetImageAreaWidth() + 4;
  // The colour is saved because DrawItemText leaves disabled text in the shadow colour. It is
  // restored before drawing the shortcut.
  const TColor textColor = Canvas->GetFont()->GetColor();
  DrawItemText(Canvas, text, textRect, DrawTextBiDiModeFlags(DT_VCENTER | DT_SINGLELINE), !enabled_,
               !Selected);
  if (shortCut_) {
    TRect sr = textRect;
    // The shortcut is right-aligned 22 pixels short of the text rect's end, leaving room for the
    // submenu arrow.
    sr.Right -= 22;
    Canvas->GetFont()->SetColor(textColor);
    DrawItemText(Canvas, AnsiToWide(ShortCutToText(shortCut_)), sr,
                 DrawTextBiDiModeFlags(DT_RIGHT | DT_VCENTER | DT_SINGLELINE), !enabled_, !Selected);
  }
  if (!items_.empty())
    DrawMenuArrow(Canvas, R.Right - 24, R.Top + (R.Height() - 20) / 2, Canvas->GetFont()->GetColor());
}

// ============================================================================ click handler

namespace {
// Holds the single shared handler. MenuClickHandler creates it, and its destructor clears this
// pointer.
TTeClickHandler*& ClickHandlerRef() {
  static TTeClickHandler* handler = nullptr;
  return handler;
}
}  // namespace

const TClassInfo& TTeClickHandler::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeClickHandler, TForm>("TTeClickHandler");
  return info;
}

// The form is placed far off-screen with zero size: it gets a window handle but no visible area.
TTeClickHandler::TTeClickHandler(TComponent* AOwner) : TForm(AOwner) { SetBounds(10000, 10000, 0, 0); }

TTeClickHandler::~TTeClickHandler() {
  if (ClickHandlerRef() == this) ClickHandlerRef() = nullptr;
}

void TTeClickHandler::Dispatch(TMessage& Message) {
  // Other messages go through normal form dispatch.
  if (Message.Msg != TE_MENUCLICK) return TForm::Dispatch(Message);
  // LParam carries the id posted by Click. An id of 0, or of an item already destroyed, is
  // ignored.
  const uint64_t id = uint64_t(Message.LParam);
  if (!id || !TTeCustomItem::FindById(id)) return;
  // The closed menu's windows vanish and the screen repaints before the command runs.
  Application->ProcessMessages();
  // Looked up again: the item may have gone meanwhile, and its id is never reused.
  if (TTeCustomItem* item = TTeCustomItem::FindById(id)) item->RunClick();
}

// Created on first call, owned by Application, and given a window handle at once so that Click has
// a target to post to. Returns null when there is no Application, in which case Click runs the
// item at once.
TTeClickHandler* MenuClickHandler() {
  TTeClickHandler*& h = ClickHandlerRef();
  if (!h && Application) {
    h = TCustomForm::CreateNew<TTeClickHandler>(Application);
    h->HandleNeeded();
  }
  return h;
}
