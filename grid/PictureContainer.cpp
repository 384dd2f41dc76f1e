// Pictures for cell markup.
//
// Sections: THTMLPicture (building from bytes, loading, drawing) / cache / container.
#include "grid/PictureContainer.h"

#include <cstring>
#include <filesystem>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

// ============================================================================ THTMLPicture ====

const TClassInfo& THTMLPicture::ClassInfo() {
  using P = THTMLPicture;
  // Registers Stretch and Frame as properties reached through their getters and setters, so a
  // stored Frame passes through SetFrame and a stored Stretch through SetStretch.
  static const TClassInfo info = TClassInfo::Of<P, TGraphic>("THTMLPicture")
                                     .Prop("Stretch", &P::GetStretch, &P::SetStretch)
                                     .Prop("Frame", &P::GetFrame, &P::SetFrame)
                                     .Event("OnFrameChange", &P::OnFrameChange)
                                     .Event("OnDownLoadComplete", &P::OnDownLoadComplete);
  return info;
}

THTMLPicture::~THTMLPicture() { ReleasePicture(); }

// Nulling the pointer after Release lets Reset, Build and the destructor all call this without
// releasing the same picture twice.
void THTMLPicture::ReleasePicture() {
  if (picture_) picture_->Release();
  picture_ = nullptr;
}

// Each byte offset is tested: 0x21 0xF9 0x04 opens a graphic control extension, whose eight bytes
// end right where the 0x2C of the image descriptor must stand. A match at offset i is recorded as
// the start of a frame.
std::vector<size_t> GifFrameStarts(const std::vector<uint8_t>& Bytes) {
  std::vector<size_t> starts;
  const size_t n = Bytes.size();
  // The descriptor's four fields follow the 0x2C eight bytes on: all of them must be there.
  for (size_t i = 0; i + 16 < n; ++i)
    if (Bytes[i] == 0x21 && Bytes[i + 1] == 0xF9 && Bytes[i + 2] == 0x04 && Bytes[i + 8] == 0x2C)
      starts.push_back(i);
  return starts;
}

bool THTMLPicture::IsGIF() const { return bytes_.size() >= 5 && std::memcmp(bytes_.data(), "GIF8", 4) == 0; }

int32_t THTMLPicture::FrameCount() {
  // The count is computed once and kept in frameCount_; Reset sets it back to -1, so new bytes are
  // counted again. GIF bytes with no match give 0.
  if (frameCount_ == -1 && IsGIF()) frameCount_ = int32_t(GifFrameStarts(bytes_).size());
  return IsGIF() ? frameCount_ : -1;
}

void THTMLPicture::Build() {
  std::vector<uint8_t> use;
  const std::vector<size_t> starts = IsGIF() ? GifFrameStarts(bytes_) : std::vector<size_t>{};
  if (!starts.empty()) {
    // For a GIF, bytes 6 to 9 are the logical screen width and height, little-endian.
    // GifFrameStarts only matches when more than 16 bytes are held, so these reads stay inside the
    // bytes.
    animWidth_ = bytes_[6] | bytes_[7] << 8;
    animHeight_ = bytes_[8] | bytes_[9] << 8;
    // Everything before the first frame, then the selected frame and all after it.
    use.assign(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(starts[0]));
    if (frame_ >= 1 && size_t(frame_) <= starts.size()) {
      const size_t at = starts[size_t(frame_ - 1)];
      // at + 8 is the 0x2C separator, so the left, top, width and height fields start at at + 9,
      // two little-endian bytes each.
      const uint8_t* d = bytes_.data() + at + 9;
      frameX_ = d[0] | d[1] << 8, frameY_ = d[2] | d[3] << 8;
      frameW_ = d[4] | d[5] << 8, frameH_ = d[6] | d[7] << 8;
      use.insert(use.end(), bytes_.begin() + std::ptrdiff_t(at), bytes_.end());
    }
  } else {
    use = bytes_;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, use.size());
  if (!block) throw Exception("Could not allocate memory for image");
  // Empty bytes still get a block, so the stream exists and the loader is the one that reports the
  // failure.
  if (!use.empty()) {
    std::memcpy(GlobalLock(block), use.data(), use.size());
    GlobalUnlock(block);
  }
  IStream* stream = nullptr;
  // With TRUE the stream frees the block when it is released, so the block is freed here only when
  // no stream was made.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    throw Exception("Could not create image stream");
  }
  if (!stream) throw Exception("Empty image stream created");
  IPicture* picture = nullptr;
  // A size of 0 makes the loader read the whole stream.
  const HRESULT hr = OleLoadPicture(stream, 0, FALSE, IPicture::kIID, reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(hr)) throw Exception("Could not load image. Invalid format");
  if (!picture) throw Exception("Could not load image");
  // The old picture is dropped only once the new one has loaded. SetFrame calls Build without
  // Reset, so when a frame fails to load, the previous picture stays.
  ReleasePicture();
  picture_ = picture;
  empty_ = false;
}

