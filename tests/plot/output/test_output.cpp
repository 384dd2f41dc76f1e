// Pictures of the plot: copies to the clipboard in each format, image files read back by the
// platform's readers, a printed page rendered back from the PDF printer's file, and the print
// preview with its settings.  A recording plot notes what its paint saw (toolbars, selection).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/ui/Dialogs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Printers.h"
#include "plot/iPlot.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotLegend.h"
#include "plot/iPlotPreview.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Ppm.h"
#include "tests/support/TestOutput.h"

namespace {

namespace fs = std::filesystem;

// The plot's background in every test. Only the middle byte is set, so the value is the same green
// whether a reader takes it as red-green-blue or blue-green-red; that lets the printed-page probes
// and the preview's screen check compare it directly with their pixel values.
constexpr TColor kPlotBack = TColor(0x00C000);

// What one paint of the plot saw.
struct TPaintSeen {
  // One entry per toolbar, in index order, holding that toolbar's visibility at the moment of the
  // paint.
  std::vector<bool> ToolBars;
  // True if channel 0 or legend 0 reported itself selected during the paint.
  bool Selected = false;
};

// Each paint is recorded before anything is drawn, so tests can check what a copy, a save, a print
// or a preview hid while the picture was made, and can make a paint fail on demand.
class TOutputPlot : public TiPlot {
 public:
  explicit TOutputPlot(TComponent* AOwner) : TiPlot(AOwner) {}
  std::vector<TPaintSeen> Paints;
  AnsiString Failure;  // non-empty: the paint raises it
  // The record is pushed before the throw, so a failing paint still counts as one paint. The throw
  // comes before the base paint, so a failing paint draws nothing.
  void PaintToCanvas(TCanvas* Canvas) override {
    TPaintSeen seen;
    // The loop covers every toolbar the plot has, so the vector grows when toolbars are added; the
    // fixture's plot has two.
    for (int32_t i = 0; i < ToolBarCount(); ++i) seen.ToolBars.push_back(GetToolBar(i)->GetVisible());
    seen.Selected = GetChannel(0)->GetSelected() || GetLegend(0)->GetSelected();
    Paints.push_back(seen);
    if (!Failure.empty()) throw Exception(Failure);
    TiPlot::PaintToCanvas(Canvas);
  }
};

// The print service: no printers of its own, or an "Office" queue that is the default.
struct TOutputPrintSystem : IPrintSystem {
  // Off by default, so the printer list holds no queues of its own; the printing test turns it on
  // to put a default queue ahead of the PDF printer.
  bool WithOffice = false;
  std::vector<TSpoolPrinter> Printers() override {
    if (!WithOffice) return {};
    TSpoolPrinter p;
    p.Name = "Office";
    p.Driver = "CUPS";
    p.IsDefault = true;
    p.Papers = {{DMPAPER_A4, "A4", 2100, 2970, 0, 0, 0, 0}};
    return {p};
  }
  // Every submission is accepted and its arguments are ignored, so nothing leaves the test.
  bool Submit(const std::string&, const std::string&, const std::string&, int, std::string&) override {
    return true;
  }
};

// Each test gets a plot whose toolbar 0 is hidden, whose toolbar 1 is shown and whose channel 0 is
// selected. The print events are recorded with their sender, and each test's files go to a scratch
// folder that is deleted afterwards.
class PlotOutput : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The fake print service goes in before the test's own printer is made, and the printer it
    // replaces is kept so TearDown can put it back.
    SetPrintSystem(printSystem);
    previousPrinter = SetPrinter(new TPrinter);
    // The process id keeps folders from parallel test runs apart.
    folder = fs::path(::testing::TempDir()) / ("plot-output-" + std::to_string(getpid()));
    fs::create_directories(folder);
    form = NewForm(520, 240);
    plot = new TOutputPlot(form);
    plot->SetParent(form);
    plot->SetBounds(0, 0, 500, 200);
    // With no border, pixel (2, 2) of every picture is background, which the format checks below
    // rely on.
    plot->SetBorderStyle(ibsNone);
    plot->SetBackGroundColor(kPlotBack);
    // Toolbar 0 hidden, toolbar 1 shown, a channel selected.
    plot->GetToolBar(0)->SetVisible(false);
    // The new toolbar is visible, which makes the hidden/shown pair that ExpectToolBarsAsBefore
    // checks.
    plot->AddToolBar();
    plot->GetChannel(0)->SetSelected(true);
    for (int i = 0; i < 20; ++i) plot->GetChannel(0)->AddPointXY(i, i % 7);
    // Events record who sent them, so a test can tell a print started from the plot from one
    // started by the preview.
    plot->OnBeforePrint = TNotifyEvent::Lambda([this](TObject* s) { events.push_back(Who(s) + " before"); });
    plot->OnAfterPrint = TNotifyEvent::Lambda([this](TObject* s) { events.push_back(Who(s) + " after"); });
  }
  void TearDown() override {
    // SetPrinter hands back the test's printer as it restores the old one, and that printer is
    // deleted here.
    delete SetPrinter(previousPrinter);
    SetPrintSystem(nullptr);
    fs::remove_all(folder);
    UiTest::TearDown();
  }
  // Gives "plot" for the plot itself and "preview" for any preview form; any other sender gives
  // "?", which no expected list contains.
  std::string Who(TObject* s) { return s == plot ? "plot" : dynamic_cast<TiPlotPreviewForm*>(s) ? "preview" : "?"; }
  void ExpectToolBarsAsBefore() {
    EXPECT_FALSE(plot->GetToolBar(0)->GetVisible());
    EXPECT_TRUE(plot->GetToolBar(1)->GetVisible()) << "each toolbar gets its own visibility back";
  }

  std::shared_ptr<TOutputPrintSystem> printSystem = std::make_shared<TOutputPrintSystem>();
  TPrinter* previousPrinter = nullptr;
  fs::path folder;
  TForm* form = nullptr;
  TOutputPlot* plot = nullptr;
  std::vector<std::string> events;
};

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ============================================================================================
// clipboard
// ============================================================================================

