// The catalogue's layout: a header of 32-bit words (magic, revision, string count, the offsets of
// the original and the translated strings' tables, the hash table's size and offset; revision 1
// adds five words for system-dependent strings), then the tables of (length, offset) pairs, then
// the strings, each followed by a NUL.
#include "platform/runtime/MessageCatalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <libintl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/runtime/Files.h"

namespace {

constexpr uint32_t kCatalogueMagic = 0x950412de;
constexpr size_t kHeaderWords = 7;
constexpr size_t kRevision1HeaderWords = 12;
constexpr size_t kSysdepStringsWord = 9;

class TCatalogueReader {
 public:
  explicit TCatalogueReader(std::string_view Data) : data_(Data) {}

  bool Sound() {
    if (data_.size() < kHeaderWords * 4 || data_.size() > kMaxMessageCatalogueBytes) return false;
    const uint32_t magic = Word(0);
    if (magic != kCatalogueMagic) {
      swap_ = true;
      if (Word(0) != kCatalogueMagic) return false;
    }
    const uint32_t revision = Word(4);
    // The loader knows major revisions 0 and 1; from minor revision 1 on it reads the header's
    // system-dependent part, which none of ours has.
    if (revision >> 16 > 1) return false;
    if ((revision & 0xffff) != 0) {
      if (data_.size() < kRevision1HeaderWords * 4 || Word(kSysdepStringsWord * 4) != 0) return false;
    }
    const uint64_t count = Word(8);
    if (!StringsInside(Word(12), count) || !StringsInside(Word(16), count)) return false;
    return HashTableSound(Word(20), Word(24), count) && HeaderSound(count);
  }

 private:
  uint32_t Word(uint64_t Offset) const {
    uint32_t w;
    std::memcpy(&w, data_.data() + Offset, 4);
    return swap_ ? __builtin_bswap32(w) : w;
  }

  bool Inside(uint64_t Offset, uint64_t Bytes) const {
    return Offset <= data_.size() && Bytes <= data_.size() - Offset;
  }

  // A table of Count descriptors at Offset, each string inside the data and closed by a NUL (the
  // loader compares with strcmp and hands a translation over with its NUL).
  bool StringsInside(uint64_t Offset, uint64_t Count) const {
    if (!Inside(Offset, Count * 8)) return false;
    for (uint64_t i = 0; i < Count; ++i) {
      const uint64_t length = Word(Offset + i * 8), at = Word(Offset + i * 8 + 4);
      if (!Inside(at, length + 1) || data_[at + length] != '\0') return false;
    }
    return true;
  }

  // Every entry the loader may take for the header: it looks the empty text up with strcmp, so
  // any original that begins with a NUL ("\0x" as well as "") matches.  Each is within the
  // header's bound, and the name after its first "charset=" (up to a blank or a line end, as the
  // loader takes it) within its own, since the loader copies that name onto its stack.
  bool HeaderSound(uint64_t Count) const {
    for (uint64_t i = 0; i < Count; ++i) {
      if (data_[Word(Word(12) + i * 8 + 4)] != '\0') continue;
      const uint64_t length = Word(Word(16) + i * 8), at = Word(Word(16) + i * 8 + 4);
      if (length > kMaxCatalogueHeaderBytes) return false;
      // The loader reads the header as a C string: up to its first NUL.
      std::string_view header = data_.substr(at, length);
      header = header.substr(0, header.find('\0'));
      const size_t charset = header.find("charset=");
      if (charset == std::string_view::npos) continue;
      const std::string_view name = header.substr(charset + 8);
      if (std::min(name.find_first_of(" \t\n"), name.size()) > kMaxCatalogueCharsetBytes) return false;
    }
    return true;
  }

  static bool Prime(uint32_t N) {
    if (N < 2) return false;
    for (uint32_t d = 2; uint64_t(d) * d <= N; ++d)
      if (N % d == 0) return false;
    return true;
  }

