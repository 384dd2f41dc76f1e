// The report engine's object model: the named-property object every report object is, the view
// base with its geometry, fill, frame and printing into prepared pages, and the view classes
// (memo, picture, line, sub-report, band, wrapped dialog control).
//
// Sections: constants and codes / engine-wide state / the view host / TfrObject / TfrView /
// TfrStretcheable and TfrControl / memo / picture, line and sub-report / band view.
//
// Sources, one per area: FR_ClassObjects.cpp (objects, properties, printing, names),
// FR_ClassGeometry.cpp (scaling, fill, frame, clip regions, placement in the band),
// FR_ClassMemoLayout.cpp (wrapping, alignment and painting of memo text), FR_ClassMemo.cpp,
// FR_ClassViews.cpp, FR_ClassBand.cpp and FR_ClassStream.cpp (the memo, the small views, the
// band view and the stream records).
//
// Thread contract: UI thread only; the engine-wide state serves one build, print or export at a
// time.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/Lists.h"
#include "platform/runtime/Prefetch.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Variants.h"
#include "platform/ui/Graphics.h"

class TDataSet;
class TField;
class TControl;
class TForm;
class TPopupMenu;
class TfrReport;
class TfrPage;
class TfrBand;
class TfrVariables;
class TfrView;

// ============================================================================ constants and codes

// Object type codes of views in definitions and prepared pages.
namespace frot {
constexpr uint8_t Memo = 0;
constexpr uint8_t Picture = 1;
constexpr uint8_t Band = 2;
constexpr uint8_t SubReport = 3;
constexpr uint8_t Line = 4;
constexpr uint8_t Other = 10;  // any other class, stored by its class name
}  // namespace frot

// Frame sides.
constexpr uint16_t frftNone = 0, frftRight = 1, frftBottom = 2, frftLeft = 4, frftTop = 8;
// Frame line style beyond the pen styles 0-4: two lines with the fill colour between.
constexpr uint16_t psDouble = 5;

// Placement of a view in its band.
enum TfrBandAlign : uint8_t { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baTop, baRest };

// Memo text alignment: bits 0-1 horizontal, then turned text and vertical placement.
constexpr int32_t frtaLeft = 0, frtaRight = 1, frtaCenter = 2, frtaJustify = 3, frtaVertical = 4,
                  frtaMiddle = 8, frtaDown = 16;

// The engine's font style code (italic and bold the other way round from TFontStyles).
constexpr int32_t frfsItalic = 1, frfsBold = 2, frfsUnderline = 4, frfsStrikeOut = 8;

// View flags shared by every class; the other bits belong to the subclasses.
constexpr uint16_t flStretched = 1, flWantHook = 32768;
// Memo flags.
constexpr uint16_t flWordWrap = 2, flWordBreak = 4, flAutoWidth = 8, flTextOnly = 16, flSuppress = 32,
                   flHideZeros = 64, flUnderlines = 128, flRTLReading = 256;
// Picture flags.
constexpr uint16_t flPictCenter = 2, flPictRatio = 4;
// Band view flags.
constexpr uint16_t flBandNewPageAfter = 2, flBandPrintIfSubsetEmpty = 4, flBandBreaked = 8,
                   flBandOnFirstPage = 16, flBandOnLastPage = 32, flBandRepeatHeader = 64,
                   flBandPrintChildIfInvisible = 128;

// Band types (the low byte of a band view's FrameTyp).
enum TfrBandType : uint8_t {
  btReportTitle,
  btReportSummary,
  btPageHeader,
  btPageFooter,
  btMasterHeader,
  btMasterData,
  btMasterFooter,
  btDetailHeader,
  btDetailData,
  btDetailFooter,
  btSubDetailHeader,
  btSubDetailData,
  btSubDetailFooter,
  btOverlay,
  btColumnHeader,
  btColumnFooter,
  btGroupHeader,
  btGroupFooter,
  btCrossHeader,
  btCrossData,
  btCrossFooter,
  btChild,
  btNone
};
constexpr int32_t frBandTypeCount = 23;

