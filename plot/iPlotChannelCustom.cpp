/*
 * Implements the base of the plot's channels. It owns the point list, chosen by data style,
 * together with the list-level point attributes. AddPointXY keeps running extremes and means, lets
 * the axes track the new point, appends it to a log file and asks for a repaint only when the
 * point can change a pixel. The file also reads and writes data and property files with
 * locale-independent number texts, hit-tests markers and the legend for clicks, and formats data
 * cursor readings. Trace segments are clipped to the axes' ranges and, inside a TLineBatch,
 * collected into one PolyPolyline call. The X and Y axes are cached pointers, resolved by name and
 * dropped when the name changes or the axis is removed.
 */
#include "plot/iPlotChannelCustom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "plot/iPlotComponent.h"
#include "plot/iPlotDataCompactIntervalList.h"
#include "plot/iPlotDataCompactList.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotDataFullList.h"
#include "plot/iPlotDataNullList.h"
#include "plot/iPlotDataView.h"
#include "plot/iPlotLegend.h"
#include "widgets/iGPFunctions.h"
#include "widgets/iOPCItem.h"

// Names of TiPlotDataStyle's values, in the order of the enum.
PL_ENUM_NAMES(TiPlotDataStyle, "ipdsStandard", "ipdsCompact", "ipdsCompactInterval", "ipdsFullFeature")

namespace {

// A channel's text files hold millions of points at most; anything larger is refused unread.
constexpr int64_t kChannelMaxDataFile = int64_t(1) << 30;
// Property files are read whole and refused above 1 MiB (1,048,576 bytes).
constexpr int64_t kChannelMaxPropertyFile = int64_t(1) << 20;

// Any value not listed, ipdsStandard included, gives the null list, the same class the constructor
// starts with.
std::unique_ptr<TiPlotDataCustomList> ChannelNewList(TiPlotDataStyle Style) {
  switch (Style) {
    case ipdsCompact:
      return std::make_unique<TiPlotDataCompactList>();
    case ipdsCompactInterval:
      return std::make_unique<TiPlotDataCompactIntervalList>();
    case ipdsFullFeature:
      return std::make_unique<TiPlotDataFullList>();
    default:
      return std::make_unique<TiPlotDataNullList>();
  }
}

// Half-open: Right and Bottom are outside, so for {0, 0, 10, 10} the X values 0..9 hit and 10 does
// not.
bool ChannelInRect(const TRect& R, int32_t X, int32_t Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

}  // namespace

// ============================================================================================
// file texts shared with the plot's files
// ============================================================================================

const TFormatSettings& PlotFileFormat() {
  // Built once, on the first call. The fixed '.' decimal separator keeps data and log files
  // independent of the user's locale settings.
  static const TFormatSettings fs = [] {
    TFormatSettings f;
    f.DecimalSeparator = '.';
    f.ThousandSeparator = ',';
    return f;
  }();
  return fs;
}

// Returns the shortest of 15, 16 and 17 significant digits that reads back to exactly Value. For
// 0.1 + 0.2, the 15- and 16-digit texts read back as 0.3, so the 17-digit text 0.30000000000000004
// is returned. Infinite and NaN values return at the first attempt.
AnsiString PlotFileNumberText(double Value) {
  // 15 digits keep the texts of most values as they always were; the rest need 16 or 17.
  for (int32_t digits = 15; digits < 17; ++digits) {
    const AnsiString text = FloatToStrF(Value, ffGeneral, digits, 0, PlotFileFormat());
    double back;
    if (!std::isfinite(Value) || (TryStrToFloat(text, back, PlotFileFormat()) && back == Value)) return text;
  }
  return FloatToStrF(Value, ffGeneral, 17, 0, PlotFileFormat());
}

// INF, -INF and NAN are accepted in any case. A text that fails with '.' as the decimal separator
// is tried again with ',' as the decimal and '.' as the thousands separator, so files written
// under a comma locale still load.
double PlotFileTextToFloat(const AnsiString& Text) {
  const AnsiString upper = UpperCase(Text);
  if (upper == "INF") return std::numeric_limits<double>::infinity();
  if (upper == "-INF") return -std::numeric_limits<double>::infinity();
  if (upper == "NAN") return std::numeric_limits<double>::quiet_NaN();
  double value;
  if (TryStrToFloat(Text, value, PlotFileFormat())) return value;
  TFormatSettings comma = PlotFileFormat();
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  if (TryStrToFloat(Text, value, comma)) return value;
  return StrToFloat(Text, PlotFileFormat());  // raises the conversion error
}

// The file is shared deny-write while it is read. Its size is checked before the buffer is
// allocated. Both limits in this file lie below 2^31 bytes, so the int32_t count handed to
// ReadBuffer holds the whole file.
AnsiString PlotReadFileText(const AnsiString& FileName, int64_t Limit) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  const int64_t size = file.GetSize();
  if (size > Limit) throw EReadError("The file is larger than " + IntToStr(Limit) + " bytes");
  AnsiString text(size_t(size), '\0');
  if (size > 0) file.ReadBuffer(text.data(), int32_t(size));
  return text;
}

// Strips every byte at or below space from both ends, so tabs, CR and other control bytes go along
// with blanks.
std::string_view PlotTrimmed(std::string_view Cell) {
  while (!Cell.empty() && uint8_t(Cell.front()) <= ' ') Cell.remove_prefix(1);
  while (!Cell.empty() && uint8_t(Cell.back()) <= ' ') Cell.remove_suffix(1);
  return Cell;
}

// The message rounds the byte count up to whole MB: 3,145,729 bytes gives (3,145,729 + 1,048,575)
// >> 20 = 4 MB.
void PlotCheckLoadMemory(int64_t Bytes) {
  if (Bytes > kPlotMaxLoadMemory)
    throw Exception("The file needs " + IntToStr((Bytes + (1 << 20) - 1) >> 20) + " MB of memory, more than the " +
                    IntToStr(kPlotMaxLoadMemory >> 20) + " MB a file may take");
}

