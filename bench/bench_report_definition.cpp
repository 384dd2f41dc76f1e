// Report definitions written and read back: a definition of about 1 MB (pages of bands, framed
// memos with bracket expressions, lines and a few scripts) written with the report's writer and
// read into a second report, against copying the same bytes out and back in with memcpy, timed
// interleaved (bench/Ratio.h).  Goal: x_copy at most 20.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/Ratio.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"

namespace {

constexpr int32_t kPages = 85;
constexpr int32_t kRowsPerPage = 12;
constexpr int32_t kColumns = 5;

// A page as a designer leaves a listing: title, column header, data and footer bands, one framed
// memo per cell, a rule under the header.
void BuildPage(TfrPage* page, int32_t number) {
  page->Name = "Page" + IntToStr(number);
  int32_t top = 20;
  int32_t memo = 0;
  auto addBand = [&](uint8_t type, int32_t height) {
    auto* band = new TfrBandView();
    band->Name = "Band" + IntToStr(number) + "_" + IntToStr(page->Objects->Count());
    band->FrameTyp = type;
    band->SetBounds(0, top, 758, height);
    page->Objects->Add(band);
  };
  auto addMemo = [&](const AnsiString& text, int32_t left, int32_t width, int32_t height) {
    auto* view = new TfrMemoView();
    view->Name = "Memo" + IntToStr(number) + "_" + IntToStr(++memo);
    view->SetBounds(left, top, width, height);
    view->Memo->Add(text);
    view->FrameTyp = frftLeft | frftTop | frftRight | frftBottom;
    view->Alignment = frtaCenter | frtaMiddle;
    if (memo % 10 == 0) view->Script->SetText("begin\r\n  if [Value] < 0 then FillColor := clRed\r\nend");
    page->Objects->Add(view);
  };
  addBand(btReportTitle, 40);
  addMemo("Results of table [TableName] on [DATE] at [TIME]", 40, 680, 32);
  top += 60;
  addBand(btColumnHeader, 24);
  for (int32_t c = 0; c < kColumns; ++c) addMemo("Column " + IntToStr(c + 1), 40 + c * 136, 136, 24);
  auto* rule = new TfrLineView();
  rule->Name = "Line" + IntToStr(number);
  rule->SetBounds(40, top + 24, 680, 0);
  page->Objects->Add(rule);
  top += 40;
  for (int32_t r = 0; r < kRowsPerPage; ++r, top += 22) {
    addBand(btMasterData, 22);
    for (int32_t c = 0; c < kColumns; ++c)
      addMemo("[Table" + IntToStr(r) + ".\"Field" + IntToStr(c) + "\" #N0.00]", 40 + c * 136, 136, 22);
  }
  top = 1000;
  addBand(btPageFooter, 30);
  addMemo("Page [PAGE#] of [TOTALPAGES]", 40, 680, 22);
}

void ReadAndWriteDefinition(benchmark::State& state) {
  InitEngineGlobals();
  TfrReport source(nullptr);
  for (int32_t p = 0; p < kPages; ++p) BuildPage(source.Pages->Add(), p + 1);
  TMemoryStream written;
  source.SaveToStream(&written);
  const size_t size = size_t(written.Size());
  if (size < 1000000 || size > 1100000) {  // about 1 MB
    std::fprintf(stderr, "definition of %zu bytes\n", size);
    std::abort();
  }

  TfrReport target(nullptr);
  std::vector<char> original(size), copy(size), back(size);
  std::memcpy(original.data(), static_cast<TCustomMemoryStream&>(written).Memory(), size);
  TMemoryStream stream;
  bench_ratio::Compare(state,
                       {[&] {
                          stream.Clear();
                          source.SaveToStream(&stream);
                          stream.SetPosition(0);
                          target.LoadFromStream(&stream);
                        },
                        1},
                       {{"x_copy",
                         {[&] {
                            std::memcpy(copy.data(), original.data(), size);
                            benchmark::DoNotOptimize(copy.data());
                            std::memcpy(back.data(), copy.data(), size);
                            benchmark::DoNotOptimize(back.data());
                          },
                          1}}});
  // The definition read back is the one written.
  if (target.Pages->Count() != kPages || stream.Size() != int64_t(size)) std::abort();
  state.counters["bytes"] = double(size);
}
BENCHMARK(ReadAndWriteDefinition)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
