// Memo, picture, line, sub-report and band views: expansion, highlight, measuring and splitting of
// memos; picture placement and records; line orientation; sub-report records; band flags, the
// properties each band type offers and what reaches the run-time band while a report is built.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypInfo.h"
#include "report/FR_Class.h"
#include "report/FR_ClassBandLink.h"
#include "tests/report/objects/ViewTestSupport.h"
#include "tests/support/RecordingCanvas.h"

namespace {

// A one-character string of byte 0x01. The wrapping test expects it at the end of the last wrapped
// line, and the split test expects it either as an extra line after the written lines or left in
// place on a line that already carried it.
const AnsiString SplitMark(1, '\x01');

using pl_test::TRecordingCanvas;
using report_view_test::TFakeHost;
using report_view_test::THostFixture;



// Copies a string list into a vector so that EXPECT_EQ can compare whole lists and print both
// sides on failure. An empty list gives an empty vector.
std::vector<AnsiString> LinesOf(TStrings* list) {
  std::vector<AnsiString> out;
  for (int32_t i = 0; i < list->Count(); ++i) out.push_back(list->Strings(i));
  return out;
}

// A host whose conditions can fail.
struct TFailingHost : TFakeHost {
  // Throws only for the exact text "broken" and passes everything else to the fake host's parser.
  // This lets the highlight test check that a throwing condition does not escape PrintToStream.
  Variant Evaluate(const AnsiString& Expression) override {
    if (Expression == "broken") throw Exception("Undefined symbol: broken");
    return TFakeHost::Evaluate(Expression);
  }
};

// A memo that keeps what each print wrote: lines, font style, font colour and fill.
class TProbeMemo : public TfrMemoView {
 public:
  // A snapshot of one print: the expanded lines and the font style, font colour and fill that were
  // in effect when the memo wrote itself.
  struct TWritten {
    std::vector<AnsiString> Lines;
    TFontStyles Style;
    TColor FontColor, Fill;
  };
  std::vector<TWritten> Written;
  // Records instead of writing bytes and ignores the stream. What is captured is therefore the
  // memo's state at the moment of writing, which is the only place a highlight applied for one
  // record can be seen.
  void WriteToStream(TStream*) override {
    Written.push_back({LinesOf(ExpandedMemo), Font->GetStyle(), Font->GetColor(), FillColor});
  }
};

// A memo fixture in a fixed-advance font with a host that can fail.
struct TViewMemoFixture : THostFixture {
  // The base constructor installs its own Host. This replaces it with Failing, so ExpandVariable,
  // Evaluate and RunScript go through the failing host. The base destructor still resets ViewHost
  // to null.
  TViewMemoFixture() {
    ViewHost = &Failing;
    memo.Name = "Memo1";
    memo.Font->SetName("Courier New");
    memo.Font->SetSize(10);
    // Measures "M" with the memo's own font on the shared measuring canvas. In a fixed-advance
    // font every character has this width, so Chars() gives widths that wrap at an exact character
    // count.
    TCanvas* c = MeasureBitmap->GetCanvas();
    c->GetFont()->Assign(memo.Font);
    Advance = c->TextWidth("M");
    memo.SetBounds(0, 0, 0, 200);
  }
  // The width that holds exactly n characters plus GapX on both sides, for example Chars(5) = 5 *
  // Advance + 2 * GapX.
  int32_t Chars(int32_t n) const { return n * Advance + 2 * memo.GapX; }
  // Declared before memo, so the host outlives the memo that reaches it through ViewHost.
  TFailingHost Failing;
  TProbeMemo memo;
  TMemoryStream out;
  int32_t Advance = 0;
};

// Each case fills Memo, sets Flags, expands and compares ExpandedMemo. A value containing CRLF
// becomes separate lines, an empty value keeps an empty line, a trailing CRLF adds no extra line,
// flTextOnly leaves brackets as written, and an empty memo expands to nothing.
TEST(ReportMemoView, ExpandTextReplacesBracketsLineByLine) {
  TViewMemoFixture fx;
  // Returns fixed answers for a few inner texts and wraps every other one in angle brackets, so
  // each replacement can be recognised in the output.
  fx.Failing.Expand = [](const AnsiString& inner) -> AnsiString {
    if (inner == "two") return "a\r\nb";
    if (inner == "none") return "";
    if (inner == "nl") return "x\r\n";
    return "<" + inner + ">";
  };
  const struct {
    std::vector<AnsiString> Memo;
    uint16_t Flags;
    std::vector<AnsiString> Expanded;
  } cases[] = {
      {{"Total [x] of [y]"}, 0, {"Total <x> of <y>"}},
      {{"[two]", "end"}, 0, {"a", "b", "end"}},
      {{"", "[none]", "z"}, 0, {"", "", "z"}},
      {{"[nl]", "z"}, 0, {"x", "z"}},
      {{"[PAGE#]"}, flTextOnly, {"[PAGE#]"}},
      {{}, 0, {}},
  };
  for (const auto& c : cases) {
    fx.memo.Memo->Clear();
    for (const AnsiString& l : c.Memo) fx.memo.Memo->Add(l);
    fx.memo.Flags = c.Flags;
    fx.memo.ExpandText();
    // The first memo line labels a failing case; the empty case is labelled with an empty string.
    EXPECT_EQ(LinesOf(fx.memo.ExpandedMemo), c.Expanded) << (c.Memo.empty() ? "" : c.Memo[0]);
  }
}

// The four conditions are true, false, throwing and empty. Only the true one may change the
// written style and colours, and every print must put the designed values back on the view.
TEST(ReportMemoView, HighlightHoldsForOneRecordAndAFailingConditionIsSwallowed) {
  TViewMemoFixture fx;
  fx.memo.Memo->Add("x");
  fx.memo.FillColor = clYellow;
  fx.memo.Font->SetColor(clBlue);
  fx.memo.Highlight.FontStyle = frfsItalic | frfsUnderline;
  fx.memo.Highlight.FontColor = clRed;
  fx.memo.Highlight.FillColor = clLime;
  // Each print evaluates HighlightCondition through Failing.Evaluate, so "broken" throws inside
  // the print.
  for (const char* condition : {"1 > 0", "1 > 2", "broken", ""}) {
    fx.memo.HighlightCondition = condition;
    fx.memo.PrintToStream(&fx.out);
  }
  ASSERT_EQ(fx.memo.Written.size(), 4u);
  const auto& on = fx.memo.Written[0];
  // The highlight style replaces the font style rather than adding to it: italic and underline are
  // on, and bold, which the memo never had, stays off.
  EXPECT_TRUE(on.Style.Contains(fsItalic) && on.Style.Contains(fsUnderline) && !on.Style.Contains(fsBold));
  EXPECT_EQ(on.FontColor, clRed);
  EXPECT_EQ(on.Fill, clLime);
  // False, throwing and empty conditions all write the designed font colour, the designed fill and
  // an empty style.
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(fx.memo.Written[i].Style.Empty()) << i;
    EXPECT_EQ(fx.memo.Written[i].FontColor, clBlue) << i;
    EXPECT_EQ(fx.memo.Written[i].Fill, clYellow) << i;
  }
  // The view itself is as designed after every print.
  EXPECT_EQ(fx.memo.FillColor, clYellow);
  EXPECT_EQ(fx.memo.Font->GetColor(), clBlue);
  EXPECT_EQ(fx.memo.StretchPhase, 0);
}