  // The loader probes the table from the text's hash in steps of 1 + hash % (size - 2) until it
  // finds the text or an empty slot: on a prime size the steps visit every slot, so one empty
  // slot ends every probe.  Tables of fewer than 3 slots are none to the loader, but no writer
  // makes one: a damaged size.
  bool HashTableSound(uint64_t Size, uint64_t Offset, uint64_t Count) const {
    if (Size == 0) return true;
    if (Size < 3 || !Prime(uint32_t(Size)) || !Inside(Offset, Size * 4)) return false;
    bool empty = false;
    for (uint64_t i = 0; i < Size; ++i) {
      const uint32_t entry = Word(Offset + i * 4);
      if (entry == 0)
        empty = true;
      else if (entry > Count)
        return false;  // the loader would take it for a system-dependent string
    }
    return empty;
  }

  std::string_view data_;
  bool swap_ = false;
};

}  // namespace

bool MessageCatalogueSound(std::string_view Data) { return TCatalogueReader(Data).Sound(); }

// ============================================================================ the names tried

namespace {

// The loader's spelling of a codeset for folder names: letters and digits only, letters in
// lower case, "iso" before one of digits alone ("UTF-8" gives "utf8", "8859-1" "iso88591").
std::string NormalizedCodeset(std::string_view Codeset) {
  std::string out;
  bool digitsOnly = true;
  for (const char ch : Codeset) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= '0' && c <= '9') {
      out += ch;
    } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {
      out += char(c | 0x20);
      digitsOnly = false;
    }
  }
  return digitsOnly ? "iso" + out : out;
}

// A name's variants in the loader's order: language[_territory][.codeset][@modifier] with every
// part but the language left out in turn, the codeset also in its normalized spelling.
void AddVariants(const std::string& Name, std::vector<std::string>& Names) {
  std::string_view rest = Name;
  auto split = [&rest](char Mark) {
    const size_t at = std::min(rest.find(Mark), rest.size());
    const std::string_view part = rest.substr(at);
    rest = rest.substr(0, at);
    return part;
  };
  const std::string_view modifier = split('@'), codeset = split('.'), territory = split('_');
  const std::string normalized = codeset.empty() ? "" : "." + NormalizedCodeset(codeset.substr(1));
  constexpr unsigned kNormalized = 1, kCodeset = 2, kTerritory = 4, kModifier = 8;
  const unsigned parts = (modifier.empty() ? 0u : kModifier) | (territory.empty() ? 0u : kTerritory) |
                         (codeset.empty() ? 0u : kCodeset) |
                         (codeset.empty() || normalized == codeset ? 0u : kNormalized);
  for (unsigned take = 16; take-- > 0;) {
    if ((take & ~parts) != 0 || (take & (kCodeset | kNormalized)) == (kCodeset | kNormalized)) continue;
    std::string name(rest);
    if (take & kTerritory) name += territory;
    if (take & kCodeset) name += codeset;
    if (take & kNormalized) name += normalized;
    if (take & kModifier) name += modifier;
    if (std::find(Names.begin(), Names.end(), name) == Names.end()) Names.push_back(std::move(name));
  }
}

// What the system's locale.alias, where the loader reads it, makes of Name.
std::string AliasOf(const std::string& Name) {
  std::string text;
  if (ReadRegularFile("/usr/share/locale/locale.alias", 1u << 20, text) != TRegularRead::Read) return "";
  return LocaleAliasValue(text, Name);
}

}  // namespace

std::string LocaleAliasValue(std::string_view Text, const std::string& Name) {
  size_t at = 0;
  while (at < Text.size()) {
    const size_t end = std::min(Text.find('\n', at), Text.size());
    const std::string_view line = Text.substr(at, end - at);
    at = end + 1;
    const size_t aliasAt = line.find_first_not_of(" \t");
    if (aliasAt == std::string_view::npos || line[aliasAt] == '#') continue;
    const size_t aliasEnd = std::min(line.find_first_of(" \t", aliasAt), line.size());
    const size_t valueAt = line.find_first_not_of(" \t", aliasEnd);
    if (valueAt == std::string_view::npos) continue;
    const std::string_view alias = line.substr(aliasAt, aliasEnd - aliasAt);
    if (alias.size() != Name.size() || ::strncasecmp(alias.data(), Name.data(), alias.size()) != 0) continue;
    // The loader reads a line as C text: a NUL ends the value as a blank does.
    const size_t valueEnd =
        std::min(line.find_first_of(std::string_view(" \t\r\0", 4), valueAt), line.size());
    return std::string(line.substr(valueAt, valueEnd - valueAt));
  }
  return "";
}

