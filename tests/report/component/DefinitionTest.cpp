// Report definitions written and read: the current version byte for byte, older versions from
// hand-made bytes, and damaged or hostile input refused with the report left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"
#include "report/FR_Utils.h"
#include "tests/support/TestFolder.h"

// A view of a class the report makes by name; it notes, after loading, how many objects its page
// holds by then.
class TDefinitionAddInView : public TfrView {
  PL_CLASS(TDefinitionAddInView)
 public:
  void Draw(TCanvas*) override {}
  void AfterLoad() override { Loaded.push_back(Name + " of " + IntToStr(HostPage->Objects->Count())); }
  static std::vector<std::string> Loaded;
};
std::vector<std::string> TDefinitionAddInView::Loaded;

const TClassInfo& TDefinitionAddInView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TDefinitionAddInView, TfrView>("TDefinitionAddInView");
  return info;
}

namespace report_definition_test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes StreamBytes(TMemoryStream& s) {
  Bytes b(size_t(s.Size()));
  s.SetPosition(0);
  if (!b.empty()) s.ReadBuffer(b.data(), int32_t(b.size()));
  return b;
}

Bytes Save(TfrReport& r) {
  TMemoryStream s;
  r.SaveToStream(&s);
  return StreamBytes(s);
}

void Load(TfrReport& r, const Bytes& b) {
  TMemoryStream s;
  if (!b.empty()) s.WriteBuffer(b.data(), int32_t(b.size()));
  s.SetPosition(0);
  r.LoadFromStream(&s);
}

// The same bytes in a stream that is no memory stream: the reader takes them through the
// stream's calls instead of in place.
class TPlainStream : public TStream {
 public:
  explicit TPlainStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  int32_t Read(void* Buffer, int32_t Count) override {
    const int64_t n = std::clamp<int64_t>(int64_t(bytes_.size()) - position_, 0, Count);
    if (n > 0) std::memcpy(Buffer, bytes_.data() + position_, size_t(n));
    position_ += n;
    return int32_t(n);
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    const int64_t from = Origin == soBeginning ? 0 : Origin == soCurrent ? position_ : int64_t(bytes_.size());
    position_ = from + Offset;
    return position_;
  }

 private:
  Bytes bytes_;
  int64_t position_ = 0;
};

// Little-endian byte builder for hand-made definitions.
struct Builder {
  Bytes b;
  Builder& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Builder& i16(int16_t v) { return raw(&v, 2); }
  Builder& i32(int32_t v) { return raw(&v, 4); }
  Builder& raw(const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  Builder& str(const std::string& s) {  // counted form
    i16(int16_t(s.size()));
    raw(s.data(), s.size());
    return u8(0);
  }
  Builder& old(const std::string& s) {  // 0-ended form
    raw(s.data(), s.size());
    return u8(0);
  }
  // The 30-byte block Left..FrameStyle, then FillColor and FormatCode.
  Builder& block(int32_t left, int32_t top, int32_t w, int32_t h, int32_t frameWidth) {
    i32(left).i32(top).i32(w).i32(h).i16(0x11).i16(0).i32(frameWidth).i32(0).i16(0);
    return i32(0x00FFFFFF).i32(0);
  }
};

// A version-25 header and one page record, as our writer makes them.
Builder HeaderAndPage() {
  Builder b;
  b.u8(25).i16(0).i16(0).str("");
  TMemoryStream page;
  StreamVersion = 25;
  TfrPage p;
  p.WriteToStream(&page);
  const Bytes pb = StreamBytes(page);
  b.u8(255).raw(pb.data(), pb.size());
  return b;
}

class Definition : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals();
    // Pages take their paper through the printer layer: the virtual printer keeps the sizes of
    // its table whatever queues this machine has.
    frStartPrinter();
    ReportPrinter->SelectPrinter(ReportPrinter->VirtualIndex);
    frMessageBoxProc = [this](const AnsiString& text, const AnsiString& caption) {
      boxes.push_back(caption + ": " + text);
    };
  }
  void TearDown() override { frMessageBoxProc = nullptr; }

  // A report holding one page named Keep with one line, and a dictionary variable.
  void MakeKeep(TfrReport& r) {
    r.Pages->Clear();
    TfrPage* p = r.Pages->Add();
    p->Name = "Keep";
    auto* line = new TfrLineView();
    line->Name = "KeepLine";
    p->Objects->Add(line);
    r.Dictionary->Variables.SetValueOf("KeepVar", "1");
  }
  void ExpectKept(TfrReport& r) {
    ASSERT_EQ(r.Pages->Count(), 1);
    EXPECT_EQ(r.Pages->Pages(0)->Name, "Keep");
    EXPECT_EQ(r.Pages->Pages(0)->Objects->Count(), 1);
    EXPECT_GE(r.Dictionary->Variables.IndexOf("KeepVar"), 0);
  }

  std::vector<std::string> boxes;
};

