// The preview window headless: page layout, zoom, scroll ranges, keys, links, the page-number
// label, the wheel and the remembered zoom; the commands that need no page content.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/display/Display.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/SysUtils.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_FmtEd.h"
#include "report/FR_PrDlg.h"
#include "report/FR_Prntr.h"
#include "report/FR_Srch.h"
#include "report/FR_StrTab.h"
#include "report/FR_View.h"
#include "report/FR_passw.h"
#include "report/FR_progr.h"
#include "tests/report/view/ViewFixture.h"

namespace {

class ReportPreview : public report_view_test::PreviewTest {
 protected:
  // A preview of Pages A4 pages (758 x 1071 units) whose page box is BoxW x BoxH.
  TfrPreviewForm* Open(int32_t Pages, int32_t BoxW, int32_t BoxH) {
    // Each page is 758x1071 units in full, with a 748x1061 print area offset by 5 on both axes.
    for (int32_t i = 0; i < Pages; ++i) {
      report->EMFPages->Add();
      TfrPageGeometry& g = report->EMFPages->Pages(i)->Geometry;
      g.FullWidth = 758, g.FullHeight = 1071;
      g.PrintWidth = 748, g.PrintHeight = 1061, g.OffsetX = 5, g.OffsetY = 5;
    }
    auto* f = TCustomForm::Create<TfrPreviewForm>(nullptr);
    f->SetWindowState(wsNormal);
    Size(f, BoxW, BoxH);
    f->AttachReport(report);
    f->ApplyButtons();
    f->ResetView(true);
    return f;
  }
  // Sizes the window so that its page box is W x H.
  static void Size(TfrPreviewForm* f, int32_t W, int32_t H) {
    // The page box is smaller than the client area by the tool bar and scroll bars. Adding the
    // difference between the wanted and actual box size to the client size leaves that border
    // unchanged.
    f->SetClientWidth(f->GetClientWidth() + W - f->PageBox->GetClientWidth());
    f->SetClientHeight(f->GetClientHeight() + H - f->PageBox->GetClientHeight());
    ASSERT_EQ(f->PageBox->GetClientWidth(), W);
    ASSERT_EQ(f->PageBox->GetClientHeight(), H);
    // Layout is not rerun by the size change alone here, so the resize handler is called directly.
    f->FormResize(nullptr);
  }
  static TRect PageRect(TfrPreviewForm* f, int32_t i) { return f->PreparedPages->Pages(i)->PageRect; }
  // Acts once on the next print dialog that runs modally (Asked says whether one did).
  void AnswerPrintDialog(bool& Asked, std::function<void(TfrPrintForm*)> Act) {
    Asked = false;
    // The handler runs while the dialog's modal loop is idle. Setting done to false keeps idle
    // events coming, and the Asked flag limits the action to the first modal print dialog found.
    // Asked is captured by reference, so it must outlive the handler, which the caller clears
    // after printing.
    Application->OnIdle = TIdleEvent::Lambda([&Asked, Act](TObject*, bool& done) {
      done = false;
      for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
        auto* d = dynamic_cast<TfrPrintForm*>(Screen->CustomForms(i));
        if (!d || !d->FormState().Contains(fsModal) || Asked) continue;
        Asked = true;
        Act(d);
      }
    });
  }
};

TEST_F(ReportPreview, PagesStandInPairsWhenTwoFitAndCentredAlone) {
  TfrPreviewForm* f = Open(3, 1700, 600);
  // There is a margin and gap of 10 around pages 758 wide. Two pages need 10+758+10+758+10 = 1546
  // ≤ 1700, so they share a row, and the third starts one row down at 1081+10 = 1091.
  EXPECT_EQ(PageRect(f, 0), Rect(10, 10, 768, 1081));
  EXPECT_EQ(PageRect(f, 1), Rect(778, 10, 1536, 1081));
  EXPECT_EQ(PageRect(f, 2), Rect(10, 1091, 768, 2162));
  EXPECT_EQ(f->ZoomBtn->GetCaption(), "100%");
  EXPECT_TRUE(f->N1001->GetChecked());
  Size(f, 1000, 600);
  // At 1000 pixels only one page fits per row, so it is centred: (1000-758)/2 = 121.
  EXPECT_EQ(PageRect(f, 0), Rect(121, 10, 879, 1081));
  EXPECT_EQ(PageRect(f, 1).Top, 1091);
  // Whole page forces one column, two pages two, whatever fits.
  f->ZoomMode = 3;
  f->FormResize(nullptr);
  EXPECT_EQ(PageRect(f, 1).Top, PageRect(f, 0).Top);
  EXPECT_TRUE(f->N3->GetChecked());
  Size(f, 1700, 600);
  // Zoom mode 2 fits one whole page into the height: (600-20)/1071 gives about 54%, and the pages
  // stack in one column.
  f->ZoomMode = 2;
  f->FormResize(nullptr);
  EXPECT_EQ(f->ZoomBtn->GetCaption(), IntToStr(int32_t(Round((600 - 20) / 1071.0 * 100))) + "%");
  EXPECT_GT(PageRect(f, 1).Top, PageRect(f, 0).Bottom);
  // Mode 0 takes the scale as given, so 0.5 shows as 50% with its menu item checked.
  f->ZoomMode = 0;
  f->Scale = 0.5;
  f->FormResize(nullptr);
  EXPECT_EQ(f->ZoomBtn->GetCaption(), "50%");
  EXPECT_TRUE(f->N501->GetChecked());
  f->Free();
}

