// The FFT filter's per-bin treatments: frequency-selective limiter, automatic notch filter and
// denoiser, and the automatic notch's data for the filter window.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "analyser/common/tracked_heap.h"
#include "analyser/dsp/fftfilter/fft_filter.h"

namespace {

// Changes the spectrum of one frame in place, bin by bin, before the filter response is applied.
// SpectralSteps runs the limiter first, then the notch, then the denoiser, so the notch averages
// see the limited spectrum. All three measure level against Gain * N / 4, the limiter and the
// notch as its square. Process holds Lock while they run; the setter and the getters take the same
// lock and therefore meet the arrays between calls of Process, not in the middle of a frame.
constexpr int kLimiterMaxPoints = 131072;
constexpr int kMaxTaper = 100;

}  // namespace

// ---- limiter --------------------------------------------------------------------------------

int CFftFilter::SetLimiterCurve(const float* curve, int count) {
  // A longer curve is cut, not refused. Bins past the stored length pass through the limiter
  // unchanged.
  if (count > kLimiterMaxPoints) count = kLimiterMaxPoints;
  if (curve == nullptr || count <= 0) return 0;
  auto* fresh =
      static_cast<float*>(UTL_NamedMalloc("FftFiltT", count * static_cast<int>(sizeof(float))));
  if (fresh != nullptr) {
    // A curve value 1.0 is the bin magnitude of a full-scale sine through the Hann window.
    const double scale = static_cast<double>(Gain) * FftSize * 0.25;
    // Limits are stored as power so that ApplyLimiter can compare without a square root. With Gain
    // 1, N = 131072 and a curve value of 0.5, the magnitude limit is 16384 and 268435456 is
    // stored. Gain and FftSize count as they stand at this call.
    for (int i = 0; i < count; ++i) {
      const double limit = scale * curve[i];
      fresh[i] = static_cast<float>(limit * limit);
    }
  }
  {
    // Only the pointer swap happens under the lock; allocation and conversion come before it and
    // the old curve is freed after it, so the sound thread waits briefly at most. If the
    // allocation failed, null is swapped in and SpectralSteps skips the limiter.
    std::lock_guard<std::mutex> guard(Lock);
    std::swap(LimiterCurve, fresh);
    LimiterLength = LimiterCurve != nullptr ? count : 0;
  }
  UTL_free(fresh);
  return LimiterCurve != nullptr ? 1 : 0;
}

void CFftFilter::ApplyLimiter(int K) {
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  const int end = std::min(K, LimiterLength);
  for (int b = 0; b < end; ++b) {
    const float p = Re[b] * Re[b] + Im[b] * Im[b];
    const float limit = LimiterCurve[b];
    if (limit > 0.0f && p > 0.0f) {
      const float r = p / limit;
      // Magnitude goes with the root of power: p at 4 times the limit gives s = 0.5, which lands
      // the bin on its limit with its phase kept.
      if (r >= 1.0f) {
        const float s = 1.0f / std::sqrt(r);
        Re[b] *= s;
        Im[b] *= s;
      }
    } else {
      // A limit of zero or less mutes the bin. A NaN power also fails the comparison and ends here
      // as zero.
      Re[b] = Im[b] = 0.0f;
    }
  }
}

// ---- denoiser -------------------------------------------------------------------------------

void CFftFilter::ApplyDenoiser(int K) {
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  // The level is relative to the bin magnitude of a full-scale sine, Gain * N / 4.
  const float threshold =
      static_cast<float>(FftSize) *
      (static_cast<float>(std::pow(10.0, 0.05 * AutoNotch.DenoiserLevelDb)) * Gain) * 0.25f;
  // Spectral subtraction: with -60 dB, Gain 1 and N = 131072 the threshold is about 32.8, so a bin
  // of magnitude 65.6 is halved and one of 30 becomes zero. Strong bins lose the same amount,
  // which matters little to them.
  for (int b = 0; b < K; ++b) {
    const float m = std::sqrt(Re[b] * Re[b] + Im[b] * Im[b]);
    if (!(m > 0.0f)) continue;
    const float d = m - threshold;
    const float s = d >= 0.0f ? d / m : 0.0f;  // magnitude less the level, phase kept
    Re[b] *= s;
    Im[b] *= s;
  }
}

