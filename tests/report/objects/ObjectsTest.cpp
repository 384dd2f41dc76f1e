// Report objects: defaults, named properties, property lists, list methods, bracket expansion,
// unique names and printing into a prepared page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/TypInfo.h"
#include "report/FR_Class.h"
#include "report/FR_Utils.h"
#include "tests/report/objects/ViewTestSupport.h"

namespace {

using report_view_test::THostFixture;

// A view of a class the stream knows only by name; its record is its Top, Tag and printed text.
class TTestView : public TfrView {
  // PL_CLASS declares the class info that ClassInfo defines below under the stream name
  // "TfrTestView".
  PL_CLASS(TTestView)
 public:
  void Draw(TCanvas*) override {}
  // The record is the four bytes of Top, then Tag and the expanded text as stream strings, which
  // is how PrintToStream's output is checked below.
  void WriteToStream(TStream* Stream) override {
    Stream->WriteBuffer(&Top, 4);
    StreamWriteStr(Stream, Tag);
    StreamWriteStr(Stream, ExpandedMemo->GetText());
  }
};

// The bytes a stream string takes.
std::string StreamString(const std::string& s) {
  // Builds the expected bytes of a stream string: a two-byte little-endian length, the characters,
  // then a zero byte. Only the low 16 bits of the length are kept.
  std::string out{char(s.size() & 0xFF), char(s.size() >> 8)};
  return out + s + '\0';
}

// Copies the stream's whole contents for byte-by-byte comparison.
std::string Bytes(TMemoryStream& m) { return std::string(static_cast<const char*>(m.Memory()), size_t(m.Size())); }

// The four bytes of v in host order, matching how WriteToStream writes Top.
std::string IntBytes(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

const TClassInfo& TTestView::ClassInfo() {
  // A function-local static, so the class info is built once, on first use.
  static const TClassInfo info = TClassInfo::Of<TTestView, TfrView>("TfrTestView");
  return info;
}

namespace {

struct TViewDefaults {
  const char* ClassName;
  std::function<TfrView*()> Make;
  uint8_t ObjectType;
  const char* Prefix;
  uint16_t Flags;
  uint16_t FrameTyp;
  TColor FillColor;
  // This is the only field that depends on the global decimal separator; the test checks it under
  // both "." and ",".
  bool PlainFormat;  // FormatCode is the decimal separator + 512, else 0
};

TEST(ReportObjects, NewViewsHaveTheirClassDefaults) {
  const TViewDefaults cases[] = {
      {"TfrTestView", [] { return new TTestView; }, frot::Other, "View", 1, 0, clNone, true},
      {"TfrMemoView", [] { return new TfrMemoView; }, frot::Memo, "Memo", 3, 0, clNone, true},
      {"TfrPictureView", [] { return new TfrPictureView; }, frot::Picture, "Picture", 5, 0, clNone, true},
      {"TfrLineView", [] { return new TfrLineView; }, frot::Line, "Line", 1, frftLeft, clWhite, true},
      {"TfrSubReportView", [] { return new TfrSubReportView; }, frot::SubReport, "SubReport", 1, 0, clNone, true},
      {"TfrBandView", [] { return new TfrBandView; }, frot::Band, "Band", 48, 0, clNone, false},
      {"TfrControl", [] { return new TfrControl; }, frot::Other, "View", 1, 0, clBtnFace, true},
  };
  for (const char separator : {'.', ','}) {
    FormatSettings.DecimalSeparator = separator;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.ClassName);
      // Each view is owned by the unique_ptr and destroyed at the end of its round.
      std::unique_ptr<TfrView> v(c.Make());
      EXPECT_EQ(v->ClassName(), c.ClassName);
      EXPECT_EQ(v->ObjectType, c.ObjectType);
      EXPECT_EQ(v->NamePrefix, c.Prefix);
      EXPECT_EQ(v->Flags, c.Flags);
      EXPECT_EQ(v->FrameTyp, c.FrameTyp);
      EXPECT_EQ(v->FillColor, c.FillColor);
      EXPECT_EQ(v->FormatCode, c.PlainFormat ? separator + 512 : 0);
      EXPECT_EQ(v->FrameWidth, 1.0f);
      EXPECT_EQ(v->FrameColor, clBlack);
      EXPECT_EQ(v->GapX, 2);
      EXPECT_EQ(v->GapY, 1);
      EXPECT_EQ(v->Visible, -1);
      EXPECT_EQ(v->RecordMode, 0);
      EXPECT_EQ(v->ZoomX, 1.0);
      EXPECT_EQ(v->ZoomY, 1.0);
      EXPECT_EQ(v->Parent, nullptr);
      EXPECT_EQ(v->Memo->Count() + v->Script->Count() + v->ExpandedMemo->Count(), 0);
      // The list stays empty until EnsureProps is called.
      EXPECT_EQ(v->PropCount(), 0) << "the property list is built on demand";
    }
  }
  // The separator is global, so the value the other tests expect is put back.
  FormatSettings.DecimalSeparator = '.';
}

TEST(ReportObjects, PropertiesAreSetAndReadByNameIgnoringCase) {
  struct TCase {
    const char* Set;  // name used to set
    Variant Value;
    const char* Get;  // name used to read
    Variant Expected;
  };
  const TCase cases[] = {
      {"name", "Memo7", "NAME", "Memo7"},
      {"Left", 12, "left", 12},
      {"TOP", "34", "Top", 34},
      {"Width", 56.0, "WIDTH", 56},
      {"height", 78, "Height", 78},
      {"Flags", 7, "flags", 7},
      {"FrameTyp", 15, "FRAMETYP", 15},
      {"FrameWidth", 1.5, "framewidth", 1.5},
      {"FrameColor", 255, "FrameColor", 255},
      {"FrameStyle", 5, "FrameStyle", 5},
      {"FillColor", 0x00FF00, "fillcolor", 0x00FF00},
      {"Visible", false, "visible", false},
      {"GapX", 4, "gapx", 4},
      {"GapY", 3, "GAPY", 3},
      {"BandAlign", 7, "bandalign", 7},
      {"Tag", "a [b]", "tag", "a [b]"},
      {"Memo", "one\r\ntwo", "memo", "one\r\ntwo"},
      {"Memo", "one\r\ntwo", "Memo.Count", 2},
      {"Memo", "one\r\ntwo", "DataField", "one"},
      {"Memo", "", "DataField", ""},
      {"DataField", "[Table.\"Field\"]", "memo", "[Table.\"Field\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Set);
    TTestView v;
    v.SetProperty(c.Set, c.Value);
    const Variant got = v.GetProperty(c.Get);
    EXPECT_EQ(VarType(got), VarType(c.Expected));
    EXPECT_EQ(VarToStr(got), VarToStr(c.Expected));
  }
}

TEST(ReportObjects, StretchedTouchesOnlyItsBitAndUnknownNamesAreIgnored) {
  TTestView v;
  // Stretched maps to bit 0 of Flags alone: 0x8005 becomes 0x8004 and back.
  v.Flags = 0x8005;
  v.SetProperty("stretched", false);
  EXPECT_EQ(v.Flags, 0x8004);
  EXPECT_EQ(v.GetProperty("Stretched"), Variant(false));
  v.SetProperty("Stretched", true);
  EXPECT_EQ(v.Flags, 0x8005);

  // Setting an unknown name is silently ignored, and reading it gives Null.
  v.SetProperty("NoSuchName", 5);
  EXPECT_TRUE(v.GetProperty("NoSuchName").IsNull());
  EXPECT_TRUE(v.GetProperty("Restrictions").IsNull()) << "registered, but without getter";
  // The failed conversion throws before anything is stored, so Left keeps its 0.
  EXPECT_THROW(v.SetProperty("Left", "abc"), Exception) << "an unconvertible value reaches the caller";
  EXPECT_EQ(v.Left, 0);
}

// The names of a class's property list, separated by ";".
AnsiString PropertyNames(TfrObject& o) {
  // The list must be built before PropCount and PropAt see any entries.
  o.EnsureProps();
  AnsiString names;
  for (int32_t i = 0; i < o.PropCount(); ++i) names += (i ? ";" : "") + o.PropAt(i)->Name;
  return names;
}

// Most classes share the same head, frame and tail and add their own extras. The subreport has no
// frame part, and the control has a short list of its own. ClearProperties empties any of them.
TEST(ReportObjects, EachClassRegistersItsPropertyList) {
  const AnsiString head = "Name;Left;Top;Width;Height;Flags";
  const AnsiString frame = ";FrameTyp;FrameWidth;FrameColor;FrameStyle;FillColor;Tag;BandAlign";
  const AnsiString tail = ";Visible;Memo;Memo.Count;Restrictions";
  struct TCase {
    std::function<TfrView*()> Make;
    AnsiString Names;
  };
  const TCase cases[] = {
      {[] { return new TTestView; }, head + frame + tail},
      {[] { return new TfrLineView; }, head + frame + tail + ";Stretched"},
      {[] { return new TfrSubReportView; }, head + tail},
      {[] { return new TfrControl; }, "Name;Left;Top;Width;Height;Visible;Restrictions"},
      {[] { return new TfrPictureView; },
       head + frame + tail + ";Picture;Stretched;Center;KeepAspect;DataField;BlobType"},
      {[] { return new TfrMemoView; },
       head + frame + tail +
           ";Font.Name;Font.Size;Font.Style;Font.Color;Font;Alignment;DisplayFormat;Highlight;LineSpacing;"
           "CharSpacing;GapX;GapY;Stretched;WordWrap;WordBreak;AutoWidth;TextOnly;Suppress;HideZeros;"
           "Lines.Count;Underlines;RTLReading"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TfrView> v(c.Make());
    SCOPED_TRACE(v->ClassName());
    EXPECT_EQ(PropertyNames(*v), c.Names);
    v->ClearProperties();
    EXPECT_EQ(v->PropCount(), 0);
  }

  TTestView v;
  v.EnsureProps();
  const struct {
    const char* Name;
    uint16_t Kind;
  } kinds[] = {{"name", 257}, {"LEFT", 128}, {"Flags", 0},    {"frametyp", 2}, {"FrameWidth", 132},
               {"FrameColor", 16}, {"Tag", 320}, {"Visible", 8}, {"Memo", 320}, {"Restrictions", 64}};
  for (const auto& k : kinds) {
    // Lookup ignores case, and the expected Kind values are given exactly as listed.
    TfrPropRec* p = v.FindProperty(k.Name);
    ASSERT_NE(p, nullptr) << k.Name;
    EXPECT_EQ(p->Kind, k.Kind) << k.Name;
  }
  TfrPropRec* style = v.FindProperty("framestyle");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Kind, frdtEnum);
  // FrameStyle is an enum whose six names line up with the values array, whose high bound is 5.
  EXPECT_EQ(style->EnumNames->GetCommaText(), "psSolid,psDash,psDot,psDashDot,psDashDotDot,psDouble");
  EXPECT_EQ(VarArrayHighBound(style->EnumValues), 5);
  EXPECT_EQ(v.FindProperty("Nothing"), nullptr);
}

TEST(ReportObjects, ScriptMethodsWorkOnTheMemoList) {
  THostFixture fx;
  TTestView v;
  const Variant none;
  v.Memo->SetText("a\r\nb\r\nc");
  // The argument is evaluated as an expression before it is added, so "1+2" becomes the line "3".
  // INDEXOF takes a quoted string expression and gives -1 when the string is missing.
  EXPECT_TRUE(v.CallMethod("MEMO.ADD", "1+2", none, none).IsNull());
  EXPECT_EQ(v.Memo->Strings(3), "3");
  EXPECT_EQ(v.CallMethod("MEMO.INDEXOF", "'b'", none, none), Variant(1));
  EXPECT_EQ(v.CallMethod("MEMO.INDEXOF", "'zz'", none, none), Variant(-1));
  // "3-3" evaluates to index 0, which removes "a".
  v.CallMethod("MEMO.DELETE", "3-3", none, none);
  EXPECT_EQ(v.Memo->GetCommaText(), "b,c,3");
  v.CallMethod("SETINDEXPROPERTY", "MEMO", 1, "x");
  EXPECT_EQ(v.CallMethod("GETINDEXPROPERTY", "MEMO", 1, none), Variant("x"));
  // Index properties are matched by list name, and LINES does not name this view's list, so
  // nothing changes.
  v.CallMethod("SETINDEXPROPERTY", "LINES", 0, "not mine");
  EXPECT_EQ(v.Memo->Strings(0), "b");
  EXPECT_THROW(v.CallMethod("MEMO.ADD", "(1+", none, none), Exception) << "parser errors reach the script";
  v.CallMethod("MEMO.CLEAR", none, none, none);
  EXPECT_EQ(v.Memo->Count(), 0);

  v.CallMethod("HIDE", none, none, none);
  EXPECT_EQ(v.Visible, 0);
  v.CallMethod("SHOW", none, none, none);
  EXPECT_NE(v.Visible, 0);
  // Method names are compared as they arrive, and only upper case matches.
  EXPECT_TRUE(v.CallMethod("hide", none, none, none).IsNull());
  EXPECT_NE(v.Visible, 0) << "method names arrive in upper case and are compared exactly";
  EXPECT_TRUE(v.CallMethod("NOSUCH", none, none, none).IsNull());

  TfrLineView line;
  line.Height = 40;
  // CALCHEIGHT returns the same value as calling CalcHeight directly.
  EXPECT_EQ(line.CallMethod("CALCHEIGHT", none, none, none), Variant(line.CalcHeight()));
}

TEST(ReportObjects, BracketsExpandOnceWithNestingAndQuotes) {
  THostFixture fx;
  // The host shows which inner text it was given.
  fx.Host.Expand = [](const AnsiString& inner) { return inner == "again" ? AnsiString("[x]") : "<" + inner + ">"; };
  const struct {
    const char* Text;
    const char* Expanded;
  } cases[] = {
      {"no brackets", "no brackets"},
      {"a [x] b", "a <x> b"},
      {"[a][b]", "<a><b>"},
      {"[IF([x] > 1, 'y', 'z')]", "<IF([x] > 1, 'y', 'z')>"},
      {"['a]b'] [\"c]d\"]", "<'a]b'> <\"c]d\">"},
      {"[\"it's\"]", "<\"it's\">"},
      {"[']\"']", "<']\"'>"},
      {"[again] [again]", "[x] [x]"},
      {"[]", "<>"},
      {"open [x", "open [x"},
      {"end [", "end ["},
  };
  TTestView v;
  for (const auto& c : cases) {
    AnsiString s = c.Text;
    v.ExpandBrackets(s);
    EXPECT_EQ(s, c.Expanded) << c.Text;
  }

  // With the report's values: a sum becomes its value.
  fx.Host.Expand = nullptr;
  AnsiString s = "Sum [1 + 2]!";
  v.ExpandBrackets(s);
  EXPECT_EQ(s, "Sum 3!");
}

TEST(ReportObjects, UniqueNamesTakeTheFirstFreeNumber) {
  THostFixture fx;
  // Taken holds names in upper case. The name is NamePrefix plus the lowest number not taken, here
  // 3.
  fx.Host.Taken = {"MEMO1", "MEMO2", "MEMO4"};
  TfrMemoView m;
  m.Name = "Old";
  m.MakeUniqueName();
  EXPECT_EQ(m.Name, "Memo3");

  for (int32_t n = 1; n <= 10000; ++n) fx.Host.Taken.insert("MEMO" + IntToStr(n));
  m.MakeUniqueName();
  // When every number from 1 to 10000 is taken, the name becomes empty.
  EXPECT_EQ(m.Name, "") << "all 10000 taken";
  TfrLineView line;
  line.MakeUniqueName();
  // Only Memo names are taken, so a line view starts at 1.
  EXPECT_EQ(line.Name, "Line1");
}

TEST(ReportObjects, PrintingWritesTheExpandedRecordAfterTheScript) {
  THostFixture fx;
  TTestView v;
  v.Name = "V1";
  v.Top = 30;
  v.Height = 10;
  v.Tag = "Sum [1+2]";
  v.Memo->SetText("text");
  TMemoryStream out;
  v.PrintToStream(&out);
  // The record is the ObjectType byte, the class name, and then WriteToStream's output. Tag is
  // written expanded, and the memo text ends in a line break. The host hears "before" and then
  // "script", in that order.
  EXPECT_EQ(Bytes(out),
            std::string(1, char(frot::Other)) + StreamString("TfrTestView") + IntBytes(30) + StreamString("Sum 3") +
                StreamString("text\r\n"));
  EXPECT_EQ(v.Tag, "Sum [1+2]") << "the view keeps its own Tag";
  EXPECT_EQ(CurrentView, &v);
  EXPECT_EQ(fx.Host.Calls, (std::vector<AnsiString>{"before:V1", "script:V1"}));

  // Aligned to the bottom of the band it prints in.
  CurrentBand = fx.BandToken();
  fx.Host.Band = TfrBandBox{0, 100, 500, 40, btMasterData, 0};
  v.BandAlign = baBottom;
  out.Clear();
  v.PrintToStream(&out);
  // Bottom alignment puts Top at 100 + 40 - 10 = 130. The offset skips the type byte and the
  // 14-byte class-name string (2 + 11 + 1).
  EXPECT_EQ(Bytes(out).substr(1 + 14, 4), IntBytes(130));
}

TEST(ReportObjects, AViewHiddenByItsScriptWritesNothingUntilShownAgain) {
  THostFixture fx;
  TTestView v;
  v.Name = "V";
  fx.Host.OnScript = [](TfrView* view) { view->CallMethod("HIDE", Variant(), Variant(), Variant()); };
  TMemoryStream out;
  v.PrintToStream(&out);
  v.PrintToStream(&out);
  EXPECT_EQ(out.Size(), 0);
  // Each print makes two host calls, so the script ran both times even though nothing was written.
  EXPECT_EQ(fx.Host.Calls.size(), 4u) << "the script ran on both prints";
  fx.Host.OnScript = [](TfrView* view) { view->CallMethod("SHOW", Variant(), Variant(), Variant()); };
  v.PrintToStream(&out);
  EXPECT_GT(out.Size(), 0);
}

TEST(ReportObjects, StreamStringsCarryALengthAndATerminator) {
  TMemoryStream out;
  StreamWriteStr(&out, "");
  StreamWriteStr(&out, "ab");
  // An empty string still takes three bytes: a zero length and the terminator.
  EXPECT_EQ(Bytes(out), std::string("\0\0\0", 3) + std::string("\x02\0ab\0", 5));
  // 70000 does not fit the 16-bit length, so writing it throws EWriteError.
  EXPECT_THROW(StreamWriteStr(&out, AnsiString(70000, 'x')), EWriteError);
}

// Views come from slabs of blocks of their size, handed back as they empty: views of several
// sizes (one larger than any slab block) made and freed in a shuffled order, the pools emptied
// and filled again, never share memory with a view still alive.
class TLargeTestView : public TTestView {
 public:
  // The payload makes this view larger than any slab block.
  char Payload[4096] = {};
};

TEST(ReportObjects, ViewsMadeAndFreedInAnyOrderKeepTheirOwnMemory) {
  struct TLive {
    TfrView* View;
    int32_t Mark;
  };
  std::vector<TLive> live;
  int32_t next = 0;
  // Views cycle through four classes. Each gets a serial Left and a long name, so a stale or
  // shared block would show up as a wrong Left or Name.
  auto make = [&](int32_t count) {
    for (int32_t i = 0; i < count; ++i, ++next) {
      TfrView* v = nullptr;
      switch (next % 4) {
        case 0:
          v = new TfrMemoView();
          break;
        case 1:
          v = new TfrBandView();
          break;
        case 2:
          v = new TTestView();
          break;
        default:
          v = new TLargeTestView();
      }
      v->Name = "View" + IntToStr(next) + " with a name too long to be kept in place";
      v->Left = next;
      live.push_back({v, next});
    }
  };
  // A fixed seed makes the shuffled order of frees the same on every run.
  std::mt19937 order(7);
  auto freeShare = [&](size_t keep) {
    std::shuffle(live.begin(), live.end(), order);
    while (live.size() > keep) {
      delete live.back().View;
      live.pop_back();
    }
  };
  // Every live view must keep its Left and Name. Once the start addresses are sorted, each must be
  // at least sizeof(TfrView) past the previous one, so no two live views overlap.
  auto check = [&] {
    std::vector<const char*> starts;
    for (const TLive& l : live) {
      ASSERT_EQ(l.View->Left, l.Mark);
      ASSERT_EQ(l.View->Name, "View" + IntToStr(l.Mark) + " with a name too long to be kept in place");
      starts.push_back(reinterpret_cast<const char*>(l.View));
    }
    std::sort(starts.begin(), starts.end());
    for (size_t i = 1; i < starts.size(); ++i) ASSERT_GE(starts[i] - starts[i - 1], ptrdiff_t(sizeof(TfrView)));
  };
  // Views are made, partly freed, fully freed and made again, so emptied pools are refilled and
  // reused before the last checks; the final free releases everything.
  make(1200);
  check();
  freeShare(500);
  make(900);
  check();
  freeShare(0);
  make(1500);
  check();
  freeShare(1000);
  check();
  freeShare(0);
}

}  // namespace
