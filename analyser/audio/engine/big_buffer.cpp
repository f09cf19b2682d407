// Creation, set-up, resizing, deletion and the small queries of the shared sample ring.
#include "analyser/audio/engine/big_buffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "analyser/audio/engine/big_buffer_access.h"
#include "analyser/common/tracked_heap.h"

namespace {

// Returns a zeroed ring, or null for no values, for more bytes than an int can express (the
// allocator takes an int), or when the allocation fails.
float* AllocateRing(uint32_t values) {
  const int64_t bytes = static_cast<int64_t>(values) * static_cast<int64_t>(sizeof(float));
  if (values == 0 || bytes > INT_MAX) return nullptr;
  auto* ring = static_cast<float*>(UTL_NamedMalloc("BigBufDa", static_cast<int>(bytes)));
  if (ring != nullptr) std::memset(ring, 0, static_cast<size_t>(bytes));
  return ring;
}

// Undoes the placement new of BigBuf_Create: destructor first, then the memory. The ring in Data
// is not freed here and has to be dealt with before.
void FreeRecord(T_BigBuffer* buffer) {
  buffer->~T_BigBuffer();
  UTL_free(buffer);
}

// Restarts the index space; the gate is closed or the buffer not yet shared.
void RestartIndex(T_BigBuffer* buffer) {
  const double input = buffer->InputSampleRate.load(std::memory_order_relaxed);
  const double decimated = buffer->DecimatedSampleRate.load(std::memory_order_relaxed);
  // Index and times go back to 0, while the rates are those now stored in the buffer. BigBuf_Setup
  // therefore stores new rates before it calls this.
  BigBuf_PublishNewest(buffer, T_BigBufNewest{0, 0.0, 0.0L, input, decimated});
  buffer->WriteLimit.store(0, std::memory_order_relaxed);
}

// Deletion with the gate already closed.
void DeleteClosed(T_BigBufferRef* ref) {
  T_BigBuffer* buffer = ref->load();
  if (!BigBuf_IsLive(buffer)) return;
  // The buffer leaves the live list and loses both markers before its memory is freed, so a check
  // made from then on does not take it for a usable one.
  BigBuf_UnregisterLive(buffer);
  buffer->Magic.store(0);
  buffer->ValidMarker.store(0);
  UTL_free(buffer->Data);
  if (buffer->SplitBufferSize > 0) UTL_free(buffer->SplitBuffer);
  FreeRecord(buffer);
  // Cleared last, so the owner's reference does not keep pointing at freed memory.
  ref->store(nullptr);
}

// The two complex modes take two values per channel, so 2 channels give 4 values per frame there
// and 2 otherwise.
int ValuesPerFrameFor(int channels, int complexMode) {
  return complexMode == BIGBUF_REAL_TO_COMPLEX || complexMode == BIGBUF_COMPLEX ? 2 * channels
                                                                                : channels;
}

// The newest values that fit into the new ring keep their index.
void CopyNewest(const T_BigBuffer* buffer, float* ring, uint32_t length) {
  const int64_t end = buffer->WriteIndex.load(std::memory_order_relaxed);
  // Limited by what was written, what the old ring still holds and what the new one can take.
  const int64_t kept = std::min<int64_t>({end, buffer->BufferLength, length});
  // A value's place is its index modulo the length, so it moves when the length changes. With 10
  // values written, an old length of 8 and a new one of 4, indices 6 to 9 are kept; index 6 goes
  // from place 6 to place 2, index 9 from place 1 to place 1.
  for (int64_t v = end - kept; v < end; ++v) {
    ring[v % length] = buffer->Data[v % buffer->BufferLength];
  }
}

}  // namespace

