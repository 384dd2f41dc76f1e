/*
 * Draws a limit marker on a plot: a line, a band between two values, or a band that follows a list
 * of points, placed against an X and a Y axis found by name. Draw resets the grab rectangles on
 * every paint and then records a grab rectangle for each line or band edge it draws. HitTest,
 * GetCursor and the mouse handlers work only from those rectangles, so only what was last painted
 * can be clicked or dragged. A drag changes Line1Position or Line2Position by the value distance
 * the mouse has moved along the limit's value axis.
 */
#include "plot/iPlotLimit.h"

#include "plot/iPlotAxis.h"
#include "plot/iPlotComponent.h"
#include "widgets/iGPFunctions.h"

PL_ENUM_NAMES(TiPlotLimitStyle, "iplsLineX", "iplsLineY", "iplsBandX", "iplsBandY", "iplsPolyBandX",
              "iplsPolyBandY")

const TClassInfo& TiPlotLimit::ClassInfo() {
  using C = TiPlotLimit;
  // Registers the published properties. Style, Color, LineStyle, LineWidth, FillStyle and
  // UserCanMove have stored defaults; the axis names and line positions have none.
  static const TClassInfo info = TClassInfo::Of<C, TiPlotObject>("TiPlotLimit")
                                     .Prop("Style", &C::GetStyle, &C::SetStyle)
                                     .Default(iplsLineY)
                                     .Prop("Color", &C::GetColor, &C::SetColor)
                                     .Default(0x0000FF)
                                     .Type(ColorTypeInfo())
                                     .Prop("LineStyle", &C::GetLineStyle, &C::SetLineStyle)
                                     .Default(psSolid)
                                     .Prop("LineWidth", &C::GetLineWidth, &C::SetLineWidth)
                                     .Default(0)
                                     .Prop("FillStyle", &C::GetFillStyle, &C::SetFillStyle)
                                     .Default(bsSolid)
                                     .Prop("XAxisName", &C::GetXAxisName, &C::SetXAxisName)
                                     .Prop("YAxisName", &C::GetYAxisName, &C::SetYAxisName)
                                     .Prop("Line1Position", &C::GetLine1Position, &C::SetLine1Position)
                                     .Prop("Line2Position", &C::GetLine2Position, &C::SetLine2Position)
                                     .Prop("UserCanMove", &C::GetUserCanMove, &C::SetUserCanMove)
                                     .Default(false);
  return info;
}

TiPlotLimit::TiPlotLimit(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                         const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                         const TNotifyEvent& AOnChange)
    : TiPlotObject(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange),
      FDataList(std::make_unique<TiLimitDataList>()) {}

TiPlotLimit::~TiPlotLimit() = default;

bool TiPlotLimit::DrawsBehind() const {
  // Poly bands always report drawing behind, and two-line bands do so only when they are filled;
  // lines and clear bands report false.
  if (FStyle == iplsPolyBandX || FStyle == iplsPolyBandY) return true;
  return (FStyle == iplsBandX || FStyle == iplsBandY) && FFillStyle != bsClear;
}

// ============================================================================================
// axes and properties
// ============================================================================================

TiPlotAxis* TiPlotLimit::XAxis() {
  // The axis pointer is a cache filled by name on first use. It stays null while there is no plot
  // or no axis has that name, and the lookup is repeated on the next call.
  if (!FXAxis)
    if (TiPlotComponent* plot = Plot()) FXAxis = plot->FindXAxis(FXAxisName);
  return FXAxis;
}

TiPlotAxis* TiPlotLimit::YAxis() {
  if (!FYAxis)
    if (TiPlotComponent* plot = Plot()) FYAxis = plot->FindYAxis(FYAxisName);
  return FYAxis;
}

void TiPlotLimit::SetXAxisName(const AnsiString& Value) {
  if (Value == FXAxisName) return;
  // Dropping the cached pointer makes the next XAxis call look up the axis under its new name.
  FXAxis = nullptr;
  SetStringField(Value, FXAxisName, &TiPlotObject::DoChange);
}

void TiPlotLimit::SetYAxisName(const AnsiString& Value) {
  if (Value == FYAxisName) return;
  FYAxis = nullptr;
  SetStringField(Value, FYAxisName, &TiPlotObject::DoChange);
}

