// Scrolling a page in a themed list box of 100,000 items against the same list box holding 100
// ("x_small": the large list's time over the small one's, timed interleaved, bench/Ratio.h), on
// one headless form, both 121 wide with 10 rows of 16.  One item is Page Down through
// the window, painted at once, then Page Up, painted at once: the list scrolls by nine rows each
// way.  The large list works in its middle (item 50,000), the small one at item 40.
#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_lists.h"

namespace {

TTeCustomListBox* MakeList(TForm* Form, int32_t Left, int32_t Count) {
  auto* list = new TTeCustomListBox(Form);
  list->SetBounds(Left, 10, 121, 162);
  list->SetParent(Form);
  list->GetItems()->Updating([&] {
    for (int32_t i = 0; i < Count; ++i) list->GetItems()->Add("Item " + std::to_string(i));
  });
  return list;
}

void BM_ThemedListPageVsSmallList(benchmark::State& state) {
  StartDisplay(TDisplayKind::Headless);
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 300, 200);
  TTeCustomListBox* large = MakeList(form, 10, 100000);
  TTeCustomListBox* small = MakeList(form, 150, 100);
  form->Show();
  Application->ProcessMessages();
  for (TTeCustomListBox* l : {large, small}) {
    TRect c;
    l->GetContentRect(c);
    l->SetHeight(160 + l->Height() - c.Height());
  }
  large->SetItemIndex(50000);
  small->SetItemIndex(40);
  constexpr int kPages = 100;
  auto page = [](TTeCustomListBox* l) {
    l->SetFocus();
    HWND h = l->Handle();
    for (int i = 0; i < kPages; ++i) {
      SendMessageA(h, WM_KEYDOWN, VK_NEXT, 0);
      UpdateWindow(h);
      SendMessageA(h, WM_KEYDOWN, VK_PRIOR, 0);
      UpdateWindow(h);
    }
  };
  page(large);
  page(small);
  if (large->GetItemIndex() != 50000 || small->GetItemIndex() != 40 ||
      large->ScrollBar()->GetPageSize() != 10 || large->FirstVisible() != 50000) {
    state.SkipWithError("the lists did not page as expected");
    form->Free();
    StopDisplay();
    return;
  }
  bench_ratio::Compare(state, {[&] { page(large); }, kPages}, {{"x_small", {[&] { page(small); }, kPages}}});
  form->Free();
  StopDisplay();
}
BENCHMARK(BM_ThemedListPageVsSmallList)->UseManualTime();

}  // namespace
