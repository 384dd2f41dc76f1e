// The GO/NG list against the simulated instrument: the judgement of each current reading, a run
// that writes one record per row in order into its result table, a stop by the user that writes
// nothing, and the result tables' names, failures and damage that leave stored tables as they
// were.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/runtime/Files.h"
#include "platform/runtime/NumText.h"
#include "tests/app/runs/RunsTest.h"
#include "tests/support/TestOutput.h"
#include "tests/support/Watchdog.h"
#include "widgets/iSevenSegmentAnalog.h"

namespace {

using namespace runs_test;

class GoNG : public GoNGRuns {
 protected:
  std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A result table holding rows, made as another run would have left it.
  void StoredTable(const std::string& file, const Rows& rows) {
    fs::create_directories(DbFolder());
    CreateResultTable((DbFolder() / file).string());
    for (const auto& r : rows)
      Sql(file, "INSERT INTO \"" + fs::path(file).stem().string() + "\" VALUES ('" + r[0] + "','" + r[1] +
                    "','" + r[2] + "','" + r[3] + "','" + r[4] + "')");
  }
  static bool Unlocked(TForm_Main* f) {
    return !f->Link()->FRunActive && !f->Link()->FGoNGActive && !f->Timer_RunGoNG->GetEnabled() &&
           f->TeThemeButton_GoNGRun->GetEnabled() && f->TeThemeButton_ReportOperation->GetEnabled() &&
           !f->TeThemeButton_GoNGStop->GetEnabled() && f->Panel_ScanVoltageCommandPanel->GetEnabled() &&
           f->Panel_RunProgramPanel->GetEnabled() && f->TeThemeGroupBox_ToolBar->GetEnabled();
  }
};

TEST_F(GoNG, EveryReadingIsJudgedInclusivelyAndTheLastOneStands) {
  TForm_Main* f = Form();
  TAdvStringGrid* g = f->TeThemeStringGridGoNg;
  SetGoNGRows({{"1", "1", "0", "2"}, {"2", "0,8", "0,2", "2"}});
  const struct {
    int32_t step;
    double reading;
    const char* real;
    const char* result;
  } cases[] = {
      {0, 0.5, "0.5", "Pass"},   {0, 1, "1", "Pass"},     {0, 0, "0", "Pass"},
      {0, 1.2, "1.2", "NoPass"}, {0, 0.5, "0.5", "Pass"}, {1, 0.2, "0.2", "Pass"},
      {1, 0.1, "0.1", "NoPass"}, {1, 0.8, "0.8", "Pass"}, {1, 0.81, "0.81", "NoPass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    f->FStepIndex = c.step;
    f->iSevenSegmentAnalog_PresentCurrent->SetValue(c.reading);
    f->JudgeGoNGStep();
    EXPECT_EQ(g->GetCells(2, c.step + 1), c.real);
    EXPECT_EQ(g->GetCells(6, c.step + 1), c.result);
  }
  EXPECT_EQ(g->GetCells(6, 1), "Pass") << "the other row keeps its last result";
}

TEST_F(GoNG, ARunSendsEachStepsVoltageAndWritesOneRecordPerRowInOrder) {
  sim_->With([](TInstrument& i) {
    i.Execute("OUTP 1");
    i.Execute("CURR 1.2");
  });
  TForm_Main* f = Started();
  SetGoNGRows({{"1", "0.2", "0.05", "2"}, {"5", "0.3", "0", "2"}, {"2", "1", "0.1", "2"}});
  f->TeThemeEdit2->SetText("Run7");
  f->TeThemeStringGridGoNg->SetCells(6, 3, "Pass");  // an earlier run's result does not stay
  const size_t from = Wire().size();
  Click("TeThemeButton_GoNGRun");
  EXPECT_TRUE(f->Link()->FGoNGActive);
  EXPECT_FALSE(f->TeThemeButton_ReportOperation->GetEnabled());
  EXPECT_FALSE(f->Panel_RunProgramPanel->GetEnabled());
  EXPECT_EQ(f->TeThemeStringGridGoNg->GetCells(6, 3), "");
  TAdvStringGrid* g = f->TeThemeStringGridGoNg;
  auto judged = [&](int32_t row, const char* result, const char* real) {
    return Until([&] { return g->GetCells(6, row) == result && g->GetCells(2, row) == real; });
  };
  ASSERT_TRUE(judged(1, "Pass", "0.1"));
  Run(1990);
  EXPECT_EQ(WireLinesStarting("VOLT ", from).size(), 1u);
  Run(10);
  ASSERT_TRUE(judged(2, "NoPass", "0.5"));
  Run(2000);
  ASSERT_TRUE(judged(3, "Pass", "0.2"));
  EXPECT_FALSE(fs::exists(DbFolder() / "Run7.db")) << "nothing is written before the last step ends";
  Run(2000);
  EXPECT_TRUE(Unlocked(f));
  EXPECT_EQ(WireLinesStarting("VOLT ", from),
            (Lines{"VOLT 1;:SYST:ERR?", "VOLT 5;:SYST:ERR?", "VOLT 2;:SYST:ERR?"}));
  EXPECT_EQ(WireLinesStarting("CURR ", from), Lines{}) << "a GO/NG step sends no current";
  EXPECT_EQ(ReadTable("Run7.db"), (Rows{{"1", "0.1", "0.2", "0.05", "Pass"},
                                        {"5", "0.5", "0.3", "0", "NoPass"},
                                        {"2", "0.2", "1", "0.1", "Pass"}}));
  f->TeThemePageControl1->SetActivePage(f->TeThemePageControl1->GetPage(2));
  f->TeThemePageControl1Change(nullptr);
  f->TeThemeStringGridGoNg->SetCol(1);
  Pump();
  SaveWindowPng(f->Handle(), OutputPath("runs-gong-page.png"));

  // Stopped by hand: nothing written.  Let to finish: the table holds this run alone.
  SetGoNGRows({{"3", "0.2", "0", "1"}});
  Click("TeThemeButton_GoNGRun");
  Run(500);
  Click("TeThemeButton_GoNGStop");
  EXPECT_TRUE(Unlocked(f));
  Run(3000);
  EXPECT_EQ(ReadTable("Run7.db").size(), 3u);
  Click("TeThemeButton_GoNGRun");
  ASSERT_TRUE(judged(1, "NoPass", "0.3"));
  Run(1000);
  EXPECT_EQ(ReadTable("Run7.db"), (Rows{{"3", "0.3", "0.2", "0", "NoPass"}}));
}

// The instrument goes away during a run, or is not there at all: the user is told at once, and
// at the end the steps without a reading are named and the user asked before the stored results
// are replaced.  No keeps them; Yes writes the run as it came (empty where no reading came).
TEST_F(GoNG, ARunThatLosesItsInstrumentSaysSoAndAsksBeforeReplacingTheResults) {
  TWatchdog watchdog(std::chrono::seconds(120), "a GO/NG run without its instrument");
  const Rows earlier{{"9", "0.9", "1", "0", "Pass"}};
  StoredTable("GoNG.db", earlier);
  TForm_Main* f = Started();
  const Rows steps(8, {"2", "1", "0", "2"});
  SetGoNGRows(steps);
  f->TeThemeEdit2->SetText("GoNG");
  const std::string told =
      "The instrument does not answer.\nThe GO/NG run goes on; at its end the steps that got no reading are "
      "named before the results are written.";
  // What the run says, beside the port's own error reports.
  auto said = [&] {
    std::vector<std::string> out;
    for (const std::string& m : messages_)
      if (m.find("(win error code") == std::string::npos) out.push_back(m);
    return out;
  };

  // A complete run says nothing and writes its results.
  Click("TeThemeButton_GoNGRun");
  RunSeconds(17);
  EXPECT_EQ(messages_, std::vector<std::string>{});
  ASSERT_EQ(ReadTable("GoNG.db").size(), 8u);
  StoredTable("GoNG.db", earlier);
  Sql("GoNG.db", "DELETE FROM GoNG WHERE rowid > 1");

  // Gone after three steps: said at the reply time-out, not at the end.
  Click("TeThemeButton_GoNGRun");
  RunSeconds(5);
  sim_->HangUp();
  answer_ = mrNo;
  RunSeconds(6);
  EXPECT_EQ(said(), std::vector<std::string>{told});
  EXPECT_TRUE(f->Link()->FGoNGActive) << "the run goes on";
  RunSeconds(6);
  ASSERT_EQ(said().size(), 2u);
  TAdvStringGrid* g = f->TeThemeStringGridGoNg;
  std::string missing;
  for (int32_t r = 1; r <= 8; ++r)
    if (g->GetCells(6, r).empty()) missing += (missing.empty() ? "" : ", ") + std::to_string(r);
  EXPECT_EQ(missing, "4, 5, 6, 7, 8");
  EXPECT_EQ(said()[1], "Steps " + missing +
                           " got no reading: the instrument did not answer.\nWrite this run's results into "
                           "\"GoNG\" all the same, those steps without a reading and a result?\nNo keeps "
                           "\"GoNG\" as it was.");
  EXPECT_EQ(ReadTable("GoNG.db"), earlier) << "No keeps the earlier results";
  EXPECT_TRUE(Unlocked(f));
}

// A run that loses its instrument 1.5 s in, its boxes shown for real and answered as a user does
// who comes back before the run ends (or only after it): the port's box comes first, the run's
// notice waits behind it, and the notice never outlives the run: at the run's end it leaves the
// screen (or, still waiting, is dropped) and the question is the one box the run leaves to
// answer.  Each distinct set of boxes on the screen is kept, in order.
class GoNGLoss : public GoNG, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    Application->OnIdle = nullptr;
    GoNG::TearDown();
  }
  // What a box is, by its text.
  static std::string Kind(const std::string& text) {
    if (text.rfind("The instrument on the port COM1 was disconnected", 0) == 0) return "port";
    if (text.rfind("The instrument does not answer.\nThe GO/NG run goes on", 0) == 0) return "notice";
    if (text.rfind("Steps 2, 3 got no reading", 0) == 0) return "question";
    return text;
  }
  static std::vector<TCustomForm*> BoxesOnScreen() {
    std::vector<TCustomForm*> boxes;
    for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
      TCustomForm* f = Screen->CustomForms(i);
      if (f->FormState().Contains(fsModal) && f->GetVisible() && !MessageBoxText(f).empty())
        boxes.push_back(f);
    }
    return boxes;
  }
  static std::vector<std::string> Kinds(const std::vector<TCustomForm*>& boxes) {
    std::vector<std::string> kinds;
    for (TCustomForm* b : boxes) kinds.push_back(Kind(MessageBoxText(b)));
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  }
};

