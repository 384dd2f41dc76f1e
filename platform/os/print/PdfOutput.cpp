// Finished documents as PDF: each page drawn at the printer's resolution, placed as an image on
// its sheet through cairo's PDF surface.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/os/print/WinSpool.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"

namespace {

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

bool WritePdfDocument(const TPrintDocument& document, const std::string& file, std::string& error) {
  const TPrinterDeviceInfo& d = document.Device;
  double sx = 72.0 / d.DpiX, sy = 72.0 / d.DpiY;
  PdfWriteError().clear();
  // Written whole or not at all; what an older writer left beside the file goes.
  std::remove((file + ".part").c_str());
  std::unique_ptr<TSaveFile> out;
  try {
    out = std::make_unique<TSaveFile>(file);
  } catch (const Exception& e) {
    error = e.Message;
    return false;
  }
  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(PdfWriteChunk, out.get(), d.PhysicalWidth * sx,
                                                             d.PhysicalHeight * sy);
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    error = "Cannot write the file \"" + file + "\": " + cairo_status_to_string(cairo_surface_status(pdf));
    cairo_surface_destroy(pdf);
    return false;
  }
  if (!document.Title.empty())
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, document.Title.c_str());
  cairo_t* cr = cairo_create(pdf);
  TSurface page(d.PrintableWidth, d.PrintableHeight);
  bool ending = false;
  for (const std::vector<uint8_t>& recorded : document.Pages) {
    // A program told to end stops at the next page and leaves no file.
    if ((ending = SessionEnding())) break;
    if (!RenderPrintPage(recorded, page)) {
      for (int y = 0; y < page.Height; ++y)
        for (int x = 0; x < page.Width; ++x) page.Row(y)[x] = 0xFFFFFFFFu;
    }
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(page.Pixels), CAIRO_FORMAT_RGB24,
                                            page.Width, page.Height, page.Stride);
    cairo_save(cr);
    cairo_translate(cr, d.OffsetX * sx, d.OffsetY * sy);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_show_page(cr);
    cairo_surface_destroy(image);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  if (ending) {
    error = "Printing was stopped: the program is ending";
    return false;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "Cannot write the file \"" + file + "\": " +
            (PdfWriteError().empty() ? std::string(cairo_status_to_string(status)) : PdfWriteError());
    return false;
  }
  try {
    out->Commit();
  } catch (const Exception& e) {
    error = e.Message;
    return false;
  }
  return true;
}
