// The expression language: values of expressions, the postfix bytes, the token readers, the
// callbacks' arguments, orderly failures, the named value list and the function splitter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Strings.h"
#include "report/FR_Pars.h"

namespace report_parser_test {
namespace {

// A parser whose callbacks answer from a table and note what they were asked.
class ParserFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    parser.OnValueRequest = TGetPValueEvent::Lambda([this](const AnsiString& name, Variant& value) {
      asked.push_back(name);
      if (auto it = values.find(name); it != values.end()) value = it->second;
    });
    parser.OnFunctionCall =
        TFunctionEvent::Lambda([this](const AnsiString& name, const Variant& a1, const Variant& a2,
                                      const Variant& a3, Variant& value) {
          calls.push_back({name, VarToStr(a1), VarToStr(a2), VarToStr(a3)});
          value = AnsiString("called");
        });
  }
  void TearDown() override { FormatSettings = DefaultFormatSettings(); }

  TfrParser parser;
  std::map<AnsiString, Variant> values;
  std::vector<AnsiString> asked;
  std::vector<std::vector<AnsiString>> calls;
};

struct Case {
  const char* expression;
  Variant value;
};
struct PostfixCase {
  const char* expression;
  std::string postfix;
};
struct CallCase {
  const char* expression;
  std::vector<AnsiString> call;
};

