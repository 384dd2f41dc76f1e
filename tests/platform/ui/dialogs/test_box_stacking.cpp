// Boxes raised while another box is open: a report (OK alone) made under an open question must
// not cover it nor take its keys; it shows once the question is answered, and the same report
// made twice meanwhile shows once.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "tests/platform/ui/controls/UiHarness.h"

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

}  // namespace
}  // namespace dialogs_test
