// The base of every plot channel: one named series of (X, Y) points drawn against an X and a Y
// axis of the plot, found by name.  It owns the channel's point list, keeps running statistics of
// the points added, feeds each new point to the axes' tracking, logs points to a text file, saves
// and loads its points and its properties as text files and answers mouse hits on its markers and
// its legend row.  It also holds the drawing routines every channel shares: clipped lines, filled
// polygons, the plain connected trace and the markers.
//
// Sections: plot services / the channel (points, statistics, logging, files, hit test, drawing).
//
// Thread contract: UI thread only.
#pragma once

#include <cmath>
#include <memory>
#include <string_view>

#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Variants.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotDataCustomList.h"
#include "plot/iPlotObjects.h"

class TiPlotDataCursor;
enum TiPlotDataCursorStyle : uint8_t;
class TiOPCItem;
class TiOPCItemManager;

enum TiPlotDataStyle : uint8_t { ipdsStandard, ipdsCompact, ipdsCompactInterval, ipdsFullFeature };
template <>
const EnumNames& EnumNamesOf<TiPlotDataStyle>();

// ============================================================================================
// plot services
// ============================================================================================

class TiPlotChannelCustom;

// What a channel asks of its plot beyond TiPlotObjectHost (the plot component answers it).  A host
// without it leaves the channel without axes, in the Tab data-file format, outside select mode and
// without data-point click events.
class TiPlotChannelHost {
 public:
  virtual ~TiPlotChannelHost() = default;
  // The axis of that name (case-insensitive), nullptr when none.
  virtual TiPlotAxis* FindXAxis(const AnsiString& Name) = 0;
  virtual TiPlotAxis* FindYAxis(const AnsiString& Name) = 0;
  // The plot's data-file column separator: Tab or ','.
  virtual char DataFileColumnSeparator() = 0;
  // The first toolbar's Select button is down.
  virtual bool SelectModeActive() = 0;
  // The data-point click (or double-click during a double click) with the channel's index.
  virtual void DoClickDataPoint(TiPlotChannelCustom* Channel, int32_t PointIndex) = 0;
  // A point was added to Channel (the plot's own log counts its rows by them).
  virtual void ChannelPointAdded(TiPlotChannelCustom* /*Channel*/) {}
  // Whether anything besides the traces shows point values (a legend's value columns, a data
  // cursor, a paint hook): then every new point needs a repaint, even one that leaves its trace's
  // pixels as they are.
  virtual bool PointValuesShown() { return true; }
  // Counts the plot's repaint requests on behalf of its objects: a point whose axis tracking
  // already asked for one needs no second.
  virtual uint64_t ObjectChangeCount() { return 0; }
  // Bracket a point's axis tracking: between the two the host may hold back what the axes ask
  // for.  Channel is the one whose point was tracked, nullptr when the tracking failed.
  virtual void BeginPointTracking() {}
  virtual void EndPointTracking(TiPlotChannelCustom* /*Channel*/) {}
};

// ============================================================================================
// file texts shared by the channel's and the plot's files
// ============================================================================================

// Numbers in the plot's files always use "." so that a "," column separator cannot split them.
const TFormatSettings& PlotFileFormat();
// A point's number as the data and log files write it: the fewest significant digits, from 15
// on, that read back as the same double ("0.1", but "0.30000000000000004"); "NAN", "INF" and
// "-INF" for the values that are no finite number.
AnsiString PlotFileNumberText(double Value);
// Reads a number written with "." or "," as decimal separator, and the texts PlotFileNumberText
// gives infinities and not-a-number.  Anything else raises the conversion error.
double PlotFileTextToFloat(const AnsiString& Text);
// The whole file, opened for reading while others may only read; a file larger than Limit bytes
// raises EReadError unread.
AnsiString PlotReadFileText(const AnsiString& FileName, int64_t Limit);
// Cell without the blanks and control characters at its ends, as Trim drops them.
std::string_view PlotTrimmed(std::string_view Cell);
// Body (line, its index from 0) for each line of Text, lines ended by CR, LF or CR LF.  Lines
// are visited where they lie: a file of line ends costs no memory per line.
template <class F>
void PlotForEachLine(std::string_view Text, F&& Body) {
  const size_t n = Text.size();
  size_t index = 0;
  for (size_t at = 0; at < n; ++index) {
    size_t end = at;
    while (end < n && Text[end] != '\r' && Text[end] != '\n') ++end;
    Body(Text.substr(at, end - at), index);
    at = end + (end + 1 < n && Text[end] == '\r' && Text[end + 1] == '\n' ? 2 : 1);
  }
}
// What loading a data file may cost in memory: its text and the room its points take.  A file
// that needs more is refused before anything is allocated for its points.
constexpr int64_t kPlotMaxLoadMemory = int64_t(1) << 30;
// Raises unless Bytes is within kPlotMaxLoadMemory.
void PlotCheckLoadMemory(int64_t Bytes);

