// Sections: text loader / function libraries / description registry / compression hook /
// engine interpreter / aggregate finder / totals keys / engine globals.
#include "report/FR_ClassFuncs.h"

#include <cmath>

#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/MaskUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "report/FR_Class.h"
#include "report/FR_ClassDict.h"
#include "report/FR_DSet.h"
#include "report/FR_StrTab.h"
#include "report/FR_Utils.h"
#include "report/FR_progr.h"

namespace {

// Holds the report engine's process-wide state and the code that fills and empties it. TfrGlobals
// builds the globals in a fixed order and its destructor tears them down. Function libraries are
// kept in a registry. The parser reaches them by name through CallLibraryFunction, and they
// describe their functions to the TfrInstalledFunctions registry. The standard library's
// aggregates work in two passes. A prescan records a totals slot on a data band under a key from
// TotalsKey, and the final pass reads that slot back by the same key. TInterpretator forwards
// script reads, calls and assignments to the parser, the variable lists and the report host.
std::unique_ptr<TfrLocale> localeInstance;

}  // namespace

TfrReportHost* ReportHost = nullptr;
TfrParser* ReportParser = nullptr;
TfrVariables* GlobalVariables = nullptr;
TfrVariables* EngineConstants = nullptr;
TfrInstalledFunctions* InstalledFunctions = nullptr;
TfrCompressor* EngineCompressor = nullptr;
TInterpretator* ReportInterpreter = nullptr;
AnsiString BandTypeNames[23];
AnsiString BooleanFormats[4];
AnsiString DateFormats[4];
AnsiString TimeFormats[4];
TBitmap* PatternBitmap = nullptr;
TList* EngineObjects = nullptr;
TfrGlobals* EngineGlobals = nullptr;

// ============================================================================ text loader =====

TfrLocale::TfrLocale() {
  // With no Application the name stays empty. Only the part after the last '/' is compared, so a
  // path ending in "/designer" compares "DESIGNER" against DesignHostName.
  AnsiString exe = Application != nullptr ? Application->ExeName() : AnsiString();
  const size_t slash = exe.find_last_of('/');
  if (slash != AnsiString::npos) exe.erase(0, slash + 1);
  DesignHostMode = AnsiUpperCase(exe) == DesignHostName;
}

AnsiString TfrLocale::LoadText(int32_t id) {
  // A translation handler gets the first chance. If it leaves the text empty, the id falls through
  // to the program's string table.
  if (OnTranslate.Assigned()) {
    AnsiString text;
    OnTranslate(id, text);
    if (!text.empty()) return text;
  }
  // Every text lives in the one program, so the design host's loader and a separate resource
  // module read the same table.
  RegisterEngineStrings();
  char buffer[1024];
  // LoadStringA returns the copied length without the terminator, or 0 when the id has no entry.
  // Any other non-positive result is clamped to 0, so a missing text comes back as an empty
  // string.
  const int n = LoadStringA(nullptr, UINT(id), buffer, int(sizeof buffer));
  return AnsiString(buffer, size_t(n > 0 ? n : 0));
}

TfrLocale* LocaleInstance() {
  // Created on first use. After FreeLocaleInstance the next call builds a fresh locale, which runs
  // the design-host check again.
  if (!localeInstance) localeInstance = std::make_unique<TfrLocale>();
  return localeInstance.get();
}

void FreeLocaleInstance() { localeInstance.reset(); }

// ============================================================================ function libraries

namespace {

struct RegisteredLibrary {
  AnsiString ClassName;
  TfrFunctionLibrary* Library;
};
// Libraries and LibraryObjects are parallel lists: entry i of each belongs to the same library.
// UnregisterFunctionLibrary erases the same index from both. Function-local statics make both
// usable before any other global is constructed.
std::vector<RegisteredLibrary>& Libraries() {
  static std::vector<RegisteredLibrary> libraries;
  return libraries;
}
std::vector<TfrFunctionLibrary*>& LibraryObjects() {
  static std::vector<TfrFunctionLibrary*> objects;
  return objects;
}

// Every argument arrives as unevaluated expression text. It is turned back into a string and
// evaluated by ReportParser, so these helpers need ReportParser to exist.
Variant Evaluated(const Variant& argument) { return ReportParser->Evaluate(VarToStr(argument)); }
AnsiString TextOf(const Variant& argument) { return VarToStr(Evaluated(argument)); }
double NumberOf(const Variant& argument) { return Evaluated(argument).AsDouble(); }

}  // namespace

