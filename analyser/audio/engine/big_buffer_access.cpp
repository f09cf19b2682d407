// The gate, the live set and the sequence-counter copies of the big-buffer module.
#include "analyser/audio/engine/big_buffer_access.h"

#include <cstring>
#include <mutex>

namespace {

// The whole state of the big-buffer module.
struct T_BigBufModule {
  CUsageGate gate;                  // opened at load time; closed by change guards
  std::recursive_mutex changeLock;  // the guards of the GUI thread nest; keeps closers apart
  int changeDepth = 0;
  std::atomic<int> beingRecreated{0};
  std::atomic<const T_BigBuffer*> live[64];  // the buffers that exist
  T_BigBufModule() { gate.Open(); }
};
T_BigBufModule g_bigBuf;

// Compares addresses without dereferencing the pointer, so a pointer to freed memory may be passed
// in.
bool IsLive(const T_BigBuffer* buffer) {
  if (buffer == nullptr) return false;
  for (const auto& slot : g_bigBuf.live) {
    if (slot.load() == buffer) return true;
  }
  return false;
}

constexpr int kSlotWords = sizeof(T_ChunkInfo) / 8;
// The record is copied as whole 8-byte words; with any other size the division above would drop
// its tail.
static_assert(sizeof(T_ChunkInfo) % 8 == 0);

}  // namespace

// The pass is declared before m_usable and so is taken first. Looking up the buffer before holding
// the pass would let a change guard free it between the check and its use.
BigBufAccess::BigBufAccess(const T_BigBuffer* buffer)
    : m_pass(g_bigBuf.gate), m_usable(m_pass.Open() && BigBuf_IsLive(buffer)) {}

BigBufGatePass::BigBufGatePass() : m_pass(g_bigBuf.gate) {}

bool BigBuf_IsLive(const T_BigBuffer* buffer) {
  // The order matters: Magic is read only once the address is found in the set, because a stale
  // pointer must not be dereferenced.
  return IsLive(buffer) && buffer->Magic.load() == BIGBUF_MAGIC;
}

BigBuf_ChangeGuard::BigBuf_ChangeGuard() {
  g_bigBuf.changeLock.lock();
  // Only the outermost guard closes the gate. A nested one, raising the depth from 1 to 2, finds
  // it closed already and just holds the recursive lock once more.
  if (g_bigBuf.changeDepth++ == 0) {
    g_bigBuf.beingRecreated.store(1);
    g_bigBuf.gate.Close();
  }
}

BigBuf_ChangeGuard::~BigBuf_ChangeGuard() {
  if (--g_bigBuf.changeDepth == 0) {
    // The gate opens before the flag drops, so the flag covers the whole time the gate is closed.
    g_bigBuf.gate.Open();
    g_bigBuf.beingRecreated.store(0);
  }
  g_bigBuf.changeLock.unlock();
}

bool BigBuf_IsBeingRecreated() { return g_bigBuf.beingRecreated.load() != 0; }

bool BigBuf_RegisterLive(const T_BigBuffer* buffer) {
  for (auto& slot : g_bigBuf.live) {
    const T_BigBuffer* expected = nullptr;
    // The exchange claims a free entry in one atomic step, so two registrations cannot take the
    // same one. With 64 buffers registered no entry is null and the caller gets false.
    if (slot.compare_exchange_strong(expected, buffer)) return true;
  }
  return false;
}

void BigBuf_UnregisterLive(const T_BigBuffer* buffer) {
  for (auto& slot : g_bigBuf.live) {
    // Set anew for each entry, because a failed exchange overwrites it with what the entry holds.
    const T_BigBuffer* expected = buffer;
    slot.compare_exchange_strong(expected, nullptr);
  }
}

T_BigBufNewest BigBuf_ReadNewest(const T_BigBuffer* buffer) {
  T_BigBufNewest newest;
  for (;;) {
    const uint32_t before = buffer->PublishSequence.load(std::memory_order_acquire);
    // Acquire loads keep the second read of the counter behind them.
    newest.WriteIndex = buffer->WriteIndex.load(std::memory_order_acquire);
    newest.StreamTime = buffer->StreamTimeNewest.load(std::memory_order_acquire);
    const double hi = buffer->UnixTimeNewestHi.load(std::memory_order_acquire);
    const double lo = buffer->UnixTimeNewestLo.load(std::memory_order_acquire);
    newest.InputRate = buffer->InputSampleRate.load(std::memory_order_acquire);
    newest.DecimatedRate = buffer->DecimatedSampleRate.load(std::memory_order_acquire);
    // An odd count means a publication was under way, a changed one that it began or ended during
    // the loads. Having read 6 before and 8 after, the values may mix two blocks and are all read
    // again.
    if ((before & 1) == 0 && buffer->PublishSequence.load(std::memory_order_relaxed) == before) {
      newest.UnixTime = static_cast<long double>(hi) + lo;
      return newest;
    }
  }
}

