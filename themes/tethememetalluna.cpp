// The theme "MetalLuna": its pictures and its colour table.
#include "themes/tethememetalluna.h"

#include "platform/runtime/TypInfo.h"

const TClassInfo& TTeThemeMetalLuna::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemeMetalLuna, TTeThemeLuna>("TTeThemeMetalLuna");
  return info;
}

const TTeThemeClass& TTeThemeMetalLuna::ThemeClass() {
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeMetalLuna>("MetalLuna", [] { return true; });
  return cls;
}

// A base constructor cannot reach the derived loader, so the silver pictures are loaded here, once.
TTeThemeMetalLuna::TTeThemeMetalLuna() : TTeThemeLuna(TDeferLoad{}) { LoadBitmaps(); }

// The silver pair reads the second picture's key colour at its bottom-left corner.
void TTeThemeMetalLuna::LoadBitmaps() { LoadSkins("XP_METAL_MAIN", "XP_METAL_MAIN1", true); }

TColor TTeThemeMetalLuna::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckCaptionTextShadow: return 0x00FFFFFF;
    case kckActiveCaptionText: return 0x00800000;
    case kckInactiveCaptionText: return 0x00808080;
    case kckWindow: return 0x00FFF8F8;
    case kckFrame: return 0x00B8A3A3;
    case kckPressed: return 0x007B5A5A;
    case kckFace: return 0x00E4DFE0;
    case kckMenuBarSelected:
    case kckPopupSelected: return 0x00B8A3A3;
    case kckPanelCaptionLight: return 0x00F0E6E6;
    case kckPanelCaptionDark: return 0x00ADA3A3;
    default: return TTeThemeLuna::BaseColor(Kind);  // the rest of the table is Luna's
  }
}
