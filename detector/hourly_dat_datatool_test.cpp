// Hourly.dat as the detector writes it, read by the data tool's own reader.
#include <gtest/gtest.h>

#include "data_files.h"
#include "datatool/count_sources.h"
#include "platform/files/temp_folder.h"

namespace qvt {
namespace {

// Writes hour lines through TDataFiles and reads the same file back one month at a time, so writer
// and reader must agree on the layout.
TEST(QvtHourlyDat, TheDataToolReadsTheCountsBack) {
  platform::files::TempFolder folder;
  const TProgramFolders folders = DefineAppDirectories(folder.path());
  TDataFiles files(folders, [](const std::string& Text) { FAIL() << Text; });
  TPeriodFields period;
  period.SetPeriod(EncodeDateTime(2031, 3, 9, 6));
  files.SetupDataFiles(period);
  // The pairs are hour and count; the counts run from one to four digits, and the zero must come
  // back as a count, not as no data.
  const std::pair<int, int32_t> hours[] = {{6, 0}, {7, 7}, {8, 1234}, {9, 12}, {23, 1}};
  for (const auto& [hour, count] : hours) {
    period.CurrentHour = static_cast<uint16_t>(hour);
    period.CurrentMeteorCounter = count;
    ASSERT_TRUE(files.AppendHourLine(period));
  }
  period.SetPeriod(EncodeDateTime(2031, 4, 1, 0));  // another month: not in March's table
  period.CurrentMeteorCounter = 99;
  ASSERT_TRUE(files.AppendHourLine(period));

  varigon::MonthTable table;
  ASSERT_EQ(varigon::read_hourly_dat(files.HourlyFileName, 2031, 3, table).read,
            varigon::SourceRead::Read);
  for (const auto& [hour, count] : hours) EXPECT_EQ(table.at(9, hour), count) << hour;
  EXPECT_EQ(table.at(9, 10), varigon::MonthTable::kNoData);
  // March 1 hour 0 stays without data although the file holds a line for April 1 hour 0: the
  // reader must select by month.
  EXPECT_EQ(table.at(1, 0), varigon::MonthTable::kNoData);
  ASSERT_EQ(varigon::read_hourly_dat(files.HourlyFileName, 2031, 4, table).read,
            varigon::SourceRead::Read);
  EXPECT_EQ(table.at(1, 0), 99);
}

}  // namespace
}  // namespace qvt
