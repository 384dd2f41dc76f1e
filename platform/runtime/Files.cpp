// Sections: names and errors / tests and changes / searching / name parts / folders /
// text files.
#include "platform/runtime/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Strings.h"

// ============================================================ names and errors

AnsiString SysErrorMessage(int32_t ErrorCode) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be in buffer.
  const char* text = strerror_r(ErrorCode, buffer, sizeof buffer);
  return Utf8ToAnsi(text);
}

std::string FileNameToSys(const AnsiString& FileName) { return AnsiNameToUtf8(FileName); }
AnsiString FileNameFromSys(const std::string& Name) { return Utf8ToAnsiName(Name); }

namespace {

bool StatSys(const AnsiString& name, struct stat& st) {
  return ::stat(FileNameToSys(name).c_str(), &st) == 0;
}

int32_t PackFileTime(time_t t) {
  tm local{};
  localtime_r(&t, &local);
  int32_t year = std::clamp(local.tm_year + 1900 - 1980, 0, 127);
  return (year << 25) | ((local.tm_mon + 1) << 21) | (local.tm_mday << 16) | (local.tm_hour << 11) |
         (local.tm_min << 5) | (std::min(local.tm_sec, 59) / 2);
}

}  // namespace

// ============================================================ tests and changes

bool FileExists(const AnsiString& FileName) {
  struct stat st {};
  return StatSys(FileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& Directory) {
  struct stat st {};
  return StatSys(Directory, st) && S_ISDIR(st.st_mode);
}

bool DeleteFile(const AnsiString& FileName) { return ::unlink(FileNameToSys(FileName).c_str()) == 0; }

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName) {
  std::string from = FileNameToSys(OldName), to = FileNameToSys(NewName);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace flag: test first (not atomic, but the best it allows).
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CreateDir(const AnsiString& Dir) { return ::mkdir(FileNameToSys(Dir).c_str(), 0777) == 0; }

bool ForceDirectories(const AnsiString& Dir) {
  if (Dir.empty()) throw EInOutError("Unable to create directory", 0);
  AnsiString path = ExcludeTrailingPathDelimiter(Dir);
  if (path.empty() || DirectoryExists(path)) return true;
  size_t slash = path.rfind(PathDelim);
  if (slash != AnsiString::npos && slash > 0 && !ForceDirectories(path.substr(0, slash))) return false;
  return CreateDir(path) || DirectoryExists(path);  // another process may have made it meanwhile
}

bool RemoveDir(const AnsiString& Dir) { return ::rmdir(FileNameToSys(Dir).c_str()) == 0; }

int32_t FileAge(const AnsiString& FileName) {
  struct stat st {};
  if (!StatSys(FileName, st) || S_ISDIR(st.st_mode)) return -1;
  return PackFileTime(st.st_mtime);
}

bool FileAge(const AnsiString& FileName, TDateTime& FileDateTime) {
  struct stat st {};
  if (!StatSys(FileName, st) || S_ISDIR(st.st_mode)) return false;
  FileDateTime = UnixTimeToLocalDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return true;
}

namespace {

// The file a save replaces: what a link points at, not the link.
std::string SaveTarget(const AnsiString& FileName) {
  std::string target = FileNameToSys(FileName);
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

// A save's new file is named "." + the start of the saved file's name + this mark + "<pid>-<16 hex
// digits>": hidden, and a name no user picks, so that the cleanup touches nothing but its own.
constexpr std::string_view kSaveTempMark = ".rz4180-save-";
constexpr size_t kSaveNameMax = 255;
// A new file whose writer's lock is free is still left alone this long after its last write: a
// lock taken on another machine may not show through a shared folder.
constexpr time_t kSaveTempDeadAfter = 15 * 60;

TSaveWriteFault& SaveWriteFault() {
  static TSaveWriteFault fault;
  return fault;
}

uint64_t SaveRandom() {
  uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != ssize_t(sizeof value)) {
    static std::atomic<uint64_t> serial{0};
    value = (uint64_t(::time(nullptr)) << 20) ^ uint64_t(::getpid()) ^ (serial++ * 0x9E3779B97F4A7C15ull);
  }
  return value;
}

// A name for the new file of a save of target, beside it; the whole name fits the file system's
// limit whatever the target's length.
std::string SaveTempName(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  char tail[48];
  std::snprintf(tail, sizeof tail, "%ld-%016llx", long(::getpid()),
                static_cast<unsigned long long>(SaveRandom()));
  const std::string suffix = std::string(kSaveTempMark) + tail;
  size_t keep = std::min(base.size(), kSaveNameMax - 1 - suffix.size());
  // Cut between characters, not inside one.
  while (keep > 0 && keep < base.size() && (uint8_t(base[keep]) & 0xC0) == 0x80) --keep;
  return folder + "." + base.substr(0, keep) + suffix;
}

bool IsSaveTempName(std::string_view name) {
  const size_t mark = name.rfind(kSaveTempMark);
  if (mark == std::string_view::npos || name.empty() || name[0] != '.') return false;
  const std::string_view rest = name.substr(mark + kSaveTempMark.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 16) return false;
  return rest.substr(0, dash).find_first_not_of("0123456789") == std::string_view::npos &&
         rest.substr(dash + 1).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The new files of this process's saves in progress, by file: the cleanup never opens them
// (closing a descriptor could drop the writer's lock where locks are emulated per process).
using TFileId = std::pair<dev_t, ino_t>;
std::mutex& SaveTempsMutex() {
  static std::mutex m;
  return m;
}
std::set<TFileId>& OwnSaveTemps() {
  static std::set<TFileId> temps;
  return temps;
}

void NoteOwnSaveTemp(int fd, bool own) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  std::lock_guard lock(SaveTempsMutex());
  if (own)
    OwnSaveTemps().insert({st.st_dev, st.st_ino});
  else
    OwnSaveTemps().erase({st.st_dev, st.st_ino});
}

std::string SaveFolderOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
}

TSaveCleanupHook& SaveCleanupHook() {
  static TSaveCleanupHook hook;
  return hook;
}

// A save's new file that may go: one of this user's regular files, not one of this process's
// saves, not written to for a while.
bool SaveTempLooksDead(const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::time(nullptr) - st.st_mtime < kSaveTempDeadAfter)
    return false;
  std::lock_guard lock(SaveTempsMutex());
  return OwnSaveTemps().count({st.st_dev, st.st_ino}) == 0;
}

