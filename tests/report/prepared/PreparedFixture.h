// Prepared pages made by hand, a print service of the tests' own, and the printer layer started
// afresh over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/os/print/WinSpool.h"
#include "platform/ui/Printers.h"
#include "report/FR_Class.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"
#include "tests/support/FakePrintSystem.h"

namespace report_prepared_test {

// The tests' queue at 100 dpi with A4, Letter and A5 (5/4/3/2 mm margins).
struct FakeSystem : FakePrintSystem {
  FakeSystem() {
    dpi = 100;
    papers = {{DMPAPER_A4, "A4", 2100, 2970, 50, 40, 30, 20},
              {DMPAPER_LETTER, "Letter", 2159, 2794, 50, 40, 30, 20},
              {DMPAPER_A5, "A5", 1480, 2100, 50, 40, 30, 20}};
  }
};

// Installs the system, a fresh application printer and a fresh printer layer bound to them.
inline void RestartPrinting(std::shared_ptr<IPrintSystem> system) {
  SetPrintSystem(std::move(system));
  delete SetPrinter(new TPrinter());
  frEndPrinter();
  frStartPrinter();
}

class PreparedTest : public ::testing::Test {
 public:
  void SetUp() override {
    InitEngineGlobals();
    RestartPrinting(system);
    // No display here: printing runs without the progress window.
    report.ShowProgress = false;
  }
  void TearDown() override {
    frEndPrinter();
    SetPrintSystem(nullptr);
    delete SetPrinter(nullptr);
  }
  // A prepared page of the paper given (portrait A4 by default), objects placed inside margins.
  int32_t AddPage(int32_t size = 9, int32_t width = 2100, int32_t height = 2970, uint8_t orientation = 0) {
    TfrPage page;
    page.SetPaper(size, width, height, orientation, -1);
    page.pgMargins = TRect{10, 20, 30, 40};
    report.EMFPages->InsertPage(report.EMFPages->Count(), &page);
    return report.EMFPages->Count() - 1;
  }
  // A memo as printed: its text, fill and frame.
  TfrMemoView* AddMemo(int32_t page, const AnsiString& name, TRect r, const AnsiString& text = "",
                       TColor fill = clNone, const AnsiString& tag = "") {
    auto* m = new TfrMemoView();
    owned.emplace_back(m);
    m->Name = name;
    m->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    if (!text.empty()) m->ExpandedMemo->SetText(text);
    m->FillColor = fill;
    m->Tag = tag;
    report.EMFPages->AppendObject(page, m);
    return m;
  }
  std::string Saved() {
    TMemoryStream s;
    report.EMFPages->SaveToStream(&s);
    return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  }
  static std::string Bytes(TStream* s) {
    std::string b(size_t(s->Size()), '\0');
    s->SetPosition(0);
    s->ReadBuffer(b.data(), int32_t(b.size()));
    return b;
  }

  std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
  TfrReport report{nullptr};
  std::vector<std::unique_ptr<TfrView>> owned;
};

}  // namespace report_prepared_test
