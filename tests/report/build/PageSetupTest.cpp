// Page set-up before a build: band chains, which band takes which object, header, footer and
// group pairing, cross sources, and the page's geometry and named properties.
#include "tests/report/build/BuildFixture.h"

namespace report_build_test {
namespace {

// The fixture makes the report current before any test adds objects. On tear-down it releases the
// page's build before the base fixture tears down.
class PageSetup : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    report->MakeCurrent();
  }
  void TearDown() override {
    page->ReleaseBuild();
    BuildFixture::TearDown();
  }
  // PrepareForBuild fills page->Build, and the tests read the band chains and geometry from it.
  TfrPageBuild* Prepare() {
    page->PrepareForBuild();
    return page->Build;
  }
};

TEST_F(PageSetup, BandsChainByTopAndTakeTheObjectsInTheirRange) {
  // Bands of one type chain by Top, not by creation order. High (top 100) leads and Low (top 300)
  // follows, although Low is made first.
  Band(btMasterData, 300, 50, "Low", "1");
  Band(btMasterData, 100, 50, "High", "1");
  // Top 150 equals 100 + 50, the bottom edge of High, and the edge still belongs to High. The
  // memo's Top becomes 150 - 100 = 50.
  TfrMemoView* edge = Memo("Edge", 20, 150, "");  // on High's bottom edge
  Band(btDetailData, 500, 50, "First", "1");
  Band(btDetailData, 520, 50, "Second", "1");
  // Top 530 lies in First (500..550) and in Second (520..570); the test expects First, the upper
  // band, to take it.
  TfrMemoView* overlap = Memo("Overlap", 20, 530, "");  // inside both detail bands
  // No band spans top 700, so the btNone band takes the memo and its Top stays absolute.
  TfrMemoView* loose = Memo("Loose", 20, 700, "");      // in no band
  // At top 400 the header lies below both master data bands (100 and 300).
  Band(btMasterHeader, 400, 20, "HeaderBelow");
  TfrPageBuild* b = Prepare();
  ASSERT_NE(b, nullptr);
  TfrBand* master = b->Band(btMasterData);
  EXPECT_EQ(master->Name, "High");
  ASSERT_NE(master->NextBand, nullptr);
  EXPECT_EQ(master->NextBand->Name, "Low");
  EXPECT_EQ(master->ChainLast, master->NextBand);
  EXPECT_EQ(master->NextBand->PrevBand, master);
  EXPECT_EQ(edge->Parent, master);
  EXPECT_EQ(edge->Top, 50);  // relative to the band
  EXPECT_EQ(overlap->Parent->Name, "First");
  EXPECT_EQ(loose->Parent, b->Band(btNone));
  EXPECT_EQ(loose->Top, 700);
  EXPECT_TRUE(b->IsBandUsed(b->Band(btNone)));
  EXPECT_FALSE(b->IsBandUsed(b->Band(btReportTitle)));
  // A header below every data band of its level is nobody's header.
  EXPECT_EQ(master->Header, nullptr);
  EXPECT_EQ(master->NextBand->Header, nullptr);
}

TEST_F(PageSetup, HeadersFootersAndGroupsPair) {
  Band(btMasterHeader, 40, 20, "MH");
  Band(btMasterData, 200, 20, "MD", "1");
  Band(btMasterFooter, 400, 20, "MF");
  // FormatText gives each group header its condition; the test only needs two distinct groups.
  Band(btGroupHeader, 100, 20, "G1")->FormatText = "1";
  Band(btGroupHeader, 150, 20, "G2")->FormatText = "2";
  Band(btGroupFooter, 300, 20, "F2");
  // The footers pair by nesting: the inner G2 takes the nearer F2 at 300, and the outer G1 takes
  // F1 at 350.
  Band(btGroupFooter, 350, 20, "F1");
  TfrPageBuild* b = Prepare();
  TfrBand* data = b->Band(btMasterData);
  ASSERT_NE(data->Header, nullptr);
  EXPECT_EQ(data->Header->Name, "MH");
  EXPECT_EQ(data->Header->OwnerDataBand, data);
  ASSERT_NE(data->Footer, nullptr);
  EXPECT_EQ(data->Footer->Name, "MF");
  TfrBand* g1 = b->Band(btGroupHeader);
  TfrBand* g2 = g1->NextBand;
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g1->Footer->Name, "F1");
  EXPECT_EQ(g2->Footer->Name, "F2");
  // The groups follow the master data band, outermost first.
  EXPECT_EQ(data->FirstGroupBand, g1);
  EXPECT_EQ(data->LastGroupBand, g2);
  EXPECT_EQ(g1->NextGroupBand, g2);
  EXPECT_EQ(g2->PrevGroupBand, g1);
}

