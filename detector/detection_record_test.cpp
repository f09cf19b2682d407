/*
 * Checks, character by character, the text built from a detection: the tab-separated record line,
 * the status sentence and the debug row. The expected strings are written out in full, so a
 * changed width, separator or line end fails here. The last test isolates the fixed-decimal
 * rounding.
 */
#include "detection_record.h"

#include <gtest/gtest.h>

#include "number_text.h"

namespace qvt {
namespace {

TEST(QvtDetectionRecord, RecordLineBytes) {
  struct Case {
    TDetectionRecord Record;
    const char* Line;
  };
  const TDateTime start = EncodeDateTime(2031, 3, 9, 7, 5, 33);
  // The last case expects 7.0 for 7.05 because the nearest double lies just below 7.05, so it is
  // no tie.
  const Case cases[] = {
      // Six buffers at 699.85 Hz, 23.44 dB above the noise, 20.51 Hz wide.
      {{start, start, 6, 6 * 4096 / 4000.0, 600 + 409 * 0.244140625, 23.44, 20.51},
       "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4\t20.5\r\n"},
      // The shortest echo, one buffer; fields wider than their width grow.
      {{start, start, 1, 1.024, 1999.95, 123.45, 1234.56},
       "2031-03-09 07:05:33\t  1.02\t2000.0\t123.5\t1234.6\r\n"},
      {{start, start, 100, 102.4, 600.0, 7.05, 0.73},
       "2031-03-09 07:05:33\t102.40\t600.0\t  7.0\t 0.7\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectionRecordLine(c.Record), c.Line);
}

TEST(QvtDetectionRecord, StatusTextAndDebugRow) {
  const TDateTime start = EncodeDateTime(2031, 3, 9, 7, 5, 33);
  // Times count in days, hence the division by 86400; the end, 39.144 s into the minute, prints as
  // :39.
  const TDetectionRecord record{start, start + 6.144 / 86400, 6, 6.144, 699.853515625, 23.44,
                                20.51};
  EXPECT_EQ(DetectionStatusText(record),
            "Latest detection: 2031-03-09 07:05:33->2031-03-09 07:05:39;    Peaking at: 699.9 [Hz];"
            "    S/N: 23.4 [dB];    Width: 20.5 [Hz]");
  PeaksArrayType peaks{};
  peaks[0] = {699.853515625, 23.44, 20.51, 409};
  peaks[1] = {612.3, -3.25, 0.732, 50};
  std::string expected = "2031-03-09 07:05:33\t699.9\t 23.4\t 20.5\t612.3\t -3.2\t  0.7\t";
  // Slots without a peak print as zeros, so the row keeps its ten groups of three columns.
  for (int row = 2; row < 10; ++row) expected += "  0.0\t  0.0\t  0.0\t";
  expected += "TRUE\tFALSE\r\n";
  EXPECT_EQ(DebugTableRow(start, peaks, true, false), expected);
}

TEST(QvtNumberText, FixedDecimalsTiesToEven) {
  EXPECT_EQ(FormatFixed(0.125, 5, 2), " 0.12");  // an exact tie goes to the even digit
  EXPECT_EQ(FormatFixed(0.375, 5, 2), " 0.38");
  EXPECT_EQ(FormatFixed(-3.25, 5, 1), " -3.2");
  EXPECT_EQ(FormatFixed(12345.678, 4, 1), "12345.7");
}

}  // namespace
}  // namespace qvt
