// The processing chain run block by block in the test's thread: the phase and amplitude meters
// at their taps, the time totals of the stages, and the calibrators' hooks (the reference and
// its pair, the removal of a periodic pattern, the mark of each UTC second) with their neutral
// behaviour when no calibrator is there, and the first stage's I/Q impulse blanker with the
// settings that scripts give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"

namespace {

constexpr double kRate = 10240.0;       // blocks of 100 ms are 1024 points
constexpr long double kStart = 1.7e9L;  // a whole second

class ChainRunTest : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    MConfig.AudioChunkSize_ms = 100;
    UConfig.SampleRate = static_cast<int>(kRate);
    UConfig.SampleRateDivisor = 1;
    UConfig.UseDifferentOutputSR = 0;
    UConfig.SrCalibrator.ResampleInputMode = 0;
    UConfig.SoundThread.ADC_Channels = 2;
    UConfig.SoundThread.StartDigitalFilter = 0;
    UConfig.SoundThread.DigitalFilterBypass = 0;
    for (T_BlackboxConfig& b : UConfig.Blackbox) std::memset(&b, 0, sizeof b);
    for (T_FreqMixerConfig& m : UConfig.Circuit.Mixers) m.FreqMixerEnabled = 0;
    UConfig.WaveSave.Source = 0;
  }
  void TearDown() override {
    if (m_Started) SOUND_TerminateAll();
    for (auto& tap : SoundModule.PhaseAmplMeterTaps) tap.store(0);
    EngineSettingsTest::TearDown();
  }
  void Start() {
    SOUND_RegisterWithPeers();
    SoundModule.Device = new CSound();
    SOUND_InitProcessing();
    SOUND_ApplyConfig();
    RequestAudioSettingsUpdate();
    UpdateAudioSettings();
    m_Started = true;
    m_Points = SoundModule.NominalChunkSize;
    ASSERT_EQ(m_Points, 1024 / UConfig.SampleRateDivisor);
  }
  // One block: left and right from the signal at each sample index; the chain's result.
  int RunBlock(const std::function<float(int64_t, int)>& signal,
               uint32_t validity = CHUNK_INFO_RATE_VALID | CHUNK_INFO_RATE_PRECISE |
                                   CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE) {
    float* left = SoundModule.Chunks.Channel[CHUNK_L1];
    float* right = SoundModule.Chunks.Channel[CHUNK_R1];
    for (int k = 0; k < m_Points; ++k) {
      left[k] = signal(m_Index + k, 0);
      right[k] = signal(m_Index + k, 1);
    }
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.NrSamplePoints = static_cast<uint32_t>(m_Points);
    ci.MaxSamplePoints = SoundModule.ChunkSize.load();
    ci.NrChannels = 2;
    ci.PrecSamplingRate = kRate;
    ci.ValidityFlags = validity;
    ci.SampleIndex = m_Index;
    ci.UnixDateAndTime = m_Utc0 + m_Index / static_cast<long double>(kRate);
    SoundLock();
    const int result = SOUND_RunProcessingChain(m_Points, &ci);
    SoundUnlock();
    m_Index += m_Points;
    return result;
  }
  static const float* Out(int chunk) { return SoundModule.Chunks.Channel[chunk]; }

  bool m_Started = false;
  int m_Points = 0;
  int64_t m_Index = 0;
  long double m_Utc0 = kStart;
};

float Tone(double f, int64_t i) {
  return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * f * i / kRate));
}

