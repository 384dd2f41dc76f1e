/*
 * Serves buffers from malloc and realloc below 1 MiB, or always under the address sanitizer. From
 * 1 MiB on, each block is its own anonymous mapping, rounded up to whole 2 MiB pages and starting
 * on a 2 MiB bound. Only the byte size the caller passes back tells mapped blocks from heap ones.
 */
#include "platform/runtime/LargeBlocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/Sanitizers.h"

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

constexpr bool kMapsLarge = !kAddressSanitizer;

// Example: 1.5 MiB is mapped as one 2 MiB page; 1 MiB less one byte comes from malloc.
bool Mapped(size_t Bytes) { return kMapsLarge && Bytes >= kLargePage / 2; }

size_t MappedBytes(size_t Bytes) { return (Bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

void* ResizeLargeBlock(void* Old, size_t OldBytes, size_t NewBytes) {
  if (!Mapped(OldBytes) && !Mapped(NewBytes)) return std::realloc(Old, NewBytes);
  void* block;
  if (Mapped(NewBytes)) {
    // Mapped a large page longer than needed, then cut to large-page bounds at both ends.
    const size_t rounded = MappedBytes(NewBytes);
    void* area =
        mmap(nullptr, rounded + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(area);
    const uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    // Example: a start 0.5 MiB past a bound loses 1.5 MiB at the head and 0.5 MiB at the tail,
    // leaving rounded bytes from aligned.
    if (aligned > start) munmap(area, aligned - start);
    if (start + kLargePage > aligned)
      munmap(reinterpret_cast<void*>(aligned + rounded), start + kLargePage - aligned);
    block = reinterpret_cast<void*>(aligned);
    // Advice only: where the system keeps small pages the block works the same.
    (void)madvise(block, rounded, MADV_HUGEPAGE);
  } else {
    block = std::malloc(NewBytes);
    if (!block) return nullptr;
  }
  if (Old) {
    std::memcpy(block, Old, std::min(OldBytes, NewBytes));
    FreeLargeBlock(Old, OldBytes);
  }
  return block;
}

void FreeLargeBlock(void* Block, size_t Bytes) {
  if (!Block) return;
  if (Mapped(Bytes))
    munmap(Block, MappedBytes(Bytes));
  else
    std::free(Block);
}
