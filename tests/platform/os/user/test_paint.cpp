// Painting: what an invalidation repaints, clipping of children and siblings, erasing,
// synchronous updates, window regions on the screen and the caret.
#include <map>

#include "tests/platform/os/user/Harness.h"

using namespace user_test;

namespace {

// The painter fills the whole client rectangle, yet only the update region should change on the
// screen. Recording rcPaint shows what each paint was asked to cover.
class PaintTest : public UserTest {
 protected:
  // The window paints its client area in its colour and remembers each rcPaint.
  void Painter(HWND hwnd) {
    OnMessage(hwnd, [this](HWND h, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT all;
      GetClientRect(h, &all);
      // The colour is read when the paint happens. A test can change it between paints and see on
      // the screen which parts were repainted.
      HBRUSH b = CreateSolidBrush(colours[h]);
      FillRect(dc, &all, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      painted[h].push_back(ps.rcPaint);
      return true;
    });
  }
  std::map<HWND, COLORREF> colours;
  std::map<HWND, std::vector<RECT>> painted;
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kGrey = RGB(90, 90, 90);

// The test runs twice, with and without WS_CLIPCHILDREN on top. The invalid part (10, 10)-(50, 90)
// overlaps near (20..60, 20..60) and misses far (150..190). Every pixel checked inside near must
// stay blue in both runs.
TEST_F(PaintTest, InvalidatingPartRepaintsOnlyThatPartAndClipsChildren) {
  for (DWORD clip : {DWORD(WS_CLIPCHILDREN), DWORD(0)}) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE | clip, Bounds(0, 0, 200, 100));
    HWND near = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(20, 20, 40, 40), top);
    HWND far = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(150, 20, 40, 40), top);
    colours = {{top, kRed}, {near, kBlue}, {far, kGrey}};
    for (HWND h : {top, near, far}) Painter(h);
    // Painting is flushed and the records are cleared, so only paints caused by the invalidation
    // below are counted.
    FlushPaint();
    painted.clear();
    colours[top] = kGreen;
    RECT part = Rect(10, 10, 50, 90);
    InvalidateRect(top, &part, TRUE);
    Pump();
    ASSERT_EQ(painted[top].size(), 1u);
    EXPECT_EQ(painted[top][0], part);
    EXPECT_EQ(ScreenPixel(12, 12), Rgb(kGreen)) << "the invalid part painted again";
    EXPECT_EQ(ScreenPixel(100, 50), Rgb(kRed)) << "the rest kept its pixels";
    EXPECT_EQ(ScreenPixel(25, 25), Rgb(kBlue)) << "the child is never painted over";
    EXPECT_TRUE(painted[far].empty());
    if (clip)
      EXPECT_TRUE(painted[near].empty()) << "with WS_CLIPCHILDREN the child keeps its pixels untouched";
    else
      EXPECT_EQ(painted[near].size(), 1u) << "without it the child the parent painted over paints again";
    // Top is destroyed so that the second run starts on a screen it no longer covers.
    DestroyWindow(top);
  }
}

// Upper covers x 10..70 and lower covers 40..100, so they overlap over 40..70. Upper shows in that
// overlap. (50, 20) lies in the overlap, and (90, 20) belongs to lower alone.
TEST_F(PaintTest, SiblingsClipEachOtherOnlyWithClipSiblings) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, Bounds(0, 0, 200, 100));
  HWND upper = MakeWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Bounds(10, 10, 60, 60), top);
  HWND lower = MakeWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Bounds(40, 10, 60, 60), top);
  colours = {{top, kRed}, {upper, kBlue}, {lower, kGrey}};
  for (HWND h : {top, upper, lower}) Painter(h);
  FlushPaint();
  InvalidateRect(lower, nullptr, TRUE);
  UpdateWindow(lower);
  EXPECT_EQ(ScreenPixel(50, 20), Rgb(kBlue)) << "the window above is not painted over";
  EXPECT_EQ(ScreenPixel(90, 20), Rgb(kGrey));
  SetWindowLong(lower, GWL_STYLE, GetWindowLong(lower, GWL_STYLE) & ~WS_CLIPSIBLINGS);
  InvalidateRect(lower, nullptr, TRUE);
  UpdateWindow(lower);
  EXPECT_EQ(ScreenPixel(50, 20), Rgb(kGrey)) << "without WS_CLIPSIBLINGS it paints over";
}

