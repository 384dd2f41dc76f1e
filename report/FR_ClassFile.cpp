// The report definition's byte layout: the version byte, header, page records, object headers,
// the base view record, the dictionary block and the report information.  Every count, offset
// and length is checked against the stream before use; a definition that does not hold together
// is refused as a whole and the report keeps what it had.
//
// Sections: helpers / base view record / page record / object factory / page list / report
// information / report entry points.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <typeinfo>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"
#include "report/FR_Utils.h"

namespace {

// Raised inside the reader for anything that makes the definition unreadable.
PL_EXCEPTION(EFrfFormat, Exception);

[[noreturn]] void Corrupt() { throw EFrfFormat(frUnsupportedFormat); }

// Report information strings: a 16-bit length and the bytes, no terminator.
AnsiString ReadInfoStr(TStream* s) {
  const uint16_t n = StreamReadValue<uint16_t>(s);
  if (n > s->Size() - s->Position()) Corrupt();
  AnsiString text(n, '\0');
  if (n) s->ReadBuffer(text.data(), n);
  return text;
}
void WriteInfoStr(TStream* s, const AnsiString& text) {
  if (text.size() > size_t(MaxStreamStrLength)) throw EWriteError("Stream write error");
  StreamWriteValue<uint16_t>(s, uint16_t(text.size()));
  if (!text.empty()) s->WriteBuffer(text.data(), int32_t(text.size()));
}

// An end offset written as a placeholder at at, patched once the record is complete.
void EndPatch(TStream* s, int64_t at) {
  const int64_t end = s->Position();
  s->SetPosition(at);
  StreamWriteValue<int32_t>(s, int32_t(end));
  // Back to where the record ended, not to the stream's end: the stream may hold older bytes.
  s->SetPosition(end);
}

// Whole widths up to 10 as they are, any other in thousandths (a whole width above 10 would be
// read back as thousandths), held to what 32 bits can say.
int32_t StoredFrameWidth(double width) {
  const bool whole = width == std::floor(width) && width <= 10;
  const double stored = whole ? width : std::nearbyint(width * 1000);
  if (std::isnan(stored)) return 0;
  return int32_t(std::clamp(stored, double(INT32_MIN), double(INT32_MAX)));
}

// Object counter handed to each object read (never reset).
int32_t objectCounter = 0;

const char* const virtualPrinterName = "Virtual printer";

// The names given to the views of an old definition (which stores none) while it is read, upper-
// cased, and per prefix the number below which every name is taken.  Checking every object for
// every number tried would cost the cube of the object count.
struct TGeneratedNames {
  std::set<AnsiString> used;
  std::map<AnsiString, int32_t> firstFree;
};
TGeneratedNames* generatedNames = nullptr;

// What MakeUniqueName gives while the definition is read: names are only added meanwhile, so
// the first free number of a prefix only grows (a control may pass over numbers its form holds,
// which leaves them free for other views).
void MakeGeneratedName(TfrView* View) {
  int32_t& first =
      generatedNames->firstFree.try_emplace(AnsiUpperCase(AnsiString(View->NamePrefix)), 1).first->second;
  const int32_t given = View->MakeUniqueName(
      [](const AnsiString& Candidate) { return generatedNames->used.count(AnsiUpperCase(Candidate)) != 0; },
      first);
  if (!View->Name.empty()) generatedNames->used.insert(AnsiUpperCase(View->Name));
  if (dynamic_cast<TfrControl*>(View) == nullptr) first = given;
}

}  // namespace

// ============================================================================ helpers

void ReadFileString(TStream* Stream, AnsiString& Text) {
  if (StreamVersion >= 23)
    StreamReadStr(Stream, Text);
  else
    StreamReadStrOld(Stream, Text);
}

void ReadFileMemo(TStream* Stream, TStrings* List) {
  if (StreamVersion >= 23)
    StreamReadMemo(Stream, List);
  else
    StreamReadMemoOld(Stream, List);
}

