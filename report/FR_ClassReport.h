// The FR_Class unit's report component: TfrReport, the one object an application uses to load a
// report definition, build its prepared pages and compute the values its expressions ask for;
// the definition's page list; the value lookup, the engine functions and the formatting of
// bracket expressions; and the report definition file.
//
// Sections: engine-wide state / page geometry / definition page / page list / prepared pages /
// export filter / report / values and formatting / definition file.
//
// Sources: FR_ClassReport.cpp (construction, loading and saving entry points, the build passes,
// printer choice, dispatchers), FR_ClassValues.cpp (names, functions, formats, the calculation
// error), FR_ClassFile.cpp (the definition's byte layout: header, pages, objects, dictionary,
// report information, the base view record).
//
// Thread contract: UI thread only; the engine-wide state serves one build, print or export at a
// time.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Exceptions.h"
#include "platform/ui/Controls.h"
#include "report/FR_Class.h"
#include "report/FR_ClassDict.h"
#include "report/FR_ClassFuncs.h"

class TfrDataset;
class TfrPageBuild;
class TfrPreview;
class TfrRecordWriter;
class TPrinter;

// The " #" format suffix of a bracket expression, read: the format code it names (OwnCode;
// otherwise the view's code stands) and its format text.
struct TfrBracketFormat {
  bool OwnCode = false;
  int32_t Code = 0;
  AnsiString Text;
};
// Finds and reads the format suffix of a bracket's inner text: false when there is none;
// otherwise Length is the length of the expression before it.
bool ReadFormatSuffix(const AnsiString& Inner, size_t& Length, TfrBracketFormat& Format);

// Where a report keeps what it remembered of one expression's lookup, so that the next lookup of
// the same text reaches it without hashing the text.  Only a place: what is found there is
// checked as any remembered lookup is.
struct TfrMissHint {
  uint64_t Generation = 0;  // of the report's remembered lookups (0: none yet)
  const void* Entry = nullptr;
};
// A generation no report has had yet.
uint64_t frNextMissesGeneration();

// A bracket expression read once, kept with a memo line while the line's text stays as it was:
// its inner text and, when it has a format suffix, the expression without it and the suffix read.
struct TfrBracketText {
  AnsiString Inner;
  bool HasFormat = false;
  AnsiString Expression;  // HasFormat only
  TfrBracketFormat Format;
  mutable TfrMissHint Hint;  // for the expression's lookup
};
void ReadBracketText(const AnsiString& Inner, TfrBracketText& Bracket);

// ============================================================================ engine-wide state

extern TfrReport* MasterReport;
// Pages prepared so far in the current pass (PAGE# is one more) and the counting pass's total.
extern int32_t PageCount;
extern int32_t TotalPages;
extern bool BuildError;
extern AnsiString ErrorText;
extern TDateTime StartDate;
extern TDateTime StartTime;
extern bool DialogCancelled;
extern bool AppendToPrevious;
// The bracket expression being expanded and its value (VALUE).
extern Variant CurrentValue;
extern AnsiString CurrentExpression;
// The name GetValue is evaluating as an expression.
extern AnsiString EvaluationGuard;
// Set while aggregate bands are pre-scanned: values are not formatted, undefined names pass.
extern bool PrescanMode;

// Message boxes of the engine ("Error" boxes of the reader and the build).  Unset: the
// application's message box.  Tests record them.
using TfrMessageBoxProc = std::function<void(const AnsiString& Text, const AnsiString& Caption)>;
extern TfrMessageBoxProc frMessageBoxProc;
void frErrorBox(const AnsiString& Text);
// The password prompt of a protected definition: true and the entry when confirmed.  Unset: no
// prompt can be shown, which counts as cancelled.
extern std::function<bool(AnsiString& Entry)> frPasswordPrompt;

// ============================================================================ page geometry

// Page units per inch: a length of L tenths of a millimetre is L x this / 254 page units.
constexpr double PageUnitsPerInch = 91.6256157635468;
// Tenths of a millimetre in page units, rounded halves to even.
int32_t frPageUnits(int32_t Tenths);

