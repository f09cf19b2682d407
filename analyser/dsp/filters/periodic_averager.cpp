// The periodic averager: bins placed by UTC, learning with fading, removal, and the readers.
#include "analyser/dsp/filters/periodic_averager.h"

#include <cmath>
#include <cstring>

#include "analyser/common/tracked_heap.h"

namespace {

// With 16 bins per sample, consecutive samples fill bins 16 apart, so a reach of 15 covers the
// empty bins between them.
constexpr int kNeighbourReach = 15;  // bins searched on each side of an empty bin

// Called with the lock held, since another thread may be exchanging the bins.
bool Valid(const T_PeriodicAverager& a) {
  return a.magic == PERAVG_MAGIC && a.bins != nullptr && a.count > 0;
}

// Average of the nearest filled bins around the empty bin i, searching outwards.
double Smoothed(const T_PeriodicAverager& a, int i) {
  if (i < 0 || i >= a.count) return 0.0;
  double sum = 0.0;
  int entries = 0;
  // Both bins at one distance are pooled by entries, not by their averages: a sum of 6 from 3
  // entries and a sum of 10 from 1 give 16 / 4 = 4. The search does not wrap at the ends of the
  // period.
  for (int d = 1; d <= kNeighbourReach; ++d) {
    for (int j : {i - d, i + d}) {
      if (j < 0 || j >= a.count || a.bins[j].entries == 0) continue;
      sum += a.bins[j].sum;
      entries += a.bins[j].entries;
    }
    if (entries > 0) return sum / entries;
  }
  return 0.0;
}

// The index must already lie in 0 ... count - 1. Only an empty bin takes the slower search.
double Average(const T_PeriodicAverager& a, int i) {
  const T_PeriodicAveragerBin& bin = a.bins[i];
  return bin.entries > 0 ? static_cast<double>(bin.sum) / bin.entries : Smoothed(a, i);
}

// Bins of the period per second of signal (rate * 16 unless the bin count was limited).
double BinsPerSecond(const T_PeriodicAverager& a) {
  return a.period > 0.0 ? a.count / a.period : 0.0;
}

// Calibrator off is enough by itself; otherwise all three precision bits must be set, and two of
// them do not count.
bool TimingTrusted(uint32_t validity) {
  constexpr uint32_t kPrecise =
      CHUNK_INFO_RATE_PRECISE | CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
  return (validity & CHUNK_INFO_CALIBRATOR_OFF) != 0 || (validity & kPrecise) == kPrecise;
}

// The bin nearest position g, wrapping g back into the period when it has passed the end.
int BinAt(double& g, int count) {
  // With 128000 bins, g = 127999.6 rounds to 128000, so g becomes -0.4 and the bin is 0. The small
  // negative remainder stays in g, so that no fraction of a bin is lost over many periods.
  int w = static_cast<int>(g + 0.5);
  if (w >= count) {
    g -= count;
    if (g + 0.5 >= count) g = std::fmod(g, count);  // a rate far below the one set up
    w = static_cast<int>(g + 0.5);
    if (w >= count) {
      w -= count;
      g -= count;
    }
  }
  return w < 0 ? 0 : w;
}

// A full bin keeps 100 entries, so the fading leaves a steady level alone: 100 * 0.99 + 1 = 100.
// After a hundred ones a 2 gives 101 / 100 = 1.01.
void Learn(T_PeriodicAveragerBin& bin, float x) {
  if (bin.entries == 0) {
    bin = {x, 1};
  } else if (bin.entries < PERAVG_FULL_BIN) {
    bin.sum += x;
    ++bin.entries;
  } else {
    bin.sum = bin.sum * 0.99f + x;
  }
}

}  // namespace

int PerAvg_Init(T_PeriodicAverager* a, double rate, double period) {
  if (a == nullptr) return 0;
  // Takes the lock itself, so it has to run before the guard below; the mutex is not recursive.
  PerAvg_Destroy(a);
  const double wanted = rate * PERAVG_BINS_PER_SAMPLE * period + 0.5;
  // A rate or period that is not a number fails the comparison and gives 0 bins.
  const int count = wanted >= 1.0 ? static_cast<int>(std::fmin(wanted, PERAVG_MAX_BINS)) : 0;
  T_PeriodicAveragerBin* bins = nullptr;
  if (count > 0) {
    bins = static_cast<T_PeriodicAveragerBin*>(
        UTL_NamedMalloc("PPRmvAV", count * static_cast<int>(sizeof(T_PeriodicAveragerBin))));
    // Zero entries mark a bin as empty. Allocating and clearing happen before the lock is taken,
    // so the sound thread does not wait for them.
    if (bins != nullptr) std::memset(bins, 0, sizeof(T_PeriodicAveragerBin) * count);
  }
  std::lock_guard<std::mutex> guard(a->lock);
  a->rate = rate;
  a->period = period;
  a->position = 0.0;
  a->bins = bins;
  a->count = bins != nullptr ? count : 0;
  a->magic = bins != nullptr ? PERAVG_MAGIC : 0;
  return a->count;
}

