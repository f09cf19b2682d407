#include "datatool/hrofft_month_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datatool/folders.h"
#include "datatool/test_support.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

namespace fs = std::filesystem;
using platform::files::TempFolder;

TEST(VarigonHrofftMonthFiles, CellsPlaceTheirDigitsToTheRight) {
  EXPECT_EQ(hrofft_cell_text(std::nullopt), "??? ");
  EXPECT_EQ(hrofft_cell_text(0), "  0 ");
  EXPECT_EQ(hrofft_cell_text(7), "  7 ");
  EXPECT_EQ(hrofft_cell_text(42), "  42");
  EXPECT_EQ(hrofft_cell_text(123), " 123");
  EXPECT_EQ(hrofft_cell_text(1000), "1000");
  EXPECT_EQ(hrofft_cell_text(12345), "12345");
}

// Day 5 has a full day (hours 5 and 23 all unknown in the 10 dB column, one unknown row in
// hour 11, sums of 7, 42, 120 and lengths from 1000 on, a row without an hour and one of hour 25),
// day 6 has 160 rows of which only 151 are read, every other day has no day data file.
TEST(VarigonHrofftMonthFiles, SevenFilesOfAMonthMatchTheirGoldenFiles) {
  TempFolder tool;
  ASSERT_FALSE(make_sub_folders(tool.path()));
  for (const char* day : {"mar052031.dat", "mar062031.dat"}) {
    std::string name = std::string("Van_der_Berg_Smit_J__") + day;
    fs::copy_file(testing::golden("hrofft/" + name), tool.file("data/" + name));
  }
  EXPECT_EQ(day_data_path(tool.path(), "Van_der_Berg_Smit_J_", 5, 3, 2031),
            tool.file("data/Van_der_Berg_Smit_J__mar052031.dat"));
  write_hrofft_month_files(tool.path(), testing::sample_observer(), 3, 2031);
  auto names = hrofft_month_file_names("Van_der_Berg_Smit_J_", 3, 2031);
  EXPECT_EQ(names[0], "Van_der_Berg_Smit_J__032031zavl_10db.TXT");
  EXPECT_EQ(names[6], "Van_der_Berg_Smit_J__032031zavl.TXT");
  for (const std::string& name : names)
    EXPECT_TRUE(testing::same_bytes(tool.file("zavl/" + name), testing::golden("hrofft/" + name)))
        << name;

  HrofftDay day = read_day_data(tool.file("data/Van_der_Berg_Smit_J__mar052031.dat"));
  EXPECT_EQ(day.unknown_rows[5], 6);
  EXPECT_EQ(day.unknown_rows[11], 1);
  EXPECT_EQ(day.sums[7][0], 7);
  EXPECT_EQ(day.sums[5][3], 0) << "unknown values add 0";
}

// A damaged day file with values beyond the 32-bit range: each is read as the end of the range,
// and the hour's sum is held there rather than wrapping round to the other end.
TEST(VarigonHrofftMonthFiles, SumsOfHugeValuesAreHeldAtTheEndsOfTheRange) {
  TempFolder tool;
  platform::files::write_file_atomically(tool.file("day.dat"),
                                         "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L\r\n"
                                         "00:00\t2147483647\t1\t1\t1\t1\t1\r\n"
                                         "00:10\t6\t1\t1\t1\t1\t1\r\n"
                                         "00:20\t99999999999\t1\t1\t1\t1\t1\r\n"
                                         "01:00\t-99999999999\t1\t1\t1\t1\t1\r\n"
                                         "01:10\t-6\t1\t1\t1\t1\t1\r\n");
  HrofftDay day = read_day_data(tool.file("day.dat"));
  EXPECT_EQ(day.sums[0][0], 2147483647);
  EXPECT_EQ(day.sums[0][1], 3);
  EXPECT_EQ(day.sums[1][0], -2147483647 - 1);
  EXPECT_EQ(hrofft_cell_text(day.sums[0][0]), "2147483647");
}

TEST(VarigonHrofftMonthFiles, AMonthWithoutDayDataIsUnknownEverywhere) {
  TempFolder tool;
  ASSERT_FALSE(make_sub_folders(tool.path()));
  auto files = hrofft_month_lines(tool.path(), testing::sample_observer(), 2, 2031);
  for (const Lines& file : files) {
    ASSERT_EQ(file.size(), file == files[6] ? 49u : 45u);
    EXPECT_EQ(file[0].substr(0, 4), "feb|");
    for (int d = 1; d <= 31; ++d) {
      std::string row = " " + zero_padded(d, 2);
      for (int h = 0; h < 24; ++h) row += "|??? ";
      EXPECT_EQ(file[d], row + "|");
      EXPECT_EQ(file[d].size(), 124u);
    }
  }
  EXPECT_EQ(files[0].back(), "[Remarks]PC i5");
  EXPECT_EQ(files[6].back().substr(0, 3), "[E]");
}

}  // namespace
}  // namespace varigon
