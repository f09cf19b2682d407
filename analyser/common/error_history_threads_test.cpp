/*
 * Eight threads write 4000 numbered lines each while this thread reads with pauses, so that the
 * ring fills now and then. Each writer's numbers must rise, and the lines received plus the counts
 * in the notices must add up to 32000.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "analyser/common/error_history.h"

namespace {

TEST(ErrorHistoryThreads, EightWritersKeepTheirOrderAndLoseNothingUncounted) {
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
  constexpr int kWriters = 8;
  constexpr int kLinesEach = 4000;
  std::atomic<int> writersDone{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w, &writersDone] {
      for (int i = 0; i < kLinesEach; ++i) ErrorHistory_AddMessage(5, 0, 0, "w%d n%d", w, i);
      ++writersDone;
    });
  }
  std::vector<int> last(kWriters, -1);
  long received = 0, lost = 0, broken = 0;
  bool finished = false;
  while (!finished) {
    finished = writersDone.load() == kWriters;  // read once more after the last write
    while (ErrorHistory_GetNextEntry(&entry)) {
      int writer = -1, sequence = -1, count = 0;
      // A notice begins with a number and not with "w", so it fails this pattern and is read by
      // the next one.
      if (std::sscanf(entry.text, "w%d n%d", &writer, &sequence) == 2 && writer >= 0 &&
          writer < kWriters) {
        // Gaps are allowed, since lines may be lost; a repeated or smaller number is not.
        if (sequence <= last[writer]) ++broken;
        last[writer] = sequence;
        ++received;
      } else if (std::sscanf(entry.text, "%d message(s) lost", &count) == 1) {
        lost += count;
      } else {
        ++broken;
      }
    }
    // A slow reader, as the debug window's timer is, so that the ring fills at times.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(received + lost, long{kWriters} * kLinesEach);
  EXPECT_GT(lost, 0) << "the reader never fell behind: the test proved nothing about a full ring";
  // More than can wait at once, so slots were used again.
  EXPECT_GT(received, 63);
}

}  // namespace
