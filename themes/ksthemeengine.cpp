// The theme engine and the list of theme classes.
//
// Sections: theme class list / TTeThemeEngine: properties / theme selection / stored theme class /
// form update.
#include "themes/ksthemeengine.h"

#include <utility>

#include "platform/os/user/User.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Forms.h"
#include "themes/tethemecoolflat.h"
#include "themes/tethemeflat.h"
#include "themes/tethemehighlight.h"
#include "themes/tethemekde.h"
#include "themes/tethemelines.h"
#include "themes/tethemeluna.h"
#include "themes/tethememetalluna.h"
#include "themes/tethemeofficexp.h"
#include "themes/tethemestd.h"

// ============================================================================ theme class list

namespace {
std::vector<const TTeThemeClass*>& Classes() {
  static std::vector<const TTeThemeClass*> list;
  return list;
}
}  // namespace

const std::vector<const TTeThemeClass*>& ThemeClassList() { return Classes(); }

void RegisterThemeClass(const TTeThemeClass& ThemeClass) { Classes().push_back(&ThemeClass); }

void FinalizeThemeClassList() { Classes().clear(); }

void RegisterThemeClasses() {
  if (!Classes().empty()) return;
  RegisterThemeClass(TTeTheme::ThemeClass());
  RegisterThemeClass(TTeThemeKDE::ThemeClass());
  RegisterThemeClass(TTeThemeFlat::ThemeClass());
  RegisterThemeClass(TTeThemeOfficeXP::ThemeClass());
  RegisterThemeClass(TTeThemeCoolFlat::ThemeClass());
  RegisterThemeClass(TTeThemeStd::ThemeClass());
  RegisterThemeClass(TTeThemeLuna::ThemeClass());
  RegisterThemeClass(TTeThemeMetalLuna::ThemeClass());
  RegisterThemeClass(TTeThemeHighlight::ThemeClass());
  RegisterThemeClass(TTeThemeLines::ThemeClass());
}

// ============================================================================ TTeThemeEngine: properties

const TClassInfo& TTeThemeEngine::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeEngine, TComponent>("TTeThemeEngine")
          .Prop("ColorAutoChanging", &TTeThemeEngine::GetColorAutoChanging, &TTeThemeEngine::SetColorAutoChanging)
          .Prop("DeltaBrightness", &TTeThemeEngine::GetDeltaBrightness, &TTeThemeEngine::SetDeltaBrightness)
          .Prop("DeltaHue", &TTeThemeEngine::GetDeltaHue, &TTeThemeEngine::SetDeltaHue)
          .Prop("Version", &TTeThemeEngine::GetVersion, &TTeThemeEngine::SetVersion);
  return info;
}

namespace {
// Engines stored in window definitions are made by class name.
struct TEngineUnit {
  TEngineUnit() { RegisterClass(TTeThemeEngine::ClassInfo()); }
};
const TEngineUnit engineUnit;
}  // namespace

// The class list is complete before the first engine reads its stored theme.
TTeThemeEngine::TTeThemeEngine(TComponent* AOwner) : TComponent(AOwner), theme_(new TTeTheme()) {
  RegisterThemeClasses();
}

// The adapters are told that the engine goes only after this destructor: marked as going, and
// without its theme, it answers none of them with what is freed.
TTeThemeEngine::~TTeThemeEngine() {
  Destroying();
  delete std::exchange(theme_, nullptr);
}

void TTeThemeEngine::SetTheme(TTeTheme* Value) {
  if (Value != theme_) delete theme_;
  theme_ = Value;
  UpdateForms();
}

void TTeThemeEngine::SetDeltaHue(int32_t Value) {
  if (Value == deltaHue_) return;
  deltaHue_ = Value;
  if (!ThemeAvailable()) return;
  theme_->SetDeltaHue(Value);
  if (!ComponentState().Contains(csLoading)) UpdateForms();
}

void TTeThemeEngine::SetDeltaBrightness(int32_t Value) {
  if (Value == deltaBrightness_) return;
  deltaBrightness_ = Value;
  if (!ThemeAvailable()) return;
  theme_->SetDeltaBrightness(Value);
  if (!ComponentState().Contains(csLoading)) UpdateForms();
}

// ============================================================================ theme selection

void TTeThemeEngine::SetThemeClass(const TTeThemeClass& ThemeClass) {
  for (const TTeThemeClass* cls : ThemeClassList()) {
    if (cls != &ThemeClass) continue;
    TTeTheme* fresh = cls->Create();
    delete theme_;
    theme_ = fresh;
    break;
  }
  if (ThemeAvailable()) theme_->SetDeltaHue(deltaHue_);
  if (ThemeAvailable()) theme_->SetDeltaBrightness(deltaBrightness_);
  UpdateForms();
}

// ============================================================================ stored theme class

void TTeThemeEngine::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineBinaryProperty("ThemeClass", TStreamProc(this, &TTeThemeEngine::ReadThemeClass),
                              TStreamProc(this, &TTeThemeEngine::WriteThemeClass), true);
}

// A damaged value selects nothing and keeps the theme held: the window still opens, in its plain look.
void TTeThemeEngine::ReadThemeClass(TStream* Stream) {
  try {
    int32_t n = 0;
    if (Stream->Read(&n, 4) != 4) n = 0;
    // A length beyond what the value holds is damage; refuse it before making room for it.
    if (n < 0 || n > Stream->Size() - Stream->Position()) return;
    AnsiString name(size_t(n), '\0');
    if (n > 0 && Stream->Read(name.data(), n) != n) return;
    for (const TTeThemeClass* cls : ThemeClassList()) {
      if (cls->GetName() != name) continue;
      SetThemeClass(*cls);
      return;
    }
  } catch (...) {
    // The engine keeps the theme it holds.
  }
}

void TTeThemeEngine::WriteThemeClass(TStream* Stream) {
  if (!theme_) return;
  const AnsiString name = theme_->GetName();
  const auto n = int32_t(name.size());
  Stream->Write(&n, 4);
  if (n > 0) Stream->Write(name.data(), n);
}

// ============================================================================ form update

void TTeThemeEngine::UpdateForms() {
  if (!Screen) return;
  for (int32_t i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (colorAutoChanging_)
      form->SetColor(ThemeAvailable() && !ComponentState().Contains(csDesigning) ? theme_->GetColor(kckWindow)
                                                                                 : clBtnFace);
    for (int32_t c = 0; c < form->ComponentCount(); ++c) {
      auto* frame = dynamic_cast<TTeThemeFrameLink*>(form->Components(c));
      if (frame && frame->LinkedThemeEngine() == this) frame->RefreshThemedFrame();
    }
    if (form->GetFormStyle() == fsMDIForm && form->ClientHandle()) {
      const RECT all{0, 0, Screen->Width(), Screen->Height()};
      InvalidateRect(form->ClientHandle(), &all, TRUE);
    }
  }
}
