// The engine's shared routines: stream forms byte for byte (and cut streams), stored font
// styles, field references and field values, list and text helpers, engine texts, controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/DB.h"
#include "platform/display/Display.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Streams.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdButtons.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_Utils.h"
#include "tests/report/FakeReportHost.h"

namespace report_utils_test {
namespace {

std::string Bytes(TMemoryStream& s) {
  // Copies the whole buffer of the stream, whatever its current position.
  return std::string(static_cast<const char*>(static_cast<const TCustomMemoryStream&>(s).Memory()),
                     size_t(s.Size()));
}

std::vector<AnsiString> Lines(TStrings& list) {
  std::vector<AnsiString> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TMemoryStream* StreamOf(const std::string& bytes) {
  // The caller owns the stream; it is rewound so reading starts at the first byte, and an empty
  // string gives an empty stream.
  auto* s = new TMemoryStream;
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), int32_t(bytes.size()));
  s->SetPosition(0);
  return s;
}

// ============================================================================ stream forms

TEST(StreamForms, WritesStringsAndListsByteForByte) {
  TMemoryStream s;
  // A string is a 16-bit little-endian length, the bytes, then a zero; an empty string is
  // therefore three zero bytes.
  StreamWriteStr(&s, "ab");
  StreamWriteStr(&s, "");
  TStringList two;
  two.Add("a");
  two.Add("bc");
  // A list is a 16-bit count, then each line as length and text, ended by 0x0D when more lines
  // follow and by 0 after the last; an empty list is a zero count plus the zero terminator.
  StreamWriteMemo(&s, &two);
  TStringList none;
  StreamWriteMemo(&s, &none);
  StreamWriteWord16(&s, 0xBEEF);
  StreamWriteInt32(&s, -2);
  EXPECT_EQ(Bytes(s), std::string("\x02\x00"
                                  "ab\x00"
                                  "\x00\x00\x00"
                                  "\x02\x00"
                                  "\x01\x00"
                                  "a\x0D"
                                  "\x02\x00"
                                  "bc\x00"
                                  "\x00\x00\x00"
                                  "\xEF\xBE"
                                  "\xFE\xFF\xFF\xFF",
                                  28));

  s.SetPosition(0);
  AnsiString a, b;
  StreamReadStr(&s, a);
  StreamReadStr(&s, b);
  TStringList lines, empty;
  // The stale line shows that reading clears the list before it adds the lines it reads.
  empty.Add("stale");
  StreamReadMemo(&s, &lines);
  StreamReadMemo(&s, &empty);
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "");
  EXPECT_EQ(Lines(lines), (std::vector<AnsiString>{"a", "bc"}));
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(StreamReadWord16(&s), 0xBEEF);
  // 24 of the 28 bytes have been read; the final int32 stays unread.
  EXPECT_EQ(s.Position(), 24);
}

TEST(StreamForms, ListReaderStopsAtTheZeroNotAtTheCount) {
  // A count of 1 followed by three lines: the terminators decide.
  std::unique_ptr<TMemoryStream> s(
      StreamOf(std::string("\x01\x00"
                           "\x01\x00"
                           "a\x0D"
                           "\x00\x00\x0D"
                           "\x01\x00"
                           "c\x00"
                           "Z",
                           14)));
  TStringList list;
  // The count says one line, but each 0x0D asks for another line and only the zero ends the list,
  // so three lines are read.
  StreamReadMemo(s.get(), &list);
  EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"a", "", "c"}));
  // The reader stops right after the zero, leaving the trailing Z unread.
  EXPECT_EQ(s->Position(), 13);
}

