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
  // The report's option that bare field names resolve against the current data source.
  virtual bool DefaultDataSetNames() = 0;
  virtual TfrDataDictionary* DataDictionary() = 0;
  // Whether CurrentPage is a report page (type 0) or a dialog page.
  virtual bool CurrentPageIsReportPage() = 0;
  virtual bool CurrentPageIsDialogPage() = 0;
  // The data source of CurrentPage's data band of that type, nil when none.
  virtual TfrDataset* PageBandDataSource(uint8_t bandType) = 0;
  // Name and type of a run-time band.
  virtual AnsiString BandName(TfrBand* band) = 0;
  virtual uint8_t BandType(TfrBand* band) = 0;
  // Totals of data bands: registration while prescanning, reading afterwards.
  virtual bool Prescanning() = 0;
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
  virtual TfrObject* SplitObjectProp(const AnsiString& name, AnsiString& propName) = 0;
  // Whether the build was asked to stop (the progress window's Cancel).
  virtual bool StopRequested() = 0;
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

// ============================================================================ function libraries

// Answers the function calls whose upper-case names it lists; a name's index is its number.
class TfrFunctionLibrary : public TObject {
  PL_CLASS(TfrFunctionLibrary)
 public:
  TfrFunctionLibrary();
  ~TfrFunctionLibrary() override;

  // False when the name is not listed; otherwise EvalFunction answers.  The arguments are the
  // raw argument texts.
  virtual bool TryFunction(const AnsiString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                           Variant& value);
  virtual void EvalFunction(int32_t index, const Variant& p1, const Variant& p2, const Variant& p3,
                            Variant& value) = 0;
  // AddFunctionDescription with this library (dropped when the category is empty).
  void DescribeFunction(const AnsiString& name, const AnsiString& category, const AnsiString& description);

  TStringList FunctionNames;

 protected:
  void DescribeFunctionById(const AnsiString& name, int32_t categoryId, int32_t descriptionId);
};

// The expression language's standard library: text, number and date functions, INPUT and
// MESSAGEBOX, and the aggregates SUM, MIN, MAX, AVG and COUNT over a data band's records.
class TfrStdFunctionLibrary : public TfrFunctionLibrary {
  PL_CLASS(TfrStdFunctionLibrary)
 public:
  TfrStdFunctionLibrary();
  void EvalFunction(int32_t index, const Variant& p1, const Variant& p2, const Variant& p3,
                    Variant& value) override;

 private:
  void Aggregate(char code, const AnsiString& expression, const AnsiString& band, const AnsiString& option,
                 Variant& value);
};

// FIELDISNULL(reference).
class TDatabaseFunctionLibrary : public TfrFunctionLibrary {
  PL_CLASS(TDatabaseFunctionLibrary)
 public:
  TDatabaseFunctionLibrary();
  void EvalFunction(int32_t index, const Variant& p1, const Variant& p2, const Variant& p3,
                    Variant& value) override;
};

using TfrFunctionLibraryFactory = TfrFunctionLibrary* (*)();

// At most this many libraries; one more is refused with EListError.
constexpr int32_t MaxFunctionLibraries = 64;
// The registered libraries in registration order.
const std::vector<TfrFunctionLibrary*>& FunctionLibraries();
// Does nothing when a library of that class name is registered.
void RegisterFunctionLibrary(const AnsiString& className, TfrFunctionLibraryFactory create);
template <class T>
void RegisterFunctionLibrary() {
  RegisterFunctionLibrary(T::ClassInfo().Name(), []() -> TfrFunctionLibrary* { return new T; });
}
// Removes its descriptions, frees it and closes the gap.
void UnregisterFunctionLibrary(const AnsiString& className);
// Records a function's description for the editing tools' function list (InstalledFunctions).
void AddFunctionDescription(TfrFunctionLibrary* library, const AnsiString& name, const AnsiString& category,
                            const AnsiString& description);
