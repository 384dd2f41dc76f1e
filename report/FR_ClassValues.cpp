// Values of names and functions while a report is built, and the text of bracket expressions:
// the order of name lookups, the system variables, the engine functions, the format suffixes
// and codes, and the calculation-error text.
//
// Sections: state / callbacks / names / functions / objects and properties / bracket expressions
// / formatting / calculation error.
#include <cctype>
#include <string_view>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassBuild.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Utils.h"

// ============================================================================ state

Variant CurrentValue;
// The expression ExpandExpression last began to look up.
AnsiString CurrentExpression;
// The name EvaluateName is evaluating, so a name that evaluates to itself is caught.
AnsiString EvaluationGuard;
// While set, values are computed but not formatted and a name meeting its own guard is not an
// error.
bool PrescanMode = false;

namespace {

// The work one bracket or script value may cost: names whose values use other names more than
// once grow exponentially with their depth; past this many lookups the calculation error ends it.
constexpr int64_t kMaxLookupsPerValue = int64_t(1) << 16;
// The stop check runs once every 1024 lookups, not on each.
constexpr int64_t kLookupsPerClockRead = 1024;

int64_t lookupsLeft = kMaxLookupsPerValue;
int64_t lookupsToClockRead = kLookupsPerClockRead;
// Once set, each later lookup of the same evaluation returns false at once.
bool lookupsStopped = false;  // a Cancel seen inside an evaluation: the rest answers at once

// Called for each lookup: false once the build was stopped during this evaluation.
bool LookupAllowed(bool outermost) {
  // The outermost lookup refills the budget of 65536; the 65537th lookup in one evaluation throws.
  if (outermost) {
    lookupsLeft = kMaxLookupsPerValue;
    lookupsStopped = false;
  }
  if (lookupsStopped) return false;
  if (--lookupsLeft < 0) throw EParserError("Values take too many steps to compute");
  if (--lookupsToClockRead > 0) return true;
  lookupsToClockRead = kLookupsPerClockRead;
  // The stop is checked only when frLetMessagesThrough returns true.
  if (!frLetMessagesThrough()) return true;
  lookupsStopped = frBuildStopped();
  return !lookupsStopped;
}

// Counts one nested lookup and refuses to go deeper than MaxValueDepth.
class ValueDepth {
 public:
  explicit ValueDepth(int32_t& depth) : depth_(depth) {
    // The count is undone before throwing, as the destructor does not run for a constructor that
    // throws.
    if (++depth_ > MaxValueDepth) {
      --depth_;
      throw EParserError("Variables refer to each other");
    }
  }
  ~ValueDepth() { --depth_; }
  ValueDepth(const ValueDepth&) = delete;
  ValueDepth& operator=(const ValueDepth&) = delete;

 private:
  int32_t& depth_;
};

// The names GetValue and GetSystemValue answer themselves, found without comparing a text with
// each of them in turn: every bracket expression is looked up among them first.
enum class TSystemName {
  None,
  Value,
  Page,
  Date,
  Time,
  Position,
  TotalPages,
  Comment,
  Name,
  Author,
  Major,
  Minor,
  Release,
  Build,
  Created,
  Changed,
  CalcWidth,
  PageBuild,
  FinalPass
};

// Compares exactly, so case matters; several texts share an id, and those with Position or
// PageBuild are answered by frBuildValue from the text itself.
TSystemName SystemName(const AnsiString& name) {
  static constexpr struct {
    std::string_view text;
    TSystemName id;
  } kNames[] = {{"VALUE", TSystemName::Value},
                {"PAGE#", TSystemName::Page},
                {"DATE", TSystemName::Date},
                {"TIME", TSystemName::Time},
                {"LINE#", TSystemName::Position},
                {"LINETHROUGH#", TSystemName::Position},
                {"COLUMN#", TSystemName::Position},
                {"CURRENT#", TSystemName::Position},
                {"TOTALPAGES", TSystemName::TotalPages},
                {"REPORTCOMMENT", TSystemName::Comment},
                {"REPORTNAME", TSystemName::Name},
                {"REPORTAUTOR", TSystemName::Author},
                {"VMAJOR", TSystemName::Major},
                {"VMINOR", TSystemName::Minor},
                {"VRELEASE", TSystemName::Release},
                {"VBUILD", TSystemName::Build},
                {"REPORTDATE", TSystemName::Created},
                {"REPORTLASTCHANGE", TSystemName::Changed},
                {"CALCWIDTH", TSystemName::CalcWidth},
                {"CURY", TSystemName::PageBuild},
                {"FREESPACE", TSystemName::PageBuild},
                {"PAGEHEIGHT", TSystemName::PageBuild},
                {"PAGEWIDTH", TSystemName::PageBuild},
                {"FINALPASS", TSystemName::FinalPass}};
  constexpr size_t kLongest = 16;
  // No name is longer than "REPORTLASTCHANGE", 16 characters, so any longer name is rejected
  // without a scan.
  if (name.size() > kLongest) return TSystemName::None;
  for (const auto& n : kNames)
    if (n.text == name) return n.id;
  return TSystemName::None;
}

AnsiString ArrayElementName(const AnsiString& array, const Variant& index) {
  // Array "A" with index 3 gives "Arr_A_3"; a string index "x" gives "Arr_A_x".
  const AnsiString text = index.VType() == varString ? index.AsString() : IntToStr(index.AsInteger());
  return "Arr_" + array + "_" + text;
}

}  // namespace

