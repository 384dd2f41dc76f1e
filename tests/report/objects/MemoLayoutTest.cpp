// Memo text layout with a fixed-advance font: wrapping, line breaks, hyphenation, alignment,
// justification, turned text, measuring for stretching and splitting, underlines and width.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "report/FR_Class.h"
#include "tests/report/objects/ViewTestSupport.h"
#include "tests/support/RecordingCanvas.h"

namespace {

using pl_test::TRecordingCanvas;
using pl_test::TShape;
using report_view_test::THostFixture;

// The single byte that wrapping appends to the line that ends each source paragraph, as the
// expected results show.
const AnsiString Mark(1, '\x01');

// A memo in a fixed-advance font; Chars(n) is the width that holds n characters.
struct TMemoFixture : THostFixture {
  // Each probe character must have the same advance as "M", including a non-ASCII byte, so that
  // Chars(n) gives exact widths. The memo starts at (20, 30) with width 0 and height 200.
  TMemoFixture() {
    memo.Font->SetName("Courier New");
    memo.Font->SetSize(10);
    TCanvas* c = MeasureBitmap->GetCanvas();
    c->GetFont()->Assign(memo.Font);
    Advance = c->TextWidth("M");
    for (const char* probe : {" ", "i", "W", "-", "\xCA"}) EXPECT_EQ(c->TextWidth(probe), Advance) << probe;
    memo.SetBounds(20, 30, 0, 200);
  }
  // With the default GapX of 2, the width that holds n characters is n advances plus 4.
  int32_t Chars(int32_t n) const { return n * Advance + 2 * memo.GapX; }
  // Wraps lines at a width of n characters and returns the wrapped lines.
  std::vector<AnsiString> Wrap(std::vector<AnsiString> lines, int32_t n) {
    memo.Width = Chars(n);
    memo.ExpandedMemo->Clear();
    for (const AnsiString& l : lines) memo.ExpandedMemo->Add(l);
    memo.WrapText();
    std::vector<AnsiString> out;
    for (int32_t i = 0; i < ScratchList->Count(); ++i) out.push_back(ScratchList->Strings(i));
    return out;
  }
  // Draws on a recording canvas and returns the texts painted.
  std::vector<TShape> Paint() {
    TRecordingCanvas rc(800, 600);
    memo.Draw(rc.Canvas());
    memo.Canvas = nullptr;
    return rc.Of(TShape::Text);
  }
  TfrMemoView memo;
  int32_t Advance = 0;
};

// The cases cover these expected results: a width of 0 gives an empty first line and then one
// character per line, while a single character still comes out whole. Blank lines between
// paragraphs are dropped, and a trailing line break adds no line.
TEST(ReportMemoLayout, WrappingBreaksAtBlanksBetweenCharactersAndAtLineBreaks) {
  TMemoFixture fx;
  const struct {
    const char* Text;
    int32_t Chars;
    std::vector<AnsiString> Lines;
  } cases[] = {
      {"fits", 4, {"fits" + Mark}},
      {"two words", 6, {"two", "words" + Mark}},
      {"aa bb cc", 5, {"aa bb", "cc" + Mark}},
      {"abcdefghij", 5, {"abcde", "fghij" + Mark}},
      {"abcdefg", 3, {"abc", "def", "g" + Mark}},
      {"ab", 0, {"", "a", "b" + Mark}},
      {"ab\r\ncd", 10, {"ab" + Mark, "cd" + Mark}},
      {"ab\r\n\r\ncd", 10, {"ab" + Mark, "cd" + Mark}},
      {"ab\r\n", 10, {"ab" + Mark}},
      {"one two\nthree four", 9, {"one two" + Mark, "three", "four" + Mark}},
      {"x", 0, {"x" + Mark}},
  };
  for (const auto& c : cases) {
    fx.memo.Flags = flWordWrap;
    EXPECT_EQ(fx.Wrap({c.Text}, c.Chars), c.Lines) << c.Text;
  }

  // Without WordWrap every line is taken whole, marked; text already holding marks is kept.
  fx.memo.Flags = 0;
  // Without flWordWrap, lines are kept whole even when three characters wide is far too narrow.
  EXPECT_EQ(fx.Wrap({"a long line", "b"}, 3), (std::vector<AnsiString>{"a long line" + Mark, "b" + Mark}));
  fx.memo.Flags = flWordWrap;
  // PreWrapped copies the lines exactly as they are, adding no marks.
  fx.memo.PreWrapped = true;
  EXPECT_EQ(fx.Wrap({"a long line", "b" + Mark}, 3), (std::vector<AnsiString>{"a long line", "b" + Mark}));
  fx.memo.PreWrapped = false;

  // While designing, a single expression line too long for the memo is left whole.
  DocumentMode = dmDesigning;
  // The bracketed single line is left whole in designing mode, while plain text of the same length
  // is still wrapped.
  EXPECT_EQ(fx.Wrap({"[Table.\"Long field\"]"}, 5), (std::vector<AnsiString>{"[Table.\"Long field\"]"}));
  EXPECT_EQ(fx.Wrap({"Long field"}, 5), (std::vector<AnsiString>{"Long", "field" + Mark}));
  DocumentMode = dmPrinting;

  // Line step and height for stretching: LineSpacing plus the font's pixel height per line.
  fx.Wrap({"aa bb cc dd"}, 5);
  // The font height is subtracted here, which gives the expected step of 2 + 13 = 15. After
  // wrapping to "aa bb" and "cc dd", TextHeight is two steps plus GapY above and below.
  const int32_t step = fx.memo.LineSpacing - MeasureBitmap->GetCanvas()->GetFont()->GetHeight();
  EXPECT_EQ(step, 2 + 13);
  EXPECT_EQ(fx.memo.LineStep, step);
  EXPECT_EQ(fx.memo.TextHeight, 2 * step + 2 * fx.memo.GapY);
}

TEST(ReportMemoLayout, HyphenationFollowsTheCyrillicSyllables) {
  // The result holds one byte per break position; this five-letter word has a single break after
  // its third character, in either case.
  EXPECT_EQ(TfrMemoView::FindHyphenPositions("\xCA\xCE\xD8\xCA\xC0"), AnsiString(1, '\x03'));
  EXPECT_EQ(TfrMemoView::FindHyphenPositions("\xEA\xEE\xF8\xEA\xE0"), AnsiString(1, '\x03')) << "lower case";
  EXPECT_EQ(TfrMemoView::FindHyphenPositions("HELLO"), "") << "Latin words have none";
  EXPECT_EQ(TfrMemoView::FindHyphenPositions("\xCA\xCE\xD8"), "") << "too short";
  // A vowel followed by a vowel, and a sign that is not followed by a separator.
  EXPECT_EQ(TfrMemoView::FindHyphenPositions("\xC1\xC0\xC0\xC1\xC1"), AnsiString(1, '\x02'));
  EXPECT_EQ(TfrMemoView::FindHyphenPositions("\xC1\xC1\xDC\xC1\xC1"), AnsiString(1, '\x03'));

  TMemoFixture fx;
  fx.memo.Flags = flWordWrap | flWordBreak;
  // With flWordBreak, the word is broken at that position and a "-" is added, so three letters and
  // the hyphen fill four characters.
  EXPECT_EQ(fx.Wrap({"\xCA\xCE\xD8\xCA\xC0"}, 4), (std::vector<AnsiString>{"\xCA\xCE\xD8-", "\xCA\xC0" + Mark}));
  EXPECT_EQ(fx.Wrap({"aa \xCA\xCE\xD8\xCA\xC0"}, 7),
            (std::vector<AnsiString>{"aa \xCA\xCE\xD8-", "\xCA\xC0" + Mark}));
}

// For each flag set and each text at widths 0..8, wrapping must end (fewer than 100 lines). Every
// line without its mark must fit n characters, at least one. The joined lines must equal the
// source once blanks and hyphens are removed from both.
TEST(ReportMemoLayout, WrappingAlwaysConsumesTextAndKeepsEveryCharacter) {
  TMemoFixture fx;
  const char* texts[] = {
      "aa \xCA\xCE\xD8\xCA\xC0\xCA\xCE\xD8\xCA\xC0 bb",
      "\xCA\xCE\xD8\xCA\xC0 \xCA\xCE\xD8\xCA\xC0\xCA\xCE\xD8\xCA\xC0",
      "a \xCA\xCE\xD8\xCA\xC0, b-c. d",
      "word anotherword x",
  };
  for (const uint16_t flags : {uint16_t(flWordWrap), uint16_t(flWordWrap | flWordBreak)}) {
    for (const char* text : texts) {
      for (int32_t n = 0; n <= 8; ++n) {
        SCOPED_TRACE(testing::Message() << text << " at " << n << " flags " << flags);
        fx.memo.Flags = flags;
        const auto lines = fx.Wrap({text}, n);
        ASSERT_LT(lines.size(), 100u);
        // Blanks at breaks and hyphens are the only characters the lines may lose or add.
        AnsiString joined, source;
        for (AnsiString line : lines) {
          if (!line.empty() && line.back() == '\x01') line.pop_back();
          EXPECT_LE(line.size(), size_t(std::max(n, 1))) << line;
          joined += line;
        }
        source = text;
        for (AnsiString* s : {&joined, &source})
          s->erase(std::remove_if(s->begin(), s->end(), [](char ch) { return ch == ' ' || ch == '-'; }), s->end());
        EXPECT_EQ(joined, source);
      }
    }
  }
}

TEST(ReportMemoLayout, AlignmentPlacesEachLine) {
  TMemoFixture fx;
  fx.memo.Memo->SetText("ab");
  fx.memo.Width = 100;
  // With width 100 and height 200 at zoom 1, DrawRect runs from x 20 to 121, and the room inside
  // the gaps is 101 - 4.
  const int32_t tw = 2 * fx.Advance;
  // DrawRect is (20, 30, 121, 231) at zoom 1 without frame sides.
  const struct {
    int32_t Alignment;
    int32_t X;
  } cases[] = {
      {frtaLeft, 20 + 2},
      {frtaRight, 101 + 20 - 1 - 2 - tw},
      {frtaCenter, 20 + 2 + (101 - 4 - tw) / 2},
      {frtaJustify, 20 + 2},
  };
  for (const auto& c : cases) {
    fx.memo.Alignment = c.Alignment;
    const auto texts = fx.Paint();
    ASSERT_EQ(texts.size(), 1u);
    // The baseline start is 30 plus GapY 1 for every horizontal alignment. A single
    // paragraph-ending line under justify starts at the left like frtaLeft.
    EXPECT_EQ(texts[0].Points[0], (TPoint{c.X, 30 + 1})) << c.Alignment;
    EXPECT_EQ(texts[0].Chars, "ab");
    // The clip is the DrawRect moved in by one pixel on the left and two on the right and bottom,
    // with Top unchanged.
    EXPECT_EQ(texts[0].Clip, (TRect{21, 30, 119, 230}));
    EXPECT_EQ(texts[0].Options, uint32_t(ETO_CLIPPED));
  }
  // RTL reading adds its flag to ETO_CLIPPED.
  fx.memo.Flags |= flRTLReading;
  EXPECT_EQ(fx.Paint()[0].Options, uint32_t(ETO_CLIPPED | ETO_RTLREADING));
}

TEST(ReportMemoLayout, AutoWidthFollowsTheLongestLineWhilePrinting) {
  TMemoFixture fx;
  fx.memo.Flags = flWordWrap | flAutoWidth;
  fx.memo.SetBounds(100, 30, 300, 40);
  fx.memo.Memo->SetText("abc\r\nabcdefgh");
  // The width is set from the longest line, "abcdefgh": eight advances plus the fixed extra pixels
  // and gaps.
  const int32_t w = 8 * fx.Advance + 1 + 4 + 1;
  fx.memo.Alignment = frtaRight;
  auto texts = fx.Paint();
  EXPECT_EQ(fx.memo.Width, w);
  // With right alignment the width shrinks towards the right edge, so Left becomes 400 - w.
  EXPECT_EQ(fx.memo.Left, 100 + 300 - w) << "the right edge stays";
  ASSERT_EQ(texts.size(), 2u) << "the longest line is not broken";
  EXPECT_EQ(texts[1].Chars, "abcdefgh");

  fx.memo.SetBounds(100, 30, 300, 40);
  fx.memo.Alignment = frtaLeft;
  fx.Paint();
  // With left alignment Left stays at 100 and only Width changes.
  EXPECT_EQ((std::vector<int32_t>{fx.memo.Left, fx.memo.Width}), (std::vector<int32_t>{100, w}));
}

// Adds up the per-character advances that a text shape recorded.
int32_t Sum(const std::vector<int32_t>& v) {
  int32_t s = 0;
  for (int32_t x : v) s += x;
  return s;
}

TEST(ReportMemoLayout, JustificationStretchesAllButParagraphEndsAndSingleWords) {
  TMemoFixture fx;
  fx.memo.Alignment = frtaJustify;
  // Five characters fit, but six do not.
  fx.memo.Width = fx.Chars(5) + fx.Advance - 1;  // five characters and a little to spare
  fx.memo.Memo->SetText("aa bb cc dd\r\nlongwordsss ee");
  const auto texts = fx.Paint();
  std::vector<AnsiString> chars;
  for (const TShape& t : texts) chars.push_back(t.Chars);
  ASSERT_EQ(chars, (std::vector<AnsiString>{"aa bb", "cc dd", "longw", "ordss", "s ee"}));
  // The room to be filled is DrawRect's width (Width + 1) minus both gaps.
  const int32_t room = fx.memo.Width + 1 - 2 * fx.memo.GapX;
  ASSERT_FALSE(texts[0].Advances.empty());
  EXPECT_EQ(Sum(texts[0].Advances), room) << "an inner line is spread over its blank";
  // Only the blank at index 2 of "aa bb" takes the extra space beyond the five advances.
  EXPECT_EQ(texts[0].Advances[2], fx.Advance + room - 5 * fx.Advance);
  EXPECT_EQ(Sum(texts[1].Advances), 5 * fx.Advance) << "the end of a paragraph is not";
  EXPECT_EQ(Sum(texts[2].Advances), 5 * fx.Advance) << "a line without blanks is not";
  EXPECT_EQ(Sum(texts[4].Advances), 4 * fx.Advance);
}

TEST(ReportMemoLayout, VerticalPlacementAndTurnedText) {
  TMemoFixture fx;
  fx.memo.Width = 100;
  fx.memo.Height = 100;
  fx.memo.Memo->SetText("ab");
  // The one-line height of 17 is the step of 15 plus GapY on both sides. Middle: 30 + (101 - 17) /
  // 2 + 1 = 73. Down: 131 - 17 = 114. Both flags together act like top alignment.
  const int32_t step = 15, textHeight = step + 2;  // one line and the two gaps
  const struct {
    int32_t Alignment;
    int32_t Y;
  } cases[] = {
      {frtaMiddle, 30 + (101 - textHeight) / 2 + 1},
      {frtaDown, 131 - textHeight - 1 + 1},
      {frtaMiddle | frtaDown, 30 + 1},
  };
  for (const auto& c : cases) {
    fx.memo.Alignment = c.Alignment;
    const auto texts = fx.Paint();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Points[0].Y, c.Y) << c.Alignment;
    // Draw may change Alignment and Top while it works, but it must put them back.
    EXPECT_EQ(fx.memo.Alignment, c.Alignment) << "restored after drawing";
    EXPECT_EQ(fx.memo.Top, 30);
  }

