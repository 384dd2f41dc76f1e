// The themed combo box: ItemIndex clamping, the style's hold on ReadOnly, the drop-down's size
// and place, picking with Enter, Escape and the mouse under OnAllowChange, auto-completion on
// the fake clock, the wheel under every wheel setting, and a press on a skinned frame closing
// the open list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/FormText.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/themed_controls/FormSkinUtil.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_lists.h"

namespace {
namespace combos {

using ui_test::UiTest;

// Gives each test a shown 300x200 form, and combo boxes made by MakeCombo count OnChange calls in
// changes_. TearDown sets the wheel lines back to 3 after the wheel test changes them.
class TeCombo : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 200);
    ShowForm(form_);
  }
  void TearDown() override {
    SetSystemParameter(SPI_GETWHEELSCROLLLINES, 3);
    UiTest::TearDown();
  }
  TTeCustomComboBox* MakeCombo(std::vector<const char*> items, TRect bounds = {10, 10, 130, 31}) {
    auto* c = ui_test::Make<TTeCustomComboBox>(form_, form_, "C", bounds);
    // The items are added before OnChange is hooked, so filling the list is not counted.
    for (const char* s : items) c->GetItems()->Add(s);
    c->OnChange = TNotifyEvent::Lambda([this](TObject*) { ++changes_; });
    ui_test::Pump();
    return c;
  }
  // A point on the drop-down button (screen).
  TPoint Button(TTeCustomComboBox* c) {
    TRect b;
    c->GetButtonRect(b);
    // The button rectangle is in client coordinates; its centre is turned into a screen point.
    return At(c, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
  void Click(TPoint p) {
    ui_test::Press(p);
    ui_test::Release(p);
  }
  void Type(const char* text) {
    // Each character goes straight to the focused control as WM_CHAR, with no key-down or key-up
    // messages, and one Pump follows the whole string.
    for (const char* p = text; *p; ++p) {
      TMessage m{WM_CHAR, WPARAM(uint8_t(*p)), 0, 0};
      GetFocusedControl()->Perform(m.Msg, m.WParam, m.LParam);
    }
    ui_test::Pump();
  }
  // FindControl maps the focused window handle back to its control.
  static TControl* GetFocusedControl() { return FindControl(GetFocus()); }
  TForm* form_ = nullptr;
  int changes_ = 0;
};

TEST_F(TeCombo, ItemIndexIsClampedAndCopiesTheItemsText) {
  struct Case {
    int set, index;
    const char* text;
  } cases[] = {{3, 3, "38400"}, {7, 3, "38400"}, {-5, 0, "4800"}, {1, 1, "9600"}, {-1, -1, "9600"}};
  auto* c = MakeCombo({"4800", "9600", "19200", "38400"});
  for (const Case& k : cases) {
    c->SetItemIndex(k.set);
    EXPECT_EQ(c->GetItemIndex(), k.index) << "set " << k.set;
    EXPECT_EQ(WideToAnsi(c->GetWideText()), k.text) << "set " << k.set;
  }
  // With no items, any index gives -1 and the text stays as it was.
  c->Clear();
  c->SetWideText(u"kept");
  c->SetItemIndex(2);
  EXPECT_EQ(c->GetItemIndex(), -1) << "no items";
  EXPECT_EQ(c->GetWideText(), u"kept");
}

TEST_F(TeCombo, TheListStyleForcesReadOnlyAndGivesTheUsersValueBack) {
  for (bool readOnly : {false, true}) {
    auto* c = MakeCombo({"a", "b"});
    c->SetReadOnly(readOnly);
    // The list style forces ReadOnly on and selects item 0. The item shown is read through
    // GetComboText, while the editable text stays empty.
    c->SetComboStyle(kcsDropDownList);
    EXPECT_TRUE(c->GetReadOnly());
    EXPECT_EQ(c->GetItemIndex(), 0) << "the list style always shows an item";
    EXPECT_EQ(c->GetComboText(), u"a");
    EXPECT_TRUE(c->GetWideText().empty());
    // Setting the list style twice and then leaving it still restores the ReadOnly value set
    // before it, so the second set must not overwrite the kept value.
    c->SetComboStyle(kcsDropDownList);
    c->SetComboStyle(kcsDropDown);
    EXPECT_EQ(c->GetReadOnly(), readOnly);
    delete c;
  }
}

TEST_F(TeCombo, ListStyleKeysFireOnChangeEvenForTheSameItem) {
  auto* c = MakeCombo({"a", "b", "c", "d", "e"});
  c->SetComboStyle(kcsDropDownList);
  c->SetFocus();
  struct Case {
    UINT key;
    int from, to;
  } cases[] = {{VK_HOME, 0, 0},  {VK_END, 1, 4}, {VK_NEXT, 0, 3},
               {VK_PRIOR, 4, 1}, {VK_UP, 0, 0},  {VK_DOWN, 4, 4}};
  for (const Case& k : cases) {
    c->SetItemIndex(k.from);
    changes_ = 0;
    ui_test::Key(k.key);
    EXPECT_EQ(c->GetItemIndex(), k.to) << "key " << k.key;
    EXPECT_GE(changes_, 1) << "key " << k.key;
  }
}

TEST_F(TeCombo, TheListStyleShowsItsItemAsTheListDrawsIt) {
  auto* c = MakeCombo({"Sec", "Min", "Hour"});
  c->SetComboStyle(kcsDropDownList);
  c->SetItemIndex(1);
  // Pixels of the highlight colour in the text band, read from the form's surface.
  auto highlighted = [&] {
    c->Repaint();
    TRect t;
    c->GetTextRect(t);
    const TPoint o = c->ClientToScreen({0, 0});
    RECT w{};
    GetWindowRect(form_->Handle(), &w);
    const TSurface* s = TopLevelSurface(form_->Handle());
    const uint32_t highlight = te_test::Rgb(ColorToPixel(clHighlight, 255));
    int n = 0;
    for (int32_t y = t.Top; y < t.Bottom; ++y)
      for (int32_t x = t.Left; x < t.Right; ++x)
        n += (s->Row(o.Y - w.Top + y)[o.X - w.Left + x] & 0xFFFFFF) == highlight;
    return n;
  };
  EXPECT_EQ(highlighted(), 0) << "without the focus the item is drawn plain";
  c->SetFocus();
  ui_test::Pump();
  EXPECT_GT(highlighted(), 20) << "with the focus it is drawn selected";
  EXPECT_EQ(c->GetComboText(), u"Min");
  c->GetItems()->Clear();
  // After the items are cleared, the old index names no item, and the band is drawn with no
  // highlight.
  EXPECT_EQ(highlighted(), 0) << "a stale index draws nothing";
}

TEST_F(TeCombo, TheDropDownHangsBelowOrAboveWhenThereIsNoRoom) {
  auto* c = MakeCombo({"Sec", "Min", "Hour"});
  c->SetDropDownCount(3);
  c->SetItemHeight(15);
  Click(Button(c));
  TTeComboWindow* w = c->DropDownWindow();
  ASSERT_TRUE(w && c->DroppedDown());
  TRect content;
  c->ListBox()->GetContentRect(content);
  // Three items of height 15 give a content height of 45.
  EXPECT_EQ(content.Height(), 45);
  const TPoint below = c->ClientToScreen({0, c->Height()});
  EXPECT_EQ(w->GetBoundsRect(), Bounds(below.X, below.Y, c->Width(), 45 + c->ListBox()->Height() - 45));
  EXPECT_TRUE(w->IsShowing());
  // OpenDropDown() names the combo box whose list is open and is cleared when that list closes.
  EXPECT_EQ(OpenDropDown().Combo, c);
  ui_test::Key(VK_ESCAPE);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(w->IsShowing());
  EXPECT_EQ(OpenDropDown().Combo, nullptr);
  // A click anywhere else takes the activation from the list, which closes.
  c->ShowDropDown();
  w = c->DropDownWindow();
  ASSERT_TRUE(c->DroppedDown());
  // A click elsewhere on the form closes the list and hides its window.
  Click(At(form_, 200, 150));
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(w->IsShowing());

  // Near the bottom right of the screen: above, and pulled in from the right edge.
  form_->SetBounds(Screen->Width() - 100, Screen->Height() - 80, 300, 200);
  ui_test::Pump();
  c->ShowDropDown();
  w = c->DropDownWindow();
  const TPoint top = c->ClientToScreen({0, 0});
  EXPECT_EQ(w->GetBoundsRect().Bottom, top.Y) << "its bottom meets the combo box's top";
  EXPECT_EQ(w->GetBoundsRect().Right, Screen->Width());
  // The window freed while the list is down gives the list back.
  w->Free();
  EXPECT_EQ(c->DropDownWindow(), nullptr);
  ASSERT_NE(c->ListBox(), nullptr);
  EXPECT_EQ(c->ListBox()->GetParent(), c);
  EXPECT_EQ(OpenDropDown().Combo, nullptr);
  c->ShowDropDown();
  EXPECT_TRUE(c->DroppedDown());
}

TEST_F(TeCombo, EnterTakesTheListsItemEscapeKeepsAndOnAllowChangeMayRefuseAClick) {
  auto* c = MakeCombo({"4800", "9600", "19200", "38400"});
  c->SetItemIndex(1);
  int closes = 0;
  c->OnCloseUp = TNotifyEvent::Lambda([&](TObject*) { ++closes; });
  std::vector<std::string> asked;
  bool allow = false;
  c->SetFocus();
  c->OnAllowChange =
      TTeComboBoxAllowChangeEvent::Lambda([&](TObject*, int32_t index, const AnsiString& text, bool& a) {
        asked.push_back(std::to_string(index) + ":" + text);
        a = allow;
      });
  struct Case {
    std::vector<UINT> keys;
    int index;
  } cases[] = {{{VK_DOWN, VK_ESCAPE}, 1}, {{VK_DOWN, VK_RETURN}, 2}, {{VK_UP, VK_UP, VK_SPACE}, 0}};
  for (const Case& k : cases) {
    ui_test::KeyWith(VK_MENU, VK_DOWN);
    ASSERT_TRUE(c->DroppedDown());
    EXPECT_EQ(c->ListBox()->GetItemIndex(), c->GetItemIndex()) << "the list starts on the combo box's item";
    for (UINT key : k.keys) ui_test::Key(key);
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->GetItemIndex(), k.index);
  }
  EXPECT_EQ(closes, 3);
  EXPECT_TRUE(asked.empty()) << "keys do not ask";

  // A click on an item asks first; refused, the list closes and nothing changes.
  for (bool a : {false, true}) {
    allow = a;
    Click(Button(c));
    ASSERT_TRUE(c->DroppedDown());
    TRect r;
    c->ListBox()->GetItemRect(3, r);
    Click(c->ListBox()->ClientToScreen({r.Left + 5, r.Top + 5}));
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->GetItemIndex(), a ? 3 : 0);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"3:38400", "3:38400"}));
  EXPECT_EQ(c->GetWideText(), u"38400");
}

