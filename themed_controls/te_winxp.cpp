// The visual-styles binding: one module handle, one reference count and one table, guarded by
// one critical section.
#include "themed_controls/te_winxp.h"

#include <cstring>

#include "platform/runtime/SyncObjs.h"

namespace {

// Count is the number of loads not yet matched by a release; Module is non-null only between a
// successful load and the release that brings Count back to zero, and Api is reset to all-null at
// that point.
struct TTeVisualStyleBinding {
  TCriticalSection Lock;
  int32_t Count = 0;
  HMODULE Module = nullptr;
  TTeVisualStyleApi Api;
};

// Enters the section on construction and leaves it on destruction, so each early return still
// unlocks.
struct TTeVsLock {
  explicit TTeVsLock(TCriticalSection& c) : cs(c) { cs.Enter(); }
  ~TTeVsLock() { cs.Leave(); }
  TCriticalSection& cs;
};

// A function-local static is built on its first call, so it is already usable from another unit's
// start-up code.
TTeVisualStyleBinding& VsBinding() {
  static TTeVisualStyleBinding b;
  return b;
}

// The platform names one entry more than this binding's table, which never had it.
bool InTeTable(const char* name) { return std::strcmp(name, "GetThemeBackgroundExtent") != 0; }

template <class F>
void TakeEntry(F& target, HMODULE module, const char* name) {
  target = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

void ResolveAll(TTeVisualStyleBinding& b) {
  // The cells are filled by position; the named members are then looked up by name, so they do not
  // depend on where an entry sits in the table.
  for (int i = 0; i < kTeVisualStyleEntryCount; ++i) b.Api.Cells[i] = GetProcAddress(b.Module, VisualStyleEntryName(i));
  TakeEntry(b.Api.OpenThemeData, b.Module, "OpenThemeData");
  TakeEntry(b.Api.CloseThemeData, b.Module, "CloseThemeData");
  TakeEntry(b.Api.DrawThemeBackground, b.Module, "DrawThemeBackground");
  TakeEntry(b.Api.DrawThemeText, b.Module, "DrawThemeText");
  TakeEntry(b.Api.GetThemePartSize, b.Module, "GetThemePartSize");
  TakeEntry(b.Api.GetThemeBackgroundRegion, b.Module, "GetThemeBackgroundRegion");
  TakeEntry(b.Api.GetThemeSysColor, b.Module, "GetThemeSysColor");
  TakeEntry(b.Api.IsAppThemed, b.Module, "IsAppThemed");
  TakeEntry(b.Api.IsThemeActive, b.Module, "IsThemeActive");
}

}  // namespace

// Index counts only the names InTeTable keeps. If the platform list has the excluded name at
// position 5, Index 5 returns the entry at position 6. A negative or too large Index returns
// nullptr.
const char* VisualStyleEntryName(int Index) {
  int n = 0;
  for (int i = 0; i < kVisualStyleEntryCount; ++i)
    if (InTeTable(kVisualStyleEntries[i]) && n++ == Index) return kVisualStyleEntries[i];
  return nullptr;
}

bool LoadVisualStyleApi() {
  TTeVisualStyleBinding& b = VsBinding();
  TTeVsLock lock(b.Lock);
  ++b.Count;
  // Only a call that finds no module tries to load; later calls only add to the count.
  if (!b.Module) {
    b.Module = LoadLibraryA("uxtheme.dll");
    // The table is resolved once per load, under the lock, before any caller can see the new
    // module.
    if (b.Module) ResolveAll(b);
  }
  return b.Module != nullptr;
}

void ReleaseVisualStyleApi() {
  TTeVisualStyleBinding& b = VsBinding();
  TTeVsLock lock(b.Lock);
  // Surplus releases stop at zero rather than making the count negative.
  if (b.Count > 0) --b.Count;
  if (b.Module && b.Count == 0) {
    FreeLibrary(b.Module);
    b.Module = nullptr;
    // Clearing the table makes every entry read as nil, so VisualStylesActive returns false once
    // the module is gone.
    b.Api = {};
  }
}

const TTeVisualStyleApi& VisualStyleApi() { return VsBinding().Api; }

// Runs without the lock; it checks the module and both pointers before calling either of them.
bool VisualStylesActive() {
  const TTeVisualStyleApi& api = VisualStyleApi();
  if (!VsBinding().Module || !api.IsAppThemed || !api.IsThemeActive) return false;
  return api.IsAppThemed() != 0 && api.IsThemeActive() != 0;
}

int32_t VisualStyleApiRefCount() {
  TTeVisualStyleBinding& b = VsBinding();
  TTeVsLock lock(b.Lock);
  return b.Count;
}

bool VisualStyleApiLoaded() {
  TTeVisualStyleBinding& b = VsBinding();
  TTeVsLock lock(b.Lock);
  return b.Module != nullptr;
}

// The library stays bound for the life of the program when it exists at start.
namespace {
// Takes one load at start-up; at exit it releases until the count reaches zero, including loads
// that other callers never matched.
struct TTeWinXpUnit {
  TTeWinXpUnit() { LoadVisualStyleApi(); }
  ~TTeWinXpUnit() {
    while (VisualStyleApiRefCount() > 0) ReleaseVisualStyleApi();
  }
};
const TTeWinXpUnit teWinXpUnit;
}  // namespace
