// The form skin's frame geometry and non-client messages on a real window of the headless display:
// the client rectangle per border style, caption-button places, hit-test zones and their answers,
// the size limits of WM_WINDOWPOSCHANGING and the region with a shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/gdi/Gdi.h"
#include "tests/themed_controls/FormSkinUtil.h"
#include "tests/themed_controls/TeTestUtil.h"

namespace {

using te_test::RectText;
using te_test::SkinTest;
using te_test::TTestSkin;


class TeFormGeometry : public SkinTest {};

// Each border style: the client area the window manager placed is the skin's border rectangle,
// and changing the style keeps the client size.
TEST_F(TeFormGeometry, BorderRectPerStyleIsTheClientAreaAndKeepsTheClientSize) {
  MakeSkin();
  const TTeFormMetrics& m = FormMetrics();
  const int32_t clientW = form_->GetClientWidth(), clientH = form_->GetClientHeight();
  struct Case {
    TTeBorderStyle Style;
    int32_t Left, Top;  // of the border rectangle
  };
  const Case cases[] = {{kbsStandard, m.FrameWidth, m.FrameWidth + m.CaptionHeight},
                        {kbsToolWindow, m.FrameWidth, m.FrameWidth + m.SmallCaptionHeight},
                        {kbsNone, 0, 0}};
  for (const Case& c : cases) {
    skin_->SetBorderStyle(c.Style);
    TRect b;
    skin_->GetBorderRect(b);
    const std::string name = std::to_string(int(c.Style));
    EXPECT_EQ(RectText(b), RectText(::Rect(c.Left, c.Top, skin_->WindowWidth() - c.Left,
                                          skin_->WindowHeight() - (c.Style == kbsNone ? 0 : m.FrameWidth))))
        << name;
    EXPECT_EQ(RectText(ClientInWindow()), RectText(b)) << name;
    EXPECT_EQ(form_->GetClientWidth(), clientW) << name;
    EXPECT_EQ(form_->GetClientHeight(), clientH) << name;
    EXPECT_EQ(skin_->WindowWidth(), WindowRect().Width()) << name;
    EXPECT_EQ(RectText(skin_->GetClientSizeRect()), RectText(::Rect(0, 0, clientW, clientH))) << name;
  }
}

// With a shadow the window grows by the band and the client area stays inside the visible part;
// the region is the window joined with its copy moved by the band.
TEST_F(TeFormGeometry, ShadowBandLiesOutsideTheClientAreaAndInTheRegion) {
  MakeSkin([](TTestSkin* s) {
    s->GetShadow()->SetEnabled(true);
    s->GetShadow()->SetSize(4);
  });
  EXPECT_EQ(skin_->FullWidth(), skin_->WindowWidth() + 4);
  EXPECT_EQ(skin_->FullHeight(), skin_->WindowHeight() + 4);
  EXPECT_EQ(WindowRect().Width(), skin_->FullWidth());
  TRect b;
  skin_->GetBorderRect(b);
  EXPECT_EQ(RectText(ClientInWindow()), RectText(b));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Wnd(), region), ERROR);
  const int32_t w = skin_->WindowWidth(), h = skin_->WindowHeight();
  EXPECT_TRUE(PtInRegion(region, w + 3, h + 3));
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_FALSE(PtInRegion(region, 0, h + 3));
  EXPECT_FALSE(PtInRegion(region, w + 3, 0));
  DeleteObject(region);
}

struct ButtonCase {
  const char* Name;
  TTeBorderStyle Style;
  TTeWindowState State;
  bool Styled;
  // close, maximise, minimise, roll-up, tray, help, system menu
  std::vector<TRect> Rects;
};

