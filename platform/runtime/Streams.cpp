// Sections: TStream / THandleStream, TFileStream / memory streams / TResourceStream.
#include "platform/runtime/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/TypInfo.h"

namespace {

constexpr const char* kReadError = "Stream read error";
constexpr const char* kWriteError = "Stream write error";

// Joins the fixed message and the system's text for error, separated by ". ".
AnsiString WithReason(const char* message, int error) {
  return AnsiString(message) + ". " + SysErrorMessage(error);
}

}  // namespace

// ============================================================ TStream

const TClassInfo& TStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TStream, TObject>("TStream");
  return info;
}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  // A zero count never calls Read or Write; any other count that moves short raises, and the same
  // holds in WriteBuffer.
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(kReadError);
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(kWriteError);
}

int64_t TStream::GetSize() {
  // Measures by seeking to the end and then back to the saved position.
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

// Streams without a resizable store ignore the request.
void TStream::SetSize(int64_t) {}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  // Count 0 rewinds the source and copies all of it, not just what follows its old position.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->GetSize();
  }
  int64_t result = Count;
  // The buffer holds 1 to 0xF000 bytes: 1,000,000 bytes go as 16 chunks of 61,440 and one of
  // 16,960. A negative Count copies nothing and is returned unchanged.
  std::vector<unsigned char> buffer(size_t(std::clamp<int64_t>(Count, 1, 0xF000)));
  while (Count > 0) {
    int32_t n = int32_t(std::min<int64_t>(Count, int64_t(buffer.size())));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    Count -= n;
  }
  return result;
}

// ============================================================ THandleStream, TFileStream

const TClassInfo& THandleStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<THandleStream, TStream>("THandleStream");
  return info;
}

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
  int32_t done = 0;
  while (done < Count) {
    // Loops because read may return fewer bytes: EINTR retries, and 0 ends the data with a short
    // count that ReadBuffer rejects.
    ssize_t n = ::read(handle_, static_cast<char*>(Buffer) + done, size_t(Count - done));
    if (n < 0 && errno == EINTR) continue;
    // A failure is not the end of the data: say so instead of returning a short count.
    if (n < 0) throw EReadError(WithReason(kReadError, errno));
    if (n == 0) break;
    done += int32_t(n);
  }
  return done;
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
  int32_t done = 0;
  while (done < Count) {
    ssize_t n = ::write(handle_, static_cast<const char*>(Buffer) + done, size_t(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EWriteError(WithReason(kWriteError, errno));
    // A write that moves nothing returns the short count instead of looping; WriteBuffer then
    // raises.
    if (n == 0) break;
    done += int32_t(n);
  }
  return done;
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t pos = ::lseek(handle_, off_t(Offset), whence);
  if (pos < 0) throw EStreamError(WithReason("Stream seek error", errno));
  return int64_t(pos);
}

void THandleStream::SetSize(int64_t NewSize) {
  // The position moves to NewSize first; if ftruncate fails, it has already moved.
  Seek(NewSize, soBeginning);
  if (::ftruncate(handle_, off_t(NewSize)) != 0) throw EWriteError(WithReason(kWriteError, errno));
}

const TClassInfo& TFileStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFileStream, THandleStream>("TFileStream");
  return info;
}

TFileStream::TFileStream(const AnsiString& AFileName, uint16_t Mode)
    : THandleStream(-1), fileName_(AFileName) {
  std::string path = FileNameToSys(AFileName);
  // Create needs every bit of 0xFF00 set.
  bool create = (Mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else
    flags |= (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  // Non-blocking: opening a pipe waits for its other end, which may never come.
  int fd;
  do fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  while (fd < 0 && errno == EINTR);
  // errno is kept before fstat or close can change it.
  int error = fd < 0 ? errno : 0;
  AnsiString reason;
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    // A folder opens on Linux, but it is no file; pipes, devices and sockets are no files either.
    if (S_ISDIR(st.st_mode))
      error = EISDIR;
    else
      reason = PlatformText("Not a regular file");
  }
  // Blocking is restored once the file is known to be regular.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (fd < 0) {
    AnsiString message = (create ? PlatformText("Cannot create file \"%s\".", AFileName)
                                 : PlatformText("Cannot open file \"%s\".", AFileName)) +
                         " " + (reason.empty() ? SysErrorMessage(error) : reason);
    if (create) throw EFCreateError(message);
    throw EFOpenError(message);
  }
  handle_ = fd;
}

TFileStream::~TFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

const TClassInfo& TSaveFileStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TSaveFileStream, THandleStream>("TSaveFileStream");
  return info;
}

TSaveFileStream::TSaveFileStream(const AnsiString& AFileName)
    : THandleStream(-1), fileName_(AFileName), file_(std::make_unique<TSaveFile>(AFileName)) {
  // Borrows TSaveFile's descriptor, so the inherited Read and Seek act on the file being written;
  // this class never closes it.
  handle_ = file_->Handle();
}

TSaveFileStream::~TSaveFileStream() = default;

int32_t TSaveFileStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  try {
    file_->Write(Buffer, size_t(Count));
  } catch (...) {
    // After a failed write the descriptor is dropped, so later reads and seeks raise instead of
    // touching the file.
    handle_ = -1;
    throw;
  }
  return Count;
}

void TSaveFileStream::Commit() {
  // Dropped before Commit, whether Commit succeeds or raises.
  handle_ = -1;
  file_->Commit();
}