TEST(StreamForms, OldForms) {
  struct Case {
    std::string bytes;
    std::vector<AnsiString> lines;
  };
  // Old lists have no lengths: lines end at 0x0D and the list ends at 0. A 0x0D just before the 0
  // adds no empty line, and a "\n" inside a line is kept as text.
  const Case cases[] = {
      {std::string("a\x0D\x0D"
                   "b\x00",
                   5),
       {"a", "", "b"}},
      {std::string("a\x0D\x00", 3), {"a"}},
      {std::string("\x00", 1), {}},
      {std::string("x\ny\x0D\x00", 5), {"x\ny"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TMemoryStream> s(StreamOf(c.bytes + "rest"));
    TStringList list;
    list.Add("stale");
    StreamReadMemoOld(s.get(), &list);
    EXPECT_EQ(Lines(list), c.lines);
    // Each read stops right after its zero, so the appended "rest" is never consumed.
    EXPECT_EQ(s->Position(), int64_t(c.bytes.size()));
  }
  std::unique_ptr<TMemoryStream> s(
      StreamOf(std::string("old text\x00"
                           "next",
                           13)));
  AnsiString text;
  // An old string is read up to its zero, which is consumed; position 9 is the first byte of
  // "next".
  StreamReadStrOld(s.get(), text);
  EXPECT_EQ(text, "old text");
  EXPECT_EQ(s->Position(), 9);
}

TEST(StreamForms, StreamsThatEndEarlyRaiseTheReadError) {
  using Reader = void (*)(TStream*);
  struct Case {
    const char* what;
    std::string bytes;
    Reader read;
  };
  const Reader str = [](TStream* s) {
    AnsiString t;
    StreamReadStr(s, t);
  };
  const Reader memo = [](TStream* s) {
    TStringList l;
    StreamReadMemo(s, &l);
  };
  const Reader strOld = [](TStream* s) {
    AnsiString t;
    StreamReadStrOld(s, t);
  };
  const Reader memoOld = [](TStream* s) {
    TStringList l;
    StreamReadMemoOld(s, &l);
  };
  const Reader word = [](TStream* s) { StreamReadWord16(s); };
  // Each stream ends before the terminator or the length it announces, including a length of
  // 0xFFFF with one byte behind it, and every reader must raise EReadError instead of returning
  // part of the data.
  const Case cases[] = {
      {"string without its 0",
       std::string("\x02\x00"
                   "ab",
                   4),
       str},
      {"string shorter than its length",
       std::string("\x05\x00"
                   "ab",
                   4),
       str},
      {"length larger than the stream",
       std::string("\xFF\xFF"
                   "a",
                   3),
       str},
      {"empty stream", "", str},
      {"list whose last line goes on",
       std::string("\x01\x00"
                   "\x01\x00"
                   "a\x0D",
                   6),
       memo},
      {"empty list without its 0", std::string("\x00\x00", 2), memo},
      {"list line cut",
       std::string("\x01\x00"
                   "\x09\x00"
                   "abc",
                   7),
       memo},
      {"old string without 0", "abc", strOld},
      {"old list without 0", "a\rb", memoOld},
      {"half a word", "\x01", word},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TMemoryStream> s(StreamOf(c.bytes));
    EXPECT_THROW(c.read(s.get()), EReadError) << c.what;
  }
}

TEST(StreamForms, TextsTooLongForTheirLengthAreRefusedBeforeWriting) {
  TMemoryStream s;
  // 65535 is the largest length the 16-bit prefix can hold: 2 bytes of length, 65535 bytes, and
  // the zero.
  StreamWriteStr(&s, AnsiString(65535, 'x'));
  EXPECT_EQ(s.Size(), 65535 + 3);
  s.Clear();
  EXPECT_THROW(StreamWriteStr(&s, AnsiString(65536, 'x')), EWriteError);
  TStringList list;
  list.Add("first");
  list.Add(AnsiString(65536, 'y'));
  // The over-long second line is refused before anything is written, so the valid first line does
  // not reach the stream either.
  EXPECT_THROW(StreamWriteMemo(&s, &list), EWriteError);
  EXPECT_EQ(s.Size(), 0);
}

// ============================================================================ font style

TEST(FontStyle, SwapsBoldAndItalicAndDropsOtherBits) {
  // Stored bit 1 is italic, 2 is bold, 4 underline and 8 strikeout; any higher bits such as 16 or
  // 256 are dropped.
  EXPECT_EQ(FontStyleFromStored(3), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(FontStyleFromStored(1), (TFontStyles{fsItalic}));
  EXPECT_EQ(FontStyleFromStored(2), (TFontStyles{fsBold}));
  EXPECT_EQ(FontStyleFromStored(4 | 8 | 16 | 256), (TFontStyles{fsUnderline, fsStrikeOut}));
  EXPECT_EQ(FontStyleToStored(TFontStyles{fsBold}), 2);
  EXPECT_EQ(FontStyleToStored(TFontStyles{fsItalic, fsStrikeOut}), 9);
  // All 16 combinations of the four kept bits survive a round trip unchanged.
  for (int32_t bits = 0; bits < 16; ++bits) EXPECT_EQ(FontStyleToStored(FontStyleFromStored(bits)), bits);
}

// ============================================================================ components and fields

// A data set in memory with the given string fields and one record of values.
TDataSet* MakeTable(TComponent* owner, const AnsiString& name, const std::vector<AnsiString>& fields) {
  auto* ds = new TDataSet(owner);
  ds->SetName(name);
  // Every field is a 20-character string field.
  for (const AnsiString& f : fields) ds->GetFieldDefs()->Add(f, ftString, 20);
  ds->Open();
  return ds;
}

class FieldReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    // owner holds Table1 and a plain component Label1; Form1 is registered as a global component
    // and holds Table2 and Frame1, which in turn holds Table3.
    owner = new TComponent(nullptr);
    owner->SetName("ReportOwner");
    table1 = MakeTable(owner, "Table1", {"Order.No", "Amount"});
    auto* plain = new TComponent(owner);
    plain->SetName("Label1");
    form = new TComponent(nullptr);
    form->SetName("Form1");
    table2 = MakeTable(form, "Table2", {"Name"});
    auto* frame = new TComponent(form);
    frame->SetName("Frame1");
    table3 = MakeTable(frame, "Table3", {"X"});
    AddGlobalComponent(form);
    host.Owner = owner;
    // The fake host's Owner is where single names such as Table1 are looked up.
    ReportHost = &host;
  }
  void TearDown() override {
    // ReportHost is reset before the components are deleted, so no later test sees this host.
    ReportHost = nullptr;
    delete form;
    delete owner;
  }

  report_test::FakeReportHost host;
  TComponent* owner = nullptr;
  TComponent* form = nullptr;
  TDataSet *table1 = nullptr, *table2 = nullptr, *table3 = nullptr;
};

TEST_F(FieldReferences, ResolveByPath) {
  struct Case {
    const char* reference;
    TDataSet* defaultSet;
    TDataSet* dataSet;
    const char* field;
  };
  // A single name is a field of the default set, kept in the case written, and an unknown field
  // empties only the field. Two parts name a data set and a field, and a quoted field may contain
  // dots. Three and four parts go through a form and a frame. An unknown form leaves the default
  // set in place, while an unknown frame or data set gives null; five parts change nothing but the
  // field.
  const Case cases[] = {
      {"Amount", table1, table1, "Amount"},
      {"aMOUNT", table1, table1, "aMOUNT"},
      {"Missing", table1, table1, ""},
      {"Amount", nullptr, nullptr, ""},
      {"Table1.\"Order.No\"", nullptr, table1, "Order.No"},
      {"Table1.Amount", table2, table1, "Amount"},
      {"table1.amount", nullptr, table1, "amount"},
      {"Table1.Name", nullptr, table1, ""},
      {"Nothing.Amount", table2, nullptr, ""},
      {"Label1.Amount", table2, nullptr, ""},
      {"Form1.Table2.Name", nullptr, table2, "Name"},
      {"Form1.Frame1.Table3.X", nullptr, table3, "X"},
      {"Form1.Frame1.Table3.\"X\"", nullptr, table3, "X"},
      {"NoForm.Table2.Name", table1, table1, ""},
      {"Form1.NoFrame.Table3.X", table1, nullptr, ""},
      {"Form1.Nothing.Name", table1, nullptr, ""},
      {"a.b.c.d.e", table1, table1, ""},
  };
  for (const Case& c : cases) {
    TDataSet* ds = c.defaultSet;
    // The field starts as "stale" to show that every case overwrites it, empty or not.
    AnsiString field = "stale";
    ResolveDataSetField(c.reference, ds, field);
    EXPECT_EQ(ds, c.dataSet) << c.reference;
    EXPECT_EQ(field, c.field) << c.reference;
  }
}

TEST_F(FieldReferences, ComponentPathsAndTheirFailure) {
  EXPECT_EQ(FindComponentPath(owner, "Table1"), table1);
  // With a null owner the first part of the path is searched among global components.
  EXPECT_EQ(FindComponentPath(nullptr, "Form1.Table2"), table2);
  EXPECT_EQ(FindComponentPath(nullptr, "Form1.Frame1.Table3"), table3);
  EXPECT_EQ(FindComponentPath(nullptr, "Form1.None.Table3"), nullptr);
  EXPECT_EQ(FindComponentPath(nullptr, "Form9.Table2"), nullptr);
  // A single name with no owner to search raises EClassNotFound naming it, unlike the multi-part
  // paths above, which return nullptr.
  try {
    FindComponentPath(nullptr, "Table1");
    ADD_FAILURE() << "no error without an owner";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message, "Missing Table1");
  }
}

