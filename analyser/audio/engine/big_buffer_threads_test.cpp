// The shared sample ring with its writer and readers on different threads, and its set-up
// changed while they run. Built once more under ThreadSanitizer; BIGBUF_STRESS_SECONDS sets the
// length of the streaming runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/testing/ring_stress.h"

namespace {

using Clock = std::chrono::steady_clock;

double RunSeconds() { return StressSeconds("BIGBUF_STRESS_SECONDS"); }

constexpr double kRate = 192000.0;
constexpr int kBlock = 1920;  // 10 ms

T_ChunkInfo WriterBlock(int64_t index, uint32_t points) {
  T_ChunkInfo info = StressBlockInfo(index, points, kRate);
  info.StreamTime = index / kRate;
  return info;
}

struct ReaderReport {
  int64_t valuesRead = 0;
  int64_t wrongValues = 0;
  int64_t wrongTimes = 0;
  int64_t beyondPublished = 0;
};

// Reads everything it can from *index on and checks every value and the description.
void ReadAndCheck(T_BigBuffer* buffer, uint8_t options, int64_t* index, std::vector<float>* dst,
                  ReaderReport* report) {
  T_ChunkInfo info;
  const int64_t from = *index;
  const int n =
      BigBuf_ReadSamples(buffer, options, static_cast<int>(dst->size()), index, &info, dst->data());
  if (n <= 0) return;
  const int64_t first = *index - n;
  T_BigBufStatus status;
  if (BigBuf_GetStatus(buffer, &status) == 1 && *index > status.NewestIndex)
    ++report->beyondPublished;
  report->wrongValues += CountWrongValues(dst->data(), n, first);
  if (info.SampleIndex != first || !IsTimeOfSample(info.UnixDateAndTime, first, kRate) ||
      (first != from && (options & BIGBUF_READ_CATCH_UP) == 0)) {
    ++report->wrongTimes;
  }
  report->valuesRead += n;
}

// A writer at 192 kS/s in blocks of 10 ms; a reader that keeps up and one that now and then
// sleeps for longer than the ring holds.
TEST(BigBufferThreads, WriterAt192kWithAPromptAndALaggingReader) {
  T_BigBufferRef ref{nullptr};
  BigBuf_Setup(&ref, 1, -1, kRate, 1, 0.0, 0.0, BIGBUF_REAL, 1, 65536);  // 0.34 s
  T_BigBuffer* buffer = ref.load();
  ASSERT_NE(buffer, nullptr);
  const double seconds = RunSeconds();
  StressWriter writer(seconds, std::chrono::milliseconds(10),
                      IndexedBlocks(kBlock, [&](const std::vector<float>& block, int64_t first) {
                        const T_ChunkInfo info = WriterBlock(first, kBlock);
                        const int written =
                            BigBuf_WriteSamples(buffer, 0, block.data(), kBlock, &info);
                        EXPECT_EQ(written, 1);
                        return written == 1;
                      }));
  ReaderReport prompt;
  ReaderReport lagging;
  std::thread promptReader([&] {
    std::vector<float> dst(8192);
    int64_t index = 0;
    while (!writer.done()) {
      ReadAndCheck(buffer, 0, &index, &dst, &prompt);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  std::thread laggingReader([&] {
    // Every second pause is longer than the ring.
    const int pauses[] = {10, 450, 30, 120, 500, 60};
    std::vector<float> dst(50000);
    int64_t index = 0;
    for (int i = 0; !writer.done(); ++i) {
      ReadAndCheck(buffer, BIGBUF_READ_CATCH_UP, &index, &dst, &lagging);
      std::this_thread::sleep_for(std::chrono::milliseconds(pauses[i % 6]));
    }
  });
  writer.join();
  promptReader.join();
  laggingReader.join();
  const int64_t written = buffer->WriteIndex.load();
  EXPECT_GT(written, static_cast<int64_t>(seconds * kRate * 0.5));
  for (const ReaderReport* r : {&prompt, &lagging}) {
    EXPECT_EQ(r->wrongValues, 0);
    EXPECT_EQ(r->wrongTimes, 0);
    EXPECT_EQ(r->beyondPublished, 0);
    EXPECT_GT(r->valuesRead, 0);
  }
  // The prompt reader saw every value; the lagging one lost some, and each loss was counted.
  EXPECT_GE(prompt.valuesRead, written - 8192 - kBlock);
  EXPECT_GT(BigBuf_GetOverrunCount(buffer), 0);
  EXPECT_LT(lagging.valuesRead, written);
  BigBuf_Delete(&ref);
}

// A writer that never pauses and a reader that always starts at the oldest value: the copy
// meets the writer on the values it overwrites; none of them may be returned.
TEST(BigBufferThreads, ReaderAtTheOldestEdgeNeverReturnsOverwrittenValues) {
  T_BigBufferRef ref{nullptr};
  BigBuf_Setup(&ref, 1, -1, kRate, 1, 0.0, 0.0, BIGBUF_REAL, 1, 8192);
  T_BigBuffer* buffer = ref.load();
  const double seconds = std::min(RunSeconds(), 3.0);
  StressWriter writer(seconds, std::chrono::microseconds(0),
                      IndexedBlocks(kBlock, [&](const std::vector<float>& block, int64_t first) {
                        const T_ChunkInfo info = WriterBlock(first, kBlock);
                        BigBuf_WriteSamples(buffer, 0, block.data(), kBlock, &info);
                        return true;
                      }));
  ReaderReport report;
  int64_t reads = 0;
  std::thread reader([&] {
    std::vector<float> dst(8192);
    while (!writer.done()) {
      int64_t index = 0;  // always too old: moved to the oldest value kept
      ReadAndCheck(buffer, BIGBUF_READ_CATCH_UP, &index, &dst, &report);
      ++reads;
    }
  });
  writer.join();
  reader.join();
  EXPECT_EQ(report.wrongValues, 0);
  EXPECT_EQ(report.wrongTimes, 0);
  EXPECT_GT(report.valuesRead, 0);
  EXPECT_GT(reads, 0);
  EXPECT_GT(BigBuf_GetOverrunCount(buffer), 0);
  BigBuf_Delete(&ref);
}

// Set-up, resizing and re-creation in a third thread while the writer and a reader run: every
// change waits until the calls inside have left, and a stale pointer is refused.
TEST(BigBufferThreads, SetUpChangesWhileWritingAndReading) {
  InitNcoCosineTable();
  T_BigBufferRef ref{nullptr};
  BigBuf_Setup(&ref, 1, -1, kRate, 1, 0.0, 0.0, BIGBUF_REAL, 1, 16384);
  ref.load()->Enabled.store(1);
  const double seconds = std::min(RunSeconds(), 3.0);
  std::atomic<bool> done{false};
  std::atomic<int64_t> blocksWritten{0};
  std::thread writer([&] {
    std::vector<float> block(kBlock, 0.25f);
    int64_t index = 0;
    while (!done) {
      T_BigBuffer* buffer = ref.load();
      const T_ChunkInfo info = WriterBlock(index, kBlock);
      if (BigBuf_IsEnabled(buffer) != 0) {
        blocksWritten += BigBuf_WriteSamples(buffer, 0, block.data(), kBlock, &info);
      }
      index += kBlock;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::atomic<int64_t> valuesRead{0};
  std::thread reader([&] {
    std::vector<float> dst(4096);
    int64_t index = 0;
    while (!done) {
      T_BigBuffer* buffer = ref.load();
      T_ChunkInfo info;
      const int n =
          BigBuf_ReadSamples(buffer, BIGBUF_READ_CATCH_UP, 4096, &index, &info, dst.data());
      if (n > 0) valuesRead += n;
      T_BigBufStatus status;
      BigBuf_GetStatus(buffer, &status);
      BigBuf_GetNcoFrequency(buffer);
      BigBuf_GetTimeOfOldestFrame(buffer);
    }
  });
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (int round = 0; Clock::now() < end; ++round) {
    switch (round % 4) {
      case 0:  // in place, other decimation and oscillator
        BigBuf_Setup(&ref, 1, -1, kRate, 1 + round % 7, 1000.0, 0.0, BIGBUF_REAL_TO_COMPLEX, 1,
                     16384);
        break;
      case 1:  // replaced: more values per frame
        BigBuf_Setup(&ref, 1, -1, kRate, 1, 0.0, 0.0, BIGBUF_REAL, 1, 16384 + round);
        break;
      case 2:
        BigBuf_Resize(ref.load(), 20000 + round);
        break;
      default:  // deleted and created again
        BigBuf_Delete(&ref);
        ref.store(BigBuf_Create(kRate, 1, 16384));
        break;
    }
    if (ref.load() != nullptr) ref.load()->Enabled.store(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  done = true;
  writer.join();
  reader.join();
  EXPECT_GT(blocksWritten.load(), 0);
  EXPECT_GT(valuesRead.load(), 0);
  // The buffer that is left works as before.
  BigBuf_Setup(&ref, 1, -1, kRate, 1, 0.0, 0.0, BIGBUF_REAL, 1, 16384);
  T_BigBuffer* buffer = ref.load();
  const int64_t start = buffer->WriteIndex.load();
  std::vector<float> block(kBlock);
  FillIndexed(block, 0);
  const T_ChunkInfo info = WriterBlock(0, kBlock);
  ASSERT_EQ(BigBuf_WriteSamples(buffer, 0, block.data(), kBlock, &info), 1);
  std::vector<float> dst(kBlock);
  int64_t index = start;
  ASSERT_EQ(BigBuf_ReadSamples(buffer, 0, kBlock, &index, nullptr, dst.data()), kBlock);
  EXPECT_EQ(dst, block);
  BigBuf_Delete(&ref);
}

}  // namespace