const TClassInfo& TfrFunctionLibrary::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrFunctionLibrary, TObject>("TfrFunctionLibrary");
  return info;
}
const TClassInfo& TfrStdFunctionLibrary::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TfrStdFunctionLibrary, TfrFunctionLibrary>("TfrStdFunctionLibrary");
  return info;
}
const TClassInfo& TDatabaseFunctionLibrary::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TDatabaseFunctionLibrary, TfrFunctionLibrary>("TDatabaseFunctionLibrary");
  return info;
}

// Name lookup in TryFunction ignores case, so "sum" and "SUM" find the same index.
TfrFunctionLibrary::TfrFunctionLibrary() { FunctionNames.SetCaseSensitive(false); }
TfrFunctionLibrary::~TfrFunctionLibrary() = default;

bool TfrFunctionLibrary::TryFunction(const AnsiString& name, const Variant& p1, const Variant& p2,
                                     const Variant& p3, Variant& value) {
  // The index is the name's position in FunctionNames. EvalFunction switches on it, so the order
  // names are added fixes which case handles which function.
  const int32_t index = FunctionNames.IndexOf(name);
  if (index < 0) return false;
  EvalFunction(index, p1, p2, p3, value);
  return true;
}

void TfrFunctionLibrary::DescribeFunction(const AnsiString& name, const AnsiString& category,
                                          const AnsiString& description) {
  AddFunctionDescription(this, name, category, description);
}

void TfrFunctionLibrary::DescribeFunctionById(const AnsiString& name, int32_t categoryId,
                                              int32_t descriptionId) {
  DescribeFunction(name, ResText(categoryId), ResText(descriptionId));
}

const std::vector<TfrFunctionLibrary*>& FunctionLibraries() { return LibraryObjects(); }

void RegisterFunctionLibrary(const AnsiString& className, TfrFunctionLibraryFactory create) {
  // A class name already registered is ignored, and its factory is not called, so no second
  // instance is created.
  for (const RegisteredLibrary& r : Libraries())
    if (r.ClassName == className) return;
  // The limit is checked before the factory runs, so a rejected registration creates no object.
  if (int32_t(Libraries().size()) >= MaxFunctionLibraries) throw EListError("Too many function libraries");
  TfrFunctionLibrary* library = create();
  Libraries().push_back({className, library});
  LibraryObjects().push_back(library);
}

void UnregisterFunctionLibrary(const AnsiString& className) {
  auto& libs = Libraries();
  for (size_t i = 0; i < libs.size(); ++i) {
    if (libs[i].ClassName != className) continue;
    TfrFunctionLibrary* library = libs[i].Library;
    // Descriptions are removed while the library object is still alive, because
    // RemoveLibraryDescriptions reads its class name.
    if (InstalledFunctions != nullptr) InstalledFunctions->RemoveLibraryDescriptions(library);
    libs.erase(libs.begin() + ptrdiff_t(i));
    LibraryObjects().erase(LibraryObjects().begin() + ptrdiff_t(i));
    delete library;
    return;
  }
}

bool CallLibraryFunction(const AnsiString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                         Variant& value) {
  // Libraries are asked in registration order and the first one that knows the name answers. In
  // TfrGlobals the standard library is registered before the database library, so it wins on any
  // shared name.
  for (TfrFunctionLibrary* library : FunctionLibraries())
    if (library->TryFunction(name, p1, p2, p3, value)) return true;
  return false;
}

// ---- the standard library ----

