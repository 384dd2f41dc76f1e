/*
 * Builds and coordinates a plot's object managers. The constructor creates one manager per object
 * kind plus a general, a layout and a translation manager, and each announces itself through
 * InsertHandler, which files it in a field chosen by its type. Plot objects then pass through the
 * same handlers. Inserting files an object in the general manager, in the layout manager if it is
 * a layout object, and in its kind manager, and gives it the plot-wide edit and axis-reverse
 * flags; removing takes it out of every manager. Renames and selections go to the managers that
 * follow them, the Add methods create objects through class references, and TranslateForm rewrites
 * an editor form's texts through the translation manager.
 */
#include "plot/iPlotMasterManager.h"

#include "platform/runtime/TypInfo.h"
#include "platform/ui/Forms.h"
#include "plot/iPlotAnnotation.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannelCustom.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotDataView.h"
#include "plot/iPlotLabel.h"
#include "plot/iPlotLegend.h"
#include "plot/iPlotLimit.h"
#include "plot/iPlotTable.h"
#include "plot/iPlotToolBar.h"
#include "widgets/iEditorBasicComponents.h"

// Class reference handed to the channel manager: IsInstance tests objects against
// TiPlotChannelCustom's class info, and its second member is left null. It is built once, on the
// first call, as a function-local static.
const TiPlotObjectClass& PlotChannelBaseClass() {
  static const TiPlotObjectClass cls{&TiPlotChannelCustom::ClassInfo, nullptr};
  return cls;
}

// Registers the master under its class name with TObject as parent; built once on the first call.
const TClassInfo& TiPlotMasterManager::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiPlotMasterManager, TObject>("TiPlotMasterManager");
  return info;
}

TiPlotMasterManager::TiPlotMasterManager(TiPlotObjectHost* APlot) : FOwner(APlot) {
  // All four events are bound to this master, so every manager, and every object those managers
  // report, calls back into the handlers below.
  const TNotifyEvent ren(this, &TiPlotMasterManager::RenameHandler);
  const TNotifyEvent rem(this, &TiPlotMasterManager::RemoveHandler);
  const TNotifyEvent ins(this, &TiPlotMasterManager::InsertHandler);
  const TNotifyEvent chg(this, &TiPlotMasterManager::ChangeHandler);
  // Each manager announces itself to the insert handler, which files it.
  auto announce = [](TiPlotObjectManagerCustom* m) { m->AfterConstruction(); };
  announce(new TiPlotObjectManager(APlot, ren, rem, ins, chg));
  announce(new TiPlotToolBarManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotToolBar>()));
  announce(new TiPlotLegendManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotLegend>()));
  announce(new TiPlotTableManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotTable>()));
  announce(new TiPlotChannelManager(APlot, ren, rem, ins, chg, &PlotChannelBaseClass()));
  announce(new TiPlotDataCursorManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotDataCursor>()));
  announce(new TiPlotDataViewManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotDataView>()));
  announce(new TiPlotXAxisManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotXAxis>()));
  announce(new TiPlotYAxisManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotYAxis>()));
  announce(new TiPlotLimitManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotLimit>()));
  announce(new TiPlotLabelManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotLabel>()));
  announce(new TiPlotAnnotationManager(APlot, ren, rem, ins, chg, &PlotClassOf<TiPlotAnnotation>()));
  // The layout manager announces itself (its placeholders need it filed first).
  new TiPlotLayoutManager(APlot, ren, rem, ins, chg);
  (new TiPlotTranslationManager(rem, ins))->AfterConstruction();

  // These links read fields that InsertHandler filled while each manager above announced itself.
  // Moving them before the managers are created would pass null managers.
  FChannelManager->SetAxisManagers(FXAxisManager, FYAxisManager);
  FDataViewManager->SetAxisManagers(FXAxisManager, FYAxisManager);
  FDataCursorManager->SetReferences(FChannelManager, FDataViewManager);
  FLimitManager->SetAxisManagers(FXAxisManager, FYAxisManager);
}

TiPlotMasterManager::~TiPlotMasterManager() {
  // FreeEditor runs first, while every manager field is still set.
  FreeEditor();
  // The plot has detached every object, so freeing them calls nothing back; each manager's
  // remove handler clears its field.
  delete FToolBarManager;
  delete FLegendManager;
  delete FTableManager;
  delete FChannelManager;
  delete FXAxisManager;
  delete FYAxisManager;
  delete FDataViewManager;
  delete FDataCursorManager;
  delete FLimitManager;
  delete FLabelManager;
  delete FAnnotationManager;
  delete FTranslationManager;
  delete FObjectManager;
  delete FLayoutManager;
}

