/*
 * Reduces a range of spectrum bins to one figure, reading each bin through Magnitude. Every
 * measurement validates the spectrum and its range first, so the loops and divisions that follow
 * have at least one bin. Averages and effective values turn dB levels into powers before summing,
 * while the noise level and sigma work directly on the stored values. The peak search compares
 * stored values too, but interpolates in dB. No results are kept between calls; the display unit
 * and the input impedance are read from settings when needed.
 */
#include "analyser/scripting/cli_spectrum_measures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analyser/common/units.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr double kPeakK = 5.9;           // dB: how steeply the level falls beside a bin centre
constexpr double kNoiseAllowance = 3.0;  // dB between the lower quartile and the noise level
constexpr double kLn10 = 2.302585092994046;
// Amplitude corrections of the window codes 1 and 2 for the effective value.
constexpr double kWindow1Correction = 0.8386447500838645;
constexpr double kWindow2Correction = 0.8181966944853543;

bool HasBins(const T_SPECTRUM* spectrum) {
  return spectrum && SpectrumIsValid(spectrum) && spectrum->iNrOfBins > 0;
}

double Magnitude(const T_SPECTRUM* spectrum, int bin) {
  return SpectrumGetMagnitude(spectrum, bin);
}

// The floor of -200 dB stands in for the logarithm of zero or a negative value; 0.1 gives -20.
double Decibel(double y) { return y > 0.0 ? 20.0 * std::log10(y) : -200.0; }

// A range limited to the spectrum; false for an invalid spectrum.
bool LimitRange(const T_SPECTRUM* spectrum, int* first, int* last) {
  return HasBins(spectrum) && SpectrumLimitBinRange(spectrum, first, last);
}

// A range given in bins: inside 0..0x3FFFFF and ordered, then limited to the spectrum.
bool CheckedRange(const T_SPECTRUM* spectrum, int first, int* last) {
  if (first < 0 || *last > CLI_MAX_BIN_INDEX || first > *last || !HasBins(spectrum)) return false;
  *last = std::min(*last, spectrum->iNrOfBins - 1);
  // In a spectrum of 1000 bins, 900..2000 becomes 900..999, but 1200..2000 fails here because its
  // end drops below its start.
  return first <= *last;
}

// The peak and its neighbour as (f1, y1) < (f2, y2) in dB: the interpolated frequency and level.
void Interpolate(double f1, double y1, double f2, double y2, double* f, double* y) {
  // Fits a parabola that falls by kPeakK dB one bin away from its top. With levels of -20 and
  // -17.05, d is 2.95: the top lies 0.75 of the way from f1 to f2, at about -16.68 dB.
  const double d = y2 - y1;
  // Beyond 8.85 dB the fitted top would lie more than a quarter bin outside the pair, so the
  // stronger bin is taken as it is.
  if (d > 1.5 * kPeakK) {
    *f = f2;
    *y = y2;
  } else if (-d > 1.5 * kPeakK) {
    *f = f1;
    *y = y1;
  } else {
    *f = 0.5 * (f1 + f2) + (f2 - f1) * d / (2.0 * kPeakK);
    *y = 0.5 * (y1 + y2) + kPeakK / 4.0 + d * d / (4.0 * kPeakK);
  }
}

}  // namespace

// Codes 8 to 15 pass; 16 and 24 do not.
bool CLI_IsDecibelUnit(int unit) { return (unit & 0x18) == 8; }

int CLI_DisplayUnit() { return UConfig.Fft[0].Params[0].PhysicalUnit; }

double CLI_DecibelPowerFactor(const T_SPECTRUM* spectrum) {
  const double scale = spectrum->dblScaleFactor;
  // A scale factor of 1 makes 10 dB a power of 10; a factor of 0 acts like 0.01.
  return kLn10 * (scale == 0.0 ? 0.001 : 0.1 * scale);
}

// Pairs with equal values may end up in any order, so callers cannot rely on their indices
// ascending.
void CLI_SortValueIndexPairs(CLI_ValueIndexPair* pairs, int n, int ascending) {
  if (!pairs || n < 2) return;
  // Not a plain quicksort: that recurses once per value on a long run of equal or ordered
  // values (a flat noise floor) and would run out of stack on spectra of many bins.
  if (ascending)
    std::sort(pairs, pairs + n, [](const auto& a, const auto& b) { return a.value < b.value; });
  else
    std::sort(pairs, pairs + n, [](const auto& a, const auto& b) { return a.value > b.value; });
}

