/*
 * Checks the Goertzel bank in three ways: against numpy's FFT of the same block, against values
 * worked out by hand, and against itself when the input is cut up differently. Tests that need bin
 * values pass Collect to Process, which appends a copy of them to a Collected at each block end;
 * the others read only return values and getters. The numpy comparison runs a Python script
 * through RunPythonForNumbers. Noise input comes from fixed seeds, so a failure repeats.
 */
#include "analyser/dsp/filters/goertzel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "analyser/dsp/rate/nco.h"
#include "analyser/testing/python_reference.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Blocks in the order they ended; with two banks, the blocks of both are interleaved here.
struct Collected {
  std::vector<std::vector<std::complex<double>>> blocks;
};

// The values are copied because results points into the bank's own array, which the next block end
// of the same bank overwrites.
void Collect(void* user, const T_ComplexFloat* results, int count) {
  auto* c = static_cast<Collected*>(user);
  std::vector<std::complex<double>> bins(count);
  for (int i = 0; i < count; ++i) bins[i] = {results[i].re, results[i].im};
  c->blocks.push_back(bins);
}

std::vector<float> Noise(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (float& v : x) v = value(random);
  return x;
}

// numpy's FFT of (re + j im) * w, every bin, as re, im pairs.
std::vector<double> NumpyFft(const std::vector<float>& re, const std::vector<float>* im,
                             const std::vector<double>& w) {
  // Real input gets an all-zero imaginary part, so one script serves both kinds of input.
  std::vector<double> r(re.begin(), re.end()), i(re.size(), 0.0);
  if (im) i.assign(im->begin(), im->end());
  return RunPythonForNumbers(
      "import numpy as np\n"
      "x = (np.array(" +
      PythonList(r.data(), (int)r.size()) + ") + 1j * np.array(" +
      PythonList(i.data(), (int)i.size()) + ")) * np.array(" + PythonList(w.data(), (int)w.size()) +
      ")\n"
      "for v in np.fft.fft(x): print(v.real, v.imag)\n");
}

}  // namespace

TEST(Goertzel, FiltersSitOnRoundedBins) {
  CGoertzel bank;
  // One bin is 8000 / 1000 = 8 Hz, so a spacing of 8 Hz puts the filters on adjacent bins.
  ASSERT_EQ(bank.Init(1000, 3, 0, 8000.0, 1000.0, 8.0), 1);
  EXPECT_EQ(bank.GetBlockSize(), 1000);
  EXPECT_EQ(bank.GetNumFilters(), 3);
  EXPECT_DOUBLE_EQ(bank.GetFrequency(0), 1000.0);  // bins 125, 126, 127
  EXPECT_DOUBLE_EQ(bank.GetFrequency(1), 1008.0);
  EXPECT_DOUBLE_EQ(bank.GetFrequency(2), 1016.0);
  EXPECT_EQ(bank.GetFrequency(3), 0.0);

  // 1004 Hz is bin 125.5: Init rounds with 0.4999 (down), SetFrequency with 0.5 (up).
  ASSERT_EQ(bank.Init(1000, 1, 0, 8000.0, 1004.0, 8.0), 1);
  EXPECT_DOUBLE_EQ(bank.GetFrequency(0), 1000.0);
  EXPECT_EQ(bank.SetFrequency(0, 1004.0), 1);
  EXPECT_DOUBLE_EQ(bank.GetFrequency(0), 1008.0);
  // Index 1 was valid after the first Init, but the second left a single filter.
  EXPECT_EQ(bank.SetFrequency(1, 1004.0), 0);
}

TEST(Goertzel, InvalidSetUpChangesNothing) {
  CGoertzel bank;
  ASSERT_EQ(bank.Init(1000, 3, 0, 8000.0, 1000.0, 8.0), 1);
  // Each refused call asks for N = 500, so a set-up stored before the checks would show in
  // GetBlockSize.
  EXPECT_EQ(bank.Init(500, 4097, 0, 8000.0, 0.0, 1.0), 0);
  EXPECT_EQ(bank.Init(500, 0, 0, 8000.0, 0.0, 1.0), 0);
  EXPECT_EQ(bank.Init(500, 2, 0, 0.0, 0.0, 1.0), 0);
  EXPECT_EQ(bank.GetBlockSize(), 1000);
  EXPECT_EQ(bank.GetNumFilters(), 3);
  EXPECT_DOUBLE_EQ(bank.GetFrequency(2), 1016.0);

  // A bank without Init has N = 0, and Process returns before it touches input or callback.
  CGoertzel idle;
  float x[4] = {1, 2, 3, 4};
  EXPECT_EQ(idle.Process(x, nullptr, 4, nullptr, nullptr), 0);
}

