// Test helper: holds every free slot of the tracked heap while it lives, so that the blocks
// under test meet a failed allocation.
#pragma once

#include <vector>

#include "analyser/common/tracked_heap.h"

class CTrackedHeapFiller {
 public:
  CTrackedHeapFiller() {
    while (void* block = UTL_NamedMalloc("filler", 1)) m_blocks.push_back(block);
  }
  ~CTrackedHeapFiller() {
    for (void* block : m_blocks) UTL_free(block);
  }
  // Gives back `count` slots, so that exactly that many further allocations succeed.
  void Release(int count) {
    for (; count > 0 && !m_blocks.empty(); --count) {
      UTL_free(m_blocks.back());
      m_blocks.pop_back();
    }
  }
  CTrackedHeapFiller(const CTrackedHeapFiller&) = delete;
  CTrackedHeapFiller& operator=(const CTrackedHeapFiller&) = delete;

 private:
  std::vector<void*> m_blocks;
};
