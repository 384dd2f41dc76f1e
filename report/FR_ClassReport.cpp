// The report component: construction, clearing, the definition's entry points (file, window
// definition), the build passes, printer choice, object lookup and the dispatchers views call.
//
// Sections: engine-wide state / class references / definition page / construction / loading /
// window definitions / building / printer and lookup / dispatchers / the view host / the report
// host.
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include "platform/data/DB.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Forms.h"
#include "report/FR_ClassBuild.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DBSet.h"
#include "report/FR_DSet.h"
#include "report/FR_StrTab.h"
#include "report/FR_Utils.h"
#include "report/FR_View.h"
#include "report/FR_progr.h"

// ============================================================================ engine-wide state

TfrReport* MasterReport = nullptr;
// The number of pages prepared so far in the current pass; DoBuildReport resets it to the prepared
// page count after each page, or lowers it by one when the next page prints onto the previous one.
int32_t PageCount = 0;
int32_t TotalPages = 0;
bool BuildError = false;
AnsiString ErrorText;
TDateTime StartDate = 0;
TDateTime StartTime = 0;
bool DialogCancelled = false;
bool AppendToPrevious = false;
// Left unset, frErrorBox falls back to the application's own message box, and shows nothing at all
// when no application exists.
TfrMessageBoxProc frMessageBoxProc;
std::function<bool(AnsiString&)> frPasswordPrompt;

void frErrorBox(const AnsiString& Text) {
  if (frMessageBoxProc)
    frMessageBoxProc(Text, "Error");
  else if (Application != nullptr)
    Application->MessageBox(Text, "Error", 0x10 /* error icon, OK button */);
}

// ============================================================================ class references

const TClassInfo& TfrPage::ClassInfo() {
  // The function-local static is built on the first call and reused by every later call.
  static const TClassInfo info = TClassInfo::Of<TfrPage, TfrObject>("TfrPage");
  return info;
}
// The names are listed in the same order as the enumerators, so each name sits at the position of
// its value.
PL_ENUM_NAMES(TfrReportType, "rtSimple", "rtMultiple")
PL_ENUM_NAMES(TfrPreviewZoom, "pzDefault", "pzPageWidth", "pzOnePage", "pzTwoPages")
PL_ENUM_NAMES(TfrPreviewButton, "pbZoom", "pbLoad", "pbSave", "pbPrint", "pbFind", "pbHelp", "pbExit",
              "pbPageSetup")

// What a window definition stores of a report: a property equal to its default is left out,
// except the zoom, the preview's buttons and RebuildPrinter, which are always written.
const TClassInfo& TfrReport::ClassInfo() {
  using R = TfrReport;
  // Each Default call sets the default for the Prop just before it; a property with no Default
  // call has none, so it is always written.
  static const TClassInfo info = TClassInfo::Of<R, TComponent>("TfrReport")
                                     .Prop("Dataset", &R::GetDataset, &R::SetDataset)
                                     .Prop("DefaultCopies", &R::DefaultCopies)
                                     .Default(1)
                                     .Prop("DefaultCollate", &R::DefaultCollate)
                                     .Default(true)
                                     .Prop("GrayedButtons", &R::GrayedButtons)
                                     .Default(false)
                                     .Prop("InitialZoom", &R::InitialZoom)
                                     .Prop("MDIPreview", &R::MDIPreview)
                                     .Default(false)
                                     .Prop("ModalPreview", &R::ModalPreview)
                                     .Default(true)
                                     .Prop("ModifyPrepared", &R::ModifyPrepared)
                                     .Default(true)
                                     .Prop("Preview", &R::GetPreview, &R::SetPreview)
                                     .Prop("PreviewButtons", &R::GetPreviewButtons, &R::SetPreviewButtons)
                                     .Prop("PrintIfEmpty", &R::PrintIfEmpty)
                                     .Default(true)
                                     .Prop("ReportType", &R::ReportType)
                                     .Default(rtSimple)
                                     .Prop("ShowPrintDialog", &R::ShowPrintDialog)
                                     .Default(true)
                                     .Prop("ShowProgress", &R::ShowProgress)
                                     .Default(true)
                                     .Prop("StoreInDFM", &R::StoreInDFM)
                                     .Default(false)
                                     .Prop("Title", &R::Title)
                                     .Prop("RebuildPrinter", &R::RebuildPrinter)
                                     .Prop("UseDefaultDataSetName", &R::UseDefaultDataSetName)
                                     .Default(false)
                                     .Event("OnBeginDoc", &R::OnBeginDoc)
                                     .Event("OnEndDoc", &R::OnEndDoc)
                                     .Event("OnBeginPage", &R::OnBeginPage)
                                     .Event("OnEndPage", &R::OnEndPage)
                                     .Event("OnBeginBand", &R::OnBeginBand)
                                     .Event("OnEndBand", &R::OnEndBand)
                                     .Event("OnGetValue", &R::OnGetValue)
                                     .Event("OnBeforePrint", &R::OnBeforePrint)
                                     .Event("OnUserFunction", &R::OnUserFunction)
                                     .Event("OnProgress", &R::OnProgress)
                                     .Event("OnBeginColumn", &R::OnBeginColumn)
                                     .Event("OnPrintColumn", &R::OnPrintColumn)
                                     .Event("OnManualBuild", &R::OnManualBuild)
                                     .Event("OnObjectClick", &R::OnObjectClick)
                                     .Event("OnMouseOverObject", &R::OnMouseOverObject)
                                     .Event("OnPrintReport", &R::OnPrintReport)
                                     .Event("OnCustomizeObject", &R::OnCustomizeObject);
  return info;
}