  // Turned text runs upwards from y and steps right along x; alignment 6 centres it on the height.
  const int32_t tw = 2 * fx.Advance;
  // The turned cases start at x = 22 and y = 130 (DrawRect bottom 131 - 1). With right alignment,
  // y moves up to tw + 31. With middle added, x moves right by (101 - 19) / 2 = 41.
  const struct {
    int32_t Alignment;
    int32_t X, Y;
  } turned[] = {
      {frtaVertical | frtaLeft, 20 + 2, 131 - 1},
      {frtaVertical | frtaRight, 20 + 2, tw + 30 + 1},
      {frtaVertical | frtaCenter, 20 + 2, 131 - 1 - (101 - 2 - tw) / 2 - 1},
      {frtaVertical | frtaCenter | frtaMiddle, 20 + 2 + (101 - (step + 4)) / 2, 131 - 1 - (101 - 2 - tw) / 2 - 1},
  };
  for (const auto& c : turned) {
    fx.memo.Alignment = c.Alignment;
    const auto texts = fx.Paint();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Points[0], (TPoint{c.X, c.Y})) << c.Alignment;
  }
}

TEST(ReportMemoLayout, MeasuringCountsTheLinesThatFit) {
  TMemoFixture fx;
  TRecordingCanvas rc;
  fx.memo.Canvas = rc.Canvas();
  fx.memo.Width = 100;
  // Worked limits: at height 45 DrawRect ends at 76, so the third line, ending at 31 + 45 = 76,
  // passes 75 and only 2 fit. At height 46 the limit is 76 and 3 fit. At height 5 the first line,
  // ending at 46, already fails.
  for (const auto& [height, fit] : std::vector<std::pair<int32_t, int32_t>>{{50, 3}, {46, 3}, {45, 2}, {5, 0}}) {
    fx.memo.Height = height;
    // The text is set again before each round, so every round measures the same five lines.
    fx.memo.ExpandedMemo->SetText("1\r\n2\r\n3\r\n4\r\n5");
    fx.memo.MeasureOnly = true;
    fx.memo.ScaleGeometry();
    fx.memo.DrawText();
    fx.memo.RestoreGeometry();
    // Line k ends at Top + GapY + k * 15; it fits while that stays within DrawRect.Bottom - 1.
    EXPECT_EQ(fx.memo.LinesDrawn, fit) << height;
  }
  fx.memo.Canvas = nullptr;
  EXPECT_EQ(rc.Count(TShape::Text), 0u + 3 + 3 + 2) << "measuring paints the lines it counts";
}