TEST(FieldValues, NullsMapByTypeAndTextHandlersWin) {
  TDataSet ds;
  ds.GetFieldDefs()->Add("S", ftString, 10);
  ds.GetFieldDefs()->Add("B", ftBoolean);
  ds.GetFieldDefs()->Add("I", ftInteger);
  ds.GetFieldDefs()->Add("F", ftFloat);
  ds.GetFieldDefs()->Add("L", ftLargeint);
  ds.Open();
  // The appended record is posted with every field null.
  ds.Append();
  ds.Post();
  struct Case {
    const char* field;
    Variant value;
  };
  // Null strings and null large integers read as an empty string, booleans as false, integers and
  // floats as 0; both the type and the text must match.
  for (const Case& c :
       {Case{"S", AnsiString()}, Case{"B", false}, Case{"I", 0}, Case{"F", 0}, Case{"L", AnsiString()}}) {
    const Variant v = FieldValueOf(ds.FieldByName(c.field));
    EXPECT_EQ(v.VType(), c.value.VType()) << c.field;
    EXPECT_EQ(VarToStr(v), VarToStr(c.value)) << c.field;
  }
  ds.Edit();
  ds.FieldByName("I")->SetAsInteger(7);
  ds.FieldByName("L")->SetAsLargeInt(12345678901LL);
  ds.Post();
  EXPECT_EQ(FieldValueOf(ds.FieldByName("I")).VType(), varInteger);
  const Variant large = FieldValueOf(ds.FieldByName("L"));
  // A large integer is returned as its decimal text, so 12345678901 is not cut to 32 bits.
  EXPECT_EQ(large.VType(), varString);
  EXPECT_EQ(large.AsString(), "12345678901");
  // An OnGetText handler takes precedence over the stored value.
  ds.FieldByName("I")->OnGetText =
      TFieldGetTextEvent::Lambda([](TField*, AnsiString& text, bool) { text = "seven"; });
  EXPECT_EQ(FieldValueOf(ds.FieldByName("I")).AsString(), "seven");

  EXPECT_TRUE(FieldIsNullByName("S", &ds));
  // Field names match regardless of case; an unknown field or a null data set both count as null.
  EXPECT_FALSE(FieldIsNullByName("i", &ds));
  EXPECT_TRUE(FieldIsNullByName("Nothing", &ds));
  EXPECT_TRUE(FieldIsNullByName("I", nullptr));
}