// ============================================================================ definition page

TfrExportFilterInfo ExportFilters[frMaxExportFilters];
int32_t ExportFilterCount = 0;

namespace {
// A static object whose destructor runs at program exit, resetting every registered slot and the
// count so no filter pointer is left in the table.
struct TExportFiltersEnd {
  ~TExportFiltersEnd() {
    for (int32_t i = 0; i < ExportFilterCount; ++i) ExportFilters[i] = TfrExportFilterInfo();
    ExportFilterCount = 0;
  }
} exportFiltersEnd;
}  // namespace

HFONT CreateRotatedFont(TFont* Font) {
  LOGFONT lf = Font->LogFont();
  // LOGFONT measures escapement and orientation in tenths of a degree, so 900 turns the text by 90
  // degrees.
  lf.lfEscapement = 900;
  lf.lfOrientation = 900;
  return CreateFontIndirect(&lf);
}

// The page owns both lists; the destructor frees them after the objects they hold.
TfrPage::TfrPage() : Script(new TStringList()), Objects(new TList()) {}

// Destroy: the objects, the dialog window and the script go with the page.
TfrPage::~TfrPage() {
  // Clears the engine-wide current page so that it never points at a freed page.
  if (CurrentPage == this) CurrentPage = nullptr;
  // The page build goes first, before the objects it may refer to are freed.
  delete Build;
  ClearObjects();
  delete PageForm;
  delete Objects;
  delete Script;
}

void TfrPage::ClearObjects() {
  // Freeing a view reads a few cache lines of it that were last touched long before: the views a
  // few places ahead are asked for meanwhile, as the list already names them.
  constexpr int32_t Ahead = 4;
  // Each view is freed in list order; for example, while view 0 is freed, view 4 is being
  // prefetched.
  for (int32_t i = 0; i < Objects->Count(); ++i) {
    if (i + Ahead < Objects->Count()) frPrefetchView(Objects->Get(i + Ahead));
    delete static_cast<TfrView*>(Objects->Get(i));
  }
  // The list only held pointers that were just freed, so it is emptied to leave no dangling
  // entries.
  Objects->Clear();
}

// Worked example: 2100 tenths (210 mm) × 91.6256 / 254 = 757.53, which rounds to 758 page units.
int32_t frPageUnits(int32_t Tenths) { return int32_t(std::nearbyint(Tenths * PageUnitsPerInch / 254)); }

void TfrPage::SetPaper(int32_t ASize, int32_t AWidth, int32_t AHeight, uint8_t AOr, int32_t ABin) {
  // With a printer layer present, the printer decides the paper, and the page keeps what the
  // printer actually applied rather than what was asked for.
  if (ReportPrinter) {
    try {
      ReportPrinter->ApplyPaper(ASize, AWidth, AHeight, ABin, AOr, false);
      ReportPrinter->GetGeometry(Geometry);
    } catch (const Exception&) {
      // If the printer refuses the paper, the page retries with a custom size of the same
      // dimensions and the device's default source.
      ReportPrinter->ApplyPaper(frCustomPaper, AWidth, AHeight, 0xFFFF, AOr, false);
      ReportPrinter->GetGeometry(Geometry);
    }
    pgSize = ReportPrinter->PaperCode;
    pgWidth = ReportPrinter->SheetWidth;
    pgHeight = ReportPrinter->SheetHeight;
    pgOr = ReportPrinter->Landscape;
    // A bin of 0xFFFF asked for (or one whose low 16 bits are 0xFFFF) stays 0xFFFF; any other bin
    // takes the printer's chosen bin code.
    pgBin = (ABin & 0xFFFF) == 0xFFFF ? 0xFFFF : ReportPrinter->BinCode;
    return;
  }
  // No printer layer yet: the virtual printer's sheet with its 1.25 mm unprintable edge.
  pgSize = ASize;
  pgWidth = AWidth;
  pgHeight = AHeight;
  pgOr = AOr;
  // The device's default source keeps the low 16 bits only.
  pgBin = (ABin & 0xFFFF) == 0xFFFF ? 0xFFFF : ABin;
  // For an A4 portrait sheet (2100 × 2970), this gives 758 × 1071 page units.
  Geometry.FullWidth = frPageUnits(AWidth);
  Geometry.FullHeight = frPageUnits(AHeight);
  // The edge is 12.5 tenths × 91.6256 / 254 = 4.51, rounded to 5 units, so A4 prints 748 × 1061.
  Geometry.OffsetX = Geometry.OffsetY = int32_t(std::nearbyint(12.5 * PageUnitsPerInch / 254));
  Geometry.PrintWidth = Geometry.FullWidth - 2 * Geometry.OffsetX;
  Geometry.PrintHeight = Geometry.FullHeight - 2 * Geometry.OffsetY;
}

int32_t TfrPage::LeftX() const {
  // A page with UseMargins set to 0 places its objects from the sheet's left edge, at 0.
  if (UseMargins == 0) return 0;
  // Worked example: with a left margin of 0 and OffsetX of 5, the result is 5, the printer's
  // unprintable edge.
  return pgMargins.Left != 0 ? pgMargins.Left : Geometry.OffsetX;
}

int32_t TfrPage::RightX() const {
  if (UseMargins == 0) return Geometry.FullWidth;
  // With no right margin, the edge is where the printable area ends: 5 + 748 = 753 on A4.
  // Otherwise the margin is counted from the full width.
  return pgMargins.Right != 0 ? Geometry.FullWidth - pgMargins.Right : Geometry.OffsetX + Geometry.PrintWidth;
}

TfrView* TfrPage::FindObject(const AnsiString& AName) {
  for (int32_t i = 0; i < Objects->Count(); ++i) {
    auto* view = static_cast<TfrView*>(Objects->Get(i));
    // The name comparison ignores case, and the first object in list order that matches wins.
    if (SameText(view->Name, AName)) return view;
  }
  return nullptr;
}

// ============================================================================ construction

TfrReport::TfrReport(TComponent* AOwner)
    : TComponent(AOwner),
      Pages(new TfrPages(this)),
      EMFPages(new TfrEMFPages(this)),
      Dictionary(new TfrDataDictionary()) {
  // Starts the report with fresh information texts, the creation and change times set to now.
  ClearReportInfo();
}

TfrReport::~TfrReport() {
  // The engine-wide pointers that may name this report are cleared, so nothing reaches a freed
  // report through them.
  if (CurrentReport == this) CurrentReport = nullptr;
  if (MasterReport == this) MasterReport = nullptr;
  if (ViewHost == this) ViewHost = nullptr;
  if (ReportHost == this) ReportHost = nullptr;
  if (ProgressWindow && ProgressWindow->Report == this) ProgressWindow->Report = nullptr;
  // The engine's parser outlives reports: it must not call back into this one.
  if (ReportParser && ReportParser->OnValueRequest == TGetPValueEvent(this, &TfrReport::GetValue)) {
    ReportParser->OnValueRequest = nullptr;
    ReportParser->OnFunctionCall = nullptr;
  }
  // StoredDefinition is not null only when a window definition was read but Loaded has not yet
  // consumed it.
  delete StoredDefinition;
  delete Dictionary;
  delete EMFPages;
  delete Pages;
}

void TfrReport::Clear() {
  Pages->Clear();
  Dictionary->Clear();
  TwoPass = 0;
  // Unlike ClearReportInfo, Clear keeps the generator version that was last read, while every
  // other information field goes back to its default.
  const uint8_t generator = Info.GeneratorVersion;
  Info = TfrReportInfo();
  Info.GeneratorVersion = generator;
  Info.CreateDate = Info.LastChange = Now();
}

void TfrReport::ClearReportInfo() {
  Info = TfrReportInfo();
  Info.CreateDate = Info.LastChange = Now();
  // 88 is the same generator version that the TfrReportInfo default already holds.
  Info.GeneratorVersion = 88;
}

void TfrReport::SetDataset(TfrDataset* Value) {
  // Setting the same dataset again is a no-op, so the free notification is never registered twice.
  if (Dataset == Value) return;
  if (Dataset) Dataset->RemoveFreeNotification(this);
  Dataset = Value;
  // With the free notification registered, Notification nulls Dataset when that component is
  // destroyed.
  if (Value) Value->FreeNotification(this);
}

// Returns null when Preview holds a component that is not a TfrPreview.
TfrPreview* TfrReport::GetPreview() const { return dynamic_cast<TfrPreview*>(Preview); }

void TfrReport::SetPreview(TfrPreview* Value) {
  if (Preview == Value) return;
  if (Preview) Preview->RemoveFreeNotification(this);
  Preview = Value;
  if (Value) Value->FreeNotification(this);
}

void TfrReport::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removals matter: a freed dataset or preview must not be kept in these fields.
  if (Operation != opRemove) return;
  if (AComponent == Dataset) Dataset = nullptr;
  if (AComponent == Preview) Preview = nullptr;
}

// ============================================================================ loading

bool TfrReport::LoadFromFile(const AnsiString& AFileName) {
  // A missing file returns false before anything is cleared or read.
  if (!FileExists(AFileName)) return false;
  {
    TFileStream stream(AFileName, fmOpenRead);
    // The stream's scope closes the file before FileName changes.
    LoadFromStream(&stream);
  }
  FileName = AFileName;
  return true;
}

// ============================================================================ window definitions

void TfrReport::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The definition travels inside the window's own definition as the binary property ReportForm,
  // which has a reader and a writer.
  Filer->DefineBinaryProperty("ReportForm", TStreamProc(this, &TfrReport::ReadReportForm),
                              TStreamProc(this, &TfrReport::WriteReportForm), true);
}

void TfrReport::ReadReportForm(TStream* Stream) {
  int32_t version = 0;
  // The version word is always consumed first. Without StoreInDFM, WriteReportForm writes nothing
  // after it either, so the two stay in step.
  Stream->ReadBuffer(&version, 4);
  if (!StoreInDFM) return;
  int32_t count = 0;
  Stream->ReadBuffer(&count, 4);
  // A negative length, or one longer than the bytes left in the stream, is refused before any
  // memory is taken.
  if (count < 0 || count > Stream->Size() - Stream->Position()) throw EReadError("Stream read error");
  // The bytes are only kept here; Loaded reads them once the whole window has been read.
  if (!StoredDefinition) StoredDefinition = new TMemoryStream();
  StoredDefinition->Clear();
  if (count > 0) StoredDefinition->CopyFrom(Stream, count);
  StoredDefinition->SetPosition(0);
}

void TfrReport::WriteReportForm(TStream* Stream) {
  // Layout: a 4-byte version, then with StoreInDFM a 4-byte length followed by that many bytes of
  // the saved definition.
  const int32_t version = frCurrentVersion;
  Stream->WriteBuffer(&version, 4);
  if (!StoreInDFM) return;
  TMemoryStream definition;
  SaveToStream(&definition);
  const int32_t count = int32_t(definition.Size());
  Stream->WriteBuffer(&count, 4);
  definition.SetPosition(0);
  Stream->CopyFrom(&definition, count);
}

void TfrReport::Loaded() {
  TComponent::Loaded();
  if (!StoredDefinition) return;
  // The kept bytes are read as the report's definition and then freed, so a second Loaded call
  // does nothing.
  LoadFromStream(StoredDefinition);
  delete StoredDefinition;
  StoredDefinition = nullptr;
}

// ============================================================================ building

namespace {
// Messages are processed while a build runs; a second build started from one of them would
// overwrite the engine-wide state the first is using.
bool buildRunning = false;
}  // namespace

bool TfrReport::PrepareReport() {
  // A build started while another runs returns false at once and touches no state.
  if (buildRunning) return false;
  // The engine's own objects (the parser the values are computed with, the interpreter, the
  // script variables) exist before anything is built, whether or not the program made them as it
  // started: without them an expression the report cannot answer itself was evaluated by nothing.
  InitEngineGlobals();
  buildRunning = true;
  // The destructor clears the guard on every exit, including exceptions thrown by a build or a
  // handler.
  struct Running {
    ~Running() { buildRunning = false; }
  } running;
  // Engine state a build changes, put back however the build ends.
  struct Restore {
    TfrReport* self;
    TMemoryStream definition;
    ~Restore() {
      definition.SetPosition(0);
      // The definition saved before the build is read back. Whatever the build's scripts changed
      // in pages and objects is undone, whether the build returns or throws.
      self->LoadFromStream(&definition);
      self->FinalPass = false;
      DrawingDisabled = false;
      CurrentBand = nullptr;
    }
  };
  SetPrinterName(PrinterName);
  // Resets the build's engine-wide state; MasterReport marks this report as the one whose passes
  // and prepared pages all nested builds share.
  DocumentMode = dmPrinting;
  StartDate = Date();
  StartTime = Time();
  // A one-pass build never shows the previous build's total.
  TotalPages = 0;
  Pages->PrepareAlignedViews();
  CurrentPage = nullptr;
  CurrentBand = nullptr;
  MasterReport = this;
  MakeCurrent();
  // TwoPassCopy keeps whether the definition asked for two passes, because RunPass changes TwoPass
  // during the build.
  TwoPassCopy = TwoPass != 0;
  InstallCallbacks();
  bool result = false;
  bool error = false;
  AnsiString errorText;
  {
    Restore restore{this, {}};
    // The definition is saved after the printer and views are prepared, and before OnBeginDoc can
    // change anything.
    SaveToStream(&restore.definition);
    OnBeginDoc(this);
    try {
      result = RunPasses();
    } catch (const std::bad_alloc&) {
      // Memory ran out: the calculation error, never the library's own text in a box.
      FormatCalcError(EOutOfMemory("Out of memory"));
    } catch (const std::length_error&) {
      FormatCalcError(EOutOfMemory("Out of memory"));
    } catch (...) {
      // For any other exception, OnEndDoc still fires before the exception is passed on; Restore
      // and Running still run as the stack unwinds.
      OnEndDoc(this);
      throw;
    }
    OnEndDoc(this);
    // The error is copied while still inside the block, before Restore reloads the definition, so
    // the reload cannot change what is reported.
    error = BuildError;
    errorText = ErrorText;
  }
  // A cancelled dialog page always makes the build fail, even when the passes finished.
  if (DialogCancelled) result = false;
  if (error) {
    frErrorBox(errorText);
    // A failed or cancelled build leaves no prepared pages behind.
    EMFPages->Clear();
    result = false;
  } else if (DialogCancelled) {
    EMFPages->Clear();
  }
  return result;
}

bool TfrReport::RunPasses() {
  Terminated = false;
  AppendToPrevious = false;
  DrawingDisabled = false;
  FinalPass = true;
  PageCount = 0;
  EMFPages->Clear();
  // With OnProgress assigned or ShowProgress off, the passes run straight away; otherwise they run
  // inside the modal progress window.
  const bool direct = OnProgress.Assigned() || !ShowProgress;
  if (TwoPass != 0) {
    // The counting pass of a two-pass build draws nothing; RunPass uses its page total and then
    // starts the final pass.
    DrawingDisabled = true;
    FinalPass = false;
    if (direct) {
      RunPass();
      return true;
    }
    PrepareProgress(kProgressFirstPassId, true, &TfrReport::RunPass);
    return ShowProgressWindow() != mrCancel;
  }
  if (direct) {
    // TwoPass = -1 marks the final pass of a two-pass build. DoBuildReport then keeps the counting
    // pass's dialog results and skipped pages, and ShowProgressCount shows the total.
    TwoPass = TwoPassCopy ? -1 : 0;
    RunPass();
    return true;
  }
  // Reached from RunPass after the counting pass when the window is still open: the final pass
  // runs inside that same window run.
  if (TwoPassCopy && ProgressWindow) {
    // The final pass of a two-pass build: the window already shows and runs the counting pass's
    // callback, which must not be replaced while it runs.
    ProgressWindow->StepCaption = ResText(kProgressPageId);
    ProgressWindow->Label1->SetCaption(ProgressWindow->StepCaption + "  1");
    TwoPass = -1;
    RunPass();
    return true;
  }
  PrepareProgress(kProgressPageId, true, &TfrReport::RunPass);
  TotalPages = 0;
  // Cancel in the window, or a cancelled work, makes the build fail.
  return ShowProgressWindow() != mrCancel;
}

