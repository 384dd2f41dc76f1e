// The page build loop: the bands of a page in order, the data levels with their headers, footers
// and groups, page and column breaks, page footers, the recording and replay of sub-report
// pages; and what the report, the band views and the expressions ask of the run-time bands.
//
// Sections: engine-wide state / building a page / data loop / breaks / replay / the report's
// answers / the band views' link / values and functions.
#include <algorithm>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "report/FR_ClassBandLink.h"
#include "report/FR_ClassBuild.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DSet.h"

// ============================================================================ engine-wide state

int32_t ContinueY = 0, ContinueBottom = 0;
bool FooterDone = false;
TfrBand* PrescanBand = nullptr;

namespace {

// Yields null when there is no master report, so every caller that reaches the prepared pages
// through it checks for null first.
TfrEMFPages* Prepared() { return MasterReport ? MasterReport->EMFPages : nullptr; }
int32_t PreparedCount() { return Prepared() ? Prepared()->Count() : 0; }

// The master report gets its own notice only when it is a different object, so a report that is
// both current and master hears of each page end once.
void FireEndPage(int32_t Page) {
  if (CurrentReport) CurrentReport->OnEndPage(Page);
  if (MasterReport && MasterReport != CurrentReport) MasterReport->OnEndPage(Page);
}

}  // namespace

// Answers the prepared page numbered PageCount, or null when that index is outside the list. The
// stream is positioned at its end, so what the caller writes is appended.
TStream* TfrPageBuild::PageStream() const {
  TfrEMFPages* pages = Prepared();
  if (!pages || PageCount < 0 || PageCount >= pages->Count()) return nullptr;
  TStream* stream = pages->Pages(PageCount)->Stream;
  if (stream) stream->SetPosition(stream->Size());
  return stream;
}

bool frLetMessagesThrough() {
  constexpr uint64_t kEveryMs = 100;
  static uint64_t last = 0;
  const uint64_t now = GetTickCount64();
  // The subtraction is unsigned. With last at 1000 and now at 1050 the gap is 50, below 100, so
  // nothing is let through. The first call has last at 0 and always passes.
  if (now - last < kEveryMs) return false;
  last = now;
  if (Application != nullptr) Application->ProcessMessages();
  return true;
}

// ============================================================================ building a page

