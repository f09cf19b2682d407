// Numbers written with an SI prefix and a unit, within a given width. Every function writes at
// most `width` characters and a NUL, so the destination needs width + 1 bytes.
#pragma once

#include "analyser/common/units.h"

// Flags of the number formats.
inline constexpr int UNIT_FORMAT_FIELD_MASK = 0x0F;    // width of the number field
inline constexpr int UNIT_FORMAT_BLANK = 0x100;        // a blank between number and prefix
inline constexpr int UNIT_FORMAT_STRIP_ZEROS = 0x200;  // no trailing zeros in the fraction

// The value with an SI prefix (f p n u m k M G T) and the unit text of the kind: the number field
// of n characters (flags bits 0-3) holds as many decimals as its integer digits leave. dB kinds
// (8..15), per cent, degrees and kind -1 get no prefix; kind 19 shows more than 60 s in "min" and
// from 3600 s in "hrs". Prefix and unit follow only while more than 3 characters of the width
// remain, the unit only when it fits. A number wider than the width is written in exponent form
// (or as "#" when even that does not fit).
void UTL_FormatValueWithUnit(char* destination, int width, int flags, T_UnitKind kind,
                             double value);

// The same with a unit text of the caller's and the prefix for every value.
void UTL_FormatFloatWithName(char* destination, int width, int flags, const char* unitName,
                             double value);

// The value in `width` characters: a "-" for negative values (counted in the width), then as
// many decimals as the width leaves behind the integer digits and the point.
void UTL_FormatDoubleToWidth(double value, char* destination, int width);
