// Enhanced metafiles: read, their header and description asked for, replayed onto a small
// device context at their own size, shrunk and enlarged, onto a vector device context whose sink
// checks every shape, glyph run and image it is handed, and as a page of a PDF file onto a small
// sheet through cairo (drawing far off the sheet must not fail the page); then TMetafile and
// TPicture.
#include "fuzz/support/Pictures.h"
#include "platform/os/gdi/Gdi.h"
#include "platform/os/gdi/VectorSink.h"
#include "platform/os/print/WinSpool.h"

namespace {

// Reads everything it is handed, so that the sanitizers see a wrong size or pointer.
class TCheckingSink : public IVectorSink {
 public:
  void SetClip(bool, const std::vector<RECT>& boxes) override {
    for (const RECT& r : boxes)
      if (r.Right <= r.Left || r.Bottom <= r.Top) fuzz::Fail("an empty clip box");
  }
  void Fill(const TVectorPath& path, bool, const TVectorPaint& paint) override {
    CheckPath(path);
    CheckPaint(paint);
  }
  void Stroke(const TVectorPath& path, const TVectorPen& pen) override {
    CheckPath(path);
    CheckPaint(pen.Paint);
    if (!(pen.Width > 0)) fuzz::Fail("a pen without width");
  }
  void Glyphs(const TVectorGlyphRun& run) override {
    size_t n = run.Glyphs.size();
    if (run.X.size() != n || run.Y.size() != n || run.ClusterStart.size() != n)
      fuzz::Fail("a ragged glyph run");
    for (size_t i = 0; i < n; ++i)
      if (run.ClusterStart[i] > run.Utf8.size() || (i && run.ClusterStart[i] <= run.ClusterStart[i - 1]))
        fuzz::Fail("a glyph's text outside its run");
  }
  void Image(const TVectorImage& image) override {
    uint32_t sum = 0;
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) sum += image.Pixels[size_t(y) * size_t(image.Stride) + size_t(x)];
    seen_ += sum;
  }

 private:
  void CheckPath(const TVectorPath& path) {
    size_t need = 0;
    for (TVectorPath::Op op : path.Ops)
      need += op == TVectorPath::Curve ? 6 : op == TVectorPath::Close ? 0 : 2;
    if (need != path.Coords.size()) fuzz::Fail("a path whose points do not match its steps");
  }
  void CheckPaint(const TVectorPaint& paint) {
    if (paint.Pattern.size() != size_t(paint.PatternWidth) * size_t(paint.PatternHeight))
      fuzz::Fail("a pattern of the wrong size");
  }
  uint32_t seen_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  fuzz::Expect([&] {
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(size), data);
    if (!emf) return;
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(emf, sizeof header, &header);
    WCHAR description[64];
    GetEnhMetaFileDescriptionW(emf, 64, description);
    fuzz::TSmallDC dc;
    for (RECT r : {RECT{0, 0, 64, 48}, RECT{2, 2, 5, 4}, RECT{-30, -30, 200, 150}})
      PlayEnhMetaFile(dc.Handle(), emf, &r);
    TCheckingSink sink;
    HDC vector = CreateVectorDC(64, 48, 96, 96, &sink);
    for (RECT r : {RECT{0, 0, 64, 48}, RECT{-30, -30, 200, 150}}) PlayEnhMetaFile(vector, emf, &r);
    DeleteDC(vector);
    DeleteEnhMetaFile(emf);
    if (size <= 16384) {
      // The PDF printer's A4 sheet at 300 dpi; the writer is dropped unfinished, so no file stays.
      TPrinterDeviceInfo sheet;
      sheet.PhysicalWidth = sheet.PrintableWidth = 2480;
      sheet.PhysicalHeight = sheet.PrintableHeight = 3508;
      TPdfWriter pdf(sheet, "", fuzz::TempPath("page.pdf"));
      if (!pdf.AddPage(std::vector<uint8_t>(data, data + size)) &&
          (pdf.Error().find("out of memory") != std::string::npos ||
           pdf.Error().find("Cannot write") != std::string::npos))
        fuzz::Fail("a page that failed the PDF file: " + pdf.Error());
    }
  });
  fuzz::LoadGraphic<TMetafile>(data, size, ".emf");
  return 0;
}
