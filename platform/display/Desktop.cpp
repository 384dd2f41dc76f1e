// The SDL2 desktop driver.
//
// Sections: start and screen / windows / presenting / cursor / events / keys / clipboard.
#include "platform/display/Desktop.h"

#include <SDL.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/display/DesktopConnection.h"
#include "platform/os/shell/ShellAPI.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"

// ============================================================================ start, screen ====

TDesktopDisplay::~TDesktopDisplay() {
  if (!started_) return;
  for (auto& [hwnd, shown] : shown_) {
    ForgetShown(shown);
    SDL_DestroyWindow(shown.Window);
  }
  for (auto& [id, cursor] : cursors_) SDL_FreeCursor(cursor);
  SDL_StopTextInput();
  UnwatchDesktopConnection(lost_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (wakeFd_ >= 0) close(wakeFd_);
  if (sleepFd_ >= 0) close(sleepFd_);
}

namespace {

// The display library's stand-ins that show nothing: taken only when no desktop answered.
bool ShowsNothing(const char* driver) {
  if (!driver) return true;
  for (const char* none : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, none) == 0) return true;
  return false;
}

// Connects to the desktop.  A display server can turn a connection away for a moment (a virtual
// X server resets when its last client left), and the display library then falls back to drawing
// nowhere without a word: that is no desktop, so ask again a few times, then give up.
bool OpenDesktop() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool nowhereAsked = asked && ShowsNothing(asked);
  for (int attempt = 0;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      if (nowhereAsked || !ShowsNothing(SDL_GetCurrentVideoDriver())) return true;
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (attempt == 4) return false;
    SDL_Delay(Uint32(100) << attempt);
  }
}

}  // namespace

bool TDesktopDisplay::Start() {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Our windows are finished pixels: the desktop's plain framebuffer takes them as they are, where
  // a GL renderer (a software one under a virtual X server) costs a core per window at 60 frames.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Terminate signals are watched for every display alike (StartDisplay).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!OpenDesktop()) return false;
  started_ = true;
  wakeEvent_ = SDL_RegisterEvents(1);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Edge-triggered: every Wake is an edge of its own, so the counter needs no read to re-arm
  // (it cannot fill up: 2^64 wake-ups).
  sleepFd_ = epoll_create1(EPOLL_CLOEXEC);
  WatchInSleep(wakeFd_, EPOLLIN | EPOLLET);
  SDL_StartTextInput();
  return true;
}

TRect TDesktopDisplay::ScreenRect() {
  SDL_Rect r;
  if (!started_ || SDL_GetDisplayBounds(0, &r) != 0) return Rect(0, 0, 1024, 768);
  return Bounds(r.x, r.y, r.w, r.h);
}

TRect TDesktopDisplay::WorkArea() {
  SDL_Rect r;
  if (!started_ || SDL_GetDisplayUsableBounds(0, &r) != 0) return ScreenRect();
  return Bounds(r.x, r.y, r.w, r.h);
}

// ============================================================================ windows ==========

