// Report objects: the property list, the view's defaults and named properties, list methods for
// scripts, bracket expansion, unique names, printing into a prepared page, and the wrapped
// dialog control.
//
// Sections: TfrObject / view construction / property lists / properties / methods /
// bracket expansion and names / printing / TfrStretcheable / TfrControl.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Sanitizers.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "report/FR_Class.h"
#include "report/FR_Pars.h"
#include "report/FR_Utils.h"

namespace {

// Property names are kept to the length of their stored form.
constexpr size_t MaxPropertyName = 32;

// The entries every view's list starts with.
void AddNameAndBounds(TfrObject& o) {
  o.AddProperty("Name", frdtString | frdtOneObject);
  for (const char* name : {"Left", "Top", "Width", "Height"}) o.AddProperty(name, frdtSize);
}

// An expression text from a script, evaluated with the report's names when a report is there.
Variant EvaluateArgument(const Variant& Text) {
  const AnsiString expression = VarToStr(Text);
  if (ViewHost) return ViewHost->Evaluate(expression);
  TfrParser parser;
  return parser.Evaluate(expression);
}

}  // namespace

// ============================================================================ TfrObject

TfrObject::TfrObject() = default;

// A new object may take a freed one's address: lookups remembered for the old one end with it.
TfrObject::~TfrObject() {
  ClearProperties();
  frNamesChanged();
}

void TfrObject::SetProperty(const AnsiString&, const Variant&) {}

Variant TfrObject::GetProperty(const AnsiString&) { return Null(); }

Variant TfrObject::CallMethod(const AnsiString&, const Variant&, const Variant&, const Variant&) {
  return Null();
}

void TfrObject::RegisterProperties() { ClearProperties(); }

void TfrObject::AddProperty(const AnsiString& Name, uint16_t Kind) {
  auto* p = new TfrPropRec;
  p->Name = ShortStringCap(Name, MaxPropertyName);
  p->Kind = Kind;
  props_.push_back(p);
  frNamesChanged();
}

void TfrObject::AddEnumProperty(const AnsiString& Name, const AnsiString& Names,
                                std::initializer_list<Variant> Values) {
  AddProperty(Name, frdtEnum);
  TfrPropRec* p = props_.back();
  p->EnumNames = new TStringList();
  size_t from = 0;
  while (from <= Names.size()) {
    const size_t to = std::min(Names.find(';', from), Names.size());
    p->EnumNames->Add(Names.substr(from, to - from));
    from = to + 1;
  }
  if (Values.size() > 0 && !Values.begin()->IsEmpty()) p->EnumValues = VarArrayOf(Values);
}

void TfrObject::ClearProperties() {
  if (!props_.empty()) frNamesChanged();
  for (TfrPropRec* p : props_) {
    delete p->EnumNames;
    delete p;
  }
  props_.clear();
}

void TfrObject::EnsureProps() {
  if (props_.empty()) RegisterProperties();
}

TfrPropRec* TfrObject::FindProperty(const AnsiString& Name) {
  // Lengths first, here: every bracket expression is asked for as a property of its view.
  for (TfrPropRec* p : props_)
    if (p->Name.size() == Name.size() && AnsiSameText(p->Name, Name)) return p;
  return nullptr;
}

// ============================================================================ view construction

