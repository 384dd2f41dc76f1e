// The function libraries and engine globals: the standard functions through the engine's parser,
// aggregate registration and reading over fake bands, the order of script assignments, the
// constants, the engine texts and the registries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/DB.h"
#include "platform/display/Display.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "report/FR_DBSet.h"
#include "tests/report/FakeReportHost.h"

namespace report_funcs_test {
namespace {

using namespace report_test;

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A headless display is started only when none exists, since dialog and bitmap code needs one.
    if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
    InitEngineGlobals();
    ReportHost = &host;
    // The parser reads names from the global variables and sends function calls to the installed
    // libraries. Names in neither place leave the value unset.
    ReportParser->OnValueRequest = TGetPValueEvent::Lambda([](const AnsiString& name, Variant& value) {
      if (GlobalVariables->IndexOf(name) >= 0) value = GlobalVariables->ValueOf(name);
    });
    ReportParser->OnFunctionCall = TFunctionEvent::Lambda(
        [](const AnsiString& name, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value) {
          CallLibraryFunction(name, p1, p2, p3, value);
        });
  }
  void TearDown() override {
    ReportHost = nullptr;
    CurrentBand = nullptr;
    // FreeEngineGlobals runs after the host pointers are cleared, so each test starts from fresh
    // globals.
    FreeEngineGlobals();
  }
  FakeReportHost host;
};

TEST_F(EngineFixture, StandardFunctions) {
  GlobalVariables->SetValueOf("D", Variant::FromDate(EncodeDate(2002, 3, 15)));
  struct Case {
    const char* expression;
    Variant value;
  };
  const Case cases[] = {
      {"UPPERCASE('abc')", "ABC"},
      {"LOWERCASE('AbC')", "abc"},
      {"NAMECASE('hELLO wORLD')", "Hello world"},
      {"NAMECASE('')", ""},
      {"POS('b', 'abc')", 2},
      {"POS('z', 'abc')", 0},
      {"LENGTH('')", 0},
      {"LENGTH('abcd')", 4},
      {"MAXNUM(2, 10)", 10.0},
      {"MINNUM('b', 'a')", "a"},
      {"FORMATFLOAT('0.00', 3.14159)", "3.14"},
      {"FORMATDATETIME('yyyy-mm-dd', D)", "2002-03-15"},
      {"DAYOF(D)", 15},
      {"MONTHOF(D)", 3},
      {"YEAROF(D)", 2002},
      {"TRIM('  a b  ')", "a b"},
      {"FORMATTEXT('000-000', '123456')", "123-456"},
  };
  // Both the text and the variant type are compared: MAXNUM of two integers gives the double 10.0,
  // POS gives a one-based index, and POS gives 0 when the text is absent.
  for (const Case& c : cases) {
    const Variant v = ReportParser->Evaluate(c.expression);
    EXPECT_EQ(VarToStr(v), VarToStr(c.value)) << c.expression;
    EXPECT_EQ(v.VType(), c.value.VType()) << c.expression;
  }
  Variant value;
  // An unknown name is reported by a false return rather than an exception.
  EXPECT_FALSE(CallLibraryFunction("NOSUCH", "1", "", "", value));
  EXPECT_THROW(ReportParser->Evaluate("DAYOF('x')"), Exception);
}

TEST_F(EngineFixture, InputAndMessageBoxAskTheUser) {
  std::vector<AnsiString> asked;
  // The responder answers each dialog in place of a user, records what was asked, and is restored
  // before the checks so later tests see the previous one.
  TDialogResponder previous = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* q = dynamic_cast<TInputQueryDialog*>(d)) {
      asked.push_back(q->Caption + "|" + q->Prompt + "|" + q->Value);
      q->Value = "typed";
      return mrOk;
    }
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) {
      asked.push_back(box->Request.Caption + "|" + box->Request.Text);
      return mrYes;
    }
    return mrCancel;
  });
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("INPUT('Name?', 'none')")), "typed");
  // The responder answers mrYes, which MESSAGEBOX returns as 6.
  EXPECT_EQ(ReportParser->Evaluate("MESSAGEBOX('Go on?', 'Report', 4)").AsInteger(), 6);
  SetDialogResponder(previous);
  // INPUT opens its query with an empty caption, the prompt and the default; MESSAGEBOX passes its
  // caption and text.
  EXPECT_EQ(asked, (std::vector<AnsiString>{"|Name?|none", "Report|Go on?"}));
}