void TDesktopDisplay::TopLevelChanged(const TTopLevelState& st) {
  if (!started_) return;
  auto it = shown_.find(st.Wnd);
  bool wanted = st.Visible && st.Bounds.Width() > 0 && st.Bounds.Height() > 0;
  if (it == shown_.end()) {
    if (!wanted) return;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (st.Sizable) flags |= SDL_WINDOW_RESIZABLE;
    if (st.Popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    if (st.Topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* win = SDL_CreateWindow(AnsiNameToShownUtf8(st.Title).c_str(), st.Bounds.Left, st.Bounds.Top,
                                       st.Bounds.Width(), st.Bounds.Height(), flags);
    if (!win) return;
    if (!watching_) watching_ = WatchDesktopConnection(win, lost_);
    it = shown_.emplace(st.Wnd, TShown{win, TTopLevelState(), {}, CreateDesktopPutter(win), nullptr, true})
             .first;
  }
  TShown& s = it->second;
  TTopLevelState old = s.State;
  s.State = st;
  if (old.Title != st.Title) SDL_SetWindowTitle(s.Window, AnsiNameToShownUtf8(st.Title).c_str());
  // Only a sizable window may be resized by a window manager (the others keep their size hints).
  if (old.Sizable != st.Sizable) {
    SDL_SetWindowResizable(s.Window, st.Sizable ? SDL_TRUE : SDL_FALSE);
    // The library wrote limits of its own.
    s.MinTold = s.MaxTold = TPoint{-1, -1};
  }
  // A sizable window's own limits go to the desktop, widened to admit the size it has: one that
  // the program put below its least size (maximised on a small screen) is not pushed out of it.
  const int width = st.Bounds.Width(), height = st.Bounds.Height();
  const bool limited = st.Sizable && !st.Minimized && st.MaxTrackSize.X > 0 && st.MaxTrackSize.Y > 0 &&
                       width > 0 && height > 0;
  const TPoint least{std::min(st.MinTrackSize.X, width), std::min(st.MinTrackSize.Y, height)};
  const TPoint greatest{std::max(st.MaxTrackSize.X, width), std::max(st.MaxTrackSize.Y, height)};
  if (width > 0 && height > 0 && (old.Bounds.Width() != width || old.Bounds.Height() != height)) {
    // The limits in force admit the new size before it is asked for, or the desktop gives another.
    if (limited && BeyondLimits(s, width, height))
      TellLimits(s, {std::min(least.X, s.MinTold.X), std::min(least.Y, s.MinTold.Y)},
                 {std::max(greatest.X, s.MaxTold.X), std::max(greatest.Y, s.MaxTold.Y)});
    AskSize(s, width, height);
  }
  if (limited) TellLimits(s, least, greatest);
  if (old.Bounds.Left != st.Bounds.Left || old.Bounds.Top != st.Bounds.Top)
    SDL_SetWindowPosition(s.Window, st.Bounds.Left, st.Bounds.Top);
  if (old.Owner != st.Owner && !st.Popup) {
    auto owner = shown_.find(st.Owner);
    SetDesktopWindowOwner(s.Window, owner == shown_.end() ? nullptr : owner->second.Window);
  }
  if (wanted && !old.Visible) {
    SDL_ShowWindow(s.Window);
    Exposed(st.Wnd);
  }
  if (!wanted && old.Visible) SDL_HideWindow(s.Window);
  if (st.Minimized && !old.Minimized) MinimizeDesktopWindow(s.Window, true);
  if (!st.Minimized && old.Minimized && wanted) {
    MinimizeDesktopWindow(s.Window, false);
    if (GetActiveWindow() == st.Wnd && !DesktopHasWindowManager(s.Window)) GiveDesktopKeyboard(s.Window);
    Exposed(st.Wnd);
  }
}

void TDesktopDisplay::TopLevelDestroyed(HWND hwnd) {
  auto it = shown_.find(hwnd);
  if (it == shown_.end()) return;
  ForgetShown(it->second);
  SDL_DestroyWindow(it->second.Window);
  shown_.erase(it);
  unsent_.erase(hwnd);
}

void TDesktopDisplay::Activated(HWND hwnd) {
  auto it = shown_.find(hwnd);
  if (it == shown_.end() || it->second.State.Popup) return;
  SDL_RaiseWindow(it->second.Window);
  // A window manager gives the raised window the keyboard; without one, nobody does, and after a
  // dialog or a menu closed the keys would go nowhere.
  if (!DesktopHasWindowManager(it->second.Window)) GiveDesktopKeyboard(it->second.Window);
}

// Menus, drop-downs and hints never hold the keyboard, yet the display library gives it to every
// window it shows when no window manager runs: hand it back to the active window, which would
// otherwise lose its activation and close the list it just dropped down.
void TDesktopDisplay::PopupTookKeyboard() {
  auto it = shown_.find(GetActiveWindow());
  if (it != shown_.end() && !it->second.State.Popup) GiveDesktopKeyboard(it->second.Window);
}

// The desktop resized a system window: a window manager, or without one any program (xdotool,
// a kiosk's script).  A sizable window takes the size within its limits; any other, or a size the
// window refuses, puts the system window back to the window's own, so the screen never shows
// pixels nobody drew.  A window manager has the last word on sizes within the limits it was told:
// the window is not fought over with one, except over a size beyond them (a client's request it
// let through), which is put back a few times before the window gives in.
void TDesktopDisplay::ResizedFromOutside(HWND hwnd, int width, int height) {
  constexpr int kMaxPutBacks = 3;
  auto it = shown_.find(hwnd);
  if (it == shown_.end()) return;
  TShown& s = it->second;
  auto echo = std::find(s.Asked.begin(), s.Asked.end(), std::pair{width, height});
  if (echo != s.Asked.end()) {
    // One of our own resizes arriving (later ones may follow).
    s.Asked.erase(s.Asked.begin(), echo + 1);
    s.PutBack = 0;
    return;
  }
  const bool beyond = BeyondLimits(s, width, height);
  s.Asked.clear();
  s.State.Bounds.Right = s.State.Bounds.Left + width;
  s.State.Bounds.Bottom = s.State.Bounds.Top + height;
  if (s.State.Sizable && !IsIconic(hwnd) && !IsZoomed(hwnd))
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  it = shown_.find(hwnd);
  if (it == shown_.end()) return;
  // A window that settled at another size has asked for it already (TopLevelChanged); one that
  // kept its size is put back here.
  TShown& now = it->second;
  RECT r;
  GetWindowRect(hwnd, &r);
  if (r.Width() != now.State.Bounds.Width() || r.Height() != now.State.Bounds.Height()) {
    const bool managed = DesktopHasWindowManager(now.Window);
    if (!managed || (beyond && now.PutBack < kMaxPutBacks)) {
      if (managed) ++now.PutBack;
      now.State.Bounds = r;
      AskSize(now, r.Width(), r.Height());
    }
  }
  // The library made a new surface at the new size: all of it is drawn again.
  Exposed(hwnd);
}

void TDesktopDisplay::AskSize(TShown& shown, int width, int height) {
  SDL_SetWindowSize(shown.Window, width, height);
  if (shown.Asked.size() >= 16) shown.Asked.erase(shown.Asked.begin());
  shown.Asked.emplace_back(width, height);
}

void TDesktopDisplay::TellLimits(TShown& shown, TPoint least, TPoint greatest) {
  if (least == shown.MinTold && greatest == shown.MaxTold) return;
  SetDesktopSizeLimits(shown.Window, least.X, least.Y, greatest.X, greatest.Y);
  shown.MinTold = least;
  shown.MaxTold = greatest;
}

bool TDesktopDisplay::BeyondLimits(const TShown& shown, int width, int height) {
  return shown.MinTold.X >= 0 && (width < shown.MinTold.X || height < shown.MinTold.Y ||
                                  width > shown.MaxTold.X || height > shown.MaxTold.Y);
}

bool TDesktopDisplay::ServerShows(HWND hwnd, bool unknown) const {
  bool viewable = unknown;
  if (SDL_Window* win = SystemWindow(hwnd)) DesktopWindowViewable(win, viewable);
  return viewable;
}

SDL_Window* TDesktopDisplay::SystemWindow(HWND hwnd) const {
  auto it = shown_.find(hwnd);
  return it == shown_.end() ? nullptr : it->second.Window;
}

HWND TDesktopDisplay::WindowOf(uint32_t sdlWindowId) const {
  SDL_Window* win = SDL_GetWindowFromID(sdlWindowId);
  for (auto& [hwnd, shown] : shown_)
    if (shown.Window == win) return hwnd;
  return nullptr;
}

// Our own idea of the window's place counts: the system window follows it.
TPoint TDesktopDisplay::ToScreen(uint32_t sdlWindowId, int x, int y) const {
  HWND hwnd = WindowOf(sdlWindowId);
  auto it = shown_.find(hwnd);
  if (it == shown_.end()) return {x, y};
  return {it->second.State.Bounds.Left + x, it->second.State.Bounds.Top + y};
}

// ============================================================================ presenting =======

namespace {
// About the refresh of a screen.
constexpr uint64_t kPresentIntervalMs = 16;
// How much later than the frame pace held-back pixels may go out when nothing else wakes the
// main thread (see WaitEvents).
constexpr uint64_t kPresentSlackMs = 16;
constexpr size_t kMaxUnsentParts = 8;
}  // namespace

void TDesktopDisplay::Present(HWND hwnd, const TSurface& surface, const TRect& dirty) {
  NoteUnsent(hwnd, surface, dirty);
  SendPresents(false);
}

void TDesktopDisplay::PresentParts(HWND hwnd, const TSurface& surface, const std::vector<TRect>& parts) {
  for (const TRect& p : parts) NoteUnsent(hwnd, surface, p);
  SendPresents(false);
}

void TDesktopDisplay::NoteUnsent(HWND hwnd, const TSurface& surface, const TRect& dirty) {
  if (surface.Empty() || dirty.IsEmpty() || shown_.find(hwnd) == shown_.end()) return;
  TUnsent& u = unsent_[hwnd];
  u.Surface = &surface;
  auto within = [](const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
  };
  if (std::none_of(u.Parts.begin(), u.Parts.end(), [&](const TRect& p) { return within(dirty, p); })) {
    u.Parts.erase(
        std::remove_if(u.Parts.begin(), u.Parts.end(), [&](const TRect& p) { return within(p, dirty); }),
        u.Parts.end());
    u.Parts.push_back(dirty);
    if (u.Parts.size() > kMaxUnsentParts) {
      TRect all = u.Parts.front();
      for (const TRect& p : u.Parts) UnionRect(&all, &all, &p);
      u.Parts.assign(1, all);
    }
  }
}

int TDesktopDisplay::SendPresents(bool force) {
  if (unsent_.empty()) return -1;
  const uint64_t now = SDL_GetTicks64();
  if (!force && now - lastSentMs_ < kPresentIntervalMs) return int(kPresentIntervalMs - (now - lastSentMs_));
  // Our requests bring no reply and no event: a connection settled before them stays so.
  unsigned long before = 0;
  bool holds = false;
  void* connection = Connection();
  if (connection) DesktopConnectionState(connection, before, holds);
  std::vector<SDL_Rect> rects;
  for (auto& [hwnd, u] : unsent_) {
    auto it = shown_.find(hwnd);
    if (it == shown_.end()) continue;
    if (it->second.Putter) {
      SendChanged(it->second, *u.Surface, u.Parts);
      continue;
    }
    SDL_Surface* dst = SDL_GetWindowSurface(it->second.Window);
    if (!dst) continue;
    const TSurface& surface = *u.Surface;
    // Our pixels are 0xAARRGGBB words with an alpha byte GDI leaves alone: copy, never blend.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(surface.Pixels, surface.Width, surface.Height, 32,
                                                          surface.Stride, SDL_PIXELFORMAT_RGB888);
    if (!src) continue;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    rects.clear();
    for (const TRect& p : u.Parts) {
      SDL_Rect r{p.Left, p.Top, p.Width(), p.Height()};
      SDL_Rect d = r;
      SDL_BlitSurface(src, &r, dst, &d);
      rects.push_back(d);
    }
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurfaceRects(it->second.Window, rects.data(), int(rects.size()));
  }
  unsent_.clear();
  lastSentMs_ = now;
  if (connection && pumpedRequest_ == before) DesktopConnectionState(connection, pumpedRequest_, holds);
  return -1;
}

namespace {
// Changed rows this far apart are sent apart: a trace's new point and a lamp below it are two
// small rectangles, not one holding all between them.
constexpr int32_t kChangedRowsApart = 8;
}  // namespace

void CopyChangedPixels(const TSurface& from, TSurface& to, const TRect& part, std::vector<TRect>& changed) {
  const TRect both = Rect(0, 0, std::min(from.Width, to.Width), std::min(from.Height, to.Height));
  TRect r;
  if (!IntersectRect(&r, &part, &both) || r.IsEmpty()) return;
  const size_t bytes = size_t(r.Width()) * 4;
  bool open = false;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    const uint32_t* a = from.Row(y) + r.Left;
    uint32_t* b = to.Row(y) + r.Left;
    if (std::memcmp(a, b, bytes) == 0) continue;
    int32_t first = 0, last = r.Width() - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    std::memcpy(b + first, a + first, size_t(last - first + 1) * 4);
    const TRect row = Rect(r.Left + first, y, r.Left + last + 1, y + 1);
    if (open && y - changed.back().Bottom < kChangedRowsApart)
      UnionRect(&changed.back(), &changed.back(), &row);
    else
      changed.push_back(row);
    open = true;
  }
}