namespace {

// Views and a definition's other small blocks by size, in steps of 16 bytes up to the largest
// pooled size (larger ones come from the general heap); each size has slabs of
// blocks, and each block starts with a word naming its slab.  A slab that empties is handed back
// once its size has more empty slabs than slabs in use, so a definition read again finds the
// room the last one left, and memory goes back when the views are gone.  UI thread only, as the
// rest of the engine.  Under the address sanitizer every block comes from the general heap, so that
// it still sees each on its own.
constexpr size_t PoolStep = 16;
constexpr size_t PoolLargest = 2048;
constexpr size_t SlabTarget = 64 * 1024;
constexpr size_t BlockHeader = alignof(std::max_align_t);

struct TViewSizeClass;

struct TViewSlab {
  TViewSizeClass* owner;
  TViewSlab* prev = nullptr;  // in the owner's list of slabs with room
  TViewSlab* next = nullptr;
  void* freed = nullptr;  // blocks given back, linked through their first word
  char* begin = nullptr;
  char* fresh = nullptr;  // blocks not handed out since the slab was last empty start here
  char* end = nullptr;
  size_t live = 0;
  bool listed = false;
};

struct TViewSizeClass {
  size_t blockBytes = 0;  // header included
  TViewSlab* roomy = nullptr;
  size_t slabsInUse = 0, emptySlabs = 0;

  void List(TViewSlab* slab) {
    slab->prev = nullptr;
    slab->next = roomy;
    if (roomy) roomy->prev = slab;
    roomy = slab;
    slab->listed = true;
  }
  void Unlist(TViewSlab* slab) {
    if (slab->prev)
      slab->prev->next = slab->next;
    else
      roomy = slab->next;
    if (slab->next) slab->next->prev = slab->prev;
    slab->listed = false;
  }
};

constexpr bool PoolViews = !kAddressSanitizer;

TViewSizeClass viewSizes[PoolLargest / PoolStep + 1];

void* TakeBlock(TViewSizeClass& sizes) {
  TViewSlab* slab = sizes.roomy;
  if (slab == nullptr) {
    const size_t count = std::max<size_t>(8, SlabTarget / sizes.blockBytes);
    const size_t head = (sizeof(TViewSlab) + BlockHeader - 1) / BlockHeader * BlockHeader;
    char* bytes = static_cast<char*>(::operator new(head + count * sizes.blockBytes));
    slab = new (bytes) TViewSlab{&sizes};
    slab->begin = slab->fresh = bytes + head;
    slab->end = slab->begin + count * sizes.blockBytes;
    sizes.List(slab);
    ++sizes.emptySlabs;
  }
  char* block;
  if (slab->freed) {
    block = static_cast<char*>(slab->freed);
    slab->freed = *reinterpret_cast<void**>(block);
  } else {
    block = slab->fresh;
    slab->fresh += sizes.blockBytes;
  }
  if (slab->live++ == 0) {
    --sizes.emptySlabs;
    ++sizes.slabsInUse;
  }
  if (slab->freed == nullptr && slab->fresh == slab->end) sizes.Unlist(slab);
  *reinterpret_cast<TViewSlab**>(block) = slab;
  return block + BlockHeader;
}

void GiveBlock(void* view) {
  char* block = static_cast<char*>(view) - BlockHeader;
  TViewSlab* slab = *reinterpret_cast<TViewSlab**>(block);
  TViewSizeClass& sizes = *slab->owner;
  *reinterpret_cast<void**>(block) = slab->freed;
  slab->freed = block;
  if (!slab->listed) sizes.List(slab);
  if (--slab->live > 0) return;
  --sizes.slabsInUse;
  ++sizes.emptySlabs;
  if (sizes.emptySlabs > sizes.slabsInUse) {
    sizes.Unlist(slab);
    --sizes.emptySlabs;
    slab->~TViewSlab();
    ::operator delete(slab);
    return;
  }
  // Handed out again from its start, in address order, without reading the freed blocks' links.
  slab->freed = nullptr;
  slab->fresh = slab->begin;
}

}  // namespace

void* frTakeBlock(size_t Size) {
  if (!PoolViews || Size > PoolLargest) return ::operator new(Size);
  TViewSizeClass& sizes = viewSizes[(Size + PoolStep - 1) / PoolStep];
  if (sizes.blockBytes == 0) sizes.blockBytes = BlockHeader + (Size + PoolStep - 1) / PoolStep * PoolStep;
  return TakeBlock(sizes);
}

