// Printer DCs: pages recorded at the printer's resolution, documents handed to a print service.
#include "platform/os/gdi/Printer.h"

#include <atomic>

#include "platform/os/gdi/Recorder.h"

namespace gdi {
namespace {

// Per-DC print state, shared through the DC's printJob; inDoc and inPage enforce the order
// StartDocA, then StartPage and EndPage pairs, then EndDoc or AbortDoc.
struct PrintJob {
  std::shared_ptr<IPrintService> service;
  TPrintDocument doc;
  std::unique_ptr<IPrintJob> pages;  // the service's job when it prints page by page
  bool failed = false;               // a page could not be printed
  bool inDoc = false, inPage = false;
  int jobId = 0;
};

// Gives null for a null DC or any non-printer DC, so every entry point below turns such handles
// into SP_ERROR.
PrintJob* JobOf(DCObj* dc) {
  return dc && dc->dcKind == DCKind::Printer ? static_cast<PrintJob*>(dc->printJob.get()) : nullptr;
}

void NewPageRecorder(DCObj* dc, const TPrinterDeviceInfo& d) {
  // The frame is in hundredths of a millimetre, 2540 per inch, rounded by the added 0.5: 4800
  // pixels at 600 dpi gives 4800*2540/600 = 20320.
  RECT frame{0, 0, int(d.PrintableWidth * 2540.0 / d.DpiX + 0.5),
             int(d.PrintableHeight * 2540.0 / d.DpiY + 0.5)};
  dc->recorder = std::make_unique<Recorder>(d.PrintableWidth, d.PrintableHeight, d.DpiX, d.DpiY, &frame, u"");
}

// A page starts with the DC's current state, so that each page replays on its own.
void RecordState(DCObj* dc) {
  Recorder* r = dc->recorder.get();
  const DCState& st = dc->st;
  r->Select(st.pen);
  r->Select(st.brush);
  r->Select(st.font);
  r->Emit(EMR_SETBKMODE, DWORD(st.bkMode));
  r->Emit(EMR_SETBKCOLOR, st.bkColor);
  r->Emit(EMR_SETTEXTCOLOR, st.textColor);
  r->Emit(EMR_SETROP2, DWORD(st.rop2));
  r->Emit(EMR_SETPOLYFILLMODE, DWORD(st.polyFill));
  r->Emit(EMR_SETTEXTALIGN, DWORD(st.textAlign));
  r->Emit(EMR_SETSTRETCHBLTMODE, DWORD(st.stretchMode));
  r->Emit(EMR_SETMAPMODE, DWORD(st.mapMode));
  if (st.mapMode == MM_ISOTROPIC || st.mapMode == MM_ANISOTROPIC) {
    r->Emit(EMR_SETWINDOWEXTEX, st.winExt);
    r->Emit(EMR_SETVIEWPORTEXTEX, st.vpExt);
  }
  r->Emit(EMR_SETWINDOWORGEX, st.winOrg);
  r->Emit(EMR_SETVIEWPORTORGEX, st.vpOrg);
  r->Emit(EMR_SETBRUSHORGEX, st.brushOrg);
  r->Emit(EMR_MOVETOEX, st.curPos);
  if (st.clip) RecordClipRegion(dc, &*st.clip, RGN_COPY);
}

// Atomic so documents started on different DCs at once still get distinct ids, counting up from 1.
std::atomic<int> nextJob{1};

}  // namespace
}  // namespace gdi

using namespace gdi;

HDC CreatePrinterDC(const TPrinterDeviceInfo& device, std::shared_ptr<IPrintService> service) {
  // Zero DPI would divide by zero in NewPageRecorder, so such devices get no DC.
  if (device.DpiX <= 0 || device.DpiY <= 0 || device.PrintableWidth <= 0 || device.PrintableHeight <= 0)
    return nullptr;
  auto dc = std::make_unique<DCObj>();
  dc->dcKind = DCKind::Printer;
  dc->technology = DT_RASPRINTER;
  dc->dpiX = device.DpiX;
  dc->dpiY = device.DpiY;
  dc->horzRes = device.PrintableWidth;
  dc->vertRes = device.PrintableHeight;
  dc->physW = device.PhysicalWidth;
  dc->physH = device.PhysicalHeight;
  dc->physX = device.OffsetX;
  dc->physY = device.OffsetY;
  auto job = std::make_shared<PrintJob>();
  job->service = std::move(service);
  job->doc.Device = device;
  dc->printJob = job;
  // A recorder exists even before a page starts; anything drawn outside a page is dropped when
  // StartPage replaces it.
  NewPageRecorder(dc.get(), device);
  return NewDC(std::move(dc));
}

