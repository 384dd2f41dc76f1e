// A themed push button repainted in each registered theme against the same button in "Lines"
// ("x_lines": the theme's time over Lines', timed interleaved and warm, bench/Ratio.h), so that no
// theme's face costs far more than another's.  Both buttons sit on one headless form, neither has
// the focus nor the default role, and each is painted once before timing starts.  "No Theme" is
// the button's own face.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemeengine.h"

namespace {

const TTeThemeClass* ThemeNamed(const AnsiString& Name) {
  for (const TTeThemeClass* cls : ThemeClassList())
    if (cls->GetName() == Name) return cls;
  return nullptr;
}

TTeThemeButton* ButtonIn(TForm* Form, const TTeThemeClass& Theme, int32_t Left) {
  auto* engine = new TTeThemeEngine(Form);
  engine->SetThemeClass(Theme);
  auto* button = new TTeThemeButton(Form);
  button->SetThemeEngine(engine);
  button->SetCaption(AnsiToWide("Button"));
  button->SetBounds(Left, 10, 96, 26);
  button->SetParent(Form);
  return button;
}

void BM_ThemedButtonRepaintVsLines(benchmark::State& state, const TTeThemeClass* Theme) {
  StartDisplay(TDisplayKind::Headless);
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 320, 120);
  TTeThemeButton* themed = ButtonIn(form, *Theme, 10);
  TTeThemeButton* lines = ButtonIn(form, *ThemeNamed("Lines"), 120);
  form->Show();
  form->SetActiveControl(nullptr);
  Application->ProcessMessages();
  if (themed->HasFocus() || themed->GetActiveDefault() || lines->HasFocus()) {
    state.SkipWithError("a button has the focus or the default role");
  } else {
    constexpr int kRepaints = 1000;
    auto repaint = [](TWinControl* c) {
      for (int i = 0; i < kRepaints; ++i) {
        c->Invalidate();
        UpdateWindow(c->Handle());
      }
    };
    for (TWinControl* c : {static_cast<TWinControl*>(themed), static_cast<TWinControl*>(lines)}) {
      c->Invalidate();
      UpdateWindow(c->Handle());
    }
    bench_ratio::Compare(state, {[&] { repaint(themed); }, kRepaints},
                         {{"x_lines", {[&] { repaint(lines); }, kRepaints}}});
  }
  form->Free();
  StopDisplay();
}

// One benchmark a registered theme, in the list's order.
[[maybe_unused]] const bool registered = [] {
  RegisterThemeClasses();
  for (const TTeThemeClass* cls : ThemeClassList()) {
    std::string name = "BM_ThemedButtonRepaintVsLines/" + std::string(cls->GetName());
    for (char& ch : name)
      if (ch == ' ') ch = '_';
    benchmark::RegisterBenchmark(name.c_str(), BM_ThemedButtonRepaintVsLines, cls)->UseManualTime();
  }
  return true;
}();

}  // namespace
