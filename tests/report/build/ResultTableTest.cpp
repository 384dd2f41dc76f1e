// The program's GO/NG report definition built over a result table stored in SQLite, as the result
// browser builds it: one row per record, the Pass cell handed to OnBeforePrint, page footers.
#include <unistd.h>

#include <filesystem>

#include "platform/data/DBTables.h"
#include "report/FR_DBSet.h"
#include "tests/report/build/BuildFixture.h"

namespace report_build_test {
namespace {

constexpr const char* kFields[] = {"Setting", "Real", "Max", "Min", "Pass"};

class ResultTable : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("rbuild_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    table = new TTable(owner);
    table->SetName("BatteryRecordTable");
    table->SetDatabaseName(dir.string());
    table->SetTableName("Run1");
    for (const char* f : kFields) table->GetFieldDefs()->Add(f, ftString, 20);
    table->CreateTable();
    table->Open();
    source = new TfrDBDataSet(owner);
    source->SetName("frDBDataSet1");
    source->SetDataSet(table);
    report->Dataset = source;
  }
  void TearDown() override {
    BuildFixture::TearDown();
    std::filesystem::remove_all(dir);
  }
  // A table of the result browser's fields, less the one named.
  void RecreateWithout(const char* missing) {
    table->Close();
    table->DeleteTable();
    table->GetFieldDefs()->Clear();
    for (const char* f : kFields)
      if (std::string(f) != missing) table->GetFieldDefs()->Add(f, ftString, 20);
    table->CreateTable();
    table->Open();
    table->Append();
    table->FieldByName("Setting")->SetAsString("1");
    table->Post();
    table->First();
  }
  void AddRows(int32_t count) {
    for (int32_t i = 1; i <= count; ++i) {
      table->Append();
      table->FieldByName("Setting")->SetAsString(IntToStr(i));
      table->FieldByName("Real")->SetAsString(IntToStr(i) + ".01");
      table->FieldByName("Max")->SetAsString("9");
      table->FieldByName("Min")->SetAsString("1");
      table->FieldByName("Pass")->SetAsString(i % 7 == 0 ? "NG" : "GO");
      table->Post();
    }
    table->First();
  }