// ---- automatic notch ------------------------------------------------------------------------

// Gain 0 on lo .. hi, and the taper outward on both sides (each bin keeps its smallest gain).
void CFftFilter::NotchBins(int K, int lo, int hi, int taperLength, const float* taper) {
  const int N = FftSize;
  float* const gain = Arrays.NotchGain;
  lo = std::clamp(lo, 0, K - 1);
  hi = std::clamp(hi, 0, K - 1);
  for (int b = lo; b <= hi; ++b) gain[b] = 0.0f;
  // taper[0] belongs to the bin next to the notch. Taking the minimum keeps a zero from an
  // overlapping notch and makes the result independent of the order in which notches are entered.
  for (int i = 0; i < taperLength; ++i) {
    const int below = lo - 1 - i;
    const int above = hi + 1 + i;
    if (below >= 0) gain[below] = std::min(gain[below], taper[i]);
    if (above < N) gain[above] = std::min(gain[above], taper[i]);
  }
}

void CFftFilter::ApplyAutoNotch(int K) {
  const T_AutoNotchParameters& p = AutoNotch;
  const int N = FftSize;
  const double fs = SampleRate;
  float* const Re = Arrays.Re;
  float* const Im = Arrays.Im;
  float* const avg = Arrays.NotchAvgPower;
  float* const threshold = Arrays.NotchThreshold;
  float* const power = Arrays.NotchPower;
  uint8_t* const flags = Arrays.BinFlags;
  const float a = p.ANotchSpeed;
  const double w = (fs > 0.0 && N > 0) ? fs / N : 1.0;

  int hw = 2;   // half-width of a fixed notch, bins
  int rw = 10;  // half-width of the neighbourhood
  if (fs > 0.0) {
    // At 192 kHz and N = 131072, a width of 20 Hz gives 6 bins on each side. The lower bound of 2
    // for rw also keeps the divisor 2 * rw of the threshold above zero.
    hw = std::max(1, static_cast<int>(N * 0.5 * p.ANotchWidthHz / fs));
    rw = std::max(2, static_cast<int>(N * 0.5 * p.ANRegionWidthHz / fs));
  }
  const float F = p.ANotchThresholdDb > 0.0f
                      ? static_cast<float>(std::pow(10.0, 0.1 * p.ANotchThresholdDb))
                      : 8.0f;
  const float G = p.ANotchBurstRejectDb > 0.0f
                      ? static_cast<float>(std::pow(10.0, 0.1 * p.ANotchBurstRejectDb))
                      : 2.0f;

  const int taperLength = std::clamp(p.ANotchTransitionWidth, 0, kMaxTaper);
  float taper[kMaxTaper];
  // Raised cosine without its end points 0 and 1: a length of 3 gives about 0.15, 0.5 and 0.85.
  for (int i = 0; i < taperLength; ++i)
    taper[i] = static_cast<float>((1.0 - std::cos((i + 1) * 3.14159 / (taperLength + 1))) * 0.5);

  // Detection span: the union of the active ranges, or the whole spectrum.
  int rangeLo[FFTFILT_AUTO_NOTCH_RANGES] = {};
  int rangeHi[FFTFILT_AUTO_NOTCH_RANGES] = {};
  bool anyActive = false;
  int first = 0;
  int last = K - 1;
  for (int r = 0; r < FFTFILT_AUTO_NOTCH_RANGES; ++r) {
    if (!(AutoNotchRanges[r].Flags & 1)) continue;
    rangeLo[r] = std::clamp(FreqToBin(AutoNotchRanges[r].StartHz), 0, K - 1);
    rangeHi[r] = std::clamp(FreqToBin(AutoNotchRanges[r].EndHz), 0, K - 1);
    // The first active range replaces the default full span; later ones widen it. Gaps between
    // ranges stay inside the span and are sorted out by the inRange test below.
    first = anyActive ? std::min(first, rangeLo[r]) : rangeLo[r];
    last = anyActive ? std::max(last, rangeHi[r]) : rangeHi[r];
    anyActive = true;
  }
  first = std::clamp(first, 0, K - 1);
  last = std::clamp(last, first, K - 1);

  // This frame's power, normalised to that of a full-scale sine.
  const double norm = static_cast<double>(N) * Gain * 0.25;
  const float s = static_cast<float>(1.0 / (norm * norm));
  double total = 0.0;
  for (int b = 0; b < K; ++b) {
    const float pw = (b >= first && b <= last) ? Re[b] * Re[b] + Im[b] * Im[b] : 0.0f;
    power[b] = pw * s;
    total += pw;
  }
  const float frameTotal = static_cast<float>(total);
  // The total is averaged even during a burst, so a lasting rise in level is accepted in time.
  // With a = 0.1 and G = 2, a jump from 1 to 10 is rejected for five frames and accepted on the
  // sixth, when the average reaches 5.2.
  NotchAvgTotalPower =
      NotchInitCountdown > 0 ? frameTotal : (1.0f - a) * NotchAvgTotalPower + a * frameTotal;
  // The average already contains this frame, so once a * G reaches 1 no frame with power counts as
  // a burst. While the countdown runs, each accepted frame overwrites avg, and the last one seeds
  // the smoothing; a silent frame does not advance it.
  if (G * NotchAvgTotalPower > frameTotal) {
    if (NotchInitCountdown > 0) {
      std::memcpy(avg, power, sizeof(float) * K);
      --NotchInitCountdown;
    } else {
      for (int b = 0; b < K; ++b) avg[b] = (1.0f - a) * avg[b] + a * power[b];
    }
  } else {
    NotchBurstCount.fetch_add(1, std::memory_order_relaxed);  // a burst leaves the average alone
  }

  // Thresholds: F times the mean of the neighbourhood without the bin itself.
  const int from = first + rw;
  const int to = last - rw;
  // A running sum gives each mean in constant time. Bins closer than rw to either end of the span
  // lack a full neighbourhood and are never tested; a span below 2 * rw + 1 bins yields no notch.
  if (from <= to) {
    double window = 0.0;
    for (int j = from - rw; j <= from + rw; ++j) window += avg[j];
    for (int b = from; b <= to; ++b) {
      threshold[b] = static_cast<float>(F * (window - avg[b]) / (2.0 * rw));
      if (b + rw + 1 < K) window += avg[b + rw + 1];
      window -= avg[b - rw];
    }
  }

  // A centre found in the last frame survives for one frame as PREVIOUS_CENTRE; other flags are
  // dropped and gains restart at 1.
  for (int b = 0; b < K; ++b) {
    Arrays.NotchGain[b] = 1.0f;
    flags[b] = static_cast<uint8_t>(
        (flags[b] & FFTFILT_BINFLAG_CENTRE) ? FFTFILT_BINFLAG_PREVIOUS_CENTRE : 0);
  }

  const bool autoWidth = (Options & FFTFILT_OPT_AUTO_NOTCH_WIDTH) != 0;
  for (int b = from; b <= to; ++b) {
    bool inRange = !anyActive;
    for (int r = 0; r < FFTFILT_AUTO_NOTCH_RANGES && !inRange; ++r)
      inRange = (AutoNotchRanges[r].Flags & 1) && b >= rangeLo[r] && b <= rangeHi[r];
    if (!inRange || !(avg[b] > threshold[b])) continue;

    int lo = b - hw;
    int hi = b + hw;
    if (autoWidth) {
      // The notch covers the run of bins around b that stay above this level.
      const float q = (threshold[b] / F) * (1.0f + F * 0.2857142857142857f);
      // threshold / F is the neighbourhood mean, so F = 8 detects above 8 times the mean and
      // widens down to about 3.3 times. The rw limit keeps the search inside the span.
      hi = b;
      while (hi + 1 <= b + rw && avg[hi + 1] > q) ++hi;
      lo = b;
      while (lo - 1 >= b - rw && avg[lo - 1] > q) --lo;
    }
    lo = std::clamp(lo, 0, K - 1);
    hi = std::clamp(hi, 0, K - 1);

    // The strongest averaged bin becomes the centre, from which the comb lines are counted.
    int centre = -1;
    for (int j = lo; j <= hi; ++j)
      if (avg[j] > 0.0f && (centre < 0 || avg[j] > avg[centre])) centre = j;
    if (centre < 0) centre = (lo + hi) / 2;
    flags[centre] |= FFTFILT_BINFLAG_CENTRE;
    NotchBins(K, lo, hi, taperLength, taper);

    if (p.ANotchNumCombLines > 0 && w > 0.0) {
      for (int j = 1; j <= p.ANotchNumCombLines; ++j) {
        // Each multiple is rounded by itself so errors do not add up: 100 Hz at 1.465 Hz per bin
        // gives offsets 68, 137 and 205. Comb lines are notched without a peak of their own.
        const int o = static_cast<int>(j * p.ANotchCombSpacingHz / w + 0.5);
        for (const int line : {centre - o, centre + o}) {
          if (line < 0 || line > last) continue;
          NotchBins(K, line - hw, line + hw, taperLength, taper);
          flags[line] |= FFTFILT_BINFLAG_COMB;
        }
      }
    }
  }

  // Gains found from the average act on the current frame, bursts included. A taper reaching
  // outside the span has no effect there.
  for (int b = first; b <= last; ++b) {
    Re[b] *= Arrays.NotchGain[b];
    Im[b] *= Arrays.NotchGain[b];
  }
}

