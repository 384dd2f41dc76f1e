// The themed menus: the item tree that measures and draws itself, the views that lay out and
// paint one level of it and run the modal menu loop, the popup window that shows a submenu, and
// the menu bar and popup menu components through which a program places them.
//
// Sections: menu items and the click handler (te_menus_items.cpp) / item views and layout
// (te_menus_views.cpp) / popup window and the menu loop (te_menus_loop.cpp) / menu bar and popup
// menu components (te_menus_bar.cpp).
//
// Thread contract: UI thread only.  A menu loop pumps the thread's queue itself; a chosen item's
// click runs from a posted message after every loop has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/ActnList.h"
#include "platform/ui/ImgList.h"

class TTeCustomItem;
class TTeItemView;
class TTePopupWindow;
class TTeCustomMenuBar;

// Private messages: the deferred click (lParam: the id of the item) and "open the selected
// item's submenu" posted to a view's window.
constexpr UINT TE_MENUCLICK = 2234;
constexpr UINT TE_OPENSUBMENU = 1135;

PL_EXCEPTION(EKsItemError, Exception);

// ============================================================================ menu items

// Makes the window that shows an item's children, for the item's owner and the view it opens
// from (nullptr for a root popup).
using TTePopupWindowClass = TTePopupWindow* (*)(TComponent* Owner, TTeCustomItem* Item,
                                                TTeItemView* ParentView);

// The window buttons a menu bar shows for a maximised child form.
constexpr uint8_t kmkNone = 0, kmkClose = 1, kmkRestore = 2, kmkMinimize = 3, kmkSystemIcon = 4;

class TTeCustomItemActionLink;

// One node of a themed menu: caption ("-" for a separator), check mark, image, shortcut, hint,
// an optional action and the children it opens as a popup.  Theme adapters override the
// measuring and drawing slots.
class TTeCustomItem : public TComponent {
  PL_CLASS(TTeCustomItem)
 public:
  explicit TTeCustomItem(TComponent* AOwner);
  ~TTeCustomItem() override;

  // ---- slots, in this order ------------------------------------------------------------------
  virtual TTePopupWindowClass GetPopupWindowClass();
  // After a visible property changed: the item's own handler, then the root's.
  virtual void Changed();
  virtual void MeasureItem(TCanvas* Canvas, TTeItemView* View, int32_t& Width, int32_t& Height);
  virtual void DrawItem(TCanvas* Canvas, TTeItemView* View, const TRect& R, bool Selected, bool Hot);
  // Direction 1 up, 2 down.
  virtual void DrawScrollButton(TCanvas* Canvas, TTeItemView* View, const TRect& R, int32_t Direction,
                                bool Hot);
  virtual void InitiateAction();

  // Defers the click to the click handler (nothing for separators, parents and disabled items).
  virtual void Click();
  // The direct path: OnClick or the action.
  void DoClick();

