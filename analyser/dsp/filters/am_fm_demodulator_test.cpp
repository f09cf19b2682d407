#include "analyser/dsp/filters/am_fm_demodulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/testing/python_reference.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = 8000.0;

std::vector<float> Tone(double frequency, int n, double amplitude = 1000.0, double rate = kRate) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = static_cast<float>(amplitude * std::cos(2.0 * kPi * frequency * i / rate));
  return x;
}

// Runs x through the demodulator in blocks of 500 samples (the last one shorter), in place.
std::vector<float> RunBlocks(CAmFmDeModulator& demod, std::vector<float> x,
                             const std::vector<float>* im = nullptr, double rate = kRate,
                             int* results = nullptr) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.PrecSamplingRate = rate;
  int all = 1;
  for (size_t start = 0; start < x.size(); start += 500) {
    info.NrSamplePoints = static_cast<uint32_t>(std::min<size_t>(500, x.size() - start));
    all &=
        demod.Process(x.data() + start, im ? im->data() + start : nullptr, x.data() + start, &info);
  }
  if (results) *results = all;
  return x;
}

double MeanOf(const std::vector<float>& x, size_t from) {
  double sum = 0.0;
  for (size_t i = from; i < x.size(); ++i) sum += x[i];
  return sum / static_cast<double>(x.size() - from);
}

double MaxDeviation(const std::vector<float>& x, size_t from, double value) {
  double worst = 0.0;
  for (size_t i = from; i < x.size(); ++i) worst = std::max(worst, std::fabs(x[i] - value));
  return worst;
}

// Frequency of the strongest line of x (Hann window) by numpy, and that line's amplitude over
// the one at `other` Hz in dB.
std::vector<double> PeakByNumpy(const std::vector<float>& x, size_t from, double other) {
  std::vector<double> tail(x.begin() + static_cast<long>(from), x.end());
  return RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.array(" +
      PythonList(tail.data(), static_cast<int>(tail.size())) +
      ")\n"
      "s = np.abs(np.fft.rfft(x * np.hanning(len(x))))\n"
      "f = np.fft.rfftfreq(len(x), 1.0 / 8000)\n"
      "k = int(np.argmax(s))\n"
      "j = int(np.argmin(np.abs(f - " +
      std::to_string(other) +
      ")))\n"
      "print(f[k], 20 * np.log10(s[k] / max(s[j - 2:j + 3].max(), 1e-30)))\n");
}

}  // namespace

TEST(AmFmDeModulator, ModeLabelsFollowTheMenu) {
  EXPECT_STREQ(AmFmDeModulator_ModeLabel(0, false), "Modulator/Demodulator [off]");
  EXPECT_STREQ(AmFmDeModulator_ModeLabel(2, false), "Freq Demodulator");
  EXPECT_STREQ(AmFmDeModulator_ModeLabel(7, true), "FR-shift");
  EXPECT_EQ(AmFmDeModulator_ModeLabel(8, true), nullptr);
  EXPECT_EQ(AmFmDeModulator_ModeLabel(-1, false), nullptr);
}

// A tone 100 Hz above or below the carrier gives +-100/8000 cycles per sample, for a real
// input and for an I/Q input (whose image-free spectrum has only the one line).
TEST(AmFmDeModulator, FrequencyDemodulatorGivesTheOffsetInCyclesPerSample) {
  struct Case {
    double tone;
    bool complexInput;
    double expected;
  };
  for (const Case& c : {Case{1100, false, 0.0125}, Case{900, false, -0.0125},
                        Case{1100, true, 0.0125}, Case{900, true, -0.0125}}) {
    CAmFmDeModulator demod;
    demod.Init(DEMOD_FREQ_DEMOD, 0, kRate, 1000.0, 0.0, 1.0, 1.0);
    std::vector<float> re = Tone(c.tone, 8000);
    std::vector<float> im(re.size());
    for (size_t i = 0; i < im.size(); ++i)
      im[i] = static_cast<float>(1000.0 * std::sin(2.0 * kPi * c.tone * i / kRate));
    const std::vector<float> out = RunBlocks(demod, re, c.complexInput ? &im : nullptr);
    SCOPED_TRACE(c.tone);
    EXPECT_NEAR(MeanOf(out, 2000), c.expected, 2e-5);
    EXPECT_LT(MaxDeviation(out, 2000, c.expected), 2e-3);
  }
}

