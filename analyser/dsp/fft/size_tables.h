// Tables that depend on the transform size alone, built on first use and kept for the life of
// the program: one per power of two up to 2^MaxBits. Any thread may ask; the first one for a
// size builds it under a lock, the others wait for it, and once published it is read with no
// lock. Internal to the FFT sources.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace {

template <class Table, unsigned MaxBits>
class SizeTables {
 public:
  // The table of size n (a power of two up to 2^MaxBits), build(n) the first time.
  template <class Build>
  const Table& For(std::size_t n, Build build) {
    const unsigned bits = (unsigned)__builtin_ctzll(n);
    if (const Table* t = bySize_[bits].load(std::memory_order_acquire)) return *t;
    const std::lock_guard<std::mutex> lock(building_);
    if (!owned_[bits]) {
      owned_[bits] = std::make_unique<Table>(build(n));
      bySize_[bits].store(owned_[bits].get(), std::memory_order_release);
    }
    return *owned_[bits];
  }

 private:
  std::mutex building_;
  std::atomic<const Table*> bySize_[MaxBits + 1] = {};
  std::unique_ptr<Table> owned_[MaxBits + 1];
};

}  // namespace