TEST_F(ParserFixture, ExpressionsGiveTheirValuesAndTypes) {
  const Case cases[] = {
      {"2+3*4", 14.0},
      {"(2+3)*4", 20.0},
      {"-2+3", 1.0},
      {"2*(-3)", -6.0},
      {"1 = 1", int32_t(1)},
      {"1 <> 1", int32_t(0)},
      {"2 >= 2", int32_t(1)},
      {"3 <= 2", int32_t(0)},
      {"NOT 0", int32_t(1)},
      {"not 5", int32_t(0)},
      {"5 > 3 and 2 > 1", int32_t(0)},  // (5 > (3 and 2)) > 1
      {"7/0", int32_t(0)},
      {"7/2", 3.5},
      {"7 mod 4", int32_t(3)},
      {"6 or 1", int32_t(7)},
      {"INT(2.9999999999999)", 3.0},
      {"INT(-2.5)", -2.0},
      {"INT 2.7 + 1", 3.0},
      {"FRAC(-2.25)", -0.25},
      {"FRAC(1.99999999999999)", 0.0},
      {"ROUND(2.5)", 2.0},
      {"ROUND(3.5)", 4.0},
      {"1,5 + 1", 2.5},
      {"1.5 + 1", 2.5},
      {"123456789012345.6 - 0,25", 123456789012345.35},
      {"007 * 2", 14.0},
      {"'it''s'", AnsiString("it's")},
      {"''''''", AnsiString("''")},
      {"'a' + 'b'", AnsiString("ab")},
      {"STR(3) + 'x'", AnsiString("3x")},
      {"IF(1 > 0, 'yes', 'no')", AnsiString("yes")},
      {"IF(0.9, 'yes', 'no')", AnsiString("no")},
      {"COPY('abcdef', 2, 3)", AnsiString("bcd")},
      {"TRUE", true},
      {"false", false},
      {"1+2;3", 3.0},
      {"", Variant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Variant v = parser.Evaluate(c.expression);
    EXPECT_EQ(VarType(v), VarType(c.value));
    EXPECT_TRUE(v == c.value) << VarToStr(v);
  }
}

TEST_F(ParserFixture, NumbersReadTheSameWhateverTheDecimalSeparator) {
  FormatSettings.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(parser.Evaluate("1,5 + 1").AsDouble(), 2.5);
  EXPECT_DOUBLE_EQ(parser.Evaluate("1.5 + 1").AsDouble(), 2.5);
  // Beyond the exact short form the framework conversion decides.
  EXPECT_DOUBLE_EQ(parser.Evaluate("0.1234567890123456789").AsDouble(), 0.1234567890123456789);
}

TEST_F(ParserFixture, OnlyTheChosenBranchOfIfIsEvaluated) {
  EXPECT_TRUE(parser.Evaluate("IF(0, [a], [b])").IsNull());
  EXPECT_EQ(asked, std::vector<AnsiString>{"b"});
}

TEST_F(ParserFixture, StringDateAndTimeConvertWithTheLocaleFormats) {
  const Variant d = parser.Evaluate("STRTODATE('3/4/2020')");
  EXPECT_EQ(VarType(d), varDate);
  EXPECT_DOUBLE_EQ(d.AsDouble(), EncodeDate(2020, 3, 4));
  EXPECT_DOUBLE_EQ(parser.Evaluate("STRTOTIME('6:00:00 AM')").AsDouble(), 0.25);
}

TEST_F(ParserFixture, NamesReachTheValueCallback) {
  values["MYVAR"] = 2;
  values["My Var"] = 40;
  EXPECT_TRUE(parser.Evaluate("[My Var] + myvar") == Variant(42));
  EXPECT_EQ(asked, (std::vector<AnsiString>{"My Var", "MYVAR"}));
  // A name the callback leaves alone is Null, which STR turns into the empty string.
  EXPECT_TRUE(parser.Evaluate("STR(x)") == Variant(""));
}

TEST_F(ParserFixture, UnknownCallsReachTheFunctionCallbackWithRawArgumentTexts) {
  const CallCase cases[] = {
      {"arr[2]", {"GETARRAY", "arr", " 2", ""}},
      {"F(1,(2,3),'x,y')", {"F", "1", "(2,3)", "'x,y'"}},
      {"sum( [a] , b )", {"SUM", " [a] ", " b ", ""}},
      {"g()", {"G", "", "", ""}},
      {"h(1,2,3,4)", {"H", "1", "3", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    calls.clear();
    EXPECT_TRUE(parser.Evaluate(c.expression) == Variant("called"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], c.call);
  }
}

TEST_F(ParserFixture, PostfixBytes) {
  const PostfixCase cases[] = {
      {"2+3*4", "2 3 4 *+"},
      {"a >= 1", "a 1 \x01"},
      {"a<=1", "a 1 \x02"},
      {"a<>b", "a b \x03"},
      {"5 > 3 and 2 > 1", "5 3 2 \x05>1 >"},
      {"a or b", "a b \x04"},
      {"-x", "x \x09"},
      {"+x", "x \x0A"},
      {"not x", "x \x0C"},
      {"7 mod 2", "7 2 \x0D"},
      {"int(x)", "x \x06"},
      {"frac x", "x \x07"},
      {"str x", "x \x0B"},
      {"round x", "x \x0E"},
      {"F(1, 2) + [My Var]", "F(1, 2)[My Var] +"},
      {"arr[i + 1] * 'q''s'", "arr[i + 1] 'q''s' *"},
      {"2*-3", "2 *3 \x09"},
      {"a\r;b", "a "},
      {"x+a;b", "x a +"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(parser.ToPostfix(c.expression), c.postfix);
  }
}

TEST_F(ParserFixture, FailuresRaiseInOrder) {
  // The sign binds looser than "*", so "*" finds one value only.
  EXPECT_THROW(parser.Evaluate("2*-3"), EParserError);
  EXPECT_THROW(parser.Evaluate("-"), EParserError);
  std::string many;
  for (int i = 0; i < 33; ++i) many += "1 ";
  EXPECT_NO_THROW(parser.EvalPostfix(many.substr(0, 64)));
  EXPECT_THROW(parser.EvalPostfix(many), EParserError);
  EXPECT_THROW(parser.Evaluate("7 mod 0"), EVariantError);
  EXPECT_THROW(parser.Evaluate("IF(TRUE, 1, 2)"), EConvertError);
  EXPECT_THROW(parser.Evaluate("COPY('abc', 'x', 1)"), EConvertError);
  EXPECT_THROW(parser.Evaluate("1.2.3"), EConvertError);
  EXPECT_THROW(parser.Evaluate("STRTODATE('no date')"), EConvertError);
  try {
    parser.Evaluate("F(1, 2");
    ADD_FAILURE() << "no exception";
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message, "");
  }
}

TEST_F(ParserFixture, UnterminatedLiteralsAndBlocksRunToTheEnd) {
  EXPECT_TRUE(parser.Evaluate("'abc") == Variant("abc "));
  parser.Evaluate("[a b");
  EXPECT_EQ(asked, std::vector<AnsiString>{"a b"});
}

TEST_F(ParserFixture, DeepNestingIsRefusedNotRecursedWithoutEnd) {
  std::string ifs;
  for (int i = 0; i < 1000; ++i) ifs += "IF(1, ";
  ifs += "1";
  for (int i = 0; i < 1000; ++i) ifs += ", 0)";
  EXPECT_THROW(parser.Evaluate(ifs), EParserError);
  // Brackets cost no recursion at all.
  const std::string brackets = std::string(100000, '(') + "7" + std::string(100000, ')');
  EXPECT_TRUE(parser.Evaluate(brackets) == Variant(7.0));
  // A callback that evaluates its own name again is stopped too.
  parser.OnValueRequest =
      TGetPValueEvent::Lambda([this](const AnsiString&, Variant& v) { v = parser.Evaluate("[X]"); });
  EXPECT_THROW(parser.Evaluate("[X]"), EParserError);
}

TEST_F(ParserFixture, TextsAreReadOnceButValuesAreAskedForEachTime) {
  values["A"] = 1;
  EXPECT_TRUE(parser.Evaluate("a + 1") == Variant(2));
  values["A"] = 5;
  EXPECT_TRUE(parser.Evaluate("a + 1") == Variant(6));
  // Read as postfix the same text is another one: "+" finds one value only.
  EXPECT_THROW(parser.EvalPostfix("a + 1"), EParserError);
  EXPECT_TRUE(parser.EvalPostfix("a 1 +") == Variant(6));
  // Evaluations made while another runs may fill the parser's store of texts past its limit; the
  // running one goes on unharmed, and the store starts over afterwards.
  parser.OnValueRequest = TGetPValueEvent::Lambda([this](const AnsiString& name, Variant& v) {
    if (name == "B")
      for (int i = 0; i < 5000; ++i) parser.Evaluate(IntToStr(i) + " + 0");
    v = name == "B" ? 2 : 1;
  });
  EXPECT_TRUE(parser.Evaluate("[B] + [C] * 3") == Variant(5));
  EXPECT_TRUE(parser.Evaluate("[C] + 4") == Variant(5));
}

// Expressions of numbers and the four operators run on plain doubles; multiplied by a name
// worth 1.0 the same expression takes the variant road.  Both must give the same value, bit for
// bit, divisions by zero and negated zeros included.
TEST_F(ParserFixture, PlainArithmeticAgreesWithVariants) {
  values["ONE"] = 1.0;
  const char* const numbers[] = {"0", "0.0", "1", "3", "0.1", "2.5", "7", "1000000", "123456789012345", ",5"};
  const char* const operators[] = {" + ", " - ", " * ", " / "};
  // The quotient is taken in extended precision first: rounding it twice differs here.
  std::vector<AnsiString> texts = {"0.001 / 1.49", "-0", "-(3 - 3)", "2 / 0 + 1", "5 - 0 / 0"};
  std::mt19937 random(28);
  for (int i = 0; i < 3000; ++i) {
    AnsiString& text = texts.emplace_back(random() % 4 == 0 ? "-" : "");
    const int terms = int(random() % 6) + 1;
    for (int t = 0; t < terms; ++t) {
      if (t > 0) text += operators[random() % 4];
      const bool group = random() % 5 == 0;
      if (group) text += random() % 2 ? "(-" : "(";
      text += numbers[random() % std::size(numbers)];
      if (group) text += AnsiString(operators[random() % 4]) + numbers[random() % std::size(numbers)] + ")";
    }
  }
  for (const AnsiString& text : texts) {
    SCOPED_TRACE(text);
    const Variant plain = parser.Evaluate(text);
    const Variant variant = parser.Evaluate("(" + text + ") * ONE");
    if (plain.VType() == varDouble) {
      ASSERT_EQ(variant.VType(), varDouble);
      const double a = plain.AsDouble(), b = variant.AsDouble();
      EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b))) << a << " " << b;
    } else {  // a division by zero gave Integer 0, which the product turns into a Double
      EXPECT_EQ(VarToStr(plain), VarToStr(variant));
    }
  }
}

