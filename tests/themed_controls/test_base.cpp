// The control bases: content rectangle, border and bevel rules, blending and buffering rules, the
// paint pipeline's pixels in each buffering mode, a transparent child over a themed parent, the
// alpha of a blended picture, hot and focus state, the scroll bars of the windowed base and the
// published options.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_winxp.h"

namespace {

using ui_test::UiTest;

// A windowed base that paints its content in one colour (or two halves), and records the
// requests its children send and the scroll messages it gets.
class TProbe : public TTeCustomControl {
 public:
  // The rule tests pass nullptr and keep the probe on the stack, so each case's probe lives only
  // for one pass of its loop.
  explicit TProbe(TComponent* AOwner) : TTeCustomControl(AOwner) {}
  using TTeCustomControl::ScrollBarMode;
  using TTeCustomControl::ScrollBarsLocked;
  // Left at clNone, PaintContent falls through to the base's own content; any other colour fills
  // the whole content rectangle.
  TColor Content = clNone;  // clNone: the base's content
  // Painted over the content from its horizontal midpoint to its right edge: content (2, 2, 58,
  // 38) gives (30, 2, 58, 38).
  TColor RightHalf = clNone;
  // Copies of the records that arrive through WM_ERASEBKGND's LParam, so the list holds values and
  // not pointers into the sender's record.
  std::vector<TTeEraseRequest> Requests;
  // One entry a scroll message: "H" or "V", then WParam, a comma and LParam, as in "V1,5".
  std::vector<std::string> Scrolls;

  // When set, PaintContent throws before drawing anything, so the failed-paint test can see what
  // the pipeline leaves behind.
  bool Fail = false;

  void PaintContent() override {
    if (Fail) throw EInvalidOperation("paint failed");
    if (Content == clNone) return TTeCustomControl::PaintContent();
    TRect r;
    GetContentRect(r);
    FillRectColor(Canvas(), r, Content);
    // Integer midpoint: left 2 and right 58 give 30, so the right half covers x 30 to 57.
    if (RightHalf != clNone) FillRectColor(Canvas(), {(r.Left + r.Right) / 2, r.Top, r.Right, r.Bottom}, RightHalf);
  }
  void Dispatch(TMessage& m) override {
    // An LParam of zero, or one equal to WParam, is not taken as a request record and is not
    // dereferenced.
    if (m.Msg == WM_ERASEBKGND && m.LParam && m.LParam != LPARAM(m.WParam))
      Requests.push_back(*reinterpret_cast<const TTeEraseRequest*>(m.LParam));
    if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL)
      Scrolls.push_back(std::string(m.Msg == WM_HSCROLL ? "H" : "V") + std::to_string(m.WParam) + "," +
                        std::to_string(m.LParam));
    // The probe only watches: every message still reaches the base, after it has been recorded.
    TTeCustomControl::Dispatch(m);
  }
};

// A windowless base with nothing overridden, so it paints exactly as the base does.
class TGraphicProbe : public TTeGraphicControl {
 public:
  explicit TGraphicProbe(TComponent* AOwner) : TTeGraphicControl(AOwner) {}
};

// A windowless control whose paint is given by the test.
class TGraphicScribble : public TTeGraphicControl {
 public:
  explicit TGraphicScribble(TComponent* AOwner) : TTeGraphicControl(AOwner) {}
  // Must be set before the first paint: calling an empty std::function throws
  // std::bad_function_call.
  std::function<void(TCanvas*)> Scribble;
  void PaintContent() override { Scribble(Canvas()); }
};

// 0x00RRGGBB of a colour, as the screen holds it.
uint32_t ColorRgb(TColor c) { return ColorToPixel(c, 255) & 0x00FFFFFF; }

// Pending paints are flushed first, or the composed screen could show an older frame; the point is
// converted from client to screen coordinates and only the colour bytes are kept.
uint32_t ScreenRgb(TControl* c, int x, int y) {
  FlushPaint();
  TPoint p = c->ClientToScreen({x, y});
  return ComposeScreen().Row(p.Y)[p.X] & 0x00FFFFFF;
}

