// The FFT filter with the sound thread streaming blocks through it while the GUI thread sets it
// up again and again and loads and unloads its plug-in, as the filter window and the
// interpreter do. Built once more under ThreadSanitizer; each case runs for a fraction of a
// second.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"
#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/dsp/fftfilter/testplugins/ffp_test_log.h"

namespace {

constexpr double kRate = 48000.0;
constexpr auto kRunTime = std::chrono::milliseconds(400);

std::string PluginPath(const char* kind) {
  return std::string(FFP_TEST_PLUGIN_DIR) + "/ffp_test_" + kind + ".so";
}

// Streams blocks through the filter (with the chain-tap call of filter 0) until stopped; counts
// the blocks that were filtered and notes any value that is not a number.
struct T_Producer {
  CFftFilter* filter;
  bool complex;
  std::atomic<bool> stop{false};
  std::atomic<int> filtered{0};
  std::atomic<int> bad{0};

  void operator()() {
    constexpr int n = 480;
    const std::vector<float> x = Tone(n, 0.01, 0.5);
    const std::vector<float> q = Tone(n, 0.01, 0.5, 1.0);
    std::vector<float> y(n), yq(n);
    for (int64_t index = 0; !stop.load(); index += n) {
      T_ChunkInfo ci = TestBlockRecord(kRate, index, n);
      const int result = filter->Process(x.data(), complex ? q.data() : nullptr, y.data(),
                                         complex ? yq.data() : nullptr, &ci);
      if (result == 1) filtered.fetch_add(1);
      for (float v : y)
        if (!std::isfinite(v)) bad.fetch_add(1);
      T_ChunkInfo tap = TestBlockRecord(kRate, index, n);
      FFP_CallProcessTimeDomain2(filter, FFP_WHERE_TAP_MIXER, y.data(), nullptr, &tap);
    }
  }
};

TEST(FftFilterThreads, ResponsesOptionsAndPluginsChangeWhileBlocksStream) {
  for (const bool complex : {false, true}) {
    SCOPED_TRACE(complex);
    FfpTestLog_Reset();
    CFftFilter filter;
    filter.SetSampleRate(kRate);
    const int iq = complex ? FFTFILT_OPT_IQ : 0;
    filter.SetOptions(iq);
    const std::vector<float> small = FlatResponse(1024, complex, 0.5f);
    const std::vector<float> large = FlatResponse(2048, complex, 1.0f);
    ASSERT_EQ(filter.SetResponse(small.data(), static_cast<int>(small.size())), 1);
    const std::vector<float> limits(1025, 0.8f);

    T_Producer producer{&filter, complex};
    std::thread sound(std::ref(producer));
    const auto end = std::chrono::steady_clock::now() + kRunTime;
    int loads = 0;
    for (int round = 0; round < 12 || std::chrono::steady_clock::now() < end; ++round) {
      const std::vector<float>& r = (round % 3 == 2) ? large : small;
      EXPECT_EQ(filter.SetResponse(r.data(), static_cast<int>(r.size())), 1);
      filter.SetOptions(
          iq |
          ((round & 1) ? FFTFILT_OPT_AUTO_NOTCH | FFTFILT_OPT_LIMITER | FFTFILT_OPT_DENOISER : 0));
      filter.SetLimiterCurve(limits.data(), static_cast<int>(limits.size()));
      filter.SetFreqShift(round % 5 * 50.0);
      filter.SetSpecialRange(round % 8, FFTFILT_RANGE_AMPLIFIER, 100.0, 2000.0, 0.9, 1.1, 0, 0);
      filter.SetDecimation((round % 4 == 3) ? 2 : 1);
      filter.RestartAutoNotchAveraging();
      if (round % 2 == 0) {
        loads += filter.LoadPlugin(PluginPath("full").c_str(), nullptr);
        filter.SetPluginCallMode(1 + round % 2);
        FFP_CallOnTimer(&filter);
      } else {
        filter.UnloadPlugin();
      }
      int wasRunning = 0;
      filter.Pause(&wasRunning);
      filter.SetRunning(wasRunning);
      filter.GetBinFlags(100);
      filter.GetNotchAvgPower(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    producer.stop.store(true);
    sound.join();
    filter.Stop();
    EXPECT_GT(producer.filtered.load(), 20);
    EXPECT_EQ(producer.bad.load(), 0);
    EXPECT_GE(loads, 6);
    EXPECT_EQ(FfpTestHostLog.Init.load(), loads);
    EXPECT_EQ(FfpTestHostLog.Exit.load(), loads);
    EXPECT_GT(FfpTestHostLog.Spectrum.load(), 0);
    EXPECT_GT(FfpTestHostLog.Where[FFP_WHERE_TAP_MIXER].load(), 0);
  }
}

}  // namespace