// Returns the first manager in this list whose IsKind accepts the object, or null if none does;
// null fields are skipped. The general and layout managers are not listed because InsertHandler
// adds objects to them separately.
TiPlotKindManager* TiPlotMasterManager::KindManagerOf(const TiPlotObject* Obj) const {
  TiPlotKindManager* kinds[] = {FToolBarManager, FLegendManager,  FTableManager,     FXAxisManager,
                                FYAxisManager,   FChannelManager, FDataViewManager,  FDataCursorManager,
                                FLimitManager,   FLabelManager,   FAnnotationManager};
  for (TiPlotKindManager* m : kinds)
    if (m && m->IsKind(Obj)) return m;
  return nullptr;
}

// Managers that hear selection notices: every kind manager plus the layout manager, but not the
// general or translation manager. Entries may be null, and callers skip them.
std::vector<TiPlotObjectManagerCustom*> TiPlotMasterManager::NotifyManagers() const {
  return {FToolBarManager, FLegendManager,  FTableManager,      FXAxisManager,
          FYAxisManager,   FChannelManager, FDataViewManager,   FDataCursorManager,
          FLimitManager,   FLabelManager,   FAnnotationManager, FLayoutManager};
}

// ============================================================================================
// handlers
// ============================================================================================

void TiPlotMasterManager::InsertHandler(TObject* Sender) {
  // Sender is a plot object, a translation pair, or a manager announcing itself. The first two
  // cases return; anything else falls through to the manager filing below.
  if (auto* obj = dynamic_cast<TiPlotObject*>(Sender)) {
    FObjectManager->Add(obj);
    // Only layout objects go to the layout manager, and only once it is filed; an object inserted
    // while FLayoutManager is null is never added to it.
    if (FLayoutManager && dynamic_cast<TiPlotLayoutObject*>(obj)) FLayoutManager->Add(obj);
    if (TiPlotKindManager* m = KindManagerOf(obj)) m->Add(obj);
    // Each new object takes the plot-wide flags held here, so objects added after
    // SetUserCanEditObjects or SetXYAxesReverse match those already filed.
    obj->SetOnSelected(TNotifyEvent(this, &TiPlotMasterManager::SelectedHandler));
    obj->SetOnSelectionChanged(OnSelectionChanged);
    obj->SetUserCanEdit(FUserCanEditObjects);
    obj->SetOnEditRequest(TNotifyEvent(this, &TiPlotMasterManager::ShowEditorFor));
    obj->SetXYAxesReverse(FXYAxesReverse);
    EditorObjectInserted(obj);
    return;
  }
  if (auto* pair = dynamic_cast<TiPlotTranslationObject*>(Sender)) {
    if (FTranslationManager) FTranslationManager->AddPair(pair);
    return;
  }
  // A manager announcing itself. The first cast that succeeds picks the field, so the order of
  // these tests decides where a manager whose type matches several lands. A sender that matches
  // none is ignored.
  if (auto* m = dynamic_cast<TiPlotTranslationManager*>(Sender)) {
    FTranslationManager = m;
  } else if (auto* m1 = dynamic_cast<TiPlotObjectManager*>(Sender)) {
    FObjectManager = m1;
  } else if (auto* m2 = dynamic_cast<TiPlotToolBarManager*>(Sender)) {
    FToolBarManager = m2;
  } else if (auto* m3 = dynamic_cast<TiPlotLegendManager*>(Sender)) {
    FLegendManager = m3;
  } else if (auto* m4 = dynamic_cast<TiPlotTableManager*>(Sender)) {
    FTableManager = m4;
  } else if (auto* m5 = dynamic_cast<TiPlotXAxisManager*>(Sender)) {
    FXAxisManager = m5;
  } else if (auto* m6 = dynamic_cast<TiPlotYAxisManager*>(Sender)) {
    FYAxisManager = m6;
  } else if (auto* m7 = dynamic_cast<TiPlotChannelManager*>(Sender)) {
    FChannelManager = m7;
  } else if (auto* m8 = dynamic_cast<TiPlotDataViewManager*>(Sender)) {
    FDataViewManager = m8;
  } else if (auto* m9 = dynamic_cast<TiPlotDataCursorManager*>(Sender)) {
    FDataCursorManager = m9;
  } else if (auto* m10 = dynamic_cast<TiPlotLimitManager*>(Sender)) {
    FLimitManager = m10;
  } else if (auto* m11 = dynamic_cast<TiPlotLabelManager*>(Sender)) {
    FLabelManager = m11;
  } else if (auto* m12 = dynamic_cast<TiPlotAnnotationManager*>(Sender)) {
    FAnnotationManager = m12;
  } else if (auto* m13 = dynamic_cast<TiPlotLayoutManager*>(Sender)) {
    FLayoutManager = m13;
  }
}

