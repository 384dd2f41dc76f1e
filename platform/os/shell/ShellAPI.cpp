// The shell's subset.
#include "platform/os/shell/ShellAPI.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/os/gdi/Icons.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

extern char** environ;

namespace {

// ============================================================================ opening ==========

bool ShellHasScheme(const std::string& s, const char* scheme) {
  size_t n = std::strlen(scheme);
  return s.size() > n && SameText(s.substr(0, n), scheme);
}

HINSTANCE ShellResult(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// Runs the opener with the target as its one argument; waits a little for its answer, then
// leaves a reaper to wait for it.
intptr_t ShellRunOpener(const std::string& target) {
  const char* env = std::getenv("PL_OPENER");
  std::string opener = env && *env ? env : "xdg-open";
  std::vector<char*> argv{opener.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return SE_ERR_NOASSOC;
  int status = 0;
  // Polls 200 times at 10 ms, so the opener gets about two seconds to exit. An exit status of 0
  // maps to 42, 2 to ERROR_FILE_NOT_FOUND, 3 or 127 to SE_ERR_NOASSOC, and anything else,
  // including death by a signal, to SE_ERR_ACCESSDENIED.
  for (int i = 0; i < 200; ++i) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (!WIFEXITED(status)) return SE_ERR_ACCESSDENIED;
      switch (WEXITSTATUS(status)) {
        case 0:
          return 42;
        case 2:
          return ERROR_FILE_NOT_FOUND;
        case 3:
        case 127:
          return SE_ERR_NOASSOC;
        default:
          return SE_ERR_ACCESSDENIED;
      }
    }
    // A waitpid error, such as the child already being reaped elsewhere, ends the wait as access
    // denied rather than spinning out the two seconds.
    if (r < 0) return SE_ERR_ACCESSDENIED;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The detached thread blocks until the opener exits and collects its status, so a long-running
  // opener does not stay a zombie after this function returns.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return 42;  // still running: the document is opening
}

// ============================================================================ notification icon

std::mutex shellIconsMutex;
// Each tray icon is keyed by its window and its id, and the map holds a copy of the caller's
// NOTIFYICONDATAA. Every access goes through shellIconsMutex.
std::map<std::pair<HWND, UINT>, NOTIFYICONDATAA> shellIcons;

// ============================================================================ version ==========

// Our version block: the fixed information, then "name=value" texts, each zero-terminated.
struct ShellVersionBlock {
  char magic[4] = {'P', 'L', 'V', 'I'};
  VS_FIXEDFILEINFO fixed;
  DWORD translation = 0x04E40409;  // English (US), code page 1252
  // Zero-filled, and at most 223 bytes are ever written, so the "name=value" list always ends with
  // an empty text that VerQueryValueA stops at.
  char texts[224] = {};
};

std::string ShellRealPath(const std::string& path) {
  // With a null buffer, realpath allocates the result, which is freed here after copying. A path
  // that does not resolve gives an empty string, which never equals a readable exe path.
  char* real = realpath(path.c_str(), nullptr);
  std::string result = real ? real : "";
  std::free(real);
  return result;
}

bool ShellVersionOf(LPCSTR file, ShellVersionBlock& block) {
  if (!file) return false;
  std::string f = file;
  // find_last_of returns npos when there is no separator, and npos + 1 wraps to 0, so the whole
  // name is kept as the base.
  std::string base = f.substr(f.find_last_of("/\\") + 1);
  char self[4096] = {};
  // readlink does not zero-terminate, so only the returned n bytes are used. A failed readlink
  // gives an empty exe and exeBase.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string exe = n > 0 ? std::string(self, size_t(n)) : "";
  std::string exeBase = exe.substr(exe.find_last_of('/') + 1);
  int v[4] = {0, 0, 0, 0};
  std::string product;
  if (SameText(base, "comctl32.dll")) {
    v[0] = 6;
    product = "Common Controls";
  } else if (ShellRealPath(FileNameToSys(f)) == exe || SameText(base, exeBase)) {
    // Version parts missing from PL_PROGRAM_VERSION stay 0. For example "1.2" gives 1.2.0.0.
    std::sscanf(PL_PROGRAM_VERSION, "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
    product = exeBase;
  } else {
    return false;
  }
  block.fixed.dwFileVersionMS = block.fixed.dwProductVersionMS = DWORD(v[0]) << 16 | DWORD(v[1]);
  block.fixed.dwFileVersionLS = block.fixed.dwProductVersionLS = DWORD(v[2]) << 16 | DWORD(v[3]);
  std::string version = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
                        std::to_string(v[3]);
  // The embedded '\0's make this one string hold three zero-terminated texts. The product name is
  // cut to 64 characters to keep the whole list within texts.
  std::string texts = "FileVersion=" + version + '\0' + "ProductVersion=" + version + '\0' +
                      "ProductName=" + product.substr(0, 64) + '\0';
  std::memcpy(block.texts, texts.data(), std::min(texts.size(), sizeof block.texts - 1));
  return true;
}

HICON ShellGenericIcon(bool folder, int size) {
  std::vector<uint32_t> px(size_t(size) * size, 0);
  // The margin is an eighth of the size. At 32 the square runs from 4 to 27, with a one-pixel
  // outline and the fill colour chosen by folder.
  int m = size / 8;
  for (int y = m; y < size - m; ++y)
    for (int x = m; x < size - m; ++x) {
      bool edge = y == m || y == size - m - 1 || x == m || x == size - m - 1;
      px[size_t(y) * size + x] = edge ? 0xFF404040u : (folder ? 0xFFF0C850u : 0xFFFFFFFFu);
    }
  return CreateIconFromPixels(px.data(), size, size);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR directory, int) {
  // A null or empty operation counts as "open"; any other verb is refused as having no
  // association.
  if (operation && *operation && !SameText(operation, "open")) return ShellResult(SE_ERR_NOASSOC);
  if (!file || !*file) return ShellResult(ERROR_FILE_NOT_FOUND);
  // The system's spelling: letters beyond ASCII in a name or an address go to it as UTF-8.
  std::string target = FileNameToSys(file);
  // Only these three schemes go straight to the opener. Everything else is treated as a file path
  // that must exist.
  bool address = ShellHasScheme(target, "http://") || ShellHasScheme(target, "https://") ||
                 ShellHasScheme(target, "mailto:");
  if (!address) {
    if (ShellHasScheme(target, "file://")) target = target.substr(7);
    // Any other scheme could start anything the desktop associates with it: refused.
    size_t colon = target.find(':');
    // A colon at index 0 or 1 (such as "C:x") is allowed, as is one after a '/' (as in "dir/a:b").
    // "foo:bar" is refused.
    if (colon != std::string::npos && colon > 1 && target.find('/') > colon)
      return ShellResult(SE_ERR_NOASSOC);
    // Relative names are resolved against directory when one is given, otherwise against the
    // process's current directory by stat.
    if (target[0] != '/' && directory && *directory) target = FileNameToSys(directory) + "/" + target;
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) return ShellResult(ERROR_FILE_NOT_FOUND);
  }
  return ShellResult(ShellRunOpener(target));
}

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD fileAttributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
  // An info buffer smaller than SHFILEINFOA fails at once. With no info at all, the call only
  // checks existence and answers 1.
  if (!path || (info && infoSize < sizeof(SHFILEINFOA))) return 0;
  bool folder = (fileAttributes & FILE_ATTRIBUTE_DIRECTORY_SHELL) != 0;
  // Without SHGFI_USEFILEATTRIBUTES the path must exist, and stat, not fileAttributes, decides
  // whether it is a folder.
  if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
    struct stat st {};
    if (stat(FileNameToSys(path).c_str(), &st) != 0) return 0;
    folder = S_ISDIR(st.st_mode);
  }
  if (flags & SHGFI_SYSICONINDEX) {
    // There is no system image list, so every file reports index 0 and the call returns 0.
    if (info) info->iIcon = 0;
    return 0;
  }
  if (!info) return 1;
  *info = SHFILEINFOA{};
  std::string p = path;
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  std::string name = p.substr(p.find_last_of("/\\") == std::string::npos ? 0 : p.find_last_of("/\\") + 1);
  if (flags & SHGFI_DISPLAYNAME)
    std::strncpy(info->szDisplayName, name.c_str(), sizeof info->szDisplayName - 1);
  if (flags & SHGFI_TYPENAME)
    std::strncpy(info->szTypeName, folder ? "File folder" : "File", sizeof info->szTypeName - 1);
  if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY_SHELL : 0;
  if (flags & SHGFI_ICON) info->hIcon = ShellGenericIcon(folder, (flags & SHGFI_SMALLICON) ? 16 : 32);
  return 1;
}