void TDesktopDisplay::SendChanged(TShown& shown, const TSurface& surface, const std::vector<TRect>& parts) {
  if (!shown.Sent || shown.Sent->Width != surface.Width || shown.Sent->Height != surface.Height) {
    shown.Sent = std::make_unique<TSurface>(surface.Width, surface.Height);
    shown.Lost = true;
  }
  TSurface& sent = *shown.Sent;
  auto put = [&](const TRect& r) {
    PutDesktopPixels(shown.Putter, sent.Pixels, sent.Width, sent.Height, r.Left, r.Top, r.Width(),
                     r.Height());
  };
  bool any = false;
  if (shown.Lost) {
    std::memcpy(sent.Pixels, surface.Pixels, size_t(surface.Stride) * size_t(surface.Height));
    put(Rect(0, 0, sent.Width, sent.Height));
    shown.Lost = false;
    any = true;
  } else {
    std::vector<TRect> changed;
    for (const TRect& p : parts) CopyChangedPixels(surface, sent, p, changed);
    for (const TRect& c : changed) put(c);
    any = !changed.empty();
  }
  if (any) FlushDesktopPixels(shown.Putter);
}

void TDesktopDisplay::Exposed(HWND hwnd) {
  auto it = shown_.find(hwnd);
  if (it != shown_.end()) it->second.Lost = true;
  InputExpose(hwnd);
}

