// The skinned window's states on the headless display: the commands with the bounds they give,
// the events that stop them, a state read from a window definition, the system menu per state
// and its keys, the tray icon and its callback, the close rules, the application minimised as a
// whole, the MDI frame's caption and the menu bar's shortcuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/shell/ShellAPI.h"
#include "platform/runtime/FormText.h"
#include "platform/ui/Menus.h"
#include "tests/themed_controls/FormSkinUtil.h"

namespace {

using te_test::RectText;
using te_test::SkinTest;
using te_test::TTestSkin;

enum TCommand { kMax, kMin, kRoll, kTray, kRestore };

void RunCommand(TTeCustomForm* Skin, TCommand C) {
  switch (C) {
    case kMax:
      Skin->Maximize();
      break;
    case kMin:
      Skin->Minimize();
      break;
    case kRoll:
      Skin->Rollup();
      break;
    case kTray:
      Skin->MinimizeToTray();
      break;
    case kRestore:
      Skin->Restore();
      break;
  }
}

std::vector<std::string> Captions(TTeCustomItem* Root) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < Root->Count(); ++i)
    out.push_back(Root->Items(i)->GetCaption() + ":" + std::to_string(Root->Items(i)->GetImageIndex()));
  return out;
}

class TeFormStates : public SkinTest {
 protected:
  // A skinned window of its own (the application is not minimised with it).
  TTestSkin* MakeWindow() {
    return MakeSkin([](TTestSkin* s) {
      s->SetMinimizeApplication(false);
      s->SetBorderIcons(AllIconsOf());
    });
  }
  static TTeBorderIcons AllIconsOf() {
    return {kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiHelp, kbiRollup, kbiTray};
  }
  void PostKey(WPARAM Vk) { PostMessageA(Wnd(), WM_KEYDOWN, Vk, 0); }
  // A mouse message at a screen point, as the form's client would get it.
  void PostMouse(UINT Msg, TPoint Screen) {
    const TPoint p = form_->ScreenToClient(Screen);
    PostMessageA(Wnd(), Msg, 0, MAKELPARAM(WORD(p.X), WORD(p.Y)));
  }
  bool TrayIcon(NOTIFYICONDATA& Data) {
    return GetNotifyIcon(skin_->UtilityWindow(), skin_->TrayIconId(), Data);
  }
};

// ============================================================================ the state machine

TEST_F(TeFormStates, CommandsMoveBetweenStatesWithTheirBounds) {
  enum TWhere { kOriginal, kMaximized, kMinimized, kRolledUp, kRolledUpMaximized, kHidden };
  struct Case {
    const char* What;
    std::vector<TCommand> Commands;
    TTeWindowState State, Previous;
    TWhere Bounds;
  };
  const Case cases[] = {
      {"maximise", {kMax}, kwsMaximized, kwsNormal, kMaximized},
      {"maximise twice", {kMax, kMax}, kwsNormal, kwsMaximized, kOriginal},
      {"maximise, restore", {kMax, kRestore}, kwsNormal, kwsMaximized, kOriginal},
      {"minimise", {kMin}, kwsMinimized, kwsNormal, kMinimized},
      {"minimise twice", {kMin, kMin}, kwsNormal, kwsNormal, kOriginal},
      {"maximised, minimised", {kMax, kMin}, kwsMinimized, kwsMaximized, kMinimized},
      {"maximised, minimised, restored", {kMax, kMin, kRestore}, kwsMaximized, kwsNormal, kMaximized},
      {"roll up", {kRoll}, kwsRollup, kwsNormal, kRolledUp},
      {"roll up twice", {kRoll, kRoll}, kwsNormal, kwsNormal, kOriginal},
      {"maximised, rolled up", {kMax, kRoll}, kwsRollup, kwsMaximized, kRolledUpMaximized},
      {"maximised, rolled up, restored", {kMax, kRoll, kRestore}, kwsMaximized, kwsNormal, kMaximized},
      {"rolled up, minimised, restored", {kRoll, kMin, kRestore}, kwsRollup, kwsNormal, kRolledUp},
      {"to the tray", {kTray}, kwsTray, kwsNormal, kHidden},
      {"to the tray twice", {kTray, kTray}, kwsNormal, kwsNormal, kOriginal},
      {"maximised, tray, restored", {kMax, kTray, kRestore}, kwsMaximized, kwsNormal, kMaximized},
      {"maximised, tray, restored twice",
       {kMax, kTray, kRestore, kRestore},
       kwsNormal,
       kwsMaximized,
       kOriginal},
      {"rolled up, tray, restored", {kRoll, kTray, kRestore}, kwsRollup, kwsNormal, kRolledUp},
  };
  for (const Case& c : cases) {
    MakeWindow();
    TRect b, max, min;
    skin_->GetBorderRect(b);
    skin_->GetMaximizedRect(max);
    skin_->GetMinimizedRect(min);
    const int32_t rolledHeight = b.Top + skin_->WindowHeight() - b.Bottom;
    for (TCommand command : c.Commands) {
      RunCommand(skin_, command);
      ui_test::Pump();
    }
    EXPECT_EQ(skin_->GetWindowState(), c.State) << c.What;
    EXPECT_EQ(skin_->PreviousState(), c.Previous) << c.What;
    EXPECT_EQ(IsWindowVisible(Wnd()) != FALSE, c.Bounds != kHidden) << c.What;
    const TRect expected[] = {Bounds(100, 100, 300, 200),
                              max,
                              min,
                              Bounds(100, 100, 300, rolledHeight),
                              Bounds(max.Left, max.Top, max.Width(), rolledHeight),
                              Bounds(100, 100, 300, 200)};
    EXPECT_EQ(RectText(WindowRect()), RectText(expected[c.Bounds])) << c.What;
    EXPECT_EQ(skin_->HoverCode(), kfhNone) << c.What;
    form_->Free();
    ui_test::Pump();
  }
}

