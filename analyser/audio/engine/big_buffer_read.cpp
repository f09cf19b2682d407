// The readers of the shared sample ring: status, time-to-index and the copy of a stretch with
// the description of its first value.
#include <algorithm>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/big_buffer_access.h"

namespace {

bool IsComplexMode(int mode) { return mode == BIGBUF_REAL_TO_COMPLEX || mode == BIGBUF_COMPLEX; }

void FillStatus(const T_BigBuffer* b, T_BigBufStatus* st) {
  // One snapshot supplies index, times and rate, so the values derived below belong to the same
  // block.
  const T_BigBufNewest newest = BigBuf_ReadNewest(b);
  const int64_t evenLength = b->BufferLength & ~1U;
  st->NewestIndex = newest.WriteIndex;
  // With 10000 values written to a ring of 8192 the oldest index is 1808; with 1024 written it
  // stays 0.
  st->OldestIndex = std::max<int64_t>(newest.WriteIndex - evenLength, 0);
  st->ValuesPerFrame = b->ValuesPerFrame;
  st->ComplexMode = b->ComplexMode;
  st->DecimatedSampleRate = newest.DecimatedRate;
  st->StreamTimeNewest = newest.StreamTime;
  st->UnixTimeNewest = newest.UnixTime;
  st->CapacityFrames = static_cast<int32_t>(b->BufferLength / b->ValuesPerFrame);
  const int64_t held = std::clamp<int64_t>(st->NewestIndex - st->OldestIndex, 0, b->BufferLength);
  st->FramesBuffered = static_cast<int32_t>(held / b->ValuesPerFrame);
  // The newest times lie just after the last frame, so going back over all frames held gives the
  // start of the oldest one: 1024 frames at 48000 Hz are 21.3 ms.
  double dt = static_cast<double>(held) / b->ValuesPerFrame;
  if (newest.DecimatedRate > 0.0) dt /= newest.DecimatedRate;
  st->StreamTimeOldest = st->StreamTimeNewest - dt;
  st->UnixTimeOldest = st->UnixTimeNewest - dt;
}

// The slot with the largest SampleIndex not after idx, else the one with the smallest; -1 none.
int ChooseSlot(const T_BigBuffer* b, int64_t idx) {
  int before = -1;
  int earliest = -1;
  int64_t beforeIndex = 0;
  int64_t earliestIndex = 0;
  for (int s = 0; s < BIGBUF_CHUNK_SLOTS; ++s) {
    // The slots are reused in turn and thus not sorted by index, so all of them are searched. With
    // slots from 440 to 2990 in steps of 10, index 2995 takes 2990, and index 100, older than all,
    // takes 440.
    const int64_t index = BigBuf_SlotSampleIndex(&b->ChunkSlots[s]);
    if (index < 0) continue;
    if (index <= idx && (before < 0 || index > beforeIndex)) {
      before = s;
      beforeIndex = index;
    }
    if (earliest < 0 || index < earliestIndex) {
      earliest = s;
      earliestIndex = index;
    }
  }
  return before >= 0 ? before : earliest;
}

void DescribeFirstValue(const T_BigBuffer* b, const T_BigBufStatus& st, int64_t idx, int nValues,
                        T_ChunkInfo* ci) {
  const int slot = ChooseSlot(b, idx);
  if (slot >= 0) {
    BigBuf_LoadSlot(&b->ChunkSlots[slot], ci);
  } else {
    ChunkInfo_Init(ci);
  }
  // Kept before SampleIndex is overwritten below. It comes from the loaded record, so the
  // extrapolation fits that record even if the slot was rewritten after it was chosen.
  const int64_t slotIndex = ci->SampleIndex;
  const int vpf = b->ValuesPerFrame;
  ci->NrChannels = vpf;
  ci->SampleIndex = idx;
  ci->NrSamplePoints = static_cast<uint32_t>(nValues / vpf);
  // With no description to start from, the times are counted back from the newest frame.
  if (slot < 0) {
    const int64_t framesBack = (st.NewestIndex - idx) / vpf;
    const double dt = st.DecimatedSampleRate > 0.0 ? framesBack / st.DecimatedSampleRate : 0.0;
    ci->StreamTime = st.StreamTimeNewest - dt;
    ci->UnixDateAndTime = st.UnixTimeNewest - dt;
    ci->PrecSamplingRate = st.DecimatedSampleRate;
    return;
  }
  // From the slot's description on: negative when the slot lies after idx.
  double rate = ci->PrecSamplingRate;
  // The slot holds the rate at the input, while indices count decimated values.
  if (b->Decimation > 1) rate /= b->Decimation;
  const int64_t after = idx - slotIndex;
  // Index 2995 with a slot at 2990 and 8000 Hz gives 5 frames, or 0.625 ms later; index 100 with a
  // slot at 440 gives -340 frames, or 42.5 ms earlier.
  const double frames = static_cast<double>(vpf > 1 ? after / vpf : after);
  const double dt = rate > 0.0 ? frames / rate : 0.0;
  ci->StreamTime += dt;
  ci->UnixDateAndTime = static_cast<long double>(ci->UnixDateAndTime) + dt;
  ci->PrecSamplingRate = rate;
  if (b->Decimation > 1) ci->RadioFrequency += b->NcoFrequency.load(std::memory_order_relaxed);
}

}  // namespace

