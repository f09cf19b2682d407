// How much of one core the shared sample rings take at 192 kS/s stereo: the sound thread writes
// each 10-ms block of the left and the right tap, and one reader takes what was written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/dsp/rate/nco.h"

namespace {

constexpr double kRate = 192000.0;
constexpr int kBlock = 1920;  // 10 ms

void WriteAndRead(benchmark::State& state, int mode, int decimation, double nco) {
  InitNcoCosineTable();
  T_BigBufferRef left{nullptr};
  T_BigBufferRef right{nullptr};
  BigBuf_Setup(&left, 1, -1, kRate, decimation, nco, 0.0, mode, 1, 262144);
  BigBuf_Setup(&right, 2, -1, kRate, decimation, nco, 0.0, mode, 1, 262144);
  std::vector<float> l(kBlock);
  std::vector<float> r(kBlock);
  for (int k = 0; k < kBlock; ++k) {
    l[k] = static_cast<float>(std::sin(0.01 * k));
    r[k] = static_cast<float>(std::cos(0.013 * k));
  }
  std::vector<float> dst(4 * kBlock);
  int64_t readLeft = 0;
  int64_t readRight = 0;
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.PrecSamplingRate = kRate;
  info.NrSamplePoints = kBlock;
  T_ChunkInfo description;
  for (auto _ : state) {
    BigBuf_WriteSamples(left.load(), 0, l.data(), kBlock, &info);
    BigBuf_WriteSamples(right.load(), 0, r.data(), kBlock, &info);
    benchmark::DoNotOptimize(BigBuf_ReadSamples(left.load(), BIGBUF_READ_CATCH_UP,
                                                static_cast<int>(dst.size()), &readLeft,
                                                &description, dst.data()));
    benchmark::DoNotOptimize(BigBuf_ReadSamples(right.load(), BIGBUF_READ_CATCH_UP,
                                                static_cast<int>(dst.size()), &readRight,
                                                &description, dst.data()));
    info.SampleIndex += kBlock;
    info.StreamTime += kBlock / kRate;
  }
  // One iteration is 10 ms of stereo audio: seconds of audio per second of one core.
  state.counters["realtime_factor"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * kBlock * 2);
  BigBuf_Delete(&left);
  BigBuf_Delete(&right);
}

void BM_RealStereo(benchmark::State& state) { WriteAndRead(state, BIGBUF_REAL, 1, 0.0); }
void BM_MixedAndDecimatedBy16Stereo(benchmark::State& state) {
  WriteAndRead(state, BIGBUF_REAL_TO_COMPLEX, 16, 12000.0);
}
void BM_RealDecimatedBy16Stereo(benchmark::State& state) {
  WriteAndRead(state, BIGBUF_REAL, 16, 0.0);
}
void BM_MixedStereo(benchmark::State& state) {
  WriteAndRead(state, BIGBUF_REAL_TO_COMPLEX, 1, 12000.0);
}

}  // namespace

BENCHMARK(BM_RealStereo);
BENCHMARK(BM_MixedStereo);
BENCHMARK(BM_MixedAndDecimatedBy16Stereo);
BENCHMARK(BM_RealDecimatedBy16Stereo);