// A sheet as the printer measures it: device dots and page units.
struct TfrPageGeometry {
  int32_t DotsWidth = 0, DotsHeight = 0;
  int32_t FullWidth = 0, FullHeight = 0;
  int32_t DotsOffsetX = 0, DotsOffsetY = 0;
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t DotsPrintWidth = 0, DotsPrintHeight = 0;
  int32_t PrintWidth = 0, PrintHeight = 0;
};

// ============================================================================ definition page

constexpr uint8_t ptReport = 0, ptDialog = 1;

// A page of a report definition: paper, margins, columns and, for dialog pages, the form's
// placement; its objects in list order (owned).  Building a page belongs to the page build,
// which subclasses the build steps and answers for the page's run-time bands.
class TfrPage : public TfrObject {
  PL_CLASS(TfrPage)
 public:
  TfrPage();
  ~TfrPage() override;
  TfrPage(const TfrPage&) = delete;
  TfrPage& operator=(const TfrPage&) = delete;

  int32_t pgSize = 9;                       // paper code
  int32_t pgWidth = 2100, pgHeight = 2970;  // tenths of a millimetre
  TRect pgMargins{};                        // left, top, right, bottom in page units
  uint8_t pgOr = 0;                         // 0 portrait, 1 landscape
  int32_t pgBin = 0xFFFF;                   // the device's default source
  int16_t PrintToPrevPage = 0;
  int16_t UseMargins = -1;  // objects are placed inside the margins
  int32_t ColCount = 1, ColGap = 0;
  int32_t ColWidth = 0;  // computed when the page is set up for a build; not stored
  uint8_t PageType = ptReport;
  AnsiString Name;
  uint8_t BorderStyle = 3;
  AnsiString Caption = "Form";
  TColor Color = clBtnFace;
  int32_t FormLeft = 220, FormTop = 120, FormWidth = 380, FormHeight = 300;
  uint8_t Position = 4;
  TStringList* Script;
  TList* Objects;  // TfrView*, owned
  bool Visible = true;
  bool Skip = false;
  int32_t PageNumber = 0;
  uint8_t Mode = 0;
  TfrPageGeometry Geometry;
  // Working values of a build: the current vertical position (CURY) and cross column (COLUMN#).
  int32_t CurY = 0;
  int32_t CrossColumn = 0;
  // A dialog page's window while it is shown.
  TForm* PageForm = nullptr;

  // Keeps the paper just read.  The geometry is the virtual printer's for that sheet: the sheet
  // in page units with a 1.25 mm unprintable edge.
  virtual void SetPaper(int32_t ASize, int32_t AWidth, int32_t AHeight, uint8_t AOr, int32_t ABin);
  // The printable left and right edges: the margins when the page uses them (a margin of 0
  // leaves that side to the printer), else the whole sheet.
  int32_t LeftX() const;
  int32_t RightX() const;
  virtual void ReadFromStream(TStream* Stream);
  virtual void WriteToStream(TStream* Stream);
  TfrView* FindObject(const AnsiString& AName);
  // Frees every object of the page.
  void ClearObjects();

  // The build steps the passes call (the page build, FR_ClassBuild.h).
  virtual void PrepareForBuild();
  // A dialog page's set-up: its controls placed on PageForm, its script run, and the window shown
  // modally unless the script settled it; Cancel sets DialogCancelled.
  void OpenDialog();
  virtual void PrepareFieldsAndTotals();
  virtual void BuildPage();
  virtual void ReleaseBuild();
  virtual void RunScript();
  // RunScript with a script error handed to the calculation error, as a dialog page's window
  // runs it when it opens.
  void RunScriptGuarded();
  // Name := "Page" and the first number from 1 to 10000 that no other page uses (UsedNames: the
  // other pages' names upper-cased).
  void MakeDefaultName(const std::set<AnsiString>& UsedNames);
  // What the build knows of the page while it runs: the data source of its data band of a type,
  // its band for objects outside any band; a script's CURY assignment.
  virtual TfrDataset* BandDataSource(uint8_t BandType);
  virtual TfrBand* NoneBand();
  virtual void SetCurY(int32_t Value);
  // Named access of scripts and expressions ("WIDTH", "LEFTMARGIN", ...).
  void SetProperty(const AnsiString& AName, const Variant& Value) override;
  Variant GetProperty(const AnsiString& AName) override;
  void RegisterProperties() override;
  // The printer's paper names joined with ";" ("No data" without any) and their codes.
  static AnsiString PaperNamesText();
  static std::vector<int32_t> PaperCodeValues();

