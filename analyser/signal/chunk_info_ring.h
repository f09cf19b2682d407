// T_ChunkInfoRing: 32 block records that map a sample index back to its description.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analyser/signal/chunk_info.h"

constexpr int CHUNK_INFO_RING_SLOTS = 32;

struct T_ChunkInfoRing {
  T_ChunkInfo Slots[CHUNK_INFO_RING_SLOTS];
  int32_t CurrentSlot;     // slot written last; -1 after initialisation
  int32_t UsedSlots;       // 0 .. 32
  int64_t SlotStartIndex;  // SampleIndex of the record that opened the current slot
};

static_assert(sizeof(T_ChunkInfoRing) == 8208);
static_assert(offsetof(T_ChunkInfoRing, CurrentSlot) == 8192);
static_assert(offsetof(T_ChunkInfoRing, UsedSlots) == 8196);
static_assert(offsetof(T_ChunkInfoRing, SlotStartIndex) == 8200);

// Empties the ring. A null ring is ignored.
void ChunkInfoRing_Init(T_ChunkInfoRing* ring);

// Stores the record of a block. A record less than spanSeconds/32 after the one that
// opened the current slot replaces it; otherwise a new slot is opened, so the ring
// covers about the last span with one record per 32nd of it. Returns the slot written
// (null for a null ring or record).
T_ChunkInfo* ChunkInfoRing_Store(T_ChunkInfoRing* ring, const T_ChunkInfo* record,
                                 double spanSeconds);

// Fills output with the description in force at sampleIndex, interpolated between the
// records around it (or extrapolated from the two newest). 1 found, 0 none.
int ChunkInfoRing_Find(const T_ChunkInfoRing* ring, T_ChunkInfo* output, int64_t sampleIndex);
