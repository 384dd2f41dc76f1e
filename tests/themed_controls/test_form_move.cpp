// Moving and sizing a skinned window with the mouse, driven by real input on the headless
// display: caption drags with snapping to the work area, edge drags with the minimum size, the
// border drag mode, caption buttons that act only when released where pressed, double clicks,
// and the open drop-down closed by a press on the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/themed_controls/FormSkinUtil.h"

namespace {

using te_test::RectText;
using te_test::SkinTest;
using te_test::TTestSkin;

// Counts the commands the skin asked for, and stops them (the window stays as it is).
class TCommands : public TObject {
 public:
  std::vector<std::string> Log;
  void Close(TObject*, bool& CallDefault) { Note("close", CallDefault); }
  void Maximize(TObject*, bool& CallDefault) { Note("maximize", CallDefault); }
  void Minimize(TObject*, bool& CallDefault) { Note("minimize", CallDefault); }
  void Note(const char* What, bool& CallDefault) {
    Log.push_back(What);
    CallDefault = false;
  }
  void DropDownClosed(TObject*) { Log.push_back("drop-down closed"); }
  void Watch(TTeCustomForm* Skin) {
    Skin->OnClose = TTeFormActionEvent(this, &TCommands::Close);
    Skin->OnMaximize = TTeFormActionEvent(this, &TCommands::Maximize);
    Skin->OnMinimize = TTeFormActionEvent(this, &TCommands::Minimize);
  }
};

class TeFormMove : public SkinTest {
 protected:
  // Presses at window point From, moves by (DX, DY) in two steps and releases there.
  void Drag(TPoint From, int32_t DX, int32_t DY) {
    const TPoint start = OnScreen(From.X, From.Y);
    ui_test::Press(start);
    ui_test::MoveTo(TPoint{start.X + DX / 2, start.Y + DY / 2});
    ui_test::MoveTo(TPoint{start.X + DX, start.Y + DY});
    ui_test::Release(TPoint{start.X + DX, start.Y + DY});
  }
  void Click(TPoint Window) {
    const TPoint p = OnScreen(Window.X, Window.Y);
    ui_test::Press(p);
    ui_test::Release(p);
  }
  TRect ButtonRect(TTeBorderIcon Kind) {
    TRect r;
    skin_->GetButtonRect(Kind, r);
    return r;
  }
};


TEST_F(TeFormMove, CaptionDragMovesTheWindow) {
  MakeSkin();
  Drag({150, 10}, 30, 20);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(130, 120, 300, 200)));
  EXPECT_FALSE(skin_->IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
  // Not moveable: the caption stays where it is.
  skin_->GetDragging()->Moveable = false;
  Drag({150, 10}, 30, 20);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(130, 120, 300, 200)));
}

// Dragged within 19 pixels of a work-area edge the window sticks to it, at 20 it does not; with a
// shadow the right and bottom edges are those of the window without its band.
TEST_F(TeFormMove, CaptionDragSnapsToTheWorkAreaEdges) {
  const TRect work = WorkAreaBounds();
  struct Case {
    const char* Name;
    bool Shadow;
    int32_t DX, DY;
    int32_t Left, Top;  // expected
  };
  const int32_t right = work.Right - 300, bottom = work.Bottom - 200;
  const Case cases[] = {
      {"19 from the left", false, -81, 0, work.Left, 100},
      {"20 from the left", false, -80, 0, 20, 100},
      {"19 from the top", false, 0, -81, 100, work.Top},
      {"19 from the right", false, right - 19 - 100, 0, right, 100},
      {"20 from the right", false, right - 20 - 100, 0, right - 20, 100},
      {"19 from the bottom", false, 0, bottom - 19 - 100, 100, bottom},
      {"shadowed, 19 from the right", true, right - 19 - 100, 0, right, 100},
      {"shadowed, 19 from the bottom", true, 0, bottom - 19 - 100, 100, bottom},
  };
  for (const Case& c : cases) {
    MakeSkin([&](TTestSkin* s) {
      s->GetShadow()->SetEnabled(c.Shadow);
      s->GetShadow()->SetSize(4);
    });
    form_->SetBounds(100, 100, form_->Width(), form_->Height());
    ui_test::Pump();
    Drag({150, 10}, c.DX, c.DY);
    EXPECT_EQ(WindowRect().Left, c.Left) << c.Name;
    EXPECT_EQ(WindowRect().Top, c.Top) << c.Name;
    form_->Free();
    ui_test::Pump();
  }
}

