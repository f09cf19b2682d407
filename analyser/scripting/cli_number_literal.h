// Number literals of scripts: decimal numbers with fraction and exponent, "$" or "0x"
// hexadecimal, "%" binary and "#" decimal prefixes, unit and multiplier suffixes, numbers read
// by a format, and the tolerant float comparison of "==" and "<>".
#pragma once

#include <cstdint>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// Unit codes of number suffixes (and of T_CLI_Context::result_unit).
inline constexpr int CLI_UNIT_NONE = -1;
inline constexpr int CLI_UNIT_V = 3;
inline constexpr int CLI_UNIT_W = 4;
inline constexpr int CLI_UNIT_A = 6;
inline constexpr int CLI_UNIT_DB = 8;
inline constexpr int CLI_UNIT_HZ = 17;
inline constexpr int CLI_UNIT_S = 18;

// Reads a number literal at the cursor into the value: spaces and a '-' first (consumed even
// when no digit follows, the value then int 0), then an optional radix prefix. Hexadecimal and
// binary give an int (dbl 0); decimal gives an int, or a float when a fraction or an exponent
// follows (whose int keeps the integer part). The integer part is gathered in 32 bits (larger
// ones wrap); the double is the nearest one to the written number. -5 for a null value, else 0.
int CLI_ParseNumber(T_CLI_Context* context, T_CLI_Value* value);

// The same prefixes and sign, without fraction or exponent, on a bare text pointer; spaces
// before the number are skipped. Give 0 and advance the pointer.
int CLI_ParseInt(const char** cursor, int32_t* value);
int CLI_ParseInt64(const char** cursor, int64_t* value);

// CLI_ParseNumber as a double (0 on an error).
double CLI_ParseNumberAsDouble(T_CLI_Context* context);

// After spaces, the first letter only: a multiplier letter (T G M k m u n p) sets the multiplier
// and consumes it with every letter that follows; else a unit (A Hz V W dB s sec) followed by a
// non-letter sets the unit and is consumed. Gives 1 for either, else 0 with the cursor where it
// was (multiplier 1.0, unit -1).
int CLI_ParseUnitSuffix(T_CLI_Context* context, double* multiplier, int* unit);

// Reads the text at the cursor by the format: an empty format, or one that begins with a digit,
// '#' or '.', reads a number literal; one that begins with D, M, Y, h, m or s reads a date and
// time by that template into Unix seconds (from 1970-01-01 00:00:00). Gives 0, or -22 for any
// other format or a text that does not fit; the number is 0 then.
int CLI_ParseFormattedNumber(const char** cursor, const char* format, double* number);

// a == b, or both of one sign and |(|a| - |b|)| < (|a| + |b|) x 1e-14.
int CLI_FloatsEqual(double a, double b);