// Registers the published properties by name, each with its getter and setter and, for most, a
// default. LoggingActive has a getter only, so this table can read it but never set it.
const TClassInfo& TiPlotChannelCustom::ClassInfo() {
  using C = TiPlotChannelCustom;
  static const TClassInfo info =
      TClassInfo::Of<C, TiPlotManagerObject>("TiPlotChannelCustom")
          .Prop("TitleText", &C::GetTitleText, &C::SetTitleText)
          .Prop("VisibleInLegend", &C::GetVisibleInLegend, &C::SetVisibleInLegend)
          .Default(true)
          .Prop("RingBufferSize", &C::GetRingBufferSize, &C::SetRingBufferSize)
          .Default(0)
          .Prop("TraceVisible", &C::GetTraceVisible, &C::SetTraceVisible)
          .Default(true)
          .Prop("Color", &C::GetColor, &C::SetColor)
          .Type(ColorTypeInfo())
          .Default(clRed)
          .Prop("TraceLineStyle", &C::GetTraceLineStyle, &C::SetTraceLineStyle)
          .Default(iplsSolid)
          .Prop("TraceLineWidth", &C::GetTraceLineWidth, &C::SetTraceLineWidth)
          .Default(1)
          .Prop("MarkersAllowIndividual", &C::GetMarkersAllowIndividual, &C::SetMarkersAllowIndividual)
          .Default(false)
          .Prop("MarkersPenUseChannelColor", &C::GetMarkersPenUseChannelColor,
                &C::SetMarkersPenUseChannelColor)
          .Default(true)
          .Prop("MarkersBrushUseChannelColor", &C::GetMarkersBrushUseChannelColor,
                &C::SetMarkersBrushUseChannelColor)
          .Default(true)
          .Prop("MarkersTurnOffLimit", &C::GetMarkersTurnOffLimit, &C::SetMarkersTurnOffLimit)
          .Prop("MarkersVisible", &C::GetMarkersVisible, &C::SetMarkersVisible)
          .Default(false)
          .Prop("MarkersSize", &C::GetMarkersSize, &C::SetMarkersSize)
          .Default(3)
          .Prop("MarkersStyle", &C::GetMarkersStyle, &C::SetMarkersStyle)
          .Default(ipmsCircle)
          .Prop("MarkersPenColor", &C::GetMarkersPenColor, &C::SetMarkersPenColor)
          .Type(ColorTypeInfo())
          .Default(clRed)
          .Prop("MarkersPenStyle", &C::GetMarkersPenStyle, &C::SetMarkersPenStyle)
          .Default(psSolid)
          .Prop("MarkersPenWidth", &C::GetMarkersPenWidth, &C::SetMarkersPenWidth)
          .Default(0)
          .Prop("MarkersBrushColor", &C::GetMarkersBrushColor, &C::SetMarkersBrushColor)
          .Type(ColorTypeInfo())
          .Default(clRed)
          .Prop("MarkersBrushStyle", &C::GetMarkersBrushStyle, &C::SetMarkersBrushStyle)
          .Default(bsSolid)
          .Object("MarkersFont", &C::GetMarkersFont, &C::SetMarkersFont)
          .Prop("XAxisName", &C::GetXAxisName, &C::SetXAxisName)
          .Prop("YAxisName", &C::GetYAxisName, &C::SetYAxisName)
          .Prop("XAxisTrackingEnabled", &C::GetXAxisTrackingEnabled, &C::SetXAxisTrackingEnabled)
          .Default(true)
          .Prop("YAxisTrackingEnabled", &C::GetYAxisTrackingEnabled, &C::SetYAxisTrackingEnabled)
          .Default(true)
          .Prop("LogFileName", &C::GetLogFileName, &C::SetLogFileName)
          .Prop("LogBufferSize", &C::GetLogBufferSize, &C::SetLogBufferSize)
          .Default(0)
          .Prop("LoggingActive", &C::GetLoggingActive)
          .Prop("DataStyle", &C::GetDataStyle, &C::SetDataStyle)
          .Prop("Tag", &C::GetTag, &C::SetTag)
          .Prop("OPCGroupName", &C::GetOPCGroupName, &C::SetOPCGroupName)
          .Prop("OPCComputerName", &C::GetOPCComputerName, &C::SetOPCComputerName)
          .Prop("OPCServerName", &C::GetOPCServerName, &C::SetOPCServerName)
          .Prop("OPCItemName", &C::GetOPCItemName, &C::SetOPCItemName)
          .Prop("OPCUpdateRate", &C::GetOPCUpdateRate, &C::SetOPCUpdateRate)
          .Default(500)
          .Prop("OPCAutoConnect", &C::GetOPCAutoConnect, &C::SetOPCAutoConnect)
          .Default(true);
  return info;
}

// The channel starts with the null list. Its list-level attributes are set here, and the markers
// font is bold white. The single OPC item gets the property name "Data".
TiPlotChannelCustom::TiPlotChannelCustom(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                         const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                                         const TNotifyEvent& AOnChange)
    : TiPlotManagerObject(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange),
      FList(std::make_unique<TiPlotDataNullList>()) {
  // A reference into the list's own attributes; SetDataStyle copies them into a new list, so these
  // values survive a change of data style.
  TiPlotPointAttributes& a = FList->ListLevel;
  a.Color = clRed;
  a.TraceLineWidth = 1;
  a.MarkersSize = 3;
  a.MarkersPenColor = clRed;
  a.MarkersBrushColor = clRed;
  a.MarkersPenStyle = psSolid;
  a.MarkersBrushStyle = bsSolid;
  FMarkersFont = std::make_unique<TFont>();
  FMarkersFont->SetColor(TColor(0xFFFFFF));
  FMarkersFont->SetStyle(TFontStyles{fsBold});
  // Any change to the font reaches DoChange through MarkersFontChanged.
  FMarkersFont->OnChange = TNotifyEvent(this, &TiPlotChannelCustom::MarkersFontChanged);
  // The plot component becomes the items' owner once it provides one to its channels.
  FOPCItemManager = std::make_unique<TiOPCItemManager>(nullptr);
  FOPCItemManager->Add()->SetPropertyName("Data");
}

// Releases the OPC items, then the font, then the point list, the reverse of the order the
// constructor made them.
TiPlotChannelCustom::~TiPlotChannelCustom() {
  FOPCItemManager.reset();
  FMarkersFont.reset();
  FList.reset();
}

// ============================================================================================
// plot services
// ============================================================================================

TiPlotChannelHost* TiPlotChannelCustom::ChannelHost() const {
  // The owner never changes; the cast is kept, as every added point asks for the host.
  if (!FChannelHostKnown) {
    // Yields null when the owner is not a channel host. That null answer is cached too, so later
    // calls never cast again.
    FChannelHost = dynamic_cast<TiPlotChannelHost*>(GetOwnerHost());
    FChannelHostKnown = true;
  }
  return FChannelHost;
}

// Comma only when the host asks for one; tab otherwise, and also without a host.
char TiPlotChannelCustom::ColumnSeparator() const {
  TiPlotChannelHost* host = ChannelHost();
  return host && host->DataFileColumnSeparator() == ',' ? ',' : '\t';
}

// The axis is found by name and cached. SetXAxisName and NotifyObjectRemoved clear the cache. A
// name with no axis leaves it null, and the next call looks again.
TiPlotAxis* TiPlotChannelCustom::GetXAxis() {
  if (!FXAxis)
    if (TiPlotChannelHost* host = ChannelHost()) FXAxis = host->FindXAxis(FXAxisName);
  return FXAxis;
}

TiPlotAxis* TiPlotChannelCustom::GetYAxis() {
  if (!FYAxis)
    if (TiPlotChannelHost* host = ChannelHost()) FYAxis = host->FindYAxis(FYAxisName);
  return FYAxis;
}

AnsiString TiPlotChannelCustom::GetXCursorText(double X) {
  TiPlotAxis* axis = GetXAxis();
  return axis ? axis->CursorText(X) : Translate("No X-Axis");
}

AnsiString TiPlotChannelCustom::GetYCursorText(double Y) {
  TiPlotAxis* axis = GetYAxis();
  return axis ? axis->CursorText(Y) : Translate("No Y-Axis");
}

void TiPlotChannelCustom::StoreCursorReading(double X, double Y, uint8_t Status) {
  FCursorX = X;
  FCursorY = Y;
  FCursorStatus = Status;
}

void TiPlotChannelCustom::SetCursorTexts(const AnsiString& XText, const AnsiString& YText) {
  FCursorXText = XText;
  FCursorYText = YText;
}

// Clears both texts first, so the early "No X-Axis" return leaves them empty. The reading is
// stored in every case. For a digital channel any nonzero Y reads "High": Y = 0.5 gives "High", Y
// = 0 gives "Low".
AnsiString TiPlotChannelCustom::CursorReadingText(TiPlotDataCursorStyle Style, uint8_t Status, double X,
                                                  double Y, bool Digital, bool PlainFrequencyText) {
  SetCursorTexts("", "");
  StoreCursorReading(X, Y, Status);
  TiPlotAxis* xAxis = GetXAxis();
  if (!xAxis) return Translate("No X-Axis");
  AnsiString yPart;
  if (!GetYAxis())
    yPart = "No Y-Axis";
  else if (Status == 1)
    yPart = Translate("Null");
  else if (Status == 2)
    yPart = Translate("Empty");
  else if (Digital)
    yPart = Translate(Y != 0 ? "High" : "Low");
  else
    yPart = GetYCursorText(Y);
  // ipcsDeltaX shares ValueX's text. ipcsDeltaY formats Y whatever the Status, so it never shows
  // "Null" or "Empty".
  switch (Style) {
    case ipcsValueXY: {
      const AnsiString xText = GetXCursorText(X);
      SetCursorTexts(xText, yPart);
      return xText + ", " + yPart;
    }
    case ipcsValueX:
    case ipcsDeltaX: {
      const AnsiString xText = GetXCursorText(X);
      SetCursorTexts(xText, "");
      return xText;
    }
    case ipcsValueY:
      SetCursorTexts("", yPart);
      return yPart;
    case ipcsDeltaY: {
      const AnsiString yText = GetYAxis() ? GetYCursorText(Y) : AnsiString("No Y-Axis");
      SetCursorTexts("", yText);
      return yText;
    }
    case ipcsInverseDeltaX: {
      // The negated comparison is also true for NaN, so NaN and values of at least 1e301 both read
      // "Infinite".
      const AnsiString xText = !(X < 1e301)         ? Translate("Infinite")
                               : PlainFrequencyText ? xAxis->CursorValueText(X)
                                                    : GetXCursorText(X);
      SetCursorTexts(xText, "");
      return xText;
    }
  }
  // Reached only with a style value outside the enum.
  return AnsiString();
}

