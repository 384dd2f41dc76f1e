// Each registered theme on a real window: its frame with caption buttons, a menu bar and the
// themed controls, shot headless and in a system window of a real X server (under xvfb-run), one
// picture per theme and driver.  The desktop window looks as it does headless and the X server
// shows what was drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/runtime/Strings.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"
#include "tests/themed_desktop/DesktopSkin.h"
#include "themed_controls/te_forms.h"
#include "themed_controls/te_menus.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecheckboxs.h"
#include "themes/ksthemecomboboxs.h"
#include "themes/ksthemeedits.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"
#include "themes/ksthemegroupboxs.h"
#include "themes/ksthemelabels.h"
#include "themes/ksthemelistboxs.h"
#include "themes/ksthemescrollbars.h"
#include "themes/ksthemespeedbuttons.h"
#include "themes/ksthemespinedit.h"
#include "themes/ksthemestatusbar.h"
#include "themes/ksthemetabs.h"

namespace {

// One pump step that ShowThemes hands to PumpFor and ScreenShowsWhatWasDrawn.
void ThemeTurn() { Application->ProcessMessages(); }

// Only spaces change, each to '-': "Dark Blue" becomes "Dark-Blue"; other characters stay in the
// file name.
std::string FileName(const TTeThemeClass& Theme) {
  std::string name = Theme.GetName();
  for (char& ch : name)
    if (ch == ' ') ch = '-';
  return name;
}

// A window of every kind of themed control under one engine of the theme.
TForm* ThemeWindow(const TTeThemeClass& Theme) {
  // No owner: ShowThemes frees each window itself before the next theme.
  TForm* form = TCustomForm::CreateNew<TForm>(nullptr);
  form->SetBounds(40, 40, 470, 330);
  // The engine is owned by the form, so it goes with the form. Every control below is pointed at
  // this one engine.
  auto* engine = new TTeThemeEngine(form);
  engine->SetThemeClass(Theme);
  auto* frame = new TTeThemeForm(form);
  frame->SetThemeEngine(engine);
  // All five icons, rollup among them, so each theme draws its full row of caption buttons.
  frame->SetBorderIcons({kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiRollup});
  frame->SetCaption(AnsiToWide("Theme " + Theme.GetName()));
  auto* bar = new TTeCustomMenuBar(form);
  bar->SetParent(form);
  bar->SetAlign(alTop);
  for (const char* caption : {"&File", "&Edit", "&Help"}) {
    auto* item = new TTeCustomItem(form);
    item->SetCaption(caption);
    bar->GetItems()->Add(item);
  }
  // The menu bar and border icons are handed to the frame before Loaded is called on it.
  frame->SetMenuBar(bar);
  frame->Loaded();

  // Parent first, then bounds, then engine. It returns the same typed pointer, so one call can
  // place a control and set its caption.
  auto place = [&](auto* c, int32_t x, int32_t y, int32_t w, int32_t h) {
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    c->SetThemeEngine(engine);
    return c;
  };
  auto* ok = place(new TTeThemeButton(form), 370, 200, 80, 25);
  ok->SetCaption(u"OK");
  ok->SetDefault(true);
  place(new TTeThemeButton(form), 370, 232, 80, 25)->SetCaption(u"Cancel");
  auto* check = place(new TTeThemeCheckBox(form), 12, 30, 120, 20);
  check->SetCaption(u"Output on");
  check->SetChecked(true);
  place(new TTeThemeRadioButton(form), 140, 30, 100, 20)->SetCaption(u"SET CV");
  auto* group = place(new TTeThemeGroupBox(form), 12, 56, 220, 86);
  group->SetCaption(u"Voltage");
  // The label, edit and spin edit are first placed on the form and then moved into the group;
  // their second SetBounds is relative to the group.
  auto* label = place(new TTeThemeLabel(form), 0, 0, 90, 16);
  label->SetParent(group);
  label->SetBounds(12, 22, 90, 16);
  label->SetCaption(u"Setup Value");
  auto* edit = place(new TTeThemeEdit(form), 0, 0, 90, 21);
  edit->SetParent(group);
  edit->SetBounds(12, 44, 90, 21);
  edit->SetWideText(u"12.5");
  auto* spin = place(new TTeThemeSpinEdit(form), 0, 0, 90, 21);
  spin->SetParent(group);
  spin->SetBounds(112, 44, 90, 21);
  spin->SetMaxValue(100);
  spin->SetValue(3);
  auto* combo = place(new TTeThemeComboBox(form), 250, 30, 110, 21);
  for (const char* s : {"4800", "9600", "19200"}) combo->GetItems()->Add(s);
  combo->SetItemIndex(1);
  auto* list = place(new TTeThemeListBox(form), 250, 60, 110, 82);
  for (const char* s : {"Run1.db", "Run2.db", "GoNG.db"}) list->GetItems()->Add(s);
  auto* radios = place(new TTeThemeRadioGroup(form), 12, 150, 220, 44);
  radios->SetCaption(u"RunTimes");
  radios->SetColumns(3);
  for (const char* s : {"Once", "Repeat", "Custom"}) radios->GetItems()->Add(s);
  radios->SetItemIndex(0);
  auto* tabs = place(new TTeThemePageControl(form), 250, 150, 110, 110);
  for (const char* s : {"QuickSet", "GO/NG"}) {
    auto* sheet = new TTeCustomTabSheet(form);
    sheet->SetCaption(s);
    sheet->SetTabControl(tabs);
  }
  // With page 0 active, the picture is the same on each run.
  tabs->SetActivePage(tabs->GetPage(0));
  place(new TTeThemeSpeedButton(form), 12, 202, 60, 24)->SetCaption(u"0V/0A");
  auto* down = place(new TTeThemeSpeedButton(form), 76, 202, 60, 24);
  down->SetCaption(u"Run");
  // With group index 1 the speed button can stay down, so the down look is in the picture.
  down->SetGroupIndex(1);
  down->SetDown(true);
  place(new TTeThemeScrollBar(form), 12, 234, 220, 17);
  // Bottom alignment overrides the placeholder bounds.
  auto* status = place(new TTeThemeStatusBar(form), 0, 0, 100, 20);
  status->SetAlign(alBottom);
  TTeStatusPanel* panel = status->GetPanels()->Add();
  panel->SetText(u"Power Type:RZ4180");
  panel->SetWidth(200);
  // Called once after every control has the engine, so all forms of the engine pick up the theme.
  engine->UpdateForms();
  return form;
}

// The window of each theme on the display that runs: its pictures and its pixels.
std::vector<std::vector<uint32_t>> ShowThemes(const std::string& Driver) {
  Application->Initialize();
  // The theme classes are registered before the list is read; the per-theme loop runs over
  // ThemeClassList in its order.
  RegisterThemeClasses();
  // The screen read-back is only checked on a real display; headless has no X server to compare
  // with.
  const bool desktop = GetDisplayDriver() && std::string(GetDisplayDriver()->Name()) != "headless";
  std::vector<std::vector<uint32_t>> shots;
  // The shots are pushed in list order; the test matches them by index against ThemeClassList, so
  // both passes must see the same order.
  for (const TTeThemeClass* theme : ThemeClassList()) {
    // The theme's name is attached to each failure inside this iteration.
    SCOPED_TRACE(theme->GetName());
    TForm* form = ThemeWindow(*theme);
    form->Show();
    PumpFor(ThemeTurn, 300);
    HWND wnd = form->Handle();
    EXPECT_TRUE(SaveWindowPng(
        wnd, OutputPath(("themes-gallery-" + FileName(*theme) + "-" + Driver + ".png").c_str())));
    if (desktop) {
      // Gets the pump step so it can keep processing messages while it compares the screen with
      // the drawn pixels.
      EXPECT_TRUE(ScreenShowsWhatWasDrawn(ThemeTurn, wnd))
          << "the X server shows other pixels than were drawn";
    }
    // The pixels are read before Free, which destroys the window.
    shots.push_back(WindowPixels(wnd));
    form->Free();
    PumpFor(ThemeTurn, 100);
  }
  return shots;
}

// HeadlessThenDesktop calls ShowThemes once per driver, headless first. The driver name goes into
// the picture names.
TEST(ThemesDesktop, EveryThemesWindowLooksAsItDoesHeadless) {
  PL_REQUIRE_DESKTOP();
  const auto [headless, desktop] = desktop_skin::HeadlessThenDesktop(ShowThemes);
  // Equal counts are required before the index walk; otherwise the loop could read past the
  // shorter list.
  ASSERT_EQ(headless.size(), desktop.size());
  for (size_t i = 0; i < headless.size(); ++i)
    EXPECT_EQ(headless[i], desktop[i])
        << ThemeClassList()[i]->GetName() << ": the desktop window looks other than headless";
}

}  // namespace
