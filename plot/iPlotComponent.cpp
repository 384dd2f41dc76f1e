/*
 * Runs a plot control that publishes its properties and events, keeps every plot object in
 * per-kind managers owned by one master manager, and forwards adding, deleting, finding and
 * streaming requests to them. Change and remove notices from the master become repaints and the
 * clearing of stale pointers. Small linear scrolls made while a point is being tracked are held
 * back until a timer fires or the next paint. Mouse, key and hint handling hit-test the object
 * list and pass input to the pressed object, the hovered object or the object manager. Painting
 * lays out the objects, draws data-view content in layer order clipped to the view, then draws
 * frame objects on top. Copy, image export, printing and streaming share the update lock and hide
 * the toolbars while they run.
 */
#include "plot/iPlotComponent.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "plot/iPlotAnnotation.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotDataView.h"
#include "plot/iPlotLabel.h"
#include "plot/iPlotLegend.h"
#include "plot/iPlotLimit.h"
#include "plot/iPlotPreview.h"
#include "plot/iPlotTable.h"
#include "widgets/iEditorBasicComponents.h"
#include "widgets/iVCLComponent.h"

// Each list gives the names of one enumeration's values position by position, in the order of the
// values.
PL_ENUM_NAMES(TiPlotFormStyle, "ipfsModal", "ipfsStayOnTop")
PL_ENUM_NAMES(TiPlotExportFormat, "ipefMetaFile", "ipefBitmap", "ipefJPEG")
PL_ENUM_NAMES(TiPlotDataFileColumnSeparator, "ipdfcsTab", "ipdfcsComma")
PL_ENUM_NAMES(TiPlotDataFileFormat, "ipdffText", "ipdffCompactInterval")

// Sections: published description / construction / per-kind operations / properties / events /
// axis services / painting / copy, save as image and printing / streaming.

// ============================================================================================
// published description
// ============================================================================================

namespace {

using PC = TiPlotComponent;

// Typed item access through a kind's manager; a wrong class is the framework's invalid cast.
template <class T>
T* PlotComponentItem(TiPlotObjectManagerCustom* Manager, int32_t Index) {
  // A kind whose manager is absent is reported as an index-out-of-bounds error that carries the
  // requested Index, so a null manager is never dereferenced.
  if (!Manager) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  // A null item fails the typeid test and then the dynamic_cast, and ends in EInvalidCast.
  TiPlotObject* o = Manager->Items(Index);
  // The exact class (the common case, once a point) needs no search of the hierarchy.
  if (o && typeid(*o) == typeid(T)) return static_cast<T*>(o);
  // The slower path accepts subclasses, so a request for TiPlotChannelCustom returns any derived
  // channel.
  auto* t = dynamic_cast<T*>(o);
  if (!t) throw EInvalidCast("Invalid class typecast");
  return t;
}

// An absent manager counts as zero items, so loops bounded by a count run zero times instead of
// failing.
int32_t PlotComponentCount(const TiPlotObjectManagerCustom* Manager) {
  return Manager ? Manager->Count() : 0;
}

}  // namespace

// The description is built once, as a function-local static, and the same reference is returned on
// every call. Each Default or Type follows the Prop it qualifies. The defaults for Width 500,
// Height 200, BackGroundColor 0, BorderStyle, AutoFrameRate and TabStop match what the constructor
// sets, so a change to one needs the same change to the other. LoggingActive is given only a
// getter.
const TClassInfo& TiPlotComponent::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<PC, TiCustomComponent>("TiPlotComponent")
          .Prop("DataViewZHorz", &PC::GetDataViewZHorz, &PC::SetDataViewZHorz)
          .Prop("DataViewZVert", &PC::GetDataViewZVert, &PC::SetDataViewZVert)
          .Prop("XYAxesReverse", &PC::GetXYAxesReverse, &PC::SetXYAxesReverse)
          .Default(false)
          .Prop("UserCanEditObjects", &PC::GetUserCanEditObjects, &PC::SetUserCanEditObjects)
          .Default(true)
          .Prop("UserCanAddRemoveChannels", &PC::GetUserCanAddRemoveChannels,
                &PC::SetUserCanAddRemoveChannels)
          .Default(false)
          .Prop("OuterMarginLeft", &PC::GetOuterMarginLeft, &PC::SetOuterMarginLeft)
          .Default(5)
          .Prop("OuterMarginTop", &PC::GetOuterMarginTop, &PC::SetOuterMarginTop)
          .Default(5)
          .Prop("OuterMarginRight", &PC::GetOuterMarginRight, &PC::SetOuterMarginRight)
          .Default(5)
          .Prop("OuterMarginBottom", &PC::GetOuterMarginBottom, &PC::SetOuterMarginBottom)
          .Default(5)
          .Prop("PrintOrientation", &PC::GetPrintOrientation, &PC::SetPrintOrientation)
          .Default(poLandscape)
          .Prop("PrintMarginLeft", &PC::GetPrintMarginLeft, &PC::SetPrintMarginLeft)
          .Prop("PrintMarginTop", &PC::GetPrintMarginTop, &PC::SetPrintMarginTop)
          .Prop("PrintMarginRight", &PC::GetPrintMarginRight, &PC::SetPrintMarginRight)
          .Prop("PrintMarginBottom", &PC::GetPrintMarginBottom, &PC::SetPrintMarginBottom)
          .Prop("PrintShowDialog", &PC::GetPrintShowDialog, &PC::SetPrintShowDialog)
          .Default(true)
          .Prop("PrintDocumentName", &PC::GetPrintDocumentName, &PC::SetPrintDocumentName)
          .Prop("PrinterName", &PC::GetPrinterName, &PC::SetPrinterName)
          .Prop("HintsPause", &PC::GetHintsPause, &PC::SetHintsPause)
          .Default(500)
          .Prop("HintsHidePause", &PC::GetHintsHidePause, &PC::SetHintsHidePause)
          .Default(2500)
          .Prop("HintsShow", &PC::GetHintsShow, &PC::SetHintsShow)
          .Default(true)
          .Object("HintsFont", &PC::GetHintsFont, &PC::SetHintsFont)
          .Prop("EditorFormStyle", &PC::GetEditorFormStyle, &PC::SetEditorFormStyle)
          .Prop("CopyToClipBoardFormat", &PC::GetCopyToClipBoardFormat, &PC::SetCopyToClipBoardFormat)
          .Prop("TitleVisible", &PC::GetTitleVisible, &PC::SetTitleVisible)
          .Default(true)
          .Prop("TitleText", &PC::GetTitleText, &PC::SetTitleText)
          .Object("TitleFont", &PC::GetTitleFont, &PC::SetTitleFont)
          .Prop("TitleMargin", &PC::GetTitleMargin, &PC::SetTitleMargin)
          .Prop("LogFileName", &PC::GetLogFileName, &PC::SetLogFileName)
          .Prop("LogBufferSize", &PC::GetLogBufferSize, &PC::SetLogBufferSize)
          .Default(0)
          .Prop("LoggingActive", &PC::GetLoggingActive)
          .Event("OnMouseDownChannel", &PC::OnMouseDownChannel)
          .Event("OnMouseDownXAxis", &PC::OnMouseDownXAxis)
          .Event("OnMouseDownYAxis", &PC::OnMouseDownYAxis)
          .Event("OnMouseDownDataCursor", &PC::OnMouseDownDataCursor)
          .Event("OnMouseDownDataView", &PC::OnMouseDownDataView)
          .Event("OnMouseDownLegend", &PC::OnMouseDownLegend)
          .Event("OnMouseDownLimit", &PC::OnMouseDownLimit)
          .Event("OnMouseDownAnnotation", &PC::OnMouseDownAnnotation)
          .Event("OnMouseMoveChannel", &PC::OnMouseMoveChannel)
          .Event("OnMouseMoveXAxis", &PC::OnMouseMoveXAxis)
          .Event("OnMouseMoveYAxis", &PC::OnMouseMoveYAxis)
          .Event("OnMouseMoveDataCursor", &PC::OnMouseMoveDataCursor)
          .Event("OnMouseMoveDataView", &PC::OnMouseMoveDataView)
          .Event("OnMouseMoveLegend", &PC::OnMouseMoveLegend)
          .Event("OnMouseMoveLimit", &PC::OnMouseMoveLimit)
          .Event("OnMouseMoveAnnotation", &PC::OnMouseMoveAnnotation)
          .Event("OnMouseUpChannel", &PC::OnMouseUpChannel)
          .Event("OnMouseUpXAxis", &PC::OnMouseUpXAxis)
          .Event("OnMouseUpYAxis", &PC::OnMouseUpYAxis)
          .Event("OnMouseUpDataCursor", &PC::OnMouseUpDataCursor)
          .Event("OnMouseUpDataView", &PC::OnMouseUpDataView)
          .Event("OnMouseUpLegend", &PC::OnMouseUpLegend)
          .Event("OnMouseUpLimit", &PC::OnMouseUpLimit)
          .Event("OnMouseUpAnnotation", &PC::OnMouseUpAnnotation)
          .Event("OnClickChannel", &PC::OnClickChannel)
          .Event("OnClickXAxis", &PC::OnClickXAxis)
          .Event("OnClickYAxis", &PC::OnClickYAxis)
          .Event("OnClickDataCursor", &PC::OnClickDataCursor)
          .Event("OnClickDataView", &PC::OnClickDataView)
          .Event("OnClickLegend", &PC::OnClickLegend)
          .Event("OnClickLimit", &PC::OnClickLimit)
          .Event("OnClickAnnotation", &PC::OnClickAnnotation)
          .Event("OnClickDataPoint", &PC::OnClickDataPoint)
          .Event("OnDblClickChannel", &PC::OnDblClickChannel)
          .Event("OnDblClickXAxis", &PC::OnDblClickXAxis)
          .Event("OnDblClickYAxis", &PC::OnDblClickYAxis)
          .Event("OnDblClickDataCursor", &PC::OnDblClickDataCursor)
          .Event("OnDblClickDataView", &PC::OnDblClickDataView)
          .Event("OnDblClickLegend", &PC::OnDblClickLegend)
          .Event("OnDblClickLimit", &PC::OnDblClickLimit)
          .Event("OnDblClickAnnotation", &PC::OnDblClickAnnotation)
          .Event("OnDblClickDataPoint", &PC::OnDblClickDataPoint)
          .Event("OnGotFocusChannel", &PC::OnGotFocusChannel)
          .Event("OnGotFocusXAxis", &PC::OnGotFocusXAxis)
          .Event("OnGotFocusYAxis", &PC::OnGotFocusYAxis)
          .Event("OnGotFocusDataCursor", &PC::OnGotFocusDataCursor)
          .Event("OnGotFocusDataView", &PC::OnGotFocusDataView)
          .Event("OnGotFocusLegend", &PC::OnGotFocusLegend)
          .Event("OnGotFocusAnnotation", &PC::OnGotFocusAnnotation)
          .Event("OnLostFocusChannel", &PC::OnLostFocusChannel)
          .Event("OnLostFocusXAxis", &PC::OnLostFocusXAxis)
          .Event("OnLostFocusYAxis", &PC::OnLostFocusYAxis)
          .Event("OnLostFocusDataCursor", &PC::OnLostFocusDataCursor)
          .Event("OnLostFocusDataView", &PC::OnLostFocusDataView)
          .Event("OnLostFocusLegend", &PC::OnLostFocusLegend)
          .Event("OnLostFocusAnnotation", &PC::OnLostFocusAnnotation)
          .Event("OnPopupMenuChannel", &PC::OnPopupMenuChannel)
          .Event("OnPopupMenuXAxis", &PC::OnPopupMenuXAxis)
          .Event("OnPopupMenuYAxis", &PC::OnPopupMenuYAxis)
          .Event("OnPopupMenuDataCursor", &PC::OnPopupMenuDataCursor)
          .Event("OnPopupMenuDataView", &PC::OnPopupMenuDataView)
          .Event("OnPopupMenuLegend", &PC::OnPopupMenuLegend)
          .Event("OnPopupMenuLimit", &PC::OnPopupMenuLimit)
          .Event("OnPopupMenuAnnotation", &PC::OnPopupMenuAnnotation)
          .Event("OnDataCursorChange", &PC::OnDataCursorChange)
          .Event("OnBeforeDataCursorUpdate", &PC::OnBeforeDataCursorUpdate)
          .Event("OnDataCursorCustomizeHint", &PC::OnDataCursorCustomizeHint)
          .Event("OnXAxisMinChange", &PC::OnXAxisMinChange)
          .Event("OnXAxisSpanChange", &PC::OnXAxisSpanChange)
          .Event("OnXAxisMinSpanChange", &PC::OnXAxisMinSpanChange)
          .Event("OnYAxisMinChange", &PC::OnYAxisMinChange)
          .Event("OnYAxisSpanChange", &PC::OnYAxisSpanChange)
          .Event("OnYAxisMinSpanChange", &PC::OnYAxisMinSpanChange)
          .Event("OnXAxisCustomizeLabel", &PC::OnXAxisCustomizeLabel)
          .Event("OnYAxisCustomizeLabel", &PC::OnYAxisCustomizeLabel)
          .Event("OnXAxisCustomizeHint", &PC::OnXAxisCustomizeHint)
          .Event("OnYAxisCustomizeHint", &PC::OnYAxisCustomizeHint)
          .Event("OnToolBarCustomizeHint", &PC::OnToolBarCustomizeHint)
          .Event("OnToolBarButtonClick", &PC::OnToolBarButtonClick)
          .Event("OnBeforeZoomBox", &PC::OnBeforeZoomBox)
          .Event("OnLimitLine1PositionChange", &PC::OnLimitLine1PositionChange)
          .Event("OnLimitLine2PositionChange", &PC::OnLimitLine2PositionChange)
          .Event("OnAnnotationCoordinatesChange", &PC::OnAnnotationCoordinatesChange)
          .Event("OnAnnotationCoordinatesChangeFinished", &PC::OnAnnotationCoordinatesChangeFinished)
          .Event("OnBeforePrint", &PC::OnBeforePrint)
          .Event("OnAfterPrint", &PC::OnAfterPrint)
          .Event("OnBeforeLoadProperties", &PC::OnBeforeLoadProperties)
          .Event("OnAfterLoadProperties", &PC::OnAfterLoadProperties)
          .Event("OnAfterSaveProperties", &PC::OnAfterSaveProperties)
          .Event("OnAfterLoadData", &PC::OnAfterLoadData)
          .Event("OnAfterSaveData", &PC::OnAfterSaveData)
          .Event("OnAfterOpenEditor", &PC::OnAfterOpenEditor)
          .Event("OnAfterCloseEditor", &PC::OnAfterCloseEditor)
          .Object("AnnotationDefaultFont", &PC::GetAnnotationDefaultFont, &PC::SetAnnotationDefaultFont)
          .Prop("AnnotationDefaultBrushStlye", &PC::GetAnnotationDefaultBrushStlye,
                &PC::SetAnnotationDefaultBrushStlye)
          .Prop("AnnotationDefaultBrushColor", &PC::GetAnnotationDefaultBrushColor,
                &PC::SetAnnotationDefaultBrushColor)
          .Type(ColorTypeInfo())
          .Prop("AnnotationDefaultPenStlye", &PC::GetAnnotationDefaultPenStlye,
                &PC::SetAnnotationDefaultPenStlye)
          .Prop("AnnotationDefaultPenColor", &PC::GetAnnotationDefaultPenColor,
                &PC::SetAnnotationDefaultPenColor)
          .Type(ColorTypeInfo())
          .Prop("AnnotationDefaultPenWidth", &PC::GetAnnotationDefaultPenWidth,
                &PC::SetAnnotationDefaultPenWidth)
          .Prop("ClipAnnotationsToAxes", &PC::GetClipAnnotationsToAxes, &PC::SetClipAnnotationsToAxes)
          .Prop("BackGroundGradientEnabled", &PC::GetBackGroundGradientEnabled,
                &PC::SetBackGroundGradientEnabled)
          .Prop("BackGroundGradientDirection", &PC::GetBackGroundGradientDirection,
                &PC::SetBackGroundGradientDirection)
          .Prop("BackGroundGradientStartColor", &PC::GetBackGroundGradientStartColor,
                &PC::SetBackGroundGradientStartColor)
          .Type(ColorTypeInfo())
          .Prop("BackGroundGradientStopColor", &PC::GetBackGroundGradientStopColor,
                &PC::SetBackGroundGradientStopColor)
          .Type(ColorTypeInfo())
          .Prop("DataFileColumnSeparator", &PC::GetDataFileColumnSeparator, &PC::SetDataFileColumnSeparator)
          .Prop("DataFileFormat", &PC::GetDataFileFormat, &PC::SetDataFileFormat)
          .Prop("BackGroundColor", &TiComponent::GetBackGroundColor, &TiComponent::SetBackGroundColor)
          .Default(0)
          .Type(ColorTypeInfo())
          .Prop("BorderStyle", &TiComponent::GetBorderStyle, &TiComponent::SetBorderStyle)
          .Default(ibsLowered)
          .Prop("AutoFrameRate", &TiComponent::GetAutoFrameRate, &TiComponent::SetAutoFrameRate)
          .Default(true)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(false)
          .Prop("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder)
          .Default(-1)
          .Prop("Width", &TControl::GetWidth, &TControl::SetWidth)
          .Default(500)
          .Type(ControlCoordTypeInfo())
          .Prop("Height", &TControl::GetHeight, &TControl::SetHeight)
          .Default(200)
          .Type(ControlCoordTypeInfo());
  return info;
}

