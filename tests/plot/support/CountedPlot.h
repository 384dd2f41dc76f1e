// A plot that counts its whole invalidations: what a repaint request of the plot came to.
#pragma once

#include "plot/iPlot.h"

class TCountedPlot : public TiPlot {
 public:
  using TiPlot::TiPlot;
  int Invalidations = 0;
  void Invalidate() override {
    ++Invalidations;
    TiPlot::Invalidate();
  }
};
