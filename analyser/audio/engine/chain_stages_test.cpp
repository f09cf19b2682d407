// The chain's stages on their own: the Hilbert FIR's length rule, the image rejection of the
// sideband mixers, the limiter, the AGC, the delay line and the adders.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analyser/audio/engine/chain_stages.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/freq_converter.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/dsp/rate/nco.h"

namespace {

using Stages = EngineSettingsTest;

// Amplitude of the tone at frequency f (cycles per sample) in x, Hann-windowed.
double ToneAmplitude(const std::vector<float>& x, double f) {
  std::complex<double> sum = 0.0;
  double w = 0.0;
  const size_t n = x.size();
  for (size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
    sum += hann * x[i] * std::polar(1.0, -2.0 * std::numbers::pi * f * i);
    w += hann;
  }
  return 2.0 * std::abs(sum) / w;
}

T_ChunkInfo Block(double rate, int n) {
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = rate;
  ci.NrSamplePoints = static_cast<uint32_t>(n);
  return ci;
}

TEST_F(Stages, HilbertLengthFromTheSetting) {
  const struct {
    int configured, taps;
  } cases[] = {{0, 9},   {9, 9},   {10, 9},    {12, 13},  {13, 13},
               {37, 37}, {38, 37}, {200, 201}, {300, 201}};
  for (const auto& c : cases) {
    T_HilbertFir fir;
    DesignHilbertFir(&fir, c.configured);
    EXPECT_EQ(fir.Taps, c.taps) << c.configured;
    EXPECT_EQ((fir.Taps - 1) % 4, 0);
    const int centre = (fir.Taps - 1) / 2;
    EXPECT_EQ(fir.Coeff[centre], 0.0f);
    EXPECT_EQ(fir.Coeff[centre + 2], 0.0f);  // even taps are zero
    EXPECT_FLOAT_EQ(fir.Coeff[centre + 1], -fir.Coeff[centre - 1]);
  }
}

// With 37 taps the unwanted sideband lies at least 40 dB below the wanted one from 5 % to 45 %
// of the rate: mode 1 shifts a tone down by the oscillator, mode 2 up.
TEST_F(Stages, SidebandMixersRejectTheImage) {
  InitNcoCosineTable();
  T_HilbertFir fir;
  DesignHilbertFir(&fir, 37);
  const double fs = 48000.0;
  const double lo = 480.0;  // 1 % of the rate
  const int n = 16384;
  double worst = 0.0;
  for (int mode : {1, 2}) {
    for (double share = 0.05; share <= 0.4501; share += 0.05) {
      const double f = share * fs;
      T_FreqConverter cvt;
      InitHilbertFilter(&cvt, static_cast<int>(lo), mode, 0, 1);
      cvt.SampleRate = static_cast<float>(fs);
      std::vector<float> in(n), out(n);
      for (int i = 0; i < n; ++i)
        in[i] = static_cast<float>(0.5 * std::cos(2.0 * std::numbers::pi * f / fs * i));
      FreqConverter_Process(&cvt, &fir, in.data(), nullptr, out.data(), nullptr, n);
      const std::vector<float> settled(out.begin() + 64, out.end());
      const double wanted = ToneAmplitude(settled, (mode == 1 ? f - lo : f + lo) / fs);
      const double image = ToneAmplitude(settled, (mode == 1 ? f + lo : f - lo) / fs);
      EXPECT_NEAR(wanted, 0.5, 0.02) << mode << " " << f;
      const double db = 20.0 * std::log10(image / wanted);
      EXPECT_LT(db, -40.0) << "mode " << mode << " at " << f << " Hz";
      worst = std::max(worst, db);
    }
  }
  RecordProperty("worst_image_dB", std::to_string(worst));
}

TEST_F(Stages, ComplexMixerShiftsBothWays) {
  InitNcoCosineTable();
  const double fs = 8000.0;
  const int n = 4096;
  std::vector<float> i(n), q(n), oi(n), oq(n);
  for (int k = 0; k < n; ++k) {
    i[k] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 1000.0 / fs * k));
    q[k] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 / fs * k));
  }
  T_FreqConverter cvt;
  InitHilbertFilter(&cvt, 500, 5, 0, 1);
  cvt.SampleRate = static_cast<float>(fs);
  FreqConverter_Process(&cvt, nullptr, i.data(), q.data(), oi.data(), oq.data(), n);
  // A positive oscillator turns exp(+j 1000 Hz) into exp(+j 1500 Hz) (cos and sin of one phase).
  for (int k = 100; k < 110; ++k) EXPECT_NEAR(oi[k] * oi[k] + oq[k] * oq[k], 1.0, 1e-3);
  EXPECT_NEAR(ToneAmplitude(oi, 1500.0 / fs), 1.0, 0.02);
}

// The limiter clips to the smaller threshold and keeps the sign of every value.
TEST_F(Stages, LimiterClipsAndKeepsTheSign) {
  tSoundBlackbox box;
  box.Config.Limiter_dB_above_FS = -6.0206;  // 0.5
  box.Config.Limiter_dB_above_AVRG = 40.0;
  std::vector<float> x = {0.2f, -0.2f, 0.9f, -0.9f, 0.5f};
  BlackBox_Limit(x.data(), 5, &box);
  EXPECT_FLOAT_EQ(x[0], 0.2f);
  EXPECT_FLOAT_EQ(x[1], -0.2f);
  EXPECT_NEAR(x[2], 0.5f, 1e-4);
  EXPECT_NEAR(x[3], -0.5f, 1e-4);
  EXPECT_EQ(box.LimiterClipping.load(), 'C');
  EXPECT_EQ(box.LimiterThreshold.load(), 'A');
  std::vector<float> quiet = {0.1f, -0.1f};
  BlackBox_Limit(quiet.data(), 2, &box);
  EXPECT_FLOAT_EQ(quiet[1], -0.1f);
  EXPECT_EQ(box.LimiterClipping.load(), '?');
}

// The AGC brings a steady tone to the target level within its gain limits.
TEST_F(Stages, AgcReachesTheTargetLevel) {
  const double fs = 11025.0;
  const struct {
    int mode;
    double amplitude, target_dB, maxGain_dB, expected;
  } cases[] = {
      {1, 0.01, -6.0, 60.0, 0.501},  // fast: 0.01 -> 0.5
      {2, 0.5, -20.0, 60.0, 0.1},    // medium: turned down
      {1, 0.001, -6.0, 20.0, 0.01},  // the gain stops at +20 dB
  };
  for (const auto& c : cases) {
    tSoundBlackbox box;
    box.Config.AGCMode = c.mode;
    box.Config.AGCTargetLevel = c.target_dB;
    box.Config.AGCMinGain = -60.0;
    box.Config.AGCMaxGain = c.maxGain_dB;
    const int n = 11025 * 4;
    std::vector<float> in(n), out(n);
    for (int i = 0; i < n; ++i)
      in[i] = static_cast<float>(c.amplitude * std::sin(2.0 * std::numbers::pi * 440.0 / fs * i));
    T_ChunkInfo ci = Block(fs, n);
    BlackBox_Agc(in.data(), out.data(), &ci, &box);
    const std::vector<float> tail(out.end() - 11025, out.end());
    EXPECT_NEAR(ToneAmplitude(tail, 440.0 / fs), c.expected, 0.1 * c.expected)
        << c.mode << " " << c.amplitude;
  }
}

// The delay line's impulse response: the bypass at once, then echoes every length, each scaled
// by the feedback.
TEST_F(Stages, DelayLineImpulseResponse) {
  tSoundBlackbox box;
  box.Config.CompType = BLACKBOX_DELAY;
  box.Config.DelaySeconds = 0.01;  // 10 samples at 1 kHz
  box.Config.InputGain = 1.0;
  box.Config.FeedbackGain = 0.5;
  box.Config.BypassGain = 0.25;
  BlackBox_Init(&box, 1000.0);
  ASSERT_EQ(box.DelayLength, 10);
  const int n = 40;
  std::vector<float> in(n, 0.0f), out(n);
  in[0] = 1.0f;
  T_ChunkInfo ci = Block(1000.0, n);
  EXPECT_EQ(BlackBox_Process(in.data(), nullptr, out.data(), nullptr, &ci, &box, false),
            BLACKBOX_DONE);
  for (int i = 0; i < n; ++i) {
    float expected = 0.0f;
    if (i == 0) expected = 0.25f;
    if (i == 10) expected = 1.0f;
    if (i == 20) expected = 0.5f;
    if (i == 30) expected = 0.25f;
    EXPECT_FLOAT_EQ(out[i], expected) << i;
  }
  // A delay shorter than half a sample has no ring: every block is an error.
  box.Config.DelaySeconds = 0.0004;
  BlackBox_Init(&box, 1000.0);
  EXPECT_EQ(BlackBox_Process(in.data(), nullptr, out.data(), nullptr, &ci, &box, false),
            BLACKBOX_ERROR);
}

TEST_F(Stages, ABoxWithNothingOnCopiesAndAddersCountOverflows) {
  tSoundBlackbox box;
  EXPECT_FALSE(BlackBox_IsUsed(&box));
  std::vector<float> in = {0.1f, 0.2f, 0.3f}, out(3);
  T_ChunkInfo ci = Block(1000.0, 3);
  EXPECT_EQ(BlackBox_Process(in.data(), nullptr, out.data(), nullptr, &ci, &box, false),
            BLACKBOX_NOTHING);
  EXPECT_EQ(out, in);
  ci.FullScaleValue = 1.0;
  std::vector<float> dst = {0.9f, -0.9f, 0.0f};
  std::atomic<int> overflows{0};
  const float src[3] = {0.2f, -0.2f, 0.5f};
  Chain_AddScaled(src, dst.data(), 3, 1.0f, &overflows, &ci);
  EXPECT_EQ(overflows.load(), 2);
  EXPECT_FLOAT_EQ(dst[2], 0.5f);
  EXPECT_EQ(BlackBox_Process(in.data(), nullptr, out.data(), nullptr, &ci, &box, false),
            BLACKBOX_NOTHING);
  T_ChunkInfo noRate = Block(0.5, 3);
  box.Config.CompType = BLACKBOX_BANDPASS;
  EXPECT_EQ(BlackBox_Process(in.data(), nullptr, out.data(), nullptr, &noRate, &box, false),
            BLACKBOX_ERROR);
}

}  // namespace
