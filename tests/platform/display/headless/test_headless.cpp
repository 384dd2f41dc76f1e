// The headless display: chosen by the environment, its screen, presentation and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/os/user/User.h"
#include "tests/support/TestOutput.h"

namespace {

// Paints the whole client area blue on WM_PAINT and passes every other message to DefWindowProc.
// The brush is deleted right after FillRect, so repeated paints leave no brush objects behind.
LRESULT Blue(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_PAINT) return DefWindowProc(h, msg, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &r, b);
  DeleteObject(b);
  EndPaint(h, &ps);
  return 0;
}

HWND MakeBlue(TRect b) {
  WNDCLASS wc;
  // Registers the "Blue" class only when GetClassInfo cannot find it, so any number of tests can
  // call MakeBlue without registering it twice. wc is zeroed before its two fields are set.
  if (!GetClassInfo(nullptr, "Blue", &wc)) {
    wc = WNDCLASS();
    wc.lpfnWndProc = Blue;
    wc.lpszClassName = "Blue";
    RegisterClass(&wc);
  }
  return CreateWindowEx(0, "Blue", "Blue", WS_OVERLAPPEDWINDOW | WS_VISIBLE, b.Left, b.Top, b.Width(),
                        b.Height(), nullptr, nullptr, nullptr, nullptr);
}

// Dispatches every queued message without waiting. This lets the painting and presenting queued by
// a window's creation happen before a test inspects surfaces or the screen.
void Pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Unlike the pty tests' scope, this one unsets the variable on leaving instead of restoring an
// earlier value.
struct EnvScope {
  EnvScope(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~EnvScope() { unsetenv(name_); }
  const char* name_;
};

TEST(HeadlessDisplay, ChosenByTheEnvironmentWithItsScreenSize) {
  EnvScope display("PL_DISPLAY", "headless");
  EnvScope size("PL_HEADLESS_SIZE", "800x600");
  EXPECT_EQ(ChooseDisplayKind(), TDisplayKind::Headless);
  EXPECT_EQ(StartDisplay(), TDisplayKind::Headless);
  EXPECT_STREQ(GetDisplayDriver()->Name(), "headless");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, Rect(0, 0, 800, 600));
  EXPECT_EQ(ComposeScreen().Width, 800);
  {
    EnvScope bad("PL_HEADLESS_SIZE", "huge");
    // Starting the display again makes it read PL_HEADLESS_SIZE anew while the unreadable value is
    // set.
    StartDisplay();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024) << "an unreadable size keeps the default";
  }
  // With PL_DISPLAY gone, the choice falls back to DISPLAY, which ":99" turns into Desktop.
  unsetenv("PL_DISPLAY");
  {
    EnvScope x("DISPLAY", ":99");
    EXPECT_EQ(ChooseDisplayKind(), TDisplayKind::Desktop);
  }
  StopDisplay();
}

// A desktop that does not answer is no desktop: the display library's stand-in that draws
// nowhere would show the user nothing, so the program goes on headless instead.
TEST(HeadlessDisplay, TakenWhenTheDesktopDoesNotAnswer) {
  const char* had = std::getenv("DISPLAY");
  std::string before = had ? had : "";
  unsetenv("WAYLAND_DISPLAY");
  {
    EnvScope gone("DISPLAY", ":987");
    EXPECT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Headless);
    EXPECT_STREQ(GetDisplayDriver()->Name(), "headless");
  }
  if (had) setenv("DISPLAY", before.c_str(), 1);
  StopDisplay();
}

TEST(HeadlessDisplay, PresentsPaintedWindowsAndSavesThemAsPng) {
  StartDisplay(TDisplayKind::Headless);
  auto* headless = static_cast<THeadlessDisplay*>(GetDisplayDriver());
  HWND w = MakeBlue(Bounds(50, 40, 200, 120));
  Pump();
  EXPECT_GT(headless->Presents, 0);
  const TSurface* s = TopLevelSurface(w);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Width, 200);
  // (150,100) lies well inside a window at 50,40 that is 200 by 120. The top byte is masked off so
  // only the colour is compared, and the screen keeps blue in the low byte.
  EXPECT_EQ(ComposeScreen().Row(100)[150] & 0xFFFFFF, 0x0000FFu);
  const std::string file = OutputPath("headless-window.png");
  ASSERT_TRUE(SaveWindowPng(w, file));
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file starts with one byte before the letters "PNG", so bytes 1 to 3 are compared.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_TRUE(SaveScreenPng(OutputPath("headless-screen.png")));
  DestroyWindow(w);
  StopDisplay();
}

}  // namespace
