// Printing one run-time band: its script, the room check with page and column breaks, the height
// of stretched bands, splitting across pages, band columns, its objects, its child band and its
// sub-reports.
//
// Sections: construction / data source / printing a band / placing it / height / room / split /
// objects / sub-reports.
#include <algorithm>
#include <new>

#include "report/FR_ClassBuild.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DSet.h"

namespace {

// Prints one run-time band onto its page. Print runs the band's script and applies the page and
// column breaks it left pending. It then measures the band, breaks the column or page when the
// band does not fit, and places it through PrintAtCursor; it may also print a child band and break
// the page afterwards. PrintAtCursor stretches objects to the measured MaxHeight and prints them
// at the cursor, or hands a band marked Breaked to PrintSplit, which spreads the objects over
// pages and cuts stretchable text at each page edge. A band holding sub-reports replays their
// pages through StartSubreports and RunSubreports, sharing the page cursor and the CurrentBand and
// CurrentView globals.
int32_t ColumnFooterHeight(TfrPageBuild* page) {
  // With no column footer the height is zero, so EnsureRoom and PrintSplit reserve nothing for
  // one.
  TfrBand* f = page->Band(btColumnFooter);
  return f ? f->Height : 0;
}

// A page footer, an overlay and the none band keep their designed place.
bool KeepsTop(uint8_t type) { return type == btPageFooter || type == btOverlay || type == btNone; }

// The bands a page or column break prints itself: asking for a break from one of them would
// print it again, without end.
bool PrintedByBreaks(uint8_t type) {
  return KeepsTop(type) || type == btPageHeader || type == btColumnHeader || type == btColumnFooter;
}

// Bands printing one another deeper than this (a script showing its own band) stop the build.
constexpr int32_t kMaxBandNesting = 64;
// Counts Print calls in progress; Print's TNesting guard takes the count back down on every return
// after the increment.
int32_t bandNesting = 0;

}  // namespace

// ============================================================================ construction

TfrBand::TfrBand(uint8_t ATypeOfBand, TfrPageBuild* APage) : Page(APage), TypeOfBand(ATypeOfBand) {}

TfrBand::~TfrBand() {
  // Clearing these globals keeps them from pointing at a freed band.
  if (CurrentBand == this) CurrentBand = nullptr;
  if (PrescanBand == this) PrescanBand = nullptr;
  // Chains are freed from their first band without recursion, whatever their length.
  TfrBand* next = NextBand;
  NextBand = nullptr;
  // Each follower's NextBand is cut before it is deleted, so its own destructor finds no chain and
  // this loop alone walks it.
  while (next) {
    TfrBand* after = next->NextBand;
    next->NextBand = nullptr;
    delete next;
    next = after;
  }
  ReleaseDataSources();
}

// ============================================================================ data source

void TfrBand::SetDataSource(const AnsiString& Text) {
  // A group header stores its condition, in the parser's postfix form when a parser exists, and
  // never takes a data source.
  if (TypeOfBand == btGroupHeader) {
    Condition = ReportParser ? ReportParser->ToPostfix(Text) : Text;
    return;
  }
  if (Text.find(';') == AnsiString::npos) ResolveBandDataSource(Text, DataSource, OwnsDataSource);
  // A master-data band of a simple report with no source falls back to the report's dataset
  // without owning it, so ReleaseDataSources exits it but does not delete it.
  if (TypeOfBand == btMasterData && !DataSource && CurrentReport && CurrentReport->ReportType == rtSimple) {
    DataSource = CurrentReport->Dataset;
    OwnsDataSource = false;
  }
}

void TfrBand::RunScript() {
  if (Script.Count() > 0 && ViewHost) ViewHost->RunScript(BandView, &Script);
}

void TfrBand::ReleaseDataSources() {
  if (DataSource) {
    DataSource->Exit();
    if (OwnsDataSource) delete DataSource;
  }
  if (CrossSource) {
    CrossSource->Exit();
    if (OwnsCrossSource) delete CrossSource;
  }
  // Pointers and ownership are cleared together, so a second call does nothing.
  DataSource = CrossSource = nullptr;
  OwnsDataSource = OwnsCrossSource = false;
}

// ============================================================================ printing a band

bool TfrBand::MayBreak() const { return !PrintedByBreaks(TypeOfBand) && !TfrBreakScope::Underway(); }