namespace {

// An empty list stored makes no list: most views have no script, bands no text.
void ReadViewList(TStream* Stream, TfrLazyStrings& List) {
  if (StreamVersion < 23 || List.Made() != nullptr) {
    ReadFileMemo(Stream, List.Get());
    return;
  }
  if (StreamReadWord16(Stream) != 0) {
    if (!List.ReadStored(Stream)) StreamReadMemoLines(Stream, List.Get());
    return;
  }
  uint8_t end = 0;
  StreamReadBytes(Stream, &end, 1);
}

// The position of the stream being read, and a move to another, without a call for the memory
// stream lent to the readers (its type is known: it seeks as the framework's memory streams do).
int64_t ReadingPosition(TStream* Stream) {
  if (Stream != frDirectStream) return Stream->Position();
  return frDirectStream->Current() - static_cast<const unsigned char*>(frDirectStream->Memory());
}
void ReadingMoveTo(TStream* Stream, int64_t Position) {
  if (Stream == frDirectStream)
    frDirectStream->Skip(Position - ReadingPosition(Stream));
  else
    Stream->SetPosition(Position);
}

}  // namespace

AnsiString StrToHex(const AnsiString& Text) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString hex;
  hex.reserve(Text.size() * 2);
  for (unsigned char c : Text) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

AnsiString HexToStr(const AnsiString& Text) {
  auto value = [](char c) {
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= '0' && c <= '9' ? c - '0' : c - 55;
  };
  AnsiString text;
  for (size_t i = 0; i + 1 < Text.size(); i += 2) text += char((value(Text[i]) << 4) + value(Text[i + 1]));
  return text;
}

// ============================================================================ base view record

// A view's part of a prepared page (RecordMode 1) carries the text as printed instead of Memo and
// no format, script or visibility.
void frReadViewPart(TfrView* View, TStream* Stream) {
  const bool prepared = View->RecordMode == 1;
  if (prepared || StreamVersion >= 23)
    StreamReadStr(Stream, View->Name);
  else if (generatedNames)
    MakeGeneratedName(View);
  else
    View->MakeUniqueName();
  if (prepared || StreamVersion >= 24) StreamReadBytes(Stream, View->RecordVersion, 2);
  TfrFieldBlock block;
  block.ReadFrom(Stream, prepared ? 34 : 38);
  View->Left = block.Get<int32_t>();
  View->Top = block.Get<int32_t>();
  View->Width = block.Get<int32_t>();
  View->Height = block.Get<int32_t>();
  View->Flags = block.Get<uint16_t>();
  View->FrameTyp = block.Get<uint16_t>();
  const int32_t frameWidth = block.Get<int32_t>();
  View->FrameWidth = frameWidth <= 10 ? float(frameWidth) : float(frameWidth / 1000.0);
  View->FrameColor = TColor(block.Get<int32_t>());
  View->FrameStyle = block.Get<uint16_t>();
  View->FillColor = TColor(block.Get<int32_t>());
  if (prepared) {
    StreamReadMemo(Stream, View->Memo.Get());
    View->Restrictions = StreamReadValue<uint16_t>(Stream);
    StreamReadStr(Stream, View->Tag);
    block.ReadFrom(Stream, 9);
    View->GapX = block.Get<int32_t>();
    View->GapY = block.Get<int32_t>();
    View->BandAlign = block.Get<uint8_t>();
    return;
  }
  View->FormatCode = block.Get<int32_t>();
  ReadFileString(Stream, View->FormatText);
  ReadViewList(Stream, View->Memo);
  if (StreamVersion >= 23) {
    ReadViewList(Stream, View->Script);
    View->Visible = StreamReadValue<int16_t>(Stream);
  }
  if (StreamVersion >= 24) {
    View->Restrictions = StreamReadValue<uint16_t>(Stream);
    ReadFileString(Stream, View->Tag);
    const bool align = View->RecordVersion[0] >= 2;
    block.ReadFrom(Stream, align ? 9 : 8);
    View->GapX = block.Get<int32_t>();
    View->GapY = block.Get<int32_t>();
    if (align) View->BandAlign = block.Get<uint8_t>();
  } else if (View->RecordVersion[0] >= 2) {
    View->BandAlign = StreamReadValue<uint8_t>(Stream);
  }
}

void frWriteViewPart(TfrView* View, TfrRecordWriter& record) {
  const bool prepared = View->RecordMode == 1;
  View->RecordVersion[0] = 2;
  record.PutStr(View->Name);
  TfrFieldBlock block;
  block.Put(View->RecordVersion[0]);
  block.Put(View->RecordVersion[1]);
  block.Put<int32_t>(View->Left);
  block.Put<int32_t>(View->Top);
  block.Put<int32_t>(View->Width);
  block.Put<int32_t>(View->Height);
  block.Put<uint16_t>(View->Flags);
  block.Put<uint16_t>(View->FrameTyp);
  block.Put<int32_t>(StoredFrameWidth(View->FrameWidth));
  block.Put<int32_t>(int32_t(View->FrameColor));
  block.Put<uint16_t>(View->FrameStyle);
  block.Put<int32_t>(int32_t(View->FillColor));
  if (prepared) {
    record.PutBlock(block);
    View->ExpandedMemo.WriteTo(record);
  } else {
    block.Put<int32_t>(View->FormatCode);
    record.PutBlock(block);
    record.PutStr(View->FormatText);
    View->Memo.WriteTo(record);
    View->Script.WriteTo(record);
    record.Put<int16_t>(View->Visible);
  }
  record.Put<uint16_t>(View->Restrictions);
  record.PutStr(View->Tag);
  TfrFieldBlock tail;
  tail.Put<int32_t>(View->GapX);
  tail.Put<int32_t>(View->GapY);
  tail.Put<uint8_t>(View->BandAlign);
  record.PutBlock(tail);
}

// ============================================================================ page record

bool frPlausibleLayout(const TfrView* View) {
  for (int64_t v : {int64_t(View->Left), int64_t(View->Top), int64_t(View->Width), int64_t(View->Height),
                    int64_t(View->GapX), int64_t(View->GapY)})
    if (!frWithinPage(v)) return false;
  if (const auto* memo = dynamic_cast<const TfrMemoView*>(View))
    return frWithinPage(memo->LineSpacing) && frWithinPage(memo->CharSpacing) &&
           std::abs(int64_t(memo->Font->GetSize())) <= frMaxFontSize;
  if (const auto* band = dynamic_cast<const TfrBandView*>(View))
    return frWithinColumns(band->Columns) && frWithinPage(band->ColumnWidth) &&
           frWithinPage(band->ColumnGap) && frWithinPage(band->NewColumnAfter);
  return true;
}

bool frPlausibleLayout(const TfrPage* Page) {
  const TRect& m = Page->pgMargins;
  for (int32_t v : {m.Left, m.Top, m.Right, m.Bottom, Page->ColGap})
    if (!frWithinPage(v)) return false;
  return frWithinColumns(Page->ColCount);
}

void TfrPage::ReadFromStream(TStream* Stream) {
  const int32_t marker = StreamReadValue<int32_t>(Stream);
  const bool current = marker == -1;
  pgSize = current ? StreamReadValue<int32_t>(Stream) : marker;
  pgWidth = StreamReadValue<int32_t>(Stream);
  pgHeight = StreamReadValue<int32_t>(Stream);
  int32_t m[4];
  StreamReadBytes(Stream, m, int32_t(sizeof m));
  pgMargins = TRect{m[0], m[1], m[2], m[3]};
  pgOr = StreamReadValue<uint8_t>(Stream);
  if (StreamVersion < 23) {
    uint8_t skipped[6];
    StreamReadBytes(Stream, skipped, 6);
  }
  pgBin = StreamVersion >= 24 ? StreamReadValue<int32_t>(Stream) : -1;
  PrintToPrevPage = StreamReadValue<int16_t>(Stream);
  UseMargins = StreamReadValue<int16_t>(Stream);
  ColCount = StreamReadValue<int32_t>(Stream);
  ColGap = StreamReadValue<int32_t>(Stream);
  if (StreamVersion >= 24) {
    PageType = StreamReadValue<uint8_t>(Stream);
    StreamReadStr(Stream, Name);
    const uint8_t border = StreamReadValue<uint8_t>(Stream);
    BorderStyle = border == 0 ? 3 : border == 1 ? 2 : border;
    StreamReadStr(Stream, Caption);
    Color = TColor(StreamReadValue<int32_t>(Stream));
    FormLeft = StreamReadValue<int32_t>(Stream);
    FormTop = StreamReadValue<int32_t>(Stream);
    FormWidth = StreamReadValue<int32_t>(Stream);
    FormHeight = StreamReadValue<int32_t>(Stream);
    Position = StreamReadValue<uint8_t>(Stream) == 0 ? 0 : 4;
    if (current) StreamReadMemo(Stream, Script);
  }
  SetPaper(pgSize, pgWidth, pgHeight, pgOr, pgBin);
}

