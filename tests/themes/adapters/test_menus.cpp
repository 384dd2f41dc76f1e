// The themed menus: item heights after the theme measured them, square MDI system items, items
// read from a definition that get the menu's engine once it is read, and popup levels that take the
// engine of the item they open for.
#include <gtest/gtest.h>

#include "platform/runtime/FormText.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themes/ksthemeitems.h"
#include "themes/ksthememenuform.h"
#include "themes/ksthememenus.h"
#include "themes/tethemehighlight.h"

namespace {
namespace menus {

// "Highlight" with a shorter item: the item height then falls below the image column's threshold.
class TShortItems : public TTeThemeHighlight {
 public:
  int32_t GetMetric(TTeMetricKind Kind) override {
    return Kind == kmkMenuItemHeight ? 17 : TTeThemeHighlight::GetMetric(Kind);
  }
};

class ThemeMenus : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(300, 200);
    engine_ = new TTeThemeEngine(form_);
    engine_->SetName("Engine1");
  }
  void Use(TTeTheme* theme) { engine_->SetTheme(theme); }
  TSize Measure(TTeThemeItem& item, bool menuBar) {
    TTeItemView view(nullptr);
    view.IsMenuBar = menuBar;
    TBitmap scratch;
    int32_t w = 0, h = 0;
    item.MeasureItem(scratch.GetCanvas(), &view, w, h);
    return {w, h};
  }
  TForm* form_ = nullptr;
  TTeThemeEngine* engine_ = nullptr;
};

TEST_F(ThemeMenus, HeightsSeparatorsAndSquareSystemItems) {
  TTeThemeItem item(nullptr), separator(nullptr), close(nullptr);
  item.SetCaption("Settings");
  separator.SetCaption("-");
  close.MDIKind = kmkClose;
  for (TTeThemeItem* i : {&item, &separator, &close}) TTeThemeItem::SetThemeEngine(i, engine_);

  Use(new TTeThemeHighlight());
  EXPECT_EQ(Measure(item, false).cy, 23) << "above the threshold: as measured";
  Use(new TShortItems());
  EXPECT_EQ(Measure(item, false).cy, 26) << "below the image column less 4: the column plus 4";
  EXPECT_EQ(Measure(separator, false).cy, 9) << "a separator keeps its height";
  const TSize sys = Measure(close, true);
  EXPECT_EQ(sys.cx, sys.cy);
  EXPECT_EQ(Measure(item, true).cy, 17) << "a bar item is not raised";
}

TEST_F(ThemeMenus, ItemsReadFromADefinitionGetTheEngineOnceLoaded) {
  RegisterClass(TForm::ClassInfo());
  TForm* stored = NewForm(300, 200);
  stored->SetName("Stored");
  ReadComponentText(
      "object Stored: TForm\n"
      "  object Engine1: TTeThemeEngine\n"
      "  end\n"
      "  object Menu: TTeThemePopupMenu\n"
      "    ThemeEngine = Engine1\n"
      "    object Run: TTeThemeItem\n"
      "      Caption = 'Run'\n"
      "      object Fast: TTeThemeItem\n"
      "        Caption = 'Fast'\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n",
      stored);
  auto* menu = dynamic_cast<TTeThemePopupMenu*>(stored->FindComponent("Menu"));
  ASSERT_NE(menu, nullptr);
  auto* run = dynamic_cast<TTeThemeItem*>(stored->FindComponent("Run"));
  auto* fast = dynamic_cast<TTeThemeItem*>(stored->FindComponent("Fast"));
  ASSERT_NE(run, nullptr);
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(run->GetThemeEngine(), menu->GetThemeEngine());
  EXPECT_EQ(fast->GetThemeEngine(), menu->GetThemeEngine());
  EXPECT_NE(menu->GetThemeEngine(), nullptr);

  // The menu hears of its engine's end and takes it from its items.
  delete menu->GetThemeEngine();
  EXPECT_EQ(menu->GetThemeEngine(), nullptr);
  EXPECT_EQ(fast->GetThemeEngine(), nullptr);
}

TEST_F(ThemeMenus, APopupLevelTakesTheEngineOfItsItem) {
  Use(new TTeThemeHighlight());
  TTeThemeItem root(nullptr), plain(nullptr);
  auto* child = new TTeThemeItem(nullptr);
  child->SetCaption("Open");
  root.Add(child);
  TTeThemeItem::SetThemeEngine(&root, engine_);
  EXPECT_EQ(child->GetThemeEngine(), engine_);

  TTePopupWindow* themed = root.GetPopupWindowClass()(form_, &root, nullptr);
  auto* w = dynamic_cast<TTeThemePopupWindow*>(themed);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetThemeEngine(), engine_);
  EXPECT_NE(dynamic_cast<TTeThemePopupForm*>(w->Hook()), nullptr);

  TTePopupWindow* bare = plain.GetPopupWindowClass()(form_, &plain, nullptr);
  EXPECT_EQ(dynamic_cast<TTeThemePopupWindow*>(bare)->GetThemeEngine(), nullptr)
      << "an item without an engine";
  delete themed;
  delete bare;
}

// Items and popup levels hear of their engine's end themselves: the frame or edit that handed the
// engine down may have let go of it, and a menu may outlive it.
TEST_F(ThemeMenus, ItemsAndPopupLevelsOutliveTheirEngine) {
  Use(new TTeThemeHighlight());
  TTeThemeItem root(nullptr);
  auto* child = new TTeThemeItem(nullptr);
  child->SetCaption("Open");
  root.Add(child);
  TTeThemeItem::SetThemeEngine(&root, engine_);
  auto* w = dynamic_cast<TTeThemePopupWindow*>(root.GetPopupWindowClass()(form_, &root, nullptr));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(child->IsThemed());
  const TSize themed = Measure(*child, false);

  delete engine_;
  engine_ = nullptr;
  EXPECT_EQ(root.GetThemeEngine(), nullptr);
  EXPECT_EQ(child->GetThemeEngine(), nullptr);
  EXPECT_EQ(w->GetThemeEngine(), nullptr);
  EXPECT_FALSE(child->IsThemed());
  TTeItemView view(nullptr);
  TBitmap scratch;
  int32_t width = 0, height = 0;
  child->MeasureItem(scratch.GetCanvas(), &view, width, height);
  child->DrawItem(scratch.GetCanvas(), &view, TRect{0, 0, width, height}, true, false);
  EXPECT_NE(height, themed.cy) << "measured as an unthemed item";
  w->Hook()->PaintNonClient(scratch.GetCanvas());
  delete w;
}

}  // namespace menus
}  // namespace