// With flSuppress, a print whose expanded text equals the previous one writes nothing. The values
// A, A, B, A therefore give three writes (A, B, A), and the second write is B.
TEST(ReportMemoView, SuppressAndBeforePrintDecideWhatIsWritten) {
  TViewMemoFixture fx;
  fx.memo.Memo->Add("[v]");
  fx.memo.Flags |= flSuppress;
  AnsiString value;
  // Every bracket expands to the current value, so the memo's text changes only when value does.
  fx.Failing.Expand = [&](const AnsiString&) { return value; };
  for (const char* v : {"A", "A", "B", "A"}) {
    value = v;
    fx.memo.PrintToStream(&fx.out);
  }
  ASSERT_EQ(fx.memo.Written.size(), 3u);
  EXPECT_EQ(fx.memo.Written[1].Lines, std::vector<AnsiString>{"B"});

  // A hidden memo writes nothing but its script ran.
  fx.memo.Written.clear();
  fx.Failing.Calls.clear();
  fx.memo.Flags &= ~flSuppress;
  // The script hides the memo during the print. The memo must check Visible after running the
  // script and skip writing.
  fx.Failing.OnScript = [](TfrView* v) { v->Visible = 0; };
  fx.memo.PrintToStream(&fx.out);
  EXPECT_TRUE(fx.memo.Written.empty());
  // The script is the first call that reaches the host, ahead of any other host call the print
  // makes.
  EXPECT_EQ(fx.Failing.Calls.front(), "script:Memo1");
}

