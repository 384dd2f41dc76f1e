// The FR_Class unit's function libraries and engine-wide objects: the libraries that answer
// function calls of expressions and scripts (the standard one with the aggregates, the database
// one), the registry of function descriptions, the engine's interpreter that binds scripts to
// the report, the aggregate call finder, the compression hook, the text loader and TfrGlobals,
// which creates and frees every engine-wide object and fills the table of named constants.
//
// Sections: text loader / function libraries / description registry / compression hook /
// engine interpreter / aggregate finder / totals keys / engine globals.
// Thread contract: UI thread only.  INPUT and MESSAGEBOX open modal windows during evaluation;
// PROGRESS assignments process pending window messages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Events.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/Variants.h"
#include "report/FR_Intrp.h"
#include "report/FR_Pars.h"

class TBitmap;
class TForm;
class TStream;

// ============================================================================ text loader =====

using TfrTranslateEvent = TEvent<int32_t, AnsiString&>;

// Loads the engine's texts by string-table number.
class TfrLocale {
 public:
  // The program name a design host runs under (no ordinary host program bears it).
  static constexpr const char* DesignHostName = "FRDESIGNHOST";

  TfrLocale();
  TfrLocale(const TfrLocale&) = delete;
  TfrLocale& operator=(const TfrLocale&) = delete;

  // OnTranslate first (a non-empty answer wins), else the string table; texts are cut at 1,023
  // characters; a missing number gives "".
  AnsiString LoadText(int32_t id);

  void* ResourceModule = nullptr;
  bool ResourceModuleLoaded = false;
  TfrTranslateEvent OnTranslate;
  bool DesignHostMode = false;
};

// The engine's locale object, made on first use.
TfrLocale* LocaleInstance();
// Frees it (the next use makes a new one).
void FreeLocaleInstance();
