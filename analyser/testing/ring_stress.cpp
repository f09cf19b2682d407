/*
 * Gives a writer thread predictable samples and lets readers check what arrived. IndexedBlocks()
 * makes the callback that StressWriter calls. The value and time of a sample follow from its index
 * (and the rate), so a reader can check a stretch without sharing state with the writer.
 */
#include "analyser/testing/ring_stress.h"

#include <cmath>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kValueWrap = int64_t{1} << 24;  // floats hold integers exactly up to here

}  // namespace

double StressSeconds(const char* variable) {
  const char* text = std::getenv(variable);
  // atof gives 0 for text that is no number, so that ends in the default of 1 as well.
  const double seconds = text != nullptr ? std::atof(text) : 0.0;
  return seconds > 0.0 ? seconds : 1.0;
}

// 16777215 stays itself, 16777216 becomes 0 and 16777217 becomes 1.
float IndexedValue(int64_t index) { return static_cast<float>(index % kValueWrap); }

void FillIndexed(std::vector<float>& block, int64_t first) {
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = IndexedValue(first + static_cast<int64_t>(i));
}

int64_t CountWrongValues(const float* values, int n, int64_t first) {
  int64_t wrong = 0;
  for (int i = 0; i < n; ++i) wrong += values[i] != IndexedValue(first + i);
  return wrong;
}

long double TimeOfSample(int64_t index, double rate) {
  return kStressStart + index / static_cast<long double>(rate);
}

bool IsTimeOfSample(long double time, int64_t index, double rate) {
  // The difference is taken in long double before narrowing: near 1.7e9 neighbouring doubles are
  // already about 0.24 microseconds apart.
  return std::fabs(static_cast<double>(time - TimeOfSample(index, rate))) <= 1e-6;
}

T_ChunkInfo StressBlockInfo(int64_t index, uint32_t points, double rate) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.NrSamplePoints = points;
  info.PrecSamplingRate = rate;
  info.SampleIndex = index;
  info.UnixDateAndTime = TimeOfSample(index, rate);
  return info;
}

std::function<bool()> IndexedBlocks(
    int points, std::function<bool(const std::vector<float>& block, int64_t first)> enter) {
  // The block and the running index live in the closure, hence mutable; a copy of the returned
  // function counts on by itself.
  return [block = std::vector<float>(static_cast<size_t>(points)), first = int64_t{0},
          enter = std::move(enter)]() mutable {
    FillIndexed(block, first);
    const bool goOn = enter(block, first);
    first += static_cast<int64_t>(block.size());
    return goOn;
  };
}

// thread_ is declared last, so write_ and done_ are ready before run() uses them.
StressWriter::StressWriter(double seconds, std::chrono::microseconds period,
                           std::function<bool()> write)
    : write_(std::move(write)), thread_(&StressWriter::run, this, seconds, period) {}

StressWriter::~StressWriter() { join(); }

void StressWriter::join() {
  if (thread_.joinable()) thread_.join();
}

void StressWriter::run(double seconds, std::chrono::microseconds period) {
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  if (period.count() > 0) {
    // Block n is due at start + n periods, however long the earlier ones took.
    for (auto next = start; next < end; next += period) {
      // A due time already past returns at once, so a late writer catches up. 1 s at 100 ms gives
      // blocks due at 0 to 900 ms, 10 in all.
      std::this_thread::sleep_until(next);
      if (!write_()) break;
    }
  } else {
    while (Clock::now() < end && write_()) {
    }
  }
  // Reached on both ways out, after the last write_() has returned.
  done_ = true;
}