bool PerAvg_IsValid(T_PeriodicAverager* a) {
  if (a == nullptr) return false;
  std::lock_guard<std::mutex> guard(a->lock);
  return Valid(*a);
}

void PerAvg_Destroy(T_PeriodicAverager* a) {
  if (a == nullptr) return;
  T_PeriodicAveragerBin* bins = nullptr;
  {
    // The pointer is detached under the lock and freed after it: a reader inside finishes first,
    // and later ones find no bins.
    std::lock_guard<std::mutex> guard(a->lock);
    bins = a->bins;
    a->bins = nullptr;
    a->count = 0;
    a->magic = 0;
  }
  UTL_free(bins);
}

int PerAvg_Clear(T_PeriodicAverager* a) {
  if (a == nullptr) return 0;
  std::lock_guard<std::mutex> guard(a->lock);
  if (!Valid(*a)) return 0;
  std::memset(a->bins, 0, sizeof(T_PeriodicAveragerBin) * a->count);
  return a->count;
}

int PerAvg_AddSamples(T_PeriodicAverager* a, float* samples, const T_ChunkInfo* chunkInfo) {
  if (a == nullptr || chunkInfo == nullptr) return 0;
  std::lock_guard<std::mutex> guard(a->lock);
  if (!Valid(*a) || !(chunkInfo->PrecSamplingRate > 0.0)) return 0;
  const bool learn = TimingTrusted(chunkInfo->ValidityFlags);
  a->rate = chunkInfo->PrecSamplingRate;
  const int count = a->count;
  const long double utc = chunkInfo->UnixDateAndTime;
  // The fraction of the period that has passed, scaled to bins: 0.005 s into a period of 0.01 s
  // with 1280 bins is position 640.
  double g = static_cast<double>(count *
                                 (std::fmod(utc, static_cast<long double>(a->period)) / a->period));
  if (!(g >= 0.0 && g < count)) g = 0.0;  // a time before 1970 or one that is not a number
  // Uses the block's own rate, so the bins keep their place in time when it drifts: 128000 bins
  // for 1 s advance by 16 per sample at 8000 Hz and by slightly less at 8001 Hz.
  const double step = count / (a->period * a->rate);
  const int n = static_cast<int>(chunkInfo->NrSamplePoints);
  for (int k = 0; k < n; ++k) {
    const int w = BinAt(g, count);
    g += step;
    // The input is kept because the output overwrites it, and the bin learns the input rather than
    // the difference. Subtracting before learning keeps a sample from cancelling itself.
    const float x = samples[k];
    samples[k] = static_cast<float>(x - Average(*a, w));
    if (learn) Learn(a->bins[w], x);
  }
  a->position = g;
  return 1;
}

double PerAvg_GetBin(T_PeriodicAverager* a, int i) {
  if (a == nullptr) return PERAVG_NO_BINS;
  std::lock_guard<std::mutex> guard(a->lock);
  if (a->bins == nullptr || a->count <= 0) return PERAVG_NO_BINS;
  // The remainder of a negative index is negative: with 1280 bins, -16 stays -16 and becomes 1264.
  i %= a->count;
  if (i < 0) i += a->count;
  return Average(*a, i);
}

bool PerAvg_GetBinsAtTimes(T_PeriodicAverager* a, const double* times, int n, double* values) {
  if (a == nullptr) return false;
  std::lock_guard<std::mutex> guard(a->lock);
  if (a->bins == nullptr || a->count <= 0) return false;
  const double perSecond = BinsPerSecond(*a);
  for (int k = 0; k < n; ++k) {
    // Times beyond the period wrap: 0.015 s at 128000 bins per second is 1920, which is bin 640 of
    // 1280.
    int i = static_cast<int>(times[k] * perSecond + 0.5) % a->count;
    if (i < 0) i += a->count;
    values[k] = Average(*a, i);
  }
  return true;
}

double PerAvg_BinToTime(T_PeriodicAverager* a, int i, int* unit) {
  if (unit != nullptr) *unit = PERAVG_UNIT_SECONDS;
  if (a == nullptr) return 0.0;
  std::lock_guard<std::mutex> guard(a->lock);
  const double perSecond = a->rate > 0.0 ? BinsPerSecond(*a) : 0.0;
  return perSecond > 0.0 ? i / perSecond : 0.0;
}

// The result is not wrapped: a time equal to the period gives the bin count itself, which
// PerAvg_GetBin takes as bin 0. Without bins it is 0 for times from 0 up.
int PerAvg_TimeToBin(T_PeriodicAverager* a, double t) {
  if (a == nullptr) return 0;
  std::lock_guard<std::mutex> guard(a->lock);
  return static_cast<int>(t * BinsPerSecond(*a) + 0.5);
}
