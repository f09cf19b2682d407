// The converters of the serial and network formats at 192 kS/s stereo: one iteration converts
// one second of audio (384000 samples) to the format and back.
#include <benchmark/benchmark.h>

#include <vector>

#include "analyser/audio/device/sample_format.h"

namespace {

constexpr int kSamples = 2 * 192000;

std::vector<float> Signal() {
  std::vector<float> x(kSamples);
  uint32_t seed = 1;
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return x;
}

void FromFloat(benchmark::State& state) {
  const int code = static_cast<int>(state.range(0));
  const std::vector<float> x = Signal();
  // Four bytes per sample is enough for the widest formats in the list, the 32-bit ones.
  std::vector<uint8_t> bytes(kSamples * 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SampleFormat_FromFloat(code, x.data(), kSamples, bytes.data()));
    // Makes the compiler assume that the output buffer is read, so the conversion's writes can't
    // be dropped as dead.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
  state.SetLabel(SampleFormat_GetName(code));
}

void ToFloat(benchmark::State& state) {
  const int code = static_cast<int>(state.range(0));
  const std::vector<float> x = Signal();
  std::vector<uint8_t> bytes(kSamples * 4);
  // The samples are encoded once, before the loop, so that the timing covers decoding alone.
  SampleFormat_FromFloat(code, x.data(), kSamples, bytes.data());
  std::vector<float> y(kSamples);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SampleFormat_ToFloat(code, bytes.data(), kSamples, y.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
  state.SetLabel(SampleFormat_GetName(code));
}

void Formats(benchmark::internal::Benchmark* b) {
  for (int code : {SAMPLE_FORMAT_U8, SAMPLE_FORMAT_S16, SAMPLE_FORMAT_S16_BE, SAMPLE_FORMAT_S24,
                   SAMPLE_FORMAT_U32, SAMPLE_FORMAT_S32_BE, SAMPLE_FORMAT_F32}) {
    b->Arg(code);
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(FromFloat)->Apply(Formats);
BENCHMARK(ToFloat)->Apply(Formats);

}  // namespace
