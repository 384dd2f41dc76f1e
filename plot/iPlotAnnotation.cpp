/*
 * A plot annotation is a text, line, rectangle, image, ellipse or boxed text. Reference decides,
 * for each coordinate, whether it is placed in data-view percent or in the values of a named
 * channel's axes. Draw first clears and then records what it painted (FDrawn, FHitRect, FDrawnRect
 * and four corner handles), and the mouse methods work only from these, so hit testing follows the
 * last paint. LeftDown takes a snapshot of the coordinates and picks a grab mode. LeftDrag
 * rewrites the coordinates from that snapshot through StoreCoordinates, and LeftUp reports a click
 * and, if anything moved, a final coordinates change to the plot. The channel is found by name and
 * cached until the name changes or the host reports that it was removed.
 */
#include "plot/iPlotAnnotation.h"

#include <algorithm>
#include <cmath>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/MathUtils.h"
#include "platform/ui/ImgList.h"
#include "plot/iPlotChannelCustom.h"
#include "plot/iPlotComponent.h"
#include "plot/iPlotDataView.h"
#include "widgets/iGPFunctions.h"

PL_ENUM_NAMES(TiPlotAnnotationStyle, "ipasText", "ipasLine", "ipasRectangle", "ipasLineX", "ipasLineY",
              "ipasImage", "ipasTextRectangle", "ipasEllipse", "ipasTextBox")
PL_ENUM_NAMES(TiPlotReferenceType, "iprtDataView", "iprtChannel", "iprtXChannelYDataView",
              "iprtXDataViewYChannel")

