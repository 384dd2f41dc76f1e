// Pages written by the PDF writer, read back: how their drawing is stored, what a page far off the
// sheet still prints, how a failure is named, and small text that reads back in whole words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/gdi/Printer.h"
#include "platform/os/print/WinSpool.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Ppm.h"

namespace {

namespace fs = std::filesystem;

using PageDrawing = std::function<void(HDC)>;

// The recorded pages of a document drawn on an A4 printer at dpi.
TPrintDocument Record(int dpi, const std::vector<PageDrawing>& pages) {
  struct Collect : IPrintService {
    TPrintDocument document;
    bool PrintDocument(const TPrintDocument& d) override {
      document = d;
      return true;
    }
  };
  auto service = std::make_shared<Collect>();
  TPrinterDeviceInfo device;
  device.DpiX = device.DpiY = dpi;
  device.PhysicalWidth = device.PrintableWidth = int(std::lround(210 / 25.4 * dpi));
  device.PhysicalHeight = device.PrintableHeight = int(std::lround(297 / 25.4 * dpi));
  HDC dc = CreatePrinterDC(device, service);
  DOCINFOA info;
  info.lpszDocName = "Pages";
  EXPECT_GT(StartDocA(dc, &info), 0);
  for (const PageDrawing& draw : pages) {
    StartPage(dc);
    draw(dc);
    EndPage(dc);
  }
  EndDoc(dc);
  DeleteDC(dc);
  return service->document;
}

class PdfPages : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) / ("pdf-pages-" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  // Writes the document; the file's path, or an empty one with error set.
  fs::path Write(const TPrintDocument& document, const std::string& name) {
    fs::path file = folder / name;
    error.clear();
    return WritePdfDocument(document, file.string(), error) ? file : fs::path();
  }
  fs::path folder;
  std::string error;
};

// A table's cells framed as a report frames them: each side its own line (right, left, bottom,
// top), or each cell one rectangle.
void FramedCells(HDC dc, bool asRectangles) {
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  auto line = [&](int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  for (int row = 0; row < 40; ++row)
    for (int col = 0; col < 5; ++col) {
      int l = 100 + 400 * col, t = 100 + 70 * row, r = l + 400, b = t + 70;
      if (asRectangles) {
        Rectangle(dc, l, t, r + 1, b + 1);
      } else {
        line(r, t, r, b);
        line(l, t, l, b);
        line(l, b, r, b);
        line(l, t, r, t);
      }
    }
}

TEST_F(PdfPages, FramesDrawnAsFourLinesAreWrittenAsRectangles) {
  std::vector<PageDrawing> lines(3, [](HDC dc) { FramedCells(dc, false); }),
      rectangles(3, [](HDC dc) { FramedCells(dc, true); });
  fs::path a = Write(Record(300, lines), "lines.pdf");
  ASSERT_FALSE(a.empty()) << error;
  fs::path b = Write(Record(300, rectangles), "rectangles.pdf");
  ASSERT_FALSE(b.empty()) << error;
  // Written as four lines each, the frames take half as much again.
  EXPECT_LE(double(fs::file_size(a)), 1.05 * double(fs::file_size(b)))
      << fs::file_size(a) << " bytes against " << fs::file_size(b);
}

// A page whose dashed outlines lie tens of millions of pixels off the sheet (beyond the PDF
// library's reach) prints what is on the sheet, and the pages after it print too.
TEST_F(PdfPages, APageDrawnFarOffTheSheetPrintsWhatIsOnIt) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  constexpr int kFar = 67000000;
  auto farOff = [](HDC dc) {
    HPEN dashed = CreatePen(PS_DASH, 1, 0);
    HGDIOBJ oldPen = SelectObject(dc, dashed);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, -kFar, -kFar, kFar, kFar);
    POINT zigzag[] = {{-kFar, 500}, {kFar, 600}, {300, -kFar}, {400, kFar}};
    Polyline(dc, zigzag, 4);
    // A flat ellipse filled red: on the sheet, a band from y 1000 to 2000.
    HBRUSH red = CreateSolidBrush(0x0000FF);
    HGDIOBJ oldBrush = SelectObject(dc, red);
    Ellipse(dc, -kFar, 1000, kFar, 2000);
    SelectObject(dc, oldBrush);
    DeleteObject(red);
    SelectObject(dc, oldPen);
    DeleteObject(dashed);
    TextOutA(dc, 200, 300, "On the sheet", 12);
  };
  fs::path file =
      Write(Record(300, {farOff, [](HDC dc) { TextOutA(dc, 200, 300, "Second page", 11); }}), "far.pdf");
  ASSERT_FALSE(file.empty()) << error;
  const std::string text = PdfText(file);
  EXPECT_NE(text.find("On the sheet"), std::string::npos) << text;
  EXPECT_NE(text.find("Second page"), std::string::npos) << text;
  // Rendered at 30 dpi: a tenth of the printer's pixels.
  const std::string cmd =
      "pdftoppm -r 30 -f 1 -l 1 '" + file.string() + "' '" + (folder / "far").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TPpm page;
  ASSERT_TRUE(ReadPpm(folder / "far-1.ppm", page));
  for (int x : {5, 100, 240}) {
    EXPECT_EQ(page.At(x, 150), 0xFF0000u) << "inside the band at x " << x;
    EXPECT_EQ(page.At(x, 90), 0xFFFFFFu) << "above the band at x " << x;
    EXPECT_EQ(page.At(x, 210), 0xFFFFFFu) << "below the band at x " << x;
  }
}

