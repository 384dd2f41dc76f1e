// The printer: its list and device modes over an injected print service, documents written as
// PDF (checked by rendering them back), and a job through a private print service.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/os/user/DisplayDriver.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Printers.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/HomeFolder.h"
#include "tests/support/InstalledFonts.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Ppm.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/SeenScreen.h"
#include "tests/support/SessionLanguage.h"

namespace {

namespace fs = std::filesystem;

using FakeSystem = FakePrintSystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrintSystem(system);
    folder = fs::path(::testing::TempDir()) / ("prn-" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    SetPrintSystem(nullptr);
    fs::remove_all(folder);
  }
  // Selects the named printer at the given resolution.
  void Select(TPrinter& p, const char* name, int dpi) {
    p.SetPrinterIndex(p.GetPrinters()->IndexOf(name));
    char device[80];
    HGLOBAL mode = nullptr;
    p.GetPrinter(device, nullptr, nullptr, mode);
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode));
    dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    dm->dmPrintQuality = dm->dmYResolution = int16_t(dpi);
    GlobalUnlock(mode);
    p.SetPrinter(device, nullptr, nullptr, mode);
  }
  std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
  fs::path folder;
};

TEST_F(PrinterTest, ListsPrintersWithTheirPapersAndDeviceModes) {
  TPrinter p;
  ASSERT_EQ(p.GetPrinters()->Count(), 2);
  EXPECT_EQ(p.GetPrinters()->Strings(1), kPdfPrinterName) << "the PDF printer always comes last";
  EXPECT_EQ(p.GetPrinterIndex(), 0) << "the service's default";
  WORD codes[8] = {};
  char names[8 * 64] = {};
  ASSERT_EQ(DeviceCapabilities("Office", nullptr, DC_PAPERS, reinterpret_cast<char*>(codes), nullptr), 2);
  ASSERT_EQ(DeviceCapabilities("Office", nullptr, DC_PAPERNAMES, names, nullptr), 2);
  EXPECT_EQ(codes[1], DMPAPER_A4);
  EXPECT_STREQ(names + 64, "A4");
  EXPECT_EQ(DeviceCapabilities("Nowhere", nullptr, DC_PAPERS, nullptr, nullptr), -1);

  // A4 at 600 dpi less the margins (5, 4, 3, 2 mm); landscape turns sheet and margins.
  EXPECT_EQ(GetDeviceCaps(p.GetHandle(), PHYSICALWIDTH), 4961);
  EXPECT_EQ(GetDeviceCaps(p.GetHandle(), PHYSICALOFFSETX), 118);
  EXPECT_EQ(p.GetPageWidth(), 4961 - 118 - 71);
  EXPECT_EQ(p.GetPageHeight(), 7016 - 94 - 47);
  p.SetOrientation(poLandscape);
  EXPECT_EQ(p.GetOrientation(), poLandscape);
  EXPECT_EQ(GetDeviceCaps(p.GetHandle(), PHYSICALWIDTH), 7016);
  EXPECT_EQ(GetDeviceCaps(p.GetHandle(), PHYSICALOFFSETX), 94);
  EXPECT_EQ(GetDeviceCaps(p.GetHandle(), PHYSICALOFFSETY), 71);
  EXPECT_EQ(GetDeviceCaps(p.GetHandle(), LOGPIXELSY), 600);
  p.SetCopies(500);
  EXPECT_EQ(p.GetCopies(), 99) << "capped at the printer's most";

  // The device mode of a printer: defaults, changed fields, no driver dialog.
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinter("Office", &h, nullptr));
  DEVMODEA in, out;
  in.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  in.dmPaperSize = DMPAPER_LETTER;
  in.dmOrientation = 7;  // not an orientation: ignored
  EXPECT_EQ(DocumentProperties(nullptr, h, "Office", nullptr, nullptr, 0), LONG(sizeof(DEVMODEA)));
  EXPECT_EQ(DocumentProperties(nullptr, h, "Office", &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(out.dmPaperWidth, 2159);
  EXPECT_EQ(out.dmOrientation, DMORIENT_PORTRAIT);
  in.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;  // a custom sheet
  in.dmPaperWidth = 1000;
  in.dmPaperLength = 1500;
  EXPECT_EQ(DocumentProperties(nullptr, h, "Office", &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_USER);
  EXPECT_EQ(out.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH);
  EXPECT_EQ(DocumentProperties(nullptr, h, "Office", &out, &in, DM_IN_PROMPT | DM_OUT_BUFFER), -1);
  EXPECT_TRUE(ClosePrinter(h));
  EXPECT_FALSE(OpenPrinter("Nowhere", &h, nullptr));
}

TEST_F(PrinterTest, SelectionAndDocumentErrors) {
  TPrinter p;
  EXPECT_THROW(p.SetPrinterIndex(7), EPrinter);
  EXPECT_THROW(p.SetPrinter("Nowhere", nullptr, nullptr, nullptr), EPrinter);
  EXPECT_THROW(p.NewPage(), EPrinter);
  EXPECT_THROW(p.EndDoc(), EPrinter);
  p.OutputFileName = (folder / "missing-folder" / "x.pdf").string();
  p.SetPrinterIndex(1);
  p.BeginDoc();
  EXPECT_THROW(p.BeginDoc(), EPrinter);
  EXPECT_THROW(p.SetOrientation(poLandscape), EPrinter) << "not while printing";
  try {
    p.EndDoc();
    ADD_FAILURE() << "a file that cannot be written must fail the document";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message.find("x.pdf"), std::string::npos) << e.Message;
  }
  EXPECT_FALSE(p.GetPrinting());
  EXPECT_FALSE(fs::exists(folder / "missing-folder"));
}

TEST_F(PrinterTest, QueueJobsGoToTheServiceAsPdf) {
  TPrinter p;
  Select(p, "Office", 72);
  p.SetCopies(3);
  p.Title = "Job";
  p.BeginDoc();
  p.GetCanvas()->Rectangle(10, 10, 50, 50);
  p.EndDoc();
  ASSERT_EQ(system->submitted.size(), 1u);
  EXPECT_EQ(system->submitted[0], "Office 3 %PDF");
  EXPECT_THROW(p.Abort(), EPrinter) << "not printing";
  p.BeginDoc();
  p.Abort();
  EXPECT_TRUE(p.GetAborted());
  EXPECT_FALSE(p.GetPrinting());
  EXPECT_EQ(system->submitted.size(), 1u) << "an aborted document is not sent";
}

TEST_F(PrinterTest, TwoPagesToThePdfPrinterRenderBackInPlace) {
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  system->withOffice = false;
  TPrinter p;
  ASSERT_EQ(p.GetPrinters()->Count(), 1);
  Select(p, kPdfPrinterName, 100);
  p.OutputFileName = (folder / "two pages.pdf").string();
  p.Title = "Two pages";
  p.BeginDoc();
  EXPECT_EQ(p.GetPageWidth(), 827) << "A4 at 100 dpi";
  TCanvas* c = p.GetCanvas();
  c->GetBrush()->SetColor(clRed);
  c->FillRect(TRect{100, 100, 300, 200});
  p.NewPage();
  EXPECT_EQ(p.GetPageNumber(), 2);
  c->GetBrush()->SetColor(clBlue);
  c->FillRect(TRect{200, 400, 400, 600});
  p.EndDoc();

  std::ifstream pdf(p.OutputFileName, std::ios::binary);
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  std::string cmd = "pdftoppm -r 100 '" + p.OutputFileName + "' '" + (folder / "page").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TPpm one, two;
  ASSERT_TRUE(ReadPpm(folder / "page-1.ppm", one));
  ASSERT_TRUE(ReadPpm(folder / "page-2.ppm", two));
  EXPECT_EQ(one.W, 827);
  EXPECT_EQ(one.H, 1169);
  struct Probe {
    const TPpm* page;
    int x, y;
    uint32_t rgb;
  } probes[] = {{&one, 102, 102, 0xFF0000}, {&one, 297, 197, 0xFF0000}, {&one, 97, 150, 0xFFFFFF},
                {&one, 303, 150, 0xFFFFFF}, {&one, 300, 500, 0xFFFFFF}, {&two, 300, 500, 0x0000FF},
                {&two, 203, 403, 0x0000FF}, {&two, 150, 150, 0xFFFFFF}, {&two, 405, 500, 0xFFFFFF}};
  for (const Probe& pr : probes)
    EXPECT_EQ(pr.page->At(pr.x, pr.y), pr.rgb)
        << "page " << (pr.page == &one ? 1 : 2) << " at " << pr.x << "," << pr.y;
}

// Pages reach the PDF file as drawing: text that extracts as text, fills cut by the clip region,
// and an image only where the page holds a picture.
TEST_F(PrinterTest, PdfPagesAreDrawingWithTheirTextClipsAndPictures) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  system->withOffice = false;
  TPrinter p;
  Select(p, kPdfPrinterName, 100);
  const fs::path pdf = folder / "drawing.pdf";
  p.OutputFileName = pdf.string();
  p.BeginDoc();
  TCanvas* c = p.GetCanvas();
  c->GetFont()->SetName("Arial");
  c->GetFont()->SetSize(12);
  c->TextOut(100, 100, "Volts 12.500 NoPass");
  HRGN clip = CreateRectRgn(200, 300, 300, 400);
  SelectClipRgn(c->GetHandle(), clip);
  DeleteObject(clip);
  c->GetBrush()->SetColor(clRed);
  c->FillRect(TRect{100, 300, 400, 400});
  SelectClipRgn(c->GetHandle(), nullptr);
  TBitmap picture;
  picture.SetWidth(4);
  picture.SetHeight(4);
  picture.GetCanvas()->GetBrush()->SetColor(clBlue);
  picture.GetCanvas()->FillRect(TRect{0, 0, 4, 4});
  c->StretchDraw(TRect{500, 500, 600, 600}, &picture);
  p.NewPage();
  c->TextOut(100, 100, "Second page");
  p.EndDoc();

  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Volts 12.500 NoPass"), std::string::npos) << text;
  EXPECT_NE(text.find("Second page"), std::string::npos) << text;
  EXPECT_EQ(PdfImageCount(pdf), 1) << "the picture, and nothing else, is an image";
  const std::string cmd =
      "pdftoppm -r 100 -f 1 -l 1 '" + pdf.string() + "' '" + (folder / "drawing").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TPpm page;
  ASSERT_TRUE(ReadPpm(folder / "drawing-1.ppm", page));
  struct Probe {
    int x, y;
    uint32_t rgb;
  } probes[] = {{250, 350, 0xFF0000}, {202, 302, 0xFF0000}, {150, 350, 0xFFFFFF},
                {350, 350, 0xFFFFFF}, {550, 550, 0x0000FF}, {650, 550, 0xFFFFFF}};
  for (const Probe& pr : probes) EXPECT_EQ(page.At(pr.x, pr.y), pr.rgb) << "at " << pr.x << "," << pr.y;
}

