// The reassigned spectrogram: a linear chirp against numpy's evaluation of the same formulas, a
// steady tone's bins carrying its frequency, the record layouts of real and complex input, the
// delayed input-range pairs, and the painting modes.
#include "analyser/display/reassigned_spectrogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyser/common/units.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_axis.h"
#include "analyser/dsp/fft/fft_window.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"

namespace {

constexpr double kRate = 8000;

T_ChunkInfo Chunk() {
  T_ChunkInfo ci{};
  ci.PrecSamplingRate = kRate;
  ci.FullScaleValue = 1.0;
  ci.UnixDateAndTime = 1.7e9L;
  return ci;
}

class Reassigned : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    FillTestPalettes();
    // RASp_Init returns at once when the module is already initialised, so the RASp_Exit before it
    // is what guarantees cleared channels.
    RASp_Exit();
    RASp_Init();
    UConfig.Fft[0].Params[0].WindowFunc = 2;
  }
  void TearDown() override {
    DeleteSpectrum(&record_);
    RASp_Exit();
  }
  const T_ReassignedBin* Bins() {
    return reinterpret_cast<const T_ReassignedBin*>(SpectrumFloats(record_));
  }
  T_SPECTRUM* record_ = nullptr;
};

TEST_F(Reassigned, AChirpGivesWhatNumpyGivesForTheSameFormulas) {
  constexpr int N = 512;
  std::vector<float> x(N);
  for (int i = 0; i < N; ++i) {
    const double t = i / kRate;
    x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * (500 * t + 0.5 * 40000 * t * t)));
  }
  const T_ChunkInfo ci = Chunk();
  ASSERT_EQ(
      RASp_ProcessSpectrum(&record_, 0, x.data(), N, false, 128, &ci, &UConfig.Fft[0], nullptr), 1);
  ASSERT_EQ(record_->iNrOfBins, N / 2 + 1);
  // Python gets the window made by MakeWindow_Float, so the comparison covers the reassignment
  // formulas and not the window's shape.
  std::vector<float> w(N);
  MakeWindow_Float(w.data(), N, 2);
  std::vector<double> xd(x.begin(), x.end()), wd(w.begin(), w.end());
  const std::vector<double> ref = RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.array(" +
      PythonList(xd.data(), N) +
      ")\n"
      "w = np.array(" +
      PythonList(wd.data(), N) +
      ")\n"
      "N, fs = len(x), 8000.0\n"
      "X = np.fft.rfft(w * x)\n"
      "Y = np.fft.rfft(w * np.concatenate(([0.0], x[:-1])))\n"
      "p = np.abs(X) ** 2 / (N * 0.25) ** 2\n"
      "f = fs / (2 * np.pi) * np.angle(X * np.conj(Y))\n"
      "P = np.concatenate(([X[0]], X[:-1]))\n"
      "phi = np.angle(X * np.conj(P)); phi[phi < 0] += 2 * np.pi\n"
      "t = N / (2 * np.pi * fs) * phi\n"
      "for v in zip(p, f, t): print(*v)\n");
  ASSERT_EQ(ref.size(), 3u * (N / 2 + 1));
  double peak = 0;
  for (size_t i = 0; i < ref.size(); i += 3) peak = std::max(peak, ref[i]);
  int compared = 0;
  // The first and last bin are left out: for real input their values are real, so the phases can
  // only be 0 or pi and carry no usable frequency or time.
  for (int i = 1; i < N / 2; ++i) {
    const double p = ref[3 * i], f = ref[3 * i + 1], t = ref[3 * i + 2];
    EXPECT_NEAR(Bins()[i].fltPower, p, 1e-4 * peak) << i;
    if (p < 1e-3 * peak) continue;  // the phases of weak bins are noise
    ++compared;
    EXPECT_NEAR(Bins()[i].fltFrequency_Hz, f, 0.05) << i;
    double dt = std::fabs(Bins()[i].fltTimeOffset - t);
    // The offset repeats after N / kRate = 0.064 s, so 0.0001 and 0.0639 differ by 0.0002 and not
    // by 0.0638.
    dt = std::min(dt, N / kRate - dt);  // 0 and 2 pi are the same phase
    EXPECT_LT(dt, 1e-4) << i;
  }
  // Without this count the test would pass even if every bin had been skipped as weak.
  EXPECT_GT(compared, 20);
}

