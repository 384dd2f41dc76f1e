// Windows and classes: the handle table, registration, creation and destruction, window data,
// relations and coordinate queries.
//
// Sections: state and handles / classes / creation / destruction / window data / text /
// relations / coordinates and hit testing.
#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "platform/os/user/Internal.h"
#include "platform/runtime/Strings.h"

namespace user_internal {

// ============================================================================ state, handles ====

TUserState& State() {
  // Built on the first call and never freed, so every reference returned stays valid for the life
  // of the process. The desktop is entered in the handle table like any other window, so
  // FromHandle and Keep find it by its handle.
  static TUserState* state = [] {
    auto* s = new TUserState;
    s->Desktop = std::make_shared<TWindow>();
    s->Desktop->Handle = reinterpret_cast<HWND>(uintptr_t(0x10000));
    s->Desktop->Style = WS_VISIBLE | WS_CLIPCHILDREN;
    s->Windows[0x10000] = s->Desktop;
    s->CursorPos = {0, 0};
    return s;
  }();
  return *state;
}

std::atomic<uint64_t> PaintChanges{0};
std::atomic<uint64_t> LayoutChanges{0};

// Holds the table lock only for the lookup. The raw pointer stays usable only while something else
// owns the window, such as the table entry or a Keep result; callers that may trigger destruction
// should use Keep.
TWindow* FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  auto it = s.Windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == s.Windows.end() ? nullptr : it->second.get();
}

// Returns an owning pointer, so the window object outlives its removal from the table for as long
// as the caller holds it.
TWindowPtr Keep(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  auto it = s.Windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == s.Windows.end() ? nullptr : it->second;
}

// Climbs until the window's parent is the desktop. A top-level window returns itself, the desktop
// returns itself, and null returns null.
TWindow* TopLevelOf(TWindow* w) {
  while (w && w->Parent && w->Parent->Parent) w = w->Parent;
  return w;
}

// Rect and Client are both kept in the parent's client coordinates, so the screen position is the
// parent's client origin plus the offset. For example, a top-level window at Rect (100,80) with
// Client (104,110) gives a child at Rect.Left 10 the screen X 114. Windows directly under the
// desktop land at their own Rect, since the desktop's origin is (0,0).
TPoint WindowOrigin(const TWindow* w) {
  if (!w || !w->Parent) return {0, 0};
  TPoint p = ClientOrigin(w->Parent);
  return {p.X + w->Rect.Left, p.Y + w->Rect.Top};
}

TPoint ClientOrigin(const TWindow* w) {
  if (!w || !w->Parent) return {0, 0};
  TPoint p = ClientOrigin(w->Parent);
  return {p.X + w->Client.Left, p.Y + w->Client.Top};
}

// Coordinates relative to the top-level window's own corner; the top-level window itself is (0,0).
TPoint WindowOriginInTop(const TWindow* w) {
  if (!w || !w->Parent || w->IsTopLevel()) return {0, 0};
  TPoint p = ClientOriginInTop(w->Parent);
  return {p.X + w->Rect.Left, p.Y + w->Rect.Top};
}

// Adds the client inset to the window corner. With Rect (100,80) and Client (104,110), a top-level
// window gets (4,30).
TPoint ClientOriginInTop(const TWindow* w) {
  if (!w || !w->Parent) return {0, 0};
  TPoint p = WindowOriginInTop(w);
  return {p.X + w->Client.Left - w->Rect.Left, p.Y + w->Client.Top - w->Rect.Top};
}

// Each window up to the desktop must have WS_VISIBLE; reaching the desktop means visible. A null
// window is not visible.
bool ReallyVisible(const TWindow* w) {
  for (; w && w->Parent; w = w->Parent)
    if (!w->Visible()) return false;
  return w != nullptr;
}

// Only the chain up to and including the top-level window is checked, and the desktop itself is
// never tested.
bool ReallyEnabled(const TWindow* w) {
  for (; w && w->Parent; w = w->Parent) {
    if (!w->Enabled()) return false;
    if (w->IsTopLevel()) break;
  }
  return w != nullptr;
}

// Returns a copy of the desktop's child list, so callers may create or destroy windows while
// iterating it.
std::vector<TWindow*> TopLevelWindows() { return State().Desktop->Children; }

// Visits in pre-order, depth first. Handles are copied first and looked up again one by one, so a
// child destroyed or reparented by an earlier callback is skipped instead of dereferenced.
void ForEachDescendant(TWindow* w, const std::function<void(TWindow*)>& f) {
  std::vector<HWND> children;
  for (TWindow* c : w->Children) children.push_back(c->Handle);
  for (HWND h : children) {
    TWindow* c = FromHandle(h);
    if (!c || c->Parent != w) continue;
    f(c);
    ForEachDescendant(c, f);
  }
}