// A definition with two pages and every view class, base fields all set.
void MakeFull(TfrReport& r) {
  r.Pages->Clear();
  r.UseDefaultPrinter = 0;
  r.TwoPass = -1;
  r.PrinterName = "Virtual printer";
  for (int32_t n = 0; n < 2; ++n) {
    TfrPage* p = r.Pages->Add();
    p->Name = "Page" + IntToStr(n + 1);
    p->pgMargins = TRect{10, 20, 30, 40};
    p->pgOr = uint8_t(n);
    // A landscape sheet as the printer layer gives it: turned.
    if (n == 1) std::swap(p->pgWidth, p->pgHeight);
    p->Script->Add("a := 1;");
    p->Caption = "Dialog";
  }
  TfrView* views[] = {new TfrMemoView(), new TfrLineView(), new TfrBandView(), new TfrPictureView(),
                      new TfrSubReportView()};
  int32_t i = 0;
  for (TfrView* v : views) {
    v->Name = "View" + IntToStr(i);
    v->SetBounds(10 * i, 20 * i, 100 + i, 30 + i);
    v->FrameWidth = i == 0 ? 0.5f : i == 1 ? 2.0f : 12.0f;
    v->Memo->Add("[Value] " + IntToStr(i));
    v->Memo->Add("");
    v->Script->Add("Visible := True;");
    v->Tag = "tag" + IntToStr(i);
    v->FormatText = "fmt";
    v->BandAlign = uint8_t(i % 3);
    v->Restrictions = uint16_t(i);
    r.Pages->Pages(i % 2)->Objects->Add(v);
    ++i;
  }
  r.Dictionary->Variables.SetValueOf(" Sums", "");
  r.Dictionary->Variables.SetValueOf("Total", "[A] + 1");
  r.Info.Comment = "comment";
  r.Info.Author = "author";
  r.Info.Password = "ab";
  r.Info.CreateDate = 45000.5;
}

TEST_F(Definition, CurrentVersionReadsBackByteForByte) {
  TfrReport a(nullptr);
  MakeFull(a);
  const Bytes first = Save(a);
  ASSERT_EQ(first[0], 25);
  // Header: two 16-bit booleans and the virtual printer as the one-character name 1.
  const uint8_t header[] = {0, 0, 0xFF, 0xFF, 1, 0, 1, 0};
  EXPECT_EQ(0, std::memcmp(&first[1], header, sizeof header));
  // Report information tail: password "ab" as four hexadecimal digits, generator 88, two dates.
  const size_t tail = first.size() - 18;
  const uint8_t password[] = {4, 0, '6', '1', '6', '2', 88, 0};
  EXPECT_EQ(0, std::memcmp(&first[tail - 6], password, sizeof password));

  TfrReport b(nullptr);
  Load(b, first);
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(b.Pages->Count(), 2);
  EXPECT_EQ(b.PrinterName, "Virtual printer");
  EXPECT_EQ(b.TwoPass, -1);
  EXPECT_EQ(b.Info.Password, "ab");
  EXPECT_EQ(b.Info.Comment, "comment");
  EXPECT_EQ(b.Pages->Pages(1)->pgOr, 1);
  TfrView* memo = b.FindObject("view0");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->ObjectType, frot::Memo);
  EXPECT_FLOAT_EQ(memo->FrameWidth, 0.5f);
  EXPECT_EQ(memo->Memo->Count(), 2);
  EXPECT_EQ(memo->Tag, "tag0");
  EXPECT_FLOAT_EQ(b.FindObject("View1")->FrameWidth, 2.0f);
  // A whole width above 10 is stored in thousandths so it does not come back as 0.012.
  EXPECT_FLOAT_EQ(b.FindObject("View2")->FrameWidth, 12.0f);
  EXPECT_EQ(b.FindObject("View4")->ObjectType, frot::SubReport);
  EXPECT_EQ(VarToStr(b.Dictionary->Variables.ValueOf("Total")), "[A] + 1");

  b.Info.LastChange = a.Info.LastChange;
  const Bytes second = Save(b);
  const auto diff = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
  ASSERT_EQ(first.size(), second.size()) << "first difference at " << (diff.first - first.begin());
  // Everything but the time of writing, the last eight bytes.
  EXPECT_TRUE(std::equal(first.begin(), first.end() - 8, second.begin()));

  // Written over a stream holding older, longer bytes, the records still follow one another.
  TMemoryStream reused;
  const std::string older(first.size() + 64, 'x');
  reused.WriteBuffer(older.data(), int32_t(older.size()));
  reused.SetPosition(0);
  b.SaveToStream(&reused);
  EXPECT_EQ(reused.Position(), int64_t(second.size()));
  EXPECT_EQ(0, std::memcmp(reused.Memory(), second.data(), second.size() - 8));
}

