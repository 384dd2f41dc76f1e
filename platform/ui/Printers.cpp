// The framework's printer over the spooler.
#include "platform/ui/Printers.h"

#include <algorithm>
#include <cstring>

#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Consts.h"
#include "platform/ui/Dialogs.h"

// Registers the names under which TPrinterOrientation values are read and written, listed in the
// enum's order, so poPortrait reads as "poPortrait" and poLandscape as "poLandscape".
PL_ENUM_NAMES(TPrinterOrientation, "poPortrait", "poLandscape")

const TClassInfo& TPrinter::ClassInfo() {
  // Built once, on the first call, as a function-local static and then shared by every later call;
  // it records TPrinter as a class derived from TObject.
  static const TClassInfo info = TClassInfo::Of<TPrinter, TObject>("TPrinter");
  return info;
}

TPrinter::TPrinter() = default;

// A document still open is aborted first, so the spooler drops it rather than keeping half a job;
// then the DC is freed, which also detaches the canvas, and the device-mode block is released.
TPrinter::~TPrinter() {
  if (printing_) {
    AbortDoc(dc_);
    printing_ = false;
  }
  FreeDC();
  if (devMode_) GlobalFree(devMode_);
}

// ============================================================================ the printer list ==

void TPrinter::NeedPrinters() {
  // The list is read once and kept; only Refresh and SetPrinterIndex(-1) discard it so that the
  // next call reads the spooler again.
  if (printers_) return;
  printers_ = std::make_unique<TStringList>();
  int32_t def = -1;
  for (const TSpoolPrinter& p : SpoolPrinters()) {
    // Only the first printer the spooler flags as default counts. Example: entries A, B (default),
    // C give def = 1. With no flagged printer def stays -1, so an unset index stays -1 and
    // NeedDeviceMode later raises.
    if (p.IsDefault && def < 0) def = printers_->Count();
    printers_->Add(p.Name);
  }
  // An index kept from before that is still inside the new list is left alone; only an unset or
  // out-of-range index falls back to the default.
  if (index_ < 0 || index_ >= printers_->Count()) index_ = def;
}

TStrings* TPrinter::GetPrinters() {
  NeedPrinters();
  return printers_.get();
}

void TPrinter::Refresh() {
  // Refused while a document is open, because the DC it draws on would be freed underneath it.
  CheckPrinting(false);
  // The selection is remembered by name rather than by position, so it can be found again after
  // the list is reread in another order.
  AnsiString current =
      index_ >= 0 && printers_ && index_ < printers_->Count() ? printers_->Strings(index_) : "";
  printers_.reset();
  index_ = -1;
  NeedPrinters();
  // Example: "B" was at 1 and the new list is A, C, B, so index_ becomes 2 and the device mode is
  // kept. If "B" is gone, index_ stays at the default NeedPrinters chose, and the old DC and
  // device mode are dropped because they belonged to another printer.
  int32_t again = current.empty() ? -1 : printers_->IndexOf(current);
  if (again >= 0) {
    index_ = again;
  } else {
    FreeDC();
    if (devMode_) devMode_ = GlobalFree(devMode_);
  }
}

int32_t TPrinter::GetPrinterIndex() {
  NeedPrinters();
  return index_;
}

void TPrinter::SetPrinterIndex(int32_t Value) {
  CheckPrinting(false);
  NeedPrinters();
  // -1 rereads the list to pick up the current default; the resulting index may still be -1 when
  // no printer is default, which the range check below then rejects.
  if (Value == -1) {
    printers_.reset();
    index_ = -1;
    NeedPrinters();
    Value = index_;
  }
  if (Value < 0 || Value >= printers_->Count()) throw EPrinter("Printer index out of range");
  // Reselecting the printer already chosen keeps its device mode and DC; any other printer, or the
  // same one with no mode loaded yet, drops both so they are rebuilt on demand.
  if (Value == index_ && devMode_) return;
  index_ = Value;
  FreeDC();
  if (devMode_) devMode_ = GlobalFree(devMode_);
}

void TPrinter::GetPrinter(char* ADevice, char* ADriver, char* APort, HGLOBAL& ADeviceMode) {
  NeedDeviceMode();
  TSpoolPrinter p;
  // Matches names case-insensitively over the whole spooler list, so the last match wins; with
  // none, p keeps an empty driver and port.
  for (TSpoolPrinter& s : SpoolPrinters())
    if (SameText(s.Name, printers_->Strings(index_))) p = s;
  // Copies at most 79 characters and a terminating zero, so each buffer needs 80 bytes; a
  // 100-character name arrives cut to 79. A null buffer is skipped.
  auto put = [](char* to, const std::string& s) {
    if (!to) return;
    size_t n = std::min<size_t>(s.size(), 79);
    std::memcpy(to, s.data(), n);
    to[n] = 0;
  };
  put(ADevice, printers_->Strings(index_));
  put(ADriver, p.Driver);
  put(APort, p.Port);
  // This is the printer's own block, not a copy; the printer keeps it and frees it.
  ADeviceMode = devMode_;
}

