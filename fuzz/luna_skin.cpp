// The skin pictures of the themes "Luna" and "MetalLuna": the input stands in for the main skin
// of both.  The theme must come up whatever the picture holds: a refused picture leaves an empty
// skin and a reason, a taken one has exactly the layout's size, and every part still draws.
#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Resources.h"
#include "themes/tethemeluna.h"
#include "themes/tethememetalluna.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  // The registry keeps a view of the bytes, so they live until the next input replaces them.
  static std::string bytes;
  bytes.assign(reinterpret_cast<const char*>(data), size);
  TResourceRegistration(RT_RCDATA, "XP_MAIN", bytes.data(), bytes.size());
  TResourceRegistration(RT_RCDATA, "XP_METAL_MAIN1", bytes.data(), bytes.size());
  TTeThemeLuna luna;
  TTeThemeMetalLuna metal;
  for (TTeBitmap* skin : {luna.MainSkin(), metal.SecondSkin()}) {
    if (skin->Empty()) continue;
    const bool main = skin == luna.MainSkin();
    if (skin->Width() != (main ? 190 : 196) || skin->Height() != (main ? 372 : 435))
      fuzz::Fail("a skin of another size was taken");
  }
  if ((luna.MainSkin()->Empty() || metal.SecondSkin()->Empty()) && luna.SkinError().empty() &&
      metal.SkinError().empty())
    fuzz::Fail("a refused skin without a reason");
  TTeBitmap target;
  target.SetSize(64, 48);
  TCanvas canvas;
  canvas.SetHandle(target.DC());
  for (TTeThemeLuna* t : {&luna, static_cast<TTeThemeLuna*>(&metal)}) {
    t->DrawCaption(&canvas, 64, 48, Rect(0, 0, 0, 0), true, kbsStandard);
    t->DrawCaptionButton(&canvas, Rect(40, 4, 61, 25), kcbClose, true, false, true, kbsStandard);
    t->DrawButton(&canvas, 64, 48, kdsHot);
    t->DrawCheckBox(&canvas, Rect(2, 2, 18, 18), kdsNormal, cbChecked);
    t->DrawScrollBarButton(&canvas, Rect(0, 30, 17, 47), sbVertical, true, kdsPressed);
    t->DrawTab(&canvas, Rect(10, 10, 50, 31), tpLeft, kdsFocused);
    t->SetDeltaHue(20);
  }
  canvas.SetHandle(nullptr);
  return 0;
}
