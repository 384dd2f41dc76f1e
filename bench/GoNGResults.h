// The GO/NG report over an in-memory result table of 10,000 records, as the result browser hands
// it to the report: the benchmarks that build and print it share it.
#pragma once

#include "platform/data/DB.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_DBSet.h"
#include "report/FR_Prntr.h"
#include "tools/gong_report/GoNGReportDefinition.h"

namespace gong_bench {

constexpr int32_t kRows = 10000;
constexpr const char* kFields[] = {"Setting", "Real", "Max", "Min", "Pass"};

// The text of a record's field; every 17th record fails.
inline AnsiString ResultCell(int32_t row, size_t field, const char* pass, const char* fail) {
  switch (field) {
    case 0:
      return IntToStr(row % 30 + 1) + ".000";
    case 1:
      return IntToStr(row % 30 + 1) + "." + IntToStr(100 + row % 900).substr(1);
    case 2:
      return IntToStr(row % 30 + 2) + ".000";
    case 3:
      return IntToStr(row % 30) + ".000";
    default:
      return row % 17 == 0 ? fail : pass;
  }
}

// The result table in memory and the report over it.
struct Results {
  TComponent owner{nullptr};
  TDataSet* table;
  TfrDBDataSet* source;
  TfrReport* report;

  Results(const char* pass, const char* fail) {
    InitEngineGlobals();
    frStartPrinter();
    owner.SetName("GoNGForm");
    table = new TDataSet(&owner);
    table->SetName("BatteryRecordTable");
    for (const char* f : kFields) table->GetFieldDefs()->Add(f, ftString, 20);
    table->Open();
    for (int32_t i = 0; i < kRows; ++i) {
      table->Append();
      for (size_t f = 0; f < 5; ++f)
        table->FieldByName(kFields[f])->SetAsString(ResultCell(i, f, pass, fail));
      table->Post();
    }
    source = new TfrDBDataSet(&owner);
    source->SetName("frDBDataSet1");
    source->SetDataSet(table);
    report = new TfrReport(&owner);
    report->SetName("frReport1");
    report->ShowProgress = false;
    report->Dataset = source;
    BuildGoNGReport(report);
  }
};

}  // namespace gong_bench
