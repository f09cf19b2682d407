/*
 * Turns detections and peak tables into text, with no state and no file access. Numbers go through
 * FormatFixed with a minimum width and a count of decimals, so 6.14 at width 6 gets two leading
 * blanks and columns line up.
 */
#include "detection_record.h"

#include "number_text.h"

namespace qvt {

std::string DetectionRecordLine(const TDetectionRecord& Record) {
  return FormatDateTime(Record.Start) + '\t' + FormatFixed(Record.DurationSeconds, 6, 2) + '\t' +
         FormatFixed(Record.PeakFrequency, 5, 1) + '\t' + FormatFixed(Record.PeakSN, 5, 1) + '\t' +
         FormatFixed(Record.PeakWidth, 4, 1) + "\r\n";
}

std::string DetectionStatusText(const TDetectionRecord& Record) {
  return "Latest detection: " + FormatDateTime(Record.Start) + "->" + FormatDateTime(Record.Stop) +
         ";    Peaking at: " + FormatFixed(Record.PeakFrequency, 5, 1) + " [Hz]" +
         ";    S/N: " + FormatFixed(Record.PeakSN, 4, 1) + " [dB]" +
         ";    Width: " + FormatFixed(Record.PeakWidth, 4, 1) + " [Hz]";
}

std::string DebugTableRow(TDateTime Now, const PeaksArrayType& Peaks, bool PreAlert2, bool Alert2) {
  std::string row = FormatDateTime(Now) + '\t';
  for (const auto& peak : Peaks) {
    // Stops before the fourth value, the entry index, which has no column in the header. Each cell
    // brings its own tab, so the first flag follows directly.
    for (int column = 0; column < 3; ++column) row += FormatFixed(peak[column], 5, 1) + '\t';
  }
  row += PreAlert2 ? "TRUE" : "FALSE";
  row += '\t';
  row += Alert2 ? "TRUE" : "FALSE";
  return row + "\r\n";
}

}  // namespace qvt