bool TfrBand::Print() {
  // Past kMaxBandNesting nested prints, the error is reported against this band's view and nothing
  // is printed.
  if (bandNesting >= kMaxBandNesting) {
    CurrentView = BandView;
    FormatCalcError(EParserError("Bands print one another without end"));
    return false;
  }
  ++bandNesting;
  struct TNesting {
    ~TNesting() { --bandNesting; }
  } nesting;
  // Breaked is put back on every exit, so a split chosen for this print does not carry over to the
  // next one.
  const bool savedBreaked = Breaked;
  bool result = false;
  CurrentView = BandView;
  CurrentBand = this;
  // MaxHeight of -1 means not yet measured; the pending counters are read after the script has
  // run.
  MaxHeight = -1;
  PendingNewPages = PendingNewColumns = 0;
  if (CurrentReport && CurrentReport->OnBeginBand.Assigned()) CurrentReport->OnBeginBand(this);

  TfrBand* last = Page->LastPrintedBand;
  // A row of band columns left open by another band (ColumnNo above 1) is closed: X goes back to
  // the row's start and Y moves below it.
  if (last && last != this && Page->IsBandUsed(last) && last->ColumnNo > 1) {
    // The unfinished row of band columns is closed before this band.
    Page->XShift = last->ColumnStartX;
    Page->CurY() += last->Height;
    last->ColumnNo = 1;
    Page->LastPrintedBand = nullptr;
  }
  KeepScriptY = false;
  // SkipScriptOnce, set by RunSubreports before it breaks a page, suppresses the script for one
  // print.
  if (!SkipScriptOnce) RunScript();
  SkipScriptOnce = false;
  // savedY lets KeepScriptY undo the cursor moves that the pending breaks below make.
  const int32_t savedY = Page->CurY();
  if (frBuildStopped()) {
    Breaked = savedBreaked;
    return false;
  }
  for (int32_t i = 0; i < PendingNewPages; ++i) {
    // Each pending new page is asked for as a column break taken from the last column index,
    // ColCount - 1.
    Page->ColumnIndex = Page->Page->ColCount - 1;
    Page->BreakColumn(this);
  }
  for (int32_t i = 0; i < PendingNewColumns; ++i) Page->BreakColumn(this);
  if (KeepScriptY) Page->CurY() = savedY;

  if (Visible) {
    if (TypeOfBand == btColumnHeader) Page->ColumnTopY = Page->CurY();
    if (TypeOfBand == btPageFooter) Top = Page->BottomLimit;
    // Designed heights are saved before measuring so RestoreObjectHeights can undo the stretching.
    for (TfrView* o : BandObjects) o->PrintSavedHeight = o->Height;
    if (Page->IsBandUsed(this)) {
      MaxHeight = std::max(MaxHeight, Height);
      if (!KeepsTop(TypeOfBand) && TypeOfBand != btColumnFooter) {
        const int32_t h = MeasureHeight();
        // A band that may not break the page prints where it is, cut off at the page's edge.
        if (Page->CurY() + h > Page->BottomLimit && !Breaked && MayBreak()) {
          // At the top of a page, or right below the headers of one just begun, another page
          // gives no more room: the band is split from here instead.
          if (Page->CurY() != Page->TopY() && !Page->AtFreshTop()) {
            // true tells the caller the band forced a break; on a skipped page the band returns
            // here without printing. Y 0 with height 10000 makes EnsureRoom break whenever
            // BottomLimit is below that.
            result = true;
            if (Page->Page->Skip) {
              Breaked = savedBreaked;
              return true;
            }
            EnsureRoom(0, 10000, false);
          } else {
            Breaked = true;  // taller than the room a page has: split for this print
          }
        }
      }
    }
    SubreportsDone = true;
    // A data band with a source, followed by bands without one, prints them as a single record:
    // the visible followers go out right after it, and neither the child band nor FormNewPage is
    // handled here.
    if (IsDataBand() && DataSource && NextBand && !NextBand->DataSource) {
      PrintAtCursor();
      for (TfrBand* b = NextBand; b && !b->DataSource; b = b->NextBand)
        if (b->Visible) b->PrintAtCursor();
    } else {
      PrintAtCursor();
      if (ChildLink && ChildLink != this) ChildLink->Print();
      if (!IsDataBand() && TypeOfBand != btGroupHeader && FormNewPage && Visible) Page->BreakPage();
    }
    // SubreportsDone left false, as when a skipped page interrupts the sub-reports, is also
    // reported as true.
    if (!SubreportsDone) result = true;
  } else {
    // An invisible band prints its child only with PrintChildIfInvisible, and a data band still
    // adds to the totals.
    if (ChildLink && ChildLink != this && PrintChildIfInvisible) ChildLink->Print();
    if (IsDataBand()) AccumulateTotals();
  }

  if (!Repeating) {
    // Totals reset after each print that is not repeating; a page footer resets them only when
    // PageCount equals the EMFPages count minus one.
    if (TypeOfBand != btPageFooter || (MasterReport && PageCount == MasterReport->EMFPages->Count() - 1))
      ResetTotals();
  }
  if (CurrentReport && CurrentReport->OnEndBand.Assigned()) CurrentReport->OnEndBand(this);
  Breaked = savedBreaked;
  return result;
}

