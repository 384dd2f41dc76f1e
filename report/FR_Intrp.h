// The report scripts' interpreter: compiles a small structured language (BEGIN ... END, IF,
// REPEAT, WHILE, FOR, GOTO with numeric labels, assignments, calls, EXIT) once into a list of
// instruction lines whose expressions are postfix texts, and runs such lists any number of times.
// Names, assignments and functions are resolved by a subclass through the three virtual hooks.
//
// Compiled line kinds, by the first character: 1 jump if false (target low byte, high byte,
// condition), 2 jump (target bytes), 3 expression statement; anything else is an assignment
// "name value".
//
// Thread contract: UI thread only.
#pragma once

#include <cstdint>

#include "platform/runtime/Lists.h"
#include "report/FR_Pars.h"

namespace frline {
constexpr char JumpIfFalse = 1;
constexpr char Jump = 2;
constexpr char Expression = 3;
}  // namespace frline

class TfrInterpretator {
 public:
  // The source work area and the label table: larger sources and more labels are refused with
  // a compiler message.
  static constexpr int32_t MaxSourceSize = 32000;
  static constexpr int32_t MaxLabels = 101;
  // Statements and sub-expressions nested deeper are refused with a compiler message.
  static constexpr int32_t MaxNesting = 128;
  // RunScript asks StopRequested every this many lines, or sooner once StopCheckMs have passed
  // (it reads the clock every LinesPerClockRead lines).
  static constexpr int32_t StepsPerStopCheck = 4096;
  static constexpr int32_t LinesPerClockRead = 16;
  static constexpr uint64_t StopCheckMs = 100;

  TfrInterpretator();
  virtual ~TfrInterpretator() = default;
  TfrInterpretator(const TfrInterpretator&) = delete;
  TfrInterpretator& operator=(const TfrInterpretator&) = delete;

  virtual void ReadVariable(const AnsiString& name, Variant& value);
  virtual void AssignVariable(const AnsiString& name, const Variant& value);
  virtual void CallFunction(const AnsiString& name, const Variant& arg1, const Variant& arg2, const Variant& arg3,
                            Variant& value);
  // Clears compiled and errors (source may be the same list as compiled), compiles the first
  // statement of source and adds one "Line n/m: message" per error.
  virtual void CompileScript(TStrings* source, TStrings* compiled, TStrings* errors);
  // Runs to the end, to EXIT, or until StopRequested answers true; evaluation errors propagate.
  virtual void RunScript(TStrings* compiled);
  // Splits the expression of every compiled line with a TfrFunctionSplitter.
  void CollectFunctionCalls(TStrings* compiled, TStrings* matchFuncs, TfrVariables* variables, TStrings* result);

  TfrParser& Parser() { return parser_; }

 protected:
  // Lets a long or endless script be stopped (the report's Cancel); the base never stops.
  virtual bool StopRequested() { return false; }

 private:
  TfrParser parser_;
};