TEST_F(ReportPreview, ScrollRangesGetAMarginOrVanish) {
  // One page ends at 1081: the box height sets the range.
  struct Case {
    int32_t BoxH, Max;
    bool Enabled;
  } cases[] = {{1086, 0, false}, {1081, 10, true}, {1078, 13, true}};
  TfrPreviewForm* f = Open(1, 900, 1086);
  for (const Case& k : cases) {
    Size(f, 900, k.BoxH);
    EXPECT_EQ(f->VScrollBar->GetMax(), k.Max) << k.BoxH;
    EXPECT_EQ(f->VScrollBar->GetEnabled(), k.Enabled) << k.BoxH;
  }
  f->Free();
}

TEST_F(ReportPreview, PagesLowInATallBoxArePainted) {
  // Pages of 100 x 600 units in a box 2600 pixels tall: the fourth starts at 1840, the fifth at
  // 2450, below 2000 but inside the box.  The screen is made tall enough for such a window.
  StopDisplay();
  // The headless display takes its screen size from the environment when it starts, so the
  // variable is set only around the restart.
  setenv("PL_HEADLESS_SIZE", "1024x3000", 1);
  StartDisplay(TDisplayKind::Headless);
  unsetenv("PL_HEADLESS_SIZE");
  TfrPreviewForm* f = Open(6, 150, 2600);
  for (int32_t i = 0; i < 6; ++i) {
    TfrPageGeometry& g = f->PreparedPages->Pages(i)->Geometry;
    // The geometry is changed after opening, so the resize handler has to lay the pages out again
    // before the check.
    g.FullWidth = 100, g.FullHeight = 600;
  }
  f->FormResize(nullptr);
  ASSERT_EQ(PageRect(f, 4).Top, 2450);
  f->Show();
  f->PageBox->Repaint();
  ui_test::Pump();
  // Only pages that were painted are marked in use: pages 1-5 lie inside the 2600-pixel box, and
  // the sixth does not.
  for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(f->PreparedPages->Pages(i)->InUse) << i;
  EXPECT_FALSE(f->PreparedPages->Pages(5)->InUse);
  f->Free();
  StopDisplay();
  StartDisplay(TDisplayKind::Headless);
}

TEST_F(ReportPreview, KeysScrollAndTurnPages) {
  TfrPreviewForm* f = Open(3, 900, 500);
  auto press = [&](WORD key, TShiftState shift = {}) {
    f->FormKeyDown(f, key, shift);
    return key;
  };
  struct Case {
    WORD Key;
    bool Ctrl;
    int32_t Vert, Page;
    bool Consumed;
  } cases[] = {
      {VK_DOWN, false, 10, 1, true},  {VK_DOWN, true, 20, 1, true},   {VK_UP, false, 10, 1, true},
      {VK_NEXT, false, 210, 1, true}, {VK_PRIOR, false, 10, 1, true}, {VK_END, false, 10, 1, false},
      {VK_HOME, false, 10, 1, false}, {'Q', false, 10, 1, false},     {'Q', true, 10, 1, true},
      {VK_NEXT, true, 1081, 2, true}, {VK_END, true, 2162, 3, true},  {VK_PRIOR, true, 1081, 2, true},
      {VK_HOME, true, 0, 1, true},    {VK_F3, false, 0, 1, true},
  };
  for (const Case& k : cases) {
    // Consumed keys are zeroed by the handler, and that is what the returned value tests.
    WORD left = press(k.Key, k.Ctrl ? TShiftState{ssCtrl} : TShiftState{});
    EXPECT_EQ(f->VScrollBar->GetPosition(), k.Vert) << k.Key << (k.Ctrl ? " ctrl" : "");
    EXPECT_EQ(f->ViewPage, k.Page) << k.Key << (k.Ctrl ? " ctrl" : "");
    EXPECT_EQ(left == 0, k.Consumed) << k.Key << (k.Ctrl ? " ctrl" : "");
  }
  press(VK_RIGHT);
  EXPECT_EQ(f->HScrollBar->GetPosition(), 0);  // nothing to scroll sideways: the range is 0
  f->Free();
}

