/*
 * Checks the pictures through the files they are saved to, and the upload picture also in memory.
 * PNG files are decoded by a Python script, pngcheck and QImage, and JPEG files by djpeg, so those
 * programs must be installed. The fixture month has a few known counts with a maximum of 23, from
 * which the expected colours and positions follow. The remaining tests cover when the JPEG files
 * are written and under which names.
 */
#include "datatool/month_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "datatool/count_colour.h"
#include "datatool/folders.h"
#include "datatool/huegrid_chart.h"
#include "datatool/test_support.h"
#include "platform/files/lock_holder.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;
using testing::command_output;

// Pixels of a PNG as decoded by testdata/png_pixels.py, in the order of `points`.
std::vector<Rgb> png_pixels(const std::string& path, const std::vector<std::pair<int, int>>& points,
                            int* width, int* height) {
  std::string command = "/usr/bin/python3 '" + std::string(STATION_SOURCE_DIR) +
                        "/datatool/testdata/png_pixels.py' '" + path + "'";
  // Each point becomes one "x,y" argument. The output is read as the width and height, then three
  // numbers per point in the same order.
  for (auto [x, y] : points) command += " " + std::to_string(x) + "," + std::to_string(y);
  int status = -1;
  std::istringstream out(command_output(command, &status));
  EXPECT_EQ(status, 0) << command;
  out >> *width >> *height;
  std::vector<Rgb> pixels;
  for (size_t i = 0; i < points.size(); ++i) {
    int r = -1, g = -1, b = -1;
    out >> r >> g >> b;
    pixels.push_back({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
  }
  return pixels;
}

// A month of a few counts on hours without data; its maximum is 23.
MonthTable fixture_month() {
  // A plain MonthTable starts with zeros, which are counts and have a colour of their own, so the
  // fixture starts from no data.
  MonthTable table = MonthTable::no_data();
  table.set(1, 0, 0);
  table.set(2, 5, 8);
  table.set(3, 10, 16);
  table.set(4, 11, 22);
  table.set(31, 23, 23);
  return table;
}

class VarigonMonthPictures : public ::testing::Test {
 protected:
  VarigonMonthPictures() { make_sub_folders(tool.path()); }
  // Members are constructed in the order of their declaration, so moving this below `pictures`
  // would create the pictures before the application exists.
  struct Application {
    Application() { testing::ensure_application(); }
  } application;  // before the pictures, whose texts need the fonts
  TempFolder tool;
  MonthPictures pictures;
  ObserverSettings observer = testing::sample_observer();
};

TEST_F(VarigonMonthPictures, ChartCellsAndScaleOnTheDecodedPng) {
  MonthTable table = fixture_month();
  ASSERT_EQ(chart_maximum(table), 23);
  // Not live: the chart is the only picture this test saves.
  pictures.redraw(table, 23, observer, read_clock(testing::fixed_clock(2031, 3, 3, 12, 0)), false,
                  "site");
  std::string path = pictures.save_chart_png(tool.path(), observer.name, 3, 2031);
  EXPECT_EQ(path, tool.file("img/Van_der_Berg_Smit_J__032031.png"));

  int status = -1;
  std::string check = command_output("pngcheck -v '" + path + "'", &status);
  EXPECT_EQ(status, 0) << check;
  EXPECT_NE(check.find("378 x 257 image, 24-bit RGB, non-interlaced"), std::string::npos) << check;

  // Day d, hour h covers x 10(d-1)+15 .. 10d+14 and y 10h+10 .. 10h+19, outlined in black.
  struct Cell {
    int day, hour;
    Rgb colour;
  };
  // The counts 0, 8, 16, 22 and 23 climb the scale from blue to red. Day 5 has no data, so its
  // cell is as black as its outline.
  const Cell cells[] = {{1, 0, {0, 67, 255}},  {2, 5, {71, 255, 241}}, {3, 10, {255, 227, 0}},
                        {4, 11, {255, 80, 0}}, {31, 23, {255, 0, 0}},  {5, 0, {0, 0, 0}}};
  std::vector<std::pair<int, int>> points;
  for (const Cell& c : cells) {
    // Day 3, hour 10 gives left 35 and top 110, so its coloured inside runs from (36, 111) to (43,
    // 118).
    int left = 10 * (c.day - 1) + 15, top = 10 * c.hour + 10;
    // Two opposite inner corners, then the middle of the left, right, top and bottom outline. The
    // checks below read the pixels in this order.
    points.insert(points.end(), {{left + 1, top + 1},
                                 {left + 8, top + 8},
                                 {left, top + 5},
                                 {left + 9, top + 5},
                                 {left + 5, top},
                                 {left + 5, top + 9}});
  }
  // The scale starts with the maximum at the top and falls by one per row, so rows 0, 12 and 23
  // show the colours of 23, 11 and 0.
  for (int hour : {0, 12, 23}) points.push_back({334, 10 * hour + 15});  // the colour scale
  points.push_back({200, 252});                                          // below the cells
  int width = 0, height = 0;
  std::vector<Rgb> pixels = png_pixels(path, points, &width, &height);
  EXPECT_EQ(width, 378);
  EXPECT_EQ(height, 257);
  const Rgb black{0, 0, 0};
  // One index runs through all 40 pixels: six for each of the six cells, three on the scale and
  // one below the cells. A point added above needs its check at the same place here.
  size_t i = 0;
  for (const Cell& c : cells) {
    EXPECT_EQ(pixels[i++], c.colour) << "first inner pixel of day " << c.day << " hour " << c.hour;
    EXPECT_EQ(pixels[i++], c.colour) << "last inner pixel";
    for (int side = 0; side < 4; ++side)
      EXPECT_EQ(pixels[i++], black) << "outline " << side << " of day " << c.day;
  }
  EXPECT_EQ(pixels[i++], count_colour(23, 23));
  EXPECT_EQ(pixels[i++], count_colour(11, 23));
  EXPECT_EQ(pixels[i++], (Rgb{0, 67, 255}));
  EXPECT_EQ(pixels[i++], (Rgb{255, 255, 255}));
}

// The whole chart as the program writes it equals the picture in memory, pixel for pixel.
TEST_F(VarigonMonthPictures, PngHoldsThePictureExactly) {
  pictures.redraw(fixture_month(), 23, observer,
                  read_clock(testing::fixed_clock(2031, 3, 3, 12, 0)), false, "");
  std::string path = pictures.save_chart_png(tool.path(), observer.name, 3, 2031);
  QImage decoded(QString::fromStdString(path));
  ASSERT_FALSE(decoded.isNull());
  // QImage treats pictures of different formats as unequal, so both are brought to one format and
  // only the pixels are compared.
  EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB888),
            pictures.chart().convertToFormat(QImage::Format_RGB888));
}