// A rolled-up window comes back where its caption was dragged to; the WindowState property runs
// the commands.
TEST_F(TeFormStates, RestoredRollUpKeepsItsNewPlaceAndThePropertyRunsTheCommands) {
  MakeWindow();
  skin_->SetWindowState(kwsRollup);
  form_->SetBounds(160, 130, form_->Width(), form_->Height());
  skin_->SetWindowState(kwsNormal);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(160, 130, 300, 200)));
  skin_->SetWindowState(kwsMaximized);
  TRect max;
  skin_->GetMaximizedRect(max);
  EXPECT_EQ(RectText(WindowRect()), RectText(max));
  skin_->SetWindowState(kwsNormal);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(160, 130, 300, 200)));
}

// Clearing CallDefault stops each command; a modal form ignores minimising and the tray, and
// its close only sets ModalResult.
TEST_F(TeFormStates, EventsStopCommandsAndAModalFormStaysPut) {
  struct Case {
    const char* What;
    TTeFormActionEvent TTeCustomForm::*Event;
    void (TTeCustomForm::*Command)();
  };
  const Case cases[] = {
      {"maximise", &TTeCustomForm::OnMaximize, &TTeCustomForm::Maximize},
      {"minimise", &TTeCustomForm::OnMinimize, &TTeCustomForm::Minimize},
      {"roll up", &TTeCustomForm::OnRollup, &TTeCustomForm::Rollup},
      {"tray", &TTeCustomForm::OnMinToTray, &TTeCustomForm::MinimizeToTray},
      {"close", &TTeCustomForm::OnClose, &TTeCustomForm::Close},
  };
  MakeWindow();
  int asked = 0, queried = 0;
  form_->OnCloseQuery = TCloseQueryEvent::Lambda([&](TObject*, bool&) { ++queried; });
  for (const Case& c : cases) {
    skin_->*c.Event = TTeFormActionEvent::Lambda([&](TObject*, bool& CallDefault) {
      ++asked;
      CallDefault = false;
    });
    (skin_->*c.Command)();
    EXPECT_EQ(skin_->GetWindowState(), kwsNormal) << c.What;
    EXPECT_TRUE(IsWindowVisible(Wnd())) << c.What;
    EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(100, 100, 300, 200))) << c.What;
    skin_->*c.Event = {};
  }
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(queried, 0) << "a stopped close asks nothing more";

  form_->Hide();
  ui_test::Pump();
  // In the modal loop: minimise and tray do nothing, the close button cancels.
  PostMessageA(Wnd(), TE_APPLYSTATE, kwsMinimized, 0);
  PostMessageA(Wnd(), TE_APPLYSTATE, kwsTray, 0);
  TRect close;
  skin_->GetButtonRect(kbiClose, close);
  TTeWindowState during = kwsNormal;
  form_->OnShow = TNotifyEvent::Lambda([&](TObject*) {
    const TPoint p = OnScreen(close.Left + 3, close.Top + 3);
    PostMessageA(Wnd(), WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(WORD(p.X), WORD(p.Y)));
    PostMessageA(Wnd(), WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(WORD(p.X), WORD(p.Y)));
  });
  form_->OnCloseQuery = TCloseQueryEvent::Lambda([&](TObject*, bool&) {
    ++queried;
    during = skin_->GetWindowState();
  });
  EXPECT_EQ(form_->ShowModal(), mrCancel);
  EXPECT_EQ(skin_->GetWindowState(), kwsNormal);
  EXPECT_EQ(during, kwsNormal);
  NOTIFYICONDATA icon;
  EXPECT_FALSE(TrayIcon(icon));
}

