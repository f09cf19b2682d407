// The texts the echo detector writes: the detection record line of the detection files, the
// status line of a detection and the rows of the debug table.
#pragma once

#include <array>
#include <string>

#include "date_time.h"

namespace qvt {

// The peak table of one buffer: 10 rows of frequency (Hz, 0 for an empty row), level (dB),
// width (Hz) and the entry index of the peak in the band.
using PeaksArrayType = std::array<std::array<double, 4>, 10>;

struct TDetectionRecord {
  TDateTime Start;         // UTC time of the confirming buffer
  TDateTime Stop;          // UTC time of the ending buffer
  int Buffers;             // buffers of the echo: the confirming one and every continuing one
  double DurationSeconds;  // Buffers × seconds per buffer
  double PeakFrequency;    // Hz, of the confirming peak
  double PeakSN;           // dB: the highest peak level of the echo minus the ending noise level
  double PeakWidth;        // Hz, the largest peak width of the echo
};

// "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4\t20.5\r\n"
std::string DetectionRecordLine(const TDetectionRecord& Record);

// "Latest detection: <start>-><stop>;    Peaking at: <f> [Hz];    S/N: <sn> [dB];    Width: <w>
// [Hz]"
std::string DetectionStatusText(const TDetectionRecord& Record);

// The time of writing, then frequency, level and width of each row, then the two alert flags.
std::string DebugTableRow(TDateTime Now, const PeaksArrayType& Peaks, bool PreAlert2, bool Alert2);

}  // namespace qvt
