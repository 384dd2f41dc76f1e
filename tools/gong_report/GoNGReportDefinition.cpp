// The GO/NG report definition.
//
// Sections: layout / building / writing.
#include "tools/gong_report/GoNGReportDefinition.h"

#include <initializer_list>

#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"

namespace {

// ============================================================================ layout
// Page units on an A4 sheet (758 wide); every memo is framed on all four sides.

// The table the result browser opens and its five text fields, as the program stores them.
constexpr const char* ResultTable = "BatteryRecordTable";

struct Column {
  const char* Field;
  const char* HeaderName;
  const char* CellName;
  int32_t Left, Width;
};

// The Pass cell is "memo15": the browser finds it by that name before each record prints.
constexpr Column Columns[] = {{"Setting", "Memo4", "Memo10", 40, 136},
                              {"Real", "Memo5", "Memo11", 176, 136},
                              {"Max", "Memo6", "Memo12", 312, 136},
                              {"Min", "Memo7", "Memo13", 448, 136},
                              {"Pass", "Memo8", "memo15", 584, 136}};

constexpr int32_t BandLeft = 0, BandWidth = 758;
constexpr int32_t TitleTop = 20, TitleHeight = 76;
constexpr int32_t HeaderTop = 116, HeaderHeight = 24;
constexpr int32_t DataTop = 160, DataHeight = 22;
constexpr int32_t FooterTop = 1000, FooterHeight = 30;

// The moment the stored definition is dated.
constexpr TDateTime StoredDate = 46023.0;  // 1 January 2026

// ============================================================================ building

TfrBandView* AddBand(TfrPage* Page, const char* Name, TfrBandType Type, int32_t Top, int32_t Height) {
  auto* band = new TfrBandView();
  band->Name = Name;
  band->FrameTyp = Type;
  band->SetBounds(BandLeft, Top, BandWidth, Height);
  Page->Objects->Add(band);
  return band;
}

TfrMemoView* AddMemo(TfrPage* Page, const char* Name, const AnsiString& Text, int32_t Left, int32_t Top,
                     int32_t Width, int32_t Height, int32_t Alignment, bool Framed) {
  auto* memo = new TfrMemoView();
  memo->Name = Name;
  memo->SetBounds(Left, Top, Width, Height);
  memo->Memo->Add(Text);
  memo->Alignment = Alignment;
  // Stored as the writer found it, whatever the decimal separator of the machine that runs it.
  memo->FormatCode = '.' + 512;
  if (Framed) memo->FrameTyp = frftLeft | frftTop | frftRight | frftBottom;
  Page->Objects->Add(memo);
  return memo;
}

}  // namespace

void BuildGoNGReport(TfrReport* Report) {
  Report->Clear();
  Report->ClearReportInfo();
  Report->Info.ReportName = "GO/NG Results";
  Report->Info.Comment = "The GO/NG results of one result table.";
  // The report prints on whatever printer the program's user has chosen.
  Report->UseDefaultPrinter = -1;
  TfrPage* page = Report->Pages->Add();
  page->Name = "Page1";
  page->SetPaper(9, 2100, 2970, 0, 0xFFFF);
  page->UseMargins = -1;

  AddBand(page, "Band1", btReportTitle, TitleTop, TitleHeight);
  TfrMemoView* title =
      AddMemo(page, "Memo1", "GO/NG Test Results", 40, TitleTop + 8, 680, 32, frtaCenter | frtaMiddle, false);
  title->Font->SetSize(16);
  title->Font->SetStyle(TFontStyles{fsBold});
  AddMemo(page, "Memo2", "Date: [DATE]", 40, TitleTop + 44, 340, 22, frtaLeft | frtaMiddle, false);
  TfrMemoView* time =
      AddMemo(page, "Memo3", "Time: [TIME]", 380, TitleTop + 44, 340, 22, frtaRight | frtaMiddle, false);
  // The time of the build alone: as a date-time its empty date part would show too.
  time->FormatCode = frFmtTime << frFmtCategoryShift;

  AddBand(page, "Band2", btColumnHeader, HeaderTop, HeaderHeight);
  for (const Column& c : Columns) {
    TfrMemoView* header = AddMemo(page, c.HeaderName, c.Field, c.Left, HeaderTop, c.Width, HeaderHeight,
                                  frtaCenter | frtaMiddle, true);
    header->Font->SetStyle(TFontStyles{fsBold});
    header->FillColor = clSilver;
  }

  // A master data band that names no source prints the records of the report's own data set.
  AddBand(page, "Band3", btMasterData, DataTop, DataHeight);
  for (const Column& c : Columns)
    AddMemo(page, c.CellName, AnsiString("[") + ResultTable + ".\"" + c.Field + "\"]", c.Left, DataTop,
            c.Width, DataHeight, frtaCenter | frtaMiddle, true);

  AddBand(page, "Band4", btPageFooter, FooterTop, FooterHeight);
  AddMemo(page, "Memo16", "Page [PAGE#]", 40, FooterTop + 4, 680, 22, frtaCenter | frtaMiddle, false);
}

// ============================================================================ writing

void WriteGoNGReport(TStream* Stream) {
  TFakeClock clock(0, StoredDate);
  TClockScope scope(clock);
  TfrReport report(nullptr);
  BuildGoNGReport(&report);
  // The header names the printer chosen when it is written: the virtual one, so that the file
  // does not depend on the printers of the machine that writes it.
  frStartPrinter();
  struct TChosenBack {
    int32_t Chosen = ReportPrinter->SelectedIndex;
    ~TChosenBack() { ReportPrinter->SelectPrinter(Chosen); }
  } chosenBack;
  ReportPrinter->SelectPrinter(ReportPrinter->VirtualIndex);
  report.SaveToStream(Stream);
}
