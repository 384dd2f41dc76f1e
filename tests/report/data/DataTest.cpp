// Data sources and the data dictionary over in-memory data sets and a fake report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/DB.h"
#include "platform/runtime/Streams.h"
#include "report/FR_DBSet.h"
#include "report/FR_Utils.h"
#include "tests/report/FakeReportHost.h"

namespace report_data_test {
namespace {

using namespace report_test;

// A data set in memory: integer field N numbered 1..rows, string field Name, float Price.
TDataSet* MakeTable(TComponent* owner, const AnsiString& name, int32_t rows) {
  // Field N holds the one-based row number and Price holds 1.5 times it, so row 2 costs 3.0 and
  // row 3 costs 4.5; the dictionary tests rely on these numbers.
  auto* ds = new TDataSet(owner);
  ds->SetName(name);
  ds->GetFieldDefs()->Add("N", ftInteger);
  ds->GetFieldDefs()->Add("Name", ftString, 20);
  ds->GetFieldDefs()->Add("Price", ftFloat);
  ds->Open();
  for (int32_t i = 1; i <= rows; ++i) {
    ds->Append();
    ds->FieldByName("N")->SetAsInteger(i);
    ds->FieldByName("Name")->SetAsString("row" + std::to_string(i));
    ds->FieldByName("Price")->SetAsFloat(i * 1.5);
    ds->Post();
  }
  // The append loop leaves the cursor on the last row, so the table is put back on row 1 before it
  // is returned.
  ds->First();
  return ds;
}

// The records a walk yields (field N of each).
std::vector<int32_t> Walk(TfrDataset* source, TDataSet* ds) {
  // With ds null, the data source's own RecNo is recorded, which is what the user data sets
  // without a table need.
  std::vector<int32_t> seen;
  source->Init();
  source->First();
  // The guard stops a source that never reaches Eof after 100 records, so the comparison fails
  // instead of hanging.
  for (int guard = 0; !source->Eof() && guard < 100; ++guard) {
    seen.push_back(ds ? ds->FieldByName("N")->GetAsInteger() : source->RecNo);
    source->Next();
  }
  source->Exit();
  return seen;
}

// The owner form owns the table and the data source, so deleting it in TearDown frees both. The
// fake host offers the owner and the source to the engine through the global ReportHost.
class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = new TComponent(nullptr);
    owner->SetName("GoNGForm");
    table = MakeTable(owner, "Table1", 10);
    source = new TfrDBDataSet(owner);
    source->SetName("frDBDataSet1");
    source->SetDataSet(table);
    host.Owner = owner;
    host.Dataset = source;
    ReportHost = &host;
  }
  // The globals are cleared before the owner is deleted, so neither ReportHost nor CurrentBand
  // points at freed objects.
  void TearDown() override {
    ReportHost = nullptr;
    CurrentBand = nullptr;
    delete owner;
  }
  FakeReportHost host;
  TComponent* owner = nullptr;
  TDataSet* table = nullptr;
  TfrDBDataSet* source = nullptr;
};

// ============================================================================ data sources

