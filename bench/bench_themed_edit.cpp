// Typing at the end of a 10,000-character themed edit against the framework's plain edit of the
// same size, font and text on the same headless form ("x_plain": our time over the plain edit's,
// timed interleaved, bench/Ratio.h).  One item is a character typed through the window (WM_CHAR)
// and painted at once, then taken back with Backspace (key and character) and painted again, so the text
// stays at 10,000 characters.  Each edit has the focus while it types, as a user's would.
#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "themed_controls/te_controls.h"

namespace {

void BM_ThemedEditTypingVsPlainEdit(benchmark::State& state) {
  StartDisplay(TDisplayKind::Headless);
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 320, 120);
  const AnsiString text(10000, 'a');
  auto* themed = new TTeCustomEdit(form);
  themed->SetBounds(10, 10, 121, 21);
  themed->SetParent(form);
  themed->SetWideText(WideString(text.begin(), text.end()));
  auto* plain = new TEdit(form);
  plain->SetBounds(10, 50, 121, 21);
  plain->SetParent(form);
  plain->SetText(text);
  form->Show();
  Application->ProcessMessages();
  constexpr int kChars = 200;
  auto type = [](TWinControl* c) {
    c->SetFocus();
    HWND h = c->Handle();
    SendMessageA(h, WM_KEYDOWN, VK_END, 0);
    for (int i = 0; i < kChars; ++i) {
      SendMessageA(h, WM_CHAR, 'x', 1);
      UpdateWindow(h);
      // As a real key: the key itself, then its character (which the plain edit acts on).
      SendMessageA(h, WM_KEYDOWN, VK_BACK, 0);
      SendMessageA(h, WM_CHAR, VK_BACK, 1);
      UpdateWindow(h);
    }
  };
  type(themed);
  type(plain);
  if (themed->GetWideText().size() != text.size() || plain->GetText() != text) {
    state.SkipWithError("typing did not reach the text");
    form->Free();
    StopDisplay();
    return;
  }
  bench_ratio::Compare(state, {[&] { type(themed); }, kChars}, {{"x_plain", {[&] { type(plain); }, kChars}}});
  form->Free();
  StopDisplay();
}
BENCHMARK(BM_ThemedEditTypingVsPlainEdit)->UseManualTime();

}  // namespace
