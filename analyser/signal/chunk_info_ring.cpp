// Storing block records by period and finding the one in force at a sample index.
#include "analyser/signal/chunk_info_ring.h"

#include <cstring>

void ChunkInfoRing_Init(T_ChunkInfoRing* ring) {
  if (ring == nullptr) return;
  std::memset(ring, 0, sizeof *ring);
  for (T_ChunkInfo& slot : ring->Slots) ChunkInfo_Init(&slot);
  // Store increments before it writes, so the first record lands in slot 0.
  ring->CurrentSlot = -1;
}

T_ChunkInfo* ChunkInfoRing_Store(T_ChunkInfoRing* ring, const T_ChunkInfo* record,
                                 double spanSeconds) {
  if (ring == nullptr || record == nullptr) return nullptr;
  double dt = static_cast<double>(record->SampleIndex - ring->SlotStartIndex);
  if (record->PrecSamplingRate > 0.0) dt /= record->PrecSamplingRate;
  // 0.03125 is 1/32. The time is measured from the record that opened the slot, not from the last
  // one stored, so a steady flow of short blocks cannot keep one slot open for ever. A negative
  // dt, from an index that went back, opens a new slot.
  const bool sameSlot = ring->UsedSlots > 0 && dt >= 0.0 && dt < spanSeconds * 0.03125;
  if (!sameSlot) {
    ++ring->CurrentSlot;
    ring->SlotStartIndex = record->SampleIndex;
    if (ring->UsedSlots < CHUNK_INFO_RING_SLOTS) ++ring->UsedSlots;
  }
  // Wraps from slot 31 to slot 0, where the oldest record is overwritten; UsedSlots then stays at
  // 32.
  if (ring->CurrentSlot < 0 || ring->CurrentSlot >= CHUNK_INFO_RING_SLOTS) ring->CurrentSlot = 0;
  T_ChunkInfo* slot = &ring->Slots[ring->CurrentSlot];
  std::memcpy(slot, record, sizeof *slot);
  return slot;
}

namespace {

bool IsUsable(const T_ChunkInfo& slot) {
  return slot.SizeOfStruct == static_cast<uint32_t>(CHUNK_INFO_SIZE) && slot.NrSamplePoints > 0;
}

}  // namespace

// Scans all used slots, since after a wrap or a jump back the slot order is not the index order.
// Records that start only after sampleIndex are not enough: without one at or before it the result
// is 0.
int ChunkInfoRing_Find(const T_ChunkInfoRing* ring, T_ChunkInfo* output, int64_t sampleIndex) {
  if (ring == nullptr || output == nullptr) return 0;
  const T_ChunkInfo* before = nullptr;
  const T_ChunkInfo* after = nullptr;
  const int used =
      ring->UsedSlots < CHUNK_INFO_RING_SLOTS ? ring->UsedSlots : CHUNK_INFO_RING_SLOTS;
  for (int i = 0; i < used; ++i) {
    const T_ChunkInfo& slot = ring->Slots[i];
    if (!IsUsable(slot)) continue;
    if (slot.SampleIndex <= sampleIndex) {
      if (before == nullptr || slot.SampleIndex > before->SampleIndex) before = &slot;
    } else if (after == nullptr || slot.SampleIndex < after->SampleIndex) {
      after = &slot;
    }
  }
  if (before == nullptr) return 0;
  if (after == nullptr) {
    // Past the newest record: extrapolate from the period before it.
    for (int i = 0; i < used; ++i) {
      const T_ChunkInfo& slot = ring->Slots[i];
      if (!IsUsable(slot) || slot.SampleIndex >= before->SampleIndex) continue;
      if (after == nullptr || slot.SampleIndex > after->SampleIndex) after = &slot;
    }
  }
  if (after == nullptr) {
    // With a single usable record there is nothing to blend, so it is copied with its own
    // SampleIndex. The output's SizeOfStruct sets the length and must be valid on entry.
    ChunkInfo_Copy(before, output, static_cast<int>(output->SizeOfStruct));
    return 1;
  }
  // When extrapolating, "after" is really the older record and the span is negative. With records
  // at 0 and 1000 and index 1500, f = 500 / -1000 = -0.5, which weights the newer one by 1.5 and
  // the older by -0.5.
  const int64_t span = after->SampleIndex - before->SampleIndex;
  const double f =
      span != 0 ? static_cast<double>(sampleIndex - before->SampleIndex) / static_cast<double>(span)
                : 0.0;
  return ChunkInfo_Interpolate(before, after, f, output);
}
