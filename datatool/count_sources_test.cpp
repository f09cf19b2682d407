#include "datatool/count_sources.h"

#include <gtest/gtest.h>

#include "datatool/test_support.h"
#include "platform/files/lock_holder.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::LockHolder;
using platform::files::TempFolder;
using testing::hourly_line;

constexpr platform::files::LockRetry kQuick{3, std::chrono::milliseconds(2)};

const std::string kHeader = "Date\tHour\tMeteors\r\n";

TEST(VarigonHourlyDat, TakesTheLinesOfTheMonthByPosition) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  std::string text = kHeader;
  text += hourly_line(2031, 2, 28, 23, 50);   // previous month
  text += hourly_line(2030, 3, 9, 7, 51);     // same month, another year
  text += hourly_line(2031, 3, 7, 13, 8);     // "  8"
  text += hourly_line(2031, 3, 9, 0, 0);
  text += hourly_line(2031, 3, 9, 7, 7);
  text += hourly_line(2031, 3, 9, 7, 9);      // the later line wins
  text += hourly_line(2031, 3, 10, 1, 1234);
  text += hourly_line(2031, 3, 10, 2, 12345); // read whole
  text += hourly_line(2031, 3, 31, 23, 999);
  text += "2031-03-32\t05\t  4\r\n";           // no such day
  text += "2031-03-11\t24\t  4\r\n";           // no such hour
  text += "2031-03-11\t05\t\r\n";              // no count
  text += "2031-03\r\n";                       // cut short
  text += hourly_line(2031, 4, 1, 0, 3);       // next month
  text += "2031-03-12\t06\t  5";               // not yet ended by the writer
  platform::files::write_file_atomically(path, text);

  MonthTable table;
  ASSERT_EQ(read_hourly_dat(path, 2031, 3, table), SourceRead::Read);
  MonthTable expected = MonthTable::no_data();
  expected.set(7, 13, 8);
  expected.set(9, 0, 0);
  expected.set(9, 7, 9);
  expected.set(10, 1, 1234);
  expected.set(10, 2, 12345);
  expected.set(31, 23, 999);
  EXPECT_EQ(table, expected);
  EXPECT_TRUE(table.filled());
}

TEST(VarigonHourlyDat, HeaderOnlyOrNoMatchGivesNoDataEverywhere) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  platform::files::write_file_atomically(path, kHeader + hourly_line(2031, 2, 1, 0, 5));
  MonthTable table;
  ASSERT_EQ(read_hourly_dat(path, 2031, 3, table), SourceRead::Read);
  EXPECT_EQ(table, MonthTable::no_data());
  platform::files::write_file_atomically(path, "");
  table.set(1, 1, 5);
  ASSERT_EQ(read_hourly_dat(path, 2031, 3, table), SourceRead::Read);
  EXPECT_EQ(table, MonthTable::no_data());
}

// The detector appends each finished hour under its lock; the reader follows the growing file.
TEST(VarigonHourlyDat, FollowsLinesAppendedUnderTheLock) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  ASSERT_TRUE(platform::files::append_locked(path, kHeader, true));
  MonthTable table;
  for (int hour = 0; hour < 24; ++hour) {
    ASSERT_TRUE(platform::files::append_locked(path, hourly_line(2031, 3, 9, hour, hour * 3), false));
    ASSERT_EQ(read_hourly_dat(path, 2031, 3, table), SourceRead::Read);
    EXPECT_EQ(table.at(9, hour), hour * 3);
    if (hour < 23) {
      EXPECT_EQ(table.at(9, hour + 1), -1);
    }
  }
}

TEST(VarigonHourlyDat, FileHeldByTheWriterOrUnreadableKeepsThePreviousTable) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  platform::files::write_file_atomically(path, kHeader + hourly_line(2031, 3, 9, 7, 7));
  MonthTable table;
  ASSERT_EQ(read_hourly_dat(path, 2031, 3, table), SourceRead::Read);
  MonthTable previous = table;

  platform::files::append_locked(path, hourly_line(2031, 3, 9, 8, 11), false);
  {
    LockHolder detector(path, /*exclusive=*/true);
    EXPECT_EQ(read_hourly_dat(path, 2031, 3, table, kQuick), SourceRead::Busy);
    EXPECT_EQ(table, previous);
  }
  ASSERT_EQ(read_hourly_dat(path, 2031, 3, table, kQuick), SourceRead::Read);
  EXPECT_EQ(table.at(9, 8), 11);

  previous = table;
  EXPECT_THROW(read_hourly_dat(folder.file("missing.dat"), 2031, 3, table), std::system_error);
  EXPECT_EQ(table, previous);
}

TEST(VarigonCountExport, CountIsTheLastCommaSeparatedField) {
  TempFolder folder;
  std::string path = folder.file("ZAVL-203103.dat");
  std::string text =
      "2031030907,12\r\n"
      "2031030908,3, 17\r\n"        // two values: the last one
      "2031030909,  42  \r\n"       // blanks around the number
      "2031030909,43\r\n"           // the later line wins
      "2031031010,5,1234567\r\n"    // read whole
      "2031021010,5\r\n"            // another month
      "2030031010,5\r\n"            // another year
      "2031031011 19\r\n"           // no comma
      "2031033212,5\r\n"            // no such day
      "2031031125,5\r\n"            // no such hour
      "2031031112,\r\n"             // no count
      "2031031113,6";               // not yet ended
  platform::files::write_file_atomically(path, text);
  MonthTable table;
  ASSERT_EQ(read_count_export(path, 2031, 3, table), SourceRead::Read);
  MonthTable expected = MonthTable::no_data();
  expected.set(9, 7, 12);
  expected.set(9, 8, 17);
  expected.set(9, 9, 43);
  expected.set(10, 10, 1234567);
  EXPECT_EQ(table, expected);

  {
    LockHolder analyser(path, /*exclusive=*/true);
    table.set(1, 1, 1);
    MonthTable previous = table;
    EXPECT_EQ(read_count_export(path, 2031, 3, table, kQuick), SourceRead::Busy);
    EXPECT_EQ(table, previous);
  }
}

}  // namespace
}  // namespace varigon