TEST_F(EngineFixture, FieldIsNull) {
  auto* owner = new TComponent(nullptr);
  host.Owner = owner;
  auto* table = new TDataSet(owner);
  table->SetName("Table1");
  table->GetFieldDefs()->Add("A", ftString, 5);
  table->GetFieldDefs()->Add("B", ftString, 5);
  table->Open();
  table->Append();
  table->FieldByName("A")->SetAsString("x");
  table->Post();
  auto* source = new TfrDBDataSet(owner);
  source->SetDataSet(table);
  host.Dataset = source;
  struct Case {
    const char* expression;
    bool useDefault;
    bool result;
  };
  // With UseDefaultName, a bare field is looked up in the host's data set, where A holds "x" and B
  // is null. Without it, a bare name counts as null. A reference through Table1 is found by the
  // owner, and a field that does not exist counts as null.
  for (const Case& c : {Case{"FIELDISNULL('A')", true, false}, Case{"FIELDISNULL('B')", true, true},
                        Case{"FIELDISNULL('A')", false, true}, Case{"FIELDISNULL('Table1.A')", false, false},
                        Case{"FIELDISNULL('Table1.C')", true, true}}) {
    host.UseDefaultName = c.useDefault;
    EXPECT_EQ(ReportParser->Evaluate(c.expression).AsBoolean(), c.result) << c.expression << c.useDefault;
  }
  host.Owner = nullptr;
  delete owner;
}

TEST_F(EngineFixture, AggregatesRegisterWhilePrescanningAndReadAfterwards) {
  FakeBand data{"MasterData1", btMasterData};
  FakeBand footer{"Footer1", btMasterFooter};
  FakeBand header{"Header1", btPageHeader};
  host.PrescanBand = &data;
  // While prescanning, each aggregate returns 0 and registers a starting total on the data band
  // that the footer reads from.
  host.Prescan = true;

  CurrentBand = AsBand(&footer);
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("SUM(Price * 2)")), "0");
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("MIN(Price, MasterData1, 1)")), "0");
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("COUNT(masterdata1 , 1)")), "0");
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("AVG(Price, Other)")), "0");  // another band: nothing
  CurrentBand = AsBand(&header);
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("MAX(Price)")), "0");  // a page header has no data band
  const char one = 1;
  // A key joins the footer's name, a function code, the expression and the raw argument texts,
  // each followed by byte 1. The argument texts keep their leading blanks, as in " 1".
  const AnsiString sumKey = AnsiString("Footer1") + one + char(11) + one + "Price * 2" + one + one;
  const AnsiString minKey =
      AnsiString("Footer1") + one + char(12) + one + "Price" + one + " 1" + one;  // raw argument texts
  const AnsiString countKey = AnsiString("Footer1") + one + char(15) + one + one + " 1" + one;
  // AVG named another band and MAX ran in a page header, so neither added a total, leaving three.
  ASSERT_EQ(data.Totals.size(), 3u);
  EXPECT_EQ(data.Totals.at(sumKey).AsInteger(), 0);
  // The MIN total starts at 1e300.
  EXPECT_EQ(data.Totals.at(minKey).AsDouble(), 1e300);
  EXPECT_TRUE(data.Totals.count(countKey));
  EXPECT_EQ(footer.Source, &data);
  EXPECT_EQ(header.Source, nullptr);

  host.Prescan = false;
  // After the prescan, SUM reads the stored total, while the page header, which has no source,
  // still gets 0.
  data.Totals[sumKey] = 14;
  CurrentBand = AsBand(&footer);
  EXPECT_EQ(ReportParser->Evaluate("SUM(Price * 2)").AsInteger(), 14);
  CurrentBand = AsBand(&header);
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("SUM(Price * 2)")), "0");

  // A band with cross cells keys its totals by column "0"; a cross data band reads the column's.
  FakeBand crossed{"Footer2", btMasterFooter, true};
  host.Prescan = true;
  CurrentBand = AsBand(&crossed);
  ReportParser->Evaluate("SUM(Price)");
  EXPECT_TRUE(
      data.Totals.count(AnsiString("0") + one + "Footer2" + one + char(11) + one + "Price" + one + one));
  host.Prescan = false;
  FakeBand cross{"Cross1", btCrossData};
  cross.Source = &crossed;
  crossed.Source = &data;
  host.Column = 3;
  // The cross data band reads through its source, the crossed footer, to the data band, keyed by
  // host.Column 3.
  data.Totals[AnsiString("3") + one + "Footer2" + one + char(11) + one + "Price" + one + one] = 99;
  CurrentBand = AsBand(&cross);
  EXPECT_EQ(ReportParser->Evaluate("SUM(Price)").AsInteger(), 99);

  // Long expressions keep their whole text in the key.
  const AnsiString longExpression(300, 'x');
  // 1 for "B", a separator, 1 for the code, a separator, all 300 characters, a separator, no
  // argument text and a final separator: 306.
  EXPECT_EQ(TotalsKey("B", frAggSum, longExpression, "").size(), 1 + 1 + 1 + 1 + 300 + 1 + 1);
}