// Bins are 8000 / 4096 = 1.95 Hz apart and the tone is nearest to bin 632. Bins 630 to 634 must
// all report it to 0.01 Hz, far finer than their spacing, which a frequency taken from the bin
// number could not do.
TEST_F(Reassigned, ASteadyTonesStrongBinsCarryItsFrequency) {
  constexpr int N = 4096;
  const double tone = 1234.5;
  std::vector<float> x(N);
  for (int i = 0; i < N; ++i)
    x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * tone * i / kRate));
  const T_ChunkInfo ci = Chunk();
  ASSERT_EQ(
      RASp_ProcessSpectrum(&record_, 0, x.data(), N, false, 256, &ci, &UConfig.Fft[0], nullptr), 1);
  const int centre = static_cast<int>(std::lround(tone / (kRate / N)));
  for (int i = centre - 2; i <= centre + 2; ++i)
    EXPECT_NEAR(Bins()[i].fltFrequency_Hz, tone, 0.01) << i;
  EXPECT_DOUBLE_EQ(record_->dblOffset_Hz, 0.0);
  EXPECT_DOUBLE_EQ(record_->dblUnixTime, 1.7e9 - N / (2 * kRate));

  // Frequency reassigned: the strong bins land on the tone's pixel, which the plain painter
  // spreads over several pixels; no pixel away from the tone is lit.
  UConfig.Display[0].Channels[0].FreqMax = kRate / 2;
  // Unit and range go into UConfig because the painter takes only ReassignmentFlags from the
  // configuration passed to it.
  UConfig.Fft[0].Params[0].PhysicalUnit = UNIT_dBfs;
  UConfig.Display[0].Channels[0].AmplMin = -60;
  UConfig.Display[0].Channels[0].AmplMax = 0;
  T_SpectrumDisplayConfig cfg = UConfig.Display[0];
  T_FreqAxis axis;
  InitFreqAxis(0, 0, 0, 1999, 0, kRate / N, &axis);
  const int tonePixel = FreqToPixelWrapped(&axis, tone, 1);
  for (int i = centre - 2; i <= centre + 2; ++i)
    EXPECT_EQ(FreqToPixelWrapped(&axis, Bins()[i].fltFrequency_Hz, 1), tonePixel) << i;
  // Level 0 is the background, so a nonzero index marks a pixel that received visible power.
  auto litPixels = [&](int mode) {
    cfg.ReassignmentFlags = mode;
    std::vector<T_WaterfallPixel> px(2000);
    EXPECT_EQ(RASp_PaintWaterfallLine(0, record_, &cfg, 0, px.data(), 2000), 1);
    std::vector<int> lit;
    for (int i = 0; i < 2000; ++i)
      if (px[i].index != 0) lit.push_back(i);
    return lit;
  };
  for (int i : litPixels(1)) EXPECT_NEAR(i, tonePixel, 1);
  EXPECT_GE(litPixels(0).size(), 4u);
}

