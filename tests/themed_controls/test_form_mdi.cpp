// Skinned MDI frames and children on the headless display: the frame's client window answered by
// the skin (background, hit test, client edge), the maximised child's caption in the frame's, the
// frame's menu bar buttons, the child that fills the client window, and the maximised look that
// passes to the child activated next.
#include <gtest/gtest.h>

#include <string>

#include "tests/themed_controls/FormSkinUtil.h"
#include "themed_controls/te_menus.h"

namespace {

using te_test::TTestSkin;

class TeFormMDI : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    frame_ = TCustomForm::CreateNew<TForm>(Application);
    frame_->SetFormStyle(fsMDIForm);
    frame_->SetCaption("Frame");
    frame_->SetBounds(50, 50, 500, 400);
    frameSkin_ = new TTestSkin(frame_);
    solid_.Serve(frameSkin_);
    bar_ = new TTeCustomMenuBar(frame_);
    bar_->SetAlign(alTop);
    bar_->SetAutoSize(false);
    bar_->SetHeight(22);
    bar_->SetParent(frame_);
    bar_->Loaded();
    frameSkin_->SetMenuBar(bar_);
    frameSkin_->Loaded();
    frame_->Show();
    ui_test::Pump();
  }
  TForm* Child(const char* Caption) {
    TForm* c = TCustomForm::CreateNew<TForm>(frame_);
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(Caption);
    c->SetBounds(10, 10, 200, 150);
    auto* skin = new TTestSkin(c);
    skin->Loaded();
    c->Show();
    ui_test::Pump();
    return c;
  }
  static TTeCustomForm* SkinOf(TForm* Form) {
    for (int32_t i = 0; i < Form->ComponentCount(); ++i)
      if (auto* s = dynamic_cast<TTeCustomForm*>(Form->Components(i))) return s;
    return nullptr;
  }
  HWND Client() const { return frame_->ClientHandle(); }
  // A pixel of the client window at (X, Y) of its client area.
  TColor ClientPixel(int32_t X, int32_t Y) {
    const TPoint p = ClientToScreenPoint(X, Y);
    HDC dc = GetDC(nullptr);
    const TColor c = TColor(GetPixel(dc, p.X, p.Y));
    ReleaseDC(nullptr, dc);
    return c;
  }
  TPoint ClientToScreenPoint(int32_t X, int32_t Y) {
    POINT p{X, Y};
    ClientToScreen(Client(), &p);
    return p;
  }

  TForm* frame_ = nullptr;
  TTestSkin* frameSkin_ = nullptr;
  TTeCustomMenuBar* bar_ = nullptr;
  te_test::TSolidClient solid_;
};

// The skin answers the frame's client window: its background is the skin's client background,
// it lets the mouse through to the frame, and its sunken edge goes when it asks for its scroll bars.
TEST_F(TeFormMDI, ClientWindowShowsTheSkinAndLetsTheMouseThrough) {
  ASSERT_NE(Client(), nullptr);
  RedrawWindow(Client(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ui_test::Pump();
  EXPECT_EQ(ClientPixel(40, 40), TColor(ColorToRGB(clRed))) << "the skin's client background";

  const TPoint inside = ClientToScreenPoint(40, 40);
  EXPECT_EQ(SendMessageA(Client(), WM_NCHITTEST, 0, MAKELPARAM(WORD(inside.X), WORD(inside.Y))),
            LRESULT(HTTRANSPARENT));

  ASSERT_NE(GetWindowLongA(Client(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(SendMessageA(Client(), 0x3F, 0, 0), 0);
  EXPECT_EQ(GetWindowLongA(Client(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

// A maximised skinned child fills the client window (also when the frame grows), its caption joins
// the frame's and the frame's menu bar shows the window buttons; restored through the bar's
// button, all of that goes back.
TEST_F(TeFormMDI, MaximisedChildJoinsTheFrame) {
  TForm* child = Child("Child");
  ASSERT_EQ(::GetParent(child->Handle()), Client());
  TTeCustomForm* skin = SkinOf(child);
  EXPECT_FALSE(skin->IsMDIChildMaximized());
  EXPECT_FALSE(bar_->WindowButton(0)->GetVisible());

  skin->Maximize();
  ui_test::Pump();
  EXPECT_EQ(frame_->GetText(), "Frame - [Child]");
  EXPECT_TRUE(skin->IsMDIChildMaximized());
  EXPECT_TRUE(frameSkin_->IsMDIChildMaximized());
  RECT client{};
  GetClientRect(Client(), &client);
  EXPECT_EQ(te_test::RectText(child->GetBoundsRect()), te_test::RectText(client));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(bar_->WindowButton(i)->GetVisible()) << i;
  EXPECT_EQ(bar_->MDIChildHook(), skin);

  // The child's caption follows into the frame's.
  child->SetCaption("Renamed");
  ui_test::Pump();
  EXPECT_EQ(frame_->GetText(), "Frame - [Renamed]");

  // The frame grows: the maximised child keeps filling the client window.
  frame_->SetBounds(50, 50, 600, 450);
  ui_test::Pump();
  GetClientRect(Client(), &client);
  EXPECT_EQ(te_test::RectText(child->GetBoundsRect()), te_test::RectText(client));

  // The bar's restore button restores the child.
  ASSERT_EQ(bar_->WindowButton(2)->MDIKind, kmkRestore);
  bar_->WindowButton(2)->Click();
  ui_test::Pump();
  EXPECT_EQ(skin->GetWindowState(), kwsNormal);
  EXPECT_EQ(frame_->GetText(), "Frame");
  EXPECT_FALSE(frameSkin_->IsMDIChildMaximized());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(bar_->WindowButton(i)->GetVisible()) << i;
  EXPECT_EQ(te_test::RectText(child->GetBoundsRect()), te_test::RectText(TRect{10, 10, 210, 160}));
}

// The maximised look passes to the child activated next.
TEST_F(TeFormMDI, TheMaximisedLookPassesToTheNextActiveChild) {
  TForm* first = Child("First");
  SkinOf(first)->Maximize();
  ui_test::Pump();
  TForm* second = Child("Second");
  ui_test::Pump();
  EXPECT_EQ(frame_->ActiveMDIChild(), second);
  EXPECT_EQ(SkinOf(second)->GetWindowState(), kwsMaximized);
  EXPECT_EQ(frame_->GetText(), "Frame - [Second]");
}

// Closing a skinned MDI child minimises it (with the minimise icon) instead of hiding it.
TEST_F(TeFormMDI, ClosingAChildMinimisesIt) {
  TForm* child = Child("Child");
  TTeCustomForm* skin = SkinOf(child);
  skin->Close();
  ui_test::Pump();
  EXPECT_EQ(skin->GetWindowState(), kwsMinimized);
  EXPECT_TRUE(child->GetVisible());
}

}  // namespace