void TiPlotMasterManager::RemoveHandler(TObject* Sender) {
  // OnRemove hears every removal, whatever the sender.
  OnRemove(Sender);
  // Translation pairs are tested before plot objects, so a sender that is both goes only to the
  // translation manager.
  if (auto* pair = dynamic_cast<TiPlotTranslationObject*>(Sender)) {
    if (FTranslationManager) FTranslationManager->RemovePair(pair);
    return;
  }
  if (auto* obj = dynamic_cast<TiPlotObject*>(Sender)) {
    // The editor forgets the object first. Then every manager, the general one first, is asked to
    // drop it; null managers are skipped.
    EditorObjectRemoved(obj);
    TiPlotObjectManagerCustom* order[] = {
        FObjectManager, FLayoutManager, FToolBarManager,   FLegendManager,   FTableManager,
        FXAxisManager,  FYAxisManager,  FChannelManager,   FDataViewManager, FDataCursorManager,
        FLimitManager,  FLabelManager,  FAnnotationManager};
    for (TiPlotObjectManagerCustom* m : order)
      if (m) m->Remove(obj);
    return;
  }
  // Otherwise Sender is a manager being destroyed. Its index in this array picks the field to
  // clear, so the array order and the case numbers must stay in step. For example, a sender equal
  // to FLayoutManager sits at index 12, and case 12 nulls FLayoutManager. A sender that matches no
  // field changes nothing.
  TObject* fields[] = {FObjectManager,     FToolBarManager,    FLegendManager,  FTableManager,
                       FXAxisManager,      FYAxisManager,      FChannelManager, FDataViewManager,
                       FDataCursorManager, FLimitManager,      FLabelManager,   FAnnotationManager,
                       FLayoutManager,     FTranslationManager};
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (fields[i] != Sender) continue;
    switch (i) {
      case 0:
        FObjectManager = nullptr;
        break;
      case 1:
        FToolBarManager = nullptr;
        break;
      case 2:
        FLegendManager = nullptr;
        break;
      case 3:
        FTableManager = nullptr;
        break;
      case 4:
        FXAxisManager = nullptr;
        break;
      case 5:
        FYAxisManager = nullptr;
        break;
      case 6:
        FChannelManager = nullptr;
        break;
      case 7:
        FDataViewManager = nullptr;
        break;
      case 8:
        FDataCursorManager = nullptr;
        break;
      case 9:
        FLimitManager = nullptr;
        break;
      case 10:
        FLabelManager = nullptr;
        break;
      case 11:
        FAnnotationManager = nullptr;
        break;
      case 12:
        FLayoutManager = nullptr;
        break;
      case 13:
        FTranslationManager = nullptr;
        break;
    }
  }
}

void TiPlotMasterManager::RenameHandler(TObject* Sender) {
  auto* obj = dynamic_cast<TiPlotObject*>(Sender);
  if (!obj) return;
  // Objects follow only axes (axes, channels, data views and limits do) and channels (data
  // cursors and annotations do) by name, so a rename goes to those kinds' managers alone, to each
  // object once: a pass over every object for every rename made loading a large plot cubic.
  std::vector<TiPlotObjectManagerCustom*> followers;
  if (dynamic_cast<TiPlotAxis*>(obj))
    followers = {FXAxisManager, FYAxisManager, FChannelManager, FDataViewManager, FLimitManager};
  else if (dynamic_cast<TiPlotChannelCustom*>(obj))
    followers = {FDataCursorManager, FAnnotationManager};
  for (TiPlotObjectManagerCustom* m : followers)
    if (m) m->NotifyRenamed(obj);
  // The editor hears every rename of a plot object, including kinds that no manager follows.
  EditorObjectRenamed(obj);
}

// Change notices are only forwarded to the OnChange event.
void TiPlotMasterManager::ChangeHandler(TObject* Sender) { OnChange(Sender); }

