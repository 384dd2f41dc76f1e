// Printing the prepared pages on the framework's printer (page list, copies, collation, odd or
// even pages, a new document on each paper change), exporting them, and the prepared-report file
// entry points.
//
// Sections: page list / printing / printer change / export / prepared-report file.
#include <algorithm>
#include <memory>

#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Printers.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"
#include "report/FR_StrTab.h"
#include "report/FR_Utils.h"

namespace {

AnsiString WithoutBlanks(const AnsiString& Text) {
  AnsiString s;
  for (char ch : Text)
    if (ch != ' ') s += ch;
  return s;
}

// Clears a flag however the guarded call ends.
struct TFlagGuard {
  bool& flag;
  explicit TFlagGuard(bool& f) : flag(f) { flag = true; }
  ~TFlagGuard() { flag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;
};

// Ends the printer's document; the file it was written to goes into Files in place of the one it
// began with (a file that came to that name meanwhile moved it to the next free one).
void EndPrintedDocument(TPrinter* Printer, std::vector<AnsiString>& Files) {
  Printer->EndDoc();
  if (!Files.empty() && !Printer->GetDocumentFile().empty()) Files.back() = Printer->GetDocumentFile();
}

}  // namespace

// ============================================================================ page list

std::vector<int32_t> TfrReport::ParsePageList(const AnsiString& APageNumbers) {
  std::vector<int32_t> list;
  AnsiString text = WithoutBlanks(APageNumbers);
  if (text.empty()) return list;
  const int32_t last = EMFPages->Count();
  if (text.back() == '-') text += IntToStr(last);
  text += ',';
  size_t start = 0;
  bool range = false;
  int32_t first = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-') {
      first = StrToInt(text.substr(start, i - start));
      range = true;
      start = i + 1;
    } else if (text[i] == ',') {
      const int32_t n = StrToInt(text.substr(start, i - start));
      if (range) {
        // A range names prepared pages only: "1-2000000000" must not become a list that size.
        for (int32_t k = std::max(first, 1); k <= std::min(n, last); ++k) list.push_back(k);
      } else {
        list.push_back(n);
      }
      range = false;
      start = i + 1;
    }
  }
  return list;
}

// ============================================================================ printing

void TfrReport::PrintPreparedReport(const AnsiString& APageNumbers, int32_t ACopies, bool ACollate,
                                    int32_t APrintPages) {
  // Messages are processed while pages print: a second print started from one would share the
  // printer's open document.
  if (printing_) return;
  TFlagGuard guard(printing_);
  CurrentReport = MasterReport = this;
  MakeCurrent();
  Terminated = false;
  PageNumbers = APageNumbers;
  Copies = ACopies;
  Collate = ACollate;
  PrintPages = APrintPages;
  // Where a PDF file goes is asked before the progress window shows; a cancel prints nothing.
  frStartPrinter();
  TPrinter* printer = Printer();
  TPrintOutputFile output(printer);
  printer->Title = JobTitle();
  if (!output.Choose()) return;
  printedFiles_.clear();
  if (ShowProgress && !OnProgress.Assigned()) {
    PrepareProgress(kProgressPrintId, false, &TfrReport::PrintStep);
    ShowProgressWindow();
  } else {
    const TMouseOverObjectEvent hover = OnMouseOverObject;
    OnMouseOverObject = nullptr;
    try {
      PrintStep();
    } catch (...) {
      OnMouseOverObject = hover;
      throw;
    }
    OnMouseOverObject = hover;
  }
  // Said once the window is gone; a cancelled run left no file.
  AnnouncePrintedFiles(printedFiles_);
}

AnsiString TfrReport::JobTitle() const { return Title.empty() ? AnsiString("Untitled") : Title; }

void TfrReport::PrintStep() {
  DoPrintReport(PageNumbers, Copies, Collate, PrintPages);
  SetProgressResult(mrOk);
}

