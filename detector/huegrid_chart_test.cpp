#include "huegrid_chart.h"

#include <gtest/gtest.h>

#include <string>

#include "color_array.h"

namespace qvt {
namespace {

const QRgb Grey = qRgb(128, 128, 128);
const QRgb Silver = qRgb(192, 192, 192);

std::string Hourly(const std::string& Lines) { return "Date\tHour\tMeteors\r\n" + Lines; }

QImage Chart(int Year, int Month, const std::string& HourlyText, int32_t* MaxColor = nullptr) {
  QImage picture;
  DrawEmptyZAVLColoredChart(picture, Year, Month);
  const int32_t max = DrawZAVLColoredChart(picture, Year, Month, ReadHourlyCounts(HourlyText));
  if (MaxColor != nullptr) *MaxColor = max;
  return picture;
}

// The cell of day d and hour h inside its grid lines: x 27..33, y 25..31 for day 1, hour 0.
bool CellIs(const QImage& Picture, int Day, int Hour, QRgb Colour) {
  const int x0 = 26 + 8 * (Day - 1);
  const int y0 = 24 + 8 * Hour;
  for (int y = y0 + 1; y <= y0 + 7; ++y) {
    for (int x = x0 + 1; x <= x0 + 7; ++x) {
      if (Picture.pixel(x, y) != Colour) return false;
    }
  }
  return true;
}

int VerticalGridLines(const QImage& Picture) {
  int lines = 0;
  for (int x = 1; x < 282; ++x) {  // inside the picture's frame, left of the scale
    bool line = true;
    for (int y = 25; y < 216 && line; ++y) line = Picture.pixel(x, y) == Grey;
    lines += line ? 1 : 0;
  }
  return lines;
}

TEST(QvtHuegrid, CellsColouredByTheirShareOfTheMonthsMaximum) {
  int32_t max = 0;
  const QImage picture = Chart(2031, 3,
                               Hourly("2031-03-02\t05\t  3\r\n"
                                      "2031-03-09\t07\t 12\r\n"
                                      "2030-03-09\t07\t999\r\n"  // another year's March
                                      "2031-04-01\t00\t500\r\n"),
                               &max);
  EXPECT_EQ(picture.size(), QSize(332, 249));
  EXPECT_EQ(max, 12);
  const auto& colours = ColorArray();
  // Round(3 / 12 × 255) = 64: RGB 25, 3, 106, inside x 34-41, y 64-71.
  EXPECT_EQ(colours[64], qRgb(25, 3, 106));
  EXPECT_TRUE(CellIs(picture, 2, 5, colours[64]));
  EXPECT_EQ(picture.pixel(34, 64), Grey);  // the cell's left and top edge are grid lines
  EXPECT_EQ(picture.pixel(41, 71), colours[64]);
  EXPECT_TRUE(CellIs(picture, 9, 7, colours[255]));
  EXPECT_EQ(picture.pixel(97, 87), colours[255]);
  // The March 2030 line is not drawn, and every other hour stays silver.
  int silver = 0;
  for (int d = 1; d <= 31; ++d) {
    for (int h = 0; h < 24; ++h) silver += CellIs(picture, d, h, Silver) ? 1 : 0;
  }
  EXPECT_EQ(silver, 31 * 24 - 2);
  EXPECT_EQ(VerticalGridLines(picture), 32);
  // The scale: index 255 at the top, 0 at the bottom, framed in grey.
  EXPECT_EQ(picture.pixel(290, 28), colours[255]);
  EXPECT_EQ(picture.pixel(290, 212), colours[0]);
  EXPECT_EQ(picture.pixel(282, 100), Grey);
  EXPECT_EQ(picture.pixel(298, 100), Grey);
}

TEST(QvtHuegrid, LaterLineOfAnHourPaintsOverTheEarlierOne) {
  const QImage picture = Chart(2031, 3,
                               Hourly("2031-03-09\t07\t 12\r\n"
                                      "2031-03-09\t07\t  6\r\n"));
  EXPECT_TRUE(CellIs(picture, 9, 7, ColorArray()[128]));  // Round(6 / 12 × 255) = 127.5 → 128
}

TEST(QvtHuegrid, HeaderOnlyFileGivesTheEmptyGridOfTheMonth) {
  int32_t max = -1;
  const QImage picture = Chart(2031, 3, Hourly(""), &max);
  EXPECT_EQ(max, 0);
  EXPECT_TRUE(CellIs(picture, 1, 0, Silver));
  EXPECT_TRUE(CellIs(picture, 31, 23, Silver));
  EXPECT_EQ(VerticalGridLines(picture), 32);
}

// The grid is that of the month drawn, whatever month the file's last line is of.
TEST(QvtHuegrid, MonthOf28DaysHas29VerticalLines) {
  const QImage picture = Chart(2031, 2,
                               Hourly("2031-02-28\t23\t  4\r\n"
                                      "2031-03-01\t00\t  7\r\n"));
  EXPECT_EQ(VerticalGridLines(picture), 29);
  EXPECT_EQ(picture.pixel(26, 100), Grey);
  EXPECT_EQ(picture.pixel(250, 100), Grey);
  EXPECT_EQ(picture.pixel(258, 100), qRgb(240, 240, 240));  // no day 29
  EXPECT_TRUE(CellIs(picture, 28, 23, ColorArray()[255]));
}

// A month whose hours all counted 0 shows them in the scale's lowest colour, not as missing.
TEST(QvtHuegrid, MonthOfNoDetectionsPaintsItsHoursInColourZero) {
  int32_t max = -1;
  const QImage picture = Chart(2031, 3,
                               Hourly("2031-03-09\t06\t  0\r\n"
                                      "2031-03-09\t07\t  0\r\n"),
                               &max);
  EXPECT_EQ(max, 0);
  EXPECT_TRUE(CellIs(picture, 9, 6, ColorArray()[0]));
  EXPECT_TRUE(CellIs(picture, 9, 7, ColorArray()[0]));
  EXPECT_TRUE(CellIs(picture, 9, 8, Silver));
}

TEST(QvtHuegrid, LinesThatDoNotReadAreSkipped) {
  const THourlyCounts counts = ReadHourlyCounts(
      "Date\tHour\tMeteors\r\n"
      "2031-03-09\t07\t  7\r\n"
      "2031-03-09\t7\t3\n"       // LF end, hour without its zero
      "2031-03-32\t07\t  7\r\n"  // no such day
      "2031-02-29\t07\t  7\r\n"  // not a leap year
      "2031-03-09\t24\t  7\r\n"  // no such hour
      "2031-03-09\t07\t -1\r\n"
      "2031-03-09\t07\t  x\r\n"
      "2031-03-09 07\t  7\r\n"
      "\r\n"
      "2031-03-09\t08\t  9");  // not yet ended: still being written
  ASSERT_EQ(counts.Lines.size(), 2u);
  EXPECT_EQ(counts.Lines[0].Count, 7);
  EXPECT_EQ(counts.Lines[1].Hour, 7);
  EXPECT_EQ(counts.Lines[1].Count, 3);
  EXPECT_EQ(counts.Skipped, 6);
  EXPECT_TRUE(ReadHourlyCounts("").Lines.empty());
}

TEST(QvtHuegrid, MonthFromTheFilePartOfTheName) {
  int year = 0;
  int month = 0;
  EXPECT_TRUE(MonthOfFileName("/station/QVT/data/203103.dat", year, month));
  EXPECT_EQ(year, 2031);
  EXPECT_EQ(month, 3);
  EXPECT_TRUE(MonthOfFileName("images\\20320110_col.dat", year, month));
  EXPECT_EQ(month, 1);
  EXPECT_FALSE(MonthOfFileName("/data/2031.dat", year, month));
  EXPECT_FALSE(MonthOfFileName("/data/203113.dat", year, month));
}

}  // namespace
}  // namespace qvt
