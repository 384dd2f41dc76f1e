// A themed edit in a system window of a real X server (under xvfb-run): text typed with the
// keyboard, selected with Shift and the arrows, cut and pasted through the desktop's clipboard,
// and the same pixels as headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/os/user/DisplayDriver.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "themed_controls/te_controls.h"

namespace {

void EditTurn() { Application->ProcessMessages(); }

struct TEditWindow {
  TForm* Form = nullptr;
  TTeCustomEdit* Edit = nullptr;
  TTeCustomEdit* Other = nullptr;
  TTeCustomSpinEdit* Spin = nullptr;
};

TEditWindow ShowEdit() {
  Application->Initialize();
  TEditWindow w;
  w.Form = TCustomForm::CreateNew<TForm>(Application);
  w.Form->SetCaption("Themed edit");
  w.Form->SetBounds(100, 100, 260, 140);
  w.Edit = new TTeCustomEdit(w.Form);
  w.Edit->SetBounds(10, 10, 200, 21);
  w.Edit->SetAutoSelect(false);
  w.Edit->SetParent(w.Form);
  w.Other = new TTeCustomEdit(w.Form);
  w.Other->SetBounds(10, 50, 200, 21);
  w.Other->SetParent(w.Form);
  w.Spin = new TTeCustomSpinEdit(w.Form);
  w.Spin->SetBounds(10, 80, 80, 21);
  w.Spin->SetMinValue(2);
  w.Spin->SetMaxValue(10000);
  w.Spin->SetValue(2);
  w.Spin->SetParent(w.Form);
  w.Form->Show();
  PumpFor(EditTurn, 300);
  return w;
}

// The window's own pixels, with the edit showing a selection while another control has the focus
// (no caret to blink).
std::vector<uint32_t> SelectionPixels(TEditWindow& w, const char* png) {
  w.Other->SetFocus();
  w.Edit->SetHideSelection(false);
  w.Edit->SetWideText(u"hello world");
  w.Edit->SetSelStart(6);
  w.Edit->SetSelLength(5);
  PumpFor(EditTurn, 300);
  SaveWindowPng(w.Form->Handle(), OutputPath(png).c_str());
  std::vector<uint32_t> out;
  const TSurface* s = TopLevelSurface(w.Form->Handle());
  if (!s) return out;
  for (int32_t y = 0; y < s->Height; ++y)
    for (int32_t x = 0; x < s->Width; ++x) out.push_back(s->Row(y)[x] & 0xFFFFFF);
  return out;
}

std::string Utf8Text(TTeCustomEdit* E) { return WideToAnsi(E->GetWideText()); }

TEST(ThemedControlsDesktop, TextIsTypedSelectedCutAndPastedByRealKeys) {
  PL_REQUIRE_DESKTOP();
  Shell("xdotool mousemove 1000 750");
  StartDisplay(TDisplayKind::Headless);
  TEditWindow headless = ShowEdit();
  const std::vector<uint32_t> expected = SelectionPixels(headless, "themed-edit-headless.png");
  headless.Form->Free();
  StopDisplay();

  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  TEditWindow w = ShowEdit();
  EXPECT_EQ(SelectionPixels(w, "themed-edit-desktop.png"), expected) << "the edit looks other than headless";
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return ScreenDifferences(w.Form->Handle()) == 0; }))
      << "the X server shows other pixels than were drawn";

  // A click gives the edit the focus; then real keys.
  w.Edit->SetWideText(u"");
  const TPoint centre = w.Edit->ClientToScreen({100, 10});
  Shell("xdotool mousemove " + std::to_string(centre.X) + " " + std::to_string(centre.Y) + " click 1");
  ASSERT_TRUE(PumpUntil(EditTurn, [&] { return w.Edit->Focused(); }));
  Shell("xdotool type --delay 30 'hello world'");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return Utf8Text(w.Edit) == "hello world"; })) << Utf8Text(w.Edit);
  Shell("xdotool key --delay 30 shift+Left shift+Left shift+Left shift+Left shift+Left");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return w.Edit->GetSelText() == u"world"; }));

  // Cut: the text leaves the edit for the desktop's clipboard.
  Shell("xdotool key ctrl+x");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return Utf8Text(w.Edit) == "hello "; })) << Utf8Text(w.Edit);
  std::string desktop;
  EXPECT_TRUE(GetDisplayDriver()->ReadClipboardText(desktop));
  EXPECT_EQ(desktop, "world");

  // Pasted at the start, then text another program put on the desktop's clipboard.
  Shell("xdotool key --delay 30 Home ctrl+v");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return Utf8Text(w.Edit) == "worldhello "; })) << Utf8Text(w.Edit);
  ASSERT_TRUE(GetDisplayDriver()->WriteClipboardText("ext"));
  Shell("xdotool key ctrl+v");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return Utf8Text(w.Edit) == "worldexthello "; })) << Utf8Text(w.Edit);

  // The spin edit's up arrow, clicked twice, and its down arrow once (after a pause, as above).
  TTeCustomSpeedButton* up = w.Spin->SpinButton()->UpButton();
  TTeCustomSpeedButton* down = w.Spin->SpinButton()->DownButton();
  const TPoint upAt = up->ClientToScreen({up->Width() / 2, up->Height() / 2});
  const TPoint downAt = down->ClientToScreen({down->Width() / 2, down->Height() / 2});
  // Apart by more than the double-click time: two clicks, not one double click.
  Shell("xdotool mousemove " + std::to_string(upAt.X) + " " + std::to_string(upAt.Y) + " click 1");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return Utf8Text(w.Spin) == "3"; })) << Utf8Text(w.Spin);
  PumpFor(EditTurn, 700);
  Shell("xdotool click 1");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return Utf8Text(w.Spin) == "4"; })) << Utf8Text(w.Spin);
  PumpFor(EditTurn, 700);
  Shell("xdotool mousemove " + std::to_string(downAt.X) + " " + std::to_string(downAt.Y) + " click 1");
  EXPECT_TRUE(PumpUntil(EditTurn, [&] { return Utf8Text(w.Spin) == "3"; })) << Utf8Text(w.Spin);
  Shell("xdotool mousemove 1000 750");
  PumpFor(EditTurn, 300);
  SaveWindowPng(w.Form->Handle(), OutputPath("themed-edit-desktop-typed.png").c_str());

  w.Form->Free();
  PumpFor(EditTurn, 100);
  StopDisplay();
}

}  // namespace
