// The peak table of a band: its ten strongest peaks that lie apart from each other, with the width
// of each above the noise level, sorted widest first.
#pragma once

#include <span>

#include "detection_record.h"

namespace qvt {

// Entry i of Spectrum lies at FMin + i × FStep Hz, the band ends at FMax; peaks of the table lie
// more than InterPeaksMin / 2 apart; widths are measured against AveragePower.
PeaksArrayType BuildPeakTable(std::span<const double> Spectrum, double FMin, double FMax,
                              double FStep, double InterPeaksMin, double AveragePower);

}  // namespace qvt
