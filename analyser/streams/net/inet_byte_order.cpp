// Byte-order readers and writers.
#include "analyser/streams/net/inet_byte_order.h"

namespace {

// Places byte i by its shift: the bytes 12 34 (hex) give 0x1234 as big-endian and 0x3412 as
// little-endian. The cast to uint32_t comes before the shift because a byte of 0x80 or more
// shifted by 24 does not fit an int. The caller must have width bytes at the cursor, as there is
// no end to check against.
uint32_t ReadBytes(const uint8_t** cursor, int width, bool bigEndian) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (bigEndian ? width - 1 - i : i);
    value |= static_cast<uint32_t>((*cursor)[i]) << shift;
  }
  *cursor += width;
  return value;
}

// Mirrors ReadBytes with the same shifts; the cast keeps the low 8 bits of the shifted value.
void WriteBytes(uint32_t value, uint8_t** cursor, int width, bool bigEndian) {
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (bigEndian ? width - 1 - i : i);
    (*cursor)[i] = static_cast<uint8_t>(value >> shift);
  }
  *cursor += width;
}

}  // namespace

uint16_t INET_ReadBigEndian16(const uint8_t** cursor) {
  return static_cast<uint16_t>(ReadBytes(cursor, 2, true));
}
uint32_t INET_ReadBigEndian32(const uint8_t** cursor) { return ReadBytes(cursor, 4, true); }
uint16_t INET_ReadLittleEndian16(const uint8_t** cursor) {
  return static_cast<uint16_t>(ReadBytes(cursor, 2, false));
}
uint32_t INET_ReadLittleEndian32(const uint8_t** cursor) { return ReadBytes(cursor, 4, false); }

void INET_WriteBigEndian16(uint16_t value, uint8_t** cursor) { WriteBytes(value, cursor, 2, true); }
void INET_WriteBigEndian32(uint32_t value, uint8_t** cursor) { WriteBytes(value, cursor, 4, true); }
void INET_WriteLittleEndian16(uint16_t value, uint8_t** cursor) {
  WriteBytes(value, cursor, 2, false);
}
void INET_WriteLittleEndian32(uint32_t value, uint8_t** cursor) {
  WriteBytes(value, cursor, 4, false);
}
