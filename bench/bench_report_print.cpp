// Printing the program's GO/NG report of 10,000 result records (prepared once, untimed, at a
// fixed moment) to the "PDF file" printer, against a plain cairo program writing the same pages to
// a PDF file: the same A4 sheets, rows a page (42 under the title on page 1, 46 after), column
// header on every page and page footers; each record's five cells framed with their texts
// centred, the failed records' result cell red, the header cells silver and bold.  Timed
// interleaved (bench/Ratio.h).  Goals: x_cairo at most 2, size_ratio (our file over the
// reference's) at most 1.2.  rows_extracted and ref_rows_extracted count the records pdftotext
// reads back from each file (10,000 when every row's text is there); same_text is 1 when both
// files read back the same words in the same order.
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
#include "platform/runtime/Clock.h"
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

// The report's layout (tools/gong_report) in page units, 91.6 to the inch, on an A4 sheet with
// no margins: bands stack from the top of the sheet, the title band on page 1 only, the column
// header on every page, and the page footer at the foot of the sheet.
constexpr double kUnit = 72 / 91.6256157635468;  // a page unit in points
constexpr double kSheetUnits = 2970 / 25.4 * 91.6256157635468 / 10;
constexpr double kTitleHeight = 76, kHeaderHeight = 24, kRowHeight = 22, kFooterHeight = 30;
constexpr double kColumnLeft = 40, kColumnWidth = 136, kTextInset = 2;
// The fixed moment the report is prepared at (a fake clock), so that both files say the same.
constexpr TDateTime kPrepared = 46368 + 19.0 / 24;  // 12 December 2026, 19:00
const char* const kDateText = "Date: 12/12/2026";
const char* const kTimeText = "Time: 19:00:00";

enum class Align { Left, Centre, Right };

void CellText(cairo_t* cr, const char* text, double left, double top, double width, double height,
              Align align = Align::Centre) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  double inset = kTextInset * kUnit, x = left + inset;
  if (align == Align::Centre) x = left + (width - e.x_advance) / 2;
  if (align == Align::Right) x = left + width - inset - e.x_advance;
  cairo_font_extents_t f;
  cairo_font_extents(cr, &f);
  cairo_move_to(cr, x, top + (height + f.ascent - f.descent) / 2);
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

void Face(cairo_t* cr, bool bold, double size) {
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

void WriteReferencePdf(const std::string& file) {
  static const double silver[] = {0.75, 0.75, 0.75}, white[] = {1, 1, 1}, red[] = {1, 0, 0};
  const double footerTop = kSheetUnits - kFooterHeight;
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595.2, 841.92);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 0.72);
  int32_t page = 0;
  for (int32_t row = 0; row < kRows;) {
    ++page;
    double y = 0;  // page units
    if (page == 1) {
      Face(cr, true, 16);
      CellText(cr, "GO/NG Test Results", kColumnLeft * kUnit, 8 * kUnit, 680 * kUnit, 32 * kUnit);
      Face(cr, false, 10);
      CellText(cr, kDateText, kColumnLeft * kUnit, 44 * kUnit, 340 * kUnit, 22 * kUnit, Align::Left);
      CellText(cr, kTimeText, 380 * kUnit, 44 * kUnit, 340 * kUnit, 22 * kUnit, Align::Right);
      y += kTitleHeight;
    }
    Face(cr, true, 10);
    for (size_t f = 0; f < 5; ++f)
      FramedCell(cr, kFields[f], (kColumnLeft + kColumnWidth * f) * kUnit, y * kUnit, kColumnWidth * kUnit,
                 kHeaderHeight * kUnit, silver);
    y += kHeaderHeight;
    Face(cr, false, 10);
    // A record goes on the page while its band ends above the footer.
    for (; row < kRows && y + kRowHeight <= footerTop; ++row, y += kRowHeight)
      for (size_t f = 0; f < 5; ++f)
        FramedCell(cr, Cell(row, f).c_str(), (kColumnLeft + kColumnWidth * f) * kUnit, y * kUnit,
                   kColumnWidth * kUnit, kRowHeight * kUnit,
                   f == 4 ? (row % 17 == 0 ? red : white) : nullptr);
    CellText(cr, ("Page " + std::to_string(page)).c_str(), kColumnLeft * kUnit, (footerTop + 4) * kUnit,
             680 * kUnit, 22 * kUnit);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

std::string PdfTextOf(const std::string& file, bool layout) {
  FILE* p = popen(
      ("pdftotext " + std::string(layout ? "-layout " : "") + "'" + file + "' - 2>/dev/null").c_str(), "r");
  if (!p) return {};
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  pclose(p);
  return text;
}

// Records whose five texts pdftotext finds on one line.
int32_t RowsExtracted(const std::string& file) {
  std::istringstream lines(PdfTextOf(file, true));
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

// The words of the file page by page, in reading order.
std::vector<std::string> Words(const std::string& file) {
  std::istringstream text(PdfTextOf(file, false));
  std::vector<std::string> words;
  for (std::string w; text >> w;) words.push_back(w);
  return words;
}

void BM_PrintGoNGReportToPdf(benchmark::State& state) {
  SetPrintSystem(std::make_shared<NoQueues>());
  static Results results("Pass", "NoPass");
  static Colouring colouring{&results};
  results.report->OnBeforePrint = TEnterRectEvent(&colouring, &Colouring::BeforePrint);
  bool prepared;
  {
    TFakeClock clock(0, kPrepared);
    TClockScope scope(clock);
    prepared = results.report->PrepareReport();
  }
  if (!prepared) {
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
                       {{"x_cairo", {[&] { WriteReferencePdf(reference); }, double(kRows)}}});
  Printer()->OutputFileName.clear();
  state.counters["pages"] = pages;
  if (fs::exists(ours) && fs::exists(reference)) {
    state.counters["MB"] = double(fs::file_size(ours)) / 1e6;
    state.counters["size_ratio"] = double(fs::file_size(ours)) / double(fs::file_size(reference));
    state.counters["rows_extracted"] = RowsExtracted(ours);
    state.counters["ref_rows_extracted"] = RowsExtracted(reference);
    state.counters["same_text"] = Words(ours) == Words(reference);
  }
  fs::remove_all(folder);
  SetPrintSystem(nullptr);
}
BENCHMARK(BM_PrintGoNGReportToPdf)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench_ratio::QuickRun() ? 1e-6 : 3);

}  // namespace