  // ---- published ---------------------------------------------------------------------------------
  const AnsiString& GetCaption() const { return caption_; }
  void SetCaption(const AnsiString& Value);
  bool GetChecked() const { return checked_; }
  void SetChecked(bool Value);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool GetVisible() const { return visible_; }
  void SetVisible(bool Value);
  int32_t GetHelpContext() const { return helpContext_; }
  void SetHelpContext(int32_t Value) { helpContext_ = Value; }
  const AnsiString& GetHint() const { return hint_; }
  void SetHint(const AnsiString& Value) { hint_ = Value; }
  int32_t GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t Value) { imageIndex_ = Value; }
  // The item's own list, else the root's.
  TCustomImageList* GetImages() const;
  TCustomImageList* OwnImages() const { return images_; }
  void SetImages(TCustomImageList* Value);
  TShortCut GetShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut Value) { shortCut_ = Value; }
  TComponent* GetAction() const;
  void SetAction(TComponent* Value);
  bool GetScrolled() const { return scrolled_; }
  void SetScrolled(bool Value) { scrolled_ = Value; }
  int32_t GetScrollCount() const { return scrollCount_; }
  void SetScrollCount(int32_t Value) { scrollCount_ = Value; }
  TNotifyEvent OnClick;
  TNotifyEvent OnBeforeDropDown;

  // ---- the tree ------------------------------------------------------------------------------------
  int32_t Count() const { return int32_t(items_.size()); }
  // Raises EListError on a bad index.
  TTeCustomItem* Items(int32_t Index) const;
  TTeCustomItem* GetItem(int32_t Index) const { return Items(Index); }
  void Add(TTeCustomItem* Item) { Insert(Count(), Item); }
  // Raises EKsItemError when the item already has a parent.
  void Insert(int32_t Index, TTeCustomItem* Item);
  void Delete(int32_t Index);
  int32_t IndexOf(const TTeCustomItem* Item) const;
  void Remove(TTeCustomItem* Item);
  TTeCustomItem* Parent() const { return parent_; }
  TTeCustomItem* Root();
  bool IsSeparator() const { return caption_ == "-"; }

  // The first child whose caption has "&" before Ch (letter case ignored), or nullptr.
  TTeCustomItem* FindAccelItem(char Ch);
  // Depth first from this item (the item, then each child's subtree in order): by ShortCut, or
  // by the code of an assigned OnClick (whatever object it is bound to).
  TTeCustomItem* FindItem(TShortCut Value);
  TTeCustomItem* FindItem(const TNotifyEvent& Code);
  // The item and all its descendants.
  int32_t TreeCount() const;
  // A key message that is the shortcut of an item clicks it through its ancestors; true when an
  // item carries the shortcut.
  bool IsShortCut(TMessage& Message);
  int32_t GetImageAreaWidth();
  // The framework's right-to-left adjustment of text flags for the item's captions.
  UINT DrawTextBiDiModeFlags(UINT Flags) const;
  bool UseRightToLeftReading() const;
  bool UseRightToLeftAlignment() const;

  // ---- set on the whole subtree ----------------------------------------------------------------------
  TTePopupMenuOptions* GetPopupMenuOptions() const { return popupMenuOptions_; }
  void SetPopupMenuOptions(TTePopupMenuOptions* Value);
  TWinControl* GetOwnerControl() const { return ownerControl_; }
  void SetOwnerControl(TWinControl* Value);
  TTeCustomForm* GetMDIForm() const { return mdiForm_; }
  void SetMDIForm(TTeCustomForm* Value);
  bool GetFirstPopup() const { return firstPopup_; }
  void SetFirstPopup(bool Value);
  bool GetFromMenuComponent() const { return fromMenuComponent_; }
  void SetFromMenuComponent(bool Value);
  bool GetSetForeground() const { return setForeground_; }
  void SetSetForeground(bool Value);
  bool GetNoPaint() const { return noPaint_; }
  void SetNoPaint(bool Value);
  // On the item and its direct children.
  TBiDiMode GetBiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode Value);
  bool GetHost() const { return host_; }
  void SetHost(bool Value);

  int32_t GetTopIndex() const { return topIndex_; }
  void SetTopIndex(int32_t Value) { topIndex_ = Value; }
  uint8_t MDIKind = kmkNone;
  // View coordinates; all zero until the view lays the item out.
  TRect ItemRect{};
  // Set on a root by its menu bar.
  TNotifyEvent OnChange;
  // Names the item in the posted click; never given to another item.
  uint64_t Id() const { return id_; }
  // The live item of an id, or nullptr.
  static TTeCustomItem* FindById(uint64_t Id);

  // Opens the item's children in a popup window and runs its loop; returns when it closed.
  // View is the view it opens from (nullptr: a root popup at (X, Y)); AnchorRect, in screen
  // coordinates, the item's own rectangle to place the popup beside (nullptr: none).
  void ShowPopup(TTeItemView* View, int32_t X, int32_t Y, const TRect* AnchorRect);

  // ---- component ------------------------------------------------------------------------------------
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // The menu component shown as the parent of the root in stored definitions.
  TComponent* ParentComponent = nullptr;

 protected:
  friend class TTeCustomItemActionLink;
  friend class TTeClickHandler;
  // Copies the action's properties (only those still at their defaults when CheckDefaults).
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  // The click as it runs once the menu has closed.
  void RunClick();

 private:
  template <class V>
  void SetTree(V TTeCustomItem::*Field, V Value);
  bool IsCaptionStored() const;
  bool IsCheckedStored() const;
  bool IsEnabledStored() const;
  bool IsHelpContextStored() const;
  bool IsHintStored() const;
  bool IsImageIndexStored() const;
  bool IsShortCutStored() const;
  bool IsVisibleStored() const;
  bool IsOnClickStored() const;

  AnsiString caption_;
  bool checked_ = false, enabled_ = true, visible_ = true;
  int32_t helpContext_ = 0;
  AnsiString hint_;
  int32_t imageIndex_ = -1;
  TCustomImageList* images_ = nullptr;
  TShortCut shortCut_ = 0;
  std::unique_ptr<TTeCustomItemActionLink> actionLink_;
  TTeCustomItem* parent_ = nullptr;
  std::vector<TTeCustomItem*> items_;
  bool scrolled_ = false;
  int32_t scrollCount_ = 0;
  int32_t topIndex_ = 0;
  TTePopupMenuOptions* popupMenuOptions_ = nullptr;
  TWinControl* ownerControl_ = nullptr;
  TTeCustomForm* mdiForm_ = nullptr;
  bool firstPopup_ = false, fromMenuComponent_ = false, setForeground_ = false, noPaint_ = false;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool host_ = false;
  uint64_t id_;
};

