// Measurements over a bin range of one spectrum: the interpolated peak, the noise level (the
// lower quartile), the mean power, the effective value, the standard deviation and the direction
// of the strongest direction-finder bin. A spectrum whose unit code has bits 3 and 4 equal to
// binary 01 (unit & 0x18 == 8) holds levels in dB, every other one linear values; results that
// carry a unit are given in analyser 1's display unit (its channel 1's PhysicalUnit). Bin values
// are read as the spectrum module's magnitude of a bin (the value of a float bin, the amplitude
// of a direction-finder bin, the modulus of a complex pair or triple).
#pragma once

#include <cstdint>

struct T_CLI_Context;
struct T_SPECTRUM;

// What the range functions give when they cannot measure.
inline constexpr double CLI_NO_MEASUREMENT = 1e300;
inline constexpr int CLI_MAX_BIN_INDEX = 0x3FFFFF;

// A value with the index it came from; sorted by value.
struct CLI_ValueIndexPair {
  double value;
  int32_t index;
};

// Sorts n pairs by value, ascending or descending.
void CLI_SortValueIndexPairs(CLI_ValueIndexPair* pairs, int n, int ascending);

// 1 when the unit code holds levels in dB.
bool CLI_IsDecibelUnit(int unit);

// analyser 1's display unit.
int CLI_DisplayUnit();

// k of a dB spectrum: exp(k x level) is the power of a bin (the scale factor's tenth of ln 10,
// with 0.001 in place of the tenth of a scale factor 0).
double CLI_DecibelPowerFactor(const T_SPECTRUM* spectrum);

// The strongest bin of the range (limited to the spectrum; the lowest of equal maxima), its
// level and frequency interpolated with the larger of its neighbours inside the range, in the
// display unit; the frequency includes the spectrum's offset. Gives the bin, -1 (level and
// frequency 0) for an invalid spectrum or one without bins.
int CLI_FindPeakInBins(const T_SPECTRUM* spectrum, int firstBin, int lastBin, double* level,
                       double* frequency);

// The lower quartile of the range's magnitudes times the scale factor, in dB (the display unit
// when that is a dB unit, else dBfs, for normalised amplitudes), plus 3 dB; per Hz (less 10 log
// of the bin width) with perHz. CLI_NO_MEASUREMENT for an invalid spectrum.
double CLI_NoiseLevelInRange(int perHz, const T_SPECTRUM* spectrum, int firstBin, int lastBin);

// The mean power of the range: for dB spectra in dB, else in the display unit; per Hz it is
// divided by the bin width. CLI_NO_MEASUREMENT for an invalid spectrum.
double CLI_AverageInRange(T_CLI_Context* context, int perHz, const T_SPECTRUM* spectrum,
                          int firstBin, int lastBin);

// The root of the summed power of the range (amplitude units 1..3, power units 4 and 5 into the
// calibration's input impedance, dB), corrected for the FFT window (codes 1 and 2).
// CLI_NO_MEASUREMENT for a range outside 0..0x3FFFFF, a reversed one or another unit.
double CLI_EffectiveValueInRange(T_CLI_Context* context, const T_SPECTRUM* spectrum, int firstBin,
                                 int lastBin);

// The standard deviation of the range's values (of the whole population); CLI_NO_MEASUREMENT
// as above.
double CLI_SigmaInRange(T_CLI_Context* context, const T_SPECTRUM* spectrum, int firstBin,
                        int lastBin);

// The strongest bin of the range of a direction-finder spectrum with its azimuth and elevation
// in degrees; -1 (both 0) for any other spectrum.
int CLI_FindAzimuthElevation(const T_SPECTRUM* spectrum, int firstBin, int lastBin, double* azimuth,
                             double* elevation);
