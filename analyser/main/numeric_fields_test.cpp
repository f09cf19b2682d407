// Numbers written into and read from the frequency fields: the field width, the rounding, digit
// groups, SI letters, the decimal comma, and the power of ten of the digit at the caret.
#include "analyser/main/numeric_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumericFields, WrittenRightAlignedRoundedAndGrouped) {
  const struct {
    double value;
    int decimals;
    char group;
    const char* text;
  } cases[] = {
      {1234567.891, 2, ' ', " 1 234 567.89"},  // the field of 13 characters
      {0.4, 0, 0, "         0"},               // 0.499 rounding: down
      {0.6, 0, 0, "         1"},               //   and up
      {-12.5, 1, 0, "       -12.5"},
      {999.9996, 3, ',', "     1,000.000"},  // the carry reaches the integer digits
      {1234567, 0, 0, "   1234567"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumericEditText(c.value, c.decimals, c.group), c.text) << c.value;
  }
}

TEST(NumericFields, ReadWithLettersCommaAndGroups) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1k5", 1500},
      {"-2.5M", -2500000},
      {"10m", 0.01},
      {"7,1M", 7100000},    // a comma without a point is the decimal point
      {"1,234.5", 1234.5},  // with a point it is a group separator
      {" 1 234 567.89", 1234567.89},
      {"3u", 3e-6},
      {"1.5G", 1.5e9},
      {"", 0},
  };
  for (const auto& c : cases) {
    int power = 0;
    EXPECT_DOUBLE_EQ(ParseNumericEditText(c.text, 0, &power), c.value) << c.text;
  }
}

TEST(NumericFields, TheCaretPicksTheDigitTheStepChanges) {
  int power = 99;
  ParseNumericEditText("1234.5", 3, &power);  // before the units digit
  EXPECT_EQ(power, 0);
  ParseNumericEditText("2.5M", 0, &power);  // before the 2
  EXPECT_EQ(power, 6);
  ParseNumericEditText("1k5", 0, &power);
  EXPECT_EQ(power, 3);
  // Written with the caret on a digit, read back with the step of that digit.
  const std::string text = FormatNumericEditText(1234567.89, 2, ' ');
  for (int caret = 1; caret <= 7; ++caret) {
    const int index = NumericEditCaretIndex(text, caret);
    EXPECT_DOUBLE_EQ(ParseNumericEditText(text, index, &power), 1234567.89);
    EXPECT_EQ(power, caret - 1) << "caret " << caret << " at " << index;
  }
  EXPECT_EQ(NumericEditCaretIndex(text, 0), static_cast<int>(text.find('.')));
  EXPECT_EQ(NumericEditCaretIndex(text, -1), static_cast<int>(text.size()) - 1);
  EXPECT_EQ(NumericEditCaretIndex(text, -5), static_cast<int>(text.size()) - 1) << "at most there";
  EXPECT_EQ(NumericEditCaretIndex("   12", -3), 4) << "no point: a negative caret counts as 0";
}

}  // namespace