// ============================================================================================
// the channel
// ============================================================================================

class TiPlotChannelCustom : public TiPlotManagerObject {
  PL_CLASS(TiPlotChannelCustom)
 public:
  TiPlotChannelCustom(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename, const TNotifyEvent& AOnRemove,
                      const TNotifyEvent& AOnInsert, const TNotifyEvent& AOnChange);
  ~TiPlotChannelCustom() override;

  // ---- plot-object operations -------------------------------------------------------------------
  void NotifyObjectRemoved(TiPlotObject* Obj) override;
  void NotifyObjectRenamed(TiPlotObject* Obj) override;
  void NotifyObjectSelected(TiPlotObject* Obj) override;
  bool HitTest(const TiMouseRecord& MouseRecord) override;
  void LeftDown(const TiMouseRecord& MouseRecord) override;
  void LeftUp(const TiMouseRecord& MouseRecord) override;
  TCursor GetCursor(const TiMouseRecord& MouseRecord) override;
  void DoInserted() override;
  void BuildPopupMenu(TPopupMenu* PopupMenu) override;

  // ---- the channel's own operations -------------------------------------------------------------
  virtual void FindVisibleStart() = 0;
  virtual void FindVisibleStop() = 0;
  // Extremes including half a marker; -1e300 (maxima) or +1e300 (minima) when nothing fits.
  virtual double GetXMax() = 0;
  virtual double GetXMin() = 0;
  virtual double GetYMax() = 0;
  virtual double GetYMin() = 0;
  virtual void UpdateDataCursor(TiPlotDataCursor* DataCursor) = 0;
  virtual void OPCDataReceived(TiOPCItem* Item);
  // The plain connected trace over VisibleStart .. VisibleStop: Empty points are skipped, a Null
  // point breaks the trace, each segment takes the pen of its second point.
  virtual void DrawTrace(TCanvas* Canvas, bool XYAxesReverse);
  // One marker per shown point of the visible range, none while the range exceeds
  // MarkersTurnOffLimit (when that is above 0).
  virtual void DrawMarkers(TCanvas* Canvas, bool XYAxesReverse);

  // True when all a point adds to the drawing is its trace, drawn by pixel columns (each column's
  // extreme rows and the rows of its first and last point): no fill, bars, markers or high-low
  // marks.  A new point in the pixel of the point before it then changes no pixel.
  virtual bool DrawsTraceByColumnsOnly() const { return false; }
  // The newest point extends the trace along the pixel row of the point before it: a scroll of
  // less than a pixel then shows nothing new.
  bool AddedPointContinuesRow();

  // ---- drawing routines -------------------------------------------------------------------------
  // Every routine takes XYAxesReverse: the X axis then runs vertically, so a point (X pixel,
  // Y pixel) is drawn at (Y pixel, X pixel).
  //
  // The line between two data points, clipped to the axes' ranges, with the current pen (its last
  // pixel is not set).  In PercentMode Y is a percentage of the first data view's height (its width
  // when reversed) and is not clipped.  Points that are not finite draw nothing.
  void DrawClippedLine(TCanvas* Canvas, bool XYAxesReverse, bool PercentMode, double X1, double Y1, double X2,
                       double Y2);
  // DrawClippedLine for a line whose ends' pixels are known already (PX1 and PX2 the X axis's
  // positions of X1 and X2, PY1 and PY2 the Y axis's of Y1 and Y2): the same line, without
  // converting again when nothing is clipped.
  void DrawLineAtPixels(TCanvas* Canvas, bool XYAxesReverse, double X1, int32_t PX1, double Y1, int32_t PY1,
                        double X2, int32_t PX2, double Y2, int32_t PY2);
  // The Y of the line through (X1, Y1) and (X2, Y2) at X; 0 when X1 = X2.
  static double ClipIntersectY(double X1, double Y1, double X2, double Y2, double X);
  // The X of that line at Y; X1 when the line holds no single point at Y (X1 = X2 or Y1 = Y2).
  static double ClipIntersectX(double X1, double Y1, double X2, double Y2, double Y);
  // The filled four-corner polygon of data points, with the current pen and brush, unclipped.
  void FillPolygon(TCanvas* Canvas, bool XYAxesReverse, double X1, double Y1, double X2, double Y2, double X3,
                   double Y3, double X4, double Y4);
  // The marker of point Index centred on Point (pixels).  Index -1 draws the legend's sample: the
  // channel's style at most 6 pixels in half-size, never a character.
  void DrawMarker(TCanvas* Canvas, int32_t Index, TPoint Point);

