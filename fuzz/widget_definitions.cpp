// Window definitions holding the instrument widgets (their stored OPC item lists, defined
// properties and every property kind) and plots (their object collections, each channel's stored
// class): read into real widgets, each painted, written back as text; what was written must read
// back into widgets holding the values first read, and write the same text again.
#include <algorithm>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SameValues.h"
#include "platform/runtime/FormText.h"
#include "platform/ui/Forms.h"
#include "plot/iPlot.h"
#include "widgets/iComponent.h"

namespace {

// Every widget read: no update lock left behind, and it paints (bad values may show the error
// text, but never escape as anything but our own exceptions).
void WidgetDefsWalk(TForm* form) {
  for (int32_t i = 0; i < form->ComponentCount(); ++i) {
    auto* w = dynamic_cast<TiComponent*>(form->Components(i));
    if (!w) continue;
    if (w->UpdateLocked()) fuzz::Fail("a read left " + w->GetName() + " locked");
    fuzz::Expect([&] {
      TBitmap b;
      b.SetSize(std::clamp(w->Width(), 1, 256), std::clamp(w->Height(), 1, 256));
      w->PaintUncached(b.GetCanvas());
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  RegisterClass(TiPlot::ClassInfo());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 32768) return 0;
  const AnsiString text = fuzz::Bytes(data, size);
  TForm* form = fuzz::NewForm("WidgetForm");
  AnsiString written;
  try {
    ReadComponentText(text, form, "fuzz");
    fuzz::PumpUi();
    WidgetDefsWalk(form);
    written = WriteComponentText(form);
  } catch (const Exception&) {
    fuzz::FreeForm(form);
    return 0;
  }

  // The first form stays for the comparison, under another name: the second takes the written one.
  form->SetName("WidgetFormRead");
  TForm* again = fuzz::NewForm("WidgetForm");
  AnsiString rewritten;
  try {
    ReadComponentText(written, again, "written");
    fuzz::PumpUi();
    rewritten = WriteComponentText(again);
  } catch (const Exception& e) {
    fuzz::FreeForm(again);
    fuzz::FreeForm(form);
    fuzz::Fail("the written definition does not read back: " + e.Message + "\n" + written);
  }
  // Each component read back holds the values first read, not merely values written alike.
  std::string differs = fuzz::DifferentComponentValue(form, again);
  fuzz::FreeForm(again);
  fuzz::FreeForm(form);
  if (!differs.empty()) fuzz::Fail("a value does not read back as it was: " + differs + "\n" + written);
  if (rewritten != written)
    fuzz::Fail("the written definition reads back as another:\n" + written + "\n----\n" + rewritten);
  return 0;
}