TEST(AmFmDeModulator, PhaseDemodulatorSettlesAndWrapsBeyond540Degrees) {
  CAmFmDeModulator steady;
  steady.Init(DEMOD_PHASE_DEMOD, 0, kRate, 1000.0, 0.0, 1.0, 1.0);
  const std::vector<float> flat = RunBlocks(steady, Tone(1000.0, 4000));
  const double level = MeanOf(flat, 2000);
  EXPECT_LT(MaxDeviation(flat, 2000, level), 0.5);
  EXPECT_LE(std::fabs(level), 540.0);

  // 0.5 Hz away the phase turns once every two seconds: the output stays within +-540
  // degrees and jumps by 360 where it wraps.
  CAmFmDeModulator drifting;
  drifting.Init(DEMOD_PHASE_DEMOD, 0, kRate, 1000.0, 0.0, 1.0, 1.0);
  const std::vector<float> out = RunBlocks(drifting, Tone(1000.5, 80000));
  int wraps = 0;
  for (size_t i = 2000; i < out.size(); ++i) {
    EXPECT_LE(std::fabs(out[i]), 540.01);
    const double step = out[i] - out[i - 1];
    if (std::fabs(step) > 300.0) {
      ++wraps;
      EXPECT_NEAR(std::fabs(step), 360.0, 1.0);
    }
  }
  EXPECT_GE(wraps, 2);
}

TEST(AmFmDeModulator, AmplitudeModulatorWithoutModulationIsThePureCarrier) {
  CAmFmDeModulator demod;
  demod.Init(DEMOD_AMPL_MOD, 0, kRate, 1000.0, 3000.0, 0.0, 1.0);
  const std::vector<float> out = RunBlocks(demod, Tone(300.0, 2000));
  // The NCO advances before each output sample.
  for (int i = 0; i < 2000; ++i)
    ASSERT_NEAR(out[i], 32767.0 * std::cos(2.0 * kPi * 1000.0 * (i + 1) / kRate), 8.0);
}

TEST(AmFmDeModulator, FrequencyModulatorHoldsTheOscillatorBelowZeroFrequency) {
  CAmFmDeModulator demod;
  // Deviation factor * bandwidth / 2 = 1000 Hz per unit: an input of -2 asks for -1000 Hz.
  demod.Init(DEMOD_FREQ_MOD, 0, kRate, 1000.0, 2000.0, 1.0, 1.0);
  std::vector<float> x(1500, 0.0f);
  for (int i = 500; i < 1000; ++i) x[i] = -2.0f;
  const std::vector<float> out = RunBlocks(demod, x);
  for (int i = 501; i < 1000; ++i) ASSERT_EQ(out[i], out[500]);
  EXPECT_NE(out[1001], out[1000]);
  // Without modulation the output is the carrier at fc.
  for (int i = 0; i < 500; ++i)
    ASSERT_NEAR(out[i], 32767.0 * std::cos(2.0 * kPi * 1000.0 * (i + 1) / kRate), 8.0);
}

TEST(AmFmDeModulator, PhaseModulatorShiftsByFactorTimesPiPerUnit) {
  CAmFmDeModulator plain;
  CAmFmDeModulator shifted;
  plain.Init(DEMOD_PHASE_MOD, 0, kRate, 1000.0, 0.0, 0.5, 1.0);
  shifted.Init(DEMOD_PHASE_MOD, 0, kRate, 1000.0, 0.0, 0.5, 1.0);
  const std::vector<float> a = RunBlocks(plain, std::vector<float>(800, 0.0f));
  const std::vector<float> b = RunBlocks(shifted, std::vector<float>(800, 1.0f));  // +pi/2
  for (int i = 0; i < 800; ++i) {
    ASSERT_NEAR(a[i], 32767.0 * std::cos(2.0 * kPi * 1000.0 * (i + 1) / kRate), 8.0);
    ASSERT_NEAR(b[i], -32767.0 * std::sin(2.0 * kPi * 1000.0 * (i + 1) / kRate), 8.0);
  }
}

TEST(AmFmDeModulator, FrequencyShifterMovesToneUpOrDownAndSuppressesTheImage) {
  struct Case {
    double fc;
    double expected;
    double image;
  };
  for (const Case& c : {Case{500.0, 1500.0, 500.0}, Case{-500.0, 500.0, 1500.0}}) {
    CAmFmDeModulator demod;
    demod.Init(DEMOD_FREQ_SHIFTER, 0, kRate, c.fc, 0.0, 1.0, 1.0);
    int results = 0;
    const std::vector<float> out = RunBlocks(demod, Tone(1000.0, 8192), nullptr, kRate, &results);
    EXPECT_EQ(results, 1);
    const std::vector<double> peak = PeakByNumpy(out, 4096, c.image);
    ASSERT_EQ(peak.size(), 2u);
    SCOPED_TRACE(c.fc);
    EXPECT_NEAR(peak[0], c.expected, 2.0);
    EXPECT_GT(peak[1], 40.0);  // dB above whatever stands at the mirrored frequency
  }
}

