// The upsampling buffer: entering frames, the pull-driven interpolation and the NCO.
#include "analyser/dsp/rate/upsampling_buffer.h"

#include <algorithm>
#include <cmath>

#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/rate/nco.h"

// Both chains start at ratio 1 and the record is cleared, but the gate is not opened here, so
// entering and reading return 0 until Init has succeeded.
CSoundUpsamplingBuffer::CSoundUpsamplingBuffer() {
  Interpolator_InitChain(m_chains[0], DECIMATOR_MAX_STAGES, 1, nullptr);
  Interpolator_InitChain(m_chains[1], DECIMATOR_MAX_STAGES, 1, nullptr);
  ChunkInfo_Init(&m_chunkInfo);
}

CSoundUpsamplingBuffer::~CSoundUpsamplingBuffer() { FreeBuffer(); }

bool CSoundUpsamplingBuffer::Init(int ringSizePoints, float outputSampleRate, int ratio,
                                  float ncoFrequency, int layout, int channels) {
  // Everything below is changed without a lock, so the gate closes first and turns callers away
  // until it opens again at the end.
  m_gate.Close();
  InitNcoCosineTable();
  ChunkInfo_Init(&m_chunkInfo);
  m_ringLength = 0;
  m_writePos.store(0);
  m_readPos.store(0);
  m_channels = std::clamp(channels, 1, 2);
  m_ncoFrequency = ncoFrequency;
  // The chain returns the ratio it could really build, held to at least 1 so that the division for
  // m_inputRate is defined. The second chain is built from that result, because Pull needs both
  // chains to have the same stages.
  m_ratio = std::max(Interpolator_InitChain(m_chains[0], DECIMATOR_MAX_STAGES, ratio, nullptr), 1);
  Interpolator_InitChain(m_chains[1], DECIMATOR_MAX_STAGES, m_ratio, nullptr);
  m_outputRate = outputSampleRate;
  m_inputRate = m_outputRate / m_ratio;
  // Layout 2 with two channels, for example, stores 4 floats per point (a pair per channel) and
  // gives out 2.
  m_storeComplex = layout == 2 || layout == 3;
  m_storedComponents = m_storeComplex ? 2 * m_channels : m_channels;
  m_outputComponents = layout == 1 || layout == 3 ? 2 * m_channels : m_channels;
  m_chunkInfo.PrecSamplingRate = m_inputRate;
  m_chunkInfo.RadioFrequency = m_ncoFrequency;
  m_chunkInfo.NrChannels = m_storedComponents;
  UTL_free(m_ring);
  m_ring = nullptr;
  if (ringSizePoints < 0) return false;
  // One point more than asked for makes up for the float FreeFloats keeps back: 100 stereo points
  // give 101 * 2 = 202 floats, and (202 - 1) / 2 is 100 points again. The product is formed in 64
  // bits, so the size check below sees the true value before it is cast to int.
  const long long length = (static_cast<long long>(ringSizePoints) + 1) * m_storedComponents;
  if (length * static_cast<long long>(sizeof(float)) > 0x7fffffffLL) return false;
  m_ring =
      static_cast<float*>(UTL_NamedMalloc("SoundUps", static_cast<int>(length * sizeof(float))));
  // A failed Init leaves a null ring, length 0 and a closed gate, the same state as after
  // FreeBuffer.
  if (m_ring == nullptr) return false;
  m_ringLength = static_cast<int>(length);
  m_gate.Open();
  return true;
}

void CSoundUpsamplingBuffer::FreeBuffer() {
  // The gate closes before the ring is freed, so that no call still works on the memory.
  m_gate.Close();
  UTL_free(m_ring);
  m_ring = nullptr;
  m_ringLength = 0;
}

// One float is always left free, so write == read means empty.
int CSoundUpsamplingBuffer::FreeFloats(int write, int read) const {
  // With a length of 9, write 8 and read 0 give -9, which wraps to 0 free; equal positions give
  // -1, which wraps to 8.
  int free = read - write - 1;
  if (free < 0) free += m_ringLength;
  return free;
}

int CSoundUpsamplingBuffer::UsedFloats(int write, int read) const {
  int used = write - read;
  if (used < 0) used += m_ringLength;
  return used;
}

int CSoundUpsamplingBuffer::GetFreeSpace() {
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || m_ringLength <= 0) return 0;
  const int write = m_writePos.load(std::memory_order_relaxed);
  // The acquire pairs with the release store at the end of each read path: floats count as free
  // only after the consumer has finished copying them.
  const int read = m_readPos.load(std::memory_order_acquire);
  return FreeFloats(write, read) / m_storedComponents;
}