// ============================================================================ placing it

void TfrBand::PrintAtCursor() {
  // An unused band prints nothing and leaves the cursor and the totals as they were.
  if (!Page->IsBandUsed(this)) return;
  const int32_t savedTop = Top;
  // Bands that keep their designed Top print there, while the others move to the cursor; Top is
  // restored at the end either way.
  const bool moving = !KeepsTop(TypeOfBand);
  if (moving) Top = Page->CurY();
  bool printedSub = false;
  if (Stretched) {
    // A stretched band takes the height that Print measured into MaxHeight, and its stretchable
    // flStretched objects are grown to reach it.
    int32_t h = MaxHeight;
    StretchObjects(h);
    PrintedHeight = h;
    // A band about to be split asks for no room, since PrintSplit breaks pages itself; Top is read
    // again from the cursor because EnsureRoom may break the column.
    if (!Breaked) EnsureRoom(Top, h, false);
    Top = Page->CurY();
    if (Breaked) {
      PrintSplit();
      // PrintSplit has already advanced the cursor, so h is zeroed to avoid a second advance.
      h = 0;
    } else {
      printedSub = PrintObjects();
      if (HasCrossCells()) PrintCrossRow();
    }
    RestoreObjectHeights();
    // After sub-reports, RunSubreports has already moved the cursor.
    if (!printedSub) Page->CurY() += h;
  } else {
    if (moving) {
      if (!Breaked) EnsureRoom(Top, Height, false);
      Top = Page->CurY();
    }
    if (Breaked) {
      PrintedHeight = MaxHeight;
      PrintSplit();
    } else {
      printedSub = PrintObjects();
      if (HasCrossCells()) PrintCrossRow();
      if (moving && !printedSub) Page->CurY() += Height;
    }
  }

  // Band columns: the next record goes to the right until the row is full.
  if (Page->LastPrintedBand != this) ColumnNo = 1;
  Page->LastPrintedBand = this;
  // E.g. Columns 3, ColumnWidth 100, ColumnGap 10, start X 20: the first record gives ColumnNo 2
  // and XShift 130, and Y steps back up by MaxHeight; the second gives ColumnNo 3 and XShift 240;
  // the third makes ColumnNo 4, so XShift returns to 20 and Y stays below the row.
  if (BandView && BandView->Columns > 1 && BandView->NewColumnAfter == 1) {
    if (ColumnNo == 1) ColumnStartX = Page->XShift;
    ++ColumnNo;
    if (ColumnNo > BandView->Columns) {
      Page->XShift = ColumnStartX;
      ColumnNo = 1;
    } else {
      Page->XShift = ColumnStartX + (BandView->ColumnWidth + BandView->ColumnGap) * (ColumnNo - 1);
      Page->CurY() -= MaxHeight;
    }
  }
  Top = savedTop;
  if (IsDataBand()) AccumulateTotals();
}

// ============================================================================ height