void frGiveBlock(void* Block, size_t Size) {
  if (!PoolViews || Size > PoolLargest)
    ::operator delete(Block);
  else
    GiveBlock(Block);
}

void* TfrView::operator new(size_t Size) { return frTakeBlock(Size); }

void TfrView::operator delete(void* Block, size_t Size) { frGiveBlock(Block, Size); }

TfrView::TfrView() {
  NamePrefix = "View";
  FormatCode = int32_t(uint8_t(FormatSettings.DecimalSeparator)) + 512;
}

TfrView::~TfrView() {
  if (CurrentView == this) CurrentView = nullptr;
  // The definition is read back after every build: hooks must not outlive their views.
  if (HookedViews && HookedViews->Count() > 0) HookedViews->Remove(this);
}

void TfrView::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
}

// ============================================================================ property lists

void TfrView::RegisterProperties() {
  TfrObject::RegisterProperties();
  AddNameAndBounds(*this);
  AddProperty("Flags", 0);
  const AnsiString cls = ClassName();
  if (cls != "TfrBandView" && cls != "TfrSubReportView") {
    AddProperty("FrameTyp", frdtInteger);
    AddProperty("FrameWidth", frdtSize | frdtFloat);
    AddProperty("FrameColor", frdtColor);
    AddEnumProperty("FrameStyle", "psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble", {0, 1, 2, 3, 4, 5});
    AddProperty("FillColor", frdtColor);
    AddProperty("Tag", frdtOneObject | frdtHasEditor);
    AddEnumProperty("BandAlign", "baNone;baLeft;baRight;baCenter;baWidth;baBottom;baTop;baRest",
                    {0, 1, 2, 3, 4, 5, 6, 7});
  }
  AddProperty("Visible", frdtBoolean);
  AddProperty("Memo", frdtOneObject | frdtHasEditor);
  AddProperty("Memo.Count", 0);
  AddProperty("Restrictions", frdtHasEditor);
}

