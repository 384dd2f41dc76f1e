// The printer layer: the printer list with its virtual entry, the paper settings written into and
// read back from the selected printer's device mode, and the page geometry.
//
// Sections: paper table / construction / binding and selection / device mode / paper / geometry
// / start and end.
#include "report/FR_Prntr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/Printers.h"

// ============================================================================ paper table

namespace {

// Codes and sizes are 16-bit. Width and Height are for the portrait sheet, in tenths of a
// millimetre.
struct TPaperRow {
  int16_t Code;
  int16_t Width, Height;
};

// Portrait sheets in tenths of a millimetre; codes 48 and 49 have no row.
constexpr TPaperRow PaperRows[PaperTableCount] = {
    {1, 2159, 2794},   {2, 2159, 2794},  {3, 2794, 4318},  {4, 4318, 2794},  {5, 2159, 3556},
    {6, 1397, 2159},   {7, 1842, 2667},  {8, 2970, 4200},  {9, 2100, 2970},  {10, 2100, 2970},
    {11, 1480, 2100},  {12, 2500, 3540}, {13, 1820, 2570}, {14, 2159, 3302}, {15, 2150, 2750},
    {16, 2540, 3556},  {17, 2794, 4318}, {18, 2159, 2794}, {19, 984, 2254},  {20, 1048, 2413},
    {21, 1143, 2635},  {22, 1207, 2794}, {23, 1270, 2921}, {24, 4318, 5588}, {25, 5588, 8636},
    {26, 8636, 11176}, {27, 1100, 2200}, {28, 1620, 2290}, {29, 3240, 4580}, {30, 2290, 3240},
    {31, 1140, 1620},  {32, 1140, 2290}, {33, 2500, 3530}, {34, 1760, 2500}, {35, 1760, 1250},
    {36, 1100, 2300},  {37, 984, 1905},  {38, 920, 1651},  {39, 3778, 2794}, {40, 2159, 3048},
    {41, 2159, 3302},  {42, 2500, 3530}, {43, 1000, 1480}, {44, 2286, 2794}, {45, 2540, 2794},
    {46, 3810, 2794},  {47, 2200, 2200}, {50, 2355, 3048}, {51, 2355, 3810}, {52, 2969, 4572},
    {53, 2354, 3223},  {54, 2101, 2794}, {55, 2100, 2970}, {56, 2355, 3048}, {57, 2270, 3560},
    {58, 3050, 4870},  {59, 2159, 3223}, {60, 2100, 3300}, {61, 1480, 2100}, {62, 1820, 2570},
    {63, 3220, 4450},  {64, 1740, 2350}, {65, 2010, 2760}, {66, 4200, 5940}, {67, 2970, 4200},
    {68, 3220, 4450},  {256, 0, 0}};

// Paper names are read from consecutive text ids by table index, not by paper code. Row i uses
// 55008+i, so the gap at codes 48 and 49 does not shift the ids.
constexpr int32_t PaperNameFirstId = 55008, VirtualPrinterId = 55007, DefaultBinId = 55435;
// These are the fixed entry widths of the buffers filled by DC_PAPERNAMES and DC_BINNAMES; names
// shorter than the width are padded with zeros.
constexpr int32_t PaperNameLength = 64, BinNameLength = 24;

// Half-to-even rounding of the engine's conversions.
int32_t RoundUnits(double Value) { return int32_t(std::nearbyint(Value)); }

AnsiString EngineText(int32_t Id) { return LocaleInstance()->LoadText(Id); }

// Names of fixed-width, zero-padded entries.
void FillNames(TStrings* List, const char* Buffer, int32_t Count, int32_t Width) {
  // strnlen stops at Width, so a name that fills its entry with no terminator is still cut at the
  // entry's end.
  List->Clear();
  for (int32_t i = 0; i < Count; ++i) {
    const char* name = Buffer + size_t(i) * size_t(Width);
    List->Add(AnsiString(name, strnlen(name, size_t(Width))));
  }
}

// Holds the device mode locked for as long as the layer reads or writes it.
class TModeLock {
 public:
  TModeLock(TfrPrinter& P) : p_(P) {
    // DeviceModeView stays null when there is no handle or GlobalLock fails. Callers test the
    // view, not the handle.
    if (p_.DeviceModeHandle) p_.DeviceModeView = static_cast<DEVMODEA*>(GlobalLock(p_.DeviceModeHandle));
  }
  ~TModeLock() {
    // The handle is unlocked only when the lock succeeded. The view is always cleared so that no
    // pointer into the block outlives the lock.
    if (p_.DeviceModeHandle && p_.DeviceModeView) GlobalUnlock(p_.DeviceModeHandle);
    p_.DeviceModeView = nullptr;
  }
  TModeLock(const TModeLock&) = delete;
  TModeLock& operator=(const TModeLock&) = delete;

