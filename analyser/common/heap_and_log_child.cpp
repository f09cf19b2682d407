// A program that the tests of the tracked heap and the debug run log start as a child process:
// each scenario runs with a fresh allocator and run log, and its exit (or crash) is real.
//   heap_and_log_child <scenario> <log file> [count]

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/clock_source.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/tracked_heap.h"

namespace {

// 2023-12-24 12:34:56.789 UTC
int64_t FixedTime_ns() { return 1703421296789000000; }

int Leak() {
  UTL_NamedMalloc("PlotPts", 100);
  return 0;
}

int AllFreed(int count) {
  std::vector<void*> blocks;
  for (int i = 0; i < count; ++i) blocks.push_back(UTL_NamedMalloc("Block", 10 * i));
  for (void* block : blocks) UTL_free(block);
  // One more round that reuses the slots must not raise the peak.
  UTL_free(UTL_malloc(1));
  return 0;
}

int Overrun() {
  auto* bytes = static_cast<unsigned char*>(UTL_NamedMalloc("SigGenOut", 16));
  bytes[16] = 0;  // the first guard byte
  UTL_free(bytes);
  return 0;
}

int OverrunUntagged() {
  auto* bytes = static_cast<unsigned char*>(UTL_NamedMalloc(nullptr, 4));
  bytes[5] = 0;  // the second guard byte
  UTL_free(bytes);
  return 0;
}

// Blocks damaged behind their end and left allocated: the exit check reports at most 10.
int OverrunsAtExit(int count) {
  for (int i = 0; i < count; ++i) {
    auto* bytes = static_cast<unsigned char*>(UTL_NamedMalloc("Damaged", 8));
    bytes[8] = 0xFF;
  }
  return 0;
}

// Blocks whose headers no longer name their slots: every one is reported at exit.
int HeadersCorrupted(int count) {
  for (int i = 0; i < count; ++i) {
    void* block = UTL_NamedMalloc("Start", 8);
    (static_cast<T_UtlBlockHeader*>(block) - 1)->slot = 999999;
  }
  return 0;
}

// A block whose header names another, occupied slot.
int ForeignHeader() {
  void* first = UTL_NamedMalloc("First", 8);
  void* second = UTL_NamedMalloc("Second", 8);
  T_UtlBlockHeader* header = static_cast<T_UtlBlockHeader*>(second) - 1;
  int ownSlot = header->slot;
  header->slot = (static_cast<T_UtlBlockHeader*>(first) - 1)->slot;
  UTL_free(second);
  UTL_free(first);
  header->slot = ownSlot;  // still live, so the exit report names it
  return 0;
}

int RefusedSizes() {
  void* negative = UTL_NamedMalloc("Negative", -5);
  void* huge = UTL_NamedMalloc(nullptr, 2147483647);
  return negative == nullptr && huge == nullptr ? 0 : 3;
}

int ThreadedLines(int threads, int linesPerThread) {
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([t, linesPerThread] {
      for (int i = 0; i < linesPerThread; ++i) DEBUG_Printf("thread %d line %d", t, i);
    });
  }
  for (std::thread& writer : writers) writer.join();
  return 0;
}

int AbortAfter(int lines) {
  for (int i = 0; i < lines; ++i) DEBUG_Printf("line %d before the crash", i);
  std::abort();
}

int LongLine() {
  std::string text(5000, 'x');
  DEBUG_Printf("%s", text.c_str());
  DEBUG_Printf("after the long line");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string scenario = argv[1];
  const char* logFile = argv[2];
  int count = argc > 3 ? std::atoi(argv[3]) : 0;

  if (scenario == "before-init") {
    DEBUG_StartLogfile(logFile);  // its first line is lost: the allocator is not initialised
    DEBUG_Printf("lost");
    UTL_Init();
    DEBUG_Printf("kept");
    return 0;
  }
  static const T_ClockSource fixedClock = {FixedTime_ns, TIM_GetClockSource().readCounter,
                                           TIM_GetClockSource().readCounterFrequency,
                                           TIM_GetClockSource().setSystemTime_ns};
  if (scenario == "fixed-time") TIM_SetClockSource(&fixedClock);
  UTL_Init();
  DEBUG_StartLogfile(logFile);

  if (scenario == "fixed-time") {
    DEBUG_Printf("at a fixed time");
    return 0;
  }
  if (scenario == "leak") return Leak();
  if (scenario == "all-freed") return AllFreed(count);
  if (scenario == "overrun") return Overrun();
  if (scenario == "overrun-untagged") return OverrunUntagged();
  if (scenario == "overruns-at-exit") return OverrunsAtExit(count);
  if (scenario == "foreign-header") return ForeignHeader();
  if (scenario == "headers-corrupted") return HeadersCorrupted(count);
  if (scenario == "refused-sizes") return RefusedSizes();
  if (scenario == "threads") return ThreadedLines(8, 1000);
  if (scenario == "abort") return AbortAfter(count);
  if (scenario == "long-line") return LongLine();
  if (scenario == "after-exit") {
    ExitFunction();
    DEBUG_Printf("after the exit report");
    UTL_free(UTL_malloc(4));
    return UTL_malloc(4) == nullptr ? 0 : 3;
  }
  return 2;
}
