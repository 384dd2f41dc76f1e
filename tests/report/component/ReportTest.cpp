// The report component's passes over pages whose build is a test double (the page build loop
// comes later), with ShowProgress off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Filer.h"
#include "platform/runtime/Streams.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_DSet.h"

namespace report_component_test {
namespace {

// A page whose build adds Pages prepared pages and notes TOTALPAGES as it saw it.
class CountingPage : public TfrPage {
 public:
  CountingPage(TfrReport* r, int32_t pages, std::vector<int32_t>* seen) : report_(r), pages_(pages), seen_(seen) {}
  void BuildPage() override {
    Variant total;
    report_->GetValue("TOTALPAGES", total);
    seen_->push_back(total.AsInteger());
    for (int32_t i = 0; i < pages_; ++i) report_->EMFPages->Add();
    if (fail) FormatCalcError(EParserError("boom"));
  }
  bool fail = false;

 private:
  TfrReport* report_;
  int32_t pages_;
  std::vector<int32_t>* seen_;
};

class Component : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals();
    frMessageBoxProc = [this](const AnsiString& text, const AnsiString&) { boxes.push_back(text); };
    report.ShowProgress = false;
    report.SetName("frReport1");
  }
  void TearDown() override { frMessageBoxProc = nullptr; }
  CountingPage* AddPage(int32_t pages) {
    auto* p = new CountingPage(&report, pages, &seen);
    report.Pages->AddPage(p);
    return p;
  }

  TfrReport report{nullptr};
  std::vector<int32_t> seen;
  std::vector<std::string> boxes;
};

TEST_F(Component, OneAndTwoPasses) {
  AddPage(2);
  AddPage(1);
  TotalPages = 99;  // left over from an earlier build
  EXPECT_TRUE(report.PrepareReport());
  EXPECT_EQ(report.EMFPages->Count(), 3);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0}));

  // The definition was read back: the same pages, now as read from the definition.
  ASSERT_EQ(report.Pages->Count(), 2);
  EXPECT_EQ(dynamic_cast<CountingPage*>(report.Pages->Pages(0)), nullptr);

  report.Pages->Clear();
  seen.clear();
  AddPage(2);
  AddPage(1);
  report.TwoPass = -1;
  EXPECT_TRUE(report.PrepareReport());
  EXPECT_EQ(report.EMFPages->Count(), 3);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 3, 3}));
  EXPECT_EQ(report.TwoPass, -1);
}

TEST_F(Component, MultipleRepeatsPerRecordAndPrintToPrevPage) {
  TfrUserDataset records;
  records.RangeEnd = reCount;
  records.RangeEndCount = 3;
  report.Dataset = &records;
  report.ReportType = rtMultiple;
  AddPage(1);
  std::vector<int32_t> progress;
  report.OnProgress = TProgressEvent::Lambda([&](int32_t n) { progress.push_back(n); });
  EXPECT_TRUE(report.PrepareReport());
  EXPECT_EQ(report.EMFPages->Count(), 3);
  EXPECT_EQ(seen.size(), 3u);

  report.Pages->Clear();
  report.Dataset = nullptr;
  progress.clear();
  AddPage(1);
  AddPage(1)->PrintToPrevPage = -1;
  report.PrepareReport();
  // The page continued by the next one does not advance the page count.
  EXPECT_EQ(progress, (std::vector<int32_t>{1, 2, 2}));
}

TEST_F(Component, CalculationErrorClearsPagesAndReportsFalse) {
  AddPage(2)->fail = true;
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_EQ(report.EMFPages->Count(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("boom"), std::string::npos);
}

TEST_F(Component, SecondBuildWhileOneRunsIsRefused) {
  AddPage(1);
  int inner = -1;
  report.OnBeginDoc = TNotifyEvent::Lambda([&](TObject*) { inner = report.PrepareReport() ? 1 : 0; });
  EXPECT_TRUE(report.PrepareReport());
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(report.EMFPages->Count(), 1);
}

TEST_F(Component, WindowDefinitionHoldsOnlyTheVersion) {
  report.Pages->Add();
  TMemoryStream s;
  WriteComponent(&s, &report);
  std::string bytes(size_t(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  // The property's name, the binary value type, its length 4 and the integer 25.
  const std::string expected = std::string("\x0AReportForm\x0A\x04\0\0\0\x19\0\0\0", 20);
  EXPECT_NE(bytes.find(expected), std::string::npos);
}

TEST_F(Component, LoadFromFileWithMissingFileChangesNothing) {
  report.Pages->Add()->Name = "Kept";
  EXPECT_FALSE(report.LoadFromFile("/nonexistent/GoNGReport.frf"));
  EXPECT_EQ(report.FileName, "Untitled");
  ASSERT_EQ(report.Pages->Count(), 1);
  EXPECT_EQ(report.Pages->Pages(0)->Name, "Kept");
  EXPECT_EQ(report.FindObject("none"), nullptr);
}

}  // namespace
}  // namespace report_component_test
