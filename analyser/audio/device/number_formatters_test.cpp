// The small number formatters, with FormatFloatFixed checked against python3's exact decimal
// rounding of the float's value.
#include "analyser/audio/device/number_formatters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analyser/common/format_unsigned.h"
#include "analyser/testing/python_reference.h"

namespace {

std::string FloatFixed(float x, int intWidth, int decimals, int size = 40) {
  char buf[64];
  const int n = FormatFloatFixed(x, buf, size, intWidth, decimals);
  if (n < 0) return "-1";
  EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
  return buf;
}

TEST(NumberFormatters, ZeroPaddedDigits) {
  char buf[16];
  FormatUnsignedZeroPadded(42, buf, 5);
  EXPECT_STREQ(buf, "00042");
  FormatUnsignedZeroPadded(123456, buf, 3);
  EXPECT_STREQ(buf, "456");
  FormatUnsignedZeroPadded(4294967295u, buf, 10);
  EXPECT_STREQ(buf, "4294967295");
  FormatUnsignedZeroPadded(7, buf, 0);
  EXPECT_STREQ(buf, "");
  // Right-aligned numbers are the common formatter's.
  EXPECT_EQ(FormatUnsigned(42, buf, sizeof buf, 5), 5);
  EXPECT_STREQ(buf, "   42");
  EXPECT_EQ(FormatUnsigned(42, buf, sizeof buf, 1), 0);
}

TEST(NumberFormatters, FloatFixedCases) {
  struct Case {
    float x;
    int width, decimals;
    const char* text;
  };
  const Case cases[] = {
      {3.14159f, 4, 2, "   3.14"},
      {-3.14159f, 4, 2, "  -3.14"},
      {-3.14159f, 1, 2, "-3.14"},
      {0.5f, 0, 0, "1"},
      {-0.004f, 3, 2, "  0.00"},
      {-0.0f, 2, 1, " 0.0"},
      {2.5f, 1, 0, "3"},
      {123456.789f, 2, 3, "123456.789"},
      {1e-30f, 1, 7, "0.0000000"},
      {9.9999999f, 1, 7, "10.0000000"},
      {-2147483520.0f, 0, 0, "-2147483520"},
      {0.0001f, 1, 9, "0.0001000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatFixed(c.x, c.width, c.decimals), c.text) << c.x;
  }
  EXPECT_EQ(FloatFixed(2147483648.0f, 1, 0), "-1");
  EXPECT_EQ(FloatFixed(NAN, 1, 0), "-1");
  EXPECT_EQ(FloatFixed(-INFINITY, 1, 0), "-1");
  EXPECT_EQ(FloatFixed(1.0f, 1, 2, 7), "-1");    // a buffer of 7 or less
  EXPECT_EQ(FloatFixed(1.0f, 10, 2, 12), "-1");  // 13 characters and the NUL
  EXPECT_EQ(FloatFixed(1.0f, 8, 2, 12), "       1.00");
}

TEST(NumberFormatters, FloatFixedRoundsTheExactValueLikeDecimalHalfUp) {
  std::mt19937 random(11);
  std::string list;
  std::vector<std::pair<float, int>> values;
  for (int i = 0; i < 2500; ++i) {
    float x;
    const uint32_t r = random();
    if (i % 3 == 0)
      x = std::ldexp(static_cast<float>(r % 2000001) - 1000000.0f, -static_cast<int>(r % 23));
    else
      x = static_cast<float>(std::ldexp(static_cast<double>(r) / 4294967296.0 - 0.5,
                                        static_cast<int>(random() % 40) - 10));
    const int decimals = static_cast<int>(random() % 8);
    values.push_back({x, decimals});
    char item[64];
    std::snprintf(item, sizeof item, "(float.fromhex('%a'),%d),", static_cast<double>(x), decimals);
    list += item;
  }
  const std::string script =
      "from decimal import Decimal, ROUND_HALF_UP\n"
      "for x, d in [" +
      list +
      "]:\n"
      "    q = Decimal(x).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)\n"
      "    print(int(q.scaleb(d)))\n";  // the digits as one integer (below 2^53)
  const std::vector<double> theirs = RunPythonForNumbers(script);
  ASSERT_EQ(theirs.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const auto [x, decimals] = values[i];
    const std::string ours = FloatFixed(x, 0, decimals);
    std::string digits = ours;
    if (decimals > 0) {
      ASSERT_EQ(ours[ours.size() - decimals - 1], '.') << ours;
      digits.erase(ours.size() - decimals - 1, 1);
    }
    ASSERT_EQ(std::stod(digits), theirs[i]) << x << " with " << decimals << ": " << ours;
    if (theirs[i] == 0) {
      EXPECT_NE(ours[0], '-') << x;
    }
  }
}

}  // namespace