TEST_F(TeCombo, AutoCompletionWaitsForTheClockAndNeverCompletesADeletion) {
  auto* c = MakeCombo({"Sec", "Min", "Hour"});
  c->SetAutoComplete(true);
  c->SetFocus();
  Type("M");
  EXPECT_EQ(c->GetWideText(), u"M") << "not before the timer";
  // Completion waits for its timer on the fake clock, so nothing completes until time is advanced
  // and messages are pumped.
  clock_.Advance(100);
  ui_test::Pump();
  EXPECT_EQ(c->GetWideText(), u"Min");
  // The completed part after what was typed is selected, so the next key typed replaces it.
  EXPECT_EQ(c->GetSelStart(), 1);
  EXPECT_EQ(c->GetSelText(), u"in");
  // Backspace removes the selected 'in', and after the timer the text stays 'M'.
  ui_test::Key(VK_BACK);
  clock_.Advance(100);
  ui_test::Pump();
  EXPECT_EQ(c->GetWideText(), u"M") << "the text of the last completion is not completed again";
  // The search ignores case; the comparison with the last completion does not.
  c->SetWideText(u"");
  clock_.Advance(100);
  ui_test::Pump();
  // 'ho' finds 'Hour' whatever the case. The text becomes the item's 'Hour', with the two untyped
  // letters selected.
  Type("ho");
  clock_.Advance(100);
  ui_test::Pump();
  EXPECT_EQ(c->GetWideText(), u"Hour");
  EXPECT_EQ(c->GetSelText(), u"ur");
}

