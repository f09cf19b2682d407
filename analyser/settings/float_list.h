// Run-length coded lists of floats, as the filter sections store curves: "e" and a decimal
// exponent x first, then comma-separated elements k or k*n, each standing for n (default 1)
// values k x 10^x. Example: "e-6,0,1000000*3,-250" is 0, 1, 1, 1, -0.00025.
#pragma once

#include <cstddef>
#include <string>

// Appends the list of `count` values to `text`, with `digits` significant digits for the largest
// value (values at or below -1e20 do not count for the scale). Stops before the text grows past
// limit - 10 characters; gives the number of values written.
int CFG_FloatArrayToText(const float* values, int count, int digits, std::string* text,
                         size_t limit);

// Reads a list into at most `count` values; gives the number stored. The list ends at the end of
// the text, at the first element that begins with anything but "e", "-" or a digit, or at any
// character other than "," after an element.
int CFG_TextToFloatArray(const char* text, float* destination, int count);
