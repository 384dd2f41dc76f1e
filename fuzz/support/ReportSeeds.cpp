// Sections: the seed definitions.
#include "fuzz/support/ReportSeeds.h"

#include <cstring>

#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"

namespace fuzz {

std::string ReportDefinitionSeed(bool full) {
  InitEngineGlobals();
  TfrReport report(nullptr);
  if (full) {
    report.PrinterName = "Virtual printer";
    report.TwoPass = -1;
    for (int32_t n = 0; n < 2; ++n) report.Pages->Add()->Script->Add("a := 1;");
    TfrView* views[] = {new TfrMemoView(), new TfrLineView(), new TfrBandView(), new TfrPictureView(),
                        new TfrSubReportView()};
    int32_t i = 0;
    for (TfrView* v : views) {
      v->Name = "View" + IntToStr(i);
      v->SetBounds(10 * i, 20 * i, 100, 30);
      v->FrameWidth = i % 2 ? 0.5f : 2.0f;
      v->Memo->Add("[Value]");
      v->Script->Add("Visible := True;");
      report.Pages->Pages(i % 2)->Objects->Add(v);
      ++i;
    }
    report.Dictionary->Variables.SetValueOf(" Sums", "");
    report.Dictionary->Variables.SetValueOf("Total", "[A] + 1");
    report.Info.Password = "pw";
  }
  report.Info.CreateDate = 45000.25;
  TMemoryStream s;
  report.SaveToStream(&s);
  std::string bytes(size_t(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  const double fixed = 45000.25;
  std::memcpy(&bytes[bytes.size() - 8], &fixed, 8);
  return bytes;
}

}  // namespace fuzz
