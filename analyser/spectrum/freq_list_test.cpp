// The frequency list's storage: entries walked in frequency order whatever order they came in,
// equal frequencies in their order, lookups by id and by frequency, and many blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/spectrum/freq_list.h"

namespace {

class FreqList : public ::testing::Test {
 protected:
  void SetUp() override {
    UTL_Init();
    FreqList_Free();
  }
  void TearDown() override { FreqList_Free(); }

  // Adds entries of the frequencies (kHz), numbering them in the order given.
  void Add(const std::vector<double>& kHz) {
    for (double f : kHz) {
      T_FreqListEntry entry{};
      entry.frequency = f * 1000;
      T_FreqListEntry* stored = FreqList_AddEntry(&entry);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->id, -1);
      stored->id = next_++;
    }
  }
  // (kHz, id) in walking order, with the backward links checked on the way.
  std::vector<std::pair<double, int>> Walk() {
    std::vector<std::pair<double, int>> walked;
    const T_FreqListEntry* previous = nullptr;
    for (const T_FreqListEntry* e = FreqList_GetFirst(); e; e = FreqList_GetNext(e)) {
      EXPECT_EQ(e->previous, previous);
      walked.emplace_back(e->frequency / 1000, e->id);
      previous = e;
    }
    return walked;
  }

  int next_ = 0;
};

using Walked = std::vector<std::pair<double, int>>;

TEST_F(FreqList, EntriesAreWalkedInFrequencyOrder) {
  Add({300, 100, 200});
  EXPECT_EQ(Walk(), (Walked{{100, 1}, {200, 2}, {300, 0}}));
  FreqList_Free();
  next_ = 0;
  Add({100, 50, 200, 100, 50});  // equal frequencies keep their order
  EXPECT_EQ(Walk(), (Walked{{50, 1}, {50, 4}, {100, 0}, {100, 3}, {200, 2}}));
}

TEST_F(FreqList, LookupsByIdAndByFrequency) {
  EXPECT_EQ(FreqList_GetFirst(), nullptr);
  EXPECT_EQ(FreqList_FindAtOrAbove(0), nullptr);
  Add({7100, 6000, 9500, 7100});
  EXPECT_EQ(FreqList_FindById(2)->frequency, 9500e3);
  EXPECT_EQ(FreqList_FindById(17), nullptr);
  EXPECT_EQ(FreqList_FindAtOrAbove(6000e3)->id, 1);
  EXPECT_EQ(FreqList_FindAtOrAbove(6000.001e3)->id, 0);  // the first of the two at 7100 kHz
  EXPECT_EQ(FreqList_FindAtOrAbove(9500.5e3), nullptr);
  EXPECT_EQ(FreqList_GetNext(nullptr), nullptr);
}

TEST_F(FreqList, ManyEntriesFillBlocksAndAreFreedTogether) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> kHz(1, 40);
  std::vector<double> frequencies(250);
  for (double& f : frequencies) f = kHz(random);
  Add(frequencies);
  Walked expected;
  for (int i = 0; i < 250; ++i) expected.emplace_back(frequencies[i], i);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  EXPECT_EQ(Walk(), expected);
  int blocks = 0;
  for (T_FreqListBlock* b = FreqListState.firstBlock; b; b = b->nextBlock) ++blocks;
  EXPECT_EQ(blocks, 3);
  FreqList_Free();
  EXPECT_EQ(FreqList_GetFirst(), nullptr);
  EXPECT_EQ(FreqListState.firstBlock, nullptr);
}

}  // namespace
