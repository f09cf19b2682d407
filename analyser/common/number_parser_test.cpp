/*
 * Runs tables of texts through the number readers and compares the value and the number of
 * characters consumed. The count shows whether a failed read left the cursor where it was and
 * whether a successful one stopped at the right character.
 */
#include "analyser/common/number_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct IntCase {
  const char* text;
  int value;
  int consumed;
};

TEST(StrToIntChecked, SkipsBlanksAndReadsASign) {
  // Twenty nines do not fit into int64_t, so that case depends on the cap applied while reading;
  // "-2147483648" is the lowest value that needs no clamping.
  for (const IntCase& c :
       {IntCase{"  +12x", 12, 5}, IntCase{"-7", -7, 2}, IntCase{"x", 0, 0}, IntCase{" -", 0, 0},
        IntCase{"99999999999", INT_MAX, 11}, IntCase{"-2147483648", INT_MIN, 11},
        IntCase{"-99999999999999999999", INT_MIN, 21}}) {
    // Starts at 1 so that a stored 0 can be told from a variable that was not touched.
    int value = 1;
    EXPECT_EQ(StrToIntChecked(c.text, &value), c.consumed) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  EXPECT_EQ(StrToIntChecked(nullptr, nullptr), 0);
  EXPECT_EQ(StrToIntOrZero("  33 "), 33);
  EXPECT_EQ(StrToIntOrZero("abc"), 0);
}

// Unlike StrToIntChecked, this reader takes neither " 5" nor "+5", and "-x" must not consume its
// sign.
TEST(ParseSignedInt, NoBlanksNoPlus) {
  for (const IntCase& c : {IntCase{"-12,", -12, 3}, IntCase{"34", 34, 2}, IntCase{" 5", 0, 0},
                           IntCase{"+5", 0, 0}, IntCase{"-x", 0, 0}}) {
    const char* cursor = c.text;
    EXPECT_EQ(ParseSignedInt(&cursor), c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
  }
}

TEST(UTL_ParseInteger, ReadsDecimalOrHexWithinTheDigitLimit) {
  struct Case {
    const char* text;
    int maximumDigits;
    int value;
    int consumed;
  };
  // "0xg" consumes one character, the decimal 0 before the "x". "0xFFFFFFFF" is a bit pattern and
  // so gives -1, where a decimal value of that size would be held at INT_MAX.
  for (const Case& c : {Case{"0x1f", 8, 31, 4}, Case{"0x1F", 8, 31, 4}, Case{" \t-0x10", 8, -16, 7},
                        Case{"2023-12", 4, 2023, 4}, Case{"123456", 2, 12, 2}, Case{"+07", 2, 7, 3},
                        Case{"0xg", 8, 0, 1}, Case{"0xFFFFFFFF", 8, -1, 10}, Case{"x12", 4, 0, 0},
                        Case{" ", 4, 0, 0}}) {
    const char* cursor = c.text;
    EXPECT_EQ(UTL_ParseInteger(&cursor, c.maximumDigits), c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
  }
}

TEST(ParseHexDigits, StopsAtTheLimitOrAnotherCharacter) {
  const char* text = "1aFz";
  const char* cursor = text;
  EXPECT_EQ(ParseHexDigits(&cursor, 8), 0x1AFu);
  EXPECT_EQ(cursor, text + 3);
  cursor = text;
  // The limit stops the read before "F", although it is a valid digit.
  EXPECT_EQ(ParseHexDigits(&cursor, 2), 0x1Au);
  EXPECT_EQ(cursor, text + 2);
}

TEST(ParseFloatWithPoint, ReadsThePointGivenAndALimitedExponent) {
  struct Case {
    const char* text;
    char point;
    double value;
    int consumed;
  };
  // The last text has more than 40 places behind the point and still keeps its digits 12345,
  // because leading zeros are not stored. In "-0,25" the comma counts as the point since the case
  // passes it.
  for (const Case& c :
       {Case{" 12.5;", '.', 12.5, 5}, Case{"-0,25", ',', -0.25, 5}, Case{"1.5e3x", '.', 1500.0, 5},
        Case{"2E+2", '.', 200.0, 4}, Case{"2e-3", '.', 0.002, 4}, Case{"1e200", '.', 1.0, 5},
        Case{"3e", '.', 3.0, 1}, Case{".5", '.', 0.5, 2}, Case{"7.", '.', 7.0, 2},
        Case{"-.", '.', 0.0, 0}, Case{"abc", '.', 0.0, 0}, Case{"0.1", '.', 0.1, 3},
        Case{"123456789012345678901234567890", '.', 1.2345678901234568e29, 30},
        Case{"0.000000000000000000000000000000000000000000012345", '.', 1.2345e-44, 50}}) {
    const char* cursor = c.text;
    // Allows a few units in the last place, not exact equality.
    EXPECT_DOUBLE_EQ(ParseFloatWithPoint(&cursor, c.point), c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
  }
}

}  // namespace
