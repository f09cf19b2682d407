// Numbers read out of the analyser's texts. Decimal values beyond the range of int are held at
// INT_MIN or INT_MAX; hexadecimal ones keep their lowest 32 bits (they are bit patterns).
#pragma once

#include <cstdint>

// Skips blanks, reads an optional "-" or "+" and decimal digits; stores the value (0 without a
// digit) when `value` is given and gives the number of characters passed (0 without a digit).
int StrToIntChecked(const char* text, int* value);

// The value StrToIntChecked reads, 0 when there is no digit.
int StrToIntOrZero(const char* text);

// An optional "-" and decimal digits at the cursor, no blanks skipped; 0 without a digit.
int ParseSignedInt(const char** cursor);

// Skips blanks and tabs and an optional "-" or "+"; then "0x" and up to `maximumDigits`
// hexadecimal digits, or up to `maximumDigits` decimal digits. 0 (nothing consumed) without one.
int UTL_ParseInteger(const char** cursor, int maximumDigits);

// Up to `maximumDigits` hexadecimal digits at the cursor.
uint32_t ParseHexDigits(const char** cursor, int maximumDigits);

// Skips blanks; an optional "-", integer digits, `decimalPoint` with fraction digits, and an
// exponent ("e" or "E", an optional "+", then ParseSignedInt) that is ignored outside -100..100.
// 0 (nothing consumed) when there is no digit.
double ParseFloatWithPoint(const char** cursor, char decimalPoint);