// A name with characters the printer font lacks prints in the face that has them: the file
// carries that face and its text reads back as the name.
TEST_F(PrinterTest, CharactersTheFontLacksPrintFromAFaceThatHasThem) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string family = FamilyHaving("65e5 672c");
  if (family.empty()) GTEST_SKIP() << "no installed font has 日本 (fonts-ipafont-gothic)";
  TPrinter p;
  Select(p, kPdfPrinterName, 300);
  const fs::path pdf = folder / "name.pdf";
  p.OutputFileName = pdf.string();
  p.BeginDoc();
  TCanvas* c = p.GetCanvas();
  c->GetFont()->SetName("Arial");
  c->GetFont()->SetSize(12);
  const std::u16string name = u"/home/\u0142ukasz/日本/Config.dat";
  TextOutW(c->GetHandle(), 100, 100, name.data(), int(name.size()));
  p.EndDoc();

  EXPECT_NE(PdfText(pdf).find("/home/\xC5\x82ukasz/\xE6\x97\xA5\xE6\x9C\xAC/Config.dat"), std::string::npos)
      << PdfText(pdf);
  const std::string fonts = PdfToolOutput("pdffonts '" + pdf.string() + "' 2>/dev/null");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(family), std::string::npos) << fonts;
}

// A document's title reaches the PDF file and the print service's job as the UTF-8 they take:
// the page's letters and escaped characters as themselves, a byte that was no UTF-8 as U+FFFD.  A
// queue the service names in UTF-8 is listed in the program's text and gets its jobs by its name.
TEST_F(PrinterTest, TitlesAndQueueNamesReachThePdfAndTheServiceAsUtf8) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  system->name = "B\xC3\xBCro";  // Büro
  const struct {
    std::string sys, shown;  // the title as the system held it, and as the file and the job show it
  } cases[] = {
      {"Messung_M\xC3\xBCller", "Messung_M\xC3\xBCller"},
      {"\xCE\x9C\xCE\xAD\xCF\x84\xCF\x81\xCE\xB7\xCF\x83\xCE\xB7 \xE6\xB8\xAC\xE5\xAE\x9A",  // Μέτρηση 測定
       "\xCE\x9C\xCE\xAD\xCF\x84\xCF\x81\xCE\xB7\xCF\x83\xCE\xB7 \xE6\xB8\xAC\xE5\xAE\x9A"},
      {"Rohdaten \xFF", "Rohdaten \xEF\xBF\xBD"},
  };
  TPrinter p;
  ASSERT_EQ(p.GetPrinters()->IndexOf("B\xFCro"), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    p.Title = FileNameFromSys(c.sys);
    const fs::path pdf = folder / "titled.pdf";
    p.OutputFileName = pdf.string();
    Select(p, kPdfPrinterName, 72);
    p.BeginDoc();
    p.GetCanvas()->TextOut(100, 100, p.Title);
    p.EndDoc();
    EXPECT_EQ(PdfTitle(pdf), c.shown);
    EXPECT_NE(PdfText(pdf).find(c.shown), std::string::npos) << PdfText(pdf);
    fs::remove(pdf);

    p.OutputFileName.clear();
    Select(p, "B\xFCro", 72);
    p.BeginDoc();
    p.EndDoc();
    ASSERT_FALSE(system->jobNames.empty());
    EXPECT_EQ(system->jobNames.back(), c.shown);
    EXPECT_EQ(system->submitted.back(), "B\xC3\xBCro 1 %PDF");
  }
}

