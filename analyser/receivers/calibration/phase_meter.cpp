// Algorithm 0: the phase meter on the decimated, mixed-down carrier. In the sample-rate instance
// the phase step between two decimated samples gives the true sample rate; in the
// frequency-offset instance it gives the carrier's frequency, which the mixer then follows.
#include <cmath>

#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/receivers/calibration/freq_calibrator.h"

namespace {

constexpr double kPi = M_PI;
constexpr double kTwoPi = 2.0 * M_PI;

// Into -pi .. pi: exactly pi stays pi.
double Fold(double phi) {
  if (phi < -kPi) phi += kTwoPi;
  if (phi > kPi) phi -= kTwoPi;
  return phi;
}

double MeanOfHistory(const T_SrCalState& c) {
  double sum = 0.0;
  for (int i = 0; i < c.HistoryCount; ++i) sum += c.History[i];
  return c.HistoryCount > 0 ? sum / c.HistoryCount : 0.0;
}

// A result outside (1 -+ limit) x nominal is set to the limit and rejected.
double Bound(T_SrCalState& c, double value, double lo, double hi, bool* ok) {
  const bool sr = c.IsSampleRateCalibrator != 0;
  if (value < lo) {
    *ok = false;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR,
                    sr ? SRCAL_TEXT_SR_LOWER_LIMIT : SRCAL_TEXT_FO_LOWER_LIMIT, false,
                    "Lower frequency limit exceeded");
    return lo;
  }
  if (value > hi) {
    *ok = false;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR,
                    sr ? SRCAL_TEXT_SR_UPPER_LIMIT : SRCAL_TEXT_FO_UPPER_LIMIT, false,
                    "Upper frequency limit exceeded");
    return hi;
  }
  return value;
}

void SampleRateStep(T_SrCalState& c, double phi, bool& ok, bool sn) {
  c.DeltaPhi = Fold(c.Phase - phi);
  c.Phase = phi;
  const double fs = c.InitialSampleRate;
  double r = fs / (1.0 + c.DeltaPhi * fs / (kTwoPi * c.DecimationRatio * c.RefFrequency));
  r = Bound(c, r, (1.0 - c.MaxOffset_ppm * 1e-6) * fs, (1.0 + c.MaxOffset_ppm * 1e-6) * fs, &ok);
  if (ok && sn) {
    c.Line.Status = SRCAL_STATUS_OK;
    SrCal_AddToHistory(&c, r);
    c.MeasuredSampleRate = c.HistoryCount > 1 ? MeanOfHistory(c) : r;
  }
  if (!ok) c.GoodPhase = c.Phase;
}

void FrequencyOffsetStep(T_SrCalState& c, double phi, bool& ok, bool sn) {
  double d = Fold(c.Phase - phi);
  c.DeltaPhi = d;
  c.Phase = phi;
  if (ok && sn) d += 0.01 * Fold(c.GoodPhase - phi);
  double f = c.TrackedRefFrequency + d / (kTwoPi * c.BlockTime);
  const double nominal = c.ConfiguredRefFrequency;
  // A positive MaxFreqOffset bounds the result in Hz; without one the ppm limit does.
  const double span = c.MaxFreqOffset > 0.0 ? c.MaxFreqOffset : c.MaxOffset_ppm * 1e-6 * nominal;
  f = Bound(c, f, nominal - span, nominal + span, &ok);
  c.MeasuredFrequency = f;
  if (ok) c.TrackedRefFrequency += 0.1 * (f - c.TrackedRefFrequency);
  if (ok && sn) {
    SrCal_AddToHistory(&c, f - nominal);
    if (c.HistoryCount >= 1) {
      c.AverageFreqOffset = MeanOfHistory(c);
      ++c.ResultCount;
    }
    c.Line.Status = SRCAL_STATUS_OK;
  }
  if (!ok) c.GoodPhase = c.Phase;
}

}  // namespace

void SrCal_PhaseMeterStep(T_FREQ_CALIBRATOR* cal, double i, double q) {
  T_SrCalState& c = *cal;
  if (!(c.BlockTime > 0.0)) return;
  if (c.Averages < 1) c.Averages = 1;
  if (c.Averages > SRCAL_HISTORY) c.Averages = SRCAL_HISTORY;
  bool ok = true, sn = true;
  const double halfRate = c.MeasuredSampleRate / 2.0;
  if (!(c.TrackedRefFrequency > -halfRate && c.TrackedRefFrequency < halfRate)) {
    ok = false;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR, SRCAL_TEXT_EXCEEDS_HALF_RATE, false,
                    "Freq exceeds fs/2");
  }
  c.RefLevel = 2.0 * std::sqrt(i * i + q * q);
  if (c.WideLevelCount > 0) {
    c.WideLevel = c.WideLevelSum / c.WideLevelCount;
    c.WideLevelSum = 0.0;
    c.WideLevelCount = 0;
  }
  if (c.WideLevel < c.RefLevel) std::swap(c.WideLevel, c.RefLevel);
  if (c.RefLevel > 0.0 && c.WideLevel > 0.0) c.SNR_dB = 20.0 * std::log10(c.RefLevel / c.WideLevel);
  // The level is compared in dB over full scale, as the limit is given.
  if (ok && SrCal_LevelInDbfs(c.RefLevel, c.ChunkFullScale) < c.MinRefAmpl) {
    ok = false;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_ERROR, SRCAL_TEXT_TOO_WEAK, false, "Ref signal too weak");
  }
  if (ok && c.SNR_dB < -2.0) {
    sn = false;
    SrCalStatus_Set(&c.Line, SRCAL_STATUS_POOR, SRCAL_TEXT_SNR_TOO_BAD, false,
                    "S/(S+N) ratio too bad");
  }
  const double phi = SafeAtan2(i, q);
  if (c.IsSampleRateCalibrator) {
    SampleRateStep(c, phi, ok, sn);
  } else {
    FrequencyOffsetStep(c, phi, ok, sn);
  }
  if (ok && sn) SrCalStatus_Set(&c.Line, SRCAL_STATUS_OK, SRCAL_TEXT_OK, false, "Ok.");
  c.BlockTime = 0.0;
  ++c.MeasureCount;
}