TEST_P(GoNGLoss, TheRunsNoticeNeverOutlivesTheRunAndTheQuestionIsLeftAlone) {
  TWatchdog watchdog(std::chrono::seconds(120), "the GO/NG run's boxes after a loss");
  const bool backBeforeTheEnd = GetParam();
  TForm_Main* f = Started();
  SetGoNGRows({{"1", "1", "0", "3"}, {"2", "1", "0", "5"}, {"3", "1", "0", "5"}});
  f->TeThemeEdit2->SetText("GoNG");
  Click("TeThemeButton_GoNGRun");
  RunSeconds(1);
  Run(500);
  ASSERT_EQ(messages_, std::vector<std::string>{});
  answer_ = mrNone;
  sim_->HangUp();

  std::vector<std::vector<std::string>> seen;
  uint32_t away = 0;  // fake ms since the hang-up
  bool askedWhileNoticeShown = false, questionAnswered = false, over = false;
  // A tenth of a second of fake time, from the main loop or from a box's loop; the user answers
  // what is on the screen.
  auto tick = [&] {
    if (over) return;
    clock_.Advance(100);
    away += 100;
    const std::vector<TCustomForm*> boxes = BoxesOnScreen();
    const std::vector<std::string> kinds = Kinds(boxes);
    if (!kinds.empty() && (seen.empty() || seen.back() != kinds)) seen.push_back(kinds);
    const bool questionUp = std::count(kinds.begin(), kinds.end(), "question") > 0;
    for (TCustomForm* b : boxes) {
      const std::string kind = Kind(MessageBoxText(b));
      if (kind == "question") {
        askedWhileNoticeShown = askedWhileNoticeShown || std::count(kinds.begin(), kinds.end(), "notice") > 0;
        b->SetModalResult(mrNo);
        questionAnswered = true;
      } else if (kind == "port" && (backBeforeTheEnd ? away >= 7000 : questionAnswered && !questionUp)) {
        b->SetModalResult(mrOk);
      } else if (kind == "notice" && !f->Link()->FGoNGActive) {
        b->SetModalResult(mrOk);  // one that outlived its run (seen above)
      } else if (kind != "port" && kind != "notice") {
        ADD_FAILURE() << "an unexpected box: " << MessageBoxText(b);
        b->SetModalResult(mrOk);
      }
    }
    // Well after the run's end (13 s in), nothing is left open and nothing comes up any more.
    over = away >= 20000 && boxes.empty();
  };
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    CheckSynchronize(1);
    tick();
  });
  // Fake time stands until the first box shows (the loss is met at once), as a user's would.
  const auto hungUp = std::chrono::steady_clock::now();
  while (!over && std::chrono::steady_clock::now() < hungUp + std::chrono::seconds(60)) {
    if (!messages_.empty() || std::chrono::steady_clock::now() > hungUp + std::chrono::seconds(5)) tick();
    Pump();
  }
  Application->OnIdle = nullptr;
  ASSERT_TRUE(over) << "boxes still open " << away << " ms after the loss";

  using Seen = std::vector<std::vector<std::string>>;
  std::vector<std::string> asked;
  for (const std::string& m : messages_) asked.push_back(Kind(m));
  if (backBeforeTheEnd) {
    EXPECT_EQ(seen, (Seen{{"port"}, {"notice"}, {"question"}}));
    EXPECT_EQ(asked, (std::vector<std::string>{"port", "notice", "question"}));
  } else {
    // The port's box is the link's, not the run's: it stays until answered.
    EXPECT_EQ(seen, (Seen{{"port"}, {"port", "question"}, {"port"}}));
    EXPECT_EQ(asked, (std::vector<std::string>{"port", "question"})) << "the notice that waited is dropped";
  }
  EXPECT_FALSE(askedWhileNoticeShown);
  EXPECT_TRUE(Unlocked(f));
  EXPECT_FALSE(fs::exists(DbFolder() / "GoNG.db")) << "No wrote nothing";
}

