// Test support for the report objects: a view host standing in for the report, its page and its
// run-time band, installed as the engine's host while a fixture lives.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "platform/runtime/Strings.h"
#include "report/FR_Class.h"
#include "report/FR_Pars.h"

namespace report_view_test {

class TFakeHost : public TfrViewHost {
 public:
  // Names the fake report already holds, compared ignoring case.
  std::set<AnsiString> Taken;
  // Views of the fake page, in page order.
  TList Objects;
  int32_t PageLeft = 10, PageRight = 710;
  TfrBandBox Band;
  TfrBand* None = nullptr;
  // What reached the host, in order: "before:<name>", "script:<name>".
  std::vector<AnsiString> Calls;
  std::function<void(TfrView*)> OnScript;
  // ExpandVariable answers this for an inner text; by default the parser's value.
  std::function<AnsiString(const AnsiString&)> Expand;

  TfrView* FindObject(const AnsiString& Name) override {
    if (Taken.count(AnsiUpperCase(Name))) return reinterpret_cast<TfrView*>(&Taken);
    for (int32_t i = 0; i < Objects.Count(); ++i) {
      auto* v = static_cast<TfrView*>(Objects.Get(i));
      if (AnsiSameText(v->Name, Name)) return v;
    }
    return nullptr;
  }
  void FireBeforePrint(TStrings*, TfrView* View) override { Calls.push_back("before:" + View->Name); }
  void FireExportData(TfrView* View) override { Calls.push_back("export:" + View->Name); }
  void FireExportText(const TRect&, int32_t X, TfrView*, uint16_t FrameSides, const AnsiString& Text,
                      int32_t Y) override {
    Calls.push_back("text:" + Text + "@" + IntToStr(X) + "," + IntToStr(Y) + "/" + IntToStr(FrameSides));
  }
  AnsiString ExpandVariable(const AnsiString& Inner) override {
    return Expand ? Expand(Inner) : VarToStr(Parser.Evaluate(Inner));
  }
  Variant Evaluate(const AnsiString& Expression) override { return Parser.Evaluate(Expression); }
  void RunScript(TfrView* View, TStrings*) override {
    Calls.push_back("script:" + View->Name);
    if (OnScript) OnScript(View);
  }
  void PageEdges(TfrPage*, int32_t& LeftX, int32_t& RightX) override {
    LeftX = PageLeft;
    RightX = PageRight;
  }
  TList* PageObjects(TfrPage*) override { return &Objects; }
  TfrBand* NoneBand(TfrPage*) override { return None; }
  TfrBandBox BandBox(TfrBand*) override { return Band; }

  TfrParser Parser;
};

// Installs a fake host and a stand-in current page; puts the engine state back afterwards.
class THostFixture {
 public:
  THostFixture() {
    ViewHost = &Host;
    CurrentPage = reinterpret_cast<TfrPage*>(&pageToken_);
    DocumentMode = dmPrinting;
    frEnsureViewResources();
  }
  ~THostFixture() {
    ViewHost = nullptr;
    CurrentPage = nullptr;
    CurrentBand = nullptr;
    DocumentMode = dmDesigning;
    DrawingDisabled = false;
  }
  THostFixture(const THostFixture&) = delete;
  THostFixture& operator=(const THostFixture&) = delete;

  // A stand-in run-time band for CurrentBand (the host answers for it).
  TfrBand* BandToken() { return reinterpret_cast<TfrBand*>(&bandToken_); }

  TFakeHost Host;

 private:
  int pageToken_ = 0, bandToken_ = 0;
};

}  // namespace report_view_test
