// SINAD of a test tone: the power of a spectrum's bins against the power that remains outside a
// notch around the tone, optionally weighted by a telephone-band curve.
#pragma once

struct T_CLI_Context;
struct T_SPECTRUM;

// A weighting curve: pairs of frequency (Hz) and weight (dB), ended by a negative frequency.
struct CLI_WeightingPoint {
  double frequency;
  double weight;
};

// Weighting 1 (a telephone band curve) and 2 (the psophometric weighting of ITU-T O.41).
extern const CLI_WeightingPoint CLI_Weighting1[];
extern const CLI_WeightingPoint CLI_Weighting2[];

// The weight at f, interpolated linearly between the points around it; below the first point
// the first two points are extended, above the last point its weight holds; a table without
// points gives its first weight.
double CLI_InterpolateWeighting(const CLI_WeightingPoint* table, double f);

// SINAD in dB of the tone at f (bin by CLI_FreqToBinIndex with the mode) with a notch of bw Hz
// (at least 4 bins), over 50 Hz .. 5000 Hz with a weighting (1 or 2), else 50 Hz .. the last bin.
// -200 when no noise is left, 0 for no power at all, CLI_NO_MEASUREMENT (1e300) for a range
// outside the spectrum or a unit that is neither an amplitude (codes 1..3) nor a dB unit.
double CLI_SinadInRange(T_CLI_Context* context, const T_SPECTRUM* spectrum, double f, int mode,
                        double bw, int weighting);