// ============================================================================ callbacks

void TfrReport::InstallCallbacks() {
  // Without a parser no callbacks are installed.
  if (!ReportParser) return;
  ReportParser->OnValueRequest = TGetPValueEvent(this, &TfrReport::GetValue);
  ReportParser->OnFunctionCall = TFunctionEvent(this, &TfrReport::CallFunction);
}

// ============================================================================ names

void TfrReport::GetValue(const AnsiString& Name, Variant& Value) { GetValueWithHint(Name, Value, nullptr); }

// Lookup order: OnGetValue, remembered misses, the dictionary, system names, global variables,
// GetSystemValue, then evaluation of the name as an expression.
void TfrReport::GetValueWithHint(const AnsiString& Name, Variant& Value, TfrMissHint* Hint) {
  ValueDepth depth(valueDepth_);
  // The outermost call is the one at depth 1; a stopped build answers 0.
  if (!LookupAllowed(valueDepth_ == 1)) {
    Value = Variant(0);
    return;
  }
  Value = Unassigned();
  // Any non-empty answer from the handler wins over everything after it.
  OnGetValue(Name, Value);
  if (!Value.IsEmpty()) return;
  // A remembered miss goes straight to evaluation, reusing its program only when the parser and
  // the programs epoch are the ones it was made with.
  if (const TLookupMiss* miss = KnownMiss(Name, Hint)) {  // Value is Unassigned, as the last step wants it
    const bool kept =
        miss->program && miss->parser == ReportParser && miss->programsEpoch == TfrParser::ProgramsEpoch();
    EvaluateName(Name, Value, kept ? miss->program : nullptr);
    return;
  }
  Value = Variant(0);
  // The epoch is read before any lookup, so a miss remembered below is tied to the names as they
  // stood when the lookup began.
  const uint64_t epoch = frNamesEpoch();
  TfrDataDictionary::TMissBasis basis;
  if (Dictionary->IsVariable(Name, &basis)) {
    Value = Dictionary->Value(Name);
    return;
  }
  const TSystemName system = SystemName(Name);
  switch (system) {
    case TSystemName::Value:
      Value = CurrentValue;
      return;
    case TSystemName::Page:
      Value = PageCount + 1;
      return;
    case TSystemName::Date:
      Value = Variant::FromDate(StartDate);
      return;
    case TSystemName::Time:
      Value = Variant::FromDate(StartTime);
      return;
    case TSystemName::Position:
      // A position name frBuildValue cannot answer reads as 0.
      if (!frBuildValue(Name, Value)) Value = 0;
      return;
    case TSystemName::TotalPages:
      Value = TotalPages;
      return;
    case TSystemName::Comment:
      Value = Info.Comment;
      return;
    case TSystemName::Name:
      Value = Info.ReportName;
      return;
    case TSystemName::Author:
      Value = Info.Author;
      return;
    case TSystemName::Major:
      Value = Info.VersionMajor;
      return;
    case TSystemName::Minor:
      Value = Info.VersionMinor;
      return;
    case TSystemName::Release:
      Value = Info.VersionRelease;
      return;
    case TSystemName::Build:
      Value = Info.VersionBuild;
      return;
    case TSystemName::Created:
      Value = Variant::FromDate(Info.CreateDate);
      return;
    case TSystemName::Changed:
      Value = Variant::FromDate(Info.LastChange);
      return;
    case TSystemName::CalcWidth:
      // A memo's width is measured from its expanded text; any other view gives its Width, and no
      // view gives 0.
      if (auto* memo = dynamic_cast<TfrMemoView*>(CurrentView)) {
        memo->ExpandText();
        Value = memo->CalcTextWidth(memo->ExpandedMemo);
      } else {
        Value = CurrentView ? CurrentView->Width : 0;
      }
      return;
    default:
      break;
  }
  if (GlobalVariables && GlobalVariables->IndexOf(Name) >= 0) {
    Value = GlobalVariables->ValueOf(Name);
  } else {
    Value = Unassigned();
    GetSystemValue(Name, Value);
    if (!Value.IsEmpty()) return;
    // Names listed in SystemName are never remembered as misses.
    if (system == TSystemName::None) RememberMiss(Name, epoch, basis);
    EvaluateName(Name, Value);
  }
}

