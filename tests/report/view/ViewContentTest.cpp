// The preview over pages with content: finding text across pages and text records, link objects
// under the mouse, and prepared-report files saved and opened from the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/runtime/SysUtils.h"
#include "report/FR_Prntr.h"
#include "report/FR_View.h"
#include "tests/report/view/ViewFixture.h"

namespace {

namespace fs = std::filesystem;

// Replaces the global URL opener with one that records the URLs, so link clicks can be checked
// without opening anything; TearDown puts the saved opener back.
class PreviewContent : public report_view_test::PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    savedOpen = frOpenUrl;
    frOpenUrl = [this](const AnsiString& url) { opened.push_back(url); };
  }
  void TearDown() override {
    frOpenUrl = savedOpen;
    PreviewTest::TearDown();
  }
  // Appends a page at the end of the report's prepared list and returns its 0-based index; the
  // preview's ViewPage counts from 1.
  int32_t AddPage() {
    TfrPage page;
    page.SetPaper(9, 2100, 2970, 0, -1);
    report->EMFPages->InsertPage(report->EMFPages->Count(), &page);
    return report->EMFPages->Count() - 1;
  }
  // Adds a memo to a page. The vector keeps ownership of the memo for the fixture's lifetime, the
  // expanded text is what searching reads, and the tag holds a link target.
  void AddMemo(int32_t page, const AnsiString& name, TRect r, const AnsiString& text,
               const AnsiString& tag = "") {
    auto* m = new TfrMemoView();
    owned.emplace_back(m);
    m->Name = name;
    m->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    m->ExpandedMemo->SetText(text);
    m->Tag = tag;
    report->EMFPages->AppendObject(page, m);
  }
  // Attaching moves the report's pages into the window, and ResetView(true) lays them out for the
  // fixed 916x600 client size.
  TfrPreviewForm* Open() {
    auto* f = TCustomForm::Create<TfrPreviewForm>(nullptr);
    f->SetWindowState(wsNormal);
    f->SetClientWidth(916);
    f->SetClientHeight(600);
    f->AttachReport(report);
    f->ApplyButtons();
    f->ResetView(true);
    return f;
  }
  // Box coordinates of a page-unit point on page i.
  static TPoint At(TfrPreviewForm* f, int32_t i, int32_t x, int32_t y) {
    const TRect& r = f->PreparedPages->Pages(i)->PageRect;
    // Scales page units by the zoom, then adds the page's box offset and the current view shift.
    // For example, at scale 1 with PageRect.Left 10 and no shift, x=150 maps to 160.
    return TPoint{r.Left + int32_t(x * f->Scale) + f->ShiftX, r.Top + int32_t(y * f->Scale) + f->ShiftY};
  }
  std::vector<std::unique_ptr<TfrView>> owned;
  std::vector<AnsiString> opened;
  std::function<void(const AnsiString&)> savedOpen;
};