// Builds a buffer without decimation and registers it as live. Lengths that are too small are
// raised to the minimum; null comes back when the size is too large, memory runs out or
// registration fails, with everything allocated so far freed again. bufferLength counts frames
// here, whereas the BufferLength field counts values.
T_BigBuffer* BigBuf_Create(double inputRate, int valuesPerFrame, int bufferLength) {
  valuesPerFrame = std::max(valuesPerFrame, 1);
  bufferLength = std::max(bufferLength, BIGBUF_MIN_LENGTH);
  const int64_t values = static_cast<int64_t>(valuesPerFrame) * bufferLength;
  if (values > UINT32_MAX / 2) return nullptr;
  void* memory = UTL_NamedMalloc("BigBuf", static_cast<int>(sizeof(T_BigBuffer)));
  if (memory == nullptr) return nullptr;
  // The memory comes from the tracked heap, so the object is constructed in place; deletion has to
  // go through FreeRecord, not delete.
  auto* buffer = new (memory) T_BigBuffer{};
  buffer->Data = AllocateRing(static_cast<uint32_t>(values));
  if (buffer->Data == nullptr) {
    FreeRecord(buffer);
    return nullptr;
  }
  buffer->Magic.store(BIGBUF_MAGIC);
  buffer->UserWord.store(-1);
  buffer->LastWriteCount.store(4096);
  buffer->Decimation = 1;
  buffer->InputSampleRate.store(inputRate);
  buffer->DecimatedSampleRate.store(inputRate);
  buffer->SourceTap2 = -1;
  buffer->ValuesPerFrame = valuesPerFrame;
  buffer->BufferLength = static_cast<uint32_t>(values);
  BigBuf_ClearSlots(buffer);
  if (!BigBuf_RegisterLive(buffer)) {
    UTL_free(buffer->Data);
    FreeRecord(buffer);
    return nullptr;
  }
  // Marked valid last, when ring, rates and registration are all in place.
  buffer->ValidMarker.store(BIGBUF_VALID);
  return buffer;
}

void BigBuf_Delete(T_BigBufferRef* ref) {
  if (ref == nullptr || ref->load() == nullptr) return;
  // The test above is only an early exit; DeleteClosed loads the reference again under the guard.
  BigBuf_ChangeGuard guard;
  DeleteClosed(ref);
}

int BigBuf_IsValid(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  return access.Usable() && buffer->ValidMarker.load() == BIGBUF_VALID && buffer->Data != nullptr &&
                 buffer->BufferLength != 0
             ? 1
             : 0;
}

// Creates the buffer on first use, replaces it when it is too small or its frame layout changes,
// and otherwise sets it up in place. The result is 0 on every path; whether a buffer exists is
// seen from the reference.
int BigBuf_Setup(T_BigBufferRef* ref, int sourceTap1, int sourceTap2, double inputRate,
                 int decimation, double ncoFrequency, double sweepRate, int complexMode,
                 int channels, int bufferLength) {
  if (ref == nullptr) return 0;
  BigBuf_ChangeGuard guard;
  int valuesPerFrame = ValuesPerFrameFor(channels, complexMode);
  bool changed = false;
  int32_t enabled = 0;
  T_BigBuffer* buffer = ref->load();
  if (buffer == nullptr) {
    if (bufferLength < BIGBUF_MIN_LENGTH) bufferLength = BIGBUF_DEFAULT_LENGTH;
    ref->store(BigBuf_Create(inputRate, valuesPerFrame, bufferLength));
    changed = true;
  } else {
    // Switched off for the time of the change. The old setting is put back at the end, also on a
    // replacement buffer; a buffer created for the first time stays disabled.
    enabled = buffer->Enabled.exchange(0);
    // No channel count given: the existing layout is kept.
    if (valuesPerFrame <= 0) valuesPerFrame = std::max(buffer->ValuesPerFrame, 1);
    // The ring is replaced to grow, not to shrink. A request for 1000 frames of 2 values needs
    // 2000 values and leaves a ring of 65536 as it is.
    if (static_cast<int64_t>(bufferLength) * valuesPerFrame > buffer->BufferLength ||
        valuesPerFrame != buffer->ValuesPerFrame) {
      DeleteClosed(ref);
      ref->store(BigBuf_Create(inputRate, valuesPerFrame, bufferLength));
      changed = true;
    }
  }
  // Loaded again, as the reference may now hold a new buffer, or null when the creation failed.
  buffer = ref->load();
  if (buffer == nullptr) return 0;
  buffer->Enabled.store(0);
  buffer->SourceTap1 = sourceTap1;
  buffer->SourceTap2 = sourceTap2;
  buffer->ComplexMode = complexMode;
  buffer->NcoFrequency.store(ncoFrequency);
  buffer->SweepRate = sweepRate;
  decimation = std::clamp(decimation, 1, BIGBUF_MAX_DECIMATION);
  // The chain reports the factor its stages really reach, and the rates below are worked out from
  // that: 48000 with a product of 4 gives 12000.
  const int product = std::max(
      Decimator_InitChain(buffer->Stages, DECIMATOR_MAX_STAGES, decimation, &buffer->NrStages), 1);
  if (product != decimation || buffer->ValidMarker.load() != BIGBUF_VALID) changed = true;
  buffer->Decimation = product;
  buffer->InputSampleRate.store(inputRate);
  buffer->DecimatedSampleRate.store(inputRate / product);
  buffer->SplitState = 0;
  if (changed) {
    buffer->SweepOffset = 0.0;
    RestartIndex(buffer);
  }
  buffer->ValidMarker.store(BIGBUF_VALID);
  buffer->Enabled.store(enabled);
  return 0;
}