// Keeps an item in step with a custom action while the item still shows the action's values;
// OnClick counts as linked when its code is the action's OnExecute's.
class TTeCustomItemActionLink : public TItemActionLink<TTeCustomItem> {
  PL_CLASS(TTeCustomItemActionLink)
 public:
  explicit TTeCustomItemActionLink(TTeCustomItem* AClient) : TItemActionLink<TTeCustomItem>(AClient) {}
  bool IsOnExecuteLinked() override;

 protected:
  // The action changed: the item copies it in full.
  void Change() override;
};

// The window the deferred clicks arrive at.
class TTeClickHandler : public TForm {
  PL_CLASS(TTeClickHandler)
 public:
  explicit TTeClickHandler(TComponent* AOwner);
  ~TTeClickHandler() override;
  void Dispatch(TMessage& Message) override;
};

// The click handler, made on first use (and again after it was freed).
TTeClickHandler* MenuClickHandler();

// ---- menu resources ----------------------------------------------------------------------------------

// At least 20 each.
int32_t MenuItemWidth();
int32_t MenuItemHeight();
TFont* MenuFont();
// The 20 x 20 submenu arrow, black on the key colour.
TTeBitmap* MenuArrowGlyph();
// Draws the arrow glyph at (X, Y) in Color.
void DrawMenuArrow(TCanvas* Canvas, int32_t X, int32_t Y, TColor Color);

// Menu components register their class with the way to append an item to an instance, so that
// items stored with the component as their parent reach its root.
using TTeAddItemProc = void (*)(TComponent* Container, TTeCustomItem* Item);
void RegisterItemContainer(const TClassInfo& Class, TTeAddItemProc AddItem);
void UnregisterItemContainer(const TClassInfo& Class);
// The registered classes in registration order (for tests and diagnosis).
int32_t ItemContainerCount();

// ============================================================================ item views

// One level of an open menu: lays out and paints the children of Item in KeyWindow's client
// coordinates, tracks the mouse and runs the modal menu loop.  Views chain through ParentView
// and ChildView while submenus are open.
class TTeItemView : public TComponent {
  PL_CLASS(TTeItemView)
 public:
  explicit TTeItemView(TComponent* AOwner);
  ~TTeItemView() override;

  // ---- slots, in this order ------------------------------------------------------------------
  virtual void SetSize(TPoint /*Size*/) {}
  virtual void SetPosition(TPoint /*Point*/) {}
  virtual void Invalidate() {}
  virtual void InvalidateItem(TTeCustomItem* /*AItem*/) {}
  virtual void InvalidateScrollButton(int32_t /*Direction*/) {}
  virtual void InitiateAction();
  virtual void DrawItems(TCanvas* ACanvas);

