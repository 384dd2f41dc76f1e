// The preview's commands: prepared-report files, printing, page setup, finding text and page
// editing.  Every command that needs the pages inside the report detaches them from the window
// and attaches them again afterwards, also when the command fails.
//
// Sections: prepared-report files / printing / page setup / finding text / page editing.
#include <algorithm>
#include <cstring>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/SysUtils.h"
#include "platform/ui/Printers.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_PrDlg.h"
#include "report/FR_Prntr.h"
#include "report/FR_Srch.h"
#include "report/FR_View.h"

namespace {
AnsiString frCmdText(int32_t id) { return LocaleInstance()->LoadText(id); }

// Detaches the window's pages into the report for the life of the object.
class TfrDetached {
 public:
  explicit TfrDetached(TfrPreviewForm* Form) : form_(Form) { form_->DetachReport(); }
  ~TfrDetached() { form_->AttachReport(form_->Report); }
  TfrDetached(const TfrDetached&) = delete;
  TfrDetached& operator=(const TfrDetached&) = delete;

 private:
  TfrPreviewForm* form_;
};
}  // namespace

// ============================================================================ prepared-report files

void TfrPreviewForm::LoadBtnClick(TObject*) {
  if (PageCount() == 0) return;
  OpenDialog->SetFilter(frCmdText(55211) + " (*.frp)|*.frp");
  if (OpenDialog->Execute()) OpenPreparedFile(OpenDialog->GetFileName());
}

void TfrPreviewForm::OpenPreparedFile(const AnsiString& FileName) {
  if (!Report) return;
  // The file is read into the report's own list beside the pages shown, which give way only to a
  // file that was accepted: a damaged file leaves the preview as it was.
  Report->LoadPreparedReport(FileName);
  AttachReport(Report);
  ViewPage = 1;
  FormResize(nullptr);
  PaintEnabled = false;
  ShowPageNumber();
  ScrollToCurrentPage();
  PaintEnabled = true;
  PageBox->Repaint();
}

void TfrPreviewForm::SaveBtnClick(TObject*) {
  if (PageCount() == 0) return;
  // Prepared-report files, then the registered export filters (the first default one proposed).
  AnsiString filter = frCmdText(55211) + " (*.frp)|*.frp";
  int32_t proposed = 1;
  for (int32_t i = 0; i < ExportFilterCount; ++i) {
    filter += "|" + ExportFilters[i].FilterDesc + "|" + ExportFilters[i].FilterExt;
    if (proposed == 1 && ExportFilters[i].Filter && ExportFilters[i].Filter->Default) proposed = 2 + i;
  }
  SaveDialog->SetFilter(filter);
  SaveDialog->SetFilterIndex(proposed);
  SaveDialog->SetOptions(SaveDialog->GetOptions() + TOpenOptions{ofOverwritePrompt});
  if (!SaveDialog->Execute()) return;
  const int32_t chosen = SaveDialog->GetFilterIndex();
  if (chosen == 1) {
    SavePreparedFile(SaveDialog->GetFileName());
    return;
  }
  if (chosen < 2 || chosen - 2 >= ExportFilterCount || !Report) return;
  const TfrExportFilterInfo& info = ExportFilters[chosen - 2];
  // A mask "*.txt" gives the extension ".txt".
  const AnsiString name = ChangeFileExt(SaveDialog->GetFileName(),
                                        info.FilterExt.size() > 1 ? info.FilterExt.substr(1) : AnsiString());
  // The filter's extension makes a name the dialog did not ask about.
  if (name != SaveDialog->GetFileName() && !ConfirmReplace(name)) return;
  {
    TfrDetached detached(this);
    Report->ExportTo(info.Filter, name);
  }
  ResetView(false);
}

void TfrPreviewForm::SavePreparedFile(const AnsiString& FileName) {
  if (!Report) return;
  AnsiString name = ChangeFileExt(FileName, ".frp");
  TfrDetached detached(this);
  Report->SavePreparedReport(name);
}

// ============================================================================ printing

