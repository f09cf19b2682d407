/*
 * Computes SINAD in a single pass over the bins, adding each bin's power to a total and, outside
 * the notch, to a noise sum as well. CLI_SinadInRange first turns the tone, the notch and the band
 * edges into bin numbers and rejects unusable ranges and units, so the loop needs no checks. With
 * a weighting, CLI_InterpolateWeighting supplies a dB correction for the frequency of each bin
 * before its power is added.
 */
#include "analyser/scripting/cli_sinad.h"

#include <cmath>

#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_record.h"

// CLI_InterpolateWeighting walks upward to the negative frequency, so the rows must ascend and the
// closing row must stay last.
const CLI_WeightingPoint CLI_Weighting1[] = {
    {60, -55.7},  {100, -42.5},  {200, -25.1},  {300, -16.3},  {400, -11.2},
    {500, -7.7},  {600, -5.0},   {700, -2.3},   {800, -1.3},   {900, -0.3},
    {1000, 0.0},  {1200, -0.4},  {1300, -0.7},  {1500, -1.2},  {1800, -1.3},
    {2000, -1.1}, {2500, -1.1},  {2800, -2.0},  {3000, -3.0},  {3300, -5.1},
    {3500, -7.1}, {4000, -14.6}, {4500, -22.3}, {5000, -28.7}, {-1, 0.0},
};

const CLI_WeightingPoint CLI_Weighting2[] = {
    {16.66, -85.0}, {50, -63.0},   {100, -41.0},  {200, -21.0},  {300, -10.6},
    {400, -6.3},    {500, -3.6},   {600, -2.0},   {700, -0.9},   {800, 0.0},
    {900, 0.6},     {1000, 1.0},   {1200, 0.0},   {1400, -0.9},  {1600, -1.7},
    {1800, -2.4},   {2000, -3.0},  {2500, -4.2},  {3000, -5.6},  {3500, -8.5},
    {4000, -15.0},  {4500, -25.0}, {5000, -36.0}, {6000, -43.0}, {-1, 0.0},
};

namespace {

constexpr double kLowEdgeHz = 50.0;
constexpr double kWeightedHighEdgeHz = 5000.0;
constexpr int kMinNotchBins = 4;

// Two points at the same frequency would divide by zero, so the first one's weight is used.
double Line(const CLI_WeightingPoint& a, const CLI_WeightingPoint& b, double f) {
  if (b.frequency == a.frequency) return a.weight;
  return a.weight + (b.weight - a.weight) * (f - a.frequency) / (b.frequency - a.frequency);
}

bool InBinRange(int bin) { return bin >= 0 && bin <= CLI_MAX_BIN_INDEX; }

}  // namespace

double CLI_InterpolateWeighting(const CLI_WeightingPoint* table, double f) {
  if (table[0].frequency < 0.0 || table[1].frequency < 0.0) return table[0].weight;
  // At 50 Hz, the lower band edge, table 1 needs this extension: its first two points rise 0.33 dB
  // per Hz, which gives -55.7 - 3.3 = -59.0 dB.
  if (f < table[0].frequency) return Line(table[0], table[1], f);
  int i = 0;
  while (table[i + 1].frequency >= 0.0 && table[i + 1].frequency < f) i++;
  if (table[i + 1].frequency < 0.0) return table[i].weight;
  return Line(table[i], table[i + 1], f);
}

double CLI_SinadInRange(T_CLI_Context*, const T_SPECTRUM* spectrum, double f, int mode, double bw,
                        int weighting) {
  if (!spectrum || !SpectrumIsValid(spectrum) || !(spectrum->dblBinWidth_Hz > 0.0))
    return CLI_NO_MEASUREMENT;
  const double width = spectrum->dblBinWidth_Hz;
  const int signalBin = CLI_FreqToBinIndex(spectrum, f, mode);
  // The notch is a width, not a frequency: counted in bins without the spectrum's offset.
  int notchBins = static_cast<int>(bw / width + 0.5);
  // Half of this count goes to each side of the signal bin. With 10 Hz bins a 30 Hz notch is 3
  // bins, raised to 4, and bins signalBin - 2 to signalBin + 2 are left out of the noise.
  if (notchBins < kMinNotchBins) notchBins = kMinNotchBins;
  const int notchLow = signalBin - notchBins / 2;
  const int notchHigh = signalBin + notchBins / 2;
  const CLI_WeightingPoint* table = weighting == 1   ? CLI_Weighting1
                                    : weighting == 2 ? CLI_Weighting2
                                                     : nullptr;
  const int start = CLI_FreqToBinIndex(spectrum, kLowEdgeHz, mode);
  const int end =
      table ? CLI_FreqToBinIndex(spectrum, kWeightedHighEdgeHz, mode) : spectrum->iNrOfBins - 1;
  if (!InBinRange(start) || !InBinRange(end) || start >= end) return CLI_NO_MEASUREMENT;
  const int unit = spectrum->iScaleUnit;
  const bool decibel = CLI_IsDecibelUnit(unit);
  if (!decibel && (unit < 1 || unit > 3)) return CLI_NO_MEASUREMENT;
  const double scale = spectrum->dblScaleFactor;
  const double k = CLI_DecibelPowerFactor(spectrum);
  double total = 0.0;
  double noise = 0.0;
  double binFrequency = start * width + spectrum->dblOffset_Hz;
  for (int bin = start; bin <= end; bin++, binFrequency += width) {
    const double weight = table ? CLI_InterpolateWeighting(table, binFrequency) : 0.0;
    const double value = SpectrumGetMagnitude(spectrum, bin);
    double power = 0.0;
    if (decibel) {
      // A dB weight can simply be added to a dB level before the conversion to power.
      power = std::exp(k * (value + weight));
    } else {
      power = scale * value * scale * value;
      // The value is already squared here, so the weight acts as a power ratio: -20 dB multiplies
      // by 0.01.
      if (table) power *= std::pow(10.0, weight / 10.0);
    }
    total += power;
    if (bin < notchLow || bin > notchHigh) noise += power;
  }
  // Must come before the division. The total includes the noise, so a total of 101 against a noise
  // of 1 gives about 20.04 dB.
  if (!(noise > 0.0)) return -200.0;
  return total > 0.0 ? 10.0 * std::log10(total / noise) : 0.0;
}