TEST(ReportTokenReaders, ReadersStopWhereTheyShould) {
  int32_t p = 1;
  EXPECT_EQ(ReadIdentifier("  ab,c;d]e+f", p), "ab,c;d]e");
  EXPECT_EQ(p, 11);
  p = 1;
  EXPECT_EQ(ReadIdentifier("\"a b\"(x", p), "\"a b\"");
  p = 1;
  EXPECT_EQ(ReadIdentifier("(x", p), "");
  EXPECT_EQ(p, 1);

  p = 2;
  EXPECT_EQ(ReadQuoted("x'a''b'c", p), "'a''b'");
  EXPECT_EQ(p, 8);

  int32_t start = 1;
  p = 0;
  EXPECT_EQ(ReadBracketBlock("ab[c[d]']'\"[\"e]f", start, p), "c[d]']'\"[\"e");
  EXPECT_EQ(start, 3);
  EXPECT_EQ(p, 15);
  start = 1;
  EXPECT_EQ(ReadBracketBlock("no block", start, p), "");
  // From a "[": quotes and inner brackets met before the first "]" carry the block past it.
  const struct {
    const char* text;
    const char* block;
    int32_t end;
  } fromBracket[] = {{"[a + b] x", "a + b", 7},
                     {"[a']'b]c", "a']'b", 7},
                     {"[a\"]\"b]", "a\"]\"b", 7},
                     {"[a[b]c]d", "a[b]c", 7},
                     {"[]", "", 2},
                     {"[abc", "abc", 5},
                     {"[a]'b]", "a", 3}};
  for (const auto& c : fromBracket) {
    start = 1;
    EXPECT_EQ(ReadBracketBlock(c.text, start, p), c.block) << c.text;
    EXPECT_EQ(start, 1) << c.text;
    EXPECT_EQ(p, c.end) << c.text;
  }

  AnsiString a1, a2, a3;
  p = 2;
  ReadArguments("f(a, (b,c), ')', d)+1", p, a1, a2, a3);
  EXPECT_EQ(a1, "a");
  EXPECT_EQ(a2, " ')'");  // a fourth argument moves the third into the second
  EXPECT_EQ(a3, " d");
  EXPECT_EQ(p, 20);
}