// ============================================================================================
// plot-object operations
// ============================================================================================

void TiPlotChannelCustom::NotifyObjectRemoved(TiPlotObject* Obj) {
  // Only the pointer is dropped, the name stays, so GetXAxis later binds to any axis that takes
  // that name.
  if (FXAxis && FXAxis == Obj) FXAxis = nullptr;
  if (FYAxis && FYAxis == Obj) FYAxis = nullptr;
}

void TiPlotChannelCustom::NotifyObjectRenamed(TiPlotObject* Obj) {
  // Copying the new name keeps the channel bound to the same axis object after a rename.
  if (FXAxis && FXAxis == Obj) FXAxisName = Obj->GetName();
  if (FYAxis && FYAxis == Obj) FYAxisName = Obj->GetName();
}

void TiPlotChannelCustom::NotifyObjectSelected(TiPlotObject* Obj) {
  // Selecting any other object deselects this channel. Exceptions are null or unselected objects,
  // the legend, the channel itself, and a data cursor whose ChannelName matches this name
  // case-insensitively.
  if (!Obj || !Obj->GetSelected() || Obj == this || dynamic_cast<TiPlotLegend*>(Obj)) return;
  // A data cursor reading this channel may stay selected together with it.
  if (dynamic_cast<TiPlotDataCursor*>(Obj) && GetPropInfo(Obj, "ChannelName") &&
      SameText(GetStrProp(Obj, "ChannelName"), GetName()))
    return;
  SetSelected(false);
}

// IsMarkerShown has already checked that both axes are assigned. The rect is 2 × size wide around
// the point: size 3 at (100, 50) gives {97, 47, 103, 53}, hit at X 97..102.
bool TiPlotChannelCustom::MarkerRectAt(int32_t Index, TRect& Rect) {
  if (!IsMarkerShown(Index)) return false;
  const int32_t x = GetXAxis()->ValueToPosition(GetPointX(Index));
  const int32_t y = GetYAxis()->ValueToPosition(GetPointY(Index));
  const int32_t s = GetMarkersSize();
  Rect = TRect{x - s, y - s, x + s, y + s};
  return true;
}

// The legend test uses the raw mouse coordinates; the markers use the oriented ones of an
// XY-reversed plot. Markers are tested only in select mode, and the first visible index whose
// marker holds the mouse wins.
bool TiPlotChannelCustom::HitTest(const TiMouseRecord& MouseRecord) {
  bool result = TiPlotManagerObject::HitTest(MouseRecord);
  if (FVisibleInLegend && ChannelInRect(FLegendRect, MouseRecord.X, MouseRecord.Y)) result = true;
  TiPlotChannelHost* host = ChannelHost();
  if (!host || !host->SelectModeActive()) return result;
  // Reset before the search, so LeftDown never acts on a hit from an earlier move.
  FHitPointIndex = -1;
  if (GetMarkersVisible() && GetCount() > 0) {
    // Also refreshes FVisibleStart and FVisibleStop, which the drawing code reads.
    FindVisibleStart();
    FindVisibleStop();
    if (FVisibleStart < 0 || FVisibleStop < 0) return result;
    for (int32_t i = FVisibleStart; i <= FVisibleStop; ++i) {
      TRect rect;
      if (!MarkerRectAt(i, rect)) continue;
      if (ChannelInRect(rect, MouseRecord.OrientedX, MouseRecord.OrientedY)) {
        FHitPointIndex = i;
        FHitRect = rect;
        return true;
      }
    }
  }
  return result;
}

// A press counts only inside the rect of the last hit. Index and rect are copied, so a later
// HitTest cannot change what the release compares against.
void TiPlotChannelCustom::LeftDown(const TiMouseRecord& MouseRecord) {
  if (FHitPointIndex >= 0 && ChannelInRect(FHitRect, MouseRecord.OrientedX, MouseRecord.OrientedY)) {
    FPressed = true;
    FPressedIndex = FHitPointIndex;
    FPressedRect = FHitRect;
  }
}

// Pressed is cleared before anything else. A point click needs the release inside the pressed
// marker; otherwise a left press released inside the legend clicks the channel as an object.
void TiPlotChannelCustom::LeftUp(const TiMouseRecord& MouseRecord) {
  const bool wasPressed = FPressed;
  FPressed = false;
  if (wasPressed && ChannelInRect(FPressedRect, MouseRecord.OrientedX, MouseRecord.OrientedY)) {
    if (TiPlotChannelHost* host = ChannelHost()) host->DoClickDataPoint(this, FPressedIndex);
  } else if (GetLeftPressed() && ChannelInRect(FLegendRect, MouseRecord.X, MouseRecord.Y)) {
    if (TiPlotObjectHost* host = GetOwnerHost()) host->DoObjectClick(this);
  }
}

TCursor TiPlotChannelCustom::GetCursor(const TiMouseRecord&) { return crHandPoint; }

void TiPlotChannelCustom::DoInserted() {
  TiPlotManagerObject::DoInserted();
  // Without the bridge library the item stays unconnected.
  if (GetOPCAutoConnect()) OPCItem()->Activate();
}

void TiPlotChannelCustom::BuildPopupMenu(TPopupMenu* PopupMenu) {
  TiPlotManagerObject::BuildPopupMenu(PopupMenu);
  AddEditMenuItem(PopupMenu);
}

// X is the time of arrival from Now(), a TDateTime in days.
void TiPlotChannelCustom::OPCDataReceived(TiOPCItem* Item) {
  // The time of the item's last data is not kept by the item; its value is.
  AddPointXY(Now(), Item->Value().AsDouble());
}

// ============================================================================================
// points and statistics
// ============================================================================================

