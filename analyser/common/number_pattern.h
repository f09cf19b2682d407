// Numbers written by a picture of digits, as the analyser's windows show them: "0" places always
// written, "#" places only when needed ("#0000.0##" is FormatPattern(v, 4, 1, 3)).
#pragma once

#include <string>

// The value with at least `minimumIntegerDigits` (1 or more) digits in front of the point (leading
// zeros), rounded to `maximumDecimals` decimals, trailing zeros dropped down to `minimumDecimals`;
// no point when no decimals remain. "." whatever the locale.
std::string FormatPattern(double value, int minimumIntegerDigits, int minimumDecimals,
                          int maximumDecimals);