 private:
  TfrPrinter& p_;
};

// A new movable block holding a copy of Source's bytes; nullptr for none or when out of memory.
HGLOBAL CopyGlobalBlock(HGLOBAL Source) {
  if (!Source) return nullptr;
  const SIZE_T size = GlobalSize(Source);
  // The copy is the same size as Source and zero-filled. The caller owns the handle.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!copy) return nullptr;
  void* from = GlobalLock(Source);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, size);
  GlobalUnlock(copy);
  GlobalUnlock(Source);
  return copy;
}

}  // namespace

// PaperTable gets its codes and sizes from each TfrPrinter construction and its names from
// LoadTexts. ReportPrinter lives from frStartPrinter until frEndPrinter, and DefaultPaperCode
// stays -1 until a start records the first paper.
TPaperInfo PaperTable[PaperTableCount];
TfrPrinter* ReportPrinter = nullptr;
bool PrinterReady = false;
int32_t DefaultPaperCode = -1;

// ============================================================================ construction

TfrPrinter::TfrPrinter()
    : PaperNameList(new TStringList()), BinNameList(new TStringList()), PrinterNameList(new TStringList()) {
  // Cleared so that the names read as empty before the first GetPrinter fills them.
  std::memset(DeviceName, 0, sizeof DeviceName);
  std::memset(DriverName, 0, sizeof DriverName);
  std::memset(PortName, 0, sizeof PortName);
  std::memset(PaperCodes, 0, sizeof PaperCodes);
  std::memset(BinCodes, 0, sizeof BinCodes);
  for (int32_t i = 0; i < PaperTableCount; ++i) {
    PaperTable[i].Typ = PaperRows[i].Code;
    PaperTable[i].X = PaperRows[i].Width;
    PaperTable[i].Y = PaperRows[i].Height;
  }
  LoadTexts();
}

TfrPrinter::~TfrPrinter() {
  delete PaperNameList;
  delete BinNameList;
  delete PrinterNameList;
}

void TfrPrinter::LoadTexts() {
  for (int32_t i = 0; i < PaperTableCount; ++i) PaperTable[i].Name = EngineText(PaperNameFirstId + i);
  // The virtual printer is always the last entry, so only that name is translated again. The list
  // is empty until AttachDevice runs.
  if (PrinterNameList->Count() > 0)
    PrinterNameList->Put(PrinterNameList->Count() - 1, EngineText(VirtualPrinterId));
}

// ============================================================================ binding and selection

void TfrPrinter::AttachDevice(TPrinter* Printer) {
  PrinterNameList->Clear();
  SelectedIndex = 0;
  Device = Printer;
  const bool any = Device && Device->GetPrinters()->Count() > 0;
  if (any) {
    PrinterNameList->Assign(Device->GetPrinters());
    // The platform index can be -1 when no printer is current, so it is clamped to the first
    // entry.
    SelectedIndex = std::max(0, Device->GetPrinterIndex());
  }
  PrinterNameList->Add(EngineText(VirtualPrinterId));
  // The virtual entry follows the real printers. With two printers, indices 0 and 1 are real and 2
  // is virtual; with none, the virtual printer is index 0 and is selected.
  VirtualIndex = PrinterNameList->Count() - 1;
  if (!any) {
    SelectedIndex = VirtualIndex;
    WriteDevice();
  } else {
    ReadDevice();
  }
}

void TfrPrinter::SelectPrinter(int32_t Index) {
  // Selecting the current index does nothing, so repeated clicks on one entry cause no device-mode
  // round trip.
  if (Index == SelectedIndex) return;
  SelectedIndex = Index;
  if (Index == VirtualIndex) {
    // The virtual printer has no device mode; its paper list is built from PaperTable.
    DeviceModeHandle = nullptr;
    WriteDevice();
  } else if (Device && Device->GetPrinters()->Count() > 0) {
    Device->SetPrinterIndex(Index);
    ReadDevice();
  }
}

// ============================================================================ device mode

