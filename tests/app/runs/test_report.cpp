// The GO/NG report end to end: a run against the simulated instrument writes a result table with
// passing and failing rows; the browser's "Report" previews it with the failed rows' result cells
// red, and printing from the preview on the PDF printer writes the report, which a plot printed
// after it does not replace.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "platform/display/Display.h"
#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Consts.h"
#include "platform/ui/Printers.h"
#include "plot/iPlot.h"
#include "tests/app/runs/PreviewProbe.h"
#include "tests/app/runs/RunsTest.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/HomeFolder.h"
#include "tests/support/PdfTools.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/SessionLanguage.h"
#include "tests/support/TestOutput.h"
#include "tests/support/Watchdog.h"

namespace {

using namespace runs_test;

class GoNGReport : public GoNGRuns {
 protected:
  // The preview keeps its place in the settings store: the test's own, not the user's, until the
  // guard goes.
  struct TConfigFolder {
    explicit TConfigFolder(const fs::path& Folder) { setenv("PL_CONFIG_DIR", Folder.c_str(), 1); }
    ~TConfigFolder() { unsetenv("PL_CONFIG_DIR"); }
  };
  // The program started against an instrument whose output is on, the browser beside it.
  TForm_Main* StartedWithOutputOn() {
    sim_->With([](TInstrument& i) {
      i.Execute("OUTP 1");
      i.Execute("CURR 1.2");
    });
    TForm_Main* f = Started();
    Program();
    return f;
  }
};

TEST_F(GoNGReport, FailedRowsShowRedInThePreviewAndThePrintedReportIsWritten) {
  TForm_Main* f = StartedWithOutputOn();
  const TConfigFolder config(folder_ / "config");
  SetGoNGRows({{"1", "0.2", "0.05", "1"}, {"5", "0.3", "0", "1"}, {"2", "1", "0.1", "1"}});
  f->TeThemeEdit2->SetText("Report1");
  Click("TeThemeButton_GoNGRun");
  RunSeconds(4);
  ASSERT_EQ(ReadTable("Report1.db"), (Rows{{"1", "0.1", "0.2", "0.05", "Pass"},
                                           {"5", "0.5", "0.3", "0", "NoPass"},
                                           {"2", "0.2", "1", "0.1", "Pass"}}));

  browser_->ListResultTables();
  TTeThemeComboBox* names = browser_->TeThemeComboBox1;
  names->SetItemIndex(names->GetItems()->IndexOf("Report1.db"));
  browser_->TeThemeButton6->Click();
  ASSERT_TRUE(browser_->TeThemeButton2->GetEnabled());
  // The definition ships beside the program; the first report copies it into the result folder.
  fs::copy_file(fs::path(APP_DATA_DIR) / "GoNGReport.frf", folder_ / "GoNGReport.frf");
  ASSERT_FALSE(fs::exists(DbFolder() / "GoNGReport.frf"));

  // The PDF printer's own choice: a free name in the documents folder.
  const fs::path docs = folder_ / "Documents";
  fs::create_directories(docs);
  const THomeFolder home(folder_);
  Printer()->SetPrinterIndex(Printer()->GetPrinters()->IndexOf(kPdfPrinterName));
  Printer()->OutputFileName.clear();
  PrintWithoutDialog(browser_->frReport1);
  std::vector<TPreviewCell> cells;
  int32_t pages = 0;
  bool seen = false;
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    TForm* preview = ModalPreview();
    if (!preview || seen) return;
    seen = true;
    pages = PreviewPageCount(preview);
    cells = PreviewCells(preview, "memo15");
    SaveWindowPng(preview->Handle(), OutputPath("report-gong-preview.png"));
    PreviewPrint(preview);
    PreviewClose(preview);
  });
  browser_->TeThemeButton2->Click();
  Application->OnIdle = nullptr;
  for (const auto& m : messages_) ADD_FAILURE() << m;
  ASSERT_TRUE(seen) << "no preview opened";
  EXPECT_TRUE(fs::exists(DbFolder() / "GoNGReport.frf")) << "the definition is copied into the result folder";
  EXPECT_EQ(pages, 1);
  const TColor red = TColor(0x0000FF), white = TColor(0xFFFFFF);
  EXPECT_EQ(cells,
            (std::vector<TPreviewCell>{{"Pass\r\n", white}, {"NoPass\r\n", red}, {"Pass\r\n", white}}));
  // The report is titled by its results: the print job, the PDF file and its title.
  ASSERT_EQ(save_faults::FolderNames(docs), std::vector<std::string>{"Report1.pdf"});
  const fs::path pdf = docs / "Report1.pdf";
  // A plot printed without a title of its own takes a name of its own: the report stays.
  f->iPlotVoltage_Current->SetPrintShowDialog(false);
  f->iPlotVoltage_Current->Print();
  EXPECT_EQ(save_faults::FolderNames(docs), (std::vector<std::string>{"Report1.pdf", "Untitled.pdf"}));
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  {
    std::ifstream whole(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    EXPECT_NE(bytes.find("/Title (Report1)"), std::string::npos) << "the PDF's title field";
  }
  if (std::system("pdftoppm -v >/dev/null 2>&1") == 0)
    std::system(
        ("pdftoppm -r 40 -png '" + pdf.string() + "' '" + OutputPath("report-gong-printed") + "'").c_str());
}