int BigBuf_GetStatus(const T_BigBuffer* buffer, T_BigBufStatus* status) {
  if (status == nullptr) return 0;
  BigBufAccess access(buffer);
  if (!access.Usable()) return 0;
  FillStatus(buffer, status);
  return 1;
}

int64_t BigBuf_TimeToIndex(const T_BigBufStatus* st, long double unixTime) {
  if (st == nullptr) return 0;
  int64_t d =
      static_cast<int64_t>((st->UnixTimeNewest - unixTime) * st->DecimatedSampleRate + 0.5L);
  if (st->ComplexMode != 0) d *= 2;
  if (d < 0) d = 0;
  return std::max(st->NewestIndex - d, st->OldestIndex);
}

int BigBuf_ReadSamples(T_BigBuffer* b, uint8_t options, int nValues, int64_t* pIndex,
                       T_ChunkInfo* ciOut, float* dst) {
  if (dst == nullptr || pIndex == nullptr) return 0;
  BigBufAccess access(b);
  // Usable() comes first, as b may be stale until it is true. The other tests protect the modulo
  // and the divisions by ValuesPerFrame further on.
  if (!access.Usable() || b->Data == nullptr || b->BufferLength == 0 || b->ValuesPerFrame < 1)
    return 0;
  int64_t idx = *pIndex;
  if (IsComplexMode(b->ComplexMode)) {
    if ((idx & 1) != 0) ++idx;
    nValues &= ~1;
  }
  // A copy that met the writer on its oldest values is taken again from where the values are
  // still intact; the second pass then finds the index too old, like a reader that fell behind.
  bool overrunCounted = false;
  for (;;) {
    T_BigBufStatus st;
    FillStatus(b, &st);
    // A block in progress may already be overwriting values the status still counts. With 10000
    // published, a limit of 11000 and a ring of 8192, the oldest usable index is 2808, not 1808.
    const int64_t oldest = std::max(st.OldestIndex, b->WriteLimit.load(std::memory_order_relaxed) -
                                                        static_cast<int64_t>(b->BufferLength));
    // Counted once per call, however many passes the loop takes.
    if (idx < oldest && !overrunCounted) {
      b->OverrunCount.fetch_add(1, std::memory_order_relaxed);
      overrunCounted = true;
    }
    if ((options & BIGBUF_READ_CATCH_UP) != 0 && idx < oldest) {
      idx = oldest + (IsComplexMode(b->ComplexMode) ? (oldest & 1) : 0);
    }
    const int64_t available = st.NewestIndex - idx;
    // A negative count means the index lies beyond the newest value, as after a restart at 0. Such
    // readers, and those too old without catching up, are moved to the newest index and get just
    // its times and index.
    if (available < 0 || available > b->BufferLength || idx < oldest) {
      *pIndex = st.NewestIndex;
      if (ciOut != nullptr) {
        ciOut->StreamTime = st.StreamTimeNewest;
        ciOut->UnixDateAndTime = st.UnixTimeNewest;
        ciOut->SampleIndex = st.NewestIndex;
      }
      return 0;
    }
    int count = nValues;
    if (count > available) {
      // *pIndex stays as the caller passed it, even if idx was moved forward above.
      if ((options & BIGBUF_READ_ALL_OR_NOTHING) != 0) return 0;
      count = static_cast<int>(available);
    }
    if (count < 0) count = 0;
    // idx is not negative here, since it is at least oldest. In a ring of 8192, index 8190 reads
    // positions 8190, 8191, 0, 1 and so on.
    uint32_t pos = static_cast<uint32_t>(idx % b->BufferLength);
    for (int k = 0; k < count; ++k) {
      dst[k] = BigBuf_LoadValue(b->Data, pos);
      if (++pos >= b->BufferLength) pos = 0;
    }
    // Loaded after the copy on purpose: idx is the oldest value taken and the first to be
    // overwritten, so testing it alone covers the whole stretch.
    const int64_t limit = b->WriteLimit.load(std::memory_order_relaxed);
    if (count > 0 && idx < limit - static_cast<int64_t>(b->BufferLength)) continue;
    if (ciOut != nullptr) DescribeFirstValue(b, st, idx, count, ciOut);
    *pIndex = idx + count;
    return count;
  }
}