  // ---- points -----------------------------------------------------------------------------------
  // Returns the physical index the point list stored the point at.
  int32_t AddPointXY(double X, double Y);
  void Clear();
  int32_t GetCount() const { return FList->GetCount(); }
  double GetPointX(int32_t Index) { return FList->GetX(Index); }
  double GetPointY(int32_t Index) { return FList->GetY(Index); }
  bool GetPointNull(int32_t Index) { return FList->GetNull(Index); }
  bool GetPointEmpty(int32_t Index) { return FList->GetEmpty(Index); }
  void GetPoint(int32_t Index, double& X, bool& Null, bool& Empty, double& Y) {
    FList->GetPoint(Index, X, Null, Empty, Y);
  }
  void SetPointNull(int32_t Index, bool Value);
  void SetPointEmpty(int32_t Index, bool Value);
  // A point's own appearance: the list-level value unless the point list keeps it per point
  // (the full-feature list all of them, the standard list the marker's visibility and style).
  TColor GetPointColor(int32_t Index) { return FList->GetColor(Index); }
  int32_t GetPointTraceLineWidth(int32_t Index) { return FList->GetTraceLineWidth(Index); }
  TiPlotLineStyle GetPointTraceLineStyle(int32_t Index) { return FList->GetTraceLineStyle(Index); }
  bool GetPointMarkersVisible(int32_t Index) { return FList->GetMarkersVisible(Index); }
  int32_t GetPointMarkersSize(int32_t Index) { return FList->GetMarkersSize(Index); }
  TiPlotMarkerStyle GetPointMarkersStyle(int32_t Index) { return FList->GetMarkersStyle(Index); }
  TColor GetPointMarkersPenColor(int32_t Index) { return FList->GetMarkersPenColor(Index); }
  int32_t GetPointMarkersPenWidth(int32_t Index) { return FList->GetMarkersPenWidth(Index); }
  TPenStyle GetPointMarkersPenStyle(int32_t Index) { return FList->GetMarkersPenStyle(Index); }
  TColor GetPointMarkersBrushColor(int32_t Index) { return FList->GetMarkersBrushColor(Index); }
  TBrushStyle GetPointMarkersBrushStyle(int32_t Index) { return FList->GetMarkersBrushStyle(Index); }
  char GetPointMarkersCharacter(int32_t Index) { return FList->GetMarkersCharacter(Index); }
  // The point's coordinate extended by half its marker, in axis units.
  double PointXHigh(int32_t Index);
  double PointXLow(int32_t Index);
  double PointYHigh(int32_t Index);
  double PointYLow(int32_t Index);
  bool IsMarkerShown(int32_t Index);

  // ---- statistics -------------------------------------------------------------------------------
  // Over the points added since the last Clear (or RecalcStatistics); GetXMin and its kin are the
  // zoom-to-fit extremes, which take the markers in.
  int32_t RunningCount() const { return FRunningCount; }
  double XMin() const { return FXMin; }
  double XMax() const { return FXMax; }
  double XMean() const { return FXMean; }
  double YMin() const { return FYMin; }
  double YMax() const { return FYMax; }
  double YMean() const { return FYMean; }
  // Recomputes the statistics over the points held, leaving out Null and Empty points.
  void RecalcStatistics();
  int32_t GetElementSize() const { return FList->GetElementSize(); }
  int32_t GetMaxCount() const { return FList->GetMaxCount(); }
  int32_t GetCapacity() const { return FList->GetCapacity(); }
  int32_t GetMemoryUsed() const { return FList->MemoryUsed(); }
  TiPlotDataCustomList* DataList() const { return FList.get(); }

