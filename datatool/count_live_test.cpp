#include "datatool/count_live.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "datatool/month_work.h"
#include "datatool/test_ftp_server.h"
#include "datatool/test_support.h"
#include "datatool/transfers.h"
#include "datatool/upload_worker.h"
#include "platform/files/shared_file.h"
#include "platform/files/small_disk.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using testing::hourly_line;

namespace fs = std::filesystem;
using platform::files::TempFolder;

// The detector's way of writing: one whole line per finished hour, appended under its lock.
void detector_writes(const std::string& path, const std::string& lines) {
  ASSERT_TRUE(platform::files::append_locked(path, lines, true));
}

class VarigonCountLive : public ::testing::Test {
 protected:
  struct Application {
    Application() { testing::ensure_application(); }
  } application;
  TempFolder tool;
  TempFolder source;
  testing::SettableClock clock{2031, 3, 9, 10, 0, 30};
  ToolState state;
  testing::PostedCalls posted;
  FtpAccount account;
  std::unique_ptr<MonthWork> work;
  std::unique_ptr<UploadWorker> worker;
  std::unique_ptr<Transfers> transfers;
  std::unique_ptr<CountLive> live;
  std::vector<std::string> reports;

  VarigonCountLive() {
    make_sub_folders(tool.path());
    state.color.tool_folder = state.color.source_folder = tool.path();
    state.observer = testing::sample_observer();
    work = std::make_unique<MonthWork>(state, clock.clock(), "https://bulletin.example/");
    worker = std::make_unique<UploadWorker>(posted.poster(), FtpTimeouts{2, 2, 2});
    transfers = std::make_unique<Transfers>(
        *worker, clock.clock(),
        TransferEvents{{}, [this](const std::string& m) { reports.push_back(m); }});
    live = std::make_unique<CountLive>(
        state, *work, *transfers, [this] { return account; },
        CountLiveEvents{{}, [this](const std::string& m) { reports.push_back(m); }});
  }

  // Uploads on `step` to `server`.
  void upload_to(const testing::TestFtpServer& server, TransferStep step) {
    account = server.account();
    state.color.connection = Connection::Dsl;
    state.color.transfer_step = step;
  }
  // True when the server holds month `month`'s count file as the tool wrote it.
  bool sent(const testing::TestFtpServer& server, int month) const {
    return testing::same_bytes(zavl(month),
                               server.home() + "/" + fs::path(zavl(month)).filename().string());
  }

  std::string hourly() const { return source.file("Hourly.dat"); }
  std::string zavl(int month) const {
    return tool.file("zavl/Van_der_Berg_Smit_J__0" + std::to_string(month) + "2031zavl.TXT");
  }
  MonthTable month_file(int month) const {
    MonthTable table = MonthTable::no_data();
    read_month_count_file(zavl(month), table);
    return table;
  }

  // Ticks once a second up to and with the given time, letting each transfer end before the
  // next tick (the tool's ticks come a second apart; a loopback transfer takes milliseconds).
  void tick_until(int month, int day, int hour, int minute, int second = 0) {
    testing::SettableClock target(2031, month, day, hour, minute, second);
    while (clock.clock()() < target.clock()()) {
      clock.advance(std::chrono::seconds(1));
      live->tick();
      ASSERT_TRUE(posted.run_until([&] { return !transfers->in_progress(); }));
    }
  }
};

