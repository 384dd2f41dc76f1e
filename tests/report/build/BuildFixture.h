// A report built in memory over fake data sources (record counters whose values a test hands out
// through OnGetValue), with the virtual printer, and the prepared pages read back as text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Printers.h"
#include "report/FR_ClassBuild.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_DSet.h"
#include "report/FR_Prntr.h"

namespace report_build_test {

// A print service without printers: the engine works on its virtual printer.
struct NoPrinters : IPrintSystem {
  std::vector<TSpoolPrinter> Printers() override { return {}; }
  bool Submit(const std::string&, const std::string&, const std::string&, int, std::string&) override {
    return false;
  }
};

// One object of a prepared page.
struct Printed {
  std::string Name;
  int32_t Left, Top, Height;
  std::string Text;
};

class BuildFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals();
    SetPrintSystem(std::make_shared<NoPrinters>());
    delete SetPrinter(new TPrinter());
    frEndPrinter();
    frStartPrinter();
    frMessageBoxProc = [this](const AnsiString& text, const AnsiString&) { boxes.push_back(text); };
    owner = new TComponent(nullptr);
    owner->SetName("Form1");
    report = new TfrReport(owner);
    report->SetName("frReport1");
    report->ShowProgress = false;
    report->OnGetValue = TDetailEvent::Lambda([this](const AnsiString& name, Variant& value) {
      auto it = fields.find(name);
      if (it == fields.end()) return;
      ++reads[name];
      value = it->second();
    });
    page = NewPage();
  }
  void TearDown() override {
    delete owner;
    frMessageBoxProc = nullptr;
    frEndPrinter();
    SetPrintSystem(nullptr);
    delete SetPrinter(nullptr);
  }

  // An A4 page with margins of 20 on every side: objects from 20 to 1051 down, 20 to 738 across.
  TfrPage* NewPage() {
    TfrPage* p = report->Pages->Add();
    p->SetPaper(9, 2100, 2970, 0, 0xFFFF);
    p->pgMargins = TRect{20, 20, 20, 20};
    p->Name = "Page" + IntToStr(report->Pages->Count());
    return p;
  }
  TfrBandView* Band(uint8_t type, int32_t top, int32_t height, const AnsiString& name,
                    const AnsiString& source = "", TfrPage* on = nullptr) {
    auto* b = new TfrBandView();
    b->FrameTyp = type;
    b->Name = name;
    b->SetBounds(0, top, 700, height);
    b->FormatText = source;
    (on ? on : page)->Objects->Add(b);
    return b;
  }
  TfrMemoView* Memo(const AnsiString& name, int32_t left, int32_t top, const AnsiString& text,
                    TfrPage* on = nullptr, int32_t width = 100, int32_t height = 18) {
    auto* m = new TfrMemoView();
    m->Name = name;
    m->SetBounds(left, top, width, height);
    m->Flags &= uint16_t(~flStretched);
    m->Memo->Add(text);
    (on ? on : page)->Objects->Add(m);
    return m;
  }
  // A source of `count` records named `name` in the report's owner; field(name) reads its
  // record number through values.
  TfrUserDataset* Source(const AnsiString& name, int32_t count) {
    auto* s = new TfrUserDataset(owner);
    s->SetName(name);
    s->RangeEnd = reCount;
    s->RangeEndCount = count;
    return s;
  }
  void Field(const AnsiString& name, TfrDataset* source, std::vector<Variant> values) {
    fields[name] = [source, values] {
      // Past the end a data set stays on its last record.
      if (values.empty()) return Variant(0);
      return values[std::min(size_t(std::max(source->RecNo, 0)), values.size() - 1)];
    };
  }

  std::vector<Printed> Objects(int32_t index) {
    std::vector<Printed> out;
    report->EMFPages->LoadPageObjects(index);
    TfrPage* p = report->EMFPages->Pages(index)->Page;
    for (int32_t i = 0; i < p->Objects->Count(); ++i) {
      auto* v = static_cast<TfrView*>(p->Objects->Get(i));
      out.push_back({v->Name, v->Left, v->Top, v->Height, Trim(v->Memo->GetText())});
    }
    return out;
  }
  // Every page's printed texts, blank-separated, pages separated by " | ".
  std::string Texts() {
    std::string all;
    for (int32_t i = 0; i < report->EMFPages->Count(); ++i) {
      if (i > 0) all += " |";
      for (const Printed& o : Objects(i)) all += (all.empty() ? "" : " ") + o.Text;
    }
    return all;
  }
  // The objects of that name over all pages: (page, left, top).
  std::vector<std::array<int32_t, 3>> Places(const std::string& name) {
    std::vector<std::array<int32_t, 3>> out;
    for (int32_t i = 0; i < report->EMFPages->Count(); ++i)
      for (const Printed& o : Objects(i))
        if (o.Name == name) out.push_back({i, o.Left, o.Top});
    return out;
  }

  TComponent* owner = nullptr;
  TfrReport* report = nullptr;
  TfrPage* page = nullptr;
  std::map<AnsiString, std::function<Variant()>> fields;
  std::map<AnsiString, int> reads;
  std::vector<std::string> boxes;
};

}  // namespace report_build_test
