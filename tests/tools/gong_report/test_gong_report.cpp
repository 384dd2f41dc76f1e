// The stored GO/NG report definition is what the generator writes, and our reader takes it back
// with the bands and the coloured memo the result browser relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "tools/gong_report/GoNGReportDefinition.h"

namespace gong_report_test {
namespace {

std::string StoredBytes() {
  std::ifstream in(GONG_REPORT_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The band view whose rectangle holds the view's top edge.
TfrBandView* BandOf(TfrPage* page, TfrView* view) {
  for (int32_t i = 0; i < page->Objects->Count(); ++i)
    if (auto* band = dynamic_cast<TfrBandView*>(static_cast<TfrView*>(page->Objects->Get(i))))
      if (view->Top >= band->Top && view->Top < band->Top + band->Height) return band;
  return nullptr;
}

TEST(GoNGReport, GeneratorReproducesTheStoredFile) {
  TMemoryStream written;
  WriteGoNGReport(&written);
  std::string bytes(size_t(written.Size()), '\0');
  written.SetPosition(0);
  written.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  const std::string stored = StoredBytes();
  ASSERT_FALSE(stored.empty()) << GONG_REPORT_FILE;
  EXPECT_TRUE(bytes == stored) << "run tools/gong-report " << GONG_REPORT_FILE;
}

TEST(GoNGReport, ReadsBackWithTheBandsAndTheColouredMemo) {
  InitEngineGlobals();
  std::vector<std::string> boxes;
  frMessageBoxProc = [&](const AnsiString& text, const AnsiString&) { boxes.push_back(text); };
  TfrReport report(nullptr);
  ASSERT_TRUE(report.LoadFromFile(GONG_REPORT_FILE));
  frMessageBoxProc = nullptr;
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(report.Pages->Count(), 1);
  TfrPage* page = report.Pages->Pages(0);

  std::vector<uint8_t> bands;
  for (int32_t i = 0; i < page->Objects->Count(); ++i)
    if (auto* band = dynamic_cast<TfrBandView*>(static_cast<TfrView*>(page->Objects->Get(i))))
      bands.push_back(band->TypeOfBand());
  EXPECT_EQ(bands, (std::vector<uint8_t>{btReportTitle, btColumnHeader, btMasterData, btPageFooter}));

  // The browser finds "memo15" in the band printed per record, over the result's Pass field.
  auto* pass = dynamic_cast<TfrMemoView*>(report.FindObject("MEMO15"));
  ASSERT_NE(pass, nullptr);
  ASSERT_NE(BandOf(page, pass), nullptr);
  EXPECT_EQ(BandOf(page, pass)->TypeOfBand(), btMasterData);
  EXPECT_EQ(pass->Memo->GetText(), "[BatteryRecordTable.\"Pass\"]\r\n");

  // Every cell of the record band shows one of the table's fields; the footer numbers the pages.
  std::vector<std::string> cells;
  std::string footer;
  for (int32_t i = 0; i < page->Objects->Count(); ++i) {
    auto* memo = dynamic_cast<TfrMemoView*>(static_cast<TfrView*>(page->Objects->Get(i)));
    if (!memo) continue;
    const uint8_t type = BandOf(page, memo)->TypeOfBand();
    if (type == btMasterData) cells.push_back(memo->Memo->Get(0));
    if (type == btPageFooter) footer = memo->Memo->Get(0);
  }
  EXPECT_EQ(cells,
            (std::vector<std::string>{"[BatteryRecordTable.\"Setting\"]", "[BatteryRecordTable.\"Real\"]",
                                      "[BatteryRecordTable.\"Max\"]", "[BatteryRecordTable.\"Min\"]",
                                      "[BatteryRecordTable.\"Pass\"]"}));
  EXPECT_NE(footer.find("[PAGE#]"), std::string::npos);
}

}  // namespace
}  // namespace gong_report_test
