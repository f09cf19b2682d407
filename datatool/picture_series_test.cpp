/*
 * Checks the names and minutes of the picture series on fixed dates, then the day log and marked
 * copies on real pictures. The series tests touch no files: paths are plain text, and stepping
 * asks a set of names instead of a folder. Only the last test writes pictures, drawn by convert in
 * a temporary folder, and compares the log with a stored one.
 */
#include "datatool/picture_series.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "datatool/day_log.h"
#include "datatool/folders.h"
#include "datatool/picture_counting.h"
#include "datatool/picture_reader.h"
#include "datatool/test_support.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;

ClockReading at(int year, int month, int day, int hour, int minute) {
  ClockReading t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

// Minutes are compared as text, so a failure shows a readable date.
std::string hhmm(const ClockReading& t) {
  return t.yyyy() + "-" + t.mm() + "-" + t.dd() + " " + t.hh() + ":" + t.mn();
}

TEST(VarigonPictureSeries, MinuteLookedForByTheLoops) {
  struct Case {
    ClockReading now;
    double delay;
    const char* looked_for;
  };
  // Both delays, 9.504 and 9.36 minutes, lie between 9 and 10, so from a whole minute the cut goes
  // back 10 and the extra minute makes 11. The dates cross the end of a month, of a year and of a
  // leap February: 2032 has a 29th.
  const Case cases[] = {
      {at(2031, 3, 9, 12, 5), kImageDelay, "2031-03-09 11:54"},
      {at(2031, 3, 9, 12, 10), kImageDelay, "2031-03-09 11:59"},
      {at(2031, 3, 9, 14, 5), kImageDelay, "2031-03-09 13:54"},
      {at(2031, 3, 9, 14, 6), kImageDelay, "2031-03-09 13:55"},
      {at(2031, 3, 9, 10, 11), kImageDelay, "2031-03-09 10:00"},  // an HROFFT picture found at :11
      {at(2031, 3, 9, 10, 10), kImageDelay, "2031-03-09 09:59"},  // the autorun's picture at 10:10
      {at(2031, 4, 1, 0, 5), kImageDelay, "2031-03-31 23:54"},
      {at(2032, 3, 1, 0, 5), kImageDelay, "2032-02-29 23:54"},
      {at(2031, 1, 1, 0, 0), kImageDelay, "2030-12-31 23:49"},
      {at(2031, 3, 9, 10, 11), kHrofftDelay, "2031-03-09 10:00"},  // picture time 10:01:38
      {at(2031, 3, 9, 10, 10), kHrofftDelay, "2031-03-09 09:59"},
      {at(2031, 4, 1, 0, 5), kHrofftDelay, "2031-03-31 23:54"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hhmm(minute_looked_for(c.now, c.delay)), c.looked_for) << hhmm(c.now);
  // Every minute of a day: the image loop looks 11 minutes back.
  for (int minute = 0; minute < 24 * 60; ++minute) {
    ClockReading now = minute_of_key(minute_key(at(2031, 3, 9, 0, 0)) + minute);
    // Goes through the whole day because the time of day passes through floating-point dates. The
    // picture time falls about half a minute inside its minute (60 - 50.4, or rather 0.496 of a
    // minute), so small rounding errors must not move the result.
    ASSERT_EQ(minute_key(minute_looked_for(now, kImageDelay)), minute_key(now) - 11) << hhmm(now);
  }
}

TEST(VarigonPictureSeries, NamesTagsAndFilters) {
  ClockReading t = at(2031, 3, 9, 7, 5);
  EXPECT_EQ(picture_path(PictureSeries::Qvt, "/img", "QVT", t), "/img/203103090705QVT.jpg");
  EXPECT_EQ(picture_path(PictureSeries::Audalyx, "/img", "AB", t), "/img/203103090705AB.jpg");
  EXPECT_EQ(picture_path(PictureSeries::Hrofft, "/img", "HR", t), "/img/HR3103090705.png");
  EXPECT_EQ(sample_tag(PictureSeries::Hrofft, "/img/HR3103090700.png"), "HR");
  EXPECT_EQ(sample_tag(PictureSeries::Audalyx, "/img/203103090705AB.jpg"), "AB");
  EXPECT_EQ(sample_tag(PictureSeries::Qvt, "/img/203103090705QVT.jpg"), "QVT");
  EXPECT_EQ(sample_filter(PictureSeries::Hrofft, t), "HROFFT files (png) (*3103*.png)");
  EXPECT_EQ(sample_filter(PictureSeries::Qvt, t), "QVT files (jpg) (203103*QVT.jpg)");
  EXPECT_EQ(jpeg_name_tag("/img/203103090705QVT.jpg"), "QVT");
  EXPECT_EQ(series_of_process("HROFFT"), PictureSeries::Hrofft);
  EXPECT_EQ(series_of_process("QVT Img"), PictureSeries::Qvt);
  // Process names are matched whole: "QVT File" begins like a known one and still names no series.
  EXPECT_FALSE(series_of_process("QVT File"));
}

TEST(VarigonPictureSeries, ChosenPictureGivesItsMonthAndSeries) {
  ChosenPicture capture = chosen_picture("/img/203103170705QVT.jpg");
  EXPECT_EQ(hhmm(capture.time), "2031-03-17 07:05");
  EXPECT_EQ(capture.kind.tag, "QVT");
  EXPECT_EQ(series_path(capture, at(2031, 3, 1, 0, 0)), "/img/203103010000QVT.jpg");
  ChosenPicture hrofft = chosen_picture("/img/HR2103170700.png");
  EXPECT_EQ(hhmm(hrofft.time), "2021-03-17 07:00") << "year 2000 + yy";
  EXPECT_EQ(hrofft.png_prefix, "/img/HR");
  EXPECT_EQ(series_path(hrofft, at(2021, 3, 31, 23, 50)), "/img/HR2103312350.png");
  // In turn: letters for the month, month 13, letters for the year, a name shorter than the 16
  // characters of time and extension, and an extension that is not read although the time is good.
  for (const char* name : {"/img/2031AB170705QVT.jpg", "/img/203113170705QVT.jpg",
                           "/img/HRxx03170700.png", "/img/QVT.jpg", "/img/203103170705QVT.bmp"})
    EXPECT_THROW(chosen_picture(name), PictureError) << name;
}

TEST(VarigonPictureSeries, SteppingStopsAtTheMonthsEdges) {
  ChosenPicture chosen = chosen_picture("/img/203103010000QVT.jpg");
  std::set<std::string> present = {"/img/203103091137QVT.jpg", "/img/203103311200QVT.jpg"};
  auto exists = [&](const std::string& path) { return present.count(path) > 0; };
  // Passes from 10:59 to 11:00 on the way, so the carry into the hour is tested as well.
  StepResult next = step_picture(chosen, at(2031, 3, 9, 10, 59), true, exists);
  EXPECT_EQ(next.path, "/img/203103091137QVT.jpg") << "from 10:59 on to the first picture there";
  // Starts on a picture that exists. Finding the edge shows that the starting minute is not looked
  // at, since no earlier picture is in the set.
  StepResult back = step_picture(chosen, at(2031, 3, 9, 11, 37), false, exists);
  EXPECT_EQ(back.edge, "Begin of Month");
  EXPECT_EQ(hhmm(back.time), "2031-03-01 00:00");
  EXPECT_EQ(step_picture(chosen, at(2031, 3, 1, 0, 0), false, exists).edge, "Begin of Month");
  // The picture at 12:00 on the 31st is the start and is passed over as well, so the search runs
  // out of the month.
  StepResult end = step_picture(chosen, at(2031, 3, 31, 12, 0), true, exists);
  EXPECT_EQ(end.edge, "End of Month");
  EXPECT_FALSE(end.path);
  // `exists` holds the set by reference, so it sees this name too. The step from 00:01 must still
  // try 00:00 of day 1 before it reports the edge.
  present.insert("/img/203103010000QVT.jpg");
  EXPECT_EQ(step_picture(chosen, at(2031, 3, 1, 0, 1), false, exists).path,
            "/img/203103010000QVT.jpg");
}

// The day log: the first picture of a day creates it, later ones append; a preview writes no
// line. The marked copy keeps the marks, beside the picture.
TEST(VarigonPictureCounting, DayLogAndMarkedCopies) {
  testing::ensure_application();
  TempFolder tool, images;
  ASSERT_FALSE(make_sub_folders(tool.path()));
  std::string one = images.file("203103090705QVT.jpg"), none = images.file("203103090715QVT.jpg");
  // One white vertical line, 30 pixels high on a dark ground, is the single echo that the count of
  // 1 below stands for. The second picture has the same ground without the line and must count 0.
  ASSERT_EQ(std::system(
                ("/usr/bin/convert -size 646x361 xc:'#282828' +antialias -fill white -stroke white "
                 "-draw 'line 300,100 300,129' -quality 95 '" +
                 one + "'")
                    .c_str()),
            0);
  ASSERT_EQ(std::system(
                ("/usr/bin/convert -size 646x361 xc:'#282828' -quality 95 '" + none + "'").c_str()),
            0);
  PictureCounting counting;
  CountSettings settings;
  settings.tool_folder = tool.path();
  settings.day_log = true;
  settings.marked_copy = true;
  ClockReading day = at(2031, 3, 9, 7, 5);
  PictureKind kind{".jpg", "QVT"};
  // The order of these calls is the order of the lines in the log, which is compared byte for byte
  // further down.
  EXPECT_EQ(counting.count(one, kind, settings, &day, true).count, 1);
  EXPECT_EQ(counting.count(none, kind, settings, &day, false).count, 0);
  // Passing no time makes this a preview. If it wrote a line, the log would no longer equal the
  // stored one.
  EXPECT_EQ(counting.count(one, kind, settings, nullptr, false).count, 1) << "a preview";
  EXPECT_EQ(day_log_path(tool.path(), day), tool.file("log/20310309-log.csv"));
  EXPECT_TRUE(testing::same_bytes(tool.file("log/20310309-log.csv"),
                                  testing::golden("day_log_20310309.csv")));

  std::string copy = images.file("203103090705QVTCP.jpg");
  EXPECT_EQ(marked_copy_path(one), copy);
  ASSERT_TRUE(std::filesystem::exists(copy));
  // settings.marked_copy is true for this picture too, but its count was called with false as the
  // last argument, and then no copy may appear.
  EXPECT_FALSE(std::filesystem::exists(images.file("203103090715QVTCP.jpg")));
  // djpeg reads the copy; its marker below the box is yellow, its one-pixel width blurred by the
  // JPEG's halved colour resolution (the background is grey 40).
  std::string pixel =
      testing::command_output("djpeg -pnm '" + copy +
                              "' | /usr/bin/convert - -format '%[fx:int(255*p{300,310}.r)] "
                              "%[fx:int(255*p{300,310}.g)] %[fx:int(255*p{300,310}.b)]' info:");
  // These starting values fail the colour check below, as 255 is not less than 0 - 60, so they
  // cannot pass for yellow.
  int red = 0, green = 0, blue = 255;
  ASSERT_EQ(std::sscanf(pixel.c_str(), "%d %d %d", &red, &green, &blue), 3) << pixel;
  // Yellow is strong red and green with little blue. The blurred marker keeps some blue, so blue
  // is only required to lie more than 60 below red; the grey ground, with equal channels, would
  // fail.
  EXPECT_TRUE(red > 200 && green > 200 && blue < red - 60) << pixel;
}

}  // namespace
}  // namespace varigon
