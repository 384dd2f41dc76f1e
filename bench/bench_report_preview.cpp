// Turning the pages of the report preview at 100 %: each step makes the next page current,
// scrolls to it and paints the page box headless (the old page's objects released, the new page's
// parsed from its stream and drawn: fills, frames and texts), against drawing the same texts with
// TextOut straight on a canvas of the box's size, timed interleaved (bench/Ratio.h).
// Goal: x_text at most 3.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/runtime/SysUtils.h"
#include "report/FR_Prntr.h"
#include "report/FR_View.h"

namespace {

constexpr int32_t kPages = 20;
constexpr int32_t kRows = 40;
constexpr int32_t kTurns = 20;

struct TMemoText {
  int32_t X, Y;
  AnsiString Text;
};

struct TPreviewBench {
  TPreviewBench() {
    StartDisplay(TDisplayKind::Headless);
    Application->Initialize();
    InitEngineGlobals();
    frStartPrinter();
    LastZoomScale = 1.0;
    LastZoomMode = 0;
    for (int32_t p = 0; p < kPages; ++p) {
      TfrPage page;
      page.SetPaper(9, 2100, 2970, 0, -1);
      report.EMFPages->InsertPage(p, &page);
      for (int32_t r = 0; r < kRows; ++r) {
        auto m = std::make_unique<TfrMemoView>();
        m->Name = "Memo" + IntToStr(r);
        m->SetBounds(40, 40 + r * 24, 680, 22);
        m->ExpandedMemo->SetText("Page " + IntToStr(p + 1) + " row " + IntToStr(r + 1) +
                                 ": setting 12.5 V, reading 0.125 A, limits 0.1 to 0.2 A");
        m->FrameTyp = 15;
        report.EMFPages->AppendObject(p, m.get());
        if (p == 0) texts.push_back({40, 40 + r * 24, m->ExpandedMemo->Text()});
        views.push_back(std::move(m));
      }
    }
    form = TCustomForm::Create<TfrPreviewForm>(nullptr);
    form->SetWindowState(wsNormal);
    form->SetBounds(0, 0, 900, 1100);
    form->AttachReport(&report);
    form->ApplyButtons();
    form->ResetView(true);
    form->Show();
    Application->ProcessMessages();
    box.SetSize(form->PageBox->GetClientWidth(), form->PageBox->GetClientHeight());
    TCanvas* c = box.GetCanvas();
    c->GetFont()->SetName("Arial");
    c->GetFont()->SetSize(10);
    c->GetBrush()->SetStyle(bsClear);
    // A turn must draw: the page shown holds its parsed objects afterwards.
    Turn();
    if (!form->PreparedPages->Pages(form->ViewPage - 1)->Page) std::abort();
  }
  void Turn() {
    form->ViewPage = form->ViewPage % kPages + 1;
    form->ScrollToCurrentPage();
    form->PageBox->Repaint();
  }
  void DrawTexts() {
    TCanvas* c = box.GetCanvas();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, box.GetWidth(), box.GetHeight()));
    c->GetBrush()->SetStyle(bsClear);
    for (const TMemoText& t : texts) c->TextOut(t.X + 30, t.Y + 20, t.Text);
  }
  TfrReport report{nullptr};
  std::vector<std::unique_ptr<TfrMemoView>> views;
  std::vector<TMemoText> texts;
  TfrPreviewForm* form = nullptr;
  TBitmap box;
};

void TurnPreviewPages(benchmark::State& state) {
  static TPreviewBench bench;
  bench_ratio::Compare(state,
                       {[&] {
                          for (int32_t i = 0; i < kTurns; ++i) bench.Turn();
                        },
                        kTurns},
                       {{"x_text",
                         {[&] {
                            for (int32_t i = 0; i < kTurns; ++i) bench.DrawTexts();
                          },
                          kTurns}}});
}
BENCHMARK(TurnPreviewPages)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