int32_t TfrBand::MeasureHeight() {
  int32_t result;
  // A data band with source-less followers measures the whole group up to the next band with a
  // source; e.g. 40 plus followers of 20 and 15 gives 75.
  if (IsDataBand() && NextBand && !NextBand->DataSource) {
    result = 0;
    for (TfrBand* b = this; b && (b == this || !b->DataSource); b = b->NextBand) {
      if (b != this) b->MaxHeight = -1;  // measured afresh for this record
      result += b->CalcStretchedHeight();
    }
  } else {
    result = Stretched ? CalcStretchedHeight() : Height;
  }
  MaxHeight = std::max(MaxHeight, result);
  return result;
}

int32_t TfrBand::CalcStretchedHeight() {
  int32_t result = Height;
  // Cross cells are measured once for each record of the cross-data source, rewound with First
  // first, and the tallest wins; page footers and bands without cross cells measure their objects
  // once.
  if (HasCrossCells() && TypeOfBand != btPageFooter) {
    Page->Page->CrossColumn = 1;
    if (CurrentReport) CurrentReport->FireBeginColumn(this);
    TfrBand* cross = Page->Band(btCrossData);
    TfrDataset* source = cross->DataSource ? cross->DataSource : CrossSource;
    if (Page->IsBandUsed(cross) && source) {
      source->First();
      while (!source->Eof() && !frBuildStopped()) {
        int32_t width = 0;
        if (CurrentReport) CurrentReport->FirePrintColumn(Page->Page->CrossColumn, width);
        const int32_t m = MeasureObjects(true);
        // MaxHeight holds each column's height in turn; the max after the loop brings back the
        // tallest.
        MaxHeight = m;
        result = std::max(result, m);
        ++Page->Page->CrossColumn;
        source->Next();
      }
    } else {
      result = std::max(result, MeasureObjects(false));
    }
  } else {
    result = std::max(result, MeasureObjects(false));
  }
  MaxHeight = std::max(MaxHeight, result);
  return result;
}

int32_t TfrBand::MeasureObjects(bool Cross) {
  CurrentBand = this;
  // Starts from the designed height and grows to the lowest stretchable bottom, e.g. Height 30
  // with a memo at Top 10 measuring 45 gives 55; a cross measure also counts cells with another
  // Parent and resets their StretchPhase.
  int32_t result = Height;
  for (TfrView* o : BandObjects) o->PrintSavedHeight = o->Height;
  for (TfrView* o : BandObjects) {
    auto* s = dynamic_cast<TfrStretcheable*>(o);
    if (!s || (!Cross && o->Parent != this)) continue;
    CurrentView = o;
    result = std::max(result, s->CalcHeight() + o->Top);
    if (Cross) s->StretchPhase = 0;
  }
  return result;
}

void TfrBand::StretchObjects(int32_t H) {
  for (TfrView* o : BandObjects)
    if (dynamic_cast<TfrStretcheable*>(o) && (o->Flags & flStretched) && o->Height > 0)
      o->Height = H - o->Top;
}

void TfrBand::RestoreObjectHeights() {
  for (TfrView* o : BandObjects) o->Height = o->PrintSavedHeight;
}

// ============================================================================ room

bool TfrBand::EnsureRoom(int32_t Y, int32_t H, bool TestOnly) {
  // Bands that a break prints, or any band while a break is under way, never report a shortage.
  if (!MayBreak()) return false;
  // The room must also hold the column footer; e.g. Y 700, footer 30 and H 100 against a
  // BottomLimit of 800 gives 830, which breaks the column.
  if (Y + ColumnFooterHeight(Page) + H > Page->BottomLimit) {
    if (!TestOnly) Page->BreakColumn(this);
    return true;
  }
  return false;
}

// ============================================================================ split