void TDesktopDisplay::ForgetShown(TShown& shown) {
  FreeDesktopPutter(shown.Putter, started_ && !lost_);
  shown.Putter = nullptr;
  shown.Sent.reset();
}

// ============================================================================ cursor ===========

void TDesktopDisplay::CursorChanged(HCURSOR cursor) {
  if (!started_) return;
  SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
  switch (SystemCursorId(cursor)) {
    case IDC_IBEAM_ID:
      id = SDL_SYSTEM_CURSOR_IBEAM;
      break;
    case IDC_WAIT_ID:
      id = SDL_SYSTEM_CURSOR_WAIT;
      break;
    case IDC_CROSS_ID:
      id = SDL_SYSTEM_CURSOR_CROSSHAIR;
      break;
    case IDC_SIZENWSE_ID:
      id = SDL_SYSTEM_CURSOR_SIZENWSE;
      break;
    case IDC_SIZENESW_ID:
      id = SDL_SYSTEM_CURSOR_SIZENESW;
      break;
    case IDC_SIZEWE_ID:
      id = SDL_SYSTEM_CURSOR_SIZEWE;
      break;
    case IDC_SIZENS_ID:
      id = SDL_SYSTEM_CURSOR_SIZENS;
      break;
    case IDC_SIZEALL_ID:
      id = SDL_SYSTEM_CURSOR_SIZEALL;
      break;
    case IDC_NO_ID:
      id = SDL_SYSTEM_CURSOR_NO;
      break;
    case IDC_HAND_ID:
      id = SDL_SYSTEM_CURSOR_HAND;
      break;
    case IDC_APPSTARTING_ID:
      id = SDL_SYSTEM_CURSOR_WAITARROW;
      break;
    default:
      break;
  }
  SDL_Cursor*& c = cursors_[int(id)];
  if (!c) c = SDL_CreateSystemCursor(id);
  if (c) SDL_SetCursor(c);
}