namespace {

// Integer-resource names become "#" plus the number, for example 5 gives "#5". Other names are
// upper-cased, which makes string lookups case-insensitive.
AnsiString ClassKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + IntToStr(int64_t(reinterpret_cast<uintptr_t>(name)));
  return UpperCase(name);
}

// Integer names are matched against each class's Atom by a linear scan, not through the "#n" key.
std::shared_ptr<TWindowClass> FindClass(LPCSTR name) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  if (IS_INTRESOURCE(name)) {
    ATOM atom = ATOM(reinterpret_cast<uintptr_t>(name));
    for (auto& [key, cls] : s.Classes)
      if (cls->Atom == atom) return cls;
    return nullptr;
  }
  auto it = s.Classes.find(ClassKey(name));
  return it == s.Classes.end() ? nullptr : it->second;
}

// Removes the window from its parent's child list but leaves its Parent pointer set, so callers
// can still read or replace it afterwards.
void Unlink(TWindow* w) {
  if (!w->Parent) return;
  LayoutChanged();
  auto& v = w->Parent->Children;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

// Where a new top-level window goes when the caller lets the system choose.
TPoint NextDefaultPosition() {
  // Cascades through eight positions 26 pixels apart, then starts over. The first call is at
  // work-area corner plus 20, the fourth plus 98, and the ninth back to plus 20.
  static int n = 0;
  TRect work = WorkAreaBounds();
  int step = 26 * (n++ % 8);
  return {work.Left + 20 + step, work.Top + 20 + step};
}

}  // namespace

}  // namespace user_internal

using namespace user_internal;

// ============================================================================ classes ==========

ATOM RegisterClassExA(const WNDCLASSEX* wc) {
  // Fails with 0 without a name or a window procedure.
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  // The key is case-folded, so "Button" and "BUTTON" collide here.
  AnsiString key = ClassKey(wc->lpszClassName);
  if (s.Classes.count(key)) return 0;  // the original refuses a second registration
  auto cls = std::make_shared<TWindowClass>();
  // Integer-named classes keep their "#n" key as their name; others keep the caller's spelling.
  cls->Name = IS_INTRESOURCE(wc->lpszClassName) ? key : AnsiString(wc->lpszClassName);
  // Atoms are handed out in increasing order and are not reused after unregistering.
  cls->Atom = s.NextClassAtom++;
  cls->Style = wc->style;
  cls->Proc = wc->lpfnWndProc;
  cls->Instance = wc->hInstance;
  cls->Icon = wc->hIcon;
  cls->IconSm = wc->hIconSm;
  cls->Cursor = wc->hCursor;
  cls->Background = wc->hbrBackground;
  // A negative extra size becomes 0 and anything above 4096 becomes 4096. This size fixes how many
  // zeroed bytes each new window of the class gets.
  cls->WndExtra = std::clamp(wc->cbWndExtra, 0, 4096);
  s.Classes[key] = cls;
  return cls->Atom;
}

// Copies the fields one by one into the extended structure and registers through RegisterClassExA,
// so both paths share its checks and key rules.
ATOM RegisterClassA(const WNDCLASS* wc) {
  if (!wc) return 0;
  WNDCLASSEX ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

// The instance argument is ignored. The class is looked up by name or atom and then erased under
// the key recomputed from its stored name.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto cls = FindClass(className);
  if (!cls) return FALSE;
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  // Any live window of the class blocks unregistering; windows already marked Destroyed do not.
  for (auto& [h, w] : s.Windows)
    if (w->Class == cls && !w->Destroyed) return FALSE;  // still in use
  s.Classes.erase(ClassKey(cls->Name.c_str()));
  return TRUE;
}

// Reports no class extra bytes and no menu name, and hands back the caller's own class name
// pointer.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  auto cls = FindClass(className);
  if (!cls || !wc) return FALSE;
  wc->style = cls->Style;
  wc->lpfnWndProc = cls->Proc;
  wc->cbClsExtra = 0;
  wc->cbWndExtra = cls->WndExtra;
  wc->hInstance = cls->Instance;
  wc->hIcon = cls->Icon;
  wc->hCursor = cls->Cursor;
  wc->hbrBackground = cls->Background;
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = className;
  return TRUE;
}

