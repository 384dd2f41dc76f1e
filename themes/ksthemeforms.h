// The themed form frame: the theme draws the frame, caption, caption buttons and client
// background; the frame's widths, caption height and buttons come from the theme's metrics; the
// top sizing zone is the theme's border; the window region is the theme's.  Moving, sizing,
// window states and the system menu stay the skin's.
//
// Sections (ksthemeforms.cpp): engine and refresh / geometry / hit test / painting.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_forms.h"
#include "themes/ksthemecontrol.h"

class TTeThemeForm : public TTeThemed<TTeCustomForm>, public TTeThemeFrameLink {
  PL_CLASS(TTeThemeForm)
 public:
  explicit TTeThemeForm(TComponent* AOwner);

  void SetThemeEngine(TTeThemeEngine* Value) override;
  // After the theme or its shifts changed: the whole frame again, the form invalidated, and the
  // theme's reading order taken from the form.
  void UpdateFrame();
  // Every control of the form repaints.
  void UpdateControls();

  HRGN CreateRegion() override;
  TTeCustomItem* CreateItem(TComponent* AOwner) override;
  void GetButtonRect(TTeBorderIcon Kind, TRect& Rect) override;
  void GetBorderRect(TRect& Rect) override;
  void GetMaximizedRect(TRect& Rect) override;
  void PaintNonClient(TCanvas* Canvas) override;
  void PaintClientBackground() override;
  TTeFormHit HitTest(int32_t X, int32_t Y) override;
  void Loaded() override;

  TTeThemeEngine* LinkedThemeEngine() const override { return GetThemeEngine(); }
  void RefreshThemedFrame() override;

 private:
  bool Settled() const;
  // A maximized MDI child keeps the skin's own frame.
  bool OwnFrame();
  void PaintThemedCaption(TCanvas* Canvas, const TRect& CaptionText);
  void PaintThemedButton(TCanvas* Canvas, TTeBorderIcon Icon);
};
