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
  text += hourly_line(2031, 2, 28, 23, 50);  // previous month
  text += hourly_line(2030, 3, 9, 7, 51);    // same month, another year
  text += hourly_line(2031, 3, 7, 13, 8);    // "  8"
  text += hourly_line(2031, 3, 9, 0, 0);
  text += hourly_line(2031, 3, 9, 7, 7);
  text += hourly_line(2031, 3, 9, 7, 9);       // the later line wins
  text += hourly_line(2031, 3, 10, 1, 9999);   // the largest count a cell holds
  text += hourly_line(2031, 3, 10, 2, 10000);  // too wide for its cell
  text += "2031-03-10\t03\t99999999999\r\n";   // beyond 32 bits as well
  text += hourly_line(2031, 3, 31, 23, 999);
  text += "2031-03-10\t04\t -5\r\n";         // negative counts: refused, like too large ones
  text += "2031-03-10\t05\t-99999\r\n";
  text += "2031-03-10\t06\t-2147483648\r\n";  // the smallest 32-bit integer
  text += "2031-03-10\t07\t-99999999999\r\n";  // beyond 32 bits
  text += "2031-03-32\t05\t  4\r\n";      // no such day
  text += "2031-03-11\t24\t  4\r\n";      // no such hour
  text += "2031-03-11\t05\t\r\n";         // no count
  text += "2031-03\r\n";                  // cut short
  text += hourly_line(2031, 4, 1, 0, 3);  // next month
  text += "2031-03-12\t06\t  5";          // not yet ended by the writer
  platform::files::write_file_atomically(path, text);

  MonthTable table;  // as at start: nothing filled, so its zeros are no counts
  SourceReport report = read_hourly_dat(path, 2031, 3, table);
  ASSERT_EQ(report.read, SourceRead::Read);
  MonthTable expected = MonthTable::no_data();
  expected.set(7, 13, 8);
  expected.set(9, 0, 0);
  expected.set(9, 7, 9);
  expected.set(10, 1, 9999);
  expected.set(31, 23, 999);
  EXPECT_EQ(table, expected);
  EXPECT_TRUE(table.filled());
  EXPECT_EQ(report.lost_hours, 0);
  EXPECT_EQ(report.refused, (Lines{"The count 10000 of day 10, 02h does not fit a cell of the "
                                   "month count file (at most 9999); "
                                   "the hour keeps its count.",
                                   "The count 99999999999 of day 10, 03h does not fit a cell of "
                                   "the month count file (at most 9999); "
                                   "the hour keeps its count.",
                                   "The count -5 of day 10, 04h is negative; the hour keeps its "
                                   "count.",
                                   "The count -99999 of day 10, 05h is negative; the hour keeps "
                                   "its count.",
                                   "The count -2147483648 of day 10, 06h is negative; the hour "
                                   "keeps its count.",
                                   "The count -99999999999 of day 10, 07h is negative; the hour "
                                   "keeps its count."}));
}

// Files that hold no count of the month leave the table as it was, whatever it held; so does a
// file whose only count of the month does not fit its cell.
TEST(VarigonHourlyDat, NoCountOfTheMonthLeavesTheTable) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 151 + 7) % 256);
  struct Case {
    const char* what;
    std::string text;
    size_t refused;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"header only", kHeader, 0},
      {"binary", binary, 0},
      {"another month", kHeader + hourly_line(2031, 2, 1, 0, 5), 0},
      {"a line cut before its count", kHeader + "2031-03-09\t07\t\r\n", 0},
      {"a count too large", kHeader + "2031-03-09\t07\t99999999999\r\n", 1},
      {"a negative count", kHeader + "2031-03-09\t07\t -5\r\n", 1},
      {"the hour's no-data mark", kHeader + "2031-03-09\t07\t -1\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::files::write_file_atomically(path, c.text);
    for (MonthTable held : {MonthTable(), MonthTable::no_data()}) {
      held.set(9, 7, 7);
      held.set(31, 23, 23);
      MonthTable table = held;
      SourceReport report = read_hourly_dat(path, 2031, 3, table);
      EXPECT_EQ(report.read, SourceRead::NoLines);
      EXPECT_EQ(report.refused.size(), c.refused);
      EXPECT_EQ(table, held);
    }
  }
}