TSaveLeftoverHook& SaveLeftoverHook() {
  static TSaveLeftoverHook hook;
  return hook;
}

// The file a path descriptor holds, opened for reading through the process's own view of its
// descriptors: that file, whatever its name stands for by now; -1 without /proc.
int OpenHeldFile(int Path) {
  char name[40];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", Path);
  return ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the entry Name of the folder held by Folder when it is provably a dead save's new file:
// it looks dead and no writer holds its lock.  Everything goes relative to the folder and never
// through a link, so a name that changed hands meanwhile leads nowhere else.  What stands at the
// name is first held by a path descriptor, which opens nothing (a pipe's blocked writer is not
// woken, a device's driver is not called), and judged; only one of this user's old regular files
// is then opened, through that descriptor, for its lock.
void RemoveIfDeadSaveTemp(int Folder, const char* Name) {
  struct stat st {};
  if (::fstatat(Folder, Name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !SaveTempLooksDead(st)) return;
  if (SaveLeftoverHook()) SaveLeftoverHook()(FileNameFromSys(Name));
  const int held = ::openat(Folder, Name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) return;
  const int fd = ::fstat(held, &st) == 0 && SaveTempLooksDead(st) ? OpenHeldFile(held) : -1;
  ::close(held);
  if (fd < 0) return;
  // The file opened is judged again (it may have been written meanwhile), then the name must
  // still be that file.
  struct stat opened {};
  struct stat now {};
  if (::fstat(fd, &opened) == 0 && SameFile(opened, st) && SaveTempLooksDead(opened) &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(Folder, Name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(now, st))
    ::unlinkat(Folder, Name, 0);
  ::close(fd);
}

// The cleanup of the folder held by Folder (any descriptor of it, O_PATH too); Name only tells
// the test hook which.
void RemoveStaleSaveFilesAt(int Folder, const std::string& Name) {
  if (SaveCleanupHook()) SaveCleanupHook()(FileNameFromSys(Name));
  const int listed = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return;
  }
  std::vector<std::string> candidates;
  while (dirent* entry = ::readdir(dir))
    if (IsSaveTempName(entry->d_name)) candidates.push_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& name : candidates) RemoveIfDeadSaveTemp(Folder, name.c_str());
}

// The folder at an absolute name reached without following a link at any part (a part swapped
// for a link fails the walk), held by an O_PATH descriptor; -1 when it cannot be so reached.
int OpenFolderWithoutLinks(const std::string& folder) {
  int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (size_t start = 1; fd >= 0 && start < folder.size();) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    if (end > start) {
      const int next = ::openat(fd, folder.substr(start, end - start).c_str(),
                                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ::close(fd);
      fd = next;
    }
    start = end + 1;
  }
  return fd;
}

// Folders saves were made in, newest first, kept in a notes file for the next start.
struct SaveFolderNotes {
  std::mutex mutex;
  std::string file;
  std::vector<std::string> folders;
};
SaveFolderNotes& Notes() {
  static SaveFolderNotes notes;
  return notes;
}
constexpr size_t kNotedFolders = 8;
// The notes are read no further than eight names of the longest length a path may have.
constexpr size_t kNotesReadLimit = kNotedFolders * PATH_MAX;
thread_local bool savingNotes = false;

// A folder the notes may hold: named as the system spells it without links, and neither the root
// nor a system folder (no save goes there; scanning them at every start costs for nothing).
bool IsNotableFolder(const std::string& folder) {
  if (!IsNotableFolderName(folder)) return false;
  char* real = ::realpath(folder.c_str(), nullptr);
  const bool same = real && folder == real;
  std::free(real);
  struct stat st {};
  return same && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Something other than a regular file (a link to one is followed) stands at the notes' name, or
// what stands there cannot be told: a pipe or a device is not written over.
bool NotesFileTaken(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno != ENOENT;
  return !S_ISREG(st.st_mode);
}

std::vector<std::string> ReadSaveFolderNotes(const std::string& file) {
  std::string text;
  const TRegularRead read = ReadRegularFile(file, kNotesReadLimit, text);
  if (read == TRegularRead::Missing || read == TRegularRead::NotRegular) return {};
  // A line the bound cuts is no name.
  if (text.size() > kNotesReadLimit) text.erase(text.rfind('\n', kNotesReadLimit - 1) + 1);
  std::vector<std::string> folders;
  for (std::string& folder : SaveFolderNotesFromText(text))
    if (IsNotableFolder(folder)) folders.push_back(std::move(folder));
  return folders;
}

void NoteSaveFolder(const std::string& saved) {
  if (savingNotes) return;
  char* real = ::realpath(saved.empty() ? "." : saved.c_str(), nullptr);
  if (!real) return;
  const std::string folder = real;
  std::free(real);
  if (!IsNotableFolderName(folder)) return;
  SaveFolderNotes& notes = Notes();
  std::string text;
  AnsiString file;
  {
    std::lock_guard lock(notes.mutex);
    // Rewritten for a folder not noted yet only: saves that alternate between folders cost no more.
    if (notes.file.empty() ||
        std::find(notes.folders.begin(), notes.folders.end(), folder) != notes.folders.end())
      return;
    notes.folders.insert(notes.folders.begin(), folder);
    if (notes.folders.size() > kNotedFolders) notes.folders.resize(kNotedFolders);
    for (const std::string& f : notes.folders) text += f + "\n";
    file = FileNameFromSys(notes.file);
    if (NotesFileTaken(notes.file)) return;
  }
  // The notes only help a later cleanup: a save goes on without them.  They take the user's
  // normal mode, whatever an earlier file had: notes nobody can read clean nothing.
  savingNotes = true;
  try {
    SaveFileDurably(file, text, smRenew);
  } catch (...) {
  }
  savingNotes = false;
}

}  // namespace

TSaveWriteFault SetSaveWriteFault(TSaveWriteFault Fault) {
  TSaveWriteFault before = std::move(SaveWriteFault());
  SaveWriteFault() = std::move(Fault);
  return before;
}

TSaveCleanupHook SetSaveCleanupHook(TSaveCleanupHook Hook) {
  TSaveCleanupHook before = std::move(SaveCleanupHook());
  SaveCleanupHook() = std::move(Hook);
  return before;
}

TSaveLeftoverHook SetSaveLeftoverHook(TSaveLeftoverHook Hook) {
  TSaveLeftoverHook before = std::move(SaveLeftoverHook());
  SaveLeftoverHook() = std::move(Hook);
  return before;
}

TSaveFile::TSaveFile(const AnsiString& FileName, TSaveMode Mode)
    : name_(FileName),
      target_(Mode == smKeepExisting ? FileNameToSys(FileName) : SaveTarget(FileName)),
      mode_(Mode),
      written_(FileName) {
  const std::string folder = SaveFolderOf(target_);
  RemoveStaleSaveFilesIn(FileNameFromSys(folder));
  // A name left by an earlier process (with this one's number) or made elsewhere in the same
  // instant is passed over.
  int error = EEXIST;
  for (int attempt = 0; attempt < 8 && fd_ < 0 && error == EEXIST; ++attempt) {
    temp_ = SaveTempName(target_);
    fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    error = errno;
  }
  if (fd_ < 0) Fail(error);
  NoteOwnSaveTemp(fd_, true);
  // Held while the file is written: another process's cleanup leaves it alone.  A file system
  // without locks still has the age test.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  NoteSaveFolder(folder);
}

TSaveFile::~TSaveFile() {
  if (fd_ < 0) return;
  NoteOwnSaveTemp(fd_, false);
  ::unlink(temp_.c_str());
  ::close(fd_);
}

void TSaveFile::Fail(int Error) {
  if (fd_ >= 0) {
    NoteOwnSaveTemp(fd_, false);
    ::unlink(temp_.c_str());
    ::close(fd_);
    fd_ = -1;
  }
  throw EFCreateError(PlatformText("Cannot create file \"%s\".", name_) + " " + SysErrorMessage(Error));
}

void TSaveFile::Write(const void* Data, size_t Count) {
  if (fd_ < 0) Fail(EBADF);
  if (SaveWriteFault())
    if (int error = SaveWriteFault()(name_)) Fail(error);
  size_t done = 0;
  if (int error = WriteWhole(fd_, Data, Count, done)) Fail(error);
}

namespace {

// Where Path's ending (".pdf") starts, or its length when it has none; a leading dot names a
// hidden file, not an ending.
size_t FileEndingAt(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  const size_t dot = Path.rfind('.');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return dot != std::string::npos && dot > start ? dot : Path.size();
}

// Renames temp to name unless name exists: 0, or the error (EEXIST when taken).
int SaveRenameNew(const std::string& temp, const std::string& name) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // File systems without the flag: a link is made only where no name is.
  if (::link(temp.c_str(), name.c_str()) == 0) {
    ::unlink(temp.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  // Nor links: the name is claimed by creating it, then the new file goes over the claim.
  const int claim = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (claim < 0) return errno;
  ::close(claim);
  if (::rename(temp.c_str(), name.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(name.c_str());
  return error;
}

// "<stem> (n)<ext>": the series' first name "<stem><ext>" and the number after n.
void SaveSeriesOf(const std::string& name, std::string& series, int& next) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t cut = FileEndingAt(name);
  const size_t open = name.rfind(" (", cut);
  if (open == std::string::npos || open < start || cut < open + 4 || name[cut - 1] != ')') return;
  const std::string digits = name.substr(open + 2, cut - 1 - open - 2);
  if (digits.size() > 6 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos)
    return;
  series = name.substr(0, open) + name.substr(cut);
  next = std::stoi(digits) + 1;
}

}  // namespace

void TSaveFile::Commit() {
  if (fd_ < 0) Fail(EBADF);
  struct stat old {};
  if (mode_ == smReplace && ::stat(target_.c_str(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0)
    Fail(errno);
  if (::fsync(fd_) != 0) Fail(errno);
  int error = 0;
  if (mode_ != smKeepExisting) {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  } else {
    // Whatever came to the name since it was chosen stays: the next free numbered name is taken,
    // going on with the series when the name is one of it ("R (2).pdf" goes on at "R (3).pdf").
    std::string series = target_;
    int next = 2;
    SaveSeriesOf(target_, series, next);
    error = SaveRenameNew(temp_, target_);
    if (error == 0) written_ = name_;
    for (int n = next; error == EEXIST && n < next + 100000; ++n) {
      const std::string name = NumberedFileName(series, n);
      error = SaveRenameNew(temp_, name);
      if (error == 0) written_ = FileNameFromSys(name);
    }
  }
  // The lock goes with the descriptor, once the new file has its name.
  if (error != 0) Fail(error);
  // After fsync a failing close has nothing left to lose.
  NoteOwnSaveTemp(fd_, false);
  ::close(fd_);
  fd_ = -1;
  // The rename itself reaches the disk with the folder.
  int dirFd = ::open(SaveFolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void SaveFileDurably(const AnsiString& FileName, std::string_view Data, TSaveMode Mode) {
  TSaveFile file(FileName, Mode);
  file.Write(Data.data(), Data.size());
  file.Commit();
}

void RemoveStaleSaveFilesIn(const AnsiString& Folder) {
  // The folder as the user named it (links included: the save goes there too), held from here on.
  const std::string folder = FileNameToSys(Folder.empty() ? AnsiString(".") : Folder);
  const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  RemoveStaleSaveFilesAt(fd, folder);
  ::close(fd);
}

void RemoveStaleSaveFiles(const AnsiString& FileName) {
  RemoveStaleSaveFilesIn(FileNameFromSys(SaveFolderOf(SaveTarget(FileName))));
}

bool IsNotableFolderName(std::string_view Folder) {
  if (Folder.size() < 2 || Folder.size() >= PATH_MAX || Folder[0] != '/') return false;
  if (Folder.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) return false;
  static constexpr std::string_view kSystemFolders[] = {
      "bin", "boot", "dev", "etc", "lib", "lib32", "lib64", "libx32", "proc", "run", "sbin", "sys", "usr"};
  std::string_view rest = Folder.substr(1);
  bool first = true;
  while (true) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (first &&
        std::find(std::begin(kSystemFolders), std::end(kSystemFolders), part) != std::end(kSystemFolders))
      return false;
    first = false;
    if (slash == std::string_view::npos) return true;
    rest = rest.substr(slash + 1);
  }
}

std::vector<std::string> SaveFolderNotesFromText(std::string_view Text) {
  std::vector<std::string> folders;
  for (size_t start = 0; start < Text.size() && folders.size() < kNotedFolders;) {
    size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    const std::string line(Text.substr(start, end - start));
    start = end + 1;
    if (IsNotableFolderName(line) && std::find(folders.begin(), folders.end(), line) == folders.end())
      folders.push_back(line);
  }
  return folders;
}

void SetSaveFolderNotes(const AnsiString& NotesFile) {
  const std::string file = NotesFile.empty() ? std::string() : FileNameToSys(NotesFile);
  // Read before the lock: the folders' tests touch the disk.
  std::vector<std::string> folders = file.empty() ? std::vector<std::string>() : ReadSaveFolderNotes(file);
  SaveFolderNotes& notes = Notes();
  std::lock_guard lock(notes.mutex);
  notes.file = file;
  notes.folders = std::move(folders);
}

void RemoveStaleSaveFilesInNotedFolders() {
  std::vector<std::string> folders;
  {
    std::lock_guard lock(Notes().mutex);
    folders = Notes().folders;
  }
  // A noted folder was checked to be named without links, but anything may stand at its name by
  // now: it is reached without following one.
  for (const std::string& folder : folders) {
    const int fd = OpenFolderWithoutLinks(folder);
    if (fd < 0) continue;
    RemoveStaleSaveFilesAt(fd, folder);
    ::close(fd);
  }
}

AnsiString NumberedFileName(const AnsiString& Path, int32_t N) {
  const size_t cut = FileEndingAt(Path);
  return Path.substr(0, cut) + " (" + std::to_string(N) + ")" + Path.substr(cut);
}

AnsiString FreeFileName(const AnsiString& Path) {
  // lstat: a dangling link counts as taken, writing through it would land somewhere else.
  auto taken = [](const AnsiString& p) {
    struct stat st {};
    return ::lstat(FileNameToSys(p).c_str(), &st) == 0;
  };
  AnsiString name = Path;
  for (int32_t n = 2; taken(name); ++n) name = NumberedFileName(Path, n);
  return name;
}

// ============================================================ searching

struct TSearchState {
  AnsiString folder;  // with a trailing "/"
  std::vector<AnsiString> names;  // the names the mask matches, in listing order
  size_t next = 0;
};

namespace {

// Name order without regard to case, as the file system the program was written for lists a
// folder; names that differ only in case (or only in bytes shown alike) follow their bytes, so
// the order is total and the same at every listing.
void SortListing(std::vector<AnsiString>& names) {
  std::vector<std::pair<std::u32string, AnsiString>> keyed;
  keyed.reserve(names.size());
  for (AnsiString& name : names) keyed.emplace_back(AnsiNameUpperCharacters(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& k : keyed) names.push_back(std::move(k.second));
}

bool MatchFrom(const AnsiString& name, size_t n, const AnsiString& mask, size_t m) {
  // Greedy "*" with a single back-track point: enough for masks of "*" and "?".
  size_t starM = AnsiString::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == '?' || AnsiUpperChar(mask[m]) == AnsiUpperChar(name[n]))) {
      m++;
      n++;
    } else if (starM != AnsiString::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') m++;
  return m == mask.size();
}

int32_t EntryAttributes(const AnsiString& name, const struct stat& st) {
  int32_t attr = 0;
  if (S_ISDIR(st.st_mode))
    attr |= faDirectory;
  else if (S_ISREG(st.st_mode))
    attr |= faArchive;
  else
    attr |= faSysFile;
  if (name.size() > 1 && name[0] == '.' && name != "..") attr |= faHidden;
  if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
  return attr;
}

}  // namespace

bool MatchesFileMask(const AnsiString& Name, const AnsiString& Mask) {
  if (MatchFrom(Name, 0, Mask, 0)) return true;
  // "name.*" also takes a name without an extension.
  return Mask.size() >= 2 && Mask.compare(Mask.size() - 2, 2, ".*") == 0 &&
         MatchFrom(Name, 0, Mask.substr(0, Mask.size() - 2), 0);
}

int32_t FindFirst(const AnsiString& Path, int32_t Attr, TSearchRec& F) {
  FindClose(F);
  auto state = std::make_shared<TSearchState>();
  state->folder = ExtractFilePath(Path);
  const AnsiString mask = ExtractFileName(Path);
  DIR* dir = ::opendir(FileNameToSys(state->folder.empty() ? AnsiString(".") : state->folder).c_str());
  if (!dir) return 3;
  // The whole folder is read first: the order is the names', not the order the disk keeps them in.
  while (dirent* entry = ::readdir(dir)) {
    AnsiString name = FileNameFromSys(entry->d_name);
    if (MatchesFileMask(name, mask)) state->names.push_back(std::move(name));
  }
  ::closedir(dir);
  SortListing(state->names);
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  F.FindHandle = state;
  int32_t result = FindNext(F);
  if (result != 0) {
    FindClose(F);
    return 2;
  }
  return 0;
}

int32_t FindNext(TSearchRec& F) {
  TSearchState* state = F.FindHandle.get();
  if (!state) return 18;
  while (state->next < state->names.size()) {
    const AnsiString& name = state->names[state->next++];
    struct stat st {};
    std::string full = FileNameToSys(state->folder + name);
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;  // vanished meanwhile
    int32_t attr = EntryAttributes(name, st);
    struct stat lst {};
    if (::lstat(full.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) attr |= faSymLink;
    if (attr & F.ExcludeAttr) continue;
    F.Name = name;
    F.Attr = attr;
    F.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
    F.Time = PackFileTime(st.st_mtime);
    return 0;
  }
  return 18;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

// ============================================================ name parts

AnsiString ExtractFilePath(const AnsiString& FileName) {
  size_t slash = FileName.rfind(PathDelim);
  return slash == AnsiString::npos ? AnsiString() : FileName.substr(0, slash + 1);
}

AnsiString ExtractFileDir(const AnsiString& FileName) {
  size_t slash = FileName.rfind(PathDelim);
  if (slash == AnsiString::npos) return AnsiString();
  // Keep a lone root delimiter, and one that follows another delimiter.
  if (slash == 0 || FileName[slash - 1] == PathDelim) return FileName.substr(0, slash + 1);
  return FileName.substr(0, slash);
}

AnsiString ExtractFileName(const AnsiString& FileName) {
  size_t slash = FileName.rfind(PathDelim);
  return slash == AnsiString::npos ? FileName : FileName.substr(slash + 1);
}

AnsiString ExtractFileExt(const AnsiString& FileName) {
  size_t at = FileName.find_last_of("./");
  return at != AnsiString::npos && FileName[at] == '.' ? FileName.substr(at) : AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
  size_t at = FileName.find_last_of("./");
  if (at == AnsiString::npos || FileName[at] != '.') at = FileName.size();
  return FileName.substr(0, at) + Extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& S) {
  return !S.empty() && S.back() == PathDelim ? S : S + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S) {
  return !S.empty() && S.back() == PathDelim ? S.substr(0, S.size() - 1) : S;
}

namespace {

std::vector<AnsiString> SplitPath(const AnsiString& path) {
  std::vector<AnsiString> parts;
  size_t p = 0;
  while (p <= path.size()) {
    size_t end = path.find(PathDelim, p);
    if (end == AnsiString::npos) end = path.size();
    if (end > p) parts.push_back(path.substr(p, end - p));
    p = end + 1;
  }
  return parts;
}

}  // namespace

AnsiString ExpandFileName(const AnsiString& FileName) {
  AnsiString full = !FileName.empty() && FileName[0] == PathDelim
                        ? FileName
                        : IncludeTrailingPathDelimiter(GetCurrentDir()) + FileName;
  std::vector<AnsiString> kept;
  for (const AnsiString& part : SplitPath(full)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  AnsiString result;
  for (const AnsiString& part : kept) result += PathDelim + part;
  if (result.empty()) result = AnsiString(1, PathDelim);
  if (FileName.size() > 1 && FileName.back() == PathDelim && result.size() > 1) result += PathDelim;
  return result;
}

AnsiString ExpandFileNameCase(const AnsiString& FileName, TFilenameCaseMatch& MatchFound) {
  AnsiString expanded = ExpandFileName(FileName);
  std::vector<AnsiString> parts = SplitPath(expanded);
  AnsiString result;
  MatchFound = mfExactMatch;
  for (size_t i = 0; i < parts.size(); ++i) {
    AnsiString folder = result.empty() ? AnsiString(1, PathDelim) : result;
    AnsiString exact = IncludeTrailingPathDelimiter(folder) + parts[i];
    struct stat st {};
    bool exactExists = ::lstat(FileNameToSys(exact).c_str(), &st) == 0;
    std::vector<AnsiString> spellings;
    if (DIR* dir = ::opendir(FileNameToSys(folder).c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        AnsiString name = FileNameFromSys(entry->d_name);
        if (AnsiSameText(name, parts[i])) spellings.push_back(name);
      }
      ::closedir(dir);
    }
    if (spellings.empty() && !exactExists) {
      MatchFound = mfNoMatch;
      for (; i < parts.size(); ++i) result += PathDelim + parts[i];
      break;
    }
    std::sort(spellings.begin(), spellings.end());
    if (spellings.size() > 1) MatchFound = mfAmbiguous;
    result += PathDelim + (exactExists || spellings.empty() ? parts[i] : spellings.front());
  }
  if (result.empty()) result = AnsiString(1, PathDelim);
  if (expanded.size() > 1 && expanded.back() == PathDelim) result += PathDelim;
  return result;
}

// ============================================================ folders

AnsiString GetCurrentDir() {
  std::vector<char> buffer(PATH_MAX);
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return AnsiString();
    buffer.resize(buffer.size() * 2);
  }
  return FileNameFromSys(buffer.data());
}

bool SetCurrentDir(const AnsiString& Dir) { return ::chdir(FileNameToSys(Dir).c_str()) == 0; }

AnsiString ProgramFolder() {
  static const AnsiString folder = [] {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return GetCurrentDir();
    return ExtractFileDir(FileNameFromSys(std::string(buffer.data(), size_t(n))));
  }();
  return folder;
}

AnsiString ProgramFile(const AnsiString& RelativeName) {
  TFilenameCaseMatch match;
  return ExpandFileNameCase(IncludeTrailingPathDelimiter(ProgramFolder()) + RelativeName, match);
}

AnsiString UserConfigFolder() {
  AnsiString folder;
  if (const char* dir = std::getenv("PL_CONFIG_DIR"); dir && *dir) {
    folder = FileNameFromSys(dir);
  } else {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
      folder = FileNameFromSys(xdg);
    } else {
      const char* home = std::getenv("HOME");
      if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : "/tmp";
      }
      folder = IncludeTrailingPathDelimiter(FileNameFromSys(home)) + ".config";
    }
    folder = IncludeTrailingPathDelimiter(folder) + "rz4180";
  }
  folder = ExcludeTrailingPathDelimiter(folder);
  if (!ForceDirectories(folder)) {
    const int error = errno;
    throw EInOutError(
        PlatformText("Unable to create directory \"%s\".", folder) + " " + SysErrorMessage(error), error);
  }
  return folder;
}

namespace {

bool FilesIsFolder(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR from a user-dirs.dirs text: "$HOME/..." or an absolute path, in quotes; empty
// when not given or set to the home folder itself (which the list uses for "none").
std::string FilesDocumentsEntry(const std::string& Text, const std::string& Home) {
  size_t at = 0;
  while (at < Text.size()) {
    size_t end = Text.find('\n', at);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(at, end - at);
    at = end + 1;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 18, "XDG_DOCUMENTS_DIR=") != 0) continue;
    std::string value = line.substr(start + 18);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
      value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      value = Home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      continue;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value == Home ? std::string() : value;
  }
  return {};
}

}  // namespace

AnsiString UserDocumentsFolder() {
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (home.empty()) return {};
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string list = (xdg && *xdg == '/' ? std::string(xdg) : home + "/.config") + "/user-dirs.dirs";
  std::string text;
  if (FILE* f = std::fopen(list.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < 65536;)
      text.append(buffer, n);
    std::fclose(f);
  }
  if (const std::string documents = FilesDocumentsEntry(text, home);
      !documents.empty() && FilesIsFolder(documents))
    return FileNameFromSys(documents);
  if (FilesIsFolder(home + "/Documents")) return FileNameFromSys(home + "/Documents");
  return FileNameFromSys(home);
}

// ============================================================ text files

int WriteWhole(int Fd, const void* Data, size_t Count, size_t& Done) {
  Done = 0;
  while (Done < Count) {
    const ssize_t n = ::write(Fd, static_cast<const char*>(Data) + Done, Count - Done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    Done += size_t(n);
  }
  return 0;
}

TRegularRead ReadRegularFile(const std::string& SysName, size_t Limit, std::string& Data) {
  Data.clear();
  struct stat st {};
  if (::stat(SysName.c_str(), &st) != 0) return TRegularRead::Missing;
  if (!S_ISREG(st.st_mode)) return TRegularRead::NotRegular;
  // Without waiting, and checked again once open: the name may have changed hands meanwhile.
  int fd;
  do fd = ::open(SysName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return TRegularRead::Missing;
  TRegularRead result = TRegularRead::Read;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = TRegularRead::NotRegular;
  } else {
    // Room for the size it says and one byte more, grown (within the bound) for a file that grew.
    const size_t bound = Limit + 1;
    Data.resize(size_t(std::min<uint64_t>(uint64_t(st.st_size), Limit)) + 1);
    size_t got = 0;
    while (true) {
      if (got == Data.size()) {
        if (got == bound) break;
        Data.resize(std::min(bound, got * 2));
      }
      const ssize_t n = ::read(fd, Data.data() + got, Data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) result = TRegularRead::Failed;
      if (n <= 0) break;
      got += size_t(n);
    }
    Data.resize(got);
  }
  ::close(fd);
  return result;
}

namespace {

[[noreturn]] void InOutError(int32_t code, const char* message) { throw EInOutError(message, code); }

// The original platform's numbers for the errors a program tests; others keep errno.
[[noreturn]] void InOutErrorFromErrno(int error, const AnsiString& name) {
  switch (error) {
    case ENOENT:
      if (!ExtractFileDir(name).empty() && !DirectoryExists(ExtractFileDir(name)))
        InOutError(3, "Path not found");
      InOutError(2, "File not found");
    case ENOTDIR:
      InOutError(3, "Path not found");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      InOutError(5, "File access denied");
    case EMFILE:
    case ENFILE:
      InOutError(4, "Too many open files");
    default:
      throw EInOutError(SysErrorMessage(error), error);
  }
}

}  // namespace

TextFile::~TextFile() {
  if (fd_ >= 0) {
    try {
      Flush();
    } catch (...) {
      // A destructor cannot report; CloseFile is where a failing flush shows.
    }
    ::close(fd_);
  }
}

void TextFile::Open(int flags, Mode mode) {
  if (fd_ >= 0) CloseFile(*this);
  int fd;
  do fd = ::open(FileNameToSys(name_).c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) InOutErrorFromErrno(errno, name_);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    InOutErrorFromErrno(EISDIR, name_);
  }
  fd_ = fd;
  mode_ = mode;
  buffer_.clear();
  pos_ = 0;
}

bool TextFile::Fill() {
  if (pos_ < buffer_.size()) return true;
  buffer_.resize(65536);
  ssize_t n;
  do n = ::read(fd_, buffer_.data(), buffer_.size());
  while (n < 0 && errno == EINTR);
  int error = errno;
  buffer_.resize(n > 0 ? size_t(n) : 0);
  pos_ = 0;
  if (n < 0) InOutErrorFromErrno(error, name_);
  return n > 0;
}

void TextFile::Flush() {
  if (mode_ != Mode::Output) return;
  size_t done = 0;
  if (int error = WriteWhole(fd_, buffer_.data(), buffer_.size(), done)) {
    buffer_.erase(0, done);
    InOutErrorFromErrno(error, name_);
  }
  buffer_.clear();
}

void AssignFile(TextFile& F, const AnsiString& FileName) {
  if (F.fd_ >= 0) CloseFile(F);
  F.name_ = FileName;
}

void Reset(TextFile& F) { F.Open(O_RDONLY, TextFile::Mode::Input); }
void Rewrite(TextFile& F) { F.Open(O_WRONLY | O_CREAT | O_TRUNC, TextFile::Mode::Output); }
void Append(TextFile& F) { F.Open(O_WRONLY | O_APPEND, TextFile::Mode::Output); }

void ReadLn(TextFile& F, AnsiString& S) {
  if (F.mode_ == TextFile::Mode::Closed) InOutError(103, "File not open");
  if (F.mode_ != TextFile::Mode::Input) InOutError(104, "File not open for input");
  S.clear();
  while (F.Fill()) {
    size_t end = F.buffer_.find_first_of("\r\n", F.pos_);
    if (end == std::string::npos) {
      S.append(F.buffer_, F.pos_, std::string::npos);
      F.pos_ = F.buffer_.size();
      continue;
    }
    S.append(F.buffer_, F.pos_, end - F.pos_);
    F.pos_ = end + 1;
    // A CR may be the first half of CR LF, even across a buffer refill.
    if (F.buffer_[end] == '\r' && F.Fill() && F.buffer_[F.pos_] == '\n') F.pos_++;
    return;
  }
}

void ReadLn(TextFile& F) {
  AnsiString ignored;
  ReadLn(F, ignored);
}

void Write(TextFile& F, const AnsiString& S) {
  if (F.mode_ == TextFile::Mode::Closed) InOutError(103, "File not open");
  if (F.mode_ != TextFile::Mode::Output) InOutError(105, "File not open for output");
  F.buffer_ += S;
  if (F.buffer_.size() >= 65536) F.Flush();
}

void WriteLn(TextFile& F, const AnsiString& S) { Write(F, S + "\r\n"); }

bool Eof(TextFile& F) {
  if (F.mode_ == TextFile::Mode::Closed) InOutError(103, "File not open");
  if (F.mode_ == TextFile::Mode::Output) return true;
  return !F.Fill();
}

void CloseFile(TextFile& F) {
  if (F.fd_ < 0) InOutError(103, "File not open");
  int error = 0;
  try {
    F.Flush();
  } catch (...) {
    ::close(F.fd_);
    F.fd_ = -1;
    F.mode_ = TextFile::Mode::Closed;
    throw;
  }
  if (::close(F.fd_) != 0) error = errno;
  F.fd_ = -1;
  F.mode_ = TextFile::Mode::Closed;
  F.buffer_.clear();
  if (error) InOutErrorFromErrno(error, F.name_);
}
