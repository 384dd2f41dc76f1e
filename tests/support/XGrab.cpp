// Reads screen pixels from the X server and asks it whether a window manager runs (kept apart:
// Xlib's names clash with ours).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
