// Prepared pages: the prepared-report file byte for byte, damaged files refused whole, the old
// layout, drawing with the in-use mark, and hit tests with links.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/runtime/Exceptions.h"
#include "report/FR_Utils.h"
#include "tests/report/prepared/PreparedFixture.h"

namespace report_prepared_test {
namespace {

using PreparedPages = PreparedTest;

// Reads four bytes at the offset in host byte order; memcpy works at any offset, aligned or not.
// The caller must keep at + 4 within the string.
int32_t Int32At(const std::string& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
// Overwrites four bytes in place, so the string must already reach at + 4; the damage cases use it
// to patch counts and end offsets.
void PutInt32(std::string& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Three pages: text with a fractional and a whole frame, a line, a bitmap picture; page 2
// landscape Letter.
void MakeThreePages(PreparedTest& t, TfrReport& report) {
  // The defaults give portrait A4, so pages 0 and 2 share a sheet and only page 1 differs.
  int32_t p = t.AddPage();
  // The text ends without a line break; the reload at 640 shows the stored text gains a trailing
  // CRLF.
  TfrMemoView* m = t.AddMemo(p, "Memo1", TRect{10, 20, 110, 60}, "first line\r\nsecond", clYellow);
  (void)m;
  // Built by hand because AddMemo sets no frame or font. t.owned keeps the view alive for the
  // whole test, whatever AppendObject does with the pointer.
  auto* framed = new TfrMemoView();
  t.owned.emplace_back(framed);
  framed->Name = "Memo2";
  framed->SetBounds(10, 80, 50, 20);
  // A fractional width: the record holds it in thousandths, as 1500, which the check at 658 reads
  // back.
  framed->FrameWidth = 1.5f;
  framed->FrameTyp = 15;
  // What a highlight left behind: bold red, with the condition still set.
  framed->HighlightCondition = "[Value] > 1";
  framed->Font->SetStyle(TFontStyles{fsBold});
  framed->Font->SetColor(clRed);
  report.EMFPages->AppendObject(p, framed);
  // Orientation 1 makes this page landscape Letter; the reloaded page's paper code and geometry
  // are checked at 632–633.
  p = t.AddPage(DMPAPER_LETTER, 2159, 2794, 1);
  auto* line = new TfrLineView();
  t.owned.emplace_back(line);
  line->Name = "Line1";
  // A zero-height line with a whole frame width of 2, stored as 2 rather than in thousandths
  // (660).
  line->SetBounds(5, 5, 200, 0);
  line->FrameWidth = 2;
  report.EMFPages->AppendObject(p, line);
  p = t.AddPage();
  auto* picture = new TfrPictureView();
  t.owned.emplace_back(picture);
  picture->Name = "Picture1";
  picture->SetBounds(30, 30, 40, 40);
  // A 4 by 3 bitmap filled blue; after the reload only its width of 4 is checked.
  TBitmap bitmap;
  bitmap.SetSize(4, 3);
  bitmap.GetCanvas()->GetBrush()->SetColor(clBlue);
  bitmap.GetCanvas()->FillRect(TRect{0, 0, 4, 3});
  picture->Picture->SetGraphic(&bitmap);
  // A Tag of the form "@n", the same page-link form that HitTestsFollowLinks uses, must round-trip
  // unchanged.
  picture->Tag = "@2";
  report.EMFPages->AppendObject(p, picture);
}

TEST_F(PreparedPages, FileRoundTripIsByteExact) {
  MakeThreePages(*this, report);
  const std::string file = Saved();
  ASSERT_GT(file.size(), 20u);
  // The second byte is the compression flag, which stays 0 because the base compressor is in use.
  EXPECT_EQ(uint8_t(file[0]), 25);
  EXPECT_EQ(uint8_t(file[1]), 0) << "the base compressor compresses nothing";
  const AnsiString printer = "Office";
  // The printer name is preceded by a two-byte little-endian length, read as low byte | high byte
  // << 8.
  ASSERT_EQ(uint8_t(file[2]) | uint8_t(file[3]) << 8, int(printer.size()));
  EXPECT_EQ(file.substr(4, printer.size()), printer);
  // One byte after the name is skipped. Then comes the int32 page count; with "Office" the count
  // sits at 10 and the first entry at 14.
  size_t at = 4 + printer.size() + 1;
  ASSERT_EQ(Int32At(file, at), 3);
  at += 4;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t end = Int32At(file, at);
    TfrPreparedPage* p = report.EMFPages->Pages(i);
    // Each entry begins with its end offset. The page's stream starts 36 bytes into the entry, and
    // the orientation byte sits at entry + 14.
    const size_t data = at + 36;
    EXPECT_EQ(file.substr(data, size_t(end) - data), Bytes(p->Stream)) << "page " << i << " stream as it is";
    EXPECT_EQ(uint8_t(file[at + 14]), p->Orientation);
    // An entry's end offset is where the next entry starts; after the last page it points at the
    // single trailing byte.
    at = size_t(end);  // the next entry's end offset, or the generator byte
  }
  EXPECT_EQ(at, file.size() - 1);
  EXPECT_EQ(uint8_t(file.back()), 88);

  // Loading into a second report and saving again must reproduce the file exactly, so load
  // followed by save loses nothing.
  TfrReport other(nullptr);
  TMemoryStream in;
  in.WriteBuffer(file.data(), int32_t(file.size()));
  other.EMFPages->LoadFromStream(&in);
  ASSERT_EQ(other.EMFPages->Count(), 3);
  TMemoryStream again;
  other.EMFPages->SaveToStream(&again);
  EXPECT_EQ(Bytes(&again), file);
  EXPECT_EQ(other.EMFPages->Pages(1)->PaperSize, DMPAPER_LETTER);
  EXPECT_EQ(other.EMFPages->Pages(1)->Geometry.FullWidth, 1008) << "geometry recomputed for Letter landscape";

  // The objects as the page stream gives them back.
  other.EMFPages->LoadPageObjects(0);
  TList* objects = other.EMFPages->Pages(0)->Page->Objects;
  ASSERT_EQ(objects->Count(), 2);
  auto* memo = static_cast<TfrMemoView*>(objects->Get(0));
  EXPECT_EQ(memo->Memo->GetText(), "first line\r\nsecond\r\n");
  EXPECT_EQ(memo->FillColor, clYellow);
  auto* framed = static_cast<TfrMemoView*>(objects->Get(1));
  EXPECT_FLOAT_EQ(framed->FrameWidth, 1.5f);
  EXPECT_TRUE(framed->Font->GetStyle().Contains(fsBold));
  EXPECT_EQ(framed->Font->GetColor(), clRed);
  EXPECT_TRUE(framed->HighlightCondition.empty()) << "no condition in a prepared page";
  other.EMFPages->LoadPageObjects(1);
  EXPECT_FLOAT_EQ(static_cast<TfrView*>(other.EMFPages->Pages(1)->Page->Objects->Get(0))->FrameWidth, 2.0f);
  other.EMFPages->LoadPageObjects(2);
  auto* picture = static_cast<TfrPictureView*>(other.EMFPages->Pages(2)->Page->Objects->Get(0));
  EXPECT_EQ(picture->Picture->GetGraphic()->GetWidth(), 4);
  EXPECT_EQ(picture->Tag, "@2");

  // Frame widths in the record: a fraction in thousandths, a whole width as itself.
  const std::string page0 = Bytes(report.EMFPages->Pages(0)->Stream);
  const size_t memo2 = page0.find("Memo2");
  ASSERT_NE(memo2, std::string::npos);
  // Both names are five characters long, so the same step past the name reaches the frame-width
  // field in each record.
  EXPECT_EQ(Int32At(page0, memo2 + 6 + 2 + 16 + 4), 1500);
  const std::string page1 = Bytes(report.EMFPages->Pages(1)->Stream);
  EXPECT_EQ(Int32At(page1, page1.find("Line1") + 6 + 2 + 16 + 4), 2);
}

// Parsing a page and storing its objects again must regenerate the original stream byte for byte.
TEST_F(PreparedPages, StoringParsedObjectsGivesTheSameStream) {
  MakeThreePages(*this, report);
  for (int32_t i = 0; i < 3; ++i) {
    const std::string before = Bytes(report.EMFPages->Pages(i)->Stream);
    report.EMFPages->LoadPageObjects(i);
    report.EMFPages->StorePageObjects(i);
    EXPECT_EQ(Bytes(report.EMFPages->Pages(i)->Stream), before) << "page " << i;
  }
}

// A compressor whose packed form is the page turned around, so its flag must come back to it.
struct ReversingCompressor : TfrCompressor {
  // Compress and Decompress both reverse the bytes, so only a decompress step undoes the packing.
  // A page read without it would come back reversed.
  void Compress(TStream* source, TStream* destination) override { Copy(source, destination); }
  void Decompress(TStream* source, TStream* destination) override { Copy(source, destination); }
  static void Copy(TStream* source, TStream* destination) {
    // Only the bytes from the source's current position onward are copied.
    std::string b(size_t(source->Size() - source->Position()), '\0');
    source->ReadBuffer(b.data(), int32_t(b.size()));
    std::reverse(b.begin(), b.end());
    destination->WriteBuffer(b.data(), int32_t(b.size()));
  }
};

TEST_F(PreparedPages, CompressedPagesNeedTheirDecompressor) {
  MakeThreePages(*this, report);
  const std::string plain = Saved();
  // EngineCompressor is global. The base pointer is kept so the global can be restored before the
  // local `reversing` goes out of scope.
  TfrCompressor* base = EngineCompressor;
  ReversingCompressor reversing;
  reversing.CompressionOn = true;
  EngineCompressor = &reversing;
  const std::string packed = Saved();
  // With CompressionOn set, the flag byte becomes 1.
  EXPECT_EQ(uint8_t(packed[1]), 1);
  TfrReport other(nullptr);
  TMemoryStream in;
  in.WriteBuffer(packed.data(), int32_t(packed.size()));
  other.EMFPages->LoadFromStream(&in);
  ASSERT_EQ(other.EMFPages->Count(), 3);
  // Page 2 is read back through the decompressor and must equal the unpacked original stream.
  EXPECT_EQ(Bytes(other.EMFPages->Pages(2)->Stream), Bytes(report.EMFPages->Pages(2)->Stream));

  // The base compressor cannot unpack: the file is refused rather than read as empty pages.
  EngineCompressor = base;
  TfrReport third(nullptr);
  EXPECT_THROW(third.EMFPages->LoadFromStream(&in), EReadError);
  // A refused load leaves the new report with no pages at all.
  EXPECT_EQ(third.EMFPages->Count(), 0);
  (void)plain;
}

TEST_F(PreparedPages, DamagedFilesAreRefusedWhole) {
  MakeThreePages(*this, report);
  const std::string good = Saved();
  // The first entry's end offset comes after a 4-byte header, the 6-character name "Office", 1
  // skipped byte and the 4-byte count, giving 15. The count sits at first - 4.
  const size_t first = 4 + 6 + 1 + 4;  // the first entry's end offset
  const int32_t firstEnd = Int32At(good, first);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"count beyond the file", [&](std::string& b) { PutInt32(b, first - 4, 0x7FFFFFFF); }},
      {"end offset before its data", [&](std::string& b) { PutInt32(b, first, int32_t(first) + 10); }},
      {"end offset past the file", [&](std::string& b) { PutInt32(b, first, int32_t(b.size()) + 1); }},
      {"negative end offset", [&](std::string& b) { PutInt32(b, first, -5); }},
      {"compression flag without a decompressor", [&](std::string& b) { b[1] = 1; }},
      {"an object type that a page cannot hold", [&](std::string& b) { b[first + 36 + 1] = 7; }},
      {"a band object", [&](std::string& b) { b[first + 36 + 1] = 2; }},
      {"an empty page",
       [&](std::string& b) {
         // Removes the first page's stream and points its end offset at the data start, leaving a
         // zero-length page.
         b.erase(first + 36, size_t(firstEnd) - first - 36);
         PutInt32(b, first, int32_t(first) + 36);
       }},
      {"a name longer than its page", [&](std::string& b) { b[first + 36 + 3] = char(0x7F); }},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    c.damage(bad);
    TMemoryStream in;
    in.WriteBuffer(bad.data(), int32_t(bad.size()));
    // Each damaged copy must throw. The three pages already held must survive, so a load may not
    // replace them until the whole file has checked out.
    EXPECT_THROW(report.EMFPages->LoadFromStream(&in), Exception) << c.what;
    ASSERT_EQ(report.EMFPages->Count(), 3) << c.what << ": the pages held stay";
  }
  // Every cut of the file is refused too.
  for (size_t n = 1; n < good.size(); ++n) {
    TMemoryStream in;
    in.WriteBuffer(good.data(), int32_t(n));
    EXPECT_THROW(report.EMFPages->LoadFromStream(&in), Exception) << "cut at " << n;
  }
  // After all those refusals the held pages still save to the original bytes.
  EXPECT_EQ(Saved(), good);