int32_t TiPlotChannelCustom::AddPointXY(double X, double Y) {
  TiPlotChannelHost* host = ChannelHost();
  const uint64_t changes = host ? host->ObjectChangeCount() : 0;
  const int32_t result = FList->AddPoint(X, Y);
  // These running values take every added point, including one a caller marks Null afterwards, as
  // LoadDataFromFile does. RecalcStatistics rebuilds them from the plain points only.
  if (X > FXMax) FXMax = X;
  if (X < FXMin) FXMin = X;
  if (Y > FYMax) FYMax = Y;
  if (Y < FYMin) FYMin = Y;
  ++FRunningCount;
  FXSum += X;
  // Y values 2 and 4 give a sum of 6 over a count of 2, a mean of 3.
  FXMean = double(FXSum / FRunningCount);
  FYSum += Y;
  FYMean = double(FYSum / FRunningCount);
  // With markers shown, each axis tracks the point plus and minus half a marker, so the whole
  // marker comes into view; otherwise the raw values. Begin and End bracket the tracking, and a
  // failure ends it with nullptr before rethrowing.
  if (FXAxisTrackingEnabled || FYAxisTrackingEnabled) {
    const int32_t last = GetCount() - 1;
    TiPlotAxis* xAxis = FXAxisTrackingEnabled ? GetXAxis() : nullptr;
    TiPlotAxis* yAxis = FYAxisTrackingEnabled ? GetYAxis() : nullptr;
    if (host) host->BeginPointTracking();
    try {
      if (GetMarkersVisible()) {
        if (xAxis) {
          xAxis->TrackValue(PointXHigh(last));
          xAxis->TrackValue(PointXLow(last));
        }
        if (yAxis) {
          yAxis->TrackValue(PointYHigh(last));
          yAxis->TrackValue(PointYLow(last));
        }
      } else {
        if (xAxis) xAxis->TrackValue(X);
        if (yAxis) yAxis->TrackValue(Y);
      }
    } catch (...) {
      if (host) host->EndPointTracking(nullptr);
      throw;
    }
    if (host) host->EndPointTracking(this);
  }
  if (FLoggingActive) {
    ++FPendingLogCount;
    // A ring smaller than the log buffer would drop points before they are written: flush while
    // the ring still holds every pending point.
    const int32_t ring = FList->GetRingBufferSize();
    // A log buffer below 2 flushes every point. With LogBufferSize 100 and a ring of 50, the flush
    // comes at 50 pending points.
    if (FLogBufferSize < 2 || FPendingLogCount >= FLogBufferSize || (ring > 0 && FPendingLogCount >= ring))
      FlushLog();
  }
  if (host) host->ChannelPointAdded(this);
  // An axis that moved to take the point has asked for the repaint that shows it.  A strip chart
  // takes many points per pixel column: most of them change no pixel.
  if ((!host || host->ObjectChangeCount() == changes) && !AddedPointKeepsPixels()) DoChange();
  return result;
}

// Gives the pixels of the last two points. It is false below 4 points, without both axes, when the
// channel is hidden or not drawn by columns only, or when either end is Null, Empty, not finite or
// outside an axis range.
bool TiPlotChannelCustom::LastSegmentPixels(int32_t (&X)[2], int32_t (&Y)[2]) {
  const int32_t n = GetCount();
  TiPlotAxis* xAxis = GetXAxis();
  TiPlotAxis* yAxis = GetYAxis();
  if (n < 4 || !xAxis || !yAxis || !GetVisible() || !DrawsTraceByColumnsOnly()) return false;
  const double xMin = xAxis->GetMin(), xMax = xAxis->GetMax(), yMin = yAxis->GetMin(), yMax = yAxis->GetMax();
  // A full ring dropped its oldest point: that changes nothing only when the dropped segment lay
  // wholly before the X axis.
  const int32_t ring = FList->GetRingBufferSize();
  // A full ring dropped a point. That is accepted only when X ascends and the point now at index 1
  // already lies before the X axis's minimum.
  if (ring > 0 && n == ring && !(FList->XAscending() && FList->GetX(1) < xMin)) return false;
  const auto inside = [](double V, double Lo, double Hi) { return std::isfinite(V) && V >= Lo && V <= Hi; };
  for (int32_t k = 0; k < 2; ++k) {
    bool null, empty;
    double x, y;
    FList->GetPoint(n - 2 + k, x, null, empty, y);
    // Within both ranges the trace is drawn from pixels alone (no clipping by value).
    if (null || empty || !inside(x, xMin, xMax) || !inside(y, yMin, yMax)) return false;
    X[k] = xAxis->ValueToPosition(x);
    Y[k] = yAxis->ValueToPosition(y);
  }
  return true;
}

// True when the last segment lies in one pixel row.
bool TiPlotChannelCustom::AddedPointContinuesRow() {
  int32_t x[2], y[2];
  return LastSegmentPixels(x, y) && y[0] == y[1];
}

// Both of the last points sit on the same pixel and the host shows no point values, so the new
// point changes no pixel.
bool TiPlotChannelCustom::AddedPointKeepsPixels() {
  TiPlotChannelHost* host = ChannelHost();
  int32_t x[2], y[2];
  return host && LastSegmentPixels(x, y) && x[0] == x[1] && y[0] == y[1] && !host->PointValuesShown();
}

// The ±1e300 sentinels let the first point replace both extremes: a first X of 5 makes FXMax and
// FXMin both 5.
void TiPlotChannelCustom::ResetStatistics() {
  FXMax = FYMax = -1e300;
  FXMin = FYMin = 1e300;
  FXMean = FYMean = 0;
  FRunningCount = 0;
  FXSum = FYSum = 0;
}

// A visible range of -1 draws nothing. The log is deactivated before the list is cleared, so its
// pending points are still there to be written.
void TiPlotChannelCustom::Clear() {
  ResetStatistics();
  FVisibleStart = FVisibleStop = -1;
  if (FLoggingActive) DeactivateLog();
  FList->ClearPoints();
  DoChange();
}

// Null and Empty points are skipped. With no plain points the means stay 0 and the extremes keep
// their sentinels.
void TiPlotChannelCustom::RecalcStatistics() {
  ResetStatistics();
  for (int32_t i = 0; i < GetCount(); ++i) {
    double x, y;
    bool null, empty;
    FList->GetPoint(i, x, null, empty, y);
    if (null || empty) continue;
    ++FRunningCount;
    FXMax = std::max(FXMax, x);
    FXMin = std::min(FXMin, x);
    FYMax = std::max(FYMax, y);
    FYMin = std::min(FYMin, y);
    FXSum += x;
    FYSum += y;
  }
  if (FRunningCount > 0) {
    FXMean = double(FXSum / FRunningCount);
    FYMean = double(FYSum / FRunningCount);
  }
}

void TiPlotChannelCustom::SetPointNull(int32_t Index, bool Value) {
  FList->SetNull(Index, Value);
  DoChange();
}

void TiPlotChannelCustom::SetPointEmpty(int32_t Index, bool Value) {
  FList->SetEmpty(Index, Value);
  DoChange();
}

// The value span of s pixels, found by halving that of 2s. At 0.5 units a pixel and size 3,
// positions 6 and 0 differ by 3 units, giving 1.5.
double TiPlotChannelCustom::MarkerHalfExtent(TiPlotAxis* Axis) {
  return std::fabs(Axis->PositionToValueDouble(2.0 * GetMarkersSize()) - Axis->PositionToValueDouble(0)) / 2;
}

// Throws for a Null point; without markers the result is the X value itself.
double TiPlotChannelCustom::PointXHigh(int32_t Index) {
  if (GetPointNull(Index)) throw Exception("Data Point Null");
  if (!GetMarkersVisible()) return GetPointX(Index);
  if (!GetXAxis()) throw Exception("X-Axis not assigned");
  return GetPointX(Index) + MarkerHalfExtent(GetXAxis());
}

double TiPlotChannelCustom::PointXLow(int32_t Index) {
  if (GetPointNull(Index)) throw Exception("Data Point Null");
  if (!GetMarkersVisible()) return GetPointX(Index);
  if (!GetXAxis()) throw Exception("X-Axis not assigned");
  return GetPointX(Index) - MarkerHalfExtent(GetXAxis());
}

double TiPlotChannelCustom::PointYHigh(int32_t Index) {
  if (GetPointNull(Index)) throw Exception("Data Point Null");
  if (!GetMarkersVisible()) return GetPointY(Index);
  if (!GetYAxis()) throw Exception("Y-Axis not assigned");
  return GetPointY(Index) + MarkerHalfExtent(GetYAxis());
}

double TiPlotChannelCustom::PointYLow(int32_t Index) {
  if (GetPointNull(Index)) throw Exception("Data Point Null");
  if (!GetMarkersVisible()) return GetPointY(Index);
  if (!GetYAxis()) throw Exception("Y-Axis not assigned");
  return GetPointY(Index) - MarkerHalfExtent(GetYAxis());
}

