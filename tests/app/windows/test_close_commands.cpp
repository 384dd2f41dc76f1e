// The main window's commands during its close: clicks (left, right, middle, double) on every
// control, the page tabs, keys and the lists' menu choices, put in while the close waits for the
// link, open nothing and run nothing, and the program ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/os/user/DisplayDriver.h"
#include "platform/os/user/User.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "tests/app/windows/ProgramWindows.h"
#include "tests/support/Watchdog.h"
#include "tools/instrument_sim/core/PtySimulator.h"
#include "widgets/iKnob.h"
#include "widgets/iSwitchToggle.h"

namespace {

TInstrumentConfig CloseCommandsInstrument() {
  TInstrumentConfig c;
  c.Settle = 1;
  return c;
}

class CloseCommands : public program_windows::ProgramWindows, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    ProgramWindows::SetUp();
    setenv("PL_PORT_MAP", ("COM1=" + sim_.DevicePath()).c_str(), 1);
  }
  void TearDown() override {
    ProgramWindows::TearDown();
    unsetenv("PL_PORT_MAP");
  }

  // What a command would change: the page, the knobs, the switches, the entry, the lists, the
  // hot keys, the runs and the instrument's queue.
  static std::string State(TForm_Main* f) {
    std::ostringstream s;
    s << f->TeThemePageControl1->GetTabIndex() << ' ' << f->iKnob_Voltage->GetPosition() << ' '
      << f->iKnob_Current->GetPosition() << ' ' << f->iSwitchToggle_OutputOnOff->GetActive()
      << f->iSwitchToggle_SensOnOff->GetActive() << ' ' << f->FEntryText << ' '
      << f->TeThemeStringGridList->GetRowCount() << ' ' << f->TeThemeStringGridGoNg->GetRowCount() << ' '
      << f->Link()->FRunActive << f->Link()->FGoNGActive << f->Timer_VoltScan->GetEnabled()
      << f->Timer_RunProgram->GetEnabled() << f->Timer_RunGoNG->GetEnabled();
    for (TTeThemeSpeedButton* key : f->tbFastKey) s << '|' << ControlCaption(key);
    s << '|' << f->Link()->CommandQueue()->GetText();
    return s.str();
  }
  // One command at a time, each served before the next: a window it opened would take the next
  // one's input.  A right click ends in Escape, which closes a menu it opened.
  static void Click(int button, TPoint at) {
    InputMouseButton(button, true, at);
    InputMouseButton(button, false, at);
    if (button == VK_RBUTTON) Key(VK_ESCAPE);
    Pump();
  }
  static void Key(UINT vk) {
    InputKey(vk, true);
    InputKey(vk, false);
    Pump();
  }
  // Every command the window offers on its page: each showing control clicked with each button,
  // the plot double-clicked, every tab, the keys that act on a focused control or the window, and
  // every choice of the lists' menus.
  static void EveryCommand(TForm_Main* f) {
    std::vector<TControl*> controls{f};
    for (size_t i = 0; i < controls.size(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(controls[i]))
        for (int32_t k = 0; k < w->ControlCount(); ++k)
          if (w->Controls(k)->Showing()) controls.push_back(w->Controls(k));
    for (TControl* c : controls) {
      const TPoint at = c->ClientToScreen({c->GetWidth() / 2, c->GetHeight() / 2});
      for (int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) Click(button, at);
    }
    const TPoint plot = f->iPlotVoltage_Current->ClientToScreen({20, 20});
    InputMouseButton(VK_LBUTTON, true, plot);
    InputMouseButton(VK_LBUTTON, false, plot);
    Click(VK_LBUTTON, plot);
    TTeThemePageControl* pages = f->TeThemePageControl1;
    for (int32_t t = 0; t < 3; ++t) {
      TRect r;
      pages->GetTabRect(t, r);
      Click(VK_LBUTTON, pages->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    }
    for (UINT vk :
         {UINT(VK_RETURN), UINT(VK_SPACE), UINT(VK_DELETE), UINT(VK_INSERT), UINT(VK_F1), UINT('5')})
      Key(vk);
    InputKey(VK_MENU, true);
    Key(VK_F4);
    InputKey(VK_MENU, false);
    for (TPopupMenu* menu : {f->PopupMenuList, f->PopupMenuGoNg})
      for (int32_t i = 0; i < menu->GetItems()->Count(); ++i) {
        PostMessageA(PopupListWindow(), WM_COMMAND, WPARAM(menu->GetItems()->Items(i)->Command()), 0);
        Pump();
      }
  }

  TPtySimulator sim_{CloseCommandsInstrument()};
};

TEST_P(CloseCommands, NothingOpensOrRunsAndTheProgramEnds) {
  TWatchdog watchdog(std::chrono::seconds(60), "commands during the main window's close");
  TForm_Main* f = StartWindows(true);
  TTeThemePageControl* pages = f->TeThemePageControl1;
  pages->SetActivePage(pages->GetPage(GetParam()));
  f->TeThemePageControl1Change(pages);
  // Keys go to the page's list (the knobs' page has none).
  for (TAdvStringGrid* list : {f->TeThemeStringGridList, f->TeThemeStringGridGoNg})
    if (list->Showing()) list->SetFocus();
  Pump();
  ASSERT_TRUE(f->TeThemeButton_ReportOperation->GetEnabled());

  // What opens is noted: boxes and file dialogs (answered at once), and the program's windows
  // (modal ones closed at once).
  std::vector<std::string> opened;
  const TDialogResponder before = SetDialogResponder([&](TObject* d) {
    opened.push_back(d->ClassName());
    return mrCancel;
  });
  const std::vector<TCustomForm*> windows{Form_GoNGTable, Form_Config, Form_About, Form_FastKey,
                                          Form_DisplayPlot};
  std::vector<TNotifyEvent> shows;
  for (TCustomForm* w : windows) {
    shows.push_back(w->OnShow);
    w->OnShow = TNotifyEvent::Lambda([&opened, w, show = w->OnShow](TObject* Sender) {
      opened.push_back(w->GetName());
      show(Sender);
    });
  }
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    for (TCustomForm* w : windows)
      if (w->FormState().Contains(fsModal) && w->GetModalResult() == mrNone) w->SetModalResult(mrCancel);
  });
  std::string atClose, afterCommands;
  f->Link()->WaitHook = [&](uint32_t ms) {
    if (f->Link()->Closing() && atClose.empty()) {
      atClose = State(f);
      EveryCommand(f);
      for (int i = 0; i < 5; ++i) Pump();
      afterCommands = State(f);
    }
    Run(ms);
  };
  InputCloseRequest(f->Handle());
  EXPECT_TRUE(Until([] { return Application->Terminated(); })) << "the program ends";
  Application->OnIdle = nullptr;
  SetDialogResponder(before);
  for (size_t i = 0; i < windows.size(); ++i) windows[i]->OnShow = shows[i];
  f->Link()->WaitHook = [this](uint32_t ms) { Run(ms); };

  ASSERT_FALSE(atClose.empty()) << "the close waited for the link";
  EXPECT_EQ(afterCommands, atClose);
  EXPECT_EQ(opened, std::vector<std::string>{});
  for (TCustomForm* w : windows) EXPECT_FALSE(w->GetVisible()) << w->GetName();
}

INSTANTIATE_TEST_SUITE_P(
    Page, CloseCommands, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int32_t>& info) {
      return std::string(info.param == 0 ? "QuickSet" : info.param == 1 ? "Program" : "GoNG");
    });

}  // namespace
