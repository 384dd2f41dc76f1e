// Printing the program's GO/NG report of 10,000 result records (prepared once, untimed) to the
// "PDF file" printer, against a plain cairo program writing the same pages to a PDF file: the
// same A4 sheets and rows a page, each record's five cells framed with their texts centred, the
// failed records' result cell red, the header cells silver and bold, title, date, time and page
// numbers.  Timed interleaved (bench/Ratio.h).  Goals: x_cairo at most 3, size_ratio (our file
// over the reference's) at most 3.  rows_extracted counts the records pdftotext reads back from
// our file (10,000 when every row's text is there).
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/GoNGResults.h"
#include "bench/Ratio.h"
#include "platform/os/print/WinSpool.h"
#include "platform/ui/Printers.h"

namespace {

using namespace gong_bench;
namespace fs = std::filesystem;

// No queues: the machine's print service is not what is measured.
struct NoQueues : IPrintSystem {
  std::vector<TSpoolPrinter> Printers() override { return {}; }
  bool Submit(const std::string&, const std::string&, const std::string&, int, std::string& error) override {
    error = "no queue";
    return false;
  }
};

AnsiString Cell(int32_t row, size_t field) { return ResultCell(row, field, "Pass", "NoPass"); }

// The browser's colouring of the result cell, before each record prints.
struct Colouring {
  Results* results;
  void BeforePrint(TStrings*, TfrView* view) {
    if (view->Name != "memo15") return;
    TField* pass = results->table->FindField("Pass");
    view->FillColor = pass && pass->GetAsString() == "NoPass" ? TColor(0x0000FF) : TColor(0xFFFFFF);
  }
};

// ---- the reference: the same pages straight through cairo ----------------------------------

constexpr double kUnit = 72 / 91.6256157635468;  // a page unit of the report in points

void CellText(cairo_t* cr, const char* text, double left, double top, double width, double height) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, left + (width - e.x_advance) / 2, top + height / 2 + 3.5);
  cairo_show_text(cr, text);
}

void FramedCell(cairo_t* cr, const char* text, double left, double top, double width, double height,
                const double* fill) {
  cairo_rectangle(cr, left, top, width, height);
  if (fill) {
    cairo_set_source_rgb(cr, fill[0], fill[1], fill[2]);
    cairo_fill_preserve(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  CellText(cr, text, left, top, width, height);
}

void WriteReferencePdf(const std::string& file, int32_t pages) {
  static const double silver[] = {0.75, 0.75, 0.75}, white[] = {1, 1, 1}, red[] = {1, 0, 0};
  const int32_t rowsPerPage = (kRows + pages - 1) / pages;
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595.3, 841.9);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 0.72);
  int32_t page = 0;
  for (int32_t row = 0; row < kRows;) {
    ++page;
    double y = 25 * kUnit;
    if (page == 1) {
      cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(cr, 16);
      CellText(cr, "GO/NG Test Results", 45 * kUnit, y + 8 * kUnit, 680 * kUnit, 32 * kUnit);
      cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, 10);
      cairo_move_to(cr, 45 * kUnit, y + 58 * kUnit);
      cairo_show_text(cr, "Date: 12.12.2026");
      cairo_move_to(cr, 640 * kUnit, y + 58 * kUnit);
      cairo_show_text(cr, "Time: 19:00:00");
      y += 96 * kUnit;
    }
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    for (size_t f = 0; f < 5; ++f)
      FramedCell(cr, kFields[f], (45 + 136 * f) * kUnit, y, 136 * kUnit, 24 * kUnit, silver);
    y += 44 * kUnit;
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    for (int32_t n = 0; n < rowsPerPage && row < kRows; ++n, ++row, y += 22 * kUnit)
      for (size_t f = 0; f < 5; ++f)
        FramedCell(cr, Cell(row, f).c_str(), (45 + 136 * f) * kUnit, y, 136 * kUnit, 22 * kUnit,
                   f == 4 ? (row % 17 == 0 ? red : white) : nullptr);
    CellText(cr, ("Page " + std::to_string(page)).c_str(), 45 * kUnit, 1005 * kUnit, 680 * kUnit, 22 * kUnit);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

// Records whose five texts pdftotext finds on one line of our file.
int32_t RowsExtracted(const std::string& file) {
  FILE* p = popen(("pdftotext -layout '" + file + "' - 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  pclose(p);
  std::istringstream lines(text);
  std::string line;
  int32_t rows = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string w[6];
    int k = 0;
    while (k < 6 && words >> w[k]) ++k;
    rows += k == 5 && (w[4] == "Pass" || w[4] == "NoPass") && w[0] != "Setting";
  }
  return rows;
}

void BM_PrintGoNGReportToPdf(benchmark::State& state) {
  SetPrintSystem(std::make_shared<NoQueues>());
  static Results results("Pass", "NoPass");
  static Colouring colouring{&results};
  results.report->OnBeforePrint = TEnterRectEvent(&colouring, &Colouring::BeforePrint);
  if (!results.report->PrepareReport()) {
    state.SkipWithError("the build failed");
    return;
  }
  const int32_t pages = results.report->EMFPages->Count();
  const fs::path folder = fs::temp_directory_path() / ("bench-print-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string ours = (folder / "report.pdf").string(), reference = (folder / "reference.pdf").string();
  Printer()->SetPrinterIndex(Printer()->GetPrinters()->IndexOf(kPdfPrinterName));
  Printer()->OutputFileName = ours;
  bench_ratio::Compare(state,
                       {[&] { results.report->PrintPreparedReport("", 1, true, frppAll); }, double(kRows)},
                       {{"x_cairo", {[&] { WriteReferencePdf(reference, pages); }, double(kRows)}}});
  Printer()->OutputFileName.clear();
  state.counters["pages"] = pages;
  if (fs::exists(ours) && fs::exists(reference)) {
    state.counters["MB"] = double(fs::file_size(ours)) / 1e6;
    state.counters["size_ratio"] = double(fs::file_size(ours)) / double(fs::file_size(reference));
    state.counters["rows_extracted"] = RowsExtracted(ours);
  }
  fs::remove_all(folder);
  SetPrintSystem(nullptr);
}
BENCHMARK(BM_PrintGoNGReportToPdf)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench_ratio::QuickRun() ? 1e-6 : 3);

}  // namespace
