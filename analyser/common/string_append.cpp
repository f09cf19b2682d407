/*
 * Builds terminated texts piece by piece in a caller's buffer, with a cursor that moves on after
 * each piece. The string functions share one bounded copy loop, the hexadecimal digits go through
 * the single-character append, and the decimal digits and printf output are written straight at
 * the cursor. Because the cursor is left on the NUL, the next call overwrites that NUL and carries
 * on the same text.
 */
#include "analyser/common/string_append.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/common/format_unsigned.h"
#include "analyser/common/hex_digits.h"

int StrAppendChar(char** cursor, char* end, char character) {
  if (!cursor || !*cursor || character == '\0' || *cursor + 1 >= end) return 0;
  char* p = *cursor;
  p[0] = character;
  p[1] = '\0';
  *cursor = p + 1;
  return 1;
}

namespace {

// Appends up to n characters (n < 0: no limit); gives how many were appended.
int AppendUpTo(char** cursor, char* end, const char* text, int n) {
  if (!cursor || !*cursor || !text || *cursor >= end) return 0;
  char* p = *cursor;
  int appended = 0;
  // A negative n never equals the count, which is how "no limit" works.
  while (*text != '\0' && p + 1 < end && appended != n) {
    *p++ = *text++;
    ++appended;
  }
  *p = '\0';
  *cursor = p;
  return appended;
}

}  // namespace

char* StrAppendString(char** cursor, char* end, const char* text) {
  AppendUpTo(cursor, end, text, -1);
  return cursor ? *cursor : nullptr;
}

int StrAppendN(char** cursor, char* end, const char* text, int n) {
  if (n < 0) return 0;
  // A short text or a full buffer gives 0, but what was copied stays: "xy" with n = 3 leaves "xy"
  // appended.
  return AppendUpTo(cursor, end, text, n) == n ? 1 : 0;
}

int StrAppendInt(char** cursor, char* end, int value) {
  if (!cursor || !*cursor) return 0;
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    // The sign is written before the digits are tried and stays when they do not fit; it is not
    // counted in the result.
    StrAppendChar(cursor, end, '-');
    // Negating as unsigned also covers INT_MIN, whose magnitude 2147483648 does not fit an int.
    magnitude = 0u - magnitude;
  }
  if (*cursor >= end) return 0;
  int digits = FormatUnsigned(magnitude, *cursor, static_cast<int>(end - *cursor), 0);
  *cursor += digits;
  return digits;
}

int StrAppendHexDigits(char** cursor, char* end, uint32_t value, int n) {
  int appended = 0;
  for (int digit = n - 1; digit >= 0; --digit) {
    // A 32-bit value has eight digits; higher places give 0, as a shift by 32 or more would be
    // undefined.
    uint32_t nibble = digit < 8 ? (value >> (4 * digit)) & 0xF : 0;
    appended += StrAppendChar(cursor, end, NibbleToHexChar(static_cast<int>(nibble)));
  }
  return appended;
}

void StrAppendFormat(char** cursor, char* end, const char* format, ...) {
  if (!cursor || !*cursor || end - *cursor < 2) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(*cursor, static_cast<size_t>(end - *cursor), format, arguments);
  va_end(arguments);
  // vsnprintf returns the uncut length, so the cursor is moved by looking for the NUL instead.
  StrSkipToEndBounded(cursor, end);
}

void StrSkipToEndBounded(char** cursor, char* end) {
  if (!cursor || !*cursor) return;
  while (*cursor < end - 1 && **cursor != '\0') ++*cursor;
}

void StrPadWithSpaces(char** cursor, char* end, int column) {
  if (!cursor || !*cursor) return;
  char* p = *cursor;
  char* target = p + (column > 0 ? column : 0);
  // A null end means no bound; the caller then vouches for room for the column and the NUL.
  if (end && target > end - 1) target = end - 1;
  if (target < p) return;
  while (p < target && *p != '\0') ++p;
  while (p < target) *p++ = ' ';
  *p = '\0';
  *cursor = p;
}
