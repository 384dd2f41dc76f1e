// The themed adapters of buttons, marks, group boxes, radio groups and labels: when they draw
// through the theme and when as their base, the state each hands the theme, where the marks go,
// the radio group's clamps and layout, and engines that go away while controls still point at them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/FormText.h"
#include "platform/runtime/Strings.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecheckboxs.h"
#include "themes/ksthemegroupboxs.h"
#include "themes/ksthemelabels.h"
#include "themes/tethemelines.h"

namespace {
namespace adapters {

// "Lines" that writes down each call of the slots under test.
class TRecordingTheme : public TTeThemeLines {
 public:
  // Points at the fixture's log_, which outlives the theme; the theme does not own it.
  std::vector<std::string>* Log;
  explicit TRecordingTheme(std::vector<std::string>* log) : Log(log) {}
  // Formats a rect as "Left,Top,Right,Bottom", e.g. "0,4,13,17".
  static std::string R(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  }
  // Logs the size and the state number, e.g. "button 75x25 0".
  void DrawButton(TCanvas*, int32_t w, int32_t h, TTeDrawState s) override {
    Log->push_back("button " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(int(s)));
  }
  // Logs the mark's rect, the draw state and the check state as numbers, e.g. "check 0,4,13,17 0
  // 2".
  void DrawCheckBox(TCanvas*, const TRect& r, TTeDrawState s, TCheckBoxState c) override {
    Log->push_back("check " + R(r) + " " + std::to_string(int(s)) + " " + std::to_string(int(c)));
  }
  void DrawRadioButton(TCanvas*, const TRect& r, TTeDrawState s, bool c) override {
    Log->push_back("radio " + R(r) + " " + std::to_string(int(s)) + " " + std::to_string(int(c)));
  }
  // Logs only the caption rect and text. The outer rect is left out, so the tests check the
  // caption gap alone.
  void DrawGroupBox(TCanvas*, const TRect&, const TRect& c, const WideString& caption) override {
    Log->push_back("group " + R(c) + " '" + WideToAnsi(caption) + "'");
  }
};

class ThemeAdapters : public ui_test::UiTest {
 protected:
  // The engine is owned by the form and carries the recording theme, so each themed paint lands in
  // log_.
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(400, 300);
    engine_ = new TTeThemeEngine(form_);
    engine_->SetName("E");
    engine_->SetTheme(new TRecordingTheme(&log_));
  }
  // Takes a rect and passes width and height: {10,10,85,35} gives a 75 x 25 control at (10,10).
  template <class T>
  T* Make(TRect bounds) {
    auto* c = new T(form_);
    c->SetParent(form_);
    c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    c->SetThemeEngine(engine_);
    return c;
  }
  // What the theme was last asked while the control painted, starting with Prefix ("" for none).
  std::string PaintLog(TControl* c, const std::string& prefix) {
    // The log is cleared first, so only this paint counts. Repaint plus Pump make it happen; the
    // loop keeps the last entry beginning with prefix and returns "" if none does.
    log_.clear();
    ShowForm(form_);
    c->Repaint();
    ui_test::Pump();
    std::string last;
    for (const auto& e : log_)
      if (e.rfind(prefix, 0) == 0) last = e;
    return last;
  }
  TForm* form_ = nullptr;
  TTeThemeEngine* engine_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(ThemeAdapters, ThemedOnlyWithAUsableThemeOutsideLoading) {
  auto* b = Make<TTeThemeButton>({10, 10, 85, 35});
  EXPECT_TRUE(b->IsThemed());
  // Only the first 12 characters are compared, so the state number is not part of this check.
  EXPECT_EQ(PaintLog(b, "button").substr(0, 12), "button 75x25");

  b->SetThemeEngine(nullptr);
  EXPECT_FALSE(b->IsThemed());
  EXPECT_EQ(PaintLog(b, "button"), "") << "no engine: the button's own look";

  auto* plain = new TTeThemeEngine(form_);  // holds "No Theme"
  b->SetThemeEngine(plain);
  EXPECT_FALSE(b->IsThemed());

  b->SetThemeEngine(engine_);
  // Removing the theme from the engine also ends themed drawing.
  engine_->SetTheme(nullptr);
  EXPECT_FALSE(b->IsThemed()) << "an engine without a theme";
}

// The state is chosen by the first rule that holds, in the order disabled, pressed, focused,
// default.
TEST_F(ThemeAdapters, ButtonStateFirstRuleWins) {
  auto* b = Make<TTeThemeButton>({10, 10, 85, 35});
  auto* other = Make<TTeThemeCheckBox>({10, 50, 85, 75});  // not a button: the default stays active
  ShowForm(form_);
  b->SetDefault(true);
  other->SetFocus();
  ui_test::Pump();
  EXPECT_EQ(b->DrawState(), kdsDefault);
  b->SetFocus();
  ui_test::Pump();
  EXPECT_EQ(b->DrawState(), kdsFocused) << "focus before default";
  b->SetState(kbsPressed);
  EXPECT_EQ(b->DrawState(), kdsPressed);
  b->SetEnabled(false);
  EXPECT_EQ(b->DrawState(), kdsDisabled) << "disabled wins over pressed and default";
}

TEST_F(ThemeAdapters, MarksTakeTheThemeSizeAtTheirSide) {
  auto* c = Make<TTeThemeCheckBox>({10, 10, 110, 31});
  c->SetAllowGrayed(true);
  c->SetState(cbGrayed);
  // The 13 x 13 mark is centred in the 21-high box: (21 - 13) / 2 = 4, so 4..17.
  EXPECT_EQ(PaintLog(c, "check"), "check 0,4,13,17 0 2");
  auto* r = Make<TTeThemeRadioButton>({10, 40, 110, 61});
  r->SetAlignment(ktaRightJustify);
  r->SetChecked(true);
  // Right-justified in a box 100 wide, the mark runs from 100 - 13 = 87 to 100.
  EXPECT_EQ(PaintLog(r, "radio"), "radio 87,4,100,17 0 1");
  r->SetEnabled(false);
  // Disabled changes only the state number; the place stays the same.
  EXPECT_EQ(PaintLog(r, "radio"), "radio 87,4,100,17 3 1");
}

TEST_F(ThemeAdapters, GroupBoxCaptionGapAndRadioGroupClampsAndLayout) {
  auto* g = Make<TTeThemeGroupBox>({10, 10, 210, 110});
  // An empty caption leaves a zero-width caption rect at x 12, so the frame line has no gap.
  EXPECT_EQ(PaintLog(g, "group"), "group 12,0,12,0 ''")
      << "an empty caption leaves a zero-width gap";
  g->SetUseCheckBox(true);
  // Turning the check box on creates it with the group box's engine.
  EXPECT_EQ(dynamic_cast<TTeThemeCheckBox*>(g->GetCheckBox())->GetThemeEngine(), engine_);

  auto* rg = Make<TTeThemeRadioGroup>({10, 120, 236, 161});
  rg->SetColumns(3);
  for (const char* s : {"Off", "On", "Auto"}) rg->GetItems()->Add(s);
  ASSERT_EQ(rg->ButtonCount(), 3);
  std::vector<int32_t> lefts, widths;
  for (int i = 0; i < 3; ++i) {
    lefts.push_back(rg->Buttons(i)->Left());
    widths.push_back(rg->Buttons(i)->Width());
    EXPECT_EQ(rg->Buttons(i)->GetThemeEngine(), engine_);
  }
  // The box is 226 wide. Three columns of 72 start at 8: 8, 8 + 72 = 80, 80 + 72 = 152.
  EXPECT_EQ(lefts, (std::vector<int32_t>{8, 80, 152}));
  EXPECT_EQ(widths, (std::vector<int32_t>{72, 72, 72}));

  // The column count is clamped: 0 becomes 1, 40 becomes 16, and 5 stays 5.
  const std::pair<int32_t, int32_t> columns[] = {{0, 1}, {40, 16}, {5, 5}};
  for (auto [in, out] : columns) {
    rg->SetColumns(in);
    EXPECT_EQ(rg->GetColumns(), out) << in;
  }
  // With three items the index is clamped: 9 becomes the last item, 2; -7 becomes -1, no item.
  const std::pair<int32_t, int32_t> indexes[] = {{9, 2}, {-7, -1}, {1, 1}};
  for (auto [in, out] : indexes) {
    rg->SetItemIndex(in);
    EXPECT_EQ(rg->GetItemIndex(), out) << in;
  }
  EXPECT_TRUE(rg->Buttons(1)->GetChecked());
  rg->SetItemIndex(2);
  EXPECT_FALSE(rg->Buttons(1)->GetChecked());
  rg->GetItems()->Delete(2);  // the checked item goes
  // The index falls back to item 1, its button gets checked, and one button goes away.
  EXPECT_EQ(rg->GetItemIndex(), 1);
  EXPECT_EQ(rg->ButtonCount(), 2);
  EXPECT_TRUE(rg->Buttons(1)->GetChecked());

  int clicks = 0;
  rg->OnClick = TNotifyEvent::Lambda([&](TObject*) { ++clicks; });
  // Checking a button sets the group's index to it and fires OnClick once.
  rg->Buttons(0)->SetChecked(true);  // as a click on it does
  EXPECT_EQ(rg->GetItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
}

// The engine is deleted while a button and a label on this form, and a button on another form,
// still use it.
TEST_F(ThemeAdapters, EnginesGoingAwayLeaveNoControlPointingAtThem) {
  auto* b = Make<TTeThemeButton>({10, 10, 85, 35});
  auto* l = Make<TTeThemeLabel>({10, 40, 85, 60});
  TForm* other = NewForm(200, 100);
  auto* far = new TTeThemeButton(other);
  far->SetParent(other);
  far->SetThemeEngine(engine_);  // an engine on another window
  delete engine_;
  engine_ = nullptr;
  // Every such control loses its pointer, so none is left holding the deleted engine.
  EXPECT_EQ(b->GetThemeEngine(), nullptr);
  EXPECT_EQ(l->GetThemeEngine(), nullptr);
  EXPECT_EQ(far->GetThemeEngine(), nullptr);
  // After that, painting the button asks the theme nothing.
  EXPECT_EQ(PaintLog(b, "button"), "");
}

TEST_F(ThemeAdapters, DefinitionsNameTheEngineAndStoreNoVersion) {
  RegisterClass(TForm::ClassInfo());
  TForm* f = NewForm(300, 200);
  f->SetName("Stored");
  // The definition names the engine by name and carries a Version property for the button.
  ReadComponentText(
      "object Stored: TForm\n"
      "  object Engine1: TTeThemeEngine\n"
      "    ThemeClass = {050000004C696E6573}\n"
      "  end\n"
      "  object Ok: TTeThemeButton\n"
      "    Left = 10\n"
      "    Top = 10\n"
      "    ThemeEngine = Engine1\n"
      "    Version = '3.2.0'\n"
      "  end\n"
      "end\n",
      f);
  auto* ok = dynamic_cast<TTeThemeButton*>(f->FindComponent("Ok"));
  auto* e = dynamic_cast<TTeThemeEngine*>(f->FindComponent("Engine1"));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(e, nullptr);
  // The button's ThemeEngine reference is resolved to the engine read from the same text.
  EXPECT_EQ(ok->GetThemeEngine(), e);
  // The engine read from the definition holds the theme named "Lines", so the button is themed.
  EXPECT_EQ(e->GetTheme()->GetName(), "Lines");
  EXPECT_TRUE(ok->IsThemed());
  // When written back, the button names its engine, and no Version line stands before ThemeEngine.
  const AnsiString written = WriteComponentText(f);
  EXPECT_EQ(written.find("Version = '3.2.0'\n    ThemeEngine"), AnsiString::npos);
  EXPECT_NE(written.find("ThemeEngine = Engine1"), AnsiString::npos) << written;
}

}  // namespace adapters
}  // namespace
