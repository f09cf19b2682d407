// The decimating buffer: processing paths, publication to readers and the readers.
#include "analyser/dsp/rate/decimating_buffer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/rate/nco.h"

namespace {

// Ring values are read by other threads while the writer goes on, so every sample is
// stored with release and loaded with acquire (plain moves on x86): a reader that sees a
// value of a block also sees the write limit the writer set before that block.
void Store(float* array, int position, float value) {
  // atomic_ref gives atomic access to plain floats, so the same code can write the ring and a
  // caller's ordinary array.
  std::atomic_ref<float>(array[position]).store(value, std::memory_order_release);
}

float Load(float* array, int position) {
  // Pairs with the release in Store: GetSamples relies on it when it checks the write limit after
  // copying.
  return std::atomic_ref<float>(array[position]).load(std::memory_order_acquire);
}

// Writes one value and moves the position on, wrapping at the output size.
void Emit(float* array, int* position, int size, float value) {
  // The position must already lie within 0 to size - 1. With size 600, a value written at 599
  // moves it on to 0.
  Store(array, *position, value);
  if (++*position >= size) *position = 0;
}

void Advance(int* position, int step, int size) {
  *position += step;
  // Goes back to 0 and drops any remainder, so a position stays aligned to whole points only when
  // size is a multiple of step.
  if (*position >= size) *position = 0;
}

// The oscillator's cosines and mixer sines for the next length inputs from *phase (table
// units), which moves on; cosine 1 and sine 0 while it stands still (increment 0).
void OscillatorValues(double increment, int quadrature, int length, double* phase, float* cosines,
                      float* sines) {
  // The phase is left untouched here, so it carries on from the same place once the increment is
  // no longer 0.
  if (increment == 0.0) {
    std::fill(cosines, cosines + length, 1.0f);
    std::fill(sines, sines + length, 0.0f);
    return;
  }
  double p = *phase;
  // The phase moves before it is used, so the first value belongs to *phase + increment and the
  // last one to the phase handed back. Successive calls therefore join without a gap or a repeat.
  for (int i = 0; i < length; ++i) {
    // fmod only past a whole turn: below it the phase is its own remainder, so the values
    // are fmod's without its cost on every sample.
    p += increment;
    if (p >= NCO_TABLE_SIZE) p = std::fmod(p, NCO_TABLE_SIZE);
    const int k = static_cast<int>(p);
    cosines[i] = NcoCosineTable[k];
    // A cosine a quarter turn ahead is the negative sine, hence the minus sign. The mask wraps the
    // index only because the table size is a power of two.
    sines[i] = -NcoCosineTable[(k + quadrature) & (NCO_TABLE_SIZE - 1)];
  }
  *phase = p;
}

// Real inputs x[0], x[stride], ... times the oscillator.
void MixReal(const float* x, int stride, const float* cosines, const float* sines, int length,
             T_ComplexFloat* mixed) {
  for (int i = 0; i < length; ++i) {
    // A stride of 2 picks one channel out of interleaved pairs.
    const float v = x[stride * i];
    mixed[i] = {v * cosines[i], v * sines[i]};
  }
}

// Complex inputs (I at in[0], in[stride], ..., Q likewise at qn) times the oscillator.
void MixComplex(const float* in, const float* qn, int stride, const float* cosines,
                const float* sines, int length, T_ComplexFloat* mixed) {
  for (int i = 0; i < length; ++i) {
    const float a = in[stride * i];
    const float b = qn[stride * i];
    const float c = cosines[i];
    const float s = sines[i];
    mixed[i] = {a * c + b * s, a * s - b * c};
  }
}

}  // namespace

CSoundDecimatingBuffer::CSoundDecimatingBuffer() {
  // Both chains start at ratio 1, so they are in a defined state before Init chooses the real
  // ratio.
  Decimator_InitChain(m_chains[0], DECIMATOR_MAX_STAGES, 1, nullptr);
  Decimator_InitChain(m_chains[1], DECIMATOR_MAX_STAGES, 1, nullptr);
  ChunkInfoRing_Init(&m_chunkRing);
}