// Forgets what was recorded without freeing or clearing the ring; with the index at 0, the old
// samples no longer count as buffered.
void BigBuf_ResetChunkInfos(T_BigBuffer* buffer) {
  BigBuf_ChangeGuard guard;
  if (!BigBuf_IsLive(buffer)) return;
  RestartIndex(buffer);
  BigBuf_ClearSlots(buffer);
}

int BigBuf_Resize(T_BigBuffer* buffer, unsigned framesWanted) {
  BigBuf_ChangeGuard guard;
  if (!BigBuf_IsLive(buffer)) return 0;
  // Frames become values: in the complex modes 1000 frames need 2000 values.
  const uint64_t wanted =
      buffer->ComplexMode == BIGBUF_REAL_TO_COMPLEX || buffer->ComplexMode == BIGBUF_COMPLEX
          ? 2ULL * framesWanted
          : framesWanted;
  if (wanted == buffer->BufferLength) return 1;
  if (wanted > UINT32_MAX / 2) return 0;
  // The new ring is obtained before the old one is touched, so a failure, or a request for no
  // frames, leaves the buffer as it was.
  float* ring = AllocateRing(static_cast<uint32_t>(wanted));
  if (ring == nullptr) return 0;
  // The write index does not change, so the kept samples can still be found under their old
  // indices.
  CopyNewest(buffer, ring, static_cast<uint32_t>(wanted));
  UTL_free(buffer->Data);
  buffer->Data = ring;
  buffer->BufferLength = static_cast<uint32_t>(wanted);
  buffer->ValidMarker.store(BIGBUF_VALID);
  return 1;
}

int BigBuf_IsEnabled(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  return access.Usable() && buffer->Enabled.load(std::memory_order_relaxed) != 0 ? 1 : 0;
}

int BigBuf_GetLengthInFrames(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  if (!access.Usable()) return 0;
  const bool complex =
      buffer->ComplexMode == BIGBUF_REAL_TO_COMPLEX || buffer->ComplexMode == BIGBUF_COMPLEX;
  return static_cast<int>(complex ? buffer->BufferLength / 2 : buffer->BufferLength);
}

// The write index counts values since the last restart and goes on past the ring's length, hence
// the minimum. With 20 values written into a ring of 8 and 2 values per frame, 4 frames are held.
int BigBuf_GetNrFramesBuffered(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  if (!access.Usable()) return 0;
  const int64_t held =
      std::min<int64_t>(buffer->WriteIndex.load(std::memory_order_acquire), buffer->BufferLength);
  return static_cast<int>(buffer->ValuesPerFrame >= 2 ? held / buffer->ValuesPerFrame : held);
}

int BigBuf_GetCapacity(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  if (!access.Usable()) return 0;
  return static_cast<int>(buffer->ValuesPerFrame >= 2
                              ? buffer->BufferLength / buffer->ValuesPerFrame
                              : buffer->BufferLength);
}

double BigBuf_GetDecimatedSampleRate(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  return access.Usable() ? BigBuf_ReadNewest(buffer).DecimatedRate : 0.0;
}

long double BigBuf_GetTimeOfNewestFrame(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  return access.Usable() ? BigBuf_ReadNewest(buffer).UnixTime : 0.0L;
}

// Counts back from the newest frame's time by the duration of the frames held: 48000 frames at
// 48000 per second give one second earlier.
long double BigBuf_GetTimeOfOldestFrame(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  if (!access.Usable()) return 0.0L;
  // Index, time and rate are taken from one reading of the newest-frame record instead of from
  // separate fields.
  const T_BigBufNewest newest = BigBuf_ReadNewest(buffer);
  const int64_t held = std::min<int64_t>(newest.WriteIndex, buffer->BufferLength);
  const int64_t frames = buffer->ValuesPerFrame >= 2 ? held / buffer->ValuesPerFrame : held;
  // Without a rate there is no duration to subtract, and the division below would fail.
  if (newest.DecimatedRate <= 0.0) return newest.UnixTime;
  return newest.UnixTime - frames / static_cast<long double>(newest.DecimatedRate);
}

// Reports 0 without decimation, even when a frequency was passed to BigBuf_Setup.
double BigBuf_GetNcoFrequency(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  if (!access.Usable() || buffer->Decimation <= 1) return 0.0;
  return buffer->NcoFrequency.load(std::memory_order_relaxed);
}

int64_t BigBuf_GetOverrunCount(const T_BigBuffer* buffer) {
  BigBufAccess access(buffer);
  return access.Usable() ? buffer->OverrunCount.load(std::memory_order_relaxed) : 0;
}
