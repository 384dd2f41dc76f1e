/*
 * Keeps the lists of plot objects: a base list that forwards rename and select notices, picks
 * unique names and writes or reads objects as a stream collection. On top of it sit an owned list
 * that frees its objects, an all-objects list that passes input to selected objects, and per-kind
 * lists. The per-kind lists create objects of one class and fill in defaults taken from sibling
 * lists. Every manager needs an owner and four event handlers. Insert fires from AfterConstruction
 * and remove from the destructor, so the host hears about a manager only once it is fully built.
 */
#include "plot/iPlotManagers.h"

#include <algorithm>

#include "platform/runtime/Filer.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotDataView.h"
#include "plot/iXYPlotChannel.h"

// ============================================================================================
// base manager
// ============================================================================================

const TClassInfo& TiPlotObjectManagerCustom::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiPlotObjectManagerCustom, TObject>("TiPlotObjectManagerCustom");
  return info;
}

namespace {
TiPlotObjectHost* PlotManagersCheckedOwner(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                           const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                                           const TNotifyEvent& AOnChange) {
  // The checks run in the member initialiser, before any handler is stored, so a manager cannot
  // exist with a missing owner or handler.
  if (!AOwner) throw Exception("Owner must be Assigned");
  if (!AOnChange) throw Exception("OnChange event handler can not be null");
  if (!AOnInsert) throw Exception("OnInsert event handler can not be null");
  if (!AOnRemove) throw Exception("OnRemove event handler can not be null");
  if (!AOnRename) throw Exception("AOnRename event handler can not be null");
  return AOwner;
}

// The name's number after the base name, when the rest converts as an integer.
bool PlotManagersNameNumber(const AnsiString& Name, const AnsiString& UpperBase, int64_t& Number) {
  // Compared in place: a manager of a thousand objects compares a name for each of them per add.
  if (Name.size() < UpperBase.size() ||
      !std::equal(UpperBase.begin(), UpperBase.end(), Name.begin(),
                  [](char U, char C) { return U == (C >= 'a' && C <= 'z' ? char(C - 'a' + 'A') : C); }))
    return false;
  int32_t n = 0;
  // Whatever follows the base must convert as a whole; a name with anything else after the base is
  // ignored.
  if (!TryStrToInt(Name.substr(UpperBase.size()), n)) return false;
  Number = n;
  return true;
}

// The name of object 0 of a manager, or "" when there is none.
AnsiString PlotManagersFirstName(TiPlotObjectManagerCustom* Manager) {
  return Manager && Manager->Count() > 0 ? Manager->Items(0)->GetName() : AnsiString();
}

// Writes a string property a kind publishes; a class that does not publish it is left alone.
void PlotManagersSetStr(TiPlotObject* Obj, const char* Prop, const AnsiString& Value) {
  // A class that does not publish the property is left alone, which lets one defaults routine
  // serve many object classes.
  if (const TPropInfo* p = GetPropInfo(Obj->ClassType(), Prop)) SetStrProp(Obj, p, Value);
}
}  // namespace

TiPlotObjectManagerCustom::TiPlotObjectManagerCustom(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                                     const TNotifyEvent& AOnRemove,
                                                     const TNotifyEvent& AOnInsert,
                                                     const TNotifyEvent& AOnChange)
    : FOwner(PlotManagersCheckedOwner(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange)),
      FOnChange(AOnChange),
      FOnInsert(AOnInsert),
      FOnRemove(AOnRemove),
      FOnRename(AOnRename) {}

TiPlotObjectManagerCustom::~TiPlotObjectManagerCustom() { FOnRemove(this); }

void TiPlotObjectManagerCustom::AfterConstruction() { FOnInsert(this); }

void TiPlotObjectManagerCustom::AfterRemove(TiPlotObject*) {}

void TiPlotObjectManagerCustom::Remove(TiPlotObject* Obj) {
  // The search starts from the end, so if the same pointer were listed twice, the later entry is
  // the one removed. AfterRemove and DoChange run only when something was found.
  for (size_t i = FList.size(); i-- > 0;) {
    if (FList[i] != Obj) continue;
    FList.erase(FList.begin() + ptrdiff_t(i));
    AfterRemove(Obj);
    DoChange();
    return;
  }
}

void TiPlotObjectManagerCustom::NotifyRenamed(TiPlotObject* Obj) {
  // A copy: a notified object may change the lists.
  std::vector<TiPlotObject*> list = FList;
  for (TiPlotObject* o : list) o->NotifyObjectRenamed(Obj);
}

