// The report component's passes over pages whose build is a test double (the page build loop
// comes later), with ShowProgress off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Filer.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/Streams.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_DBSet.h"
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

// A window holding a report and its data source, with a handler for the report's event.
class TReportWindow : public TComponent {
  PL_CLASS(TReportWindow)
 public:
  using TComponent::TComponent;
  TfrReport* frReport1 = nullptr;
  TfrDBDataSet* frDBDataSet1 = nullptr;
  int Before = 0;
  void frReport1BeforePrint(TStrings*, TfrView*) { ++Before; }
};

}  // namespace
}  // namespace report_component_test

const TClassInfo& report_component_test::TReportWindow::ClassInfo() {
  using W = TReportWindow;
  static const TClassInfo info = TClassInfo::Of<W, TComponent>("TReportWindow")
                                     .Field("frReport1", &W::frReport1)
                                     .Field("frDBDataSet1", &W::frDBDataSet1)
                                     .Method("frReport1BeforePrint", &W::frReport1BeforePrint);
  return info;
}

namespace report_component_test {
namespace {

// The report's settings come from the window definition: the data source by name, the handler
// by name, enumerations and sets by their value names; what is absent keeps its default.
TEST_F(Component, WindowDefinitionSetsThePublishedProperties) {
  TReportWindow window(nullptr);
  ReadComponentText(R"(object W: TReportWindow
  object frDBDataSet1: TfrDBDataSet
  end
  object frReport1: TfrReport
    Dataset = frDBDataSet1
    DefaultCopies = 3
    InitialZoom = pzTwoPages
    PreviewButtons = [pbZoom, pbFind, pbPageSetup]
    ReportType = rtMultiple
    ShowProgress = False
    Title = 'Results'
    OnBeforePrint = frReport1BeforePrint
    ReportForm = {19000000}
  end
end
)",
                    &window);
  TfrReport* r = window.frReport1;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Dataset, window.frDBDataSet1);
  EXPECT_EQ(r->DefaultCopies, 3);
  EXPECT_EQ(r->InitialZoom, pzTwoPages);
  EXPECT_EQ(r->PreviewButtons, (1 << pbZoom) | (1 << pbFind) | (1 << pbPageSetup));
  EXPECT_EQ(r->ReportType, rtMultiple);
  EXPECT_FALSE(r->ShowProgress);
  EXPECT_EQ(r->Title, "Results");
  EXPECT_TRUE(r->ModalPreview) << "absent: the default";
  EXPECT_TRUE(r->DefaultCollate);
  r->OnBeforePrint(nullptr, nullptr);
  EXPECT_EQ(window.Before, 1);
  // The data source going away clears the reference.
  delete window.frDBDataSet1;
  EXPECT_EQ(r->Dataset, nullptr);
}

// Written back, a report with its defaults stores only what is always stored; a changed
// property is stored, and an embedded definition is read back by Loaded.
TEST_F(Component, WindowDefinitionStoresDefaultsOnlyWhereAlwaysStored) {
  const std::string text = WriteComponentText(&report).c_str();
  EXPECT_NE(text.find("InitialZoom = pzDefault"), std::string::npos) << text;
  EXPECT_NE(text.find("PreviewButtons = [pbZoom, pbLoad, pbSave, pbPrint, pbFind, pbHelp, pbExit]"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("RebuildPrinter = False"), std::string::npos) << text;
  for (const char* absent : {"DefaultCopies", "ModalPreview", "ShowPrintDialog", "StoreInDFM", "Title",
                             "ReportType", "Dataset", "OnBeforePrint"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;

  report.StoreInDFM = true;
  report.Title = "Kept";
  report.Pages->Add()->Name = "Stored";
  const AnsiString stored = WriteComponentText(&report);
  TfrReport back(nullptr);
  ReadComponentText(stored, &back);
  EXPECT_TRUE(back.StoreInDFM);
  EXPECT_EQ(back.Title, "Kept");
  ASSERT_EQ(back.Pages->Count(), 1);
  EXPECT_EQ(back.Pages->Pages(0)->Name, "Stored");
}

// The rotated font keeps the font's face, size and weight and turns the text by 90 degrees.
TEST_F(Component, RotatedFontTurnsTheFontBy90Degrees) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  font.SetStyle(TFontStyles{fsBold});
  HFONT rotated = CreateRotatedFont(&font);
  ASSERT_NE(rotated, nullptr);
  LOGFONT lf{};
  ASSERT_EQ(GetObject(rotated, sizeof lf, &lf), int(sizeof lf));
  DeleteObject(rotated);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 900);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(font.GetOrientation(), 0) << "the font itself is not turned";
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
