// The data files and the period rollovers, run through the controller on a set clock: the files
// are compared byte for byte with files in testdata/ made by hand (headers, hour lines) or once
// from the detector's own records (the echo lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "detector_scenario.h"
#include "echo_recording.h"
#include "platform/files/lock_holder.h"
#include "platform/files/shared_file.h"

namespace qvt {
namespace {

using testing::At;
using testing::Echoes;
using testing::EchoRecording;
using testing::GoldenFile;
using testing::TDetectorScenario;

std::string Header(const std::string& Lines = "") {
  return GoldenFile("header_hourly.dat") + Lines;
}

constexpr double Second = 1.0 / 86400;

// The detection records of a data file: the start stamp of each ("yyyy-mm-dd hh:mm:ss"), in the
// file's order, the header left out.
std::vector<std::string> RecordStamps(const std::string& File) {
  std::vector<std::string> stamps;
  std::istringstream lines(File);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) stamps.push_back(line.substr(0, 19));
  return stamps;
}

// The records of the day files per UTC hour ("yyyy-mm-dd hh"), and the lines of Hourly.dat read
// the same way: an hour's line must be the number of its records.
std::map<std::string, int> RecordsPerHour(const TDetectorScenario& s,
                                          const std::vector<std::string>& DayFiles) {
  std::map<std::string, int> hours;
  for (const std::string& name : DayFiles) {
    for (const std::string& stamp : RecordStamps(s.Read(name))) hours[stamp.substr(0, 13)] += 1;
  }
  return hours;
}
std::map<std::string, int> HourLines(const std::string& Hourly) {
  std::map<std::string, int> hours;
  std::istringstream lines(Hourly);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const std::string hour = line.substr(0, 10) + " " + line.substr(11, 2);
    EXPECT_EQ(hours.count(hour), 0u) << "a second line for " << hour;
    hours[hour] = std::stoi(line.substr(14));
  }
  return hours;
}

TEST(QvtDataFiles, FirstStartMakesTheFoldersAndHeaderOnlyFiles) {
  TDetectorScenario s(At(2031, 3, 9, 7, 4, 30));
  ASSERT_TRUE(s.Controller->FormCreate());
  EXPECT_TRUE(std::filesystem::is_directory(s.Path("data")));
  EXPECT_TRUE(std::filesystem::is_directory(s.Path("images")));
  EXPECT_EQ(s.Read("data/Hourly.dat"), GoldenFile("header_hourly.dat"));
  for (const char* name : {"data/2031.dat", "data/203103.dat", "data/20310309.dat"}) {
    EXPECT_EQ(s.Read(name), GoldenFile("header_detection.dat")) << name;
  }
  EXPECT_EQ(s.Read("debug.csv"), GoldenFile("header_debug.csv"));
  EXPECT_FALSE(s.Exists("qvt.ini")) << "the settings file is made by the first write";
  EXPECT_TRUE(s.Log.empty()) << s.Log.front();
}

TEST(QvtDataFiles, StartKeepsExistingFilesButEmptiesTheDebugTable) {
  TDetectorScenario s(At(2031, 3, 9, 7, 4, 30));
  std::filesystem::create_directory(s.Path("data"));
  const std::string hourly = Header("2031-03-09\t06\t  3\r\n");
  const std::string daily =
      GoldenFile("header_detection.dat") + "2031-03-09 06:10:00\t  3.07\t699.9\t 23.4\t20.5\r\n";
  platform::files::write_file_atomically(s.Path("data/Hourly.dat"), hourly);
  platform::files::write_file_atomically(s.Path("data/20310309.dat"), daily);
  platform::files::write_file_atomically(s.Path("debug.csv"), "old rows\r\n");
  ASSERT_TRUE(s.Controller->FormCreate());
  EXPECT_EQ(s.Read("data/Hourly.dat"), hourly);
  EXPECT_EQ(s.Read("data/20310309.dat"), daily);
  EXPECT_EQ(s.Read("debug.csv"), GoldenFile("header_debug.csv"));
  EXPECT_EQ(s.Controller->Pipeline.Period.DailyMeteorCountArray[6], 1);
}

