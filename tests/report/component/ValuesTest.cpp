// Names, functions and formats of bracket expressions, and the calculation error, against a
// report with no page build running.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/data/DB.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_DBSet.h"
#include "tests/report/FakeReportHost.h"

namespace report_values_test {
namespace {

class Values : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals();
    host.Owner = &owner;
    ReportHost = &host;
    report.SetName("frReport1");
    report.InstallCallbacks();
    CurrentReport = MasterReport = &report;
    page = report.Pages->Add();
    memo = new TfrMemoView();
    memo->Name = "Memo1";
    memo->Memo->Add("[Amount]");
    page->Objects->Add(memo);
    CurrentView = memo;
    GlobalVariables->Clear();
  }
  void TearDown() override {
    CurrentView = nullptr;
    CurrentReport = MasterReport = nullptr;
    PrescanMode = false;
    report.OnGetValue = nullptr;
    ReportHost = nullptr;
  }
  Variant Value(const AnsiString& name) {
    Variant v;
    report.GetValue(name, v);
    return v;
  }
  std::string Expand(const AnsiString& expression) {
    AnsiString text;
    report.ExpandVariable(expression, text);
    return text;
  }

  TComponent owner{nullptr};
  report_test::FakeReportHost host;
  TfrReport report{&owner};
  TfrPage* page = nullptr;
  TfrMemoView* memo = nullptr;
};

TEST_F(Values, NamesResolveInOrder) {
  report.Dictionary->Variables.SetValueOf(" Cat", "");
  report.Dictionary->Variables.SetValueOf("Both", "2 + 3");
  report.Dictionary->Variables.SetValueOf("PAGE#", "100");
  EngineConstants->SetValueOf("ConstX", 7);
  GlobalVariables->SetValueOf("G", 11);
  PageCount = 2;
  CurrentValue = 42;
  report.Info.Author = "me";

  EXPECT_EQ(Value("Both").AsInteger(), 5);   // a dictionary variable's expression is evaluated
  EXPECT_EQ(Value("PAGE#").AsInteger(), 100);  // the dictionary comes before system variables
  EXPECT_EQ(Value("VALUE").AsInteger(), 42);
  EXPECT_EQ(Value("REPORTAUTOR").AsString(), "me");
  EXPECT_EQ(Value("G").AsInteger(), 11);
  EXPECT_EQ(Value("ConstX").AsInteger(), 7);
  EXPECT_EQ(Value("MEMO1.NAME").AsString(), "Memo1");  // an object property
  EXPECT_EQ(Value("1 + 2 * 3").AsInteger(), 7);         // an expression evaluated
  report.Dictionary->Variables.Delete(report.Dictionary->Variables.IndexOf("PAGE#"));
  EXPECT_EQ(Value("PAGE#").AsInteger(), 3);

  // Any value a handler gives, even 0, wins; one left unassigned does not.
  report.OnGetValue = TDetailEvent::Lambda([](const AnsiString& name, Variant& v) {
    if (name == "Both") v = 0;
  });
  EXPECT_EQ(Value("Both").AsInteger(), 0);
  EXPECT_EQ(Value("G").AsInteger(), 11);
}

TEST_F(Values, UndefinedAndMutualNamesGiveTheParserError) {
  try {
    Value("XYZ");
    FAIL() << "no error";
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message, "Undefined symbol \"XYZ\"");
  }
  PrescanMode = true;
  EXPECT_TRUE(Value("XYZ").IsEmpty());
  PrescanMode = false;

  report.Dictionary->Variables.SetValueOf(" Cat", "");
  report.Dictionary->Variables.SetValueOf("X", "Y + 1");
  report.Dictionary->Variables.SetValueOf("Y", "X + 1");
  EXPECT_THROW(Value("X"), EParserError);
  // The lookup is usable again afterwards.
  report.Dictionary->Variables.SetValueOf("Y", "1");
  EXPECT_EQ(Value("X").AsInteger(), 2);
}

