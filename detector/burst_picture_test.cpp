#include "burst_picture.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

TImageZone Zone(double FPeak, const std::string& Duration) {
  return {.SpectroWidth = 587,
          .SpectroHeight = 300,
          .SpectroWidthDuration = 600,
          .FMin = 600,
          .FMax = 800,
          .FPeak = FPeak,
          .Span = 66,  // Round(200 × 0.33)
          .WaitTime = 120,
          .StartDateTimeStr = "2031-03-09 07:05:33",
          .StoNStr = "23.4",
          .DurationStr = Duration};
}

TEST(QvtBurstPicture, CutAroundTheEchoOfTheLastTwoMinutes) {
  struct Case {
    double FPeak;
    const char* Duration;
    int XStart, XEnd, YStart, YEnd;
  };
  const Case cases[] = {
      // half = Round(587 × 1.5 / 600) = 1; Round(0.8 × 587) = 470; peak row 150, 99 rows.
      {700, " 3.0", 469, 586, 101, 199},
      {700, "12.3", 464, 581, 101, 199},  // half = Round(6.017) = 6
      {700, "x", 470, 587, 101, 199},     // not a number: 0 s
      {800, " 3.0", 469, 586, 0, 49},     // the peak at FMax: the cut's upper half only
      {600, " 3.0", 469, 586, 251, 300},
  };
  for (const Case& c : cases) {
    const TZoneCut cut = ZoneCut(Zone(c.FPeak, c.Duration));
    EXPECT_EQ(cut.XStart, c.XStart) << c.FPeak << c.Duration;
    EXPECT_EQ(cut.XEnd, c.XEnd) << c.FPeak << c.Duration;
    EXPECT_EQ(cut.YStart, c.YStart) << c.FPeak << c.Duration;
    EXPECT_EQ(cut.YEnd, c.YEnd) << c.FPeak << c.Duration;
  }
}

TEST(QvtBurstPicture, CutEnlargedByHalfWithItsCaption) {
  QImage spectrogram(587, 300, QImage::Format_RGB32);
  for (int x = 0; x < 587; ++x) {
    for (int y = 0; y < 300; ++y) spectrogram.setPixel(x, y, qRgb(0, x % 256, y % 256));
  }
  const QImage zoom = ZoomedBurstPicture(spectrogram, Zone(700, " 3.0"));
  ASSERT_EQ(zoom.size(), QSize(176, 147));  // 117 × 98 enlarged, 175.5 rounded to the even 176
  // Below the caption the cut's pixels, each 1.5 times: the last row is the cut's row 197.
  EXPECT_EQ(zoom.pixel(0, 146), spectrogram.pixel(469, 198));
  EXPECT_EQ(zoom.pixel(175, 146), spectrogram.pixel(585, 198));
  EXPECT_EQ(zoom.pixel(0, 40), spectrogram.pixel(469, 101 + 26));
  // The caption's white background at the top, centred.
  EXPECT_EQ(zoom.pixel(88, 5), qRgb(255, 255, 255));
  EXPECT_NE(zoom.pixel(1, 5), qRgb(255, 255, 255));
}

// A peak far outside the band shown leaves nothing to cut.
TEST(QvtBurstPicture, PeakOutsideTheBandGivesNoPicture) {
  const QImage spectrogram(587, 300, QImage::Format_RGB32);
  EXPECT_TRUE(ZoneCut(Zone(1000, " 3.0")).Empty());
  EXPECT_TRUE(ZoomedBurstPicture(spectrogram, Zone(1000, " 3.0")).isNull());
  EXPECT_TRUE(ZoomedBurstPicture(spectrogram, Zone(400, " 3.0")).isNull());
}

}  // namespace
}  // namespace qvt