  // The run-time state while the page is set up for a build (owned), else nullptr.
  TfrPageBuild* Build = nullptr;
  bool Prepared = false;
};

// ============================================================================ page list

class TfrPages {
 public:
  explicit TfrPages(TfrReport* AParent) : Parent(AParent) {}
  ~TfrPages();
  TfrPages(const TfrPages&) = delete;
  TfrPages& operator=(const TfrPages&) = delete;

  int32_t Count() const { return int32_t(pages_.size()); }
  TfrPage* Pages(int32_t Index) const { return pages_[size_t(Index)]; }
  void Clear();
  TfrPage* Add();
  // Takes a page made elsewhere (a page build's own class).
  void AddPage(TfrPage* Page);
  // The page and object part of a definition, with the dictionary given.
  void LoadFromStream(TStream* Stream, TfrDataDictionary* Dictionary);
  void SaveToStream(TStream* Stream, TfrDataDictionary* Dictionary);
  void PrepareAlignedViews();
  // Exchanges the pages of two lists (a definition read aside is taken over).
  void Swap(TfrPages& Other) { pages_.swap(Other.pages_); }

  TfrReport* Parent;
  // The header as last read, taken over by the report once the whole definition is read.
  int16_t UseDefaultPrinterRead = 0, TwoPassRead = 0;
  AnsiString PrinterNameRead;

 private:
  std::vector<TfrPage*> pages_;
  // The block the object records of the last save were gathered in: kept, so the next save
  // gathers into memory already grown and hands its stream the records in one write.
  AnsiString records_;
};

// ============================================================================ prepared pages

// One prepared page: its paper, margins and geometry, and the printed form of its objects.
struct TfrPreparedPage {
  TRect PageRect{};  // the preview's layout
  uint16_t PaperSize = 0;
  int32_t PaperWidth = 0, PaperHeight = 0;  // tenths of a millimetre
  uint8_t Orientation = 0;
  int32_t PaperBin = 0;
  uint8_t InsideMargins = 0;  // the objects' coordinates already hold the margins
  TRect Margins{};            // left, top, right, bottom in page units
  TfrPageGeometry Geometry;
  uint8_t InUse = 0;                // cleared: the next Draw releases the parsed objects
  TMemoryStream* Stream = nullptr;  // owned: version byte, then object records
  TfrPage* Page = nullptr;          // owned: the objects parsed from Stream, while in use
};

// The prepared-report file's version and the page stream's.
constexpr uint8_t frPreparedVersion = 25;

// The pages a build produced, and the prepared-report file (".frp") they are saved in.
class TfrEMFPages {
 public:
  explicit TfrEMFPages(TfrReport* AReport = nullptr);
  ~TfrEMFPages();
  TfrEMFPages(const TfrEMFPages&) = delete;
  TfrEMFPages& operator=(const TfrEMFPages&) = delete;

