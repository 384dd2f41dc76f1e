// Mouse input through nested panels: clicks, double clicks, capture while dragging, the wheel,
// disabled parents, enter and leave, cursors and the popup-menu hook.
#include "tests/platform/ui/controls/UiHarness.h"

namespace ui_test {
namespace {

// A form holding panel A, inside it panel B with a windowed control C and a windowless G, and
// beside A a windowed control D.
struct TLayout {
  TForm* F;
  TRecPanel *A, *B;
  TRecControl *C, *D;
  TRecGraphic* G;
};

class Mouse : public UiTest {
 protected:
  // Makes the layout, shows the form and clears the event log, so each test's expected lists hold
  // only what the test itself causes; the pointers stay valid for the whole test.
  TLayout Build() {
    TLayout l;
    l.F = NewForm();
    // Bounds are read in the parent's client coordinates: A sits at (10,10) in F, B at (10,10) in
    // A and C at (10,10) in B, so C's (5,5) lies at F's client (35,35).
    l.A = Make<TRecPanel>(l.F, l.F, "A", Bounds(10, 10, 200, 200));
    l.B = Make<TRecPanel>(l.F, l.A, "B", Bounds(10, 10, 180, 180));
    l.C = Make<TRecControl>(l.F, l.B, "C", Bounds(10, 10, 60, 30));
    l.G = Make<TRecGraphic>(l.F, l.B, "G", Bounds(10, 60, 60, 30));
    // D starts at x 250 while A spans 10 to 210, so a point in D lies outside A and everything
    // inside it.
    l.D = Make<TRecControl>(l.F, l.F, "D", Bounds(250, 10, 100, 30));
    ShowForm(l.F);
    Events().clear();
    return l;
  }
  // The button events only, moves left out.
  static std::vector<std::string> Buttons() {
    // Keeps MouseDown, MouseUp, Click and DblClick by dropping any event whose text holds one of
    // the four move, enter, leave or wheel words.
    std::vector<std::string> out;
    for (const auto& e : Events())
      if (e.find("MouseMove") == std::string::npos && e.find("MouseEnter") == std::string::npos &&
          e.find("MouseLeave") == std::string::npos && e.find("Wheel") == std::string::npos)
        out.push_back(e);
    return out;
  }
  void ClickAt(TPoint p, int button = VK_LBUTTON) {
    Press(p, button);
    Release(p, button);
    clock_.Advance(1000);  // the next press is no double click
  }
};

// Coordinates in each expected event equal the local ones pressed, and the first number is the
// button: 0 left, 1 right, 2 middle; only the left button adds a Click between down and up.
TEST_F(Mouse, ClicksReachTheControlUnderTheMouseInTheirOwnCoordinates) {
  TLayout l = Build();
  struct Case {
    TControl* target;
    int x, y, button;
    std::vector<std::string> expected;
  } cases[] = {
      {l.C, 5, 5, VK_LBUTTON, {"C.MouseDown(0,5,5)", "C.Click", "C.MouseUp(0,5,5)"}},
      {l.G, 7, 3, VK_LBUTTON, {"G.MouseDown(0,7,3)", "G.Click", "G.MouseUp(0,7,3)"}},
      {l.B, 120, 150, VK_LBUTTON, {"B.MouseDown(0,120,150)", "B.Click", "B.MouseUp(0,120,150)"}},
      {l.D, 99, 29, VK_LBUTTON, {"D.MouseDown(0,99,29)", "D.Click", "D.MouseUp(0,99,29)"}},
      {l.C, 2, 3, VK_RBUTTON, {"C.MouseDown(1,2,3)", "C.MouseUp(1,2,3)"}},
      {l.G, 2, 3, VK_MBUTTON, {"G.MouseDown(2,2,3)", "G.MouseUp(2,2,3)"}},
  };
  for (const Case& c : cases) {
    Events().clear();
    ClickAt(At(c.target, c.x, c.y), c.button);
    EXPECT_EQ(Buttons(), c.expected) << c.target->GetName();
  }
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

TEST_F(Mouse, DoubleClickRaisesDblClickThenADoublePressUnlessTheControlTakesNone) {
  TLayout l = Build();
  // C is windowed and G windowless, so both paths for double clicks are checked.
  for (TControl* target : std::initializer_list<TControl*>{l.C, l.G}) {
    std::string n = target->GetName();
    TPoint p = At(target, 5, 6);
    for (bool doubles : {true, false}) {
      if (doubles)
        target->ControlStyle.Include(csDoubleClicks);
      else
        target->ControlStyle.Exclude(csDoubleClicks);
      Events().clear();
      Press(p);
      Release(p);
      Press(p);
      Release(p);
      // Keeps the next round's first press from pairing with this round's last one.
      clock_.Advance(1000);
      // With csDoubleClicks the second press raises DblClick and a MouseDown marked dbl, with no
      // second Click; without it both pairs are plain clicks.
      std::vector<std::string> expected =
          doubles ? std::vector<std::string>{n + ".MouseDown(0,5,6)",     n + ".Click",
                                             n + ".MouseUp(0,5,6)",       n + ".DblClick",
                                             n + ".MouseDown(0,5,6,dbl)", n + ".MouseUp(0,5,6)"}
                  : std::vector<std::string>{n + ".MouseDown(0,5,6)", n + ".Click", n + ".MouseUp(0,5,6)",
                                             n + ".MouseDown(0,5,6)", n + ".Click", n + ".MouseUp(0,5,6)"};
      EXPECT_EQ(Buttons(), expected) << n << (doubles ? " with" : " without") << " double clicks";
    }
  }
}

TEST_F(Mouse, APressedControlKeepsTheMouseUntilReleaseAndIsNotClickedOutside) {
  TLayout l = Build();
  for (TControl* source : std::initializer_list<TControl*>{l.C, l.G}) {
    std::string n = source->GetName();
    Events().clear();
    Press(At(source, 5, 5));
    EXPECT_EQ(GetCaptureControl(), source) << n;
    TPoint outside = At(l.D, 10, 10);
    // The captured source gets the move and the release in its own coordinates even outside it:
    // for C, origin at F (30,30), D's (10,10) is F (260,20), giving (230,-10).
    TPoint local = source->ScreenToClient(outside);
    MoveTo(outside);
    Release(outside);
    clock_.Advance(1000);
    std::string xy = std::to_string(local.X) + "," + std::to_string(local.Y);
    std::vector<std::string> seen;
    // Enter and leave events are left out because the move crosses between controls.
    for (const auto& e : Events())
      if (e.find("Enter") == std::string::npos && e.find("Leave") == std::string::npos) seen.push_back(e);
    EXPECT_EQ(seen, (std::vector<std::string>{n + ".MouseMove(5,5)", n + ".MouseDown(0,5,5)",
                                              n + ".MouseMove(" + xy + ")", n + ".MouseUp(0," + xy + ")"}))
        << "no Click, and nothing for the control under the mouse";
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

TEST_F(Mouse, TheWheelTurnsTheControlUnderTheMouseAndRisesToParentsUntilOneTakesIt) {
  TLayout l = Build();
  // With the focus on D, C only gets the wheel because it lies under the mouse.
  l.D->SetFocus();  // the focus elsewhere
  Pump();
  bool downHandled = false;
  // B takes only downward turns, and only when the case says so; an upward turn never reaches this
  // handler.
  l.B->OnMouseWheelDown = TMouseWheelUpDownEvent::Lambda(
      [&](TObject*, TShiftState, TPoint, bool& handled) { handled = downHandled; });
  struct Case {
    bool cTakes, bTakesDown;
    int delta;
    std::vector<std::string> expected;
  } cases[] = {
      {true, false, -WHEEL_DELTA, {"C.Wheel(-120)"}},
      {false, true, -WHEEL_DELTA, {"C.Wheel(-120)", "B.Wheel(-120)"}},
      {false, true, WHEEL_DELTA, {"C.Wheel(120)", "B.Wheel(120)", "A.Wheel(120)"}},
  };
  for (const Case& c : cases) {
    l.C->HandleWheel = c.cTakes;
    downHandled = c.bTakesDown;
    Events().clear();
    InputMouseWheel(c.delta, At(l.C, 5, 5));
    Pump();
    EXPECT_EQ(EventsOf(""), c.expected) << c.delta;
  }
}

TEST_F(Mouse, ADisabledParentBlocksItsChildrenAndTakesTheirFocus) {
  TLayout l = Build();
  l.C->SetFocus();
  Pump();
  l.B->SetEnabled(false);
  // Disabling B moves the focus away from its child C.
  EXPECT_FALSE(l.C->Focused());
  Events().clear();
  for (TControl* target : std::initializer_list<TControl*>{l.C, l.G, l.B}) ClickAt(At(target, 5, 5));
  // The key goes to the form after the focus left C; none of B, C or G may record it.
  Key('X');
  for (const char* name : {"B.", "C.", "G."}) EXPECT_EQ(EventsOf(name), std::vector<std::string>{}) << name;
  l.B->SetEnabled(true);
  // Once B is enabled again, G inside it gets clicks again.
  ClickAt(At(l.G, 5, 5));
  EXPECT_EQ(EventsOf("G.Click"), std::vector<std::string>{"G.Click"});
}

TEST_F(Mouse, EnterAndLeaveFollowTheMouse) {
  TLayout l = Build();
  MoveTo(At(l.C, 5, 5));
  MoveTo(At(l.G, 5, 5));
  MoveTo(At(l.B, 150, 150));
  MoveTo({1020, 760});
  std::vector<std::string> seen;
  for (const auto& e : Events())
    if (e.find("Mouse") != std::string::npos && e.find("Move") == std::string::npos) seen.push_back(e);
  // B gets its enter only when it is itself under the mouse, not while the mouse passes over C or
  // G inside it; the last point lies outside B.
  EXPECT_EQ(seen, (std::vector<std::string>{"C.MouseEnter", "C.MouseLeave", "G.MouseEnter", "G.MouseLeave",
                                            "B.MouseEnter", "B.MouseLeave"}));
}

// The idle pass looks for the control under the mouse again only after something moved: every
// way a control or window can come to lie under a resting mouse, or leave it, must count.
TEST_F(Mouse, EnterAndLeaveFollowWhatComesUnderARestingMouse) {
  TLayout l = Build();
  // Done left false keeps HandleMessage from waiting for a message after the idle pass, so the
  // call returns.
  Application->OnIdle = TIdleEvent::Lambda([](TObject*, bool& done) { done = false; });
  // Pumps what is queued first and clears the log, so only the enter and leave events of the idle
  // pass itself are returned.
  auto idle = [] {
    Pump();
    Events().clear();
    Application->HandleMessage();  // the queue is empty: an idle pass
    std::vector<std::string> seen;
    for (const auto& e : Events())
      if (e.find("MouseEnter") != std::string::npos || e.find("MouseLeave") != std::string::npos)
        seen.push_back(e);
    return seen;
  };
  using Seen = std::vector<std::string>;
  const TPoint rest = At(l.B, 150, 150);
  MoveTo(rest);
  EXPECT_EQ(idle(), Seen{}) << "nothing changed";
  // G now spans B's 140 to 170, covering the resting point (150,150).
  l.G->SetBounds(140, 140, 30, 30);
  EXPECT_EQ(idle(), (Seen{"B.MouseLeave", "G.MouseEnter"})) << "a windowless control moved there";
  l.G->SetVisible(false);
  EXPECT_EQ(idle(), (Seen{"G.MouseLeave", "B.MouseEnter"})) << "hidden";
  l.G->SetVisible(true);
  EXPECT_EQ(idle(), (Seen{"B.MouseLeave", "G.MouseEnter"})) << "shown";
  // The change of parent counts as a change, though G's numbers stay the same.
  l.G->SetParent(l.A);
  EXPECT_EQ(idle(), (Seen{"G.MouseLeave", "B.MouseEnter"})) << "moved to another parent";
  l.C->SetBounds(140, 140, 30, 30);
  EXPECT_EQ(idle(), (Seen{"B.MouseLeave", "C.MouseEnter"})) << "a windowed control moved there";
  // Hiding through the window layer bypasses the control's own visibility setter, yet it must
  // still count.
  ShowWindow(l.C->Handle(), SW_HIDE);
  EXPECT_EQ(idle(), (Seen{"C.MouseLeave", "B.MouseEnter"})) << "its window hidden by the window layer";
  ShowWindow(l.C->Handle(), SW_SHOWNA);
  EXPECT_EQ(idle(), (Seen{"B.MouseLeave", "C.MouseEnter"}));
  // Moves C's window to (10,10) in B; the flags keep its size, its z-order and the active window
  // unchanged.
  SetWindowPos(l.C->Handle(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(idle(), (Seen{"C.MouseLeave", "B.MouseEnter"})) << "its window moved away by the window layer";
  // N spans 145 to 155, over the resting point.
  auto* fresh = Make<TRecGraphic>(l.F, l.B, "N", Bounds(145, 145, 10, 10));
  EXPECT_EQ(idle(), (Seen{"B.MouseLeave", "N.MouseEnter"})) << "a new control";
  delete fresh;
  // A deleted control gets no leave; B alone is entered.
  EXPECT_EQ(idle(), (Seen{"B.MouseEnter"})) << "gone";
  l.B->SetHint("resting");
  idle();
  // The idle pass takes the hint from the control under the mouse, so a changed hint shows without
  // a move.
  EXPECT_EQ(Application->GetHint(), "resting") << "the hint follows a change of the control's text";
  // Cleared so later tests do not keep this handler.
  Application->OnIdle = TIdleEvent();
}

TEST_F(Mouse, TheCursorIsTheControlsUnlessTheScreenSetsOne) {
  TLayout l = Build();
  l.C->SetCursor(crHandPoint);
  l.G->SetCursor(crIBeam);
  MoveTo(At(l.C, 5, 5));
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  MoveTo(At(l.G, 5, 5));
  EXPECT_EQ(GetCursor(), Screen->Cursors(crIBeam));
  Screen->SetCursor(crHourGlass);
  // The screen's cursor wins as soon as it is set, over any control's.
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass)) << "at once, without a move";
  MoveTo(At(l.C, 6, 6));
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass));
  Screen->SetCursor(crDefault);
  // crDefault on the screen hands the cursor back to the control under the mouse, now C.
  EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
  // Makes sure the check above tells C's cursor apart from the default.
  EXPECT_NE(Screen->Cursors(crHandPoint), Screen->Cursors(crDefault));
}

TEST_F(Mouse, ARightClickOpensThePopupMenuThroughTheMenusHandler) {
  TLayout l = Build();
  auto* menu = new TComponent(l.F);
  std::vector<std::pair<TControl*, TPoint>> opened;
  // The previous handler is kept so it can be put back at the end; returning true reports the menu
  // as shown.
  TPopupMenuHandler previous = SetPopupMenuHandler([&](TComponent* m, TControl* c, TPoint p) {
    EXPECT_EQ(m, menu);
    opened.push_back({c, p});
    return true;
  });
  l.C->SetPopupMenu(menu);
  l.G->SetPopupMenu(menu);
  ClickAt(At(l.C, 4, 4), VK_RBUTTON);
  ClickAt(At(l.G, 6, 7), VK_RBUTTON);
  // A context-popup handler that sets handled stops the menu from opening.
  l.C->OnContextPopup = TContextPopupEvent::Lambda([](TObject*, TPoint, bool& handled) { handled = true; });
  ClickAt(At(l.C, 4, 4), VK_RBUTTON);
  // D has no popup menu, so its right click opens nothing.
  ClickAt(At(l.D, 4, 4), VK_RBUTTON);
  ASSERT_EQ(opened.size(), 2u) << "a handled context popup and a control without menu open none";
  EXPECT_EQ(opened[0].first, l.C);
  // The handler gets the point in screen coordinates, the same as At gives.
  EXPECT_EQ(opened[0].second, At(l.C, 4, 4));
  EXPECT_EQ(opened[1].first, l.G);
  EXPECT_EQ(opened[1].second, At(l.G, 6, 7));
  delete menu;
  EXPECT_EQ(l.C->GetPopupMenu(), nullptr) << "the menu going clears the reference";
  SetPopupMenuHandler(previous);
}

}  // namespace
}  // namespace ui_test