void TfrReport::EvaluateName(const AnsiString& Name, Variant& Value, const TfrParser::TProgram* Program) {
  // A name meeting its own guard raises EParserError, except in PrescanMode where Value is left as
  // it is.
  if (Name != EvaluationGuard) {
    const AnsiString saved = EvaluationGuard;
    EvaluationGuard = Name;
    try {
      if (Program)
        ReportParser->Evaluate(*Program, Value);
      else
        Value = ReportParser->Evaluate(Name);
    } catch (...) {
      // The guard is put back whether evaluation returns or throws.
      EvaluationGuard = saved;
      throw;
    }
    EvaluationGuard = saved;
  } else if (!PrescanMode) {
    throw EParserError("Undefined symbol \"" + Name + "\"");
  }
}

namespace {

// OBJECT.PROPERTY whose object part names a page (PAGEn): the page count decides.
bool NamesPage(const AnsiString& objectName) {
  // "PAGE2" and "page2" name pages; "PAGE" and "PAGES" do not.
  return objectName.size() > 4 && SameText(objectName.substr(0, 4), "PAGE") &&
         std::isdigit(static_cast<unsigned char>(objectName[4]));
}

}  // namespace

// One counter for the whole process, so each cleared table gets a generation no hint already
// holds.
uint64_t frNextMissesGeneration() {
  static uint64_t generation = 0;
  return ++generation;
}

const TfrReport::TLookupMiss* TfrReport::KnownMiss(const AnsiString& Name, TfrMissHint* Hint) const {
  const TLookupMiss* entry;
  // An entry keeps its name and its place in the table until the table is cleared.
  if (Hint && Hint->Generation == missesGeneration_) {
    entry = static_cast<const TLookupMiss*>(Hint->Entry);
  } else {
    if (misses_.empty()) return nullptr;
    const auto found = misses_.find(Name);
    if (found == misses_.end()) return nullptr;
    entry = &found->second;
    if (Hint) *Hint = {missesGeneration_, entry};
  }
  const TLookupMiss& miss = *entry;
  // A miss holds only while the epoch, dictionary, variables, constants, current view and its
  // basis are all unchanged.
  if (miss.epoch != frNamesEpoch() || miss.dictionary != Dictionary || miss.globals != GlobalVariables ||
      miss.constants != EngineConstants || miss.view != CurrentView ||
      !TfrDataDictionary::MissHolds(miss.basis))
    return nullptr;
  // An object name that now finds an object voids the miss.
  if (!miss.objectName.empty() && CurrentReport && CurrentReport->FindObject(miss.objectName)) return nullptr;
  return &miss;
}