void BigBuf_PublishNewest(T_BigBuffer* buffer, const T_BigBufNewest& newest) {
  // Load and store instead of an atomic increment: this relies on one publisher at a time. Two at
  // once could leave the counter even while values are still changing.
  const uint32_t sequence = buffer->PublishSequence.load(std::memory_order_relaxed);
  buffer->PublishSequence.store(sequence + 1, std::memory_order_relaxed);
  // Release stores: a reader that sees one of them also sees the odd counter before it.
  // hi holds the leading 53 bits; the rest of the 64-bit mantissa is exact in lo.
  const double hi = static_cast<double>(newest.UnixTime);
  // Near 1.7e9 s neighbouring doubles lie about 0.24 microseconds apart, so lo carries a remainder
  // of at most about 0.12 microseconds that hi alone would lose.
  const double lo = static_cast<double>(newest.UnixTime - hi);
  buffer->StreamTimeNewest.store(newest.StreamTime, std::memory_order_release);
  buffer->UnixTimeNewestHi.store(hi, std::memory_order_release);
  buffer->UnixTimeNewestLo.store(lo, std::memory_order_release);
  buffer->InputSampleRate.store(newest.InputRate, std::memory_order_release);
  buffer->DecimatedSampleRate.store(newest.DecimatedRate, std::memory_order_release);
  // The release store also publishes the ring values written before it.
  buffer->WriteIndex.store(newest.WriteIndex, std::memory_order_release);
  buffer->PublishSequence.store(sequence + 2, std::memory_order_release);
}

void BigBuf_StoreSlot(T_BigBufChunkSlot* slot, const T_ChunkInfo& info) {
  uint64_t words[kSlotWords];
  std::memcpy(words, &info, sizeof words);
  const uint32_t sequence = slot->Sequence.load(std::memory_order_relaxed);
  slot->Sequence.store(sequence + 1, std::memory_order_relaxed);
  for (int i = 0; i < kSlotWords; ++i) slot->Words[i].store(words[i], std::memory_order_release);
  slot->Sequence.store(sequence + 2, std::memory_order_release);
}

void BigBuf_LoadSlot(const T_BigBufChunkSlot* slot, T_ChunkInfo* info) {
  // Collected in a local array first, so that *info receives a record only after the counter has
  // confirmed it.
  uint64_t words[kSlotWords];
  for (;;) {
    const uint32_t before = slot->Sequence.load(std::memory_order_acquire);
    for (int i = 0; i < kSlotWords; ++i) words[i] = slot->Words[i].load(std::memory_order_acquire);
    if ((before & 1) == 0 && slot->Sequence.load(std::memory_order_relaxed) == before) break;
  }
  std::memcpy(info, words, sizeof words);
}

int64_t BigBuf_SlotSampleIndex(const T_BigBufChunkSlot* slot) {
  constexpr int kIndexWord = offsetof(T_ChunkInfo, SampleIndex) / 8;
  static_assert(offsetof(T_ChunkInfo, SampleIndex) % 8 == 0);
  // One atomic word cannot be torn, so the sequence counter is not needed here. The slot may still
  // be rewritten before the caller loads the full record, so the index has to be taken again from
  // that record.
  return static_cast<int64_t>(slot->Words[kIndexWord].load(std::memory_order_relaxed));
}

void BigBuf_ClearSlots(T_BigBuffer* buffer) {
  T_ChunkInfo empty;
  ChunkInfo_Init(&empty);
  empty.SampleIndex = -1;
  empty.FullScaleValue = 1.0;
  // Goes through the sequence counter like any other rewrite, so a reader copying a slot meanwhile
  // tries again. The index -1 makes the search for a description skip the slot.
  for (T_BigBufChunkSlot& slot : buffer->ChunkSlots) BigBuf_StoreSlot(&slot, empty);
  buffer->LastGpsUpdateCount = -1;
  buffer->LastSlotIndex = 0;
  buffer->CurrentChunkSlot = -1;
}