// A window with no class, such as the desktop, reports a fixed name. The result is truncated to
// fit and always terminated: with maxCount 4 and "BUTTON" it writes "BUT" and returns 3.
int GetClassNameA(HWND hwnd, char* name, int maxCount) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !name || maxCount <= 0) return 0;
  AnsiString n = w->Class ? w->Class->Name : AnsiString("#32769");
  int len = std::min<int>(int(n.size()), maxCount - 1);
  std::memcpy(name, n.data(), size_t(len));
  name[len] = 0;
  return len;
}

// Only four indexes are served; any other, or a window without a class, yields 0.
ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !w->Class) return 0;
  switch (index) {
    case GCL_STYLE:
      return w->Class->Style;
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(w->Class->Proc);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(w->Class->Cursor);
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(w->Class->Background);
    default:
      return 0;
  }
}

// Changes the class shared by every window of that class. Existing windows copied the class
// procedure at creation, so changing GCLP_WNDPROC affects only windows created afterwards. An
// unknown index returns 0 and changes nothing.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !w->Class) return 0;
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  switch (index) {
    case GCL_STYLE:
      w->Class->Style = UINT(value);
      break;
    case GCLP_WNDPROC:
      w->Class->Proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCLP_HCURSOR:
      w->Class->Cursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCLP_HBRBACKGROUND:
      w->Class->Background = reinterpret_cast<HBRUSH>(value);
      break;
    default:
      return 0;
  }
  return old;
}

HINSTANCE GetModuleInstance() { return reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)); }

// ============================================================================ creation =========

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // An unknown class fails before anything is allocated or registered.
  auto cls = FindClass(className);
  if (!cls) return nullptr;
  auto& s = State();
  TWindow* parentW = s.Desktop.get();
  TWindow* owner = nullptr;
  // Child windows need an existing parent. For other windows the given parent becomes the owner,
  // raised to its top-level window, and an owner that resolves to the desktop is dropped.
  if (style & WS_CHILD) {
    parentW = FromHandle(parent);
    if (!parentW) return nullptr;
  } else if (parent) {
    owner = TopLevelOf(FromHandle(parent));
    if (owner && owner->IsDesktop()) owner = nullptr;
  }
  bool topLevel = parentW->IsDesktop();
  if (topLevel) {
    style |= WS_CLIPSIBLINGS;
    // Overlapped windows, meaning neither popup nor child, always get a caption.
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION;
    // When the position is defaulted, y is replaced as well as x.
    if (x == CW_USEDEFAULT) {
      TPoint p = NextDefaultPosition();
      x = p.X;
      y = p.Y;
    }
    // A defaulted width also overrides height, giving three quarters of the work area: 1920 by
    // 1040 becomes 1440 by 780.
    if (width == CW_USEDEFAULT) {
      TRect work = WorkAreaBounds();
      width = work.Width() * 3 / 4;
      height = work.Height() * 3 / 4;
    }
  } else {
    // Children with defaulted values start at (0,0) with zero size.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }

  auto w = std::make_shared<TWindow>();
  {
    // The window is put in the table before any message is sent, so handlers see a valid handle.
    // Handles advance in steps of 4 and are never reused.
    std::lock_guard<std::mutex> lock(s.TableLock);
    w->Handle = reinterpret_cast<HWND>(s.NextHandle);
    s.NextHandle += 4;
    s.Windows[reinterpret_cast<uintptr_t>(w->Handle)] = w;
  }
  w->Class = cls;
  w->Queue = CurrentQueuePtr();
  w->Proc = cls->Proc;
  // Visibility and min/max state are withheld here and applied at the end through ShowWindow,
  // after creation messages are done.
  w->Style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->ExStyle = exStyle;
  w->Instance = instance;
  // Only child windows take the menu argument as their control Id.
  w->Id = (style & WS_CHILD) ? LONG_PTR(reinterpret_cast<uintptr_t>(menu)) : 0;
  w->Parent = parentW;
  w->Owner = owner;
  w->Extra.assign(size_t(cls->WndExtra), 0);
  // Negative sizes are clamped to zero. The client area equals the window until WM_NCCALCSIZE
  // reports the frame.
  w->Rect = Bounds(x, y, std::max(width, 0), std::max(height, 0));
  w->Client = w->Rect;
  // Top-level windows are placed by z-order group, with topmost windows kept apart from the rest.
  if (topLevel) {
    // Top-level windows go in front of the others of their group.
    ApplyZOrder(w.get(), (exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
  } else {
    parentW->Children.push_back(w.get());  // children are stacked in creation order
    LayoutChanged();
  }
  HWND hwnd = w->Handle;

  if (topLevel) {
    MINMAXINFO mmi = QueryMinMax(w.get());
    // Each call that can run window code may destroy the window, so the handle is checked again
    // and creation fails with null. The local shared pointer keeps the object itself alive for
    // these reads.
    if (!FromHandle(hwnd)) return nullptr;
    // Only the maximum track size is applied; the minimum is not enforced here.
    w->Rect.Right = w->Rect.Left + std::min<int>(w->Rect.Width(), mmi.ptMaxTrackSize.X);
    w->Rect.Bottom = w->Rect.Top + std::min<int>(w->Rect.Height(), mmi.ptMaxTrackSize.Y);
    w->Client = w->Rect;
  }

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = w->Rect.Width();
  cs.cy = w->Rect.Height();
  cs.x = w->Rect.Left;
  cs.y = w->Rect.Top;
  cs.style = LONG(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A zero reply to WM_NCCREATE cancels creation, and the half-built window is torn down through
  // the normal destroy path.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!FromHandle(hwnd)) return nullptr;
  RECT rc = w->Rect;
  // The handler shrinks rc in place to the client area, in the same coordinates as Rect.
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
  if (!FromHandle(hwnd)) return nullptr;
  w->Client = rc;
  LayoutChanged();
  // A reply of -1 to WM_CREATE cancels creation; any other value accepts it.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!FromHandle(hwnd)) return nullptr;
  // Set before the first WM_SIZE and WM_MOVE so handlers run against a fully created window.
  w->Created = true;
  // Sizes and positions are packed into 16-bit halves, so values outside 16 bits are cut to their
  // low bits.
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(w->Client.Width()), WORD(w->Client.Height())));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(w->Client.Left), WORD(w->Client.Top)));
  if (!FromHandle(hwnd)) return nullptr;
  // Only top-level windows get a drawing surface and a driver notification; children draw inside
  // their top-level window.
  if (topLevel) {
    ResizeSurface(w.get());
    NotifyDriver(w.get());
  }
  if (style & WS_VISIBLE) {
    // Maximize takes precedence over minimize when both style bits were given.
    int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return FromHandle(hwnd) ? hwnd : nullptr;
}