INSTANTIATE_TEST_SUITE_P(User, GoNGLoss, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "BackBeforeTheRunEnds" : "BackAfterTheRunEnded";
});

// No instrument at all (a port that cannot be opened; a second copy of the program, whose port
// the first holds, is the same): each page shows its own run panel, and each Run says that there
// is no instrument instead of starting.
TEST_F(GoNG, WithoutAnInstrumentEachPageShowsItsOwnRunAndNoRunStarts) {
  setenv("PL_PORT_MAP", ("COM1=" + (folder_ / "no-such-port").string()).c_str(), 1);
  TForm_Main* f = Form();
  f->Show();
  RunSeconds(2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(
      messages_[0],
      "The port COM1 does not exist, so no instrument can be reached through it.\nConnect the instrument, "
      "or choose its port under Config.\n\nUnable to open com port (win error code: 2)")
      << "the port is named";
  messages_.clear();
  SetProgramRows({{"1", "0.1", "1"}});
  SetGoNGRows({{"1", "1", "0", "1"}});
  f->TeThemeEdit2->SetText("GoNG");
  const struct {
    int32_t page;
    TPanel* panel;
    const char* run;
  } pages[] = {{2, f->Panel_GoNGRun, "TeThemeButton_GoNGRun"},
               {1, f->Panel_RunProgramPanel, "TeThemeButton_RunPorgramRun"},
               {0, f->Panel_ScanVoltageCommandPanel, "TeThemeButton_VoltScanRun"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.run);
    f->TeThemePageControl1->SetActivePage(f->TeThemePageControl1->GetPage(p.page));
    f->TeThemePageControl1Change(f->TeThemePageControl1);
    for (TPanel* panel : {f->Panel_GoNGRun, f->Panel_RunProgramPanel, f->Panel_ScanVoltageCommandPanel})
      EXPECT_EQ(panel->GetVisible(), panel == p.panel);
    const int32_t queued = f->Link()->CommandQueue()->Count();
    messages_.clear();
    if (p.page == 2) {
      // The GO/NG page's box shown for real, for people to look at.
      answer_ = mrNone;
      Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
        done = false;
        TCustomForm* box = Screen->ActiveCustomForm();
        if (!box || box == f || !box->FormState().Contains(fsModal)) return;
        SaveScreenPng(OutputPath("runs-gong-no-instrument.png"));
        box->SetModalResult(mrOk);
      });
    }
    Click(p.run);
    Application->OnIdle = nullptr;
    answer_ = mrOk;
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].substr(0, 53), "No instrument is connected: the port COM1 is not open");
    EXPECT_EQ(f->Link()->CommandQueue()->Count(), queued) << "nothing queued";
    EXPECT_FALSE(f->Link()->FRunActive);
    EXPECT_FALSE(f->Link()->FGoNGActive);
    EXPECT_FALSE(f->Timer_VoltScan->GetEnabled() || f->Timer_RunProgram->GetEnabled() ||
                 f->Timer_RunGoNG->GetEnabled());
  }
  RunSeconds(3);
  EXPECT_FALSE(fs::exists(DbFolder() / "GoNG.db")) << "no run, no results";
}

