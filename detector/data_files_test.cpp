// The data files under the faults of a station that runs unattended: a disk that fills, a data
// folder that cannot be written at the start, lines cut off by a writer that was killed, files
// left without their header, bad lines in today's file. Each case runs the controller on its
// real file paths and ends with every count accounted for: the detection files and Hourly.dat,
// read back by the detector and by the data tool, hold what was detected, each line once.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "daily_reload.h"
#include "datatool/count_sources.h"
#include "detector_scenario.h"
#include "echo_recording.h"
#include "huegrid_chart.h"
#include "platform/files/shared_file.h"
#include "platform/files/small_disk.h"

namespace qvt {
namespace {

using testing::At;
using testing::Echoes;
using testing::GoldenFile;
using testing::TDetectorScenario;

constexpr size_t Block = 4096;        // bytes of a tmpfs page
constexpr size_t RecordBytes = 45;    // "2031-03-09 07:10:07\t  4.10\t699.9\t 76.9\t58.1\r\n"
constexpr size_t HourLineBytes = 19;  // "2031-03-09\t07\t  3\r\n"

// The program folder's data folder on a small disk of its own (a link to it in place of the
// empty folder the controller made), which the test fills or makes read-only under the detector.
struct TDataDisk {
  explicit TDataDisk(const TDetectorScenario& S)
      : Disk(platform::files::SmallDisk::mount(1 << 20, Why)) {
    if (!Disk) return;
    std::filesystem::remove(S.Path("data"));
    std::filesystem::create_directory_symlink(Disk->path(), S.Path("data"));
  }
  std::string Why;  // why there is no disk
  std::unique_ptr<platform::files::SmallDisk> Disk;
};

std::string HourLine(int Day, int Hour, int Count) {
  char line[32];
  std::snprintf(line, sizeof line, "2031-03-%02d\t%02d\t%3d\r\n", Day, Hour, Count);
  return line;
}

std::string Record(int Hour, int Minute, int Second) {
  char line[64];
  std::snprintf(line, sizeof line, "2031-03-09 %02d:%02d:%02d\t  3.07\t699.9\t 23.4\t20.5\r\n",
                Hour, Minute, Second);
  return line;
}

// Text grown by Line(i) for i = 0, 1, ... until one line more would not fit in its last block.
template <typename TLine>
std::string UpToTheBlockEnd(std::string Text, size_t LineBytes, TLine Line) {
  for (int i = 0; Text.size() % Block + LineBytes <= Block; ++i) Text += Line(i);
  return Text;
}

// The lines of Text that follow Before, which Text must begin with.
std::vector<std::string> LinesAfter(const std::string& Text, const std::string& Before) {
  EXPECT_EQ(Text.compare(0, Before.size(), Before), 0) << "the earlier lines are kept";
  std::vector<std::string> lines;
  const std::string rest = Text.substr(std::min(Text.size(), Before.size()));
  for (size_t at = 0; at < rest.size();) {
    const size_t end = rest.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ended";
    if (end == std::string::npos) break;
    lines.push_back(rest.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

int32_t Sum(const std::array<int32_t, 24>& PerHour) {
  return std::accumulate(PerHour.begin(), PerHour.end(), 0);
}

// The count of 9 March, Hour, as the data tool reads Hourly.dat.
int32_t DataToolCount(const TDetectorScenario& S, int Hour) {
  varigon::MonthTable table;
  EXPECT_EQ(varigon::read_hourly_dat(S.Path("data/Hourly.dat"), 2031, 3, table).read,
            varigon::SourceRead::Read);
  return table.at(9, Hour);
}

const std::regex RecordLine(
    R"(2031-03-09 07:1\d:\d\d\t  \d\.\d\d\t(6|7)\d\d\.\d\t[ \d]{2}\d\.\d\t[ \d]\d\.\d)");

// The disk fills while the detector runs, each file one line short of a new block: the records
// and the hour's line stop short, are taken back and wait; once there is room each goes out
// once, in order, with nothing of the failed tries left between them.
TEST(QvtDataFiles, AFullDiskCutsNoLineAndWritesEveryLineOnceWhenThereIsRoom) {
  TDetectorScenario s(At(2031, 3, 9, 7, 10, 0));
  TDataDisk data(s);
  if (!data.Disk) GTEST_SKIP() << data.Why;
  const std::string records = UpToTheBlockEnd(GoldenFile("header_detection.dat"), RecordBytes,
                                              [](int i) { return Record(i % 7, i % 60, 0); });
  const std::string hourly = UpToTheBlockEnd(GoldenFile("header_hourly.dat"), HourLineBytes,
                                             [](int i) { return HourLine(1 + i / 24, i % 24, 5); });
  ASSERT_GT(records.size() % Block, Block - RecordBytes) << "the next record fits only in part";
  for (const char* name : {"data/2031.dat", "data/203103.dat", "data/20310309.dat"}) {
    platform::files::write_file_atomically(s.Path(name), records);
  }
  platform::files::write_file_atomically(s.Path("data/Hourly.dat"), hourly);
  ASSERT_TRUE(s.Controller->FormCreate());
  const int32_t earlier = Sum(s.Controller->Pipeline.Period.DailyMeteorCountArray);

  data.Disk->fill();
  s.Feed(Echoes(3));
  s.Now = At(2031, 3, 9, 8, 0, 0, 300);
  s.FeedNoise(2);
  EXPECT_EQ(s.Controller->Pipeline.Period.DailyMeteorCountArray[7], 3) << "counted all the same";
  EXPECT_EQ(s.Read("data/20310309.dat"), records) << "no part of a record is left";
  EXPECT_EQ(s.Read("data/Hourly.dat"), hourly) << "no part of the hour's line is left";
  EXPECT_EQ(s.Log.size(), 4u) << "each file's failure reported once";

  data.Disk->make_room();
  s.FeedNoise(1);
  const std::vector<std::string> added = LinesAfter(s.Read("data/20310309.dat"), records);
  ASSERT_EQ(added.size(), 3u);
  for (const std::string& line : added) EXPECT_TRUE(std::regex_match(line, RecordLine)) << line;
  for (const char* name : {"data/2031.dat", "data/203103.dat"}) {
    EXPECT_EQ(s.Read(name), s.Read("data/20310309.dat")) << name;
  }
  EXPECT_EQ(LinesAfter(s.Read("data/Hourly.dat"), hourly),
            std::vector<std::string>{"2031-03-09\t07\t  3"});
  EXPECT_EQ(s.Log.size(), 8u) << "and its end";

  EXPECT_EQ(DataToolCount(s, 7), 3);
  EXPECT_EQ(ReadHourlyCounts(s.Read("data/Hourly.dat")).Skipped, 0);
  const TDailyDetections day = ReadDailyDetections(s.Read("data/20310309.dat"), 2031, 3, 9);
  EXPECT_EQ(day.SkippedLines, 0);
  EXPECT_EQ(day.PerHour[7], 3);
  EXPECT_EQ(Sum(day.PerHour), earlier + 3);
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(s.Controller->Pipeline.Period.DailyMeteorCountArray, day.PerHour);
}

// A writer killed in the middle of a line (before this start) left a fragment at the end of each
// file: the next line starts a line of its own, and readers pass the fragment over.
TEST(QvtDataFiles, ALineCutBeforeTheStartStaysALineOfItsOwn) {
  TDetectorScenario s(At(2031, 3, 9, 7, 10, 0));
  std::filesystem::create_directory(s.Path("data"));
  const std::string hourly =
      GoldenFile("header_hourly.dat") + HourLine(9, 5, 2) + "2031-03-09\t06\t  ";
  const std::string daily =
      GoldenFile("header_detection.dat") + Record(6, 10, 0) + "2031-03-09 06:5";
  platform::files::write_file_atomically(s.Path("data/Hourly.dat"), hourly);
  platform::files::write_file_atomically(s.Path("data/20310309.dat"), daily);
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(Echoes(2));
  s.Now = At(2031, 3, 9, 8, 0, 0, 300);
  s.FeedNoise(1);

  EXPECT_EQ(s.Read("data/Hourly.dat"), hourly + "\r\n" + HourLine(9, 7, 2));
  EXPECT_EQ(DataToolCount(s, 5), 2);
  EXPECT_EQ(DataToolCount(s, 6), varigon::MonthTable::kNoData) << "the fragment counts nothing";
  EXPECT_EQ(DataToolCount(s, 7), 2);
  const std::vector<std::string> added = LinesAfter(s.Read("data/20310309.dat"), daily);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0], "") << "the fragment's line end";
  EXPECT_TRUE(std::regex_match(added[1], RecordLine)) << added[1];
  EXPECT_TRUE(std::regex_match(added[2], RecordLine)) << added[2];
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(s.Controller->Pipeline.Period.DailyMeteorCountArray[6], 1);
  EXPECT_EQ(s.Controller->Pipeline.Period.DailyMeteorCountArray[7], 2);
}

// The data folder cannot be written at the start (a read-only disk, which stops root as well):
// the start-up fails, says why and is tried again by the watchdog; once the folder is writable
// it runs through and the detector counts into files that begin with their header.
TEST(QvtDataFiles, AStartOnAReadOnlyDataFolderIsRetriedUntilItCanWrite) {
  TDetectorScenario s(At(2031, 3, 9, 7, 10, 0));
  TDataDisk data(s);
  if (!data.Disk) GTEST_SKIP() << data.Why;
  data.Disk->set_read_only(true);
  EXPECT_FALSE(s.Controller->FormCreate());
  ASSERT_FALSE(s.Log.empty());
  EXPECT_NE(s.Log.back().find("The start-up failed: Cannot open \"" + s.Path("data/2031.dat") +
                              "\": Read-only file system"),
            std::string::npos)
      << s.Log.back();
  EXPECT_TRUE(s.Controller->Timer5.isActive());
  s.Controller->Timer5Timer();
  EXPECT_FALSE(s.Capture->Recording) << "still read-only";

  data.Disk->set_read_only(false);
  ASSERT_TRUE(s.Controller->Timer5.isActive());
  s.Controller->Timer5Timer();
  ASSERT_TRUE(s.Capture->Recording);
  s.Feed(Echoes(2));
  s.Now = At(2031, 3, 9, 8, 0, 0, 300);
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/Hourly.dat"), GoldenFile("header_hourly.dat") + HourLine(9, 7, 2));
  EXPECT_EQ(DataToolCount(s, 7), 2);
  const std::string daily = s.Read("data/20310309.dat");
  EXPECT_EQ(LinesAfter(daily, GoldenFile("header_detection.dat")).size(), 2u);
  EXPECT_EQ(ReadDailyDetections(daily, 2031, 3, 9).PerHour[7], 2);
}

// A full disk at the start: the first detection file cannot get its header. It is not left
// behind without one: once there is room the retried start-up heads it, and the reload counts
// every record (the first one is not taken for the header).
TEST(QvtDataFiles, AStartOnAFullDiskLeavesNoFileWithoutItsHeader) {
  TDetectorScenario s(At(2031, 3, 9, 7, 10, 0));
  TDataDisk data(s);
  if (!data.Disk) GTEST_SKIP() << data.Why;
  data.Disk->fill();
  EXPECT_FALSE(s.Controller->FormCreate());
  ASSERT_FALSE(s.Log.empty());
  EXPECT_NE(s.Log.back().find("No space left on device"), std::string::npos) << s.Log.back();
  EXPECT_EQ(s.Read("data/2031.dat"), "") << "what the header's write left is taken back";

  data.Disk->make_room();
  s.Controller->Timer5Timer();
  ASSERT_TRUE(s.Capture->Recording);
  s.Feed(Echoes(2));
  for (const char* name : {"data/2031.dat", "data/203103.dat", "data/20310309.dat"}) {
    EXPECT_EQ(LinesAfter(s.Read(name), GoldenFile("header_detection.dat")).size(), 2u) << name;
  }
  s.Now = At(2031, 3, 9, 7, 40, 0);
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 2);
  s.Now = At(2031, 3, 9, 8, 0, 0, 300);
  s.FeedNoise(1);
  EXPECT_EQ(DataToolCount(s, 7), 2);
}

// Files an earlier start left empty (0 bytes) get their header at this start.
TEST(QvtDataFiles, EmptyFilesLeftByAnEarlierStartGetTheirHeader) {
  TDetectorScenario s(At(2031, 3, 9, 7, 10, 0));
  std::filesystem::create_directory(s.Path("data"));
  for (const char* name : {"data/Hourly.dat", "data/2031.dat", "data/20310309.dat"}) {
    platform::files::write_file_atomically(s.Path(name), "");
  }
  ASSERT_TRUE(s.Controller->FormCreate());
  EXPECT_EQ(s.Read("data/Hourly.dat"), GoldenFile("header_hourly.dat"));
  EXPECT_EQ(s.Read("data/2031.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(s.Read("data/20310309.dat"), GoldenFile("header_detection.dat"));
  s.Feed(Echoes(2));
  s.Now = At(2031, 3, 9, 7, 40, 0);
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 2);
}

// Today's file holds lines that are no records of today (a negative hour, a minute of 61, "nan",
// "inf" and 1e308 frequencies, other days, a fragment): the start runs, only today's records
// count, and the hour's line holds them and what was detected since.
TEST(QvtDataFiles, BadLinesInTodaysFileAreNotCounted) {
  TDetectorScenario s(At(2031, 3, 9, 7, 20, 0));
  std::filesystem::create_directory(s.Path("data"));
  const std::string daily = GoldenFile("bad_records_20310309.dat");
  platform::files::write_file_atomically(s.Path("data/20310309.dat"), daily);
  ASSERT_TRUE(s.Controller->FormCreate());
  const TPeriodFields& period = s.Controller->Pipeline.Period;
  EXPECT_EQ(period.DailyMeteorCountArray[6], 1);
  EXPECT_EQ(period.CurrentMeteorCounter, 2);
  EXPECT_EQ(Sum(period.DailyMeteorCountArray), 3);
  EXPECT_EQ(s.Log, std::vector<std::string>{s.Path("data/20310309.dat") +
                                            ": 9 line(s) that are not detection records were "
                                            "skipped"});
  EXPECT_EQ(s.View.CallsStartingWith("AddDetectionPoint").size(), 3u);
  s.Feed(Echoes(2));
  s.Now = At(2031, 3, 9, 8, 0, 0, 300);
  s.FeedNoise(1);
  EXPECT_EQ(DataToolCount(s, 7), 4);
  EXPECT_EQ(LinesAfter(s.Read("data/20310309.dat"), daily).size(), 2u);
}

}  // namespace
}  // namespace qvt