// ============================================================================================
// construction
// ============================================================================================

TiPlotComponent::TiPlotComponent(TComponent* AOwner) : TiCustomComponent(AOwner) {
  // These values match the published defaults in ClassInfo.
  SetBounds(Left(), Top(), 500, 200);
  SetBackGroundColor(0);
  SetBorderStyle(ibsLowered);
  SetUpdateFrameRate(60);
  SetAutoFrameRate(true);
  SetTabStop(false);
  // The master is created before anything else touches it. Its change, remove and selection hooks
  // are the only way object changes reach repainting and the clearing of pointers.
  FMaster = std::make_unique<TiPlotMasterManager>(this);
  FMaster->OnChange = TNotifyEvent(this, &TiPlotComponent::ObjectChanged);
  FMaster->OnRemove = TNotifyEvent(this, &TiPlotComponent::ObjectRemoved);
  // A selection change invalidates at once. It does not go through ObjectChanged, so the hold on
  // tracked scrolls never delays it.
  FMaster->OnSelectionChanged = TNotifyEvent::Lambda([this](TObject*) { TiComponent::InvalidateNow(); });
  FPopupMenu = std::make_unique<TPopupMenu>(nullptr);
  FHintsFont = std::make_unique<TFont>();
  // Three 24x24 image lists are made here; ImageList and the ImageList0..2 stream properties index
  // into them.
  for (auto& list : FImageLists) {
    list = std::make_unique<TImageList>(nullptr);
    list->SetWidth(24);
    list->SetHeight(24);
  }
  FAnnotationDefaultFont = std::make_unique<TFont>();
  // New annotations take their font from this default (see AddAnnotation), so they start with
  // white text.
  FAnnotationDefaultFont->SetColor(0xFFFFFF);
  FMaster->SetUserCanEditObjects(true);
  // The component timer drives the hint, first to show it after the pause and then to hide it (see
  // HintTimerTick).
  OnTimer = TNotifyEvent(this, &TiPlotComponent::HintTimerTick);
}

// The hover pointer and reserved rects are dropped first. Objects are detached while the master
// still exists, before the master is reset.
TiPlotComponent::~TiPlotComponent() {
  FHoverObject = nullptr;
  FOccupiedRects.clear();
  if (FMaster && FMaster->GetObjectManager()) FMaster->GetObjectManager()->DetachAll();
  FMaster.reset();
}

// DisableLayout and EnableLayout switch the master's layout off and on, and are meant to be used
// as a pair.
void TiPlotComponent::DisableLayout() { FMaster->SetLayoutActive(false); }
void TiPlotComponent::EnableLayout() { FMaster->SetLayoutActive(true); }

// ============================================================================================
// per-kind operations
// ============================================================================================

int32_t TiPlotComponent::ToolBarCount() const { return PlotComponentCount(FMaster->GetToolBarManager()); }
// Every count goes through PlotComponentCount, so a kind without a manager reports zero.
int32_t TiPlotComponent::LegendCount() const { return PlotComponentCount(FMaster->GetLegendManager()); }
int32_t TiPlotComponent::TableCount() const { return PlotComponentCount(FMaster->GetTableManager()); }
int32_t TiPlotComponent::XAxisCount() const { return PlotComponentCount(FMaster->GetXAxisManager()); }
int32_t TiPlotComponent::YAxisCount() const { return PlotComponentCount(FMaster->GetYAxisManager()); }
int32_t TiPlotComponent::DataViewCount() const { return PlotComponentCount(FMaster->GetDataViewManager()); }
int32_t TiPlotComponent::DataCursorCount() const {
  return PlotComponentCount(FMaster->GetDataCursorManager());
}
int32_t TiPlotComponent::ChannelCount() const { return PlotComponentCount(FMaster->GetChannelManager()); }
int32_t TiPlotComponent::AnnotationCount() const {
  return PlotComponentCount(FMaster->GetAnnotationManager());
}
int32_t TiPlotComponent::LimitCount() const { return PlotComponentCount(FMaster->GetLimitManager()); }
int32_t TiPlotComponent::LabelCount() const { return PlotComponentCount(FMaster->GetLabelManager()); }

// Every typed getter throws when the index is out of range or the kind has no manager, and throws
// EInvalidCast when the item has the wrong class.
TiPlotToolBar* TiPlotComponent::GetToolBar(int32_t Index) const {
  return PlotComponentItem<TiPlotToolBar>(FMaster->GetToolBarManager(), Index);
}
TiPlotLegend* TiPlotComponent::GetLegend(int32_t Index) const {
  return PlotComponentItem<TiPlotLegend>(FMaster->GetLegendManager(), Index);
}
TiPlotTable* TiPlotComponent::GetTable(int32_t Index) const {
  return PlotComponentItem<TiPlotTable>(FMaster->GetTableManager(), Index);
}
TiPlotXAxis* TiPlotComponent::GetXAxis(int32_t Index) const {
  return PlotComponentItem<TiPlotXAxis>(FMaster->GetXAxisManager(), Index);
}
TiPlotYAxis* TiPlotComponent::GetYAxis(int32_t Index) const {
  return PlotComponentItem<TiPlotYAxis>(FMaster->GetYAxisManager(), Index);
}
TiPlotDataView* TiPlotComponent::GetDataView(int32_t Index) const {
  return PlotComponentItem<TiPlotDataView>(FMaster->GetDataViewManager(), Index);
}
TiPlotDataCursor* TiPlotComponent::GetDataCursor(int32_t Index) const {
  return PlotComponentItem<TiPlotDataCursor>(FMaster->GetDataCursorManager(), Index);
}
// Channels are typed as TiPlotChannelCustom, so every concrete channel class passes the cast.
TiPlotChannelCustom* TiPlotComponent::GetChannel(int32_t Index) const {
  return PlotComponentItem<TiPlotChannelCustom>(FMaster->GetChannelManager(), Index);
}
TiPlotAnnotation* TiPlotComponent::GetAnnotation(int32_t Index) const {
  return PlotComponentItem<TiPlotAnnotation>(FMaster->GetAnnotationManager(), Index);
}
TiPlotLimit* TiPlotComponent::GetLimit(int32_t Index) const {
  return PlotComponentItem<TiPlotLimit>(FMaster->GetLimitManager(), Index);
}
TiPlotLabel* TiPlotComponent::GetLabel(int32_t Index) const {
  return PlotComponentItem<TiPlotLabel>(FMaster->GetLabelManager(), Index);
}

// Every pointer that still names the removed object is cleared here. The recorded axis ranges are
// dropped as well, since they hold axis pointers. Because the ranges are now empty,
// ScrollBelowAPixel answers false until the next full paint records them again.
void TiPlotComponent::ObjectRemoved(TObject* Obj) {
  // A button inside an object goes with the object.
  if (Obj == FHoverObject || Obj == FHoverOwner) FHoverObject = FHoverOwner = nullptr;
  if (Obj == FPressedObject || Obj == FPressedOwner) FPressedObject = FPressedOwner = nullptr;
  if (Obj == FHintObject) FHintObject = nullptr;
  FShownRanges.clear();
}