TEST_F(PlotOutput, CopiesInEachFormatWithoutToolBarsOrSelection) {
  // All three clipboard formats go through the same checks; SCOPED_TRACE names the format by its
  // number when a check fails.
  for (TiPlotExportFormat format : {ipefMetaFile, ipefBitmap, ipefJPEG}) {
    SCOPED_TRACE(int(format));
    // A copy leaves the channel unselected (checked below), so the selection is set again before
    // each format.
    plot->GetChannel(0)->SetSelected(true);
    plot->Paints.clear();
    Clipboard()->Clear();
    plot->SetCopyToClipBoardFormat(format);
    plot->CopyToClipboard();
    ASSERT_EQ(plot->Paints.size(), 1u);
    // During a copy both toolbars are hidden, even toolbar 1, which is visible on screen.
    EXPECT_EQ(plot->Paints[0].ToolBars, (std::vector<bool>{false, false}));
    EXPECT_FALSE(plot->Paints[0].Selected);
    ExpectToolBarsAsBefore();
    EXPECT_FALSE(plot->GetChannel(0)->GetSelected());
    // The copy must release the plot's update lock on the way out, or later changes would never be
    // shown.
    EXPECT_FALSE(plot->UpdateLocked());

    if (format == ipefMetaFile) {
      ASSERT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
      TMetafile mf;
      Clipboard()->AssignTo(&mf);
      EXPECT_EQ(mf.GetCreatedBy(), "Tarvik");
      EXPECT_EQ(mf.GetDescription(), "Strip Chart");
      EXPECT_EQ(mf.GetWidth(), 500);
      EXPECT_EQ(mf.GetHeight(), 200);
      TBitmap played;
      played.SetSize(500, 200);
      // A metafile has no pixels, so it is played into a bitmap of the plot's size and a corner is
      // read back.
      played.GetCanvas()->StretchDraw(TRect{0, 0, 500, 200}, &mf);
      EXPECT_EQ(played.GetCanvas()->GetPixel(2, 2), kPlotBack);
    } else if (format == ipefBitmap) {
      TBitmap b;
      Clipboard()->AssignTo(&b);
      EXPECT_EQ(b.GetWidth(), 500);
      EXPECT_EQ(b.GetHeight(), 200);
      EXPECT_EQ(b.GetCanvas()->GetPixel(2, 2), kPlotBack);
    } else {
      ASSERT_TRUE(Clipboard()->HasFormat(TJPEGImage::ClipboardFormat));
      // The JPEG data arrives as a raw buffer; its first two bytes are checked, then it is written
      // to a file so the platform's JPEG reader can confirm the size.
      const std::string bytes = Clipboard()->GetBuffer(TJPEGImage::ClipboardFormat);
      ASSERT_GT(bytes.size(), 2u);
      EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
      EXPECT_EQ(uint8_t(bytes[1]), 0xD8);
      std::ofstream(folder / "clip.jpg", std::ios::binary) << bytes;
      TJPEGImage jpeg;
      jpeg.LoadFromFile((folder / "clip.jpg").string());
      EXPECT_EQ(jpeg.GetWidth(), 500);
      EXPECT_EQ(jpeg.GetHeight(), 200);
    }
  }
}

