// What the window manager tells a display driver, and the desktop clipboard's text.
#include <cstring>

#include "platform/runtime/Strings.h"
#include "tests/platform/os/user/Harness.h"

using namespace user_test;

namespace {

class TRecordingDriver : public TDisplayDriver {
 public:
  const char* Name() const override { return "recording"; }
  TRect ScreenRect() override { return Rect(0, 0, 640, 480); }
  void TopLevelChanged(const TTopLevelState& st) override { States[st.Wnd] = st; }
  void TopLevelDestroyed(HWND hwnd) override { Destroyed.push_back(hwnd); }
  void Present(HWND hwnd, const TSurface& s, const TRect& dirty) override {
    Presented[hwnd] = dirty;
    Parts[hwnd].push_back(dirty);
    LastPixel = s.Row(dirty.Top)[dirty.Left] & 0xFFFFFF;
  }
  bool ReadClipboardText(std::string& utf8) override {
    utf8 = Clipboard;
    return true;
  }
  bool WriteClipboardText(const std::string& utf8) override {
    Clipboard = utf8;
    return true;
  }
  std::map<HWND, TTopLevelState> States;
  std::map<HWND, TRect> Presented;
  std::map<HWND, std::vector<TRect>> Parts;
  std::vector<HWND> Destroyed;
  std::string Clipboard;
  uint32_t LastPixel = 0;
};

class DriverTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    auto d = std::make_unique<TRecordingDriver>();
    driver = d.get();
    SetDisplayDriver(std::move(d));
  }
  void TearDown() override {
    UserTest::TearDown();
    SetDisplayDriver(nullptr);
  }
  TRecordingDriver* driver = nullptr;
};

TEST_F(DriverTest, TopLevelWindowsArePresentedWithTheirState) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640) << "the screen metrics follow the driver";
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(10, 20, 100, 50));
  HWND hint =
      MakeWindow(WS_POPUP | WS_BORDER, Bounds(0, 0, 30, 10), nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  SetWindowText(w, "Title");
  Pump();
  ASSERT_TRUE(driver->States.count(w));
  EXPECT_TRUE(driver->States[w].Visible);
  EXPECT_EQ(driver->States[w].Bounds, Bounds(10, 20, 100, 50));
  EXPECT_EQ(driver->States[w].Title, "Title");
  EXPECT_EQ(driver->Presented[w], Rect(0, 0, 100, 50));
  EXPECT_EQ(driver->LastPixel, Rgb(GetSysColor(COLOR_WINDOW)));
  ShowWindow(hint, SW_SHOWNA);
  EXPECT_TRUE(driver->States[hint].Popup);
  EXPECT_TRUE(driver->States[hint].Topmost);
  MoveWindow(w, 30, 40, 100, 50, TRUE);
  EXPECT_EQ(driver->States[w].Bounds, Bounds(30, 40, 100, 50));
  ShowWindow(w, SW_HIDE);
  EXPECT_FALSE(driver->States[w].Visible);
  DestroyWindow(w);
  EXPECT_EQ(driver->Destroyed, std::vector<HWND>{w});
}

// Presenting looks only at the windows that have a backing surface: a window that leaves the
// top level (or ends) leaves that list, and one that comes back to it joins it again.
TEST_F(DriverTest, WindowsPresentedFollowTheTopLevelTheyJoinAndLeave) {
  HWND host = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 100));
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(20, 20, 50, 40));
  Pump();
  ASSERT_TRUE(driver->Presented.count(w));
  // w moved under parent (nullptr: the top level), its style changed from one kind to the other.
  auto reparent = [&](HWND parent, DWORD from, DWORD to) {
    SetParent(w, parent);
    SetWindowLong(w, GWL_STYLE, LONG((DWORD(GetWindowLong(w, GWL_STYLE)) & ~from) | to));
  };
  reparent(host, WS_POPUP, WS_CHILD);
  driver->Presented.clear();
  Pump();
  EXPECT_FALSE(driver->Presented.count(w)) << "a child's pixels are its top-level window's";
  EXPECT_TRUE(driver->Presented.count(host));
  reparent(nullptr, WS_CHILD, WS_POPUP);
  driver->Presented.clear();
  Pump();
  ASSERT_TRUE(driver->Presented.count(w)) << "top-level again, with a surface of its own";
  EXPECT_EQ(driver->Presented[w], Rect(0, 0, 50, 40));
  HWND gone = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 200, 30, 30));
  Pump();
  DestroyWindow(gone);
  InvalidateRect(w, nullptr, TRUE);
  driver->Presented.clear();
  Pump();
  EXPECT_FALSE(driver->Presented.count(gone));
  EXPECT_TRUE(driver->Presented.count(w));
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  SetWindowPos(w, nullptr, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  driver->Presented.clear();
  Pump();
  ASSERT_TRUE(driver->Presented.count(w)) << "a window of no size that grows again";
  EXPECT_EQ(driver->Presented[w], Rect(0, 0, 60, 30));
}

// A paint presents what its update region covered, not the whole window it painted: a control
// that repaints a few columns of itself has only those compared and sent.
TEST_F(DriverTest, APaintPresentsItsUpdateRegionAlone) {
  HWND host = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 100));
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(20, 10, 150, 80), host);
  Pump();
  driver->Presented.clear();
  RECT part = Rect(5, 6, 15, 30);
  InvalidateRect(child, &part, FALSE);
  Pump();
  ASSERT_TRUE(driver->Presented.count(host));
  EXPECT_EQ(driver->Presented[host], Rect(25, 16, 35, 40));
  // Two parts far apart are presented apart, not as one rectangle holding all between them; parts
  // near each other are one.
  HWND lamp = MakeWindow(WS_CHILD | WS_VISIBLE, Bounds(180, 92, 8, 6), host);
  Pump();
  driver->Parts.clear();
  InvalidateRect(lamp, nullptr, FALSE);
  InvalidateRect(child, &part, FALSE);
  RECT near = Rect(17, 6, 19, 30);
  InvalidateRect(child, &near, FALSE);
  Pump();
  EXPECT_EQ(driver->Parts[host], (std::vector<TRect>{Rect(25, 16, 39, 40), Rect(180, 92, 188, 98)}));
  // A DC taken outside a paint may draw anywhere in the window: all of it is presented.
  driver->Presented.clear();
  ReleaseDC(child, GetDC(child));
  Pump();
  EXPECT_EQ(driver->Presented[host], Rect(20, 10, 170, 90));
}

TEST_F(DriverTest, PlainTextTravelsBetweenTheDesktopAndUs) {
  // What the code page lacks is an escape in single-byte text and itself in UTF-8, both ways.
  const std::string pi = AnsiString(1, kNameEscape) + "0003A0";
  driver->Clipboard = "from the desktop \xE2\x82\xAC \xCE\xA0";
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "from the desktop \x80 " + pi);
  GlobalUnlock(GetClipboardData(CF_TEXT));
  EmptyClipboard();
  const std::string ours = "ours " + pi;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, ours.size() + 1);
  std::memcpy(GlobalLock(h), ours.c_str(), ours.size() + 1);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  EXPECT_EQ(driver->Clipboard, "ours \xCE\xA0");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), ours)
      << "our own text read back from the desktop is still ours";
  GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
}

}  // namespace