TEST_F(Values, FormatSuffixes) {
  const TDateTime day = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
  struct Case {
    const char* expression;
    Variant value;
    const char* text;
  };
  const Case cases[] = {
      {"V #N2.2", 1234.5, "1234.50"},
      {"V #N2.4294967298", 1234.5, "1234.50"},  // 2^32 + 2 decimals: the low byte, 2
      {"V #2,2", 1234.5, "1234,50"},
      {"V #n2-1", 1234.56, "1234-6"},
      {"V #N#,##0.00", 1234.5, "1,234.50"},
      {"V #Ddd.mm.yyyy", Variant::FromDate(day), "05.03.2024"},
      {"V #Thh:nn", Variant::FromDate(day), "14:07"},
      {"V #BNo;Yes", true, "Yes"},
      {"V #boff;on", false, "off"},
      {"V #Xplain", 5, "5"},  // any other letter: the view's format code with that text
      {"V", Variant(), ""},
      {"V", Null(), ""},
      {"V", "  ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    report.OnGetValue = TDetailEvent::Lambda([&](const AnsiString& name, Variant& v) {
      if (name == "V") v = c.value.IsEmpty() ? Variant("") : c.value;
    });
    if (c.value.IsNull()) report.OnGetValue = TDetailEvent::Lambda([](const AnsiString&, Variant& v) { v = Null(); });
    EXPECT_EQ(Expand(c.expression), c.text);
  }
}

TEST_F(Values, FormatCodesByCategory) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  struct Case {
    int32_t code;
    Variant value;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {0x01000200 + '.', 1234.5, "", "1234.5"},
      {0x01010200 + ',', 1234.5, "", "1234,50"},
      {0x01020200 + '.', 1234.5, "", "1,234.5"},
      {0x01030200 + '.', 1234.5, "", "1,234.50"},
      {0x01050000 + '.', 1234.5, "", ""},      // no such number variant
      {0x01000000 + '.', "abc", "", "abc"},    // not a number: the plain text
      {0x02000000, Variant::FromDate(day), "", "03.05.24"},
      {0x02020000, Variant::FromDate(day), "", "5 Mar 2024"},
      {0x04010000, true, "", "Yes"},
      {0x04030000, 0, "", "False"},
      {0x05000000, 1, "", ""},                 // no such category
      {0x00000000, 12, "", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    AnsiString text = "stale";
    report.FormatValue(c.value, c.code, text, c.format);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
  }
}

TEST_F(Values, HideZerosBlanksZeroOnly) {
  memo->Flags |= flHideZeros;
  memo->FormatCode = 0x01010200 + '.';
  GlobalVariables->SetValueOf("Z", 0);
  GlobalVariables->SetValueOf("S", "0");
  EXPECT_EQ(Expand("Z"), "");
  EXPECT_EQ(Expand("S"), "0.00");  // a string is not blanked, only formatted
  EXPECT_EQ(Expand("Z + 1.5"), "1.50");
}

TEST_F(Values, ArraysAndEngineFunctions) {
  ReportParser->Evaluate("SETARRAY(A, 1, 5)");
  ReportParser->Evaluate("SETARRAY(A, 'k', 2 + 2)");
  EXPECT_EQ(ReportParser->Evaluate("A[1]").AsInteger(), 5);
  EXPECT_EQ(ReportParser->Evaluate("GETARRAY(A, 'k')").AsInteger(), 4);
  EXPECT_GE(GlobalVariables->IndexOf("arr_a_1"), 0);

  report.Terminated = false;
  Variant val;
  report.CallFunction("STOPREPORT", "", "", "", val);
  EXPECT_TRUE(report.Terminated);

  GlobalVariables->SetValueOf("N", 1);
  report.CallFunction("INC", "N", "", "", val);
  report.CallFunction("INC", "N", "", "", val);
  report.CallFunction("DEC", "N", "", "", val);
  EXPECT_EQ(GlobalVariables->ValueOf("N").AsInteger(), 2);

  // An unknown function: the current view's method result, or "0" without a view.
  CurrentView = nullptr;
  EXPECT_EQ(VarToStr(ReportParser->Evaluate("NOSUCHFUNC(1)")), "0");
}

TEST_F(Values, CalculationErrorText) {
  memo->Memo->Add("second");
  report.Terminated = false;
  FormatCalcError(EParserError("Undefined symbol \"Q\""));
  EXPECT_TRUE(BuildError);
  EXPECT_TRUE(report.Terminated);
  EXPECT_EQ(ErrorText,
            "An error occured during calculating\r[Amount]\rsecond\r\rReport: frReport1\rObject: Memo1\r\r"
            "Undefined symbol \"Q\"");
  BuildError = false;
}

