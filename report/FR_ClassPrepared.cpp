// Prepared pages: the page records and their object streams, drawing and hit tests, export, and
// the prepared-report file (".frp").
//
// Sections: helpers / page records / page streams / drawing and hit tests / the file.
//
// A prepared-report file is input from anywhere: every count, offset and record is checked, and a
// file that does not hold together is refused whole, leaving the pages that were there.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/os/shell/ShellAPI.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Printers.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"
#include "report/FR_Utils.h"

// ============================================================================ helpers

namespace {

// Every check while reading a page stream or a prepared file ends here; the EReadError it throws
// reaches LoadFromStream, which puts the printer sheet back and rethrows before ReadFile has
// swapped in any pages.
[[noreturn]] void Refuse(const char* Why) {
  throw EReadError(AnsiString("Unreadable prepared report: ") + Why);
}

// Object types a prepared page holds: memos, pictures and lines.
bool PreparedType(uint8_t Type) { return Type == frot::Memo || Type == frot::Picture || Type == frot::Line; }

// A scaled coordinate held to what an int32 can say.
int32_t ScaledPos(double Value) {
  // NaN is tested first because std::clamp does not change a NaN, and converting one to int32 is
  // undefined. The clamp keeps the value within int32, so 3e9 becomes 1000000000 and -5e9 becomes
  // -1000000000.
  if (std::isnan(Value)) return 0;
  return int32_t(std::nearbyint(std::clamp(Value, -1e9, 1e9)));
}

bool IsUrl(const AnsiString& Text) {
  const AnsiString lower = AnsiLowerCase(Text);
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (lower.rfind(scheme, 0) == 0) return true;
  return false;
}

void OpenWithDesktop(const AnsiString& Url) {
  // A Tag may come from any prepared file: only web and mail addresses are handed on, never a
  // program or a local file.
  if (IsUrl(Url)) ShellExecuteA(GetDesktopWindow(), "open", Url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Numbers no build writes: the layout and fonts beyond any paper, frames beyond any sheet.
// Drawing such an object would overflow the layout's arithmetic.
bool PlausibleView(const TfrView* View) {
  // frPlausibleLayout checks the layout and fonts, and the frame width is checked here. Any value
  // from 0 to 1000 inclusive passes; a negative width fails.
  constexpr int64_t MaxFrameWidth = 1000;
  return frPlausibleLayout(View) && View->FrameWidth >= 0 && View->FrameWidth <= MaxFrameWidth;
}

// Reads the objects of one page stream, handing each to Take, which owns it from then on.
template <class F>
void ReadPageStream(TStream* Stream, F Take) {
  // The first byte is the stream's version, and it stays in the global StreamVersion while the
  // records after it are read. Each record is a type byte followed by the view's own data.
  Stream->SetPosition(0);
  StreamVersion = StreamReadValue<uint8_t>(Stream);
  while (Stream->Position() < Stream->Size()) {
    const uint8_t type = StreamReadValue<uint8_t>(Stream);
    // Only memos, pictures and lines are accepted; any other type byte, frot::Other included,
    // refuses the whole stream.
    if (!PreparedType(type)) Refuse("an object of an unknown type");
    // The view stays in a unique_ptr until every check passes, so a throw inside ReadFromStream or
    // a refusal frees it. RecordMode is 1 only while the record is read.
    std::unique_ptr<TfrView> view(CreateViewByType(type, AnsiString()));
    view->RecordMode = 1;
    view->ReadFromStream(Stream);
    view->RecordMode = 0;
    if (!PlausibleView(view.get())) Refuse("an object lies beyond any page");
    // Ownership passes to Take only here, after the view has passed the plausibility check.
    Take(view.release());
  }
}

// A record is the type byte, then a class name only for frot::Other, then the view's data.
// RecordMode is left at 1; AppendObject puts the caller's mode back afterwards.
void WriteObjectRecord(TStream* Stream, TfrView* View) {
  View->RecordMode = 1;
  Stream->WriteBuffer(&View->ObjectType, 1);
  if (View->ObjectType == frot::Other) StreamWriteStr(Stream, View->ClassName());
  View->WriteToStream(Stream);
}

// A new record's stream holds only the current version byte. Add and InsertPage append objects
// after it, and ReadFile clears it when the file supplies the page bytes itself.
TfrPreparedPage* NewRecord() {
  auto* p = new TfrPreparedPage();
  p->Stream = new TMemoryStream();
  const uint8_t version = frPreparedVersion;
  p->Stream->WriteBuffer(&version, 1);
  return p;
}

void FreeRecord(TfrPreparedPage* p) {
  // The global CurrentPage is cleared before the page it points to is deleted, so it is never left
  // pointing at freed memory.
  if (p->Page && CurrentPage == p->Page) CurrentPage = nullptr;
  delete p->Page;
  delete p->Stream;
  delete p;
}

// The paper of a page record applied to the printer layer, and the geometry it gives.
void ApplyRecordPaper(TfrPreparedPage* p) {
  // The record's paper is applied to the printer layer, and Geometry is read back for that
  // printer. ReadFile does this for every loaded page, so sizes follow the current printer.
  frStartPrinter();
  ReportPrinter->ApplyPaper(p->PaperSize, p->PaperWidth, p->PaperHeight, p->PaperBin, p->Orientation, false);
  ReportPrinter->GetGeometry(p->Geometry);
}

}  // namespace

// This is the hook HitTest uses for link Tags; it starts out as OpenWithDesktop. HitTest checks
// that it is set before calling it, so it can be replaced or emptied.
std::function<void(const AnsiString& Url)> frOpenUrl = OpenWithDesktop;

// ============================================================================ page records

TfrEMFPages::TfrEMFPages(TfrReport* AReport) : Report(AReport) {}
TfrEMFPages::~TfrEMFPages() { Clear(); }

void TfrEMFPages::Clear() {
  for (TfrPreparedPage* p : pages_) FreeRecord(p);
  pages_.clear();
}

// The page is always appended. Both the current and the master report are told the PageCount, but
// only once when they are the same report.
void TfrEMFPages::AddPage(TfrPage* Page) {
  InsertPage(Count(), Page);
  if (CurrentReport) CurrentReport->OnBeginPage(PageCount);
  if (MasterReport && MasterReport != CurrentReport) MasterReport->OnBeginPage(PageCount);
}

// Unlike InsertPage, this record takes its paper from the printer's current state and not from a
// page. InsideMargins is set to 1 and the margins are left at their defaults.
void TfrEMFPages::Add() {
  frStartPrinter();
  TfrPreparedPage* p = NewRecord();
  p->PaperSize = uint16_t(ReportPrinter->PaperCode);
  p->PaperWidth = ReportPrinter->SheetWidth;
  p->PaperHeight = ReportPrinter->SheetHeight;
  p->Orientation = ReportPrinter->Landscape;
  p->PaperBin = ReportPrinter->BinCode;
  p->InsideMargins = 1;
  ReportPrinter->GetGeometry(p->Geometry);
  pages_.push_back(p);
}

void TfrEMFPages::InsertPage(int32_t Index, TfrPage* Page) {
  TfrPreparedPage* p = NewRecord();
  p->PaperSize = uint16_t(Page->pgSize);
  p->PaperWidth = Page->pgWidth;
  p->PaperHeight = Page->pgHeight;
  p->Orientation = Page->pgOr;
  p->PaperBin = Page->pgBin;
  p->InsideMargins = Page->UseMargins != 0 ? 1 : 0;
  p->Margins = Page->pgMargins;
  p->Geometry = Page->Geometry;
  // The index is clamped rather than refused. A negative index inserts at the front; with 3 pages,
  // an Index of 7 appends as the fourth.
  if (Index < 0) Index = 0;
  if (Index >= Count())
    pages_.push_back(p);
  else
    pages_.insert(pages_.begin() + Index, p);
}

void TfrEMFPages::DeletePage(int32_t Index) {
  FreeRecord(Pages(Index));
  pages_.erase(pages_.begin() + Index);
}

// ============================================================================ page streams

void TfrEMFPages::AppendObject(int32_t Index, TfrView* View) {
  // The record is written at the end of the page stream, not into a loaded page. If p->Page is
  // already loaded, LoadPageObjects returns early and keeps showing the old object set.
  TMemoryStream* s = Pages(Index)->Stream;
  s->SetPosition(s->Size());
  const uint8_t mode = View->RecordMode;
  WriteObjectRecord(s, View);
  View->RecordMode = mode;
}

// Loading is lazy and cached: the first call builds a page from the record's paper and objects,
// and later calls return at once. A record's InsideMargins 1 becomes UseMargins -1 on the page.
void TfrEMFPages::LoadPageObjects(int32_t Index) {
  TfrPreparedPage* p = Pages(Index);
  if (p->Page) return;
  auto page = std::make_unique<TfrPage>();
  page->SetPaper(p->PaperSize, p->PaperWidth, p->PaperHeight, p->Orientation, p->PaperBin);
  page->pgMargins = p->Margins;
  page->UseMargins = p->InsideMargins ? -1 : 0;
  // CurrentPage points at the new page while its objects are read and measured.
  CurrentPage = page.get();
  ReadPageStream(p->Stream, [&](TfrView* view) {
    view->HostPage = page.get();
    page->Objects->Add(view);
    // Memos with flAutoWidth are drawn once onto MeasureBitmap's canvas while loading;
    // frEnsureViewResources prepares that canvas first.
    if (auto* memo = dynamic_cast<TfrMemoView*>(view); memo && (memo->Flags & flAutoWidth)) {
      frEnsureViewResources();
      memo->Draw(MeasureBitmap->GetCanvas());
    }
  });
  // The record takes the page only after all its objects have been read.
  p->Page = page.release();
  CurrentPage = p->Page;
}

// This is the reverse of LoadPageObjects: the stream is rebuilt from the loaded page's objects
// under the current version. With no page loaded, the stream stays as it is. Each view's Memo is
// copied into ExpandedMemo before it is written.
void TfrEMFPages::StorePageObjects(int32_t Index) {
  TfrPreparedPage* p = Pages(Index);
  if (!p->Page) return;
  p->Stream->Clear();
  StreamVersion = frPreparedVersion;
  const uint8_t version = frPreparedVersion;
  p->Stream->WriteBuffer(&version, 1);
  for (int32_t i = 0; i < p->Page->Objects->Count(); ++i) {
    auto* view = static_cast<TfrView*>(p->Page->Objects->Get(i));
    view->ExpandedMemo->Assign(view->Memo);
    WriteObjectRecord(p->Stream, view);
  }
}

void TfrEMFPages::ExportPage(int32_t Index) {
  // Export reads fresh views from the stream and does not touch p->Page. Each view is freed after
  // its ExportData call, even if that call throws.
  ReadPageStream(Pages(Index)->Stream, [](TfrView* view) {
    std::unique_ptr<TfrView> owned(view);
    view->ExportData();
  });
}

// ============================================================================ drawing and hit tests

void TfrEMFPages::Draw(int32_t Index, TCanvas* Canvas, const TRect& DrawRect) {
  TfrPreparedPage* p = Pages(Index);
  TPrinter* printer = ReportPrinter && ReportPrinter->Device ? ReportPrinter->Device : Printer();
  // Output counts as going to the printer only while it is printing and the canvas is the
  // printer's own canvas.
  const bool toPrinter = printer->GetPrinting() && Canvas->GetHandle() == printer->GetCanvas()->GetHandle();
  DocumentMode = dmPrinting;
  // A record with InUse 0 only releases its loaded page; nothing is drawn. PrintPage relies on
  // this after printing a page, calling it again with InUse cleared.
  if (p->InUse == 0) {
    if (CurrentPage == p->Page) CurrentPage = nullptr;
    delete p->Page;
    p->Page = nullptr;
    return;
  }
  LoadPageObjects(Index);
  CurrentPage = p->Page;
  // A sheet of no size (a damaged record) has nothing to scale into.
  if (p->Geometry.FullWidth <= 0 || p->Geometry.FullHeight <= 0) return;
  // The scale maps sheet units to the target rectangle. With a DrawRect 800 wide and FullWidth
  // 2000, kx is 0.4, so an object at Left 500 with Width 100 covers x 200 to 240 past
  // DrawRect.Left.
  const double kx = double(DrawRect.Right - DrawRect.Left) / p->Geometry.FullWidth;
  const double ky = double(DrawRect.Bottom - DrawRect.Top) / p->Geometry.FullHeight;
  // On a screen canvas, objects whose rectangle, padded by 10 on each side, lies outside the clip
  // region are skipped. Printer and metafile canvases draw every object.
  const bool clipTest = !toPrinter && dynamic_cast<TMetafileCanvas*>(Canvas) == nullptr;
  TList* objects = p->Page->Objects;
  for (int32_t i = 0; i < objects->Count(); ++i) {
    auto* view = static_cast<TfrView*>(objects->Get(i));
    if (clipTest) {
      const RECT r{ScaledPos(view->Left * kx) + DrawRect.Left - 10,
                   ScaledPos(view->Top * ky) + DrawRect.Top - 10,
                   ScaledPos((double(view->Left) + view->Width) * kx) + DrawRect.Left + 10,
                   ScaledPos((double(view->Top) + view->Height) * ky) + DrawRect.Top + 10};
      if (!RectVisible(Canvas->GetHandle(), &r)) continue;
    }
    // Zoom, offset and the printer flag are set on each view before every draw, because the same
    // loaded views serve both preview and print.
    view->ZoomX = kx;
    view->ZoomY = ky;
    view->OffsetX = DrawRect.Left;
    view->OffsetY = DrawRect.Top;
    view->ToPrinter = toPrinter;
    view->Draw(Canvas);
  }
}

bool TfrEMFPages::HitTest(int32_t Index, const TPoint& Pt, AnsiString& LinkText, TCursor& Cursor,
                          bool Click) {
  LinkText.clear();
  bool result = false;
  TfrPreparedPage* p = Pages(Index);
  LoadPageObjects(Index);
  // With InsideMargins, points are tested in sheet units unscaled (kx is 1). Otherwise objects are
  // mapped into the printable area inside the margins.
  double kx = 1, ky = 1, dx = 0, dy = 0;
  if (!p->InsideMargins) {
    const TfrPageGeometry& g = p->Geometry;
    if (g.FullWidth <= 0 || g.FullHeight <= 0) return false;
    // With PrintWidth 2000, margins of 100 on each side and FullWidth 2100, kx is 1800/2100, about
    // 0.857, and dx is OffsetX plus 100.
    kx = (double(g.PrintWidth) - p->Margins.Left - p->Margins.Right) / g.FullWidth;
    ky = (double(g.PrintHeight) - p->Margins.Top - p->Margins.Bottom) / g.FullHeight;
    dx = double(g.OffsetX) + p->Margins.Left;
    dy = double(g.OffsetY) + p->Margins.Top;
  }
  TList* objects = p->Page->Objects;
  // Objects are walked from last to first, so the one drawn last (on top) wins. The loop stops at
  // the first object that contains the point.
  for (int32_t i = objects->Count() - 1; i >= 0; --i) {
    auto* view = static_cast<TfrView*>(objects->Get(i));
    const TRect r{ScaledPos(view->Left * kx + dx), ScaledPos(view->Top * ky + dy),
                  ScaledPos(dx + kx * (double(view->Left) + view->Width)),
                  ScaledPos(dy + ky * (double(view->Top) + view->Height))};
    // The object's rectangle is half-open: a point on its right or bottom edge is a miss.
    if (!(Pt.X >= r.Left && Pt.X < r.Right && Pt.Y >= r.Top && Pt.Y < r.Bottom)) continue;
    // An object is a link when its name starts with "URL" in any case.
    const bool link = AnsiUpperCase(view->Name).rfind("URL", 0) == 0;
    // On a click, OnObjectClick runs for any hit object, and a non-link stops there. A link Tag
    // containing '@' is handed back in LinkText; any other is passed to frOpenUrl, which by
    // default opens only http, https and mailto addresses.
    if (Click) {
      if (Report && Report->OnObjectClick.Assigned()) {
        Report->OnObjectClick(view);
        result = true;
      }
      if (!link) break;
      if (view->Tag.find('@') != AnsiString::npos)
        LinkText = view->Tag;
      else if (frOpenUrl)
        frOpenUrl(view->Tag);
      result = true;
    } else {
      if (Report && Report->OnMouseOverObject.Assigned()) {
        Report->OnMouseOverObject(view, Cursor);
        result = true;
      }
      if (link) {
        Cursor = crHandPoint;
        LinkText = view->Tag;
        result = true;
      }
    }
    // Only the topmost hit is considered, even when no handler or link acted on it.
    break;
  }
  return result;
}

// ============================================================================ the file

void TfrEMFPages::SaveToStream(TStream* Stream) {
  // The file is a version byte, a compression flag (0 or 1), the printer name and the page count.
  // Each entry is an int32 end offset, 32 bytes of paper and margins, then the page stream. A
  // generator byte closes the file.
  if (!Stream) return;
  frStartPrinter();
  const bool compress = EngineCompressor && EngineCompressor->CompressionOn;
  StreamWriteValue<uint8_t>(Stream, frPreparedVersion);
  StreamWriteValue<uint8_t>(Stream, compress ? 1 : 0);
  StreamWriteStr(Stream, frSelectedPrinterName());
  StreamWriteValue<int32_t>(Stream, Count());
  for (TfrPreparedPage* p : pages_) {
    // A zero is written where the entry's end offset goes and patched once the page bytes are
    // written. The offset is an absolute stream position, which is why ReadFile starts from
    // position 0.
    const int64_t at = Stream->Position();
    StreamWriteValue<int32_t>(Stream, 0);
    StreamWriteValue<uint16_t>(Stream, p->PaperSize);
    StreamWriteValue<int32_t>(Stream, p->PaperWidth);
    StreamWriteValue<int32_t>(Stream, p->PaperHeight);
    StreamWriteValue<uint8_t>(Stream, p->Orientation);
    StreamWriteValue<int32_t>(Stream, p->PaperBin);
    StreamWriteValue<uint8_t>(Stream, p->InsideMargins);
    for (int32_t m : {p->Margins.Left, p->Margins.Top, p->Margins.Right, p->Margins.Bottom})
      StreamWriteValue<int32_t>(Stream, m);
    p->Stream->SetPosition(0);
    if (compress) {
      TMemoryStream packed;
      EngineCompressor->Compress(p->Stream, &packed);
      packed.SetPosition(0);
      Stream->CopyFrom(&packed, packed.Size());
    } else {
      Stream->CopyFrom(p->Stream, p->Stream->Size());
    }
    const int64_t end = Stream->Position();
    // The end offset is held in an int32, so a file that grows past its maximum cannot be
    // described and is refused.
    if (end > std::numeric_limits<int32_t>::max()) throw EWriteError("Stream write error");
    Stream->SetPosition(at);
    StreamWriteValue<int32_t>(Stream, int32_t(end));
    Stream->SetPosition(end);
  }
  StreamWriteValue<uint8_t>(Stream, Report ? Report->Info.GeneratorVersion : uint8_t(88));
}

namespace {

// The pages of a file read aside, freed unless taken over.
struct TReadPages {
  // Pages read so far are held here until the whole file has passed its checks. The destructor
  // frees any that were never swapped into pages_, so a refusal leaves nothing allocated.
  std::vector<TfrPreparedPage*> pages;
  ~TReadPages() {
    for (TfrPreparedPage* p : pages) FreeRecord(p);
  }
};

// Checks an entry's end offset against where its data starts and where the file ends.
int64_t CheckedEnd(TStream* Stream, int32_t End) {
  // An entry's end must fall between the current position (just after its header) and the end of
  // the file. For example, an end of 40 with the header ending at 60 is refused.
  if (End < Stream->Position() || End > Stream->Size()) Refuse("a page entry ends outside the file");
  return End;
}

// Checks that every object record of a page stream reads back whole.
void CheckPageStream(TStream* Stream) {
  // A valid page stream holds at least its version byte. It comes out empty when an entry has no
  // bytes or when compressed data meets no EngineCompressor. Every record is read and discarded,
  // so damage shows up at load time rather than at draw time.
  if (Stream->Size() == 0) Refuse("a page holds no data (compressed pages need their decompressor)");
  ReadPageStream(Stream, [](TfrView* view) { delete view; });
}

// A page count no file of this size can hold is refused before anything is made for it.
void CheckCount(TStream* Stream, int32_t Count, int32_t EntrySize) {
  // The product is taken in int64, so a huge count cannot wrap. For example, 1000000 entries of 36
  // bytes need 36000000 bytes left in the file. A negative count passes this check and reads no
  // pages.
  if (Count > 0 && int64_t(Count) * EntrySize > Stream->Size() - Stream->Position())
    Refuse("more pages than the file holds");
}

}  // namespace

// ReadFile changes the printer's paper page by page. If anything throws, the sheet captured
// beforehand is restored and the exception rethrown; on success the paper is left as the last page
// set it.
void TfrEMFPages::LoadFromStream(TStream* Stream) {
  frStartPrinter();
  const TfrSheetBefore sheet;
  try {
    ReadFile(Stream);
  } catch (...) {
    sheet.Restore();
    throw;
  }
}

void TfrEMFPages::ReadFile(TStream* Stream) {
  TReadPages read;
  AnsiString printerName;
  uint8_t generator = Report ? Report->Info.GeneratorVersion : uint8_t(88);

  Stream->SetPosition(0);
  // A first byte from 24 to 31 is the file's version. Any other value means the file has no
  // version byte: v becomes 0 and the byte is reread as the compression flag. A version above 23
  // adds the bin and margins, making each entry 36 bytes instead of 16.
  int32_t v = StreamReadValue<uint8_t>(Stream);
  if (v < 24 || v > 31) {
    v = 0;
    Stream->SetPosition(0);
  }
  const uint8_t c = StreamReadValue<uint8_t>(Stream);
  // A flag of 0 means plain page data, while 1 or 255 mean compressed data. Any other value
  // selects the old metafile layout.
  if (c < 2 || c == 255) {
    StreamReadStr(Stream, printerName);
    const int32_t n = StreamReadValue<int32_t>(Stream);
    CheckCount(Stream, n, v > 23 ? 36 : 16);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t e = StreamReadValue<int32_t>(Stream);
      TfrPreparedPage* p = NewRecord();
      read.pages.push_back(p);
      // The record's version byte is dropped because the file's page data carries its own.
      p->Stream->Clear();
      p->PaperSize = StreamReadValue<uint16_t>(Stream);
      p->PaperWidth = StreamReadValue<int32_t>(Stream);
      p->PaperHeight = StreamReadValue<int32_t>(Stream);
      p->Orientation = StreamReadValue<uint8_t>(Stream);
      // Entries without a bin field get a bin of -1.
      p->PaperBin = v > 23 ? StreamReadValue<int32_t>(Stream) : -1;
      p->InsideMargins = StreamReadValue<uint8_t>(Stream);
      if (v > 23) {
        int32_t m[4];
        for (int32_t& x : m) x = StreamReadValue<int32_t>(Stream);
        for (int32_t x : m)
          if (!frWithinPage(x)) Refuse("a page margin beyond any sheet");
        p->Margins = TRect{m[0], m[1], m[2], m[3]};
      }
      // The checked end bounds the page bytes copied and is also where the next entry begins.
      const int64_t end = CheckedEnd(Stream, e);
      if (c == 0) {
        if (end > Stream->Position()) p->Stream->CopyFrom(Stream, end - Stream->Position());
      } else {
        TMemoryStream packed;
        if (end > Stream->Position()) packed.CopyFrom(Stream, end - Stream->Position());
        packed.SetPosition(0);
        if (EngineCompressor) EngineCompressor->Decompress(&packed, p->Stream);
      }
      // Each page is checked before its paper is applied, so a bad page refuses the whole file.
      CheckPageStream(p->Stream);
      ApplyRecordPaper(p);
      Stream->SetPosition(end);
    }
    // The generator byte follows the last entry.
    generator = StreamReadValue<uint8_t>(Stream);
  } else {
    // The old layout: the printer name in a text list, each page one metafile picture.
    Stream->SetPosition(0);
    TStringList list;
    StreamReadMemoOld(Stream, &list);
    if (list.Count() > 0) printerName = list.Strings(0);
    const int32_t n = StreamReadValue<int32_t>(Stream);
    CheckCount(Stream, n, 16);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t e = StreamReadValue<int32_t>(Stream);
      TfrPreparedPage* p = NewRecord();
      read.pages.push_back(p);
      p->PaperSize = StreamReadValue<uint16_t>(Stream);
      p->PaperWidth = StreamReadValue<int32_t>(Stream);
      p->PaperHeight = StreamReadValue<int32_t>(Stream);
      p->Orientation = StreamReadValue<uint8_t>(Stream);
      p->PaperBin = -1;
      p->InsideMargins = StreamReadValue<uint8_t>(Stream);
      const int64_t end = CheckedEnd(Stream, e);
      // The geometry must be known before the picture can be sized to the full sheet.
      ApplyRecordPaper(p);
      TfrPictureView picture;
      picture.Left = picture.Top = 0;
      picture.Width = p->Geometry.FullWidth;
      picture.Height = p->Geometry.FullHeight;
      TMemoryStream bytes;
      if (end > Stream->Position()) bytes.CopyFrom(Stream, end - Stream->Position());
      bytes.SetPosition(0);
      TMetafile metafile;
      try {
        metafile.LoadFromStream(&bytes);
      } catch (const Exception&) {
        Refuse("a page picture is damaged");
      }
      picture.Picture->SetGraphic(&metafile);
      p->Stream->SetPosition(p->Stream->Size());
      // The picture becomes the page's single object, written after NewRecord's version byte.
      WriteObjectRecord(p->Stream, &picture);
      CheckPageStream(p->Stream);  // the sheet itself may lie beyond any page
      Stream->SetPosition(end);
    }
  }
  // The whole file held together: it replaces the pages.
  Clear();
  pages_.swap(read.pages);
  // The printer name and generator version are applied only after a successful read.
  if (Report) {
    Report->SetPrinterName(printerName);
    Report->Info.GeneratorVersion = generator;
  }
}
