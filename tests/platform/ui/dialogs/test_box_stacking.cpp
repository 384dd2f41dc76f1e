// Boxes raised while another box is open: a report (OK alone) made under an open question must
// not cover it nor take its keys; it shows once the question is answered, and the same report
// made twice meanwhile shows once.  A report whose matter is over is taken back, shown or not.
// Once the session ends with nobody to see a box, its text goes to the standard error stream.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/Threads.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/StderrFile.h"

namespace dialogs_test {
namespace {

using namespace ui_test;

class BoxStacking : public UiTest {
 protected:
  void TearDown() override {
    Application->OnIdle = nullptr;
    UiTest::TearDown();
  }
  static int32_t OpenModalForms() {
    int32_t open = 0;
    for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
      if (Screen->CustomForms(i)->FormState().Contains(fsModal)) ++open;
    return open;
  }
  // The texts of the boxes the user sees.
  static std::vector<std::string> BoxesOnScreen() {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
      TCustomForm* f = Screen->CustomForms(i);
      if (f->FormState().Contains(fsModal) && f->GetVisible()) texts.push_back(MessageBoxText(f));
    }
    return texts;
  }
};

TEST_F(BoxStacking, ReportsRaisedUnderAnOpenQuestionWaitForItsAnswerAndShowOnceEach) {
  // Every box is shown for real (the harness keeps the requests in the order they come up).
  answer_ = mrNone;
  int rounds = 0;
  int32_t openWhileRaised = 0, mostOpen = 0;
  AnsiString onTop;
  int reportAnswer = 0;
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    ++rounds;
    mostOpen = std::max(mostOpen, OpenModalForms());
    if (rounds == 4) {
      // The question is up: reports come in behind it (a failing write, the same failure again,
      // another one).
      reportAnswer = MessageBoxA(nullptr, "WriteFile function failed", "Program", MB_OK | MB_ICONSTOP);
      MessageBoxA(nullptr, "WriteFile function failed", "Program", MB_OK | MB_ICONSTOP);
      ShowMessage("The instrument does not answer.");
      openWhileRaised = OpenModalForms();
      if (TCustomForm* top = Screen->ActiveCustomForm()) onTop = top->GetCaption();
    }
    // The user presses Enter on whatever box has the keys, now and then.
    if (rounds > 4 && rounds % 4 == 0) {
      InputKey(VK_RETURN, true);
      InputKey(VK_RETURN, false);
    }
    if (rounds > 400)
      if (TCustomForm* top = Screen->ActiveCustomForm()) top->SetModalResult(mrCancel);
  });
  const int answer = MessageBoxA(nullptr, "Keep the results?", "Question", MB_YESNO | MB_ICONQUESTION);

  EXPECT_EQ(answer, IDYES) << "the first Enter went to the question";
  EXPECT_EQ(reportAnswer, IDOK) << "a report waits without holding its caller";
  EXPECT_EQ(openWhileRaised, 1) << "no report covered the question";
  EXPECT_EQ(mostOpen, 1) << "one box at a time";
  EXPECT_EQ(onTop, "Question");
  std::vector<std::string> shown;
  for (const TMessageBoxRequest& r : boxes_) shown.push_back(r.Text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Keep the results?", "WriteFile function failed",
                                             "The instrument does not answer."}));
  EXPECT_EQ(OpenModalForms(), 0);
  EXPECT_LT(rounds, 400) << "every box was answered by its Enter";
}

// A notice whose matter ended while it shows: taken back as the question that follows opens from
// within its loop, it leaves the screen at once and its caller returns once the question is
// answered; a report still waiting is dropped; a question is never taken back.
TEST_F(BoxStacking, AReportTakenBackLeavesTheScreenOrIsDroppedAndAQuestionStays) {
  answer_ = mrNone;
  int rounds = 0;
  bool asked = false, questionUp = false;
  bool noticeTaken = false, lateTaken = false, questionTaken = true, missingTaken = true;
  std::vector<std::string> underQuestion;
  int question = 0;
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    if (++rounds > 400)
      if (TCustomForm* top = Screen->ActiveCustomForm()) top->SetModalResult(mrCancel);
    if (!asked && rounds == 3) {
      asked = true;
      // The run ends: its notice goes, then the question opens from within the notice's loop.
      noticeTaken = WithdrawMessageBox("The run goes on", "Program");
      missingTaken = WithdrawMessageBox("The run goes on", "Other");
      question = MessageBoxA(nullptr, "Keep the results?", "Question", MB_YESNO | MB_ICONQUESTION);
      return;
    }
    if (asked && !questionUp) {
      questionUp = true;
      underQuestion = BoxesOnScreen();
      MessageBoxA(nullptr, "Late report", "Program", MB_OK);
      lateTaken = WithdrawMessageBox("Late report", "Program");
      questionTaken = WithdrawMessageBox("Keep the results?", "Question");
      InputKey(VK_RETURN, true);
      InputKey(VK_RETURN, false);
    }
  });
  const int notice = MessageBoxA(nullptr, "The run goes on", "Program", MB_OK | MB_ICONWARNING);

  EXPECT_TRUE(noticeTaken);
  EXPECT_FALSE(missingTaken) << "only the box with that caption";
  EXPECT_EQ(underQuestion, std::vector<std::string>{"Keep the results?"})
      << "the question alone on the screen";
  EXPECT_TRUE(lateTaken);
  EXPECT_FALSE(questionTaken) << "a question is never taken back";
  EXPECT_EQ(question, IDYES) << "the question kept its keys";
  EXPECT_EQ(notice, IDOK);
  std::vector<std::string> shown;
  for (const TMessageBoxRequest& r : boxes_) shown.push_back(r.Text);
  EXPECT_EQ(shown, (std::vector<std::string>{"The run goes on", "Keep the results?"}))
      << "the report taken back while it waited never shows";
  EXPECT_EQ(OpenModalForms(), 0);
  EXPECT_LT(rounds, 400);
}

// In UTF-8, as terminals and logs read it, with the default answer and nothing on the screen.
TEST_F(BoxStacking, ABoxNobodyCanSeeAtTheSessionsEndGoesToTheErrorStream) {
  answer_ = mrNone;
  const std::string file = ::testing::TempDir() + "box-stderr-" + std::to_string(getpid()) + ".txt";
  std::string written;
  int answer = 0;
  {
    const TStderrFile errors(file);
    SetSessionEnding(true);
    answer = MessageBoxA(nullptr,
                         "\"M\xFCller \x81"
                         "0003A0.PAR\" fehlt",
                         "Programm", MB_OK | MB_ICONSTOP);
    SetSessionEnding(false);
    written = errors.Text();
  }
  std::filesystem::remove(file);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(written, "Programm: \"M\xC3\xBCller \xCE\xA0.PAR\" fehlt\n");
  EXPECT_EQ(OpenModalForms(), 0);
}

}  // namespace
}  // namespace dialogs_test