// A terminate signal while a long report prints: printing ends at the next page, no file is
// left, and the program closes as it does otherwise (the settings saved).
TEST_F(GoNGReport, ATerminateSignalDuringAPrintEndsItAtTheNextPageAndCloses) {
  TWatchdog watchdog(std::chrono::seconds(120), "a print told to end");
  TForm_Main* f = Started();
  Program();
  const TConfigFolder config(folder_ / "config");
  fs::create_directories(DbFolder());
  CreateResultTable((DbFolder() / "Long.db").string());
  std::string rows = "BEGIN;";
  for (int i = 0; i < 400; ++i) rows += "INSERT INTO Long VALUES ('1','0.1','0.2','0','Pass');";
  Sql("Long.db", rows + "COMMIT;");
  fs::copy_file(fs::path(APP_DATA_DIR) / "GoNGReport.frf", folder_ / "GoNGReport.frf");
  browser_->ListResultTables();
  TTeThemeComboBox* names = browser_->TeThemeComboBox1;
  names->SetItemIndex(names->GetItems()->IndexOf("Long.db"));
  browser_->TeThemeButton6->Click();
  const fs::path pdf = folder_ / "long-report.pdf";
  Printer()->SetPrinterIndex(Printer()->GetPrinters()->IndexOf(kPdfPrinterName));
  Printer()->OutputFileName = pdf.string();
  PrintWithoutDialog(browser_->frReport1);
  int32_t pages = 0;
  bool printed = false;
  struct sigaction armed {};
  ::sigaction(SIGTERM, nullptr, &armed);
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    TForm* preview = ModalPreview();
    if (!preview || printed) return;
    printed = true;
    pages = PreviewPageCount(preview);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(Until([] { return SessionEnding(); }));
    PreviewPrint(preview);
  });
  browser_->TeThemeButton2->Click();
  const bool closed = Until([&] { return !f->GetVisible(); });
  Application->OnIdle = nullptr;
  SetSessionEnding(false);
  ::sigaction(SIGTERM, &armed, nullptr);
  Printer()->OutputFileName.clear();
  ASSERT_TRUE(printed) << "no preview opened";
  EXPECT_GT(pages, 3);
  EXPECT_FALSE(Printer()->GetPrinting());
  EXPECT_FALSE(fs::exists(pdf));
  for (const auto& e : fs::directory_iterator(folder_))
    EXPECT_EQ(e.path().filename().string().find(save_faults::kSaveTempMark), std::string::npos) << e.path();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(f->Link()->Closing());
  EXPECT_TRUE(fs::exists(folder_ / "Config.dat"));
}

// With German chosen, the report's windows speak German as the program's other dialogs do: the
// preview, the print dialog opened from it and the progress window the report was built under.
TEST_F(GoNGReport, TheReportsWindowsSpeakTheProgramsGerman) {
  const TSessionLanguage german("de_DE.UTF-8");
  TForm_Main::LanguageId() = 0x0407;
  Program();
  const TConfigFolder config(folder_ / "config");
  fs::create_directories(DbFolder());
  CreateResultTable((DbFolder() / "Runde.db").string());
  Sql("Runde.db", "INSERT INTO Runde VALUES ('1','0.1','0.2','0','Pass');");
  fs::copy_file(fs::path(APP_DATA_DIR) / "GoNGReport.frf", folder_ / "GoNGReport.frf");
  browser_->ListResultTables();
  TTeThemeComboBox* names = browser_->TeThemeComboBox1;
  names->SetItemIndex(names->GetItems()->IndexOf("Runde.db"));
  browser_->TeThemeButton6->Click();
  std::vector<std::string> preview, print;
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    if (TForm* dialog = ModalPrintDialog(); dialog && print.empty()) {
      print = ReportWindowTexts(dialog);
      SaveWindowPng(dialog->Handle(), OutputPath("report-german-print-dialog.png"));
      PrintDialogCancel(dialog);
      return;
    }
    TForm* window = ModalPreview();
    if (!window || !preview.empty()) return;
    preview = ReportWindowTexts(window);
    SaveWindowPng(window->Handle(), OutputPath("report-german-preview.png"));
    PreviewPrint(window);
    PreviewClose(window);
  });
  browser_->TeThemeButton2->Click();
  Application->OnIdle = nullptr;
  for (const auto& m : messages_) ADD_FAILURE() << m;
  EXPECT_EQ(preview,
            (std::vector<std::string>{"Vorschau - Runde", "Seite 1/1", "Bericht drucken", "&Seitenbreite"}));
  EXPECT_EQ(print, (std::vector<std::string>{"Drucken", "Eigenschaften", "&Alle", "Abbrechen"}));
  ASSERT_NE(ReportProgressWindow(), nullptr);
  EXPECT_EQ(
      ReportWindowTexts(ReportProgressWindow()),
      (std::vector<std::string>{"Bericht wird erstellt - Runde", "Seite wird erstellt:  1", "Abbrechen"}));
}

