// The calibrator's configuration, its per-block entry with the mixer and the decimator chain, the
// result history, the locked rate at a sample index and what it publishes for the window.
#include "analyser/receivers/calibration/freq_calibrator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/dsp/rate/nco.h"

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// Set-up of the spectral part: block length, bins, the Goertzel bank.
void SetUpSpectrum(T_FREQ_CALIBRATOR* cal, double rate) {
  T_SrCalState& c = *cal;
  c.DecimatedSampleRate = rate;
  // Adding 0.5 rounds to the nearest sample and the minimum keeps the cast within int: a cycle of
  // 10 s at 48000 S/s gives 480000 samples.
  int length = static_cast<int>(std::min(c.UpdateCycle * rate + 0.5, 2147483647.0));
  c.FirstFilterOffset = c.RefFrequency;
  c.OwnFft = 0;
  if (c.Algorithm == SRCAL_ALGO_MSK) {
    const int d = c.DecimationRatio;
    // The mixer has already moved the reference to 0 Hz, so the decimated spectrum is centred
    // there and both the rate and the length shrink by the ratio.
    if (d > 1) {
      c.DecimatedSampleRate = rate / d;
      c.FirstFilterOffset = 0.0;
      length /= d;
    }
    c.OwnFft = 1;
    // The FFT length is the next power of two, at most SRCAL_MAX_BINS, the size of the buffers. A
    // cycle of 5 s at 48000 S/s with a ratio of 80 gives 3000 samples, hence 4096 bins of 600 /
    // 4096 = 0.146 Hz.
    int n = 16;
    while (n < length && n < SRCAL_MAX_BINS) n *= 2;
    c.BlockLength = n;
    c.BinWidth = c.DecimatedSampleRate / c.BlockLength;
    c.NumBins = c.BlockLength;
    c.FftWriteIndex = 0;
    InitNcoCosineTable();
  } else {
    c.BlockLength = length;
  }
  c.BlockCounter = 0;
  if (c.Algorithm != SRCAL_ALGO_GOERTZEL) return;
  c.BinWidth = c.DecimatedSampleRate / c.BlockLength;
  // Enough filters to span the bandwidth with one on the reference itself: 3 Hz in bins of 0.1 Hz
  // gives 31.499, cut to 31. The bank then starts 15 bins below the reference, so filter 15 lies
  // on it. The inner minimum keeps the cast in range for a very narrow bin.
  const int filters = std::clamp(
      static_cast<int>(std::min(c.CalibBandwidth / c.BinWidth + 1.499, 1e9)), 3, SRCAL_MAX_FILTERS);
  c.NumBins = filters;
  cal->Goertzel.Init(c.BlockLength, filters, GOERTZEL_HANN, c.DecimatedSampleRate,
                     c.FirstFilterOffset - c.BinWidth * ((filters - 1) / 2), c.BinWidth);
  std::memset(c.Bins, 0, sizeof(T_ComplexFloat) * SRCAL_MAX_FILTERS);
  std::memset(c.PrevBins, 0, sizeof(T_ComplexFloat) * SRCAL_MAX_FILTERS);
}

void PublishScope(T_FREQ_CALIBRATOR* cal) {
  std::unique_lock<std::mutex> guard(cal->ScopeLock, std::try_to_lock);
  // The sound thread must not wait while the window draws. The copy is put off, and
  // SrCal_ProcessSamples tries again at the end of the next block.
  if (!guard.owns_lock()) {
    cal->ScopePending = 1;
    return;
  }
  T_SrCalScope& s = cal->Scope;
  const T_SrCalState& c = *cal;
  s.Algorithm = c.Algorithm;
  s.OwnFft = c.OwnFft;
  // This clamped count is also the length of both bin copies below, so it must not exceed the
  // arrays.
  s.NumBins = std::clamp(c.NumBins, 0, SRCAL_MAX_BINS);
  s.BlockSize = SrCal_GetBlockSize(cal);
  s.BinWidth = c.BinWidth;
  s.CalibBandwidth = c.CalibBandwidth;
  s.FirstFilterOffset = c.FirstFilterOffset;
  s.FullScale = c.ChunkFullScale;
  s.MinRefAmpl = c.MinRefAmpl;
  s.RefPeriodicity = c.RefPeriodicity;
  s.NumPeaks = std::clamp(c.NumPeaks, 0, SRCAL_MAX_PEAKS);
  std::memcpy(s.Peaks, c.Peaks, sizeof s.Peaks);
  std::memcpy(s.Bins, c.Bins, sizeof(T_ComplexFloat) * s.NumBins);
  std::memcpy(s.PrevBins, c.PrevBins, sizeof(T_ComplexFloat) * s.NumBins);
  if (!c.OwnFft) {
    const int filters = std::min(s.NumBins, SRCAL_MAX_FILTERS);
    for (int j = 0; j < filters; ++j) s.FilterFrequency[j] = cal->Goertzel.GetFrequency(j);
  }
  cal->ScopePending = 0;
}

