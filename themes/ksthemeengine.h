// The theme engine: the non-visual component that gives a window its look.  It owns one theme
// object, chosen by name from the registered theme classes when its stored "ThemeClass" is read,
// and two colour shifts the theme applies to every colour it hands out.
//
// Sections: theme class list / themed frames the engine refreshes / TTeThemeEngine.
//
// Thread contract: UI thread only; the class list is filled at start-up, before any window exists.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "themes/ksthemethemes.h"

class TStream;

// ============================================================================ theme class list

// The registered theme classes in registration order (no duplicate check, no removal).
const std::vector<const TTeThemeClass*>& ThemeClassList();
void RegisterThemeClass(const TTeThemeClass& ThemeClass);
// Empties the list, as the program does when it stops.
void FinalizeThemeClassList();
// Registers every theme of the library, once, in the order window definitions rely on.
void RegisterThemeClasses();

// ============================================================================ themed frames

class TTeThemeEngine;

// A themed form frame: what the engine refreshes on every form when its theme or shifts change.
class TTeThemeFrameLink {
 public:
  virtual ~TTeThemeFrameLink() = default;
  virtual TTeThemeEngine* LinkedThemeEngine() const = 0;
  // Recalculates the frame, then re-reads the theme's frame and the colours of the controls.
  virtual void RefreshThemedFrame() = 0;
};

// ============================================================================ TTeThemeEngine

// The library version the engine and every themed control publish as "Version": always "3.2.0";
// a stored value is read and ignored.
using TTeThemeVersion = AnsiString;

class TTeThemeEngine : public TComponent {
  PL_CLASS(TTeThemeEngine)

 public:
  explicit TTeThemeEngine(TComponent* AOwner);
  ~TTeThemeEngine() override;

  // The held theme; never null unless a caller sets it so.
  TTeTheme* GetTheme() const { return theme_; }
  // Takes Value as the held theme and owns it (the one held before is freed), then updates the forms.
  void SetTheme(TTeTheme* Value);
  int32_t GetDeltaHue() const { return deltaHue_; }
  void SetDeltaHue(int32_t Value);
  int32_t GetDeltaBrightness() const { return deltaBrightness_; }
  void SetDeltaBrightness(int32_t Value);
  bool GetColorAutoChanging() const { return colorAutoChanging_; }
  void SetColorAutoChanging(bool Value) { colorAutoChanging_ = Value; }
  TTeThemeVersion GetVersion() const { return "3.2.0"; }
  void SetVersion(const TTeThemeVersion&) {}

  // Replaces the theme by a new instance of a registered class (an unregistered one changes
  // nothing), hands it the shifts, and updates the forms.
  void SetThemeClass(const TTeThemeClass& ThemeClass);
  // Re-colours every form of the screen (when ColorAutoChanging) and refreshes the themed frames
  // that use this engine.
  void UpdateForms();
  // A usable theme is held: the adapters draw through it only then.
  bool ThemeAvailable() const { return theme_ && theme_->IsAvailable(); }

  void DefineProperties(TFiler* Filer) override;

 private:
  void ReadThemeClass(TStream* Stream);
  void WriteThemeClass(TStream* Stream);

  TTeTheme* theme_;
  int32_t deltaHue_ = 0;
  int32_t deltaBrightness_ = 0;
  bool colorAutoChanging_ = true;
};

// What every themed control asks before it draws through Engine: an engine that is set, not on
// its way out and holding a usable theme.  An engine's free notifications run once its own part
// is gone, so only its component part is asked while it is being freed.
inline bool ThemeUsable(const TTeThemeEngine* Engine) {
  return Engine && !Engine->ComponentState().Contains(csDestroying) && Engine->ThemeAvailable();
}
