/*
 * Reads single values out of NUL-terminated text through a cursor that the caller passes by
 * address. The readers of fractions, quoted strings and single characters work on a local pointer
 * and store it back after a match, so a caller can try one form after another at the same place.
 * ParseIntWithBase differs: it moves over blanks and sign even when no digit follows. Integers end
 * up in the number parser, fractions in std::from_chars.
 */
#include "analyser/common/line_scanner.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "analyser/common/char_class.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_scanner.h"

namespace {

bool Readable(const char* const* cursor) { return cursor && *cursor; }

const char* PastBlanksAndTabs(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads "[sign]digits[.digits]" at the cursor into `value`; false (cursor unchanged) when no
// digit stands before the point.
template <typename Float>
bool ParseDecimalFraction(const char** cursor, Float* value) {
  if (!Readable(cursor)) return false;
  const char* p = PastBlanksAndTabs(*cursor);
  bool negative = *p == '-';
  // The sign is taken off here because std::from_chars refuses a leading "+"; it is put back after
  // the conversion.
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  while (IsAsciiDigit(*p)) ++p;
  if (p == digits) return false;
  if (*p == '.') {
    ++p;
    while (IsAsciiDigit(*p)) ++p;
  }
  Float magnitude = 0;
  // The range ends at p, so of "-12.5e3" just "12.5" is converted and the cursor is left on "e3".
  auto result = std::from_chars(digits, p, magnitude, std::chars_format::fixed);
  // A number out of range counts as 0, yet the call succeeds and its digits are consumed.
  if (result.ec == std::errc::result_out_of_range) magnitude = 0;
  *value = negative ? -magnitude : magnitude;
  *cursor = p;
  return true;
}

}  // namespace

const char* ExtractFileNamePart(const char* path) {
  if (!path) return path;
  // A backslash wins even when a slash stands behind it: "a\b/c.txt" gives "b/c.txt".
  const char* separator = std::strrchr(path, '\\');
  if (!separator) separator = std::strrchr(path, '/');
  return separator ? separator + 1 : path;
}

int SkipSpaces(const char** cursor) { return SkipBlanksAndTabs(cursor); }

int SkipSpacesAndExpectChar(const char** cursor, char character) {
  // A NUL is refused as `character`: it would match the terminator and move the cursor behind the
  // end of the text.
  if (!Readable(cursor) || character == '\0') return 0;
  const char* p = PastBlanksAndTabs(*cursor);
  if (*p != character) return 0;
  *cursor = p + 1;
  return 1;
}

int ExpectString(const char** cursor, const char* text) {
  return UTL_CheckAndSkipToken(cursor, text);
}

int ParseKeywordFromList(const char** cursor, const char* list) {
  if (!Readable(cursor) || !list || **cursor == '\0') return -1;
  // The step of strlen + 1 passes a keyword and its NUL. With "on\0off\0" and the text "off", "on"
  // fails, `list` moves by 3 and "off" matches with index 1.
  for (int index = 0; *list != '\0'; ++index, list += std::strlen(list) + 1) {
    if (ExpectString(cursor, list)) return index;
  }
  return -1;
}

int ParseIntWithBase(const char** cursor, int maximumDigits, int base, int defaultValue) {
  if (!Readable(cursor)) return defaultValue;
  const char* sign = PastBlanksAndTabs(*cursor);
  const char* p = sign;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // The prefix counts only when a hexadecimal digit follows it; "0xg" is therefore the decimal 0
  // with "xg" left over.
  if (p[0] == '0' && p[1] == 'x' && IsHexDigit(p[2])) {
    p += 2;
    base = 16;
  }
  *cursor = p;
  if (maximumDigits <= 0) return defaultValue;
  if (base == 16) {
    if (!IsHexDigit(*p)) return defaultValue;
    uint32_t bits = ParseHexDigits(cursor, maximumDigits);
    // Negating the unsigned value wraps instead of overflowing: "-0x10" becomes 0xFFFFFFF0, which
    // is -16.
    return static_cast<int>(negative ? 0u - bits : bits);
  }
  // A `base` other than 16 lands here and is read as decimal.
  if (!IsAsciiDigit(*p)) return defaultValue;
  *cursor = sign;  // a sign and decimal digits: the integer reader takes them from there
  return UTL_ParseInteger(cursor, maximumDigits);
}

double ParseDouble(const char** cursor, double defaultValue) {
  double value = 0;
  return ParseDecimalFraction(cursor, &value) ? value : defaultValue;
}

long double ParseLongDouble(const char** cursor, long double defaultValue) {
  long double value = 0;
  return ParseDecimalFraction(cursor, &value) ? value : defaultValue;
}

int ParseQuotedString(const char** cursor, char* destination, int maximum) {
  if (!Readable(cursor)) return 0;
  const char* p = PastBlanksAndTabs(*cursor);
  if (*p != '"') return 0;
  ++p;
  int stored = 0;
  for (; *p != '\0' && *p != '"'; ++p) {
    // Characters without room, or without a destination, are still passed, so the cursor reaches
    // the closing quote in any case.
    if (destination && stored < maximum) destination[stored++] = *p;
  }
  // `stored` is at most `maximum`, so the NUL falls into the extra byte: with 5, "abcdefgh" puts
  // it at index 5. A negative `maximum` writes nothing.
  if (destination && maximum >= 0) destination[stored] = '\0';
  if (*p == '"') ++p;
  *cursor = p;
  return 1;
}

int ParseRestOfLine(const char** cursor, char* destination, int size) {
  return CopyRestOfLine(cursor, destination, size);
}