// A name once found nowhere and evaluated as an expression is evaluated at once the next time;
// whatever makes it known in between must win on the very next lookup.
TEST_F(Values, NamesFoundLaterWinAtOnce) {
  auto* line = new TfrLineView();
  line->Name = "Line1";
  page->Objects->Add(line);
  TDataSet* table = new TDataSet(&owner);
  table->GetFieldDefs()->Add("Later", ftInteger);
  table->Open();
  table->Append();
  table->FieldByName("Later")->SetAsInteger(9);
  table->Post();
  auto* source = new TfrDBDataSet(&owner);
  source->SetDataSet(table);

  struct Case {
    const char* name;
    Variant before;  // the value as an expression; Empty: none (undefined, or no number)
    std::function<void()> define;
    Variant after;
  };
  const Case cases[] = {
      {"Later", {}, [&] { report.Dictionary->Variables.SetValueOf("Later", "40 + 2"); }, 42},
      {"2 + 3", 5, [&] { report.Dictionary->Variables.SetValueOf("2 + 3", "40"); }, 40},
      {"Later", {}, [&] { GlobalVariables->SetValueOf("Later", 5); }, 5},
      {"1.5 * 2", 3, [&] { GlobalVariables->SetValueOf("1.5 * 2", 6); }, 6},
      {"Later", {}, [&] { EngineConstants->SetValueOf("Later", 7); }, 7},
      {"Later",
       {},
       [&] { report.OnGetValue = TDetailEvent::Lambda([](const AnsiString&, Variant& v) { v = 8; }); },
       8},
      {"Later", {}, [&] { host.Dataset = source; }, 9},
      {"Later.Left",
       {},
       [&] {
         auto* view = new TfrMemoView();
         view->Name = "Later";
         view->Left = 12;
         page->Objects->Add(view);
       },
       12},
      // Object names are fields, set directly.
      {"Renamed.Width",
       {},
       [&] {
         line->Name = "Renamed";
         line->Width = 30;
       },
       30},
      {"1.Left",  // no component can bear the name "1": the dictionary rules it out for good
       {},
       [&] {
         line->Name = "1";
         line->Left = 4;
       },
       4},
      {"WordWrap", {}, [&] { CurrentView = memo; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentView = line;
    for (int round = 0; round < 2; ++round) {  // the second lookup is the remembered one
      if (c.before.IsEmpty())
        EXPECT_ANY_THROW(Value(c.name));
      else
        EXPECT_EQ(Value(c.name).AsDouble(), c.before.AsDouble());
    }
    c.define();
    Variant after;
    EXPECT_NO_THROW(after = Value(c.name));
    EXPECT_EQ(VarToStr(after), VarToStr(c.after));
    // Back to the fixture's state for the next name.
    line->Name = "Line1";
    report.OnGetValue = nullptr;
    host.Dataset = nullptr;
    report.Dictionary->Variables.Clear();
    report.Dictionary->ClearCache();
    GlobalVariables->Clear();
    if (const int32_t i = EngineConstants->IndexOf("Later"); i >= 0) EngineConstants->Delete(i);
  }
  CurrentView = memo;
}

// A remembered name holds the parser's steps for its text; the parser forgetting its steps (it
// keeps a bounded number) must not leave the name running forgotten ones.
TEST_F(Values, RememberedNamesOutliveTheParserForgettingItsSteps) {
  for (int round = 0; round < 2; ++round) EXPECT_EQ(Value("1 + 2 * 3").AsInteger(), 7);
  for (int i = 0; i < 5000; ++i) ReportParser->Evaluate(IntToStr(i) + " + 1");
  EXPECT_EQ(Value("1 + 2 * 3").AsInteger(), 7);
}

// Functions resolve at every call: a library registered after the first evaluation answers the
// next one.
TEST_F(Values, LibraryRegisteredLaterAnswers) {
  class LaterLibrary : public TfrFunctionLibrary {
   public:
    LaterLibrary() { FunctionNames.Add("LATER"); }
    void EvalFunction(int32_t, const Variant&, const Variant&, const Variant&, Variant& value) override {
      value = 8;
    }
  };
  EXPECT_NE(Value("LATER(1) + 0"), Variant(8));
  RegisterFunctionLibrary("LaterLibrary", []() -> TfrFunctionLibrary* { return new LaterLibrary; });
  EXPECT_EQ(Value("LATER(1) + 0").AsInteger(), 8);
  UnregisterFunctionLibrary("LaterLibrary");
  EXPECT_NE(Value("LATER(1) + 0"), Variant(8));
}

}  // namespace
}  // namespace report_values_test