TEST_F(ReportPreview, PageLinksLabelAndWheel) {
  TfrPreviewForm* f = Open(3, 900, 500);
  EXPECT_EQ(f->Label1->GetCaption(), "Page 1/3");
  struct Case {
    const char* Link;
    int32_t Page;
  } cases[] = {{"@2", 2}, {"@0", 1}, {"x@3", 3}, {"@999", 3}, {"abc@", 3}, {"none", 3}};
  for (const Case& k : cases) {
    f->GotoLinkPage(k.Link);
    EXPECT_EQ(f->ViewPage, k.Page) << k.Link;
  }
  EXPECT_EQ(f->Label1->GetCaption(), "Page 3/3");
  EXPECT_EQ(f->VScrollBar->GetPosition(), PageRect(f, 2).Top - 10);
  // A non-numeric page after "@" throws a conversion error rather than being ignored.
  EXPECT_THROW(f->GotoLinkPage("@two"), EConvertError);
  bool handled = false;
  f->SetVertPosition(100);
  // With the default step, one wheel notch moves 10; with WheelStep 3 it moves 30 (110-30 = 80).
  f->WheelDown(f, {}, {}, handled);
  EXPECT_EQ(f->VScrollBar->GetPosition(), 110);
  f->WheelStep = 3;
  f->WheelUp(f, {}, {}, handled);
  EXPECT_EQ(f->VScrollBar->GetPosition(), 80);
  EXPECT_TRUE(handled);
  // Scrolling makes the page under the line 11 pixels down the current one.
  f->SetVertPosition(PageRect(f, 1).Top);
  EXPECT_EQ(f->ViewPage, 2);
  EXPECT_EQ(f->Label1->GetCaption(), "Page 2/3");
  f->Free();
}

TEST_F(ReportPreview, TheZoomChosenLastOpensTheNextPreview) {
  TfrPreviewForm* f = Open(2, 900, 500);
  // The handler is shared by the zoom menu items and acts on the sender. Choosing an item also
  // records the mode and scale in globals read by the next preview.
  f->N3Click(f->N3);
  EXPECT_EQ(f->ZoomMode, 3);
  f->N3Click(f->N501);
  EXPECT_EQ(LastZoomMode, 0);
  EXPECT_EQ(LastZoomScale, 0.5);
  f->N3Click(f->N2);
  f->Free();
  TfrPreviewForm* g = Open(1, 900, 500);
  EXPECT_EQ(g->ZoomMode, 2);
  g->Free();
  // The report's initial zoom takes precedence over the remembered one. Page width fills 900-20 =
  // 880 pixels, so 880/758 rounds to 116%.
  report->InitialZoom = pzPageWidth;
  TfrPreviewForm* h = Open(1, 900, 500);
  EXPECT_EQ(h->ZoomMode, 1);
  EXPECT_EQ(h->ZoomBtn->GetCaption(), IntToStr(int32_t(Round(880 / 758.0 * 100))) + "%");
  h->Free();
}

TEST_F(ReportPreview, ButtonsFollowTheReportAndPagesChangeHands) {
  // Only the zoom, find and exit bits are set. The buttons not selected are hidden along with
  // their menu item, while a separator next to a shown button stays visible.
  report->PreviewButtons = (1 << 0) | (1 << 4) | (1 << 6);  // zoom, find, exit
  TfrPreviewForm* f = Open(2, 900, 500);
  EXPECT_TRUE(f->ZoomBtn->GetVisible());
  EXPECT_FALSE(f->LoadBtn->GetVisible());
  EXPECT_FALSE(f->PageSetupBtn->GetVisible());
  EXPECT_TRUE(f->ExitBtn->GetVisible());
  EXPECT_FALSE(f->HelpBtn->GetVisible());
  EXPECT_TRUE(f->frTBSeparator3->GetVisible());
  EXPECT_FALSE(f->N5->GetVisible());
  // The window holds the pages; the report an empty set until they are handed back.
  EXPECT_EQ(report->EMFPages->Count(), 0);
  EXPECT_EQ(f->PageCount(), 2);
  // Detaching hands the pages back to the report, and attaching takes them into the window again.
  f->DetachReport();
  EXPECT_EQ(report->EMFPages->Count(), 2);
  EXPECT_EQ(f->PageCount(), 0);
  f->AttachReport(report);
  EXPECT_EQ(f->PageCount(), 2);
  f->Free();
}

