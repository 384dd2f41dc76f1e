// CSV files dropped on or imported into the advanced grid: any bytes import or end in the grid's
// own error, and what is imported fits the grid.  Then the input's NUL-separated pieces, made
// into fields a CSV line can hold (no line breaks or other separator candidates, no quote runs,
// no closing quote), are written quoted on two lines and must import as they were.
#include "fuzz/support/FuzzSupport.h"
#include "grid/AdvGrid.h"

#include <vector>

namespace {
TAdvStringGrid* grid = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  grid = new TAdvStringGrid(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string path = fuzz::TempPath("import.csv");
  fuzz::WriteTempFile(path, data, size);
  grid->SetFixedFooters(size % 2);
  grid->OemConvert = size % 3 == 0;
  fuzz::Expect([&] {
    grid->ImportCSVFile(path);
    if (grid->GetRowCount() < 1 || grid->GetColCount() < 1) fuzz::Fail("an empty grid");
    // Each line is one row at most: a row count beyond the lines (plus the footer) would be junk.
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r';
    if (size_t(grid->GetRowCount()) > lines + 1) fuzz::Fail("more rows than lines");
  });

  std::vector<AnsiString> fields(1);
  for (size_t i = 0; i < size && fields.size() <= 20; ++i) {
    const char c = char(data[i]);
    if (c == '\0') {
      fields.emplace_back();
    } else if (c != '\r' && c != '\n' && c != ';' && c != '#' && c != '\t' && c != '|' &&
               !(c == '"' && !fields.back().empty() && fields.back().back() == '"')) {
      fields.back() += c;
    }
  }
  AnsiString line;
  for (AnsiString& f : fields) {
    if (!f.empty() && f.back() == '"') f.pop_back();
    AnsiString quoted;
    for (char c : f) quoted += c == '"' ? AnsiString("\"\"") : AnsiString(1, c);
    line += (line.empty() ? "\"" : ",\"") + quoted + "\"";
  }
  const AnsiString file = line + "\r\n" + line + "\r\n";
  fuzz::WriteTempFile(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());
  grid->SetFixedFooters(0);
  grid->OemConvert = false;
  grid->ImportCSVFile(path);
  if (grid->GetRowCount() != 2) fuzz::Fail("two lines did not make two rows");
  for (int32_t r = 0; r < 2; ++r)
    for (size_t c = 0; c < fields.size(); ++c)
      if (grid->GetCells(int32_t(c), r) != fields[c]) fuzz::Fail("a written field imports differently");
  return 0;
}