void TfrBand::PrintSplit() {
  struct TPlace {
    TfrView* View;
    int32_t Left, Top, Height;
  };
  std::vector<TPlace> placed;
  placed.reserve(BandObjects.size());
  for (TfrView* o : BandObjects) {
    // Selected marks the objects not yet fully printed; bottom-aligned objects are moved to end at
    // MaxHeight.
    o->Selected = 1;
    o->PrintDeferred = false;
    placed.push_back({o, o->Left, o->Top, o->Height});
    if (o->BandAlign == baBottom) o->Top = MaxHeight - o->Height;
  }
  // Pushes down by w every object lying wholly below o whose Left falls within o's width, making
  // room for the part of o that goes on.
  const auto moveBelow = [this](TfrView* o, int32_t w) {
    for (TfrView* other : BandObjects)
      if (other != o && other->Top >= o->Top + o->Height && other->Left >= o->Left &&
          other->Left <= o->Left + o->Width)
        other->Top += w;
  };

  // A band that fits as it stands prints whole, without splitting.
  if (!EnsureRoom(Top, PrintedHeight, true)) {
    PrintObjects();
  } else {
    int32_t reached = 0;
    int32_t idleOnFreshPage = 0;
    bool pending = true;
    bool broke = false;
    while (pending && !frBuildStopped()) {
      // avail is the room below Top, keeping the column footer and 2 units clear; e.g. BottomLimit
      // 800, footer 30 and Top 500 give 268. Object Tops are relative to the band.
      const int32_t avail = Page->BottomLimit - ColumnFooterHeight(Page) - Top - 2;
      // Right after a break the page offers all the room any page will: what does not fit
      // now never will, and is printed cut off here.
      const bool freshPage = Top == Page->TopY() || broke;
      reached = 0;
      bool progress = false;
      // With no room even on a fresh page, whatever is left prints cut off and the loop ends.
      if (freshPage && avail <= 0) {
        for (TfrView* o : BandObjects)
          if (o->Selected) {
            PrintObject(o);
            o->Selected = 0;
          }
        break;
      }
      for (TfrView* o : BandObjects) {
        if (!o->Selected) continue;
        const int32_t y = o->Top, h = o->Height;
        auto* s = dynamic_cast<TfrStretcheable*>(o);
        if (y >= 0 && y < avail) {
          if (y + h < avail) {
            PrintObject(o);
            reached = std::max(reached, y + h);
            o->Selected = 0;
            progress = true;
          } else if (s) {
            // A stretchable object that crosses avail is cut to the room left, and RemainderHeight
            // gives the part carried on; if more than one line fits, the first part prints in
            // phase 2.
            o->Height = avail - y + 1;
            const int32_t w = s->RemainderHeight();
            if (s->MinLineHeight() < o->Height) {
              s->StretchPhase = 2;
              PrintObject(o);
              progress = true;
            } else if (y == 0 && freshPage) {
              // Not one line fits an empty page: printed cut off rather than pushed on for ever.
              o->Height = avail;
              PrintObject(o);
              reached = avail;
              o->Selected = 0;
              progress = true;
              continue;
            }
            // It keeps its full height plus the carried part and stays selected for the next page.
            o->Height = h;
            moveBelow(o, w);
            o->Height += w;
          } else if (y == 0 && freshPage) {
            // Taller than an empty page: printed cut off rather than pushed on for ever.
            PrintObject(o);
            reached = std::max(reached, std::min(h, avail));
            o->Selected = 0;
            progress = true;
          } else {
            // A fixed object that crosses the edge moves whole to the next page, starting at its
            // top.
            o->Top = avail;
          }
        } else if (y >= avail) {
          progress = true;  // it moves up a page at each break
        } else if (s && y < 0 && y + h >= 0) {
          if (y + h < avail) {
            // The rest fits: the object is cut to y + h, and a flStretched one is held back to
            // print at the final PrintedHeight.
            o->Height = y + h;
            o->Top = 0;
            s->StretchPhase = 2;
            o->Selected = 0;
            reached = std::max(reached, o->Height);
            if (o->Flags & flStretched)
              o->PrintDeferred = true;
            else
              PrintObject(o);
          } else {
            // The rest is taller than the room: this page's slice prints, and the object stays
            // pending with the carried part added.
            o->Top = 0;
            o->Height = avail;
            const int32_t w = s->RemainderHeight();
            s->StretchPhase = 2;
            PrintObject(o);
            o->Top = y;
            o->Height = h;
            if (w >= avail) {
              // The rest would never get shorter: it ends cut off on this page.
              o->Selected = 0;
              reached = avail;
            } else {
              moveBelow(o, w);
              o->Height += w;
            }
          }
          progress = true;
        }
      }
      // Text that never fits an empty page is printed cut off there.
      idleOnFreshPage = !progress && freshPage ? idleOnFreshPage + 1 : 0;
      if (idleOnFreshPage > 1)
        for (TfrView* o : BandObjects)
          if (o->Selected) {
            PrintObject(o);
            o->Selected = 0;
            reached = avail;
          }
      pending = false;
      for (TfrView* o : BandObjects)
        if (o->Selected) {
          // Pending objects shift up by this page's share, so their Tops count from the next page.
          o->Top -= avail;
          pending = true;
        }
      // broke records whether EnsureRoom broke the page, which makes the next pass a fresh page.
      if (pending) broke = EnsureRoom(Top, 10000, false);
      Top = Page->CurY();
    }
    // How far the last page's share reached; the cursor advances by this.
    PrintedHeight = reached;
  }

  for (TfrView* o : BandObjects)
    if (o->PrintDeferred) {
      o->Height = PrintedHeight;
      PrintObject(o);
      o->PrintDeferred = false;
    }
  // Every object gets its saved place back and leaves with Selected and StretchPhase at zero.
  for (const TPlace& p : placed) {
    p.View->Left = p.Left;
    p.View->Top = p.Top;
    p.View->Height = p.Height;
    p.View->Selected = 0;
    if (auto* s = dynamic_cast<TfrStretcheable*>(p.View)) s->StretchPhase = 0;
  }
  Page->CurY() += PrintedHeight;
}

