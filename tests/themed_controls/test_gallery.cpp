// The gallery of themed controls headless: every state shows, and the picture is kept for a look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/TestOutput.h"
#include "tests/themed_controls/Gallery.h"

namespace {

class TeGallery : public UiTest {};

// The pixels in which two cells differ.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST_F(TeGallery, EachStateShowsAndThePictureIsKept) {
  gallery::TGallery g = gallery::MakeGallery(20, 20);
  g.Form->Show();
  ui_test::Pump();
  gallery::SetStates(g);
  ui_test::Pump();
  SaveWindowPng(g.Form->Handle(), OutputPath("themed-gallery.png").c_str());
  for (size_t r = 0; r < g.RowList.size(); ++r) {
    const char* name = g.RowList[r].Name;
    const std::vector<uint32_t> normal = gallery::CellPixels(g, r, gallery::kNormal);
    ASSERT_FALSE(normal.empty());
    // The spin button draws its arrows alike when disabled.
    if (std::string(name) != "spin button") {
      EXPECT_GT(Differing(gallery::CellPixels(g, r, gallery::kDisabled), normal), 0) << name << ": disabled looks normal";
    }
    if (g.RowList[r].Check) {
      EXPECT_GT(Differing(gallery::CellPixels(g, r, gallery::kChecked), normal), 0) << name << ": checked looks normal";
    }
  }
  for (size_t r : {size_t(0), size_t(5)})
    EXPECT_GT(Differing(gallery::CellPixels(g, r, gallery::kPressed), gallery::CellPixels(g, r, gallery::kNormal)), 0)
        << g.RowList[r].Name << ": pressed looks normal";
  EXPECT_GT(Differing(gallery::CellPixels(g, 0, gallery::kFocused), gallery::CellPixels(g, 0, gallery::kNormal)), 0)
      << "the focused push button looks normal";
  ReleaseCapture();
}

}  // namespace
