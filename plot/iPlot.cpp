/*
 * Builds the plot component whose channels are TiPlotChannel objects, and fills each new instance
 * with its default items: a toolbar, a legend, one X axis, one Y axis, one channel, a data view, a
 * data cursor and a label named Title. The constructor wraps these additions in
 * BeginUpdate/EndUpdate and in DisableLayout/EnableLayout. On an exception it closes each bracket,
 * the inner one first, and then rethrows. GetChannel returns the channel at an index after
 * checking its class.
 */
#include "plot/iPlot.h"

#include <typeinfo>

#include "platform/runtime/TypInfo.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotLabel.h"
#include "plot/iPlotLegend.h"
#include "plot/iPlotMasterManager.h"

const TClassInfo& TiPlot::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiPlot, TiPlotComponent>("TiPlot");
  return info;
}

TiPlotChannel* TiPlot::GetChannel(int32_t Index) const {
  // Called for every point a program adds: the exact class needs no search of the hierarchy, not
  // even the one to the channels' common base.
  TiPlotObject* o = Master()->GetChannelManager()->Items(Index);
  if (o && typeid(*o) == typeid(TiPlotChannel)) return static_cast<TiPlotChannel*>(o);
  // Any other class goes through the base lookup and a checked cast. A null result, or one of an
  // unrelated class, raises EInvalidCast.
  auto* c = dynamic_cast<TiPlotChannel*>(TiPlotComponent::GetChannel(Index));
  if (!c) throw EInvalidCast("Invalid class typecast");
  return c;
}

TiPlot::TiPlot(TComponent* AOwner) : TiPlotComponent(AOwner) {
  BeginUpdate();
  try {
    // Set before AddChannel below, so that the channel class is in place when the first channel is
    // added.
    Master()->SetChannelClass(&PlotClassOf<TiPlotChannel>());
    DisableLayout();
    try {
      GetToolBar(AddToolBar())->SetZOrder(3);
      GetLegend(AddLegend())->SetZOrder(2);
      AddXAxis();
      AddYAxis();
      AddChannel();
      AddDataView();
      AddDataCursor();
      TiPlotLabel* title = GetLabel(AddLabel());
      title->SetZOrder(2);
      title->SetName("Title");
      title->SetCaption("Untitled");
      title->SetMarginBottom(0);
      RememberDefaultItems();
    } catch (...) {
      EnableLayout();
      throw;
    }
    EnableLayout();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
