// The spectrum buffer in RAM: sizing, the ring, reading by index, walking and searching by time.
#include "analyser/spectrum/spectrum_buffer.h"

#include <gtest/gtest.h>

#include <memory>

#include "analyser/spectrum/spectrum_test_support.h"

namespace {

constexpr int64_t kMiB = 1 << 20;

// A buffer without a file; records go in through Store.
struct RamBuffer {
  explicit RamBuffer(int64_t ramBytes, int maxBins = 16) {
    buffer.Allocate(ramBytes, nullptr, SPEC_DT_FLOAT_ARRAY, maxBins, 0, 0);
  }
  // Stores a numbered record of `bins` bins with the given tag; gives the index it got.
  int64_t Store(int64_t tag, int bins) {
    T_SPECTRUM* s = MakeNumberedSpectrum(tag, bins);
    buffer.AddSpectrum(s);
    int64_t index = s->llRunningIndex;
    DeleteSpectrum(&s);
    return index;
  }
  void StoreOfType(int dataType, double time) {
    T_SPECTRUM* s = NewSpectrum(dataType, 0, 4);
    s->dblUnixTime = time;
    buffer.AddSpectrum(s);
    DeleteSpectrum(&s);
  }
  bool Holds(int64_t index, int64_t tag) {
    T_SPECTRUM* copy = NewDefaultSpectrum();
    bool ok = buffer.GetSpectrum(index, &copy) == 1 && HoldsNumberedValues(copy, tag);
    DeleteSpectrum(&copy);
    return ok;
  }
  CSpectrumBuffer buffer;
};

TEST(SpectrumBuffer, RamAndPointerTableAreSizedWithinTheirLimits) {
  struct Case {
    int64_t ram;
    int maxBins;
    int memoryKB;      // ring + pointer table
    int64_t capacity;  // pointer-table length without a file
  } cases[] = {
      {1 * kMiB, 2048, 5 * 1024 + (627 * 8 + 1023) / 1024, 627},            // raised to 5 MiB
      {2000 * kMiB, 2048, 1024 * 1024 + (10000 * 8 + 1023) / 1024, 10000},  // capped at 1 GiB
      {0, 0x4000, 5 * 1024 + 1, 80},                                        // ceil(5 MiB / 65,712)
      {0, 16, 5 * 1024 + (10000 * 8 + 1023) / 1024, 10000},
      {0, 0x400000, 32 * 1024 + 1, 10},  // two records of 16 MiB; ten pointers at least
  };
  for (const Case& c : cases) {
    CSpectrumBuffer buffer;
    ASSERT_EQ(buffer.Allocate(c.ram, nullptr, SPEC_DT_FLOAT_ARRAY, c.maxBins, 0, 0), 1);
    EXPECT_EQ(buffer.GetCapacity(), c.capacity) << c.ram << " " << c.maxBins;
    EXPECT_EQ(buffer.GetMemoryUsageKB(), c.memoryKB) << c.ram << " " << c.maxBins;
  }
  EXPECT_EQ(SpectrumCalcSize(SPEC_DT_FLOAT_ARRAY, 0, 0x4000), 65712);
}

TEST(SpectrumBuffer, StoredRecordsAreReadBackByIndexAndTheCallerKeepsItsRecord) {
  RamBuffer ram(0);
  EXPECT_EQ(ram.buffer.GetLatestIndex(), -1);
  T_SPECTRUM* mine = MakeNumberedSpectrum(40, 8);
  mine->llRunningIndex = 1234;
  ram.buffer.AddSpectrum(mine);
  EXPECT_EQ(mine->llRunningIndex, 0) << "the caller's record learns its index";
  EXPECT_TRUE(HoldsNumberedValues(mine, 40));
  DeleteSpectrum(&mine);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(ram.Store(40 + i, 8 + i), i);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(ram.Holds(i, 40 + i)) << i;
  EXPECT_EQ(ram.buffer.GetLatestIndex(), 9);
  EXPECT_EQ(ram.buffer.GetHeadIndex(), 9);
  EXPECT_EQ(ram.buffer.GetOldestIndex(), 0);
  EXPECT_EQ(ram.buffer.GetNumAvailable(), 10);

  T_SPECTRUM* copy = NewDefaultSpectrum();
  EXPECT_EQ(ram.buffer.GetSpectrum(10, &copy), 0) << "the next index is not stored yet";
  EXPECT_EQ(ram.buffer.GetSpectrum(-1, &copy), 0);
  T_SPECTRUM* none = nullptr;
  EXPECT_EQ(ram.buffer.GetSpectrum(3, &none), 0) << "the caller must hold a valid record";
  DeleteSpectrum(&copy);

  T_SPECTRUM* invalid = MakeNumberedSpectrum(1, 4);
  invalid->dwMagic = 0;
  ram.buffer.AddSpectrum(invalid);
  EXPECT_EQ(ram.buffer.GetLatestIndex(), 9) << "an invalid record is not stored";
  invalid->dwMagic = SPECTRUM_MAGIC;
  DeleteSpectrum(&invalid);
}

TEST(SpectrumBuffer, RecordThatWouldFillTheRestOfTheRingWrapsToItsStart) {
  // A ring of 5 MiB: records of 1 MiB - 176 bytes of values take slots of exactly 1 MiB, so
  // the fifth would end exactly at the end of the ring and goes to offset 0 instead.
  RamBuffer ram(0, 0x40000);
  const int bins = static_cast<int>((kMiB - SPECTRUM_FRAME_SIZE) / 4);
  for (int i = 0; i < 4; ++i) ram.Store(i, bins);
  EXPECT_EQ(ram.buffer.GetNumAvailable(), 4);
  ram.Store(4, bins);
  EXPECT_FALSE(ram.Holds(0, 0)) << "record 0 lay where record 4 went";
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(ram.Holds(i, i)) << i;
  EXPECT_EQ(ram.buffer.GetOldestIndex(), 1);
}

TEST(SpectrumBuffer, LargeRecordDropsEverySmallRecordItOverlaps) {
  // Records of 448 bins take 1968 bytes; the 5 MiB ring holds 2664 of them and the pointer
  // table 2665. After 4000 records the second lap has reached 1336 * 1968 bytes, and a record of
  // 1 MiB written there lies over the first lap's records 1336 .. 1868.
  const int smallBins = 448;
  const int64_t small = SpectrumCalcSize(SPEC_DT_FLOAT_ARRAY, 1, smallBins);
  ASSERT_EQ(small, 1968);
  RamBuffer ram(0, smallBins);
  for (int i = 0; i < 4000; ++i) ram.Store(i, smallBins);
  const int64_t perLap = (5 * kMiB) / small;
  const int64_t writeOffset = (4000 - perLap) * small;
  EXPECT_EQ(ram.buffer.GetOldestIndex(), 4000 - perLap);
  const int64_t large = SpectrumCalcSize(SPEC_DT_FLOAT_ARRAY, 1, 0x40000);
  ram.Store(4000, 0x40000);
  const int64_t lastDropped = (writeOffset + large - 1) / small;
  EXPECT_EQ(lastDropped, 1868);
  EXPECT_EQ(ram.buffer.GetOldestIndex(), lastDropped + 1);
  for (int64_t i : {int64_t{1336}, int64_t{1500}, lastDropped}) EXPECT_FALSE(ram.Holds(i, i)) << i;
  for (int64_t i = lastDropped + 1; i <= 4000; ++i) ASSERT_TRUE(ram.Holds(i, i)) << i;
}

TEST(SpectrumBuffer, RecordsOfMixedSizesOverManyLapsReadBackWhileTheyAreHeld) {
  // Sizes from a few bins to 1 MiB in a fixed shuffle, over about 25 laps of the 5 MiB ring:
  // every record the buffer still names must read back whole, and the records it names are the
  // latest ones without a gap.
  const int sizes[] = {16, 0x40000, 300, 5000, 16, 40000, 300, 0x20000, 16, 5000, 300, 16};
  RamBuffer ram(0, 300);  // a pointer table of 3810: the ring's room decides
  for (int i = 0; i < 600; ++i) {
    ASSERT_EQ(ram.Store(i, sizes[(i * 7) % std::size(sizes)]), i);
    const int64_t oldest = ram.buffer.GetOldestIndex();
    ASSERT_EQ(ram.buffer.GetNumAvailable(), i - oldest + 1) << i;
    if (i % 5 != 0) continue;
    for (int64_t k = oldest; k <= i; ++k) ASSERT_TRUE(ram.Holds(k, k)) << k << " after " << i;
  }
  EXPECT_LT(ram.buffer.GetOldestIndex(), 590) << "the ring holds more than the last few";
}

TEST(SpectrumBuffer, FullPointerTableDropsTheOldestRecord) {
  RamBuffer ram(0, 0x400000);  // ten pointers for records of up to 16 MiB
  ASSERT_EQ(ram.buffer.GetCapacity(), 10);
  for (int i = 0; i < 25; ++i) ram.Store(i, 4);
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(ram.Holds(i, i)) << i;
  for (int i = 15; i < 25; ++i) EXPECT_TRUE(ram.Holds(i, i)) << i;
  EXPECT_EQ(ram.buffer.GetOldestIndex(), 15);
  EXPECT_EQ(ram.buffer.GetNumAvailable(), 10);
  EXPECT_EQ(ram.buffer.GetFirstRamIndex(), 15);
}

TEST(SpectrumBuffer, NextSpectrumSkipsTextLabelsAndStopsAtAnUnusedRecord) {
  RamBuffer ram(0);
  ram.StoreOfType(SPEC_DT_FLOAT_ARRAY, 1.0);    // 0
  ram.StoreOfType(SPEC_DT_TEXT_MESSAGE, 2.0);   // 1
  ram.StoreOfType(SPEC_DT_TEXT_MESSAGE, 3.0);   // 2
  ram.StoreOfType(SPEC_DT_COMPLEX_ARRAY, 4.0);  // 3
  ram.StoreOfType(SPEC_DT_UNUSED, 5.0);         // 4
  ram.StoreOfType(SPEC_DT_FLOAT_ARRAY, 6.0);    // 5
  EXPECT_EQ(ram.buffer.GetHeadIndex(), 5);
  int64_t index = 0;
  T_SPECTRUM* s = ram.buffer.GetNextSpectrum(&index);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dblUnixTime, 1.0);
  EXPECT_EQ(index, 1);
  s = ram.buffer.GetNextSpectrum(&index);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dblUnixTime, 4.0) << "both labels passed";
  EXPECT_EQ(index, 4);
  EXPECT_EQ(ram.buffer.GetNextSpectrum(&index), nullptr) << "type 0 stops the walk";
  EXPECT_EQ(index, 4);
  index = 5;
  ASSERT_NE(ram.buffer.GetNextSpectrum(&index), nullptr);
  EXPECT_EQ(index, 6);
  EXPECT_EQ(ram.buffer.GetNextSpectrum(&index), nullptr) << "nothing newer yet";
  index = 60;
  s = ram.buffer.GetNextSpectrum(&index);
  ASSERT_NE(s, nullptr) << "an index far beyond becomes the head";
  EXPECT_EQ(s->dblUnixTime, 6.0);
  index = -7;
  s = ram.buffer.GetNextSpectrum(&index);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dblUnixTime, 1.0) << "an index below the oldest becomes the oldest";
}