  int32_t Count() const { return int32_t(pages_.size()); }
  TfrPreparedPage* Pages(int32_t Index) const { return pages_.at(size_t(Index)); }
  void Clear();
  // Appends a page with Page's paper and fires OnBeginPage.
  void AddPage(TfrPage* Page);
  // Appends an empty page with the printer layer's current paper (no event).
  void Add();
  void InsertPage(int32_t Index, TfrPage* Page);
  void DeletePage(int32_t Index);
  // Appends View's prepared record to the page's stream as the view stands.
  void AppendObject(int32_t Index, TfrView* View);
  void LoadPageObjects(int32_t Index);
  void StorePageObjects(int32_t Index);
  // Draws the page scaled into DrawRect of Canvas; with InUse clear it only frees the objects.
  void Draw(int32_t Index, TCanvas* Canvas, const TRect& DrawRect);
  // The object under Pt (page units of the unscaled page): link text, hover cursor, clicks.
  bool HitTest(int32_t Index, const TPoint& Pt, AnsiString& LinkText, TCursor& Cursor, bool Click);
  void ExportPage(int32_t Index);
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);

  TfrReport* Report;

 private:
  // LoadFromStream's reading; the pages change only when the whole file was read.
  void ReadFile(TStream* Stream);

  std::vector<TfrPreparedPage*> pages_;
};

// A new font handle with Font's attributes turned by 90 degrees (escapement and orientation 900);
// the caller deletes it.
HFONT CreateRotatedFont(TFont* Font);

// Opens a link Tag with the desktop (http, https and mailto only); replaceable by tests.
extern std::function<void(const AnsiString& Url)> frOpenUrl;

// ============================================================================ export filter

// What views hand to an export filter while prepared pages are exported: a view's position and
// one memo line at a time.
class TfrExportFilter {
 public:
  virtual ~TfrExportFilter() = default;
  // The filter the preview's save dialog proposes first.
  bool Default = false;
  // The export's steps: the setup dialog (false cancels), document and page brackets.
  virtual bool ShowModal() { return true; }
  virtual void OnBeginDoc() {}
  virtual void OnEndDoc() {}
  virtual void OnBeginPage() {}
  virtual void OnEndPage() {}
  // Before the file is made: may change the name, or veto by clearing Continue.
  TEvent<AnsiString&, bool&> OnBeforeExport;
  TEvent<const AnsiString&> OnAfterExport;
  AnsiString FileName;
  TStream* Stream = nullptr;  // the export file while the export runs
  virtual void OnData(int32_t /*X*/, int32_t /*Y*/, TfrView* /*View*/) {}
  virtual void OnText(const TRect& /*DrawRect*/, int32_t /*X*/, int32_t /*Y*/, const AnsiString& /*Text*/,
                      uint16_t /*FrameSides*/, TfrView* /*View*/) {}
};

// A registered export filter: the filter, the description and the file mask ("*.txt") the
// preview's save dialog offers after prepared-report files.
struct TfrExportFilterInfo {
  TfrExportFilter* Filter = nullptr;
  AnsiString FilterDesc;
  AnsiString FilterExt;
};
constexpr int32_t frMaxExportFilters = 64;
// The registered filters.  The program registers none, so the table stays empty; it is cleared
// when the program ends.
extern TfrExportFilterInfo ExportFilters[frMaxExportFilters];
extern int32_t ExportFilterCount;

// ============================================================================ report

enum TfrReportType : uint8_t { rtSimple, rtMultiple };
enum TfrPreviewZoom : uint8_t { pzDefault, pzPageWidth, pzOnePage, pzTwoPages };
// The preview's toolbar buttons; PreviewButtons holds them as bits in this order.
enum TfrPreviewButton : uint8_t { pbZoom, pbLoad, pbSave, pbPrint, pbFind, pbHelp, pbExit, pbPageSetup };
using TfrPreviewButtons = TSet<TfrPreviewButton, 8>;
template <>
const EnumNames& EnumNamesOf<TfrReportType>();
template <>
const EnumNames& EnumNamesOf<TfrPreviewZoom>();
template <>
const EnumNames& EnumNamesOf<TfrPreviewButton>();