// ============================================================================ objects

bool TfrBand::PrintObjects() {
  for (size_t i = 0; i < BandObjects.size(); ++i) {
    TfrView* o = BandObjects[i];
    // The first visible sub-report takes over from here: later objects are not printed by this
    // loop, and true tells the caller that the cursor has already moved.
    if (o->ObjectType == frot::SubReport && o->Visible != 0) {
      FirstSubreportIndex = int32_t(i);
      // m is the band's bottom; e.g. CurY 100 and Height 50: sub-reports that stay on this page
      // and end at 120 leave CurY at 150.
      const int32_t m = std::max(0, Page->CurY() + Height);
      const int32_t p = PageCount;
      StartSubreports();
      RunSubreports();
      if (PageCount == p && Page->CurY() < m) Page->CurY() = m;
      CurrentPage = Page->Page;
      return true;
    }
    PrintObject(o);
    if (frBuildStopped()) break;
  }
  return false;
}

void TfrBand::PrintObject(TfrView* Obj) {
  CurrentPage = Page->Page;
  CurrentBand = this;
  if (Obj->Parent != this) return;  // a cross cell prints with its column
  auto* stretch = dynamic_cast<TfrStretcheable*>(Obj);
  try {
    // With drawing disabled, a band that is not being split only runs each object's script, and
    // memos past phase 0 skip even that.
    if (DrawingDisabled && !Breaked) {
      CurrentView = Obj;
      if (stretch && dynamic_cast<TfrMemoView*>(Obj) && stretch->StretchPhase != 0) return;
      if (ViewHost) ViewHost->RunScript(Obj, Obj->Script);
      return;
    }
    TStream* stream = Page->PageStream();
    if (!stream) return;
    const int32_t left = Obj->Left, top = Obj->Top;
    // The object is moved into page coordinates for streaming, and TPut puts Left and Top back on
    // every exit, exceptions included.
    Obj->Left += Page->XShift - Page->LeftX();
    Obj->Top += Top;
    struct TPut {
      TfrView* v;
      int32_t l, t;
      ~TPut() {
        v->Left = l;
        v->Top = t;
      }
    } put{Obj, left, top};
    Obj->PrintToStream(stream);
    // Memos printed with StretchPhase below 2 are passed to each hooked view.
    if (dynamic_cast<TfrMemoView*>(Obj) && stretch->StretchPhase < 2 && HookedViews)
      for (int32_t i = 0; i < HookedViews->Count(); ++i)
        static_cast<TfrView*>(HookedViews->Get(i))->HookView(Obj);
  } catch (const Exception& e) {
    // Errors are reported against the object, and the band goes on to the next one.
    CurrentView = Obj;
    FormatCalcError(e);
  } catch (const std::bad_alloc&) {
    // Never the library's own text in a box.
    CurrentView = Obj;
    FormatCalcError(EOutOfMemory("Out of memory"));
  }
}

// ============================================================================ sub-reports

TfrSubReportView* TfrBand::Subreport(size_t Index) const {
  // Sub-reports are counted from FirstSubreportIndex; the end of the list, or an object that is
  // not a sub-report, gives nullptr and ends the run.
  const size_t at = size_t(FirstSubreportIndex) + Index;
  return at < BandObjects.size() ? dynamic_cast<TfrSubReportView*>(BandObjects[at]) : nullptr;
}

