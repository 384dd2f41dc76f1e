/*
 * Keeps one process-wide table, guarded by a mutex, from resource type and ASCII-upper-cased name
 * to a view of the registered bytes. Registration objects fill it, and FindResourceData looks
 * names up with the same folding. MakeDib24 builds the header and pixel bytes of a bottom-up
 * 24-bit bitmap.
 */
#include "platform/runtime/Resources.h"

#include <map>
#include <mutex>

namespace {

struct Key {
  uint16_t type;
  AnsiString name;  // upper case
  bool operator<(const Key& o) const { return type != o.type ? type < o.type : name < o.name; }
};

AnsiString Fold(std::string_view s) {
  AnsiString r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

// Function-local so registrations from other translation units' static objects find it built.
struct Table {
  std::mutex lock;
  std::map<Key, std::string_view> entries;
};
Table& table() {
  static Table t;
  return t;
}

}  // namespace

TResourceRegistration::TResourceRegistration(uint16_t type, std::string_view name, const void* data, size_t size) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  t.entries[Key{type, Fold(name)}] = std::string_view(static_cast<const char*>(data), size);
}

const std::string_view* FindResourceData(uint16_t type, std::string_view name) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.entries.find(Key{type, Fold(name)});
  // The pointer stays valid after unlocking, since map nodes never move and nothing erases
  // entries.
  return it == t.entries.end() ? nullptr : &it->second;
}

AnsiString ResourceIdName(uint32_t id) { return "#" + std::to_string(id); }

std::vector<uint8_t> MakeDib24(int32_t W, int32_t H, const std::function<uint32_t(int32_t X, int32_t Y)>& Rgb) {
  // W = 5 needs 15 bytes a row, padded to 16.
  const int32_t stride = (W * 3 + 3) & ~3;
  std::vector<uint8_t> b(size_t(40 + int64_t(stride) * H), 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, uint32_t(W));
  put32(8, uint32_t(H));
  b[12] = 1;
  b[14] = 24;
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const uint32_t rgb = Rgb(x, y);
      // Row y lands at H - 1 - y, so the top row is stored last.
      uint8_t* px = &b[size_t(40 + int64_t(H - 1 - y) * stride + x * 3)];
      px[0] = uint8_t(rgb);
      px[1] = uint8_t(rgb >> 8);
      px[2] = uint8_t(rgb >> 16);
    }
  return b;
}