// Property kind bits.
constexpr uint16_t frdtString = 1, frdtInteger = 2, frdtFloat = 4, frdtBoolean = 8, frdtColor = 16,
                   frdtEnum = 32, frdtHasEditor = 64, frdtSize = 128, frdtOneObject = 256;

// ============================================================================ engine-wide state

// 0 designing (a definition was read), 1 printing (building, exporting, previewing).
constexpr uint8_t dmDesigning = 0, dmPrinting = 1;
extern uint8_t DocumentMode;
// Set during the first of two passes: fill and frame draw nothing.
extern bool DrawingDisabled;
extern TfrReport* CurrentReport;
extern TfrPage* CurrentPage;
extern TfrBand* CurrentBand;
// The view last prepared for drawing or printing; bracket expansion reads its format.
extern TfrView* CurrentView;
// Views whose Flags ask for HookView calls after each memo print.
extern TList* HookedViews;
// Version of the definition stream being read.
extern int32_t StreamVersion;
// The hidden form that parents wrapped dialog controls (named "DialogForm").
extern TForm* ControlHostForm;
// The shared measuring canvas and line list of memo wrapping, and the font character set of
// every font the engine makes.
extern TBitmap* MeasureBitmap;
extern TStringList* ScratchList;
extern TFontCharset EngineCharset;
// Makes MeasureBitmap and ScratchList when the engine's start-up has not.
void frEnsureViewResources();

// ============================================================================ the view host

// A run-time band as views see it while they are placed and printed.
struct TfrBandBox {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t BandType = btNone;
  uint16_t Flags = 0;
};

struct TfrBracketText;  // FR_ClassReport.h

// What views ask of the report, its pages and its run-time bands.  The report answers for
// CurrentReport; tests put their own in place.
class TfrViewHost {
 public:
  virtual ~TfrViewHost() = default;
  // The first object of that name on any page (ignoring case), or nullptr.
  virtual TfrView* FindObject(const AnsiString& Name) = 0;
  // Before a view prints: a bound blob field is loaded and the report's OnBeforePrint fires.
  virtual void FireBeforePrint(TStrings* Memo, TfrView* View) = 0;
  // The export filter's data step: (Left, Top, View).
  virtual void FireExportData(TfrView* View) = 0;
  // One memo line handed to the export filter instead of being painted.
  virtual void FireExportText(const TRect& DrawRect, int32_t X, TfrView* View, uint16_t FrameSides,
                              const AnsiString& Text, int32_t Y) = 0;
  // The text that replaces one bracket expression (the text between the brackets).
  virtual AnsiString ExpandVariable(const AnsiString& Inner) = 0;
  // The same for a bracket read once and kept with a memo line; Text receives the replacement.
  // By default ExpandVariable's answer for the bracket's inner text.
  virtual void ExpandBracket(const TfrBracketText& Bracket, AnsiString& Text);
  // Evaluates an expression with the report's names and functions.
  virtual Variant Evaluate(const AnsiString& Expression) = 0;
  // Runs a view's script.
  virtual void RunScript(TfrView* View, TStrings* Script) = 0;
  // The printable left and right edges of a page.
  virtual void PageEdges(TfrPage* Page, int32_t& LeftX, int32_t& RightX) = 0;
  // The page's objects in page order (views), or nullptr.
  virtual TList* PageObjects(TfrPage* Page) = 0;
  // The page's run-time band of type None (objects outside any band), or nullptr.
  virtual TfrBand* NoneBand(TfrPage* Page) = 0;
  // Position, size, type and flags of a run-time band.
  virtual TfrBandBox BandBox(TfrBand* Band) = 0;
};
extern TfrViewHost* ViewHost;

// ============================================================================ TfrObject

struct TfrPropRec {
  AnsiString Name;  // at most 32 characters
  uint16_t Kind = 0;
  TStringList* EnumNames = nullptr;  // owned; enumerations only
  Variant EnumValues;
  TNotifyEvent Editor;  // never assigned here
};

// A container of named properties that expressions and scripts read, write and call.
class TfrObject : public TObject {
  PL_CLASS(TfrObject)
 public:
  TfrObject();
  ~TfrObject() override;

