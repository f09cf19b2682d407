// The cost of one pass of the detector (window, FFT, power spectrum, band, spectrogram column and
// echo detection); a buffer brings 1.024 s of audio, so a pass must take far less.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "buffer_pipeline.h"

namespace qvt {
namespace {

// Four buffers of noise with a 700 Hz tone in them, repeated.
std::vector<uint8_t> Audio() {
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, 300);
  std::vector<uint8_t> bytes(4 * 8192);
  for (size_t i = 0; i < bytes.size() / 2; ++i) {
    const double v = 3000 * std::sin(2 * 3.141592653589793 * 700 * i / 4000.0) + noise(random);
    const auto s = static_cast<int16_t>(std::lrint(v));
    bytes[2 * i] = static_cast<uint8_t>(s & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
  }
  return bytes;
}

void BM_OnePass(benchmark::State& State) {
  TDetectorHost host;
  TBufferPipeline pipeline(host);
  const auto audio = Audio();
  size_t next = 0;
  for (auto _ : State) {
    int32_t size = 8192;
    benchmark::DoNotOptimize(pipeline.AudioIn1BufferFilled(audio.data() + next * 8192, size));
    next = (next + 1) % 4;
  }
  State.SetLabel("one 1.024 s buffer");
}
BENCHMARK(BM_OnePass)->Unit(benchmark::kMillisecond);

void BM_ComplexFFT16384(benchmark::State& State) {
  std::vector<TksComplex> data(16384);
  std::mt19937 random(2);
  std::uniform_real_distribution<double> value(-1, 1);
  for (auto& x : data) x = {value(random), 0};
  const auto input = data;
  for (auto _ : State) {
    data = input;
    ComplexFFT(data.data(), 16384, 0);
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_ComplexFFT16384)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvt
