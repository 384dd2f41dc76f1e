// The printer layer: printers, paper and page geometry.
#include "report/FR_Prntr.h"

#include <cstring>

#include "platform/ui/Printers.h"

TPaperInfo PaperTable[PaperTableCount];
TfrPrinter* ReportPrinter = nullptr;
bool PrinterReady = false;
int32_t DefaultPaperCode = -1;

TfrPrinter::TfrPrinter()
    : PaperNameList(new TStringList()), BinNameList(new TStringList()), PrinterNameList(new TStringList()) {
  std::memset(DeviceName, 0, sizeof DeviceName);
  std::memset(DriverName, 0, sizeof DriverName);
  std::memset(PortName, 0, sizeof PortName);
  std::memset(PaperCodes, 0, sizeof PaperCodes);
  std::memset(BinCodes, 0, sizeof BinCodes);
}

TfrPrinter::~TfrPrinter() {
  delete PaperNameList;
  delete BinNameList;
  delete PrinterNameList;
}

void TfrPrinter::LoadTexts() {}
void TfrPrinter::AttachDevice(TPrinter* Printer) { Device = Printer; }
void TfrPrinter::SelectPrinter(int32_t Index) { SelectedIndex = Index; }
void TfrPrinter::ReadDevice() {}
void TfrPrinter::WriteDevice() {}
bool TfrPrinter::PaperMatches(int32_t, int32_t, int32_t, int32_t, uint8_t) const { return false; }
void TfrPrinter::ApplyPaper(int32_t Code, int32_t Width, int32_t Height, int32_t Bin, uint8_t ALandscape, bool) {
  PaperCode = Code;
  SheetWidth = Width;
  SheetHeight = Height;
  BinCode = Bin;
  Landscape = ALandscape;
}
void TfrPrinter::GetGeometry(TfrPageGeometry& G) {
  G.FullWidth = frPageUnits(SheetWidth);
  G.FullHeight = frPageUnits(SheetHeight);
  G.OffsetX = G.OffsetY = 5;
  G.PrintWidth = G.FullWidth - 10;
  G.PrintHeight = G.FullHeight - 10;
}
void TfrPrinter::ShowDeviceDialog() {}

void frStartPrinter() {
  if (ReportPrinter) return;
  ReportPrinter = new TfrPrinter();
  PrinterReady = true;
}

void frEndPrinter() {
  delete ReportPrinter;
  ReportPrinter = nullptr;
  PrinterReady = false;
}
