// Numbers as the main window's read-outs write them.
#pragma once

#include <string>

// The value with `digits` significant digits, a blank and the unit with its prefix, leading
// blanks dropped ("1.2345 kHz").
std::string FormatWithUnit(int digits, int unit, double value);
// The time of day of the whole seconds as hh:mm:ss (UTC).
std::string TimeOfDay(double unixSeconds);
