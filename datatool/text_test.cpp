/*
 * Pins down the edge cases of the text helpers with literal inputs and results. The number tests
 * cover the contrast between the tolerant and the strict reader, and the last test covers lines,
 * trimming, case and padding.
 */
#include "datatool/text.h"

#include <gtest/gtest.h>

namespace varigon {
namespace {

TEST(VarigonText, LeadingIntegerTakesBlanksSignAndDigits) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // "- 5" has no number because a blank may stand before the sign but not after it. The last two
  // entries lie beyond the 32-bit range and are held at its ends.
  const Case cases[] = {{"  8", 8},
                        {"1234\t", 1234},
                        {"-1", -1},
                        {"+7x", 7},
                        {"12345", 12345},
                        {"  ", std::nullopt},
                        {"", std::nullopt},
                        {"x9", std::nullopt},
                        {"- 5", std::nullopt},
                        {"99999999999", 2147483647},
                        {"-99999999999", -2147483648}};
  for (const Case& c : cases) {
    EXPECT_EQ(parse_leading_integer(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(leading_integer(c.text), c.value.value_or(0)) << '"' << c.text << '"';
  }
}

TEST(VarigonText, WholeIntegerRefusesAnythingButSignAndDigits) {
  EXPECT_EQ(whole_integer("12"), 12);
  EXPECT_EQ(whole_integer("-3"), -3);
  EXPECT_EQ(whole_integer("+3"), 3);
  // "2147483648" is one above the largest value: here it is refused, where parse_leading_integer
  // would give 2147483647.
  for (const char* bad : {"", "12a", "1 2", " 12", "+-3", "2147483648", "twelve"})
    EXPECT_EQ(whole_integer(bad), std::nullopt) << '"' << bad << '"';
}

TEST(VarigonText, LinesEndWithCrLfOrLf) {
  EXPECT_EQ(split_lines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(split_lines("a\r\nb\nc", false), (Lines{"a", "b"}))
      << "a line not yet ended is left out";
  // An empty line counts when it is ended, the final CR LF opens no further line, and the blank is
  // kept because splitting does not trim.
  EXPECT_EQ(split_lines("\r\n \r\n"), (Lines{"", " "}));
  EXPECT_EQ(crlf_text({"x", ""}), "x\r\n\r\n");
  EXPECT_EQ(trim("\t a b \r"), "a b");
  EXPECT_EQ(upper("Kovantis \xE9"), "KOVANTIS \xE9");
  EXPECT_EQ(zero_padded(5, 3), "005");
  EXPECT_EQ(zero_padded(1234, 3), "1234");
}

}  // namespace
}  // namespace varigon
