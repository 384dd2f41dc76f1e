// The theme interface: one drawing slot per part of a themed control, and the metric, colour and
// font queries selected by small kind numbers.  TTeTheme itself is "No Theme": it draws nothing and
// answers IsAvailable false, so every adapter keeps its own look until an engine selects a theme.
//
// Sections: kinds / theme class references / TTeTheme.
//
// Thread contract: UI thread only.
#pragma once

#include <cstdint>

#include "platform/runtime/Persistent.h"
#include "platform/ui/ComBars.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdButtons.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_forms.h"

class TTeCustomItem;
class TTeStatusPanel;
class TTeTheme;

// ============================================================================ kinds

enum TTeMetricKind : uint8_t {
  kmkFrameBorder,
  kmkToolFrameBorder,
  kmkCaptionHeight,
  kmkToolCaptionHeight,
  kmkCaptionCornerWidth,
  kmkCaptionButtonWidth,
  kmkCaptionButtonHeight,
  kmkToolButtonWidth,
  kmkToolButtonHeight,
  kmkCaptionIndent,
  kmkCaptionTop,
  kmkCaptionButtonSpacing,
  kmkToolCaptionIndent,
  kmkToolCaptionTop,
  kmkMenuItemHeight,
  kmkReserved15,
  kmkCheckBoxWidth,
  kmkCheckBoxHeight,
  kmkRadioButtonWidth,
  kmkRadioButtonHeight,
  kmkReserved20,
  kmkReserved21,
  kmkReserved22,
  kmkReserved23,
  kmkReserved24,
  kmkScrollButtonSize,
  kmkTabMargin,
  kmkTabHeight,
  kmkComboButtonWidth,
  kmkReserved29
};

enum TTeColorKind : uint8_t {
  kckActiveCaption,
  kckInactiveCaption,
  kckCaptionTextShadow,
  kckActiveCaptionText,
  kckReserved4,
  kckInactiveCaptionText,
  kckWindow,
  kckFrame,
  kckPressed,
  kckDisabled,
  kckDisabledFrame,
  kckFace,
  kckHot,
  kckMenuFrame,
  kckMenuBar,
  kckMenuBarSelected,
  kckPopupMenu,
  kckPopupSelected,
  kckMenuBarText,
  kckMenuBarSelectedText,
  kckPopupText,
  kckPopupSelectedText,
  kckDisabledText,
  kckPanelCaptionText,
  kckPanelCaptionLight,
  kckPanelCaptionDark
};

enum TTeFontKind : uint8_t { kfkCaption, kfkToolCaption, kfkMenuBar, kfkPopupMenu, kfkPanelCaption };

// Disabled wins over every other state; Focused is also the selected tab.
enum TTeDrawState : uint8_t { kdsNormal, kdsHot, kdsPressed, kdsDisabled, kdsFocused, kdsDefault };

// Restore is the minimize button of a minimized form and the maximize button of a maximized one;
// Rolldown the roll-up button of a rolled-up form.
enum TTeCaptionButtonKind : uint8_t {
  kcbClose,
  kcbHelp,
  kcbMinimize,
  kcbMaximize,
  kcbRestore,
  kcbRollup,
  kcbRolldown,
  kcbTray
};

// ============================================================================ theme class references

// A theme class as the engine's list keeps it: its name and availability are asked without an
// instance, and Create makes one.  Two references are the same class when they are the same object.
struct TTeThemeClass {
  const char* Name;
  bool (*Available)();
  TTeTheme* (*Make)();
  AnsiString GetName() const { return Name; }
  bool IsAvailable() const { return Available(); }
  TTeTheme* Create() const { return Make(); }
};

// Declares a theme class's class reference; the class defines ThemeClass() with MakeThemeClass.
#define TE_THEME_CLASS(T)                                                             \
 public:                                                                              \
  static const TTeThemeClass& ThemeClass();                                           \
  const TTeThemeClass& ThemeClassType() const override { return T::ThemeClass(); }    \
                                                                                      \
 private:

template <class T>
TTeThemeClass MakeThemeClass(const char* Name, bool (*Available)()) {
  return TTeThemeClass{Name, Available, []() -> TTeTheme* { return new T(); }};
}

// The system locale reads right to left (Arabic, Hebrew, ...).  No locale here is one; tests set it.
extern bool SysLocaleMiddleEast;

// ============================================================================ TTeTheme

class TTeTheme : public TPersistent {
  PL_CLASS(TTeTheme)

