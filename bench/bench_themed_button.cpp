// A themed push button repainted against the framework's plain button of the same size and
// caption on the same headless form ("x_plain": our time over the plain button's, timed
// interleaved, bench/Ratio.h): each repaint invalidates the button and paints it at once.
// Neither button has the focus nor the default role, so both draw the same plain face; each is
// painted once before timing starts.
#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "themed_controls/te_controls.h"

namespace {

void BM_ThemedButtonRepaintVsPlainButton(benchmark::State& state) {
  StartDisplay(TDisplayKind::Headless);
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 320, 120);
  auto* themed = new TTeCustomButton(form);
  themed->SetCaption(AnsiToWide("Button"));
  themed->SetBounds(10, 10, 96, 26);
  themed->SetParent(form);
  auto* plain = new TButton(form);
  plain->SetCaption("Button");
  plain->SetBounds(120, 10, 96, 26);
  plain->SetParent(form);
  form->Show();
  form->SetActiveControl(nullptr);
  Application->ProcessMessages();
  if (themed->HasFocus() || themed->GetActiveDefault() || plain->Focused()) {
    state.SkipWithError("a button has the focus or the default role");
    form->Free();
    StopDisplay();
    return;
  }
  constexpr int kRepaints = 1000;
  auto repaint = [](TWinControl* c) {
    for (int i = 0; i < kRepaints; ++i) {
      c->Invalidate();
      UpdateWindow(c->Handle());
    }
  };
  for (TWinControl* c : {static_cast<TWinControl*>(themed), static_cast<TWinControl*>(plain)}) {
    c->Invalidate();
    UpdateWindow(c->Handle());
  }
  bench_ratio::Compare(state, {[&] { repaint(themed); }, kRepaints},
                       {{"x_plain", {[&] { repaint(plain); }, kRepaints}}});
  form->Free();
  StopDisplay();
}
BENCHMARK(BM_ThemedButtonRepaintVsPlainButton)->UseManualTime();

}  // namespace