// ---- data for the filter window ---------------------------------------------------------------

int CFftFilter::GetBinFlags(int bin) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!Running || FftSize <= 0 || Arrays.BinFlags == nullptr || bin < 0 || bin >= FftSize) return 0;
  return Arrays.BinFlags[bin];
}

float CFftFilter::GetNotchAvgPower(int bin) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!Running || FftSize <= 0 || Arrays.NotchAvgPower == nullptr || bin < 0 || bin >= FftSize)
    return 0.0f;
  return Arrays.NotchAvgPower[bin];
}

namespace {

// Both outputs are optional, and on failure neither is written.
int NotchArray(bool available, int n, float* array, int* count, float** values) {
  if (!available || array == nullptr) return 0;
  if (count != nullptr) *count = n;
  if (values != nullptr) *values = array;
  return 1;
}

}  // namespace

// Hands out the filter's own array, not a copy: the caller must not free it, and later blocks
// rewrite it. The count is the FFT size, though real signals fill only N / 2 + 1 bins.
int CFftFilter::GetNotchAvgSpectrum(int* count, float** values) {
  std::lock_guard<std::mutex> guard(Lock);
  const bool available =
      Running && FftSize > 0 && Arrays.Re != nullptr && Arrays.NotchAvgPower != nullptr;
  return NotchArray(available, FftSize, Arrays.NotchAvgPower, count, values);
}

