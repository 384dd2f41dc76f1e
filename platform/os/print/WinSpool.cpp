// The spooler: printer list, device modes, capabilities and printer device contexts.
#include "platform/os/print/WinSpool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

namespace {

// spoolMutex guards every file-scope value below. The getters copy the values out under it.
std::mutex spoolMutex;
std::shared_ptr<IPrintSystem> spoolSystem;  // nullptr: the system's
std::string spoolLastError;
std::string spoolLastOutput;
// Open printer handles map to the printer's name as the spooler spells it. Ids start at 1 and only
// increase, so a valid handle is never null and an id is not reused.
std::map<uintptr_t, std::string> spoolHandles;
uintptr_t spoolNextHandle = 1;

std::shared_ptr<IPrintSystem> SpoolSystem() {
  std::lock_guard lock(spoolMutex);
  // A copy of the shared_ptr is returned, so a caller keeps using the service after the lock is
  // released, even if SetPrintSystem replaces it meanwhile.
  return spoolSystem ? spoolSystem : CupsPrintSystem();
}

// Error and output are set together under one lock, so the two getters report the same document.
void SpoolSetResult(const std::string& error, const std::string& output) {
  std::lock_guard lock(spoolMutex);
  spoolLastError = error;
  spoolLastOutput = output;
}

TSpoolPrinter PdfPrinter() {
  TSpoolPrinter p;
  p.Name = kPdfPrinterName;
  p.Port = "FILE:";
  // StandardPapers keeps the PDF printer's paper list non-empty. DefaultPaper and Dpi keep the
  // TSpoolPrinter defaults.
  p.Papers = StandardPapers();
  p.MaxCopies = 1;
  return p;
}

bool SpoolFind(LPCSTR name, TSpoolPrinter& found) {
  if (!name) return false;
  // SpoolPrinters asks the print service afresh on every lookup. The match is moved out of that
  // temporary list.
  for (TSpoolPrinter& p : SpoolPrinters())
    if (SameText(p.Name, name)) {
      found = std::move(p);
      return true;
    }
  return false;
}

const TSpoolPaper* SpoolPaper(const TSpoolPrinter& p, int code) {
  for (const TSpoolPaper& paper : p.Papers)
    if (paper.Code == code) return &paper;
  return nullptr;
}

// The name is truncated to 31 characters and the rest of the field is zeroed, so the field always
// ends in a NUL. For example, a 40-character name keeps its first 31 characters.
void SpoolCopyName(char (&to)[32], const std::string& from) {
  std::memset(to, 0, sizeof to);
  std::memcpy(to, from.data(), std::min(from.size(), sizeof to - 1));
}

DEVMODEA SpoolDefaults(const TSpoolPrinter& p) {
  DEVMODEA dm;
  SpoolCopyName(dm.dmDeviceName, p.Name);
  // The length and width flags mark a custom sheet only.
  dm.dmFields =
      DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_YRESOLUTION;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  const TSpoolPaper* paper = SpoolPaper(p, p.DefaultPaper);
  // If the printer does not list its DefaultPaper, the first listed paper is used. Papers must not
  // be empty here, which SpoolPrinters ensures by dropping printers without papers.
  if (!paper) paper = &p.Papers.front();
  dm.dmPaperSize = paper->Code;
  dm.dmPaperWidth = int16_t(paper->Width);
  dm.dmPaperLength = int16_t(paper->Height);
  SpoolCopyName(dm.dmFormName, paper->Name);
  dm.dmCopies = 1;
  dm.dmDefaultSource = DMBIN_AUTO;
  dm.dmPrintQuality = dm.dmYResolution = int16_t(p.Dpi);
  return dm;
}

// The fields of input the printer accepts, over dm.
void SpoolMerge(const TSpoolPrinter& p, DEVMODEA& dm, const DEVMODEA& in) {
  // SpoolMerge starts from the printer's defaults and takes only the input fields it can check. An
  // orientation other than portrait or landscape is ignored, and so is a field whose flag is not
  // set in in.dmFields.
  if ((in.dmFields & DM_ORIENTATION) &&
      (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
    dm.dmOrientation = in.dmOrientation;
  // A custom sheet needs both length and width flagged and both positive. It then takes priority
  // over dmPaperSize, and DM_PAPERLENGTH|DM_PAPERWIDTH stay set in dm to mark it.
  bool custom = (in.dmFields & DM_PAPERLENGTH) && (in.dmFields & DM_PAPERWIDTH) && in.dmPaperLength > 0 &&
                in.dmPaperWidth > 0;
  if (custom) {
    dm.dmPaperSize = DMPAPER_USER;
    dm.dmPaperWidth = in.dmPaperWidth;
    dm.dmPaperLength = in.dmPaperLength;
    dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    SpoolCopyName(dm.dmFormName, "Custom");
  } else if (in.dmFields & DM_PAPERSIZE) {
    // A paper code the printer does not list is ignored and dm keeps its earlier sheet. A listed
    // code clears the custom flags so that the sheet reads as a standard form again.
    if (const TSpoolPaper* paper = SpoolPaper(p, in.dmPaperSize)) {
      dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
      dm.dmPaperSize = paper->Code;
      dm.dmPaperWidth = int16_t(paper->Width);
      dm.dmPaperLength = int16_t(paper->Height);
      SpoolCopyName(dm.dmFormName, paper->Name);
    }
  }
  if (in.dmFields & DM_COPIES)
    dm.dmCopies = int16_t(std::clamp<int>(in.dmCopies, 1, std::max(1, p.MaxCopies)));
  if ((in.dmFields & DM_PRINTQUALITY) && in.dmPrintQuality >= 72 && in.dmPrintQuality <= 1200) {
    dm.dmPrintQuality = in.dmPrintQuality;
    // A Y resolution outside 72..1200, or one not flagged, falls back to the X quality, so the two
    // stay equal unless both are valid.
    dm.dmYResolution = (in.dmFields & DM_YRESOLUTION) && in.dmYResolution >= 72 && in.dmYResolution <= 1200
                           ? in.dmYResolution
                           : in.dmPrintQuality;
  }
}

// A document written as PDF page by page into its file or, for the service's printers, into a
// temporary file handed to the service when the document ends.
class SpoolJob : public IPrintJob {
 public:
  SpoolJob(const TPrintDocument& document, const std::string& file, std::string printer, bool toService,
           int copies, bool keepExisting)
      : writer_(document.Device, document.Title, file, keepExisting),
        file_(file),
        title_(document.Title),
        printer_(std::move(printer)),
        toService_(toService),
        copies_(copies) {}
  ~SpoolJob() override {
    // Only service jobs own a temporary file, so only their file is removed, whether or not the
    // job was submitted.
    if (toService_) std::remove(FileNameToSys(file_).c_str());
  }

  bool AddPage(const std::vector<uint8_t>& page) override {
    // The reason is read after the page: argument order is unspecified.
    const bool ok = writer_.AddPage(page);
    // Every call records its outcome through Done, so the last-error and last-output pair always
    // describes this job's latest step.
    return Done(ok, WriteError());
  }

  bool Finish() override {
    if (!writer_.Finish()) return Done(false, WriteError());
    if (!toService_) return Done(true, {});
    // The queue is named as the service names it; the job's name is shown, as UTF-8.
    std::string reason;
    // Submission happens only after the writer has finished the whole file.
    if (SpoolSystem()->Submit(AnsiNameToUtf8(printer_), FileNameToSys(file_), AnsiNameToShownUtf8(title_),
                              copies_, reason))
      return Done(true, {});
    return Done(false, PlatformText("The print service refused the job:") + " " + Utf8ToAnsiName(reason));
  }

 private:
  // A job for the service without its temporary file has no file to write.
  std::string WriteError() const {
    return toService_ && file_.empty() ? PlatformText("Cannot create a temporary file for the print job")
                                       : writer_.Error();
  }
  bool Done(bool ok, const std::string& error) {
    // An output file is reported only for a successful job written to a file. A service job's
    // temporary file is never reported.
    SpoolSetResult(ok ? std::string() : error, ok && !toService_ ? writer_.File() : std::string());
    if (!ok) SetLastError(ERROR_GEN_FAILURE);
    return ok;
  }

  TPdfWriter writer_;
  std::string file_, title_, printer_;
  bool toService_;
  int copies_;
};

// Prints documents as PDF, page by page as they end; the print service's printers get the file.
class SpoolService : public IPrintService {
 public:
  SpoolService(std::string printer, bool toService, int copies)
      : printer_(std::move(printer)), toService_(toService), copies_(copies) {}

  std::unique_ptr<IPrintJob> StartDocument(const TPrintDocument& document) override {
    // An explicit output file always wins, even for a service printer. The PDF printer without one
    // gets a default name.
    if (!document.Output.empty() || !toService_) {
      // A free name taken here is nobody's agreement to replace what comes there meanwhile.
      std::string file = document.Output.empty() ? DefaultPdfOutput(document.Title) : document.Output;
      return std::make_unique<SpoolJob>(document, file, printer_, false, copies_,
                                        document.KeepExisting || document.Output.empty());
    }
    const char* dir = std::getenv("TMPDIR");
    std::string sysFile = std::string(dir && *dir ? dir : "/tmp") + "/pl-print-XXXXXX";
    // mkstemp replaces the Xs and creates the file. The descriptor is closed at once because the
    // writer reopens the file by name.
    int fd = mkstemp(sysFile.data());
    if (fd >= 0) close(fd);
    const AnsiString file = FileNameFromSys(sysFile);
    // A temporary file that cannot be made fails the job at its first page.
    return std::make_unique<SpoolJob>(document, fd < 0 ? std::string() : file, printer_, true, copies_,
                                      false);
  }

  bool PrintDocument(const TPrintDocument& document) override {
    std::unique_ptr<IPrintJob> job = StartDocument(document);
    for (const std::vector<uint8_t>& page : document.Pages)
      if (!job->AddPage(page)) return false;
    return job->Finish();
  }

 private:
  std::string printer_;
  bool toService_;
  int copies_;
};

}  // namespace

// ============================================================================ the print service =

void SetPrintSystem(std::shared_ptr<IPrintSystem> system) {
  std::lock_guard lock(spoolMutex);
  spoolSystem = std::move(system);
}

std::vector<TSpoolPrinter> SpoolPrinters() {
  std::vector<TSpoolPrinter> all = SpoolSystem()->Printers();
  // The service's UTF-8 names as the program's text, each spelled so that it finds its queue again.
  for (TSpoolPrinter& p : all) {
    // The program's spelling of each name is kept everywhere after this point, so SpoolFind and
    // OpenPrinterA compare the converted names.
    p.Name = Utf8ToAnsiName(p.Name);
    p.Port = Utf8ToAnsiName(p.Port);
    for (TSpoolPaper& paper : p.Papers) paper.Name = Utf8ToAnsiName(paper.Name);
  }
  // Dropping printers without papers keeps the non-empty Papers rule. A service queue named like
  // the PDF printer is dropped so that kPdfPrinterName stays unique.
  all.erase(std::remove_if(
                all.begin(), all.end(),
                [](const TSpoolPrinter& p) { return p.Papers.empty() || SameText(p.Name, kPdfPrinterName); }),
            all.end());
  TSpoolPrinter pdf = PdfPrinter();
  // The PDF printer becomes the default only when the service names no default. It always comes
  // last in the list.
  pdf.IsDefault = std::none_of(all.begin(), all.end(), [](const TSpoolPrinter& p) { return p.IsDefault; });
  all.push_back(std::move(pdf));
  return all;
}

std::string SpoolLastError() {
  std::lock_guard lock(spoolMutex);
  return spoolLastError;
}

std::string SpoolLastOutput() {
  std::lock_guard lock(spoolMutex);
  return spoolLastOutput;
}

const std::vector<TSpoolPaper>& StandardPapers() {
  // Sizes are portrait, in tenths of a millimetre, with no unprintable margins. The list is built
  // once, on the first call.
  static const std::vector<TSpoolPaper> papers = {
      {DMPAPER_LETTER, "Letter", 2159, 2794}, {DMPAPER_LEGAL, "Legal", 2159, 3556},
      {DMPAPER_A3, "A3", 2970, 4200},         {DMPAPER_A4, "A4", 2100, 2970},
      {DMPAPER_A5, "A5", 1480, 2100},         {7, "Executive", 1842, 2667},
      {13, "B5 (JIS)", 1820, 2570},           {3, "Tabloid", 2794, 4318},
  };
  return papers;
}

std::string DefaultPdfOutput(const std::string& title) {
  std::string name;
  // Path separators, colons and control characters become '_'. For example, "Q1/Q2: plan" becomes
  // "Q1_Q2_ plan".
  for (char c : title) name += (c == '/' || c == '\\' || c == ':' || uint8_t(c) < 32) ? '_' : c;
  name = Trim(name);
  // An empty, "." or ".." name would not give a usable file name, so "Document" is used instead.
  if (name.empty() || name == "." || name == "..") name = "Document";
  const AnsiString documents = UserDocumentsFolder();
  return FreeFileName((documents.empty() ? AnsiString(".") : documents) + "/" + name + ".pdf");
}

// ============================================================================ winspool ==========

BOOL OpenPrinterA(LPCSTR printerName, HANDLE* printer, PRINTER_DEFAULTSA*) {
  TSpoolPrinter p;
  // A null handle pointer or an unknown printer fails. The out-handle is still nulled when it was
  // given.
  if (!printer || !SpoolFind(printerName, p)) {
    if (printer) *printer = nullptr;
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  std::lock_guard lock(spoolMutex);
  uintptr_t id = spoolNextHandle++;
  // The stored name is the spooler's spelling, not the caller's, so later lookups through the
  // handle match exactly.
  spoolHandles[id] = p.Name;
  *printer = reinterpret_cast<HANDLE>(id);
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  std::lock_guard lock(spoolMutex);
  // An unknown or already closed handle erases nothing and fails.
  if (spoolHandles.erase(reinterpret_cast<uintptr_t>(printer)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LONG DocumentPropertiesA(HWND__*, HANDLE printer, LPCSTR deviceName, DEVMODEA* output, const DEVMODEA* input,
                         DWORD mode) {
  std::string name = deviceName ? deviceName : "";
  {
    std::lock_guard lock(spoolMutex);
    auto it = spoolHandles.find(reinterpret_cast<uintptr_t>(printer));
    // A known handle takes precedence over deviceName. An unknown handle falls back to deviceName,
    // which may be empty.
    if (it != spoolHandles.end()) name = it->second;
  }
  TSpoolPrinter p;
  if (!SpoolFind(name.c_str(), p)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  // Mode 0 still requires a known printer before it answers the size.
  if (mode == 0) return LONG(sizeof(DEVMODEA));
  // A prompt request fails before any buffer is touched, even when DM_OUT_BUFFER is also set.
  if (mode & DM_IN_PROMPT) {
    SetLastError(ERROR_NOT_SUPPORTED);  // no driver dialog on this system
    return -1;
  }
  DEVMODEA dm = SpoolDefaults(p);
  if ((mode & DM_IN_BUFFER) && input) SpoolMerge(p, dm, *input);
  if (mode & DM_OUT_BUFFER) {
    if (!output) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    *output = dm;
  }
  return 1;
}

int DeviceCapabilitiesA(LPCSTR device, LPCSTR, WORD capability, LPSTR output, const DEVMODEA*) {
  TSpoolPrinter p;
  if (!SpoolFind(device, p)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  int n = int(p.Papers.size());
  // names writes count cells of width bytes each. Each cell is zeroed and truncated to width-1
  // characters, so every name ends in a NUL.
  auto names = [&](size_t width, auto nameOf, int count) {
    if (output)
      for (int i = 0; i < count; ++i) {
        std::string s = nameOf(i);
        char* cell = output + size_t(i) * width;
        std::memset(cell, 0, width);
        std::memcpy(cell, s.data(), std::min(s.size(), width - 1));
      }
    return count;
  };
  switch (capability) {
    case DC_FIELDS:
      return int(SpoolDefaults(p).dmFields);
    case DC_PAPERS:
      if (output)
        for (int i = 0; i < n; ++i) {
          WORD code = WORD(p.Papers[size_t(i)].Code);
          // memcpy stores each WORD at a 2-byte stride without needing output to be aligned.
          std::memcpy(output + i * 2, &code, 2);
        }
      return n;
    case DC_PAPERSIZE:
      if (output)
        for (int i = 0; i < n; ++i) {
          POINT size{p.Papers[size_t(i)].Width, p.Papers[size_t(i)].Height};
          std::memcpy(output + size_t(i) * sizeof(POINT), &size, sizeof(POINT));
        }
      return n;
    case DC_PAPERNAMES:
      return names(
          64, [&](int i) { return p.Papers[size_t(i)].Name; }, n);
    case DC_BINS:
      if (output) {
        WORD code = WORD(DMBIN_AUTO);
        std::memcpy(output, &code, 2);
      }
      return 1;
    case DC_BINNAMES:
      return names(
          24, [](int) { return std::string("Automatically Select"); }, 1);
    case DC_ENUMRESOLUTIONS:
      if (output) {
        // One resolution pair is reported: the printer's Dpi for both axes, whatever the device
        // mode asks for.
        LONG res[2] = {p.Dpi, p.Dpi};
        std::memcpy(output, res, sizeof res);
      }
      return 1;
    case DC_ORIENTATION:
      return 90;
    case DC_COPIES:
      return std::max(1, p.MaxCopies);
    default:
      SetLastError(ERROR_NOT_SUPPORTED);
      return -1;
  }
}

HDC CreatePrinterDCA(LPCSTR driver, LPCSTR device, const DEVMODEA* devMode) {
  TSpoolPrinter p;
  // Only a null driver or "WINSPOOL" is accepted, and the device must name a listed printer.
  if ((driver && !SameText(driver, "WINSPOOL")) || !SpoolFind(device, p)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  DEVMODEA dm = SpoolDefaults(p);
  if (devMode) SpoolMerge(p, dm, *devMode);
  TSpoolPaper sheet;
  // A custom sheet, or one the printer does not list, keeps zero margins and no name. Its size
  // always comes from the merged device mode.
  if (const TSpoolPaper* paper = SpoolPaper(p, dm.dmPaperSize)) sheet = *paper;
  sheet.Width = dm.dmPaperWidth;
  sheet.Height = dm.dmPaperLength;
  bool landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
  if (landscape) {
    // The size is swapped first, so the margin rotation below already works on the landscape
    // sheet.
    std::swap(sheet.Width, sheet.Height);
    // The sheet turns counter-clockwise: its right margin comes to the top.
    sheet = TSpoolPaper{sheet.Code, sheet.Name,  sheet.Width,  sheet.Height,
                        sheet.Top,  sheet.Right, sheet.Bottom, sheet.Left};
  }
  // dots converts tenths of a millimetre to dots, rounded to nearest, since 254 tenths make an
  // inch. For A4 width at 300 dpi: (2100*300+127)/254 gives 2480.
  auto dots = [](int tenthsMm, int dpi) { return int((int64_t(tenthsMm) * dpi + 127) / 254); };
  TPrinterDeviceInfo info;
  info.Name = p.Name;
  info.DpiX = dm.dmPrintQuality;
  info.DpiY = dm.dmYResolution;
  info.PhysicalWidth = dots(sheet.Width, info.DpiX);
  info.PhysicalHeight = dots(sheet.Height, info.DpiY);
  info.OffsetX = dots(sheet.Left, info.DpiX);
  info.OffsetY = dots(sheet.Top, info.DpiY);
  // The printable area is the sheet less the left/top offset and the right/bottom margins, each
  // converted on its own axis.
  info.PrintableWidth = info.PhysicalWidth - info.OffsetX - dots(sheet.Right, info.DpiX);
  info.PrintableHeight = info.PhysicalHeight - info.OffsetY - dots(sheet.Bottom, info.DpiY);
  // Only the PDF printer writes straight to a file. Every other printer hands its job to the print
  // service, with the merged copy count.
  bool toService = !SameText(p.Name, kPdfPrinterName);
  HDC dc = CreatePrinterDC(info, std::make_shared<SpoolService>(p.Name, toService, dm.dmCopies));
  if (!dc) SetLastError(ERROR_INVALID_PARAMETER);
  return dc;
}
