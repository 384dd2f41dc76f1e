// A small PCX writer for tests and fuzzing seeds: 8-bit palette pictures, run-length encoded or
// raw, with the 256-colour palette at the end.  Fields can be set to anything, hostile included.
#pragma once

#include <cstdint>
#include <vector>

namespace pcx {

struct Picture {
  uint8_t Mark = 10;
  uint8_t Version = 5;
  uint8_t Encoding = 1;
  uint16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  uint8_t Planes = 1;
  uint16_t BytesPerLine = 0;          // 0: the width
  std::vector<uint8_t> Indices;       // Height rows of BytesPerLine bytes (rows shorter are padded)
  std::vector<uint8_t> Palette;       // 768 bytes; empty: no palette block
  int32_t Width() const { return int32_t(XMax) - XMin + 1; }
  int32_t Height() const { return int32_t(YMax) - YMin + 1; }
};

// A picture of w x h pixels with the given indices and a palette where index i is (i, 255 - i, i / 2).
inline Picture MakePicture(uint16_t w, uint16_t h, std::vector<uint8_t> indices) {
  Picture p;
  p.XMax = uint16_t(w - 1);
  p.YMax = uint16_t(h - 1);
  p.Indices = std::move(indices);
  p.Palette.resize(768);
  for (int i = 0; i < 256; ++i) {
    p.Palette[3 * i] = uint8_t(i);
    p.Palette[3 * i + 1] = uint8_t(255 - i);
    p.Palette[3 * i + 2] = uint8_t(i / 2);
  }
  return p;
}

inline void PutRuns(std::vector<uint8_t>& out, const uint8_t* row, size_t n) {
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && run < 63 && row[i + run] == row[i]) ++run;
    if (run > 1 || row[i] >= 192) out.push_back(uint8_t(192 | run));
    out.push_back(row[i]);
    i += run;
  }
}

inline std::vector<uint8_t> Write(const Picture& p) {
  std::vector<uint8_t> out(128, 0);
  auto word = [&](int at, uint16_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  out[0] = p.Mark;
  out[1] = p.Version;
  out[2] = p.Encoding;
  out[3] = 8;
  word(4, p.XMin), word(6, p.YMin), word(8, p.XMax), word(10, p.YMax);
  out[65] = p.Planes;
  uint16_t line = p.BytesPerLine ? p.BytesPerLine : uint16_t(p.Width());
  word(66, line);
  size_t rowBytes = size_t(p.Planes) * line;
  std::vector<uint8_t> row(rowBytes);
  for (int32_t r = 0; r < p.Height(); ++r) {
    for (size_t i = 0; i < rowBytes; ++i) {
      size_t at = size_t(r) * size_t(p.Width()) + i;
      row[i] = i < size_t(p.Width()) && at < p.Indices.size() ? p.Indices[at] : 0;
    }
    if (p.Encoding == 1)
      PutRuns(out, row.data(), row.size());
    else
      out.insert(out.end(), row.begin(), row.end());
  }
  if (!p.Palette.empty()) {
    out.push_back(12);
    out.insert(out.end(), p.Palette.begin(), p.Palette.end());
  }
  return out;
}

}  // namespace pcx
