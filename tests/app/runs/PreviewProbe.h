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

}  // namespace runs_test
