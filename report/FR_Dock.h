// Tool-bar pieces of the engine's windows (the flat tool-bar button and the separator) and the
// store of window positions, kept per user under the engine's settings key.
//
// Thread contract: UI thread only.
#pragma once

#include "report/FR_Ctrls.h"

class TCustomForm;

// The settings key of the engine, below the current user; the program's title follows it.
extern const char* const RegRootKey;

// The alignment a tool-bar control takes inside a panel whose own parent aligns so: a vertical
// tool bar (left or right) stacks its controls from the top, any other lines them up from the left.
TAlign ChildAlign(TAlign ParentAlign);

class TfrTBButton : public TfrSpeedButton {
  PL_CLASS(TfrTBButton)
 public:
  explicit TfrTBButton(TComponent* AOwner);
  void SetParent(TWinControl* AParent) override;
};

class TfrTBSeparator : public TGraphicControl {
  PL_CLASS(TfrTBSeparator)
 public:
  explicit TfrTBSeparator(TComponent* AOwner);
  bool GetDrawBevel() const { return drawBevel_; }
  void SetDrawBevel(bool Value);
  void SetParent(TWinControl* AParent) override;
  void Paint() override;

 private:
  bool drawBevel_ = true;
};

// The window's bounds and maximized state in section "Form\" + its class name.
void SaveWindowPlacement(TCustomForm* Form);
// Restores them; values missing or unreadable keep the window's own.
void RestoreWindowPlacement(TCustomForm* Form);
