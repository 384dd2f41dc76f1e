// Totals a data band gathers for the bands that show them, and the cells of cross-tab columns
// printed across a row band.
//
// Sections: keys / totals / cross-tab cells.
#include <algorithm>

#include "platform/runtime/Strings.h"
#include "report/FR_ClassBuild.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DSet.h"

namespace {

// ============================================================================ keys

// The text before the N-th character 1 of Key; empty when that field is not ended by one.
AnsiString TotalsKeyField(const AnsiString& Key, int32_t N) {
  // Fields end at character 1: for "A\1B\1C\1", field 2 is "B", and field 4 is empty because no
  // character 1 follows "C".
  size_t from = 0;
  for (int32_t i = 1; i < N; ++i) {
    const size_t end = Key.find('\1', from);
    if (end == AnsiString::npos) return {};
    from = end + 1;
  }
  const size_t end = Key.find('\1', from);
  return end == AnsiString::npos ? AnsiString() : Key.substr(from, end - from);
}

// Keys of cross-tab cells begin with a column number; templates begin with "0", column keys with 1
// or more.
bool ColumnPrefixed(const AnsiString& Key) { return !Key.empty() && Key[0] >= '0' && Key[0] <= '9'; }

// The aggregate code is the third field in a column key and the second otherwise; an empty field
// gives 0.
char CodeOf(const AnsiString& Key) {
  const AnsiString code = TotalsKeyField(Key, ColumnPrefixed(Key) ? 3 : 2);
  return code.empty() ? 0 : code[0];
}

// The band name is the field after the column number when there is one, else the first.
AnsiString BandOf(const AnsiString& Key) { return TotalsKeyField(Key, ColumnPrefixed(Key) ? 2 : 1); }

// A minimum starts at 1e300 so the first value gathered is below it; every other aggregate starts
// at 0.
Variant InitialValue(char Code) { return Code == frAggMin ? Variant(1e300) : Variant(0); }

}  // namespace

// ============================================================================ totals

bool TfrBand::HasCrossCells() const {
  // PrintCrossCells sets Parent to the cross band for each object it prints, so an object whose
  // Parent is another band marks a row with cross-tab cells.
  return std::any_of(BandObjects.begin(), BandObjects.end(),
                     [this](const TfrView* o) { return o->Parent != this; });
}

void TfrBand::AddTotal(const AnsiString& Key, const Variant& InitialValue) {
  // Sets the value, replacing any total already held under Key.
  Totals.SetValueOf(Key, InitialValue);
}

Variant TfrBand::GetTotal(const AnsiString& Key) {
  Variant value = Totals.ValueOf(Key);
  // A total never gathered reads as 0.
  if (value.IsNull() || value.IsEmpty()) value = 0;
  if (CodeOf(Key) != frAggAvg) return value;
  // A column's average is over the records that column gathered, not over every column's.
  int32_t count = TotalsCount;
  if (ColumnPrefixed(Key)) {
    auto it = ColumnCounts.find(Key);
    count = it == ColumnCounts.end() ? 0 : it->second;
  }
  // Sum 30 over count 4 gives 7.5; a count of 0 gives 0 rather than dividing.
  return count > 0 ? Variant(value.AsDouble() / count) : Variant(0);
}