void TfrPage::WriteToStream(TStream* Stream) {
  StreamWriteValue<int32_t>(Stream, -1);
  StreamWriteValue<int32_t>(Stream, pgSize);
  StreamWriteValue<int32_t>(Stream, pgWidth);
  StreamWriteValue<int32_t>(Stream, pgHeight);
  const int32_t m[4] = {pgMargins.Left, pgMargins.Top, pgMargins.Right, pgMargins.Bottom};
  Stream->WriteBuffer(m, int32_t(sizeof m));
  StreamWriteValue<uint8_t>(Stream, pgOr);
  StreamWriteValue<int32_t>(Stream, pgBin);
  StreamWriteValue<int16_t>(Stream, PrintToPrevPage);
  StreamWriteValue<int16_t>(Stream, UseMargins);
  StreamWriteValue<int32_t>(Stream, ColCount);
  StreamWriteValue<int32_t>(Stream, ColGap);
  StreamWriteValue<uint8_t>(Stream, PageType);
  StreamWriteStr(Stream, Name);
  StreamWriteValue<uint8_t>(Stream, BorderStyle);
  StreamWriteStr(Stream, Caption);
  StreamWriteValue<int32_t>(Stream, int32_t(Color));
  StreamWriteValue<int32_t>(Stream, FormLeft);
  StreamWriteValue<int32_t>(Stream, FormTop);
  StreamWriteValue<int32_t>(Stream, FormWidth);
  StreamWriteValue<int32_t>(Stream, FormHeight);
  StreamWriteValue<uint8_t>(Stream, Position == 0 ? 0 : 4);
  StreamWriteMemo(Stream, Script);
}

// ============================================================================ object factory

namespace {
struct TfrAddInObjectInfo {
  AnsiString ClassName;
  TfrAddInObjectMaker Maker;
};
std::vector<TfrAddInObjectInfo>& AddInObjects() {
  static std::vector<TfrAddInObjectInfo> table;
  return table;
}
}  // namespace

void frRegisterObject(const AnsiString& ClassName, TfrAddInObjectMaker Maker) {
  for (TfrAddInObjectInfo& info : AddInObjects())
    if (info.ClassName == ClassName) {
      info.Maker = Maker;
      return;
    }
  if (AddInObjects().size() < 64) AddInObjects().push_back({ClassName, Maker});
}

void frUnregisterObject(const AnsiString& ClassName) {
  auto& table = AddInObjects();
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](const TfrAddInObjectInfo& info) { return info.ClassName == ClassName; }),
              table.end());
}

TfrView* CreateViewByType(uint8_t Type, const AnsiString& ClassName) {
  switch (Type) {
    case frot::Memo:
      return new TfrMemoView();
    case frot::Picture:
      return new TfrPictureView();
    case frot::Band:
      return new TfrBandView();
    case frot::SubReport:
      return new TfrSubReportView();
    case frot::Line:
      return new TfrLineView();
    case frot::Other:
      break;
    default:
      return nullptr;
  }
  for (const TfrAddInObjectInfo& info : AddInObjects())
    if (info.ClassName == ClassName) {
      TfrView* view = info.Maker();
      view->ObjectType = frot::Other;
      return view;
    }
  BuildError = true;
  ErrorText += ClassName + "\r";
  throw EClassNotFound(ClassName);
}

// ============================================================================ page list

TfrPages::~TfrPages() { Clear(); }

