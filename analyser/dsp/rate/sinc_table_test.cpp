/*
 * Checks the table against numpy.sinc, SincInterpolate against the same weighted sum evaluated in
 * Python, and the rows of SincPhaseTable against SincInterpolate. Each test calls SincTable_Init
 * first, since the tables hold only zeros until then, and so can run alone or in any order. The
 * first two get their reference numbers from RunPythonForNumbers.
 */
#include "analyser/dsp/rate/sinc_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyser/testing/python_reference.h"

namespace {

TEST(SincTable, MatchesNumpySinc) {
  SincTable_Init();
  const std::vector<double> reference = RunPythonForNumbers(
      "import numpy\n"
      "for v in numpy.sinc(numpy.arange(3073) / 128.0): print(repr(float(v)))\n");
  // A reply with too few numbers ends the test here, before the loop could index past the end of
  // reference.
  ASSERT_EQ(reference.size(), static_cast<size_t>(SINC_TABLE_SIZE));
  for (int i = 0; i < SINC_TABLE_SIZE; ++i) ASSERT_NEAR(SincTable[i], reference[i], 1e-15) << i;
  EXPECT_EQ(SincTable[0], 1.0);
}

TEST(SincInterpolate, EndsGiveTheSamplesAndTheMiddleMatchesTheFormula) {
  SincTable_Init();
  std::vector<float> signal(48);
  std::vector<double> values(48);
  for (int i = 0; i < 48; ++i)
    values[i] = signal[i] = static_cast<float>(std::sin(0.37 * i) + 0.2 * std::cos(1.1 * i));
  const float* x = signal.data() + 23;  // x[-23] .. x[24]
  EXPECT_NEAR(SincInterpolate(x, 0.0), x[0], 1e-6);
  EXPECT_NEAR(SincInterpolate(x, 1.0), x[1], 1e-6);
  // Both calls arrive at the same k, so the results can be compared for exact equality.
  EXPECT_EQ(SincInterpolate(x, -3.0), SincInterpolate(x, 0.0));  // clamped
  EXPECT_EQ(SincInterpolate(x, 7.0), SincInterpolate(x, 1.0));
  // d is taken in steps of 1/128, rounded down: 0.3 uses 38/128.
  const std::vector<double> reference = RunPythonForNumbers(
      "import numpy\n"
      "x = numpy.array(" +
      PythonList(values.data(), 48) +
      ")\n"
      "for d in (0.3, 0.5, 0.99):\n"
      "    k = int(128 * d) / 128.0\n"
      "    i = numpy.arange(24)\n"
      "    print(repr(float(numpy.sum(x[23 - i] * numpy.sinc(i + k) + x[24 + i] * numpy.sinc(i + 1 "
      "- k)))))\n");
  ASSERT_EQ(reference.size(), 3u);
  EXPECT_NEAR(SincInterpolate(x, 0.3), reference[0], 2e-6);
  EXPECT_NEAR(SincInterpolate(x, 0.5), reference[1], 2e-6);
  EXPECT_NEAR(SincInterpolate(x, 0.99), reference[2], 2e-6);
  // A slow sine between two samples is close to its true value.
  EXPECT_NEAR(SincInterpolate(x, 0.5), std::sin(0.37 * 23.5) + 0.2 * std::cos(1.1 * 23.5), 0.05);
}

TEST(SincPhaseTable, RowsWeightTheSamplesAsSincInterpolate) {
  SincTable_Init();
  std::vector<float> signal(SINC_TAPS);
  for (int i = 0; i < SINC_TAPS; ++i)
    signal[i] = static_cast<float>(std::sin(0.37 * i) + 0.2 * std::cos(1.1 * i) + 0.01 * i);
  const float* x = signal.data() + 23;  // x[-23] .. x[24]
  // k / 128.0 is exact in binary, so SincInterpolate gets k back from 128 * d and never rounds
  // down to k - 1.
  for (int k : {0, 1, 38, 64, 127, 128}) {
    double sum = 0.0;
    const T_SincPhase& row = SincPhaseTable[k];
    // Even i take First and odd i take Second: i = 23, the sample x[0], is weighted by Second[11].
    for (int i = 0; i < SINC_TAPS; ++i)
      sum += ((i & 1) != 0 ? row.Second[i / 2] : row.First[i / 2]) * signal[i];
    EXPECT_NEAR(sum, SincInterpolate(x, k / 128.0), 2e-6) << "phase " << k;
  }
}

}  // namespace
