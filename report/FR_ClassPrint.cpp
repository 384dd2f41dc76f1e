// Printing the prepared pages on the framework's printer, and exporting them.
#include "report/FR_ClassReport.h"

void TfrReport::PrintPreparedReport(const AnsiString& APageNumbers, int32_t ACopies, bool ACollate,
                                    int32_t APrintPages) {
  PrintPageNumbers = APageNumbers;
  PrintCopies = ACopies;
  PrintCollate = ACollate;
  PrintPagesKind = APrintPages;
}
void TfrReport::PrintStep() {}
void TfrReport::DoPrintReport(const AnsiString&, int32_t, bool, int32_t) {}
void TfrReport::PrintPage(int32_t) {}
std::vector<int32_t> TfrReport::ParsePageList(const AnsiString&) { return {}; }
void TfrReport::ExportTo(TfrExportFilter*, const AnsiString&) {}
void TfrReport::ExportPages() {}
void TfrReport::EditPreparedReport(int32_t) {}
void TfrReport::LoadPreparedReport(const AnsiString&) {}
void TfrReport::SavePreparedReport(const AnsiString&) {}