void TfrMemoView::RegisterProperties() {
  TfrStretcheable::RegisterProperties();
  for (const char* name : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"}) AddProperty(name, 0);
  AddProperty("Font", frdtHasEditor);
  AddProperty("Alignment", 0);
  AddProperty("DisplayFormat", frdtHasEditor);
  AddProperty("Highlight", frdtHasEditor);
  AddProperty("LineSpacing", frdtInteger);
  AddProperty("CharSpacing", frdtInteger);
  AddProperty("GapX", frdtInteger);
  AddProperty("GapY", frdtInteger);
  for (const char* name :
       {"Stretched", "WordWrap", "WordBreak", "AutoWidth", "TextOnly", "Suppress", "HideZeros"})
    AddProperty(name, frdtBoolean);
  AddProperty("Lines.Count", 0);
  AddProperty("Underlines", frdtBoolean);
  AddProperty("RTLReading", frdtBoolean);
}

void TfrPictureView::RegisterProperties() {
  TfrView::RegisterProperties();
  AddProperty("Picture", frdtHasEditor);
  AddProperty("Stretched", frdtBoolean);
  AddProperty("Center", frdtBoolean);
  AddProperty("KeepAspect", frdtBoolean);
  AddProperty("DataField", frdtString | frdtHasEditor | frdtOneObject);
  AddEnumProperty("BlobType", "btBMP;btJPG;btICO;btWMF", {0, 1, 2, 3});
}

void TfrLineView::RegisterProperties() {
  TfrStretcheable::RegisterProperties();
  AddProperty("Stretched", frdtBoolean);
}

void TfrSubReportView::RegisterProperties() { TfrView::RegisterProperties(); }

// ============================================================================ properties

void TfrView::SetProperty(const AnsiString& AName, const Variant& Value) {
  TfrObject::SetProperty(AName, Value);
  const AnsiString upper = AnsiUpperCase(AName);
  // Compared as a view, length first: every object read has its name set through here.
  const std::string_view n = upper;
  if (n == "NAME") {
    Name = Value.AsString();
  } else if (n == "LEFT") {
    Left = Value.AsInteger();
  } else if (n == "TOP") {
    Top = Value.AsInteger();
  } else if (n == "WIDTH") {
    Width = Value.AsInteger();
  } else if (n == "HEIGHT") {
    Height = Value.AsInteger();
  } else if (n == "FLAGS") {
    Flags = uint16_t(Value.AsInteger());
  } else if (n == "FRAMETYP") {
    FrameTyp = uint16_t(Value.AsInteger());
  } else if (n == "FRAMEWIDTH") {
    FrameWidth = float(Value.AsDouble());
  } else if (n == "FRAMECOLOR") {
    FrameColor = TColor(Value.AsInteger());
  } else if (n == "FRAMESTYLE") {
    FrameStyle = uint16_t(Value.AsInteger());
  } else if (n == "FILLCOLOR") {
    FillColor = TColor(Value.AsInteger());
  } else if (n == "VISIBLE") {
    Visible = Value.AsBoolean() ? -1 : 0;
  } else if (n == "MEMO" || n == "DATAFIELD") {
    Memo->SetText(Value.AsString());
  } else if (n == "GAPX") {
    GapX = Value.AsInteger();
  } else if (n == "GAPY") {
    GapY = Value.AsInteger();
  } else if (n == "STRETCHED") {
    Flags = Value.AsBoolean() ? uint16_t(Flags | flStretched) : uint16_t(Flags & ~flStretched);
  } else if (n == "BANDALIGN") {
    BandAlign = uint8_t(Value.AsInteger());
  } else if (n == "TAG") {
    Tag = Value.AsString();
  }
}

Variant TfrView::GetProperty(const AnsiString& AName) {
  Variant result = TfrObject::GetProperty(AName);
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (n == "NAME") {
    result = Name;
  } else if (n == "LEFT") {
    result = Left;
  } else if (n == "TOP") {
    result = Top;
  } else if (n == "WIDTH") {
    result = Width;
  } else if (n == "HEIGHT") {
    result = Height;
  } else if (n == "FLAGS") {
    result = int32_t(Flags);
  } else if (n == "FRAMETYP") {
    result = int32_t(FrameTyp);
  } else if (n == "FRAMEWIDTH") {
    result = double(FrameWidth);
  } else if (n == "FRAMECOLOR") {
    result = int32_t(FrameColor);
  } else if (n == "FRAMESTYLE") {
    result = int32_t(FrameStyle);
  } else if (n == "FILLCOLOR") {
    result = int32_t(FillColor);
  } else if (n == "VISIBLE") {
    result = Visible != 0;
  } else if (n == "MEMO") {
    AnsiString text;
    for (int32_t i = 0; i < Memo->Count(); ++i) text += (i ? "\r\n" : "") + Memo->Strings(i);
    result = text;
  } else if (n == "GAPX") {
    result = GapX;
  } else if (n == "GAPY") {
    result = GapY;
  } else if (n == "STRETCHED") {
    result = (Flags & flStretched) != 0;
  } else if (n == "BANDALIGN") {
    result = int32_t(BandAlign);
  } else if (n == "DATAFIELD") {
    result = Memo->Count() > 0 ? Memo->Strings(0) : AnsiString();
  } else if (n == "MEMO.COUNT") {
    result = Memo->Count();
  } else if (n == "TAG") {
    result = Tag;
  }
  return result;
}

bool TfrView::SetFontProperty(TFont* Font, const AnsiString& AName, const Variant& Value) {
  // Every font name is "FONT." and four or five letters: others leave without a copy.
  if (AName.size() < 9 || AName[4] != '.') return false;
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (n == "FONT.NAME") {
    Font->SetName(Value.AsString());
  } else if (n == "FONT.SIZE") {
    Font->SetSize(Value.AsInteger());
  } else if (n == "FONT.STYLE") {
    const int32_t code = Value.AsInteger();
    TFontStyles style;
    if (code & frfsItalic) style.Include(fsItalic);
    if (code & frfsBold) style.Include(fsBold);
    if (code & frfsUnderline) style.Include(fsUnderline);
    if (code & frfsStrikeOut) style.Include(fsStrikeOut);
    Font->SetStyle(style);
  } else if (n == "FONT.COLOR") {
    Font->SetColor(TColor(Value.AsInteger()));
  } else {
    return false;
  }
  return true;
}

Variant TfrView::GetFontProperty(TFont* Font, const AnsiString& AName) {
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (n == "FONT.NAME") return Font->GetName();
  if (n == "FONT.SIZE") return Font->GetSize();
  if (n == "FONT.STYLE") {
    const TFontStyles style = Font->GetStyle();
    return int32_t((style.Contains(fsItalic) ? frfsItalic : 0) | (style.Contains(fsBold) ? frfsBold : 0) |
                   (style.Contains(fsUnderline) ? frfsUnderline : 0) |
                   (style.Contains(fsStrikeOut) ? frfsStrikeOut : 0));
  }
  if (n == "FONT.COLOR") return int32_t(Font->GetColor());
  return Null();
}

// ============================================================================ methods

Variant TfrView::CallMethod(const AnsiString& AName, const Variant& Par1, const Variant& Par2,
                            const Variant& Par3) {
  Variant result = TfrObject::CallMethod(AName, Par1, Par2, Par3);
  if (result.IsNull()) CallListMethod(Memo, AName, result, Par1, Par2, Par3, "MEMO");
  if (result.IsNull()) {
    if (AName == "HIDE")
      SetProperty("Visible", false);
    else if (AName == "SHOW")
      SetProperty("Visible", true);
  }
  return result;
}

void TfrView::CallListMethod(TStrings* List, const AnsiString& AName, Variant& Result, const Variant& Par1,
                             const Variant& Par2, const Variant& Par3, const AnsiString& Prefix) {
  if (AName == "SETINDEXPROPERTY") {
    if (VarToStr(Par1) == Prefix) List->Put(Par2.AsInteger(), VarToStr(Par3));
  } else if (AName == "GETINDEXPROPERTY") {
    if (VarToStr(Par1) == Prefix) Result = List->Strings(Par2.AsInteger());
  } else if (AName == Prefix + ".ADD") {
    const AnsiString line = VarToStr(EvaluateArgument(Par1));
    // A list bounded as a memo's text: one that adds itself to itself ends in the calculation error.
    size_t total = line.size() + 2;
    for (int32_t i = 0; i < List->Count() && total <= TfrParser::MaxTextLength; ++i)
      total += List->Strings(i).size() + 2;
    if (total > TfrParser::MaxTextLength) throw EParserError(frTextTooLong);
    List->Add(line);
  } else if (AName == Prefix + ".CLEAR") {
    List->Clear();
  } else if (AName == Prefix + ".DELETE") {
    List->Delete(EvaluateArgument(Par1).AsInteger());
  } else if (AName == Prefix + ".INDEXOF") {
    Result = List->IndexOf(VarToStr(EvaluateArgument(Par1)));
  }
}

// ============================================================================ bracket expansion and names

void TfrView::ExpandBrackets(AnsiString& Text) {
  AnsiString inner;
  ExpandBrackets(Text, inner);
}

void TfrView::ExpandBrackets(AnsiString& Text, AnsiString& inner) {
  if (Text.find('[') == AnsiString::npos) return;
  // Walked as written, replaced in Text block by block: a lookup that raises leaves the blocks
  // before it replaced.
  const AnsiString written = Text;
  ptrdiff_t shift = 0;  // where the written text's positions lie in Text now
  ForEachBracketBlock(written, inner, [&](size_t at, size_t end) {
    const AnsiString value = ViewHost ? ViewHost->ExpandVariable(inner) : AnsiString();
    Text.replace(size_t(ptrdiff_t(at) + shift), end - at, value);
    shift += ptrdiff_t(value.size()) - ptrdiff_t(end - at);
  });
}

void TfrView::MakeUniqueName() {
  MakeUniqueName([](const AnsiString& Candidate) { return ViewHost && ViewHost->FindObject(Candidate); }, 1);
}

int32_t TfrView::MakeUniqueName(const std::function<bool(const AnsiString&)>& Taken, int32_t First) {
  Name.clear();
  const bool control = dynamic_cast<TfrControl*>(this) != nullptr;
  for (int32_t n = First; n <= 10000; ++n) {
    const AnsiString candidate = AnsiString(NamePrefix) + IntToStr(n);
    if (Taken(candidate)) continue;
    if (control && ControlHostForm && ControlHostForm->FindComponent(candidate)) continue;
    SetProperty("Name", candidate);
    return n;
  }
  return 10001;
}

// ============================================================================ printing

void TfrView::PrintToStream(TStream* Stream) {
  PrepareDraw(Canvas);
  ExpandedMemo->Assign(Memo);
  if (ViewHost) {
    ViewHost->FireBeforePrint(ExpandedMemo, this);
    ViewHost->RunScript(this, Script);
  }
  if (Visible == 0) return;
  // The expanded Tag holds only for this print, whatever happens while writing.
  struct TagKeeper {
    AnsiString& tag;
    AnsiString saved;
    ~TagKeeper() { tag = saved; }
  } keeper{Tag, Tag};
  if (Tag.find('[') != AnsiString::npos) ExpandBrackets(Tag);
  if (CurrentBand && ViewHost) {
    const TfrBandBox band = ViewHost->BandBox(CurrentBand);
    if (BandAlign == baBottom)
      Top = band.Top + band.Height - Height;
    else if (BandAlign == baTop)
      Top = band.Top;
    else if (BandAlign == baWidth && band.BandType >= btCrossHeader && band.BandType <= btCrossFooter)
      Width = band.Width;
  }
  Stream->Write(&ObjectType, 1);
  if (ObjectType == frot::Other) StreamWriteStr(Stream, ClassName());
  WriteToStream(Stream);
}

void TfrView::ExportData() {
  if (ViewHost) ViewHost->FireExportData(this);
}

// ============================================================================ TfrStretcheable

Variant TfrStretcheable::CallMethod(const AnsiString& AName, const Variant& Par1, const Variant& Par2,
                                    const Variant& Par3) {
  Variant result = TfrView::CallMethod(AName, Par1, Par2, Par3);
  if (result.IsNull() && AName == "CALCHEIGHT") result = CalcHeight();
  return result;
}

// ============================================================================ TfrControl

TfrControl::TfrControl() {
  ObjectType = frot::Other;
  FillColor = clBtnFace;
  FrameTyp = frftNone;
}

void TfrControl::RegisterProperties() {
  TfrObject::RegisterProperties();
  AddNameAndBounds(*this);
  AddProperty("Visible", frdtBoolean);
  AddProperty("Restrictions", frdtHasEditor);
}

void TfrControl::SetProperty(const AnsiString& AName, const Variant& Value) {
  TfrView::SetProperty(AName, Value);
  if (Control && AnsiUpperCase(AName) == "VISIBLE") Control->SetVisible(Value.AsBoolean());
}

void TfrControl::PlaceOnForm(TForm* Form) {
  if (!Control) return;
  Control->SetParent(Form);
  Control->SetBounds(Left, Top, Width, Height);
}

void TfrControl::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  if (Control) Control->SetBounds(Control->GetLeft(), Control->GetTop(), Width, Height);
  ScaleGeometry();
  PaintControl();
  RestoreGeometry();
}

// No wrapped control class exists, so there is nothing to paint.
void TfrControl::PaintControl() {}