TEST_F(EngineFixture, AggregateCallsAreFoundInMemosAndScripts) {
  host.Dict.Variables.SetValueOf("Total", "SUM(Price)");
  TStringList memo, found;
  memo.Add("Sum: [SUM([Amount], MasterData1)] avg [AVG(Qty)]");
  memo.Add("[Total] and [Other]");
  TAggregateFunctionsSplitter splitter(&found);
  // Calls are found inside bracketed memo text, even with brackets nested in their arguments, and
  // the variable Total is followed to its SUM(Price) text.
  splitter.SplitMemo(&memo);
  EXPECT_NE(found.IndexOf("SUM([Amount], MasterData1)"), -1) << found.Text();
  EXPECT_NE(found.IndexOf("AVG(Qty)"), -1) << found.Text();
  EXPECT_NE(found.IndexOf("SUM(Price)"), -1) << found.Text();

  TStringList script, compiled, errors;
  script.Add("begin x := COUNT(MasterData1) end");
  ReportInterpreter->CompileScript(&script, &compiled, &errors);
  ASSERT_EQ(errors.Count(), 0) << errors.Text();
  TStringList fromScript;
  // The splitter scans the compiled script rather than its source.
  TAggregateFunctionsSplitter(&fromScript).SplitScript(&compiled);
  EXPECT_NE(fromScript.IndexOf("COUNT(MasterData1)"), -1) << fromScript.Text();
}

// An object with one property, noting what it is given.
class NotedObject : public TfrObject {
 public:
  void RegisterProperties() override { AddProperty("Caption", frdtString); }
  void SetProperty(const AnsiString& name, const Variant& value) override {
    // Records each set as name=value, so the test can see which properties reached the object.
    set.push_back(name + "=" + VarToStr(value));
  }
  std::vector<AnsiString> set;
};

TEST_F(EngineFixture, AssignmentsGoWhereTheNameBelongs) {
  NotedObject memo;
  host.Objects["Memo1"] = &memo;
  TComponent owner(nullptr);
  host.Owner = &owner;
  GlobalVariables->SetValueOf("G", 1);
  host.Dict.Variables.SetValueOf("V", "");
  host.DialogPage = true;
  TStringList script, compiled, errors;
  // G updates the existing global and V updates the dictionary variable without making a global.
  // ModalResult, CurY and Progress reach the host whatever their case.
  script.Add("begin G := 2; V := 3; modalresult := 1; CurY := 40; Progress := 'half';");
  // Caption reaches the object's property. Memo1.Nothing is no property, so it is stored as a
  // global named Memo1.Nothing, and Fresh becomes a new global.
  script.Add("Memo1.Caption := 'x'; Memo1.Nothing := 5; Fresh := 7 end");
  ReportInterpreter->CompileScript(&script, &compiled, &errors);
  ASSERT_EQ(errors.Count(), 0) << errors.Text();
  ReportInterpreter->RunScript(&compiled);
  EXPECT_EQ(GlobalVariables->ValueOf("G").AsInteger(), 2);
  EXPECT_EQ(host.Dict.Variables.ValueOf("V").AsInteger(), 3);
  EXPECT_EQ(GlobalVariables->IndexOf("V"), -1);
  EXPECT_EQ(host.Log, (std::vector<std::string>{"modal 1", "cury 40", "progress half"}));
  EXPECT_EQ(memo.set, (std::vector<AnsiString>{"Caption=x"}));
  EXPECT_EQ(GlobalVariables->ValueOf("Memo1.Nothing").AsInteger(), 5);
  EXPECT_EQ(GlobalVariables->ValueOf("Fresh").AsInteger(), 7);
  EXPECT_EQ(GlobalVariables->IndexOf("MODALRESULT"), -1);

  // Not a dialog page: the modal result is not set, and still no global is made of it.
  host.DialogPage = false;
  host.Log.clear();
  // Off a dialog page the modal result is dropped, and it is still never made a global.
  ReportInterpreter->AssignVariable("ModalResult", 2);
  EXPECT_TRUE(host.Log.empty());
  EXPECT_EQ(GlobalVariables->IndexOf("ModalResult"), -1);

  // A later read of a made global gives the assigned value.
  Variant v;
  ReportInterpreter->ReadVariable("Fresh", v);
  EXPECT_EQ(v.AsInteger(), 7);
}

