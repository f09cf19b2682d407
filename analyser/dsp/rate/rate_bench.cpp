// The rate changers at 192 kS/s stereo, as the processing chain runs them: the time-stamp
// resampler (192000.5 S/s as calibrated, out at 192 kS/s or at another rate, everything read
// after each block) and the input decimator (÷16 in place, with and without its NCO). One iteration
// is one block of 4096 points (21.3 ms); core_percent is the CPU time per second of audio
// in percent of one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "analyser/dsp/rate/decimating_buffer.h"
#include "analyser/dsp/rate/sinc_resampler.h"

namespace {

constexpr double kRate = 192000.0;
constexpr int kBlock = 4096;

std::vector<float> Tone(double frequency, double rate) {
  std::vector<float> v(kBlock);
  for (int k = 0; k < kBlock; ++k)
    v[k] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * frequency * k / rate));
  return v;
}

void ReportCoreShare(benchmark::State& state, double rate) {
  const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / rate;
  state.counters["core_percent"] = benchmark::Counter(
      audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Argument: the output rate in Hz (192000: the rates nearly equal).
void BM_Resampler192kStereo(benchmark::State& state) {
  constexpr double kInputRate = kRate + 0.5;
  auto resampler = std::make_unique<T_Resampler>();
  Resampler_Init(resampler.get(), static_cast<double>(state.range(0)), 2, 2 * kBlock);
  const std::vector<float> left = Tone(1000.0, kInputRate), right = Tone(3000.0, kInputRate);
  std::vector<float> outLeft(2 * kBlock), outRight(2 * kBlock);
  long double stamp = 1.7e9L;
  for (auto _ : state) {
    T_ChunkInfo in;
    ChunkInfo_Init(&in);
    in.NrSamplePoints = kBlock;
    in.PrecSamplingRate = kInputRate;
    in.UnixDateAndTime = stamp;
    in.ValidityFlags = 0x1E;
    Resampler_ProcessTimestamped(resampler.get(), left.data(), right.data(), &in);
    stamp += kBlock / static_cast<long double>(kInputRate);
    T_ChunkInfo out;
    ChunkInfo_Init(&out);
    out.MaxSamplePoints = 2 * kBlock;
    benchmark::DoNotOptimize(
        Resampler_ReadSamples(resampler.get(), outLeft.data(), outRight.data(), 2 * kBlock, &out));
  }
  ReportCoreShare(state, kInputRate);
  Resampler_Free(resampler.get());
}

// Argument: the NCO frequency in Hz (0: off).
void BM_InputDecimator192kStereo(benchmark::State& state) {
  CSoundDecimatingBuffer decimator;
  decimator.Init(0, kRate, 16, static_cast<double>(state.range(0)), DECBUF_REAL_IN_REAL_OUT, 2);
  const std::vector<float> toneL = Tone(12000.0, kRate), toneR = Tone(6000.0, kRate);
  std::vector<float> left(kBlock), right(kBlock);
  int64_t index = 0;
  for (auto _ : state) {
    state.PauseTiming();
    left = toneL;
    right = toneR;
    state.ResumeTiming();
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.NrSamplePoints = kBlock;
    ci.NrChannels = 2;
    ci.PrecSamplingRate = kRate;
    ci.SampleIndex = index;
    ci.UnixDateAndTime = 1.7e9L + index / kRate;
    benchmark::DoNotOptimize(
        decimator.DecimateInPlace(left.data(), right.data(), DECBUF_REAL_IN_REAL_OUT, &ci));
    index += kBlock;
  }
  ReportCoreShare(state, kRate);
}

}  // namespace

BENCHMARK(BM_Resampler192kStereo)
    ->Arg(192000)
    ->Arg(44100)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_InputDecimator192kStereo)
    ->Arg(0)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
