// Numbers and times written by the short patterns of scripts, exports, plots and file names:
// "##0.#" and the other numeric patterns (float_pattern.h, with a leading '+' that forces a
// sign), date and time patterns such as "YYYY-MM-DD hh:mm:ss" (date_time_format.h), and time
// tags in angle brackets inside file names. Reentrant, so the stream windows and the export
// may use them from any thread.
#pragma once

// Kinds of a pattern.
inline constexpr int CLI_FORMAT_NONE = 0;       // anything else; numbers are written by "##0.#"
inline constexpr int CLI_FORMAT_NUMERIC = 1;    // begins with a digit, '#', '+' or '.'
inline constexpr int CLI_FORMAT_DATE_TIME = 2;  // begins with D, M, Y, h, m or s
inline constexpr int CLI_FORMAT_STR_CALL = 3;   // begins with "str(" (written like kind 0)

int CLI_FormatKind(const char* pattern);

// The result of CLI_FormatNumber for a text of fewer than 2 bytes: the interpreter's code of a
// string too long for its place, which the interpreter's string functions hand on as it is.
inline constexpr int CLI_FORMAT_ERR_STRING_TOO_LONG = -19;

// Writes x by the pattern into text (at most size - 1 characters and a NUL): numeric patterns
// format x, a leading '+' formats |x| and puts "+" (x >= 0) or "-" in front; date and time
// patterns take x as UTC Unix seconds (at most 259 characters); other patterns use "##0.#".
// Gives the number of characters written, or CLI_FORMAT_ERR_STRING_TOO_LONG for a size below 2.
int CLI_FormatNumber(const char* pattern, double x, char* text, int size);

// CLI_FormatNumber, then the first '.' or ',' right behind the number's sign and integer digits
// becomes `decimalChar`; gives the result of CLI_FormatNumber.
int CLI_FormatNumberWithDecimalChar(const char* pattern, char decimalChar, double x, char* text,
                                    int size);

// Copies the pattern into text (size bytes) with each "<pattern>" tag replaced by the time (UTC
// Unix seconds) written by that date and time pattern; a '<' without a later '>' is copied. A
// pattern of size or more characters is copied cut to size - 2 characters.
void CLI_ExpandTimeTags(const char* pattern, char* text, int size, double unixSeconds);