namespace {

// Position here is the case number in TfrStdFunctionLibrary::EvalFunction: AVG is 0, MAXNUM is 10,
// YEAROF is 20. Inserting a name shifts every later case.
constexpr const char* kStdNames[] = {
    "AVG",       "COUNT", "DAYOF",  "FORMATDATETIME", "FORMATFLOAT", "FORMATTEXT", "INPUT",   "LENGTH",
    "LOWERCASE", "MAX",   "MAXNUM", "MESSAGEBOX",     "MIN",         "MINNUM",     "MONTHOF", "NAMECASE",
    "POS",       "SUM",   "TRIM",   "UPPERCASE",      "YEAROF"};

struct Description {
  const char* Name;
  int32_t Category, Text;
};
// In the order the library describes them.
constexpr Description kStdDescriptions[] = {
    {"AVG", 55349, 55360},
    {"COUNT", 55349, 55361},
    {"DAYOF", 55350, 55362},
    {"FORMATDATETIME", 55351, 55363},
    {"FORMATFLOAT", 55351, 55364},
    {"FORMATTEXT", 55351, 55416},
    {"INPUT", 55352, 55365},
    {"LENGTH", 55351, 55366},
    {"LOWERCASE", 55351, 55367},
    {"MAX", 55349, 55368},
    {"MIN", 55349, 55369},
    {"MONTHOF", 55350, 55370},
    {"NAMECASE", 55351, 55371},
    {"STRTODATE", 55350, 55372},
    {"STRTOTIME", 55350, 55373},
    {"SUM", 55349, 55374},
    {"TRIM", 55351, 55375},
    {"UPPERCASE", 55351, 55376},
    {"YEAROF", 55350, 55377},
    {"MAXNUM", 55353, 55412},
    {"MINNUM", 55353, 55413},
    {"POS", 55351, 55414},
    {"MESSAGEBOX", 55352, 55415},
    {"IF", 55352, 55378},
    {"COPY", 55351, 55379},
    {"MOD", 55353, 55380},
    {"STR", 55351, 55381},
    {"NOT", 55354, 55382},
    {"AND", 55354, 55383},
    {"OR", 55354, 55384},
    {"ROUND", 55353, 55385},
    {"FRAC", 55353, 55386},
    {"INT", 55353, 55387},
    {"TRUE", 55354, 55388},
    {"FALSE", 55354, 55389},
    {"PAGE#", 55352, 55390},
    {"DATE", 55350, 55391},
    {"TIME", 55350, 55392},
    {"LINE#", 55352, 55393},
    {"LINETHROUGH#", 55352, 55394},
    {"COLUMN#", 55352, 55395},
    {"TOTALPAGES", 55352, 55396},
    {"REPORTCOMMENT", 55622, 55623},
    {"REPORTNAME", 55622, 55624},
    {"REPORTAUTOR", 55622, 55625},
    {"VMAJOR", 55622, 55626},
    {"VMINOR", 55622, 55627},
    {"VRELEASE", 55622, 55628},
    {"VBUILD", 55622, 55629},
    {"REPORTDATE", 55622, 55630},
    {"REPORTLASTCHANGE", 55622, 55631},
    {"MROK", 55355, 55397},
    {"MRCANCEL", 55355, 55398},
    {"CURY", 55355, 55399},
    {"FREESPACE", 55355, 55400},
    {"FINALPASS", 55355, 55401},
    {"PAGEHEIGHT", 55355, 55402},
    {"PAGEWIDTH", 55355, 55403},
    {"PROGRESS", 55355, 55404},
    {"MODALRESULT", 55355, 55405},
    {"STOPREPORT", 55355, 55406},
    {"NEWPAGE", 55355, 55407},
    {"NEWCOLUMN", 55355, 55408},
    {"SHOWBAND", 55355, 55409},
    {"INC", 55355, 55410},
    {"DEC", 55355, 55411},
};

// The data band type whose totals a band of this type shows when no band is named.
uint8_t TotalsBandTypeFor(uint8_t bandType) {
  // Footer types map to the data band type whose values they total. Every other band type gets
  // btNone, so an aggregate placed there contributes only when it names its band.
  switch (bandType) {
    case btReportSummary:
    case btPageFooter:
    case btMasterFooter:
    case btGroupFooter:
      return btMasterData;
    case btDetailFooter:
      return btDetailData;
    case btSubDetailFooter:
      return btSubDetailData;
    case btCrossFooter:
      return btCrossData;
    default:
      return btNone;
  }
}

}  // namespace

TfrStdFunctionLibrary::TfrStdFunctionLibrary() {
  for (const char* name : kStdNames) FunctionNames.Add(name);
  // Each description goes through AddFunctionDescription. It is dropped when InstalledFunctions
  // does not exist yet, when its category text loads empty, or when the name is already described.
  for (const Description& d : kStdDescriptions) DescribeFunctionById(d.Name, d.Category, d.Text);
}

