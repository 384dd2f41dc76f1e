// Prepared reports (".frp"): read into a report that already holds a page; a file that is refused
// must leave that page and the printer's sheet in place, and one that is read must write and read
// back to the same bytes, and draw and answer hit tests on every page.
#include <array>

#include "fuzz/support/FuzzSupport.h"
#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Streams.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"

namespace {

// No print service: the PDF printer and the virtual one, nothing from the machine.
struct NoQueues : IPrintSystem {
  std::vector<TSpoolPrinter> Printers() override { return {}; }
  bool Submit(const std::string&, const std::string&, const std::string&, int, std::string&) override {
    return false;
  }
};

AnsiString Written(TfrEMFPages& pages) {
  TMemoryStream s;
  pages.SaveToStream(&s);
  AnsiString bytes(size_t(s.Size()), '\0');
  s.SetPosition(0);
  if (!bytes.empty()) s.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  return bytes;
}

// What the printer layer holds of its sheet.
std::array<int32_t, 5> Sheet() {
  const TfrPrinter& p = *ReportPrinter;
  return {p.PaperCode, p.SheetWidth, p.SheetHeight, p.BinCode, p.Landscape};
}

void Read(TfrEMFPages& pages, const AnsiString& bytes) {
  TMemoryStream s;
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  s.SetPosition(0);
  pages.LoadFromStream(&s);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  InitEngineGlobals();
  SetPrintSystem(std::make_shared<NoQueues>());
  frStartPrinter();
  ReportPrinter->SelectPrinter(ReportPrinter->VirtualIndex);
  frOpenUrl = nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  TfrReport report(nullptr);
  TfrPage kept;
  kept.SetPaper(9, 2100, 2970, 0, -1);
  report.EMFPages->InsertPage(0, &kept);
  const AnsiString keptBytes = Written(*report.EMFPages);
  const std::array<int32_t, 5> keptSheet = Sheet();
  bool read = false;
  fuzz::Expect([&] {
    Read(*report.EMFPages, fuzz::Bytes(data, size));
    read = true;
  });
  if (!read) {
    if (Written(*report.EMFPages) != keptBytes) fuzz::Fail("a refused file changed the pages");
    if (Sheet() != keptSheet) fuzz::Fail("a refused file changed the printer's sheet");
    return 0;
  }
  // What was read writes back and reads back to the same bytes.
  const AnsiString first = Written(*report.EMFPages);
  TfrReport again(nullptr);
  fuzz::Expect([&] { Read(*again.EMFPages, first); });
  if (Written(*again.EMFPages) != first) fuzz::Fail("a prepared report read back differently");

  TBitmap bitmap;
  bitmap.SetSize(64, 90);
  for (int32_t i = 0; i < report.EMFPages->Count() && i < 8; ++i) {
    TfrPreparedPage* p = report.EMFPages->Pages(i);
    p->InUse = 1;
    fuzz::Expect([&] { report.EMFPages->Draw(i, bitmap.GetCanvas(), TRect{0, 0, 64, 90}); });
    AnsiString link;
    TCursor cursor = 0;
    fuzz::Expect([&] { report.EMFPages->HitTest(i, TPoint{20, 20}, link, cursor, true); });
    p->InUse = 0;
    fuzz::Expect([&] { report.EMFPages->Draw(i, bitmap.GetCanvas(), TRect{0, 0, 0, 0}); });
  }
  return 0;
}
