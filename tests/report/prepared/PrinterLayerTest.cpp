// The printer layer: the virtual printer's table geometry, paper matching, and a queue of the
// tests' own print service read through its device mode.
#include <gtest/gtest.h>

#include "tests/report/prepared/PreparedFixture.h"

namespace report_prepared_test {
namespace {

using PrinterLayer = PreparedTest;

TEST_F(PrinterLayer, VirtualPrinterGeometryFromThePaperTable) {
  TfrPrinter layer;
  layer.AttachDevice(nullptr);
  ASSERT_EQ(layer.PrinterNameList->Count(), 1);
  EXPECT_EQ(layer.PrinterNameList->Strings(0), "Virtual printer");
  EXPECT_EQ(layer.SelectedIndex, 0);
  EXPECT_EQ(layer.VirtualIndex, 0);
  EXPECT_EQ(layer.PaperCount, 67);
  EXPECT_EQ(layer.PaperCodes[47], 50) << "codes 48 and 49 have no row";

  struct Case {
    int32_t code, width, height;
    uint8_t landscape;
    int32_t sheetW, sheetH, fullW, fullH, printW, printH;
  } cases[] = {
      {9, 2100, 2970, 0, 2100, 2970, 758, 1071, 748, 1061},
      {9, 0, 0, 1, 2970, 2100, 1071, 758, 1061, 748},  // table sizes win, turned
      {256, 1000, 1500, 0, 1000, 1500, 361, 541, 351, 531},
      {256, 1000, 1500, 1, 1000, 1500, 361, 541, 351, 531},  // a custom sheet is never turned
      {54, 0, 0, 0, 2101, 2794, 758, 1008, 748, 998},
      {48, 5, 5, 0, 5, 5, 2, 2, -8, -8},  // no row: the sheet stays as given
  };
  for (const Case& c : cases) {
    layer.ApplyPaper(c.code, c.width, c.height, -1, c.landscape, true);
    TfrPageGeometry g;
    layer.GetGeometry(g);
    EXPECT_EQ(layer.SheetWidth, c.sheetW) << c.code << "/" << int(c.landscape);
    EXPECT_EQ(layer.SheetHeight, c.sheetH) << c.code << "/" << int(c.landscape);
    EXPECT_EQ(g.FullWidth, c.fullW) << c.code;
    EXPECT_EQ(g.FullHeight, c.fullH) << c.code;
    EXPECT_EQ(g.OffsetX, 5);
    EXPECT_EQ(g.OffsetY, 5);
    EXPECT_EQ(g.PrintWidth, c.printW) << c.code;
    EXPECT_EQ(g.PrintHeight, c.printH) << c.code;
  }
}

TEST_F(PrinterLayer, PaperMatching) {
  TfrPrinter layer;
  layer.AttachDevice(nullptr);
  layer.ApplyPaper(256, 1000, 1500, 7, 0, true);
  struct Case {
    int32_t code, width, height, bin;
    uint8_t landscape;
    bool match;
  } custom[] = {{256, 1001, 1499, 3, 0, true},  // within one, the source not compared
                {256, 1002, 1500, 7, 0, false},       {256, 1000, 1498, 7, 0, false},
                {256, 1000, 1500, 7, 1, false},       {9, 1000, 1500, 7, 0, false},
                {256, -2147483647, 1500, 7, 0, false}};  // a width from a damaged file
  for (const Case& c : custom)
    EXPECT_EQ(layer.PaperMatches(c.code, c.width, c.height, c.bin, c.landscape), c.match)
        << c.code << " " << c.width << "x" << c.height << " bin " << c.bin;
  layer.ApplyPaper(9, 0, 0, 7, 0, true);
  Case table[] = {{9, 1, 1, 7, 0, true},       {9, 1, 1, -1, 0, true}, {9, 1, 1, 0xFFFF, 0, true},
                  {9, 1, 1, 0x1FFFF, 0, true}, {9, 1, 1, 8, 0, false}, {9, 1, 1, 7, 1, false},
                  {11, 1, 1, 7, 0, false}};
  for (const Case& c : table)
    EXPECT_EQ(layer.PaperMatches(c.code, c.width, c.height, c.bin, c.landscape), c.match)
        << c.code << " bin " << c.bin << " landscape " << int(c.landscape);
  // A code without a row keeps the sheet it was given, so another sheet under it is another paper.
  layer.ApplyPaper(48, 500, 600, 7, 0, true);
  Case rowless[] = {{48, 500, 600, 7, 0, true}, {48, 501, 599, -1, 0, true}, {48, 4352, 600, 7, 0, false},
                    {48, 500, 17, 7, 0, false}, {48, 500, 600, 8, 0, false}};
  for (const Case& c : rowless)
    EXPECT_EQ(layer.PaperMatches(c.code, c.width, c.height, c.bin, c.landscape), c.match)
        << c.code << " " << c.width << "x" << c.height << " bin " << c.bin;
}

TEST_F(PrinterLayer, AQueueReadThroughItsDeviceMode) {
  ASSERT_NE(ReportPrinter, nullptr);
  TfrPrinter& layer = *ReportPrinter;
  ASSERT_EQ(layer.PrinterNameList->Count(), 3);
  EXPECT_EQ(layer.PrinterNameList->Strings(0), "Office");
  EXPECT_EQ(layer.PrinterNameList->Strings(1), kPdfPrinterName);
  EXPECT_EQ(layer.PrinterNameList->Strings(2), "Virtual printer");
  EXPECT_EQ(layer.SelectedIndex, 0);
  EXPECT_EQ(layer.VirtualIndex, 2);
  EXPECT_EQ(DefaultPaperCode, 9) << "the queue's own paper";
  EXPECT_STREQ(layer.DeviceName, "Office");
  ASSERT_EQ(layer.PaperCount, 3);
  EXPECT_EQ(layer.PaperCodes[1], DMPAPER_LETTER);
  EXPECT_EQ(layer.PaperNameList->Strings(2), "A5");
  ASSERT_EQ(layer.BinCount, 2);
  EXPECT_EQ(layer.BinCodes[0], -1);
  EXPECT_EQ(layer.BinNameList->Count(), 2);
  EXPECT_EQ(layer.BinNameList->Strings(1), "Automatically Select");

  // A4 at 100 dpi with 5/4/3/2 mm unprintable edges.
  TfrPageGeometry g;
  layer.GetGeometry(g);
  EXPECT_EQ(g.DotsWidth, 827);
  EXPECT_EQ(g.DotsHeight, 1169);
  EXPECT_EQ(g.FullWidth, 758);
  EXPECT_EQ(g.FullHeight, 1071);
  EXPECT_EQ(g.DotsOffsetX, 20);
  EXPECT_EQ(g.OffsetX, 18);
  EXPECT_EQ(g.DotsOffsetY, 16);
  EXPECT_EQ(g.OffsetY, 15);
  EXPECT_EQ(g.DotsPrintWidth, 827 - 20 - 12);
  EXPECT_EQ(g.PrintWidth, 728);

  layer.ApplyPaper(DMPAPER_LETTER, 0, 0, -1, 1, false);
  EXPECT_EQ(layer.PaperCode, DMPAPER_LETTER);
  EXPECT_EQ(layer.Landscape, 1);
  EXPECT_EQ(layer.SheetWidth, 2794);
  EXPECT_EQ(layer.SheetHeight, 2159);
  layer.ApplyPaper(256, 1000, 1500, -1, 0, false);
  EXPECT_EQ(layer.PaperCode, 256);
  EXPECT_NEAR(layer.SheetWidth, 1000, 3);
  EXPECT_NEAR(layer.SheetHeight, 1500, 3);

  // Equal settings without Force leave the device alone; Force writes them again.
  layer.ApplyPaper(9, 2100, 2970, -1, 0, true);
  auto paperOfDevice = [&]() {
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(layer.DeviceModeHandle));
    int16_t paper = dm->dmPaperSize;
    GlobalUnlock(layer.DeviceModeHandle);
    return paper;
  };
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(layer.DeviceModeHandle));
  dm->dmPaperSize = DMPAPER_A5;
  GlobalUnlock(layer.DeviceModeHandle);
  layer.ApplyPaper(9, 2100, 2970, -1, 0, false);
  EXPECT_EQ(paperOfDevice(), DMPAPER_A5);
  layer.ApplyPaper(9, 2100, 2970, -1, 0, true);
  EXPECT_EQ(paperOfDevice(), DMPAPER_A4);