// The point's own marker visibility counts only when MarkersAllowIndividual is on; both values
// must lie within the visible ranges of their axes.
bool TiPlotChannelCustom::IsMarkerShown(int32_t Index) {
  if (!GetMarkersVisible() || GetPointNull(Index) || GetPointEmpty(Index) || !AxesAssigned()) return false;
  if (FMarkersAllowIndividual && !FList->GetMarkersVisible(Index)) return false;
  return GetXAxis()->IsValueVisible(GetPointX(Index)) && GetYAxis()->IsValueVisible(GetPointY(Index));
}

// ============================================================================================
// logging and files
// ============================================================================================

void TiPlotChannelCustom::ActivateLog(bool Append) {
  if (Trim(FLogFileName).empty()) throw Exception("Log File Name not Defined");
  if (FLoggingActive) throw Exception("Logging Already Active");
  // Opening proves the file can be written before logging starts: fmOpenReadWrite needs an
  // existing file, and fmCreate creates or truncates one. Each stream closes at the end of its
  // block.
  if (Append) {
    TFileStream file(FLogFileName, fmOpenReadWrite);
  } else {
    TFileStream file(FLogFileName, fmCreate);
  }
  FLoggingActive = true;
  FPendingLogCount = 0;
}

// The flag is cleared before the flush, so logging is off even when FlushLog throws.
void TiPlotChannelCustom::DeactivateLog() {
  if (!FLoggingActive) throw Exception("Logging not Active");
  FLoggingActive = false;
  if (FPendingLogCount > 0) FlushLog();
}

void TiPlotChannelCustom::FlushLog() {
  // Points the list no longer holds cannot be written; the count starts again either way.
  const int32_t pending = std::min(FPendingLogCount, GetCount());
  FPendingLogCount = 0;
  const AnsiString separator(1, ColumnSeparator());
  AnsiString rows;
  // Writes the newest `pending` points in list order as X, separator, Y, CRLF.
  for (int32_t i = GetCount() - pending; i < GetCount(); ++i)
    rows += PlotFileNumberText(GetPointX(i)) + separator + PlotFileNumberText(GetPointY(i)) + "\r\n";
  // The file is reopened on every flush and written at its end, after whatever ActivateLog or
  // earlier flushes left.
  TFileStream file(FLogFileName, fmOpenReadWrite);
  file.Seek(0, soEnd);
  if (!rows.empty()) file.WriteBuffer(rows.data(), int32_t(rows.size()));
}

// Empty points are left out. A Null point is written as "Null", which LoadDataFromFile reads back
// as a Null point.
void TiPlotChannelCustom::SaveDataToFile(const AnsiString& FileName) {
  const AnsiString separator(1, ColumnSeparator());
  AnsiString text;
  for (int32_t i = 0; i < GetCount(); ++i) {
    double x, y;
    bool null, empty;
    FList->GetPoint(i, x, null, empty, y);
    if (empty) continue;
    text += PlotFileNumberText(x) + separator + (null ? "Null" : PlotFileNumberText(y)) + "\r\n";
  }
  SaveFileDurably(FileName, text);
}

// The extra bytes the list needs for Added more points. It is 0 in ring mode, and it throws past
// the list's maximum count. With capacity 1000, 800 kept and 500 added, the growth is 300 × the
// element size.
int64_t TiPlotChannelCustom::LoadGrowth(int64_t Kept, int64_t Added) const {
  if (FList->RingMode()) return 0;
  const int64_t count = Kept + Added;
  if (count > FList->GetMaxCount()) throw Exception("Exceed Maximum List Size");
  return std::max<int64_t>(count - FList->GetCapacity(), 0) * FList->GetElementSize();
}

// One capacity change up front instead of repeated growth while the points are added.
void TiPlotChannelCustom::ReserveLoad(int64_t Added) {
  const int64_t count = GetCount() + Added;
  if (!FList->RingMode() && count > FList->GetCapacity()) FList->SetCapacity(int32_t(count));
}

// The log is deactivated first, so its pending points are written before any clearing. The file is
// read and its memory weighed before Clear, so a refused file leaves the existing points in place.
void TiPlotChannelCustom::LoadDataFromFile(const AnsiString& FileName, bool Clear) {
  if (FLoggingActive) DeactivateLog();
  const AnsiString text = PlotReadFileText(FileName, kChannelMaxDataFile);
  // The separator comes from the first line: "0.5\t1.2" selects tab, "0.5,1.2" selects comma.
  const char separator = text.substr(0, text.find_first_of("\r\n")).find('\t') != AnsiString::npos ? '\t' : ',';
  // Body gets the X and Y texts of each line that has an X, trimmed.
  auto forEachLine = [&](auto&& Body) {
    PlotForEachLine(text, [&](std::string_view Line, size_t) {
      const size_t cut = Line.find(separator);
      const std::string_view xText = PlotTrimmed(Line.substr(0, cut));
      // Lines with an empty X text, such as blank lines, are skipped. A line with no separator
      // passes an empty Y text.
      if (!xText.empty())
        Body(xText, cut == std::string_view::npos ? std::string_view() : PlotTrimmed(Line.substr(cut + 1)));
    });
  };
  // Every line with an X may add a point: what they would take is weighed before any is added.
  int64_t lines = 0;
  forEachLine([&](std::string_view, std::string_view) { ++lines; });
  // The file's text stays in memory during the load, so its size counts together with the list's
  // growth.
  PlotCheckLoadMemory(int64_t(text.size()) + LoadGrowth(Clear ? 0 : GetCount(), lines));
  if (Clear) this->Clear();
  if (text.empty()) return;
  FLoadedSeparator = separator;
  // The separator found is remembered in FLoadedSeparator before the points are added.
  ReserveLoad(lines);
  forEachLine([&](std::string_view xText, std::string_view yText) {
    const double x = PlotFileTextToFloat(AnsiString(xText));
    // "NULL" in any case adds a point at X with Y 0 and marks it Null.
    if (UpperCase(AnsiString(yText)) == "NULL") {
      AddPointXY(x, 0);
      SetPointNull(GetCount() - 1, true);
    } else {
      AddPointXY(x, PlotFileTextToFloat(AnsiString(yText)));
    }
  });
}

// Writes a header line, then the properties under the "Channel" prefix, with Channel.Name excluded
// so the file carries no name. Only std::exception errors are caught, and they are rethrown with a
// prefix.
void TiPlotChannelCustom::SavePropertiesToFile(const AnsiString& FileName) {
  try {
    TStringList exclude;
    exclude.Add("Channel.Name");
    TStringList lines;
    lines.Add("File Type = Plot Channel Config");
    WritePropertiesToList(this, "Channel", &lines, &exclude);
    lines.SaveToFile(FileName);
  } catch (const std::exception& e) {
    throw Exception(AnsiString("Error Saving Properties - ") + e.what());
  }
}

// The header is compared trimmed and case-insensitively; files over 1 MiB are refused before they
// are parsed.
void TiPlotChannelCustom::LoadPropertiesFromFile(const AnsiString& FileName) {
  try {
    TStringList lines;
    lines.SetText(PlotReadFileText(FileName, kChannelMaxPropertyFile));
    AnsiString fileType;
    ExtractNameValue("File Type", fileType, &lines);
    if (UpperCase(Trim(fileType)) != "PLOT CHANNEL CONFIG")
      throw Exception("Incompatible Plot Channel Configuration File Type");
    ReadPropertiesFromList(this, "Channel", &lines);
  } catch (const std::exception& e) {
    throw Exception(AnsiString("Error Loading Properties - ") + e.what());
  }
}

// ============================================================================================
// drawing
// ============================================================================================

void TiPlotChannelCustom::SetTracePen(TCanvas* Canvas, TColor Color, TiPlotLineStyle Style, int32_t Width) {
  TPen* pen = Canvas->GetPen();
  pen->SetColor(Color);
  // The line style is cast straight to a pen style, so TiPlotLineStyle's values must match
  // TPenStyle's.
  pen->SetStyle(TPenStyle(Style));
  pen->SetWidth(Width == 1 ? 0 : Width);
}