void TDesktopDisplay::CursorMoved(TPoint pt) {
  if (started_) SDL_WarpMouseGlobal(pt.X, pt.Y);
}

// ============================================================================ keys =============

namespace {

// The virtual key of a key position; keypad keys depend on Num Lock as on the original.
UINT VirtualKeyOf(SDL_Scancode sc, bool numLock, UINT* flags) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return UINT('A' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return UINT('1' + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return UINT(VK_F1 + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
    static const UINT nav[] = {VK_END,   VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                               VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
    return numLock ? UINT(VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1)) : nav[sc - SDL_SCANCODE_KP_1];
  }
  switch (sc) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_RETURN:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
      return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
      return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
      return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
      return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
      return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
      return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
      return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
      return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
      return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK:
      return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
      return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
      return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
      return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    case SDL_SCANCODE_KP_ENTER:
      *flags |= KEYIN_EXTENDED;
      return VK_RETURN;
    case SDL_SCANCODE_KP_0:
      return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_APPLICATION:
      return VK_APPS;
    case SDL_SCANCODE_LCTRL:
      return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
      return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT:
      return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
      return VK_RSHIFT;
    case SDL_SCANCODE_LALT:
      return VK_LMENU;
    case SDL_SCANCODE_RALT:
      return VK_RMENU;
    case SDL_SCANCODE_LGUI:
      return VK_LWIN;
    case SDL_SCANCODE_RGUI:
      return VK_RWIN;
    default:
      return 0;
  }
}

int ButtonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

}  // namespace