TEST(ReportMemoView, HeightsWithAFixedFont) {
  TViewMemoFixture fx;
  // A negative font height gives the character height, here 13 pixels. The constants below are
  // built from it.
  ASSERT_EQ(fx.memo.Font->GetHeight(), -13);
  // One line: frame 2 + spacing 2 + gaps 2 + 13.
  EXPECT_EQ(fx.memo.MinLineHeight(), 19);
  // 13 pixels of character height plus 2 of line spacing.
  EXPECT_EQ(fx.memo.LineStep, 15);
  fx.memo.Height = 100;
  // For Height 100: 2 + (96 % 15) + 2 = 2 + 6 + 2 = 10, the part of the height left over after
  // whole line steps.
  EXPECT_EQ(fx.memo.RemainderHeight(), 2 + (100 - 2 - 2) % 15 + 2);

  // Five characters wide, so "aa bb cc dd" wraps at the space into two lines of five.
  fx.memo.Width = fx.Chars(5);
  fx.memo.Memo->Add("aa bb cc dd");
  // 2 lines * 15 + 2 = 32. CalcHeight also leaves the wrapped lines in ExpandedMemo and sets
  // StretchPhase to 1 for the print that follows.
  EXPECT_EQ(fx.memo.CalcHeight(), 2 * 15 + 2);
  EXPECT_EQ(fx.memo.StretchPhase, 1);
  EXPECT_EQ(LinesOf(fx.memo.ExpandedMemo), (std::vector<AnsiString>{"aa bb", "cc dd" + SplitMark}));

  fx.memo.Flags |= flSuppress;
  // The stored last text carries a trailing CRLF. A suppressed memo whose text matches it needs no
  // height.
  fx.memo.LastPrintedText = "aa bb cc dd\r\n";
  EXPECT_EQ(fx.memo.CalcHeight(), 0) << "suppressed repeat";
  fx.memo.Flags &= ~flSuppress;
  fx.memo.Memo->Clear();
  EXPECT_EQ(fx.memo.CalcHeight(), 0) << "no text";
  fx.memo.Memo->Add("x");
  fx.memo.Visible = 0;
  EXPECT_EQ(fx.memo.CalcHeight(), 0) << "hidden";
}

// StretchPhase 2 makes the print write only the lines that fit the height, keep the rest in
// ExpandedMemo for the next part, and return to phase 0.
TEST(ReportMemoView, SplitWritesTheLinesThatFitAndKeepsTheRest) {
  TViewMemoFixture fx;
  fx.memo.Width = fx.Chars(10);
  fx.memo.Height = 65;  // four lines of 15 below the gap
  const struct {
    bool Marked;
    std::vector<AnsiString> Written, Kept;
  } cases[] = {
      {false, {"l0", "l1", "l2", "l3", SplitMark}, {"l4", "l5", "l6", "l7", "l8", "l9"}},
      {true, {"l0", "l1", "l2" + SplitMark, "l3"}, {"l4", "l5", "l6", "l7", "l8", "l9"}},
  };
  for (const auto& c : cases) {
    fx.memo.Written.clear();
    fx.memo.ExpandedMemo->Clear();
    for (int i = 0; i < 10; ++i) fx.memo.ExpandedMemo->Add("l" + IntToStr(i) + (c.Marked && i == 2 ? SplitMark : ""));
    fx.memo.StretchPhase = 2;
    fx.memo.PrintToStream(&fx.out);
    ASSERT_EQ(fx.memo.Written.size(), 1u);
    EXPECT_EQ(fx.memo.Written[0].Lines, c.Written);
    EXPECT_EQ(LinesOf(fx.memo.ExpandedMemo), c.Kept);
    EXPECT_EQ(fx.memo.StretchPhase, 0);
  }
}

// Property names are matched regardless of case, and "Font.Size" reaches a field of the nested
// font object.
TEST(ReportMemoView, PropertiesAndLineMethods) {
  TViewMemoFixture fx;
  TfrMemoView& m = fx.memo;
  m.SetProperty("wordbreak", true);
  m.SetProperty("Underlines", true);
  m.SetProperty("WordWrap", false);
  // After the three flag properties, Flags is exactly this set.
  EXPECT_EQ(m.Flags, flStretched | flWordBreak | flUnderlines);
  m.SetProperty("Alignment", frtaCenter | frtaMiddle);
  m.SetProperty("LineSpacing", 5);
  m.SetProperty("Font.Size", 14);
  EXPECT_EQ(m.GetProperty("ALIGNMENT").AsInteger(), frtaCenter | frtaMiddle);
  EXPECT_EQ(m.GetProperty("LineSpacing").AsInteger(), 5);
  EXPECT_EQ(m.GetProperty("Font.Size").AsInteger(), 14);
  EXPECT_TRUE(m.GetProperty("Underlines").AsBoolean());
  EXPECT_FALSE(m.GetProperty("TextOnly").AsBoolean());
  // The argument is an expression, so the quoted text is evaluated to a plain string. "LINES" and
  // "MEMO" both add to Memo.
  m.CallMethod("LINES.ADD", "'one'", Null(), Null());
  m.CallMethod("MEMO.ADD", "'two'", Null(), Null());
  EXPECT_EQ(LinesOf(m.Memo), (std::vector<AnsiString>{"one", "two"}));
  EXPECT_EQ(m.GetProperty("Lines.Count").AsInteger(), 2);
}