  virtual void SetProperty(const AnsiString& Name, const Variant& Value);
  virtual Variant GetProperty(const AnsiString& Name);
  virtual Variant CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                             const Variant& Par3);
  virtual void RegisterProperties();

  // Adds an entry; an enumeration gives its value names separated by ";" and its values.
  void AddProperty(const AnsiString& Name, uint16_t Kind);
  void AddEnumProperty(const AnsiString& Name, const AnsiString& Names,
                       std::initializer_list<Variant> Values);
  void ClearProperties();
  // Builds the list when it is empty.
  void EnsureProps();
  // The entry of that name (ignoring case), or nullptr.
  TfrPropRec* FindProperty(const AnsiString& Name);
  int32_t PropCount() const { return int32_t(props_.size()); }
  TfrPropRec* PropAt(int32_t Index) { return props_[size_t(Index)]; }

 private:
  std::vector<TfrPropRec*> props_;
};

// ============================================================================ TfrView

class TfrRecordWriter;

// Blocks for the many small pieces a definition is made of (views, lines held as stored), taken
// from slabs of blocks of one size instead of the general heap (FR_ClassObjects.cpp).  Size is
// the size asked for, again when the block is given back.
void* frTakeBlock(size_t Size);
void frGiveBlock(void* Block, size_t Size);

// A view's string list, made on first use: most views never run a script or print, and a
// definition of thousands of views would otherwise make and free a list for each.  Lines read
// from a definition stay in one block in their stored form until someone asks for the list, so a
// definition read, written back or freed makes no list and no string per line.
class TfrLazyStrings {
 public:
  TfrLazyStrings() = default;
  ~TfrLazyStrings() {
    if (list_ != nullptr) Drop(list_);
    if (stored_ != nullptr) frGiveBlock(stored_, StoredSize());
  }
  TfrLazyStrings(const TfrLazyStrings&) = delete;
  TfrLazyStrings& operator=(const TfrLazyStrings&) = delete;

  TStringList* Get() const {
    if (list_ == nullptr) Make();
    return list_;
  }
  TStringList* operator->() const { return Get(); }
  operator TStringList*() const { return Get(); }  // NOLINT: stands where the list stood
  // The list (made now from lines held in stored form), or nullptr when it is empty and unmade.
  TStringList* Made() const {
    if (list_ == nullptr && stored_ != nullptr) Make();
    return list_;
  }
  // Reads the lines that follow a count other than 0 from the memory stream lent to the reader
  // (frDirectStream) and keeps them as stored, with the checks and errors of
  // StreamReadMemoLines.  False, with nothing read, for any other stream or when lines are held.
  bool ReadStored(TStream* Stream);
  // The list in its stored form: the count, then the lines.
  void WriteTo(TfrRecordWriter& Record) const;

 private:
  void Make() const;
  // Lists come from the slabs as views do: a pass over a page's views meets them in order.
  static void Drop(TStringList* List) {
    List->~TStringList();
    frGiveBlock(List, sizeof(TStringList));
  }
  size_t StoredSize() const {
    uint32_t bytes;
    std::memcpy(&bytes, stored_ + 4, 4);
    return 8 + size_t(bytes);
  }
  mutable TStringList* list_ = nullptr;
  // The line count and byte size (32 bits each), then the lines as stored, marks set as written.
  mutable unsigned char* stored_ = nullptr;
};

class TfrView : public TfrObject {
  PL_CLASS(TfrView)
 public:
  TfrView();
  ~TfrView() override;
  // Views are made and freed by the thousand with every definition read: they come from blocks
  // of their own size kept in slabs (FR_ClassObjects.cpp), not from the general heap.
  static void* operator new(size_t Size);
  static void operator delete(void* Block, size_t Size);