// ============================================================================ events ===========

void TDesktopDisplay::Handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEMOTION:
      InputMouseMove(ToScreen(ev.motion.windowID, ev.motion.x, ev.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (int b = ButtonOf(ev.button.button))
        InputMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN,
                         ToScreen(ev.button.windowID, ev.button.x, ev.button.y));
      break;
    case SDL_MOUSEWHEEL: {
      int y = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
      POINT at;
      GetCursorPos(&at);
      if (y) InputMouseWheel(y * WHEEL_DELTA, at);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT flags = KEYIN_TEXT_SEPARATE;
      UINT vk = VirtualKeyOf(ev.key.keysym.scancode, (ev.key.keysym.mod & KMOD_NUM) != 0, &flags);
      if (vk) InputKey(vk, ev.type == SDL_KEYDOWN, flags);
      break;
    }
    case SDL_TEXTINPUT:
      InputChars(Utf8ToWide(ev.text.text));
      break;
    case SDL_DROPFILE:
      // One file per event, dropped where the pointer is.
      if (ev.drop.file) {
        POINT at;
        GetCursorPos(&at);
        if (HWND target = WindowFromPoint(at)) {
          ScreenToClient(target, &at);
          DropFilesOnWindow(target, {ev.drop.file}, at);
        }
        SDL_free(ev.drop.file);
      }
      break;
    case SDL_WINDOWEVENT: {
      HWND hwnd = WindowOf(ev.window.windowID);
      if (!hwnd) break;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
          Exposed(hwnd);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
          auto it = shown_.find(hwnd);
          if (it != shown_.end() && it->second.State.Popup)
            PopupTookKeyboard();
          else
            InputActivateWindow(hwnd);
          break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          ResizedFromOutside(hwnd, ev.window.data1, ev.window.data2);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          InputCloseRequest(hwnd);
          break;
        // The desktop minimised or restored a window; the report of one we minimised or restored
        // ourselves may come after we changed it again, and the server's state decides.
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!IsIconic(hwnd) && !ServerShows(hwnd, false)) PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (IsIconic(hwnd) && ServerShows(hwnd, true)) PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
          break;
        case SDL_WINDOWEVENT_MOVED: {
          // The desktop moved the window (ours move by SetWindowPos and land where we said).
          RECT r;
          GetWindowRect(hwnd, &r);
          if (r.Left != ev.window.data1 || r.Top != ev.window.data2)
            SetWindowPos(hwnd, nullptr, ev.window.data1, ev.window.data2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          break;
        }
        default:
          break;
      }
      break;
    }
    case SDL_QUIT:
      // The session ending: the windows close as if the user closed them.
      InputCloseAllWindows();
      break;
    default:
      break;
  }
}