void TiPlotComponent::ObjectChanged(TObject* Obj) {
  // The counter grows on every change, including changes held back during tracking.
  ++FObjectChanges;
  // FTrackingDepth above zero means a point is being tracked. The change is only noted here, and
  // EndPointTracking decides whether a repaint is needed.
  if (FTrackingDepth > 0) {
    // Decided when the point's tracking ends: a sub-pixel scroll may wait.
    FTrackingChanged = true;
    // The exact classes: the check runs for every point of a scrolling plot.
    if (!Obj || (typeid(*Obj) != typeid(TiPlotXAxis) && typeid(*Obj) != typeid(TiPlotYAxis)))
      FTrackingOther = true;
    return;
  }
  // Outside tracking, every change asks for a repaint.
  RequestRepaint();
}

// A strip chart scrolls its X axis with every point, a small part of a pixel at a time: repainted
// at the frame rate it would redraw the whole plot some sixty times a second to show what moved by
// less than a pixel.  Such a scroll waits until it adds up to a pixel, something else asks for a
// repaint, or kHeldScrollMs have passed; a point that leaves the row of the point before it (a new
// reading the user should see) is never held.  Only under the frame-rate gate: with AutoFrameRate
// off every change shows at once.
namespace {
// Dispatch recognises the held-scroll timer by this id and handles it itself.
constexpr UINT_PTR kPlotHeldScrollTimer = 0x504C;
// A held scroll waits at most this long before it is painted.
constexpr UINT kHeldScrollMs = 250;
}  // namespace

// Only the outermost end of tracking decides anything. With two nested trackings, the first end
// takes the depth from 2 to 1 and returns, and the second does the work. An end with no change
// recorded asks for nothing.
void TiPlotComponent::EndPointTracking(TiPlotChannelCustom* Channel) {
  if (FTrackingDepth > 0) --FTrackingDepth;
  if (FTrackingDepth > 0 || !FTrackingChanged) return;
  // The flags are read and reset before the decision, so the next tracked point starts with a
  // clean state whichever branch runs.
  const bool other = FTrackingOther;
  FTrackingChanged = FTrackingOther = false;
  // The repaint is held only when axes alone changed, a channel is known, every axis moved by less
  // than a pixel since the last paint, and the new point continues the row of the point before it.
  if (!other && Channel && ScrollBelowAPixel() && Channel->AddedPointContinuesRow()) {
    // The first scroll held since the last paint sets the deadline; without a timer nothing waits.
    if (FScrollHeld || SetTimer(Handle(), kPlotHeldScrollTimer, kHeldScrollMs, nullptr) != 0) {
      FScrollHeld = true;
      return;
    }
  }
  RequestRepaint();
}

// Each axis is compared with the range recorded at the last paint, not with its previous step, so
// small moves add up. Take span 100 over 500 pixels, which gives 5 pixels per unit. A min that has
// moved 0.15 since the paint is 0.75 px and is held. After a further 0.1 the total is 1.25 px, and
// the repaint goes ahead.
bool TiPlotComponent::ScrollBelowAPixel() {
  // Nothing is held when the frame-rate gate is off, updates are locked, there is no window, no
  // paint has recorded ranges yet, or the point values appear somewhere on screen.
  if (!GetAutoFrameRate() || UpdateLocked() || !HandleAllocated() || FShownRanges.empty() ||
      PointValuesShown())
    return false;
  size_t axes = 0;
  for (TiPlotObjectManagerCustom* m : AxisManagers())
    for (TiPlotObject* o : m->List()) {
      const auto* a = static_cast<const TiPlotAxis*>(o);
      const auto shown = std::find_if(FShownRanges.begin(), FShownRanges.end(),
                                      [a](const TShownAxisRange& r) { return r.Axis == a; });
      // An axis with no recorded range, a non-linear scale, or a changed span ends the test. The
      // negated comparison also ends it when the product is NaN.
      if (shown == FShownRanges.end() || a->GetScaleType() != ipstLinear || a->GetSpan() != shown->Span ||
          !(std::abs(a->GetMin() - shown->Min) * shown->PixelsPerUnit < 1))
        return false;
      ++axes;
    }
  // Equal counts mean that every recorded range was matched by a listed axis. A plot with no axes
  // never reaches this line, because its empty ranges returned false above.
  return axes == FShownRanges.size();
}

// A paint that only replays the kept drawing returns before the held scroll is released or new
// ranges are recorded. So the ranges always describe the last real drawing.
void TiPlotComponent::Paint() {
  // A paint that only shows the kept drawing shows neither a held scroll nor new ranges.
  if (PaintShowsKeptDrawing()) {
    TiCustomComponent::Paint();
    return;
  }
  // This paint shows the held scroll. The one-shot timer is killed so that it does not ask for a
  // second repaint.
  if (FScrollHeld) {
    FScrollHeld = false;
    if (HandleAllocated()) KillTimer(Handle(), kPlotHeldScrollTimer);
  }
  // The ranges are recorded after drawing, so they describe what is on screen now.
  TiCustomComponent::Paint();
  FShownRanges.clear();
  for (TiPlotObjectManagerCustom* m : AxisManagers())
    for (TiPlotObject* o : m->List()) {
      const auto* a = static_cast<const TiPlotAxis*>(o);
      // PixelsPerUnit is the scale length in pixels divided by the span; 500 px over a span of 100
      // gives 5.
      FShownRanges.push_back(
          {a, a->GetMin(), a->GetSpan(), double(std::abs(a->ScaleLength())) / a->GetSpan()});
    }
}

// Any display of point values would change with a sub-pixel scroll, so it rules out holding the
// repaint.
bool TiPlotComponent::PointValuesShown() {
  // An after-paint handler may draw anything, so its presence alone counts as showing values.
  if (OnAfterPaint) return true;
  // Each paint takes a fresh reading of every cursor, hidden ones too, for their events.
  if (DataCursorCount() > 0 && (OnDataCursorChange || OnBeforeDataCursorUpdate)) return true;
  // A visible cursor shows a reading that moves with the data.
  for (TiPlotObject* o : FMaster->GetDataCursorManager()->List())
    if (o->GetVisible()) return true;
  // A visible legend showing any value column (X, Y, Y max, Y min or Y mean) changes with each
  // point.
  for (TiPlotObject* o : FMaster->GetLegendManager()->List()) {
    const auto* l = static_cast<const TiPlotLegend*>(o);
    if (l->GetVisible() && (l->GetShowColumnXValue() || l->GetShowColumnYValue() || l->GetShowColumnYMax() ||
                            l->GetShowColumnYMin() || l->GetShowColumnYMean()))
      return true;
  }
  return false;
}

// Each RemoveAll clears the whole manager of its kind; only labels and translations are handled
// differently below.
void TiPlotComponent::RemoveAllToolBars() { FMaster->GetToolBarManager()->Clear(); }
void TiPlotComponent::RemoveAllLegends() { FMaster->GetLegendManager()->Clear(); }
void TiPlotComponent::RemoveAllTables() { FMaster->GetTableManager()->Clear(); }
void TiPlotComponent::RemoveAllXAxes() { FMaster->GetXAxisManager()->Clear(); }
void TiPlotComponent::RemoveAllYAxes() { FMaster->GetYAxisManager()->Clear(); }
void TiPlotComponent::RemoveAllDataViews() { FMaster->GetDataViewManager()->Clear(); }
void TiPlotComponent::RemoveAllDataCursors() { FMaster->GetDataCursorManager()->Clear(); }
void TiPlotComponent::RemoveAllChannels() { FMaster->GetChannelManager()->Clear(); }
void TiPlotComponent::RemoveAllAnnotations() { FMaster->GetAnnotationManager()->Clear(); }
void TiPlotComponent::RemoveAllLimits() { FMaster->GetLimitManager()->Clear(); }

// Label 0 is the title behind the Title properties, so freeing starts at index 1 and repeats while
// more than one label is counted.
void TiPlotComponent::RemoveAllLabels() {
  TiPlotLabelManager* labels = FMaster->GetLabelManager();
  while (labels->Count() > 1) labels->Items(1)->Free();
}

void TiPlotComponent::RemoveAllTranslations() { FMaster->GetTranslationManager()->Clear(); }

// DoDelete frees the item through its own manager. Whether a repaint follows is up to the caller.
void TiPlotComponent::DoDelete(TiPlotObjectManagerCustom* Manager, int32_t Index, bool Repaint) {
  Manager->Items(Index)->Free();
  if (Repaint) RequestRepaint();
}

void TiPlotComponent::DeleteToolBar(int32_t Index) { DoDelete(FMaster->GetToolBarManager(), Index, true); }
void TiPlotComponent::DeleteLegend(int32_t Index) { DoDelete(FMaster->GetLegendManager(), Index, true); }
void TiPlotComponent::DeleteTable(int32_t Index) { DoDelete(FMaster->GetTableManager(), Index, true); }
void TiPlotComponent::DeleteXAxis(int32_t Index) { DoDelete(FMaster->GetXAxisManager(), Index, true); }
void TiPlotComponent::DeleteYAxis(int32_t Index) { DoDelete(FMaster->GetYAxisManager(), Index, true); }
void TiPlotComponent::DeleteDataView(int32_t Index) { DoDelete(FMaster->GetDataViewManager(), Index, true); }
void TiPlotComponent::DeleteDataCursor(int32_t Index) {
  DoDelete(FMaster->GetDataCursorManager(), Index, true);
}
void TiPlotComponent::DeleteChannel(int32_t Index) { DoDelete(FMaster->GetChannelManager(), Index, true); }
void TiPlotComponent::DeleteAnnotation(int32_t Index) {
  DoDelete(FMaster->GetAnnotationManager(), Index, true);
}
void TiPlotComponent::DeleteLimit(int32_t Index) { DoDelete(FMaster->GetLimitManager(), Index, true); }

// Index 0 is refused because it is the title. Other labels are freed without a repaint request.
void TiPlotComponent::DeleteLabel(int32_t Index) {
  if (Index == 0) throw Exception("Label Index 0 can not be Deleted (Resevered for Title)");
  DoDelete(FMaster->GetLabelManager(), Index, false);
}

// Deleting a translation pair can change displayed texts, so a repaint is requested.
void TiPlotComponent::DeleteTranslation(int32_t Index) {
  FMaster->GetTranslationManager()->DeletePair(Index);
  RequestRepaint();
}

// Each Add returns the new item's index within its kind's list, which is the index its getter and
// events use.
int32_t TiPlotComponent::AddChannel() { return FMaster->AddChannel(); }
int32_t TiPlotComponent::AddDataView() { return FMaster->AddDataView(); }
int32_t TiPlotComponent::AddDataCursor() { return FMaster->AddDataCursor(); }
int32_t TiPlotComponent::AddXAxis() { return FMaster->AddXAxis(); }
int32_t TiPlotComponent::AddYAxis() { return FMaster->AddYAxis(); }
int32_t TiPlotComponent::AddLegend() { return FMaster->AddLegend(); }
int32_t TiPlotComponent::AddTable() { return FMaster->AddTable(); }
int32_t TiPlotComponent::AddToolBar() { return FMaster->AddToolBar(); }
int32_t TiPlotComponent::AddLimit() { return FMaster->AddLimit(); }
int32_t TiPlotComponent::AddLabel() { return FMaster->AddLabel(); }

// The current annotation defaults are applied once, at creation. Changing a default later leaves
// existing annotations as they are.
int32_t TiPlotComponent::AddAnnotation() {
  int32_t index = FMaster->AddAnnotation();
  TiPlotAnnotation* a = GetAnnotation(index);
  a->SetFont(FAnnotationDefaultFont.get());
  a->SetBrushStyle(FAnnotationDefaultBrushStyle);
  a->SetBrushColor(FAnnotationDefaultBrushColor);
  a->SetPenStyle(FAnnotationDefaultPenStyle);
  a->SetPenColor(FAnnotationDefaultPenColor);
  a->SetPenWidth(FAnnotationDefaultPenWidth);
  return index;
}

// The result is cast to the kind's base type without a check, so the named manager must hold only
// that type.
TiPlotChannelCustom* TiPlotComponent::FindChannel(const AnsiString& Name) const {
  return static_cast<TiPlotChannelCustom*>(FMaster->GetChannelManager()->FindByName(Name));
}
TiPlotAxis* TiPlotComponent::FindXAxis(const AnsiString& Name) {
  return static_cast<TiPlotAxis*>(FMaster->GetXAxisManager()->FindByName(Name));
}
TiPlotAxis* TiPlotComponent::FindYAxis(const AnsiString& Name) {
  return static_cast<TiPlotAxis*>(FMaster->GetYAxisManager()->FindByName(Name));
}

