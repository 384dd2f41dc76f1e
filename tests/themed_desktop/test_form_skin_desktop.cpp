// A skinned window in a system window of a real X server (under xvfb-run): drawn whole by our
// code as it is headless, and moved and sized by its own frame under real mouse input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "themed_controls/te_controls.h"

namespace {

void SkinTurn() { Application->ProcessMessages(); }

struct TSkinned {
  TForm* Form = nullptr;
  TTeCustomForm* Skin = nullptr;
};

TSkinned ShowSkinned() {
  Application->Initialize();
  TSkinned s;
  s.Form = TCustomForm::CreateNew<TForm>(Application);
  s.Form->SetCaption("Skinned window");
  s.Form->SetBounds(100, 100, 300, 200);
  s.Form->SetColor(clWindow);
  s.Skin = new TTeCustomForm(s.Form);
  s.Skin->Loaded();
  s.Form->Show();
  PumpFor(SkinTurn, 300);
  return s;
}

TRect WindowRectOf(HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  return r;
}

// Presses the left button at From (screen), moves by (DX, DY) in steps, releases.
void XDrag(TPoint From, int32_t DX, int32_t DY) {
  Shell("xdotool mousemove " + XPoint(From) + " mousedown 1");
  PumpFor(SkinTurn, 150);
  for (int i = 1; i <= 4; ++i) {
    Shell("xdotool mousemove " + XPoint(TPoint{From.X + DX * i / 4, From.Y + DY * i / 4}));
    PumpFor(SkinTurn, 100);
  }
  Shell("xdotool mouseup 1");
  PumpFor(SkinTurn, 200);
}

TEST(ThemedControlsDesktop, ASkinnedWindowLooksAsHeadlessAndMovesAndSizesByItsFrame) {
  PL_REQUIRE_DESKTOP();
  Shell("xdotool mousemove 1000 750");
  StartDisplay(TDisplayKind::Headless);
  TSkinned headless = ShowSkinned();
  const std::vector<uint32_t> expected = WindowPixels(headless.Form->Handle());
  SaveWindowPng(headless.Form->Handle(), OutputPath("form-skin-headless.png").c_str());
  headless.Form->Free();
  StopDisplay();

  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  TSkinned s = ShowSkinned();
  HWND wnd = s.Form->Handle();
  SaveWindowPng(wnd, OutputPath("form-skin-desktop.png").c_str());
  EXPECT_EQ(WindowPixels(wnd), expected) << "the frame looks other than headless";
  EXPECT_EQ(ScreenDifferences(wnd), 0) << "the X server shows other pixels than were drawn";

  // Moved by its caption.
  const TRect start = WindowRectOf(wnd);
  XDrag(TPoint{start.Left + 150, start.Top + 10}, 60, 40);
  EXPECT_TRUE(PumpUntil(SkinTurn, [&] { return WindowRectOf(wnd).Left == start.Left + 60; }));
  TRect moved = WindowRectOf(wnd);
  EXPECT_EQ(moved.Left, start.Left + 60);
  EXPECT_EQ(moved.Top, start.Top + 40);
  EXPECT_EQ(moved.Width(), 300);

  // Sized by its bottom-right corner, then by its left edge.
  XDrag(TPoint{moved.Right - 2, moved.Bottom - 2}, 50, 30);
  EXPECT_TRUE(PumpUntil(SkinTurn, [&] { return WindowRectOf(wnd).Width() == 350; }));
  TRect sized = WindowRectOf(wnd);
  EXPECT_EQ(sized.Width(), 350);
  EXPECT_EQ(sized.Height(), 230);
  EXPECT_EQ(sized.Left, moved.Left);
  XDrag(TPoint{sized.Left + 1, sized.Top + 100}, -40, 0);
  EXPECT_TRUE(PumpUntil(SkinTurn, [&] { return WindowRectOf(wnd).Width() == 390; }));
  EXPECT_EQ(WindowRectOf(wnd).Left, sized.Left - 40);
  EXPECT_EQ(WindowRectOf(wnd).Right, sized.Right);

  PumpFor(SkinTurn, 300);
  SaveWindowPng(wnd, OutputPath("form-skin-desktop-sized.png").c_str());
  EXPECT_EQ(ScreenDifferences(wnd), 0) << "after sizing, the X server shows other pixels than were drawn";
  s.Form->Free();
  PumpFor(SkinTurn, 100);
  StopDisplay();
}

}  // namespace
