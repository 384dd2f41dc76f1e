// The group box and the label: frame and client rectangles, the caption check box enabling the
// children with its event order, Enabled reaching every child, the check box's width cap, label
// AutoSize under each alignment, an empty label's height, and a freed FocusControl.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/ui/Forms.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"

namespace {
namespace groups {

using ui_test::UiTest;

// Each test starts on its own shown 300x200 form; Group() adds the group box and its children to
// it, and events_ keeps the names of the group's events in the order they fire.
class TeGroup : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 200);
    ShowForm(form_);
  }
  // Text is measured on a scratch bitmap's canvas set to the control's font, so the expected sizes
  // follow whatever font the control uses instead of fixed pixel counts.
  int32_t TextHeight(TControl* c, const AnsiString& text) {
    TBitmap scratch;
    scratch.GetCanvas()->SetFont(c->GetFont());
    return scratch.GetCanvas()->TextHeight(text);
  }
  int32_t TextWidth(TControl* c, const AnsiString& text) {
    TBitmap scratch;
    scratch.GetCanvas()->SetFont(c->GetFont());
    return scratch.GetCanvas()->TextWidth(text);
  }
  // A group with two children, one of them disabled.
  TTeCustomGroupBox* Group() {
    // The bounds make the group 200 by 140, the width and height the frame and client rectangle
    // checks rely on.
    auto* g = ui_test::Make<TTeCustomGroupBox>(form_, form_, "G", {10, 10, 210, 150});
    g->SetCaption(u"Power");
    a_ = ui_test::Make<TTeCustomButton>(form_, g, "A", {10, 40, 85, 65});
    b_ = ui_test::Make<TTeCustomRadioButton>(form_, g, "B", {10, 70, 100, 90});
    // B starts disabled so the tests can see whether enabling the group also enables a child that
    // was disabled before.
    b_->SetEnabled(false);
    // Both handlers append to the same list, so one comparison checks which events fired and in
    // what order.
    g->OnClick = TNotifyEvent::Lambda([this](TObject*) { events_.push_back("OnClick"); });
    g->OnCheckBoxClick = TNotifyEvent::Lambda([this](TObject*) { events_.push_back("OnCheckBoxClick"); });
    ui_test::Pump();
    return g;
  }
  TForm* form_ = nullptr;
  TTeCustomButton* a_ = nullptr;
  TTeCustomRadioButton* b_ = nullptr;
  std::vector<std::string> events_;
};

// With a caption height of 16, for example, the frame is {3, 9, 198, 138} and the client area is
// {0, 16, 200, 140}: 2 in from the right and bottom edges, and the top follows the caption. Once
// the check box is in use, its height takes the caption height's place in both rectangles.
TEST_F(TeGroup, FrameAndClientStartBelowTheCaption) {
  TTeCustomGroupBox* g = Group();
  int32_t h = TextHeight(g, "Power");
  TRect f;
  g->GetFrameRect(f);
  EXPECT_EQ(f, (TRect{3, h / 2 + 1, 198, 138}));
  EXPECT_EQ(g->GetClientRect(), (TRect{0, h, 200, 140}));
  g->SetUseCheckBox(true);
  ASSERT_NE(g->GetCheckBox(), nullptr);
  g->GetFrameRect(f);
  EXPECT_EQ(f.Top, g->GetCheckBox()->Height() / 2 + 1);
  EXPECT_EQ(g->GetClientRect().Top, g->GetCheckBox()->Height());
}

