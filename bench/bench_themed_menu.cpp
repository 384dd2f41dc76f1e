// Opening a themed popup menu of 30 items (window made, items measured and laid out, shown,
// painted, hidden and freed) against drawing the same 30 captions straight on a window's
// canvas ("x_text": our time over the plain drawing's, timed interleaved, bench/Ratio.h).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_controls.h"

namespace {

void BM_ThemedPopupOpenVsPlainText(benchmark::State& state) {
  StartDisplay(TDisplayKind::Headless);
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 700);
  form->Show();
  Application->ProcessMessages();
  constexpr int kItems = 30;
  auto root = std::make_unique<TTeCustomItem>(nullptr);
  for (int i = 0; i < kItems; ++i) {
    auto* item = new TTeCustomItem(form);
    item->SetCaption("Menu item &" + std::to_string(i));
    root->Add(item);
  }
  auto open = [&] {
    TTePopupWindow* w = TTePopupWindow::CreateForItem(form, root.get(), nullptr);
    w->SetBounds(20, 20, 0, 0);
    w->View()->Layout();
    w->ShowPopup();
    UpdateWindow(w->Handle());
    w->HidePopup();
    w->Free();
  };
  TCanvas* canvas = form->GetCanvas();
  auto text = [&] {
    canvas->SetFont(MenuFont());
    for (int i = 0; i < kItems; ++i) {
      TRect r{20, 20 + i * 20, 220, 40 + i * 20};
      DrawWideText(canvas, AnsiToWide(root->Items(i)->GetCaption()), r, DT_SINGLELINE | DT_VCENTER);
    }
  };
  bench_ratio::Compare(state, {open, 1}, {{"x_text", {text, 1}}});
  root.reset();
  form->Free();
  StopDisplay();
}
BENCHMARK(BM_ThemedPopupOpenVsPlainText)->UseManualTime();

}  // namespace
