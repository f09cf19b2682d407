// The spectral algorithms: a bank of narrow Goertzel filters around a carrier (1) and the two
// lines of a squared MSK signal found by FFT (2). Both take the reference's frequency from the
// phase advance of the strongest bin between consecutive blocks and run the rate lock.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/dsp/fft/fft_functions.h"
#include "analyser/receivers/calibration/freq_calibrator.h"

namespace {

constexpr double kPi = M_PI;
constexpr double kTwoPi = 2.0 * M_PI;

// Squared magnitude, widened to double before multiplying; comparing bins needs no square root.
double Power(const T_ComplexFloat& c) {
  return static_cast<double>(c.re) * c.re + static_cast<double>(c.im) * c.im;
}

// The old bins move to PrevBins, the new ones in; gives the strongest (the first of equals).
int TakeBins(T_SrCalState& c, const T_ComplexFloat* bins, int count) {
  int strongest = 0;
  for (int j = 0; j < count; ++j) {
    // The old value must be saved before it is overwritten: the phase advance is measured between
    // these two arrays. Callers limit count to the array size.
    c.PrevBins[j] = c.Bins[j];
    c.Bins[j] = bins[j];
    if (Power(bins[j]) > Power(bins[strongest])) strongest = j;
  }
  return strongest;
}

// Extrapolates the raw rate by one block and subtracts a share of the accumulated error. With no
// error, raw rates of 48000.0 and then 48000.2 give a locked rate of 48000.4. A locked rate 1 Hz
// too high adds 0.5 block lengths to the sum, which lowers the result by 0.05 Hz.
void RunLock(T_SrCalState& c, double r, double lo, double hi, double blockSeconds) {
  c.MeasuredSampleRate = r;
  if (c.BlockCounter <= 2) {
    c.PhaseErrorSum = 0.0;
  } else if (c.LockedRate >= lo && c.LockedRate <= hi) {
    c.PhaseErrorSum += 0.5 * blockSeconds * (c.LockedRate - r);
  }
  // A previous rate outside the limits is replaced by the new one, so the extrapolation starts
  // with zero slope instead of a jump.
  c.PrevRawRate = c.RawRate >= lo && c.RawRate <= hi ? c.RawRate : r;
  c.RawRate = r;
  c.PrevLockedRate = c.LockedRate;
  c.LockedRate = 2.0 * c.RawRate - c.PrevRawRate - 0.1 * c.PhaseErrorSum / blockSeconds;
}

}  // namespace

int SrCal_GetBlockSize(const T_FREQ_CALIBRATOR* cal) {
  if (cal == nullptr) return 0;
  return cal->OwnFft ? cal->BlockLength : cal->Goertzel.GetBlockSize();
}

double SrCal_GetBinFrequency(const T_FREQ_CALIBRATOR* cal, int bin) {
  // FFT bins are ordered around 0 Hz in the middle: with 1024 bins of 0.5 Hz, bin 0 is -256 Hz and
  // bin 512 is 0 Hz.
  if (cal->OwnFft) return (bin - cal->NumBins * 0.5) * cal->BinWidth;
  return cal->Goertzel.GetFrequency(bin) - cal->FirstFilterOffset;
}