// Parameters as the handlers see them: OnGetValue (ParName, ParValue), OnBeginPage and
// OnEndPage (pgNo).
using TDetailEvent = TEvent<const AnsiString&, Variant&>;
using TEnterRectEvent = TEvent<TStrings*, TfrView*>;
using TFunctionEventR = TEvent<const AnsiString&, const Variant&, const Variant&, const Variant&, Variant&>;
using TProgressEvent = TEvent<int32_t>;
using TBeginPageEvent = TEvent<int32_t>;
using TPageEvent = TEvent<TfrPage*>;
using TBandEvent = TEvent<TfrBand*>;
using TPrintColumnEvent = TEvent<int32_t, int32_t&>;
using TObjectClickEvent = TEvent<TfrView*>;
using TMouseOverObjectEvent = TEvent<TfrView*, TCursor&>;

// Which pages of the page list print.
constexpr int32_t frppAll = 0, frppOdd = 1, frppEven = 2;

// The free texts of a definition.
struct TfrReportInfo {
  AnsiString Comment, ReportName, Author, VersionMajor, VersionMinor, VersionRelease, VersionBuild;
  AnsiString Password;
  TDateTime CreateDate = 0, LastChange = 0;
  uint8_t Protected = 0;
  uint8_t GeneratorVersion = 88;
};

// A window places one report (the GO/NG browser's frReport1) and calls it to load, build and
// show its definition.  No data-manager hook (DataManagerHook) and no designer (DesignerClass)
// exist here: the steps that would call them are left out.
//
// The report answers the views (TfrViewHost) and the data sources, dictionary and function
// libraries (TfrReportHost) while it is CurrentReport; it installs itself when it becomes current.
// Questions about run-time bands belong to the page build, which has none to answer for here.
class TfrReport : public TComponent, public TfrViewHost, public TfrReportHost {
  PL_CLASS(TfrReport)
 public:
  explicit TfrReport(TComponent* AOwner);
  ~TfrReport() override;

  // Published.
  TfrDataset* Dataset = nullptr;
  int32_t DefaultCopies = 1;
  bool DefaultCollate = true;
  bool GrayedButtons = false;
  TfrPreviewZoom InitialZoom = pzDefault;
  bool MDIPreview = false;
  bool ModalPreview = true;
  bool ModifyPrepared = true;
  TComponent* Preview = nullptr;
  uint8_t PreviewButtons = 127;
  bool PrintIfEmpty = true;
  TfrReportType ReportType = rtSimple;
  bool ShowPrintDialog = true;
  bool ShowProgress = true;
  bool StoreInDFM = false;
  AnsiString Title;
  bool RebuildPrinter = false;
  bool UseDefaultDataSetName = false;

  TNotifyEvent OnBeginDoc, OnEndDoc, OnFirstPassBegin, OnPrintReport, OnCustomizeObject;
  TBeginPageEvent OnBeginPage, OnEndPage;
  TDetailEvent OnGetValue;
  TEnterRectEvent OnBeforePrint;
  TFunctionEventR OnUserFunction;
  TProgressEvent OnProgress;
  TPageEvent OnManualBuild;
  TBandEvent OnBeginBand, OnEndBand, OnBeginColumn;
  TPrintColumnEvent OnPrintColumn;
  TObjectClickEvent OnObjectClick;
  TMouseOverObjectEvent OnMouseOverObject;

  // The published forms of the fields above: the two component references watch their
  // component, and the preview's buttons as a set.
  TfrDataset* GetDataset() const { return Dataset; }
  void SetDataset(TfrDataset* Value);
  TfrPreview* GetPreview() const;
  void SetPreview(TfrPreview* Value);
  TfrPreviewButtons GetPreviewButtons() const { return TfrPreviewButtons::FromMask(PreviewButtons); }
  void SetPreviewButtons(TfrPreviewButtons Value) { PreviewButtons = uint8_t(Value.Mask()); }

  TfrPages* Pages;
  TfrEMFPages* EMFPages;
  TfrDataDictionary* Dictionary;
  TfrExportFilter* CurrentFilter = nullptr;
  TfrPage* PageInBuild = nullptr;
  bool TwoPassCopy = false;
  AnsiString PrinterName;
  TMemoryStream* StoredDefinition = nullptr;
  bool RebuildAllowed = false;
  bool Terminated = false;
  int16_t UseDefaultPrinter = 0;
  int16_t TwoPass = 0;
  bool FinalPass = false;
  AnsiString FileName = "Untitled";
  bool SaveAsXml = false;
  TfrReportInfo Info;

