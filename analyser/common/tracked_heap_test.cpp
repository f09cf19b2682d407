/*
 * Tests the tracked heap at two levels. The first group calls the allocator inside the test
 * process and inspects counters, block headers and guard bytes; since all those tests share one
 * heap, the ones that check counters compare with the count found at their start. The exit-report
 * group needs a process that ends, so each of its tests has RunHeapAndLogChild run a named
 * scenario in a child, then compares whole lines of the child's log after LogTexts has cut off the
 * time stamps.
 */
#include "analyser/common/tracked_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/test_child_run.h"

namespace {

// The header lies directly in front of the caller's bytes, so one T_UtlBlockHeader back from the
// pointer is the block's own header. Call it only while the block is live: after UTL_free the
// memory may no longer be readable.
int SlotOf(const void* block) { return (static_cast<const T_UtlBlockHeader*>(block) - 1)->slot; }

// The run log's lines without their "hh:mm:ss.t " prefix.
std::vector<std::string> LogTexts(const ChildRun& run) {
  bool unterminated = false;
  std::vector<std::string> texts;
  for (const std::string& line : SplitCrLfLines(run.log, &unterminated)) {
    // The prefix is 11 characters long (8 for the time, 2 for ".t", 1 blank). A shorter line is
    // kept whole, because substr throws when it starts behind the end.
    texts.push_back(line.size() >= 11 ? line.substr(11) : line);
  }
  EXPECT_FALSE(unterminated);
  return texts;
}

// Compares whole lines, so a message with extra text around it does not count.
int CountOf(const std::vector<std::string>& texts, const std::string& text) {
  int count = 0;
  for (const std::string& t : texts) count += t == text;
  return count;
}

TEST(TrackedHeap, BlocksAreAlignedAndGuardedForEverySize) {
  // The sizes lie on and around multiples of 8 and 16. Size 0 must still give a real block with
  // guards, and 4093 puts the guard at an odd address.
  for (int size : {0, 1, 7, 8, 15, 16, 17, 100, 4093}) {
    auto* bytes = static_cast<unsigned char*>(UTL_NamedMalloc("Sizes", size));
    ASSERT_NE(bytes, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 16, 0u) << size;
    // The guard starts right behind the bytes asked for, without padding: for size 17 it is at
    // offsets 17 and 18.
    EXPECT_EQ(bytes[size], 0x11) << size;
    EXPECT_EQ(bytes[size + 1], 0x22) << size;
    UTL_free(bytes);
  }
}

TEST(TrackedHeap, CountsLiveBlocksAndTheirBytes) {
  int blocksBefore = UTL_GetAllocatedBlockCount();
  int64_t bytesBefore = UTL_GetAllocatedBytes();
  void* a = UTL_NamedMalloc("CountA", 100);
  void* b = UTL_malloc(28);
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocksBefore + 2);
  // Counted are the bytes the callers asked for, 100 + 28 = 128, without headers and guards.
  EXPECT_EQ(UTL_GetAllocatedBytes(), bytesBefore + 128);
  UTL_free(a);
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocksBefore + 1);
  EXPECT_EQ(UTL_GetAllocatedBytes(), bytesBefore + 28);
  UTL_free(b);
  // Freeing null must leave the count as it is.
  UTL_free(nullptr);
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocksBefore);
}

TEST(TrackedHeap, FreedSlotIsHandedOutNext) {
  void* a = UTL_NamedMalloc("SlotA", 8);
  void* b = UTL_NamedMalloc("SlotB", 8);
  int slotOfA = SlotOf(a);
  UTL_free(a);
  // The slot just released has to be used again at once, although b is still live.
  void* c = UTL_NamedMalloc("SlotC", 8);
  EXPECT_EQ(SlotOf(c), slotOfA);
  UTL_free(b);
  UTL_free(c);
}

TEST(TrackedHeap, DamagedBlockIsTakenOutOfTheTableAndItsSlotReused) {
  int blocksBefore = UTL_GetAllocatedBlockCount();
  auto* bytes = static_cast<unsigned char*>(UTL_NamedMalloc("SigGenOut", 16));
  int slot = SlotOf(bytes);
  // The first byte behind the 16 asked for is the guard's 0x11. The write stays inside the heap's
  // own allocation, so it damages nothing but the guard.
  bytes[16] = 0;
  UTL_free(bytes);
  // A damaged guard must not keep the block in the table, or the count would stay one too high for
  // the rest of the process.
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocksBefore);
  void* next = UTL_malloc(16);
  EXPECT_EQ(SlotOf(next), slot);
  UTL_free(next);
}

