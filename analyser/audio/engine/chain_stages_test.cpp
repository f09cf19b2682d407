// The chain's stages on their own: the Hilbert FIR's length rule, the image rejection of the
// sideband mixers, the limiter, the AGC, the delay line, the adders, the chirp filter's two
// output modes, the PTT pilot tone, the circuit trigger and the PTT VOX.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analyser/audio/engine/chain_stages.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/freq_converter.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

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

// The sideband mixers against the value-by-value rule: the oscillator from the cosine table, the
// input (mode 1, 2) or the mixed products (3, 4) through the Hilbert FIR over the last N values
// and the direct path delayed by (N-1)/2. Blocks of any size, cut anywhere, give the same values
// to the bit.
TEST_F(Stages, SidebandMixersFollowTheRuleValueByValue) {
  InitNcoCosineTable();
  const int n = 3000;
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = static_cast<float>(0.4 * std::sin(0.37 * i) + 0.3 * std::cos(0.011 * i * i));
  const int cuts[] = {1, 255, 256, 257, 7, 1000, 3000};
  for (int taps : {9, 37, 201}) {
    T_HilbertFir fir;
    DesignHilbertFir(&fir, taps);
    const int half = (fir.Taps - 1) / 2;
    for (int mode = 1; mode <= 4; ++mode) {
      // The model.
      std::vector<float> line(fir.Taps, 0.0f), direct(half, 0.0f), expected(n);
      double phase = 0.0;
      const double inc = 32768.0 * 1234.5f / 48000.0f;
      for (int i = 0; i < n; ++i) {
        phase += inc;
        while (phase >= 32768.0) phase -= 32768.0;
        const int u = static_cast<int>(phase);
        const float cs = NcoCosineTable[u & 32767], sn = NcoCosineTable[(u + 24576) & 32767];
        const float into = mode <= 2 ? x[i] : (mode == 3 ? x[i] * cs : x[i] * sn);
        line.insert(line.begin(), into);
        line.pop_back();
        float h = 0.0f;
        for (int k = 1; k <= half; k += 2)
          h += fir.Coeff[half + k] * (line[half + k] - line[half - k]);
        if (mode == 1) expected[i] = h * cs - line[half] * sn;
        if (mode == 2) expected[i] = line[half] * cs - h * sn;
        if (mode >= 3) {
          expected[i] = h + direct.front();
          direct.erase(direct.begin());
          direct.push_back(mode == 3 ? x[i] * sn : x[i] * cs);
        }
      }
      T_FreqConverter cvt;
      InitHilbertFilter(&cvt, 0, mode, 0, 1);
      cvt.Frequency = 1234.5f;
      cvt.SampleRate = 48000.0f;
      std::vector<float> in = x, out(n);
      for (int done = 0, c = 0; done < n; ++c) {
        const int m = std::min(cuts[c % 7], n - done);
        FreqConverter_Process(&cvt, &fir, in.data() + done, nullptr, out.data() + done, nullptr, m);
        done += m;
      }
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(out[i], expected[i]) << "taps " << fir.Taps << " mode " << mode << " at " << i;
    }
  }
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

// Bit 0 of the chirp options switches the filter from |y| to the real part of y.
TEST_F(Stages, ChirpFilterOutputModes) {
  const double fs = 8000.0;
  const int n = 2000;
  std::vector<float> in(n);
  for (int i = 0; i < n; ++i)  // the chirp itself, 500 Hz rising at 10 kHz/s for 20 ms
    in[i] = i < 160 ? static_cast<float>(std::cos(2.0 * std::numbers::pi *
                                                  (500.0 * i / fs + 5000.0 * i * i / (fs * fs))))
                    : 0.0f;
  for (int option : {0, 1}) {
    tSoundBlackbox box;
    box.Config.CompType = BLACKBOX_CHIRP;
    box.Config.ChirpRate = 10000.0;
    box.Config.ChirpStartFreq = 500.0;
    box.Config.ChirpLength = 0.02;
    box.Config.ChirpFilterOpt = option;
    BlackBox_Init(&box, fs);
    std::vector<float> out(n);
    T_ChunkInfo ci = Block(fs, n);
    ASSERT_EQ(BlackBox_Process(in.data(), nullptr, out.data(), nullptr, &ci, &box, false),
              BLACKBOX_DONE);
    const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    EXPECT_GT(*hi, 3.0f) << option;  // the matched peak
    if (option == 0) {
      EXPECT_GE(*lo, 0.0f);  // magnitudes
    } else {
      EXPECT_LT(*lo, -1.0f);  // a real part swings both ways
    }
    box.Chirp.FreeBuffers();
  }
}

class ChainStageTest : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    InitNcoCosineTable();
    ClearSampleTimestamps();
    T_ChainStageState& s = SoundModule.Chain.Stages;
    s.PilotPhase = 0.0;
    s.PilotEnvelope = 0.0;
    s.TriggerArmed = 0;
    s.LastTriggerUtc = -1.0L;
    s.VoxHoldSeconds = 0.0;
    s.VoxOn = 0;
    s_Ptt = 0;
    s_Events.clear();
  }
  void TearDown() override {
    ClearSampleTimestamps();
    EngineSettingsTest::TearDown();
  }
  static int s_Ptt;
  struct T_Keying {
    int event;
    double at;
  };
  static std::vector<T_Keying> s_Events;
};
int ChainStageTest::s_Ptt = 0;
std::vector<ChainStageTest::T_Keying> ChainStageTest::s_Events;

