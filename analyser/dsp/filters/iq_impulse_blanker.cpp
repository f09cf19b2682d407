// The I/Q impulse blanker: its ring, the trigger with pre- and post-trigger zeroing, and the
// percentage statistic.
#include "analyser/dsp/filters/iq_impulse_blanker.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "analyser/common/tracked_heap.h"

namespace {

// The ring is zeroed, so the first two blocks read out of it are silence. Returns null when the
// allocation fails.
T_ComplexFloat* NewRing(int entries) {
  auto* ring = static_cast<T_ComplexFloat*>(
      UTL_NamedMalloc("IqbRing", entries * static_cast<int>(sizeof(T_ComplexFloat))));
  if (ring != nullptr) std::memset(ring, 0, sizeof(T_ComplexFloat) * entries);
  return ring;
}

// Samples in seconds * fs, rounded up from 0.01 below a whole sample, within 0 ... limit.
int TriggerSamples(double fs, double seconds, int limit) {
  const double v = fs * seconds + 0.99;
  if (!(v > 0.0)) return 0;  // also a value that is not a number
  return v < limit ? static_cast<int>(v) : limit;
}

void PassThrough(const float* in, float* out, int n) {
  if (out != in && n > 0) std::memmove(out, in, sizeof(float) * n);
}

}  // namespace

CIqImpulseBlanker::CIqImpulseBlanker() {
  m_ring = NewRing(IQB_MIN_RING);
  // Without a ring the mask of -1 makes GetRingSize return 0, and ProcessIQ passes blocks through.
  m_mask = m_ring != nullptr ? IQB_MIN_RING - 1 : -1;
}

CIqImpulseBlanker::~CIqImpulseBlanker() { UTL_free(m_ring); }

int CIqImpulseBlanker::GetRingSize() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_mask + 1;
}

int CIqImpulseBlanker::SetMaxBlockSize(int maxPoints) {
  // Doubling keeps the size a power of two, which the index masking relies on: 4800 points need
  // 14400 entries and get 16384.
  int64_t entries = IQB_MIN_RING;
  while (entries < 3 * static_cast<int64_t>(maxPoints)) entries *= 2;
  if (entries * static_cast<int64_t>(sizeof(T_ComplexFloat)) > INT_MAX) return 0;
  // An unchanged size returns early, so the samples still in the delay are kept.
  if (GetRingSize() == entries) return 1;
  T_ComplexFloat* ring = NewRing(static_cast<int>(entries));
  if (ring == nullptr) return 0;
  T_ComplexFloat* old = nullptr;
  {
    // Only the swap happens under the lock; allocating and freeing outside it keep the sound
    // thread's wait short.
    std::lock_guard<std::mutex> lock(m_lock);
    old = m_ring;
    m_ring = ring;
    m_mask = static_cast<int>(entries) - 1;
    m_writeIndex = 0;
    m_countdown = 0;
  }
  UTL_free(old);
  return 1;
}

int CIqImpulseBlanker::ProcessIQ(int channel, double fs, const float* in, float* out, int n) {
  if (n <= 0) return 1;
  std::lock_guard<std::mutex> lock(m_lock);
  const bool knownChannel =
      channel == IQB_CHANNEL_REAL || channel == IQB_CHANNEL_I || channel == IQB_CHANNEL_Q;
  // The block read out starts 2n entries behind the one written, so the two stay apart only if 3n
  // entries fit: in 8192 entries 2730 points do, 2731 don't.
  if (!knownChannel || m_ring == nullptr || 3 * static_cast<int64_t>(n) > m_mask + 1) {
    PassThrough(in, out, n);
    return 0;
  }
  const int w = m_writeIndex & m_mask;
  // The mask also wraps negative indices: w = 0 and n = 500 give -1000 & 8191 = 7192.
  const int r = (w - 2 * n) & m_mask;
  if (channel == IQB_CHANNEL_Q) {
    // The whole block is stored before out is written, because out may be the same array as in.
    for (int i = 0; i < n; ++i) m_ring[(w + i) & m_mask].im = in[i];
    for (int i = 0; i < n; ++i) out[i] = m_ring[(r + i) & m_mask].im;
  } else {
    for (int i = 0; i < n; ++i) m_ring[(w + i) & m_mask].re = in[i];
    for (int i = 0; i < n; ++i) out[i] = m_ring[(r + i) & m_mask].re;
  }
  if (channel == IQB_CHANNEL_I) return 1;  // the Q call of the same block follows

  const int pre = TriggerSamples(fs, tv.load(std::memory_order_relaxed), m_mask + 1);
  const int post = TriggerSamples(fs, tn.load(std::memory_order_relaxed), INT_MAX / 2);
  // Blanking follows the read-out, so it shows in later calls; entries before w - n have already
  // gone out, and zeroing them no longer changes the output.
  BlankNewEntries(channel == IQB_CHANNEL_Q, w, n, pre, post);
  m_writeIndex = (w + n) & m_mask;
  UpdateStatistic(fs, n);
  return 1;
}

void CIqImpulseBlanker::BlankNewEntries(bool complexBlock, int w, int n, int pre, int post) {
  const double level = tl.load(std::memory_order_relaxed);
  for (int k = w; k < w + n; ++k) {
    T_ComplexFloat& entry = m_ring[k & m_mask];
    const float magnitude =
        complexBlock ? std::sqrt(entry.re * entry.re + entry.im * entry.im) : std::fabs(entry.re);
    if (magnitude > level) {
      // This stops short of the trigger entry, which the countdown zeroes: post = 4 blanks the
      // trigger and 3 after it, post = 0 leaves it standing.
      ClearRangeLocked(k - pre, k);
      // A new trigger restarts the countdown instead of adding to it; what is left at the block's
      // end carries into the next block.
      m_countdown = post;
    }
    if (m_countdown > 0) {
      // Entries already zero are not counted, so overlapping ranges don't count a sample twice.
      if (entry.re != 0.0f || (complexBlock && entry.im != 0.0f)) ++m_blanked;
      entry.re = 0.0f;
      if (complexBlock) entry.im = 0.0f;
      --m_countdown;
    }
  }
}

void CIqImpulseBlanker::UpdateStatistic(double fs, int n) {
  m_total += n;
  if (m_total > fs) {
    pcnt.store(m_blanked * 100.0 / m_total, std::memory_order_relaxed);
    m_total = 0;
    m_blanked = 0;
  }
}

void CIqImpulseBlanker::ClearRange(int from, int to) {
  std::lock_guard<std::mutex> lock(m_lock);
  ClearRangeLocked(from, to);
}

// The caller holds m_lock, which is not recursive; BlankNewEntries therefore calls this and not
// ClearRange.
void CIqImpulseBlanker::ClearRangeLocked(int from, int to) {
  if (m_ring == nullptr) return;
  if (static_cast<int64_t>(to) - from > m_mask + 1) from = to - (m_mask + 1);  // once round is all
  for (int j = from; j < to; ++j) {
    T_ComplexFloat& entry = m_ring[j & m_mask];
    if (entry.re != 0.0f || entry.im != 0.0f) ++m_blanked;
    entry.re = 0.0f;
    entry.im = 0.0f;
  }
}

CIqImpulseBlanker& IqImpulseBlanker() {
  static CIqImpulseBlanker blanker;
  return blanker;
}

int NoiseBlanker_ProcessIQ(int channel, double fs, const float* in, float* out, int n) {
  return IqImpulseBlanker().ProcessIQ(channel, fs, in, out, n);
}

void NoiseBlanker_ClearRange(int from, int to) { IqImpulseBlanker().ClearRange(from, to); }
