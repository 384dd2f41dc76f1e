// What the GO/NG report test reads from the report's preview window, kept in a unit of its own:
// the report engine's names and the simulator's must not meet in one source.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Forms.h"

class TfrReport;

namespace runs_test {

// Prints without asking first.
void PrintWithoutDialog(TfrReport* Report);
// The report's title (its print job's and PDF file's name).
std::string ReportTitle(TfrReport* Report);

struct TPreviewCell {
  std::string Text;
  TColor Fill;
  bool operator==(const TPreviewCell&) const = default;
};

// The preview window running modally, nullptr when none is.
TForm* ModalPreview();
int32_t PreviewPageCount(TForm* Preview);
// The text and fill of every prepared view of that name, page by page.
std::vector<TPreviewCell> PreviewCells(TForm* Preview, const std::string& Name);
// The preview's print and close commands.
void PreviewPrint(TForm* Preview);
void PreviewClose(TForm* Preview);

// The report's print dialog running modally, nullptr when none is; its Cancel.
TForm* ModalPrintDialog();
void PrintDialogCancel(TForm* Dialog);
// The engine's progress window (nullptr before the first run).
TForm* ReportProgressWindow();
// What a report window shows: the preview's caption, page label, print hint and page-width item;
// the print dialog's caption, Properties (with "(disabled)" when it is), its first page range and
// Cancel; the progress window's caption, step line and Cancel.
std::vector<std::string> ReportWindowTexts(TForm* Window);

}  // namespace runs_test
