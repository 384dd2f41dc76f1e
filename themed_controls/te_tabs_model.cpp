// The tab control's model: the tab and page lists, selection and activation, the reconciliation
// of tabs with pages, the properties, loading, and the sheets.
//
// Sections: tab list / page list / sheet / control: creation and properties / control:
// selection and pages / control: reconciliation / control: lifecycle.
#include <algorithm>

#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_tabs.h"

namespace {

// Stored definitions name the sheets and the control by class.
struct TTabsUnit {
  // Runs once at static initialisation, before any stored definition is read.
  TTabsUnit() {
    RegisterClass(TTeCustomTabSheet::ClassInfo());
    RegisterClass(TTeCustomTabControl::ClassInfo());
  }
};
const TTabsUnit tabsUnit;

}  // namespace

const TClassInfo& TTeTabStringList::ClassInfo() {
  // The class record is built on the first call and kept.
  static const TClassInfo info = TClassInfo::Of<TTeTabStringList, TStringList>("TTeTabStringList");
  return info;
}

const TClassInfo& TTePageList::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTePageList, TList>("TTePageList");
  return info;
}

// ============================================================================ tab list

int32_t TTeTabStringList::AddObject(const AnsiString& S, TObject* AObject) {
  // Each edit of the captions reconciles at once. UpdateTabs returns at once while it is itself
  // running, so its own edits of this list do not recurse.
  int32_t i = TStringList::AddObject(S, AObject);
  if (control_) control_->UpdateTabs();
  return i;
}

void TTeTabStringList::Clear() {
  TStringList::Clear();
  if (control_) control_->UpdateTabs();
}

void TTeTabStringList::Delete(int32_t Index) {
  TStringList::Delete(Index);
  if (control_) control_->UpdateTabs();
}

void TTeTabStringList::Insert(int32_t Index, const AnsiString& S) {
  TStringList::Insert(Index, S);
  if (control_) control_->UpdateTabs();
}

void TTeTabStringList::Put(int32_t Index, const AnsiString& S) {
  TStringList::Put(Index, S);
  if (control_) control_->UpdateTabs();
}

void TTeTabStringList::Assign(TPersistent* Source) {
  // Sources that are not string lists go to the base. The lines are added through the base
  // AddObject, so they do not each reconcile; Clear goes through the override and does.
  auto* from = dynamic_cast<TStrings*>(Source);
  if (!from) {
    TStringList::Assign(Source);
    return;
  }
  Updating([&] {
    Clear();
    for (int32_t i = 0; i < from->Count(); ++i) TStringList::AddObject(from->Get(i), nullptr);
    if (control_) control_->UpdateTabs();
  });
}

// Mirrors the list's update state into tabsUpdating_, which holds back UpdateTabs' repaint and
// realign. At the end of an update the control repaints and reconciles once.
void TTeTabStringList::SetUpdateState(bool Updating) {
  TStringList::SetUpdateState(Updating);
  if (!control_) return;
  control_->tabsUpdating_ = Updating;
  if (Updating) return;
  control_->Invalidate();
  control_->UpdateTabs();
}

// ============================================================================ page list

void TTePageList::Clear() {
  TList::Clear();
  if (control_) control_->UpdateTabs();
}

void TTePageList::Notify(void* Ptr, TListNotification Action) {
  // Every notified change of the page list reconciles the tabs.
  TList::Notify(Ptr, Action);
  if (control_) control_->UpdateTabs();
}

// ============================================================================ sheet

const TClassInfo& TTeCustomTabSheet::ClassInfo() {
  using C = TTeCustomTabSheet;
  // PageIndex is not stored. GetChildren writes the sheets in page order and each loaded sheet
  // appends itself in ReadState, so loading restores the order.
  static const TClassInfo info = TClassInfo::Of<C, TCustomControl>("TTeCustomTabSheet")
                                     .Prop("ImageIndex", &C::GetImageIndex, &C::SetImageIndex)
                                     .Default(-1)
                                     .Prop("PageIndex", &C::GetPageIndex, &C::SetPageIndex)
                                     .Stored(false)
                                     .Prop("PageVisible", &C::GetPageVisible, &C::SetPageVisible)
                                     .Default(true)
                                     .Event("OnShow", &C::OnShow)
                                     .Event("OnHide", &C::OnHide);
  return info;
}