TEST_F(ReportPreview, APanelShowsThePagesInsideItsWindowWithoutHelpAndExit) {
  for (int32_t i = 0; i < 3; ++i) {
    report->EMFPages->Add();
    report->EMFPages->Pages(i)->Geometry.FullWidth = 758;
    report->EMFPages->Pages(i)->Geometry.FullHeight = 1071;
  }
  TForm* host = NewForm(900, 600);
  auto* panel = new TfrPreview(host);
  panel->SetParent(host);
  panel->SetAlign(alClient);
  panel->SetShowToolbar(true);
  std::vector<int32_t> shown;
  panel->OnPageChanged =
      TfrPageChangedEvent::Lambda([&](TfrPreview*, int32_t page) { shown.push_back(page); });
  // Giving the report a preview panel makes ShowPreparedReport place the preview window's panels
  // inside it instead of opening a separate window.
  report->Preview = panel;
  ShowForm(host);
  report->ShowPreparedReport();
  TfrPreviewForm* w = panel->Window;
  EXPECT_EQ(w->PreviewPanel->GetParent(), panel);
  EXPECT_EQ(w->TopPanel->GetParent(), panel);
  EXPECT_FALSE(w->HelpBtn->GetVisible());
  EXPECT_FALSE(w->ExitBtn->GetVisible());
  EXPECT_EQ(w->WheelStep, 3);
  EXPECT_EQ(w->PageCount(), 3);
  // Turning the page raises the panel's page-changed event with the new 1-based page.
  w->PgDownClick(nullptr);
  EXPECT_EQ(panel->GetCurrentPage(), 2);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 2);
  int32_t before = w->VScrollBar->GetPosition();
  bool handled = false;
  // Wheel events on the host reach the preview; at the panel's WheelStep of 3 a notch scrolls 30.
  host->OnMouseWheelDown(host, {}, {}, handled);
  EXPECT_EQ(w->VScrollBar->GetPosition(), before + 30);
  // Leaving only the horizontal scroll bar hides the right-hand bar panel and keeps the bottom
  // one.
  panel->SetScrollBars(ssHorizontal);
  EXPECT_FALSE(w->RPanel->GetVisible());
  EXPECT_TRUE(w->BPanel->GetVisible());
}

TEST_F(ReportPreview, PrintingWithoutTheDialogTakesTheReportsDefaults) {
  report->ShowPrintDialog = false;
  report->DefaultCopies = 3;
  report->DefaultCollate = false;
  TfrPreviewForm* f = Open(2, 900, 500);
  f->ViewPage = 2;
  // With the dialog off, all pages are printed even though page 2 is current, using the report's
  // default copies and collation.
  f->PrintBtnClick(nullptr);
  EXPECT_EQ(report->PageNumbers, "");
  EXPECT_EQ(report->Copies, 3);
  EXPECT_FALSE(report->Collate);
  EXPECT_EQ(f->PageCount(), 2);
  f->Free();
}

TEST_F(ReportPreview, PrintingThroughTheDialogTakesItsChoices) {
  TfrPreviewForm* f = Open(3, 900, 500);
  bool asked = false;
  // The dialog starts with 1 copy and collation on. The answer picks the page-range option with
  // "2-3", 2 copies and the third entry of the page list (even pages), then confirms.
  AnswerPrintDialog(asked, [](TfrPrintForm* d) {
    EXPECT_EQ(d->E1->GetText(), "1");
    EXPECT_TRUE(d->CollateCB->GetChecked());
    d->RB3->SetChecked(true);
    d->E2->SetText("2-3");
    d->E1->SetText("2");
    d->CB2->SetItemIndex(2);
    d->Button1->Click();
  });
  f->PrintBtnClick(nullptr);
  Application->OnIdle = nullptr;
  EXPECT_TRUE(asked);
  EXPECT_EQ(report->PageNumbers, "2-3");
  EXPECT_EQ(report->Copies, 2);
  EXPECT_EQ(report->PrintPages, frppEven);
  EXPECT_EQ(f->PageCount(), 3);
  f->Free();
}

TEST_F(ReportPreview, APrinterChosenInTheDialogRebuildsThePagesWhenTheReportAsks) {
  TfrPage* page = report->Pages->Add();
  page->SetPaper(9, 2100, 2970, 0, 0xFFFF);
  auto* memo = new TfrMemoView();
  memo->Name = "Memo1";
  memo->SetBounds(40, 40, 200, 20);
  memo->Memo->Add("text");
  page->Objects->Add(memo);
  int32_t builds = 0;
  // Counts how often the report is built: once by PrepareReport, plus once more whenever printing
  // rebuilds it.
  report->OnBeginDoc = TNotifyEvent::Lambda([&](TObject*) { ++builds; });
  // Built on the queue or on the engine's virtual printer, printed on the PDF printer.
  struct Case {
    bool Rebuild, OnVirtual;
  } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    const bool rebuild = c.Rebuild;
    report->RebuildPrinter = rebuild;
    builds = 0;
    ReportPrinter->SelectPrinter(0);
    report->SetPrinterName(
        ReportPrinter->PrinterNameList->Strings(c.OnVirtual ? ReportPrinter->VirtualIndex : 0));
    // Preparing on the chosen printer determines whether the engine ends up on its virtual
    // printer, which the next check confirms per case.
    ASSERT_TRUE(report->PrepareReport());
    EXPECT_EQ(ReportPrinter->IsVirtual(), c.OnVirtual);
    auto* f = TCustomForm::Create<TfrPreviewForm>(nullptr);
    f->AttachReport(report);
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
        auto* d = dynamic_cast<TfrPrintForm*>(Screen->CustomForms(i));
        if (!d || !d->FormState().Contains(fsModal)) continue;
        // Switches the dialog to the PDF printer before confirming. The report is rebuilt and
        // adopts that printer's name only when RebuildPrinter is set; otherwise it stays on the
        // queue.
        d->CB1->SetItemIndex(d->CB1->GetItems()->IndexOf(kPdfPrinterName));
        d->CB1Click(nullptr);
        d->Button1->Click();
      }
    });
    f->PrintBtnClick(nullptr);
    Application->OnIdle = nullptr;
    EXPECT_EQ(builds, rebuild ? 2 : 1) << c.OnVirtual;
    EXPECT_EQ(report->PrinterName, rebuild ? AnsiString(kPdfPrinterName) : AnsiString("Office"));
    EXPECT_EQ(f->PageCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "printed.pdf"));
    // Each case must produce its own PDF, so the file is removed before the next one.
    std::filesystem::remove(folder / "printed.pdf");
    f->Free();
  }
}