// ============================================================================================
// properties
// ============================================================================================

TiPlotLayoutObject* TiPlotComponent::Placeholder(bool Horizontal) const {
  // The data view has two layout placeholders, one horizontal and one vertical. Without a layout
  // manager, the Z getters return 0 and the setters do nothing.
  TiPlotLayoutManager* layout = FMaster->GetLayoutManager();
  if (!layout) return nullptr;
  return Horizontal ? static_cast<TiPlotLayoutObject*>(layout->GetDataViewHorz()) : layout->GetDataViewVert();
}

// These Z orders are published and also streamed by hand in DefineProperties as DataViewZHorz and
// DataViewZVert.
int32_t TiPlotComponent::GetDataViewZHorz() const {
  TiPlotLayoutObject* p = Placeholder(true);
  return p ? p->GetZOrder() : 0;
}
void TiPlotComponent::SetDataViewZHorz(int32_t Value) {
  if (TiPlotLayoutObject* p = Placeholder(true)) p->SetZOrder(Value);
}
int32_t TiPlotComponent::GetDataViewZVert() const {
  TiPlotLayoutObject* p = Placeholder(false);
  return p ? p->GetZOrder() : 0;
}
void TiPlotComponent::SetDataViewZVert(int32_t Value) {
  if (TiPlotLayoutObject* p = Placeholder(false)) p->SetZOrder(Value);
}

// Every Title property maps to label 0. With no labels the title reads as invisible, with empty
// text, the component's own font and a margin of 0, and each setter does nothing.
bool TiPlotComponent::GetTitleVisible() const { return LabelCount() > 0 && GetLabel(0)->GetVisible(); }
void TiPlotComponent::SetTitleVisible(bool Value) {
  if (LabelCount() > 0) GetLabel(0)->SetVisible(Value);
}
AnsiString TiPlotComponent::GetTitleText() const { return LabelCount() > 0 ? GetLabel(0)->GetCaption() : ""; }
void TiPlotComponent::SetTitleText(const AnsiString& Value) {
  if (LabelCount() > 0) GetLabel(0)->SetCaption(Value);
}
TFont* TiPlotComponent::GetTitleFont() const { return LabelCount() > 0 ? GetLabel(0)->GetFont() : GetFont(); }
void TiPlotComponent::SetTitleFont(TFont* Value) {
  if (LabelCount() > 0) GetLabel(0)->SetFont(Value);
}
double TiPlotComponent::GetTitleMargin() const {
  return LabelCount() > 0 ? GetLabel(0)->GetMarginBottom() : 0;
}
void TiPlotComponent::SetTitleMargin(double Value) {
  if (LabelCount() > 0) GetLabel(0)->SetMarginBottom(Value);
}

// Setting the same name is allowed even while logging; only an actual change is refused then.
void TiPlotComponent::SetLogFileName(const AnsiString& Value) {
  if (Value == FLogFileName) return;
  if (FLoggingActive) throw Exception("Log File Name can not be changed while logging is active.");
  FLogFileName = Value;
}

// A repaint is requested only when the direction really changes.
void TiPlotComponent::SetBackGroundGradientDirection(TiFillDirection Value) {
  if (Value == FBackGroundGradientDirection) return;
  FBackGroundGradientDirection = Value;
  RequestRepaint();
}

// There is no equal-value shortcut here, so even setting the current separator throws while
// logging is active; SetDataFileFormat behaves the same.
void TiPlotComponent::SetDataFileColumnSeparator(TiPlotDataFileColumnSeparator Value) {
  if (FLoggingActive) throw Exception("Data File Column Seperator can not be changed while logging active");
  FDataFileColumnSeparator = Value;
}

void TiPlotComponent::SetDataFileFormat(TiPlotDataFileFormat Value) {
  if (FLoggingActive) throw Exception("Data File Format can not be changed while logging active");
  FDataFileFormat = Value;
}

// Only indexes 0 to 2 name a list; any other index gives nullptr.
TCustomImageList* TiPlotComponent::ImageList(int32_t Index) const {
  return Index >= 0 && Index < 3 ? FImageLists[Index].get() : nullptr;
}

// ============================================================================================
// events
// ============================================================================================

TiPlotEventKind TiPlotComponent::EventKindOf(const TiPlotObject* Obj, int32_t& Index) const {
  // The managers are searched in TiPlotEventKind order, and the first one that contains Obj gives
  // the kind. For example, the second Y axis gives ipekYAxis with Index 1. If no manager holds
  // Obj, the result is ipekNone with Index -1.
  const std::pair<TiPlotObjectManagerCustom*, TiPlotEventKind> kinds[] = {
      {FMaster->GetChannelManager(), ipekChannel},   {FMaster->GetXAxisManager(), ipekXAxis},
      {FMaster->GetYAxisManager(), ipekYAxis},       {FMaster->GetDataCursorManager(), ipekDataCursor},
      {FMaster->GetDataViewManager(), ipekDataView}, {FMaster->GetLegendManager(), ipekLegend},
      {FMaster->GetLimitManager(), ipekLimit},       {FMaster->GetAnnotationManager(), ipekAnnotation}};
  for (const auto& [manager, kind] : kinds) {
    if (!manager) continue;
    Index = manager->IndexOf(Obj);
    if (Index >= 0) return kind;
  }
  Index = -1;
  return ipekNone;
}

namespace {
// The members of one event family, in the order of TiPlotEventKind (nullptr: the kind has none).
template <class E>
using PlotEventFamily = E TiPlotComponent::*[ipekNone];

// The member tables are indexed by TiPlotEventKind. Each table must list its members in that
// order, or handlers will fire for the wrong kind.
const PlotEventFamily<TiPlotObjectMouseEvent> kPlotMouseDown = {
    &PC::OnMouseDownChannel,  &PC::OnMouseDownXAxis,  &PC::OnMouseDownYAxis, &PC::OnMouseDownDataCursor,
    &PC::OnMouseDownDataView, &PC::OnMouseDownLegend, &PC::OnMouseDownLimit, &PC::OnMouseDownAnnotation};
const PlotEventFamily<TiPlotObjectMouseMoveEvent> kPlotMouseMove = {
    &PC::OnMouseMoveChannel,  &PC::OnMouseMoveXAxis,  &PC::OnMouseMoveYAxis, &PC::OnMouseMoveDataCursor,
    &PC::OnMouseMoveDataView, &PC::OnMouseMoveLegend, &PC::OnMouseMoveLimit, &PC::OnMouseMoveAnnotation};
const PlotEventFamily<TiPlotObjectMouseEvent> kPlotMouseUp = {
    &PC::OnMouseUpChannel,  &PC::OnMouseUpXAxis,  &PC::OnMouseUpYAxis, &PC::OnMouseUpDataCursor,
    &PC::OnMouseUpDataView, &PC::OnMouseUpLegend, &PC::OnMouseUpLimit, &PC::OnMouseUpAnnotation};
const PlotEventFamily<TiPlotObjectEvent> kPlotClick = {
    &PC::OnClickChannel,  &PC::OnClickXAxis,  &PC::OnClickYAxis, &PC::OnClickDataCursor,
    &PC::OnClickDataView, &PC::OnClickLegend, &PC::OnClickLimit, &PC::OnClickAnnotation};
const PlotEventFamily<TiPlotObjectEvent> kPlotDblClick = {
    &PC::OnDblClickChannel,  &PC::OnDblClickXAxis,  &PC::OnDblClickYAxis, &PC::OnDblClickDataCursor,
    &PC::OnDblClickDataView, &PC::OnDblClickLegend, &PC::OnDblClickLimit, &PC::OnDblClickAnnotation};
const PlotEventFamily<TiPlotPopupMenuEvent> kPlotPopupMenu = {
    &PC::OnPopupMenuChannel,  &PC::OnPopupMenuXAxis,  &PC::OnPopupMenuYAxis, &PC::OnPopupMenuDataCursor,
    &PC::OnPopupMenuDataView, &PC::OnPopupMenuLegend, &PC::OnPopupMenuLimit, &PC::OnPopupMenuAnnotation};
// Limits have no focus events. The nullptr slot makes the macro return without firing when a limit
// gains or loses focus.
const PlotEventFamily<TiPlotObjectEvent> kPlotGotFocus = {&PC::OnGotFocusChannel,
                                                          &PC::OnGotFocusXAxis,
                                                          &PC::OnGotFocusYAxis,
                                                          &PC::OnGotFocusDataCursor,
                                                          &PC::OnGotFocusDataView,
                                                          &PC::OnGotFocusLegend,
                                                          nullptr,
                                                          &PC::OnGotFocusAnnotation};
const PlotEventFamily<TiPlotObjectEvent> kPlotLostFocus = {&PC::OnLostFocusChannel,
                                                           &PC::OnLostFocusXAxis,
                                                           &PC::OnLostFocusYAxis,
                                                           &PC::OnLostFocusDataCursor,
                                                           &PC::OnLostFocusDataView,
                                                           &PC::OnLostFocusLegend,
                                                           nullptr,
                                                           &PC::OnLostFocusAnnotation};
}  // namespace

// The family member of Obj's kind when it may fire now, else nullptr.
#define PLOT_COMPONENT_EVENT(family, Obj, index)                                                \
  int32_t index = -1;                                                                           \
  TiPlotEventKind kind = TiComponent::IsStreaming() ? ipekNone : EventKindOf(Obj, index);       \
  auto* event = kind == ipekNone || family[kind] == nullptr ? nullptr : &(this->*family[kind]); \
  if (!event || !*event) return;

// The macro declares index and kind. It returns early while streaming, for an object of no known
// kind, for an empty slot, or when the handler is unassigned. Handlers get the object's index
// within its own kind.
void TiPlotComponent::DoObjectMouseDown(TiPlotObject* Obj, TMouseButton Button, TShiftState Shift, int32_t X,
                                        int32_t Y) {
  PLOT_COMPONENT_EVENT(kPlotMouseDown, Obj, index)
  (*event)(index, Button, Shift, X, Y);
}

void TiPlotComponent::DoObjectMouseMove(TiPlotObject* Obj, TShiftState Shift, int32_t X, int32_t Y) {
  PLOT_COMPONENT_EVENT(kPlotMouseMove, Obj, index)
  (*event)(index, Shift, X, Y);
}

void TiPlotComponent::DoObjectMouseUp(TiPlotObject* Obj, TMouseButton Button, TShiftState Shift, int32_t X,
                                      int32_t Y) {
  PLOT_COMPONENT_EVENT(kPlotMouseUp, Obj, index)
  (*event)(index, Button, Shift, X, Y);
}

// The flag set by HandleDblClick turns the next click into one double-click event. It is cleared
// even when no handler is assigned, so the click after that is a plain click again.
void TiPlotComponent::DoObjectClick(TiPlotObject* Obj) {
  if (FDblClickActive) {
    FDblClickActive = false;
    PLOT_COMPONENT_EVENT(kPlotDblClick, Obj, index)
    (*event)(index);
    return;
  }
  PLOT_COMPONENT_EVENT(kPlotClick, Obj, index)
  (*event)(index);
}

// Cancel is passed by reference so the handler can stop the menu from opening.
void TiPlotComponent::DoObjectPopupMenu(TiPlotObject* Obj, bool& Cancel, int32_t ScreenX, int32_t ScreenY) {
  PLOT_COMPONENT_EVENT(kPlotPopupMenu, Obj, index)
  (*event)(index, Cancel, ScreenX, ScreenY);
}

void TiPlotComponent::DoObjectGotFocus(TiPlotObject* Obj) {
  PLOT_COMPONENT_EVENT(kPlotGotFocus, Obj, index)
  (*event)(index);
}

void TiPlotComponent::DoObjectLostFocus(TiPlotObject* Obj) {
  PLOT_COMPONENT_EVENT(kPlotLostFocus, Obj, index)
  (*event)(index);
}

#undef PLOT_COMPONENT_EVENT

// This uses the same double-click rule as DoObjectClick. The indexes are passed on unchecked, so a
// channel not found arrives as -1.
void TiPlotComponent::DoClickDataPoint(int32_t ChannelIndex, int32_t DataIndex) {
  if (TiComponent::IsStreaming()) return;
  if (FDblClickActive) {
    FDblClickActive = false;
    OnDblClickDataPoint(ChannelIndex, DataIndex);
  } else {
    OnClickDataPoint(ChannelIndex, DataIndex);
  }
}