TTeCustomTabSheet::TTeCustomTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  // A sheet fills the body, takes child controls and stays hidden until SetActivePage or
  // UpdateTabs shows it.
  SetAlign(alClient);
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Include(csNoDesignVisible);
  // The page body is the face colour: the plain controls on it that take their parent's colour
  // (static texts, labels) stand on it instead of on a window-white box.
  SetColor(clBtnFace);
  SetVisible(false);
}

TTeCustomTabSheet::~TTeCustomTabSheet() {
  // destroying_ tells RemovePage not to delete the sheet again. A control being destroyed detaches
  // its sheets itself, so no removal is asked of it.
  destroying_ = true;
  if (tabControl_ && !tabControl_->ComponentState().Contains(csDestroying)) tabControl_->RemovePage(this);
}

void TTeCustomTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Without the redraw-on-resize class styles, a change of size does not repaint the whole sheet.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TTeCustomTabSheet::SetTabControl(TTeCustomTabControl* Value) {
  // A sheet belongs to one control for its life.
  if (Value == tabControl_ || tabControl_) return;
  // AddPage appends the sheet, parents it, links it back and names it.
  if (Value) Value->AddPage(this);
}

int32_t TTeCustomTabSheet::GetPageIndex() const {
  // const_cast only to match IndexOf's parameter.
  return tabControl_ ? tabControl_->pages_->IndexOf(const_cast<TTeCustomTabSheet*>(this)) : -1;
}

void TTeCustomTabSheet::SetPageIndex(int32_t Value) {
  // Ignored while loading and without a control. The two sheets swap places, so every other page
  // keeps its index, and then the tabs are rebuilt.
  if (ComponentState().Contains(csLoading) || !tabControl_) return;
  int32_t old = GetPageIndex();
  if (old == Value) return;
  tabControl_->pages_->Exchange(old, Value);
  tabControl_->UpdateTabs();
}

void TTeCustomTabSheet::SetPageVisible(bool Value) {
  // While loading, only the flag is stored, with no reconciliation.
  if (ComponentState().Contains(csLoading)) {
    pageVisible_ = Value;
    return;
  }
  if (pageVisible_ == Value) return;
  pageVisible_ = Value;
  // Reconciling rebuilds the tabs from the visible pages, so the sheet's tab appears or goes.
  if (tabControl_) tabControl_->UpdateTabs();
}

void TTeCustomTabSheet::SetImageIndex(int32_t Value) {
  imageIndex_ = Value;
  // Only a repaint follows; no new layout is made.
  if (tabControl_) tabControl_->Invalidate();
}

void TTeCustomTabSheet::ReadState(TReader* Reader) {
  TCustomControl::ReadState(Reader);
  // A loaded sheet joins its parent control here, in the order the sheets are read.
  if (auto* control = dynamic_cast<TTeCustomTabControl*>(Parent())) SetTabControl(control);
}

void TTeCustomTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED: {
      TCustomControl::Dispatch(Message);
      if (!tabControl_) return;
      // A new caption is written to the sheet's tab through Put, which reconciles the control.
      int32_t t = tabControl_->PageToTabIndex(GetPageIndex());
      if (t >= 0 && t < tabControl_->tabs_->Count()) tabControl_->tabs_->Put(t, GetCaption());
      return;
    }
    case CM_SHOWINGCHANGED:
      TCustomControl::Dispatch(Message);
      // Exceptions from OnShow or OnHide go to the application's handler instead of out of message
      // dispatch.
      try {
        if (Showing())
          OnShow(this);
        else
          OnHide(this);
      } catch (...) {
        Application->HandleException(this, std::current_exception());
      }
      return;
    case WM_ERASEBKGND:
      EraseBackground(Message);
      return;
    case WM_PAINT:
      PaintMessage(Message);
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// ============================================================================ control: creation and properties

const TClassInfo& TTeCustomTabControl::ClassInfo() {
  using C = TTeCustomTabControl;
  // Transparent and UsePages are always stored. TabStop defaults to true, as the constructor sets
  // it.
  static const TClassInfo info =
      TClassInfo::Of<C, TTeCustomControl>("TTeCustomTabControl")
          .Object("Images", &C::GetImages, &C::SetImages)
          .Prop("HotTrack", &C::GetHotTrack, &C::SetHotTrack)
          .Default(false)
          .Prop("MultiLine", &C::GetMultiLine, &C::SetMultiLine)
          .Default(false)
          .Prop("OwnerDraw", &C::GetOwnerDraw, &C::SetOwnerDraw)
          .Default(false)
          .Object("Tabs", &C::GetTabs, &C::SetTabs)
          .Prop("TabPosition", &C::GetTabPosition, &C::SetTabPosition)
          .Default(tpTop)
          .Prop("TabIndex", &C::GetTabIndex, &C::SetTabIndex)
          .Default(-1)
          .Object("ActivePage", &C::GetActivePage, &C::SetActivePage)
          .Prop("Transparent", &C::GetTransparent, &C::SetTransparent)
          .Stored(true)
          .Prop("RaggedRight", &C::GetRaggedRight, &C::SetRaggedRight)
          .Default(false)
          .Prop("ScrollOpposite", &C::GetScrollOpposite, &C::SetScrollOpposite)
          .Default(false)
          .Prop("TabHeight", &C::GetTabHeight, &C::SetTabHeight)
          .Default(0)
          .Prop("TabWidth", &C::GetTabWidth, &C::SetTabWidth)
          .Default(0)
          .Prop("UsePages", &C::GetUsePages, &C::SetUsePages)
          .Stored(true)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true)
          .Event("OnChange", &C::OnChange)
          .Event("OnChanging", &C::OnChanging)
          .Event("OnDrawTab", &C::OnDrawTab);
  return info;
}

TTeCustomTabControl::TTeCustomTabControl(TComponent* AOwner) : TTeCustomControl(AOwner) {
  for (TControlStyleItem s : {csAcceptsControls, csClickEvents, csDoubleClicks}) ControlStyle.Include(s);
  SetParentColor(true);
  // Both lists hold this control and call back into UpdateTabs on every change.
  tabs_ = new TTeTabStringList(this);
  pages_ = new TTePageList(this);
  SetBounds(Left(), Top(), 289, 193);
  SetTabStop(true);
  Realign();
}

TTeCustomTabControl::~TTeCustomTabControl() {
  Destroying();
  // Sheets are detached first, so a sheet destroyed later sees no control and asks for no removal.
  for (int32_t i = 0; i < pages_->Count(); ++i) pages_->Page(i)->tabControl_ = nullptr;
  activePage_ = nullptr;
  delete std::exchange(pages_, nullptr);
  delete std::exchange(tabs_, nullptr);
  delete std::exchange(scrollTimer_, nullptr);
}

void TTeCustomTabControl::SetTabs(TStrings* Value) { tabs_->Assign(Value); }

void TTeCustomTabControl::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  // Free notification lets Notification clear images_ when the image list is destroyed.
  if (images_) images_->FreeNotification(this);
  Invalidate();
}

void TTeCustomTabControl::SetHotTrack(bool Value) {
  if (TeStoreChanged(hotTrack_, Value)) Invalidate();
}

void TTeCustomTabControl::SetRaggedRight(bool Value) {
  if (TeStoreChanged(raggedRight_, Value)) Invalidate();
}

void TTeCustomTabControl::SetOwnerDraw(bool Value) {
  if (TeStoreChanged(ownerDraw_, Value)) Invalidate();
}

void TTeCustomTabControl::SetTransparent(bool Value) {
  if (TeStoreChanged(tabTransparent_, Value)) Invalidate();
}

void TTeCustomTabControl::SetTabHeight(int32_t Value) {
  if (!TeStoreChanged(tabHeight_, Value)) return;
  Invalidate();
  // A new tab size changes the tab area, so the body and pages are realigned.
  Realign();
}

void TTeCustomTabControl::SetTabWidth(int32_t Value) {
  if (!TeStoreChanged(tabWidth_, Value)) return;
  Invalidate();
  Realign();
}