// StreamVersion is a global: it is set before writing and reset at the end so that other tests
// read and write at version 0.
TEST(ReportMemoView, RecordRoundTrip) {
  THostFixture fx;
  StreamVersion = 25;
  TfrMemoView a;
  a.Name = "Memo7";
  a.Memo->Add("[x]");
  a.Font->SetName("Courier New");
  a.Font->SetSize(12);
  TFontStyles style;
  style.Include(fsBold);
  style.Include(fsItalic);
  a.Font->SetStyle(style);
  a.Alignment = frtaRight | frtaDown;
  a.Highlight.FontStyle = frfsUnderline;
  a.Highlight.FillColor = clAqua;
  a.HighlightCondition = "[x] > 1";
  a.LineSpacing = 4;
  a.CharSpacing = 1;
  TMemoryStream s;
  a.WriteToStream(&s);
  s.SetPosition(0);
  TfrMemoView b;
  b.ReadFromStream(&s);
  // The reader consumes exactly the bytes the writer produced, no more and no fewer.
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(b.Font->GetName(), "Courier New");
  EXPECT_EQ(b.Font->GetSize(), 12);
  EXPECT_TRUE(b.Font->GetStyle() == a.Font->GetStyle());
  EXPECT_EQ(b.Alignment, a.Alignment);
  EXPECT_EQ(b.Highlight.FontStyle, frfsUnderline);
  EXPECT_EQ(b.Highlight.FillColor, clAqua);
  EXPECT_EQ(b.HighlightCondition, "[x] > 1");
  EXPECT_EQ(b.LineSpacing, 4);
  EXPECT_EQ(b.CharSpacing, 1);
  // Written again, the bytes are the same.
  TMemoryStream again;
  // Writing the record that was read back must give the same bytes as the first write.
  b.WriteToStream(&again);
  EXPECT_EQ(std::string(static_cast<const char*>(again.Memory()), size_t(again.Size())),
            std::string(static_cast<const char*>(s.Memory()), size_t(s.Size())));
  StreamVersion = 0;
}

// ============================================================================ picture

// A bitmap that notes where it is drawn.
class TProbeBitmap : public TBitmap {
  // Declares the class info that is defined after this namespace.
  PL_CLASS(TProbeBitmap)
 public:
  // Records the target rectangle instead of painting, so each case can check where the image would
  // go.
  void Draw(TCanvas*, const TRect& Rect) override { Drawn().push_back(Rect); }
  // One list shared by every probe bitmap, which is why each case clears it before drawing.
  static std::vector<TRect>& Drawn() {
    static std::vector<TRect> rects;
    return rects;
  }
};