// Refines a bin's frequency by its phase advance since the previous block. On a bad bin or block
// size it returns 0 and leaves both outputs untouched, which SrCal_FindPeriodicPeaks relies on.
int SrCal_GetBinPhaseAndLevel(T_FREQ_CALIBRATOR* cal, int bin, double* frequency, double* level) {
  T_SrCalState& c = *cal;
  const int n = SrCal_GetBlockSize(cal);
  if (n <= 0 || bin < 0 || bin >= c.NumBins || bin >= SRCAL_MAX_BINS) return 0;
  const T_ComplexFloat x = c.Bins[bin], p = c.PrevBins[bin];
  const double magnitude = std::sqrt(Power(x)) / (n / 2.0);
  // The squared MSK signal's bins carry power: 10 dB a decade, full scale squared.
  const bool msk = c.Algorithm == SRCAL_ALGO_MSK;
  const double scale = c.ChunkFullScale > 0.0 ? c.ChunkFullScale : 1.0;
  const double fullScale = msk ? scale * scale : scale;
  *level = (msk ? 10.0 : 20.0) * std::log10(magnitude / fullScale);
  // Angle of x conj(p).
  double dphi = SafeAtan2(static_cast<double>(x.re) * p.re + static_cast<double>(x.im) * p.im,
                          static_cast<double>(x.im) * p.re - static_cast<double>(x.re) * p.im);
  // Near half a turn the sign of the phase is ambiguous, so the stronger neighbour decides on
  // which side of the bin the signal lies. With +0.9 pi and a stronger lower neighbour the phase
  // becomes -1.1 pi. Edge bins lack a neighbour and keep their value.
  if ((dphi < -0.75 * kPi || dphi > 0.75 * kPi) && bin > 0 && bin < c.NumBins - 1) {
    const double here = Power(x), lower = Power(c.Bins[bin - 1]), upper = Power(c.Bins[bin + 1]);
    if (here > lower && here > upper) {
      if (lower > upper) {
        if (dphi > 0.0) dphi -= kTwoPi;
      } else if (dphi < 0.0) {
        dphi += kTwoPi;
      }
    }
  }
  // Time between the two blocks: 1000 points at 500 Hz are 2 s, and a quarter turn then adds 0.125
  // Hz.
  const double seconds = n / c.DecimatedSampleRate;
  *frequency = SrCal_GetBinFrequency(cal, bin) + dphi / (kTwoPi * seconds);
  return 1;
}

// Peaks[0] must already hold the strongest bin. Other local maxima are kept when they lie a whole
// number of reference periods from it and less than 10 dB below it.
int SrCal_FindPeriodicPeaks(T_FREQ_CALIBRATOR* cal, int count) {
  T_SrCalState& c = *cal;
  if (SrCal_GetBlockSize(cal) == 0 || !(c.BinWidth > 0.0) || !(c.RefPeriodicity > 0.0)) return 0;
  count = std::min(count, SRCAL_MAX_BINS);
  const T_SrCalPeak main = c.Peaks[0];
  double f[3] = {0, 0, 0}, level[3] = {-1e9, -1e9, -1e9};
  double sum = 0.0;
  int periods = 0, listed = 0;
  T_SrCalPeak list[SRCAL_MAX_PEAKS];
  if (c.NumPeaks >= 1) list[listed++] = main;  // the list goes on from the strongest bin
  for (int bin = 0; bin < count; ++bin) {
    // Preset with the previous bin's values, which stand if the call below fails.
    double fb = f[2], lb = level[2];
    SrCal_GetBinPhaseAndLevel(cal, bin, &fb, &lb);
    f[0] = f[1], f[1] = f[2], f[2] = fb;
    level[0] = level[1], level[1] = level[2], level[2] = lb;
    if (bin < 2) continue;
    // Strict on the left and not on the right, so two equal neighbouring bins count as one peak.
    if (!(level[1] > level[0] && level[1] >= level[2] && level[1] > main.Level - 10.0)) continue;
    // Distance in reference periods. With a periodicity of 100 Hz, 200.4 Hz gives 2.004 and passes
    // as two periods; 101 Hz gives 1.01 and fails the 0.5 % tolerance. The main peak itself gives
    // k = 0.
    const double d = std::fabs(f[1] - main.Frequency) / c.RefPeriodicity;
    const int k = static_cast<int>(d + 0.5);
    if (k <= 0 || !(d / k > 0.995 && d / k < 1.005)) continue;
    sum += d;
    periods += k;
    if (listed < SRCAL_MAX_PEAKS) list[listed++] = {f[1], level[1]};
  }
  // Sorts by falling level, so the first two entries are the pair that SrCal_OnMskBlock evaluates.
  // Only strictly greater levels swap, so equal ones cannot loop forever.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < listed; ++i) {
      if (list[i + 1].Level > list[i].Level) {
        std::swap(list[i], list[i + 1]);
        swapped = true;
      }
    }
  }
  c.NumPeaks = listed;
  std::memcpy(c.Peaks, list, sizeof(T_SrCalPeak) * listed);
  if (periods >= 1) {
    const double s = sum / periods;
    // Smoothed 10 to 1 after the first value: 1.000 followed by 1.011 gives 1.001.
    c.PeakSpacing = c.PeakSpacing > 0.0 ? (10.0 * c.PeakSpacing + s) / 11.0 : s;
  }
  return c.NumPeaks;
}