TEST_F(TeGroup, CaptionCheckBoxEnablesTheChildrenAndFiresClickThenCheckBoxClick) {
  TTeCustomGroupBox* g = Group();
  g->SetUseCheckBox(true);
  TTeCustomCheckBox* box = g->GetCheckBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(box->GetCaption(), u"Power");
  // 12 is the caption margin used unless SetCaptionMargin changes it; the gap and width checks
  // below start from the same 12.
  EXPECT_EQ(box->Left(), 12);
  events_.clear();

  // The click at (3, 5) lands inside the box, so pressing and releasing it unchecks the group,
  // which started checked.
  ui_test::Press(At(box, 3, 5));
  ui_test::Release(At(box, 3, 5));
  EXPECT_FALSE(g->GetChecked());
  EXPECT_EQ(events_, (std::vector<std::string>{"OnClick", "OnCheckBoxClick"}));
  EXPECT_FALSE(a_->GetEnabled());
  EXPECT_FALSE(b_->GetEnabled());
  EXPECT_TRUE(box->GetEnabled());
  EXPECT_TRUE(g->GetEnabled()) << "the group itself stays enabled";

  g->SetChecked(true);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_TRUE(a_->GetEnabled());
  EXPECT_TRUE(b_->GetEnabled());
  // While the caption check box is in use, SetEnabled(false) leaves the group enabled.
  g->SetEnabled(false);
  EXPECT_TRUE(g->GetEnabled()) << "while the check box is in use";

  g->SetUseCheckBox(false);
  EXPECT_EQ(g->GetCheckBox(), nullptr);
  EXPECT_FALSE(g->GetUseCheckBox());
}

TEST_F(TeGroup, EnabledReachesEveryChild) {
  TTeCustomGroupBox* g = Group();
  g->SetEnabled(false);
  EXPECT_FALSE(g->GetEnabled());
  EXPECT_FALSE(a_->GetEnabled());
  EXPECT_FALSE(b_->GetEnabled());
  g->SetEnabled(true);
  EXPECT_TRUE(a_->GetEnabled());
  EXPECT_TRUE(b_->GetEnabled()) << "a child disabled before is enabled too";
}

TEST_F(TeGroup, CaptionCheckBoxWidthFollowsItsCaptionUpToTheGroupsWidth) {
  TTeCustomGroupBox* g = Group();
  g->SetUseCheckBox(true);
  TTeCustomCheckBox* box = g->GetCheckBox();
  // The width is three fixed amounts plus the caption's width: a caption 30 wide gives 13 + 5 + 30
  // + 6 = 54.
  EXPECT_EQ(box->Width(), 13 + 5 + TextWidth(box, "Power") + 6);
  g->SetCaption(u"A caption far too long for the narrow group it belongs to");
  // A long caption is capped at the group width minus the margin minus 2: 200 - 12 - 2 = 186.
  EXPECT_EQ(box->Width(), 200 - 12 - 2);
  g->SetCaptionMargin(30);
  EXPECT_EQ(box->Left(), 30);
  EXPECT_EQ(box->Width(), 200 - 30 - 2);
  // After the resize to 150 with a margin of 30, the box is placed again: 150 - 30 - 2 = 118.
  g->SetWidth(150);
  ui_test::Pump();
  EXPECT_EQ(box->Width(), 150 - 30 - 2) << "re-placed on a resize";
}

TEST_F(TeGroup, AutoSizedLabelKeepsTheEdgeItsAlignmentNames) {
  struct Case {
    TAlignment alignment;
    // Only right-justified labels keep their right edge as AutoSize grows them; the left-justified
    // and centred cases keep Left at 50.
    bool keepsRight;
  } cases[] = {{taLeftJustify, false}, {taCenter, false}, {taRightJustify, true}};
  for (const Case& c : cases) {
    auto* l = new TTeCustomLabel(form_);
    l->SetAlignment(c.alignment);
    l->SetBounds(50, 20, 65, 17);
    l->SetParent(form_);
    l->SetCaption(u"Hi");
    // The right edge is taken after the short caption, so the check measures how the label grew
    // from that width.
    int32_t right = l->Left() + l->Width();
    l->SetCaption(u"A longer caption");
    EXPECT_EQ(l->Width(), TextWidth(l, "A longer caption")) << int(c.alignment);
    EXPECT_EQ(l->Height(), TextHeight(l, "A longer caption"));
    if (c.keepsRight) {
      EXPECT_EQ(l->Left() + l->Width(), right);
    } else {
      EXPECT_EQ(l->Left(), 50);
    }
    l->SetCaption(u"");
    // An empty caption keeps the height of one space, so the label never shrinks to zero height.
    EXPECT_EQ(l->Height(), TextHeight(l, " ")) << "an empty label keeps one line";
    EXPECT_GT(l->Height(), 0);
    delete l;
  }
  auto* fixed = new TTeCustomLabel(form_);
  fixed->SetAutoSize(false);
  fixed->SetParent(form_);
  fixed->SetCaption(u"A longer caption");
  EXPECT_EQ(fixed->Width(), 65) << "without AutoSize the bounds stay";
}

