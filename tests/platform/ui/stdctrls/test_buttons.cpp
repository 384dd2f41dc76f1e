// Push buttons, check boxes, radio buttons and radio groups driven by mouse and keyboard.
#include "tests/platform/ui/stdctrls/StdCtrlsHarness.h"

namespace ui_test {
namespace {

// Fixture for every test below; only the first test calls MakeDialog, and its cases reach the
// dialog's controls through the fields that MakeDialog fills.
class Buttons : public StdCtrlsTest {
 public:
  // A dialog with an OK (Default) and a Cancel (Cancel) button and a plain one.
  void MakeDialog() {
    dialog_ = NewForm(300, 120);
    ok_ = Make<TButton>(dialog_, dialog_, "OkButton", Bounds(20, 80, 75, 25));
    ok_->SetCaption("&OK");
    // Default and ModalResult together mean an Enter that reaches no button ends the modal run
    // with mrOk, as the Enter cases in the first test expect.
    ok_->SetDefault(true);
    ok_->SetModalResult(mrOk);
    cancel_ = Make<TButton>(dialog_, dialog_, "CancelButton", Bounds(110, 80, 75, 25));
    cancel_->SetCaption("Cancel");
    // Cancel is the button Escape clicks, and mrCancel is what RunModal then returns.
    cancel_->SetCancel(true);
    cancel_->SetModalResult(mrCancel);
    check_ = Make<TCheckBox>(dialog_, dialog_, "Check", Bounds(20, 20, 120, 17));
    check_->SetCaption("Option");
    // Tab order 0 puts the check box first, so it is the control the third case expects to hold
    // the focus once the active control has been cleared.
    check_->SetTabOrder(0);
    edit_ = Make<TEdit>(dialog_, dialog_, "Edit", Bounds(150, 20, 60, 21));
    // The edit and the memo start empty so the checks after the loop see only what the cases
    // typed.
    edit_->SetText("");
    memo_ = Make<TMemo>(dialog_, dialog_, "Memo", Bounds(220, 20, 60, 50));
    memo_->SetText("");
  }
  TForm* dialog_ = nullptr;
  TButton *ok_ = nullptr, *cancel_ = nullptr;
  TCheckBox* check_ = nullptr;
  TEdit* edit_ = nullptr;
  TMemo* memo_ = nullptr;

