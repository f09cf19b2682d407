/*
 * Writes a value by a pattern whose first characters decide between number and time. Each result
 * is built in a local buffer and then copied, cut if necessary, into the caller's text. The
 * variant with another decimal character edits that finished text, and the file name expansion
 * runs the date writer once per tag. No state is shared between calls.
 */
#include "analyser/common/cli_number_format.h"

#include <cmath>
#include <cstring>

#include "analyser/common/char_class.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/float_pattern.h"
#include "analyser/common/safe_string.h"

namespace {

// The date writer needs twice the template's length and a NUL; longer templates are cut.
constexpr int kMostTemplateLength = 255;
constexpr int kMostDateTimeLength = 259;

// Takes `length` characters from the pattern, which may go on behind them, as it does behind a
// tag. The destination must hold 511 bytes.
void FormatDateTime(const char* pattern, int length, double unixSeconds, char* destination) {
  char format[kMostTemplateLength + 1];
  SafeStrNCopy(format, sizeof format, pattern, length);
  UTL_FormatDateAndTime(format, unixSeconds, destination);
}

}  // namespace

int CLI_FormatKind(const char* pattern) {
  if (!pattern) return CLI_FORMAT_NONE;
  // Has to come before the test for 's', which would make it a date and time pattern.
  if (std::strncmp(pattern, "str(", 4) == 0) return CLI_FORMAT_STR_CALL;
  const char c = pattern[0];
  if (IsAsciiDigit(c) || c == '#' || c == '+' || c == '.') return CLI_FORMAT_NUMERIC;
  if (c == 'D' || c == 'M' || c == 'Y' || c == 'h' || c == 'm' || c == 's')
    return CLI_FORMAT_DATE_TIME;
  return CLI_FORMAT_NONE;
}

int CLI_FormatNumber(const char* pattern, double x, char* text, int size) {
  if (!text || size < 2) return CLI_FORMAT_ERR_STRING_TOO_LONG;
  char result[2 * kMostTemplateLength + 2];
  switch (CLI_FormatKind(pattern)) {
    case CLI_FORMAT_NUMERIC:
      if (pattern[0] == '+') {
        // The sign comes from x before rounding, so -0.01 by "+0.0" gives "-0.0"; fabs keeps a
        // second minus out.
        result[0] = x < 0 ? '-' : '+';
        FormatFloatPattern(pattern + 1, std::fabs(x), result + 1, sizeof result - 1);
      } else {
        FormatFloatPattern(pattern, x, result, sizeof result);
      }
      break;
    case CLI_FORMAT_DATE_TIME:
      FormatDateTime(pattern, kMostTemplateLength, x, result);
      result[kMostDateTimeLength] = '\0';
      break;
    // A null pattern also ends here, so this branch must not read it.
    default:
      FormatFloatPattern("##0.#", x, result, sizeof result);
      break;
  }
  return SafeStrCopy(text, result, size);
}

int CLI_FormatNumberWithDecimalChar(const char* pattern, char decimalChar, double x, char* text,
                                    int size) {
  const int result = CLI_FormatNumber(pattern, x, text, size);
  // On an error the text may not have been written, so it is not searched.
  if (result < 0) return result;
  char* p = text;
  if (*p == '+' || *p == '-') p++;
  while (IsAsciiDigit(*p)) p++;
  if (*p == '.' || *p == ',') *p = decimalChar;
  return result;
}

void CLI_ExpandTimeTags(const char* pattern, char* text, int size, double unixSeconds) {
  if (!text || size < 1) return;
  if (!pattern) pattern = "";
  const int length = static_cast<int>(std::strlen(pattern));
  // Compares the length of the pattern, not of its expansion; a pattern that does not fit is
  // copied with its tags unexpanded.
  if (length >= size) {
    SafeStrNCopy(text, size, pattern, size - 2);
    return;
  }
  char* out = text;
  char* const end = text + size - 1;
  for (const char* p = pattern; *p && out < end;) {
    const char* close = *p == '<' ? std::strchr(p + 1, '>') : nullptr;
    if (!close) {
      *out++ = *p++;
      continue;
    }
    const int tagLength = static_cast<int>(close - p - 1);
    char expanded[2 * kMostTemplateLength + 2];
    FormatDateTime(p + 1, tagLength < kMostTemplateLength ? tagLength : kMostTemplateLength,
                   unixSeconds, expanded);
    // An expansion that reaches the end of the text is cut there.
    for (const char* e = expanded; *e && out < end;) *out++ = *e++;
    p = close + 1;
  }
  *out = '\0';
}
