// The catalogue's layout: a header of 32-bit words (magic, revision, string count, the offsets of
// the original and the translated strings' tables, the hash table's size and offset; revision 1
// adds five words for system-dependent strings), then the tables of (length, offset) pairs, then
// the strings, each followed by a NUL.
#include "platform/runtime/MessageCatalogue.h"

#include <dirent.h>

#include <cstdint>
#include <cstring>
#include <memory>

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
    if (data_.size() < kHeaderWords * 4) return false;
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
    return HashTableSound(Word(20), Word(24), count);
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

// Whether the catalogue at Path may be loaded: one that does not open is passed over by the
// loader as well; one that opens must be a regular file (opening a pipe would hold the loader for
// good) within the bound, and sound.
bool CatalogueFileSound(const std::string& Path) {
  std::string data;
  switch (ReadRegularFile(Path, kMaxMessageCatalogueBytes, data)) {
    case TRegularRead::Missing:
      return true;
    case TRegularRead::Read:
      return data.size() <= kMaxMessageCatalogueBytes && MessageCatalogueSound(data);
    default:
      return false;
  }
}

}  // namespace

bool MessageCatalogueSound(std::string_view Data) { return TCatalogueReader(Data).Sound(); }

bool MessageCataloguesSound(const std::string& Folder, const char* Domain) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Folder.c_str()), &::closedir);
  if (!dir) return true;
  while (const dirent* e = ::readdir(dir.get())) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!CatalogueFileSound(Folder + "/" + e->d_name + "/LC_MESSAGES/" + Domain + ".mo")) return false;
  }
  return true;
}