void TfrReport::RunPass() {
  // Trace with TwoPass = 1 and no window: the counting pass leaves 12 pages, TotalPages becomes
  // 12, TwoPass becomes 0, and RunPasses then clears the pages and runs the final pass with
  // TwoPass = -1.
  DoBuildReport();
  if (FinalPass) {
    // When the final pass ends, the window run closes with its result, unless a result is already
    // set.
    SetProgressResult(Terminated ? mrCancel : mrOk);
    return;
  }
  // Only a counting pass gets here, and the pages it made are counted before the final pass clears
  // them.
  TotalPages = EMFPages->Count();
  TwoPass = 0;
  if (Terminated) {
    EMFPages->Clear();
    SetProgressResult(mrCancel);
  } else {
    RunPasses();
  }
  // Leaves the final-pass mark set for what follows the nested call.
  TwoPass = -1;
}

void TfrReport::PrepareProgress(int32_t StepId, bool Counted, void (TfrReport::*Work)()) {
  TfrProgressForm* w = frProgressWindow();
  const AnsiString caption = ResText(kProgressCaptionId);
  w->SetCaption(Title.empty() ? caption : caption + " - " + Title);
  w->StepCaption = ResText(StepId);
  w->Label1->SetCaption(Counted ? w->StepCaption + "  1" : w->StepCaption);
  // The window calls OnStart once it shows, so the work runs inside its modal loop.
  w->OnStart = TNotifyEvent::Lambda([this, Work](TObject*) {
    // The modal loop would swallow an exception and never end: it is carried past the window.
    try {
      (this->*Work)();
    } catch (...) {
      // The exception is stored and the window cancelled; ShowProgressWindow throws it again after
      // the loop ends.
      progressFailure_ = std::current_exception();
      SetProgressResult(mrCancel);
    }
    // Has no effect when the work or Cancel already set a result, because SetProgressResult keeps
    // the first one.
    SetProgressResult(mrOk);
  });
}

int32_t TfrReport::ShowProgressWindow() {
  // A failure left from an earlier run must not be thrown again by this one.
  progressFailure_ = nullptr;
  TfrProgressForm* w = frProgressWindow();
  int32_t result = mrCancel;
  try {
    result = w->RunModal(this);
  } catch (...) {
    // The work closure captures this report; it is removed on both paths so that a later run of
    // the window never calls it.
    if (ProgressWindow) ProgressWindow->OnStart = nullptr;
    throw;
  }
  if (ProgressWindow) ProgressWindow->OnStart = nullptr;
  if (progressFailure_) {
    std::exception_ptr failure = progressFailure_;
    progressFailure_ = nullptr;
    std::rethrow_exception(failure);
  }
  return result;
}

// Called from inside the running work (RunPass or the OnStart closure) to end the modal loop;
// outside a modal run it does nothing.
void TfrReport::SetProgressResult(int32_t Result) {
  // A result already set stands: the work's own, or Cancel pressed while it ran.
  if (ProgressWindow && ProgressWindow->FormState().Contains(fsModal) &&
      ProgressWindow->GetModalResult() == mrNone)
    ProgressWindow->SetModalResult(TModalResult(Result));
}