void TfrBand::AccumulateTotals() {
  const bool cross = HasCrossCells();
  // Columns count from 1, as PrintCrossRow starts them.
  const int32_t column = Page->Page->CrossColumn;
  const AnsiString columnText = IntToStr(column);
  if (cross) {
    std::vector<AnsiString> made;
    for (int32_t i = 0; i < Totals.Count(); ++i) {
      const AnsiString name = Totals.NameAt(i);
      // Templates begin "0\1"; for column 12, "0\1rest" gives "12\1rest".
      if (TotalsKeyField(name, 1) == "0") made.push_back(columnText + name.substr(1));
    }
    // The new keys are collected first and added after the scan, so the scan runs over the names
    // as they stood; only missing keys are created, with their aggregate's initial value.
    for (const AnsiString& key : made)
      if (Totals.IndexOf(key) < 0) Totals.SetValueOf(key, InitialValue(CodeOf(key)));
  }
  AnsiString lastExpr;
  Variant lastValue = 0;
  bool evaluated = false;
  // Count is read again each pass, so the column keys created above are gathered on this same
  // call.
  for (int32_t i = 0; i < Totals.Count(); ++i) {
    const AnsiString name = Totals.NameAt(i);
    AnsiString key = name;
    if (cross) {
      // Templates and other columns' totals wait; keys without a column are left alone.
      if (TotalsKeyField(name, 1) != columnText) continue;
      // The column prefix is dropped, so fields count from the band name just as for keys without
      // a column.
      key = name.substr(name.find('\1') + 1);
    }
    Variant current = Totals.ValueAt(i);
    // After the prefix: field 1 band, 2 aggregate code, 3 expression, 4 option.
    const AnsiString codeText = TotalsKeyField(key, 2);
    const char code = codeText.empty() ? 0 : codeText[0];
    const AnsiString expr = TotalsKeyField(key, 3);
    const AnsiString option = Trim(TotalsKeyField(key, 4));
    Variant value;
    // A count needs no value; the other aggregates evaluate their expression once for a run of
    // consecutive keys with the same text.
    if (code != frAggCount) {
      if (!evaluated || expr != lastExpr)
        value = ViewHost ? ViewHost->Evaluate(expr) : Variant(0);
      else
        value = lastValue;
      lastExpr = expr;
      lastValue = value;
      evaluated = true;
    }
    if (current.IsEmpty() || current.IsNull()) current = 0;
    if (value.IsEmpty() || value.IsNull()) value = 0;
    // Only a visible band gathers, unless the key's option is "1", and only codes from frAggSum to
    // frAggCount change the total.
    if ((Visible || option == "1") && code >= frAggSum && code <= frAggCount) {
      switch (code) {
        case frAggMin:
          if (value < current) current = value;
          break;
        case frAggMax:
          if (value > current) current = value;
          break;
        case frAggCount:
          current = current + Variant(1);
          break;
        default:
          current = current + value;
          break;
      }
      // The count is kept under the full key with its column, which GetTotal looks up for a
      // column's average.
      if (cross) ++ColumnCounts[name];
    }
    Totals.SetValueAt(i, current);
  }
  // TotalsCount counts calls, one per record, not one per key.
  ++TotalsCount;
}

void TfrBand::ResetTotals() {
  // A group header only re-evaluates the condition of itself and of each band after it on the
  // NextBand chain, storing the result in GroupValue; its totals are left alone.
  if (TypeOfBand == btGroupHeader) {
    for (TfrBand* b = this; b; b = b->NextBand)
      if (ReportParser && !b->Condition.empty()) b->GroupValue = ReportParser->EvalPostfix(b->Condition);
    return;
  }
  TfrBand* d = TotalsSource;
  if (!d) return;
  for (int32_t i = 0; i < d->Totals.Count(); ++i) {
    const AnsiString name = d->Totals.NameAt(i);
    // Only the totals this band shows, matched by band name case-insensitively, go back to their
    // initial value.
    if (!AnsiSameText(BandOf(name), Name)) continue;
    d->Totals.SetValueAt(i, InitialValue(CodeOf(name)));
    d->ColumnCounts.erase(name);
  }
  // The record count is zeroed for the whole source, including keys other bands show.
  d->TotalsCount = 0;
}

// ============================================================================ cross-tab cells

void TfrBand::PrintCrossRow() {
  if (TypeOfBand == btPageFooter) return;
  TfrPage* page = Page->Page;
  // Column numbering restarts at 1 for each row; 0 is kept for templates.
  page->CrossColumn = 1;
  int32_t x = 0;
  // The page count is restored at the end, so pages a wide row spills onto are counted only while
  // the row prints.
  const int32_t p = PageCount;
  if (CurrentReport) CurrentReport->FireBeginColumn(this);
  TfrBand* header = Page->Band(btCrossHeader);
  if (Page->IsBandUsed(header)) {
    header->RunScript();
    header->PrintCrossCells(this, header->Left);
    x = header->Left + header->Width;
  }
  TfrBand* c = Page->Band(btCrossData);
  if (Page->IsBandUsed(c)) {
    // An x still 0 means no cross header was printed, and columns start at the data band's own
    // left.
    if (x == 0) x = c->Left;
    // The cross data band's own source takes precedence over the row's CrossSource.
    TfrDataset* s = c->DataSource ? c->DataSource : CrossSource;
    TfrDataset* temporary = nullptr;
    if (s) {
      s->First();
      if (TypeOfBand == btMasterFooter && s->Eof()) {
        // A footer gets as many columns as the rows had.
        s = nullptr;
        // The temporary source is resolved from the largest column count seen so far, as text.
        if (c->MaxCrossCount > 0) {
          bool owned = false;
          ResolveBandDataSource(IntToStr(c->MaxCrossCount), temporary, owned);
          s = temporary;
          if (s) s->First();
        }
      }
    }
    int32_t columns = 0;
    const int32_t designedWidth = c->Width;
    while (s && !s->Eof() && !frBuildStopped()) {
      CurrentView = c->BandView;
      // Each column starts from the designed width; the column handler may change it, and the
      // designed width is restored after the last column.
      int32_t width = designedWidth;
      if (CurrentReport) CurrentReport->FirePrintColumn(page->CrossColumn, width);
      c->Width = width;
      c->RunScript();
      // The width is checked before printing, so a column that does not fit moves to the next
      // page's left edge.
      CheckCrossWidth(c->Width, x, p);
      c->PrintCrossCells(this, x);
      // The cross band's totals are gathered each column, and a data row's own totals too.
      c->AccumulateTotals();
      if (IsDataBand()) AccumulateTotals();
      x += c->Width;
      ++page->CrossColumn;
      ++columns;
      s->Next();
    }
    c->Width = designedWidth;
    // The largest column count is kept for footers printed after the source runs out.
    c->MaxCrossCount = std::max(c->MaxCrossCount, columns);
    // Only a source made here is closed and deleted; the band's own source stays open.
    if (temporary) {
      temporary->Exit();
      delete temporary;
    }
  }
  TfrBand* footer = Page->Band(btCrossFooter);
  if (Page->IsBandUsed(footer)) {
    if (x == 0) x = footer->Left;
    footer->RunScript();
    CheckCrossWidth(footer->Width, x, p);
    footer->PrintCrossCells(this, x);
    // The footer's totals go back to their initial values after it prints, ready for the next row.
    footer->ResetTotals();
  }
  PageCount = p;
}

