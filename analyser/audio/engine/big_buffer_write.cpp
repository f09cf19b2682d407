// The writer of the shared sample ring (sound thread): block descriptions, the NCO mixer, the
// decimator stages and the publication of the new index.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/big_buffer_access.h"
#include "analyser/common/clock.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/rate/nco.h"

namespace {

constexpr double kTurn = NCO_TABLE_SIZE;
constexpr int kTableMask = NCO_TABLE_SIZE - 1;

bool IsComplexMode(int mode) { return mode == BIGBUF_REAL_TO_COMPLEX || mode == BIGBUF_COMPLEX; }

// Keeps the current slot while the block carries the same GPS fix and lies within a 256th of the
// ring behind it; otherwise the next slot takes a copy of the block's description.
void StoreDescription(T_BigBuffer* b, const T_ChunkInfo* ci, int64_t writeIndex) {
  const int64_t step =
      (static_cast<int64_t>(b->BufferLength) + BIGBUF_CHUNK_SLOTS - 1) / BIGBUF_CHUNK_SLOTS;
  const bool keep = ci->GpsUpdateCount == b->LastGpsUpdateCount && b->LastGpsUpdateCount > 0 &&
                    b->CurrentChunkSlot >= 0 && b->LastSlotIndex <= writeIndex &&
                    writeIndex <= b->LastSlotIndex + step;
  if (keep) return;
  b->LastGpsUpdateCount = ci->GpsUpdateCount;
  b->CurrentChunkSlot = b->CurrentChunkSlot < 0 || b->CurrentChunkSlot >= BIGBUF_CHUNK_SLOTS - 1
                            ? 0
                            : b->CurrentChunkSlot + 1;
  T_ChunkInfo copy;
  std::memcpy(&copy, ci, sizeof copy);
  copy.SampleIndex = writeIndex;
  BigBuf_StoreSlot(&b->ChunkSlots[b->CurrentChunkSlot], copy);
  b->LastSlotIndex = writeIndex;
}

// The oscillator of one block, in cosine-table units.
struct Oscillator {
  double increment;      // per frame
  double incrementStep;  // added to the increment before each frame (sweep)
  int quarter;           // table offset of the quadrature value
  double phase;          // 0 <= phase < 32768
};

double WrapPhase(double phase) {
  while (phase >= kTurn) phase -= kTurn;
  while (phase < 0.0) phase += kTurn;
  return phase;
}

Oscillator SetUpOscillator(const T_BigBuffer* b, const T_ChunkInfo* ci, double rate) {
  const double nco = b->NcoFrequency.load(std::memory_order_relaxed);
  const double f = b->SweepRate != 0.0 ? nco + b->SweepOffset : nco;
  Oscillator osc{f * kTurn / rate, b->SweepRate * kTurn / (rate * rate), 8192, b->NcoPhase};
  // A negative frequency runs the phase forwards with the other quadrature sign; the sweep then
  // changes the magnitude the other way round.
  if (!(osc.increment > 0.0)) {
    osc.increment = -osc.increment;
    osc.incrementStep = -osc.incrementStep;
    osc.quarter = 24576;
  }
  if (osc.phase < 0.0) osc.phase = 0.0;
  if ((ci->ProcessingFlags & CHUNK_INFO_PHASES_LOCKED_TO_UTC) != 0 && b->SweepRate == 0.0) {
    // Locked to UTC: the phase of the magnitude, which matches the negated increment.
    const long double cycles = std::fmod(static_cast<long double>(ci->UnixDateAndTime), 86400.0L) *
                               std::fabs(static_cast<long double>(nco));
    osc.phase = WrapPhase(static_cast<double>((cycles - std::trunc(cycles)) * kTurn));
  }
  return osc;
}

// The scratch array of a split block holds at least nValues floats, or none.
void PrepareScratch(T_BigBuffer* b, int part, int nValues) {
  const bool needed = b->ComplexMode == BIGBUF_COMPLEX &&
                      (part == BIGBUF_PART_FIRST || part == BIGBUF_PART_Q) && nValues > 0;
  if (b->SplitBuffer != nullptr && (!needed || b->SplitBufferSize < nValues)) {
    UTL_free(b->SplitBuffer);
    b->SplitBuffer = nullptr;
    b->SplitBufferSize = 0;
    b->SplitState = 0;  // a held half is gone with its array
  }
  if (needed && b->SplitBuffer == nullptr) {
    b->SplitBuffer = static_cast<float*>(UTL_malloc(nValues * static_cast<int>(sizeof(float))));
    b->SplitBufferSize = b->SplitBuffer != nullptr ? nValues : 0;
  }
}

// The values a block can add at most, for WriteLimit.
int64_t MaxValuesOfBlock(const T_BigBuffer* b, int n) {
  const int64_t frames = b->Decimation > 1 ? n / b->Decimation + 1 : n;
  return frames * (IsComplexMode(b->ComplexMode) ? 2 : b->ValuesPerFrame);
}

class RingWriter {
 public:
  RingWriter(T_BigBuffer* b, int64_t writeIndex) : m_b(b) {
    m_pos = static_cast<uint32_t>(writeIndex % b->BufferLength);
  }
  void MakePositionEven() {
    if ((m_pos & 1) != 0 && ++m_pos >= m_b->BufferLength) m_pos = 0;
  }
  void StoreReal(float value) {
    BigBuf_StoreValue(m_b->Data, m_pos, value);
    m_pos += m_b->ValuesPerFrame;
    if (m_pos >= m_b->BufferLength) m_pos = 0;
    ++m_count;
  }
  // The same for n values, with the ring's fields held in locals for the loop.
  void StoreReals(const float* values, int n) {
    float* data = m_b->Data;
    const uint32_t length = m_b->BufferLength;
    const uint32_t step = static_cast<uint32_t>(m_b->ValuesPerFrame);
    uint32_t pos = m_pos;
    for (int k = 0; k < n; ++k) {
      BigBuf_StoreValue(data, pos, values[k]);
      pos += step;
      if (pos >= length) pos = 0;
    }
    m_pos = pos;
    m_count += n;
  }
  void StoreComplex(T_ComplexFloat y) {
    BigBuf_StoreValue(m_b->Data, m_pos, y.re);
    BigBuf_StoreValue(m_b->Data, m_pos + 1, y.im);
    m_pos += 2;
    if (m_pos >= m_b->BufferLength) m_pos = 0;
    m_count += 2;
  }
  int Count() const { return m_count; }