// Offers a call to the libraries in order: true and value from the first that knows the name.
bool CallLibraryFunction(const AnsiString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                         Variant& value);

// ============================================================================ description registry

struct TfrFunctionDesc {
  TfrFunctionLibrary* Library = nullptr;
  AnsiString FunctionName, Category, Description;
};

// The functions an editing tool would list.
class TfrInstalledFunctions {
 public:
  // Nothing when the category is empty or a description of that name exists.
  void AddDescription(TfrFunctionLibrary* library, const AnsiString& name, const AnsiString& category,
                      const AnsiString& description);
  // Removes every record whose library has the class name of library.
  void RemoveLibraryDescriptions(TfrFunctionLibrary* library);
  const std::vector<TfrFunctionDesc>& Items() const { return items_; }

 private:
  std::vector<TfrFunctionDesc> items_;
};
extern TfrInstalledFunctions* InstalledFunctions;

// ============================================================================ compression hook

// Prepared pages are compressed only through a subclass; the base never compresses.
class TfrCompressor {
 public:
  TfrCompressor() = default;
  virtual ~TfrCompressor() = default;
  virtual void Compress(TStream* /*source*/, TStream* /*destination*/) {}
  virtual void Decompress(TStream* /*source*/, TStream* /*destination*/) {}
  bool CompressionOn = false;
};
extern TfrCompressor* EngineCompressor;

// ============================================================================ engine interpreter

// Binds scripts to the report: names and functions resolve through ReportParser's callbacks,
// assignments go to globals, dictionary variables, the special names MODALRESULT, CURY and
// PROGRESS, object properties, and otherwise make a new global.
class TInterpretator : public TfrInterpretator {
 public:
  void ReadVariable(const AnsiString& name, Variant& value) override;
  void AssignVariable(const AnsiString& name, const Variant& value) override;
  void CallFunction(const AnsiString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                    Variant& value) override;

 protected:
  // A long or endless script lets pending window messages through and stops when the build is
  // cancelled.
  bool StopRequested() override;
};
extern TInterpretator* ReportInterpreter;

// ============================================================================ aggregate finder

// Collects the aggregate calls (AVG, COUNT, MAX, MIN, SUM) of memo bracket expressions and
// compiled scripts, looking into the report's dictionary variables.
class TAggregateFunctionsSplitter {
 public:
  explicit TAggregateFunctionsSplitter(TStrings* result);
  void SplitMemo(TStrings* memo);
  void SplitScript(TStrings* compiled);

 private:
  TStringList matchFuncs_;
  TStrings* result_;
  TfrVariables* variables_;
};

// ============================================================================ totals keys

// Aggregate codes.
constexpr char frAggSum = 11, frAggMin = 12, frAggMax = 13, frAggAvg = 14, frAggCount = 15;
// The key of one aggregate in a data band's totals: band part, #1, code, #1, argument, #1,
// option, #1; never cut, so long expressions cannot collide.
AnsiString TotalsKey(const AnsiString& bandPart, char code, const AnsiString& argument,
                     const AnsiString& option);

// ============================================================================ engine globals

// Texts loaded by TfrGlobals::LoadEngineTexts.
extern AnsiString BandTypeNames[23];
extern AnsiString BooleanFormats[4];
extern AnsiString DateFormats[4];
extern AnsiString TimeFormats[4];
// 8 x 8 checkerboard: white where x + y is even, silver where odd.
extern TBitmap* PatternBitmap;
// Filled by page building.
extern TList* EngineObjects;

// Creates every engine-wide object (and frees them again); one exists while the engine lives.
class TfrGlobals {
 public:
  TfrGlobals();
  ~TfrGlobals();
  TfrGlobals(const TfrGlobals&) = delete;
  TfrGlobals& operator=(const TfrGlobals&) = delete;
  static void LoadEngineTexts();
};
extern TfrGlobals* EngineGlobals;
// The engine's start-up and shut-down: made once (later calls do nothing) and freed.
void InitEngineGlobals();
void FreeEngineGlobals();