// Failures that the print service or the PDF file report are told in the session's language, the
// service's own reason kept after it.
TEST_F(PrinterTest, PrintFailuresSpeakTheSessionsLanguage) {
  const TSessionLanguage german("de_DE.UTF-8");
  TPrinter p;
  auto failure = [&p] {
    try {
      p.BeginDoc();
      p.EndDoc();
    } catch (const EPrinter& e) {
      return e.Message;
    }
    return AnsiString("no failure");
  };
  system->refusal =
      "Warteschlange \xE2\x80\x9E"
      "B\xC3\xBCro\xE2\x80\x9C angehalten";  // „Büro“
  Select(p, "Office", 72);
  EXPECT_EQ(failure(),
            "Das Drucken ist fehlgeschlagen: Der Druckdienst hat den Auftrag abgelehnt: "
            "Warteschlange \x84"
            "B\xFCro\x93 angehalten");

  const fs::path pdf = folder / "full.pdf";
  p.OutputFileName = pdf.string();
  Select(p, kPdfPrinterName, 72);
  const TSaveWriteFault previous = SetSaveWriteFault([](const AnsiString&) { return ENOSPC; });
  const AnsiString full = failure();
  SetSaveWriteFault(previous);
  EXPECT_EQ(full.rfind("Das Drucken ist fehlgeschlagen: die PDF-Datei \"" + pdf.string() +
                           "\" konnte nicht geschrieben werden (",
                       0),
            0u)
      << full;
  EXPECT_NE(full.find("); eine fr\xFChere Datei dieses Namens bleibt unver\xE4ndert"), std::string::npos)
      << full;
  EXPECT_FALSE(fs::exists(pdf));
}

