// Forms on the desktop driver, with and without a window manager on the X server: a combo box's
// list stays open to be used, the keyboard comes back to the window after a dialog or a menu
// closed, and a resize from outside is followed (or undone) so the screen shows only what was
// drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "platform/display/Display.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdEdit.h"
#include "platform/ui/StdLists.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestOutput.h"

namespace {

void FormsTurn() { Application->ProcessMessages(); }

std::string At(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

bool ClickAt(TPoint screen) { return Shell("xdotool mousemove " + At(screen) + " click 1"); }

// A form with an edit that has the focus, on the desktop.
class DesktopForms : public ::testing::Test {
 protected:
  void SetUp() override {
    PL_REQUIRE_DESKTOP();
    ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
    Application->Initialize();
    form = TCustomForm::CreateNew<TForm>(Application);
    form->SetCaption(title);
    form->SetBounds(100, 100, 360, 240);
    edit = new TEdit(form);
    edit->SetBounds(20, 150, 200, 24);
    // Typed keys add up, also after the focus came back.
    edit->SetAutoSelect(false);
    edit->SetParent(form);
  }
  void TearDown() override {
    if (form) form->Free();
    StopDisplay();
  }
  void ShowAndType(const char* key, const std::string& expected) {
    form->Show();
    form->SetActiveControl(edit);
    PumpFor(FormsTurn, 500);
    Type(key, expected);
  }
  // A key typed on the X server reaches the edit.
  void Type(const char* key, const std::string& expected) {
    ASSERT_TRUE(Shell(std::string("xdotool key ") + key));
    EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return edit->GetText() == expected; }))
        << "the edit shows \"" << edit->GetText() << "\", expected \"" << expected << "\"";
  }
  // The system window of the form, as the X server names it.
  std::string WindowId() {
    return ShellOutput("xdotool search --name '^" + std::string(title) + "$' | head -1");
  }

  const char* title = "Desktop forms";
  TForm* form = nullptr;
  TEdit* edit = nullptr;
};

TEST_F(DesktopForms, AComboBoxListStaysOpenUntilAnItemIsClicked) {
  auto* combo = new TComboBox(form);
  combo->SetStyle(csDropDownList);
  combo->SetBounds(20, 20, 160, 24);
  combo->SetParent(form);
  for (const char* item : {"One", "Two", "Three"}) combo->GetItems()->Add(item);
  combo->SetItemIndex(0);
  ShowAndType("a", "a");

  ASSERT_TRUE(ClickAt(combo->ClientToScreen({combo->Width() - 8, combo->Height() / 2})));
  ASSERT_TRUE(PumpUntil(FormsTurn, [&] { return combo->GetDroppedDown(); }));
  PumpFor(FormsTurn, 500);
  ASSERT_TRUE(combo->GetDroppedDown()) << "the list closed by itself";
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the form stays active under its list";

  TCustomListBox* list = combo->ListControl();
  int32_t row = list->GetItemHeight();
  ASSERT_TRUE(ClickAt(list->ClientToScreen({20, 2 * row + row / 2})));
  EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return !combo->GetDroppedDown(); }));
  EXPECT_EQ(combo->GetItemIndex(), 2);
  // The keyboard stayed with the form all along.
  form->SetActiveControl(edit);
  Type("b", "ab");
}

// Presses keys on the X server from another thread a little later, as a person would while the
// UI thread runs a modal loop.  Should they go nowhere, fallback (a command) ends the loop.
class TLaterKeys {
 public:
  TLaterKeys(const std::string& keys, const std::string& fallback)
      : thread_([this, keys, fallback] {
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
          Shell("xdotool key " + keys);
          for (int i = 0; i < 50 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          if (!done_ && !fallback.empty()) Shell(fallback);
        }) {}
  ~TLaterKeys() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// A dialog over owner with an edit field, which has the focus.
TForm* DialogWithField(TForm* owner, TEdit*& field) {
  TForm* dialog = TCustomForm::CreateNew<TForm>(owner);
  dialog->SetBorderStyle(bsDialog);
  dialog->SetCaption("A dialog");
  dialog->SetBounds(160, 160, 240, 140);
  field = new TEdit(dialog);
  field->SetBounds(10, 10, 200, 24);
  field->SetParent(dialog);
  dialog->SetActiveControl(field);
  return dialog;
}

// A dialog with an edit and a default button: "x", then Enter.
bool DialogTakesKeysAndCloses(TForm* owner) {
  TEdit* field = nullptr;
  TForm* dialog = DialogWithField(owner, field);
  auto* ok = new TButton(dialog);
  ok->SetBounds(10, 60, 80, 26);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->SetParent(dialog);
  // Keys that never arrive: the dialog ends itself a while later, and the test fails.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    if (std::chrono::steady_clock::now() > giveUp) dialog->SetModalResult(mrAbort);
  });
  TModalResult result;
  {
    TLaterKeys keys("x Return", "");
    result = dialog->ShowModal();
  }
  Application->OnIdle = nullptr;
  bool used = result == mrOk && field->GetText() == "x";
  dialog->Free();
  return used;
}