// An instrument that stopped answering (the status bar says so): each run is refused with those
// words and what to do, and nothing is queued; once the instrument answers again each run starts.
TEST_F(GoNG, AgainstASilentInstrumentNoRunStartsUntilItAnswers) {
  TWatchdog watchdog(std::chrono::seconds(60), "runs against a silent instrument");
  TForm_Main* f = Started();
  SetProgramRows({{"1", "0.1", "1"}});
  SetGoNGRows({{"1", "1", "0", "1"}});
  f->TeThemeEdit2->SetText("GoNG");
  auto status = [f] { return WideToAnsi(f->TeThemeStatusBar->GetPanels()->GetItem(0)->GetText()); };
  std::string response;
  sim_->Control("silence on", response);
  WaitWhileTheLineIsBusy();
  // Tenths of a second at a time: the reply time-out is all that happens meanwhile.
  ui_pump::Run(clock_, kReplyTimeoutMs + 100, 100);
  ASSERT_EQ(status(), "The instrument does not answer.");
  const struct {
    const char *run, *stop;
    TTimer* timer;
  } runs[] = {{"TeThemeButton_GoNGRun", "TeThemeButton_GoNGStop", f->Timer_RunGoNG},
              {"TeThemeButton_RunPorgramRun", "TeThemeButton_RunProgramStop", f->Timer_RunProgram},
              {"TeThemeButton_VoltScanRun", "TeThemeButton_VoltScanStop", f->Timer_VoltScan}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.run);
    messages_.clear();
    const int32_t queued = f->Link()->CommandQueue()->Count();
    Click(r.run);
    EXPECT_EQ(messages_,
              std::vector<std::string>{
                  "The instrument does not answer.\nThe run does not start. Check the cable and that "
                  "the instrument is switched on, then start the run again once the status bar "
                  "shows its power type."});
    EXPECT_EQ(f->Link()->CommandQueue()->Count(), queued) << "nothing queued";
    EXPECT_FALSE(f->Link()->FRunActive || f->Link()->FGoNGActive || r.timer->GetEnabled());
  }

  sim_->Control("silence off", response);
  ui_pump::Run(clock_, kReplyTimeoutMs, 100);
  ASSERT_TRUE(Until([&] { return f->Link()->Answering(); }));
  EXPECT_EQ(status().rfind("Power Type:", 0), 0u) << status();
  messages_.clear();
  for (const auto& r : runs) {
    SCOPED_TRACE(r.run);
    Click(r.run);
    EXPECT_TRUE(f->Link()->FRunActive && r.timer->GetEnabled());
    Click(r.stop);
    EXPECT_TRUE(Unlocked(f));
  }
  EXPECT_EQ(messages_, std::vector<std::string>{});
}

