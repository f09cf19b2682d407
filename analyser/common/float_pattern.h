// Numbers written by user patterns such as "##0.#", "#,##0.00" or "0.000E+00":
//   '0'  a digit that is always written;  '#'  a digit written only when significant
//   '.'  the first one places the decimal point;  ','  asks for thousands separators
//   "E+", "E-", "e+", "e-" with up to four '0's: scientific notation, the '0's giving the least
//        number of exponent digits ("E+" always writes the exponent's sign, "E-" only a minus)
//   text in double or single quotes is copied, and so is every other character
//   ';' separates the patterns of positive, negative and zero values; an empty or missing one
//       falls back to the first, which then writes a minus sign in front of negative values.
// Digits are taken to 15 significant places and rounded half away from zero, so 7.25 with "0.0"
// gives 7.3 and 0.15 gives 0.2, as a user reads the numbers. An empty pattern, and a number of
// more than 18 integer digits without an exponent in the pattern, are written in the general
// form of 15 significant digits ("1.5", "1E20", "2.5E-7"); NaN and infinities as "NAN", "INF"
// and "-INF". No minus sign is written for a value that rounds to zero. The decimal point is '.'
// and the thousands separator ','.
// Reentrant: no state, nothing allocated, so any thread may format.
#pragma once

// Writes x by the pattern into text (size bytes, NUL included, cut to fit); gives the length.
int FormatFloatPattern(const char* pattern, double x, char* text, int size);
