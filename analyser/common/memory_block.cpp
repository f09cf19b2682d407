/*
 * Raw byte operations in which a count of zero or less does nothing; the tests keep a negative n
 * from becoming a huge size_t.
 */
#include "analyser/common/memory_block.h"

#include <cstring>

void MemCopy(void* destination, const void* source, int n) {
  if (n > 0) std::memcpy(destination, source, static_cast<size_t>(n));
}

void MemZero(void* area, int n) {
  if (n > 0) std::memset(area, 0, static_cast<size_t>(n));
}

void MemSwap(void* a, void* b, int n) {
  auto* x = static_cast<unsigned char*>(a);
  auto* y = static_cast<unsigned char*>(b);
  for (int i = 0; i < n; ++i) {
    unsigned char t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}