TEST_F(PreviewContent, FindGoesFromRecordToRecordAndPageToPage) {
  int32_t p0 = AddPage(), p1 = AddPage(), p2 = AddPage();
  AddMemo(p0, "Memo1", Rect(100, 100, 400, 130), "alpha");
  AddMemo(p0, "Memo2", Rect(100, 200, 400, 230), "one");
  AddMemo(p0, "Memo3", Rect(100, 300, 400, 330), "beta ALPHA");
  AddMemo(p1, "Memo4", Rect(100, 100, 400, 160), "first line\r\nsecond line");
  AddMemo(p2, "Memo5", Rect(100, 900, 400, 930), "gamma Alpha");
  TfrPreviewForm* f = Open();
  f->SearchText = "ALPHA";
  f->MatchCase = false;
  // Resetting page and record makes the next FindNext start from the first record of the first
  // page.
  f->SearchPage = f->SearchRecord = 0;
  std::vector<std::pair<int32_t, int32_t>> hits;  // page, top of the found text
  // A miss leaves TextFound false and is recorded as page 0. Matching ignoring case, "alpha" and
  // "beta ALPHA" are hits on page 1, "gamma Alpha" is a hit on page 3, and the fourth call finds
  // nothing.
  for (int i = 0; i < 4; ++i) {
    f->FindNext();
    hits.push_back({f->TextFound ? f->ViewPage : 0, f->TextFound ? f->FoundRect.Top : -1});
  }
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].first, 1);
  EXPECT_EQ(hits[1].first, 1);
  EXPECT_GT(hits[1].second, hits[0].second) << "the next record of the same page";
  EXPECT_EQ(hits[2].first, 3);
  EXPECT_GE(hits[2].second, 900);
  EXPECT_EQ(hits[3].first, 0) << "past the last match nothing is found";
  // After the failed search the search position remains on the last page, and painting is enabled
  // again.
  EXPECT_EQ(f->SearchPage, 3);
  EXPECT_TRUE(f->PaintEnabled);
  // F3 after a failed search starts again at the current page.
  WORD key = VK_F3;
  f->FormKeyDown(f, key, {});
  EXPECT_TRUE(f->TextFound);
  EXPECT_EQ(f->ViewPage, 3);
  // Case-sensitive: only the upper-case one; text over two lines is never found.
  f->SearchText = "ALPHA";
  f->MatchCase = true;
  f->SearchPage = f->SearchRecord = 0;
  // With case matching on, "alpha" on page 1 is skipped, and the first hit is the memo at top 300.
  f->FindNext();
  EXPECT_TRUE(f->TextFound);
  EXPECT_GE(f->FoundRect.Top, 300);
  // A search text containing a line break never matches across the memo's two lines. The same
  // words with a space do match its second line, on page 2.
  f->SearchText = "LINE\r\nSECOND";
  f->MatchCase = false;
  f->SearchPage = f->SearchRecord = 0;
  f->FindNext();
  EXPECT_FALSE(f->TextFound);
  f->SearchText = "SECOND LINE";
  f->SearchPage = f->SearchRecord = 0;
  f->FindNext();
  EXPECT_TRUE(f->TextFound);
  EXPECT_EQ(f->ViewPage, 2);
  // An empty search text does nothing.
  f->SearchText = "";
  f->ViewPage = 1;
  key = VK_F3;
  f->FormKeyDown(f, key, {});
  EXPECT_EQ(f->ViewPage, 1);
  f->Free();
}

TEST_F(PreviewContent, LinkObjectsTurnPagesOrOpenAndShowWhereTheyLead) {
  int32_t p0 = AddPage();
  AddPage();
  AddPage();
  // Each object on page 0: a tag of "@3" leads to page 3, a URL tag opens through the URL opener,
  // and the memo named Plain has an "@2" tag yet is treated as no link.
  AddMemo(p0, "URL1", Rect(100, 100, 300, 130), "to page 3", "@3");
  AddMemo(p0, "URL2", Rect(100, 200, 300, 230), "site", "https://example.org/x");
  AddMemo(p0, "Plain", Rect(100, 300, 300, 330), "no link", "@2");
  TfrPreviewForm* f = Open();
  TfrPBox* box = f->PageBox;
  TPoint p = At(f, 0, 150, 110);
  // Hovering over the link shows its target in the second label and switches to the hand cursor.
  box->MouseMove({}, p.X, p.Y);
  EXPECT_EQ(f->Label2->GetCaption(), "Page 3");
  EXPECT_EQ(box->GetCursor(), crHandPoint);
  // The press and release turn to page 3 without starting a drag.
  box->MouseDown(mbLeft, {}, p.X, p.Y);
  box->MouseUp(mbLeft, {}, p.X, p.Y);
  EXPECT_EQ(f->ViewPage, 3);
  EXPECT_FALSE(box->Dragging);
  f->ViewPage = 1;
  // Scrolls back to page 1 so that At, which uses page 0's rect and the current shift, points at
  // page 0 again.
  f->ScrollToCurrentPage();
  p = At(f, 0, 150, 210);
  // The press alone opens the URL; no release is needed.
  box->MouseDown(mbLeft, {}, p.X, p.Y);
  EXPECT_EQ(opened, std::vector<AnsiString>{"https://example.org/x"});
  // A plain object is no link: the press starts a drag and makes its page current.
  p = At(f, 0, 150, 310);
  box->MouseMove({}, p.X, p.Y);
  EXPECT_EQ(box->GetCursor(), crDefault);
  box->MouseDown(mbLeft, {}, p.X, p.Y);
  EXPECT_TRUE(box->Dragging);
  EXPECT_EQ(f->ViewPage, 1);
  // Dragging the mouse 50 pixels up scrolls the view 50 down.
  box->MouseMove({}, p.X, p.Y - 50);
  EXPECT_EQ(f->VScrollBar->GetPosition(), 50);
  box->MouseUp(mbLeft, {}, p.X, p.Y - 50);
  EXPECT_FALSE(box->Dragging);
  f->Free();
}