// The copy's toolbar changes and update lock must be undone even when the paint throws in the
// middle.
TEST_F(PlotOutput, AFailingCopyStillGivesTheToolBarsBack) {
  plot->Failure = "no paint";
  plot->SetCopyToClipBoardFormat(ipefBitmap);
  EXPECT_THROW(plot->CopyToClipboard(), Exception);
  ExpectToolBarsAsBefore();
  EXPECT_FALSE(plot->UpdateLocked());
}

// ============================================================================================
// image files
// ============================================================================================

TEST_F(PlotOutput, SavesEachImageKindByItsEndingAndReadsItBack) {
  // The filter index counts from 1 in the dialog's filter list: 1 bitmap, 2 metafile, 3 JPEG, 4
  // PNG. "LOUD.PNG" checks that an upper-case ending is still saved as PNG.
  struct Case {
    const char* name;
    int32_t filterIndex;
  } cases[] = {{"plot.bmp", 1}, {"plot.emf", 2}, {"plot.jpg", 3}, {"plot.png", 4}, {"LOUD.PNG", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / c.name;
    // The answer checks the dialog's filter and its starting name, then fills in the file and
    // filter as a user would; any dialog that is not a save dialog is cancelled.
    dialogAnswer_ = [&](TObject* d) -> TModalResult {
      auto* save = dynamic_cast<TSaveDialog*>(d);
      if (!save) return mrCancel;
      EXPECT_EQ(save->GetFilter(),
                "Bitmap (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|JPEG File (*.jpg)|*.jpg|PNG (*.png)|*.png");
      EXPECT_EQ(ExtractFileName(save->GetFileName()), "Untitled");
      save->SetFileName(path.string());
      save->SetFilterIndex(c.filterIndex);
      return mrOk;
    };
    plot->GetChannel(0)->SetSelected(true);
    plot->Paints.clear();
    plot->SaveImageDialog();
    ASSERT_TRUE(fs::exists(path));
    ASSERT_FALSE(plot->Paints.empty());
    // Unlike a copy, a save paints with the toolbars as the screen shows them, but still without
    // the selection.
    EXPECT_EQ(plot->Paints[0].ToolBars, (std::vector<bool>{false, true})) << "toolbars stay as they are";
    EXPECT_FALSE(plot->Paints[0].Selected);

    // The ending is lower-cased so "LOUD.PNG" takes the PNG branch.
    const std::string ending = LowerCase(fs::path(c.name).extension().string());
    if (ending == ".bmp") {
      TBitmap b;
      b.LoadFromFile(path.string());
      EXPECT_EQ(b.GetWidth(), 500);
      EXPECT_EQ(b.GetCanvas()->GetPixel(2, 2), kPlotBack);
    } else if (ending == ".emf") {
      TMetafile mf;
      mf.LoadFromFile(path.string());
      EXPECT_EQ(mf.GetCreatedBy(), "Tarvik");
      EXPECT_EQ(mf.GetWidth(), 500);
    } else if (ending == ".jpg") {
      TJPEGImage jpeg;
      jpeg.LoadFromFile(path.string());
      EXPECT_EQ(jpeg.GetWidth(), 500);
      EXPECT_NE(FileBytes(path).find("\xFF\xC2"), std::string::npos) << "progressive";
    } else {
      TPngImage png;
      png.LoadFromFile(path.string());
      EXPECT_EQ(png.GetWidth(), 500);
      EXPECT_EQ(png.GetHeight(), 200);
    }
  }
  // Cancelling saves nothing.
  dialogAnswer_ = nullptr;
  plot->Paints.clear();
  plot->SaveImageDialog();
  EXPECT_TRUE(plot->Paints.empty());
}

// ============================================================================================
// printing
// ============================================================================================

TEST_F(PlotOutput, PrintsOnePageScaledIntoTheMarginsOfTheNamedPrinter) {
  // The page is checked by rendering the PDF back to pixels, which needs pdftoppm; without it the
  // test is skipped, not failed.
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  printSystem->WithOffice = true;  // the default printer; the plot names the PDF printer
  plot->SetPrinterName("  PDF file ");
  plot->SetPrintShowDialog(false);
  plot->SetPrintOrientation(poLandscape);
  plot->SetPrintMarginLeft(1);
  plot->SetPrintMarginTop(0.5);
  plot->SetPrintMarginRight(1);
  plot->SetPrintMarginBottom(1.5);
  // The PDF printer writes to this file instead of asking for one.
  Printer()->OutputFileName = (folder / "page.pdf").string();
  plot->Print();

  EXPECT_EQ(Printer()->GetPrinters()->Strings(Printer()->GetPrinterIndex()), kPdfPrinterName);
  EXPECT_FALSE(Printer()->GetPrinting());
  // Before and after both come from the plot, in that order, with no preview in between.
  EXPECT_EQ(events, (std::vector<std::string>{"plot before", "plot after"}));
  ASSERT_EQ(plot->Paints.size(), 1u);
  EXPECT_EQ(plot->Paints[0].ToolBars, (std::vector<bool>{false, false}));
  EXPECT_FALSE(plot->Paints[0].Selected);
  ExpectToolBarsAsBefore();

  // A4 landscape: 11.69 x 8.27 in.  Width rules: (11.69 - 2) / 500 in per plot pixel against
  // (8.27 - 2) / 200, so the picture is 9.69 in wide from 1 in, and 200 of those pixels high from
  // 0.5 in: it ends near 4.38 in.  At 50 dpi: x 50 .. 534, y 25 .. 219.
  const std::string cmd = "pdftoppm -r 50 '" + Printer()->OutputFileName + "' '" + (folder / "page").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TPpm page;
  ASSERT_TRUE(ReadPpm(folder / "page-1.ppm", page));
  // The page size at 50 dpi: 11.69 × 50 ≈ 585 by 8.27 × 50 ≈ 413.
  EXPECT_NEAR(page.W, 585, 1);
  EXPECT_NEAR(page.H, 413, 1);
  const uint32_t green = 0x00C000, white = 0xFFFFFF;
  struct Probe {
    int x, y;
    uint32_t rgb;
  } probes[] = {{53, 28, green},  {531, 216, green}, {47, 28, white},
                {53, 22, white},  {538, 100, white}, {300, 222, white}, {575, 400, white}};
  // The page image may be compressed with loss: each channel within a few steps.
  const auto near = [](uint32_t a, uint32_t b) {
    // Each of the three 8-bit channels is compared on its own with a tolerance of 6, so a blurred
    // edge in one channel does not pass for a match.
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6) return false;
    return true;
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(near(page.At(p.x, p.y), p.rgb)) << p.x << "," << p.y << ": " << std::hex << page.At(p.x, p.y);
  // A copy of the page is kept for people to look at after the run; the test does not read it
  // again.
  std::filesystem::copy_file(folder / "page-1.ppm", OutputPath("plot_printed_page.ppm"),
                             fs::copy_options::overwrite_existing);
}

// The page carries every object, not only the grid and the traces: the plot's picture is played
// into the page's own recording, where each object's clip must end with the object.  The title,
// the axis numbers and the legend are white on the plot's green; before, the page held no white
// inside the picture at all.
TEST_F(PlotOutput, PrintedPageCarriesTitleAxisNumbersAndLegend) {
  // Unlike the test above, no default queue exists here and the margins are left at their
  // defaults, which the band positions below assume.
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  plot->SetTitleText("Volts and amps");
  plot->SetPrinterName("PDF file");
  plot->SetPrintShowDialog(false);
  Printer()->OutputFileName = (folder / "titled.pdf").string();
  plot->Print();
  const std::string cmd = "pdftoppm -r 50 '" + Printer()->OutputFileName + "' '" + (folder / "titled").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TPpm page;
  ASSERT_TRUE(ReadPpm(folder / "titled-1.ppm", page));
  // The picture spans x 50 .. 534 and y 50 .. 244 (1 in margins, A4 landscape at 50 dpi): count
  // the white pixels in its top band (the title), left band (the Y axis numbers), bottom band
  // (the X axis numbers) and right band (the legend).
  const auto whites = [&](int X0, int Y0, int X1, int Y1) {
    int n = 0;
    for (int y = Y0; y < Y1; ++y)
      for (int x = X0; x < X1; ++x) {
        const uint32_t c = page.At(x, y);
        // A pixel counts as white only if all three channels exceed 200, so the green background
        // and the traces do not count.
        n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
      }
    return n;
  };
  // Each band lies just inside one edge of the picture, and each threshold asks for a few dozen
  // white pixels or fewer, enough to tell text from an empty band.
  EXPECT_GT(whites(150, 52, 430, 70), 20) << "title";
  EXPECT_GT(whites(52, 70, 95, 220), 10) << "Y axis numbers";
  EXPECT_GT(whites(95, 222, 500, 242), 10) << "X axis numbers";
  EXPECT_GT(whites(460, 70, 532, 120), 10) << "legend";
  // The title is text on the page, not pixels.
  if (HavePdfTools()) {
    // Searching the PDF's text proves the title was written as text; the pixel count above cannot
    // tell text from drawing.
    const std::string text = PdfText(Printer()->OutputFileName);
    EXPECT_NE(text.find("Volts and amps"), std::string::npos) << text;
  }
  std::filesystem::copy_file(folder / "titled-1.ppm", OutputPath("plot_printed_titled_page.ppm"),
                             fs::copy_options::overwrite_existing);
}

// One failed print, then a print with oversized margins, then a print whose dialog is cancelled;
// events and paints are cleared between steps so each step is judged alone.
TEST_F(PlotOutput, PrintFailuresAreNamedAndUndoTheirChanges) {
  plot->SetPrintShowDialog(false);
  Printer()->OutputFileName = (folder / "failed.pdf").string();
  plot->Failure = "out of ink";
  try {
    plot->Print();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The paint's message reaches the caller prefixed with "Error Printing : ".
    EXPECT_EQ(e.Message, "Error Printing : out of ink");
  }
  EXPECT_FALSE(Printer()->GetPrinting());
  // The file is absent, so the page that failed is dropped, not written half-drawn.
  EXPECT_FALSE(fs::exists(folder / "failed.pdf")) << "a failed page is not sent";
  ExpectToolBarsAsBefore();
  EXPECT_FALSE(plot->UpdateLocked());
  // Only "before" is recorded: a failed print never raises the after-print event.
  EXPECT_EQ(events, std::vector<std::string>{"plot before"});

  // Margins are not limited: wider than the paper, the picture is turned over, but nothing fails.
  events.clear();
  plot->Failure.clear();
  // With 7 in on each side, the two margins alone exceed the width of an A4 page.
  plot->SetPrintMarginLeft(7);
  plot->SetPrintMarginRight(7);
  Printer()->OutputFileName = (folder / "wide margins.pdf").string();
  EXPECT_NO_THROW(plot->Print());
  EXPECT_TRUE(fs::exists(folder / "wide margins.pdf"));

  // A cancelled printer dialog is no failure: nothing at all happens.
  events.clear();
  plot->Failure.clear();
  plot->Paints.clear();
  plot->SetPrintShowDialog(true);
  // Every dialog is cancelled; the checks below expect no print event and no paint, so the cancel
  // comes before anything is changed.
  dialogAnswer_ = [](TObject*) { return mrCancel; };
  EXPECT_NO_THROW(plot->Print());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(plot->Paints.empty());
}

// The print runs under its progress window; Cancel there drops the page: no file, no error, the
// plot as it was.
TEST_F(PlotOutput, CancelInTheProgressWindowDropsThePage) {
  plot->SetPrinterName("PDF file");
  plot->SetPrintShowDialog(false);
  plot->SetPrintDocumentName("Scan");
  Printer()->OutputFileName = (folder / "cancelled.pdf").string();
  std::string shown;
  // The handler replaces the fixture's before-print handler, so it records "plot before" itself.
  // The test expects the progress window to be open and modal when the event runs, and presses
  // Cancel from inside the event.
  plot->OnBeforePrint = TNotifyEvent::Lambda([&](TObject*) {
    events.push_back("plot before");
    for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* w = dynamic_cast<TiPlotPrintProgressForm*>(Screen->CustomForms(i));
          w && w->FormState().Contains(fsModal)) {
        // Caption and page label are taken before the click, while the window still shows them.
        shown = w->GetCaption() + " | " + w->PageLabel->GetCaption();
        w->CancelButton->Click();
      }
  });
  EXPECT_NO_THROW(plot->Print());
  EXPECT_EQ(shown, "Printing - Scan | Printing page:  1");
  EXPECT_FALSE(fs::exists(folder / "cancelled.pdf"));
  EXPECT_FALSE(Printer()->GetPrinting());
  // Unlike a failure, a cancelled print still raises the after-print event.
  EXPECT_EQ(events, (std::vector<std::string>{"plot before", "plot after"}));
  ExpectToolBarsAsBefore();
  EXPECT_FALSE(plot->UpdateLocked());
  // Every remaining form is checked, so a progress window left open or hidden fails the test.
  for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TiPlotPrintProgressForm*>(Screen->CustomForms(i)), nullptr) << "the window is gone";
}

