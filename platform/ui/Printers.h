// The framework's printer: the list of printers, the selected one with its device mode, and the
// document drawn on its canvas at the printer's resolution (see platform/os/print/WinSpool.h for
// where pages go).  UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Lists.h"
#include "platform/ui/Graphics.h"

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };
template <>
const EnumNames& EnumNamesOf<TPrinterOrientation>();
enum TPrinterState : uint8_t { psNoHandle, psHandleIC, psHandleDC };

class TPrinter : public TObject {
  PL_CLASS(TPrinter)
 public:
  TPrinter();
  ~TPrinter() override;

  // The printers' names (the print service's, then "PDF file"), read on first use and by Refresh.
  TStrings* GetPrinters();
  void Refresh();
  // -1 selects the default printer; an index outside the list raises EPrinter.
  int32_t GetPrinterIndex();
  void SetPrinterIndex(int32_t Value);

  // The selected printer's names (each buffer at least 80 characters; nullptr skips one) and its
  // device mode, a movable global block that stays the printer's.
  void GetPrinter(char* ADevice, char* ADriver, char* APort, HGLOBAL& ADeviceMode);
  // Selects the printer named ADevice (added to the list when unknown to it: raises EPrinter) and
  // takes ADeviceMode over (0: the printer's defaults).
  void SetPrinter(const char* ADevice, const char* ADriver, const char* APort, HGLOBAL ADeviceMode);

  // The printer DC with the current settings (remade after a change while not printing).
  HDC GetHandle();
  TCanvas* GetCanvas();
  // The printable area in device pixels.
  int32_t GetPageWidth();
  int32_t GetPageHeight();
  int32_t GetPageNumber() const { return pageNumber_; }
  TPrinterOrientation GetOrientation();
  void SetOrientation(TPrinterOrientation Value);
  int32_t GetCopies();
  void SetCopies(int32_t Value);
  bool GetPrinting() const { return printing_; }
  bool GetAborted() const { return aborted_; }

  AnsiString Title;
  // The PDF file a document is written to, whatever the printer (tests, export: nobody is asked);
  // empty: the PDF printer asks when the document begins, other printers hand it to the service.
  AnsiString OutputFileName;

  // Where the PDF printer's next document goes, asked before a print starts: with
  // OutputFileName empty, a save dialog (on a screen) offers Title's free name in the PDF
  // printer's folder and asks before it replaces a file; without a screen the free name is taken.
  // The choice goes into OutputFileName, which the caller empties again after the print.  False
  // when the user cancelled (nothing is to print); true at once for other printers or a file set.
  // Until the choice ends (TPrintOutputFile), documents replace only a file somebody agreed to
  // lose: the one the user confirmed in the dialog, or the caller's own OutputFileName; any other
  // (a free name taken since, a further document's name) goes to the next free numbered name.
  bool ChooseOutputFile();
  // The PDF file of the document in progress or of the last one ("" when it went to the service);
  // once the document ended, the name it was actually written under.
  const AnsiString& GetDocumentFile() const { return documentFile_; }

  // Asks as ChooseOutputFile does when nobody asked yet; the user's cancel raises EAbort.
  void BeginDoc();
  // Once the session is ending (SessionEnding) the document is aborted and EAbort raised.
  void NewPage();
  void EndDoc();
  void Abort();

 private:
  void NeedPrinters();
  void NeedDeviceMode();
  DEVMODEA* LockMode();
  void UnlockMode();
  void ChangeMode(void (*change)(DEVMODEA&, int32_t), int32_t value);
  void FreeDC();
  void CheckPrinting(bool printing);
  bool IsPdfPrinter();
  // File as it is when set or for another printer, else the PDF printer's file as asked for; false
  // when the user cancelled.  Replaceable: the name whose file may be replaced ("" for none).
  bool PickOutputFile(AnsiString& File, AnsiString& Replaceable);
  friend class TPrintOutputFile;
  void EndOutputChoice();

  std::unique_ptr<TStringList> printers_;
  int32_t index_ = -1;
  HGLOBAL devMode_ = nullptr;
  HDC dc_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
  AnsiString documentFile_;
  bool outputChosen_ = false;
  AnsiString replaceable_;
  bool printing_ = false, aborted_ = false;
  int32_t pageNumber_ = 0;
};

// One print's output file: asks as ChooseOutputFile does and, when the print is over, gives the
// printer back the output file it had (so the next print asks again).
class TPrintOutputFile {
 public:
  explicit TPrintOutputFile(TPrinter* Printer) : printer_(Printer), given_(Printer->OutputFileName) {}
  ~TPrintOutputFile() {
    printer_->OutputFileName = given_;
    printer_->EndOutputChoice();
  }
  TPrintOutputFile(const TPrintOutputFile&) = delete;
  TPrintOutputFile& operator=(const TPrintOutputFile&) = delete;
  // False when the user cancelled (nothing is to print).
  bool Choose() { return printer_->ChooseOutputFile(); }

 private:
  TPrinter* printer_;
  AnsiString given_;
};

// What a print that wrote PDF files tells the user: where they are (full paths).
AnsiString PrintedFilesText(const std::vector<AnsiString>& Files);
// Says where a finished print's files went, in a message box over the active window, when someone
// can see it (a desktop); nothing for no files.
void AnnouncePrintedFiles(const std::vector<AnsiString>& Files);

// The application's printer, made on first use.
TPrinter* Printer();
// Replaces the application's printer (tests); returns the one before, which the caller frees.
TPrinter* SetPrinter(TPrinter* NewPrinter);
