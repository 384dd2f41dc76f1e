// The themed label: it always paints as the label does; it carries an engine so that a window
// can give every control one.
//
// Thread contract: UI thread only.
#pragma once

#include "themed_controls/te_controls.h"
#include "themes/ksthemecontrol.h"

class TTeThemeLabel : public TTeThemed<TTeCustomLabel> {
  PL_CLASS(TTeThemeLabel)
 public:
  using TTeThemed::TTeThemed;
};