// A document given up after some of its pages were written leaves nothing: no file, no
// half-written temporary beside it.
TEST_F(PrinterTest, AnAbortedDocumentLeavesNoFile) {
  system->withOffice = false;
  TPrinter p;
  Select(p, kPdfPrinterName, 100);
  p.OutputFileName = (folder / "aborted.pdf").string();
  p.BeginDoc();
  for (int i = 0; i < 3; ++i) {
    p.GetCanvas()->TextOut(100, 100, "page");
    p.NewPage();
  }
  p.Abort();
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PrinterTest, ACanvasMadeAfterTheHandleDrawsOnIt) {
  system->withOffice = false;
  TPrinter p;
  Select(p, kPdfPrinterName, 100);
  // Device metrics first, as a caller sizing its page does; the canvas comes with BeginDoc.
  EXPECT_EQ(GetDeviceCaps(p.GetHandle(), LOGPIXELSX), 100);
  p.OutputFileName = (folder / "metrics first.pdf").string();
  p.BeginDoc();
  EXPECT_EQ(p.GetCanvas()->GetHandle(), p.GetHandle());
  EXPECT_NO_THROW(p.GetCanvas()->FillRect(TRect{10, 10, 20, 20}));
  p.EndDoc();
  EXPECT_TRUE(fs::exists(p.OutputFileName));
}