// Each test gets its own fixture, so form_ starts null in each one and is then shared by every
// control that test places.
class TeBase : public UiTest {
 protected:
  // A shown form of the given colour with a control of class T at Bounds.
  template <class T>
  T* Place(TRect bounds, TColor formColor = clWhite) {
    // Only the first Place makes and shows the form, so the colour given with a later call is
    // ignored.
    if (!form_) {
      form_ = NewForm(200, 120);
      form_->SetColor(formColor);
      ShowForm(form_);
    }
    // Names count up from "C1", so each control on the form has a name of its own, and a failing
    // check's message can name it.
    auto* c = ui_test::Make<T>(form_, form_, ("C" + std::to_string(++made_)).c_str(), bounds);
    ui_test::Pump();
    return c;
  }
  TForm* form_ = nullptr;
  int made_ = 0;
};

// ============================================================================ rules without a window

TEST(TeBaseRules, ContentRectShrinksByBorderAndCountedBevelsOnTheGivenSides) {
  // Bounds default to 100 x 30. In the second case the left edge moves by the border (1) plus two
  // lowered bevels of 2, giving 5, while the other sides move by the border only. In the third,
  // only the raised outer cut counts, giving 3 on each side.
  struct Case {
    int bevelWidth;
    TTeBevelCut inner, outer;
    int border;
    TTeBevelSides sides;
    TRect expected;
  } cases[] = {
      {0, kbvLowered, kbvLowered, 0, {kbsLeft, kbsTop, kbsRight, kbsBottom}, {0, 0, 100, 30}},
      {2, kbvLowered, kbvLowered, 1, {kbsLeft}, {5, 1, 99, 29}},
      {3, kbvNone, kbvRaised, 0, {kbsLeft, kbsTop, kbsRight, kbsBottom}, {3, 3, 97, 27}},
      {5, kbvNone, kbvNone, 2, {kbsLeft, kbsTop, kbsRight, kbsBottom}, {2, 2, 98, 28}},
      {1, kbvSpace, kbvBorder, 0, {kbsTop, kbsBottom}, {0, 2, 100, 28}},
  };
  // A fresh probe for each case, so no setting carries over from the case before.
  for (const Case& c : cases) {
    TProbe p(nullptr);
    p.SetBevelWidth(c.bevelWidth);
    p.SetBevelInner(c.inner);
    p.SetBevelOuter(c.outer);
    p.SetBorderWidth(c.border);
    p.SetBevelSides(c.sides);
    TRect r;
    p.GetContentRect(r);
    EXPECT_EQ(r, c.expected) << c.bevelWidth << " " << c.border;
    EXPECT_EQ(p.GetClientRect(), c.expected) << "no scroll bars: the client is the content";
  }
}

TEST(TeBaseRules, BevelKindSetsBothCutsAndAnExplicitCutClearsTheKind) {
  struct Case {
    TTeBevelKind kind;
    TTeBevelCut cut;
  } cases[] = {{kbkSingle, kbvLowered}, {kbkTile, kbvLowered}, {kbkSoft, kbvLowered},
               {kbkBorder, kbvBorder},  {kbkFlat, kbvFlatBorder}};
  // Inner and outer are first set to other cuts, so each check shows that the kind really
  // overwrote both of them.
  for (const Case& c : cases) {
    TProbe p(nullptr);
    p.SetBevelInner(kbvRaised);
    p.SetBevelOuter(kbvSpace);
    p.SetBevelKind(c.kind);
    EXPECT_EQ(p.GetBevelInner(), c.cut) << int(c.kind);
    EXPECT_EQ(p.GetBevelOuter(), c.cut) << int(c.kind);
  }
  TProbe p(nullptr);
  p.SetBevelKind(kbkFlat);
  p.SetBevelKind(kbkNone);
  EXPECT_EQ(p.GetBevelInner(), kbvFlatBorder) << "none keeps the cuts";
  p.SetBevelKind(kbkBorder);
  // An explicit cut after kbkBorder puts the kind back to kbkNone, yet the other cut keeps the
  // value the kind gave it.
  p.SetBevelOuter(kbvRaised);
  EXPECT_EQ(p.GetBevelKind(), kbkNone);
  EXPECT_EQ(p.GetBevelInner(), kbvBorder);
}

