// PCX pictures: TTeBitmap's reader.  Refused input must leave the bitmap as it was; accepted
// input gives an opaque picture no larger than its data can describe.
#include "fuzz/support/FuzzSupport.h"
#include "themed_controls/te_controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  constexpr TTePixel kBefore = 0x12345678;
  TTeBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.Fill(kBefore);
  TMemoryStream stream;
  stream.Write(data, int32_t(size));
  stream.SetPosition(0);
  bool read = false;
  fuzz::Expect([&] {
    bitmap.LoadFromPcx(&stream);
    read = true;
  });
  bool unchanged = bitmap.Width() == 1 && bitmap.Height() == 1 && bitmap.GetPixel(0, 0) == kBefore;
  if (!read && !unchanged) fuzz::Fail("a refused PCX picture changed the bitmap");
  if (read && !unchanged) {
    // Two input bytes give at most 63 pixels, so the picture is bounded by the file.
    if (int64_t(bitmap.Width()) * bitmap.Height() > int64_t(size) * 32) fuzz::Fail("a picture larger than its data");
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      for (int32_t x = 0; x < bitmap.Width(); ++x)
        if (bitmap.GetPixel(x, y) >> 24 != 255) fuzz::Fail("a loaded PCX pixel is not opaque");
  }
  return 0;
}
