// The report engine's printer layer: the printers the engine may print on (those of the system,
// then the "Virtual printer" that needs none), the paper settings of the selected one, and the
// page geometry the engine lays pages out in.  One object, ReportPrinter, serves the whole engine.
//
// Sizes: sheets in tenths of a millimetre; layout in page units (PageUnitsPerInch).
//
// Thread contract: UI thread only.
#pragma once

#include <cstdint>

#include "platform/os/kernel/Kernel.h"
#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Lists.h"
#include "report/FR_ClassReport.h"

class TPrinter;

// A row of the paper table: a paper code with its portrait sheet in tenths of a millimetre.
struct TPaperInfo {
  int32_t Typ = 0;
  AnsiString Name;
  int32_t X = 0, Y = 0;
};
constexpr int32_t PaperTableCount = 67;
extern TPaperInfo PaperTable[PaperTableCount];

// The custom paper code: the sheet is SheetWidth x SheetHeight.
constexpr int32_t frCustomPaper = 256;
// Capacities of the code tables and of the source names a device may report.
constexpr int32_t frMaxPaperCodes = 256, frMaxBinNames = 64;

class TfrPrinter {
 public:
  TfrPrinter();
  ~TfrPrinter();
  TfrPrinter(const TfrPrinter&) = delete;
  TfrPrinter& operator=(const TfrPrinter&) = delete;

  char DeviceName[128];
  char DriverName[128];
  char PortName[128];
  HGLOBAL DeviceModeHandle = nullptr;
  DEVMODEA* DeviceModeView = nullptr;
  TPrinter* Device = nullptr;  // not owned
  TStringList* PaperNameList;
  TStringList* BinNameList;
  TStringList* PrinterNameList;
  int32_t SelectedIndex = 0;
  int32_t VirtualIndex = 0;
  uint8_t Landscape = 0;
  int32_t PaperCode = 9;
  int32_t SheetWidth = 0, SheetHeight = 0;
  int32_t BinCode = -1;
  int16_t PaperCodes[frMaxPaperCodes];
  int32_t PaperCount = 0;
  int16_t BinCodes[frMaxPaperCodes];
  int32_t BinCount = 0;

  // Paper names from the engine's texts; the last printer entry becomes "Virtual printer" again.
  void LoadTexts();
  // Binds the layer to the framework's printer and lists its printers plus the virtual one.
  void AttachDevice(TPrinter* Printer);
  void SelectPrinter(int32_t Index);
  void ReadDevice();
  void Refresh() { ReadDevice(); }
  void WriteDevice();
  bool PaperMatches(int32_t Code, int32_t Width, int32_t Height, int32_t Bin, uint8_t ALandscape) const;
  void ApplyPaper(int32_t Code, int32_t Width, int32_t Height, int32_t Bin, uint8_t ALandscape, bool Force);
  void GetGeometry(TfrPageGeometry& G);
  // No driver offers a properties dialog here: the device is left untouched.
  void ShowDeviceDialog();

  bool IsVirtual() const { return SelectedIndex == VirtualIndex; }
};

// The engine's printer layer, made by frStartPrinter.
extern TfrPrinter* ReportPrinter;
// False until the layer has been made and bound.
extern bool PrinterReady;
// The paper code the layer started with; new report pages take it.
extern int32_t DefaultPaperCode;

// The printer's sheet as it was before a file was read: each page's paper is applied while a
// file is read (its geometry comes from the printer), so a file refused part-way puts it back.
class TfrSheetBefore {
 public:
  TfrSheetBefore();
  void Restore() const;

 private:
  int32_t code_, width_, height_, bin_;
  uint8_t landscape_;
};

// Makes ReportPrinter and binds it to the application's printer, once; every engine entry point
// that needs the layer calls it, so nothing ever waits for it.
void frStartPrinter();
// The name of the printer selected in the layer (started when it is not yet), empty when the
// selection is outside the list.
AnsiString frSelectedPrinterName();
// Frees the layer (the next frStartPrinter makes a new one bound to the printer of that time).
void frEndPrinter();