// No painter is installed here, so the default handling paints. Invalidating without erase brings
// only WM_PAINT. With erase, WM_ERASEBKGND arrives while that paint is being handled, so it is
// logged after the WM_PAINT.
TEST_F(PaintTest, EraseComesWithThePaintThatAskedForIt) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 50, 50));
  FlushPaint();
  Log().clear();
  InvalidateRect(w, nullptr, FALSE);
  FlushPaint();
  EXPECT_EQ(MessageNumbers(w, {WM_ERASEBKGND, WM_PAINT}), std::vector<UINT>{WM_PAINT});
  Log().clear();
  InvalidateRect(w, nullptr, TRUE);
  FlushPaint();
  EXPECT_EQ(MessageNumbers(w, {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(ScreenPixel(10, 10), Rgb(GetSysColor(COLOR_WINDOW))) << "the class brush erased the background";
}

TEST_F(PaintTest, ValidationAndSynchronousUpdates) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
  FlushPaint();
  // The update rectangle bounds both invalid parts, (0, 0)-(60, 70). After a is validated, only b
  // remains.
  RECT a = Rect(0, 0, 10, 10), b = Rect(50, 50, 60, 70), u;
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
  EXPECT_EQ(u, Rect(0, 0, 60, 70));
  ValidateRect(w, &a);
  GetUpdateRect(w, &u, FALSE);
  EXPECT_EQ(u, b);
  Log().clear();
  UpdateWindow(w);
  EXPECT_EQ(MessageNumbers(w, {WM_PAINT}).size(), 1u) << "sent at once, without the queue";
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
  // Invalidating everything and then validating everything must leave no WM_PAINT to retrieve.
  InvalidateRect(w, nullptr, FALSE);
  ValidateRect(w, nullptr);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, FALSE);
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE)) << "a hidden window has nothing to paint";
}

// Round is created later and covers the same square as below. Its elliptic region lets below's red
// show at the corner (1, 1), and the desktop colour shows at (150, 150), where neither window
// lies.
TEST_F(PaintTest, ScreenShowsTopLevelWindowsThroughTheirRegions) {
  HWND below = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
  HWND round = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
  colours = {{below, kRed}, {round, kBlue}};
  Painter(below);
  Painter(round);
  SetWindowRgn(round, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  EXPECT_EQ(ScreenPixel(50, 50), Rgb(kBlue));
  EXPECT_EQ(ScreenPixel(1, 1), Rgb(kRed));
  EXPECT_EQ(ScreenPixel(150, 150), Rgb(GetSysColor(COLOR_BACKGROUND)));
}

// The caret is 2 by 12 at (10, 10) over white. When shown, it inverts (10, 10) to black, while
// (12, 10), just past its width, stays white. Each blink interval toggles it.
TEST_F(PaintTest, CaretInvertsItsPixelsBlinksAndSurvivesPainting) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
  colours = {{w, RGB(255, 255, 255)}};
  Painter(w);
  FlushPaint();
  CreateCaret(w, nullptr, 2, 12);
  SetCaretPos(10, 10);
  EXPECT_EQ(ScreenPixel(10, 10), 0xFFFFFFu) << "a new caret is hidden";
  ShowCaret(w);
  EXPECT_EQ(ScreenPixel(10, 10), 0u);
  EXPECT_EQ(ScreenPixel(12, 10), 0xFFFFFFu);
  clock_.Advance(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(ScreenPixel(10, 10), 0xFFFFFFu) << "blinked off";
  clock_.Advance(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(ScreenPixel(10, 10), 0u) << "blinked on";
  InvalidateRect(w, nullptr, FALSE);
  FlushPaint();
  EXPECT_EQ(ScreenPixel(10, 10), 0u) << "painting hides the caret and shows it again afterwards";
  HideCaret(w);
  EXPECT_EQ(ScreenPixel(10, 10), 0xFFFFFFu);
  DestroyCaret();
}

// Because of WS_BORDER, the window DC's origin is the window corner (10, 10), while the client DC
// starts one pixel in, at (11, 11).
TEST_F(PaintTest, DeviceContextsOfTheScreenAndOfWindowFrames) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE | WS_BORDER, Bounds(10, 10, 60, 60));
  FlushPaint();
  HDC dc = GetWindowDC(w);
  SetPixel(dc, 0, 0, kGreen);
  ReleaseDC(w, dc);
  dc = GetDC(w);
  SetPixel(dc, 0, 0, kBlue);
  ReleaseDC(w, dc);
  EXPECT_EQ(ScreenPixel(10, 10), Rgb(kGreen)) << "window DC origin is the window's corner";
  EXPECT_EQ(ScreenPixel(11, 11), Rgb(kBlue)) << "client DC origin is inside the border";
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 11, 11), kBlue);
  ReleaseDC(nullptr, screen);

  // A DC kept across changes follows its window, and draws nothing once the window is gone.
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), w);
  FlushPaint();
  HDC kept = GetDC(child);
  MoveWindow(child, 20, 20, 10, 10, TRUE);
  FlushPaint();
  SetPixel(kept, 1, 1, kRed);
  // The child moved to (20, 20) in w's client area. Pixel (1, 1) of the kept DC therefore lands at
  // 10 + 1 + 20 + 1 = 32 on the screen.
  EXPECT_EQ(ScreenPixel(10 + 1 + 20 + 1, 10 + 1 + 20 + 1), Rgb(kRed));
  DestroyWindow(w);
  // The kept DC is drawn through after its window was destroyed and then released. Nothing on the
  // screen is checked after this.
  SetPixel(kept, 1, 1, kGreen);
  ReleaseDC(child, kept);
}