// ============================================================================ strings

TEST(ListsAndTexts, SemicolonListsAndQuotes) {
  struct Case {
    const char* text;
    std::vector<AnsiString> items;
  };
  // A single trailing semicolon ends the list without an empty item, so ";" gives one empty item
  // and "" gives none.
  const Case cases[] = {
      {"a;;b", {"a", "", "b"}}, {"a;", {"a"}}, {"", {}}, {";", {""}}, {"one", {"one"}}, {";x;", {"", "x"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.Add("stale");
    SplitSemicolonList(c.text, &list);
    EXPECT_EQ(Lines(list), c.items) << c.text;
  }
  int32_t position = 3;
  // Positions are 1-based: 3 is the b, and afterwards 6 points past the semicolon to d.
  EXPECT_EQ(NextListItem("a;bc;d", position), "bc");
  EXPECT_EQ(position, 6);

  struct Strip {
    const char* text;
    const char* result;
  };
  // Quotes are removed only when the text both starts and ends with one and has something between
  // them; "\"\"" and a single quote are left as they are.
  for (const Strip& c : {Strip{"\"\"", "\"\""}, Strip{"\"a\"", "a"}, Strip{"\"a", "\"a"},
                         Strip{"a\"b\"", "a\"b\""}, Strip{"\"a.b\"", "a.b"}, Strip{"", ""}})
    EXPECT_EQ(StripDoubleQuotes(c.text), c.result) << c.text;
}

TEST(ListsAndTexts, XmlEscapeHexAndPassword) {
  // Characters are replaced by decimal character references, while a single quote passes through
  // unchanged.
  EXPECT_EQ(XmlEscape("a < b"), "a &#60; b");
  EXPECT_EQ(XmlEscape("x\r\ny"), "x&#13;&#10;y");
  EXPECT_EQ(XmlEscape("\"q\" > 'p'"), "&#34;q&#34; &#62; 'p'");
  // An ampersand kept as it stands would make the document malformed.
  EXPECT_EQ(XmlEscape("A&B"), "A&#38;B");

  TMemoryStream s;
  s.WriteBuffer("\x00\x1F\xAB\xFF", 4);
  // Two upper-case hex digits per byte, leading zeros kept.
  EXPECT_EQ(StreamToHex(&s), "001FABFF");
  EXPECT_EQ(UnshiftPassword(std::string("k\x05", 2)), std::string("a\xFB", 2));
}

// ============================================================================ texts

TEST(EngineTexts, ByNumberThroughTheLocale) {
  EXPECT_EQ(ResText(55004), "Page");
  EXPECT_EQ(ResText(55200), "An error occured during calculating");
  EXPECT_EQ(ResText(55082), "Master data");
  EXPECT_EQ(ResText(53048),
            "Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12");
  EXPECT_EQ(ResText(55349), "");  // a category the table leaves empty
  EXPECT_EQ(ResText(55228), "");
  EXPECT_FALSE(LocaleInstance()->DesignHostMode);

  // The hook is asked for each text and changes only the id it knows, so 55001 keeps its default.
  LocaleInstance()->OnTranslate = TfrTranslateEvent::Lambda([](int32_t id, AnsiString& text) {
    if (id == 55004) text = "Seite";
  });
  EXPECT_EQ(ResText(55004), "Seite");
  EXPECT_EQ(ResText(55001), "Cancel");
  // Freeing the instance drops the hook, and the next lookup returns the default text again.
  FreeLocaleInstance();
  EXPECT_EQ(ResText(55004), "Page");
}

// ============================================================================ controls

TEST(Controls, ControlAtPointAndEnabling) {
  // A headless display is started only when no driver is running yet.
  if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
  std::unique_ptr<TForm> form(TCustomForm::CreateNew<TForm>(nullptr));
  auto* left = new TPanel(form.get());
  left->SetParent(form.get());
  left->SetBounds(0, 0, 100, 100);
  auto* inner = new TLabel(form.get());
  inner->SetParent(left);
  inner->SetBounds(10, 10, 20, 20);
  auto* over = new TLabel(form.get());  // later, so above the panel where they overlap
  over->SetParent(form.get());
  over->SetBounds(90, 90, 20, 20);
  auto* hidden = new TLabel(form.get());
  hidden->SetParent(form.get());
  hidden->SetBounds(200, 0, 20, 20);
  hidden->SetVisible(false);

  // The point lies in both the panel and the label inside it, and the innermost control is
  // returned.
  EXPECT_EQ(ControlAtPoint(form.get(), {15, 15}), inner);
  EXPECT_EQ(ControlAtPoint(form.get(), {50, 50}),
            nullptr);  // a container with children is never the answer itself
  EXPECT_EQ(ControlAtPoint(form.get(), {95, 95}), over);
  // The panel spans x 0 to 99, so x = 100 is outside it, and no other visible control covers (100,
  // 5).
  EXPECT_EQ(ControlAtPoint(form.get(), {100, 5}), nullptr);  // right edge excluded
  // Only the hidden label covers this point, so hidden controls are skipped.
  EXPECT_EQ(ControlAtPoint(form.get(), {205, 5}), nullptr);

  // Disabling paints a panel with clBtnFace and gives a label clGrayText; enabling restores
  // clWindow and clWindowText.
  SetControlsEnabled({left, inner}, false);
  EXPECT_FALSE(left->GetEnabled());
  EXPECT_EQ(left->GetColor(), clBtnFace);
  EXPECT_EQ(inner->GetFont()->GetColor(), clGrayText);
  SetControlsEnabled({left, inner}, true);
  EXPECT_TRUE(inner->GetEnabled());
  EXPECT_EQ(left->GetColor(), clWindow);
  EXPECT_EQ(inner->GetFont()->GetColor(), clWindowText);
}

}  // namespace
}  // namespace report_utils_test