// A popup menu chosen from by the keyboard: Down, Down, Enter takes its second item.
bool MenuTakesKeysAndCloses(TForm* owner) {
  auto* menu = new TPopupMenu(owner);
  std::string chosen;
  for (const char* caption : {"First", "Second"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->OnClick = TNotifyEvent::Lambda([&chosen, caption](TObject*) { chosen = caption; });
    menu->GetItems()->Add(item);
  }
  {
    // Keys that never arrive: a click on the bare screen closes the menu, and the test fails.
    TLaterKeys keys("Down Down Return", "xdotool mousemove 1010 750 click 1");
    TPoint at = owner->ClientToScreen({40, 40});
    menu->Popup(at.X, at.Y);
  }
  PumpUntil(FormsTurn, [&] { return !chosen.empty(); });
  menu->Free();
  return chosen == "Second";
}

struct TClosingCase {
  const char* Name;
  bool (*OpenUseAndClose)(TForm* form);
  friend void PrintTo(const TClosingCase& c, std::ostream* os) { *os << c.Name; }
};

class KeyboardAfterClosing : public DesktopForms, public ::testing::WithParamInterface<TClosingCase> {};

TEST_P(KeyboardAfterClosing, ComesBackToTheFormWithoutAClick) {
  ShowAndType("a", "a");
  EXPECT_TRUE(GetParam().OpenUseAndClose(form)) << "the keys did not reach the window opened";
  PumpFor(FormsTurn, 300);
  Type("b", "ab");
}

INSTANTIATE_TEST_SUITE_P(DesktopForms, KeyboardAfterClosing,
                         ::testing::Values(TClosingCase{"Dialog", DialogTakesKeysAndCloses},
                                           TClosingCase{"PopupMenu", MenuTakesKeysAndCloses}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An outside resize (xdotool here; a window manager's frame, a kiosk's script elsewhere), after
// the program itself resized the form or not, within the form's size limits or beyond them.
struct TResizeCase {
  const char* Name;
  TFormBorderStyle Border;
  TSize Own;      // the program's own resize first (0 x 0: none)
  TSize Outside;  // then the desktop's
  TSize Expected;
  TSize Least{0, 0};  // the form's constraints (0 x 0: none)
  TSize Greatest{0, 0};
  friend void PrintTo(const TResizeCase& c, std::ostream* os) { *os << c.Name; }
};

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

class OutsideResize : public DesktopForms, public ::testing::WithParamInterface<TResizeCase> {};

TEST_P(OutsideResize, LeavesNothingUndrawnOnTheScreen) {
  const TResizeCase& c = GetParam();
  form->SetBorderStyle(c.Border);
  if (c.Least.cx) {
    form->GetConstraints()->SetMinWidth(c.Least.cx);
    form->GetConstraints()->SetMinHeight(c.Least.cy);
    form->GetConstraints()->SetMaxWidth(c.Greatest.cx);
    form->GetConstraints()->SetMaxHeight(c.Greatest.cy);
  }
  auto* panel = new TPanel(form);
  panel->SetAlign(alClient);
  panel->SetColor(clTeal);
  panel->SetParent(form);
  form->Show();
  PumpFor(FormsTurn, 500);
  if (c.Own.cx) {
    form->SetBounds(form->Left(), form->Top(), c.Own.cx, c.Own.cy);
    PumpFor(FormsTurn, 300);
  }
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  if (c.Least.cx) {
    // The window manager (or whoever resizes it) learns the limits from the X server.
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    EXPECT_TRUE(ReadSizeLimits(std::stoul(id), minW, minH, maxW, maxH)) << "no size limits on the X server";
    EXPECT_EQ(SizeText(minW, minH), SizeText(c.Least.cx, c.Least.cy)) << "the least size";
    EXPECT_EQ(SizeText(maxW, maxH), SizeText(c.Greatest.cx, c.Greatest.cy)) << "the greatest size";
  }
  ASSERT_TRUE(Shell("xdotool windowsize " + id + " " + std::to_string(c.Outside.cx) + " " +
                    std::to_string(c.Outside.cy)));

  TSize want = c.Expected;
  EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return form->Width() == want.cx && form->Height() == want.cy; }))
      << "the form is " << form->Width() << " x " << form->Height();
  std::string geometry = "Geometry: " + SizeText(want.cx, want.cy);
  std::string shown;
  EXPECT_TRUE(PumpUntil(FormsTurn,
                        [&] {
                          shown =
                              ShellOutput("xdotool getwindowgeometry " + id + " | grep -o 'Geometry: .*'");
                          return shown == geometry;
                        }))
      << "the system window's " << shown;
  PumpFor(FormsTurn, 300);
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(FormsTurn, form->Handle())) << "the screen shows what the form drew";
  const char* wm = std::getenv("PL_TEST_WINDOW_MANAGER");
  std::string shot =
      std::string("desktop-resized-") + GetParam().Name + (wm && *wm ? "-" : "") + (wm ? wm : "");
  SaveWindowPng(form->Handle(), OutputPath((shot + ".png").c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    DesktopForms, OutsideResize,
    ::testing::Values(
        TResizeCase{"Sizable", bsSizeable, {0, 0}, {480, 320}, {480, 320}},
        TResizeCase{"SizableBackToItsFormerSize", bsSizeable, {420, 300}, {360, 240}, {360, 240}},
        TResizeCase{"Dialog", bsDialog, {0, 0}, {480, 320}, {360, 240}},
        TResizeCase{"BelowItsLeastSize", bsSizeable, {0, 0}, {200, 120}, {300, 200}, {300, 200}, {600, 400}},
        TResizeCase{
            "BeyondItsGreatestSize", bsSizeable, {0, 0}, {800, 560}, {600, 400}, {300, 200}, {600, 400}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

bool WithWindowManager() {
  const char* wm = std::getenv("PL_TEST_WINDOW_MANAGER");
  return wm && *wm;
}

std::string ShotName(const char* what) {
  return OutputPath((std::string(what) + (WithWindowManager() ? "-wm" : "-bare") + ".png").c_str());
}

// The X server shows a window of that name.
bool Mapped(const std::string& id) {
  return !ShellOutput("xdotool search --onlyvisible --name '^Desktop forms$' | grep -x " + id).empty();
}

}  // namespace

// The limits follow the form's constraints also when its size stays.
TEST_F(DesktopForms, ItsSizeLimitsFollowItsConstraints) {
  form->GetConstraints()->SetMinWidth(300);
  form->GetConstraints()->SetMinHeight(200);
  form->Show();
  PumpFor(FormsTurn, 500);
  const unsigned long id = std::stoul(WindowId());
  auto least = [&] {
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    return ReadSizeLimits(id, minW, minH, maxW, maxH) ? SizeText(minW, minH) : "none";
  };
  EXPECT_EQ(least(), "300x200");
  form->GetConstraints()->SetMinWidth(340);
  EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return least() == "340x200"; }))
      << "the least size told is " << least();
  EXPECT_EQ(form->Width(), 360);
}