// The pilot tone is added at a tenth of full scale, faded in over 20 ms when PTT goes on and out
// over 20 ms when it goes off; with PTT off and the tone faded nothing is added.
TEST_F(ChainStageTest, PilotToneFadesInAndOut) {
  MConfig.PTTPilotFreq = 1000;
  SOUND_Peers.IsPttOn = [] { return s_Ptt; };
  const double fs = 8000.0;  // 4096 table units per point: exact table entries
  const int n = 400;
  T_ChunkInfo ci = Block(fs, n);
  std::vector<float> out(n, 0.0f);
  Chain_AddPttPilotTone(out.data(), &ci);
  EXPECT_EQ(out, std::vector<float>(n, 0.0f));
  s_Ptt = 1;
  Chain_AddPttPilotTone(out.data(), &ci);
  for (int i = 0; i < n; ++i) {
    const double envelope = std::min(1.0, (i + 1) * 50.0 / fs);
    const double tone = std::cos(2.0 * std::numbers::pi * 1000.0 * (i + 1) / fs);
    EXPECT_NEAR(out[i], 0.1 * envelope * tone, 1e-6) << i;
  }
  s_Ptt = 0;
  std::fill(out.begin(), out.end(), 0.0f);
  Chain_AddPttPilotTone(out.data(), &ci);
  for (int i = 0; i < n; ++i) {
    const double envelope = std::max(0.0, 1.0 - (i + 1) * 50.0 / fs);
    const double tone = std::cos(2.0 * std::numbers::pi * 1000.0 * (n + i + 1) / fs);
    EXPECT_NEAR(out[i], 0.1 * envelope * tone, 1e-6) << i;
  }
  std::fill(out.begin(), out.end(), 0.0f);
  Chain_AddPttPilotTone(out.data(), &ci);  // faded out: nothing more
  EXPECT_EQ(out, std::vector<float>(n, 0.0f));
}

