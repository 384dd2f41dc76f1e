// Input routing: mouse to the window under it (nested, disabled, captured), double clicks,
// wheel and keys to the focus window with their key data, activation and focus messages.
#include "tests/platform/os/user/Harness.h"

using namespace user_test;

namespace {

// The three windows nest at screen origins (100, 100), (120, 120) and (130, 130), because each
// child's bounds are relative to its parent. The tests below subtract these origins to get client
// coordinates.
class InputTest : public UserTest {
 protected:
  // A top-level window at (100, 100) holding a panel at (20, 20) holding a button at (10, 10).
  void SetUp() override {
    UserTest::SetUp();
    top = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(100, 100, 300, 200), nullptr, 0, true);
    panel = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(20, 20, 200, 150), top, 0, true);
    button = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(10, 10, 50, 30), panel, 0, true);
    Pump();
    // Creating and first painting the windows logs messages. Clearing the log here keeps those
    // messages out of what each test inspects.
    Log().clear();
  }
  HWND top = nullptr, panel = nullptr, button = nullptr;
};

// Each case is hit-tested against the nesting. (135, 135) minus the button's origin (130, 130)
// gives (5, 5). (200, 200) lies outside the button (130..180, 130..160) but inside the panel, so
// it gives (80, 80). (390, 290) lies outside the panel (120..320, 120..270), so it falls to top
// and gives (290, 190).
TEST_F(InputTest, ClicksReachTheDeepestWindowInItsClientCoordinates) {
  struct Case {
    TPoint Screen;
    HWND* Target;
    TPoint Client;
  } cases[] = {
      {{135, 135}, &button, {5, 5}},
      {{200, 200}, &panel, {80, 80}},
      {{390, 290}, &top, {290, 190}},
  };
  for (const Case& c : cases) {
    // The log is cleared for every case, so the two messages found belong to this click alone.
    Log().clear();
    Click(c.Screen);
    Pump();
    auto downs = Messages({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].Wnd, *c.Target);
    EXPECT_EQ(LParamToPoint(downs[0].LParam), c.Client);
    // The down message carries the button-state flags in wParam, and these must include the left
    // button.
    EXPECT_EQ(downs[0].WParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
    EXPECT_EQ(downs[1].Msg, WM_LBUTTONUP);
  }
  EXPECT_EQ(GetActiveWindow(), top) << "the first click activated the window";
}

// The point (135, 135) lies over the button inside the panel. Once the panel is disabled, neither
// it nor the button may receive the click.
TEST_F(InputTest, DisabledParentBlocksItsChildren) {
  EnableWindow(panel, FALSE);
  Click({135, 135});
  Pump();
  auto downs = Messages({WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].Wnd, top) << "the click goes to the enabled window around the disabled one";
  EXPECT_TRUE(Messages({WM_LBUTTONDOWN, WM_MOUSEMOVE}, button).empty());
  EnableWindow(top, FALSE);
  Log().clear();
  Click({135, 135});
  Pump();
  EXPECT_TRUE(Messages({WM_LBUTTONDOWN}).empty()) << "a disabled top-level window takes no input";
}

// The button receives three quick clicks, expected as down, double click, down: the third click
// starts a new pair instead of extending it. The two clicks on plain stay plain downs. The clock
// then moves 600 past the last click, so the final button click is expected as a plain down.
TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskAndOnlyInTime) {
  HWND plain = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(500, 100, 50, 50));
  Pump();
  Log().clear();
  for (int i = 0; i < 3; ++i) Click({135, 135});
  Click({510, 110});
  Click({510, 110});
  clock_.Advance(600);
  Click({135, 135});
  Pump();
  EXPECT_EQ(MessageNumbers(button, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  EXPECT_EQ(MessageNumbers(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// The handler takes the capture on the press and lets it go on the release. The drag therefore
// stays with the button even where the mouse leaves it.
TEST_F(InputTest, CaptureKeepsADragAtTheWindowThatPressed) {
  OnMessage(button, [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_LBUTTONDOWN) SetCapture(h);
    if (msg == WM_LBUTTONUP) ReleaseCapture();
    return false;
  });
  InputMouseMove({135, 135});
  InputMouseButton(VK_LBUTTON, true, {135, 135});
  Pump();
  EXPECT_EQ(GetCapture(), button);
  // (50, 60) lies outside every test window. Under capture the button still receives the move, in
  // its own client coordinates: 50 - 130 = -80 and 60 - 130 = -70.
  InputMouseMove({50, 60});
  InputMouseButton(VK_LBUTTON, false, {50, 60});
  Pump();
  auto drag = Messages({WM_MOUSEMOVE, WM_LBUTTONUP}, button);
  ASSERT_GE(drag.size(), 2u);
  EXPECT_EQ(LParamToPoint(drag[drag.size() - 2].LParam), Point(50 - 130, 60 - 130));
  EXPECT_EQ(drag.back().Msg, WM_LBUTTONUP);
  EXPECT_EQ(GetCapture(), nullptr);
  auto changed = Messages({WM_CAPTURECHANGED}, button);
  ASSERT_EQ(changed.size(), 1u);
  // A release leaves no new holder, so the lost-capture notice carries 0 in lParam.
  EXPECT_EQ(changed[0].LParam, 0);
}

// When another window takes the capture, only the window losing it is told, and the new holder's
// handle comes in lParam.
TEST_F(InputTest, CaptureTakenByAnotherWindowIsAnnouncedWithTheNewHolder) {
  SetCapture(button);
  SetCapture(panel);
  auto changed = Messages({WM_CAPTURECHANGED});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Wnd, button);
  EXPECT_EQ(reinterpret_cast<HWND>(changed[0].LParam), panel);
}

// The focus is on the panel while the mouse is over the button. This separates the wheel's target
// from the keys' target.
TEST_F(InputTest, TheWheelGoesUnderTheMouseAndKeysToTheFocusWindow) {
  SetFocus(panel);
  InputMouseWheel(-WHEEL_DELTA, {135, 135});
  InputKey('A', true);
  InputKey('A', false);
  Pump();
  auto wheel = Messages({WM_MOUSEWHEEL});
  // Nothing handles the wheel, so it reaches button, panel and top in that order. That is why
  // there are three messages, with top last.
  ASSERT_EQ(wheel.size(), 3u) << "unhandled, the wheel goes up to the parents";
  EXPECT_EQ(wheel[0].Wnd, button) << "the window under the mouse, not the focus";
  EXPECT_EQ(wheel[2].Wnd, top);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].WParam), -WHEEL_DELTA);
  // Unlike the click messages, the wheel's lParam holds screen coordinates, so the point is (135,
  // 135) and not a client point.
  EXPECT_EQ(LParamToPoint(wheel[0].LParam), Point(135, 135));
  EXPECT_EQ(MessageNumbers(panel, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
            (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  EXPECT_EQ(Messages({WM_CHAR})[0].WParam, WPARAM('a'));
  // A disabled window hands the wheel to its parent; a disabled top-level window takes none.
  EnableWindow(button, FALSE);
  Log().clear();
  InputMouseWheel(WHEEL_DELTA, {135, 135});
  Pump();
  wheel = Messages({WM_MOUSEWHEEL});
  ASSERT_FALSE(wheel.empty());
  EXPECT_EQ(wheel[0].Wnd, panel);
  EnableWindow(top, FALSE);
  Log().clear();
  InputMouseWheel(WHEEL_DELTA, {135, 135});
  Pump();
  EXPECT_TRUE(Messages({WM_MOUSEWHEEL}).empty());
}

// Each case presses one key, with optional modifiers held around it. The low 16 bits of the
// key-down data hold a repeat count of 1, and the case gives the expected upper bits. Ctrl+C gives
// the control character 3. Alt turns the messages into WM_SYSKEYDOWN and WM_SYSCHAR and sets the
// Alt bit. The left arrow makes no character and sets the extended bit. The keypad key and the
// main period key give the same '.' but different data.
TEST_F(InputTest, KeyDataAndCharacters) {
  SetFocus(button);
  struct Case {
    std::vector<UINT> Held;
    UINT Vk;
    UINT KeyMsg;
    UINT CharMsg;
    char16_t Char;
    LPARAM DataBits;  // expected among bits 16-31 of the key-down data
  } cases[] = {
      {{}, 'A', WM_KEYDOWN, WM_CHAR, u'a', LPARAM(0x1E) << 16},
      {{VK_SHIFT}, 'A', WM_KEYDOWN, WM_CHAR, u'A', LPARAM(0x1E) << 16},
      {{VK_SHIFT}, '1', WM_KEYDOWN, WM_CHAR, u'!', LPARAM(0x02) << 16},
      {{VK_CONTROL}, 'C', WM_KEYDOWN, WM_CHAR, char16_t(3), LPARAM(0x2E) << 16},
      {{VK_MENU}, 'F', WM_SYSKEYDOWN, WM_SYSCHAR, u'f', (LPARAM(0x21) << 16) | KF_ALTDOWN_BIT},
      {{}, VK_DECIMAL, WM_KEYDOWN, WM_CHAR, u'.', LPARAM(0x53) << 16},  // bit 22 set: the keypad
      {{}, VK_OEM_PERIOD, WM_KEYDOWN, WM_CHAR, u'.', LPARAM(0x34) << 16},
      {{}, VK_RETURN, WM_KEYDOWN, WM_CHAR, u'\r', LPARAM(0x1C) << 16},
      {{}, VK_LEFT, WM_KEYDOWN, 0, 0, (LPARAM(0x4B) << 16) | KF_EXTENDED_BIT},
  };
  for (const Case& c : cases) {
    // The held keys are pressed and pumped before the log is cleared. This keeps their own
    // key-down messages out of the messages the case checks.
    for (UINT h : c.Held) InputKey(h, true);
    Pump();
    Log().clear();
    InputKey(c.Vk, true);
    InputKey(c.Vk, false);
    for (UINT h : c.Held) InputKey(h, false);
    Pump();
    auto keys = Messages({c.KeyMsg}, button);
    ASSERT_FALSE(keys.empty()) << c.Vk;
    EXPECT_EQ(keys[0].WParam, c.Vk);
    EXPECT_EQ(keys[0].LParam & 0xFFFF, 1);
    EXPECT_EQ(keys[0].LParam & ~LPARAM(0xFFFF), c.DataBits) << c.Vk;
    auto chars = Messages({WM_CHAR, WM_SYSCHAR}, button);
    if (c.CharMsg) {
      ASSERT_EQ(chars.size(), 1u) << c.Vk;
      EXPECT_EQ(chars[0].Msg, c.CharMsg);
      EXPECT_EQ(chars[0].WParam, WPARAM(c.Char));
    } else {
      EXPECT_TRUE(chars.empty());
    }
  }
  // These two lines check the table's own constants. 0x53 is binary 0101 0011, whose bit 6 lands
  // on bit 22 once shifted by 16. 0x34 is 0011 0100, where that bit is clear.
  EXPECT_TRUE((LPARAM(0x53) << 16) & (LPARAM(1) << 22));
  EXPECT_FALSE((LPARAM(0x34) << 16) & (LPARAM(1) << 22));
}

// The state returned while a message is handled matches the time that input was queued. The
// asynchronous state matches the input already fed in. Shift is released before pumping, so the
// asynchronous state reads up, while the X key-down handler still sees Shift down.
TEST_F(InputTest, KeyStateFollowsTheMessagesRetrieved) {
  SetFocus(button);
  SHORT during = 0;
  OnMessage(button, [&](HWND, UINT msg, WPARAM w, LPARAM, LRESULT&) {
    if (msg == WM_KEYDOWN && w == 'X') during = GetKeyState(VK_SHIFT);
    return false;
  });
  InputKey(VK_SHIFT, true);
  InputKey('X', true);
  InputKey(VK_SHIFT, false);
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  Pump();
  EXPECT_TRUE(during & 0x8000) << "Shift was down when X was pressed, though released before it was read";
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  // X is released here so that the test does not leave the key held down.
  InputKey('X', false);
}

// Clicking the other top-level window while the button holds the focus gives this order. First the
// mouse-activate query goes to the clicked window. Then top deactivates and the button loses the
// focus. Then other activates and takes the focus, and only after that does the click itself
// arrive.
TEST_F(InputTest, ActivationAndFocusMessagesInOrder) {
  HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(500, 100, 100, 100));
  SetFocus(button);
  Log().clear();
  Click({550, 150});
  Pump();
  std::vector<std::pair<HWND, UINT>> seq;
  for (const TLogged& l :
       Messages({WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_LBUTTONDOWN}))
    seq.push_back({l.Wnd, l.Msg});
  EXPECT_EQ(seq, (std::vector<std::pair<HWND, UINT>>{{other, WM_MOUSEACTIVATE},
                                                     {top, WM_NCACTIVATE},
                                                     {top, WM_ACTIVATE},
                                                     {button, WM_KILLFOCUS},
                                                     {other, WM_NCACTIVATE},
                                                     {other, WM_ACTIVATE},
                                                     {other, WM_SETFOCUS},
                                                     {other, WM_LBUTTONDOWN}}));
  // The activation came from a mouse click, so the low word of wParam is WA_CLICKACTIVE.
  EXPECT_EQ(LOWORD(Messages({WM_ACTIVATE}, other)[0].WParam), WA_CLICKACTIVE);
  EXPECT_EQ(GetFocus(), other);
  Log().clear();
  SetFocus(button);
  auto kill = Messages({WM_KILLFOCUS}, other), set = Messages({WM_SETFOCUS}, button);
  ASSERT_EQ(kill.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  // Each focus message names the other window: the one losing the focus names its successor, and
  // the new holder names its predecessor.
  EXPECT_EQ(reinterpret_cast<HWND>(kill[0].WParam), button);
  EXPECT_EQ(reinterpret_cast<HWND>(set[0].WParam), other);
  EXPECT_TRUE(Messages({WM_SETFOCUS}, top).empty())
      << "focusing a child does not pass the focus over its form";
  EXPECT_EQ(GetActiveWindow(), top);
}

// Top answers WM_MOUSEACTIVATE with MA_NOACTIVATEANDEAT. That keeps top from activating and drops
// the button-down, but the button-up is still delivered.
TEST_F(InputTest, MouseActivateAnswerCanRefuseActivationAndEatTheClick) {
  MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(500, 100, 100, 100));
  OnMessage(top, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_MOUSEACTIVATE) return false;
    r = MA_NOACTIVATEANDEAT;
    return true;
  });
  Click({390, 290});
  Pump();
  EXPECT_NE(GetActiveWindow(), top);
  EXPECT_TRUE(Messages({WM_LBUTTONDOWN}).empty());
  EXPECT_EQ(Messages({WM_LBUTTONUP}).size(), 1u);
}

