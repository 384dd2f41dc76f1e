// The desktop's display server going away while windows show: a program of its own, since the
// connection stays dead for the rest of the process.  It runs its own virtual X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/display/Display.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/ClosingForm.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/Watchdog.h"

namespace {

void Turn() { Application->ProcessMessages(); }

// A virtual X server on a free display; its process id, 0 when it cannot start.
pid_t StartServer(std::string& display) {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The server writes its number when ready, then the line's end in a write of its own: closing
  // the pipe before that end arrives makes the server quit.
  std::string number;
  char c = 0;
  while (true) {
    ssize_t n = ::read(fds[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (pid < 0 || number.empty() || c != '\n') return 0;
  display = ":" + number;
  return pid;
}

TEST(UiFormsDisplayLost, LosingTheDisplayClosesTheWindowsThroughTheirOwnClosing) {
  if (!Shell("command -v Xvfb > /dev/null")) GTEST_SKIP() << "Xvfb is not installed";
  std::string display;
  pid_t server = StartServer(display);
  ASSERT_GT(server, 0);
  setenv("DISPLAY", display.c_str(), 1);
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  Application->Initialize();
  auto* form = TCustomForm::CreateNew<TClosingForm>(Application);
  form->OnClose = TCloseEvent(form, &TClosingForm::Closing);
  form->SetBounds(50, 50, 200, 120);
  form->Show();
  PumpFor(Turn, 300);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  // Without a watch, the display library ends the process here.
  EXPECT_TRUE(PumpUntil(Turn, [&] { return form->Closes == 1; }));
  EXPECT_FALSE(form->GetVisible());
  // Nobody can answer a box now: one made while closing takes its default answer at once.
  {
    TWatchdog watchdog(std::chrono::seconds(30), "a box on a lost display");
    EXPECT_EQ(MessageDlg("Save the changes?", mtConfirmation, mbYesNo, 0, mbNo), mrNo);
  }
  SetSessionEnding(false);
  form->Free();
}

}  // namespace