// A decoded picture as rows from top to bottom, three bytes per pixel with no padding between
// rows.
struct Ppm {
  int width = 0, height = 0;
  std::string pixels;  // RGB bytes
  Rgb at(int x, int y) const {
    // In a picture 700 pixels wide, (224, 160) starts at byte 3 * (160 * 700 + 224) = 336672.
    size_t i = 3 * (static_cast<size_t>(y) * width + x);
    return {static_cast<uint8_t>(pixels[i]), static_cast<uint8_t>(pixels[i + 1]),
            static_cast<uint8_t>(pixels[i + 2])};
  }
};

// Has djpeg decode the file to a binary PPM on its standard output, then splits that into the text
// header and the pixel bytes.
Ppm djpeg(const std::string& path) {
  int status = -1;
  std::string out = command_output("djpeg -pnm '" + path + "'", &status);
  EXPECT_EQ(status, 0);
  Ppm ppm;
  std::istringstream header(out);
  std::string magic;
  int depth = 0;
  header >> magic >> ppm.width >> ppm.height >> depth;
  EXPECT_EQ(magic, "P6");
  // A single whitespace byte separates the depth from the pixels, hence the + 1. The pixels are
  // cut out by position because >> would skip bytes that happen to look like blanks.
  ppm.pixels = out.substr(static_cast<size_t>(header.tellg()) + 1);
  EXPECT_EQ(ppm.pixels.size(), 3u * ppm.width * ppm.height);
  return ppm;
}

void expect_near(Rgb seen, Rgb wanted, const char* what) {
  // JPEG is lossy, so each channel may be off by up to 24: a wanted 255 accepts 231 and above.
  auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
  EXPECT_TRUE(near(seen.red, wanted.red) && near(seen.green, wanted.green) &&
              near(seen.blue, wanted.blue))
      << what << ": " << int(seen.red) << " " << int(seen.green) << " " << int(seen.blue);
}

TEST_F(VarigonMonthPictures, UploadJpegDecodedByDjpeg) {
  ClockReading day_3 = read_clock(testing::fixed_clock(2031, 3, 3, 12, 30));
  pictures.redraw(fixture_month(), 23, observer, day_3, true, "https://bulletin.example/");
  JpegsWritten written =
      pictures.save_upload_jpegs(tool.path(), observer.name, 3, 2031, day_3, false);
  EXPECT_EQ(written.month_jpeg, tool.file("img/Van_der_Berg_Smit_J__032031.jpg"));
  EXPECT_TRUE(written.month_jpeg_written);
  // Minute 30 lies within the daily copy's minutes, so it is the switch being off that prevents
  // one.
  EXPECT_FALSE(written.daily_jpeg);
  Ppm ppm = djpeg(written.month_jpeg);
  EXPECT_EQ(ppm.width, 700);
  EXPECT_EQ(ppm.height, 220);
  // Day 3 has 16 echoes at 10 h, its maximum: one blue bar from y = 120 to 204 at x 221..228.
  expect_near(ppm.at(224, 160), {0, 0, 255}, "the bar of 10 h");
  expect_near(ppm.at(300, 160), {255, 255, 255}, "the histogram's empty frame");
  // The small chart: day 3, hour 10 is the 8-pixel cell at x 423..430, y 95..102.
  expect_near(ppm.at(426, 98), {255, 227, 0}, "small chart cell");
  expect_near(ppm.at(661, 19), {255, 0, 0}, "top of the colour scale");
}

// The blue "Hourly count histogram" stands left of the histogram's frame and above its "0",
// whatever the width of the font: on a day without bars every blue pixel is the label's.
TEST_F(VarigonMonthPictures, HistogramLabelStaysInItsBox) {
  // The fixture month has no counts on day 9, so its histogram has no blue bars to be mistaken for
  // the label.
  ClockReading day_9 = read_clock(testing::fixed_clock(2031, 3, 9, 12, 30));
  pictures.redraw(fixture_month(), 23, observer, day_9, true, "https://bulletin.example/");
  QImage picture = pictures.upload();
  // Starts empty and grows by each blue pixel found, ending as the smallest rectangle that holds
  // them all.
  QRect label;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) == qRgb(0, 0, 255)) label |= QRect(x, y, 1, 1);
  ASSERT_FALSE(label.isEmpty()) << "the label is drawn";
  EXPECT_GE(label.left(), 3);
  EXPECT_GE(label.top(), 170);
  // QRect::right() is the last column inside the rectangle, so the label may reach x 119 but not
  // the frame's line at 120.
  EXPECT_LT(label.right(), 120) << "left of the frame";
  EXPECT_LT(label.bottom(), 200) << "above the frame's 0";
  // An unbroken black line shows that the label has not been painted over the frame.
  for (int y = 110; y < 206; ++y)
    EXPECT_EQ(picture.pixel(120, y), qRgb(0, 0, 0)) << "the frame's left side at " << y;
}

// The day's copy is written in minutes 11 to 58 when the switch is on, under its own name; the
// month's JPEG, the one that is sent, always keeps its name.
TEST_F(VarigonMonthPictures, DailyJpegOnlyInItsMinutesAndUnderItsOwnName) {
  // One redraw serves all the cases, since saving does not change the pictures.
  pictures.redraw(fixture_month(), 23, observer,
                  read_clock(testing::fixed_clock(2031, 3, 3, 12, 5)), true, "");
  struct Case {
    int minute;
    bool every_day, daily;
  };
  // Minutes 5 and 59 fall on either side of the allowed range. The two cases at minute 30 differ
  // only in the switch.
  for (Case c : {Case{5, true, false}, Case{30, true, true}, Case{59, true, false},
                 Case{30, false, false}}) {
    // Without a fresh folder, the copy written at minute 30 would still be there when minute 59
    // expects none.
    std::filesystem::remove_all(tool.file("img"));
    std::filesystem::create_directory(tool.file("img"));
    ClockReading now = read_clock(testing::fixed_clock(2031, 3, 3, 12, c.minute));
    JpegsWritten written =
        pictures.save_upload_jpegs(tool.path(), observer.name, 3, 2031, now, c.every_day);
    EXPECT_TRUE(std::filesystem::exists(tool.file("img/Van_der_Berg_Smit_J__032031.jpg")))
        << c.minute;
    EXPECT_EQ(std::filesystem::exists(tool.file("img/Van_der_Berg_Smit_J__20310303.jpg")), c.daily)
        << c.minute;
    EXPECT_EQ(written.daily_jpeg.has_value(), c.daily);
  }
}

TEST_F(VarigonMonthPictures, JpegInUseIsKept) {
  std::string path = tool.file("img/Van_der_Berg_Smit_J__032031.jpg");
  // This text is no JPEG, so any write to the file would show in the comparison below.
  platform::files::write_file_atomically(path, "being sent");
  platform::files::LockHolder reader(path, false);
  ClockReading now = read_clock(testing::fixed_clock(2031, 3, 3, 12, 5));
  JpegsWritten written =
      pictures.save_upload_jpegs(tool.path(), observer.name, 3, 2031, now, false);
  EXPECT_FALSE(written.month_jpeg_written);
  EXPECT_EQ(platform::files::read_whole_file(path), "being sent");
  reader.release();
  // The same call now writes the file, which shows that the lock alone held it back. Nothing was
  // redrawn, so the picture saved is the white one from the constructor.
  EXPECT_TRUE(pictures.save_upload_jpegs(tool.path(), observer.name, 3, 2031, now, false)
                  .month_jpeg_written);
}

}  // namespace
}  // namespace varigon
