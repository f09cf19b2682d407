/*
 * Checks the decimators from the ratio search up to whole chains, each layer against an
 * independent expectation. The search and set-up are held to worked-out ratios, a single stage to
 * its taps and to numpy's FFT of them, and the block path to the single-step path. The step tests
 * rely on Decimator_InitChain clearing the delay line and the phase, since outputs depend on all
 * earlier inputs. RunPythonForNumbers supplies the numpy figures.
 */
#include "analyser/dsp/rate/decimator_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analyser/testing/python_reference.h"

namespace {

// The stage count caps i + j, and with it the reach: twelve stages end at 3^12 = 531441, one stage
// at 3, none at 1. 17 is equally far from 16 and 18, and 18 (i = 1) is met before 16 (i = 4). The
// last case has stages to spare and is bounded by the int range instead: 2066242608 = 2^4 * 3^17.
TEST(DecimatorRatio, NearestReachableRatio) {
  struct Case {
    int wanted, stages, expected;
  } cases[] = {
      {5, 12, 6},
      {7, 12, 6},
      {10, 12, 9},
      {1000000, 12, 531441},
      {0, 12, 1},
      {-7, 12, 1},
      {1, 12, 1},
      {2, 12, 2},
      {4, 12, 4},
      {12, 12, 12},
      {17, 12, 18},
      {4096, 12, 4096},
      {5000, 12, 5184},
      {9, 1, 3},
      {100, 2, 9},
      {3, 0, 1},
      {1000000000, 12, 531441},
      {2147483647, 40, 2066242608},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindBestDecimationRatio(c.wanted, c.stages), c.expected)
        << c.wanted << " in " << c.stages;
  }
}

// The search replaces its best only for a strictly smaller distance, so the loop order over i,
// then j, decides ties.
TEST(DecimatorRatio, EqualDistancesKeepTheCandidateMetFirst) {
  // 5 lies between 4 (i=2) and 6 (i=1, j=1): 6 is met first (i = 1 before i = 2).
  int twos = -1;
  int threes = -1;
  FindBestDecimationFactors(5, 12, &twos, &threes);
  EXPECT_EQ(twos, 1);
  EXPECT_EQ(threes, 1);
  // 7 lies between 6 (i=1, j=1) and 8 (i=3): 6 again.
  FindBestDecimationFactors(7, 12, &twos, &threes);
  EXPECT_EQ(twos * 10 + threes, 11);
}

TEST(DecimatorChain, StagesInOrderAndProduct) {
  T_DecimatorStage stages[DECIMATOR_MAX_STAGES];
  int active = -1;
  EXPECT_EQ(Decimator_InitChain(stages, DECIMATOR_MAX_STAGES, 18, &active), 18);  // 2 * 3 * 3
  EXPECT_EQ(active, 3);
  EXPECT_EQ(stages[0].Ratio, 2);
  EXPECT_EQ(stages[0].Coeffs, Decimator_Taps2);
  EXPECT_EQ(stages[1].Ratio, 3);
  EXPECT_EQ(stages[2].Ratio, 3);
  EXPECT_EQ(stages[2].Coeffs, Decimator_Taps3);
  for (int s = 3; s < DECIMATOR_MAX_STAGES; ++s) EXPECT_EQ(stages[s].Ratio, 1);
  // The same array is set up again: every stage is reset, so nothing of the 18:1 chain survives,
  // and 3^12 leaves no pass stage.
  EXPECT_EQ(Decimator_InitChain(stages, DECIMATOR_MAX_STAGES, 1000000, nullptr), 531441);
  for (const T_DecimatorStage& stage : stages) EXPECT_EQ(stage.Ratio, 3);
}

TEST(DecimatorTaps, SymmetricWithTheirDcGains) {
  double gain2 = 0.0;
  double gain3 = 0.0;
  for (int k = 0; k < DECIMATOR_TAPS; ++k) {
    EXPECT_EQ(Decimator_Taps2[k], Decimator_Taps2[DECIMATOR_TAPS - 1 - k]);
    EXPECT_EQ(Decimator_Taps3[k], Decimator_Taps3[DECIMATOR_TAPS - 1 - k]);
    gain2 += Decimator_Taps2[k];
    gain3 += Decimator_Taps3[k];
  }
  EXPECT_NEAR(gain2, 1.0111, 1e-4);
  EXPECT_NEAR(gain3, 0.9976, 1e-4);
}

// Count reaches 2 on the second input. The reset delay line is zero elsewhere, so only taps 0 and
// 1 contribute, and the first input's zero imaginary part leaves tap 0 alone in out.im.
TEST(DecimatorStage, FirstOutputOfA2To1StageOnItsSecondInput) {
  T_DecimatorStage stage[1];
  Decimator_InitChain(stage, 1, 2, nullptr);
  T_ComplexFloat out{};
  EXPECT_FALSE(Decimator_StageStep(&stage[0], {1.0f, 0.0f}, &out));
  ASSERT_TRUE(Decimator_StageStep(&stage[0], {2.0f, -1.0f}, &out));
  // Newest value is tap 0.
  EXPECT_FLOAT_EQ(out.re, Decimator_Taps2[0] * 2.0f + Decimator_Taps2[1] * 1.0f);
  EXPECT_FLOAT_EQ(out.im, -Decimator_Taps2[0]);
}

