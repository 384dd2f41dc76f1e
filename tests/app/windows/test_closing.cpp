// A terminate signal while the instrument goes away during the link's close wait, with
// "Config.dat" not writable: the link's errors go to the standard error stream, never to a box;
// the settings' failure is a box on a screen someone sees, and without one it is written to the
// standard error stream with its default answer, so the close never waits on it.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/display/Headless.h"
#include "platform/runtime/Files.h"
#include "tests/app/mainform/MainWindowTest.h"
#include "tests/support/StderrFile.h"
#include "tests/support/Watchdog.h"

namespace {

using namespace mainform_test;

// A screen in memory that stands for a desktop: someone could answer its boxes.
class TSeenDisplay : public THeadlessDisplay {
 public:
  bool Interactive() const override { return true; }
};

class ClosingAway : public MainWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosingAway, ATerminateSignalWhileTheInstrumentGoesAwayClosesWithoutWaitingOnABox) {
  TWatchdog watchdog(std::chrono::seconds(60),
                     "a close with the instrument gone and the settings unwritable");
  const bool seen = GetParam();
  std::unique_ptr<TDisplayDriver> before;
  if (seen) before = SetDisplayDriver(std::make_unique<TSeenDisplay>());
  TForm_Main* f = Started();
  Lines asked;
  TDialogResponder responder = SetDialogResponder([&](TObject* d) -> TModalResult {
    auto* box = dynamic_cast<TMessageBoxDialog*>(d);
    if (!box) return mrNone;
    asked.push_back(box->Request.Text);
    // On a screen someone sees, that someone answers; without one nobody does.
    return seen ? mrOk : mrNone;
  });
  TSaveWriteFault fault = SetSaveWriteFault([](const AnsiString&) { return EROFS; });
  TStderrFile errors(folder_ / "stderr.txt");
  // The instrument goes at the start of the close wait; the wait lasts until its port said so.
  f->Link()->WaitHook = [&](uint32_t ms) {
    if (f->Link()->Closing() && !sim_->HungUp()) {
      sim_->HangUp();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (errors.Text().find("(win error code") == std::string::npos &&
             std::chrono::steady_clock::now() < until)
        Pump();
    }
    Run(ms);
  };
  // The handler resets at the signal (a second one ends the program): armed again afterwards.
  struct sigaction armed {};
  ::sigaction(SIGTERM, nullptr, &armed);
  ASSERT_EQ(::raise(SIGTERM), 0);
  const bool closed = Until([&] { return !f->GetVisible(); });
  const std::string text = errors.Text();
  f->Link()->WaitHook = [this](uint32_t ms) { Run(ms); };
  SetSaveWriteFault(fault);
  SetDialogResponder(responder);
  SetSessionEnding(false);
  ::sigaction(SIGTERM, &armed, nullptr);
  if (before) SetDisplayDriver(std::move(before));

  EXPECT_TRUE(closed);
  EXPECT_TRUE(f->Link()->Closing());
  const std::string settings = "The settings were not saved; \"Config.dat\" is left as it was.";
  ASSERT_EQ(asked.size(), 1u) << "the link's error is no box";
  EXPECT_NE(asked[0].find(settings), std::string::npos) << asked[0];
  EXPECT_NE(text.find(": WaitForEvent method failed (win error code: 1167)"), std::string::npos) << text;
  EXPECT_EQ(text.find(settings) != std::string::npos, !seen) << text;
}

INSTANTIATE_TEST_SUITE_P(Screen, ClosingAway, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Seen" : "Unseen"; });

}  // namespace
