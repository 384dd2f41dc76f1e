// The band view: band types, option flags, the properties registered per band type, the
// properties and methods that reach the run-time band while a report is built, and the caption.
//
// Sections: construction / registered properties / properties and methods / drawing.
#include <string_view>

#include "platform/runtime/Strings.h"
#include "report/FR_Class.h"
#include "report/FR_ClassBandLink.h"

// Exposes a band view's options to the property list and to scripts, and while a report is built
// passes changes on to the run-time band behind the view. RegisterProperties chooses the
// properties a band type offers by testing that type's bit in masks over band-type numbers.
// SetProperty and GetProperty first hand the name to the TfrView base. They then match the
// upper-cased name against the flag table, the geometry table and the named fields. When Building
// holds, they reach the Parent band through the global BandLink, which starts null, and CallMethod
// moves that band's data source the same way.
TfrBandLink* BandLink = nullptr;

namespace {

// Pairs an upper-case script name with the bit it sets or reads in Flags; SetProperty and
// GetProperty search the table in order.
struct TBandFlagName {
  const char* Name;
  uint16_t Bit;
};
constexpr TBandFlagName BandFlagNames[] = {{"FORMNEWPAGE", flBandNewPageAfter},
                                           {"PRINTIFSUBSETEMPTY", flBandPrintIfSubsetEmpty},
                                           {"BREAKED", flBandBreaked},
                                           {"ONFIRSTPAGE", flBandOnFirstPage},
                                           {"ONLASTPAGE", flBandOnLastPage},
                                           {"REPEATHEADER", flBandRepeatHeader},
                                           {"PRINTCHILDIFINVISIBLE", flBandPrintChildIfInvisible}};

// Pairs an upper-case geometry name with the TGeometry the link reads or writes; these names reach
// the run-time band only while building.
struct TBandGeometryName {
  const char* Name;
  TfrBandLink::TGeometry Which;
};
constexpr TBandGeometryName BandGeometryNames[] = {{"LEFT", TfrBandLink::gLeft},
                                                   {"TOP", TfrBandLink::gTop},
                                                   {"WIDTH", TfrBandLink::gWidth},
                                                   {"HEIGHT", TfrBandLink::gHeight}};

// Band types as bits, for the registration table.
constexpr uint32_t Types(std::initializer_list<int> list) {
  // Each type must be below 32 for the shift to be defined; e.g. Types({0, 5}) gives 0x21 and
  // Range(4, 6) gives 0x70.
  uint32_t bits = 0;
  for (int t : list) bits |= 1u << t;
  return bits;
}
constexpr uint32_t Range(int from, int to) {
  uint32_t bits = 0;
  for (int t = from; t <= to; ++t) bits |= 1u << t;
  return bits;
}
// One bit for each band type from 0 to frBandTypeCount - 1, so frBandTypeCount must not exceed 32.
constexpr uint32_t AllTypes = Range(0, frBandTypeCount - 1);
constexpr uint32_t DataTypes = Types({btMasterData, btDetailData, btSubDetailData});

// The names of the page's band views of the given types other than Self, each followed by ";";
// only an editing tool has a page to list them from.
AnsiString BandNames(TfrView* Self, uint32_t TypeBits) {
  AnsiString names;
  // Outside designing mode, or with no host or page, the result is empty, so ChildBand and Master
  // offer no names to choose from.
  if (DocumentMode != dmDesigning || !ViewHost || !Self->HostPage) return names;
  TList* objects = ViewHost->PageObjects(Self->HostPage);
  if (!objects) return names;
  for (int32_t i = 0; i < objects->Count(); ++i) {
    // Objects that are not band views fail the cast and are skipped; a band of type t is listed
    // when bit t of TypeBits is set, e.g. TypeBits 0x2 lists only type 1.
    auto* band = dynamic_cast<TfrBandView*>(static_cast<TfrView*>(objects->Get(i)));
    if (band && band != Self && (TypeBits >> band->TypeOfBand() & 1)) names += band->Name + ";";
  }
  return names;
}

// Without printing mode, a run-time Parent band and a link, changes stay on the view and reads
// come from the view.
bool Building(const TfrView* View) { return DocumentMode == dmPrinting && View->Parent && BandLink; }

}  // namespace