// ============================================================================ dropped files ====

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  LONG_PTR ex = GetWindowLongA(hwnd, GWL_EXSTYLE);
  // Sets or clears the style bit that DropFilesOnWindow looks for on the window and its parents.
  SetWindowLongA(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~LONG_PTR(WS_EX_ACCEPTFILES)));
}

HDROP CreateDropFiles(const std::vector<AnsiString>& files, POINT pt) {
  // Header, each name with its terminator, and one extra byte. GMEM_ZEROINIT leaves that byte
  // zero, ending the list with an empty name.
  size_t size = sizeof(DROPFILES) + 1;
  for (const AnsiString& f : files) size += f.size() + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
  if (!p) return nullptr;
  DROPFILES head;
  head.pt = pt;
  std::memcpy(p, &head, sizeof head);
  char* at = p + sizeof head;
  for (const AnsiString& f : files) {
    std::memcpy(at, f.c_str(), f.size() + 1);
    at += f.size() + 1;
  }
  GlobalUnlock(h);
  // The caller owns the block until it is posted. The window that receives WM_DROPFILES releases
  // it with DragFinish.
  return static_cast<HDROP>(h);
}

namespace {
// The names of a CF_HDROP block, bounded by its size.
std::vector<AnsiString> ShellDropNames(HDROP drop) {
  std::vector<AnsiString> names;
  size_t size = GlobalSize(drop);
  auto* p = static_cast<const char*>(GlobalLock(drop));
  if (!p) return names;
  DROPFILES head;
  if (size >= sizeof head) {
    std::memcpy(&head, p, sizeof head);
    // Names start at pFiles. Every read is checked against GlobalSize, so a block without its
    // final terminator ends at the block's end instead of running past it.
    size_t at = head.pFiles;
    if (head.fWide) {
      while (at + 2 <= size) {
        WideString w;
        char16_t c;
        while (at + 2 <= size && (std::memcpy(&c, p + at, 2), at += 2, c)) w.push_back(c);
        if (w.empty()) break;
        names.push_back(WideToAnsiName(w));
      }
    } else {
      while (at < size && p[at]) {
        size_t end = at;
        while (end < size && p[end]) ++end;
        names.emplace_back(p + at, end - at);
        at = end + 1;
      }
    }
  }
  GlobalUnlock(drop);
  return names;
}
}  // namespace