// Broadcasts a selection to each manager from NotifyManagers; a sender that is not a plot object
// is ignored.
void TiPlotMasterManager::SelectedHandler(TObject* Sender) {
  auto* obj = dynamic_cast<TiPlotObject*>(Sender);
  if (!obj) return;
  for (TiPlotObjectManagerCustom* m : NotifyManagers())
    if (m) m->NotifySelected(obj);
}


// ============================================================================================
// add operations
// ============================================================================================

int32_t TiPlotMasterManager::AddObject(const TiPlotObjectClass* Class, TiPlotObjectManagerCustom* Manager) {
  // Fails before creating anything when the class reference is missing, has no create function, or
  // no manager is given.
  if (!Class || !Class->Create || !Manager) throw Exception("This plot has no class for such objects");
  // The new object reports through this master's handlers, like every object the managers hold.
  TiPlotObject* obj = Class->Create(FOwner, TNotifyEvent(this, &TiPlotMasterManager::RenameHandler),
                                    TNotifyEvent(this, &TiPlotMasterManager::RemoveHandler),
                                    TNotifyEvent(this, &TiPlotMasterManager::InsertHandler),
                                    TNotifyEvent(this, &TiPlotMasterManager::ChangeHandler));
  // DoInserted raises the insert event, so InsertHandler files the object here. If that throws,
  // FreeObject raises the remove notice so RemoveHandler takes the object out before it is
  // deleted, and the error is passed on.
  try {
    obj->DoInserted();
  } catch (...) {
    TiPlotObject::FreeObject(obj);
    throw;
  }
  // Assumes the kind manager appended the object during insertion. A manager holding 3 objects
  // before the call holds 4 after, so 3 is returned as the new index.
  return Manager->Count() - 1;
}

// Uses the class stored by SetChannelClass; AddChannelOf lets the caller pick the class instead.
int32_t TiPlotMasterManager::AddChannel() { return AddObject(FChannelClass, FChannelManager); }
int32_t TiPlotMasterManager::AddChannelOf(const TiPlotObjectClass* Class) {
  return AddObject(Class, FChannelManager);
}
int32_t TiPlotMasterManager::AddDataView() {
  return AddObject(&PlotClassOf<TiPlotDataView>(), FDataViewManager);
}
int32_t TiPlotMasterManager::AddDataCursor() {
  return AddObject(&PlotClassOf<TiPlotDataCursor>(), FDataCursorManager);
}
int32_t TiPlotMasterManager::AddLimit() { return AddObject(&PlotClassOf<TiPlotLimit>(), FLimitManager); }
int32_t TiPlotMasterManager::AddLabel() { return AddObject(&PlotClassOf<TiPlotLabel>(), FLabelManager); }
int32_t TiPlotMasterManager::AddAnnotation() {
  return AddObject(&PlotClassOf<TiPlotAnnotation>(), FAnnotationManager);
}
int32_t TiPlotMasterManager::AddLegend() { return AddObject(&PlotClassOf<TiPlotLegend>(), FLegendManager); }
int32_t TiPlotMasterManager::AddTable() { return AddObject(&PlotClassOf<TiPlotTable>(), FTableManager); }
int32_t TiPlotMasterManager::AddToolBar() {
  return AddObject(&PlotClassOf<TiPlotToolBar>(), FToolBarManager);
}
int32_t TiPlotMasterManager::AddXAxis() { return AddObject(&PlotClassOf<TiPlotXAxis>(), FXAxisManager); }
int32_t TiPlotMasterManager::AddYAxis() { return AddObject(&PlotClassOf<TiPlotYAxis>(), FYAxisManager); }

// ============================================================================================
// form translation
// ============================================================================================

