// Costs of the foundation calls that the sound thread makes per block or per packet, and of the
// decibels of a spectrum's bins that the analysis makes per spectrum.
#include <benchmark/benchmark.h>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/string_append.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/common/units.h"

#include <cmath>
#include <vector>

namespace {

void BM_NamedMallocAndFree(benchmark::State& state) {
  for (auto _ : state) {
    void* block = UTL_NamedMalloc("Bench", 4096);
    benchmark::DoNotOptimize(block);
    UTL_free(block);
  }
}
BENCHMARK(BM_NamedMallocAndFree);

void BM_CurrentUnixDateAndTime(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TIM_GetCurrentUnixDateAndTime());
}
BENCHMARK(BM_CurrentUnixDateAndTime);

void BM_ReadStopwatch_us(benchmark::State& state) {
  int64_t stopwatch = 0;
  TIM_StartStopwatch(&stopwatch);
  for (auto _ : state) benchmark::DoNotOptimize(TIM_ReadStopwatch_us(&stopwatch));
}
BENCHMARK(BM_ReadStopwatch_us);

void BM_FormatDateAndTime(benchmark::State& state) {
  char text[64];
  double t = 1703442605.25;
  for (auto _ : state) {
    UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.ss ", t, text);
    benchmark::DoNotOptimize(text);
    t += 0.01;
  }
}
BENCHMARK(BM_FormatDateAndTime);

void BM_StrAppendInt(benchmark::State& state) {
  char text[32];
  int value = -123456789;
  for (auto _ : state) {
    char* cursor = text;
    StrAppendInt(&cursor, text + sizeof(text), value++);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_StrAppendInt);

// The 4096 bins of an FFT of 8192 points in dB, with levels from a noise floor at -150 dB to a
// tone at 0 dB (goal: under 6 us on the development machine, where logf on each bin took 17 us;
// the analyser converts 23 spectra a second at 48 kS/s).
void BM_DecibelsOf4096Bins(benchmark::State& state) {
  std::vector<float> bins(4096), out(4096);
  for (size_t i = 0; i < bins.size(); ++i)
    bins[i] = static_cast<float>(std::pow(10.0, -7.5 + 7.5 * std::fabs(std::sin(0.37 * i))));
  for (auto _ : state) {
    UTL_ConvertSampleBlock(UNIT_dBfs, static_cast<int>(bins.size()), bins.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DecibelsOf4096Bins);

}  // namespace
