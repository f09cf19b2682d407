/*
 * Checks the contrast threshold on both sides, names from the table, the hexadecimal form and the
 * component split.
 */
#include "analyser/common/colour_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourNames, ContrastNamesAndComponents) {
  EXPECT_EQ(GetContrastColor(0x366464), 0xFFFFFFu);  // 100 + 100 + 54 = 254
  EXPECT_EQ(GetContrastColor(0x376464), 0x000000u);  // 255
  // Red is the low byte but is printed first, so the byte order turns round.
  EXPECT_STREQ(ColorToName(0x123456), "#563412");
  EXPECT_STREQ(ColorToName(0x0000FF), "Red");
  EXPECT_STREQ(ColorToName(0xFF0000), "Blue");
  EXPECT_STREQ(ColorToName(0xC0C0C0), "LtGray");
  EXPECT_STREQ(ColorToName(0xFF80FF), "Pink");
  int red = 0, green = 0, blue = 0;
  SplitRGB(0x123456, &red, &green, &blue);
  EXPECT_EQ(red, 0x56);
  EXPECT_EQ(green, 0x34);
  EXPECT_EQ(blue, 0x12);
  // Null outputs must be skipped without a write.
  SplitRGB(0x123456, nullptr, &green, nullptr);
}

}  // namespace