  // Keys typed into a control of the dialog, the last one pressing Enter, Escape or Space there.
  static std::function<void(Buttons*)> TypedIn(TWinControl* Control, std::vector<UINT> Keys) {
    return [=](Buttons*) {
      Control->SetFocus();
      for (UINT k : Keys) InputTap(k);
    };
  }
};

TEST_F(Buttons, EndingAModalDialogByMouseEnterEscapeSpaceAndAccelerator) {
  // MakeDialog must run before the cases array is built, because the TypedIn entries copy edit_,
  // memo_ and cancel_ at that point and would otherwise capture null pointers.
  MakeDialog();
  struct Case {
    const char* how;
    std::function<void(Buttons*)> act;
    TModalResult expected;
  } cases[] = {
      {"mouse on OK", [](Buttons* t) { InputClick(At(t->ok_, 10, 10)); }, mrOk},
      {"mouse on Cancel", [](Buttons* t) { InputClick(At(t->cancel_, 10, 10)); }, mrCancel},
      {"Enter with a check box focused clicks the default", [](Buttons*) { InputTap(VK_RETURN); }, mrOk},
      {"Escape clicks the cancel button", [](Buttons*) { InputTap(VK_ESCAPE); }, mrCancel},
      {"Enter in an edit clicks the default", TypedIn(edit_, {'X', VK_RETURN}), mrOk},
      {"Escape in an edit clicks the cancel button", TypedIn(edit_, {VK_ESCAPE}), mrCancel},
      {"Enter in a memo is its line break, not the default",
       [](Buttons* t) {
         // The memo keeps this Enter as a line break, so the dialog is still open; the Cancel
         // click then ends it.
         TypedIn(t->memo_, {VK_RETURN})(t);
         InputClick(At(t->cancel_, 10, 10));
       },
       mrCancel},
      {"Enter clicks the focused button, not the default", TypedIn(cancel_, {VK_RETURN}), mrCancel},
      {"Space on the focused button", TypedIn(cancel_, {VK_SPACE}), mrCancel},
      {"Alt and the accelerator",
       [](Buttons*) {
         InputKey(VK_MENU, true);
         InputTap('O');
         InputKey(VK_MENU, false);
       },
       mrOk},
  };
  for (const Case& c : cases) {
    clock_.Advance(1000);  // no double clicks between cases
    // Clearing the active control keeps focus left by an earlier case, such as on Cancel, from
    // deciding where the next Enter or Space goes.
    dialog_->SetActiveControl(nullptr);
    // RunModal runs the case's action inside the modal loop and returns the modal result; c.how
    // names the failing case.
    EXPECT_EQ(RunModal(dialog_, [&] { c.act(this); }), c.expected) << c.how;
    EXPECT_FALSE(dialog_->GetVisible()) << c.how;
  }
  // Only the fifth case typed into the edit: the virtual key 'X' without Shift arrives as a
  // lowercase "x".
  EXPECT_EQ(edit_->GetText(), "x") << "the edit had the focus";
  // One Enter reached the memo in the whole loop, and it stored it as a CR LF pair.
  EXPECT_EQ(memo_->GetText(), "\r\n") << "the memo kept its Enter";
}

TEST_F(Buttons, AClickNeedsTheReleaseOnTheButtonAndAnEnabledButton) {
  TForm* f = NewForm();
  auto* b = Make<TButton>(f, f, "B", Bounds(10, 10, 80, 25));
  TClickCounter clicks;
  b->OnClick = clicks.Event();
  ShowForm(f);
  ClickAt(b);
  EXPECT_EQ(clicks.Count, 1);
  EXPECT_EQ(FindControl(GetFocus()), b) << "a press focuses the button";

  clock_.Advance(1000);
  // Holding the press shows the button pushed; moving off clears it and moving back restores it,
  // and only a release over the button would count a click.
  Press(At(b, 5, 5));
  EXPECT_TRUE(b->Pushed());
  MoveTo(At(b, 200, 5));
  EXPECT_FALSE(b->Pushed()) << "the face follows the mouse while it is held";
  MoveTo(At(b, 6, 6));
  EXPECT_TRUE(b->Pushed());
  Release(At(b, 200, 5));
  EXPECT_EQ(clicks.Count, 1) << "released outside: no click";
  EXPECT_FALSE(b->Pushed());

  clock_.Advance(1000);
  b->SetEnabled(false);
  ClickAt(b);
  // The dialog-char message is sent directly with Perform, so it bypasses the keyboard and tests
  // only the button's own enabled check.
  b->Perform(CM_DIALOGCHAR, 'B', 0);
  EXPECT_EQ(clicks.Count, 1);
}

TEST_F(Buttons, CheckBoxStatesCycleByMouseSpaceAndAccelerator) {
  TForm* f = NewForm();
  auto* c = Make<TCheckBox>(f, f, "C", Bounds(10, 10, 120, 17));
  c->SetCaption("&Grayed too");
  std::vector<TCheckBoxState> seen;
  c->OnClick = TNotifyEvent::Lambda([&](TObject*) { seen.push_back(c->GetState()); });
  ShowForm(f);
  struct Case {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
  } cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbGrayed, cbChecked, cbUnchecked}}};
  for (const Case& k : cases) {
    // ClicksDisabled lets the reset to Unchecked happen without firing OnClick.
    c->ClicksDisabled = true;
    c->SetState(cbUnchecked);
    c->ClicksDisabled = false;
    c->SetAllowGrayed(k.allowGrayed);
    seen.clear();
    clock_.Advance(1000);
    ClickAt(c);
    Key(VK_SPACE);
    KeyWith(VK_MENU, 'G');
    EXPECT_EQ(seen, k.states) << "AllowGrayed " << k.allowGrayed;
    // GetChecked is true only for cbChecked, so the grayed case, which ends Unchecked, expects
    // false.
    EXPECT_EQ(c->GetChecked(), k.states.back() == cbChecked);
  }
  seen.clear();
  c->SetChecked(c->GetChecked());
  EXPECT_TRUE(seen.empty()) << "no change, no click";
  c->SetChecked(!c->GetChecked());
  EXPECT_EQ(seen.size(), 1u) << "a change by code is reported too";
}