// The first data view's layout rect when the plot has one; otherwise the rect spanned by the axes'
// positions, oriented; an empty rect without both axes.
TRect TiPlotChannelCustom::PercentModeRect() {
  if (TiPlotObjectHost* host = GetOwnerHost())
    if (TiPlotComponent* plot = host->PlotComponent())
      if (plot->DataViewCount() > 0) return plot->GetDataView(0)->GetLayoutRect();
  TiPlotAxis* xAxis = GetXAxis();
  TiPlotAxis* yAxis = GetYAxis();
  if (!xAxis || !yAxis) return TRect{0, 0, 0, 0};
  return OrientedRect(GetXYAxesReverse(), xAxis->MinPosition(), yAxis->MinPosition(), xAxis->MaxPosition(),
                      yAxis->MaxPosition());
}

// Normally 0% is at the bottom and 100% at the top; reversed, 0% is at the left. With Top 10 and
// Bottom 210, 25% gives 10 + 200 × 75 / 100 = 160.
int32_t TiPlotChannelCustom::PercentToPixel(bool XYAxesReverse, double Percent) {
  const TRect r = PercentModeRect();
  long double p;
  if (XYAxesReverse)
    p = r.Left + static_cast<long double>(r.Right - r.Left) * Percent / 100;
  else
    p = r.Top + static_cast<long double>(r.Bottom - r.Top) * (100 - static_cast<long double>(Percent)) / 100;
  // Far-off percentages stay within the pixel range the axes keep, so rounding never fails.
  if (std::isnan(p)) return XYAxesReverse ? (r.Left + r.Right) / 2 : (r.Top + r.Bottom) / 2;
  p = std::clamp<long double>(p, -iPlotAxisPixelLimit, iPlotAxisPixelLimit);
  return int32_t(Round(p));
}

// The Y of the line through both points at X; 0 for a vertical line. From (0, 0) to (10, 20), X =
// 5 gives t = 0.5 and Y = 10.
double TiPlotChannelCustom::ClipIntersectY(double X1, double Y1, double X2, double Y2, double X) {
  if (X1 == X2) return 0;
  // In extended precision the differences of far-apart doubles neither overflow nor lose the line.
  const long double t = (static_cast<long double>(X) - X1) / (static_cast<long double>(X2) - X1);
  return double(Y1 + t * (static_cast<long double>(Y2) - Y1));
}

// The X where the line reaches Y; X1 for vertical or horizontal lines. On the line from (0, 0) to
// (10, 20), Y = 5 gives t = 0.25 and X = 2.5.
double TiPlotChannelCustom::ClipIntersectX(double X1, double Y1, double X2, double Y2, double Y) {
  if (X1 == X2 || Y1 == Y2) return X1;
  const long double t = (static_cast<long double>(Y) - Y1) / (static_cast<long double>(Y2) - Y1);
  return double(X1 + t * (static_cast<long double>(X2) - X1));
}

// Orders the ends by X, drops a segment wholly to one side of either range, then clips X and
// afterwards Y. In percent mode Y is a percentage of the view, so it is neither range-checked nor
// clipped. From (-5, 0) to (5, 10) on an X axis of 0..10, the left end becomes (0, 5).
void TiPlotChannelCustom::DrawClippedLine(TCanvas* Canvas, bool XYAxesReverse, bool PercentMode, double X1,
                                          double Y1, double X2, double Y2) {
  TiPlotAxis* xAxis = GetXAxis();
  TiPlotAxis* yAxis = GetYAxis();
  if (!xAxis || !yAxis) return;
  // A value that is not a number or infinite has no place on an axis: clipping would turn it into
  // a line to the middle of the view.
  if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return;
  double l = X1, ly = Y1, r = X2, ry = Y2;
  if (X2 < X1) {
    std::swap(l, r);
    std::swap(ly, ry);
  }
  const double xMin = xAxis->GetMin(), xMax = xAxis->GetMax();
  const auto inX = [&](double v) { return v >= xMin && v <= xMax; };
  // The ends are ordered by X, so crossing the range whole can only be l < xMin and r > xMax.
  if (!inX(l) && !inX(r) && !(l < xMin && r > xMax)) return;
  const double yMin = yAxis->GetMin(), yMax = yAxis->GetMax();
  if (!PercentMode) {
    const auto inY = [&](double v) { return v >= yMin && v <= yMax; };
    // Y is not ordered, so crossing the range counts in both directions.
    if (!inY(ly) && !inY(ry) && !(ly < yMin && ry > yMax) && !(ly > yMax && ry < yMin)) return;
  }
  if (l < xMin) {
    ly = ClipIntersectY(l, ly, r, ry, xMin);
    l = xMin;
  }
  if (r > xMax) {
    ry = ClipIntersectY(l, ly, r, ry, xMax);
    r = xMax;
  }
  if (!PercentMode) {
    // Fixed copies of the X-clipped ends, so the second clipEnd interpolates on the same segment
    // after the first has moved l and ly.
    const double x0 = l, y0 = ly, x1 = r, y1 = ry;
    const auto clipEnd = [&](double& x, double& y) {
      if (y < yMin) {
        x = ClipIntersectX(x0, y0, x1, y1, yMin);
        y = yMin;
      } else if (y > yMax) {
        x = ClipIntersectX(x0, y0, x1, y1, yMax);
        y = yMax;
      }
    };
    clipEnd(l, ly);
    clipEnd(r, ry);
  }
  // A segment passing outside a corner of the ranges gets an X beyond the axis when its Y is
  // clipped; such segments are dropped here.
  if (!xAxis->IsValueVisible(l) || !xAxis->IsValueVisible(r)) return;
  if (!PercentMode && (!yAxis->IsValueVisible(ly) || !yAxis->IsValueVisible(ry))) return;
  const auto yPixel = [&](double y) {
    return PercentMode ? PercentToPixel(XYAxesReverse, y) : yAxis->ValueToPosition(y);
  };
  DrawSegment(Canvas, OrientedPoint(XYAxesReverse, xAxis->ValueToPosition(l), yPixel(ly)),
              OrientedPoint(XYAxesReverse, xAxis->ValueToPosition(r), yPixel(ry)));
}

// Inside a batch on this canvas the ends are only collected, for one PolyPolyline when the batch
// ends.
void TiPlotChannelCustom::DrawSegment(TCanvas* Canvas, TPoint A, TPoint B) {
  if (Canvas == FBatchCanvas) {
    FBatchPoints.push_back(A);
    FBatchPoints.push_back(B);
    return;
  }
  const TPoint points[2] = {A, B};
  Canvas->Polyline(points, 2);
}

// A batch on the canvas already batching is inert (FCanvas null), so only the outermost batch
// flushes.
TiPlotChannelCustom::TLineBatch::TLineBatch(TiPlotChannelCustom* Channel, TCanvas* Canvas)
    : FChannel(Channel), FCanvas(Channel->FBatchCanvas == Canvas ? nullptr : Canvas) {
  if (!FCanvas) return;
  // Lines of a batch on another canvas go there first.
  if (FChannel->FBatchCanvas) FChannel->FlushLineBatch();
  FChannel->FBatchPoints.clear();
  FChannel->FBatchCanvas = Canvas;
}

TiPlotChannelCustom::TLineBatch::~TLineBatch() {
  if (FCanvas) FChannel->FlushLineBatch();
}

// FBatchCanvas is cleared first, so later segments are drawn at once. Every polyline holds two
// points. The points are cleared even after a failed call.
void TiPlotChannelCustom::FlushLineBatch() {
  TCanvas* canvas = FBatchCanvas;
  FBatchCanvas = nullptr;
  std::vector<TPoint>& points = FBatchPoints;
  std::vector<uint32_t>& counts = FBatchCounts;
  if (points.empty()) return;
  counts.assign(points.size() / 2, 2);
  try {
    canvas->PolyPolyline(points.data(), counts.data(), int32_t(counts.size()));
  } catch (...) {
    // As a failing Polyline would have: the channel's drawing ends, the plot paints on.
  }
  points.clear();
}

