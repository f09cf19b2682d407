// Inside the big-buffer module: the gate and the set of live buffers that every call passes,
// and the sequence-counter copies of the published state and the block descriptions.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/common/usage_gate.h"

// A call's pass through the module's gate. Usable() is true when the gate was open and the
// buffer is live: the buffer then stays allocated, with its parameters unchanged, until the
// pass ends.
class BigBufAccess {
 public:
  explicit BigBufAccess(const T_BigBuffer* buffer);
  bool Usable() const { return m_usable; }

 private:
  CUsageGate::Pass m_pass;
  bool m_usable;
};

// A pass through the module's gate for code that walks the buffer references itself: while
// it is held and Open, no change guard frees or replaces a buffer.
class BigBufGatePass {
 public:
  BigBufGatePass();
  bool Open() const { return m_pass.Open(); }

 private:
  CUsageGate::Pass m_pass;
};

// The set of live buffers. Register gives false when the set is full.
bool BigBuf_RegisterLive(const T_BigBuffer* buffer);
void BigBuf_UnregisterLive(const T_BigBuffer* buffer);
// Live and carrying its magic word (for the functions that work with the gate closed).
bool BigBuf_IsLive(const T_BigBuffer* buffer);

// What the writer publishes after each block.
struct T_BigBufNewest {
  int64_t WriteIndex;
  double StreamTime;
  long double UnixTime;
  double InputRate;
  double DecimatedRate;
};
T_BigBufNewest BigBuf_ReadNewest(const T_BigBuffer* buffer);
void BigBuf_PublishNewest(T_BigBuffer* buffer, const T_BigBufNewest& newest);

void BigBuf_StoreSlot(T_BigBufChunkSlot* slot, const T_ChunkInfo& info);
void BigBuf_LoadSlot(const T_BigBufChunkSlot* slot, T_ChunkInfo* info);
// The SampleIndex field of a slot, read on its own.
int64_t BigBuf_SlotSampleIndex(const T_BigBufChunkSlot* slot);
// All 256 slots empty: ChunkInfo_Init, SampleIndex -1, FullScaleValue 1.
void BigBuf_ClearSlots(T_BigBuffer* buffer);

// Ring values are atomics: a reader may meet the writer on a value it is about to overwrite.
// The writer announces WriteLimit before its (release) stores, and the reader loads WriteLimit
// after its (acquire) loads, so a reader that took an overwritten value also sees the limit
// that tells it so. On x86 both are plain moves.
inline void BigBuf_StoreValue(float* data, uint32_t position, float value) {
  std::atomic_ref<float>(data[position]).store(value, std::memory_order_release);
}
inline float BigBuf_LoadValue(float* data, uint32_t position) {
  return std::atomic_ref<float>(data[position]).load(std::memory_order_acquire);
}
