// The report as the host of views and data while it is current: names and functions reach its
// values, scripts run with its interpreter, before-print handlers see bound blob fields, export
// filters get the views, and pages answer for their edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/DB.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "tests/report/component/ReportWithMemo.h"

namespace report_host_test {
namespace {

class Host : public ReportWithMemo {
 protected:
  void SetUp() override {
    ReportWithMemo::SetUp();
    page->SetPaper(9, 2100, 2970, 0, 0xFFFF);
  }
  void TearDown() override { CurrentPage = nullptr; }
};

TEST_F(Host, InstallsItselfAndLeavesWhenDestroyed) {
  EXPECT_EQ(ViewHost, &report);
  EXPECT_EQ(ReportHost, &report);
  {
    TfrReport other(nullptr);
    other.MakeCurrent();
    EXPECT_EQ(ViewHost, &other);
  }
  EXPECT_EQ(ViewHost, nullptr);
  EXPECT_EQ(ReportHost, nullptr);
  EXPECT_EQ(CurrentReport, nullptr);
}

TEST_F(Host, ViewsExpandAndEvaluateWithTheReportsNames) {
  report.Dictionary->Variables.SetValueOf("Rate", "2 * 3");
  memo->Memo->Add("[Rate + 1] of [MEMO1.NAME]");
  memo->ExpandText();
  EXPECT_EQ(memo->ExpandedMemo->GetText(), "7 of Memo1\r\n");
  EXPECT_EQ(report.Evaluate("Rate * 2").AsInteger(), 12);
  // The unique name skips what the report already holds.
  TfrMemoView fresh;
  fresh.MakeUniqueName();
  EXPECT_EQ(fresh.Name, "Memo2");
}

TEST_F(Host, ScriptsRunAndAssignThroughTheReport) {
  TStringList source, compiled, errors;
  source.SetText("begin\r\n  Memo1.Left := 40;\r\n  Counter := Memo1.Left + 2;\r\n  CURY := 77\r\nend");
  ReportInterpreter->CompileScript(&source, &compiled, &errors);
  ASSERT_EQ(errors.Count(), 0);
  CurrentPage = page;
  report.RunScript(memo, &compiled);
  EXPECT_EQ(CurrentView, memo);
  EXPECT_EQ(memo->Left, 40);
  EXPECT_EQ(GlobalVariables->ValueOf("Counter").AsInteger(), 42);
  EXPECT_EQ(page->CurY, 77);

  // A stop request reaches a script through the report that governs the build.
  EXPECT_FALSE(report.StopRequested());
  MasterReport = &report;
  report.Terminated = true;
  EXPECT_TRUE(ReportHost->StopRequested());
  MasterReport = nullptr;
}

TEST_F(Host, BeforePrintSeesTheBoundBlobField) {
  TDataSet table;
  table.GetFieldDefs()->Add("Notes", ftMemo);
  table.Open();
  table.Append();
  table.FieldByName("Notes")->SetAsString("first\r\nsecond");
  table.Post();
  memo->DataSet = &table;
  memo->DataField = "Notes";
  std::vector<std::string> seen;
  report.OnBeforePrint = TEnterRectEvent::Lambda(
      [&](TStrings*, TfrView* v) { seen.push_back(static_cast<TfrMemoView*>(v)->ExpandedMemo->GetText()); });
  ViewHost->FireBeforePrint(memo->ExpandedMemo, memo);
  EXPECT_EQ(seen, (std::vector<std::string>{"first\r\nsecond\r\n"}));

  // A field that is no blob is not loaded; the event still fires.
  memo->DataField = "Missing";
  memo->ExpandedMemo->Clear();
  ViewHost->FireBeforePrint(memo->ExpandedMemo, memo);
  EXPECT_EQ(seen.back(), "");
}

TEST_F(Host, ExportFilterGetsDataAndText) {
  struct Filter : TfrExportFilter {
    std::vector<std::string> log;
    void OnData(int32_t x, int32_t y, TfrView* v) override {
      log.push_back("data " + std::to_string(x) + "," + std::to_string(y) + " " + v->Name);
    }
    void OnText(const TRect&, int32_t x, int32_t y, const AnsiString& text, uint16_t sides,
                TfrView*) override {
      log.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text + " " +
                    std::to_string(sides));
    }
  } filter;
  memo->SetBounds(10, 20, 100, 30);
  memo->ExportData();  // no filter: nothing to hand to
  report.CurrentFilter = &filter;
  memo->ExportData();
  report.FireExportText(TRect{}, 12, memo, frftTop, "line", 24);
  report.CurrentFilter = nullptr;
  EXPECT_EQ(filter.log, (std::vector<std::string>{"data 10,20 Memo1", "text 12,24 line 8"}));
}

TEST_F(Host, PagesAnswerForTheirEdgesAndKind) {
  // A4 on the virtual printer: 758 units wide with 5 units unprintable at each side.
  const struct {
    int16_t UseMargins;
    int32_t Left, Right;
    int32_t LeftX, RightX;
  } cases[] = {{-1, 0, 0, 5, 753}, {-1, 30, 40, 30, 718}, {0, 30, 40, 0, 758}};
  for (const auto& c : cases) {
    page->UseMargins = c.UseMargins;
    page->pgMargins = TRect{c.Left, 0, c.Right, 0};
    int32_t left = -1, right = -1;
    report.PageEdges(page, left, right);
    EXPECT_EQ(left, c.LeftX);
    EXPECT_EQ(right, c.RightX);
  }
  EXPECT_EQ(report.PageObjects(page), page->Objects);

  EXPECT_FALSE(report.CurrentPageIsReportPage());
  CurrentPage = page;
  EXPECT_TRUE(report.CurrentPageIsReportPage());
  EXPECT_FALSE(report.CurrentPageIsDialogPage());
  EXPECT_EQ(report.ReportOwner(), &form);
  EXPECT_EQ(report.DataDictionary(), report.Dictionary);
}

}  // namespace
}  // namespace report_host_test