namespace {

// What TiPlotAxis::ValueOnScale answers for a value at that position.
bool ChannelPixelOnScale(const TiPlotAxis* Axis, int32_t Position) {
  const TRect& r = Axis->GetScaleRect();
  return Axis->GetHorizontal() ? Position >= r.Left && Position <= r.Right
                               : Position >= r.Top && Position <= r.Bottom;
}

}  // namespace

// Takes positions the caller already computed. When any value lies outside its axis range or is
// not finite, the line goes through DrawClippedLine, which computes positions from the values
// again.
void TiPlotChannelCustom::DrawLineAtPixels(TCanvas* Canvas, bool XYAxesReverse, double X1, int32_t PX1,
                                           double Y1, int32_t PY1, double X2, int32_t PX2, double Y2,
                                           int32_t PY2) {
  TiPlotAxis* xAxis = GetXAxis();
  TiPlotAxis* yAxis = GetYAxis();
  if (!xAxis || !yAxis) return;
  const double xMin = xAxis->GetMin(), xMax = xAxis->GetMax(), yMin = yAxis->GetMin(), yMax = yAxis->GetMax();
  const auto inside = [](double V, double Lo, double Hi) { return std::isfinite(V) && V >= Lo && V <= Hi; };
  if (!inside(X1, xMin, xMax) || !inside(X2, xMin, xMax) || !inside(Y1, yMin, yMax) ||
      !inside(Y2, yMin, yMax)) {
    DrawClippedLine(Canvas, XYAxesReverse, false, X1, Y1, X2, Y2);
    return;
  }
  // Within both ranges DrawClippedLine moves neither end: only its order by X and its checks of
  // the scales remain, made here on the positions.
  if (X2 < X1) {
    std::swap(PX1, PX2);
    std::swap(PY1, PY2);
  }
  if (!ChannelPixelOnScale(xAxis, PX1) || !ChannelPixelOnScale(xAxis, PX2) ||
      !ChannelPixelOnScale(yAxis, PY1) || !ChannelPixelOnScale(yAxis, PY2))
    return;
  DrawSegment(Canvas, OrientedPoint(XYAxesReverse, PX1, PY1), OrientedPoint(XYAxesReverse, PX2, PY2));
}

// The four corners are placed by value without clipping and filled with the canvas's current pen
// and brush.
void TiPlotChannelCustom::FillPolygon(TCanvas* Canvas, bool XYAxesReverse, double X1, double Y1, double X2,
                                      double Y2, double X3, double Y3, double X4, double Y4) {
  TiPlotAxis* xAxis = GetXAxis();
  TiPlotAxis* yAxis = GetYAxis();
  if (!xAxis || !yAxis) return;
  const auto at = [&](double x, double y) {
    return OrientedPoint(XYAxesReverse, xAxis->ValueToPosition(x), yAxis->ValueToPosition(y));
  };
  const TPoint points[4] = {at(X1, Y1), at(X2, Y2), at(X3, Y3), at(X4, Y4)};
  Canvas->Polygon(points, 4);
}

void TiPlotChannelCustom::DrawTrace(TCanvas* Canvas, bool XYAxesReverse) {
  // At least two visible points are needed for a line.
  if (!FTraceVisible || FVisibleStart < 0 || FVisibleStop <= FVisibleStart) return;
  bool running = false;
  double lastX = 0, lastY = 0;
  WalkPoints(
      FVisibleStart, FVisibleStop,
      [&](int32_t i, double x, double y) {
        // Each segment takes the pen of its end point. The second callback ends the run, so the
        // next point starts afresh instead of joining across that point.
        if (running) {
          SetTracePen(Canvas, FList->GetColor(i), FList->GetTraceLineStyle(i), FList->GetTraceLineWidth(i));
          DrawClippedLine(Canvas, XYAxesReverse, false, lastX, lastY, x, y);
        }
        running = true;
        lastX = x;
        lastY = y;
      },
      [&](int32_t, double) { running = false; });
}

void TiPlotChannelCustom::DrawMarkers(TCanvas* Canvas, bool XYAxesReverse) {
  if (!GetMarkersVisible() || FVisibleStart < 0 || FVisibleStop < 0) return;
  // The font is set before the turn-off check.
  Canvas->SetFont(FMarkersFont.get());
  // With a limit of 100, a visible range 0..150 shows no markers at all.
  if (FMarkersTurnOffLimit > 0 && std::abs(FVisibleStop - FVisibleStart) > FMarkersTurnOffLimit) return;
  TiPlotAxis* xAxis = GetXAxis();
  TiPlotAxis* yAxis = GetYAxis();
  for (int32_t i = FVisibleStart; i <= FVisibleStop; ++i) {
    if (!IsMarkerShown(i)) continue;
    const double x = GetPointX(i), y = GetPointY(i);
    // The axes would place a value that is not a number in the middle of the view.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    DrawMarker(Canvas, i, OrientedPoint(XYAxesReverse, xAxis->ValueToPosition(x), yAxis->ValueToPosition(y)));
  }
}

void TiPlotChannelCustom::DrawMarker(TCanvas* Canvas, int32_t Index, TPoint Point) {
  if (!GetMarkersVisible()) return;
  // Index < 0 marks a drawing with no data point behind it: list-level values, a size of at most
  // 6, and no character.
  const bool individual = Index >= 0 && FMarkersAllowIndividual;
  TiPlotMarkerStyle style;
  int32_t size, penWidth;
  TPenStyle penStyle;
  TBrushStyle brushStyle;
  TColor penColor, brushColor;
  if (individual) {
    style = FList->GetMarkersStyle(Index);
    size = FList->GetMarkersSize(Index);
    penWidth = FList->GetMarkersPenWidth(Index);
    penStyle = FList->GetMarkersPenStyle(Index);
    brushStyle = FList->GetMarkersBrushStyle(Index);
    penColor = FList->GetMarkersPenColor(Index);
    brushColor = FList->GetMarkersBrushColor(Index);
  } else {
    style = GetMarkersStyle();
    size = Index < 0 ? std::min(GetMarkersSize(), 6) : GetMarkersSize();
    penWidth = GetMarkersPenWidth();
    penStyle = GetMarkersPenStyle();
    brushStyle = GetMarkersBrushStyle();
    penColor = GetMarkersPenColor();
    brushColor = GetMarkersBrushColor();
  }
  // The channel-colour flags override both individual and list-level colours.
  if (FMarkersPenUseChannelColor) penColor = GetColor();
  if (FMarkersBrushUseChannelColor) brushColor = GetColor();
  TPen* pen = Canvas->GetPen();
  pen->SetColor(penColor);
  pen->SetWidth(penWidth);
  pen->SetStyle(penStyle);
  TBrush* brush = Canvas->GetBrush();
  brush->SetColor(brushColor);
  brush->SetStyle(brushStyle);

  const int32_t x = Point.X, y = Point.Y, s = size;
  const auto line = [Canvas](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  };
  // Three points give a triangle; the fourth is used only for the diamond.
  const auto polygon = [Canvas](TPoint A, TPoint B, TPoint C, const TPoint* D = nullptr) {
    const TPoint points[4] = {A, B, C, D ? *D : C};
    Canvas->Polygon(points, D ? 4 : 3);
  };
  switch (style) {
    case ipmsCircle:
      Canvas->Ellipse(x - s, y - s, x + s, y + s);
      break;
    case ipmsSquare:
      Canvas->Rectangle(x - s, y - s, x + s, y + s);
      break;
    case ipmsDiamond: {
      // The diamond goes right, bottom, left, then this top point.
      const TPoint last{x, y - s};
      polygon({x + s, y}, {x, y + s}, {x - s, y}, &last);
      break;
    }
    case ipmsCross:
      line(x + s, y + s, x - s, y - s);
      line(x + s, y - s, x - s, y + s);
      break;
    case ipmsPlus:
      line(x, y + s, x, y - s);
      line(x + s, y, x - s, y);
      break;
    case ipmsTriangleUp:
      polygon({x - s, y + s}, {x, y}, {x + s, y + s});
      break;
    case ipmsTriangleDown:
      polygon({x - s, y - s}, {x, y}, {x + s, y - s});
      break;
    case ipmsTriangleLeft:
      polygon({x + s, y - s}, {x, y}, {x + s, y + s});
      break;
    case ipmsTriangleRight:
      polygon({x - s, y - s}, {x, y}, {x - s, y + s});
      break;
    case ipmsVerticalLine:
      line(x, y - s, x, y + s);
      break;
    case ipmsHorizontalLine:
      line(x - s, y, x + s, y);
      break;
    case ipmsCharacter: {
      // A '\0' character draws nothing. The brush is cleared so the text's background is not
      // filled.
      const char character = Index >= 0 ? FList->GetMarkersCharacter(Index) : '\0';
      if (character == '\0') break;
      brush->SetStyle(bsClear);
      TRect box{x - s, y - s, x + s, y + s};
      // Centred on the point, single line, not clipped.
      DrawTextFlags(Canvas, AnsiString(1, character), box,
                    itfCenter | itfVCenter | itfSingleLine | itfNoClip);
      break;
    }
  }
}

