// Typing at the end of a 2,000-line rich edit document whose lines mix fonts and sizes: each
// character is one edit, one caret update and one repaint of the control.  The reference is the
// same typing at the end of a 20-line document of the same lines, timed interleaved with it:
// "x_20_lines" is how many times slower a keystroke in the long document is (the goal: at most 2).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Ratio.h"
#include "platform/display/Display.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"

namespace {

AnsiString RichDocumentOf(int lines) {
  AnsiString rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 ";
  for (int i = 0; i < lines; ++i) {
    rtf += "line " + std::to_string(i) + " {\\b\\fs28 bold} {\\i\\f1\\fs16 small italic words}";
    if (i + 1 < lines) rtf += "\\par\r\n";
  }
  return rtf + "}";
}

// A shown edit holding a document of Lines lines, the caret at its end.
struct TTypingEdit {
  TForm* Form;
  TRichEdit* Edit;
  int Typed = 0;
  explicit TTypingEdit(int Lines) {
    Form = TCustomForm::CreateNew<TForm>(Application);
    Form->SetBounds(0, 0, 640, 480);
    Edit = new TRichEdit(Form);
    Edit->SetBounds(8, 8, 600, 400);
    Edit->SetParent(Form);
    Edit->SetRichText(RichDocumentOf(Lines));
    Form->Show();
    Edit->SetSelStart(int32_t(Edit->GetText().size()));
    Application->ProcessMessages();
    FlushPaint();
  }
  ~TTypingEdit() { Form->Free(); }
  // A few keystrokes, each painted; the seconds they took (the focus moving here is not timed).
  double Type() {
    Edit->SetFocus();
    Application->ProcessMessages();
    FlushPaint();
    bench_ratio::Stopwatch watch;
    watch.Start();
    for (int k = 0; k < 8; ++k) {
      // A line break now and then keeps the last line from growing without end.
      char c = ++Typed % 40 == 0 ? '\r' : char('a' + Typed % 26);
      SendMessageA(Edit->Handle(), WM_CHAR, WPARAM(uint8_t(c)), 0);
      UpdateWindow(Edit->Handle());
    }
    benchmark::ClobberMemory();
    return watch.Stop();
  }
};

void TypeAtEndOfLongRichDocument(benchmark::State& state) {
  StartDisplay(TDisplayKind::Headless);
  TTypingEdit longDoc(2000), shortDoc(20);
  // Warm: fonts realised, glyphs cached, both layouts made.
  for (int i = 0; i < 4; ++i) longDoc.Type(), shortDoc.Type();
  bench_ratio::Compare(state, {[&] { return longDoc.Type(); }, 8},
                       {{"x_20_lines", {[&] { return shortDoc.Type(); }, 8}}});
}
BENCHMARK(TypeAtEndOfLongRichDocument)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
