#include "daily_reload.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

const std::string Header =
    "Detection Start\tDetection Duration [s]\tPeak Frequency [Hz]\tPeak S/N [dB]\t"
    "Peak Width [Hz]\r\n";

TEST(QvtDailyReload, CountsEveryRecordInTheHourOfItsStart) {
  const std::string text = Header +
                           "2031-03-09 00:00:01\t  1.02\t650.0\t 10.0\t 3.0\r\n"
                           "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4\t20.5\r\n"
                           "2031-03-09 07:59:59\t  2.05\t701.1\t 13.4\t10.5\n"  // LF alone
                           "2031-03-09 23:10:00\t 12.29\t612.3\t 33.4\t40.5\r\n";
  const TDailyDetections d = ReadDailyDetections(text, 2031, 3, 9);
  std::array<int32_t, 24> expected{};
  expected[0] = 1;
  expected[7] = 2;
  expected[23] = 1;
  EXPECT_EQ(d.PerHour, expected);
  ASSERT_EQ(d.Points.size(), 4u);
  EXPECT_EQ(d.Points[1].Start, EncodeDateTime(2031, 3, 9, 7, 5, 33));
  EXPECT_DOUBLE_EQ(d.Points[1].PeakFrequency, 699.9);
  EXPECT_DOUBLE_EQ(d.Points[3].PeakFrequency, 612.3);
  EXPECT_EQ(d.SkippedLines, 0);
}

TEST(QvtDailyReload, HeaderOnlyOrEmptyGivesNothing) {
  for (const std::string& text : {std::string(), Header, Header.substr(0, 20)}) {
    const TDailyDetections d = ReadDailyDetections(text, 2031, 3, 9);
    EXPECT_EQ(d.PerHour, (std::array<int32_t, 24>{}));
    EXPECT_TRUE(d.Points.empty());
    EXPECT_EQ(d.SkippedLines, 0);
  }
}

TEST(QvtDailyReload, MalformedLinesAreSkipped) {
  const std::string text = Header +
                           "no tab at all\r\n"
                           "2031-03-09 07:05\t  6.14\t699.9\t 23.4\t20.5\r\n"     // no seconds
                           "2031-03-09 24:05:00\t  6.14\t699.9\t 23.4\t20.5\r\n"  // hour 24
                           "2031-03-09 07:05:33\t  6.14\r\n"                      // no frequency
                           "2031-03-09 07:05:33\t  6.14\t69x.9\t 23.4\t20.5\r\n"  // bad number
                           "\r\n"
                           "2031-03-09 08:00:00\t  1.02\t700.0\t 10.0\t 3.0\r\n"
                           "2031-03-09 09:00:00\t  1.02\t70";  // cut off while written
  const TDailyDetections d = ReadDailyDetections(text, 2031, 3, 9);
  EXPECT_EQ(d.SkippedLines, 7);
  ASSERT_EQ(d.Points.size(), 1u);
  EXPECT_EQ(d.PerHour[8], 1);
}

// An echo that began before midnight was written to the new day's file and counted in its
// hour 00 when it ended; the reload counts it there too, not in hour 23.
TEST(QvtDailyReload, AnEchoFromThePreviousDayCountsInHourZero) {
  const std::string text = Header + "2031-12-31 23:59:56\t  9.22\t699.9\t 78.2\t86.7\r\n";
  const TDailyDetections d = ReadDailyDetections(text, 2032, 1, 1);
  EXPECT_EQ(d.PerHour[0], 1);
  EXPECT_EQ(d.PerHour[23], 0);
  ASSERT_EQ(d.Points.size(), 1u);
  EXPECT_EQ(d.Points[0].Start, EncodeDateTime(2031, 12, 31, 23, 59, 56));
}

}  // namespace
}  // namespace qvt