void TiPlotObjectManagerCustom::NotifySelected(TiPlotObject* Obj) {
  std::vector<TiPlotObject*> list = FList;
  for (TiPlotObject* o : list) o->NotifyObjectSelected(Obj);
}

void TiPlotObjectManagerCustom::Clear() {}

void TiPlotObjectManagerCustom::Delete(int32_t Index) {
  // Items is called only for its bounds check, which throws before the erase. Delete calls neither
  // AfterRemove nor DoChange.
  Items(Index);
  FList.erase(FList.begin() + Index);
}

TiPlotObject* TiPlotObjectManagerCustom::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FList[size_t(Index)];
}

int32_t TiPlotObjectManagerCustom::IndexOf(const TiPlotObject* Obj) const {
  auto it = std::find(FList.begin(), FList.end(), Obj);
  return it == FList.end() ? -1 : int32_t(it - FList.begin());
}

TiPlotObject* TiPlotObjectManagerCustom::FindByName(const AnsiString& Name) const {
  // Names match ignoring case, and the first match in list order wins.
  for (TiPlotObject* o : FList)
    if (SameText(o->GetName(), Name)) return o;
  return nullptr;
}

void TiPlotObjectManagerCustom::AddToList(TiPlotObject* Obj) {
  // A pointer already in the list is not added again, so adding the same object twice leaves one
  // entry.
  if (IndexOf(Obj) < 0) FList.push_back(Obj);
}

AnsiString TiPlotObjectManagerCustom::GetUniqueName() {
  const AnsiString base = GetBaseName();
  const AnsiString upper = UpperCase(base);
  int64_t max = 0;
  for (TiPlotObject* o : FList) {
    int64_t n = 0;
    // Only names made of the base followed by a number count, and the highest number plus one is
    // used. If no name matches, the result is the base followed by " 1".
    if (PlotManagersNameNumber(o->GetName(), upper, n) && n > max) max = n;
  }
  return base + " " + IntToStr(max + 1);
}

void TiPlotObjectManagerCustom::WriteCollection(TWriter* Writer) {
  Writer->WriteValue(vaCollection);
  for (TiPlotObject* o : FList) {
    Writer->WriteListBegin();
    const AnsiString className = StoredClassName(o);
    // The class key and name are written only for objects whose class must be recorded; the base
    // manager records none, so its items hold properties alone.
    if (!className.empty()) {
      Writer->WriteStr(StoredClassKey());
      Writer->WriteString(className);
    }
    Writer->WriteProperties(o);
    Writer->WriteListEnd();
  }
  Writer->WriteListEnd();
}

void TiPlotObjectManagerCustom::ReadCollection(TReader* Reader) {
  Clear();
  if (Reader->NextValue() != vaNull) Clear();
  if (Reader->ReadValue() != vaCollection) return;
  while (!Reader->EndOfList()) {
    // A stored order index is not used.
    TValueType next = Reader->NextValue();
    // A stored order index is read and dropped.
    if (next == vaInt8 || next == vaInt16 || next == vaInt32) Reader->ReadInteger();
    Reader->ReadListBegin();
    // The class, when stored, comes before the properties.
    AnsiString className;
    if (!Reader->EndOfList()) {
      // The first string is read to check for the class key. If it is not the key, it is the first
      // property name, so the stream is wound back to let ReadProperty read it.
      const int64_t at = Reader->Stream()->GetPosition();
      if (SameText(Reader->ReadStr(), StoredClassKey()))
        className = Reader->ReadString();
      else
        Reader->Stream()->SetPosition(at);
    }
    TiPlotObject* obj = CreateStoredObject(className);
    try {
      while (!Reader->EndOfList()) Reader->ReadProperty(obj);
      Reader->ReadListEnd();
    } catch (...) {
      // If a property fails to load, the half-built object is freed before the error moves on, so
      // it is never announced as inserted.
      TiPlotObject::FreeObject(obj);
      throw;
    }
    // The object is announced only after all its properties are loaded.
    obj->DoInserted();
  }
  Reader->ReadListEnd();
}

AnsiString TiPlotObjectManagerCustom::StoredClassName(const TiPlotObject*) const { return AnsiString(); }

TiPlotObject* TiPlotObjectManagerCustom::CreateStoredObject(const AnsiString& ClassName) {
  // The base manager can only rebuild objects saved without a class name.
  if (!ClassName.empty()) throw EReadError("Cannot create a stored object of class " + ClassName);
  return CreateObject();
}

