/*
 * Turns digits into numbers without overflowing, however long the text is. ReadDecimal and ReadHex
 * do the scanning for the integer functions, which differ in the blanks, signs and prefixes they
 * accept; SignedClamped then brings decimal values into int. ParseFloatWithPoint collects its
 * digits in DecimalDigits and leaves the rounding to std::from_chars. Cursors are written back
 * only once digits were found, or unchanged otherwise.
 */
#include "analyser/common/number_parser.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/char_class.h"

namespace {

// The magnitude of INT_MIN is INT_MAX + 1, so the cap must lie one higher still to be recognised
// as out of range with either sign.
constexpr int64_t kBeyondInt = int64_t{INT_MAX} + 2;  // larger than any |int|

// Decimal digits at p (at most maximumDigits, < 0: no limit) as a magnitude held below
// kBeyondInt; moves p behind them and counts them.
int64_t ReadDecimal(const char*& p, int maximumDigits, int* digits) {
  int64_t magnitude = 0;
  *digits = 0;
  // The test is "!=" so that a limit of -1 is never met by a count that starts at 0.
  while (IsAsciiDigit(*p) && *digits != maximumDigits) {
    magnitude = magnitude * 10 + (*p - '0');
    // Capping after each digit keeps the next multiplication far inside int64_t. Further digits
    // are still passed and counted, so the cursor ends behind the whole number.
    if (magnitude > kBeyondInt) magnitude = kBeyondInt;
    ++p;
    ++*digits;
  }
  return magnitude;
}

int SignedClamped(int64_t magnitude, bool negative) {
  int64_t value = negative ? -magnitude : magnitude;
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

int HexValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // The NUL gives -1 too, which ends the loop in ReadHex at the end of the text.
  return -1;
}

uint32_t ReadHex(const char*& p, int maximumDigits, int* digits) {
  uint32_t value = 0;
  *digits = 0;
  while (*digits < maximumDigits && HexValue(*p) >= 0) {
    // Unsigned arithmetic drops the upper bits: nine digits "123456789" leave 0x23456789.
    value = value * 16 + static_cast<uint32_t>(HexValue(*p));
    ++p;
    ++*digits;
  }
  return value;
}

}  // namespace

int StrToIntChecked(const char* text, int* value) {
  // Stored first so that the early returns leave 0 behind.
  if (value) *value = 0;
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int digits = 0;
  int64_t magnitude = ReadDecimal(p, -1, &digits);
  if (digits == 0) return 0;
  if (value) *value = SignedClamped(magnitude, negative);
  // Blanks and sign are part of the count: "  +12x" gives 5.
  return static_cast<int>(p - text);
}

// A result of 0 may mean "0" or no number; StrToIntChecked tells them apart by its count.
int StrToIntOrZero(const char* text) {
  int value = 0;
  StrToIntChecked(text, &value);
  return value;
}

int ParseSignedInt(const char** cursor) {
  if (!cursor || !*cursor) return 0;
  const char* p = *cursor;
  bool negative = *p == '-';
  if (negative) ++p;
  int digits = 0;
  int64_t magnitude = ReadDecimal(p, -1, &digits);
  if (digits == 0) return 0;
  *cursor = p;
  return SignedClamped(magnitude, negative);
}

int UTL_ParseInteger(const char** cursor, int maximumDigits) {
  if (!cursor || !*cursor || maximumDigits <= 0) return 0;
  const char* p = *cursor;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int digits = 0;
  // The digit limit applies behind the prefix, so "0x1f" with a limit of 2 is 31.
  if (p[0] == '0' && p[1] == 'x' && HexValue(p[2]) >= 0) {
    p += 2;
    uint32_t bits = ReadHex(p, maximumDigits, &digits);
    *cursor = p;
    return static_cast<int>(negative ? 0u - bits : bits);
  }
  int64_t magnitude = ReadDecimal(p, maximumDigits, &digits);
  if (digits == 0) return 0;
  *cursor = p;
  return SignedClamped(magnitude, negative);
}

uint32_t ParseHexDigits(const char** cursor, int maximumDigits) {
  if (!cursor || !*cursor) return 0;
  int digits = 0;
  const char* p = *cursor;
  uint32_t value = ReadHex(p, maximumDigits, &digits);
  *cursor = p;
  return value;
}

namespace {

constexpr int kSignificantDigits = 40;  // more cannot change a double

// The digits of a decimal number without its point, and the power of ten that scales them.
struct DecimalDigits {
  char digits[kSignificantDigits + 1] = "";
  int count = 0;
  int exponent = 0;
  // Differs from count > 0: "0.0" has digits but stores none, and must still be consumed as a
  // number.
  bool any = false;  // a digit was read, leading zeros included

  void Add(char digit, bool fraction) {
    any = true;
    // Leading zeros take no place in `digits`; behind the point they just lower the exponent.
    // "0.05" becomes the digit 5 with exponent -2.
    if (count == 0 && digit == '0') {
      if (fraction) --exponent;
    } else if (count < kSignificantDigits) {
      digits[count++] = digit;
      if (fraction) --exponent;
    } else if (!fraction) {
      // An integer digit without room still makes the number ten times larger; a fraction digit
      // without room is dropped.
      ++exponent;
    }
  }

  double Value(bool negative) const {
    if (count == 0) return negative ? -0.0 : 0.0;
    // Room for 40 digits, "e", a signed int exponent and the NUL.
    char text[kSignificantDigits + 16];
    std::snprintf(text, sizeof(text), "%.*se%d", count, digits, exponent);
    double value = 0.0;
    auto result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec == std::errc::result_out_of_range) {
      // from_chars leaves `value` alone when out of range, so the exponent's sign decides between
      // too large and too small.
      value = exponent > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
  }
};

}  // namespace

double ParseFloatWithPoint(const char** cursor, char decimalPoint) {
  if (!cursor || !*cursor) return 0.0;
  const char* p = *cursor;
  while (*p == ' ') ++p;
  bool negative = *p == '-';
  if (negative) ++p;
  DecimalDigits number;
  for (; IsAsciiDigit(*p); ++p) number.Add(*p, false);
  // A point needs a digit on one side: "7." and ".5" are numbers, "-." is not. A NUL as
  // `decimalPoint` would match the terminator, hence the test.
  if (*p == decimalPoint && decimalPoint != '\0' && (number.any || IsAsciiDigit(p[1]))) {
    for (++p; IsAsciiDigit(*p); ++p) number.Add(*p, true);
  }
  if (!number.any) return 0.0;
  if (*p == 'e' || *p == 'E') {
    // The exponent is tried on a copy, so "3e" gives 3 and leaves the "e" unread.
    const char* q = p + 1;
    if (*q == '+') ++q;
    if (IsAsciiDigit(*q) || (*q == '-' && IsAsciiDigit(q[1]))) {
      int exponent = ParseSignedInt(&q);
      // An exponent outside the range is passed over but not applied: "1e200" gives 1 with all
      // five characters consumed.
      if (exponent >= -100 && exponent <= 100) number.exponent += exponent;
      p = q;
    }
  }
  *cursor = p;
  return number.Value(negative);
}