// Copies whole points into the ring and publishes the new write position last, so the consumer
// never sees a half-written point. Channels the source lacks are filled with 0; a source with more
// channels than the buffer is refused.
template <typename Sample>
int CSoundUpsamplingBuffer::Enter(const Sample* frames, int pointCount, int sourceChannels,
                                  const T_ChunkInfo* chunkInfo, bool sixteenBit) {
  if (pointCount <= 0) return 0;
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || m_ring == nullptr || sourceChannels <= 0 || sourceChannels > m_channels)
    return 0;
  int write = m_writePos.load(std::memory_order_relaxed);
  const int read = m_readPos.load(std::memory_order_acquire);
  // The producer cannot move the consumer's position, so what does not fit is dropped.
  const int entered = std::min(pointCount, FreeFloats(write, read) / m_storedComponents);
  // The tail of the block is what gets lost: 12 points offered to 8 free places store the first 8
  // and count 4.
  if (entered < pointCount) m_dropped.fetch_add(pointCount - entered, std::memory_order_relaxed);
  for (int p = 0; p < entered; ++p) {
    for (int c = 0; c < m_channels; ++c) {
      const float value =
          c < sourceChannels ? static_cast<float>(frames[p * sourceChannels + c]) : 0.0f;
      // A real input becomes a pair with imaginary part 0, the form in which Pull takes it out
      // again.
      if (m_storeComplex) {
        if (write + 2 > m_ringLength) write = 0;
        m_ring[write++] = value;
        m_ring[write++] = 0.0f;
      } else {
        m_ring[write++] = value;
      }
      if (write >= m_ringLength) write = 0;
    }
  }
  if (sixteenBit) m_totalEntered += entered;
  // GetSamples reads the position and the record under this same lock, so it cannot pair a new
  // record with an old position.
  std::lock_guard<std::mutex> lock(m_infoLock);
  // A record given with nothing entered is ignored, and float frames without a record leave the
  // stored one as it is.
  if (chunkInfo != nullptr && entered > 0) {
    m_chunkInfo = *chunkInfo;
  } else if (chunkInfo == nullptr && sixteenBit) {
    m_chunkInfo.SampleIndex = m_totalEntered;
  }
  m_writePos.store(write, std::memory_order_release);
  return entered;
}

int CSoundUpsamplingBuffer::EnterSamples(const float* frames, int pointCount, int /*unused*/,
                                         const T_ChunkInfo* chunkInfo) {
  // Float frames have no channel count of their own: each must hold m_channels values.
  return Enter(frames, pointCount, m_channels, chunkInfo, false);
}

int CSoundUpsamplingBuffer::EnterSamples16(const int16_t* frames, int pointCount,
                                           int sourceChannels, const T_ChunkInfo* chunkInfo) {
  return Enter(frames, pointCount, sourceChannels, chunkInfo, true);
}

int CSoundUpsamplingBuffer::GetOutputCount() {
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || m_ringLength <= 0) return 0;
  const int used = UsedFloats(m_writePos.load(std::memory_order_acquire),
                              m_readPos.load(std::memory_order_relaxed));
  // 40 stereo points at ratio 6 are 80 floats, and 80 * 6 / 2 gives 240 output points. GetSamples
  // uses the same formula and cap, so a count reported here can then be asked for all-or-nothing,
  // since the producer only adds.
  long long count = static_cast<long long>(used) * m_ratio;
  if (m_storedComponents > 1) count /= m_storedComponents;
  return static_cast<int>(std::min<long long>(count, m_ringLength));
}

// Takes one snapshot of position and record, cuts the count to what is there and hands over to one
// of three read paths. Each path stores the read position itself when it is done.
int CSoundUpsamplingBuffer::GetSamples(int count, int /*unused*/, int allOrNothing, float* output,
                                       T_ChunkInfo* chunkInfo) {
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || m_ring == nullptr || count <= 0 || m_storedComponents <= 0) return 0;
  int write;
  T_ChunkInfo info;
  {
    std::lock_guard<std::mutex> lock(m_infoLock);
    write = m_writePos.load(std::memory_order_acquire);
    info = m_chunkInfo;
  }
  int read = m_readPos.load(std::memory_order_relaxed);
  const int used = UsedFloats(write, read);
  long long available = static_cast<long long>(used) * m_ratio;
  if (m_storedComponents > 1) available /= m_storedComponents;
  available = std::min<long long>(available, m_ringLength);
  if (available <= 0) return 0;
  // This refusal comes before the output, the caller's record or the read position is touched, so
  // the call can simply be repeated later.
  if (allOrNothing != 0 && available < count) return 0;
  count = static_cast<int>(std::min<long long>(count, available));
  if (chunkInfo != nullptr) {
    ChunkInfo_Advance(&info, 0.0, chunkInfo);
    chunkInfo->NrSamplePoints = static_cast<uint32_t>(count);
  }
  // The interpolating paths take input points only while there are some.
  const int inputPoints = used / m_storedComponents;
  int result;
  // Only real values at ratio 1 bypass the chains; complex storage goes through Pull and the mixer
  // even at ratio 1.
  if (!m_storeComplex && m_ratio == 1) {
    result = ReadCopy(count, read, output);
  } else if (!m_storeComplex) {
    result = ReadInterpolated(count, inputPoints, read, output);
  } else {
    result = ReadMixed(count, inputPoints, read, output);
  }
  return result;
}

