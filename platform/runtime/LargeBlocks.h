// Memory for large buffers that are read all over (a point list's elements and summaries).
// Blocks of a megabyte and more are mapped on their own, on large-page bounds and in whole large
// pages, and asked of the system in large pages where it gives them: with small pages, a read at
// a scattered place first waits for its page's address translation.  Being mapped on their own,
// they go back to the system when freed, large pages and all, rather than staying in the heap
// under other allocations.  Smaller blocks come from malloc.  Under the address sanitizer every
// block comes from malloc, so that overruns of large buffers are still reported.
#pragma once

#include <cstddef>
#include <new>

// A block of NewBytes holding the first bytes of Old (null: none); Old is freed.  Null when the
// memory could not be had (Old is then kept).  A block is resized and freed with the byte size it
// was made with; NewBytes must not be 0.
void* ResizeLargeBlock(void* Old, size_t OldBytes, size_t NewBytes);
void FreeLargeBlock(void* Block, size_t Bytes);

// A standard allocator over the functions above.
template <class T>
struct TLargeBlockAllocator {
  using value_type = T;
  TLargeBlockAllocator() = default;
  template <class U>
  TLargeBlockAllocator(const TLargeBlockAllocator<U>&) {}
  T* allocate(size_t N) {
    void* block = ResizeLargeBlock(nullptr, 0, N ? N * sizeof(T) : 1);
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* P, size_t N) { FreeLargeBlock(P, N ? N * sizeof(T) : 1); }
  template <class U>
  bool operator==(const TLargeBlockAllocator<U>&) const {
    return true;
  }
};