// A definition read with WindowState kwsMaximized: the window waits below the screen until the
// posted message maximises it; restoring gives the definition's bounds.
TEST_F(TeFormStates, AStoredStateAppliesAfterTheWindowShows) {
  RegisterClass(TTeCustomForm::ClassInfo());
  form_ = TCustomForm::CreateNew<TForm>(Application);
  ReadComponentText(
      "object StatesForm: TForm\n"
      "  Left = 120\n  Top = 90\n  Width = 320\n  Height = 220\n  Caption = 'Stored'\n"
      "  object Skin: TTeCustomForm\n    MinimizeApplication = False\n    WindowState = kwsMaximized\n  end\n"
      "end\n",
      form_);
  auto* skin = dynamic_cast<TTeCustomForm*>(form_->FindComponent("Skin"));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->GetWindowState(), kwsNormal) << "not before the message";
  EXPECT_TRUE(skin->HasPendingState());
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(0, Screen->Height(), 320, 220)));
  EXPECT_TRUE(IsWindowVisible(Wnd()));
  ui_test::Pump();
  TRect max;
  skin->GetMaximizedRect(max);
  EXPECT_EQ(skin->GetWindowState(), kwsMaximized);
  EXPECT_FALSE(skin->HasPendingState());
  EXPECT_EQ(RectText(WindowRect()), RectText(max));
  skin->Restore();
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(120, 90, 320, 220)));
}

// ============================================================================ the system menu

TEST_F(TeFormStates, SystemMenuItemsFollowTheStateAndTheIcons) {
  const std::string restore = std::string(STeRestore) + ":3", minimize = std::string(STeMinimize) + ":1",
                    maximize = std::string(STeMaximize) + ":2", rollup = std::string(STeRollup) + ":4",
                    tray = std::string(STeMinimizeToTray) + ":5", separator = "-:-1",
                    close = std::string(STeClose) + ":0";
  struct Case {
    TTeWindowState State;
    TTeBorderIcons Icons;
    std::vector<std::string> Items;
  };
  const TTeBorderIcons all = AllIconsOf();
  const Case cases[] = {
      {kwsNormal, all, {minimize, maximize, rollup, tray, separator, close}},
      {kwsMaximized, all, {restore, minimize, rollup, tray, separator, close}},
      {kwsMinimized, all, {restore, separator, close}},
      {kwsRollup, all, {restore, minimize, maximize, tray, separator, close}},
      {kwsTray, all, {restore, separator, close}},
      {kwsNormal, {kbiClose}, {close}},
      {kwsNormal, {kbiMinimize, kbiMaximize}, {minimize, maximize}},
  };
  MakeWindow();
  for (const Case& c : cases) {
    skin_->SetBorderIcons(c.Icons);
    skin_->ForceState(c.State);
    skin_->BuildSystemMenu();
    EXPECT_EQ(Captions(skin_->SystemMenu()), c.Items) << int(c.State);
  }
  EXPECT_EQ(skin_->SystemMenu()->Items(1)->GetImages(), FormGlyphs());
  skin_->SetBorderIcons({kbiClose});
  skin_->BuildSystemMenu();
  EXPECT_EQ(skin_->SystemMenu()->Items(0)->GetShortCut(), ShortCut(VK_F4, TShiftState{ssAlt}));
}

