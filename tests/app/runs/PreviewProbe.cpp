/*
 * Finds and drives the report engine's windows for tests: it scans the screen's forms for a modal
 * preview or print dialog, collects prepared views by name page by page, presses the preview's
 * print and close commands, and reads back the texts each window shows. The functions that take a
 * TForm* cast it back with static_cast, which checks nothing, so pass only forms from ModalPreview
 * or ModalPrintDialog.
 */
#include "tests/app/runs/PreviewProbe.h"

#include "report/FR_PrDlg.h"
#include "report/FR_View.h"
#include "report/FR_progr.h"

namespace runs_test {

// Only a preview in modal state counts, and the first such form found is returned.
TForm* ModalPreview() {
  for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
    if (auto* p = dynamic_cast<TfrPreviewForm*>(Screen->CustomForms(i)))
      if (p->FormState().Contains(fsModal)) return p;
  return nullptr;
}

int32_t PreviewPageCount(TForm* Preview) { return static_cast<TfrPreviewForm*>(Preview)->PageCount(); }

std::vector<TPreviewCell> PreviewCells(TForm* Preview, const std::string& Name) {
  std::vector<TPreviewCell> cells;
  TfrEMFPages* pages = static_cast<TfrPreviewForm*>(Preview)->PreparedPages;
  // A null PreparedPages yields an empty list; each page's objects are loaded before its Objects
  // list is read.
  for (int32_t i = 0; pages && i < pages->Count(); ++i) {
    pages->LoadPageObjects(i);
    TList* views = pages->Pages(i)->Page->Objects;
    for (int32_t k = 0; k < views->Count(); ++k) {
      auto* v = static_cast<TfrView*>(views->Get(k));
      if (v->Name == Name) cells.push_back({v->Memo->Text(), v->FillColor});
    }
  }
  return cells;
}

void PrintWithoutDialog(TfrReport* Report) { Report->ShowPrintDialog = false; }

std::string ReportTitle(TfrReport* Report) { return Report->Title; }

void PreviewPrint(TForm* Preview) { static_cast<TfrPreviewForm*>(Preview)->PrintBtnClick(nullptr); }

void PreviewClose(TForm* Preview) { static_cast<TfrPreviewForm*>(Preview)->ExitBtnClick(nullptr); }

TForm* ModalPrintDialog() {
  for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
    if (auto* d = dynamic_cast<TfrPrintForm*>(Screen->CustomForms(i)))
      if (d->FormState().Contains(fsModal)) return d;
  return nullptr;
}

void PrintDialogCancel(TForm* Dialog) { static_cast<TfrPrintForm*>(Dialog)->Button2->Click(); }

TForm* ReportProgressWindow() { return ProgressWindow; }

// The dynamic casts pick the window's kind; any other window, or nullptr, gives an empty list.
std::vector<std::string> ReportWindowTexts(TForm* Window) {
  if (auto* p = dynamic_cast<TfrPreviewForm*>(Window))
    return {p->GetCaption(), p->Label1->GetCaption(), p->PrintBtn->GetHint(), p->N1->GetCaption()};
  if (auto* d = dynamic_cast<TfrPrintForm*>(Window))
    return {d->GetCaption(), d->PropButton->GetCaption() + (d->PropButton->GetEnabled() ? "" : " (disabled)"),
            d->RB1->GetCaption(), d->Button2->GetCaption()};
  if (auto* w = dynamic_cast<TfrProgressForm*>(Window))
    return {w->GetCaption(), w->Label1->GetCaption(), w->Button1->GetCaption()};
  return {};
}

}  // namespace runs_test
