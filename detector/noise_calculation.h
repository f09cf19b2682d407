// The noise level of a band of the power spectrum: the mean, in dB, of its lowest ninety per cent.
#pragma once

#include <span>

namespace qvt {

// Sorts A in place, ascending, as passes over adjacent pairs do, each one pair shorter, until a
// pass swaps nothing (a band without NaN by a stable sort, to the same order).
void BubbleSort(std::span<double> A);

// The mean of the Round(0.9 × L) + 1 lowest entries of a band of L entries, over the dB values
// themselves. A band of fewer than 5 entries has no such mean: out_of_range is thrown.
void CalculateNoiseLevel(std::span<const double> Spectrum, double& NoiseLeveldBm);

}  // namespace qvt
