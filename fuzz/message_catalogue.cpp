// Message catalogues (.mo): what the check lets the C library's loader read must keep every read
// of that loader inside the file.  For an accepted input the harness reads as the loader does,
// from a block exactly the file's size (the sanitizer sees any read past it): every string of
// both tables up to its NUL, the hash table's probe for every original string and for a text
// that is not there, which must end within the table's size, and the header's charset name, which
// the loader copies onto its stack; the header is the entry the loader finds for the empty text
// (by the hash table's probe, or by its binary search without one), within its bound.
#include <cstring>
#include <memory>

#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/MessageCatalogue.h"

namespace {

struct TLoaderView {
  const char* data;
  bool swap;
  uint32_t Word(uint32_t at) const {
    uint32_t w;
    std::memcpy(&w, data + at, 4);
    return swap ? __builtin_bswap32(w) : w;
  }
};

// The loader's hash of a text.
uint32_t HashString(const char* s) {
  uint32_t h = 0;
  for (; *s; ++s) {
    h = (h << 4) + uint8_t(*s);
    if (uint32_t g = h & 0xf0000000u) h ^= (g >> 24) ^ g;
  }
  return h;
}

constexpr uint32_t kNotFound = ~0u;

// The entry the loader's hash probe finds for text, or kNotFound.
uint32_t Probe(const TLoaderView& v, const char* text, uint32_t count, uint32_t size, uint32_t table) {
  const uint32_t hash = HashString(text), incr = 1 + hash % (size - 2);
  uint32_t idx = hash % size;
  for (uint32_t steps = 0; steps <= size; ++steps) {
    const uint32_t entry = v.Word(table + idx * 4);
    if (entry == 0) return kNotFound;
    if (entry - 1 >= count) fuzz::Fail("a hash entry names no string");
    const uint32_t at = v.Word(v.Word(12) + (entry - 1) * 8 + 4);
    if (std::strcmp(text, v.data + at) == 0) return entry - 1;
    idx = idx >= size - incr ? idx - (size - incr) : idx + incr;
  }
  fuzz::Fail("a hash probe never ends");
}

// The entry the loader's binary search over the sorted originals finds for text, or kNotFound.
uint32_t Search(const TLoaderView& v, const char* text, uint32_t count) {
  uint32_t bottom = 0, top = count;
  while (bottom < top) {
    const uint32_t act = (bottom + top) / 2;
    const int cmp = std::strcmp(text, v.data + v.Word(v.Word(12) + act * 8 + 4));
    if (cmp == 0) return act;
    if (cmp < 0)
      top = act;
    else
      bottom = act + 1;
  }
  return kNotFound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxMessageCatalogueBytes) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!MessageCatalogueSound(input)) return 0;
  std::unique_ptr<char[]> block(new char[size]);
  std::memcpy(block.get(), data, size);
  uint32_t magic;
  std::memcpy(&magic, block.get(), 4);
  const TLoaderView v{block.get(), magic != 0x950412de};
  const uint32_t count = v.Word(8), hashSize = v.Word(20);
  // A plural's forms are one string with NULs between them: the first ends within the length.
  for (uint32_t table : {v.Word(12), v.Word(16)})
    for (uint32_t i = 0; i < count; ++i)
      if (std::strlen(v.data + v.Word(table + i * 8 + 4)) > v.Word(table + i * 8))
        fuzz::Fail("a string runs past its length");
  // The header is the translation of the empty text; the loader takes the name after its first
  // "charset=" up to a blank or a line end.
  const uint32_t header = hashSize > 2 ? Probe(v, "", count, hashSize, v.Word(24)) : Search(v, "", count);
  if (header != kNotFound) {
    if (v.Word(v.Word(16) + header * 8) > kMaxCatalogueHeaderBytes)
      fuzz::Fail("the header is larger than its bound");
    const char* charset = std::strstr(v.data + v.Word(v.Word(16) + header * 8 + 4), "charset=");
    if (charset && std::strcspn(charset + 8, " \t\n") > kMaxCatalogueCharsetBytes)
      fuzz::Fail("the header's charset name is longer than its bound");
  }
  // Probing for every text costs the count times the table's size: on the inputs the fuzzer
  // makes, not on a large replayed one.
  if (hashSize > 2 && size <= 65536) {
    for (uint32_t i = 0; i < count; ++i)
      Probe(v, v.data + v.Word(v.Word(12) + i * 8 + 4), count, hashSize, v.Word(24));
    Probe(v, "a text no catalogue holds", count, hashSize, v.Word(24));
  }
  return 0;
}
