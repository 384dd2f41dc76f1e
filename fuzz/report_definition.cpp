// Report definitions (".frf"): read into a report that already holds a definition; a definition
// that is refused must leave that one in place, and one that is read must write and read back to
// the same bytes.
#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Streams.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"

namespace {

AnsiString Written(TfrReport& report) {
  TMemoryStream s;
  report.SaveToStream(&s);
  AnsiString bytes(size_t(s.Size()), '\0');
  s.SetPosition(0);
  if (!bytes.empty()) s.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  return bytes;
}

// The engine's one printer keeps the sheet of the last page read, and a page whose sheet lies
// within a tenth of a millimetre of it takes the printer's: what a definition reads to depends on
// the sheet before it.  Every read starts from the same sheet (A4, portrait), so that a definition
// and the one written from it read alike, whatever was read before.
void ResetPrinter() {
  constexpr int32_t kA4 = 9, kWidth = 2100, kHeight = 2970;
  if (ReportPrinter) ReportPrinter->ApplyPaper(kA4, kWidth, kHeight, -1, 0, true);
}

void Read(TfrReport& report, const AnsiString& bytes) {
  ResetPrinter();
  TMemoryStream s;
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  s.SetPosition(0);
  report.LoadFromStream(&s);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineGlobals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  bool refused = false;
  frMessageBoxProc = [&](const AnsiString& text, const AnsiString&) {
    if (text == frUnsupportedFormat) refused = true;
  };
  TfrReport report(nullptr);
  report.Pages->Add()->Name = "Kept";
  fuzz::Expect([&] { Read(report, fuzz::Bytes(data, size)); });
  if (refused && (report.Pages->Count() != 1 || report.Pages->Pages(0)->Name != "Kept"))
    fuzz::Fail("a refused definition changed the report");
  if (!refused && !BuildError) {
    // What was read writes back in the current form and reads back to the same bytes.
    AnsiString first, second;
    fuzz::Expect([&] { first = Written(report); });
    if (!first.empty()) {
      TfrReport again(nullptr);
      Read(again, first);
      again.Info.LastChange = report.Info.LastChange;
      fuzz::Expect([&] { second = Written(again); });
      if (!second.empty() && first.substr(0, first.size() - 8) != second.substr(0, second.size() - 8))
        fuzz::Fail("a definition read back differently");
    }
  }
  frMessageBoxProc = nullptr;
  return 0;
}
