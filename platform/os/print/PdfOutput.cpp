// Documents as PDF: each recorded page replayed on a vector DC whose sink draws on cairo's PDF
// surface, so text stays text in its font (searchable, selectable), lines and fills stay shapes,
// and only the page's own pictures become images.
//
// Sections: faces / the cairo sink / the writer.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/os/gdi/VectorSink.h"
#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"

namespace {

// ============================================================================ faces ===========

// cairo's faces for the font engine's files: opened once each and kept for the process (cairo
// holds them in the documents it writes until they are finished).  UI thread only, as printing.
cairo_font_face_t* PdfFace(const TVectorGlyphRun& run) {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) ? nullptr : l;
  }();
  static std::map<std::tuple<std::string, int, bool, bool>, cairo_font_face_t*> faces;
  auto key = std::make_tuple(run.FontFile, run.FaceIndex, run.SynthBold, run.SynthOblique);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  cairo_font_face_t* cf = nullptr;
  if (library && !FT_New_Face(library, run.FontFile.c_str(), run.FaceIndex, &face)) {
    cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    static const cairo_user_data_key_t owner{};
    cairo_font_face_set_user_data(cf, &owner, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    unsigned synth =
        (run.SynthBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (run.SynthOblique ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
    if (synth) cairo_ft_font_face_set_synthesize(cf, synth);
  }
  faces[key] = cf;
  return cf;
}

// ============================================================================ the cairo sink ==

cairo_operator_t Operator(TVectorBlend b) {
  switch (b) {
    case TVectorBlend::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case TVectorBlend::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case TVectorBlend::Difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    default:
      return CAIRO_OPERATOR_OVER;
  }
}

void SetRgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

// An image surface holding its own copy of the pixels: cairo writes images when the page or the
// document ends, after the caller's pixels are gone.
cairo_surface_t* OwnedImage(const uint32_t* pixels, int width, int height, int stride, bool alpha) {
  cairo_surface_t* s =
      cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int rowBytes = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y)
    std::memcpy(data + size_t(y) * size_t(rowBytes), pixels + size_t(y) * size_t(stride), size_t(width) * 4);
  cairo_surface_mark_dirty(s);
  return s;
}

// Draws in points on the sheet, device pixels mapped by (x * sx + ox, y * sy + oy).  Device
// coordinates become points here rather than through cairo's matrix, so that strokes need no
// matrix of their own in the file; outlines with the same pen that follow one another are
// stroked together, lines meeting end to end as one figure, and a closed upright rectangle (a
// frame's four sides) on its own, which the file holds as one rectangle.
class CairoSink : public IVectorSink {
 public:
  // The sheet is sheetW x sheetH points.
  CairoSink(cairo_t* cr, double sx, double sy, double ox, double oy, double sheetW, double sheetH)
      : cr_(cr), sx_(sx), sy_(sy), ox_(ox), oy_(oy), widthScale_(std::sqrt(sx * sy)) {
    // Drawing farther off the sheet than its own size is cut away before cairo sees it: its
    // fixed-point numbers do not reach far (out of range, a dashed outline millions of pixels long
    // exhausts it), and nothing of it would show.
    double margin = std::max(sheetW / sx, sheetH / sy);
    reach_ = {-ox / sx - margin, -oy / sy - margin, (sheetW - ox) / sx + margin, (sheetH - oy) / sy + margin};
  }
  ~CairoSink() override { Flush(); }

  void SetClip(bool clipped, const std::vector<RECT>& boxes) override {
    Flush();
    cairo_reset_clip(cr_);
    if (!clipped) return;
    cairo_new_path(cr_);
    for (const RECT& r : boxes) {
      double l = std::max<double>(r.Left, reach_.Left), t = std::max<double>(r.Top, reach_.Top),
             rt = std::min<double>(r.Right, reach_.Right), b = std::min<double>(r.Bottom, reach_.Bottom);
      if (l < rt && t < b) cairo_rectangle(cr_, X(l), Y(t), (rt - l) * sx_, (b - t) * sy_);
    }
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
  }

  void Fill(const TVectorPath& path, bool winding, const TVectorPaint& paint) override {
    Flush();
    cairo_new_path(cr_);
    Path(reach_.Holds(path) ? path : BoundFillPath(path, reach_, kFlatness));
    cairo_set_fill_rule(cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    Source(paint);
    cairo_fill(cr_);
    EndSource(paint);
  }

  void Stroke(const TVectorPath& path, const TVectorPen& pen) override {
    bool joinable = pen.Paint.Pattern.empty() && pen.Paint.Blend == TVectorBlend::Normal;
    TVectorBox reach = Reach(pen.Width);
    if (!reach.Holds(path)) {
      Flush();
      SetPen(pen);
      double period = 0;
      for (double d : pen.Dashes) period += d;
      std::vector<TVectorPiece> pieces = BoundStrokePath(path, reach, kFlatness, period);
      if (pen.Dashes.empty()) {
        cairo_new_path(cr_);
        for (const TVectorPiece& piece : pieces) Path(piece.Path);
        cairo_stroke(cr_);
      } else {
        // Each piece takes the pattern up where it is along its figure.
        std::vector<double> dashes;
        for (double d : pen.Dashes) dashes.push_back(d * widthScale_);
        for (const TVectorPiece& piece : pieces) {
          cairo_set_dash(cr_, dashes.data(), int(dashes.size()), piece.Start * widthScale_);
          cairo_new_path(cr_);
          Path(piece.Path);
          cairo_stroke(cr_);
        }
      }
      EndSource(pen.Paint);
      return;
    }
    if (!(pending_ && joinable && pen.Width == pendingPen_.Width && pen.Caps == pendingPen_.Caps &&
          pen.Joins == pendingPen_.Joins && pen.Dashes == pendingPen_.Dashes &&
          pen.Paint.Color == pendingPen_.Paint.Color)) {
      Flush();
      SetPen(pen);
      if (!joinable) {
        cairo_new_path(cr_);
        Path(path);
        cairo_stroke(cr_);
        EndSource(pen.Paint);
        return;
      }
      pending_ = true;
      // Lines that meet end to end may become one figure where that looks the same: round ends
      // and joins, or a hairline (whose corner pixel the raster sets too); a dash pattern would
      // start again at each line, so dashed lines stay apart.
      mergeable_ = pen.Dashes.empty() &&
                   ((pen.Caps == TVectorPen::Round && pen.Joins == TVectorPen::RoundJoin) || pen.Width <= 1);
    }
    strokes_.Add(path, mergeable_);
  }

  void Glyphs(const TVectorGlyphRun& run) override {
    Flush();
    cairo_font_face_t* face = PdfFace(run);
    if (!face || run.Glyphs.empty()) return;
    cairo_set_font_face(cr_, face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx_, sy_);
    cairo_matrix_rotate(&m, -run.Angle);
    cairo_matrix_scale(&m, run.EmX, run.EmY);
    cairo_set_font_matrix(cr_, &m);
    // Glyphs far off the sheet are left out, with their text.
    TVectorBox reach = Reach(2 * std::max(std::fabs(run.EmX), std::fabs(run.EmY)));
    glyphs_.clear();
    clusters_.clear();
    text_.clear();
    for (size_t i = 0; i < run.Glyphs.size(); ++i) {
      if (!(run.X[i] >= reach.Left && run.X[i] <= reach.Right && run.Y[i] >= reach.Top &&
            run.Y[i] <= reach.Bottom))
        continue;
      glyphs_.push_back({run.Glyphs[i], X(run.X[i]), Y(run.Y[i])});
      uint32_t end = i + 1 < run.ClusterStart.size() ? run.ClusterStart[i + 1] : uint32_t(run.Utf8.size());
      text_.append(run.Utf8, run.ClusterStart[i], end - run.ClusterStart[i]);
      clusters_.push_back({int(end - run.ClusterStart[i]), 1});
    }
    if (glyphs_.empty()) return;
    SetRgb(cr_, run.Color);
    cairo_set_operator(cr_, Operator(run.Blend));
    cairo_show_text_glyphs(cr_, text_.data(), int(text_.size()), glyphs_.data(), int(glyphs_.size()),
                           clusters_.data(), int(clusters_.size()), cairo_text_cluster_flags_t(0));
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  }

  void Image(const TVectorImage& image) override {
    Flush();
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0) return;
    double l = std::min(image.X, image.X + image.W), r = std::max(image.X, image.X + image.W),
           t = std::min(image.Y, image.Y + image.H), b = std::max(image.Y, image.Y + image.H);
    if (!(r >= reach_.Left && l <= reach_.Right && b >= reach_.Top && t <= reach_.Bottom)) return;
    const uint32_t* pixels = image.Pixels;
    int width = image.Width, height = image.Height, stride = image.Stride;
    std::vector<uint32_t> reduced;
    if (width > kLargestImage || height > kLargestImage) {
      Reduce(image, reduced, width, height);
      pixels = reduced.data();
      stride = width;
    }
    cairo_surface_t* s = OwnedImage(pixels, width, height, stride, image.HasAlpha);
    if (!Made(s)) return;
    cairo_save(cr_);
    cairo_translate(cr_, X(image.X), Y(image.Y));
    cairo_scale(cr_, image.W * sx_ / width, image.H * sy_ / height);
    cairo_set_source_surface(cr_, s, 0, 0);
    cairo_set_operator(cr_, Operator(image.Blend));
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, image.Opacity);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
  }

  // What cairo refused on this page (a picture larger than it takes, say), or success.
  cairo_status_t Failed() const { return failed_; }

 private:
  static constexpr double kFlatness = 0.1;  // device pixels
  // The most pixels a side of a picture the PDF library takes.
  static constexpr int kLargestImage = 32767;

  // A picture too big for the PDF library, averaged over square blocks until it fits: a sheet is
  // a few thousand device pixels across, so nothing it can show is lost.  Premultiplied pixels
  // average as they are.
  static void Reduce(const TVectorImage& image, std::vector<uint32_t>& out, int& width, int& height) {
    const int block = (std::max(image.Width, image.Height) + kLargestImage - 1) / kLargestImage;
    width = (image.Width + block - 1) / block;
    height = (image.Height + block - 1) / block;
    out.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint64_t sum[4] = {0, 0, 0, 0};
        uint64_t count = 0;
        for (int sy = y * block; sy < std::min(image.Height, (y + 1) * block); ++sy)
          for (int sx = x * block; sx < std::min(image.Width, (x + 1) * block); ++sx) {
            const uint32_t p = image.Pixels[size_t(sy) * size_t(image.Stride) + size_t(sx)];
            for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
            ++count;
          }
        uint32_t p = 0;
        for (int c = 0; c < 4; ++c) p |= uint32_t((sum[c] + count / 2) / count) << (8 * c);
        out[size_t(y) * size_t(width) + size_t(x)] = p;
      }
  }

  double X(double x) const { return x * sx_ + ox_; }

  // How far off the sheet drawing with a pen this wide may reach.
  TVectorBox Reach(double width) const {
    double w = std::min(std::fabs(width), reach_.Right - reach_.Left);
    return {reach_.Left - w, reach_.Top - w, reach_.Right + w, reach_.Bottom + w};
  }

  // False, noted as the page's failure, for a surface cairo could not make; the drawing is left
  // out, so that the document's own state stays clean.
  bool Made(cairo_surface_t* s) {
    cairo_status_t status = cairo_surface_status(s);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    if (failed_ == CAIRO_STATUS_SUCCESS) failed_ = status;
    cairo_surface_destroy(s);
    return false;
  }

  void SetPen(const TVectorPen& pen) {
    cairo_set_line_width(cr_, pen.Width * widthScale_);
    cairo_set_line_cap(cr_, pen.Caps == TVectorPen::Round    ? CAIRO_LINE_CAP_ROUND
                            : pen.Caps == TVectorPen::Square ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, pen.Joins == TVectorPen::RoundJoin ? CAIRO_LINE_JOIN_ROUND
                             : pen.Joins == TVectorPen::Bevel   ? CAIRO_LINE_JOIN_BEVEL
                                                                : CAIRO_LINE_JOIN_MITER);
    std::vector<double> dashes;
    for (double d : pen.Dashes) dashes.push_back(d * widthScale_);
    cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
    Source(pen.Paint);
    pendingPen_ = pen;
  }
  double Y(double y) const { return y * sy_ + oy_; }

  // Strokes the outlines waiting for the next one with their pen: each closed upright rectangle
  // on its own (the file then holds it as one rectangle), the rest as one path.
  void Flush() {
    if (!pending_) return;
    pending_ = false;
    TVectorPath rest;
    strokes_.Take(rest, [&](double l, double t, double r, double b) {
      cairo_new_path(cr_);
      cairo_rectangle(cr_, X(l), Y(t), (r - l) * sx_, (b - t) * sy_);
      cairo_stroke(cr_);
    });
    if (!rest.Empty()) {
      cairo_new_path(cr_);
      Path(rest);
      cairo_stroke(cr_);
    }
  }

  void Path(const TVectorPath& path) {
    const double* c = path.Coords.data();
    for (TVectorPath::Op op : path.Ops) {
      switch (op) {
        case TVectorPath::Move:
          cairo_move_to(cr_, X(c[0]), Y(c[1]));
          c += 2;
          break;
        case TVectorPath::Line:
          cairo_line_to(cr_, X(c[0]), Y(c[1]));
          c += 2;
          break;
        case TVectorPath::Curve:
          cairo_curve_to(cr_, X(c[0]), Y(c[1]), X(c[2]), Y(c[3]), X(c[4]), Y(c[5]));
          c += 6;
          break;
        case TVectorPath::Close:
          cairo_close_path(cr_);
          break;
      }
    }
  }

  void Source(const TVectorPaint& paint) {
    cairo_set_operator(cr_, Operator(paint.Blend));
    if (paint.Pattern.empty()) {
      SetRgb(cr_, paint.Color);
      return;
    }
    cairo_surface_t* s =
        OwnedImage(paint.Pattern.data(), paint.PatternWidth, paint.PatternHeight, paint.PatternWidth, true);
    if (!Made(s)) {
      SetRgb(cr_, paint.Color);
      return;
    }
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_surface_destroy(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    // From points back to device pixels, then into the tile from its origin.
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -paint.OriginX, -paint.OriginY);
    cairo_matrix_scale(&m, 1 / sx_, 1 / sy_);
    cairo_matrix_translate(&m, -ox_, -oy_);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
  }
  void EndSource(const TVectorPaint& paint) {
    if (paint.Blend != TVectorBlend::Normal) cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  }

  cairo_t* cr_;
  double sx_, sy_, ox_, oy_, widthScale_;
  TVectorBox reach_;
  cairo_status_t failed_ = CAIRO_STATUS_SUCCESS;
  bool pending_ = false, mergeable_ = false;
  TVectorPen pendingPen_;
  TStrokeFigures strokes_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
};

// The reason the last chunk could not be written (main thread only, as printing is).
std::string& PdfWriteError() {
  static std::string text;
  return text;
}

cairo_status_t PdfWriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<TSaveFile*>(closure)->Write(data, length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const Exception& e) {
    if (PdfWriteError().empty()) PdfWriteError() = e.Message;
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

}  // namespace

// ============================================================================ the writer ======

std::unique_ptr<IVectorSink> CreateCairoSink(cairo_t* cr, double sx, double sy, double ox, double oy,
                                             double sheetW, double sheetH) {
  return std::make_unique<CairoSink>(cr, sx, sy, ox, oy, sheetW, sheetH);
}

struct TPdfWriter::Impl {
  TPrinterDeviceInfo device;
  std::string file;
  std::unique_ptr<TSaveFile> out;
  cairo_surface_t* pdf = nullptr;
  cairo_t* cr = nullptr;

  ~Impl() { Close(); }
  void Close() {
    if (cr) cairo_destroy(cr);
    if (pdf) {
      cairo_surface_finish(pdf);
      cairo_surface_destroy(pdf);
    }
    cr = nullptr;
    pdf = nullptr;
  }
  // The file named once (the writer's own message names it too), the reason, and what is left; a
  // failure other than writing is cairo's own, its reason kept in its words.
  std::string WriteError(cairo_status_t status) const {
    if (PdfWriteError().empty() && status != CAIRO_STATUS_WRITE_ERROR)
      return PlatformText("Cannot make the PDF file \"%s\":", file) + " " + cairo_status_to_string(status);
    const std::string reason = PdfWriteError().empty() ? std::string(cairo_status_to_string(status))
                                                       : FileErrorReason(PdfWriteError());
    return PlatformText("the PDF file \"%s\" could not be written", file) + " (" + reason + "); " +
           PlatformText("an earlier file of that name is left as it was");
  }
};