TEST_F(PageSetup, CrossSourcesAreNamedPerBand) {
  Band(btMasterData, 40, 20, "Rows", "1");
  Band(btMasterFooter, 80, 20, "Totals");
  // The cross band's text names a count per band. Rows and totals are expected to reach the Rows
  // and Totals bands, and Broken matches no band here.
  TfrBandView* cross = Band(btCrossData, 0, 600, "Cols", "Rows=3;totals=2;Broken=4");
  cross->SetBounds(300, 0, 100, 600);
  TfrPageBuild* b = Prepare();
  const struct {
    TfrBand* band;
    int32_t count;
  } cases[] = {{b->Band(btMasterData), 3}, {b->Band(btMasterFooter), 2}};
  for (const auto& c : cases) {
    ASSERT_NE(c.band->CrossSource, nullptr) << c.band->Name;
    EXPECT_TRUE(c.band->OwnsCrossSource);
    EXPECT_EQ(c.band->CrossSource->RangeEndCount, c.count);
  }
  EXPECT_EQ(b->Band(btCrossData)->DataSource, nullptr);
}

TEST_F(PageSetup, GeometryWithAndWithoutMargins) {
  const struct {
    int16_t useMargins;
    TRect margins;
    int32_t leftX, topY, rightX;
  } cases[] = {{-1, {0, 0, 0, 0}, 20, 30, 20 + 900},
               {0, {0, 0, 0, 0}, 0, 0, 1000},
               {-1, {15, 25, 35, 0}, 15, 25, 965}};
  for (const auto& c : cases) {
    // Each case releases the previous build so that Prepare recomputes the geometry from the new
    // settings.
    page->ReleaseBuild();
    page->UseMargins = c.useMargins;
    page->pgMargins = c.margins;
    page->Geometry.FullWidth = 1000;
    page->Geometry.FullHeight = 1400;
    page->Geometry.OffsetX = 20;
    page->Geometry.OffsetY = 30;
    page->Geometry.PrintWidth = 900;
    page->Geometry.PrintHeight = 1300;
    TfrPageBuild* b = Prepare();
    EXPECT_EQ(b->LeftX(), c.leftX);
    EXPECT_EQ(b->TopY(), c.topY);
    EXPECT_EQ(b->RightX(), c.rightX);
  }
  // Three page columns over 1000 with gaps of 20.
  page->ReleaseBuild();
  page->UseMargins = 0;
  page->ColCount = 3;
  page->ColGap = 20;
  Prepare();
  // (1000 - 2 gaps × 20) / 3 columns = 320.
  EXPECT_EQ(page->ColWidth, 320);
}

TEST_F(PageSetup, NamedPropertiesInPageUnits) {
  EXPECT_EQ(page->GetProperty("Width").AsInteger(), 756);
  // Property names match in any case. Width 360 sets pgWidth 1000, so the page-unit value is
  // pgWidth × 0.36.
  page->SetProperty("WIDTH", 360);
  EXPECT_EQ(page->pgWidth, 1000);
  page->SetProperty("StretchToPrintable", true);
  EXPECT_EQ(page->UseMargins, 0);
  EXPECT_TRUE(page->GetProperty("STRETCHTOPRINTABLE").AsBoolean());
  // A name that matches no property reads as null.
  EXPECT_TRUE(page->GetProperty("nothing").IsNull());
  page->SetProperty("LeftMargin", 33);
  EXPECT_EQ(page->GetProperty("LEFTMARGIN").AsInteger(), 33);
  page->UseMargins = -1;
  Prepare();
  // A margin set by property still reads the same after Prepare.
  EXPECT_EQ(page->GetProperty("LEFTMARGIN").AsInteger(), 33);
  EXPECT_EQ(page->GetProperty("TOPMARGIN").AsInteger(), 20);

  EXPECT_NE(TfrPage::PaperNamesText(), "No data");
  // Once the printer's paper list is empty, the names text falls back to "No data".
  ReportPrinter->PaperNameList->Clear();
  EXPECT_EQ(TfrPage::PaperNamesText(), "No data");
}

}  // namespace
}  // namespace report_build_test