  // The members are in the order reading, writing and freeing a definition touch them: what owns
  // memory first, then the stored fields, then what only drawing and printing use.  A definition
  // holds thousands of views, and fewer cache lines touched per view is most of its speed.
  AnsiString Name;
  AnsiString FormatText;
  AnsiString Tag;
  AnsiString DataField;
  TfrLazyStrings Memo;
  TfrLazyStrings Script;
  TfrLazyStrings ExpandedMemo;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint16_t Flags = flStretched;
  uint16_t FrameTyp = frftNone;
  float FrameWidth = 1.0f;
  TColor FrameColor = clBlack;
  TColor FillColor = clNone;
  uint16_t FrameStyle = 0;
  int16_t Visible = -1;
  int32_t FormatCode = 0;
  int32_t GapX = 2, GapY = 1;
  uint16_t Restrictions = 0;
  uint8_t RecordMode = 0;  // 1: part of a prepared page
  uint8_t ObjectType = frot::Other;
  uint8_t RecordVersion[2] = {0, 0};
  uint8_t BandAlign = baNone;
  uint8_t Selected = 0;
  TfrPage* HostPage = nullptr;
  std::string_view NamePrefix;  // a literal of the class
  TDataSet* DataSet = nullptr;  // not owned
  TfrBand* Parent = nullptr;

  // Geometry saved by ScaleGeometry and put back by RestoreGeometry.
  int32_t SavedLeft = 0, SavedTop = 0, SavedWidth = 0, SavedHeight = 0;
  int32_t SavedGapX = 0, SavedGapY = 0;
  float SavedFrameWidth = 0;
  TCanvas* Canvas = nullptr;  // not owned
  TRect DrawRect{};
  double ZoomX = 1.0, ZoomY = 1.0;
  int32_t OffsetX = 0, OffsetY = 0;
  bool ToPrinter = false;

  // Working fields of band printing: a saved placement, a saved height and a deferred print.
  int32_t PrintSavedLeft = 0, PrintSavedTop = 0, PrintSavedHeight = 0;
  bool PrintDeferred = false;

  void SetProperty(const AnsiString& Name, const Variant& Value) override;
  Variant GetProperty(const AnsiString& Name) override;
  Variant CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                     const Variant& Par3) override;
  void RegisterProperties() override;

  virtual void DrawFill();
  virtual void DrawFrame();
  virtual void LoadBlob(TField* /*Field*/) {}
  virtual void HookView(TfrView* /*View*/) {}
  virtual void AfterLoad() {}
  virtual void ScaleGeometry();
  virtual void RestoreGeometry();
  virtual void Draw(TCanvas* ACanvas) = 0;
  virtual void PrintToStream(TStream* Stream);
  virtual void ExportData();
  virtual void ReadFromStream(TStream* Stream);
  virtual void WriteToStream(TStream* Stream);
  virtual void WriteXml(TStream* Stream);
  virtual void ReservedHook() {}
  virtual void BuildPopupMenu(TPopupMenu* /*Menu*/) {}
  // A new region covering the view and its frame (10 pixels more on every side when Extended).
  virtual HRGN GetClipRegion(bool Extended);
  virtual void OpenEditor() {}

  // Sets Canvas and CurrentView and places the view in its band by BandAlign.
  void PrepareDraw(TCanvas* ACanvas);
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // Replaces every bracket expression of Text by its value; inserted values are not scanned.
  void ExpandBrackets(AnsiString& Text);
  // The same with the bracket texts read into Scratch, for a caller expanding many lines.
  void ExpandBrackets(AnsiString& Text, AnsiString& Scratch);
  // Names the view NamePrefix + the first free number up to 10000; empty when none is free.
  void MakeUniqueName();
  // The same with names that Taken reports in use, trying numbers from First; returns the
  // number given (10001 when none was free).
  int32_t MakeUniqueName(const std::function<bool(const AnsiString&)>& Taken, int32_t First);
  // Script access to a string list: SETINDEXPROPERTY, GETINDEXPROPERTY and, after Prefix,
  // .ADD, .CLEAR, .DELETE and .INDEXOF.
  void CallListMethod(TStrings* List, const AnsiString& Name, Variant& Result, const Variant& Par1,
                      const Variant& Par2, const Variant& Par3, const AnsiString& Prefix);
  // Font properties of views that own a font: FONT.NAME, FONT.SIZE, FONT.STYLE, FONT.COLOR.
  static bool SetFontProperty(TFont* Font, const AnsiString& Name, const Variant& Value);
  static Variant GetFontProperty(TFont* Font, const AnsiString& Name);
  // The same object on the same row of the page, nearest on the left (right), by BandAlign.
  TfrView* FindLeftNeighbour();
  TfrView* FindRightNeighbour();
  // The last band view of the page whose rectangle holds the view's top-left corner.
  TfrView* FindBandAt();

 protected:
  // One frame side with the dashed or double style (vertical when X1 = X2).
  void DrawFrameLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The scaled outer right and bottom edges, without the frame inset.
  int32_t ScaledRight() const;
  int32_t ScaledBottom() const;

 private:
  void FindNeighbours(TfrView** LeftOne, TfrView** RightOne);
};

