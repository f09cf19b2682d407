/*
 * Feeds identical inputs to the baseline and AVX2 FIR sums and compares the outputs without a
 * tolerance, because Decimator_ChainBlock promises the exact floats of single steps. One stage of
 * each ratio is put into every phase by hand, and only the sums run, so no delay line is involved.
 */
#include "analyser/dsp/rate/decimator_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(DecimatorKernels, BaselineAndAvx2BuildsAgreeBitForBit) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP();
  // Every phase of the first output, and block lengths below one register of outputs, between
  // the run lengths of both builds, and the whole block.
  const int lengths[] = {1, 5, 8, 13, 24, 31, 64, 97, 200, 255, DECIMATOR_BLOCK};
  for (int ratio : {2, 3}) {
    T_DecimatorStage stage;
    Decimator_InitChain(&stage, 1, ratio, nullptr);
    ASSERT_EQ(stage.Ratio, ratio);
    for (int count = 0; count < ratio; ++count) {
      stage.Count = count;
      for (int n : lengths) {
        // The kernels reach 24 inputs back from x[0], so that many values precede the block;
        // inputs points just past them.
        std::vector<T_ComplexFloat> x(DECIMATOR_TAPS - 1 + n);
        for (size_t t = 0; t < x.size(); ++t)
          x[t] = {static_cast<float>(std::sin(0.37 * t) + 0.2 * std::cos(2.1 * t)),
                  static_cast<float>(std::cos(0.05 * t) - 0.001 * t)};
        std::vector<T_ComplexFloat> a(n), b(n);
        const T_ComplexFloat* inputs = x.data() + DECIMATOR_TAPS - 1;
        const int na = DecimatorStageSumsBaseline(stage, inputs, n, a.data());
        const int nb = DecimatorStageSumsAvx2(stage, inputs, n, b.data());
        // Ratio 3, count 2 and n 5 give (5 + 2) / 3 = 2 outputs, completed by inputs 0 and 3.
        ASSERT_EQ(na, (n + count) / ratio) << "ratio " << ratio << " count " << count << " n " << n;
        ASSERT_EQ(nb, na);
        for (int j = 0; j < na; ++j) {
          ASSERT_EQ(a[j].re, b[j].re) << "ratio " << ratio << " count " << count << " " << j;
          ASSERT_EQ(a[j].im, b[j].im) << "ratio " << ratio << " count " << count << " " << j;
        }
      }
    }
  }
}

}  // namespace