// Each meter is fed by the tap it listens to and by no other; a meter without a tap gets nothing.
TEST_F(ChainRunTest, PhaseMetersListenToTheirTaps) {
  Start();
  T_PhaseAmplMeter* meters = SoundModule.PhaseAmplMeters;
  for (int i : {0, 1, 2})
    PhaseAmplMeter_Init(&meters[i], PAM_MODE_CW, kRate, 1000.0, 1.0, 1.0, true);
  SoundModule.PhaseAmplMeterTaps[0].store(TAP_L1);
  SoundModule.PhaseAmplMeterTaps[1].store(0);
  SoundModule.PhaseAmplMeterTaps[2].store(TAP_L4);  // the FFT filter is off: silence there
  for (int b = 0; b < 45; ++b)
    ASSERT_EQ(RunBlock([](int64_t i, int) { return Tone(1000.02, i); }), 1);
  EXPECT_GE(meters[0].blocks_done, 2);
  EXPECT_NEAR(PhaseAmplMeter_GetFrequency(&meters[0]), 1000.02, 0.002);
  EXPECT_NEAR(PhaseAmplMeter_GetAmplitude_dB(&meters[0]), 20.0 * std::log10(0.5), 1.0);
  EXPECT_EQ(meters[1].blocks_done, 0);
  EXPECT_GE(meters[2].blocks_done, 2);
  EXPECT_LT(PhaseAmplMeter_GetAmplitude_dB(&meters[2]), -100.0);
}

TEST_F(ChainRunTest, EveryStageAddsItsTime) {
  UConfig.Blackbox[0].CompType = 0x0008;
  UConfig.Blackbox[0].BandpassFC = 1000.0;
  UConfig.Blackbox[0].BandpassBW = 300.0;
  UConfig.Circuit.Mixers[0].FreqMixerEnabled = 1;
  UConfig.Circuit.Mixers[0].MixerFrequency = 100.0;
  Start();
  Chain_Reset();
  for (const auto& ticks : SoundModule.Chain.StageTicks) EXPECT_EQ(ticks.load(), 0);
  for (int b = 0; b < 5; ++b) RunBlock([](int64_t i, int) { return Tone(1000.0, i); });
  for (int s = 0; s < CHAIN_STAGES; ++s)
    EXPECT_GT(SoundModule.Chain.StageTicks[s].load(), 0) << "stage " << s;
}

// What the calibrators' hook hands over and writes, with peers that record their calls.
struct T_CalibratorCalls {
  int Blocks = 0;
  const float* Reference = nullptr;
  const float* Second = nullptr;
  double Period = 0.0;
  int Marks = 0;
};
T_CalibratorCalls g_Calls;

TEST_F(ChainRunTest, CalibratorGetsItsTapAndThePair) {
  UConfig.SrCalibrator.Enabled = 1;
  UConfig.SrCalibrator.ConnectTo = TAP_L1 | TAP_PAIR;
  Start();
  g_Calls = {};
  SOUND_Peers.SrCalProcessSamples = [](int calibrator, const float* reference, const float* second,
                                       T_ChunkInfo*) {
    if (calibrator != 0) return;
    ++g_Calls.Blocks;
    g_Calls.Reference = reference;
    g_Calls.Second = second;
  };
  RunBlock([](int64_t i, int) { return Tone(1000.0, i); });
  EXPECT_EQ(g_Calls.Blocks, 1);
  EXPECT_EQ(g_Calls.Reference, Out(CHUNK_L1));
  EXPECT_EQ(g_Calls.Second, Out(CHUNK_R1));
  UConfig.SrCalibrator.ConnectTo = TAP_R2;  // the right black-box output, alone
  RunBlock([](int64_t i, int) { return Tone(1000.0, i); });
  EXPECT_EQ(g_Calls.Blocks, 2);
  EXPECT_EQ(g_Calls.Reference, Out(CHUNK_R2));
  EXPECT_EQ(g_Calls.Second, nullptr);
}

