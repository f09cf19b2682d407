// The image live modes, the HROFFT count mode and the archive run on a set clock, with detector
// captures and HROFFT pictures drawn by ImageMagick (each echo a bright line, counted by hand).
#include "datatool/image_live.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "datatool/archive_run.h"
#include "datatool/folders.h"
#include "datatool/hrofft_month_files.h"
#include "datatool/month_count_file.h"
#include "datatool/test_support.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

namespace fs = std::filesystem;
using platform::files::TempFolder;

// Joins the live loop to real month work, uploads and picture runs over one ToolState, inside
// temporary folders. Time moves only when a test sets the clock, and the worker and the run hand
// their results to posted, so a test must run the posted calls before it looks at what they
// changed. Members are built in the order written and destroyed in reverse: live goes first, then
// the run, the transfers and the worker, while the state and posted calls they refer to still
// exist.
class VarigonImageLive : public ::testing::Test {
 protected:
  // Declared first so that the application exists before the other members are built.
  struct Application {
    Application() { testing::ensure_application(); }
  } application;
  TempFolder tool;
  TempFolder images;
  TempFolder drawn;
  // With QVT's eleven minutes of delay, 14:05 makes 13:54 the latest capture to count.
  testing::SettableClock clock{2031, 3, 9, 14, 5, 0};
  ToolState state;
  testing::PostedCalls posted;
  FtpAccount account;
  CountSettings settings;
  std::unique_ptr<MonthWork> work;
  std::unique_ptr<UploadWorker> worker;
  std::unique_ptr<Transfers> transfers;
  PictureCounting counting;
  std::unique_ptr<PictureRun> run;
  std::unique_ptr<ImageLive> live;
  std::vector<std::string> reports;
  std::vector<std::string> looked_at;
  int transfer_checks = 0;
  int live_starts = 0;

  VarigonImageLive() {
    make_sub_folders(tool.path());
    // The source folder starts as the tool folder; a start moves it to the sample's folder, while
    // a resume uses what the test has set here.
    state.color.tool_folder = state.color.source_folder = tool.path();
    state.observer = testing::sample_observer();
    settings.tool_folder = tool.path();
    work = std::make_unique<MonthWork>(state, clock.clock(), "https://bulletin.example/");
    worker = std::make_unique<UploadWorker>(posted.poster(), FtpTimeouts{2, 2, 2});
    transfers = std::make_unique<Transfers>(*worker, clock.clock(), TransferEvents{});
    run = std::make_unique<PictureRun>(counting, posted.poster());
    // The events not set below stay empty, so the tests also run the loop with events that nobody
    // handles.
    ImageLiveEvents events;
    events.report = [this](const std::string& m) { reports.push_back(m); };
    events.looking_at = [this](const std::string& path) {
      // Only the file name is kept, so that a check need not know the temporary folder.
      looked_at.push_back(fs::path(path).filename().string());
    };
    events.transfer_timer = [this] { ++transfer_checks; };
    events.live_started = [this](bool) { ++live_starts; };
    // Account and settings are passed as functions that read the members at each call, so a change
    // made by a test after this point is seen too.
    live = std::make_unique<ImageLive>(
        state, *work, *transfers, [this] { return account; }, counting, *run,
        [this] { return settings; }, events);
  }

  // Drawn once per test, then copied under the names of the series.
  std::string capture(int echoes) {
    // The echo count is part of the name, so pictures with different counts never share a drawn
    // file.
    std::string path = drawn.file("capture" + std::to_string(echoes) + ".jpg");
    if (!fs::exists(path)) testing::draw_capture(path, echoes);
    return path;
  }
  std::string hrofft_picture(int runs) {
    std::string path = drawn.file("hrofft" + std::to_string(runs) + ".png");
    if (!fs::exists(path)) testing::draw_hrofft_picture(path, runs);
    return path;
  }