void TiPlotObjectManagerCustom::DoChange() { FOnChange(this); }

// ============================================================================================
// owned manager
// ============================================================================================

const TClassInfo& TiPlotObjectOwnedManager::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiPlotObjectOwnedManager, TiPlotObjectManagerCustom>("TiPlotObjectOwnedManager");
  return info;
}

TiPlotObjectOwnedManager::~TiPlotObjectOwnedManager() { TiPlotObjectOwnedManager::Clear(); }

void TiPlotObjectOwnedManager::Remove(TiPlotObject* Obj) {
  std::vector<TiPlotObject*> list = List();
  // Every other object hears of the removal before it leaves the list, so it can drop its
  // references to the object.
  for (TiPlotObject* o : list)
    if (o != Obj) o->NotifyObjectRemoved(Obj);
  TiPlotObjectManagerCustom::Remove(Obj);
}

void TiPlotObjectOwnedManager::Clear() {
  std::vector<TiPlotObject*> copy = List();
  for (TiPlotObject* o : copy) {
    // Each destructor's remove handler takes the object out of every manager, this one too;
    // a detached object (the plot is being destroyed) is taken out here.
    int32_t i = IndexOf(o);
    TiPlotObject::FreeObject(o);
    if (i >= 0 && i < Count() && Items(i) == o) Delete(i);
  }
}

// ============================================================================================
// all-objects manager
// ============================================================================================

const TClassInfo& TiPlotObjectManager::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiPlotObjectManager, TiPlotObjectManagerCustom>("TiPlotObjectManager");
  return info;
}

TiPlotObjectManager::~TiPlotObjectManager() = default;

TiPlotObject* TiPlotObjectManager::CreateObject() {
  throw Exception("Object Manager does not support creation of objects");
}

void TiPlotObjectManager::Add(TiPlotObject* Obj) {
  // A null pointer is ignored. This manager only lists objects and never names them or applies
  // defaults.
  if (Obj) AddToList(Obj);
}

void TiPlotObjectManager::DeselectAll() {
  std::vector<TiPlotObject*> list = List();
  for (TiPlotObject* o : list) o->SetSelected(false);
}

void TiPlotObjectManager::SetShiftState(TShiftState Shift) {
  for (TiPlotObject* o : List()) o->SetShiftState(Shift);
}

// The objects selected when the loop reaches them; an object freed by an earlier one's handling
// is no longer in the list and is skipped.
#define PLOT_MANAGERS_FOR_SELECTED(call)               \
  std::vector<TiPlotObject*> list = List();            \
  for (TiPlotObject * o : list) {                      \
    if (IndexOf(o) < 0 || !o->GetSelected()) continue; \
    call;                                              \
  }

void TiPlotObjectManager::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                    int32_t ScreenX, int32_t ScreenY, TPopupMenu* PopupMenu) {
  // The macro works on a copy and checks each object again, so an object freed while handling an
  // earlier one is skipped.
  PLOT_MANAGERS_FOR_SELECTED(o->MouseDown(Button, Shift, X, Y, ScreenX, ScreenY, PopupMenu))
}

void TiPlotObjectManager::MouseMove(TiHintData& HintData, TShiftState Shift, int32_t X, int32_t Y,
                                    bool DblClick) {
  PLOT_MANAGERS_FOR_SELECTED(o->MouseMove(HintData, Shift, X, Y, DblClick))
}

void TiPlotObjectManager::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  PLOT_MANAGERS_FOR_SELECTED(o->MouseUp(Button, Shift, X, Y))
}

void TiPlotObjectManager::KeyDown(WORD& Key, TShiftState Shift) {
  PLOT_MANAGERS_FOR_SELECTED(o->KeyDown(Key, Shift))
}

bool TiPlotObjectManager::MouseWheel(int32_t WheelDelta, TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  // The handler is called before handled is tested, so every selected object gets the wheel even
  // after one has handled it.
  PLOT_MANAGERS_FOR_SELECTED(handled = o->MouseWheel(WheelDelta, Shift, MousePos) || handled)
  return handled;
}

#undef PLOT_MANAGERS_FOR_SELECTED

void TiPlotObjectManager::DetachAll() {
  for (TiPlotObject* o : List()) o->Detach();
}

// ============================================================================================
// per-kind managers
// ============================================================================================