std::vector<int32_t> RectOf(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Each case draws one image into a 100 x 100 view. When stretched, the drawn area spans 0 to 101
// on both axes. A 200 x 100 image kept at its aspect gets width 101 and height 101 * 100 / 200 =
// 50; centred, it starts at 25.
TEST(ReportPictureView, ImageRectangles) {
  THostFixture fx;
  const struct {
    const char* What;
    uint16_t Flags;
    int32_t Pw, Ph;
    double Zoom;
    std::vector<int32_t> Rect;
  } cases[] = {
      {"keep aspect, wide image", flStretched | flPictRatio, 200, 100, 1, {0, 0, 101, 50}},
      {"keep aspect, centred", flStretched | flPictRatio | flPictCenter, 200, 100, 1, {0, 25, 101, 75}},
      {"keep aspect, tall image", flStretched | flPictRatio, 50, 100, 1, {0, 0, 50, 101}},
      {"stretched", flStretched, 200, 100, 1, {0, 0, 101, 101}},
      {"natural size at zoom 2, centred", flPictCenter, 20, 10, 2, {80, 90, 120, 110}},
      {"natural size", 0, 20, 10, 1, {0, 0, 20, 10}},
  };
  for (const auto& c : cases) {
    TfrPictureView v;
    v.SetBounds(0, 0, 100, 100);
    v.Flags = c.Flags;
    v.ZoomX = v.ZoomY = c.Zoom;
    TProbeBitmap image;
    image.SetSize(c.Pw, c.Ph);
    v.Picture->SetGraphic(&image);
    TProbeBitmap::Drawn().clear();
    TRecordingCanvas rc(300, 300);
    v.Draw(rc.Canvas());
    ASSERT_EQ(TProbeBitmap::Drawn().size(), 1u) << c.What;
    EXPECT_EQ(RectOf(TProbeBitmap::Drawn()[0]), c.Rect) << c.What;
    // Draw scales the view's geometry by the zoom only while drawing and restores it afterwards.
    EXPECT_EQ(v.Width, 100) << "geometry restored";
  }
}

TEST(ReportPictureView, RecordsKeepTheImageAndCheckTheEndPosition) {
  THostFixture fx;
  StreamVersion = 25;
  TfrPictureView a;
  a.BlobType = 2;
  TBitmap bmp;
  bmp.SetSize(3, 2);
  a.Picture->SetGraphic(&bmp);
  TMemoryStream s;
  a.WriteToStream(&s);
  // The length of the plain view record, taken from a default picture view's base write. The
  // picture's own fields start at this offset.
  const int32_t viewPart = [&] {
    TMemoryStream base;
    TfrPictureView plain;
    plain.TfrView::WriteToStream(&base);
    return int32_t(base.Size());
  }();
  const auto* bytes = static_cast<const uint8_t*>(s.Memory());
  // After the view part come a one-byte image kind, a one-byte blob type and a four-byte end
  // position equal to the record's total size.
  EXPECT_EQ(bytes[viewPart], 1) << "bitmap kind";
  EXPECT_EQ(bytes[viewPart + 1], 2) << "blob type";
  int32_t end = 0;
  std::memcpy(&end, bytes + viewPart + 2, 4);
  EXPECT_EQ(end, s.Size());

  s.SetPosition(0);
  TfrPictureView b;
  b.ReadFromStream(&s);
  ASSERT_NE(b.Picture->GetGraphic(), nullptr);
  EXPECT_NE(dynamic_cast<TBitmap*>(b.Picture->GetGraphic()), nullptr);
  EXPECT_EQ(b.Picture->GetWidth(), 3);
  EXPECT_EQ(b.Picture->GetHeight(), 2);
  EXPECT_EQ(b.BlobType, 2);

  // No image: kind 0, and the reader still goes to the stored end position.
  TfrPictureView empty;
  TMemoryStream e;
  empty.WriteToStream(&e);
  // Moves the stored end position five bytes past the real data and appends five filler bytes. The
  // reader must jump to the stored end rather than stop where the image data stops.
  const int32_t padded = int32_t(e.Size()) + 5;
  e.SetPosition(viewPart + 2);
  e.WriteBuffer(&padded, 4);
  e.Seek(0, soEnd);
  e.WriteBuffer("\x7\x7\x7\x7\x7", 5);
  e.SetPosition(0);
  TfrPictureView c;
  c.ReadFromStream(&e);
  EXPECT_EQ(e.Position(), padded);
  EXPECT_EQ(c.Picture->GetGraphic(), nullptr);

  // End positions before the image or past the data are refused.
  for (const int32_t bad : {viewPart, int32_t(e.Size()) + 1}) {
    e.SetPosition(viewPart + 2);
    e.WriteBuffer(&bad, 4);
    e.SetPosition(0);
    TfrPictureView d;
    EXPECT_THROW(d.ReadFromStream(&e), EReadError) << bad;
  }
  StreamVersion = 0;
}

// GetProperty("Picture") hands out a value that SetProperty accepts and copies the image from. An
// arbitrary integer is ignored and leaves no graphic.
TEST(ReportPictureView, PicturePropertyTakesOnlyHandlesItHandedOut) {
  THostFixture fx;
  TfrPictureView a, b;
  TBitmap bmp;
  bmp.SetSize(4, 4);
  a.Picture->SetGraphic(&bmp);
  b.SetProperty("Picture", a.GetProperty("Picture"));
  EXPECT_EQ(b.Picture->GetWidth(), 4);
  TfrPictureView c;
  c.SetProperty("Picture", 123456789);
  EXPECT_EQ(c.Picture->GetGraphic(), nullptr);
  c.SetProperty("KeepAspect", false);
  c.SetProperty("Center", true);
  // KeepAspect false leaves flPictRatio clear, Center adds flPictCenter, and flStretched stays
  // set.
  EXPECT_EQ(c.Flags, flStretched | flPictCenter);
  EXPECT_TRUE(c.GetProperty("center").AsBoolean());
}

// ============================================================================ line and sub-report

TEST(ReportLineView, OrientationFollowsTheLongerSide) {
  // Draw turns the line into a horizontal or vertical one. Width beyond height gives a horizontal
  // line with height 0 and a top frame. Otherwise, squares included, it becomes a vertical line
  // with width 0 and a left frame.
  THostFixture fx;
  const struct {
    int32_t W, H, ExpectW, ExpectH;
    uint16_t Frame;
  } cases[] = {{100, 3, 100, 0, frftTop}, {3, 100, 0, 100, frftLeft}, {40, 40, 0, 40, frftLeft}};
  for (const auto& c : cases) {
    TfrLineView v;
    v.SetBounds(10, 10, c.W, c.H);
    TRecordingCanvas rc;
    v.Draw(rc.Canvas());
    EXPECT_EQ(v.Width, c.ExpectW) << c.W << "x" << c.H;
    EXPECT_EQ(v.Height, c.ExpectH) << c.W << "x" << c.H;
    EXPECT_EQ(v.FrameTyp, c.Frame) << c.W << "x" << c.H;
  }
  TfrLineView v;
  EXPECT_EQ(v.MinLineHeight(), 1);
  EXPECT_EQ(v.RemainderHeight(), 0);
}

// A vertical line at x = 10 from y 10 to 60 with frame width 3 clips to x 9 to 12 and y 10 to 61.
// A double style widens this to 6 to 15. Extended grows the box by 10 on every side.
TEST(ReportLineView, ClipRegionTruncatesTheFrameWidth) {
  const struct {
    uint16_t Frame, Style;
    int32_t W, H;
    bool Extended;
    std::vector<int32_t> Box;
  } cases[] = {
      {frftLeft, 0, 0, 50, false, {9, 10, 12, 61}},
      {frftLeft, psDouble, 0, 50, false, {6, 10, 15, 61}},
      {frftTop, 0, 50, 0, false, {10, 9, 61, 12}},
      {frftTop, 0, 50, 0, true, {0, -1, 71, 22}},
  };
  for (const auto& c : cases) {
    TfrLineView v;
    v.SetBounds(10, 10, c.W, c.H);
    v.FrameTyp = c.Frame;
    v.FrameStyle = c.Style;
    v.FrameWidth = 3;
    HRGN rgn = v.GetClipRegion(c.Extended);
    RECT box{};
    GetRgnBox(rgn, &box);
    // Reads the box first, then frees the region that GetClipRegion returned.
    DeleteObject(rgn);
    EXPECT_EQ(RectOf(box), c.Box)
        << c.Frame << " " << c.Style << " " << c.Extended;
  }
}

// The sub-report record's last four bytes hold SubPageIndex, and reading consumes the whole
// record.
TEST(ReportSubReportView, RecordEndsWithThePageIndex) {
  THostFixture fx;
  StreamVersion = 25;
  TfrSubReportView a;
  a.SubPageIndex = 3;
  TMemoryStream s;
  a.WriteToStream(&s);
  int32_t tail = 0;
  std::memcpy(&tail, static_cast<const char*>(s.Memory()) + s.Size() - 4, 4);
  EXPECT_EQ(tail, 3);
  s.SetPosition(0);
  TfrSubReportView b;
  b.ReadFromStream(&s);
  EXPECT_EQ(b.SubPageIndex, 3);
  EXPECT_EQ(s.Position(), s.Size());
  StreamVersion = 0;
}

// ============================================================================ band view

TEST(ReportBandView, DefaultsAndPropertiesPerBandType) {
  TfrBandView band;
  // 48 is 16 + 32, the OnFirstPage and OnLastPage bits in the table of FlagPropertiesAndRecord.
  EXPECT_EQ(band.Flags, 48);
  EXPECT_EQ(band.ObjectType, frot::Band);
  EXPECT_EQ(band.Columns, 1);
  EXPECT_EQ(band.ColumnWidth, 200);
  EXPECT_EQ(band.ColumnGap, 20);

  const struct {
    uint8_t Type;
    std::vector<const char*> Has, HasNot;
  } cases[] = {
      {btGroupHeader,
       {"Condition", "Master", "RepeatHeader", "Breaked", "FormNewPage", "Stretched", "ChildBand", "EOF"},
       {"Columns", "DataSource", "PrintIfSubsetEmpty", "OnFirstPage"}},
      {btMasterData,
       {"Columns", "ColumnWidth", "ColumnGap", "DataSource", "PrintIfSubsetEmpty", "FormNewPage", "Breaked"},
       {"RepeatHeader", "Condition", "Master", "OnFirstPage"}},
      {btSubDetailData, {"Columns", "DataSource"}, {"PrintIfSubsetEmpty"}},
      {btPageFooter, {"OnFirstPage", "OnLastPage", "EOF"}, {"ChildBand", "PrintChildIfInvisible", "Stretched", "Breaked"}},
      {btPageHeader, {"OnFirstPage", "Stretched", "ChildBand"}, {"OnLastPage", "Breaked"}},
      {btCrossData, {"DataSource"}, {"Columns", "Stretched", "RepeatHeader"}},
      {btCrossHeader, {"Stretched", "RepeatHeader"}, {"DataSource", "Breaked"}},
      {btOverlay, {"ChildBand", "PrintChildIfInvisible", "EOF"}, {"Stretched", "Breaked", "FormNewPage"}},
      {btChild, {"Stretched", "Breaked"}, {"FormNewPage"}},
  };
  // The band type lives in FrameTyp. RegisterProperties builds the property list for that type,
  // and FindProperty returns null for any name the type does not offer.
  for (const auto& c : cases) {
    TfrBandView v;
    v.FrameTyp = c.Type;
    v.RegisterProperties();
    for (const char* name : c.Has) EXPECT_NE(v.FindProperty(name), nullptr) << int(c.Type) << " " << name;
    for (const char* name : c.HasNot) EXPECT_EQ(v.FindProperty(name), nullptr) << int(c.Type) << " " << name;
    // The script text is the band's OnBeforePrint; frames, fill and tag are not band properties.
    EXPECT_NE(v.FindProperty("OnBeforePrint"), nullptr);
    for (const char* name : {"Memo", "FrameTyp", "FillColor", "Tag", "BandAlign"})
      EXPECT_EQ(v.FindProperty(name), nullptr) << name;
  }
}

// Each flag property sets and clears exactly one bit of Flags.
TEST(ReportBandView, FlagPropertiesAndRecord) {
  THostFixture fx;
  TfrBandView a;
  const struct {
    const char* Name;
    uint16_t Bit;
  } flags[] = {{"FormNewPage", 2}, {"PrintIfSubsetEmpty", 4}, {"Breaked", 8}, {"OnFirstPage", 16},
               {"OnLastPage", 32}, {"RepeatHeader", 64}, {"PrintChildIfInvisible", 128}};
  for (const auto& f : flags) {
    a.Flags = 0;
    a.SetProperty(f.Name, true);
    EXPECT_EQ(a.Flags, f.Bit) << f.Name;
    EXPECT_TRUE(a.GetProperty(f.Name).AsBoolean()) << f.Name;
    a.SetProperty(f.Name, false);
    EXPECT_EQ(a.Flags, 0) << f.Name;
  }
  a.SetProperty("Condition", "[Group]");
  // The band's Condition property is held in FormatText.
  EXPECT_EQ(a.FormatText, "[Group]");

  StreamVersion = 25;
  a.FrameTyp = btGroupHeader;
  a.ChildBand = "Child1";
  a.Master = "MasterData1";
  a.Columns = 3;
  a.ColumnWidth = 120;
  a.ColumnGap = 7;
  a.NewColumnAfter = 2;
  TMemoryStream s;
  a.WriteToStream(&s);
  // Writing sets the record version pair to 2 and 1.
  EXPECT_EQ(a.RecordVersion[0], 2);
  EXPECT_EQ(a.RecordVersion[1], 1);
  s.SetPosition(0);
  TfrBandView b;
  b.ReadFromStream(&s);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(b.TypeOfBand(), btGroupHeader);
  EXPECT_EQ(b.ChildBand, "Child1");
  EXPECT_EQ(b.Master, "MasterData1");
  EXPECT_EQ(std::vector<int32_t>({b.Columns, b.ColumnWidth, b.ColumnGap, b.NewColumnAfter}),
            std::vector<int32_t>({3, 120, 7, 2}));

  // A band type past the table makes the record unreadable.
  TfrBandView bad;
  // The writer accepts any type value. Only reading checks it against the known band types and
  // throws.
  bad.FrameTyp = 30;
  TMemoryStream t;
  bad.WriteToStream(&t);
  t.SetPosition(0);
  TfrBandView c;
  EXPECT_THROW(c.ReadFromStream(&t), EReadError);
  StreamVersion = 0;
}

// A run-time band as the page build would answer for it.
struct TFakeLink : TfrBandLink {
  std::map<int, int32_t> Geometry;
  bool Visible = true, Breaked = false, Source = false, AtEnd = false;
  std::vector<AnsiString> Calls;
  int32_t GetGeometry(TfrBand*, TGeometry Which) override { return Geometry[Which]; }
  void SetGeometry(TfrBand*, TGeometry Which, int32_t Value) override { Geometry[Which] = Value; }
  bool GetVisible(TfrBand*) override { return Visible; }
  void SetVisible(TfrBand*, bool Value) override { Visible = Value; }
  bool GetBreaked(TfrBand*) override { return Breaked; }
  void SetBreaked(TfrBand*, bool Value) override { Breaked = Value; }
  void SetChild(TfrBand*, TfrBand* Child) override { Calls.push_back(Child ? "child" : "no child"); }
  void SetCondition(TfrBand*, const AnsiString& Condition) override { Calls.push_back("condition " + Condition); }
  void SetDataSource(TfrBand*, const AnsiString& Text) override { Calls.push_back("source " + Text); }
  bool HasDataSource(TfrBand*) override { return Source; }
  bool Eof(TfrBand*) override { return AtEnd; }
  void Move(TfrBand*, TMove Where) override { Calls.push_back("move " + IntToStr(int(Where))); }
};

// The view reaches the run-time band only when the global BandLink is set and Parent is a band.
// This test sets BandLink itself and clears it at the end, since the fixture does not.
TEST(ReportBandView, WhileBuildingThePropertiesReachTheRunTimeBand) {
  THostFixture fx;
  TFakeLink link;
  TfrBandView v;
  v.SetBounds(0, 40, 500, 30);

  // Without a run-time band, or without a data source, EOF is False and moving does nothing.
  EXPECT_FALSE(v.GetProperty("EOF").AsBoolean());
  BandLink = &link;
  v.Parent = fx.BandToken();
  link.AtEnd = true;
  // A run-time band without a data source reports no EOF, even when the link is at its end, and
  // ignores NEXT.
  EXPECT_FALSE(v.GetProperty("EOF").AsBoolean());
  v.CallMethod("NEXT", Null(), Null(), Null());
  EXPECT_TRUE(link.Calls.empty());
  link.Source = true;
  EXPECT_TRUE(v.GetProperty("EOF").AsBoolean());
  // NEXT and FIRST become Move calls, logged as "move 1" and "move 0".
  v.CallMethod("NEXT", Null(), Null(), Null());
  v.CallMethod("FIRST", Null(), Null(), Null());

  link.Geometry[TfrBandLink::gLeft] = 17;
  // Left is read from the run-time band (17), not from the view's own left of 0.
  EXPECT_EQ(v.GetProperty("Left").AsInteger(), 17);
  // Top is written to both the view and the run-time band.
  v.SetProperty("Top", 90);
  EXPECT_EQ(v.Top, 90);
  EXPECT_EQ(link.Geometry[TfrBandLink::gTop], 90);
  v.SetProperty("Visible", false);
  EXPECT_FALSE(link.Visible);
  v.SetProperty("Breaked", true);
  EXPECT_TRUE(link.Breaked);
  link.Breaked = false;
  // Reading Breaked returns the run-time band's current value, not the last value set.
  EXPECT_FALSE(v.GetProperty("Breaked").AsBoolean()) << "the run-time band's permission";
  // FormNewPage changes the view only.
  v.SetProperty("FormNewPage", true);
  EXPECT_TRUE(v.Flags & flBandNewPageAfter);
  v.SetProperty("Condition", "[x]");
  v.SetProperty("DataSource", "Data1");
  // No object is named "Nobody", so the run-time band is given a null child.
  v.SetProperty("ChildBand", "Nobody");
  EXPECT_EQ(link.Calls, (std::vector<AnsiString>{"move 1", "move 0", "condition [x]", "source Data1", "no child"}));
  BandLink = nullptr;
}

}  // namespace

