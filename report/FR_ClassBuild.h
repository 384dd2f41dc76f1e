// The page build: the run-time bands a report page is set up into (TfrBand) and the page's
// run-time state while it builds prepared pages (TfrPageBuild): band printing, totals and
// cross-tab cells, the page loop with its data levels, groups, breaks and the sub-report replay.
//
// Sections: engine-wide state / run-time band / page build / values the expressions read.
//
// Sources: FR_ClassPage.cpp (page set-up, named page properties, release), FR_ClassBandPrint.cpp
// (printing one band), FR_ClassTotals.cpp (totals and cross-tab cells), FR_ClassBuild.cpp (the
// page loop, breaks, replay, and the report's answers about run-time bands).
//
// Thread contract: UI thread only; the engine-wide state serves one build at a time
// (TfrReport::PrepareReport refuses a second build while one runs).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "report/FR_ClassReport.h"
#include "report/FR_Pars.h"

class TfrDataset;
class TfrPageBuild;

// ============================================================================ engine-wide state

// CurY and BottomLimit when the previous report page finished, for a page printed on top of it.
extern int32_t ContinueY, ContinueBottom;
// The page footer of the current prepared page has been printed.
extern bool FooterDone;
// The data band whose totals the registration pass is filling.
extern TfrBand* PrescanBand;
// The build was asked to stop (STOPREPORT, a calculation error, Cancel, the session ending).
inline bool frBuildStopped() { return MasterReport && MasterReport->StopRequested(); }
// Lets the window messages through (the progress window's Cancel) when a tenth of a second has
// passed since it last did; answers whether it did.  Long work calls it often and cheaply.
bool frLetMessagesThrough();

// ============================================================================ run-time band

constexpr int32_t frMaxSubreports = 63;

// The run-time counterpart of a band view (or of a band type the page has no view for).
class TfrBand : public TObject {
 public:
  TfrBand(uint8_t ATypeOfBand, TfrPageBuild* APage);
  ~TfrBand() override;
  TfrBand(const TfrBand&) = delete;
  TfrBand& operator=(const TfrBand&) = delete;

  TfrPageBuild* Page;
  TfrBandView* BandView = nullptr;
  uint16_t Flags = 0;
  TfrBand *NextBand = nullptr, *PrevBand = nullptr;
  TfrBand *NextGroupBand = nullptr, *PrevGroupBand = nullptr;
  TfrBand *FirstGroupBand = nullptr, *LastGroupBand = nullptr;
  TfrBand* ChildLink = nullptr;
  TfrBand* TotalsSource = nullptr;
  int32_t FirstSubreportIndex = 0;
  int32_t SubreportBottom = 0;
  bool SubreportsDone = true;
  bool SubreportDoneFlags[frMaxSubreports] = {};
  int32_t LineNo = 1, LineThroughNo = 1;
  Variant GroupValue;
  TfrBand *Header = nullptr, *Footer = nullptr;
  TfrBand* OwnerDataBand = nullptr;
  TfrBand* ChainLast = nullptr;
  TfrVariables Totals;
  int32_t TotalsCount = 0;
  // Records gathered per column-prefixed total (the divisor of a column's average).
  std::map<AnsiString, int32_t> ColumnCounts;
  bool Repeating = false;
  int32_t MaxHeight = -1;
  int32_t ColumnNo = 1;
  int32_t ColumnStartX = 0;
  bool KeepScriptY = false;
  int32_t MaxCrossCount = 0;
  bool SkipScriptOnce = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t PrintedHeight = 0;
  uint8_t TypeOfBand;
  AnsiString Name;
  bool PrintIfSubsetEmpty = false, FormNewPage = false, Stretched = false, Breaked = false,
       PrintChildIfInvisible = false, Visible = true;
  std::vector<TfrView*> BandObjects;  // not owned
  TStringList Memo, Script;
  TfrDataset* DataSource = nullptr;
  bool OwnsDataSource = false;
  TfrDataset* CrossSource = nullptr;
  bool OwnsCrossSource = false;
  AnsiString Condition;  // group headers: postfix form
  int32_t PendingNewPages = 0, PendingNewColumns = 0;

  void SetDataSource(const AnsiString& Text);
  void ReleaseDataSources();
  // Runs the band's script (already compiled at set-up).
  void RunScript();
  // Prints the band at the page's CurY; true when it had to break the page or column first or
  // its sub-reports are unfinished.
  bool Print();
  void PrintAtCursor();
  int32_t MeasureHeight();
  int32_t CalcStretchedHeight();
  void StretchObjects(int32_t H);
  void RestoreObjectHeights();
  bool EnsureRoom(int32_t Y, int32_t H, bool TestOnly);
  // Whether this band may start a page or column break now.
  bool MayBreak() const;
  void PrintSplit();
  bool PrintObjects();
  void PrintObject(TfrView* Obj);
  void StartSubreports();
  void RunSubreports();