TEST_F(VarigonCountLive, DetectorFileRefreshMinutesHourRefreshAndStop) {
  std::string lines = "Date\tHour\tMeteors\r\n";
  for (int hour = 0; hour < 9; ++hour) lines += hourly_line(2031, 3, 9, hour, 10 + hour);
  detector_writes(hourly(), lines);
  live->start(CountSource::DetectorFile, hourly());
  ASSERT_TRUE(live->running());
  EXPECT_EQ(state.color.client_appli, "Kovantis (QVT) file");
  EXPECT_EQ(state.process.process, "QVT File");
  EXPECT_EQ(state.color.source_folder, source.path());
  EXPECT_EQ(month_file(3).at(9, 8), 18) << "the start saves the month at once";
  EXPECT_EQ(month_file(3).at(9, 9), -1);
  EXPECT_TRUE(fs::exists(tool.file("img/Van_der_Berg_Smit_J__032031.png")));
  EXPECT_TRUE(fs::exists(tool.file("img/Van_der_Berg_Smit_J__032031.jpg")));

  detector_writes(hourly(), hourly_line(2031, 3, 9, 9, 19));  // late, within minute 00
  tick_until(3, 9, 10, 0, 59);
  EXPECT_EQ(month_file(3).at(9, 9), -1) << "no refresh outside the refresh minutes";
  tick_until(3, 9, 10, 1, 0);
  EXPECT_EQ(month_file(3).at(9, 9), 19) << "refresh at minute 01";
  detector_writes(hourly(), hourly_line(2031, 3, 9, 5, 99));  // a later line for 5 h wins
  tick_until(3, 9, 10, 1, 59);
  EXPECT_EQ(month_file(3).at(9, 5), 15) << "one refresh per refresh minute";
  tick_until(3, 9, 10, 11, 0);
  EXPECT_EQ(month_file(3).at(9, 5), 99) << "refresh at minute 11";

  tick_until(3, 9, 10, 59, 59);
  detector_writes(hourly(), hourly_line(2031, 3, 9, 10, 20));
  tick_until(3, 9, 11, 0, 0);
  EXPECT_EQ(month_file(3).at(9, 10), 20) << "the new hour refreshes at once";
  EXPECT_TRUE(reports.empty()) << reports.front();

  live->stop();
  detector_writes(hourly(), hourly_line(2031, 3, 9, 11, 21));
  tick_until(3, 9, 12, 1, 0);
  EXPECT_EQ(month_file(3).at(9, 11), -1) << "nothing after STOP";
}

