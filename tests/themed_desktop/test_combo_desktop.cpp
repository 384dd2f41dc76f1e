// A themed combo box in a system window of a real X server (under xvfb-run): dropped down and an
// item chosen with the real mouse; its drop-down looks as it does headless and the X server shows
// what was drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "themed_controls/te_lists.h"

namespace {

// One pass over the application's queued messages; PumpFor and PumpUntil repeat it while they
// wait.
void ComboTurn() { Application->ProcessMessages(); }

// What one ShowComboForm call builds; the test frees only Form.
struct TComboForm {
  TForm* Form = nullptr;
  TTeCustomComboBox* Combo = nullptr;
};

// Builds the same window on whichever display is running, so the headless and desktop drop-downs
// can be compared pixel for pixel: a 260x200 window at 100,100 with a 140x21 combo holding three
// items, the first chosen, pumped for 300 ms so it is drawn before it is returned.
TComboForm ShowComboForm() {
  Application->Initialize();
  TComboForm s;
  s.Form = TCustomForm::CreateNew<TForm>(Application);
  s.Form->SetCaption("Combo box");
  s.Form->SetBounds(100, 100, 260, 200);
  s.Combo = new TTeCustomComboBox(s.Form);
  s.Combo->SetBounds(20, 20, 140, 21);
  s.Combo->SetParent(s.Form);
  for (const char* item : {"Sec", "Min", "Hour"}) s.Combo->GetItems()->Add(item);
  s.Combo->SetItemIndex(0);
  s.Form->Show();
  PumpFor(ComboTurn, 300);
  return s;
}

// The middle of R, taken in C's client coordinates, as a screen point: a rectangle from 0,0 to
// 20,21 gives client point 10,10.
TPoint Centre(TControl* C, const TRect& R) {
  return C->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
}

TEST(ThemedControlsDesktop, AComboDropsDownAndTakesAnItemChosenByTheMouse) {
  PL_REQUIRE_DESKTOP();
  // The pointer is kept off the window so that no control is drawn hot.
  Shell("xdotool mousemove 1000 750");
  StartDisplay(TDisplayKind::Headless);
  TComboForm headless = ShowComboForm();
  headless.Combo->ShowDropDown();
  PumpFor(ComboTurn, 200);
  ASSERT_TRUE(headless.Combo->DroppedDown());
  HWND list = headless.Combo->DropDownWindow()->Handle();
  // The headless drop-down's pixels, which the desktop drop-down must match.
  const std::vector<uint32_t> expected = WindowPixels(list);
  SaveWindowPng(headless.Form->Handle(), OutputPath("combo-headless.png").c_str());
  SaveWindowPng(list, OutputPath("combo-dropdown-headless.png").c_str());
  headless.Combo->HideDropDown();
  headless.Form->Free();
  StopDisplay();

  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  TComboForm s = ShowComboForm();
  TRect button;
  s.Combo->GetButtonRect(button);
  Shell("xdotool mousemove " + XPoint(Centre(s.Combo, button)) + " click 1");
  ASSERT_TRUE(PumpUntil(ComboTurn, [&] { return s.Combo->DroppedDown(); })) << "the list did not drop down";
  PumpFor(ComboTurn, 300);
  // The handle is read again, since the list shown on the desktop is another window than the
  // headless one.
  list = s.Combo->DropDownWindow()->Handle();
  SaveWindowPng(list, OutputPath("combo-dropdown-desktop.png").c_str());
  EXPECT_EQ(WindowPixels(list), expected) << "the drop-down looks other than headless";
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(ComboTurn, list)) << "the X server shows other pixels than were drawn";
  RECT r{};
  GetWindowRect(list, &r);
  // The list's top edge must sit on the combo's bottom edge, in screen coordinates.
  EXPECT_EQ(r.Top, s.Combo->ClientToScreen({0, s.Combo->Height()}).Y) << "it hangs under the combo box";

  TRect item;
  // Item 2 is "Hour", the third added.
  s.Combo->ListBox()->GetItemRect(2, item);
  Shell("xdotool mousemove " + XPoint(Centre(s.Combo->ListBox(), item)) + " click 1");
  EXPECT_TRUE(PumpUntil(ComboTurn, [&] { return !s.Combo->DroppedDown(); })) << "the list stayed down";
  EXPECT_EQ(s.Combo->GetItemIndex(), 2);
  EXPECT_EQ(s.Combo->GetWideText(), u"Hour");
  // The pointer leaves again, so the final picture shows no hot item.
  Shell("xdotool mousemove 1000 750");
  PumpFor(ComboTurn, 300);
  SaveWindowPng(s.Form->Handle(), OutputPath("combo-desktop-chosen.png").c_str());
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(ComboTurn, s.Form->Handle()))
      << "after the choice, the X server shows other pixels";
  s.Form->Free();
  // Handles the messages the free leaves before the display stops.
  PumpFor(ComboTurn, 100);
  StopDisplay();
}

}  // namespace