void TPrinter::SetPrinter(const char* ADevice, const char*, const char*, HGLOBAL ADeviceMode) {
  CheckPrinting(false);
  NeedPrinters();
  // Only the device name selects a printer; the driver and port arguments are not read.
  int32_t i = ADevice ? printers_->IndexOf(ADevice) : -1;
  if (i < 0) {
    // An unknown name triggers one reread of the spooler list before giving up, so a printer
    // installed after the list was first read is still found.
    Refresh();
    i = ADevice ? printers_->IndexOf(ADevice) : -1;
    if (i < 0) throw EPrinter("Printer selected is not valid");
  }
  FreeDC();
  index_ = i;
  // The caller's block is taken over and later freed by the printer. A null block leaves devMode_
  // empty, so NeedDeviceMode fetches the printer's defaults next time; passing the current block
  // again changes nothing.
  if (ADeviceMode != devMode_) {
    if (devMode_) GlobalFree(devMode_);
    devMode_ = ADeviceMode;
  }
}

// ============================================================================ device mode ======

void TPrinter::NeedDeviceMode() {
  NeedPrinters();
  // Raised when the index is -1: nothing was chosen and no printer is default.
  if (index_ < 0) throw EPrinter("There is no default printer currently selected");
  if (devMode_) return;
  AnsiString name = printers_->Strings(index_);
  HANDLE h = nullptr;
  if (!OpenPrinterA(name.c_str(), &h, nullptr)) throw EPrinter("Printer selected is not valid");
  // A zeroed block of exactly sizeof(DEVMODEA) is filled by DocumentPropertiesA with the printer's
  // current settings (DM_OUT_BUFFER).
  devMode_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  auto* dm = devMode_ ? static_cast<DEVMODEA*>(GlobalLock(devMode_)) : nullptr;
  LONG r = dm ? DocumentPropertiesA(nullptr, h, name.c_str(), dm, nullptr, DM_OUT_BUFFER) : -1;
  if (dm) GlobalUnlock(devMode_);
  ClosePrinter(h);
  // Any failure along the way (allocation, lock or a non-positive answer) frees the block again,
  // so devMode_ stays null and the next call retries from scratch.
  if (r < 1) {
    if (devMode_) devMode_ = GlobalFree(devMode_);
    throw EPrinter("Printer selected is not valid");
  }
}

DEVMODEA* TPrinter::LockMode() {
  NeedDeviceMode();
  // A block handed in through SetPrinter that is smaller than DEVMODEA is rejected here before its
  // fields are read; each LockMode is paired with UnlockMode.
  if (GlobalSize(devMode_) < sizeof(DEVMODEA)) throw EPrinter("Printer selected is not valid");
  return static_cast<DEVMODEA*>(GlobalLock(devMode_));
}

void TPrinter::UnlockMode() { GlobalUnlock(devMode_); }

// The callback edits a copy, and the driver is asked to merge that copy into the stored block,
// which then holds what the driver accepted; if the driver refuses, the edited copy is stored as
// it is. FreeDC makes the next GetHandle build a DC with the new settings.
void TPrinter::ChangeMode(void (*change)(DEVMODEA&, int32_t), int32_t value) {
  CheckPrinting(false);
  DEVMODEA* dm = LockMode();
  DEVMODEA wanted = *dm;
  change(wanted, value);
  // The printer's answer is what it accepted (copies capped, unknown values dropped).
  AnsiString name = printers_->Strings(index_);
  if (DocumentPropertiesA(nullptr, nullptr, name.c_str(), dm, &wanted, DM_IN_BUFFER | DM_OUT_BUFFER) < 1)
    *dm = wanted;
  UnlockMode();
  FreeDC();
}

TPrinterOrientation TPrinter::GetOrientation() {
  DEVMODEA* dm = LockMode();
  // Any orientation other than landscape, an unset field included, reads as portrait.
  TPrinterOrientation o = dm->dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
  UnlockMode();
  return o;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  ChangeMode(
      [](DEVMODEA& dm, int32_t v) {
        dm.dmFields |= DM_ORIENTATION;
        dm.dmOrientation = v == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      },
      Value);
}

int32_t TPrinter::GetCopies() {
  DEVMODEA* dm = LockMode();
  int32_t n = dm->dmCopies;
  UnlockMode();
  return n;
}