// The detector only ever adds lines: an hour the file no longer names keeps the table's count
// and is reported; the hours it names take their lines.
TEST(VarigonHourlyDat, LostLinesKeepTheirCountsAndAreCounted) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  MonthTable held = MonthTable::no_data();
  for (int hour = 0; hour < 24; ++hour) held.set(9, hour, hour + 1);
  held.set(10, 0, 0);
  std::string text = kHeader;
  text += hourly_line(2031, 3, 9, 5, 60);  // changed
  text += hourly_line(2031, 3, 10, 1, 3);  // new
  platform::files::write_file_atomically(path, text);
  MonthTable table = held;
  SourceReport report = read_hourly_dat(path, 2031, 3, table);
  ASSERT_EQ(report.read, SourceRead::Read);
  EXPECT_EQ(report.lost_hours, 24);
  MonthTable expected = held;
  expected.set(9, 5, 60);
  expected.set(10, 1, 3);
  EXPECT_EQ(table, expected);
}

// The detector appends each finished hour under its lock; the reader follows the growing file.
TEST(VarigonHourlyDat, FollowsLinesAppendedUnderTheLock) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  ASSERT_TRUE(platform::files::append_locked(path, kHeader, true));
  MonthTable table;
  for (int hour = 0; hour < 24; ++hour) {
    ASSERT_TRUE(
        platform::files::append_locked(path, hourly_line(2031, 3, 9, hour, hour * 3), false));
    ASSERT_EQ(read_hourly_dat(path, 2031, 3, table).read, SourceRead::Read);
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
  ASSERT_EQ(read_hourly_dat(path, 2031, 3, table).read, SourceRead::Read);
  MonthTable previous = table;

  platform::files::append_locked(path, hourly_line(2031, 3, 9, 8, 11), false);
  {
    LockHolder detector(path, /*exclusive=*/true);
    EXPECT_EQ(read_hourly_dat(path, 2031, 3, table, kQuick).read, SourceRead::Busy);
    EXPECT_EQ(table, previous);
  }
  ASSERT_EQ(read_hourly_dat(path, 2031, 3, table, kQuick).read, SourceRead::Read);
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
      "2031030908,3, 17\r\n"      // two values: the last one
      "2031030909,  42  \r\n"     // blanks around the number
      "2031030909,43\r\n"         // the later line wins
      "2031031010,5,1234567\r\n"  // too wide for its cell
      "2031031011,5,9999\r\n"     // the widest count
      "2031031012,5,-5\r\n"       // negative: refused, the hour keeps its count
      "2031031013, -2147483648\r\n"
      "2031021010,5\r\n"          // another month
      "2030031010,5\r\n"          // another year
      "2031031011 19\r\n"         // no comma
      "2031033212,5\r\n"          // no such day
      "2031031125,5\r\n"          // no such hour
      "2031031112,\r\n"           // no count
      "2031031113,6";             // not yet ended
  platform::files::write_file_atomically(path, text);
  MonthTable table = MonthTable::no_data();
  table.set(10, 10, 8);
  table.set(10, 12, 4);
  SourceReport report = read_count_export(path, 2031, 3, table);
  ASSERT_EQ(report.read, SourceRead::Read);
  MonthTable expected = MonthTable::no_data();
  expected.set(9, 7, 12);
  expected.set(9, 8, 17);
  expected.set(9, 9, 43);
  expected.set(10, 10, 8);
  expected.set(10, 11, 9999);
  expected.set(10, 12, 4);
  EXPECT_EQ(table, expected);
  EXPECT_EQ(report.lost_hours, 0) << "the refused hours are named, not lost";
  ASSERT_EQ(report.refused.size(), 3u);
  EXPECT_EQ(report.refused[0].substr(0, 33), "The count 1234567 of day 10, 10h ");
  EXPECT_EQ(report.refused[1], "The count -5 of day 10, 12h is negative; the hour keeps its count.");
  EXPECT_EQ(report.refused[2],
            "The count -2147483648 of day 10, 13h is negative; the hour keeps its count.");

  {
    LockHolder analyser(path, /*exclusive=*/true);
    table.set(1, 1, 1);
    MonthTable previous = table;
    EXPECT_EQ(read_count_export(path, 2031, 3, table, kQuick).read, SourceRead::Busy);
    EXPECT_EQ(table, previous);
  }
}

}  // namespace
}  // namespace varigon