// ============================================================================================
// published properties
// ============================================================================================

void TiPlotChannelCustom::SetTitleText(const AnsiString& Value) {
  SetStringField(Value, FTitleText, &TiPlotObject::DoChange);
}
void TiPlotChannelCustom::SetVisibleInLegend(bool Value) {
  SetBoolField(Value, FVisibleInLegend, &TiPlotObject::DoChange);
}
// The change is passed on to the list, and DoChange is called whatever the value.
void TiPlotChannelCustom::SetRingBufferSize(int32_t Value) {
  FList->SetRingBufferSize(Value);
  DoChange();
}
void TiPlotChannelCustom::SetTraceVisible(bool Value) {
  SetBoolField(Value, FTraceVisible, &TiPlotObject::DoChange);
}
void TiPlotChannelCustom::SetMarkersAllowIndividual(bool Value) {
  SetBoolField(Value, FMarkersAllowIndividual, &TiPlotObject::DoChange);
}
void TiPlotChannelCustom::SetMarkersPenUseChannelColor(bool Value) {
  SetBoolField(Value, FMarkersPenUseChannelColor, &TiPlotObject::DoChange);
}
void TiPlotChannelCustom::SetMarkersBrushUseChannelColor(bool Value) {
  SetBoolField(Value, FMarkersBrushUseChannelColor, &TiPlotObject::DoChange);
}
void TiPlotChannelCustom::SetMarkersTurnOffLimit(int32_t Value) {
  SetIntField(Value, FMarkersTurnOffLimit, &TiPlotObject::DoChange);
}
void TiPlotChannelCustom::SetXAxisTrackingEnabled(bool Value) {
  SetBoolField(Value, FXAxisTrackingEnabled, &TiPlotObject::DoChange);
}
void TiPlotChannelCustom::SetYAxisTrackingEnabled(bool Value) {
  SetBoolField(Value, FYAxisTrackingEnabled, &TiPlotObject::DoChange);
}

// The list-level values: stored unconditionally, then the change notification.
#define PL_PLOT_CHANNEL_LIST_SETTER(N, T, S)  \
  void TiPlotChannelCustom::Set##N(T Value) { \
    FList->ListLevel.N = S(Value);            \
    DoChange();                               \
  }
PL_PLOT_CHANNEL_LIST_SETTER(Color, TColor, TColor)
PL_PLOT_CHANNEL_LIST_SETTER(TraceLineStyle, TiPlotLineStyle, TiPlotLineStyle)
PL_PLOT_CHANNEL_LIST_SETTER(TraceLineWidth, int32_t, int32_t)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersVisible, bool, bool)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersSize, int32_t, int32_t)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersStyle, TiPlotMarkerStyle, TiPlotMarkerStyle)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersPenColor, TColor, TColor)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersPenStyle, TPenStyle, uint8_t)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersPenWidth, int32_t, int32_t)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersBrushColor, TColor, TColor)
PL_PLOT_CHANNEL_LIST_SETTER(MarkersBrushStyle, TBrushStyle, uint8_t)
#undef PL_PLOT_CHANNEL_LIST_SETTER

void TiPlotChannelCustom::SetMarkersFont(TFont* Value) { FMarkersFont->Assign(Value); }
// The font's OnChange, set in the constructor.
void TiPlotChannelCustom::MarkersFontChanged(TObject*) { DoChange(); }

// Clearing the cache makes the next GetXAxis look up the new name.
void TiPlotChannelCustom::SetXAxisName(const AnsiString& Value) {
  if (Value == FXAxisName) return;
  FXAxisName = Value;
  FXAxis = nullptr;
  DoChange();
}

void TiPlotChannelCustom::SetYAxisName(const AnsiString& Value) {
  if (Value == FYAxisName) return;
  FYAxisName = Value;
  FYAxis = nullptr;
  DoChange();
}

// Refused while logging is active; no DoChange, since nothing drawn depends on it.
void TiPlotChannelCustom::SetLogFileName(const AnsiString& Value) {
  if (Value == FLogFileName) return;
  if (FLoggingActive) throw Exception(Translate("Log File Name can not be changed while logging is active."));
  FLogFileName = Value;
}

// A new list takes the old list-level attributes and ring size, except MarkersCharacter, which
// keeps the new list's value. The old list's points are not carried over, so the channel holds no
// points afterwards.
void TiPlotChannelCustom::SetDataStyle(TiPlotDataStyle Value) {
  if (Value == FDataStyle) return;
  TiPlotPointAttributes values = FList->ListLevel;
  const int32_t ringSize = FList->GetRingBufferSize();
  std::unique_ptr<TiPlotDataCustomList> list = ChannelNewList(Value);
  values.MarkersCharacter = list->ListLevel.MarkersCharacter;
  list->ListLevel = values;
  list->SetRingBufferSize(ringSize);
  FList = std::move(list);
  FDataStyle = Value;
  DoChange();
}

// ---- OPC input: the properties live in the channel's one item

TiOPCItem* TiPlotChannelCustom::OPCItem() const { return FOPCItemManager->GetItem(0); }
// The OPC properties read and write the single item the constructor made.
AnsiString TiPlotChannelCustom::GetOPCGroupName() const { return OPCItem()->GetGroupName(); }
void TiPlotChannelCustom::SetOPCGroupName(const AnsiString& Value) { OPCItem()->SetGroupName(Value); }
AnsiString TiPlotChannelCustom::GetOPCComputerName() const { return OPCItem()->GetComputerName(); }
void TiPlotChannelCustom::SetOPCComputerName(const AnsiString& Value) { OPCItem()->SetComputerName(Value); }
AnsiString TiPlotChannelCustom::GetOPCServerName() const { return OPCItem()->GetServerName(); }
void TiPlotChannelCustom::SetOPCServerName(const AnsiString& Value) { OPCItem()->SetServerName(Value); }
AnsiString TiPlotChannelCustom::GetOPCItemName() const { return OPCItem()->GetItemName(); }
void TiPlotChannelCustom::SetOPCItemName(const AnsiString& Value) { OPCItem()->SetItemName(Value); }
int32_t TiPlotChannelCustom::GetOPCUpdateRate() const { return OPCItem()->GetUpdateRate(); }
void TiPlotChannelCustom::SetOPCUpdateRate(int32_t Value) { OPCItem()->SetUpdateRate(Value); }
bool TiPlotChannelCustom::GetOPCAutoConnect() const { return OPCItem()->GetAutoConnect(); }
void TiPlotChannelCustom::SetOPCAutoConnect(bool Value) { OPCItem()->SetAutoConnect(Value); }