std::vector<std::string> CatalogueNames(const std::string& Languages) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at <= Languages.size()) {
    const size_t end = std::min(Languages.find(':', at), Languages.size());
    const std::string name = Languages.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    if (name == "C" || name == "POSIX") break;
    AddVariants(name, names);
    if (const std::string alias = AliasOf(name); !alias.empty()) AddVariants(alias, names);
  }
  return names;
}

// ============================================================================ the copies bound

namespace {

constexpr const char* kCopiesPrefix = "powersupply-texts-";
// The layout below the folder: <binding>/<name>/LC_MESSAGES/<domain>.mo.
constexpr int kCopiesDepth = 3;
// mkdtemp's six letters and digits follow the prefix.
constexpr size_t kCopiesNameBytes = std::char_traits<char>::length(kCopiesPrefix) + 6;

int OpenFolderAt(int Parent, const char* Name) {
  return ::openat(Parent, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void RemoveTreeAt(int Parent, const char* Name, int Depth);

// Empties the folder held by Folder, Depth levels down at most, through descriptors opened
// without following links: a link inside is removed, never followed.
void EmptyFolder(int Folder, int Depth) {
  const int listed = OpenFolderAt(Folder, ".");
  if (listed < 0) return;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return;
  }
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (::unlinkat(Folder, e->d_name, 0) != 0 && Depth > 0) RemoveTreeAt(Folder, e->d_name, Depth - 1);
  }
  ::closedir(dir);
}

// Removes the folder Name in Parent and what it holds, Depth levels down at most.
void RemoveTreeAt(int Parent, const char* Name, int Depth) {
  const int fd = OpenFolderAt(Parent, Name);
  if (fd < 0) return;
  EmptyFolder(fd, Depth);
  ::close(fd);
  ::unlinkat(Parent, Name, AT_REMOVEDIR);
}

std::string TempRoot() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir == '/' ? dir : "/tmp";
}

bool IsCopiesFolderName(const char* Name) {
  const size_t prefix = std::strlen(kCopiesPrefix);
  if (std::strlen(Name) != kCopiesNameBytes || std::strncmp(Name, kCopiesPrefix, prefix) != 0) return false;
  for (const char* c = Name + prefix; *c; ++c) {
    const auto letter = static_cast<unsigned char>(*c | 0x20);
    if (!(*c >= '0' && *c <= '9') && !(letter >= 'a' && letter <= 'z')) return false;
  }
  return true;
}

// Folders of copies that processes of this user left when they were killed: named as mkdtemp
// names them, of this user, made as this code makes them (mode 0700), no process holding their
// lock, untouched for a minute (a folder just made is locked a moment later).  The folder is
// emptied through the descriptor that holds its lock, and its name removed only while it still
// stands for that folder.
void RemoveLeftoversIn(const std::string& Root) {
  const int rootFd = ::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return;
  const int listFd = OpenFolderAt(rootFd, ".");
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir && listFd >= 0) ::close(listFd);
  while (const dirent* e = dir ? ::readdir(dir) : nullptr) {
    if (!IsCopiesFolderName(e->d_name)) continue;
    const int fd = OpenFolderAt(rootFd, e->d_name);
    if (fd < 0) continue;
    struct stat st {};
    struct stat now {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700 &&
        st.st_mtime < ::time(nullptr) - 60 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      EmptyFolder(fd, kCopiesDepth);
      if (::fstatat(rootFd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
          now.st_ino == st.st_ino)
        ::unlinkat(rootFd, e->d_name, AT_REMOVEDIR);
    }
    ::close(fd);
  }
  if (dir) ::closedir(dir);
  ::close(rootFd);
}

