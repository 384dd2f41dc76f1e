/*
 * Defines the metadata and behaviour of the component-model fixtures. Each ClassInfo builds its
 * TClassInfo once in a function-local static, chaining Prop, Object, Event, Field and Method
 * entries, with Default or Stored following the entry it qualifies. A gadget owns its font, item
 * collection and string list, and its setters for them copy through Assign instead of swapping
 * pointers. EventLog and LiveGadgets are shared by every fixture, so a test sees loads and frees
 * in the order they happened. RegisterTestClasses is what lets these classes be read by class
 * name.
 */
#include "tests/platform/runtime/TestComponents.h"

PL_ENUM_NAMES(TShape, "shCircle", "shSquare", "shTriangle")
PL_ENUM_NAMES(TStyleItem, "stBold", "stItalic", "stUnderline")

std::vector<std::string>& EventLog() {
  // Built on the first call and shared by every test in the process; nothing here ever clears it.
  static std::vector<std::string> log;
  return log;
}

int& LiveGadgets() {
  // The gadget constructor raises it and the destructor lowers it, so a count above zero after a
  // test means a gadget outlived it.
  static int live = 0;
  return live;
}

void RegisterTestClasses() {
  RegisterClasses({&TTestGadget::ClassInfo(), &TTestRoot::ClassInfo(), &TTestDerivedRoot::ClassInfo(),
                   &TTestFont::ClassInfo(), &TTestItem::ClassInfo()});
}

// ---------------------------------------------------------------------------- TTestFont, items

const TClassInfo& TTestFont::ClassInfo() {
  // Size goes through the getter and setter; its default of 8 equals size_'s initial value, so a
  // fresh font writes no Size.
  static const TClassInfo info = TClassInfo::Of<TTestFont, TPersistent>("TTestFont")
                                     .Prop("Name", &TTestFont::Name)
                                     .Prop("Size", &TTestFont::GetSize, &TTestFont::SetSize)
                                     .Default(8)
                                     .Prop("Style", &TTestFont::Style)
                                     .Default(TStyles{});
  return info;
}

// Copies only from another TTestFont; any other source, including null, is passed to
// TPersistent::Assign.
void TTestFont::Assign(TPersistent* Source) {
  auto* f = dynamic_cast<TTestFont*>(Source);
  if (!f) return TPersistent::Assign(Source);
  Name = f->Name;
  Style = f->Style;
  size_ = f->size_;
}

const TClassInfo& TTestItem::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTestItem, TCollectionItem>("TTestItem")
                                     .Prop("Caption", &TTestItem::Caption)
                                     .Prop("Width", &TTestItem::Width)
                                     .Default(50);
  return info;
}

void TTestItem::Assign(TPersistent* Source) {
  auto* i = dynamic_cast<TTestItem*>(Source);
  if (!i) return TCollectionItem::Assign(Source);
  Caption = i->Caption;
  Width = i->Width;
}

const TClassInfo& TTestItems::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTestItems, TOwnedCollection>("TTestItems");
  return info;
}

void TTestItems::Update(TCollectionItem* Item) {
  // A null Item logs "U:nil"; otherwise the item's current index is logged, so "U:2" is the third
  // item.
  updates.push_back(Item ? "U:" + std::to_string(Item->GetIndex()) : "U:nil");
}

void TTestItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // Indexed by the Action value, so this array's order must match TCollectionNotification's; the
  // item's ID is logged, not its index, and IDs stay the same when items move.
  static const char* names[] = {"added", "extracting", "deleting"};
  updates.push_back(std::string(names[Action]) + ":" + std::to_string(Item->ID()));
}

// ---------------------------------------------------------------------------- TTestGadget

const TClassInfo& TTestGadget::ClassInfo() {
  // Ratio is stored only when IsRatioStored says so, Secret is never stored, ReadOnly has only a
  // getter, and Font, Items and Lines are owned objects written as nested ones.
  static const TClassInfo info = TClassInfo::Of<TTestGadget, TComponent>("TTestGadget")
                                     .Prop("Caption", &TTestGadget::GetCaption, &TTestGadget::SetCaption)
                                     .Prop("Count", &TTestGadget::Count)
                                     .Default(0)
                                     .Prop("Ratio", &TTestGadget::Ratio)
                                     .Stored(&TTestGadget::IsRatioStored)
                                     .Default(0.0)
                                     .Prop("Precise", &TTestGadget::Precise)
                                     .Default(0.0L)
                                     .Prop("Small", &TTestGadget::Small)
                                     .Prop("Shape", &TTestGadget::Shape)
                                     .Default(shCircle)
                                     .Prop("Visible", &TTestGadget::Visible)
                                     .Default(true)
                                     .Prop("Styles", &TTestGadget::Styles)
                                     .Default(TStyles{})
                                     .Prop("Big", &TTestGadget::Big)
                                     .Prop("Letter", &TTestGadget::Letter)
                                     .Default('a')
                                     .Prop("Wide", &TTestGadget::Wide)
                                     .Prop("Value", &TTestGadget::Value)
                                     .Prop("Secret", &TTestGadget::Secret)
                                     .Stored(false)
                                     .Prop("ReadOnly", &TTestGadget::GetReadOnly)
                                     .Object("Font", &TTestGadget::GetFont, &TTestGadget::SetFont)
                                     .Object("Items", &TTestGadget::GetItems, &TTestGadget::SetItems)
                                     .Object("Lines", &TTestGadget::GetLines, &TTestGadget::SetLines)
                                     .Prop("Buddy", &TTestGadget::GetBuddy, &TTestGadget::SetBuddy)
                                     .Event("OnChange", &TTestGadget::OnChange)
                                     .Event("OnCount", &TTestGadget::OnCount);
  return info;
}