void TfrPrinter::ReadDevice() {
  if (IsVirtual() || !Device) return;
  try {
    Device->GetPrinter(DeviceName, DriverName, PortName, DeviceModeHandle);
    // When the first call returns no device mode, it is asked for once more before falling back.
    if (!DeviceModeHandle) Device->GetPrinter(DeviceName, DriverName, PortName, DeviceModeHandle);
    TModeLock lock(*this);
    if (!DeviceModeView) {
      // An unlockable device mode drops the handle and falls back to the virtual printer.
      DeviceModeHandle = nullptr;
      SelectPrinter(VirtualIndex);
      return;
    }
    const DEVMODEA& dm = *DeviceModeView;
    PaperCode = dm.dmPaperSize;
    HDC dc = Device->GetHandle();
    // Physical dots divided by dots per inch, times 254, gives tenths of a millimetre. For
    // example, 4960 dots at 600 dpi is 8.2667 inches, which rounds to 2100.
    SheetWidth = RoundUnits(double(GetDeviceCaps(dc, PHYSICALWIDTH)) / GetDeviceCaps(dc, LOGPIXELSX) * 254);
    SheetHeight = RoundUnits(double(GetDeviceCaps(dc, PHYSICALHEIGHT)) / GetDeviceCaps(dc, LOGPIXELSY) * 254);

    // The device may list more than the tables hold: the answers are cut to their capacity.
    std::memset(PaperCodes, 0, sizeof PaperCodes);
    // The first call, with a null buffer, returns the count that sizes both buffers. A negative
    // (failed) answer gives empty buffers and skips the filling calls.
    const int32_t papers = DeviceCapabilities(DeviceName, PortName, DC_PAPERS, nullptr, DeviceModeView);
    std::vector<WORD> codes(size_t(std::max(papers, 0)));
    std::vector<char> names(codes.size() * PaperNameLength);
    if (papers > 0) {
      DeviceCapabilities(DeviceName, PortName, DC_PAPERS, reinterpret_cast<LPSTR>(codes.data()),
                         DeviceModeView);
      DeviceCapabilities(DeviceName, PortName, DC_PAPERNAMES, names.data(), DeviceModeView);
    }
    // Codes past the clamped count stay zero from the memset above. WORD codes are narrowed to
    // int16_t.
    PaperCount = std::clamp(papers, 0, frMaxPaperCodes);
    for (int32_t i = 0; i < PaperCount; ++i) PaperCodes[i] = int16_t(codes[size_t(i)]);
    FillNames(PaperNameList, names.data(), PaperCount, PaperNameLength);

    BinCode = dm.dmDefaultSource;
    const int32_t bins = DeviceCapabilities(DeviceName, PortName, DC_BINS, nullptr, DeviceModeView);
    std::vector<WORD> binCodes(size_t(std::max(bins, 0)));
    std::vector<char> binNames(binCodes.size() * BinNameLength);
    if (bins > 0) {
      DeviceCapabilities(DeviceName, PortName, DC_BINS, reinterpret_cast<LPSTR>(binCodes.data()),
                         DeviceModeView);
      DeviceCapabilities(DeviceName, PortName, DC_BINNAMES, binNames.data(), DeviceModeView);
    }
    const int32_t n = std::clamp(bins, 0, frMaxBinNames);
    FillNames(BinNameList, binNames.data(), n, BinNameLength);
    // Entry 0 is the engine's default-bin name with code -1, and the device's bins follow one
    // place later, so BinCount is the device count plus one.
    BinNameList->Insert(0, EngineText(DefaultBinId));
    BinCodes[0] = -1;
    for (int32_t i = 0; i < n; ++i) BinCodes[i + 1] = int16_t(binCodes[size_t(i)]);
    BinCount = n + 1;
    // Any orientation other than portrait counts as landscape.
    Landscape = dm.dmOrientation == DMORIENT_PORTRAIT ? 0 : 1;
  } catch (...) {
    // Any failure while reading the device leaves the virtual printer selected.
    DeviceModeHandle = nullptr;
    SelectPrinter(VirtualIndex);
  }
}