// ============================================================ memory streams

const TClassInfo& TCustomMemoryStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TCustomMemoryStream, TStream>("TCustomMemoryStream");
  return info;
}

int32_t TCustomMemoryStream::Read(void* Buffer, int32_t Count) {
  // A negative position, or one at or past the end (n ≤ 0 below), reads nothing.
  if (position_ < 0 || Count <= 0) return 0;
  int64_t n = std::min<int64_t>(size_ - position_, Count);
  if (n <= 0) return 0;
  std::memcpy(Buffer, static_cast<const char*>(memory_) + position_, size_t(n));
  position_ += n;
  return int32_t(n);
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning:
      // No bounds are enforced: the position may go negative or past the end.
      position_ = Offset;
      break;
    case soCurrent:
      position_ += Offset;
      break;
    case soEnd:
      position_ = size_ + Offset;
      break;
  }
  return position_;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (size_ != 0) Stream->WriteBuffer(memory_, int32_t(size_));
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName) {
  // If SaveToStream raises, the save stream is destroyed uncommitted and the named file keeps its
  // old content.
  TSaveFileStream stream(FileName);
  SaveToStream(&stream);
  stream.Commit();
}

const TClassInfo& TMemoryStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TMemoryStream, TCustomMemoryStream>("TMemoryStream");
  return info;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (position_ < 0 || Count <= 0) return 0;
  const int64_t end = position_ + Count;
  const auto* bytes = static_cast<const unsigned char*>(Buffer);
  if (end <= int64_t(buffer_.size())) {
    // Inside the block: neither its place nor its size changes.
    std::memcpy(buffer_.data() + position_, bytes, size_t(Count));
  } else {
    // Many small writes append: the block at least doubles, to a power of two, so that a large
    // write is not followed by a second move at the next small one; only a gap is zero-filled.
    if (size_t(end) > buffer_.capacity())
      buffer_.reserve(std::max(std::bit_ceil(size_t(end)), buffer_.capacity() * 2));
    // Bytes that overwrite existing ones: with size 10, position 8 and Count 5, 2 are overwritten
    // and 3 appended; at position 12 none are, bytes 10 and 11 are zero-filled and the size ends
    // at 17.
    const size_t inside = size_t(std::max<int64_t>(int64_t(buffer_.size()) - position_, 0));
    if (position_ > int64_t(buffer_.size())) buffer_.resize(size_t(position_), 0);
    std::memcpy(buffer_.data() + position_, bytes, inside);
    buffer_.insert(buffer_.end(), bytes + inside, bytes + Count);
    // The vector may have moved, so memory_ and size_ are refreshed.
    Sync();
  }
  position_ = end;
  return Count;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  // A negative size empties the block; growth is zero-filled.
  buffer_.resize(size_t(std::max<int64_t>(NewSize, 0)), 0);
  Sync();
  // A position beyond the new end is pulled back to it.
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::Clear() {
  buffer_.clear();
  // Releases the storage as well as the content.
  buffer_.shrink_to_fit();
  position_ = 0;
  Sync();
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  // Rewound, so all of the source is loaded.
  Stream->SetPosition(0);
  std::vector<unsigned char> bytes(size_t(std::max<int64_t>(Stream->GetSize(), 0)));
  // Read aside first: a failing source leaves this stream as it was.
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), int32_t(bytes.size()));
  buffer_.swap(bytes);
  Sync();
  // The position survives when the new content still reaches it.
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

// ============================================================ TStringStream

const TClassInfo& TStringStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TStringStream, TMemoryStream>("TStringStream");
  return info;
}

TStringStream::TStringStream(const AnsiString& AString) {
  // Written from position 0, then rewound so reads start at the first byte.
  WriteString(AString);
  SetPosition(0);
}

AnsiString TStringStream::DataString() const {
  return AnsiString(static_cast<const char*>(memory_), size_t(size_));
}

AnsiString TStringStream::ReadString(int32_t Count) {
  // A negative Count gives an empty string; the result is cut to the bytes actually read.
  AnsiString s(size_t(std::max(Count, 0)), '\0');
  s.resize(size_t(Read(s.data(), int32_t(s.size()))));
  return s;
}

void TStringStream::WriteString(const AnsiString& AString) { Write(AString.data(), int32_t(AString.size())); }

// ============================================================ TResourceStream

const TClassInfo& TResourceStream::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TResourceStream, TCustomMemoryStream>("TResourceStream");
  return info;
}

TResourceStream::TResourceStream(const AnsiString& ResName, uint16_t ResType) {
  const std::string_view* data = FindResourceData(ResType, ResName);
  // The name matches without regard to ASCII case, since the registry folds it.
  if (!data) throw EResNotFound("Resource " + ResName + " not found");
  // Points straight at the registered bytes; nothing is copied.
  SetPointer(data->data(), int64_t(data->size()));
}

TResourceStream* TResourceStream::CreateFromID(uint32_t ResID, uint16_t ResType) {
  // The caller owns the result; ID 12 is looked up as "#12".
  return new TResourceStream(ResourceIdName(ResID), ResType);
}

int32_t TResourceStream::Write(const void*, int32_t) {
  // Every write raises, so WriteBuffer or CopyFrom into this stream fails with EStreamError.
  throw EStreamError("Can't write to a read-only resource stream");
}