// Magnitude of each stage for complex exponentials, against numpy's FFT of the taps.
void CheckResponse(int ratio, const float* taps) {
  constexpr int kBins = 256;
  std::vector<double> tapValues(taps, taps + DECIMATOR_TAPS);
  // The taps are zero-padded to 512 points; bins 0 to 255 run from DC to just below half the input
  // rate.
  const std::vector<double> reference = RunPythonForNumbers(
      "import numpy\n"
      "h = numpy.array(" +
      PythonList(tapValues.data(), DECIMATOR_TAPS) +
      ")\n"
      "for v in numpy.abs(numpy.fft.fft(h, 512))[:256]: print(repr(float(v)))\n");
  ASSERT_EQ(reference.size(), static_cast<size_t>(kBins));
  for (int bin = 0; bin < kBins; bin += 3) {
    T_DecimatorStage stage[1];
    Decimator_InitChain(stage, 1, ratio, nullptr);
    const double f = bin / 512.0;  // cycles per input sample
    double magnitude = 0.0;
    int outputs = 0;
    for (int n = 0; n < 40 * ratio; ++n) {
      // A settled filter only scales and turns a complex exponential, so every output has the
      // magnitude |H(f)|, even where decimation folds its frequency.
      const std::complex<double> x = std::polar(1.0, 2.0 * std::numbers::pi * f * n);
      T_ComplexFloat y;
      if (!Decimator_StageStep(&stage[0],
                               {static_cast<float>(x.real()), static_cast<float>(x.imag())}, &y))
        continue;
      // At ratio 2 outputs fall on odd n, so 25, 27 .. 79 are compared: 28 of them.
      if (n < DECIMATOR_TAPS) continue;  // delay line still filling
      magnitude = std::hypot(y.re, y.im);
      EXPECT_NEAR(magnitude, reference[bin], 2e-6) << "ratio " << ratio << " bin " << bin;
      ++outputs;
    }
    // Without this the bin would pass even if no output had been compared.
    EXPECT_GT(outputs, 5);
  }
}

TEST(DecimatorStage, MagnitudeResponsesMatchNumpy) {
  CheckResponse(2, Decimator_Taps2);
  CheckResponse(3, Decimator_Taps3);
}

TEST(DecimatorChain, PassStagesAndChainOutputRate) {
  T_DecimatorStage stages[DECIMATOR_MAX_STAGES];
  Decimator_InitChain(stages, DECIMATOR_MAX_STAGES, 6, nullptr);
  int outputs = 0;
  T_ComplexFloat y;
  for (int n = 0; n < 600; ++n)
    outputs += Decimator_ChainStep(stages, DECIMATOR_MAX_STAGES, {1.0f, 0.0f}, &y);
  // The chain is 2 then 3, so 600 / 6 = 100; the ten pass stages hand on every value. The last
  // input completes an output, so y is the settled one.
  EXPECT_EQ(outputs, 100);
  // DC through both stages settles at the product of their gains.
  EXPECT_NEAR(y.re, 1.0111 * 0.9976, 2e-4);
}

// Sizes 24, 25 and 26 straddle the delay line's length, where a block starts to replace the whole
// ring. One round is 761 values, 41 more than a multiple of 48, so each round meets the 48:1 chain
// in another phase.
TEST(DecimatorChain, BlocksGiveTheSingleStepsBitForBit) {
  // Block sizes that split the chain's phases every way, and 1 and the maximum; the states
  // carry over from block to block.
  const int blockSizes[] = {1, 7, 24, 25, 26, 100, 255, DECIMATOR_BLOCK, 3, 64};
  for (int ratio : {2, 3, 16, 18, 48}) {
    T_DecimatorStage single[DECIMATOR_MAX_STAGES];
    T_DecimatorStage blocks[DECIMATOR_MAX_STAGES];
    int active = 0;
    Decimator_InitChain(single, DECIMATOR_MAX_STAGES, ratio, &active);
    Decimator_InitChain(blocks, DECIMATOR_MAX_STAGES, ratio, nullptr);
    int t = 0;
    for (int round = 0; round < 6; ++round) {
      for (int n : blockSizes) {
        std::vector<T_ComplexFloat> values(n), out(n);
        for (T_ComplexFloat& v : values) {
          ++t;
          v = {static_cast<float>(std::sin(0.01 * t) + 0.1 * std::cos(1.3 * t)),
               static_cast<float>(std::cos(0.02 * t))};
        }
        std::vector<T_ComplexFloat> expected;
        for (const T_ComplexFloat& v : values) {
          T_ComplexFloat y;
          if (Decimator_ChainStep(single, active, v, &y)) expected.push_back(y);
        }
        ASSERT_EQ(Decimator_ChainBlock(blocks, active, values.data(), n, out.data()),
                  static_cast<int>(expected.size()))
            << "ratio " << ratio << " block " << n;
        for (size_t j = 0; j < expected.size(); ++j) {
          ASSERT_EQ(out[j].re, expected[j].re) << "ratio " << ratio << " block " << n << " " << j;
          ASSERT_EQ(out[j].im, expected[j].im) << "ratio " << ratio << " block " << n << " " << j;
        }
      }
    }
    // Equal outputs don't prove equal states. The block path computes WritePos in one go, modulo
    // 25: from 3, seven inputs lead to 21, just as seven single steps do.
    for (int s = 0; s < active; ++s) {
      EXPECT_EQ(blocks[s].Count, single[s].Count);
      EXPECT_EQ(blocks[s].WritePos, single[s].WritePos);
      for (int k = 0; k < DECIMATOR_TAPS; ++k)
        EXPECT_EQ(blocks[s].Ring[k].re, single[s].Ring[k].re);
    }
  }
}

}  // namespace
