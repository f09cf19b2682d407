// Test helper: the block record of n sample points at `rate` that start at sample `index` of a
// stream whose first point was taken at a whole UTC second.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"

constexpr long double kTestStreamStart = 1700000000.0L;  // Unix seconds

inline T_ChunkInfo TestBlockRecord(double rate, int64_t index, int n) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.PrecSamplingRate = rate;
  info.SampleIndex = index;
  info.NrSamplePoints = static_cast<uint32_t>(n);
  info.UnixDateAndTime = kTestStreamStart + index / static_cast<long double>(rate);
  return info;
}