  void Layout();
  void CalcItemRect(TTeCustomItem* AItem, TRect& R);
  void TrackMouse(TPoint ScreenPoint);
  void SelectNext();
  void SelectPrev();
  bool OpenSubmenu();
  bool RunMenuLoop();
  void CloseAll();
  void StartScroll();
  void StopScroll();
  TRect ScrollButtonRect(int32_t Direction);
  // Scrolling is on: a vertical view of a Scrolled item with a positive ScrollCount.
  bool IsScrolled() const;
  // How many children show from TopIndex.
  int32_t ShownCount() const;
  // The scroll timer's tick.
  void ScrollTick(TObject* Sender);

  TTeCustomItem* Item = nullptr;
  bool IsMenuBar = false;
  bool Horizontal = false;
  TWinControl* Window = nullptr;
  TWinControl* KeyWindow = nullptr;
  TCanvas* Canvas = nullptr;
  TTeCustomItem* Selected = nullptr;
  bool InMenuLoop = false;
  bool AutoOpen = false;
  TTeItemView* ParentView = nullptr;
  TTeItemView* ChildView = nullptr;
  TPoint Origin{};
  int32_t ContentWidth = 0, ContentHeight = 0;
  int32_t ScrollDirection = 0;
  TTimer* ScrollTimer = nullptr;

 protected:
  // Selected becomes AItem: old and new repaint, the application's hint follows.
  void ChangeSelected(TTeCustomItem* AItem);
  // The next (Dir 1) or previous (Dir -1) selectable child, wrapping.
  void SelectStep(int32_t Dir);
  void PostKey(TTeItemView* View, WPARAM Key);
  // One message of the loop; false when the loop is to be left at once.
  bool HandleLoopMessage(MSG& Msg);
  bool ChainHasSelectedAt(TPoint ScreenPoint);
  bool SelectedContains(TPoint ScreenPoint);
  TPoint ToClient(TPoint ScreenPoint);
};

// The horizontal view of a menu bar.
class TTeMenuBarView : public TTeItemView {
  PL_CLASS(TTeMenuBarView)
 public:
  explicit TTeMenuBarView(TComponent* AOwner);
  TTeCustomMenuBar* Bar = nullptr;
  void SetSize(TPoint Size) override;
  void Invalidate() override;
  void InvalidateItem(TTeCustomItem* AItem) override;
};

class TTePopupWindow;

// The vertical view of a popup window.
class TTePopupView : public TTeItemView {
  PL_CLASS(TTePopupView)
 public:
  explicit TTePopupView(TComponent* AOwner);
  TTePopupWindow* Popup = nullptr;
  void SetSize(TPoint Size) override;
  void SetPosition(TPoint Point) override;
  void Invalidate() override;
  void InvalidateItem(TTeCustomItem* AItem) override;
  void InvalidateScrollButton(int32_t Direction) override;
};

// The frame of a popup window: a 3-pixel border, no caption, never activated.
class TTePopupForm : public TTeCustomForm {
  PL_CLASS(TTePopupForm)
 public:
  explicit TTePopupForm(TComponent* AOwner);
  void GetBorderRect(TRect& Rect) override;
  void GetMinTrackSize(TPoint& Size) override;
  void PaintNonClient(TCanvas* ACanvas) override;
  void PaintClientBackground() override;
  void Dispatch(TMessage& Message) override;
  TTePopupView* View = nullptr;
  // The window whose caption stays active while the popup shows.
  TWinControl* ActivationOwner = nullptr;
};

using TTePopupFormClass = TTePopupForm* (*)(TComponent* Owner);