void TiPlotLimit::SetLinePosition(int32_t Line, double Value, double& Field) {
  // An equal value returns early, so neither the change event nor the plot's position notice
  // fires.
  if (Value == Field) return;
  const double old = Field;
  Field = Value;
  DoChange();
  // The plot is told which line moved (1 or 2) and both its old and new value, after DoChange has
  // already run.
  if (TiPlotComponent* plot = Plot()) plot->DoLimitLinePositionChange(this, Line, old, Value);
}

bool TiPlotLimit::IsYStyle() const {
  // Every style that is not one of the three X styles counts as a Y style, including any other
  // value FStyle may hold.
  return FStyle != iplsLineX && FStyle != iplsBandX && FStyle != iplsPolyBandX;
}

bool TiPlotLimit::GrabBand(int32_t Line, TRect& Rect) const {
  if (Line < 1 || Line > 2 || !FGrabValid[Line - 1]) return false;
  Rect = FGrab[Line - 1];
  return true;
}

void TiPlotLimit::NotifyObjectRemoved(TiPlotObject* Obj) {
  // Clearing a pointer to a removed axis keeps it from dangling; the name stays, so a later axis
  // with that name is found again.
  if (Obj && Obj == FXAxis) FXAxis = nullptr;
  if (Obj && Obj == FYAxis) FYAxis = nullptr;
}

void TiPlotLimit::NotifyObjectRenamed(TiPlotObject* Obj) {
  TiPlotComponent* plot = Plot();
  if (!Obj || !plot) return;
  // When the helper reports that the renamed object is the referenced axis, the stored name
  // follows the new name, so later lookups by name still find it.
  if (PlotReferenceRenamed(Obj, FXAxis, FXAxisName, [&](const AnsiString& N) { return plot->FindXAxis(N); }))
    FXAxisName = Obj->GetName();
  if (PlotReferenceRenamed(Obj, FYAxis, FYAxisName, [&](const AnsiString& N) { return plot->FindYAxis(N); }))
    FYAxisName = Obj->GetName();
}

void TiPlotLimit::NotifyObjectSelected(TiPlotObject* Obj) {
  // Only one object stays selected: when any other object becomes selected, this one deselects
  // itself.
  if (Obj && Obj != this && Obj->GetSelected()) SetSelected(false);
}

// ============================================================================================
// drawing
// ============================================================================================

// "Along" is the axis the limit's values lie on, "Across" the other one; X styles put the value
// on the horizontal screen direction (the vertical one with XYAxesReverse).

TRect TiPlotLimit::GrabRect(int32_t At, TiPlotAxis* Across) const {
  // The grab area is 11 pixels wide, from At - 5 to At + 5, and spans the whole pixel extent of
  // the other axis. For example, a line drawn at pixel 200 can be grabbed from pixel 195 to pixel
  // 205.
  const int32_t c1 = Across->MinPosition(), c2 = Across->MaxPosition();
  return IsYStyle() ? OrientedRect(GetXYAxesReverse(), c1, At - 5, c2, At + 5)
                    : OrientedRect(GetXYAxesReverse(), At - 5, c1, At + 5, c2);
}

namespace {
// The screen point of a pixel along the value axis and a pixel along the other axis.
TPoint PlotLimitPoint(bool YStyle, bool Reverse, int32_t Along, int32_t Across) {
  // Y styles take their value position vertically, so Along becomes the second coordinate. XYPoint
  // applies the axis swap.
  return YStyle ? XYPoint(Reverse, Across, Along) : XYPoint(Reverse, Along, Across);
}

void PlotLimitLine(TCanvas* Canvas, TPoint A, TPoint B) {
  Canvas->MoveTo(A.X, A.Y);
  Canvas->LineTo(B.X, B.Y);
}
}  // namespace

void TiPlotLimit::Draw(TCanvas* Canvas, TColor) {
  // Clearing both flags first means an invisible limit, a missing axis or a poly band leaves
  // nothing to hit or drag.
  FGrabValid[0] = FGrabValid[1] = false;
  if (!GetVisible()) return;
  TiPlotAxis* x = XAxis();
  TiPlotAxis* y = YAxis();
  if (!x || !y) return;
  const bool yStyle = IsYStyle();
  switch (FStyle) {
    case iplsLineX:
    case iplsLineY:
      // The value axis is Y for Y styles and X for X styles, and the other axis gives the extent
      // across.
      DrawLine(Canvas, yStyle ? y : x, yStyle ? x : y);
      break;
    case iplsBandX:
    case iplsBandY:
      DrawBand(Canvas, yStyle ? y : x, yStyle ? x : y);
      break;
    case iplsPolyBandX:
    case iplsPolyBandY:
      DrawPolyBand(Canvas, yStyle ? y : x, yStyle ? x : y);
      break;
  }
}

