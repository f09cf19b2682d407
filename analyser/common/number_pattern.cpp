/*
 * Formats the magnitude with the most decimals allowed, then trims zeros on the right, pads them
 * on the left and adds the sign last.
 */
#include "analyser/common/number_pattern.h"

#include <cmath>
#include <cstdio>

std::string FormatPattern(double value, int minimumIntegerDigits, int minimumDecimals,
                          int maximumDecimals) {
  if (!std::isfinite(value)) return value != value ? "NAN" : (value > 0 ? "INF" : "-INF");
  // The largest double has 309 integer digits, which leaves room for up to 89 decimals.
  char digits[400];
  // %f is locale-independent for the point only in the C locale, which the programs keep.
  std::snprintf(digits, sizeof digits, "%.*f", maximumDecimals, std::fabs(value));
  std::string text = digits;
  size_t point = text.find('.');
  if (point != std::string::npos) {
    size_t keep = point + 1 + static_cast<size_t>(minimumDecimals);
    while (text.size() > keep && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  } else {
    point = text.size();
  }
  int integerDigits = static_cast<int>(point);
  while (integerDigits < minimumIntegerDigits) {
    text.insert(text.begin(), '0');
    ++integerDigits;
  }
  // A value rounded to nothing loses its sign: -0.0004 with 3 decimals gives "0.0", not "-0.0".
  bool zero = text.find_first_not_of("0.") == std::string::npos;
  return value < 0 && !zero ? "-" + text : text;
}