const TClassInfo& TiPlotAnnotation::ClassInfo() {
  using C = TiPlotAnnotation;
  // The streamed properties, built once on first use. A property's value is written only when it
  // differs from the Default given after it.
  static const TClassInfo info =
      TClassInfo::Of<C, TiPlotObject>("TiPlotAnnotation")
          .Prop("Style", &C::GetStyle, &C::SetStyle)
          .Default(ipasText)
          .Prop("Reference", &C::GetReference, &C::SetReference)
          .Default(iprtDataView)
          .Prop("ChannelName", &C::GetChannelName, &C::SetChannelName)
          .Prop("X", &C::GetX, &C::SetX)
          .Prop("Y", &C::GetY, &C::SetY)
          .Prop("X2", &C::GetX2, &C::SetX2)
          .Prop("Y2", &C::GetY2, &C::SetY2)
          .Prop("Width", &C::GetWidth, &C::SetWidth)
          .Prop("Height", &C::GetHeight, &C::SetHeight)
          .Prop("PenColor", &C::GetPenColor, &C::SetPenColor)
          .Default(0xFFFFFF)
          .Type(ColorTypeInfo())
          .Prop("PenStyle", &C::GetPenStyle, &C::SetPenStyle)
          .Default(psSolid)
          .Prop("PenWidth", &C::GetPenWidth, &C::SetPenWidth)
          .Default(0)
          .Prop("BrushColor", &C::GetBrushColor, &C::SetBrushColor)
          .Default(0xFFFFFF)
          .Type(ColorTypeInfo())
          .Prop("BrushStyle", &C::GetBrushStyle, &C::SetBrushStyle)
          .Default(bsSolid)
          .Prop("Text", &C::GetText, &C::SetText)
          .Object("Font", &C::GetFont, &C::SetFont)
          .Prop("TextRotation", &C::GetTextRotation, &C::SetTextRotation)
          .Default(ira000)
          .Prop("TextHorzAlignment", &C::GetTextHorzAlignment, &C::SetTextHorzAlignment)
          .Default(iahCenter)
          .Prop("TextVertAlignment", &C::GetTextVertAlignment, &C::SetTextVertAlignment)
          .Default(iavCenter)
          .Prop("TextHorzMargin", &C::GetTextHorzMargin, &C::SetTextHorzMargin)
          .Prop("TextVertMargin", &C::GetTextVertMargin, &C::SetTextVertMargin)
          .Prop("OuterMargin", &C::GetOuterMargin, &C::SetOuterMargin)
          .Default(0)
          .Prop("ImageListIndex", &C::GetImageListIndex, &C::SetImageListIndex)
          .Default(0)
          .Prop("ImageIndex", &C::GetImageIndex, &C::SetImageIndex)
          .Default(0)
          .Prop("UserCanMove", &C::GetUserCanMove, &C::SetUserCanMove)
          .Default(false)
          .Prop("UserCanSize", &C::GetUserCanSize, &C::SetUserCanSize)
          .Default(false)
          .Prop("ClipToAxes", &C::GetClipToAxes, &C::SetClipToAxes)
          .Default(false)
          .Prop("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect)
          .Default(true);
  return info;
}

TiPlotAnnotation::TiPlotAnnotation(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                   const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                                   const TNotifyEvent& AOnChange)
    : TiPlotObject(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange) {
  // The annotation owns its font. Font edits reach FontChanged through OnChange, so the annotation
  // hears of changes made through GetFont as well as through SetFont.
  FFont = std::make_unique<TFont>();
  FFont->SetName("Arial");
  FFont->SetColor(clWhite);
  FFont->OnChange = TNotifyEvent(this, &TiPlotAnnotation::FontChanged);
}

TiPlotAnnotation::~TiPlotAnnotation() = default;

// ============================================================================================
// channel and coordinates
// ============================================================================================

void TiPlotAnnotation::SetChannelName(const AnsiString& Value) {
  if (Value == FChannelName) return;
  // Drops the cached channel so that the next Channel() call looks it up under the new name.
  FChannel = nullptr;
  SetStringField(Value, FChannelName, &TiPlotObject::DoChange);
}

// Resolves the channel lazily by name through the plot. While no channel of that name exists, the
// result stays null and the lookup is repeated on every call.
TiPlotChannelCustom* TiPlotAnnotation::Channel() {
  if (!FChannel)
    if (TiPlotComponent* plot = Plot()) FChannel = plot->FindChannel(FChannelName);
  return FChannel;
}

// Null when the channel cannot be found. Otherwise this is the channel's own X or Y axis, which
// ToPixel and FromPixel use for coordinates placed on the channel.
TiPlotAxis* TiPlotAnnotation::ChannelAxis(bool X) {
  TiPlotChannelCustom* channel = Channel();
  if (!channel) return nullptr;
  return X ? channel->GetXAxis() : channel->GetYAxis();
}

// Only the three box-like styles can be resized by handle; the other styles can at most be moved.
bool TiPlotAnnotation::CanSize() const {
  return FUserCanSize && (FStyle == ipasRectangle || FStyle == ipasTextRectangle || FStyle == ipasEllipse);
}

// Returns a pixel edge of the data view's layout rect. Across XOR reversed axes selects the
// horizontal edges, and Far selects Right or Bottom. For example, Across true, not reversed and
// Far false gives r.Left. Returns 0 while no data view is attached.
int32_t TiPlotAnnotation::DataViewEdge(bool Across, bool Far) const {
  if (!FDataView) return 0;
  const TRect& r = FDataView->GetLayoutRect();
  return Across != GetXYAxesReverse() ? (Far ? r.Right : r.Left) : (Far ? r.Bottom : r.Top);
}

// In data-view percent the X direction runs up the screen with reversed axes and Y to the right.

int32_t TiPlotAnnotation::ToPixel(bool X, double Value) {
  // XOnChannel and YOnChannel decide, for each coordinate, whether Reference places it on the
  // channel's axis or in data-view percent. Each branch gives 0 when the axis or view it needs is
  // missing.
  if (X ? XOnChannel() : YOnChannel()) {
    TiPlotAxis* axis = ChannelAxis(X);
    return axis ? axis->ValueToPosition(Value) : 0;
  }
  if (!FDataView) return 0;
  // With reversed axes, the X percent is mapped along the view's Y pixel direction, and Y along X.
  return X != GetXYAxesReverse() ? FDataView->XPercentToPixel(Value) : FDataView->YPercentToPixel(Value);
}

double TiPlotAnnotation::FromPixel(bool X, int32_t Pixel) {
  if (X ? XOnChannel() : YOnChannel()) {
    TiPlotAxis* axis = ChannelAxis(X);
    return axis ? axis->PositionToValue(Pixel) : 0;
  }
  if (!FDataView) return 0;
  return X != GetXYAxesReverse() ? FDataView->XPixelToPercent(Pixel) : FDataView->YPixelToPercent(Pixel);
}

// With reversed axes the screen roles swap, so X is read from the point's Y and Y from its X.
double TiPlotAnnotation::PointToX(TPoint Point) { return PixelToX(GetXYAxesReverse() ? Point.Y : Point.X); }
double TiPlotAnnotation::PointToY(TPoint Point) { return PixelToY(GetXYAxesReverse() ? Point.X : Point.Y); }

// Converts each coordinate to its pixel value; XYPoint then puts the two values into a screen
// point according to whether the axes are reversed.
TPoint TiPlotAnnotation::PixelOf(double AX, double AY) {
  return XYPoint(GetXYAxesReverse(), XToPixel(AX), YToPixel(AY));
}

// FX,FY is the centre and FWidth,FHeight is the full size in coordinate units. For example, FX 50
// and FWidth 20 span 40..60. The rect is normalised because either axis may run against the screen
// direction.
TRect TiPlotAnnotation::CentredRect() {
  const TPoint a = PixelOf(FX - FWidth / 2, FY - FHeight / 2), b = PixelOf(FX + FWidth / 2, FY + FHeight / 2);
  return NormalizedRect(a.X, a.Y, b.X, b.Y);
}

// An equal value causes no change notification.
void TiPlotAnnotation::SetCoordinate(double Value, double& Field) {
  if (Value == Field) return;
  Field = Value;
  CoordinatesChanged();
}

// The false flag marks a change that is not final; LeftUp sends the final one with true.
void TiPlotAnnotation::CoordinatesChanged() {
  DoChange();
  if (TiPlotComponent* plot = Plot()) plot->DoAnnotationCoordinatesChange(this, false);
}

// Writes all six coordinates at once, so that one move or resize gives one notification. It
// returns false and sends nothing when every value is already equal. FChanged tells LeftUp that
// the press changed something.
bool TiPlotAnnotation::StoreCoordinates(double AX, double AY, double AX2, double AY2, double AWidth,
                                        double AHeight) {
  if (AX == FX && AY == FY && AX2 == FX2 && AY2 == FY2 && AWidth == FWidth && AHeight == FHeight)
    return false;
  FX = AX;
  FY = AY;
  FX2 = AX2;
  FY2 = AY2;
  FWidth = AWidth;
  FHeight = AHeight;
  FChanged = true;
  CoordinatesChanged();
  return true;
}

// Converts the pixel corners back to coordinates. An ellipse keeps its two corners in X,Y and
// X2,Y2. Other styles keep a centre and an absolute size and leave X2,Y2 unchanged. For example,
// x1 10 and x2 30 give X 20 and Width 20.
void TiPlotAnnotation::SetBoundsFromRect(const TRect& Rect) {
  const TPoint a{Rect.Left, Rect.Top}, b{Rect.Right, Rect.Bottom};
  const double x1 = PointToX(a), y1 = PointToY(a), x2 = PointToX(b), y2 = PointToY(b);
  if (FStyle == ipasEllipse)
    StoreCoordinates(x1, y1, x2, y2, FWidth, FHeight);
  else
    StoreCoordinates((x1 + x2) / 2, (y1 + y2) / 2, FX2, FY2, std::fabs(x2 - x1), std::fabs(y2 - y1));
}

// Clears the cached pointers of a removed object so that none is left dangling. The channel is
// found again by name on its next use.
void TiPlotAnnotation::NotifyObjectRemoved(TiPlotObject* Obj) {
  if (Obj && Obj == FChannel) FChannel = nullptr;
  if (Obj && Obj == FDataView) FDataView = nullptr;
}

void TiPlotAnnotation::NotifyObjectRenamed(TiPlotObject* Obj) {
  TiPlotComponent* plot = Plot();
  // When PlotReferenceRenamed reports the renamed object as this annotation's reference, the
  // stored name takes the object's new name, so that a later lookup still finds it.
  if (Obj && plot && PlotReferenceRenamed(Obj, FChannel, FChannelName,
                                          [&](const AnsiString& N) { return plot->FindChannel(N); }))
    FChannelName = Obj->GetName();
}

void TiPlotAnnotation::NotifyObjectSelected(TiPlotObject* Obj) {
  // Selecting any other object deselects this one, so at most one annotation stays selected
  // through this path.
  if (Obj && Obj != this && Obj->GetSelected()) SetSelected(false);
}

// ============================================================================================
// drawing
// ============================================================================================

namespace {
// Strict overlap: rects that only touch do not meet. For example, A.Right 10 and B.Left 10 give
// false.
bool PlotAnnotationMeets(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// The intersection. When the rects do not overlap, the result has Left > Right or Top > Bottom and
// contains no point.
TRect PlotAnnotationCut(const TRect& A, const TRect& B) {
  return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom)};
}

constexpr int32_t kAnnotationHorzFlags[] = {itfCenter, itfLeft, itfRight};   // by TiAlignmentHorizontal
constexpr int32_t kAnnotationVertFlags[] = {itfVCenter, itfTop, itfBottom};  // by TiAlignmentVertical
}  // namespace