void THTMLPicture::Reset() {
  // The bytes are kept: each caller either replaces them or clears them afterwards. Setting frame_
  // back to 1 makes newly loaded bytes show their first frame.
  empty_ = true;
  ReleasePicture();
  frameCount_ = -1;
  frame_ = 1;
}

void THTMLPicture::Assign(TPersistent* Source) {
  Reset();
  if (!Source) {
    bytes_.clear();
    return;
  }
  // Only another THTMLPicture is copied, and only its bytes; the copy is then rebuilt at frame 1.
  // Any other source goes to the base class.
  if (auto* p = dynamic_cast<THTMLPicture*>(Source)) {
    if (p == this) return;
    bytes_ = p->bytes_;
    Build();
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

namespace {
// HIMETRIC units are hundredths of a millimetre, 2540 to the inch. For example, 2540 at 96 dpi
// gives 96 pixels.
int32_t HimetricToPixels(LONG Himetric, int32_t Dpi) { return MulDiv(Himetric, Dpi, 2540); }
}  // namespace

int32_t THTMLPicture::GetWidth() {
  OLE_XSIZE_HIMETRIC w = 0;
  if (!picture_ || FAILED(picture_->get_Width(&w))) return 0;
  return HimetricToPixels(w, 96);
}

int32_t THTMLPicture::GetHeight() {
  OLE_YSIZE_HIMETRIC h = 0;
  if (!picture_ || FAILED(picture_->get_Height(&h))) return 0;
  return HimetricToPixels(h, 96);
}

// For a GIF this is the logical screen size from its header; otherwise it is the picture's own
// size.
int32_t THTMLPicture::AnimationWidth() { return animWidth_ > 0 ? animWidth_ : GetWidth(); }
int32_t THTMLPicture::AnimationHeight() { return animHeight_ > 0 ? animHeight_ : GetHeight(); }

void THTMLPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (empty_ || !picture_ || !ACanvas) return;
  OLE_XSIZE_HIMETRIC hw = 0;
  OLE_YSIZE_HIMETRIC hh = 0;
  picture_->get_Width(&hw);
  picture_->get_Height(&hh);
  ACanvas->RequiredState({csHandleValid});
  HDC dc = ACanvas->GetHandle();
  int32_t w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  // Without stretching, the size comes from the canvas device's resolution. For example, 5080
  // HIMETRIC at 96 dpi gives 192 pixels, and 240 pixels at 120 dpi.
  if (!stretch_) {
    w = HimetricToPixels(hw, GetDeviceCaps(dc, LOGPIXELSX));
    h = HimetricToPixels(hh, GetDeviceCaps(dc, LOGPIXELSY));
  }
  RECT bounds = Rect;
  // HIMETRIC has its y axis pointing up, so the source starts at hh with a height of -hh. This
  // renders the picture upright.
  picture_->Render(dc, Rect.Left, Rect.Top, w, h, 0, hh, hw, -hh, &bounds);
}

namespace {
// The rest of Stream, refused before anything is allocated when it is larger than a picture may be.
std::vector<uint8_t> RestOf(TStream* Stream) {
  // The max guards against a position past the end. The limit is checked before anything is
  // allocated, which also keeps the int32_t cast below in range.
  const int64_t left = std::max<int64_t>(Stream->Size() - Stream->GetPosition(), 0);
  if (left > kMaxPictureBytes) throw EInvalidGraphic("Picture data too large");
  std::vector<uint8_t> bytes(size_t(left), 0);
  // Read may return fewer bytes than asked for; the vector is cut to what arrived.
  if (!bytes.empty()) bytes.resize(size_t(Stream->Read(bytes.data(), int32_t(bytes.size()))));
  return bytes;
}
}  // namespace

void THTMLPicture::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  // Errors from Build reach the caller. By then the new bytes are held but the picture is empty.
  Reset();
  bytes_ = RestOf(Stream);
  Build();
  Changed(this);
}