TEST_F(TeCombo, ChangingTheTextWhileLoadingStartsNoCompletion) {
  // The class must be registered for ReadComponentText to create it by name.
  RegisterClass(TTeCustomComboBox::ClassInfo());
  TForm* f = TCustomForm::CreateNew<TForm>(Application);
  // Text = 'M' comes after AutoComplete and ItemIndex = 1. The loaded combo box must keep both
  // values and leave its completion timer off.
  ReadComponentText(
      "object Loader: TForm\n"
      "  object Unit: TTeCustomComboBox\n"
      "    AutoComplete = True\n"
      "    Items.Strings = (\n"
      "      'Sec'\n"
      "      'Min')\n"
      "    ItemIndex = 1\n"
      "    Text = 'M'\n"
      "  end\n"
      "end\n",
      f);
  auto* c = dynamic_cast<TTeCustomComboBox*>(f->FindComponent("Unit"));
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->CompletionTimer()->GetEnabled());
  EXPECT_EQ(c->GetWideText(), u"M");
  EXPECT_EQ(c->GetItemIndex(), 1) << "stored while loading";
  EXPECT_EQ(c->GetItems()->Count(), 2);
}

TEST_F(TeCombo, TheWheelStepsItemsUnderEveryWheelSetting) {
  struct Case {
    UINT msg;
    int lines, delta, from, to;
  } cases[] = {
      {CM_MOUSEWHEEL, 3, -120, 0, 3},   {CM_MOUSEWHEEL, 1, -120, 0, 1},  {CM_MOUSEWHEEL, 0, -120, 0, 1},
      {CM_MOUSEWHEEL, 500, -120, 0, 9}, {CM_MOUSEWHEEL, -1, -120, 0, 3}, {CM_MOUSEWHEEL, 3, 120, 2, 0},
      {WM_MOUSEWHEEL, 3, -240, 0, 2},   {WM_MOUSEWHEEL, 3, 120, 0, 0},
  };
  auto* c = MakeCombo({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  for (const Case& k : cases) {
    SetSystemParameter(SPI_GETWHEELSCROLLLINES, k.lines);
    c->SetItemIndex(k.from);
    // The wheel delta goes in the high word of wParam.
    c->Perform(k.msg, WPARAM(uint32_t(k.delta) << 16), 0);
    EXPECT_EQ(c->GetItemIndex(), k.to) << "lines " << k.lines << " delta " << k.delta;
  }
}

class TeComboSkinned : public te_test::SkinTest {};

TEST_F(TeComboSkinned, APressOnTheSkinnedFrameClosesTheOpenList) {
  // MakeSkin sets up the skinned frame; OnScreen(60, 8) is taken as a point on that frame.
  MakeSkin();
  auto* c = ui_test::Make<TTeCustomComboBox>(form_, form_, "C", {10, 10, 130, 31});
  c->GetItems()->Add("a");
  ui_test::Pump();
  c->ShowDropDown();
  ASSERT_TRUE(c->DroppedDown());
  ui_test::Press(OnScreen(60, 8));
  ui_test::Release(OnScreen(60, 8));
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(OpenDropDown().Combo, nullptr);
  // A list shown again must not leave its combo box recorded as open once that combo box is
  // deleted.
  c->ShowDropDown();
  delete c;
  EXPECT_EQ(OpenDropDown().Combo, nullptr) << "a combo box that goes forgets its record";
}

}  // namespace combos
}  // namespace
