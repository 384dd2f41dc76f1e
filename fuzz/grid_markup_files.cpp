// Picture files named by cell markup ("FILE://" images and body backgrounds), as a grid reaches
// them while it paints a cell: the input is the file's bytes, or (by its first byte) the markup
// names a folder, a pipe, a device or a sparse file larger than any picture instead.  Nothing but
// a drawn or an empty picture may come of it, and no file is read beyond the picture bound.
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/support/FuzzSupport.h"
#include "grid/AsgHTMLE.h"
#include "grid/PictureContainer.h"

namespace {

// The places the markup may name besides the input's own file; made once.
const std::string& Place(uint8_t Which) {
  static const std::vector<std::string> places = [] {
    const std::string dir = fuzz::TempPath("folder"), fifo = fuzz::TempPath("pipe.gif"),
                      sparse = fuzz::TempPath("sparse.gif");
    ::mkdir(dir.c_str(), 0700);
    ::mkfifo(fifo.c_str(), 0600);
    const uint8_t head[] = {'G', 'I', 'F', '8', '9', 'a'};
    fuzz::WriteTempFile(sparse, head, sizeof head);
    if (::truncate(sparse.c_str(), kMaxPictureBytes + 1) != 0) fuzz::Fail("cannot make the sparse file");
    return std::vector<std::string>{fuzz::TempPath("picture.gif"), "/", dir, fifo, "/dev/zero", sparse};
  }();
  return places[Which % places.size()];
}

// Whether the bytes declare a picture of more than 4 million pixels anywhere a decoder would read
// a size (GIF screen and image descriptors, BMP, JPEG frame, PNG header).  The decoders accept far
// more, and filling such a picture takes seconds under the sanitizers: those inputs are left out
// so that each input stays within its time, as this harness is about files, not decoders.
bool DeclaresLargePicture(const uint8_t* d, size_t n) {
  constexpr uint64_t kLimit = uint64_t(1) << 22;
  auto le16 = [&](size_t i) { return uint64_t(d[i] | d[i + 1] << 8); };
  auto be16 = [&](size_t i) { return uint64_t(d[i] << 8 | d[i + 1]); };
  auto le32 = [&](size_t i) { return uint64_t(uint32_t(d[i] | d[i + 1] << 8 | d[i + 2] << 16 | uint32_t(d[i + 3]) << 24)); };
  auto be32 = [&](size_t i) { return uint64_t(uint32_t(uint32_t(d[i]) << 24 | d[i + 1] << 16 | d[i + 2] << 8 | d[i + 3])); };
  auto abs32 = [](uint64_t v) { return v & 0x80000000u ? (~v + 1) & 0xFFFFFFFFu : v; };
  for (size_t i = 0; i < n; ++i) {
    if (i + 9 < n && (d[i] == 0x2C || (i + 3 < n && d[i] == 'G' && d[i + 1] == 'I' && d[i + 2] == 'F')) &&
        le16(i + (d[i] == 0x2C ? 5 : 6)) * le16(i + (d[i] == 0x2C ? 7 : 8)) > kLimit)
      return true;
    if (i + 26 < n && d[i] == 'B' && d[i + 1] == 'M' && abs32(le32(i + 18)) * abs32(le32(i + 22)) > kLimit)
      return true;
    if (i + 9 < n && d[i] == 0xFF && d[i + 1] >= 0xC0 && d[i + 1] <= 0xCF && be16(i + 5) * be16(i + 7) > kLimit)
      return true;
    if (i + 12 < n && d[i] == 'I' && d[i + 1] == 'H' && d[i + 2] == 'D' && d[i + 3] == 'R' &&
        be32(i + 4) * be32(i + 8) > kLimit)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  // Most inputs are picture bytes; a few name one of the other places.
  const uint8_t which = data[0] < 0xF0 ? 0 : uint8_t(1 + (data[0] - 0xF0) % 5);
  if (which == 0 && DeclaresLargePicture(data + 1, size - 1)) return 0;
  const std::string& path = Place(which);
  if (which == 0) fuzz::WriteTempFile(path, data + 1, size - 1);

  // The places that are no picture files load nothing (the input's own file is decoded once, below:
  // a large picture takes seconds to decode under the sanitizers).
  if (which != 0) {
    THTMLPicture direct;
    direct.LoadFromFile(path);
    if (!direct.Empty() || !direct.Bytes().empty()) fuzz::Fail("a file that is no picture file loaded");
  }

  TBitmap paper;
  paper.SetPixelFormat(pf32bit);
  paper.SetSize(64, 48);
  TCanvas* c = paper.GetCanvas();
  c->GetBrush()->SetColor(clWhite);
  THTMLPictureCache cache;
  const AnsiString markup = "<BODY background=\"file://" + path + "\"><IMG src=\"file://" + path + "\"> x";
  for (bool measure : {true, false}) {
    AnsiString anchor, strip, focus, id, value, type;
    int32_t xs = 0, ys = 0, links = 0, mouse = 0;
    TRect hover, ctrl;
    // A rectangle of very many tiles: only those on the bitmap may be drawn.
    DrawMarkup(c, markup, TRect{-100000, -100000, 100000, 100000}, nullptr, 10, 10, 0, 1, 1, false, measure,
               false, false, true, false, true, false, 1.0, clBlue, clYellow, clRed, clGray, anchor, strip, focus,
               xs, ys, links, mouse, hover, ctrl, id, value, type, &cache, nullptr, nullptr);
  }
  for (int32_t i = 0; i < cache.Count(); ++i)
    if (int64_t(cache.Items(i)->Bytes().size()) > kMaxPictureBytes) fuzz::Fail("cached beyond the picture bound");
  return 0;
}