void TfrBand::CheckCrossWidth(int32_t W, int32_t& X, int32_t StartPage) {
  // A row that a break prints (a page header's, say) ends cut off at the page's right edge.
  if (X + W <= Page->RightX() || !MayBreak()) return;
  X = Page->LeftX();
  ++PageCount;
  TfrEMFPages* pages = MasterReport ? MasterReport->EMFPages : nullptr;
  // A page is added only when the count reaches the pages already prepared; later rows reuse pages
  // an earlier row added.
  if (pages && PageCount >= pages->Count()) {
    TfrBreakScope breaking;
    pages->AddPage(Page->Page);
    // Printing the overlay and page header moves CurY and CurrentBand, so both are restored
    // afterwards.
    const int32_t savedY = Page->CurY();
    TfrBand* savedBand = CurrentBand;
    Page->PrintBand(Page->Band(btOverlay));
    Page->CurY() = Page->TopY();
    TfrBand* pageHeader = Page->Band(btPageHeader);
    // The page header goes on the new page when the row did not start on the first page or the
    // header may print on the first page.
    if (StartPage != 0 || (pageHeader->Flags & flBandOnFirstPage)) Page->PrintBand(pageHeader);
    Page->CurY() = savedY;
    CurrentBand = savedBand;
    if (CurrentReport) CurrentReport->ShowProgressCount(PageCount);
  }
  TfrBand* header = Page->Band(btCrossHeader);
  // A repeating cross header is printed at the left edge and the column moves past it.
  if (Page->IsBandUsed(header) && (header->Flags & flBandRepeatHeader)) {
    header->PrintCrossCells(this, Page->LeftX());
    X = Page->LeftX() + header->Width;
  }
}

// Prints only the objects this band shares with the row band, each moved by X across and by the
// row's Top down, and marks them as this band's.
void TfrBand::PrintCrossCells(TfrBand* RowBand, int32_t X) {
  CurrentBand = this;
  LineNo = RowBand->LineNo;
  LineThroughNo = RowBand->LineThroughNo;
  // The row band becomes the source whose totals this cross data band's footer resets.
  if (TypeOfBand == btCrossData) TotalsSource = RowBand;
  const auto& row = RowBand->BandObjects;
  try {
    for (TfrView* o : BandObjects) {
      if (std::find(row.begin(), row.end(), o) == row.end()) continue;
      // With drawing disabled only the objects' scripts run.
      if (DrawingDisabled) {
        CurrentView = o;
        if (ViewHost) ViewHost->RunScript(o, o->Script);
        continue;
      }
      TStream* stream = Page->PageStream();
      if (!stream) continue;
      const int32_t left = o->Left, top = o->Top;
      o->Left += X;
      o->Top += RowBand->Top;
      // The destructor puts Left and Top back at the end of each pass, and also if printing
      // throws.
      struct TPut {
        TfrView* v;
        int32_t l, t;
        ~TPut() {
          v->Left = l;
          v->Top = t;
        }
      } put{o, left, top};
      CurrentView = o;
      o->PrintToStream(stream);
      auto* memo = dynamic_cast<TfrMemoView*>(o);
      if (memo && memo->StretchPhase < 2 && HookedViews)
        for (int32_t i = 0; i < HookedViews->Count(); ++i)
          static_cast<TfrView*>(HookedViews->Get(i))->HookView(o);
      o->Parent = this;
    }
  } catch (const Exception& e) {
    // Any exception ends the whole row; FormatCalcError records it and stops the master report.
    FormatCalcError(e);
  }
}
