// The desktop driver on a real X server: a system window appears, takes a click and a key from
// the X test extension (xdotool), and shows exactly the pixels the window manager drew.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Desktop.h"
#include "platform/display/DesktopConnection.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"

namespace {

TPoint g_click{-1, -1};
WPARAM g_char = 0;
COLORREF g_box = RGB(255, 0, 0);

LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), red = CreateSolidBrush(g_box);
      FillRect(dc, &r, blue);
      RECT box = Rect(20, 20, 80, 60);
      FillRect(dc, &box, red);
      DeleteObject(blue);
      DeleteObject(red);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      g_click = LParamToPoint(l);
      return 0;
    case WM_CHAR:
      g_char = w;
      return 0;
    default:
      return DefWindowProc(h, msg, w, l);
  }
}

// The pixels of the window's surface that the X server does not show (-1: unreadable).
int PixelsOffScreen(HWND w) {
  const TSurface* ours = TopLevelSurface(w);
  RECT r;
  GetWindowRect(w, &r);
  std::vector<uint32_t> screen;
  if (!ours || !GrabScreen(r.Left, r.Top, r.Width(), r.Height(), screen)) return -1;
  int differing = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      if (screen[size_t(y * r.Width() + x)] != (ours->Row(y)[x] & 0xFFFFFF)) ++differing;
  return differing;
}

// One pass of a plain message loop.
void Turn() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// A shown top-level window painted by Proc.
HWND ShowTestWindow() {
  WNDCLASS wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "DesktopTest";
  RegisterClass(&wc);
  return CreateWindowEx(0, "DesktopTest", "Desktop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 240, 160, nullptr,
                        nullptr, nullptr, nullptr);
}

TEST(DesktopDisplay, RealWindowTakesInputAndShowsWhatWasDrawn) {
  PL_REQUIRE_DESKTOP();
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  HWND w = ShowTestWindow();
  ASSERT_NE(w, nullptr);
  PumpFor(Turn, 500);

  POINT at{40, 30};
  ClientToScreen(w, &at);
  ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) + " click 1"));
  EXPECT_TRUE(PumpUntil(Turn, [] { return g_click.X >= 0; }));
  EXPECT_EQ(g_click, Point(40, 30));
  ASSERT_TRUE(Shell("xdotool key a"));
  EXPECT_TRUE(PumpUntil(Turn, [] { return g_char != 0; }));
  EXPECT_EQ(g_char, WPARAM('a'));
  PumpFor(Turn, 200);

  EXPECT_EQ(PixelsOffScreen(w), 0) << "the screen shows what the window manager drew";
  SaveWindowPng(w, OutputPath("desktop-window.png"));
  DestroyWindow(w);
  StopDisplay();
}

// A repaint that draws the same pixels sends the server nothing; one that changes a few sends them;
// pixels the server lost (an expose) are all sent again, although ours did not change.
TEST(DesktopDisplay, OnlyChangedPixelsGoToTheServerAndLostOnesComeBack) {
  PL_REQUIRE_DESKTOP();
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  g_box = RGB(255, 0, 0);
  HWND w = ShowTestWindow();
  ASSERT_NE(w, nullptr);
  PumpFor(Turn, 500);
  ASSERT_EQ(PixelsOffScreen(w), 0);
  auto* desktop = static_cast<TDesktopDisplay*>(GetDisplayDriver());
  void* connection = DesktopConnectionOf(desktop->SystemWindow(w));
  ASSERT_NE(connection, nullptr);
  unsigned long before = 0, after = 0;
  bool holds = false;

  DesktopConnectionState(connection, before, holds);
  InvalidateRect(w, nullptr, FALSE);
  PumpFor(Turn, 100);
  DesktopConnectionState(connection, after, holds);
  EXPECT_EQ(after, before) << "the same pixels again: no request";

  g_box = RGB(0, 160, 0);
  InvalidateRect(w, nullptr, FALSE);
  PumpFor(Turn, 100);
  EXPECT_EQ(PixelsOffScreen(w), 0) << "the changed box shows";

  ASSERT_TRUE(SpoilWindowPixels(desktop->SystemWindow(w)));
  PumpFor(Turn, 300);
  EXPECT_EQ(PixelsOffScreen(w), 0) << "the lost pixels show again";
  g_box = RGB(255, 0, 0);
  DestroyWindow(w);
  StopDisplay();
}

// Xlib's default is to end the process on any error the server reports; a request about a window
// that has just gone (a popup closed while a reply to it was on its way) must not take the program
// down.
TEST(DesktopDisplay, ARequestAboutAVanishedWindowIsDropped) {
  PL_REQUIRE_DESKTOP();
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  HWND w = ShowTestWindow();
  ASSERT_NE(w, nullptr);
  PumpFor(Turn, 300);
  auto* desktop = static_cast<TDesktopDisplay*>(GetDisplayDriver());
  ASSERT_TRUE(SendToVanishedWindow(desktop->SystemWindow(w)));
  PumpFor(Turn, 200);

  g_char = 0;
  g_click = {-1, -1};
  POINT at{40, 30};
  ClientToScreen(w, &at);
  ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) + " click 1"));
  EXPECT_TRUE(PumpUntil(Turn, [] { return g_click.X >= 0; })) << "the window still takes input";
  ASSERT_TRUE(Shell("xdotool key b"));
  EXPECT_TRUE(PumpUntil(Turn, [] { return g_char != 0; }));
  DestroyWindow(w);
  StopDisplay();
}

// The main thread's voluntary context switches so far: each is a sleep it woke from.
long MainThreadSleeps() {
  std::ifstream status("/proc/thread-self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  return -1;
}

// Another thread wakes the main thread a thousand times a second (as a serial line does): the
// desktop's input still comes in at once, and once the wake-ups stop the main thread sleeps until
// its timer, not at the pace at which it reads the display connection while busy.
TEST(DesktopDisplay, AMainThreadWokenOftenTakesInputAndSleepsOnceLeftAlone) {
  PL_REQUIRE_DESKTOP();
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  HWND w = ShowTestWindow();
  ASSERT_NE(w, nullptr);
  PumpFor(Turn, 300);
  std::atomic<bool> stop{false};
  std::thread waker([&] {
    while (!stop) {
      PostMessage(w, WM_USER + 7, 0, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  g_char = 0;
  ASSERT_TRUE(Shell("xdotool key c"));
  MSG m;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_char == 0 && std::chrono::steady_clock::now() < until && GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  stop = true;
  waker.join();
  EXPECT_EQ(g_char, WPARAM('c'));

  Turn();
  const UINT_PTR timer = SetTimer(w, 1, 250, nullptr);
  const long before = MainThreadSleeps();
  for (int ticks = 0; ticks < 4 && GetMessage(&m, nullptr, 0, 0);) {
    if (m.message == WM_TIMER) ++ticks;
    DispatchMessage(&m);
  }
  const long sleeps = MainThreadSleeps() - before;
  KillTimer(w, timer);
  EXPECT_LT(sleeps, 13) << "a second with four timer ticks";
  DestroyWindow(w);
  StopDisplay();
}

}  // namespace