// ============================================================================ TfrStretcheable and TfrControl

// A view whose height can follow its content.
class TfrStretcheable : public TfrView {
  PL_CLASS(TfrStretcheable)
 public:
  // 0 normal; 1 height just computed (text expanded); 2 printing the rest of a split text.
  uint8_t StretchPhase = 0;

  Variant CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                     const Variant& Par3) override;
  virtual int32_t CalcHeight() = 0;
  virtual int32_t MinLineHeight() = 0;
  virtual int32_t RemainderHeight() = 0;
};

// A view that wraps a framework control on a dialog page; no concrete class exists here.
class TfrControl : public TfrView {
  PL_CLASS(TfrControl)
 public:
  TfrControl();
  TControl* Control = nullptr;

  void SetProperty(const AnsiString& Name, const Variant& Value) override;
  void RegisterProperties() override;
  void Draw(TCanvas* ACanvas) override;
  void BuildPopupMenu(TPopupMenu*) override {}
  virtual void PaintControl();
  void PlaceOnForm(TForm* Form);
};

// ============================================================================ memo

struct TfrHighlightAttr {
  uint16_t FontStyle = frfsBold;
  TColor FontColor = clBlack;
  TColor FillColor = clWhite;
};

class TfrMemoView : public TfrStretcheable {
  PL_CLASS(TfrMemoView)
 public:
  TfrMemoView();
  ~TfrMemoView() override;

 private:
  TFont font_;  // held in place: a definition holds thousands of memos

 public:
  TFont* const Font = &font_;
  AnsiString LastPrintedText;
  bool PreWrapped = false;
  int32_t TextHeight = 0;
  bool MeasureOnly = false;
  int32_t LineStep = 0;
  int32_t LinesDrawn = 0;
  bool Exporting = false;
  int32_t Alignment = frtaLeft;
  TfrHighlightAttr Highlight;
  AnsiString HighlightCondition;
  int32_t LineSpacing = 2;
  int32_t CharSpacing = 0;

  void SetProperty(const AnsiString& Name, const Variant& Value) override;
  Variant GetProperty(const AnsiString& Name) override;
  Variant CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                     const Variant& Par3) override;
  void RegisterProperties() override;
  void LoadBlob(TField* Field) override;
  void Draw(TCanvas* ACanvas) override;
  void PrintToStream(TStream* Stream) override;
  void ExportData() override;
  void ReadFromStream(TStream* Stream) override;
  void WriteToStream(TStream* Stream) override;
  void WriteXml(TStream* Stream) override;
  int32_t CalcHeight() override;
  int32_t MinLineHeight() override;
  int32_t RemainderHeight() override;

  // Replaces ExpandedMemo by Memo with its bracket expressions expanded.
  void ExpandText();
  // The lines of Memo as ExpandText last read them for their brackets (FR_ClassMemo.cpp).
  struct TReadLines;
  // Lays ExpandedMemo out into ScratchList on the measuring canvas at the memo's width.
  void WrapText();
  // Paints ExpandedMemo (already wrapped) into DrawRect.
  void DrawText();
  // The width of the lines as painted, plus frame and gaps.
  int32_t CalcTextWidth(TStrings* Lines);
  // The canvas font: the memo's, sized for the zoom unless the drawing goes to a printer.
  void SetCanvasFont();
  void DrawUnderlines();
  // The break positions allowed inside a word (characters whose codes are the positions).
  static AnsiString FindHyphenPositions(const AnsiString& Word);

 private:
  void WrapHorizontal();
  void WrapRotated();
  void WrapLine(const AnsiString& Paragraph, int32_t Limit, int32_t& Pos, int32_t Step);
  void AddWrappedLine(const AnsiString& Line, int32_t& Pos, int32_t Step);
  void DrawLines();
  void DrawRotatedLines();
  // False when a measuring pass has reached the bottom.
  bool OutputLine(const AnsiString& Line, int32_t& Pos, int32_t Step, const TRect& Clip, int32_t Index,
                  int32_t Count);
  void OutputRotatedLine(const AnsiString& Line, int32_t& Pos, int32_t Step, const TRect& Clip);
  void TextOutClipped(int32_t X, int32_t Y, const AnsiString& Text, const TRect& Clip);
  std::unique_ptr<TReadLines> readLines_;  // made on the first expansion
};