  void Clear();
  void ClearReportInfo();
  bool LoadFromFile(const AnsiString& AFileName);
  // Never raises: every failure is an "Error" box.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  bool PrepareReport();
  // Opens the preview of the prepared pages (FR_View.cpp); nothing without pages.
  void ShowPreparedReport();
  TfrView* FindObject(const AnsiString& AName) override;
  void SetPrinterName(const AnsiString& AName);
  // Selects printer NewIndex and applies every page's paper to it; when that fails: an "Error" box,
  // printer OldIndex again, and false.
  bool ChangePrinter(int32_t OldIndex, int32_t NewIndex);
  void ShowProgressCount(int32_t n);
  void FireBeginColumn(TfrBand* Band) { OnBeginColumn(Band); }
  void FirePrintColumn(int32_t ColNo, int32_t& Width) { OnPrintColumn(ColNo, Width); }
  // Printing and export of the prepared pages (FR_ClassPrint.cpp).  PageNumbers: "1,3,5-12",
  // "5-" to the last page, empty for all; PrintPages: frppAll, frppOdd or frppEven.
  void PrintPreparedReport(const AnsiString& APageNumbers, int32_t ACopies, bool ACollate,
                           int32_t APrintPages);
  void PrintStep();
  void PrintPage(int32_t Index);
  // The print job's title: Title, or "Untitled".
  AnsiString JobTitle() const;
  // The page numbers of the list, ranges cut to the prepared pages; a piece that is not a number
  // raises EConvertError.
  std::vector<int32_t> ParsePageList(const AnsiString& APageNumbers);
  void ExportTo(TfrExportFilter* Filter, const AnsiString& AFileName);
  void ExportPages();
  // No designer exists to edit a prepared page: does nothing.
  void EditPreparedReport(int32_t PageIndex);
  // The prepared-report file.
  void LoadPreparedReport(const AnsiString& AFileName);
  void SavePreparedReport(const AnsiString& AFileName);
  // The arguments of the print in progress.
  AnsiString PageNumbers;
  int32_t Copies = 1;
  bool Collate = true;
  int32_t PrintPages = frppAll;

  // Makes this report CurrentReport, the answering host of views and data, and the source of the
  // parser's names and functions.
  void MakeCurrent();

  // The view host.
  void FireBeforePrint(TStrings* Memo, TfrView* View) override;
  void FireExportData(TfrView* View) override;
  void FireExportText(const TRect& DrawRect, int32_t X, TfrView* View, uint16_t FrameSides,
                      const AnsiString& Text, int32_t Y) override;
  AnsiString ExpandVariable(const AnsiString& Inner) override;
  void ExpandBracket(const TfrBracketText& Bracket, AnsiString& Text) override;
  Variant Evaluate(const AnsiString& Expression) override;
  // The script is the compiled form a build leaves in the view.
  void RunScript(TfrView* View, TStrings* Script) override;
  void PageEdges(TfrPage* Page, int32_t& LeftX, int32_t& RightX) override;
  TList* PageObjects(TfrPage* Page) override;
  TfrBand* NoneBand(TfrPage* Page) override;
  TfrBandBox BandBox(TfrBand* Band) override;