// A pulse every 0.1 s at the calibrator's tap: once the averager has learnt it, it is gone from
// the signal downstream; without a period, or without the peers, the signal passes unchanged.
TEST_F(ChainRunTest, PeriodicPatternIsRemovedOnlyWhenAsked) {
  UConfig.SrCalibrator.Enabled = 1;
  UConfig.SrCalibrator.ConnectTo = TAP_L1;
  Start();
  const auto pulses = [](int64_t i, int) { return i % 1024 == 0 ? 0.5f : 0.0f; };
  // No peers: the block passes untouched.
  RunBlock(pulses);
  EXPECT_FLOAT_EQ(Out(CHUNK_L2)[0], 0.5f);
  EXPECT_FALSE(PerAvg_IsValid(&SoundModule.Chain.PeriodicAverager));
  g_Calls = {};
  g_Calls.Period = 0.1;
  SOUND_Peers.SrCalPatternPeriod = [] { return g_Calls.Period; };
  for (int b = 0; b < 40; ++b) RunBlock(pulses);
  ASSERT_TRUE(PerAvg_IsValid(&SoundModule.Chain.PeriodicAverager));
  EXPECT_EQ(SoundModule.Chain.PeriodicAverager.count, 16384);  // 16 bins per point
  EXPECT_LT(std::fabs(Out(CHUNK_L2)[0]), 0.05f);
  g_Calls.Period = 0.0;  // switched off
  RunBlock(pulses);
  EXPECT_FLOAT_EQ(Out(CHUNK_L2)[0], 0.5f);
}

// The frequency-offset calibrator at its tap: with the first analyser's "ApplyFOCalib" the
// oscillators of big buffers 0 and 1 follow its measured offset from the configured centres;
// without it they stay where the settings put them.
TEST_F(ChainRunTest, FrequencyOffsetMovesTheBigBuffersOscillators) {
  UConfig.FoCalibrator.Enabled = 1;
  UConfig.FoCalibrator.ConnectTo = TAP_L1;
  T_FftConfig& fft = UConfig.Fft[0];
  fft.Same4AllChnls = 0;
  for (int c = 0; c < 2; ++c) {
    fft.Params[c].RateDivisor = 4;
    fft.Params[c].ComplexFFT = 1;
    fft.Params[c].CenterFrequency = 1000.0 + 500.0 * c;
  }
  Start();
  for (int i = 0; i < 2; ++i) {
    SoundModule.BigBuffers[i].store(BigBuf_Create(48000.0, 2, 8192));
    SoundModule.BigBuffers[i].load()->NcoFrequency.store(100.0);
  }
  g_Calls = {};
  g_Calls.Period = 0.25;  // the measured offset, Hz
  SOUND_Peers.SrCalProcessSamples = [](int, const float*, const float*, T_ChunkInfo*) {};
  SOUND_Peers.FoCalGetOffset = [] { return g_Calls.Period; };
  const auto tone = [](int64_t i, int) { return Tone(1000.0, i); };
  fft.ApplyFOCalib = 0;
  RunBlock(tone);
  EXPECT_EQ(SoundModule.BigBuffers[0].load()->NcoFrequency.load(), 100.0);
  fft.ApplyFOCalib = 1;
  RunBlock(tone);
  EXPECT_EQ(SoundModule.BigBuffers[0].load()->NcoFrequency.load(), 1000.25);
  EXPECT_EQ(SoundModule.BigBuffers[1].load()->NcoFrequency.load(), 1500.25);
  g_Calls.Period = -0.5;
  RunBlock(tone);
  EXPECT_EQ(SoundModule.BigBuffers[0].load()->NcoFrequency.load(), 999.5);
  UConfig.FoCalibrator.Enabled = 0;  // not fed: nothing moves
  g_Calls.Period = 3.0;
  RunBlock(tone);
  EXPECT_EQ(SoundModule.BigBuffers[1].load()->NcoFrequency.load(), 1499.5);
  for (int i = 0; i < 2; ++i) BigBuf_Delete(&SoundModule.BigBuffers[i]);
}

