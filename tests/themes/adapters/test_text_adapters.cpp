// Themed edits, spin edits, list boxes and combo boxes: the states their frames and buttons hand
// the theme, the theme's window colour in the text area, and the engine reaching the context menu,
// the spin button's arrows and a drop-down list made before the engine was set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ui/controls/UiHarness.h"
#include "themes/ksthemecomboboxs.h"
#include "themes/ksthemeedits.h"
#include "themes/ksthemelistboxs.h"
#include "themes/ksthemespeedbuttons.h"
#include "themes/ksthemespinbuttons.h"
#include "themes/ksthemespinedit.h"
#include "themes/tethemeflat.h"

namespace {
namespace text_adapters {

// A flat theme that logs edit frames and combo buttons with their state number and leaves the rest
// of the flat drawing in place.
class TFrameLog : public TTeThemeFlat {
 public:
  explicit TFrameLog(std::vector<std::string>* log) : Log(log) {}
  std::vector<std::string>* Log;
  void DrawEditFrame(TCanvas*, const TRect&, TTeDrawState s) override {
    Log->push_back("frame " + std::to_string(int(s)));
  }
  void DrawComboButton(TCanvas*, const TRect&, TTeDrawState s) override {
    Log->push_back("button " + std::to_string(int(s)));
  }
};

class TextAdapters : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(400, 300);
    engine_ = new TTeThemeEngine(form_);
    engine_->SetTheme(new TFrameLog(&log_));
  }
  // The control is owned by the form and placed from a rectangle of left, top, right and bottom.
  // For example, {10, 10, 130, 31} gives a 120 by 21 control at (10, 10).
  template <class T>
  T* Place(TRect r) {
    auto* c = new T(form_);
    c->SetParent(form_);
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    return c;
  }
  // Shows the form on each call, so a control placed after SetUp gets painted. Only the entries
  // from this repaint are returned.
  std::vector<std::string> Paint(TControl* c) {
    ShowForm(form_);
    log_.clear();
    c->Repaint();
    ui_test::Pump();
    return log_;
  }
  TForm* form_ = nullptr;
  TTeThemeEngine* engine_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(TextAdapters, EditFrameStateWindowColourAndContextMenu) {
  auto* e = Place<TTeThemeEdit>({10, 10, 130, 31});
  // Red is set before the engine, so the pixel check can tell the theme's window colour from the
  // control's own colour.
  e->SetColor(clRed);
  e->SetThemeEngine(engine_);
  EXPECT_EQ(Paint(e), std::vector<std::string>{"frame 0"});
  HDC dc = GetDC(e->Handle());
  // The point (100, 10) is in client coordinates and lies inside the text area of the 120 by 21
  // edit.
  EXPECT_EQ(GetPixel(dc, 100, 10), COLORREF(engine_->GetTheme()->GetColor(kckWindow)))
      << "the theme's window colour, not the control's red";
  ReleaseDC(e->Handle(), dc);
  // A read-only edit logs the same frame state as an editable one; only disabling changes it.
  e->SetReadOnly(true);
  EXPECT_EQ(Paint(e), std::vector<std::string>{"frame 0"});
  e->SetEnabled(false);
  EXPECT_EQ(Paint(e), std::vector<std::string>{"frame 3"});
  // The caller owns the returned menu, hence the delete below.
  TTeCustomPopupMenu* menu = e->CreatePopupMenu(e);
  ASSERT_NE(dynamic_cast<TTeThemePopupMenu*>(menu), nullptr);
  EXPECT_EQ(dynamic_cast<TTeThemePopupMenu*>(menu)->GetThemeEngine(), engine_);
  delete menu;
}

TEST_F(TextAdapters, SpinEditHandsTheEngineDownToTheArrows) {
  auto* s = Place<TTeThemeSpinEdit>({10, 40, 130, 61});
  // The button must be the themed spin button, or the engine checks below would have nothing to
  // reach.
  auto* spin = dynamic_cast<TTeThemeSpinButton*>(s->Button());
  ASSERT_NE(spin, nullptr) << "the spin edit's button is the themed one";
  s->SetThemeEngine(engine_);
  EXPECT_EQ(spin->GetThemeEngine(), engine_);
  EXPECT_EQ(dynamic_cast<TTeThemeSpeedButton*>(spin->UpButton())->GetThemeEngine(), engine_);
  EXPECT_EQ(dynamic_cast<TTeThemeSpeedButton*>(spin->DownButton())->GetThemeEngine(), engine_);
}

// The themed spin edit makes its own spin button; mouse clicks on its arrows step the value
// within the range, as the arrow keys do.
TEST_F(TextAdapters, SpinEditArrowsStepTheValueWhenClicked) {
  auto* s = Place<TTeThemeSpinEdit>({10, 40, 130, 61});
  s->SetThemeEngine(engine_);
  s->SetMinValue(2);
  s->SetMaxValue(10000);
  s->SetValue(2);
  ShowForm(form_);
  TTeCustomSpinButton* spin = s->SpinButton();
  ASSERT_NE(spin, nullptr);
  // Presses and releases at the centre of each arrow, converted to screen coordinates.
  auto click = [&](TControl* arrow) {
    const TPoint p = At(arrow, arrow->Width() / 2, arrow->Height() / 2);
    ui_test::Press(p);
    ui_test::Release(p);
  };
  // The value starts at the minimum of 2. Up gives 3, up then down returns to 3, and two downs
  // would reach 1 but stop at 2.
  click(spin->UpButton());
  EXPECT_EQ(s->GetValue(), 3);
  click(spin->UpButton());
  click(spin->DownButton());
  EXPECT_EQ(s->GetValue(), 3);
  click(spin->DownButton());
  click(spin->DownButton());
  EXPECT_EQ(s->GetValue(), 2) << "kept at the minimum";
}

TEST_F(TextAdapters, ListChecksAndComboStates) {
  auto* list = Place<TTeThemeListBox>({150, 10, 300, 110});
  // Without an engine the check column is 15 wide. With the flat theme it grows to 21, around a
  // 13-wide check box.
  EXPECT_EQ(list->GetCheckAreaWidth(), 15) << "without a theme";
  list->SetThemeEngine(engine_);
  EXPECT_EQ(list->GetCheckAreaWidth(), 21);
  TPoint size;
  list->GetCheckSize(size);
  EXPECT_EQ(size.X, 13);

  auto* combo = Place<TTeThemeComboBox>({150, 150, 300, 171});
  TTeCustomListBox* early = combo->ListBox();  // made before the engine is set
  // Clearing the engine and then setting it again must still reach this list, which was created
  // before any engine existed.
  combo->SetThemeEngine(nullptr);
  combo->SetThemeEngine(engine_);
  combo->DropDown();
  ASSERT_NE(dynamic_cast<TTeThemeListBox*>(early), nullptr);
  EXPECT_EQ(dynamic_cast<TTeThemeListBox*>(early)->GetThemeEngine(), engine_);
  combo->CloseUp();
  EXPECT_EQ(combo->GetButtonWidth(), 15);
  combo->SetEnabled(false);
  // A disabled combo is expected to paint both its frame and its button in the disabled state. The
  // entries are searched for, since other parts may be logged in between.
  const std::vector<std::string> painted = Paint(combo);
  EXPECT_NE(std::find(painted.begin(), painted.end(), "frame 3"), painted.end());
  EXPECT_NE(std::find(painted.begin(), painted.end(), "button 3"), painted.end());
}

}  // namespace text_adapters
}  // namespace
