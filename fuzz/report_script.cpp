// Report scripts from definitions: compiling (every message carries its line and column),
// running a bounded number of steps, and collecting function calls from the compiled lines.
#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Lists.h"
#include "report/FR_Intrp.h"

namespace {

// Keeps values small so that loops cannot grow them without end, and stops at the first check.
class TFuzzInterpretator : public TfrInterpretator {
 public:
  void ReadVariable(const AnsiString& name, Variant& value) override {
    if (vars.IndexOf(name) >= 0) value = vars.ValueOf(name);
  }
  void AssignVariable(const AnsiString& name, const Variant& value) override {
    if (vars.Count() < 64) vars.SetValueOf(name, value.VType() == varString ? Variant(VarToStr(value).substr(0, 256)) : value);
  }
  void CallFunction(const AnsiString& name, const Variant&, const Variant&, const Variant&, Variant& value) override {
    value = int32_t(name.size());
  }
  bool StopRequested() override { return true; }
  TfrVariables vars;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 40000) return 0;
  TStringList source, compiled, errors;
  source.SetText(fuzz::Bytes(data, size));
  TFuzzInterpretator interp;
  fuzz::Expect([&] { interp.CompileScript(&source, &compiled, &errors); });
  for (int32_t i = 0; i < errors.Count(); ++i)
    if (errors.Strings(i).compare(0, 5, "Line ") != 0) fuzz::Fail("a compiler message without its line");
  // Running is bounded by the first stop check; long lines would make those steps slow.
  if (size <= 4096) fuzz::Expect([&] { interp.RunScript(&compiled); });
  TStringList match, found;
  match.Add("SUM");
  TfrVariables variables;
  fuzz::Expect([&] { interp.CollectFunctionCalls(&compiled, &match, &variables, &found); });
  return 0;
}
