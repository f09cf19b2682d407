#include "analyser/dsp/fft/fft_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analyser/dsp/fft/fft_test_reference.h"
#include "analyser/dsp/fft/radix4_bit_reversal.h"
#include "analyser/dsp/fft/radix4_fft.h"

extern const FftKernels kFftKernelsAvx512;
extern const FftKernels kFftKernelsAvx2;
extern const FftKernels kFftKernelsBaseline;

namespace {

// Both builds of the kernels, whichever this processor would choose: the baseline one runs on
// every x86-64 machine, the AVX2 one where the processor has it.
std::vector<std::pair<const char*, const FftKernels*>> KernelSets() {
  std::vector<std::pair<const char*, const FftKernels*>> sets = {
      {"baseline", &kFftKernelsBaseline}};
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    sets.push_back({"avx2", &kFftKernelsAvx2});
  }
  return sets;
}

TEST(FftKernels, EveryKernelSetMatchesTheReferences) {
  for (auto [name, kernels] : KernelSets()) {
    for (int n = 1; n <= (1 << 16); n *= 2) {
      // Complex split-radix, positive exponent.
      const ComplexVector x = RandomSignal(n, 51, false);
      std::vector<float> re(n), im(n);
      for (int j = 0; j < n; j++) re[j] = (float)x[j].real(), im[j] = (float)x[j].imag();
      kernels->complexForwardSplit(re.data(), im.data(), n);
      EXPECT_LT(RelativeError(re.data(), im.data(), ReferenceDft(n, 51, false, +1), n), 1e-5)
          << name << " split-radix " << n;

      // Radix-4 with its tables and bit-reversal list.
      std::vector<int> index((int)std::sqrt((double)n) + 2000);
      std::vector<double> w(std::max(n, 4));
      FFT4_MakeTwiddleTable(n / 2, index.data(), w.data());
      std::vector<float> a(2 * n);
      for (int j = 0; j < n; j++) a[2 * j] = (float)x[j].real(), a[2 * j + 1] = (float)x[j].imag();
      const int m = BuildBitReversalList(2 * n, index.data() + 2);
      kernels->radix4Transform(a.data(), n, index.data() + 2, m, w.data());
      for (int k = 0; k < n; k++) re[k] = a[2 * k], im[k] = a[2 * k + 1];
      EXPECT_LT(RelativeError(re.data(), im.data(), ReferenceDft(n, 51, false, +1), n), 1e-5)
          << name << " radix-4 " << n;

      // Real transform: pack, half-size complex transform, join.
      if (n < 2) continue;
      const ComplexVector r = RandomSignal(n, 52, true);
      for (int j = 0; j < n; j++) re[j] = (float)r[j].real();
      kernels->packEvenOdd(re.data(), im.data(), n);
      kernels->complexForwardSplit(im.data(), re.data(), n / 2);
      kernels->joinRealSpectrum(re.data(), im.data(), n);
      EXPECT_LT(RelativeError(re.data(), im.data(), ReferenceDft(n, 52, true, -1), n), 1e-5)
          << name << " real " << n;
    }
  }
}

// The radix-4 real transform's split step of every kernel set against its formula per pair,
// bit for bit (no product fused into a multiply-add), for the standard cosine table (kept
// weights up to 2^17 values, read from the table above) and one made for a transform twice as
// long, which the step reads every second value of.
TEST(FftKernels, EveryKernelSetSplitsTheRealSpectrumByTheFormula) {
  for (int n = 4; n <= (1 << 18); n *= 2) {
    for (int nc : {n / 4, n / 2}) {
      std::vector<int> index(4 + (int)std::sqrt((double)n));
      std::vector<double> c(nc);
      FFT4_MakeCosineTable(nc, index.data(), c.data());
      const ComplexVector x = RandomSignal(n / 2, 54, false);
      std::vector<float> input(n);
      for (int j = 0; j < n / 2; j++)
        input[2 * j] = (float)x[j].real(), input[2 * j + 1] = (float)x[j].imag();
      std::vector<float> expected = input;
      const int ks = 2 * nc / (n / 2);
      for (int j = 2; j < n / 2; j += 2) {
        float* p = expected.data() + j;
        float* q = expected.data() + n - j;
        const float wr = (float)(0.5 - c[nc - j / 2 * ks]), wi = (float)c[j / 2 * ks];
        const float xr = p[0] - q[0], xi = p[1] + q[1];
        const float yr = wr * xr - wi * xi, yi = wr * xi + wi * xr;
        p[0] -= yr, p[1] -= yi, q[0] += yr, q[1] -= yi;
      }
      for (auto [name, kernels] : KernelSets()) {
        std::vector<float> a = input;
        kernels->radix4JoinReal(n, a.data(), nc, c.data());
        EXPECT_EQ(a, expected) << name << " " << n << " values, " << nc << " cosines";
      }
    }
  }
}

// The FFT object's loops of every kernel set against the plain formulas.
TEST(FftKernels, EveryKernelSetRunsTheObjectLoopsAlike) {
  const int n = 1003;  // not a multiple of any vector length
  const ComplexVector x = RandomSignal(n, 53, false);
  std::vector<float> window(n), iq(2 * n);
  for (int i = 0; i < n; i++) {
    window[i] = (float)(0.5 + 0.5 * x[i].real());
    iq[2 * i] = (float)(1e3 * x[i].real()), iq[2 * i + 1] = (float)(1e3 * x[i].imag());
  }
  iq[7] = 2e10f, iq[100] = -std::numeric_limits<float>::infinity();
  iq[501] = std::numeric_limits<float>::quiet_NaN(), iq[900] = 1e10f;  // the limit itself is kept
  for (auto [name, kernels] : KernelSets()) {
    std::vector<float> d = iq;
    EXPECT_EQ(kernels->replaceBadValues(d.data(), 2 * n), 3) << name;
    EXPECT_EQ(d[7], 0.0f);
    EXPECT_EQ(d[100], 0.0f);
    EXPECT_EQ(d[501], 0.0f);
    EXPECT_EQ(d[900], 1e10f);
    std::vector<float> w = d;
    kernels->windowIq(w.data(), window.data(), n, 0.25);
    for (int i = 0; i < 2 * n; i++) ASSERT_EQ(w[i], (float)(d[i] * (window[i / 2] * 0.25))) << name;
    std::vector<float> r(d.begin(), d.begin() + n);
    kernels->windowReal(r.data(), window.data(), n, 0.25);
    for (int i = 0; i < n; i++) ASSERT_EQ(r[i], (float)(window[i] * (d[i] * 0.25))) << name;
    std::vector<float> m(n), avg(n, 2.0f);
    kernels->magnitudes(w.data(), n, m.data());
    for (int i = 0; i < n; i++) {
      ASSERT_EQ(m[i], (float)std::sqrt((double)w[2 * i] * w[2 * i] +
                                       (double)w[2 * i + 1] * w[2 * i + 1]));
    }
    std::vector<float> out = m;
    kernels->averageInto(out.data(), avg.data(), n, 0.25);
    for (int i = 0; i < n; i++) {
      ASSERT_EQ(avg[i], (float)(0.75 * 2.0 + 0.25 * m[i])) << name;
      ASSERT_EQ(out[i], avg[i]) << name;
    }
  }
}

}  // namespace