// Called once the dictionary, the report's own names, the variables, the current view's
// properties and the constants have all missed, by lookups that began at Epoch.
void TfrReport::RememberMiss(const AnsiString& Name, uint64_t Epoch, TfrDataDictionary::TMissBasis Basis) {
  // An unsettled basis means the dictionary cannot vouch for the miss, so nothing is remembered.
  if (Basis == TfrDataDictionary::TMissBasis::Unsettled) return;
  AnsiString objectName;
  if (const size_t dot = Name.find('.'); dot != AnsiString::npos) {
    objectName = Name.substr(0, dot);
    // A found object without the property, or a page, is decided by more than names.
    if (NamesPage(objectName) || (CurrentReport && CurrentReport->FindObject(objectName))) return;
    // A name starting with a dot, such as ".X", is not remembered.
    if (objectName.empty()) return;
  }
  // The steps are read here, as the evaluation would read them next; a text that does not
  // read leaves them to the evaluation, which raises.
  const TfrParser::TProgram* program = nullptr;
  // No program is kept for the name now being evaluated; a text that fails to parse leaves the
  // program null.
  if (ReportParser && Name != EvaluationGuard) {
    try {
      program = ReportParser->KeptProgram(Name);
    } catch (const Exception&) {
    }
  }
  constexpr size_t kMaxMisses = 4096;  // texts of a report: a few hundred
  // At the cap the whole table is dropped and a new generation voids every hint pointing into it.
  if (misses_.size() >= kMaxMisses) {
    misses_.clear();
    missesGeneration_ = frNextMissesGeneration();
  }
  misses_[Name] = {Epoch,
                   Dictionary,
                   GlobalVariables,
                   EngineConstants,
                   CurrentView,
                   Basis,
                   std::move(objectName),
                   ReportParser,
                   program,
                   TfrParser::ProgramsEpoch()};
}

void TfrReport::GetSystemValue(const AnsiString& Name, Variant& Value) {
  const TSystemName system = SystemName(Name);
  // Page-build names read as 0 when frBuildValue cannot answer.
  if (system == TSystemName::PageBuild) {
    if (!frBuildValue(Name, Value)) Value = 0;
    return;
  }
  if (system == TSystemName::FinalPass) {
    // The master report's FinalPass wins when there is one.
    Value = MasterReport ? MasterReport->FinalPass : FinalPass;
    return;
  }
  // A name without a dot is a property of the current view, asked for as it stands.
  if (Name.find('.') == AnsiString::npos) {
    EnsureProps(CurrentView);
    if (CurrentView && CurrentView->FindProperty(Name)) {
      Value = CurrentView->GetProperty(Name);
      return;
    }
  } else {
    TfrObject* object = nullptr;
    AnsiString prop;
    FindObjectProp(Name, object, prop);
    if (object && object->FindProperty(prop)) {
      Value = object->GetProperty(prop);
      return;
    }
  }
  // Constants come last; when nothing matches, Value is left as the caller set it.
  if (EngineConstants && EngineConstants->IndexOf(Name) >= 0) Value = EngineConstants->ValueOf(Name);
}

// ============================================================================ functions

void TfrReport::CallFunction(const AnsiString& Name, const Variant& p1, const Variant& p2, const Variant& p3,
                             Variant& Val) {
  // Every call starts from the string "0"; a library function ends it, otherwise the engine and
  // then the user handler both run and the handler may overwrite the engine's result.
  Val = Variant("0");
  if (CallLibraryFunction(Name, p1, p2, p3, Val)) return;
  DoEngineFunction(Name, p1, p2, p3, Val);
  OnUserFunction(Name, p1, p2, p3, Val);
}

void TfrReport::DoEngineFunction(const AnsiString& Name, const Variant& p1, const Variant& p2,
                                 const Variant& p3, Variant& Val) {
  if (Name == "STOPREPORT") {
    // Stopping sets Terminated on the current report only; Val stays "0".
    if (CurrentReport) CurrentReport->Terminated = true;
  } else if (Name == "NEWPAGE" || Name == "NEWCOLUMN" || Name == "SHOWBAND") {
    frBuildFunction(Name, p1);
  } else if (Name == "INC" || Name == "DEC") {
    // The first argument is the variable's name; its value is read through the value callback, and
    // nothing is stored without an interpreter.
    const AnsiString name = p1.AsString();
    Variant value;
    ReportParser->OnValueRequest(name, value);
    value = value + Variant(Name == "INC" ? 1 : -1);
    if (ReportInterpreter) ReportInterpreter->AssignVariable(name, value);
  } else if (Name == "SETARRAY" || Name == "GETARRAY") {
    // The index and the new value arrive as expression texts and are evaluated here.
    const AnsiString array = p1.AsString();
    const Variant index = ReportParser->Evaluate(p2.AsString());
    const bool set = Name == "SETARRAY";
    const Variant value = set ? ReportParser->Evaluate(p3.AsString()) : Variant();
    // A dotted array name is an indexed property reached through the object's methods; a plain
    // name is stored as global variables named by ArrayElementName.
    if (array.find('.') != AnsiString::npos) {
      TfrObject* object = nullptr;
      AnsiString prop;
      FindObjectProp(array, object, prop);
      if (!object) return;
      if (set)
        object->CallMethod("SETINDEXPROPERTY", AnsiUpperCase(prop), index, value);
      else
        Val = object->CallMethod("GETINDEXPROPERTY", AnsiUpperCase(prop), index, Null());
    } else if (GlobalVariables) {
      if (set)
        GlobalVariables->SetValueOf(ArrayElementName(array, index), value);
      else
        Val = GlobalVariables->ValueOf(ArrayElementName(array, index));
    }
  } else {
    // Any other name is called as OBJECT.METHOD; without a dot it becomes a method of the current
    // view.
    TfrObject* object = nullptr;
    AnsiString prop;
    FindObjectProp(Name, object, prop);
    if (object) Val = object->CallMethod(prop, p1, p2, p3);
  }
}

