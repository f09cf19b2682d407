// Costs of the foundation calls that the sound thread makes per block or per packet.
#include <benchmark/benchmark.h>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/string_append.h"
#include "analyser/common/tracked_heap.h"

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

}  // namespace
