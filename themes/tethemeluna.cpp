// The theme "Luna": its skins, its tables and its form frame.  The menus and control parts are in
// tethemeluna_controls.cpp.
//
// Sections: registration / skins / tables / form frame.
#include "themes/tethemeluna.h"

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/TypInfo.h"
#include "themes/tethemeparts.h"

// ============================================================================ registration

const TClassInfo& TTeThemeLuna::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemeLuna, TTeTheme>("TTeThemeLuna");
  return info;
}

const TTeThemeClass& TTeThemeLuna::ThemeClass() {
  static const TTeThemeClass cls = MakeThemeClass<TTeThemeLuna>("Luna", [] { return true; });
  return cls;
}

// ============================================================================ skins

namespace {
// The four pictures, written at build time by tools/luna_skins.
#include "themes/skins/luna_skins.inc"

const TResourceRegistration kLunaMain(RT_RCDATA, "XP_MAIN", kSkin_XP_MAIN, sizeof kSkin_XP_MAIN);
const TResourceRegistration kLunaSecond(RT_RCDATA, "XP_MAIN1", kSkin_XP_MAIN1, sizeof kSkin_XP_MAIN1);
const TResourceRegistration kMetalMain(RT_RCDATA, "XP_METAL_MAIN", kSkin_XP_METAL_MAIN,
                                       sizeof kSkin_XP_METAL_MAIN);
const TResourceRegistration kMetalSecond(RT_RCDATA, "XP_METAL_MAIN1", kSkin_XP_METAL_MAIN1,
                                         sizeof kSkin_XP_METAL_MAIN1);

// Every cell is cut at a fixed place, so a picture of another size is refused before it is decoded:
// it would cut the wrong pixels, and a hostile header could ask for a huge surface.
struct TSkinSize {
  int32_t Width, Height;
};
constexpr TSkinSize kMainSize{190, 372}, kSecondSize{196, 435};

// One skin from its resource: a missing resource raises EResNotFound to the caller; a picture that
// is damaged or of the wrong size leaves the skin empty and says why in Error.
std::unique_ptr<TTeBitmap> LoadSkin(const char* Name, TSkinSize Size, bool KeyBottomLeft, AnsiString& Error) {
  auto skin = std::make_unique<TTeBitmap>();
  TResourceStream stream(Name, RT_RCDATA);
  try {
    // A skin is at least a header and its palette block: 128 bytes, the mark 12 and 768 bytes.
    constexpr int64_t kHeader = 128, kPalette = 769;
    uint8_t header[12] = {};
    if (stream.Size() < kHeader + kPalette || stream.Read(header, sizeof header) != int32_t(sizeof header))
      throw EReadError("the picture is truncated");
    auto word = [&](int at) { return int32_t(header[at] | (header[at + 1] << 8)); };
    if (header[0] != 10 && header[0] != 205) throw EReadError("the picture is not a PCX image");
    const int32_t w = word(8) - word(4) + 1, h = word(10) - word(6) + 1;
    if (w != Size.Width || h != Size.Height)
      throw EReadError(Format("the picture is %d x %d, not %d x %d", {w, h, Size.Width, Size.Height}));
    uint8_t mark = 0;
    stream.SetPosition(stream.Size() - kPalette);
    if (stream.Read(&mark, 1) != 1 || mark != 12) throw EReadError("the picture has no palette");
    stream.SetPosition(0);
    skin->LoadFromPcx(&stream);
  } catch (const EResNotFound&) {
    throw;
  } catch (const Exception& e) {
    if (Error.empty()) Error = AnsiString("Skin \"") + Name + "\" refused: " + e.Message;
    return std::make_unique<TTeBitmap>();
  }
  if (!skin->Empty()) skin->MakeColorTransparent(skin->GetPixel(0, KeyBottomLeft ? skin->Height() - 1 : 0));
  return skin;
}
}  // namespace

TTeThemeLuna::TTeThemeLuna() { LoadBitmaps(); }

TTeThemeLuna::~TTeThemeLuna() = default;

void TTeThemeLuna::LoadBitmaps() { LoadSkins("XP_MAIN", "XP_MAIN1", false); }