// ============================================================================ destruction ======

namespace {

// Top-down: the window gets WM_DESTROY before its children. The Destroying flag keeps a child that
// a handler already destroyed from getting a second message.
void SendDestroy(TWindow* w) {
  w->Destroying = true;
  CallProc(w, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  for (TWindow* c : w->Children) children.push_back(c->Handle);
  for (HWND h : children) {
    TWindow* c = FromHandle(h);
    if (c && !c->Destroying) SendDestroy(c);
  }
}

// The Keep reference holds the object alive after it leaves the table. Children are freed first,
// so WM_NCDESTROY runs bottom-up, the reverse of WM_DESTROY.
void FreeWindow(TWindow* w) {
  TWindowPtr keep = Keep(w->Handle);
  std::vector<HWND> children;
  for (TWindow* c : w->Children) children.push_back(c->Handle);
  for (HWND h : children)
    if (TWindow* c = FromHandle(h)) FreeWindow(c);
  // Read before the window is unlinked and freed, for the driver call at the end.
  bool wasTop = w->IsTopLevel();
  CallProc(w, WM_NCDESTROY, 0, 0);
  // Device contexts, timers, caret and menu state tied to the handle are released before the
  // handle leaves the table.
  ForgetWindowDCs(w->Handle);
  KillWindowTimers(w);
  CaretWindowGone(w->Handle);
  MenuWindowGone(w);
  Unlink(w);
  {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.TableLock);
    s.Windows.erase(reinterpret_cast<uintptr_t>(w->Handle));
    // Owned windows outlive nothing: they were destroyed first, but a window made owned later
    // during the destruction would keep a dangling owner.
    for (auto& [h, other] : s.Windows)
      if (other->Owner == w) other->Owner = nullptr;
  }
  // The region and update objects belong to the window and are deleted with it.
  if (w->Region) DeleteObject(w->Region);
  if (w->Update) DeleteObject(w->Update);
  w->Region = w->Update = nullptr;
  w->Destroyed = true;
  DropSurface(w);
  if (wasTop && State().Driver) State().Driver->TopLevelDestroyed(w->Handle);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  TWindowPtr w = Keep(hwnd);
  // Refuses the desktop and windows owned by another thread's queue.
  if (!w || w->IsDesktop() || !OnOwnerThread(w.get())) return FALSE;
  // Reentrant calls, for example from a WM_DESTROY handler, report success without doing the work
  // twice.
  if (w->Destroying) return TRUE;
  w->Destroying = true;
  // Owned windows go first.
  for (TWindow* top : TopLevelWindows())
    if (top->Owner == w.get()) DestroyWindow(top->Handle);
  // The window is hidden before any destroy message: a child exposes the area it covered in its
  // parent, and a top-level window is reported to the driver as hidden.
  if (w->Visible()) {
    w->Style &= ~WS_VISIBLE;
    if (!w->IsTopLevel())
      ExposeParentArea(w.get(), w->Rect);
    else
      NotifyDriver(w.get());
    WindowHidden(w.get());
  }
  WindowGoingAway(w.get());
  // Destroy messages must run before FreeWindow, because FreeWindow erases the handle that those
  // messages are sent to.
  SendDestroy(w.get());
  FreeWindow(w.get());
  return TRUE;
}

// A handle counts as a window only while it is in the table and not marked Destroyed.
BOOL IsWindow(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  return w && !w->Destroyed;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  TWindowPtr w = Keep(hwnd);
  if (!w) return 0;
  // Every window belongs to this process, so the process id is always the current one. The thread
  // id is 0 for a window without a queue.
  if (processId) *processId = DWORD(getpid());
  return w->Queue ? w->Queue->ThreadId : 0;
}

// ============================================================================ window data ======

namespace {

// Sends nothing when the value is unchanged. The WM_STYLECHANGING handler may edit ss.styleNew,
// and the edited value is what gets stored. If the handler destroys the window, nothing is stored
// and the old value is returned.
LONG_PTR ChangeStyle(TWindow* w, int index, DWORD value) {
  DWORD old = index == GWL_STYLE ? DWORD(w->Style) : w->ExStyle;
  if (old == value) return LONG_PTR(old);
  STYLESTRUCT ss{old, value};
  SendMessageA(w->Handle, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  if (!FromHandle(w->Handle)) return LONG_PTR(old);
  if (index == GWL_STYLE)
    w->Style = ss.styleNew;
  else
    w->ExStyle = ss.styleNew;
  SendMessageA(w->Handle, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  return LONG_PTR(old);
}

}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  TWindow* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->Proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->Instance);
    case GWL_HWNDPARENT:
      // Gives the owner for top-level windows and the parent for children.
      return reinterpret_cast<LONG_PTR>(w->IsTopLevel() ? H(w->Owner) : H(w->Parent));
    case GWL_ID:
      return w->Id;
    case GWL_STYLE:
      return LONG_PTR(w->Style);
    case GWL_EXSTYLE:
      return LONG_PTR(w->ExStyle);
    case GWL_USERDATA:
      return w->UserData;
    default:
      // Other non-negative indexes are byte offsets into the extra bytes, and the whole value must
      // fit. With 16 extra bytes and 8-byte values, index 8 is read and index 9 returns 0. memcpy
      // avoids any alignment requirement on the offset.
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->Extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->Extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  TWindow* w = FromHandle(hwnd);
  // The desktop cannot be changed. The old value is read first so every successful path can return
  // it.
  if (!w || w->IsDesktop()) return 0;
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      w->Proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HINSTANCE:
      w->Instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWL_HWNDPARENT:
      // Only top-level windows have an owner; for children the value is kept by nothing.
      if (w->IsTopLevel()) {
        TWindow* owner = TopLevelOf(FromHandle(reinterpret_cast<HWND>(value)));
        // The new owner is raised to its top-level window. An owner that is the window itself, the
        // desktop, or not found clears the owner.
        w->Owner = (owner && owner != w && !owner->IsDesktop()) ? owner : nullptr;
        NotifyDriver(w);
      }
      break;
    case GWL_ID:
      w->Id = value;
      break;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      // Style changes go through the change messages and return the old value from there.
      return ChangeStyle(w, index, DWORD(value));
    case GWL_USERDATA:
      w->UserData = value;
      break;
    default:
      // An offset that does not fit returns 0 and leaves the bytes untouched.
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->Extra.size())
        std::memcpy(w->Extra.data() + index, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

// ============================================================================ text =============

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  TWindow* w = FromHandle(hwnd);
  if (!w) return FALSE;
  // Null text is sent as an empty string. The result is whatever the WM_SETTEXT handler returns.
  return BOOL(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowTextA(HWND hwnd, char* text, int maxCount) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !text || maxCount <= 0) return 0;
  if (!OnOwnerThread(w)) {
    // Another thread's window: read the stored text rather than wait for that thread.
    int len = std::min<int>(int(w->Text.size()), maxCount - 1);
    std::memcpy(text, w->Text.data(), size_t(len));
    text[len] = 0;
    return len;
  }
  return int(SendMessageA(hwnd, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  if (!w) return 0;
  if (!OnOwnerThread(w)) return int(w->Text.size());
  return int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Reads the stored text directly and never sends a message.
AnsiString GetWindowCaption(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  return w ? w->Text : AnsiString();
}

// ============================================================================ relations ========

HWND GetParent(HWND hwnd) {
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop()) return nullptr;
  // A child returns its parent, except that a WS_CHILD window directly under the desktop reports
  // none. A popup returns its owner and an overlapped window returns null.
  if (w->Style & WS_CHILD) return w->IsTopLevel() ? nullptr : H(w->Parent);
  return (w->Style & WS_POPUP) ? H(w->Owner) : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop()) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return H(w->Parent);
    case GA_ROOT:
      return H(TopLevelOf(w));
    case GA_ROOTOWNER: {
      // Follows Owner links from the top-level window until one has no owner.
      TWindow* t = TopLevelOf(w);
      while (t->Owner) t = t->Owner;
      return H(t);
    }
    default:
      return nullptr;
  }
}

HWND SetParent(HWND hwnd, HWND newParent) {
  TWindowPtr w = Keep(hwnd);
  if (!w || w->IsDesktop() || !OnOwnerThread(w.get())) return nullptr;
  // A null new parent means the desktop.
  TWindow* np = newParent ? FromHandle(newParent) : State().Desktop.get();
  if (!np) return nullptr;
  // Rejects a move under the window itself or under any of its descendants.
  for (TWindow* a = np; a; a = a->Parent)
    if (a == w.get()) return nullptr;  // would make a cycle
  TWindow* old = w->Parent;
  // The desktop parent is reported by its own handle. If the parent does not change, nothing else
  // happens.
  HWND oldHandle = old->IsDesktop() ? GetDesktopWindow() : old->Handle;
  if (old == np) return oldHandle;
  bool visible = w->Visible();
  if (visible) {
    // The style bit is cleared only while the driver is told, so the old surface disappears but
    // the window keeps its visible state for the new place.
    if (w->IsTopLevel()) {
      w->Style &= ~WS_VISIBLE;
      NotifyDriver(w.get());
      w->Style |= WS_VISIBLE;
    } else {
      ExposeParentArea(w.get(), w->Rect);
    }
  }
  bool wasTop = w->IsTopLevel();
  Unlink(w.get());
  // The window keeps its coordinates, now relative to the new parent's client area.
  w->Parent = np;
  PaintMayBeDue();
  LayoutChanged();
  if (np->IsDesktop()) {
    // Moving to the desktop takes the top of the z-order. Under a window it goes to the front of
    // the child list, and any owner is dropped because children have none.
    ApplyZOrder(w.get(), HWND_TOP);
  } else {
    np->Children.insert(np->Children.begin(), w.get());
    w->Owner = nullptr;
  }
  // A window that stops being top-level loses its surface and is reported to the driver as gone.
  if (wasTop && !w->IsTopLevel()) {
    if (State().Driver) State().Driver->TopLevelDestroyed(w->Handle);
    DropSurface(w.get());
  }
  if (w->IsTopLevel()) {
    ResizeSurface(w.get());
    NotifyDriver(w.get());
  }
  // Repaints the whole window in its new place, then runs the hide handling if a hidden ancestor
  // now covers it.
  if (visible) InvalidateWhole(w.get(), true);
  if (!ReallyVisible(w.get())) WindowHidden(w.get());
  return oldHandle;
}

HWND GetDesktopWindow() { return State().Desktop->Handle; }

HWND GetWindow(HWND hwnd, UINT cmd) {
  TWindow* w = FromHandle(hwnd);
  if (!w) return nullptr;
  // GW_CHILD is the first entry in the child list, which is the front of the stacking order.
  if (cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front()->Handle;
  if (cmd == GW_OWNER) return w->IsTopLevel() ? H(w->Owner) : nullptr;
  // Returns the first visible, enabled top-level window owned by this one.
  if (cmd == GW_ENABLEDPOPUP) {
    for (TWindow* t : TopLevelWindows())
      if (t->Owner == w && t->Visible() && t->Enabled()) return t->Handle;
    return nullptr;
  }
  if (!w->Parent) return nullptr;
  auto& v = w->Parent->Children;
  auto it = std::find(v.begin(), v.end(), w);
  // Sibling queries follow the parent's child list, with "next" meaning further down the list.
  if (it == v.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return v.front()->Handle;
    case GW_HWNDLAST:
      return v.back()->Handle;
    case GW_HWNDNEXT:
      return (it + 1) == v.end() ? nullptr : (*(it + 1))->Handle;
    case GW_HWNDPREV:
      return it == v.begin() ? nullptr : (*(it - 1))->Handle;
    default:
      return nullptr;
  }
}

// A null handle means the desktop, so the result is the first top-level window.
HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

BOOL IsChild(HWND parent, HWND hwnd) {
  TWindow* p = FromHandle(parent);
  TWindow* w = FromHandle(hwnd);
  if (!p || !w) return FALSE;
  // Climbs only through WS_CHILD windows, so an owned popup or a window reached past a top-level
  // boundary is not a child. With p, child a, and a's child b, IsChild(p, b) is TRUE.
  for (TWindow* a = w; a && (a->Style & WS_CHILD) && a->Parent; a = a->Parent)
    if (a->Parent == p) return TRUE;
  return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  // A null parent means the desktop, so every window is enumerated.
  TWindow* p = parent ? FromHandle(parent) : State().Desktop.get();
  if (!p || !proc) return FALSE;
  std::vector<HWND> all;
  // All descendants are gathered first. Windows created by the callback are not visited, and
  // destroyed ones are skipped by the IsWindow check. The result is TRUE even when the callback
  // stops early.
  ForEachDescendant(p, [&](TWindow* c) { all.push_back(c->Handle); });
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  for (TWindow* t : TopLevelWindows()) tops.push_back(t->Handle);
  for (HWND h : tops)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  for (TWindow* t : TopLevelWindows())
    if (t->Queue && t->Queue->ThreadId == threadId) tops.push_back(t->Handle);
  for (HWND h : tops)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  // Searches only top-level windows in z-order and returns the first match. A null filter matches
  // anything, and the window text must match exactly.
  for (TWindow* t : TopLevelWindows()) {
    if (className && (!t->Class || !SameText(t->Class->Name, className))) continue;
    if (windowName && t->Text != windowName) continue;
    return t->Handle;
  }
  return nullptr;
}

// ============================================================================ coordinates ======

BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !rc) return FALSE;
  // The desktop covers the whole screen; other windows are placed at their computed screen origin.
  if (w->IsDesktop()) {
    *rc = ScreenBounds();
    return TRUE;
  }
  TPoint o = WindowOrigin(w);
  *rc = Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rc) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !rc) return FALSE;
  if (w->IsDesktop()) {
    TRect s = ScreenBounds();
    *rc = Rect(0, 0, s.Width(), s.Height());
    return TRUE;
  }
  *rc = Rect(0, 0, std::max(0, w->Client.Width()), std::max(0, w->Client.Height()));
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !pt) return FALSE;
  // Adds the client-area screen origin. ScreenToClient below subtracts the same origin, so the two
  // are exact inverses.
  TPoint o = ClientOrigin(w);
  pt->X += o.X;
  pt->Y += o.Y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  TWindow* w = FromHandle(hwnd);
  if (!w || !pt) return FALSE;
  TPoint o = ClientOrigin(w);
  pt->X -= o.X;
  pt->Y -= o.Y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null handle on either side means the desktop, whose client origin is (0,0), so this maps to
  // or from screen coordinates.
  TWindow* f = from ? FromHandle(from) : State().Desktop.get();
  TWindow* t = to ? FromHandle(to) : State().Desktop.get();
  if (!f || !t) return 0;
  TPoint a = ClientOrigin(f), b = ClientOrigin(t);
  // Mapping from a client area at (100,50) to one at (30,20) gives an offset of (70,30). Each
  // point is shifted by that offset, and the result packs 70 and 30 into the low and high 16 bits,
  // negative values in two's complement.
  int dx = a.X - b.X, dy = a.Y - b.Y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].X += dx;
    points[i].Y += dy;
  }
  return MAKELONG(WORD(int16_t(dx)), WORD(int16_t(dy)));
}

namespace user_internal {

// Whether a screen point lies in the window: its rectangle, its region, and its parent's client.
bool WindowContains(const TWindow* w, TPoint screen) {
  // Region coordinates are relative to the window's own corner, so the point is shifted before
  // PtInRegion.
  TPoint o = WindowOrigin(w);
  if (!Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height()).Contains(screen)) return false;
  if (w->Region && !PtInRegion(w->Region, screen.X - o.X, screen.Y - o.Y)) return false;
  return true;
}

namespace {

bool Excluded(const std::vector<TWindow*>& ex, const TWindow* w) {
  return std::find(ex.begin(), ex.end(), w) != ex.end();
}

// The deepest visible window under the point below w; a disabled child stops the search at its
// parent (it takes no input, and neither do its children).
TWindow* DescendAt(TWindow* w, TPoint screen, const std::vector<TWindow*>& ex) {
  TPoint co = ClientOrigin(w);
  // A point on the frame or caption, outside the client area, stops the descent at this window.
  if (!Bounds(co.X, co.Y, w->Client.Width(), w->Client.Height()).Contains(screen)) return w;
  // The first match in the child list wins, because earlier entries are higher in the stacking
  // order.
  for (TWindow* c : w->Children) {
    if (!c->Visible() || Excluded(ex, c) || !WindowContains(c, screen)) continue;
    if (!c->Enabled()) return w;
    return DescendAt(c, screen, ex);
  }
  return w;
}

}  // namespace

TWindow* HitWindow(TPoint screen, LRESULT* hit, bool sendHitTest) {
  std::vector<TWindow*> excluded;
  // Indexed, and each window looked at before its turn: a hit test may create or destroy windows.
  const auto& tops = State().Desktop->Children;
  // Top-level windows are tried in z-order, skipping hidden, minimized and missed ones.
  for (size_t i = 0; i < tops.size(); ++i) {
    TWindow* top = tops[i];
    if (!top->Visible() || (top->Style & WS_MINIMIZE) || !WindowContains(top, screen)) continue;
    // Each WM_NCHITTEST reply of HTTRANSPARENT excludes that candidate and descends again. When
    // the top-level window itself is excluded, the search moves to the next one, so the loop
    // always ends.
    for (;;) {
      if (Excluded(excluded, top)) break;
      TWindow* cand = DescendAt(top, screen, excluded);
      LRESULT code = HTCLIENT;
      // Hit tests are sent only to windows of the calling thread; other threads' windows are taken
      // as client hits.
      if (sendHitTest && OnOwnerThread(cand)) {
        TWindowPtr keep = cand->shared_from_this();
        code = SendMessageA(cand->Handle, WM_NCHITTEST, 0, PointToLParam(screen));
        // If a hit-test handler destroys the candidate, the search ends with no window.
        if (keep->Destroyed) return nullptr;
      }
      if (code != HTTRANSPARENT) {
        if (hit) *hit = code;
        return cand;
      }
      excluded.push_back(cand);
    }
  }
  if (hit) *hit = HTNOWHERE;
  return nullptr;
}

}  // namespace user_internal