// Records written straight to the stream (a picture stores where its image ends) and records
// gathered in memory alternate on a page: every one must land behind the one before.
TEST_F(Definition, RecordsAfterAPictureReadBack) {
  TfrReport a(nullptr);
  TfrPage* page = a.Pages->Add();
  const char* names[] = {"MemoBefore", "Picture", "MemoAfter", "Line"};
  for (const char* name : names) {
    TfrView* v = AnsiString(name) == "Picture" ? static_cast<TfrView*>(new TfrPictureView())
                 : AnsiString(name) == "Line"  ? static_cast<TfrView*>(new TfrLineView())
                                               : static_cast<TfrView*>(new TfrMemoView());
    v->Name = name;
    v->Memo->Add(AnsiString("text of ") + name);
    page->Objects->Add(v);
  }
  const Bytes first = Save(a);
  TfrReport b(nullptr);
  Load(b, first);
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(b.Pages->Count(), 1);
  ASSERT_EQ(b.Pages->Pages(0)->Objects->Count(), 4);
  for (const char* name : names) {
    TfrView* v = b.FindObject(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->Memo->Text(), AnsiString("text of ") + name + "\r\n") << name;
  }
  b.Info.LastChange = a.Info.LastChange;
  const Bytes second = Save(b);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end() - 8, second.begin()));
}