int StartDocA(HDC hdc, const DOCINFOA* info) {
  PrintJob* job = JobOf(LookupDC(hdc));
  if (!job || job->inDoc) return SP_ERROR;
  job->inDoc = true;
  job->doc.Pages.clear();
  job->doc.Title = info && info->lpszDocName ? info->lpszDocName : "";
  job->doc.Output = info && info->lpszOutput ? info->lpszOutput : "";
  job->doc.KeepExisting = info && (info->fwType & DI_KEEPEXISTING);
  // Ids start at 1, so a started document's return value is positive.
  job->jobId = nextJob++;
  job->failed = false;
  // With a page-by-page job, each page is printed at EndPage; otherwise pages pile up in doc.Pages
  // and go to the service whole at EndDoc.
  job->pages = job->service ? job->service->StartDocument(job->doc) : nullptr;
  return job->jobId;
}

int StartPage(HDC hdc) {
  DCObj* dc = LookupDC(hdc);
  PrintJob* job = JobOf(dc);
  if (!job || !job->inDoc || job->inPage) return SP_ERROR;
  job->inPage = true;
  // A fresh recorder drops whatever was drawn between pages.
  NewPageRecorder(dc, job->doc.Device);
  RecordState(dc);
  return 1;
}

int EndPage(HDC hdc) {
  DCObj* dc = LookupDC(hdc);
  PrintJob* job = JobOf(dc);
  if (!job || !job->inPage) return SP_ERROR;
  // The recorder is replaced straight after Close, so later drawing never reaches a closed
  // recorder.
  std::vector<uint8_t> page = dc->recorder->Close();
  job->inPage = false;
  NewPageRecorder(dc, job->doc.Device);
  if (!job->pages) {
    job->doc.Pages.push_back(std::move(page));
    return 1;
  }
  // Printed now: the page's record goes once it is drawn.
  if (!job->failed && !job->pages->AddPage(page)) job->failed = true;
  // Once a page fails, later pages are not sent and each EndPage returns SP_ERROR.
  return job->failed ? SP_ERROR : 1;
}

int EndDoc(HDC hdc) {
  DCObj* dc = LookupDC(hdc);
  PrintJob* job = JobOf(dc);
  if (!job || !job->inDoc) return SP_ERROR;
  // The open page is ended first; its failure is kept in failed rather than in this return value.
  if (job->inPage) EndPage(hdc);
  job->inDoc = false;
  bool ok = true;
  // With no service, ok stays true and the collected pages are just dropped.
  if (job->pages)
    ok = !job->failed && job->pages->Finish();
  else if (job->service)
    ok = job->service->PrintDocument(job->doc);
  // Pages are released on success and failure alike.
  job->pages.reset();
  job->doc.Pages.clear();
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  DCObj* dc = LookupDC(hdc);
  PrintJob* job = JobOf(dc);
  if (!job) return SP_ERROR;
  // Finish is not called, and inDoc is not checked, so this works in any state and leaves the DC
  // ready for a new StartDocA.
  job->inDoc = job->inPage = false;
  job->pages.reset();
  job->doc.Pages.clear();
  NewPageRecorder(dc, job->doc.Device);
  return 1;
}

bool RenderPrintPage(const std::vector<uint8_t>& page, TSurface& surface) {
  // Nothing is drawn for an empty surface or page.
  if (surface.Empty() || page.empty()) return false;
  HENHMETAFILE emf = SetEnhMetaFileBits(UINT(page.size()), page.data());
  HDC dc = CreateSurfaceDC(&surface);
  RECT all{0, 0, surface.Width, surface.Height};
  // White first, so areas the page never paints look like blank paper.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The page is stretched to the whole surface, whatever its recorded frame.
  BOOL ok = PlayEnhMetaFile(dc, emf, &all);
  DeleteDC(dc);
  DeleteEnhMetaFile(emf);
  return ok;
}