void TDesktopDisplay::ConnectionLost() {
  // Nothing of SDL is touched again: every call would meet the dead connection.
  started_ = false;
  connection_ = nullptr;
  for (auto& [hwnd, shown] : shown_) ForgetShown(shown);
  shown_.clear();
  unsent_.clear();
  cursors_.clear();
  // Nobody can answer a box any more: the close must not wait on one.
  SetSessionEnding(true);
  InputCloseAllWindows();
}

namespace {
// How often a main thread that does not wait takes in the server's events, and how often it
// does so also when nothing shows that there is anything to take in.
constexpr uint64_t kBusyPumpMs = 5;
constexpr uint64_t kQuietPumpMs = 50;
}  // namespace

void TDesktopDisplay::PumpConnection() {
  // Noted before: a request made while taking in leaves the connection unsettled.
  bool holds;
  if (void* c = Connection())
    DesktopConnectionState(c, pumpedRequest_, holds);
  else
    pumpedRequest_ = 0;
  SDL_PumpEvents();
  lastPumpMs_ = SDL_GetTicks64();
}

// Taking in reads the connection (two reads that mostly find nothing, and the library's work
// around them); a main thread that a serial line wakes a thousand times a second would spend more
// on it than on its work.  It may wait while no request went out since the last taking in (so
// nothing waits to be sent, and no reply brought events along) and the library holds no events:
// then whatever the server sends next makes the connection readable.
bool TDesktopDisplay::ConnectionSettled() {
  if (connectionFd_ < 0 || pumpedRequest_ == 0) return false;
  void* c = Connection();
  if (!c) return false;
  unsigned long next;
  bool holds;
  DesktopConnectionState(c, next, holds);
  return next == pumpedRequest_ && !holds;
}

void* TDesktopDisplay::Connection() {
  if (shown_.empty()) return nullptr;
  if (!connection_) connection_ = DesktopConnectionOf(shown_.begin()->second.Window);
  return connection_;
}

bool TDesktopDisplay::HandleQueued() {
  SDL_Event ev;
  bool any = false;
  while (!lost_ && SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    any = true;
    Handle(ev);
  }
  return any;
}

bool TDesktopDisplay::PumpEvents() {
  if (!started_) return false;
  // The caller looks at its queue next: what woke us is seen there.
  woken_ = false;
  const uint64_t now = SDL_GetTicks64();
  if (const uint64_t since = now - lastPumpMs_; since >= kBusyPumpMs) {
    // A settled connection that a poll found quiet within the busy pace (most often the sleep
    // this thread just woke from, at every serial delivery) is not looked at again.
    if (since >= kQuietPumpMs || !ConnectionSettled()) {
      PumpConnection();
    } else if (now - lastQuietMs_ >= kBusyPumpMs) {
      pollfd fd{connectionFd_, POLLIN, 0};
      if (poll(&fd, 1, 0) != 0)
        PumpConnection();
      else
        lastQuietMs_ = now;
    }
  }
  HandleQueued();
  SendPresents(false);
  if (lost_) {
    ConnectionLost();
    return false;
  }
  // Keyboard focus left all our windows: the application is no longer active.
  bool focus = SDL_GetKeyboardFocus() != nullptr;
  if (hadFocus_ && !focus) InputActivateApp(false);
  hadFocus_ = focus;
  return true;
}