void TiPlotMasterManager::TranslateForm(TCustomForm* Form) {
  // Nothing to do without a form, a translation manager, or at least one pair.
  if (!Form || !FTranslationManager || FTranslationManager->Count() == 0) return;
  TiPlotTranslationManager* t = FTranslationManager;
  // Only texts that have a pair change: setting an edit's or a list's text has side effects.
  const auto text = [t](const AnsiString& Text, auto&& Set) {
    const AnsiString to = t->TranslateText(Text);
    if (to != Text) Set(to);
  };
  // Applies the same rule entry by entry to a string list, writing only the entries that change.
  const auto items = [t](TStrings* List) {
    for (int32_t i = 0; i < List->Count(); ++i) {
      const AnsiString to = t->TranslateText(List->Strings(i));
      if (to != List->Strings(i)) List->Put(i, to);
    }
  };
  text(Form->GetCaption(), [&](const AnsiString& v) { Form->SetCaption(v); });
  for (int32_t i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    // The first matching branch wins, so the editor check box and radio group are handled by
    // caption before the generic TControl text case. A radio group translates both its caption and
    // its items; a combo box translates only its items.
    if (auto* check = dynamic_cast<TiComponentEditorCheckBox*>(c))
      text(check->GetCaption(), [&](const AnsiString& v) { check->SetCaption(v); });
    else if (auto* group = dynamic_cast<TiComponentEditorRadioGroup*>(c)) {
      text(group->GetCaption(), [&](const AnsiString& v) { group->SetCaption(v); });
      items(group->GetItems());
    } else if (auto* combo = dynamic_cast<TiComponentEditorComboBox*>(c))
      items(combo->GetItems());
    else if (auto* control = dynamic_cast<TControl*>(c))
      text(control->GetText(), [&](const AnsiString& v) { control->SetText(v); });
    else if (auto* menu = dynamic_cast<TPopupMenu*>(c))
      for (int32_t k = 0; k < menu->Items()->Count(); ++k) {
        // Only the popup menu's top-level items are visited; nested submenu items are left as they
        // are.
        TMenuItem* item = menu->Items()->Items(k);
        text(item->GetCaption(), [&](const AnsiString& v) { item->SetCaption(v); });
      }
  }
}

// ============================================================================================
// plot-wide state
// ============================================================================================

std::vector<TiPlotObject*> TiPlotMasterManager::FlagObjects() const {
  // Gathers the objects of every kind manager into one list, channels first, skipping null
  // managers. The general and layout managers are not included.
  std::vector<TiPlotObject*> out;
  TiPlotObjectManagerCustom* order[] = {
      FChannelManager, FXAxisManager,      FYAxisManager, FDataViewManager, FToolBarManager,   FLegendManager,
      FTableManager,   FDataCursorManager, FLimitManager, FLabelManager,    FAnnotationManager};
  for (TiPlotObjectManagerCustom* m : order)
    if (m) out.insert(out.end(), m->List().begin(), m->List().end());
  return out;
}

void TiPlotMasterManager::SetUserCanEditObjects(bool Value) {
  // The flag is kept so that InsertHandler passes it to objects added later.
  FUserCanEditObjects = Value;
  for (TiPlotObject* o : FlagObjects()) o->SetUserCanEdit(Value);
}

void TiPlotMasterManager::SetXYAxesReverse(bool Value) {
  FXYAxesReverse = Value;
  // The layout manager gets the flag as well as each object, and then OnSelectionChanged fires
  // with the master as sender.
  if (FLayoutManager) FLayoutManager->SetXYAxesReverse(Value);
  for (TiPlotObject* o : FlagObjects()) o->SetXYAxesReverse(Value);
  OnSelectionChanged(this);
}

void TiPlotMasterManager::SetChannelClass(const TiPlotObjectClass* Value) {
  // Stored for AddChannel, and passed on to the channel manager when one is filed.
  FChannelClass = Value;
  if (FChannelManager) FChannelManager->SetChannelClass(Value);
}

void TiPlotMasterManager::SetToolBarsVisible(bool Value) {
  // Shows or hides every toolbar; without a toolbar manager it does nothing.
  if (!FToolBarManager) return;
  for (TiPlotObject* o : FToolBarManager->List()) o->SetVisible(Value);
}

void TiPlotMasterManager::DeselectAll() {
  if (FObjectManager) FObjectManager->DeselectAll();
}

void TiPlotMasterManager::SetLayoutActive(bool Value) {
  if (FLayoutManager) FLayoutManager->SetActive(Value);
}

void TiPlotMasterManager::ClearAllChannels() {
  // The static_casts rely on the channel list holding only TiPlotChannelCustom objects and on the
  // axis lists holding only TiPlotAxis objects. Channel data is cleared first, then each axis's
  // first value is reset.
  for (TiPlotObject* o : FChannelManager->List()) static_cast<TiPlotChannelCustom*>(o)->Clear();
  for (TiPlotObject* o : FXAxisManager->List()) static_cast<TiPlotAxis*>(o)->ResetFirstValue();
  for (TiPlotObject* o : FYAxisManager->List()) static_cast<TiPlotAxis*>(o)->ResetFirstValue();
}
