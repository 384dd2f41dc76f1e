// Report expressions from definitions and memo texts: conversion to postfix, evaluation with
// callbacks that answer names and evaluate argument texts again (as the function libraries do),
// and the function splitter over the same text.
#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Lists.h"
#include "report/FR_Pars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const AnsiString text = fuzz::Bytes(data, size);
  TfrParser parser;
  parser.OnValueRequest = TGetPValueEvent::Lambda([](const AnsiString& name, Variant& value) {
    if (!name.empty()) value = name.size() % 3 == 0 ? Variant(name) : Variant(int32_t(name.size()));
  });
  parser.OnFunctionCall = TFunctionEvent::Lambda(
      [&parser](const AnsiString&, const Variant& a1, const Variant&, const Variant&, Variant& value) {
        value = parser.Evaluate(VarToStr(a1));
      });
  AnsiString postfix;
  fuzz::Expect([&] { postfix = parser.ToPostfix(text); });
  fuzz::Expect([&] { parser.EvalPostfix(postfix); });
  fuzz::Expect([&] { parser.EvalPostfix(text); });

  TStringList match, found;
  match.Add("SUM");
  match.Add("IF");
  TfrVariables variables;
  variables.SetValueOf("V", text);
  TfrFunctionSplitter splitter(&match, &found, &variables);
  fuzz::Expect([&] { splitter.Split(text); });
  for (int32_t i = 0; i < found.Count(); ++i)
    if (found.Strings(i).empty()) fuzz::Fail("the splitter found an empty call");
  return 0;
}