TEST(SpectrumBuffer, TimeSearchOfTheRamAfterTheRingWrapped) {
  RamBuffer ram(0, 0x400000);                    // ten pointers
  for (int i = 0; i < 37; ++i) ram.Store(i, 4);  // times 1000 .. 1036; RAM holds 27 .. 36
  struct Case {
    double time;
    double found;
  } cases[] = {
      {1030.0, 1030.0},
      {1027.0, 1027.0},
      {1034.0, 1034.0},
      {1031.5, 1031.0},  // between two: the earlier neighbour
      {900.0, 1027.0},   // before the oldest: the oldest RAM record at best
      // The search never looks at the head itself, so the newest time finds its neighbour.
      {1036.0, 1035.0},
      {5000.0, 1035.0},
  };
  for (const Case& c : cases) {
    T_SPECTRUM* s = ram.buffer.FindSpectrumByTime(c.time);
    ASSERT_NE(s, nullptr) << c.time;
    EXPECT_EQ(s->dblUnixTime, c.found) << c.time;
    EXPECT_EQ(ram.buffer.FindIndexByTime(c.time), static_cast<int64_t>(c.found) - 1000) << c.time;
  }
  RamBuffer single(0);
  single.Store(0, 4);
  EXPECT_EQ(single.buffer.FindSpectrumByTime(1000.0), nullptr) << "one record gives no range";
  EXPECT_EQ(single.buffer.FindIndexByTime(1000.0), 0);
}

