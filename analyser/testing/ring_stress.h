// The harness of the stress tests of the sample rings (the big buffers, the decimating and
// upsampling buffers, the resampler), which run a writer and readers on threads of their own:
// how long a streaming run lasts, sample values that tell their own index, the block record of a
// writer at a known rate and start, and the writer's thread in real time or as fast as it goes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "analyser/signal/chunk_info.h"

// Seconds of a streaming run: the value of the environment variable when it is above 0 (the
// ThreadSanitizer runs set it), else 1.
double StressSeconds(const char* variable);

// The value of sample `index`: the index itself, wrapped where floats stop holding integers
// exactly, so that a reader can tell an unwritten, stale or overwritten value.
float IndexedValue(int64_t index);
// Fills the block with the values of samples first, first + 1, ...
void FillIndexed(std::vector<float>& block, int64_t first);
// How many of the n values are not those of samples first, first + 1, ...
int64_t CountWrongValues(const float* values, int n, int64_t first);

// The UTC of sample 0 of every run (Unix seconds).
inline constexpr long double kStressStart = 1700000000.0L;
// The UTC of sample `index` at `rate` samples per second (Unix seconds).
long double TimeOfSample(int64_t index, double rate);
// True when `time` is within a microsecond of the UTC of sample `index`.
bool IsTimeOfSample(long double time, int64_t index, double rate);
// The block record of `points` samples from sample `index` on, at `rate`: the index, the count,
// the rate and the UTC; the rest as ChunkInfo_Init leaves it.
T_ChunkInfo StressBlockInfo(int64_t index, uint32_t points, double rate);

// A `write` for StressWriter that writes blocks of `points` indexed values, sample after sample
// from sample 0 on: `enter` takes each block with the index of its first sample and gives
// whether to go on.
std::function<bool()> IndexedBlocks(
    int points, std::function<bool(const std::vector<float>& block, int64_t first)> enter);

// The writer of a run, on a thread of its own: calls `write` once a `period` (a period of 0: as
// often as it can) for `seconds`, or until `write` gives false, then raises done() for the readers.
class StressWriter {
 public:
  StressWriter(double seconds, std::chrono::microseconds period, std::function<bool()> write);
  ~StressWriter();  // waits for the thread
  StressWriter(const StressWriter&) = delete;
  StressWriter& operator=(const StressWriter&) = delete;

  bool done() const { return done_; }
  void join();  // waits until the writer has finished

 private:
  void run(double seconds, std::chrono::microseconds period);

  std::function<bool()> write_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};