// The process's folder of copies.  Locked (flock) while the process lives, so that a later start
// can tell the folder a killed process left from one in use, and removes only the former.
class TCatalogueCopies {
 public:
  // A new folder for one binding of Domain, holding Copies (name, bytes); "" when it cannot be
  // made whole.
  std::string Write(const char* Domain, const std::vector<std::pair<std::string, std::string>>& Copies) {
    std::lock_guard<std::mutex> hold(lock_);
    if (fd_ < 0 && !Make()) return "";
    const std::string binding = std::to_string(++bindings_);
    if (::mkdirat(fd_, binding.c_str(), 0700) != 0) return "";
    const int bindingFd = OpenFolderAt(fd_, binding.c_str());
    bool whole = bindingFd >= 0;
    const std::string file = std::string(Domain) + ".mo";
    for (const auto& [name, bytes] : Copies) {
      if (!whole) break;
      whole = WriteCopy(bindingFd, name, file, bytes);
    }
    if (bindingFd >= 0) ::close(bindingFd);
    if (!whole) {
      RemoveTreeAt(fd_, binding.c_str(), kCopiesDepth);
      return "";
    }
    return folder_ + "/" + binding;
  }

 private:
  static bool WriteCopy(int Binding, const std::string& Name, const std::string& File,
                        const std::string& Bytes) {
    if (::mkdirat(Binding, Name.c_str(), 0700) != 0) return false;
    const int nameFd = OpenFolderAt(Binding, Name.c_str());
    if (nameFd < 0) return false;
    const int messages =
        ::mkdirat(nameFd, "LC_MESSAGES", 0700) == 0 ? OpenFolderAt(nameFd, "LC_MESSAGES") : -1;
    ::close(nameFd);
    if (messages < 0) return false;
    const int fd =
        ::openat(messages, File.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::close(messages);
    if (fd < 0) return false;
    size_t done = 0;
    const bool written = WriteWhole(fd, Bytes.data(), Bytes.size(), done) == 0;
    return ::close(fd) == 0 && written;
  }

  bool Make() {
    RemoveLeftoverCatalogueCopies();
    const std::string root = TempRoot();
    std::string name = root + "/" + kCopiesPrefix + "XXXXXX";
    if (!::mkdtemp(name.data())) return false;
    fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      ::rmdir(name.c_str());
      return false;
    }
    folder_ = name;
    owner_ = ::getpid();
    std::atexit([] { Copies().Remove(); });
    return true;
  }

  // At the process's end; a child forked from it (which shares the lock) leaves them.
  void Remove() {
    if (fd_ < 0 || ::getpid() != owner_) return;
    const size_t slash = folder_.rfind('/');
    const int parent =
        ::open(slash == 0 ? "/" : folder_.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
      RemoveTreeAt(parent, folder_.c_str() + slash + 1, kCopiesDepth);
      ::close(parent);
    }
    ::close(fd_);
    fd_ = -1;
  }

  std::mutex lock_;
  std::string folder_;
  int fd_ = -1;
  pid_t owner_ = 0;
  unsigned bindings_ = 0;

 public:
  static TCatalogueCopies& Copies();
};

TCatalogueCopies& TCatalogueCopies::Copies() {
  static TCatalogueCopies copies;
  return copies;
}

}  // namespace

void RemoveLeftoverCatalogueCopies() {
  static std::once_flag once;
  std::call_once(once, [] { RemoveLeftoversIn(TempRoot()); });
}

TCatalogueBinding BindCheckedCatalogues(const std::string& Folder, const char* Domain,
                                        const std::string& Languages) {
  std::vector<std::pair<std::string, std::string>> copies;
  for (const std::string& name : CatalogueNames(Languages)) {
    // The loader would look outside the folder bound.
    if (name.find('/') != std::string::npos) return TCatalogueBinding::Damaged;
    if (name == "." || name == "..") continue;
    std::string data;
    switch (ReadRegularFile(Folder + "/" + name + "/LC_MESSAGES/" + Domain + ".mo", kMaxMessageCatalogueBytes,
                            data)) {
      case TRegularRead::Missing:
        continue;
      case TRegularRead::Read:
        if (!MessageCatalogueSound(data)) return TCatalogueBinding::Damaged;
        copies.emplace_back(name, std::move(data));
        continue;
      default:
        return TCatalogueBinding::Damaged;
    }
  }
  if (copies.empty()) return TCatalogueBinding::None;
  const std::string bound = TCatalogueCopies::Copies().Write(Domain, copies);
  if (bound.empty() || !::bindtextdomain(Domain, bound.c_str())) return TCatalogueBinding::Damaged;
  return TCatalogueBinding::Bound;
}
