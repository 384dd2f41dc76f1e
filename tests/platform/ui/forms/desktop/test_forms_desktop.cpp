// A form on the desktop driver: a real system window shows it, takes a click and a key, and
// shows exactly what the window manager drew.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/Desktop.h"
#include "platform/display/Display.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/support/ClosingForm.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"

namespace {

// Takes the focus when pressed and notes clicks and typed characters.
class TTarget : public TCustomControl {
 public:
  // SetTabStop(true) is what lets the SetFocus call in MouseDown take the keyboard focus, so the
  // key sent after the click reaches KeyPress on this control and not on the form or the panel.
  explicit TTarget(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  // Raised by Click; the test waits until exactly one xdotool click has made it 1.
  int Clicks = 0;
  std::string Typed;
  void Click() override { ++Clicks; }

 protected:
  // Taking the focus on the press routes the later "xdotool key a" to this control.
  void MouseDown(TMouseButton, TShiftState, int32_t, int32_t) override { SetFocus(); }
  void KeyPress(char& Key) override { Typed += Key; }
  // A navy fill makes the control stand out in the saved screenshot and gives the screen
  // comparison something to check beyond the form's face.
  void Paint() override {
    GetCanvas()->GetBrush()->SetColor(clNavy);
    GetCanvas()->FillRect(GetClientRect());
  }
};

// One pass over the message queue; PumpFor and PumpUntil call it again and again until their time
// or condition is met.
void Turn() { Application->ProcessMessages(); }

TEST(UiFormsDesktop, AFormShowsInASystemWindowAndTakesAClickAndAKey) {
  PL_REQUIRE_DESKTOP();
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  Application->Initialize();
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetCaption("Desktop form");
  form->SetBounds(120, 100, 320, 220);
  auto* panel = new TPanel(form);
  panel->SetAlign(alTop);
  panel->SetCaption("Panel");
  panel->SetParent(form);
  auto* target = new TTarget(form);
  target->SetBounds(40, 80, 120, 60);
  target->SetParent(form);
  form->Show();
  // Half a second of pumping lets the window manager map and draw the window before its system
  // window is looked up.
  PumpFor(Turn, 500);
  // The cast holds only because StartDisplay returned TDisplayKind::Desktop above.
  auto* desktop = static_cast<TDesktopDisplay*>(GetDisplayDriver());
  EXPECT_NE(desktop->SystemWindow(form->Handle()), nullptr);

  // Client point (60, 30) is the middle of the 120 x 60 target, turned into screen coordinates
  // because xdotool moves the real pointer.
  TPoint at = target->ClientToScreen({60, 30});
  ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) + " click 1"));
  EXPECT_TRUE(PumpUntil(Turn, [&] { return target->Clicks == 1; }));
  ASSERT_TRUE(Shell("xdotool key a"));
  EXPECT_TRUE(PumpUntil(Turn, [&] { return target->Typed == "a"; }));
  // The extra 200 ms lets the repaints caused by the click and the key settle before the screen is
  // compared.
  PumpFor(Turn, 200);

  EXPECT_EQ(ScreenDifferences(form->Handle()), 0) << "the screen shows what the window manager drew";
  SaveWindowPng(form->Handle(), OutputPath("ui-desktop-form.png"));
  form->Free();
  StopDisplay();
}

TEST(UiFormsDesktop, ATerminateSignalClosesTheWindowsThroughTheirOwnClosing) {
  PL_REQUIRE_DESKTOP();
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  Application->Initialize();
  auto* form = TCustomForm::CreateNew<TClosingForm>(Application);
  form->OnClose = TCloseEvent(form, &TClosingForm::Closing);
  form->SetBounds(100, 100, 200, 120);
  form->Show();
  // The window must exist and show before the signal, so that there is something for the close to
  // go through.
  PumpFor(Turn, 300);
  // As Ctrl+C in the terminal or a kill from a script: the program closes, not just dies.
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_TRUE(PumpUntil(Turn, [&] { return form->Closes == 1; }));
  SetSessionEnding(false);
  EXPECT_FALSE(form->GetVisible());
  form->Free();
  StopDisplay();
}

}  // namespace
