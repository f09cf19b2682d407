// Small number formatters for the sound thread and the stream workers: digits without printf, the
// run-time library or any allocation. Right-aligned unsigned numbers are FormatUnsigned
// (analyser/common/format_unsigned.h).
#pragma once

// Exactly n decimal digits of value (its lowest ones when it has more), with leading zeros, and a
// NUL; an empty text for n <= 0. The buffer holds n + 1 bytes.
void FormatUnsignedZeroPadded(unsigned value, char* buf, int n);

// x in fixed point with `decimals` (0..7) digits after the point, rounded half away from zero
// from the float's exact value; the integer part right-aligned in intWidth characters with blanks,
// the minus sign in the place of the last blank or, without one, in front. A value that prints as
// zero has no minus sign. Gives the characters written (without the NUL), or -1 when size is 7
// or less, when the text does not fit the buffer, or when |x| is 2^31 or more (or not a number).
int FormatFloatFixed(float x, char* buf, int size, int intWidth, int decimals);