void TfrPages::Clear() {
  for (TfrPage* p : pages_) delete p;
  pages_.clear();
}

TfrPage* TfrPages::Add() {
  // A new page takes the paper the printer layer started with, and its geometry with it.
  frStartPrinter();
  auto* page = new TfrPage();
  page->SetPaper(DefaultPaperCode, 0, 0, 0, -1);
  pages_.push_back(page);
  return page;
}

void TfrPages::AddPage(TfrPage* Page) { pages_.push_back(Page); }

void TfrPages::LoadFromStream(TStream* Stream, TfrDataDictionary* Dictionary) {
  Clear();
  TfrDirectReading direct(Stream);
  TGeneratedNames names;
  struct TNamesInUse {
    explicit TNamesInUse(TGeneratedNames* names) { generatedNames = names; }
    ~TNamesInUse() { generatedNames = nullptr; }
  } namesInUse(&names);
  const int64_t size = Stream->Size();
  bool madeByName = false;  // a view of a class made by name was read
  UseDefaultPrinterRead = StreamReadValue<int16_t>(Stream);
  TwoPassRead = StreamReadValue<int16_t>(Stream);
  ReadFileString(Stream, PrinterNameRead);
  if (PrinterNameRead == "\x01") PrinterNameRead = virtualPrinterName;
  while (ReadingPosition(Stream) < size) {
    const uint8_t record = StreamReadValue<uint8_t>(Stream);
    if (record == 255) {
      TfrPage* page = Add();
      page->ReadFromStream(Stream);
      if (!frPlausibleLayout(page)) Corrupt();
      if (StreamVersion <= 23) {
        // The smallest free "Page" number; the names in use are gathered once, since a hostile
        // file can hold thousands of pages.
        std::set<AnsiString> used;
        for (TfrPage* p : pages_)
          if (p != page) used.insert(AnsiUpperCase(p->Name));
        page->MakeDefaultName(used);
      }
      continue;
    }
    if (record == 254) {
      Dictionary->LoadFromStream(Stream);
      continue;
    }
    // No data-manager hook exists, so its block cannot be stepped over: refuse the file.
    if (record == 253) Corrupt();
    if (record == 252) break;
    if (record > 10) Corrupt();

    AnsiString className;
    if (record == frot::Other) ReadFileString(Stream, className);
    const uint8_t pageIndex = StreamReadValue<uint8_t>(Stream);
    if (pageIndex >= pages_.size()) Corrupt();
    const int64_t start = ReadingPosition(Stream);
    int64_t endOffset = 0;
    if (StreamVersion >= 24) {
      endOffset = StreamReadValue<int32_t>(Stream);
      if (endOffset != 0 && (endOffset < start + 4 || endOffset > size)) Corrupt();
    }
    TfrPage* page = pages_[pageIndex];
    CurrentPage = page;
    uint8_t type = record;
    bool framedMemo = false;
    if (record == frot::Other) {
      const AnsiString upper = AnsiUpperCase(className);
      if (upper == "TFRFRAMEDMEMOVIEW") {
        type = frot::Memo;
        framedMemo = true;
      } else if (upper == "TFRBDELOOKUPCONTROL" || upper == "TFRIBXLOOKUPCONTROL") {
        className = "TfrDBLookupControl";
      }
    }
    TfrView* view = nullptr;
    try {
      view = CreateViewByType(type, className);
      if (view) {
        ++objectCounter;
        view->HostPage = page;
        page->Objects->Add(view);
        view->ReadFromStream(Stream);
        if (!frPlausibleLayout(view)) Corrupt();
        if (framedMemo) {
          uint8_t skipped[8];
          StreamReadBytes(Stream, skipped, 8);
        }
      }
    } catch (const EReadError&) {
      // The file ended inside the object: nothing after it can be trusted.
      Corrupt();
    } catch (const EFrfFormat&) {
      throw;
    } catch (const Exception&) {
      // A record that cannot be read is dropped on its own; the rest of the file is read on.
    }
    // The engine's own classes take their name as it stands; a class made by name may do more
    // with it.
    if (view && type == frot::Other) {
      madeByName = true;
      try {
        view->SetProperty("Name", Variant(view->Name));
      } catch (const Exception&) {
      }
    }
    if (endOffset != 0) {
      if (ReadingPosition(Stream) > endOffset) Corrupt();
      ReadingMoveTo(Stream, endOffset);
    }
  }
  if (BuildError) throw EClassNotFound(ErrorText);
  // The engine's own views do nothing after loading: only a class made by name makes the pass
  // over every view (and then in page order, as it would run for all).
  if (madeByName)
    for (TfrPage* p : pages_)
      for (int32_t i = 0; i < p->Objects->Count(); ++i)
        static_cast<TfrView*>(p->Objects->Get(i))->AfterLoad();
}

