// Numbers as the detector writes them into its files: "." as the decimal separator whatever the
// locale, right-aligned with leading blanks in a least width, wider when needed.
#pragma once

#include <string>

namespace qvt {

// Value with Decimals decimals (the nearest, ties to even), at least Width characters.
std::string FormatFixed(double Value, int Width, int Decimals);

}  // namespace qvt