// Every bin of a bank over the whole spectrum is the FFT bin of the same block (with the
// Goertzel phase reference e^(-j omega)), for real and I/Q input, with and without a window.
TEST(Goertzel, BinsEqualTheFftOfTheBlock) {
  constexpr int kN = 1024;
  const std::vector<float> re = Noise(kN, 1);
  const std::vector<float> im = Noise(kN, 2);
  struct Case {
    bool complexInput;
    int flags;
  };
  // The cases without a window come first: their Init fills the cosine table that TaperWindowValue
  // reads below, before the Init of its own round.
  for (const Case& c :
       {Case{false, 0}, Case{true, 0}, Case{false, GOERTZEL_HANN}, Case{true, GOERTZEL_TAPER}}) {
    std::vector<double> w(kN);
    for (int n = 0; n < kN; ++n)
      w[n] = (c.flags & 3) ? TaperWindowValue(c.flags, static_cast<double>(n) / kN) : 1.0;
    const std::vector<double> fft = NumpyFft(re, c.complexInput ? &im : nullptr, w);
    ASSERT_EQ(fft.size(), 2u * kN);
    CGoertzel bank;
    // With the rate equal to N a bin is 1 Hz wide, so filter k sits on bin k.
    ASSERT_EQ(bank.Init(kN, kN, c.flags, 1024.0, 0.0, 1.0), 1);  // bins 0 ... N-1
    Collected got;
    EXPECT_EQ(bank.Process(re.data(), c.complexInput ? im.data() : nullptr, kN, Collect, &got), 1);
    ASSERT_EQ(got.blocks.size(), 1u);
    double worst = 0.0, largest = 0.0;
    for (int k = 0; k < kN; ++k) {
      ASSERT_DOUBLE_EQ(bank.GetFrequency(k), k);
      const std::complex<double> expected(fft[2 * k], fft[2 * k + 1]);
      // The filter yields X e^(-j omega), so turning it by e^(+j omega) gives the FFT value; for k
      // = 256 that factor is j.
      const std::complex<double> value = got.blocks[0][k] * std::polar(1.0, 2.0 * kPi * k / kN);
      worst = std::max(worst, std::abs(value - expected));
      largest = std::max(largest, std::abs(expected));
    }
    // The limit scales with the largest bin, since the results are stored as float.
    EXPECT_LT(worst, 1e-5 * largest) << c.complexInput << " " << c.flags;
  }
}

// Cutting the input into pieces of any length gives the same bins as one call.
TEST(Goertzel, PiecesGiveTheSameBinsAsOneCall) {
  const std::vector<float> x = Noise(5000, 3);
  CGoertzel whole, pieces;
  // In 5000 samples bank 0 ends blocks at 1000 ... 5000 and bank 1 at 500 ... 4500, ten in all.
  ASSERT_EQ(whole.Init(1000, 37, GOERTZEL_HANN | GOERTZEL_TWO_BANKS, 8000.0, 300.0, 40.0), 1);
  ASSERT_EQ(pieces.Init(1000, 37, GOERTZEL_HANN | GOERTZEL_TWO_BANKS, 8000.0, 300.0, 40.0), 1);
  Collected a, b;
  whole.Process(x.data(), nullptr, 5000, Collect, &a);
  // Pieces grow as 1, 14, 27, ... 352 and the last is cut to 58, so some are longer than the
  // 256-sample segment inside Process and some much shorter.
  for (int start = 0, size = 1; start < 5000; start += size, size = size % 397 + 13)
    pieces.Process(x.data() + start, nullptr, std::min(size, 5000 - start), Collect, &b);
  ASSERT_EQ(a.blocks.size(), b.blocks.size());
  // Exact equality holds because a cut only stores and reloads the double states; the sequence of
  // operations on each sample stays the same.
  for (size_t i = 0; i < a.blocks.size(); ++i) EXPECT_EQ(a.blocks[i], b.blocks[i]) << i;
}

// With the second bank its first block ends after N/2 samples, then every N samples; bank 0's
// after N.
TEST(Goertzel, SecondBankRunsHalfABlockLater) {
  CGoertzel bank;
  ASSERT_EQ(bank.Init(100, 2, GOERTZEL_TWO_BANKS, 8000.0, 400.0, 80.0), 1);
  const std::vector<float> x = Noise(400, 4);
  std::vector<int> endsAfter;
  for (int n = 1; n <= 400; ++n) {
    // One sample per call pins each block end to its exact sample number.
    const int blocks = bank.Process(x.data() + n - 1, nullptr, 1, nullptr, nullptr);
    for (int b = 0; b < blocks; ++b) endsAfter.push_back(n);
  }
  EXPECT_EQ(endsAfter, (std::vector<int>{50, 100, 150, 200, 250, 300, 350, 400}));
  // Bank 0 has just ended its fourth block, so its phase is back at 0 and a full block remains.
  EXPECT_EQ(bank.GetSamplesToBlockEnd(), 100);
}