TEST_F(VarigonCountLive, MissingSourceIsReportedAndTheModeGoesOn) {
  detector_writes(hourly(), hourly_line(2031, 3, 9, 1, 5));
  live->start(CountSource::DetectorFile, hourly());
  fs::remove(hourly());
  tick_until(3, 9, 10, 1, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(month_file(3).at(9, 1), 5) << "the month file keeps what it had";
  detector_writes(hourly(), hourly_line(2031, 3, 9, 1, 6));
  tick_until(3, 9, 10, 11, 0);
  EXPECT_EQ(month_file(3).at(9, 1), 6);
}

// At the month change the new month's file is written with every hour missing; the old month
// gets its last hour, which the detector writes only after midnight, at the first refresh.
TEST_F(VarigonCountLive, MonthChangeFinishesTheOldMonthThenStartsTheNewOne) {
  clock.set(2031, 3, 31, 23, 50, 30);
  std::string lines;
  for (int hour = 0; hour < 23; ++hour) lines += hourly_line(2031, 3, 31, hour, hour);
  detector_writes(hourly(), lines);
  live->start(CountSource::DetectorFile, hourly());
  tick_until(4, 1, 0, 0, 0);
  EXPECT_EQ(state.live_month, 4);
  EXPECT_EQ(month_file(4), MonthTable::no_data()) << "the new month's first tick";
  EXPECT_TRUE(fs::exists(tool.file("img/Van_der_Berg_Smit_J__042031.png")));
  EXPECT_EQ(month_file(3).at(31, 22), 22);
  EXPECT_EQ(month_file(3).at(31, 23), -1);

  detector_writes(hourly(), hourly_line(2031, 3, 31, 23, 57) + hourly_line(2031, 4, 1, 0, 3));
  tick_until(4, 1, 0, 1, 0);
  EXPECT_EQ(month_file(3).at(31, 23), 57) << "the old month's last hour";
  EXPECT_EQ(month_file(3).at(31, 22), 22);
  EXPECT_EQ(month_file(4).at(1, 0), 3);
  EXPECT_EQ(month_file(4).at(31, 23), -1) << "no March counts in April";
  EXPECT_EQ(state.chosen_month, 4);
}

TEST_F(VarigonCountLive, CountExportOfTheMonth) {
  std::string export_path = source.file("ZAVL-203103.dat");
  platform::files::write_file_atomically(
      export_path, "2031030907,x,12\r\n2031030908, 4 , 13 \r\n2031020908,1\r\n");
  live->start(CountSource::CountExport, export_path);
  EXPECT_EQ(state.color.client_appli, "Audalyx");
  EXPECT_EQ(month_file(3).at(9, 7), 12);
  EXPECT_EQ(month_file(3).at(9, 8), 13);
  platform::files::write_file_atomically(export_path, "2031030907,x,12\r\n2031030909,7\r\n");
  tick_until(3, 9, 10, 1, 0);
  EXPECT_EQ(month_file(3).at(9, 9), 7);
}

// The month-file mode shows the tool's own file of the clock's month as others write it; a
// file of another month is only shown.
TEST_F(VarigonCountLive, MonthFileModeRunsOnlyForTheClocksMonth) {
  MonthTable counts = MonthTable::no_data();
  counts.set(2, 3, 4);
  write_month_count_file(zavl(2), counts, 2, state.observer);
  live->start(CountSource::MonthFile, zavl(2));
  EXPECT_FALSE(live->running());
  EXPECT_EQ(state.table.at(2, 3), 4);
  EXPECT_EQ(state.chosen_month, 2);

  write_month_count_file(zavl(3), counts, 3, state.observer);
  live->start(CountSource::MonthFile, zavl(3));
  EXPECT_TRUE(live->running());
  counts.set(9, 9, 77);
  write_month_count_file(zavl(3), counts, 3, state.observer);
  tick_until(3, 9, 10, 1, 0);
  EXPECT_EQ(state.table.at(9, 9), 77);
  EXPECT_EQ(month_file(3).at(9, 9), 77) << "this mode never writes the file";
}

// The month so far: 196 hours counted, days 1 to 8 and day 9 up to 03 h.
MonthTable month_so_far() {
  MonthTable table = MonthTable::no_data();
  for (int day = 1; day <= 9; ++day)
    for (int hour = 0; hour < (day < 9 ? 24 : 4); ++hour)
      table.set(day, hour, (day * 24 + hour) % 97 + 1);
  return table;
}

// The lines of a source as its writer writes them: the detector's Hourly.dat (with its header)
// or the analyser's count export.
std::string source_lines(CountSource source, const MonthTable& table, int first_day = 1) {
  std::string text = source == CountSource::DetectorFile ? "Date\tHour\tMeteors\r\n" : "";
  char line[64];
  for (int day = first_day; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour) {
      if (table.at(day, hour) < 0) continue;
      if (source == CountSource::DetectorFile) {
        text += hourly_line(2031, 3, day, hour, table.at(day, hour));
      } else {
        std::snprintf(line, sizeof line, "2031%02d%02d%02d,%d\r\n", 3, day, hour,
                      table.at(day, hour));
        text += line;
      }
    }
  return text;
}

// What a station may find in place of its source file, and the month file it must then hold.
struct BadSource {
  const char* what;
  CountSource source;
  std::string text;
  MonthTable
      expected;      // the month file afterwards: what it held, or that and the source's new hour
  const char* said;  // a piece of the report
};

std::string binary_bytes() {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 151 + 7) % 256);
  return bytes;
}

std::vector<BadSource> bad_sources() {
  std::vector<BadSource> cases;
  MonthTable held = month_so_far();
  MonthTable with_new_hour = held;
  with_new_hour.set(9, 9, 41);
  MonthTable new_hour = MonthTable::no_data();
  new_hour.set(9, 9, 41);
  for (CountSource source : {CountSource::DetectorFile, CountSource::CountExport}) {
    cases.push_back({"binary", source, binary_bytes(), held, "holds no count of 03/2031"});
    cases.push_back({"no line", source, source_lines(source, MonthTable::no_data()), held,
                     "holds no count of 03/2031"});
    // A file started again on the 9th: what it had before the 9th is lost.
    MonthTable ninth = with_new_hour;
    cases.push_back({"lines lost", source, source_lines(source, ninth, 9), with_new_hour,
                     "no longer holds 192 hours of 03/2031 that the month table has"});
    std::string too_large = source_lines(source, with_new_hour);
    too_large += source == CountSource::DetectorFile ? "2031-03-09\t03\t99999999999\r\n"
                                                     : "2031030903,99999999999\r\n";
    cases.push_back(
        {"count too large", source, too_large, with_new_hour,
         "The count 99999999999 of day 9, 03h does not fit a cell of the month count file"});
  }
  return cases;
}

