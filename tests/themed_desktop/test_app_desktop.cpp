// The program's windows in their stored themes on a real X server (under xvfb-run, bare and under
// a window manager): each window as the X server shows it, and the main window's themed frame
// moved, restored, maximised and closed by real input, the close saving "Config.dat".
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Desktop.h"
#include "platform/display/Display.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/windows/ProgramWindows.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/LoopWaker.h"
#include "tests/support/StderrFile.h"
#include "tests/support/TestOutput.h"
#include "tests/support/Watchdog.h"
#include "tests/themed_desktop/DesktopSkin.h"
#include "tools/instrument_sim/core/PtySimulator.h"
#include "widgets/iAnalogOutput.h"

namespace {

using desktop_skin::At;
using desktop_skin::Turn;
using desktop_skin::WindowRectOf;

class AppDesktop : public program_windows::ProgramWindows {
 protected:
  void SetUp() override {
    PL_REQUIRE_DESKTOP();
    // The pointer away from the windows: it would make a control hot.
    Shell("xdotool mousemove 1000 750");
    ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
    ProgramWindows::SetUp();
    setenv("PL_PORT_MAP", ("COM1=" + sim_.DevicePath()).c_str(), 1);
  }
  void TearDown() override {
    if (!GetDisplayDriver()) return;
    ProgramWindows::TearDown();
    unsetenv("PL_PORT_MAP");
    StopDisplay();
  }
  TForm_Main* Maximised(bool AsProgram = false) {
    TForm_Main* f = StartWindows(AsProgram);
    EXPECT_TRUE(PumpUntil(Turn, [f] { return f->TeThemeForm->GetWindowState() == kwsMaximized; }))
        << "the main window opens maximised";
    PumpFor(Turn, 300);
    return f;
  }
  static TPoint ButtonCenter(TTeCustomForm* Frame, TTeBorderIcon Kind) {
    TRect r;
    Frame->GetButtonRect(Kind, r);
    const TRect w = WindowRectOf(Frame->GetForm()->Handle());
    return TPoint{w.Left + (r.Left + r.Right) / 2, w.Top + (r.Top + r.Bottom) / 2};
  }
  static void Click(TPoint P) { Shell("xdotool mousemove " + At(P) + " click 1"); }

  TPtySimulator sim_;
};

// Each window in its theme: as drawn, so shown by the X server, and kept as a picture.
TEST_F(AppDesktop, EveryWindowShowsInItsStoredTheme) {
  TForm_Main* f = Maximised();
  SaveWindowPng(f->Handle(), OutputPath("app-desktop-main.png").c_str());
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(Turn, f->Handle()))
      << "main: the X server shows other pixels than were drawn";
  const struct {
    TCustomForm* form;
    const char* name;
  } dialogs[] = {{Form_FastKey, "fastkey"},
                 {Form_Config, "config"},
                 {Form_About, "about"},
                 {Form_GoNGTable, "browser"},
                 {Form_DisplayPlot, "plot"}};
  for (const auto& d : dialogs) {
    d.form->Show();
    PumpFor(Turn, 300);
    SaveWindowPng(d.form->Handle(),
                  OutputPath(("app-desktop-" + std::string(d.name) + ".png").c_str()).c_str());
    EXPECT_TRUE(ScreenShowsWhatWasDrawn(Turn, d.form->Handle()))
        << d.name << ": the X server shows other pixels than were drawn";
    d.form->Hide();
    PumpFor(Turn, 100);
  }
}

// Restored by its button, moved by its caption, maximised by a double click, then closed by its
// close button: the close saves the settings as before.
TEST_F(AppDesktop, TheMainFrameTakesRealInputAndItsCloseSavesTheSettings) {
  TForm_Main* f = Maximised();
  TTeThemeForm* frame = f->TeThemeForm;
  auto reaches = [frame](TTeWindowState State) {
    return PumpUntil(Turn, [frame, State] { return frame->GetWindowState() == State; });
  };
  Click(ButtonCenter(frame, kbiMaximize));
  ASSERT_TRUE(reaches(kwsNormal)) << "the maximised frame's restore button";
  PumpFor(Turn, 200);
  EXPECT_EQ(f->GetClientWidth(), 803);
  EXPECT_EQ(f->GetClientHeight(), 546);

  const TRect normal = WindowRectOf(f->Handle());
  const TPoint grab{normal.Left + 200, normal.Top + 10};
  Shell("xdotool mousemove " + At(grab) + " mousedown 1 mousemove_relative -- 40 30 mouseup 1");
  EXPECT_TRUE(PumpUntil(Turn, [&] { return WindowRectOf(f->Handle()).Left == normal.Left + 40; }))
      << "dragged by its caption";
  EXPECT_EQ(WindowRectOf(f->Handle()).Top, normal.Top + 30);

  const TRect moved = WindowRectOf(f->Handle());
  Shell("xdotool mousemove " + At(TPoint{moved.Left + 200, moved.Top + 10}) +
        " click --repeat 2 --delay 60 1");
  ASSERT_TRUE(reaches(kwsMaximized)) << "a double click on the caption";
  PumpFor(Turn, 200);
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(Turn, f->Handle()))
      << "maximised again: the X server shows other pixels than were drawn";

  const std::filesystem::path config = folder_ / "Config.dat";
  std::filesystem::remove(config);
  Click(ButtonCenter(frame, kbiClose));
  EXPECT_TRUE(PumpUntil(Turn, [&] { return std::filesystem::exists(config); })) << "closing saves Config.dat";
}