void TfrPages::SaveToStream(TStream* Stream, TfrDataDictionary* Dictionary) {
  StreamWriteValue<int16_t>(Stream, Parent->UseDefaultPrinter);
  StreamWriteValue<int16_t>(Stream, Parent->TwoPass);
  // The printer chosen in the printer layer, the virtual one as its one-character mark.
  const AnsiString printer = frSelectedPrinterName();
  StreamWriteStr(Stream, ReportPrinter->IsVirtual() ? AnsiString("\x01") : printer);
  for (TfrPage* p : pages_) {
    StreamWriteValue<uint8_t>(Stream, 255);
    p->WriteToStream(Stream);
  }
  // The records of the engine's own views are gathered in memory and handed over in one write,
  // their end offsets patched in place; any other class is written straight to Stream, since its
  // record may store positions of its own (a picture stores where its image ends).
  TfrRecordWriter records(Stream, records_);
  int64_t recordsAt = Stream->Position();  // where the gathered bytes go in Stream
  for (size_t i = 0; i < pages_.size(); ++i) {
    // One byte addresses the page: the first 256 pages only can hold objects.
    if (i > 255 && pages_[i]->Objects->Count() > 0) throw EWriteError(frUnsupportedFormat);
    TfrPage* p = pages_[i];
    for (int32_t k = 0; k < p->Objects->Count(); ++k) {
      auto* view = static_cast<TfrView*>(p->Objects->Get(k));
      view->RecordMode = 0;
      // The type (and class name), the page byte, then the end offset as a placeholder.
      auto putHeader = [&](TfrRecordWriter& out) {
        out.Put<uint8_t>(view->ObjectType);
        if (view->ObjectType == frot::Other) out.PutStr(view->ClassName());
        out.Put<uint8_t>(uint8_t(i));
        out.Put<int32_t>(0);
      };
      if (const TfrOwnRecordWriter own = frOwnRecordWriter(view)) {
        putHeader(records);
        const size_t at = records.Size() - 4;
        own(view, records);
        records.Patch(at, int32_t(recordsAt + int64_t(records.Size())));
        continue;
      }
      records.Flush();
      TfrRecordWriter header(Stream);
      putHeader(header);
      header.Flush();
      const int64_t at = Stream->Position() - 4;
      view->WriteToStream(Stream);
      EndPatch(Stream, at);
      // Records gathered after this one land behind it.
      recordsAt = Stream->Position();
    }
  }
  records.Flush();
  StreamWriteValue<uint8_t>(Stream, 254);
  Dictionary->SaveToStream(Stream);
  StreamWriteValue<uint8_t>(Stream, 252);
}

void TfrPages::PrepareAlignedViews() {
  frEnsureViewResources();
  for (TfrPage* p : pages_)
    for (int32_t k = 0; k < p->Objects->Count(); ++k) {
      auto* view = static_cast<TfrView*>(p->Objects->Get(k));
      if (view->BandAlign == baNone) continue;
      CurrentPage = p;
      view->Draw(MeasureBitmap->GetCanvas());
    }
}

// ============================================================================ report information