 private:
  T_BigBuffer* m_b;
  uint32_t m_pos;
  int m_count = 0;
};

int WriteReal(T_BigBuffer* b, const float* src, int n, RingWriter* ring) {
  if (b->Decimation <= 1) {
    ring->StoreReals(src, n);
    return ring->Count();
  }
  // The decimator takes the values in pieces of its block size.
  T_ComplexFloat values[DECIMATOR_BLOCK], out[DECIMATOR_BLOCK];
  for (int start = 0; start < n; start += DECIMATOR_BLOCK) {
    const int count = std::min(DECIMATOR_BLOCK, n - start);
    for (int k = 0; k < count; ++k) values[k] = {src[start + k], 0.0f};
    const int outputs = Decimator_ChainBlock(b->Stages, b->NrStages, values, count, out);
    for (int k = 0; k < outputs; ++k) ring->StoreReal(out[k].re);
  }
  return ring->Count();
}

// Mixes frame k (I, Q at stride `stride`; Q null for real input) with the oscillator's next value.
T_ComplexFloat Mix(const float* i, const float* q, int stride, int k, Oscillator* osc) {
  osc->increment += osc->incrementStep;
  float c = 1.0f;
  float s = 0.0f;
  if (osc->increment != 0.0) {
    osc->phase = WrapPhase(osc->phase + osc->increment);
    const int index = static_cast<int>(osc->phase) & kTableMask;
    c = NcoCosineTable[index];
    s = NcoCosineTable[(index + osc->quarter) & kTableMask];
  }
  const float x = i[k * stride];
  if (q == nullptr) return {x * c, x * s};
  const float qv = q[k * stride];
  return {x * c - qv * s, qv * c + x * s};
}

// Mixes n frames and decimates them; the decimator takes them in pieces of its block size.
void WriteComplex(T_BigBuffer* b, const float* i, const float* q, int stride, int n,
                  Oscillator* osc, RingWriter* ring) {
  if (b->NrStages <= 0) {
    for (int k = 0; k < n; ++k) ring->StoreComplex(Mix(i, q, stride, k, osc));
    return;
  }
  T_ComplexFloat mixed[DECIMATOR_BLOCK], out[DECIMATOR_BLOCK];
  for (int start = 0; start < n; start += DECIMATOR_BLOCK) {
    const int count = std::min(DECIMATOR_BLOCK, n - start);
    for (int k = 0; k < count; ++k) mixed[k] = Mix(i, q, stride, start + k, osc);
    const int outputs = Decimator_ChainBlock(b->Stages, b->NrStages, mixed, count, out);
    for (int k = 0; k < outputs; ++k) ring->StoreComplex(out[k]);
  }
}

void PublishRates(T_BigBuffer* b, double rate) {
  T_BigBufNewest newest = BigBuf_ReadNewest(b);
  newest.InputRate = rate;
  newest.DecimatedRate = rate / b->Decimation;
  BigBuf_PublishNewest(b, newest);
}

// Mode 2 with a half of the block: holds it until the other half of the same block arrives.
// Gives the held half (I or Q) when this call completes the block, else null.
const float* PairHalves(T_BigBuffer* b, int part, const float* src, int* n, const T_ChunkInfo* ci,
                        bool* held) {
  const uint32_t bit = part == BIGBUF_PART_FIRST ? 1 : 2;
  const bool sameBlock = b->SplitState != 0 && b->SplitSampleIndex == ci->SampleIndex &&
                         b->SplitStreamTime == ci->StreamTime;
  // A half without its partner is dropped rather than mixed with another block.
  if (!sameBlock || (b->SplitState & bit) != 0) b->SplitState = 0;
  if (b->SplitState != 0) {
    b->SplitState = 0;
    *n = std::min(*n, b->SplitHeldValues);
    return b->SplitBuffer;
  }
  *held = b->SplitBufferSize >= *n;
  if (*held) {
    std::memcpy(b->SplitBuffer, src, static_cast<size_t>(*n) * sizeof(float));
    b->SplitState = bit;
    b->SplitHeldValues = *n;
    b->SplitSampleIndex = ci->SampleIndex;
    b->SplitStreamTime = ci->StreamTime;
  }
  return nullptr;
}

}  // namespace