// Builds the class info once, naming TBitmap as the base of the probe class.
const TClassInfo& TProbeBitmap::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TProbeBitmap, TBitmap>("TProbeBitmap");
  return info;
}

namespace {

// Flags 0xFF sets all eight low bits, so every option attribute is written as "True". A master
// header is written under the element name TfrHeader. The expected text is only the opening tag up
// to the last attribute, with no closing bracket.
TEST(ReportBandView, XmlOpeningOfABandWithEveryOption) {
  TfrBandView v;
  v.Name = "Band1";
  v.FrameTyp = btMasterHeader;
  v.SetBounds(0, 10, 700, 20);
  v.Flags = 0xFF;
  TMemoryStream s;
  v.WriteXml(&s);
  const std::string text(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  EXPECT_EQ(text,
            "<TfrHeader Name=\"Band1\" Left=\"0\" Top=\"10\" Width=\"700\" Height=\"20\" Columns=\"1\" "
            "ColumnWidth=\"200\" ColumnGap=\"20\" Stretched=\"True\" StartNewPage=\"True\" "
            "PrintIfDetailEmpty=\"True\" AllowSplit=\"True\" ReprintOnNewPage=\"True\" "
            "PrintChildIfInvisible=\"True\"");
  TfrBandView overlay;
  overlay.FrameTyp = btOverlay;
  TMemoryStream none;
  overlay.WriteXml(&none);
  // An overlay band writes no XML at all.
  EXPECT_EQ(none.Size(), 0);
}

}  // namespace
