/*
 * Checks the fading arithmetic on bitmaps of one or two pixels a side, and that unsupported
 * formats, divisors below 1 and a null bitmap are left alone.
 */
#include "analyser/common/fade_bitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(FadeBitmap, StepsTowardTheColourIn24And32BitBitmaps) {
  T_Bitmap white(2, 2, BITMAP_FORMAT);
  white.fill(qRgb(255, 255, 255));
  FadeBitmapToColor(&white, 4, 0, 0, 0);
  EXPECT_EQ(white.pixel(1, 1) & 0xFFFFFF, qRgb(191, 191, 191) & 0xFFFFFF);  // 255 - 63 - 1

  // This format stores red first. With red and blue targets exchanged, red would become 10 - 0 - 1
  // = 9 and not 104.
  T_Bitmap rgb(1, 1, QImage::Format_RGB888);
  rgb.setPixel(0, 0, qRgb(10, 100, 200));
  FadeBitmapToColor(&rgb, 2, 200, 100, 10);
  // 10 - (10 - 200) / 2 - 1 = 104; 100 - 0 - 1 = 99; 200 - 95 - 1 = 104
  EXPECT_EQ(rgb.pixel(0, 0) & 0xFFFFFF, qRgb(104, 99, 104) & 0xFFFFFF);

  T_Bitmap dark(1, 1, BITMAP_FORMAT);
  dark.fill(qRgb(0, 1, 2));
  FadeBitmapToColor(&dark, 32, 0, 0, 0);
  EXPECT_EQ(dark.pixel(0, 0) & 0xFFFFFF, qRgb(0, 0, 1) & 0xFFFFFF);  // not below 0

  // Repeated steps settle about one divisor-width below the target.
  T_Bitmap settle(1, 1, BITMAP_FORMAT);
  settle.fill(qRgb(0, 0, 0));
  // Coming from below, a byte stops where (200 - c) / 8 is 1, which holds for c from 185 to 192;
  // the bounds below enclose that range.
  for (int i = 0; i < 200; ++i) FadeBitmapToColor(&settle, 8, 200, 200, 200);
  EXPECT_GE(qRed(settle.pixel(0, 0)), 200 - 2 * 8);
  EXPECT_LE(qRed(settle.pixel(0, 0)), 200 - 8);
}

TEST(FadeBitmap, OtherBitmapsAndDivisorsChangeNothing) {
  T_Bitmap sixteen(2, 2, QImage::Format_RGB16);
  sixteen.fill(qRgb(255, 255, 255));
  T_Bitmap before = sixteen;
  FadeBitmapToColor(&sixteen, 4, 0, 0, 0);
  EXPECT_EQ(sixteen, before);

  T_Bitmap white(2, 2, BITMAP_FORMAT);
  white.fill(qRgb(255, 255, 255));
  before = white;
  FadeBitmapToColor(&white, 0, 0, 0, 0);
  FadeBitmapToColor(&white, -3, 0, 0, 0);
  EXPECT_EQ(white, before);
  FadeBitmapToColor(nullptr, 4, 0, 0, 0);
}

}  // namespace