  // ---- logging and files ------------------------------------------------------------------------
  void ActivateLog(bool Append);
  void DeactivateLog();
  void FlushLog();
  int32_t PendingLogCount() const { return FPendingLogCount; }
  void SaveDataToFile(const AnsiString& FileName);
  // Appends the points of a data file (after clearing the channel when Clear).  A damaged file
  // raises EConvertError or EReadError at the first bad line; the points read before it stay.
  void LoadDataFromFile(const AnsiString& FileName, bool Clear);
  // The bytes the point list grows by to hold Kept of its points and Added more (nothing for a
  // ring, which keeps its size); raises "Exceed Maximum List Size" when they do not fit.
  int64_t LoadGrowth(int64_t Kept, int64_t Added) const;
  // Makes room for Added more points at once, so that adding them cannot fail part-way.
  void ReserveLoad(int64_t Added);
  void SavePropertiesToFile(const AnsiString& FileName);
  void LoadPropertiesFromFile(const AnsiString& FileName);
  // The separator the last data-file load found.
  char GetLoadedSeparator() const { return FLoadedSeparator; }

  // ---- axes and cursor texts --------------------------------------------------------------------
  TiPlotAxis* GetXAxis();
  TiPlotAxis* GetYAxis();
  bool AxesAssigned() { return GetXAxis() && GetYAxis(); }
  AnsiString GetXCursorText(double X);
  AnsiString GetYCursorText(double Y);
  void SetLegendRect(const TRect& Rect) { FLegendRect = Rect; }
  const TRect& GetLegendRect() const { return FLegendRect; }
  int32_t HitPointIndex() const { return FHitPointIndex; }
  int32_t GetVisibleStart() const { return FVisibleStart; }
  int32_t GetVisibleStop() const { return FVisibleStop; }
  // The last data-cursor reading (status 0 value, 1 Null, 2 Empty) and its texts.
  const AnsiString& GetCursorXText() const { return FCursorXText; }
  const AnsiString& GetCursorYText() const { return FCursorYText; }
  double GetCursorX() const { return FCursorX; }
  double GetCursorY() const { return FCursorY; }
  uint8_t GetCursorStatus() const { return FCursorStatus; }
  TiOPCItem* OPCItem() const;