TEST(UserDataset, CountsWithoutHandlersOrEndsWhenTold) {
  // With reCount and a count of 5, RecNo runs 0 to 4.
  TfrUserDataset counter;
  counter.RangeEnd = reCount;
  counter.RangeEndCount = 5;
  int nexts = 0;
  counter.OnNext = TNotifyEvent::Lambda([&](TObject*) { ++nexts; });
  EXPECT_EQ(Walk(&counter, nullptr), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // Five records need only four steps between them, so OnNext runs four times.
  EXPECT_EQ(nexts, 4);  // the step onto the end calls no handler

  TfrUserDataset open;
  // Without a range end, the OnCheckEOF handler alone ends the walk: it sets eof once RecNo
  // reaches 3, which gives records 0, 1 and 2.
  open.OnCheckEOF = TCheckEOFEvent::Lambda(
      [&](TObject* sender, bool& eof) { eof = static_cast<TfrDataset*>(sender)->RecNo >= 3; });
  EXPECT_EQ(Walk(&open, nullptr), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(DataFixture, RangesByBookmark) {
  struct Case {
    TRangeBegin begin;
    TRangeEnd end;
    std::vector<int32_t> records;
  };
  const Case cases[] = {
      {rbFirst, reLast, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {rbCurrent, reCurrent, {7}},
      {rbCurrent, reLast, {7, 8, 9, 10}},
      {rbFirst, reCurrent, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    // The table is put on record 7 before each walk, because rbCurrent and reCurrent use the
    // record that is current when the walk starts.
    table->SetRecNo(7);
    source->RangeBegin = c.begin;
    source->RangeEnd = c.end;
    EXPECT_EQ(Walk(source, table), c.records) << c.begin << "/" << c.end;
    // A walk that uses the current record returns the table to that record when it exits.
    if (c.begin == rbCurrent || c.end == reCurrent) {
      EXPECT_EQ(table->GetRecNo(), 7) << c.begin << "/" << c.end;
    }
  }
}

TEST_F(DataFixture, OpensAndClosesAsAsked) {
  std::vector<std::string> log;
  source->OnOpen = TNotifyEvent::Lambda(
      [&](TObject*) { log.push_back(table->GetActive() ? "open:active" : "open:closed"); });
  source->OnClose = TNotifyEvent::Lambda(
      [&](TObject*) { log.push_back(table->GetActive() ? "close:active" : "close:closed"); });
  // The table starts closed, yet OnOpen logs it as active and OnClose still sees it active, so the
  // open event follows the opening and the close event comes before any closing.
  table->Close();
  Walk(source, table);
  EXPECT_TRUE(table->GetActive());
  // Only with CloseDataSource set does the walk leave the table closed afterwards.
  source->CloseDataSource = true;
  Walk(source, table);
  EXPECT_FALSE(table->GetActive());
  EXPECT_EQ(log, (std::vector<std::string>{"open:active", "close:active", "open:active", "close:active"}));

  // An empty table ends at once.
  TDataSet* empty = MakeTable(owner, "Empty", 0);
  source->SetDataSet(empty);
  EXPECT_TRUE(Walk(source, empty).empty());
}

TEST_F(DataFixture, DataSetAndDataSourceReplaceEachOtherAndGoAway) {
  auto* link = new TDataSource(owner);
  TDataSet* other = MakeTable(owner, "Table2", 2);
  link->SetDataSet(other);
  // Setting a data source clears the data set property, and GetDataSet then reaches the table
  // through the link.
  source->SetDataSource(link);
  EXPECT_EQ(source->GetDataSetProp(), nullptr);
  EXPECT_EQ(source->GetDataSet(), other);
  source->SetDataSource(nullptr);
  source->SetDataSource(link);
  // Setting a data set clears the data source again, so the two properties never hold values
  // together.
  source->SetDataSet(table);
  EXPECT_EQ(source->GetDataSource(), nullptr);
  EXPECT_EQ(source->GetDataSet(), table);

  // Once its table is deleted, the source has no data set, and Init throws EDSError with a message
  // that names the source.
  delete table;
  table = nullptr;
  try {
    source->Init();
    ADD_FAILURE() << "no error without a data set";
  } catch (const EDSError& e) {
    EXPECT_EQ(e.Message, "Unable to open dataset frDBDataSet1");
  }
}

TEST_F(DataFixture, BandSourceTexts) {
  TfrDataset* ds = nullptr;
  bool owned = false;
  // A number text makes a new counting source that the caller owns (owned is set), which the
  // unique_ptr frees; "3" walks three records.
  ResolveBandDataSource("3", ds, owned);
  ASSERT_NE(ds, nullptr);
  EXPECT_TRUE(owned);
  std::unique_ptr<TfrDataset> counter(ds);
  EXPECT_EQ(Walk(ds, nullptr).size(), 3u);

  owned = false;
  // Both "0" and the empty text give no data source.
  ResolveBandDataSource("0", ds, owned);
  EXPECT_EQ(ds, nullptr);
  ResolveBandDataSource("", ds, owned);
  EXPECT_EQ(ds, nullptr);
  table->SetRecNo(4);
  source->RangeBegin = rbCurrent;
  // A source's name returns that source without ownership, and resolving it runs Init, which takes
  // the bookmark of the current record 4.
  ResolveBandDataSource("frDBDataSet1", ds, owned);
  EXPECT_EQ(ds, source);
  EXPECT_FALSE(owned);
  table->Last();
  source->First();  // Init ran: the bookmark is record 4
  EXPECT_EQ(table->GetRecNo(), 4);
  source->Exit();

  // Table1 names a plain data set rather than a report data source, so it is refused with
  // EInvalidCast, while "3x" fails to convert as a number.
  EXPECT_THROW(ResolveBandDataSource("Table1", ds, owned), EInvalidCast);
  EXPECT_THROW(ResolveBandDataSource("3x", ds, owned), EConvertError);
}

TEST_F(DataFixture, CurrentDataSetFollowsTheBandType) {
  TDataSet* detail = MakeTable(owner, "Detail", 1);
  auto* detailSource = new TfrDBDataSet(owner);
  detailSource->SetDataSet(detail);
  TDataSet* master = MakeTable(owner, "Master", 1);
  auto* masterSource = new TfrDBDataSet(owner);
  masterSource->SetDataSet(master);
  // The fake page offers one source per band type; the cross data source is a user data set, which
  // has no table behind it.
  host.PageSources = {{btMasterData, masterSource}, {btDetailData, detailSource}};
  TfrUserDataset user;
  host.PageSources[btCrossData] = &user;

  EXPECT_EQ(CurrentDataSet(), table);  // no band: the report's source
  FakeBand band;
  CurrentBand = AsBand(&band);
  struct Case {
    uint8_t type;
    TDataSet* expected;
  };
  // Report title, page footer, group header and master data bands take the master source, and
  // detail data and detail footer bands take the detail source. Detail header, column header and
  // overlay bands fall back to the report's table. Sub-detail has no source registered, and the
  // cross data source has no table, so both give null.
  const Case cases[] = {
      {btReportTitle, master}, {btPageFooter, master},   {btGroupHeader, master}, {btMasterData, master},
      {btDetailData, detail},  {btDetailFooter, detail}, {btDetailHeader, table}, {btSubDetailData, nullptr},
      {btCrossData, nullptr},  {btColumnHeader, table},  {btOverlay, table},
  };
  for (const Case& c : cases) {
    band.Type = c.type;
    EXPECT_EQ(CurrentDataSet(), c.expected) << int(c.type);
  }
  // Off a report page the band type is ignored, and the report's own table is used.
  host.ReportPage = false;
  band.Type = btDetailData;
  EXPECT_EQ(CurrentDataSet(), table);
}

TEST_F(DataFixture, BlobsFieldNamesAndBookmarks) {
  TDataSet ds;
  ds.GetFieldDefs()->Add("B", ftBlob);
  ds.GetFieldDefs()->Add("M", ftMemo);
  ds.GetFieldDefs()->Add("S", ftString, 5);
  ds.Open();
  ds.Append();
  ds.FieldByName("B")->SetAsString(std::string("\x01\x02\x03", 3));
  ds.FieldByName("M")->SetAsString("line1\r\nline2");
  ds.Post();
  // Blob and memo fields count as blobs, a string field does not, and a null field pointer gives
  // false.
  EXPECT_TRUE(IsBlobField(ds.FieldByName("B")));
  EXPECT_TRUE(IsBlobField(ds.FieldByName("M")));
  EXPECT_FALSE(IsBlobField(ds.FieldByName("S")));
  EXPECT_FALSE(IsBlobField(nullptr));

  TMemoryStream bytes;
  // AssignBlobTo leaves a stream target holding all three bytes with its position rewound to 0.
  AssignBlobTo(ds.FieldByName("B"), &bytes);
  EXPECT_EQ(bytes.Size(), 3);
  EXPECT_EQ(bytes.Position(), 0);
  TStringList lines;
  // A memo copied into a string list is split at its CR LF into two lines.
  AssignBlobTo(ds.FieldByName("M"), &lines);
  EXPECT_EQ(lines.Count(), 2);

  TStringList names;
  GetDataSetFieldNames(table, &names);
  // Field names come back in definition order, one per line.
  EXPECT_EQ(names.Text(), "N\r\nName\r\nPrice\r\n");

  table->SetRecNo(3);
  TBookmark a = GetBookmark(table);
  table->Next();
  EXPECT_FALSE(BookmarksEqual(table, a, GetBookmark(table)));
  GotoBookmark(table, a);
  EXPECT_TRUE(BookmarksEqual(table, a, GetBookmark(table)));
  // Freeing a bookmark also clears it, so it no longer counts as assigned.
  FreeBookmark(table, a);
  EXPECT_FALSE(a.Assigned());
}

// ============================================================================ data dictionary

class DictionaryFixture : public DataFixture {
 protected:
  // The parser resolves names through the dictionary, but only those the dictionary knows; any
  // other name stays unset.
  void SetUp() override {
    DataFixture::SetUp();
    ReportParser = &parser;
    GlobalVariables = &globals;
    parser.OnValueRequest = TGetPValueEvent::Lambda([this](const AnsiString& name, Variant& value) {
      if (dict().IsVariable(name)) value = dict().Value(name);
    });
  }
  void TearDown() override {
    ReportParser = nullptr;
    GlobalVariables = nullptr;
    DataFixture::TearDown();
  }
  TfrDataDictionary& dict() { return host.Dict; }
  TfrParser parser;
  TfrVariables globals;
};

TEST_F(DictionaryFixture, VariablesFieldsAndTheCache) {
  // The leading blank marks " Totals" as a category rather than a variable.
  dict().Variables.SetValueOf(" Totals", Null());
  dict().Variables.SetValueOf("Double", "Price * 2");
  dict().Variables.SetValueOf("Cost", "Table1.\"Price\"");
  table->SetRecNo(2);

  EXPECT_TRUE(dict().IsVariable("Double"));
  // The table is on row 2 with Price 3.0, so Double gives 6.0; after Next, row 3 with Price 4.5
  // gives 9.0.
  EXPECT_EQ(dict().Value("Double").AsDouble(), 6.0);
  table->Next();
  EXPECT_EQ(dict().Value("Double").AsDouble(), 9.0);  // evaluated on every read

  EXPECT_TRUE(dict().IsVariable("Cost"));  // a field reference: cached on first use
  int32_t index;
  EXPECT_TRUE(dict().Cache()->Find("Cost", index));
  // Once the field reference is cached, changing the variable's text no longer affects its value,
  // which stays Price on row 3, 4.5.
  dict().Variables.SetValueOf("Cost", "no longer read");
  EXPECT_EQ(dict().Value("Cost").AsDouble(), 4.5);

  EXPECT_TRUE(dict().IsVariable("Name"));  // a bare field of the current data set
  EXPECT_EQ(dict().Value("Name").AsString(), "row3");
  EXPECT_TRUE(dict().IsVariable("Table1.N"));
  EXPECT_EQ(dict().Value("Table1.N").AsInteger(), 3);
  EXPECT_FALSE(dict().IsVariable("Nothing"));
  EXPECT_FALSE(dict().IsVariable("Table1.Nothing"));
  EXPECT_TRUE(dict().Value("Nothing").IsNull());

  // A global variable of the same name takes precedence over the dictionary's expression.
  globals.SetValueOf("Double", 42);
  EXPECT_EQ(dict().Value("Double").AsInteger(), 42);  // a global variable wins

  dict().ClearCache();
  EXPECT_EQ(dict().Cache()->Count(), 0);
}

TEST_F(DictionaryFixture, ExpressionsWithDotsAreNoFields) {
  // The text before the first dot names no component, so no field, whatever follows.
  for (const char* text : {"1.5 * 2", "2 + Table1.N", "(Table1.N)", "x y.Form1.Table1.N"})
    EXPECT_FALSE(dict().IsVariable(text)) << text;
  // Without an owner the report cannot look a two-part reference up at all; three parts start at
  // the forms.
  host.Owner = nullptr;
  EXPECT_THROW(dict().IsVariable("1.5 * 2"), EClassNotFound);
  // This text has two dots, so it is taken as a three-part reference, whose lookup starts at the
  // forms and finds nothing, rather than throwing.
  EXPECT_FALSE(dict().IsVariable("1.5 * 2.5"));
}

TEST_F(DictionaryFixture, AliasesLeadToTheRealNames) {
  // Aliases are stored as real name to alias, and a field's alias is keyed by the quoted reference
  // Table1."Price".
  dict().AliasList.SetValueOf("Table1", "Goods");
  dict().AliasList.SetValueOf("Table1.\"Price\"", "Cost per unit");
  // Alias lookups ignore case, and a field under a data set with no aliases keeps the name given.
  EXPECT_EQ(dict().RealDataSetName("goods"), "Table1");
  EXPECT_EQ(dict().RealFieldName("Table1", "cost per unit"), "Price");
  EXPECT_EQ(dict().RealFieldName("Other", "Cost per unit"), "Cost per unit");
  table->SetRecNo(4);
  EXPECT_TRUE(dict().IsVariable("Goods.Cost per unit"));
  // On row 4, Price is 6.0, reached through both aliases.
  EXPECT_EQ(dict().Value("Goods.Cost per unit").AsDouble(), 6.0);
}

TEST_F(DictionaryFixture, VariablesThatReferToEachOtherFailInOrder) {
  dict().Variables.SetValueOf("X", "Y + 1");
  dict().Variables.SetValueOf("Y", "X + 1");
  // X and Y refer to each other, so the evaluation ends with a parser error instead of recursing
  // without end.
  EXPECT_THROW(dict().Value("X"), EParserError);
}

TEST(DataDictionary, SplitFieldRef) {
  struct Case {
    const char* text;
    const char* d;
    const char* f;
  };
  // The split is made at the last dot outside quotes, and the quotes around the field are removed.
  // Text with no such dot leaves both outputs as they were ("d" and "f"), and an empty quoted
  // field keeps its quotes.
  const Case cases[] = {
      {"Table.Field", "Table", "Field"},
      {"Table.\"Field name\"", "Table", "Field name"},
      {"Form.Table.\"Order.No\"", "Form.Table", "Order.No"},
      {"NoPoint", "d", "f"},
      {"\"a.b\"", "d", "f"},
      {"T.\"\"", "T", "\"\""},
  };
  for (const Case& c : cases) {
    AnsiString d = "d", f = "f";
    TfrDataDictionary::SplitFieldRef(c.text, d, f);
    EXPECT_EQ(d, c.d) << c.text;
    EXPECT_EQ(f, c.f) << c.text;
  }
}

TEST(DataDictionary, StreamFormsRoundTripAndNormalise) {
  TfrDataDictionary a;
  a.Variables.SetValueOf(" Group", "");
  a.Variables.SetValueOf("Total", "Amount * 2");
  a.AliasList.SetValueOf("Table1", "Goods");
  a.BandSourceList.SetValueOf("Band1", "Table1");
  TMemoryStream s;
  a.SaveToStream(&s);
  // The stream starts with the 16-bit marker 0xFFFE (-2), little-endian, followed by the 32-bit
  // variable count of 2.
  EXPECT_EQ(std::string(static_cast<const char*>(static_cast<const TCustomMemoryStream&>(s).Memory()), 6),
            std::string("\xFE\xFF\x02\x00\x00\x00", 6));
  s.SetPosition(0);
  TfrDataDictionary b;
  b.Variables.SetValueOf("stale", 1);
  // Loading replaces the list's previous content (the stale entry is gone) and reads the stream to
  // its end.
  b.LoadFromStream(&s);
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_EQ(b.Variables.Count(), 2);
  EXPECT_EQ(b.Variables.NameAt(0), " Group");
  // Variable expressions come back as strings.
  EXPECT_EQ(b.Variables.ValueAt(1).VType(), varString);
  EXPECT_EQ(b.Variables.ValueAt(1).AsString(), "Amount * 2");
  EXPECT_EQ(VarToStr(b.AliasList.ValueOf("Table1")), "Goods");
  EXPECT_EQ(VarToStr(b.BandSourceList.ValueOf("Band1")), "Table1");

  // A list written with the blank on the variables is turned round; the previous form drops
  // empty band sources and empty aliases that name no field.
  TMemoryStream old;
  // The marker 0xFFFF selects the previous form, which puts the blank on the variables: "Group"
  // loads as " Group", and " A" and " B" lose their blank.
  StreamWriteWord16(&old, 0xFFFF);
  StreamWriteInt32(&old, 3);
  for (const char* pair : {"Group", "", " A", "1", " B", "2"}) StreamWriteStr(&old, pair);
  StreamWriteInt32(&old, 1);
  StreamWriteStr(&old, "Nowhere.\"X\"");
  StreamWriteStr(&old, "");
  StreamWriteInt32(&old, 2);
  // Of these band sources only "Kept" survives, and the empty alias above is dropped, leaving no
  // aliases.
  for (const char* pair : {"Empty", "", "Kept", "Table1"}) StreamWriteStr(&old, pair);
  old.SetPosition(0);
  b.LoadFromStream(&old);
  ASSERT_EQ(b.Variables.Count(), 3);
  EXPECT_EQ(b.Variables.NameAt(0), " Group");
  EXPECT_EQ(b.Variables.NameAt(1), "A");
  EXPECT_EQ(b.Variables.NameAt(2), "B");
  EXPECT_EQ(b.AliasList.Count(), 0);
  EXPECT_EQ(b.BandSourceList.Count(), 1);
  EXPECT_EQ(b.BandSourceList.NameAt(0), "Kept");
}

TEST(DataDictionary, OldestForm) {
  // StreamVersion 23 selects the oldest form: a count, then entries made of a kind byte, an index
  // and three length-prefixed strings, then a memo of names. The global is reset to 0 afterwards,
  // so later loads use the newer forms.
  StreamVersion = 23;
  TMemoryStream s;
  StreamWriteInt32(&s, 3);
  auto entry = [&](uint8_t kind, int32_t index, const char* s1, const char* s2, const char* s3) {
    s.WriteBuffer(&kind, 1);
    StreamWriteInt32(&s, index);
    for (const char* t : {s1, s2, s3}) {
      const uint8_t n = uint8_t(std::strlen(t));
      s.WriteBuffer(&n, 1);
      s.WriteBuffer(t, n);
    }
  };
  // A kind 1 entry loads as the field reference Table1."Price" under the name Cost.
  entry(1, 0, "Table1", "Price", "Cost");
  // A kind 2 entry with index 8 and empty texts loads as TOTALPAGES, while the one with an
  // expression keeps that expression.
  entry(2, 8, "", "", "Pages");
  entry(2, 1, "", "[Cost] * 2", "Double");
  TStringList names;
  for (const char* n : {"Goods", " Cost", " Pages", " Double"}) names.Add(n);
  StreamWriteMemo(&s, &names);
  s.SetPosition(0);
  TfrDataDictionary d;
  d.LoadFromStream(&s);
  // Categories without the blank and variables with it: turned round to this system's convention.
  ASSERT_EQ(d.Variables.Count(), 4);
  EXPECT_EQ(d.Variables.NameAt(0), " Goods");
  EXPECT_EQ(d.Variables.NameAt(1), "Cost");
  EXPECT_EQ(VarToStr(d.Variables.ValueAt(1)), "Table1.\"Price\"");
  EXPECT_EQ(VarToStr(d.Variables.ValueAt(2)), "TOTALPAGES");
  EXPECT_EQ(VarToStr(d.Variables.ValueAt(3)), "[Cost] * 2");
  EXPECT_EQ(d.AliasList.Count(), 0);
  StreamVersion = 0;

  // A bare blank turned round is the empty name: kept once.
  TMemoryStream blank;
  // Under this marker the names are stored turned round: "x" loads as " x", and the bare blank
  // becomes the empty name, which is already in the list, so only one empty entry remains.
  StreamWriteWord16(&blank, uint16_t(int16_t(-2)));
  StreamWriteInt32(&blank, 3);
  for (const char* n : {"x", "", " "}) {
    StreamWriteStr(&blank, n);
    StreamWriteStr(&blank, "");
  }
  StreamWriteInt32(&blank, 0);
  StreamWriteInt32(&blank, 0);
  blank.SetPosition(0);
  d.LoadFromStream(&blank);
  ASSERT_EQ(d.Variables.Count(), 2);
  EXPECT_EQ(d.Variables.NameAt(0), " x");
  EXPECT_EQ(d.Variables.NameAt(1), "");

  TMemoryStream cut;
  // The count promises five entries but the stream ends, so loading throws EReadError.
  StreamWriteInt32(&cut, 5);
  cut.SetPosition(0);
  EXPECT_THROW(d.LoadFromStream(&cut), EReadError);
}

}  // namespace
}  // namespace report_data_test