namespace {

void ReadInfo(TStream* s, TfrReportInfo& info) {
  info.Comment = ReadInfoStr(s);
  info.ReportName = ReadInfoStr(s);
  info.Author = ReadInfoStr(s);
  info.VersionMajor = ReadInfoStr(s);
  info.VersionMinor = ReadInfoStr(s);
  info.VersionRelease = ReadInfoStr(s);
  info.VersionBuild = ReadInfoStr(s);
  info.Password = HexToStr(ReadInfoStr(s));
  info.GeneratorVersion = StreamReadValue<uint8_t>(s);
  info.Protected = StreamReadValue<uint8_t>(s);
  info.CreateDate = StreamReadValue<double>(s);
  info.LastChange = StreamReadValue<double>(s);
}

void WriteInfo(TStream* s, TfrReportInfo& info) {
  for (const AnsiString* text : {&info.Comment, &info.ReportName, &info.Author, &info.VersionMajor,
                                 &info.VersionMinor, &info.VersionRelease, &info.VersionBuild})
    WriteInfoStr(s, *text);
  WriteInfoStr(s, StrToHex(info.Password));
  info.GeneratorVersion = 88;
  StreamWriteValue<uint8_t>(s, info.GeneratorVersion);
  StreamWriteValue<uint8_t>(s, info.Protected);
  StreamWriteValue<double>(s, info.CreateDate);
  StreamWriteValue<double>(s, info.LastChange);
}

}  // namespace

// ============================================================================ report entry points

void TfrReport::LoadFromStream(TStream* Stream) {
  frStartPrinter();  // pages read take their paper through the printer layer
  DocumentMode = dmDesigning;
  MakeCurrent();
  const int64_t start = Stream->Position();
  if (Stream->Size() - start <= 0) {
    Dictionary->Clear();
    return;
  }
  int32_t version = 0;
  Stream->ReadBuffer(&version, 1);
  if (version < frOldestVersion) {
    version = frOldestVersion;
    Stream->SetPosition(start);
  }
  BuildError = false;
  ErrorText.clear();
  if (version > frCurrentVersion) {
    Dictionary->Clear();
    frErrorBox(frUnsupportedFormat);
    return;
  }
  StreamVersion = version;
  // Read aside; the report takes the result only when the definition holds together, and the
  // printer's sheet is left as it was otherwise.
  const TfrSheetBefore sheet;
  TfrPages pages(this);
  auto* dictionary = new TfrDataDictionary();
  TfrReportInfo info;
  bool missing = false;
  try {
    try {
      pages.LoadFromStream(Stream, dictionary);
    } catch (const EClassNotFound&) {
      if (!BuildError) throw;
      missing = true;
    }
    if (!missing) {
      if (Stream->Position() < Stream->Size())
        ReadInfo(Stream, info);
      else {
        info.CreateDate = info.LastChange = Now();
      }
    }
  } catch (const Exception&) {
    delete dictionary;
    BuildError = false;
    sheet.Restore();
    frErrorBox(frUnsupportedFormat);
    return;
  }
  Pages->Swap(pages);
  std::swap(Dictionary, dictionary);
  delete dictionary;
  UseDefaultPrinter = pages.UseDefaultPrinterRead;  // the list read aside still holds the header
  TwoPass = pages.TwoPassRead;
  SetPrinterName(pages.PrinterNameRead);
  if (missing) {
    frErrorBox("Report contains the following non-plugged components:\r" + ErrorText +
               "You must include these components into your project.");
    return;
  }
  Info = info;
  if (Info.Protected && dynamic_cast<TCustomMemoryStream*>(Stream) == nullptr) {
    AnsiString entry;
    const bool ok = frPasswordPrompt && frPasswordPrompt(entry) && entry == Info.Password;
    if (!ok) {
      ClearReportInfo();
      FileName = "Untitled";
      Pages->Clear();
      Pages->Add();
    }
  }
}

void TfrReport::SaveToStream(TStream* Stream) {
  if (SaveAsXml) {
    TMemoryStream xml;
    ReportToXml(this, &xml);
    xml.SetPosition(0);
    Stream->CopyFrom(&xml, xml.Size());
    return;
  }
  StreamVersion = frCurrentVersion;
  StreamWriteValue<uint8_t>(Stream, frCurrentVersion);
  Pages->SaveToStream(Stream, Dictionary);
  Info.LastChange = Now();
  WriteInfo(Stream, Info);
}
