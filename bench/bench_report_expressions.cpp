// Report expressions as a memo's values are computed: a memo of ten lines, each one bracket
// expression of arithmetic, expanded over and over through the report's own path (the memo's
// bracket expansion, the report's value lookup, the parser and the formatting of the value),
// against plain C++ on the same values, all sides warmed up and timed interleaved
// (bench/Ratio.h).  Two references:
//   x_cpp_text  the like-for-like figure: the same arithmetic, each result written as the text
//               the memo shows into a list of ten lines kept from round to round.  Goal: at
//               most 50.
//   x_cpp       the arithmetic alone, ten doubles and no text (informative).
// A second benchmark times the postfix evaluator alone on the same expressions against the
// arithmetic alone (x_cpp).
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/Ratio.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/NumText.h"
#include "report/FR_Class.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Pars.h"

namespace {

constexpr int kRounds = 1000;  // evaluations of the whole set per batch
// The plain sides' batches are made about as long as the engine's (these many times more
// rounds: the arithmetic alone, written as text, and for the evaluator alone), so that being
// interrupted on a shared machine falls on all sides alike.
constexpr int kPlainForMemo = 500, kTextForMemo = 2, kPlainForPostfix = 50;
constexpr size_t kCount = 10;

const char* const kTexts[kCount] = {"1.5 * 3 + 2 - 4 / 8", "10 - 2 * 3 + 7", "2.25 * 4 - 1.5 / 3",
                                    "100 / 8 + 0.5 * 6",   "3 * 3 * 3 - 26", "0.1 + 0.2 + 0.3 + 0.4",
                                    "12.5 - 2.5 * 2 + 1",  "7 * 6 / 2 - 20", "9.75 + 0.25 - 5 * 2",
                                    "1000 / 10 / 10 * 3"};

// The numbers of the expressions above, in order.
constexpr double kValues[] = {1.5, 3,   2, 4, 8,  10,   2,    3,   7,   2.25, 4,   1.5,  3,   100,
                              8,   0.5, 6, 3, 3,  3,    26,   0.1, 0.2, 0.3,  0.4, 12.5, 2.5, 2,
                              1,   7,   6, 2, 20, 9.75, 0.25, 5,   2,   1000, 10,  10,   3};

// The same arithmetic written out in C++.  The values come in through a pointer the optimiser
// cannot see through and every result leaves through DoNotOptimize, so nothing is folded.
void PlainArithmetic(const double* v, double* r) {
  r[0] = v[0] * v[1] + v[2] - v[3] / v[4];
  r[1] = v[5] - v[6] * v[7] + v[8];
  r[2] = v[9] * v[10] - v[11] / v[12];
  r[3] = v[13] / v[14] + v[15] * v[16];
  r[4] = v[17] * v[18] * v[19] - v[20];
  r[5] = v[21] + v[22] + v[23] + v[24];
  r[6] = v[25] - v[26] * v[27] + v[28];
  r[7] = v[29] * v[30] / v[31] - v[32];
  r[8] = v[33] + v[34] - v[35] * v[36];
  r[9] = v[37] / v[38] / v[39] * v[40];
}

double PlainRounds(int rounds) {
  std::array<double, kCount> results;
  for (int r = 0; r < rounds; ++r) {
    const double* v = kValues;
    benchmark::DoNotOptimize(v);
    PlainArithmetic(v, results.data());
    benchmark::DoNotOptimize(results);
  }
  return results[0];
}

// A result's text as the memo shows it: general format, 15 significant digits.  Checked
// against the engine's text before any timing (the two agree on these values).
void WriteText(double value, std::string& line) {
  char buffer[32];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  line.assign(buffer, written.ptr);
}

// The arithmetic with its results written as text into ten lines that live from round to round,
// as a careful hand-written memo would keep its lines.
void PlainTextRounds(int rounds, std::vector<std::string>& lines) {
  std::array<double, kCount> results;
  for (int r = 0; r < rounds; ++r) {
    const double* v = kValues;
    benchmark::DoNotOptimize(v);
    PlainArithmetic(v, results.data());
    for (size_t i = 0; i < kCount; ++i) WriteText(results[i], lines[i]);
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
  }
}

// One batch of the engine (kRounds rounds of the ten expressions) against plain rounds (the
// arithmetic alone, and with textFactor > 0 also the arithmetic written as text), all warmed up
// first, then timed interleaved.
void CompareWithPlain(benchmark::State& state, int plainFactor, int textFactor,
                      std::function<void()> engine) {
  bench_ratio::Batch target([&] { engine(); }, double(kRounds) * kCount);
  bench_ratio::Batch plain([plainFactor] { benchmark::DoNotOptimize(PlainRounds(plainFactor * kRounds)); },
                           double(plainFactor) * kRounds * kCount);
  std::vector<bench_ratio::Reference> references;
  if (textFactor > 0) {
    auto lines = std::make_shared<std::vector<std::string>>(kCount);
    bench_ratio::Batch text([textFactor, lines] { PlainTextRounds(textFactor * kRounds, *lines); },
                            double(textFactor) * kRounds * kCount);
    text.Run();
    references.push_back({"x_cpp_text", std::move(text)});
  }
  target.Run();
  plain.Run();
  references.push_back({"x_cpp", std::move(plain)});
  bench_ratio::Compare(state, std::move(target), std::move(references));
}

void MemoBracketExpressions(benchmark::State& state) {
  InitEngineGlobals();
  TComponent owner(nullptr);
  TfrReport report(&owner);
  report.MakeCurrent();  // the report answers the views and the data lookup as their host
  MasterReport = &report;
  TfrPage* page = report.Pages->Add();
  auto* memo = new TfrMemoView();
  memo->Name = "Memo1";
  for (const char* text : kTexts) memo->Memo->Add(AnsiString("[") + text + "]");
  page->Objects->Add(memo);
  CurrentView = memo;

  // Both sides must compute the same numbers.
  memo->ExpandText();
  std::array<double, kCount> expected;
  PlainArithmetic(kValues, expected.data());
  if (memo->ExpandedMemo->Count() != int32_t(kCount)) std::abort();
  std::string text;
  for (size_t i = 0; i < kCount; ++i) {
    if (memo->ExpandedMemo->Strings(int32_t(i)) != FloatToStr(expected[i])) std::abort();
    WriteText(expected[i], text);
    if (text != memo->ExpandedMemo->Strings(int32_t(i))) std::abort();  // the text reference's too
  }

  CompareWithPlain(state, kPlainForMemo, kTextForMemo, [&] {
    for (int r = 0; r < kRounds; ++r) memo->ExpandText();
    benchmark::DoNotOptimize(memo->ExpandedMemo);
  });

  CurrentView = nullptr;
  CurrentReport = MasterReport = nullptr;
  ViewHost = nullptr;
  ReportHost = nullptr;
}
// 100 batches of 1,000 rounds: the memo's ten expressions are each evaluated 100,000 times.
BENCHMARK(MemoBracketExpressions)->UseManualTime()->Iterations(100);

// The postfix evaluator alone: the ten expressions converted once, then evaluated.
void EvalPostfixArithmetic(benchmark::State& state) {
  TfrParser parser;
  std::vector<AnsiString> postfix;
  std::array<double, kCount> expected;
  PlainArithmetic(kValues, expected.data());
  for (size_t i = 0; i < kCount; ++i) {
    postfix.push_back(parser.ToPostfix(kTexts[i]));
    if (parser.EvalPostfix(postfix.back()).AsDouble() != expected[i]) std::abort();
  }
  CompareWithPlain(state, kPlainForPostfix, 0, [&] {
    for (int r = 0; r < kRounds; ++r)
      for (const AnsiString& p : postfix) benchmark::DoNotOptimize(parser.EvalPostfix(p));
  });
}
BENCHMARK(EvalPostfixArithmetic)->UseManualTime()->Iterations(100);

}  // namespace
