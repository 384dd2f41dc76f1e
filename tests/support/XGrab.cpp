// Reads screen pixels and a window's size hints from the X server, asks it whether a window
// manager runs, sends it a request it refuses, and asks for a window's close as the desktop does
// (kept apart: Xlib's names clash with ours).
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdint>
#include <vector>

bool GrabScreen(int x, int y, int width, int height, std::vector<uint32_t>& pixels) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XImage* img = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height),
                          AllPlanes, ZPixmap);
  if (img) {
    pixels.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col)
        pixels[size_t(row) * size_t(width) + size_t(col)] = uint32_t(XGetPixel(img, col, row)) & 0xFFFFFF;
    XDestroyImage(img);
  }
  XCloseDisplay(display);
  return img != nullptr;
}

bool WindowManagerRunning() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // The window manager is the client that redirects the root window's children to itself.
  XWindowAttributes root;
  bool running = XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
                 (root.all_event_masks & SubstructureRedirectMask) != 0;
  XCloseDisplay(display);
  return running;
}

bool WindowManagerMapsWindows() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  bool mapped = false;
  // A map request that reached the manager before it was ready can go unanswered: ask again.
  for (int tries = 0; tries < 100 && !mapped; ++tries) {
    if (tries % 20 == 0) {
      XUnmapWindow(display, probe);
      XMapWindow(display, probe);
      XSync(display, False);
    }
    usleep(50000);
    XWindowAttributes attrs;
    mapped = XGetWindowAttributes(display, probe, &attrs) && attrs.map_state == IsViewable;
  }
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  return mapped;
}

bool SendToVanishedWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // A window made and destroyed at once: its id is certain to name nothing when the event is sent.
  Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &event);
  XSync(display, False);
  return true;
}

bool SpoilWindowPixels(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window target = info.info.x11.window;
  XWindowAttributes attrs;
  XGetWindowAttributes(display, target, &attrs);
  GC gc = XCreateGC(display, target, 0, nullptr);
  XSetForeground(display, gc, 0x123456);
  XFillRectangle(display, target, gc, 0, 0, unsigned(attrs.width), unsigned(attrs.height));
  XFreeGC(display, gc);
  // What the server says when it has lost a window's pixels.
  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.window = target;
  event.xexpose.width = attrs.width;
  event.xexpose.height = attrs.height;
  XSendEvent(display, target, False, ExposureMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool ReadSizeLimits(unsigned long window, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  bool got = hints && XGetWMNormalHints(display, Window(window), hints, &supplied) &&
             (hints->flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize);
  if (got) {
    minWidth = hints->min_width;
    minHeight = hints->min_height;
    maxWidth = hints->max_width;
    maxHeight = hints->max_height;
  }
  if (hints) XFree(hints);
  XCloseDisplay(display);
  return got;
}

bool AskDesktopToClose(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  const Window target = info.info.x11.window;
  const bool manager = WindowManagerRunning();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.format = 32;
  if (manager) {
    // What a pager or a task bar asks; the manager then sends the window its delete message.
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager: a person's request
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  } else {
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}