// Each edge and corner sizes the window; the left and top edges stop at the minimum size.
TEST_F(TeFormMove, EdgeDragsSizeTheWindowDownToTheMinimum) {
  struct Case {
    const char* Name;
    TPoint From;
    int32_t DX, DY;
    TRect Expected;
  };
  const Case cases[] = {
      {"right", {298, 100}, 40, 0, Bounds(100, 100, 340, 200)},
      {"bottom", {150, 198}, 0, 30, Bounds(100, 100, 300, 230)},
      {"left", {1, 100}, -30, 0, Bounds(70, 100, 330, 200)},
      {"top", {150, 1}, 0, -25, Bounds(100, 75, 300, 225)},
      {"bottom-right", {298, 198}, 20, 10, Bounds(100, 100, 320, 210)},
      {"top-left", {1, 1}, 10, 10, Bounds(110, 110, 290, 190)},
      {"left past the minimum", {1, 100}, 400, 0, Bounds(250, 100, 150, 200)},
      {"top past the minimum", {150, 1}, 0, 400, Bounds(100, 260, 300, 40)},
  };
  for (const Case& c : cases) {
    MakeSkin();
    Drag(c.From, c.DX, c.DY);
    EXPECT_EQ(RectText(WindowRect()), RectText(c.Expected)) << c.Name;
    form_->Free();
    ui_test::Pump();
  }
  // Not sizeable: the edges stay.
  MakeSkin();
  skin_->GetDragging()->Sizeable = false;
  Drag({298, 100}, 40, 0);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(100, 100, 300, 200)));
}

// In border mode the window keeps its bounds while dragged and takes the new ones on release.
TEST_F(TeFormMove, BorderModeAppliesTheBoundsOnRelease) {
  MakeSkin([](TTestSkin* s) { s->GetDragging()->DragMode = kfdmBorder; });
  const TPoint start = OnScreen(298, 198);
  ui_test::Press(start);
  ui_test::MoveTo(TPoint{start.X + 40, start.Y + 20});
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(100, 100, 300, 200))) << "while dragging";
  EXPECT_FALSE(skin_->PaintingEnabled());
  ui_test::Release(TPoint{start.X + 40, start.Y + 20});
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(100, 100, 340, 220))) << "after release";
  EXPECT_TRUE(skin_->PaintingEnabled());
  EXPECT_EQ(skin_->GetDragging()->DragMode, kfdmBorder);
  Drag({150, 10}, -30, 15);
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(70, 115, 340, 220))) << "moved by the caption";
}

// In border mode the release always ends with a move to the release point: after a plain press
// on a button it leaves the hover code at what lies under the mouse, and the window in place.
TEST_F(TeFormMove, BorderModeReleaseRefreshesTheHoverCode) {
  TCommands commands;
  MakeSkin([&](TTestSkin* s) {
    s->GetDragging()->DragMode = kfdmBorder;
    commands.Watch(s);
  });
  const TRect close = ButtonRect(kbiClose);
  const TPoint onClose = OnScreen(close.Left + 3, close.Top + 3);
  const TPoint onCaption = OnScreen(150, 10);
  SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(WORD(onClose.X), WORD(onClose.Y)));
  EXPECT_EQ(skin_->HoverCode(), kfhClose);
  SendMessageA(Wnd(), WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(WORD(onCaption.X), WORD(onCaption.Y)));
  EXPECT_EQ(skin_->HoverCode(), kfhCaption);
  EXPECT_TRUE(commands.Log.empty());
  EXPECT_EQ(RectText(WindowRect()), RectText(Bounds(100, 100, 300, 200)));
  EXPECT_EQ(skin_->GetDragging()->DragMode, kfdmBorder);
  EXPECT_TRUE(skin_->PaintingEnabled());
}