void TTeCustomTabControl::SetMultiLine(bool Value) {
  // Tabs on the left or right need rows; the check runs before anything is stored.
  if ((tabPosition_ == tpLeft || tabPosition_ == tpRight) && !Value)
    throw Exception("MultiLine must be True when TabPosition is tpLeft or tpRight");
  if (!TeStoreChanged(multiLine_, Value)) return;
  // Rows are laid out before the realign because the body depends on the row count.
  LayoutRows();
  Realign();
  Invalidate();
}

void TTeCustomTabControl::SetScrollOpposite(bool Value) {
  if (!TeStoreChanged(scrollOpposite_, Value)) return;
  // ScrollOpposite sets the multi-line flag directly, without SetMultiLine's check. The realign
  // lays out the rows through AdjustClientRect.
  if (Value) multiLine_ = true;
  Realign();
  Invalidate();
}

void TTeCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (!TeStoreChanged(tabPosition_, Value)) return;
  // Moving to a vertical side switches multi-line on.
  if ((Value == tpLeft || Value == tpRight) && !multiLine_) SetMultiLine(true);
  Invalidate();
  // With pages, the active page moves to the new body at once, with alignment held off. It is then
  // erased and invalidated so nothing of the old tab area stays on it.
  if (usePages_ && activePage_) {
    DisableAlign();
    LayoutRows();
    TRect r = GetClientRect();
    AdjustClientRect(r);
    activePage_->SetBoundsRect(r);
    EnableAlign();
    if (activePage_->HandleAllocated())
      activePage_->Perform(WM_ERASEBKGND, WPARAM(activePage_->Canvas()->GetHandle()), 0);
    activePage_->Invalidate();
  }
  if (ComponentState().Contains(csDesigning)) Realign();
}

void TTeCustomTabControl::SetUsePages(bool Value) {
  if (!TeStoreChanged(usePages_, Value)) return;
  // While loading, only the flag is stored, because the children that follow are the sheets.
  if (ComponentState().Contains(csLoading)) return;
  // Switching page mode on deletes every child control. The reconciliation then makes a page for
  // each caption.
  if (Value)
    while (ControlCount() > 0) delete Controls(0);
  UpdateTabs();
}

// ============================================================================ control: selection and pages

void TTeCustomTabControl::Change() { OnChange(this); }

bool TTeCustomTabControl::CanChange() {
  bool allow = true;
  OnChanging(this, allow);
  return allow;
}

void TTeCustomTabControl::DrawTab(int32_t Index, const TRect& R, bool Active) { OnDrawTab(this, Index, R, Active); }

void TTeCustomTabControl::SetTabIndex(int32_t Value) {
  // While loading, the value is kept for Loaded even when it is out of range now, since the tabs
  // may not be read yet.
  if (ComponentState().Contains(csLoading)) streamedTabIndex_ = Value;
  // The same index, negative indexes and indexes past the last tab are ignored.
  if (Value == tabIndex_ || Value < 0 || Value > tabs_->Count() - 1) return;
  int32_t old = tabIndex_;
  tabIndex_ = Value;
  // The handler reads the new index already.
  if (!CanChange()) {
    tabIndex_ = old;
    return;
  }
  // In page mode, the page changes through SelectPage, whose SetActivePage calls Change when the
  // page switches; otherwise Change is called here.
  ScrollIntoView();
  RepaintTabs();
  if (usePages_) {
    SelectPage(TabToPageIndex(tabIndex_));
    Realign();
  } else {
    Change();
  }
}

TTeCustomTabSheet* TTeCustomTabControl::GetPage(int32_t Index) const {
  return Index >= 0 && Index < pages_->Count() ? pages_->Page(Index) : nullptr;
}

int32_t TTeCustomTabControl::GetActivePageIndex() const {
  return usePages_ && activePage_ ? activePage_->GetPageIndex() : -1;
}

TTeCustomTabSheet* TTeCustomTabControl::GetActivePage() {
  int32_t i = GetActivePageIndex();
  return usePages_ ? GetPage(i) : nullptr;
}