  // Numbers no build writes, which would overflow the text layout when the page is drawn.
  struct Wild {
    const char* what;
    std::function<void(TfrMemoView&)> set;
  } wild[] = {{"gap", [](TfrMemoView& m) { m.GapX = -1174405117; }},
              {"left", [](TfrMemoView& m) { m.Left = 2000000000; }},
              {"line spacing", [](TfrMemoView& m) { m.LineSpacing = 1 << 30; }},
              {"font size", [](TfrMemoView& m) { m.Font->SetSize(100000); }},
              {"frame width", [](TfrMemoView& m) { m.FrameWidth = -3; }}};
  // Each out-of-range value is written by a one-page report of its own. Reading that report's
  // output into this report must be refused at load time, before any drawing.
  for (const Wild& w : wild) {
    TfrReport other(nullptr);
    TfrPage page;
    other.EMFPages->InsertPage(0, &page);
    TfrMemoView memo;
    memo.SetBounds(1, 1, 50, 20);
    w.set(memo);
    other.EMFPages->AppendObject(0, &memo);
    TMemoryStream s;
    other.EMFPages->SaveToStream(&s);
    EXPECT_THROW(report.EMFPages->LoadFromStream(&s), EReadError) << w.what;
  }
  EXPECT_EQ(report.EMFPages->Count(), 3);

