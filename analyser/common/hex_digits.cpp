/*
 * Writes the low bits of a number as a fixed count of digits, with one loop behind all widths.
 */
#include "analyser/common/hex_digits.h"

namespace {

void WriteHexDigits(char* buffer, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    // 0x1A2B with a count of 3 is shifted by 8, 4 and 0 and gives "A2B"; NibbleToHexChar masks off
    // the higher bits.
    buffer[i] = NibbleToHexChar(static_cast<int>(value >> (4 * (count - 1 - i))));
  }
  buffer[count] = '\0';
}

}  // namespace

char NibbleToHexChar(int value) { return "0123456789ABCDEF"[value & 0xF]; }

void ByteToHex2(char* buffer, uint32_t value) { WriteHexDigits(buffer, value, 2); }
void HexDigits3(char* buffer, uint32_t value) { WriteHexDigits(buffer, value, 3); }
void WordToHex4(char* buffer, uint32_t value) { WriteHexDigits(buffer, value, 4); }
void DWordToHex8(char* buffer, uint32_t value) { WriteHexDigits(buffer, value, 8); }