void TTeCustomTabControl::SetActivePage(TTeCustomTabSheet* Value) {
  // Nil, or a sheet of another control, is not a page to show here.
  if (!Value || Value->tabControl_ != this) return;
  // Reselecting the active page only shows it and brings it forward, with no OnChange.
  if (Value == activePage_) {
    Value->SetVisible(true);
    Value->BringToFront();
    return;
  }
  if (activePage_) activePage_->SetVisible(false);
  activePage_ = Value;
  Value->SetVisible(true);
  Value->BringToFront();
  // tabIndex_ is set directly, without OnChanging. A page without a tab takes its page index
  // instead.
  if (Value->pageVisible_) {
    tabIndex_ = PageToTabIndex(Value->GetPageIndex());
    RepaintTabs();
  } else {
    tabIndex_ = Value->GetPageIndex();
    if (pages_->Count() > 0) RepaintTabs();
  }
  Change();
}

void TTeCustomTabControl::SelectPage(int32_t PageIndex) {
  // Out-of-range indexes, including -1 from TabToPageIndex, are ignored.
  if (PageIndex >= 0 && PageIndex < pages_->Count()) SetActivePage(pages_->Page(PageIndex));
}

// Tab N is the N-th visible page. With pages visible, hidden, visible, tab 1 is page 2; the result
// is -1 if there is no such page.
int32_t TTeCustomTabControl::TabToPageIndex(int32_t N) const {
  int32_t count = pages_->Count();
  if (usePages_ && count == 0) return -1;
  int32_t seen = -1;
  for (int32_t p = 0; p < count; ++p)
    if (pages_->Page(p)->pageVisible_ && ++seen == N) return p;
  return -1;
}

int32_t TTeCustomTabControl::PageToTabIndex(int32_t P) const {
  int32_t count = pages_->Count();
  // P = count is outside the list as much as any larger index.
  if (P < 0 || P >= count || (usePages_ && count == 0)) return -1;
  // Counts the visible pages up to P and subtracts one. With pages visible, hidden, visible, P = 2
  // gives 2 - 1 = 1.
  int32_t visible = 0;
  for (int32_t p = 0; p <= P; ++p) visible += pages_->Page(p)->pageVisible_;
  return visible - 1;
}

void TTeCustomTabControl::AddPage(TTeCustomTabSheet* Sheet) { InsertPage(pages_->Count(), Sheet); }

void TTeCustomTabControl::InsertPage(int32_t Index, TTeCustomTabSheet* Sheet) {
  // Outside UpdateTabs, the insertion already reconciles through Notify, so the count below
  // includes this sheet's tab when visible; a third page gets "New Page 2". tabControl_ is set
  // before the caption so the caption change reaches the tab.
  pages_->Insert(Index, Sheet);
  Sheet->SetParent(this);
  Sheet->tabControl_ = this;
  if (Sheet->GetCaption().empty()) Sheet->SetCaption("New Page " + IntToStr(tabs_->Count() - 1));
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  // At design time, an unnamed sheet gets its class name without the first character plus the
  // lowest number no component on the form holds.
  if (ComponentState().Contains(csDesigning) && form && Sheet->GetName().empty()) {
    AnsiString base = AnsiString(Sheet->ClassName()).substr(1);
    int32_t n = 1;
    while (form->FindComponent(base + IntToStr(n))) ++n;
    Sheet->SetName(base + IntToStr(n));
  }
  Invalidate();
}

void TTeCustomTabControl::RemovePage(TTeCustomTabSheet* Sheet) {
  int32_t index = pages_->IndexOf(Sheet);
  // A sheet not in the list is left alone.
  if (index < 0) return;
  {
    struct TGuard {
      bool& Flag;
      ~TGuard() { Flag = false; }
    } guard{updating_};
    // updating_ keeps Delete and Remove from each reconciling, and the guard clears it on leaving
    // the block, also on an exception. The tab index is computed before the page leaves the list.
    updating_ = true;
    if (Sheet->pageVisible_) {
      int32_t t = PageToTabIndex(index);
      if (t >= 0 && t < tabs_->Count()) tabs_->Delete(t);
    }
    pages_->Remove(Sheet);
  }
  Sheet->tabControl_ = nullptr;
  // Removing the active page selects the first page, or no tab when none are left.
  if (Sheet == activePage_) {
    activePage_ = nullptr;
    if (tabs_->Count() == 0) {
      tabIndex_ = -1;
    } else {
      tabIndex_ = 0;
      SelectPage(0);
    }
  }
  // A sheet removed from its own destructor is not deleted again.
  if (!Sheet->destroying_) delete Sheet;
  Invalidate();
}

