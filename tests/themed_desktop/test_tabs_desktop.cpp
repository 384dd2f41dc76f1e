// The themed page control in a system window of a real X server (under xvfb-run): each page looks
// as it does headless, and real clicks and Ctrl+Tab turn the pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "themed_controls/te_tabs.h"

namespace {

// One step for PumpFor and PumpUntil: it runs the pending messages so that paints, clicks and keys
// reach the form.
void TabsTurn() { Application->ProcessMessages(); }

// Both pointers stay null until ShowPaged fills them; the sheets and labels are created with Form
// as their owner.
struct TPaged {
  TForm* Form = nullptr;
  TTeCustomTabControl* Tabs = nullptr;
};

// The program's arrangement: three sheets, multi-line with ragged rows, double-buffered.
TPaged ShowPaged() {
  // Initialize comes first because ShowPaged runs once on each display, the headless one and then
  // the desktop one.
  Application->Initialize();
  TPaged p;
  p.Form = TCustomForm::CreateNew<TForm>(Application);
  // The bounds are set first and the client size after, so the window is 260 x 300 inside,
  // whatever frame the display adds.
  p.Form->SetBounds(100, 100, 100, 100);
  p.Form->SetClientWidth(260);
  p.Form->SetClientHeight(300);
  p.Tabs = new TTeCustomTabControl(p.Form);
  p.Tabs->SetBounds(8, 8, 231, 280);
  p.Tabs->SetParent(p.Form);
  p.Tabs->SetUsePages(true);
  p.Tabs->SetMultiLine(true);
  p.Tabs->SetRaggedRight(true);
  p.Tabs->SetPerformance(kspDoubleBuffer);
  const char* captions[] = {"QuickSet", "Program", "GO/NG"};
  // Each page gets a label at its own place, (10 + 30 i, 20 + 40 i). Page 2 puts it at (70, 100),
  // so a wrong page gives other pixels than the expected one.
  for (int i = 0; i < 3; ++i) {
    auto* sheet = new TTeCustomTabSheet(p.Form);
    sheet->SetCaption(captions[i]);
    sheet->SetTabControl(p.Tabs);
    auto* label = new TTeCustomLabel(p.Form);
    label->SetBounds(10 + 30 * i, 20 + 40 * i, 120, 20);
    label->SetCaption(AnsiToWide(std::string("Page ") + captions[i]));
    label->SetParent(sheet);
  }
  // Page 0 is chosen before Show, so the first paint already shows it.
  p.Tabs->SetTabIndex(0);
  p.Form->Show();
  PumpFor(TabsTurn, 300);
  // The focus goes to the tab control after the window has had time to map, so that the later
  // Ctrl+Tab keys reach it.
  p.Tabs->SetFocus();
  PumpFor(TabsTurn, 200);
  return p;
}

// The control's pixels as drawn into its top-level window (0x00RRGGBB).
std::vector<uint32_t> ControlPixels(TPaged& p) {
  // Stays empty when the window has no top-level surface; an empty result then differs from any
  // headless picture.
  std::vector<uint32_t> out;
  const TSurface* s = TopLevelSurface(p.Form->Handle());
  if (!s) return out;
  RECT w{};
  // The control's screen origin minus the window rect gives its place on the surface. A window at
  // Left 100 with the control at screen X 108 reads from column 8. The & 0xFFFFFF keeps only RGB.
  GetWindowRect(p.Form->Handle(), &w);
  TPoint at = p.Tabs->ClientToScreen({0, 0});
  for (int32_t y = 0; y < p.Tabs->Height(); ++y)
    for (int32_t x = 0; x < p.Tabs->Width(); ++x) out.push_back(s->Row(at.Y - w.Top + y)[at.X - w.Left + x] & 0xFFFFFF);
  return out;
}

// GetTabRect gives client coordinates. The tab's midpoint is turned into screen coordinates
// because xdotool moves the pointer on the screen.
TPoint TabCenter(TTeCustomTabControl* t, int32_t index) {
  TRect r;
  t->GetTabRect(index, r);
  return t->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

TEST(ThemedControlsDesktop, APageControlTurnsByClickAndCtrlTabAndLooksAsHeadless) {
  PL_REQUIRE_DESKTOP();
  // The pointer is moved far away before any window shows, so no tab is drawn hot in any picture.
  Shell("xdotool mousemove 1000 750");
  // The headless pass keeps one picture per page, indexed by tab index, as the reference for the
  // desktop pass.
  StartDisplay(TDisplayKind::Headless);
  std::vector<std::vector<uint32_t>> headless;
  {
    TPaged p = ShowPaged();
    for (int32_t i = 0; i < 3; ++i) {
      p.Tabs->SetTabIndex(i);
      PumpFor(TabsTurn, 100);
      headless.push_back(ControlPixels(p));
      SaveWindowPng(p.Form->Handle(), OutputPath(("tabs-headless-" + std::to_string(i) + ".png").c_str()).c_str());
    }
    p.Form->Free();
  }
  StopDisplay();

  // Without a real desktop display every later comparison would be meaningless, so the test stops
  // here.
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  TPaged p = ShowPaged();
  TTeCustomTabControl* t = p.Tabs;
  EXPECT_EQ(ControlPixels(p), headless[0]) << "the first page looks other than headless";

  // A real click on the second tab.
  const TPoint second = TabCenter(t, 1);
  ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(second.X) + " " + std::to_string(second.Y) + " click 1"));
  // The click travels through the X server, so the test waits until the index changes instead of a
  // fixed time.
  EXPECT_TRUE(PumpUntil(TabsTurn, [&] { return t->GetTabIndex() == 1; }));
  EXPECT_EQ(t->GetActivePage(), t->GetPage(1));
  // The pointer away again: a hot tab is no part of the headless picture.
  Shell("xdotool mousemove 1000 750");
  PumpFor(TabsTurn, 300);
  EXPECT_EQ(ControlPixels(p), headless[1]) << "the second page looks other than headless";
  SaveWindowPng(p.Form->Handle(), OutputPath("tabs-desktop-1.png").c_str());

  // Ctrl+Tab onward, and Ctrl+Shift+Tab back.
  ASSERT_TRUE(Shell("xdotool key ctrl+Tab"));
  // From page 1, Ctrl+Tab goes to page 2. It works only because ShowPaged gave the control the
  // focus.
  EXPECT_TRUE(PumpUntil(TabsTurn, [&] { return t->GetTabIndex() == 2; }));
  EXPECT_EQ(t->GetActivePage(), t->GetPage(2));
  PumpFor(TabsTurn, 300);
  EXPECT_EQ(ControlPixels(p), headless[2]) << "the third page looks other than headless";
  EXPECT_EQ(ScreenDifferences(p.Form->Handle()), 0) << "the X server shows other pixels than were drawn";
  SaveWindowPng(p.Form->Handle(), OutputPath("tabs-desktop-2.png").c_str());
  // Going back shows page 1 and hides page 2; here only visibility is checked, not pixels.
  ASSERT_TRUE(Shell("xdotool key ctrl+shift+Tab"));
  EXPECT_TRUE(PumpUntil(TabsTurn, [&] { return t->GetTabIndex() == 1; }));
  EXPECT_TRUE(t->GetPage(1)->GetVisible());
  EXPECT_FALSE(t->GetPage(2)->GetVisible());

  // The form is freed and its messages pumped before the display stops.
  p.Form->Free();
  PumpFor(TabsTurn, 100);
  StopDisplay();
}

}  // namespace
