// The chain's consumers of the big buffers in a stand-in sound thread while the GUI thread sets
// the buffers up again, replaces and deletes them: the delivery to the buffers and the
// frequency-offset calibrator's oscillator moves. Built once more under ThreadSanitizer (a record
// freed while the thread reads it is a use after free there).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/ring_stress.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr double kOffset = 0.25;  // Hz the frequency-offset calibrator measured
// Buffers 0 and 1 (the first analyser, the second complex from L1 and R1) and the phase meters'
// 5 and 6 (their oscillators move by the offset).
constexpr int kBuffers[] = {0, 1, 5, 6};

class ChainDeliveryThreads : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    std::memcpy(savedDigimodes_, DigimodeConfig, sizeof DigimodeConfig);
    InitNcoCosineTable();
    for (T_DigimodeConfig& d : DigimodeConfig) d.Active = 0;
    UConfig.Circuit.TrigSource = -1;
    UConfig.Circuit.InputMonitorSource = -1;
    UConfig.Circuit.OutputMonitorSource = -1;
    UConfig.CounterTimer.Source[0] = -1;
    UConfig.VoxSource = -1;
    UConfig.SrCalibrator.ConnectTo = 0;
    UConfig.FoCalibrator.Enabled = 1;
    UConfig.FoCalibrator.ConnectTo = TAP_L1 | 0x100;
    UConfig.Fft[0].ApplyFOCalib = 1;
    UConfig.Fft[0].Same4AllChnls = 0;
    for (int c = 0; c < 2; ++c) {
      UConfig.TDScope.Channels[c].UseFOCalib = 1;
      UConfig.TDScope.Channels[c].RefFrequency = 1000.0 * (c + 1);
    }
    UConfig.TDScope.SameLoForPhaseMeters = 0;
    SOUND_Peers.SrCalProcessSamples = [](int, const float*, const float*, T_ChunkInfo*) {};
    SOUND_Peers.FoCalGetOffset = [] { return kOffset; };
    SetUpBuffers(16384);
  }
  void TearDown() override {
    for (int i : kBuffers) BigBuf_Delete(&SoundModule.BigBuffers[i]);
    std::memcpy(DigimodeConfig, savedDigimodes_, sizeof DigimodeConfig);
    UConfig = *saved_;
    EngineSettingsTest::TearDown();
  }
  // Every buffer of kBuffers set up (created, or replaced when it grows) and enabled.
  static void SetUpBuffers(int length) {
    for (int i : kBuffers) {
      const bool complex = i == 1;
      BigBuf_Setup(&SoundModule.BigBuffers[i], TAP_L1, complex ? TAP_R1 : -1, kRate, 1, 0.0, 0.0,
                   complex ? BIGBUF_COMPLEX : BIGBUF_REAL, 1, length);
      SoundModule.BigBuffers[i].load()->Enabled.store(1);
    }
  }
  // One block through the taps L1 and R1 and the calibrators' hook, as the chain hands it on.
  static void DeliverBlock(int64_t index, std::vector<float>& left, std::vector<float>& right) {
    T_ChunkInfo info = StressBlockInfo(index, kBlock, kRate);
    Chain_SampleRateCalibratorHook(TAP_L1, left.data(), TAP_R1, right.data(), &info);
    Chain_DeliverToTap(TAP_L1, left.data(), TAP_R1, right.data(), &info, &info);
    Chain_DeliverToTap(TAP_R1, right.data(), TAP_L1, left.data(), &info, &info);
  }

  std::unique_ptr<T_UserConfig> saved_;
  T_DigimodeConfig savedDigimodes_[DIGIMODE_CHANNELS];
};

TEST_F(ChainDeliveryThreads, BuffersSetUpAgainWhileTheThreadDelivers) {
  std::atomic<bool> done{false};
  std::atomic<int64_t> blocks{0};
  std::thread sound([&] {
    std::vector<float> left(kBlock, 0.5f), right(kBlock, -0.5f);
    for (int64_t index = 0; !done; index += kBlock) {
      DeliverBlock(index, left, right);
      blocks.fetch_add(1);
    }
  });
  const double seconds = std::min(StressSeconds("BIGBUF_STRESS_SECONDS"), 3.0);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  int rounds = 0;
  for (; Clock::now() < end || rounds < 50; ++rounds) {
    if (rounds % 2 == 0) {
      SetUpBuffers(16384 + 1024 * (rounds % 8));  // replaced: every record grows
    } else {
      for (int i : kBuffers) BigBuf_Delete(&SoundModule.BigBuffers[i]);
      SetUpBuffers(16384);  // created anew
    }
  }
  done = true;
  sound.join();
  EXPECT_GT(blocks.load(), 0);

  // What is left works: a block reaches the buffers with its values, the oscillators stand at
  // their frequencies plus the offset.
  SetUpBuffers(16384);
  T_BigBuffer* first = SoundModule.BigBuffers[0].load();
  const int64_t start = first->WriteIndex.load();
  std::vector<float> left(kBlock), right(kBlock, 0.0f);
  FillIndexed(left, 0);
  DeliverBlock(0, left, right);
  std::vector<float> read(kBlock);
  int64_t index = start;
  ASSERT_EQ(BigBuf_ReadSamples(first, 0, kBlock, &index, nullptr, read.data()), kBlock);
  EXPECT_EQ(read, left);
  EXPECT_EQ(first->NcoFrequency.load(), CFG_GetChannelCenterFreq(0, 0) + kOffset);
  EXPECT_EQ(SoundModule.BigBuffers[1].load()->NcoFrequency.load(),
            CFG_GetChannelCenterFreq(0, 1) + kOffset);
  EXPECT_EQ(SoundModule.BigBuffers[5].load()->NcoFrequency.load(), 1000.0 + kOffset);
  EXPECT_EQ(SoundModule.BigBuffers[6].load()->NcoFrequency.load(), 2000.0 + kOffset);
}

}  // namespace