// Gathers the state and the pulse detector's figures in a local record and publishes it in one
// step, so a reader cannot see half of a block's results. After SrCal_Free the cleared Magic makes
// Valid 0.
void PublishResults(T_FREQ_CALIBRATOR* cal) {
  const T_SrCalState& c = *cal;
  const T_PulseDetState& p = cal->PulseDetector;
  T_SrCalResults r{};
  r.Valid = c.Magic == SRCAL_MAGIC;
  r.Algorithm = c.Algorithm;
  r.IsSampleRateCalibrator = c.IsSampleRateCalibrator;
  r.DecimationRatio = c.DecimationRatio;
  // Stages with a ratio of 1 do nothing and are left out: ratios 5, 4, 1 are published as 5, 4
  // with ActiveStages 2.
  for (const T_DecimatorStage& stage : c.Decimator) {
    if (stage.Ratio > 1) r.StageRatios[r.ActiveStages++] = stage.Ratio;
  }
  r.MeasureCount = c.MeasureCount;
  r.ResultCount = c.ResultCount;
  r.BlockCounter = c.BlockCounter;
  r.HistoryCount = c.HistoryCount;
  r.InitialSampleRate = c.InitialSampleRate;
  r.MeasuredSampleRate = c.MeasuredSampleRate;
  r.RawRate = c.RawRate;
  r.MeasuredOffset_ppm = c.MeasuredOffset_ppm;
  r.RefFrequency = c.RefFrequency;
  r.MeasuredRefFrequency = c.MeasuredRefFrequency;
  r.TrackedRefFrequency = c.TrackedRefFrequency;
  r.MeasuredFrequency = c.MeasuredFrequency;
  r.AverageFreqOffset = c.AverageFreqOffset;
  r.RefLevel = c.RefLevel;
  r.WideLevel = c.WideLevel;
  r.SNR_dB = c.SNR_dB;
  r.FullScale = c.ChunkFullScale;
  r.MinRefAmpl = c.MinRefAmpl;
  r.Phase = c.Phase;
  r.GoodPhase = c.GoodPhase;
  r.DeltaPhi = c.DeltaPhi;
  r.PhaseErrorSum = c.PhaseErrorSum;
  r.BinWidth = c.BinWidth;
  r.Line = c.Line;
  r.PulseLine = p.Line;
  std::memcpy(r.InfoLines, p.InfoLines, sizeof r.InfoLines);
  r.SystemMinusGps = p.SystemMinusGps;
  r.PulseMeasuredRate = p.MeasuredRate;
  r.RateStdDev = p.RateStdDev;
  r.SamplePeriod = p.SamplePeriod;
  r.PulseCount = p.PulseCount;
  r.BadPulseCount = p.BadPulseCount;
  r.IntervalCount = p.IntervalCount;
  cal->Published.publish(r);
}

// The GPS algorithms: the pulse detector measures and stamps the block itself.
void ProcessPulses(T_FREQ_CALIBRATOR* cal, const float* x, T_ChunkInfo* chunk) {
  T_SrCalState& c = *cal;
  T_PulseDet& det = cal->PulseDetector;
  if (PulseDet(&det, x, chunk)) {
    c.RawRate = det.MeasuredRate;
    c.MeasuredSampleRate = det.RateMean;
    // A measured 48000.37 S/s against an assumed 48000 gives 7.71 ppm.
    c.MeasuredOffset_ppm = (det.MeasuredRate / c.InitialSampleRate - 1.0) * 1e6;
    if (det.PulsePeriod > 0.0)
      c.MeasuredRefFrequency = c.InitialSampleRate / det.MeasuredRate / det.PulsePeriod;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_OK, SRCAL_TEXT_OK, false, "Ok.");
    ++c.ResultCount;
    ++c.BlockCounter;
  }
  // This comes after the Ok above on purpose of order: the detector's code has the last word on
  // every block, while its text is published separately as PulseLine.
  c.Line.Status = det.Line.Status;
  c.MeasureCount = det.IntervalCount;
}

// The mixer and the decimator chain for algorithms 0 and 2, sample by sample.
void MixAndDecimate(T_FREQ_CALIBRATOR* cal, const float* x, const float* y, int n, double timeStep,
                    double mixerRate) {
  T_SrCalState& c = *cal;
  const double step = kTwoPi * c.TrackedRefFrequency / mixerRate;
  for (int k = 0; k < n; ++k) {
    // Time advances with each input sample, before decimation, so it does not depend on which
    // samples leave the chain.
    c.BlockTime += timeStep;
    const double co = std::cos(c.NcoPhase), si = std::sin(c.NcoPhase);
    c.NcoPhase += step;
    // One subtraction is enough as long as the step stays below 2 pi, that is, the reference lies
    // below the mixer rate.
    if (c.NcoPhase > kTwoPi) c.NcoPhase -= kTwoPi;
    T_ComplexFloat v;
    if (y == nullptr) {
      v = {static_cast<float>(x[k] * co), static_cast<float>(x[k] * si)};
    } else {
      // Both forms yield the complex conjugate of the input shifted down by the reference, and
      // with y = 0 this one equals the real form. A tone above the reference therefore turns the
      // phase backwards; code that reads the phase depends on this sense.
      v = {static_cast<float>(co * x[k] + si * y[k]), static_cast<float>(si * x[k] - co * y[k])};
    }
    int product = 1;
    bool leftChain = true;
    for (T_DecimatorStage& stage : c.Decimator) {
      product *= stage.Ratio;
      T_ComplexFloat out;
      const bool emitted = Decimator_StageStep(&stage, v, &out);
      // The wide level is tapped once per input sample, at the first stage where the ratio so far
      // reaches a twentieth of the whole. With stages 10, 10, 10 the first gives 10 * 20 = 200,
      // below 1000, and the second 100 * 20 = 2000, so the tap is there. Zeroing the product keeps
      // later stages from tapping again. A stage that emits nothing is represented by its input.
      if (product != 0 && product * 20 >= c.DecimationRatio) {
        const T_ComplexFloat& w = emitted ? out : v;
        c.WideLevelSum +=
            2.0 * std::sqrt(static_cast<double>(w.re) * w.re + static_cast<double>(w.im) * w.im);
        ++c.WideLevelCount;
        product = 0;
      }
      // The stage is still collecting, so neither the later stages nor the algorithm get a sample
      // this time.
      if (!emitted) {
        leftChain = false;
        break;
      }
      v = out;
    }
    if (!leftChain) continue;
    if (c.Algorithm == SRCAL_ALGO_PHASE_METER) {
      SrCal_PhaseMeterStep(cal, v.re, v.im);
    } else {
      SrCal_MskSample(cal, v.re, v.im);
    }
  }
}

}  // namespace

// Only the plain base and the scope copy may be cleared bytewise; the atomic, the mutex and the
// other members have constructors of their own. Magic 0 makes SrCal_ProcessSamples ignore blocks
// until SrCal_Configure has run.
T_FREQ_CALIBRATOR::T_FREQ_CALIBRATOR() {
  std::memset(static_cast<T_SrCalState*>(this), 0, sizeof(T_SrCalState));
  std::memset(&Scope, 0, sizeof Scope);
}

double SrCal_LevelInDbfs(double amplitude, double fullScale) {
  // The negated comparison also catches NaN. An amplitude of 0.1 at full scale 1 gives -20 dB.
  if (!(fullScale > 0.0)) fullScale = 1.0;
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude / fullScale) : -200.0;
}