// The block is parsed again on each call. Index 0xFFFFFFFF asks for the count, and a null buffer
// asks for a name's length without its terminator.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  std::vector<AnsiString> names = ShellDropNames(drop);
  if (index == 0xFFFFFFFFu) return UINT(names.size());
  if (index >= names.size()) return 0;
  const AnsiString& n = names[index];
  if (!buffer) return UINT(n.size());
  if (size == 0) return 0;
  // The name is cut to fit with its terminator: "abc" into a 3-byte buffer gives "ab" and returns
  // 2.
  size_t len = std::min<size_t>(n.size(), size - 1);
  std::memcpy(buffer, n.data(), len);
  buffer[len] = 0;
  return UINT(len);
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
  auto* p = static_cast<const DROPFILES*>(GlobalLock(drop));
  if (!p || GlobalSize(drop) < sizeof(DROPFILES) || !pt) {
    if (p) GlobalUnlock(drop);
    return FALSE;
  }
  *pt = p->pt;
  // TRUE means the point is in client coordinates (fNC zero). Every failure path unlocks before
  // returning FALSE.
  BOOL client = !p->fNC;
  GlobalUnlock(drop);
  return client;
}

void DragFinish(HDROP drop) {
  if (drop) GlobalFree(drop);
}

bool DropFilesOnWindow(HWND hwnd, const std::vector<std::string>& utf8Files, POINT clientPt) {
  POINT screen = clientPt;
  ClientToScreen(hwnd, &screen);
  // Only the nearest window, starting at hwnd itself, that has WS_EX_ACCEPTFILES gets the drop.
  // The point goes through screen coordinates into that window's client area.
  for (HWND w = hwnd; w; w = GetParent(w)) {
    if (!(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) continue;
    POINT pt = screen;
    ScreenToClient(w, &pt);
    std::vector<AnsiString> names;
    for (const std::string& f : utf8Files) names.push_back(FileNameFromSys(f));
    HDROP drop = CreateDropFiles(names, pt);
    if (drop && PostMessageA(w, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) return true;
    // When posting fails, no one else will free the block, so it is freed here. DragFinish ignores
    // a null drop.
    DragFinish(drop);
    return false;
  }
  return false;
}

// ============================================================================ notification icon

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  if (!data) return FALSE;
  std::lock_guard lock(shellIconsMutex);
  auto key = std::make_pair(data->hWnd, data->uID);
  auto it = shellIcons.find(key);
  // Merges rather than replaces: uFlags are ORed in, so a field set once stays flagged. Only
  // fields whose flag is in this call are copied.
  auto apply = [&](NOTIFYICONDATAA& icon) {
    icon.hWnd = data->hWnd;
    icon.uID = data->uID;
    icon.uFlags |= data->uFlags;
    if (data->uFlags & NIF_MESSAGE) icon.uCallbackMessage = data->uCallbackMessage;
    if (data->uFlags & NIF_ICON) icon.hIcon = data->hIcon;
    if (data->uFlags & NIF_TIP) {
      std::memset(icon.szTip, 0, sizeof icon.szTip);
      // The tip is cleared first and copied up to size - 1 bytes, so it is always terminated even
      // if data->szTip is not.
      std::memcpy(icon.szTip, data->szTip, strnlen(data->szTip, sizeof icon.szTip - 1));
    }
  };
  switch (message) {
    case NIM_ADD:
      // Adding an id a second time for the same window fails without changing the stored icon.
      if (it != shellIcons.end()) return FALSE;
      apply(shellIcons[key]);
      return TRUE;
    case NIM_MODIFY:
      if (it == shellIcons.end()) return FALSE;
      apply(it->second);
      return TRUE;
    case NIM_DELETE:
      if (it == shellIcons.end()) return FALSE;
      shellIcons.erase(it);
      return TRUE;
    default:
      return FALSE;
  }
}

bool GetNotifyIcon(HWND hwnd, UINT id, NOTIFYICONDATAA& out) {
  std::lock_guard lock(shellIconsMutex);
  auto it = shellIcons.find({hwnd, id});
  if (it == shellIcons.end()) return false;
  // Copies under the lock, so the caller gets a snapshot that later Shell_NotifyIconA calls do not
  // alter.
  out = it->second;
  return true;
}

bool ClickNotifyIcon(HWND hwnd, UINT id, UINT mouseMessage) {
  NOTIFYICONDATAA icon;
  if (!GetNotifyIcon(hwnd, id, icon) || !(icon.uFlags & NIF_MESSAGE)) return false;
  // Sends the callback message the icon registered, with the id in wParam and the mouse message in
  // lParam. An icon without NIF_MESSAGE gets nothing.
  return PostMessageA(hwnd, icon.uCallbackMessage, WPARAM(id), LPARAM(mouseMessage)) != FALSE;
}

// ============================================================================ version ==========

DWORD GetFileVersionInfoSizeA(LPCSTR file, DWORD* handle) {
  if (handle) *handle = 0;
  ShellVersionBlock block;
  if (!ShellVersionOf(file, block)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  // The size is always that of the whole block, whatever the file. The block is built here only to
  // decide whether the file has one.
  return DWORD(sizeof(ShellVersionBlock));
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, void* data) {
  ShellVersionBlock block;
  // The buffer must hold the full block, which is the size GetFileVersionInfoSizeA reports.
  if (!data || size < sizeof block) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (!ShellVersionOf(file, block)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  std::memcpy(data, &block, sizeof block);
  return TRUE;
}

BOOL VerQueryValueA(const void* data, LPCSTR subBlock, void** buffer, UINT* length) {
  auto* block = static_cast<const ShellVersionBlock*>(data);
  // The four magic bytes identify a block filled by GetFileVersionInfoA. The pointers handed back
  // point into data, so they are valid only as long as that buffer.
  if (!block || !subBlock || !buffer || std::memcmp(block->magic, "PLVI", 4) != 0) return FALSE;
  std::string sub = subBlock;
  if (sub == "\\" || sub.empty()) {
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&block->fixed);
    if (length) *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (SameText(sub, "\\VarFileInfo\\Translation")) {
    *buffer = const_cast<DWORD*>(&block->translation);
    if (length) *length = sizeof(DWORD);
    return TRUE;
  }
  // Only this one language and code page key is served. Its hex is the two halves of the
  // translation value in the other order.
  const std::string prefix = "\\StringFileInfo\\040904E4\\";
  if (sub.size() <= prefix.size() || !SameText(sub.substr(0, prefix.size()), prefix)) return FALSE;
  std::string name = sub.substr(prefix.size()) + "=";
  for (size_t at = 0; at < sizeof block->texts && block->texts[at];) {
    const char* text = block->texts + at;
    size_t n = strnlen(text, sizeof block->texts - at);
    if (n > name.size() && SameText(std::string(text, name.size()), name)) {
      *buffer = const_cast<char*>(text + name.size());
      if (length) *length = UINT(n - name.size() + 1);
      return TRUE;
    }
    at += n + 1;
  }
  return FALSE;
}

// ============================================================================ help =============

BOOL WinHelpA(HWND, LPCSTR, UINT, ULONG_PTR) {
  // There is no help viewer, so every request fails with ERROR_FILE_NOT_FOUND.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return FALSE;
}