void PrintTo(const BadSource& c, std::ostream* out) { *out << c.what; }

class VarigonCountLiveBadSource : public VarigonCountLive,
                                  public ::testing::WithParamInterface<BadSource> {};

// The source turns bad after the start: the refreshes, the hour refresh, the uploads and a new
// start leave the month file with every count it held (and what the source still adds), the
// bulletin gets that file, and the status line says what was not taken.
TEST_P(VarigonCountLiveBadSource, MonthFileKeepsItsCountsAndSoDoesTheBulletin) {
  const BadSource& c = GetParam();
  testing::TestFtpServer server;
  upload_to(server, TransferStep::TenMinutes);
  std::string path =
      c.source == CountSource::DetectorFile ? hourly() : source.file("ZAVL-203103.dat");
  platform::files::write_file_atomically(path, source_lines(c.source, month_so_far()));
  live->start(c.source, path);
  ASSERT_EQ(month_file(3), month_so_far());

  platform::files::write_file_atomically(path, c.text);
  tick_until(
      3, 9, 11, 5,
      0);  // refreshes at 10:01, 10:11 ... 10:51, 11:00 and 11:01; uploads at 10:04 ... 11:04
  EXPECT_EQ(transfers->counters().done, 7);
  EXPECT_EQ(month_file(3), c.expected);
  MonthTable sent = MonthTable::no_data();
  read_month_count_file(server.home() + "/Van_der_Berg_Smit_J__032031zavl.TXT", sent);
  EXPECT_EQ(sent, c.expected);
  live->start(c.source, path);
  EXPECT_EQ(month_file(3), c.expected) << "a start on the bad source";
  EXPECT_EQ(state.table, c.expected);
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().find(c.said), std::string::npos) << reports.back();
}