TEST_F(PrinterTest, PdfPrinterDefaultsToAFreeNameInTheDocumentsFolder) {
  THomeFolder home(folder);
  // Without a documents folder, the home folder.
  EXPECT_EQ(DefaultPdfOutput("a/b"), (folder / "a_b.pdf").string());
  const fs::path docs = folder / "Documents";
  fs::create_directories(docs);
  EXPECT_EQ(DefaultPdfOutput("  "), (docs / "Document.pdf").string());
  std::ofstream(docs / "Report.pdf") << "kept";
  std::ofstream(docs / "Report (2).pdf") << "kept";
  EXPECT_EQ(DefaultPdfOutput("Report"), (docs / "Report (3).pdf").string());

  // The numbered names of a path, and the first free one: a dangling link is not free either.
  fs::create_symlink(folder / "nowhere", folder / "link.pdf");
  fs::create_directories(folder / "v1.2");
  std::ofstream(folder / "v1.2" / "notes") << "x";
  std::ofstream(folder / ".pdf") << "x";
  struct Case {
    fs::path path;
    const char* numbered;  // the 4th of the series
    const char* free;
  } cases[] = {
      {folder / "new.pdf", "new (4).pdf", "new.pdf"},
      {docs / "Report.pdf", "Report (4).pdf", "Report (3).pdf"},
      {folder / "link.pdf", "link (4).pdf", "link (2).pdf"},
      {folder / "v1.2" / "notes", "notes (4)", "notes (2)"},
      {folder / ".pdf", ".pdf (4)", ".pdf (2)"},
  };
  for (const Case& c : cases) {
    const std::string dir = c.path.parent_path().string() + "/";
    EXPECT_EQ(NumberedFileName(c.path.string(), 4), dir + c.numbered);
    EXPECT_EQ(FreeFileName(c.path.string()), dir + c.free);
  }
}