  layer.PaperCode = 77;
  layer.SelectPrinter(layer.SelectedIndex);
  EXPECT_EQ(layer.PaperCode, 77) << "selecting the selected printer does nothing";
  layer.ShowDeviceDialog();  // no driver dialog exists: the device stays as it was
  EXPECT_EQ(paperOfDevice(), DMPAPER_A4);

  layer.SelectPrinter(layer.VirtualIndex);
  EXPECT_EQ(layer.PaperCount, 67);
  layer.SelectPrinter(1);
  EXPECT_STREQ(layer.DeviceName, kPdfPrinterName);
  EXPECT_EQ(Printer()->GetPrinterIndex(), 1);
}

TEST_F(PrinterLayer, DeviceListsAreCutToTheirCapacity) {
  system->papers.clear();
  for (int i = 0; i < 300; ++i)
    system->papers.push_back({int16_t(300 + i), "P" + std::to_string(i), 1000 + i, 2000, 0, 0, 0, 0});
  RestartPrinting(system);
  EXPECT_EQ(ReportPrinter->PaperCount, frMaxPaperCodes);
  EXPECT_EQ(ReportPrinter->PaperNameList->Count(), frMaxPaperCodes);
  EXPECT_EQ(ReportPrinter->PaperCodes[255], 555);
}

}  // namespace
}  // namespace report_prepared_test