void SrCal_Configure(T_FREQ_CALIBRATOR* cal, int isSampleRateCalibrator, int algorithm,
                     double initialRate, double refFrequency, double periodicity, double pulseWidth,
                     double bandwidth, double updateCycle, double ppmLimit, int minLevel,
                     int averages, int fullReset) {
  T_SrCalState& c = *cal;
  if (fullReset) {
    // Must precede the memset, which clears the Magic that tells whether the detector was ever set
    // up.
    if (c.Magic == SRCAL_MAGIC) PulseDet_Free(&cal->PulseDetector);
    const int scopeOption = c.ScopeOption;
    std::memset(&c, 0, sizeof c);
    c.ScopeOption = scopeOption;
    cal->Goertzel.Clear();
    c.PrevLockedRate = c.LockedRate = initialRate;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_COLLECTING, SRCAL_TEXT_INIT, false, "Init..");
  }
  c.InitialSampleRate = initialRate;
  c.DecimatedSampleRate = initialRate;
  c.MaxOffset_ppm = ppmLimit;
  c.IsSampleRateCalibrator = isSampleRateCalibrator;
  c.Algorithm = algorithm;
  c.UpdateCycle = updateCycle >= 1.0 ? std::min(updateCycle, 300.0) : 1.0;  // NaN becomes 1
  c.ResultCount = 0;
  c.RefFrequency = c.TrackedRefFrequency = c.ConfiguredRefFrequency = refFrequency;
  c.RefPeriodicity = periodicity;
  c.RefPulseWidth = pulseWidth;
  if (!(bandwidth >= 0.1)) bandwidth = 0.1;
  // The wanted ratio brings the output rate down to about twice the bandwidth: 48000 S/s and 10 Hz
  // give 2400. It is at least 4, and the cap keeps the cast in range.
  const int wanted = std::max(static_cast<int>(std::min(initialRate / (2.0 * bandwidth), 1e9)), 4);
  if (fullReset || bandwidth != c.CalibBandwidth) {
    c.CalibBandwidth = bandwidth;
    c.DecimationRatio = Decimator_InitChain(c.Decimator, SRCAL_STAGES, wanted, nullptr);
  }
  c.MinRefAmpl = minLevel;
  std::memset(c.History, 0, sizeof c.History);
  c.HistoryIndex = c.HistoryCount = 0;
  // SrCal_AddToHistory uses this as the ring's length, so it must not exceed the History array.
  c.Averages = std::clamp(averages, 1, SRCAL_HISTORY);
  c.MeasuredSampleRate = initialRate;
  c.BlockTime = 0.0;
  // Needs the update cycle, reference, bandwidth and decimation ratio set above.
  SetUpSpectrum(cal, initialRate);
  const int bitRate = algorithm == SRCAL_ALGO_GPS_NMEA ? static_cast<int>(periodicity) : 0;
  PulseDet_Init(&cal->PulseDetector, initialRate, refFrequency, pulseWidth, c.UpdateCycle, ppmLimit,
                bitRate, nullptr);
  // With averages of 1 or less the detector keeps the setting that PulseDet_Init left.
  if (averages > 1) cal->PulseDetector.RateAverages = averages;
  SrCalStatus_Set(&c.Line, SRCAL_STATUS_COLLECTING, SRCAL_TEXT_COLLECTING_FIRST, false,
                  "Collecting data for 1st block");
  c.Magic = SRCAL_MAGIC;
  cal->ReinitRequest.store(0);
  // Publishing at once shows readers the new configuration before the first block arrives.
  PublishScope(cal);
  PublishResults(cal);
}

// A full reset clears this bound, so call it after SrCal_Configure, not before.
void SrCal_SetMaxFreqOffset(T_FREQ_CALIBRATOR* cal, double hertz) { cal->MaxFreqOffset = hertz; }

