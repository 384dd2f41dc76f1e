// Report definitions (".frf"): read into a report that already holds a definition; a definition
// that is refused must leave that one in place, and one that is read must write and read back to
// the same bytes.  What is read is then built as the result browser builds it, over a small result
// table inside the progress window, whose Cancel is pressed after a second: the build must end by
// two seconds after that, in pages or in the engine's own error, within a bound on its memory.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "fuzz/support/FuzzSupport.h"
#include "platform/data/DBTables.h"
#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_DBSet.h"
#include "report/FR_Prntr.h"
#include "report/FR_progr.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr auto kCancelAfter = std::chrono::seconds(1);
constexpr auto kCancelHonouredWithin = std::chrono::seconds(2);
constexpr long kMaxGrowthKb = 512L * 1024L;  // what one build may add to the process's memory

// No print service: the PDF printer and the virtual one, nothing from the machine.
struct NoQueues : IPrintSystem {
  std::vector<TSpoolPrinter> Printers() override { return {}; }
  bool Submit(const std::string&, const std::string&, const std::string&, int, std::string&) override {
    return false;
  }
};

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

// The result browser's window: its result table of three records and the report's data source.
TForm* browser = nullptr;
TfrDBDataSet* results = nullptr;

void MakeBrowser() {
  browser = fuzz::NewForm("Form_GoNGTable");
  auto* table = new TTable(browser);
  table->SetName("BatteryRecordTable");
  table->SetDatabaseName(fuzz::TempFolder());
  table->SetTableName("Run1");
  for (const char* f : {"Setting", "Real", "Max", "Min", "Pass"}) table->GetFieldDefs()->Add(f, ftString, 20);
  table->CreateTable();
  table->Open();
  for (int32_t i = 1; i <= 3; ++i) {
    table->Append();
    table->FieldByName("Setting")->SetAsString(IntToStr(i));
    table->FieldByName("Real")->SetAsString(IntToStr(i) + ".5");
    table->FieldByName("Max")->SetAsString("9");
    table->FieldByName("Min")->SetAsString("1");
    table->FieldByName("Pass")->SetAsString(i == 2 ? "NoPass" : "Pass");
    table->Post();
  }
  results = new TfrDBDataSet(browser);
  results->SetName("frDBDataSet1");
  results->SetDataSet(table);
}

// Ends the process when a build runs past its time: Cancel pressed after a second and honoured
// within two more, or the build looks at no window message at all.
class BuildWatch {
 public:
  BuildWatch() : thread_([this] { Watch(); }) {}
  ~BuildWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, kCancelAfter + kCancelHonouredWithin, [this] { return done_; }))
      fuzz::Fail("a build outlived its Cancel by more than two seconds");
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::thread thread_;
};

// Presses Cancel on every modal window once the build has run a second: the progress window's
// button, and whatever else the definition opened (a dialog page).
class CancelPresser {
 public:
  CancelPresser() : started_(Steady::now()) {
    timer_.SetInterval(50);
    timer_.SetOnTimer(TNotifyEvent::Lambda([this](TObject*) { Tick(); }));
    timer_.SetEnabled(true);
  }

 private:
  void Tick() {
    if (Steady::now() - started_ < kCancelAfter) return;
    for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
      TCustomForm* form = Screen->CustomForms(i);
      if (!form->FormState().Contains(fsModal)) continue;
      if (form == ProgressWindow)
        ProgressWindow->Button1->Click();
      else
        form->SetModalResult(mrCancel);
    }
  }
  Steady::time_point started_;
  TTimer timer_{nullptr};
};

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKb() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

void Build(TfrReport& report) {
  report.Dataset = results;
  report.ShowProgress = true;
  const long before = ResidentKb(), peakBefore = PeakKb();
  {
    BuildWatch watch;
    CancelPresser cancel;
    fuzz::Expect([&] { report.PrepareReport(); });
  }
  // A new peak is this build's own: how far it rose above where the build began.
  const long peak = PeakKb();
  if (peak > peakBefore && peak - before > kMaxGrowthKb) fuzz::Fail("a build took more than 512 MB");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  // Cancel is pressed after a second of real time.
  SetClock(nullptr);
  InitEngineGlobals();
  SetPrintSystem(std::make_shared<NoQueues>());
  frStartPrinter();
  ReportPrinter->SelectPrinter(ReportPrinter->VirtualIndex);
  frOpenUrl = nullptr;
  // Boxes a definition's expressions open (MESSAGEBOX, INPUT) are answered at once.
  SetDialogResponder([](TObject*) { return mrCancel; });
  MakeBrowser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  bool refused = false;
  frMessageBoxProc = [&](const AnsiString& text, const AnsiString&) {
    if (text == frUnsupportedFormat) refused = true;
  };
  TfrReport* owned = new TfrReport(browser);
  TfrReport& report = *owned;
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
    Build(report);
  }
  delete owned;
  frMessageBoxProc = nullptr;
  return 0;
}