void TfrPageBuild::BuildPage() {
  TfrReport* report = CurrentReport;
  const bool manual = report && report->OnManualBuild.Assigned();
  // With PrintIfEmpty off, the page is skipped when the master data source has no first record. A
  // source that throws on First counts as empty.
  if (report && !report->PrintIfEmpty) {
    bool empty = true;
    try {
      if (TfrDataset* source = Band(btMasterData)->DataSource) {
        source->First();
        empty = source->Eof();
      }
    } catch (const Exception&) {
      empty = true;
    }
    if (empty) {
      if (AppendToPrevious) ++PageCount;
      return;
    }
  }
  NoRepeatHeaders = false;
  if (!RecordOnly) {
    Page->RunScript();
    // The previous page ended exactly at its bottom limit and leaves no room. The page then starts
    // a fresh prepared page, and PageCount catches up with the prepared count.
    if (AppendToPrevious && ContinueY == ContinueBottom) {
      AppendToPrevious = false;
      FooterDone = false;
      PageCount = PreparedCount();
    }
    // Once the continued page's footer is printed, its space is taken, so the old bottom limit is
    // kept instead of the page's own.
    BottomLimit = AppendToPrevious && FooterDone ? ContinueBottom : BottomY();
    ColumnIndex = 0;
    XShift = LeftX();
    if (!AppendToPrevious) {
      if (Prepared()) Prepared()->AddPage(Page);
      CurY() = TopY();
      PrintBand(Band(btOverlay));
      PrintBand(Band(btNone));
    } else {
      CurY() = ContinueY;
    }
    // p is compared after the title prints. A changed PageCount means the title broke the page,
    // and NewPage has then already printed the page and column headers.
    const int32_t p = PageCount;
    if (!manual) PrintBand(Band(btReportTitle));
    if (PageCount == p) {
      TfrBand* header = Band(btPageHeader);
      if (IsBandUsed(header) && (header->Flags & flBandOnFirstPage)) PrintBand(header);
      PrintBand(Band(btColumnHeader));
    }
    // Records the position after the headers, so AtFreshTop can tell when a further break would
    // gain no room.
    MarkFreshTop();
  }
  if (!manual) {
    // The deepest data level in use bounds the recursion of DataLoop, from 1 for master only to 3
    // for sub-detail.
    maxLevel_ = IsBandUsed(Band(btSubDetailData)) ? 3
                : IsBandUsed(Band(btDetailData))  ? 2
                : IsBandUsed(Band(btMasterData))  ? 1
                                                  : 0;
    queue_.clear();
    DataLoop(1);
  }
  if (!RecordOnly) {
    if (manual) {
      report->OnManualBuild(Page);
    } else {
      // With NoRepeatHeaders set, a break during the summary prints no column footer. The column
      // footer prints once, its height stays zero while the summary prints, and then the height is
      // restored.
      NoRepeatHeaders = true;
      TfrBand* columnFooter = Band(btColumnFooter);
      PrintBand(columnFooter);
      const int32_t height = columnFooter->Height;
      columnFooter->Height = 0;
      PrintBand(Band(btReportSummary));
      columnFooter->Height = height;
      NoRepeatHeaders = false;
    }
    ContinueY = CurY();
    ContinueBottom = BottomLimit;
    if (ColumnIndex > 0) ContinueY = BottomY();  // a page ended in a later column is not continued
    ColumnIndex = 0;
    XShift = LeftX();
    // The footer printing below may advance PageCount, so the page number is kept here and then
    // moved on by exactly one.
    const int32_t p = PageCount;
    FooterDone = false;
    if (!manual) {
      TfrBand* footer = Band(btPageFooter);
      // The flag is forced on for a moment so that PrintPageFooters' own first-page test passes on
      // page 0. The band's original flags are put back afterwards.
      if ((PageCount == 0 && (footer->Flags & flBandOnFirstPage)) || (footer->Flags & flBandOnLastPage)) {
        const uint16_t flags = footer->Flags;
        footer->Flags |= flBandOnFirstPage;
        FooterDone = IsBandUsed(footer);
        if (FooterDone) PrintPageFooters();
        footer->Flags = flags;
      }
    }
    FireEndPage(PageCount);
    PageCount = p + 1;
  }
  LastPrintedBand = nullptr;
}

// While a page is only being recorded, the band goes into the replay list as a print entry instead
// of printing.
void TfrPageBuild::PrintBand(TfrBand* B) {
  if (!B) return;
  if (RecordOnly)
    AddReplayEntry(B, 0);
  else
    B->Print();
}

// Every chain is searched, names are matched without regard to case, and only the first match
// prints. It calls Print directly, whatever RecordOnly says.
void TfrPageBuild::PrintBandNamed(const AnsiString& AName) {
  for (TfrBand* first : BandChains)
    for (TfrBand* b = first; b; b = b->NextBand)
      if (b->BandView && AnsiSameText(b->BandView->Name, AName)) {
        b->Print();
        return;
      }
}

void TfrPageBuild::RestartBand(TfrBand* B, int32_t N) {
  if (!B) return;
  B->LineNo = N;
  for (TfrView* o : B->BandObjects)
    if (auto* memo = dynamic_cast<TfrMemoView*>(o)) memo->LastPrintedText.clear();
}

// ============================================================================ data loop

void TfrPageBuild::Queue(TfrBand* B) {
  // Null bands, such as a missing header or footer, are ignored.
  if (B) queue_.push_back(B);
}

