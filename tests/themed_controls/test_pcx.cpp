// PCX loading: run-length and raw data, both palettes, and damaged or hostile files, which must
// raise a read error before anything is allocated and leave the bitmap as it was.
#include <gtest/gtest.h>

#include "tests/support/PcxWriter.h"
#include "tests/themed_controls/TeTestUtil.h"

namespace {

using namespace te_test;

void LoadPcx(TTeBitmap& b, const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  s.Write(bytes.data(), int32_t(bytes.size()));
  s.SetPosition(0);
  b.LoadFromPcx(&s);
}

// The writer's palette: index i is (i, 255 - i, i / 2).
TTePixel PaletteColour(uint8_t i) { return 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2); }

TEST(TePcx, RunLengthAndRawPicturesReadAsOpaquePaletteColours) {
  std::vector<uint8_t> indices;
  for (int i = 0; i < 70 * 3; ++i) indices.push_back(i < 70 ? 200 : uint8_t(i * 7));  // a long run of a high byte
  for (uint8_t encoding : {1, 0}) {
    pcx::Picture p = pcx::MakePicture(70, 3, indices);
    p.Encoding = encoding;
    p.XMin = 5, p.XMax = 74;  // only the difference matters
    TTeBitmap b;
    LoadPcx(b, pcx::Write(p));
    ASSERT_EQ(b.Width(), 70);
    ASSERT_EQ(b.Height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 70; ++x)
        ASSERT_EQ(b.GetPixel(x, y), PaletteColour(indices[y * 70 + x])) << int(encoding) << ": " << x << "," << y;
  }
}

TEST(TePcx, RunsAreCutAtTheImageAndRowsSkipTheirPadding) {
  // 3 x 2 with four bytes a line; a run byte 0xC5 with 0x07 gives five bytes of 7; the data
  // 7 7 7 7 | 7 9 1 2 is complete there, and what follows is not read.
  pcx::Picture p = pcx::MakePicture(3, 2, {});
  p.BytesPerLine = 4;
  std::vector<uint8_t> bytes = pcx::Write(p);
  bytes.resize(128);
  for (uint8_t d : {0xC5, 0x07, 0x09, 0x01, 0x02, 0x03, 0xFF, 0xEE}) bytes.push_back(d);
  bytes.push_back(12);
  bytes.insert(bytes.end(), p.Palette.begin(), p.Palette.end());
  TTeBitmap b;
  LoadPcx(b, bytes);
  ASSERT_EQ(b.Width(), 3);
  EXPECT_EQ(b.GetPixel(0, 0), PaletteColour(7));
  EXPECT_EQ(b.GetPixel(2, 0), PaletteColour(7));
  EXPECT_EQ(b.GetPixel(0, 1), PaletteColour(7)) << "row 1 starts at byte 4";
  EXPECT_EQ(b.GetPixel(1, 1), PaletteColour(9));
  EXPECT_EQ(b.GetPixel(2, 1), PaletteColour(1));
}

TEST(TePcx, VersionThreeTakesTheSystemSixteenColours) {
  pcx::Picture p = pcx::MakePicture(2, 1, {0, 15});
  p.Version = 3;
  p.Palette.clear();  // none needed
  TTeBitmap b;
  LoadPcx(b, pcx::Write(p));
  ASSERT_EQ(b.Width(), 2);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(1, 0), 0xFFFFFFFFu);
}

TEST(TePcx, AnotherFirstByteLoadsNothingWithoutError) {
  auto b = BitmapOf(1, 1, {0x12345678});
  pcx::Picture p = pcx::MakePicture(2, 2, {1, 2, 3, 4});
  p.Mark = 11;
  LoadPcx(*b, pcx::Write(p));
  EXPECT_EQ(b->Width(), 1);
  EXPECT_EQ(b->GetPixel(0, 0), 0x12345678u);
  p.Mark = 205;
  LoadPcx(*b, pcx::Write(p));
  EXPECT_EQ(b->Width(), 2);
}

TEST(TePcx, DamagedOrHostileFilesRaiseAReadErrorAndChangeNothing) {
  const pcx::Picture good = pcx::MakePicture(4, 3, std::vector<uint8_t>(12, 5));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto edited = [&](auto edit) {
    pcx::Picture p = good;
    edit(p);
    return pcx::Write(p);
  };
  auto withWord = [](std::vector<uint8_t> bytes, int at, uint16_t v) {
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
    return bytes;
  };
  std::vector<uint8_t> shortHeader = pcx::Write(good);
  shortHeader.resize(100);
  // Version 3 has no palette block, so nothing after the data can stand in for it.
  std::vector<uint8_t> truncatedRuns = edited([](pcx::Picture& p) {
    p.Version = 3;
    p.Palette.clear();
  });
  truncatedRuns.resize(128 + 3);  // C4 05 C4: four bytes, then a run without its value
  std::vector<uint8_t> loneRunByte(truncatedRuns.begin(), truncatedRuns.begin() + 128);
  loneRunByte.push_back(0xFF);
  std::vector<uint8_t> raw = edited([](pcx::Picture& p) { p.Encoding = 0; });
  const Case cases[] = {
      {"header shorter than 128 bytes", shortHeader},
      {"Xmax below Xmin", edited([](pcx::Picture& p) { p.XMin = 9; })},
      {"Ymax below Ymin", edited([](pcx::Picture& p) { p.YMin = 9; })},
      {"no planes", edited([](pcx::Picture& p) { p.Planes = 0; })},
      {"lines shorter than the width", edited([](pcx::Picture& p) { p.BytesPerLine = 2; })},
      {"palette missing", edited([](pcx::Picture& p) {
         p.Palette.clear();
         p.Encoding = 0;
       })},
      {"run-length data cut short", truncatedRuns},
      {"a lone run byte", loneRunByte},
      {"raw data cut short", withWord(raw, 10, 400)},
      {"65535 x 65536 from a tiny file", withWord(withWord(withWord(pcx::Write(good), 8, 0xFFFE), 10, 0xFFFF), 66, 0xFFFF)},
  };
  for (const Case& c : cases) {
    auto b = BitmapOf(1, 1, {0x12345678});
    EXPECT_THROW(LoadPcx(*b, c.bytes), EReadError) << c.what;
    EXPECT_EQ(b->Width(), 1) << c.what;
    EXPECT_EQ(b->GetPixel(0, 0), 0x12345678u) << c.what;
  }
}

}  // namespace