void TTeThemeLuna::LoadSkins(const char* MainName, const char* SecondName, bool SecondKeyBottomLeft) {
  // Both pictures are complete before either replaces the skins held, so a failure keeps the old pair.
  AnsiString error;
  std::unique_ptr<TTeBitmap> main = LoadSkin(MainName, kMainSize, false, error);
  std::unique_ptr<TTeBitmap> second = LoadSkin(SecondName, kSecondSize, SecondKeyBottomLeft, error);
  cuts_.clear();
  second_.reset();
  main_ = std::move(main);
  second_ = std::move(second);
  skinError_ = error;
}

void TTeThemeLuna::Changed() {
  LoadBitmaps();
  main_->ChangeHue(GetDeltaHue());
  second_->ChangeHue(GetDeltaHue());
  main_->ChangeBrightness(GetDeltaBrightness());
  second_->ChangeBrightness(GetDeltaBrightness());
  cuts_.clear();
}

// ============================================================================ tables

namespace {
using namespace te_parts;

constexpr int32_t kLunaMetrics[30] = {3,  2,  29, 19, 10, 21, 21, 14, 14, 4,  4,  3,  3,  3,  22,
                                      17, 16, 16, 16, 16, 11, 22, 4,  22, 17, 17, 2,  21, 15, 11};
}  // namespace

int32_t TTeThemeLuna::GetMetric(TTeMetricKind Kind) { return Kind < 30 ? kLunaMetrics[Kind] : 0; }

TColor TTeThemeLuna::BaseColor(TTeColorKind Kind) {
  switch (Kind) {
    case kckCaptionTextShadow: return 0x00000000;
    case kckActiveCaptionText:
    case kckInactiveCaptionText: return 0x00FFFFFF;
    case kckWindow: return 0x00F7FBFF;
    case kckFrame: return 0x00C56A31;
    case kckPressed: return 0x0021C321;
    case kckDisabled: return 0x00FBFEFE;
    case kckDisabledFrame: return 0x00B1C5C5;
    case kckFace: return 0x00DEEBEF;
    case kckMenuFrame: return 0x00808080;
    case kckMenuBar: return 0x00FFFFFF;
    case kckMenuBarSelected: return 0x00C56A31;
    case kckPopupMenu: return 0x00FFFFFF;
    case kckPopupSelected: return 0x00C56A31;
    case kckMenuBarText: return 0x00000000;
    case kckMenuBarSelectedText: return 0x00FFFFFF;
    case kckPopupText: return 0x00000000;
    case kckPopupSelectedText: return 0x00FFFFFF;
    case kckDisabledText: return 0x00808080;
    case kckPanelCaptionText: return 0x00000000;
    case kckPanelCaptionLight: return 0x00FFCE95;
    case kckPanelCaptionDark: return 0x00C56A31;
    // Both captions, kind 4, the hot colour and every kind above the table: the fallback pixel
    // taken as a colour, which resolves through its lowest byte to the scroll-bar colour.
    default: return TColor(FallbackPixel);
  }
}

TColor TTeThemeLuna::GetColor(TTeColorKind Kind) { return ShiftedColor(BaseColor(Kind)); }

AnsiString TTeThemeLuna::GetFontName(TTeFontKind) { return "Tahoma"; }

int32_t TTeThemeLuna::GetFontSize(TTeFontKind Kind) { return Kind == kfkCaption ? 10 : 8; }

TFontStyles TTeThemeLuna::GetFontStyle(TTeFontKind Kind) {
  return Kind == kfkCaption || Kind == kfkToolCaption ? TFontStyles{fsBold} : TFontStyles{};
}

// ============================================================================ form frame

