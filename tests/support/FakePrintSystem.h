// A print service of the tests' own: one queue, "Office" unless named otherwise, or none; each
// document it receives is noted (printer, copies and the file's first bytes; the job's name) and
// reported to onSubmit, or refused for the reason given.  Names and reasons are the service's
// UTF-8.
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
  std::string name = "Office";
  std::vector<std::string> submitted;
  std::vector<std::string> jobNames;
  std::string refusal;
  std::function<void(int copies)> onSubmit;

  std::vector<TSpoolPrinter> Printers() override {
    if (!withOffice) return {};
    TSpoolPrinter p;
    p.Name = name;
    p.Driver = "CUPS";
    p.IsDefault = true;
    p.Dpi = dpi;
    p.MaxCopies = 99;
    p.Papers = papers;
    p.DefaultPaper = DMPAPER_A4;
    return {p};
  }
  bool Submit(const std::string& printer, const std::string& file, const std::string& title, int copies,
              std::string& error) override {
    if (!refusal.empty()) {
      error = refusal;
      return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    submitted.push_back(printer + " " + std::to_string(copies) + " " + head);
    jobNames.push_back(title);
    if (onSubmit) onSubmit(copies);
    return true;
  }
};