// The PDF printer's file: asked on a screen (the free name offered, the overwrite prompt before
// a file is replaced, Cancel printing nothing), taken without one, never asked when a file is set
// or for a queue.  The answer is what the user would do in the dialog and in its prompt.
TEST_F(PrinterTest, PdfPrinterAsksWhereToSaveOnAScreen) {
  THomeFolder home(folder);
  const fs::path docs = folder / "Documents";
  fs::create_directories(docs);
  std::ofstream(docs / "Plot.pdf") << "the report printed before";
  struct Case {
    const char* name;
    bool screen, queue, fileSet;
    const char* typed;      // the name the user types into the dialog; nullptr: Cancel
    TModalResult replace;   // the answer to the overwrite prompt (mrNone: not asked)
    const char* expected;   // the document's file in Documents; nullptr: nothing printed
  } cases[] = {
      {"headless", false, false, false, "", mrNone, "Plot (2).pdf"},
      {"offered name", true, false, false, "", mrNone, "Plot (2).pdf"},
      {"typed name", true, false, false, "mine", mrNone, "mine.pdf"},
      {"replace: no", true, false, false, "Plot.pdf", mrNo, nullptr},
      {"replace: yes", true, false, false, "Plot.pdf", mrYes, "Plot.pdf"},
      {"cancel", true, false, false, nullptr, mrNone, nullptr},
      {"file set", true, false, true, nullptr, mrNone, "set.pdf"},
      {"queue", true, true, false, nullptr, mrNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TDisplayDriver> before = SetDisplayDriver(c.screen ? std::make_unique<TSeenScreen>() : nullptr);
    std::vector<std::string> asked;
    TDialogResponder responder = SetDialogResponder([&](TObject* d) -> TModalResult {
      if (auto* save = dynamic_cast<TSaveDialog*>(d)) {
        asked.push_back("save " + save->GetInitialDir() + "/" + save->GetFileName());
        if (!c.typed) return mrCancel;
        if (*c.typed) save->SetFileName(c.typed);
        return mrOk;
      }
      if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) {
        asked.push_back("box " + box->Request.Text);
        return c.replace;
      }
      return mrNone;
    });
    TPrinter p;
    p.SetPrinterIndex(c.queue ? 0 : 1);
    p.Title = "Plot";
    if (c.fileSet) p.OutputFileName = (docs / "set.pdf").string();
    const bool go = p.ChooseOutputFile();
    if (go) {
      p.BeginDoc();
      p.GetCanvas()->Rectangle(10, 10, 100, 100);
      p.EndDoc();
    }
    SetDialogResponder(responder);
    SetDisplayDriver(std::move(before));
    EXPECT_EQ(go, c.expected != nullptr);
    if (c.expected) {
      EXPECT_EQ(p.GetDocumentFile(), *c.expected ? (docs / c.expected).string() : "");
      EXPECT_EQ(p.OutputFileName, c.queue ? "" : p.GetDocumentFile()) << "the choice stays until the caller clears it";
    }
    std::vector<std::string> expectedAsks;
    if (c.screen && !c.fileSet && !c.queue) expectedAsks.push_back("save " + docs.string() + "/Plot (2).pdf");
    if (c.replace != mrNone) expectedAsks.push_back("box " + (docs / "Plot.pdf").string() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(asked, expectedAsks);
    std::ifstream old(docs / "Plot.pdf");
    std::string head(5, '\0');
    old.read(head.data(), 5);
    EXPECT_EQ(head, c.replace == mrYes ? "%PDF-" : "the r") << "the file printed before";
    if (c.replace == mrYes) std::ofstream(docs / "Plot.pdf") << "the report printed before";
    for (const char* made : {"Plot (2).pdf", "mine.pdf", "set.pdf"}) fs::remove(docs / made);
  }
  // Nobody asked before BeginDoc: it asks itself, and a cancel there is the silent EAbort.
  std::unique_ptr<TDisplayDriver> before = SetDisplayDriver(std::make_unique<TSeenScreen>());
  TDialogResponder responder = SetDialogResponder([](TObject*) { return mrCancel; });
  TPrinter p;
  p.SetPrinterIndex(1);
  EXPECT_THROW(p.BeginDoc(), EAbort);
  EXPECT_FALSE(p.GetPrinting());
  SetDialogResponder(responder);
  SetDisplayDriver(std::move(before));
}

// The PDF save offers the documents folder until the user chose another, then that one with a
// free name there.
TEST_F(PrinterTest, PdfPrinterOffersTheFolderLastChosen) {
  THomeFolder home(folder);
  const fs::path docs = folder / "Documents", mine = folder / "mine";
  fs::create_directories(docs);
  fs::create_directories(mine);
  std::ofstream(mine / "Plot.pdf") << "kept";
  std::unique_ptr<TDisplayDriver> before = SetDisplayDriver(std::make_unique<TSeenScreen>());
  std::vector<std::string> offered;
  std::string answer;
  TDialogResponder responder = SetDialogResponder([&](TObject* d) -> TModalResult {
    auto* save = dynamic_cast<TSaveDialog*>(d);
    if (!save) return mrNo;
    offered.push_back(save->GetInitialDir() + "/" + save->GetFileName());
    if (!answer.empty()) save->SetFileName(answer);
    return mrOk;
  });
  for (const std::string& typed : {(mine / "first.pdf").string(), std::string()}) {
    answer = typed;
    TPrinter p;
    p.SetPrinterIndex(1);
    p.Title = "Plot";
    EXPECT_TRUE(p.ChooseOutputFile());
  }
  SetDialogResponder(responder);
  SetDisplayDriver(std::move(before));
  EXPECT_EQ(offered,
            (std::vector<std::string>{docs.string() + "/Plot.pdf", mine.string() + "/Plot (2).pdf"}));
}

// Without a screen, printing the same title twice keeps both files.
TEST_F(PrinterTest, PdfPrinterHeadlessNeverReplacesAFile) {
  THomeFolder home(folder);
  fs::create_directories(folder / "Documents");
  TPrinter p;
  p.SetPrinterIndex(1);
  p.Title = "Untitled";
  for (int i = 0; i < 2; ++i) {
    p.BeginDoc();
    p.EndDoc();
  }
  EXPECT_EQ(p.GetDocumentFile(), (folder / "Documents" / "Untitled (2).pdf").string());
  EXPECT_TRUE(fs::exists(folder / "Documents" / "Untitled.pdf"));
  EXPECT_TRUE(p.OutputFileName.empty());
}

// Two copies that took one free name each keep their report, and a further document of a print
// (a paper change numbers it) passes over a file already at its name; each says the name written.
TEST_F(PrinterTest, PdfFilesTakenMeanwhileAreNotReplaced) {
  THomeFolder home(folder);
  const fs::path docs = folder / "Documents";
  fs::create_directories(docs);
  TPrinter one, two;
  for (TPrinter* p : {&one, &two}) {
    p->SetPrinterIndex(1);
    p->Title = "Untitled";
  }
  {
    TPrintOutputFile first(&one), second(&two);
    ASSERT_TRUE(first.Choose());
    ASSERT_TRUE(second.Choose());
    EXPECT_EQ(one.OutputFileName, two.OutputFileName) << "both offered the free name";
    one.BeginDoc();
    two.BeginDoc();
    two.GetCanvas()->Rectangle(10, 10, 100, 100);
    one.EndDoc();
    two.EndDoc();
    EXPECT_EQ(one.GetDocumentFile(), (docs / "Untitled.pdf").string());
    EXPECT_EQ(two.GetDocumentFile(), (docs / "Untitled (2).pdf").string());

    std::ofstream(docs / "Untitled (3).pdf") << "the user's";
    one.OutputFileName = NumberedFileName(one.GetDocumentFile(), 3);
    one.BeginDoc();
    one.EndDoc();
    EXPECT_EQ(one.GetDocumentFile(), (docs / "Untitled (4).pdf").string());
  }
  EXPECT_NE(save_faults::FileBytes(docs / "Untitled.pdf"), save_faults::FileBytes(docs / "Untitled (2).pdf"));
  EXPECT_EQ(save_faults::FileBytes(docs / "Untitled (3).pdf"), "the user's");
  EXPECT_EQ(save_faults::FolderNames(docs), (std::vector<std::string>{"Untitled (2).pdf", "Untitled (3).pdf",
                                                                      "Untitled (4).pdf", "Untitled.pdf"}));
}

// The PDF writer touches nothing beside its file (a browser's download in progress there), and a
// full disk leaves nothing of the document.
TEST_F(PrinterTest, PdfWriterLeavesWhatIsBesideItsFile) {
  std::ofstream(folder / "x.pdf.part") << "a download in progress";
  TPrintDocument document;
  document.Pages.resize(2);
  std::string error;
  EXPECT_TRUE(WritePdfDocument(document, (folder / "x.pdf").string(), error)) << error;
  TSaveWriteFault previous = SetSaveWriteFault([](const AnsiString&) { return ENOSPC; });
  EXPECT_FALSE(WritePdfDocument(document, (folder / "y.pdf").string(), error));
  SetSaveWriteFault(previous);
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(save_faults::FolderNames(folder), (std::vector<std::string>{"x.pdf", "x.pdf.part"}));
  EXPECT_EQ(save_faults::FileBytes(folder / "x.pdf.part"), "a download in progress");
}

// Where the files went: a box on a screen naming each full path, nothing without a screen.
TEST_F(PrinterTest, SaysWhereTheFilesWent) {
  std::vector<std::string> boxes;
  TDialogResponder responder = SetDialogResponder([&](TObject* d) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) boxes.push_back(box->Request.Text);
    return mrOk;
  });
  AnnouncePrintedFiles({"/home/u/Documents/Report.pdf"});
  EXPECT_TRUE(boxes.empty()) << "no screen, nobody to tell";
  std::unique_ptr<TDisplayDriver> before = SetDisplayDriver(std::make_unique<TSeenScreen>());
  AnnouncePrintedFiles({});
  AnnouncePrintedFiles({"/home/u/Documents/Report.pdf"});
  AnnouncePrintedFiles({"/tmp/R.pdf", "/tmp/R (2).pdf"});
  SetDisplayDriver(std::move(before));
  SetDialogResponder(responder);
  EXPECT_EQ(boxes, (std::vector<std::string>{"The PDF file was saved as\n/home/u/Documents/Report.pdf",
                                             "The PDF files were saved as\n/tmp/R.pdf\n/tmp/R (2).pdf"}));
}

}  // namespace