TEST(TeBaseRules, BlendingNeedsABufferOnBothBases) {
  TProbe w(nullptr);
  w.GetBlending()->SetEnabled(true);  // through the change notification
  EXPECT_EQ(w.GetPerformance(), kspDoubleBuffer);
  // With blending on, kspNoBuffer is refused, while kspSharedBuffer is still accepted as a buffer.
  w.SetPerformance(kspNoBuffer);
  EXPECT_EQ(w.GetPerformance(), kspDoubleBuffer) << "refused while blending";
  w.SetPerformance(kspSharedBuffer);
  EXPECT_EQ(w.GetPerformance(), kspSharedBuffer);
  w.GetBlending()->SetEnabled(false);
  w.SetPerformance(kspNoBuffer);
  EXPECT_EQ(w.GetPerformance(), kspNoBuffer);

  TGraphicProbe g(nullptr);
  TTeBlending on;
  on.SetEnabled(true);
  on.SetValue(90);
  g.GetBlending()->SetEnabled(true);
  EXPECT_EQ(g.GetPerformance(), kspNoBuffer) << "the windowless base's option is not wired";
  // Assigning a whole option carries its enabled flag and its value of 90 over, and this time the
  // buffer follows.
  g.SetBlending(&on);
  EXPECT_EQ(g.GetPerformance(), kspDoubleBuffer);
  EXPECT_EQ(g.GetBlending()->GetValue(), 90);
  g.SetPerformance(kspNoBuffer);
  EXPECT_EQ(g.GetPerformance(), kspDoubleBuffer);
}

TEST(TeBaseRules, OptionsArePublishedNestedAndTheClassesKnownByName) {
  TProbe p(nullptr);
  // The default value is 150; the write of 300 below comes back clamped to 255.
  EXPECT_EQ(GetOrdProp(&p, "Blending.Value"), 150);
  SetOrdProp(&p, "Blending.Enabled", 1);
  EXPECT_EQ(GetEnumProp(&p, "Performance"), "kspDoubleBuffer");
  SetOrdProp(&p, "Blending.Value", 300);
  EXPECT_EQ(p.GetBlending()->GetValue(), 255);
  EXPECT_NE(GetClass("TTeBlending"), nullptr);
  EXPECT_EQ(p.GetColor(), clBtnFace);
  EXPECT_EQ(p.GetBoundsRect(), (TRect{0, 0, 100, 30}));
  EXPECT_TRUE(p.ControlStyle.Contains(csOpaque));
}

// ============================================================================ pipeline pixels

TEST_F(TeBase, EachBufferingModeGivesTheSamePixels) {
  // New controls for each mode, deleted at the end of the pass, so each mode paints on a bare
  // form.
  for (TTePerformance mode : {kspNoBuffer, kspSharedBuffer, kspDoubleBuffer}) {
    auto* w = Place<TProbe>({10, 10, 50, 30});
    w->SetColor(clYellow);
    w->Content = clBlue;
    w->SetBevelWidth(1);
    w->SetBevelOuter(kbvRaised);
    w->SetBevelInner(kbvLowered);
    w->SetBorderWidth(1);
    w->SetPerformance(mode);
    auto* g = Place<TGraphicProbe>({60, 10, 80, 30});
    g->SetColor(clLime);
    g->SetPerformance(mode);
    struct Px {
      TControl* c;
      int x, y;
      TColor color;
    } expect[] = {
        {w, 0, 0, clBtnHighlight}, {w, 39, 19, cl3DDkShadow}, {w, 1, 1, cl3DDkShadow}, {w, 38, 18, clBtnFace},
        {w, 2, 2, clYellow},       {w, 37, 17, clYellow},     {w, 3, 3, clBlue},       {w, 36, 16, clBlue},
        {g, 0, 0, clLime},         {g, 19, 19, clLime},       {g, 20, 19, clWhite},
    };
    for (const Px& e : expect)
      EXPECT_EQ(ScreenRgb(e.c, e.x, e.y), ColorRgb(e.color)) << "mode " << int(mode) << " at " << e.c->GetName()
                                                              << " " << e.x << "," << e.y;
    delete w;
    delete g;
  }
  // Sized once, to the screen at unit start plus 500 each way.
  EXPECT_EQ(SharedPaintBuffer()->Width(), SharedPaintBufferSize().cx);
  EXPECT_EQ(SharedPaintBuffer()->Height(), SharedPaintBufferSize().cy);
}

// A control too large for a bitmap of its own (as a damaged definition can make it) still paints
// what shows, unbuffered, instead of raising at every paint.
TEST_F(TeBase, DoubleBufferedControlTooLargeForABitmapPaintsUnbuffered) {
  // The height is far beyond what one bitmap can hold; only the corner at (5, 5) is checked, which
  // is on screen.
  auto* w = Place<TProbe>({10, 10, 299, 10 + 1930660});
  w->SetColor(clYellow);
  w->Content = clBlue;
  w->SetPerformance(kspDoubleBuffer);
  EXPECT_EQ(ScreenRgb(w, 5, 5), ColorRgb(clBlue));
  delete w;
}