// ============================================================================ objects and properties

void EnsureProps(TfrObject* View) {
  // A null view is passed over.
  if (View) View->EnsureProps();
}

// Without a dot the current view and the whole text are the answer. With one, the object part
// selects a page, a named object, or else a property of the current view whose name is the whole
// text.
void FindObjectProp(const AnsiString& Text, TfrObject*& View, AnsiString& PropName) {
  View = CurrentView;
  PropName = Text;
  const size_t dot = Text.find('.');
  if (dot != AnsiString::npos) {
    const AnsiString objectName = Text.substr(0, dot);
    PropName = Text.substr(dot + 1);
    // Only the ASCII letters fold to "PAGE"; the name is upper-cased only when it is a page's.
    if (NamesPage(objectName)) {
      // "PAGE2" gives page index 1; "PAGE2x" reads as 0 and raises with index -1.
      const int32_t number = StrToIntDef(AnsiUpperCase(objectName).substr(4), 0);
      if (!CurrentReport || number < 1 || number > CurrentReport->Pages->Count())
        throw EListError("List index out of bounds (" + IntToStr(number - 1) + ")");
      View = CurrentReport->Pages->Pages(number - 1);
    } else {
      View = CurrentReport ? CurrentReport->FindObject(objectName) : nullptr;
      // When no object has that name, the dotted text may still be one property of the current
      // view.
      if (!View && CurrentView) {
        CurrentView->EnsureProps();
        if (CurrentView->FindProperty(objectName)) {
          View = CurrentView;
          PropName = Text;
        }
      }
    }
  }
  // Whatever object was chosen has its properties made ready before return.
  EnsureProps(View);
}

// ============================================================================ bracket expressions

bool ReadFormatSuffix(const AnsiString& Inner, size_t& Length, TfrBracketFormat& Format) {
  // The first " #": looked for by its rarer second character, as expressions are full of blanks.
  size_t mark = Inner.find('#', 1);
  while (mark != AnsiString::npos && Inner[mark - 1] != ' ') mark = Inner.find('#', mark + 1);
  // No suffix leaves Length and Format untouched.
  if (mark == AnsiString::npos) return false;
  --mark;
  // Length is the blank's position: "X #N10.2" gives expression "X" and suffix text "N10.2".
  Length = mark;
  Format.OwnCode = false;
  Format.Code = 0;
  AnsiString s = Inner.substr(mark + 2);
  if (!s.empty()) {
    int32_t& code = Format.Code;
    char first = s[0];
    if (std::isdigit(static_cast<unsigned char>(first))) {
      // A suffix starting with a digit is read as a number format: "2" becomes "N2".
      s = "N" + s;
      first = 'N';
    }
    const bool digit2 = s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1]));
    if (first == 'N' || first == 'n') {
      Format.OwnCode = true;
      // A digit after N selects the coded layout; otherwise the text becomes a pattern below.
      code = digit2 ? 0x01010000 : 0x01000000;
      // Scans from the end, so the last separator character wins; its byte becomes the low byte
      // FormatValue reads as the separator, and the text holds '.' in its place.
      for (size_t i = s.size() - 1; i >= 1; --i) {
        const char c = s[i];
        if (c != ',' && c != '-' && c != '.') continue;
        code += static_cast<unsigned char>(c);
        s[i] = '.';
        if (digit2) {
          size_t k = i + 1;
          // Only the low byte counts: a count of any length wraps instead of overflowing.
          uint32_t decimals = 0;
          while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
            decimals = decimals * 10 + uint32_t(s[k++] - '0');
          // For "N10.2" the digits after the separator give 2 decimals.
          code += (decimals & 0xFF) << frFmtDecimalsShift;
        }
        break;
      }
      // Without a digit the letter is dropped and the variant is set to 4, so FormatValue uses the
      // rest as a FormatFloat pattern.
      if (!digit2) {
        s.erase(0, 1);
        code = (code & ~0x00FF0000) | (4 << frFmtVariantShift);
      }
    } else if (first == 'D' || first == 'd' || first == 'T' || first == 't') {
      // The letter is dropped and the rest is the date or time pattern.
      Format.OwnCode = true;
      code = 0x02040000;
      s.erase(0, 1);
    } else if (first == 'B' || first == 'b') {
      Format.OwnCode = true;
      code = 0x04040000;
      s.erase(0, 1);
    }
  }
  // A suffix led by any other letter keeps Code 0 and OwnCode false, so the view's code applies
  // with this text.
  Format.Text = std::move(s);
  return true;
}

