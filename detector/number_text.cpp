/*
 * Turns a double into fixed-point text, then pads it on the left.
 */
#include "number_text.h"

#include <charconv>

namespace qvt {

std::string FormatFixed(double Value, int Width, int Decimals) {
  // Holds a sign, 309 integer digits, the point and 89 decimals.
  char text[400];
  const auto result =
      std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed, Decimals);
  std::string digits(text, result.ptr);
  if (static_cast<int>(digits.size()) < Width) digits.insert(0, Width - digits.size(), ' ');
  return digits;
}

}  // namespace qvt