// A drag of the form's own frame corner resizes the system window with it, and stops at the
// form's least size.
TEST_F(DesktopForms, ItsFrameCornerResizesItWithinItsLimits) {
  form->GetConstraints()->SetMinWidth(300);
  form->GetConstraints()->SetMinHeight(200);
  form->Show();
  PumpFor(FormsTurn, 500);
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  const struct {
    TPoint Step;
    TSize Expected;
  } drags[] = {{{80, 50}, {440, 290}}, {{-300, -200}, {300, 200}}};
  for (const auto& d : drags) {
    RECT r;
    GetWindowRect(form->Handle(), &r);
    // Inside the sizing border, at its corner.
    const TPoint corner{r.Right - 2, r.Bottom - 2};
    ASSERT_TRUE(Shell("xdotool mousemove " + At(corner) + " mousedown 1 sleep 0.2 mousemove " +
                      At({corner.X + d.Step.X / 2, corner.Y + d.Step.Y / 2}) + " sleep 0.2 mousemove " +
                      At({corner.X + d.Step.X, corner.Y + d.Step.Y}) + " sleep 0.2 mouseup 1"));
    const std::string want = SizeText(d.Expected.cx, d.Expected.cy);
    EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return SizeText(form->Width(), form->Height()) == want; }))
        << "the form is " << SizeText(form->Width(), form->Height()) << ", expected " << want;
    std::string shown;
    EXPECT_TRUE(PumpUntil(FormsTurn,
                          [&] {
                            shown =
                                ShellOutput("xdotool getwindowgeometry " + id + " | grep -o 'Geometry: .*'");
                            return shown == "Geometry: " + want;
                          }))
        << "the system window's " << shown;
  }
  PumpFor(FormsTurn, 300);
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(FormsTurn, form->Handle())) << "the screen shows what the form drew";
  SaveWindowPng(form->Handle(), ShotName("desktop-sized-by-its-corner"));
}