namespace report_prepared_test {
namespace {

TEST_F(PrinterLayer, ChangingTheReportsPrinter) {
  std::vector<AnsiString> boxes;
  frMessageBoxProc = [&](const AnsiString& text, const AnsiString&) { boxes.push_back(text); };
  report.Pages->Add();
  EXPECT_TRUE(report.ChangePrinter(0, 1));
  EXPECT_EQ(report.PrinterName, kPdfPrinterName);
  EXPECT_EQ(ReportPrinter->SelectedIndex, 1);
  EXPECT_FALSE(report.ChangePrinter(1, 7));
  EXPECT_EQ(boxes, std::vector<AnsiString>{"Printer selected is not valid"});
  EXPECT_EQ(report.PrinterName, kPdfPrinterName) << "back on the printer before";
  EXPECT_EQ(ReportPrinter->SelectedIndex, 1);
  frMessageBoxProc = nullptr;
}

// A page added to a report takes the paper the printer layer started with, and that sheet's
// geometry from the device, before anything builds it; on a landscape sheet left over from the
// last page applied, it is turned back.
TEST_F(PrinterLayer, NewPageTakesTheStartingPaper) {
  ASSERT_EQ(DefaultPaperCode, DMPAPER_A4);
  ReportPrinter->ApplyPaper(DMPAPER_A5, 1480, 2100, -1, 1, true);
  TfrReport r(nullptr);
  TfrPage* page = r.Pages->Add();
  EXPECT_EQ(page->pgSize, DMPAPER_A4);
  EXPECT_EQ(page->pgOr, 0);
  EXPECT_EQ(page->pgBin, 0xFFFF) << "the device's default source";
  // 210 mm at 100 dots per inch (827 dots), in page units; the queue's 5 mm left margin.
  EXPECT_EQ(page->Geometry.FullWidth, 758);
  EXPECT_EQ(page->Geometry.OffsetX, 18);
  EXPECT_GT(page->RightX(), page->LeftX());
}

// The definition's header names the printer chosen in the printer layer, not the name the report
// remembers (the virtual printer as a one-character mark); reading it chooses that printer again
// unless the definition keeps the default printer.
TEST_F(PrinterLayer, DefinitionHeaderNamesTheChosenPrinter) {
  const int32_t pdf = ReportPrinter->PrinterNameList->IndexOf(kPdfPrinterName);
  const int32_t other = pdf == 0 ? 1 : 0;
  ASSERT_GE(pdf, 0);
  ASSERT_NE(other, ReportPrinter->VirtualIndex);
  struct Case {
    int32_t chosen;
    int16_t useDefault;
    std::string stored;
    int32_t selectedAfterRead;
    AnsiString nameAfterRead;
  } cases[] = {
      {pdf, 0, kPdfPrinterName, pdf, kPdfPrinterName},
      {ReportPrinter->VirtualIndex, 0, "\x01", ReportPrinter->VirtualIndex, "Virtual printer"},
      {pdf, -1, kPdfPrinterName, other, kPdfPrinterName},  // the default printer kept
  };
  for (const Case& c : cases) {
    TfrReport written(nullptr);
    written.Pages->Add();
    written.UseDefaultPrinter = c.useDefault;
    written.PrinterName = "Remembered";
    ReportPrinter->SelectPrinter(c.chosen);
    TMemoryStream stream;
    written.SaveToStream(&stream);
    std::string bytes(size_t(stream.Size()), '\0');
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), int32_t(bytes.size()));
    ASSERT_GT(bytes.size(), 7u);
    const size_t length = uint8_t(bytes[5]) | size_t(uint8_t(bytes[6])) << 8;
    EXPECT_EQ(bytes.substr(7, length), c.stored) << c.chosen;

    ReportPrinter->SelectPrinter(other);
    TfrReport read(nullptr);
    stream.SetPosition(0);
    read.LoadFromStream(&stream);
    EXPECT_EQ(ReportPrinter->SelectedIndex, c.selectedAfterRead) << c.chosen;
    EXPECT_EQ(read.PrinterName, c.nameAfterRead) << c.chosen;
  }
}

}  // namespace
}  // namespace report_prepared_test