void TiPlotLimit::DrawLine(TCanvas* Canvas, TiPlotAxis* Along, TiPlotAxis* Across) {
  // A line whose value lies outside the value axis range is not drawn and gets no grab rectangle,
  // so it cannot be dragged until it is back in range.
  if (FLine1Position < Along->GetMin() || FLine1Position > Along->GetMax()) return;
  TPen* pen = Canvas->GetPen();
  pen->SetColor(FColor);
  pen->SetWidth(FLineWidth);
  pen->SetStyle(FLineStyle);
  const bool yStyle = IsYStyle(), reverse = GetXYAxesReverse();
  const int32_t a = Along->ValueToPosition(FLine1Position);
  PlotLimitLine(Canvas, PlotLimitPoint(yStyle, reverse, a, Across->MinPosition()),
                PlotLimitPoint(yStyle, reverse, a, Across->MaxPosition()));
  // A line has only one grab rectangle, so GetCursor treats it as a line.
  FGrab[0] = GrabRect(a, Across);
  FGrabValid[0] = true;
}

void TiPlotLimit::DrawBand(TCanvas* Canvas, TiPlotAxis* Along, TiPlotAxis* Across) {
  const bool yStyle = IsYStyle(), reverse = GetXYAxesReverse();
  // Unlike DrawLine, a band is not checked against the axis range, so both grab rectangles are set
  // even when a position lies off the axis.
  const int32_t a1 = Along->ValueToPosition(FLine1Position), a2 = Along->ValueToPosition(FLine2Position);
  const int32_t c1 = Across->MinPosition(), c2 = Across->MaxPosition();
  FGrab[0] = GrabRect(a1, Across);
  FGrab[1] = GrabRect(a2, Across);
  FGrabValid[0] = FGrabValid[1] = true;

  TPen* pen = Canvas->GetPen();
  TBrush* brush = Canvas->GetBrush();
  pen->SetColor(FColor);
  brush->SetColor(FColor);
  brush->SetStyle(FFillStyle);
  const TPoint p1 = PlotLimitPoint(yStyle, reverse, a1, c1), p2 = PlotLimitPoint(yStyle, reverse, a2, c2);
  const TRect band = NormalizedRect(p1.X, p1.Y, p2.X, p2.Y);
  auto edges = [&] {
    PlotLimitLine(Canvas, PlotLimitPoint(yStyle, reverse, a1, c1), PlotLimitPoint(yStyle, reverse, a1, c2));
    PlotLimitLine(Canvas, PlotLimitPoint(yStyle, reverse, a2, c1), PlotLimitPoint(yStyle, reverse, a2, c2));
  };
  // A solid fill draws the band as one rectangle with a 1-pixel outline. A clear fill draws only
  // the two edge lines at the set width. Any other brush fills without an outline and then draws
  // 1-pixel edges.
  if (FFillStyle == bsSolid) {
    pen->SetStyle(FLineStyle);
    pen->SetWidth(1);
    Canvas->Rectangle(band);
  } else if (FFillStyle == bsClear) {
    pen->SetStyle(FLineStyle);
    pen->SetWidth(FLineWidth);
    edges();
  } else {
    pen->SetStyle(psClear);
    Canvas->Rectangle(band);
    pen->SetStyle(FLineStyle);
    pen->SetWidth(1);
    edges();
  }
}

void TiPlotLimit::DrawPolyBand(TCanvas* Canvas, TiPlotAxis* Along, TiPlotAxis* Across) {
  const TiLimitDataList& list = *FDataList;
  // At least two points are needed to form one segment.
  if (list.Count() < 2) return;
  const bool yStyle = IsYStyle(), reverse = GetXYAxesReverse();
  TPen* pen = Canvas->GetPen();
  TBrush* brush = Canvas->GetBrush();
  pen->SetColor(FColor);
  pen->SetWidth(1);
  brush->SetColor(FColor);
  brush->SetStyle(FFillStyle);
  auto corner = [&](double Line, double Position) {
    return PlotLimitPoint(yStyle, reverse, Along->ValueToPosition(Line), Across->ValueToPosition(Position));
  };
  for (int32_t i = 1; i < list.Count(); ++i) {
    const double from = list.GetPosition(i - 1), to = list.GetPosition(i);
    // A segment that lies wholly below the axis minimum is skipped. The break on the next line
    // ends the loop at the first segment that starts past the maximum, which relies on positions
    // ascending.
    if (from < Across->GetMin() && to < Across->GetMin()) continue;
    if (from > Across->GetMax()) break;
    const TPoint p1 = corner(list.GetLine1(i - 1), from), p2 = corner(list.GetLine2(i - 1), from);
    const TPoint p3 = corner(list.GetLine1(i), to), p4 = corner(list.GetLine2(i), to);
    const TPoint quad[4] = {p1, p3, p4, p2};
    if (FFillStyle == bsSolid) {
      pen->SetStyle(psSolid);
      Canvas->Polygon(quad, 4);
    } else {
      // Without a solid fill, the area is filled with no outline and only the two boundary curves
      // are stroked.
      pen->SetStyle(psClear);
      Canvas->Polygon(quad, 4);
      pen->SetStyle(psSolid);
      PlotLimitLine(Canvas, p1, p3);
      PlotLimitLine(Canvas, p2, p4);
    }
  }
}