int CSoundUpsamplingBuffer::ReadCopy(int count, int read, float* output) {
  const int values = count * m_channels;
  for (int v = 0; v < values; ++v) {
    output[v] = m_ring[read];
    if (++read >= m_ringLength) read = 0;
  }
  m_readPos.store(read, std::memory_order_release);
  return count;
}

// Feeds the chains as far as the next output needs (pull model). False when the
// output stage has nothing to give.
bool CSoundUpsamplingBuffer::Pull(int* inputPoints, int* read, T_ComplexFloat out[2]) {
  // Channel 0's count speaks for both channels, because they are always fed and drained together.
  // The first stage is refilled as soon as it is empty, even while later stages still hold
  // outputs.
  if (m_chains[0][0].PendingCount == 0 && *inputPoints > 0) {
    for (int c = 0; c < m_channels; ++c) {
      T_ComplexFloat value{0.0f, 0.0f};
      if (m_storeComplex) {
        if (*read + 2 > m_ringLength) *read = 0;
        value.re = m_ring[(*read)++];
        value.im = m_ring[(*read)++];
      } else {
        value.re = m_ring[(*read)++];
      }
      if (*read >= m_ringLength) *read = 0;
      Interpolator_StageInput(&m_chains[c][0], value);
    }
    --*inputPoints;
  }
  int outputStage = 0;
  for (int s = 1; s < DECIMATOR_MAX_STAGES && m_chains[0][s].Ratio > 1; ++s) {
    outputStage = s;
    // A stage is fed only when it is empty and the one before has an output. The loop goes on
    // instead of breaking off, so that outputStage still reaches the last stage; a fresh input can
    // thus pass through all stages in one call.
    if (m_chains[0][s].PendingCount != 0 || m_chains[0][s - 1].PendingCount == 0) continue;
    for (int c = 0; c < m_channels; ++c) {
      T_ComplexFloat value;
      Interpolator_StageOutput(&m_chains[c][s - 1], &value);
      Interpolator_StageInput(&m_chains[c][s], value);
    }
  }
  if (m_chains[0][outputStage].PendingCount == 0) return false;
  for (int c = 0; c < m_channels; ++c) Interpolator_StageOutput(&m_chains[c][outputStage], &out[c]);
  return true;
}

// A read may stop in the middle of an input: at ratio 3 a count of 1 takes one point and leaves
// two outputs pending in the chain for the next call.
int CSoundUpsamplingBuffer::ReadInterpolated(int count, int inputPoints, int read, float* output) {
  int written = 0;
  T_ComplexFloat out[2];
  for (int i = 0; i < count && Pull(&inputPoints, &read, out); ++i) {
    for (int c = 0; c < m_channels; ++c) output[written++] = out[c].re;
  }
  m_readPos.store(read, std::memory_order_release);
  return written;
}

int CSoundUpsamplingBuffer::ReadMixed(int count, int inputPoints, int read, float* output) {
  int quadrature = 0;
  double increment = 0.0;
  if (m_outputRate > 0.0) NcoPhaseIncrement(m_ncoFrequency / m_outputRate, &quadrature, &increment);
  // Written as a negated comparison so that NaN is reset too; it would otherwise end up as a table
  // index.
  if (!(m_ncoPhase >= 0.0)) m_ncoPhase = 0.0;
  const int wanted = count * m_outputComponents;
  int written = 0;
  T_ComplexFloat out[2];
  while (written < wanted && Pull(&inputPoints, &read, out)) {
    // The phase steps before it is used, and fmod keeps it below the table size.
    m_ncoPhase = std::fmod(m_ncoPhase + increment, static_cast<double>(NCO_TABLE_SIZE));
    const int k = static_cast<int>(m_ncoPhase);
    const float c = NcoCosineTable[k];
    // The second factor comes from the same cosine table, read quadrature entries further on and
    // wrapped at its end.
    const float s = NcoCosineTable[(k + quadrature) % NCO_TABLE_SIZE];
    for (int ch = 0; ch < m_channels && written < wanted; ++ch)
      output[written++] = out[ch].re * c + out[ch].im * s;
  }
  m_readPos.store(read, std::memory_order_release);
  return written;
}

int CSoundUpsamplingBuffer::GetComponentsPerPoint() {
  CUsageGate::Pass pass(m_gate);
  return pass.Open() ? m_storedComponents : 0;
}

int CSoundUpsamplingBuffer::GetChannelCount() {
  CUsageGate::Pass pass(m_gate);
  return pass.Open() ? m_channels : 0;
}

int64_t CSoundUpsamplingBuffer::GetDroppedCount() const {
  return m_dropped.load(std::memory_order_relaxed);
}
