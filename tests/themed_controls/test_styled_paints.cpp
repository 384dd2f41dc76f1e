// The controls drawn through the visual-styles library: for each control in each state, the
// class, parts and states one repaint asks the library for (group box, scroll bar, speed
// buttons, spin button, push button, the corner between two scroll bars, and the radio
// button's hot and pressed looks).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/themed_controls/TeTestUtil.h"

namespace {
namespace styled_paints {

using te_test::TRecordingVisualStyles;
using te_test::TStyledPart;
using ui_test::UiTest;

// Every test places its controls on the one 320 by 200 form that SetUp makes and shows, then
// compares what the recording visual styles saw during one repaint with a list of expected parts.
class TeStyledPaints : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(320, 200);
    ShowForm(form_);
  }
  void TearDown() override {
    // Releases the left button before the harness's own teardown, so no test ends with it still
    // held.
    LetGo();
    UiTest::TearDown();
  }
  // What one repaint of the control asks the library for.
  static std::vector<TStyledPart> Repaint(TControl* c) {
    // Settles paints still pending from the row's act, so their requests are not counted as part
    // of this repaint.
    FlushPaint();
    // Parts() is a static list, so it is emptied just before the invalidation; afterwards it holds
    // only the second flush's requests, in the order they were made.
    TRecordingVisualStyles::Parts().clear();
    c->Invalidate();
    FlushPaint();
    return TRecordingVisualStyles::Parts();
  }
  // The centre of a rectangle a getter gives, in screen coordinates.
  template <class C>
  static TPoint Centre(C* c, void (C::*get)(TRect&)) {
    TRect r;
    (c->*get)(r);
    // Uses integer halves: a rectangle from (0, 0) to (17, 17) gives client point (8, 8), which is
    // then turned into screen coordinates for the input helpers.
    return c->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  static void Hover(TPoint screen) { ui_test::MoveTo(screen); }
  // Moves the pointer there first, so the control sees it before the press; only the button-down
  // is sent, and the button stays held until LetGo.
  static void Hold(TPoint screen) {
    ui_test::MoveTo(screen);
    InputMouseButton(VK_LBUTTON, true, screen);
    ui_test::Pump();
  }
  static void LetGo() {
    // Releases the button at a fixed screen point and parks the pointer there. Check calls this
    // after every row, whether or not the row pressed anything, and TearDown calls it once more.
    InputMouseButton(VK_LBUTTON, false, {1020, 760});
    ui_test::MoveTo({1020, 760});
    ui_test::Pump();
  }
  template <class T>
  T* Place(TRect bounds) {
    // made_ only grows, so controls are named C1, C2 and so on, and no two controls made in one
    // test share a name, even after earlier ones are deleted. The form is both owner and parent.
    auto* c = ui_test::Make<T>(form_, form_, ("C" + std::to_string(++made_)).c_str(), bounds);
    ui_test::Pump();
    return c;
  }

  // One state to test: its label for failure messages, the act that brings a fresh control into
  // it, and the parts one repaint must ask for, in order.
  struct Row {
    const char* state;
    std::function<void(TControl*)> act;
    std::vector<TStyledPart> expected;
  };
  // Each row on a new control from Make: brought into its state, repainted, let go, freed.
  void Check(const char* control, const std::function<TControl*()>& Make, const std::vector<Row>& rows) {
    // A new control for each row keeps one row's hover, press or property change from reaching the
    // next.
    for (const Row& r : rows) {
      TControl* c = Make();
      r.act(c);
      EXPECT_EQ(Repaint(c), r.expected) << control << ", " << r.state;
      // The button is released before the control is deleted, and the pump after the delete lets
      // the form settle before the next row's control is placed.
      LetGo();
      delete c;
      ui_test::Pump();
    }
  }

  // Because it is a member, it is constructed before SetUp runs; each test asserts its Loaded
  // before checking any parts.
  TRecordingVisualStyles vs_;
  TForm* form_ = nullptr;
  int made_ = 0;
};

// The act for rows that test a control exactly as Place and the test's make leave it.
const auto kAsMade = [](TControl*) {};

TEST_F(TeStyledPaints, GroupBoxFrameAndCaptionInEveryState) {
  ASSERT_TRUE(vs_.Loaded);
  auto make = [this] {
    auto* g = Place<TTeCustomGroupBox>({10, 10, 170, 90});
    g->SetCaption(u"Group");
    return g;
  };
  // Frame and caption share class, part and state and differ only in the last field, so the
  // expected lists tell them apart by that flag and by order, frame first.
  const TStyledPart frame{"Button", 4, 1, false}, caption{"Button", 4, 1, true};
  // Only rows with caption text to draw expect the caption part; a disabled box asks for exactly
  // what an enabled one does.
  Check("group box", make,
        {{"enabled", kAsMade, {frame, caption}},
         {"disabled: shown as enabled", [](TControl* c) { c->SetEnabled(false); }, {frame, caption}},
         {"empty caption", [](TControl* c) { static_cast<TTeCustomGroupBox*>(c)->SetCaption(u""); }, {frame}},
         {"caption check box: no caption text",
          [](TControl* c) { static_cast<TTeCustomGroupBox*>(c)->SetUseCheckBox(true); },
          {frame}}});
}

TEST_F(TeStyledPaints, ScrollBarPartsFollowKindAndTheMouse) {
  ASSERT_TRUE(vs_.Loaded);
  using S = TTeCustomScrollBar;
  auto bar = [](TControl* c) { return static_cast<S*>(c); };
  // The numbers of one kind: track, first and second buttons' normal states, thumb, and the
  // track before the thumb.
  struct Kind {
    const char* name;
    TScrollBarKind kind;
    TRect bounds;
    int track, first, second, thumb, before;
  };
  // Bounds are left, top, right and bottom, giving a 200 by 17 horizontal bar and a 17 by 180
  // vertical one.
  const Kind kinds[] = {{"horizontal scroll bar", sbHorizontal, {10, 10, 210, 27}, 4, 9, 13, 2, 5},
                        {"vertical scroll bar", sbVertical, {10, 10, 27, 190}, 6, 1, 5, 3, 7}};
  for (const Kind& k : kinds) {
    auto make = [this, &k] {
      auto* b = Place<S>(k.bounds);
      b->SetKind(k.kind);
      // With Max 1000 and position 500 the thumb sits away from both ends, so both page rectangles
      // have a centre to press.
      b->SetMax(1000);
      b->SetPosition(500);
      return b;
    };
    // Offsets from the normal states: 1 hot, 2 pressed, 3 disabled.
    auto parts = [&k](int first, int second, int thumb) {
      // Traced for the horizontal bar, parts(1, 0, 1) gives track part 4 in state 1, button states
      // 10 and 13, and thumb part 2 in state 1: only the first button is one step from normal.
      return std::vector<TStyledPart>{{"ScrollBar", k.track, 1, false},
                                      {"ScrollBar", 1, k.first + first, false},
                                      {"ScrollBar", 1, k.second + second, false},
                                      {"ScrollBar", k.thumb, thumb, false}};
    };
    // Used for the track rows: the pressed track part is expected after the thumb, as a fifth
    // request.
    auto with = [](std::vector<TStyledPart> p, TStyledPart more) {
      p.push_back(more);
      return p;
    };
    // Makes an act that takes the centre of the rectangle get returns for the bar, then hovers or
    // holds there.
    auto at = [&](void (S::*get)(TRect&), void (*act)(TPoint)) {
      return [bar, get, act](TControl* c) { act(Centre(bar(c), get)); };
    };
    // Both buttons move three states from normal and the thumb entry is dropped, so a disabled bar
    // expects three requests; for the horizontal bar these are track state 1 and button states 12
    // and 16.
    std::vector<TStyledPart> disabled = parts(3, 3, 0);
    disabled.pop_back();
    Check(k.name, make,
          {{"normal", kAsMade, parts(0, 0, 1)},
           {"first button hot", at(&S::GetLineUpButtonRect, Hover), parts(1, 0, 1)},
           {"first button pressed", at(&S::GetLineUpButtonRect, Hold), parts(2, 0, 1)},
           {"second button hot", at(&S::GetLineDownButtonRect, Hover), parts(0, 1, 1)},
           {"second button pressed", at(&S::GetLineDownButtonRect, Hold), parts(0, 2, 1)},
           {"thumb hot", at(&S::GetThumbRect, Hover), parts(0, 0, 2)},
           {"thumb dragged", at(&S::GetThumbRect, Hold), parts(0, 0, 3)},
           {"track before the thumb pressed", at(&S::GetPageUpRect, Hold),
            with(parts(0, 0, 1), {"ScrollBar", k.before, 3, false})},
           {"track after the thumb pressed", at(&S::GetPageDownRect, Hold),
            with(parts(0, 0, 1), {"ScrollBar", k.track, 3, false})},
           {"disabled: no thumb outside design time", [](TControl* c) { c->SetEnabled(false); }, disabled}});
  }
}

TEST_F(TeStyledPaints, SpeedButtonStatesRaisedAndFlatWithTheChevron) {
  ASSERT_TRUE(vs_.Loaded);
  using B = TTeCustomSpeedButton;
  auto button = [](TControl* c) { return static_cast<B*>(c); };
  auto raised = [this] { return Place<B>({10, 10, 39, 39}); };
  auto flat = [this] {
    B* b = Place<B>({10, 10, 39, 39});
    b->SetFlat(true);
    return b;
  };
  // Every speed button request is Toolbar part 1, so the rows differ only in state: a raised
  // button asks for 2 both up and hot, while a flat one asks for 0 up and 2 hot.
  auto toolbar = [](int s) { return TStyledPart{"Toolbar", 1, s, false}; };
  auto inside = [](TControl* c) { return c->ClientToScreen({5, 5}); };
  // Latches the button by giving it group index 1 and then setting it down; the latched rows
  // expect state 5, or 6 on a flat button that is also hot.
  auto down = [&](TControl* c) {
    button(c)->SetGroupIndex(1);
    button(c)->SetDown(true);
  };
  const std::vector<Row> raisedRows = {
      {"up", kAsMade, {toolbar(2)}},
      {"hot", [&](TControl* c) { Hover(inside(c)); }, {toolbar(2)}},
      {"pressed", [&](TControl* c) { Hold(inside(c)); }, {toolbar(3)}},
      {"latched down", down, {toolbar(5)}},
      {"disabled", [](TControl* c) { c->SetEnabled(false); }, {toolbar(4)}},
  };
  Check("raised speed button", raised, raisedRows);
  const std::vector<Row> flatRows = {
      {"up", kAsMade, {toolbar(0)}},
      {"hot", [&](TControl* c) { Hover(inside(c)); }, {toolbar(2)}},
      {"pressed", [&](TControl* c) { Hold(inside(c)); }, {toolbar(3)}},
      {"latched down", down, {toolbar(5)}},
      {"latched down and hot", [&](TControl* c) { down(c), Hover(inside(c)); }, {toolbar(6)}},
      {"disabled", [](TControl* c) { c->SetEnabled(false); }, {toolbar(4)}},
  };
  Check("flat speed button", flat, flatRows);
  auto chevron = [this] {
    B* b = Place<B>({10, 10, 39, 39});
    b->SetShowChevron(true);
    return b;
  };
  // The chevron rectangle's centre in screen coordinates, worked out the same way Centre does it.
  auto onChevron = [&](TControl* c) {
    TRect r;
    button(c)->GetChevronRect(r);
    return c->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  // A chevron adds a second request after the button's. Pressing the button gives 3 for both,
  // while pressing the chevron leaves the first at 2 and moves only the second to 3.
  Check("speed button with a chevron", chevron,
        {{"up", kAsMade, {toolbar(2), toolbar(2)}},
         {"button pressed", [&](TControl* c) { Hold(inside(c)); }, {toolbar(3), toolbar(3)}},
         {"chevron pressed", [&](TControl* c) { Hold(onChevron(c)); }, {toolbar(2), toolbar(3)}}});
}

TEST_F(TeStyledPaints, SpinButtonArrowsAreTheSpinClassParts) {
  ASSERT_TRUE(vs_.Loaded);
  using P = TTeCustomSpinButton;
  auto make = [this] { return Place<P>({10, 10, 30, 50}); };
  // Point (3, 3) inside the up button, converted through the up button's own client area.
  auto up = [](TControl* c) { return static_cast<P*>(c)->UpButton()->ClientToScreen({3, 3}); };
  auto spin = [](int part, int s) { return TStyledPart{"Spin", part, s, false}; };
  // The up arrow is part 1 and the down arrow part 2, in that order in every row; hovering,
  // holding or disabling one arrow changes only its own state.
  Check("spin button", make,
        {{"at rest", kAsMade, {spin(1, 0), spin(2, 0)}},
         {"up arrow hot", [&](TControl* c) { Hover(up(c)); }, {spin(1, 2), spin(2, 0)}},
         {"up arrow pressed", [&](TControl* c) { Hold(up(c)); }, {spin(1, 3), spin(2, 0)}},
         {"down arrow disabled",
          [](TControl* c) { static_cast<P*>(c)->DownButton()->SetEnabled(false); },
          {spin(1, 0), spin(2, 4)}}});
}

TEST_F(TeStyledPaints, RadioButtonHotAndPressed) {
  ASSERT_TRUE(vs_.Loaded);
  auto make = [this] { return Place<TTeCustomRadioButton>({10, 10, 110, 30}); };
  auto check = [](TControl* c) { static_cast<TTeCustomRadioButton*>(c)->SetChecked(true); };
  auto inside = [](TControl* c) { return c->ClientToScreen({5, 5}); };
  // Every radio request is Button part 2; only the state changes, 2 for unchecked and hot, 6 for
  // checked and hot.
  auto mark = [](int s) { return TStyledPart{"Button", 2, s, false}; };
  Check("radio button", make,
        {{"unchecked, hot", [&](TControl* c) { Hover(inside(c)); }, {mark(2)}},
         {"pressed: the focus it takes checks it", [&](TControl* c) { Hold(inside(c)); }, {mark(7)}},
         {"checked, hot", [&](TControl* c) { check(c), Hover(inside(c)); }, {mark(6)}}});
}

TEST_F(TeStyledPaints, PushButtonFaceStates) {
  ASSERT_TRUE(vs_.Loaded);
  using B = TTeCustomButton;
  auto make = [this] { return Place<B>({10, 10, 85, 35}); };
  auto inside = [](TControl* c) { return c->ClientToScreen({5, 5}); };
  auto face = [](int s) { return TStyledPart{"Button", 1, s, false}; };
  // Face part 1 throughout. A focused button and the default button both ask for state 5, and the
  // focused row pumps after SetFocus so the focus change reaches the control before the repaint.
  Check("push button", make,
        {{"normal", kAsMade, {face(1)}},
         {"hot", [&](TControl* c) { Hover(inside(c)); }, {face(2)}},
         {"pressed", [&](TControl* c) { Hold(inside(c)); }, {face(3)}},
         {"focused", [](TControl* c) { static_cast<B*>(c)->SetFocus(), ui_test::Pump(); }, {face(5)}},
         {"the default", [](TControl* c) { static_cast<B*>(c)->SetDefault(true); }, {face(5)}},
         {"disabled", [](TControl* c) { c->SetEnabled(false); }, {face(4)}}});
}

// A windowed base with both scroll bars.
class TBothBars : public TTeCustomControl {
 public:
  // The mode is set in the constructor, so the control has it from the moment Place makes it.
  explicit TBothBars(TComponent* AOwner) : TTeCustomControl(AOwner) { ScrollBarMode = 3; }
};

TEST_F(TeStyledPaints, TheCornerBetweenTwoScrollBarsIsAnEditPart) {
  ASSERT_TRUE(vs_.Loaded);
  auto make = [this] { return Place<TBothBars>({10, 10, 130, 90}); };
  // The corner's Edit request comes first, before either bar's.
  std::vector<TStyledPart> expected{{"Edit", 1, 0, false}};
  // Part 4 is the horizontal bar's track and 6 the vertical's. The horizontal bar's four requests
  // come before the vertical's, with the same button and thumb numbers as the kinds table in the
  // scroll bar test.
  for (int part : {4, 6}) {
    const bool horizontal = part == 4;
    for (TStyledPart p : std::vector<TStyledPart>{{"ScrollBar", part, 1, false},
                                                  {"ScrollBar", 1, horizontal ? 9 : 1, false},
                                                  {"ScrollBar", 1, horizontal ? 13 : 5, false},
                                                  {"ScrollBar", horizontal ? 2 : 3, 1, false}})
      expected.push_back(p);
  }
  Check("control with both scroll bars", make, {{"as made", kAsMade, expected}});
}

}  // namespace styled_paints
}  // namespace