const TClassInfo& TiPlotKindManager::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiPlotKindManager, TiPlotObjectOwnedManager>("TiPlotKindManager");
  return info;
}

TiPlotKindManager::TiPlotKindManager(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                     const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                                     const TNotifyEvent& AOnChange, const char* ABaseName,
                                     const TiPlotObjectClass* AKindClass)
    : TiPlotObjectOwnedManager(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange),
      FBaseName(ABaseName),
      FKindClass(AKindClass) {}

TiPlotObject* TiPlotKindManager::CreateObject() {
  // A missing class or a class without a factory throws, and the manager's base name is used in
  // the message.
  if (!FKindClass || !FKindClass->Create) throw Exception("No class for " + FBaseName + " objects");
  return FKindClass->Create(GetOwnerHost(), GetOnRename(), GetOnRemove(), GetOnInsert(), GetOnChange());
}

void TiPlotKindManager::Add(TiPlotObject* Obj) {
  // Objects of another kind are ignored. An object that already has a name, such as one just read
  // from a stream, is listed without any changes.
  if (!IsKind(Obj)) return;
  AddToList(Obj);
  if (!Obj->GetName().empty()) return;
  // Only an unnamed object gets a unique name and the kind's defaults, in that order, because some
  // defaults copy the name.
  Obj->SetName(GetUniqueName());
  ApplyDefaults(Obj);
}