// "Properties" opens the page set-up of the printer chosen in the dialog, and the pages to print
// are built again for its paper and orientation; pages read from a file cannot be, so there it
// is disabled.
TEST_F(ReportPreview, PropertiesSetsUpThePaperOfTheChosenPrinterForThePagesToPrint) {
  report->Pages->Add()->SetPaper(9, 2100, 2970, 0, 0xFFFF);
  ASSERT_TRUE(report->PrepareReport());
  ASSERT_EQ(report->EMFPages->Pages(0)->Orientation, 0);
  const int32_t pdf = Printer()->GetPrinters()->IndexOf(kPdfPrinterName);
  int32_t setups = 0, printerInSetup = -1;
  // Answers the page set-up dialog by choosing landscape and records which printer was selected
  // while it was open; every other dialog is cancelled.
  dialogAnswer_ = [&](TObject* d) -> TModalResult {
    auto* p = dynamic_cast<TPageSetupDialog*>(d);
    if (!p) return mrCancel;
    ++setups;
    printerInSetup = Printer()->GetPrinterIndex();
    p->Orientation = poLandscape;
    return mrOk;
  };
  auto* f = TCustomForm::Create<TfrPreviewForm>(nullptr);
  f->AttachReport(report);
  for (bool fromFile : {false, true}) {
    // Pages that cannot be rebuilt, as when read from a file, leave the Properties button
    // disabled.
    report->RebuildAllowed = !fromFile;
    bool enabled = false, asked = false;
    AnswerPrintDialog(asked, [&](TfrPrintForm* d) {
      d->CB1->SetItemIndex(pdf);
      d->CB1Click(nullptr);
      enabled = d->PropButton->GetEnabled();
      if (enabled) d->PropButton->Click();
      // Cancelling after the set-up prints nothing, but the pages have already been rebuilt in
      // landscape.
      d->Button2->Click();
    });
    f->PrintBtnClick(nullptr);
    Application->OnIdle = nullptr;
    ASSERT_TRUE(asked);
    EXPECT_EQ(enabled, !fromFile);
  }
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(printerInSetup, pdf);
  ASSERT_EQ(f->PageCount(), 1);
  EXPECT_EQ(f->PreparedPages->Pages(0)->Orientation, 1) << "the pages were built again in landscape";
  EXPECT_FALSE(std::filesystem::exists(folder / "printed.pdf")) << "the print was cancelled";
  f->Free();
  // Made by anyone else, the dialog has nothing to open.
  auto* d = TCustomForm::Create<TfrPrintForm>(nullptr);
  // A print dialog created without a preview has no printer pages to set up, so Properties stays
  // disabled.
  EXPECT_FALSE(d->PropButton->GetEnabled());
  d->Free();
}

// On the queue and on the PDF printer: the print stops, nothing is sent and no file is left.
TEST_F(ReportPreview, EscapeInTheProgressWindowStopsPrinting) {
  for (int32_t i = 0; i < 3; ++i) report->EMFPages->Add();
  for (const char* printer : {"Office", kPdfPrinterName}) {
    SCOPED_TRACE(printer);
    ReportPrinter->SelectPrinter(ReportPrinter->PrinterNameList->IndexOf(printer));
    std::string shown;
    RECT at{}, work = WorkAreaBounds();
    // The handler runs while the progress window is up. It captures the window's texts and
    // position, then injects an Escape press and release.
    report->OnPrintReport = TNotifyEvent::Lambda([&](TObject*) {
      shown = ProgressWindow->GetCaption() + " | " + ProgressWindow->Label1->GetCaption();
      GetWindowRect(ProgressWindow->Handle(), &at);
      ::InputKey(VK_ESCAPE, true);
      ::InputKey(VK_ESCAPE, false);
    });
    report->Title = "Sheets";
    report->PrintPreparedReport("", 1, true, frppAll);
    // The window keeps the engine's one caption, and shows whole.
    EXPECT_EQ(shown, "Preparing report - Sheets | Printing page:");
    EXPECT_TRUE(at.Left >= work.Left && at.Top >= work.Top && at.Right <= work.Right && at.Bottom <= work.Bottom)
        << "at " << at.Left << "," << at.Top << " - " << at.Right << "," << at.Bottom;
    // The escape terminates the report after the first page: nothing is submitted to the queue and
    // no PDF file remains.
    EXPECT_TRUE(report->Terminated);
    EXPECT_EQ(ProgressWindow->Label1->GetCaption(), "Printing page:  1");
    EXPECT_FALSE(ProgressWindow->GetVisible());
    EXPECT_EQ(printSystem->Submitted, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "printed.pdf"));
  }
}

