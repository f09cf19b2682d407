// The chain blocks with their set-up, stop or readers in another thread than the sound thread,
// as the interpreter, the windows and the audio settings code drive them. Built once more under
// ThreadSanitizer; each case runs for a fraction of a second.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "analyser/dsp/filters/chirp_filter.h"
#include "analyser/dsp/filters/hum_filter.h"
#include "analyser/dsp/filters/iq_impulse_blanker.h"
#include "analyser/dsp/filters/noise_blanker.h"
#include "analyser/dsp/filters/periodic_averager.h"
#include "analyser/dsp/filters/phase_ampl_meter.h"
#include "analyser/dsp/filters/test_block_record.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr auto kRunTime = std::chrono::milliseconds(300);

// Runs `sound` in a thread of its own until `other` (in this thread) has run for kRunTime;
// returns the number of blocks the sound thread processed.
template <typename Sound, typename Other>
int RunBoth(Sound sound, Other other) {
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread soundThread([&] {
    while (!stop.load()) {
      sound();
      blocks.fetch_add(1);
    }
  });
  const auto end = std::chrono::steady_clock::now() + kRunTime;
  for (int round = 0; std::chrono::steady_clock::now() < end; ++round) other(round);
  stop.store(true);
  soundThread.join();
  return blocks.load();
}

std::vector<float> Tone(int n, double cyclesPerSample, double amplitude) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * cyclesPerSample * i));
  return x;
}

