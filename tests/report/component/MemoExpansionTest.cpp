// A memo keeps its lines as read for their brackets while their text stays the same, and each
// kept bracket keeps where the report remembered its lookup: edits of the memo's lines, names
// that appear, the report's remembered lookups being dropped and another report answering must
// all show on the very next expansion.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Strings.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "tests/report/component/ReportWithMemo.h"

namespace report_memo_expansion_test {
namespace {

class MemoExpansion : public ReportWithMemo {
 protected:
  void SetUp() override {
    ReportWithMemo::SetUp();
    CurrentView = memo;
  }
  void TearDown() override {
    CurrentView = nullptr;
    report.OnGetValue = nullptr;
    GlobalVariables->Clear();
  }
  std::vector<std::string> Expanded() {
    memo->ExpandText();
    std::vector<std::string> lines;
    for (int32_t i = 0; i < memo->ExpandedMemo->Count(); ++i) lines.push_back(memo->ExpandedMemo->Strings(i));
    return lines;
  }
  void SetLines(std::initializer_list<const char*> lines) {
    memo->Memo->Clear();
    for (const char* l : lines) memo->Memo->Add(l);
  }
};

TEST_F(MemoExpansion, KeptLinesFollowEveryEditOfTheMemo) {
  report.Dictionary->Variables.SetValueOf("Rate", "2 * 3");
  SetLines({"Sum [1 + 2] and [Rate #N2.2]", "plain", "[3 * 3]"});
  TStrings* lines = memo->Memo;
  const struct {
    const char* what;
    std::function<void()> edit;
    std::vector<std::string> expanded;
  } steps[] = {
      {"first expansion", [] {}, {"Sum 3 and 6.00", "plain", "9"}},
      {"again, unchanged", [] {}, {"Sum 3 and 6.00", "plain", "9"}},
      {"a line of the same length changed",
       [&] { lines->Put(0, "Sum [1 + 3] and [Rate #N2.2]"); },
       {"Sum 4 and 6.00", "plain", "9"}},
      {"a format suffix changed",
       [&] { lines->Put(0, "Sum [1 + 3] and [Rate #N2.1]"); },
       {"Sum 4 and 6.0", "plain", "9"}},
      {"a line inserted before the others",
       [&] { lines->Insert(0, "[10 / 4]"); },
       {"2.5", "Sum 4 and 6.0", "plain", "9"}},
      {"a line deleted", [&] { lines->Delete(1); }, {"2.5", "plain", "9"}},
      {"a bracket no longer closed", [&] { lines->Put(2, "open [1 + 1"); }, {"2.5", "plain", "open [1 + 1"}},
      {"brackets where there were none",
       [&] { lines->Put(1, "[1 + 1][2 + 2] [3]"); },
       {"2.5", "24 3", "open [1 + 1"}},
      {"a line break in the text",
       [&] { lines->Put(1, "a\r\nb [1 + 1]"); },
       {"2.5", "a", "b 2", "open [1 + 1"}},
      {"text only", [&] { memo->Flags |= flTextOnly; }, {"[10 / 4]", "a", "b [1 + 1]", "open [1 + 1"}},
      {"brackets again", [&] { memo->Flags &= ~flTextOnly; }, {"2.5", "a", "b 2", "open [1 + 1"}},
      {"the variable's text changed",
       [&] { SetLines({"[Rate]"}), report.Dictionary->Variables.SetValueOf("Rate", "5"); },
       {"5"}},
      {"emptied", [&] { lines->Clear(); }, {}},
      {"filled again", [&] { lines->Add(""), lines->Add("[1 + 1]"); }, {"", "2"}},
  };
  for (const auto& step : steps) {
    step.edit();
    EXPECT_EQ(Expanded(), step.expanded) << step.what;
  }
}

// The handler may edit the memo, and expand it again, while the memo expands: the line being
// expanded keeps the text it had, the lines after it are read as they are then, and the next
// expansion reads the edited lines.
TEST_F(MemoExpansion, HandlerEditingOrExpandingTheMemoMeanwhile) {
  SetLines({"[Edit] [1 + 1]", "[2 + 2]"});
  report.OnGetValue = TDetailEvent::Lambda([&](const AnsiString& name, Variant& value) {
    if (name != "Edit") return;
    memo->Memo->Put(0, "changed [3 + 3]");
    memo->Memo->Put(1, "[4 + 4]");
    memo->Memo->Add("added [5 + 5]");
    value = "edited";
  });
  EXPECT_EQ(Expanded(), (std::vector<std::string>{"edited 2", "8", "added 10"}));
  report.OnGetValue = nullptr;
  EXPECT_EQ(Expanded(), (std::vector<std::string>{"changed 6", "8", "added 10"}));

  // Edited and expanded again from inside: the inner expansion reads the edited line and fills
  // the list, the outer one goes on after it with the line as it was.
  SetLines({"[Again] [1 + 1]", "x [1 + 1]"});
  bool inner = false;
  report.OnGetValue = TDetailEvent::Lambda([&](const AnsiString& name, Variant& value) {
    if (name != "Again") return;
    if (inner) {
      value = "inner";
      return;
    }
    inner = true;
    memo->Memo->Put(0, "[Again] [1 + 1] [2 + 2]");
    memo->ExpandText();
    value = memo->ExpandedMemo->Count();
    inner = false;
  });
  EXPECT_EQ(Expanded(), (std::vector<std::string>{"inner 2 4", "x 2", "2 2", "x 2"}));
  EXPECT_EQ(Expanded(), (std::vector<std::string>{"inner 2 4", "x 2", "2 2 4", "x 2"}));
}

// A bracket's text once found nowhere and evaluated is reached through its kept place the next
// time; whatever makes the name known in between wins on the next expansion.
TEST_F(MemoExpansion, NamesAppearingBetweenExpansionsWin) {
  const struct {
    const char* text;
    const char* before;
    std::function<void()> define;
    const char* after;
  } cases[] = {
      {"2 + 3", "5", [&] { report.Dictionary->Variables.SetValueOf("2 + 3", "40"); }, "40"},
      {"1.5 * 2", "3", [&] { GlobalVariables->SetValueOf("1.5 * 2", 6); }, "6"},
      {"1.5 * 2", "3", [&] { EngineConstants->SetValueOf("1.5 * 2", 7); }, "7"},
      {"4 - 1", "3",
       [&] { report.OnGetValue = TDetailEvent::Lambda([](const AnsiString&, Variant& v) { v = 8; }); }, "8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetLines({c.text});
    memo->Memo->Put(0, AnsiString("[") + c.text + "]");
    for (int round = 0; round < 2; ++round) EXPECT_EQ(Expanded(), std::vector<std::string>{c.before});
    c.define();
    EXPECT_EQ(Expanded(), std::vector<std::string>{c.after});
    report.OnGetValue = nullptr;
    report.Dictionary->Variables.Clear();
    report.Dictionary->ClearCache();
    GlobalVariables->Clear();
    if (const int32_t i = EngineConstants->IndexOf(c.text); i >= 0) EngineConstants->Delete(i);
  }
}

// The kept place of a lookup holds only for the report and the remembered entries it was taken
// from: the report dropping its remembered lookups, or another report answering (one that is
// gone by the next expansion, too), sends the lookup through the report's own table again.
TEST_F(MemoExpansion, KeptLookupsHoldOnlyForTheirReportsTable) {
  SetLines({"[2 + 3] [7 * 6]"});
  for (int round = 0; round < 2; ++round) EXPECT_EQ(Expanded(), std::vector<std::string>{"5 42"});
  for (int i = 0; i < 5000; ++i) {  // more texts than the report remembers: it starts over
    Variant value;
    report.GetValue(IntToStr(i) + " + 0.5", value);
  }
  EXPECT_EQ(Expanded(), std::vector<std::string>{"5 42"});
  report.Dictionary->Variables.SetValueOf("2 + 3", "40");
  EXPECT_EQ(Expanded(), std::vector<std::string>{"40 42"});
  report.Dictionary->Variables.Clear();
  report.Dictionary->ClearCache();
  {
    TfrReport other(nullptr);
    other.MakeCurrent();
    for (int round = 0; round < 2; ++round) EXPECT_EQ(Expanded(), std::vector<std::string>{"5 42"});
    other.Dictionary->Variables.SetValueOf("7 * 6", "1");
    EXPECT_EQ(Expanded(), std::vector<std::string>{"5 1"});
  }
  report.MakeCurrent();
  EXPECT_EQ(Expanded(), std::vector<std::string>{"5 42"});
  report.Dictionary->Variables.SetValueOf("7 * 6", "2");
  EXPECT_EQ(Expanded(), std::vector<std::string>{"5 2"});
}

}  // namespace
}  // namespace report_memo_expansion_test