CSoundDecimatingBuffer::~CSoundDecimatingBuffer() { FreeBuffer(); }

bool CSoundDecimatingBuffer::Init(int ringSizePoints, double inputSampleRate, int wantedRatio,
                                  double ncoFrequency, int conversionMode, int channels) {
  // The gate is opened again only at the very end, so each early return below leaves the buffer
  // closed and the calls that ask the gate treat it as not initialised.
  m_gate.Close();
  InitNcoCosineTable();
  channels = std::clamp(channels, 1, 2);
  if (conversionMode < DECBUF_REAL_IN_REAL_OUT || conversionMode > DECBUF_COMPLEX_IN_REAL_OUT)
    return false;
  const bool complexInput = conversionMode == DECBUF_COMPLEX_IN_COMPLEX_OUT ||
                            conversionMode == DECBUF_COMPLEX_IN_REAL_OUT;
  if (complexInput && channels == 2) return false;
  wantedRatio = std::max(wantedRatio, 1);
  // The chain may not reach the wanted ratio exactly. The ratio it returns is the one used from
  // here on, and the second chain is built from it so that both channels yield the same number of
  // outputs.
  m_ratio = std::max(
      Decimator_InitChain(m_chains[0], DECIMATOR_MAX_STAGES, wantedRatio, &m_activeStages), 1);
  Decimator_InitChain(m_chains[1], DECIMATOR_MAX_STAGES, m_ratio, nullptr);
  m_inputRate = inputSampleRate;
  m_outputRate = inputSampleRate / m_ratio;
  // Sample indices start again at 0, so a reader's index from before this call no longer refers to
  // the same points.
  m_totalCount.store(0);
  m_writeLimit.store(0);
  m_blockCounter.store(0);
  m_ncoPhase = 0.0;
  ChunkInfoRing_Init(&m_chunkRing);
  m_ncoActive = ncoFrequency != 0.0;
  m_ncoFrequency.store(ncoFrequency);
  m_mode = conversionMode;
  m_channels = channels;
  const bool complexOutput = conversionMode == DECBUF_COMPLEX_IN_COMPLEX_OUT ||
                             conversionMode == DECBUF_REAL_IN_COMPLEX_OUT;
  // Floats per output point: two channels with complex output take 4, one real channel takes 1.
  m_components = complexOutput ? 2 * channels : channels;
  // Computed in 64 bits, because the product can exceed an int before the check below refuses it.
  const long long length = static_cast<long long>(std::max(ringSizePoints, 0)) * m_components;
  if (length > INT_MAX / static_cast<long long>(sizeof(float))) return false;
  // A ring of unchanged length is kept with its old contents. Readers do not get those, since the
  // total count is 0 again. Length 0 leaves no ring, and then only the calls with a caller's
  // output array can work.
  if (length != m_ringLength && m_ring != nullptr) {
    UTL_free(m_ring);
    m_ring = nullptr;
    m_ringLength = 0;
  }
  if (length > 0 && m_ring == nullptr) {
    m_ring =
        static_cast<float*>(UTL_NamedMalloc("SoundDec", static_cast<int>(length * sizeof(float))));
    if (m_ring == nullptr) return false;
  }
  m_ringLength = static_cast<int>(length);
  m_gate.Open();
  return true;
}

int CSoundDecimatingBuffer::SetNcoFrequency(double frequency) {
  // Only the frequency changes here. Whether the oscillator is used at all was decided in Init, so
  // a buffer set up with frequency 0 stays on its path without mixing. MixBlock reads the value
  // once per call, so the pitch does not change within a block. Relaxed order is enough, as no
  // other data depends on this value.
  m_ncoFrequency.store(frequency, std::memory_order_relaxed);
  return 1;
}

void CSoundDecimatingBuffer::FreeBuffer() {
  // Closed before the memory goes, so that readers asking the gate find it closed instead of using
  // a freed ring.
  m_gate.Close();
  UTL_free(m_ring);
  m_ring = nullptr;
  m_ringLength = 0;
}