// A terminate signal while the instrument goes away during the link's close wait: the program
// closes; the link's error is said on the standard error stream, not in a box that would hold the
// close until someone clicks.
TEST_F(AppDesktop, ATerminateSignalWhileTheInstrumentGoesAwayClosesWithoutABox) {
  TWatchdog watchdog(std::chrono::seconds(60), "a close on the desktop with the instrument gone");
  TForm_Main* f = Maximised();
  std::vector<std::string> asked;
  TDialogResponder responder = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) asked.push_back(box->Request.Text);
    return mrOk;
  });
  TStderrFile errors(folder_ / "stderr.txt");
  f->Link()->WaitHook = [&](uint32_t ms) {
    if (f->Link()->Closing() && !sim_.HungUp()) {
      sim_.HangUp();
      PumpUntil(Turn, [&] { return errors.Text().find("(win error code") != std::string::npos; });
    }
    Run(ms);
  };
  struct sigaction armed {};
  ::sigaction(SIGTERM, nullptr, &armed);
  ASSERT_EQ(::raise(SIGTERM), 0);
  const bool closed = PumpUntil(Turn, [&] { return !f->GetVisible(); });
  const std::string text = errors.Text();
  f->Link()->WaitHook = [this](uint32_t ms) { Run(ms); };
  SetSessionEnding(false);
  ::sigaction(SIGTERM, &armed, nullptr);
  SetDialogResponder(responder);
  EXPECT_TRUE(closed);
  EXPECT_EQ(asked, std::vector<std::string>{});
  EXPECT_NE(text.find(": WaitForEvent method failed (win error code: 1167)"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Config.dat")) << "the settings saved as on any close";
}

// The desktop's close of the main window (the window manager's close box) while the start-up's
// box about a missing port is open: the box goes, the settings are saved and the program ends.
// The box's loop takes the close's quit; the main loop, begun after it, must not wait for more.
// The ordering in which it would wait without end is made certain: all the desktop sent is taken
// in before the main loop's first look, and its wait begins after the desktop driver's quiet pace
// (a wait within it has a time-out, and would end the loop by chance).
TEST_F(AppDesktop, TheDesktopsCloseEndsTheProgramWhileTheStartUpsPortBoxIsOpen) {
  TWatchdog watchdog(std::chrono::seconds(90), "the desktop's close with the start-up's port box open");
  setenv("PL_PORT_MAP", "COM1=/nonexistent", 1);
  TForm_Main* f = CreateWindows(true);
  auto* desktop = static_cast<TDesktopDisplay*>(GetDisplayDriver());
  auto takeAllIn = [] {
    for (int i = 0; i < 40; ++i) {
      Application->ProcessMessages();
      if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 300, QS_ALLINPUT) == WAIT_TIMEOUT) return;
    }
  };
  AnsiString boxText;
  bool asked = false, mainLoopIdle = false;
  // A loop left waiting is woken after a while, and the test fails.
  TLoopWaker waker(std::chrono::seconds(5));
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool&) {
    if (Application->Terminated()) {
      // The main loop found nothing to do and is about to wait.
      if (!mainLoopIdle) {
        mainLoopIdle = true;
        takeAllIn();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        waker.Arm();
      }
      return;
    }
    for (int32_t i = 0; !asked && i < Screen->CustomFormCount(); ++i) {
      TCustomForm* box = Screen->CustomForms(i);
      if (MessageBoxText(box).empty() || !box->FormState().Contains(fsModal) ||
          !IsWindowVisible(box->Handle()))
        continue;
      asked = true;
      boxText = MessageBoxText(box);
      EXPECT_TRUE(AskDesktopToClose(desktop->SystemWindow(f->Handle())));
    }
  });
  // The box is the start-up's report of the port.
  const TExceptionEvent report = Application->OnException;
  Application->OnException = TExceptionEvent::Lambda([&](TObject* Sender, Exception* E) {
    report(Sender, E);
    if (Application->Terminated()) takeAllIn();
  });
  Application->Run();
  waker.Ended();
  Application->OnIdle = nullptr;
  Application->OnException = report;

  EXPECT_TRUE(asked) << "no box at the start";
  EXPECT_NE(boxText.find("COM1"), AnsiString::npos) << boxText;
  EXPECT_NE(boxText.find("Unable to open com port (win error code: 2)"), AnsiString::npos) << boxText;
  EXPECT_TRUE(mainLoopIdle) << "the main loop had a message to end on: the ordering was not the one sought";
  EXPECT_FALSE(waker.Woken()) << "the main loop waited after the close: the program did not end by itself";
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Config.dat")) << "the close saves the settings";
}

