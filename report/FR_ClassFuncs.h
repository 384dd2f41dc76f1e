// The FR_Class unit's function libraries and engine-wide objects: the libraries that answer
// function calls of expressions and scripts (the standard one with the aggregates, the database
// one), the registry of function descriptions, the engine's interpreter that binds scripts to
// the report, the aggregate call finder, the compression hook, the text loader and TfrGlobals,
// which creates and frees every engine-wide object and fills the table of named constants.
//
// Sections: report host / text loader / function libraries / description registry / compression hook /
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
class TComponent;
class TForm;
class TStream;
class TfrBand;
class TfrDataDictionary;
class TfrDataset;
class TfrObject;

// ============================================================================ report host =====

// What the data sources, the dictionary and the function libraries ask of the report at work
// (CurrentReport), its pages and run-time bands.  The report installs itself; tests put their own
// in place.  Without a host there is no report: no owner, no data source, no bands.
class TfrReportHost {
 public:
  virtual ~TfrReportHost() = default;
  // The report's owner, where one-dot field references and band data sources are looked up.
  virtual TComponent* ReportOwner() = 0;
  // The report's own data source (its Dataset).
  virtual TfrDataset* ReportDataset() = 0;
  virtual bool UseDefaultDataSetName() = 0;
  virtual TfrDataDictionary* Dictionary() = 0;
  // Whether CurrentPage is a report page (type 0) or a dialog page.
  virtual bool CurrentPageIsReportPage() = 0;
  virtual bool CurrentPageIsDialogPage() = 0;
  // The data source of CurrentPage's data band of that type, nil when none.
  virtual TfrDataset* PageBandDataSource(uint8_t bandType) = 0;
  // Name and type of a run-time band.
  virtual AnsiString BandName(TfrBand* band) = 0;
  virtual uint8_t BandType(TfrBand* band) = 0;
  // Totals of data bands: registration while prescanning, reading afterwards.
  virtual bool PrescanMode() = 0;
  virtual TfrBand* PrescanDataBand() = 0;
  virtual bool HasCrossCells(TfrBand* band) = 0;
  virtual TfrBand* TotalsSource(TfrBand* band) = 0;
  virtual void SetTotalsSource(TfrBand* band, TfrBand* source) = 0;
  virtual void AddTotal(TfrBand* band, const AnsiString& key, const Variant& initial) = 0;
  virtual Variant GetTotal(TfrBand* band, const AnsiString& key) = 0;
  // CurrentPage's cross column.
  virtual int32_t CrossColumn() = 0;
  // Script assignments to special names: the dialog page's modal result, the page's current
  // position (CURY, keeping it across pending breaks), the progress caption.
  virtual void SetModalResult(int32_t value) = 0;
  virtual void SetCurY(int32_t value) = 0;
  virtual void SetProgressCaption(const AnsiString& text) = 0;
  // Splits OBJECT.PROPERTY into the object and the property name (FindObjectProp).
  virtual TfrObject* FindObjectProp(const AnsiString& name, AnsiString& propName) = 0;
};
extern TfrReportHost* ReportHost;

// Engine-wide objects (made by TfrGlobals).
extern TfrParser* ReportParser;
extern TfrVariables* GlobalVariables;
extern TfrVariables* EngineConstants;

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
