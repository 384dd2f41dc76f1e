// The run-time binding of the visual-styles library under a reference count.  On this platform
// the library exists only while a provider is installed (platform/os/gdi/VisualStyles.h), so
// without one every control takes its classic look.
//
// Thread contract: load and release may run on any thread (a critical section guards them);
// the entry points are called on the UI thread.
#pragma once

#include "platform/os/gdi/VisualStyles.h"
#include "platform/os/kernel/Kernel.h"

// Number of cells in the binding table.
constexpr int kTeVisualStyleEntryCount = 46;

// The entry points the controls call; nil while the library is not loaded or lacks the name.
struct TTeVisualStyleApi {
  HTHEME (*OpenThemeData)(HWND, LPCWSTR) = nullptr;
  HRESULT (*CloseThemeData)(HTHEME) = nullptr;
  HRESULT (*DrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
  HRESULT (*DrawThemeText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) = nullptr;
  HRESULT (*GetThemePartSize)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*) = nullptr;
  HRESULT (*GetThemeBackgroundRegion)(HTHEME, HDC, int, int, const RECT*, HRGN*) = nullptr;
  COLORREF (*GetThemeSysColor)(HTHEME, int) = nullptr;
  BOOL (*IsAppThemed)() = nullptr;
  BOOL (*IsThemeActive)() = nullptr;
  // Every cell of the table, in binding order (the controls use only the members above).
  FARPROC Cells[kTeVisualStyleEntryCount] = {};
};

// The name of table cell i.
const char* VisualStyleEntryName(int Index);
// Counts a user and loads the library if it is not loaded yet; true when it is loaded.  The
// count grows even when loading fails, so every call is matched by one release.
bool LoadVisualStyleApi();
void ReleaseVisualStyleApi();
const TTeVisualStyleApi& VisualStyleApi();
// The single switch between visual-style drawing and the classic look, asked at every paint.
bool VisualStylesActive();
// For tests: the current reference count and whether the library is loaded.
int32_t VisualStyleApiRefCount();
bool VisualStyleApiLoaded();