TEST_F(GoNG, EditsAndStartsAreCheckedPerColumn) {
  TForm_Main* f = Form();
  TAdvStringGrid* g = f->TeThemeStringGridGoNg;
  SetGoNGRows({{"1", "1", "0", "1"}, {"2", "1", "0", "1"}});
  f->FBody.GoNGSteps[1].SetMaxCurrent("1");
  const struct {
    int32_t col;
    const char* typed;
    const char* cell;
    const char* error;
  } cases[] = {
      {1, "30", "20", nullptr},      {3, "5", "1.2", nullptr},     {3, "0.9", "0.9", nullptr},
      {4, "x", "0", "not a number"}, {4, "-0.1", "0", "negative"}, {4, "0,1", "0,1", nullptr},
      {5, "", "1", "whole number"},  {5, "3", "3", nullptr},       {1, "", "20", "not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + " '" + c.typed + "'");
    g->SetRow(2);
    g->SetCol(c.col);
    g->SetCells(c.col, 2, c.typed);
    if (c.error)
      EXPECT_THROW(f->TeThemeStringGridGoNgEditingDone(g), EConvertError);
    else
      f->TeThemeStringGridGoNgEditingDone(g);
    EXPECT_EQ(g->GetCells(c.col, 2), c.cell);
  }
  const TGoNGStep& step = f->FBody.GoNGSteps[1];
  EXPECT_EQ(step.GetVoltage(), "20");
  EXPECT_EQ(step.GetMaxCurrent(), "0.9");
  EXPECT_EQ(step.GetMinCurrent(), "0,1");
  EXPECT_EQ(step.Time, 3.0);
  // The measured current and the result are not edited; an empty time gets "1" in its own row.
  bool can = true;
  f->TeThemeStringGridGoNgCanEditCell(g, 2, 6, can);
  EXPECT_FALSE(can);
  g->SetCells(5, 1, "");
  g->SetCells(5, 2, "");
  can = true;
  f->TeThemeStringGridGoNgCanEditCell(g, 2, 5, can);
  EXPECT_TRUE(can);
  EXPECT_EQ(g->GetCells(5, 2), "1");
  EXPECT_EQ(g->GetCells(5, 1), "");

  // A row that would fail stops the start before anything changes.
  SetGoNGRows({{"1", "1", "0", "1"}, {"1", "1", "low", "1"}});
  try {
    Click("TeThemeButton_GoNGRun");
    ADD_FAILURE() << "started";
  } catch (const EConvertError& e) {
    EXPECT_NE(e.Message.find("Row 2: the minimum current 'low' is not a number"), std::string::npos)
        << e.Message;
  }
  EXPECT_FALSE(f->Link()->FRunActive);
  EXPECT_FALSE(f->Link()->FGoNGActive);
  EXPECT_FALSE(f->Timer_RunGoNG->GetEnabled());
  EXPECT_TRUE(f->TeThemeButton_GoNGRun->GetEnabled());
  EXPECT_EQ(f->Link()->CommandQueue()->Count(), 0);
  MenuClick("MenuItemGoNgDelete");
  EXPECT_THROW(MenuClick("MenuItemGoNgDelete"), Exception) << "the last row stays";
  EXPECT_EQ(f->FBody.GoNGSteps.size(), 1u);
}

TEST_F(GoNG, ClosingTheWindowDuringARunWritesNothing) {
  TForm_Main* f = Started();
  SetGoNGRows({{"1", "1", "0", "1"}});
  Click("TeThemeButton_GoNGRun");
  f->Close();
  Run(3000);
  EXPECT_FALSE(fs::exists(DbFolder() / "GoNG.db"));
  EXPECT_FALSE(f->Link()->FGoNGActive);
}

TEST_F(GoNG, TableNamesStayInsideTheResultFolder) {
  EXPECT_EQ(ResultTableFileName("Test"), "Test.db");
  EXPECT_EQ(ResultTableFileName("Run.DB"), "Run.DB");
  EXPECT_EQ(ResultTableFileName("old.db.bak"), "old.db.bak");
  EXPECT_EQ(ResultTableFileName("x.Db2"), "x.Db2");
  // Letters of every script: what the page lacks spelled as file names spell it, an escape one
  // character.
  auto name = [](const std::string& sys) { return FileNameFromSys(sys); };
  // A name on disk holds at most 255 bytes, the database's working files add up to 12 to the
  // table's: 80 of a letter of three bytes fit, and 100 that are within the count do not.
  std::string eighty, hundred;
  for (int i = 0; i < 80; ++i) eighty += "\xE6\xB8\xAC";  // 測
  for (int i = 0; i < 100; ++i) hundred += "\xE6\xB8\xAC";
  for (const std::string& ok :
       {std::string("GoNG"), std::string("Run 1"), std::string("my-run_2.db"), std::string("A.DB"),
        std::string("M\xFCller"), std::string("sqlite"), std::string("GoNG_sqlite_1"),
        name("\xC5\x81\xC4\x85ka"), name("\xCE\x9C\xCE\xAD\xCF\x84\xCF\x81\xCE\xB7\xCF\x83\xCE\xB7 2"),
        name(eighty)})
    EXPECT_NO_THROW(CheckResultTableName(ok)) << ok;
  const struct {
    std::string name;
    const char* says;
  } refused[] = {
      {"", "Enter a name"},
      {"   ", "Enter a name"},
      {"../up", "separators"},
      {"a/b", "separators"},
      {"/etc/passwd", "separators"},
      {"..", "separators"},
      {"a\\b", "separators"},
      {".hidden", "begin with"},
      {" lead", "begin with"},
      {"a*b", "letters, digits"},
      {"a:b", "letters, digits"},
      {"tab\there", "letters, digits"},
      {"a\"b", "letters, digits"},
      {"a'b", "letters, digits"},
      {"[x]", "letters, digits"},
      {"x.db-journal", "working file"},
      {"x.DB-WAL", "working file"},
      // The database keeps these names to itself and would refuse the table only at the run's end.
      {"sqlite_x", "begins with 'sqlite_'"},
      {"SQLITE_master", "begins with 'sqlite_'"},
      {"Sqlite_1", "begins with 'sqlite_'"},
      {std::string(101, 'a'), "longer than 100"},
      {name(hundred), "longer than 80 characters"},
      {name(eighty + "\xE6\xB8\xAC"), "longer than 80 characters"},
      {name("x\xFFy"), "letters, digits"},          // no UTF-8
      {"x\x81y", "letters, digits"},                // the page's undefined byte
      {name("x\xE2\x88\x95y"), "letters, digits"},  // a division slash
      {name("x\xE2\x80\xAEy"), "letters, digits"},  // a right-to-left override
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    try {
      CheckResultTableName(r.name);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message.find(r.says), std::string::npos) << e.Message;
    }
  }
  // A run with such a name does not start, and a save with it writes nothing anywhere.
  TForm_Main* f = Form();
  for (const char* refusedName : {"../escape", "sqlite_x"}) {
    SCOPED_TRACE(refusedName);
    f->TeThemeEdit2->SetText(refusedName);
    EXPECT_THROW(Click("TeThemeButton_GoNGRun"), EConvertError);
    EXPECT_FALSE(f->Link()->FRunActive);
    EXPECT_FALSE(f->Link()->FGoNGActive);
    EXPECT_EQ(f->Link()->CommandQueue()->Count(), 0);
    EXPECT_THROW(f->SaveGoNGResults(), EConvertError);
  }
  EXPECT_FALSE(fs::exists(folder_ / "escape.db"));
  EXPECT_FALSE(fs::exists(DbFolder()));
}