// Keys choose in the open menu; the chosen item runs its command once the menu has closed.
TEST_F(TeFormStates, SystemMenuRunsTheChosenCommand) {
  struct Case {
    const char* What;
    std::vector<WPARAM> Keys;  // letters go as characters (accelerators)
    TTeWindowState State;
    bool Visible;
  };
  const Case cases[] = {
      {"Down to maximise", {VK_DOWN, VK_RETURN}, kwsMaximized, true},
      {"Enter on the first", {VK_RETURN}, kwsMinimized, true},
      {"the roll-up accelerator", {'l'}, kwsRollup, true},
      {"the tray accelerator", {'t'}, kwsTray, false},
      {"Up wraps to close", {VK_UP, VK_RETURN}, kwsNormal, false},
      {"Escape", {VK_ESCAPE}, kwsNormal, true},
  };
  for (const Case& c : cases) {
    MakeWindow();
    for (WPARAM k : c.Keys) {
      if (k >= 'a' && k <= 'z')
        PostMessageA(Wnd(), WM_CHAR, k, 0);
      else
        PostKey(k);
    }
    skin_->ShowSystemMenu();
    ui_test::Pump();
    EXPECT_EQ(skin_->GetWindowState(), c.State) << c.What;
    EXPECT_EQ(IsWindowVisible(Wnd()) != FALSE, c.Visible) << c.What;
    form_->Free();
    ui_test::Pump();
  }
}

// A double click on the caption of a minimised window restores it.
TEST_F(TeFormStates, DoubleClickOnAMinimisedCaptionRestores) {
  MakeWindow();
  skin_->Minimize();
  ui_test::Pump();
  const TPoint p = OnScreen(60, 10);
  const LPARAM at = MAKELPARAM(WORD(p.X), WORD(p.Y));
  SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTCAPTION, at);
  SendMessageA(Wnd(), WM_NCLBUTTONUP, HTCAPTION, at);
  SendMessageA(Wnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, at);
  SendMessageA(Wnd(), WM_NCLBUTTONUP, HTCAPTION, at);
  EXPECT_EQ(skin_->GetWindowState(), kwsNormal);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(100, 100, 300, 200)));
}

// A right click on the caption opens the menu at the clicked point; Alt+Space and a click on the
// icon open it at the client's corner.
TEST_F(TeFormStates, SystemMenuOpensWhereAsked) {
  MakeWindow();
  const int32_t h = MenuItemHeight();
  // The first item lies 3 pixels into the popup: choosing it by mouse proves where the menu is.
  auto chooseFirstAt = [&](TPoint Corner) {
    const TPoint onFirst{Corner.X + 20, Corner.Y + 3 + h / 2};
    PostMouse(WM_MOUSEMOVE, onFirst);
    PostMouse(WM_LBUTTONUP, onFirst);
  };
  const TPoint click = OnScreen(150, 10);
  const LPARAM at = MAKELPARAM(WORD(click.X), WORD(click.Y));
  PostMessageA(Wnd(), WM_NCRBUTTONDOWN, HTCAPTION, at);
  PostMessageA(Wnd(), WM_NCRBUTTONUP, HTCAPTION, at);
  chooseFirstAt(click);
  ui_test::Pump();
  EXPECT_EQ(skin_->GetWindowState(), kwsMinimized) << "the first item, minimise, at the click";
  EXPECT_EQ(skin_->SystemMenuPoint(), TPoint{});
  skin_->Restore();

  // A right click on an edge opens nothing (the Escape would end a menu opened wrongly).
  const TPoint edge = OnScreen(1, 100);
  TTeCustomItem* built = skin_->SystemMenu();
  PostKey(VK_ESCAPE);
  SendMessageA(Wnd(), WM_NCRBUTTONDOWN, HTLEFT, MAKELPARAM(WORD(edge.X), WORD(edge.Y)));
  SendMessageA(Wnd(), WM_NCRBUTTONUP, HTLEFT, MAKELPARAM(WORD(edge.X), WORD(edge.Y)));
  EXPECT_EQ(skin_->SystemMenu(), built) << "no menu was built for a right click on an edge";
  ui_test::Pump();

  const TPoint corner = form_->ClientToScreen(TPoint{0, 0});
  chooseFirstAt(corner);
  SendMessageA(Wnd(), WM_SYSCOMMAND, SC_KEYMENU, ' ');
  ui_test::Pump();
  EXPECT_EQ(skin_->GetWindowState(), kwsMinimized) << "Alt+Space";
  skin_->Restore();

  TRect icon;
  skin_->GetButtonRect(kbiSystemMenu, icon);
  const TPoint onIcon = OnScreen(icon.Left + 3, icon.Top + 3);
  PostKey(VK_DOWN);
  PostKey(VK_RETURN);
  SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTMINBUTTON, MAKELPARAM(WORD(onIcon.X), WORD(onIcon.Y)));
  SendMessageA(Wnd(), WM_NCLBUTTONUP, HTMINBUTTON, MAKELPARAM(WORD(onIcon.X), WORD(onIcon.Y)));
  ui_test::Pump();
  EXPECT_EQ(skin_->GetWindowState(), kwsMaximized) << "the icon's menu";
}