void TfrStdFunctionLibrary::EvalFunction(int32_t index, const Variant& p1, const Variant& p2,
                                         const Variant& p3, Variant& value) {
  // Preset so that an unmatched index returns the string "0".
  value = AnsiString("0");
  switch (index) {
    case 0:
      Aggregate(frAggAvg, VarToStr(p1), VarToStr(p2), VarToStr(p3), value);
      break;
    case 1:
      // COUNT takes no expression. Its first two arguments become the band name and the option,
      // unlike AVG, MAX, MIN and SUM.
      Aggregate(frAggCount, "", VarToStr(p1), VarToStr(p2), value);
      break;
    case 2:
      // The "d" format gives the day without a leading zero, e.g. "7". StrToInt turns it into the
      // number 7. Cases 14 and 20 do the same with "m" and "yyyy".
      value = StrToInt(FormatDateTime("d", NumberOf(p1)));
      break;
    case 3:
      value = FormatDateTime(TextOf(p1), NumberOf(p2));
      break;
    case 4:
      value = FormatFloat(TextOf(p1), NumberOf(p2));
      break;
    case 5:
      // The appended ";0; " fills the mask's second and third fields with 0 and a space, in the
      // edit-mask format FormatMaskText reads. The evaluated mask is joined to it as Variants and
      // then taken as a string.
      value = FormatMaskText((Evaluated(p1) + Variant(";0; ")).AsString(), TextOf(p2));
      break;
    case 6:
      value = InputBox("", TextOf(p1), TextOf(p2));
      break;
    case 7:
      // Counts characters of the evaluated text as stored, i.e. bytes of the AnsiString.
      value = int32_t(TextOf(p1).size());
      break;
    case 8:
      value = AnsiLowerCase(TextOf(p1));
      break;
    case 9:
      Aggregate(frAggMax, VarToStr(p1), VarToStr(p2), VarToStr(p3), value);
      break;
    case 10: {
      const Variant a = Evaluated(p1), b = Evaluated(p2);
      // On a tie the comparison is false, so b is returned. MINNUM in case 13 behaves the same
      // way.
      value = a > b ? a : b;
      break;
    }
    case 11: {
      const AnsiString text = TextOf(p1), caption = TextOf(p2);
      // The third argument is the button and icon flag sum. For example, mb_YesNo (4) plus
      // mb_IconQuestion (32) gives 36. The returned button id can be compared with the mr
      // constants.
      value = Application->MessageBox(text, caption, Evaluated(p3).AsInteger());
      break;
    }
    case 12:
      Aggregate(frAggMin, VarToStr(p1), VarToStr(p2), VarToStr(p3), value);
      break;
    case 13: {
      const Variant a = Evaluated(p1), b = Evaluated(p2);
      value = a < b ? a : b;
      break;
    }
    case 14:
      value = StrToInt(FormatDateTime("m", NumberOf(p1)));
      break;
    case 15: {
      AnsiString s = AnsiLowerCase(TextOf(p1));
      // Only the first character is raised after the whole text is lowered, so "hELLO wORLD"
      // becomes "Hello world". An empty text is returned as is.
      if (!s.empty()) s[0] = AnsiUpperChar(s[0]);
      value = s;
      break;
    }
    case 16:
      // The first argument is searched for inside the second. The result is 1-based, and 0 means
      // not found.
      value = Pos(TextOf(p1), TextOf(p2));
      break;
    case 17:
      Aggregate(frAggSum, VarToStr(p1), VarToStr(p2), VarToStr(p3), value);
      break;
    case 18:
      value = Trim(TextOf(p1));
      break;
    case 19:
      value = AnsiUpperCase(TextOf(p1));
      break;
    case 20:
      value = StrToInt(FormatDateTime("yyyy", NumberOf(p1)));
      break;
    default:
      break;
  }
}

