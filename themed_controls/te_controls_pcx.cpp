// PCX loading into a TTeBitmap: the picture is read as 8-bit palette indices into a framework
// bitmap, which is then converted to opaque 32-bit pixels.  Skin atlases of the themes arrive
// this way.
//
// Sections: header / palette / image data / loading.
#include <algorithm>
#include <vector>

#include "themed_controls/te_controls.h"

namespace {

// ============================================================================ header

constexpr int32_t kPcxHeaderSize = 128;
constexpr int32_t kPcxPaletteSize = 768;

struct TTePcxHeader {
  uint8_t Bytes[kPcxHeaderSize];
  uint16_t Word(int offset) const { return uint16_t(Bytes[offset] | (Bytes[offset + 1] << 8)); }
  bool Marked() const { return Bytes[0] == 10 || Bytes[0] == 205; }
  int32_t Version() const { return Bytes[1]; }
  bool RunLength() const { return Bytes[2] == 1; }
  int32_t Width() const { return int32_t(Word(8)) - Word(4) + 1; }
  int32_t Height() const { return int32_t(Word(10)) - Word(6) + 1; }
  int64_t LineBytes() const { return int64_t(Bytes[65]) * Word(66); }
};

[[noreturn]] void PcxError(const char* what) { throw EReadError(AnsiString("Invalid PCX image: ") + what); }

// ============================================================================ palette

HPALETTE MakePcxPalette(const PALETTEENTRY* entries, int count) {
  std::vector<uint8_t> mem(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
  auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(count);
  std::copy_n(entries, count, lp->palPalEntry);
  return CreatePalette(lp);
}

// The system's sixteen colours: the first and last eight of the stock palette.
HPALETTE SystemPcxPalette() {
  HPALETTE stock = HPALETTE(GetStockObject(DEFAULT_PALETTE));
  PALETTEENTRY all[256];
  int n = int(GetPaletteEntries(stock, 0, 256, all));
  PALETTEENTRY sixteen[16];
  for (int i = 0; i < 16; ++i) sixteen[i] = all[n >= 16 ? (i < 8 ? i : n - 16 + i) : std::min(i, std::max(n - 1, 0))];
  return MakePcxPalette(sixteen, 16);
}

HPALETTE ReadPcxPalette(TStream* stream) {
  int64_t back = stream->Position();
  stream->Seek(stream->Size() - kPcxPaletteSize - 1, soBeginning);
  uint8_t marker = 0;  // normally 12; not checked
  stream->ReadBuffer(&marker, 1);
  uint8_t rgb[kPcxPaletteSize];
  stream->ReadBuffer(rgb, kPcxPaletteSize);
  stream->SetPosition(back);
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
  return MakePcxPalette(entries, 256);
}

// ============================================================================ image data

// Run-length decoding: a byte of 192 or more repeats the next byte (its low six bits times).
// Returns how many bytes were produced.
size_t DecodePcxRuns(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  size_t o = 0, want = out.size();
  for (size_t i = 0; i < in.size() && o < want;) {
    uint8_t b = in[i++];
    if (b >= 192) {
      if (i >= in.size()) break;
      size_t n = std::min<size_t>(b & 63, want - o);
      std::fill_n(out.begin() + int64_t(o), n, in[i++]);
      o += n;
    } else {
      out[o++] = b;
    }
  }
  return o;
}

}  // namespace

// ============================================================================ loading

void TTeBitmap::LoadFromPcx(TStream* Stream) {
  TTePcxHeader h;
  Stream->ReadBuffer(h.Bytes, kPcxHeaderSize);
  if (!h.Marked()) return;
  int64_t remaining = Stream->Size() - Stream->Position();
  // Everything the header claims is checked before anything is allocated: the sizes, the row
  // length, the palette at the end and whether the data can cover the image at all.
  int32_t width = h.Width(), height = h.Height();
  int64_t lineBytes = h.LineBytes();
  if (width <= 0 || height <= 0) PcxError("empty or reversed bounds");
  if (lineBytes < width) PcxError("rows shorter than the image");
  if (h.Version() != 3 && remaining < kPcxPaletteSize + 1) PcxError("palette missing");
  int64_t wanted = lineBytes * height;
  // Two input bytes give at most 63 output bytes.
  int64_t most = h.RunLength() ? remaining / 2 * 63 + remaining % 2 : remaining;
  if (most < wanted) PcxError("image data truncated");
  if (remaining > INT32_MAX) PcxError("file too large");

  HPALETTE palette = h.Version() == 3 ? SystemPcxPalette() : ReadPcxPalette(Stream);
  TBitmap temp;
  temp.SetPixelFormat(pf8bit);
  temp.SetPalette(palette);  // the bitmap owns it from here

  std::vector<uint8_t> input(static_cast<size_t>(remaining));
  Stream->ReadBuffer(input.data(), int32_t(remaining));
  std::vector<uint8_t> data;
  if (h.RunLength()) {
    data.resize(size_t(wanted));
    if (DecodePcxRuns(input, data) < size_t(wanted)) PcxError("image data truncated");
  } else {
    data = std::move(input);
  }
  temp.SetSize(width, height);
  for (int32_t r = 0; r < height; ++r)
    std::copy_n(data.begin() + r * lineBytes, width, static_cast<uint8_t*>(temp.ScanLine(r)));
  Assign(&temp);
}