int CLI_FindPeakInBins(const T_SPECTRUM* spectrum, int firstBin, int lastBin, double* level,
                       double* frequency) {
  *level = 0.0;
  *frequency = 0.0;
  if (!HasBins(spectrum)) return -1;
  const int bins = spectrum->iNrOfBins;
  firstBin = std::clamp(firstBin, 0, bins - 1);
  // Clamped against the first bin, so the range is never empty: a reversed range such as 10..5
  // shrinks to bin 10.
  lastBin = std::clamp(lastBin, firstBin, bins - 1);
  int peak = firstBin;
  double peakLevel = Magnitude(spectrum, peak);
  for (int bin = firstBin + 1; bin <= lastBin; bin++) {
    const double y = Magnitude(spectrum, bin);
    if (y > peakLevel) {
      peak = bin;
      peakLevel = y;
    }
  }
  const double width = spectrum->dblBinWidth_Hz;
  const bool decibel = CLI_IsDecibelUnit(spectrum->iScaleUnit);
  double f = peak * width;
  double y = peakLevel;
  const bool hasLeft = peak > firstBin;
  const bool hasRight = peak < lastBin;
  if (hasLeft || hasRight) {
    const double left = hasLeft ? Magnitude(spectrum, peak - 1) : 0.0;
    const double right = hasRight ? Magnitude(spectrum, peak + 1) : 0.0;
    // A peak at the edge of the range uses its inner neighbour, and equal neighbours favour the
    // left one. A range of one bin skips the interpolation altogether.
    const bool useRight = hasRight && (!hasLeft || right > left);
    const int neighbour = useRight ? peak + 1 : peak - 1;
    double y1 = useRight ? peakLevel : left;
    double y2 = useRight ? right : peakLevel;
    // Interpolate's constants are in dB, so linear levels are converted for it and changed back
    // afterwards.
    if (!decibel) {
      y1 = Decibel(y1);
      y2 = Decibel(y2);
    }
    const int low = std::min(peak, neighbour);
    Interpolate(low * width, y1, (low + 1) * width, y2, &f, &y);
    if (!decibel) y = std::pow(10.0, y / 20.0);
  }
  const int display = CLI_DisplayUnit();
  // Only the two units below are converted; a level in another unit passes through unchanged.
  if (spectrum->iScaleUnit != display) {
    if (spectrum->iScaleUnit == UNIT_V_NRM)
      y = UTL_NormalizedToUnit(y, display);
    else if (spectrum->iScaleUnit == UNIT_P_FS)
      y = UTL_PowerToUnit(y, display);
  }
  *level = y;
  *frequency = f + spectrum->dblOffset_Hz;
  return peak;
}

double CLI_NoiseLevelInRange(int perHz, const T_SPECTRUM* spectrum, int firstBin, int lastBin) {
  if (!LimitRange(spectrum, &firstBin, &lastBin)) return CLI_NO_MEASUREMENT;
  std::vector<CLI_ValueIndexPair> pairs;
  pairs.reserve(lastBin - firstBin + 1);
  for (int bin = firstBin; bin <= lastBin; bin++) pairs.push_back({Magnitude(spectrum, bin), bin});
  CLI_SortValueIndexPairs(pairs.data(), static_cast<int>(pairs.size()), 1);
  // Strong lines sort to the top and hardly affect this pick. Of 8 values it takes index 2, the
  // third smallest; a single value is its own quartile.
  double noise = pairs[pairs.size() / 4].value * spectrum->dblScaleFactor;
  if (!CLI_IsDecibelUnit(spectrum->iScaleUnit)) {
    if (spectrum->iScaleUnit == UNIT_V_NRM) {
      const int display = CLI_DisplayUnit();
      // The allowance and the bandwidth term below are dB sums, so a linear display unit cannot be
      // used here.
      noise = UTL_NormalizedToUnit(noise, CLI_IsDecibelUnit(display) ? display : UNIT_dBfs);
    } else {
      noise = Decibel(noise);
    }
  }
  noise += kNoiseAllowance;
  // With bins 2 Hz wide this takes off about 3.01 dB.
  if (perHz && spectrum->dblBinWidth_Hz > 0.0) noise -= 10.0 * std::log10(spectrum->dblBinWidth_Hz);
  return noise;
}

