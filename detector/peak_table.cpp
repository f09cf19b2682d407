#include "peak_table.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace qvt {
namespace {

enum { Frequency = 0, Level = 1, Width = 2, Index = 3 };

// The strongest entry (the first on ties) lying more than H from every row before Row.
void FindPeak(std::span<const double> Spectrum, double FMin, double FStep, double H,
              PeaksArrayType& Peaks, size_t Row) {
  long best = -1;
  for (size_t i = 0; i < Spectrum.size(); ++i) {
    const double f = FMin + static_cast<double>(i) * FStep;
    bool apart = true;
    for (size_t k = 0; k < Row && apart; ++k) apart = std::fabs(f - Peaks[k][Frequency]) > H;
    if (apart && (best < 0 || Spectrum[i] > Spectrum[static_cast<size_t>(best)])) {
      best = static_cast<long>(i);
    }
  }
  if (best < 0) return;  // the row stays empty
  const auto p = static_cast<size_t>(best);
  Peaks[Row] = {FMin + static_cast<double>(p) * FStep, Spectrum[p], 0.0, static_cast<double>(p)};
}

// The entry index of frequency F.
long EntryOf(double F, double FMin, double FStep) { return std::lrint((F - FMin) / FStep); }

double LevelAt(std::span<const double> Spectrum, long I) {
  if (I < 0 || I >= static_cast<long>(Spectrum.size())) {
    throw std::out_of_range("peak edge outside the band");
  }
  return Spectrum[static_cast<size_t>(I)];
}

// The edges walk out from the peak over the entries at or above the noise; both end entries
// count, so one entry above the noise is three entries wide and an empty row one entry.
double PeakWidth(std::span<const double> Spectrum, double F, double FMin, double FMax, double FStep,
                 double AveragePower) {
  const long last = static_cast<long>(Spectrum.size()) - 4;
  double left = F;
  while (left > FMin && left > 0) {
    const long i = EntryOf(left, FMin, FStep);
    if (i < 2 || LevelAt(Spectrum, i) < AveragePower) break;
    left -= FStep;
  }
  double right = F;
  while (right < FMax && right > 0) {
    const long i = EntryOf(right, FMin, FStep);
    if (i >= last || LevelAt(Spectrum, i) < AveragePower) break;
    right += FStep;
  }
  return right - left + FStep;
}

// Widest first; rows of equal width keep their order.
void SortByWidth(PeaksArrayType& Peaks) {
  for (int pass = 0; pass < 10; ++pass) {
    for (size_t j = 0; j + 1 < Peaks.size(); ++j) {
      if (Peaks[j + 1][Width] > Peaks[j][Width]) std::swap(Peaks[j], Peaks[j + 1]);
    }
  }
}

}  // namespace

PeaksArrayType BuildPeakTable(std::span<const double> Spectrum, double FMin, double FMax,
                              double FStep, double InterPeaksMin, double AveragePower) {
  PeaksArrayType peaks{};
  for (size_t row = 0; row < peaks.size(); ++row) {
    FindPeak(Spectrum, FMin, FStep, InterPeaksMin / 2, peaks, row);
  }
  for (auto& row : peaks) {
    row[Width] = PeakWidth(Spectrum, row[Frequency], FMin, FMax, FStep, AveragePower);
  }
  SortByWidth(peaks);
  return peaks;
}

}  // namespace qvt
