/*
 * Checks the texts of the three formatting functions against tables of width, flags and value. The
 * cases lie at the limits where the output changes form: prefix steps, minutes and hours, units
 * that no longer fit, exponent form, "#" and values that are not finite.
 */
#include "analyser/common/unit_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string WithUnit(int width, int flags, int kind, double value) {
  char text[128];
  // The buffer starts full of "#", so a NUL the formatter failed to write would show as a text
  // that is too long.
  std::memset(text, '#', sizeof(text));
  UTL_FormatValueWithUnit(text, width, flags, kind, value);
  EXPECT_LE(std::strlen(text), static_cast<size_t>(width)) << text;
  return text;
}

TEST(UnitFormat, ValuesWithPrefixAndUnit) {
  struct Case {
    int width;
    int flags;
    int kind;
    double value;
    const char* text;
  } cases[] = {
      {10, 5, UNIT_V, 0.00123, "1.230mV"},
      {10, 0x305, UNIT_V, 0.00123, "1.23 mV"},
      {10, 5, UNIT_dB, -12.5, "-12.50dB"},
      {10, 4, UNIT_V, 1e15, "1000TV"},
      {10, 4, UNIT_TIME_s, 7200, "2.00hrs"},
      {10, 4, UNIT_TIME_s, 90, "1.50min"},
      {10, 4, UNIT_TIME_s, 60, "60.0s"},
      {20, 0x107, UNIT_Hz, 10.1234e6, "10.1234 MHz"},
      {20, 0x304, UNIT_Hz, 1000, "1000 Hz"},  // the zeros of an integer are kept
      {20, 0x304, UNIT_Hz, 1500, "1.5 kHz"},
      {10, 5, UNIT_PERCENT, 0.5, "0.500%"},  // per cent takes no prefix
      {10, 5, UNIT_deg, 1234, " 1234\xB0"},  // the number field is padded
      {10, 4, UNIT_V, 0.0, "0.00V"},
      {10, 4, UNIT_V, 2e-18, "0.00V"},
      {10, 4, UNIT_V, 5e-16, "0.50fV"},
      {6, 5, UNIT_V, 0.00123, "1.230"},         // no room for prefix and unit
      {9, 5, UNIT_S_per_s, 0.00123, "1.230m"},  // the unit does not fit behind the prefix
      {8, 5, UNIT_dB, 123456789.0, "1.23e+08"},
      {3, 5, UNIT_dB, 123456789.0, "###"},
      {10, 5, UNIT_dB, -INFINITY, "-infdB"},
      {10, 5, UNIT_dB, NAN, "nandB"},
  };
  // The value is printed with a failure to tell the rows apart.
  for (const Case& c : cases) {
    EXPECT_EQ(WithUnit(c.width, c.flags, c.kind, c.value), c.text) << c.value;
  }
}

TEST(UnitFormat, FloatWithNameAlwaysTakesThePrefix) {
  char text[32];
  // 260 is 0x104: a number field of 4 characters and a blank, so 48000 becomes "48.0", blank, "k".
  UTL_FormatFloatWithName(text, 20, 260, "Samples", 48000);
  EXPECT_STREQ(text, "48.0 kSamples");
  // 262 is 0x106, a field of 6 characters: one digit, the point and 4 decimals.
  UTL_FormatFloatWithName(text, 20, 262, "Byte", 1.5e9);
  EXPECT_STREQ(text, "1.5000 GByte");
  // The unit is mere text here, so even "dB" gets a prefix.
  UTL_FormatFloatWithName(text, 20, 0x304, "dB", 2500);
  EXPECT_STREQ(text, "2.5 kdB");
}

TEST(UnitFormat, DoubleToWidth) {
  // The sign counts in the width, so -3.14159 has one decimal less than 3.14159. 9.99 in 2
  // characters has no room for decimals and rounds up to "10", and 123456 in 5 needs the exponent
  // form.
  struct Case {
    double value;
    int width;
    const char* text;
  } cases[] = {
      {3.14159, 6, "3.1416"}, {-3.14159, 6, "-3.142"}, {123.4, 3, "123"},
      {123456.0, 5, "1e+05"}, {-0.5, 5, "-0.50"},      {9.99, 2, "10"},
  };
  for (const Case& c : cases) {
    char text[32];
    UTL_FormatDoubleToWidth(c.value, text, c.width);
    EXPECT_STREQ(text, c.text) << c.value;
    EXPECT_LE(std::strlen(text), static_cast<size_t>(c.width));
  }
}

}  // namespace
