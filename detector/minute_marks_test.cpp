#include "minute_marks.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

TDateTime At(int Hour, int Minute, int Second) {
  return EncodeDateTime(2031, 3, 9, Hour, Minute, Second);
}

// Started at 10:17:30: marks at 10:18, 10:19, ... and at 11:17 too; none in the start's minute.
TEST(QvtMinuteMarks, EveryNewMinuteButTheStartsOwn) {
  const TDateTime start = At(10, 17, 30);
  int32_t last = -1;
  struct Step {
    TDateTime Now;
    bool Due;
  };
  const Step steps[] = {
      {At(10, 17, 31), false}, {At(10, 17, 59), false}, {At(10, 18, 0), true},
      {At(10, 18, 1), false},  {At(10, 19, 2), true},   {At(11, 16, 59), true},
      {At(11, 17, 0), true},   {At(11, 17, 30), false}, {At(11, 18, 0), true},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(MinuteMarkDue(step.Now, start, last), step.Due) << FormatDateTime(step.Now);
  }
  EXPECT_EQ(last, 18);
}

TEST(QvtMinuteMarks, DottedLineAndTimeAtTheRightEdge) {
  QImage image(587, 300, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  DrawMinuteMark(image, At(7, 6, 1));
  const QRgb white = qRgb(255, 255, 255);
  // Strokes from rows 300, 292, ... upwards: three pixels of every eight.
  for (int y : {299, 298, 292, 291, 290, 4, 3, 2}) EXPECT_EQ(image.pixel(585, y), white) << y;
  for (int y : {297, 293, 289, 285, 5, 1, 0}) EXPECT_NE(image.pixel(585, y), white) << y;
  EXPECT_NE(image.pixel(586, 299), white);
  // The time, read upwards from the bottom, in the columns left of the line.
  int textPixels = 0;
  for (int x = 560; x < 585; ++x) {
    for (int y = 0; y < 300; ++y) {
      if (qRed(image.pixel(x, y)) > 128) {
        ++textPixels;
        EXPECT_GE(x, 572);
        EXPECT_GE(y, 230);  // "hh:mm:ss" is about 50 pixels long
      }
    }
  }
  EXPECT_GT(textPixels, 60);
}

}  // namespace
}  // namespace qvt
