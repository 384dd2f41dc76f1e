// Docking: a control whose drag kind is dkDock, dragged by the mouse over dock sites, asks them,
// shows a frame where it would go, and is docked into the site it is dropped on, with the start,
// undock, drop and end events in their order; refusals leave it where it was.
#include <string>
#include <vector>

#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/FormText.h"
#include "tests/platform/ui/controls/UiHarness.h"

namespace ui_test {
namespace {

class Docking : public UiTest {
 protected:
  // Two sites side by side above a dock-kind control that drags itself.
  void SetUp() override {
    UiTest::SetUp();
    form_ = NewForm(400, 300);
    a_ = Make<TRecControl>(form_, form_, "A", Bounds(10, 10, 150, 120));
    b_ = Make<TRecControl>(form_, form_, "B", Bounds(200, 10, 150, 120));
    c_ = Make<TRecControl>(form_, form_, "C", Bounds(20, 200, 40, 30));
    c_->Fill = clRed;
    c_->SetDragKind(dkDock);
    c_->SetDragMode(dmAutomatic);
    for (TRecControl* site : {a_, b_}) {
      site->Fill = clWhite;
      site->SetDockSite(true);
      const std::string n = site->GetName();
      site->OnGetSiteInfo =
          TGetSiteInfoEvent::Lambda([this, n](TObject*, TControl* client, TRect&, TPoint, bool& can) {
            asked_.push_back(n + (client == c_ ? " C" : " ?"));
            can = n != refuseSite_;
          });
      site->OnDockOver = TDockOverEvent::Lambda(
          [this, n](TObject*, TDragDockObject* src, int32_t, int32_t, TDragState st, bool& ok) {
            if (st != dsDragMove) log_.push_back("over " + n + " " + std::to_string(int(st)));
            ok = src->GetControl() == c_ && n != refuseOver_;
          });
      site->OnDockDrop =
          TDockDropEvent::Lambda([this, n](TObject*, TDragDockObject* src, int32_t x, int32_t y) {
            log_.push_back("drop " + n + " " + std::to_string(x) + "," + std::to_string(y) +
                           (src->DragTarget == c_->GetParent() ? "" : " elsewhere"));
          });
      site->OnUnDock = TUnDockEvent::Lambda([this, n](TObject*, TControl* client, TWinControl* to,
                                                      bool& allow) {
        log_.push_back("undock " + n + (client == c_ ? " C" : " ?") + " to " + (to ? to->GetName() : "none"));
        allow = !refuseUnDock_;
      });
    }
    c_->OnStartDock =
        TStartDockEvent::Lambda([this](TObject*, TDragDockObject*&) { log_.push_back("start"); });
    c_->OnEndDock = TEndDockEvent::Lambda([this](TObject*, TObject* to, int32_t x, int32_t y) {
      auto* site = dynamic_cast<TComponent*>(to);
      log_.push_back("end " + (site ? site->GetName() : std::string("none")) + " " + std::to_string(x) + "," +
                     std::to_string(y));
    });
    ShowForm(form_);
  }

  // Presses at C's (5, 5), moves past the threshold, then over each point, and releases at the
  // last.
  void DragC(std::vector<TPoint> screen) {
    log_.clear();
    clock_.Advance(1000);
    Press(At(c_, 5, 5));
    MoveTo(At(c_, 15, 15));
    for (TPoint p : screen) MoveTo(p);
    Release(screen.back());
  }

  // The colour on the screen at p, as a pixel's colour bytes.
  static uint32_t ScreenPixel(TPoint p) {
    FlushPaint();
    return ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF;
  }
  // A plain colour (0x00BBGGRR) as those bytes.
  static uint32_t Rgb(TColor c) {
    const auto v = uint32_t(c);
    return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
  }