  // A count of 0 or less reads no entries.
  std::string none = good.substr(0, first - 4);
  none.append("\xFF\xFF\xFF\xFF", 4);
  none.push_back(char(88));
  TMemoryStream in;
  in.WriteBuffer(none.data(), int32_t(none.size()));
  report.EMFPages->LoadFromStream(&in);
  EXPECT_EQ(report.EMFPages->Count(), 0);
}

// Each page's paper reaches the printer while the file is read: a file refused after its first
// pages leaves the printer's sheet as it found it, on a queue and on the virtual printer.
TEST_F(PreparedPages, ARefusedFileLeavesThePrintersSheet) {
  MakeThreePages(*this, report);
  std::string bad = Saved();
  const size_t first = 4 + 6 + 1 + 4;
  // The first page takes a sheet no page of this file asks for twice: landscape A5 from a given
  // source; the second is landscape Letter; the third is damaged.
  bad[first + 4] = char(DMPAPER_A5);
  bad[first + 14] = 1;
  PutInt32(bad, first + 15, 3);
  // The first entry's end offset leads to the second entry, whose own end offset is the third
  // entry's start.
  const size_t third = size_t(Int32At(bad, size_t(Int32At(bad, first))));
  // Gives the third page an object type that the damage cases show is refused, so the read fails
  // only after two pages' papers have been applied.
  bad[third + 36 + 1] = 7;
  for (bool onVirtual : {false, true}) {
    SCOPED_TRACE(onVirtual ? "virtual printer" : "queue");
    if (onVirtual) ReportPrinter->SelectPrinter(ReportPrinter->VirtualIndex);
    // Each pass first resets the sheet to portrait A4, so the snapshot is known before the refused
    // read.
    ReportPrinter->ApplyPaper(DMPAPER_A4, 2100, 2970, -1, 0, true);
    const TfrPrinter& p = *ReportPrinter;
    const std::array<int32_t, 5> before{p.PaperCode, p.SheetWidth, p.SheetHeight, p.BinCode, p.Landscape};
    TMemoryStream in;
    in.WriteBuffer(bad.data(), int32_t(bad.size()));
    EXPECT_THROW(report.EMFPages->LoadFromStream(&in), EReadError);
    EXPECT_EQ((std::array<int32_t, 5>{p.PaperCode, p.SheetWidth, p.SheetHeight, p.BinCode, p.Landscape}),
              before);
  }
}

// Builds the old layout by hand: the printer name and terminator come first, then count 1, an end
// offset patched at 829, a two-byte paper code, width, height, orientation, inside-margins flag
// and the metafile bytes.
TEST_F(PreparedPages, TheOldLayoutIsReadAsPicturePages) {
  TMetafile metafile;
  {
    // The canvas lives in an inner scope so it is destroyed, finishing the metafile, before the
    // metafile is saved.
    TMetafileCanvas canvas(&metafile, nullptr);
    canvas.GetBrush()->SetColor(clRed);
    canvas.FillRect(TRect{0, 0, 50, 40});
  }
  TMemoryStream emf;
  metafile.SaveToStream(&emf);
  std::string file = "Office";
  file.push_back('\0');
  auto put32 = [&](int32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
  put32(1);
  const size_t endAt = file.size();
  put32(0);
  file.append("\x09\x00", 2);
  put32(2100);
  put32(2970);
  file.push_back('\0');  // portrait
  file.push_back('\1');  // inside margins
  file += Bytes(&emf);
  // The single entry ends exactly at the end of the file.
  PutInt32(file, endAt, int32_t(file.size()));
  TMemoryStream in;
  in.WriteBuffer(file.data(), int32_t(file.size()));
  report.EMFPages->LoadFromStream(&in);
  ASSERT_EQ(report.EMFPages->Count(), 1);
  TfrPreparedPage* p = report.EMFPages->Pages(0);
  // The old layout carries no bin, so the page gets -1.
  EXPECT_EQ(p->PaperBin, -1);
  EXPECT_EQ(p->InsideMargins, 1);
  report.EMFPages->LoadPageObjects(0);
  ASSERT_EQ(p->Page->Objects->Count(), 1);
  auto* picture = dynamic_cast<TfrPictureView*>(static_cast<TfrView*>(p->Page->Objects->Get(0)));
  ASSERT_NE(picture, nullptr);
  // The metafile becomes one picture object that covers the page's full geometry.
  EXPECT_EQ(picture->Width, p->Geometry.FullWidth);
  EXPECT_EQ(picture->Height, p->Geometry.FullHeight);
  EXPECT_NE(dynamic_cast<TMetafile*>(picture->Picture->GetGraphic()), nullptr);
  EXPECT_EQ(uint8_t(Saved()[0]), 25) << "saved again in the current layout";

  // Cutting 10 bytes off the picture must be refused, and the page already loaded must stay.
  file.resize(file.size() - 10);  // the picture cut short
  TMemoryStream cut;
  cut.WriteBuffer(file.data(), int32_t(file.size()));
  EXPECT_THROW(report.EMFPages->LoadFromStream(&cut), Exception);
  EXPECT_EQ(report.EMFPages->Count(), 1);
}

TEST_F(PreparedPages, DrawingParsesAndInUseReleases) {
  int32_t p = AddPage();
  AddMemo(p, "Memo1", TRect{100, 100, 300, 200}, "", clRed);
  TfrPreparedPage* page = report.EMFPages->Pages(p);
  TBitmap bitmap;
  const int32_t w = page->Geometry.FullWidth, h = page->Geometry.FullHeight;
  bitmap.SetSize(w / 2, h / 2);
  bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
  bitmap.GetCanvas()->FillRect(TRect{0, 0, w / 2, h / 2});
  // While InUse is set, Draw keeps the parsed page and leaves it as CurrentPage.
  page->InUse = 1;
  report.EMFPages->Draw(p, bitmap.GetCanvas(), TRect{0, 0, w / 2, h / 2});
  ASSERT_NE(page->Page, nullptr);
  EXPECT_EQ(CurrentPage, page->Page);
  // The target rectangle is half the page, so the memo's 100..300 span maps to 50..150. Pixel 75
  // falls inside; 45 and 155 fall outside.
  EXPECT_EQ(bitmap.GetCanvas()->GetPixel(75, 75), clRed) << "half size: the memo at 50..150";
  EXPECT_EQ(bitmap.GetCanvas()->GetPixel(45, 75), clWhite);
  EXPECT_EQ(bitmap.GetCanvas()->GetPixel(155, 75), clWhite);
  page->InUse = 0;
  // With InUse cleared, even a draw into an empty rectangle releases the parsed page and clears
  // CurrentPage.
  report.EMFPages->Draw(p, bitmap.GetCanvas(), TRect{0, 0, 0, 0});
  EXPECT_EQ(page->Page, nullptr);
  EXPECT_EQ(CurrentPage, nullptr);
  page->InUse = 1;
  report.EMFPages->Draw(p, bitmap.GetCanvas(), TRect{0, 0, w, h});
  EXPECT_NE(page->Page, nullptr) << "parsed again";
  // At full size the memo spans 100..300 by 100..200, so pixel (250, 150) is red.
  EXPECT_EQ(bitmap.GetCanvas()->GetPixel(250, 150), clRed);
}

TEST_F(PreparedPages, HitTestsFollowLinks) {
  int32_t p = AddPage();
  // Added first, so the later memos lie on top of it and win the hit test where they overlap.
  AddMemo(p, "Memo1", TRect{0, 0, 400, 400});  // under the others
  AddMemo(p, "URLPage", TRect{10, 10, 50, 30}, "", clNone, "@3");
  AddMemo(p, "urlWeb", TRect{60, 10, 100, 30}, "", clNone, "http://example.org/x");
  // The current opener is kept and restored at 924; meanwhile a recorder stands in so no address
  // is really opened.
  const std::function<void(const AnsiString&)> desktop = frOpenUrl;
  std::vector<AnsiString> opened;
  frOpenUrl = [&](const AnsiString& url) { opened.push_back(url); };
  std::vector<AnsiString> clicked;
  struct Sink {
    std::vector<AnsiString>* log;
    void Click(TfrView* v) { log->push_back(v->Name); }
  } sink{&clicked};

  struct Case {
    int32_t x, y;
    bool click, withEvent;
    bool result;
    const char* link;
    TCursor cursor;
    const char* clickedName;
    const char* opened;
  } cases[] = {
      {20, 20, true, false, true, "@3", 0, "", ""},
      {20, 20, true, true, true, "@3", 0, "URLPage", ""},
      {70, 20, true, false, true, "", 0, "", "http://example.org/x"},
      {200, 200, true, true, true, "", 0, "Memo1", ""},
      {200, 200, true, false, false, "", 0, "", ""},
      {49, 29, false, false, true, "@3", crHandPoint, "", ""},
      {50, 20, false, false, false, "", 0, "", ""},  // the right edge belongs to the next pixel
      {500, 500, true, true, false, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    clicked.clear();
    opened.clear();
    // Each case either binds the click handler or clears it. A click on an object with no link
    // counts as a hit only when a handler is bound.
    report.OnObjectClick = c.withEvent ? TObjectClickEvent(&sink, &Sink::Click) : TObjectClickEvent();
    // Starts with non-empty text so the test shows that HitTest overwrites the link, clearing it
    // where there is none.
    AnsiString link = "left over";
    TCursor cursor = 0;
    EXPECT_EQ(report.EMFPages->HitTest(p, TPoint{c.x, c.y}, link, cursor, c.click), c.result)
        << c.x << "," << c.y;
    EXPECT_EQ(link, c.link) << c.x << "," << c.y;
    EXPECT_EQ(cursor, c.cursor) << c.x << "," << c.y;
    EXPECT_EQ(clicked.empty() ? AnsiString() : clicked[0], c.clickedName) << c.x << "," << c.y;
    EXPECT_EQ(opened.empty() ? AnsiString() : opened[0], c.opened) << c.x << "," << c.y;
  }
  frOpenUrl = desktop;
}

// Only web and mail addresses reach the desktop's opener; a Tag naming a program or a file does not.
TEST(PreparedLinks, OnlyAddressesReachTheOpener) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps concurrent test runs from sharing a log.
  const fs::path dir = fs::path(::testing::TempDir()) / ("opener-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "opener.sh", log = dir / "opened.txt";
  // The script appends its first argument to the log, so each address that reaches it leaves one
  // line.
  std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << log.string() << "'\n";
  // Owner read, write and execute rights let the opener run the script.
  fs::permissions(script, fs::perms::owner_all);
  // The variable's previous value is kept so it can be restored at 959.
  const char* before = std::getenv("PL_OPENER");
  const std::string saved = before ? before : "";
  setenv("PL_OPENER", script.c_str(), 1);
  const std::function<void(const AnsiString&)> opener = frOpenUrl;
  ASSERT_TRUE(opener);
  for (const char* tag : {"/bin/sh", "file:///etc/passwd", "calc.exe", "javascript:alert(1)",
                          "HTTPS://example.org/a b", "mailto:x@example.org"})
    opener(tag);
  std::string text;
  // Polls for up to 100 × 20 ms until the two expected lines arrive, because the openers run
  // asynchronously.
  for (int i = 0; i < 100; ++i) {
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (std::count(text.begin(), text.end(), '\n') >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A further wait gives any refused tag time to write a line that would then fail the comparison.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(log);
  text.assign(std::istreambuf_iterator<char>(in), {});
  // The openers run side by side: their lines may come in either order.
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  // Sorting removes the dependence on the order in which the openers finished.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"HTTPS://example.org/a b", "mailto:x@example.org"}));
  if (before)
    setenv("PL_OPENER", saved.c_str(), 1);
  else
    unsetenv("PL_OPENER");
  // Deletes the script and the log with their directory.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace report_prepared_test