void TfrStdFunctionLibrary::Aggregate(char code, const AnsiString& expression, const AnsiString& band,
                                      const AnsiString& option, Variant& value) {
  // Aggregates need both a report host and the band currently being processed. Otherwise value
  // keeps the "0" preset by EvalFunction.
  if (ReportHost == nullptr || CurrentBand == nullptr) return;
  TfrReportHost& host = *ReportHost;
  // During the prescan the aggregate only reserves a totals slot on the data band and links the
  // current band to it. The later pass reads the slot using the same key.
  if (host.Prescanning()) {
    TfrBand* dataBand = host.PrescanDataBand();
    if (dataBand == nullptr) return;
    AnsiString name = band;
    if (name.empty()) {
      // With no band named, the aggregate counts only when the current band's type totals this
      // data band's type, as TotalsBandTypeFor gives it. For example, a group footer totals a
      // master data band.
      if (TotalsBandTypeFor(host.BandType(CurrentBand)) != host.BandType(dataBand)) return;
      name = host.BandName(dataBand);
    }
    // Names compare case-insensitively after trimming, so " MasterData1" matches a band named
    // "masterdata1".
    if (!AnsiSameText(Trim(name), host.BandName(dataBand))) return;
    AnsiString part = host.BandName(CurrentBand);
    // A non-cross-footer band that has cross cells gets its key part prefixed with "0" and a char
    // 1 separator.
    if (host.BandType(CurrentBand) != btCrossFooter && host.HasCrossCells(CurrentBand))
      part = AnsiString("0") + char(1) + part;
    // MIN starts at 1e300 so that the first value seen is smaller. The other aggregates start at
    // 0.
    host.AddTotal(dataBand, TotalsKey(part, code, expression, option),
                  code == frAggMin ? Variant(1e300) : Variant(0));
    host.SetTotalsSource(CurrentBand, dataBand);
    return;
  }
  TfrBand* source = host.TotalsSource(CurrentBand);
  if (source == nullptr) return;
  AnsiString part = host.BandName(CurrentBand);
  // In a cross data band the key uses the current cross column and the source band's name, for
  // example "3" + char 1 + "Footer1". The totals are then looked up one link further along the
  // source chain.
  if (host.BandType(CurrentBand) == btCrossData) {
    part = IntToStr(host.CrossColumn()) + char(1) + host.BandName(source);
    source = host.TotalsSource(source);
    if (source == nullptr) return;
  }
  // The key must be built from the same parts as in the prescan, or GetTotal will not find the
  // slot AddTotal created.
  value = host.GetTotal(source, TotalsKey(part, code, expression, option));
}

// ---- the database library ----

TDatabaseFunctionLibrary::TDatabaseFunctionLibrary() {
  FunctionNames.Add("FIELDISNULL");
  DescribeFunctionById("FIELDISNULL", 55620, 55621);
}

void TDatabaseFunctionLibrary::EvalFunction(int32_t index, const Variant& p1, const Variant&, const Variant&,
                                            Variant& value) {
  // FIELDISNULL is this library's only name, so any other index returns 0.
  if (index != 0) {
    value = 0;
    return;
  }
  TDataSet* defaultSet =
      ReportHost != nullptr && ReportHost->DefaultDataSetNames() ? CurrentDataSet() : nullptr;
  value = FieldIsNullByName(TextOf(p1), defaultSet);
}

// ============================================================================ description registry

void AddFunctionDescription(TfrFunctionLibrary* library, const AnsiString& name, const AnsiString& category,
                            const AnsiString& description) {
  if (InstalledFunctions != nullptr) InstalledFunctions->AddDescription(library, name, category, description);
}

void TfrInstalledFunctions::AddDescription(TfrFunctionLibrary* library, const AnsiString& name,
                                           const AnsiString& category, const AnsiString& description) {
  // Entries with an empty category are never stored. A category text that fails to load therefore
  // hides the function from the registry.
  if (category.empty()) return;
  // Names are compared case-sensitively. The first library to describe a name keeps it, and later
  // descriptions of that name are ignored.
  for (const TfrFunctionDesc& d : items_)
    if (d.FunctionName == name) return;
  items_.push_back({library, name, category, description});
}

void TfrInstalledFunctions::RemoveLibraryDescriptions(TfrFunctionLibrary* library) {
  const AnsiString className = library->ClassName();
  // Matching is by class name rather than by pointer, so descriptions from any instance of the
  // same class are removed. Entries with no library are kept.
  std::erase_if(items_,
                [&](const TfrFunctionDesc& d) { return d.Library && d.Library->ClassName() == className; });
}