TEST_F(PreviewContent, SavingForcesThePreparedReportExtensionAndOpeningShowsTheFile) {
  fs::path dir = fs::path(::testing::TempDir()) / ("rview-frp-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < 3; ++i) AddMemo(AddPage(), "Memo" + IntToStr(i), Rect(100, 100, 300, 130), "page");
  TfrPreviewForm* f = Open();
  for (const char* name : {"out.txt", "plain", "kept.frp"}) {
    // The saved name is always given the prepared-report extension: "out.txt" becomes out.frp,
    // "plain" becomes plain.frp, and "kept.frp" is unchanged.
    f->SavePreparedFile((dir / name).string());
    EXPECT_TRUE(fs::exists((dir / fs::path(name).stem()).string() + ".frp")) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "out.txt"));
  // After saving, the pages are back in the window, and the report's own list is left empty.
  EXPECT_EQ(f->PageCount(), 3) << "the pages come back to the window";
  EXPECT_EQ(report->EMFPages->Count(), 0);
  f->ViewPage = 3;
  // Opening a file replaces the pages and goes back to page 1 with the label updated, even though
  // page 3 was showing.
  f->OpenPreparedFile((dir / "plain.frp").string());
  EXPECT_EQ(f->PageCount(), 3);
  EXPECT_EQ(f->ViewPage, 1);
  EXPECT_EQ(f->Label1->GetCaption(), "Page 1/3");
  f->Free();
  fs::remove_all(dir);
}

TEST_F(PreviewContent, ADamagedFileLeavesThePagesShown) {
  fs::path dir = fs::path(::testing::TempDir()) / ("rview-bad-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < 3; ++i) AddMemo(AddPage(), "Memo" + IntToStr(i), Rect(100, 100, 300, 130), "page");
  TfrPreviewForm* f = Open();
  f->SavePreparedFile((dir / "good.frp").string());
  // Cutting 5 bytes off the end makes the saved file unreadable.
  fs::resize_file(dir / "good.frp", fs::file_size(dir / "good.frp") - 5);
  f->ViewPage = 2;
  f->ShowPageNumber();
  for (const char* name : {"good.frp", "missing.frp"}) {
    SCOPED_TRACE(name);
    // Both the damaged file and a missing one throw. The pages, the current page and the label
    // stay as they were before the attempt.
    EXPECT_THROW(f->OpenPreparedFile((dir / name).string()), Exception);
    EXPECT_EQ(f->PageCount(), 3);
    EXPECT_EQ(f->ViewPage, 2);
    EXPECT_EQ(f->Label1->GetCaption(), "Page 2/3");
    EXPECT_EQ(report->EMFPages->Count(), 0) << "the report's own list stays the window's spare";
  }
  f->Free();
  fs::remove_all(dir);
}

}  // namespace