// A list read is held as stored until asked for: a count that says more lines than follow and a
// separator other than 13 read as the lines they are, and are written back as the writer makes
// them, whether the list was made in between or not.
TEST_F(Definition, StoredLinesReadAndWrittenAsTheListWouldBe) {
  TfrReport a(nullptr);
  a.Pages->Add();
  auto* memo = new TfrMemoView();
  memo->Name = "M";
  for (const char* line : {"one", "", "three"}) memo->Memo->Add(line);
  a.Pages->Pages(0)->Objects->Add(memo);
  const Bytes canonical = Save(a);
  const uint8_t lines[] = {3, 0, 3, 0, 'o', 'n', 'e', 13, 0, 0, 13, 5, 0};
  const auto at = std::search(canonical.begin(), canonical.end(), std::begin(lines), std::end(lines));
  ASSERT_NE(at, canonical.end());
  Bytes odd = canonical;
  const size_t from = size_t(at - canonical.begin());
  odd[from] = 7;       // the count
  odd[from + 7] = 5;   // the mark after "one"
  odd[from + 10] = 1;  // the mark after the empty line

  auto read = [&](TStream& s, TfrReport& r) {
    r.LoadFromStream(&s);
    TfrView* v = r.FindObject("M");
    return v ? std::string(v->Memo->GetText()) : std::string("none");
  };
  TfrReport fromMemory(nullptr), fromPlain(nullptr);
  TMemoryStream memory;
  memory.WriteBuffer(odd.data(), int32_t(odd.size()));
  memory.SetPosition(0);
  TPlainStream plain(odd);
  EXPECT_EQ(read(memory, fromMemory), "one\r\n\r\nthree\r\n");
  EXPECT_EQ(read(plain, fromPlain), "one\r\n\r\nthree\r\n");
  EXPECT_TRUE(boxes.empty());

  // Written back untouched (the lines never made into a list), and after a change to the list.
  TfrReport untouched(nullptr);
  Load(untouched, odd);
  for (TfrReport* r : {&untouched, &fromMemory}) {
    r->Info.LastChange = a.Info.LastChange;
    const Bytes again = Save(*r);
    ASSERT_EQ(again.size(), canonical.size());
    EXPECT_TRUE(std::equal(canonical.begin(), canonical.end() - 8, again.begin()));
  }
  fromMemory.FindObject("M")->Memo->Add("four");
  memo->Memo->Add("four");
  fromMemory.Info.LastChange = a.Info.LastChange;
  const Bytes changed = Save(fromMemory), expected = Save(a);
  ASSERT_EQ(changed.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end() - 8, changed.begin()));

  // More lines than a count can say are refused on writing, as the list's own are.
  TfrReport many(nullptr);
  many.Pages->Add();
  auto* big = new TfrMemoView();
  big->Name = "M";
  for (int32_t i = 0; i < 65536; ++i) big->Memo->Add("");
  many.Pages->Pages(0)->Objects->Add(big);
  EXPECT_THROW(Save(many), EWriteError);
  big->Memo->Delete(0);
  TfrReport readMany(nullptr);
  Bytes manyBytes = Save(many);
  const uint8_t count[] = {0xFF, 0xFF, 0, 0, 13, 0, 0, 13};
  const auto countAt = std::search(manyBytes.begin(), manyBytes.end(), std::begin(count), std::end(count));
  ASSERT_NE(countAt, manyBytes.end());
  // One more empty line in the stored form; the record's end offset (before its name) moves with it.
  manyBytes.insert(countAt + 2, {0, 0, 13});
  const uint8_t name[] = {1, 0, 'M', 0};
  const auto nameAt = std::search(manyBytes.begin(), manyBytes.end(), std::begin(name), std::end(name));
  ASSERT_NE(nameAt, manyBytes.end());
  int32_t end = 0;
  std::memcpy(&end, &*(nameAt - 4), 4);
  end += 3;
  std::memcpy(&*(nameAt - 4), &end, 4);
  boxes.clear();
  Load(readMany, manyBytes);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(readMany.FindObject("M")->Memo->Count(), 65536);
  Load(readMany, manyBytes);
  EXPECT_THROW(Save(readMany), EWriteError);
}

// Frame widths a script may leave are stored as near as 32 bits allow.
TEST_F(Definition, FrameWidthsBeyondTheStoredRange) {
  const struct {
    float Width, ReadBack;
  } cases[] = {{3e9f, 2147483.647f}, {-5e9f, float(INT32_MIN)}, {std::nanf(""), 0.0f}, {2.5f, 2.5f}};
  for (const auto& c : cases) {
    TfrReport a(nullptr);
    a.Pages->Add();
    auto* line = new TfrLineView();
    line->FrameWidth = c.Width;
    a.Pages->Pages(0)->Objects->Add(line);
    TfrReport b(nullptr);
    Load(b, Save(a));
    ASSERT_EQ(b.Pages->Pages(0)->Objects->Count(), 1);
    EXPECT_FLOAT_EQ(static_cast<TfrView*>(b.Pages->Pages(0)->Objects->Get(0))->FrameWidth, c.ReadBack);
  }
}

