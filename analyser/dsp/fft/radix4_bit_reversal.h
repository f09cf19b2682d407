// The bit-reversal list of the radix-4 transform and the permutation of points by it.
#pragma once

#include <cstring>

namespace {

// The list of reversed high halves of the point indices of a transform of n values, built in
// list[]: it starts as [0] with l = n and, while 4 * (list length) < l, l is halved and every
// entry plus l is appended. Entry x is rev(x) * (n / length) for x < length, the length m
// has m^2 = N or N/2 points. Returns the length.
inline int BuildBitReversalList(int n, int* list) {
  int m = 1, l = n;
  list[0] = 0;
  while (4 * m < l) {
    l >>= 1;
    for (int i = 0; i < m; i++) list[m + i] = list[i] + l;
    m <<= 1;
  }
  return m;
}

// Puts the n/2 points (pairs of T) of a into bit-reversed order by the list of m entries: a
// point index splits into (k, [middle bit c,] j) of t, 0 or 1 and t bits, its reverse is
// (rev j, c, rev k), and the pairs exchanged are those with rev j = u > k.
template <typename T>
void PermuteByList(int n, T* a, const int* list, int m) {
  const long points = n / 2, stride = points / m;  // stride m (even bit count) or 2m (odd)
  const long unit = n / m;                         // list[x] = rev(x) * unit
  const long middle = stride == m ? 1 : 2;
  for (long k = 0; k < m; k++) {
    const long revK = list[k] / unit;
    for (long u = k + 1; u < m; u++) {
      const long revU = list[u] / unit;
      for (long c = 0; c < middle; c++) {
        T* x = a + 2 * (k * stride + c * m + revU);
        T* y = a + 2 * (u * stride + c * m + revK);
        T t[2];
        std::memcpy(t, x, sizeof t);
        std::memcpy(x, y, sizeof t);
        std::memcpy(y, t, sizeof t);
      }
    }
  }
}

}  // namespace