 public:
  TTeTheme() = default;
  ~TTeTheme() override = default;
  TTeTheme(const TTeTheme&) = delete;
  TTeTheme& operator=(const TTeTheme&) = delete;

  static const TTeThemeClass& ThemeClass();
  virtual const TTeThemeClass& ThemeClassType() const { return ThemeClass(); }
  // The class-level questions, asked of an instance through its class.
  AnsiString GetName() const { return ThemeClassType().GetName(); }
  bool IsAvailable() const { return ThemeClassType().IsAvailable(); }

  // Runs after each effective change of a shift; themes that cache coloured images rebuild them.
  virtual void Changed() {}

  virtual int32_t GetMetric(TTeMetricKind Kind);
  virtual TColor GetColor(TTeColorKind Kind);
  virtual AnsiString GetFontName(TTeFontKind Kind);
  virtual int32_t GetFontSize(TTeFontKind Kind);
  virtual TFontStyles GetFontStyle(TTeFontKind Kind);
  virtual bool CaptionTextShadow() { return true; }

  virtual void DrawCaptionButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeCaptionButtonKind /*Kind*/,
                                 bool /*Hot*/, bool /*Pressed*/, bool /*Active*/, TTeBorderStyle /*BorderStyle*/) {}
  virtual void DrawCaption(TCanvas* /*Canvas*/, int32_t /*Width*/, int32_t /*Height*/, const TRect& /*BorderRect*/,
                           bool /*Active*/, TTeBorderStyle /*BorderStyle*/) {}
  virtual void MeasureMenuBarItem(TCanvas* /*Canvas*/, TTeCustomItem* /*Item*/, int32_t& /*Width*/,
                                  int32_t& /*Height*/) {}
  virtual void MeasurePopupMenuItem(TCanvas* /*Canvas*/, TTeCustomItem* /*Item*/, int32_t& /*Width*/,
                                    int32_t& /*Height*/) {}
  virtual void DrawMenuBarBackground(TCanvas* /*Canvas*/, int32_t /*Width*/, int32_t /*Height*/) {}
  virtual void DrawMenuBarItem(TCanvas* /*Canvas*/, TTeCustomItem* /*Item*/, const TRect& /*Rect*/,
                               bool /*Selected*/, bool /*Hot*/) {}
  virtual void DrawMenuBarSysItem(TCanvas* /*Canvas*/, TTeCustomItem* /*Item*/, const TRect& /*Rect*/,
                                  bool /*Selected*/, bool /*Hot*/) {}
  virtual void DrawPopupMenuBackground(TCanvas* /*Canvas*/, int32_t /*Width*/, int32_t /*Height*/) {}
  virtual void DrawPopupMenuItem(TCanvas* /*Canvas*/, TTeCustomItem* /*Item*/, const TRect& /*Rect*/,
                                 bool /*Selected*/, bool /*Hot*/) {}
  // Direction 1 up, 2 down.
  virtual void DrawMenuScrollButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, uint8_t /*Direction*/,
                                    bool /*Hot*/) {}
  virtual void DrawButton(TCanvas* /*Canvas*/, int32_t /*Width*/, int32_t /*Height*/, TTeDrawState /*State*/) {}
  virtual void DrawCheckBox(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeDrawState /*State*/,
                            TCheckBoxState /*CheckState*/) {}
  virtual void DrawRadioButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeDrawState /*State*/,
                               bool /*Checked*/) {}
  // PointerKind 0 rectangle, 1 and 2 pointed.
  virtual void DrawTrackBarThumb(TCanvas* /*Canvas*/, const TRect& /*Rect*/, bool /*Vertical*/,
                                 uint8_t /*PointerKind*/, TTeDrawState /*State*/) {}
  virtual void DrawTrackBarChannel(TCanvas* /*Canvas*/, const TRect& /*Rect*/, const TRect& /*SelRect*/) {}
  virtual void DrawProgressBarFrame(TCanvas* /*Canvas*/, const TRect& /*Rect*/) {}
  virtual void DrawProgressBar(TCanvas* /*Canvas*/, const TRect& /*Rect*/, const TRect& /*BarRect*/,
                               bool /*Vertical*/, bool /*Smooth*/) {}
  // Spare is read by no theme.
  virtual void DrawPanel(TCanvas* /*Canvas*/, const TRect& /*Rect*/, bool /*Border*/, uint8_t /*Spare*/) {}
  virtual void DrawPanelCaption(TCanvas* /*Canvas*/, const TRect& /*Rect*/, const WideString& /*Text*/) {}
  // Kind 1 a close glyph, otherwise an arrow.
  virtual void DrawPanelButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, uint8_t /*Kind*/,
                               TTeDrawState /*State*/, bool /*ArrowDown*/) {}
  // Caption is empty when the box shows none.
  virtual void DrawGroupBox(TCanvas* /*Canvas*/, const TRect& /*FrameRect*/, const TRect& /*CaptionRect*/,
                            const WideString& /*Caption*/) {}
  virtual void DrawScrollBarTrack(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TScrollBarKind /*Kind*/) {}
  // Up: the line-up or line-left button.
  virtual void DrawScrollBarButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TScrollBarKind /*Kind*/,
                                   bool /*Up*/, TTeDrawState /*State*/) {}
  virtual void DrawScrollBarThumb(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TScrollBarKind /*Kind*/,
                                  TTeDrawState /*State*/) {}
  virtual void DrawTabControlBody(TCanvas* /*Canvas*/, const TRect& /*Rect*/) {}
  virtual void DrawTab(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTabPosition /*TabPosition*/,
                       TTeDrawState /*State*/) {}
  // Left: the scroll-left button.
  virtual void DrawTabScrollButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, bool /*Left*/,
                                   TTabPosition /*TabPosition*/, TTeDrawState /*State*/) {}
  virtual void DrawEditFrame(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeDrawState /*State*/) {}
  virtual void DrawComboButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeDrawState /*State*/) {}
  virtual void DrawSpeedButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeDrawState /*State*/, bool /*Flat*/,
                               bool /*Down*/) {}
  virtual void DrawSpeedButtonChevron(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeDrawState /*State*/,
                                      bool /*Flat*/, bool /*Down*/) {}
  virtual void DrawFlatFace(TCanvas* /*Canvas*/, const TRect& /*Rect*/) {}
  virtual void DrawGripBand(TCanvas* /*Canvas*/, const TRect& /*Rect*/, const TRect& /*BandRect*/) {}
  virtual void DrawBarFace(TCanvas* /*Canvas*/, const TRect& /*Rect*/) {}
  // Spare is always 0 and read by no theme.
  virtual void DrawSpinButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeDrawState /*State*/,
                              uint8_t /*Spare*/) {}
  // Flags 4: face with a frame, else 2: pressed colour, else 1: hot colour, else window colour.
  virtual void DrawStateCell(TCanvas* /*Canvas*/, const TRect& /*Rect*/, uint8_t /*Flags*/) {}
  virtual void DrawSelectionCell(TCanvas* /*Canvas*/, const TRect& /*Rect*/, bool /*Active*/, bool /*Border*/) {}
  // State 0 to 5; Spare is read by no theme.
  virtual void DrawStateButton(TCanvas* /*Canvas*/, const TRect& /*Rect*/, uint8_t /*Spare*/, uint8_t /*State*/) {}
  virtual void DrawStatusBar(TCanvas* /*Canvas*/, const TRect& /*Rect*/) {}
  virtual void DrawSizeGrip(TCanvas* /*Canvas*/, const TRect& /*Rect*/) {}
  virtual void DrawStatusPanel(TCanvas* /*Canvas*/, const TRect& /*Rect*/, TTeStatusPanel* /*Panel*/) {}
  virtual void DrawFaceFrame(TCanvas* /*Canvas*/, const TRect& /*Rect*/, bool /*Enabled*/) {}
  // A region handle the caller owns, or 0 for none.
  virtual HRGN CreateFormRegion(int32_t /*Width*/, int32_t /*Height*/, TTeBorderStyle /*BorderStyle*/) {
    return nullptr;
  }

  int32_t GetDeltaHue() const { return deltaHue_; }
  void SetDeltaHue(int32_t Value);
  int32_t GetDeltaBrightness() const { return deltaBrightness_; }
  void SetDeltaBrightness(int32_t Value);
  TBiDiMode GetBiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode Value) { biDiMode_ = Value; }

  bool UseRightToLeftAlignment() const;
  bool UseRightToLeftReading() const;
  uint32_t DrawTextBiDiModeFlagsReadingOnly() const;
  uint32_t DrawTextBiDiModeFlags(uint32_t Flags) const;

 protected:
  // A base colour through the theme's shifts: hue (also when the shift is 0, which keeps the hue to
  // 255ths of a turn), then brightness.
  TColor ShiftedColor(TColor Base) const;

 private:
  int32_t deltaHue_ = 0;
  int32_t deltaBrightness_ = 0;
  TBiDiMode biDiMode_ = bdLeftToRight;
};