TPdfWriter::TPdfWriter(const TPrinterDeviceInfo& device, const std::string& title, const std::string& file,
                       bool keepExisting)
    : impl_(std::make_unique<Impl>()) {
  Impl& im = *impl_;
  im.device = device;
  im.file = file;
  PdfWriteError().clear();
  try {
    im.out = std::make_unique<TSaveFile>(file, keepExisting ? smKeepExisting : smReplace);
  } catch (const Exception& e) {
    error_ = e.Message;
    return;
  }
  im.pdf = cairo_pdf_surface_create_for_stream(PdfWriteChunk, im.out.get(),
                                               device.PhysicalWidth * 72.0 / device.DpiX,
                                               device.PhysicalHeight * 72.0 / device.DpiY);
  if (cairo_surface_status(im.pdf) != CAIRO_STATUS_SUCCESS) {
    error_ = im.WriteError(cairo_surface_status(im.pdf));
    return;
  }
  // cairo takes the title as UTF-8 and refuses the whole document over a byte that is not.
  if (!title.empty())
    cairo_pdf_surface_set_metadata(im.pdf, CAIRO_PDF_METADATA_TITLE, AnsiNameToShownUtf8(title).c_str());
  im.cr = cairo_create(im.pdf);
  // Outlines as the font has them: no hinting on paper.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(im.cr, options);
  cairo_font_options_destroy(options);
}