// ============================================================================ engine interpreter

void TInterpretator::ReadVariable(const AnsiString& name, Variant& value) {
  // With no parser, value is left as the caller passed it. CallFunction behaves the same way.
  if (ReportParser != nullptr) ReportParser->OnValueRequest(name, value);
}

void TInterpretator::CallFunction(const AnsiString& name, const Variant& p1, const Variant& p2,
                                  const Variant& p3, Variant& value) {
  if (ReportParser != nullptr) ReportParser->OnFunctionCall(name, p1, p2, p3, value);
}

bool TInterpretator::StopRequested() {
  // Pumping pending messages lets a click on a stop control be handled before the host's stop flag
  // is read.
  if (Application != nullptr) Application->ProcessMessages();
  return ReportHost != nullptr && ReportHost->StopRequested();
}

void TInterpretator::AssignVariable(const AnsiString& name, const Variant& value) {
  // Assignment targets are tried in this order: an existing global variable, a data dictionary
  // variable, the special names MODALRESULT, CURY and PROGRESS, and an object property. As a last
  // resort a global variable is set under that name. GlobalVariables must exist.
  if (GlobalVariables->IndexOf(name) >= 0) {
    GlobalVariables->SetValueOf(name, value);
    return;
  }
  TfrDataDictionary* dictionary = ReportHost != nullptr ? ReportHost->DataDictionary() : nullptr;
  if (dictionary != nullptr && dictionary->IsVariable(name)) {
    dictionary->Variables.SetValueOf(name, value);
    return;
  }
  if (ReportHost != nullptr) {
    if (AnsiSameText(name, "MODALRESULT")) {
      // Outside a dialog page the assignment is dropped, and no global variable is created for it.
      if (ReportHost->CurrentPageIsDialogPage()) ReportHost->SetModalResult(value.AsInteger());
      return;
    }
    if (AnsiSameText(name, "CURY")) {
      ReportHost->SetCurY(value.AsInteger());
      return;
    }
    if (AnsiSameText(name, "PROGRESS")) {
      ReportHost->SetProgressCaption(VarToStr(value));
      return;
    }
    AnsiString propName;
    // SplitObjectProp splits the name into an object and a property name. A known object whose
    // property is not found falls through to the global variable.
    if (TfrObject* object = ReportHost->SplitObjectProp(name, propName)) {
      object->EnsureProps();
      if (object->FindProperty(propName) != nullptr) {
        object->SetProperty(propName, value);
        return;
      }
    }
  }
  GlobalVariables->SetValueOf(name, value);
}

// ============================================================================ aggregate finder

TAggregateFunctionsSplitter::TAggregateFunctionsSplitter(TStrings* result) : result_(result) {
  // Only these five aggregate names are collected, matching the aggregates of the standard
  // library.
  for (const char* name : {"AVG", "COUNT", "MAX", "MIN", "SUM"}) matchFuncs_.Add(name);
  TfrDataDictionary* dictionary = ReportHost != nullptr ? ReportHost->DataDictionary() : nullptr;
  // Left null when there is no host or dictionary.
  variables_ = dictionary != nullptr ? &dictionary->Variables : nullptr;
}

void TAggregateFunctionsSplitter::SplitMemo(TStrings* memo) {
  TfrFunctionSplitter splitter(&matchFuncs_, result_, variables_);
  for (int32_t i = 0; i < memo->Count(); ++i) {
    const AnsiString line = memo->Get(i);
    int32_t position = 1;
    for (;;) {
      // PosEx is 1-based and returns 0 when no further "[" exists.
      int32_t start = PosEx("[", line, position);
      if (start == 0) break;
      int32_t end = start;
      // ReadBracketBlock returns the text inside the bracket that opens at start and moves end
      // past it. The splitter gets that text wrapped in brackets again.
      const AnsiString inner = ReadBracketBlock(line, start, end);
      splitter.Split("[" + inner + "]");
      // If end did not move past start, scanning stops, so the search position cannot fail to
      // advance and loop forever.
      if (end <= start) break;
      position = end + 1;
    }
  }
}

void TAggregateFunctionsSplitter::SplitScript(TStrings* compiled) {
  // An empty compiled script is skipped before an interpreter is built.
  if (compiled->Count() == 0) return;
  TfrInterpretator interpreter;
  interpreter.CollectFunctionCalls(compiled, &matchFuncs_, variables_, result_);
}

