// The tracked heap's whole state (tracked_heap.h): the block table with its counters and lock,
// the once-only set-up, and the hooks through which it reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/common/tracked_heap.h"

inline constexpr int UTL_TAG_LENGTH = 8;

// One slot of the block table.
struct T_UtlMemBlock {
  T_UtlBlockHeader* header;  // null = slot free
  int32_t size;              // bytes the caller asked for
  char tag[UTL_TAG_LENGTH];  // NUL-padded, not terminated when 8 characters long
};

struct T_UtlHeapState {
  // Guarded by tableLock.
  T_UtlMemBlock blocks[UTL_MAX_BLOCKS] = {};
  int nextSlotHint = 0;  // where the next search for a free slot starts
  int liveBlocks = 0;
  int peakBlocks = 0;      // the highest value liveBlocks reached
  int overrunReports = 0;  // "end of block exceeded" lines of the whole run
  std::mutex tableLock;

  std::once_flag initOnce;
  std::atomic<bool> initialised{false};  // from UTL_Init until the exit report has run
  std::atomic<const T_UtlReportHooks*> reportHooks{nullptr};  // null: reports are dropped
};

extern T_UtlHeapState UTL_HeapState;