TEST_F(ReportPreview, ExportCountsItsPagesInTheProgressWindow) {
  struct TLabelsFilter : TfrExportFilter {
    std::vector<std::string> Seen;
    // Captures the progress label at the end of each exported page; the label has two spaces after
    // the colon.
    void OnEndPage() override { Seen.push_back(ProgressWindow->Label1->GetCaption()); }
  } filter;
  for (int32_t i = 0; i < 2; ++i) report->EMFPages->Add();
  report->ExportTo(&filter, (folder / "pages.txt").string());
  EXPECT_EQ(filter.Seen,
            (std::vector<std::string>{"Processing page:  1 from 2", "Processing page:  2 from 2"}));
  EXPECT_FALSE(ProgressWindow->GetVisible());
  // When the export finishes, the progress window is hidden and the report no longer refers to the
  // filter.
  EXPECT_EQ(report->CurrentFilter, nullptr);
}

// The save button offers prepared-report files, then every registered export filter, proposing
// the first default one; choosing a filter exports the pages under its extension.
TEST_F(ReportPreview, SaveOffersTheRegisteredExportFilters) {
  struct TNamesFilter : TfrExportFilter {
    std::vector<std::string> Files;
    void OnBeginDoc() override { Files.push_back(FileName.c_str()); }
  } text, csv;
  csv.Default = true;
  ExportFilters[0] = {&text, "Text file (*.txt)", "*.txt"};
  ExportFilters[1] = {&csv, "CSV file (*.csv)", "*.csv"};
  ExportFilterCount = 2;
  // The destructor clears the global filter table even if an assertion ends the test early.
  struct TUnregister {
    ~TUnregister() {
      ExportFilters[0] = ExportFilters[1] = TfrExportFilterInfo();
      ExportFilterCount = 0;
    }
  } unregister;
  TfrPreviewForm* f = Open(2, 600, 400);
  std::string offered;
  int32_t proposed = 0;
  std::vector<TMessageBoxRequest> asked;
  TDialogResponder previous = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) {
      asked.push_back(box->Request);
      // Message boxes are answered with No when No is their default button, and with OK otherwise.
      return box->Request.DefaultButton == mbNo ? mrNo : mrOk;
    }
    auto* dialog = dynamic_cast<TSaveDialog*>(d);
    if (!dialog) return mrNone;
    offered = dialog->GetFilter().c_str();
    proposed = dialog->GetFilterIndex();
    // Filter 2 is the text export, since filter 1 is the prepared-report format. The export then
    // writes under the filter's extension, so pages.dat becomes pages.txt.
    dialog->SetFilterIndex(2);
    dialog->SetFileName((folder / "pages.dat").string());
    return mrOk;
  });
  std::filesystem::remove(folder / "pages.txt");
  f->SaveBtnClick(nullptr);
  EXPECT_EQ(offered, "Report file (*.frp)|*.frp|Text file (*.txt)|*.txt|CSV file (*.csv)|*.csv");
  // The proposed index counts from 1: the prepared-report entry, then text, then CSV as 3, the
  // filter marked default.
  EXPECT_EQ(proposed, 3) << "the default filter";
  EXPECT_EQ(text.Files, std::vector<std::string>{(folder / "pages.txt").string()});
  EXPECT_TRUE(csv.Files.empty());
  EXPECT_TRUE(asked.empty()) << "a new file needs no question";
  // Over a file of the export's name: asked first, and Enter (No) keeps it.
  { std::ofstream(folder / "pages.txt") << "earlier"; }
  f->SaveBtnClick(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].DefaultButton, mbNo);
  EXPECT_EQ(text.Files.size(), 1u) << "exported over the earlier file";
  std::filesystem::remove(folder / "pages.txt");
  SetDialogResponder(previous);
  EXPECT_EQ(f->PageCount(), 2) << "the report is shown again";
  f->Free();
}

TEST_F(ReportPreview, PageSetupConvertsMarginsBothWays) {
  auto* page = report->Pages->Add();
  page->pgMargins = Rect(5, 5, 5, 5);
  TfrPreviewForm* f = Open(1, 900, 500);
  f->PreparedPages->Pages(0)->Margins = Rect(5, 5, 5, 5);
  int32_t shown = 0;
  dialogAnswer_ = [&](TObject* d) -> TModalResult {
    auto* p = dynamic_cast<TPageSetupDialog*>(d);
    if (!p) return mrCancel;
    shown = p->MarginLeft;
    return mrOk;
  };
  f->PageSetupBtnClick(nullptr);
  EXPECT_EQ(shown, 138);
  // Margins of 5 show as 138 in the dialog and come back as 4 when confirmed, so the round trip
  // does not return the same value.
  EXPECT_EQ(report->Pages->Pages(0)->pgMargins, Rect(4, 4, 4, 4));
  f->Free();
}

