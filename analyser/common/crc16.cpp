#include "analyser/common/crc16.h"

#include <array>
#include <cstring>

namespace {

// Entry i is the CRC of the byte i, most significant bit first: 0x0000, 0x1021, 0x2042, ...
constexpr std::array<uint16_t, 256> MakeTable() {
  std::array<uint16_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    table[static_cast<size_t>(i)] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x1021 && kTable[2] == 0x2042 && kTable[3] == 0x3063);

}  // namespace

uint16_t CRC16_Update(const void* data, int length, uint16_t crc) {
  if (!data) return crc;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (int i = 0; i < length; ++i) {
    crc = static_cast<uint16_t>(((crc << 8) | bytes[i]) ^ kTable[crc >> 8]);
  }
  return crc;
}

uint16_t CRC16_Block(const void* data, int length) {
  return CRC16_Update(data, length, CRC16_START);
}

uint16_t CRC16_String(const char* text, uint16_t crc) {
  if (!text) return crc;
  return CRC16_Update(text, static_cast<int>(std::strlen(text)), crc);
}