// A transparent child shows its themed parent's border and content, asked for through the
// request record, whatever the child's kind and buffering.
TEST_F(TeBase, TransparentChildShowsTheThemedParentThroughTheRequestRecord) {
  // Two kinds times three buffering modes: six children, each on a parent made for it alone.
  for (bool windowed : {false, true}) {
    for (TTePerformance mode : {kspNoBuffer, kspSharedBuffer, kspDoubleBuffer}) {
      auto* p = Place<TProbe>({10, 10, 70, 50});
      p->SetColor(clYellow);
      p->SetBorderWidth(2);
      p->Content = clBlue;
      p->RightHalf = clLime;  // content (2, 2, 58, 38): the right half starts at x 30
      TControl* child;
      // The child spans the parent's midpoint. Child x 3 is parent x 28 (blue), child x 7 is
      // parent x 32 (lime), and child y 1 falls in the parent's 2-pixel border (yellow).
      TRect bounds{25, 0, 35, 10};
      if (windowed) {
        auto* c = ui_test::Make<TProbe>(form_, p, "Child", bounds);
        c->SetTransparent(true);
        c->SetPerformance(mode);
        child = c;
      } else {
        auto* c = ui_test::Make<TGraphicProbe>(form_, p, "Child", bounds);
        c->SetTransparent(true);
        c->SetPerformance(mode);
        child = c;
      }
      ui_test::Pump();
      std::string what = std::string(windowed ? "windowed" : "windowless") + " mode " + std::to_string(mode);
      EXPECT_EQ(ScreenRgb(child, 1, 1), ColorRgb(clYellow)) << what;
      EXPECT_EQ(ScreenRgb(child, 3, 5), ColorRgb(clBlue)) << what;
      EXPECT_EQ(ScreenRgb(child, 7, 5), ColorRgb(clLime)) << what;
      ASSERT_FALSE(p->Requests.empty()) << what;
      EXPECT_EQ(p->Requests.back().Mode, 1) << what;
      EXPECT_EQ(p->Requests.back().Bounds, bounds) << what;
      // The child is deleted before its parent, so the parent's request list is never read after
      // the parent is gone.
      delete child;
      delete p;
    }
  }
}

TEST_F(TeBase, EraseWithoutARequestPaintsNothingAndAlwaysAnswersErased) {
  auto* p = Place<TProbe>({10, 10, 30, 20});
  p->Content = clBlue;
  TTeBitmap b;
  b.SetSize(30, 20);
  b.Fill(0xFF123456);
  // The bitmap's DC without a request: the answer is 1, yet the fill colour is untouched.
  EXPECT_EQ(p->Perform(WM_ERASEBKGND, WPARAM(b.DC()), 0), 1);
  EXPECT_EQ(b.GetPixel(5, 5), 0xFF123456u);
  EXPECT_EQ(p->Perform(WM_ERASEBKGND, 0, 0), 1);
  TTeEraseRequest request;
  // A default-made request record in LParam makes the probe paint its blue content into the
  // bitmap's DC.
  EXPECT_EQ(p->Perform(WM_ERASEBKGND, WPARAM(b.DC()), LPARAM(&request)), 1);
  EXPECT_EQ(te_test::Rgb(b.GetPixel(5, 5)), ColorRgb(clBlue));
}

// A paint that fails leaves the canvas on its own DC and frees its buffer: the next paint works.
TEST_F(TeBase, AFailedPaintGivesTheCanvasBack) {
  // Only the buffered modes, whose paint takes a buffer that must be given back when the paint
  // throws.
  for (TTePerformance mode : {kspSharedBuffer, kspDoubleBuffer}) {
    auto* p = Place<TProbe>({10, 10, 30, 20});
    p->Content = clBlue;
    p->SetPerformance(mode);
    TTeBitmap b;
    b.SetSize(30, 20);
    p->Fail = true;
    EXPECT_THROW(p->Perform(WM_PAINT, WPARAM(b.DC()), 0), EInvalidOperation);
    // The exception has already left Perform, yet the canvas no longer holds a handle.
    EXPECT_FALSE(p->Canvas()->HandleAllocated()) << int(mode);
    p->Fail = false;
    p->Perform(WM_PAINT, WPARAM(b.DC()), 0);
    EXPECT_EQ(te_test::Rgb(b.GetPixel(5, 5)), ColorRgb(clBlue)) << int(mode);
    delete p;
  }
}

