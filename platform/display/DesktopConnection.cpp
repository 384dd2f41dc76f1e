// Kept out of the unity batch: the X11 headers declare names the runtime also uses.
#include "platform/display/DesktopConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::atomic<bool>* desktopLost = nullptr;

// Returning from both handlers keeps Xlib from ending the process; it marks the connection dead
// and its later calls do nothing.
int DesktopOnIoError(Display*) {
  if (desktopLost) desktopLost->store(true);
  return 0;
}

void DesktopOnIoExit(Display*, void*) {
  if (desktopLost) desktopLost->store(true);
}

// Xlib's own handler ends the process on any protocol error.  Those that reach a program like
// ours come from requests about a window that went away before the server read them (a reply sent
// to a popup just closed, the keyboard given to a window just unmapped): the request is void and
// the program carries on.
int DesktopOnProtocolError(Display*, XErrorEvent*) { return 0; }

// The X11 connection and window behind an SDL window; false on other display servers.
bool X11Window(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display)
    return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

}  // namespace

bool WatchDesktopConnection(SDL_Window* window, std::atomic<bool>& lost) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) return false;
  desktopLost = &lost;
  XSetErrorHandler(DesktopOnProtocolError);
  XSetIOErrorHandler(DesktopOnIoError);
  XSetIOErrorExitHandler(display, DesktopOnIoExit, nullptr);
  return true;
}

void UnwatchDesktopConnection(std::atomic<bool>& lost) {
  if (desktopLost == &lost) desktopLost = nullptr;
}

int DesktopConnectionDescriptor(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) return -1;
  return ConnectionNumber(display);
}

void* DesktopConnectionOf(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  return X11Window(window, display, xwindow) ? display : nullptr;
}

void DesktopConnectionState(void* connection, unsigned long& nextRequest, bool& holdsEvents) {
  auto* display = static_cast<Display*>(connection);
  nextRequest = NextRequest(display);
  holdsEvents = QLength(display) > 0;
}

bool DesktopHasWindowManager(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) return true;
  // A window manager is the one client that redirects the root window's children to itself.
  XWindowAttributes root;
  if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return true;
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

void GiveDesktopKeyboard(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) {
    SDL_SetWindowInputFocus(window);
    return;
  }
  // The server refuses the focus to a window that is not viewable, with an error that ends the
  // process.
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display, xwindow, &attrs) || attrs.map_state != IsViewable) return;
  XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
  XFlush(display);
}

void MinimizeDesktopWindow(SDL_Window* window, bool minimized) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) {
    if (minimized)
      SDL_MinimizeWindow(window);
    else
      SDL_RestoreWindow(window);
    return;
  }
  if (!minimized)
    XMapRaised(display, xwindow);
  else if (DesktopHasWindowManager(window))
    XIconifyWindow(display, xwindow, DefaultScreen(display));
  else
    XUnmapWindow(display, xwindow);
  XFlush(display);
}

bool DesktopWindowViewable(SDL_Window* window, bool& viewable) {
  Display* display = nullptr;
  Window xwindow = 0;
  XWindowAttributes attrs;
  if (!X11Window(window, display, xwindow) || !XGetWindowAttributes(display, xwindow, &attrs)) return false;
  viewable = attrs.map_state == IsViewable;
  return true;
}

void SetDesktopWindowOwner(SDL_Window* window, SDL_Window* owner) {
  Display* display = nullptr;
  Window xwindow = 0, xowner = 0;
  if (!X11Window(window, display, xwindow)) {
    if (owner) SDL_SetWindowModalFor(window, owner);
    return;
  }
  if (owner && X11Window(owner, display, xowner))
    XSetTransientForHint(display, xwindow, xowner);
  else
    XDeleteProperty(display, xwindow, XA_WM_TRANSIENT_FOR);
  XFlush(display);
}