void SrCal_ProcessSamples(T_FREQ_CALIBRATOR* cal, const float* x, const float* y,
                          T_ChunkInfo* chunk) {
  if (cal == nullptr || cal->Magic != SRCAL_MAGIC || x == nullptr || chunk == nullptr) return;
  T_SrCalState& c = *cal;
  // Written so that a NaN rate is rejected too. Only the code changes here; the text of the line
  // stays.
  if (c.InitialSampleRate < 1.0 || !(chunk->PrecSamplingRate >= 1.0)) {
    c.Line.Status = SRCAL_STATUS_ERROR;
    PublishResults(cal);
    return;
  }
  c.ChunkSampleRate = chunk->PrecSamplingRate;
  c.ChunkFullScale = chunk->FullScaleValue > 0.0 ? chunk->FullScaleValue : 1.0;
  const double timeStep =
      1.0 / (c.IsSampleRateCalibrator ? c.InitialSampleRate : chunk->PrecSamplingRate);
  c.ChunkSampleIndex = chunk->SampleIndex;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  if (SrCal_IsGpsAlgorithm(c.Algorithm)) {
    ProcessPulses(cal, x, chunk);
  } else if (c.Algorithm == SRCAL_ALGO_GOERTZEL) {
    // The callback captures nothing; the calibrator reaches it through the user pointer given as
    // the last argument.
    cal->Goertzel.Process(
        x, y, n,
        [](void* user, const T_ComplexFloat* results, int count) {
          SrCal_OnGoertzelBlock(static_cast<T_FREQ_CALIBRATOR*>(user), results, count);
        },
        cal);
  } else {
    // The frequency-offset instance's samples are spaced by the block's own rate: the mixer steps
    // by it too, so a calibrated block measures the true frequency.
    const double mixerRate =
        c.IsSampleRateCalibrator ? c.InitialSampleRate : chunk->PrecSamplingRate;
    MixAndDecimate(cal, x, y, n, timeStep, mixerRate);
  }
  if (c.ScopePending) PublishScope(cal);
  PublishResults(cal);
}

double SrCal_GetMeasuredSampleRate(const T_FREQ_CALIBRATOR* cal, int64_t sampleIndex) {
  if (cal == nullptr) return 0.0;
  const T_SrCalState& c = *cal;
  const double lo = (1.0 - c.MaxOffset_ppm * 1e-6) * c.InitialSampleRate;
  const double hi = (1.0 + c.MaxOffset_ppm * 1e-6) * c.InitialSampleRate;
  const int64_t length = c.BlockEndIndex - c.BlockStartIndex;
  // A limit of 20 ppm at 48000 S/s accepts 47999.04 to 48000.96. NaN fails both comparisons and so
  // counts as outside.
  const auto inside = [&](double r) { return r >= lo && r <= hi; };
  if (length <= 1 || !inside(c.LockedRate) || !inside(c.PrevLockedRate)) return c.InitialSampleRate;
  const int64_t d = sampleIndex - c.BlockStartIndex;
  // Far from the last blocks the extrapolation is not trusted: the newest locked rate holds.
  if (d < -2 * length || d > 2 * length) return c.LockedRate;
  // A straight line through the previous locked rate at the block's start and the newest at its
  // end. With 48000.30 and 48000.34 over 480000 samples, an index 720000 after the start gives
  // 48000.36.
  return c.PrevLockedRate + (c.LockedRate - c.PrevLockedRate) * static_cast<double>(d) / length;
}

int SrCal_SetScopeOption(T_FREQ_CALIBRATOR* cal, int option) {
  cal->ScopeOption = option;
  // The same lock is held by SrCal_ScopeLock, so a thread that holds one must not call this: a
  // std::mutex cannot be locked twice by its owner.
  std::lock_guard<std::mutex> guard(cal->PulseDetector.PlotLock);
  cal->PulseDetector.ScopeOption = option;
  return 1;
}

void SrCal_Free(T_FREQ_CALIBRATOR* cal) {
  // A second call, or one before any configuration, does nothing.
  if (cal == nullptr || cal->Magic != SRCAL_MAGIC) return;
  PulseDet_Free(&cal->PulseDetector);
  cal->Magic = 0;
  PublishResults(cal);
}

T_SrCalResults SrCal_ReadResults(const T_FREQ_CALIBRATOR* cal) { return cal->Published.read(); }

void SrCal_AddToHistory(T_SrCalState* c, double value) {
  if (c->Averages < 1) c->Averages = 1;
  // Brings the index back into the ring should Averages have shrunk since the last call.
  c->HistoryIndex %= c->Averages;
  c->History[c->HistoryIndex] = static_cast<float>(value);
  c->HistoryIndex = (c->HistoryIndex + 1) % c->Averages;
  if (c->HistoryCount < c->Averages) {
    ++c->HistoryCount;
  } else {
    // Set by the first overwrite, not by the filling: with Averages 3 the third value makes the
    // count 3, and the fourth replaces the first and sets the flag.
    c->HistoryFull = 1;
  }
}