  // The report host.
  TComponent* ReportOwner() override;
  TfrDataset* ReportDataset() override;
  bool DefaultDataSetNames() override;
  TfrDataDictionary* DataDictionary() override;
  bool CurrentPageIsReportPage() override;
  bool CurrentPageIsDialogPage() override;
  TfrDataset* PageBandDataSource(uint8_t bandType) override;
  AnsiString BandName(TfrBand* band) override;
  uint8_t BandType(TfrBand* band) override;
  bool Prescanning() override;
  TfrBand* PrescanDataBand() override;
  bool HasCrossCells(TfrBand* band) override;
  TfrBand* TotalsSource(TfrBand* band) override;
  void SetTotalsSource(TfrBand* band, TfrBand* source) override;
  void AddTotal(TfrBand* band, const AnsiString& key, const Variant& initial) override;
  Variant GetTotal(TfrBand* band, const AnsiString& key) override;
  int32_t CrossColumn() override;
  void SetModalResult(int32_t value) override;
  void SetCurY(int32_t value) override;
  void SetProgressCaption(const AnsiString& text) override;
  TfrObject* SplitObjectProp(const AnsiString& name, AnsiString& propName) override;
  bool StopRequested() override;

  // Values (FR_ClassValues.cpp).
  void GetValue(const AnsiString& Name, Variant& Value);
  // The same, keeping in Hint where the lookup of Name is remembered.
  void GetValueWithHint(const AnsiString& Name, Variant& Value, TfrMissHint* Hint);
  void GetSystemValue(const AnsiString& Name, Variant& Value);
  // The last step of GetValue: the name evaluated as an expression, or the undefined symbol.
  void EvaluateName(const AnsiString& Name, Variant& Value, const TfrParser::TProgram* Program = nullptr);
  void CallFunction(const AnsiString& Name, const Variant& p1, const Variant& p2, const Variant& p3,
                    Variant& Val);
  void DoEngineFunction(const AnsiString& Name, const Variant& p1, const Variant& p2, const Variant& p3,
                        Variant& Val);
  void ExpandVariable(const AnsiString& Expression, AnsiString& Text);
  // The same for an expression whose format suffix was split off and read (Format), or that has
  // none (nullptr: the current view's format holds).
  void ExpandExpression(const AnsiString& Expression, const TfrBracketFormat* Format, AnsiString& Text,
                        TfrMissHint* Hint = nullptr);
  void FormatValue(const Variant& Value, int32_t FormatCode, AnsiString& Text,
                   const AnsiString& FormatString);
  // Points the parser's callbacks at this report.
  void InstallCallbacks();

  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  virtual void DoBuildReport();
  virtual void DoPrintReport(const AnsiString& APageNumbers, int32_t ACopies, bool ACollate,
                             int32_t APrintPages);

 private:
  bool RunPasses();
  void RunPass();
  // The progress window's caption, running-number text (string StepId; the first line shows it
  // with page 1 when Counted) and work for its next run.
  void PrepareProgress(int32_t StepId, bool Counted, void (TfrReport::*Work)());
  // Shows it modally with the work running inside; its modal result.  The work's exception
  // leaves from here once the window has closed.
  int32_t ShowProgressWindow();
  // Ends the progress window's run when it is showing.
  void SetProgressResult(int32_t Result);
  std::exception_ptr progressFailure_;
  void ReadReportForm(TStream* Stream);
  void WriteReportForm(TStream* Stream);
  int32_t valueDepth_ = 0;
  // Names GetValue found nowhere before evaluating them, with what that rested on: the same
  // name is then evaluated at once while nothing it rested on changed (FR_ClassValues.cpp).
  struct TLookupMiss {
    uint64_t epoch;
    TfrDataDictionary* dictionary;
    TfrVariables* globals;
    TfrVariables* constants;
    TfrObject* view;
    TfrDataDictionary::TMissBasis basis;
    AnsiString objectName;  // of OBJECT.PROPERTY, looked for again each time: names are fields
    // The parser's steps for the name, while its programs stand.
    TfrParser* parser;
    const TfrParser::TProgram* program;
    uint64_t programsEpoch;
  };
  const TLookupMiss* KnownMiss(const AnsiString& Name, TfrMissHint* Hint) const;
  void RememberMiss(const AnsiString& Name, uint64_t Epoch, TfrDataDictionary::TMissBasis Basis);
  std::unordered_map<AnsiString, TLookupMiss> misses_;
  // Changes whenever entries of misses_ go away, and differs between reports: a hint of another
  // generation points nowhere.
  uint64_t missesGeneration_ = frNextMissesGeneration();
  std::vector<int32_t> printList_;
  bool firstPrintedPage_ = false;
  bool printing_ = false;
  // Begins the run's next document, numbering its file after the first one's.
  void BeginDocument(TPrinter* printer);
  // The files the run's documents went to, in order (none when they went to a print service).
  std::vector<AnsiString> printedFiles_;
};