int BigBuf_WriteSamples(T_BigBuffer* b, int part, const float* src, int nValues,
                        const T_ChunkInfo* ci) {
  if (ci == nullptr || !(ci->PrecSamplingRate > 0.0) || ci->NrSamplePoints < 1 || src == nullptr)
    return 0;
  if (part < BIGBUF_PART_FIRST || part > BIGBUF_PART_INTERLEAVED) return 0;
  BigBufAccess access(b);
  if (!access.Usable() || b->ValidMarker.load(std::memory_order_relaxed) != BIGBUF_VALID ||
      b->Data == nullptr || b->BufferLength == 0) {
    return 0;
  }
  // Only a mode-2 buffer takes a Q half or interleaved pairs.
  if (b->ComplexMode != BIGBUF_COMPLEX && part != BIGBUF_PART_FIRST) return 0;
  int n = static_cast<int>(std::min<int64_t>(
      ci->NrSamplePoints, part == BIGBUF_PART_INTERLEAVED ? nValues / 2 : nValues));
  if (n < 1) return 0;
  const double rate = ci->PrecSamplingRate;
  const int64_t writeIndex = b->WriteIndex.load(std::memory_order_relaxed);

  StoreDescription(b, ci, writeIndex);
  Oscillator osc = SetUpOscillator(b, ci, rate);
  PrepareScratch(b, part, nValues);

  const float* other = nullptr;  // the held half that completes a split block
  if (b->ComplexMode == BIGBUF_COMPLEX && part != BIGBUF_PART_INTERLEAVED) {
    bool held = false;
    other = PairHalves(b, part, src, &n, ci, &held);
    if (other == nullptr) {
      PublishRates(b, rate);
      return held ? 1 : 0;
    }
  } else {
    b->SplitState = 0;
  }
  b->SweepOffset += n * b->SweepRate / rate;

  // Readers that meet values of this block in place of old ones learn it from the limit.
  b->WriteLimit.store(writeIndex + MaxValuesOfBlock(b, n), std::memory_order_relaxed);
  RingWriter ring(b, writeIndex);
  int added = 0;
  int count = 0;
  if (b->ComplexMode == BIGBUF_REAL) {
    count = WriteReal(b, src, n, &ring);
    added = b->ValuesPerFrame * count;
  } else {
    if (b->ComplexMode == BIGBUF_REAL_TO_COMPLEX) {
      WriteComplex(b, src, nullptr, 1, n, &osc, &ring);
    } else {
      ring.MakePositionEven();
      if (part == BIGBUF_PART_INTERLEAVED) {
        WriteComplex(b, src, src + 1, 2, n, &osc, &ring);
      } else if (part == BIGBUF_PART_FIRST) {
        WriteComplex(b, src, other, 1, n, &osc, &ring);
      } else {
        WriteComplex(b, other, src, 1, n, &osc, &ring);
      }
    }
    count = ring.Count();
    added = count;
  }

  b->NcoPhase = osc.phase;
  const double span = ci->NrSamplePoints / rate;
  b->PcTimeNewest.store(
      TIM_ReadHighResTimer_sec() + TIM_UtcAtCounterZero.load(std::memory_order_relaxed) + n / rate,
      std::memory_order_relaxed);
  b->LastWriteCount.store(count, std::memory_order_relaxed);
  BigBuf_PublishNewest(b, T_BigBufNewest{writeIndex + added, ci->StreamTime + span,
                                         static_cast<long double>(ci->UnixDateAndTime) +
                                             ci->NrSamplePoints / static_cast<long double>(rate),
                                         rate, rate / b->Decimation});
  b->WriteLimit.store(writeIndex + added, std::memory_order_relaxed);
  return 1;
}
