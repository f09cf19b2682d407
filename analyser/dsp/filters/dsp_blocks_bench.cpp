// Cost of the measuring blocks per second of audio: each iteration processes one second of
// samples, in the blocks the sound thread hands over (10 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/dsp/filters/goertzel.h"
#include "analyser/dsp/filters/phase_ampl_meter.h"

namespace {

std::vector<float> TestTone(int rate, double frequency) {
  std::vector<float> x(rate);
  for (int i = 0; i < rate; ++i)
    x[i] = static_cast<float>(10000.0 * std::sin(2.0 * std::numbers::pi * frequency * i / rate) +
                              37.0 * ((i * 7919) % 13 - 6));
  return x;
}

// The Goertzel bank with its largest number of filters, Hann window, real or I/Q input.
void BM_GoertzelBank4096(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const bool complexInput = state.range(1) != 0;
  auto bank = std::make_unique<CGoertzel>();
  bank->Init(rate, GOERTZEL_MAX_FILTERS, GOERTZEL_HANN, rate, 1000.0, 1.0);
  const std::vector<float> re = TestTone(rate, 1000.5);
  const std::vector<float> im = TestTone(rate, 1200.5);
  const int block = rate / 100;
  for (auto _ : state) {
    for (int start = 0; start < rate; start += block)
      bank->Process(re.data() + start, complexInput ? im.data() + start : nullptr, block, nullptr,
                    nullptr);
    benchmark::ClobberMemory();
  }
  state.SetLabel("one second of audio per iteration");
}
BENCHMARK(BM_GoertzelBank4096)
    ->Args({48000, 0})
    ->Args({48000, 1})
    ->Args({192000, 0})
    ->Unit(benchmark::kMillisecond);

// The phase and amplitude meter on a real tap: CW with a 1 Hz bandwidth (10 Goertzel bins at
// 10 s averaging), CW over 400 Hz (the bank's 4096 bins), and MSK (mixer, decimator, FFT).
void BM_PhaseAmplMeter(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  const double bandwidth = static_cast<double>(state.range(2));
  auto meter = std::make_unique<T_PhaseAmplMeter>();
  PhaseAmplMeter_Init(meter.get(), mode, rate, 1000.0, bandwidth, 10.0, true);
  const std::vector<float> x = TestTone(rate, 1000.02);
  const int block = rate / 100;
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.PrecSamplingRate = rate;
  info.NrSamplePoints = static_cast<uint32_t>(block);
  int64_t index = 0;
  for (auto _ : state) {
    for (int start = 0; start < rate; start += block, index += block) {
      info.SampleIndex = index;
      info.UnixDateAndTime = 1700000000.0L + index / static_cast<long double>(rate);
      PhaseAmplMeter_ProcessSamples(meter.get(), x.data() + start, nullptr, &info);
    }
  }
  state.SetLabel(std::to_string(meter->nbins) + " bins, one second of audio per iteration");
}
BENCHMARK(BM_PhaseAmplMeter)
    ->Args({48000, PAM_MODE_CW, 1})
    ->Args({192000, PAM_MODE_CW, 1})
    ->Args({48000, PAM_MODE_CW, 400})
    ->Args({192000, PAM_MODE_CW, 400})
    ->Args({48000, PAM_MODE_MSK, 100})
    ->Args({192000, PAM_MODE_MSK, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
