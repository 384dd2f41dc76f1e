// Docking through the themed tab control and scroll bar as a stored window sets them up: the
// definition binds the dock properties and events by name, and the scroll bar docks into one tab
// control and moves to the other with its events in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/FormText.h"
#include "platform/ui/Forms.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_tabs.h"

namespace {
namespace te_docking {

using ui_test::UiTest;

// Gives the component name for log entries, or "none" when the object is null or is not a
// component, so every handler writes a plain string the expectations can compare.
std::string NameOf(TObject* o) {
  auto* c = dynamic_cast<TComponent*>(o);
  return c ? std::string(c->GetName()) : "none";
}

// A window whose handlers the definition names.
class TDockWindow : public TForm {
  // The class info defined below goes with this declaration. It is what lets the definition's
  // handler names find these methods when the text is read.
  PL_CLASS(TDockWindow)
 public:
  explicit TDockWindow(TComponent* AOwner) : TForm(AOwner) {}
  // Every handler appends one entry here, and each drag clears it first; the expectations compare
  // the whole sequence, so order matters as much as content.
  std::vector<std::string> Log;
  void BarStartDock(TObject* Sender, TDragDockObject*&) { Log.push_back("start " + NameOf(Sender)); }
  void BarEndDock(TObject*, TObject* Target, int32_t, int32_t) { Log.push_back("end " + NameOf(Target)); }
  // Always allows the dock, so site information never keeps the bar out of either tab control.
  void TabsGetSiteInfo(TObject*, TControl*, TRect&, TPoint, bool& CanDock) { CanDock = true; }
  void TabsDockOver(TObject* Sender, TDragDockObject* Source, int32_t, int32_t, TDragState State,
                    bool& Accept) {
    // Only the enter state is logged, so each site the pointer enters adds one entry however many
    // moves land on it; every state is still accepted.
    if (State == dsDragEnter) Log.push_back("over " + NameOf(Sender) + " " + NameOf(Source->GetControl()));
    Accept = true;
  }
  void TabsDockDrop(TObject* Sender, TDragDockObject*, int32_t, int32_t) {
    Log.push_back("drop " + NameOf(Sender));
  }
  // Records the site that loses the client and where it goes; only a drag that takes the bar from
  // a host produces it.
  void TabsUnDock(TObject* Sender, TControl*, TWinControl* NewTarget, bool&) {
    Log.push_back("undock " + NameOf(Sender) + " to " + NameOf(NewTarget));
  }
};

// Each name here must match an On… value in the definition; a handler left out would leave that
// event unbound after reading.
const TClassInfo& TDockWindow::ClassInfo() {
  using C = TDockWindow;
  static const TClassInfo info = TClassInfo::Of<C, TForm>("TDockWindow")
                                     .Method("BarStartDock", &C::BarStartDock)
                                     .Method("BarEndDock", &C::BarEndDock)
                                     .Method("TabsGetSiteInfo", &C::TabsGetSiteInfo)
                                     .Method("TabsDockOver", &C::TabsDockOver)
                                     .Method("TabsDockDrop", &C::TabsDockDrop)
                                     .Method("TabsUnDock", &C::TabsUnDock);
  return info;
}

// Both tab controls share the same handlers, so the Sender's name tells them apart in the log. The
// bar's dock drag kind with automatic drag mode lets a press and a move start a dock drag on their
// own.
const char* const kWindow =
    "object Docks: TDockWindow\n"
    "  object Tabs1: TTeCustomTabControl\n"
    "    Left = 10\n    Top = 10\n    Width = 160\n    Height = 120\n"
    "    DockSite = True\n"
    "    OnDockDrop = TabsDockDrop\n    OnDockOver = TabsDockOver\n"
    "    OnGetSiteInfo = TabsGetSiteInfo\n    OnUnDock = TabsUnDock\n"
    "  end\n"
    "  object Tabs2: TTeCustomTabControl\n"
    "    Left = 200\n    Top = 10\n    Width = 160\n    Height = 120\n"
    "    DockSite = True\n"
    "    OnDockDrop = TabsDockDrop\n    OnDockOver = TabsDockOver\n"
    "    OnGetSiteInfo = TabsGetSiteInfo\n    OnUnDock = TabsUnDock\n"
    "  end\n"
    "  object Bar: TTeCustomScrollBar\n"
    "    Left = 20\n    Top = 200\n    Width = 100\n    Height = 17\n"
    "    DragKind = dkDock\n    DragMode = dmAutomatic\n"
    "    OnStartDock = BarStartDock\n    OnEndDock = BarEndDock\n"
    "  end\n"
    "end\n";

class TeDocking : public UiTest {};

TEST_F(TeDocking, TheScrollBarDocksIntoATabControlAndMovesToTheOther) {
  // Registered before reading so the class names in the definition can be created.
  RegisterClasses({&TTeCustomTabControl::ClassInfo(), &TTeCustomScrollBar::ClassInfo()});
  auto* w = TCustomForm::CreateNew<TDockWindow>(Application);
  w->SetBounds(100, 100, 100, 100);
  // A 400 by 300 client area holds both tab controls (at x 10 and 200, each 160 wide) and the bar
  // at y 200.
  w->SetClientWidth(400);
  w->SetClientHeight(300);
  ReadComponentText(kWindow, w);
  auto* tabs1 = dynamic_cast<TTeCustomTabControl*>(w->FindComponent("Tabs1"));
  auto* tabs2 = dynamic_cast<TTeCustomTabControl*>(w->FindComponent("Tabs2"));
  auto* bar = dynamic_cast<TTeCustomScrollBar*>(w->FindComponent("Bar"));
  ASSERT_TRUE(tabs1 && tabs2 && bar);
  EXPECT_TRUE(tabs1->GetDockSite());
  EXPECT_EQ(bar->GetDragKind(), dkDock);
  // Shown so the controls have windows and screen positions for the mouse to reach.
  ShowForm(w);

  // Each drag presses a point in the bar, makes a short move inside it, then moves to and releases
  // over the target's point (80, 70). The clock advance keeps each press apart in time from the
  // previous drag.
  auto drag = [&](TControl* to) {
    w->Log.clear();
    clock_.Advance(1000);
    ui_test::Press(At(bar, 50, 8));
    ui_test::MoveTo(At(bar, 60, 8));
    ui_test::MoveTo(At(to, 80, 70));
    ui_test::Release(At(to, 80, 70));
  };
  drag(tabs1);
  // With no host yet, the first drag reports no undock: start, entering Tabs1, drop, end.
  EXPECT_EQ(w->Log, (std::vector<std::string>{"start Bar", "over Tabs1 Bar", "drop Tabs1", "end Tabs1"}));
  EXPECT_EQ(bar->GetParent(), tabs1);
  EXPECT_EQ(bar->HostDockSite(), tabs1);

  drag(tabs2);
  // The bar now sits inside Tabs1, so the pointer enters Tabs1 first. The undock from Tabs1 comes
  // before the drop on Tabs2.
  EXPECT_EQ(w->Log, (std::vector<std::string>{"start Bar", "over Tabs1 Bar", "over Tabs2 Bar",
                                              "undock Tabs1 to Tabs2", "drop Tabs2", "end Tabs2"}));
  EXPECT_EQ(bar->HostDockSite(), tabs2);
  // The counts show the bar left Tabs1 rather than being held by both sites.
  EXPECT_EQ(tabs1->DockClientCount(), 0);
  EXPECT_EQ(tabs2->DockClientCount(), 1);

  // The written text must keep the dock properties and handler names, so the bindings survive a
  // round trip through text.
  const AnsiString written = WriteComponentText(w);
  for (const char* line : {"DockSite = True", "OnUnDock = TabsUnDock", "OnGetSiteInfo = TabsGetSiteInfo",
                           "DragKind = dkDock", "OnStartDock = BarStartDock", "OnEndDock = BarEndDock"})
    EXPECT_NE(written.find(line), AnsiString::npos) << line << "\n" << written;
}

}  // namespace te_docking
}  // namespace