int CFftFilter::GetNotchThresholds(int* count, float** values) {
  std::lock_guard<std::mutex> guard(Lock);
  const bool available =
      Running && FftSize > 0 && Arrays.Re != nullptr && Arrays.NotchAvgPower != nullptr;
  return NotchArray(available, FftSize, Arrays.NotchThreshold, count, values);
}

bool CFftFilter::GetAutoNotchSnapshot(T_AutoNotchSnapshot* snapshot) const {
  std::lock_guard<std::mutex> guard(Lock);
  const bool available = Running && FftSize > 0 && Arrays.Re != nullptr &&
                         Arrays.NotchAvgPower != nullptr && Arrays.NotchThreshold != nullptr &&
                         Arrays.BinFlags != nullptr;
  // Zero bins when nothing is available, which leaves the three vectors empty. The ranges are
  // copied in either case.
  const int bins =
      available ? std::min(NumBinsFor(ComplexInput || ComplexOutput), FftSize.load()) : 0;
  snapshot->AvgPower.assign(Arrays.NotchAvgPower, Arrays.NotchAvgPower + (available ? bins : 0));
  snapshot->Threshold.assign(Arrays.NotchThreshold, Arrays.NotchThreshold + (available ? bins : 0));
  snapshot->Flags.assign(Arrays.BinFlags, Arrays.BinFlags + (available ? bins : 0));
  std::copy(std::begin(AutoNotchRanges), std::end(AutoNotchRanges), snapshot->Ranges);
  return available;
}