// On a screen the PDF printer asks for the plot's file before anything prints: Cancel there is
// no print at all; a name chosen gets the page, and the user is told where it went.
TEST_F(PlotOutput, ThePdfPrinterAsksForTheFileAndSaysWhereItWent) {
  // The headless display claims to be interactive, which turns on the PDF printer's file prompt;
  // the previous driver is put back at the end.
  struct TSeenDisplay : THeadlessDisplay {
    bool Interactive() const override { return true; }
  };
  std::unique_ptr<TDisplayDriver> before = SetDisplayDriver(std::make_unique<TSeenDisplay>());
  plot->SetPrinterName("PDF file");
  plot->SetPrintShowDialog(false);
  plot->SetPrintDocumentName("Scan");
  // With no output file set, the PDF printer has to ask for one.
  Printer()->OutputFileName.clear();
  const fs::path chosen = folder / "scan.pdf";
  std::vector<std::string> asked;
  // The first pass cancels the save dialog and the second accepts it, with the same plot and
  // settings.
  for (bool cancel : {true, false}) {
    events.clear();
    asked.clear();
    dialogAnswer_ = [&](TObject* d) -> TModalResult {
      if (auto* save = dynamic_cast<TSaveDialog*>(d)) {
        // The suggested name is the document name with a .pdf ending, "Scan.pdf" here.
        asked.push_back("save " + save->GetFileName());
        save->SetFileName(chosen.string());
        return cancel ? mrCancel : mrOk;
      }
      return mrOk;
    };
    boxes_.clear();
    EXPECT_NO_THROW(plot->Print());
    // The message boxes are added after the dialog answers, so the expected list keeps the order
    // of what the user saw.
    for (const TMessageBoxRequest& box : boxes_) asked.push_back(box.Text);
    EXPECT_EQ(fs::exists(chosen), !cancel);
    const std::vector<std::string> printed{"plot before", "plot after"};
    EXPECT_EQ(events, cancel ? std::vector<std::string>() : printed);
    std::vector<std::string> expected{"save Scan.pdf"};
    if (!cancel) expected.push_back("The PDF file was saved as\n" + chosen.string());
    EXPECT_EQ(asked, expected);
    // The chosen file is not kept as the output file, so each print prompts afresh.
    EXPECT_TRUE(Printer()->OutputFileName.empty()) << "the next print asks again";
  }
  SetDisplayDriver(std::move(before));
}