void TfrPrinter::WriteDevice() {
  // The virtual printer lists every table paper. The sheet size is taken from the row whose code
  // is PaperCode, swapped in landscape; code 9 in landscape gives 2970×2100. Custom paper, or a
  // code with no row, keeps the size it was given.
  if (IsVirtual()) {
    PaperNameList->Clear();
    for (int32_t i = 0; i < PaperTableCount; ++i) {
      PaperNameList->Add(PaperTable[i].Name);
      PaperCodes[i] = int16_t(PaperTable[i].Typ);
      if (PaperCode != frCustomPaper && PaperCode == PaperTable[i].Typ) {
        SheetWidth = Landscape == 1 ? PaperTable[i].Y : PaperTable[i].X;
        SheetHeight = Landscape == 1 ? PaperTable[i].X : PaperTable[i].Y;
      }
    }
    PaperCount = PaperTableCount;
    return;
  }
  if (!Device) return;
  // The current device mode is fetched, edited only in fields the driver declares in dmFields,
  // handed back through SetPrinter, and then read back by ReadDevice. Sizes, lists and orientation
  // therefore reflect what the driver accepted.
  Device->GetPrinter(DeviceName, DriverName, PortName, DeviceModeHandle);
  {
    TModeLock lock(*this);
    if (DEVMODEA* dm = DeviceModeView) {
      if (PaperCode == frCustomPaper) {
        // A custom sheet is passed as explicit width and length in tenths of a millimetre. For a
        // standard code the flags are cleared so that dmPaperSize alone decides.
        dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
        dm->dmPaperLength = int16_t(SheetHeight);
        dm->dmPaperWidth = int16_t(SheetWidth);
      } else {
        dm->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
      }
      if (dm->dmFields & DM_PAPERSIZE) dm->dmPaperSize = int16_t(PaperCode);
      if (dm->dmFields & DM_ORIENTATION)
        dm->dmOrientation = Landscape == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      // The copy count is always set to 1 whenever the driver supports copies.
      if (dm->dmFields & DM_COPIES) dm->dmCopies = 1;
      // A bin whose low 16 bits are all ones (the -1 default entry) leaves the driver's source as
      // it is.
      if ((dm->dmFields & DM_DEFAULTSOURCE) && (BinCode & 0xFFFF) != 0xFFFF)
        dm->dmDefaultSource = int16_t(BinCode);
      Device->SetPrinter(DeviceName, DriverName, PortName, DeviceModeHandle);
    }
  }
  ReadDevice();
}

// ============================================================================ paper

bool TfrPrinter::PaperMatches(int32_t Code, int32_t Width, int32_t Height, int32_t Bin,
                              uint8_t ALandscape) const {
  // Two custom sheets match within one tenth of a millimetre in each direction, so 2100 and 2101
  // count as the same. A bin of -1 matches any current bin.
  if (Code == frCustomPaper && PaperCode == frCustomPaper)
    return std::abs(int64_t(SheetWidth) - Width) <= 1 && std::abs(int64_t(SheetHeight) - Height) <= 1 &&
           Landscape == ALandscape;
  if (Code != PaperCode || Landscape != ALandscape || (Bin != BinCode && (Bin & 0xFFFF) != 0xFFFF)) return false;
  // The virtual printer keeps the sheet of a code its table lacks as it was given, so another sheet
  // under that code is another paper: matching it by code alone would hand a page the sheet of
  // whatever page came before.
  if (IsVirtual() && std::none_of(PaperTable, PaperTable + PaperTableCount,
                                  [Code](const TPaperInfo& p) { return p.Typ == Code; }))
    return std::abs(int64_t(SheetWidth) - Width) <= 1 && std::abs(int64_t(SheetHeight) - Height) <= 1;
  return true;
}

void TfrPrinter::ApplyPaper(int32_t Code, int32_t Width, int32_t Height, int32_t Bin, uint8_t ALandscape,
                            bool Force) {
  // Paper is not changed while the device is printing.
  if (Device && Device->GetPrinting()) return;
  // Unless forced, a request that already matches is skipped, which avoids a device-mode round
  // trip for each page with the same sheet.
  if (!Force && PaperMatches(Code, Width, Height, Bin, ALandscape)) return;
  PaperCode = Code;
  SheetWidth = Width;
  SheetHeight = Height;
  Landscape = ALandscape;
  BinCode = Bin;
  WriteDevice();
}

// ============================================================================ geometry

