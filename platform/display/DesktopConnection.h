// The desktop driver's few calls on the display server itself, where the display library hides
// what the driver needs: watching the connection, and the keyboard focus without a window manager.
#pragma once

#include <atomic>
#include <cstdint>

struct SDL_Window;

// Sets lost when the connection behind window breaks; from then on the library's calls on it
// return without effect; a request the server refuses (about a window already gone) is dropped
// instead of ending the process.  False when the connection cannot be watched (not X11).
bool WatchDesktopConnection(SDL_Window* window, std::atomic<bool>& lost);
// Stops reporting into lost, which is about to go away (the next display watches its own).
void UnwatchDesktopConnection(std::atomic<bool>& lost);

// The descriptor of the connection behind window, which turns readable when the display server
// has sent something; -1 when there is none to watch (not X11).
int DesktopConnectionDescriptor(SDL_Window* window);

// The connection behind window, the same for all of a display's windows and alive while the
// display library's video runs; nullptr when it is none we know (not X11).
void* DesktopConnectionOf(SDL_Window* window);
// What the display library knows of a connection (DesktopConnectionOf) without reading it or
// asking the server: the number its next request will take, and whether it holds events read
// from the connection earlier (with the replies of other calls).
void DesktopConnectionState(void* connection, unsigned long& nextRequest, bool& holdsEvents);

// A window manager runs on the window's display (it, not the program, hands out the keyboard and
// sizes the windows).  Asked each time: one may start or stop while the program runs.  True when
// the display cannot be asked (not X11), where the desktop always has one.
bool DesktopHasWindowManager(SDL_Window* window);

// Gives a shown window the keyboard.  Should the window go away, the keyboard falls to the
// window under the pointer, never into nowhere.
void GiveDesktopKeyboard(SDL_Window* window);

// Minimises or restores a window on the display server itself, whatever the display library last
// heard of it.  A window manager keeps a minimised window (iconified) until it is brought back;
// where none runs nobody would, and the window would stay on the screen ignoring clicks: it is
// unmapped, and whoever maps it again (a script, a window manager started later) brings it back.
// Restoring maps and raises it.
void MinimizeDesktopWindow(SDL_Window* window, bool minimized);
// Whether the server shows the window now (it may have changed since the events at hand were
// sent); false when it cannot be asked (not X11).
bool DesktopWindowViewable(SDL_Window* window, bool& viewable);

// Tells the desktop that window belongs to owner (nullptr: to none): a window manager keeps it in
// front of its owner, also when the owner is clicked.
void SetDesktopWindowOwner(SDL_Window* window, SDL_Window* owner);

// Tells the window manager the least and greatest size a window may be given (WM_NORMAL_HINTS);
// its own frame and its moves keep to them, and it refuses other sizes asked of it.  Only for a
// resizable window (the display library fixes a non-resizable one at its size).
void SetDesktopSizeLimits(SDL_Window* window, int minWidth, int minHeight, int maxWidth, int maxHeight);

// A window's pixels sent to the display server by us, where the display library would copy them
// into its own image first and then wait for the server to answer (a round trip) at every frame.
// The requests go out at once and nobody waits: the pixels are in the request (no memory shared
// with the server), so the caller may change them as soon as the call returns.
struct TDesktopPutter;
// nullptr where the pixels cannot go as they stand (not X11, or a window whose pixels are not
// 24-bit 0xRRGGBB words): the caller then presents through the display library.
TDesktopPutter* CreateDesktopPutter(SDL_Window* window);
// alive: the connection still works (else nothing is asked of it).
void FreeDesktopPutter(TDesktopPutter* putter, bool alive);
// Sends the rectangle (x, y, w, h) of pixels (width x height words, rows without padding) to the
// same place in the window; FlushDesktopPixels sends what was queued.
void PutDesktopPixels(TDesktopPutter* putter, const uint32_t* pixels, int width, int height, int x, int y,
                      int w, int h);
void FlushDesktopPixels(TDesktopPutter* putter);