// A linked popup menu replaces the built-in one and gets the system-menu options.
TEST_F(TeFormStates, ALinkedMenuShowsInsteadOfTheBuiltInOne) {
  MakeWindow();
  auto* menu = new TTeCustomPopupMenu(form_);
  auto* item = new TTeCustomItem(form_);
  item->SetCaption("Own");
  menu->GetItems()->Add(item);
  skin_->GetSystemMenuOptions()->GetShadow()->SetSize(7);
  int shown = 0;
  menu->OnPopup = TNotifyEvent::Lambda([&](TObject*) {
    ++shown;
    PostKey(VK_ESCAPE);
  });
  skin_->SetSystemMenuLink(menu);
  skin_->ShowSystemMenu();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(menu->GetPopupMenuOptions()->GetShadow()->GetSize(), 7);
  EXPECT_EQ(skin_->SystemMenu(), nullptr) << "no built-in menu was made";
  delete menu;
  EXPECT_EQ(skin_->GetSystemMenuLink(), nullptr);
}

// ============================================================================ tray icon

TEST_F(TeFormStates, TrayIconCarriesTheTipAndBringsTheWindowBack) {
  MakeWindow();
  const std::string longText(70, 'x');
  form_->SetCaption(("T" + longText).c_str());
  ui_test::Pump();
  skin_->MinimizeToTray();
  NOTIFYICONDATA icon;
  ASSERT_TRUE(TrayIcon(icon));
  EXPECT_EQ(std::string(icon.szTip), ("T" + longText).substr(0, 63));
  EXPECT_EQ(icon.uCallbackMessage, TE_TRAYCALLBACK);
  EXPECT_EQ(icon.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_FALSE(IsWindowVisible(Wnd()));

  // A right click on the icon shows the built-in menu (restore, close); its loop gets Enter.
  ClickNotifyIcon(skin_->UtilityWindow(), skin_->TrayIconId(), WM_RBUTTONUP);
  PostKey(VK_RETURN);
  ui_test::Pump();
  EXPECT_EQ(skin_->GetWindowState(), kwsNormal);
  EXPECT_TRUE(IsWindowVisible(Wnd()));
  EXPECT_FALSE(TrayIcon(icon)) << "the icon goes with the restore";

  // A double click brings it back; the tray's own linked menu shows at the cursor.
  skin_->MinimizeToTray();
  auto* menu = new TTeCustomPopupMenu(form_);
  menu->GetItems()->Add(new TTeCustomItem(form_));
  menu->GetItems()->Items(0)->SetCaption("Tray item");
  int shown = 0;
  menu->OnPopup = TNotifyEvent::Lambda([&](TObject*) {
    ++shown;
    PostKey(VK_ESCAPE);
  });
  skin_->SetTrayMenuLink(menu);
  ClickNotifyIcon(skin_->UtilityWindow(), skin_->TrayIconId(), WM_RBUTTONUP);
  ui_test::Pump();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(skin_->GetWindowState(), kwsTray);
  EXPECT_TRUE(menu->GetItems()->GetSetForeground());
  ClickNotifyIcon(skin_->UtilityWindow(), skin_->TrayIconId(), WM_LBUTTONDBLCLK);
  ui_test::Pump();
  EXPECT_EQ(skin_->GetWindowState(), kwsNormal);
  EXPECT_TRUE(IsWindowVisible(Wnd()));
  EXPECT_EQ(SendMessageA(skin_->UtilityWindow(), WM_QUERYENDSESSION, 0, 0), 1);
  // Its other messages go to the skin's message methods.
  SendMessageA(skin_->UtilityWindow(), TE_APPLYSTATE, kwsMaximized, 0);
  EXPECT_EQ(skin_->GetWindowState(), kwsMaximized);
}

// ============================================================================ closing

TEST_F(TeFormStates, CloseHidesFreesOrEndsTheApplication) {
  struct Case {
    const char* What;
    bool Allow;
    TCloseAction Action;
    bool Visible, Freed;
  };
  const Case cases[] = {
      {"hidden", true, caHide, false, false},         {"refused by CloseQuery", false, caHide, true, false},
      {"kept by OnClose", true, caNone, true, false}, {"freed", true, caFree, false, true},
      {"minimised", true, caMinimize, true, false},
  };
  for (const Case& c : cases) {
    MakeWindow();
    form_->OnCloseQuery = TCloseQueryEvent::Lambda([&](TObject*, bool& Allow) { Allow = c.Allow; });
    form_->OnClose = TCloseEvent::Lambda([&](TObject*, TCloseAction& Action) { Action = c.Action; });
    HWND wnd = Wnd();
    skin_->Close();
    ui_test::Pump();
    EXPECT_EQ(IsWindow(wnd) == FALSE, c.Freed) << c.What;
    if (c.Freed) continue;
    EXPECT_EQ(IsWindowVisible(wnd) != FALSE, c.Visible) << c.What;
    EXPECT_EQ(skin_->GetWindowState() == kwsMinimized, c.Action == caMinimize) << c.What;
    form_->Free();
    ui_test::Pump();
  }
  // The application's main form ends the application.
  TForm* main = nullptr;
  Application->CreateForm(main);
  auto* skin = new TTeCustomForm(main);
  skin->Loaded();
  main->Show();
  ui_test::Pump();
  EXPECT_TRUE(skin->GetMinimizeApplication());
  skin->Close();
  ui_test::Pump();
  EXPECT_TRUE(Application->Terminated());
}

// ============================================================================ the application as a whole

// A skin that minimises the application follows the application's own minimise and restore;
// skins that go in any order leave the application's handlers as they found them.
TEST_F(TeFormStates, MinimisingTheApplicationAndItsEvents) {
  int programMinimized = 0;
  Application->OnMinimize = TNotifyEvent::Lambda([&](TObject*) { ++programMinimized; });
  const TNotifyEvent programHandler = Application->OnMinimize;
  TForm* other = TCustomForm::CreateNew<TForm>(Application);
  other->SetBounds(500, 400, 150, 100);
  auto* otherSkin = new TTeCustomForm(other);
  otherSkin->SetMinimizeApplication(true);
  otherSkin->Loaded();
  other->Show();
  MakeSkin([](TTestSkin* s) { s->SetMinimizeApplication(true); });
  ui_test::Pump();

  skin_->Minimize();
  EXPECT_TRUE(Application->IsMinimized());
  EXPECT_EQ(skin_->GetWindowState(), kwsMinimized);
  EXPECT_EQ(otherSkin->GetWindowState(), kwsMinimized) << "every such skin follows";
  EXPECT_EQ(programMinimized, 1) << "the program's handler still runs";
  Application->Restore();
  ui_test::Pump();
  EXPECT_EQ(skin_->GetWindowState(), kwsNormal);
  EXPECT_EQ(otherSkin->GetWindowState(), kwsNormal);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(100, 100, 300, 200)));
  EXPECT_TRUE(IsWindowVisible(Wnd()));

  // The tray with the whole application: the tip is the application's title.
  skin_->MinimizeToTray();
  NOTIFYICONDATA icon;
  ASSERT_TRUE(TrayIcon(icon));
  EXPECT_EQ(std::string(icon.szTip), Application->GetTitle().substr(0, 63));
  skin_->Restore();
  EXPECT_FALSE(Application->IsMinimized());

  // The first skin to join goes first: the other still follows, and once both are gone the
  // program's handler is back.
  other->Free();
  skin_->Minimize();
  EXPECT_EQ(programMinimized, 3);
  Application->Restore();
  form_->Free();
  ui_test::Pump();
  EXPECT_TRUE(Application->OnMinimize == programHandler);
  Application->OnMinimize = {};
}