// A relaxed counter: callers compare two readings to see whether the layout changed, and the value
// carries no ordering with other data.
uint64_t WindowLayoutChanges() { return LayoutChanges.load(std::memory_order_relaxed); }

HWND WindowFromPoint(POINT pt) {
  TWindow* w = HitWindow(pt, nullptr, true);
  // A window whose top-level window is disabled is reported as no window.
  if (w && !ReallyEnabled(TopLevelOf(w))) return nullptr;
  return H(w);
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  TWindow* p = FromHandle(parent);
  if (!p) return nullptr;
  // pt is in the parent's client coordinates; a point outside the client area returns null.
  if (!Rect(0, 0, p->Client.Width(), p->Client.Height()).Contains(pt)) return nullptr;
  TPoint screen{pt.X + ClientOrigin(p).X, pt.Y + ClientOrigin(p).Y};
  // Only direct children are tested, in list order. A hit on no child returns the parent itself.
  for (TWindow* c : p->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !c->Visible()) continue;
    if ((flags & CWP_SKIPDISABLED) && !c->Enabled()) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (WindowContains(c, screen)) return c->Handle;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL, DWORD exStyle) {
  if (!rc) return FALSE;
  // A throwaway window with the given styles measures the frame that DefaultClientRect would
  // reserve.
  TWindow probe;
  probe.Style = style;
  probe.ExStyle = exStyle;
  TRect big = Rect(0, 0, 1000, 1000);
  TRect client = DefaultClientRect(&probe, big, false);
  // The frame thickness on each side is added outward. If the client came out as (3,25,997,997),
  // Left drops by 3, Top by 25, and Right and Bottom grow by 3 each.
  rc->Left -= client.Left;
  rc->Top -= client.Top;
  rc->Right += big.Right - client.Right;
  rc->Bottom += big.Bottom - client.Bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) { return AdjustWindowRectEx(rc, style, menu, 0); }