// The trigger at level 50 % with 10 % hysteresis (upper 0.55, lower 0.45 of full scale), by
// polarity; the arming carries over into the next block; the time of the firing point goes into
// the sample-timestamp ring.
TEST_F(ChainStageTest, TriggerFiresByPolarityAcrossBlocks) {
  const auto levels = [] {
    UConfig.Circuit.TrigLevel = 50.0;
    UConfig.Circuit.TrigHysteresis = 10.0;
  };
  const struct {
    int polarity;
    std::vector<float> first, second;
    int fired;  // index in the second block, -1 none
  } cases[] = {
      {1, {0.5f, 0.4f}, {0.5f, 0.54f, 0.55f, 0.9f}, 2},  // armed below 0.45, fires at 0.55
      {1, {0.5f, 0.5f}, {0.9f, 0.9f}, -1},               // never armed
      {-1, {0.6f}, {0.5f, 0.46f, 0.45f}, 2},             // armed above 0.55, fires at 0.45
      {0, {0.6f}, {0.5f, 0.3f}, 1},                      // both sides seen
      {0, {0.5f}, {0.5f, 0.5f}, -1},
  };
  const double fs = 1000.0;
  for (const auto& c : cases) {
    SetUp();
    levels();
    UConfig.Circuit.TrigPolarity = c.polarity;
    T_ChunkInfo first = Block(fs, static_cast<int>(c.first.size()));
    first.UnixDateAndTime = 1000.0L;
    EXPECT_EQ(Chain_ProcessTrigger(c.first.data(), &first), COMPONENT_WARNING);
    T_ChunkInfo second = Block(fs, static_cast<int>(c.second.size()));
    second.UnixDateAndTime = 1000.5L;
    const int state = Chain_ProcessTrigger(c.second.data(), &second);
    if (c.fired < 0) {
      EXPECT_EQ(state, COMPONENT_WARNING) << c.polarity;
      EXPECT_LT(GetNewestSampleTimestamp(), 0.0L) << c.polarity;
    } else {
      EXPECT_EQ(state, COMPONENT_ACTIVE) << c.polarity;
      EXPECT_NEAR(static_cast<double>(GetNewestSampleTimestamp() - 1000.5L), c.fired / fs, 1e-9)
          << c.polarity;
    }
  }
  // Within 2 s of the last firing the trigger still shows active; later it waits again.
  SetUp();
  levels();
  UConfig.Circuit.TrigPolarity = 1;
  const float fire[2] = {0.4f, 0.6f};
  T_ChunkInfo at = Block(fs, 2);
  at.UnixDateAndTime = 1000.5L;
  EXPECT_EQ(Chain_ProcessTrigger(fire, &at), COMPONENT_ACTIVE);
  const float quiet[1] = {0.5f};
  T_ChunkInfo later = Block(fs, 1);
  later.UnixDateAndTime = 1001.0L;
  EXPECT_EQ(Chain_ProcessTrigger(quiet, &later), COMPONENT_ACTIVE);
  later.UnixDateAndTime = 1003.0L;
  EXPECT_EQ(Chain_ProcessTrigger(quiet, &later), COMPONENT_WARNING);
  UConfig.Circuit.TrigPolarity = 2;
  EXPECT_EQ(Chain_ProcessTrigger(quiet, &later), COMPONENT_ERROR);
  T_ChunkInfo noRate = Block(0.0, 1);
  UConfig.Circuit.TrigPolarity = 1;
  EXPECT_EQ(Chain_ProcessTrigger(quiet, &noRate), COMPONENT_ERROR);
}

// The VOX keys PTT on at the first loud value (earlier by the relay lead time, later by the
// output latency) and off when the follow-up time has run out after the last loud value.
TEST_F(ChainStageTest, VoxKeysOnAndOffWithItsTimes) {
  UConfig.VoxTrigLevel = 1000;
  UConfig.FollowUpTime = 100;  // ms
  UConfig.RelayLeadTime = 10;  // ms
  UConfig.SoundThread.AudioOutputLatency_ms = 20;
  SOUND_Peers.ScheduleKeyingEvent = [](int event, double at) { s_Events.push_back({event, at}); };
  const double fs = 1000.0;
  const int n = 300;
  std::vector<float> x(n, 0.0f);
  x[10] = 5000.0f;
  x[12] = -5000.0f;  // the magnitude counts
  T_ChunkInfo ci = Block(fs, n);
  ci.TimeOfArrival = 500.0;
  ci.OutputLatency = 0.05;
  EXPECT_EQ(Chain_ProcessVox(x.data(), n, &ci), 1);
  ASSERT_EQ(s_Events.size(), 2u);
  EXPECT_EQ(s_Events[0].event, 1);
  EXPECT_NEAR(s_Events[0].at, 500.0 + 0.010 - 0.010 + 0.020, 1e-9);
  EXPECT_EQ(s_Events[1].event, 2);
  // Off 100 ms after the last loud value (point 12), give or take one point.
  EXPECT_NEAR(s_Events[1].at, 500.0 + 0.05 + 0.112 + 0.010, 0.0015);
  // A loud block keeps PTT on; no rate: 3.
  std::vector<float> loud(n, 2000.0f);
  EXPECT_EQ(Chain_ProcessVox(loud.data(), n, &ci), 2);
  EXPECT_EQ(s_Events.size(), 3u);
  T_ChunkInfo noRate = Block(0.0, n);
  EXPECT_EQ(Chain_ProcessVox(loud.data(), n, &noRate), 3);
}

}  // namespace
