/*
 * Checks date_to_mjd and mjd_to_date, and degrees_to_dms and dms_to_degrees, with fixed examples
 * and round trips. Some date tests also compare with a second source: gnu_date_mjd runs the
 * system's date command through a shell, so they need popen and a date that accepts -d. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "datatool/matlib.h"
#include "datatool/timlib.h"

namespace varigon {
namespace {

// The modified Julian date of a UTC moment by GNU date: Unix seconds / 86400 + 40587.
double gnu_date_mjd(const std::string& moment) {
  std::string command = "date -u -d '" + moment + "' +%s";
  // unique_ptr skips its deleter for a null pointer, so pclose runs exactly when popen succeeded,
  // on either return path.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  char buffer[64] = {};
  // NAN is within no tolerance of anything, so EXPECT_NEAR fails when date cannot be run or prints
  // nothing.
  if (!pipe || !std::fgets(buffer, sizeof buffer, pipe.get())) return NAN;
  // 2000-01-01 12:00 is 946728000 s, which gives 10957.5 + 40587 = 51544.5; the double from stod
  // keeps the half day.
  return std::stod(buffer) / 86400 + 40587;
}

TEST(VarigonConversions, ExamplesOfTheDateConversions) {
  EXPECT_EQ(date_to_mjd(17, 11, 1858, 0), 0);
  EXPECT_EQ(date_to_mjd(1, 1, 2000, 12), 51544.5);
  CalendarDate date = mjd_to_date(51544.5);
  EXPECT_EQ(date.day, 1);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.year, 2000);
  EXPECT_EQ(date.hours, 12);
}

// Gregorian dates from the switch on, with leap years and their exceptions, against GNU date.
TEST(VarigonConversions, DatesAgreeWithGnuDate) {
  struct Case {
    int day, month, year;
    double hours;
  };
  const Case cases[] = {
      {15, 10, 1582, 0}, {31, 12, 1582, 6}, {1, 3, 1600, 0}, {29, 2, 1600, 18},  {28, 2, 1700, 0},
      {1, 3, 1700, 0},   {17, 11, 1858, 0}, {1, 1, 1900, 0}, {28, 2, 1900, 23},  {1, 3, 1900, 0},
      {1, 1, 1970, 0},   {29, 2, 2000, 12}, {1, 3, 2000, 0}, {31, 12, 2024, 21}, {29, 2, 2024, 3},
      {1, 1, 2026, 0},   {28, 2, 2100, 0},  {1, 3, 2100, 0}, {31, 12, 2999, 1.5}};
  for (const Case& c : cases) {
    char moment[64];
    // Rounded to whole minutes before the split, so 1.5 h gives 90 and then 01:30.
    int minutes = static_cast<int>(std::lround(c.hours * 60));
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day,
                  minutes / 60, minutes % 60);
    double mjd = date_to_mjd(c.day, c.month, c.year, c.hours);
    EXPECT_NEAR(mjd, gnu_date_mjd(moment), 1e-9) << moment;
    CalendarDate back = mjd_to_date(mjd);
    EXPECT_EQ(back.day, c.day) << moment;
    EXPECT_EQ(back.month, c.month) << moment;
    EXPECT_EQ(back.year, c.year) << moment;
    EXPECT_NEAR(back.hours, c.hours, 1e-6) << moment;
  }
}

// Up to 4 October 1582 the dates are Julian: the day before 15 October (Gregorian) is 4 October,
// which GNU date's proleptic calendar calls 14 October, and Julian century years are leap years.
TEST(VarigonConversions, JulianCalendarUpToTheSwitch) {
  EXPECT_EQ(date_to_mjd(4, 10, 1582, 0) + 1, date_to_mjd(15, 10, 1582, 0));
  EXPECT_NEAR(date_to_mjd(4, 10, 1582, 0), gnu_date_mjd("1582-10-14"), 1e-9);
  for (int year : {1500, 1300, 1000}) {
    // None of these century years divides by 400, so the Gregorian rule would give them no 29
    // February.
    EXPECT_EQ(date_to_mjd(29, 2, year, 0) + 1, date_to_mjd(1, 3, year, 0)) << year;
    CalendarDate leap_day = mjd_to_date(date_to_mjd(29, 2, year, 0));
    EXPECT_EQ(leap_day.day, 29);
    EXPECT_EQ(leap_day.month, 2);
    EXPECT_EQ(leap_day.year, year);
  }
  CalendarDate before = mjd_to_date(date_to_mjd(15, 10, 1582, 0) - 1);
  EXPECT_EQ(before.day, 4);
  EXPECT_EQ(before.month, 10);
  EXPECT_EQ(before.year, 1582);
}

TEST(VarigonConversions, DegreesMinutesSeconds) {
  struct Case {
    double value;
    int degrees, minutes;
    double seconds;
  };
  // The sign sits on the first part that is not zero, since an integer 0 cannot carry it: -0.5 is
  // 0, -30, 0 and -0.0125 is 0, 0, -45 (0.0125 * 3600).
  const Case cases[] = {{-0.5, 0, -30, 0}, {-1.25, -1, 15, 0},   {43.6047, 43, 36, 16.92},
                        {5.125, 5, 7, 30}, {-0.0125, 0, 0, -45}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    Dms dms = degrees_to_dms(c.value);
    EXPECT_EQ(dms.degrees, c.degrees) << c.value;
    EXPECT_EQ(dms.minutes, c.minutes) << c.value;
    EXPECT_NEAR(dms.seconds, c.seconds, 1e-6) << c.value;
    EXPECT_NEAR(dms_to_degrees(dms.degrees, dms.minutes, dms.seconds), c.value, 1e-12) << c.value;
  }
  EXPECT_DOUBLE_EQ(dms_to_degrees(5, 7, 30), 5.125);
  EXPECT_DOUBLE_EQ(dms_to_degrees(-5, 7, 30), -5.125);
  // A minus on the minutes turns the whole angle negative: -(5 + 7/60 + 30/3600), not 5 - 7/60.
  EXPECT_DOUBLE_EQ(dms_to_degrees(5, -7, 30), -5.125);
}

}  // namespace
}  // namespace varigon