// The main form's skin minimises the application: the main window goes iconic without the skin
// taking that for a minimise from outside, and the desktop's restore of that window restores the
// application and the skin.
TEST_F(TeFormStates, TheMainFormMinimisesTheApplicationAndTheDesktopRestoresIt) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(100, 100, 300, 200);
  auto* skin = new TTeCustomForm(main);
  skin->Loaded();
  main->Show();
  ui_test::Pump();
  ASSERT_TRUE(skin->GetMinimizeApplication());
  int asked = 0;
  skin->OnMinimize = TTeFormActionEvent::Lambda([&](TObject*, bool&) { ++asked; });
  skin->Minimize();
  ui_test::Pump();
  EXPECT_EQ(asked, 1) << "minimised once, not again (or back) as the window went iconic";
  EXPECT_TRUE(Application->IsMinimized());
  EXPECT_TRUE(IsIconic(main->Handle()));
  EXPECT_EQ(skin->GetWindowState(), kwsMinimized);
  SendMessageA(main->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ui_test::Pump();
  EXPECT_FALSE(Application->IsMinimized());
  EXPECT_FALSE(IsIconic(main->Handle()));
  EXPECT_EQ(skin->GetWindowState(), kwsNormal);
  RECT r{};
  GetWindowRect(main->Handle(), &r);
  EXPECT_EQ(RectText(r), RectText(Bounds(100, 100, 300, 200)));
}