// Each double-buffered paint starts on a buffer as new: zero pixels and a device context in its
// first state, whatever the paint before left in them.
TEST_F(TeBase, ADoubleBufferedPaintStartsOnANewBuffer) {
  auto* messy = Place<TGraphicScribble>({10, 10, 30, 30});
  auto* tidy = Place<TGraphicScribble>({40, 10, 60, 30});
  // Each call leaves the DC in a changed state: origin moved by (3, 2), the clip cut to a single
  // pixel, the XOR raster operation and extra character spacing.
  messy->Scribble = [](TCanvas* c) {
    FillRectColor(c, {0, 0, 20, 20}, clRed);
    HDC dc = c->GetHandle();
    SetWindowOrgEx(dc, 3, 2, nullptr);
    IntersectClipRect(dc, 5, 5, 6, 6);
    SetROP2(dc, R2_XORPEN);
    SetTextCharacterExtra(dc, 4);
  };
  // If tidy's buffer kept messy's state, its blue square would be shifted and clipped, and its
  // lime line XORed.
  tidy->Scribble = [](TCanvas* c) {
    FillRectColor(c, {0, 0, 4, 4}, clBlue);
    c->MoveTo(0, 6);
    c->GetPen()->SetColor(clLime);
    c->LineTo(8, 6);
  };
  for (TGraphicScribble* g : {messy, tidy}) g->SetPerformance(kspDoubleBuffer);
  TTeBitmap target;
  target.SetSize(20, 20);
  // The target is refilled before each paint, so only the last paint, tidy after messy, decides
  // the pixels checked below.
  for (TGraphicScribble* g : {messy, tidy, messy, tidy}) {
    target.Fill(0xFF123456);
    g->Perform(WM_PAINT, WPARAM(target.DC()), 0);
  }
  EXPECT_EQ(target.GetPixel(0, 0) & 0x00FFFFFF, ColorRgb(clBlue));
  EXPECT_EQ(target.GetPixel(3, 3) & 0x00FFFFFF, ColorRgb(clBlue));
  EXPECT_EQ(target.GetPixel(7, 6) & 0x00FFFFFF, ColorRgb(clLime)) << "a copy pen at the origin";
  // The buffer is copied over the whole target, so a pixel tidy never paints reads as the new
  // buffer's zero, alpha included.
  EXPECT_EQ(target.GetPixel(10, 10), 0u) << "nothing painted there: a new buffer's zero";
}

// The blended picture is the control's pixels at the blending alpha over the parent's; the
// buffer keeps the blended alpha.
TEST_F(TeBase, BlendingLaysThePictureOverTheParentWithTheLowByteAsAlpha) {
  struct Case {
    int value;
    uint32_t rgb;
  } cases[] = {{0, 0xFF0000}, {128, 0x7F0080}, {255, 0x0000FF}};
  for (const Case& c : cases) {
    auto* w = Place<TProbe>({10, 10, 40, 30}, clRed);
    w->Content = clBlue;
    // The shared buffer keeps the last blended picture, so the case for 128 can read its alpha
    // afterwards.
    w->SetPerformance(kspSharedBuffer);
    w->GetBlending()->SetValue(c.value);
    w->GetBlending()->SetEnabled(true);
    EXPECT_EQ(ScreenRgb(w, 5, 5), c.rgb) << c.value;
    if (c.value == 128) {
      // Blue at alpha 128 over opaque red: R (0 + 127), B (128 + 0), A (64 + 127).
      EXPECT_EQ(SharedPaintBuffer()->GetPixel(5, 5), 0xBF7F0080u);
    }
    delete w;
  }
}

// ============================================================================ hot and focus state