// Every kind of name the check lets through: the end of a run creates the table by the name
// typed (the file and the table inside it so named), and a table file copied under such a name
// joins them; the browser lists each by its name, shows it and builds the report from it.  SQL
// keywords, a column's name, "sqlite" not followed by "_", other scripts, blanks where a statement
// would split, dots, and names at the length limits in characters and in bytes.
TEST_F(GoNGReport, TablesOfEveryNameTheCheckTakesAreListedShownAndReported) {
  TForm_Main* f = Program();
  const TConfigFolder config(folder_ / "config");
  SetGoNGRows({{"1", "0.2", "0.05", "1"}});
  f->TeThemeStringGridGoNg->SetCells(2, 1, "0.1");
  f->TeThemeStringGridGoNg->SetCells(6, 1, "Pass");
  // Δοκιμή Ελένης
  const std::string greek =
      "\xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE \xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7\xCF\x82";
  const std::string japanese = "\xE6\xB8\xAC\xE5\xAE\x9A";  // 測定
  std::string longest(100, 'n'), widest;
  for (int i = 0; i < 80; ++i) widest += "\xE6\xB8\xAC";  // 測: 240 bytes
  const std::vector<std::string> names = {
      "select",  "Table",  "ORDER BY rowid",
      "Pass",    "sqlite", "GoNG_sqlite_1",
      greek,     japanese, "Messung_M\xC3\xBCller",
      "Run  1",  "Run.",   "blank at the end ",
      "a.b-c_d", longest,  widest,
  };
  for (const std::string& sys : names) {
    SCOPED_TRACE(sys);
    f->TeThemeEdit2->SetWideText(Utf8ToWide(sys));
    // What a run checks before its first step and writes after its last.
    EXPECT_NO_THROW(CheckResultTableName(WideToAnsiName(f->TeThemeEdit2->GetWideText())));
    f->SaveGoNGResults();
    EXPECT_EQ(ReadTable(sys + ".db"), (Rows{{"1", "0.1", "0.2", "0.05", "Pass"}}))
        << "the table inside named so";
  }
  fs::copy_file(DbFolder() / (greek + ".db"), DbFolder() / (japanese + "2.db"));
  fs::copy_file(fs::path(APP_DATA_DIR) / "GoNGReport.frf", folder_ / "GoNGReport.frf");
  std::vector<std::string> files;
  for (const std::string& sys : names) files.push_back(sys + ".db");
  files.push_back(japanese + "2.db");

  browser_->ListResultTables();
  TStrings* items = browser_->TeThemeComboBox1->GetItems();
  ASSERT_EQ(items->Count(), int32_t(files.size()));
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const int32_t index = items->IndexOf(FileNameFromSys(file));
    ASSERT_GE(index, 0) << "listed by its name";
    browser_->TeThemeComboBox1->SetItemIndex(index);
    browser_->TeThemeButton6->Click();
    ASSERT_TRUE(browser_->BatteryRecordTable->GetActive());
    EXPECT_EQ(browser_->BatteryRecordTable->GetRecordCount(), 1);
    EXPECT_EQ(browser_->BatteryRecordTable->FieldByName("Real")->GetAsString(), "0.1");
    std::vector<TPreviewCell> cells;
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      if (TForm* preview = ModalPreview()) {
        cells = PreviewCells(preview, "memo15");
        PreviewClose(preview);
      }
    });
    browser_->TeThemeButton2->Click();
    Application->OnIdle = nullptr;
    EXPECT_EQ(cells, (std::vector<TPreviewCell>{{"Pass\r\n", TColor(0xFFFFFF)}}));
    EXPECT_EQ(ReportTitle(browser_->frReport1), FileNameFromSys(fs::path(file).stem().string()));
  }
  for (const auto& m : messages_) ADD_FAILURE() << m;
}