void TfrPageBuild::FlushQueue() {
  // The queue is swapped out before printing, so bands queued while these print go into a fresh
  // queue and are not lost. Only bands in use print.
  std::vector<TfrBand*> due;
  due.swap(queue_);
  for (TfrBand* b : due)
    if (IsBandUsed(b)) PrintBand(b);
}

void TfrPageBuild::QueueGroupHeaders(TfrBand* From) {
  // Queues the given group and every group inside it, in order, bumping both line counters of
  // each.
  for (TfrBand* g = From; g; g = g->NextGroupBand) {
    ++g->LineNo;
    ++g->LineThroughNo;
    Queue(g);
  }
}

void TfrPageBuild::DataLoop(int32_t Level) {
  static constexpr uint8_t dataTypes[] = {btMasterData, btDetailData, btSubDetailData};
  // Level runs from 1 to 3 and picks the data type of that level. Every band of that type in the
  // chain is looped in turn.
  for (TfrBand* b = Band(dataTypes[Level - 1]); b; b = b->NextBand) {
    TfrDataset* source = b->DataSource;
    if (!source) continue;
    source->First();
    if (RecordOnly) {
      AddReplayEntry(b, 1);
    } else {
      RestartBand(b, 1);
      b->LineThroughNo = 1;
    }
    for (TfrBand* g = b->FirstGroupBand; g; g = g->NextGroupBand) {
      RestartBand(g, 0);
      g->LineThroughNo = 0;
    }
    // An empty source queues nothing and prints no footer.
    if (source->Eof()) continue;
    QueueGroupHeaders(b->FirstGroupBand);
    // Headers are only queued, so they can wait until a record actually prints.
    Queue(b->Header);
    if (b->Footer) b->Footer->ResetTotals();
    do {
      frLetMessagesThrough();  // records of no height never break a page, where messages pass
      if (frBuildStopped()) break;
      Queue(b);
      // Flushing now prints this record even if its detail level turns out empty.
      if (b->PrintIfSubsetEmpty) FlushQueue();
      bool printed = true;
      if (Level < maxLevel_) {
        DataLoop(Level + 1);
        // A non-empty queue means the detail level printed nothing. Only this record is dropped:
        // with a queue of group header, header and record, the two headers wait for the next
        // record that has details.
        if (!queue_.empty()) {
          if (b->PrintIfSubsetEmpty) {
            FlushQueue();
          } else {
            queue_.pop_back();
            printed = false;
          }
        }
      } else {
        FlushQueue();
      }
      source->Next();
      for (TfrBand* g = b->FirstGroupBand; g; g = g->NextGroupBand) {
        // The group counts as changed at the end of the data, when its stored value is empty, when
        // no parser exists, or when the condition evaluated on the new record differs.
        const bool changed = source->Eof() || g->GroupValue.IsEmpty() || !ReportParser ||
                             !(ReportParser->EvalPostfix(g->Condition) == g->GroupValue);
        if (!changed) continue;
        bool movedBack = true;
        if (!source->Eof()) try {
            // Steps back so that the footers are printed against the group's last record. If Prior
            // throws, the source stays where it is and is not moved forward again.
            source->Prior();
          } catch (const Exception&) {
            movedBack = false;
          }
        // Inner groups close first, from the innermost back to g, and then g itself. Only the
        // outermost changed group is handled, because of the break below.
        for (TfrBand* x = b->LastGroupBand; x && x != g; x = x->PrevGroupBand) {
          Queue(x->Footer);
          RestartBand(x, 0);
          if (x->Footer) RestartBand(x->Footer, 0);
        }
        Queue(g->Footer);
        FlushQueue();
        if (source->Eof()) break;
        if (movedBack) source->Next();
        if (g->FormNewPage && g->Visible) BreakPage();
        QueueGroupHeaders(g);
        RestartBand(b, 0);
        break;
      }
      if (RecordOnly) {
        AddReplayEntry(b, 2);
      } else if (printed) {
        ++RecordCount;
        ++b->LineThroughNo;
        ++b->LineNo;
        // No break follows the last record, so FormNewPage never leaves an empty page behind.
        if (!source->Eof() && b->FormNewPage && b->Visible) BreakPage();
      }
    } while (!frBuildStopped() && !source->Eof());
    // Bands still queued mean no record printed since them. The footer is skipped and only the
    // last queued band is dropped.
    if (queue_.empty())
      PrintBand(b->Footer);
    else
      queue_.pop_back();
  }
}