void TiPlotComponent::DoToolBarButtonClick(int32_t Index, TiPlotToolBarButtonType ButtonType) {
  if (!TiComponent::IsStreaming()) OnToolBarButtonClick(Index, ButtonType);
}

void TiPlotComponent::DoToolBarCustomizeHint(int32_t Index, AnsiString& AText) {
  if (!TiComponent::IsStreaming()) OnToolBarCustomizeHint(Index, AText);
}

// ---- data cursor events ---------------------------------------------------------------------

int32_t TiPlotComponent::DataCursorEventIndex(const TiPlotDataCursor* Cursor) const {
  // The index is -1 while streaming, without a manager, or for a cursor not in the list. The three
  // cursor events below fire only when it is 0 or more.
  TiPlotDataCursorManager* manager = FMaster->GetDataCursorManager();
  return TiComponent::IsStreaming() || !manager ? -1 : manager->IndexOf(Cursor);
}

void TiPlotComponent::DoBeforeDataCursorUpdate(TiPlotDataCursor* Cursor) {
  const int32_t index = DataCursorEventIndex(Cursor);
  if (index >= 0) OnBeforeDataCursorUpdate(index);
}

void TiPlotComponent::DoDataCursorChange(TiPlotDataCursor* Cursor) {
  const int32_t index = DataCursorEventIndex(Cursor);
  if (index >= 0) OnDataCursorChange(index);
}

void TiPlotComponent::DoDataCursorCustomizeHint(TiPlotDataCursor* Cursor, AnsiString& AText) {
  const int32_t index = DataCursorEventIndex(Cursor);
  if (index >= 0) OnDataCursorCustomizeHint(index, AText);
}

// ============================================================================================
// toolbar actions
// ============================================================================================

void TiPlotComponent::PauseAllAxes() {
  // Tracking is turned off on every X axis and then every Y axis; ResumeAllAxes turns it back on
  // in the same order.
  for (int32_t i = 0; i < XAxisCount(); ++i) GetXAxis(i)->SetTrackingEnabled(false);
  for (int32_t i = 0; i < YAxisCount(); ++i) GetYAxis(i)->SetTrackingEnabled(false);
}

void TiPlotComponent::ResumeAllAxes() {
  for (int32_t i = 0; i < XAxisCount(); ++i) GetXAxis(i)->SetTrackingEnabled(true);
  for (int32_t i = 0; i < YAxisCount(); ++i) GetYAxis(i)->SetTrackingEnabled(true);
}

// Select mode is the state of toolbar 0's select button, and reads as false when there is no
// toolbar.
bool TiPlotComponent::SelectMode() const { return ToolBarCount() > 0 && GetToolBar(0)->SelectActive(); }

void TiPlotComponent::SetSelectMode(bool Value) {
  // The mode changes only by clicking the button when its state differs, so the toolbar's own
  // toggle code runs. Without a toolbar the request is ignored.
  if (ToolBarCount() > 0 && GetToolBar(0)->SelectActive() != Value) GetToolBar(0)->ClickSelect();
}

// ============================================================================================
// mouse, keys and hints
// ============================================================================================

TiMouseRecord TiPlotComponent::MouseRecordAt(int32_t X, int32_t Y, TShiftState Shift) const {
  // With the axes reversed, the oriented coordinates are swapped: a press at (10, 40) has
  // OrientedX 40 and OrientedY 10. The double-click flag travels in the record.
  TiMouseRecord r;
  r.X = X;
  r.Y = Y;
  const bool reverse = FMaster->GetXYAxesReverse();
  r.OrientedX = reverse ? Y : X;
  r.OrientedY = reverse ? X : Y;
  r.Shift = Shift;
  r.DblClick = FDblClickActive;
  return r;
}

// For callers that do not need the owner.
TiPlotObject* TiPlotComponent::ObjectAtPoint(const TiMouseRecord& MouseRecord) {
  TiPlotObject* owner = nullptr;
  return ObjectAtPoint(MouseRecord, owner);
}

// The search makes three passes. Pass 0 looks at selected objects that are not areas, pass 1 at
// all such objects, and pass 2 at the data views, data-view layouts and legends. So a selected
// object wins over an unselected one under it, and any axis or label wins over the data view
// beneath it. The returned object is the hit object's sub-object at the point, and Owner is the
// hit object itself.
TiPlotObject* TiPlotComponent::ObjectAtPoint(const TiMouseRecord& MouseRecord, TiPlotObject*& Owner) {
  Owner = nullptr;
  auto area = [](TiPlotObject* o) {
    return dynamic_cast<TiPlotDataView*>(o) || dynamic_cast<TiPlotDataViewLayout*>(o) ||
           dynamic_cast<TiPlotLegend*>(o);
  };
  // One snapshot of the list serves all three passes.
  const std::vector<TiPlotObject*> objects = GetObjectManager()->List();
  for (int pass = 0; pass < 3; ++pass) {
    for (TiPlotObject* o : objects) {
      // Disabled and invisible objects are never hit.
      if (!o->GetEnabled() || !o->GetVisible() || area(o) != (pass == 2)) continue;
      if (pass == 0 && !o->GetSelected()) continue;
      if (!o->HitTest(MouseRecord)) continue;
      Owner = o;
      return o->SubObjectAt(MouseRecord.X, MouseRecord.Y);
    }
  }
  return nullptr;
}

// An invalidate is needed only when the last paint actually drew the hint. Hiding a hint that was
// only waiting costs no repaint.
void TiPlotComponent::HideHint() {
  StopTimer();
  const bool drawn = FHintDrawn;
  FHintShowing = false;
  if (drawn) InvalidateNow();
}

// The timer alternates. The first tick after HintsPause shows the hint and restarts the timer for
// HintsHidePause; the next tick hides it and lets go of the capture taken when it was shown.
void TiPlotComponent::HintTimerTick(TObject*) {
  StopTimer();
  if (FHintShowing) {
    HideHint();
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  } else {
    FHintShowing = true;
    StartTimer(0, FHintsHidePause);
    // Held so that the hint goes when the mouse leaves the window.
    if (HandleAllocated() && GetCapture() != Handle()) SetCapture(Handle());
  }
  InvalidateNow();
}

// The pressed object and its owner are stored here. Later moves and the release go to them, and
// ObjectRemoved clears them if they are removed.
void TiPlotComponent::HandleMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TiPlotObjectManager* objects = GetObjectManager();
  // The shift state is stored before anything else, so every object that handles this press sees
  // it.
  objects->SetShiftState(Shift);
  FMouseDown = true;
  const TiMouseRecord record = MouseRecordAt(X, Y, Shift);
  FocusControlWindow(this);
  HideHint();
  const TPoint screen = ClientToScreen(TPoint{X, Y});

  // A right press clears the selection before the hit test, so the object hit is the only one
  // selected for its menu.
  if (Button == mbRight) objects->DeselectAll();
  TiPlotObject* target = ObjectAtPoint(record, FPressedOwner);
  FPressedObject = target;
  // A press on empty space clears the selection, and no object gets the press.
  if (!target) {
    objects->DeselectAll();
    return;
  }
  const bool axis = dynamic_cast<TiPlotAxis*>(target) != nullptr;
  // Shift adds the target to the selection. Ctrl toggles an axis but always selects anything else.
  // In both cases FAxisClick is set for an axis, and HandleMouseMove then ignores moves until the
  // release. A plain press selects anything except a toolbar or one of its buttons.
  if (Shift.Contains(ssShift)) {
    FAxisClick = axis;
    target->SetSelected(true);
  } else if (Shift.Contains(ssCtrl)) {
    FAxisClick = axis;
    target->SetSelected(axis ? !target->GetSelected() : true);
  } else if (!dynamic_cast<TiPlotToolBar*>(target) && !dynamic_cast<TiPlotToolBarButton*>(target)) {
    target->SetSelected(true);
  }
  // Buttons, annotations and limits take their press even when they are not selected.
  const bool alone = Button == mbRight || dynamic_cast<TiPlotAnnotation*>(target) ||
                     dynamic_cast<TiPlotButton*>(target) || dynamic_cast<TiPlotLimit*>(target);
  // The target alone gets a right press and the popup menu. Any other press goes to the object
  // manager.
  if (alone)
    target->MouseDown(Button, Shift, X, Y, screen.X, screen.Y, FPopupMenu.get());
  else
    objects->MouseDown(Button, Shift, X, Y, screen.X, screen.Y, FPopupMenu.get());
}

void TiPlotComponent::HandleMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // Moves are ignored in design mode and after a Shift or Ctrl press on an axis, until
  // HandleMouseUp clears FAxisClick.
  if (IsDesignMode() || FAxisClick) return;
  TiPlotObjectManager* objects = GetObjectManager();
  // With no button down, leaving the client area (X = -1, or X = Width) lets go of the capture
  // that the shown hint took. Otherwise the window would keep getting mouse messages.
  if (!FMouseDown && (X < 0 || Y < 0 || X >= Width() || Y >= Height()) && HandleAllocated() &&
      GetCapture() == Handle())
    ReleaseCapture();
  objects->SetShiftState(Shift);
  const TiMouseRecord record = MouseRecordAt(X, Y, Shift);
  // A hint that shows stays up when the mouse moves on to another point with a hint.
  const bool wasShowing = FHintShowing;
  HideHint();
  TiHintData hint;

  // While dragging, a pressed annotation, toolbar or toolbar button gets the move itself, and the
  // object manager gets every other move. The hint filled in during a drag is never shown.
  if (Shift.Contains(ssLeft) || Shift.Contains(ssRight)) {
    TiPlotObject* pressed = FPressedObject;
    if (dynamic_cast<TiPlotAnnotation*>(pressed) || dynamic_cast<TiPlotToolBar*>(pressed) ||
        dynamic_cast<TiPlotToolBarButton*>(pressed))
      pressed->MouseMove(hint, Shift, X, Y, FDblClickActive);
    else
      objects->MouseMove(hint, Shift, X, Y, FDblClickActive);
    SetCursor(crDefault);
    return;
  }

  // A release this window never saw ends the press first.
  if (FPressedObject) FPressedObject->MouseUp(mbLeft, Shift, X, Y);
  objects->MouseUp(mbLeft, Shift, X, Y);
  TiPlotObject* owner = nullptr;
  TiPlotObject* target = ObjectAtPoint(record, owner);
  // The old hover object is cleared before MouseLeave is called, so the pointers are already free
  // while it runs.
  if (FHoverObject && FHoverObject != target) {
    TiPlotObject* left = FHoverObject;
    FHoverObject = FHoverOwner = nullptr;
    left->MouseLeave();
  }
  if (!target) {
    SetCursor(crDefault);
    return;
  }
  // The cursor comes from the object under the mouse for this exact record.
  SetCursor(target->GetCursor(record));
  hint.Text = "";
  target->MouseMove(hint, Shift, X, Y, FDblClickActive);
  // Only a non-empty hint starts the timer. After a capture change or with a button down, one hint
  // is skipped; FHintSuppress is used once and then reset.
  if (FHintsShow && !hint.Text.empty()) {
    FHintText = hint.Text;
    FHintX = hint.Left;
    FHintY = hint.Top;
    StopTimer();
    if (FHintSuppress || FMouseDown) {
      FHintSuppress = false;
    } else {
      // A hint already showing stays up at its new text and position and gets the longer hide
      // pause. A new hint waits HintsPause first.
      FHintShowing = wasShowing;
      StartTimer(0, wasShowing ? FHintsHidePause : FHintsPause);
      if (wasShowing) InvalidateNow();
    }
  }
  // The hover is recorded whether or not a hint was produced, so the next move can send
  // MouseLeave.
  FHoverObject = target;
  FHoverOwner = owner;
}

void TiPlotComponent::HandleMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Releases are ignored in design mode, like moves.
  if (IsDesignMode()) return;
  FMouseDown = false;
  GetObjectManager()->SetShiftState(Shift);
  HideHint();
  FAxisClick = false;
  // The pressed object gets the release first and then the manager does, matching where
  // HandleMouseDown sent the press. The pointers and the double-click flag are cleared on every
  // release.
  if (FPressedObject) FPressedObject->MouseUp(Button, Shift, X, Y);
  GetObjectManager()->MouseUp(Button, Shift, X, Y);
  FPressedObject = FPressedOwner = nullptr;
  FDblClickActive = false;
}

// The flag lasts until the next object or data-point click uses it, or until the next release
// clears it.
void TiPlotComponent::HandleDblClick() { FDblClickActive = true; }