void SrCal_OnGoertzelBlock(T_FREQ_CALIBRATOR* cal, const T_ComplexFloat* results, int count) {
  T_SrCalState& c = *cal;
  count = std::min(count, SRCAL_MAX_FILTERS);
  if (count < 1 || SrCal_GetBlockSize(cal) == 0 || !(c.InitialSampleRate > 0.0)) return;
  const int strongest = TakeBins(c, results, count);
  // The first block has no predecessor to compare phases with, so it only fills the bins.
  if (c.BlockCounter >= 1) {
    const double lo = (1.0 - c.MaxOffset_ppm * 1e-6) * c.InitialSampleRate;
    const double hi = (1.0 + c.MaxOffset_ppm * 1e-6) * c.InitialSampleRate;
    const double blockSeconds = c.BlockLength / c.InitialSampleRate;
    double delta = 0.0, level = 0.0;
    if (SrCal_GetBinPhaseAndLevel(cal, strongest, &delta, &level)) {
      c.Peaks[0] = {delta, level};
      c.NumPeaks = 1;
      c.PeakRefFrequency = c.RefFrequency + delta;
      c.RefLevel = level;
      if (c.RefPeriodicity > 0.0) SrCal_FindPeriodicPeaks(cal, count);
      c.MeasuredRefFrequency = c.PeakRefFrequency;
      // A reference that appears too low means the real sample rate is higher than assumed: -0.01
      // Hz at 1000 Hz is +10 ppm, or 48000.48 for 48000.
      c.MeasuredOffset_ppm = -1e6 * delta / c.RefFrequency;
      const double r = (1.0 + c.MeasuredOffset_ppm * 1e-6) * c.InitialSampleRate;
      // A weak or out-of-range reading leaves the lock and the block indices as they were.
      if (level >= c.MinRefAmpl && r >= lo && r <= hi) {
        RunLock(c, r, lo, hi, blockSeconds);
        c.BlockStartIndex = c.ChunkSampleIndex;
        c.BlockEndIndex = c.BlockStartIndex + c.BlockLength;
        SrCalStatus_Set(&c.Line, SRCAL_STATUS_OK, SRCAL_TEXT_OK, false, "Ok.");
      } else {
        SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR, SRCAL_TEXT_POOR_REFERENCE, false,
                        "poor reference signal");
      }
    }
  }
  ++c.BlockCounter;
  ++c.ResultCount;
  ++c.MeasureCount;
  c.ScopePending = 1;
}

void SrCal_MskSample(T_FREQ_CALIBRATOR* cal, double i, double q) {
  T_SrCalState& c = *cal;
  c.RefLevel = 2.0 * std::sqrt(i * i + q * q);
  // Squares the conjugate of the sample, which doubles its frequency offset; SrCal_OnMskBlock
  // halves it again.
  const double re = i * i - q * q, im = -2.0 * i * q;
  if (c.FftWriteIndex < 0 || c.FftWriteIndex >= c.BlockLength) c.FftWriteIndex = 0;
  const double w =
      c.BlockLength > 0
          ? TaperWindowValue(GOERTZEL_HANN, static_cast<double>(c.FftWriteIndex) / c.BlockLength)
          : 1.0;
  c.FftRe[c.FftWriteIndex] = static_cast<float>(w * re);
  c.FftIm[c.FftWriteIndex] = static_cast<float>(w * im);
  if (++c.FftWriteIndex < c.BlockLength) return;
  c.FftWriteIndex = 0;
  const int n = c.BlockLength;
  ComplexFFT_Float(n, c.FftRe, c.FftIm);
  for (int k = 0; k < n; ++k) {
    // Swaps the spectrum's halves so that 0 Hz lands at n / 2, the order SrCal_GetBinFrequency
    // expects. For n = 8, output 4 comes from input 0.
    const int from = k < n / 2 ? k + n / 2 : k - n / 2;
    c.FftOut[k] = {c.FftRe[from], c.FftIm[from]};
  }
  SrCal_OnMskBlock(cal, c.FftOut, n);
}