TEST_F(TeBase, HotAndFocusStatesReachTheBorderPainter) {
  // The recording library stays in force until vs goes at the end of the test, which then puts the
  // previous users back.
  te_test::TRecordingVisualStyles vs;
  ASSERT_TRUE(vs.Loaded);
  std::vector<std::pair<int, int>>& drawn = te_test::TRecordingVisualStyles::Drawn();

  auto* w = Place<TProbe>({10, 10, 50, 30});
  w->SetBorderWidth(1);
  w->SetTabStop(true);
  std::vector<std::string> events;
  w->OnMouseEnter = TNotifyEvent::Lambda([&](TObject*) { events.push_back("enter"); });
  w->OnMouseLeave = TNotifyEvent::Lambda([&](TObject*) { events.push_back("leave"); });
  auto paintedState = [&] {
    drawn.clear();
    w->Invalidate();
    FlushPaint();
    // Part times ten plus state: part 1 in state 2 reads 12, and -1 means no themed background was
    // drawn.
    return drawn.empty() ? -1 : drawn.back().first * 10 + drawn.back().second;
  };
  EXPECT_EQ(paintedState(), 11) << "Edit part 1, normal";
  ui_test::MoveTo(At(w, 5, 5));
  EXPECT_TRUE(w->MouseInControl());
  EXPECT_EQ(paintedState(), 12) << "hot";
  w->SetFocus();
  ui_test::Pump();
  EXPECT_TRUE(w->HasFocus());
  EXPECT_EQ(paintedState(), 13) << "focused";
  // Disabling wins over the hot pointer and the focus that were still there when the paint ran.
  w->SetEnabled(false);
  EXPECT_EQ(paintedState(), 14) << "disabled";
  // x 60 lies past the 40-wide control, so the pointer leaves it and the leave event fires.
  ui_test::MoveTo(At(w, 60, 5));
  EXPECT_FALSE(w->MouseInControl());
  EXPECT_FALSE(w->HasFocus()) << "disabling took the focus";
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));

  // With visual styles off the border is drawn without the library, so nothing is recorded.
  w->SetAllowVisualStyles(false);
  EXPECT_EQ(paintedState(), -1) << "classic look";
  delete w;
}

// ============================================================================ scroll bars

TEST_F(TeBase, ScrollBarsTakeTheirPlacesAndPassTheirNotificationsOn) {
  // The form is made here instead of through Place, because the scroll-bar mode must be set before
  // the window exists. Mode 3 gives both bars, mode 1 only the horizontal one, as the checks below
  // expect.
  auto* w = new TProbe(form_ = NewForm(200, 120));
  ShowForm(form_);
  w->ScrollBarMode = 3;
  w->SetBorderWidth(2);
  w->SetBounds(10, 10, 100, 80);
  w->SetParent(form_);
  w->HandleNeeded();
  ASSERT_NE(w->HorzScrollBar(), nullptr);
  ASSERT_NE(w->VertScrollBar(), nullptr);
  // The bars' thickness. Inside the 2-pixel border of a 100 x 80 control, the horizontal bar runs
  // along the bottom and stops s short of the right edge, where the vertical bar stands.
  int s = GetSystemMetrics(SM_CYVTHUMB);
  EXPECT_EQ(w->HorzScrollBar()->GetBoundsRect(), (TRect{2, 78 - s, 98 - s, 78}));
  EXPECT_EQ(w->VertScrollBar()->GetBoundsRect(), (TRect{98 - s, 2, 98, 78 - s}));
  EXPECT_EQ(w->VertScrollBar()->GetKind(), sbVertical);
  EXPECT_EQ(w->GetClientRect(), (TRect{2, 2, 98 - s, 78 - s}));
  w->SetBounds(10, 10, 120, 90);
  EXPECT_EQ(w->HorzScrollBar()->GetBoundsRect(), (TRect{2, 88 - s, 118 - s, 88}));

  w->VertScrollBar()->SetPosition(7);
  int pos = 5;
  // The handler replaces pos with the bar's own position, which was set to 7 just before.
  w->VertScrollBar()->OnScroll(w->VertScrollBar(), kscLineDown, pos);
  EXPECT_EQ(pos, 7) << "the position is taken back from the bar";
  pos = 3;
  w->HorzScrollBar()->OnScroll(w->HorzScrollBar(), kscEndScroll, pos);
  w->ScrollBarsLocked = true;
  w->HorzScrollBar()->OnScroll(w->HorzScrollBar(), kscTrack, pos);
  // Two entries only: the track call made while the bars are locked sends nothing on to the probe.
  EXPECT_EQ(w->Scrolls, (std::vector<std::string>{"V1,5", "H8,3"}));

  // Made again with the window: the old bars go.
  w->ScrollBarMode = 1;
  w->RecreateWnd();
  w->HandleNeeded();
  EXPECT_NE(w->HorzScrollBar(), nullptr);
  EXPECT_EQ(w->VertScrollBar(), nullptr);
  // With no vertical bar the client reaches the right border at 118 and loses only the height of
  // the horizontal bar.
  EXPECT_EQ(w->GetClientRect(), (TRect{2, 2, 118, 88 - s}));
}

}  // namespace
