// Upper-case hexadecimal digits of the lowest bits of a value, most significant first.
#pragma once

#include <cstdint>

// "0".."9", "A".."F" for the low 4 bits.
char NibbleToHexChar(int value);

// 2, 3, 4 or 8 digits and a NUL into the buffer.
void ByteToHex2(char* buffer, uint32_t value);
void HexDigits3(char* buffer, uint32_t value);
void WordToHex4(char* buffer, uint32_t value);
void DWordToHex8(char* buffer, uint32_t value);