void TPrinter::SetCopies(int32_t Value) {
  ChangeMode(
      [](DEVMODEA& dm, int32_t v) {
        dm.dmFields |= DM_COPIES;
        // Example: 0 becomes 1 and 20000 becomes 9999 before the driver may lower the count
        // further.
        dm.dmCopies = int16_t(std::clamp(v, 1, 9999));
      },
      Value);
}

// ============================================================================ device context ===

HDC TPrinter::GetHandle() {
  // The DC is cached until FreeDC; every settings change frees it so the next call picks the
  // change up.
  if (dc_) return dc_;
  DEVMODEA* dm = LockMode();
  // The mode is copied out and the block unlocked before the DC is made, so the block is not left
  // locked when creation throws.
  DEVMODEA copy = *dm;
  UnlockMode();
  dc_ = CreatePrinterDCA("WINSPOOL", printers_->Strings(index_).c_str(), &copy);
  if (!dc_) throw EPrinter("Printer selected is not valid");
  // An existing canvas is pointed at the new DC and its font scaled to the printer's vertical
  // resolution, so point sizes come out right on paper.
  if (canvas_) {
    canvas_->SetHandle(dc_);
    canvas_->GetFont()->PixelsPerInch = GetDeviceCaps(dc_, LOGPIXELSY);
  }
  return dc_;
}

void TPrinter::FreeDC() {
  if (!dc_) return;
  // The canvas lets go of the DC first so it never keeps a deleted handle.
  if (canvas_) canvas_->SetHandle(nullptr);
  DeleteDC(dc_);
  dc_ = nullptr;
}

TCanvas* TPrinter::GetCanvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>();
    // The DC may have been made before the canvas (a caller asking for device metrics first).
    if (dc_) {
      canvas_->SetHandle(dc_);
      canvas_->GetFont()->PixelsPerInch = GetDeviceCaps(dc_, LOGPIXELSY);
    }
  }
  // Makes sure the DC exists, so the canvas returned can draw at once; this may raise EPrinter for
  // an invalid printer.
  GetHandle();
  return canvas_.get();
}

// Both create the DC when needed, and so may raise as GetHandle does.
int32_t TPrinter::GetPageWidth() { return GetDeviceCaps(GetHandle(), HORZRES); }
int32_t TPrinter::GetPageHeight() { return GetDeviceCaps(GetHandle(), VERTRES); }

// ============================================================================ documents ========

void TPrinter::CheckPrinting(bool printing) {
  // Raises when the state differs from the one required; the message names the state that is wrong
  // for the call.
  if (printing_ == printing) return;
  throw EPrinter(printing ? "Printer is not currently printing" : "Printing in progress");
}

namespace {

// Someone sees the screen and can answer a dialog (not a screen in memory).
bool PrintersOnScreen() {
  const TDisplayDriver* driver = GetDisplayDriver();
  return driver && driver->Interactive();
}

// The folder the user last chose for a PDF file, offered again in place of the documents folder.
AnsiString& PrintersPdfFolder() {
  static AnsiString folder;
  return folder;
}

// The PDF printer's file for a document of this title; false when the user cancelled.  A free
// name is nobody's agreement to replace what comes there meanwhile; the dialog's confirmation is.
bool PrintersPickPdfFile(const AnsiString& Title, AnsiString& File, AnsiString& Replaceable) {
  AnsiString free = ExpandFileName(DefaultPdfOutput(Title));
  // A folder remembered from an earlier dialog is used only while it still exists; FreeFileName
  // then picks a name not yet taken in it.
  if (const AnsiString chosen = PrintersPdfFolder(); !chosen.empty() && DirectoryExists(chosen))
    free = FreeFileName(IncludeTrailingPathDelimiter(chosen) + ExtractFileName(free));
  Replaceable.clear();
  // With no one to answer a dialog, the free name is taken and nothing is marked as replaceable.
  if (!PrintersOnScreen()) {
    File = free;
    return true;
  }
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(UiText("Save the PDF file as"));
  dialog.SetInitialDir(ExtractFileDir(free));
  dialog.SetFileName(ExtractFileName(free));
  dialog.SetFilter(UiText("PDF files (*.pdf)") + "|*.pdf|" + UiText("All files (*.*)") + "|*.*");
  dialog.SetDefaultExt("pdf");
  dialog.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing});
  if (!dialog.Execute()) return false;
  File = ExpandFileName(dialog.GetFileName());
  // Kept for the life of the process, so the next PDF print offers the same folder.
  PrintersPdfFolder() = ExtractFileDir(File);
  // The dialog asked before it chose a file that is there.
  if (FileExists(File)) Replaceable = File;
  return true;
}

}  // namespace

