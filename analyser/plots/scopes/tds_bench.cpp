// One acquisition tick of the time-domain scope at 192 kS/s: two channels, a moving average of
// 64 per column, a display buffer of 2000 samples, 50 ms of new samples a tick (the timer's
// period) in the buffers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/ring_stress.h"

namespace {

void BM_AcquisitionTick192k(benchmark::State& state) {
  constexpr double rate = 192000.0;
  constexpr int tickFrames = 9600;  // 50 ms
  T_BigBufferRef buffers[2] = {nullptr, nullptr};
  TDS_SetBuffers(&buffers[0], &buffers[1]);
  std::memset(&UConfig.TDScope, 0, sizeof UConfig.TDScope);
  UConfig.SampleRate = 192000;
  UConfig.SampleRateDivisor = 1;
  T_TDScopeConfig& c = UConfig.TDScope;
  c.Active = 1;
  c.NrOfChannels = 2;
  c.Decimation = 1;
  c.Averages = 64;
  c.HorzScalePercent = 100;
  c.DispBufSamples = 2000;
  c.DispPhaseRange = 360;
  c.TriggerMode = 1;
  c.TriggerSource = 1;
  c.PretriggerPercent = 50;
  for (int ch = 0; ch < 2; ++ch) {
    c.Channels[ch].ConnectTo = ch + 1;
    c.Channels[ch].ZeroDecibelValue = 100;
  }
  TDS_ApplySettings(1);
  std::vector<float> block(tickFrames);
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < tickFrames; ++i)
      block[i] = static_cast<float>(0.5 * ((i % 96) < 48 ? 1 : -1));
    T_ChunkInfo info = StressBlockInfo(written, tickFrames, rate);
    info.FullScaleValue = 1.0;
    BigBuf_WriteSamples(buffers[0].load(), 0, block.data(), tickFrames, &info);
    BigBuf_WriteSamples(buffers[1].load(), 0, block.data(), tickFrames, &info);
    written += tickFrames;
    state.ResumeTiming();
    benchmark::DoNotOptimize(TDS_Acquire());
  }
  TDS_Release();
  BigBuf_Delete(&buffers[0]);
  BigBuf_Delete(&buffers[1]);
  TDS_SetBuffers(nullptr, nullptr);
}
BENCHMARK(BM_AcquisitionTick192k)->Unit(benchmark::kMillisecond);

}  // namespace
