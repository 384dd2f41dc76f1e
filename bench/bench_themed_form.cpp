// A skinned 800 x 600 window's frame repainted against the window manager's own frame painting
// of a plain 800 x 600 form ("x_plain": our time over the plain frame's, timed interleaved,
// bench/Ratio.h): each repaint sends WM_NCPAINT to the window.
#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_controls.h"

namespace {

void BM_SkinnedFrameRepaintVsPlainFrame(benchmark::State& state) {
  StartDisplay(TDisplayKind::Headless);
  TForm* skinned = TCustomForm::CreateNew<TForm>(Application);
  skinned->SetCaption("Skinned");
  skinned->SetBounds(0, 0, 800, 600);
  auto* skin = new TTeCustomForm(skinned);
  skin->Loaded();
  TForm* plain = TCustomForm::CreateNew<TForm>(Application);
  plain->SetCaption("Plain");
  plain->SetBounds(100, 100, 800, 600);
  skinned->Show();
  plain->Show();
  Application->ProcessMessages();
  constexpr int kRepaints = 200;
  auto repaint = [](TForm* f) {
    for (int i = 0; i < kRepaints; ++i) SendMessageA(f->Handle(), WM_NCPAINT, 1, 0);
  };
  bench_ratio::Compare(state, {[&] { repaint(skinned); }, kRepaints},
                       {{"x_plain", {[&] { repaint(plain); }, kRepaints}}});
  skinned->Free();
  plain->Free();
  Application->ProcessMessages();
  StopDisplay();
}
BENCHMARK(BM_SkinnedFrameRepaintVsPlainFrame)->UseManualTime();

}  // namespace
