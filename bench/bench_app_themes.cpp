// The program's main window in its stored "Lines" theme against the same window on the plain
// controls (bench/app_themes_plain.dfm, the window's definition before it took the themed
// controls, kept for this comparison only), timed interleaved and warm (bench/Ratio.h):
//   BM_MainWindowRepaint  the whole window, frame and every control, repainted ("x_plain": the
//                         themed window's time over the plain one's; goal at most 2)
//   BM_MainWindowStartUp  the window read from its definition, shown and drawn for the first
//                         time, then freed ("x_plain"; goal at most 1.5)
// Both definitions are read into a bare form, their event bindings left out, and the themed one
// opens in the normal state, so both windows have the same client area.
#include <benchmark/benchmark.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/MainForm.h"
#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/runtime/FormText.h"
#include "platform/ui/Forms.h"
#include "themes/ksthemeengine.h"

namespace {

AnsiString WindowText(const char* Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("no definition at ") + Path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  s = std::regex_replace(s, std::regex(R"(\n\s*On\w+ = \w+)"), "");
  s = std::regex_replace(s, std::regex("WindowState = kwsMaximized"), "WindowState = kwsNormal");
  s = std::regex_replace(s, std::regex("^object Form_Main: TForm_Main"), "object Form_Main: TForm");
  return s;
}

const AnsiString& ThemedText() {
  static const AnsiString text = WindowText(BENCH_THEMED_WINDOW);
  return text;
}
const AnsiString& PlainText() {
  static const AnsiString text = WindowText(BENCH_PLAIN_WINDOW);
  return text;
}

TForm* ShownWindow(const AnsiString& Text) {
  TForm* form = TCustomForm::CreateNew<TForm>(nullptr);
  ReadComponentText(Text, form);
  form->Show();
  UpdateWindow(form->Handle());
  Application->ProcessMessages();
  return form;
}

void RedrawWhole(TForm* Form) {
  RedrawWindow(Form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Start() {
  // The window's own class finds the classes of its fields; the bare form needs them registered.
  static const bool registered = [] {
    for (const TFieldInfo* f : TForm_Main::ClassInfo().Fields())
      if (f->ClassFn && !GetClass(f->ClassFn().Name())) RegisterClass(f->ClassFn());
    return true;
  }();
  benchmark::DoNotOptimize(registered);
  StartDisplay(TDisplayKind::Headless);
  Application->Initialize();
  RegisterThemeClasses();
}

void BM_MainWindowRepaint(benchmark::State& state) {
  Start();
  TForm* themed = ShownWindow(ThemedText());
  TForm* plain = ShownWindow(PlainText());
  if (themed->GetClientWidth() != plain->GetClientWidth() ||
      themed->GetClientHeight() != plain->GetClientHeight()) {
    state.SkipWithError("the two windows differ in size");
  } else {
    constexpr int kRepaints = 5;
    auto repaint = [](TForm* f) {
      for (int i = 0; i < kRepaints; ++i) RedrawWhole(f);
    };
    repaint(themed);
    repaint(plain);
    bench_ratio::Compare(state, {[&] { repaint(themed); }, kRepaints},
                         {{"x_plain", {[&] { repaint(plain); }, kRepaints}}});
  }
  themed->Free();
  plain->Free();
  Application->ProcessMessages();
  StopDisplay();
}
BENCHMARK(BM_MainWindowRepaint)->UseManualTime();

void BM_MainWindowStartUp(benchmark::State& state) {
  Start();
  auto startUp = [](const AnsiString& Text) {
    ShownWindow(Text)->Free();
    Application->ProcessMessages();
  };
  startUp(ThemedText());
  startUp(PlainText());
  bench_ratio::Compare(state, {[&] { startUp(ThemedText()); }, 1},
                       {{"x_plain", {[&] { startUp(PlainText()); }, 1}}});
  StopDisplay();
}
BENCHMARK(BM_MainWindowStartUp)->UseManualTime();

}  // namespace