// ============================================================================ breaks

namespace {
// Counts the breaks in progress: each TfrBreakScope adds one while it lives.
int32_t breaksUnderway = 0;
}  // namespace

TfrBreakScope::TfrBreakScope() { ++breaksUnderway; }
TfrBreakScope::~TfrBreakScope() { --breaksUnderway; }
bool TfrBreakScope::Underway() { return breaksUnderway > 0; }

bool TfrPageBuild::BreakPage() {
  if (TfrBreakScope::Underway()) return false;
  TfrBreakScope breaking;
  NewPage();
  MarkFreshTop();
  return true;
}

void TfrPageBuild::MarkFreshTop() {
  freshY_ = CurY();
  freshPage_ = PreparedCount();
  freshColumn_ = ColumnIndex;
}

bool TfrPageBuild::AtFreshTop() {
  return CurY() == freshY_ && PreparedCount() == freshPage_ && ColumnIndex == freshColumn_;
}

void TfrPageBuild::NewPage() {
  // Before the page footer and new page, the progress display is given the number of the page
  // about to start.
  if (CurrentReport) CurrentReport->ShowProgressCount(PageCount + 1);
  if (!NoRepeatHeaders) PrintBand(Band(btColumnFooter));
  PrintPageFooters();
  // The bottom limit goes back to the page's own bottom, since a new page never continues the
  // previous one.
  BottomLimit = BottomY();
  if (Prepared()) Prepared()->AddPage(Page);
  AppendToPrevious = false;
  PrintBand(Band(btOverlay));
  // Objects outside every band belong on each page.
  PrintBand(Band(btNone));
  CurY() = TopY();
  PrintBand(Band(btPageHeader));
  PrintBand(Band(btColumnHeader));
}

bool TfrPageBuild::BreakColumn(TfrBand* B) {
  if (TfrBreakScope::Underway()) return false;
  TfrBreakScope breaking;
  // Moves right when a column is left. With ColWidth 300, ColGap 20 and XShift 40, the next column
  // starts at 360. The last column breaks the page instead.
  if (ColumnIndex < Page->ColCount - 1) {
    PrintBand(Band(btColumnFooter));
    ++ColumnIndex;
    XShift += Page->ColWidth + Page->ColGap;
    CurY() = ColumnTopY;
    PrintBand(Band(btColumnHeader));
  } else {
    NewPage();
  }
  // Group headers that come before B in the chain are repeated only with RepeatHeader set.
  // Repeating is true while each one prints.
  for (TfrBand* q = Band(btGroupHeader); q && q != B; q = q->NextBand) {
    q->Repeating = true;
    if ((q->Flags & flBandRepeatHeader) && !NoRepeatHeaders) PrintBand(q);
    q->Repeating = false;
  }
  if (B && B->IsDataBand() && B->Header && (B->Header->Flags & flBandRepeatHeader)) PrintBand(B->Header);
  MarkFreshTop();
  return true;
}

void TfrPageBuild::PrintPageFooters() {
  ColumnIndex = 0;
  XShift = LeftX();
  TfrBand* footer = Band(btPageFooter);
  // When page 0 has no first-page footer, nothing prints and PageCount just jumps to the prepared
  // count. With PageCount 2 and 4 prepared pages, pages 2 and 3 get footers.
  if (PageCount != 0 || (footer->Flags & flBandOnFirstPage))
    while (PageCount < PreparedCount()) {
      // A continued page whose footer is already printed is counted without a second footer.
      if (!(AppendToPrevious && FooterDone)) {
        FireEndPage(PageCount);
        PrintBand(footer);
      }
      ++PageCount;
    }
  PageCount = PreparedCount();
}