// Where the caption buttons sit on a 300-wide window (frame 4, caption 19, small caption 16).
TEST_F(TeFormGeometry, CaptionButtonRectsPerStyleStateAndLook) {
  const TRect none;
  const ButtonCase cases[] = {
      {"classic",
       kbsStandard,
       kwsNormal,
       false,
       {{278, 7, 294, 21}, {260, 7, 276, 21}, {244, 7, 260, 21}, {226, 7, 242, 21}, {210, 7, 226, 21},
        {192, 7, 208, 21}, {4, 5, 22, 23}}},
      {"classic minimised",
       kbsStandard,
       kwsMinimized,
       false,
       {{278, 7, 294, 21}, none, {260, 7, 276, 21}, none, none, none, {4, 5, 22, 23}}},
      {"classic rolled up", kbsStandard, kwsRollup, false,
       {{278, 7, 294, 21}, {260, 7, 276, 21}, {244, 7, 260, 21}, {226, 7, 242, 21}, {210, 7, 226, 21}, none,
        {4, 5, 22, 23}}},
      {"tool window", kbsToolWindow, kwsNormal, false, {{281, 7, 294, 18}, none, none, none, none, none, none}},
      // The styled frame has no roll-up or tray button: with roll-up among the icons, help goes too.
      {"styled",
       kbsStandard,
       kwsNormal,
       true,
       {{280, 6, 294, 20}, {264, 6, 278, 20}, {248, 6, 262, 20}, none, none, none, {4, 5, 22, 23}}},
  };
  MakeSkin([this](TTestSkin* s) { s->SetBorderIcons(AllIcons()); });
  const TTeBorderIcon kinds[] = {kbiClose, kbiMaximize, kbiMinimize, kbiRollup, kbiTray, kbiHelp, kbiSystemMenu};
  for (const ButtonCase& c : cases) {
    std::unique_ptr<te_test::TRecordingVisualStyles> styles;
    if (c.Styled) styles = std::make_unique<te_test::TRecordingVisualStyles>();
    skin_->SetBorderStyle(c.Style);
    form_->SetBounds(100, 100, 300, 200);
    skin_->ForceState(c.State);
    for (size_t i = 0; i < std::size(kinds); ++i) {
      TRect r;
      skin_->GetButtonRect(kinds[i], r);
      EXPECT_EQ(RectText(r), RectText(c.Rects[i])) << c.Name << " button " << int(kinds[i]);
    }
    skin_->ForceState(kwsNormal);
  }
  // A button whose icon is not chosen has no place.
  skin_->SetBorderStyle(kbsStandard);
  skin_->SetBorderIcons({kbiClose});
  TRect r;
  skin_->GetButtonRect(kbiMaximize, r);
  EXPECT_TRUE(RectIsEmpty(r));
}

struct HitCase {
  int32_t X, Y;
  TTeFormHit Hit;
};

// The parts of a normal 300 x 200 window (border rectangle (4, 23, 296, 196)); corner zones are
// 20 pixels long, and the first row and column of the bottom and right bands are frame too.
TEST_F(TeFormGeometry, HitTestZones) {
  MakeSkin();
  TRect b;
  skin_->GetBorderRect(b);
  ASSERT_EQ(RectText(b), RectText(::Rect(4, 23, 296, 196)));
  const HitCase normal[] = {
      {150, 10, kfhCaption},   {285, 10, kfhClose},      {265, 10, kfhMaximize},    {250, 10, kfhMinimize},
      {230, 10, kfhRollup},    {215, 10, kfhTray},       {10, 10, kfhSysMenu},      {19, 2, kfhTopLeft},
      {20, 2, kfhTop},         {280, 2, kfhTop},         {281, 2, kfhTopRight},     {2, 100, kfhLeft},
      {2, 19, kfhTopLeft},     {2, 180, kfhLeft},        {2, 181, kfhBottomLeft},   {297, 100, kfhRight},
      {296, 100, kfhRight},    {295, 100, kfhClient},    {150, 196, kfhBottom},     {150, 195, kfhClient},
      {150, 199, kfhBottom},   {10, 198, kfhBottomLeft}, {290, 198, kfhBottomRight}, {150, 100, kfhClient},
  };
  for (const HitCase& c : normal)
    EXPECT_EQ(int(skin_->HitTest(c.X, c.Y)), int(c.Hit)) << c.X << "," << c.Y;
  // Maximised, minimised and rolled up: the edges are no longer sizing zones.
  for (TTeWindowState state : {kwsMaximized, kwsRollup}) {
    skin_->ForceState(state);
    const HitCase fixed[] = {{2, 100, kfhClient}, {150, 2, kfhCaption}, {150, 10, kfhCaption}, {285, 10, kfhClose}};
    for (const HitCase& c : fixed)
      EXPECT_EQ(int(skin_->HitTest(c.X, c.Y)), int(c.Hit)) << int(state) << " " << c.X << "," << c.Y;
  }
  skin_->ForceState(kwsNormal);
  // Without a frame everything is client.
  skin_->SetBorderStyle(kbsNone);
  EXPECT_EQ(int(skin_->HitTest(1, 1)), int(kfhClient));
  EXPECT_EQ(int(skin_->HitTest(skin_->WindowWidth() - 1, skin_->WindowHeight() - 1)), int(kfhClient));
}

