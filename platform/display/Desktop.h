// The desktop display over SDL2: one borderless system window per shown top-level window (the
// window manager draws frames itself; menus, drop-downs and hints become popup windows), the
// system's input translated to ours, and the desktop clipboard's text.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/gdi/Surface.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Threads.h"

struct SDL_Window;
struct TDesktopPutter;
struct SDL_Cursor;
union SDL_Event;

// Copies the pixels of part (within both surfaces) that differ from to's into to, and adds to
// changed rectangles that hold every pixel that differed: one for each band of changed rows
// (rows a few unchanged rows apart are two bands), as narrow as the band's changes.
void CopyChangedPixels(const TSurface& from, TSurface& to, const TRect& part, std::vector<TRect>& changed);

class TDesktopDisplay : public TDisplayDriver {
 public:
  TDesktopDisplay() = default;
  ~TDesktopDisplay() override;
  // Starts SDL's video; false when no desktop can be reached.
  bool Start();

  const char* Name() const override { return "desktop"; }
  // Until the connection to the desktop is lost.
  bool Interactive() const override { return started_; }
  bool WantsSizeLimits() const override { return started_; }
  TRect ScreenRect() override;
  TRect WorkArea() override;
  void TopLevelChanged(const TTopLevelState& state) override;
  void TopLevelDestroyed(HWND hwnd) override;
  void Present(HWND hwnd, const TSurface& surface, const TRect& dirty) override;
  void PresentParts(HWND hwnd, const TSurface& surface, const std::vector<TRect>& parts) override;
  void Activated(HWND hwnd) override;
  void CursorChanged(HCURSOR cursor) override;
  void CursorMoved(TPoint pt) override;
  bool PumpEvents() override;
  bool WaitEvents(int timeoutMs) override;
  void Wake() override;
  bool ReadClipboardText(std::string& utf8) override;
  bool WriteClipboardText(const std::string& utf8) override;

  // The system window showing a top-level window (tests), or nullptr.
  SDL_Window* SystemWindow(HWND hwnd) const;

 private:
  struct TShown {
    SDL_Window* Window = nullptr;
    // What the system window shows, as far as we know.
    TTopLevelState State;
    // Sizes asked of the system window that it has not reported back yet.
    std::vector<std::pair<int, int>> Asked;
    // Our own sending of its pixels (nullptr: through the display library), and the pixels the
    // server was sent, which it shows unless it lost them (Lost: an expose, a new size).
    TDesktopPutter* Putter = nullptr;
    std::unique_ptr<TSurface> Sent;
    bool Lost = true;
    // The size limits the desktop was told (-1: none, or the display library replaced them).
    TPoint MinTold{-1, -1};
    TPoint MaxTold{-1, -1};
    // Sizes beyond those limits put back in a row under a window manager that keeps giving them.
    int PutBack = 0;
  };
  // The server lost what a window showed: all of it is sent again, also where our pixels did not
  // change.
  void Exposed(HWND hwnd);
  // Sends the parts of a window's pixels that changed since they were last sent.
  void SendChanged(TShown& shown, const TSurface& surface, const std::vector<TRect>& parts);
  void ForgetShown(TShown& shown);
  void Handle(const SDL_Event& ev);
  HWND WindowOf(uint32_t sdlWindowId) const;
  TPoint ToScreen(uint32_t sdlWindowId, int x, int y) const;
  void PopupTookKeyboard();
  void ResizedFromOutside(HWND hwnd, int width, int height);
  void AskSize(TShown& shown, int width, int height);
  void TellLimits(TShown& shown, TPoint least, TPoint greatest);
  // The size lies outside the limits the desktop was told.
  static bool BeyondLimits(const TShown& shown, int width, int height);
  // The server shows the window's system window now (unknown: the answer where it cannot tell).
  bool ServerShows(HWND hwnd, bool unknown) const;

  // The display server went away: the system windows are gone, the windows close through their
  // own closing, and the driver does nothing more.
  void ConnectionLost();

  // Waiting.  Taking in the server's events costs a read on the connection, so a busy main thread
  // does it now and then, and a waiting one before it sleeps and when the connection has data.
  // It sleeps in epoll on the connection and wakeFd_, which Wake writes only while it sleeps:
  // a Wake that finds the main thread awake costs no system call and no round trip to the server,
  // and a thread woken often reads the connection only at the busy pace.
  void PumpConnection();
  bool ConnectionSettled();
  // The display library's connection, found once (nullptr while no window shows, or not X11).
  void* Connection();
  void* connection_ = nullptr;
  // Hands on what SDL has queued already (no system call); says whether there was anything.
  bool HandleQueued();
  // Presenting: new pixels are noted, and sent to the server at most every kPresentIntervalMs, at
  // the next wake-up after that or at the latest a frame later, so a window repainted many times a
  // second (a lamp blinking at every reply of a serial line) is sent at the screen's pace.  Only the pixels
  // that differ from those sent before go out (a repaint that drew the same pixels sends nothing),
  // and nothing waits for the server.  The parts noted are kept apart (a few, each once), so two
  // small changes far apart do not send all between them.
  // Due: sends what waits; the milliseconds until it is due else (-1: nothing waits).
  int SendPresents(bool force);
  // Adds a part to what waits to be sent.
  void NoteUnsent(HWND hwnd, const TSurface& surface, const TRect& dirty);
  struct TUnsent {
    // The window's surface stays its own until TopLevelDestroyed, which forgets the entry.
    const TSurface* Surface = nullptr;
    std::vector<TRect> Parts;
  };
  std::map<HWND, TUnsent> unsent_;
  uint64_t lastSentMs_ = 0;
  enum : int { kAwake, kPolling, kInSdlWait };
  std::atomic<int> sleeping_{kAwake};
  std::atomic<bool> woken_{false};
  TSpinBeforeSleep spin_;  // before the sleep in WaitEvents
  int wakeFd_ = -1;
  // The sleep's wait set: the connection and wakeFd_.
  int sleepFd_ = -1;
  // Adds fd to the wait set.  A set that cannot hold it (or a descriptor that could not be made)
  // is given up: the sleep then waits in SDL, where Wake reaches it by an event.
  void WatchInSleep(int fd, uint32_t events);
  int connectionFd_ = -1;
  uint64_t lastPumpMs_ = 0;
  // When a poll last found the connection with nothing to read (the sleep's own poll counts).
  uint64_t lastQuietMs_ = 0;
  // The library's next request number after the last taking in (0: unknown).
  unsigned long pumpedRequest_ = 0;
  // The last sleep skipped taking in and ended at the busy pace (see WaitEvents).
  bool pacedOut_ = false;

  bool started_ = false;
  bool watching_ = false;
  std::atomic<bool> lost_{false};
  uint32_t wakeEvent_ = 0;
  std::map<HWND, TShown> shown_;
  std::map<int, SDL_Cursor*> cursors_;
  bool hadFocus_ = false;
};
