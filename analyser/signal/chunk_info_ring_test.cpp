/*
 * Checks how block records are gathered into the 32 slots of a ring and found again by sample
 * index. Block builds records whose time follows from index and rate, Ring supplies an initialised
 * ring, and the tests store a few records and query around them. They cover the empty ring, a
 * single record, wrapping, slot sharing, blending on both sides of the newest record, and records
 * that the search must skip.
 */
#include "analyser/signal/chunk_info_ring.h"

#include <gtest/gtest.h>

namespace {

// The time is 1000 s plus index / rate, so Block(500) at the default rate lies at 1000.5 s. The
// 100 points make the record usable for the search, which skips blocks without data.
T_ChunkInfo Block(int64_t index, double rate = 1000.0, double radioFrequency = 0.0) {
  T_ChunkInfo record;
  ChunkInfo_Init(&record);
  record.SampleIndex = index;
  record.NrSamplePoints = 100;
  record.PrecSamplingRate = rate;
  record.RadioFrequency = radioFrequency;
  record.UnixDateAndTime = 1000.0L + index / rate;
  return record;
}

struct Ring {
  T_ChunkInfoRing ring;
  Ring() { ChunkInfoRing_Init(&ring); }
};

TEST(ChunkInfoRing, InitEmptiesEverySlot) {
  Ring r;
  EXPECT_EQ(r.ring.CurrentSlot, -1);
  EXPECT_EQ(r.ring.UsedSlots, 0);
  EXPECT_EQ(r.ring.SlotStartIndex, 0);
  for (const T_ChunkInfo& slot : r.ring.Slots) EXPECT_EQ(slot.SizeOfStruct, 256u);
  T_ChunkInfo out;
  ChunkInfo_Init(&out);
  EXPECT_EQ(ChunkInfoRing_Find(&r.ring, &out, 0), 0);
}

TEST(ChunkInfoRing, OneRecordDescribesItsIndexAndLater) {
  Ring r;
  const T_ChunkInfo block = Block(500, 1000.0, 7.0e6);
  T_ChunkInfo* slot = ChunkInfoRing_Store(&r.ring, &block, 32.0);
  EXPECT_EQ(slot, &r.ring.Slots[0]);
  T_ChunkInfo out;
  // One record gives no slope to extrapolate with, so even index 100000 returns it unchanged, with
  // SampleIndex 500.
  for (int64_t index : {500, 501, 100000}) {
    ChunkInfo_Init(&out);
    ASSERT_EQ(ChunkInfoRing_Find(&r.ring, &out, index), 1) << index;
    EXPECT_EQ(out.SampleIndex, 500);
    EXPECT_EQ(out.RadioFrequency, 7.0e6);
  }
  EXPECT_EQ(ChunkInfoRing_Find(&r.ring, &out, 499), 0);
}

TEST(ChunkInfoRing, FortyStoresOneSpanApartFillAllSlotsAndWrap) {
  Ring r;
  for (int i = 0; i < 40; ++i) {
    const T_ChunkInfo block = Block(i * 32000);  // 32 s apart at 1 kHz, span 32 s
    ChunkInfoRing_Store(&r.ring, &block, 32.0);
  }
  EXPECT_EQ(r.ring.UsedSlots, 32);
  EXPECT_EQ(r.ring.CurrentSlot, 7);  // 40 stores: slots 0..31, then 0..7
  EXPECT_EQ(r.ring.Slots[7].SampleIndex, 39 * 32000);
  EXPECT_EQ(r.ring.SlotStartIndex, 39 * 32000);
  T_ChunkInfo out;
  ChunkInfo_Init(&out);
  // The last store, number 39, went into slot 7 and replaced index 7 * 32000. The oldest record
  // left is at 8 * 32000, so nothing lies at or before the index asked for.
  EXPECT_EQ(ChunkInfoRing_Find(&r.ring, &out, 7 * 32000), 0);  // overwritten
  EXPECT_EQ(ChunkInfoRing_Find(&r.ring, &out, 8 * 32000), 1);
}

TEST(ChunkInfoRing, RecordsWithinA32ndOfTheSpanShareASlot) {
  Ring r;
  // Span 32 s: one slot per second. Blocks of 100 points at 1 kHz are 0.1 s apart.
  for (int i = 0; i < 10; ++i) {
    const T_ChunkInfo block = Block(i * 100, 1000.0, i);
    ChunkInfoRing_Store(&r.ring, &block, 32.0);
  }
  EXPECT_EQ(r.ring.UsedSlots, 1);
  EXPECT_EQ(r.ring.CurrentSlot, 0);
  EXPECT_EQ(r.ring.Slots[0].RadioFrequency, 9.0);  // the newest record of the period
  EXPECT_EQ(r.ring.SlotStartIndex, 0);
  // dt is 1000 / 1000 = 1.0 s and the limit 32 * 0.03125 = 1.0 s. The comparison is strict, so an
  // equal value already opens a slot.
  const T_ChunkInfo next = Block(1000, 1000.0, 10.0);  // exactly 1 s after the opening
  ChunkInfoRing_Store(&r.ring, &next, 32.0);
  EXPECT_EQ(r.ring.UsedSlots, 2);
  EXPECT_EQ(r.ring.CurrentSlot, 1);
  // A record that goes back in the index opens a new slot as well.
  const T_ChunkInfo back = Block(900);
  // Measured from the slot opened at 1000, dt is -0.1 s.
  ChunkInfoRing_Store(&r.ring, &back, 32.0);
  EXPECT_EQ(r.ring.UsedSlots, 3);
}

TEST(ChunkInfoRing, FindInterpolatesBetweenAndExtrapolatesAfter) {
  Ring r;
  T_ChunkInfo first = Block(0, 1000.0);
  T_ChunkInfo second = Block(1000, 1002.0);
  first.UnixDateAndTime = 100.0L;
  second.UnixDateAndTime = 101.0L;
  ChunkInfoRing_Store(&r.ring, &first, 3.2);  // one slot per 0.1 s
  ChunkInfoRing_Store(&r.ring, &second, 3.2);
  ASSERT_EQ(r.ring.UsedSlots, 2);
  T_ChunkInfo out;
  ChunkInfo_Init(&out);
  // f = 250 / 1000 = 0.25, so the rate is 1000 + 0.25 * 2 = 1000.5 and the time 100.25 s.
  ASSERT_EQ(ChunkInfoRing_Find(&r.ring, &out, 250), 1);
  EXPECT_EQ(out.SampleIndex, 250);
  EXPECT_DOUBLE_EQ(out.PrecSamplingRate, 1000.5);
  EXPECT_EQ(static_cast<long double>(out.UnixDateAndTime), 100.25L);
  // Beyond the newest: from the two newest periods.
  ASSERT_EQ(ChunkInfoRing_Find(&r.ring, &out, 1500), 1);
  EXPECT_EQ(out.SampleIndex, 1500);
  EXPECT_EQ(static_cast<long double>(out.UnixDateAndTime), 101.5L);
  // The newer record weighs 1.5 and the older -0.5: 1503 - 500 = 1003.
  EXPECT_DOUBLE_EQ(out.PrecSamplingRate, 1003.0);
}

TEST(ChunkInfoRing, IgnoresRecordsWithoutDataOrWithAWrongSize) {
  Ring r;
  T_ChunkInfo empty = Block(0);
  empty.NrSamplePoints = 0;
  ChunkInfoRing_Store(&r.ring, &empty, 32.0);
  T_ChunkInfo shortRecord = Block(5000);
  shortRecord.SizeOfStruct = 200;
  ChunkInfoRing_Store(&r.ring, &shortRecord, 32.0);
  T_ChunkInfo out;
  ChunkInfo_Init(&out);
  // Store accepts both records, and index 6000 lies after both, so only the search's own check can
  // make it return 0.
  EXPECT_EQ(ChunkInfoRing_Find(&r.ring, &out, 6000), 0);
  EXPECT_EQ(ChunkInfoRing_Store(nullptr, &empty, 1.0), nullptr);
}

}  // namespace