// ============================================================================================
// mouse
// ============================================================================================

bool TiPlotLimit::HitTest(const TiMouseRecord& MouseRecord) {
  const TPoint p{MouseRecord.X, MouseRecord.Y};
  // A limit counts as hit only inside a grab rectangle set by the last Draw, so a band's interior
  // does not count.
  return (FGrabValid[0] && FGrab[0].Contains(p)) || (FGrabValid[1] && FGrab[1].Contains(p));
}

bool TiPlotLimit::UserMayDrag() const {
  const TiPlotComponent* plot = Plot();
  // Dragging needs UserCanMove, a plot, and the plot in select mode.
  return FUserCanMove && plot && plot->SelectMode();
}

TCursor TiPlotLimit::GetCursor(const TiMouseRecord&) {
  if (!UserMayDrag()) return crDefault;
  // A single grab rectangle means a line, which shows a hand. Two rectangles mean a band edge,
  // which shows a sizing cursor.
  if (!(FGrabValid[0] && FGrabValid[1])) return crHandPoint;
  // The band's edges move across the value axis, which runs the other way with reversed axes.
  return IsYStyle() != GetXYAxesReverse() ? crSizeNS : crSizeWE;
}

void TiPlotLimit::LeftDown(const TiMouseRecord& MouseRecord) {
  if (!UserMayDrag()) return;
  const TPoint p{MouseRecord.X, MouseRecord.Y};
  for (int32_t line = 1; line <= 2; ++line) {
    if (!FGrabValid[line - 1] || !FGrab[line - 1].Contains(p)) continue;
    FDragLine = line;
    // The oriented coordinate matches the value axis direction, which is the same choice LeftDrag
    // makes.
    FDragStart = IsYStyle() ? MouseRecord.OrientedY : MouseRecord.OrientedX;
    FDragStartValue = line == 1 ? FLine1Position : FLine2Position;
    // Repainting at once shows the grabbed state right away.
    if (TiPlotComponent* plot = Plot()) plot->InvalidateNow();
    return;
  }
}

void TiPlotLimit::LeftDrag(const TiMouseRecord& MouseRecord) {
  // FDragLine is 0 when no drag has been started, so a drag that did not begin on a grab rectangle
  // is ignored.
  if (FDragLine == 0) return;
  TiPlotAxis* axis = IsYStyle() ? YAxis() : XAxis();
  if (!axis) return;
  const int32_t at = IsYStyle() ? MouseRecord.OrientedY : MouseRecord.OrientedX;
  // The move is measured in axis values, not pixels, and then added to the value at the start of
  // the drag. For example, if the start pixel maps to 50, the current pixel maps to 52 and the
  // line started at 48, the new value is 50.
  const double value = FDragStartValue + (axis->PositionToValue(at) - axis->PositionToValue(FDragStart));
  if (FDragLine == 1)
    SetLine1Position(value);
  else
    SetLine2Position(value);
}

void TiPlotLimit::LeftUp(const TiMouseRecord& MouseRecord) {
  // The drag always ends here. A click is reported only if the left button was pressed on this
  // object and the mouse is still over a grab rectangle.
  FDragLine = 0;
  if (GetLeftPressed() && HitTest(MouseRecord))
    if (TiPlotObjectHost* host = GetOwnerHost()) host->DoObjectClick(this);
}

void TiPlotLimit::BuildPopupMenu(TPopupMenu* PopupMenu) {
  TiPlotObject::BuildPopupMenu(PopupMenu);
  // The edit item is added after the base items.
  AddEditMenuItem(PopupMenu);
}
