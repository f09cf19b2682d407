// Cost of the FFT filter per second of audio: each iteration filters one second of samples in
// the 10-ms blocks the sound thread hands over. The counter "realtime_percent" is the part of one
// core the filter takes: processing time / audio time, in percent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_curve.h"

namespace {

// Times Process on a steady 12 kHz tone with a small ripple, for real and for I/Q samples, each
// with the extra treatments off and on. The response is handed over before the limiter curve,
// because SetLimiterCurve scales the curve by the FFT size in force at that moment. Signals and
// output buffers are prepared ahead of the timed loop, which leaves the chunk records and the
// filtering to be measured.
std::vector<float> TestSignal(int n, double cyclesPerSample, double phase) {
  std::vector<float> x(n);
  // The product k * 7919 fits an int up to k = 271181, which covers the 192000 samples used here.
  // The remainder term lies between -0.006 and 0.006 and puts some power into bins away from the
  // tone.
  for (int k = 0; k < n; ++k)
    x[k] = static_cast<float>(0.5 * std::cos(2.0 * std::numbers::pi * cyclesPerSample * k + phase) +
                              1e-3 * ((k * 7919) % 13 - 6));
  return x;
}

// N = 131072 at 192 kHz. Arguments: I/Q input and output (0/1), option word.
void BM_FftFilter131072At192k(benchmark::State& state) {
  constexpr int rate = 192000;
  constexpr int N = 131072;
  const bool iq = state.range(0) != 0;
  const int options = static_cast<int>(state.range(1)) | (iq ? FFTFILT_OPT_IQ : 0);
  auto curve = std::make_unique<T_FilterCurve>();
  curve->FilterType = FILTER_TYPE_BANDPASS;
  curve->Options = options;
  // Real input and output need the bins from 0 Hz to half the rate, 65537 here; I/Q uses all
  // 131072.
  curve->ResponseLength = iq ? N : N / 2 + 1;
  curve->FcHz = 12000.0;
  curve->BwHz = 6000.0;
  curve->SwHz = 500.0;
  FilterCurve_BuildResponse(curve.get(), rate);
  auto filter = std::make_unique<CFftFilter>();
  filter->SetSampleRate(rate);
  filter->SetOptions(options);
  filter->SetResponse(curve->Response, curve->ResponseLength);
  const std::vector<float> limits(curve->ResponseLength, 0.5f);
  filter->SetLimiterCurve(limits.data(), curve->ResponseLength);
  if (filter->GetFftSize() != N) state.SkipWithError("wrong FFT size");

  const std::vector<float> i = TestSignal(rate, 12000.0 / rate, 0.0);
  // cos(x - pi/2) is sin(x), so i and q together form a tone at +12 kHz with no mirror image at
  // -12 kHz.
  const std::vector<float> q = TestSignal(rate, 12000.0 / rate, -std::numbers::pi / 2);
  std::vector<float> out(rate / 100), outQ(rate / 100);
  const int block = rate / 100;
  // Runs on across iterations, so index and time have no gap although the same second is replayed;
  // its 12000 whole cycles join up as well.
  int64_t index = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (int start = 0; start < rate; start += block, index += block) {
      T_ChunkInfo ci;
      // Process rewrites the record to describe the delayed output, so each block starts from a
      // new one.
      ChunkInfo_Init(&ci);
      ci.PrecSamplingRate = rate;
      ci.NrSamplePoints = static_cast<uint32_t>(block);
      ci.SampleIndex = index;
      ci.UnixDateAndTime = 1700000000.0L + index / static_cast<long double>(rate);
      filter->Process(i.data() + start, iq ? q.data() + start : nullptr, out.data(),
                      iq ? outQ.data() : nullptr, &ci);
    }
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  // An iteration is one second of audio, so a mean of 0.02 s per iteration gives 2 percent.
  state.counters["realtime_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
  state.SetLabel(iq ? "I/Q in and out, one second per iteration"
                    : "real, one second per iteration");
}
BENCHMARK(BM_FftFilter131072At192k)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, FFTFILT_OPT_AUTO_NOTCH | FFTFILT_OPT_DENOISER | FFTFILT_OPT_LIMITER})
    ->Args({1, FFTFILT_OPT_AUTO_NOTCH | FFTFILT_OPT_DENOISER | FFTFILT_OPT_LIMITER})
    ->Unit(benchmark::kMillisecond);

}  // namespace