void TDesktopDisplay::WatchInSleep(int fd, uint32_t events) {
  if (sleepFd_ < 0) return;
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = fd;
  if (fd < 0 || epoll_ctl(sleepFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
    close(sleepFd_);
    sleepFd_ = -1;
  }
}

bool TDesktopDisplay::WaitEvents(int timeoutMs) {
  if (!started_) return false;
  if (connectionFd_ < 0 && !shown_.empty()) {
    connectionFd_ = DesktopConnectionDescriptor(shown_.begin()->second.Window);
    if (connectionFd_ >= 0) WatchInSleep(connectionFd_, EPOLLIN);
  }
  // Pixels due go out.  Those held back by the frame pace go out at the next wake-up the thread has
  // anyway (a busy one has many: a serial line's replies) or, when none comes, a frame after they
  // were due: a wake-up of their own at every frame would cost more than the sending.
  if (int due = SendPresents(false); due >= 0) {
    due += int(kPresentSlackMs);
    if (timeoutMs < 0 || due < timeoutMs) timeoutMs = due;
  }
  // Everything the server sent (also what came in with the replies of earlier calls) is taken in
  // before sleeping, and what we asked of it goes out; or, while the connection is settled
  // (ConnectionSettled), the poll below watches it, for no longer than the quiet pace from the
  // last taking in, so that what the library might have read without our knowing waits no
  // longer than that.  A sleep cut short that way takes everything in before the next, which
  // may be long.
  const uint64_t sincePump = SDL_GetTicks64() - lastPumpMs_;
  const bool paced = !pacedOut_ && sincePump < kQuietPumpMs && ConnectionSettled();
  pacedOut_ = false;
  if (paced) {
    const int paceMs = int(kQuietPumpMs - sincePump);
    if (timeoutMs < 0 || paceMs < timeoutMs) timeoutMs = paceMs;
  } else {
    PumpConnection();
  }
  bool any = HandleQueued();
  // Whoever sets woken_ then reads sleeping_, and we the other way round: either we see the Wake
  // or it sees us asleep.
  if (!lost_ && !any && !woken_.exchange(false)) {
    if (spin_.Spin([this] { return woken_.load(); }, timeoutMs)) {
      // Woken while giving way: no sleep.
    } else if (connectionFd_ >= 0 && sleepFd_ >= 0) {
      // One wait set kept for the driver's life: a wake-up costs no registering of the two
      // descriptors anew and no read of the wake-up counter.
      epoll_event evs[2];
      sleeping_ = kPolling;
      const int ready = woken_.load() ? -1 : epoll_wait(sleepFd_, evs, 2, timeoutMs);
      if (ready == 0 && paced) pacedOut_ = true;
      sleeping_ = kAwake;
      bool connection = false;
      for (int i = 0; i < ready; ++i) connection |= evs[i].data.fd == connectionFd_;
      if (connection) {
        PumpConnection();
        HandleQueued();
      } else if (ready >= 0) {
        lastQuietMs_ = SDL_GetTicks64();
      }
    } else {
      // No connection to watch (no window yet, or not X11): SDL waits, and Wake pushes an event.
      SDL_Event ev;
      sleeping_ = kInSdlWait;
      if (!woken_.load() && (timeoutMs < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, timeoutMs)) &&
          !lost_)
        Handle(ev);
      sleeping_ = kAwake;
    }
    spin_.Woke();
    woken_ = false;
  }
  if (lost_) {
    ConnectionLost();
    return false;
  }
  return true;
}

void TDesktopDisplay::Wake() {
  if (!started_) return;
  woken_ = true;
  switch (sleeping_.load()) {
    case kPolling: {
      uint64_t one = 1;
      (void)!write(wakeFd_, &one, sizeof one);
      break;
    }
    case kInSdlWait: {
      SDL_Event ev;
      SDL_zero(ev);
      ev.type = wakeEvent_;
      SDL_PushEvent(&ev);
      break;
    }
    default:
      break;
  }
}

// ============================================================================ clipboard ========

bool TDesktopDisplay::ReadClipboardText(std::string& utf8) {
  if (!started_) return false;
  char* text = SDL_GetClipboardText();
  utf8 = text ? text : "";
  SDL_free(text);
  return true;
}

bool TDesktopDisplay::WriteClipboardText(const std::string& utf8) {
  return started_ && SDL_SetClipboardText(utf8.c_str()) == 0;
}
