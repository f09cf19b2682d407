#include "datatool/month_count_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "datatool/test_support.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;
using testing::golden;
using testing::same_bytes;

// The table of the golden files: day 1 holds the cell table, days 29 to 31 no data.
MonthTable sample_table(bool wide) {
  MonthTable table;
  const int32_t first_day[] = {-1, 0, 9, 10, 99, 100, 999, 1000, 9999};
  for (int day = 1; day <= 31; ++day)
    for (int hour = 0; hour < 24; ++hour) {
      int32_t count = (day * 24 + hour) % 7 == 0 ? -1 : (day * 13 + hour * 7) % 150;
      if (day == 1) count = hour < 9 ? first_day[hour] : -1;
      if (day >= 29) count = -1;
      table.set(day, hour, count);
    }
  if (wide) {
    table.set(15, 12, 12345);
    table.set(20, 0, 10000);
  }
  return table;
}

TEST(VarigonMonthCountFile, CellsInBothLayouts) {
  struct Case {
    int32_t count;
    const char* text;
  };
  const Case cases[] = {{-1, "??? "}, {-7, "??? "},  {0, " 0  "},   {9, " 9  "},    {10, " 10 "},
                        {99, " 99 "}, {100, "100 "}, {999, "999 "}, {1000, "1000"}, {9999, "9999"}};
  for (const Case& c : cases) EXPECT_EQ(cell_text(c.count), c.text) << c.count;
}

TEST(VarigonMonthCountFile, WriteReadWriteIsByteIdenticalToTheGoldenFile) {
  TempFolder folder;
  std::string first = folder.file("first.TXT"), second = folder.file("second.TXT");
  MonthTable table = sample_table(false);
  write_month_count_file(first, table, 2, testing::sample_observer());
  EXPECT_TRUE(same_bytes(first, golden("zavl_feb.txt")));
  Lines lines = split_lines(platform::files::read_whole_file(first));
  ASSERT_EQ(lines.size(), 49u);
  for (int day = 1; day <= 31; ++day) EXPECT_EQ(lines[day].size(), 124u) << "day " << day;

  MonthTable read;
  EXPECT_TRUE(read_month_count_file(golden("zavl_feb.txt"), read).empty());
  EXPECT_EQ(read, table);
  write_month_count_file(second, read, 2, testing::sample_observer());
  EXPECT_TRUE(same_bytes(second, golden("zavl_feb.txt")));
}

// A count wider than the four characters of its cell would shift the columns after it: a table
// that holds one is not written, and such a cell of a file (zavl_wide_dec.txt, from a writer that
// widened its rows) is not read: each hour keeps its count, and every count is accounted for.
TEST(VarigonMonthCountFile, CountsWiderThanTheirCellAreNeitherWrittenNorRead) {
  TempFolder folder;
  std::string path = folder.file("dec.TXT");
  write_month_count_file(path, sample_table(false), 12, testing::sample_observer());
  std::string before = platform::files::read_whole_file(path);
  try {
    write_month_count_file(path, sample_table(true), 12, testing::sample_observer());
    ADD_FAILURE() << "written";
  } catch (const std::range_error& error) {
    EXPECT_STREQ(error.what(),
                 "The month count file is not written: the count 12345 of day 15, 12h does not fit "
                 "its cell (at most 9999).");
  }
  EXPECT_EQ(platform::files::read_whole_file(path), before);

  MonthTable read = sample_table(false);
  Lines refused = read_month_count_file(golden("zavl_wide_dec.txt"), read);
  EXPECT_EQ(read, sample_table(false)) << "every other cell of the two files is the same";
  EXPECT_EQ(
      refused,
      (Lines{"The count 12345 of day 15, 12h does not fit a cell of the month count file (at most "
             "9999); the hour keeps its count.",
             "The count 10000 of day 20, 00h does not fit a cell of the month count file (at most "
             "9999); the hour keeps its count."}));
}

TEST(VarigonMonthCountFile, TrailerWritesDegreesWithThreeDigitsAndTheHemispheres) {
  ObserverSettings o = testing::sample_observer();
  o.latitude_degrees = "5";
  o.latitude_sign = "-";
  o.longitude_degrees = " 12";
  o.longitude_sign = "+";
  Lines trailer = observer_trailer(o);
  ASSERT_EQ(trailer.size(), 17u);
  EXPECT_EQ(trailer[3],
            "[Longitude]012\xB0"
            "0730 W");
  EXPECT_EQ(trailer[4],
            "[Latitude ]005\xB0"
            "3605 S");
  EXPECT_EQ(trailer[15], "[Soft FTP]Varigon v 5.8");
  EXPECT_EQ(trailer[16], "[E]" + o.email_scrambled);
}

// Rows are placed by their label; what is not there keeps its value.
TEST(VarigonMonthCountFile, ReaderEdgeCases) {
  TempFolder folder;
  std::string path = folder.file("edge.TXT");
  std::string text = "mar| 00h|\r\n";
  text += " 03|??? |    |  7 |12345|-4||";  // ???, blanks, 7, wide, sign, empty, then no more '|'
  text += "\r\n 32| 1 | 1 |\r\n";           // no such day
  text += "x5| 1 | 1 |\r\n";                // no day label
  text += "no bars at all\r\n";
  text += " 5| 8 ";
  for (int hour = 1; hour < 24; ++hour) text += "| 8 ";
  text += "| 77 | 99 |\n";  // LF only; text after the 24th '|' is ignored
  platform::files::write_file_atomically(path, text);

  MonthTable table;
  table.set(4, 0, 42);
  table.set(3, 3, 6);
  EXPECT_EQ(read_month_count_file(path, table).size(), 1u);
  EXPECT_EQ(table.at(3, 0), -1);
  EXPECT_EQ(table.at(3, 1), 0);
  EXPECT_EQ(table.at(3, 2), 7);
  EXPECT_EQ(table.at(3, 3), 6) << "too wide for its cell: the hour keeps its count";
  EXPECT_EQ(table.at(3, 4), -4);
  EXPECT_EQ(table.at(3, 5), -1);
  for (int hour = 6; hour < 24; ++hour) EXPECT_EQ(table.at(3, hour), -1) << hour;
  EXPECT_EQ(table.at(4, 0), 42) << "a day the file does not name keeps its value";
  EXPECT_EQ(table.at(1, 0), 0);
  for (int hour = 0; hour < 24; ++hour) EXPECT_EQ(table.at(5, hour), 8) << hour;
}

TEST(VarigonMonthCountFile, FileNamesAndTheMonthInAPath) {
  EXPECT_EQ(month_count_file_name("Dupont", 3, 2026), "Dupont_032026zavl.TXT");
  EXPECT_EQ(month_count_file_name("Le Roy-Dubois A.", 11, 2031), "Le_Roy_Dubois_A__112031zavl.TXT");
  EXPECT_EQ(month_chart_file_name("Dupont", 3, 2026), "Dupont_032026.png");
  EXPECT_EQ(month_year_from_path("/home/o/Dupont_032026zavl.TXT"), (std::pair{3, 2026}));
  EXPECT_EQ(month_year_from_path("/home/o/zavl/Dupont_zavl.TXT"), std::nullopt);
  // Every match counts; the last one in the order of months, then years, stays.
  EXPECT_EQ(month_year_from_path("/data/122031/Dupont_032026zavl.TXT"), (std::pair{12, 2031}));
}

}  // namespace
}  // namespace varigon