// Reports of tables named beyond ASCII print under their names: the PDF printer writes
// "<name>.pdf" whose title and text read back, and a print service's job is named so, both in the
// UTF-8 that the PDF library and the service take.
TEST_F(GoNGReport, ReportsOfTablesNamedBeyondAsciiPrintUnderTheirNames) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  Program();
  const TConfigFolder config(folder_ / "config");
  fs::create_directories(DbFolder());
  fs::copy_file(fs::path(APP_DATA_DIR) / "GoNGReport.frf", folder_ / "GoNGReport.frf");
  const fs::path docs = folder_ / "Documents";
  fs::create_directories(docs);
  const THomeFolder home(folder_);
  auto service = std::make_shared<FakePrintSystem>();
  struct TService {
    explicit TService(std::shared_ptr<IPrintSystem> System) {
      SetPrintSystem(std::move(System));
      Printer()->Refresh();
    }
    ~TService() {
      SetPrintSystem(nullptr);
      Printer()->Refresh();
    }
  } const serviceInUse(service);
  Printer()->OutputFileName.clear();
  PrintWithoutDialog(browser_->frReport1);
  const std::string names[] = {"Messung_M\xC3\xBCller",                             // Messung_Müller
                               "\xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE "  // Δοκιμή
                               "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7\xCF\x82",  // Ελένης
                               "\xE6\xB8\xAC\xE5\xAE\x9A"};                         // 測定
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const AnsiString table = FileNameFromSys(name + ".db");
    CreateResultTable(FileNameFromSys((DbFolder() / (name + ".db")).string()));
    Sql(name + ".db", "INSERT INTO \"" + name + "\" VALUES ('1','0.1','0.2','0','Pass');");
    browser_->ListResultTables();
    TTeThemeComboBox* tables = browser_->TeThemeComboBox1;
    tables->SetItemIndex(tables->GetItems()->IndexOf(table));
    ASSERT_GE(tables->GetItemIndex(), 0);
    browser_->TeThemeButton6->Click();
    bool printed = false;
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      TForm* preview = ModalPreview();
      // Printing runs its own loop, which comes here again.
      if (!preview || std::exchange(printed, true)) {
        if (preview) PreviewClose(preview);
        return;
      }
      for (const char* printer : {kPdfPrinterName, "Office"}) {
        Printer()->SetPrinterIndex(Printer()->GetPrinters()->IndexOf(printer));
        PreviewPrint(preview);
      }
    });
    browser_->TeThemeButton2->Click();
    Application->OnIdle = nullptr;
    for (const auto& m : messages_) ADD_FAILURE() << m;
    messages_.clear();
    const fs::path pdf = docs / (name + ".pdf");
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(PdfTitle(pdf), name);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("GO/NG Test Results"), std::string::npos) << text;
    EXPECT_NE(text.find("Pass"), std::string::npos) << text;
    ASSERT_FALSE(service->jobNames.empty());
    EXPECT_EQ(service->jobNames.back(), name);
  }
  EXPECT_EQ(service->jobNames.size(), 3u);
}

TEST_F(GoNGReport, TableWithoutAReportFieldShowsTheEngineErrorAndTheProgramGoesOn) {
  // A result table made by another program, without the "Pass" column the report prints.
  Program();
  fs::create_directories(DbFolder());
  Sql("Other.db",
      "CREATE TABLE Other (Setting TEXT, Real TEXT, Max TEXT, Min TEXT);"
      "INSERT INTO Other VALUES ('1', '0.1', '0.2', '0.05');");
  fs::copy_file(fs::path(APP_DATA_DIR) / "GoNGReport.frf", folder_ / "GoNGReport.frf");
  browser_->ListResultTables();
  TTeThemeComboBox* names = browser_->TeThemeComboBox1;
  names->SetItemIndex(names->GetItems()->IndexOf("Other.db"));
  browser_->TeThemeButton6->Click();
  ASSERT_TRUE(browser_->TeThemeButton2->GetEnabled());
  for (int round = 0; round < 2; ++round) {
    messages_.clear();
    browser_->TeThemeButton2->Click();
    EXPECT_EQ(ModalPreview(), nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].rfind("An error occured during calculating", 0), 0u) << messages_[0];
    EXPECT_NE(messages_[0].find("Undefined symbol \"BATTERYRECORDTABLE.\"PASS\"\""), std::string::npos)
        << messages_[0];
  }
}

}  // namespace
