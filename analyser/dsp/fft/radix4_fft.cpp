#include "analyser/dsp/fft/radix4_fft.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "analyser/dsp/fft/fft_kernels.h"
#include "analyser/dsp/fft/fft_simd.h"
#include "analyser/dsp/fft/radix4_bit_reversal.h"
#include "analyser/dsp/fft/size_tables.h"

namespace {

using V4 = Simd<float, 4>;

// The weights of the vector steps of JoinRealSpectrum for one size, in float: per step of two
// pairs (wr0, wr0, wr1, wr1) and (-wi0, wi0, -wi1, wi1), as the step forms them from the
// cosine table.
struct JoinWeights {
  std::vector<float> v;  // 8 floats a step
};

int JoinVectorSteps(int n) {
  int steps = 0;
  for (int j = 2; j + 2 < (n >> 1); j += 4) steps++;
  return steps;
}

V4 Weights(int which, float w0, float w1) {
  return which == 0 ? V4{w0, w0, w1, w1} : V4{-w0, w0, -w1, w1};
}

JoinWeights BuildJoinWeights(int n) {
  const int nc = n / 4;
  std::vector<int> index(2 + (int)std::sqrt((double)n) + 2);
  std::vector<double> c(nc);
  FFT4_MakeCosineTable(nc, index.data(), c.data());
  const int ks = 2 * nc / (n >> 1);
  JoinWeights weights;
  for (int s = 0, kk = 0; s < JoinVectorSteps(n); s++, kk += 2 * ks) {
    const float wr0 = (float)(0.5 - c[nc - kk - ks]), wi0 = (float)c[kk + ks];
    const float wr1 = (float)(0.5 - c[nc - kk - 2 * ks]), wi1 = (float)c[kk + 2 * ks];
    float step[8];
    StoreV(step, Weights(0, wr0, wr1));
    StoreV(step + 4, Weights(1, wi0, wi1));
    weights.v.insert(weights.v.end(), step, step + 8);
  }
  return weights;
}

// The largest size whose join weights are kept: 2 floats a value, so all sizes up to it
// together take at most 256 KiB.
constexpr unsigned kJoinWeightsMaxBits = 14;

// The kept weights for n values and the standard cosine table (nc = n/4), else null.
const float* KeptJoinWeights(int n, int nc) {
  if (n < 8 || n > (1 << kJoinWeightsMaxBits) || nc != n / 4) return nullptr;
  static SizeTables<JoinWeights, kJoinWeightsMaxBits> tables;
  return tables.For(n, [](std::size_t size) { return BuildJoinWeights((int)size); }).v.data();
}

// Separates the spectra of the even and odd values (packed as one complex signal by the
// transform) and joins them, for the pairs of points j/2 and (n - j)/2, 0 < j < n/2;
// c[k] = cos(2 pi k / n) / 2 (nc values). Two pairs per step in 4-float vectors, the
// remaining pair alone; both forms round every product and sum as the single steps do.
void JoinRealSpectrum(int n, float* a, int nc, const double* c) {
  const int m = n >> 1;
  const int ks = m ? 2 * nc / m : 0;
  const V4 flipRe = {-1, 1, -1, 1}, flipIm = {1, -1, 1, -1};
  const float* kept = KeptJoinWeights(n, nc);
  int j = 2, kk = 0;
  for (; j + 2 < m; j += 4, kk += 2 * ks) {
    const int k = n - j - 2;  // the points (n - j)/2 - 1 and (n - j)/2
    V4 wr, wi;
    if (kept != nullptr) {
      wr = LoadV<V4>(kept), wi = LoadV<V4>(kept + 4);
      kept += 8;
    } else {
      const float wr0 = (float)(0.5 - c[nc - kk - ks]), wi0 = (float)c[kk + ks];
      const float wr1 = (float)(0.5 - c[nc - kk - 2 * ks]), wi1 = (float)c[kk + 2 * ks];
      wr = Weights(0, wr0, wr1), wi = Weights(1, wi0, wi1);
    }
    const V4 x = LoadV<V4>(a + j);
    const V4 y = __builtin_shufflevector(LoadV<V4>(a + k), LoadV<V4>(a + k), 2, 3, 0, 1);
    const V4 d = x + y * flipRe;  // (re x - re y, im x + im y)
    const V4 dSwapped = __builtin_shufflevector(d, d, 1, 0, 3, 2);
    const V4 t = d * wr + dSwapped * wi;
    StoreV(a + j, x - t);
    const V4 z = y + t * flipIm;
    StoreV(a + k, __builtin_shufflevector(z, z, 2, 3, 0, 1));
  }
  for (; j < m; j += 2) {
    const int k = n - j;
    kk += ks;
    const float wkr = (float)(0.5 - c[nc - kk]), wki = (float)c[kk];
    const float xr = a[j] - a[k], xi = a[j + 1] + a[k + 1];
    const float yr = wkr * xr - wki * xi, yi = wkr * xi + wki * xr;
    a[j] -= yr;
    a[j + 1] -= yi;
    a[k] += yr;
    a[k + 1] -= yi;
  }
}

}  // namespace

void FFT4_MakeTwiddleTable(int nw, int* index, double* w) {
  index[0] = nw;
  index[1] = 1;
  if (nw <= 2 || !FftSizeAccepted(nw)) return;
  const int nwh = nw >> 1;
  const double delta = (std::numbers::pi / 4) / nwh;
  w[0] = 1;
  w[1] = 0;
  w[nwh] = w[nwh + 1] = std::cos(delta * nwh);
  if (nwh <= 2) return;
  for (int j = 2; j < nwh; j += 2) {
    const double x = std::cos(delta * j), y = std::sin(delta * j);
    w[j] = x;
    w[j + 1] = y;
    w[nw - j] = y;
    w[nw - j + 1] = x;
  }
  PermuteByList(nw, w, index + 2, BuildBitReversalList(nw, index + 2));
}

void FFT4_MakeCosineTable(int nc, int* index, double* c) {
  index[1] = nc;
  if (nc <= 1) return;
  const int nch = nc >> 1;
  const double delta = (std::numbers::pi / 4) / nch;
  c[0] = std::cos(delta * nch);
  c[nch] = 0.5 * c[0];
  for (int j = 1; j < nch; j++) {
    c[j] = 0.5 * std::cos(delta * j);
    c[nc - j] = 0.5 * std::sin(delta * j);
  }
}

void FFT4_ComplexForward(int n, float* a, int* index, const double* w) {
  if (n < 2 || !FftSizeAccepted(n)) return;
  const int m = BuildBitReversalList(n, index + 2);
  FftKernelsForThisCpu().radix4Transform(a, n / 2, index + 2, m, w);
}

void FFT4_RealForward(int n, float* a, int* index, const double* w) {
  if (n < 2 || !FftSizeAccepted(n)) return;
  const int listLength = BuildBitReversalList(n, index + 2);
  FftKernelsForThisCpu().radix4Transform(a, n / 2, index + 2, listLength, w);
  JoinRealSpectrum(n, a, index[1], w + index[0]);
  const float t = a[0] - a[1];
  a[0] += a[1];
  a[1] = t;
}