// ============================================================================ construction

TfrBandView::TfrBandView() {
  ObjectType = frot::Band;
  FormatCode = 0;
  NamePrefix = "Band";
  // New bands print on the first and last page; every other flag starts clear.
  Flags = flBandOnFirstPage | flBandOnLastPage;
}

// ============================================================================ registered properties

void TfrBandView::RegisterProperties() {
  // Base properties come first, so the FindProperty at the end can find and rename the Memo entry,
  // which no line here adds.
  TfrView::RegisterProperties();
  const uint8_t type = TypeOfBand();
  // for_ tests whether this band's type has its bit in a mask, and types of 32 or more match no
  // mask; e.g. a master-data band matches DataTypes and gets Columns, ColumnWidth, ColumnGap and
  // DataSource.
  const auto for_ = [type](uint32_t bits) { return type < 32 && (bits >> type & 1) != 0; };
  const uint32_t exceptFooter = AllTypes & ~Types({btPageFooter});
  if (for_(exceptFooter)) {
    const AnsiString names = BandNames(this, Types({btChild}));
    AddEnumProperty("ChildBand", names, {});
    AddProperty("PrintChildIfInvisible", frdtBoolean);
  }
  if (for_(Range(0, 2) | Range(4, 12) | Range(16, 18) | Types({btChild}))) AddProperty("Stretched", frdtBoolean);
  if (for_(Types({0, 1, 5, 6, 8, 9, 11, 12, 16}))) AddProperty("FormNewPage", frdtBoolean);
  if (for_(Types({btMasterData, btDetailData}))) AddProperty("PrintIfSubsetEmpty", frdtBoolean);
  if (for_(Types({0, 1}) | Range(4, 12) | Types({16, 17, 21}))) AddProperty("Breaked", frdtBoolean);
  if (for_(Types({btPageHeader, btPageFooter}))) AddProperty("OnFirstPage", frdtBoolean);
  if (for_(Types({btPageFooter}))) AddProperty("OnLastPage", frdtBoolean);
  if (for_(Types({4, 7, 10, 16, 18}))) AddProperty("RepeatHeader", frdtBoolean);
  if (for_(Types({btCrossData}))) AddProperty("DataSource", frdtHasEditor);
  if (for_(DataTypes)) {
    AddProperty("Columns", frdtInteger);
    AddProperty("ColumnWidth", frdtSize);
    AddProperty("ColumnGap", frdtSize);
    AddProperty("DataSource", frdtHasEditor);
  }
  if (for_(Types({btGroupHeader}))) {
    AddProperty("Condition", frdtString);
    AddEnumProperty("Master", BandNames(this, DataTypes), {});
  }
  // EOF is registered for every band type; GetProperty answers it from the link's data source.
  AddProperty("EOF", 0);
  if (TfrPropRec* memo = FindProperty("Memo")) memo->Name = "OnBeforePrint";
}

// ============================================================================ properties and methods

void TfrBandView::SetProperty(const AnsiString& AName, const Variant& Value) {
  // The base handles the name first and the cases below still run afterwards, so a name that both
  // know is applied by both.
  TfrView::SetProperty(AName, Value);
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  const bool building = Building(this);
  for (const TBandFlagName& f : BandFlagNames)
    if (n == f.Name) {
      // E.g. ONLASTPAGE set to false on the default Flags leaves only flBandOnFirstPage; for
      // BREAKED the run-time band also gets the value while building.
      Flags = Value.AsBoolean() ? uint16_t(Flags | f.Bit) : uint16_t(Flags & ~f.Bit);
      if (f.Bit == flBandBreaked && building) BandLink->SetBreaked(Parent, Value.AsBoolean());
      return;
    }
  if (n == "CHILDBAND") {
    ChildBand = Value.AsString();
    if (building) {
      // The child's run-time band is its view's Parent; an unknown name or a missing host passes
      // nullptr.
      TfrView* child = ViewHost ? ViewHost->FindObject(ChildBand) : nullptr;
      BandLink->SetChild(Parent, child ? child->Parent : nullptr);
    }
  } else if (n == "MASTER") {
    Master = Value.AsString();
  } else if (n == "CONDITION") {
    // The group condition is kept in FormatText, which GetProperty returns for CONDITION.
    FormatText = Value.AsString();
    if (building) BandLink->SetCondition(Parent, FormatText);
  } else if (n == "COLUMNS") {
    Columns = Value.AsInteger();
  } else if (n == "COLUMNGAP") {
    ColumnGap = Value.AsInteger();
  } else if (n == "COLUMNWIDTH") {
    ColumnWidth = Value.AsInteger();
  } else if (n == "NEWCOLUMNAFTER") {
    NewColumnAfter = Value.AsInteger();
  } else if (n == "VISIBLE") {
    // VISIBLE and DATASOURCE keep no field in this method: outside a build they reach only the
    // base.
    if (building) BandLink->SetVisible(Parent, Value.AsBoolean());
  } else if (n == "DATASOURCE") {
    if (building) BandLink->SetDataSource(Parent, Value.AsString());
  } else if (building) {
    for (const TBandGeometryName& g : BandGeometryNames)
      if (n == g.Name) BandLink->SetGeometry(Parent, g.Which, Value.AsInteger());
  }
}

Variant TfrBandView::GetProperty(const AnsiString& AName) {
  // While building, geometry and VISIBLE come from the run-time band even if the base answered;
  // every other name prefers a non-null base answer.
  Variant result = TfrView::GetProperty(AName);
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (Building(this)) {
    for (const TBandGeometryName& g : BandGeometryNames)
      if (n == g.Name) return BandLink->GetGeometry(Parent, g.Which);
    if (n == "VISIBLE") return BandLink->GetVisible(Parent);
  }
  if (!result.IsNull()) return result;
  if (n == "CHILDBAND") return ChildBand;
  if (n == "MASTER") return Master;
  // EOF is false with no run-time band, link or data source, so a script loop that tests it ends
  // at once.
  if (n == "EOF")
    return Parent && BandLink && BandLink->HasDataSource(Parent) ? BandLink->Eof(Parent) : false;
  // While building, BREAKED comes from the run-time band; otherwise the flag loop reads the view's
  // bit.
  if (n == "BREAKED" && Building(this)) return BandLink->GetBreaked(Parent);
  for (const TBandFlagName& f : BandFlagNames)
    if (n == f.Name) return (Flags & f.Bit) != 0;
  if (n == "CONDITION") return FormatText;
  if (n == "COLUMNS") return Columns;
  if (n == "COLUMNGAP") return ColumnGap;
  if (n == "NEWCOLUMNAFTER") return NewColumnAfter;
  if (n == "COLUMNWIDTH") return ColumnWidth;
  // Only reached when the base result is null and no name matched, so an unknown name returns
  // null.
  return result;
}

Variant TfrBandView::CallMethod(const AnsiString& AName, const Variant& Par1, const Variant& Par2,
                                const Variant& Par3) {
  // Moves happen only for a Parent band that has a data source, and the name must already be upper
  // case, unlike property names; the base's result is returned either way.
  Variant result = TfrView::CallMethod(AName, Par1, Par2, Par3);
  if (Parent && BandLink && BandLink->HasDataSource(Parent)) {
    if (AName == "NEXT")
      BandLink->Move(Parent, TfrBandLink::mvNext);
    else if (AName == "PRIOR")
      BandLink->Move(Parent, TfrBandLink::mvPrior);
    else if (AName == "FIRST")
      BandLink->Move(Parent, TfrBandLink::mvFirst);
  }
  return result;
}

// ============================================================================ drawing

// Band views are drawn only by an editing tool, which this system does not have.
void TfrBandView::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  ScaleGeometry();
  RestoreGeometry();
}
void TfrBandView::BuildPopupMenu(TPopupMenu*) {}
HRGN TfrBandView::GetClipRegion(bool Extended) { return TfrView::GetClipRegion(Extended); }
