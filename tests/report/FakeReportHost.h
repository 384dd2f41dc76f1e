// A report as the data sources, the dictionary and the function libraries see it, held in plain
// fields a test sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "report/FR_Class.h"
#include "report/FR_ClassDict.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DSet.h"

namespace report_test {

// A run-time band: name, type, totals.
struct FakeBand {
  // A band made with no arguments has no name, type btNone and no cross cells.
  FakeBand(AnsiString name = "", uint8_t type = btNone, bool crossCells = false)
      : Name(std::move(name)), Type(type), CrossCells(crossCells) {}
  AnsiString Name;
  uint8_t Type = btNone;
  bool CrossCells = false;
  // This is the band whose totals this band draws on. It stays null until SetTotalsSource sets it.
  FakeBand* Source = nullptr;
  std::map<AnsiString, Variant> Totals;
};
// The host hands FakeBand pointers to the engine as TfrBand and casts them back in each band
// override. Every band passed to this host must therefore be a FakeBand created by the test.
inline FakeBand* AsFake(TfrBand* b) { return reinterpret_cast<FakeBand*>(b); }
inline TfrBand* AsBand(FakeBand* b) { return reinterpret_cast<TfrBand*>(b); }

// Each query is answered from a public field the test sets. Setters the engine calls append a text
// line to Log, so a test can check their values and order.
class FakeReportHost : public TfrReportHost {
 public:
  TComponent* Owner = nullptr;
  TfrDataset* Dataset = nullptr;
  bool UseDefaultName = true;
  TfrDataDictionary Dict;
  bool ReportPage = true;
  bool DialogPage = false;
  std::map<uint8_t, TfrDataset*> PageSources;
  bool Prescan = false;
  FakeBand* PrescanBand = nullptr;
  int32_t Column = 0;
  bool Stop = false;
  std::vector<std::string> Log;
  std::map<AnsiString, TfrObject*> Objects;

  TComponent* ReportOwner() override { return Owner; }
  TfrDataset* ReportDataset() override { return Dataset; }
  bool DefaultDataSetNames() override { return UseDefaultName; }
  TfrDataDictionary* DataDictionary() override { return &Dict; }
  bool CurrentPageIsReportPage() override { return ReportPage; }
  bool CurrentPageIsDialogPage() override { return DialogPage; }
  // A page band type with no entry gives null. find is used, so the lookup never adds an entry to
  // the map.
  TfrDataset* PageBandDataSource(uint8_t type) override {
    auto it = PageSources.find(type);
    return it == PageSources.end() ? nullptr : it->second;
  }
  AnsiString BandName(TfrBand* band) override { return AsFake(band)->Name; }
  uint8_t BandType(TfrBand* band) override { return AsFake(band)->Type; }
  bool Prescanning() override { return Prescan; }
  TfrBand* PrescanDataBand() override { return AsBand(PrescanBand); }
  bool HasCrossCells(TfrBand* band) override { return AsFake(band)->CrossCells; }
  TfrBand* TotalsSource(TfrBand* band) override { return AsBand(AsFake(band)->Source); }
  void SetTotalsSource(TfrBand* band, TfrBand* source) override { AsFake(band)->Source = AsFake(source); }
  void AddTotal(TfrBand* band, const AnsiString& key, const Variant& initial) override {
    AsFake(band)->Totals[key] = initial;
  }
  // An unknown key reads as 0. The lookup does not add the key to the band's totals.
  Variant GetTotal(TfrBand* band, const AnsiString& key) override {
    auto& t = AsFake(band)->Totals;
    auto it = t.find(key);
    return it == t.end() ? Variant(0) : it->second;
  }
  int32_t CrossColumn() override { return Column; }
  void SetModalResult(int32_t v) override { Log.push_back("modal " + std::to_string(v)); }
  void SetCurY(int32_t v) override { Log.push_back("cury " + std::to_string(v)); }
  void SetProgressCaption(const AnsiString& t) override { Log.push_back("progress " + t); }
  bool StopRequested() override { return Stop; }
  // The name is split at its first dot: "Memo1.Text" sets propName to "Text" and looks up "Memo1"
  // in Objects. With no dot, the result is null and propName is left as it was. An unknown object
  // also gives null, but propName has already been set.
  TfrObject* SplitObjectProp(const AnsiString& name, AnsiString& propName) override {
    const size_t dot = name.find('.');
    if (dot == AnsiString::npos) return nullptr;
    propName = name.substr(dot + 1);
    auto it = Objects.find(name.substr(0, dot));
    return it == Objects.end() ? nullptr : it->second;
  }
};

}  // namespace report_test
