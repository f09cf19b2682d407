// The filter window's spectrum displays: the filter's hooks fill them in the sound thread while
// the GUI thread paints the graph from them, as the window's timer does. Built once more under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/dsp/fftfilter/filter_graph.h"
#include "analyser/dsp/fftfilter/filter_spectrum_display.h"

namespace {

constexpr double kRate = 48000.0;

void EnsureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "analyser_dsp_fftfilter_test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// A spectrum frame whose bins all carry the frame's number: a torn frame mixes two numbers.
TEST(SpectrumDisplayThreads, PainterNeverSeesAFrameBeingWritten) {
  T_SpectrumDisplayBuffer display;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::vector<float> re(2049), im(2049, 0.0f);
    for (int frame = 1; !stop.load(); ++frame) {
      std::fill(re.begin(), re.end(), static_cast<float>(frame));
      // The display's scale is 2 / (2049 x gain), here 1, and im is 0, so each magnitude is the
      // frame number.
      display.Store(re.data(), im.data(), 2049, 2.0f / 2049.0f);
    }
  });
  int seen = 0, torn = 0, last = 0, backwards = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  // Runs for at least 300 ms and then on until 50 fresh frames were seen, so a slow machine
  // lengthens the test instead of failing it.
  while (std::chrono::steady_clock::now() < end || seen < 50) {
    int bins = 0;
    bool fresh = false;
    const float* p = display.Acquire(&bins, &fresh);
    if (p != nullptr && fresh) {
      ++seen;
      for (int k = 1; k < bins; ++k)
        if (p[k] != p[0]) ++torn;
      // last is cut to an integer and so does not exceed the value it came from; a smaller p[0] is
      // an older frame after a newer one.
      if (p[0] < last) ++backwards;
      last = static_cast<int>(p[0]);
    }
    // Without the release the writer would find its target held and publish nothing more, and the
    // loop would not reach 50 frames.
    display.Release();
  }
  stop.store(true);
  writer.join();
  EXPECT_GE(seen, 50);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
}

// The filter's own hooks in the sound thread; the graph painted from both spectra meanwhile.
TEST(SpectrumDisplayThreads, FilterHooksFeedThePainter) {
  EnsureGuiApplication();
  CFftFilter filter;
  filter.SetSampleRate(kRate);
  const std::vector<float> response = FlatResponse(2048, false, 0.5f);
  ASSERT_EQ(filter.SetResponse(response.data(), static_cast<int>(response.size())), 1);
  // The hooks are plain functions that fill the two global displays, so the loop below reads
  // those.
  filter.SetInputSpectrumHook(FilterCtrl_InputSpectrumHook, true);
  filter.SetOutputSpectrumHook(FilterCtrl_OutputSpectrumHook, true);
  std::atomic<bool> stop{false};
  std::thread sound([&] {
    constexpr int n = 480;
    const std::vector<float> x = Tone(n, 3000.0 / kRate, 0.5);
    std::vector<float> y(n);
    // 480 samples hold exactly 30 periods of 3 kHz (16 samples each), so repeating the same block
    // gives a continuous tone, and index advances without a gap.
    for (int64_t index = 0; !stop.load(); index += n) {
      T_ChunkInfo ci = TestBlockRecord(kRate, index, n);
      filter.Process(x.data(), nullptr, y.data(), nullptr, &ci);
    }
  });
  QImage image(800, 300, QImage::Format_RGB32);
  T_FilterGraphScene scene;
  scene.Axes.Fmin = 0;
  scene.Axes.Fmax = 24000;
  scene.Response = {response.data(), static_cast<int>(response.size()), 0.0, kRate / 2048, false,
                    Qt::black};
  int painted = 0, peakBins = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < end || painted < 10) {
    int inBins = 0, outBins = 0;
    bool inFresh = false, outFresh = false;
    // The scene gets the buffers' own pointers, so both stay held until the painting and the peak
    // search are done. Before the first frame they are null with 0 bins.
    const float* in = FilterCtrl_InputSpectrum.Acquire(&inBins, &inFresh);
    const float* out = FilterCtrl_OutputSpectrum.Acquire(&outBins, &outFresh);
    scene.InputSpectrum = {in, inBins, 0.0, kRate / 2048, false, QColor(0, 255, 0)};
    scene.OutputSpectrum = {out, outBins, 0.0, kRate / 2048, false, QColor(0, 255, 255)};
    FilterGraph_Paint(&image, scene);
    if (in != nullptr && inFresh) {
      ++painted;
      const int peak = static_cast<int>(std::max_element(in, in + inBins) - in);
      // The bins run from 0 to half the sample rate: 1025 bins, for example, are 23.4375 Hz apart
      // and put 3 kHz at bin 128. One bin either way is accepted.
      const double binWidth = kRate / (2.0 * (inBins - 1));
      if (std::abs(peak - static_cast<int>(std::lround(3000.0 / binWidth))) <= 1) ++peakBins;
    }
    FilterCtrl_InputSpectrum.Release();
    FilterCtrl_OutputSpectrum.Release();
  }
  stop.store(true);
  // The sound thread has to end before Stop, so that no Process call is running then.
  sound.join();
  filter.Stop();
  EXPECT_GE(painted, 10);
  EXPECT_EQ(peakBins, painted);  // every frame drawn shows the 3 kHz tone at its bin
}

}  // namespace