  std::string qvt_name(int month, int day, int hour, int minute) const {
    char name[64];
    // Month 3, day 9, 13:54 gives 203103091354QVT.jpg; the zero padding keeps each part of the
    // name at its fixed width.
    std::snprintf(name, sizeof name, "2031%02d%02d%02d%02dQVT.jpg", month, day, hour, minute);
    return images.file(name);
  }
  std::string put_capture(int month, int day, int hour, int minute, int echoes) {
    std::string path = qvt_name(month, day, hour, minute);
    fs::copy_file(capture(echoes), path, fs::copy_options::overwrite_existing);
    return path;
  }
  std::string put_hrofft(int day, int hour, int minute, int runs) {
    char name[64];
    // Year and month are fixed in the name, so this helper makes pictures of March 2031 only: day
    // 9, 13:50 gives HR3103091350.png.
    std::snprintf(name, sizeof name, "HR3103%02d%02d%02d.png", day, hour, minute);
    fs::copy_file(hrofft_picture(runs), images.file(name), fs::copy_options::overwrite_existing);
    return images.file(name);
  }

  std::string zavl(int month) const {
    // The single leading zero fits months 1 to 9 only.
    return tool.file("zavl/Van_der_Berg_Smit_J__0" + std::to_string(month) + "2031zavl.TXT");
  }
  MonthTable month_file(int month) const {
    // Starts without data, so an hour for which the file gives no count reads as -1.
    MonthTable table = MonthTable::no_data();
    read_month_count_file(zavl(month), table);
    return table;
  }
  // Sets the clock, ticks once and then runs the posted calls until no transfer is under way, so
  // that an upload begun by this tick cannot reach into the next step of the test. The clock may
  // jump several minutes between two calls; the loop then has to find what it skipped through its
  // window of the last hour.
  void tick_at(int month, int day, int hour, int minute, int second = 0) {
    clock.set(2031, month, day, hour, minute, second);
    live->tick();
    posted.run_until([&] { return !transfers->in_progress(); });
  }
  // A failed ASSERT_TRUE leaves only this helper, and the test that called it goes on.
  void catch_up() {
    ASSERT_TRUE(posted.run_until([&] { return !live->catching_up(); }));
  }
};

// Started at 14:05 the catch-up ends with the capture of 13:54; the loop's tick at 14:05 looks
// for 13:54 again and leaves it, the one at 14:06 counts 13:55. A capture written late, or one
// that does not decode yet, is counted at a later tick; an hour without captures has no data.
TEST_F(VarigonImageLive, CatchUpEndsElevenMinutesBackAndTheLoopCountsWhatComesLater) {
  // No month file exists yet, so the catch-up also counts the days before today. The captures of
  // 13:55 and 14:05 are already in the folder but lie after 13:54, and must stay out until their
  // minute is due.
  put_capture(3, 8, 10, 0, 2);
  put_capture(3, 9, 0, 0, 1);
  std::string sample = put_capture(3, 9, 13, 54, 3);
  put_capture(3, 9, 13, 55, 1);
  put_capture(3, 9, 14, 5, 1);
  live->start(PictureSeries::Qvt, sample, false);
  EXPECT_EQ(state.color.client_appli, "QVT Img");
  EXPECT_EQ(state.observer.observing_method, "QVT Huegrid image processing");
  EXPECT_EQ(state.process.nf, "QVT");
  EXPECT_EQ(state.process.wh, "646x361");
  EXPECT_EQ(state.color.source_folder, images.path());
  catch_up();
  EXPECT_EQ(live_starts, 1);
  EXPECT_EQ(state.table.at(8, 10), 2);
  EXPECT_EQ(state.table.at(9, 0), 1);
  EXPECT_EQ(state.table.at(9, 13), 3) << "13:54 is the last capture of the catch-up";
  EXPECT_EQ(state.table.at(9, 14), -1);
  EXPECT_EQ(state.table.at(9, 1), -1) << "an hour without captures stays without data";
  EXPECT_EQ(month_file(3).at(9, 13), 3) << "the catch-up's end saves the month";

  tick_at(3, 9, 14, 5);
  EXPECT_EQ(looked_at.back(), "203103091354QVT.jpg");
  EXPECT_EQ(state.table.at(9, 13), 3) << "13:54 is not counted twice";
  tick_at(3, 9, 14, 6);
  EXPECT_EQ(looked_at.back(), "203103091355QVT.jpg");
  // The 3 echoes of 13:54 and the 1 of 13:55, both in hour 13.
  EXPECT_EQ(state.table.at(9, 13), 4);
  EXPECT_EQ(month_file(3).at(9, 13), 4);

  tick_at(3, 9, 14, 7);  // 13:56 is not there yet
  put_capture(3, 9, 13, 56, 2);
  // This tick looks for 13:57, which does not exist; 13:56 is found because it lies within the
  // last hour and is not yet counted, so the hour goes from 4 to 6.
  tick_at(3, 9, 14, 8);
  EXPECT_EQ(state.table.at(9, 13), 6) << "the late capture of 13:56";

  // 13:58 is still being written when it is first looked for.
  std::string whole = platform::files::read_whole_file(capture(1));
  // A third of the bytes makes a JPEG that ends early, which the decoder refuses instead of
  // counting the part it has.
  platform::files::write_file_atomically(qvt_name(3, 9, 13, 58), whole.substr(0, whole.size() / 3));
  tick_at(3, 9, 14, 9);
  // The second try fails as the first did but adds no report. The missing 13:57 is not reported
  // either, since the single report is that of 13:58.
  tick_at(3, 9, 14, 10);
  EXPECT_EQ(reports.size(), 1u) << "reported once";
  EXPECT_EQ(state.table.at(9, 13), 6);
  platform::files::write_file_atomically(qvt_name(3, 9, 13, 58), whole);
  // The tick now looks for 14:00, yet 13:58 was never marked as counted and is tried again: 6 + 1
  // = 7.
  tick_at(3, 9, 14, 11);
  EXPECT_EQ(state.table.at(9, 13), 7);
  EXPECT_EQ(month_file(3).at(9, 13), 7);
  EXPECT_EQ(month_file(3).at(9, 1), -1);

  live->stop();
  // 14:12 less eleven minutes is 14:01, so a running loop would count this capture at the next
  // tick.
  put_capture(3, 9, 14, 1, 3);
  tick_at(3, 9, 14, 12);
  EXPECT_EQ(state.table.at(9, 14), -1) << "nothing after STOP";
}

