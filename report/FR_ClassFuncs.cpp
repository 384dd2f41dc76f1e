// Sections: text loader / function libraries / description registry / compression hook /
// engine interpreter / aggregate finder / totals keys / engine globals.
#include "report/FR_ClassFuncs.h"

#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "report/FR_StrTab.h"

namespace {

std::unique_ptr<TfrLocale> localeInstance;

}  // namespace

TfrReportHost* ReportHost = nullptr;
TfrParser* ReportParser = nullptr;
TfrVariables* GlobalVariables = nullptr;
TfrVariables* EngineConstants = nullptr;

// ============================================================================ text loader =====

TfrLocale::TfrLocale() {
  AnsiString exe = Application != nullptr ? Application->ExeName() : AnsiString();
  const size_t slash = exe.find_last_of('/');
  if (slash != AnsiString::npos) exe.erase(0, slash + 1);
  DesignHostMode = AnsiUpperCase(exe) == DesignHostName;
}

AnsiString TfrLocale::LoadText(int32_t id) {
  if (OnTranslate.Assigned()) {
    AnsiString text;
    OnTranslate(id, text);
    if (!text.empty()) return text;
  }
  // Every text lives in the one program, so the design host's loader and a separate resource
  // module read the same table.
  RegisterEngineStrings();
  char buffer[1024];
  const int n = LoadStringA(nullptr, UINT(id), buffer, int(sizeof buffer));
  return AnsiString(buffer, size_t(n > 0 ? n : 0));
}

TfrLocale* LocaleInstance() {
  if (!localeInstance) localeInstance = std::make_unique<TfrLocale>();
  return localeInstance.get();
}

void FreeLocaleInstance() { localeInstance.reset(); }