// ============================================================================ control: reconciliation

void TTeCustomTabControl::UpdateTabs() {
  // Returns while a reconciliation is running or before both lists exist. The guard clears
  // updating_ on every way out, so the edits below do not reconcile again.
  if (updating_ || !tabs_ || !pages_) return;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{updating_};
  updating_ = true;
  // Clamps the selection: -1 for no tabs, 0 when none was selected, and at most the last tab.
  int32_t n = tabs_->Count();
  if (n == 0)
    tabIndex_ = -1;
  else if (tabIndex_ >= n - 1)
    tabIndex_ = n - 1;
  else if (tabIndex_ == -1)
    tabIndex_ = 0;
  // A row scrolled past the last tab there is would show no tab at all.
  if (firstTab_ > n - 1) firstTab_ = std::max(tabIndex_, 0);
  bool loading = ComponentState().Contains(csLoading);
  TTeCustomTabSheet* shown = activePage_;
  if (usePages_ && !loading) {
    // In page mode, each caption with more tabs than pages of that caption gets a new sheet. The
    // sheet is owned by the control's owner, inserted at the tab's place and made active, so two
    // "A" tabs and one "A" page make one new page. This is skipped while loading, when the sheets
    // are still to come.
    for (int32_t k = 0; k < tabs_->Count(); ++k) {
      const AnsiString caption = tabs_->Get(k);
      int32_t tabsNamed = 0, pagesNamed = 0;
      for (int32_t i = 0; i < tabs_->Count(); ++i) tabsNamed += tabs_->Get(i) == caption;
      for (int32_t p = 0; p < pages_->Count(); ++p) pagesNamed += pages_->Page(p)->GetCaption() == caption;
      if (pagesNamed >= tabsNamed) continue;
      auto* sheet = new TTeCustomTabSheet(Owner());
      sheet->SetCaption(caption);
      InsertPage(std::min(k, pages_->Count()), sheet);
      activePage_ = sheet;
      tabIndex_ = k;
    }
  }
  if (usePages_) {
    // In page mode, the tabs are rebuilt from the visible pages in page order. Only when the
    // caption list differs is the page for the selected tab selected again.
    const AnsiString before = tabs_->GetCommaText();
    tabs_->Clear();
    for (int32_t p = 0; p < pages_->Count(); ++p)
      if (pages_->Page(p)->pageVisible_) tabs_->Add(pages_->Page(p)->GetCaption());
    if (tabs_->GetCommaText() != before) SelectPage(TabToPageIndex(tabIndex_));
  }
  // A page made for a new caption becomes the active page: it is shown in place of the old one,
  // or the body would show a page whose tab is not the selected one.
  if (activePage_ != shown && activePage_ && pages_->IndexOf(activePage_) >= 0) {
    if (shown && pages_->IndexOf(shown) >= 0) shown->SetVisible(false);
    activePage_->SetVisible(true);
    activePage_->BringToFront();
  }
  // Within an update of the tab list, the repaint and realign wait for its end.
  if (!tabsUpdating_) {
    RepaintTabs();
    if (usePages_) Realign();
  }
}

// ============================================================================ control: lifecycle

void TTeCustomTabControl::Loaded() {
  TTeCustomControl::Loaded();
  // In page mode, once every sheet is read, this shows the page of the streamed tab index (none
  // for -1) and lays out rows for the body.
  if (!usePages_) return;
  SelectPage(TabToPageIndex(streamedTabIndex_));
  LayoutRows();
  Realign();
}

void TTeCustomTabControl::Resize() {
  TTeCustomControl::Resize();
  // The active page repaints to fit the new body.
  if (usePages_ && activePage_) activePage_->Invalidate();
}

void TTeCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomControl::Notification(AComponent, Operation);
  // The image list is gone, so the pointer is dropped rather than painted from.
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TTeCustomTabControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // In page mode, only the sheets are written, in page order, which is the order loading restores.
  if (!usePages_) {
    TTeCustomControl::GetChildren(Proc, Root);
    return;
  }
  for (int32_t p = 0; p < pages_->Count(); ++p) Proc(pages_->Page(p));
}