bool AllFinite(const std::vector<float>& x) {
  for (float v : x)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

// The hum filter stopped, restarted and retuned from another thread: each block is filtered
// with one whole configuration or not at all.
TEST(DspBlockThreads, HumFilterSetUpBetweenBlocks) {
  CHumFilter filter;
  ASSERT_EQ(filter.Init(8000.0, HUM_TRACK_V11, 4, 0.1, 5.0, 1.0, 0.02), 1);
  const std::vector<float> hum = Tone(400, 50.0 / 8000.0, 1000.0);
  std::vector<float> out(400);
  bool finite = true;
  int filtered = 0;
  const int blocks = RunBoth(
      [&] {
        if (filter.Process(hum.data(), out.data(), 400) == 1) {
          ++filtered;
          finite &= AllFinite(out);
        }
      },
      [&](int round) {
        switch (round % 4) {
          case 0:
            filter.Stop();
            break;
          case 1:
            filter.Init(8000.0, HUM_TRACK_V12, 2 + round % 5, 0.1, 5.0, 1.0, 0.02);
            break;
          case 2:
            filter.SetHumFrequency(50.5);
            break;
          default:
            EXPECT_NE(filter.GetStatsText(), nullptr);
            filter.GetTrackingText();
            filter.GetHumFrequency();
        }
        std::this_thread::yield();
      });
  EXPECT_GT(blocks, 0);
  EXPECT_GT(filtered, 0);
  EXPECT_TRUE(finite);
}

// The meter re-configured by the interpreter while the sound thread measures, and read.
TEST(DspBlockThreads, PhaseAmplMeterInitBetweenBlocks) {
  auto meter = std::make_unique<T_PhaseAmplMeter>();
  PhaseAmplMeter_Init(meter.get(), PAM_MODE_CW, 8000.0, 1000.0, 10.0, 1.0, true);
  const std::vector<float> tone = Tone(800, 1000.0 / 8000.0, 100.0);
  int64_t index = 0;
  const int blocks = RunBoth(
      [&] {
        const T_ChunkInfo info = TestBlockRecord(8000.0, index, 800);
        index += 800;
        PhaseAmplMeter_ProcessSamples(meter.get(), tone.data(), nullptr, &info);
      },
      [&](int round) {
        const int mode = round % 8 == 7 ? PAM_MODE_MSK : PAM_MODE_CW;
        PhaseAmplMeter_Init(meter.get(), mode, 8000.0, 1000.0 + (round % 3), 10.0, 1.0, false);
        EXPECT_TRUE(std::isfinite(PhaseAmplMeter_GetFrequency(meter.get())));
        PhaseAmplMeter_GetPhase(meter.get(), 1);
        PhaseAmplMeter_GetSpectrumBin(meter.get(), round % 20);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      });
  EXPECT_GT(blocks, 0);
  EXPECT_TRUE(PhaseAmplMeter_IsValid(meter.get()));
}

// The averager destroyed, re-created, cleared and read by the calibrator's window while the
// sound thread passes blocks through it.
TEST(DspBlockThreads, PeriodicAveragerDestroyAndReaders) {
  T_PeriodicAverager averager;
  ASSERT_GT(PerAvg_Init(&averager, 8000.0, 0.1), 0);
  int64_t index = 0;
  bool finite = true;
  const int blocks = RunBoth(
      [&] {
        std::vector<float> x = Tone(800, 10.0 / 8000.0, 500.0);
        T_ChunkInfo info = TestBlockRecord(8000.0, index, 800);
        info.ValidityFlags = CHUNK_INFO_CALIBRATOR_OFF;
        index += 800;
        PerAvg_AddSamples(&averager, x.data(), &info);
        finite &= AllFinite(x);
      },
      [&](int round) {
        switch (round % 4) {
          case 0:
            PerAvg_Destroy(&averager);
            break;
          case 1:
            PerAvg_Init(&averager, 8000.0, 0.1);
            break;
          case 2:
            PerAvg_Clear(&averager);
            break;
          default:
            for (int i = 0; i < 100; ++i) PerAvg_GetBin(&averager, i * 37);
        }
        std::this_thread::yield();
      });
  EXPECT_GT(blocks, 0);
  EXPECT_TRUE(finite);
  PerAvg_Destroy(&averager);
}

// The chirp filter freed and rebuilt while samples go through it: Process either runs on a
// whole set of buffers or reports that it is not ready.
TEST(DspBlockThreads, ChirpFilterFreedWhileFiltering) {
  TChirpFilter filter;
  ASSERT_EQ(filter.Init(8000.0, 50000.0, 500.0, 0.01), 1);
  bool finite = true;
  const int blocks = RunBoth(
      [&] {
        for (int i = 0; i < 256; ++i) {
          float out = 0.0f;
          if (filter.Process(std::sin(0.3f * i), 0.0f, &out, nullptr) == 1)
            finite &= std::isfinite(out);
        }
      },
      [&](int round) {
        if (round % 2 == 0) {
          filter.FreeBuffers();
        } else {
          filter.Init(8000.0, 50000.0, 500.0, round % 4 == 1 ? 0.008 : 0.02);
        }
        std::this_thread::yield();
      });
  EXPECT_GT(blocks, 0);
  EXPECT_TRUE(finite);
}

// The I/Q blanker's ring re-sized by the chain's set-up and its parameters set by the
// interpreter while blocks go through.
TEST(DspBlockThreads, IqImpulseBlankerSetUpAndParameters) {
  CIqImpulseBlanker blanker;
  const std::vector<float> x = Tone(2000, 0.01, 2000.0);
  std::vector<float> out(2000);
  const int blocks = RunBoth(
      [&] {
        blanker.ProcessIQ(IQB_CHANNEL_I, 8000.0, x.data(), out.data(), 2000);
        blanker.ProcessIQ(IQB_CHANNEL_Q, 8000.0, x.data(), out.data(), 2000);
      },
      [&](int round) {
        blanker.SetMaxBlockSize(round % 2 == 0 ? 2000 : 6000);
        blanker.tv = 0.0001 * (round % 10);
        blanker.tl = 1500.0 + round % 100;
        EXPECT_GE(blanker.pcnt.load(), 0.0);
        std::this_thread::yield();
      });
  EXPECT_GT(blocks, 0);
}

// The noise blanker's levels read and set by the interpreter and the circuit window.
TEST(DspBlockThreads, NoiseBlankerLevelsFromOtherThreads) {
  CNoiseBlanker blanker;
  blanker.Init(1, 8000.0);
  blanker.SetAvrgDetTimeConst(0.1f);
  std::vector<float> x = Tone(800, 0.05, 1000.0);
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.NrSamplePoints = 800;
  info.FullScaleValue = 32767.0;
  const int blocks = RunBoth([&] { blanker.Process(x.data(), x.data(), &info); },
                             [&](int round) {
                               if (round % 100 == 0) blanker.SetAverage_dBfs(-40.0);
                               EXPECT_LE(blanker.GetAverage_dBfs(), 1.0);
                               blanker.GetPeak_dBfs();
                             });
  EXPECT_GT(blocks, 0);
}
