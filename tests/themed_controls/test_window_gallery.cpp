// The window gallery headless: a program's window with a skinned frame, a menu bar and a status
// bar with its size grip, in each window state; the pictures are kept for a look.
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/TestOutput.h"
#include "tests/themed_controls/WindowGallery.h"

namespace {

class TeWindowGallery : public ui_test::UiTest {};

TEST_F(TeWindowGallery, TheWindowKeepsItsBarsInEachStateAndShowsTheGripOnlyWhenItCanBeSized) {
  window_gallery::TWindow w = window_gallery::MakeWindow(40, 40);
  w.Form->Show();
  ui_test::Pump();
  SaveWindowPng(w.Form->Handle(), OutputPath("window-gallery-normal.png").c_str());
  TTeStatusPanel* stretching = w.Status->GetPanels()->GetItem(0);
  const int32_t normalWidth = stretching->RightEdge() - stretching->LeftEdge();
  EXPECT_TRUE(w.Status->IsSizeGripVisible());
  EXPECT_EQ(w.Status->Width(), w.Form->GetClientWidth());
  EXPECT_EQ(w.Status->Top() + w.Status->Height(), w.Form->GetClientHeight());
  // Every panel shows in the normal window; the last one reaches the grip.
  for (int32_t i = 0; i < w.Status->GetPanels()->Count(); ++i)
    EXPECT_TRUE(w.Status->GetPanels()->GetItem(i)->IsVisible()) << i;
  TRect grip;
  w.Status->GetSizeGripRect(grip);
  const TPoint inWindow = w.Skin->ScreenToWindow(w.Status->ClientToScreen({grip.Left + 3, grip.Top + 3}));
  EXPECT_EQ(w.Skin->HitTest(inWindow.X, inWindow.Y), kfhBottomRight);

  if (window_gallery::PutInState(w, kwsRollup)) {
    ui_test::Pump();
    SaveWindowPng(w.Form->Handle(), OutputPath("window-gallery-rolledup.png").c_str());
    EXPECT_FALSE(w.Status->IsSizeGripVisible());
    ASSERT_TRUE(window_gallery::PutInState(w, kwsNormal));
    ui_test::Pump();
  }
  ASSERT_TRUE(window_gallery::PutInState(w, kwsMaximized));
  ui_test::Pump();
  SaveWindowPng(w.Form->Handle(), OutputPath("window-gallery-maximized.png").c_str());
  EXPECT_FALSE(w.Status->IsSizeGripVisible());
  EXPECT_EQ(w.Status->Width(), w.Form->GetClientWidth());
  EXPECT_GT(stretching->RightEdge() - stretching->LeftEdge(), normalWidth) << "the stretching panel takes the room";

  ASSERT_TRUE(window_gallery::PutInState(w, kwsNormal));
  ui_test::Pump();
  EXPECT_EQ(w.Form->GetBoundsRect(), w.NormalBounds);
  EXPECT_TRUE(w.Status->IsSizeGripVisible());
  EXPECT_EQ(stretching->RightEdge() - stretching->LeftEdge(), normalWidth);
}

}  // namespace
