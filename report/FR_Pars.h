// The report engine's expression language.  TfrParser turns infix text into a postfix text in
// which every operator is one byte and evaluates that text on a bounded value stack; names and
// function calls it does not know go to its two callbacks, through which the report, the script
// interpreter and the function libraries supply values.  TfrVariables is the named value list the
// engine keeps everywhere; TfrFunctionSplitter finds the calls of chosen functions in a text.
//
// Thread contract: UI thread only; a parser may be re-entered from its own callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Events.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/Variants.h"

// Operator codes of the postfix text.  The arithmetic and comparison operators stand for
// themselves ('*', '/', '+', '-', '<', '=', '>').
namespace frop {
constexpr char GreaterEqual = 1;
constexpr char LessEqual = 2;
constexpr char NotEqual = 3;
constexpr char Or = 4;
constexpr char And = 5;
constexpr char Int = 6;
constexpr char Frac = 7;
constexpr char Negate = 9;
constexpr char Plus = 10;
constexpr char Str = 11;
constexpr char Not = 12;
constexpr char Mod = 13;
constexpr char Round = 14;
}  // namespace frop

// Asked for the value of a name: (name, value); value arrives Null.
using TGetPValueEvent = TEvent<const AnsiString&, Variant&>;
// Asked for the result of a call: (upper-case name, raw texts of arguments 1-3, value); the
// argument texts are unevaluated String variants, value arrives Null.
using TFunctionEvent = TEvent<const AnsiString&, const Variant&, const Variant&, const Variant&, Variant&>;

// Token readers over 1-based positions, shared with the units that scan expressions.
// A name up to a stop character (blanks and control characters before it are skipped); stop
// characters inside an odd number of double quotes belong to the name.
AnsiString ReadIdentifier(const AnsiString& text, int32_t& position);
// position on an opening single quote: the literal with both quotes, left after its end.
AnsiString ReadQuoted(const AnsiString& text, int32_t& position);
// The text between the first "[" at or after start (start is left there) and its matching "]"
// (position is left there); empty when there is no "[".
AnsiString ReadBracketBlock(const AnsiString& text, int32_t& start, int32_t& position);
// The same into block, whose storage is reused.
void ReadBracketBlock(const AnsiString& text, int32_t& start, int32_t& position, AnsiString& block);
// The bracket blocks of text in order, as a memo's expansion reads them: found(at, end) for each,
// with block holding its text, the "[" at index at and end just past its "]".  The text after a
// block is searched on from its end; a "[" that never closes ends the walk.
template <class F>
void ForEachBracketBlock(const AnsiString& text, AnsiString& block, F&& found) {
  const int32_t n = int32_t(text.size());
  for (int32_t i = 1; i <= n;) {
    const size_t at = text.find('[', size_t(i - 1));
    if (at == AnsiString::npos) return;
    i = int32_t(at) + 1;
    int32_t start = i, j = i;
    ReadBracketBlock(text, start, j, block);
    if (start != i || j > n) return;
    found(at, size_t(j));
    i = j + 1;
  }
}
// position on "(": the top-level arguments, position left after the closing ")".  A fourth
// argument and later move the third into the second.  Raises EParserError with an empty message
// when the text ends inside the parentheses.
void ReadArguments(const AnsiString& text, int32_t& position, AnsiString& arg1, AnsiString& arg2,
                   AnsiString& arg3);

// Counts one level of nesting in a depth counter while it lives.
class TfrNestingLevel {
 public:
  explicit TfrNestingLevel(int32_t& depth) : depth_(depth) { ++depth_; }
  ~TfrNestingLevel() { --depth_; }
  TfrNestingLevel(const TfrNestingLevel&) = delete;
  TfrNestingLevel& operator=(const TfrNestingLevel&) = delete;

 private:
  int32_t& depth_;
};

// The same text is evaluated once per record or per script run: each text is read once into a
// list of steps (numbers converted, names and argument texts cut out), kept for the next time.
// The message of a text grown past TfrParser::MaxTextLength.
inline constexpr const char* frTextTooLong = "Text longer than 65535 characters";
// The message of named values grown past TfrVariables::MaxBytes.
inline constexpr const char* frVariablesTooLarge = "Variables hold more than 64 MB";

class TfrParser {
 public:
  // Values pending at once while evaluating; one more raises EParserError.
  static constexpr int32_t StackSize = 32;
  // Evaluations nested through IF, COPY, indexed names and the callbacks; deeper raises.
  static constexpr int32_t MaxNesting = 64;
  // The longest text a value may hold, a memo's own limit: a longer sum raises EParserError, so
  // that a script doubling a text ends in the calculation error, not in exhausted memory.
  static constexpr size_t MaxTextLength = 65535;