int CSoundDecimatingBuffer::Decimate(const float* left, const float* right, int conversionMode,
                                     const T_ChunkInfo* chunkInfo, float* output, float* output2,
                                     int outputPosition, int outputSize) {
  // Checked before the gate, since the block length is read from it in the next test.
  if (chunkInfo == nullptr) return DECBUF_NO_CHUNK_INFO;
  CUsageGate::Pass pass(m_gate);
  // Channels are known only once initialised, so a buffer never set up gives "not initialised".
  if (chunkInfo->NrSamplePoints == 0 || (pass.Open() && m_channels <= 0)) return DECBUF_EMPTY_BLOCK;
  if (!pass.Open()) return DECBUF_NOT_INITIALISED;
  if (conversionMode != m_mode) return DECBUF_WRONG_MODE;
  // The samples go to the caller's arrays and not to the ring, yet the total count, the end time
  // and the chunk records advance just as for EnterSamples.
  return DecimateBlock(left, right, chunkInfo, output, output2, outputPosition, outputSize);
}

int CSoundDecimatingBuffer::DecimateInPlace(float* left, float* right, int conversionMode,
                                            const T_ChunkInfo* chunkInfo) {
  // A null chunkInfo gives size 0 here and is refused by Decimate before the size is used.
  const int size = chunkInfo != nullptr ? static_cast<int>(chunkInfo->NrSamplePoints) : 0;
  return Decimate(left, right, conversionMode, chunkInfo, left, right, 0, size);
}

int CSoundDecimatingBuffer::DecimateInto(const float* left, const float* right, int conversionMode,
                                         const T_ChunkInfo* chunkInfo, float* output,
                                         float* output2, int outputSize) {
  return Decimate(left, right, conversionMode, chunkInfo, output, output2, 0, outputSize);
}

// Puts a block into the buffer's own ring. True means that at least one output point was written.
bool CSoundDecimatingBuffer::EnterSamples(const float* left, const float* right, int conversionMode,
                                          const T_ChunkInfo* chunkInfo) {
  if (chunkInfo == nullptr || chunkInfo->NrSamplePoints == 0) return false;
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || m_ring == nullptr || m_ringLength <= 0 || m_channels <= 0) return false;
  if (conversionMode != m_mode) return false;
  // The block is still processed: the samples are usable, only their time is unknown. The negated
  // test also catches NaN.
  if (!(chunkInfo->PrecSamplingRate > 0.0)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "DecBuffer.EnterSamples: Illegal chunk info (PrecSamplingRate=0)");
  }
  // The write position follows from the total count and is not stored anywhere. With 1000 points
  // so far, 2 components and a ring of 600 values it is 2000 % 600 = 200. GetSamples uses the same
  // formula, so the two must change together.
  long long position = (m_totalCount.load(std::memory_order_relaxed) * m_components) % m_ringLength;
  if (position < 0 || position >= m_ringLength) position = 0;
  return DecimateBlock(left, right, chunkInfo, m_ring, nullptr, static_cast<int>(position),
                       m_ringLength) > 0;
}

// The common path of all writers, for one writing thread at a time. It stores the chunk record,
// announces the write limit, writes the samples, then publishes count and time. The limit total +
// n / ratio + 1 is an upper bound: at ratio 4, 10 inputs plus 3 left over from earlier give 3
// outputs, and 10 / 4 + 1 is 3.
int CSoundDecimatingBuffer::DecimateBlock(const float* left, const float* right,
                                          const T_ChunkInfo* chunkInfo, float* output,
                                          float* output2, int position, int size) {
  // Relaxed is enough, as only the writer changes the count.
  const int64_t total = m_totalCount.load(std::memory_order_relaxed);
  const int n = static_cast<int>(chunkInfo->NrSamplePoints);
  // The record describes the output, so its copy gets the reduced rate, the shifted radio
  // frequency and the index of the first output point. 48000 Hz at ratio 4 becomes 12000 Hz.
  T_ChunkInfo record = *chunkInfo;
  if (m_ratio > 1) record.PrecSamplingRate /= m_ratio;
  if (m_ncoActive) record.RadioFrequency += m_ncoFrequency.load(std::memory_order_relaxed);
  record.SampleIndex = total;
  record.NrChannels = m_components;
  T_ChunkInfo* stored;
  {
    // Shared with FindChunkInfo, and held only briefly so that readers do not wait for the signal
    // processing.
    std::lock_guard<std::mutex> lock(m_chunkLock);
    // The time the whole ring covers: 6000 points at 12000 per second give 0.5 s.
    const double span = m_outputRate > 0.0 ? PointsInRing() / m_outputRate : 0.0;
    stored = ChunkInfoRing_Store(&m_chunkRing, &record, span);
  }
  if (position < 0 || position >= size) position = 0;

  // Readers that see any value of this block also see this limit.
  m_writeLimit.store(total + n / m_ratio + 1, std::memory_order_relaxed);

  int produced;
  // Without mixing and with real values on both sides the oscillator work can be skipped; ratio 1
  // then needs no filter either.
  const bool plainPath = !m_ncoActive && m_mode == DECBUF_REAL_IN_REAL_OUT;
  if (plainPath && m_ratio == 1) {
    produced = CopyBlock(left, right, *chunkInfo, output, output2, position, size);
  } else if (plainPath) {
    produced = ChainBlock(left, right, n, output, output2, position, size);
  } else {
    produced = MixBlock(left, right, n, output, output2, position, size);
  }

  // Publication: data (above), then count and time, then the block counter.
  const bool rateKnown = chunkInfo->PrecSamplingRate > 0.0;
  // The end time is the time of the point that follows the block: a start at 1000 s with 4800
  // points at 48000 Hz gives 1000.1 s. The sum is formed in long double to keep the fraction
  // beside a large number of seconds.
  const long double start = chunkInfo->UnixDateAndTime;
  const double endTime =
      rateKnown ? static_cast<double>(start + n / chunkInfo->PrecSamplingRate) : 0.0;
  // The counter is odd while count and time change, so a reader that saw either of them
  // change also sees the counter move.
  m_blockCounter.fetch_add(1, std::memory_order_relaxed);
  // Release order makes the samples visible to a reader that sees the new count.
  m_totalCount.store(total + produced, std::memory_order_release);
  // The upper bound set before the block gives way to the exact count, so readers do not discard
  // more than they must.
  m_writeLimit.store(total + produced, std::memory_order_release);
  // Without a known rate the previous end time stays in place.
  if (rateKnown) m_endTime.store(endTime, std::memory_order_release);
  // Even again: GetTimestampOfIndex may now trust the pair of count and time.
  m_blockCounter.fetch_add(1, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(m_chunkLock);
    // OldestRecordIndex accepts only slots with this size, so the mark is set last, after the
    // points of the block have been counted.
    stored->SizeOfStruct = CHUNK_INFO_SIZE;
  }
  if (!rateKnown)
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "DecimatingBuffer: Illegal chunk info (PrecSamplingRate=0)");
  return produced;
}

// Ratio 1, real, no NCO: the values are copied as they come.
int CSoundDecimatingBuffer::CopyBlock(const float* left, const float* right,
                                      const T_ChunkInfo& info, float* output, float* output2,
                                      int position, int size) {
  const int n = static_cast<int>(info.NrSamplePoints);
  for (int i = 0; i < n; ++i) {
    if (m_channels == 1) {
      Emit(output, &position, size, left[i]);
      continue;
    }
    float l;
    float r;
    // The second channel comes from its own array, from interleaved pairs, or is filled with
    // silence when the block has only one channel. Interleaved point 3 is left[6] and left[7].
    if (right != nullptr) {
      l = left[i];
      r = right[i];
    } else if (info.NrChannels == 2) {
      l = left[2 * i];
      r = left[2 * i + 1];
    } else {
      l = left[i];
      r = 0.0f;
    }
    // Two output arrays share one position that moves by 1 per point; a single array takes l and r
    // one after the other.
    if (output2 != nullptr) {
      Store(output, position, l);
      Store(output2, position, r);
      Advance(&position, 1, size);
    } else {
      Emit(output, &position, size, l);
      Emit(output, &position, size, r);
    }
  }
  // Counts points, not values, as do the other two paths.
  return n;
}

// Real, no NCO, ratio above 1: two channels travel as one complex value through the
// first chain, one channel as its real part. The block goes through in pieces; the
// outputs of a piece are written after all its inputs were read, so the output may lie
// over the input.
int CSoundDecimatingBuffer::ChainBlock(const float* left, const float* right, int n, float* output,
                                       float* output2, int position, int size) {
  int produced = 0;
  // Pieces of at most DECIMATOR_BLOCK inputs keep these arrays at a fixed size on the stack.
  T_ComplexFloat values[DECIMATOR_BLOCK];
  T_ComplexFloat y[DECIMATOR_BLOCK];
  for (int start = 0; start < n; start += DECIMATOR_BLOCK) {
    const int length = std::min(DECIMATOR_BLOCK, n - start);
    for (int i = 0; i < length; ++i) {
      const int k = start + i;
      if (m_channels == 1) {
        values[i] = {left[k], 0.0f};
      } else if (right != nullptr) {
        // Carrying two channels in one value works only while the chain filters the real and
        // imaginary parts independently of each other.
        values[i] = {left[k], right[k]};
      } else {
        values[i] = {left[2 * k], left[2 * k + 1]};
      }
    }
    // A short piece can yield no output at all. The chain keeps its state in m_chains[0], so the
    // split into pieces does not show in the result.
    const int outputs = Decimator_ChainBlock(m_chains[0], m_activeStages, values, length, y);
    for (int j = 0; j < outputs; ++j) {
      if (m_channels == 1) {
        Emit(output, &position, size, y[j].re);
      } else if (output2 != nullptr) {
        Store(output, position, y[j].re);
        Store(output2, position, y[j].im);
        Advance(&position, 1, size);
      } else {
        Emit(output, &position, size, y[j].re);
        Emit(output, &position, size, y[j].im);
      }
    }
    produced += outputs;
  }
  return produced;
}

