// Kept out of the unity batch: the X11 headers declare names the runtime also uses.
#include "platform/display/DesktopConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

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

void SetDesktopSizeLimits(SDL_Window* window, int minWidth, int minHeight, int maxWidth, int maxHeight) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) {
    SDL_SetWindowMinimumSize(window, std::max(minWidth, 1), std::max(minHeight, 1));
    SDL_SetWindowMaximumSize(window, std::max(maxWidth, 1), std::max(maxHeight, 1));
    return;
  }
  // Set on the server, not through the display library, which would also hold its own calls to
  // them: a window's size is ours to keep (the window manager of the process has its limits).
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  // The library's other hints (the place asked for) stay.
  long supplied = 0;
  if (!XGetWMNormalHints(display, xwindow, hints, &supplied)) hints->flags = 0;
  hints->flags |= PMinSize | PMaxSize;
  hints->min_width = minWidth;
  hints->min_height = minHeight;
  hints->max_width = maxWidth;
  hints->max_height = maxHeight;
  XSetWMNormalHints(display, xwindow, hints);
  XFree(hints);
  XFlush(display);
}

struct TDesktopPutter {
  Display* Dpy = nullptr;
  Window Win = 0;
  Visual* Vis = nullptr;
  GC Gc = nullptr;
};

TDesktopPutter* CreateDesktopPutter(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) return nullptr;
  // The pixels go as they stand, as the display library sends them: a direct-colour visual (a
  // virtual server's default) maps them through its colour map as the library's would be.
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display, xwindow, &attrs) || attrs.depth != 24 || !attrs.visual ||
      (attrs.visual->c_class != TrueColor && attrs.visual->c_class != DirectColor) ||
      attrs.visual->red_mask != 0xFF0000 || attrs.visual->green_mask != 0xFF00 ||
      attrs.visual->blue_mask != 0xFF)
    return nullptr;
  // Our words need a server that keeps 24-bit pixels in 32 bits (Xlib swaps bytes where the
  // server's order differs).
  int count = 0;
  bool fits = false;
  if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
    for (int i = 0; i < count; ++i)
      if (formats[i].depth == 24) fits = formats[i].bits_per_pixel == 32;
    XFree(formats);
  }
  if (!fits) return nullptr;
  GC gc = XCreateGC(display, xwindow, 0, nullptr);
  if (!gc) return nullptr;
  // Exposures are the library's to report (it tells us of them as window events).
  XSetGraphicsExposures(display, gc, False);
  return new TDesktopPutter{display, xwindow, attrs.visual, gc};
}

void FreeDesktopPutter(TDesktopPutter* putter, bool alive) {
  if (!putter) return;
  if (alive) XFreeGC(putter->Dpy, putter->Gc);
  delete putter;
}

void PutDesktopPixels(TDesktopPutter* putter, const uint32_t* pixels, int width, int height, int x, int y,
                      int w, int h) {
  XImage image{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = width * 4;
  image.bits_per_pixel = 32;
  image.red_mask = putter->Vis->red_mask;
  image.green_mask = putter->Vis->green_mask;
  image.blue_mask = putter->Vis->blue_mask;
  if (!XInitImage(&image)) return;
  XPutImage(putter->Dpy, putter->Win, putter->Gc, &image, x, y, x, y, unsigned(w), unsigned(h));
}

void FlushDesktopPixels(TDesktopPutter* putter) { XFlush(putter->Dpy); }