TEST_F(ReportPreview, ProgressWorkRunsInsideTheModalLoopAndCancelStopsIt) {
  auto* p = TCustomForm::Create<TfrProgressForm>(nullptr);
  bool modal = false;
  // The start event fires while the window is already modal. Setting a modal result there ends
  // RunModal with that result.
  p->OnStart = TNotifyEvent::Lambda([&](TObject* w) {
    modal = static_cast<TfrProgressForm*>(w)->FormState().Contains(fsModal);
    static_cast<TfrProgressForm*>(w)->SetModalResult(mrOk);
  });
  EXPECT_EQ(p->RunModal(report), mrOk);
  EXPECT_TRUE(modal);
  EXPECT_EQ(p->Button1->GetCaption(), "Cancel");
  // Clicking Cancel during the work ends with mrCancel and marks the report terminated.
  p->OnStart = TNotifyEvent::Lambda([&](TObject* w) { static_cast<TfrProgressForm*>(w)->Button1->Click(); });
  EXPECT_EQ(p->RunModal(report), mrCancel);
  EXPECT_TRUE(report->Terminated);
  p->Free();
}

TEST_F(ReportPreview, PrintDialogCopiesButtonsAndPrinterUndo) {
  auto* d = TCustomForm::Create<TfrPrintForm>(nullptr);
  struct Case {
    const char* Text;
    bool Up;
    const char* After;
  } cases[] = {{"1", false, "1"}, {"0", false, "1"}, {"-4", false, "1"}, {"5", false, "4"}, {"5", true, "6"}};
  for (const Case& k : cases) {
    d->E1->SetText(k.Text);
    (k.Up ? d->frSpeedButton1 : d->frSpeedButton2)->Click();
    EXPECT_EQ(d->E1->GetText(), k.After) << k.Text;
  }
  // The two buttons show their arrows: up above, down below.
  for (bool up : {true, false}) {
    TBitmap* glyph = (up ? d->frSpeedButton1 : d->frSpeedButton2)->GetGlyph();
    ASSERT_TRUE(glyph && glyph->GetHeight() > 0 && glyph->GetHeight() <= d->frSpeedButton1->GetHeight()) << up;
    TCanvas* g = glyph->GetCanvas();
    const int32_t mid = glyph->GetWidth() / 2;
    // The point is the single middle pixel on the arrow's far edge, and the base is 3 pixels to
    // the side on the opposite edge; the pixel beside the point stays clear.
    EXPECT_EQ(g->GetPixel(mid, up ? 0 : 3), clBlack) << "the arrow's point";
    EXPECT_EQ(g->GetPixel(mid - 3, up ? 3 : 0), clBlack) << "the arrow's base";
    EXPECT_NE(g->GetPixel(mid - 3, up ? 0 : 3), clBlack);
  }
  d->E1->SetText("two");
  // Text that is not a number throws on a click and is left as it was.
  EXPECT_THROW(d->frSpeedButton1->Click(), EConvertError);
  EXPECT_EQ(d->E1->GetText(), "two");
  EXPECT_EQ(d->GetCaption(), "Print");
  EXPECT_EQ(d->CB2->GetItems()->Count(), 3);
  EXPECT_EQ(d->CB2->GetItemIndex(), 0);
  EXPECT_EQ(d->CB2->GetLeft(), d->Label5->GetLeft() + d->Label5->GetWidth() + 11);
  // A printer chosen and then cancelled is undone.
  int32_t initial = d->InitialPrinterIndex;
  // Needs at least two printers to make a change. Cancelling and deactivating the dialog selects
  // the printer it started with again.
  if (d->CB1->GetItems()->Count() > 1) {
    d->CB1->SetItemIndex(initial == 0 ? 1 : 0);
    d->CB1Click(nullptr);
    d->SetModalResult(mrCancel);
    d->FormDeactivate(nullptr);
    EXPECT_EQ(ReportPrinter->SelectedIndex, initial);
  }
  d->Free();
}

TEST_F(ReportPreview, PasswordDialogMasksAndHandsBackTheEntry) {
  for (TModalResult answer : {mrOk, mrCancel}) {
    bool shown = false;
    // Answers the first modal password dialog, typing an entry and pressing OK or Cancel according
    // to the case.
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      for (int32_t i = 0; i < Screen->CustomFormCount(); ++i) {
        auto* d = dynamic_cast<TfrPasswForm*>(Screen->CustomForms(i));
        if (!d || !d->FormState().Contains(fsModal) || shown) continue;
        shown = true;
        EXPECT_EQ(d->GetCaption(), "Password");
        EXPECT_EQ(d->E1->GetPasswordChar(), '*');
        EXPECT_FALSE(d->L2->GetVisible());
        d->E1->SetText("s3cret");
        (answer == mrOk ? d->OK : d->Cancel)->Click();
      }
    });
    AnsiString entry = "before";
    EXPECT_EQ(frPasswordDialog(entry), answer == mrOk);
    Application->OnIdle = nullptr;
    EXPECT_TRUE(shown);
    // The caller's string is replaced only when OK was pressed; on Cancel it keeps its earlier
    // value.
    EXPECT_EQ(entry, answer == mrOk ? "s3cret" : "before");
  }
}