// A block read from its "[" is scanned many characters at a time: it must end where the
// character-by-character walk (the same text read from before the "[") ends it, wherever the first
// quote or bracket falls, inside or past the first sixteen characters.
TEST(ReportTokenReaders, BlocksFromTheirBracketEndWhereTheWalkEndsThem) {
  for (const char first : {']', '[', '"', '\''})
    for (int32_t at = 0; at < 40; ++at) {
      const AnsiString text = "x[" + AnsiString(size_t(at), 'a') + first + "b]c'd]e\"]f";
      int32_t walkStart = 1, walkEnd = 0, start = 2, end = 0;
      const AnsiString walked = ReadBracketBlock(text, walkStart, walkEnd);
      ASSERT_EQ(walkStart, 2) << text;
      EXPECT_EQ(ReadBracketBlock(text, start, end), walked) << text;
      EXPECT_EQ(start, 2) << text;
      EXPECT_EQ(end, walkEnd) << text;
    }
}

TEST(ReportVariables, NamesAreUniqueAndCaseInsensitive) {
  TfrVariables v;
  v.SetValueOf("Total", 1);
  v.SetValueOf("beta", 2);
  v.SetValueOf("TOTAL", 3);
  EXPECT_EQ(v.Count(), 2);
  EXPECT_TRUE(v.ValueOf("total") == Variant(3));
  EXPECT_TRUE(v.ValueOf("none").IsNull());
  EXPECT_EQ(v.NameAt(0), "Total");
  EXPECT_EQ(v.NameAt(5), "");
  EXPECT_TRUE(v.ValueAt(-1) == Variant(0));
  v.SetSorted(true);
  v.SetValueOf("alpha", 9);
  EXPECT_EQ(v.NameAt(0), "alpha");
  EXPECT_EQ(v.IndexOf("BETA"), 1);
  v.SetNameAt(0, "zeta");
  EXPECT_EQ(v.IndexOf("zeta"), 2);
  EXPECT_TRUE(v.ValueOf("zeta") == Variant(9));
  v.Delete(7);
  v.Delete(0);
  EXPECT_EQ(v.Count(), 2);
  v.Clear();
  EXPECT_EQ(v.Count(), 0);
}

