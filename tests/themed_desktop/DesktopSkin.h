// Shared by the desktop tests of skinned windows: one turn of the message loop, screen points as
// xdotool takes them, and a top-level window's own pixels.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/os/user/User.h"
#include "platform/ui/Forms.h"
#include "tests/support/DesktopTest.h"

namespace desktop_skin {

inline void Turn() { Application->ProcessMessages(); }

inline std::string At(TPoint p) { return XPoint(p); }

inline TRect WindowRectOf(HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  return r;
}

// The window's own pixels, as drawn (0x00RRGGBB).
inline std::vector<uint32_t> Pixels(HWND Wnd) { return WindowPixels(Wnd); }

// Runs an xdotool command from another thread a little later, as a person would act while the UI
// thread runs a modal loop (a menu).  Should nothing end the loop, Fallback (another xdotool
// command) does, and the test fails on what it then finds.
class TLaterInput {
 public:
  TLaterInput(const std::string& Command, const std::string& Fallback)
      : thread_([this, Command, Fallback] {
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
          Shell("xdotool " + Command);
          for (int i = 0; i < 50 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          if (!done_ && !Fallback.empty()) Shell("xdotool " + Fallback);
        }) {}
  ~TLaterInput() {
    done_ = true;
    thread_.join();
  }
  TLaterInput(const TLaterInput&) = delete;
  TLaterInput& operator=(const TLaterInput&) = delete;

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// What Show gives on the headless driver and then on the desktop one (the desktop driver must
// start; the caller has checked for an X server), with the pointer away from the windows: it
// would make a control hot.
template <class F>
auto HeadlessThenDesktop(F Show) {
  Shell("xdotool mousemove 1000 750");
  StartDisplay(TDisplayKind::Headless);
  auto headless = Show("headless");
  StopDisplay();
  EXPECT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  auto desktop = Show("desktop");
  StopDisplay();
  return std::make_pair(std::move(headless), std::move(desktop));
}

}  // namespace desktop_skin