  // Totals and cross-tab cells (FR_ClassTotals.cpp).
  bool HasCrossCells() const;
  void AddTotal(const AnsiString& Key, const Variant& InitialValue);
  Variant GetTotal(const AnsiString& Key);
  void AccumulateTotals();
  void ResetTotals();
  void PrintCrossRow();
  void PrintCrossCells(TfrBand* RowBand, int32_t X);
  bool IsDataBand() const {
    return TypeOfBand == btMasterData || TypeOfBand == btDetailData || TypeOfBand == btSubDetailData;
  }

 private:
  int32_t MeasureObjects(bool Cross);
  void CheckCrossWidth(int32_t W, int32_t& X, int32_t StartPage);
  // A sub-report view of BandObjects (FirstSubreportIndex on) by its place among them.
  TfrSubReportView* Subreport(size_t Index) const;
};

// ============================================================================ page build

// Marks a page or column break at work while it lives: the bands such a break prints (footers,
// overlay, headers, repeated headers, a cross row's new sheet) never start another break, they
// end cut off where they are.
class TfrBreakScope {
 public:
  TfrBreakScope();
  ~TfrBreakScope();
  TfrBreakScope(const TfrBreakScope&) = delete;
  TfrBreakScope& operator=(const TfrBreakScope&) = delete;
  static bool Underway();
};

// One entry of a sub-report page's recording: print the band, or move its source.
struct TfrReplayEntry {
  TfrBand* Band;
  uint8_t Action;  // 0 print, 1 first record, 2 next record
};

// A report page while it is built: made by TfrPage::PrepareForBuild, freed by ReleaseBuild.
class TfrPageBuild {
 public:
  explicit TfrPageBuild(TfrPage* APage);
  ~TfrPageBuild();
  TfrPageBuild(const TfrPageBuild&) = delete;
  TfrPageBuild& operator=(const TfrPageBuild&) = delete;

  TfrPage* Page;
  TfrBand* BandChains[frBandTypeCount] = {};
  int32_t ColumnIndex = 0;
  int32_t ColumnTopY = 0;
  int32_t XShift = 0;
  std::vector<TfrReplayEntry> ReplayList;
  uint8_t RecordOnly = 0;
  size_t ReplayPos = 0;
  TfrBand* InterruptedBand = nullptr;
  int32_t RecordCount = 1;
  TfrBand* LastPrintedBand = nullptr;
  bool NoRepeatHeaders = false;
  int32_t BottomLimit = 0;

  // Geometry while building (page units).
  int32_t TopY() const;
  int32_t BottomY() const;
  int32_t LeftX() const { return Page->LeftX(); }
  int32_t RightX() const { return Page->RightX(); }
  int32_t& CurY() { return Page->CurY; }
  TfrBand* Band(uint8_t Type) const { return BandChains[Type]; }

  // Set-up (FR_ClassPage.cpp).
  void LinkBands();
  void PrepareFieldsAndTotals();
  void RegisterBandTotals(TfrBand* B);
  bool IsBandUsed(const TfrBand* B) const;

  // The page loop (FR_ClassBuild.cpp).
  void BuildPage();
  void PrintBand(TfrBand* B);
  void PrintBandNamed(const AnsiString& AName);
  void RestartBand(TfrBand* B, int32_t N);
  void AddReplayEntry(TfrBand* B, uint8_t Action) { ReplayList.push_back({B, Action}); }
  void ClearReplay() { ReplayList.clear(); }
  // Force prints the first band due even where it does not fit (cut off at the page's edge).
  bool Replay(bool Force = false);
  // Both answer whether they broke: a break asked for while another is at work does nothing.
  bool BreakPage();
  bool BreakColumn(TfrBand* B);
  // Whether nothing was printed since the page or column began with its headers: another break
  // would give a band no more room.
  bool AtFreshTop();
  void PrintPageFooters();
  // The stream of the prepared page being filled.
  TStream* PageStream() const;

 private:
  void DataLoop(int32_t Level);
  void Queue(TfrBand* B);
  void FlushQueue();
  void QueueGroupHeaders(TfrBand* From);
  void RegisterType(uint8_t Type);
  void NewPage();
  void MarkFreshTop();
  std::vector<TfrBand*> queue_;
  int32_t freshY_ = -1, freshPage_ = -1, freshColumn_ = -1;
  int32_t maxLevel_ = 0;
};

// The build of Page while it is set up, or nullptr.
TfrPageBuild* frPageBuild(TfrPage* Page);
// Points the band views' link (TfrBandLink) at the run-time bands.
void frInstallBandLink();

// ============================================================================ values the expressions read

// LINE#, LINETHROUGH#, COLUMN#, CURRENT#, CURY, FREESPACE, PAGEHEIGHT, PAGEWIDTH while a page
// builds; false for other names or when no page builds.
bool frBuildValue(const AnsiString& Name, Variant& Value);
// NEWPAGE, NEWCOLUMN and SHOWBAND(name); false for other names.
bool frBuildFunction(const AnsiString& Name, const Variant& P1);