  std::filesystem::path dir;
  TTable* table = nullptr;
  TfrDBDataSet* source = nullptr;
};

TEST_F(ResultTable, EveryRecordPrintsOnceWithPageFooters) {
  for (int32_t rows : {0, 1, 60}) {
    SCOPED_TRACE(rows);
    table->EmptyTable();
    AddRows(rows);
    ASSERT_TRUE(report->LoadFromFile(GONG_REPORT_FILE));
    std::vector<std::string> passSeen;
    report->OnBeforePrint = TEnterRectEvent::Lambda([&](TStrings*, TfrView* view) {
      // The browser colours the Pass cell by the record being printed.
      if (view->Name == "memo15") passSeen.push_back(table->FieldByName("Pass")->GetAsString());
    });
    ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
    const int32_t pages = report->EMFPages->Count();
    ASSERT_GE(pages, 1);
    std::vector<std::string> settings, passes, footers;
    for (int32_t i = 0; i < pages; ++i)
      for (const Printed& o : Objects(i)) {
        if (o.Name == "Memo10") settings.push_back(o.Text);
        if (o.Name == "memo15") passes.push_back(o.Text);
        if (o.Name == "Memo16") footers.push_back(o.Text);
      }
    ASSERT_EQ(int32_t(settings.size()), rows);
    for (int32_t i = 0; i < rows; ++i) {
      EXPECT_EQ(settings[size_t(i)], std::to_string(i + 1));
      EXPECT_EQ(passes[size_t(i)], (i + 1) % 7 == 0 ? "NG" : "GO");
    }
    EXPECT_EQ(passSeen, passes);
    ASSERT_EQ(int32_t(footers.size()), pages);
    for (int32_t i = 0; i < pages; ++i) EXPECT_EQ(footers[size_t(i)], "Page " + std::to_string(i + 1));
    EXPECT_EQ(pages > 1, rows == 60);
  }
}

TEST_F(ResultTable, UnknownFieldOrDataSetStopsTheBuildWithTheEngineError) {
  // What the result browser may meet: a table without one of the report's fields, a memo naming
  // an unknown field, a band over an unknown data set, damaged copies of the shipped report.
  struct Case {
    const char* File;
    const char* Missing;  // a field the table lacks
    const char* Name;     // the name the error shows
  } cases[] = {
      {GONG_REPORT_FILE, "Pass", "BATTERYRECORDTABLE.\"PASS\""},
      {BUILD_REGRESSIONS "/build-unknown-field", "", "BATTERYRECORDTABLE.\"REAX\""},
      {BUILD_REGRESSIONS "/build-unknown-dataset", "", "BATTERYRECORDTABLX.\"REAL\""},
      {BUILD_REGRESSIONS "/build-damaged-gong-report-17", "", ".\"REAL\""},
      {BUILD_REGRESSIONS "/build-damaged-gong-report-67", "", "BATTERYRUCORDTABLE.\"REAL\""},
      {BUILD_REGRESSIONS "/build-damaged-gong-report-81", "", ".\"MAX\""},
      {BUILD_REGRESSIONS "/build-damaged-gong-report-86", "", "BATTERYRECORDTCBLE.\"SETTING\""},
  };
  // As in the program, which makes none of the engine's own objects before its first build.
  FreeEngineGlobals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    RecreateWithout(c.Missing);
    boxes.clear();
    ASSERT_TRUE(report->LoadFromFile(c.File));
    EXPECT_FALSE(report->PrepareReport());
    EXPECT_EQ(report->EMFPages->Count(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("An error occured during calculating", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("Undefined symbol"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(c.Name), std::string::npos) << boxes[0];
  }
  // The same report builds again once the table has its fields.
  RecreateWithout("");
  ASSERT_TRUE(report->LoadFromFile(GONG_REPORT_FILE));
  EXPECT_TRUE(report->PrepareReport());
}

TEST_F(ResultTable, BandsThatCanNeverFitAPageEndCutOffInsteadOfBreakingForEver) {
  // A cross row wider than the page under a page header with cross cells, a page footer that
  // stretches past the page, margins that leave no room, and two damaged forms of the first two:
  // a page break printed its own bands, which asked for another break, until the stack ran out.
  struct Case {
    const char* File;
    int32_t Pages;  // 0: the engine's calculation error ends it; -1: refused when read
  } cases[] = {
      {BUILD_REGRESSIONS "/build-cross-row-wider-than-page-with-page-header", 1},
      {BUILD_REGRESSIONS "/build-page-footer-stretching-past-the-page", 1},
      // Three records below a page header that leaves them no room: each split over the pages.
      {BUILD_REGRESSIONS "/build-margins-leaving-no-room", 4},
      // Their sizes lie beyond any sheet: the definition is refused before anything is built.
      {BUILD_REGRESSIONS "/build-cross-recursion-mutated", -1},
      {BUILD_REGRESSIONS "/build-footer-recursion-mutated", -1},
  };
  AddRows(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    boxes.clear();
    report->Pages->Clear();
    ASSERT_TRUE(report->LoadFromFile(c.File));
    if (c.Pages < 0) {
      EXPECT_EQ(boxes, std::vector<std::string>{"Unsupported FRF format"});
      EXPECT_EQ(report->Pages->Count(), 0);
      continue;
    }
    EXPECT_EQ(report->PrepareReport(), c.Pages > 0);
    EXPECT_EQ(report->EMFPages->Count(), c.Pages);
    if (c.Pages > 0) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].rfind("An error occured during calculating", 0), 0u) << boxes[0];
    }
  }
}

TEST_F(ResultTable, RunawayValuesAndScriptsEndInTheCalculationError) {
  // Sixty dictionary variables each adding the one before to itself (2^60 lookups), a script
  // doubling a text for ever: bounded work and bounded texts end them in the engine's error.
  struct Case {
    const char* File;
    const char* Error;
  } cases[] = {
      {BUILD_REGRESSIONS "/build-variable-chain-60-levels", "Values take too many steps to compute"},
      {BUILD_REGRESSIONS "/build-script-doubling-a-text", "Text longer than 65535 characters"},
  };
  AddRows(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    boxes.clear();
    ASSERT_TRUE(report->LoadFromFile(c.File));
    EXPECT_FALSE(report->PrepareReport());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("An error occured during calculating", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(c.Error), std::string::npos) << boxes[0];
  }
}

}  // namespace
}  // namespace report_build_test
