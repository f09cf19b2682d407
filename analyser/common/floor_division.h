// Integer division that rounds towards minus infinity, for splitting times before 1970 into days
// and seconds the same way as times after it.
#pragma once

#include <cstdint>

inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The remainder that goes with FloorDiv: 0 <= FloorMod(a, b) < b for positive b.
inline int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }
