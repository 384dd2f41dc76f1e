// The check box and the radio button: the state cycle and its events, the release on the edge,
// Space without OnKeyUp, radio groups by parent and GroupIndex, and focus checking a radio
// button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_winxp.h"

namespace {
namespace choices {

using ui_test::UiTest;

// Gives each test a shown 300x200 form. Place adds a control and logs each of its OnClick and
// OnKeyUp calls into events_ as 'Name.Event', in the order they fire.
class TeChoice : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 200);
    ShowForm(form_);
  }
  template <class T>
  T* Place(TWinControl* parent, const char* name, TRect bounds) {
    auto* c = ui_test::Make<T>(form_, parent, name, bounds);
    c->OnClick = TNotifyEvent::Lambda([this, c](TObject*) { events_.push_back(c->GetName() + ".OnClick"); });
    c->OnKeyUp = TKeyEvent::Lambda([this, c](TObject*, WORD&, TShiftState) { events_.push_back(c->GetName() + ".OnKeyUp"); });
    // Pump lets the new control's queued messages be handled before the test acts on it.
    ui_test::Pump();
    return c;
  }
  // The press always lands inside the control at (5,5), and only the release point varies, so a
  // case can test where a release still counts.
  void Click(TControl* c, int x, int y) {
    ui_test::Press(At(c, 5, 5));
    ui_test::Release(At(c, x, y));
  }
  TForm* form_ = nullptr;
  std::vector<AnsiString> events_;
};

TEST_F(TeChoice, ClicksCycleTheCheckBoxAndEveryChangeFiresOnClick) {
  // A check box made with no owner gets the caption 'CheckBox'.
  TTeCustomCheckBox fresh(nullptr);
  EXPECT_EQ(fresh.GetCaption(), u"CheckBox");
  auto* cb = Place<TTeCustomCheckBox>(form_, "Cb", {10, 10, 108, 30});
  struct Case {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
  } cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbGrayed, cbChecked, cbUnchecked}}};
  for (const Case& c : cases) {
    cb->SetAllowGrayed(c.allowGrayed);
    cb->SetState(cbUnchecked);
    std::vector<TCheckBoxState> seen;
    events_.clear();
    for (size_t i = 0; i < c.states.size(); ++i) {
      Click(cb, 5, 5);
      seen.push_back(cb->GetState());
    }
    EXPECT_EQ(seen, c.states) << "AllowGrayed " << c.allowGrayed;
    EXPECT_EQ(events_.size(), c.states.size());
  }
  events_.clear();
  ASSERT_EQ(cb->GetState(), cbUnchecked);
  // Setting the current state again, or the matching Checked value, changes nothing and fires
  // nothing. A real change through SetState fires OnClick just as a click does.
  cb->SetState(cbUnchecked);
  cb->SetChecked(false);
  EXPECT_TRUE(events_.empty()) << "an unchanged state fires nothing";
  cb->SetState(cbGrayed);
  EXPECT_FALSE(cb->GetChecked());
  EXPECT_EQ(events_.size(), 1u) << "the setter fires too";
}

TEST_F(TeChoice, ReleaseOnTheEdgeColumnStillCounts) {
  auto* cb = Place<TTeCustomCheckBox>(form_, "Cb", {10, 10, 108, 30});
  auto* rb = Place<TTeCustomRadioButton>(form_, "Rb", {10, 40, 108, 60});
  struct Case {
    int x, y;
    bool counts;
  } cases[] = {{98, 5, true}, {99, 5, false}, {5, 20, true}, {5, 21, false}, {-1, 5, false}};
  for (const Case& c : cases) {
    cb->SetChecked(false);
    Click(cb, c.x, c.y);
    EXPECT_EQ(cb->GetChecked(), c.counts) << "check box " << c.x << "," << c.y;
    // Whether or not the release counts, the pressed state is cleared.
    EXPECT_FALSE(cb->Pressed());
  }
  // The radio button keeps the focus here, so only the release can check it.
  rb->SetFocus();
  ui_test::Pump();
  for (const Case& c : cases) {
    rb->SetChecked(false);
    Click(rb, c.x, c.y);
    EXPECT_EQ(rb->GetChecked(), c.counts) << "radio button " << c.x << "," << c.y;
  }
}

TEST_F(TeChoice, SpaceTogglesAndNoKeyUpEventFires) {
  auto* cb = Place<TTeCustomCheckBox>(form_, "Cb", {10, 10, 108, 30});
  cb->SetFocus();
  ui_test::Pump();
  // The key goes down and up in separate steps. Going down only marks the box as pressed; going up
  // toggles it.
  InputKey(VK_SPACE, true);
  ui_test::Pump();
  EXPECT_TRUE(cb->Pressed());
  EXPECT_FALSE(cb->GetChecked()) << "the release toggles";
  InputKey(VK_SPACE, false);
  ui_test::Pump();
  EXPECT_FALSE(cb->Pressed());
  EXPECT_TRUE(cb->GetChecked());
  // The later 'A' key still adds no OnKeyUp entry, so events_ holds only the click from the Space
  // release.
  ui_test::Key('A');
  EXPECT_EQ(events_, (std::vector<AnsiString>{"Cb.OnClick"}));
}