void ReadBracketText(const AnsiString& Inner, TfrBracketText& Bracket) {
  Bracket.Inner = Inner;
  size_t length = 0;
  Bracket.HasFormat = ReadFormatSuffix(Inner, length, Bracket.Format);
  // Expression is filled only with a suffix; ExpandBracket looks up Inner otherwise.
  if (Bracket.HasFormat)
    Bracket.Expression.assign(Inner, 0, length);
  else
    Bracket.Expression.clear();
}

void TfrReport::ExpandVariable(const AnsiString& Expression, AnsiString& Text) {
  size_t length = 0;
  TfrBracketFormat format;
  // Without a suffix the expression is looked up whole and formatted by the view's own code and
  // text.
  if (!ReadFormatSuffix(Expression, length, format)) {
    // Most expressions carry no format of their own and are looked up as the caller holds them.
    ExpandExpression(Expression, nullptr, Text);
    return;
  }
  ExpandExpression(Expression.substr(0, length), &format, Text);
}

void TfrReport::ExpandBracket(const TfrBracketText& Bracket, AnsiString& Text) {
  if (Bracket.HasFormat)
    ExpandExpression(Bracket.Expression, &Bracket.Format, Text, &Bracket.Hint);
  else
    ExpandExpression(Bracket.Inner, nullptr, Text, &Bracket.Hint);
}

void TfrReport::ExpandExpression(const AnsiString& Expression, const TfrBracketFormat* Format,
                                 AnsiString& Text, TfrMissHint* Hint) {
  // Each top-level expansion starts with no name under evaluation.
  EvaluationGuard.clear();
  // Taken before the value is looked up, as the lookup may run handlers that change the view.
  int32_t code = CurrentView ? CurrentView->FormatCode : 0;
  AnsiString viewFormat;
  const AnsiString* format = &viewFormat;
  // A suffix's text replaces the view's, and its code does too when it has one.
  if (Format) {
    if (Format->OwnCode) code = Format->Code;
    format = &Format->Text;
  } else if (CurrentView && !CurrentView->FormatText.empty()) {
    viewFormat = CurrentView->FormatText;
  }
  CurrentExpression = Expression;
  // The lookup empties the value before anything can read it; only a lookup refused for its
  // depth leaves the value as set here.
  if (valueDepth_ >= MaxValueDepth) CurrentValue = Variant(0);
  GetValueWithHint(Expression, CurrentValue, Hint);
  // With HideZeros a numeric zero becomes an empty string, which FormatValue turns into empty
  // text; a value that cannot be compared with 0 is left as it is.
  if (CurrentView && (CurrentView->Flags & flHideZeros) && CurrentValue.VType() != varString) {
    try {
      if (CurrentValue == Variant(0)) CurrentValue = Variant("");
    } catch (const Exception&) {
    }
  }
  // In PrescanMode the value is computed but Text is left as the caller had it.
  if (!PrescanMode) FormatValue(CurrentValue, code, Text, *format);
}

// ============================================================================ formatting

