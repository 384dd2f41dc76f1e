// Printing prepared pages: the page list, the page run on a queue of the tests' own print
// service, pages on the PDF printer rendered back, and a job through a private print service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/Dialogs.h"
#include "tests/report/prepared/PreparedFixture.h"
#include "tests/support/HomeFolder.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Ppm.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/SeenScreen.h"

namespace report_prepared_test {
namespace {

namespace fs = std::filesystem;

using Printing = PreparedTest;

TEST_F(Printing, PageListsAreCutToThePreparedPages) {
  for (int i = 0; i < 12; ++i) AddPage();
  struct Case {
    const char* text;
    std::vector<int32_t> pages;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"1,3,5-12", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
      {" 1 , 3 ,5 - 7", {1, 3, 5, 6, 7}},
      {"10-", {10, 11, 12}},
      {"12-5", {}},
      {"4", {4}},
      {"40", {40}},  // named, though no such page prints
      {"11-2000000000", {11, 12}},
      {"0-2", {1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(report.ParsePageList(c.text), c.pages) << '"' << c.text << '"';
  for (const char* bad : {"a", "1,,2", "1-x", "-3", "99999999999", "3--"})
    EXPECT_THROW(report.ParsePageList(bad), EConvertError) << '"' << bad << '"';
}

// Notes the pages printed (through the progress count) and the documents the queue received.
struct PageRun {
  std::string log, pending;
  int32_t stopAt = 0;
  bool reenter = false;
  TfrReport* report = nullptr;
  void Progress(int32_t n) {
    pending += (pending.empty() ? "" : " ") + std::to_string(n);
    if (n == stopAt) report->Terminated = true;
    // A print started from a message handled while pages print is refused.
    if (reenter) report->PrintPreparedReport("", 1, true, frppAll);
  }
};

TEST_F(Printing, ThePageRunOnAQueue) {
  PageRun run;
  run.report = &report;
  report.OnProgress = TProgressEvent(&run, &PageRun::Progress);
  system->onSubmit = [&](int copies) {
    run.log += "c" + std::to_string(copies) + ":" + run.pending + ";";
    run.pending.clear();
  };
  struct Case {
    const char* papers;  // one letter a page: A4, Letter, l for A4 landscape
    const char* list;
    int32_t copies;
    bool collate;
    int32_t kind;
    int32_t stopAt;
    const char* expected;  // documents "c<copies>:<pages>;", then an aborted run's pages
  } cases[] = {
      {"AAAA", "", 1, true, frppAll, 0, "c1:1 2 3 4;"},
      {"AAAA", "", 2, true, frppAll, 0, "c1:1 2 3 4 1 2 3 4;"},
      {"AAAA", "", 2, false, frppAll, 0, "c2:1 2 3 4;"},
      {"AAAA", "", 0, false, frppAll, 0, "c1:1 2 3 4;"},
      {"AAAA", "", 2, true, frppEven, 0, "c1:2 4 2 4;"},
      {"AAAA", "", 1, true, frppOdd, 0, "c1:1 3;"},
      {"AAAA", "2-3", 1, true, frppAll, 0, "c1:2 3;"},
      {"AAAA", "4,1", 1, true, frppAll, 0, "c1:1 4;"},
      {"AAAA", "12-5", 1, true, frppAll, 0, ""},  // a list naming no page prints nothing
      {"AAAA", "9", 1, true, frppAll, 0, ""},
      {"AALA", "", 1, true, frppAll, 0, "c1:1 2;c1:3;c1:4;"},
      {"AAlA", "", 2, false, frppAll, 0, "c2:1 2;c2:3;c2:4;"},  // copies kept over a paper change
      {"LAAA", "3-4", 1, true, frppAll, 0, "c1:3 4;"},          // page 1's paper is not needed
      {"LAAA", "", 1, true, frppEven, 0, "c1:2 4;"},
      {"AAAA", "", 1, true, frppAll, 2, "aborted:1 2"},
  };
  for (const Case& c : cases) {
    report.EMFPages->Clear();
    for (const char* p = c.papers; *p; ++p) {
      if (*p == 'L')
        AddPage(DMPAPER_LETTER, 2159, 2794);
      else
        AddPage(9, 2100, 2970, *p == 'l' ? 1 : 0);
    }
    run.log.clear();
    run.pending.clear();
    run.stopAt = c.stopAt;
    report.PrintPreparedReport(c.list, c.copies, c.collate, c.kind);
    if (!run.pending.empty()) run.log += "aborted:" + run.pending;
    EXPECT_EQ(run.log, c.expected) << c.papers << " list \"" << c.list << "\" copies " << c.copies
                                   << (c.collate ? " collated" : "") << " kind " << c.kind;
    EXPECT_FALSE(Printer()->GetPrinting());
  }
  run.log.clear();
  run.pending.clear();
  run.reenter = true;
  run.stopAt = 0;
  report.PrintPreparedReport("1-2", 1, true, frppAll);
  run.reenter = false;
  EXPECT_EQ(run.log, "c1:1 2;");
  EXPECT_THROW(report.PrintPreparedReport("x", 1, true, frppAll), EConvertError);
  EXPECT_FALSE(Printer()->GetPrinting()) << "a bad list fails before the document starts";
  report.EMFPages->Clear();
  run.log.clear();
  report.PrintPreparedReport("", 1, true, frppAll);
  EXPECT_EQ(run.log, "") << "no pages, no document";
}

// Runs on the PDF printer with no file given, into a documents folder of their own: three pages,
// the second on landscape paper, so that a run writes three documents.
class PdfRuns : public PreparedTest {
 public:
  void SetUp() override {
    PreparedTest::SetUp();
    system->withOffice = false;
    RestartPrinting(system);
    fs::create_directories(docs);
    run.report = &report;
    report.OnProgress = TProgressEvent(&run, &PageRun::Progress);
    AddPage();
    AddPage(9, 2100, 2970, 1);
    AddPage();
    report.Title = "Probe";
  }
  void TearDown() override {
    PreparedTest::TearDown();
    fs::remove_all(home);
  }
  const fs::path home = fs::path(::testing::TempDir()) / ("frp-home-" + std::to_string(getpid()));
  const fs::path docs = home / "Documents";
  THomeFolder homeFolder{home};
  PageRun run;
};

// A run takes the title's free name in the documents folder and numbers the documents a paper
// change starts after it; a cancelled run leaves none of its files, not even the documents it had
// ended.
TEST_F(PdfRuns, NumberTheirFilesAfterTheChosenOneAndACancelLeavesNone) {
  for (int32_t stopAt : {0, 0, 3}) {
    run.stopAt = stopAt;
    report.PrintPreparedReport("", 1, true, frppAll);
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_TRUE(Printer()->OutputFileName.empty()) << "the next run chooses again";
  }
  EXPECT_EQ(save_faults::FolderNames(docs),
            (std::vector<std::string>{"Probe (2).pdf", "Probe (3).pdf", "Probe (4) (2).pdf",
                                      "Probe (4) (3).pdf", "Probe (4).pdf", "Probe.pdf"}));
}

// A document a paper change starts passes over a file already at its numbered name, and the
// message names the files as written.
TEST_F(PdfRuns, PaperChangesPassOverFilesAlreadyThere) {
  std::ofstream(docs / "Probe (2).pdf") << "the user's";
  std::vector<std::string> boxes;
  TDialogResponder responder = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) boxes.push_back(box->Request.Text);
    return mrOk;
  });
  std::unique_ptr<TDisplayDriver> screen = SetDisplayDriver(std::make_unique<TSeenScreen>());
  report.PrintPreparedReport("", 1, true, frppAll);
  SetDisplayDriver(std::move(screen));
  SetDialogResponder(responder);
  EXPECT_EQ(save_faults::FileBytes(docs / "Probe (2).pdf"), "the user's");
  EXPECT_EQ(save_faults::FolderNames(docs),
            (std::vector<std::string>{"Probe (2).pdf", "Probe (3).pdf", "Probe (4).pdf", "Probe.pdf"}));
  EXPECT_EQ(boxes, std::vector<std::string>{"The PDF files were saved as\n" + (docs / "Probe.pdf").string() +
                                            "\n" + (docs / "Probe (3).pdf").string() + "\n" +
                                            (docs / "Probe (4).pdf").string()});
}

// The pages render back in place, and their text is text: pdftotext reads it, and the file
// holds no image.
TEST_F(Printing, PagesOnThePdfPrinterRenderBackInPlace) {
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0 || !HavePdfTools())
    GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  system->withOffice = false;
  RestartPrinting(system);
  ASSERT_EQ(ReportPrinter->PrinterNameList->Strings(ReportPrinter->SelectedIndex), kPdfPrinterName);
  const fs::path folder = fs::path(::testing::TempDir()) / ("frp-pdf-" + std::to_string(getpid()));
  fs::create_directories(folder);
  Printer()->OutputFileName = (folder / "report.pdf").string();
  const int32_t first = AddPage();
  AddMemo(first, "Memo1", TRect{100, 100, 300, 200}, "", clRed);
  AddMemo(first, "Memo4", TRect{100, 700, 700, 740}, "Voltage 12.500 NoPass");
  const int32_t second = AddPage();
  AddMemo(second, "Memo2", TRect{200, 400, 400, 600}, "", clBlue);
  AddMemo(second, "Memo5", TRect{100, 700, 700, 740}, "Current 0.300 Pass");
  AddMemo(AddPage(9, 2100, 2970, 1), "Memo3", TRect{700, 100, 900, 200}, "", clLime);
  report.Title = "Probe";
  report.PrintPreparedReport("", 1, true, frppAll);
  ASSERT_TRUE(fs::exists(folder / "report.pdf"));
  const std::string text = PdfText(folder / "report.pdf");
  EXPECT_NE(text.find("Voltage 12.500 NoPass"), std::string::npos) << text;
  EXPECT_NE(text.find("Current 0.300 Pass"), std::string::npos) << text;
  EXPECT_LT(text.find("Voltage"), text.find("Current")) << "page order";
  EXPECT_EQ(PdfImageCount(folder / "report.pdf"), 0);
  ASSERT_TRUE(fs::exists(folder / "report (2).pdf")) << "the landscape page starts a document of its own";
  for (const char* name : {"report", "report (2)"}) {
    const std::string cmd = "pdftoppm -r 50 '" + (folder / (std::string(name) + ".pdf")).string() + "' '" +
                            (folder / name).string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  TPpm one, two, three;
  ASSERT_TRUE(ReadPpm(folder / "report-1.ppm", one));
  ASSERT_TRUE(ReadPpm(folder / "report-2.ppm", two));
  ASSERT_TRUE(ReadPpm(folder / "report (2)-1.ppm", three));
  EXPECT_FALSE(fs::exists(folder / "report-3.ppm"));
  EXPECT_EQ(one.W, 414);  // A4 at 50 dpi, rounded up
  EXPECT_EQ(three.W, 585);
  // Page units are 91.6 to the inch: a memo at 100..300 lies at 55..164 pixels at 50 dpi.
  struct Probe {
    const TPpm* page;
    int x, y;
    uint32_t rgb;
  } probes[] = {{&one, 60, 60, 0xFF0000},  {&one, 160, 105, 0xFF0000},  {&one, 50, 80, 0xFFFFFF},
                {&one, 170, 80, 0xFFFFFF}, {&one, 160, 270, 0xFFFFFF},  {&two, 160, 270, 0x0000FF},
                {&two, 60, 60, 0xFFFFFF},  {&three, 436, 82, 0x00FF00}, {&three, 60, 60, 0xFFFFFF}};
  // Rendering may leave a channel a step off full.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 3) return false;
    return true;
  };
  for (const Probe& p : probes)
    EXPECT_PRED2(near, p.page->At(p.x, p.y), p.rgb) << "page "
                                                    << (p.page == &one   ? 1
                                                        : p.page == &two ? 2
                                                                         : 3)
                                                    << " at " << p.x << "," << p.y;
  fs::remove_all(folder);
}

TEST_F(Printing, AJobThroughAPrivatePrintService) {
  const fs::path dir = fs::path("/tmp") / ("pl-frp-" + std::to_string(getpid()));  // short: a socket path
  fs::remove_all(dir);
  {
    PrivateCups cups(dir);
    const std::string why = cups.Start();
    if (!why.empty()) {
      fs::remove_all(dir);
      GTEST_SKIP() << why;
    }
    RestartPrinting(nullptr);
    const int32_t q = Printer()->GetPrinters()->IndexOf("q");
    ASSERT_GE(q, 0);
    Printer()->SetPrinterIndex(q);
    AddMemo(AddPage(), "Memo1", TRect{100, 100, 300, 200}, "", clRed);
    report.PrintPreparedReport("", 1, true, frppAll);
    EXPECT_EQ(ReportPrinter->PrinterNameList->Strings(ReportPrinter->SelectedIndex), "q");
    for (int i = 0; i < 200 && !(fs::exists(cups.Output()) && fs::file_size(cups.Output()) > 0); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream job(cups.Output(), std::ios::binary);
    std::string head(5, '\0');
    job.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-") << "the job reached the queue's device";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace report_prepared_test

namespace report_prepared_test {
namespace {

// Notes each step of an export and writes one line per text into the file it is given.
struct RecordingFilter : TfrExportFilter {
  std::string log;
  bool setupOk = true;
  bool ShowModal() override { return setupOk; }
  void OnBeginDoc() override { log += "doc("; }
  void OnEndDoc() override { log += ")"; }
  void OnBeginPage() override { log += "["; }
  void OnEndPage() override { log += "]"; }
  void OnData(int32_t x, int32_t y, TfrView* view) override {
    log += view->Name + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
  }
  void OnText(const TRect&, int32_t, int32_t, const AnsiString& text, uint16_t, TfrView*) override {
    log += "'" + text + "' ";
    const AnsiString line = text + "\n";
    Stream->WriteBuffer(line.data(), int32_t(line.size()));
  }
};

using Exporting = PreparedTest;

TEST_F(Exporting, EveryPageGoesThroughTheFilter) {
  const fs::path file = fs::path(::testing::TempDir()) / ("frp-export-" + std::to_string(getpid()) + ".txt");
  AddMemo(AddPage(), "Memo1", TRect{10, 20, 300, 60}, "hello");
  AddMemo(AddPage(), "Memo2", TRect{30, 40, 300, 80}, "world");
  RecordingFilter filter;
  std::vector<AnsiString> afterwards;
  struct Events {
    std::vector<AnsiString>* after;
    bool veto = false;
    void Before(AnsiString&, bool& go) { go = !veto; }
    void After(const AnsiString& name) { after->push_back(name); }
  } events{&afterwards};
  filter.OnBeforeExport = TEvent<AnsiString&, bool&>(&events, &Events::Before);
  filter.OnAfterExport = TEvent<const AnsiString&>(&events, &Events::After);
  report.ExportTo(&filter, file.string());
  EXPECT_EQ(filter.log, "doc([Memo1@10,20 'hello' ][Memo2@30,40 'world' ])");
  EXPECT_EQ(afterwards, std::vector<AnsiString>{file.string()});
  EXPECT_EQ(report.CurrentFilter, nullptr);
  EXPECT_EQ(filter.Stream, nullptr);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "hello\nworld\n");
  fs::remove(file);

  // A veto, or a setup dialog that is cancelled, makes no file.
  events.veto = true;
  filter.log.clear();
  report.ExportTo(&filter, file.string());
  events.veto = false;
  filter.setupOk = false;
  report.ExportTo(&filter, file.string());
  EXPECT_EQ(filter.log, "");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(afterwards.size(), 1u);
}

}  // namespace
}  // namespace report_prepared_test

namespace report_prepared_test {
namespace {

using Saving = PreparedTest;

// A prepared report, an export and a printed PDF replace their files whole or not at all.
TEST_F(Saving, EveryFileTheReportWritesIsWholeOrNotAtAll) {
  system->withOffice = false;
  RestartPrinting(system);
  const fs::path folder = fs::path(::testing::TempDir()) / ("frp-saves-" + std::to_string(getpid()));
  AddMemo(AddPage(), "Memo1", TRect{10, 20, 300, 60}, "hello");
  AddMemo(AddPage(), "Memo2", TRect{30, 40, 300, 80}, "world");
  RecordingFilter filter;
  const struct {
    const char* name;
    std::function<void(const std::string&)> save;
  } kinds[] = {
      {"report.frp", [&](const std::string& n) { report.SavePreparedReport(n); }},
      {"report.txt", [&](const std::string& n) { report.ExportTo(&filter, n); }},
      {"report.pdf",
       [&](const std::string& n) {
         Printer()->OutputFileName = n;
         report.PrintPreparedReport("", 1, true, frppAll);
       }},
  };
  for (const auto& kind : kinds) {
    const fs::path dir = folder / kind.name;
    fs::create_directories(dir);
    save_faults::ExpectWholeOrNotAtAll(dir / kind.name, [&] { kind.save((dir / kind.name).string()); });
  }
  Printer()->OutputFileName.clear();
  fs::remove_all(folder);
}

// A PDF that cannot be written is told once, in plain words: the file named once, why, and that
// an earlier file of that name stays.
TEST_F(Saving, AFailedPdfNamesItsFileOnce) {
  system->withOffice = false;
  RestartPrinting(system);
  const fs::path folder = fs::path(::testing::TempDir()) / ("frp-full-" + std::to_string(getpid()));
  fs::create_directories(folder);
  AddMemo(AddPage(), "Memo1", TRect{10, 20, 300, 60}, "hello");
  const std::string file = (folder / "full.pdf").string();
  Printer()->OutputFileName = file;
  TSaveWriteFault previous = SetSaveWriteFault([](const AnsiString&) { return ENOSPC; });
  std::string message;
  try {
    report.PrintPreparedReport("", 1, true, frppAll);
  } catch (const Exception& e) {
    message = e.Message;
  }
  SetSaveWriteFault(previous);
  Printer()->OutputFileName.clear();
  EXPECT_EQ(message,
            "Printing failed: the PDF file \"" + file +
                "\" could not be written (No space left on device); an earlier file of that name is left "
                "as it was");
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(folder);
}

// Told to end (a terminate signal), a long print stops at the next page and leaves no file; a
// part file beside it (a download in progress) is not the print's and stays.
TEST_F(Saving, AnEndingSessionStopsPrintingAtTheNextPage) {
  system->withOffice = false;
  RestartPrinting(system);
  const fs::path folder = fs::path(::testing::TempDir()) / ("frp-ending-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "long.pdf.part") << "a download in progress";
  for (int i = 0; i < 6; ++i) AddMemo(AddPage(), "Memo" + std::to_string(i), TRect{10, 20, 300, 60}, "row");
  PageRun run;
  run.report = &report;
  report.OnProgress = TProgressEvent::Lambda([&](int32_t n) {
    run.Progress(n);
    if (n == 2) SetSessionEnding(true);
  });
  Printer()->OutputFileName = (folder / "long.pdf").string();
  report.PrintPreparedReport("", 1, true, frppAll);
  SetSessionEnding(false);
  Printer()->OutputFileName.clear();
  EXPECT_EQ(run.pending, "1 2");
  EXPECT_FALSE(Printer()->GetPrinting());
  EXPECT_TRUE(Printer()->GetAborted());
  EXPECT_EQ(save_faults::FolderNames(folder), std::vector<std::string>{"long.pdf.part"});

  // A document already recorded is not written out once the session ends.
  TPrintDocument document;
  document.Pages.resize(3);
  std::string error;
  SetSessionEnding(true);
  EXPECT_FALSE(WritePdfDocument(document, (folder / "long.pdf").string(), error));
  SetSessionEnding(false);
  EXPECT_EQ(save_faults::FolderNames(folder), std::vector<std::string>{"long.pdf.part"});
  // A print that ends writes its document.
  report.OnProgress = nullptr;
  Printer()->OutputFileName = (folder / "long.pdf").string();
  report.PrintPreparedReport("", 1, true, frppAll);
  Printer()->OutputFileName.clear();
  EXPECT_EQ(save_faults::FolderNames(folder), (std::vector<std::string>{"long.pdf", "long.pdf.part"}));
  EXPECT_EQ(save_faults::FileBytes(folder / "long.pdf.part"), "a download in progress");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace report_prepared_test