TEST(TrackedHeap, TableCheckFindsDamagedHeadersAndEnds) {
  auto* first = static_cast<unsigned char*>(UTL_NamedMalloc("CheckA", 8));
  auto* second = static_cast<unsigned char*>(UTL_NamedMalloc("CheckB", 8));
  // 1 means that every live block is intact, so this also fails when an earlier test left a
  // damaged block behind.
  EXPECT_EQ(UTL_CheckAllBlocks(), 1);

  second[8] = 0x99;
  EXPECT_EQ(UTL_CheckAllBlocks(), 0);
  second[8] = 0x11;
  EXPECT_EQ(UTL_CheckAllBlocks(), 1);

  T_UtlBlockHeader* header = reinterpret_cast<T_UtlBlockHeader*>(second) - 1;
  int ownSlot = header->slot;
  // The second block's header now names the first block's slot, so the table entry and the header
  // no longer agree.
  header->slot = SlotOf(first);
  EXPECT_EQ(UTL_CheckAllBlocks(), 0);
  // The slot has to be put back before the block is freed, because UTL_free refuses a block whose
  // header leads to another block's entry.
  header->slot = ownSlot;
  EXPECT_EQ(UTL_CheckAllBlocks(), 1);
  UTL_free(first);
  UTL_free(second);
}

TEST(TrackedHeap, RefusesPointersItDidNotHandOut) {
  int blocksBefore = UTL_GetAllocatedBlockCount();
  // A pointer whose "header" names a slot outside the table, and one naming a free slot.
  alignas(16) unsigned char area[64] = {};
  // The area plays the header, and fake + 1 is the pointer a caller would hold.
  auto* fake = reinterpret_cast<T_UtlBlockHeader*>(area);
  fake->slot = -7;
  UTL_free(fake + 1);
  // The last slot is inside the table, but free as long as few blocks are live.
  fake->slot = UTL_MAX_BLOCKS - 1;
  UTL_free(fake + 1);
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocksBefore);
}

TEST(TrackedHeap, NegativeAndUntrackableSizesGiveNull) {
  int blocksBefore = UTL_GetAllocatedBlockCount();
  EXPECT_EQ(UTL_NamedMalloc("Negative", -1), nullptr);
  EXPECT_EQ(UTL_NamedMalloc("Negative", INT32_MIN), nullptr);
  // The largest int leaves no room for a header and guard in an int total, so the size has to be
  // refused before any sum is formed.
  EXPECT_EQ(UTL_malloc(2147483647), nullptr);
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocksBefore);
}

TEST(TrackedHeap, FullTableGivesNull) {
  std::vector<void*> blocks;
  // Blocks that are already live in this process occupy slots too, so only the remaining ones are
  // filled.
  int free = UTL_MAX_BLOCKS - UTL_GetAllocatedBlockCount();
  blocks.reserve(free);
  for (int i = 0; i < free; ++i) {
    // Blocks of size 0 fill the table with little memory.
    void* block = UTL_malloc(0);
    ASSERT_NE(block, nullptr) << i;
    blocks.push_back(block);
  }
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), UTL_MAX_BLOCKS);
  EXPECT_EQ(UTL_NamedMalloc("OneMore", 1), nullptr);
  // Frees one slot in the middle, so the next search has to find the only gap in a full table.
  UTL_free(blocks[1234]);
  void* again = UTL_NamedMalloc("OneMore", 1);
  EXPECT_NE(again, nullptr);
  // The new block takes the freed one's place in the list, so the loop below frees each block
  // exactly once.
  blocks[1234] = again;
  for (void* block : blocks) UTL_free(block);
}