  // ---- published properties ---------------------------------------------------------------------
  const AnsiString& GetTitleText() const { return FTitleText; }
  void SetTitleText(const AnsiString& Value);
  bool GetVisibleInLegend() const { return FVisibleInLegend; }
  void SetVisibleInLegend(bool Value);
  int32_t GetRingBufferSize() const { return FList->GetRingBufferSize(); }
  void SetRingBufferSize(int32_t Value);
  bool GetTraceVisible() const { return FTraceVisible; }
  void SetTraceVisible(bool Value);
  TColor GetColor() const { return FList->ListLevel.Color; }
  void SetColor(TColor Value);
  TiPlotLineStyle GetTraceLineStyle() const { return FList->ListLevel.TraceLineStyle; }
  void SetTraceLineStyle(TiPlotLineStyle Value);
  int32_t GetTraceLineWidth() const { return FList->ListLevel.TraceLineWidth; }
  void SetTraceLineWidth(int32_t Value);
  bool GetMarkersAllowIndividual() const { return FMarkersAllowIndividual; }
  void SetMarkersAllowIndividual(bool Value);
  bool GetMarkersPenUseChannelColor() const { return FMarkersPenUseChannelColor; }
  void SetMarkersPenUseChannelColor(bool Value);
  bool GetMarkersBrushUseChannelColor() const { return FMarkersBrushUseChannelColor; }
  void SetMarkersBrushUseChannelColor(bool Value);
  int32_t GetMarkersTurnOffLimit() const { return FMarkersTurnOffLimit; }
  void SetMarkersTurnOffLimit(int32_t Value);
  bool GetMarkersVisible() const { return FList->ListLevel.MarkersVisible; }
  void SetMarkersVisible(bool Value);
  int32_t GetMarkersSize() const { return FList->ListLevel.MarkersSize; }
  void SetMarkersSize(int32_t Value);
  TiPlotMarkerStyle GetMarkersStyle() const { return FList->ListLevel.MarkersStyle; }
  void SetMarkersStyle(TiPlotMarkerStyle Value);
  TColor GetMarkersPenColor() const { return FList->ListLevel.MarkersPenColor; }
  void SetMarkersPenColor(TColor Value);
  TPenStyle GetMarkersPenStyle() const { return TPenStyle(FList->ListLevel.MarkersPenStyle); }
  void SetMarkersPenStyle(TPenStyle Value);
  int32_t GetMarkersPenWidth() const { return FList->ListLevel.MarkersPenWidth; }
  void SetMarkersPenWidth(int32_t Value);
  TColor GetMarkersBrushColor() const { return FList->ListLevel.MarkersBrushColor; }
  void SetMarkersBrushColor(TColor Value);
  TBrushStyle GetMarkersBrushStyle() const { return TBrushStyle(FList->ListLevel.MarkersBrushStyle); }
  void SetMarkersBrushStyle(TBrushStyle Value);
  TFont* GetMarkersFont() const { return FMarkersFont.get(); }
  void SetMarkersFont(TFont* Value);
  const AnsiString& GetXAxisName() const { return FXAxisName; }
  void SetXAxisName(const AnsiString& Value);
  const AnsiString& GetYAxisName() const { return FYAxisName; }
  void SetYAxisName(const AnsiString& Value);
  bool GetXAxisTrackingEnabled() const { return FXAxisTrackingEnabled; }
  void SetXAxisTrackingEnabled(bool Value);
  bool GetYAxisTrackingEnabled() const { return FYAxisTrackingEnabled; }
  void SetYAxisTrackingEnabled(bool Value);
  const AnsiString& GetLogFileName() const { return FLogFileName; }
  void SetLogFileName(const AnsiString& Value);
  int32_t GetLogBufferSize() const { return FLogBufferSize; }
  void SetLogBufferSize(int32_t Value) { FLogBufferSize = Value; }
  bool GetLoggingActive() const { return FLoggingActive; }
  TiPlotDataStyle GetDataStyle() const { return FDataStyle; }
  void SetDataStyle(TiPlotDataStyle Value);
  const Variant& GetTag() const { return FTag; }
  void SetTag(const Variant& Value) { FTag = Value; }
  AnsiString GetOPCGroupName() const;
  void SetOPCGroupName(const AnsiString& Value);
  AnsiString GetOPCComputerName() const;
  void SetOPCComputerName(const AnsiString& Value);
  AnsiString GetOPCServerName() const;
  void SetOPCServerName(const AnsiString& Value);
  AnsiString GetOPCItemName() const;
  void SetOPCItemName(const AnsiString& Value);
  int32_t GetOPCUpdateRate() const;
  void SetOPCUpdateRate(int32_t Value);
  bool GetOPCAutoConnect() const;
  void SetOPCAutoConnect(bool Value);

 protected:
  TiPlotChannelHost* ChannelHost() const;
  // The separator of the data and log files.
  char ColumnSeparator() const;
  void StoreCursorReading(double X, double Y, uint8_t Status);
  void SetCursorTexts(const AnsiString& XText, const AnsiString& YText);
  // The hint text of a data-cursor reading (status 0 a value, 1 "Null", 2 "Empty"); it also stores
  // the reading and the X and Y texts the legend shows.  A Digital channel reads "High" or "Low";
  // a frequency is written with the X axis's plain value text when PlainFrequencyText, else with
  // its cursor text.
  AnsiString CursorReadingText(TiPlotDataCursorStyle Style, uint8_t Status, double X, double Y, bool Digital,
                               bool PlainFrequencyText);
  // Walks points First .. Last: OnPoint (Index, X, Y) for each point with a value, OnNull (Index, X)
  // for each Null point.  Empty points are skipped, and so are values that are not finite, which
  // no axis can place.
  template <class TOnPoint, class TOnNull>
  void WalkPoints(int32_t First, int32_t Last, TOnPoint&& OnPoint, TOnNull&& OnNull) {
    for (int32_t i = First; i <= Last; ++i) {
      double x, y;
      bool null, empty;
      FList->GetPoint(i, x, null, empty, y);
      if (empty) continue;
      if (null)
        OnNull(i, x);
      else if (std::isfinite(x) && std::isfinite(y))
        OnPoint(i, x, y);
    }
  }
  // The canvas pen of a trace: colour, line style and width, a width of 1 set as 0 (the thinnest).
  static void SetTracePen(TCanvas* Canvas, TColor Color, TiPlotLineStyle Style, int32_t Width);
  // The pixel of a percent-mode Y value: within the first data view's height, or its width when
  // reversed.
  int32_t PercentToPixel(bool XYAxesReverse, double Percent);