void TfrPreviewForm::PrintBtnClick(TObject*) {
  if (PageCount() == 0 || !Report || Printer()->GetPrinters()->Count() == 0) return;
  frStartPrinter();
  auto* dialog = TCustomForm::Create<TfrPrintForm>(nullptr);
  try {
    dialog->E1->SetText(IntToStr(Report->DefaultCopies));
    dialog->CollateCB->SetChecked(Report->DefaultCollate);
    // The printer's paper and orientation count only through pages built for them: pages read
    // from a file cannot be built again, so they have nothing to set.
    dialog->OnProperties = TNotifyEvent::Lambda([this](TObject*) { PageSetupBtnClick(nullptr); });
    dialog->PropButton->SetEnabled(Report->RebuildAllowed);
    const int32_t before = Printer()->GetPrinterIndex();
    if (!Report->ShowPrintDialog || dialog->ShowModal() == mrOk) {
      // Pages built for one printer are built again for another one chosen in the dialog; pages
      // read from a file cannot be.
      const int32_t chosen = Printer()->GetPrinterIndex();
      if (Report->RebuildPrinter && chosen != before && Report->RebuildAllowed) {
        if (!Report->ChangePrinter(before, chosen)) {
          dialog->Free();
          return;
        }
        delete PreparedPages;
        PreparedPages = nullptr;
        Report->PrepareReport();
        AttachReport(Report);
      }
      AnsiString pages;
      if (dialog->RB2->GetChecked())
        pages = IntToStr(ViewPage);
      else if (dialog->RB3->GetChecked())
        pages = dialog->E2->GetText();
      // Read before the pages leave the window: a copies text that is no number prints nothing.
      int32_t copies = StrToInt(dialog->E1->GetText());
      bool collate = dialog->CollateCB->GetChecked();
      int32_t which = std::max(dialog->CB2->GetItemIndex(), 0);
      {
        TfrDetached detached(this);
        Report->PrintPreparedReport(pages, copies, collate, which);
      }
      ResetView(false);
    }
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
}

// ============================================================================ page setup

namespace {
// The framework printer takes the device, driver and port a device-names block names.
void ApplyDeviceNames(HGLOBAL Names, HGLOBAL Mode) {
  if (!Names) return;
  auto* block = static_cast<const uint8_t*>(GlobalLock(Names));
  if (block) {
    DEVNAMES dn;
    std::memcpy(&dn, block, sizeof dn);
    auto at = [&](WORD offset) { return reinterpret_cast<const char*>(block + offset); };
    Printer()->SetPrinter(at(dn.wDeviceOffset), at(dn.wDriverOffset), at(dn.wOutputOffset), Mode);
    GlobalUnlock(Names);
  }
  GlobalFree(Names);
}
}  // namespace

void TfrPreviewForm::PageSetupBtnClick(TObject*) {
  if (PageCount() == 0 || !Report) return;
  frStartPrinter();
  PAGESETUPDLGA psd;
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = ScrollBox1->Handle();
  psd.hDevMode = ReportPrinter->DeviceModeHandle;
  psd.hDevNames = nullptr;
  psd.Flags = 10;  // given margins, in hundredths of a millimetre
  const TRect& m = PreparedPages->Pages(0)->Margins;
  psd.rtMargin = RECT{m.Left * 500 / 18, m.Top * 500 / 18, m.Right * 500 / 18, m.Bottom * 500 / 18};
  if (!PageSetupDlgA(&psd)) return;
  ApplyDeviceNames(psd.hDevNames, psd.hDevMode);
  ReportPrinter->Refresh();
  for (int32_t i = 0; i < Report->Pages->Count(); ++i) {
    TfrPage* page = Report->Pages->Pages(i);
    if (page->PageType != ptReport) continue;
    const RECT& r = psd.rtMargin;
    page->pgMargins = Rect(r.Left * 18 / 500, r.Top * 18 / 500, r.Right * 18 / 500, r.Bottom * 18 / 500);
    page->SetPaper(ReportPrinter->PaperCode, 0, 0, ReportPrinter->Landscape, ReportPrinter->BinCode);
  }
  Report->PrepareReport();
  delete PreparedPages;
  PreparedPages = nullptr;
  AttachReport(Report);
  ResetView(true);
}

// ============================================================================ finding text

void TfrPreviewForm::FindBtnClick(TObject*) {
  if (!Report) return;
  auto* dialog = TCustomForm::Create<TfrPreviewSearchForm>(nullptr);
  if (dialog->ShowModal() == mrOk) {
    SearchText = dialog->Edit1->GetText();
    MatchCase = dialog->CB1->GetChecked();
    if (!MatchCase) SearchText = AnsiUpperCase(SearchText);
    if (dialog->RB1->GetChecked()) {
      SearchPage = 0;
      SearchRecord = 0;
    } else if (SearchPage != ViewPage - 1) {
      SearchPage = ViewPage - 1;
      SearchRecord = 0;
    }
    dialog->Free();
    FindNext();
    return;
  }
  dialog->Free();
}

namespace {
// What one metafile's enumeration needs: the window searched and the running record index.
struct TfrSearchState {
  TfrPreviewForm* SearchForm;
  int32_t SearchRecordIndex;
};

int SearchRecordProc(HDC, HANDLETABLE*, const ENHMETARECORD* Record, int, LPARAM Data) {
  auto* s = reinterpret_cast<TfrSearchState*>(Data);
  TfrPreviewForm* f = s->SearchForm;
  int32_t index = s->SearchRecordIndex++;
  if (Record->iType != EMR_EXTTEXTOUTA && Record->iType != EMR_EXTTEXTOUTW) return 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(Record);
  DWORD size = Record->nSize, n = 0, offString = 0;
  if (size < 76) return 1;
  std::memcpy(&n, bytes + 44, 4);
  std::memcpy(&offString, bytes + 48, 4);
  bool wide = Record->iType == EMR_EXTTEXTOUTW;
  size_t unit = wide ? 2 : 1;
  if (offString > size || (size - offString) / unit < n) return 1;
  AnsiString text;
  for (DWORD i = 0; i < n; ++i) {
    if (wide) {
      char16_t c;
      std::memcpy(&c, bytes + offString + 2 * i, 2);
      int32_t a = WideCharToAnsi(char32_t(c));
      text += char(a >= 0 ? a : '?');
    } else {
      text += char(bytes[offString + i]);
    }
  }
  if (!f->MatchCase) text = AnsiUpperCase(text);
  if (f->SearchText.empty() || text.find(f->SearchText) == AnsiString::npos || index < f->SearchRecord)
    return 1;
  int32_t b[4];
  std::memcpy(b, bytes + 8, sizeof b);
  f->TextFound = true;
  f->FoundRect = Rect(b[0], b[1], b[2], b[3]);
  return 0;
}
}  // namespace

void TfrPreviewForm::FindNext() {
  if (PageCount() == 0) return;
  PaintEnabled = false;
  TextFound = false;
  while (SearchPage < PageCount()) {
    TfrPreparedPage* page = PreparedPages->Pages(SearchPage);
    const TfrPageGeometry& g = page->Geometry;
    TMetafile metafile;
    metafile.SetWidth(g.FullWidth);
    metafile.SetHeight(g.FullHeight);
    {
      TMetafileCanvas canvas(&metafile, nullptr);
      page->InUse = 1;
      PreparedPages->Draw(SearchPage, &canvas, Rect(0, 0, g.FullWidth, g.FullHeight));
    }
    const int32_t index = SearchMetafile(metafile);
    if (TextFound) {
      SearchRecord = index;
      ShowFoundText();
      return;
    }
    page->InUse = 0;
    PreparedPages->Draw(SearchPage, GetCanvas(), TRect{});
    SearchRecord = 0;
    ++SearchPage;
  }
  PaintEnabled = true;
}

int32_t TfrPreviewForm::SearchMetafile(TMetafile& Metafile) {
  TfrSearchState state{this, 0};
  EnumEnhMetaFile(nullptr, Metafile.GetHandle(), SearchRecordProc, &state, nullptr);
  return state.SearchRecordIndex;
}

void TfrPreviewForm::ShowFoundText() {
  ViewPage = SearchPage + 1;
  ShowPageNumber();
  double k = Scale;
  const TRect& p = PreparedPages->Pages(SearchPage)->PageRect;
  int32_t boxW = PageBox->GetClientWidth(), boxH = PageBox->GetClientHeight();
  int32_t x = p.Left + int32_t(Round(FoundRect.Left * k));
  int32_t y = int32_t(Round(FoundRect.Top * k)) + 10;
  int32_t w = int32_t(Round(FoundRect.Width() * k)), h = int32_t(Round(FoundRect.Height() * k));
  if (y > boxH - h) {
    SetVertPosition(p.Top + y + h - boxH - 10);
    y = boxH - h;
  } else {
    SetVertPosition(p.Top - 10);
  }
  if (x > boxW - w) {
    SetHorzPosition(p.Left + x + w - boxW - 10);
    x = boxW - w;
  } else {
    SetHorzPosition(p.Left - 10);
  }
  Application->ProcessMessages();
  PaintEnabled = true;
  PageBox->Repaint();
  TCanvas* c = PageBox->GetCanvas();
  c->GetPen()->SetColor(clWhite);
  c->GetPen()->SetWidth(1);
  c->GetPen()->SetMode(pmXor);
  for (int32_t i = 0; i <= h; ++i) {
    c->MoveTo(x, y + i);
    c->LineTo(x + w, y + i);
  }
  c->GetPen()->SetMode(pmCopy);
}

// ============================================================================ page editing

void TfrPreviewForm::EditBtnClick(TObject*) {
  if (!Report || !Report->ModifyPrepared) return;
  {
    TfrDetached detached(this);
    Report->EditPreparedReport(ViewPage - 1);
  }
  ResetView(false);
}

void TfrPreviewForm::NewPageBtnClick(TObject*) {
  if (!Report || !PreparedPages || Report->Pages->Count() == 0) return;
  PreparedPages->InsertPage(ViewPage - 1, Report->Pages->Pages(0));
  ResetView(false);
}

void TfrPreviewForm::DelPageBtnClick(TObject*) {
  if (!Report || PageCount() <= 1) return;
  if (Application->MessageBox(frCmdText(55005), frCmdText(55006), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  PreparedPages->DeletePage(ViewPage - 1);
  ResetView(true);
}
