// The calibrator's scope accessors: the spectrum around the reference for the carrier and MSK
// algorithms, the pulse detector's channels for the GPS algorithms. They read the copies that
// the sound thread published; the caller holds an SrCal_ScopeLock.
#include <algorithm>
#include <cmath>

#include "analyser/common/units.h"
#include "analyser/receivers/calibration/freq_calibrator.h"

namespace {

constexpr double kScopeMinDb = -145.0;
constexpr double kScopeMaxDb = 0.0;
constexpr int kScopeDivisions = 8;
// Lies below the scope's lowest level, so a missing value falls under the bottom edge.
constexpr double kNoLevel = -200.0;

// With its own FFT, bin 0 is the lowest frequency and the middle bin 0 Hz: 16384 bins of
// 0.1220703125 Hz start at -1000 Hz. Otherwise the frequency comes from the filter table, whose
// size limits the index.
double BinFrequency(const T_SrCalScope& s, int bin) {
  if (s.OwnFft) return (bin - s.NumBins * 0.5) * s.BinWidth;
  if (bin < 0 || bin >= std::min(s.NumBins, SRCAL_MAX_FILTERS)) return 0.0;
  return s.FilterFrequency[bin] - s.FirstFilterOffset;
}

// Asks the published algorithm, so the choice agrees with the published data.
bool IsGps(const T_FREQ_CALIBRATOR* cal) { return SrCal_IsGpsAlgorithm(cal->Scope.Algorithm); }

}  // namespace

const char* SrCal_GetScopeChannelName(int algorithm, int channel) {
  if (SrCal_IsGpsAlgorithm(algorithm)) return PulseDet_ScopeChannelName(channel);
  if (algorithm >= SRCAL_ALGO_PHASE_METER && algorithm <= SRCAL_ALGO_MSK) {
    return channel == 0 ? "Spectrum" : "---";
  }
  return "---";
}

int SrCal_GetScopeNumPoints(const T_FREQ_CALIBRATOR* cal) {
  if (IsGps(cal)) return PulseDet_ScopeNumPoints(&cal->PulseDetector);
  const T_SrCalScope& s = cal->Scope;
  if (s.Algorithm < SRCAL_ALGO_PHASE_METER || s.Algorithm > SRCAL_ALGO_MSK) return 0;
  // The filter limit does not apply to an FFT, which may have more bins.
  return s.OwnFft ? s.NumBins : std::min(s.NumBins, SRCAL_MAX_FILTERS);
}

void SrCal_GetScopeYRange(const T_FREQ_CALIBRATOR* cal, double* min, double* max, int* divisions) {
  if (IsGps(cal)) {
    PulseDet_ScopeYRange(&cal->PulseDetector, min, max, divisions);
    return;
  }
  *min = kScopeMinDb;
  *max = kScopeMaxDb;
  *divisions = kScopeDivisions;
}

void SrCal_GetScopeXRange(const T_FREQ_CALIBRATOR* cal, double* min, double* max, int* unit) {
  if (IsGps(cal)) {
    PulseDet_ScopeXRange(&cal->PulseDetector, min, max, unit);
    return;
  }
  const T_SrCalScope& s = cal->Scope;
  *unit = UNIT_Hz;
  // An algorithm without a spectrum still gets an axis of non-zero width.
  if (s.Algorithm < SRCAL_ALGO_PHASE_METER || s.Algorithm > SRCAL_ALGO_MSK) {
    *min = 0.0, *max = 1.0;
    return;
  }
  const int points = SrCal_GetScopeNumPoints(cal);
  *min = BinFrequency(s, 0);
  *max = BinFrequency(s, std::max(points - 1, 0));
  // MSK shows only the configured band: a 1000 Hz bandwidth cuts an axis from -1000 Hz to -500 Hz.
  if (s.Algorithm == SRCAL_ALGO_MSK) {
    *min = std::max(*min, -s.CalibBandwidth / 2.0);
    *max = std::min(*max, s.CalibBandwidth / 2.0);
  }
}

double SrCal_ScopeIndexToX(const T_FREQ_CALIBRATOR* cal, double index, int* unit) {
  if (IsGps(cal)) return PulseDet_ScopeIndexToX(&cal->PulseDetector, index, unit);
  *unit = UNIT_Hz;
  const T_SrCalScope& s = cal->Scope;
  if (s.Algorithm < SRCAL_ALGO_PHASE_METER || s.Algorithm > SRCAL_ALGO_MSK) return index;
  // Rounds to the nearest bin, so 2.5 reads bin 3.
  return BinFrequency(s, static_cast<int>(std::floor(index + 0.5)));
}

double SrCal_ScopeXToIndex(const T_FREQ_CALIBRATOR* cal, double x) {
  if (IsGps(cal)) return PulseDet_ScopeXToIndex(&cal->PulseDetector, x);
  const T_SrCalScope& s = cal->Scope;
  if (s.Algorithm < SRCAL_ALGO_PHASE_METER || s.Algorithm > SRCAL_ALGO_MSK) return x;
  // Written this way, the test also stops NaN before the division.
  if (!(s.BinWidth > 0.0)) return 0.0;
  // The integer division finds the centre of an odd count too: of 11 filters, 0 Hz is index 5. The
  // result may be fractional or out of range.
  return x / s.BinWidth + s.NumBins / 2;
}

double SrCal_GetScopeValue(const T_FREQ_CALIBRATOR* cal, const T_ComplexFloat* data, int index) {
  if (IsGps(cal)) return PulseDet_ScopeValue(&cal->PulseDetector, index);
  const T_SrCalScope& s = cal->Scope;
  // Data passed in needs as many entries as SrCal_GetScopeNumPoints gives.
  if (data == nullptr) data = s.Bins;
  if (index < 0 || index >= SrCal_GetScopeNumPoints(cal) || s.BlockSize <= 0) return kNoLevel;
  const bool msk = s.Algorithm == SRCAL_ALGO_MSK;
  const double fullScale = s.FullScale > 0.0 ? s.FullScale : 1.0;
  const T_ComplexFloat c = data[index];
  // A sine of amplitude A sums to A * N / 2 over N samples, so this division gives back A.
  double a = std::sqrt(static_cast<double>(c.re) * c.re + static_cast<double>(c.im) * c.im) /
             (s.BlockSize / 2.0);
  // MSK bins hold the squared signal, hence the squared full scale here and the factor 10 below:
  // 0.01 is -20 dB for MSK but -40 dB for a carrier.
  a /= msk ? fullScale * fullScale : fullScale;
  // Keeps zero and NaN away from the logarithm.
  if (!(a > 1e-30)) return kNoLevel;
  return (msk ? 10.0 : 20.0) * std::log10(a);
}