TEST_F(Buttons, RadioButtonsExcludeEachOtherWithinTheirParentOnly) {
  TForm* f = NewForm();
  auto* box = Make<TGroupBox>(f, f, "Box", Bounds(10, 10, 150, 100));
  TRadioButton* r[3];
  for (int i = 0; i < 3; ++i) {
    // The group box is the parent that forms this group; Outside has the form as its parent and so
    // sits in a group of its own.
    r[i] = Make<TRadioButton>(f, box, ("R" + std::to_string(i)).c_str(), Bounds(8, 18 + 24 * i, 120, 17));
    r[i]->SetCaption("Choice " + std::to_string(i));
  }
  auto* outside = Make<TRadioButton>(f, f, "Outside", Bounds(200, 20, 120, 17));
  outside->SetChecked(true);
  TClickCounter clicks;
  r[1]->OnClick = clicks.Event();
  ShowForm(f);

  ClickAt(r[1]);
  EXPECT_TRUE(r[1]->GetChecked());
  EXPECT_EQ(clicks.Count, 1);
  ClickAt(r[0]);
  clock_.Advance(1000);
  EXPECT_TRUE(r[0]->GetChecked());
  EXPECT_FALSE(r[1]->GetChecked());
  EXPECT_TRUE(outside->GetChecked()) << "another parent is another group";
  EXPECT_TRUE(r[0]->GetTabStop());
  // Only the checked radio button is a tab stop, so Tab enters the group at its choice.
  EXPECT_FALSE(r[1]->GetTabStop()) << "only the checked button is a tab stop";

  // The arrows move the focus within the group and check what they reach, wrapping around.
  Key(VK_DOWN);
  // From r[0], Down focuses r[1], checks it and fires its OnClick, taking the count from 1 to 2.
  EXPECT_EQ(FindControl(GetFocus()), r[1]);
  EXPECT_TRUE(r[1]->GetChecked());
  EXPECT_FALSE(r[0]->GetChecked());
  EXPECT_EQ(clicks.Count, 2);
  Key(VK_DOWN);
  // Two more Downs go r[1] to r[2], then wrap to r[0]; the Up at 176 wraps back from r[0] to r[2].
  Key(VK_DOWN);
  EXPECT_TRUE(r[0]->GetChecked()) << "wrapped";
  Key(VK_UP);
  EXPECT_TRUE(r[2]->GetChecked());
  EXPECT_TRUE(outside->GetChecked());
}

TEST_F(Buttons, RadioGroupItemIndexFollowsClicksArrowsAndCode) {
  TForm* f = NewForm();
  auto* g = Make<TRadioGroup>(f, f, "Group", Bounds(10, 10, 200, 110));
  g->SetCaption("Speed");
  g->GetItems()->Add("Slow");
  g->GetItems()->Add("Medium");
  g->GetItems()->Add("Fast");
  g->GetItems()->Add("Fastest");
  // With two columns the four items fill column by column: 0 and 1 on the left, 2 and 3 on the
  // right, so item 2 sits level with item 0.
  g->SetColumns(2);
  TClickCounter clicks;
  g->OnClick = clicks.Event();
  ShowForm(f);
  ASSERT_EQ(g->ButtonCount(), 4);
  // -1 means no item is checked before any click or code sets one.
  EXPECT_EQ(g->GetItemIndex(), -1);
  EXPECT_EQ(g->Buttons(2)->GetCaption(), "Fast");
  EXPECT_GT(g->Buttons(2)->Left(), g->Buttons(1)->Left()) << "two columns";
  EXPECT_EQ(g->Buttons(2)->Top(), g->Buttons(0)->Top());

  g->SetItemIndex(1);
  EXPECT_TRUE(g->Buttons(1)->GetChecked());
  ClickAt(g->Buttons(3));
  EXPECT_EQ(g->GetItemIndex(), 3);
  EXPECT_FALSE(g->Buttons(1)->GetChecked());
  int before = clicks.Count;
  // Up from index 3 moves to 2 and fires the group's OnClick exactly once.
  Key(VK_UP);
  EXPECT_EQ(g->GetItemIndex(), 2);
  EXPECT_EQ(clicks.Count, before + 1);

  // 17 is past the last of the four items, so the index clamps to 3.
  g->SetItemIndex(17);
  EXPECT_EQ(g->GetItemIndex(), 3) << "clamped to the items";
  // Deleting the checked item 3 leaves three items, and the new last one, index 2, becomes
  // checked.
  g->GetItems()->Delete(3);
  EXPECT_EQ(g->ButtonCount(), 3);
  EXPECT_EQ(g->GetItemIndex(), 2) << "the checked item went: the last one is checked";
  EXPECT_THROW(g->SetColumns(0), EInvalidOperation);
}

