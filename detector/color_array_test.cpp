#include "color_array.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

TEST(QvtColorArray, AnchorsAndInterpolation) {
  struct Case {
    int Index, R, G, B;
  };
  const Case cases[] = {
      {0, 4, 4, 9},
      {16, 3, 3, 44},
      {48, 0, 3, 98},
      {64, 25, 3, 106},
      {128, 140, 39, 82},
      {192, 254, 168, 4},
      {240, 252, 246, 123},
      {255, 253, 254, 254},
      // Halfway between 0 and 16: 3.5, 3.5, 26.5 round to the even 4, 4, 26.
      {8, 4, 4, 26},
      // A third of the way from 240 to 255: 252.33, 248.67, 166.67.
      {245, 252, 249, 167},
  };
  const auto& colors = ColorArray();
  for (const Case& c : cases) {
    EXPECT_EQ(qRed(colors[c.Index]), c.R) << c.Index;
    EXPECT_EQ(qGreen(colors[c.Index]), c.G) << c.Index;
    EXPECT_EQ(qBlue(colors[c.Index]), c.B) << c.Index;
    EXPECT_EQ(qAlpha(colors[c.Index]), 255) << c.Index;
  }
}

TEST(QvtColorArray, BrightnessNeverFalls) {
  const auto& colors = ColorArray();
  for (int i = 1; i < 256; ++i) {
    EXPECT_GE(qGray(colors[i]) + 1, qGray(colors[i - 1])) << i;  // one step of rounding at most
  }
  EXPECT_GT(qGray(colors[255]), qGray(colors[0]) + 200);
}

}  // namespace
}  // namespace qvt
