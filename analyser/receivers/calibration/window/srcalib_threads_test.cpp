// The window against a running sound thread: the thread feeds both calibrators through the
// engine's peer entries (a GPS pulse per second and a tone) while the window's timer reads their
// results, status lines and scope, the debug page drains the message ring, and Apply rewrites
// the settings and sets ReinitRequest.
#include <gtest/gtest.h>

#include <QComboBox>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/dsp/filters/periodic_averager.h"
#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/receivers/calibration/sound_calibrators.h"
#include "analyser/receivers/calibration/window/calib_scope.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/receivers/calibration/window/srcalib_window_peers.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kBlock = 1920;
constexpr double kRate = 48000.0;

// A positive pulse of 100 ms at each second with edges smoothed over about 20 samples, and a
// tone on the same channel for the Goertzel bank.
float Pulse(int64_t i) {
  const double t = std::fmod(i / kRate, 1.0);
  const double rise = 0.5 + 0.5 * std::tanh((t - 0.0) * kRate / 8.0);
  const double fall = 0.5 - 0.5 * std::tanh((t - 0.1) * kRate / 8.0);
  return static_cast<float>(0.5 * rise * fall);
}

TEST(SRCalibThreads, TheWindowReadsWhileTheSoundThreadFeedsBothCalibrators) {
  EnsureWidgetApplication();
  SetCalibratorTestSettings(SRCAL_ALGO_GPS);
  SrCal_RegisterWithPeers();
  SOUND_Peers.SrCalConfigure(SRCAL_SAMPLE_RATE);
  SOUND_Peers.SrCalConfigure(SRCAL_FREQ_OFFSET);
  PulseDet_ClearMessages();

  TSRCalibForm form;
  form.FormShow();
  form.show();
  // The window reinits the calibrator for 60 rounds of its timer, switching between the
  // Goertzel bank and the pulse detector; then the sound thread goes on for 6 s of audio, in
  // which the detector measures pulses again.
  constexpr int kRounds = 60;
  constexpr int kBlocksAfter = 6 * 48000 / kBlock;
  std::atomic<bool> started{false}, windowDone{false}, done{false};
  SOUND_PublishSettings(true);  // as the engine does before it lets its thread run
  std::thread sound([&] {
    SOUND_BecomeSettingsReader();
    started = true;
    std::vector<float> pps(kBlock), tone(kBlock);
    int after = 0;
    for (int64_t first = 0; after < kBlocksAfter; first += kBlock) {
      SOUND_RefreshThreadSettings();
      for (int i = 0; i < kBlock; ++i) {
        pps[i] = Pulse(first + i) +
                 0.01f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * (first + i) / kRate));
        tone[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 1000.25 * (first + i) / kRate));
      }
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.NrSamplePoints = kBlock;
      ci.SampleIndex = first;
      ci.FullScaleValue = 1.0;
      ci.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
      ci.UnixDateAndTime = 1.7e9 + first / kRate;
      ci.PrecSamplingRate = SOUND_Peers.SrCalGetMeasuredSampleRate(first + kBlock / 2);
      SOUND_Peers.SrCalProcessSamples(SRCAL_SAMPLE_RATE, pps.data(), nullptr, &ci);
      SOUND_Peers.SrCalProcessSamples(SRCAL_FREQ_OFFSET, tone.data(), nullptr, &ci);
      if (windowDone) ++after;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
  });
  while (!started) std::this_thread::yield();
  QComboBox* algorithm = form.findChild<QComboBox*>("CB_SRCalibAlgo");
  ASSERT_NE(algorithm, nullptr);
  for (int round = 1; !done; ++round) {
    form.Timer1Timer();
    form.DrawScope();
    if (round <= kRounds && round % 10 == 0) {
      const bool last = round == kRounds;
      algorithm->setCurrentIndex(!last && round % 20 == 0 ? SRCAL_ALGO_GOERTZEL : SRCAL_ALGO_GPS);
      form.Btn_ApplySRCalibClick();
      form.Btn_ApplyFoCalibClick();
      SOUND_PublishSettings(false);
      if (last) windowDone = true;
    }
    if (round % 40 == 0) form.MI_DumpGpsPulseDetectorVariablesClick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  sound.join();
  form.Timer1Timer();
  const T_SrCalResults r = SrCal_ReadResults(&SoundCalibrators.SampleRate);
  EXPECT_TRUE(r.Valid);
  EXPECT_GT(r.IntervalCount, 0);
  EXPECT_GE(r.PulseCount, 2);
  EXPECT_GT(SrCal_ReadResults(&SoundCalibrators.FreqOffset).MeasureCount, 0);
  SOUND_Peers.SrCalFree();
}

// The reconstructed pulse over the scope: the window reads the periodic averager in one go
// while a stand-in sound thread feeds the calibrator and, as the chain does, teaches the
// averager the pulse it subtracts (restarting it once, as a change of rate does).
T_PeriodicAverager PulseAverager;

TEST(SRCalibThreads, TheReconstructedPulseIsDrawnWhileTheAveragerLearns) {
  EnsureWidgetApplication();
  SetCalibratorTestSettings(SRCAL_ALGO_GPS);
  UConfig.SrCalibrator.SubtractPulseFromInput = 1;
  UConfig.SrCalibrator.Options |= SCOPE_OPT_SUBTRACTED_PULSE;
  SrCal_RegisterWithPeers();
  SOUND_Peers.SrCalConfigure(SRCAL_SAMPLE_RATE);
  SRCalibWindowPeers.PulseAverager = [] { return &PulseAverager; };
  TSRCalibForm form;
  form.FormShow();
  form.show();
  std::atomic<bool> started{false};
  std::atomic<int> blocks{0};
  SOUND_PublishSettings(true);
  std::thread sound([&] {
    SOUND_BecomeSettingsReader();
    started = true;
    std::vector<float> pps(kBlock), copy(kBlock);
    for (int64_t first = 0; first < 8 * 48000; first += kBlock) {
      SOUND_RefreshThreadSettings();
      for (int i = 0; i < kBlock; ++i) pps[i] = Pulse(first + i);
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.NrSamplePoints = kBlock;
      ci.SampleIndex = first;
      ci.FullScaleValue = 1.0;
      ci.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
      ci.UnixDateAndTime = 1.7e9 + first / kRate;
      ci.PrecSamplingRate = kRate;
      SOUND_Peers.SrCalProcessSamples(SRCAL_SAMPLE_RATE, pps.data(), nullptr, &ci);
      if (first == 0 || first == 4 * 48000) PerAvg_Init(&PulseAverager, kRate, 1.0);
      copy = pps;
      PerAvg_AddSamples(&PulseAverager, copy.data(), &ci);
      blocks.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  while (!started) std::this_thread::yield();
  auto pulseDrawn = [&] {
    const QImage& picture = form.Scope.Bitmap;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) == (0xFF000000u | SCOPE_RECONSTRUCTED_PULSE)) return true;
    return false;
  };
  bool drawn = false;
  while (blocks.load() < 8 * 48000 / kBlock) {
    form.Timer1Timer();
    form.Scope.RedrawRequest = true;
    form.DrawScope();
    drawn = drawn || pulseDrawn();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  sound.join();
  EXPECT_TRUE(drawn);
  SRCalibWindowPeers.PulseAverager = nullptr;
  PerAvg_Destroy(&PulseAverager);
  SOUND_Peers.SrCalFree();
}

}  // namespace