// ============================================================================================
// preview
// ============================================================================================

TEST_F(PlotOutput, PreviewPagesKeepThePapersShapeAndThePlotsProportions) {
  auto* preview = TCustomForm::Create<TiPlotPreviewForm>(Application);
  preview->SetPlot(plot);
  const struct {
    int32_t index;
    double w, h;  // millimetres
  } papers[] = {{0, 215.9, 279.4}, {1, 215.9, 355.6}, {2, 297, 420}, {3, 210, 297}, {4, 148, 210}, {7, 215.9, 279.4}};
  for (const auto& p : papers)
    for (int32_t orientation : {0, 1}) {
      SCOPED_TRACE(std::to_string(p.index) + " " + std::to_string(orientation));
      preview->PaperSizeIndex = p.index;
      preview->Orientation = orientation;
      // The preview box is 800 by 500 and the plot 500 by 200.
      const TiPlotPreviewGeometry g = preview->Geometry(800, 500, 500, 200);
      const double w = g.Page.Right - g.Page.Left, h = g.Page.Bottom - g.Page.Top;
      // Orientation 1 is landscape, so its page is wider than tall: height over width is then the
      // paper's width over its height.
      const double ratio = orientation == 1 ? p.w / p.h : p.h / p.w;
      EXPECT_NEAR(h / w, ratio, 0.01);
      // The page fits within the box less 20 in each direction and touches that limit on one side,
      // within a pixel.
      EXPECT_TRUE(w <= 780 && h <= 480 && (w >= 779 || h >= 479)) << "fills the box less 20";
      const double pw = g.Picture.Right - g.Picture.Left, ph = g.Picture.Bottom - g.Picture.Top;
      EXPECT_NEAR(pw / ph, 2.5, 0.05) << "the plot keeps its proportions";
      // The picture starts 1 in (one Dpi of preview pixels) inside the page's left and top edges;
      // its far edges may overrun the 1 in margin by at most one pixel.
      EXPECT_EQ(g.Picture.Left, g.Page.Left + g.Dpi * 1);
      EXPECT_EQ(g.Picture.Top, g.Page.Top + g.Dpi * 1);
      EXPECT_LE(g.Picture.Right, g.Page.Right - g.Dpi + 1);
      EXPECT_LE(g.Picture.Bottom, g.Page.Bottom - g.Dpi + 1);
    }
  preview->Free();
}