void TfrReport::DoPrintReport(const AnsiString& APageNumbers, int32_t ACopies, bool ACollate,
                              int32_t APrintPages) {
  frStartPrinter();
  TPrinter* printer = Printer();
  ReportPrinter->AttachDevice(printer);
  printList_ = ParsePageList(APageNumbers);
  if (ACopies < 1) ACopies = 1;
  PrintPages = APrintPages;
  Copies = ACopies;
  Collate = ACollate;
  // The first page that prints sets the first document's paper: a list or an odd/even choice
  // that passes over page 1 must not cost a blank document in page 1's paper.  A list that
  // names no prepared page prints nothing (not every page).
  const bool listed = !WithoutBlanks(APageNumbers).empty();
  auto prints = [&](int32_t i) {
    const int32_t n = i + 1;
    if (listed && std::find(printList_.begin(), printList_.end(), n) == printList_.end()) return false;
    return !((APrintPages == frppOdd && n % 2 == 0) || (APrintPages == frppEven && n % 2 != 0));
  };
  int32_t firstIndex = 0;
  while (firstIndex < EMFPages->Count() && !prints(firstIndex)) ++firstIndex;
  if (firstIndex >= EMFPages->Count()) return;
  TfrPreparedPage* first = EMFPages->Pages(firstIndex);
  ReportPrinter->ApplyPaper(first->PaperSize, first->PaperWidth, first->PaperHeight, first->PaperBin,
                            first->Orientation, true);
  ReportPrinter->GetGeometry(first->Geometry);
  printer->Title = JobTitle();
  OnPrintReport(this);
  printer->SetCopies(ACollate ? 1 : ACopies);
  const AnsiString outputFile = printer->OutputFileName;
  printedFiles_.clear();
  BeginDocument(printer);
  firstPrintedPage_ = true;
  auto stop = [&](bool cancelled) {
    const bool open = printer->GetPrinting();
    if (open) printer->Abort();
    // A cancelled run leaves none of its files, not even the documents ended at a paper change.
    if (cancelled)
      for (size_t k = 0; k + (open ? 1 : 0) < printedFiles_.size(); ++k) DeleteFile(printedFiles_[k]);
    printedFiles_.clear();
    printList_.clear();
    printer->OutputFileName = outputFile;
  };
  try {
    const int32_t runs = ACollate ? ACopies : 1;
    for (int32_t run = 0; run < runs; ++run)
      for (int32_t i = 0; i < EMFPages->Count(); ++i) {
        if (listed && std::find(printList_.begin(), printList_.end(), i + 1) == printList_.end()) continue;
        PrintPage(i);
        if (Terminated || SessionEnding()) {
          stop(true);
          return;
        }
      }
    EndPrintedDocument(printer, printedFiles_);
  } catch (...) {
    // A failing page must not leave the printer inside an open document.
    stop(false);
    throw;
  }
  printList_.clear();
  printer->OutputFileName = outputFile;
}

void TfrReport::BeginDocument(TPrinter* printer) {
  // Each document after a paper change gets the first one's file numbered: it would otherwise
  // replace the one before.
  if (!printedFiles_.empty())
    printer->OutputFileName = NumberedFileName(printedFiles_.front(), int(printedFiles_.size()) + 1);
  printer->BeginDoc();
  if (!printer->GetDocumentFile().empty()) printedFiles_.push_back(printer->GetDocumentFile());
}

void TfrReport::PrintPage(int32_t Index) {
  const int32_t number = Index + 1;
  if ((PrintPages == frppOdd && number % 2 == 0) || (PrintPages == frppEven && number % 2 != 0))
    return;
  TPrinter* printer = ReportPrinter->Device ? ReportPrinter->Device : Printer();
  TfrPreparedPage* p = EMFPages->Pages(Index);
  if (!ReportPrinter->PaperMatches(p->PaperSize, p->PaperWidth, p->PaperHeight, p->PaperBin,
                                   p->Orientation)) {
    EndPrintedDocument(printer, printedFiles_);
    ReportPrinter->ApplyPaper(p->PaperSize, p->PaperWidth, p->PaperHeight, p->PaperBin, p->Orientation, true);
    // Writing the paper resets the device's copies; the new document keeps the run's.
    printer->SetCopies(Collate ? 1 : Copies);
    BeginDocument(printer);
  } else if (!firstPrintedPage_) {
    printer->NewPage();
  }
  ReportPrinter->GetGeometry(p->Geometry);
  p->InUse = 1;
  const TfrPageGeometry& g = p->Geometry;
  TRect r;
  if (p->InsideMargins) {
    r = TRect{-g.DotsOffsetX, -g.DotsOffsetY, g.DotsWidth - g.DotsOffsetX, g.DotsHeight - g.DotsOffsetY};
  } else {
    auto scaled = [](int32_t margin, int32_t dots, int32_t units) {
      return units == 0 ? 0 : int32_t(Round(double(margin) * dots / units));
    };
    r = TRect{scaled(p->Margins.Left, g.DotsPrintWidth, g.PrintWidth),
              scaled(p->Margins.Top, g.DotsPrintHeight, g.PrintHeight),
              g.DotsPrintWidth - scaled(p->Margins.Right, g.DotsPrintWidth, g.PrintWidth),
              g.DotsPrintHeight - scaled(p->Margins.Bottom, g.DotsPrintHeight, g.PrintHeight)};
  }
  EMFPages->Draw(Index, printer->GetCanvas(), r);
  p->InUse = 0;
  EMFPages->Draw(Index, printer->GetCanvas(), TRect{0, 0, 0, 0});
  ShowProgressCount(number);
  if (Application) Application->ProcessMessages();
  firstPrintedPage_ = false;
}