// A sine exactly on bin k with amplitude A gives |X| = A N / 2 at every block end.
TEST(Goertzel, SineOnItsBinGivesHalfTheBlockTimesTheAmplitude) {
  constexpr int kN = 800;
  CGoertzel bank;
  // 1000 Hz is bin 100 and completes 100 whole cycles per block, so bins 99 and 101 get nothing
  // but rounding error.
  ASSERT_EQ(bank.Init(kN, 3, 0, 8000.0, 990.0, 10.0), 1);  // bins 99, 100, 101
  std::vector<float> x(4 * kN);
  for (int n = 0; n < 4 * kN; ++n)
    x[n] = static_cast<float>(3.0 * std::sin(2.0 * kPi * 1000.0 * n / 8000.0 + 0.3));
  Collected got;
  EXPECT_EQ(bank.Process(x.data(), nullptr, 4 * kN, Collect, &got), 4);
  for (const auto& bins : got.blocks) {
    // 3 * 800 / 2 = 1200; the sine's phase of 0.3 turns the value but leaves its magnitude alone.
    EXPECT_NEAR(std::abs(bins[1]), 3.0 * kN / 2.0, 1e-2);
    EXPECT_LT(std::abs(bins[0]), 1e-2);
    EXPECT_LT(std::abs(bins[2]), 1e-2);
  }
}

TEST(Goertzel, SampleRateChangeRestartsOnlyWhenItDiffers) {
  CGoertzel bank;
  ASSERT_EQ(bank.Init(1000, 2, 0, 8000.0, 1000.0, 8.0), 1);
  const std::vector<float> x = Noise(300, 5);
  bank.Process(x.data(), nullptr, 300, nullptr, nullptr);
  // The same rate keeps the 300 samples already taken, leaving 700; a different one goes through
  // Init, which sets the phase back to 0.
  bank.SetSampleRate(8000.0);
  EXPECT_EQ(bank.GetSamplesToBlockEnd(), 700);
  bank.SetSampleRate(16000.0);
  EXPECT_EQ(bank.GetSamplesToBlockEnd(), 1000);
  EXPECT_DOUBLE_EQ(bank.GetFrequency(0), 992.0);  // bin 62.5 rounds down to 62 of 16 Hz
}

TEST(Goertzel, TaperWindowValues) {
  // No bank is set up in this test, so the table must be filled by hand first.
  InitNcoCosineTable();
  EXPECT_EQ(TaperWindowValue(GOERTZEL_HANN, 0.0), 0.0f);
  EXPECT_NEAR(TaperWindowValue(GOERTZEL_HANN, 0.5), 1.0f, 1e-7);
  EXPECT_NEAR(TaperWindowValue(GOERTZEL_HANN, 0.25), 0.5f, 1e-4);
  // Positions above 1 are clamped to 1, hence a tolerance of zero.
  EXPECT_NEAR(TaperWindowValue(GOERTZEL_HANN, 1.5), TaperWindowValue(GOERTZEL_HANN, 1.0), 0.0);
  EXPECT_EQ(TaperWindowValue(GOERTZEL_TAPER, 0.3), 1.0f);
  EXPECT_EQ(TaperWindowValue(GOERTZEL_TAPER, 0.7), 1.0f);
  EXPECT_NEAR(TaperWindowValue(GOERTZEL_TAPER, 0.125), 0.5f, 1e-4);
  // The last quarter is mirrored: 0.875 becomes 1 - 0.875 = 0.125 and reads the same table entry
  // as the line before.
  EXPECT_NEAR(TaperWindowValue(GOERTZEL_TAPER, 0.875), 0.5f, 1e-4);
  EXPECT_EQ(TaperWindowValue(GOERTZEL_TAPER, 0.0), 0.0f);
  EXPECT_EQ(TaperWindowValue(0, 0.0), 1.0f);
  // The position is cut down to a whole table index, so the weight differs slightly from the exact
  // cosine.
  for (double x = 0.0; x <= 1.0; x += 0.001)
    ASSERT_NEAR(TaperWindowValue(GOERTZEL_HANN, x), 0.5 * (1.0 - std::cos(2.0 * kPi * x)), 3e-4)
        << x;
}

TEST(Goertzel, StepAdvancesBothRecursions) {
  // Only coef is set, as the recursion reads no other tuning field; sin_w and cos_w matter at a
  // block end.
  T_GoertzelFilter f[2] = {};
  f[0].coef = 1.0;
  f[1].coef = -0.5;
  GoertzelBank_Step(f, 2, 2.0, 3.0);
  GoertzelBank_Step(f, 2, 1.0, -1.0);
  // From zero state the first step leaves s1 = 2, s2 = 0; the second gives 1 * 2 + (1 - 0) = 3 and
  // moves the 2 into s2.
  EXPECT_DOUBLE_EQ(f[0].s1, 1.0 * 2.0 + 1.0);
  EXPECT_DOUBLE_EQ(f[0].s2, 2.0);
  EXPECT_DOUBLE_EQ(f[0].s1q, 3.0 - 1.0);
  EXPECT_DOUBLE_EQ(f[1].s1, -0.5 * 2.0 + 1.0);
  EXPECT_DOUBLE_EQ(f[1].s1q, -0.5 * 3.0 - 1.0);
  EXPECT_DOUBLE_EQ(f[1].s2q, 3.0);
}
