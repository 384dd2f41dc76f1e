// Report expressions as a data row evaluates them: ten arithmetic expressions without brackets,
// converted to postfix once and evaluated over and over, against the same arithmetic in plain
// C++ on the same values, timed interleaved (bench/Ratio.h).  Goal: x_cpp at most 50.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/Ratio.h"
#include "report/FR_Pars.h"

namespace {

constexpr int kRounds = 1000;  // evaluations of the whole set per batch

struct Expression {
  const char* text;
  std::array<double, 5> values;  // its numbers, in order
  double (*compute)(const double* v);
};

const Expression kExpressions[] = {
    {"1.5 * 3 + 2 - 4 / 8", {1.5, 3, 2, 4, 8}, [](const double* v) { return v[0] * v[1] + v[2] - v[3] / v[4]; }},
    {"10 - 2 * 3 + 7", {10, 2, 3, 7}, [](const double* v) { return v[0] - v[1] * v[2] + v[3]; }},
    {"2.25 * 4 - 1.5 / 3", {2.25, 4, 1.5, 3}, [](const double* v) { return v[0] * v[1] - v[2] / v[3]; }},
    {"100 / 8 + 0.5 * 6", {100, 8, 0.5, 6}, [](const double* v) { return v[0] / v[1] + v[2] * v[3]; }},
    {"3 * 3 * 3 - 26", {3, 3, 3, 26}, [](const double* v) { return v[0] * v[1] * v[2] - v[3]; }},
    {"0.1 + 0.2 + 0.3 + 0.4", {0.1, 0.2, 0.3, 0.4}, [](const double* v) { return v[0] + v[1] + v[2] + v[3]; }},
    {"12.5 - 2.5 * 2 + 1", {12.5, 2.5, 2, 1}, [](const double* v) { return v[0] - v[1] * v[2] + v[3]; }},
    {"7 * 6 / 2 - 20", {7, 6, 2, 20}, [](const double* v) { return v[0] * v[1] / v[2] - v[3]; }},
    {"9.75 + 0.25 - 5 * 2", {9.75, 0.25, 5, 2}, [](const double* v) { return v[0] + v[1] - v[2] * v[3]; }},
    {"1000 / 10 / 10 * 3", {1000, 10, 10, 3}, [](const double* v) { return v[0] / v[1] / v[2] * v[3]; }},
};

void EvalPostfixArithmetic(benchmark::State& state) {
  TfrParser parser;
  std::vector<AnsiString> postfix;
  for (const Expression& e : kExpressions) {
    postfix.push_back(parser.ToPostfix(e.text));
    // Both sides must compute the same numbers.
    if (parser.EvalPostfix(postfix.back()).AsDouble() != e.compute(e.values.data())) std::abort();
  }
  bench_ratio::Compare(
      state,
      {[&] {
         for (int r = 0; r < kRounds; ++r)
           for (const AnsiString& p : postfix) benchmark::DoNotOptimize(parser.EvalPostfix(p));
       },
       double(kRounds) * postfix.size()},
      {{"x_cpp",
        {[&] {
           for (int r = 0; r < kRounds; ++r)
             for (const Expression& e : kExpressions) {
               const double* v = e.values.data();
               benchmark::DoNotOptimize(v);
               benchmark::DoNotOptimize(e.compute(v));
             }
         },
         double(kRounds) * std::size(kExpressions)}}});
}
// 100 batches of 1,000 rounds: the ten expressions are each evaluated 100,000 times.
BENCHMARK(EvalPostfixArithmetic)->UseManualTime()->Iterations(100);

}  // namespace
