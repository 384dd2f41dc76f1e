// A memo's text from a definition, expanded as a report prints it: every line's bracket blocks
// read once and kept with the line, then expanded again from what was kept.  Each expansion must
// give the lines that expanding every line afresh gives.
#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Lists.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"

namespace {

struct TMemoReport {
  TComponent owner{nullptr};
  TfrReport report{&owner};
  TfrMemoView* memo = new TfrMemoView();
  TMemoReport() {
    report.MakeCurrent();
    MasterReport = &report;
    memo->Name = "Memo1";
    report.Pages->Add()->Objects->Add(memo);
  }
};

// The memo's lines, each expanded afresh, as the memo's own expansion adds them.
AnsiString ExpandedAfresh(TfrMemoView* memo) {
  TStringList lines;
  for (int32_t i = 0; i < memo->Memo->Count(); ++i) {
    AnsiString line = memo->Memo->Strings(i);
    if (!line.empty() && !(memo->Flags & flTextOnly)) memo->ExpandBrackets(line);
    // A value with line breaks becomes several lines.
    if (line.find_first_of("\r\n") == AnsiString::npos)
      lines.Add(line);
    else
      lines.AddText(line);
  }
  return lines.GetText();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEngineGlobals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static TMemoReport* host = new TMemoReport();
  TfrMemoView* memo = host->memo;
  CurrentView = memo;
  memo->Memo->SetText(fuzz::Bytes(data, size));
  for (int round = 0; round < 2; ++round) {  // the second from the kept lines
    bool done = false;
    fuzz::Expect([&] {
      memo->ExpandText();
      done = true;
    });
    if (!done) return 0;
    const AnsiString kept = memo->ExpandedMemo->GetText();
    AnsiString afresh;
    done = false;
    fuzz::Expect([&] {
      afresh = ExpandedAfresh(memo);
      done = true;
    });
    if (done && kept != afresh) fuzz::Fail("the kept lines expanded differently");
  }
  return 0;
}