// A pure data-view reference needs only the view, a pure channel reference needs only both channel
// axes, and the two mixed references need the view and the axes.
bool TiPlotAnnotation::CanDraw() {
  const bool needsView = FReference != iprtChannel;
  const bool needsChannel = FReference != iprtDataView;
  if (needsView && !FDataView) return false;
  return !needsChannel || (ChannelAxis(true) && ChannelAxis(false));
}

bool TiPlotAnnotation::GetHandle(int32_t Index, TRect& Rect) const {
  // Handles exist only after a box-like shape went through DrawnShape in the last Draw. Any index
  // outside 0..3 fails.
  if (!FHandlesValid || Index < 0 || Index > 3) return false;
  Rect = FHandles[Index];
  return true;
}

// Places a W x H rect relative to anchor P, centred by default. With P.X 100 and W 40, Left is 80
// when centred, 100 for iahLeft and 60 for iahRight.
TRect TiPlotAnnotation::PlacedTextRect(TPoint P, int32_t W, int32_t H) const {
  int32_t left = P.X - W / 2, top = P.Y - H / 2;
  if (FTextHorzAlignment == iahLeft) left = P.X;
  if (FTextHorzAlignment == iahRight) left = P.X - W;
  if (FTextVertAlignment == iavTop) top = P.Y;
  if (FTextVertAlignment == iavBottom) top = P.Y - H;
  return TRect{left, top, left + W, top + H};
}