// The screen is composed again only when something it shows changed: each change below must show.
TEST_F(PaintTest, TheComposedScreenFollowsEveryChangeOfWhatItShows) {
  // Every check below looks at the screen after one change, or after none. The second read at (20,
  // 20) checks that composing again with nothing changed keeps the same pixels.
  const uint32_t desk = Rgb(GetSysColor(COLOR_BACKGROUND));
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(10, 10, 60, 60));
  FlushPaint();
  HDC dc = GetDC(w);
  RECT all = {0, 0, 60, 60};
  HBRUSH green = CreateSolidBrush(kGreen);
  FillRect(dc, &all, green);
  EXPECT_EQ(ScreenPixel(20, 20), Rgb(kGreen));
  EXPECT_EQ(ScreenPixel(20, 20), Rgb(kGreen)) << "composed again with nothing changed";
  SetPixel(dc, 10, 10, kBlue);  // through a DC still held
  EXPECT_EQ(ScreenPixel(20, 20), Rgb(kBlue));
  ReleaseDC(w, dc);

  HDC screen = GetDC(nullptr);
  // This pixel is read back from the screen DC itself. The next composition puts w's blue pixel
  // back over it.
  SetPixel(screen, 20, 20, kRed);
  EXPECT_EQ(GetPixel(screen, 20, 20), kRed);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(ScreenPixel(20, 20), Rgb(kBlue)) << "what was drawn on the screen itself is composed over";

  MoveWindow(w, 100, 10, 60, 60, TRUE);
  FlushPaint();
  dc = GetDC(w);
  FillRect(dc, &all, green);
  ReleaseDC(w, dc);
  EXPECT_EQ(ScreenPixel(20, 20), desk);
  EXPECT_EQ(ScreenPixel(110, 20), Rgb(kGreen));

  // The 5 by 5 region keeps (102, 12), offset (2, 2), and drops (110, 20), offset (10, 10). The
  // later 30 by 30 region takes (110, 20) back in.
  SetWindowRgn(w, CreateRectRgn(0, 0, 5, 5), TRUE);
  FlushPaint();
  dc = GetDC(w);
  FillRect(dc, &all, green);
  ReleaseDC(w, dc);
  EXPECT_EQ(ScreenPixel(102, 12), Rgb(kGreen));
  EXPECT_EQ(ScreenPixel(110, 20), desk) << "outside the window's new shape";
  SetWindowRgn(w, CreateRectRgn(0, 0, 30, 30), TRUE);
  FlushPaint();
  dc = GetDC(w);
  FillRect(dc, &all, green);
  ReleaseDC(w, dc);
  EXPECT_EQ(ScreenPixel(110, 20), Rgb(kGreen)) << "a shape of the same kind, larger";

  ShowWindow(w, SW_HIDE);
  EXPECT_EQ(ScreenPixel(102, 12), desk);
  DeleteObject(green);
  DestroyWindow(w);
}

}  // namespace