// ============================================================================ picture, line and sub-report

class TfrPictureView : public TfrView {
  PL_CLASS(TfrPictureView)
 public:
  TfrPictureView();
  ~TfrPictureView() override;

  TPicture* Picture;
  uint8_t BlobType = 0;  // 0 btBMP, 1 btJPG, 2 btICO, 3 btWMF

  void SetProperty(const AnsiString& Name, const Variant& Value) override;
  Variant GetProperty(const AnsiString& Name) override;
  Variant CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                     const Variant& Par3) override;
  void RegisterProperties() override;
  void LoadBlob(TField* Field) override;
  void Draw(TCanvas* ACanvas) override;
  void ReadFromStream(TStream* Stream) override;
  void WriteToStream(TStream* Stream) override;
  void WriteXml(TStream* Stream) override;
};

class TfrLineView : public TfrStretcheable {
  PL_CLASS(TfrLineView)
 public:
  TfrLineView();

  void RegisterProperties() override;
  void Draw(TCanvas* ACanvas) override;
  void WriteXml(TStream* Stream) override;
  HRGN GetClipRegion(bool Extended) override;
  int32_t CalcHeight() override;
  int32_t MinLineHeight() override;
  int32_t RemainderHeight() override;
};

class TfrSubReportView : public TfrView {
  PL_CLASS(TfrSubReportView)
 public:
  TfrSubReportView();

  int32_t SubPageIndex = 0;

  void RegisterProperties() override;
  void Draw(TCanvas* ACanvas) override;
  void ReadFromStream(TStream* Stream) override;
  void WriteToStream(TStream* Stream) override;
  void WriteXml(TStream* Stream) override;
  void BuildPopupMenu(TPopupMenu*) override {}
};

// ============================================================================ band view

class TfrBandView : public TfrView {
  PL_CLASS(TfrBandView)
 public:
  TfrBandView();

  AnsiString ChildBand;
  AnsiString Master;
  int32_t Columns = 1;
  int32_t ColumnWidth = 200;
  int32_t ColumnGap = 20;
  int32_t NewColumnAfter = 1;

  // The band type, kept in the low byte of FrameTyp.
  uint8_t TypeOfBand() const { return uint8_t(FrameTyp & 0xFF); }

  void SetProperty(const AnsiString& Name, const Variant& Value) override;
  Variant GetProperty(const AnsiString& Name) override;
  Variant CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                     const Variant& Par3) override;
  void RegisterProperties() override;
  void Draw(TCanvas* ACanvas) override;
  void ReadFromStream(TStream* Stream) override;
  void WriteToStream(TStream* Stream) override;
  void WriteXml(TStream* Stream) override;
  void BuildPopupMenu(TPopupMenu* Menu) override;
  HRGN GetClipRegion(bool Extended) override;
};

// Asks for the cache lines of a view, as large as a memo (the largest of the engine's views), ahead
// of a pass over a page's views: the page's list names them long before the pass reaches them.
inline void frPrefetchView(const void* View) {
  for (size_t at = 0; at < sizeof(TfrMemoView); at += 64) PrefetchLine(static_cast<const char*>(View) + at);
}