// BlockTime must be positive on entry and is set back to 0 on the way out, so it has to be
// supplied anew for the next block.
void SrCal_OnMskBlock(T_FREQ_CALIBRATOR* cal, const T_ComplexFloat* spectrum, int count) {
  T_SrCalState& c = *cal;
  count = std::min(count, SRCAL_MAX_BINS);
  if (count < 1 || !(c.BlockTime > 0.0)) {
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR, SRCAL_TEXT_ILLEGAL_BLOCK_LENGTH, false,
                    "illegal block length");
    c.BlockTime = 0.0;
    ++c.MeasureCount;
    return;
  }
  ++c.ResultCount;
  // Counted before use, unlike in SrCal_OnGoertzelBlock, which is why the start-up limits here are
  // one higher than in RunLock.
  ++c.BlockCounter;
  const int strongest = TakeBins(c, spectrum, count);
  if (c.BlockCounter <= 3) {
    c.PhaseErrorSum = 0.0;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_COLLECTING, SRCAL_TEXT_COLLECTING_BLOCK, true,
                    "Collecting data for block #%d", c.BlockCounter);
  }
  double f = 0.0, level = 0.0;
  if (c.BlockCounter >= 2 && SrCal_GetBinPhaseAndLevel(cal, strongest, &f, &level)) {
    c.Peaks[0] = {f, level};
    c.NumPeaks = 1;
    c.MeasuredRefFrequency = f;
    c.RefLevel = level;
    if (SrCal_FindPeriodicPeaks(cal, count) < 2) {
      SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR, SRCAL_TEXT_NO_TWO_PEAKS, false,
                      "didn't find two valid peaks");
    } else {
      // Half for the mean of the two lines and half because squaring doubled the offset: lines at
      // -99.8 and 100.2 Hz give 0.1 Hz.
      const double delta = (c.Peaks[0].Frequency + c.Peaks[1].Frequency) * 0.25;
      c.MeasuredRefFrequency = c.RefFrequency + delta;
      c.MeasuredOffset_ppm = -1e6 * delta / c.RefFrequency;
      if (c.MeasuredOffset_ppm > -c.MaxOffset_ppm && c.MeasuredOffset_ppm < c.MaxOffset_ppm) {
        c.PrevRawRate = c.RawRate;
        c.RawRate = c.MeasuredSampleRate =
            (1.0 + c.MeasuredOffset_ppm * 1e-6) * c.InitialSampleRate;
        c.PrevLockedRate = c.LockedRate;
        // The lock follows the raw rate directly until the fourth block, and the status stays at
        // collecting.
        if (c.BlockCounter < 4) {
          c.PhaseErrorSum = 0.0;
          c.LockedRate = c.RawRate;
        } else {
          SrCalStatus_Set(&c.Line, SRCAL_STATUS_OK, SRCAL_TEXT_OK_MSK, false, "ok");
          c.PhaseErrorSum += 0.5 * c.BlockTime * (c.LockedRate - c.RawRate);
          c.LockedRate = 2.0 * c.RawRate - c.PrevRawRate - 0.1 * c.PhaseErrorSum / c.BlockTime;
        }
        c.BlockStartIndex = c.ChunkSampleIndex;
        // Converts decimated points back to input samples, widened to 64 bits before the
        // multiplication.
        c.BlockEndIndex =
            c.ChunkSampleIndex + static_cast<int64_t>(SrCal_GetBlockSize(cal)) * c.DecimationRatio;
      } else {
        SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR, SRCAL_TEXT_REF_TOO_FAR_OFF, false,
                        "measured ref too far off");
      }
    }
  }
  c.BlockTime = 0.0;
  ++c.MeasureCount;
  c.ScopePending = 1;
}