// ============================================================================ totals keys

AnsiString TotalsKey(const AnsiString& bandPart, char code, const AnsiString& argument,
                     const AnsiString& option) {
  const char one = 1;
  // Each field is followed by char 1, so band "B", an aggregate code, argument "x" and an empty
  // option give "B" 1 code 1 "x" 1 1. Keys with different field boundaries stay distinct.
  return bandPart + one + code + one + argument + one + option + one;
}

// ============================================================================ engine globals

namespace {

// Converted to int32, so values above 0x7FFFFFFF, like the system colours, are stored as negative
// numbers.
void AddColour(const char* name, uint32_t value) { EngineConstants->SetValueOf(name, int32_t(value)); }

void FillConstants() {
  const std::pair<const char*, uint32_t> colours[] = {
      {"clWhite", 0xFFFFFF},        {"clBlack", 0},         {"clMaroon", 0x80},      {"clGreen", 0x8000},
      {"clOlive", 0x8080},          {"clNavy", 0x800000},   {"clPurple", 0x800080},  {"clTeal", 0x808000},
      {"clGray", 0x808080},         {"clSilver", 0xC0C0C0}, {"clRed", 0xFF},         {"clLime", 0xFF00},
      {"clYellow", 0xFFFF},         {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clTransparent", 0x1FFFFFFF}};
  for (const auto& [name, value] : colours) AddColour(name, value);
  const char* system[] = {
      "clScrollBar",    "clBackground",     "clActiveCaption", "clInactiveCaption", "clMenu",
      "clWindow",       "clWindowFrame",    "clMenuText",      "clWindowText",      "clCaptionText",
      "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",  "clHighlight",       "clHighlightText",
      "clBtnFace",      "clBtnShadow",      "clGrayText",      "clBtnText",         "clInactiveCaptionText",
      "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",        "clInfoBk"};
  // Each system colour gets 0xFF000000 plus its list position: clScrollBar gets 0xFF000000 and
  // clBackground gets 0xFF000001. Reordering the list changes the values.
  for (uint32_t i = 0; i < std::size(system); ++i) AddColour(system[i], 0xFF000000u + i);
  const std::pair<const char*, int32_t> numbers[] = {{"mrNone", 0},
                                                     {"mrOk", 1},
                                                     {"mrCancel", 2},
                                                     {"mrYes", 6},
                                                     {"mrNo", 7},
                                                     {"fsBold", 2},
                                                     {"fsItalic", 1},
                                                     {"fsUnderline", 4},
                                                     {"fsStrikeOut", 8},
                                                     {"frftNone", 0},
                                                     {"frftRight", 1},
                                                     {"frftBottom", 2},
                                                     {"frftLeft", 4},
                                                     {"frftTop", 8},
                                                     {"frtaLeft", 0},
                                                     {"frtaRight", 1},
                                                     {"frtaCenter", 2},
                                                     {"frtaVertical", 4},
                                                     {"frtaMiddle", 8},
                                                     {"frtaDown", 16},
                                                     {"baNone", 0},
                                                     {"baLeft", 1},
                                                     {"baRight", 2},
                                                     {"baCenter", 3},
                                                     {"baWidth", 4},
                                                     {"baBottom", 5},
                                                     {"baTop", 6},
                                                     {"baRest", 7},
                                                     {"psSolid", 0},
                                                     {"psDash", 1},
                                                     {"psDot", 2},
                                                     {"psDashDot", 3},
                                                     {"psDashDotDot", 4},
                                                     {"psDouble", 5},
                                                     {"mb_Ok", 0},
                                                     {"mb_OkCancel", 1},
                                                     {"mb_YesNo", 4},
                                                     {"mb_YesNoCancel", 3},
                                                     {"mb_IconError", 16},
                                                     {"mb_IconQuestion", 32},
                                                     {"mb_IconInformation", 64},
                                                     {"mb_IconWarning", 48}};
  for (const auto& [name, value] : numbers) {
    EngineConstants->SetValueOf(name, value);
    // CRLF and Null are added once, when the loop reaches mrNo. The lists are sorted, so lookups
    // do not depend on this position.
    if (AnsiString(name) == "mrNo") {
      EngineConstants->SetValueOf("CRLF", AnsiString("\r\n"));
      EngineConstants->SetValueOf("Null", Null());
    }
  }
}

}  // namespace

void TfrGlobals::LoadEngineTexts() {
  // Falls back to charset 1 when the text is not an integer.
  EngineCharset = TFontCharset(StrToIntDef(ResText(55337), 1));
  // The 23 band names come from consecutive ids, so BandTypeNames[i] is text 55077 + i. The three
  // format tables below each take four consecutive ids the same way.
  for (int32_t i = 0; i < 23; ++i) BandTypeNames[i] = ResText(55077 + i);
  for (int32_t i = 0; i < 4; ++i) {
    BooleanFormats[i] = ResText(55170 + i);
    DateFormats[i] = ResText(55175 + i);
    TimeFormats[i] = ResText(55179 + i);
  }
}

TfrGlobals::TfrGlobals() {
  LoadEngineTexts();
  // Creates ScratchList and MeasureBitmap, which the destructor frees.
  frEnsureViewResources();  // ScratchList and MeasureBitmap
  PatternBitmap = new TBitmap();
  PatternBitmap->SetSize(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      PatternBitmap->GetCanvas()->SetPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFF : 0xC0C0C0);
  // Must exist before the libraries are registered. Their constructors describe functions through
  // AddFunctionDescription, which drops descriptions while InstalledFunctions is null.
  InstalledFunctions = new TfrInstalledFunctions();
  RegisterFunctionLibrary<TfrStdFunctionLibrary>();
  RegisterFunctionLibrary<TDatabaseFunctionLibrary>();
  ReportParser = new TfrParser();
  ReportInterpreter = new TInterpretator();
  GlobalVariables = new TfrVariables();
  GlobalVariables->SetSorted(true);
  EngineConstants = new TfrVariables();
  EngineConstants->SetSorted(true);
  // EngineConstants has to be created first, because FillConstants writes into it.
  FillConstants();
  EngineCompressor = new TfrCompressor();
  EngineObjects = new TList();
  // Made only once, and only when an application exists. Its bounds put it off screen.
  if (ControlHostForm == nullptr && Application != nullptr) {
    ControlHostForm = TCustomForm::CreateNew<TForm>(nullptr);
    ControlHostForm->SetName("DialogForm");
    ControlHostForm->SetBounds(-100, -100, 10, 10);
  }
}

TfrGlobals::~TfrGlobals() {
  // Frees the locale, so a later TfrGlobals loads texts with a new locale.
  FreeLocaleInstance();
  delete PatternBitmap;
  PatternBitmap = nullptr;
  delete MeasureBitmap;
  MeasureBitmap = nullptr;
  delete ScratchList;
  ScratchList = nullptr;
  try {
    delete ProgressWindow;
  } catch (...) {
    // shutting down: a form that cannot be freed cleanly is left to the process's end
  }
  ProgressWindow = nullptr;
  try {
    delete ControlHostForm;
  } catch (...) {
    // as above
  }
  ControlHostForm = nullptr;
  // The libraries are unregistered while InstalledFunctions still exists, so their descriptions
  // are removed. Unregistering also deletes the library objects.
  UnregisterFunctionLibrary(TfrStdFunctionLibrary::ClassInfo().Name());
  UnregisterFunctionLibrary(TDatabaseFunctionLibrary::ClassInfo().Name());
  delete ReportParser;
  ReportParser = nullptr;
  delete ReportInterpreter;
  ReportInterpreter = nullptr;
  delete GlobalVariables;
  GlobalVariables = nullptr;
  delete EngineConstants;
  EngineConstants = nullptr;
  delete EngineCompressor;
  EngineCompressor = nullptr;
  delete EngineObjects;
  EngineObjects = nullptr;
  // Freed last, after every step that reads it.
  delete InstalledFunctions;
  InstalledFunctions = nullptr;
}

void InitEngineGlobals() {
  // Repeated calls keep the first instance. After FreeEngineGlobals the next call builds
  // everything again.
  if (EngineGlobals == nullptr) EngineGlobals = new TfrGlobals();
}

void FreeEngineGlobals() {
  delete EngineGlobals;
  EngineGlobals = nullptr;
}
