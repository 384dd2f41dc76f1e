// Asking the memory for a cache line ahead of its use, for passes over data too large for the
// caches (point lists, a definition's views).
#pragma once

// Asks the memory for the cache line holding Address, without waiting for it.  The compiler's
// builtin is taken as dead code and dropped where it is all a branch does; the instruction is kept.
inline void PrefetchLine(const void* Address) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(Address)));
#else
  __builtin_prefetch(Address);
#endif
}