  int32_t FVisibleStart = -1;
  int32_t FVisibleStop = -1;

  // While one lives, the two-point lines of DrawClippedLine and DrawLineAtPixels on Canvas are
  // gathered and drawn in one call when it ends (the same pixels and the same lines recorded): a
  // fast trace draws thousands of lines a frame with one pen, nothing else drawn in between.
  class TLineBatch {
   public:
    TLineBatch(TiPlotChannelCustom* Channel, TCanvas* Canvas);
    ~TLineBatch();
    TLineBatch(const TLineBatch&) = delete;
    TLineBatch& operator=(const TLineBatch&) = delete;

   private:
    TiPlotChannelCustom* FChannel;
    // Null for a batch opened inside another on the same canvas: the outer one draws.
    TCanvas* FCanvas;
  };

 private:
  // A two-point line with the current pen, now or in the open batch.
  void DrawSegment(TCanvas* Canvas, TPoint A, TPoint B);
  // Draws the open batch's lines and closes it.
  void FlushLineBatch();
  void ResetStatistics();
  // The point just added lands in the pixel of the one before it, in a drawing that depends on
  // nothing else the point changes: the screen already shows the drawing with it.
  bool AddedPointKeepsPixels();
  // The pixels of the last two points, when both lie within both axes' ranges on a trace drawn by
  // pixel columns alone and a full ring dropped no point still on the X axis.
  bool LastSegmentPixels(int32_t (&X)[2], int32_t (&Y)[2]);
  void MarkersFontChanged(TObject* Sender);
  // Half the marker's extent in the axis's units.
  double MarkerHalfExtent(TiPlotAxis* Axis);
  bool MarkerRectAt(int32_t Index, TRect& Rect);
  // The rectangle percent-mode values are placed in: the plot's first data view, or the axes'
  // scales where the channel stands outside a plot.
  TRect PercentModeRect();

  std::unique_ptr<TiPlotDataCustomList> FList;
  // The open line batch's canvas (null when none is open) and its lines, kept between paints.
  TCanvas* FBatchCanvas = nullptr;
  std::vector<TPoint> FBatchPoints;
  std::vector<uint32_t> FBatchCounts;
  TiPlotDataStyle FDataStyle = ipdsStandard;
  AnsiString FTitleText;
  bool FVisibleInLegend = true;
  bool FTraceVisible = true;
  bool FMarkersAllowIndividual = false;
  bool FMarkersPenUseChannelColor = true;
  bool FMarkersBrushUseChannelColor = true;
  int32_t FMarkersTurnOffLimit = 0;
  std::unique_ptr<TFont> FMarkersFont;
  AnsiString FXAxisName, FYAxisName;
  bool FXAxisTrackingEnabled = true;
  bool FYAxisTrackingEnabled = true;
  AnsiString FLogFileName;
  int32_t FLogBufferSize = 0;
  bool FLoggingActive = false;
  int32_t FPendingLogCount = 0;
  Variant FTag;
  std::unique_ptr<TiOPCItemManager> FOPCItemManager;

  TiPlotAxis* FXAxis = nullptr;
  TiPlotAxis* FYAxis = nullptr;

  int32_t FRunningCount = 0;
  long double FXSum = 0, FYSum = 0;
  double FXMin = 1e300, FXMax = -1e300, FXMean = 0;
  double FYMin = 1e300, FYMax = -1e300, FYMean = 0;

  int32_t FHitPointIndex = -1;
  TRect FHitRect{0, 0, 0, 0};
  bool FPressed = false;
  int32_t FPressedIndex = -1;
  TRect FPressedRect{0, 0, 0, 0};
  TRect FLegendRect{0, 0, 0, 0};

  AnsiString FCursorXText, FCursorYText;
  double FCursorX = 0, FCursorY = 0;
  uint8_t FCursorStatus = 0;
  char FLoadedSeparator = '\t';
  mutable TiPlotChannelHost* FChannelHost = nullptr;
  mutable bool FChannelHostKnown = false;
};