// Disabling an ancestor of the focused button takes the focus away, and so does hiding one. The
// panel receives exactly one WM_ENABLE.
TEST_F(InputTest, DisablingOrHidingTheFocusTakesItAway) {
  SetFocus(button);
  EnableWindow(panel, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(Messages({WM_ENABLE}, panel).size(), 1u);
  EnableWindow(panel, TRUE);
  SetFocus(button);
  ShowWindow(panel, SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr);
  // Top is passed as the owner of a popup. The new popup becomes active, and hiding it hands the
  // activation back to top.
  HWND owned = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 20, 20), top);
  EXPECT_EQ(GetActiveWindow(), owned);
  ShowWindow(owned, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), top) << "the owner takes over the activation";
}

TEST_F(InputTest, MouseLeaveIsPostedOnceWhenTheMouseLeavesATrackedWindow) {
  InputMouseMove({135, 135});
  Pump();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = button;
  TrackMouseEvent(&tme);
  // The move to (136, 136) stays inside the button. The move to (200, 200) leaves it for the panel
  // and must post the leave. The move to (201, 201) must not post a second one.
  InputMouseMove({136, 136});
  InputMouseMove({200, 200});
  InputMouseMove({201, 201});
  Pump();
  EXPECT_EQ(Messages({WM_MOUSELEAVE}, button).size(), 1u);
}

// Only the panel's handler sets the hand cursor. The first WM_SETCURSOR goes to the button under
// the mouse, with HTCLIENT and the mouse message packed into lParam, and the hand showing up
// afterwards proves the query reached the panel.
TEST_F(InputTest, SetCursorAsksTheWindowUnderTheMouseAndItsParentsFirst) {
  HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
  OnMessage(panel, [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_SETCURSOR) return false;
    SetCursor(hand);
    r = TRUE;
    return true;
  });
  InputMouseMove({135, 135});
  Pump();
  EXPECT_EQ(GetCursor(), hand);
  EXPECT_EQ(SystemCursorId(GetCursor()), IDC_HAND_ID);
  auto sc = Messages({WM_SETCURSOR});
  ASSERT_FALSE(sc.empty());
  EXPECT_EQ(sc[0].Wnd, button);
  EXPECT_EQ(LOWORD(sc[0].LParam), HTCLIENT);
  EXPECT_EQ(HIWORD(sc[0].LParam), WM_MOUSEMOVE);
}

}  // namespace