// The tone lies exactly on bin (-1000 + 4000) / 31.25 = 96, counted from -4000 Hz, so the test
// also depends on the swapped halves. Channel 2 does not exist, and the last call must be refused.
TEST_F(Reassigned, ComplexInputGivesNBinsFromMinusHalfTheRate) {
  constexpr int N = 256;
  std::vector<float> iq(2 * N);
  for (int i = 0; i < N; ++i) {
    iq[2 * i] = static_cast<float>(0.5 * std::cos(2 * M_PI * -1000 * i / kRate));
    iq[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * M_PI * -1000 * i / kRate));
  }
  const T_ChunkInfo ci = Chunk();
  ASSERT_EQ(
      RASp_ProcessSpectrum(&record_, 1, iq.data(), N, true, 64, &ci, &UConfig.Fft[0], nullptr), 1);
  EXPECT_EQ(record_->iNrOfBins, N);
  EXPECT_DOUBLE_EQ(record_->dblOffset_Hz, -kRate / 2);
  const int bin = static_cast<int>((-1000 + kRate / 2) / (kRate / N));
  EXPECT_NEAR(Bins()[bin].fltFrequency_Hz, -1000, 0.5);
  EXPECT_EQ(
      RASp_ProcessSpectrum(&record_, 2, iq.data(), N, true, 64, &ci, &UConfig.Fft[0], nullptr), 0);
}

TEST_F(Reassigned, InputRangePairsComeBackDBlocksLater) {
  constexpr int N = 64;  // 33 bins
  std::vector<float> x(N, 0.1F);
  const T_ChunkInfo ci = Chunk();
  // 33 bins at 8 samples per line give a delay of 4. At 1 per line the 33 is capped at 31, one
  // less than the ring's slots; at 64 it is 0 and pairs come straight back.
  const struct { int hop, delay; } cases[] = {{8, 4}, {1, 31}, {64, 0}};
  for (const auto& c : cases) {
    // Restarting clears the ring, or pairs of the previous case would come back in this one.
    RASp_Exit();
    RASp_Init();
    std::vector<uint32_t> back;
    for (uint32_t k = 1; k <= 40; ++k) {
      uint32_t pair[2] = {k, 100 + k};
      RASp_ProcessSpectrum(&record_, 0, x.data(), N, false, c.hop, &ci, &UConfig.Fft[0], pair);
      back.push_back(pair[0]);
      // Until the ring has filled, both halves come back as 0; afterwards they must still belong
      // to the same block.
      EXPECT_EQ(pair[1], pair[0] == 0 ? 0u : 100 + pair[0]);
    }
    // The 40th block brings back the pairs of blocks 36, 9 and 40.
    EXPECT_EQ(back[39], 40u - c.delay) << c.hop;
  }
}

// 4096 samples at 256 per line give 16 rows, made odd as 17. At 16 per line it would be 257, above
// RASP_MAX_ROWS, so the grid is refused and the painter returns 0.
TEST_F(Reassigned, TheTimeGridHasAnOddNumberOfRowsUpTo200) {
  constexpr int N = 4096;
  std::vector<float> x(N, 0.0F);
  x[N / 2] = 1.0F;  // a click in the middle of the block
  const T_ChunkInfo ci = Chunk();
  T_SpectrumDisplayConfig cfg = UConfig.Display[0];
  cfg.ReassignmentFlags = 3;
  UConfig.Display[0].Channels[0].FreqMax = kRate / 2;
  std::vector<T_WaterfallPixel> px(100);
  ASSERT_EQ(
      RASp_ProcessSpectrum(&record_, 0, x.data(), N, false, 256, &ci, &UConfig.Fft[0], nullptr), 1);
  EXPECT_EQ(RASp_PaintWaterfallLine(0, record_, &cfg, 0, px.data(), 100), 1);
  EXPECT_EQ(RASpModule.channel[0].gridRows, 17);
  ASSERT_EQ(
      RASp_ProcessSpectrum(&record_, 0, x.data(), N, false, 16, &ci, &UConfig.Fft[0], nullptr), 1);
  EXPECT_EQ(RASp_PaintWaterfallLine(0, record_, &cfg, 0, px.data(), 100), 0);
  EXPECT_EQ(RASp_PaintWaterfallLine(2, record_, &cfg, 0, px.data(), 100), 0);
}

}  // namespace
