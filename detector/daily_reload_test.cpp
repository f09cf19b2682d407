#include "daily_reload.h"

#include <gtest/gtest.h>

#include <iterator>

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

// Every line below but the two good ones is skipped; none of them may count, nor write outside
// the hours of the day.
TEST(QvtDailyReload, EveryFieldIsRangeChecked) {
  const char* const bad[] = {
      "no tab at all",
      "",
      "2031-03-09 07:05\t  6.14\t699.9\t 23.4\t20.5",     // no seconds
      "2031-03-09 -7:02:03\t  6.14\t699.9\t 23.4\t20.5",  // a negative hour
      "2031-03-09 24:05:00\t  6.14\t699.9\t 23.4\t20.5",  // hour 24
      "2031-03-09 07:-1:00\t  6.14\t699.9\t 23.4\t20.5",  // a negative minute
      "2031-03-09 07:60:00\t  6.14\t699.9\t 23.4\t20.5",  // minute 60
      "2031-03-09 07:05:60\t  6.14\t699.9\t 23.4\t20.5",  // second 60
      "2031-03-09  7:05:33\t  6.14\t699.9\t 23.4\t20.5",  // a blank for a digit
      "2031-03-32 07:05:33\t  6.14\t699.9\t 23.4\t20.5",  // no such day
      "2031-03-09 07:05:33\t  6.14",                      // no frequency
      "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4",        // no width
      "2031-03-09 07:05:33\t  6.14\t69x.9\t 23.4\t20.5",  // not a number
      "2031-03-09 07:05:33\t  6.14\tnan\t 23.4\t20.5",    // frequencies that are no frequency
      "2031-03-09 07:05:33\t  6.14\tinf\t 23.4\t20.5",
      "2031-03-09 07:05:33\t  6.14\t1e308\t 23.4\t20.5",
      "2031-03-09 07:05:33\t  6.14\t-0.5\t 23.4\t20.5",
      "2031-03-09 07:05:33\t  6.14\t2000.1\t 23.4\t20.5",  // above half the sample rate
      "2031-03-09 07:05:33\t  nan\t699.9\t 23.4\t20.5",    // durations
      "2031-03-09 07:05:33\t -1.02\t699.9\t 23.4\t20.5",
      "2031-03-09 07:05:33\t1e9\t699.9\t 23.4\t20.5",
      "2031-03-09 07:05:33\t  6.14\t699.9\t inf\t20.5",  // a level
      "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4\tnan",  // widths
      "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4\t-3.0",
      "2031-03-08 07:05:33\t  6.14\t699.9\t 23.4\t20.5",  // the day before
      "2031-03-08 23:59:50\t  6.14\t699.9\t 23.4\t20.5",  // the day before, over at 23:59:56
      "2031-03-10 00:00:01\t  6.14\t699.9\t 23.4\t20.5",  // the day after
      "2030-03-09 07:05:33\t  6.14\t699.9\t 23.4\t20.5",  // another year
  };
  std::string text = Header + "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4\t20.5\r\n";
  for (const char* line : bad) text += std::string(line) + "\r\n";
  text += "2031-03-09 08:00:00\t  1.02\t700.0\t 10.0\t 3.0\r\n";
  text += "2031-03-09 09:00:00\t  1.02\t70";  // cut off while written
  const TDailyDetections d = ReadDailyDetections(text, 2031, 3, 9);
  EXPECT_EQ(d.SkippedLines, static_cast<int32_t>(std::size(bad)) + 1);
  std::array<int32_t, 24> expected{};
  expected[7] = 1;
  expected[8] = 1;
  EXPECT_EQ(d.PerHour, expected);
  ASSERT_EQ(d.Points.size(), 2u);
  EXPECT_EQ(d.Points[1].Start, EncodeDateTime(2031, 3, 9, 8, 0, 0));
}

// A file that lost its header (made empty by a full disk, then written to by an older version)
// begins with a record: it counts like the others.
TEST(QvtDailyReload, AFirstLineThatIsARecordCounts) {
  const std::string text =
      "2031-03-09 07:05:33\t  6.14\t699.9\t 23.4\t20.5\r\n"
      "2031-03-09 07:10:00\t  2.05\t701.1\t 13.4\t10.5\r\n";
  const TDailyDetections d = ReadDailyDetections(text, 2031, 3, 9);
  EXPECT_EQ(d.PerHour[7], 2);
  EXPECT_EQ(d.Points.size(), 2u);
  EXPECT_EQ(d.SkippedLines, 0);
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