void TTeThemeLuna::DrawCaption(TCanvas* Canvas, int32_t Width, int32_t Height, const TRect&, bool Active,
                               TTeBorderStyle BorderStyle) {
  TTeBitmap* skin = Active ? main_.get() : second_.get();
  const int32_t K = GetMetric(kmkCaptionCornerWidth);
  // The panel's right edge, the depth of its frame edges, the caption height and the row where the
  // bottom edge starts, for a standard frame (at x = 0) or a tool window's (at x = 66).
  int32_t x0, right, B, C, bottom, edgeRight;
  if (BorderStyle == kbsStandard) {
    x0 = 0, right = 66, B = GetMetric(kmkFrameBorder), C = GetMetric(kmkCaptionHeight), bottom = 57;
    edgeRight = 63;  // the bottom-right corner's source column
  } else if (BorderStyle == kbsToolWindow) {
    x0 = 66, right = 131, B = GetMetric(kmkToolFrameBorder), C = GetMetric(kmkToolCaptionHeight), bottom = 49;
    edgeRight = 130;
  } else {
    return;
  }
  // The standard frame's right edge column and bottom-edge end come from the 66-wide panel; the
  // tool window's from its 65 used columns.
  const int32_t sideRight = BorderStyle == kbsStandard ? 66 - B : 130;
  const int32_t bottomEnd = BorderStyle == kbsStandard ? 62 : 131 - B;
  const int32_t topRow = BorderStyle == kbsStandard ? 29 : C;
  auto at = [&](const TRect& src, int32_t x, int32_t y) { skin->DrawRect(Canvas, x, y, src, false); };
  auto into = [&](const TRect& src, const TRect& dst) { skin->StretchDraw(Canvas, dst, src, false); };
  at(Rect(x0, 0, x0 + K, C), 0, 0);
  into(Rect(x0 + K, 0, right - K, C), Rect(K, 0, Width - K, C));
  at(Rect(right - K, 0, right, C), Width - K, 0);
  at(Rect(x0, bottom, x0 + B, bottom + B), 0, Height - B);
  into(Rect(x0 + B, bottom, bottomEnd, bottom + B), Rect(B, Height - B, Width - B, Height));
  at(Rect(edgeRight, bottom, edgeRight + B, bottom + B), Width - B, Height - B);
  at(Rect(x0, topRow, x0 + B, topRow + B), 0, C);
  into(Rect(x0, topRow + B, x0 + B, bottom), Rect(0, C + B, B, Height - B));
  at(Rect(sideRight, topRow, sideRight + B, topRow + B), Width - B, C);
  into(Rect(sideRight, topRow + B, sideRight + B, bottom), Rect(Width - B, C + B, Width, Height - B));
}

void TTeThemeLuna::DrawCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeCaptionButtonKind Kind, bool Hot,
                                     bool Pressed, bool Active, TTeBorderStyle BorderStyle) {
  TTeBitmap* skin = Active ? main_.get() : second_.get();
  if (Kind == kcbClose && BorderStyle == kbsToolWindow) {
    const int32_t x = Pressed ? 94 : Hot ? 80 : 66;
    return skin->DrawRect(
        Canvas, Rect.Left, Rect.Top,
        ::Rect(x, 70, x + GetMetric(kmkToolButtonWidth), 70 + GetMetric(kmkToolButtonHeight)), false);
  }
  if (Kind == kcbClose && BorderStyle != kbsStandard) return;
  int32_t y;
  switch (Kind) {
    case kcbClose: y = 70; break;
    case kcbHelp: y = 100; break;
    case kcbMaximize: y = 130; break;
    case kcbMinimize: y = 160; break;
    case kcbRestore: y = 190; break;
    case kcbRolldown: y = 220; break;
    case kcbTray: y = 250; break;
    case kcbRollup: y = 280; break;
    default: return;  // no cell for kinds past the table
  }
  const int32_t x = Pressed ? 42 : Hot ? 21 : 0;
  skin->DrawRect(Canvas, Rect.Left, Rect.Top,
                 ::Rect(x, y, x + GetMetric(kmkCaptionButtonWidth), y + GetMetric(kmkCaptionButtonHeight)),
                 false);
}

HRGN TTeThemeLuna::CreateFormRegion(int32_t Width, int32_t Height, TTeBorderStyle BorderStyle) {
  HRGN region = CreateRectRgn(0, 0, Width, Height);
  if (BorderStyle != kbsStandard) return region;
  // The caption picture's rounded corners: these pixels are its key colour.
  static constexpr int32_t kCorner[4][2] = {{5, 1}, {3, 2}, {2, 3}, {1, 5}};
  for (const auto& c : kCorner)
    for (const TRect r : {::Rect(0, 0, c[0], c[1]), ::Rect(Width - c[0], 0, Width, c[1])}) {
      HRGN cut = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
      CombineRgn(region, region, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  return region;
}