// A caption button acts when released where it was pressed; moving off cools it, and a release
// elsewhere does nothing.
TEST_F(TeFormMove, CaptionButtonsActOnlyWhenReleasedWherePressed) {
  TCommands commands;
  MakeSkin([&](TTestSkin* s) { commands.Watch(s); });
  const TRect close = ButtonRect(kbiClose);
  const TPoint onClose = OnScreen(close.Left + 3, close.Top + 3);
  ui_test::Press(onClose);
  EXPECT_EQ(skin_->DownCode(), kfhClose);
  EXPECT_EQ(skin_->HoverCode(), kfhClose);
  ui_test::MoveTo(OnScreen(150, 100));
  EXPECT_NE(skin_->HoverCode(), kfhClose) << "the pressed button cools off it";
  ui_test::Release(OnScreen(150, 100));
  EXPECT_TRUE(commands.Log.empty());
  EXPECT_EQ(skin_->DownCode(), kfhClient);
  Click({close.Left + 3, close.Top + 3});
  const TRect minimize = ButtonRect(kbiMinimize);
  Click({minimize.Left + 3, minimize.Top + 3});
  EXPECT_EQ(commands.Log, (std::vector<std::string>{"close", "minimize"}));
  // The command leaves no button hot.
  EXPECT_EQ(skin_->HoverCode(), kfhNone);
}

// A double click on the caption maximises (only with the maximise icon); on the system-menu icon
// it closes.  The press ends like any release, so a button is hot at the next move.
TEST_F(TeFormMove, DoubleClicksOnCaptionAndSystemMenuIcon) {
  TCommands commands;
  MakeSkin([&](TTestSkin* s) { commands.Watch(s); });
  auto doubleClick = [&](int32_t x, int32_t y) {
    const TPoint p = OnScreen(x, y);
    SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(p.X), WORD(p.Y)));
    SendMessageA(Wnd(), WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(WORD(p.X), WORD(p.Y)));
    EXPECT_EQ(SendMessageA(Wnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(WORD(p.X), WORD(p.Y))), 1);
    SendMessageA(Wnd(), WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(WORD(p.X), WORD(p.Y)));
  };
  // The first click on the icon opens the system menu, whose loop the second click ends.
  auto doubleClickIcon = [&](int32_t x, int32_t y) {
    const LPARAM p = MAKELPARAM(WORD(OnScreen(x, y).X), WORD(OnScreen(x, y).Y));
    SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTMINBUTTON, p);
    PostMessageA(Wnd(), WM_NCLBUTTONDBLCLK, HTMINBUTTON, p);
    PostMessageA(Wnd(), WM_NCLBUTTONUP, HTMINBUTTON, p);
    SendMessageA(Wnd(), WM_NCLBUTTONUP, HTMINBUTTON, p);
    ui_test::Pump();
  };
  doubleClick(150, 10);
  EXPECT_EQ(commands.Log, std::vector<std::string>{"maximize"});
  EXPECT_FALSE(skin_->IsDragging());
  const TRect close = ButtonRect(kbiClose);
  const TPoint over = OnScreen(close.Left + 3, close.Top + 3);
  SendMessageA(Wnd(), WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(WORD(over.X), WORD(over.Y)));
  EXPECT_EQ(skin_->HoverCode(), kfhClose);
  commands.Log.clear();
  doubleClickIcon(10, 10);
  EXPECT_EQ(commands.Log, std::vector<std::string>{"close"});
  commands.Log.clear();
  skin_->SetBorderIcons({kbiClose, kbiSystemMenu});
  doubleClick(150, 10);
  EXPECT_TRUE(commands.Log.empty());
}

// A press on the frame closes the drop-down list that is open.
TEST_F(TeFormMove, FramePressClosesTheOpenDropDown) {
  TCommands commands;
  MakeSkin();
  auto* combo = new TPanel(form_);
  OpenDropDown().Combo = combo;
  OpenDropDown().Close = TNotifyEvent(&commands, &TCommands::DropDownClosed);
  Drag({150, 10}, 0, 0);
  EXPECT_EQ(commands.Log, std::vector<std::string>{"drop-down closed"});
  EXPECT_EQ(OpenDropDown().Combo, nullptr);
  // A combo box that goes takes its record with it.
  OpenDropDown().Combo = combo;
  ForgetOpenDropDown(combo);
  EXPECT_EQ(OpenDropDown().Combo, nullptr);
}

}  // namespace