// A picture of w x h red pixels, drawn over the device rectangle (x, y, cx, cy).
void RedPicture(HDC dc, int w, int h, int x, int y, int cx, int cy) {
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF0000);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  StretchDIBits(dc, x, y, cx, cy, 0, 0, w, h, pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

// A failure of the PDF library itself is named as such, not as a file that could not be written.
TEST_F(PdfPages, AFailureToMakeThePageIsNotCalledAWriteError) {
  auto tooWide = [](HDC dc) {
    // A brush pattern wider than the PDF library takes an image.
    std::vector<uint32_t> pixels(40000, 0xFF0000);
    HBITMAP bitmap = CreateBitmap(40000, 1, 1, 32, pixels.data());
    HBRUSH brush = CreatePatternBrush(bitmap);
    RECT r{0, 0, 2000, 10};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DeleteObject(bitmap);
  };
  EXPECT_TRUE(Write(Record(300, {tooWide}), "wide.pdf").empty());
  EXPECT_EQ(error.find("Cannot write"), std::string::npos) << error;
  EXPECT_NE(error.find("wide.pdf"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder / "wide.pdf"));
}

// A picture wider or taller than the PDF library takes prints all the same, where it stands.
TEST_F(PdfPages, APictureTooBigForThePdfLibraryPrints) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  const fs::path file = Write(Record(300, {[](HDC dc) { RedPicture(dc, 40000, 4, 100, 1000, 2000, 400); },
                                           [](HDC dc) { RedPicture(dc, 3, 33000, 100, 1000, 2000, 400); }}),
                              "big.pdf");
  ASSERT_FALSE(file.empty()) << error;
  const std::string cmd = "pdftoppm -r 30 '" + file.string() + "' '" + (folder / "big").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* page : {"big-1.ppm", "big-2.ppm"}) {
    TPpm ppm;
    ASSERT_TRUE(ReadPpm(folder / page, ppm)) << page;
    // At 30 dpi the picture covers x 10 to 210, y 100 to 140, red as a picture renders (give or
    // take a step).
    auto red = [](uint32_t c) {
      return (c >> 16) >= 0xF0 && ((c >> 8) & 0xFF) <= 0x10 && (c & 0xFF) <= 0x10;
    };
    for (int x : {15, 110, 205})
      EXPECT_TRUE(red(ppm.At(x, 120))) << page << " inside at x " << x << ": " << std::hex << ppm.At(x, 120);
    EXPECT_EQ(ppm.At(110, 90), 0xFFFFFFu) << page << " above";
    EXPECT_EQ(ppm.At(110, 150), 0xFFFFFFu) << page << " below";
    EXPECT_EQ(ppm.At(220, 120), 0xFFFFFFu) << page << " beside";
  }
}

// Text of any face and size, at any resolution, reads back in whole words: the glyphs within a word
// sit where the font's own advances put them, within a small fraction of its size.
TEST_F(PdfPages, SmallTextReadsBackInWholeWords) {
  if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
  const char* const faces[] = {"Arial", "Times New Roman", "Courier New"};
  const int pixels[] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 20};
  auto line = [](const char* face, int px, bool bold) {
    return std::string("Hzchec keyword 12.500 NoPass illimitable ") + face[0] + std::to_string(px) +
           (bold ? "b" : "n");
  };
  for (int dpi : {72, 96, 150, 300, 600}) {
    SCOPED_TRACE(dpi);
    // A page a face.
    std::vector<PageDrawing> pages;
    for (const char* face : faces)
      pages.push_back([&, face](HDC dc) {
        int y = 20;
        for (int px : pixels)
          for (bool bold : {false, true}) {
            HFONT font = CreateFontA(-px, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
            HGDIOBJ old = SelectObject(dc, font);
            const std::string text = line(face, px, bold);
            TextOutA(dc, 10, y, text.c_str(), int(text.size()));
            SelectObject(dc, old);
            DeleteObject(font);
            y += px + px / 3 + 2;
          }
      });
    fs::path file = Write(Record(dpi, pages), "text-" + std::to_string(dpi) + ".pdf");
    ASSERT_FALSE(file.empty()) << error;
    const std::string text = PdfText(file);
    for (const char* face : faces)
      for (int px : pixels)
        for (bool bold : {false, true})
          EXPECT_NE(text.find(line(face, px, bold)), std::string::npos) << face << " " << px << " px:\n"
                                                                        << text;
  }
}

}  // namespace