  TfrParser();
  ~TfrParser();
  TfrParser(const TfrParser&) = delete;
  TfrParser& operator=(const TfrParser&) = delete;

  AnsiString ToPostfix(const AnsiString& expression) const;
  Variant EvalPostfix(const AnsiString& postfix);
  Variant Evaluate(const AnsiString& expression);

  TGetPValueEvent OnValueRequest;
  TFunctionEvent OnFunctionCall;

  // The steps the parser keeps for an expression, for a caller that evaluates the same text
  // again and again without looking it up each time; nullptr for a text too long to keep.  They
  // stay valid while ProgramsEpoch() stands: parsers forget steps only outside any evaluation.
  struct TProgram;
  const TProgram* KeptProgram(const AnsiString& expression);
  static uint64_t ProgramsEpoch();
  // Sets value to what Evaluate gives for the expression of those steps (left as it was when
  // that raises); a plain number is stored in place.
  void Evaluate(const TProgram& program, Variant& value);

 private:
  struct TProgramCache;
  // The steps of a postfix text (or of an expression, converted first); a text too long to keep
  // is read into scratch.
  const TProgram& Program(const AnsiString& text, bool infix, std::unique_ptr<TProgram>& scratch);
  Variant Run(const TProgram& program);
  Variant CallFunction(const AnsiString& name, const AnsiString& arg1, const AnsiString& arg2,
                       const AnsiString& arg3);
  int32_t nesting_ = 0;
  std::vector<Variant> stack_;
  std::unique_ptr<TProgramCache> programs_;
};

// Counts every change of the names the report's value lookup consults (the names of any
// TfrVariables, the property lists of report objects, the data dictionary's field cache), and
// every such list or object going away.  A lookup remembered to have found nothing there stays
// true while the count stands.
uint64_t frNamesEpoch();
void frNamesChanged();

// Named values, names unique and compared without regard to case; insertion order unless sorted.
class TfrVariables {
 public:
  TfrVariables();
  ~TfrVariables();
  TfrVariables(const TfrVariables&) = delete;
  TfrVariables& operator=(const TfrVariables&) = delete;

  void SetValueOf(const AnsiString& name, const Variant& value);
  // Null when the name is absent.
  Variant ValueOf(const AnsiString& name) const;
  int32_t IndexOf(const AnsiString& name) const;
  int32_t Count() const { return list_.Count(); }
  // Out of range: the empty string, respectively Integer 0; the setters and Delete do nothing.
  AnsiString NameAt(int32_t index) const;
  void SetNameAt(int32_t index, const AnsiString& name);
  Variant ValueAt(int32_t index) const;
  void SetValueAt(int32_t index, const Variant& value);
  void Delete(int32_t index);
  void Clear();
  void SetSorted(bool sorted) { list_.SetSorted(sorted); }

  // What the names and texts held may weigh together: a script filling an array for ever ends in
  // the calculation error rather than in all the memory there is.
  static constexpr size_t MaxBytes = size_t(64) << 20;

 private:
  bool InRange(int32_t index) const { return index >= 0 && index < list_.Count(); }
  // An entry's weight: its name, its text and a fixed share for the entry itself.
  static size_t Weight(const AnsiString& name, const Variant& value) {
    return name.size() + value.StringLength() + 64;
  }
  // Replaces an entry's weight Old with New, refusing to grow past MaxBytes.
  void Reweigh(size_t Old, size_t New);
  void Count(const AnsiString& name, int32_t delta);

  // Hash and equality of names as the list compares them, so that a name the list does not hold
  // is answered without comparing it with every entry: every bracket expression asks the
  // constants and variables for its text first.
  struct FoldedHash {
    size_t operator()(const AnsiString& name) const;
  };
  struct FoldedEqual {
    bool operator()(const AnsiString& a, const AnsiString& b) const;
  };
  TStringList list_;
  std::unordered_map<AnsiString, int32_t, FoldedHash, FoldedEqual> names_;  // entries per name
  size_t bytes_ = 0;  // the weights of all entries
};

// Appends to a result list the full text of every call of a function named in a match list;
// names found in the variables are replaced by their values (expression texts) and searched too.
class TfrFunctionSplitter {
 public:
  TfrFunctionSplitter(TStrings* matchFuncs, TStrings* splitTo, TfrVariables* variables);
  // Raises EParserError when a variable's value refers back to it, or when calls and variables
  // nest deeper than TfrParser::MaxNesting.
  void Split(const AnsiString& text);

 private:
  bool Matches(const AnsiString& name) const;
  bool VariableText(const AnsiString& name, AnsiString& value) const;
  void SplitVariable(const AnsiString& name, const AnsiString& value);
  TStrings* matchFuncs_;
  TStrings* splitTo_;
  TfrVariables* variables_;
  int32_t nesting_ = 0;
  std::vector<AnsiString> expanding_;
};