// What WM_NCHITTEST answers, through the window procedure, with the drag settings.
TEST_F(TeFormGeometry, NonClientHitTestAnswers) {
  MakeSkin([this](TTestSkin* s) { s->SetBorderIcons(AllIcons()); });
  auto ask = [&](int32_t x, int32_t y) {
    const TPoint p = OnScreen(x, y);
    return SendMessageA(Wnd(), WM_NCHITTEST, 0, MAKELPARAM(WORD(p.X), WORD(p.Y)));
  };
  struct Case {
    int32_t X, Y;
    LRESULT Answer;
  };
  const Case cases[] = {{150, 10, HTCAPTION}, {2, 100, HTLEFT},      {150, 2, HTTOP},         {297, 100, HTRIGHT},
                        {150, 198, HTBOTTOM}, {2, 2, HTTOPLEFT},     {297, 2, HTTOPRIGHT},    {2, 198, HTBOTTOMLEFT},
                        {297, 198, HTBOTTOMRIGHT}, {285, 10, HTCLOSE}, {265, 10, HTMAXBUTTON}, {250, 10, HTMINBUTTON},
                        {230, 10, HTMINBUTTON}, {215, 10, HTMINBUTTON}, {10, 10, HTMINBUTTON}, {195, 10, HTHELP},
                        {150, 100, HTCLIENT}};
  for (const Case& c : cases) EXPECT_EQ(ask(c.X, c.Y), c.Answer) << c.X << "," << c.Y;
  skin_->GetDragging()->Moveable = false;
  EXPECT_EQ(ask(150, 10), HTCLIENT);
  skin_->GetDragging()->Moveable = true;
  skin_->GetDragging()->Sizeable = false;
  EXPECT_EQ(ask(2, 100), HTCLIENT);
  EXPECT_EQ(ask(150, 10), HTCAPTION);
  skin_->GetDragging()->Sizeable = true;
  skin_->ForceState(kwsMaximized);
  EXPECT_EQ(ask(150, 2), HTCAPTION);
  skin_->ForceState(kwsNormal);
}

// The size limits of every position change: 150 x 40 at least unless the constraints say
// otherwise, the maximised rectangle (work area plus the frame outside it) at most.
TEST_F(TeFormGeometry, PositionChangesAreClampedToTheTrackSizes) {
  MakeSkin();
  form_->SetBounds(100, 100, 50, 20);
  EXPECT_EQ(WindowRect().Width(), 150);
  EXPECT_EQ(WindowRect().Height(), 40);
  TTeFormMetrics m = FormMetrics();
  const TRect work = WorkAreaBounds();
  form_->SetBounds(0, 0, 5000, 5000);
  EXPECT_EQ(WindowRect().Width(), work.Width() + 2 * m.FrameWidth);
  EXPECT_EQ(WindowRect().Height(), work.Height() + 2 * m.FrameWidth);
  TSizeConstraints limits(nullptr);
  limits.SetMinWidth(220);
  limits.SetMinHeight(90);
  limits.SetMaxWidth(400);
  skin_->SetConstraints(&limits);
  form_->SetBounds(100, 100, 50, 20);
  EXPECT_EQ(WindowRect().Width(), 220);
  EXPECT_EQ(WindowRect().Height(), 90);
  form_->SetBounds(100, 100, 900, 300);
  EXPECT_EQ(WindowRect().Width(), 400);
  EXPECT_EQ(WindowRect().Height(), 300);
  // The skin's own width and height follow the real size changes only.
  EXPECT_EQ(skin_->WindowWidth(), 400);
  EXPECT_EQ(skin_->WindowHeight(), 300);
}

// The control library finds the skin of a control's form; an inactive skin is not found.
TEST_F(TeFormGeometry, FindFormHookClimbsToTheForm) {
  MakeSkin();
  auto* panel = new TPanel(form_);
  panel->SetParent(form_);
  auto* inner = new TPanel(form_);
  inner->SetParent(panel);
  EXPECT_EQ(FindFormHook(inner), skin_);
  skin_->SetActive(false);
  EXPECT_EQ(FindFormHook(inner), nullptr);
  skin_->SetActive(true);
  EXPECT_EQ(FindFormHook(nullptr), nullptr);
}

}  // namespace