// The time-domain scope's phase meters (big buffers 5 and 6) follow the measured offset from
// their channels' reference frequencies when the channel takes the correction, whatever the
// analyser's setting; a disabled meter and a channel without the correction stay.
TEST_F(ChainRunTest, FrequencyOffsetMovesThePhaseMetersOscillators) {
  UConfig.FoCalibrator.Enabled = 1;
  UConfig.FoCalibrator.ConnectTo = TAP_L1;
  UConfig.Fft[0].ApplyFOCalib = 0;
  T_TDScopeConfig& scope = UConfig.TDScope;
  scope.SameLoForPhaseMeters = 0;
  scope.Channels[0].RefFrequency = 650.0;
  scope.Channels[1].RefFrequency = 800.0;
  scope.Channels[0].UseFOCalib = 1;
  scope.Channels[1].UseFOCalib = 0;
  Start();
  for (int i = 5; i < 7; ++i) {
    SoundModule.BigBuffers[i].store(BigBuf_Create(48000.0, 2, 8192));
    SoundModule.BigBuffers[i].load()->NcoFrequency.store(100.0);
    SoundModule.BigBuffers[i].load()->Enabled.store(1);
  }
  T_BigBuffer* meters[2] = {SoundModule.BigBuffers[5].load(), SoundModule.BigBuffers[6].load()};
  g_Calls = {};
  g_Calls.Period = 0.25;  // the measured offset, Hz
  SOUND_Peers.SrCalProcessSamples = [](int, const float*, const float*, T_ChunkInfo*) {};
  SOUND_Peers.FoCalGetOffset = [] { return g_Calls.Period; };
  const auto tone = [](int64_t i, int) { return Tone(1000.0, i); };
  const struct {
    int useSecond, sameLo, secondEnabled;
    double offset, first, second;
  } steps[] = {
      {0, 0, 1, 0.25, 650.25, 100.0},   // channel 2 without the correction keeps its oscillator
      {1, 0, 1, 0.25, 650.25, 800.25},  // with it, its own reference plus the offset
      {1, 0, 0, -0.5, 649.5, 800.25},   // a disabled meter is left alone
      {1, 1, 1, -0.5, 649.5, 649.5},    // one oscillator for both: channel 1's reference
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.offset);
    scope.Channels[1].UseFOCalib = step.useSecond;
    scope.SameLoForPhaseMeters = step.sameLo;
    meters[1]->Enabled.store(step.secondEnabled);
    g_Calls.Period = step.offset;
    RunBlock(tone);
    EXPECT_EQ(meters[0]->NcoFrequency.load(), step.first);
    EXPECT_EQ(meters[1]->NcoFrequency.load(), step.second);
  }
  for (int i = 5; i < 7; ++i) BigBuf_Delete(&SoundModule.BigBuffers[i]);
}

TEST_F(ChainRunTest, MarkOfEachUtcSecond) {
  UConfig.SrCalibrator.Enabled = 1;
  UConfig.SrCalibrator.ConnectTo = TAP_L1;
  Start();
  m_Utc0 = kStart + 0.95L;  // the first block holds the next second at point 512
  const auto silence = [](int64_t, int) { return 0.0f; };
  RunBlock(silence);
  EXPECT_EQ(Out(CHUNK_L2)[512], 0.0f);  // no peer: no mark
  m_Index = 0;
  SOUND_Peers.SrCalMarksUtcSeconds = [] { return 1; };
  RunBlock(silence);
  for (int k = 0; k < m_Points; ++k) EXPECT_EQ(Out(CHUNK_L2)[k], k == 512 ? 1.0f : 0.0f) << k;
  RunBlock(silence);  // 0.05 .. 0.15 s: no second begins
  for (int k = 0; k < m_Points; ++k) EXPECT_EQ(Out(CHUNK_L2)[k], 0.0f) << k;
}

