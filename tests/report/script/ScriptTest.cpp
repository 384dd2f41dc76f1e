// The script interpreter: compiled lines and targets, compiler messages with their line and
// column, running (loops, labels, EXIT, stopping), and the limits on size, labels and nesting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "report/FR_Intrp.h"

namespace report_script_test {
namespace {

// Keeps variables in a TfrVariables and notes the function calls with their argument texts.
class TTestInterpretator : public TfrInterpretator {
 public:
  // Leaves value as it was when the name is not in vars, so an unknown variable reads as whatever
  // the interpreter passed in.
  void ReadVariable(const AnsiString& name, Variant& value) override {
    if (vars.IndexOf(name) >= 0) value = vars.ValueOf(name);
  }
  void AssignVariable(const AnsiString& name, const Variant& value) override { vars.SetValueOf(name, value); }
  void CallFunction(const AnsiString& name, const Variant& a1, const Variant& a2, const Variant& a3,
                    Variant& value) override {
    // Records the call as name|a1|a2|a3, so a test can check both the name the interpreter passes
    // (upper-cased in the expectations below) and the exact argument texts, leading spaces
    // included.
    calls.push_back(name + "|" + VarToStr(a1) + "|" + VarToStr(a2) + "|" + VarToStr(a3));
    if (onCall) onCall();
    // Every call yields 0 to the script.
    value = 0;
  }
  // Counts every check and answers true once the count reaches stopAfter; the default of 1 << 30
  // is never reached by these scripts.
  bool StopRequested() override { return ++stopChecks >= stopAfter; }

  TfrVariables vars;
  std::vector<AnsiString> calls;
  std::function<void()> onCall;
  int stopChecks = 0;
  int stopAfter = 1 << 30;
};

class ScriptFixture : public ::testing::Test {
 protected:
  // Compiles text (lines separated by "\n") and describes the compiled lines.
  std::vector<AnsiString> Compile(const AnsiString& text) {
    TStringList source;
    source.SetText(text);
    // The errors in the tests below show that each compile replaces the earlier contents of
    // compiled and errors, so one fixture can compile many cases in turn.
    interp.CompileScript(&source, &compiled, &errors);
    std::vector<AnsiString> out;
    for (int32_t i = 0; i < compiled.Count(); ++i) {
      const AnsiString line = compiled.Strings(i);
      // Bytes 1 and 2 hold the jump target little-endian: the bytes 0x64, 0x00 give 0x64 | (0 <<
      // 8) = 100.
      const int target = line.size() >= 3 ? uint8_t(line[1]) | (uint8_t(line[2]) << 8) : -1;
      // Lines whose first byte is none of the three markers are assignments, stored as the
      // variable name followed by the expression.
      if (line[0] == frline::JumpIfFalse)
        out.push_back("ifnot->" + std::to_string(target) + " " + line.substr(3));
      else if (line[0] == frline::Jump)
        out.push_back("goto->" + std::to_string(target));
      else if (line[0] == frline::Expression)
        out.push_back("do " + line.substr(1));
      else
        out.push_back("set " + line);
    }
    return out;
  }
  std::vector<AnsiString> Errors() const {
    std::vector<AnsiString> out;
    for (int32_t i = 0; i < errors.Count(); ++i) out.push_back(errors.Strings(i));
    return out;
  }
  void Run(const AnsiString& text) {
    Compile(text);
    // ASSERT_EQ in a helper only returns from Run, so a compile error skips RunScript but the
    // calling test goes on.
    ASSERT_EQ(errors.Count(), 0) << errors.Strings(0);
    interp.RunScript(&compiled);
  }

