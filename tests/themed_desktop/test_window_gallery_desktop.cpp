// The window gallery in a system window of a real X server (under xvfb-run): the same pixels as
// headless in the normal state, and the X server shows what was drawn in each state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "tests/themed_controls/WindowGallery.h"
#include "tests/themed_desktop/DesktopSkin.h"

namespace {

void WindowTurn() { Application->ProcessMessages(); }

// Shows the window on the display that runs, keeps a picture of each state, and gives the
// normal state's pixels.
std::vector<uint32_t> ShowWindowStates(const std::string& Suffix) {
  Application->Initialize();
  window_gallery::TWindow w = window_gallery::MakeWindow(60, 40);
  w.Form->Show();
  PumpFor(WindowTurn, 300);
  HWND wnd = w.Form->Handle();
  const bool desktop = GetDisplayDriver() && std::string(GetDisplayDriver()->Name()) != "headless";
  SaveWindowPng(wnd, OutputPath(("window-gallery-normal-" + Suffix + ".png").c_str()).c_str());
  std::vector<uint32_t> normal = WindowPixels(wnd);
  if (desktop) {
    EXPECT_EQ(ScreenDifferences(wnd), 0) << "normal: the X server shows other pixels than were drawn";
  }
  EXPECT_TRUE(w.Status->IsSizeGripVisible());

  struct State {
    TTeWindowState Kind;
    const char* Name;
  } states[] = {{kwsRollup, "rolledup"}, {kwsNormal, "unrolled"}, {kwsMaximized, "maximized"}, {kwsNormal, "restored"}};
  for (const State& s : states) {
    if (!window_gallery::PutInState(w, s.Kind)) continue;
    PumpFor(WindowTurn, 300);
    SaveWindowPng(wnd, OutputPath(("window-gallery-" + std::string(s.Name) + "-" + Suffix + ".png").c_str()).c_str());
    // Only what lies on the screen can be read back.
    if (desktop && s.Kind != kwsMaximized) {
      EXPECT_EQ(ScreenDifferences(wnd), 0) << s.Name << ": the X server shows other pixels than were drawn";
    }
    EXPECT_EQ(w.Status->IsSizeGripVisible(), s.Kind == kwsNormal) << s.Name;
  }
  w.Form->Free();
  PumpFor(WindowTurn, 100);
  return normal;
}

TEST(ThemedControlsDesktop, TheWindowGalleryLooksAsItDoesHeadlessInEachState) {
  PL_REQUIRE_DESKTOP();
  const auto [headless, desktop] = desktop_skin::HeadlessThenDesktop(ShowWindowStates);
  EXPECT_EQ(headless, desktop) << "the normal window looks other than headless";
}

}  // namespace