TEST_F(Buttons, LabelAcceleratorFocusesItsControlAndAutoSizeFollowsTheText) {
  TForm* f = NewForm();
  auto* target = Make<TCheckBox>(f, f, "Target", Bounds(100, 10, 120, 17));
  auto* other = Make<TButton>(f, f, "Other", Bounds(100, 40, 75, 25));
  auto* label = Make<TLabel>(f, f, "L", Bounds(10, 10, 10, 10));
  label->SetCaption("&Name:");
  label->SetFocusControl(target);
  ShowForm(f);
  other->SetFocus();
  // AutoSize replaces the 10 by 10 bounds with a size that fits "&Name:".
  EXPECT_GT(label->Width(), 20);
  EXPECT_GT(label->Height(), 8);

  // The & before N makes Alt+N the accelerator; it moves the focus to FocusControl but does not
  // toggle the check box.
  KeyWith(VK_MENU, 'N');
  EXPECT_EQ(FindControl(GetFocus()), target);
  EXPECT_FALSE(target->GetChecked()) << "the label only moves the focus";

  other->SetFocus();
  // With ShowAccelChar off the & is no accelerator, so Alt+N leaves the focus on Other.
  label->SetShowAccelChar(false);
  KeyWith(VK_MENU, 'N');
  EXPECT_EQ(FindControl(GetFocus()), other);

  // A right-aligned label keeps its right edge when its text grows.
  label->SetAlignment(taRightJustify);
  // The right edge is taken before the caption grows; AutoSize then widens the label by moving
  // Left, so Left plus Width stays the same.
  int right = label->Left() + label->Width(), width = label->Width();
  label->SetCaption("A much longer name:");
  EXPECT_GT(label->Width(), width);
  EXPECT_EQ(label->Left() + label->Width(), right);

  // Destroying the focus control must clear the label's reference to it.
  delete target;
  EXPECT_EQ(label->GetFocusControl(), nullptr);
}

TEST_F(Buttons, BitButtonKindsGiveCaptionsResultsRolesAndGlyphs) {
  TForm* f = NewForm();
  auto* b = Make<TBitBtn>(f, f, "Bit", Bounds(10, 10, 90, 27));
  struct Case {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, isCancel;
  } cases[] = {
      {bkOK, "OK", mrOk, true, false},
      {bkCancel, "Cancel", mrCancel, false, true},
      {bkHelp, "&Help", mrNone, false, false},
      {bkYes, "&Yes", mrYes, true, false},
      {bkNo, "&No", mrNo, false, false},
      {bkClose, "&Close", mrNone, false, false},
      {bkAbort, "Abort", mrAbort, false, false},
      {bkRetry, "&Retry", mrRetry, false, false},
      {bkIgnore, "&Ignore", mrIgnore, false, false},
      {bkAll, "&All", mrAll, false, false},
  };
  for (const Case& c : cases) {
    b->SetKind(c.kind);
    EXPECT_EQ(b->GetCaption(), c.caption);
    EXPECT_EQ(b->GetModalResult(), c.result) << c.caption;
    EXPECT_EQ(b->GetDefault(), c.isDefault) << c.caption;
    EXPECT_EQ(b->GetCancel(), c.isCancel) << c.caption;
    EXPECT_FALSE(b->GetGlyph()->Empty()) << c.caption;
    EXPECT_EQ(b->GetNumGlyphs(), 2);
  }
  b->SetCaption("Mine");
  // bkCustom leaves the caption set by code, and also the mrAll left from the last case.
  b->SetKind(bkCustom);
  EXPECT_EQ(b->GetCaption(), "Mine") << "a custom kind changes nothing";
  EXPECT_EQ(b->GetModalResult(), mrAll);

  // A glyph of square cells says how many cells it has.
  TBitmap strip;
  // With a 16-pixel height, widths of 64 and 32 give 4 and 2 square cells; five cells (80) and an
  // uneven width (50) both fall back to 1.
  for (auto [w, expected] : {std::pair{64, 4}, {80, 1}, {50, 1}, {32, 2}}) {
    strip.SetSize(w, 16);
    b->SetGlyph(&strip);
    EXPECT_EQ(b->GetNumGlyphs(), expected) << w;
  }

  b->SetKind(bkOK);
  EXPECT_EQ(RunModal(f, [&] { InputClick(At(b, 10, 10)); }), mrOk);
}

TEST_F(Buttons, SpeedButtonsLatchInTheirGroupAndParent) {
  TForm* f = NewForm();
  auto* panel = Make<TPanel>(f, f, "Bar", Bounds(0, 0, 200, 30));
  TSpeedButton* s[3];
  for (int i = 0; i < 3; ++i) {
    s[i] = Make<TSpeedButton>(f, panel, ("S" + std::to_string(i)).c_str(), Bounds(4 + 24 * i, 4, 23, 22));
    // Group 1 latches only among the three buttons on the panel; Elsewhere uses group 1 too but
    // has a different parent.
    s[i]->SetGroupIndex(1);
  }
  auto* elsewhere = Make<TSpeedButton>(f, f, "Elsewhere", Bounds(10, 100, 23, 22));
  elsewhere->SetGroupIndex(1);
  elsewhere->SetDown(true);
  auto* plain = Make<TSpeedButton>(f, f, "Plain", Bounds(40, 100, 23, 22));
  TClickCounter clicks;
  for (auto* b : s) b->OnClick = clicks.Event();
  plain->OnClick = clicks.Event();
  ShowForm(f);

  auto downs = [&] { return std::vector<bool>{s[0]->GetDown(), s[1]->GetDown(), s[2]->GetDown()}; };
  ClickAt(s[1]);
  EXPECT_EQ(downs(), (std::vector<bool>{false, true, false}));
  clock_.Advance(1000);
  ClickAt(s[2]);
  EXPECT_EQ(downs(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(elsewhere->GetDown()) << "another parent keeps its own group";
  clock_.Advance(1000);
  // AllowAllUp is still off, so clicking the only button down leaves it down, yet the click is
  // still counted, making 3.
  ClickAt(s[2]);
  EXPECT_TRUE(s[2]->GetDown()) << "the only button down stays down";
  EXPECT_EQ(clicks.Count, 3) << "each press clicks, latched or not";

  // AllowAllUp set on s[0] is read back from s[2], and with it set, the click at 327 releases s[2]
  // and leaves all up, taking the count to 4.
  s[0]->SetAllowAllUp(true);
  EXPECT_TRUE(s[2]->GetAllowAllUp()) << "the group shares AllowAllUp";
  clock_.Advance(1000);
  ClickAt(s[2]);
  EXPECT_EQ(downs(), (std::vector<bool>{false, false, false}));

  // Pressed and dragged off: no click and no latch.
  clock_.Advance(1000);
  Press(At(s[0], 5, 5));
  EXPECT_EQ(s[0]->State(), bsDown);
  // Released outside, the button goes back to bsUp and neither latches nor clicks, which is why
  // the count at 342 is 5: 4 plus Plain's click.
  Release(At(s[0], 100, 100));
  EXPECT_FALSE(s[0]->GetDown());
  EXPECT_EQ(s[0]->State(), bsUp);

  clock_.Advance(1000);
  ClickAt(plain);
  // Plain never got a GroupIndex, so SetDown(true) does not stick.
  plain->SetDown(true);
  EXPECT_FALSE(plain->GetDown()) << "without a group a speed button never stays down";
  EXPECT_EQ(clicks.Count, 5);

  // Another kind of control announcing the same group (a themed button does) is no partner: it
  // is neither read as a speed button nor able to release one.
  ClickAt(s[1]);
  struct TStranger : TGraphicControl {
    using TGraphicControl::TGraphicControl;
  };
  auto* stranger = Make<TStranger>(f, panel, "Stranger", Bounds(100, 4, 20, 20));
  // WPARAM carries group 1 and LPARAM the sender, cast through TObject* so it holds the pointer a
  // receiver reads back as a TObject.
  TMessage m{CM_BUTTONPRESSED, WPARAM(1), reinterpret_cast<LPARAM>(static_cast<TObject*>(stranger)), 0};
  panel->Broadcast(m);
  // s[1] is still down and AllowAllUp is unchanged, so the stranger's message neither released the
  // latched button nor changed its group's AllowAllUp.
  EXPECT_EQ(downs(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(s[1]->GetAllowAllUp());
}

}  // namespace
}  // namespace ui_test
