// The fixture the component's tests share: a current report of one page holding one memo, named
// Memo1, with the engine's globals set up and the global variables emptied.
#pragma once

#include <gtest/gtest.h>

#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"

class ReportWithMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals();
    GlobalVariables->Clear();
    report.MakeCurrent();
    page = report.Pages->Add();
    memo = new TfrMemoView();
    memo->Name = "Memo1";
    page->Objects->Add(memo);
  }

  TComponent form{nullptr};
  TfrReport report{&form};
  TfrPage* page = nullptr;
  TfrMemoView* memo = nullptr;
};