// The collection gets this gadget as its owner; all three objects are deleted in the destructor.
TTestGadget::TTestGadget(TComponent* AOwner)
    : TComponent(AOwner), font_(new TTestFont), items_(new TTestItems(this)), lines_(new TStringList) {
  ++LiveGadgets();
}

TTestGadget::~TTestGadget() {
  // Logged while the name can still be read and before the owned objects go.
  EventLog().push_back("Free " + GetName());
  --LiveGadgets();
  delete font_;
  delete items_;
  delete lines_;
}

void TTestGadget::SetCaption(const AnsiString& v) {
  // Lets a test tell a caption set by streaming (csLoading on) from one set in code.
  captionSetWhileLoading.push_back(ComponentState().Contains(csLoading));
  caption_ = v;
}

void TTestGadget::SetBuddy(TTestGadget* v) {
  buddy_ = v;
  // Registers for free notification, so Notification clears buddy_ when the buddy is freed; a null
  // buddy registers nothing.
  if (v) v->FreeNotification(this);
}

void TTestGadget::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The base runs first; only the current buddy's removal clears the reference.
  if (Operation == opRemove && AComponent == buddy_) buddy_ = nullptr;
}

void TTestGadget::ReadExtra(TReader* Reader) {
  // Cleared so that a second read replaces the list instead of appending to it.
  extra.clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) extra.push_back(Reader->ReadInteger());
  Reader->ReadListEnd();
}

void TTestGadget::WriteExtra(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int32_t v : extra) Writer->WriteInteger(v);
  Writer->WriteListEnd();
}

void TTestGadget::DefineProperties(TFiler* Filer) {
  ++defineCalls;
  // The last argument tells the filer whether there is data to write, so an empty Extra is left
  // out.
  Filer->DefineProperty("Extra", {this, &TTestGadget::ReadExtra}, {this, &TTestGadget::WriteExtra},
                        !extra.empty());
  Filer->DefineBinaryProperty(
      "Blob", TStreamProc::Lambda([this](TStream* s) {
        // The buffer is sized from the whole stream, so the blob reads back exactly the bytes
        // written.
        blob.resize(size_t(s->Size()));
        s->ReadBuffer(blob.data(), int32_t(blob.size()));
      }),
      TStreamProc::Lambda([this](TStream* s) { s->WriteBuffer(blob.data(), int32_t(blob.size())); }),
      !blob.empty());
}

void TTestGadget::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // A gadget's children are the components of Root whose parent is this gadget; with a null Root
  // it lists none.
  for (int32_t i = 0; Root && i < Root->ComponentCount(); ++i)
    if (Root->Components(i)->GetParentComponent() == this) Proc(Root->Components(i));
}

void TTestGadget::Loaded() {
  TComponent::Loaded();
  // Loaded runs after reading ends, so the log shows the final caption and buddy, or "-" when
  // there is no buddy.
  EventLog().push_back("Loaded " + GetName() + " caption=" + caption_ +
                       " buddy=" + (buddy_ ? buddy_->GetName() : AnsiString("-")));
}

// ---------------------------------------------------------------------------- roots

const TClassInfo& TTestRoot::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTestRoot, TComponent>("TTestRoot")
                                     .Field("First", &TTestRoot::First)
                                     .Method("GadgetChange", &TTestRoot::GadgetChange)
                                     .Method("GadgetCount", &TTestRoot::GadgetCount);
  return info;
}

void TTestRoot::Loaded() {
  TComponent::Loaded();
  EventLog().push_back("Loaded " + GetName());
}

void TTestRoot::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Lists components with no parent or whose parent is this root or Root, leaving components
  // parented by a gadget to that gadget's GetChildren.
  for (int32_t i = 0; i < ComponentCount(); ++i) {
    TComponent* parent = Components(i)->GetParentComponent();
    if (!parent || parent == this || parent == Root) Proc(Components(i));
  }
}

const TClassInfo& TTestDerivedRoot::ClassInfo() {
  // Only Second is declared here; the rest of the definition comes from TTestRoot.
  static const TClassInfo info = TClassInfo::Of<TTestDerivedRoot, TTestRoot>("TTestDerivedRoot")
                                     .Field("Second", &TTestDerivedRoot::Second);
  return info;
}
