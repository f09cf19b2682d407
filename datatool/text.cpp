/*
 * Splits, joins and trims text and converts decimal numbers, working on byte values without a
 * locale, so Windows-1252 letters pass through unchanged. There are two ways to read a number:
 * parse_leading_integer takes what it finds at the start and holds large values at the limits,
 * while whole_integer refuses the text unless all of it is a number in range. No function keeps
 * state.
 */
#include "datatool/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace varigon {

Lines split_lines(std::string_view text, bool keep_unterminated) {
  Lines lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      if (keep_unterminated) lines.emplace_back(text);
      break;
    }
    std::string_view line = text.substr(0, end);
    // Only one CR goes with the LF, and blanks stay. A last line without LF never gets here and
    // keeps a CR it may end with.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string crlf_text(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string trim(std::string_view text) {
  // Where char is signed, a byte such as 0xE9 is negative and would count as a blank without the
  // cast.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::optional<int32_t> parse_leading_integer(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // This is 2147483648, one more than the largest int32_t, so that the smallest value can be
  // reached with a minus sign. Capping at every digit also keeps the 64-bit product from
  // overflowing: "99999999999" stops at the cap and then becomes 2147483647, or -2147483648 when
  // negative.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  size_t first_digit = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min(kLimit, magnitude * 10 + (text[i] - '0'));
  if (i == first_digit) return std::nullopt;
  int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

int32_t leading_integer(std::string_view text) { return parse_leading_integer(text).value_or(0); }

std::optional<int32_t> whole_integer(std::string_view text) {
  // from_chars takes a minus but no plus, so the plus is removed first. It stays in front of a
  // minus, otherwise "+-3" would be read as -3.
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string zero_padded(int value, int width) {
  // Widening comes before the negation, since the smallest int has no positive counterpart. The
  // sign is not counted in the width: -5 with width 3 gives "-005".
  std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace varigon