// ============================================================================ values and formatting

// Format code parts.
constexpr int32_t frFmtCategoryShift = 24, frFmtVariantShift = 16, frFmtDecimalsShift = 8;
constexpr int32_t frFmtText = 0, frFmtNumber = 1, frFmtDate = 2, frFmtTime = 3, frFmtBoolean = 4;
// Nested value lookups deeper than this (variables that refer to each other) raise the parser
// error.
constexpr int32_t MaxValueDepth = 64;

// OBJECT.PROPERTY (or a page as PAGEn, or a property of CurrentView) split into object and name.
void FindObjectProp(const AnsiString& Text, TfrObject*& View, AnsiString& PropName);
void EnsureProps(TfrObject* View);
// Builds BuildError/ErrorText from an exception and stops the build.
void FormatCalcError(const Exception& E);

// ============================================================================ definition file

// The definition version this system writes; newer ones are refused, older than 21 have no
// version byte.
constexpr uint8_t frCurrentVersion = 25;
constexpr uint8_t frOldestVersion = 21;
// What every unreadable definition is refused with.
constexpr const char* frUnsupportedFormat = "Unsupported FRF format";
// Page units no build writes (over 25 metres of paper; the largest sheet is about 4,000), and
// more columns than any sheet has room for.
constexpr int32_t frMaxPageUnits = 100000;
constexpr int32_t frMaxColumns = 1000;
// A memo's font size in points (over three metres of text): larger ones overflow the text layout.
constexpr int32_t frMaxFontSize = 10000;
// A length or position within what any sheet holds.
constexpr bool frWithinPage(int64_t Value) { return Value >= -frMaxPageUnits && Value <= frMaxPageUnits; }
constexpr bool frWithinColumns(int64_t Value) { return Value >= -frMaxColumns && Value <= frMaxColumns; }
// A view's positions, sizes, gaps, spacings, font size and band columns within any sheet: beyond
// them the layout's arithmetic would overflow.  Both readers, definitions and prepared reports,
// refuse what fails it.
bool frPlausibleLayout(const TfrView* View);
// The same for a page's margins and columns.
bool frPlausibleLayout(const TfrPage* Page);
// The base record every view begins with; view classes call them from their own records.
void frReadViewPart(TfrView* View, TStream* Stream);
void frWriteViewPart(TfrView* View, TfrRecordWriter& Record);
// What WriteToStream writes for a view whose class is exactly the engine's memo, band, line or
// sub-report view, gathered into a record writer: the function for the view's class, nullptr
// for any other class (which writes itself).
using TfrOwnRecordWriter = void (*)(TfrView* View, TfrRecordWriter& Record);
TfrOwnRecordWriter frOwnRecordWriter(TfrView* View);
// Strings and lists in the form StreamVersion chooses.
void ReadFileString(TStream* Stream, AnsiString& Text);
void ReadFileMemo(TStream* Stream, TStrings* List);
// A view of the object type (and class name for type 10, looked up among the add-in classes);
// nullptr for types 5-9.  An unknown class name sets BuildError, appends the name to ErrorText
// and raises EClassNotFound.
TfrView* CreateViewByType(uint8_t Type, const AnsiString& ClassName);
// Object classes beyond the engine's own, made by exact class name from type-10 records; the
// program registers none.  At most 64; registering a name again replaces its maker.
using TfrAddInObjectMaker = TfrView* (*)();
void frRegisterObject(const AnsiString& ClassName, TfrAddInObjectMaker Maker);
void frUnregisterObject(const AnsiString& ClassName);
AnsiString StrToHex(const AnsiString& Text);
AnsiString HexToStr(const AnsiString& Text);