TEST_F(GoNG, AFailedOrRefusedWriteLeavesTheStoredTableAsItWas) {
  TForm_Main* f = Form();
  SetGoNGRows({{"1", "1", "0", "1"}, {"2", "1", "0", "1"}, {"3", "1", "0", "1"}});
  const Rows before{{"9", "0.9", "1", "0", "Pass"}, {"8", "0.8", "1", "0", "Pass"}};

  // The file refuses the second record of the new run half way.
  StoredTable("Kept.db", before);
  Sql("Kept.db",
      "CREATE TRIGGER stop BEFORE INSERT ON Kept WHEN (SELECT count(*) FROM Kept) >= 1 "
      "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
  f->TeThemeEdit2->SetText("Kept");
  EXPECT_THROW(f->SaveGoNGResults(), EDatabaseError);
  EXPECT_EQ(ReadTable("Kept.db"), before);
  EXPECT_FALSE(fs::exists(DbFolder() / "Kept.db-journal"));
  EXPECT_FALSE(f->GoNGDatabase->GetInTransaction());

  // A damaged file is named in the message and kept byte for byte.
  { std::ofstream(DbFolder() / "Bad.db", std::ios::binary) << std::string(3000, 'x'); }
  const std::string bytes = Bytes(DbFolder() / "Bad.db");
  f->TeThemeEdit2->SetText("Bad");
  try {
    f->SaveGoNGResults();
    ADD_FAILURE() << "written";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("Bad.db"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("corrupt"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(Bytes(DbFolder() / "Bad.db"), bytes);

  // A table of another shape is not emptied.
  Sql("Other.db", "CREATE TABLE Other (Name TEXT); INSERT INTO Other VALUES ('mine')");
  f->TeThemeEdit2->SetText("Other.db");
  try {
    f->SaveGoNGResults();
    ADD_FAILURE() << "written";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("not a result table"), std::string::npos) << e.Message;
  }
  f->GoNGTable->Close();
  TTable other(nullptr);
  other.SetTableName((DbFolder() / "Other.db").string());
  other.Open();
  EXPECT_EQ(other.GetRecordCount(), 1);

  // A good name afterwards writes as usual.
  f->TeThemeEdit2->SetText("Fresh");
  f->SaveGoNGResults();
  EXPECT_EQ(ReadTable("Fresh.db").size(), 3u);
}

// A run into a name whose table creation was cut short (the program killed while it made the
// table left an empty file and a journal) makes the table anew and stores the run.
TEST_F(GoNG, ARunIntoANameWhoseCreationWasCutShortStoresItsRecords) {
  TForm_Main* f = Form();
  SetGoNGRows({{"1", "1", "0", "1"}, {"2", "1", "0", "1"}});
  fs::create_directories(DbFolder());
  {
    // What the kill left: the journal of the first transaction beside the still empty file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((DbFolder() / "GoNG.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; CREATE TABLE GoNG (Setting TEXT)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    const std::string journal = Bytes(DbFolder() / "GoNG.db-journal");
    ASSERT_FALSE(journal.empty());
    sqlite3_close(db);
    ASSERT_EQ(fs::file_size(DbFolder() / "GoNG.db"), 0u);
    std::ofstream(DbFolder() / "GoNG.db-journal", std::ios::binary) << journal;
  }
  f->TeThemeEdit2->SetText("GoNG");
  f->SaveGoNGResults();
  EXPECT_EQ(ReadTable("GoNG.db"), (Rows{{"1", "", "1", "0", ""}, {"2", "", "1", "0", ""}}));
  EXPECT_FALSE(fs::exists(DbFolder() / "GoNG.db-journal"));
}

// A folder or a symbolic link bearing a table's name is refused with the reason and left as it
// is, and nothing is written where a link leads; the browser lists neither.
TEST_F(GoNG, AFolderOrALinkNamedLikeTheTableIsRefusedAndNothingIsWrittenElsewhere) {
  TForm_Main* f = Form();
  SetGoNGRows({{"1", "1", "0", "1"}});
  StoredTable("Stored.db", {{"9", "0.9", "1", "0", "Pass"}});
  StoredTable("Elsewhere.db", {{"8", "0.8", "1", "0", "Pass"}});
  fs::rename(DbFolder() / "Elsewhere.db", folder_ / "Elsewhere.db");
  fs::create_directory(DbFolder() / "Dir.db");
  fs::create_symlink(folder_ / "made.db", DbFolder() / "Away.db");
  fs::create_symlink(folder_ / "Elsewhere.db", DbFolder() / "Twin.db");
  fs::create_symlink("Stored.db", DbFolder() / "Alias.db");
  using Case = std::pair<const char*, const char*>;  // table name, what the refusal says
  for (const auto& [name, says] :
       {Case{"Dir", "is a folder, not a table file"}, Case{"Away", "leads outside the result folder"},
        Case{"Twin", "leads outside the result folder"}, Case{"Alias.db", "is a symbolic link"}}) {
    SCOPED_TRACE(name);
    f->TeThemeEdit2->SetText(name);
    std::string refused = "(written)";
    try {
      f->SaveGoNGResults();
    } catch (const EDatabaseError& e) {
      refused = e.Message;
    }
    EXPECT_NE(refused.find(says), std::string::npos) << refused;
  }
  EXPECT_TRUE(fs::is_directory(DbFolder() / "Dir.db"));
  EXPECT_FALSE(fs::exists(folder_ / "made.db"));
  EXPECT_TRUE(fs::is_symlink(DbFolder() / "Away.db"));
  fs::rename(folder_ / "Elsewhere.db", DbFolder() / "Elsewhere.db");
  EXPECT_EQ(ReadTable("Elsewhere.db"), (Rows{{"8", "0.8", "1", "0", "Pass"}}));
  EXPECT_EQ(ReadTable("Stored.db"), (Rows{{"9", "0.9", "1", "0", "Pass"}}));
  std::vector<AnsiString> listed = ListResultTableFiles(DbFolder().string());
  std::sort(listed.begin(), listed.end());
  // The browser offers them all; showing or deleting one of them is refused as saving was.
  EXPECT_EQ(listed, (std::vector<AnsiString>{"Alias.db", "Away.db", "Dir.db", "Elsewhere.db", "Stored.db",
                                             "Twin.db"}));
}

}  // namespace