namespace {

TfrPageBuild* SubreportPage(TfrSubReportView* v) {
  // An index outside the report's pages gives nullptr, and that sub-report is skipped.
  if (!v || !CurrentReport || v->SubPageIndex < 0 || v->SubPageIndex >= CurrentReport->Pages->Count())
    return nullptr;
  return frPageBuild(CurrentReport->Pages->Pages(v->SubPageIndex));
}

}  // namespace

void TfrBand::StartSubreports() {
  for (size_t i = 0; i < size_t(frMaxSubreports); ++i) {
    TfrSubReportView* v = Subreport(i);
    if (!v) break;
    if (v->Visible == 0) continue;
    TfrPageBuild* p = SubreportPage(v);
    if (!p || p == Page) continue;
    // Each sub-report page is built in record-only mode and then replayed at the sub-report's
    // place: at its Top within this band, shifted right by its Left, with this page's limit and
    // margins, in a single column.
    p->RecordOnly = 1;
    p->ClearReplay();
    p->BuildPage();
    p->CurY() = v->Top + Top;
    p->BottomLimit = Page->BottomLimit;
    p->XShift = Page->XShift + v->Left;
    p->Page->pgMargins = Page->Page->pgMargins;
    p->Page->UseMargins = Page->Page->UseMargins;
    p->Page->ColCount = 1;
    p->ReplayPos = 0;
    SubreportDoneFlags[i] = false;
  }
  Page->InterruptedBand = nullptr;
}

void TfrBand::RunSubreports() {
  const auto each = [this](auto&& f) {
    for (size_t i = 0; i < size_t(frMaxSubreports); ++i) {
      TfrSubReportView* v = Subreport(i);
      if (!v) break;
      TfrPageBuild* p = SubreportPage(v);
      if (v->Visible != 0 && p && p != Page) f(i, p);
    }
  };
  // Each pass replays every unfinished sub-report into the room left, then breaks the page; it
  // ends when all are done, the page is skipped, BreakPage fails or the build stops.
  bool afterBreak = false;
  do {
    // After a break, the sub-reports go on from the new cursor with the new page's limit.
    if (!SubreportsDone)
      each([this](size_t, TfrPageBuild* p) {
        p->CurY() = Page->CurY();
        p->BottomLimit = Page->BottomLimit;
      });
    const auto round = [&](bool force) {
      SubreportsDone = true;
      each([this, force](size_t i, TfrPageBuild* p) {
        if (SubreportDoneFlags[i]) return;
        if (p->Replay(force)) {
          SubreportsDone = false;
        } else {
          SubreportDoneFlags[i] = true;
          SubreportBottom = std::max(SubreportBottom, p->CurY());
        }
      });
    };
    const auto progress = [&] {
      size_t n = 0;
      // Sums the replay positions and the finished flags, so an unchanged sum means the round
      // placed nothing.
      each([this, &n](size_t i, TfrPageBuild* p) { n += p->ReplayPos + (SubreportDoneFlags[i] ? 1 : 0); });
      return n;
    };
    SubreportBottom = Page->CurY();
    const size_t before = progress();
    round(false);
    // Not even a fresh page holds what comes next: it is printed cut off here, once.
    if (!SubreportsDone && afterBreak && progress() == before) round(true);
    if (SubreportsDone) break;
    // On a skipped page the band is marked interrupted, and the replay state is kept rather than
    // cleared.
    if (Page->Page->Skip) {
      Page->InterruptedBand = this;
      return;
    }
    // The band current at the break skips its script once when it next prints.
    if (CurrentBand) CurrentBand->SkipScriptOnce = true;
    // Sub-reports of a band that a break prints end cut off on its page.
    if (!Page->BreakPage()) break;
    afterBreak = true;
  } while (!frBuildStopped());
  each([](size_t, TfrPageBuild* p) { p->ClearReplay(); });
  // The cursor ends past the band's height or past the lowest sub-report, whichever is lower; e.g.
  // CurY 200, MaxHeight 40 and SubreportBottom 300 give CurY 300.
  Page->CurY() += std::max(MaxHeight, SubreportBottom - Page->CurY());
  Page->InterruptedBand = nullptr;
}