TEST(TrackedHeapThreads, ConcurrentAllocationsStayIntactAndAreAllReturned) {
  int blocksBefore = UTL_GetAllocatedBlockCount();
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([t] {
      // Seeding with the thread number gives each worker its own sequence, the same in every run.
      std::mt19937 random(t);
      std::vector<unsigned char*> mine;
      for (int i = 0; i < 2000; ++i) {
        // Below 50 blocks about two draws in three allocate; at 50 the worker frees. Eight workers
        // thus hold at most 400 blocks at a time.
        if (mine.size() < 50 && random() % 3 != 0) {
          int size = static_cast<int>(random() % 200);
          auto* bytes = static_cast<unsigned char*>(UTL_NamedMalloc("Worker", size));
          // Fills exactly the bytes asked for, so if two blocks overlapped, one worker would
          // overwrite the other's header or guard.
          std::fill(bytes, bytes + size, static_cast<unsigned char>(t));
          mine.push_back(bytes);
        } else if (!mine.empty()) {
          UTL_free(mine.back());
          mine.pop_back();
        }
      }
      for (unsigned char* bytes : mine) UTL_free(bytes);
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(UTL_GetAllocatedBlockCount(), blocksBefore);
  EXPECT_EQ(UTL_CheckAllBlocks(), 1);
}

TEST(TrackedHeapExitReport, NamesTheFirstLeakedBlock) {
  ChildRun run = RunHeapAndLogChild("leak");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  // Must be an ASSERT, since the lines below index texts[0] to texts[4].
  ASSERT_EQ(texts.size(), 5u) << run.log;
  // rfind with position 0 is a test for a prefix; the rest of this line differs from run to run.
  EXPECT_EQ(texts[0].rfind("Logfile created on ", 0), 0u);
  EXPECT_EQ(texts[1], "ExitFunction: Checking memory nodes..");
  // The two blanks belong to the text: the singular has a blank where the plural has its "s".
  EXPECT_EQ(texts[2], "WARNING: Application didn't free 1 memory block  when quitting.");
  EXPECT_EQ(texts[3], "WARNING: Name of 1st non-freed block = \"PlotPts\" .");
  EXPECT_EQ(texts[4], "Reached last termination step; closing logfile.");
}

TEST(TrackedHeapExitReport, CountsThePeakWhenAllWereFreed) {
  ChildRun run = RunHeapAndLogChild("all-freed", 7);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  EXPECT_EQ(CountOf(texts, "Ok, all 7 dynamic memory blocks were freed."), 1) << run.log;
}

TEST(TrackedHeapExitReport, GuardOverwriteIsReportedWithItsTag) {
  ChildRun run = RunHeapAndLogChild("overrun");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  // The tag of 9 characters is kept as its first 8.
  EXPECT_EQ(CountOf(texts, "SERIOUS BUG in SigGenOu: end of alloc-block overwritten"), 1)
      << run.log;
  // The overwritten block still counts as freed, as in the in-process test of a damaged block.
  EXPECT_EQ(CountOf(texts, "Ok, all 1 dynamic memory blocks were freed."), 1) << run.log;

  run = RunHeapAndLogChild("overrun-untagged");
  texts = LogTexts(run);
  EXPECT_EQ(CountOf(texts, "SERIOUS BUG : end of alloc-block overwritten"), 1) << run.log;
}

TEST(TrackedHeapExitReport, EndOverrunsAreReportedAtMostTenTimes) {
  ChildRun run = RunHeapAndLogChild("overruns-at-exit", 12);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  // Twelve blocks are damaged but only ten lines appear, while the leak warning below still counts
  // all twelve.
  EXPECT_EQ(CountOf(texts, "Memory allocation error in Damaged: end of block exceeded"), 10);
  EXPECT_EQ(CountOf(texts, "WARNING: Application didn't free 12 memory blocks when quitting."), 1)
      << run.log;
}

TEST(TrackedHeapExitReport, CorruptedHeadersAreAllReported) {
  ChildRun run = RunHeapAndLogChild("headers-corrupted", 12);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  // Damaged headers have no such limit: twelve blocks give twelve lines.
  EXPECT_EQ(CountOf(texts, "Memory allocation error in Start: block START corrupted"), 12)
      << run.log;
}

TEST(TrackedHeapExitReport, BlockWithAForeignHeaderIsRefusedAndStaysLive) {
  ChildRun run = RunHeapAndLogChild("foreign-header");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  // The second block's header leads to slot 0, so the message names "First", the owner of that
  // slot, and not the block being freed.
  EXPECT_EQ(CountOf(texts,
                    "UTL_free: Failed to deallocate block #0, \"First\", but address in "
                    "header doesn't match"),
            1)
      << run.log;
  EXPECT_EQ(CountOf(texts, "WARNING: Name of 1st non-freed block = \"Second\" ."), 1) << run.log;
}

TEST(TrackedHeapExitReport, RefusedSizesAreLogged) {
  ChildRun run = RunHeapAndLogChild("refused-sizes");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  EXPECT_EQ(CountOf(texts, "UTL_NamedMalloc: refused a block of -5 bytes for \"Negative\""), 1)
      << run.log;
  // A block without a tag gets the message without its "for" part.
  EXPECT_EQ(CountOf(texts, "UTL_NamedMalloc: refused a block of 2147483647 bytes"), 1) << run.log;
}

TEST(TrackedHeapExitReport, NothingIsLoggedOrAllocatedAfterTheReport) {
  ChildRun run = RunHeapAndLogChild("after-exit");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> texts = LogTexts(run);
  // Guards the call of back() below, which is undefined on an empty vector.
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Reached last termination step; closing logfile.");
  EXPECT_EQ(CountOf(texts, "after the exit report"), 0);
}

}  // namespace