TEST_F(TeGroup, LabelForgetsAFreedFocusControl) {
  auto* l = ui_test::Make<TTeCustomLabel>(form_, form_, "L", {10, 10, 60, 27});
  l->SetCaption(u"&Power");
  auto* target = ui_test::Make<TTeCustomButton>(form_, form_, "T", {10, 40, 85, 65});
  auto* other = ui_test::Make<TTeCustomButton>(form_, form_, "O", {100, 40, 175, 65});
  l->SetFocusControl(target);
  ui_test::Pump();
  other->SetFocus();
  // The '&' in the caption makes P the accelerator, so the dialog character is handled (result 1)
  // and focus moves to the target.
  EXPECT_EQ(l->Perform(CM_DIALOGCHAR, 'P', 0), 1);
  EXPECT_TRUE(target->Focused());
  other->SetFocus();
  // Freeing the target has to clear the label's FocusControl; after that the accelerator returns 0
  // and focus stays on the other button.
  delete target;
  EXPECT_EQ(l->GetFocusControl(), nullptr);
  EXPECT_EQ(l->Perform(CM_DIALOGCHAR, 'P', 0), 0);
  EXPECT_TRUE(other->Focused());
}

TEST_F(TeGroup, ClassicFrameIsEtchedAroundTheCaptionGap) {
  TTeCustomGroupBox* g = Group();
  // Masking to 0x00FFFFFF compares only the colour bytes, whatever the top byte of the pixel
  // holds.
  auto rgb = [](TColor c) { return ColorToPixel(c, 255) & 0x00FFFFFF; };
  auto screen = [&](int32_t x, int32_t y) {
    // Painting is flushed before each sample, and the client point is turned into screen
    // coordinates before the composed screen is read.
    FlushPaint();
    TPoint p = g->ClientToScreen({x, y});
    return ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF;
  };
  TRect f;
  g->GetFrameRect(f);
  // The caption gap ends at the margin, plus the caption's width, plus 3 pixels of padding.
  int32_t gapRight = 12 + TextWidth(g, "Power") + 3;
  struct Case {
    int32_t x, y;
    TColor color;
    const char* what;
  } cases[] = {
      {f.Left, 60, clBtnHighlight, "left side, light pass"},
      {f.Left - 1, 60, clBtnShadow, "left side, dark pass one pixel up and left"},
      {5, f.Top, clBtnHighlight, "top before the gap"},
      {5, f.Top - 1, clBtnShadow, "dark top before the gap"},
      {gapRight - 1, f.Top, clBtnFace, "the gap's right padding"},
      {gapRight - 1, f.Top - 1, clBtnFace, "the gap stays for both passes"},
      {gapRight + 2, f.Top, clBtnHighlight, "top after the gap"},
      {100, f.Bottom - 1, clBtnShadow, "dark bottom"},
      {100, f.Bottom, clBtnHighlight, "light bottom"},
  };
  // Each edge is drawn twice: the light pass on the frame line and the dark pass one pixel up and
  // left; at the bottom the dark line sits at Bottom - 1 and the light line at Bottom.
  for (const Case& c : cases) EXPECT_EQ(screen(c.x, c.y), rgb(c.color)) << c.what;
}

}  // namespace groups
}  // namespace