TEST(QvtRollovers, HourWithSevenDetections) {
  TDetectorScenario s(At(2031, 3, 9, 7, 10, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(Echoes(7));
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 7);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header()) << "no line before the hour ends";
  s.Now = At(2031, 3, 9, 8, 0, 0, 300);
  s.FeedNoise(3);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t07\t  7\r\n"));
  const std::string records = GoldenFile("seven_echoes_20310309.dat");
  EXPECT_EQ(s.Read("data/20310309.dat"), records);
  EXPECT_EQ(s.Read("data/203103.dat"), records);
  EXPECT_EQ(s.Read("data/2031.dat"), records);
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentHour, 8);
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 0);
  EXPECT_EQ(s.Controller->Pipeline.Period.DailyMeteorCountArray[7], 7);
  EXPECT_TRUE(s.Log.empty()) << s.Log.front();
}

TEST(QvtRollovers, HourLinesOfNoneAndOfMoreThanThreeDigits) {
  TDetectorScenario s(At(2031, 3, 9, 7, 59, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.FeedNoise(2);
  s.Controller->Pipeline.Period.CurrentMeteorCounter = 1234;
  s.Now = At(2031, 3, 9, 8, 0, 0, 200);
  s.FeedNoise(1);
  s.Now = At(2031, 3, 9, 9, 0, 0, 100);
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/Hourly.dat"), GoldenFile("hourly_counts_1234_0.dat"));
}

TEST(QvtRollovers, DayRolloverSavesTheDayPicturesThenOpensTheNewDay) {
  TDetectorScenario s(At(2031, 3, 9, 23, 59, 44));
  s.Set(keys::SaveDailyRatesCharts, "True");
  s.Set(keys::SaveFmaxCharts, "True");
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(EchoRecording(12, {{2, 3}}));  // one echo, over before midnight
  ASSERT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 1);
  s.View.Calls.clear();
  s.Now = At(2031, 3, 10, 0, 0, 0, 400);
  s.FeedNoise(1);
  const std::vector<std::string> expected = {
      "ShowDayHourlyRates 2031-03-09 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1",
      "SavePicture FreqChart Last_FreqChart.jpg",
      "SavePicture BarChart Last_BarChart.jpg",
      "DrawZAVLColoredChart data/203103.dat",
      "SavePicture MonthChart Last_Hourly.jpg",
      "SavePicture BarChart images/20310309_Rate.jpg",
      "SavePicture FreqChart images/20310309_FMax.jpg",
      "ClearDayCharts 2031-03-10"};
  EXPECT_EQ(s.View.Calls, expected);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t23\t  1\r\n"));
  EXPECT_EQ(s.Read("data/20310310.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(s.Controller->Files.DailyFileName, s.Path("data/20310310.dat"));
  const TPeriodFields& period = s.Controller->Pipeline.Period;
  EXPECT_EQ(period.CurrentDay, 10);
  EXPECT_EQ(period.CurrentHour, 0);
  EXPECT_EQ(period.DailyMeteorCountArray, (std::array<int32_t, 24>{}));
  EXPECT_TRUE(s.Log.empty()) << s.Log.front();
}

TEST(QvtRollovers, MonthRolloverSavesTheMonthChartThenOpensTheNewMonth) {
  TDetectorScenario s(At(2031, 3, 31, 23, 59, 55));
  for (auto key : {keys::SaveDailyRatesCharts, keys::SaveFmaxCharts, keys::SaveHuegrids}) {
    s.Set(key, "True");
  }
  ASSERT_TRUE(s.Controller->FormCreate());
  s.FeedNoise(2);
  s.View.Calls.clear();
  s.Now = At(2031, 4, 1, 0, 0, 0, 300);
  s.FeedNoise(1);
  const std::vector<std::string> expected = {
      "ShowDayHourlyRates 2031-03-31 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
      "SavePicture FreqChart Last_FreqChart.jpg",
      "SavePicture BarChart Last_BarChart.jpg",
      "DrawZAVLColoredChart data/203103.dat",
      "SavePicture MonthChart Last_Hourly.jpg",
      "SavePicture BarChart images/20310331_Rate.jpg",
      "SavePicture FreqChart images/20310331_FMax.jpg",
      "SavePicture MonthChart images/203103_col.jpg",
      "DrawEmptyZAVLColoredChart",
      "DrawZAVLColoredChart data/203104.dat",
      "ClearDayCharts 2031-04-01"};
  EXPECT_EQ(s.View.Calls, expected);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-31\t23\t  0\r\n"));
  EXPECT_EQ(s.Read("data/203104.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(s.Read("data/20310401.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(s.Controller->Files.MonthlyFileName, s.Path("data/203104.dat"));
  EXPECT_EQ(s.Controller->Files.YearlyFileName, s.Path("data/2031.dat"));
}

// An echo confirmed just before midnight at the end of 2031 and ending after it: the year
// rollover runs first, so the echo is written to the new year's files under its start and counted
// in hour 00 of 1 January, also after a restart reloads the day.
TEST(QvtRollovers, YearRolloverWithAnEchoAcrossMidnight) {
  TDetectorScenario s(At(2031, 12, 31, 23, 59, 44));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(EchoRecording(30, {{12, 6}}));
  const TPeriodFields& period = s.Controller->Pipeline.Period;
  EXPECT_EQ(period.CurrentYear, 2032);
  EXPECT_EQ(period.CurrentMeteorCounter, 1);
  EXPECT_EQ(period.DailyMeteorCountArray[0], 1);
  for (const char* name : {"data/2031.dat", "data/203112.dat", "data/20311231.dat"}) {
    EXPECT_EQ(s.Read(name), GoldenFile("header_detection.dat")) << name;
  }
  const std::string records = GoldenFile("year_echo_20320101.dat");
  for (const char* name : {"data/2032.dat", "data/203201.dat", "data/20320101.dat"}) {
    EXPECT_EQ(s.Read(name), records) << name;
  }
  const auto months = s.View.CallsStartingWith("DrawZAVLColoredChart");
  const std::vector<std::string> expectedMonths = {
      "DrawZAVLColoredChart data/203112.dat",   // the start
      "DrawZAVLColoredChart data/203112.dat",   // the last hour of 2031
      "DrawZAVLColoredChart data/203201.dat",   // the new month
      "DrawZAVLColoredChart data/203201.dat"};  // and again for the new year
  EXPECT_EQ(months, expectedMonths);

  s.Now = At(2032, 1, 1, 0, 30, 0);
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(period.CurrentMeteorCounter, 1);
  EXPECT_EQ(period.DailyMeteorCountArray[0], 1);
  EXPECT_EQ(period.DailyMeteorCountArray[23], 0);
  s.Now = At(2032, 1, 1, 1, 0, 0, 200);
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/Hourly.dat"), GoldenFile("hourly_year_rollover.dat"));
  EXPECT_TRUE(s.Log.empty()) << s.Log.front();
}

TEST(QvtRollovers, RestartWithinAnHourGoesOnWithItsCount) {
  TDetectorScenario s(At(2031, 3, 9, 10, 0, 0));
  std::filesystem::create_directory(s.Path("data"));
  platform::files::write_file_atomically(
      s.Path("data/20310309.dat"),
      GoldenFile("header_detection.dat") + "2031-03-09 03:12:00\t  3.07\t701.2\t 23.4\t20.5\r\n");
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(Echoes(5));
  ASSERT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 5);
  const std::string debugRows = s.Read("debug.csv");

  s.Now = At(2031, 3, 9, 10, 40, 0);
  s.View.Calls.clear();
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 5);
  EXPECT_EQ(s.Capture->Starts, 2);
  EXPECT_EQ(s.Read("debug.csv"), debugRows) << "a restart keeps the debug table";
  EXPECT_EQ(s.View.CallsStartingWith("AddDetectionPoint").size(), 6u);
  EXPECT_EQ(s.View.CallsStartingWith("AddDetectionPoint").front(),
            "AddDetectionPoint 2031-03-09 03:12:00 701.2");
  std::vector<std::string> bars;
  for (int h = 0; h < 10; ++h) {
    char bar[64];
    std::snprintf(bar, sizeof bar, "AddHourlyRateBar 2031-03-09 %02d:30:00 %d", h, h == 3 ? 1 : 0);
    bars.push_back(bar);
  }
  EXPECT_EQ(s.View.CallsStartingWith("AddHourlyRateBar"), bars) << "hours 00-09, not the 10th";

  s.Feed(Echoes(2));
  s.Now = At(2031, 3, 9, 11, 0, 0, 200);
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t10\t  7\r\n"));
  EXPECT_EQ(s.View.CallsStartingWith("ShowDayHourlyRates").back(),
            "ShowDayHourlyRates 2031-03-09 0 0 0 1 0 0 0 0 0 0 7 0 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_TRUE(s.Log.empty()) << s.Log.front();
}

// A restart after buffers stopped across an hour and a day: the periods that ended are closed
// before the new one is taken, and the detection files follow the new day.
TEST(QvtRollovers, RestartAcrossMidnightClosesTheEndedPeriodsFirst) {
  TDetectorScenario s(At(2031, 3, 9, 23, 50, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(EchoRecording(12, {{2, 3}}));
  ASSERT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 1);
  const std::string debugRows = s.Read("debug.csv");
  s.Now = At(2031, 3, 10, 0, 20, 0);
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t23\t  1\r\n"));
  EXPECT_EQ(s.Read("data/20310310.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(s.Controller->Files.DailyFileName, s.Path("data/20310310.dat"));
  const TPeriodFields& period = s.Controller->Pipeline.Period;
  EXPECT_EQ(period.CurrentDay, 10);
  EXPECT_EQ(period.CurrentHour, 0);
  EXPECT_EQ(period.CurrentMeteorCounter, 0);
  EXPECT_EQ(s.Read("debug.csv"), debugRows);
  s.Now = At(2031, 3, 10, 0, 20, 1);
  s.FeedNoise(2);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t23\t  1\r\n")) << "closed once";
}

TEST(QvtRollovers, FailingPicturesStillGiveExactlyOneHourLine) {
  TDetectorScenario s(At(2031, 3, 9, 7, 59, 58));
  s.View.FailingPictures = {EPicture::FreqChart, EPicture::BarChart, EPicture::MonthChart};
  s.View.FailMonthChart = true;
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Log.clear();  // the start-up's own month chart failed too
  s.FeedNoise(6);
  s.FeedNoise(6);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t07\t  0\r\n"));
  const std::vector<std::string> failures = {
      "Rollover: " + s.Path("Last_FreqChart.jpg") + ": disk full",
      "Rollover: " + s.Path("Last_BarChart.jpg") + ": disk full",
      "Rollover: the month chart: cannot read Hourly.dat",
      "Rollover: " + s.Path("Last_Hourly.jpg") + ": disk full"};
  EXPECT_EQ(s.Log, failures) << "each failure once, none retried";
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentHour, 8);
}

TEST(QvtRollovers, HourlyDatDeletedWhileRunningIsMadeAgain) {
  TDetectorScenario s(At(2031, 3, 9, 7, 59, 58));
  ASSERT_TRUE(s.Controller->FormCreate());
  std::filesystem::remove(s.Path("data/Hourly.dat"));
  s.FeedNoise(4);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t07\t  0\r\n"));
}

// The data tool holds the file: the line waits and goes out with the first buffer after the
// tool let go, before the next hour's line.
TEST(QvtRollovers, HourLineThatCannotBeWrittenIsWrittenAtALaterBuffer) {
  TDetectorScenario s(At(2031, 3, 9, 7, 59, 58));
  ASSERT_TRUE(s.Controller->FormCreate());
  {
    platform::files::LockHolder reader(s.Path("data/Hourly.dat"), /*exclusive=*/false);
    s.FeedNoise(4);
    EXPECT_EQ(s.Read("data/Hourly.dat"), Header());
    EXPECT_EQ(s.Controller->Pipeline.Period.CurrentHour, 8) << "the rollover went on";
    ASSERT_EQ(s.Log.size(), 1u) << "reported once";
    EXPECT_NE(s.Log[0].find("Cannot append to " + s.Path("data/Hourly.dat")), std::string::npos)
        << s.Log[0];
  }
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t07\t  0\r\n"));
  ASSERT_EQ(s.Log.size(), 2u);
  EXPECT_EQ(s.Log[1], "The lines that waited are now written to " + s.Path("data/Hourly.dat"));
  s.Now = At(2031, 3, 9, 9, 0, 0, 100);
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t07\t  0\r\n2031-03-09\t08\t  0\r\n"));
}

// A detection file that cannot be appended to keeps the record waiting; the other files, the
// counts and the display still get it.
TEST(QvtRollovers, DetectionFileFailureKeepsTheRecordForThatFile) {
  TDetectorScenario s(At(2031, 3, 9, 7, 10, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  std::filesystem::remove(s.Path("data/2031.dat"));
  std::filesystem::create_directory(s.Path("data/2031.dat"));  // cannot be opened for appending
  s.Feed(Echoes(1));
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 1);
  EXPECT_EQ(s.Controller->Pipeline.Period.DailyMeteorCountArray[7], 1);
  ASSERT_EQ(s.Log.size(), 1u);
  EXPECT_NE(s.Log[0].find("Cannot append to " + s.Path("data/2031.dat")), std::string::npos);
  const std::string daily = s.Read("data/20310309.dat");
  EXPECT_EQ(s.Read("data/203103.dat"), daily);
  EXPECT_NE(daily, GoldenFile("header_detection.dat"));
  std::filesystem::remove(s.Path("data/2031.dat"));
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/2031.dat"), daily) << "made again with its header, then the record";
  EXPECT_EQ(s.Log.size(), 2u);
}

// A clock correction sets the time back by 20 s just after an hour, a day or a year began: the
// period already open goes on counting until the clock passes its end; the ended one is not
// closed a second time and its files are not opened again.
TEST(QvtRollovers, ClockStepBackAcrossABoundaryClosesEachPeriodOnce) {
  struct TCase {
    TDateTime Boundary;
    std::vector<std::string> DayFiles;  // before and after the boundary
    std::vector<std::string> OldFiles;  // the ended period's files, not written after it ended
  };
  const std::vector<TCase> cases = {
      {At(2031, 3, 9, 7, 0, 0), {"data/20310309.dat"}, {}},
      {At(2031, 3, 10, 0, 0, 0), {"data/20310309.dat", "data/20310310.dat"}, {"data/20310309.dat"}},
      {At(2032, 1, 1, 0, 0, 0),
       {"data/20311231.dat", "data/20320101.dat"},
       {"data/20311231.dat", "data/203112.dat", "data/2031.dat"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(FormatDateTime(c.Boundary));
    TDetectorScenario s(c.Boundary - 60 * Second);
    ASSERT_TRUE(s.Controller->FormCreate());
    s.Feed(Echoes(3));  // three echoes before the boundary, 40 s
    s.FeedNoise(30);    // the boundary passed by 10 s
    ASSERT_GT(s.Now, c.Boundary + 10 * Second);
    std::map<std::string, std::string> ended;
    for (const std::string& name : c.OldFiles) ended[name] = s.Read(name);
    const std::string hourly = s.Read("data/Hourly.dat");

    s.Now -= 20 * Second;
    s.Feed(Echoes(2));  // the clock passes the boundary a second time while they are recorded
    EXPECT_EQ(s.Read("data/Hourly.dat"), hourly) << "the ended hour has one line";
    for (const auto& [name, content] : ended) EXPECT_EQ(s.Read(name), content) << name;

    s.Now = c.Boundary + 3600 * Second + 0.5 * Second;
    s.FeedNoise(1);
    const std::map<std::string, int> lines = HourLines(s.Read("data/Hourly.dat"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.begin()->second, 3);
    EXPECT_EQ(lines.rbegin()->second, 2);
    EXPECT_EQ(RecordsPerHour(s, c.DayFiles), lines) << "each hour's line counts its records";
    for (const std::string& name : c.DayFiles) {
      const std::vector<std::string> stamps = RecordStamps(s.Read(name));
      EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end())) << name;
    }
    EXPECT_TRUE(s.Log.empty()) << s.Log.front();
  }
}

// A step back by two hours is reported once; the hour open goes on until the clock passes its
// end, and nothing is counted twice or lost.
TEST(QvtRollovers, ClockStepBackByTwoHoursIsReportedOnceAndLosesNothing) {
  const TDateTime start = At(2031, 3, 9, 7, 0, 10);
  TDetectorScenario s(start);
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(Echoes(2));
  s.Now -= 7200 * Second;
  s.Feed(Echoes(3));
  ASSERT_EQ(s.Log.size(), 1u);
  // The clock moved on by one buffer between the readings around the step.
  EXPECT_NE(s.Log[0].find("The UTC clock went back by 1 h 59 min 59 s, from 2031-03-09 07:00:"),
            std::string::npos)
      << s.Log[0];
  EXPECT_NE(s.Log[0].find("the detector's time stands at 2031-03-09 07:00:"), std::string::npos);
  s.Now = At(2031, 3, 9, 6, 0, 0, 200);
  s.FeedNoise(1);
  s.Now = At(2031, 3, 9, 7, 30, 0);
  s.Feed(Echoes(1));
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header()) << "no hour has ended yet";
  s.Now = At(2031, 3, 9, 8, 0, 0, 200);
  s.FeedNoise(1);
  EXPECT_EQ(s.Read("data/Hourly.dat"), Header("2031-03-09\t07\t  6\r\n"));
  EXPECT_EQ(RecordsPerHour(s, {"data/20310309.dat"}), HourLines(s.Read("data/Hourly.dat")));
  EXPECT_EQ(s.Log.size(), 1u);
}

}  // namespace
}  // namespace qvt