TEST(SpectrumBuffer, LayoutCodeCountsTheChannelsDeliveredInTurn) {
  struct Case {
    int channels[3];
    int code;
  } cases[] = {{{0, 0, 0}, 1}, {{0, 1, 0}, 2}, {{1, 1, 2}, 2}, {{0, 1, 2}, 4}};
  for (const Case& c : cases) {
    RamBuffer ram(0);
    for (int channel : c.channels) {
      T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 4);
      s->iChannel = channel;
      ram.buffer.AddSpectrum(s);
      DeleteSpectrum(&s);
    }
    T_SPECTRUM* label = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 0, 0);
    label->iChannel = 7;
    ram.buffer.AddSpectrum(label);  // a label leaves the history alone
    DeleteSpectrum(&label);
    EXPECT_EQ(ram.buffer.GetLayoutCode(), c.code);
  }
}

TEST(SpectrumBuffer, ClearAndReallocationRestartTheIndicesWithAnEmptyRam) {
  RamBuffer ram(0);
  for (int i = 0; i < 5; ++i) ram.Store(i, 4);
  EXPECT_EQ(ram.buffer.Clear(), 1);
  EXPECT_EQ(ram.buffer.GetLatestIndex(), -1);
  EXPECT_EQ(ram.buffer.GetHeadIndex(), 4) << "the head index stays";
  EXPECT_EQ(ram.Store(100, 4), 0);
  EXPECT_TRUE(ram.Holds(0, 100));
  EXPECT_FALSE(ram.Holds(1, 1));

  for (int i = 1; i < 5; ++i) ram.Store(100 + i, 4);
  ASSERT_EQ(ram.buffer.Allocate(0, nullptr, SPEC_DT_FLOAT_ARRAY, 16, 0, 0), 1);  // same sizes
  EXPECT_EQ(ram.buffer.GetLatestIndex(), -1);
  EXPECT_FALSE(ram.Holds(0, 100)) << "records of the old index sequence are gone";
  EXPECT_EQ(ram.Store(7, 4), 0);
  EXPECT_TRUE(ram.Holds(0, 7));
  ram.buffer.SetHeadIndex(0);
  EXPECT_EQ(ram.buffer.GetHeadIndex(), 0);

  ram.buffer.Free();
  EXPECT_EQ(ram.buffer.GetMemoryUsageKB(), 0);
  EXPECT_EQ(ram.Store(8, 4), 0) << "nothing is stored without memory";
  EXPECT_FALSE(ram.Holds(0, 8));
}

}  // namespace