TPdfWriter::~TPdfWriter() = default;

std::string TPdfWriter::File() const { return impl_->out ? impl_->out->WrittenName() : impl_->file; }

bool TPdfWriter::AddPage(const std::vector<uint8_t>& page) {
  Impl& im = *impl_;
  if (!error_.empty() || !im.cr) return false;
  // A program told to end stops at the next page and leaves no file.
  if (SessionEnding()) {
    error_ = PlatformText("Printing was stopped: the program is ending");
    return false;
  }
  const TPrinterDeviceInfo& d = im.device;
  cairo_status_t failed = CAIRO_STATUS_SUCCESS;
  cairo_save(im.cr);
  if (!page.empty()) {
    // Device pixels of the printable area, placed on the sheet in points.
    CairoSink sink(im.cr, 72.0 / d.DpiX, 72.0 / d.DpiY, d.OffsetX * 72.0 / d.DpiX, d.OffsetY * 72.0 / d.DpiY,
                   d.PhysicalWidth * 72.0 / d.DpiX, d.PhysicalHeight * 72.0 / d.DpiY);
    HDC dc = CreateVectorDC(d.PrintableWidth, d.PrintableHeight, d.DpiX, d.DpiY, &sink);
    try {
      HENHMETAFILE emf = SetEnhMetaFileBits(UINT(page.size()), page.data());
      RECT all{0, 0, d.PrintableWidth, d.PrintableHeight};
      PlayEnhMetaFile(dc, emf, &all);
      DeleteEnhMetaFile(emf);
    } catch (const Exception&) {
      // A page that is no metafile prints blank, as it previews.
    }
    DeleteDC(dc);
    failed = sink.Failed();
  }
  cairo_restore(im.cr);
  cairo_show_page(im.cr);
  if (cairo_status_t status = failed ? failed : cairo_status(im.cr); status != CAIRO_STATUS_SUCCESS) {
    error_ = im.WriteError(status);
    return false;
  }
  return true;
}

bool TPdfWriter::Finish() {
  Impl& im = *impl_;
  if (!error_.empty() || !im.cr) return false;
  if (SessionEnding()) {
    error_ = PlatformText("Printing was stopped: the program is ending");
    return false;
  }
  cairo_status_t status = cairo_status(im.cr);
  cairo_destroy(im.cr);
  im.cr = nullptr;
  cairo_surface_finish(im.pdf);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(im.pdf);
  cairo_surface_destroy(im.pdf);
  im.pdf = nullptr;
  if (status != CAIRO_STATUS_SUCCESS) {
    error_ = im.WriteError(status);
    return false;
  }
  try {
    im.out->Commit();
  } catch (const Exception& e) {
    error_ = e.Message;
    return false;
  }
  return true;
}

bool WritePdfDocument(const TPrintDocument& document, const std::string& file, std::string& error) {
  TPdfWriter writer(document.Device, document.Title, file);
  bool ok = true;
  for (const std::vector<uint8_t>& page : document.Pages)
    if (!(ok = writer.AddPage(page))) break;
  ok = ok && writer.Finish();
  if (!ok) error = writer.Error();
  return ok;
}
