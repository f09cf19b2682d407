// The scope's tests: a fresh scope over two buffers of the test's own, and a writer thread
// that feeds them stereo blocks of 10 ms with their UTC, as the sound thread would.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "analyser/audio/engine/big_buffer.h"

// Scope settings for a test: active, Y(t), both channels on taps 1 and 2, no averaging, the
// given display size; the input at `rate`. The scope reads `buffers`.
void TdsTest_Reset(T_BigBufferRef* buffers, int displaySize, double rate);

// Feeds frames [0, left.size()) of both channels in blocks of `block` frames, one block a
// `period` (0: as fast as it goes), on a thread of its own.
class TdsTestWriter {
 public:
  TdsTestWriter(T_BigBufferRef* buffers, std::vector<float> left, std::vector<float> right,
                double rate, int block, std::chrono::microseconds period);
  ~TdsTestWriter();
  bool done() const { return done_.load(); }
  // Frames written so far.
  int64_t written() const { return written_.load(); }

 private:
  void run();

  T_BigBufferRef* buffers_;
  std::vector<float> left_, right_;
  double rate_;
  int block_;
  std::chrono::microseconds period_;
  std::atomic<bool> done_{false};
  std::atomic<int64_t> written_{0};
  std::thread thread_;
};

// Runs TDS_Acquire every 2 ms until `arrays` arrays were completed or the writer has finished
// and nothing more came; gives the completed count.
int TdsTest_AcquireArrays(const TdsTestWriter& writer, int arrays,
                          void (*onArray)(void* user) = nullptr, void* user = nullptr);