TEST_F(PlotOutput, PreviewShowsThePageAndItsSettingsChangeThePlot) {
  // Toolbar 0 is made visible so the preview's paint can be seen to hide it.
  plot->GetToolBar(0)->SetVisible(true);
  // The pair is added before the form is translated, so "Close" shows in German on the preview's
  // button.
  plot->GetTranslationManager()->NewPair("Close", "Schliessen");
  auto* preview = TCustomForm::Create<TiPlotPreviewForm>(Application);
  preview->SetPlot(plot);
  plot->Master()->TranslateForm(preview);
  EXPECT_EQ(preview->CloseButton->GetCaption(), "Schliessen");
  EXPECT_EQ(preview->GetCaption(), "Tarvik Plot Preview");
  preview->SetBounds(10, 10, 836, 563);
  plot->Paints.clear();
  preview->Show();
  ui_test::Pump();
  ASSERT_FALSE(plot->Paints.empty());
  // While the preview paints, toolbar 0 is hidden and toolbar 1 stays; afterwards toolbar 0 is
  // visible again.
  EXPECT_EQ(plot->Paints.back().ToolBars, (std::vector<bool>{false, true})) << "the preview hides toolbar 0 only";
  EXPECT_TRUE(plot->GetToolBar(0)->GetVisible());
  ASSERT_GE(events.size(), 2u);
  // The preview raises the print events itself, and Who names the preview form as their sender.
  EXPECT_EQ(events[0], "preview before");
  EXPECT_EQ(events[1], "preview after");

  const auto screen = [&](int x, int y) {
    const TPoint p = preview->Preview->ClientToScreen({x, y});
    // Each value is masked to 24 bits, so the checks below ignore the top byte.
    return ComposeScreen().Row(p.Y)[p.X] & 0xFFFFFF;
  };
  TiPlotPreviewGeometry g =
      preview->Geometry(preview->Preview->Width(), preview->Preview->Height(), plot->Width(), plot->Height());
  EXPECT_EQ(screen(g.Page.Left + 3, g.Page.Top + 3), 0xFFFFFFu) << "the page";
  // Black just beyond the page's bottom-right corner is its drop shadow.
  EXPECT_EQ(screen(g.Page.Right + 3, g.Page.Bottom + 3), 0u) << "its shadow";
  EXPECT_EQ(screen((g.Picture.Left + g.Picture.Right) / 2, g.Picture.Top + 2), 0x00C000u) << "the plot";
  EXPECT_TRUE(SaveWindowPng(preview->GetHandle(), OutputPath("plot_print_preview.png")));

  // Settings: A3 portrait with new margins and name; the paper stays with the preview.  The
  // window's lists are translated too.
  plot->GetTranslationManager()->NewPair("Landscape", "Quer");
  plot->GetTranslationManager()->NewPair("Legal", "US Legal");
  plot->GetTranslationManager()->NewPair("Margin", "Rand");
  // The settings window runs modally, so its answers are given from the idle handler. The handler
  // skips the window once it has a modal result, so it answers only once.
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* s = dynamic_cast<TiPlotPreviewSettingsForm*>(Screen->CustomForms(i))) {
        if (!s->GetVisible() || s->GetModalResult() != mrNone) continue;
        EXPECT_EQ(s->PrintMarginLeftEdit->GetAsFloat(), 1.0);
        EXPECT_EQ(s->PrintOrientationRadioGroup->GetAsInteger(), 1);
        EXPECT_EQ(s->PrintDocumentNameEdit->GetAsString(), "Untitled");
        EXPECT_EQ(s->PrintOrientationRadioGroup->GetItems()->Strings(1), "Quer");
        EXPECT_EQ(s->PrintPaperSizeComboBox->GetItems()->Strings(1), "US Legal");
        EXPECT_EQ(s->PrinterMarginGroupBox->GetCaption(), "Rand");
        s->PrintMarginLeftEdit->SetAsString("0.5");
        s->PrintMarginTopEdit->SetAsString("x");  // no number: 0
        s->PrintOrientationRadioGroup->SetAsInteger(0);
        s->PrintDocumentNameEdit->SetAsString("Run 7");
        // Paper index 2 is the 297 by 420 mm paper from the table in the previous test.
        s->PrintPaperSizeComboBox->SetAsInteger(2);
        s->SetModalResult(mrOk);
      }
  });
  preview->SettingsButtonClick(preview->SettingsButton);
  Application->OnIdle = nullptr;
  EXPECT_EQ(plot->GetPrintMarginLeft(), 0.5);
  EXPECT_EQ(plot->GetPrintMarginTop(), 0.0);
  EXPECT_EQ(plot->GetPrintOrientation(), poPortrait);
  EXPECT_EQ(plot->GetPrintDocumentName(), "Run 7");
  // The paper choice goes to the preview, not to the plot.
  EXPECT_EQ(preview->PaperSizeIndex, 2);
  ui_test::Pump();
  g = preview->Geometry(preview->Preview->Width(), preview->Preview->Height(), plot->Width(), plot->Height());
  // Height over width now matches 420/297, the portrait shape of the chosen paper.
  EXPECT_NEAR(double(g.Page.Bottom - g.Page.Top) / (g.Page.Right - g.Page.Left), 420.0 / 297, 0.01);
  EXPECT_TRUE(SaveWindowPng(preview->GetHandle(), OutputPath("plot_print_preview_a3.png")));

  // Close ends the modal run.
  preview->Hide();
  // Clicking Close from the idle handler ends the modal run with mrOk.
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    preview->CloseButton->Click();
  });
  EXPECT_EQ(preview->ShowModal(), mrOk);
  Application->OnIdle = nullptr;
  preview->Free();
}

TEST_F(PlotOutput, PrintPreviewRunsModallyAndGoes) {
  // The form count is taken first, so the check at the end shows that the preview was freed after
  // it closed.
  const int32_t forms = Screen->CustomFormCount();
  bool seen = false;
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    for (int32_t i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* p = dynamic_cast<TiPlotPreviewForm*>(Screen->CustomForms(i))) {
        // The preview must be visible and attached to this plot while PrintPreview is still
        // running.
        seen = p->GetVisible() && p->GetPlot() == plot;
        p->CloseButton->Click();
      }
  });
  plot->PrintPreview();
  Application->OnIdle = nullptr;
  EXPECT_TRUE(seen);
  EXPECT_EQ(Screen->CustomFormCount(), forms);
}

}  // namespace
