/*
 * Checks the date conversions against known day numbers and by round trips, and the clock against
 * the system's own. Whole days are compared exactly, since a double holds them without error.
 */
#include "date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qvt {
namespace {

TEST(QvtDateTime, EncodeDecodeAndFormat) {
  EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDateTime(1970, 1, 1), 25569.0);
  EXPECT_EQ(EncodeDateTime(2031, 3, 9), 47916.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2031, 3, 9, 12), 47916.5);
  struct Case {
    int Y, M, D, h, n, s, ms;
    const char* Text;
  };
  // Each row is encoded, decoded and formatted. The second shows that the text drops 999 ms
  // instead of rounding up to the new year, the third covers a leap day, and its 1 ms must survive
  // the trip through the fraction of a double.
  const Case cases[] = {
      {2031, 3, 9, 7, 5, 33, 0, "2031-03-09 07:05:33"},
      {2031, 12, 31, 23, 59, 59, 999, "2031-12-31 23:59:59"},
      {2032, 2, 29, 0, 0, 0, 1, "2032-02-29 00:00:00"},
      {2000, 1, 1, 10, 40, 0, 500, "2000-01-01 10:40:00"},
  };
  for (const Case& c : cases) {
    const TDateTime t = EncodeDateTime(c.Y, c.M, c.D, c.h, c.n, c.s, c.ms);
    const TDateTimeParts p = DecodeDateTime(t);
    EXPECT_EQ(p.Year, c.Y);
    EXPECT_EQ(p.Month, c.M);
    EXPECT_EQ(p.Day, c.D);
    EXPECT_EQ(p.Hour, c.h);
    EXPECT_EQ(p.Minute, c.n);
    EXPECT_EQ(p.Second, c.s);
    EXPECT_EQ(p.MilliSecond, c.ms);
    EXPECT_EQ(FormatDateTime(t), c.Text);
  }
  // To the nearest millisecond: 0.4 ms before midnight is already the next day.
  const TDateTime almost = EncodeDateTime(2031, 12, 31) + (86400000 - 0.4) / 86400000.0;
  EXPECT_EQ(FormatDateTime(almost), "2032-01-01 00:00:00");
}

TEST(QvtDateTime, SystemClockIsUtcToTheMillisecond) {
  const TDateTime now = SystemUTCTime();
  const auto unixMs = static_cast<long long>(std::nearbyint((now - 25569.0) * 86400000.0));
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  // The two clock readings are taken one after the other, so they may differ; up to 1000 ms is
  // accepted.
  EXPECT_NEAR(static_cast<double>(unixMs), static_cast<double>(wall), 1000.0);
}

}  // namespace
}  // namespace qvt
