/*
 * Checks the conversions between calendar fields and Unix seconds against known times, in both
 * directions. The doubles are compared with EXPECT_EQ, so a result that is off by one rounding
 * step fails.
 */
#include "analyser/common/calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(UTL_CalendarToUnixSeconds, CountsFromTheEpoch) {
  EXPECT_EQ(UTL_CalendarToUnixSeconds(1970, 1, 1, 0, 0, 0.0), 0.0);
  EXPECT_EQ(UTL_CalendarToUnixSeconds(2000, 2, 29, 12, 0, 0.5), 951825600.5);
  EXPECT_EQ(UTL_CalendarToUnixSeconds(2023, 12, 24, 18, 30, 5.0), 1703442605.0);
  EXPECT_EQ(UTL_CalendarToUnixSeconds(2100, 3, 1, 0, 0, 0.0), 4107542400.0);
  EXPECT_EQ(UTL_CalendarToUnixSeconds(1969, 12, 31, 23, 59, 59.0), -1.0);
}

TEST(UTL_CalendarToUnixSeconds, FieldsOutOfRangeCountOn) {
  EXPECT_EQ(UTL_CalendarToUnixSeconds(2024, 3, 0, 0, 0, 0.0),
            UTL_CalendarToUnixSeconds(2024, 2, 29, 0, 0, 0.0));
  EXPECT_EQ(UTL_CalendarToUnixSeconds(2024, 1, 1, 25, 0, 0.0),
            UTL_CalendarToUnixSeconds(2024, 1, 2, 1, 0, 0.0));
  EXPECT_EQ(UTL_CalendarToUnixSeconds(2024, 1, 1, -1, 0, 0.0),
            UTL_CalendarToUnixSeconds(2023, 12, 31, 23, 0, 0.0));
  // Both sides reach y = 2023 and m = 14 inside the function: January 2024 by moving back a year,
  // month 13 by counting on.
  EXPECT_EQ(UTL_CalendarToUnixSeconds(2023, 13, 1, 0, 0, 0.0),
            UTL_CalendarToUnixSeconds(2024, 1, 1, 0, 0, 0.0));
}

// For 1582 the Julian branch counts 393 leap days and the Gregorian one 383, so 15 - 4 - 10 leaves
// one day.
TEST(UTL_CalendarToUnixSeconds, JulianBeforeTheGregorianReform) {
  // Thursday 4 October 1582 (Julian) was followed by Friday 15 October 1582 (Gregorian).
  EXPECT_EQ(UTL_CalendarToUnixSeconds(1582, 10, 15, 0, 0, 0.0) -
                UTL_CalendarToUnixSeconds(1582, 10, 4, 0, 0, 0.0),
            86400.0);
}

TEST(UTL_UnixSecondsToCalendar, SplitsExactly) {
  struct Case {
    double t;
    int year, month, day, hour, minute;
    double second;
  };
  // Time before the epoch floors to the earlier day: -0.25 s is day -1 with 86399.75 s left, hence
  // 23:59:59.75.
  for (const Case& c : {Case{951825600.5, 2000, 2, 29, 12, 0, 0.5},
                        Case{1e9, 2001, 9, 9, 1, 46, 40.0},  // a whole second stays whole
                        Case{0.0, 1970, 1, 1, 0, 0, 0.0}, Case{-0.25, 1969, 12, 31, 23, 59, 59.75},
                        Case{4107542399.0, 2100, 2, 28, 23, 59, 59.0},
                        Case{253402300799.0, 9999, 12, 31, 23, 59, 59.0}}) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // Starts at a value no case expects, so an output left unwritten cannot pass for 0.
    double second = -1.0;
    UTL_UnixSecondsToCalendar(c.t, &year, &month, &day, &hour, &minute, &second);
    EXPECT_EQ(year, c.year) << c.t;
    EXPECT_EQ(month, c.month) << c.t;
    EXPECT_EQ(day, c.day) << c.t;
    EXPECT_EQ(hour, c.hour) << c.t;
    EXPECT_EQ(minute, c.minute) << c.t;
    EXPECT_EQ(second, c.second) << c.t;
  }
  int year = 0;
  UTL_UnixSecondsToCalendar(1703442605.0, &year, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(year, 2023);
}

}  // namespace
