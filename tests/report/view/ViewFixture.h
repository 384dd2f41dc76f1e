// The preview tests' fixture: the headless display (UiHarness), the engine started, a print
// service of one fake queue beside the PDF printer (whose file goes to a test folder), and the
// settings store in a test folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/os/print/WinSpool.h"
#include "platform/ui/Printers.h"
#include "report/FR_Prntr.h"
#include "report/FR_View.h"
#include "tests/platform/ui/controls/UiHarness.h"

namespace report_view_test {

struct TFakePrintSystem : IPrintSystem {
  int Submitted = 0;
  std::vector<TSpoolPrinter> Printers() override {
    TSpoolPrinter p;
    p.Name = "Office";
    p.Driver = "CUPS";
    p.IsDefault = true;
    p.Dpi = 100;
    p.Papers = {{DMPAPER_A4, "A4", 2100, 2970, 50, 40, 30, 20}};
    p.DefaultPaper = DMPAPER_A4;
    return {p};
  }
  bool Submit(const std::string&, const std::string&, const std::string&, int, std::string&) override {
    ++Submitted;
    return true;
  }
};

class PreviewTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder = std::filesystem::path(::testing::TempDir()) / ("rview-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The preview opens its settings key: keep it out of the user's own settings.
    setenv("PL_CONFIG_DIR", (folder / "config").c_str(), 1);
    SetPrintSystem(printSystem);
    delete SetPrinter(new TPrinter());
    Printer()->OutputFileName = (folder / "printed.pdf").string();
    InitEngineGlobals();
    frEndPrinter();
    frStartPrinter();
    LastZoomScale = 1.0;
    LastZoomMode = 0;
    report = new TfrReport(nullptr);
  }
  void TearDown() override {
    UiTest::TearDown();
    delete report;
    frEndPrinter();
    SetPrintSystem(nullptr);
    delete SetPrinter(nullptr);
    unsetenv("PL_CONFIG_DIR");
    std::filesystem::remove_all(folder);
  }
  std::shared_ptr<TFakePrintSystem> printSystem = std::make_shared<TFakePrintSystem>();
  std::filesystem::path folder;
  TfrReport* report = nullptr;
};

}  // namespace report_view_test