// Minimised as the frame's button does it, the form leaves the screen (a window manager keeps
// it for the taskbar; a bare server has nobody to do it), and when the desktop brings it back
// (a window manager activates it, a script maps it) it is restored and takes clicks and keys.
TEST_F(DesktopForms, AMinimisedFormComesBackAndTakesInput) {
  auto* other = new TEdit(form);
  other->SetBounds(20, 40, 200, 24);
  other->SetAutoSelect(false);
  other->SetParent(form);
  ShowAndType("a", "a");
  std::string id = WindowId();
  ASSERT_FALSE(id.empty());

  // Brought back by the desktop, then (minimised again) by the program itself.
  for (bool byDesktop : {true, false}) {
    SCOPED_TRACE(byDesktop ? "the desktop restores it" : "the program restores it");
    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(form->Handle()));
    EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return !Mapped(id); }))
        << "the minimised window stays on the screen";
    if (byDesktop)
      ASSERT_TRUE(
          Shell("xdotool " + std::string(WithWindowManager() ? "windowactivate " : "windowmap ") + id));
    else
      ShowWindow(form->Handle(), SW_RESTORE);
    EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return !IsIconic(form->Handle()) && Mapped(id); }))
        << "the window came back minimised";
  }
  PumpFor(FormsTurn, 300);
  ASSERT_TRUE(ClickAt(other->ClientToScreen({10, 12})));
  EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return other->Focused(); })) << "the click reached the window";
  ASSERT_TRUE(Shell("xdotool key z"));
  EXPECT_TRUE(PumpUntil(FormsTurn, [&] { return other->GetText() == "z"; }));
  PumpFor(FormsTurn, 200);
  EXPECT_TRUE(ScreenShowsWhatWasDrawn(FormsTurn, form->Handle())) << "the screen shows what the form drew";
  SaveWindowPng(form->Handle(), ShotName("desktop-restored-after-minimise"));
}

// A click on the window under a modal dialog leaves the dialog in front and active, with and
// without a window manager, and the dialog keeps the keyboard.
TEST_F(DesktopForms, AModalDialogStaysAboveTheWindowClickedUnderIt) {
  ShowAndType("a", "a");
  TEdit* field = nullptr;
  TForm* dialog = DialogWithField(form, field);
  std::atomic<int> step{0};
  bool inFront = false, active = false;
  std::string typed;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    if (step == 2) {
      step = 3;
      FlushPaint();
      inFront = ScreenDifferences(dialog->Handle()) == 0;
      active = GetActiveWindow() == dialog->Handle();
    }
    if (step == 5 || std::chrono::steady_clock::now() > giveUp) {
      typed = field->GetText();
      dialog->SetModalResult(mrOk);
    }
  });
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // On the form, beside the dialog.
    Shell("xdotool mousemove 130 130 click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    step = 2;
    while (step != 3 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Shell("xdotool key q");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    step = 5;
  });
  dialog->ShowModal();
  user.join();
  Application->OnIdle = nullptr;
  EXPECT_TRUE(inFront) << "the form came over its dialog";
  EXPECT_TRUE(active) << "the dialog lost its activation";
  EXPECT_EQ(typed, "q") << "the dialog lost the keyboard";
  dialog->Free();
}