namespace report_utils_test {
namespace {

// ============================================================================ XML

TEST(XmlPieces, ScriptProceduresPropertyDataAndUnits) {
  TStringList list, plain, wrapped, none;
  plain.Add("x := 1;");
  wrapped.Add("begin");
  wrapped.Add("  y := 2");
  wrapped.Add("end");
  // Each list is wrapped in a procedure named after the object plus OnBeforePrint; a body already
  // wrapped in begin and end loses those two lines and keeps its inner lines as written.
  XmlAddScriptProcedure(&list, "Page1", &plain);
  XmlAddScriptProcedure(&list, "Memo1", &wrapped);
  // An empty list adds no procedure at all.
  XmlAddScriptProcedure(&list, "Memo2", &none);
  EXPECT_EQ(Lines(list),
            (std::vector<AnsiString>{"procedure Page1OnBeforePrint(Sender: TfrComponent);", "begin",
                                     "  with Page1, Engine do", "  begin", "x := 1;", "  end", "end;", "",
                                     "procedure Memo1OnBeforePrint(Sender: TfrComponent);", "begin",
                                     "  with Memo1, Engine do", "  begin", "  y := 2", "  end", "end;", ""}));

  TfrVariables variables;
  variables.SetValueOf("V", "1");
  EXPECT_EQ(XmlPropData(&variables),
            "084461746173657473"
            "0E"
            "00"  // Datasets, empty collection
            "095661726961626C6573"
            "0E"  // Variables
            "01"
            "044E616D65"
            "060156"
            "0556616C7565"
            "060131"
            "00"  // Name V, Value 1
            "00");
  variables.SetValueOf("V", AnsiString(256, 'a'));
  // A 256-character value must still appear in the output, written with the encoding that the hex
  // sequence here pins down.
  EXPECT_NE(XmlPropData(&variables).find("0556616C75650C00010000"), std::string::npos);

  struct Units {
    double pixels;
    int32_t units;
  };
  // Pixel sizes map to whole units, with 0 mapping to 0.
  for (const Units& u : {Units{0, 0}, Units{794, 220}, Units{1123, 311}, Units{37.7953, 10}})
    EXPECT_EQ(XmlPaperUnits(u.pixels), u.units) << u.pixels;

  TMemoryStream s;
  XmlWriteLn(&s, "<a " + XmlAttr("Name", XmlEscape("x<y")) + "/>");
  // XmlAttr writes Name="value" with the escaped text, and XmlWriteLn appends CR LF.
  EXPECT_EQ(Bytes(s), "<a Name=\"x&#60;y\"/>\r\n");
}

}  // namespace
}  // namespace report_utils_test
