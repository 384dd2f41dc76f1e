// The gallery of themed controls in a system window: the same pixels as headless, and the X
// server shows exactly what was drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "tests/themed_controls/Gallery.h"
#include "tests/themed_desktop/DesktopSkin.h"

namespace {

void GalleryTurn() { Application->ProcessMessages(); }

// Every cell of the gallery shown on the display that runs, in its states.
std::vector<std::vector<uint32_t>> ShowGallery(const char* png) {
  Application->Initialize();
  gallery::TGallery g = gallery::MakeGallery(40, 40);
  g.Form->Show();
  PumpFor(GalleryTurn, 300);
  gallery::SetStates(g);
  PumpFor(GalleryTurn, 500);
  SaveWindowPng(g.Form->Handle(), OutputPath(png).c_str());
  std::vector<std::vector<uint32_t>> cells;
  for (size_t r = 0; r < g.RowList.size(); ++r)
    for (int s = 0; s < gallery::kStates; ++s) cells.push_back(gallery::CellPixels(g, r, s));
  if (GetDisplayDriver() && std::string(GetDisplayDriver()->Name()) != "headless") {
    EXPECT_EQ(ScreenDifferences(g.Form->Handle()), 0) << "the X server shows other pixels than were drawn";
  }
  ReleaseCapture();
  g.Form->Free();
  PumpFor(GalleryTurn, 100);
  return cells;
}

TEST(ThemedControlsDesktop, TheGalleryLooksAsItDoesHeadless) {
  PL_REQUIRE_DESKTOP();
  const auto [headless, desktop] = desktop_skin::HeadlessThenDesktop(
      [](const std::string& Driver) { return ShowGallery(("themed-gallery-" + Driver + ".png").c_str()); });
  ASSERT_EQ(headless.size(), desktop.size());
  for (size_t i = 0; i < headless.size(); ++i)
    EXPECT_EQ(headless[i], desktop[i]) << "cell " << i / gallery::kStates << "," << i % gallery::kStates;
}

}  // namespace