TEST_F(ReportPreview, FormatDialogPacksTheCode) {
  auto* d = TCustomForm::Create<TfrFmtForm>(nullptr);
  // The format packs the category from bit 24 up, the type into bits 16-23, the decimals into bits
  // 8-15 and the separator into the low byte.
  d->Format = (1 << 24) | (2 << 16) | (3 << 8) | '.';
  d->FormActivate(nullptr);
  EXPECT_EQ(d->CatLB->GetItemIndex(), 1);
  EXPECT_EQ(d->TypeLB->GetItemIndex(), 2);
  EXPECT_EQ(d->DecEdit->GetText(), "3");
  EXPECT_EQ(d->SplEdit->GetText(), ".");
  EXPECT_TRUE(d->DecEdit->GetEnabled());
  EXPECT_FALSE(d->FormatEdit->GetEnabled());
  d->SplEdit->SetText("");
  // An empty separator field is packed as ','.
  EXPECT_EQ(d->ComposeFormat(), (1 << 24) | (2 << 16) | (3 << 8) | ',');
  d->CatLB->SetItemIndex(0);
  // Category 0 offers a single type and disables the decimals field.
  d->CatLBClick(nullptr);
  EXPECT_FALSE(d->DecEdit->GetEnabled());
  EXPECT_EQ(d->TypeLB->GetItems()->Count(), 1);
  d->Free();
}

// A host translates the engine's windows through the text loader's hook: every text the preview,
// the print, search and password dialogs and the progress window load is one the string table
// marks as shown (so the host's catalogue can hold them all), and the hook's answer is what they
// show.
TEST_F(ReportPreview, TheWindowsShowTheTranslationHooksTexts) {
  std::set<int32_t> asked;
  struct THook {
    ~THook() { LocaleInstance()->OnTranslate = nullptr; }
  } hook;
  // Records every text id requested and wraps each known window text in angle brackets, so the
  // checks can tell which captions came through the hook.
  LocaleInstance()->OnTranslate = TfrTranslateEvent::Lambda([&](int32_t Id, AnsiString& Text) {
    asked.insert(Id);
    if (const char* english = EngineWindowText(uint32_t(Id))) Text = AnsiString("<") + english + ">";
  });
  TfrPreviewForm* f = Open(2, 400, 300);
  // Detaching gives the pages back to the report, so ShowPreparedReport below has them to show.
  f->DetachReport();
  f->Free();
  // With a non-modal preview, ShowPreparedReport returns while the window is open, so the window
  // is found among the screen's forms.
  report->ModalPreview = false;
  report->Title = "Results";
  report->ShowPreparedReport();
  TfrPreviewForm* preview = nullptr;
  for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
    if (auto* p = dynamic_cast<TfrPreviewForm*>(Screen->CustomForms(i))) preview = p;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetCaption(), "<Preview> - Results");
  EXPECT_EQ(preview->Label1->GetCaption(), "<Page> 1/2");
  EXPECT_EQ(preview->PrintBtn->GetHint(), "<Print report>");
  EXPECT_EQ(preview->ExitBtn->GetHint(), "<Close preview>");
  EXPECT_EQ(preview->N2->GetCaption(), "<&Whole page>");
  preview->Free();

  auto* print = TCustomForm::Create<TfrPrintForm>(nullptr);
  EXPECT_EQ(print->GetCaption(), "<Print>");
  EXPECT_EQ(print->PropButton->GetCaption(), "<Properties>");
  EXPECT_EQ(print->CB2->GetItems()->Strings(2), "<Even pages>");
  EXPECT_EQ(print->Button2->GetCaption(), "<Cancel>");
  print->Free();
  auto* search = TCustomForm::Create<TfrPreviewSearchForm>(nullptr);
  EXPECT_EQ(search->GetCaption(), "<Find text>");
  search->Free();
  auto* password = TCustomForm::Create<TfrPasswForm>(nullptr);
  EXPECT_EQ(password->GetCaption(), "<Password>");
  password->Free();
  frProgressWindow()->LoadTexts();
  EXPECT_EQ(ProgressWindow->Button1->GetCaption(), "<Cancel>");

  // Every engine string requested by these windows must also be listed as a window text.
  for (int32_t id : asked)
    if (EngineStringText(uint32_t(id))) {
      EXPECT_NE(EngineWindowText(uint32_t(id)), nullptr) << id;
    }
  EXPECT_EQ(EngineWindowText(55175), nullptr) << "a date format is no window text";
}

}  // namespace