TEST(ReportMemoLayout, UnderlinesAndTextWidth) {
  TMemoFixture fx;
  fx.memo.Width = 100;
  fx.memo.Height = 50;
  fx.memo.Flags = flUnderlines;
  fx.memo.FrameColor = clRed;
  TRecordingCanvas rc;
  fx.memo.Canvas = rc.Canvas();
  // Underlines start one step below the top, at 31 + 15k. They span x 20..119 in the frame colour,
  // and only as many as fit in height 50 are drawn: three.
  fx.memo.DrawUnderlines();
  std::vector<int32_t> ys;
  for (const TShape& s : rc.Of(TShape::Line)) {
    EXPECT_EQ(s.PenColor, clRed);
    EXPECT_EQ(s.Points[0].X, 20);
    EXPECT_EQ(s.Points[1].X, 119);
    ys.push_back(s.Points[0].Y);
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{30 + 1 + 15, 30 + 1 + 30, 30 + 1 + 45}));

  // A memo far taller than the canvas draws the lines the clip shows, not all of its height.
  fx.memo.Height = 15 * 100000;
  TRecordingCanvas tall;
  // Clipping to 200 x 100 must keep the count small even though the memo is 1.5 million pixels
  // tall.
  IntersectClipRect(tall.Canvas()->GetHandle(), 0, 0, 200, 100);
  fx.memo.Canvas = tall.Canvas();
  fx.memo.DrawUnderlines();
  fx.memo.Canvas = nullptr;
  EXPECT_LE(tall.Of(TShape::Line).size(), 8u);

  TRecordingCanvas measure;
  fx.memo.Canvas = measure.Canvas();
  TStringList lines;
  lines.SetText("abc\r\nabcdef" + Mark + "\r\n");
  // The marked "abcdef" is the longest line and its mark adds no width: six advances plus the same
  // extra as in the auto-width test.
  EXPECT_EQ(fx.memo.CalcTextWidth(&lines), 6 * fx.Advance + 1 + 4 + 1);
  fx.memo.Canvas = nullptr;
}

TEST(ReportMemoLayout, ExportingHandsLinesToTheReportWithFrameSides) {
  TMemoFixture fx;
  // A two-character width wraps "aa bb cc" into three lines, and each line is handed to the host
  // instead of being painted.
  fx.memo.Width = fx.Chars(2);
  fx.memo.FrameTyp = frftLeft | frftTop | frftRight | frftBottom;
  fx.memo.Memo->SetText("aa bb cc");
  fx.memo.Exporting = true;
  EXPECT_TRUE(fx.Paint().empty());
  ASSERT_EQ(fx.Host.Calls.size(), 3u);
  EXPECT_EQ(fx.Host.Calls[0].substr(0, 7), "text:aa");
  // The number after the last "/" in each call is the side mask sent with that line: all sides
  // minus the edges shared with the line before or after.
  EXPECT_EQ(fx.Host.Calls[0].substr(fx.Host.Calls[0].rfind('/')), "/13") << "no bottom on the first";
  EXPECT_EQ(fx.Host.Calls[1].substr(fx.Host.Calls[1].rfind('/')), "/5") << "neither between";
  EXPECT_EQ(fx.Host.Calls[2].substr(fx.Host.Calls[2].rfind('/')), "/7") << "no top on the last";
}

}  // namespace