// The queue remembers that a look found nothing to paint: every way painting can come due, or
// come into view, must still be found by the next look.
TEST_F(PaintTest, PaintComingDueAfterALookThatFoundNothingIsFound) {
  // Each case runs on a fresh top window and child. Arrange leaves them with nothing due, which
  // the two checks before Act confirm. Act then makes painting due and names the window the paint
  // must come for.
  struct TCase {
    const char* What;
    // Arranges the windows (painted and looked at afterwards), then brings painting due on one,
    // which it answers.
    std::function<void(HWND top, HWND child)> Arrange;
    std::function<HWND(HWND top, HWND child)> Act;
  };
  // The helper changes style bits directly, without showing or hiding the window through any other
  // call.
  auto style = [](HWND h, DWORD add, DWORD remove) {
    SetWindowLong(h, GWL_STYLE, LONG((DWORD(GetWindowLong(h, GWL_STYLE)) | add) & ~remove));
  };
  auto none = [](HWND, HWND) {};
  const TCase cases[] = {
      {"InvalidateRect", none,
       [](HWND, HWND c) {
         InvalidateRect(c, nullptr, FALSE);
         return c;
       }},
      {"InvalidateRgn", none,
       [](HWND, HWND c) {
         HRGN r = CreateRectRgn(0, 0, 5, 5);
         InvalidateRgn(c, r, FALSE);
         DeleteObject(r);
         return c;
       }},
      {"RedrawWindow internal paint", none,
       [](HWND, HWND c) {
         RedrawWindow(c, nullptr, nullptr, RDW_INTERNALPAINT);
         return c;
       }},
      {"a sibling moving off", none,
       [](HWND t, HWND c) {
         // Moving the child from (10, 10) to (150, 60), still inside top's 200 by 100, uncovers
         // its old place. Top, not the child, then has painting due.
         SetWindowPos(c, nullptr, 150, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         return t;
       }},
      {"the parent shown again by its style",
       [&](HWND, HWND c) {
         InvalidateRect(c, nullptr, FALSE);
         // The child's invalidation is pending when its parent is hidden through the style alone.
         // Making the parent visible again, also through the style, must make the child's paint
         // findable.
         style(GetParent(c), 0, WS_VISIBLE);
       },
       [&](HWND t, HWND c) {
         style(t, WS_VISIBLE, 0);
         return c;
       }},
      {"moved under a shown parent",
       [&](HWND t, HWND c) {
         InvalidateRect(c, nullptr, FALSE);
         // The invalidated child is moved under a hidden popup, and the flush paints what it
         // uncovered on top. Moving it back under top must bring its pending paint due.
         SetParent(c, MakeWindow(WS_POPUP, Bounds(300, 0, 100, 100)));
         FlushPaint();  // what the child left behind on t
         (void)t;
       },
       [](HWND t, HWND c) {
         SetParent(c, t);
         return c;
       }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 100));
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(10, 10, 40, 40), top);
    FlushPaint();
    k.Arrange(top, child);
    MSG m;
    // This is the look that finds nothing. Both the peek and the queue status must report no paint
    // before Act runs.
    ASSERT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "nothing due yet";
    ASSERT_EQ(GetQueueStatus(QS_PAINT) & QS_PAINT, 0u);
    HWND expected = k.Act(top, child);
    EXPECT_NE(GetQueueStatus(QS_PAINT) & QS_PAINT, 0u);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, expected);
    FlushPaint();
    DestroyWindow(top);
  }
}