// NCO, complex input or complex output: each channel is mixed and decimated on its own
// chain; real output takes the real part after a quarter-turn rotation per output. In
// pieces as ChainBlock.
int CSoundDecimatingBuffer::MixBlock(const float* left, const float* right, int n, float* output,
                                     float* output2, int position, int size) {
  const bool complexInput =
      m_mode == DECBUF_COMPLEX_IN_COMPLEX_OUT || m_mode == DECBUF_COMPLEX_IN_REAL_OUT;
  const bool complexOutput =
      m_mode == DECBUF_COMPLEX_IN_COMPLEX_OUT || m_mode == DECBUF_REAL_IN_COMPLEX_OUT;
  // Complex input has a single channel and needs one pass; real input needs one pass per channel.
  const int passes = m_mode == DECBUF_COMPLEX_IN_COMPLEX_OUT ? 1 : m_channels;
  const bool twoArrays = m_channels == 2 && output2 != nullptr;
  // These zeros stay when the oscillator is off, and OscillatorValues then gives cosine 1 and sine
  // 0.
  double increment = 0.0;
  int quadrature = 0;
  if (m_ncoActive && m_inputRate > 0.0) {
    // Written as a negated comparison so that a NaN phase is reset as well as a negative one.
    if (!(m_ncoPhase >= 0.0)) m_ncoPhase = 0.0;
    NcoPhaseIncrement(m_ncoFrequency.load(std::memory_order_relaxed) / m_inputRate, &quadrature,
                      &increment);
  }
  int produced = 0;
  float cosines[DECIMATOR_BLOCK];
  float sines[DECIMATOR_BLOCK];
  T_ComplexFloat mixed[DECIMATOR_BLOCK];
  T_ComplexFloat y[2][DECIMATOR_BLOCK];
  for (int start = 0; start < n; start += DECIMATOR_BLOCK) {
    const int length = std::min(DECIMATOR_BLOCK, n - start);
    // Computed once per piece, outside the channel loop: both channels are mixed with the same
    // phase, and the phase moves on only once.
    OscillatorValues(increment, quadrature, length, &m_ncoPhase, cosines, sines);
    int outputs = 0;
    for (int m = 0; m < passes; ++m) {
      if (complexInput) {
        // One channel: I and Q in two arrays or interleaved.
        const int stride = right != nullptr ? 1 : 2;
        MixComplex(left + stride * start, right != nullptr ? right + start : left + 2 * start + 1,
                   stride, cosines, sines, length, mixed);
      } else if (right != nullptr) {
        MixReal((m == 0 ? left : right) + start, 1, cosines, sines, length, mixed);
      } else {
        // Channel m of interleaved input: with 2 channels and a piece starting at point 100, the
        // second channel begins at left[201] and goes on in steps of 2.
        MixReal(left + m_channels * start + m, m_channels, cosines, sines, length, mixed);
      }
      // Each channel has its own chain, because the filter state must not mix. Length and stages
      // are equal, so outputs is the same after each pass.
      outputs = Decimator_ChainBlock(m_chains[m], m_activeStages, mixed, length, y[m]);
    }
    for (int j = 0; j < outputs; ++j) {
      for (int m = 0; m < passes; ++m) {
        if (complexOutput) {
          float* target = twoArrays && m == 1 ? output2 : output;
          Store(target, position, y[m][j].re);
          // The imaginary part has its own wrap, since position moves on only afterwards.
          Store(target, position + 1 < size ? position + 1 : 0, y[m][j].im);
          if (!twoArrays || m == 1) Advance(&position, 2, size);
        } else {
          // Moves once per output point, so both channels get the same rotation. As a member it
          // continues across blocks without a phase jump.
          if (m == 0) m_quarterTurn = (m_quarterTurn + 1) & 3;
          // The real part of y times (-i) to the power k, a shift by a quarter of the output rate.
          // A constant y of (1, 0) comes out as 0, -1, 0, 1 from turn 1 on.
          const float rotated[4] = {y[m][j].re, y[m][j].im, -y[m][j].re, -y[m][j].im};
          const float value = rotated[m_quarterTurn];
          if (twoArrays) {
            Store(m == 0 ? output : output2, position, value);
            if (m == 1) Advance(&position, 1, size);
          } else {
            Emit(output, &position, size, value);
          }
        }
      }
    }
    produced += outputs;
  }
  return produced;
}

// --- readers ---

int64_t CSoundDecimatingBuffer::GetTotalSampleCount() const {
  return m_totalCount.load(std::memory_order_acquire);
}

// Takes no pass of its own, so callers must hold one or be the writer. 600 values with 2
// components are 300 points.
int CSoundDecimatingBuffer::PointsInRing() const {
  return m_components > 0 ? m_ringLength / m_components : 0;
}

int CSoundDecimatingBuffer::GetBufferSize() {
  CUsageGate::Pass pass(m_gate);
  return pass.Open() ? PointsInRing() : 0;
}

double CSoundDecimatingBuffer::GetBufferSeconds() {
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || !(m_outputRate > 0.0)) return 0.0;
  return PointsInRing() / m_outputRate;
}

int64_t CSoundDecimatingBuffer::GetOldestIndex() {
  // With 1000 points written and room for 300 this is 700. Until the ring has filled once the
  // difference is negative, and the oldest index is 0.
  const int64_t oldest = GetTotalSampleCount() - GetBufferSize();
  return std::max<int64_t>(oldest, 0);
}

int CSoundDecimatingBuffer::GetSamplesAvailableFrom(int64_t index) {
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || m_components <= 0) return 0;
  // An index beyond the count gives 0. One that lies too far back is limited to what the ring can
  // hold.
  const int64_t available = GetTotalSampleCount() - index;
  if (available < 0) return 0;
  return static_cast<int>(std::min<int64_t>(available, PointsInRing()));
}

double CSoundDecimatingBuffer::GetSecondsAvailableFrom(int64_t index) {
  const int available = GetSamplesAvailableFrom(index);
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || !(m_outputRate > 0.0)) return 0.0;
  return available / m_outputRate;
}