double CLI_AverageInRange(T_CLI_Context*, int perHz, const T_SPECTRUM* spectrum, int firstBin,
                          int lastBin) {
  if (!LimitRange(spectrum, &firstBin, &lastBin)) return CLI_NO_MEASUREMENT;
  const int n = lastBin - firstBin + 1;
  const double width = spectrum->dblBinWidth_Hz;
  const bool perHzWidth = perHz && width > 0.0;
  double sum = 0.0;
  if (CLI_IsDecibelUnit(spectrum->iScaleUnit)) {
    const double k = CLI_DecibelPowerFactor(spectrum);
    // Averages powers, not decibels: with a scale factor of 1, levels of -10 and -20 dB give a
    // mean power of 0.055, or about -12.6 dB, rather than -15.
    for (int bin = firstBin; bin <= lastBin; bin++) sum += std::exp(k * Magnitude(spectrum, bin));
    double mean = 10.0 * std::log10(sum / n);
    if (perHzWidth) mean -= 10.0 * std::log10(width);
    return mean;
  }
  for (int bin = firstBin; bin <= lastBin; bin++) sum += SpectrumGetPower(spectrum, bin);
  double mean = sum / n;
  if (perHzWidth) mean /= width;  // a power density, like the dB form
  return UTL_PowerToUnit(mean, CLI_DisplayUnit());
}

double CLI_EffectiveValueInRange(T_CLI_Context*, const T_SPECTRUM* spectrum, int firstBin,
                                 int lastBin) {
  // Rejects a negative start or an excessive end, where the noise and average functions leave the
  // limiting to SpectrumLimitBinRange.
  if (!CheckedRange(spectrum, firstBin, &lastBin)) return CLI_NO_MEASUREMENT;
  const int unit = spectrum->iScaleUnit;
  const double scale = spectrum->dblScaleFactor;
  double sum = 0.0;
  double result = 0.0;
  if (CLI_IsDecibelUnit(unit)) {
    const double k = CLI_DecibelPowerFactor(spectrum);
    for (int bin = firstBin; bin <= lastBin; bin++) sum += std::exp(k * Magnitude(spectrum, bin));
    // The sum is not divided by the number of bins, so the result grows as the range takes in more
    // signal.
    result = std::sqrt(sum);
  } else if (unit >= UNIT_V_NRM && unit <= UNIT_V) {
    for (int bin = firstBin; bin <= lastBin; bin++) {
      const double v = scale * Magnitude(spectrum, bin);
      sum += v * v;
    }
    result = std::sqrt(sum) * (unit == UNIT_PERCENT ? 0.01 : 1.0);
  } else if (unit == UNIT_P_NRM || unit == UNIT_P_FS) {
    for (int bin = firstBin; bin <= lastBin; bin++) sum += Magnitude(spectrum, bin);
    // Power times resistance is a squared voltage: 0.02 into 50 ohms gives 1. The scale factor
    // applies once here, but is squared in the amplitude branch.
    result = std::sqrt(scale * sum * AdcInputImpedance.load());
  } else {
    return CLI_NO_MEASUREMENT;
  }
  if (spectrum->iWindowFunc == 1) result *= kWindow1Correction;
  if (spectrum->iWindowFunc == 2) result *= kWindow2Correction;
  return result;
}

// Takes two passes, the mean first and then the squared deviations. Neither the scale factor nor a
// power conversion is applied, so a dB spectrum gives its spread in stored dB values. Values 1 and
// 3 give 1, and a single bin gives 0.
double CLI_SigmaInRange(T_CLI_Context*, const T_SPECTRUM* spectrum, int firstBin, int lastBin) {
  if (!CheckedRange(spectrum, firstBin, &lastBin)) return CLI_NO_MEASUREMENT;
  const int n = lastBin - firstBin + 1;
  double sum = 0.0;
  for (int bin = firstBin; bin <= lastBin; bin++) sum += Magnitude(spectrum, bin);
  const double mean = sum / n;
  double squares = 0.0;
  for (int bin = firstBin; bin <= lastBin; bin++) {
    const double d = Magnitude(spectrum, bin) - mean;
    squares += d * d;
  }
  return std::sqrt(squares / n);
}

int CLI_FindAzimuthElevation(const T_SPECTRUM* spectrum, int firstBin, int lastBin, double* azimuth,
                             double* elevation) {
  *azimuth = 0.0;
  *elevation = 0.0;
  // The data type has to be checked before the values are read as T_RdfBin below.
  if (!HasBins(spectrum) || spectrum->iDataType != SPEC_DT_RDF_SPECTRUM ||
      !SpectrumLimitBinRange(spectrum, &firstBin, &lastBin))
    return -1;
  int best = firstBin;
  for (int bin = firstBin + 1; bin <= lastBin; bin++)
    if (Magnitude(spectrum, bin) > Magnitude(spectrum, best)) best = bin;
  // Angles are stored as integers in tenths of a degree, so 1234 becomes 123.4.
  const T_RdfBin& rdf = reinterpret_cast<const T_RdfBin*>(
      SpectrumValueBytes(spectrum))[best * spectrum->iCompsPerBin];
  *azimuth = rdf.i16Azimuth * 0.1;
  *elevation = rdf.i16SecondAngle * 0.1;
  return best;
}