bool UnderWindowManager() {
  const char* wm = std::getenv("PL_TEST_WINDOW_MANAGER");
  return wm && *wm;
}

// The settings window over the main window: a click on the main window leaves the settings in
// front, and a click on a step entry takes the keys typed next.
TEST_F(AppDesktop, TheSettingsStayInFrontAndAClickedStepEntryTakesTheKeys) {
  TForm_Main* f = Maximised();
  TForm_Config* c = Form_Config;
  TiAnalogOutput* entry = c->iAnalogOutputKP2;
  bool inFront = false, focused = false, dropped = false;
  AnsiString typed, port;
  ASSERT_TRUE(ui_pump::AnswerModal(
      c,
      [&] {
        PumpFor(Turn, 500);
        const TRect dialog = WindowRectOf(c->Handle());
        // The main window, left of the settings.
        Click({dialog.Left - 40, dialog.Top + 40});
        PumpFor(Turn, 600);
        inFront = ScreenDifferences(c->Handle()) == 0;
        // The port chosen from its list first.
        TTeThemeComboBox* ports = c->TeThemeComboBoxComm;
        Click(ports->ClientToScreen({ports->Width() - 8, ports->Height() / 2}));
        dropped = PumpUntil(Turn, [&] { return ports->DroppedDown(); });
        PumpFor(Turn, 300);
        Click(ports->ClientToScreen({20, ports->Height() + 8}));
        PumpUntil(Turn, [&] { return !ports->DroppedDown(); });
        PumpFor(Turn, 300);
        Click(entry->ClientToScreen({entry->Width() / 2, entry->Height() / 2}));
        focused = PumpUntil(Turn, [&] { return GetFocus() == entry->Handle(); });
        Shell("xdotool key End BackSpace BackSpace BackSpace BackSpace 4");
        PumpFor(Turn, 400);
        typed = entry->GetEditText();
        port = WideToAnsi(c->TeThemeComboBoxComm->GetComboText());
        SaveWindowPng(c->Handle(), OutputPath(UnderWindowManager() ? "app-desktop-config-clicked-wm.png"
                                                                   : "app-desktop-config-clicked-bare.png"));
        c->TeThemeButton1->Click();
      },
      [&] { f->tbConfig->Click(); }));
  EXPECT_TRUE(inFront) << "the main window came over its settings";
  EXPECT_TRUE(dropped) << "the port list did not drop down";
  EXPECT_TRUE(focused) << "the click left the step entry without the focus";
  EXPECT_EQ(port, "COM1") << "the keys went to the port box";
  EXPECT_NE(typed.find('4'), AnsiString::npos) << "the entry shows " << typed;
}