int CSoundDecimatingBuffer::GetFreeSpaceFrom(int64_t index) {
  const int free = GetBufferSize() - GetSamplesAvailableFrom(index);
  // The available points cannot exceed the ring size within one setup, so this is reached only
  // when the buffer was set up anew or freed between the two calls.
  if (free < 0) {
    DEBUG_Breakpoint();
    return 0;
  }
  return free;
}

double CSoundDecimatingBuffer::GetOutputSampleRate() {
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open()) return 0.0;
  double rate = m_inputRate;
  // Divides stage by stage: 48000 Hz through ratios 2 and 3 gives 24000, then 8000.
  for (int s = 0; s < m_activeStages; ++s) rate /= m_chains[0][s].Ratio;
  return rate;
}

int CSoundDecimatingBuffer::GetDecimationRatio() {
  CUsageGate::Pass pass(m_gate);
  // At least 1 even when closed, so callers can divide by it.
  return pass.Open() && m_ratio > 0 ? m_ratio : 1;
}

int CSoundDecimatingBuffer::GetComplexMode() {
  CUsageGate::Pass pass(m_gate);
  return pass.Open() ? m_mode : 0;
}

int CSoundDecimatingBuffer::GetComponentsPerPoint() {
  CUsageGate::Pass pass(m_gate);
  return pass.Open() ? m_components : 0;
}

int64_t CSoundDecimatingBuffer::GetOverrunCount() const {
  // Counts how often a reader was moved on, not how many points it lost.
  return m_overruns.load(std::memory_order_relaxed);
}

namespace {

int16_t ToShort(float value) {
  // Limited before the cast, because converting a float outside the range of int16_t is undefined.
  // The cast itself cuts towards zero: 1.9 becomes 1.
  if (!(value >= -32767.0f)) return -32767;  // NaN too
  if (value > 32767.0f) return 32767;
  return static_cast<int16_t>(value);
}

// Index of the oldest usable record, or -1.
int64_t OldestRecordIndex(const T_ChunkInfoRing& ring) {
  int64_t oldest = -1;
  for (int i = 0; i < ring.UsedSlots && i < CHUNK_INFO_RING_SLOTS; ++i) {
    const T_ChunkInfo& slot = ring.Slots[i];
    // Skips slots whose block is not finished or has no points.
    if (slot.SizeOfStruct != static_cast<uint32_t>(CHUNK_INFO_SIZE) || slot.NrSamplePoints == 0)
      continue;
    // Slots are reused in a ring, so their order says nothing about age and the smallest index has
    // to be searched for.
    if (oldest < 0 || slot.SampleIndex < oldest) oldest = slot.SampleIndex;
  }
  return oldest;
}

}  // namespace

// Fills the description of *index. When the ring no longer describes the oldest points
// kept, the reader moves on to the oldest point that is still described, like a reader
// that fell behind the samples.
bool CSoundDecimatingBuffer::FindChunkInfo(T_ChunkInfo* chunkInfo, int64_t* index, int64_t total) {
  // Held over both searches, so the writer cannot replace the oldest record between finding and
  // copying it.
  std::lock_guard<std::mutex> lock(m_chunkLock);
  if (ChunkInfoRing_Find(&m_chunkRing, chunkInfo, *index)) return true;
  const int64_t oldest = OldestRecordIndex(m_chunkRing);
  // Only a move forward is allowed, and only to points already counted. With *index 700, the
  // oldest record at 750 and a total of 1000, the reader continues at 750.
  if (oldest <= *index || oldest >= total) return false;
  m_overruns.fetch_add(1, std::memory_order_relaxed);
  *index = oldest;
  return ChunkInfoRing_Find(&m_chunkRing, chunkInfo, *index) != 0;
}