// A generator on the output alone (the quick preset's "StartSignalGenerator=1,
// ConnectGeneratorToInput=0, ConnectGeneratorToOutput=3"): both outputs carry one and the same
// unbroken sine. At 1003 Hz a 1024-point block is not a whole number of periods, so a block
// generated twice, or once per channel, breaks the recurrence x[k] = 2 cos(w) x[k-1] - x[k-2]
// at the block boundaries and parts left from right.
TEST_F(ChainRunTest, GeneratorOnTheOutputGivesOneUnbrokenToneOnBothChannels) {
  constexpr double f = 1003.0;
  UConfig.SoundThread.StartSignalGenerator = 1;
  UConfig.Circuit.ConnectGeneratorToInput = 0;
  UConfig.Circuit.ConnectGeneratorToOutput = 3;
  for (int g = 0; g < 8; ++g) UConfig.Circuit.Gain[g] = g < 2 || g == 4 || g == 5 ? 1.0 : 0.0;
  T_TestGeneratorConfig& gen = UConfig.Generator;
  gen.UseSineTable = 0;
  gen.IQOutput = 0;
  gen.NoiseOn = 0;
  for (T_FunctionGeneratorConfig& o : gen.Generators) o = T_FunctionGeneratorConfig{};
  gen.Generators[0].Enabled = 1;
  gen.Generators[0].Wave = TESTGEN_SINE;
  gen.Generators[0].SinFreq = f;
  gen.Generators[0].SinAmpl = 0.5;
  Start();
  ASSERT_EQ(SoundModule.Chain.ChainChannels, 2);
  std::vector<double> left, right;
  for (int b = 0; b < 6; ++b) {
    ASSERT_EQ(RunBlock([](int64_t, int) { return 0.0f; }), 1);
    left.insert(left.end(), Out(CHUNK_L5), Out(CHUNK_L5) + m_Points);
    right.insert(right.end(), Out(CHUNK_R5), Out(CHUNK_R5) + m_Points);
  }
  const double c = 2.0 * std::cos(2.0 * std::numbers::pi * f / kRate);
  double recurrence = 0.0, sides = 0.0, peak = 0.0;
  for (size_t k = 0; k < left.size(); ++k) {
    sides = std::max(sides, std::fabs(left[k] - right[k]));
    peak = std::max(peak, std::fabs(left[k]));
    if (k >= 2)
      recurrence = std::max(recurrence, std::fabs(left[k] - (c * left[k - 1] - left[k - 2])));
  }
  EXPECT_LT(recurrence, 1e-5);
  EXPECT_LT(sides, 1e-6);
  EXPECT_NEAR(peak, 0.5, 1e-3);
}

// Black box 1 blanks the real right channel with the first black box's times and level. enb.
// writes them; at 10240 Hz 1 ms before the trigger is 11 samples (10.24 + 0.99 truncated) and
// 0.5 ms after it 6 from the trigger on. A level that a settings load or the circuit window
// writes is the one the blanker triggers at.
TEST_F(ChainRunTest, TheIqBlankerWorksWithTheFirstBlackBoxsSettings) {
  UConfig.Blackbox[1].CompType = BLACKBOX_IQ_BLANKER;
  Start();
  CLI_RegisterCommandParts();
  for (const char* line : {"enb.tv=0.001", "enb.tn=0.0005", "enb.tl=1500"}) {
    T_CLI_Context* context = CLI_GetContext(0, line);
    EXPECT_EQ(CLI_ExecuteLine(context), 0) << line;
    CLI_ReleaseContext(context);
  }
  // Six blocks of 1.0 with a spike of 2000 in the fourth; the input indices that come out as 0
  // (the output lags two blocks).
  const auto zeroedAround = [this](int64_t spike) {
    std::vector<int64_t> zeroed;
    for (int b = 0; b < 6; ++b) {
      const int64_t first = m_Index;
      RunBlock([spike](int64_t i, int) { return i == spike ? 2000.0f : 1.0f; });
      if (b < 2) continue;
      for (int k = 0; k < m_Points; ++k)
        if (Out(CHUNK_R2)[k] == 0.0f) zeroed.push_back(first - 2 * m_Points + k - spike);
    }
    return zeroed;
  };
  std::vector<int64_t> expected;
  for (int64_t k = -11; k < 6; ++k) expected.push_back(k);
  EXPECT_EQ(zeroedAround(m_Index + 3 * m_Points + 500), expected);
  UConfig.Blackbox[0].EVE_NB_TrigLevel = 3000.0;
  EXPECT_EQ(zeroedAround(m_Index + 3 * m_Points + 500), std::vector<int64_t>{});
  CLI_Peers.EvalEnbObject = nullptr;
}