namespace {

TEST(PrintService, OnePageThroughAPrivateCupsd) {
  fs::path dir = fs::path("/tmp") / ("pl-cups-" + std::to_string(getpid()));  // short: a socket path
  fs::remove_all(dir);
  {
    PrivateCups cups(dir);
    std::string why = cups.Start();
    if (!why.empty()) {
      fs::remove_all(dir);
      GTEST_SKIP() << why;
    }
    SetPrintSystem(nullptr);
    TPrinter p;
    int32_t q = p.GetPrinters()->IndexOf("q");
    ASSERT_GE(q, 0) << "the private queue is listed";
    p.SetPrinterIndex(q);
    p.Title = "Messung_M\xFCller";
    p.BeginDoc();
    p.GetCanvas()->Rectangle(100, 100, 400, 300);
    p.EndDoc();
    for (int i = 0; i < 200 && !(fs::exists(cups.Output()) && fs::file_size(cups.Output()) > 0); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream job(cups.Output(), std::ios::binary);
    std::string head(5, '\0');
    job.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-") << "the job reached the queue's device as PDF";
    std::ifstream title(cups.OutputTitle(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(title), {}), "Messung_M\xC3\xBCller")
        << "the job's name, as the service shows it";
  }
  fs::remove_all(dir);
}

}  // namespace