void THTMLPicture::ReadData(TStream* Stream) {
  if (!Stream) return;
  Reset();
  // Unlike LoadFromStream, this sends no Changed notification.
  bytes_ = RestOf(Stream);
  try {
    Build();
  } catch (const Exception&) {
    // Stored bytes that no longer read leave the picture empty, not the definition unreadable.
  }
}

void THTMLPicture::SaveToStream(TStream* Stream) {
  // The raw bytes are written as they were loaded, so the selected frame is not part of the stored
  // data.
  if (Stream && !bytes_.empty()) Stream->WriteBuffer(bytes_.data(), int32_t(bytes_.size()));
}

void THTMLPicture::LoadFromFile(const AnsiString& FileName) {
  try {
    // Regular files only: a folder or a device names no picture, and sizes itself absurdly.
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    // The bytes are read before Reset. Still, every failure reaches a catch that resets the
    // picture and clears the bytes, so failures always end with an empty picture.
    std::vector<uint8_t> bytes = RestOf(&file);
    Reset();
    bytes_ = std::move(bytes);
    Build();
    Changed(this);
  } catch (const Exception&) {
    Reset();
    bytes_.clear();
  } catch (const std::exception&) {
    // Markup reaches here while a grid paints: nothing but an empty picture may come of a file.
    Reset();
    bytes_.clear();
  }
}

void THTMLPicture::SetFrame(int32_t Value) {
  // frame_ is stored even when no bytes are held, but the Reset of the next load sets it back to
  // 1. An exception from Build reaches the caller, and OnFrameChange does not fire.
  frame_ = Value;
  if (bytes_.empty()) return;
  Build();
  OnFrameChange(this);
}

