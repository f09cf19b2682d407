/*
 * Runs the refined "now", the message ring and the disciplined scale from several threads at once
 * on the shared TIM_State. Violations are counted while the threads run and checked once they are
 * joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/clock.h"

namespace {

TEST(ClockThreads, NowFromManyThreadsStaysConsistent) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&wrong] {
      int64_t stopwatch = 0;
      TIM_StartStopwatch(&stopwatch);
      double first = TIM_GetCurrentUnixDateAndTime();
      for (int i = 0; i < 20000; ++i) {
        double now = TIM_GetCurrentUnixDateAndTime();
        // Refined "now" runs at most 1 s ahead of the system clock, never wildly off.
        if (now < first - 1.0 || now > first + 60.0) ++wrong;
      }
      if (TIM_ReadStopwatch_us(&stopwatch) < 0) ++wrong;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ClockThreads, RingReaderSeesWholeLinesInOrderWhileTheWriterWrites) {
  while (TIM_GetNextRingMessage()) {
  }
  constexpr int kLines = 20000;
  std::atomic<bool> done{false};
  std::thread writer([&done] {
    for (int i = 0; i < kLines; ++i) {
      TIM_PrintfToMessageRing(1703442605.0, "sequence %06d of the writer", i);
    }
    done = true;
  });
  int last = -1;
  int received = 0;
  int broken = 0;
  for (;;) {
    // Read before draining: once this is true, all lines are already written and the drain below
    // gets the last of them. Read afterwards, it could end the loop with lines still waiting.
    bool finished = done.load();
    while (const char* line = TIM_GetNextRingMessage()) {
      int sequence = -1;
      char tail[32] = "";
      // Two conversions and the tail word prove a whole line. Gaps in the sequence are allowed, as
      // a full ring drops lines, but repeats and steps back are not.
      if (std::sscanf(line, "2023-12-24 18:30:05.00 sequence %d of the %31s", &sequence, tail) !=
              2 ||
          std::string(tail) != "writer" || sequence <= last) {
        ++broken;
      }
      last = sequence;
      ++received;
    }
    if (finished) break;
    std::this_thread::yield();
  }
  writer.join();
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(last, kLines - 1);  // the newest line always survives
  EXPECT_GE(received, 15);      // at least the last 15 lines wait when the reader comes late
}

TEST(ClockThreads, SteeringAndReadersShareTheDisciplinedScale) {
  TIM_PrimaryTimeSource = 1;
  TIM_SetReferenceTime(1000.0);
  // An error beyond 120 s changes nothing but starts the steering's time base here.
  TIM_DisciplineClock(1000.0, -200.0);
  std::atomic<bool> done{false};
  std::thread soundThread([&done] {
    // The stamp runs 0.5 s ahead of the reference, so steering pulls the correction from 0 towards
    // -0.5 and stamp 0.0 maps to a time near 999.5 to 1000.
    for (int i = 1; i < 20000; ++i) TIM_DisciplineClock(1000.0 + i * 0.01, i * 0.01 + 0.5);
    done = true;
  });
  int outside = 0;
  while (!done.load()) {
    double t = TIM_ToDisciplinedTime(0.0);
    if (t < 999.0 || t > 1002.0) ++outside;
  }
  soundThread.join();
  TIM_PrimaryTimeSource = 0;
  TIM_SetReferenceTime(0.0);
  EXPECT_EQ(outside, 0);
}

}  // namespace