void TfrReport::DoBuildReport() {
  // Pending messages are handled before the pass changes the engine-wide state.
  if (Application != nullptr) Application->ProcessMessages();
  RebuildAllowed = true;
  DocumentMode = dmPrinting;
  MakeCurrent();
  Dictionary->ClearCache();
  InstallCallbacks();
  BuildError = false;
  // A multiple report builds its whole page list once per record of its dataset, starting from the
  // first record.
  const bool multi = Dataset != nullptr && ReportType == rtMultiple;
  if (multi) {
    Dataset->Init();
    Dataset->First();
  }
  // Only a one-pass build, or the counting pass of a two-pass one, resets hooked views, skip flags
  // and the dialog cancel.
  const bool firstPass = MasterReport->TwoPass == 0 || !MasterReport->FinalPass;
  if (firstPass) {
    if (HookedViews) HookedViews->Clear();
    for (int32_t i = 0; i < Pages->Count(); ++i) Pages->Pages(i)->Skip = false;
    DialogCancelled = false;
  }
  // Dialog pages are prepared first, in list order; a cancel stops the dialogs that remain and
  // skips the report pages, but every page is still released below.
  for (int32_t i = 0; i < Pages->Count() && !DialogCancelled; ++i)
    if (Pages->Pages(i)->PageType == ptDialog) Pages->Pages(i)->PrepareForBuild();
  if (!DialogCancelled) {
    if (firstPass) OnFirstPassBegin(this);
    for (int32_t i = 0; i < Pages->Count(); ++i)
      if (Pages->Pages(i)->PageType == ptReport) Pages->Pages(i)->PrepareForBuild();
    for (int32_t i = 0; i < Pages->Count(); ++i)
      if (Pages->Pages(i)->PageType == ptReport) Pages->Pages(i)->PrepareFieldsAndTotals();
    // The test sits at the loop's end, so a dataset that is already at Eof still gets one run of
    // the pages.
    do {
      ShowProgressCount(PageCount + 1);
      for (int32_t i = 0; i < Pages->Count(); ++i) {
        TfrPage* page = Pages->Pages(i);
        PageInBuild = page;
        CurrentPage = page;
        // PageNumber counts from 1 in list order, whether the page is built or skipped.
        page->PageNumber = i + 1;
        // An invisible page is never built, but its script still runs.
        if (!page->Visible) page->RunScript();
        if (!page->Skip && page->PageType != ptDialog && page->Visible) {
          page->Mode = 0;
          page->BuildPage();
        }
        AppendToPrevious = false;
        // When the next page prints onto the previous one, PageCount steps back one and
        // AppendToPrevious tells its build to continue the last prepared page.
        if (i + 1 < Pages->Count() && Pages->Pages(i + 1)->PrintToPrevPage != 0) {
          --PageCount;
          AppendToPrevious = true;
        } else {
          // Otherwise, PageCount follows the master's prepared page count, which is what the next
          // page's number is based on.
          PageCount = MasterReport->EMFPages->Count();
          ShowProgressCount(PageCount);
        }
        // A termination ends this run of the page list, and the loop condition then ends the
        // record loop.
        if (MasterReport->Terminated) break;
      }
      ShowProgressCount(PageCount);
      if (multi) Dataset->Next();
    } while (multi && !MasterReport->Terminated && !Dataset->Eof());
  }
  // Report pages release their build state before dialog pages, the reverse of the order in which
  // they were prepared.
  for (int32_t i = 0; i < Pages->Count(); ++i)
    if (Pages->Pages(i)->PageType == ptReport) Pages->Pages(i)->ReleaseBuild();
  for (int32_t i = 0; i < Pages->Count(); ++i)
    if (Pages->Pages(i)->PageType == ptDialog) Pages->Pages(i)->ReleaseBuild();
  if (multi) Dataset->Exit();
}

void TfrReport::ShowProgressCount(int32_t n) {
  // An assigned OnProgress handler gets the number instead of the window, and no messages are
  // processed for it.
  if (OnProgress.Assigned()) {
    OnProgress(n);
    return;
  }
  if (!ShowProgress) return;
  if (ProgressWindow) {
    const TfrReport* master = MasterReport ? MasterReport : this;
    AnsiString text = ProgressWindow->StepCaption + "  " + IntToStr(n);
    // Example: the final pass of a two-pass build at page 3 of 12 shows the step caption, "  3",
    // then the "from" text and 12. An export shows the total as well.
    if ((master->TwoPass != 0 && master->FinalPass) || CurrentFilter)
      text += " " + ResText(kProgressFromId) + " " + IntToStr(TotalPages);
    ProgressWindow->Label1->SetCaption(text);
  }
  if (Application != nullptr) Application->ProcessMessages();
}

// ============================================================================ printer and lookup

void TfrReport::SetPrinterName(const AnsiString& AName) {
  // With UseDefaultPrinter set, the printer layer is not started and only the name is kept.
  if (UseDefaultPrinter == 0) {
    frStartPrinter();
    const int32_t i = ReportPrinter->PrinterNameList->IndexOf(AName);
    // An unknown name leaves the current printer selected, but the name is still stored.
    if (i >= 0) ReportPrinter->SelectPrinter(i);
  }
  PrinterName = AName;
}

TfrView* TfrReport::FindObject(const AnsiString& AName) {
  // Pages are searched in list order, so on a name shared by two pages, the earlier page wins.
  for (int32_t i = 0; i < Pages->Count(); ++i)
    if (TfrView* view = Pages->Pages(i)->FindObject(AName)) return view;
  return nullptr;
}

void TfrReport::MakeCurrent() {
  CurrentReport = this;
  ViewHost = this;
  ReportHost = this;
  // Calls InstallCallbacks so that the parser's names and functions come from this report from now
  // on.
  InstallCallbacks();
}

// ============================================================================ dispatchers

void TfrReport::FireBeforePrint(TStrings* Memo, TfrView* View) {
  if (View->DataSet != nullptr && !View->DataField.empty()) {
    TField* field = View->DataSet->FindField(View->DataField);
    // A blob field's content is loaded into the view before the OnBeforePrint handler sees it.
    if (field != nullptr && IsBlobField(field)) View->LoadBlob(field);
  }
  OnBeforePrint(Memo, View);
}