TEST(AmFmDeModulator, AmplitudeDemodulatorRectifiesAndSmooths) {
  CAmFmDeModulator demod;
  demod.Init(DEMOD_AMPL_DEMOD, 0, kRate, 0.0, 400.0, 1.0, 1.0);
  int results = 0;
  const std::vector<float> out =
      RunBlocks(demod, std::vector<float>(3000, -100.0f), nullptr, kRate, &results);
  EXPECT_EQ(results, 1);
  EXPECT_NEAR(out.back(), 100.0, 1e-3);

  // A carrier comes out as the mean of its rectified samples, with little ripple left.
  CAmFmDeModulator am;
  am.Init(DEMOD_AMPL_DEMOD, 0, kRate, 0.0, 100.0, 1.0, 1.0);
  const std::vector<float> carrier = Tone(1000.0, 8000);
  std::vector<float> rectified(carrier.size());
  for (size_t i = 0; i < carrier.size(); ++i) rectified[i] = std::fabs(carrier[i]);
  const std::vector<float> envelope = RunBlocks(am, carrier);
  EXPECT_NEAR(MeanOf(envelope, 4000), MeanOf(rectified, 4000), 1.0);
  EXPECT_LT(MaxDeviation(envelope, 4000, MeanOf(rectified, 4000)), 5.0);
}

// A bandwidth of half the rate or more must not design a filter with its poles on the unit
// circle: the block still filters normally.
TEST(AmFmDeModulator, WideBandwidthKeepsTheLowpassStable) {
  for (double bandwidth : {4000.0, 1e6}) {
    CAmFmDeModulator demod;
    demod.Init(DEMOD_AMPL_DEMOD, 0, kRate, 0.0, bandwidth, 1.0, 1.0);
    std::vector<float> x(40000);
    for (int i = 0; i < 40000; ++i) x[i] = static_cast<float>(-100.0 + 50.0 * std::sin(i * 0.37));
    int results = 0;
    const std::vector<float> out = RunBlocks(demod, x, nullptr, kRate, &results);
    EXPECT_EQ(results, 1);
    EXPECT_LT(MaxDeviation(out, 0, 100.0), 80.0);
  }
}

TEST(AmFmDeModulator, OffAndUnknownModesCopy) {
  for (int mode : {0, 9, -3}) {
    CAmFmDeModulator demod;
    demod.Init(mode, 0, kRate, 1000.0, 1000.0, 1.0, 1.0);
    const std::vector<float> in = Tone(123.0, 700);
    std::vector<float> out(in.size(), 0.0f);
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    info.PrecSamplingRate = kRate;
    info.NrSamplePoints = 700;
    EXPECT_EQ(demod.Process(in.data(), nullptr, out.data(), &info), 1);
    EXPECT_EQ(out, in);
  }
  CAmFmDeModulator demod;
  float sample = 1.0f;
  EXPECT_EQ(demod.Process(&sample, nullptr, &sample, nullptr), 0);
}

// Inputs or rates that would turn the oscillator phase into something that is not a number
// keep the table index inside the table and the output finite.
TEST(AmFmDeModulator, BadInputOrRateNeverLeavesTheTable) {
  for (int mode : {DEMOD_FREQ_MOD, DEMOD_PHASE_MOD, DEMOD_AMPL_MOD}) {
    CAmFmDeModulator demod;
    demod.Init(mode, 0, kRate, 1000.0, 2000.0, 1.0, 1.0);
    std::vector<float> x(100, 0.0f);
    x[10] = std::nanf("");
    x[20] = 1e30f;
    const std::vector<float> out = RunBlocks(demod, x, nullptr, 0.0);
    for (size_t i = 0; i < out.size(); ++i) {
      if (mode == DEMOD_AMPL_MOD && i == 10) continue;  // the product with NaN is NaN itself
      ASSERT_TRUE(std::isfinite(out[i])) << "mode " << mode << " sample " << i;
    }
  }
}

TEST(AmFmDeModulator, LowpassFirstOrderFollowsItsExponential) {
  const double fs = 1000.0;
  const double tau = 0.01;
  const double alpha = (1.0 / fs) / (1.0 / fs + tau);
  std::vector<float> x(200, 1.0f);
  float state = 0.0f;
  LowpassFirstOrder(x.data(), x.data(), 100, &state, tau, fs);
  LowpassFirstOrder(x.data() + 100, x.data() + 100, 100, &state, tau, fs);
  for (int n = 0; n < 200; ++n) ASSERT_NEAR(x[n], 1.0 - std::pow(1.0 - alpha, n + 1), 1e-5);
  EXPECT_FLOAT_EQ(state, x[199]);

  float passState = 5.0f;
  float sample = 3.0f;
  LowpassFirstOrder(&sample, &sample, 1, &passState, tau, 0.0);
  EXPECT_EQ(sample, 3.0f);
}