INSTANTIATE_TEST_SUITE_P(Sources, VarigonCountLiveBadSource, ::testing::ValuesIn(bad_sources()),
                         [](const ::testing::TestParamInfo<BadSource>& info) {
                           std::string name =
                               std::string(info.param.source == CountSource::DetectorFile
                                               ? "Hourly_"
                                               : "Export_") +
                               info.param.what;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

// The month ends while the source has lost the month's lines: the finished month's file keeps
// its counts, and that is what goes to the bulletin.
TEST_F(VarigonCountLive, FinishedMonthKeepsItsCountsWhenTheSourceLostThem) {
  testing::TestFtpServer server;
  upload_to(server, TransferStep::Hourly);
  clock.set(2031, 3, 31, 23, 50, 30);
  detector_writes(hourly(), source_lines(CountSource::DetectorFile, month_so_far()));
  live->start(CountSource::DetectorFile, hourly());
  tick_until(4, 1, 0, 0, 30);
  platform::files::write_file_atomically(hourly(),
                                         "Date\tHour\tMeteors\r\n" + hourly_line(2031, 4, 1, 0, 3));
  tick_until(4, 1, 0, 2, 0);
  EXPECT_EQ(month_file(3), month_so_far());
  ASSERT_TRUE(posted.run_until([&] { return transfers->counters().done == 1; }));
  MonthTable sent = MonthTable::no_data();
  read_month_count_file(server.home() + "/Van_der_Berg_Smit_J__032031zavl.TXT", sent);
  EXPECT_EQ(sent, month_so_far());
  EXPECT_EQ(month_file(4).at(1, 0), 3);
}

// The client ports that logged in, in the server's log (which may hold a line twice).
std::set<std::string> logins(const std::string& log) {
  std::set<std::string> ports;
  std::regex login(R"(127\.0\.0\.1:(\d+)-\[\] <- USER )");
  for (std::sregex_iterator it(log.begin(), log.end(), login), end; it != end; ++it)
    ports.insert((*it)[1]);
  return ports;
}

std::vector<std::string> aborted_reports(const std::vector<std::string>& reports) {
  std::vector<std::string> aborted;
  for (const std::string& report : reports)
    if (report.starts_with("Transfer aborted")) aborted.push_back(report);
  return aborted;
}

// With the server down, a failed upload is made again at every tick of its minute, each time as
// a new attempt, and not after it.
TEST_F(VarigonCountLive, FailedUploadIsMadeAgainWhileItsMinuteLasts) {
  testing::TestFtpServer server;
  account = server.account();
  server.stop();
  state.color.connection = Connection::Dsl;
  state.color.transfer_step = TransferStep::TenMinutes;
  detector_writes(hourly(), hourly_line(2031, 3, 9, 1, 5));
  live->start(CountSource::DetectorFile, hourly());
  tick_until(3, 9, 10, 3, 59);
  EXPECT_EQ(transfers->counters().aborted, 0);
  tick_until(3, 9, 10, 4, 59);
  EXPECT_EQ(transfers->counters().aborted, 60) << "one attempt at each tick of 10:04";
  tick_until(3, 9, 10, 13, 59);
  EXPECT_EQ(transfers->counters().aborted, 60) << "none outside the upload minutes";
  EXPECT_EQ(transfers->counters().done, 0);
  std::vector<std::string> aborted = aborted_reports(reports);
  ASSERT_EQ(aborted.size(), 60u) << "one report for each attempt";
  EXPECT_TRUE(aborted.front().starts_with("Transfer aborted (attempt 1, 10:04:00): "))
      << aborted.front();
  EXPECT_TRUE(aborted.back().starts_with("Transfer aborted (attempt 60, 10:04:59): "))
      << aborted.back();
}

// The daily upload meets a connection cut in the middle of the picture's store, a refused
// login and a full disk on the server, one after the other: each is one attempt over a new
// connection and one report, and the files arrive whole within the same minute.
TEST_F(VarigonCountLive, DailyUploadGetsThroughServerFaultsWithinItsMinute) {
  testing::TestFtpServer server({"drop-stor", "refuse-login", "disk-full"});
  upload_to(server, TransferStep::Daily);  // the default: 00:04
  clock.set(2031, 3, 9, 0, 3, 0);
  detector_writes(hourly(), hourly_line(2031, 3, 9, 0, 7));
  live->start(CountSource::DetectorFile, hourly());
  tick_until(3, 9, 0, 4, 59);
  EXPECT_EQ(transfers->counters().aborted, 3);
  EXPECT_EQ(transfers->counters().done, 1);
  EXPECT_EQ(transfers->last_transfer(), "Last Transfer : 2031-3-9@0:4");
  std::vector<std::string> aborted = aborted_reports(reports);
  ASSERT_EQ(aborted.size(), 3u);
  EXPECT_TRUE(reports.back().starts_with("Transfer done (attempt 4, 00:04:03): Files uploaded"))
      << reports.back();
  EXPECT_NE(aborted[1].find("530"), std::string::npos) << aborted[1];
  EXPECT_NE(aborted[2].find("452"), std::string::npos) << aborted[2];
  std::string log = server.log();
  EXPECT_EQ(logins(log).size(), 4u) << "a new connection for each attempt\n" << log;
  for (const char* name :
       {"Van_der_Berg_Smit_J__032031.jpg", "Van_der_Berg_Smit_J__032031zavl.TXT"})
    EXPECT_TRUE(testing::same_bytes(
        tool.file(std::string(std::string_view(name).ends_with(".jpg") ? "img/" : "zavl/") + name),
        server.home() + "/" + name))
        << name;
  for (const auto& entry : fs::directory_iterator(server.home()))
    EXPECT_FALSE(entry.path().string().ends_with(kTemporarySuffix)) << entry.path();
  tick_until(3, 9, 0, 10, 0);
  EXPECT_EQ(transfers->counters().done, 1) << "one successful upload for the minute";
}

// The finished month's upload fails all through its first minute: it stays queued, is made
// again every other tick of that minute, waits through the minutes without an upload, and gets
// through at the next upload minute, as does the new month's own upload.
TEST_F(VarigonCountLive, FinishedMonthsUploadIsQueuedAgainUntilItGetsThrough) {
  testing::TestFtpServer server(std::vector<std::string>(40, "refuse-login"));
  upload_to(server, TransferStep::Hourly);
  clock.set(2031, 3, 31, 23, 50, 30);
  detector_writes(hourly(), hourly_line(2031, 3, 31, 22, 4));
  live->start(CountSource::DetectorFile, hourly());
  tick_until(4, 1, 0, 1, 59);
  int failed_first_minute = transfers->counters().aborted;
  EXPECT_GE(failed_first_minute, 25);
  EXPECT_EQ(transfers->queued(), 1);
  tick_until(4, 1, 0, 3, 59);
  EXPECT_EQ(transfers->counters().aborted, failed_first_minute) << "no attempt at 00:02, 00:03";
  tick_until(4, 1, 0, 4, 59);
  EXPECT_EQ(transfers->queued(), 0);
  EXPECT_EQ(transfers->counters().aborted, 40);
  EXPECT_EQ(transfers->counters().done, 2) << "March and April";
  EXPECT_TRUE(sent(server, 3));
  EXPECT_TRUE(sent(server, 4));
}

// A finished month whose files are gone can never be sent; the new month's upload still gets
// its minute.
TEST_F(VarigonCountLive, FinishedMonthThatCannotBeSentLeavesTheMonthItsUpload) {
  testing::TestFtpServer server;
  upload_to(server, TransferStep::Hourly);
  clock.set(2031, 4, 1, 0, 3, 0);
  detector_writes(hourly(), hourly_line(2031, 4, 1, 0, 4));
  live->start(CountSource::DetectorFile, hourly());
  transfers->queue(month_upload_job(state, account, 3, 2031));  // never written
  tick_until(4, 1, 0, 4, 59);
  EXPECT_EQ(transfers->queued(), 1);
  EXPECT_GE(transfers->counters().aborted, 1);
  EXPECT_EQ(transfers->counters().done, 1);
  EXPECT_TRUE(sent(server, 4));
}

// The disk fills up between two uploads: the upload picture cannot be written again, so the one
// on disk is sent; the fault is reported once and the upload is made once.
TEST_F(VarigonCountLive, UploadOnAFullDiskSendsThePictureOnDiskAndReportsOnce) {
  std::string why;
  auto disk = platform::files::SmallDisk::mount(1 << 20, why);
  if (!disk) GTEST_SKIP() << why;
  make_sub_folders(disk->path());
  state.color.tool_folder = disk->path();
  testing::TestFtpServer server;
  upload_to(server, TransferStep::TenMinutes);
  clock.set(2031, 3, 9, 10, 3, 30);
  detector_writes(hourly(), hourly_line(2031, 3, 9, 1, 5));
  ASSERT_TRUE(live->start(CountSource::DetectorFile, hourly()).empty());
  disk->fill();
  reports.clear();
  tick_until(3, 9, 10, 4, 59);
  EXPECT_EQ(transfers->counters().done, 1);
  EXPECT_EQ(transfers->counters().aborted, 0);
  ASSERT_EQ(reports.size(), 1u) << reports.back();
  EXPECT_NE(reports[0].find("No space left on device"), std::string::npos) << reports[0];
  std::string jpeg = "Van_der_Berg_Smit_J__032031.jpg";
  EXPECT_TRUE(testing::same_bytes(disk->file("img/" + jpeg), server.home() + "/" + jpeg));
  live->stop();
}

}  // namespace
}  // namespace varigon