// A borderless top-most window showing one submenu.
class TTePopupWindow : public TForm {
  PL_CLASS(TTePopupWindow)
 public:
  explicit TTePopupWindow(TComponent* AOwner);
  ~TTePopupWindow() override;
  virtual TTePopupFormClass GetFormClass();
  // Makes the window, its skin and its view for Item's children.
  static TTePopupWindow* CreateForItem(TComponent* Owner, TTeCustomItem* Item, TTeItemView* ParentView);
  // Finishes a window made by a derived class's factory.
  void InitForItem(TComponent* Owner, TTeCustomItem* Item, TTeItemView* ParentView);
  bool RunLoop();
  void ShowPopup();
  void HidePopup();
  TTePopupView* View() const { return view_; }
  TTePopupForm* Hook() const { return hook_; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

 private:
  TTePopupView* view_ = nullptr;
  TTePopupForm* hook_ = nullptr;
};

// The work area a popup of Item is placed in (its owners' monitor, else the screen).
TRect MenuWorkArea(TTeCustomItem* Item);
// Where a popup of W x H goes: beside Anchor (from a bar view below it, from a popup view to its
// right), else at (X, Y); moved back into Work when it would leave it.
TPoint PlacePopup(int32_t W, int32_t H, int32_t X, int32_t Y, const TRect* Anchor, bool FromMenuBar,
                  const TRect& Work);

// ============================================================================ menu bar and popup menu

// A control showing the top-level items in a horizontal bar; a click or Alt with an accelerator
// runs the menu loop.
class TTeCustomMenuBar : public TTeCustomControl {
  PL_CLASS(TTeCustomMenuBar)
 public:
  explicit TTeCustomMenuBar(TComponent* AOwner);
  ~TTeCustomMenuBar() override;

  // ---- slots, in this order ------------------------------------------------------------------
  virtual void GetItemsRect(TRect& R);
  virtual void AddItem(TComponent* Bar, TTeCustomItem* AItem);
  virtual void GetItemClass(const TClassInfo*& Class);
  virtual void Rebuild();

  TTeCustomItem* GetItems() const { return items_.get(); }
  TTeMenuBarView* View() const { return view_.get(); }
  TTePopupMenuOptions* GetPopupMenuOptions() const { return options_.get(); }
  void SetPopupMenuOptions(TTePopupMenuOptions* Value);
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value) override { autoSize_ = Value; }
  bool GetShowBevel() const { return showBevel_; }
  void SetShowBevel(bool Value);
  TCustomImageList* GetImages() const { return items_->OwnImages(); }
  void SetImages(TCustomImageList* Value) { items_->SetImages(Value); }

  void EnterMenuLoop();
  bool IsShortCut(TMessage& Message) { return items_->IsShortCut(Message); }
  void ShowWindowButtons(TTeCustomForm* ChildHook);
  void HideWindowButtons();
  TTeCustomForm* MDIChildHook() const { return mdiChild_; }
  // The four window-button items of an MDI frame (system icon, minimize, restore, close).
  TTeCustomItem* WindowButton(int32_t Index) const { return windowButtons_[Index]; }

  void PaintContent() override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void Loaded() override;
  void InitiateAction();
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;
  void ItemsChanged(TObject* Sender);
  void WindowButtonClick(TObject* Sender);
  void SetWindowButtons(bool Visible, TTeCustomForm* ChildHook);
  bool CanLayout();

 private:
  std::unique_ptr<TTeCustomItem> items_;
  std::unique_ptr<TTeMenuBarView> view_;
  std::unique_ptr<TTePopupMenuOptions> options_;
  TTeCustomItem* windowButtons_[4] = {};
  TTeCustomForm* mdiChild_ = nullptr;
  bool autoSize_ = true;
  bool showBevel_ = false;
  bool updating_ = false;
  bool inLayout_ = false;
};

// A popup menu whose Popup shows a themed popup window.
class TTeCustomPopupMenu : public TPopupMenu {
  PL_CLASS(TTeCustomPopupMenu)
 public:
  explicit TTeCustomPopupMenu(TComponent* AOwner);
  ~TTeCustomPopupMenu() override;

  void Popup(int32_t X, int32_t Y) override;
  virtual void AddItem(TComponent* Menu, TTeCustomItem* AItem);
  virtual void GetItemClass(const TClassInfo*& Class);
  virtual void CloseMenu();

  TTeCustomItem* GetItems() const { return items_.get(); }
  TTePopupMenuOptions* GetPopupMenuOptions() const { return options_.get(); }
  void SetPopupMenuOptions(TTePopupMenuOptions* Value);
  TCustomImageList* GetImages() const { return items_->OwnImages(); }
  void SetImages(TCustomImageList* Value) { items_->SetImages(Value); }
  void Loaded() override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // The popup menu open now, or nullptr.
  static TTeCustomPopupMenu* OpenMenu();

 private:
  std::unique_ptr<TTePopupMenuOptions> options_;
  std::unique_ptr<TTeCustomItem> items_;
};