void THTMLPicture::LoadFromResource(HINSTANCE Instance, const AnsiString& Name) {
  HRSRC res = FindResource(Instance, Name.c_str(), RT_RCDATA);
  // A missing resource returns before any Reset, so the current picture stays.
  if (!res) return;
  HGLOBAL loaded = LoadResource(Instance, res);
  const DWORD size = SizeofResource(Instance, res);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return;
  // The resource is copied into a memory stream and rewound to position 0, because RestOf reads
  // from the current position.
  TMemoryStream stream;
  stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

namespace {

// Locations arrive upper-cased, as they did on a file system that ignores case; here the file is
// found by comparing each part of the path without case when the exact spelling does not exist.
AnsiString FileNoCase(const AnsiString& Path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The exact spelling is tried first. Otherwise each part of the path is searched for from the
  // root (absolute paths) or from the current folder. For example, "/DATA/IMG.GIF" finds
  // "/data/img.gif". The first entry whose name matches without case wins. A part with no match
  // returns Path unchanged, so opening it then fails and the picture becomes empty.
  if (Path.empty() || fs::exists(fs::path(FileNameToSys(Path)), ec)) return Path;
  fs::path found = Path[0] == '/' ? fs::path("/") : fs::path(".");
  for (const fs::path& part : fs::path(FileNameToSys(Path)).relative_path()) {
    fs::path next;
    for (fs::directory_iterator it(found, ec), end; !ec && it != end; it.increment(ec))
      if (SameText(FileNameFromSys(it->path().filename().string()), FileNameFromSys(part.string()))) {
        next = it->path();
        break;
      }
    if (next.empty()) return Path;
    found = next;
  }
  return FileNameFromSys(found.string());
}

}  // namespace

void THTMLPicture::LoadFromLocation(const AnsiString& Location) {
  // The whole location is upper-cased, so resource names, paths and id_ are all upper case.
  // FindPicture compares exactly, so lookups must also pass the upper-cased location.
  const AnsiString upper = UpperCase(Location);
  if (upper.rfind("RES://", 0) == 0) {
    id_ = upper;
    LoadFromResource(instance_, upper.substr(6));
  } else if (upper.rfind("FILE://", 0) == 0) {
    id_ = upper;
    LoadFromFile(FileNoCase(upper.substr(7)));
  } else if (!asynch_) {
    id_ = upper, url_ = upper;
  } else if (!busy_) {
    // The download has no work to do on this system: the picture stays empty and the next
    // request is not refused as busy.
    id_ = upper, url_ = upper;
  }
}

// ============================================================================ cache ===========

THTMLPicture* THTMLPictureCache::AddPicture() {
  list_.push_back(std::make_unique<THTMLPicture>());
  list_.back()->SetInstance(instance_);
  return list_.back().get();
}

THTMLPicture* THTMLPictureCache::FindPicture(const AnsiString& ID) {
  // A linear search; with duplicate IDs, the earliest added picture is returned.
  for (auto& p : list_)
    if (p->GetID() == ID) return p.get();
  return nullptr;
}

// ============================================================================ container =======

const TClassInfo& TPictureItem::ClassInfo() {
  using I = TPictureItem;
  static const TClassInfo info = TClassInfo::Of<I, TCollectionItem>("TPictureItem")
                                     .Object("Picture", &I::GetPicture, &I::SetPicture)
                                     .Prop("Name", &I::GetName, &I::SetName)
                                     .Prop("Tag", &I::GetTag, &I::SetTag);
  return info;
}

TPictureItem::TPictureItem(TCollection* Collection)
    : TCollectionItem(Collection), picture_(std::make_unique<THTMLPicture>()) {}

TPictureItem::~TPictureItem() = default;

void TPictureItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TPictureItem*>(Source);
  // Any source other than a TPictureItem raises. The picture is copied through
  // THTMLPicture::Assign, which rebuilds it from the bytes.
  if (!item) throw EInvalidCast("Invalid class typecast");
  name_ = item->name_;
  tag_ = item->tag_;
  picture_->Assign(item->picture_.get());
}

const TClassInfo& TPictureCollection::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TPictureCollection, TCollection>("TPictureCollection");
  return info;
}

TPictureCollection::TPictureCollection(TPictureContainer* Owner)
    : TCollection(TPictureItem::ClassInfo()), owner_(Owner) {}

TPersistent* TPictureCollection::GetOwner() { return owner_; }

const TClassInfo& TPictureContainer::ClassInfo() {
  using C = TPictureContainer;
  static const TClassInfo info =
      TClassInfo::Of<C, TComponent>("TPictureContainer").Object("Items", &C::GetItems, &C::SetItems);
  return info;
}

TPictureContainer::TPictureContainer(TComponent* AOwner)
    : TComponent(AOwner), items_(std::make_unique<TPictureCollection>(this)) {}

TPictureContainer::~TPictureContainer() = default;

THTMLPicture* TPictureContainer::FindPicture(const AnsiString& Name) {
  for (int32_t i = 0; i < items_->Count(); ++i)
    if (UpperCase(items_->Items(i)->GetName()) == Name) return items_->Items(i)->GetPicture();
  return nullptr;
}