TEST_F(TeChoice, RadioGroupsAreTheSameParentAndGroupIndex) {
  auto* p1 = ui_test::Make<TPanel>(form_, form_, "P1", {0, 0, 150, 200});
  auto* p2 = ui_test::Make<TPanel>(form_, form_, "P2", {150, 0, 300, 200});
  auto* a = Place<TTeCustomRadioButton>(p1, "A", {5, 5, 100, 25});
  auto* b = Place<TTeCustomRadioButton>(p1, "B", {5, 30, 100, 50});
  auto* other = Place<TTeCustomRadioButton>(p1, "Other", {5, 55, 100, 75});
  auto* far = Place<TTeCustomRadioButton>(p2, "Far", {5, 5, 100, 25});
  // Other moves to group 1 and so forms its own group, although it shares P1 with A and B. Far is
  // in group 0 but has another parent.
  other->SetGroupIndex(1);
  // An unchecked radio button is not a tab stop; the checked one in a group becomes the tab stop.
  EXPECT_FALSE(a->GetTabStop());
  // A, Other and Far are each in a different group, so checking all three leaves all three
  // checked.
  for (TTeCustomRadioButton* r : {a, other, far}) r->SetChecked(true);
  EXPECT_TRUE(a->GetTabStop()) << "the checked one is the tab stop";
  events_.clear();

  // Clicking B checks it and unchecks A, the only checked button with B's parent and GroupIndex,
  // and fires one OnClick, for B.
  Click(b, 5, 5);
  EXPECT_TRUE(b->GetChecked());
  EXPECT_FALSE(a->GetChecked());
  EXPECT_FALSE(a->GetTabStop());
  EXPECT_TRUE(other->GetChecked()) << "another GroupIndex";
  EXPECT_TRUE(far->GetChecked()) << "another parent";
  EXPECT_EQ(events_, (std::vector<AnsiString>{"B.OnClick"}));

  events_.clear();
  // A click on a button that is already checked changes nothing. Unchecking through the setter is
  // allowed and fires nothing either.
  Click(b, 5, 5);
  EXPECT_TRUE(events_.empty()) << "a checked button stays checked silently";
  b->SetChecked(false);
  EXPECT_FALSE(b->GetChecked()) << "the setter unchecks";
  EXPECT_TRUE(events_.empty());
}

TEST_F(TeChoice, TakingTheFocusChecksARadioButton) {
  auto* a = Place<TTeCustomRadioButton>(form_, "A", {5, 5, 100, 25});
  auto* b = Place<TTeCustomRadioButton>(form_, "B", {5, 30, 100, 50});
  a->SetChecked(true);
  events_.clear();
  // Giving B the focus checks it, unchecks A, and fires B's OnClick once.
  b->SetFocus();
  ui_test::Pump();
  EXPECT_TRUE(b->GetChecked());
  EXPECT_FALSE(a->GetChecked());
  EXPECT_EQ(events_, (std::vector<AnsiString>{"B.OnClick"}));
  b->SetCaption(u"&Beta");
  a->SetFocus();
  ui_test::Pump();
  events_.clear();
  // The '&B' accelerator, sent while A has the focus, is handled, which the result 1 shows, and it
  // checks B.
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'B', 0), 1);
  ui_test::Pump();
  EXPECT_TRUE(b->GetChecked()) << "the accelerator focuses and checks";
}

TEST_F(TeChoice, VisualStyleStatesFollowValueThenDisabledPressedHot) {
  te_test::TRecordingVisualStyles vs;
  // The recorder keeps the pairs of numbers passed to each themed draw in Drawn(); the test reads
  // only the last pair of each paint.
  ASSERT_TRUE(vs.Loaded);
  std::vector<std::pair<int, int>>& drawn = te_test::TRecordingVisualStyles::Drawn();

  auto* cb = Place<TTeCustomCheckBox>(form_, "Cb", {10, 10, 108, 30});
  auto* rb = Place<TTeCustomRadioButton>(form_, "Rb", {10, 40, 108, 60});
  // painted first flushes any pending paint, so only the control's own repaint is recorded. It
  // returns the last pair, or {-1,-1} if nothing was drawn.
  auto painted = [&](TControl* c) {
    FlushPaint();
    drawn.clear();
    c->Invalidate();
    FlushPaint();
    return drawn.empty() ? std::pair<int, int>{-1, -1} : drawn.back();
  };
  struct Case {
    TCheckBoxState state;
    int normal;
  } cases[] = {{cbUnchecked, 1}, {cbChecked, 5}, {cbGrayed, 9}};
  for (const Case& c : cases) {
    cb->SetState(c.state);
    EXPECT_EQ(painted(cb), (std::pair<int, int>{3, c.normal})) << int(c.state);
    ui_test::MoveTo(At(cb, 5, 5));
    EXPECT_EQ(painted(cb), (std::pair<int, int>{3, c.normal + 1})) << "hot";
    InputMouseButton(VK_LBUTTON, true, At(cb, 5, 5));
    ui_test::Pump();
    EXPECT_EQ(painted(cb), (std::pair<int, int>{3, c.normal + 2})) << "pressed";
    // The release at x = 200 falls outside, so it changes nothing, and moving away ends the hot
    // state before the box is disabled.
    InputMouseButton(VK_LBUTTON, false, At(cb, 200, 5));
    ui_test::Pump();
    ui_test::MoveTo(At(cb, 201, 6));
    cb->SetEnabled(false);
    EXPECT_EQ(painted(cb), (std::pair<int, int>{3, c.normal + 3})) << "disabled";
    cb->SetEnabled(true);
  }
  // The radio button's first number is 2. Its checked number is 5, and checked plus disabled gives
  // 8.
  EXPECT_EQ(painted(rb), (std::pair<int, int>{2, 1}));
  rb->SetChecked(true);
  EXPECT_EQ(painted(rb), (std::pair<int, int>{2, 5}));
  rb->SetEnabled(false);
  EXPECT_EQ(painted(rb), (std::pair<int, int>{2, 8}));

  delete cb;
  delete rb;
}

}  // namespace choices
}  // namespace
