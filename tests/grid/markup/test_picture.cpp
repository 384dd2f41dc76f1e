// Pictures for cell markup: GIF frames counted and selected, sizes, locations, the container's
// and the cache's look-ups, and pictures that cannot be loaded.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/os/gdi/ImageFiles.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "tests/grid/markup/MarkupTest.h"

namespace markup_test {
namespace {

const std::vector<RGBQUAD> kPalette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};

// Frame k (0-based) is 4 x 4 of palette colour k, the second at (2, 1) on an 8 x 6 screen.
std::vector<uint8_t> ThreeFrameGif() {
  std::vector<TGifFrame> frames;
  for (uint8_t k = 0; k < 3; ++k) {
    TGifFrame f;
    f.Left = k == 1 ? 2 : 0, f.Top = k == 1 ? 1 : 0, f.Width = 4, f.Height = 4;
    f.Indices.assign(16, k);
    frames.push_back(f);
  }
  return WriteGif(8, 6, kPalette, frames);
}

void Load(THTMLPicture& P, const std::vector<uint8_t>& Bytes) {
  TMemoryStream s;
  if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
  s.SetPosition(0);
  P.LoadFromStream(&s);
}

const std::vector<uint8_t>& LogoBytes() {
  static const std::vector<uint8_t> bytes = ThreeFrameGif();
  return bytes;
}
const TResourceRegistration kLogo(RT_RCDATA, "LOGO", LogoBytes().data(), LogoBytes().size());

TEST(MarkupPicture, GifFramesAreCountedAndEachCanBeShown) {
  THTMLPicture p;
  int changes = 0, frameChanges = 0;
  p.OnChange = TNotifyEvent::Lambda([&](TObject*) { ++changes; });
  p.OnFrameChange = TNotifyEvent::Lambda([&](TObject*) { ++frameChanges; });
  Load(p, ThreeFrameGif());
  EXPECT_FALSE(p.Empty());
  EXPECT_TRUE(p.IsGIF());
  EXPECT_EQ(p.FrameCount(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(p.AnimationWidth(), 8);
  EXPECT_EQ(p.AnimationHeight(), 6);
  EXPECT_EQ(p.Width(), 4) << "the frame's own size";
  const TColor colours[] = {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)};
  for (int32_t frame : {2, 3, 1}) {
    p.SetFrame(frame);
    TPaper paper(40, 40);
    p.Draw(paper.C(), TRect{10, 10, 30, 30});
    EXPECT_EQ(paper.Pixel(11, 11), colours[frame - 1]) << "frame " << frame;
    EXPECT_EQ(paper.Pixel(14, 14), clWhite) << "drawn at its own size, not stretched";
    EXPECT_EQ(p.FrameXPos(), frame == 2 ? 2 : 0);
    EXPECT_EQ(p.FrameYPos(), frame == 2 ? 1 : 0);
  }
  EXPECT_EQ(frameChanges, 3);
  p.SetStretch(true);
  TPaper paper(40, 40);
  p.Draw(paper.C(), TRect{10, 10, 30, 30});
  EXPECT_EQ(paper.Pixel(28, 28), colours[0]) << "stretched over the rectangle";
}

TEST(MarkupPicture, SizesComeFromHimetricAtNinetySixDots) {
  // A 96 x 48 bitmap is 2540 x 1270 HIMETRIC: 96 x 48 pixels again.
  std::vector<uint32_t> pixels(96 * 48, 0xFF336699u);
  THTMLPicture p;
  Load(p, WriteBmp(pixels.data(), 96, 48, 24));
  EXPECT_EQ(p.Width(), 96);
  EXPECT_EQ(p.Height(), 48);
  EXPECT_EQ(p.FrameCount(), -1) << "not a GIF";
  EXPECT_EQ(p.AnimationWidth(), 96);
  p.SetWidth(5);
  EXPECT_EQ(p.Width(), 96) << "the size cannot be set";
  THTMLPicture copy;
  copy.Assign(&p);
  EXPECT_EQ(copy.Width(), 96);
  TMemoryStream saved;
  copy.SaveToStream(&saved);
  EXPECT_EQ(size_t(saved.Size()), p.Bytes().size());
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(copy.Bytes().empty());
}

TEST(MarkupPicture, LoadFailuresLeaveTheFileEmptyAndRaiseFromStreams) {
  THTMLPicture p;
  p.LoadFromFile("/nonexistent/picture.gif");
  EXPECT_TRUE(p.Empty());
  const std::string bad = std::filesystem::temp_directory_path() / "markup-garbage.gif";
  WriteFileBytes(bad, {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
  p.LoadFromFile(bad);
  EXPECT_TRUE(p.Empty());
  std::filesystem::remove(bad);
  try {
    Load(p, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Could not load image. Invalid format");
  }
  EXPECT_TRUE(p.Empty());
  // A frame start whose image descriptor would run past the end is not a frame.
  std::vector<uint8_t> gif = ThreeFrameGif();
  const std::vector<uint8_t> tail = {0x21, 0xF9, 0x04, 0, 0, 0, 0, 0, 0x2C, 1, 2};
  gif.insert(gif.end() - 1, tail.begin(), tail.end());
  THTMLPicture q;
  Load(q, gif);
  EXPECT_EQ(q.FrameCount(), 3);
}

// A stream that claims far more bytes than memory holds, as a folder does when sized by seeking.
class TBottomlessStream : public TStream {
 public:
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    if (Origin == soEnd) return pos_ = INT64_MAX;
    return pos_ = Origin == soCurrent ? pos_ + Offset : Offset;
  }

 private:
  int64_t pos_ = 0;
};

TEST(MarkupPicture, OnlyRegularFilesOfAPictureSizeAreRead) {
  // A folder sizes itself as 2^63 - 1; a sparse file of a terabyte costs no disk.  Neither may
  // reach an allocation, nor may a device or a pipe be opened (a pipe would wait for a writer).
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "markup-not-pictures";
  std::filesystem::create_directories(dir);
  const std::string huge = (dir / "huge.gif").string(), over = (dir / "over.gif").string(),
                    fifo = (dir / "pipe.gif").string();
  WriteFileBytes(huge, {'G', 'I', 'F', '8', '9', 'a'});
  ASSERT_EQ(::truncate(huge.c_str(), int64_t(1) << 40), 0);
  WriteFileBytes(over, LogoBytes());
  ASSERT_EQ(::truncate(over.c_str(), kMaxPictureBytes + 1), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/"), dir.string(), huge, over, fifo, std::string("/dev/zero")}) {
    THTMLPicture p;
    EXPECT_NO_THROW(p.LoadFromFile(path)) << path;
    EXPECT_TRUE(p.Empty()) << path;
    EXPECT_TRUE(p.Bytes().empty()) << path;
  }
  // The same files named by markup, as a cell's picture drawn while the grid paints.
  TPaper paper;
  THTMLPictureCache cache;
  for (const std::string& path : {std::string("/"), huge, fifo}) {
    TMarkupCall m;
    m.Cache = &cache;
    EXPECT_NO_THROW(m.Run(paper.C(), "<IMG src=\"file://" + path + "\">x", TRect{0, 0, 400, 200})) << path;
  }
  std::filesystem::remove_all(dir);

  TBottomlessStream bottomless;
  THTMLPicture q;
  EXPECT_THROW(q.LoadFromStream(&bottomless), EInvalidGraphic);
  EXPECT_TRUE(q.Empty());
}

// A body background is tiled from the rectangle's corner, but drawn only where the canvas shows:
// over a rectangle of millions of tiles, only the few on the bitmap are drawn.
TEST(MarkupPicture, BodyBackgroundDrawsTheTilesInViewOnly) {
  // 3 x 2 pixels, each of its own colour (0xAARRGGBB).
  const std::vector<uint32_t> tile = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                      0xFF808000u, 0xFF008080u, 0xFF800080u};
  TPictureContainer box(nullptr);
  TPictureItem* item = box.GetItems()->Add();
  item->SetName("Tile");
  Load(*item->GetPicture(), WriteBmp(tile.data(), 3, 2, 24));
  struct Case {
    TRect rect;
  } cases[] = {
      {TRect{0, 0, 40, 20}},
      {TRect{-1000001, -7, 40, 20}},                      // tiles start far off the bitmap
      {TRect{-1000001, -1000000, 2000000000, 2000000000}},  // millions of tiles each way
      {TRect{5, 3, 30, 17}},                              // the rectangle clips too
  };
  for (const Case& c : cases) {
    TPaper p(40, 20);
    TMarkupCall m;
    m.Container = &box;
    m.Run(p.C(), "<BODY background=\"tile\"></BODY>", c.rect);
    int32_t wrong = 0;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const bool inside = x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom;
        const uint32_t argb =
            inside ? tile[size_t((int64_t(y) - c.rect.Top) % 2 * 3 + (int64_t(x) - c.rect.Left) % 3)] : 0;
        const TColor want = inside ? TColor((argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16) : clWhite;
        wrong += p.Pixel(x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << c.rect.Left << "," << c.rect.Top;
  }
}

TEST(MarkupPicture, LocationsAndLookUps) {
  THTMLPicture res, net;
  res.SetAsynch(false);
  res.LoadFromLocation("res://LOGO");
  EXPECT_FALSE(res.Empty());
  EXPECT_EQ(res.GetID(), "RES://LOGO");
  THTMLPicture lower;
  lower.LoadFromLocation("RES://logo");
  EXPECT_FALSE(lower.Empty()) << "the name is upper-cased";
  // File locations arrive upper-cased; the file is found whatever the case of its name.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "markup-Pictures";
  std::filesystem::create_directories(dir);
  const std::vector<uint8_t> gif = ThreeFrameGif();
  WriteFileBytes((dir / "Flag.gif").string(), gif);
  THTMLPicture file;
  file.LoadFromLocation("file://" + (dir / "flag.GIF").string());
  EXPECT_FALSE(file.Empty());
  EXPECT_EQ(file.GetID(), UpperCase("file://" + (dir / "flag.GIF").string()));
  std::filesystem::remove_all(dir);
  net.LoadFromLocation("http://example.invalid/a.gif");
  EXPECT_TRUE(net.Empty());
  EXPECT_FALSE(net.DownloadBusy());

  THTMLPictureCache cache;
  THTMLPicture* a = cache.AddPicture();
  a->LoadFromLocation("res://LOGO");
  EXPECT_EQ(cache.FindPicture("RES://LOGO"), a);
  EXPECT_EQ(cache.FindPicture("res://LOGO"), nullptr) << "identities compare exactly";

  TPictureContainer box(nullptr);
  TPictureItem* logo = box.GetItems()->Add();
  logo->SetName("Logo");
  Load(*logo->GetPicture(), ThreeFrameGif());
  box.GetItems()->Add()->SetName("Icon");
  EXPECT_EQ(box.FindPicture("LOGO"), logo->GetPicture());
  EXPECT_EQ(box.FindPicture("logo"), nullptr);
  EXPECT_EQ(box.FindPicture("ICON"), box.GetItems()->Items(1)->GetPicture());
  TPictureItem* copy = box.GetItems()->Add();
  copy->Assign(logo);
  EXPECT_EQ(copy->GetName(), "Logo");
  EXPECT_EQ(copy->GetPicture()->FrameCount(), 3);
  EXPECT_THROW(copy->Assign(&box), Exception);
}

TEST(MarkupPicture, ImagesInMarkupComeFromContainerAndCacheAndTakeRoom) {
  TPictureContainer box(nullptr);
  TPictureItem* item = box.GetItems()->Add();
  item->SetName("Dot");
  std::vector<uint32_t> red(20 * 10, 0xFFFF0000u);
  Load(*item->GetPicture(), WriteBmp(red.data(), 20, 10, 24));
  THTMLPictureCache cache;
  TPaper p;
  TMarkupCall m;
  m.Container = &box, m.Cache = &cache;
  m.X = 5, m.Y = 3;
  EXPECT_TRUE(m.Run(p.C(),
                    "<A href=\"pic\"><IMG src=\"dot\"></A><IMG src=\"res://LOGO\"><IMG src=\"missing\">",
                    TRect{0, 0, 400, 200}));
  EXPECT_EQ(m.AnchorVal, "pic") << "an image inside an anchor is hit";
  EXPECT_EQ(m.XSize, 20 + 4);
  EXPECT_EQ(p.Pixel(3, 3), TColor(0x0000FF));
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.Items(0)->GetID(), "RES://LOGO");
  TMarkupCall sized;
  sized.Container = &box;
  sized.MeasureOnly = true;
  sized.Run(p.C(), "<IMG src=\"dot\" width=\"40\" height=\"30\">", TRect{0, 0, 400, 200});
  EXPECT_EQ(sized.XSize, 40);
  EXPECT_EQ(sized.YSize, 30);
}

TEST(MarkupPicture, DefinitionsNameTheContainerByClass) {
  std::unique_ptr<TComponent> read(ReadComponentText("object Pictures: TPictureContainer\nend\n", nullptr));
  auto* box = dynamic_cast<TPictureContainer*>(read.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetName(), "Pictures");
}

}  // namespace
}  // namespace markup_test
