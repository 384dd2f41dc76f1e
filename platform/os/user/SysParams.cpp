// System parameters (work area, non-client metrics, keyboard and wheel settings) and the input
// method calls, which have nothing behind them here.
#include <cstring>
#include <map>

#include "platform/os/user/Internal.h"

using namespace user_internal;

namespace {

// Values set by SetSystemParameter, keyed by action, in a function-local static built on first
// use.
std::map<UINT, int>& Overrides() {
  static std::map<UINT, int> values;
  return values;
}

// The override when one is set, else the fallback.
int Parameter(UINT action, int fallback) {
  auto it = Overrides().find(action);
  return it == Overrides().end() ? fallback : it->second;
}

LOGFONT SystemFont(bool bold) {
  LOGFONT lf;
  lf.lfHeight = -11;  // 8 points at 96 dpi
  // Weight 700 for bold, 400 otherwise.
  lf.lfWeight = bold ? 700 : 400;
  lf.lfCharSet = 0;
  std::strcpy(lf.lfFaceName, "Tahoma");
  return lf;
}

}  // namespace

BOOL SystemParametersInfoA(UINT action, UINT, void* out, UINT) {
  // A null out gives FALSE. Unknown actions give FALSE and leave out untouched.
  if (!out) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(out) = WorkAreaBounds();
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICS*>(out);
      // The caller must set cbSize to at least the full structure.
      if (m->cbSize < sizeof(NONCLIENTMETRICS)) return FALSE;
      m->iBorderWidth = 1;
      m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
      m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
      m->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
      m->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
      m->lfCaptionFont = SystemFont(true);
      m->iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
      m->iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
      m->lfSmCaptionFont = SystemFont(true);
      m->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
      m->iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
      // The menu, status and message fonts share the normal weight.
      m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = SystemFont(false);
      return TRUE;
    }
    case SPI_GETKEYBOARDDELAY:
      *static_cast<UINT*>(out) = UINT(Parameter(action, 1));
      return TRUE;
    case SPI_GETKEYBOARDSPEED:
      *static_cast<UINT*>(out) = UINT(Parameter(action, 31));
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      *static_cast<UINT*>(out) = UINT(Parameter(action, 3));
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETBEEP:
      *static_cast<BOOL*>(out) = BOOL(Parameter(action, TRUE));
      return TRUE;
    default:
      return FALSE;
  }
}

void SetSystemParameter(UINT action, int value) { Overrides()[action] = value; }

namespace {

// The pointer is not owned: whoever sets it keeps the object alive while it is set.
TInputMethod*& InputMethod() {
  static TInputMethod* method = nullptr;
  return method;
}

}  // namespace

void SetInputMethod(TInputMethod* method) { InputMethod() = method; }

HIMC ImmGetContext(HWND hwnd) { return InputMethod() ? InputMethod()->GetContext(hwnd) : nullptr; }

BOOL ImmReleaseContext(HWND hwnd, HIMC imc) {
  // TRUE whether or not a method is set or imc is null.
  if (InputMethod() && imc) InputMethod()->ReleaseContext(hwnd, imc);
  return TRUE;
}

BOOL ImmSetCompositionFontA(HIMC imc, LOGFONTA* lf) {
  if (!InputMethod() || !imc || !lf) return FALSE;
  InputMethod()->SetCompositionFont(imc, *lf);
  return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC imc, COMPOSITIONFORM* form) {
  if (!InputMethod() || !imc || !form) return FALSE;
  InputMethod()->SetCompositionWindow(imc, *form);
  return TRUE;
}

// 0 when no method is set or imc is null.
LONG ImmGetCompositionStringW(HIMC imc, DWORD index, void* buffer, DWORD bufferLength) {
  if (!InputMethod() || !imc) return 0;
  return InputMethod()->GetCompositionString(imc, index, buffer, bufferLength);
}
