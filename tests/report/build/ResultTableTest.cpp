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

}  // namespace
}  // namespace report_build_test