// Minimised by its frame's button, the main window leaves the screen; brought back by the desktop
// (a window manager activates it, a script maps it) it takes clicks again.
TEST_F(AppDesktop, TheMinimisedMainWindowComesBackAndTakesClicks) {
  TForm_Main* f = Maximised(true);
  TTeThemeForm* frame = f->TeThemeForm;
  const std::string id =
      ShellOutput("xdotool search --onlyvisible --name '^" + f->GetCaption() + "$' | head -1");
  ASSERT_FALSE(id.empty());
  Click(ButtonCenter(frame, kbiMinimize));
  ASSERT_TRUE(PumpUntil(Turn, [&] { return IsIconic(f->Handle()); })) << "the minimise button";
  auto mapped = [&] {
    return !ShellOutput("xdotool search --onlyvisible --name '^" + f->GetCaption() + "$'").empty();
  };
  EXPECT_TRUE(PumpUntil(Turn, [&] { return !mapped(); })) << "the minimised window stays on the screen";
  Shell("xdotool " + std::string(UnderWindowManager() ? "windowactivate " : "windowmap ") + id);
  ASSERT_TRUE(PumpUntil(Turn, [&] { return !IsIconic(f->Handle()) && mapped(); })) << "not brought back";
  EXPECT_TRUE(PumpUntil(Turn, [&] { return frame->GetWindowState() == kwsMaximized; }))
      << "it comes back as it was, maximised";
  PumpFor(Turn, 400);
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(Turn, f->Handle()))
      << "the X server shows other pixels than were drawn";
  SaveWindowPng(f->Handle(),
                OutputPath(UnderWindowManager() ? "app-desktop-restored-after-minimise-wm.png"
                                                : "app-desktop-restored-after-minimise-bare.png"));
  // A click on the second page's tab reaches the window.
  TTeThemePageControl* pages = f->TeThemePageControl1;
  TRect tab;
  pages->GetTabRect(1, tab);
  Click(pages->ClientToScreen({(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2}));
  EXPECT_TRUE(PumpUntil(Turn, [&] { return pages->GetActivePageIndex() == 1; })) << "the click was ignored";
}

// Restored, the main window keeps its least size on the desktop: the X server is told it, a
// request for less (a script; a window manager's frame) leaves the window at it, laid out and shown
// whole, and its frame's corner resizes it, down to that size and no further.
TEST_F(AppDesktop, TheMainWindowKeepsItsLeastSizeAndItsFrameCornerResizesIt) {
  TForm_Main* f = Maximised(true);
  TTeThemeForm* frame = f->TeThemeForm;
  Click(ButtonCenter(frame, kbiMaximize));
  ASSERT_TRUE(PumpUntil(Turn, [frame] { return frame->GetWindowState() == kwsNormal; }))
      << "the restore button";
  PumpFor(Turn, 300);
  const std::string id =
      ShellOutput("xdotool search --onlyvisible --name '^" + f->GetCaption() + "$' | head -1");
  ASSERT_FALSE(id.empty());
  auto text = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  const std::string least = text(f->Width(), f->Height());
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  EXPECT_TRUE(ReadSizeLimits(std::stoul(id), minW, minH, maxW, maxH)) << "no size limits on the X server";
  EXPECT_EQ(text(minW, minH), least) << "the least size told";
  // The window as the program and as the X server have it.
  auto reaches = [&](const std::string& want) {
    std::string shown;
    bool both = PumpUntil(Turn, [&] {
      shown = ShellOutput("xdotool getwindowgeometry " + id + " | grep -o 'Geometry: .*'");
      return text(f->Width(), f->Height()) == want && shown == "Geometry: " + want;
    });
    EXPECT_TRUE(both) << "the window is " << text(f->Width(), f->Height()) << ", the system window's "
                      << shown << ", expected " << want;
    return both;
  };
  for (const char* asked : {"300 200", "640 480"}) {
    SCOPED_TRACE(asked);
    ASSERT_TRUE(Shell("xdotool windowsize " + id + " " + asked));
    PumpFor(Turn, 300);
    reaches(least);
  }
  EXPECT_EQ(f->GetClientWidth(), 803) << "laid out at its least size";
  EXPECT_EQ(f->GetClientHeight(), 546);
  ASSERT_TRUE(Shell("xdotool windowsize " + id + " 900 650"));
  reaches("900x650");

  const struct {
    TPoint Step;
    std::string Expected;
  } drags[] = {{{-40, -30}, "860x620"}, {{-300, -300}, least}};
  for (const auto& d : drags) {
    // In the frame's bottom border, at its corner.
    const TRect r = WindowRectOf(f->Handle());
    const TPoint at{r.Right - 2, r.Bottom - 2};
    ASSERT_TRUE(Shell("xdotool mousemove " + At(at) + " mousedown 1 sleep 0.2 mousemove " +
                      At({at.X + d.Step.X / 2, at.Y + d.Step.Y / 2}) + " sleep 0.2 mousemove " +
                      At({at.X + d.Step.X, at.Y + d.Step.Y}) + " sleep 0.2 mouseup 1"));
    reaches(d.Expected);
  }
  PumpFor(Turn, 300);
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(Turn, f->Handle()))
      << "the X server shows other pixels than were drawn";
  SaveWindowPng(f->Handle(), OutputPath(UnderWindowManager() ? "app-desktop-least-size-wm.png"
                                                             : "app-desktop-least-size-bare.png"));
}

}  // namespace