// ============================================================================ printer change

bool TfrReport::ChangePrinter(int32_t OldIndex, int32_t NewIndex) {
  frStartPrinter();
  auto select = [&](int32_t Index) {
    ReportPrinter->SelectPrinter(Index);
    PrinterName = ReportPrinter->PrinterNameList->Strings(Index);
    // No paper is applied yet on this printer: every page writes its own.
    ReportPrinter->PaperCode = -1;
    for (int32_t i = 0; i < Pages->Count(); ++i) {
      TfrPage* page = Pages->Pages(i);
      page->SetPaper(page->pgSize, page->pgWidth, page->pgHeight, page->pgOr, page->pgBin);
    }
  };
  try {
    select(NewIndex);
    return true;
  } catch (const Exception&) {
    frErrorBox("Printer selected is not valid");
    select(OldIndex);
    return false;
  }
}

// ============================================================================ export

void TfrReport::ExportTo(TfrExportFilter* Filter, const AnsiString& AFileName) {
  DocumentMode = dmPrinting;
  CurrentFilter = Filter;
  struct TFilterReset {
    TfrExportFilter*& filter;
    ~TFilterReset() { filter = nullptr; }
  } reset{CurrentFilter};
  Filter->FileName = AFileName;
  bool go = true;
  Filter->OnBeforeExport(Filter->FileName, go);
  if (!go || !Filter->ShowModal()) return;
  {
    TSaveFileStream file(Filter->FileName);
    Filter->Stream = &file;
    struct TStreamReset {
      TStream*& stream;
      ~TStreamReset() { stream = nullptr; }
    } streamReset{Filter->Stream};
    CurrentReport = MasterReport = this;
    MakeCurrent();
    TotalPages = EMFPages->Count();
    Filter->OnBeginDoc();
    if (ShowProgress && !OnProgress.Assigned()) {
      PrepareProgress(kProgressPageId, true, &TfrReport::ExportPages);
      ShowProgressWindow();
    } else {
      ExportPages();
    }
    Filter->OnEndDoc();
    file.Commit();
  }
  Filter->OnAfterExport(Filter->FileName);
}

void TfrReport::ExportPages() {
  for (int32_t i = 0; i < EMFPages->Count(); ++i) {
    CurrentFilter->OnBeginPage();
    EMFPages->ExportPage(i);
    ShowProgressCount(i + 1);
    if (Application) Application->ProcessMessages();
    CurrentFilter->OnEndPage();
  }
  SetProgressResult(mrOk);
}

void TfrReport::EditPreparedReport(int32_t /*PageIndex*/) {}

// ============================================================================ prepared-report file

void TfrReport::LoadPreparedReport(const AnsiString& AFileName) {
  TFileStream file(AFileName, fmOpenRead | fmShareDenyWrite);
  EMFPages->LoadFromStream(&file);
  RebuildAllowed = false;
}

void TfrReport::SavePreparedReport(const AnsiString& AFileName) {
  TSaveFileStream file(AFileName);
  EMFPages->SaveToStream(&file);
  file.Commit();
}
