// End-to-end builds of in-memory report pages over fake data sources: the data levels, groups,
// totals, page and band columns, page footers, breaks, sub-reports and cross-tab rows.
#include <array>
#include <new>

#include "platform/runtime/Clock.h"
#include "tests/report/build/BuildFixture.h"
#include "tests/support/Watchdog.h"

namespace report_build_test {
namespace {

using Build = BuildFixture;

// ============================================================================ data levels

TEST_F(Build, MasterRecordWithoutDetailsPrintsOnlyWhenAsked) {
  // Master has three records, with 2, 0 and 1 details. Without the flag, the detail-less M2 is
  // left out. With the flag, it prints.
  const struct {
    bool printIfSubsetEmpty;
    const char* expected;
  } cases[] = {{false, "MH M1 D1 D2 M3 D1 MF"}, {true, "MH M1 D1 D2 M2 M3 D1 MF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printIfSubsetEmpty);
    // The previous case's pages are cleared and a fresh page is made, so no band or memo carries
    // over.
    report->Pages->Clear();
    page = NewPage();
    // The previous case's sources are removed from the owner, so Source can register the same
    // names again. On the first pass FindComponent finds nothing, and deleting null does nothing.
    delete owner->FindComponent("Master");
    delete owner->FindComponent("Detail");
    TfrUserDataset* master = Source("Master", 3);
    TfrUserDataset* detail = Source("Detail", 0);
    const int32_t details[] = {2, 0, 1};
    detail->OnCheckEOF = TCheckEOFEvent::Lambda(
        [master, detail, &details](TObject*, bool& eof) { eof = detail->RecNo >= details[master->RecNo]; });
    Field("M", master, {"M1", "M2", "M3"});
    Field("D", detail, {"D1", "D2"});
    Band(btMasterHeader, 40, 20, "MasterHeader1");
    Memo("Mh", 20, 40, "MH");
    TfrBandView* m = Band(btMasterData, 80, 20, "MasterData1", "Master");
    if (c.printIfSubsetEmpty) m->Flags |= flBandPrintIfSubsetEmpty;
    Memo("Mm", 20, 80, "[M]");
    Band(btDetailData, 120, 20, "DetailData1", "Detail");
    Memo("Md", 40, 120, "[D]");
    Band(btMasterFooter, 160, 20, "MasterFooter1");
    Memo("Mf", 20, 160, "MF");
    ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(Texts(), c.expected);
  }
}

TEST_F(Build, GroupsPrintHeadersAndFootersInOrder) {
  const struct {
    std::vector<Variant> outer, inner;
    const char* expected;
  } cases[] = {
      // One group over A, A, B: the footer shows the last record of its group.
      {{"A", "A", "B"}, {}, "GH:A 1 2 GF:2 GH:B 3 GF:3"},
      // Two nested groups changing together: inner footer first, outer header first.
      {{"a", "a", "b"}, {"x", "x", "y"}, "G1:a G2:x 1 2 F2:2 F1:2 G1:b G2:y 3 F2:3 F1:3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    report->Pages->Clear();
    page = NewPage();
    delete owner->FindComponent("Rows");
    TfrUserDataset* rows = Source("Rows", 3);
    Field("N", rows, {1, 2, 3});
    Field("O", rows, c.outer);
    Field("I", rows, c.inner);
    const bool nested = !c.inner.empty();
    // A group header's FormatText is the expression whose change starts a new group.
    Band(btGroupHeader, 40, 20, "G1")->FormatText = "O";
    Memo("H1", 20, 40, nested ? "G1:[O]" : "GH:[O]");
    if (nested) {
      Band(btGroupHeader, 70, 20, "G2")->FormatText = "I";
      Memo("H2", 20, 70, "G2:[I]");
    }
    Band(btMasterData, 100, 20, "MasterData1", "Rows");
    Memo("Row", 20, 100, "[N]");
    if (nested) {
      Band(btGroupFooter, 140, 20, "F2");
      Memo("Fi", 20, 140, "F2:[N]");
    }
    Band(btGroupFooter, 180, 20, "F1");
    Memo("Fo", 20, 180, nested ? "F1:[N]" : "GF:[N]");
    ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(Texts(), c.expected);
  }
}

TEST_F(Build, LineNumbersRestartPerGroupAndRepeatedHeadersOpenEachPage) {
  TfrUserDataset* rows = Source("Rows", 25);
  std::vector<Variant> groups(25, "A");
  groups[1] = "A";
  // Records 0 and 1 form group A. Records 2 to 24 form group B.
  for (size_t i = 2; i < 25; ++i) groups[i] = "B";
  Field("G", rows, groups);
  TfrBandView* header = Band(btGroupHeader, 20, 20, "G1", "");
  header->FormatText = "G";
  header->Flags |= flBandRepeatHeader;
  Memo("GH", 20, 20, "[G][LINE#]");
  Band(btMasterData, 60, 90, "MasterData1", "Rows");
  // LINE# restarts with each group, while LINETHROUGH# runs over all records. Record 2 therefore
  // shows 1/3, and the last record shows 23/25.
  Memo("Row", 20, 60, "[LINE#]/[LINETHROUGH#]");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  std::vector<std::string> heads, lines;
  for (int32_t i = 0; i < report->EMFPages->Count(); ++i)
    for (const Printed& o : Objects(i)) {
      if (o.Name == "GH") heads.push_back(std::to_string(i) + ":" + o.Text);
      if (o.Name == "Row") lines.push_back(o.Text);
    }
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "1/1");
  EXPECT_EQ(lines[1], "2/2");
  EXPECT_EQ(lines[2], "1/3");
  EXPECT_EQ(lines[24], "23/25");
  // Group B opens on page 0 and is repeated at the top of every page after.
  const std::vector<std::string> expected = {"0:A1", "0:B2", "1:B2", "2:B2"};
  EXPECT_EQ(heads, expected);
}

TEST_F(Build, ChildBandFollowsItsBandOrItsHiddenBandWhenAsked) {
  const struct {
    bool hide, childIfInvisible;
    const char* expected;
  } cases[] = {{false, false, "title child"}, {true, false, ""}, {true, true, "child"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    report->Pages->Clear();
    page = NewPage();
    TfrBandView* title = Band(btReportTitle, 20, 20, "Title");
    title->ChildBand = "Child1";
    if (c.childIfInvisible) title->Flags |= flBandPrintChildIfInvisible;
    // The title's script hides the title. Its child then prints only when
    // flBandPrintChildIfInvisible is set.
    if (c.hide) title->Script->SetText("Title.Visible := False");
    Memo("T", 20, 20, "title");
    Band(btChild, 100, 20, "Child1");
    Memo("C", 20, 100, "child");
    ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(Texts(), c.expected);
  }
}

TEST_F(Build, NextReportPageContinuesOnThePreviousOne) {
  Band(btReportTitle, 20, 20, "Title1");
  Memo("One", 20, 20, "one");
  TfrPage* second = NewPage();
  // With PrintToPrevPage set, the second report page goes on below the first one's output, so only
  // one page is prepared.
  second->PrintToPrevPage = -1;
  Band(btReportTitle, 20, 20, "Title2", "", second);
  Memo("Two", 20, 20, "two", second);
  ASSERT_TRUE(report->PrepareReport());
  ASSERT_EQ(report->EMFPages->Count(), 1);
  EXPECT_EQ(Texts(), "one two");
  // "two" starts where "one" ended: the first title is 20 tall and starts at 20, which gives 40.
  EXPECT_EQ(Places("Two")[0][2], 40);
}

TEST_F(Build, ScriptShowsABandByNameAndReadsThePosition) {
  Band(btReportTitle, 20, 20, "Title")->Script->SetText("ShowBand('Extra')");
  Memo("T", 20, 20, "[CURY] [FREESPACE] [PAGEHEIGHT]");
  Band(btChild, 100, 20, "Extra");
  Memo("E", 20, 100, "extra");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  // ShowBand prints Extra before the title's memo is filled. CURY is then 20 + 20 = 40, and
  // FREESPACE is PAGEHEIGHT 1051 - 40 = 1011.
  EXPECT_EQ(Texts(), "extra 40 1011 1051");
}

TEST_F(Build, BandShowingItselfStopsWithTheCalculationError) {
  // A band that shows itself would recurse without end. The build stops with a single message box
  // and returns false.
  Band(btReportTitle, 20, 20, "Title")->Script->SetText("ShowBand('Title')");
  Memo("T", 20, 20, "title");
  EXPECT_FALSE(report->PrepareReport());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("An error occured during calculating"), std::string::npos);
  EXPECT_NE(boxes[0].find("Bands print one another without end"), std::string::npos) << boxes[0];
}

TEST_F(Build, MemoListAddingForEverEndsInTheCalculationError) {
  Band(btReportTitle, 20, 20, "Title");
  // The loop never ends on its own. The build stops it once the memo's text passes 65535
  // characters.
  Memo("T", 20, 20, "title")->Script->SetText("while 1 = 1 do T.Lines.Add('0123456789')");
  EXPECT_FALSE(report->PrepareReport());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Text longer than 65535 characters"), std::string::npos) << boxes[0];
}

TEST_F(Build, ArrayFilledForEverEndsInTheCalculationError) {
  Band(btReportTitle, 20, 20, "Title");
  Memo("T", 20, 20, "title")
      ->Script->SetText(
          "begin s := 'abcdefghij'; s := s + s; s := s + s; s := s + s; s := s + s; s := s + s;"
          "s := s + s; s := s + s; s := s + s; s := s + s; s := s + s; i := 0;"
          "while 1 = 1 do begin A[i] := s; i := i + 1 end end");
  EXPECT_FALSE(report->PrepareReport());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Variables hold more than 64 MB"), std::string::npos) << boxes[0];
}

TEST_F(Build, CancelStopsALongEvaluationAtItsNextLookAtTheClock) {
  // Thirty dictionary variables, each the one before added to itself: 2^31 lookups.
  TFakeClock clock(1000);
  // The clock starts at 1000 ms and moves only when a value is looked up, 1 ms per lookup.
  TClockScope scope(clock);
  report->Dictionary->Variables.SetValueOf("V0", "1");
  for (int32_t i = 1; i <= 30; ++i)
    report->Dictionary->Variables.SetValueOf("V" + IntToStr(i),
                                             "V" + IntToStr(i - 1) + " + V" + IntToStr(i - 1));
  Band(btReportTitle, 20, 20, "Title");
  Memo("T", 20, 20, "[V30]");
  int32_t lookups = 0;
  // This replaces the fixture's handler, so no test fields are read here. The handler only counts
  // lookups and moves the clock.
  report->OnGetValue = TDetailEvent::Lambda([&](const AnsiString&, Variant&) {
    clock.Advance(1);
    // Setting Terminated after 2000 lookups stands for Cancel. The evaluation sees it at its next
    // look at the clock and stops well before 4000 lookups, with no error box.
    if (++lookups == 2000) report->Terminated = true;  // Cancel, pressed while the value is computed
  });
  report->PrepareReport();
  EXPECT_TRUE(report->Terminated);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_LT(lookups, 4000);
}

// ============================================================================ totals

TEST_F(Build, FooterTotalsOverTheRecordsAndResetAfterTheFooter) {
  TfrUserDataset* rows = Source("Rows", 3);
  Field("V", rows, {1, 2, 4});
  Band(btMasterData, 40, 20, "MasterData1", "Rows");
  Memo("Row", 20, 40, "row");
  Band(btMasterFooter, 80, 20, "MasterFooter1");
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {{"SUM(V)", "7"}, {"AVG(V)", "2.33333333333333"}, {"MIN(V)", "1"},
               {"MAX(V)", "4"}, {"COUNT(MasterData1)", "3"},    {"SUM(V*2)", "14"}};
  int32_t x = 20;
  for (const auto& c : cases) {
    Memo(c.expression, x, 80, AnsiString("[") + c.expression + "]");
    x += 100;
  }
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  for (const Printed& o : Objects(0)) {
    if (o.Name == "Row") continue;
    for (const auto& c : cases)
      if (o.Name == c.expression) {
        EXPECT_EQ(o.Text, c.shown) << c.expression;
      }
  }
  // Five totals of V share one evaluation per record; V*2 is another.
  EXPECT_EQ(reads["V"], 3 * 2);
}

TEST_F(Build, HiddenDataBandCountsOnlyWithOptionOne) {
  TfrUserDataset* rows = Source("Rows", 3);
  Field("V", rows, {1, 2, 4});
  // Visible is 0, so the data band prints nothing. The plain count and AVG see no records, and
  // only COUNT with option 1 counts all 3.
  Band(btMasterData, 40, 20, "MasterData1", "Rows")->Visible = 0;
  Memo("Row", 20, 40, "row");
  Band(btMasterFooter, 80, 20, "MasterFooter1");
  Memo("Plain", 20, 80, "[COUNT(MasterData1)]");
  Memo("One", 120, 80, "[COUNT(MasterData1,1)]");
  Memo("Avg", 220, 80, "[AVG(V)]");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  EXPECT_EQ(Texts(), "0 3 0");
}

TEST_F(Build, PageFooterTotalsCoverTheirPage) {
  TfrUserDataset* rows = Source("Rows", 25);
  // With one value, every record reads 1, because Field clamps the record number to the last
  // value.
  Field("V", rows, {1});
  Band(btMasterData, 40, 100, "MasterData1", "Rows");
  Band(btPageFooter, 900, 30, "PageFooter1");
  Memo("Foot", 20, 900, "[SUM(V)]");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  // Ten rows of 100 fit a page above the footer. 25 records make 10, 10 and 5, and each sum covers
  // its own page.
  EXPECT_EQ(Texts(), "10 | 10 | 5");
}

TEST_F(Build, CalculationErrorStopsTheBuildAndReportsFalse) {
  Source("Rows", 3);
  Band(btMasterData, 40, 20, "MasterData1", "Rows");
  // "1 +" is not a complete expression. The build fails before any page is kept, and the message
  // names the object Row.
  Memo("Row", 20, 40, "[1 +]");
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_EQ(report->EMFPages->Count(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("An error occured during calculating"), std::string::npos);
  EXPECT_NE(boxes[0].find("Row"), std::string::npos);
}

TEST_F(Build, MemoryRunningOutIsTheCalculationErrorNotTheLibrarysText) {
  Source("Rows", 3);
  Band(btMasterData, 40, 20, "MasterData1", "Rows");
  Memo("Row", 20, 40, "row");
  // A bad_alloc from the page handler is reported as "Out of memory" in the calculation-error box,
  // with no std:: text.
  report->OnBeginPage = TBeginPageEvent::Lambda([](int32_t) { throw std::bad_alloc(); });
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_EQ(report->EMFPages->Count(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("An error occured during calculating"), std::string::npos);
  EXPECT_NE(boxes[0].find("Out of memory"), std::string::npos);
  EXPECT_EQ(boxes[0].find("std::"), std::string::npos) << boxes[0];
  // The definition is back, and the next build runs whole.
  report->OnBeginPage = nullptr;
  EXPECT_TRUE(report->PrepareReport());
}

// ============================================================================ pages

TEST_F(Build, PageFootersOnFirstAndLastPage) {
  const struct {
    bool first, last;
    const char* footers;
  } cases[] = {
      {true, true, "P1 P2 P3"}, {false, true, "P2 P3"}, {true, false, "P1 P2"}, {false, false, "P2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footers);
    report->Pages->Clear();
    page = NewPage();
    delete owner->FindComponent("Rows");
    Source("Rows", 25);
    Band(btMasterData, 40, 100, "MasterData1", "Rows");
    Memo("Row", 20, 40, "row");
    TfrBandView* footer = Band(btPageFooter, 900, 30, "PageFooter1");
    // Flags is assigned rather than ORed, so only the first-page and last-page bits decide where
    // the footer appears.
    footer->Flags = uint16_t((c.first ? flBandOnFirstPage : 0) | (c.last ? flBandOnLastPage : 0));
    Memo("Foot", 20, 900, "P[PAGE#]");
    ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
    ASSERT_EQ(report->EMFPages->Count(), 3);
    std::string shown;
    for (int32_t i = 0; i < 3; ++i)
      for (const Printed& o : Objects(i))
        if (o.Name == "Foot") {
          shown += (shown.empty() ? "" : " ") + o.Text;
          // The band area ends at 1051, so a 30-tall footer starts at 1021.
          EXPECT_EQ(o.Top, 1051 - 30) << "at the bottom of the band area";
        }
    EXPECT_EQ(shown, c.footers);
  }
}

TEST_F(Build, NewPagePerRecordLeavesNoTrailingPage) {
  TfrUserDataset* rows = Source("Rows", 3);
  Field("N", rows, {1, 2, 3});
  // Every record ends its page. The footer joins the last record on page three, and no empty
  // fourth page follows.
  Band(btMasterData, 40, 20, "MasterData1", "Rows")->Flags |= flBandNewPageAfter;
  Memo("Row", 20, 40, "[N]");
  Band(btMasterFooter, 80, 20, "MasterFooter1");
  Memo("Foot", 20, 80, "end");
  ASSERT_TRUE(report->PrepareReport());
  EXPECT_EQ(Texts(), "1 | 2 | 3 end");
}

TEST_F(Build, PageWithoutItsPaperAppliedBuildsOnItsStoredSheet) {
  // The page's geometry is reset to a default. The 25 rows of 100 still need 3 pages, as on the A4
  // sheet set by SetPaper.
  page->Geometry = TfrPageGeometry();
  Source("Rows", 25);
  Band(btMasterData, 40, 100, "MasterData1", "Rows");
  Memo("Row", 20, 40, "row");
  ASSERT_TRUE(report->PrepareReport());
  EXPECT_EQ(report->EMFPages->Count(), 3);
}

TEST_F(Build, ManualBuildPrintsWhatItsHandlerAsks) {
  Band(btReportTitle, 20, 20, "Title");
  Memo("T", 20, 20, "title");
  Band(btChild, 100, 20, "Extra");
  Memo("E", 20, 100, "extra");
  // Only the bands the handler names print, so the title is left out. The lower-case name also
  // finds Extra, which shows the lookup by name ignores case.
  report->OnManualBuild = TPageEvent::Lambda([](TfrPage* p) {
    frPageBuild(p)->PrintBandNamed("Extra");
    frPageBuild(p)->PrintBandNamed("extra");
  });
  ASSERT_TRUE(report->PrepareReport());
  EXPECT_EQ(Texts(), "extra extra");
  // The second Extra goes below the first: 20 + 20 = 40.
  EXPECT_EQ(Places("E")[1][2], 40);
}

TEST_F(Build, NoRecordsAndPrintIfEmptyOffAddsNoPage) {
  Source("Rows", 0);
  Band(btReportTitle, 20, 20, "Title");
  Memo("T", 20, 20, "title");
  Band(btMasterData, 40, 20, "MasterData1", "Rows");
  // With no records and PrintIfEmpty off, even the title does not get a page.
  report->PrintIfEmpty = false;
  EXPECT_TRUE(report->PrepareReport());
  EXPECT_EQ(report->EMFPages->Count(), 0);
}

TEST_F(Build, BandTooLowBreaksThePageAndNewPageFromScript) {
  TfrUserDataset* rows = Source("Rows", 3);
  Field("N", rows, {1, 2, 3});
  TfrBandView* data = Band(btMasterData, 40, 100, "MasterData1", "Rows");
  Memo("Row", 20, 40, "[N]");
  // The second record asks for two new pages before it prints.
  data->Script->SetText("if N = 2 then begin NewPage(); NewPage() end");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  EXPECT_EQ(Texts(), "1 | | 2 3");
  // After the breaks, record 2 opens its page at the top margin, 20.
  EXPECT_EQ(Places("Row")[1][2], 20);
}

TEST_F(Build, PageColumnsMoveRightThenStartANewPage) {
  page->ColCount = 3;
  page->ColGap = 20;
  Source("Rows", 35);
  Band(btColumnHeader, 20, 30, "ColumnHeader1");
  Memo("Ch", 20, 20, "head");
  Band(btMasterData, 60, 100, "MasterData1", "Rows");
  Memo("Row", 20, 60, "row");
  ASSERT_TRUE(report->PrepareReport());
  // Ten records fit a column below the header; columns split the printable width less two gaps.
  const int32_t width = (report->EMFPages->Pages(0)->Geometry.FullWidth - 40 - 40) / 3;
  const auto rows = Places("Row");
  ASSERT_EQ(rows.size(), 35u);
  const struct {
    size_t record;
    std::array<int32_t, 3> place;
  } cases[] = {{0, {0, 20, 50}},
               {9, {0, 20, 950}},
               {10, {0, 20 + width + 20, 50}},
               {29, {0, 20 + 2 * (width + 20), 950}},
               {30, {1, 20, 50}}};
  for (const auto& c : cases) EXPECT_EQ(rows[c.record], c.place) << c.record;
  // Rows 0 to 29 fill three columns on page 0, one header each. Record 30 starts page 1 with a
  // fourth header.
  EXPECT_EQ(Places("Ch").size(), 4u);  // three columns, then the next page's first
}

TEST_F(Build, BandColumnsPrintSideBySide) {
  TfrUserDataset* rows = Source("Rows", 4);
  Field("N", rows, {1, 2, 3, 4});
  TfrBandView* data = Band(btMasterData, 40, 30, "MasterData1", "Rows");
  data->Columns = 3;
  data->ColumnWidth = 200;
  data->ColumnGap = 20;
  Memo("Row", 20, 40, "[N]");
  Band(btMasterFooter, 100, 20, "MasterFooter1");
  Memo("Foot", 20, 100, "end");
  ASSERT_TRUE(report->PrepareReport());
  // Three records per row at x 20, 240 and 460, a step of 200 + 20. The fourth record opens the
  // next row at 20 + 30 = 50.
  const std::vector<std::array<int32_t, 3>> expected = {{0, 20, 20}, {0, 240, 20}, {0, 460, 20}, {0, 20, 50}};
  EXPECT_EQ(Places("Row"), expected);
  // The footer closes the unfinished row first.
  EXPECT_EQ(Places("Foot")[0][2], 80);
}

TEST_F(Build, ObjectTallerThanAPageIsPrintedCutOffInsteadOfPushedOnForEver) {
  // A 2000-tall picture cannot fit any page. It is printed once, cut off, and the later memo still
  // prints once.
  Band(btReportTitle, 20, 2000, "Title")->Flags |= flBandBreaked;
  auto* picture = new TfrPictureView();
  picture->Name = "Tall";
  picture->SetBounds(20, 20, 100, 2000);
  page->Objects->Add(picture);
  Memo("After", 20, 1500, "after");
  ASSERT_TRUE(report->PrepareReport());
  EXPECT_EQ(Places("Tall").size(), 1u);
  EXPECT_EQ(Places("After").size(), 1u);
}

TEST_F(Build, StretchedBandTallerThanAPageIsSplitAcrossPages) {
  TfrBandView* band = Band(btReportTitle, 20, 60, "Title");
  band->Flags |= flStretched;
  TfrMemoView* text = Memo("Text", 20, 20, "", nullptr, 300, 20);
  text->Flags |= flStretched | flWordWrap;
  text->Memo->Clear();
  for (int32_t i = 1; i <= 150; ++i) text->Memo->Add("L" + IntToStr(i));
  Memo("Below", 20, 60, "below");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  ASSERT_GE(report->EMFPages->Count(), 2);
  int32_t lines = 0, pieces = 0, below = 0;
  for (int32_t i = 0; i < report->EMFPages->Count(); ++i)
    for (const Printed& o : Objects(i)) {
      if (o.Name == "Text") {
        // Every line of the memo begins with L, so counting L characters counts the lines in each
        // piece.
        for (size_t at = 0; (at = o.Text.find('L', at)) != std::string::npos; ++at) ++lines;
        ++pieces;
      }
      if (o.Name == "Below") ++below;
    }
  // Every line once, in pieces of the pages the band runs over; the other object once.
  EXPECT_EQ(lines, 150);
  EXPECT_EQ(pieces, report->EMFPages->Count());
  EXPECT_EQ(below, 1);
}

TEST_F(Build, TextWhoseLineNeverFitsAPageStillEnds) {
  // A 900-point line is taller than any page. The watchdog fails the run if splitting the band
  // never finishes.
  TWatchdog watchdog(std::chrono::seconds(20), "a split band whose line is taller than a page");
  TfrBandView* band = Band(btReportTitle, 20, 60, "Title");
  band->Flags |= flStretched;
  TfrMemoView* text = Memo("Text", 20, 20, "huge", nullptr, 300, 20);
  text->Flags |= flStretched;
  text->Font->SetSize(900);
  ASSERT_TRUE(report->PrepareReport());
  EXPECT_EQ(report->EMFPages->Count(), 1);
  EXPECT_EQ(Places("Text").size(), 1u);
}

// ============================================================================ sub-reports and cross-tabs

TEST_F(Build, SubReportPageIsReplayedInsideItsBand) {
  TfrPage* sub = NewPage();
  TfrUserDataset* inner = Source("Inner", 2);
  Field("S", inner, {"s1", "s2"});
  Band(btMasterData, 40, 20, "SubData", "Inner", sub);
  Memo("Sub", 20, 40, "[S]", sub);
  // The source "1" gives the container band a single record. The sub-report object sits at
  // (200,110), 10 below its band's top at 100.
  Band(btMasterData, 100, 60, "MasterData1", "1");
  Memo("Before", 20, 100, "container");
  auto* view = new TfrSubReportView();
  view->Name = "SubReport1";
  view->SubPageIndex = 1;
  view->SetBounds(200, 110, 300, 40);
  page->Objects->Add(view);
  Band(btMasterFooter, 200, 20, "MasterFooter1");
  Memo("After", 20, 200, "after");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  EXPECT_EQ(Texts(), "container s1 s2 after");
  const auto subs = Places("Sub");
  ASSERT_EQ(subs.size(), 2u);
  // Shifted by the sub-report object's place in its band.
  EXPECT_EQ(subs[0][1], 20 + 200);
  EXPECT_EQ(subs[0][2], 20 + 10);
  EXPECT_EQ(subs[1][2], 20 + 10 + 20);
}

TEST_F(Build, BandTallerThanTheRoomBelowThePageHeaderIsSplitThereNotMovedOn) {
  // The page offers 1031 units, 1001 of them below its header: a new page would give no more.
  Source("Rows", 1);
  Band(btPageHeader, 20, 30, "PageHeader1");
  Memo("Head", 20, 20, "head");
  // A page header of 30 leaves 1031 - 30 = 1001 units, less than the 1020-tall band. The band is
  // split: Bottom, 1000 into the band, goes to the next page under a repeated header.
  Band(btMasterData, 100, 1020, "MasterData1", "Rows");
  Memo("Top", 20, 100, "top");
  Memo("Bottom", 20, 1100, "bottom");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  EXPECT_EQ(Texts(), "head top | head bottom");
}

TEST_F(Build, SubReportBandTallerThanAPageIsPrintedCutOffOnce) {
  TWatchdog watchdog(std::chrono::seconds(60), "a sub-report band that never fits a page");
  TfrPage* sub = NewPage();
  TfrUserDataset* inner = Source("Inner", 2);
  Field("S", inner, {"s1", "s2"});
  Band(btMasterData, 40, 2000, "SubData", "Inner", sub);
  Memo("Sub", 20, 40, "[S]", sub);
  // Below a page header no page offers the sub-report's band its own top.
  Band(btPageHeader, 20, 30, "PageHeader1");
  Band(btMasterData, 100, 60, "MasterData1", "1");
  auto* view = new TfrSubReportView();
  view->Name = "SubReport1";
  view->SubPageIndex = 1;
  view->SetBounds(200, 110, 300, 40);
  page->Objects->Add(view);
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  // The container's page has no room for the first record; each record then fills a page.
  EXPECT_EQ(Texts(), " | s1 | s2");
}

TEST_F(Build, CrossRowContinuesOnFollowingPagesAtTheSameHeight) {
  TfrUserDataset* rows = Source("Rows", 2);
  TfrUserDataset* columns = Source("Cols", 12);
  Field("R", rows, {"a", "b"});
  Field("C", columns, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Band(btMasterData, 40, 20, "MasterData1", "Rows");
  TfrBandView* cross = Band(btCrossData, 0, 0, "CrossData1", "Cols");
  cross->SetBounds(100, 0, 130, 600);
  Memo("Cell", 100, 40, "[R][C]");
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  ASSERT_EQ(report->EMFPages->Count(), 3);
  // Columns of 130 from 100 on the first page (4 fit), then from 20 (5 fit), then the last 3.
  EXPECT_EQ(Places("Cell").size(), 24u);
  for (int32_t i = 0; i < 3; ++i)
    for (const Printed& cell : Objects(i)) EXPECT_EQ(cell.Top, cell.Text[0] == 'a' ? 20 : 40) << cell.Text;
  EXPECT_EQ(Objects(0).front().Text, "a1");
  EXPECT_EQ(Objects(0).back().Text, "b4");
  EXPECT_EQ(Objects(1).front().Text, "a5");
  EXPECT_EQ(Objects(2).back().Text, "b12");
}

TEST_F(Build, CrossHeaderRepeatsOnContinuedPagesAndTheFooterEndsTheRow) {
  TfrUserDataset* rows = Source("Rows", 2);
  TfrUserDataset* columns = Source("Cols", 12);
  Field("R", rows, {"a", "b"});
  Field("C", columns, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Band(btMasterData, 40, 20, "MasterData1", "Rows");
  TfrBandView* header = Band(btCrossHeader, 0, 600, "CrossHeader1");
  header->SetBounds(20, 0, 80, 600);
  header->Flags |= flBandRepeatHeader;
  Band(btCrossData, 0, 600, "CrossData1", "Cols")->SetBounds(100, 0, 130, 600);
  Band(btCrossFooter, 0, 600, "CrossFooter1")->SetBounds(250, 0, 50, 600);
  Memo("Head", 20, 40, "H", nullptr, 80);
  Memo("Cell", 100, 40, "[R][C]");
  Memo("Foot", 250, 40, "F", nullptr, 50);
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  // Four columns of 130 after the header on each page; the footer after the twelfth.
  EXPECT_EQ(
      Texts(),
      "H a1 a2 a3 a4 H b1 b2 b3 b4 | H a5 a6 a7 a8 H b5 b6 b7 b8 | H a9 a10 a11 a12 F H b9 b10 b11 b12 F");
}

TEST_F(Build, CrossColumnTotalsInAFooterArePerColumn) {
  TfrUserDataset* rows = Source("Rows", 2);
  TfrUserDataset* columns = Source("Cols", 3);
  // V is 10 times (row + 1) plus (column + 1). The row is clamped to 1, because past its end a
  // source stays on its last record.
  fields["V"] = [rows, columns] { return Variant(10 * (std::min(rows->RecNo, 1) + 1) + columns->RecNo + 1); };
  Band(btMasterData, 40, 20, "MasterData1", "Rows");
  Band(btMasterFooter, 80, 20, "MasterFooter1");
  Band(btCrossData, 0, 600, "CrossData1", "Cols")->SetBounds(100, 0, 150, 600);
  Memo("Cell", 100, 40, "[V]");
  Memo("Avg", 100, 80, "[AVG(V)]", nullptr, 50);
  Memo("Sum", 150, 80, "[SUM(V)]", nullptr, 50);
  Memo("Min", 200, 80, "[MIN(V)]", nullptr, 50);
  ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
  // Column c gathers 10 + c and 20 + c: an average of 15 + c, a sum of 30 + 2c, a minimum of
  // 10 + c.
  EXPECT_EQ(Texts(), "11 12 13 21 22 23 16 32 11 17 34 12 18 36 13");
}

// ============================================================================ passes

TEST_F(Build, TwoPassesGiveTotalPages) {
  Source("Rows", 25);
  Band(btMasterData, 40, 100, "MasterData1", "Rows");
  Band(btPageFooter, 900, 30, "PageFooter1");
  Memo("Foot", 20, 900, "[PAGE#]/[TOTALPAGES]");
  // A second pass makes TOTALPAGES known while the first pages are printed.
  report->TwoPass = -1;
  ASSERT_TRUE(report->PrepareReport());
  EXPECT_EQ(Texts(), "1/3 | 2/3 | 3/3");
}

TEST_F(Build, ErrorEscapingTheBuildRestoresTheDefinition) {
  // "2x" is not a record count, so the exception escapes PrepareReport instead of becoming a
  // message box.
  Band(btMasterData, 40, 20, "MasterData1", "2x");  // not a record count
  TfrMemoView* memo = Memo("Row", 20, 40, "row");
  memo->Script->SetText("Row.Memo := 'changed'");
  EXPECT_ANY_THROW(report->PrepareReport());
  // Drawing must be enabled again after the failure, and the memo's text and script must be back
  // as they were defined.
  EXPECT_FALSE(DrawingDisabled);
  ASSERT_EQ(report->Pages->Count(), 1);
  EXPECT_EQ(report->FindObject("Row")->Memo->GetText(), "row\r\n");
  EXPECT_EQ(report->FindObject("Row")->Script->GetText(), "Row.Memo := 'changed'\r\n");
  // The next build is not refused as if the failed one still ran.
  report->Pages->Pages(0)->FindObject("MasterData1")->FormatText = "1";
  EXPECT_TRUE(report->PrepareReport());
  EXPECT_EQ(report->EMFPages->Count(), 1);
}

}  // namespace
}  // namespace report_build_test