// The wheel is always reported as handled, whatever the objects did with it.
bool TiPlotComponent::HandleMouseWheel(int32_t WheelDelta, TShiftState Shift, TPoint MousePos) {
  GetObjectManager()->MouseWheel(WheelDelta, Shift, MousePos);
  return true;
}

void TiPlotComponent::WantSpecialKey(WORD& CharCode, LRESULT& Result) {
  // The arrow keys, a range of virtual-key codes from VK_LEFT to VK_DOWN, are claimed so that they
  // reach HandleKeyDown for the plot objects.
  if (CharCode >= VK_LEFT && CharCode <= VK_DOWN) Result = 1;
}

void TiPlotComponent::HandleKeyDown(WORD& Key, TShiftState Shift) { GetObjectManager()->KeyDown(Key, Shift); }

// The LParam of WM_CAPTURECHANGED is the window gaining capture. A change back to this window is
// ignored. Otherwise the hint goes, the next hint is skipped, and the hovered object is told the
// mouse has left.
void TiPlotComponent::WMCaptureChanged(TMessage& Message) {
  if (HandleAllocated() && HWND(Message.LParam) == Handle()) return;
  HideHint();
  FHintSuppress = true;
  if (TiPlotObject* hovered = FHoverObject) {
    FHoverObject = FHoverOwner = nullptr;
    hovered->MouseLeave();
  }
}

void TiPlotComponent::Dispatch(TMessage& Message) {
  // The held-scroll timer is handled here and never passed on. It is killed because it is meant to
  // fire once, and a paint that already released the held scroll leaves nothing to repaint.
  if (Message.Msg == WM_TIMER && Message.WParam == kPlotHeldScrollTimer) {
    KillTimer(Handle(), kPlotHeldScrollTimer);
    if (FScrollHeld) {
      FScrollHeld = false;
      RequestRepaint();
    }
    return;
  }
  // The capture change is handled here first and then still goes to the base class.
  if (Message.Msg == WM_CAPTURECHANGED) WMCaptureChanged(Message);
  TiCustomComponent::Dispatch(Message);
}

// Without a master or translation manager, which is the case once the destructor has reset
// FMaster, the text comes back unchanged.
AnsiString TiPlotComponent::TranslateText(const AnsiString& Text) {
  TiPlotTranslationManager* t = FMaster ? FMaster->GetTranslationManager() : nullptr;
  return t ? t->TranslateText(Text) : Text;
}

// A null menu is ignored.
void TiPlotComponent::ShowPopupMenu(TPopupMenu* Menu, int32_t ScreenX, int32_t ScreenY) {
  if (Menu) Menu->Popup(ScreenX, ScreenY);
}

// ============================================================================================
// axis services
// ============================================================================================

void TiPlotComponent::DoAxisMinChange(TiPlotAxis* Axis, double OldValue, double NewValue) {
  // Nothing fires while streaming. EventKindOf decides between the X and Y event, and an axis in
  // neither manager fires nothing; the four axis services below follow the same rule.
  if (TiComponent::IsStreaming()) return;
  int32_t index = -1;
  TiPlotEventKind kind = EventKindOf(Axis, index);
  if (kind == ipekXAxis) OnXAxisMinChange(index, OldValue, NewValue);
  if (kind == ipekYAxis) OnYAxisMinChange(index, OldValue, NewValue);
}

void TiPlotComponent::DoAxisSpanChange(TiPlotAxis* Axis, double OldValue, double NewValue) {
  if (TiComponent::IsStreaming()) return;
  int32_t index = -1;
  TiPlotEventKind kind = EventKindOf(Axis, index);
  if (kind == ipekXAxis) OnXAxisSpanChange(index, OldValue, NewValue);
  if (kind == ipekYAxis) OnYAxisSpanChange(index, OldValue, NewValue);
}

void TiPlotComponent::DoAxisMinSpanChange(TiPlotAxis* Axis, double OldMin, double OldSpan, double NewMin,
                                          double NewSpan) {
  if (TiComponent::IsStreaming()) return;
  int32_t index = -1;
  TiPlotEventKind kind = EventKindOf(Axis, index);
  if (kind == ipekXAxis) OnXAxisMinSpanChange(index, OldMin, OldSpan, NewMin, NewSpan);
  if (kind == ipekYAxis) OnYAxisMinSpanChange(index, OldMin, OldSpan, NewMin, NewSpan);
}

// The label is passed by reference, so the handler can replace the text drawn for Value.
void TiPlotComponent::DoAxisCustomizeLabel(TiPlotAxis* Axis, double Value, AnsiString& ALabel) {
  if (TiComponent::IsStreaming()) return;
  int32_t index = -1;
  TiPlotEventKind kind = EventKindOf(Axis, index);
  if (kind == ipekXAxis) OnXAxisCustomizeLabel(index, Value, ALabel);
  if (kind == ipekYAxis) OnYAxisCustomizeLabel(index, Value, ALabel);
}

void TiPlotComponent::DoAxisCustomizeHint(TiPlotAxis* Axis, AnsiString& AText) {
  if (TiComponent::IsStreaming()) return;
  int32_t index = -1;
  TiPlotEventKind kind = EventKindOf(Axis, index);
  if (kind == ipekXAxis) OnXAxisCustomizeHint(index, AText);
  if (kind == ipekYAxis) OnYAxisCustomizeHint(index, AText);
}

// ============================================================================================
// limit and annotation services
// ============================================================================================

void TiPlotComponent::DoLimitLinePositionChange(TiPlotLimit* Limit, int32_t Line, double OldValue,
                                                double NewValue) {
  if (TiComponent::IsStreaming()) return;
  const int32_t index = FMaster->GetLimitManager()->IndexOf(Limit);
  if (index < 0) return;
  (Line == 1 ? OnLimitLine1PositionChange : OnLimitLine2PositionChange)(index, OldValue, NewValue);
}

// Finished chooses between the event sent during a move and the one sent once the move is done.
void TiPlotComponent::DoAnnotationCoordinatesChange(TiPlotAnnotation* Annotation, bool Finished) {
  if (TiComponent::IsStreaming()) return;
  const int32_t index = FMaster->GetAnnotationManager()->IndexOf(Annotation);
  if (index < 0) return;
  (Finished ? OnAnnotationCoordinatesChangeFinished : OnAnnotationCoordinatesChange)(index);
}

// AxisCount and GetAxis let a caller handle both axis kinds through one flag.
int32_t TiPlotComponent::AxisCount(bool XAxes) { return XAxes ? XAxisCount() : YAxisCount(); }

TiPlotAxis* TiPlotComponent::GetAxis(bool XAxes, int32_t Index) {
  return XAxes ? static_cast<TiPlotAxis*>(GetXAxis(Index)) : GetYAxis(Index);
}

// Lo and Hi are only widened, so the caller must start them, for example at +infinity and
// -infinity. Starting from Lo 0 and Hi 10, a channel spanning 2 to 15 leaves 0 and 15. The axis
// counts as an X axis when the X manager holds it, and as a Y axis otherwise. Channels are matched
// to it by axis name, ignoring case.
void TiPlotComponent::AxisDataRange(TiPlotAxis* Axis, bool Fast, double& Lo, double& Hi) {
  const bool x = FMaster->GetXAxisManager()->IndexOf(Axis) >= 0;
  for (TiPlotObject* o : FMaster->GetChannelManager()->List()) {
    auto* c = static_cast<TiPlotChannelCustom*>(o);
    if (!SameText(x ? c->GetXAxisName() : c->GetYAxisName(), Axis->GetName())) continue;
    double hi, lo;
    if (Fast) {
      // The running extremes are kept while points arrive; a channel without points has none.
      if (c->RunningCount() == 0) continue;
      hi = x ? c->XMax() : c->YMax();
      lo = x ? c->XMin() : c->YMin();
    } else {
      hi = x ? c->GetXMax() : c->GetYMax();
      lo = x ? c->GetXMin() : c->GetYMin();
    }
    Hi = std::max(Hi, hi);
    Lo = std::min(Lo, lo);
  }
}

// A channel not in the manager is passed on as index -1.
void TiPlotComponent::DoClickDataPoint(TiPlotChannelCustom* Channel, int32_t PointIndex) {
  DoClickDataPoint(FMaster->GetChannelManager()->IndexOf(Channel), PointIndex);
}

// ============================================================================================
// painting
// ============================================================================================

void TiPlotComponent::AddToPaintOrder(const AnsiString& Key, TiPlotObject* Obj) {
  // Sorted without regard to case; an entry goes before the entries of an equal key.
  const AnsiString upper = UpperCase(Key);
  // Keys are compared in upper case, and lower_bound finds the first entry not less than the key.
  // Among equal keys, the entry added last therefore goes first and is painted beneath the others.
  // The letter appended in PaintToCanvas orders kinds within one layer key, from A to G.
  auto it = std::lower_bound(FPaintOrder.begin(), FPaintOrder.end(), upper,
                             [](const std::pair<AnsiString, TiPlotObject*>& e, const AnsiString& k) {
                               return UpperCase(e.first) < k;
                             });
  FPaintOrder.insert(it, {Key, Obj});
}

// Rect is accepted only if it overlaps no reserved rect and, checked for each reserved one, lies
// inside data view 0's layout rect. The right and bottom edges are exclusive: {0,0,10,10} and
// {10,0,20,10} only touch and do not overlap. Accepted rects stay until the next
// ClearOccupiedRects.
bool TiPlotComponent::ReserveRect(const TRect& Rect) {
  const TRect view = DataViewCount() > 0 ? GetDataView(0)->GetLayoutRect() : TRect{0, 0, 0, 0};
  for (const TiPlotRectObject& r : FOccupiedRects) {
    if (Rect.Left < r.Rect.Right && r.Rect.Left < Rect.Right && Rect.Top < r.Rect.Bottom &&
        r.Rect.Top < Rect.Bottom)
      return false;
    // The union equals the view only when Rect lies inside it. With view {0,0,100,50}, Rect
    // {90,40,110,45} gives a union whose right edge is 110, not 100, so it is rejected.
    const TRect u{std::min(view.Left, Rect.Left), std::min(view.Top, Rect.Top),
                  std::max(view.Right, Rect.Right), std::max(view.Bottom, Rect.Bottom)};
    if (u.Left != view.Left || u.Top != view.Top || u.Right != view.Right || u.Bottom != view.Bottom)
      return false;
  }
  FOccupiedRects.push_back({Rect});
  return true;
}

// This only records hint state; nothing is invalidated here.
void TiPlotComponent::SetHint(bool Showing, const AnsiString& Text, int32_t X, int32_t Y) {
  FHintShowing = Showing;
  FHintText = Text;
  FHintX = X;
  FHintY = Y;
}