TEST_F(EngineFixture, AnEndlessScriptStopsWhenTheBuildIsCancelled) {
  TStringList script, compiled, errors;
  script.Add("begin i := 0; while 1 = 1 do i := i + 1 end");
  ReportInterpreter->CompileScript(&script, &compiled, &errors);
  ASSERT_EQ(errors.Count(), 0) << errors.Text();
  // With the host's Stop set, RunScript leaves the endless loop, and i above 0 shows that the loop
  // did run.
  host.Stop = true;
  ReportInterpreter->RunScript(&compiled);
  EXPECT_GT(GlobalVariables->ValueOf("i").AsInteger(), 0);
}

TEST_F(EngineFixture, ConstantsTextsAndRegistries) {
  struct Case {
    const char* name;
    Variant value;
  };
  const Case cases[] = {
      {"clWhite", 0xFFFFFF},
      {"clAqua", 0xFFFF00},
      {"clTransparent", 0x1FFFFFFF},
      {"clScrollBar", int32_t(0xFF000000)},
      {"clInfoBk", int32_t(0xFF000018)},
      {"mrNo", 7},
      {"fsBold", 2},
      {"fsItalic", 1},
      {"frtaDown", 16},
      {"baRest", 7},
      {"psDouble", 5},
      {"mb_YesNoCancel", 3},
      {"mb_IconWarning", 48},
      {"CRLF", "\r\n"},
  };
  for (const Case& c : cases) {
    // Both the variant type and the text must match; the system colours are negative 32-bit
    // integers.
    EXPECT_EQ(EngineConstants->ValueOf(c.name).VType(), c.value.VType()) << c.name;
    EXPECT_EQ(VarToStr(EngineConstants->ValueOf(c.name)), VarToStr(c.value)) << c.name;
  }
  EXPECT_NE(EngineConstants->IndexOf("null"), -1);
  EXPECT_TRUE(EngineConstants->ValueOf("Null").IsNull());
  // The constant count is fixed at 86, so adding or removing a constant breaks this check.
  EXPECT_EQ(EngineConstants->Count(), 42 + 44);

  EXPECT_EQ(EngineCharset, 1);
  EXPECT_EQ(BandTypeNames[btMasterData], "Master data");
  EXPECT_EQ(BandTypeNames[btNone], "None");
  EXPECT_EQ(BooleanFormats[3], "False;True");
  EXPECT_EQ(DateFormats[2], "d mmm yyyy");
  EXPECT_EQ(TimeFormats[3], "h:nn");

  // The pattern bitmap is an 8 by 8 checkerboard: silver where x + y is odd and white where it is
  // even.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(PatternBitmap->GetCanvas()->GetPixel(x, y),
                (x + y) % 2 ? TColor(0xC0C0C0) : TColor(0xFFFFFF));
  ASSERT_NE(ControlHostForm, nullptr);
  EXPECT_EQ(ControlHostForm->GetName(), "DialogForm");
  EXPECT_FALSE(EngineCompressor->CompressionOn);

  // Only the categories with a text are listed: the report information and the database.
  std::vector<AnsiString> described;
  for (const TfrFunctionDesc& d : InstalledFunctions->Items()) described.push_back(d.FunctionName);
  EXPECT_EQ(described,
            (std::vector<AnsiString>{"REPORTCOMMENT", "REPORTNAME", "REPORTAUTOR", "VMAJOR", "VMINOR",
                                     "VRELEASE", "VBUILD", "REPORTDATE", "REPORTLASTCHANGE", "FIELDISNULL"}));
  ASSERT_EQ(FunctionLibraries().size(), 2u);
  // Registering a library that is already installed adds no second copy.
  RegisterFunctionLibrary<TfrStdFunctionLibrary>();
  EXPECT_EQ(FunctionLibraries().size(), 2u);
  // Removing the database library also removes FIELDISNULL, leaving nine described functions and
  // one library.
  UnregisterFunctionLibrary("TDatabaseFunctionLibrary");
  EXPECT_EQ(InstalledFunctions->Items().size(), 9u);
  EXPECT_EQ(FunctionLibraries().size(), 1u);
}

}  // namespace
}  // namespace report_funcs_test