  TForm* form_ = nullptr;
  TRecControl *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  std::vector<std::string> log_, asked_;
  std::string refuseSite_, refuseOver_;
  bool refuseUnDock_ = false;
};

TEST_F(Docking, AControlDocksIntoASiteAndMovesToAnotherWithItsEventsInOrder) {
  EXPECT_EQ(c_->HostDockSite(), nullptr);
  DragC({At(a_, 30, 30), At(a_, 40, 40)});
  EXPECT_EQ(log_, (std::vector<std::string>{"start", "over A 0", "drop A 40,40", "end A 40,40"}));
  EXPECT_NE(std::find(asked_.begin(), asked_.end(), "A C"), asked_.end()) << "the site was asked about C";
  EXPECT_EQ(c_->GetParent(), a_);
  EXPECT_EQ(c_->HostDockSite(), a_);
  ASSERT_EQ(a_->DockClientCount(), 1);
  EXPECT_EQ(a_->DockClients(0), c_);
  EXPECT_THROW(a_->DockClients(1), EListError);
  EXPECT_EQ(c_->GetBoundsRect(), Bounds(35, 35, 40, 30))
      << "where the frame was: the grip stays under the mouse";

  // Over B the frame shows where C would go, C's size with its grip under the mouse; the site
  // beneath stays visible inside it.
  log_.clear();
  Press(At(c_, 5, 5));
  MoveTo(At(c_, 15, 15));
  MoveTo(At(b_, 60, 50));
  const TPoint topLeft = At(b_, 55, 45);
  EXPECT_EQ(ScreenPixel(topLeft), Rgb(clBlack)) << "the frame's corner";
  EXPECT_EQ(ScreenPixel({topLeft.X + 39, topLeft.Y + 29}), Rgb(clBlack)) << "the frame's far corner";
  EXPECT_EQ(ScreenPixel({topLeft.X + 20, topLeft.Y + 15}), Rgb(clWhite)) << "the site inside the frame";
  EXPECT_EQ(ScreenPixel({topLeft.X + 45, topLeft.Y + 15}), Rgb(clWhite)) << "nothing beyond it";
  Release(At(b_, 60, 50));
  EXPECT_EQ(log_, (std::vector<std::string>{"start", "over A 0", "over A 1", "over B 0", "undock A C to B",
                                            "drop B 60,50", "end B 60,50"}));
  EXPECT_EQ(c_->HostDockSite(), b_);
  EXPECT_EQ(a_->DockClientCount(), 0);
  EXPECT_EQ(c_->GetBoundsRect(), Bounds(55, 45, 40, 30));
  EXPECT_NE(ScreenPixel(topLeft), Rgb(clBlack)) << "the frame went with the drop";
  EXPECT_EQ(ScreenPixel({topLeft.X + 20, topLeft.Y + 15}), Rgb(clRed)) << "C paints there now";
}

TEST_F(Docking, RefusalsLeaveTheControlWhereItWas) {
  DragC({At(a_, 30, 30)});
  ASSERT_EQ(c_->HostDockSite(), a_);
  struct Case {
    const char* name;
    std::string site, over;
    bool undock;
    std::vector<std::string> log;
  } cases[] = {
      {"B cannot take it", "B", "", false, {"start", "over A 0", "over A 1", "end none 0,0"}},
      {"B refuses it over", "", "B", false, {"start", "over A 0", "over A 1", "over B 0", "end none 0,0"}},
      {"A keeps it",
       "",
       "",
       true,
       {"start", "over A 0", "over A 1", "over B 0", "undock A C to B", "end none 0,0"}},
  };
  for (const Case& k : cases) {
    refuseSite_ = k.site;
    refuseOver_ = k.over;
    refuseUnDock_ = k.undock;
    const TRect before = c_->GetBoundsRect();
    DragC({At(b_, 60, 50)});
    EXPECT_EQ(log_, k.log) << k.name;
    EXPECT_EQ(c_->HostDockSite(), a_) << k.name;
    EXPECT_EQ(c_->GetBoundsRect(), before) << k.name;
  }

  // Dropped away from every site, and with a drag kind of dkDrag, nothing docks.
  refuseSite_ = refuseOver_ = "";
  refuseUnDock_ = false;
  DragC({At(form_, 380, 280)});
  EXPECT_EQ(log_.back(), "end none 0,0");
  EXPECT_EQ(c_->HostDockSite(), a_);
  c_->SetDragKind(dkDrag);
  EXPECT_EQ(c_->HostDockSite(), nullptr) << "only dock-kind controls are docked";
  DragC({At(b_, 60, 50)});
  EXPECT_TRUE(log_.empty()) << "a plain drag raises no dock events";
  EXPECT_EQ(c_->GetParent(), a_);
}

TEST_F(Docking, AStoredDefinitionReadsTheDockSiteAndTheDragKind) {
  TForm* f = TCustomForm::CreateNew<TForm>(Application);
  ReadComponentText(
      "object Stored: TForm\n"
      "  object Site: TPanel\n"
      "    DockSite = True\n"
      "    object Tool: TPanel\n"
      "      DragKind = dkDock\n"
      "    end\n"
      "  end\n"
      "end\n",
      f);
  auto* site = dynamic_cast<TWinControl*>(f->FindComponent("Site"));
  auto* tool = dynamic_cast<TControl*>(f->FindComponent("Tool"));
  ASSERT_TRUE(site && tool);
  EXPECT_TRUE(site->GetDockSite());
  EXPECT_EQ(tool->GetDragKind(), dkDock);
  EXPECT_EQ(tool->HostDockSite(), site) << "a dock-kind child of a site is docked there";
  const AnsiString written = WriteComponentText(f);
  EXPECT_NE(written.find("DockSite = True"), AnsiString::npos) << written;
  EXPECT_NE(written.find("DragKind = dkDock"), AnsiString::npos) << written;
  delete f;
}

}  // namespace
}  // namespace ui_test