// ============================================================================ replay

bool TfrPageBuild::Replay(bool Force) {
  while (ReplayPos < ReplayList.size()) {
    // The entry is copied, so it stays valid even if the list grows while a band prints.
    const TfrReplayEntry entry = ReplayList[ReplayPos];
    TfrBand* b = entry.Band;
    switch (entry.Action) {
      case 0:
        // ReplayPos is not advanced on these returns, so the next call resumes at the same entry.
        if (InterruptedBand) {
          InterruptedBand->RunSubreports();
          if (InterruptedBand) return true;
        } else if (Force) {
          Force = false;
          // Forcing happens once, and under a break scope the band is cut off at the edge instead
          // of breaking.
          TfrBreakScope cutOff;  // it may not ask for a page
          b->Print();
        } else if (b->Print()) {
          return true;  // tried again on the next page
        }
        break;
      case 1:
        if (b->DataSource) b->DataSource->First();
        RestartBand(b, 1);
        break;
      default:
        if (b->DataSource) b->DataSource->Next();
        ++RecordCount;
        ++b->LineThroughNo;
        ++b->LineNo;
        break;
    }
    ++ReplayPos;
  }
  return false;
}

// ============================================================================ the report's answers

TfrBandBox TfrReport::BandBox(TfrBand* Band) {
  // A null band yields an all-default box. The other answers likewise fall back to empty, btNone,
  // null or 0.
  if (!Band) return {};
  return {Band->Left, Band->Top, Band->Width, Band->Height, Band->TypeOfBand, Band->Flags};
}
AnsiString TfrReport::BandName(TfrBand* Band) { return Band ? Band->Name : AnsiString(); }
uint8_t TfrReport::BandType(TfrBand* Band) { return Band ? Band->TypeOfBand : uint8_t(btNone); }
TfrBand* TfrReport::PrescanDataBand() { return PrescanBand; }
bool TfrReport::HasCrossCells(TfrBand* Band) { return Band && Band->HasCrossCells(); }
TfrBand* TfrReport::TotalsSource(TfrBand* Band) { return Band ? Band->TotalsSource : nullptr; }
void TfrReport::SetTotalsSource(TfrBand* Band, TfrBand* Source) {
  if (Band) Band->TotalsSource = Source;
}
void TfrReport::AddTotal(TfrBand* Band, const AnsiString& Key, const Variant& Initial) {
  if (Band) Band->AddTotal(Key, Initial);
}
Variant TfrReport::GetTotal(TfrBand* Band, const AnsiString& Key) {
  return Band ? Band->GetTotal(Key) : Variant(0);
}

// ============================================================================ the band views' link

