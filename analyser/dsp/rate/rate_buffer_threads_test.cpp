// The rate buffers with their writer and reader on different threads. Built once more
// under ThreadSanitizer; RATE_STRESS_SECONDS sets the length of the streaming runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "analyser/dsp/rate/decimating_buffer.h"
#include "analyser/dsp/rate/sinc_resampler.h"
#include "analyser/dsp/rate/upsampling_buffer.h"
#include "analyser/testing/ring_stress.h"

namespace {

double RunSeconds() { return StressSeconds("RATE_STRESS_SECONDS"); }

constexpr double kWriterRate = 192000.0;

T_ChunkInfo WriterBlock(int64_t index, uint32_t points, double rate = kWriterRate) {
  T_ChunkInfo info = StressBlockInfo(index, points, rate);
  info.ValidityFlags = 0x1E;
  return info;
}

struct ReaderReport {
  int64_t pointsRead = 0;
  int64_t wrongValues = 0;
  int64_t wrongRecords = 0;
  int64_t beyondPublished = 0;
  int64_t wrongTimes = 0;
  int64_t skips = 0;
};

// A writer at 192 kS/s (blocks of 10 ms) and a reader that now and then falls asleep for
// longer than the ring holds.
TEST(DecimatingBufferThreads, WriterAt192kAndALaggingReader) {
  constexpr int kRingPoints = 65536;  // 0.34 s
  constexpr int kBlock = 1920;
  auto buffer = std::make_unique<CSoundDecimatingBuffer>();
  ASSERT_TRUE(buffer->Init(kRingPoints, kWriterRate, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  const double seconds = RunSeconds();
  StressWriter writer(seconds, std::chrono::milliseconds(10),
                      IndexedBlocks(kBlock, [&](const std::vector<float>& block, int64_t first) {
                        const T_ChunkInfo info = WriterBlock(first, kBlock);
                        buffer->EnterSamples(block.data(), nullptr, DECBUF_REAL_IN_REAL_OUT, &info);
                        return true;
                      }));

  ReaderReport report;
  std::thread reader([&] {
    std::vector<float> values(8192);
    int64_t index = 0;
    int round = 0;
    while (!writer.done()) {
      ++round;
      if (round % 400 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(450));
      // Now and then read the oldest points, the ones the writer overwrites next.
      if (round % 7 == 0) index = buffer->GetOldestIndex();
      T_ChunkInfo info;
      ChunkInfo_Init(&info);
      const int64_t before = index;
      const int n = buffer->GetSamples(static_cast<int>(values.size()), &index, values.data(),
                                       nullptr, &info);
      const int64_t published = buffer->GetTotalSampleCount();
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        continue;
      }
      const int64_t first = index - n;
      if (first != before) ++report.skips;
      if (index > published) ++report.beyondPublished;
      if (info.SampleIndex != first || info.NrSamplePoints != static_cast<uint32_t>(n))
        ++report.wrongRecords;
      if (!IsTimeOfSample(info.UnixDateAndTime, first, kWriterRate)) ++report.wrongTimes;
      // The time of a point still in the ring (the writer may move on meanwhile).
      const long double stamp = buffer->GetTimestampOfIndex(first);
      if (buffer->GetTotalSampleCount() - first <= kRingPoints &&
          !IsTimeOfSample(stamp, first, kWriterRate)) {
        ++report.wrongTimes;
      }
      report.wrongValues += CountWrongValues(values.data(), n, first);
      report.pointsRead += n;
    }
  });
  writer.join();
  reader.join();
  std::printf("read %lld points, %lld skips, %lld overruns\n",
              static_cast<long long>(report.pointsRead), static_cast<long long>(report.skips),
              static_cast<long long>(buffer->GetOverrunCount()));

  EXPECT_GT(report.pointsRead, static_cast<int64_t>(seconds * kWriterRate / 3));
  EXPECT_EQ(report.wrongValues, 0);
  EXPECT_EQ(report.wrongRecords, 0);
  EXPECT_EQ(report.beyondPublished, 0);
  EXPECT_EQ(report.wrongTimes, 0);
  if (seconds >= 1.0) {
    // Every nap of the reader outlasts the ring: each one is counted as an overrun.
    EXPECT_GT(report.skips, 0);
    EXPECT_GE(buffer->GetOverrunCount(), report.skips);
  }
}

// A writer as fast as it can go and a reader that always reads the oldest points, which
// the writer is about to overwrite: values the writer overtook during the copy are never
// handed out.
TEST(DecimatingBufferThreads, OvertakenReadsAreRetried) {
  constexpr int kRingPoints = 4096;
  constexpr int kBlock = 256;
  auto buffer = std::make_unique<CSoundDecimatingBuffer>();
  ASSERT_TRUE(buffer->Init(kRingPoints, kWriterRate, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  StressWriter writer(RunSeconds() / 2, std::chrono::microseconds(0),
                      IndexedBlocks(kBlock, [&](const std::vector<float>& block, int64_t first) {
                        const T_ChunkInfo info = WriterBlock(first, kBlock);
                        buffer->EnterSamples(block.data(), nullptr, DECBUF_REAL_IN_REAL_OUT, &info);
                        return true;
                      }));
  int64_t wrongValues = 0;
  int64_t reads = 0;
  std::vector<float> values(kRingPoints);
  while (!writer.done()) {
    int64_t index = buffer->GetOldestIndex();
    const int n = buffer->GetSamples(kRingPoints / 4, &index, values.data(), nullptr, nullptr);
    wrongValues += CountWrongValues(values.data(), n, index - n);
    reads += n > 0;
  }
  writer.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(wrongValues, 0);
  EXPECT_GT(buffer->GetOverrunCount(), 0);
}

// Readers keep reading while the writer's thread sets the buffer up again and frees it:
// the ring is replaced only when no call is inside.
TEST(DecimatingBufferThreads, InitAndFreeWaitForReaders) {
  auto buffer = std::make_unique<CSoundDecimatingBuffer>();
  ASSERT_TRUE(buffer->Init(4096, kWriterRate, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
  std::atomic<bool> done{false};
  std::atomic<int64_t> wrongValues{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      std::vector<float> values(1024);
      int64_t index = 0;
      while (!done) {
        const int n = buffer->GetSamples(1024, &index, values.data(), nullptr, nullptr);
        if (n == -1) index = 0;  // the index space restarted
        wrongValues += CountWrongValues(values.data(), n, index - n);
        buffer->GetTimestampOfIndex(index);
        buffer->GetBufferSeconds();
      }
    });
  }
  std::vector<float> block(512);
  for (int round = 0; round < 200; ++round) {
    const int ringPoints = 1024 << (round % 4);
    if (round % 7 == 6) {
      buffer->FreeBuffer();
      continue;
    }
    ASSERT_TRUE(buffer->Init(ringPoints, kWriterRate, 1, 0.0, DECBUF_REAL_IN_REAL_OUT, 1));
    for (int64_t index = 0; index < 4 * 512; index += 512) {
      FillIndexed(block, index);
      const T_ChunkInfo info = WriterBlock(index, 512);
      buffer->EnterSamples(block.data(), nullptr, DECBUF_REAL_IN_REAL_OUT, &info);
    }
  }
  done = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(wrongValues, 0);
}

// Producer and consumer of the upsampling buffer: nothing lost, nothing repeated, and a
// consumer that takes everything there is gets the record of the last block with it.
TEST(UpsamplingBufferThreads, ProducerAndConsumer) {
  auto buffer = std::make_unique<CSoundUpsamplingBuffer>();
  ASSERT_TRUE(buffer->Init(4000, 48000.0f, 1, 0.0f, 0, 1));
  std::atomic<int64_t> produced{0};
  std::mt19937 random(18);
  std::vector<float> block(600);
  int64_t index = 0;
  StressWriter producer(RunSeconds() / 2, std::chrono::microseconds(0), [&] {
    const int free = buffer->GetFreeSpace();
    const int n = std::min<int>(free, 1 + static_cast<int>(random() % 600));
    if (n <= 0) {
      std::this_thread::yield();
      return true;
    }
    FillIndexed(block, index);
    T_ChunkInfo info = WriterBlock(index, static_cast<uint32_t>(n));
    info.AuxValue1 = static_cast<double>(index + n);  // end of the block
    if (buffer->EnterSamples(block.data(), n, 0, &info) != n) return false;
    index += n;
    produced = index;
    return true;
  });

  int64_t expected = 0;
  int64_t wrongValues = 0;
  int64_t wrongRecords = 0;
  std::vector<float> values(8000);
  for (;;) {
    const bool finished = producer.done();
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    const int n = buffer->GetSamples(static_cast<int>(values.size()), 0, 0, values.data(), &info);
    wrongValues += CountWrongValues(values.data(), n, expected);
    expected += n;
    if (n > 0 && info.AuxValue1 != static_cast<double>(expected)) ++wrongRecords;
    if (n == 0 && finished) break;
  }
  producer.join();
  EXPECT_EQ(expected, produced);
  EXPECT_GT(expected, 1000);
  EXPECT_EQ(wrongValues, 0);
  EXPECT_EQ(wrongRecords, 0);
  EXPECT_EQ(buffer->GetDroppedCount(), 0);
}

// Free and Init from the settings thread while the sound thread enters and reads.
TEST(ResamplerThreads, FreeAndInitWaitForTheSoundThread) {
  auto resampler = std::make_unique<T_Resampler>();
  Resampler_Init(resampler.get(), 48000.0, 2, 4096);
  std::atomic<bool> done{false};
  std::thread sound([&] {
    std::vector<float> left(1024, 0.25f);
    std::vector<float> right(1024, -0.25f);
    std::vector<float> outLeft(4096);
    std::vector<float> outRight(4096);
    int64_t index = 0;
    while (!done) {
      T_ChunkInfo info = WriterBlock(index, 1024, 48000.0);
      Resampler_ProcessTimestamped(resampler.get(), left.data(), right.data(), &info);
      T_ChunkInfo out;
      ChunkInfo_Init(&out);
      out.MaxSamplePoints = 4096;
      Resampler_ReadSamples(resampler.get(), outLeft.data(), outRight.data(), 4096, &out);
      index += 1024;
    }
  });
  for (int round = 0; round < 100; ++round) {
    if (round % 3 == 2) {
      Resampler_Free(resampler.get());
    } else {
      Resampler_Init(resampler.get(), 48000.0, 1 + round % 2, 2048 << (round % 3));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  done = true;
  sound.join();
  Resampler_Free(resampler.get());
  EXPECT_FALSE(Resampler_IsValid(resampler.get()));
}

}  // namespace