// The first stage's I/Q impulse blanker in a mono, a stereo and an I/Q chain: each output is its
// own input two blocks late, blanked only around a spike of the right channel at 10240 S/s (6
// samples before it to 6 after, 0.5 ms each way): in the real stereo chain only on the right, in
// the I/Q chain on both parts of the pair.
TEST_F(ChainRunTest, TheIqBlankerPassesEachChannelItsOwnSignal) {
  constexpr int64_t kSpike = 3 * 1024 + 300;
  const struct {
    const char* chain;
    int channels;
    uint32_t left, right;
    bool blanksLeft, blanksRight;
  } cases[] = {
      {"mono", 1, BLACKBOX_IQ_BLANKER, 0, false, false},
      {"stereo", 2, BLACKBOX_IQ_BLANKER, BLACKBOX_IQ_BLANKER, false, true},
      {"I/Q", 2, BLACKBOX_IQ_BLANKER, BLACKBOX_IQ_BLANKER | BLACKBOX_COMPLEX, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chain);
    UConfig.SoundThread.ADC_Channels = c.channels;
    UConfig.Blackbox[0].CompType = static_cast<int32_t>(c.left);
    UConfig.Blackbox[1].CompType = static_cast<int32_t>(c.right);
    UConfig.Blackbox[0].NbPreTriggerTime = 0.0005;
    UConfig.Blackbox[0].NbPostTriggerTime = 0.0005;
    UConfig.Blackbox[0].EVE_NB_TrigLevel = 1500.0;
    Start();
    ASSERT_EQ(SoundModule.Chain.ChainChannels, c.channels);
    const int64_t first = m_Index;
    const auto input = [first](int64_t i, int side) {
      if (side == 1 && i - first == kSpike) return 2000.0f;
      return side == 0 ? Tone(1000.0, i) : 0.6f * Tone(1700.0, i);
    };
    int wrongLeft = 0, wrongRight = 0;
    for (int b = 0; b < 6; ++b) {
      const int64_t blockStart = m_Index;
      ASSERT_EQ(RunBlock(input), 1);
      if (b < 2) continue;
      for (int k = 0; k < m_Points; ++k) {
        const int64_t i = blockStart - 2 * m_Points + k;  // the input index that comes out here
        const bool near = i - first >= kSpike - 6 && i - first < kSpike + 6;
        const float l = c.blanksLeft && near ? 0.0f : input(i, 0);
        const float r = c.blanksRight && near ? 0.0f : input(i, 1);
        wrongLeft += Out(CHUNK_L2)[k] != l;
        if (c.channels == 2) wrongRight += Out(CHUNK_R2)[k] != r;
      }
    }
    EXPECT_EQ(wrongLeft, 0);
    EXPECT_EQ(wrongRight, 0);
    SOUND_TerminateAll();
    m_Started = false;
  }
}

