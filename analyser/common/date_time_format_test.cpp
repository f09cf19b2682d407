#include "analyser/common/date_time_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/files/temp_folder.h"

namespace {

std::string Formatted(const char* format, double t) {
  char text[128];
  UTL_FormatDateAndTime(format, t, text);
  return text;
}

TEST(UTL_FormatDateAndTime, WritesEachTemplateForm) {
  struct Case {
    const char* format;
    double t;
    const char* expected;
  };
  for (const Case& c : {
           Case{"YYYY-MM-DD hh:mm:ss", 1703442605.0, "2023-12-24 18:30:05"},
           Case{"DD MMM YYYY", 1703442605.0, "24 DEC 2023"},
           Case{"Mmm", 1703442605.0, "Dec"},
           Case{"MmM MMm", 1703442605.0, "DEC Dec"},
           Case{"hh:mm:ss.s", 951825600.5, "12:00:00.5"},
           Case{"YYY|YY|Y|M|Mm|D|h|m|s", 1703442605.0, "023|23|3|12|12|24|18|30|5"},
           Case{"Y-M-D h:m:s", 1000000000.0, "1-9-9 1:46:40"},
           Case{"y d H S x", 1703442605.0, "y d H S x"},  // ordinary characters
           Case{"_hh:mm:ss.s", 1703442605.25, "_18:30:05.2"},
           Case{"s.ss", 1703442605.0, "5.00"},
           Case{"ss.ssssss", 1703442605.123456, "05.123456"},
           Case{"hh:mm:ss", 1e9, "01:46:40"},  // an exact second is not shown as 39
           Case{"ss.s", 59.999, "59.9"},       // truncated, never 60.0
           Case{"ss.sss", 59.9999, "59.999"},
           Case{"hh:mm:ss.s", 1703442605.3, "18:30:05.3"},  // a tenth stored a hair below
           Case{"YYYY-MM-DD", -1.0, "1969-12-31"},
           Case{"YYYY-MM-DD hh:mm", 4102444800.0, "2100-01-01 00:00"},
       }) {
    EXPECT_EQ(Formatted(c.format, c.t), c.expected) << c.format << " " << c.t;
  }
}

// Neighbouring times around the steps of each template, some a hair below a step: two of the
// same step are written alike.
TEST(UTL_DateAndTimeStep, NeighboursOfTheSameStepAreWrittenAlike) {
  for (const char* format : {"hh:mm:ss.s", "ss.sss", "hh:mm:ss", "DD MMM YYYY"}) {
    for (const double step : {1703442605.3, 1703442606.0, 1000000000.0, 59.999, 1703462400.0}) {
      double t = step - 8e-7;
      for (int k = 0; k < 12; ++k) {
        const double next = std::nextafter(t + 1.2e-7, 2e10);
        EXPECT_TRUE(UTL_DateAndTimeStep(format, t) != UTL_DateAndTimeStep(format, next) ||
                    Formatted(format, t) == Formatted(format, next))
            << format << " " << Formatted(format, t) << " / " << Formatted(format, next);
        t = next;
      }
    }
  }
  EXPECT_EQ(UTL_DateAndTimeStep("hh:mm:ss.s", 10.25), 102);
  EXPECT_EQ(UTL_DateAndTimeStep("hh:mm", 10.25), 10) << "whole seconds without fraction letters";
}

double Parsed(const char* format, double start, const char* text, int* consumed = nullptr) {
  const char* cursor = text;
  double t = start;
  EXPECT_EQ(UTL_ParseDateAndTime(format, &t, &cursor), 1);
  if (consumed) *consumed = static_cast<int>(cursor - text);
  return t;
}

TEST(UTL_ParseDateAndTime, ReadsOverTheTimePassedIn) {
  EXPECT_EQ(Parsed("YYYY-MM-DD hh:mm:ss", 0.0, "2023-12-24 18:30:05"), 1703442605.0);
  // Only the fields of the template change: the date and the seconds stay.
  EXPECT_EQ(Parsed("hh:mm", 1703442605.25, "07:15"), 1703402105.25);
  EXPECT_EQ(Parsed("DD-MMM-YYYY", 0.0, "24-dec-2023"), 1703376000.0);
  EXPECT_EQ(Parsed("DD-MMM-YYYY", 0.0, "24-DEC-2023"), 1703376000.0);
  EXPECT_EQ(Parsed("hh:mm:ss.ss", 0.0, "12:00:07.25"), 43207.25);
  // One letter replaces the last digit, "YY" and "YYY" the last two and three.
  EXPECT_EQ(Parsed("D", 1703442605.0, "7"), 1703442605.0 + 3 * 86400);
  EXPECT_EQ(Parsed("YY", 1703376000.0, "99"), Parsed("YYYY-MM-DD", 0.0, "2099-12-24"));
  EXPECT_EQ(Parsed("YYY", 1703376000.0, "123"), Parsed("YYYY-MM-DD", 0.0, "2123-12-24"));
  EXPECT_EQ(Parsed("yyyy", 1703376000.0, "2024"), Parsed("YYYY-MM-DD", 0.0, "2024-12-24"));
}

TEST(UTL_ParseDateAndTime, MonthNamesPassUpToThreeLetters) {
  int consumed = 0;
  EXPECT_EQ(Parsed("Mmm YYYY", 0.0, "Sept 2023", &consumed), 1693526400.0);
  EXPECT_EQ(consumed, 9);  // "Sep", the "t" for the blank of the template, then " 2023"
  EXPECT_EQ(Parsed("MMM", 1703376000.0, "Xyz"), 1703376000.0);  // unknown: the month stays
}

TEST(UTL_ParseDateAndTime, KeepsTheDateOfAnyStartTime) {
  // Before 1970 only the time of day counts.
  EXPECT_EQ(Parsed("hh", -1.0, "05"), 5 * 3600.0 + 59 * 60 + 59);
  // After 2038 the date stays.
  EXPECT_EQ(Parsed("mm", 4102444800.0 + 3600, "30"), 4102444800.0 + 5400);
  EXPECT_EQ(Parsed("YYYY-MM-DD hh:mm:ss", 0.0, "2099-07-01 12:00:00"), 4086590400.0);
}

TEST(UTL_ParseDateAndTime, OtherTemplateCharactersPassOnlyPrintableOnes) {
  int consumed = 0;
  Parsed("x-", 0.0, "\xE9\x01", &consumed);
  EXPECT_EQ(consumed, 1);  // the 0xE9 is printable, the 0x01 is not
}

TEST(UTL_FormatHHMMSS, WrapsAtADay) {
  char text[16];
  EXPECT_EQ(UTL_FormatHHMMSS(3723, text, ':'), 8);
  EXPECT_STREQ(text, "01:02:03");
  UTL_FormatHHMMSS(90000, text, ':');
  EXPECT_STREQ(text, "01:00:00");
  UTL_FormatHHMMSS(86399, text, '_');
  EXPECT_STREQ(text, "23_59_59");
}

double Loose(const char* text, double reference, const char** stop = nullptr) {
  double t = -12345.0;
  const char* end = UTL_ParseDateTimeFields(text, reference, &t, '.', ':');
  if (stop) *stop = end;
  return t;
}

TEST(UTL_ParseDateTimeFields, ReadsDatesAndTimesInEitherOrder) {
  const char* text = "24.12.2023 18:30 rest";
  const char* stop = nullptr;
  EXPECT_EQ(Loose(text, 0.0, &stop), 1703442600.0);
  EXPECT_STREQ(stop, "rest");
  // Year first: the day is read as well.
  EXPECT_EQ(Loose("2023-12-24 07:15:30", 0.0), 1703402130.0);
  EXPECT_EQ(Loose("2023-12-24", 0.0), 1703376000.0);
  // A time alone keeps the date (and whole seconds) of the reference.
  EXPECT_EQ(Loose("07:15", 1703442605.75), 1703402105.0);
  // Two-digit years count from 1900.
  EXPECT_EQ(Loose("24.12.23", 0.0), Loose("24.12.1923", 0.0));
  // After 2038.
  EXPECT_EQ(Loose("1.7.2099 12:00", 0.0), 4086590400.0);
  const char* none = "abc";
  EXPECT_EQ(UTL_ParseDateTimeFields(none, 0.0, nullptr, '.', ':'), none);
}

// 10 000 random times between 1970 and 2100, in whole milliseconds, formatted here and by
// Python's datetime, and read back.
TEST(UTL_FormatDateAndTime, AgreesWithPythonOnRandomTimes) {
  std::mt19937_64 random(20231224);
  std::uniform_int_distribution<int64_t> anyMillisecond(0, 4102444800000 - 1);
  platform::files::TempFolder folder;
  std::string table = folder.file("times.txt");
  {
    std::ofstream out(table);
    for (int i = 0; i < 10000; ++i) {
      int64_t ms = anyMillisecond(random);
      if (i % 10 == 0) ms -= ms % 1000;  // some whole seconds as well
      double t = static_cast<double>(ms) / 1000.0;
      std::string full = Formatted("YYYY-MM-DD hh:mm:ss.sss", t);
      std::string named = Formatted("DD MMM YYYY Mmm", t);
      out << ms << '\t' << full << '\t' << named << '\n';

      const char* cursor = full.c_str();
      double back = 0.0;
      UTL_ParseDateAndTime("YYYY-MM-DD hh:mm:ss.sss", &back, &cursor);
      ASSERT_NEAR(back, t, 1e-6) << full;
      ASSERT_EQ(Formatted("YYYY-MM-DD hh:mm:ss.sss", back), full);
    }
  }
  std::string script =
      "import sys, datetime\n"
      "up = ['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV','DEC']\n"
      "bad = 0\n"
      "for line in open(sys.argv[1]):\n"
      "    ms, full, named = line.rstrip('\\n').split('\\t')\n"
      "    d = datetime.datetime(1970, 1, 1) + datetime.timedelta(milliseconds=int(ms))\n"
      "    f = d.strftime('%Y-%m-%d %H:%M:%S') + '.%03d' % (d.microsecond // 1000)\n"
      "    n = '%02d %s %04d %s' % (d.day, up[d.month-1], d.year, up[d.month-1].capitalize())\n"
      "    if f != full or n != named:\n"
      "        bad += 1\n"
      "        if bad < 5: print('differ', ms, full, f, named, n)\n"
      "print('bad', bad)\n";
  std::string scriptFile = folder.file("check.py");
  std::ofstream(scriptFile) << script;
  std::string command = "/usr/bin/python3 " + scriptFile + " " + table;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[512];
  while (std::fgets(chunk, sizeof(chunk), pipe)) output += chunk;
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(output, "bad 0\n");
}

}  // namespace