// Names are found through an index of their folded spellings: after every change it must answer
// as the plain list's comparison does, accents and case of code page 1252 included.
TEST(ReportVariables, LookupAgreesWithTheListComparisonThroughChanges) {
  TfrVariables v;
  TStringList model;
  const char* const probes[] = {"Total",
                                "TOTAL",
                                "total ",
                                "\xC4rger",
                                "\xE4RGER",
                                "Arger",
                                "\xDF",
                                "SS",
                                "s",
                                "Stra\xDF"
                                "e",
                                "STRA\xDF"
                                "E",
                                "Page1.Memo",
                                "page1.memo",
                                "1.5 * 3",
                                "",
                                "zeta",
                                "ZETA",
                                "Beta"};
  auto agree = [&](const char* step) {
    for (const char* probe : probes)
      EXPECT_EQ(v.IndexOf(probe), model.IndexOf(probe)) << step << ": " << probe;
  };
  for (const char* name : {"Total", "\xC4rger",
                           "Stra\xDF"
                           "e",
                           "Page1.Memo", "1.5 * 3", "beta"}) {
    v.SetValueOf(name, 1);
    model.Add(name);
  }
  agree("added");
  v.SetValueOf("TOTAL", 2);  // an existing name keeps its one entry
  agree("set again");
  v.SetNameAt(0, "zeta");
  model.Put(0, "zeta");
  agree("renamed");
  v.Delete(1);
  model.Delete(1);
  agree("deleted");
  v.Clear();
  model.Clear();
  agree("cleared");
}

TEST(ReportFunctionSplitter, FindsMatchingCallsThroughArgumentsAndVariables) {
  TStringList match, found;
  match.Add("SUM");
  match.Add("count");
  TfrVariables vars;
  vars.SetValueOf("Total", "sum([Qty]) * 2");
  TfrFunctionSplitter splitter(&match, &found, &vars);
  splitter.Split("IF(Count(x) > 0, Sum(SUM(a)), 'sum(b)') + Total");
  splitter.Split("[Total]");
  splitter.Split("'sum(c)'");
  std::vector<AnsiString> texts;
  for (int32_t i = 0; i < found.Count(); ++i) texts.push_back(found.Strings(i));
  EXPECT_EQ(texts,
            (std::vector<AnsiString>{"Count(x)", "SUM(a)", "Sum(SUM(a))", "sum([Qty])", "sum([Qty])"}));

  // Variables that refer to each other end in the parser error, not in endless (or, mentioned
  // twice, exponential) recursion; deep nesting without a cycle does too.
  vars.SetValueOf("A", "B + B");
  vars.SetValueOf("B", "A + A");
  EXPECT_THROW(splitter.Split("A"), EParserError);
  EXPECT_THROW(splitter.Split(std::string(2000, '[') + "x"), EParserError);
  EXPECT_THROW(splitter.Split(std::string(1000, 'f') + std::string(1000, '(') + std::string(1000, ')')),
               EParserError);
}

}  // namespace
}  // namespace report_parser_test