// Black box 3 (the right box of the output stage) with a complex chirp filter: its I output is
// the right output, its Q output the left one, and the left filter output that the Gain6 cross
// adder reads stays the left input. The box's own results come from a box of the same settings
// fed with the same blocks.
TEST_F(ChainRunTest, BlackBoxThreeWritesTheOutputArrays) {
  T_BlackboxConfig& b = UConfig.Blackbox[3];
  b.CompType = static_cast<int32_t>(BLACKBOX_CHIRP | BLACKBOX_COMPLEX);
  b.ChirpRate = 100000.0;
  b.ChirpStartFreq = 500.0;
  b.ChirpLength = 0.004;  // 40 points: correlated directly
  b.ChirpFilterOpt = 1;   // the complex result
  for (int g = 0; g < 8; ++g) UConfig.Circuit.Gain[g] = g < 2 ? 1.0 : 0.0;
  UConfig.Circuit.Gain[6] = 0.25;
  UConfig.SoundThread.DigitalFilterBypass = 3;  // the filter outputs are the mixer outputs
  Start();
  auto model = std::make_unique<tSoundBlackbox>();
  model->ComponentNumber = 58;
  std::memcpy(&model->Config, &b, sizeof b);
  BlackBox_Init(model.get(), kRate);
  const auto input = [](int64_t i, int side) {
    return side == 0 ? Tone(1000.0, i) : 0.6f * Tone(1700.0, i);
  };
  std::vector<float> left(m_Points), right(m_Points), i(m_Points), q(m_Points);
  double worst[3] = {0.0, 0.0, 0.0};
  for (int block = 0; block < 4; ++block) {
    for (int k = 0; k < m_Points; ++k) {
      left[k] = input(m_Index + k, 0);
      right[k] = input(m_Index + k, 1);
    }
    ASSERT_EQ(RunBlock(input), 1);
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.NrSamplePoints = static_cast<uint32_t>(m_Points);
    ci.PrecSamplingRate = kRate;
    ASSERT_EQ(
        BlackBox_Process(right.data(), left.data(), i.data(), q.data(), &ci, model.get(), true),
        BLACKBOX_DONE);
    for (int k = 0; k < m_Points; ++k) {
      worst[0] = std::max(
          worst[0], static_cast<double>(std::fabs(Out(CHUNK_R5)[k] - (i[k] + 0.25f * left[k]))));
      worst[1] = std::max(worst[1], static_cast<double>(std::fabs(Out(CHUNK_L5)[k] - q[k])));
      worst[2] = std::max(worst[2], static_cast<double>(std::fabs(Out(CHUNK_L4)[k] - left[k])));
    }
  }
  EXPECT_LT(worst[0], 1e-6) << "right output: I + 0.25 x the left filter output";
  EXPECT_LT(worst[1], 1e-6) << "left output: Q";
  EXPECT_EQ(worst[2], 0.0) << "the left filter output";
}

// Two input channels with one chained (the input resampler in its mono mode) and the input
// decimator at 2: the left channel comes out as its own tone at half the rate, 1000 Hz at
// 5120 S/s with nothing else above -60 dB (numpy), not as the left array read as pairs.
TEST_F(ChainRunTest, TheInputDecimatorTakesBothArrays) {
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.SrCalibrator.ResampleInputMode = 1;
  UConfig.SrCalibrator.ConnectTo = TAP_R0;  // the reference is the right channel
  UConfig.SampleRateDivisor = 2;
  Start();
  ASSERT_EQ(SoundModule.Chain.ChainChannels, 1);
  std::vector<double> left;
  for (int block = 0; block < 24; ++block) {
    ASSERT_EQ(RunBlock([](int64_t i, int side) {
                return side == 0 ? Tone(1000.0, i) : 0.6f * Tone(1700.0, i);
              }),
              1);
    const T_ChunkInfo& node = SoundModule.Chain.Nodes[NODE_L2];
    ASSERT_EQ(node.PrecSamplingRate, kRate / 2);
    if (block >= 8) left.insert(left.end(), Out(CHUNK_L2), Out(CHUNK_L2) + node.NrSamplePoints);
  }
  const std::vector<double> m = RunPythonForNumbers(
      "import numpy as np\n"
      "x = np.array(" +
      PythonList(left.data(), static_cast<int>(left.size())) +
      ")\n"
      "w = np.hanning(len(x))\n"
      "X = np.abs(np.fft.rfft(x * w)) / (w.sum() / 2)\n"
      "f = np.fft.rfftfreq(len(x), 1.0 / 5120)\n"
      "k = int(np.argmax(X))\n"
      "far = np.abs(f - f[k]) > 30\n"
      "print(f[k], X[k], 20 * np.log10(X[far].max() / X[k]))\n");
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NEAR(m[0], 1000.0, 2.0);
  EXPECT_NEAR(m[1], 0.5, 0.03);
  EXPECT_LT(m[2], -60.0);
}

}  // namespace
