// Preparing the program's GO/NG report over 10,000 result records (the definition the program
// ships, a master data band of five framed cells per record, title, column header and page
// footer) against writing the same records' texts to a PDF document through cairo (the same
// cells, pages of as many rows), timed interleaved (bench/Ratio.h).  Goal: x_pdf at most 0.5.
#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/GoNGResults.h"
#include "bench/Ratio.h"

namespace {

using namespace gong_bench;

AnsiString Cell(int32_t row, size_t field) { return ResultCell(row, field, "GO", "NG"); }

// The same texts as PDF pages: title, five header cells, the rows, a page number.
cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

void WritePdf(int32_t rowsPerPage) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Discard, nullptr, 595, 842);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 8);
  int32_t page = 0;
  for (int32_t row = 0; row < kRows;) {
    ++page;
    double y = 40;
    if (page == 1) {
      cairo_move_to(cr, 200, y);
      cairo_show_text(cr, "GO/NG Test Results");
      y += 40;
    }
    for (size_t f = 0; f < 5; ++f) {
      cairo_move_to(cr, 40 + 100 * double(f), y);
      cairo_show_text(cr, kFields[f]);
    }
    y += 18;
    for (int32_t n = 0; n < rowsPerPage && row < kRows; ++n, ++row, y += 16) {
      for (size_t f = 0; f < 5; ++f) {
        cairo_rectangle(cr, 36 + 100 * double(f), y - 12, 100, 16);
        cairo_move_to(cr, 40 + 100 * double(f), y);
        cairo_show_text(cr, Cell(row, f).c_str());
      }
      cairo_stroke(cr);
    }
    cairo_move_to(cr, 280, 820);
    cairo_show_text(cr, ("Page " + std::to_string(page)).c_str());
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

void BM_PrepareGoNGReport(benchmark::State& state) {
  static Results results("GO", "NG");
  // The PDF gets as many pages as the report makes.
  results.report->PrepareReport();
  int32_t pages = results.report->EMFPages->Count();
  bench_ratio::Compare(state,
                       {[&] {
                          if (!results.report->PrepareReport()) state.SkipWithError("the build failed");
                          pages = results.report->EMFPages->Count();
                        },
                        kRows},
                       {{"x_pdf", {[&] { WritePdf(kRows / std::max(pages, 1) + 1); }, kRows}}});
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrepareGoNGReport)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
