// Themed tab and page controls: the theme's margins and tab height, an unselected tab drawn smaller
// across the strip, the first tab from the left edge, scroll buttons silent while all tabs fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ui/controls/UiHarness.h"
#include "themes/ksthemetabs.h"
#include "themes/tethemeflat.h"

namespace {
namespace tabs {

// A flat theme whose tab drawing logs the rectangle as "tab L,T,R,B" followed by the state number,
// so the test can match exact rectangles against GetTabRect.
class TTabLog : public TTeThemeFlat {
 public:
  explicit TTabLog(std::vector<std::string>* log) : Log(log) {}
  std::vector<std::string>* Log;
  // The canvas font's size when the last tab was drawn (its caption follows in that font).
  int32_t FontSize = 0;
  void DrawTab(TCanvas* c, const TRect& r, TTabPosition, TTeDrawState s) override {
    FontSize = c->GetFont()->GetSize();
    Log->push_back("tab " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
                   "," + std::to_string(r.Bottom) + " " + std::to_string(int(s)));
  }
  // The scroll arrows log only "scroll"; the test counts these entries to see that none were
  // drawn.
  void DrawTabScrollButton(TCanvas*, const TRect&, bool, TTabPosition, TTeDrawState) override {
    Log->push_back("scroll");
  }
};

class ThemeTabs : public ui_test::UiTest {};

TEST_F(ThemeTabs, TabsFromTheThemeMetrics) {
  TForm* f = NewForm(400, 300);
  auto* engine = new TTeThemeEngine(f);
  std::vector<std::string> log;
  engine->SetTheme(new TTabLog(&log));
  auto* pages = new TTeThemePageControl(f);
  pages->SetParent(f);
  pages->SetBounds(10, 10, 300, 200);
  pages->SetThemeEngine(engine);
  EXPECT_TRUE(pages->GetUsePages());
  // Three short captions in a 300-pixel control, so every tab fits without scroll buttons.
  for (const char* s : {"Output", "Limits", "Scan"}) pages->GetTabs()->Add(s);
  // Tab 1, "Limits", becomes the selected one, while tabs 0 and 2 stay unselected and give the two
  // cases compared below.
  pages->SetTabIndex(1);
  EXPECT_EQ(pages->GetLeftMargin(), 1);
  EXPECT_EQ(pages->CalcTabHeight(), 21);
  ShowForm(f);
  log.clear();
  pages->Repaint();
  ui_test::Pump();
  std::vector<std::string> tabsDrawn;
  // Only the first three tab entries are kept, so the left-edge check looks at the very first tab
  // drawn.
  for (const auto& e : log)
    if (e.rfind("tab", 0) == 0 && tabsDrawn.size() < 3) tabsDrawn.push_back(e);
  ASSERT_EQ(tabsDrawn.size(), 3u);
  TRect selected, other;
  pages->GetTabRect(1, selected);
  pages->GetTabRect(2, other);
  EXPECT_EQ(tabsDrawn[0].substr(0, 6), "tab 0,") << "the first tab starts at the left edge";
  // The selected tab is expected with exactly the rectangle from GetTabRect, in state 4.
  const std::string expectSelected = "tab " + std::to_string(selected.Left) + "," + std::to_string(selected.Top) +
                                     "," + std::to_string(selected.Right) + "," + std::to_string(selected.Bottom) + " 4";
  // The unselected tab is expected one pixel shorter at each end than GetTabRect gives. For
  // example, a rectangle from top 2 to bottom 23 would be logged as 3 and 22.
  const std::string expectOther = "tab " + std::to_string(other.Left) + "," + std::to_string(other.Top + 1) + "," +
                                  std::to_string(other.Right) + "," + std::to_string(other.Bottom - 1) + " 0";
  // The search covers the whole log, not just tabsDrawn, so the order in which the tabs are
  // painted does not matter.
  EXPECT_NE(std::find(log.begin(), log.end(), expectSelected), log.end()) << "the selected tab keeps its rectangle";
  EXPECT_NE(std::find(log.begin(), log.end(), expectOther), log.end()) << "an unselected one loses the margin";
  EXPECT_EQ(std::count(log.begin(), log.end(), "scroll"), 0) << "all tabs fit: no scroll buttons";
}

// The captions follow the control's font when it changes (a form resizer scales it).
TEST_F(ThemeTabs, CaptionsTakeTheControlsFontWhenItChanges) {
  TForm* f = NewForm(400, 300);
  auto* engine = new TTeThemeEngine(f);
  std::vector<std::string> log;
  auto* theme = new TTabLog(&log);
  engine->SetTheme(theme);
  auto* pages = new TTeThemePageControl(f);
  pages->SetParent(f);
  pages->SetBounds(10, 10, 300, 200);
  pages->SetThemeEngine(engine);
  for (const char* s : {"Output", "Limits"}) pages->GetTabs()->Add(s);
  ShowForm(f);
  // Each size is checked after a repaint of its own, so a font kept from the first size would fail
  // the second round.
  for (int32_t size : {8, 14}) {
    pages->GetFont()->SetSize(size);
    pages->Repaint();
    ui_test::Pump();
    EXPECT_EQ(theme->FontSize, size);
  }
}

}  // namespace tabs
}  // namespace

#include "themes/ksthemestatusbar.h"

namespace {
namespace status_bar {

// Logs the whole-bar draw and each themed panel by index into the same log the owner-draw event
// writes to, so their order can be compared.
class TPanelLog : public TTeThemeFlat {
 public:
  explicit TPanelLog(std::vector<std::string>* log) : Log(log) {}
  std::vector<std::string>* Log;
  void DrawStatusBar(TCanvas*, const TRect&) override { Log->push_back("bar"); }
  void DrawStatusPanel(TCanvas*, const TRect&, TTeStatusPanel* p) override {
    Log->push_back("panel " + std::to_string(p->GetIndex()));
  }
};

class ThemeStatusBar : public ui_test::UiTest {};

TEST_F(ThemeStatusBar, PanelsGetTheThemeFrameThenTheirEvent) {
  TForm* f = NewForm(400, 300);
  auto* engine = new TTeThemeEngine(f);
  std::vector<std::string> log;
  engine->SetTheme(new TPanelLog(&log));
  auto* bar = new TTeThemeStatusBar(f);
  bar->SetParent(f);
  bar->SetBounds(0, 0, 400, 22);
  bar->SetThemeEngine(engine);
  // Panel 0 is a plain panel 100 wide. Panel 1, added next, is the owner-drawn one whose frame and
  // event are compared.
  bar->GetPanels()->Add()->SetWidth(100);
  TTeStatusPanel* drawn = bar->GetPanels()->Add();
  drawn->SetStyle(psOwnerDraw);
  bar->OnDrawPanel = TTeDrawPanelEvent::Lambda([&](TTeCustomStatusBar*, TTeStatusPanel* p, const TRect&) {
    log.push_back("event " + std::to_string(p->GetIndex()));
  });
  ShowForm(f);
  log.clear();
  bar->Repaint();
  ui_test::Pump();
  // Gives the index of the first matching entry, or log.size() when it is missing, so an absent
  // entry compares as coming last.
  auto at = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
  std::string all;
  for (const auto& e : log) all += e + "; ";
  // The whole log is printed when the event never fired.
  ASSERT_LT(size_t(at("event 1")), log.size()) << all;
  EXPECT_LT(at("panel 1"), at("event 1")) << "the theme frames the owner-drawn panel first";
  EXPECT_LT(size_t(at("bar")), log.size());
}

}  // namespace status_bar
}  // namespace