bool TPrinter::IsPdfPrinter() {
  NeedPrinters();
  // Compared case-insensitively by name with the entry at the current index.
  return index_ >= 0 && index_ < printers_->Count() && SameText(printers_->Strings(index_), kPdfPrinterName);
}

bool TPrinter::PickOutputFile(AnsiString& File, AnsiString& Replaceable) {
  // A name the caller set is the caller's to replace (tests, export: nobody is asked).
  Replaceable = File;
  return !File.empty() || !IsPdfPrinter() || PrintersPickPdfFile(Title, File, Replaceable);
}

bool TPrinter::ChooseOutputFile() {
  CheckPrinting(false);
  outputChosen_ = true;
  // The choice lands in OutputFileName, and the replaceable name is kept until EndOutputChoice
  // clears it.
  return PickOutputFile(OutputFileName, replaceable_);
}

void TPrinter::EndOutputChoice() {
  outputChosen_ = false;
  replaceable_.clear();
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  GetCanvas();
  AnsiString file = OutputFileName;
  // With no choice in progress, only the caller's own OutputFileName may be replaced; during one,
  // only the name ChooseOutputFile recorded.
  AnsiString replaceable = outputChosen_ ? replaceable_ : file;
  // Asks only when no name is set; a cancel raises EAbort rather than EPrinter, so callers can
  // tell it from a failure.
  if (file.empty() && !PickOutputFile(file, replaceable)) throw EAbort("Printing was cancelled");
  DOCINFOA info;
  info.lpszDocName = Title.c_str();
  info.lpszOutput = file.empty() ? nullptr : file.c_str();
  // A file other than the agreed one is started with DI_KEEPEXISTING, so an existing file under
  // that name is not written over.
  if (!file.empty() && file != replaceable) info.fwType |= DI_KEEPEXISTING;
  // Either failure aborts the half-started document and raises, leaving printing_ false.
  if (StartDocA(dc_, &info) <= 0 || StartPage(dc_) <= 0) {
    AbortDoc(dc_);
    throw EPrinter("The printer cannot start the document");
  }
  documentFile_ = file;
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
  canvas_->Refresh();
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  // A program told to end does not go on printing: the document is dropped, no file is left.
  if (SessionEnding()) {
    Abort();
    throw EAbort("Printing was stopped: the program is ending");
  }
  // The results of ending and starting pages are not checked here.
  EndPage(dc_);
  StartPage(dc_);
  ++pageNumber_;
  canvas_->Refresh();
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  // The state is reset before the result is checked, so after a failure the printer no longer
  // counts as printing and BeginDoc may be called again.
  printing_ = false;
  pageNumber_ = 0;
  if (::EndDoc(dc_) <= 0) {
    std::string reason = SpoolLastError();
    throw EPrinter(reason.empty() ? UiText("Printing failed") : UiText("Printing failed:") + " " + reason);
  }
  // A name taken while the document was written moved it to the next free one.
  if (!documentFile_.empty() && !SpoolLastOutput().empty()) documentFile_ = SpoolLastOutput();
}

// Only allowed while printing; aborted_ stays set until the next successful BeginDoc clears it.
void TPrinter::Abort() {
  CheckPrinting(true);
  AbortDoc(dc_);
  printing_ = false;
  aborted_ = true;
  pageNumber_ = 0;
}

AnsiString PrintedFilesText(const std::vector<AnsiString>& Files) {
  // Example: two files give the plural heading followed by one line for each full path.
  AnsiString text =
      Files.size() == 1 ? UiText("The PDF file was saved as") : UiText("The PDF files were saved as");
  for (const AnsiString& f : Files) text += "\n" + f;
  return text;
}

void AnnouncePrintedFiles(const std::vector<AnsiString>& Files) {
  if (Files.empty()) return;
  // A box on a screen in memory would wait for ever.
  if (!PrintersOnScreen()) return;
  MessageDlg(PrintedFilesText(Files), mtInformation, {mbOK}, 0);
}

// ============================================================================ the global ========

namespace {
TPrinter* printersGlobal = nullptr;
struct PrintersGlobalOwner {
  // Deletes whatever printersGlobal points at when static objects are destroyed; a printer
  // replaced through SetPrinter is the caller's to free.
  ~PrintersGlobalOwner() { delete printersGlobal; }
} printersGlobalOwner;
}  // namespace

TPrinter* Printer() {
  // Made on first use and reused afterwards.
  if (!printersGlobal) printersGlobal = new TPrinter;
  return printersGlobal;
}

TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* old = printersGlobal;
  // The old printer is not freed here; a nullptr makes the next Printer() call create a fresh one.
  printersGlobal = NewPrinter;
  return old;
}