namespace {

class TRunTimeBandLink : public TfrBandLink {
 public:
  int32_t GetGeometry(TfrBand* B, TGeometry Which) override {
    switch (Which) {
      // Any value other than left, top or width reads or writes the height.
      case gLeft:
        return B->Left;
      case gTop:
        return B->Top;
      case gWidth:
        return B->Width;
      default:
        return B->Height;
    }
  }
  void SetGeometry(TfrBand* B, TGeometry Which, int32_t Value) override {
    switch (Which) {
      case gLeft:
        B->Left = Value;
        break;
      case gTop:
        B->Top = Value;
        break;
      case gWidth:
        B->Width = Value;
        break;
      default:
        B->Height = Value;
        break;
    }
  }
  bool GetVisible(TfrBand* B) override { return B->Visible; }
  void SetVisible(TfrBand* B, bool Value) override { B->Visible = Value; }
  bool GetBreaked(TfrBand* B) override { return B->Breaked; }
  void SetBreaked(TfrBand* B, bool Value) override { B->Breaked = Value; }
  void SetChild(TfrBand* B, TfrBand* Child) override { B->ChildLink = Child; }
  void SetCondition(TfrBand* B, const AnsiString& Condition) override {
    // Without a parser, the raw text is stored as the condition.
    B->Condition = ReportParser ? ReportParser->ToPostfix(Condition) : Condition;
  }
  void SetDataSource(TfrBand* B, const AnsiString& Source) override {
    // The old sources are released before the new one is set.
    B->ReleaseDataSources();
    B->SetDataSource(Source);
  }
  bool HasDataSource(TfrBand* B) override { return B->DataSource != nullptr; }
  // A band without a source never reports end of data.
  bool Eof(TfrBand* B) override { return B->DataSource && B->DataSource->Eof(); }
  void Move(TfrBand* B, TMove Where) override {
    if (!B->DataSource) return;
    // Any move other than first or next goes to the prior record.
    if (Where == mvFirst)
      B->DataSource->First();
    else if (Where == mvNext)
      B->DataSource->Next();
    else
      B->DataSource->Prior();
  }
};

TRunTimeBandLink runTimeBandLink;

// The band LINE# and LINETHROUGH# count: the band itself when it has a source, else the first
// band of its chain.
TfrBand* CurrentLineBand() {
  TfrBand* b = CurrentBand;
  if (!b || b->DataSource) return b;
  while (b->PrevBand) b = b->PrevBand;
  return b;
}

AnsiString Unquoted(const AnsiString& Text) {
  AnsiString t = Trim(Text);
  // Strips one matching pair of quotes after trimming, so a name padded with spaces and wrapped in
  // single quotes comes back bare. A lone quote or a mismatched pair is left as it is.
  if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
    t = t.substr(1, t.size() - 2);
  return t;
}

}  // namespace

void frInstallBandLink() { BandLink = &runTimeBandLink; }

// ============================================================================ values and functions

bool frBuildValue(const AnsiString& Name, Variant& Value) {
  TfrPageBuild* page = frPageBuild(CurrentPage);
  if (Name == "LINE#" || Name == "LINETHROUGH#") {
    TfrBand* b = CurrentLineBand();
    // Without a band the value is 0.
    Value = !b ? 0 : Name == "LINE#" ? b->LineNo : b->LineThroughNo;
  } else if (Name == "COLUMN#") {
    Value = CurrentPage ? CurrentPage->CrossColumn : 0;
  } else if (Name == "CURRENT#") {
    Value = page ? page->RecordCount : 0;
  } else if (Name == "CURY") {
    Value = CurrentPage ? CurrentPage->CurY : 0;
  } else if (Name == "FREESPACE") {
    // With BottomLimit 1000 and CurY 640, FREESPACE is 360.
    Value = page ? page->BottomLimit - page->CurY() : 0;
  } else if (Name == "PAGEHEIGHT") {
    Value = page ? page->BottomLimit : 0;
  } else if (Name == "PAGEWIDTH") {
    Value = CurrentPage ? CurrentPage->RightX() : 0;
  } else {
    return false;
  }
  return true;
}

bool frBuildFunction(const AnsiString& Name, const Variant& P1) {
  if (Name == "NEWPAGE") {
    // Only counts a request on the current band, and the break itself comes later. SHOWBAND, by
    // contrast, prints at once.
    if (CurrentBand) ++CurrentBand->PendingNewPages;
  } else if (Name == "NEWCOLUMN") {
    if (CurrentBand) ++CurrentBand->PendingNewColumns;
  } else if (Name == "SHOWBAND") {
    // The argument is unquoted before lookup, so a quoted or unquoted band name both match.
    if (TfrPageBuild* page = frPageBuild(CurrentPage)) page->PrintBandNamed(Unquoted(P1.AsString()));
  } else {
    return false;
  }
  return true;
}