#define PLOT_MANAGER_CLASS(T, B)                             \
  const TClassInfo& T::ClassInfo() {                         \
    static const TClassInfo info = TClassInfo::Of<T, B>(#T); \
    return info;                                             \
  }
PLOT_MANAGER_CLASS(TiPlotToolBarManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotLegendManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotTableManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotAxisManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotXAxisManager, TiPlotAxisManager)
PLOT_MANAGER_CLASS(TiPlotYAxisManager, TiPlotAxisManager)
PLOT_MANAGER_CLASS(TiPlotChannelManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotDataViewManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotDataCursorManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotLimitManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotLabelManager, TiPlotKindManager)
PLOT_MANAGER_CLASS(TiPlotAnnotationManager, TiPlotKindManager)
#undef PLOT_MANAGER_CLASS

void TiPlotAxisManager::ApplyDefaults(TiPlotObject* Obj) { PlotManagersSetStr(Obj, "Title", Obj->GetName()); }

TiPlotObject* TiPlotChannelManager::CreateObject() {
  // With no channel class set, or one without a factory, creation falls back to the kind class.
  if (!FChannelClass || !FChannelClass->Create) return TiPlotKindManager::CreateObject();
  return FChannelClass->Create(GetOwnerHost(), GetOnRename(), GetOnRemove(), GetOnInsert(), GetOnChange());
}

namespace {

// The channel classes a stored plot may name.
const TiPlotObjectClass* const kStoredChannelClasses[] = {&PlotClassOf<TiPlotChannel>(),
                                                          &PlotClassOf<TiXYPlotChannel>()};

}  // namespace

AnsiString TiPlotChannelManager::StoredClassName(const TiPlotObject* Obj) const {
  const TClassInfo& cls = Obj->ClassType();
  const TClassInfo& own = TiPlotChannel::ClassInfo();
  // A plain channel is saved without a class name when the manager's own channel class is the
  // plain one. Reading it back then goes through CreateObject.
  if (&cls == &own && FChannelClass && &FChannelClass->Info() == &own) return AnsiString();
  // A class a stored plot cannot name comes back only as the channel class, as before.
  for (const TiPlotObjectClass* known : kStoredChannelClasses)
    if (&known->Info() == &cls) return cls.Name();
  return AnsiString();
}

const TiPlotObjectClass* TiPlotChannelManager::StoredClass(const AnsiString& ClassName) const {
  // An empty name gives the manager's channel class. A name not in the list throws, which stops
  // the read.
  if (ClassName.empty()) return FChannelClass;
  for (const TiPlotObjectClass* cls : kStoredChannelClasses)
    if (SameText(cls->Info().Name(), ClassName)) return cls;
  throw EReadError("Unknown channel class " + ClassName);
}

TiPlotObject* TiPlotChannelManager::CreateStoredObject(const AnsiString& ClassName) {
  if (ClassName.empty()) return CreateObject();
  return StoredClass(ClassName)->Create(GetOwnerHost(), GetOnRename(), GetOnRemove(), GetOnInsert(),
                                        GetOnChange());
}

const std::vector<TColor>& TiPlotChannelManager::Palette() {
  static const std::vector<TColor> palette{
      0x0000FF, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFFFFFF, 0x000080, 0x008000, 0x008080,
      0x800000, 0x800080, 0x808000, 0x808080, 0x0000C0, 0x00C000, 0x00C0C0, 0xC00000, 0xC000C0, 0xC0C000,
      0xC0C0C0, 0x0080FF, 0x8000FF, 0x8080FF, 0xFF0080, 0xFF8000, 0xFF8080, 0x00FF80, 0x80FF00, 0x80FF80};
  return palette;
}

TColor TiPlotChannelManager::NextColor() {
  const std::vector<TColor>& palette = Palette();
  // With fewer than two channels, meaning only the new one or none, the first palette entry is
  // used.
  if (Count() < 2) return palette[0];
  std::vector<TiColorCountObject> counts;
  for (TColor c : palette) counts.push_back({c, 0});
  for (TiPlotObject* o : List()) {
    const TPropInfo* p = GetPropInfo(o->ClassType(), "Color");
    // The new channel still has the colour its constructor gave it.
    TColor c = p ? TColor(GetOrdProp(o, p)) : palette[0];
    // Only colours that are in the palette are counted, and a channel with a colour outside it
    // adds to no entry.
    for (TiColorCountObject& e : counts)
      if (e.Color == c) ++e.Count;
  }
  const TiColorCountObject* best = &counts[0];
  // The comparison is strict, so among entries with equally low counts the one earliest in the
  // palette wins.
  for (const TiColorCountObject& e : counts)
    if (e.Count < best->Count) best = &e;
  return best->Color;
}

void TiPlotChannelManager::ApplyDefaults(TiPlotObject* Obj) {
  // Only this kind both copies the name into a title and picks a new colour. Each axis name is set
  // to the name of the first object in that axis manager.
  PlotManagersSetStr(Obj, "TitleText", Obj->GetName());
  if (const TPropInfo* p = GetPropInfo(Obj->ClassType(), "Color")) SetOrdProp(Obj, p, NextColor());
  if (FXAxisManager && FXAxisManager->Count() > 0)
    PlotManagersSetStr(Obj, "XAxisName", PlotManagersFirstName(FXAxisManager));
  if (FYAxisManager && FYAxisManager->Count() > 0)
    PlotManagersSetStr(Obj, "YAxisName", PlotManagersFirstName(FYAxisManager));
}

void TiPlotDataViewManager::ApplyDefaults(TiPlotObject* Obj) {
  if (FXAxisManager && FXAxisManager->Count() > 0)
    PlotManagersSetStr(Obj, "GridXAxisName", PlotManagersFirstName(FXAxisManager));
  if (FYAxisManager && FYAxisManager->Count() > 0)
    PlotManagersSetStr(Obj, "GridYAxisName", PlotManagersFirstName(FYAxisManager));
}

void TiPlotDataCursorManager::ApplyDefaults(TiPlotObject* Obj) {
  auto* cursor = dynamic_cast<TiPlotDataCursor*>(Obj);
  // The cursor is attached to the first data view, cast to its type, and its channel name is set
  // to the first channel's name.
  if (cursor && FDataViewManager && FDataViewManager->Count() > 0)
    cursor->SetDataView(dynamic_cast<TiPlotDataView*>(FDataViewManager->Items(0)));
  if (FChannelManager && FChannelManager->Count() > 0)
    PlotManagersSetStr(Obj, "ChannelName", PlotManagersFirstName(FChannelManager));
}

void TiPlotLimitManager::ApplyDefaults(TiPlotObject* Obj) {
  if (FXAxisManager && FXAxisManager->Count() > 0)
    PlotManagersSetStr(Obj, "XAxisName", PlotManagersFirstName(FXAxisManager));
  if (FYAxisManager && FYAxisManager->Count() > 0)
    PlotManagersSetStr(Obj, "YAxisName", PlotManagersFirstName(FYAxisManager));
}

void TiPlotLabelManager::ApplyDefaults(TiPlotObject* Obj) {
  PlotManagersSetStr(Obj, "Caption", Obj->GetName());
}

void TiPlotAnnotationManager::Add(TiPlotObject* Obj) {
  // Annotations are listed as they come: no unique name and no defaults are applied.
  if (IsKind(Obj)) AddToList(Obj);
}