TEST_F(VarigonImageLive, ExistingMonthFileKeepsItsDaysButTodayWhichIsCountedAgain) {
  MonthTable table = MonthTable::no_data();
  table.set(8, 10, 7);
  // The file says 7 for day 8, 10h while the capture put below has 2 echoes, so the result shows
  // which of the two was used. Day 9, 3h has a count in the file but no capture, and so must lose
  // its data.
  table.set(9, 3, 5);
  write_month_count_file(zavl(3), table, 3, state.observer);
  put_capture(3, 8, 10, 0, 2);
  std::string sample = put_capture(3, 9, 4, 0, 1);
  live->start(PictureSeries::Qvt, sample, false);
  catch_up();
  EXPECT_EQ(state.table.at(8, 10), 7) << "the days before today as the file has them";
  EXPECT_EQ(state.table.at(9, 3), -1) << "today counted again from 00:00";
  EXPECT_EQ(state.table.at(9, 4), 1);
  EXPECT_EQ(month_file(3).at(8, 10), 7);
}

// The echoes of a capture that would take its hour past what the month file's cell holds are
// refused and reported; the hour keeps its count, in the table and in the file.
TEST_F(VarigonImageLive, CountTooLargeForItsCellIsRefused) {
  std::string sample = put_capture(3, 9, 13, 54, 1);
  live->start(PictureSeries::Qvt, sample, false);
  catch_up();
  // Set in the table only: the month file still holds the 1 of the catch-up. That it reads 9998
  // after the tick shows that the month is saved even when the new echoes are refused.
  state.table.set(9, 13, 9998);  // as typed into the grid
  put_capture(3, 9, 13, 55, 2);
  tick_at(3, 9, 14, 6);
  EXPECT_EQ(state.table.at(9, 13), 9998);
  EXPECT_EQ(month_file(3).at(9, 13), 9998);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(
      reports[0],
      "The count 10000 of day 9, 13h does not fit a cell of the month count file (at most 9999); "
      "the hour keeps its count.");
  put_capture(3, 9, 13, 56, 1);
  // 9998 + 1 = 9999, the largest count a cell takes.
  tick_at(3, 9, 14, 7);
  EXPECT_EQ(month_file(3).at(9, 13), 9999) << "a count that fits is still taken";
}