TEST_F(Definition, OlderVersionsFromHandMadeBytes) {
  // Version 22: old strings, six skipped page bytes, no names, no end offsets; no report
  // information (it is reset).
  Builder v22;
  v22.u8(22).i16(0).i16(0).old("");
  v22.u8(255).i32(-1).i32(9).i32(2100).i32(2970).i32(0).i32(0).i32(0).i32(0).u8(1);
  v22.raw("\0\0\0\0\0\0", 6).i16(0).i16(-1).i32(2).i32(5);
  v22.u8(frot::Line).u8(0).block(1, 2, 3, 4, 1).old("f").old("x\ry\r\r");
  v22.u8(252);
  // Version 23: counted strings, names, script and visibility; page still without name.
  Builder v23;
  v23.u8(23).i16(-1).i16(0).str("\x01");
  v23.u8(255).i32(-1).i32(9).i32(2100).i32(2970).i32(0).i32(0).i32(0).i32(0).u8(0);
  v23.i16(0).i16(0).i32(1).i32(0);
  v23.u8(frot::Line).u8(0).str("L1").block(5, 6, 7, 8, 500).str("f").i16(1).str("m");
  v23.i16(1).str("s").i16(0);
  v23.u8(252);
  // No version byte (first byte below 21): read from the first byte as version 21.
  Builder v21;
  v21.i16(0).i16(0).old("");
  v21.b.insert(v21.b.end(), v22.b.begin() + 6, v22.b.end());

  struct Case {
    const char* name;
    Bytes bytes;
    const char* viewName;
    int32_t left, lines;
    float frameWidth;
    const char* pageName;
  };
  const Case cases[] = {
      {"v22", v22.b, "Line1", 1, 3, 1.0f, "Page1"},
      {"v21 without version byte", v21.b, "Line1", 1, 3, 1.0f, "Page1"},
      {"v23", v23.b, "L1", 5, 1, 0.5f, "Page1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    TfrReport r(nullptr);
    Load(r, c.bytes);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_EQ(r.Pages->Count(), 1);
    EXPECT_EQ(r.Pages->Pages(0)->Name, c.pageName);
    ASSERT_EQ(r.Pages->Pages(0)->Objects->Count(), 1);
    auto* v = static_cast<TfrView*>(r.Pages->Pages(0)->Objects->Get(0));
    EXPECT_EQ(v->Name, c.viewName);
    EXPECT_EQ(v->Left, c.left);
    EXPECT_EQ(v->Memo->Count(), c.lines);
    EXPECT_FLOAT_EQ(v->FrameWidth, c.frameWidth);
    EXPECT_EQ(r.Info.GeneratorVersion, 88);
  }
}

TEST_F(Definition, OldDefinitionsNameTheirViewsAmongThemselves) {
  // Version 22 stores no view names: each view gets the first free one among the views read
  // before it, whatever the definition being replaced held.
  Builder v22;
  v22.u8(22).i16(0).i16(0).old("");
  v22.u8(255).i32(-1).i32(9).i32(2100).i32(2970).i32(0).i32(0).i32(0).i32(0).u8(1);
  v22.raw("\0\0\0\0\0\0", 6).i16(0).i16(-1).i32(2).i32(5);
  for (int32_t k = 0; k < 3; ++k) v22.u8(frot::Line).u8(0).block(k, 2, 3, 4, 1).old("").old("");
  v22.u8(frot::Memo).u8(0).block(9, 2, 3, 4, 1).old("").old("");
  v22.old("Arial").i32(10).i16(0).i32(0).i32(0).i16(0).i16(0).i32(0).i32(0).old("");
  v22.u8(252);

  TfrReport r(nullptr);
  MakeKeep(r);
  static_cast<TfrView*>(r.Pages->Pages(0)->Objects->Get(0))->Name = "Line1";
  Load(r, v22.b);
  ASSERT_EQ(r.Pages->Count(), 1);
  std::vector<std::string> names;
  for (int32_t i = 0; i < r.Pages->Pages(0)->Objects->Count(); ++i)
    names.push_back(static_cast<TfrView*>(r.Pages->Pages(0)->Objects->Get(i))->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Line1", "Line2", "Line3", "Memo1"}));
}

TEST_F(Definition, UnknownClassSkippedByItsEndOffsetAndListed) {
  // An object of an unknown class with a body the reader cannot know, a framed memo (read as a
  // memo, eight more bytes skipped) and a line after them.
  Builder b = HeaderAndPage();
  auto object = [&](uint8_t type, const std::string& cls, const Bytes& body) {
    b.u8(type);
    if (type == frot::Other) b.str(cls);
    b.u8(0).i32(int32_t(b.b.size() + 4 + body.size()));
    b.raw(body.data(), body.size());
  };
  object(frot::Other, "TfrChartView", Bytes(37, 0xAB));
  TfrMemoView memo;
  memo.Name = "Framed";
  TMemoryStream ms;
  memo.WriteToStream(&ms);
  Bytes framed = StreamBytes(ms);
  framed.insert(framed.end(), 8, 0);
  object(frot::Other, "tfrframedmemoview", framed);
  TfrLineView line;
  line.Name = "After";
  TMemoryStream ls;
  line.WriteToStream(&ls);
  object(frot::Line, "", StreamBytes(ls));
  b.u8(254).i16(-2).i32(0).i32(0).i32(0).u8(252);

  TfrReport r(nullptr);
  Load(r, b.b);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("non-plugged components:\rTfrChartView\r"), std::string::npos) << boxes[0];
  ASSERT_NE(r.FindObject("Framed"), nullptr);
  EXPECT_EQ(r.FindObject("Framed")->ObjectType, frot::Memo);
  EXPECT_NE(r.FindObject("After"), nullptr);
}

TEST_F(Definition, ClassesMadeByNameLoadAfterTheWholeObjectPart) {
  frRegisterObject("TDefinitionAddInView", [] { return static_cast<TfrView*>(new TDefinitionAddInView()); });
  TfrReport source(nullptr);
  MakeFull(source);
  auto* addIn = new TDefinitionAddInView();
  addIn->Name = "AddIn";
  source.Pages->Pages(0)->Objects->Insert(0, addIn);
  const Bytes bytes = Save(source);

  TDefinitionAddInView::Loaded.clear();
  TfrReport r(nullptr);
  Load(r, bytes);
  EXPECT_TRUE(boxes.empty());
  // Read first on its page, it is told once its page holds the other three views too.
  EXPECT_EQ(TDefinitionAddInView::Loaded, std::vector<std::string>{"AddIn of 4"});
  EXPECT_NE(dynamic_cast<TDefinitionAddInView*>(r.FindObject("AddIn")), nullptr);
  EXPECT_NE(r.FindObject("View4"), nullptr);
  frUnregisterObject("TDefinitionAddInView");
}

TEST_F(Definition, DamagedInputRefusedAndReportKept) {
  TfrReport source(nullptr);
  MakeFull(source);
  const Bytes good = Save(source);
  // A cut at a record boundary is a shorter definition in its own right; any other cut, and
  // every cut inside the report information, is refused whole.
  size_t objectPartEnd = 0;
  {
    TfrReport probe(nullptr);
    MakeFull(probe);
    TMemoryStream s;
    uint8_t version = 25;
    s.WriteBuffer(&version, 1);
    StreamVersion = 25;
    probe.Pages->SaveToStream(&s, probe.Dictionary);
    objectPartEnd = size_t(s.Size());
  }
  size_t refused = 0;
  for (size_t n = 1; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    boxes.clear();
    TfrReport r(nullptr);
    MakeKeep(r);
    Load(r, Bytes(good.begin(), good.begin() + long(n)));
    ASSERT_LE(boxes.size(), 1u);
    if (n > objectPartEnd) {
      ASSERT_EQ(boxes.size(), 1u);
    }
    if (boxes.empty()) continue;
    ++refused;
    EXPECT_EQ(boxes[0], "Error: Unsupported FRF format");
    ExpectKept(r);
  }
  EXPECT_GT(refused, good.size() * 9 / 10);

  // Hostile headers and records after a valid page.
  const Builder page = HeaderAndPage();
  auto with = [&](std::initializer_list<uint8_t> tail) {
    Bytes b = page.b;
    b.insert(b.end(), tail);
    return b;
  };
  const int32_t here = int32_t(page.b.size());
  auto le = [](int32_t v, int k) { return uint8_t(uint32_t(v) >> (8 * k)); };
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"record byte 11", with({11})},
      {"data-manager block", with({253, 0, 0})},
      {"object on a page not read", with({frot::Line, 3, 0, 0, 0, 0})},
      {"end offset behind the record", with({frot::Line, 0, le(here, 0), le(here, 1), 0, 0})},
      {"end offset past the end", with({frot::Line, 0, 0xFF, 0xFF, 0, 0})},
      {"string longer than the file", with({frot::Line, 0, 0, 0, 0, 0, 0xFF, 0xFF})},
      {"dictionary count beyond the file", with({254, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    TfrReport r(nullptr);
    MakeKeep(r);
    Load(r, c.bytes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: Unsupported FRF format");
    ExpectKept(r);
  }

  // A memo font size whose height cannot be held: no writer made it.
  TfrReport sized(nullptr);
  sized.Pages->Add();
  auto* memo = new TfrMemoView();
  memo->Font->SetName("ZZFONT");
  sized.Pages->Pages(0)->Objects->Add(memo);
  Bytes bytes = Save(sized);
  const std::string face("ZZFONT", 7);
  const auto at = std::search(bytes.begin(), bytes.end(), face.begin(), face.end());
  ASSERT_NE(at, bytes.end());
  const size_t size = size_t(at - bytes.begin()) + face.size();
  for (const int32_t huge : {1610612736, -1610612736}) {
    for (int k = 0; k < 4; ++k) bytes[size + size_t(k)] = le(huge, k);
    boxes.clear();
    TfrReport r(nullptr);
    MakeKeep(r);
    Load(r, bytes);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectKept(r);
  }
}

// Positions, sizes, gaps, font sizes and columns near the 32-bit limit would overflow the layout when the
// report is built: the definition is refused as a prepared report would be, while the largest
// values any sheet can use still read.
TEST_F(Definition, LayoutBeyondAnySheetRefused) {
  const struct {
    const char* name;
    std::function<void(TfrPage&, TfrMemoView&, TfrBandView&, int32_t)> set;
    int32_t wild, largest;
  } cases[] = {
      {"view left", [](TfrPage&, TfrMemoView& m, TfrBandView&, int32_t v) { m.Left = v; }, 2000000000,
       frMaxPageUnits},
      {"view height", [](TfrPage&, TfrMemoView& m, TfrBandView&, int32_t v) { m.Height = v; }, -2000000000,
       -frMaxPageUnits},
      {"view gap", [](TfrPage&, TfrMemoView& m, TfrBandView&, int32_t v) { m.GapX = v; }, 1700000000,
       frMaxPageUnits},
      {"line spacing", [](TfrPage&, TfrMemoView& m, TfrBandView&, int32_t v) { m.LineSpacing = v; }, 1 << 30,
       frMaxPageUnits},
      {"memo font size", [](TfrPage&, TfrMemoView& m, TfrBandView&, int32_t v) { m.Font->SetSize(v); },
       1610612735, -frMaxFontSize},
      {"band column width", [](TfrPage&, TfrMemoView&, TfrBandView& b, int32_t v) { b.ColumnWidth = v; },
       1634738220, frMaxPageUnits},
      {"band columns", [](TfrPage&, TfrMemoView&, TfrBandView& b, int32_t v) { b.Columns = v; }, INT32_MIN,
       frMaxColumns},
      {"page margin", [](TfrPage& p, TfrMemoView&, TfrBandView&, int32_t v) { p.pgMargins.Bottom = v; },
       3866644, frMaxPageUnits},
      {"page column gap", [](TfrPage& p, TfrMemoView&, TfrBandView&, int32_t v) { p.ColGap = v; }, INT32_MAX,
       frMaxPageUnits},
      {"page columns", [](TfrPage& p, TfrMemoView&, TfrBandView&, int32_t v) { p.ColCount = v; }, 1 << 20,
       -frMaxColumns},
  };
  for (const auto& c : cases)
    for (const bool wild : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (wild ? " beyond any sheet" : " at the largest sheet"));
      TfrReport source(nullptr);
      TfrPage* page = source.Pages->Add();
      auto* memo = new TfrMemoView();
      auto* band = new TfrBandView();
      page->Objects->Add(band);
      page->Objects->Add(memo);
      // Landscape A5: reading the page applies it to the printer, which a refusal undoes.
      page->SetPaper(DMPAPER_A5, 0, 0, 1, -1);
      c.set(*page, *memo, *band, wild ? c.wild : c.largest);
      const Bytes bytes = Save(source);
      ReportPrinter->ApplyPaper(DMPAPER_A4, 2100, 2970, -1, 0, true);
      const TfrPrinter& p = *ReportPrinter;
      const std::array<int32_t, 4> sheet{p.PaperCode, p.SheetWidth, p.SheetHeight, p.Landscape};
      boxes.clear();
      TfrReport r(nullptr);
      MakeKeep(r);
      Load(r, bytes);
      if (wild) {
        ASSERT_EQ(boxes, std::vector<std::string>{"Error: Unsupported FRF format"});
        ExpectKept(r);
        EXPECT_EQ((std::array<int32_t, 4>{p.PaperCode, p.SheetWidth, p.SheetHeight, p.Landscape}), sheet);
      } else {
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        ASSERT_EQ(r.Pages->Count(), 1);
        EXPECT_EQ(r.Pages->Pages(0)->Objects->Count(), 2);
      }
    }
}

// Every cut of a definition reads alike from a memory stream (taken in place) and from any other
// stream: the same message, the same pages and objects, and the stream left at the same place.
TEST_F(Definition, MemoryAndOtherStreamsReadAlike) {
  TfrReport source(nullptr);
  MakeFull(source);
  const Bytes good = Save(source);
  auto outcome = [&](TStream& s) {
    boxes.clear();
    TfrReport r(nullptr);
    MakeKeep(r);
    r.LoadFromStream(&s);
    std::string text = boxes.empty() ? "" : boxes[0];
    text += "|" + std::to_string(s.Position());
    for (int32_t p = 0; p < r.Pages->Count(); ++p) {
      TfrPage* page = r.Pages->Pages(p);
      text += "|" + page->Name;
      for (int32_t k = 0; k < page->Objects->Count(); ++k) {
        auto* v = static_cast<TfrView*>(page->Objects->Get(k));
        text += "," + v->Name + ":" + std::to_string(v->Left) + ":" + std::string(v->Memo->GetText()) + ":" +
                std::string(v->Script->GetText()) + ":" + std::string(v->Tag);
      }
    }
    return text;
  };
  for (size_t n = 1; n <= good.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(good.begin(), good.begin() + long(n));
    TMemoryStream memory;
    memory.WriteBuffer(cut.data(), int32_t(cut.size()));
    memory.SetPosition(0);
    TPlainStream plain(cut);
    ASSERT_EQ(outcome(memory), outcome(plain));
  }
}

TEST_F(Definition, NewerVersionAndEmptyStreamKeepThePages) {
  for (const Bytes& bytes : {Bytes{26, 0, 0}, Bytes{}}) {
    boxes.clear();
    TfrReport r(nullptr);
    MakeKeep(r);
    Load(r, bytes);
    EXPECT_EQ(boxes.size(), bytes.empty() ? 0u : 1u);
    ASSERT_EQ(r.Pages->Count(), 1);
    EXPECT_EQ(r.Pages->Pages(0)->Name, "Keep");
    // Both clear the dictionary, as any read does before it starts.
    EXPECT_EQ(r.Dictionary->Variables.Count(), 0);
  }
}

TEST_F(Definition, ProtectedDefinitionAsksForThePasswordFromFilesOnly) {
  TfrReport source(nullptr);
  MakeFull(source);
  source.Info.Protected = 1;
  const Bytes bytes = Save(source);
  int asked = 0;
  frPasswordPrompt = [&](AnsiString& entry) {
    ++asked;
    entry = "AB";  // case counts
    return true;
  };
  TfrReport r(nullptr);
  Load(r, bytes);  // a memory stream: no prompt
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(r.Pages->Count(), 2);

  const TestFolder folder;
  const std::string path = folder.Path("protected.frf");
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  }
  EXPECT_TRUE(r.LoadFromFile(path));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.Pages->Count(), 1);
  EXPECT_EQ(r.FileName, path);  // the file loaded, though its definition was withheld
  frPasswordPrompt = nullptr;
}

}  // namespace
}  // namespace report_definition_test