void TfrReport::FireExportData(TfrView* View) {
  // Views report to the export filter only while an export runs; at any other time, nothing
  // happens.
  if (CurrentFilter) CurrentFilter->OnData(View->Left, View->Top, View);
}

void TfrReport::FireExportText(const TRect& DrawRect, int32_t X, TfrView* View, uint16_t FrameSides,
                               const AnsiString& Text, int32_t Y) {
  // Passes the arguments to the filter in its own order: the rectangle, X, Y, the text, the frame
  // sides, the view.
  if (CurrentFilter) CurrentFilter->OnText(DrawRect, X, Y, Text, FrameSides, View);
}

// ============================================================================ the view host

AnsiString TfrReport::ExpandVariable(const AnsiString& Inner) {
  AnsiString text;
  ExpandVariable(Inner, text);
  return text;
}

Variant TfrReport::Evaluate(const AnsiString& Expression) {
  // The callbacks are installed first, so any names the expression reads are looked up through
  // this report.
  InstallCallbacks();
  if (ReportParser) return ReportParser->Evaluate(Expression);
  // Without the engine's parser, a parser local to this call is made, wired to this report's
  // lookup and functions.
  TfrParser parser;
  parser.OnValueRequest = TGetPValueEvent(this, &TfrReport::GetValue);
  parser.OnFunctionCall = TFunctionEvent(this, &TfrReport::CallFunction);
  return parser.Evaluate(Expression);
}

void TfrReport::RunScript(TfrView* View, TStrings* Script) {
  // An empty script, a missing one or the absence of an interpreter all do nothing, so CurrentView
  // stays unchanged.
  if (Script == nullptr || Script->Count() == 0 || ReportInterpreter == nullptr) return;
  CurrentView = View;
  InstallCallbacks();
  ReportInterpreter->RunScript(Script);
}

void TfrReport::PageEdges(TfrPage* Page, int32_t& LeftX, int32_t& RightX) {
  // Without a page, both edges are 0.
  LeftX = Page ? Page->LeftX() : 0;
  RightX = Page ? Page->RightX() : 0;
}

TList* TfrReport::PageObjects(TfrPage* Page) { return Page ? Page->Objects : nullptr; }

TfrBand* TfrReport::NoneBand(TfrPage* Page) { return Page ? Page->NoneBand() : nullptr; }

// ============================================================================ the report host

TComponent* TfrReport::ReportOwner() { return Owner(); }
TfrDataset* TfrReport::ReportDataset() { return Dataset; }
bool TfrReport::DefaultDataSetNames() { return UseDefaultDataSetName; }
TfrDataDictionary* TfrReport::DataDictionary() { return Dictionary; }

bool TfrReport::CurrentPageIsReportPage() {
  return CurrentPage != nullptr && CurrentPage->PageType == ptReport;
}
bool TfrReport::CurrentPageIsDialogPage() {
  return CurrentPage != nullptr && CurrentPage->PageType == ptDialog;
}

TfrDataset* TfrReport::PageBandDataSource(uint8_t bandType) {
  // With no current page there is no band data source, so the result is null.
  return CurrentPage ? CurrentPage->BandDataSource(bandType) : nullptr;
}

bool TfrReport::Prescanning() { return ::PrescanMode; }
int32_t TfrReport::CrossColumn() { return CurrentPage ? CurrentPage->CrossColumn : 0; }

void TfrReport::SetModalResult(int32_t value) {
  // Only the open window of a dialog page can be closed with a result; otherwise the value is
  // dropped.
  if (CurrentPage && CurrentPage->PageForm) CurrentPage->PageForm->SetModalResult(TModalResult(value));
}

void TfrReport::SetCurY(int32_t value) {
  if (CurrentPage) CurrentPage->SetCurY(value);
}

void TfrReport::SetProgressCaption(const AnsiString& text) {
  // Messages are processed so the new caption is drawn while the build keeps running.
  if (ProgressWindow) ProgressWindow->Label2->SetCaption(text);
  if (Application != nullptr) Application->ProcessMessages();
}

TfrObject* TfrReport::SplitObjectProp(const AnsiString& name, AnsiString& propName) {
  TfrObject* object = nullptr;
  ::FindObjectProp(name, object, propName);
  return object;
}

bool TfrReport::StopRequested() {
  // The stop flag lives on the master report, so a nested report's build stops along with it.
  TfrReport* report = MasterReport ? MasterReport : this;
  // A terminate signal ends the build as Cancel does, so what follows takes the cancelled path.
  if (SessionEnding()) report->Terminated = true;
  return report->Terminated;
}