// For eleven minutes after the month change the loop still finds captures of the month before:
// they go into that month's file; the new month's file and table are left as they are.
TEST_F(VarigonImageLive, CaptureOfThePreviousMonthGoesIntoItsOwnFile) {
  // Ten minutes before the month ends, the latest capture to count is that of 23:39, so the sample
  // of 23:30 falls within the catch-up.
  clock.set(2031, 3, 31, 23, 50, 0);
  std::string sample = put_capture(3, 31, 23, 30, 2);
  live->start(PictureSeries::Qvt, sample, false);
  catch_up();
  EXPECT_EQ(state.table.at(31, 23), 2);
  // The clock is in April while the minute looked for, 23:49, is still in March: the table changes
  // month before the last captures of the old one are counted.
  tick_at(4, 1, 0, 0);
  EXPECT_EQ(state.live_month, 4);
  EXPECT_EQ(month_file(4), MonthTable::no_data());
  put_capture(3, 31, 23, 54, 1);
  tick_at(4, 1, 0, 5);
  EXPECT_EQ(looked_at.back(), "203103312354QVT.jpg");
  // The 2 echoes saved by the catch-up plus the 1 of 23:54. The sum has to start from March's
  // file, as the table in memory is April's by now.
  EXPECT_EQ(month_file(3).at(31, 23), 3);
  EXPECT_EQ(month_file(4), MonthTable::no_data()) << "never under another month's name";
  EXPECT_EQ(state.table.at(31, 23), -1);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(VarigonImageLive, HrofftCountCountsHrofftMarksAndBuildsTheSevenFiles) {
  state.color.connection = Connection::Dsl;
  std::string sample = put_hrofft(9, 13, 50, 2);
  put_hrofft(9, 14, 0, 1);  // written before its time: found only when its slot comes
  // Day 5's data file is stored under day 9's name, so that day 9's row can be compared with the
  // known row of day 5.
  fs::copy_file(testing::golden("hrofft/Van_der_Berg_Smit_J__mar052031.dat"),
                tool.file("data/Van_der_Berg_Smit_J__mar092031.dat"));
  live->start(PictureSeries::Hrofft, sample, true);
  EXPECT_EQ(state.color.client_appli, "HROFFT");
  EXPECT_EQ(state.process.hrofft_original_count, "Y");
  EXPECT_EQ(state.process.nf, "HR");
  catch_up();
  EXPECT_EQ(state.table.at(9, 13), 2);
  EXPECT_EQ(state.table.at(9, 14), -1);

  tick_at(3, 9, 14, 10);  // picture time 14:00:38, one minute less: 13:59
  EXPECT_EQ(looked_at.back(), "HR3103091350.png");
  EXPECT_EQ(state.table.at(9, 14), -1);
  // One minute later the picture time is 14:01:38, less one minute 14:00, which falls into the
  // ten-minute picture of 14:00.
  tick_at(3, 9, 14, 11);
  EXPECT_EQ(looked_at.back(), "HR3103091400.png");
  EXPECT_EQ(state.table.at(9, 14), 1);
  EXPECT_EQ(month_file(3).at(9, 14), 1)
      << "the month count file holds the table, written after the seven files";
  for (const std::string& name : hrofft_month_file_names(state.observer.name, 3, 2031))
    EXPECT_TRUE(fs::exists(tool.file("zavl/" + name))) << name;
  Lines ten_db = split_lines(
      platform::files::read_whole_file(tool.file("zavl/Van_der_Berg_Smit_J__032031zavl_10db.TXT")));
  Lines golden = split_lines(platform::files::read_whole_file(
      testing::golden("hrofft/Van_der_Berg_Smit_J__032031zavl_10db.TXT")));
  // Each row begins with its day in three characters; the golden row's " 05" is cut off and " 09"
  // put in its place, so only the data is compared.
  EXPECT_EQ(ten_db.at(9), " 09" + golden.at(5).substr(3))
      << "day 9's data summed as day 5's golden row";

  tick_at(3, 9, 14, 14);
  // A second tick within the same minute must not ask for another check.
  tick_at(3, 9, 14, 14, 30);
  EXPECT_EQ(transfer_checks, 1) << "one upload check at minute 14";
}

TEST_F(VarigonImageLive, ResumeCountsTheMonthFromTheFirstAndTheHrofftResumeStartsAtTheNextPicture) {
  // A resume has no sample picture to take folder and tag from, so both are set by hand as the
  // saved settings would give them.
  state.color.source_folder = images.path();
  state.process.nf = "QVT";
  put_capture(3, 1, 0, 0, 1);
  put_capture(3, 9, 13, 50, 2);
  put_capture(3, 9, 13, 56, 3);
  live->resume_with_run(PictureSeries::Qvt, false);
  catch_up();
  EXPECT_EQ(state.table.at(1, 0), 1);
  EXPECT_EQ(state.table.at(9, 13), 2) << "up to 13:54";
  EXPECT_EQ(month_file(3).at(1, 0), 1);
  // 13:56 is now due: 2 + 3 = 5.
  tick_at(3, 9, 14, 7);
  EXPECT_EQ(state.table.at(9, 13), 5);

  live->stop();
  state.process.nf = "HR";
  put_hrofft(9, 14, 0, 2);
  put_hrofft(9, 14, 10, 1);
  // At 14:11 the latest picture is that of 14:00, which the resume takes as already counted; the
  // first one it may count is 14:10.
  clock.set(2031, 3, 9, 14, 11, 0);
  live->resume_hrofft_count();
  // One start after the catch-up and one from this resume, which comes at once since it has no
  // catch-up.
  EXPECT_EQ(live_starts, 2);
  tick_at(3, 9, 14, 11, 1);
  EXPECT_EQ(state.table.at(9, 14), -1)
      << "the picture of the minute looked for at the resume counted before";
  // Picture time 14:11:38, less one minute 14:10: only its 1 echo is counted, not the 2 of 14:00.
  tick_at(3, 9, 14, 21);
  EXPECT_EQ(state.table.at(9, 14), 1);
}

// The archive run counts the minutes of the chosen picture's month into a table that starts
// without data; pictures of other months stay out. Cut short, it leaves the file as it was.
TEST_F(VarigonImageLive, ArchiveRunCountsTheChosenMonthOnly) {
  MonthTable table = MonthTable::no_data();
  table.set(5, 5, 9);
  write_month_count_file(zavl(3), table, 3, state.observer);
  // Declared before the archive run, whose finished event refers to it, and so destroyed after it.
  std::vector<std::string> saved;
  ArchiveEvents events;
  events.finished = [&](const std::string& path) { saved.push_back(path); };
  ArchiveRun archive(
      state, *work, *run, [this] { return settings; }, events);
  put_capture(3, 1, 0, 0, 1);
  std::string chosen = put_capture(3, 15, 12, 30, 2);
  put_capture(3, 31, 23, 59, 3);
  // One minute after the last capture of March; with the one of 28 February below it borders the
  // month on both sides.
  put_capture(4, 1, 0, 0, 1);
  put_capture(2, 28, 12, 0, 1);
  bool started = false;
  ChosenPicture picture = archive.start(chosen, started);
  ASSERT_TRUE(started);
  EXPECT_EQ(picture.kind.tag, "QVT");
  ASSERT_TRUE(posted.run_until([&] { return !saved.empty(); }));
  EXPECT_EQ(saved.front(), zavl(3));
  MonthTable written = month_file(3);
  EXPECT_EQ(written.at(5, 5), -1) << "only the run's own counts";
  EXPECT_EQ(written.at(1, 0), 1);
  EXPECT_EQ(written.at(15, 12), 2);
  EXPECT_EQ(written.at(31, 23), 3);
  // The February capture would show up here if only its day and hour were looked at.
  EXPECT_EQ(written.at(28, 12), -1);

  // Puts the count of day 5 back, which the first run removed, so that a write by the cancelled
  // run would be noticed.
  write_month_count_file(zavl(3), table, 3, state.observer);
  archive.start(chosen, started);
  archive.cancel();
  // The finished event also comes for a run cut short, and this wait depends on it.
  ASSERT_TRUE(posted.run_until([&] { return saved.size() == 2; }));
  EXPECT_EQ(saved.back(), "");
  EXPECT_EQ(month_file(3).at(5, 5), 9) << "a run cut short writes nothing";
  EXPECT_THROW(archive.start(images.file("picture.jpg"), started), PictureError);
}

}  // namespace
}  // namespace varigon