// Clears the drawn state first, so that an annotation skipped in this paint cannot be hit or
// grabbed through the results of an earlier paint.
void TiPlotAnnotation::Draw(TCanvas* Canvas, TColor) {
  FDrawn = false;
  FHandlesValid = false;
  if (!GetVisible() || !CanDraw()) return;
  const TRect view = FDataView ? FDataView->GetLayoutRect() : TRect{};
  // The clip needs both of the channel's axes; without them it is skipped.
  TiPlotComponent* plot = Plot();
  // The clip applies when the annotation asks for it itself, or when it is placed on a channel and
  // the plot clips all such annotations.
  const bool clip = FClipToAxes || (FReference == iprtChannel && plot && plot->GetClipAnnotationsToAxes());
  TiPlotAxis* xAxis = clip ? ChannelAxis(true) : nullptr;
  TiPlotAxis* yAxis = clip ? ChannelAxis(false) : nullptr;
  if (!xAxis || !yAxis) {
    DrawKind(Canvas, view);
    return;
  }
  // The region is kept and put back by hand: restoring a saved DC would also swap the pen and
  // brush under the canvas, which believes its own are still selected.
  HDC dc = Canvas->GetHandle();
  // An empty region to receive the current clip. GetClipRgn returns 1 only when the DC has a clip,
  // and in the other case restore selects null so that no clip is left behind.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  const bool hadClip = GetClipRgn(dc, saved) == 1;
  // The rectangle between the two axes' pixel ends, with its sides swapped when the axes are
  // reversed.
  const TRect r = OrientedRect(GetXYAxesReverse(), xAxis->MinPosition(), yAxis->MinPosition(),
                               xAxis->MaxPosition(), yAxis->MaxPosition());
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  // Runs on both the normal and the exceptional exit. It puts the earlier clip back and deletes
  // the helper region.
  auto restore = [&] {
    SelectClipRgn(dc, hadClip ? saved : nullptr);
    DeleteObject(saved);
  };
  try {
    DrawKind(Canvas, view);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Records a box-like shape for hit testing. FHitRect and the four 6x6 corner handles are cut to
// the view. The handles are kept in the order top-left, top-right, bottom-left, bottom-right,
// which GetCursor and LeftDrag rely on. Handles are painted by inverting their pixels, and only
// while the annotation is selected with ShowFocusRect on.
void TiPlotAnnotation::DrawnShape(TCanvas* Canvas, const TRect& Rect, const TRect& View) {
  FDrawn = true;
  FDrawnRect = Rect;
  FHitRect = PlotAnnotationCut(Rect, View);
  const TPoint corners[4] = {
      {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}, {Rect.Left, Rect.Bottom}, {Rect.Right, Rect.Bottom}};
  for (int i = 0; i < 4; ++i)
    FHandles[i] = PlotAnnotationCut(
        TRect{corners[i].X - 3, corners[i].Y - 3, corners[i].X + 3, corners[i].Y + 3}, View);
  FHandlesValid = true;
  if (!GetSelected() || !FShowFocusRect) return;
  if (FPenStyle == psSolid) Canvas->GetBrush()->SetColor(FPenColor);
  for (const TRect& h : FHandles) InvertRect(Canvas->GetHandle(), &h);
}

// Paints one style at anchor p and, for each style that records itself, sets FDrawn and FHitRect.
// A shape that does not overlap View is skipped and stays not drawn.
void TiPlotAnnotation::DrawKind(TCanvas* Canvas, const TRect& View) {
  TPen* pen = Canvas->GetPen();
  TBrush* brush = Canvas->GetBrush();
  // usePenAndBrush applies the shape colours. useFont loads the text font and clears the brush, so
  // that text paints without a background; box styles switch between the two in this order.
  auto usePenAndBrush = [&] {
    pen->SetColor(FPenColor);
    pen->SetWidth(FPenWidth);
    pen->SetStyle(FPenStyle);
    brush->SetColor(FBrushColor);
    brush->SetStyle(FBrushStyle);
  };
  auto useFont = [&] {
    Canvas->GetFont()->Assign(FFont.get());
    brush->SetStyle(bsClear);
  };
  const bool reverse = GetXYAxesReverse();
  const TPoint p = PixelOf(FX, FY);
  switch (FStyle) {
    case ipasText:
    case ipasTextBox: {
      useFont();
      // The width comes from one line of text and the height from a calculation run with word
      // break at that width, so the measure follows the text's own line breaks.
      const int32_t w = Canvas->TextWidth(FText);
      TRect measure{0, 0, w, 0};
      const int32_t h = DrawTextFlags(Canvas, FText, measure, itfCalcRect | itfWordBreak);
      // Text counts as drawn without an overlap test against the view.
      FDrawn = true;
      const int32_t m = FOuterMargin;
      // For rotated text the anchor is a point. In the box style, the first DrawRotatedText call
      // yields the extent, the box is then painted over it, and the text is drawn again on top.
      if (FTextRotation != ira000) {
        const TRect at{p.X, p.Y, p.X, p.Y};
        TRect extent{};
        if (FStyle == ipasTextBox) {
          DrawRotatedText(Canvas, FText, at, extent, int32_t(FTextRotation));
          usePenAndBrush();
          // The box reaches the outer margin beyond the text on each side, with 3 more pixels on
          // the left and 2 on the right.
          Canvas->Rectangle(extent.Left - m - 3, extent.Top - m, extent.Right + m + 2, extent.Bottom + m);
          useFont();
        }
        DrawRotatedText(Canvas, FText, at, extent, int32_t(FTextRotation));
        FHitRect = PlotAnnotationCut(extent, View);
        break;
      }
      TRect text = PlacedTextRect(p, w, h);
      FHitRect = text;
      if (FStyle == ipasTextBox) {
        FHitRect = TRect{text.Left - m - 3, text.Top - m, text.Right + m + 2, text.Bottom + m};
        usePenAndBrush();
        Canvas->Rectangle(FHitRect);
        useFont();
      }
      // itfNoClip lets the text run past its rect. The alignment tables are indexed by the
      // alignment values.
      DrawTextFlags(
          Canvas, FText, text,
          itfNoClip | kAnnotationHorzFlags[FTextHorzAlignment] | kAnnotationVertFlags[FTextVertAlignment]);
      break;
    }
    case ipasLine: {
      const TPoint q = PixelOf(FX2, FY2);
      TRect r = NormalizedRect(p.X, p.Y, q.X, q.Y);
      // Grown by a pixel on each side so that a purely horizontal or vertical line, whose rect has
      // zero width or height, can still pass the strict overlap test. For example, x 50..50
      // becomes 49..51.
      r = TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
      if (!PlotAnnotationMeets(r, View)) break;
      usePenAndBrush();
      Canvas->MoveTo(p.X, p.Y);
      Canvas->LineTo(q.X, q.Y);
      break;
    }
    case ipasRectangle:
    case ipasTextRectangle: {
      const TRect r = CentredRect();
      if (!PlotAnnotationMeets(r, View)) break;
      usePenAndBrush();
      Canvas->Rectangle(r);
      DrawnShape(Canvas, r, View);
      if (FStyle == ipasRectangle) break;
      useFont();
      TRect text = r;
      int32_t flags = itfNoClip | itfSingleLine;
      // Text margins count in widths or heights of "A". For example, a width of 7 with
      // TextHorzMargin 2 insets left- or right-aligned text by 14 pixels.
      const int32_t horz = int32_t(Round(Canvas->TextWidth("A") * FTextHorzMargin));
      const int32_t vert = int32_t(Round(Canvas->TextHeight("A") * FTextVertMargin));
      flags |= kAnnotationHorzFlags[FTextHorzAlignment] | kAnnotationVertFlags[FTextVertAlignment];
      if (FTextHorzAlignment == iahLeft) text.Left += horz;
      if (FTextHorzAlignment == iahRight) text.Right -= horz;
      if (FTextVertAlignment == iavTop) text.Top += vert;
      if (FTextVertAlignment == iavBottom) text.Bottom -= vert;
      DrawTextFlags(Canvas, FText, text, flags);
      break;
    }
    case ipasLineX:
    case ipasLineY: {
      // A line at one X (or Y) value crossing the whole data view. Its hit area is a band 10
      // pixels wide centred on the line.
      const bool x = FStyle == ipasLineX;
      const int32_t at = x ? XToPixel(FX) : YToPixel(FY);
      const int32_t from = x ? DataViewTop() : DataViewLeft(), to = x ? DataViewBottom() : DataViewRight();
      const TPoint a = x ? XYPoint(reverse, at, from) : XYPoint(reverse, from, at);
      const TPoint b = x ? XYPoint(reverse, at, to) : XYPoint(reverse, to, at);
      TRect r = NormalizedRect(a.X, a.Y, b.X, b.Y);
      r = TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
      if (!PlotAnnotationMeets(r, View)) break;
      usePenAndBrush();
      Canvas->MoveTo(a.X, a.Y);
      Canvas->LineTo(b.X, b.Y);
      FDrawn = true;
      FHitRect = x ? OrientedRect(reverse, at - 5, from, at + 5, to)
                   : OrientedRect(reverse, from, at - 5, to, at + 5);
      break;
    }
    case ipasImage: {
      TiPlotComponent* plot = Plot();
      // ImageListIndex values 0 and 1 are used as given, and any other value selects list 2.
      const int32_t listIndex = FImageListIndex == 0 || FImageListIndex == 1 ? FImageListIndex : 2;
      TCustomImageList* list = plot ? plot->ImageList(listIndex) : nullptr;
      if (!list) break;
      const int32_t left = p.X - list->GetWidth() / 2, top = p.Y - list->GetHeight() / 2;
      const TRect r{left, top, left + list->GetWidth(), top + list->GetHeight()};
      if (!PlotAnnotationMeets(r, View)) break;
      FDrawn = true;
      FHitRect = r;
      // An image index outside the list still leaves the annotation drawn and hittable, with
      // nothing painted.
      if (FImageIndex >= 0 && FImageIndex < list->Count())
        list->Draw(Canvas, left, top, FImageIndex, GetEnabled());
      break;
    }
    case ipasEllipse: {
      // Unlike the rectangle, the ellipse is bounded by the two corner points X,Y and X2,Y2.
      const TPoint q = PixelOf(FX2, FY2);
      const TRect r = NormalizedRect(p.X, p.Y, q.X, q.Y);
      if (!PlotAnnotationMeets(r, View)) break;
      usePenAndBrush();
      Canvas->Ellipse(r);
      DrawnShape(Canvas, r, View);
      break;
    }
  }
}

// ============================================================================================
// mouse
// ============================================================================================

int32_t TiPlotAnnotation::HandleAt(TPoint P) const {
  // Returns the first handle containing P in index order, or -1 when there is none or the handles
  // are stale.
  if (!FHandlesValid) return -1;
  for (int i = 0; i < 4; ++i)
    if (FHandles[i].Contains(P)) return i;
  return -1;
}

bool TiPlotAnnotation::HitTest(const TiMouseRecord& MouseRecord) {
  const TiPlotComponent* plot = Plot();
  // Hits only in the plot's select mode and only when the last paint drew the annotation. Handles
  // count as hits even where they stick out past FHitRect.
  if (!FDrawn || !plot || !plot->SelectMode()) return false;
  const TPoint p{MouseRecord.X, MouseRecord.Y};
  return FHitRect.Contains(p) || HandleAt(p) >= 0;
}

TCursor TiPlotAnnotation::GetCursor(const TiMouseRecord& MouseRecord) {
  if (CanSize() && GetSelected()) {
    const int32_t h = HandleAt(TPoint{MouseRecord.X, MouseRecord.Y});
    // Handles 0 and 3 lie on the main diagonal, and 1 and 2 on the other.
    if (h == 0 || h == 3) return crSizeNWSE;
    if (h == 1 || h == 2) return crSizeNESW;
  }
  return crHandPoint;
}

// FGrabMode 0 means nothing is grabbed, 1 means a move, and 2..5 stand for handles 0..3. Every
// press is recorded, even one that grabs nothing, so that LeftUp can still report a click.
void TiPlotAnnotation::LeftDown(const TiMouseRecord& MouseRecord) {
  if (!FDrawn) return;
  const TPoint p{MouseRecord.X, MouseRecord.Y};
  FGrabMode = 0;
  if (CanSize()) {
    // Handle order 0..3 is top-left, top-right, bottom-left, bottom-right; top-left wins, then
    // bottom-right, where small rectangles overlap them.
    for (int32_t h : {0, 3, 1, 2})
      if (FHandles[h].Contains(p) && FHandlesValid) {
        // Handle h maps to mode h+2: top-left 2, top-right 3, bottom-left 4, bottom-right 5.
        FGrabMode = h + 2;
        break;
      }
  }
  if (FGrabMode == 0 && FUserCanMove) FGrabMode = 1;
  FPressed = true;
  FChanged = false;
  // The snapshot taken at the press. Each drag event is computed from it and not from the previous
  // event, so rounding cannot pile up over a long drag.
  FPress = TPressState{FX, FY, FX2, FY2, FWidth, FHeight, p, PixelOf(FX, FY), FDrawnRect};
}

// Moves only a selected annotation. dx and dy are measured from the press point.
void TiPlotAnnotation::LeftDrag(const TiMouseRecord& MouseRecord) {
  if (!GetSelected() || !FPressed) return;
  const TPoint p{MouseRecord.X, MouseRecord.Y};
  const int32_t dx = p.X - FPress.Point.X, dy = p.Y - FPress.Point.Y;
  TRect r = FPress.Rect;
  switch (FGrabMode) {
    case 1:
      // A rectangle moves by shifting its drawn pixel rect. An ellipse shifts both corners by the
      // same value distance. Every other style moves its anchor pixel and keeps its size.
      if (FStyle == ipasRectangle) {
        SetBoundsFromRect(TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy});
      } else if (FStyle == ipasEllipse) {
        const double ddx = PointToX(p) - PointToX(FPress.Point), ddy = PointToY(p) - PointToY(FPress.Point);
        StoreCoordinates(FPress.X + ddx, FPress.Y + ddy, FPress.X2 + ddx, FPress.Y2 + ddy, FWidth, FHeight);
      } else {
        const TPoint a{FPress.Anchor.X + dx, FPress.Anchor.Y + dy};
        StoreCoordinates(PointToX(a), PointToY(a), FX2, FY2, FWidth, FHeight);
      }
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      // Each handle mode moves its own two edges. For example, mode 5 (bottom-right) adds dx to
      // Right and dy to Bottom, and SetBoundsFromRect turns the result back into coordinates.
      if (FGrabMode == 2 || FGrabMode == 4) r.Left += dx;
      if (FGrabMode == 3 || FGrabMode == 5) r.Right += dx;
      if (FGrabMode == 2 || FGrabMode == 3) r.Top += dy;
      if (FGrabMode == 4 || FGrabMode == 5) r.Bottom += dy;
      SetBoundsFromRect(r);
      break;
    default:
      // With nothing grabbed, the drag only sends a change notification.
      DoChange();
      break;
  }
}

// The click is reported only when the release falls inside the last hit area. The final
// coordinates event, flagged true, is sent only when this press changed the coordinates.
void TiPlotAnnotation::LeftUp(const TiMouseRecord& MouseRecord) {
  if (FPressed) {
    FPressed = false;
    if (FHitRect.Contains(TPoint{MouseRecord.X, MouseRecord.Y}) && FDrawn)
      if (TiPlotObjectHost* host = GetOwnerHost()) host->DoObjectClick(this);
    if (FChanged)
      if (TiPlotComponent* plot = Plot()) plot->DoAnnotationCoordinatesChange(this, true);
    FChanged = false;
  }
  FGrabMode = 0;
}
