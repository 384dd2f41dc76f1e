// A print service of the tests' own: one queue, "Office", or none; each document it receives is
// noted (printer, copies and the file's first bytes) and reported to onSubmit.
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/print/WinSpool.h"

struct FakePrintSystem : IPrintSystem {
  bool withOffice = true;
  int dpi = 600;
  // Margins of 5, 4, 3 and 2 mm.
  std::vector<TSpoolPaper> papers = {{DMPAPER_LETTER, "Letter", 2159, 2794, 50, 40, 30, 20},
                                     {DMPAPER_A4, "A4", 2100, 2970, 50, 40, 30, 20}};
  std::vector<std::string> submitted;
  std::function<void(int copies)> onSubmit;

  std::vector<TSpoolPrinter> Printers() override {
    if (!withOffice) return {};
    TSpoolPrinter p;
    p.Name = "Office";
    p.Driver = "CUPS";
    p.IsDefault = true;
    p.Dpi = dpi;
    p.MaxCopies = 99;
    p.Papers = papers;
    p.DefaultPaper = DMPAPER_A4;
    return {p};
  }
  bool Submit(const std::string& printer, const std::string& file, const std::string&, int copies,
              std::string&) override {
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    submitted.push_back(printer + " " + std::to_string(copies) + " " + head);
    if (onSubmit) onSubmit(copies);
    return true;
  }
};