void TfrPrinter::GetGeometry(TfrPageGeometry& G) {
  if (IsVirtual() || !Device) {
    // Without a device, the page is the sheet converted from tenths of a millimetre to page units.
    // It gets a fixed 1.25 mm margin on each side, and the Dots fields are left untouched.
    G.FullWidth = RoundUnits(SheetWidth * PageUnitsPerInch / 254);
    G.FullHeight = RoundUnits(SheetHeight * PageUnitsPerInch / 254);
    G.OffsetX = G.OffsetY = RoundUnits(12.5 * PageUnitsPerInch / 254);
    G.PrintWidth = G.FullWidth - 2 * G.OffsetX;
    G.PrintHeight = G.FullHeight - 2 * G.OffsetY;
    return;
  }
  HDC dc = Device->GetHandle();
  // kx and ky convert device dots to page units per axis. Full size, physical offset and printable
  // area are each read in dots, kept, and converted.
  const double kx = PageUnitsPerInch / GetDeviceCaps(dc, LOGPIXELSX);
  const double ky = PageUnitsPerInch / GetDeviceCaps(dc, LOGPIXELSY);
  G.DotsWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
  G.FullWidth = RoundUnits(G.DotsWidth * kx);
  G.DotsHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
  G.FullHeight = RoundUnits(G.DotsHeight * ky);
  G.DotsOffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  G.OffsetX = RoundUnits(G.DotsOffsetX * kx);
  G.DotsOffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  G.OffsetY = RoundUnits(G.DotsOffsetY * ky);
  G.DotsPrintWidth = Device->GetPageWidth();
  G.PrintWidth = RoundUnits(G.DotsPrintWidth * kx);
  G.DotsPrintHeight = Device->GetPageHeight();
  G.PrintHeight = RoundUnits(G.DotsPrintHeight * ky);
}

void TfrPrinter::ShowDeviceDialog() {
  if (IsVirtual() || !Device) return;
  // The dialog edits a copy, so a cancel or failure leaves the current device mode untouched.
  Device->GetPrinter(DeviceName, DriverName, PortName, DeviceModeHandle);
  HGLOBAL copy = CopyGlobalBlock(DeviceModeHandle);
  if (!copy) return;
  DeviceModeView = static_cast<DEVMODEA*>(GlobalLock(copy));
  HANDLE printer = nullptr;
  const bool opened = DeviceModeView && OpenPrinter(DeviceName, &printer, nullptr);
  const LONG result = opened ? DocumentProperties(nullptr, printer, DeviceName, DeviceModeView,
                                                  DeviceModeView, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER)
                             : -1;
  // DocumentProperties answers below 1 on cancel or error. The copy is then unlocked and freed.
  if (result < 1) {
    GlobalUnlock(copy);
    GlobalFree(copy);
  } else {
    // The framework owns the copy from here on.
    Device->SetPrinter(DeviceName, DriverName, PortName, copy);
    GlobalUnlock(copy);
    DeviceModeHandle = copy;  // the block held before is the framework's to free
  }
  DeviceModeView = nullptr;
  if (opened) ClosePrinter(printer);
}

// ============================================================================ start and end

void frStartPrinter() {
  // Starting is idempotent: later calls return at once.
  if (ReportPrinter) return;
  ReportPrinter = new TfrPrinter();
  try {
    ReportPrinter->AttachDevice(Printer());
    // A device without a device mode is run as the virtual printer with paper code -1.
    if (!ReportPrinter->DeviceModeHandle) {
      ReportPrinter->SelectPrinter(ReportPrinter->VirtualIndex);
      ReportPrinter->PaperCode = -1;
    }
  } catch (...) {
    // A printer that cannot be bound leaves the virtual one.
  }
  // The paper of the first start is kept as the engine's default.
  DefaultPaperCode = ReportPrinter->PaperCode;
  PrinterReady = true;
}

AnsiString frSelectedPrinterName() {
  frStartPrinter();
  const TStrings* names = ReportPrinter->PrinterNameList;
  const int32_t selected = ReportPrinter->SelectedIndex;
  // An out-of-range selection gives the empty name.
  return selected >= 0 && selected < names->Count() ? names->Strings(selected) : AnsiString();
}

// The constructor snapshots the current sheet and needs ReportPrinter to exist.
TfrSheetBefore::TfrSheetBefore()
    : code_(ReportPrinter->PaperCode),
      width_(ReportPrinter->SheetWidth),
      height_(ReportPrinter->SheetHeight),
      bin_(ReportPrinter->BinCode),
      landscape_(ReportPrinter->Landscape) {}

void TfrSheetBefore::Restore() const {
  TfrPrinter* p = ReportPrinter;
  if (p->PaperCode == code_ && p->SheetWidth == width_ && p->SheetHeight == height_ && p->BinCode == bin_ &&
      p->Landscape == landscape_)
    return;
  // The restore is forced because PaperMatches accepts a difference of one tenth of a millimetre
  // and a -1 bin. Without Force, such a sheet would not be written back exactly.
  p->ApplyPaper(code_, width_, height_, bin_, landscape_, true);
}

void frEndPrinter() {
  delete ReportPrinter;
  ReportPrinter = nullptr;
  PrinterReady = false;
  // The paper names are cleared along with the printer, and PrinterReady reads false until the
  // next start.
  for (TPaperInfo& row : PaperTable) row.Name.clear();
}
