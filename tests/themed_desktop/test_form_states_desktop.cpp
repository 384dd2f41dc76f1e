// A skinned window on a real X server (under xvfb-run, bare and under a window manager), driven
// by real input: a double click on its caption maximises and restores it, its buttons minimise,
// roll up and close it, its system menu opens on a right click and takes keys, and a themed popup
// menu runs an item by mouse and by key.  Normal, maximised and rolled up, it looks as headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "tests/themed_desktop/DesktopSkin.h"
#include "themed_controls/te_controls.h"

namespace {

using desktop_skin::At;
using desktop_skin::Pixels;
using desktop_skin::TLaterInput;
using desktop_skin::Turn;
using desktop_skin::WindowRectOf;

struct TStatesWindow {
  TForm* Form = nullptr;
  TTeCustomForm* Skin = nullptr;
  HWND Wnd() const { return Form->Handle(); }
};

TStatesWindow ShowStatesWindow() {
  Application->Initialize();
  TStatesWindow s;
  s.Form = TCustomForm::CreateNew<TForm>(Application);
  s.Form->SetCaption("Skinned states");
  s.Form->SetBounds(120, 100, 320, 220);
  s.Form->SetColor(clWindow);
  s.Skin = new TTeCustomForm(s.Form);
  s.Skin->SetMinimizeApplication(false);
  s.Skin->Loaded();
  s.Form->Show();
  PumpFor(Turn, 300);
  return s;
}

enum TLook { kNormalLook, kMaximizedLook, kRolledUpLook, kLooks };
const char* const kLookNames[] = {"normal", "maximized", "rolled-up"};

// The window's pixels in each look, kept as pictures too.
std::vector<std::vector<uint32_t>> Looks(TStatesWindow& s, const char* Where) {
  std::vector<std::vector<uint32_t>> out;
  auto keep = [&](TLook Look) {
    PumpFor(Turn, 150);
    out.push_back(Pixels(s.Wnd()));
    const std::string name = std::string("form-states-") + Where + "-" + kLookNames[Look] + ".png";
    SaveWindowPng(s.Wnd(), OutputPath(name.c_str()).c_str());
  };
  keep(kNormalLook);
  s.Skin->Maximize();
  keep(kMaximizedLook);
  s.Skin->Restore();
  s.Skin->Rollup();
  keep(kRolledUpLook);
  s.Skin->Restore();
  PumpFor(Turn, 150);
  return out;
}

TPoint ButtonCenter(const TStatesWindow& s, TTeBorderIcon Kind) {
  TRect r;
  s.Skin->GetButtonRect(Kind, r);
  const TRect w = WindowRectOf(s.Wnd());
  return TPoint{w.Left + (r.Left + r.Right) / 2, w.Top + (r.Top + r.Bottom) / 2};
}

void Click(TPoint P, int Button = 1) {
  Shell("xdotool mousemove " + At(P) + " click " + std::to_string(Button));
}

void DoubleClick(TPoint P) { Shell("xdotool mousemove " + At(P) + " click --repeat 2 --delay 60 1"); }

TEST(ThemedStatesDesktop, ASkinnedWindowChangesStateByRealInput) {
  PL_REQUIRE_DESKTOP();
  Shell("xdotool mousemove 1000 750");
  StartDisplay(TDisplayKind::Headless);
  TStatesWindow headless = ShowStatesWindow();
  const std::vector<std::vector<uint32_t>> expected = Looks(headless, "headless");
  headless.Form->Free();
  StopDisplay();

  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  TStatesWindow s = ShowStatesWindow();
  const std::vector<std::vector<uint32_t>> shown = Looks(s, "desktop");
  for (int look = 0; look < kLooks; ++look)
    EXPECT_TRUE(shown[size_t(look)] == expected[size_t(look)]) << kLookNames[look] << ": other than headless";
  const TRect normal = WindowRectOf(s.Wnd());
  TRect max;
  s.Skin->GetMaximizedRect(max);
  auto reaches = [&](TTeWindowState State) {
    return PumpUntil(Turn, [&] { return s.Skin->GetWindowState() == State; });
  };

  // A double click on the caption maximises; another restores.
  const TPoint caption{normal.Left + 160, normal.Top + 12};
  DoubleClick(caption);
  ASSERT_TRUE(reaches(kwsMaximized)) << "double click on the caption";
  EXPECT_EQ(WindowRectOf(s.Wnd()), max);
  const TPoint maxCaption{max.Left + 300, max.Top + 12};
  DoubleClick(maxCaption);
  ASSERT_TRUE(reaches(kwsNormal)) << "double click on the maximised caption";
  EXPECT_EQ(WindowRectOf(s.Wnd()), normal);

  // The minimise button, then the same button (showing restore) on the minimised window.
  Click(ButtonCenter(s, kbiMinimize));
  ASSERT_TRUE(reaches(kwsMinimized)) << "the minimise button";
  TRect min;
  s.Skin->GetMinimizedRect(min);
  EXPECT_EQ(WindowRectOf(s.Wnd()), min);
  Click(ButtonCenter(s, kbiMinimize));
  ASSERT_TRUE(reaches(kwsNormal)) << "the minimised window's restore button";
  EXPECT_EQ(WindowRectOf(s.Wnd()), normal);

  // Rolled up and down by its button; the X server shows what was drawn.
  Click(ButtonCenter(s, kbiRollup));
  ASSERT_TRUE(reaches(kwsRollup)) << "the roll-up button";
  PumpFor(Turn, 200);
  EXPECT_EQ(ScreenDifferences(s.Wnd()), 0) << "rolled up, the X server shows other pixels than were drawn";
  Click(ButtonCenter(s, kbiRollup));
  ASSERT_TRUE(reaches(kwsNormal)) << "the roll-up button again";
  EXPECT_EQ(WindowRectOf(s.Wnd()), normal);

  // The system menu on a right click on the caption: Down and Enter choose "Maximize", then the
  // accelerator of "&Restore".
  {
    TLaterInput later("key Down Return", "key Escape");
    Click(caption, 3);
    EXPECT_TRUE(reaches(kwsMaximized)) << "the system menu by arrow keys";
  }
  {
    TLaterInput later("key r", "key Escape");
    Click(maxCaption, 3);
    EXPECT_TRUE(reaches(kwsNormal)) << "the system menu by an accelerator";
  }

  // A themed popup menu on the client area: the mouse chooses the second item, the accelerator
  // the first.
  auto* menu = new TTeCustomPopupMenu(s.Form);
  std::string chosen;
  for (const char* caption : {"&First", "&Second"}) {
    auto* item = new TTeCustomItem(s.Form);
    item->SetCaption(caption);
    item->OnClick = TNotifyEvent::Lambda([&chosen, caption](TObject*) { chosen = caption; });
    menu->GetItems()->Add(item);
  }
  s.Form->SetPopupMenu(menu);
  const TPoint inClient = s.Form->ClientToScreen(TPoint{60, 40});
  {
    const int32_t h = MenuItemHeight();
    const TPoint onSecond{inClient.X + 30, inClient.Y + 3 + h + h / 2};
    TLaterInput later("mousemove " + At(onSecond) + " sleep 0.2 click 1", "key Escape");
    Click(inClient, 3);
    EXPECT_TRUE(PumpUntil(Turn, [&] { return chosen == "&Second"; })) << "the popup menu by mouse";
  }
  {
    TLaterInput later("key f", "key Escape");
    Click(inClient, 3);
    EXPECT_TRUE(PumpUntil(Turn, [&] { return chosen == "&First"; })) << "the popup menu by key";
  }

  // Closed by its close button (not the main form: it hides).
  Click(ButtonCenter(s, kbiClose));
  EXPECT_TRUE(PumpUntil(Turn, [&] { return !IsWindowVisible(s.Wnd()); })) << "the close button";
  s.Form->Free();
  PumpFor(Turn, 100);
  StopDisplay();
}

}  // namespace
