// Numbers and times written by patterns, and time tags in file names.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/float_pattern.h"

namespace {

// The size handed on may be smaller than the real buffer, which lets a test cut the text. An error
// is returned as words because the buffer may then be unwritten.
std::string Format(const char* pattern, double x, int size = 64) {
  char text[600];
  const int n = CLI_FormatNumber(pattern, x, text, size);
  return n < 0 ? "error " + std::to_string(n) : std::string(text);
}

// Calls the number writer directly. Through CLI_FormatNumber, patterns that begin with a quote and
// the empty pattern would be replaced by "##0.#" and never be tested.
std::string Pattern(const char* pattern, double x) {
  char text[600];
  FormatFloatPattern(pattern, x, text, sizeof text);
  return text;
}

TEST(NumberFormatTest, PatternKinds) {
  // "s.ss" and "str(" share their first letter but differ in kind, and the capital "H" is no time
  // letter.
  const struct {
    const char* pattern;
    int kind;
  } cases[] = {{"##0.#", 1},         {"0.00", 1}, {"+#.##", 1}, {".0", 1},  {"YYYY-MM-DD", 2},
               {"hh:mm", 2},         {"D.M.", 2}, {"s.ss", 2},  {"Mmm", 2}, {"mm:ss", 2},
               {"str(\"#\", x)", 3}, {"abc", 0},  {"", 0},      {"H", 0},   {nullptr, 0}};
  // A null pattern is named in words because a null char pointer must not be streamed.
  for (const auto& c : cases)
    EXPECT_EQ(CLI_FormatKind(c.pattern), c.kind) << (c.pattern ? c.pattern : "null");
}

TEST(NumberFormatTest, NumbersDatesAndOtherPatterns) {
  // The 2.675 row needs care when the rounding is changed: the nearest double lies slightly below
  // 2.675, yet 2.68 is expected. Fractions of a second are cut and not rounded, so 30.75 s by
  // "ss.s" gives 30.7. Without a leading '+', a negative value that rounds to zero loses its sign,
  // unlike -0.01 by "+0.0".
  const struct {
    const char* pattern;
    double x;
    const char* text;
  } cases[] = {
      {"##0.#", 3.14159, "3.1"},
      {"+#.##", 2.5, "+2.5"},
      {"+#.##", -2.5, "-2.5"},
      {"+0.0", 0, "+0.0"},
      {"+0.0", -0.01, "-0.0"},  // the sign follows the value, not the digits
      {"abc", 7.25, "7.3"},
      {"str(\"0.000\", x)", 7.25, "7.3"},
      {"", 7.25, "7.3"},
      {"####0.###", 12345.6789, "12345.679"},
      {"###0.###", -0.0004, "0"},
      {"#0.##", 2.675, "2.68"},
      {"YYYY-MM-DD", 0, "1970-01-01"},
      {"YYYY-MM-DD hh:mm:ss", 983801250, "2001-03-05 14:07:30"},
      {"hh:mm:ss.s", 983801250.75, "14:07:30.7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.pattern, c.x), c.text) << c.pattern;
  EXPECT_EQ(Format("##0.#", 1, 1), "error -19");
  EXPECT_EQ(Format("##0.###", 123.456, 5), "123.");  // cut to the size
  // The result counts what was written, here "123", and not the five digits the number has, as
  // snprintf would.
  char text[4];
  EXPECT_EQ(CLI_FormatNumber("0", 12345, text, sizeof text), 3);
}

TEST(NumberFormatTest, OtherDecimalCharacter) {
  char text[32];
  EXPECT_EQ(CLI_FormatNumberWithDecimalChar("##0.#", ',', 12.5, text, sizeof text), 4);
  EXPECT_STREQ(text, "12,5");
  CLI_FormatNumberWithDecimalChar("##0.#", ',', -12.5, text, sizeof text);
  EXPECT_STREQ(text, "-12,5");
  CLI_FormatNumberWithDecimalChar("+0.00", ',', 3, text, sizeof text);
  EXPECT_STREQ(text, "+3,00");
  CLI_FormatNumberWithDecimalChar("#,##0.0", ';', 1234.5, text, sizeof text);
  EXPECT_STREQ(text, "1;234.5");  // only the character right behind the leading digits
  // The digits end at the colon, which is not a decimal character, so the time stays as it is.
  CLI_FormatNumberWithDecimalChar("hh:mm", ',', 3600, text, sizeof text);
  EXPECT_STREQ(text, "01:00");
  EXPECT_EQ(CLI_FormatNumberWithDecimalChar("0", ',', 1, text, 1), CLI_FORMAT_ERR_STRING_TOO_LONG);
}

TEST(NumberFormatTest, TimeTagsInFileNames) {
  const double t = 983801250;  // 2001-03-05 14:07:30 UTC
  char text[64];
  CLI_ExpandTimeTags("rec_<YYYYMMDD>_<hhmm>.wav", text, sizeof text, t);
  EXPECT_STREQ(text, "rec_20010305_1407.wav");
  CLI_ExpandTimeTags("a<b", text, sizeof text, t);
  EXPECT_STREQ(text, "a<b");
  // The first tag is closed and becomes the hour; the second has no '>' behind it and is copied.
  CLI_ExpandTimeTags("<hh>h<mm", text, sizeof text, t);
  EXPECT_STREQ(text, "14h<mm");
  CLI_ExpandTimeTags("x<>y", text, sizeof text, t);
  EXPECT_STREQ(text, "xy");
  // The pattern has 21 characters and needs size 22. At size 21 it is copied, cut to 19
  // characters, although the 19 characters of the expanded time would have fitted.
  CLI_ExpandTimeTags("<YYYY-MM-DD hh:mm:ss>", text, 21, t);
  EXPECT_STREQ(text, "<YYYY-MM-DD hh:mm:s");  // a pattern that does not fit is not expanded
  CLI_ExpandTimeTags("<YYYY-MM-DD hh:mm:ss>", text, 22, t);
  EXPECT_STREQ(text, "2001-03-05 14:07:30");
  CLI_ExpandTimeTags("abcdefghij", text, 10, t);
  EXPECT_STREQ(text, "abcdefgh");  // a pattern that does not fit is cut to size - 2
  // Nine characters and the NUL fill the size exactly, so nothing is cut; one character more drops
  // the text to eight.
  CLI_ExpandTimeTags("abcdefghi", text, 10, t);
  EXPECT_STREQ(text, "abcdefghi");
}

TEST(NumberFormatTest, FloatPatternRules) {
  const double inf = std::numeric_limits<double>::infinity();
  // Some rows depend on the order of rounding and choosing. 0.04 rounds to zero in the first
  // section and therefore uses the third, "zero". 9.999 with two decimals rounds up to 10.00, so
  // the exponent has to rise to give 1.00E+01. Two integer places in front of an exponent keep two
  // digits there: 1234.5 is 12.345E+02, rounded to 12.35E+02. The double nearest to 1.005 lies
  // below it, so rounding its exact value would give 1.00 instead of 1.01.
  const struct {
    const char* pattern;
    double x;
    const char* text;
  } cases[] = {
      {"0", 0, "0"},
      {"#", 0, ""},
      {"#", 0.6, "1"},
      {"0", 12345, "12345"},  // digits beyond the placeholders go in front
      {"00000", 42, "00042"},
      {"#.##", 0.5, ".5"},
      {"0.##", 0.5, "0.5"},
      {"#.##", 2, "2"},
      {".00", 12.5, "12.50"},
      {"0.00", 1.005, "1.01"},  // read as the 15 digits a user sees
      {"0.0", 0.15, "0.2"},
      {"0.0", -0.04, "0.0"},   // no sign for a value that rounds to zero
      {"0.0", -0.05, "-0.1"},  // halves round away from zero
      {"0.000", 1.0 / 3, "0.333"},
      {"0.0", 9.96, "10.0"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"#,##0", -1234, "-1,234"},
      {"#,#", 1234567, "1,234,567"},
      {"0.000E+00", 12345, "1.235E+04"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.0E-0", 12000, "1.2E4"},
      {"0.0e+000", -0.5, "-5.0e-001"},
      {"00.00E+00", 1234.5, "12.35E+02"},
      {"0.00E+00", 9.999, "1.00E+01"},
      {"0E+0", 0, "0E+0"},
      {"0.0;(0.0);\"zero\"", -2.5, "(2.5)"},
      {"0.0;(0.0);\"zero\"", 0, "zero"},
      {"0.0;(0.0);\"zero\"", 0.04, "zero"},
      {"0.0;(0.0);\"zero\"", 2, "2.0"},
      {"0.0;;\"zero\"", -1, "-1.0"},  // an empty section falls back to the first
      {"0.0\" kg\"", 5, "5.0 kg"},
      {"'#'0", 7, "#7"},
      {"0 Hz", 5, "5 Hz"},
      {"\"a;b\"0", 1, "a;b1"},
      {"##0.#", 1e300, "1E300"},
      {"##0.#", 1.5e17, "150000000000000000"},
      {"##0.#", -2.5e-7, "0"},
      {"", 1.5, "1.5"},
      {"", 2.5e-7, "2.5E-7"},
      {"", 1e20, "1E20"},
      {"##0.#", std::nan(""), "NAN"},
      {"##0.#", inf, "INF"},
      {"##0.#", -inf, "-INF"},
      {"0000000000000000000000000000000", 1, "000000000000000001"},
  };
  // Many rows share a pattern, so the message names the value too.
  for (const auto& c : cases) EXPECT_EQ(Pattern(c.pattern, c.x), c.text) << c.pattern << " " << c.x;
}

}  // namespace
