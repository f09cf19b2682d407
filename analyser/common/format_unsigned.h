// Decimal digits of an unsigned value into a bounded buffer, without printf (the sound thread uses
// it through StrAppendInt).
#pragma once

#include <cstdint>

// Writes the digits of `value`, right-aligned with leading blanks to `minimumWidth` when that is
// above 0, and a NUL; gives the number of characters written without the NUL. Writes nothing and
// gives 0 when the width is smaller than the number of digits, or when the characters and their
// NUL do not fit the `room` bytes at `destination`.
int FormatUnsigned(uint32_t value, char* destination, int room, int minimumWidth);
