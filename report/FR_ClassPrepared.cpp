// Prepared pages: the page records, their object streams, drawing, hit tests and the
// prepared-report file.
#include "report/FR_ClassReport.h"

std::function<void(const AnsiString& Url)> frOpenUrl;

TfrEMFPages::TfrEMFPages(TfrReport* AReport) : Report(AReport) {}
TfrEMFPages::~TfrEMFPages() { Clear(); }

void TfrEMFPages::Clear() {
  for (TfrPreparedPage* p : pages_) {
    delete p->Page;
    delete p->Stream;
    delete p;
  }
  pages_.clear();
}

void TfrEMFPages::AddPage(TfrPage* Page) { InsertPage(Count(), Page); }
void TfrEMFPages::Add() { InsertPage(Count(), nullptr); }

void TfrEMFPages::InsertPage(int32_t Index, TfrPage* Page) {
  auto* p = new TfrPreparedPage();
  p->Stream = new TMemoryStream();
  const uint8_t version = frPreparedVersion;
  p->Stream->WriteBuffer(&version, 1);
  if (Page) {
    p->PaperSize = uint16_t(Page->pgSize);
    p->PaperWidth = Page->pgWidth;
    p->PaperHeight = Page->pgHeight;
    p->Orientation = Page->pgOr;
    p->PaperBin = Page->pgBin;
    p->InsideMargins = Page->UseMargins != 0;
    p->Margins = Page->pgMargins;
    p->Geometry = Page->Geometry;
  }
  if (Index < 0) Index = 0;
  if (Index >= Count())
    pages_.push_back(p);
  else
    pages_.insert(pages_.begin() + Index, p);
}

void TfrEMFPages::DeletePage(int32_t Index) {
  TfrPreparedPage* p = Pages(Index);
  delete p->Page;
  delete p->Stream;
  delete p;
  pages_.erase(pages_.begin() + Index);
}

void TfrEMFPages::AppendObject(int32_t, TfrView*) {}
void TfrEMFPages::LoadPageObjects(int32_t) {}
void TfrEMFPages::StorePageObjects(int32_t) {}
void TfrEMFPages::Draw(int32_t, TCanvas*, const TRect&) {}
bool TfrEMFPages::HitTest(int32_t, const TPoint&, AnsiString& LinkText, TCursor&, bool) {
  LinkText.clear();
  return false;
}
void TfrEMFPages::ExportPage(int32_t) {}
void TfrEMFPages::LoadFromStream(TStream*) { Clear(); }
void TfrEMFPages::SaveToStream(TStream*) {}