void TfrReport::FormatValue(const Variant& Value, int32_t FormatCode, AnsiString& Text,
                            const AnsiString& FormatString) {
  Text.clear();
  // Empty, null and blank strings give empty text.
  if (Value.IsEmpty() || Value.IsNull()) return;
  if (Value.VType() == varString && Trim(Value.AsString()).empty()) return;
  // The date, time and boolean texts load on first use.
  if (DateFormats[0].empty()) TfrGlobals::LoadEngineTexts();
  const int32_t category = (FormatCode >> frFmtCategoryShift) & 0x0F;
  const int32_t variant = (FormatCode >> frFmtVariantShift) & 0xFF;
  const int32_t decimals = (FormatCode >> frFmtDecimalsShift) & 0xFF;
  const char separator = char(FormatCode & 0xFF);
  // The decimal separator is put back after every case, as the catch is inside.
  const char savedSeparator = FormatSettings.DecimalSeparator;
  try {
    switch (category) {
      case frFmtText:
        if (Value.VType() == varDouble) {  // most values: written straight into Text
          char digits[48];
          Text.assign(digits, size_t(DoubleToText(digits, Value.AsDouble(), FormatSettings)));
        } else {
          Text = VarToStr(Value);
        }
        break;
      case frFmtNumber: {
        // A code without a separator keeps the platform's rather than writing a 0 byte.
        if (separator != 0) FormatSettings.DecimalSeparator = separator;
        const double number = Value.AsDouble();
        // Decimals give that many '#': 2 gives "##0.##", so 3.5 reads "3.5" while the fixed
        // variant gives "3.50".
        const AnsiString places(size_t(decimals), '#');
        switch (variant) {
          case 0:
            Text = FormatFloat("##0." + places, number);
            break;
          case 1:
            Text = FloatToStrF(number, ffFixed, 15, decimals);
            break;
          case 2:
            Text = FormatFloat("#,##0." + places, number);
            break;
          case 3:
            Text = FloatToStrF(number, ffNumber, 15, decimals);
            break;
          case 4:
            Text = FormatFloat(FormatString, number);
            break;
          default:
            break;
        }
        break;
      }
      case frFmtDate:
        if (variant == 4)
          Text = FormatDateTime(FormatString, Value.AsDate());
        else if (variant == 3)
          Text = FormatDateTime(FormatSettings.LongDateFormat, Value.AsDate());
        else if (variant < 3)
          Text = FormatDateTime(DateFormats[variant], Value.AsDate());
        break;
      case frFmtTime:
        if (variant == 4)
          Text = FormatDateTime(FormatString, Value.AsDate());
        else if (variant < 4)
          Text = FormatDateTime(TimeFormats[variant], Value.AsDate());
        break;
      case frFmtBoolean:
        if (variant <= 4) {
          // The pair is false text, ';', true text: "No;Yes" gives "Yes" for true; a pair without
          // ';' gives empty text for true.
          const AnsiString pair = variant == 4 ? FormatString : BooleanFormats[variant];
          const size_t semi = pair.find(';');
          const AnsiString falseText = pair.substr(0, semi);
          const AnsiString trueText = semi == AnsiString::npos ? AnsiString() : pair.substr(semi + 1);
          Text = Value.AsBoolean() ? trueText : falseText;
        }
        break;
      default:
        break;
    }
  } catch (const Exception&) {
    // Any failure while formatting falls back to the plain text of the value.
    Text = VarToStr(Value);
  }
  FormatSettings.DecimalSeparator = savedSeparator;
}

// ============================================================================ calculation error

void FormatCalcError(const Exception& E) {
  BuildError = true;
  // Resource text 55200 leads the message, with the fixed text when it is empty.
  AnsiString text = ResText(55200);
  if (text.empty()) text = "An error occured during calculating";
  AnsiString objectLine;
  if (CurrentView) {
    for (int32_t i = 0; i < CurrentView->Memo->Count(); ++i) text += "\r" + CurrentView->Memo->Get(i);
    objectLine = "Object: " + CurrentView->Name + "\r";
  }
  const AnsiString reportName = CurrentReport ? CurrentReport->GetName() : AnsiString();
  // Message, memo lines, report and object name and the exception text are joined with "\r"; the
  // master report, when there is one, is stopped.
  ErrorText = text + "\r\rReport: " + reportName + "\r" + objectLine + "\r" + E.Message;
  if (MasterReport) MasterReport->Terminated = true;
}