// Copies up to count points from *index and moves *index past them, without blocking the writer on
// the sample data. Returns the number of points, 0 when there is nothing to deliver, and -1 when
// the buffer is not usable or *index lies ahead of the writer.
int CSoundDecimatingBuffer::GetSamples(int count, int64_t* index, float* floatOutput,
                                       int16_t* shortOutput, T_ChunkInfo* chunkInfo) {
  CUsageGate::Pass pass(m_gate);
  if (!pass.Open() || m_components <= 0 || m_ringLength == 0 || m_ring == nullptr) return -1;
  const int64_t points = PointsInRing();
  // A read that the writer overtook is retried from the oldest point it left intact.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int64_t total = m_totalCount.load(std::memory_order_acquire);
    // Fell behind: with a total of 1000 and room for 300 points, an index of 500 becomes 700.
    if (total - *index > points) {
      *index = std::max<int64_t>(total - points, 0);
      m_overruns.fetch_add(1, std::memory_order_relaxed);
    }
    const int64_t available = total - *index;
    // An index ahead of the count, for instance from before a new Init, is set to the present end
    // so that the next call can go on from there.
    if (available < 0) {
      *index = total;
      return -1;
    }
    const int n = static_cast<int>(std::min<int64_t>(count, available));
    if (n <= 0) return 0;
    if (chunkInfo != nullptr && !FindChunkInfo(chunkInfo, index, total)) return 0;
    // FindChunkInfo may have moved *index forward, which leaves fewer points up to total than n
    // was based on.
    const int n2 = static_cast<int>(std::min<int64_t>(n, total - *index));
    long long offset = (*index * m_components) % m_ringLength;
    if (offset < 0) offset += m_ringLength;
    const int values = n2 * m_components;
    for (int v = 0; v < values; ++v) {
      const float value = Load(m_ring, static_cast<int>(offset));
      if (++offset >= m_ringLength) offset = 0;
      // The float output takes precedence when both are given.
      if (floatOutput != nullptr) {
        floatOutput[v] = value;
      } else if (shortOutput != nullptr) {
        shortOutput[v] = ToShort(value);
      }
    }
    // Must come after the copy: whatever the writer may have overwritten meanwhile lies below this
    // index. With room for 300 points and a limit of 1051, points from 751 on are intact, so a
    // read that began at 700 is dropped and repeated from 751.
    const int64_t intact = m_writeLimit.load(std::memory_order_relaxed) - points;
    if (*index >= intact) {
      *index += n2;
      // The record describes the writer's whole block; the caller gets the number of points
      // actually delivered.
      if (chunkInfo != nullptr) chunkInfo->NrSamplePoints = static_cast<uint32_t>(n2);
      return n2;
    }
    m_overruns.fetch_add(1, std::memory_order_relaxed);
    *index = intact;
  }
  // Overtaken on each attempt. *index already points to the newest intact place, so a later call
  // resumes there.
  return 0;
}

long double CSoundDecimatingBuffer::GetTimestampOfIndex(int64_t index) {
  CUsageGate::Pass pass(m_gate);
  const bool inside = pass.Open();
  long double t;
  for (;;) {
    // Reads count and end time as a matching pair without a lock: an odd counter means the writer
    // is between the two, and a counter that changed during the read means the pair may be mixed,
    // so both cases start over.
    const uint32_t before = m_blockCounter.load(std::memory_order_acquire);
    if ((before & 1) != 0) {
      std::this_thread::yield();
      continue;
    }
    t = m_endTime.load(std::memory_order_acquire);
    const int64_t total = m_totalCount.load(std::memory_order_acquire);
    if (m_blockCounter.load(std::memory_order_relaxed) != before) continue;
    // With the gate closed the last end time is returned uncorrected.
    if (inside && m_outputRate > 0.0 && m_components > 0) {
      int64_t d = total - index;
      // The end time belongs to index total, so a point d earlier is d / rate seconds older: 60
      // points at 12000 per second are 5 ms. An index beyond the count gets the end time itself.
      if (d >= 0) {
        // Points older than the ring get the time of its oldest point.
        d = std::min<int64_t>(d, PointsInRing());
        t -= d / static_cast<long double>(m_outputRate);
        if (t < 0.0L) t = 0.0L;
      }
    }
    return t;
  }
}
