// Shared by the tests that run the desktop driver on a real X server (under xvfb-run): input
// injected with xdotool, pixels read back from the server.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/user/DisplayDriver.h"
#include "platform/os/user/User.h"

// Reads screen pixels (0x00RRGGBB) from the X server; tests/support/XGrab.cpp, which stays out
// of unity batches because Xlib's names clash with ours.
bool GrabScreen(int x, int y, int width, int height, std::vector<uint32_t>& pixels);
// A window manager runs on the X server (XGrab.cpp).
bool WindowManagerRunning();
// The window manager maps a window asked to be shown, within 5 s (XGrab.cpp): it has finished
// starting.  The display library waits without end for a window it shows to be mapped.
bool WindowManagerMapsWindows();
// Sends an event, on window's own connection, to a window that no longer exists: the server
// answers with an error (XGrab.cpp).  False when window is not on X11.
struct SDL_Window;
bool SendToVanishedWindow(SDL_Window* window);
// The least and greatest size the X server holds for a window (its WM_NORMAL_HINTS, XGrab.cpp);
// false when it holds no such limits.
bool ReadSizeLimits(unsigned long window, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);
// Asks, from another connection, for a window's close as the desktop's close box does: through the
// window manager when one runs, else with the delete message a manager would send (XGrab.cpp).
bool AskDesktopToClose(SDL_Window* window);
// Paints over a window from another connection and tells it, as the server does, that its pixels
// are lost (an expose): the window's pixels show again only when it sends them anew (XGrab.cpp).
bool SpoilWindowPixels(SDL_Window* window);

inline bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// What a command printed, without the last line break.
inline std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The tests run on a bare X server, or, when PL_TEST_WINDOW_MANAGER names one, under that window
// manager, started once for the whole test program.  An empty answer when the server is as
// asked, else why the test cannot run.
inline std::string StartTestWindowManager() {
  const char* wm = std::getenv("PL_TEST_WINDOW_MANAGER");
  if (!wm || !*wm) return {};
  static std::string failed;
  static bool tried = false;
  if (tried) return failed;
  tried = true;
  if (!Shell(std::string("command -v ") + wm + " > /dev/null"))
    return failed =
               std::string("the window manager ") + wm + " is not installed (scripts/setup.sh installs it)";
  if (!WindowManagerRunning()) {
    static pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(wm), nullptr};
    int rc = posix_spawnp(&pid, wm, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return failed = std::string("the window manager ") + wm + " could not be started";
    std::atexit([] { kill(pid, SIGTERM); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!WindowManagerRunning() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!WindowManagerRunning()) return failed = std::string("the window manager ") + wm + " did not start";
  }
  // Checked even when the manager ran before the test program: it may still be starting.
  if (!WindowManagerMapsWindows()) {
    failed = std::string("the window manager ") + wm + " does not map windows";
    ADD_FAILURE() << failed;
  }
  return failed;
}

// Skips the calling test when there is no X server, no xdotool, or not the window manager asked.
#define PL_REQUIRE_DESKTOP()                                                                  \
  do {                                                                                        \
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";                               \
    if (!Shell("command -v xdotool > /dev/null")) GTEST_SKIP() << "xdotool is not installed"; \
    std::string pl_why_not = StartTestWindowManager();                                        \
    if (!pl_why_not.empty()) GTEST_SKIP() << pl_why_not;                                      \
  } while (0)

// Runs turn() (one pass of the caller's message loop) until done() or 20 s passed: a loaded machine
// can take seconds to deliver what the server sent.
template <class Turn, class Done>
bool PumpUntil(Turn turn, Done done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < until) {
    turn();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return done();
}

template <class Turn>
void PumpFor(Turn turn, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  PumpUntil(turn, [&] { return std::chrono::steady_clock::now() >= until; });
}

// The pixels in which the X server's screen differs from what our window manager drew for the
// top-level window hwnd; -1 when either could not be read.
inline int ScreenDifferences(HWND hwnd) {
  const TSurface* ours = TopLevelSurface(hwnd);
  if (!ours) return -1;
  RECT r;
  GetWindowRect(hwnd, &r);
  std::vector<uint32_t> screen;
  if (!GrabScreen(r.Left, r.Top, r.Width(), r.Height(), screen)) return -1;
  int differing = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      if (screen[size_t(y * r.Width() + x)] != (ours->Row(y)[x] & 0xFFFFFF)) ++differing;
  return differing;
}

// Whether the screen comes to show what hwnd drew. A blinking caret changes our pixels between two
// pushes to the server, so a single look can fall in that gap.
template <class Turn>
bool ScreenShowsWhatWasDrawn(Turn turn, HWND hwnd) {
  return PumpUntil(turn, [&] { return ScreenDifferences(hwnd) == 0; });
}

// "X Y" of a screen point, for xdotool.
inline std::string XPoint(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

// A top-level window's own pixels as drawn (0x00RRGGBB), row by row; empty when it has none.
inline std::vector<uint32_t> WindowPixels(HWND hwnd) {
  std::vector<uint32_t> out;
  const TSurface* s = TopLevelSurface(hwnd);
  if (!s) return out;
  for (int32_t y = 0; y < s->Height; ++y)
    for (int32_t x = 0; x < s->Width; ++x) out.push_back(s->Row(y)[x] & 0xFFFFFF);
  return out;
}