  TTestInterpretator interp;
  TStringList compiled, errors;
};

using Lines = std::vector<AnsiString>;
struct CompileCase {
  const char* source;
  Lines lines;
};
struct MessageCase {
  const char* source;
  const char* error;
};

TEST_F(ScriptFixture, StatementsCompileToTheirLinesAndTargets) {
  // In the if case, ifnot->3 jumps to the else assignment at index 3 and goto->4 skips past it;
  // for and while jump back to their test, and repeat jumps to 0 while its condition is false. A
  // top-level statement without begin compiles alone, with no error for what follows. With a
  // repeated label 10, goto binds to index 0, the first definition. Braces and // start comments,
  // but not inside quotes.
  const CompileCase cases[] = {
      {"x := 1", {"set x 1 "}},
      {"x := 1 y := 2", {"set x 1 "}},
      {"begin if [Qty] > 10 then Color := clRed else Color := clWhite end",
       {"ifnot->3 [Qty] 10 >", "set Color clRed ", "goto->4", "set Color clWhite "}},
      {"while i < 3 do i := i + 1", {"ifnot->3 i 3 <", "set i i 1 +", "goto->0"}},
      {"for i := 1 to 3 do x := x + i", {"set i 1 ", "ifnot->5 i 3 \x02", "set x x i +", "set i i 1 +", "goto->1"}},
      {"repeat i := i + 1 until i >= 5", {"set i i 1 +", "ifnot->0 i 5 \x01"}},
      {"NewPage;", {"do NewPage(0)"}},
      {"exit", {"do exit(0)"}},
      {"exit(0)", {"do exit(0)"}},
      {"a[2] := 5", {"do SETARRAY(a, 2,  5)"}},
      {"begin goto 10; x := 1; 10: x := 0 end", {"goto->2", "set x 1 ", "set x 0 "}},
      {"begin 10: x := 1; 10: x := 2; goto 10 end", {"set x 1 ", "set x 2 ", "goto->0"}},
      {"begin { a note } x := 1; // to the end\n y := 2 end", {"set x 1 ", "set y 2 "}},
      {"if a then b := '{not a comment}' else begin end", {"ifnot->3 a ", "set b '{not a comment}' ", "goto->3"}},
      {"begin ) end", {"do "}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Compile(c.source), c.lines);
    EXPECT_EQ(errors.Count(), 0);
  }
}

// The same list is given as source and target: it ends with the two compiled lines, and the second
// is the assignment "y 2 " with no marker byte.
TEST_F(ScriptFixture, SourceAndCompiledMayBeOneList) {
  TStringList list;
  list.SetText("begin x := 1; y := 2 end");
  interp.CompileScript(&list, &list, &errors);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(1), "y 2 ");
}

TEST_F(ScriptFixture, EachCompilerMessageNamesLineAndColumn) {
  // Columns are 1-based and count every character, comments included: in "if x {c} > 1 x := 2" the
  // second x is at column 14. Input that ends early is reported on the line after the last one, at
  // column 0.
  const MessageCase cases[] = {
      {"if x > 1 x := 2", "Line 1/10: Need \"then\" here"},
      {"begin x := 1 y := 2 end", "Line 1/14: Need \";\" or \"end\" here"},
      {"repeat x := 1 y", "Line 1/15: Need \";\" or \"until\" here"},
      {"while x < 1 x := 1", "Line 1/13: Need \"do\" here"},
      {"for i := 1 do x", "Line 1/12: Need \"to\" here"},
      {"for i := 1 to 3 x", "Line 1/17: Need \"do\" here"},
      {"goto x", "Line 1/6: \"goto\" label must be a number"},
      {"x = 1", "Line 1/3: Need \":=\" here"},
      {"x := (1 + 2", "Line 2/0: Need \")\" here"},
      {"x := a[1", "Line 2/0: Need \"]\" here"},
      {"x := f(1 2)", "Line 1/10: Need \",\" or \")\" here"},
      {"begin\n  { a comment }\n  if x > 1 x := 2\nend", "Line 3/12: Need \"then\" here"},
      {"if x {c} > 1 x := 2", "Line 1/14: Need \"then\" here"},
      {"begin // note\nx := 1 y\nend", "Line 2/8: Need \";\" or \"end\" here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Compile(c.source);
    EXPECT_EQ(Errors(), Lines{c.error});
  }
}

TEST_F(ScriptFixture, LinesBeforeAnErrorStayCompiled) {
  // The two lines compiled before the error are kept in compiled; only the third statement is
  // lost.
  EXPECT_EQ(Compile("begin x := 1; y := 2 z end"), (Lines{"set x 1 ", "set y 2 "}));
  EXPECT_EQ(Errors(), Lines{"Line 1/22: Need \";\" or \"end\" here"});
}

TEST_F(ScriptFixture, RunningLoopsLeaveTheirValues) {
  interp.vars.SetValueOf("x", 0);
  // A for loop leaves its counter one past the bound (4), and x = 1 + 2 + 3 = 6.
  Run("for i := 1 to 3 do x := x + i");
  EXPECT_TRUE(interp.vars.ValueOf("i") == Variant(4));
  EXPECT_TRUE(interp.vars.ValueOf("x") == Variant(6));

  // The while loop stops at n = 3, then the repeat doubles it to 6, 12 and 24 and stops at the
  // first value above 20.
  Run("begin n := 0; while n < 3 do n := n + 1; repeat n := n * 2 until n > 20 end");
  EXPECT_TRUE(interp.vars.ValueOf("n") == Variant(24));

  Run("if n > 100 then r := 'big' else r := 'small'");
  EXPECT_TRUE(interp.vars.ValueOf("r") == Variant("small"));
}

TEST_F(ScriptFixture, GotoJumpsToItsLabel) {
  // k counts up to 4 through label 5, and the goto to the undefined label 99 means k := 100 never
  // runs.
  Run("begin k := 0; 5: k := k + 1; if k < 4 then goto 5; goto 99; k := 100 end");
  // An undefined label ends the run.
  EXPECT_TRUE(interp.vars.ValueOf("k") == Variant(4));
}

TEST_F(ScriptFixture, ExitStopsTheRun) {
  // Both the bare keyword and the call form end the run before x := 2.
  for (const char* source : {"begin x := 1; exit; x := 2 end", "begin x := 1; Exit(0); x := 2 end"}) {
    SCOPED_TRACE(source);
    Run(source);
    EXPECT_TRUE(interp.vars.ValueOf("x") == Variant(1));
  }
}

TEST_F(ScriptFixture, CallsReachTheFunctionHookWithTheirTexts) {
  // NewPage without arguments is passed 0; the array assignment reaches the hook as SETARRAY with
  // its argument texts as written, spaces kept.
  Run("begin NewPage; a[2] := 5; ShowBand(Band1) end");
  EXPECT_EQ(interp.calls, (Lines{"NEWPAGE|0||", "SETARRAY|a| 2|  5", "SHOWBAND|Band1||"}));
}

TEST_F(ScriptFixture, AnEndlessLoopCanBeStopped) {
  // The third check returns true, and a count of exactly 3 shows that no further check runs after
  // it.
  interp.stopAfter = 3;
  Run("while 1 = 1 do x := 1");
  EXPECT_EQ(interp.stopChecks, 3);
}

TEST_F(ScriptFixture, SlowLinesAreStoppedByTimeAsWellAsByCount) {
  // Each call takes 50 ms: the stop check may not wait for thousands of lines.
  TFakeClock clock(1000);
  TClockScope scope(clock);
  // Each Slow call moves the fake clock 50 ms, so at most 16 calls allow at most 800 ms of fake
  // time before the first stop check.
  interp.onCall = [&] { clock.Advance(50); };
  interp.stopAfter = 1;
  Run("while 1 = 1 do Slow");
  EXPECT_EQ(interp.stopChecks, 1);
  EXPECT_LE(interp.calls.size(), 16u);
}

TEST_F(ScriptFixture, EvaluationErrorsStopTheRun) {
  // mod 0 raises EVariantError out of RunScript, and x := 2 never runs.
  Compile("begin x := 1; y := 7 mod 0; x := 2 end");
  EXPECT_THROW(interp.RunScript(&compiled), EVariantError);
  EXPECT_TRUE(interp.vars.ValueOf("x") == Variant(1));
}

// Lines of 99 characters plus the line end: n lines fill n * 100 bytes of the work area.
AnsiString PaddedScript(int lines) {
  // Each line is padded to 99 characters and ends with "\n", so n lines are n * 100 bytes.
  auto pad = [](AnsiString s) { return s + AnsiString(99 - s.size(), ' ') + "\n"; };
  AnsiString text = pad("begin");
  for (int i = 2; i < lines; ++i) text += pad("x := 1;");
  return text + pad("end");
}

TEST_F(ScriptFixture, SourcesBeyondTheWorkAreaAreRefused) {
  // 320 lines make 32000 bytes and are accepted; begin and end compile to nothing, which leaves
  // 318 lines.
  Compile(PaddedScript(320));
  EXPECT_EQ(errors.Count(), 0);
  EXPECT_EQ(compiled.Count(), 318);
  // 321 lines make 32100 bytes; the error names the last line, column 1, and no compiled line is
  // kept.
  Compile(PaddedScript(321));
  EXPECT_EQ(Errors(), Lines{"Line 321/1: Script is longer than 32000 bytes"});
  EXPECT_EQ(compiled.Count(), 0);
}

TEST_F(ScriptFixture, MoreThan101LabelsAreRefused) {
  auto labelled = [](int labels) {
    AnsiString text = "begin\n";
    // Label i sits on source line i + 1, after the "begin" line.
    for (int i = 1; i <= labels; ++i) text += std::to_string(i) + ": x := 1;\n";
    return text + "goto 101\nend";
  };
  Compile(labelled(101));
  EXPECT_EQ(errors.Count(), 0);
  // The 101 labelled statements fill indexes 0 to 100, so the goto lands at index 101 with target
  // 100, the last label.
  EXPECT_EQ(compiled.Strings(101), AnsiString("\x02\x64", 2) + '\0');
  Compile(labelled(102));
  EXPECT_EQ(Errors(), Lines{"Line 103/1: More than 101 labels"});
}

TEST_F(ScriptFixture, ExtremeNestingGivesAnErrorNotACrash) {
  const std::string sources[] = {
      [] {
        std::string s;
        for (int i = 0; i < 5000; ++i) s += "begin ";
        return s;
      }(),
      "x := " + std::string(30000, '('),
      [] {
        std::string s;
        for (int i = 0; i < 3000; ++i) s += "if a then ";
        return s;
      }(),
      "x := " + std::string(30000, '-') + "1",
      "x := " + std::string(10000, '[') + "a",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 20));
    Compile(source);
    ASSERT_EQ(errors.Count(), 1);
    // Each source, however deep, must give exactly one message in the "Line l/c: text" form rather
    // than overflowing the stack.
    EXPECT_NE(errors.Strings(0).find(": "), AnsiString::npos);
  }
  // Long flat expressions are loops, not recursion.
  std::string sum = "x := 1";
  for (int i = 0; i < 7000; ++i) sum += " + 1";
  Run(sum);
  // 7000 additions on top of 1 give 7001, and the result compares as a double.
  EXPECT_TRUE(interp.vars.ValueOf("x") == Variant(7001.0));
}

TEST_F(ScriptFixture, CollectFunctionCallsSplitsEveryLine) {
  Compile("begin if SUM([a]) > 1 then x := COUNT(b); Avg(c) end");
  TStringList match, found;
  match.Add("SUM");
  match.Add("COUNT");
  match.Add("AVG");
  TfrVariables vars;
  // Names from match are found regardless of case (Avg matches AVG), in the order they appear, and
  // each is returned with its argument text as written in the source.
  interp.CollectFunctionCalls(&compiled, &match, &vars, &found);
  ASSERT_EQ(found.Count(), 3);
  EXPECT_EQ(found.Strings(0), "SUM([a])");
  EXPECT_EQ(found.Strings(1), "COUNT(b)");
  EXPECT_EQ(found.Strings(2), "Avg(c)");
}

}  // namespace
}  // namespace report_script_test