// ============================================================================ MDI frame caption, shortcuts

// A maximised MDI child names itself in its frame's caption; only that suffix comes off again.
TEST_F(TeFormStates, AMaximisedMDIChildNamesItselfInTheFrameCaption) {
  TForm* frame = TCustomForm::CreateNew<TForm>(Application);
  frame->SetCaption("Frame [v2]");
  frame->SetFormStyle(fsMDIForm);
  TForm* child = TCustomForm::CreateNew<TForm>(frame);
  child->SetFormStyle(fsMDIChild);
  child->SetCaption("Doc");
  auto* skin = new TTeCustomForm(child);
  EXPECT_FALSE(skin->GetMinimizeApplication());
  skin->Loaded();
  child->Show();
  ui_test::Pump();
  skin->Maximize();
  EXPECT_EQ(frame->GetText(), "Frame [v2] - [Doc]");
  child->SetCaption("Renamed");
  ui_test::Pump();
  EXPECT_EQ(frame->GetText(), "Frame [v2] - [Renamed]");
  skin->Restore();
  EXPECT_EQ(frame->GetText(), "Frame [v2]");
  frame->Free();
}

// The menu bar set on the skin takes its items' shortcuts before the form's own handler.
TEST_F(TeFormStates, TheMenuBarTakesItsShortcuts) {
  std::vector<WORD> passedOn;
  MakeSkin([&](TTestSkin* s) {
    s->SetMinimizeApplication(false);
    form_->OnShortCut = TShortCutEvent::Lambda([&](TWMKey& Key, bool&) { passedOn.push_back(Key.CharCode); });
  });
  auto* bar = new TTeCustomMenuBar(form_);
  bar->SetParent(form_);
  auto* file = new TTeCustomItem(form_);
  file->SetCaption("&File");
  auto* open = new TTeCustomItem(form_);
  open->SetCaption("&Open");
  open->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  int opened = 0;
  open->OnClick = TNotifyEvent::Lambda([&](TObject*) { ++opened; });
  file->Add(open);
  bar->GetItems()->Add(file);
  skin_->SetMenuBar(bar);
  form_->SetFocus();
  ui_test::KeyWith(VK_CONTROL, 'O');
  ui_test::Pump();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(std::count(passedOn.begin(), passedOn.end(), WORD('O')), 0) << "the bar took it";
  ui_test::KeyWith(VK_CONTROL, 'P');
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(std::count(passedOn.begin(), passedOn.end(), WORD('P')), 1)
      << "other keys reach the form's own handler";

  // Alt with a letter puts the bar into its menu loop with the letter: "&File" opens, and its
  // popup takes Enter.
  file->OnBeforeDropDown = TNotifyEvent::Lambda([&](TObject*) { PostKey(VK_RETURN); });
  EXPECT_EQ(SendMessageA(Wnd(), WM_SYSCOMMAND, SC_KEYMENU, 'f'), 1);
  ui_test::Pump();
  EXPECT_EQ(opened, 2);
}

}  // namespace