void TiPlotComponent::PaintObject(TCanvas* Canvas, TiPlotObject* Obj, const TRect* Clip) {
  // Without a clip, the object draws straight onto the canvas.
  if (!Clip) {
    Obj->Draw(Canvas, GetBackGroundColor());
    return;
  }
  // The clip is taken back by restoring the saved DC, not by selecting no region: played from a
  // metafile into another one (a printed page), only the restore reaches the page, and without it
  // each object's clip would narrow the next one's, leaving axes, labels and legends unprinted.
  // The canvas lets go of its pen, brush and font on both sides, so that the restore swaps none
  // of them under it.
  HDC dc = Canvas->GetHandle();
  Canvas->Refresh();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, Clip->Left, Clip->Top, Clip->Right, Clip->Bottom);
  auto restore = [&] {
    Canvas->Refresh();
    RestoreDC(dc, saved);
  };
  // The saved DC is restored on failure too, before the exception moves on, so a failing object
  // cannot leave its clip on the canvas.
  try {
    Obj->Draw(Canvas, GetBackGroundColor());
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TiPlotComponent::PaintToCanvas(TCanvas* Canvas) {
  // Toolbar 0, legend 0 and data view 0 are used without checks below, so a plot missing any of
  // them paints nothing at all, not even its background.
  if (ToolBarCount() == 0 || LegendCount() == 0 || DataViewCount() == 0) return;
  ClearOccupiedRects();
  FPaintOrder.clear();

  // Legend 0's all-channels cursor flag is worked out again on each paint. It is set when any
  // visible cursor on "<All>" shows all channels in the legend.
  TiPlotLegend* legend0 = GetLegend(0);
  legend0->SetAllChannelsCursor(false);
  const std::vector<TiPlotObject*> cursors = FMaster->GetDataCursorManager()->List();
  for (TiPlotObject* o : cursors) {
    auto* c = static_cast<TiPlotDataCursor*>(o);
    c->UpdateReading();
    if (c->GetVisible() && c->GetChannelName() == "<All>" && c->GetChannelShowAllInLegend())
      legend0->SetAllChannelsCursor(true);
  }
  auto generateTicks = [&] {
    for (int32_t i = 0; i < XAxisCount(); ++i) GetXAxis(i)->GenerateTicks(Canvas);
    for (int32_t i = 0; i < YAxisCount(); ++i) GetYAxis(i)->GenerateTicks(Canvas);
  };
  // Ticks are generated for the old sizes so placement has something to measure, and again after
  // placement for the final lengths. Cursor readings are likewise taken before and after.
  generateTicks();
  TiPlotDataView* view0 = GetDataView(0);
  TiPlotLayoutManager* layout = FMaster->GetLayoutManager();
  TiPlotPlaceArea area;
  area.Width = Width();
  area.Height = Height();
  // The border takes 2 pixels unless the style is none.
  area.Border = GetBorderStyle() == ibsNone ? 0 : 2;
  area.MarginLeft = FOuterMarginLeft;
  area.MarginTop = FOuterMarginTop;
  area.MarginRight = FOuterMarginRight;
  area.MarginBottom = FOuterMarginBottom;
  // Placement runs twice, and the second pass starts from the sizes the first one gave.
  for (int pass = 0; pass < 2; ++pass) layout->PlaceObjects(Canvas, area, view0);
  generateTicks();
  for (TiPlotObject* o : cursors) static_cast<TiPlotDataCursor*>(o)->UpdateReading();
  for (TiPlotObject* o : FMaster->GetChannelManager()->List()) o->PreparePaint();
  for (int32_t i = 0; i < XAxisCount(); ++i) GetXAxis(i)->PreparePaint();
  for (int32_t i = 0; i < YAxisCount(); ++i) GetYAxis(i)->PreparePaint();
  // Annotations and cursors are given data view 0 and the axis orientation on every paint, so they
  // follow the current layout.
  for (TiPlotObject* o : FMaster->GetAnnotationManager()->List()) {
    auto* a = static_cast<TiPlotAnnotation*>(o);
    a->SetDataView(view0);
    a->SetXYAxesReverse(FMaster->GetXYAxesReverse());
  }
  for (TiPlotObject* o : cursors) static_cast<TiPlotDataCursor*>(o)->SetDataView(view0);

  if (FBackGroundGradientEnabled)
    DrawGradient(Canvas, TRect{0, 0, Width(), Height()}, FBackGroundGradientDirection,
                 FBackGroundGradientStartColor, FBackGroundGradientStopColor);
  else
    DrawBackGround(Canvas, GetBackGroundColor());
  view0->DrawBackground(Canvas);

  // The appended letters put limits drawn behind at A, the view at B, limits in front at C,
  // Cartesian Y axes at D, X axes at E, enabled channels at F and annotations at G, within each
  // layer key.
  const std::vector<TiPlotObject*> limits = FMaster->GetLimitManager()->List();
  for (TiPlotObject* o : limits)
    if (static_cast<TiPlotLimit*>(o)->DrawsBehind()) AddToPaintOrder(o->LayerKey() + "A", o);
  AddToPaintOrder(view0->LayerKey() + "B", view0);
  for (TiPlotObject* o : limits)
    if (!static_cast<TiPlotLimit*>(o)->DrawsBehind()) AddToPaintOrder(o->LayerKey() + "C", o);
  for (int32_t i = 0; i < YAxisCount(); ++i)
    if (GetYAxis(i)->GetCartesianStyle() != ipcsNone)
      AddToPaintOrder(GetYAxis(i)->LayerKey() + "D", GetYAxis(i));
  for (int32_t i = 0; i < XAxisCount(); ++i)
    if (GetXAxis(i)->GetCartesianStyle() != ipcsNone)
      AddToPaintOrder(GetXAxis(i)->LayerKey() + "E", GetXAxis(i));
  for (TiPlotObject* o : FMaster->GetChannelManager()->List())
    if (o->GetPaintEnabled()) AddToPaintOrder(o->LayerKey() + "F", o);
  for (TiPlotObject* o : FMaster->GetAnnotationManager()->List()) AddToPaintOrder(o->LayerKey() + "G", o);

  const TRect& v = view0->GetLayoutRect();
  // The clip reaches one pixel past the view's right and bottom edges, so lines drawn on those
  // edges are kept. A view of {10,10,410,210} clips to {10,10,411,211}.
  const TRect clip{v.Left, v.Top, v.Right + 1, v.Bottom + 1};
  // The drawing loop walks a copy, so any change made to FPaintOrder while drawing cannot disturb
  // it.
  const auto order = FPaintOrder;
  for (const auto& entry : order) PaintObject(Canvas, entry.second, &clip);

  // Frame objects, cursors, legends and tables are drawn without the view clip, above all the
  // data-view content.
  DrawFrameObjects(Canvas);
  for (TiPlotObject* o : cursors) o->Draw(Canvas, GetBackGroundColor());
  for (TiPlotObject* o : FMaster->GetLegendManager()->List()) o->Draw(Canvas, GetBackGroundColor());
  for (TiPlotObject* o : FMaster->GetTableManager()->List()) o->Draw(Canvas, GetBackGroundColor());

  // The hint box is the text size plus 4, with the text inset by 2. FHintDrawn tells HideHint
  // whether an invalidate is needed to remove it.
  if (FHintShowing) {
    Canvas->GetFont()->Assign(FHintsFont.get());
    Canvas->GetBrush()->SetColor(clInfoBk);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetFont()->SetColor(clInfoText);
    const TRect box{FHintX, FHintY, FHintX + Canvas->TextWidth(FHintText) + 4,
                    FHintY + Canvas->TextHeight(FHintText) + 4};
    Canvas->TextRect(box, FHintX + 2, FHintY + 2, FHintText);
    FHintDrawn = true;
  } else {
    FHintDrawn = false;
  }
}

// Axes with no Cartesian style are drawn here, outside the clip, while Cartesian axes go through
// the paint order. Labels and then toolbars are drawn last.
void TiPlotComponent::DrawFrameObjects(TCanvas* Canvas) {
  Canvas->GetBrush()->SetColor(GetBackGroundColor());
  Canvas->GetBrush()->SetStyle(bsSolid);
  DrawBorder(Canvas);
  for (int32_t i = 0; i < XAxisCount(); ++i)
    if (GetXAxis(i)->GetCartesianStyle() == ipcsNone) GetXAxis(i)->Draw(Canvas, GetBackGroundColor());
  for (int32_t i = 0; i < YAxisCount(); ++i)
    if (GetYAxis(i)->GetCartesianStyle() == ipcsNone) GetYAxis(i)->Draw(Canvas, GetBackGroundColor());
  for (TiPlotObject* o : FMaster->GetLabelManager()->List()) o->Draw(Canvas, GetBackGroundColor());
  for (TiPlotObject* o : FMaster->GetToolBarManager()->List()) o->Draw(Canvas, GetBackGroundColor());
}

// ============================================================================================
// copy, save as image and printing
// ============================================================================================

std::vector<bool> TiPlotComponent::HideToolBars() {
  // The visibility of each toolbar is saved by index before the master hides them all;
  // RestoreToolBars puts it back by the same index.
  std::vector<bool> visible;
  for (int32_t i = 0; i < ToolBarCount(); ++i) visible.push_back(GetToolBar(i)->GetVisible());
  FMaster->SetToolBarsVisible(false);
  return visible;
}

void TiPlotComponent::RestoreToolBars(const std::vector<bool>& Visible) {
  // A toolbar added meanwhile keeps what it has.
  for (int32_t i = 0; i < ToolBarCount() && size_t(i) < Visible.size(); ++i)
    GetToolBar(i)->SetVisible(Visible[size_t(i)]);
}

// The update lock, the hidden toolbars and the cleared selection keep toolbars and selection marks
// out of the copied image. The toolbars are restored and the lock is ended on both the normal and
// the exception path.
void TiPlotComponent::CopyToClipboard() {
  BeginUpdate();
  std::vector<bool> toolBars;
  try {
    toolBars = HideToolBars();
    FMaster->DeselectAll();
    switch (FCopyToClipBoardFormat) {
      case ipefMetaFile: {
        // The metafile is kept between copies and resized to the control each time. The canvas
        // block closes before Assign, so the metafile is finished when it is handed over.
        if (!FMetafile) FMetafile = std::make_unique<TMetafile>();
        FMetafile->SetWidth(Width());
        FMetafile->SetHeight(Height());
        {
          TMetafileCanvas canvas(FMetafile.get(), nullptr, "Tarvik", "Strip Chart");
          PaintUncached(&canvas);
        }
        Clipboard()->Assign(FMetafile.get());
        break;
      }
      case ipefBitmap: {
        TBitmap bitmap;
        bitmap.SetSize(Width(), Height());
        PaintUncached(bitmap.GetCanvas());
        Clipboard()->Assign(&bitmap);
        break;
      }
      case ipefJPEG: {
        // The JPEG clipboard format is registered before use. If no image is produced, the
        // clipboard is left untouched.
        TPicture::RegisterClipboardFormat(TJPEGImage::ClipboardFormat, &NewGraphic<TJPEGImage>);
        std::unique_ptr<TJPEGImage> jpeg(RenderJpegImage(this, 100, false));
        if (jpeg) {
          TPicture picture;
          picture.SetGraphic(jpeg.get());
          Clipboard()->Assign(&picture);
        }
        break;
      }
    }
  } catch (...) {
    RestoreToolBars(toolBars);
    EndUpdate();
    throw;
  }
  RestoreToolBars(toolBars);
  EndUpdate();
}

void TiPlotComponent::SaveImageDialog() {
  // The picker is made once, as a hidden child of the plot, and reused; its filter and default
  // name are reset on every call.
  if (!FSavePicker) {
    FSavePicker = new TiComponentEditorSavePicker(this);
    FSavePicker->SetVisible(false);
    FSavePicker->SetParent(this);
  }
  FSavePicker->Filter =
      "Bitmap (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|JPEG File (*.jpg)|*.jpg|PNG (*.png)|*.png";
  FSavePicker->FileName = "Untitled";
  if (!FSavePicker->Execute()) return;
  FMaster->DeselectAll();
  const AnsiString& name = FSavePicker->FileName;
  // The ending in any case: "Plot.PNG" is a PNG file as much as "plot.png".
  const AnsiString ending = LowerCase(name.size() >= 3 ? name.substr(name.size() - 3) : name);
  if (ending == "bmp")
    ExportBitmapFile(this, name);
  else if (ending == "emf")
    ExportMetafile(this, name);
  else if (ending == "jpg")
    ExportJpegFile(this, name, 100, true);
  else if (ending == "png")
    ExportPngFile(this, name, 9);
}

void TiPlotComponent::Print() {
  try {
    TPrinter* printer = Printer();
    // A document already in progress is ended before the new settings are applied.
    if (printer->GetPrinting()) printer->EndDoc();
    printer->SetOrientation(FPrintOrientation);
    printer->Title = FPrintDocumentName;
    if (FPrintShowDialog) {
      TPrintDialog dialog(nullptr);
      // Cancelling the print dialog ends the call with nothing printed.
      if (!dialog.Execute()) return;
    }
    // Where a PDF file goes is asked before anything prints; a cancel prints nothing.
    SelectNamedPrinter();
    TPrintOutputFile output(printer);
    if (!output.Choose()) return;
    // The progress form runs the page inside the update lock. FPrintProgress lets PrintPage see a
    // cancel, and it is cleared before the form is freed on every path.
    auto* progress = TCustomForm::CreateNew<TiPlotPrintProgressForm>(Application);
    FPrintProgress = progress;
    bool written = false;
    try {
      written = progress->Run(FPrintDocumentName, [this] {
        BeginUpdate();
        try {
          OnBeforePrint(this);
          PrintPage();
          OnAfterPrint(this);
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
      });
    } catch (...) {
      FPrintProgress = nullptr;
      progress->Free();
      throw;
    }
    FPrintProgress = nullptr;
    progress->Free();
    // The output file is announced only when the page was written and the printer reports a
    // document file.
    if (written && !printer->GetDocumentFile().empty()) AnnouncePrintedFiles({printer->GetDocumentFile()});
  } catch (const Exception& e) {
    // Any framework exception comes back with the prefix added to its message; other exceptions
    // pass through unchanged.
    throw Exception("Error Printing : " + e.Message);
  }
}

// A blank name, or one the printer list does not hold, keeps the current printer.
void TiPlotComponent::SelectNamedPrinter() {
  TPrinter* printer = Printer();
  const AnsiString wanted = Trim(FPrinterName);
  if (wanted.empty()) return;
  const int32_t index = printer->GetPrinters()->IndexOf(wanted);
  if (index < 0) return;
  printer->SetPrinterIndex(index);
  // Selecting a printer starts from its own settings: the page keeps the plot's orientation.
  printer->SetOrientation(FPrintOrientation);
}

void TiPlotComponent::PrintPage() {
  TPrinter* printer = Printer();
  // The named printer is selected again here, after any dialog the user may have used to change
  // it.
  SelectNamedPrinter();
  double paperW = 0, paperH = 0;
  PrinterPaperSize(paperW, paperH);
  HDC dc = printer->GetHandle();
  const int32_t dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int32_t offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  // Paper size times dots per inch gives the page in device pixels, and margins are taken in the
  // same unit as the paper size.
  const double pw = double(Round(dpiX * paperW)), ph = double(Round(dpiY * paperH));
  printer->BeginDoc();
  FMaster->DeselectAll();
  std::vector<bool> toolBars;
  try {
    toolBars = HideToolBars();
    // One scale, the smaller of the two, keeps the plot's proportions. At 600 dpi on an 11 by 8.5
    // page with 0.5 margins, a 500x200 plot gives sx (6600-600)/500 = 12 and sy (5100-600)/200 =
    // 22.5. So scale is 12, and the plot prints 6000 by 2400 device pixels.
    const double sx = (pw - (FPrintMarginLeft + FPrintMarginRight) * dpiX) / Width();
    const double sy = (ph - (FPrintMarginTop + FPrintMarginBottom) * dpiY) / Height();
    const double scale = sx >= sy ? sy : sx;
    // The physical offsets are taken away because the device origin is the corner of the printable
    // area, not of the paper.
    const TRect target{int32_t(Round(dpiX * FPrintMarginLeft)) - offX,
                       int32_t(Round(dpiY * FPrintMarginTop)) - offY,
                       int32_t(Round(dpiX * FPrintMarginLeft - offX + Width() * scale)),
                       int32_t(Round(dpiY * FPrintMarginTop - offY + Height() * scale))};
    // The plot is drawn into a metafile at its screen size and then stretched onto the page, so
    // the print stays vector drawing.
    TMetafile metafile;
    metafile.SetWidth(Width());
    metafile.SetHeight(Height());
    {
      TMetafileCanvas canvas(&metafile, nullptr, "Tarvik", "");
      PaintUncached(&canvas);
    }
    printer->GetCanvas()->StretchDraw(target, &metafile);
  } catch (...) {
    RestoreToolBars(toolBars);
    // A page that failed is not sent.
    printer->Abort();
    throw;
  }
  RestoreToolBars(toolBars);
  // Cancel drops the page before it is written: no file, no job.
  if (FPrintProgress && FPrintProgress->Cancelled()) {
    printer->Abort();
    return;
  }
  printer->EndDoc();
}

void TiPlotComponent::PrintPreview() {
  // The preview form is shown modally and freed on both the normal and the exception path.
  auto* form = TCustomForm::Create<TiPlotPreviewForm>(Application);
  try {
    form->SetPlot(this);
    FMaster->TranslateForm(form);
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

// The metafile and picture are kept by the component and overwritten on the next call, so the
// returned picture is only valid until then.
TPicture* TiPlotComponent::RenderMetafile() {
  if (!FMetafile) FMetafile = std::make_unique<TMetafile>();
  if (!FPicture) FPicture = std::make_unique<TPicture>();
  FMetafile->SetWidth(Width());
  FMetafile->SetHeight(Height());
  {
    TMetafileCanvas canvas(FMetafile.get(), nullptr, "Tarvik", "iPlot");
    PaintUncached(&canvas);
  }
  FPicture->SetGraphic(FMetafile.get());
  return FPicture.get();
}

// ============================================================================================
// streaming
// ============================================================================================

void TiPlotComponent::BeginStreaming() {
  // The layout is switched off and updates are locked while properties stream. A read is ended by
  // Loaded, and any other filer is ended by EndWriting.
  FMaster->SetLayoutActive(false);
  BeginUpdate();
}

void TiPlotComponent::EndWriting() {
  FMaster->SetLayoutActive(true);
  EndUpdate();
}

// The placeholder Z orders are streamed by hand because they live in the layout manager, not in a
// field of the component.
void TiPlotComponent::ReadDataViewZHorz(TReader* Reader) { SetDataViewZHorz(Reader->ReadInteger()); }
void TiPlotComponent::WriteDataViewZHorz(TWriter* Writer) { Writer->WriteInteger(GetDataViewZHorz()); }
void TiPlotComponent::ReadDataViewZVert(TReader* Reader) { SetDataViewZVert(Reader->ReadInteger()); }
void TiPlotComponent::WriteDataViewZVert(TWriter* Writer) { Writer->WriteInteger(GetDataViewZVert()); }

// The list is cleared before reading and again on failure, so a bad stream leaves an empty list
// rather than a partial one. The failure is rethrown as EReadError.
void TiPlotComponent::ReadImageList(int32_t Index, TStream* Stream) {
  FImageLists[Index]->Clear();
  try {
    FImageLists[Index]->ReadData(Stream);
  } catch (const Exception&) {
    FImageLists[Index]->Clear();
    throw EReadError("Failed to read ImageList data from stream");
  }
}

void TiPlotComponent::WriteImageList(int32_t Index, TStream* Stream) {
  try {
    FImageLists[Index]->WriteData(Stream);
  } catch (const Exception&) {
    throw EWriteError("Failed to write ImageList data to stream");
  }
}

void TiPlotComponent::ReadManager(TiPlotObjectManagerCustom* Manager, TReader* Reader) {
  Manager->ReadCollection(Reader);
}

// Each use of the macro writes a Read and Write pair that streams one manager's collection.
#define PLOT_COMPONENT_STREAM(Name, Getter)                                           \
  void TiPlotComponent::Read##Name(TReader* R) { ReadManager(FMaster->Getter(), R); } \
  void TiPlotComponent::Write##Name(TWriter* W) { FMaster->Getter()->WriteCollection(W); }
PLOT_COMPONENT_STREAM(ToolBars, GetToolBarManager)
PLOT_COMPONENT_STREAM(Legends, GetLegendManager)
PLOT_COMPONENT_STREAM(Tables, GetTableManager)
PLOT_COMPONENT_STREAM(XAxes, GetXAxisManager)
PLOT_COMPONENT_STREAM(YAxes, GetYAxisManager)
PLOT_COMPONENT_STREAM(Channels, GetChannelManager)
PLOT_COMPONENT_STREAM(DataViews, GetDataViewManager)
PLOT_COMPONENT_STREAM(DataCursors, GetDataCursorManager)
PLOT_COMPONENT_STREAM(Limits, GetLimitManager)
PLOT_COMPONENT_STREAM(Labels, GetLabelManager)
#undef PLOT_COMPONENT_STREAM

void TiPlotComponent::ReadTranslations(TReader* R) { FMaster->GetTranslationManager()->ReadCollection(R); }
void TiPlotComponent::WriteTranslations(TWriter* W) { FMaster->GetTranslationManager()->WriteCollection(W); }

// The order of this array fixes the index into FDefaultItems, so RememberDefaultItems and
// DefineProperties must both use it.
std::array<TiPlotComponent::TStoredManager, 10> TiPlotComponent::StoredManagers() {
  return {{{"ToolBarManager", FMaster->GetToolBarManager(), &PC::ReadToolBars, &PC::WriteToolBars},
           {"LegendManager", FMaster->GetLegendManager(), &PC::ReadLegends, &PC::WriteLegends},
           {"TableManager", FMaster->GetTableManager(), &PC::ReadTables, &PC::WriteTables},
           {"XAxisManager", FMaster->GetXAxisManager(), &PC::ReadXAxes, &PC::WriteXAxes},
           {"YAxisManager", FMaster->GetYAxisManager(), &PC::ReadYAxes, &PC::WriteYAxes},
           {"ChannelManager", FMaster->GetChannelManager(), &PC::ReadChannels, &PC::WriteChannels},
           {"DataViewManager", FMaster->GetDataViewManager(), &PC::ReadDataViews, &PC::WriteDataViews},
           {"DataCursorManager", FMaster->GetDataCursorManager(), &PC::ReadDataCursors, &PC::WriteDataCursors},
           {"LimitManager", FMaster->GetLimitManager(), &PC::ReadLimits, &PC::WriteLimits},
           {"LabelManager", FMaster->GetLabelManager(), &PC::ReadLabels, &PC::WriteLabels}}};
}

// Each stored manager is marked if it held items when this ran. DefineProperties then still writes
// a marked kind after it has been emptied.
void TiPlotComponent::RememberDefaultItems() {
  const std::array<TStoredManager, 10> managers = StoredManagers();
  for (size_t i = 0; i < managers.size(); ++i) FDefaultItems[i] = managers[i].Manager && managers[i].Manager->HasItems();
}

void TiPlotComponent::DefineProperties(TFiler* Filer) {
  // Only a reader ends its work in Loaded; after any other filer the plot goes live again at once.
  const bool writing = dynamic_cast<TReader*>(Filer) == nullptr;
  // The layout is stopped and the lock taken for every filer, readers included.
  BeginStreaming();
  try {
    Filer->DefineProperty("DataViewZHorz", TReaderProc(this, &TiPlotComponent::ReadDataViewZHorz),
                          TWriterProc(this, &TiPlotComponent::WriteDataViewZHorz), true);
    Filer->DefineProperty("DataViewZVert", TReaderProc(this, &TiPlotComponent::ReadDataViewZVert),
                          TWriterProc(this, &TiPlotComponent::WriteDataViewZVert), true);
    Filer->DefineBinaryProperty("ImageList0", TStreamProc(this, &TiPlotComponent::ReadImageList0),
                                TStreamProc(this, &TiPlotComponent::WriteImageList0),
                                FImageLists[0]->Count() > 0);
    Filer->DefineBinaryProperty("ImageList1", TStreamProc(this, &TiPlotComponent::ReadImageList1),
                                TStreamProc(this, &TiPlotComponent::WriteImageList1),
                                FImageLists[1]->Count() > 0);
    Filer->DefineBinaryProperty("ImageList2", TStreamProc(this, &TiPlotComponent::ReadImageList2),
                                TStreamProc(this, &TiPlotComponent::WriteImageList2),
                                FImageLists[2]->Count() > 0);
    const std::array<TStoredManager, 10> managers = StoredManagers();
    for (size_t i = 0; i < managers.size(); ++i)
      if (const TStoredManager& m = managers[i]; m.Manager)
        Filer->DefineProperty(m.Name, TReaderProc(this, m.Read), TWriterProc(this, m.Write),
                              m.Manager->HasItems() || FDefaultItems[i]);
    if (TiPlotTranslationManager* t = FMaster->GetTranslationManager())
      Filer->DefineProperty("TranslationManager", TReaderProc(this, &PC::ReadTranslations),
                            TWriterProc(this, &PC::WriteTranslations), t->HasItems());
    TiCustomComponent::DefineProperties(Filer);
    // When toolbar 0 and the title label share an orientation and a Z order, the toolbar moves one
    // step up. Both at Z 0 in the same direction, for example, puts the toolbar at Z 1.
    if (ToolBarCount() > 0 && LabelCount() > 0) {
      TiPlotToolBar* bar = GetToolBar(0);
      TiPlotLabel* label = GetLabel(0);
      if (bar->GetHorizontal() == label->GetHorizontal() && bar->GetZOrder() == label->GetZOrder())
        bar->SetZOrder(bar->GetZOrder() + 1);
    }
  } catch (...) {
    if (writing) EndWriting();
    throw;
  }
  // A written plot stays live: the layout runs again and the lock ends.
  if (writing) EndWriting();
}

// Loaded ends the layout stop and the update lock that DefineProperties started for a reader.
void TiPlotComponent::Loaded() {
  TiCustomComponent::Loaded();
  FMaster->SetLayoutActive(true);
  EndUpdate();
}
